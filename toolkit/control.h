// tvirtualcontrol, the base of every control and page: a plain object in a tree owned by one
// host window (tformlink). It keeps its bounds, border, size modes, caption, flags, events,
// timer and countdown, tab stops and settings listener; the window routes input to it,
// paints it and lays its children out through it.
//
//   auto* page = NewControl<tvirtualpage>(&form);     // held and invisible until attached
//   auto* c = NewControl<tvirtualcontrol>(&form);
//   c->AttachAsRow(page);                             // page owns c from now on
//   delete page;                                      // frees c as well
//
// Ownership: a parent owns its children and frees them with itself; deleting a child takes it
// out of its parent. A control without a parent belongs to whoever made it. Detach (the
// first step of every destructor) makes a control dead to input, layout and painting and
// takes it out of its parent and out of every reference its window keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "toolkit/colorsets.h"
#include "toolkit/controllist.h"
#include "toolkit/formlink.h"
#include "toolkit/layoutmodes.h"

using ControlPainter = std::function<void(tvirtualcontrol* sender, platform::Canvas& canvas)>;

// The events of a control, each called with the control as sender when set.
struct ControlEvents {
  ControlEvent OnChange, OnScroll, OnResize, OnCountdown, OnRepeat, OnWheel, OnInput, OnClick,
      OnDoubleClick;
  // In place of the default background (border ring) and content painting.
  ControlPainter backgroundPainter, contentPainter;
};

// How the parent places the control, and how the control places its children.
struct ControlPlacement {
  ControlAlignment alignment = ControlAlignment::Left;
  WidthMode widthMode = WidthMode::Auto;
  int32_t topGap = 0;
  int32_t afterGap = 0;
  int32_t margin = 0;
  int32_t rows = 2;          // text rows of HeightMode::Rows
  uint8_t fill = 0;          // 0 rows, 1 stored height, else 0 high; non-zero: may be stretched
  bool fillWidth = false;    // takes the rest of its line in a flow
  bool stretchLast = true;   // stretches its own bottom child
  bool reverseRightFlow = false;
  bool realignOnOrigin = true;
};

// Switches the painters read.
struct ControlLook {
  bool pressColour = true;
  bool underline = true;
  bool disabledColours = true;
  bool stateBackground = true;
  bool stateBorder = true;
  bool pressOffset = false;
  bool numbered = false;
  bool hideGlyph = false;
  bool transparentPictures = true;
  bool doubleBuffered = false;
  // The window frames the control while it has the focus: it shows the focus no other way.
  bool focusMark = false;
  uint8_t glyphMode = 0;     // 0 recoloured with the font colour, 1 own colours
  uint8_t roundedMode = 0;   // 0 as the scheme says, 1 always, else never
  platform::Colour backgroundColour = platform::kNoColour;
};

// What the input pipeline and the help bar read.
struct ControlBehaviour {
  bool inheritState = false;  // shows the parent's focus and hover as its own
  bool pressAnywhere = true;
  bool hotTracking = true;    // repaints on every press and release
  bool repaintParent = true;
  bool editMenuAllowed = false;
  bool tabStop = true;
  uint8_t activationKey = 0;
  int32_t modalResult = 0;
  int32_t groupNumber = 0;
  int32_t hintPause = 3000;
  std::string hint, shortcutText, helpLine1, helpLine2;
};

struct TabStop {
  uint8_t alignment = 0;  // 0 left, 1 right, 2 centred
  int32_t position = 0;   // pixels at the current font scale
};

class tvirtualcontrol {
 public:
  static constexpr int32_t kMaxBorder = 10;
  static constexpr uint8_t kHoverBit = 1;
  static constexpr uint8_t kFocusBit = 2;

  tvirtualcontrol();
  virtual ~tvirtualcontrol();
  tvirtualcontrol(const tvirtualcontrol&) = delete;
  tvirtualcontrol& operator=(const tvirtualcontrol&) = delete;

