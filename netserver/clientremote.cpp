// One connection: reading the request, handing it on, sending the reply, finishing.
#include "netserver/clientremote.h"

#include <algorithm>
#include <utility>

#include "foundation/encoders.h"
#include "foundation/programstate.h"
#include "netserver/httpheader.h"
#include "netserver/netsession.h"
#include "netserver/rawlog.h"
#include "netserver/securityip.h"
#include "netserver/serverbasic.h"
#include "netserver/wec.h"

namespace {
constexpr size_t kBodyStep = 1024000;
// A body up to this size travels with its header in one send.
constexpr size_t kBodyWithHeader = 65536;
// What a place keeps of its texts' memory from one connection to the next: enough for the
// usual request and reply, not the largest it ever carried.
constexpr size_t kKeptBytes = 2 * kBodyWithHeader;

// The body grows in large steps, so a long upload is not copied again for every read.
void AppendBody(std::string& body, std::string_view more) {
  if (body.capacity() < body.size() + more.size())
    body.reserve(std::max(body.size() + more.size(), body.capacity() + kBodyStep));
  body.append(more);
}

bool HasLengthLine(std::string_view header) {
  std::string value;
  return httpheader::HeaderValue(header, "content-length: ", value);
}
}  // namespace

void tclientremote::Create() {
  trootobject::Create();
  automaticLength_ = true;
  bodyLimit_ = INT32_MAX;
  // The socket table runs its listeners with itself as the sender.
  if (tnetwork* network = GetNetwork())
    listener_ = network->AddListener([this](void* sender) { Process(*static_cast<tnetwork*>(sender)); });
}

tclientremote::~tclientremote() {
  try {
    if (auto ended = std::exchange(OnEnd, nullptr)) ended(this);
  } catch (...) {
  }
  try {
    if (tnetwork* network = NetworkSlot.Get()) {
      network->RemoveListener(listener_);
      network->Close(ticket_);
    }
  } catch (...) {
  }
}

bool tclientremote::IsIdle() { return ticket_.IsZero() && !attached_ && !finishing_ && !finished_; }

bool tclientremote::IsActive() const { return attached_ && !finishing_ && !finished_; }

bool tclientremote::Attach(SocketTicket ticket) {
  if (ticket.IsZero() || !IsIdle()) return false;
  attached_ = true;
  start_ = TickTime();
  headerDone_ = active_ = complete_ = replying_ = keepOpen_ = false;
  LogInfo.clear();
  LogExtraLines.clear();
  OnEnd = nullptr;
  requestLog_.clear();
  replyCopy_.clear();
  header_.clear();
  body_.clear();
  outHeader_.Clear();
  outBody_.Clear();
  expected_ = -1;
  used_ = 0;
  searchFrom_ = 1;
  status_ = 200;
  explicitCode_ = kNoCode;
  bytesSent_ = bytesReceived_ = Fixed4();
  ticket_ = ticket;
  tnetwork* network = GetNetwork();
  peer_ = network ? network->GetPeerIp(ticket) : 0;
  if (network) {
    // The socket's own events serve it at once; the poll is left for time-outs.
    auto serve = [this](tnetwork* sender, SocketTicket t) {
      if (t == ticket_) Process(*sender);
    };
    network->SetOnRead(ticket, serve);
    network->SetOnWrite(ticket, serve);
  }
  client_ = peer_;
  active_ = !ticket_.IsZero();
  if (!active_) {
    if (OnFinished) OnFinished(this);
    attached_ = false;
  }
  return active_;
}

void tclientremote::Close(int32_t code) {
  if (!IsActive()) return;
  explicitCode_ = code;
  finishing_ = true;
}

void tclientremote::CloseNow(int32_t code) {
  Close(code);
  if (finishing_) Finish();
}

void tclientremote::Process() {
  if (!IsActive()) return;
  if (tnetwork* network = GetNetwork()) Process(*network);
}

void tclientremote::Process(tnetwork& network) {
  if (processing_) {
    // An event that arrives inside our own transfer (the socket table lets messages through
    // while it reads) is looked at once the transfer is done.
    network.ProcessSoon();
    return;
  }
  processing_ = true;
  try {
    ProcessOnce(network);
  } catch (...) {
  }
  processing_ = false;
}

