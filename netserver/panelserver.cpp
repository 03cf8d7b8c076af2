// The server statistics panel.
#include "netserver/panelserver.h"

#include <type_traits>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/program.h"
#include "netserver/rawlog.h"
#include "netserver/serverbasic.h"
#include "netserver/udppackets.h"
#include "netserver/udpserver.h"
#include "platform/net.h"
#include "toolkit/factory.h"
#include "toolkit/infobars.h"
#include "translation/multilingual.h"

namespace {

// A folder of logs, and a page of text (the three log links share it).
constexpr char kFolderIcon[] =
    "T3F00K00)300WAu8)xVb))))V7CQ~00000000000000000000000000000000000000000000089000008QA99900PQQQQ108QQQQA00PQA9999"
    "9QAaaaaCPAaaaaC8AaaaaC09aaaaC009999900000000000000000000000000000000#";
constexpr char kLogIcon[] =
    "T2G00K0003CmWAu8V7CQ))))~000000000000L100GfQ10GghQ00fkg10flgQ0aggg1Gggg60fggQ0GggQ00fgg50GfQT10GLKN0000r5000GT1"
    "000K70000L00000000000#";

struct LinkRow {
  const char* caption;
  const char* secondWord;  // translated apart, after a blank, unless the phrase has its own text
  const char* icon;
  const char* hint;
};
constexpr LinkRow kLinks[] = {
    {"all logs", nullptr, kFolderIcon, "Display Program specific log Folder"},
    {"traffic", "information", kLogIcon, "View current Traffic Information (plain text)"},
    {"banned", "log", kLogIcon, "View current Banned log (plain text)"},
    {"log", nullptr, kLogIcon, "View current Activity log (plain text)"},
};

template <class T>
T* As(const tvirtualpanelserver::ServerRef& ref) {
  T* const* p = std::get_if<T*>(&ref);
  return p ? *p : nullptr;
}

std::string Row(const char* label, const std::string& value) { return TranslateTitle(label) + "\t" + value; }

std::string Grouped(Fixed4 n) { return tgeneral::IntToStrGrouped(n.Trunc()); }

// Where the server's sockets are bound, as a peer must reach them: every local address is
// 0.0.0.0. The host's own address would name a place it may not listen at all.
std::string ListeningAddress() { return IpToStr(platform::net::BindAddress()); }

// What the rows show of one server.
struct Totals {
  bool present = false;
  bool online = false;
  uint16_t port = 0;
  tnetsession::BindFailure failure;
  Fixed4 hits, bytes;
  bool hasConnections = false;
  int32_t connections = 0, pool = 0;
  std::string load;
};

Totals TotalsOf(const tvirtualpanelserver::ServerRef& ref) {
  Totals t;
  if (tserverbasic* s = As<tserverbasic>(ref)) {
    t.present = true;
    t.online = s->IsListening();
    t.port = s->BoundPort();
    t.failure = s->ListenFailure();
    t.hits = s->ConnectionsTotal();
    t.bytes = s->BytesSent() + s->BytesReceived();
    t.hasConnections = true;
    t.connections = s->PeakConnections(true);
    t.pool = s->PoolSize();
  } else if (tserverudp* u = As<tserverudp>(ref)) {
    t.present = true;
    t.online = u->IsOpen();
    t.port = u->BoundPort();
    t.hits = u->Requests();
    t.bytes = u->BytesSent() + u->BytesReceived();
  } else if (tudppackets* p = As<tudppackets>(ref)) {
    t.present = true;
    t.online = p->IsOpen();
    t.port = p->BoundPort();
    t.hits = p->DatagramsReceived();
    t.bytes = p->BytesSent() + p->BytesReceived();
    t.load = p->LoadText();
  }
  return t;
}

}  // namespace

std::string ListenFailureText(const tnetsession::BindFailure& failure) {
  std::string text = Translate(failure.error == platform::net::kErrAddrInUse ? "port * is in use" : "port * cannot be opened");
  tgeneral::ReplaceAll(text, "*", std::to_string(failure.port));
  return text;
}

tvirtualpanelserver::~tvirtualpanelserver() { Detach(); }

