// Light windows: message targets on the loop that are not host windows, such as the program
// object's hidden window that receives socket and tray messages. tmsglist routes the messages
// of every light window, which share one window procedure, to their objects by handle.
//
//   auto hidden = std::make_unique<tliteform>();
//   hidden->Create(-1, -1, 0);
//   hidden->OnMessage = [](void*, platform::TargetId, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
//     return m == platform::WM_USER + 1 ? HandleSocket() : 0;   // non-zero: handled
//   };
//   platform::Post(hidden->Handle(), platform::WM_USER + 1, socket, event);
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "foundation/rootobject.h"
#include "platform/geometry.h"
#include "platform/loop.h"

// Window messages a light window understands, as the other system numbers them.
namespace litemessage {
inline constexpr uint32_t WM_SIZE = 5;
inline constexpr uint32_t WM_PAINT = 15;
inline constexpr uint32_t WM_SETCURSOR = 0x20;
inline constexpr uint32_t WM_COMMAND = 0x111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x112;
inline constexpr uint32_t WM_MOUSEMOVE = 0x200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x201;
inline constexpr uint32_t WM_LBUTTONUP = 0x202;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x204;
inline constexpr uint32_t WM_RBUTTONUP = 0x205;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x207;
inline constexpr uint32_t WM_MBUTTONUP = 0x208;
// A mouse message's lParam: x in the low word, y in the high word, both signed.
inline constexpr intptr_t PointParam(int x, int y) {
  return intptr_t(uint32_t(uint16_t(int16_t(x))) | uint32_t(uint16_t(int16_t(y))) << 16);
}
}  // namespace litemessage

using LiteCallback = std::function<intptr_t(void* object, platform::TargetId window, uint32_t message,
                                            uintptr_t wparam, intptr_t lparam)>;

class tmsglist : public trootobject {
 public:
  static constexpr int kCapacity = 1000;

  void Create() override;
  // The entry's index; an entry for the window is overwritten; kCapacity when the table is full.
  int Register(platform::TargetId window, LiteCallback callback, void* object);
  int IndexOf(platform::TargetId window) const;
  void Clear();
  // The entry's callback, or the default answer 0.
  intptr_t Dispatch(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam);
  int Count() const { return count_; }

 private:
  struct Entry {
    platform::TargetId window = 0;
    LiteCallback callback;
    void* object = nullptr;
  };
  std::array<Entry, kCapacity> entries_;
  int count_ = 0;
};

inline ServiceSlot<tmsglist> MsgListSlot;
inline tmsglist* GetMsgList() { return GetSingleton(MsgListSlot); }

int RegisterLiteWindow(platform::TargetId window, LiteCallback callback, void* object);
// The one window procedure of every light window.
intptr_t LiteWindowProc(platform::TargetId window, uint32_t message, uintptr_t wparam, intptr_t lparam);

class tliteform : public platform::MessageTarget {
 public:
  enum : uint8_t { ButtonLeft = 0, ButtonRight = 1, ButtonMiddle = 2 };

  tliteform() = default;
  ~tliteform() override;

  // Registers the window with the shared list and places it on the middle quarter of the
  // screen. The styles and the parent are kept for the record; -1 styles mean the defaults.
  void Create(int32_t style, int32_t exStyle, platform::TargetId parent);
  void Destroy();
  platform::TargetId Handle() const { return handle_; }
  void SetBounds(int x, int y, int width, int height) { bounds_ = {x, y, x + width, y + height}; }
  const platform::Rect& Bounds() const { return bounds_; }
  // Takes or releases the process-wide mouse capture when that changes anything.
  void SetCapture(bool capture);

  intptr_t HandleMessage(const platform::Message& message) override;

  int32_t CursorKind = 0;  // the arrow
  bool Captured() const { return captured_; }
  uint8_t Button() const { return button_; }
  platform::Point PointerPos() const { return pointer_; }
  platform::Point PressPos() const { return press_; }
  bool Painting() const { return painting_; }
  int32_t Style() const { return style_; }

  using Notify = std::function<void(tliteform& sender)>;
  std::function<intptr_t(void* data, platform::TargetId window, uint32_t message, uintptr_t wparam,
                         intptr_t lparam)>
      OnMessage;  // non-zero: handled, and the answer
  Notify OnPaint, OnClose, OnResize, OnEndSession, OnFinish;
  std::function<void(tliteform& sender, bool& allow)> OnQueryEndSession;
  std::function<void(tliteform& sender, uint8_t button, int x, int y, uint8_t modifiers)> OnMouseDown, OnMouseUp;
  std::function<void(tliteform& sender, uint8_t modifiers, int x, int y)> OnMouseMove;

 private:
  intptr_t WindowProc(uint32_t message, uintptr_t wparam, intptr_t lparam);
  void ReadPoint(intptr_t lparam);

  platform::TargetId handle_ = 0;
  platform::Rect bounds_;
  int32_t style_ = 0;
  int32_t exStyle_ = 0;
  platform::TargetId parent_ = 0;
  bool captured_ = false;
  bool painting_ = false;
  uint8_t button_ = ButtonLeft;
  uint8_t modifiers_ = 0;
  platform::Point pointer_;
  platform::Point press_;
};