void tclientremote::ProcessOnce(tnetwork& network) {
  if (AppState.load() >= 2 || !IsActive()) return;
  if (!network.IsValid(ticket_)) {
    Close();
  } else {
    if (!complete_) {
      const bool wasReplying = replying_;
      if (replying_) SendSome(network);
      else Receive(network);
      if (!finishing_ && headerDone_ && !complete_ && !replying_ && (expected_ < 0 || used_ >= expected_))
        RequestComplete();
      // A reply made at once goes out in the same turn.
      if (!wasReplying && replying_ && IsActive()) SendSome(network);
    }
    if (IsActive()) {
      if (!replying_) {
        if (!network.CanReceive(ticket_) || (complete_ && network.IsClosing(ticket_))) Close();
        else if (!headerDone_ && headerDeadline_ > Fixed4() && TickTime() - start_ >= headerDeadline_)
          Close(kTimedOut);
        else if (headerDone_ && !complete_ && FellShort(network, bytesReceived_.Trunc()))
          Close(kTimedOut);
      } else if (!network.CanSend(ticket_, outHeader_.Pending(), false) &&
                 !network.CanSend(ticket_, outBody_.Pending(), keepOpen_)) {
        Close();
      } else if (outHeader_.Empty() && outBody_.Empty()) {
        // Nothing waits for the peer: the handler is making more, and the peer owes nothing.
        StartPace(bytesSent_.Trunc());
      } else if (FellShort(network, bytesSent_.Trunc())) {
        // The peer takes the reply too slowly (or not at all, half-closed or not).
        Close(kTimedOut);
      }
    }
  }
  if (finishing_) Finish();
}

void tclientremote::SendSome(tnetwork& network) {
  int32_t sent = 0;
  if (!outHeader_.Empty()) {
    sent = network.Send(ticket_, outHeader_);
    // Past the header, what went out was body carried in the same buffer.
    const int64_t body = std::max<int64_t>(0, sent - headerLeft_);
    headerLeft_ = std::max<int64_t>(0, headerLeft_ - sent);
    used_ += body;
  } else if (!outBody_.Empty()) {
    sent = network.Send(ticket_, outBody_);
    used_ += sent;
  }
  if (sent > 0) {
    bytesSent_ += Fixed4::Count(sent);
    if (totalSent_) *totalSent_ += Fixed4::Count(sent);
    // More may go out at once; a full socket stops sending and its readiness brings us back.
    if (!outHeader_.Empty() || !outBody_.Empty()) network.ProcessSoon();
  }
  if (status_ != 403 && outHeader_.Empty() && outBody_.Empty() && OnMoreData) {
    std::string more;
    keepOpen_ = false;
    OnMoreData(this, more, keepOpen_);
    if (!more.empty()) {
      expected_ += static_cast<int64_t>(more.size());
      outBody_.Append(more);
    }
  }
}

void tclientremote::Receive(tnetwork& network) {
  std::string data;
  // The socket table lets messages through while it reads: this place may have been given to
  // another connection meanwhile, and what was read then belongs to none.
  const SocketTicket ticket = ticket_;
  const int32_t got = network.Receive(ticket, data);
  if (got < 1 || !IsActive() || !(ticket_ == ticket)) return;
  bytesReceived_ += Fixed4::Count(got);
  if (totalReceived_) *totalReceived_ += Fixed4::Count(got);
  if (mode_ == kRaw && !headerDone_) {
    header_ += data;
    if (header_.size() < 2) return;
    data = header_.substr(2);
    const int64_t length = (static_cast<uint8_t>(header_[0]) << 8) | static_cast<uint8_t>(header_[1]);
    header_.resize(2);
    expected_ = std::min<int64_t>(length, bodyLimit_);
    headerDone_ = true;
    StartPace(bytesReceived_.Trunc() - static_cast<int64_t>(data.size()));
    if (log_) requestLog_ = "GET / TCP\r\nContent-Length: " + std::to_string(length + 2) + "\r\n";
    if (expected_ > 0 && !data.empty())
      AppendBody(body_, std::string_view(data).substr(0, static_cast<size_t>(expected_)));
    used_ = static_cast<int64_t>(body_.size());
    if (OnData) OnData(this, header_, body_, 0);
    return;
  }
  if (headerDone_) {
    const int64_t room = expected_ < 0 ? 0 : std::max<int64_t>(expected_ - used_, 0);
    const std::string_view take = std::string_view(data).substr(0, static_cast<size_t>(std::min<int64_t>(room, got)));
    AppendBody(body_, take);
    used_ += static_cast<int64_t>(take.size());
    if (OnData) OnData(this, header_, body_, 0);
    return;
  }
  header_ += data;
  int32_t end = 0;
  const bool found = tnetsession::HeaderEndFrom(header_, searchFrom_, end);
  // The limit holds however the bytes came: one read may bring several times the limit, the
  // header's end among them.
  if (found ? end > kHeaderLimit : header_.size() > static_cast<size_t>(kHeaderLimit)) {
    if (log_) requestLog_ = header_.substr(0, static_cast<size_t>(kHeaderLimit));
    Close(kHeaderTooLong);
    return;
  }
  if (found) {
    std::string rest = header_.substr(static_cast<size_t>(end));
    header_.resize(static_cast<size_t>(end));
    HeaderComplete(rest);
    return;
  }
  searchFrom_ = std::max<int32_t>(1, static_cast<int32_t>(header_.size()) - 2);
}

