// tvirtualform, the host window: the one kind of window the toolkit opens for its controls. It
// owns a tree of controls rooted in a page that fills the window (the title row first), turns
// the display's mouse, key, wheel, expose, bounds and activation events into the input
// pipeline (form_input.cpp) and the painter (form_paint.cpp), keeps itself on the screen, runs
// its own modal and pop-up loops, draws its frame, and hands a close request over to the
// program's close protocol instead of closing itself.
//
//   tvirtualform form;                        // a window on the current display, hidden
//   form.SetBounds(100, 100, 580, 450);       // clamped: minimum size, screen, safe area
//   auto* c = form.AddControl({"BUTTON", "&Save"});   // through the control factory
//   form.Show(true);
//   int32_t result = form.ShowModal();        // 1 OK, 2 Cancel, 6 Yes, 7 No ...
//
// Without a display the form still holds and lays out its tree but never paints. Once
// CloseDown ran (the destructor's first step) every operation returns at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/loop.h"
#include "platform/region.h"
#include "toolkit/formlink.h"

class tvirtualpage;

// Results of a modal run, as the dialogs hand them out.
enum ModalResultCode : int32_t { ModalNone = 0, ModalOk = 1, ModalCancel = 2, ModalYes = 6, ModalNo = 7 };

// The flags callers set on a form after its construction.
struct FormFlags {
  bool keepOnScreen = true;     // the safe-area rule applies to this window
  bool arrowsMoveFocus = false; // set by menus and pop-ups
  bool hotLetters = false;      // plain letters and digits act as shortcuts
  bool escapeCloses = false;    // Esc ends a modal run with 2
  bool enterCloses = false;     // Enter ends a modal run with 1
  bool resizable = true;        // the border ring resizes the window
  bool toolButtonsHidden = false;
  bool tabStop = true;          // Tab moves the focus
};

class tvirtualform : public tformlink, public platform::WindowHandler, public platform::MessageTarget {
 public:
  static constexpr int32_t kRootBorder = 5;
  static constexpr int32_t kSafeMargin = 50;
  static constexpr int32_t kMinimumWidth = 170;

  // With a parent the form is placed inside that form's window, and shows at once.
  explicit tvirtualform(tvirtualform* owner = nullptr, platform::WindowKind kind = platform::WindowKind::Normal,
                        tvirtualform* parent = nullptr);
  ~tvirtualform() override;

  // ---- The form's own virtual operations -------------------------------------------------
  // A pop-up item was chosen; pop-ups end their loop here.
  virtual void ItemChosen(tvirtualcontrol* /*control*/) {}
  // A key or a mouse button was pressed in this window, or in a pop-up it opened: the user is
  // at it.
  virtual void UserActed() {}
  // The modal run: 2 at once while one is going, else the code CloseModal was given.
  virtual int32_t ShowModal();
  // The pop-up run: shows the form until it loses activation or is closed; the accepted flag.
  virtual bool ShowPopup();
  bool PaintControl(tvirtualcontrol* control, bool withChildren) override;
  // A shortcut text ("CTRL+S", "ALT+F" or a hot letter); whether a control took it.
  virtual bool HandleShortcut(const std::string& text);
  // The rounded or square shape of the window, as the scheme asks.
  virtual void ApplyWindowShape();
  // Shape, the root page on the whole window, the rectangles and a full repaint.
  virtual void RefreshAll();

  // ---- tformlink -------------------------------------------------------------------------
  tvirtualcontrol* RootPage() const override;
  tvirtualcontrol* TitleBar() const override { return title_; }
  // Through the control factory (ToolkitHooks::CreateControl).
  tvirtualcontrol* AddControl(const ControlRequest& request) override;
  void SuspendLayout(bool suspend) override;
  bool PaintingEnabled() const override { return paintingEnabled_; }
  void RecomputeRects(tvirtualcontrol* control, bool repaint, bool fromParent) override;
  void RequestRelayout(tvirtualcontrol* control) { RecomputeRects(control, true, true); }
  platform::Point ScreenOrigin() const override;
  bool RunningModalOrPopup() const override { return modalRunning_ || popupRunning_; }
  void CloseModal(int32_t code) override;
  void SetFocusControl(tvirtualcontrol* control) override;
  void SetHoverControl(tvirtualcontrol* control) override;

