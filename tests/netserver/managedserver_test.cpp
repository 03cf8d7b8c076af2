// The managed server page as the control factory builds it: its tabs and bound settings, the
// filter rules kept in their normalised form, the apply that reaches a running loopback
// server, the gate its own settings set up, and the statistics panel following the server.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/general.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "netfixture.h"
#include "netserver/managedserver.h"
#include "netserver/mimes.h"
#include "netserver/networkcontrols.h"
#include "netserver/panelserver.h"
#include "netserver/rawlog.h"
#include "netserver/securityfiltertext.h"
#include "netserver/udppackets.h"
#include "platform/hook.h"
#include "platform/process.h"
#include "support/testlanguage.h"
#include "toolkit/droplist.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/hooks.h"
#include "toolkit/infobars.h"
#include "toolkit/list.h"
#include "toolkit/multiline.h"
#include "toolkit/pages.h"
#include "toolkit/password.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

constexpr int32_t kBase = 2500;
// "Aladdin" with "open sesame", as Basic authorisation sends them.
constexpr char kToken[] = "QWxhZGRpbjpvcGVuIHNlc2FtZQ==";

using S = tservergate::Setting;

void Collect(tvirtualcontrol* control, const std::function<void(tvirtualcontrol*)>& visit) {
  visit(control);
  for (int i = 0; i < control->Children().Count(); ++i) Collect(control->Children().Item(i), visit);
}

class ServerPage : public NetWorld {
 protected:
  std::unique_ptr<tvirtualform> form;
  tvirtualstorage* store = nullptr;
  tmanagedserver* page = nullptr;
  std::vector<std::string> errors;

  void SetUp() override {
    NetWorld::SetUp();
    InstallFactoryHooks();
    InstallNetworkControlHooks();
    ToolkitHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
    store = GetStorage();
    ASSERT_NE(store, nullptr);
    store->EndStartup();
    form = std::make_unique<tvirtualform>();
  }
  void TearDown() override {
    form.reset();
    ToolkitHooksSlots().MakeUnknownControl.Set(nullptr);
    ToolkitHooksSlots().CreateControl.Set(nullptr);
    ToolkitHooksSlots().MakeLink.Set(nullptr);
    ToolkitHooksSlots().ShowError.Set(nullptr);
    UnregisterControlKind("PANELSERVER");
    NetWorld::TearDown();
  }

  tmanagedserver* Build(const std::string& descriptor) {
    ControlRequest request;
    request.kind = "managedserver22";
    request.caption = "Server";
    request.extra = descriptor;
    request.alignment = ControlAlignment::Row;
    request.settingsIndex = kBase;
    page = dynamic_cast<tmanagedserver*>(CreateControl(form.get(), request));
    return page;
  }
  // The controls bound to the page's settings, by offset from the base.
  std::map<int32_t, std::vector<tvirtualcontrol*>> Bound() {
    std::map<int32_t, std::vector<tvirtualcontrol*>> bound;
    Collect(page, [&](tvirtualcontrol* c) {
      if (c != page && c->SettingsIndex() >= kBase) bound[c->SettingsIndex() - kBase].push_back(c);
    });
    return bound;
  }
  template <class T>
  T* Setting(int32_t offset) {
    const auto bound = Bound();
    const auto it = bound.find(offset);
    return it == bound.end() ? nullptr : dynamic_cast<T*>(it->second.front());
  }
  // What the user does with Apply: the controls' values go to the store and are applied.
  void ApplyControls() { store->NotifyChanged(); }

  // The reply to one request, read until the server closes.
  std::string Fetch(uint16_t port, const std::string& request) {
    Client client(port);
    if (!client.Connected() || !client.SendAll(request)) return "no connection";
    std::string reply;
    bool closed = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < until) {
      loop.RunUntil([] { return false; }, 2);
      GetNetwork()->Poll();
      for (pollfd p{client.Fd(), POLLIN, 0}; poll(&p, 1, 0) > 0;) {
        char buffer[4096];
        const ssize_t n = recv(client.Fd(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
          closed = true;
          break;
        }
        reply.append(buffer, static_cast<size_t>(n));
      }
    }
    return reply;
  }
  bool Refuses(uint16_t port) { return !Client(port).Connected(); }
  std::string Row(int i) {
    tvirtualrows* rows = page->Panel()->Rows();
    return i < rows->Lines().Count() ? rows->Lines()[i] : std::string();
  }
};

