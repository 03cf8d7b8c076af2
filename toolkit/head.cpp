// The title bar.
#include "toolkit/head.h"

#include <algorithm>

#include "foundation/hooks.h"
#include "foundation/mt.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "imaging/ccs.h"
#include "imaging/stripanimation.h"
#include "platform/nothrow.h"
#include "toolkit/appicon.h"
#include "toolkit/button.h"
#include "toolkit/form.h"
#include "toolkit/headcategory.h"
#include "toolkit/headglyphs.h"
#include "toolkit/headstate.h"
#include "toolkit/poplist.h"
#include "toolkit/scheme.h"
#include "toolkit/textpaint.h"
#include "translation/multilingual.h"

namespace {

// Width of the column that stacks the resize grip and the category glyph.
constexpr int32_t kToolColumnWidth = 25;
// Size asked for the application picture drawn when no icon is set.
constexpr int32_t kApplicationIconSize = 32;
// Row glyph handed to the category popup.
constexpr const char* kCategoryRowGlyph = "T2A00E00)3000fOrPl()~000GL5GgQ1fgPagMLggQfggbggMggQfggbggMggQKLL0000#";

// Runs or stops a glyph's two-frame animation; a stopped one shows its first frame.
void AnimateGlyph(tvirtualcontrol* glyph, bool run) {
  // Only a button carries an animation; any other control, or a button without a glyph, is left
  // alone.
  auto* button = dynamic_cast<tvirtualbutton*>(glyph);
  tvirtualbitmapanimated* animation = button ? button->Glyph() : nullptr;
  if (!animation) return;
  animation->SetShowFirstCellWhenStopped(true);
  // A running animation is rewound to cell 0 before stopping, so it rests on its first frame and
  // not where it was.
  if (!run && animation->Animate()) {
    tanimationinformation info = animation->Info();
    info.CurrentCell = 0;
    animation->SetInfo(info, false);
  }
  animation->SetAnimate(run);
}

}  // namespace

tvirtualhead::tvirtualhead() {
  SetHeightMode(HeightMode::Auto);
  SetStandardColors(false);
  Look().doubleBuffered = true;
  SetCursorKind(1);
  Look().stateBackground = false;
  Look().focusMark = true;
}

tvirtualhead::~tvirtualhead() {
  *alive_ = false;
  // Puts back the handler captured in Create, so the form stops calling this head's lambda.
  if (tvirtualform* form = HostForm()) form->OnActivateChanged = formActivation_;
  Detach();
  // A category popup still running is cancelled.
  if (categoryPopup_) categoryPopup_->CloseModal(ModalCancel);
  FreeChildren();
}

bool tvirtualhead::Create(tformlink* form) {
  // Nothing is built when the base Create fails.
  if (!tvirtualcontrol::Create(form)) return false;
  BuildTools();
  Events().OnDoubleClick = [this](tvirtualcontrol*) { ToggleFullScreen(); };
  if (tvirtualform* host = HostForm()) {
    // The previous handler is chained: the new one calls it first, then refreshes the buttons and
    // repaints for the new active state.
    formActivation_ = host->OnActivateChanged;
    host->OnActivateChanged = [this](tvirtualcontrol* sender) {
      if (formActivation_) formActivation_(sender);
      RefreshButtons();
      Invalidate();
    };
  }
  return true;
}

tvirtualform* tvirtualhead::HostForm() const { return dynamic_cast<tvirtualform*>(Form()); }

