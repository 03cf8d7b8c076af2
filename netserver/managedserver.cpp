// The managed server page: its tabs, its 22 bound settings and their application.
#include "netserver/managedserver.h"

#include <climits>

#include "foundation/encoders.h"
#include "foundation/storage.h"
#include "netserver/mimes.h"
#include "netserver/panelserver.h"
#include "toolkit/droplist.h"
#include "toolkit/factory.h"
#include "toolkit/pages.h"
#include "translation/multilingual.h"

namespace {

using S = tservergate::Setting;

// A sheet of paper with lines: the picture of every tab.
constexpr char kTabIcon[] =
    "T2B00K00)3000fOrPl()~000000000000000LL1agQ1fgcHggLbggQfggMgggbggQfggMgggbggQfgg6LLL000000000000#";

// Hint texts are passed through RecordHelpText where they are used: by AddTab for the tab hints
// and by AddSetting for the setting hints.
constexpr char kSettingsHint[] = "Important Server settings";
constexpr char kFlowHint[] = "Manage bandwidth flow and behaviour";
constexpr char kFilterHint[] =
    "Multi-mode/type/masking flexible internet traffic filtration. Flowing from filter A through D (A->D)";
constexpr char kMimeHint[] =
    "Set of file extension to internet format associations (mime type). One per line in format \"file "
    "extension=mime/type\". Example: \"txt=text/plain\" | To restore defaults clear text box (right click > cut) and "
    "click \"Apply\" button | Special case 1: File name with no extension (e.g. \"abc.\") use \"<none>=text/plain\" - "
    "Server returns mime type \"text/plain\" for files with no extension | Special case 2: File name with no defined "
    "extension (e.g. \"abc.xxx\") use \"<notfound>=application/octet-stream\" - Server returns mime type "
    "\"application/octet-stream\" (binary data) for files with unspecified extension";
// Describes the three choices of every filter's mode list, stored as 0, 1 and 2 in this order.
constexpr char kModeHint[] =
    "Off: Filter not used (skipped) | Disallow: Permit all client requests, denying only those matching filters "
    "below | Allow: Deny all client requests, permitting only those matching filters below";
// Shown with the filter text of each of the four filter tabs.
constexpr char kFilterLinesHint[] =
    "One filter per line, using format \"type:name=mask1;mask2;mask3;\" | Type is one of three: \"i\" IP "
    "address/range, \"u\" user-agent and \"r\" referrer url | Mask is full or partial file name/extension fragment "
    "i.e. \"*.mp3\" or \"doc*.mp3\" | Example 1: \"i:192.168.0.1-192.168.0.255=*.mp3;*.wav;\" (sound files to "
    "a range of addresses) | Example 2: \"u:*bot*=*\" (every file to user-agents that contain \"bot\") | Example 3: "
    "\"r:*example.com*=*.jpg;*.gif;\" (pictures to pages that link from example.com)";

// How one setting is shown and stored.
struct SettingSpec {
  // The control kind handed to AddBoundControl, such as "droplist", "tick" or "edit"; "" in the
  // empty spec SpecOf returns for an unknown offset.
  const char* kind = "";
  std::string caption;
  // How storage keeps the value: integer, boolean, fixed, text or scrambled; SettingNone in the
  // empty spec.
  uint8_t type = SettingNone;
  // Handed to the control as its default text.
  std::string defaultText;
  // A range built by the storage's MakeIntRangeConstraint or MakeFixedRangeConstraint; empty for
  // free text and ticks.
  std::string constraint;
  // Drop list entries; every built-in list starts with its separator character: ";" for most, ","
  // for the port list and "\x01" for the mode list.
  std::string choices;
  // English text turned into help text by AddSetting; empty means the control gets no hint.
  const char* hint = "";
  bool grouped = false;  // shown with "," separators, stored without
};

// The storage's integer range constraint, e.g. Range(1, 65535) for the port.
std::string Range(int32_t lo, int32_t hi) { return tvirtualstorage::MakeIntRangeConstraint(lo, hi); }
std::string Default() { return TranslateTitle("default"); }
// ";0 - Default (No Limit)": the first choice of the per-address limits.
std::string NoLimitChoice() { return ";0 - " + Default() + " (" + TranslateTitle("no limit") + ")"; }
// The translated title followed by the translated "per IP/day" in parentheses.
std::string PerDay(const char* words) { return TranslateTitle(words) + " (" + Translate("per IP/day") + ")"; }

SettingSpec SpecOf(int32_t offset, const std::string& port, const std::string& ports) {
  // Offsets from kFilterModeA up to but not including kHeaderDump are the filter settings in
  // pairs: an even distance from kFilterModeA gives a mode list, an odd one a filter text, so
  // kFilterModeA + 4 is a mode list and kFilterModeA + 5 a filter text.
  if (offset >= S::kFilterModeA && offset < S::kHeaderDump) {
    if ((offset - S::kFilterModeA) % 2 == 0)
      return {"listb", TranslateTitle("mode"), SettingInteger, "0", Range(0, 2),
              "\x01" + TranslateTitle("off") + "\x01" + TranslateTitle("disallow") + "\x01" + TranslateTitle("allow"),
              kModeHint};
    return {"securityfilter", TranslateTitle("filters"), SettingText, "", "", "", kFilterLinesHint};
  }
  switch (offset) {
    case S::kPort:
      // The descriptor's port and ports, when given, replace the built-in default "80" and the
      // list ",80,81,82".
      return {"droplist", TranslateTitle("port"), SettingInteger, port.empty() ? "80" : port, Range(1, 65535),
              ports.empty() ? ",80,81,82" : ports,
              "Communications Port. Range 1-65536. Standard http (web) servers use port 80"};
    case S::kRecordLogs:
      return {"tick", TranslateTitle("record logs"), SettingBoolean, "1", "", "",
              "Bullet: Automatically record activity logs. Click \"Log\" link to view, and \"All Logs\" to view logs' "
              "Folder"};
    case S::kRequireAuth:
      return {"tick",
              TranslateTitlePhrase("require authorisation", TranslateTitle("require") + " " + TranslateTitle("authorisation")),
              SettingBoolean, "0", "", "",
              "Bullet: Access restricted to authorised clients (Username and Password required)"};
    case S::kUser:
      return {"edit", TranslateTitle("user name"), SettingScrambled, "", "", "", "Username - case sensitive"};
    case S::kPassword:
      return {"password", TranslateTitle("password"), SettingScrambled, "", "", "", "Password - case sensitive"};
    case S::kHitLimit:
      // 0, the first choice, is the default and means no limit; the trailing true marks the list
      // as grouped, which makes AddSetting switch the drop list to numeric mode.
      return {"droplist", PerDay("hit limit"), SettingInteger, "0", Range(0, INT32_MAX),
              NoLimitChoice() + ";50;100;200;300;400;500;700;1,000;2,000;10,000",
              "Maximum client hits (requests) permitted within 24 hours, before automatically and temporarily banning "
              "client",
              true};
    case S::kErrorLimit:
      return {"droplist", PerDay("error limit"), SettingInteger, "0", Range(0, INT32_MAX),
              NoLimitChoice() + ";1;2;5;10;12;15;20;25;30;40;50;75;100;200;250;300;350;400;450;500",
              "Maximum client errors (failed requests) permitted within 24 hours, before automatically and temporarily "
              "banning client",
              true};
    case S::kByteLimit:
      // Stored as a fixed value from zero up to the largest raw fixed value; also grouped.
      return {"droplist", PerDay("bandwidth limit"), SettingFixed, "0",
              tvirtualstorage::MakeFixedRangeConstraint(Fixed4(), Fixed4::FromRaw(INT64_MAX)),
              NoLimitChoice() +
                  ";50,000;100,000;250,000;500,000;1,000,000;10,000,000;20,000,000;50,000,000;100,000,000;120,000,000;"
                  "150,000,000;200,000,000;250,000,000;500,000,000;750,000,000;1,000,000,000;",
              "Maximum client bandwidth allowance permitted within 24 hours, before client automatically and "
              "temporarily banned",
              true};
    case S::kMimeTypes:
      // The default text comes from tmimes::DefaultText.
      return {"text",
              TranslatePhrase("Extension=mime/type (one per line)",
                              TranslateTitle("Extension=mime/type") + " " + Translate("one per line")),
              SettingText, tmimes::DefaultText(), "", "", ""};
    case S::kClosure403:
      return {"tick", TranslateTitle("403 force closure"), SettingBoolean, "0", "", "",
              "Forcibly close \"403\" (forbidden/banned) client connections"};
    case S::kPerIpConnections:
      // Limited to 0..65535 and not grouped, so its entries carry no "," separators.
      return {"droplist", TranslateTitle("maximum concurrent connections") + " (" + Translate("per IP") + ")",
              SettingInteger, "0", Range(0, 65535), ";0 - " + Default() + ";1;2;3;4;5;7;10;15;20;30;40;50;",
              "Maximum number of simultaneous client connections permitted"};
    case S::kTransferRate:
      // Default 1024000 bytes per second within 256..20480000; grouped, so an entry such as
      // "1,024,000" goes into storage as 1024000.
      return {"droplist",
              TranslateTitle("transfer rate") + " (" + Translate("bytes/sec") + ")",
              SettingInteger, "1024000", Range(256, 20480000),
              ";256;512;1,024;2,048;4,096;8,192;16,384;32,000;32,768;64,000;65,536;102,400;128,000;196,608;256,000;"
              "512,000;1,024,000;2,048,000;5,120,000;10,240,000",
              "Maximum upload/download data transfer speed per client connection", true};
    case S::kTransferTimeout:
      // Seconds between 10 and 300, default 120, which the choice list marks with its "- Default"
      // suffix.
      return {"droplist",
              TranslateTitle("transfer timeout") + " (10..300 " + Translate("seconds") + ")",
              SettingInteger, "120", Range(10, 300), ";10;15;20;25;30;40;50;60;120 - " + Default() + ";180;240;300",
              "Close idle connections (no data flow) after elapsed period in seconds"};
    case S::kHeaderDump:
      return {"tick", TranslateTitle("include request headers for errors"), SettingBoolean, "0", "", "",
              "Bullet: Embed client request header in log. Plain text and base 64 encoded formats - for server replies "
              "other than 200 or 206"};
    default:
      // An unknown offset gets the empty spec, which AddSetting still passes on to
      // AddBoundControl.
      return {};
  }
}

tvirtualcontrol* AddRow(tvirtualcontrol* page, const char* kind, const std::string& caption) {
  // A row for titles and the status panel, made through AddChild, with no setting bound to it.
  ControlRequest request;
  request.kind = kind;
  request.caption = caption;
  request.alignment = ControlAlignment::Row;
  return page->AddChild(std::move(request));
}

// The descriptor's optional value: a missing name is no error here.
std::string Optional(tdynamictext* descriptor, const char* name) {
  // An absent name, or no descriptor at all, gives "" without calling GetValue.
  return descriptor && descriptor->Vars().IndexOf(name) >= 0 ? descriptor->GetValue(name) : std::string();
}

}  // namespace

