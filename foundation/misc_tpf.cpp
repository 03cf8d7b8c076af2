// The one-object property stream: only the value kinds the picture descriptions use.
#include <cstring>
#include <new>

#include "foundation/misc.h"
#include "foundation/strbuf.h"
#include "platform/components.h"

namespace {

// Adds one raw byte through StrBufAdd. The one-character view lets a 0 byte be added, which a C
// string could not carry.
void AddByte(int32_t& used, std::string& buffer, uint8_t b) {
  const char c = static_cast<char>(b);
  StrBufAdd(used, buffer, std::string_view(&c, 1));
}

}  // namespace

bool tmisc::TpfShortenName(std::string& name) {
  // Names are cut to 255 bytes; the result is false only for an empty name.
  if (name.size() > 255) name.resize(255);
  return !name.empty();
}

bool tmisc::TpfWriteHeader(int32_t& used, std::string& buffer, bool restart,
                           std::string_view className) {
  try {
    // Restarting resets the used length and empties the buffer even when the class name is then
    // refused.
    if (restart) {
      used = 0;
      buffer.clear();
    }
    if (className.empty()) return false;
    std::string head = "TPF0";
    // Writes the class name, then an empty object name; TpfReadNext reads them back in this order,
    // into text and a discarded name.
    platform::AppendShortString(head, className);
    platform::AppendShortString(head, "");
    StrBufAdd(used, buffer, head);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void tmisc::TpfWriteInt(int32_t& used, std::string& buffer, int32_t value, std::string_view name) {
  try {
    // An empty name writes nothing, and a failed allocation is swallowed, so the property is
    // simply missing from the stream.
    if (name.empty()) return;
    std::string piece;
    platform::AppendIntegerProperty(piece, name, value);
    StrBufAdd(used, buffer, piece);
  } catch (const std::bad_alloc&) {
  }
}

void tmisc::TpfWriteBool(int32_t& used, std::string& buffer, bool value, std::string_view name) {
  try {
    if (name.empty()) return;
    std::string piece;
    platform::AppendBooleanProperty(piece, name, value);
    StrBufAdd(used, buffer, piece);
  } catch (const std::bad_alloc&) {
  }
}

void tmisc::TpfWriteString(int32_t& used, std::string& buffer, std::string_view text,
                           std::string_view name) {
  try {
    if (name.empty()) return;
    std::string head;
    // The head carries the name and the text length. The text bytes follow raw, and an empty text
    // writes the head alone.
    platform::AppendTextPropertyHead(head, name, text.size());
    StrBufAdd(used, buffer, head);
    if (!text.empty()) StrBufAdd(used, buffer, text);
  } catch (const std::bad_alloc&) {
  }
}

void tmisc::TpfWriteEnd(int32_t& used, std::string& buffer) {
  try {
    // The two zero bytes that close the object.
    AddByte(used, buffer, 0);
    AddByte(used, buffer, 0);
    StrBufAdd(used, buffer, "");
  } catch (const std::bad_alloc&) {
  }
}

bool tmisc::TpfReadNext(int32_t& position, std::string_view data, bool& isNumber, int32_t& number,
                        std::string& text, std::string& name) {
  isNumber = true;
  number = 0;
  text.clear();
  name.clear();
  try {
    // Any position below 1 reads the header.
    if (position < 1) position = 1;
    size_t p = static_cast<size_t>(position) - 1;
    if (p == 0) {
      if (data.substr(0, 4) != "TPF0") return false;
      p = 4;
      std::string objectName;
      if (!platform::ReadShortString(data, p, text) || !platform::ReadShortString(data, p, objectName)) {
        text.clear();
        return false;
      }
      name = "TPF0";
      isNumber = false;
      // The returned position is 1-based, one past the last byte read, ready for the next call.
      position = static_cast<int32_t>(p + 1);
      return true;
    }
    while (p < data.size() && data[p] == 0) ++p;
    // A name with no type byte after it fails the read and leaves name empty.
    if (!platform::ReadShortString(data, p, name) || p >= data.size()) {
      name.clear();
      return false;
    }
    platform::TComponentProperty property;
    property.Type = static_cast<uint8_t>(data[p++]);
    if (!platform::ReadPropertyValue(data, p, property)) return false;
    number = property.Number;
    // Types 6 and 12 are the string kinds; every other type is reported as a number.
    isNumber = property.Type != 6 && property.Type != 12;
    text = std::move(property.Text);
    // Stops when the next 1-based position would not fit int32_t.
    if (p + 1 > 0x7FFFFFFF) return false;
    position = static_cast<int32_t>(p + 1);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