TEST_F(ServerPage, BuildsThroughTheFactoryWithItsTabsAndEverySettingBound) {
  ASSERT_NE(Build("|title: Web|port: 8080|ports: ,8080,8081|basicshow: 1|mimesshow: 1"), nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(page->GetCaption(), "");
  EXPECT_EQ(page->SettingsIndex(), kBase);
  EXPECT_EQ(page->Parent(), form->RootPage());
  EXPECT_EQ(page->GetHeightMode(), HeightMode::Rows);
  EXPECT_EQ(page->Placement().rows, 17);
  EXPECT_EQ(page->Descriptor(), nullptr) << "the descriptor is freed once the page stands";

  tvirtualpages* tabs = page->Tabs();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->GetCaption(), "Web");
  const std::vector<std::string> captions = {"Settings", "Flow", "Filter A", "Filter B", "Filter C", "Filter D",
                                             "Mime Types"};
  ASSERT_EQ(tabs->PageCount(), static_cast<int32_t>(captions.size()));
  for (int32_t i = 0; i < tabs->PageCount(); ++i) EXPECT_EQ(tabs->TabButton(i)->GetCaption(), captions[i]);
  EXPECT_EQ(tabs->TabButton(1)->Behaviour().helpLine2, "Manage bandwidth flow and behaviour");

  struct Expect {
    int32_t offset;
    const char* className;
    uint8_t type;
    const char* stored;  // nullptr: not checked here
    int32_t tab;
  };
  const Expect table[] = {
      {S::kPort, "tvirtualdroplist", SettingInteger, "8080", 0},
      {S::kRecordLogs, "tvirtualtick", SettingBoolean, "1", 0},
      {S::kRequireAuth, "tvirtualtick", SettingBoolean, "0", 0},
      {S::kUser, "tvirtualedit", SettingScrambled, "", 0},
      {S::kPassword, "tvirtualpassword", SettingScrambled, "", 0},
      {S::kHitLimit, "tvirtualdroplist", SettingInteger, "0", 1},
      {S::kErrorLimit, "tvirtualdroplist", SettingInteger, "0", 1},
      {S::kByteLimit, "tvirtualdroplist", SettingFixed, nullptr, 1},
      {S::kMimeTypes, "tvirtualtext", SettingText, nullptr, 6},
      {S::kClosure403, "tvirtualtick", SettingBoolean, "0", 1},
      {S::kPerIpConnections, "tvirtualdroplist", SettingInteger, "0", 1},
      {S::kTransferRate, "tvirtualdroplist", SettingInteger, "1024000", 1},
      {S::kTransferTimeout, "tvirtualdroplist", SettingInteger, "120", 1},
      {13, "tvirtuallist", SettingInteger, "0", 2},
      {14, "tvirtualsecurityfilter", SettingText, "", 2},
      {15, "tvirtuallist", SettingInteger, "0", 3},
      {16, "tvirtualsecurityfilter", SettingText, "", 3},
      {17, "tvirtuallist", SettingInteger, "0", 4},
      {18, "tvirtualsecurityfilter", SettingText, "", 4},
      {19, "tvirtuallist", SettingInteger, "0", 5},
      {20, "tvirtualsecurityfilter", SettingText, "", 5},
      {S::kHeaderDump, "tvirtualtick", SettingBoolean, "0", 0},
  };
  const auto bound = Bound();
  ASSERT_EQ(bound.size(), 22u);
  for (const Expect& e : table) {
    SCOPED_TRACE(e.offset);
    ASSERT_EQ(bound.count(e.offset), 1u);
    ASSERT_EQ(bound.at(e.offset).size(), 1u);
    tvirtualcontrol* c = bound.at(e.offset).front();
    EXPECT_EQ(c->ClassName(), e.className);
    EXPECT_EQ(store->GetType(kBase + e.offset), e.type);
    if (e.stored) {
      EXPECT_EQ(store->GetText(kBase + e.offset), e.stored);
    }
    bool onTab = false;
    for (tvirtualcontrol* up = c; up && !onTab; up = up->Parent()) onTab = up == tabs->PageAt(e.tab);
    EXPECT_TRUE(onTab);
  }
  EXPECT_EQ(store->GetText(kBase + S::kMimeTypes), tmimes::DefaultText());

  auto* port = Setting<tvirtualdroplist>(S::kPort);
  EXPECT_EQ(port->GetItemsText(), "8080\r\n8081\r\n");
  EXPECT_EQ(port->Behaviour().helpLine2, "Communications Port. Range 1-65536. Standard http (web) servers use port 80");
  auto* hits = Setting<tvirtualdroplist>(S::kHitLimit);
  EXPECT_EQ(hits->Items()[0], "0 - Default (No Limit)");
  // The limits and the rate show their numbers grouped and store them plain.
  for (int32_t offset : {S::kHitLimit, S::kErrorLimit, S::kByteLimit, S::kTransferRate})
    EXPECT_EQ(Setting<tvirtualdroplist>(offset)->NumericMode, 1) << offset;
  for (int32_t offset : {S::kPort, S::kPerIpConnections, S::kTransferTimeout})
    EXPECT_EQ(Setting<tvirtualdroplist>(offset)->NumericMode, 0) << offset;
  EXPECT_EQ(Setting<tvirtualdroplist>(S::kTransferRate)->GetText(), "1,024,000");
  auto* mode = Setting<tvirtuallist>(S::kFilterModeA);
  ASSERT_EQ(mode->Items().Count(), 3);
  EXPECT_EQ(mode->Items()[2], "Allow");

  // The filter rules stand under a header label of their own.
  auto* rules = Setting<tvirtualsecurityfilter>(S::kFilterLinesA);
  tvirtualcontrol* parent = rules->Parent();
  const int at = parent->Children().IndexOf(rules);
  ASSERT_GT(at, 0);
  EXPECT_EQ(parent->Children().Item(at - 1)->ClassName(), "tvirtuallabelb");
  EXPECT_EQ(parent->Children().Item(at - 1)->GetCaption(), "Filters");
  EXPECT_EQ(rules->GetCaption(), "");

  // The panel leads the first tab and shows the page's own server.
  tvirtualpanelserver* panel = page->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Attached(), tvirtualpanelserver::ServerRef(page->Server()));
  EXPECT_EQ(panel->Title()->GetCaption(), "Server Information");
}

