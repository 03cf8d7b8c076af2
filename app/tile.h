// tvirtualtile: a picture setting. The picture is kept in its setting as the text form of a
// 24-bit image and shown fitted into a framed preview; links clear it, copy it to the
// clipboard, paste one from there, or open a picture file.
//
//   auto* tile = NewControl<tvirtualtile>(&form, "Background");
//   tile->SetSettingsIndex(510);   // the picture follows setting 510
//
// A command runs only while none is running and the main window shows. A picture loaded
// from the setting is painted at the next tick, and only when it differs from the one shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/mt.h"
#include "imaging/virtualimage.h"
#include "platform/bitmap24.h"
#include "toolkit/page.h"

class tvirtualtile : public tvirtualpage {
 public:
  explicit tvirtualtile(std::string caption = {});
  ~tvirtualtile() override;
  bool Create(tformlink* form) override;

  void Command(tvirtualcontrol* sender);
  void UpdateLinks();
  void PaintPreview(tvirtualcontrol* control, platform::Canvas& canvas);
  void TimerTick() override;
  void StorageEvent(uint8_t code) override;

  tvirtualbitmap& Image() { return image_; }
  tvirtualcontrol* Preview() const { return preview_; }
  // The links by their English caption ("clear", "copy", "paste", "open"); nullptr for others.
  tvirtualcontrol* Link(const std::string& name) const;
  // Where the picture goes inside the preview's client area, and the frames around it.
  static platform::Rect PictureRect(int32_t imageWidth, int32_t imageHeight, int32_t clientWidth,
                                    int32_t clientHeight);
  bool Busy() const { return busy_; }
  bool RepaintPending() const { return repaintPending_; }
  TimerHandle Timer() const { return timer_; }

  std::string LastImageFile;

 private:
  // The picture changed: the scaled copy the preview draws is made again.
  void ImageChanged() { ++imageSerial_; }
  bool Paste(std::string& error);
  bool Open();
  void Copy(std::string& error);
  bool Clear();

  std::string caption_;
  tvirtualbitmap image_;
  tvirtualcontrol* preview_ = nullptr;
  tvirtualcontrol* clearLink_ = nullptr;
  tvirtualcontrol* copyLink_ = nullptr;
  tvirtualcontrol* pasteLink_ = nullptr;
  tvirtualcontrol* openLink_ = nullptr;
  bool busy_ = false;
  bool repaintPending_ = false;
  TimerHandle timer_ = 0;
  // The last scaled picture with what it was made from.
  platform::Bitmap24 scaled_;
  uint64_t imageSerial_ = 1;
  uint64_t scaledSerial_ = 0;
};
