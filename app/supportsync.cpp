// The dialog that synchronises the support folders of a standalone copy with the installed
// data folders.
#include <algorithm>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/pageglyphs.h"
#include "app/pg.h"
#include "foundation/datafolders.h"
#include "foundation/general.h"
#include "foundation/misc.h"
#include "foundation/programstate.h"
#include "toolkit/dlg.h"
#include "toolkit/scheme.h"
#include "toolkit/widgets.h"
#include "translation/multilingual.h"

namespace {

// Caps the ticks the dialog builds, whatever count of support folders is reported.
constexpr int32_t kMaxSupportFolders = 100;

// One tick together with the two folders it stands for: the path under the Start Menu maker folder
// and the path under the data folder. The tick belongs to the dialog and is valid only while the
// dialog lives.
struct FolderPair {
  tvirtualtick* tick = nullptr;
  std::string installed;
  std::string standalone;
};

// Stops at the first index whose folder info cannot be read, and skips an index whose added
// control is not a tick. A pair that FolderPairValid rejects is still listed, but its tick is
// disabled so it cannot be chosen.
std::vector<FolderPair> AddFolderTicks(tvirtualdlg& dialog, tmisc& misc) {
  std::vector<FolderPair> pairs;
  const int32_t count = std::min(tmisc::SupportFolderCount(), kMaxSupportFolders);
  for (int32_t n = 0; n < count; ++n) {
    std::string key, description, path;
    if (!misc.SupportFolderInfo(n, key, description, path)) break;
    auto* tick = dynamic_cast<tvirtualtick*>(dialog.AddTick(key, ""));
    if (!tick) continue;
    tick->Behaviour().hint = description;
    FolderPair pair{tick, GetStartMenuMakerFolderEx(path, false), GetDataFolderEx(path, false)};
    tick->SetEnabled(tmisc::FolderPairValid(pair.installed, pair.standalone));
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// With soft-closing dialogs the popup must both open and end on OK; otherwise only the modal
// result counts.
bool RunDialog(tvirtualdlg& dialog) {
  if (Appearance().softCloseDialogs) return dialog.ShowPopup() && dialog.ModalResult() == ModalOk;
  return dialog.ShowModal() == ModalOk;
}

}  // namespace

// Grouped counts, translated pieces. With failures of 0 the text ends after "folders
// synchronised". With failures of 2 it goes on with "with 2 error/s of:", then a new line and the
// first error, translated and in quotes.
std::string SynchronisationSummary(int64_t files, int32_t folders, int32_t failures, const std::string& firstError) {
  std::string text = tgeneral::IntToStrGrouped(files) + " " + Translate("files in") + " " +
                     tgeneral::IntToStrGrouped(folders) + " " + Translate("folders synchronised");
  if (failures >= 1)
    text += " " + Translate("with") + " " + tgeneral::IntToStrGrouped(failures) + " " + Translate("error/s of") +
            PunctuationMark(':') + "\r\n\"" + Translate(firstError) + "\"";
  return text;
}

// Runs only for a standalone copy with the misc service available. Any exception from the dialog
// or the copying is swallowed without a message.
void SynchroniseSupportFolders() {
  if (StandaloneRoot.empty()) return;
  tmisc* misc = GetMisc();
  if (!misc) return;
  try {
    tvirtualdlg dialog(MainWindow());
    dialog.SetCaption(TranslateTitle("synchronise"));
    dialog.AddScrollPage();
    dialog.AddButton(Translate("&Cancel"), DialogGlyphPicture(DialogGlyph::Cancel), ModalCancel);
    dialog.AddButton(Translate("&OK"), DialogGlyphPicture(DialogGlyph::Ok), ModalOk);
    dialog.AddLabel(Translate("Bullet Support Folders to synchronise"), "");
    const std::vector<FolderPair> pairs = AddFolderTicks(dialog, *misc);
    dialog.SetIconAnimation(PageGlyphText(PageGlyph::Synchronise));
    if (!RunDialog(dialog)) return;
    int64_t files = 0;
    int32_t folders = 0, failures = 0;
    std::string firstError;
    // Only ticks that are both checked and enabled are copied. A folder is counted only when at
    // least one file was copied into it, and only the first folder's error is kept for the
    // summary.
    for (const FolderPair& pair : pairs) {
      if (!pair.tick->Checked() || !pair.tick->Enabled()) continue;
      std::string error;
      int32_t failed = 0, copied = 0;
      misc->FolderSync(pair.installed, pair.standalone, error, failed, copied);
      if (failed >= 1 && firstError.empty()) firstError = error;
      if (copied >= 1) ++folders;
      files += copied;
      failures += failed;
    }
    ShowInformation(SynchronisationSummary(files, folders, failures, firstError));
  } catch (...) {
  }
}
