// String arrays: element strings, the text image, case-insensitive sorting, hashed name
// lookup and the unique name list.
#include "foundation/dynamicstring.h"

#include <cstring>
#include <new>

#include "foundation/general.h"
#include "platform/text.h"

namespace {

int CompareNames(std::string_view a, std::string_view b) { return platform::AsciiCompareText(a, b); }

// Both the hashes stored by UpdateHash and the hash of every lookup key come from this one
// function, so a key probes the slot its name was filed under.
Fixed4 NameHash(std::string_view text) { return tgeneral::StringHashNoCase(text); }

}  // namespace

// ---- tdynamicstring -----------------------------------------------------------------------

void tdynamicstring::InitItem(int index) {
  (*this)[index].clear();
  // The string is emptied before OnInit fires, so the handler sees a fresh element.
  tdynamiclist::InitItem(index);
}

void tdynamicstring::DoneItem(int index) {
  // OnDone fires while the name is still there; swapping with an empty string then frees its
  // buffer, not just its length.
  tdynamiclist::DoneItem(index);
  std::string().swap((*this)[index]);
}

void tdynamicstring::SetItem(int index, std::string value) {
  if (!Reach(index)) return;
  (*this)[index] = std::move(value);
}

std::string tdynamicstring::GetText() const {
  std::size_t length = 0;
  // Each line adds two bytes for "\r\n", so the text is reserved once.
  for (int i = 0; i < Count(); ++i) length += (*this)[i].size() + 2;
  std::string text;
  try {
    text.reserve(length);
    for (int i = 0; i < Count(); ++i) {
      text += (*this)[i];
      text += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    // An allocation failure gives an empty text, never a partial one.
    return {};
  }
  return text;
}

void tdynamicstring::Sort(bool ascending) {
  const std::string* v = Items();
  dynamictypes_detail::SortArrayIndex(*this, ascending,
                                      [v](int a, int b) { return CompareNames(v[a], v[b]); });
}

// ---- tdynamicname -------------------------------------------------------------------------

bool tdynamicname::SetSizes(int count, int size, bool events, int elementSize) {
  // Both results are taken unconditionally, so the hash array is resized even when the names fail
  // and stays parallel to them.
  const bool names = tdynamicstring::SetSizes(count, size, events, elementSize);
  const bool hashes = hashes_.SetSizes(count, size, events, hashes_.ElementSize());
  // Told after both resizes, because appending new positions reads their hashes.
  index_.RangeChanged(SearchRange());
  return names && hashes;
}

void tdynamicname::MoveItems(int index, int shift) {
  // A swap handler may look names up half-way, so the index is stale from the first move.
  index_.Invalidate();
  tdynamicstring::MoveItems(index, shift);
  hashes_.MoveItems(index, shift);
  // A handler's lookup may have rebuilt the index from half-moved hashes, so it is marked stale
  // again.
  index_.Invalidate();
}

void tdynamicname::SetItem(int index, std::string name) {
  tdynamicstring::SetItem(index, std::move(name));
  UpdateHash(index);
}

void tdynamicname::UpdateHash(int index) {
  if (index < 0) return;
  const Fixed4 h = NameHash(GetItem(index));
  // An unchanged hash skips the unlink and relink.
  if (index < hashes_.Count() && hashes_[index] == h) return;
  // Must precede the hash write: Unlink probes with the old hash, and AfterWrite relinks under the
  // new one.
  index_.BeforeWrite(index);
  hashes_.SetItem(index, h);
  index_.AfterWrite(index, SearchRange());
}

tnamekey::tnamekey(std::string_view name) : Name(name), Hash(NameHash(name)) {}

int tdynamicname::Find(int start, std::string_view name) const { return Find(start, tnamekey(name)); }

int tdynamicname::Find(int start, const tnamekey& key) const {
  if (start < 0 || start >= Count()) return -1;
  // Names found are nearly always spelt alike: the fold is asked only where the bytes differ.
  return index_.Find(SearchRange(), start, key.Hash, [&](int i) {
    const std::string& name = (*this)[i];
    return name.size() == key.Name.size() &&
           (std::memcmp(name.data(), key.Name.data(), name.size()) == 0 ||
            platform::AsciiSameText(name, key.Name));
  });
}

// ---- tdynamicnamelist ---------------------------------------------------------------------

int tdynamicnamelist::AddName(std::string_view name, bool unique, bool& added) {
  added = false;
  if (name.empty()) return -1;
  int i = Find(0, name);
  if (i >= 0) return unique ? -1 : i;
  // The first emptied name is reused; otherwise the name goes at Count.
  i = Find(0, "");
  if (i < 0) i = Count();
  SetItem(i, std::string(name));
  // A failed growth leaves GetItem giving the zero value, which cannot equal a non-empty name.
  if (GetItem(i) != name) return -1;
  added = true;
  ++addedCount_;
  return i;
}

int tdynamicnamelist::AddEx(std::string_view name, bool unique) {
  bool added = false;
  return AddName(name, unique, added);
}

void tdynamicnamelist::Clear() {
  tdynamicname::Clear();
  addedCount_ = 0;
}
