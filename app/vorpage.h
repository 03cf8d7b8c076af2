// tvor, the language page: the numbered list of the carried languages with their flags above
// the selected language's notes, inserted as the first tab of the main window's pages. While
// the page shows, a highlight that changed is installed for the family within 500 ms (the
// page timer); the work itself is tvorlanguages'.
//
//   tvor* page = NewControl<tvor>(&mainForm);   // after the window's "pages" control
#pragma once

#include <memory>

#include "app/vorlanguages.h"
#include "toolkit/pagevsplit.h"

class tvirtualbaselist;
class tvirtualtextwrap;
class RowPicture;

class tvor : public tvirtualpagevsplit {
 public:
  static constexpr int32_t kTickMs = 500;
  static constexpr int32_t kNotesHeight = 92;
  static constexpr int32_t kRowHeight = 19;

  tvor();
  ~tvor() override;
  // Builds the page on the host window: its tab, the two panes, the languages, the current
  // one selected and the timer started. False only when the control itself cannot be set up.
  bool Create(tformlink* form) override;
  void TimerTick() override;

  tvorlanguages& Languages() { return languages_; }
  tvirtualbaselist* List() const { return list_; }
  tvirtualtextwrap* Notes() const { return notes_; }

 private:
  const RowPicture* FlagPicture(int32_t index);

  tvorlanguages languages_;
  tvirtualbaselist* list_ = nullptr;
  tvirtualtextwrap* notes_ = nullptr;
  std::vector<std::unique_ptr<RowPicture>> flags_;
};