TEST_F(ServerPage, WithoutBasicOrMimeThereAreNoSuchSettingsAndEveryRequestPassesAuthorisation) {
  ASSERT_NE(Build("|port: 8080"), nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(page->Tabs()->PageCount(), 6);
  EXPECT_EQ(page->Tabs()->GetCaption(), "Server");
  const auto bound = Bound();
  EXPECT_EQ(bound.size(), 18u);
  for (int32_t offset : {S::kRequireAuth, S::kUser, S::kPassword, S::kMimeTypes}) EXPECT_EQ(bound.count(offset), 0u);
  // Even a stored "require" does not bring authorisation in.
  store->Define(kBase + S::kRequireAuth, SettingBoolean);
  store->SetBoolean(kBase + S::kRequireAuth, true);
  ApplyControls();
  EXPECT_EQ(page->Gate()->Token(), "*");
}

TEST_F(ServerPage, FilterRulesAreStoredAndShownNormalised) {
  ASSERT_NE(Build("|port: 8080"), nullptr);
  auto* rules = Setting<tvirtualsecurityfilter>(S::kFilterLinesA);
  ASSERT_NE(rules, nullptr);
  rules->SetText("10.0.0.9 - 10.0.0.1 = *.mp3\r\nx:dropped\r\n");
  ApplyControls();
  EXPECT_EQ(store->GetText(kBase + S::kFilterLinesA), "i:10.0.0.1-10.0.0.9=*.mp3\r\n");
  EXPECT_EQ(rules->GetText(), "i:10.0.0.1-10.0.0.9=*.mp3\r\n");
  EXPECT_EQ(page->Gate()->Filter(0).RuleCount(), 1);
}

TEST_F(ServerPage, ApplyReachesTheRunningServerAndThePanelFollowsIt) {
  const uint16_t port = FreePort();
  ASSERT_NE(Build("|port: " + std::to_string(port) + "|ports: ," + std::to_string(port)), nullptr);
  tserverbasic* server = page->Server();
  EXPECT_EQ(server->PoolSize(), 100);
  // The panel names where the server is bound (the tests bind the loopback address), not
  // the host's own address.
  const std::string hostAddress = std::exchange(LocalIpText, "192.0.2.1");
  page->Panel()->Refresh();
  EXPECT_EQ(Row(0), "Address\t127.0.0.1:? / Offline");
  EXPECT_EQ(Row(1), "Hits\t0");
  EXPECT_EQ(Row(2), "Bandwidth\t0 bytes");
  EXPECT_EQ(Row(3), "Connections\t0 / 100");
  tvirtualpanelserver* panel = page->Panel();
  // No log file yet: only the folder can be opened.
  EXPECT_TRUE(panel->Link(tvirtualpanelserver::kFolderLink)->Enabled());
  for (auto kind : {tvirtualpanelserver::kTrafficLink, tvirtualpanelserver::kBannedLink, tvirtualpanelserver::kActivityLink})
    EXPECT_FALSE(panel->Link(kind)->Enabled()) << int(kind);

  Setting<tvirtualdroplist>(S::kTransferRate)->SetText("65,536");
  Setting<tvirtualdroplist>(S::kTransferTimeout)->SetText("10");
  Setting<tvirtualdroplist>(S::kPerIpConnections)->SetText("2");
  Setting<tvirtualdroplist>(S::kHitLimit)->SetText("1,000");
  Setting<tvirtualtick>(S::kClosure403)->SetChecked(true);
  Setting<tvirtualtick>(S::kRecordLogs)->SetChecked(false);
  ApplyControls();
  EXPECT_EQ(store->GetInteger(kBase + S::kHitLimit), 1000);
  EXPECT_EQ(GetNetwork()->Bandwidth(), 65536);
  EXPECT_EQ(GetNetwork()->IdleTimeout(), Fixed4::Ms(10000));
  EXPECT_EQ(server->PerIpLimit(), 2);
  EXPECT_TRUE(server->Client(99)->Closure403());
  EXPECT_FALSE(server->LogEnabled());
  EXPECT_FALSE(Setting<tvirtualtick>(S::kHeaderDump)->Enabled()) << "no header dump without logging";
  EXPECT_EQ(server->PortText(), std::to_string(port));

  Setting<tvirtualtick>(S::kRecordLogs)->SetChecked(true);
  ApplyControls();
  EXPECT_TRUE(server->LogEnabled());
  EXPECT_TRUE(Setting<tvirtualtick>(S::kHeaderDump)->Enabled());
  server->Tick();
  ASSERT_TRUE(server->IsListening());
  panel->Refresh();
  EXPECT_EQ(Row(0), "Address\t127.0.0.1:" + std::to_string(port) + " / Online");

  // Without a content handler every admitted request gets the 403 page.
  const std::string reply = Fetch(port, "GET /index.html HTTP/1.0\r\n\r\n");
  EXPECT_EQ(reply.rfind("HTTP/1.0 403", 0), 0u) << reply;
  panel->Refresh();
  EXPECT_EQ(Row(1), "Hits\t1");
  EXPECT_NE(Row(2), "Bandwidth\t0 bytes");
  EXPECT_EQ(Row(3), "Connections\t1 / 100") << "the most connections since the last refresh";
  panel->Refresh();
  EXPECT_EQ(Row(3), "Connections\t0 / 100") << "then the current count";

  GetRawLog()->Flush();
  clock.Advance(2001);
  panel->Refresh();
  EXPECT_TRUE(panel->Link(tvirtualpanelserver::kActivityLink)->Enabled());
  std::vector<std::string> opened;
  platform::SetSpawner([&](const std::string&, const std::vector<std::string>& args) {
    opened.push_back(args.empty() ? std::string() : args.back());
    return true;
  });
  panel->OpenLink(panel->Link(tvirtualpanelserver::kActivityLink));
  panel->OpenLink(panel->Link(tvirtualpanelserver::kFolderLink));
  panel->Attach({});
  panel->OpenLink(panel->Link(tvirtualpanelserver::kFolderLink));
  platform::SetSpawner(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{trawlog::ActivityFileName(), trawlog::LogFolder()}));
  panel->Attach(server);

  // A new port closes the listener at once and listens on the new one at the next check.
  const uint16_t moved = FreePort();
  Setting<tvirtualdroplist>(S::kPort)->SetText(std::to_string(moved));
  ApplyControls();
  EXPECT_TRUE(Refuses(port));
  server->Tick();
  EXPECT_EQ(Fetch(moved, "GET / HTTP/1.0\r\n\r\n").rfind("HTTP/1.0 403", 0), 0u);
  LocalIpText = hostAddress;
}

