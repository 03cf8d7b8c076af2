// The string arrays: tdynamicstring (one owned string per element), tdynamicname (strings
// with a parallel array of case-insensitive 64-bit hashes, found by name) and
// tdynamicnamelist (a set of unique names that reuses emptied cells).
//
//   tdynamicnamelist names;
//   names.Add("Alpha");           // 0
//   names.Add("ALPHA");           // -1: already there (case-insensitive)
//   names.Find(0, "alpha");       // 0
//   names.SetItem(0, "");         // empties the cell; the next Add takes it again
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "foundation/dynamicindex.h"
#include "foundation/dynamiclist.h"
#include "foundation/dynamictypes.h"

class tdynamicstring : public tdynamicarray<std::string> {
 public:
  ~tdynamicstring() override { tdynamicstring::Clear(); }

  // Grows as the typed setters do, then assigns.
  virtual void SetItem(int index, std::string value);
  // Every element followed by CR LF; empty for an empty array.
  std::string GetText() const;
  // Orders the index list case-insensitively (A-Z folded, other bytes by value).
  void Sort(bool ascending) override;

 protected:
  void InitItem(int index) override;
  void DoneItem(int index) override;
};

// A name with its case-insensitive hash worked out once, for looking the same name up in
// several arrays of names.
struct tnamekey {
  explicit tnamekey(std::string_view name);
  std::string_view Name;
  Fixed4 Hash;
};

class tdynamicname : public tdynamicstring {
 public:
  ~tdynamicname() override { tdynamicname::Clear(); }

  bool SetSizes(int count, int size, bool events, int elementSize) override;
  void MoveItems(int index, int shift) override;
  void SetItem(int index, std::string name) override;
  void UpdateHash(int index);
  // The first index from start on whose name equals `name` without regard to ASCII case; -1
  // when there is none. An empty name finds the first empty cell.
  int Find(int start, std::string_view name) const;
  int Find(int start, const tnamekey& key) const;
  // The hashes, parallel to the names (0 for an empty name).
  const tdynamiccurrency& Hashes() const { return hashes_; }

 private:
  // Find looks at the cells that have both a hash and a name.
  int SearchRange() const { return std::min(hashes_.Count(), Size()); }

  tdynamiccurrency hashes_;
  HashPositionIndex index_{hashes_};
};

class tdynamicnamelist : public tdynamicname {
 public:
  // Adds a name into the first emptied cell, else at the end. A name already present gives
  // -1 when unique is set, else its index. An empty name gives -1.
  int AddName(std::string_view name, bool unique, bool& added);
  int AddEx(std::string_view name, bool unique);
  int Add(std::string_view name) { return AddEx(name, true); }
  void Clear() override;
  // Names added since creation or the last Clear.
  int AddedCount() const { return addedCount_; }

 private:
  int addedCount_ = 0;
};
