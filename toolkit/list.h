// tvirtuallist: the base list over its own string list, every edit command permitted, its
// cursor bound to an integer setting. Any change of Items re-counts the rows at once.
//
//   list->Items().SetText("red\r\ngreen\r\n");    // ItemCount() is 2 from here on
#pragma once

#include "platform/strings.h"
#include "toolkit/baselist.h"

class tvirtuallist : public tvirtualbaselist {
 public:
  tvirtuallist();
  ~tvirtuallist() override;

  platform::TStringList& Items() { return items_; }

  void GetItemText(int32_t index, std::string& text) override;
  void PutItemText(int32_t index, const std::string& text) override;
  std::string GetAllText() override;
  void SetAllText(const std::string& text) override;
  void DeleteItem(int32_t index) override;
  void StorageEvent(uint8_t code) override;

 protected:
  void DeleteRows(int32_t first, int32_t count) override;
  void AppendRowsText(std::string& out, int32_t first, int32_t end) override;
  int64_t RowsTextSize(int32_t first, int32_t end) override;

 private:
  void ItemsChanged();
  platform::TStringList items_;
};
