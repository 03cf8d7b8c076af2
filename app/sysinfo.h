// tvirtualsysinfo, the information page of the settings page (kind "SYSINFO"): nine tabs of
// the program's tools, reports about the program, the system and the translation, the family's
// data folders, the server's connection and traffic tables, the status codes and the help
// viewer. A timer at the current tab's period rebuilds every tab that is not built once, while
// the page shows: out of sight a period passes without it, and the page rebuilds them as it
// comes into view again. A report list is rewritten only when its text changed, so a selection
// in it stays put.
//
//   auto* page = NewControl<tvirtualsysinfo>(&form);   // builds and fills every tab
//   page->Pages()->SetActivePage(tvirtualsysinfo::Connections);   // timer now 1 s
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/page.h"

class tvirtualpages;
class tvirtualtextwrap;
class tvirtualwebedit;

// Everything a button or link of the page can ask for.
enum class SysInfoCommand {
  CopyPanel, ChangeLanguage, MoreInformation, CopyCustom, ClearCustom, PasteCustom,
  Search, AddUrl, About, HtmlHelp, TextHelp, ExtractSupport, SynchroniseSupport,
  ProductHomepage, FreeSoftware, VisitMaker, Contact,
  Center, Enlarge, Shrink, Original, Size800, Size640, Size580, Size400,
  Close, Clone, Delete,
};

class tvirtualsysinfo : public tvirtualpage {
 public:
  static constexpr int32_t kTabCount = 9;
  static constexpr int32_t kMaxFolders = 50;
  enum Tab : int32_t { Tools, Program, System, Translation, Folders, Connections, Traffic, Codes, Help };

  tvirtualsysinfo();
  ~tvirtualsysinfo() override;
  bool Create(tformlink* form) override;
  std::string GetCaption() const override;
  void SetCaption(const std::string& text) override;
  void TimerTick() override;
  void CameIntoView() override;

  // Rebuilds every tab that is not built once (all of them when forced).
  void RefreshPanels(bool forced);
  // The text of one tab; the translation and folders tabs update their controls instead.
  std::string Refresh(int32_t tab);
  void TabChanged();
  void UpdateCopyLink();
  std::string GetPanelText(int32_t tab);
  void SetPanelText(int32_t tab, const std::string& text);
  // A right-aligned folder link, at most kMaxFolders of them; nullptr once full or without
  // parent or path.
  tvirtualcontrol* AddFolderLink(tvirtualcontrol* parent, const std::string& caption, const std::string& path,
                                 const std::string& hint);
  tvirtualcontrol* AddOptionLink(tvirtualcontrol* parent, const std::string& caption, const std::string& hint,
                                 const std::string& glyph, SysInfoCommand command);
  // Every failure shows the translated "Task failed".
  void Command(SysInfoCommand command);
  void FolderClick(tvirtualcontrol* sender);

  tvirtualpages* Pages() const { return pages_; }
  tvirtualcontrol* TabContent(int32_t tab) const { return ValidTab(tab) ? content_[tab] : nullptr; }
  int32_t TabInterval(int32_t tab) const { return ValidTab(tab) ? interval_[tab] : 0; }
  bool TabStatic(int32_t tab) const { return ValidTab(tab) && static_[tab]; }
  int32_t FolderCount() const { return folderCount_; }
  tvirtualcontrol* FolderLink(int32_t i) const { return i >= 0 && i < folderCount_ ? folderLinks_[i] : nullptr; }
  const std::string& FolderPath(int32_t i) const { return folderPaths_[i < 0 || i >= kMaxFolders ? 0 : i]; }
  tvirtualcontrol* CopyLink() const { return copyLink_; }
  // The button or link that runs the command; nullptr when the page has none.
  tvirtualcontrol* CommandControl(SysInfoCommand command) const;
  // How often a report control was written (the refresh test reads it).
  int32_t PanelWrites(int32_t tab) const { return ValidTab(tab) ? writes_[tab] : 0; }

 private:
  static bool ValidTab(int32_t tab) { return tab >= 0 && tab < kTabCount; }
  tvirtualcontrol* Add(tvirtualcontrol* parent, const char* kind, const std::string& caption, const std::string& hint,
                       ControlAlignment alignment, const std::string& extra = {}, ControlEvent onClick = {});
  tvirtualcontrol* AddCommand(tvirtualcontrol* parent, const char* kind, const std::string& caption,
                              const std::string& hint, SysInfoCommand command, const std::string& extra = {});
  // A report's list; with fitColumns its columns fit their texts (tvirtualbaselist::SetFitColumns).
  tvirtualcontrol* AddReportList(tvirtualcontrol* parent, const std::string& hint, const char* tabs,
                                 bool fitColumns = true);
  tvirtualcontrol* GroupGrid(tvirtualcontrol* parent, const std::string& caption, const std::string& hint);
  void BuildTools(tvirtualcontrol* page);
  void BuildReportTab(int32_t tab, const char* tabs, const std::string& heads);
  void BuildTranslation(tvirtualcontrol* page);
  void BuildFolders(tvirtualcontrol* page);
  void AddFolderGroup(tvirtualcontrol* pane, const std::string& caption, const std::string& hint, bool host);
  void AddSupportGroup(tvirtualcontrol* pane, const std::string& caption, const std::string& hint, bool host);
  void RefreshTranslation();
  void RefreshFolders();
  void PutText(int32_t tab, const std::string& text);
  void RunCommand(SysInfoCommand command);
  void CopyPanel();
  void ClearCustomTranslation();
  void PasteCustomTranslation();
  void ResizeHost(const std::function<void(class tvirtualform&)>& change);

  tvirtualpages* pages_ = nullptr;
  tvirtualpages* translationPages_ = nullptr;
  tvirtualcontrol* copyLink_ = nullptr;
  tvirtualcontrol* customTab_ = nullptr;
  tvirtualcontrol* customList_ = nullptr;
  tvirtualcontrol* primaryList_ = nullptr;
  tvirtualtextwrap* customNotes_ = nullptr;
  tvirtualtextwrap* primaryNotes_ = nullptr;
  tvirtualcontrol* changeLanguage_ = nullptr;
  tvirtualcontrol* extractLink_ = nullptr;
  tvirtualcontrol* syncLink_ = nullptr;
  std::array<std::string, kTabCount> caption_{};
  std::array<tvirtualcontrol*, kTabCount> content_{};
  std::array<int32_t, kTabCount> interval_{};
  std::array<bool, kTabCount> static_{};
  std::array<std::string, kTabCount> shown_{};
  std::array<int32_t, kTabCount> writes_{};
  std::array<std::string, kMaxFolders> folderPaths_{};
  std::array<tvirtualcontrol*, kMaxFolders> folderLinks_{};
  int32_t folderCount_ = 0;
  int64_t exeSize_ = 0;
  std::string languageName_;
  int32_t lastCustomChange_ = -1;
  bool refreshMissed_ = false;
  std::string customListText_, primaryListText_;
  std::vector<std::pair<SysInfoCommand, tvirtualcontrol*>> commands_;
};

// Registers the "SYSINFO" kind with the control factory.
void AddSysInfoKinds();
