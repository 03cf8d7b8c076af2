// The dictionary, its "name: value" text reader and the notify list.
#include "foundation/dynamicvars.h"

#include <new>

#include "foundation/encoders.h"
#include "foundation/general.h"
#include "foundation/hooks.h"
#include "foundation/programstate.h"
#include "platform/loop.h"
#include "platform/nothrow.h"
#include "platform/text.h"

// ---- tdynamicvars ---------------------------------------------------------------------------

tdynamicvars::tdynamicvars() { SetGrowStep(10); }

// The three arrays are parallel, one cell index naming the same entry in each, so they grow by the
// same step.
void tdynamicvars::SetGrowStep(int n) {
  hashes_.SetGrowStep(n);
  names_.SetGrowStep(n);
  values_.SetGrowStep(n);
}

void tdynamicvars::Clear() {
  hashes_.Clear();
  names_.Clear();
  values_.Clear();
  // The index is told the range now covers only the emptied hash array.
  index_.RangeChanged(hashes_.Count());
}

int tdynamicvars::FindOrAdd(std::string_view name, std::string_view value, bool add) {
  if (name.empty()) return -1;
  try {
    // The upper-cased name is both hashed and stored, so "rows" and "ROWS" meet the same hash and
    // the same stored text.
    std::string upper = platform::AsciiUpperCase(name);
    const Fixed4 h = tgeneral::StringHash(upper);
    // Cells with a matching hash are confirmed by comparing the stored name, since two names can
    // share a hash.
    int found = index_.Find(hashes_.Count(), 0, h, [&](int i) {
      return platform::AsciiCompareText(names_.GetItem(i), upper) == 0;
    });
    if (!add) return found;
    if (found < 0) {
      // A cell whose hash is the zero Fixed4 counts as free and needs no name check; without one
      // the entry goes at the end.
      found = index_.Find(hashes_.Count(), 0, Fixed4(), [](int) { return true; });
      if (found < 0) found = hashes_.Count();
    }
    // The hash is written only for a new or changed cell, between BeforeWrite and AfterWrite so
    // the index follows it; a name found again keeps its hash and only its value is replaced.
    if (found >= hashes_.Count() || hashes_[found] != h) {
      index_.BeforeWrite(found);
      hashes_.SetItem(found, h);
      index_.AfterWrite(found, hashes_.Count());
    }
    names_.SetItem(found, std::move(upper));
    values_.SetItem(found, std::string(value));
    return found;
  } catch (const std::bad_alloc&) {
    // The allocation can fail between BeforeWrite and AfterWrite, so the index is invalidated
    // rather than left half updated.
    index_.Invalidate();
    return -1;
  }
}

std::string tdynamicvars::GetValue(std::string_view name) {
  const int i = IndexOf(name);
  if (i >= 0) return values_.GetItem(i);
  // The message reads Caption, " - ", the translated "Not found" and the quoted name with ": ";
  // NoThrow keeps a failing error hook from leaving GetValue.
  if (ReportMissing && FoundationHooksSlots().ShowError) {
    platform::NoThrow([&] {
      FoundationHooksSlots().ShowError(Caption + " - " + TranslateText("Not found") + " \"" +
                                       std::string(name) + ": \"");
    });
  }
  return {};
}

int32_t tdynamicvars::GetInteger(std::string_view name) { return StrToIntLoose(GetValue(name)); }

// ---- tdynamictext ---------------------------------------------------------------------------

void tdynamictext::SetText(std::string_view text) {
  vars_.Clear();
  int32_t position = 1;
  std::string line;
  while (tgeneral::NextLine(position, text, line)) {
    const std::size_t colon = line.find(": ");
    // Lines without ": " are skipped; "a: b: c" gives the name "a" and the value "b: c".
    if (colon == std::string::npos) continue;
    const std::string_view view(line);
    vars_.SetValue(view.substr(0, colon), view.substr(colon + 2));
  }
}

// ---- tnotifylist ----------------------------------------------------------------------------

tnotifylist::tnotifylist() : lastPump_(TickTime()) {}

int tnotifylist::Add(TNotifyEvent event) {
  // The new event goes in the cell just past the end.
  const int index = events_.Count();
  try {
    events_.SetItem(index, std::move(event));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Success is judged by the count having grown by exactly one.
  return events_.Count() == index + 1 ? index : -1;
}

void tnotifylist::Remove(int& index) {
  if (index < 0 || index >= events_.Count()) return;
  // The cell is emptied, not removed, so the indexes held by other listeners still name their
  // events; NotifyAll skips empty cells.
  events_[index] = nullptr;
  index = -1;
}

void tnotifylist::NotifyAll(Fixed4 pumpInterval) {
  // Taken once so listeners added during the pass are not fired; the loop also stops early if the
  // list shrinks.
  const int n = events_.Count();
  // A failing listener ends the pass; the broadcaster carries on.
  platform::NoThrow([&] {
    for (int i = 0; i < n && i < events_.Count(); ++i) {
      if (!events_[i]) continue;
      // A copy: the event may add listeners (moving the cells) or remove itself.
      const TNotifyEvent event = events_[i];
      event(this);
      // A negative interval never pumps; 0 passes both checks and pumps after every event.
      if (pumpInterval.Raw() < 0) continue;
      if (pumpInterval.Raw() > 0 && TickTime() - lastPump_ < pumpInterval) continue;
      platform::Pump();
      lastPump_ = TickTime();
    }
  });
}
