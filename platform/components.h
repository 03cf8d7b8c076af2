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

struct TComponentProperty {
  std::string Name;
  uint8_t Type = 0;
  int32_t Number = 0;
  std::string Text;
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
  bool ShortString(std::string& s);
  bool LittleEndian(int bytes, uint32_t& value);

  std::string_view data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace platform
