// The contacts page: entries shown with their addresses, new lists with their name rules,
// editing through the text editor, copy, and connect handed to the owner.
#include "app/contacts.h"

#include <gtest/gtest.h>

#include "page_fixture.h"
#include "platform/files.h"
#include "toolkit/hooks.h"
#include "toolkit/list.h"
#include "tools/harnesspages.h"

namespace {

// Each case traces the same rules: every '=' becomes a tab ("b.net=x=y" gives "b.net\tx\ty"), the
// address is the part before the first '=', a blank line stays in rows but gives no address, and a
// last line without "\r\n" gets one in addresses only.
TEST(ReadContactEntries, ShowsEqualsAsATabAndCollectsTheAddresses) {
  const struct {
    std::string text, rows, addresses;
  } cases[] = {
      {"127.0.0.1=A Friend\r\n", "127.0.0.1\tA Friend\r\n", "127.0.0.1\r\n"},
      {"example.org\r\n\r\nb.net=x=y\r\n", "example.org\r\n\r\nb.net\tx\ty\r\n", "example.org\r\nb.net\r\n"},
      {"last.line", "last.line", "last.line\r\n"},
      {"", "", ""},
  };
  // Each failing expectation prints the input text, so the failing case can be told apart.
  for (const auto& c : cases) {
    const ContactEntries shown = ReadContactEntries(c.text);
    EXPECT_EQ(shown.rows, c.rows) << c.text;
    EXPECT_EQ(shown.addresses, c.addresses) << c.text;
  }
}

// The fixture stands in for the text editor through the EditText hook, recording each caption and
// answering as editorAnswer and editorAccepts say.
class ContactsPage : public PageTest {
 protected:
  tvirtualcontacts* page = nullptr;
  std::vector<std::string> edited;  // the editor's captions
  std::string editorAnswer;         // the text the user leaves in the editor
  bool editorAccepts = true;

  void SetUp() override {
    PageTest::SetUp();
    // When editorAccepts is true the hook replaces text with editorAnswer and reports acceptance;
    // when false it leaves text as it was and reports a refusal.
    AppHooksSlots().EditText.Set([this](const std::string& caption, const std::string&, std::string& text) {
      edited.push_back(caption);
      if (editorAccepts) text = editorAnswer;
      return editorAccepts;
    });
  }
  // ASSERT_EQ in a void helper ends only the helper, so a failed write still lets the calling test
  // run on.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_EQ(platform::ReplaceFile(tvirtualcontacts::ContactsFolder() + name, text), platform::FileStatus::Ok);
  }
  // Files must be written before this call for the page's list to show them.
  void Open() {
    page = Build<tvirtualcontacts>("contacts", "");
    ASSERT_NE(page, nullptr);
  }
  // Returns an empty string while no row is selected (ItemIndex -1).
  std::string Selected() {
    std::string row;
    if (page->ListsList()->ItemIndex() >= 0) page->ListsList()->GetItemText(page->ListsList()->ItemIndex(), row);
    return row;
  }
};

TEST_F(ContactsPage, ShowsTheSelectedListAndHandsItToTheOwner) {
  Write("friends.txt", "127.0.0.1=A Friend\r\nexample.org\r\n");
  Open();
  EXPECT_EQ(page->ListsList()->GetAllText(), "friends.txt\r\n");
  EXPECT_EQ(page->ListsList()->ItemIndex(), -1) << "no list selected at first";
  EXPECT_FALSE(page->Control(ContactCommand::Edit)->Enabled());
  EXPECT_FALSE(page->Control(ContactCommand::Copy)->Enabled());

  // Selecting row 0 loads the entries and addresses and enables Edit and Copy; Connect stays off
  // until an owner handler exists.
  page->ListsList()->SetItemIndex(0);
  EXPECT_EQ(page->EntriesList()->GetAllText(), "127.0.0.1\tA Friend\r\nexample.org\r\n");
  EXPECT_EQ(page->Addresses, "127.0.0.1\r\nexample.org\r\n");
  EXPECT_TRUE(page->Control(ContactCommand::Edit)->Enabled());
  EXPECT_TRUE(page->Control(ContactCommand::Copy)->Enabled());
  EXPECT_FALSE(page->Control(ContactCommand::Connect)->Enabled()) << "no owner handler";

  int connects = 0;
  page->OnConnect = [&](tvirtualcontrol* sender) {
    EXPECT_EQ(sender, page);
    ++connects;
  };
  // The handler is set first and UpdateLinks called after, and only then is Connect expected to be
  // enabled.
  page->UpdateLinks();
  EXPECT_TRUE(page->Control(ContactCommand::Connect)->Enabled());
  page->Press(ContactCommand::Connect);
  EXPECT_EQ(connects, 1);

  // Copy is expected to put the list's raw file text (ListText), not the tabbed rows, on the
  // clipboard.
  page->Press(ContactCommand::Copy);
  std::string copied;
  ASSERT_TRUE(platform::GetClipboardText(copied));
  EXPECT_EQ(copied, page->ListText);
}

