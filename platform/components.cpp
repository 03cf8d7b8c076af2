#include "platform/components.h"

namespace platform {

namespace {

void AddShort(std::string& out, std::string_view s) {
  if (s.size() > 255) s = s.substr(0, 255);
  out += static_cast<char>(s.size());
  out.append(s);
}

void AddLittleEndian(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TComponentWriter::TComponentWriter(std::string_view className) {
  out_ = "TPF0";
  AddShort(out_, className);
  AddShort(out_, "");
}

void TComponentWriter::WriteString(std::string_view name, std::string_view value) {
  AddShort(out_, name);
  if (value.size() <= 255) {
    out_ += static_cast<char>(6);
    AddShort(out_, value);
  } else {
    out_ += static_cast<char>(12);
    AddLittleEndian(out_, static_cast<uint32_t>(value.size()), 4);
    out_.append(value);
  }
}

void TComponentWriter::WriteInteger(std::string_view name, int32_t value) {
  AddShort(out_, name);
  if (value >= -128 && value <= 127) {
    out_ += static_cast<char>(2);
    AddLittleEndian(out_, static_cast<uint32_t>(value), 1);
  } else if (value >= -32768 && value <= 32767) {
    out_ += static_cast<char>(3);
    AddLittleEndian(out_, static_cast<uint32_t>(value), 2);
  } else {
    out_ += static_cast<char>(4);
    AddLittleEndian(out_, static_cast<uint32_t>(value), 4);
  }
}

void TComponentWriter::WriteBoolean(std::string_view name, bool value) {
  AddShort(out_, name);
  out_ += static_cast<char>(value ? 9 : 8);
}

std::string TComponentWriter::Finish() {
  out_ += '\0';
  out_ += '\0';
  return std::move(out_);
}

bool TComponentReader::Byte(uint8_t& b) {
  if (pos_ >= data_.size()) return false;
  b = static_cast<uint8_t>(data_[pos_++]);
  return true;
}

bool TComponentReader::ShortString(std::string& s) {
  uint8_t n = 0;
  if (!Byte(n) || data_.size() - pos_ < n) return false;
  s.assign(data_.substr(pos_, n));
  pos_ += n;
  return true;
}

bool TComponentReader::LittleEndian(int bytes, uint32_t& value) {
  if (data_.size() - pos_ < static_cast<size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{static_cast<uint8_t>(data_[pos_ + i])} << (8 * i);
  pos_ += static_cast<size_t>(bytes);
  return true;
}

bool TComponentReader::ReadHeader(std::string& className, std::string& componentName) {
  failed_ = true;
  if (data_.substr(pos_, 4) != "TPF0") return false;
  pos_ += 4;
  if (!ShortString(className) || className.empty() || !ShortString(componentName)) return false;
  failed_ = false;
  return true;
}

bool TComponentReader::ReadProperty(TComponentProperty& p) {
  p = TComponentProperty{};
  failed_ = true;
  uint8_t length = 0;
  if (!Byte(length)) return false;
  if (length == 0) {
    // End of the properties; the children's list must be empty too.
    uint8_t children = 1;
    if (!Byte(children) || children != 0) return false;
    failed_ = false;
    return false;
  }
  --pos_;
  if (!ShortString(p.Name) || !Byte(p.Type)) return false;
  uint32_t raw = 0;
  switch (p.Type) {
    case 0:
    case 13:
      break;
    case 2:
      if (!LittleEndian(1, raw)) return false;
      p.Number = static_cast<int8_t>(raw);
      break;
    case 3:
      if (!LittleEndian(2, raw)) return false;
      p.Number = static_cast<int16_t>(raw);
      break;
    case 4:
      if (!LittleEndian(4, raw)) return false;
      p.Number = static_cast<int32_t>(raw);
      break;
    case 8:
    case 9:
      p.Number = p.Type == 9;
      break;
    case 6:
    case 12:
      if (!LittleEndian(p.Type == 6 ? 1 : 4, raw)) return false;
      if (data_.size() - pos_ < raw) return false;
      p.Text.assign(data_.substr(pos_, raw));
      pos_ += raw;
      break;
    default:
      return false;
  }
  failed_ = false;
  return true;
}

}  // namespace platform
