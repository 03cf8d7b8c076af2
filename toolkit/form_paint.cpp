// The host window's painter: the rectangles of every control, the clip chain of rounded and
// plain regions, the border ring and the content through the control's painters (optionally
// through an off-screen bitmap), fast mode during a window resize or move, the paint colours
// of a control's state, and the form's housekeeping tick.
#include <algorithm>

#include "foundation/general.h"
#include "foundation/programstate.h"
#include "foundation/storage.h"
#include "platform/text.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/page.h"
#include "toolkit/scheme.h"
#include "translation/multilingual.h"

namespace {

constexpr int kCornerWidth = 10;
constexpr int kCornerHeight = 13;
constexpr int kMaxChain = 100;

bool StoreBroadcasting() {
  tvirtualstorage* store = StorageSlot.Get();
  return store && store->EventCode != StorageEventNone;
}

platform::Rect ClientRectOf(const tvirtualcontrol* c) {
  const platform::Rect f = c->FormRect();
  const int b = c->BorderWidth();
  if (b == 0) return f;
  return {f.left + b, f.top + b, f.right - b, f.bottom - b};
}

platform::Region RegionOf(const platform::Rect& r, bool rounded) {
  if (r.Empty()) return {};
  return rounded ? platform::Region::RoundedShape(r, kCornerWidth, kCornerHeight) : platform::Region::FromRect(r);
}

// The unit letters of the fast resize and move text, looked up as the text is painted (a few
// lookups per picture of a resize): a copy kept from the first resize outlived the table it
// came from. The height letter has a key of its own: "h" is also the hours of every duration.
std::string Unit(int i) {
  switch (i) {
    case 0: return platform::Cp1252LowerCase(Translate("x"));
    case 1: return platform::Cp1252LowerCase(Translate("y"));
    case 2: return platform::Cp1252LowerCase(Translate("w"));
    default: return platform::Cp1252LowerCase(TranslatePhrase("height letter", Translate("h")));
  }
}

}  // namespace

// ---- Rectangles ------------------------------------------------------------------------

void tvirtualform::RecomputeRects(tvirtualcontrol* control, bool repaint, bool fromParent) {
  if (closing_ || !Visible() || !root_) return;
  if (!control) control = root_;
  if (control != root_ && !control->Parent()) return;
  const platform::Rect whole{0, 0, ClientWidth(), ClientHeight()};
  root_->UpdateBounds(0, 0, whole.right, whole.bottom, false);
  root_->SetPaintRects(whole, whole);
  root_->Children().ClearChanged();
  tvirtualcontrol* start = fromParent && control != root_ ? control->Parent() : control;
  ComputeRects(start, ClientRectOf(start));
  hoverStale_ = true;
  if (repaint && window_) PaintControl(start, true);
}

void tvirtualform::ComputeRects(tvirtualcontrol* c, platform::Rect clip) {
  int l = c->Left(), t = c->Top();
  const int w = c->Width(), h = c->Height();
  if (c == root_) {
    l = 0;
    t = 0;
  } else if (const tvirtualcontrol* p = c->Parent()) {
    const platform::Rect pc = ClientRectOf(p);
    l += pc.left;
    t += pc.top;
    clip = p->VisibleRect();
  }
  if (c != root_) {
    // A child wholly outside the clip gets an empty visible rectangle, not a sliver.
    const int vl = std::clamp(l, clip.left, std::max(clip.left, clip.right));
    const int vt = std::clamp(t, clip.top, std::max(clip.top, clip.bottom));
    const platform::Rect visible{vl, vt, std::clamp(l + w, vl, std::max(vl, clip.right)),
                                 std::clamp(t + h, vt, std::max(vt, clip.bottom))};
    c->SetPaintRects({l, t, l + w, t + h}, visible);
  }
  const tvirtualcontrollist& list = c->Children();
  for (int i = 0; i < list.Count(); ++i) {
    if (tvirtualcontrol* child = list.Item(i); child && child != c) ComputeRects(child, clip);
  }
}

// ---- The paint event -------------------------------------------------------------------

void tvirtualform::OnExpose() { PaintEvent(std::nullopt); }