void tvirtualhead::BuildTools() {
  const auto onTool = [this](tvirtualcontrol* sender) { ToolClick(sender); };
  struct Spec { Tool tool; HeadPicture picture; const char* help; const char* tip; };
  const Spec first[] = {
      {Close, HeadPicture::Close, "Shutdown program", "Close"},
      {FullScreen, HeadPicture::FullScreen, "Full screen Window", "full screen"},
      {Floating, HeadPicture::Floating, "Floating Window", "floating"},
      {Hide, HeadPicture::Hide, "Hide (minimise) Window", "hide"},
  };
  // Each tool is a right-aligned tool button filling the head's height; when AddChild fails, its
  // tools_ slot is left as it was.
  const auto addTool = [&](const Spec& s, int32_t afterGap) {
    ControlRequest r;
    r.kind = "toolbut";
    r.extra = HeadPictureText(s.picture);
    r.hint = RecordHelpText(s.help);
    r.alignment = ControlAlignment::Right;
    r.onClick = onTool;
    tvirtualcontrol* b = AddChild(r);
    if (!b) return;
    b->Placement().margin = 3;
    b->Placement().afterGap = afterGap;
    b->Look().doubleBuffered = true;
    b->Look().focusMark = true;  // a picture alone, with no caption to underline
    b->SetHeightMode(HeightMode::FillParent);
    // The hint is the translated tip; the second help line is the longer help text.
    b->Behaviour().hint = TranslateTitle(RecordHelpText(s.tip));
    b->Behaviour().helpLine2 = RecordHelpText(s.help);
    tools_[s.tool] = b;
  };
  // Close gets an after-gap of 0 and the other three -5.
  for (const Spec& s : first) addTool(s, s.tool == Close ? 0 : -5);

  ControlRequest c;
  c.kind = "page";
  c.alignment = ControlAlignment::Right;
  c.onClick = onTool;
  column_ = AddChild(c);
  if (column_) {
    column_->Placement().margin = 3;
    column_->Placement().afterGap = -5;
    column_->SetHeightMode(HeightMode::FillParent);
    column_->Placement().widthMode = WidthMode::Fixed;
    // The column has a fixed width of 25, and its height follows the parent.
    column_->SetBoundsNoRepaint(0, 0, kToolColumnWidth, column_->Height());
    const auto addGlyph = [&](HeadPicture picture, const std::string& tip, const char* help) {
      ControlRequest g;
      g.kind = "glyph";
      g.extra = HeadPictureText(picture);
      g.alignment = ControlAlignment::Row;
      g.parent = column_;
      g.onClick = onTool;
      tvirtualcontrol* glyph = column_->AddChild(g);
      // A failed glyph returns nullptr, leaving grip_ or category_ null; the checks below skip it.
      if (!glyph) return glyph;
      glyph->SetBorderWidth(0);
      glyph->Look().focusMark = true;
      glyph->SetHeightMode(HeightMode::Auto);
      glyph->Behaviour().hint = tip;
      glyph->Behaviour().helpLine2 = RecordHelpText(help);
      // Stays still until the glyph is used.
      AnimateGlyph(glyph, false);
      return glyph;
    };
    grip_ = addGlyph(HeadPicture::ResizeGrip, TranslateTitle("resize window") + " / " + TranslateTitle("center window"),
                     "Hold down left mouse button and drag to resize Window, or right click, to center Window");
    if (grip_) {
      grip_->SetCursorKind(4);
      // The grip has its own input handler, which drives a resize and centres the window on a
      // right click.
      grip_->Events().OnInput = [this](tvirtualcontrol* s) { ResizeGripInput(s); };
    }
    category_ = addGlyph(HeadPicture::CategoryGlyph,
                         TranslateTitle("category list") + " / " + TranslateTitle("category folder"),
                         "Click for dropdown Category list, or right click for Category Folder");
    if (category_) category_->Events().OnInput = [this](tvirtualcontrol* s) { CategoryGlyphInput(s); };
  }
  // The default-appearance tool is added after the glyph column, with the same -5 gap as the
  // others.
  addTool({DefaultAppearance, HeadPicture::DefaultAppearance, "Restore default appearance settings",
           "default appearance"},
          -5);
}

void tvirtualhead::RefreshButtons() {
  // Does nothing once the head is detached.
  if (Detached()) return;
  tvirtualform* form = HostForm();
  const uint8_t display = form ? form->DisplayState() : uint8_t{DisplayNormal};
  const bool hidden = form && form->Flags().toolButtonsHidden;
  tvirtualcontrol* def = tools_[DefaultAppearance];
  // All enabled and visible states come from one table, keyed by app state, display state, the
  // hidden flag and whether the default tool is enabled; a missing default tool counts as enabled.
  const HeadButtonTable t = HeadButtons(AppState, display, hidden, def ? def->Enabled() : true);
  const auto apply = [](tvirtualcontrol* c, const HeadToolState& s) {
    if (!c) return;
    c->SetEnabled(s.enabled);
    c->SetVisible(s.visible);
  };
  apply(category_, t.categoryGlyph);
  apply(grip_, t.resizeGrip);
  apply(column_, t.toolColumn);
  apply(def, t.defaultAppearance);
  apply(tools_[Hide], t.hide);
  apply(tools_[Floating], t.floating);
  apply(tools_[FullScreen], t.fullScreen);
  apply(tools_[Close], t.close);
  std::string help;
  // The help lines depend on state: the double-click hint appears only when the floating tool
  // shows, and the drag and keyboard hints only in normal display.
  if (t.floating.visible)
    help = RecordHelpText("Double left click to toggle Window between floating and full screen mode") + "\r\n";
  if (display == DisplayNormal)
    help += RecordHelpText("Hold down left mouse button and drag to position Window") + "\r\n" +
            RecordHelpText("Click to focus Window. Use keyboard arrow keys to position, and depress shift key for "
                           "precision. \"Page Up\"/\"Page Down\" keys position Window quickly, vertically. \"Home\" "
                           "key centers Window") +
            "\r\n";
  Behaviour().helpLine2 = help;
  // Layout runs again, since tool visibility may change the space left for the title.
  RequestLayout(true);
}

