// tvirtualanimationviewer: the browser of a folder's pictures and animations. The list on
// the right holds the picture files of the current folder (row 0 stands for none), the
// preview on the left shows the selected file, and links move to the support folders for
// animations, pictures and cursors; it opens on the first of these that lists a file (the
// animations folder when none does), and its heading names the support folder it lists.
// Bound to a setting, it keeps the selected file's path.
//
//   auto* viewer = NewControl<tvirtualanimationviewer>(&form, "Animations");
//   viewer->NameMask = "*.gif;*.ani";
//   viewer->SelectPath("/home/me/pictures/cat.gif");   // lists the folder, shows the cat
//
// A file is read for the preview only when it lies within the pictures' shared data limit,
// so a huge or broken file shows an empty preview, never a stall.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/page.h"

class tvirtualbutton;
class tvirtuallist;
class tvirtuallink;

class tvirtualanimationviewer : public tvirtualpage {
 public:
  explicit tvirtualanimationviewer(std::string caption = {});
  ~tvirtualanimationviewer() override;
  bool Create(tformlink* form) override;

  void SetFolder(const std::string& path);
  // The folder with its trailing separator, made when missing; empty when none is set.
  std::string CurrentFolder();
  // The selected row's file name; empty for the none row.
  std::string SelectedName();
  std::string SelectedPath() { return CurrentFolder() + SelectedName(); }
  void SelectPath(const std::string& path);
  void SelectName(const std::string& name, bool reload);
  void RefreshList();
  void ShowSelected();
  void UpdateLabels();
  void UpdateLinks();
  void Command(tvirtualcontrol* sender);

  void StorageEvent(uint8_t code) override;
  void TimerTick() override { UpdateLinks(); }

  const std::string& Folder() const { return folder_; }
  tvirtualbutton* Preview() const { return preview_; }
  tvirtuallist* PictureList() const { return list_; }
  tvirtuallink* NameLink() const { return nameLink_; }
  tvirtuallink* FolderLink() const { return folderLink_; }
  // The title row, whose caption names what the list holds.
  tvirtualcontrol* Heading() const { return heading_; }
  // The title links by their English caption ("animations", "refresh" ...); nullptr for others.
  tvirtualcontrol* TitleLink(const std::string& name) const;

  int32_t MaxNameLength = 2147483647;
  std::string NameMask;
  std::string ListedMask;
  bool SupportFoldersOnly = false;
  bool ShowIndex = false;
  std::string FilesLabel, FolderLabel;
  std::function<bool(tvirtualanimationviewer* sender, const std::string& name)> OnAcceptName;
  ControlEvent OnPictureChanged;
  ControlEvent OnPictureClicked;

 private:
  void BuildTitle();
  void BuildPanes();
  bool Accepts(const std::string& name);
  // The files of a folder the list shows, in its order.
  std::vector<std::string> ListedNames(const std::string& folder);
  // The first support folder that lists a file, else the animations folder.
  std::string FirstListingFolder();
  // The support folder's name while one is listed, else the browser's caption.
  std::string HeadingCaption() const;
  // Runs a handler; whatever it throws ends there.
  template <class F>
  void Guarded(F&& f) {
    try {
      f();
    } catch (...) {
    }
  }

  std::string caption_;
  std::string folder_;
  tvirtualcontrol* heading_ = nullptr;
  tvirtualbutton* preview_ = nullptr;
  tvirtuallink* nameLink_ = nullptr;
  tvirtuallist* list_ = nullptr;
  tvirtuallink* folderLink_ = nullptr;
  tvirtualcontrol* animationsLink_ = nullptr;
  tvirtualcontrol* picturesLink_ = nullptr;
  tvirtualcontrol* cursorsLink_ = nullptr;
  tvirtualcontrol* refreshLink_ = nullptr;
  tvirtualcontrol* openFolderLink_ = nullptr;
};

// The support folders the browser's links lead to, with their trailing separator.
std::string AnimationsSupportFolder();
std::string PicturesSupportFolder();
std::string CursorsSupportFolder();