void tvirtualform::PaintEvent(const std::optional<platform::Region>& exposed) {
  if (closing_ || !window_ || !root_) return;
  const platform::Rect whole{0, 0, ClientWidth(), ClientHeight()};
  const bool partial = exposed && !(exposed->IsRect() && exposed->Bounds() == whole);
  if (partial && !fullRepaintPending_) {
    // A part of the window is never painted alone: ask once for the whole window.
    fullRepaintPending_ = true;
    PaintEvent(std::nullopt);
    return;
  }
  fullRepaintPending_ = false;
  if (IsPaintingNested()) {
    deferredRepaint_ = true;
    return;
  }
  if (root_->Width() != whole.right || root_->Height() != whole.bottom || root_->Children().Changed())
    RecomputeRects(root_, false, false);
  PaintControl(root_, true);
}

// ---- Painting --------------------------------------------------------------------------

void tvirtualform::SetPaintOrigin(int x, int y, const std::optional<platform::Region>& region) {
  if (!canvas_) return;
  if (region) canvas_->SetClip(*region);
  else canvas_->RemoveClip();
  canvas_->SetOrigin({x, y});
  paintOrigin_ = {x, y};
  paintClip_ = region;
}

bool tvirtualform::PaintControl(tvirtualcontrol* control, bool withChildren) {
  if (closing_ || !window_ || !canvas_ || !control) return false;
  ++paintNesting_;
  const platform::Point origin = paintOrigin_;
  const std::optional<platform::Region> clip = paintClip_;
  bool painted = false;
  {
    platform::PaintScope scope(*window_, control->VisibleRect());
    try {
      painted = PaintControlTree(control, withChildren);
    } catch (...) {
    }
  }
  paintNesting_ = std::max(paintNesting_ - 1, 0);
  SetPaintOrigin(origin.x, origin.y, clip);
  return painted;
}

bool tvirtualform::FastMode() const { return (resizing_ || moving_) && Appearance().fastResizeMove; }

bool tvirtualform::CanPaintChild(const tvirtualcontrol* c) const {
  if (StoreBroadcasting() || closing_ || !paintingEnabled_ || !c) return false;
  if (c != root_ && !c->Parent()) return false;
  if ((root_ && root_->IsUpdating()) || c->IsUpdating()) return false;
  return !c->Held() && c->Visible() && !c->VisibleRect().Empty();
}

std::optional<platform::Region> tvirtualform::ClipChain(tvirtualcontrol* control) const {
  std::vector<const tvirtualcontrol*> chain;
  for (const tvirtualcontrol* c = control; c && static_cast<int>(chain.size()) < kMaxChain; c = c->Parent()) {
    if (!c->Visible() || c->Held()) return std::nullopt;
    chain.push_back(c);
    if (chain.size() >= 2 && c->Unclipped()) break;
    if (c == root_) break;
  }
  const tvirtualcontrol* last = chain.back();
  platform::Rect r = ClientRectOf(last);
  if (r.Empty()) return std::nullopt;
  platform::Region region = RegionOf(r, last->IsRounded());
  for (size_t i = chain.size() - 1; i-- > 1;) {
    r = ClientRectOf(chain[i]);
    if (r.Empty()) return std::nullopt;
    region = region.And(RegionOf(r, chain[i]->IsRounded()));
  }
  if (control->FormRect().Empty()) return std::nullopt;
  region = region.And(RegionOf(control->FormRect(), control->IsRounded()));
  // Nothing of the control shows: neither it nor its subtree is painted.
  if (region.Empty()) return std::nullopt;
  return region;
}

