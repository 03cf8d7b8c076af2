// The server settings applied, and the gate every request passes.
#include "netserver/servergate.h"

#include <algorithm>

#include "foundation/dates.h"
#include "foundation/storage.h"
#include "netserver/httpheader.h"
#include "netserver/mimes.h"
#include "netserver/netsession.h"
#include "netserver/network.h"
#include "netserver/rawlog.h"
#include "netserver/securityip.h"
#include "netserver/wec.h"

// Takes the server it is given, or creates a plain tserverbasic when given none; the rest of the
// class uses server_ without checking it. The pool size of 100 and the body limit of 32767 set
// here hold until code elsewhere changes them, since Apply sets neither.
tservergate::tservergate(int32_t base, bool basicShow, bool mimeShow, std::unique_ptr<tserverbasic> server)
    : base_(base), basicShow_(basicShow), mimeShow_(mimeShow), server_(std::move(server)) {
  if (!server_) server_ = CreatePlain<tserverbasic>();
  server_->SetPoolSize(100);
  server_->SetBodyLimit(32767);
  // Every request the server relays passes through GateRequest, and its return value goes back to
  // the server unchanged.
  server_->OnRequest = [this](tclientremote* c, std::string& header, std::string& body, bool& handled) {
    return GateRequest(c, header, body, handled);
  };
}

tservergate::~tservergate() = default;

// Each setting sits at base_ plus its offset. Without a storage nothing is defined. An empty port
// argument gives "80" as the default. The user, password and require-auth settings exist only with
// basicShow_, and the MIME text only with mimeShow_.
void tservergate::DefineSettings(const std::string& port) {
  tvirtualstorage* s = GetStorage();
  if (!s) return;
  const int32_t b = base_;
  s->DefineWithDefault(b + kPort, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(1, 65535), port.empty() ? "80" : port);
  s->DefineWithDefault(b + kRecordLogs, SettingBoolean, "", "1");
  if (basicShow_) {
    s->DefineWithDefault(b + kRequireAuth, SettingBoolean, "", "0");
    s->DefineWithDefault(b + kUser, SettingScrambled, "", "");
    s->DefineWithDefault(b + kPassword, SettingScrambled, "", "");
  }
  s->DefineWithDefault(b + kHitLimit, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(0, INT32_MAX), "0");
  s->DefineWithDefault(b + kErrorLimit, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(0, INT32_MAX), "0");
  s->DefineWithDefault(b + kByteLimit, SettingFixed, "", "0");
  if (mimeShow_) s->DefineWithDefault(b + kMimeTypes, SettingText, "", tmimes::DefaultText());
  s->DefineWithDefault(b + kClosure403, SettingBoolean, "", "0");
  s->DefineWithDefault(b + kPerIpConnections, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(0, 65535), "0");
  s->DefineWithDefault(b + kTransferRate, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(256, 20480000), "1024000");
  s->DefineWithDefault(b + kTransferTimeout, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(10, 300), "120");
  // Each filter takes two slots, its mode and then its lines: A at b + 13 and b + 14, B at 15 and
  // 16, and so on up to D at 19 and 20, which is why the header dump sits at offset 21.
  for (int i = 0; i < 4; ++i) {
    s->DefineWithDefault(b + kFilterModeA + 2 * i, SettingInteger, tvirtualstorage::MakeIntRangeConstraint(0, 2), "0");
    s->DefineWithDefault(b + kFilterLinesA + 2 * i, SettingText, "", "");
  }
  s->DefineWithDefault(b + kHeaderDump, SettingBoolean, "", "0");
}

