// A shown host window on the headless display with the real control factory, the picture
// browser's kinds, scripted dialogs, the window as the main form, and a record of the errors
// the program shows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/hooks.h"
#include "app/picturekinds.h"
#include "foundation/hooks.h"
#include "foundation/storage.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "toolkit/factory.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"

class PageKindsTest : public FormTest {
 protected:
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs useDialogs{dialogs};
  std::unique_ptr<tvirtualform> form;
  std::vector<std::string> errors;

  void SetUp() override {
    FormTest::SetUp();
    InstallFactoryHooks();
    AddPictureBrowserKinds();
    form = MakeForm(0, 0, 640, 480);
    FoundationHooksSlots().MainForm.Set([this] { return form.get(); });
    FoundationHooksSlots().ActiveForm.Set([this]() -> void* { return form.get(); });
    FoundationHooksSlots().ShowError.Set([this](const std::string& text) { errors.push_back(text); });
    // As once the program has started: a change is handed on at once.
    if (tvirtualstorage* store = GetStorage()) store->EndStartup();
  }
  void TearDown() override {
    form.reset();
    FoundationHooksSlots().MainForm.Clear();
    FoundationHooksSlots().ActiveForm.Clear();
    FoundationHooksSlots().ShowError.Clear();
    AppHooksSlots().QueryDialog.Clear();
    ToolkitHooksSlots().CreateControl.Clear();
    ToolkitHooksSlots().MakeLink.Clear();
    FormTest::TearDown();
  }

  // A control of the kind through the factory, a row of the window's root page.
  template <class T>
  T* Build(const std::string& kind, const std::string& caption = "", const std::string& extra = "",
           int32_t settingsIndex = -1) {
    return dynamic_cast<T*>(BuildRowOfKind(*form, kind, caption, extra, settingsIndex));
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static constexpr platform::Colour kRed = 0x0000FF;
  static constexpr platform::Colour kBlue = 0xFF0000;
  // A picture of two colours: the left half red, the right half blue.
  static platform::Bitmap24 TwoColours(int width, int height) {
    platform::Bitmap24 b(width, height, kRed);
    for (int y = 0; y < height; ++y)
      for (int x = width / 2; x < width; ++x) b.SetPixel(x, y, kBlue);
    return b;
  }
};
