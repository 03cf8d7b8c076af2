// tvirtualpanelserver, the statistics panel of one server: a small title with four links to
// the logs (the folder, the traffic file, the banned and the activity log) and four rows:
// the address with the state, the hits, the bytes moved and the connections. It shows a TCP
// server, a UDP request server or a datagram exchange, and refreshes itself every second.
//
//   auto* panel = static_cast<tvirtualpanelserver*>(AddControl(form, "panelserver", "", ...));
//   panel->Attach(server);       // a tserverbasic*, tserverudp* or tudppackets*
//   panel->Attach({});           // nothing attached: "Offline", no hits, no bytes
//
// The panel does not own what it shows: whoever frees the server attaches nothing first (or
// frees the panel with it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "netserver/netsession.h"
#include "toolkit/page.h"

class tserverbasic;
class tserverudp;
class tudppackets;
class tvirtualrows;

// Why a server could not listen, as the panel says it: "port 8080 is in use", or for any
// other refusal "port 8080 cannot be opened".
std::string ListenFailureText(const tnetsession::BindFailure& failure);

class tvirtualpanelserver : public tvirtualpage {
 public:
  using ServerRef = std::variant<std::monostate, tserverbasic*, tserverudp*, tudppackets*>;
  enum LinkKind : uint8_t { kFolderLink = 0, kTrafficLink = 1, kBannedLink = 2, kActivityLink = 3 };

  ~tvirtualpanelserver() override;
  using tvirtualpage::Create;
  // The title (caption, or "Server Information" when empty), the links and the rows.
  bool Create(tformlink* form, const std::string& caption);
  using tvirtualcontrol::Attach;
  // Attaches and refreshes when the server differs from the attached one.
  void Attach(ServerRef server);
  const ServerRef& Attached() const { return server_; }
  void TimerTick() override { Refresh(); }
  void Refresh();
  // The click of a link: opens its log or the folder; nothing while no server is attached.
  void OpenLink(tvirtualcontrol* link);

  tvirtualcontrol* Title() const { return title_; }
  tvirtualrows* Rows() const { return rows_; }
  tvirtualcontrol* Link(LinkKind kind) const { return links_[kind]; }

 private:
  std::string RowsText();
  void UpdateLinks();

  ServerRef server_;
  tvirtualcontrol* title_ = nullptr;
  tvirtualrows* rows_ = nullptr;
  std::array<tvirtualcontrol*, 4> links_{};
};
