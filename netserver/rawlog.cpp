// Building, buffering and writing the server's log lines.
#include "netserver/rawlog.h"

#include <algorithm>
#include <system_error>

#include "foundation/datafolders.h"
#include "foundation/dates.h"
#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/io.h"
#include "foundation/misc.h"
#include "foundation/programstate.h"
#include "translation/multilingual.h"
#include "foundation/shell.h"
#include "netserver/httpheader.h"
#include "netserver/persecond.h"
#include "netserver/securityip.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string Two(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

// A quoted field: its first line, "-" when empty; a quote or backslash inside is escaped so
// that a client cannot end the field and forge the ones after it.
void AppendQuoted(std::string& out, std::string_view text) {
  const std::string_view line = httpheader::FirstLine(text);
  out += '"';
  if (line.empty()) out += '-';
  size_t start = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '"' && line[i] != '\\') continue;
    out.append(line.substr(start, i - start)).append(1, '\\');
    start = i;
  }
  out.append(line.substr(start)).append(1, '"');
}

std::string Lower(const std::string& word) { return platform::AsciiLowerCase(Translate(word)); }

// The words of the access line's details in the active language.
struct DetailWords {
  std::string transactionTime, clientHost, recv, sent, rate, gzipped, clientIp, proxyIp;
};

const DetailWords& Words() {
  static tpersecond<DetailWords, false> words;
  return words.Get([] {
    return DetailWords{Lower("transaction-time"), Lower("client-host"), Lower("recv"),      Lower("sent"),
                       Lower("rate"),             Lower("gzipped"),     Lower("client-ip"), Lower("proxy-ip")};
  });
}

// Header lines that carry credentials, whatever their spacing.
bool IsCredentialLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  return platform::AsciiSameText(name, "Authorization") || platform::AsciiSameText(name, "Proxy-Authorization") ||
         platform::AsciiSameText(name, "Cookie");
}

// CR and LF become blanks and every other control byte "\xHH", the C1 bytes 0x80-0x9F as well
// (an 8-bit terminal obeys them as it does ESC): no client puts terminal escapes, bells or
// NULs into a log someone reads. put takes the text in pieces.
template <class Put>
void AppendEscaped(std::string_view text, Put put) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != 0x7F && (byte < 0x80 || byte > 0x9F)) continue;
    put(text.substr(start, i - start));
    if (byte == '\r' || byte == '\n') {
      put(" ");
    } else {
      const char escaped[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      put(std::string_view(escaped, 4));
    }
    start = i + 1;
  }
  put(text.substr(start));
}

}  // namespace

void trawlog::Create() {
  trootobject::Create();
  interval_ = Fixed4::Ms(10000);
  lastFlush_ = TickTime();
  if (tmt* mt = GetMt()) timer_ = mt->AddTimer(true, Fixed4::Ms(1000), [this](void*) { OnTimer(); });
}

trawlog::~trawlog() {
  try {
    if (tmt* mt = MtSlot.Get()) mt->RemoveTimer(timer_);
    Flush();
  } catch (...) {
  }
  StopWriter();
}

// A batch still on its way to the disk (a slow sync) holds the next one back a second at a
// time, rather than the loop waiting for it: the lines stay buffered meanwhile.
void trawlog::OnTimer() {
  if (TickTime() - lastFlush_ >= interval_ && !WriterBusy()) Write(false);
}

const std::string& trawlog::Stamp() {
  static tpersecond<std::string> stamp;
  return stamp.Get([] {
    const tdatetimeparts p = DecodeDateTime(DateTimeNow());
    int32_t hours = 0, minutes = 0, sign = 1;
    if (tdates* dates = GetDates()) dates->UtcOffset(hours, minutes, sign);
    // "+0000" at UTC as well: readers of this format expect the sign.
    return Two(p.Day) + "/" + kMonths[std::clamp(p.Month, 1, 12) - 1] + "/" + std::to_string(p.Year) + ":" +
           Two(p.Hour) + ":" + Two(p.Minute) + ":" + Two(p.Second) + " " + (sign < 0 ? "-" : "+") + Two(hours) +
           Two(minutes);
  });
}

