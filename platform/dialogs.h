// The colour, folder and file dialogs the program asks the platform for. The toolkit builds
// the real ones from its own controls and sets them here; until then every dialog answers
// "cancelled". Tests set a ScriptedDialogs, which answers from its script in order and
// records each request.
//
//   platform::ScriptedDialogs dialogs;
//   platform::ScopedDialogs use(dialogs);
//   dialogs.script.push_back(platform::ScriptedDialogs::Chosen("/tmp/a.gif", 2));
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace platform {

using CustomColours = std::array<Colour, 16>;

struct FileDialogRequest {
  bool save = false;
  bool fileMustExist = false;  // open mode
  bool pathMustExist = true;
  std::string title;
  std::string initialFolder;
  std::string fileName;          // the name the dialog starts with; the chosen path on OK
  std::string filter;            // description|pattern| pairs
  std::string defaultExtension;  // added to a name typed without one; may be empty
  int32_t filterIndex = 1;       // 1-based, in and out
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // true on OK with the chosen colour; the custom colours may change either way.
  virtual bool ChooseColour(Colour& colour, CustomColours& custom) = 0;
  // true with the chosen existing folder.
  virtual bool BrowseFolder(const std::string& title, const std::string& start, std::string& folder) = 0;
  // true with the request's file name and filter index set to the user's choice.
  virtual bool FileDialog(FileDialogRequest& request) = 0;
};

// Answers every dialog with "cancelled".
class CancelledDialogs : public Dialogs {
 public:
  bool ChooseColour(Colour&, CustomColours&) override { return false; }
  bool BrowseFolder(const std::string&, const std::string&, std::string&) override { return false; }
  bool FileDialog(FileDialogRequest&) override { return false; }
};

class ScriptedDialogs : public Dialogs {
 public:
  struct Answer {
    bool ok = false;
    Colour colour = 0;
    std::string path;          // folder or file
    int32_t filterIndex = 0;   // 0 keeps the request's
    bool changeCustom = false;
    CustomColours custom{};
  };
  struct Request {
    enum Kind : uint8_t { Colour, Folder, File } kind = File;
    platform::Colour colour = 0;
    CustomColours custom{};
    std::string title, start;
    FileDialogRequest file;
  };
  static Answer Chosen(std::string path, int32_t filterIndex = 0) {
    Answer a;
    a.ok = true;
    a.path = std::move(path);
    a.filterIndex = filterIndex;
    return a;
  }
  static Answer ChosenColour(Colour colour) {
    Answer a;
    a.ok = true;
    a.colour = colour;
    return a;
  }
  // An empty script answers "cancelled".
  std::deque<Answer> script;
  std::vector<Request> requests;

  bool ChooseColour(Colour& colour, CustomColours& custom) override;
  bool BrowseFolder(const std::string& title, const std::string& start, std::string& folder) override;
  bool FileDialog(FileDialogRequest& request) override;

 private:
  Answer Next();
};

Dialogs& CurrentDialogs();
// nullptr goes back to the cancelling dialogs.
void SetCurrentDialogs(Dialogs* dialogs);

class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& dialogs);
  ~ScopedDialogs();
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  Dialogs* saved_;
};

}  // namespace platform