bool tvirtualpanelserver::Create(tformlink* form, const std::string& caption) {
  if (!tvirtualpage::Create(form)) return false;
  SetHeightMode(HeightMode::FitChildren);
  const std::string title = caption.empty() ? TranslateTitle("server information") : caption;
  title_ = AddControl(form, "titlesmall", title, "", RecordHelpText("Server information/statistics"),
                      ControlAlignment::Row, this);
  // A link made right after the title joins the title's own row, at its right.
  for (size_t i = 0; i < std::size(kLinks); ++i) {
    const LinkRow& row = kLinks[i];
    std::string text = TranslateTitle(row.caption);
    if (row.secondWord)
      text = TranslateTitlePhrase(std::string(row.caption) + " " + row.secondWord, text + " " + TranslateTitle(row.secondWord));
    tvirtualcontrol* link = AddControl(form, "link", text, row.icon, "", ControlAlignment::None, this,
                                       [this](tvirtualcontrol* sender) { OpenLink(sender); });
    if (link) link->Behaviour().helpLine2 = RecordHelpText(row.hint);
    links_[i] = link;
  }
  rows_ = dynamic_cast<tvirtualrows*>(AddControl(form, "rows", "", "TABS:S5,L0,L150", title, ControlAlignment::Row, this));
  if (rows_) rows_->SetRowCount(4);
  SetTimer(1000);
  Refresh();
  return true;
}

void tvirtualpanelserver::Attach(ServerRef server) {
  // A null server of any kind is no server.
  if (std::visit([](auto p) { if constexpr (std::is_pointer_v<decltype(p)>) return p == nullptr; else return false; }, server))
    server = std::monostate{};
  if (server == server_) return;
  server_ = server;
  Refresh();
}

std::string tvirtualpanelserver::RowsText() {
  const Totals t = TotalsOf(server_);
  const std::string state = TranslateTitle(t.online ? "online" : "offline");
  std::string address = state;
  // Offline, the port it tried is known once a try failed; before any try it is not.
  std::string port = "?";
  if (t.online) port = std::to_string(t.port);
  else if (t.failure.error != 0 && t.failure.port > 0) port = std::to_string(t.failure.port);
  if (t.present) address = ListeningAddress() + ":" + port + " / " + state;
  if (!t.online && t.failure.error != 0) address += " (" + ListenFailureText(t.failure) + ")";
  std::string text = Row("address", address) + "\r\n" + Row("hits", Grouped(t.hits)) + "\r\n" +
                     Row("bandwidth", Grouped(t.bytes) + " " + Translate("bytes"));
  if (t.hasConnections)
    text += "\r\n" + Row("connections", tgeneral::IntToStrGrouped(t.connections) + " / " +
                                            tgeneral::IntToStrGrouped(t.pool));
  if (!t.load.empty()) text += "\r\n" + t.load;
  return text;
}

void tvirtualpanelserver::Refresh() {
  if (rows_) {
    // The rows repaint only when what they show changed.
    const std::string text = RowsText() + "\r\n";
    if (text != rows_->Lines().Text()) rows_->Lines().SetText(text);
  }
  UpdateLinks();
}

void tvirtualpanelserver::UpdateLinks() {
  const bool logged = As<tserverbasic>(server_) || As<tserverudp>(server_);
  const bool exchange = As<tudppackets>(server_) != nullptr;
  trawlog* log = logged ? GetRawLog() : nullptr;
  const bool exists[4] = {logged, log && log->TrafficLogExists(), log && log->BannedLogExists(),
                          log && log->ActivityLogExists()};
  for (size_t i = 0; i < links_.size(); ++i) {
    if (!links_[i]) continue;
    // An exchange writes no logs of its own: its panel offers none, nor their folder.
    links_[i]->SetVisible(!exchange);
    links_[i]->SetEnabled(exists[i]);
  }
}

void tvirtualpanelserver::OpenLink(tvirtualcontrol* link) {
  if (std::holds_alternative<std::monostate>(server_) || !link) return;
  trawlog* log = GetRawLog();
  if (!log) return;
  if (link == links_[kActivityLink]) log->OpenActivityLog();
  else if (link == links_[kBannedLink]) log->OpenBannedLog();
  else if (link == links_[kTrafficLink]) log->OpenTrafficLog();
  else if (link == links_[kFolderLink]) log->OpenLogFolder();
}