bool tvirtualform::PaintControlTree(tvirtualcontrol* control, bool withChildren) {
  if (StoreBroadcasting() || closing_ || !window_ || !canvas_ || !control) return false;
  const bool isRoot = control == root_;
  if (!isRoot && !control->CanPaint()) return false;
  if (!control->Visible() || control->Held()) return false;
  if (!isRoot && (!control->Parent() || control->Parent() == control)) return false;
  const platform::Rect form = control->FormRect();
  if (form.Empty() || form.right < 0 || form.left > ClientWidth() || form.bottom < 0 || form.top > ClientHeight())
    return false;
  const bool fast = FastMode();
  if (fast && !isRoot) return false;

  std::optional<platform::Region> clip =
      isRoot ? std::optional<platform::Region>(RegionOf(form, control->IsRounded())) : ClipChain(control);
  if (!clip) return false;
  platform::Canvas& canvas = *canvas_;
  const platform::Rect client = ClientRectOf(control);
  if (client.Empty()) {
    SetPaintOrigin(form.left, form.top, clip);
    ApplyPaintColors(control, canvas);
    control->PaintBackground(canvas);
  } else {
    const platform::Region clientRegion = RegionOf(client, control->IsRounded());
    const platform::Region ring = clip->Difference(clientRegion);
    if (!ring.Empty()) {
      SetPaintOrigin(form.left, form.top, ring);
      ApplyPaintColors(control, canvas);
      control->PaintBackground(canvas);
    }
    platform::Region content = clip->And(clientRegion);
    if (!fast) {
      const tvirtualcontrollist& list = control->Children();
      for (int i = 0; i < list.Count(); ++i) {
        const tvirtualcontrol* child = list.Item(i);
        if (!child || child == control || !child->Visible() || child->Held() || child->FormRect().Empty() ||
            !CanPaintChild(child))
          continue;
        content = content.Difference(RegionOf(child->FormRect(), child->IsRounded()));
      }
    }
    SetPaintOrigin(client.left, client.top, content);
    // Only the content reaches the window, so the buffer covers no more than its bounds; what
    // would be painted beyond it, under the children, is left unpainted as it is without one.
    const platform::Rect shown = content.Bounds();
    std::unique_ptr<platform::Canvas> buffered;
    if (!fast && !shown.Empty() && (Appearance().flickerFree || control->Look().doubleBuffered)) {
      control->SetPaintBitmap(std::make_unique<platform::Bitmap24>(shown.Width(), shown.Height()));
      if (platform::Bitmap24* b = control->PaintBitmap(); b && !b->Empty()) {
        buffered = std::make_unique<platform::Canvas>(*b);
        buffered->SetOrigin({client.left - shown.left, client.top - shown.top});
        buffered->SetClip(content.Offset(-shown.left, -shown.top));
        buffered->font = canvas.font;
      }
    }
    platform::Canvas& target = buffered ? *buffered : canvas;
    ApplyPaintColors(control, target);
    if (fast && isRoot) PaintFastText(target, control);
    else control->PaintContent(target);
    std::unique_ptr<platform::Bitmap24> bitmap;
    if (control->PaintBitmap()) {
      buffered.reset();
      bitmap = std::make_unique<platform::Bitmap24>(std::move(*control->PaintBitmap()));
      control->SetPaintBitmap(nullptr);
      if (!bitmap->Empty()) canvas.Draw(shown.left - client.left, shown.top - client.top, *bitmap);
    }
  }
  if (withChildren) {
    const tvirtualcontrollist& list = control->Children();
    for (int i = 0; i < list.Count(); ++i) {
      if (tvirtualcontrol* child = list.Item(i); child && child != control) PaintControlTree(child, true);
    }
  }
  if (!fast && control->Look().focusMark && FocusControl() == control) PaintFocusMark(control, *clip);
  return true;
}

