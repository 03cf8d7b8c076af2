// A window handler that writes down what reaches it, one short line per event, so a test can
// compare a whole sequence with the table it expects.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace displaytest {

// Every handler call either appends a line to events or only updates state; mouse lines carry the
// button number, the client position as x,y and the state byte.
class Recorder : public platform::WindowHandler {
 public:
  std::vector<std::string> events;

  void OnMouseDown(platform::MouseButton b, platform::Point p, uint8_t s) override {
    Add("down" + std::to_string(int(b)) + " " + Pos(p) + " " + std::to_string(s));
  }
  void OnMouseUp(platform::MouseButton b, platform::Point p, uint8_t s) override {
    Add("up" + std::to_string(int(b)) + " " + Pos(p) + " " + std::to_string(s));
  }
  void OnMouseMove(platform::Point p, uint8_t s) override {
    // Moves are listed only when asked for, but lastMove follows the pointer anyway, so a test can
    // check where a move went without moves crowding the sequence.
    if (recordMoves) Add("move " + Pos(p) + " " + std::to_string(s));
    lastMove = p;
  }
  void OnMouseWheel(int delta, platform::Point, uint8_t) override { Add("wheel " + std::to_string(delta)); }
  void OnKeyDown(uint16_t key, uint8_t s) override { Add("key " + std::to_string(key) + " " + std::to_string(s)); }
  // The character goes through uint8_t, so code-page characters above 127 read as 128 to 255 and
  // not as negatives.
  void OnKeyPress(char c) override { Add("char " + std::to_string(int(uint8_t(c)))); }
  void OnKeyUp(uint16_t key, uint8_t) override { Add("keyup " + std::to_string(key)); }
  void OnCloseRequest() override { Add("close"); }
  // active tracks the state whether or not the changes are listed.
  void OnActivate(bool a) override {
    active = a;
    if (recordActivation) Add(a ? "activate" : "deactivate");
  }
  // Exposes are counted and bounds changes stored, but neither is listed.
  void OnExpose() override { ++exposes; }
  void OnPopupDismissed() override { Add("dismissed"); }
  void OnBoundsChanged(const platform::Rect& r) override { bounds = r; }

  bool recordMoves = false;
  bool recordActivation = false;
  bool active = false;
  int exposes = 0;
  platform::Point lastMove;
  platform::Rect bounds;

 private:
  static std::string Pos(platform::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void Add(std::string s) { events.push_back(std::move(s)); }
};

}  // namespace displaytest