  // ---- Life ------------------------------------------------------------------------------
  // The host window an untyped object of the lower layers names, while it lives; else null.
  static tvirtualform* FromObject(const void* object);
  // Every open host window takes the application icon anew: its desktop icon and its title bar.
  static void ApplicationIconChanged();
  // The host window that has the focus, or null.
  static tvirtualform* ActiveForm();
  // The full refresh (RefreshAll) of every host window there is.
  static void RefreshHostWindows();
  void CloseDown();
  bool Closing() const { return closing_; }
  // Frees every child of the root page but the title bar.
  void ClearControls();
  void SetCaption(const std::string& text);
  std::string Caption() const;
  void Show(bool visible);
  bool Visible() const;
  platform::Window* Window() const { return window_.get(); }
  bool SeenOnScreen() const override { return !window_ || window_->Seen(); }
  tvirtualform* OwnerForm() const { return owner_; }
  // Places the form inside another form's window (its bounds then count from that window's
  // top-left corner and the safe area is that window), or back on the screen with nullptr.
  // The parent's resizes reshape and repaint it; a parent that goes first hides it and puts
  // it back on the screen.
  void SetParent(tvirtualform* parent);
  tvirtualform* ParentForm() const { return parent_; }
  // The form a pop-up belongs to for its next run.
  void SetOwnerForm(tvirtualform* owner) { if (owner != this) owner_ = owner; }
  FormFlags& Flags() { return flags_; }
  const FormFlags& Flags() const { return flags_; }
  bool Active() const { return active_; }
  // Fired when the window becomes active or stops being active.
  ControlEvent OnActivateChanged;
  // Fired when the window is minimised (true) or restored (false), whoever asked for it.
  std::function<void(bool minimised)> OnMinimisedChanged;
  // The window procedure: close, query-end-session and end-session requests.
  intptr_t HandleMessage(const platform::Message& message) override;

  // ---- Bounds and display states ---------------------------------------------------------
  platform::Rect Bounds() const { return bounds_; }
  int32_t ClientWidth() const { return bounds_.Width(); }
  int32_t ClientHeight() const { return bounds_.Height(); }
  int32_t MinimumWidth() const { return minWidth_; }
  int32_t MinimumHeight() const { return minHeight_; }
  // Pop-ups are smaller than a window the user handles.
  void SetMinimumSize(int32_t width, int32_t height) { minWidth_ = width; minHeight_ = height; }
  int32_t SafeMargin() const { return safeMargin_; }
  // ClampBounds, then the window's bounds.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  // Minimum and screen size, then the safe area; whether the safe-area rule moved the window.
  bool ClampBounds(int32_t& left, int32_t& top, int32_t& width, int32_t& height) const;
  // A shown window growing wider past the work area's right edge, or taller past its bottom,
  // moves back onto it as far as its size allows; whether it moved.
  bool KeepGrowthOnScreen(platform::Rect& r) const;
  // The window manager's resize by an edge (1 left, 2 right, 3 top, 4 top-left, 5 top-right,
  // 6 bottom, 7 bottom-left, 8 bottom-right): keeps the minimum size by moving the dragged
  // side; whether the rectangle changed.
  bool EnforceMinimumSize(int edge, platform::Rect& proposed) const;
  void CenterOnScreen();
  void GrowBy(int32_t dx, int32_t dy);
  void ResizeCentered(int32_t width, int32_t height);
  // 0 normal, 1 minimised, 2 maximised onto the work area.
  void SetDisplayState(uint8_t state);
  uint8_t DisplayState() const;
  void KeepMaximisedOnWorkArea();
  void UpdatePaintEnabled();

  // ---- Modal and pop-up runs -------------------------------------------------------------
  void CloseModalAndPump(int32_t code);
  int32_t ModalResult() const { return modalResult_; }
  bool Accepted() const { return accepted_; }
  bool ModalRunning() const { return modalRunning_; }
  bool PopupRunning() const { return popupRunning_; }
  bool ChildPopupOpen() const { return childPopupOpen_; }
  // A modal window that is no host window (the About box) holds the input of every host
  // window while it runs; holds nest.
  static void HoldInputForPlainModal(bool hold);

  // ---- Tooltip ---------------------------------------------------------------------------
  void SetHintControl(tvirtualcontrol* control);
  const std::string& Hint() const { return hint_; }
  // Hints show only while the tooltip control has a text.
  bool ShowsHint() const { return showHint_; }
  int32_t HintPause() const { return hintPause_; }

