// The one-object property stream: only the value kinds the picture descriptions use.
#include <cstring>

#include "foundation/misc.h"
#include "foundation/strbuf.h"

namespace {

void AddByte(int32_t& used, std::string& buffer, uint8_t b) {
  const char c = static_cast<char>(b);
  StrBufAdd(used, buffer, std::string_view(&c, 1));
}

void AddLittleEndian(int32_t& used, std::string& buffer, uint32_t value, int bytes) {
  char out[4];
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  StrBufAdd(used, buffer, std::string_view(out, static_cast<size_t>(bytes)));
}

void AddShortString(int32_t& used, std::string& buffer, std::string_view text) {
  if (text.size() > 255) text = text.substr(0, 255);
  AddByte(used, buffer, static_cast<uint8_t>(text.size()));
  if (!text.empty()) StrBufAdd(used, buffer, text);
}

// Reads a short string at the 0-based offset p; false when it runs past the data.
bool ReadShortString(std::string_view data, size_t& p, std::string& out) {
  if (p >= data.size()) return false;
  const size_t n = static_cast<uint8_t>(data[p]);
  if (data.size() - p - 1 < n) return false;
  out.assign(data.substr(p + 1, n));
  p += 1 + n;
  return true;
}

bool ReadLittleEndian(std::string_view data, size_t& p, int bytes, uint32_t& value) {
  if (data.size() < p || data.size() - p < static_cast<size_t>(bytes)) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= uint32_t{static_cast<uint8_t>(data[p + i])} << (8 * i);
  p += static_cast<size_t>(bytes);
  return true;
}

}  // namespace

bool tmisc::TpfShortenName(std::string& name) {
  if (name.size() > 255) name.resize(255);
  return !name.empty();
}

bool tmisc::TpfWriteHeader(int32_t& used, std::string& buffer, bool restart,
                           std::string_view className) {
  try {
    if (restart) {
      used = 0;
      buffer.clear();
    }
    if (className.empty()) return false;
    StrBufAdd(used, buffer, "TPF0");
    AddShortString(used, buffer, className);
    AddByte(used, buffer, 0);
    return true;
  } catch (...) {
    return false;
  }
}

void tmisc::TpfWriteInt(int32_t& used, std::string& buffer, int32_t value, std::string_view name) {
  try {
    if (name.empty()) return;
    AddShortString(used, buffer, name);
    if (value >= -128 && value <= 127) {
      AddByte(used, buffer, 2);
      AddLittleEndian(used, buffer, static_cast<uint32_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
      AddByte(used, buffer, 3);
      AddLittleEndian(used, buffer, static_cast<uint32_t>(value), 2);
    } else {
      AddByte(used, buffer, 4);
      AddLittleEndian(used, buffer, static_cast<uint32_t>(value), 4);
    }
  } catch (...) {
  }
}

void tmisc::TpfWriteBool(int32_t& used, std::string& buffer, bool value, std::string_view name) {
  try {
    if (name.empty()) return;
    AddShortString(used, buffer, name);
    AddByte(used, buffer, value ? 9 : 8);
  } catch (...) {
  }
}

void tmisc::TpfWriteString(int32_t& used, std::string& buffer, std::string_view text,
                           std::string_view name) {
  try {
    if (name.empty()) return;
    AddShortString(used, buffer, name);
    if (text.size() < 256) {
      AddByte(used, buffer, 6);
      AddByte(used, buffer, static_cast<uint8_t>(text.size()));
    } else {
      AddByte(used, buffer, 12);
      AddLittleEndian(used, buffer, static_cast<uint32_t>(text.size()), 4);
    }
    if (!text.empty()) StrBufAdd(used, buffer, text);
  } catch (...) {
  }
}

void tmisc::TpfWriteEnd(int32_t& used, std::string& buffer) {
  try {
    AddByte(used, buffer, 0);
    AddByte(used, buffer, 0);
    StrBufAdd(used, buffer, "");
  } catch (...) {
  }
}

bool tmisc::TpfReadNext(int32_t& position, std::string_view data, bool& isNumber, int32_t& number,
                        std::string& text, std::string& name) {
  isNumber = true;
  number = 0;
  text.clear();
  name.clear();
  try {
    if (position < 1) position = 1;
    size_t p = static_cast<size_t>(position) - 1;
    if (p == 0) {
      if (data.substr(0, 4) != "TPF0") return false;
      p = 4;
      std::string objectName;
      if (!ReadShortString(data, p, text) || !ReadShortString(data, p, objectName)) {
        text.clear();
        return false;
      }
      name = "TPF0";
      isNumber = false;
      position = static_cast<int32_t>(p + 1);
      return true;
    }
    while (p < data.size() && data[p] == 0) ++p;
    if (!ReadShortString(data, p, name) || p >= data.size()) {
      name.clear();
      return false;
    }
    const uint8_t type = static_cast<uint8_t>(data[p++]);
    uint32_t raw = 0;
    switch (type) {
      case 0:
      case 13:
        break;
      case 2:
        if (!ReadLittleEndian(data, p, 1, raw)) return false;
        number = static_cast<int8_t>(raw);
        break;
      case 3:
        if (!ReadLittleEndian(data, p, 2, raw)) return false;
        number = static_cast<int16_t>(raw);
        break;
      case 4:
        if (!ReadLittleEndian(data, p, 4, raw)) return false;
        number = static_cast<int32_t>(raw);
        break;
      case 8:
        number = 0;
        break;
      case 9:
        number = 1;
        break;
      case 6:
      case 12: {
        if (!ReadLittleEndian(data, p, type == 6 ? 1 : 4, raw)) return false;
        if (data.size() - p < raw) return false;
        text.assign(data.substr(p, raw));
        p += raw;
        isNumber = false;
        break;
      }
      default:
        return false;
    }
    if (p + 1 > 0x7FFFFFFF) return false;
    position = static_cast<int32_t>(p + 1);
    return true;
  } catch (...) {
    return false;
  }
}