std::string trawlog::ScrubCredentials(std::string_view request) {
  std::string out;
  out.reserve(request.size());
  size_t start = 0;
  bool scrubbing = false;
  while (start < request.size()) {
    size_t lf = request.find('\n', start);
    const size_t end = lf == std::string_view::npos ? request.size() : lf + 1;
    std::string_view line = request.substr(start, end - start);
    std::string_view body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    // A line that begins with a blank or a tab continues the header before it: the rest of a
    // folded credential goes with its first line.
    const bool continues = !body.empty() && (body[0] == ' ' || body[0] == '\t');
    if (continues && scrubbing) {
      // dropped whole
    } else if (IsCredentialLine(body)) {
      scrubbing = true;
      out.append(body.substr(0, body.find(':') + 1));
      out.append(line.substr(body.size()));
    } else {
      if (!continues) scrubbing = false;
      out.append(line);
    }
    start = end;
  }
  return out;
}

std::string trawlog::TransactionTime(Fixed4 duration) {
  std::string text;
  if (tdates* dates = GetDates()) dates->FormatDuration(true, " ", duration, text);
  return Words().transactionTime + ": " + text;
}

std::string trawlog::AccessLine(std::string_view request, std::string_view replyHeader, bool raw, std::string info,
                                Fixed4 startTime, Fixed4 bytes, Fixed4 received, uint32_t peer, int32_t status,
                                bool ownTransfer) {
  std::string requestLine = "-";
  std::string referrer = "-", agent = "-";
  // What came, header and body: a length the client writes may be anything.
  const int64_t requestSize = std::max<int64_t>(0, received.Trunc());
  const int64_t body = std::max<int64_t>(0, bytes.Trunc());
  const int64_t replySize = raw ? body : static_cast<int64_t>(replyHeader.size()) + body;
  const Fixed4 duration = std::max(Fixed4::Ms(1), TickTime() - startTime);
  std::string value;
  if (!request.empty()) {
    // A client may put a credential where the request line goes.
    requestLine = ScrubCredentials(httpheader::FirstLine(request));
    if (httpheader::HeaderValue(request, "Referer: ", value)) referrer = value;
    if (httpheader::HeaderValue(request, "User-Agent: ", value)) agent = value;
  }
  if (status == kNoStatus) status = replyHeader.empty() ? 900 : httpheader::ResponseStatusOr(replyHeader, 900);
  if (requestLine.size() >= 5 && platform::AsciiSameText(requestLine.substr(0, 5), "HEAD "))
    bytes = Fixed4::Count(-1);
  if (httpheader::HeaderValue(replyHeader, "Content-Encoding: ", value) && platform::AsciiSameText(value, "gzip"))
    info += (info.empty() ? "" : ", ") + Words().gzipped;
  std::string host = "-";
  if (httpheader::HeaderValue(request, "host: ", value)) host = value;

  if (!ownTransfer) {
    const long double seconds = duration.Value() / 1000.0L;
    const int64_t rate = static_cast<int64_t>(static_cast<long double>(requestSize + replySize) / seconds);
    if (!info.empty()) info += ", ";
    const DetailWords& w = Words();
    info += TransactionTime(duration) + ", " + w.clientHost + ": " + host + ", " + w.recv + ": " +
            std::to_string(requestSize) + ", " + w.sent + ": " + std::to_string(replySize) + ", " + w.rate + ": " +
            std::to_string(rate);
  }

  uint32_t address = peer;
  if (httpheader::HeaderValue(request, "proxy-sourceip: ", value) && httpheader::TrustsForwardedFor(peer)) {
    const uint32_t client = httpheader::ProxySourceIp(request, peer);
    info += ", " + Words().clientIp + ": " + IpToStr(client) + ", " + Words().proxyIp + ": " + IpToStr(peer);
    address = client;
  }

  std::string line;
  line.reserve(96 + requestLine.size() + referrer.size() + agent.size() + info.size());
  line.append(IpToStr(address)).append(" - - [").append(Stamp()).append("] ");
  AppendQuoted(line, requestLine);
  line.append(" ").append(std::to_string(status)).append(" ");
  line.append(bytes < Fixed4() ? std::string("-") : std::to_string(bytes.Trunc())).append(" ");
  AppendQuoted(line, referrer);
  line += ' ';
  AppendQuoted(line, agent);
  if (!info.empty()) {
    line += ' ';
    AppendQuoted(line, info);
  }
  return line;
}