void tvirtualhead::ToolClick(tvirtualcontrol* sender) {
  tvirtualform* form = HostForm();
  if (!sender || !form) return;
  // The default-appearance and category tools act without touching the display state and return
  // before RefreshButtons.
  if (sender == tools_[DefaultAppearance]) {
    if (tvirtualstorage* store = GetStorage()) store->RestoreDefaults(true, false);
    return;
  }
  if (sender == category_) {
    CategoryPopup();
    return;
  }
  const bool isMain = FoundationHooksSlots().MainForm() == form;
  if (sender == tools_[Hide]) form->SetDisplayState(DisplayMinimised);
  else if (sender == tools_[Floating]) form->SetDisplayState(DisplayNormal);
  else if (sender == tools_[FullScreen]) form->SetDisplayState(DisplayMaximised);
  else if (sender == tools_[Close]) {
    if (isMain) {
      // Closing the main window asks BeginClose first; the program is asked to close only if that
      // returns true.
      if (BeginClose()) RequestProgramClose();
    } else if (form->RunningModalOrPopup()) {
      form->CloseModal(ModalCancel);
    } else {
      // Only the main window's close ends the program; any other window just goes.
      form->Show(false);
    }
  } else {
    return;
  }
  // Only a display change or a close reaches this point, and the buttons then follow the new
  // state.
  RefreshButtons();
}

void tvirtualhead::ToggleFullScreen() {
  tvirtualform* form = HostForm();
  const tvirtualcontrol* floating = tools_[Floating];
  const tvirtualcontrol* full = tools_[FullScreen];
  // Toggles only when both the floating and full-screen tools exist and are visible; a minimised
  // window only refreshes the buttons.
  if (!form || !floating || !full || !floating->Visible() || !full->Visible()) return;
  const uint8_t d = form->DisplayState();
  if (d == DisplayNormal) form->SetDisplayState(DisplayMaximised);
  else if (d == DisplayMaximised) form->SetDisplayState(DisplayNormal);
  RefreshButtons();
}

void tvirtualhead::ResizeGripInput(tvirtualcontrol* /*grip*/) {
  tvirtualform* form = HostForm();
  if (!form) return;
  const FormInput& in = form->Input();
  if (in.source != FormInput::Mouse) return;
  // A release ends any resize, a right release also centres the window, and the grip's animation
  // stops.
  if (in.phase == FormInput::Release) {
    form->StartResize(false);
    if (in.buttonOrKey == 2) form->CenterOnScreen();
    AnimateGlyph(grip_, false);
    return;
  }
  // Only a held left button on a resizable form drives a resize: StartResize runs once per drag
  // and DoResize on each event.
  if (form->Flags().resizable && in.held && in.buttonOrKey == 0) {
    AnimateGlyph(grip_, true);
    if (!form->Resizing()) form->StartResize(true);
    form->DoResize(4);
  }
}

void tvirtualhead::CategoryGlyphInput(tvirtualcontrol* /*glyph*/) {
  tvirtualform* form = HostForm();
  if (!form) return;
  const FormInput& in = form->Input();
  if (in.source != FormInput::Mouse) return;
  // A left press starts the glyph's animation, and only a release stops it.
  if (in.phase == FormInput::Press && in.buttonOrKey == 0) AnimateGlyph(category_, true);
  if (in.phase != FormInput::Release) return;
  // A left click's list has run its course by now (the click comes before this event).
  if (in.buttonOrKey == 2) OpenCategoryFolder();
  AnimateGlyph(category_, false);
}