  // ---- Input (form_input.cpp) ------------------------------------------------------------
  void OnMouseDown(platform::MouseButton button, platform::Point client, uint8_t shift) override;
  void OnMouseMove(platform::Point client, uint8_t shift) override;
  void OnMouseLeave(platform::Point client, uint8_t shift) override;
  void OnMouseUp(platform::MouseButton button, platform::Point client, uint8_t shift) override;
  void OnMouseWheel(int delta, platform::Point client, uint8_t shift) override;
  void OnKeyDown(uint16_t key, uint8_t shift) override;
  void OnKeyPress(char c) override;
  void OnKeyUp(uint16_t key, uint8_t shift) override;

  void ProcessInput(void* sender);
  tvirtualcontrol* HitTest(int x, int y, bool enabledOnly, bool focusableOnly) const;
  // The form's controls in tree order: the root page, then each child followed by its own.
  std::vector<tvirtualcontrol*> AllControls(bool visibleOnly, bool enabledOnly) const;
  // The stop Tab (forward) or Shift+Tab reaches from the focus: the form's shown, enabled
  // controls in reading order, each page's rows first, then its left flow, then its right flow
  // left to right, wrapping round at the ends.
  tvirtualcontrol* NextFocusable(bool forward) const;
  // The focus moved by Tab or an arrow: the pages it lies in scroll it into view.
  void FocusByKey(tvirtualcontrol* control);
  void ValidateFocus();
  using GroupCallback = std::function<void(void* data, tvirtualcontrol* control, tvirtualcontrol* other, int32_t group)>;
  void ForEachInGroup(int32_t group, tvirtualcontrol* control, const GroupCallback& callback, void* data) const;
  bool IsUsableControl(const tvirtualcontrol* control) const;
  bool IsMouseInput() const { return Input().source == FormInput::Mouse; }
  bool IsKeyboardInput() const { return Input().source == FormInput::KeyPress || Input().source == FormInput::KeyDown; }
  std::string ShortcutText(int key) const;
  // The outer and inner controls whose help lines the help bar shows.
  bool HelpTarget(tvirtualcontrol* control, bool needLine2, tvirtualcontrol*& outer, tvirtualcontrol*& inner) const;
  void StartResize(bool on);
  void DoResize(uint8_t corner);
  void StartMove(bool on);
  void DragMove();
  uint8_t GetCursorKind() const { return cursorKind_; }
  void SetCursorKind(uint8_t kind);
  void EndPress();
  void EndKeyPress();
  bool Resizing() const { return resizing_; }
  bool Moving() const { return moving_; }
  uint8_t ResizeCorner() const { return resizeCorner_; }
  double WheelSteps() const { return Input().wheelSteps; }
  bool Busy() const { return busy_; }
  bool DeferredRelease() const { return deferredRelease_; }
  // A press (and its release) that came while the window was busy, given now when it is free;
  // the housekeeping tick posts kGiveDeferredPress to the window for it.
  void GiveDeferredPress();
  static constexpr uint32_t kGiveDeferredPress = platform::WM_USER + 1;
  bool DeferredPress() const { return deferredPress_.pending; }
  bool Ctrl() const { return ctrl_; }
  bool Alt() const { return alt_; }
  bool Shift() const { return shift_; }
  const std::string& HelpText() const { return helpText_; }

  // ---- Painting (form_paint.cpp) ---------------------------------------------------------
  bool PaintControlTree(tvirtualcontrol* control, bool withChildren);
  void PaintFocusMark(tvirtualcontrol* control, const platform::Region& clip);
  void SetPaintOrigin(int x, int y, const std::optional<platform::Region>& region);
  void ApplyPaintColors(const tvirtualcontrol* control, platform::Canvas& canvas) const;
  bool CanPaintChild(const tvirtualcontrol* control) const;
  bool IsPaintingNested() const { return paintNesting_ > 0; }
  // The window's expose: a partial one asks for one full repaint.
  void OnExpose() override;
  void PaintEvent(const std::optional<platform::Region>& exposed);
  void HousekeepingTick();
  bool HeldRepeatDue() const;
  bool FastMode() const;
  bool DeferredRepaint() const { return deferredRepaint_; }
  // The form's canvas; nullptr while there is no window.
  platform::Canvas* FormCanvas() const { return canvas_.get(); }
  // The frame painter of the root page.
  void PaintFrame(platform::Canvas& canvas) const;

