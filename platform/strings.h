// platform::TStringList: the class library's string list as the program uses it. Items are
// program text; comparisons ignore ASCII case unless CaseSensitive is set. An index outside
// 0..Count()-1 raises EStringListError, as the class library does.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EStringListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

enum class Duplicates { Ignore, Accept, Error };  // how a sorted list takes an equal item

class TStringList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const { return Get(index); }
  const std::string& Strings(int index) const { return Get(index); }
  void Put(int index, std::string text);  // a sorted list raises (the position is fixed)

  // Appends (a sorted list inserts at the item's place); returns the new index. A sorted list
  // with Duplicates::Ignore returns the existing item's index, with Error it raises.
  int Add(std::string text);
  void Insert(int index, std::string text);  // a sorted list raises
  void Delete(int index);
  void Clear();
  void Exchange(int a, int b);
  void AddStrings(const TStringList& other);
  // Takes other's items (not its flags or event), as Clear and AddStrings would.
  void Assign(const TStringList& other);

  // The index of the first equal item, -1 when none.
  int IndexOf(std::string_view text) const;
  // Binary search of a sorted list: true when found; index is the item's place (the first of
  // equal items) or where it would go.
  bool Find(std::string_view text, int& index) const;
  void Sort();  // stable, ignoring ASCII case (unless CaseSensitive)

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  Duplicates DuplicatesMode() const { return duplicates_; }
  void SetDuplicates(Duplicates mode) { duplicates_ = mode; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on);

  // "name=value" items: the name is the text before the first "=" (the whole item when there
  // is none).
  std::string Name(int index) const;
  std::string ValueFromIndex(int index) const;
  int IndexOfName(std::string_view name) const;
  std::string Value(std::string_view name) const;  // empty when absent
  // Sets the first item of that name; adds one when absent. An empty value deletes the item.
  void SetValue(std::string_view name, std::string_view value);

  // Every item followed by CR LF.
  std::string Text() const;
  // Replaces the items with the lines of text: a line ends at CR LF, LF or CR (LF CR is two
  // breaks), a NUL ends the text, and a final line break adds no empty item.
  void SetText(std::string_view text);

  bool LoadFromFile(const std::string& path);  // false (list unchanged) when unreadable
  bool SaveToFile(const std::string& path) const;

  // OnChange runs after every change; between BeginUpdate and the matching EndUpdate it is
  // held back, and EndUpdate fires it once.
  std::function<void()> OnChange;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }

 private:
  const std::string& Get(int index) const;
  void CheckIndex(int index, bool allowEnd) const;
  int Compare(std::string_view a, std::string_view b) const;
  void Changed();

  std::vector<std::string> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  Duplicates duplicates_ = Duplicates::Ignore;
  int updateCount_ = 0;
};

}  // namespace platform
