// What every backend shares: nested paints, the back buffer's size, the current display and
// the choice of backend.
#include "platform/display.h"
#include "platform/hooks.h"

#include <cstdlib>

#include "platform/clipboard.h"

namespace platform {

// Each window's bounds count from its parent's top-left corner, so every ancestor's offset is
// added in turn. For example, a child at {10, 20, 50, 60} in a parent at {100, 100, ...} that sits
// on the screen comes out as {110, 120, 150, 160}.
Rect Window::ScreenBounds() const {
  Rect r = bounds_;
  for (const Window* p = parent_; p; p = p->parent_) {
    r.left += p->bounds_.left;
    r.right += p->bounds_.left;
    r.top += p->bounds_.top;
    r.bottom += p->bounds_.top;
  }
  return r;
}

// A hidden or minimised window anywhere up the chain hides this one too, even when its own flags
// say it is shown.
bool Window::Showing() const {
  for (const Window* w = this; w; w = w->parent_)
    if (!w->visible_ || w->minimised_) return false;
  return true;
}

// Marks outside the back buffer are dropped, so an empty or off-window rectangle adds nothing. A
// mark merges into the first rectangle it touches; the grown rectangle is not compared again with
// the rest.
void Window::MarkDirty(const Rect& r) {
  const Rect clipped = r.Intersect(back_.Bounds());
  if (clipped.Empty()) return;
  for (Rect& d : dirty_) {
    // Touching or overlapping rectangles merge, so a paint of many controls puts few pieces.
    if (clipped.left <= d.right && clipped.right >= d.left && clipped.top <= d.bottom &&
        clipped.bottom >= d.top) {
      d = {std::min(d.left, clipped.left), std::min(d.top, clipped.top), std::max(d.right, clipped.right),
           std::max(d.bottom, clipped.bottom)};
      return;
    }
  }
  dirty_.push_back(clipped);
}

void Window::EndPaint() {
  // Only the end that brings the depth back to 0 presents. Begin, Begin, End leaves depth 1 and
  // returns; the next End presents. An EndPaint at depth 0 presents at once.
  if (paintDepth_ > 0 && --paintDepth_ > 0) return;
  if (dirty_.empty()) return;
  std::vector<Rect> dirty;
  // The list is taken before Present, so marks made while presenting start a new list. A hidden or
  // minimised window still loses its marks here.
  dirty.swap(dirty_);
  if (visible_ && !minimised_) Present(dirty);
}

void Window::ResizeBackBuffer() {
  // Negative widths and heights are clamped to 0, giving an empty buffer rather than a failed
  // resize.
  back_.SetSize(std::max(bounds_.Width(), 0), std::max(bounds_.Height(), 0));
}

namespace {

// The Backend* forwarders below read this at each call, so the clipboard hooks follow whichever
// display is installed.
Display* current = nullptr;

// Each forwarder answers false, or "none", when no display is installed.
bool BackendHasText() { return current && current->ClipboardHasText(); }
bool BackendGetText(std::string& text) { return current && current->GetClipboardText(text); }
bool BackendSetText(const std::string& text) { return current && current->SetClipboardText(text); }
bool BackendHasPicture() { return current && current->ClipboardHasPicture(); }
bool BackendGetPicture(Bitmap24& picture) { return current && current->GetClipboardPicture(picture); }
bool BackendSetPicture(const Bitmap24& picture) { return current && current->SetClipboardPicture(picture); }

}  // namespace

Display* CurrentDisplay() { return current; }

// The hooks are set or cleared together. Because they look up `current` when called, replacing one
// display with another needs no new hooks.
void SetCurrentDisplay(Display* display) {
  current = display;
  PlatformHooks& slots = PlatformHooksSlots();
  if (display) {
    slots.ClipboardHasText.Set(BackendHasText);
    slots.GetClipboardText.Set(BackendGetText);
    slots.SetClipboardText.Set(BackendSetText);
    slots.ClipboardHasPicture.Set(BackendHasPicture);
    slots.GetClipboardPicture.Set(BackendGetPicture);
    slots.SetClipboardPicture.Set(BackendSetPicture);
  } else {
    slots.ClipboardHasText.Clear();
    slots.GetClipboardText.Clear();
    slots.SetClipboardText.Clear();
    slots.ClipboardHasPicture.Clear();
    slots.GetClipboardPicture.Clear();
    slots.SetClipboardPicture.Clear();
  }
}

std::unique_ptr<Display> OpenDisplay(std::string& error) {
  const char* name = std::getenv("DISPLAY");
  // An unset or empty DISPLAY fails at once with a text for the user, without trying the server.
  if (!name || !*name) {
    error = "Vorantis needs an X display: DISPLAY is not set. Start it inside an X session "
            "(or XWayland), or set DISPLAY to a running X server.";
    return nullptr;
  }
  return OpenX11Display(name, error);
}

}  // namespace platform