// In vorantis-pages the window is the page's owner: connect is offered for a list with an
// address and shows what it hands over.
TEST_F(ContactsPage, TheHarnessOffersConnectAndShowsTheAddresses) {
  std::vector<std::string> shown;
  ToolkitHooksSlots().ShowInformation.Set([&](const std::string& text) { shown.push_back(text); });
  Write("friends.txt", "127.0.0.1=A Friend\r\n");
  Open();
  OwnHarnessPage(page);
  EXPECT_FALSE(page->Control(ContactCommand::Connect)->Enabled()) << "no list selected";
  page->ListsList()->SetItemIndex(0);
  EXPECT_TRUE(page->Control(ContactCommand::Connect)->Enabled());
  page->Press(ContactCommand::Connect);
  EXPECT_EQ(shown, (std::vector<std::string>{"127.0.0.1\r\n"}));
  // The hook's lambda refers to the local vector shown, so it is cleared before that vector goes
  // out of scope.
  ToolkitHooksSlots().ShowInformation.Clear();
}

// Three answers, one per prompt: "" and "BOB/SMITH" each bring the same error (the second maps to
// the existing bob-smith.txt), then "bob" makes bob.txt, which sorts between bob-smith.txt and
// bobby.txt.
TEST_F(ContactsPage, ANewListAsksAgainForTakenOrEmptyNamesThenOpensTheRightList) {
  Write("bob-smith.txt", "");
  Write("bobby.txt", "someone");
  Open();
  typed = {"", "BOB/SMITH", "bob"};
  editorAnswer = "10.0.0.2=Bob";
  page->Press(ContactCommand::New);
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[0].caption, "New Contact");
  EXPECT_EQ(prompts[0].label, "Type a name for new contact");
  EXPECT_EQ(prompts[0].ok, "C&reate") << "Cancel beside it has C";
  EXPECT_EQ(errors, (std::vector<std::string>(2, "Name already exists, use another.")));
  EXPECT_EQ(page->ListsList()->GetAllText(), "bob-smith.txt\r\nbob.txt\r\nbobby.txt\r\n");
  EXPECT_EQ(Selected(), "bob.txt") << "the new list, not a list that begins with its name";
  EXPECT_EQ(edited, (std::vector<std::string>{"Edit - bob.txt"}));
  std::string saved;
  ASSERT_EQ(platform::ReadWholeFile(tvirtualcontacts::ContactsFolder() + "bob.txt", saved), platform::FileStatus::Ok);
  EXPECT_EQ(saved, "10.0.0.2=Bob");
  EXPECT_EQ(page->Addresses, "10.0.0.2\r\n");

  // ':' and '/' both become '-' in the file name; a refused edit still leaves the new file created
  // and selected.
  typed = {"a:b/c"};
  editorAccepts = false;
  page->Press(ContactCommand::New);
  EXPECT_TRUE(platform::FileExists(tvirtualcontacts::ContactsFolder() + "a-b-c.txt"));
  EXPECT_EQ(Selected(), "a-b-c.txt");
}

// a.txt sorts before m.txt, so the selected list moves from index 0 to 1; the refresh must keep it
// by name, not by index.
TEST_F(ContactsPage, ARefreshKeepsTheSelectedListWhenOthersAppear) {
  Write("m.txt", "m.example");
  Open();
  page->ListsList()->SetItemIndex(0);
  Write("a.txt", "a.example");
  page->Press(ContactCommand::Refresh);
  EXPECT_EQ(Selected(), "m.txt");
  EXPECT_EQ(page->ListText, "m.example");
}

}  // namespace
