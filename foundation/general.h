// tgeneral, the general helpers service (GetGeneral()): text cleaning, searching and
// replacing, lines and words, title case, mask lists, string hashes, number formatting, colour
// arithmetic, file copying and listing, window placement and the shared progress pacing
// stamp; and the status texts and result messages.
//
// Texts are byte strings with 1-based positions; "in place" routines change the caller's
// variable. The routines keep no state except the pacing stamp (and the message index of the
// status part); they catch their own failures and return a neutral result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"

class tgeneral : public trootobject {
 public:
  tgeneral();
  ~tgeneral() override;
  void Create() override;

  // ---- Timing ---------------------------------------------------------------------------
  // True (and the stamp renewed) when at least 100 ms passed since the stamp. The stamp is
  // shared by every caller: one caller renewing it delays the others' reports.
  bool ThrottleDue();
  // Codec failure texts go here and are not shown.
  static void EmptyHook(const std::string& /*errorText*/) {}

  // ==== Status codes and result messages ======================================================
  // The status texts, result messages, ShowResult and FailOutOfMemory live here, with the
  // message index they need (freed by the destructor).
  // ==== end of status codes and result messages ===============================================

 private:
  Fixed4 pacingStamp_;
};

inline ServiceSlot<tgeneral> GeneralSlot;
inline tgeneral* GetGeneral() { return GetSingleton(GeneralSlot); }