  // ---- Virtual operations ---------------------------------------------------------------
  virtual std::string GetCaption() const { return caption_; }
  virtual void SetCaption(const std::string& text);
  virtual void SetTimer(int32_t ms);
  virtual void SetCursorKind(uint8_t kind) { cursorKind_ = kind; }
  virtual int32_t PreferredWidth();
  virtual int32_t WidthAuto() { return WidthLine(); }
  virtual int32_t WidthFixed() { return width_; }
  virtual int32_t WidthLine();
  virtual int32_t WidthWide();
  virtual int32_t WidthFillParent();
  virtual int32_t PreferredHeight();
  // The preferred height once the control is that wide: a control that fits its children
  // (flows that wrap) is measured at the width it is about to get, not at its old one.
  int32_t PreferredHeightAt(int32_t width);
  virtual int32_t HeightAuto() { return HeightLine(); }
  virtual int32_t HeightFixed() { return height_; }
  virtual int32_t HeightFont();
  virtual int32_t HeightLine();
  virtual int32_t HeightRows();
  virtual int32_t HeightTall();
  virtual int32_t HeightFillParent();
  virtual int32_t HeightFitChildren();
  virtual void SetHeightMode(HeightMode mode) { heightMode_ = mode; }
  // The set-up against the form; false (and a message) without one.
  virtual bool Create(tformlink* form);
  // A child through the form's factory, with this control as parent; nullptr without form.
  virtual tvirtualcontrol* AddChild(ControlRequest request);
  virtual void BeginUpdate() { ++updateCount_; }
  virtual void EndUpdate() { FinishUpdate(true); }
  virtual void FinishUpdate(bool repaint);
  virtual void Click();
  virtual void Invalidate() { Repaint(false); }
  virtual void StorageEvent(uint8_t /*code*/) {}
  virtual void PaintBackground(platform::Canvas& canvas);
  virtual void PaintContent(platform::Canvas& canvas);
  virtual void HandleInput(tformlink* form);
  virtual void MouseWheel() { Fire(events_.OnWheel); }
  // Page Up and Page Down: whether the control acts on them itself when it has the focus;
  // those it leaves go to the controls around it, and ScrollByPageKey says whether one of
  // them scrolled by the key.
  virtual bool TakesPageKeys() const { return false; }
  virtual bool ScrollByPageKey(platform::Key /*key*/) { return false; }
  // A control that scrolls its content moves it so that the rectangle (in form coordinates)
  // lies in its view; whether it scrolled.
  virtual bool BringIntoView(const platform::Rect& /*formRect*/) { return false; }
  virtual void HeldRepeat() { Fire(events_.OnRepeat); }
  virtual void ModifiersChanged() {}
  virtual void TimerTick() {}
  // SetVisible(true) on the control or on a parent made it show: what a control leaves
  // undone while out of sight it catches up here, before the layout and paint that follow.
  virtual void CameIntoView() {}
  virtual bool CanRealign() const;
  virtual void Realign() { LayoutChildren(0); }
  virtual void LayoutChildren(int32_t leftOffset);
  virtual bool HandleShortcut(const std::string& /*text*/) { return false; }
  // Whether plain letters and digits typed while the control has the focus are its own input
  // (text, lists with type-ahead) rather than the hot letters of the window's other controls.
  virtual bool WantsTypedLetters() const { return false; }
  // Whether the control has anything to act on now: one that has not (a scroll bar with
  // nothing to scroll) takes no focus, by click or by Tab, however it is set up.
  virtual bool OffersInput() const { return true; }
  virtual void Changed() { Fire(events_.OnChange); }

  // ---- Lifecycle and the tree -----------------------------------------------------------
  void Detach();
  bool Detached() const { return detached_; }
  // Frees every child (the window's title bar last), the list locked meanwhile.
  void FreeChildren();
  // Frees every child but keep, laying this control out once afterwards.
  void ClearChildrenExcept(const tvirtualcontrol* keep);
  void SetParent(tvirtualcontrol* parent);
  void AttachAsRow(tvirtualcontrol* parent);
  // Parent, alignment, enabled, not held, visible: what the factory does to a new control.
  void Attach(tvirtualcontrol* parent, ControlAlignment alignment);
  tvirtualcontrol* Parent() const { return parent_; }
  tvirtualcontrollist& Children() { return children_; }
  const tvirtualcontrollist& Children() const { return children_; }
  tformlink* Form() const { return form_; }
  tvirtualcontrol* RootPage() const { return form_ ? form_->RootPage() : nullptr; }
  tvirtualcontrol* BottomChild() const { return bottomChild_; }
  bool Held() const { return held_; }
  void SetHeld(bool held) { held_ = held; }
  int32_t Id() const { return id_; }
  // The class name of the control's own type ("tvirtualgrid").
  std::string ClassName() const;
  // Whether the control is one of this control's children.
  bool HasChild(const tvirtualcontrol* control) const { return control && children_.IndexOf(control) >= 0; }
  tvirtualcontrol* AddLinkRight(const std::string& caption, const std::string& glyph,
                                ControlEvent onClick, const std::string& hint);
  tvirtualcontrol* AddLinkLeft(const std::string& caption, const std::string& glyph,
                               ControlEvent onClick, const std::string& hint);
  tvirtualcontrol* AddBoundControl(ControlRequest request) { return AddChild(std::move(request)); }