// A port another program holds leaves the server offline, and the panel says which port it
// tried and why: it is in use. Once it is free again the next check listens and the reason goes.
TEST_F(ServerPage, APortInUseIsNamedAsTheReasonTheServerIsOffline) {
  const uint16_t port = FreePort();
  const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  ASSERT_NE(Build("|port: " + std::to_string(port) + "|ports: ," + std::to_string(port)), nullptr);
  tserverbasic* server = page->Server();
  ApplyControls();
  server->Tick();
  EXPECT_FALSE(server->IsListening());
  page->Panel()->Refresh();
  EXPECT_EQ(Row(0), "Address\t127.0.0.1:" + std::to_string(port) + " / Offline (port " + std::to_string(port) +
                        " is in use)") << "the port it tried";

  close(holder);
  clock.Advance(5001);
  server->Tick();
  ASSERT_TRUE(server->IsListening());
  page->Panel()->Refresh();
  EXPECT_EQ(Row(0), "Address\t127.0.0.1:" + std::to_string(port) + " / Online");
}

// Any other refusal of the socket layer is named as a port that cannot be opened. The lookup
// brings the translation table into being, and the world's tear-down takes it away again: left
// behind, it kept the timer's log flushes of a later test in the same process from arriving.
using ServerPanelReason = NetWorld;

