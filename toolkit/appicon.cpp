// The application's icon and its hand-off to the host windows.
#include "toolkit/appicon.h"

#include <cstdlib>

#include "imaging/bitmap.h"
#include "imaging/icocodec.h"
#include "platform/nothrow.h"
#include "toolkit/form.h"

namespace {

std::vector<platform::Bitmap24>& Pictures() {
  static std::vector<platform::Bitmap24> pictures;
  return pictures;
}

}  // namespace

const std::vector<platform::Bitmap24>& ApplicationIcon() { return Pictures(); }

platform::Bitmap24 ApplicationIconPicture(int size) {
  const platform::Bitmap24* best = nullptr;
  for (const platform::Bitmap24& p : Pictures()) {
    if (p.Empty()) continue;
    if (p.Width() == size && p.Height() == size) return p;
    // The smallest above the size scales down best; without one, the largest.
    const bool above = p.Width() >= size, bestAbove = best && best->Width() >= size;
    if (!best || (above && (!bestAbove || p.Width() < best->Width())) || (!above && !bestAbove && p.Width() > best->Width()))
      best = &p;
  }
  if (!best || size <= 0) return {};
  platform::Bitmap24 out(size, size, platform::kWhite);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.SetPixel(x, y, best->Pixel(x * best->Width() / size, y * best->Height() / size));
  return out;
}

void SetApplicationIcon(std::vector<platform::Bitmap24> sizes) {
  Pictures() = std::move(sizes);
  tvirtualform::ApplicationIconChanged();
  if (const std::function<void()>& changed = ApplicationIconOnChange()) platform::NoThrow([&] { changed(); });
}

bool SetApplicationIconFile(const std::string& iconFile) {
  // Clear pixels come back white, and real white as a near white that stays.
  TBitmap icon;
  std::string error;
  if (!ReadIco(&icon, iconFile, error) || icon.Image().Empty()) return false;
  SetApplicationIcon({icon.Image()});
  return true;
}

std::function<void()>& ApplicationIconOnChange() {
  static std::function<void()> handler;
  return handler;
}
