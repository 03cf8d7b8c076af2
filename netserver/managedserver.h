// tmanagedserver, the settings page of an HTTP server: 22 settings from the page's base
// index b (b .. b + 21) on tabs for the server itself (with its statistics panel), the
// flow limits, the request filters A to D and the MIME table. The page owns the request gate,
// and with it the server and the filters; every apply of the settings store reaches them.
//
//   "MANAGEDSERVER22" with the settings index b and a descriptor such as
//   "|title: Web server|port: 8080|ports: ,8080,8081|basicshow: 1|mimesshow: 1"
//
// The page answers every admitted request with the 403 page until its owner sets the
// content handler (ContentHandler()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "netserver/servergate.h"
#include "toolkit/managed.h"

class tvirtualpages;
class tvirtualpanelserver;

class tmanagedserver : public tmanaged {
 public:
  static constexpr int32_t kRows = 17;

  ~tmanagedserver() override;
  using tmanaged::Create;
  bool Create(tformlink* form, std::string_view descriptor, int32_t index) override;
  // The page's server; a page of another kind may serve through a server of its own.
  virtual std::unique_ptr<tserverbasic> CreateServer();
  // The settings store's apply broadcast: only the appearance pass (3), which follows the
  // controls' loading, applies the settings.
  void Apply(uint8_t broadcast);
  void StorageEvent(uint8_t code) override;
  bool GateRequest(tclientremote* connection, std::string& header, std::string& body, bool& handled);

  tservergate* Gate() const { return gate_.get(); }
  tserverbasic* Server() const { return gate_ ? gate_->Server() : nullptr; }
  RequestEvent& ContentHandler() { return gate_->ContentHandler; }
  tvirtualpages* Tabs() const { return tabs_; }
  tvirtualpanelserver* Panel() const { return panel_; }
  bool ShowsBasic() const { return basicShow_; }
  bool ShowsMime() const { return mimeShow_; }

 private:
  void BuildTabs(const std::string& title, const std::string& port, const std::string& ports);
  tvirtualcontrol* AddTab(const std::string& caption, const char* hint, int32_t kind);
  // The bound control of the setting at offset from the base.
  tvirtualcontrol* AddSetting(tvirtualcontrol* page, int32_t offset, const std::string& port, const std::string& ports);

  static void LoadControls(tvirtualcontrol* control);

  std::unique_ptr<tservergate> gate_;
  tvirtualpages* tabs_ = nullptr;
  tvirtualpanelserver* panel_ = nullptr;
  tvirtualcontrol* headerDumpTick_ = nullptr;
  bool basicShow_ = false, mimeShow_ = false;
};
