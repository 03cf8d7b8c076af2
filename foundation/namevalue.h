// Name/value records and the store they unpack into. A record is a 16-bit name length, a
// 32-bit value length (bit 31 clear), the name and the value; a container is a header text
// followed by records to its end. tnv writes and reads records inside a caller's string;
// tnamevalue is the in-memory table of upper-cased names and their values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class tio;

class tnv {
 public:
  int32_t Count = 0;
  int32_t Length = 0;
  int32_t Position = 0;
  std::string* Data = nullptr;  // the caller's string, not owned

  bool BeginWrite(std::string_view header, std::string& error);
  // An empty name finishes the string instead of writing a record.
  bool AddRecord(std::string_view name, std::string_view value, std::string& error);
  bool BeginRead(std::string_view header, std::string& error);
  bool HasMore() const;
  bool ReadRecord(std::string& name, std::string& value, std::string& error);

  // Reading straight from a view, without a string variable: the store's parse uses it.
  bool BeginReadView(std::string_view data, std::string_view header, std::string& error);
  bool ReadRecordView(std::string_view& name, std::string_view& value, std::string& error);

 private:
  std::string_view view_;
};

// nullptr when it cannot be made.
std::unique_ptr<tnv> CreateNv();

// Made, destroyed and loaded with its private codec in io_containers.cpp, above the codec,
// since the codec fills this table through AddName and ValueAt.
class tnamevalue {
 public:
  tnamevalue();
  ~tnamevalue();
  tnamevalue(const tnamevalue&) = delete;
  tnamevalue& operator=(const tnamevalue&) = delete;

  void SetMode(int32_t mode);
  int32_t Mode() const { return mode_; }
  bool LoadFromData(int32_t mode, const std::string& data, std::string& error);
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  int32_t Capacity() const { return capacity_; }
  int32_t IndexOf(std::string_view name) const;
  int32_t AddName(std::string_view name);
  std::string* ValueAt(int32_t index);
  std::string ValueByName(std::string_view name) const;
  std::string NameAt(int32_t index) const;
  std::string Names() const;
  std::string NamesText(std::string_view separator, bool fileNamesOnly) const;
  int32_t FindByMask(const std::string& includeMasks, const std::string& excludeMasks) const;

  tio* Codec() const { return codec_.get(); }

  // The store's capacity; the default is the largest a name array of the system can hold.
  static constexpr int32_t DefaultCapacity = 2147483647 / 4 - 1;
  void SetCapacityForTesting(int32_t capacity) { capacity_ = capacity; }

 private:
  std::unique_ptr<tio> codec_;  // destroyed in the .cpp, where tio is complete
  std::vector<std::string> names_;
  std::vector<std::string> values_;
  std::unordered_map<std::string, int32_t> index_;  // upper-cased name -> cell
  int32_t mode_ = 4;
  int32_t capacity_ = DefaultCapacity;
};
