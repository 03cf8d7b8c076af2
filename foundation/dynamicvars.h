// Small containers over the arrays: tdynamicvars, a dictionary from case-insensitive names to
// text values; tdynamictext, such a dictionary filled from "name: value" lines; and
// tnotifylist, notify events fired together (the listeners of the settings store and of the
// network services).
//
//   tdynamictext t;
//   t.SetText("kind: LIST\r\nrows: 3\r\n");
//   t.GetValue("KIND");           // "LIST"
//   t.Vars().GetInteger("rows");  // 3
//
//   tnotifylist listeners;
//   int id = listeners.Add([](void* sender) { ... });
//   listeners.NotifyAll(Fixed4::Ms(100));  // pumps messages at most every 100 ms
//   listeners.Remove(id);                  // id becomes -1
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/dynamicindex.h"
#include "foundation/dynamicstring.h"
#include "foundation/dynamictypes.h"
#include "foundation/fixed4.h"

class tdynamicvars {
 public:
  tdynamicvars();
  virtual ~tdynamicvars() = default;
  tdynamicvars(const tdynamicvars&) = delete;
  tdynamicvars& operator=(const tdynamicvars&) = delete;

  // The index of the name (upper-cased, A-Z only); with add, a missing name takes the first
  // free cell or goes at the end, and the value is stored in either case. An empty name
  // gives -1 and changes nothing.
  int FindOrAdd(std::string_view name, std::string_view value, bool add);
  int IndexOf(std::string_view name) { return FindOrAdd(name, {}, false); }
  void SetValue(std::string_view name, std::string_view value) { FindOrAdd(name, value, true); }
  // Empty for a missing name; with ReportMissing set, a missing name is also shown as an
  // error naming Caption.
  std::string GetValue(std::string_view name);
  std::string GetValueAt(int index) const { return values_.GetItem(index); }
  // The loose integer at the start of the value (0 for an empty or missing one).
  int32_t GetInteger(std::string_view name);
  bool GetBoolean(std::string_view name) { return GetInteger(name) != 0; }
  void SetGrowStep(int n);
  virtual void Clear();
  // Number of cells (names).
  int Count() const { return names_.Count(); }

  bool ReportMissing = false;
  std::string Caption;

 private:
  tdynamiccurrency hashes_;
  tdynamicstring names_;
  tdynamicstring values_;
  HashPositionIndex index_{hashes_};
};

class tdynamictext {
 public:
  // Empties the dictionary and reads every line holding ": "; the name is what comes
  // before the first ": ", the value the rest of the line, neither trimmed. A repeated name
  // keeps its last value.
  void SetText(std::string_view text);
  std::string GetValue(std::string_view name) { return vars_.GetValue(name); }
  bool GetBoolean(std::string_view name) { return vars_.GetBoolean(name); }
  tdynamicvars& Vars() { return vars_; }

 private:
  tdynamicvars vars_;
};

class tnotifylist {
 public:
  tnotifylist();
  tnotifylist(const tnotifylist&) = delete;
  tnotifylist& operator=(const tnotifylist&) = delete;

  // Appends after the last cell (removed cells are not reused); -1 on failure.
  int Add(TNotifyEvent event);
  // Clears the cell and sets index to -1; an index outside the list changes nothing.
  void Remove(int& index);
  // Fires every event without pumping messages.
  void Notify() { NotifyAll(Fixed4::Ms(-1)); }
  // Fires every event present when it starts, in index order, with the list as sender.
  // Between events the message queue is pumped: never for a negative interval, after every
  // event for 0, else when the interval has passed since the last pump. An exception from
  // an event ends the pass.
  void NotifyAll(Fixed4 pumpInterval);
  int Count() const { return events_.Count(); }
  Fixed4 LastPumpTime() const { return lastPump_; }

 private:
  Fixed4 lastPump_;
  tdynamicnotifyevent events_;
};
