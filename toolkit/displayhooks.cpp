// The lower layers' display slots, served by the current display.
#include "toolkit/displayhooks.h"

#include "foundation/hooks.h"
#include "imaging/hooks.h"

void InstallDisplayHooks(platform::Display* display) {
  platform::SetCurrentDisplay(display);
  ImagingHooks& h = ImagingHooksSlots();
  if (!display) {
    h = ImagingHooks();
    FoundationHooks& f = FoundationHooksSlots();
    f.ScreenSize.Clear();
    f.WorkArea.Clear();
    f.Capture.Clear();
    return;
  }
  h.ScreenSize.Set([display] { return display->ScreenSize(); });
  h.ReadScreen.Set([display](const platform::Rect& r, platform::Bitmap24& out) { return display->GrabScreen(r, out); });
  h.CursorPosition.Set([display]() -> std::optional<platform::Point> { return display->PointerPosition(); });
  h.WindowSize.Set([](void* window) {
    auto* w = static_cast<platform::Window*>(window);
    return w ? platform::Size{w->Bounds().Width(), w->Bounds().Height()} : platform::Size{};
  });
  h.SetWindowShape.Set([](void* window, const platform::Region& shape, bool redraw) {
    auto* w = static_cast<platform::Window*>(window);
    if (!w) return false;
    w->SetShape(shape);
    if (redraw) w->PresentAll();
    return true;
  });
  FoundationHooks& f = FoundationHooksSlots();
  f.ScreenSize.Set([display](int32_t& width, int32_t& height) {
    const platform::Size s = display->ScreenSize();
    width = s.width;
    height = s.height;
    return true;
  });
  f.WorkArea.Set([display](platform::Rect& area) {
    area = display->WorkArea();
    return true;
  });
  // A held button keeps the pointer with its window on both backends.
  f.Capture.Set([](void*) {});
}
