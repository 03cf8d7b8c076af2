// tvirtualbaselist: the toolkit's self-painted list of text rows it does not own. It asks for
// row i's text when it paints or copies, keeps a cursor, an anchor for range selection and a
// row height, and scrolls through a vertical scroll bar child at its right edge (the top row
// is the bar's position). Every setter goes through SetState; after a cursor move only the
// rows whose selection changed are repainted.
//
//   auto* list = NewControl<tvirtualbaselist>(form);
//   list->Events().OnGetItemText = [&](auto*, int32_t i, std::string& t) { t = rows[i]; };
//   list->SetCount(rows.size());
//   list->SetItemIndex(3);          // cursor on row 3, scrolled into view, OnIndexChange
//
// The nine edit commands are each a test (CanCut) and an action (Cut) that repeats its test;
// a command offered only when its bit of EditCommandMask is set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap24.h"
#include "toolkit/control.h"
#include "toolkit/editcommands.h"

class tvirtualbaselist;
class tvirtualbitmap;
class tscrolllink;
class RowPicture;

using ListEvent = std::function<void(tvirtualbaselist* sender)>;
using ListItemPainter = std::function<void(tvirtualbaselist* sender, platform::Canvas& canvas, int32_t index,
                                           const platform::Rect& row, bool selected)>;

struct ListEvents {
  ListEvent OnIndexChange, OnActivate, OnViewChange, OnEnterKey, OnEscapeKey;
  ListItemPainter OnPaintItem, OnBeforePaintItem;
  std::function<void(tvirtualbaselist*, platform::Canvas&, std::string& text, int32_t index)> OnGetRowText;
  std::function<const RowPicture*(tvirtualbaselist*, int32_t index)> OnGetItemGlyph;
  std::function<void(tvirtualbaselist*, int32_t index, std::string& text)> OnGetItemText;
  std::function<void(tvirtualbaselist*, int32_t index)> OnDeleteItem;
  std::function<void(tvirtualbaselist*, int32_t index, uint16_t& value)> OnGetItemFlags;
  std::function<void(tvirtualbaselist*, uint16_t& key)> OnKeyFilter;
};

class tvirtualbaselist : public tvirtualcontrol, public tedittarget {
 public:
  static constexpr uint8_t kExtendDrag = 1;
  static constexpr uint8_t kExtendShift = 2;

  tvirtualbaselist();
  ~tvirtualbaselist() override;
  bool Create(tformlink* form) override;

  // ---- Rows (overridden by lists that own their rows) ------------------------------------
  virtual void GetItemText(int32_t index, std::string& text);
  virtual void PutItemText(int32_t /*index*/, const std::string& /*text*/) {}
  virtual uint16_t GetItemFlags(int32_t index);
  virtual void ReservedItemOperation() {}
  virtual std::string GetAllText();
  virtual void SetAllText(const std::string& text);
  virtual void DeleteItem(int32_t index);

  // ---- State ------------------------------------------------------------------------------
  bool SetState(int32_t anchor, int32_t cursor, bool notify, int32_t rowHeight, int32_t count, int32_t top);
  // The rows are n rows, new or not: they are measured and repainted even where n is the
  // count the list had.
  void SetCount(int32_t n);
  void SetTopIndex(int32_t t);
  void SetRowHeight(int32_t h);
  void SetItemIndex(int32_t i);
  void Refresh();
  void SetMultiSelect(bool on);

  int32_t ItemCount() const { return count_; }
  int32_t ItemIndex() const { return cursor_; }
  int32_t AnchorIndex() const { return anchor_; }
  int32_t RowHeight() const { return rowHeight_; }
  int32_t LineHeight() const { return lineHeight_; }
  int32_t TopIndex() const;
  int32_t FirstVisible() const { return std::max(TopIndex(), 0); }
  int32_t VisibleRows() const { return lineHeight_ > 0 ? RowsHeight() / lineHeight_ : 0; }
  // The height the rows show in: the client height above a sideways scroll bar.
  int32_t RowsHeight() const { return std::max(ClientHeight() - sideHeight_, 0); }
  int32_t LastVisible() const;
  int32_t FirstSelected() const;
  int32_t SelectedCount() const;
  bool IsSelected(int32_t i) const;
  bool MultiSelect() const { return multiSelect_; }
  uint8_t ExtendFlags() const { return extend_; }

  int32_t IndexOfText(const std::string& text);
  int32_t FindPrefix(int32_t start, const std::string& text, bool wrap);
  int32_t FindNext(const std::string& text) { return FindPrefix(cursor_ + 1, text, true); }
  int32_t ItemAtPoint(int32_t x, int32_t y, bool clamp) const;
  void SetItemGlyph(const std::string& pictureText);
  // The width of the list whose widest row shows whole: its picture, number and text, the
  // borders and the scroll bar (lists without tab stops).
  int32_t WidthForWidestRow();

  // ---- Edit commands ----------------------------------------------------------------------
  bool CanSelectAll() override;
  bool SelectAll() override;
  bool CanCut() override;
  bool Cut() override;
  bool CanCopy() override;
  bool Copy() override;
  bool CanCopyAll() override;
  bool CopyAll() override;
  bool CanPaste() override;
  bool Paste() override;
  bool CanDelete() override;
  bool DeleteSelection() override;
  bool CanUpperCase() override;
  bool UpperCase() override;
  bool CanLowerCase() override;
  bool LowerCase() override;
  bool CanEditText() override;
  bool EditText() override;

