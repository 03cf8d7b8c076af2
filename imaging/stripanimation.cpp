// Strip animations on the scheduler.
#include "imaging/stripanimation.h"

#include <algorithm>
#include <memory>

#include "imaging/bitmapenhanced.h"
#include "imaging/dispatch.h"
#include "imaging/guard.h"
#include "imaging/hooks.h"

// Each animation counts here at most once, through SetCounted.
Fixed4 RunningAnimationCount;

tvirtualbitmapanimated::tvirtualbitmapanimated(void* owner) : owner_(owner) {}

tvirtualbitmapanimated::~tvirtualbitmapanimated() {
  // The object leaves the count, and its timer is removed while the scheduler is still available,
  // since the timer's callback refers to this object.
  SetCounted(false);
  if (timer_ != 0)
    if (tmt* mt = GetMt()) mt->RemoveTimer(timer_);
}

void tvirtualbitmapanimated::SetCounted(bool counted) {
  // Repeated calls with the same state leave the count alone, so callers can clear and re-set
  // freely.
  if (counted == counted_) return;
  counted_ = counted;
  RunningAnimationCount += Fixed4::Count(counted ? 1 : -1);
}

bool tvirtualbitmapanimated::LoadFromText(const std::string& text, std::string& error) {
  error = imaging::kOutOfMemory;
  bool ok = imaging::Guarded(&error, [&] {
    auto picture = std::make_unique<tbitmapenhanced>();
    // The new picture starts from Extra's transparency before it is read.
    picture->DefaultTransparent = Extra;
    // An empty text replaces the strip with nothing and zero cells, which stops the timer through
    // SetInfo.
    if (text.empty()) return SetStrip(nullptr, nullptr, error, false, false, false, 0, 0);
    std::string data = text;
    if (!imaging::LoadFromData(picture.get(), data, error)) return false;
    return AssignPicture(picture.get(), error);
  });
  // Repaints whether or not the load succeeded.
  Repaint();
  return ok;
}

// The load's error text is discarded.
void tvirtualbitmapanimated::AssignText(const std::string& text) {
  std::string error;
  LoadFromText(text, error);
}

bool tvirtualbitmapanimated::AssignPicture(const TGraphic* picture, std::string& error) {
  tanimationinformation record;
  // Mirror, flip, transparency, delay and cell count come from a tbitmapenhanced's record; any
  // other picture gets a default record.
  if (const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(picture)) record = enhanced->Info;
  return SetStrip(picture, nullptr, error, record.Mirror != 0, record.FlipVertical != 0,
                  record.Transparent != 0, record.Delay, record.CellCount);
}

bool tvirtualbitmapanimated::AssignAnimation(const tvirtualbitmapanimated& other, std::string& error) {
  if (&other == this) return true;
  const tanimationinformation& r = other.info_;
  // Uncounted first and counted again from the normalised record, so the running count follows the
  // new cell count.
  SetCounted(false);
  tanimationinformation record = info_;
  // The other animation's settings are copied, but playback restarts at the first cell.
  record.CurrentCell = 0;
  record.Mirror = r.Mirror;
  record.FlipVertical = r.FlipVertical;
  record.Transparent = r.Transparent;
  record.Delay = r.Delay;
  record.CellCount = r.CellCount;
  error.clear();
  bool ok = strip_.Assign(other.strip_);
  // The strip is assigned before SetInfo, because cell width and height are derived from the
  // strip's size.
  SetInfo(record, false);
  SetCounted(info_.CellCount > 1);
  return ok;
}

bool tvirtualbitmapanimated::SetStrip(const TGraphic* picture, const std::string* text,
                                      std::string& error, bool mirror, bool flip, bool transparent,
                                      int32_t delay, int32_t cellCount) {
  SetCounted(false);
  tanimationinformation record = info_;
  record.CurrentCell = 0;
  record.Mirror = mirror;
  record.FlipVertical = flip;
  record.Transparent = transparent;
  record.Delay = delay;
  record.CellCount = cellCount;
  // strip_ takes either the picture or the text, and on failure its error stays in error; error is
  // cleared only on success.
  bool ok = strip_.Assign(picture, text, error);
  SetInfo(record, false);
  SetCounted(info_.CellCount > 1);
  if (ok) error.clear();
  return ok;
}

