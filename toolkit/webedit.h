// tvirtualwebedit: a query box with a search button at its right. Enter in the box or a click
// on the button opens the address template with every "<text>" replaced by the URL-encoded
// query, through the desktop's handler, and tells the user when no program opens web addresses.
#pragma once

#include <string>

#include "toolkit/page.h"

class tvirtualedit;

class tvirtualwebedit : public tvirtualpage {
 public:
  tvirtualwebedit();
  ~tvirtualwebedit() override;
  bool Create(tformlink* form) override;

  std::string AddressTemplate;
  void SetButtonGlyph(const std::string& glyph);
  // Only for the button and the edit as sender.
  void Submit(tvirtualcontrol* sender);
  tvirtualedit* Edit() const { return edit_; }
  tvirtualcontrol* Button() const { return button_; }

 private:
  tvirtualedit* edit_ = nullptr;
  tvirtualcontrol* button_ = nullptr;
};
