// trawlog, the server's three log files: the activity log (one access line per request in the
// combined format of web servers, plus a quoted field of details), the banned-address log and
// the traffic file (a snapshot of the per-address table). Lines are collected in memory and
// written every 10 s and when the log goes; the activity and banned logs continue in files
// numbered [001]..[100] once a file reaches 2,000,000,000 bytes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/fixed4.h"
#include "foundation/mt.h"
#include "foundation/rootobject.h"
#include "netserver/linebuffer.h"

class trawlog : public trootobject {
 public:
  static constexpr int64_t kRotateBytes = 2000000000;
  static constexpr int32_t kNoStatus = INT32_MIN;

  void Create() override;
  ~trawlog() override;

  // raw: the connection speaks the length-prefixed raw mode, not HTTP. bytes: the body bytes
  // sent; received: every byte that came from the client (the "recv" of the details), never
  // what its header claims. ownTransfer: the info already carries the transfer fields (time,
  // sizes, rate), as a datagram's answer measures them, and the line gets no second set.
  void LogAccess(std::string_view request, std::string_view replyHeader, bool raw, std::string_view extraLines,
                 std::string info, Fixed4 startTime, Fixed4 bytes, Fixed4 received, uint32_t peer, int32_t status,
                 bool ownTransfer = false);
  void LogBanned(uint32_t address, int32_t hits, Fixed4 bytes, int32_t errors);
  // CR and LF become blanks, every other control byte (below 0x20, 0x7F, 0x80-0x9F) "\xHH";
  // the line is buffered with CR LF.
  void AddLine(std::string_view text);
  // Writes what is buffered and returns once it is on disk.
  void Flush();
  void SetHeaderDump(bool on) { headerDump_ = on; }

  // The access line of one request (without the extra and dump lines).
  static std::string AccessLine(std::string_view request, std::string_view replyHeader, bool raw,
                                std::string info, Fixed4 startTime, Fixed4 bytes, Fixed4 received, uint32_t peer,
                                int32_t status, bool ownTransfer = false);
  // "transaction-time: 1 ms": a duration as the access lines write it.
  static std::string TransactionTime(Fixed4 duration);
  // "[14/Dec/2026:15:07:09 +0100]"'s inside: the local time now and its offset from UTC.
  static const std::string& Stamp();
  // The request as the header dump writes it: credential lines cut after their name.
  static std::string ScrubCredentials(std::string_view request);

  // The files for today (folder included).
  static std::string LogFolder();
  static std::string ActivityFileName();
  static std::string BannedFileName();
  static std::string TrafficFileName();

  bool ActivityLogExists();
  bool BannedLogExists();
  bool TrafficLogExists();
  void OpenActivityLog();
  void OpenBannedLog();
  void OpenTrafficLog();
  void OpenLogFolder();

  std::string PendingActivity() const { return activity_.Text(); }
  const std::string& PendingBanned() const { return banned_; }

 private:
  struct Known {
    std::string name;
    bool exists = false;
    Fixed4 checked;
    bool everChecked = false;
  };
  // What one flush writes: the lines of both logs and the traffic table, with their files.
  struct Batch {
    std::string activityName, trafficName, bannedName;
    std::vector<std::string> activity;
    std::string traffic, banned;
    bool withTraffic = false;
  };
  bool Exists(Known& known);
  void OnTimer();
  // Takes the buffers for writing; wait: write them before returning, else beside the loop.
  void Write(bool wait);
  static void WriteBatch(const Batch& batch);
  // The writer thread's side: batches one after another until the log goes.
  void WriteHanded();
  void HandToWriter(Batch batch);
  bool WriterBusy();
  void AwaitWriter();
  void StopWriter();

  Fixed4 interval_ = Fixed4::Ms(10000);
  Fixed4 lastFlush_;
  TimerHandle timer_ = 0;
  tlinebuffer activity_;
  std::string banned_;
  // Made with the first batch the timer hands over and kept until the log goes: a thread made
  // for each flush held the loop up for a millisecond and more.
  std::thread writer_;
  std::mutex writerLock_;
  std::condition_variable writerWake_;
  std::optional<Batch> handed_;  // waits for the writer
  bool writerBusy_ = false;      // a batch handed over is not on disk yet
  bool writerStop_ = false;
  Known activityFile_, bannedFile_, trafficFile_;
  bool headerDump_ = false;
};

inline ServiceSlot<trawlog> RawLogSlot;
inline trawlog* GetRawLog() { return GetSingleton(RawLogSlot); }
