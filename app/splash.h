// tsplash (GetSplash()): the splash window shown while the program starts and the About window,
// one small window in two roles, showing the splash picture with a few lines of text over it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/rootobject.h"
#include "platform/geometry.h"

class tsplash : public trootobject {
 public:
  ~tsplash() override;
  void Create() override;

  // Each given value replaces the current one: a font name only when not empty, the colours
  // only when not platform::kNoColour, the size only when above 0.
  void SetStyle(const std::string& fontName, platform::Colour theme, int32_t marginY, int32_t marginX,
                bool bold, int32_t fontSize, platform::Colour fontColour);
  // The picture from packed data; false with the error when nothing could be loaded.
  bool SetPictureData(const std::string& data, std::string& error);
  void SetPrepared(bool prepared) { prepared_ = prepared; }
  bool Prepared() const { return prepared_; }

  void ShowSplash();      // modeless, borderless
  void ShowAbout();       // modal, Escape closes
  void HideAfterStart();  // when visible: hides it a second later
  void Close();

 private:
  bool prepared_ = false;
};

inline ServiceSlot<tsplash> SplashSlot;
inline tsplash* GetSplash() { return GetSingleton(SplashSlot); }
