// Pages of the settings and information pages in a host window on the headless display, the
// factory serving them, and the dialogs answered by the test: every question and prompt is
// recorded and answered from a queue (an empty queue cancels), every error is recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/hooks.h"
#include "app/pagekinds.h"
#include "foundation/hooks.h"
#include "platform/clipboard.h"
#include "platform/hook.h"
#include "toolkit/factory.h"
#include "toolkit/form_fixture.h"
#include "toolkit/hooks.h"

class PageTest : public FormTest {
 protected:
  struct Prompt {
    std::string caption, label, ok;
  };

  std::vector<std::string> questions;
  std::deque<bool> answers;               // for the questions
  std::vector<Prompt> prompts;
  std::deque<std::string> typed;          // for the prompts
  std::vector<std::string> errors;        // error dialogs and error boxes
  std::unique_ptr<tvirtualform> window;

  void SetUp() override {
    FormTest::SetUp();
    platform::ResetClipboard();
    InstallFactoryHooks();
    AddSchemePageKinds();
    AppHooks& a = AppHooksSlots();
    a.QueryDialog.Set([this](const std::string&, const std::string& text, int32_t) {
      questions.push_back(text);
      if (answers.empty()) return false;
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    });
    a.InputText.Set([this](std::string& text, const std::string& caption, const std::string& label, const std::string& ok) {
      prompts.push_back({caption, label, ok});
      if (typed.empty()) return false;
      text = typed.front();
      typed.pop_front();
      return true;
    });
    FoundationHooks& f = FoundationHooksSlots();
    f.ShowError.Set([this](const std::string& text) { errors.push_back(text); });
    f.ShowErrorBox.Set([this](const std::string& text) { errors.push_back(text); });
    window = MakeForm(0, 0, 560, 400);
  }
  void TearDown() override {
    window.reset();
    AppHooks& a = AppHooksSlots();
    a.QueryDialog.Clear();
    a.InputText.Clear();
    a.EditText.Clear();
    FoundationHooksSlots().ShowError.Clear();
    FoundationHooksSlots().ShowErrorBox.Clear();
    ToolkitHooksSlots().CreateControl.Clear();
    ToolkitHooksSlots().MakeLink.Clear();
    platform::ResetClipboard();
    FormTest::TearDown();
  }

  // A page of the kind, built by the factory as a row of the window, laid out at once.
  template <class T>
  T* Build(const std::string& kind, const std::string& caption = "", const std::string& extra = "") {
    tvirtualcontrol* made =
        AddControl(window.get(), kind, caption, extra, "", ControlAlignment::Row, window->RootPage());
    window->RootPage()->Realign();
    return dynamic_cast<T*>(made);
  }
};