  // ---- State ----------------------------------------------------------------------------
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int32_t BorderWidth() const { return border_; }
  void SetBorderWidth(int32_t n);
  uint8_t InteractionFlags() const { return interaction_; }
  void SetInteractionFlags(uint8_t flags);
  uint8_t GetCursorKind() const { return cursorKind_; }
  bool UsesStandardColors() const { return standardColours_; }
  // The standard or the title colour set, as chosen.
  const ColorSet& Colors() const { return standardColours_ ? StandardColorSet() : TitleColorSet(); }
  void SetStandardColors(bool standard);
  char HotLetter() const { return hotLetter_; }
  HeightMode GetHeightMode() const { return heightMode_; }
  int32_t SettingsIndex() const { return settingsIndex_; }
  void SetSettingsIndex(int32_t index) { settingsIndex_ = index; }

  bool IsEnabled() const;
  bool IsShowing() const;
  bool CanFocus() const;
  bool CanHover() const;
  bool IsFocused() const;
  bool IsHovered() const;
  bool IsPressed() const;
  bool IsRounded() const;
  bool IsUpdating() const;
  bool PointerInside() const;
  platform::Point PointerClient() const;
  platform::Point PressClient() const;
  platform::Point ScreenPosition() const;

  // ---- Painting -------------------------------------------------------------------------
  bool CanPaint() const;
  void Repaint(bool withChildren);
  // Filled by the painter: the whole rectangle and its visible part in form coordinates.
  const platform::Rect& FormRect() const { return formRect_; }
  const platform::Rect& VisibleRect() const { return visibleRect_; }
  bool Unclipped() const { return unclipped_; }
  void SetPaintRects(const platform::Rect& form, const platform::Rect& visible);
  // The off-screen bitmap while the control is painted through one; nullptr otherwise.
  platform::Bitmap24* PaintBitmap() const { return paintBitmap_.get(); }
  void SetPaintBitmap(std::unique_ptr<platform::Bitmap24> bitmap) { paintBitmap_ = std::move(bitmap); }
  // The grey-out filter while disabled, the lighten filter while hovered or focused.
  enum class GlyphFilterKind : uint8_t { None, Grey, Lighten };
  GlyphFilterKind GlyphFilter() const;
  bool HideGlyph() const;

  // ---- Click, timer and countdown -------------------------------------------------------
  void ResetDoubleClick();
  void SetCountdown(int32_t seconds);
  int32_t Countdown() const { return countdown_; }
  // Ends a countdown without the click its end gives; the control keeps its size until it is
  // laid out again.
  void StopCountdown();
  std::string DisplayCaption() const;
  int32_t TimerInterval() const;

  // ---- Tab stops ------------------------------------------------------------------------
  // The positions follow the font scale, unless they were measured in the font they serve
  // (scaled false): then they stand as given.
  void SetTabs(std::string_view text, bool scaled = true);
  std::string GetTabs() const;
  int TabCount() const { return static_cast<int>(tabStops_.size() / 3); }
  virtual bool GetTab(int i, TabStop& stop) const;
  uint16_t TabSpacing() const { return tabSpacing_; }

  // ---- Bounds and layout ----------------------------------------------------------------
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  platform::Rect GetClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  platform::Rect GetRect(int dx = 0, int dy = 0) const { return {dx, dy, dx + width_, dy + height_}; }
  bool UpdateBounds(int32_t left, int32_t top, int32_t width, int32_t height, bool force);
  bool SetBoundsNoRepaint(int32_t left, int32_t top, int32_t width, int32_t height) {
    return UpdateBounds(left, top, width, height, false);
  }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetWidth(int32_t w) { SetBounds(left_, top_, w, height_); }
  void SetHeight(int32_t h) { SetBounds(left_, top_, width_, h); }
  void ForceBoundsOnce() { forceBounds_ = true; }
  int32_t OriginX() const { return originX_; }
  int32_t OriginY() const { return originY_; }
  void SetOrigin(int32_t x, int32_t y, bool realign);
  void SetOriginY(int32_t y) { SetOrigin(originX_, y, placement_.realignOnOrigin); }
  void RequestLayout(bool repaint);

