// tvirtualdropliststatic: a choice that is not typed: its caption shows a prefix, the chosen
// item's number and the item; the keys step through the items, and the pop-up list moves
// the choice live while the user browses it, undone when the pop-up is cancelled. The
// choice is bound to an integer setting.
#pragma once

#include "platform/strings.h"
#include "toolkit/control.h"

struct PopupListRequest;

class tvirtualdropliststatic : public tvirtualcontrol {
 public:
  tvirtualdropliststatic();
  ~tvirtualdropliststatic() override;
  bool Create(tformlink* form) override;

  platform::TStringList& Items() { return items_; }
  int32_t ItemCount() const { return items_.Count(); }
  // The stored index clamped to the items.
  int32_t ItemIndex() const;
  void SetItemIndex(int32_t i);
  std::string GetItemsText() const { return items_.Text(); }
  void SetItemsText(const std::string& text);
  void SetPrefix(const std::string& prefix);
  const std::string& Prefix() const { return prefix_; }
  int32_t PageStep = 10;

  // True when a row was chosen.
  bool OpenPopup();
  void ClosePopup();
  bool PopupOpen() const { return popup_ != nullptr; }

  void Changed() override;
  void StorageEvent(uint8_t code) override;
  void HandleInput(tformlink* form) override;
  bool WantsTypedLetters() const override { return true; }
  bool TakesPageKeys() const override { return true; }

 private:
  void RefreshCaption();
  platform::TStringList items_;
  std::string prefix_;
  int32_t index_ = 0;
  // The open pop-up's request, on OpenPopup's stack while the pop-up runs.
  PopupListRequest* popup_ = nullptr;
};
