// tvirtualcontrollist: the ordered children of a control. While locked (a parent freeing its
// children walks it), lookups answer -1, additions -1 and removals false, so controls that
// leave the list while it is walked leave it unchanged.
#pragma once

#include <cstdint>

#include "foundation/dynamictypes.h"

class tvirtualcontrol;

class tvirtualcontrollist {
 public:
  void Lock() { ++lock_; }
  void Unlock() { if (lock_ > 0) --lock_; }
  bool Locked() const { return lock_ > 0; }

  int IndexOf(const tvirtualcontrol* control) const;
  // Moves the control to the end (atEnd) or the front; its index, or -1 while locked.
  int Add(tvirtualcontrol* control, bool atEnd = true);
  bool Remove(const tvirtualcontrol* control);
  void Clear() { items_.Clear(); }
  // Frees every control but keep (none: all of them), from the last to the first, taking
  // each out of the list before it is freed.
  void ClearExcept(const tvirtualcontrol* keep);

  int Count() const { return items_.Count(); }
  // nullptr outside 0..Count-1.
  tvirtualcontrol* Item(int i) const;

  bool Changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

 private:
  int32_t lock_ = 0;
  bool changed_ = false;
  tdynamicobjectof<tvirtualcontrol> items_;
};
