// tvirtualhead, the title bar every host window shows as the first row of its root page: the
// window's icon, its caption and, at the right, the tool buttons (default appearance, hide,
// floating, full screen, close) with a small column holding the resize grip and the category
// glyph. Dragging, a double click, the keyboard and the wheel move or resize the window; the
// category glyph drops down a list of the files of the program's "System" folder.
//
// Which buttons show follows the program's state, the window's display state and the
// window's tool-buttons-hidden flag (see headstate.h); RefreshButtons applies it and runs
// whenever the window's activation changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/control.h"
#include "toolkit/factory.h"

class tpoplist;
class tvirtualbitmapanimated;
class tvirtualform;

class tvirtualhead : public tvirtualcontrol {
 public:
  tvirtualhead();
  ~tvirtualhead() override;
  bool Create(tformlink* form) override;

  int32_t HeightAuto() override { return 2 * BorderWidth() + 32; }
  void PaintBackground(platform::Canvas& canvas) override;
  void PaintContent(platform::Canvas& canvas) override;
  void HandleInput(tformlink* form) override;
  void MouseWheel() override;
  bool TakesPageKeys() const override { return true; }

  void RefreshButtons();
  void ToolClick(tvirtualcontrol* sender);
  // Floating and full screen swap, while both of their buttons show.
  void ToggleFullScreen();
  void CategoryPopup();
  // The window's icon animation, running while `animate` (else showing its first frame); an
  // empty text shows the application icon.
  void SetIcon(const std::string& pictureText, bool animate = true);
  tvirtualbitmapanimated* Icon() const { return icon_.get(); }

  enum Tool : uint8_t { Close, FullScreen, Floating, Hide, DefaultAppearance, kTools };
  tvirtualcontrol* ToolButton(Tool t) const { return tools_[t]; }
  tvirtualcontrol* ToolColumn() const { return column_; }
  tvirtualcontrol* ResizeGrip() const { return grip_; }
  tvirtualcontrol* CategoryGlyph() const { return category_; }
  const std::string& LastCategoryFile() const { return lastCategoryFile_; }
  // Where the caption starts, and where its room ends: before the leftmost tool shown.
  int32_t TextLeft() const;
  int32_t TextRight() const;

 private:
  tvirtualform* HostForm() const;
  bool Inactive() const;
  void BuildTools();
  void ResizeGripInput(tvirtualcontrol* grip);
  void CategoryGlyphInput(tvirtualcontrol* glyph);
  void KeyMove(uint16_t key, bool shift);

  tvirtualcontrol* tools_[kTools] = {};
  tvirtualcontrol* column_ = nullptr;
  tvirtualcontrol* grip_ = nullptr;
  tvirtualcontrol* category_ = nullptr;
  tpoplist* categoryPopup_ = nullptr;
  std::string lastCategoryFile_;
  std::unique_ptr<tvirtualbitmapanimated> icon_;
  ControlEvent formActivation_;
  // Cleared as the head goes, so a category run it ended does not touch it afterwards.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The factory's "HEAD" kind.
ControlKind HeadControlKind();
