// What the program asks of the desktop's dialogs: the plain message window that stands in
// while no host window can be built (at start-up before the fonts exist, and while closing),
// and the colour, folder and file choosers. The message window is a plain window of its own on
// the current display; the headless display only records it. The choosers are an interface: the
// toolkit serves it with its own windows, tests with a script.
//
//   ShowMessageBox("Error!", "File not found", MessageIcon::Error);   // waits for OK
//   ScriptedDialogs script;  script.colours.push_back([](ColourRequest& r) { r.colour = 5; return true; });
//   SetCurrentDialogs(&script);
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class MessageIcon : uint8_t { Error = 0, Information = 1 };

struct MessageBoxEntry {
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::Error;
};

// Shows the text (Windows-1252) in a plain window with an OK button and waits until it is
// dismissed (OK, Enter, Escape or the window manager's close). Without a display, or on the
// headless one, the message is only recorded. Every message is recorded.
void ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon);
const std::vector<MessageBoxEntry>& MessageBoxLog();
void ClearMessageBoxLog();

// ---- The choosers -------------------------------------------------------------------------

struct ColourRequest {
  uint32_t colour = 0;                  // the start colour in, the chosen one out (0xRRGGBB)
  std::array<uint32_t, 16> custom{};    // the custom colours, kept by the caller
};

struct FolderRequest {
  std::string title;
  std::string folder;  // the start folder in, the chosen one out
};

struct FileRequest {
  bool save = false;
  std::string title;
  std::string initialFolder;
  std::string fileName;          // the start name in, the chosen path out
  // Pairs of description and pattern, each element followed by "|".
  std::string filter;
  int32_t filterIndex = 1;       // 1-based, in and out
  std::string defaultExtension;  // without the dot; empty: none
  bool fileMustExist = false;
  bool pathMustExist = true;
};

class CommonDialogs {
 public:
  virtual ~CommonDialogs() = default;
  virtual bool ChooseColour(ColourRequest& request) = 0;
  virtual bool BrowseFolder(FolderRequest& request) = 0;
  virtual bool ChooseFile(FileRequest& request) = 0;
};

// The choosers the program uses; nullptr (every chooser cancelled) until one is installed.
CommonDialogs* CurrentDialogs();
void SetCurrentDialogs(CommonDialogs* dialogs);

// Answers each chooser from its queue in turn (an empty queue cancels) and keeps every
// request it was given.
class ScriptedDialogs final : public CommonDialogs {
 public:
  std::deque<std::function<bool(ColourRequest&)>> colours;
  std::deque<std::function<bool(FolderRequest&)>> folders;
  std::deque<std::function<bool(FileRequest&)>> files;
  std::vector<ColourRequest> colourRequests;
  std::vector<FolderRequest> folderRequests;
  std::vector<FileRequest> fileRequests;

  bool ChooseColour(ColourRequest& request) override { return Answer(colours, colourRequests, request); }
  bool BrowseFolder(FolderRequest& request) override { return Answer(folders, folderRequests, request); }
  bool ChooseFile(FileRequest& request) override { return Answer(files, fileRequests, request); }

 private:
  template <class R>
  static bool Answer(std::deque<std::function<bool(R&)>>& queue, std::vector<R>& seen, R& request) {
    seen.push_back(request);
    if (queue.empty()) return false;
    auto answer = std::move(queue.front());
    queue.pop_front();
    return answer && answer(request);
  }
};

}  // namespace platform
