// The component stream's byte rules, its writer and its reader.
#include "platform/components.h"

#include "platform/byteorder.h"

namespace platform {

// Property names must not be empty, because ReadProperty takes a zero length byte as the end of
// the properties. An empty short string is just that one zero byte, as the writer's empty
// component name shows.
void AppendShortString(std::string& out, std::string_view s) {
  if (s.size() > 255) s = s.substr(0, 255);
  out += static_cast<char>(s.size());
  out.append(s);
}

void AppendTextPropertyHead(std::string& out, std::string_view name, size_t textLength) {
  AppendShortString(out, name);
  // Type 6 carries a one-byte length and type 12 a four-byte one, so a 255-byte text still takes
  // type 6 and a 300-byte text takes type 12.
  if (textLength <= 255) {
    out += static_cast<char>(6);
    out += static_cast<char>(textLength);
  } else {
    out += static_cast<char>(12);
    AppendLe32(out, static_cast<uint32_t>(textLength));
  }
}

void AppendIntegerProperty(std::string& out, std::string_view name, int32_t value) {
  AppendShortString(out, name);
  // The width is the fewest bytes that hold the signed value. For example, -128..127 takes one
  // byte (type 2), -32768..32767 takes two (type 3), and anything else takes four (type 4), so 200
  // is written as type 3. The reader restores the sign by casting the raw bytes back through the
  // matching signed width.
  const int bytes = value >= -128 && value <= 127 ? 1 : value >= -32768 && value <= 32767 ? 2 : 4;
  out += static_cast<char>(bytes == 1 ? 2 : bytes == 2 ? 3 : 4);
  AppendLe(out, static_cast<uint32_t>(value), bytes);
}

void AppendBooleanProperty(std::string& out, std::string_view name, bool value) {
  AppendShortString(out, name);
  // A boolean has no value bytes; the type alone (9 true, 8 false) carries it.
  out += static_cast<char>(value ? 9 : 8);
}

bool ReadShortString(std::string_view data, size_t& pos, std::string& s) {
  if (pos >= data.size()) return false;
  const size_t n = static_cast<uint8_t>(data[pos]);
  // pos < size was checked just above, so size - pos - 1 cannot wrap. On failure neither pos nor s
  // is changed.
  if (data.size() - pos - 1 < n) return false;
  s.assign(data.substr(pos + 1, n));
  pos += 1 + n;
  return true;
}

bool ReadPropertyValue(std::string_view data, size_t& pos, TComponentProperty& p) {
  // number reads a field of the given width at pos and moves past it. It fails without moving pos
  // when too few bytes remain, and the pos > size test keeps the subtraction from wrapping.
  auto number = [&](int bytes, uint32_t& value) {
    if (pos > data.size() || data.size() - pos < static_cast<size_t>(bytes)) return false;
    value = static_cast<uint32_t>(LoadLe(data.data() + pos, bytes));
    pos += static_cast<size_t>(bytes);
    return true;
  };
  uint32_t raw = 0;
  switch (p.Type) {
    // These kinds have no value bytes, so Number and Text stay as they came in.
    case 0:
    case 13:
      return true;
    case 2:
      if (!number(1, raw)) return false;
      // The raw bytes are reinterpreted as signed, so the byte 0xFE gives -2.
      p.Number = static_cast<int8_t>(raw);
      return true;
    case 3:
      if (!number(2, raw)) return false;
      p.Number = static_cast<int16_t>(raw);
      return true;
    case 4:
      if (!number(4, raw)) return false;
      p.Number = static_cast<int32_t>(raw);
      return true;
    case 8:
    case 9:
      p.Number = p.Type == 9;
      return true;
    case 6:
    case 12:
      // The length is read first, then checked against the bytes left, so a length that points
      // past the data fails. On that failure pos already stands after the length field.
      if (!number(p.Type == 6 ? 1 : 4, raw) || data.size() - pos < raw) return false;
      p.Text.assign(data.substr(pos, raw));
      pos += raw;
      return true;
    // Any other type fails, so a stream with other value kinds is rejected rather than skipped
    // over.
    default:
      return false;
  }
}

TComponentWriter::TComponentWriter(std::string_view className) {
  out_ = "TPF0";
  AppendShortString(out_, className);
  AppendShortString(out_, "");
}

void TComponentWriter::WriteString(std::string_view name, std::string_view value) {
  AppendTextPropertyHead(out_, name, value.size());
  out_.append(value);
}

void TComponentWriter::WriteInteger(std::string_view name, int32_t value) {
  AppendIntegerProperty(out_, name, value);
}

void TComponentWriter::WriteBoolean(std::string_view name, bool value) {
  AppendBooleanProperty(out_, name, value);
}

std::string TComponentWriter::Finish() {
  // The first zero byte ends the properties and the second ends the empty children's list, which
  // ReadProperty demands. out_ is moved out, so nothing more should be written afterwards.
  out_ += '\0';
  out_ += '\0';
  return std::move(out_);
}

bool TComponentReader::Byte(uint8_t& b) {
  // Fails at the end of the data without moving pos.
  if (pos_ >= data_.size()) return false;
  b = static_cast<uint8_t>(data_[pos_++]);
  return true;
}

bool TComponentReader::ReadHeader(std::string& className, std::string& componentName) {
  // failed_ is raised first so that every early return leaves it set; only a whole header clears
  // it.
  failed_ = true;
  if (data_.substr(pos_, 4) != "TPF0") return false;
  pos_ += 4;
  // An empty class name fails, but an empty component name passes, as the writer produces one.
  if (!ReadShortString(data_, pos_, className) || className.empty() ||
      !ReadShortString(data_, pos_, componentName))
    return false;
  failed_ = false;
  return true;
}

bool TComponentReader::ReadProperty(TComponentProperty& p) {
  // Reset so that a failed read leaves nothing from an earlier property.
  p = TComponentProperty{};
  failed_ = true;
  uint8_t length = 0;
  if (!Byte(length)) return false;
  if (length == 0) {
    // End of the properties; the children's list must be empty too.
    uint8_t children = 1;
    // Returning false with failed_ cleared is how the end is told apart from damage; pos then
    // stands after both zero bytes.
    if (!Byte(children) || children != 0) return false;
    failed_ = false;
    return false;
  }
  // The length byte was only looked at; stepping back lets ReadShortString read it again as part
  // of the name.
  --pos_;
  if (!ReadShortString(data_, pos_, p.Name) || !Byte(p.Type) || !ReadPropertyValue(data_, pos_, p))
    return false;
  failed_ = false;
  return true;
}

}  // namespace platform