  // ---- Plain fields ---------------------------------------------------------------------
  ControlEvents& Events() { return events_; }
  ControlPlacement& Placement() { return placement_; }
  const ControlPlacement& Placement() const { return placement_; }
  ControlLook& Look() { return look_; }
  const ControlLook& Look() const { return look_; }
  ControlBehaviour& Behaviour() { return behaviour_; }
  const ControlBehaviour& Behaviour() const { return behaviour_; }

  // Process-wide counters: live controls, destroyed controls.
  static int32_t LiveControls();
  static int32_t DestroyedControls();

 protected:
  // Events are the caller's code: what they throw ends there, not in the tree's walk.
  void Fire(const ControlEvent& event) {
    if (!event) return;
    try {
      event(this);
    } catch (...) {
    }
  }
  bool FreeingChildren() const { return freeingChildren_; }
  // False once the control is gone: code that runs a nested loop keeps a copy to tell, after
  // the loop, whether anything it dispatched freed the control.
  std::shared_ptr<const bool> AliveFlag() const { return alive_; }
  // The window went away before this control: forget it.
  void FormGone() { form_ = nullptr; }
  // A container whose preferred height is only known once its children are placed: a row
  // placement measures it again (at most twice more). A control that fits its children is one.
  virtual bool MeasuresAfterPlacement() const { return heightMode_ == HeightMode::FitChildren; }
  friend class tformlink;

 private:
  void DoubleClick();
  void TellCameIntoView();
  void StartCountdownTimer();
  // One placement pass of the children with the given alignment; see layout.cpp.
  struct FlowState;
  void PlaceRows(FlowState& s);
  void PlaceLeftFlow(FlowState& s);
  void PlaceRightFlow(FlowState& s);
  void Stretch(FlowState& s);

  // Cleared as the control goes: code that fires an event holds a copy to notice that the
  // event freed the control.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<tmt> countdownScheduler_;
  uint8_t cursorKind_ = 0;
  bool standardColours_ = true;
  tformlink* form_ = nullptr;
  tvirtualcontrol* bottomChild_ = nullptr;
  tvirtualcontrol* parent_ = nullptr;
  tvirtualcontrollist children_;
  Fixed4 lastClickTime_;
  int32_t id_ = 0;
  int listener_ = -1;
  int32_t settingsIndex_ = -1;
  int32_t originX_ = 0, originY_ = 0;
  int32_t updateCount_ = 0;
  int32_t countdown_ = 0;
  bool countdownSeen_ = false;
  TimerHandle timer_ = 0;
  int32_t border_ = 1;
  int32_t left_ = 0, top_ = 0, width_ = 32, height_ = 32;
  platform::Point lastClick_;
  platform::Rect formRect_, visibleRect_;
  std::unique_ptr<platform::Bitmap24> paintBitmap_;
  bool unclipped_ = false;
  bool detached_ = false;
  bool visible_ = false;
  bool enabled_ = true;
  bool held_ = true;
  bool forceBounds_ = false;
  bool freeingChildren_ = false;
  uint16_t tabSpacing_ = 2;
  std::string tabStops_;  // 3 bytes a stop: alignment, position low, position high
  bool tabsScaled_ = true;
  std::string caption_;
  char hotLetter_ = 0;
  uint8_t interaction_ = kHoverBit | kFocusBit;
  HeightMode heightMode_ = HeightMode::Line;
  ControlEvents events_;
  ControlPlacement placement_;
  ControlLook look_;
  ControlBehaviour behaviour_;
};

// A new control of the form after its set-up; nullptr when the set-up failed. The caller
// owns it until it is attached to a parent.
template <class T, class... Args>
T* NewControl(tformlink* form, Args&&... args) {
  T* control = new T(std::forward<Args>(args)...);
  if (!control->Create(form)) {
    delete control;
    return nullptr;
  }
  return control;
}
