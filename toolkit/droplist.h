// tvirtualdroplist: an edit box beside an arrow button that opens a pop-up list of
// suggestions under it. Its text is bound to a text setting, optionally as a number shown
// with "," thousands separators, or passed through the URL escaper both ways.
#pragma once

#include "platform/strings.h"
#include "toolkit/control.h"

struct PopupListRequest;

class tvirtualedit;

class tvirtualdroplist : public tvirtualcontrol {
 public:
  tvirtualdroplist();
  ~tvirtualdroplist() override;
  bool Create(tformlink* form) override;

  std::string GetText() const;
  void SetText(const std::string& text);
  platform::TStringList& Items() { return items_; }
  std::string GetItemsText() const { return items_.Text(); }
  void SetItemsText(const std::string& text);
  tvirtualedit* Edit() const;
  tvirtualcontrol* Button() const;

  bool OpenPopup();
  void ClosePopup();
  bool PopupOpen() const { return popup_ != nullptr; }
  int32_t PopupIndex() const { return popupIndex_; }

  void SetHeightMode(HeightMode mode) override;
  void StorageEvent(uint8_t code) override;
  void HandleInput(tformlink* form) override;
  bool WantsTypedLetters() const override { return true; }
  bool HandleShortcut(const std::string& text) override;

  uint8_t NumericMode = 0;
  uint8_t EscapeMode = 0;
  int32_t PopupRows = 10;
  bool EnterAlwaysOpens = true;
  std::string ItemGlyphText;

 private:
  platform::TStringList items_;
  tvirtualedit* edit_ = nullptr;
  tvirtualcontrol* button_ = nullptr;
  int32_t popupIndex_ = -1;
  bool buttonCaptured_ = false;
  // The open pop-up's request, on OpenPopup's stack while the pop-up runs.
  PopupListRequest* popup_ = nullptr;
};
