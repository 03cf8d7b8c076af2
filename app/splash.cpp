#include "app/splash.h"

tsplash::~tsplash() = default;

void tsplash::Create() { trootobject::Create(); }

void tsplash::SetStyle(const std::string&, platform::Colour, int32_t, int32_t, bool, int32_t, platform::Colour) {}

bool tsplash::SetPictureData(const std::string&, std::string& error) {
  error = "Unexpected error";
  return false;
}

void tsplash::ShowSplash() {}
void tsplash::ShowAbout() {}
void tsplash::HideAfterStart() {}
void tsplash::Close() {}
