// The plain message window.
#include "platform/messagebox.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/nothrow.h"
#include "platform/text.h"

namespace platform {

namespace {

// Every call to ShowMessageBox appends here before anything is shown, even with no display or a
// headless one, so MessageBoxLog lists each message asked for until ClearMessageBoxLog empties it.
std::vector<MessageBoxEntry>& Log() {
  static std::vector<MessageBoxEntry> log;
  return log;
}

constexpr int kPadding = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kMinimumWidth = 260;

// CR, LF and CRLF each end one line, and CRLF counts once: "a\r\nb\n" gives "a", "b" and "". An
// empty text gives a single empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// The window: a title row, the mark of its kind, the lines and an OK button.
class MessageWindow final : public WindowHandler {
 public:
  // A failed CreateWindow leaves window_ null, and Usable then tells the caller not to wait on the
  // window. Text is measured on a throwaway 1x1 bitmap, since a Canvas needs one to draw on.
  MessageWindow(Display& display, const MessageBoxEntry& entry) : entry_(entry), lines_(SplitLines(entry.text)) {
    window_ = display.CreateWindow(WindowKind::Normal, this);
    if (!window_) return;
    Bitmap24 probe(1, 1);
    Canvas measure(probe);
    // The floor of 1 keeps lineHeight_ positive for the layout and the painting.
    lineHeight_ = std::max(measure.TextHeight("Ag"), 1);
    int textWidth = measure.TextWidth(entry.caption);
    for (const std::string& line : lines_) textWidth = std::max(textWidth, measure.TextWidth(line));
    const Size screen = display.ScreenSize();
    // For a widest line of 200 the width is 200 + 3*14 + 24 = 266, above the 260 minimum. The
    // width is capped at the screen's width, and never below 1.
    const int width = std::min(std::max(kMinimumWidth, textWidth + 3 * kPadding + kMarkSize), std::max(screen.width, 1));
    const int height = std::min(TextTop() + int(lines_.size()) * lineHeight_ + 2 * kPadding + kButtonHeight,
                                std::max(screen.height, 1));
    const Rect area = display.WorkArea();
    // The window is centred in the work area. A window larger than the area starts at the area's
    // left and top edge instead of off it.
    const int left = area.left + std::max(area.Width() - width, 0) / 2;
    const int top = area.top + std::max(area.Height() - height, 0) / 2;
    window_->SetTitle(entry.caption);
    window_->SetBounds({left, top, left + width, top + height});
    window_->SetStayOnTop(true);
    window_->Show(true);
    window_->Activate();
    Paint();
  }
  // The window is detached from this handler first, so that it cannot call back into a destroyed
  // object.
  ~MessageWindow() override {
    if (window_) window_->SetHandler(nullptr);
  }

  bool Usable() const { return window_ != nullptr; }
  bool Done() const { return done_; }

  // OK counts only when the left button goes down and comes up inside it. Releasing outside it, or
  // with another button, cancels the press.
  void OnMouseDown(MouseButton button, Point client, uint8_t) override {
    pressed_ = button == MouseButton::Left && ButtonRect().Contains(client.x, client.y);
  }
  void OnMouseUp(MouseButton button, Point client, uint8_t) override {
    if (pressed_ && button == MouseButton::Left && ButtonRect().Contains(client.x, client.y)) done_ = true;
    pressed_ = false;
  }
  // Enter, Escape and Space all close the box, since OK is the only choice.
  void OnKeyDown(uint16_t key, uint8_t) override {
    const Key k = KeyOf(key);
    if (k == Key::Enter || k == Key::Escape || k == Key::Space) done_ = true;
  }
  void OnCloseRequest() override { done_ = true; }
  void OnExpose() override { Paint(); }
  void OnBoundsChanged(const Rect&) override { Paint(); }