  std::string TextBeforeSelection();
  std::string SelectedText();
  std::string TextAfterSelection();

  // ---- Overridden control operations ------------------------------------------------------
  void StorageEvent(uint8_t code) override;
  void PaintContent(platform::Canvas& canvas) override;
  void HandleInput(tformlink* form) override;
  bool WantsTypedLetters() const override { return true; }
  void MouseWheel() override;
  bool TakesPageKeys() const override { return true; }
  void HeldRepeat() override;
  void ModifiersChanged() override;
  bool CanRealign() const override;
  void Realign() override;
  bool HandleShortcut(const std::string& text) override { return HandleEditShortcut(text); }
  void BeginUpdate() override;
  void EndUpdate() override;

  // ---- Fields -----------------------------------------------------------------------------
  ListEvents& ListEventSlots() { return listEvents_; }
  uint16_t EditCommandMask = kEditMaskListDefault;
  bool ReadOnly = true;
  bool AutoHideScrollBar = true;
  bool TypeAhead = true;
  bool RowBuffered = true;
  bool TitleCase = false;
  bool IndentFlag = false;
  uint8_t EditDialogSize = 0;
  tvirtualcontrol* ScrollBar() const;
  // Columns that fit their texts: each tab stop moves right of the widest text of the column
  // before it (the stops as set are the least positions), and rows wider than the list
  // scroll sideways under a horizontal scroll bar.
  void SetFitColumns(bool on);
  bool FitColumns() const { return fitColumns_; }
  tvirtualcontrol* SideBar() const;
  // The rows' width when they fit their columns; 0 otherwise.
  int32_t ContentWidth() const { return fitColumns_ ? contentWidth_ : 0; }
  bool GetTab(int i, TabStop& stop) const override;
  // Rows the painter drew in the last paint (the changed-rows test reads it).
  int32_t RowsPainted() const { return rowsPainted_; }

 protected:
  void ScrollBarChanged();
  void FireList(const ListEvent& event);
  // The rows' texts changed, and perhaps their count: SetState with the anchor given, the
  // cursor kept, and the rows measured and repainted whatever the state.
  void RowsChanged(int32_t anchor, int32_t count);
  // Removes rows first..first+count-1; the base asks DeleteItem for each, the last first.
  virtual void DeleteRows(int32_t first, int32_t count);
  // Appends the texts of rows first..end-1, each followed by CR LF.
  virtual void AppendRowsText(std::string& out, int32_t first, int32_t end);
  // The length of that text where it is known without reading the rows, else -1.
  virtual int64_t RowsTextSize(int32_t /*first*/, int32_t /*end*/) { return -1; }
  std::string RowsText(int32_t first, int32_t end);
  // Deletes the selected rows (last first) and returns the cursor adjusted for them.
  int32_t DeleteSelectedRows();
  const std::string& Snapshot() const { return snapshot_; }
  tvirtualcontrol* EditControl() override { return this; }
  const tvirtualcontrol* EditControl() const override { return this; }
  // Every command has its shortcut in a list.
  uint16_t ShortcutCommands() const override { return 0xFFFF; }

 private:
  void TakeSnapshot();
  void PaintRow(platform::Canvas& target, int32_t i, int32_t y, platform::Bitmap24* rowBitmap);
  void ActOnKey(uint16_t key, bool typed);
  void MoveWheel(int32_t rows);
  // The widest text of each column of the rows and the rows' width from it.
  void MeasureColumns(int32_t count);
  // Whether the sideways bar shows for `count` rows, and where both bars stand.
  void PlaceBars(int32_t count);
  int32_t SideOffset() const;
  bool SetTopQuiet(int32_t top);

  ListEvents listEvents_;
  std::unique_ptr<tvirtualbitmap> itemGlyph_;
  std::unique_ptr<RowPicture> itemGlyphPicture_;
  std::string itemGlyphText_;
  std::string snapshot_;
  platform::Bitmap24 rowBitmap_;
  tvirtualcontrol* scrollBar_ = nullptr;
  tvirtualcontrol* sideBar_ = nullptr;
  tvirtualcontrol* capturedBar_ = nullptr;  // the bar the current press began on
  std::vector<int32_t> fitted_;             // the fitted stops, by column
  int32_t contentWidth_ = 0;
  int32_t sideHeight_ = 0;                  // the sideways bar's height while it shows
  bool fitColumns_ = false;
  bool changedRowsOnly_ = false;
  bool updating_ = false;
  bool multiSelect_ = false;
  bool dragging_ = false;
  int32_t lastClientHeight_ = -1;
  int32_t anchor_ = 0;
  int32_t count_ = 0;
  int32_t cursor_ = -1;
  int32_t rowHeight_ = 16;
  int32_t lineHeight_ = 16;
  int32_t fallbackTop_ = 0;   // the top row while no scroll bar serves it
  int32_t barMaximum_ = 0;
  int32_t rowsPainted_ = 0;
  uint8_t extend_ = 0;
  bool forceLayout_ = false;
  bool deletingRows_ = false;
};