void tclientremote::HeaderComplete(std::string& rest) {
  tnetwork* network = GetNetwork();
  headerDone_ = true;
  std::string value;
  expected_ = -1;
  if (httpheader::HeaderValue(header_, "content-length: ", value))
    expected_ = std::min<int64_t>(std::max<int32_t>(StrToIntLoose(value), 0), bodyLimit_);
  network->SetResource(ticket_, trawlog::ScrubCredentials(httpheader::FirstLine(header_)));
  // The client address is fixed here, whether or not the request is logged, so the hit now
  // and the outcome later are counted under the same address.
  client_ = httpheader::ProxySourceIp(header_, peer_);
  network->SetClientIp(ticket_, client_);
  if (log_) requestLog_ = header_;
  if (server_ && !server_->PerIpGate(peer_, header_, Fixed4::Count(static_cast<int64_t>(rest.size())))) {
    // Refused: answered at once. Waiting for a body that may trickle in for hours would let
    // an address over its limit, or banned, hold every place it opens.
    status_ = 403;
    expected_ = 0;
  }
  StartPace(bytesReceived_.Trunc() - static_cast<int64_t>(rest.size()));
  if (expected_ >= 0 && static_cast<int64_t>(rest.size()) > expected_) rest.resize(static_cast<size_t>(expected_));
  AppendBody(body_, rest);
  used_ = static_cast<int64_t>(body_.size());
  if (status_ != 403 && OnData) OnData(this, header_, body_, 1);
}

void tclientremote::RequestComplete() {
  tnetwork* network = GetNetwork();
  complete_ = true;
  if (used_ >= 0 && body_.size() > static_cast<size_t>(used_)) body_.resize(static_cast<size_t>(used_));
  body_.shrink_to_fit();
  network->SetBusy(ticket_, true);
  bool handled = false;
  if (status_ != 403 && OnRequest) {
    handled = true;
    OnRequest(this, header_, body_, handled);
  } else {
    header_.clear();
    body_.clear();
  }
  if (!IsActive()) return;
  expected_ = static_cast<int64_t>(body_.size());
  used_ = 0;
  network->SetActivity(ticket_, TickTime());
  if (!handled) BeginReply();
}

void tclientremote::BeginReply() {
  try {
    if (!complete_ || !IsActive()) return;
    tnetwork* network = GetNetwork();
    if (header_.empty()) {
      if (mode_ == kHttp) {
        twec* wec = GetWec();
        body_ = wec ? wec->Page(twec::kPage403) : std::string();
        std::string name;
        tnetsession::CleanAgentName(serverName_.empty() ? kDefaultServerName : serverName_, name);
        httpheader::BuildResponseHeader(header_, body_, name, "", "html", "", 403, false);
      } else {
        if (body_.size() > 65535) body_.resize(65535);
        const size_t n = body_.size();
        std::string framed;
        framed.reserve(n + 2);
        framed.push_back(static_cast<char>(n >> 8));
        framed.push_back(static_cast<char>(n & 0xFF));
        framed += body_;
        body_.swap(framed);
      }
    }
    if (mode_ == kHttp && automaticLength_ && !HasLengthLine(header_))
      httpheader::SetHeaderLine(header_, "Content-Length: ", std::to_string(body_.size()));
    if (mode_ == kHttp) {
      replyCopy_ = header_;
      status_ = httpheader::ResponseStatus(header_);
    } else {
      replyCopy_ = "TCP " + std::to_string(status_) + " -\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n";
    }
    expected_ = static_cast<int64_t>(body_.size());
    used_ = 0;
    headerLeft_ = static_cast<int64_t>(header_.size());
    if (body_.size() <= kBodyWithHeader) {
      header_ += body_;
      body_.clear();
    }
    outHeader_.Assign(std::move(header_));
    outBody_.Assign(std::move(body_));
    header_.clear();
    body_.clear();
    network->SetBusy(ticket_, false);
    replying_ = true;
    complete_ = false;
    StartPace(bytesSent_.Trunc());
    // A reply begun inside a poll goes out in that poll; one begun later needs a poll.
    if (!processing_) network->ProcessSoon();
    if (mode_ == kHttp && closure403_) network->Force403Closure(ticket_, replyCopy_);
  } catch (...) {
  }
}