tmanagedserver::~tmanagedserver() {
  // Detach runs before anything is freed.
  Detach();
  // The panel and the controls look at the server: they go first.
  panel_ = nullptr;
  headerDumpTick_ = nullptr;
  tabs_ = nullptr;
  FreeChildren();
  // The gate, built in Create from the server that CreateServer returns, goes last, after the
  // children.
  gate_.reset();
}

// The plain server that Create hands to the gate.
std::unique_ptr<tserverbasic> tmanagedserver::CreateServer() { return CreatePlain<tserverbasic>(); }

bool tmanagedserver::Create(tformlink* form, std::string_view descriptor, int32_t index) {
  // When the base Create fails, nothing is built and false comes back.
  if (!tmanaged::Create(form, descriptor, index)) return false;
  Placement().rows = kRows;
  SetHeightMode(HeightMode::Rows);
  tdynamictext* d = Descriptor();
  // "basicshow" and "mimesshow" are read as integers; any nonzero value shows the authorisation
  // fields and the mime tab.
  basicShow_ = StrToIntLoose(Optional(d, "basicshow")) != 0;
  mimeShow_ = StrToIntLoose(Optional(d, "mimesshow")) != 0;
  // The gate is made before BuildTabs, which attaches the status panel to Server().
  gate_ = std::make_unique<tservergate>(index, basicShow_, mimeShow_, CreateServer());
  const bool suspended = form->LayoutSuspended();
  // Layout is suspended only if it was not already, and resumed only in that case, so a caller
  // that had suspended it keeps it suspended.
  if (!suspended) form->SuspendLayout(true);
  BuildTabs(Optional(d, "title"), Optional(d, "port"), Optional(d, "ports"));
  if (!suspended) form->SuspendLayout(false);
  // Stored values are loaded once every control exists.
  LoadControls(this);
  // The descriptor is freed last, after all its values have been read above.
  FreeDescriptor();
  return true;
}

