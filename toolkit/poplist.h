// tpoplist, the pop-up list that drop-down lists and the title bar's category glyph open: an
// optional small title with a close link, and a list of rows as high as its rows up to the
// row limit. The caller fills the fields, then runs it; after an accepted run currentText and
// savedIndex hold the chosen row.
//
//   tpoplist pop(&form);
//   pop.itemsText = "red\r\ngreen\r\nblue\r\n";
//   pop.currentText = "green";
//   if (pop.PlaceAndShow(&form, x, y + h, h, w, 0)) use(pop.savedIndex);
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/popup.h"

class tvirtuallist;

class tpoplist : public tpop {
 public:
  explicit tpoplist(tvirtualform* owner = nullptr);

  // The height follows the rows; the height given is not used.
  bool PlaceAndShow(tvirtualform* owner, int32_t x, int32_t y, int32_t anchorHeight, int32_t width,
                    int32_t height) override;
  void ItemChosen(tvirtualcontrol* control) override;
  void SetItemGlyph(const std::string& pictureText);

  tvirtuallist* List() const { return list_; }
  tvirtualcontrol* Title() const { return title_; }
  tvirtualcontrol* CloseLink() const { return closeLink_; }

  std::string itemsText;  // one row a line
  std::string currentText;
  int32_t savedIndex = 0;
  int32_t rowLimit = 10;
  std::string titleText;
  bool closeLinkAllowed = true;
  // Every cursor move inside the list, after the row was recorded.
  ControlEvent OnSelect;

 private:
  void HandleListEvent(tvirtualcontrol* sender);
  void RecordSelection();

  tvirtualcontrol* title_ = nullptr;
  tvirtualcontrol* closeLink_ = nullptr;
  tvirtuallist* list_ = nullptr;
};

struct PopupListRequest;
// A pop-up list under the owner control, for the drop lists; true when a row was chosen.
bool RunPopupListFor(tvirtualcontrol* owner, PopupListRequest& request);
// Fills the toolkit's pop-up hooks (the edit menu and the drop lists' lists).
void InstallPopupHooks();