// A dotted ring in the text colour just inside the control, over its children (a list's rows
// reach its edges), for controls whose painting shows the focus no other way. The text colour
// stands out on the control's own background, as the highlight colour may not (a title bar).
void tvirtualform::PaintFocusMark(tvirtualcontrol* control, const platform::Region& clip) {
  const platform::Rect f = control->FormRect();
  const platform::Rect r{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
  if (r.Width() < 4 || r.Height() < 4) return;
  SetPaintOrigin(0, 0, clip);
  platform::Canvas& canvas = *canvas_;
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.brush.colour = control->Colors().font;
  for (int x = r.left; x < r.right; x += 2) {
    canvas.FillRect({x, r.top, x + 1, r.top + 1});
    canvas.FillRect({x, r.bottom - 1, x + 1, r.bottom});
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    canvas.FillRect({r.left, y, r.left + 1, y + 1});
    canvas.FillRect({r.right - 1, y, r.right, y + 1});
  }
}

void tvirtualform::PaintFastText(platform::Canvas& canvas, const tvirtualcontrol* root) {
  canvas.FillRect(root->GetClientRect());
  std::string text;
  if (resizing_) {
    text = tgeneral::IntToStrGrouped(bounds_.Width()) + Unit(2) + " x " + tgeneral::IntToStrGrouped(bounds_.Height()) +
           Unit(3);
  } else {
    text = tgeneral::IntToStrGrouped(bounds_.left) + Unit(0) + " , " + tgeneral::IntToStrGrouped(bounds_.top) + Unit(1);
  }
  const tfontmap* map = root->Colors().fontMap;
  const int w = map ? map->TextWidth(text) : canvas.TextWidth(text);
  const int h = map ? map->MaxHeight() : canvas.TextHeight(text);
  canvas.brush.style = platform::BrushStyle::Clear;
  canvas.TextOut((root->ClientWidth() - w) / 2, (root->ClientHeight() - h) / 2, text);
  canvas.brush.style = platform::BrushStyle::Solid;
}

void tvirtualform::ApplyPaintColors(const tvirtualcontrol* c, platform::Canvas& canvas) const {
  const ColorSet& set = c->Colors();
  const ControlLook& look = c->Look();
  const bool pressed = c->IsPressed(), focused = c->IsFocused(), hovered = c->IsHovered();
  const bool disabled = look.disabledColours && !c->IsEnabled();
  // Everything comes from the set and the state: a painter before this one may have left a
  // bold caption font or another height on the canvas, and no control may inherit it.
  platform::Font font;
  if (set.fontMap) font = set.fontMap->Font();
  if (!set.fontName.empty()) font.name = set.fontName;
  font.bold = false;
  font.italic = false;
  font.colour = disabled ? set.fontDisable : (look.pressColour && pressed ? set.fontHighlight : set.font);
  font.underline = look.underline && (pressed || hovered);
  if (!(font == canvas.font)) canvas.font = font;
  canvas.brush.style = platform::BrushStyle::Solid;
  canvas.pen.style = platform::PenStyle::Solid;
  canvas.copyMode = platform::CopyMode::SrcCopy;
  platform::Colour brush;
  if (look.stateBackground) {
    brush = pressed ? set.highlight : (focused || hovered) ? set.hover : set.background;
    if (disabled) brush = set.disable;
  } else {
    brush = look.backgroundColour != platform::kNoColour ? look.backgroundColour : set.background;
  }
  canvas.brush.colour = brush;
  platform::Colour pen;
  if (Appearance().borders) pen = look.stateBorder && (pressed || focused || hovered) ? set.highlight : set.border;
  else pen = brush;
  if (disabled) pen = set.disableBorder;
  canvas.pen.colour = pen;
}

// ---- The housekeeping tick -------------------------------------------------------------

bool tvirtualform::HeldRepeatDue() const {
  return FocusControl() && Input().held && TickTime() - pressTime_ >= Fixed4::Ms(500);
}

void tvirtualform::HousekeepingTick() {
  if (closing_) return;
  try {
    const Fixed4 now = TickTime();
    bool activity = false;
    if (HeldRepeatDue()) {
      FocusControl()->HeldRepeat();
      activity = true;
    }
    if (closing_) return;
    if (deferredRelease_) {
      EndPress();
      activity = true;
    }
    if (DeferredPress() && !busy_ && !Input().held && Input().source == FormInput::None) {
      // Given from the loop, not from inside the tick: what it opens runs its own loop, in
      // which the scheduler must go on ticking.
      platform::Post(Id(), kGiveDeferredPress);
      activity = true;
    }
    if (now - lastFit_ >= Fixed4::Ms(250)) {
      lastFit_ = now;
      KeepMaximisedOnWorkArea();
    }
    if (now - lastPaintCheck_ >= Fixed4::Ms(1000)) {
      lastPaintCheck_ = now;
      UpdatePaintEnabled();
    }
    if (deferredRepaint_ && !IsPaintingNested()) {
      deferredRepaint_ = false;
      PaintControl(root_, true);
    }
    if (now - lastClamp_ >= Fixed4::Ms(500)) {
      lastClamp_ = now;
      int32_t l = bounds_.left, t = bounds_.top, w = bounds_.Width(), h = bounds_.Height();
      if (flags_.keepOnScreen && ClampBounds(l, t, w, h)) ApplyBounds({l, t, l + w, t + h});
    }
    RefreshHover();
    if (activity) lastActivity_ = SchedulerNow;
    if (tmt* mt = MtSlot.Get(); mt && timer_ != 0)
      mt->SetInterval(timer_, mt->AdaptInterval(lastActivity_, Fixed4::Ms(50)));
  } catch (...) {
  }
}
