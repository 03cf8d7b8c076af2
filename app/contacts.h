// tvirtualcontacts, the contacts page: lists of network contacts kept as text files in the
// data folder's "Files/Contacts/", one entry a line, an address optionally followed by "=" and
// a name label. The lists stand beside the entries of the selected one; the page makes, edits
// and copies lists, and "connect" hands the selected list to the page's owner.
//
//   ContactEntries shown = ReadContactEntries("127.0.0.1=A Friend\r\nexample.org\r\n");
//   // shown.rows "127.0.0.1\tA Friend\r\nexample.org\r\n", shown.addresses
//   // "127.0.0.1\r\nexample.org\r\n"
#pragma once

#include <array>
#include <string>

#include "toolkit/page.h"

class tvirtuallist;

struct ContactEntries {
  std::string rows;       // every "=" shown as a TAB
  std::string addresses;  // the text before the first "=" of each non-empty line, a line each
};
ContactEntries ReadContactEntries(const std::string& text);

enum class ContactCommand { Refresh, Folder, Connect, Copy, Edit, New };

class tvirtualcontacts : public tvirtualpage {
 public:
  static constexpr int kCommandCount = static_cast<int>(ContactCommand::New) + 1;

  explicit tvirtualcontacts(std::string caption = {});
  ~tvirtualcontacts() override;
  bool Create(tformlink* form) override;

  static std::string ContactsFolder();
  void RefreshLists();
  void ShowSelected();
  bool LoadList(int32_t row, std::string& text);
  void SaveList(int32_t row);
  void ShowText(const std::string& text);
  void NewList();
  void EditList();
  void UpdateLinks();
  void Command(tvirtualcontrol* sender);
  void Press(ContactCommand command) { Command(Control(command)); }
  tvirtualcontrol* Control(ContactCommand command) const { return links_[static_cast<size_t>(command)]; }
  tvirtuallist* ListsList() const { return lists_; }
  tvirtuallist* EntriesList() const { return entries_; }

  std::string ListText;
  std::string Addresses;
  ControlEvent OnConnect;

 private:
  std::string RowFile(int32_t row);
  void SelectFile(const std::string& fileName);

  std::string caption_;
  tvirtuallist* lists_ = nullptr;
  tvirtuallist* entries_ = nullptr;
  std::array<tvirtualcontrol*, kCommandCount> links_{};
};