bool tvirtualbitmapanimated::SetInfo(const tanimationinformation& record, bool repaint) {
  // Normalising example: a strip 400 wide with 4 cells gives cell width 100, and a current cell of
  // 7 becomes 3.
  tanimationinformation r = record;
  r.CellCount = std::max(r.CellCount, 0);
  r.CurrentCell = r.CellCount < 1 ? 0 : std::clamp(r.CurrentCell, 0, r.CellCount - 1);
  r.Delay = std::max(r.Delay, 0);
  r.CellWidth = r.CellCount > 0 ? strip_.Width() / r.CellCount : 0;
  r.CellHeight = std::max(strip_.Height(), 0);
  // Without cells or a positive delay, the current cell is always the first.
  if (r.CellCount < 1 || r.Delay < 1) r.CurrentCell = 0;
  const tanimationinformation& o = info_;
  // Only these fields are compared; when none differs, the record is not stored and no repaint or
  // timer update follows.
  bool changed = r.CellCount != o.CellCount || r.CurrentCell != o.CurrentCell ||
                 r.CellWidth != o.CellWidth || r.CellHeight != o.CellHeight || r.Delay != o.Delay ||
                 r.Transparent != o.Transparent || r.FlipVertical != o.FlipVertical ||
                 r.Mirror != o.Mirror;
  if (!changed) return false;
  info_ = std::move(r);
  if (repaint) Repaint();
  UpdateTimer();
  return true;
}

void tvirtualbitmapanimated::SetAnimate(bool on) {
  if (on == animate_) return;
  animate_ = on;
  Repaint();
  UpdateTimer();
}

void tvirtualbitmapanimated::UpdateTimer() {
  tmt* mt = GetMt();
  // Without a scheduler no timer is started or stopped.
  if (!mt) return;
  bool run = animate_ && info_.Delay > 0 && info_.CellCount > 0 && !strip_.Empty();
  if (!run) {
    // timer_ keeps its value after removal; the IsValidHandle check below decides later whether it
    // can be reused or a new timer is needed.
    if (timer_ != 0) mt->RemoveTimer(timer_);
    return;
  }
  // The delay is taken as milliseconds.
  const Fixed4 period = Fixed4::Ms(info_.Delay);
  if (timer_ != 0 && mt->IsValidHandle(timer_)) {
    mt->SetInterval(timer_, period);
    mt->SetEnabled(timer_, true);
  } else {
    // The callback captures this; the destructor's RemoveTimer ends it.
    timer_ = mt->AddTimer(true, period, [this](void*) { TimerTick(); });
  }
}

bool tvirtualbitmapanimated::CanRepaint() const {
  // A control that is not showing blocks repaints; an animation without owner is always allowed to
  // repaint.
  if (owner_ && !ImagingHooksSlots().ControlIsShowing(owner_)) return false;
  return info_.CellCount > 0 && !strip_.Empty();
}

void tvirtualbitmapanimated::FireChange() {
  if (OnBeforeChange) OnBeforeChange(*this);
  // The control is invalidated between the before-change event and the change events.
  if (owner_) ImagingHooksSlots().InvalidateControl(owner_);
  if (OnChange) OnChange(*this);
  if (OnAfterChange) OnAfterChange(*this);
}

void tvirtualbitmapanimated::Repaint() {
  // A change handler that calls Repaint again returns here instead of firing the events a second
  // time.
  if (repainting_) return;
  repainting_ = true;
  if (CanRepaint()) FireChange();
  repainting_ = false;
}

void tvirtualbitmapanimated::TimerTick() {
  if (CanRepaint()) FireChange();
  // The cell advances after the change is fired and wraps, e.g. with 4 cells cell 3 steps to 0; it
  // advances even when no repaint happened.
  if (animate_ && info_.CellCount > 0) info_.CurrentCell = (info_.CurrentCell + 1) % info_.CellCount;
}

