// tvirtualpath and tvirtualfile: buttons that edit one text setting each, a folder chosen
// with the folder picker or a file name chosen with the open dialog. The button shows the
// value, or a placeholder while there is none.
//
//   auto* file = NewControl<tvirtualfile>(&form);
//   file->Filter = "Sounds (*.wav)|*.wav|";     // empty: every file
//   file->SetSettingsIndex(500);                // the value follows setting 500
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/button.h"

// What the two share: the value, its placeholder, and its setting.
class tvirtualvaluebutton : public tvirtualbutton {
 public:
  std::string GetCaption() const override { return value_.empty() ? Placeholder : value_; }
  void StorageEvent(uint8_t code) override;
  // Stores the text; repaints when it differs. Whether it differed.
  bool SetValue(const std::string& text);
  const std::string& Value() const { return value_; }

  std::string Placeholder;

 protected:
  void SetUp(const char* placeholder, const char* helpLine, const std::string& glyph);

 private:
  std::string value_;
};

class tvirtualpath : public tvirtualvaluebutton {
 public:
  bool Create(tformlink* form) override;
  void Click() override;
};

class tvirtualfile : public tvirtualvaluebutton {
 public:
  bool Create(tformlink* form) override;
  void Click() override;
  // The open dialog's filter pairs; empty offers every file.
  std::string Filter;
};