void trawlog::LogAccess(std::string_view request, std::string_view replyHeader, bool raw, std::string_view extraLines,
                        std::string info, Fixed4 startTime, Fixed4 bytes, Fixed4 received, uint32_t peer,
                        int32_t status, bool ownTransfer) {
  try {
    const std::string line =
        AccessLine(request, replyHeader, raw, std::move(info), startTime, bytes, received, peer, status, ownTransfer);
    AddLine(line);
    bool any = false;
    int32_t position = 1;
    std::string extra;
    while (tgeneral::NextLine(position, extraLines, extra)) {
      if (extra.empty()) continue;
      AddLine(extra);
      any = true;
    }
    if (any) AddLine("");
    const int32_t shown = status == kNoStatus
                              ? (replyHeader.empty() ? 900 : httpheader::ResponseStatusOr(replyHeader, 900))
                              : status;
    if (headerDump_ && shown != 200 && shown != 206) {
      const std::string scrubbed = ScrubCredentials(request);
      std::string encoded;
      if (tio* io = GetIo()) io->Base64Encode(scrubbed, 0, encoded);
      AddLine(">-- input header --");
      AddLine(">base64: " + encoded);
      AddLine(">raw:");
      int32_t pos = 1;
      std::string each;
      while (tgeneral::NextLine(pos, scrubbed, each)) AddLine(">" + each);
      AddLine(">-- end --");
      AddLine("");
    }
  } catch (...) {
  }
}

void trawlog::LogBanned(uint32_t address, int32_t hits, Fixed4 bytes, int32_t errors) {
  try {
    const std::string line = IpToStr(address) + " [" + Stamp() + "] " + tgeneral::IntToStrGrouped(errors) +
                             " errors / " + tgeneral::IntToStrGrouped(hits) + " hits / " +
                             tgeneral::Fixed4ToStrGrouped(bytes) + " bytes";
    AppendEscaped(line, [this](std::string_view piece) { banned_.append(piece); });
    banned_ += "\r\n";
  } catch (...) {
  }
}

void trawlog::AddLine(std::string_view text) {
  try {
    AppendEscaped(text, [this](std::string_view piece) { activity_.Append(piece); });
    activity_.Append("\r\n");
  } catch (...) {
  }
}

std::string trawlog::LogFolder() { return GetDataFolderEx("Files/Logs/Vorantis/", true); }

namespace {
std::string Today() {
  std::string date;
  if (tdates* dates = GetDates()) dates->FormatDateText(false, 0, DateTimeNow(), date);
  return date;
}
}  // namespace

std::string trawlog::ActivityFileName() { return LogFolder() + "Vorantis#" + Today() + ".TXT"; }
std::string trawlog::BannedFileName() { return LogFolder() + "Vorantis#" + Today() + "-BANNED.TXT"; }
std::string trawlog::TrafficFileName() { return LogFolder() + "Vorantis#" + Today() + "-TRAFFIC.TXT"; }

void trawlog::Flush() { Write(true); }