void tmanagedserver::LoadControls(tvirtualcontrol* control) {
  // The controls show the stored values from the start, so the first apply keeps them.
  tvirtualcontrollist& children = control->Children();
  // Depth first: each child, then its own children, so controls on the tab pages are reached
  // through the pages.
  for (int i = 0; i < children.Count(); ++i) {
    tvirtualcontrol* child = children.Item(i);
    // Only controls bound to a setting load from storage.
    if (child->SettingsIndex() >= 0) child->StorageEvent(StorageEventLoad);
    LoadControls(child);
  }
}

tvirtualcontrol* tmanagedserver::AddTab(const std::string& caption, const char* hint, int32_t kind) {
  int32_t slot = -1;
  // Every tab has the same icon; the hint goes through RecordHelpText and kind is passed on to
  // AddPage.
  tvirtualcontrol* page = tabs_->AddPage(caption, kTabIcon, slot, kind, RecordHelpText(hint));
  return page;
}

tvirtualcontrol* tmanagedserver::AddSetting(tvirtualcontrol* page, int32_t offset, const std::string& port,
                                            const std::string& ports) {
  if (!page) return nullptr;
  const SettingSpec setting = SpecOf(offset, port, ports);
  ControlRequest request;
  request.kind = setting.kind;
  request.caption = setting.caption;
  request.extra = setting.choices;
  // An empty hint leaves the request's hint empty rather than recording an empty help text.
  request.hint = setting.hint[0] ? RecordHelpText(setting.hint) : std::string();
  request.alignment = ControlAlignment::Row;
  // The storage index is this server's base index plus the offset, so each offset in S names one
  // stored value of this server.
  request.settingsIndex = SettingsIndex() + offset;
  request.settingType = setting.type;
  request.defaultText = setting.defaultText;
  request.constraint = setting.constraint;
  tvirtualcontrol* control = page->AddBoundControl(std::move(request));
  // Only drop lists whose spec is grouped switch to numeric mode 1.
  if (auto* drop = dynamic_cast<tvirtualdroplist*>(control); drop && setting.grouped) drop->NumericMode = 1;
  return control;
}

