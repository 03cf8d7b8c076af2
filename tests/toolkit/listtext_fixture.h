// A host window for the list and text control tests: it paints a control's content into a
// surface of its own (so a test can count rows drawn and look at pixels), and drives input
// the way the window does, in the control's client coordinates.
#pragma once

#include <map>
#include <memory>

#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "toolkit_fixture.h"

// Surfaces start filled with kPaper, which is also the canvas brush, so unpainted pixels compare
// equal to paper and text is drawn in kInk.
inline constexpr platform::Colour kPaper = 0xFFFFFF;
inline constexpr platform::Colour kInk = 0x000000;

class PaintingForm : public TestForm {
 public:
  // The base form paints first. The content is then drawn again into a bitmap kept per control,
  // which is recreated blank whenever the client size changes, so a resized control never reads an
  // old surface.
  bool PaintControl(tvirtualcontrol* c, bool withChildren) override {
    TestForm::PaintControl(c, withChildren);
    platform::Bitmap24& surface = surfaces[c];
    if (surface.Width() != c->ClientWidth() || surface.Height() != c->ClientHeight())
      surface = platform::Bitmap24(c->ClientWidth(), c->ClientHeight(), kPaper);
    platform::Canvas canvas(surface);
    canvas.brush.colour = kPaper;
    canvas.font.colour = kInk;
    c->PaintContent(canvas);
    return true;
  }
  std::map<const tvirtualcontrol*, platform::Bitmap24> surfaces;
};

class ListTextTest : public ToolkitTest {
 protected:
  PaintingForm* pform = nullptr;
  // After the base setup the painting form replaces the fixture's form, and pform keeps a typed
  // pointer to it. The clipboard is cleared so one test's copies cannot reach the next.
  void SetUp() override {
    ToolkitTest::SetUp();
    auto painting = std::make_unique<PaintingForm>();
    pform = painting.get();
    form = std::move(painting);
    platform::ResetClipboard();
  }
  void TearDown() override {
    platform::ResetClipboard();
    ToolkitTest::TearDown();
  }

  FormInput& In() { return form->EditInput(); }
  void Deliver(tvirtualcontrol* c) { c->HandleInput(form.get()); }

  void KeyDown(tvirtualcontrol* c, uint16_t vk, bool shift = false) {
    // KeyDown and Type clear the whole input first, while KeyUp and Mouse keep the fields already
    // set, so a release carries on from its press.
    In() = FormInput{};
    In().source = FormInput::KeyDown;
    In().phase = FormInput::Press;
    In().buttonOrKey = uint8_t(vk);
    In().held = true;
    In().shift = shift ? platform::kShift : 0;
    Deliver(c);
  }
  void KeyUp(tvirtualcontrol* c, uint16_t vk, bool shift = false) {
    In().source = FormInput::KeyDown;
    In().phase = FormInput::Release;
    In().buttonOrKey = uint8_t(vk);
    In().held = false;
    In().shift = shift ? platform::kShift : 0;
    Deliver(c);
  }
  void Key(tvirtualcontrol* c, uint16_t vk, bool shift = false) {
    KeyDown(c, vk, shift);
    KeyUp(c, vk, shift);
  }
  void Type(tvirtualcontrol* c, char ch) {
    In() = FormInput{};
    In().source = FormInput::KeyPress;
    In().phase = FormInput::Press;
    In().buttonOrKey = uint8_t(ch);
    In().held = true;
    Deliver(c);
  }
  void Mouse(tvirtualcontrol* c, uint8_t phase, int x, int y, uint8_t button = 0) {
    In().source = FormInput::Mouse;
    In().phase = phase;
    In().buttonOrKey = button;
    In().held = phase != FormInput::Release;
    // The pointer is given in client coordinates and moved to form coordinates by adding the
    // control's form position and its border. A press also records where it started.
    In().pointer = {x + c->FormRect().left + c->BorderWidth(), y + c->FormRect().top + c->BorderWidth()};
    if (phase == FormInput::Press) In().press = In().pointer;
    Deliver(c);
  }
  std::string Clip() {
    std::string text;
    platform::GetClipboardText(text);
    return text;
  }
};
