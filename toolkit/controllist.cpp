// The ordered child list of a control.
#include "toolkit/controllist.h"

#include "toolkit/control.h"

int tvirtualcontrollist::IndexOf(const tvirtualcontrol* control) const {
  // While the list is locked this answers -1 even for a control that is in the list.
  if (Locked() || !control) return -1;
  return items_.Find(0, control);
}

int tvirtualcontrollist::Add(tvirtualcontrol* control, bool atEnd) {
  if (Locked() || !control) return -1;
  // Any earlier entry is taken out first, so a control appears at most once and Add only moves it.
  const int existing = items_.Find(0, control);
  if (existing >= 0) items_.DeleteItem(existing);
  changed_ = true;
  if (atEnd) {
    const int index = items_.Count();
    items_.SetItem(index, control);
    // The store is grown by writing at Count. The read-back confirms the write took, and -1 is
    // returned otherwise.
    return items_.GetItem(index) == control ? index : -1;
  }
  // Inserting at 0 opens a slot at the front and shifts every other control up by one.
  if (!items_.InsertItem(0)) return -1;
  items_.SetItem(0, control);
  return 0;
}

bool tvirtualcontrollist::Remove(const tvirtualcontrol* control) {
  if (Locked() || !control) return false;
  const int index = items_.Find(0, control);
  if (index < 0) return false;
  items_.DeleteItem(index);
  changed_ = true;
  return true;
}

void tvirtualcontrollist::ClearExcept(const tvirtualcontrol* keep) {
  if (Locked() || items_.Count() == 0) return;
  changed_ = true;
  // Walks from the last item to the first, so deleting item i never moves the items still to be
  // visited.
  for (int i = items_.Count() - 1; i >= 0; --i) {
    tvirtualcontrol* control = items_.GetItem(i);
    if (control == keep) continue;
    items_.DeleteItem(i);
    // Out of the list first: the control's own detaching then finds nothing to remove.
    delete control;
    // Freeing a control can shrink the list further. Pulling i back to Count keeps the next --i
    // within the list.
    if (i > items_.Count()) i = items_.Count();
  }
}

tvirtualcontrol* tvirtualcontrollist::Item(int i) const { return items_.GetItem(i); }
