// Name/value records (tnv) and the name/value store's table (tnamevalue). The store's private
// codec, which fills the table, is made and run above the codec (io_containers.cpp).
#include "foundation/namevalue.h"

#include <cstring>
#include <new>

#include "foundation/general.h"
#include "foundation/pathtext.h"
#include "platform/text.h"
#include "foundation/masks.h"
#include "platform/byteorder.h"

namespace {

// Each record starts with this head: the name length in 2 little-endian bytes, then the value
// length in 4.
constexpr size_t kRecordHead = 6;
constexpr size_t kMaxNameLength = 65535;
// Bounds one value and the whole container alike, which keeps Length and Position inside int32_t;
// readers refuse a value length with bit 31 set.
constexpr uint64_t kMaxValueLength = 0x7FFFFFFF;
// Writers grow the target by at least this much, so many small records cost no
// reallocation each.
constexpr size_t kGrowStep = 1024000;


}  // namespace

// Each check first sets error, so a false return leaves the text of the step that failed. Position
// is 1-based and one past Length, so HasMore is false while writing.
bool tnv::BeginWrite(std::string_view header, std::string& error) {
  error = "Index out of range";
  if (!Data) return false;
  error = "Out of memory";
  try {
    Data->assign(header);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Length = static_cast<int32_t>(header.size());
  Position = Length + 1;
  Count = 0;
  return true;
}

bool tnv::AddRecord(std::string_view name, std::string_view value, std::string& error) {
  error = "Index out of range";
  if (!Data) return false;
  error = "Out of memory";
  try {
    // An empty name adds no record: it cuts the string back to Length, dropping any bytes after
    // the last record written, and leaves Count alone.
    if (name.empty()) {
      Data->resize(static_cast<size_t>(Length));
      return true;
    }
    if (name.size() > kMaxNameLength) name = name.substr(0, kMaxNameLength);
    // The format holds no longer value, and the string no longer text.
    uint64_t grown = uint64_t(Length) + kRecordHead + name.size() + value.size();
    if (value.size() > kMaxValueLength || grown > kMaxValueLength) return false;
    char head[kRecordHead];
    platform::StoreLe(head, name.size(), 2);
    platform::StoreLe(head + 2, value.size(), 4);
    std::string& s = *Data;
    if (s.size() != static_cast<size_t>(Length)) s.resize(static_cast<size_t>(Length));
    // Reserving at least kGrowStep beyond the current size lets a run of small records reallocate
    // about once per megabyte rather than on each append.
    if (s.capacity() < grown) s.reserve(std::max<size_t>(grown, s.size() + kGrowStep));
    s.append(head, kRecordHead).append(name).append(value);
    Length = static_cast<int32_t>(grown);
    Position = Length + 1;
    ++Count;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool tnv::BeginRead(std::string_view header, std::string& error) {
  error = "Index out of range";
  if (!Data) return false;
  return BeginReadView(*Data, header, error);
}

// Data that does not start with header, or is too long for the int32_t fields, zeroes Length and
// Position so HasMore stays false. Reading starts one past the header, 1-based: a 2-byte header
// gives Position 3.
bool tnv::BeginReadView(std::string_view data, std::string_view header, std::string& error) {
  error = "Unknown format";
  view_ = data;
  if (data.size() > kMaxValueLength || data.substr(0, header.size()) != header) {
    Length = 0;
    Position = 0;
    return false;
  }
  Length = static_cast<int32_t>(data.size());
  Position = static_cast<int32_t>(header.size()) + 1;
  Count = 0;
  return true;
}

bool tnv::HasMore() const { return Position >= 1 && Position <= Length; }

bool tnv::ReadRecordView(std::string_view& name, std::string_view& value, std::string& error) {
  error = "Data corrupt";
  name = {};
  value = {};
  // view_ is refreshed from Data when Data is set, so a reader opened by BeginRead sees the string
  // as it is now.
  if (Data) view_ = *Data;
  if (Position < 1 || static_cast<size_t>(Length) > view_.size()) return false;
  const int64_t at = Position - 1;  // 0-based start of the record
  if (int64_t{Length} < at + int64_t{kRecordHead}) return false;
  const char* p = view_.data() + at;
  const uint64_t m = platform::LoadLe16(p);
  const uint64_t n = platform::LoadLe32(p + 2);
  Position += kRecordHead;
  if (n & 0x80000000u) return false;
  const uint64_t body = uint64_t(at) + kRecordHead;
  // Name and value must both end within Length: at 3, m 2 and n 5 give body 9 and need Length 16
  // or more; Position then becomes 17. The returned views point into the data.
  if (uint64_t(Length) < body + m + n) return false;
  name = view_.substr(body, m);
  value = view_.substr(body + m, n);
  Position = static_cast<int32_t>(body + m + n) + 1;
  ++Count;
  return true;
}

// On any failure both outputs are cleared; an allocation failure while copying turns the error
// into "Out of memory".
bool tnv::ReadRecord(std::string& name, std::string& value, std::string& error) {
  std::string_view n, v;
  bool ok = ReadRecordView(n, v, error);
  try {
    name.assign(n);
    value.assign(v);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    ok = false;
  }
  if (!ok) {
    name.clear();
    value.clear();
  }
  return ok;
}

std::unique_ptr<tnv> CreateNv() {
  return std::unique_ptr<tnv>(new (std::nothrow) tnv());
}

// ---------------------------------------------------------------------------------------------

void tnamevalue::SetMode(int32_t mode) { mode_ = (mode >= 3 && mode <= 5) ? mode : 4; }

// Names are matched after ASCII upper-casing, so "Key" and "KEY" find one cell; the empty name is
// never indexed and gives -1.
int32_t tnamevalue::IndexOf(std::string_view name) const {
  if (name.empty()) return -1;
  auto it = index_.find(platform::AsciiUpperCase(name));
  return it == index_.end() ? -1 : it->second;
}

// A known name returns its cell. Otherwise the first cell with an empty name is reused, or one is
// appended, and its value cleared; -1 when that index reaches capacity_ or memory runs out. An
// empty name takes a cell unindexed, so the next AddName may take it again.
int32_t tnamevalue::AddName(std::string_view name) {
  try {
    std::string upper = platform::AsciiUpperCase(name);
    if (!upper.empty()) {
      auto it = index_.find(upper);
      if (it != index_.end()) return it->second;
    }
    int32_t index = Count();
    for (int32_t i = 0; i < Count(); ++i) {
      if (names_[i].empty()) {
        index = i;
        break;
      }
    }
    if (index >= capacity_) return -1;
    if (index == Count()) {
      names_.emplace_back();
      values_.emplace_back();
    }
    names_[index] = upper;
    values_[index].clear();
    if (!upper.empty()) index_.emplace(std::move(upper), index);
    return index;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

std::string* tnamevalue::ValueAt(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &values_[index];
}

std::string tnamevalue::ValueByName(std::string_view name) const {
  int32_t i = IndexOf(name);
  return i < 0 ? std::string() : values_[i];
}

std::string tnamevalue::NameAt(int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return names_[index];
}

std::string tnamevalue::Names() const { return NamesText("\r\n", false); }

// Every shown name is followed by separator, the last included; names whose display form comes out
// empty are skipped. A file-name part "README.TXT" becomes "README" before title-casing.
std::string tnamevalue::NamesText(std::string_view separator, bool fileNamesOnly) const {
  std::string out;
  for (const std::string& name : names_) {
    if (name.empty()) continue;
    std::string shown = name;
    if (fileNamesOnly) {
      // The display form: the file-name part without its extension, title-cased.
      shown = ExtractFileNamePart(name);
      const size_t dot = shown.rfind('.');
      if (dot != std::string::npos) shown.resize(dot);
      shown = tgeneral::TitleCase(shown);
    }
    if (shown.empty()) continue;
    out += shown;
    out += separator;
  }
  return out;
}

// Returns the cell of the first name, in cell order, that the mask pair's Matches accepts, or -1
// when none does, the pair cannot be made, or memory runs out.
int32_t tnamevalue::FindByMask(const std::string& includeMasks,
                               const std::string& excludeMasks) const {
  try {
    // The pair a fresh codec's AllFilesMask would give, made straight from the mask layer.
    std::unique_ptr<tdualmask> pair = CreateDualMask("*", "");
    if (!pair) return -1;
    pair->SetMasks(includeMasks, excludeMasks);
    for (const std::string& name : names_) {
      if (!name.empty() && pair->Matches(name)) return IndexOf(name);
    }
  } catch (const std::bad_alloc&) {
  }
  return -1;
}
