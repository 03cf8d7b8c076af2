// Reading the scheme into the appearance globals, and the cursor slots.
#include "toolkit/scheme.h"

#include "foundation/hooks.h"

#include <algorithm>
#include <array>

#include "foundation/general.h"
#include "foundation/program.h"
#include "foundation/storage.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "toolkit/colorsets.h"
#include "toolkit/fontmap.h"
#include "toolkit/hooks.h"
#include "translation/multilingual.h"

AppearanceOptions& Appearance() {
  static AppearanceOptions options;
  return options;
}

namespace {

std::array<SchemeCursor, kCursorKinds>& Cursors() {
  static std::array<SchemeCursor, kCursorKinds> cursors;
  return cursors;
}

void ApplyFonts(tvirtualstorage& s) {
  const int32_t size = s.GetInteger(kSettingFontSize);
  tfontmap& standard = StandardFontMap();
  tfontmap& title = TitleFontMap();
  standard.Font().name = s.GetText(kSettingStandardFont);
  standard.Font().SetSize(size);
  title.Font().name = s.GetText(kSettingTitleFont);
  title.Font().SetSize(size);
  standard.Rebuild();
  title.Rebuild();
  AppearanceOptions& a = Appearance();
  a.lineFontHeight = std::max(standard.MaxHeight(), title.MaxHeight());

  platform::Font reference;
  reference.name = "ms sans serif";
  reference.SetSize(8);
  const tfontmap referenceMap(reference);
  double raw = double(std::max(standard.AverageWidth(), title.AverageWidth())) /
               double(std::max<int>(referenceMap.AverageWidth(), 1));
  if (!(raw > 0)) raw = 1.0;
  a.rawFontScale = raw;
  a.fontScale = std::clamp(raw, 0.5, 2.3);
}

void ApplyOptions(tvirtualstorage& s) {
  AppearanceOptions& a = Appearance();
  a.realtimeHelp = s.GetBoolean(kSettingRealtimeHelp);
  a.balancedResize = s.GetBoolean(kSettingBalancedResize);
  a.fastResizeMove = s.GetBoolean(kSettingFastResizeMove);
  a.safeArea = s.GetBoolean(kSettingSafeArea);
  a.enhanced = s.GetBoolean(kSettingEnhanced);
  a.compact = s.GetBoolean(kSettingCompact);
  a.flickerFree = s.GetBoolean(kSettingFlickerFree);
  a.onTop = s.GetBoolean(kSettingOnTop);
  a.controlScrollBarSize = s.GetInteger(kSettingControlScrollBarSize);
  a.pageScrollBarSize = s.GetInteger(kSettingPageScrollBarSize);
  a.rounded = s.GetBoolean(kSettingRounded);
  a.borders = s.GetBoolean(kSettingBorders);
  a.softCloseDialogs = s.GetBoolean(kSettingSoftCloseDialogs);
}

platform::SystemCursor DefaultShape(int32_t kind) {
  switch (kind) {
    case CursorLink:
    case CursorSize: return platform::SystemCursor::Hand;  // the hand for the size slot too
    case CursorText: return platform::SystemCursor::IBeam;
    case CursorBusy: return platform::SystemCursor::AppStarting;
    default: return platform::SystemCursor::Arrow;
  }
}

// A setting names a file when it holds a drive path ("X:\..."). It is read only as a local
// regular cursor file of bounded size: a network path ("\\host\...") is never followed, since
// schemes travel between users and a pasted scheme must not make the program reach a host or
// open a device.
bool ReadCursorFile(const std::string& setting, std::string& data) {
  const std::string path = platform::NormalizePath(setting);
  const std::string ext = platform::AsciiLowerCase(platform::ExtensionPart(path));
  if (path.empty() || path[0] != '/' || (ext != "cur" && ext != "ani")) return false;
  if (!platform::FileExists(path)) return false;
  if (platform::ReadFileRange(path, 0, kMaxCursorFileBytes + 1, data) != platform::FileStatus::Ok) return false;
  return int64_t(data.size()) <= kMaxCursorFileBytes;
}

}  // namespace

int32_t CursorSettingId(int32_t kind) { return kind >= 0 && kind < kCursorKinds ? kSettingCursorFiles + kind : -1; }

std::string CursorKindName(int32_t kind) {
  static const char* const kNames[] = {"arrow", "link", "text", "busy", "size"};
  if (kind < 0 || kind >= kCursorKinds) return "?";
  const std::string name = tgeneral::TitleCase(Translate(kNames[kind]));
  // The sizing cursor is named for what it does; "size" alone is the program's size.
  return kind == 4 ? TranslateTitlePhrase("sizing cursor", name) : name;
}

bool IsCursorFileData(std::string_view data) {
  platform::CursorAnimation parsed;
  std::string error;
  return int64_t(data.size()) <= kMaxCursorFileBytes && platform::ParseCursorFile(data, parsed, error);
}

bool LoadSchemeCursor(int32_t slot, const std::string& data) {
  if (slot < 0 || slot >= kCursorKinds) return false;
  SchemeCursor c;
  c.fallback = DefaultShape(slot);
  if (!data.empty()) {
    const bool network = data.size() >= 2 && data[0] == '\\' && data[1] == '\\';
    const bool drivePath = data.size() >= 3 && data[1] == ':' && data[2] == '\\';
    std::string bytes;
    std::string error;
    // Stored cursor data is parsed where it is, without a round trip through a file.
    if (!network && (drivePath ? ReadCursorFile(data, bytes) : (bytes = data, true)))
      c.loaded = platform::ParseCursorFile(bytes, c.frames, error);
  }
  if (platform::Display* d = platform::CurrentDisplay()) {
    if (c.loaded) c.cursor = d->CreateCursor(c.frames);
    if (!c.cursor) c.cursor = d->CreateSystemCursor(c.fallback);
  }
  Cursors()[size_t(slot)] = std::move(c);
  return Cursors()[size_t(slot)].loaded;
}

void ReleaseSchemeCursors() {
  for (SchemeCursor& slot : Cursors()) slot.cursor.reset();
}

const SchemeCursor& SchemeCursorOf(int32_t kind) {
  static const SchemeCursor none;
  if (kind < 0 || kind >= kCursorKinds) return none;
  return Cursors()[size_t(kind)];
}

void ApplyScheme() {
  if (AppState >= 2) return;
  tvirtualstorage* s = GetStorage();
  if (!s) return;
  // The custom translation (kSettingCustomTranslation) is for the other programs of the family; this is
  // the language program itself, so none is taken here.
  ApplyFonts(*s);
  ApplyOptions(*s);
  LoadColorSet(StandardColorSet(), kSettingStandardColours);
  StandardColorSetHtml() = BuildColorSetHtml(StandardColorSet());
  LoadColorSet(TitleColorSet(), kSettingTitleColours);
  TitleColorSetHtml() = BuildColorSetHtml(TitleColorSet());
  HtmlPageEnd() = "</body>\r\n</html>\r\n";
  for (int32_t kind = 0; kind < kCursorKinds; ++kind) LoadSchemeCursor(kind, s->GetText(CursorSettingId(kind)));
  ToolkitHooksSlots().ApplyProgramOptions(s->GetBoolean(kSettingAutoStart), s->GetBoolean(kSettingTrayIcon),
                                          s->GetBoolean(kSettingOnTop), s->GetBoolean(kSettingStartMinimised),
                                          s->GetBoolean(kSettingSplash));
  RefreshServiceSettings();
}

void InstallSchemeHooks() { FoundationHooksSlots().ApplyScheme.Set([] { ApplyScheme(); }); }