void tmanagedserver::BuildTabs(const std::string& title, const std::string& port, const std::string& ports) {
  tformlink* form = Form();
  // Without the pages control nothing is built and panel_ and headerDumpTick_ stay null, which
  // Apply checks for.
  tabs_ = dynamic_cast<tvirtualpages*>(AddControl(form, "pages_", "", "", "", ControlAlignment::Row, this));
  if (!tabs_) return;
  tabs_->EnableTabStrip();
  tabs_->SetCaption(title.empty() ? TranslateTitle("server") : title);
  // Every setting added below gets the descriptor's port and port list.
  const auto add = [&](tvirtualcontrol* page, int32_t offset) { return AddSetting(page, offset, port, ports); };

  if (tvirtualcontrol* page = AddTab(TranslateTitle("settings"), kSettingsHint, 1)) {
    // The status panel comes first on the settings tab and is attached to the server.
    panel_ = dynamic_cast<tvirtualpanelserver*>(AddRow(page, "panelserver", ""));
    if (panel_) panel_->Attach(Server());
    AddRow(page, "titlesmall", TranslateTitle("settings"));
    add(page, S::kPort);
    // User name, password and the authorisation switch appear only with basicShow_.
    if (basicShow_)
      for (int32_t offset : {S::kRequireAuth, S::kUser, S::kPassword}) add(page, offset);
    AddRow(page, "titlesmall", TranslateTitle("logs"));
    add(page, S::kRecordLogs);
    // Kept so Apply can enable it only while logs are recorded.
    headerDumpTick_ = add(page, S::kHeaderDump);
  }
  if (tvirtualcontrol* page = AddTab(TranslateTitle("flow"), kFlowHint, 1)) {
    for (int32_t offset : {S::kTransferRate, S::kTransferTimeout, S::kPerIpConnections, S::kHitLimit, S::kErrorLimit,
                           S::kByteLimit, S::kClosure403})
      add(page, offset);
  }
  // Four filter tabs A to D: tab i gets mode kFilterModeA + 2 * i and text kFilterLinesA + 2 * i,
  // so tab C (i = 2) gets kFilterModeA + 4.
  for (int32_t i = 0; i < 4; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    if (tvirtualcontrol* page = AddTab(TranslateTitle("filter") + " " + letter, kFilterHint, 0)) {
      add(page, S::kFilterModeA + 2 * i);
      add(page, S::kFilterLinesA + 2 * i);
    }
  }
  // The mime tab exists only with mimeShow_.
  if (mimeShow_)
    if (tvirtualcontrol* page = AddTab(TranslateTitle("mime types"), kMimeHint, 0)) add(page, S::kMimeTypes);
  // The settings tab, the first one added, is shown first.
  tabs_->SetActivePage(0);
}

void tmanagedserver::Apply(uint8_t broadcast) {
  // Only the appearance broadcast applies anything, and only once a gate exists.
  if (broadcast != StorageEventAppearance || !gate_) return;
  gate_->Apply(3);
  if (headerDumpTick_)
    if (tvirtualstorage* store = GetStorage()) headerDumpTick_->SetEnabled(store->GetBoolean(SettingsIndex() + S::kRecordLogs));
}

void tmanagedserver::StorageEvent(uint8_t code) {
  // The base class handles the event before the settings are applied.
  tmanaged::StorageEvent(code);
  Apply(code);
}

bool tmanagedserver::GateRequest(tclientremote* connection, std::string& header, std::string& body, bool& handled) {
  // Without a gate the request is not gated and handled is left untouched.
  return gate_ && gate_->GateRequest(connection, header, body, handled);
}
