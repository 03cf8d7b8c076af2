// The binary component stream ("TPF0"): a signature, the class name, the component name, the
// published properties (name, value type, value), then the end of the properties and the end of
// the children. Only the value kinds the program's own components use are written and read:
// integers (types 2, 3, 4), booleans (8, 9), texts (6 short, 12 long) and the empty kinds 0
// and 13. Texts are byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct TComponentProperty {
  std::string Name;
  uint8_t Type = 0;
  int32_t Number = 0;
  std::string Text;
};

// The stream's pieces, for writers that keep their own buffer. A short string is a length byte
// and at most 255 bytes (a longer one is cut).
void AppendShortString(std::string& out, std::string_view s);
// A text property up to its text: the name, the type (6 up to 255 bytes, else 12) and the
// length; the caller appends the text itself.
void AppendTextPropertyHead(std::string& out, std::string_view name, size_t textLength);
// An integer property in the smallest of types 2, 3 and 4 that holds it.
void AppendIntegerProperty(std::string& out, std::string_view name, int32_t value);
void AppendBooleanProperty(std::string& out, std::string_view name, bool value);
// A short string at the 0-based pos; false when it runs past the data.
bool ReadShortString(std::string_view data, size_t& pos, std::string& s);
// The value of a property whose name and type (property.Type) were read, at pos; false for
// an unknown type or a value cut short.
bool ReadPropertyValue(std::string_view data, size_t& pos, TComponentProperty& property);

class TComponentWriter {
 public:
  // Starts a component of this class; the component name is empty.
  explicit TComponentWriter(std::string_view className);
  void WriteString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, int32_t value);
  void WriteBoolean(std::string_view name, bool value);
  // The end of properties and of children; the finished stream.
  std::string Finish();

 private:
  std::string out_;
};

class TComponentReader {
 public:
  explicit TComponentReader(std::string_view data) : data_(data) {}
  // The signature, class name and component name; false when they are not there whole.
  bool ReadHeader(std::string& className, std::string& componentName);
  // The next property; false at the end of the properties (the position then stands past the
  // end of the children) or on damage (Failed() then tells).
  bool ReadProperty(TComponentProperty& property);
  bool Failed() const { return failed_; }
  // Bytes consumed so far.
  size_t Position() const { return pos_; }

 private:
  bool Byte(uint8_t& b);

  std::string_view data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace platform