int32_t tvirtualbitmapanimated::ShownCell() const {
  // A stopped animation shows its first cell when showFirstCell_ is set, and otherwise the cell it
  // stopped on.
  if (info_.CellCount < 1 || info_.Delay < 1 || strip_.Empty() || (!animate_ && showFirstCell_))
    return 0;
  return info_.CurrentCell;
}

void tvirtualbitmapanimated::Draw(platform::Canvas* canvas, const platform::Rect& rect,
                                  platform::Colour secondReplacement, platform::Colour replacement,
                                  tpixelfilter callback, bool rowByRow) {
  if (!canvas) return;
  // rect.right and rect.bottom act as the wanted width and height, clamped to the cell size.
  const int32_t width = std::clamp(rect.right, 0, info_.CellWidth);
  const int32_t height = std::clamp(rect.bottom, 0, info_.CellHeight);
  // The cell's left edge in the strip, e.g. cell 2 of 100-wide cells starts at x 200.
  const int32_t x0 = ShownCell() * info_.CellWidth;
  if (width < 1 || height < 1) return;
  // The key colour is the shown cell's top-left pixel.
  const platform::Colour key = strip_.Empty() ? platform::kNoColour : strip_.GetPixel(x0, 0);
  strip_.SetFilter(callback, info_.Transparent ? 2 : 0, secondReplacement,
                   secondReplacement != platform::kNoColour ? platform::kBlack : platform::kNoColour,
                   replacement, key);
  // Every successful BeginTransfer is matched by EndTransfer below; the drawing is guarded so
  // EndTransfer runs even if it fails.
  if (!strip_.BeginTransfer()) return;
  const bool mirror = info_.Mirror != 0, flip = info_.FlipVertical != 0;
  imaging::Guarded(nullptr, [&] {
    if (rowByRow) {
      for (int32_t i = 0; i < height; ++i) {
        // With flip set, output row i reads source row height - 1 - i.
        if (strip_.TransferRow(flip ? height - 1 - i : i, x0, mirror, width))
          canvas->Draw(rect.left, rect.top + i, *strip_.TransferBitmap());
      }
    } else if (strip_.TransferRows(0, height - 1, mirror, flip, x0 + width - 1, x0)) {
      canvas->Draw(rect.left, rect.top, *strip_.TransferBitmap());
    }
    return true;
  });
  strip_.EndTransfer();
}

void tvirtualbitmapanimated::DrawIntoBitmap(platform::Bitmap24* bitmap, const platform::Rect& rect,
                                            platform::Colour secondReplacement,
                                            platform::Colour replacement, tpixelfilter callback,
                                            bool keyCorner) {
  if (!bitmap) return;
  const int32_t width = std::clamp(rect.right, 0, info_.CellWidth);
  const int32_t height = std::clamp(rect.bottom, 0, info_.CellHeight);
  const int32_t x0 = ShownCell() * info_.CellWidth;
  if (width < 1 || height < 1) return;
  const platform::Colour key = strip_.Empty() ? platform::kNoColour : strip_.GetPixel(x0, 0);
  // Keying applies only when the caller asks for it and the animation is transparent.
  const bool transparent = keyCorner && info_.Transparent != 0;
  strip_.SetFilter(callback, transparent ? 3 : 0, secondReplacement,
                   secondReplacement != platform::kNoColour ? platform::kBlack : platform::kNoColour,
                   replacement, key);
  if (!strip_.BeginTransfer()) return;
  const bool mirror = info_.Mirror != 0, flip = info_.FlipVertical != 0;
  for (int32_t i = 0; i < height; ++i) {
    if (!strip_.TransferRow(flip ? height - 1 - i : i, x0, mirror, width)) continue;
    const platform::Bitmap24& row = *strip_.TransferBitmap();
    const int32_t y = rect.top + i;
    // Rows outside the target bitmap are skipped.
    if (y < 0 || y >= bitmap->Height()) continue;
    for (int32_t c = 0; c < row.Width(); ++c) {
      const platform::Colour p = row.Pixel(c, 0);
      // When keying, every pixel that comes out of the transfer as white is left out.
      if (transparent && p == platform::kWhite) continue;
      bitmap->SetPixel(rect.left + c, y, p);
    }
  }
  strip_.EndTransfer();
}