TEST_F(ServerPanelReason, NamesThePortAndWhyItCouldNotBeHad) {
  EXPECT_EQ(ListenFailureText({platform::net::kErrAddrInUse, 8080}), "port 8080 is in use");
  EXPECT_EQ(ListenFailureText({platform::net::kErrOther, 80}), "port 80 cannot be opened");
}

TEST_F(ServerPage, RequestsPassTheFiltersThenBasicAuthorisationThenTheContentHandler) {
  const uint16_t port = FreePort();
  ASSERT_NE(Build("|port: " + std::to_string(port) + "|basicshow: 1"), nullptr);
  int handled = 0;
  page->ContentHandler() = [&](tclientremote*, std::string& header, std::string& body, bool& done) {
    ++handled;
    body = "hello";
    header = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    done = false;
    return true;
  };
  Setting<tvirtuallist>(S::kFilterModeA)->SetItemIndex(1);  // disallow what the rules name
  Setting<tvirtualsecurityfilter>(S::kFilterLinesA)->SetText("i:127.0.0.1=*.mp3");
  Setting<tvirtualtick>(S::kRequireAuth)->SetChecked(true);
  Setting<tvirtualedit>(S::kUser)->SetText("Aladdin");
  Setting<tvirtualpassword>(S::kPassword)->SetText("open sesame");
  Setting<tvirtualtick>(S::kHeaderDump)->SetChecked(true);
  ApplyControls();
  EXPECT_EQ(page->Gate()->Filter(0).GetMode(), tsecurityfilter::kDisallow);
  page->Server()->Tick();
  ASSERT_TRUE(page->Server()->IsListening());

  const std::string valid = std::string("Authorization: Basic ") + kToken + "\r\n";
  struct Case {
    std::string request;
    const char* status;
    int handled;  // the content handler's calls so far
  };
  const Case cases[] = {
      {"GET /song.mp3 HTTP/1.0\r\n" + valid + "\r\n", "HTTP/1.0 403", 0},
      {"GET /a.txt HTTP/1.0\r\n\r\n", "HTTP/1.0 401", 0},
      {"GET /a.txt HTTP/1.0\r\nAuthorization: Basic QWxhZGRpbjp3cm9uZw==\r\n\r\n", "HTTP/1.0 401", 0},
      {std::string("GET /a.txt HTTP/1.0\r\nAuthorization:Basic ") + kToken + "\r\n\r\n", "HTTP/1.0 401", 0},
      {"GET /a.txt HTTP/1.0\r\n" + valid + "\r\n", "HTTP/1.0 200", 1},
  };
  for (const Case& c : cases) {
    const std::string reply = Fetch(port, c.request);
    EXPECT_EQ(reply.rfind(c.status, 0), 0u) << c.request << "\n" << reply;
    EXPECT_EQ(handled, c.handled) << c.request;
    if (std::string(c.status) == "HTTP/1.0 401") {
      for (const char* line : {"WWW-Authenticate: Basic realm=", "Expires: -1\r\n",
                               "Cache-Control: no-cache, must-revalidate\r\n", "Pragma: no-cache\r\n"})
        EXPECT_NE(reply.find(line), std::string::npos) << line;
    }
  }
  EXPECT_NE(Fetch(port, "GET /a.txt HTTP/1.0\r\n" + valid + "\r\n").find("\r\n\r\nhello"), std::string::npos);
  // The refused requests were dumped into the log, their credentials not.
  const std::string logged = GetRawLog()->PendingActivity();
  EXPECT_NE(logged.find("401"), std::string::npos);
  EXPECT_EQ(logged.find(kToken), std::string::npos);
  EXPECT_EQ(logged.find("open sesame"), std::string::npos);
}

