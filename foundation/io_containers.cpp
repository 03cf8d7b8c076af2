// Containers of name/value records: parsing them into a store and extracting their entries
// to files.
#include <memory>
#include <new>

#include "foundation/io.h"
#include "foundation/namevalue.h"

bool tio::ParseContainer(tnamevalue* store, std::string_view header, std::string& error,
                         std::string_view data) {
  if (!store) {
    error = "Index out of range";
    return false;
  }
  error = "Out of memory";
  bool ok = false;
  try {
    tnv reader;
    if (!reader.BeginReadView(data, header, error)) {
      CancelText(error);
      return false;
    }
    ProgressReset(reader.Length, 0, IoKindContainer, 0);
    ok = true;
    while (reader.HasMore()) {
      std::string_view name, value;
      if (!reader.ReadRecordView(name, value, error)) {
        ok = false;
        break;
      }
      if (!name.empty()) {
        std::string* cell = store->ValueAt(store->AddName(name));
        if (!cell) {
          error = "Capacity reached";
          ok = false;
          break;
        }
        cell->assign(value);
      }
      if (!ReportIfDue(reader.Position, reader.Position, 0)) {
        ok = false;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    ok = false;
  }
  CancelText(error);
  return ok && !Cancel;
}

bool tio::ParseEat(tnamevalue* store, std::string& error, std::string_view data) {
  return ParseContainer(store, "EAT!", error, data);
}