// A flush writes tens of megabytes on a busy server and replaces the traffic file safely (with
// its syncs): from the timer it runs beside the loop, so no request waits for the disk. The
// batches are written one after another, in order.
void trawlog::Write(bool wait) {
  try {
    AwaitWriter();
    Batch batch;
    if (!activity_.Empty()) {
      batch.activityName = tmisc::RotatedFileName(ActivityFileName(), kRotateBytes);
      batch.activity = activity_.Take();
      activityFile_.name = batch.activityName;
      activityFile_.everChecked = false;
      if (tsecurityip* table = SecurityIpSlot.Get()) {
        table->TrafficReport(true, "\t", batch.traffic, "\r\n");
        batch.trafficName = TrafficFileName();
        batch.withTraffic = true;
        trafficFile_.name = batch.trafficName;
        trafficFile_.everChecked = false;
      }
    }
    if (!banned_.empty()) {
      batch.bannedName = tmisc::RotatedFileName(BannedFileName(), kRotateBytes);
      batch.banned.swap(banned_);
      bannedFile_.name = batch.bannedName;
      bannedFile_.everChecked = false;
    }
    if (batch.activity.empty() && batch.banned.empty()) {
      // nothing to write
    } else if (wait) {
      WriteBatch(batch);
    } else {
      HandToWriter(std::move(batch));
    }
  } catch (...) {
  }
  lastFlush_ = TickTime();
}

void trawlog::HandToWriter(Batch batch) {
  if (!writer_.joinable()) {
    try {
      writer_ = std::thread([this] { WriteHanded(); });
    } catch (const std::system_error&) {
      WriteBatch(batch);  // no thread to be had: the loop writes it itself
      return;
    }
  }
  {
    std::lock_guard lock(writerLock_);
    handed_ = std::move(batch);
    writerBusy_ = true;
  }
  writerWake_.notify_all();
}

void trawlog::WriteHanded() {
  std::unique_lock lock(writerLock_);
  for (;;) {
    writerWake_.wait(lock, [this] { return handed_.has_value() || writerStop_; });
    if (!handed_) return;
    const Batch batch = std::move(*handed_);
    handed_.reset();
    lock.unlock();
    WriteBatch(batch);
    lock.lock();
    writerBusy_ = false;
    writerWake_.notify_all();
  }
}

bool trawlog::WriterBusy() {
  std::lock_guard lock(writerLock_);
  return writerBusy_;
}

void trawlog::AwaitWriter() {
  std::unique_lock lock(writerLock_);
  writerWake_.wait(lock, [this] { return !writerBusy_; });
}

// A batch handed over is written before the thread ends.
void trawlog::StopWriter() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(writerLock_);
    writerStop_ = true;
  }
  writerWake_.notify_all();
  writer_.join();
}

// Only the platform's file calls, which any thread may make; a failure loses this batch alone.
void trawlog::WriteBatch(const Batch& batch) {
  try {
    if (!batch.activity.empty()) {
      for (const std::string& block : batch.activity)
        if (platform::AppendToFile(batch.activityName, block) != platform::FileStatus::Ok) break;
      if (batch.withTraffic) platform::ReplaceFile(batch.trafficName, batch.traffic);
    }
    if (!batch.banned.empty()) platform::AppendToFile(batch.bannedName, batch.banned);
  } catch (...) {
  }
}

bool trawlog::Exists(Known& known) {
  const Fixed4 now = TickTime();
  if (!known.everChecked || now - known.checked >= Fixed4::Ms(2000)) {
    known.exists = !known.name.empty() && platform::FileExists(known.name);
    known.checked = now;
    known.everChecked = true;
  }
  return known.exists;
}

bool trawlog::ActivityLogExists() { return Exists(activityFile_); }
bool trawlog::BannedLogExists() { return Exists(bannedFile_); }
bool trawlog::TrafficLogExists() { return Exists(trafficFile_); }
void trawlog::OpenActivityLog() { if (ActivityLogExists()) RunFile(activityFile_.name, ""); }
void trawlog::OpenBannedLog() { if (BannedLogExists()) RunFile(bannedFile_.name, ""); }
void trawlog::OpenTrafficLog() { if (TrafficLogExists()) RunFile(trafficFile_.name, ""); }
void trawlog::OpenLogFolder() { RunFile(LogFolder(), ""); }
