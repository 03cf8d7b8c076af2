// The lower layers' display slots, served by the current display and the host windows.
#include "toolkit/displayhooks.h"

#include "foundation/hooks.h"
#include "imaging/hooks.h"
#include "toolkit/form.h"
#include "toolkit/scheme.h"

namespace {

// A live host window stands for its platform window; any other pointer is a platform window.
platform::Window* WindowOf(void* object) {
  // FromObject recognises a live host form. Anything it does not recognise is cast to a platform
  // window.
  if (tvirtualform* form = tvirtualform::FromObject(object)) return form->Window();
  return static_cast<platform::Window*>(object);
}

// Empties every slot that InstallDisplayHooks fills, so the lower layers find no display behind
// them.
void ClearDisplayHooks() {
  ImagingHooks& h = ImagingHooksSlots();
  h.ScreenSize.Clear();
  h.ReadScreen.Clear();
  h.CursorPosition.Clear();
  h.WindowSize.Clear();
  h.SetWindowShape.Clear();
  FoundationHooks& f = FoundationHooksSlots();
  f.ScreenSize.Clear();
  f.WorkArea.Clear();
  f.Capture.Clear();
  f.WindowUsable.Clear();
  f.GetWindowBounds.Clear();
  f.SetWindowBounds.Clear();
  f.ActiveForm.Clear();
}

void InstallFormHooks(FoundationHooks& f) {
  // The form slots capture no display. Each one takes the object the caller names and does
  // nothing, or answers false, when that object is not a host form.
  f.WindowUsable.Set([](void* object) {
    tvirtualform* form = tvirtualform::FromObject(object);
    // A form is usable only while it exists, is not closing and has a platform window.
    return form && !form->Closing() && form->Window();
  });
  f.GetWindowBounds.Set([](void* object, platform::Rect& bounds) {
    tvirtualform* form = tvirtualform::FromObject(object);
    if (!form) return false;
    bounds = form->Bounds();
    return true;
  });
  f.SetWindowBounds.Set([](void* object, const platform::Rect& b) {
    // The platform rectangle's edges are turned into left, top, width and height for the form.
    if (tvirtualform* form = tvirtualform::FromObject(object)) form->SetBounds(b.left, b.top, b.Width(), b.Height());
  });
  f.ActiveForm.Set([]() -> void* { return tvirtualform::ActiveForm(); });
}

}  // namespace

void InstallDisplayHooks(platform::Display* display) {
  // The scheme's cursors are released only when the display really changes. Installing the same
  // display again keeps them.
  if (display != platform::CurrentDisplay()) ReleaseSchemeCursors();
  platform::SetCurrentDisplay(display);
  if (!display) {
    ClearDisplayHooks();
    return;
  }
  ImagingHooks& h = ImagingHooksSlots();
  // These slots capture the raw display pointer, so the display must stay open until
  // InstallDisplayHooks is called again with another display or with nullptr.
  h.ScreenSize.Set([display] { return display->ScreenSize(); });
  h.ReadScreen.Set([display](const platform::Rect& r, platform::Bitmap24& out) { return display->GrabScreen(r, out); });
  h.CursorPosition.Set([display]() -> std::optional<platform::Point> { return display->PointerPosition(); });
  h.WindowSize.Set([](void* window) {
    platform::Window* w = WindowOf(window);
    // A pointer that resolves to no window gives an empty size.
    return w ? platform::Size{w->Bounds().Width(), w->Bounds().Height()} : platform::Size{};
  });
  h.SetWindowShape.Set([](void* window, const platform::Region& shape, bool redraw) {
    platform::Window* w = WindowOf(window);
    if (!w) return false;
    w->SetShape(shape);
    // With redraw set, the whole window is presented again after its shape changes.
    if (redraw) w->PresentAll();
    return true;
  });
  FoundationHooks& f = FoundationHooksSlots();
  f.ScreenSize.Set([display](int32_t& width, int32_t& height) {
    const platform::Size s = display->ScreenSize();
    width = s.width;
    height = s.height;
    // The screen size and the work area are always reported as available while a display is
    // installed.
    return true;
  });
  f.WorkArea.Set([display](platform::Rect& area) {
    area = display->WorkArea();
    return true;
  });
  // A held button keeps the pointer with its window on both backends.
  f.Capture.Set([](void*) {});
  InstallFormHooks(f);
}