void tvirtualhead::CategoryPopup() {
  tvirtualform* form = HostForm();
  // Does nothing while a popup is already open or when there is no form.
  if (categoryPopup_ || !form) return;
  tpoplist pop(form);
  // Points at the popup on this stack frame, so the destructor can cancel it; it is cleared after
  // the run.
  categoryPopup_ = &pop;
  pop.closeLinkAllowed = false;
  pop.titleText = TranslateTitle("category folder");
  pop.itemsText = CategoryFileNames();
  pop.currentText = lastCategoryFile_;
  pop.rowLimit = 15;
  pop.numbered = true;
  pop.SetItemGlyph(kCategoryRowGlyph);
  const platform::Point at = ScreenPosition();
  // The copy keeps the flag alive even if the head and its alive_ are destroyed during the modal
  // run.
  const std::shared_ptr<bool> alive = alive_;
  // The popup is placed just below the head at its screen x, with the head's height and width.
  const bool chosen = pop.PlaceAndShow(form, at.x, at.y + Height(), Height(), Width(), 0);
  if (!*alive) return;
  categoryPopup_ = nullptr;
  // A cancel keeps the previous choice; a chosen file is remembered and preselected the next time.
  if (!chosen) return;
  lastCategoryFile_ = pop.currentText;
  OpenCategoryFile(lastCategoryFile_);
}

void tvirtualhead::SetIcon(const std::string& pictureText, bool animate) {
  // The old icon is freed first, so an empty or unloadable text leaves no icon, and PaintContent
  // then draws the application picture.
  icon_.reset();
  if (!pictureText.empty()) {
    auto icon = std::make_unique<tvirtualbitmapanimated>(static_cast<tvirtualcontrol*>(this));
    icon->SetShowFirstCellWhenStopped(true);
    icon->SetAnimate(animate);
    std::string error;
    // The icon is kept only when the text loads and yields a picture.
    if (icon->LoadFromText(pictureText, error) && !icon->IsEmpty()) icon_ = std::move(icon);
  }
  Invalidate();
}

void tvirtualhead::KeyMove(uint16_t key, bool shift) {
  tvirtualform* form = HostForm();
  if (!form) return;
  // HeadKeyMove turns key, shift and display state into one action; Move shifts the bounds by its
  // delta and keeps the size.
  const HeadKeyAction a = HeadKeyMove(key, shift, form->DisplayState());
  const platform::Rect b = form->Bounds();
  switch (a.kind) {
    case HeadKeyAction::Move: form->SetBounds(b.left + a.delta.x, b.top + a.delta.y, b.Width(), b.Height()); break;
    case HeadKeyAction::Centre: form->CenterOnScreen(); break;
    case HeadKeyAction::SetDisplayState:
      form->SetDisplayState(a.displayState);
      RefreshButtons();
      break;
    case HeadKeyAction::None: break;
  }
}

void tvirtualhead::HandleInput(tformlink* link) {
  tvirtualform* form = HostForm();
  // Handles only input from this head's own form.
  if (!form || link != Form()) return;
  const FormInput& in = form->Input();
  if (in.source == FormInput::Mouse) {
    // A left drag in normal display moves the window; a left release inside the head counts as a
    // click.
    if (in.held && in.buttonOrKey == 0 && in.phase == FormInput::Move && form->DisplayState() == DisplayNormal) {
      form->DragMove();
    } else if (in.phase == FormInput::Release && in.buttonOrKey == 0 && PointerInside()) {
      Click();
    }
    return;
  }
  // Key-down presses go through KeyMove.
  if (in.source == FormInput::KeyDown && in.phase == FormInput::Press)
    KeyMove(in.buttonOrKey, form->Shift());
}

void tvirtualhead::MouseWheel() {
  tvirtualcontrol::MouseWheel();
  tvirtualform* form = HostForm();
  if (!form) return;
  // Notches are taken even outside normal display, so they are used up there, not saved; 2 notches
  // move the window up 20 pixels.
  const int notches = form->TakeWheelNotches();
  if (notches == 0 || form->DisplayState() != DisplayNormal) return;
  const platform::Rect b = form->Bounds();
  form->SetBounds(b.left, b.top - notches * 10, b.Width(), b.Height());
}

bool tvirtualhead::Inactive() const {
  const tvirtualform* form = HostForm();
  // Inactive when the form is not active or the head is disabled; with no form, only the enabled
  // state counts.
  return (form && !form->Active()) || !Enabled();
}