void tclientremote::Finish() {
  if (!finishing_ || finished_ || ticket_.IsZero()) return;
  finished_ = true;
  active_ = false;
  tnetwork* network = GetNetwork();
  int32_t status = explicitCode_;
  if (status == kNoCode) {
    const int32_t reason = network ? network->ReasonCode(ticket_) : 904;
    const bool broken = replying_ && (!outHeader_.Empty() || !outBody_.Empty() ||
                                      (network && network->WasReset(ticket_)));
    if (reason != 200) status = reason;
    // A reply the peer did not take whole is not logged as a success.
    else if (broken) status = kTransferBroken;
    else if (!replyCopy_.empty()) status = mode_ == kHttp ? httpheader::ResponseStatus(replyCopy_) : status_;
    else status = mode_ == kHttp ? 900 : 200;
  }
  status_ = status;
  if (peer_ == 0 && network) peer_ = network->GetPeerIp(ticket_);
  if (client_ == 0) client_ = peer_;
  if (network) network->Close(ticket_);
  ticket_ = {};
  const bool log = log_;
  std::string request = std::move(requestLog_), reply = std::move(replyCopy_), extra = LogExtraLines, info = LogInfo;
  const Fixed4 start = start_, sent = Fixed4::Count(used_), received = bytesReceived_;
  const uint32_t peer = peer_, client = client_;
  const bool raw = mode_ == kRaw;
  const auto ended = std::exchange(OnEnd, nullptr);
  Reset();
  if (ended) ended(this);
  if (OnFinished) OnFinished(this);
  if (log)
    if (trawlog* rawlog = GetRawLog())
      rawlog->LogAccess(request, reply, raw, extra, info, start, sent, received, peer, status);
  if (tsecurityip* limits = SecurityIpSlot.Get()) limits->Count(client, status, sent, false, log);
}

void tclientremote::StartPace(int64_t moved) {
  paceStart_ = TickTime();
  paceMoved_ = moved;
}

int64_t tclientremote::LeastAmount(const tnetwork& network) const {
  // A connection at its allowance moves twice the least amount in a window, so the least
  // rate never stops a peer that the pacing itself holds back.
  const int64_t allowed = static_cast<int64_t>(network.Bandwidth()) * leastWindow_.Trunc() / 2000;
  return std::max<int64_t>(std::min(leastBytes_, allowed), leastBytes_ > 0 ? 1 : 0);
}

bool tclientremote::FellShort(const tnetwork& network, int64_t moved) {
  if (leastWindow_ <= Fixed4() || leastBytes_ <= 0) return false;
  if (TickTime() - paceStart_ < leastWindow_) return false;
  if (moved - paceMoved_ < LeastAmount(network)) return true;
  StartPace(moved);
  return false;
}

bool tclientremote::IsSlow(const tnetwork& network) const {
  if (!IsActive()) return false;
  if (!headerDone_) return true;
  if (complete_ || replying_ || leastWindow_ <= Fixed4() || leastBytes_ <= 0) return false;
  // Behind the pace the window asks for by now.
  const long double part = std::min<long double>((TickTime() - paceStart_) / leastWindow_, 1.0L);
  return static_cast<long double>(bytesReceived_.Trunc() - paceMoved_) < part * LeastAmount(network);
}

void tclientremote::Reset() {
  explicitCode_ = kNoCode;
  headerDone_ = false;
  ReleaseText(requestLog_, kKeptBytes);
  ReleaseText(replyCopy_, kKeptBytes);
  ReleaseText(header_, kKeptBytes);
  ReleaseText(body_, kKeptBytes);
  outHeader_.Release(kKeptBytes);
  outBody_.Release(kKeptBytes);
  LogInfo.clear();
  LogExtraLines.clear();
  expected_ = -1;
  used_ = 0;
  headerLeft_ = 0;
  complete_ = replying_ = finished_ = attached_ = finishing_ = active_ = keepOpen_ = false;
}