 private:
  static constexpr int kMarkSize = 24;
  // The text starts below the title row, which is lineHeight_ + kPadding high, plus one more
  // padding.
  int TextTop() const { return lineHeight_ + 2 * kPadding; }
  // The rectangle is in client coordinates, taken from the size of the current bounds. It is
  // centred across the window and sits kPadding above the bottom.
  Rect ButtonRect() const {
    const Rect b = window_->Bounds();
    const int left = (b.Width() - kButtonWidth) / 2;
    const int top = b.Height() - kPadding - kButtonHeight;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
  }

  void Paint() {
    if (!window_) return;
    Bitmap24& back = window_->BackBuffer();
    const Rect all = back.Bounds();
    {
      PaintScope scope(*window_, all);
      Canvas c(back);
      c.pen.colour = 0x404040;
      c.brush.colour = 0xF0F0F0;
      c.FillRect(all);
      c.FrameRect(all);
      // The title row.
      c.brush.colour = 0x804000;
      // The title row is inset by 1 so that the frame just drawn stays visible.
      c.FillRect({1, 1, all.right - 1, lineHeight_ + kPadding});
      c.brush.style = BrushStyle::Clear;
      c.font.colour = kWhite;
      c.TextOut(kPadding / 2, kPadding / 2, entry_.caption);
      // The mark: a red disc for an error, a blue square for information.
      c.brush.style = BrushStyle::Solid;
      const Rect mark{kPadding, TextTop(), kPadding + kMarkSize, TextTop() + kMarkSize};
      c.brush.colour = entry_.icon == MessageIcon::Error ? 0xC00000 : 0x0050C0;
      c.pen.colour = c.brush.colour;
      // A corner size equal to the mark's size rounds the square into a disc.
      if (entry_.icon == MessageIcon::Error) c.RoundRect(mark, kMarkSize, kMarkSize);
      else c.FillRect(mark);
      c.brush.style = BrushStyle::Clear;
      c.font.colour = kWhite;
      c.DrawText(mark, entry_.icon == MessageIcon::Error ? "x" : "i",
                 TextFormat{TextAlign::Centre, true, false});
      c.font.colour = kBlack;
      int y = TextTop();
      for (const std::string& line : lines_) {
        c.TextOut(2 * kPadding + kMarkSize, y, line);
        y += lineHeight_;
      }
      const Rect button = ButtonRect();
      c.brush.style = BrushStyle::Solid;
      c.brush.colour = 0xE0E0E0;
      c.pen.colour = 0x404040;
      c.FillRect(button);
      c.FrameRect(button);
      c.brush.style = BrushStyle::Clear;
      c.DrawText(button, "OK", TextFormat{TextAlign::Centre, true, false});
    }
  }

  MessageBoxEntry entry_;
  std::vector<std::string> lines_;
  std::unique_ptr<Window> window_;
  int lineHeight_ = 13;
  bool pressed_ = false;
  bool done_ = false;
};

}  // namespace

// Without a display the message goes to stderr, converted from CP1252 to UTF-8. A headless display
// shows nothing, so the log alone records the message. Otherwise a nested loop runs until the box
// is dismissed, and NoThrow keeps a failure from reaching the caller.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
  const MessageBoxEntry entry{caption, text, icon};
  Log().push_back(entry);
  Display* display = CurrentDisplay();
  if (!display) {
    const std::string line = Cp1252ToUtf8(caption + ": " + text) + "\n";
    std::fputs(line.c_str(), stderr);
    return;
  }
  if (dynamic_cast<HeadlessDisplay*>(display)) return;
  NoThrow([&] {
    MessageWindow window(*display, entry);
    if (!window.Usable()) return;
    // The new window is flushed to the display before the loop starts waiting.
    display->Flush();
    // RunUntil also returns when the loop quits. The window is then destroyed when the lambda
    // ends, even if it was never dismissed.
    MainLoop().RunUntil([&] { return window.Done(); });
  });
}

const std::vector<MessageBoxEntry>& MessageBoxLog() { return Log(); }
void ClearMessageBoxLog() { Log().clear(); }

}  // namespace platform