  // ---- Window events ---------------------------------------------------------------------
  void OnCloseRequest() override;
  void OnBoundsChanged(const platform::Rect& screenBounds) override;
  void OnActivate(bool active) override;
  void OnMinimised(bool minimised) override;
  void OnPopupDismissed() override;

 protected:
  void ControlGone(const tvirtualcontrol* control) override;

 private:
  // The release of the held button or key, handed to the tree; the press is then forgotten.
  void DeliverRelease();
  void BuildTitleRow();
  void Resized();
  void ApplyBounds(const platform::Rect& r);
  void TellOwnerChildOpen(bool open);
  // UserActed of this window and of the windows its pop-ups belong to.
  void NoteUserActed();
  // The part of the parent's window an embedded form keeps to, in the parent's coordinates.
  platform::Rect ParentArea() const;
  void ParentResized();
  bool InputBlocked() const;
  bool PopupStillActive() const;
  // Input steps (form_input.cpp).
  void TrackHover(tvirtualcontrol* target);
  // What lies under a pointer that stood still may have moved (a scroll, a new page): the
  // hover look, the tooltip and the help line follow it once the window is free.
  void RefreshHover();
  void PageKeyAround(tvirtualcontrol* focus);
  void FrameInput(uint8_t& cursor);
  void UpdateModifiers(uint8_t shift);
  bool OnFrameRing() const;
  void RepaintWithInherit(tvirtualcontrol* control);
  // Painting steps (form_paint.cpp).
  void ComputeRects(tvirtualcontrol* control, platform::Rect clip);
  std::optional<platform::Region> ClipChain(tvirtualcontrol* control) const;
  void PaintFastText(platform::Canvas& canvas, const tvirtualcontrol* root);

  tvirtualform* owner_ = nullptr;
  tvirtualform* parent_ = nullptr;
  std::vector<tvirtualform*> embedded_;  // the forms placed inside this one
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::Canvas> canvas_;
  tvirtualpage* root_ = nullptr;
  tvirtualcontrol* title_ = nullptr;
  FormFlags flags_;
  platform::Rect bounds_;
  platform::Rect savedBounds_;

  // Painting.
  platform::Point paintOrigin_;
  std::optional<platform::Region> paintClip_;
  int32_t paintNesting_ = 0;
  bool paintingEnabled_ = true;
  bool deferredRepaint_ = false;
  bool fullRepaintPending_ = false;

  // Housekeeping.
  TimerHandle timer_ = 0;
  Fixed4 lastClamp_, lastActivity_, lastFit_, pressTime_, lastPaintCheck_;

  // Bounds, states and runs.
  uint8_t displayState_ = 0;
  int32_t safeMargin_ = kSafeMargin;
  int32_t minWidth_ = kMinimumWidth;
  int32_t minHeight_ = 0;
  platform::Point resizeStartPointer_;
  platform::Rect startBounds_;
  uint8_t resizeCorner_ = 0;
  bool moving_ = false;
  bool resizing_ = false;
  bool restoreActivation_ = false;
  bool closing_ = false;
  bool active_ = false;
  bool accepted_ = false;
  bool popupRunning_ = false;
  bool modalRunning_ = false;
  bool childPopupOpen_ = false;
  bool popupDismissed_ = false;
  Fixed4 popupShownAt_;
  int32_t modalResult_ = 0;

  // Input.
  bool busy_ = false;
  bool pressDelivered_ = false;
  bool deferredRelease_ = false;
  struct KeptPress {
    bool pending = false;
    platform::MouseButton button = platform::MouseButton::Left;
    platform::Point at;
    uint8_t shift = 0;
    bool released = false;
    platform::Point releasedAt;
  } deferredPress_;
  bool ctrl_ = false, alt_ = false, shift_ = false;
  uint8_t pendingActivationKey_ = 0;
  uint8_t cursorKind_ = 0;
  std::string helpText_;
  bool pointerInside_ = false;  // the last pointer event was over the client area
  bool hoverStale_ = false;     // the rectangles changed since the hover was found

  // Tooltip.
  std::string hint_;
  bool showHint_ = false;
  int32_t hintPause_ = 3000;
};

// The process-wide input counters the information page shows: mouse presses, key releases.
Fixed4 MousePressCount();
Fixed4 KeyReleaseCount();