void tservergate::Apply(int broadcast) {
  if (broadcast != 3) return;
  // An exception stops the rest of the steps silently. Settings applied before it stay in force,
  // and the later ones keep their previous values.
  try {
    tvirtualstorage* s = GetStorage();
    tnetwork* network = GetNetwork();
    if (!s || !network) return;
    const int32_t b = base_;
    network->SetBandwidth(s->GetInteger(b + kTransferRate));
    // The setting holds seconds, so the default of 120 becomes 120000 ms.
    const Fixed4 timeout = Fixed4::Ms(static_cast<int64_t>(s->GetInteger(b + kTransferTimeout)) * 1000);
    network->SetIdleTimeout(timeout);
    // Bytes trickling in renew the idle time-out, so a header has a deadline of its own from
    // the accept on, never longer than the time-out, and a body and a reply a least rate.
    server_->FollowTimeout(network->IdleTimeout());
    if (mimeShow_)
      if (tmimes* mimes = GetMimes()) {
        mimes->Reset();
        mimes->Load(s->GetText(b + kMimeTypes));
      }
    for (int i = 0; i < 4; ++i) filters_[static_cast<size_t>(i)].Load(b + kFilterModeA + 2 * i);
    // A "*" token turns the authorisation check off, because GateRequest skips it for that value.
    if (basicShow_ && s->GetBoolean(b + kRequireAuth))
      tnetsession::MakeAuthToken(true, true, s->GetText(b + kUser), s->GetText(b + kPassword), token_);
    else
      token_ = "*";
    const bool log = s->GetBoolean(b + kRecordLogs);
    server_->SetLogEnabled(log);
    // The header dump needs request logging to be on as well.
    if (trawlog* rawlog = GetRawLog()) rawlog->SetHeaderDump(log && s->GetBoolean(b + kHeaderDump));
    if (tsecurityip* limits = GetSecurityIp()) limits->LoadLimits(b + kHitLimit);
    server_->SetPerIpLimit(s->GetInteger(b + kPerIpConnections));
    server_->SetPort(s->GetText(b + kPort));
    server_->Set403Closure(s->GetBoolean(b + kClosure403));
  } catch (...) {
  }
}

// Filters A to D are asked in order. The first one that refuses ends the request: header and body
// are emptied, handled is false and the result is false.
bool tservergate::GateRequest(tclientremote* c, std::string& header, std::string& body, bool& handled) {
  try {
    bool judged = false;
    for (const tsecurityfilter& f : filters_) {
      if (!f.Allows(c->PeerAddress(), header)) {
        header.clear();
        body.clear();
        handled = false;
        return false;
      }
      // judged turns true once any filter that is in force has let the request through.
      judged = judged || f.InForce();
    }
    // The filters judged the path as it resolves; the handler acts on that path, so no other
    // spelling of a path they refuse ("/a/..", "%2e%2e", "%2f") reaches it as another.
    if (judged) {
      std::string target, version = "*", protocol = "*", method = "*";
      if (tsecurityfilter::JudgedTarget(header, target))
        tnetsession::RequestLineParts(header, static_cast<int32_t>(header.size()), version, protocol, target, method, 's');
    }
    // Only connections in HTTP mode are asked for a Basic authorisation. Raw-mode connections pass
    // without it.
    if (c->Mode() == tclientremote::kHttp && token_ != "*") {
      std::string given;
      httpheader::HeaderValue(header, "Authorization: Basic ", given);
      // On failure the header and body are replaced by a 401 response. Its body is the page from
      // twec, or empty when there is no twec.
      if (!tnetsession::CheckBasic(given, token_)) {
        header.clear();
        twec* wec = GetWec();
        body = wec ? wec->Page(twec::kPage401) : std::string();
        std::string now;
        if (tdates* dates = GetDates()) dates->HttpDateNow(now);
        httpheader::BuildResponseHeader(header, body, tclientremote::kDefaultServerName, now, "html", "", 401, true);
        handled = false;
        return false;
      }
    }
    if (ContentHandler) {
      ContentHandler(c, header, body, handled);
      return true;
    }
  } catch (...) {
  }
  // This point is reached with no content handler, or after an exception. It returns true with an
  // empty header and body, while a refusal returns false.
  header.clear();
  body.clear();
  handled = false;
  return true;
}
