// The dictionary, its "name: value" text reader and the notify list.
#include "foundation/dynamicvars.h"

#include "foundation/encoders.h"
#include "foundation/hashweights.h"
#include "foundation/program.h"
#include "platform/loop.h"
#include "platform/text.h"

namespace {

// The case-sensitive string hash: byte(k) x k^4 summed over the first 256 positions.
Fixed4 TextHash(std::string_view text) {
  int64_t sum = 0;
  const std::size_t n = std::min<std::size_t>(text.size(), 256);
  for (std::size_t k = 1; k <= n; ++k) {
    sum += static_cast<unsigned char>(text[k - 1]) * HashWeightsFixed[k].Raw();
  }
  return Fixed4::FromRaw(sum);
}

}  // namespace

// ---- tdynamicvars ---------------------------------------------------------------------------

tdynamicvars::tdynamicvars() { SetGrowStep(10); }

void tdynamicvars::SetGrowStep(int n) {
  hashes_.SetGrowStep(n);
  names_.SetGrowStep(n);
  values_.SetGrowStep(n);
}

void tdynamicvars::Clear() {
  hashes_.Clear();
  names_.Clear();
  values_.Clear();
}

int tdynamicvars::FindOrAdd(std::string_view name, std::string_view value, bool add) {
  if (name.empty()) return -1;
  try {
    std::string upper = platform::AsciiUpperCase(name);
    const Fixed4 h = TextHash(upper);
    int found = -1;
    for (int i = hashes_.Find(0, h); i >= 0; i = hashes_.Find(i + 1, h)) {
      if (platform::AsciiCompareText(names_.GetItem(i), upper) == 0) {
        found = i;
        break;
      }
    }
    if (!add) return found;
    if (found < 0) {
      found = hashes_.Find(0, Fixed4());
      if (found < 0) found = hashes_.Count();
    }
    hashes_.SetItem(found, h);
    names_.SetItem(found, std::move(upper));
    values_.SetItem(found, std::string(value));
    return found;
  } catch (...) {
    return -1;
  }
}

std::string tdynamicvars::GetValue(std::string_view name) {
  const int i = IndexOf(name);
  if (i >= 0) return values_.GetItem(i);
  if (ReportMissing && ProgramHooks.ShowError) {
    try {
      ProgramHooks.ShowError(Caption + " - " + TranslateText("Not found") + " \"" +
                             std::string(name) + ": \"");
    } catch (...) {
    }
  }
  return {};
}

int32_t tdynamicvars::GetInteger(std::string_view name) { return StrToIntLoose(GetValue(name)); }

// ---- tdynamictext ---------------------------------------------------------------------------

void tdynamictext::SetText(std::string_view text) {
  vars_.Clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at LF; a CR just before the LF is not part of it.
    std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    else if (end > pos && text[end - 1] == '\r') --end;
    const std::string_view line = text.substr(pos, end - pos);
    pos = next;
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    vars_.SetValue(line.substr(0, colon), line.substr(colon + 2));
  }
}

// ---- tnotifylist ----------------------------------------------------------------------------

tnotifylist::tnotifylist() : lastPump_(TickTime()) {}

int tnotifylist::Add(TNotifyEvent event) {
  const int index = events_.Count();
  try {
    events_.SetItem(index, std::move(event));
  } catch (...) {
    return -1;
  }
  return events_.Count() == index + 1 ? index : -1;
}

void tnotifylist::Remove(int& index) {
  if (index < 0 || index >= events_.Count()) return;
  events_[index] = nullptr;
  index = -1;
}

void tnotifylist::NotifyAll(Fixed4 pumpInterval) {
  const int n = events_.Count();
  try {
    for (int i = 0; i < n && i < events_.Count(); ++i) {
      if (!events_[i]) continue;
      // A copy: the event may add listeners (moving the cells) or remove itself.
      const TNotifyEvent event = events_[i];
      event(this);
      if (pumpInterval.Raw() < 0) continue;
      if (pumpInterval.Raw() > 0 && TickTime() - lastPump_ < pumpInterval) continue;
      platform::Pump();
      lastPump_ = TickTime();
    }
  } catch (...) {
    // A failing listener ends the pass; the broadcaster carries on.
  }
}