TEST_F(ServerPage, APanelOfADatagramExchangeShowsItsLoadAndNoLogs) {
  auto* panel = dynamic_cast<tvirtualpanelserver*>(
      AddControl(form.get(), "panelserver", "Datagrams", "", "", ControlAlignment::Row));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->TimerInterval(), 1000);
  EXPECT_EQ(panel->Title()->GetCaption(), "Datagrams");
  EXPECT_EQ(panel->Rows()->Lines().Text(), "Address\tOffline\r\nHits\t0\r\nBandwidth\t0 bytes\r\n");
  std::unique_ptr<tudppackets> exchange = CreatePlain<tudppackets>();
  clock.Advance(1000);
  exchange->Tick();
  panel->Attach(exchange.get());
  EXPECT_EQ(panel->Rows()->Lines().Text(),
            "Address\t127.0.0.1:? / Offline\r\nHits\t0\r\nBandwidth\t0 bytes\r\nLoad\t0 / " +
                tgeneral::IntToStrGrouped(exchange->Capacity()) + "\r\n");
  int changes = 0;
  panel->Rows()->Lines().OnChange = [&] { ++changes; };
  panel->Refresh();
  panel->TimerTick();
  EXPECT_EQ(changes, 0) << "the same rows are not set again";
  for (int kind = 0; kind < 4; ++kind) EXPECT_FALSE(panel->Link(tvirtualpanelserver::LinkKind(kind))->Visible());
  panel->Attach({});
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_TRUE(panel->Link(tvirtualpanelserver::LinkKind(kind))->Visible());
    EXPECT_FALSE(panel->Link(tvirtualpanelserver::LinkKind(kind))->Enabled());
  }
}

// The server's texts read as their language writes them: the MIME label is one phrase, the
// units keep their capitals, and the datagram exchange's load is a noun of its own, not the
// Load buttons' verb. A language file made before the phrases joins the words as it did.
TEST_F(ServerPage, ItsTextsReadAsTheLanguageWritesThem) {
  InstallTranslationHooks();
  const testlanguage::Pairs words = {
      {"Extension=mime/type", "Endung=MIME/Typ"}, {"one per line", "eine pro Zeile"},
      {"transfer rate", "\xDC" "bertragungsrate"}, {"bytes/sec", "Bytes/s"},
      {"transfer timeout", "Zeitlimit"},          {"seconds", "Sekunden"},
      {"load", "Laden"}};
  const testlanguage::Pairs phrases = {
      {"Extension=mime/type (one per line)", "Endung=MIME-Typ (eine pro Zeile)"}, {"packet load", "Auslastung"}};
  const struct {
    const char* name;
    bool phrases;
    const char* mime;
    const char* load;
  } cases[] = {
      {"the language has the phrases", true, "Endung=MIME-Typ (eine pro Zeile)", "Auslastung"},
      {"an older language without them", false, "Endung=mime/Typ eine pro Zeile", "Laden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testlanguage::Speak(words, c.phrases ? phrases : testlanguage::Pairs{}));
    form = std::make_unique<tvirtualform>();
    ASSERT_NE(Build("|port: 8080|mimesshow: 1"), nullptr);
    // A setting's caption is the label before it.
    const auto label = [this](int32_t offset) {
      tvirtualcontrol* c = Setting<tvirtualcontrol>(offset);
      tvirtualcontrol* parent = c ? c->Parent() : nullptr;
      const int at = parent ? parent->Children().IndexOf(c) : -1;
      return at > 0 ? parent->Children().Item(at - 1)->GetCaption() : std::string();
    };
    EXPECT_EQ(label(S::kMimeTypes), c.mime);
    EXPECT_EQ(label(S::kTransferRate), "\xDC" "bertragungsrate (Bytes/s)");
    EXPECT_EQ(label(S::kTransferTimeout), "Zeitlimit (10..300 Sekunden)");
    std::unique_ptr<tudppackets> exchange = CreatePlain<tudppackets>();
    clock.Advance(1000);
    exchange->Tick();
    EXPECT_EQ(exchange->LoadText(), std::string(c.load) + "\t0 / " + tgeneral::IntToStrGrouped(exchange->Capacity()));
  }
}

}  // namespace
