// The string list: a vector of byte strings with the class library's line splitting,
// sorted-list rules and change notification.
#include "platform/strings.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

namespace platform {
namespace {

// The lines SetText makes of text: one per CR LF, CR or LF, and one for a last line without
// a break.
size_t CountLines(std::string_view text) {
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR counts only when no LF follows it, so CR LF is one break while LF CR is two: "a\n\rb"
    // counts the LF, the CR and then the final line, 3 in all.
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  // Adds one for text ending without a break: "a\r\nb" counts 2, "a\r\n" counts 1, and empty text
  // counts 0.
  return lines + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

// Runs body between BeginUpdate and EndUpdate, keeping them paired when an Add raises halfway.
template <class Body>
void Updating(TStringList& list, Body&& body) {
  list.BeginUpdate();
  try {
    body();
  } catch (...) {
    // EndUpdate runs before the rethrow, so an outermost update still fires OnChange once,
    // covering the items added before the failure.
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

const std::string& TStringList::Get(int index) const {
  CheckIndex(index, false);
  return items_[static_cast<size_t>(index)];
}

void TStringList::CheckIndex(int index, bool allowEnd) const {
  // allowEnd admits Count() itself, the one slot past the last: with 3 items Get accepts 0..2
  // while Insert accepts 0..3.
  int limit = allowEnd ? Count() : Count() - 1;
  if (index < 0 || index > limit) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

int TStringList::Compare(std::string_view a, std::string_view b) const {
  if (caseSensitive_) {
    int c = a.compare(b);
    // Normalised to -1, 0 or 1, but the case-insensitive branch returns AsciiCompareText's raw
    // difference, so callers test only the sign.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return AsciiCompareText(a, b);
}

void TStringList::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange();
}

void TStringList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below 0.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TStringList::Put(int index, std::string text) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index, false);
  items_[static_cast<size_t>(index)] = std::move(text);
  Changed();
}

int TStringList::Add(std::string text) {
  int index = Count();
  if (sorted_) {
    // Find leaves index at the first equal item or at the insertion point, so the order still
    // holds after the insert.
    if (Find(text, index)) {
      if (duplicates_ == Duplicates::Ignore) return index;
      if (duplicates_ == Duplicates::Error) throw EStringListError("String list does not allow duplicates");
      // Accepted duplicates go after their equals, so adding keeps the order of arrival.
      while (index < Count() && Compare(items_[static_cast<size_t>(index)], text) == 0) ++index;
    }
  }
  // An unsorted list still has index at Count(), so this appends.
  items_.insert(items_.begin() + index, std::move(text));
  Changed();
  return index;
}

void TStringList::Insert(int index, std::string text) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(index, true);
  items_.insert(items_.begin() + index, std::move(text));
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, false);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no OnChange.
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TStringList::Exchange(int a, int b) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(a, false);
  CheckIndex(b, false);
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  Changed();
}

void TStringList::AddStrings(const TStringList& other) {
  // Works from a snapshot, so adding a list to itself doubles it once instead of reading items as
  // it appends them.
  std::vector<std::string> copy = other.items_;
  Updating(*this, [&] {
    // Each Add follows this list's sorted and duplicates rules, not other's, and OnChange fires
    // once at the end.
    for (std::string& s : copy) Add(std::move(s));
  });
}

void TStringList::Assign(const TStringList& other) {
  // Without this guard, Clear would empty the source before it was copied.
  if (&other == this) return;
  Updating(*this, [&] {
    Clear();
    AddStrings(other);
  });
}

int TStringList::IndexOf(std::string_view text) const {
  if (sorted_) {
    int index = 0;
    // Find yields the first of equal items, the same one the linear search would hit first.
    return Find(text, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (Compare(items_[i], text) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool TStringList::Find(std::string_view text, int& index) const {
  // Assumes the items are ordered by the current Compare; lower_bound gives the first item not
  // less than text.
  auto it = std::lower_bound(items_.begin(), items_.end(), text,
                             [this](const std::string& a, std::string_view b) { return Compare(a, b) < 0; });
  index = static_cast<int>(it - items_.begin());
  return it != items_.end() && Compare(*it, text) == 0;
}

void TStringList::Sort() {
  if (items_.size() < 2) return;
  // Equal items keep their order: under the case-insensitive rule "b" then "B" stay as they are.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
  Changed();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  // Turning sorting off keeps the current order.
  if (sorted_) Sort();
}

void TStringList::SetCaseSensitive(bool on) {
  if (on == caseSensitive_) return;
  caseSensitive_ = on;
  // The order depends on Compare, so a sorted list is re-sorted under the new rule.
  if (sorted_) Sort();
}

std::string TStringList::Name(int index) const {
  const std::string& s = Get(index);
  // With no '=', find returns npos and substr takes the whole item.
  return s.substr(0, s.find('='));
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& s = Get(index);
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    std::string_view s = items_[i];
    size_t eq = s.find('=');
    // Items without '=' never match here, although Name returns the whole item for them.
    if (eq != std::string_view::npos && Compare(s.substr(0, eq), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::string TStringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  // An absent name and an empty value both give an empty result.
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string item = std::string(name) + "=" + std::string(value);
  if (i < 0) {
    Add(std::move(item));
  } else if (sorted_) {
    // The new value can change the item's place, so it is removed and re-added; the erase fires no
    // OnChange and Add fires one.
    items_.erase(items_.begin() + i);
    Add(std::move(item));
  } else {
    Put(i, std::move(item));
  }
}

std::string TStringList::Text() const {
  size_t total = 0;
  // Exact size: each item plus two bytes, so {"a","bc"} gives "a\r\nbc\r\n", 7 bytes.
  for (const std::string& s : items_) total += s.size() + 2;
  std::string out;
  out.reserve(total);
  for (const std::string& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  Updating(*this, [&] {
    // Clearing inside the update means the emptying and every Add fire OnChange only once.
    items_.clear();
    // Room for every line at once: growing by doubling would touch about twice the memory,
    // and a large list's fresh pages are most of the price of loading it.
    if (const size_t lines = CountLines(text); lines > items_.capacity()) {
      std::vector<std::string> room;
      room.reserve(lines);
      AdviseLargeBlock(room.data(), lines * sizeof(std::string));
      // The swap hands items_ the reserved capacity, and the old empty vector leaves with room.
      items_.swap(room);
    }
    size_t i = 0;
    while (i < text.size()) {
      // One pass over the line (find_first_of would search the pair for every character).
      size_t end = i;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
      // Every line goes through Add, so a sorted list keeps its order and duplicates rule while
      // loading.
      Add(std::string(text.substr(i, end - i)));
      i = end;
      if (i < text.size() && text[i] == '\r') ++i;
      // A CR followed by an LF is skipped as one break: "a\r\r\nb" gives "a", "" and "b".
      if (i < text.size() && text[i] == '\n') ++i;
    }
  });
}

bool TStringList::LoadFromFile(const std::string& path) {
  std::string data;
  // SetText runs only after a successful read, so a failure changes no item and fires no OnChange.
  if (ReadWholeFile(path, data) != FileStatus::Ok) return false;
  SetText(data);
  return true;
}

bool TStringList::SaveToFile(const std::string& path) const {
  return ReplaceFile(path, Text()) == FileStatus::Ok;
}

}  // namespace platform