void tvirtualhead::PaintBackground(platform::Canvas& canvas) {
  if (BorderWidth() <= 0) return;
  const ColorSet& set = Colors();
  // With a state border, the ring is the disable colour when inactive and the background
  // otherwise; without one, the current pen colour.
  const platform::Colour ring =
      Look().stateBorder ? (Inactive() ? set.disable : set.background) : canvas.pen.colour;
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.brush.colour = ring;
  const platform::Rect whole = GetRect();
  // One frame per border pixel, each inset by one more; a border of 3 draws three nested frames.
  for (int32_t i = 0; i < BorderWidth(); ++i)
    canvas.FrameRect({whole.left + i, whole.top + i, whole.right - i, whole.bottom - i});
}

// Without an icon, 37 leaves room for the 32-pixel application picture drawn at x 3; with one, the
// text starts 5 past its cell width.
int32_t tvirtualhead::TextLeft() const { return icon_ ? icon_->Info().CellWidth + 5 : 37; }

int32_t tvirtualhead::TextRight() const {
  constexpr int32_t kGap = 4;
  // The title ends 4 pixels left of the leftmost visible right-aligned child, but never before
  // TextLeft; tools starting at 300 give 296.
  int32_t right = ClientWidth();
  for (int32_t i = 0; i < Children().Count(); ++i) {
    const tvirtualcontrol* c = Children().Item(i);
    if (c && c != this && c->Visible() && !c->Detached() && c->Placement().alignment == ControlAlignment::Right)
      right = std::min(right, c->Left() - kGap);
  }
  return std::max(right, TextLeft());
}

void tvirtualhead::PaintContent(platform::Canvas& canvas) {
  const ColorSet& set = Colors();
  const bool greyed = Inactive() && Look().disabledColours;
  if (greyed) canvas.brush.colour = set.disable;
  canvas.font.colour = greyed ? set.fontDisable : set.font;
  // The font height is capped at 30.
  canvas.font.height = std::min(ClientHeight(), 30);
  canvas.brush.style = platform::BrushStyle::Solid;
  std::string error;
  // A gradient is used only in enhanced appearance; otherwise, or when it fails, the area gets a
  // flat fill.
  if (!Appearance().enhanced || !tccs::DrawGradient(&canvas, canvas.brush.colour, 25, 25, false, error))
    canvas.FillRect(GetClientRect());
  if (icon_) {
    const tanimationinformation& info = icon_->Info();
    const int32_t y = (ClientHeight() - info.CellHeight) / 2;
    platform::Bitmap24 composed;
    if (Appearance().enhanced && info.CellWidth > 0 && info.CellHeight > 0) {
      // The frame's clear pixels show a gradient of their own area, not a flat colour.
      composed = platform::Bitmap24(info.CellWidth, info.CellHeight);
      if (tccs::DrawGradient(&composed, canvas.brush.colour, 25, 25, false, error))
        icon_->DrawIntoBitmap(&composed, {0, 0, info.CellWidth, info.CellHeight}, platform::kNoColour,
                              canvas.brush.colour, nullptr);
      else composed = {};
    }
    if (!composed.Empty()) canvas.Draw(3, y, composed);
    else
      icon_->Draw(&canvas, {3, y, 3 + info.CellWidth, y + info.CellHeight}, platform::kNoColour, canvas.brush.colour,
                  nullptr, false);
  } else {
    const platform::Bitmap24 icon = ApplicationIconPicture(kApplicationIconSize);
    const int32_t top = (ClientHeight() - icon.Height()) / 2;
    for (int32_t y = 0; y < icon.Height(); ++y)
      for (int32_t x = 0; x < icon.Width(); ++x)
        if (const platform::Colour c = icon.Pixel(x, y); c != platform::kWhite) canvas.SetPixel(3 + x, top + y, c);
  }
  canvas.brush.style = platform::BrushStyle::Clear;
  // A long title (a dialog's, in a language of long words) ends with an ellipsis before the
  // tools instead of running on under them.
  const int32_t left = TextLeft();
  // FitCaption gets the width between TextLeft and TextRight.
  DrawCaptionTabbed(*this, canvas, FitCaption(canvas, DisplayCaption(), TextRight() - left), left);
}

ControlKind HeadControlKind() {
  // Factory entry that builds a tvirtualhead for the calling form.
  return {[](FactoryCall& call) -> tvirtualcontrol* { return NewControl<tvirtualhead>(call.form); }, false, false};
}
