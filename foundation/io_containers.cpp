// Containers of name/value records parsed into a store, the pass loop that peels the layers
// wrapped around them (the layers themselves are io.cpp's), and the store's loading through
// its private codec. They stand above both the codec's core and the store's table, which
// call neither this file nor each other upwards.
#include <memory>
#include <new>

#include "foundation/io.h"
#include "foundation/namevalue.h"

namespace {

constexpr int kMaxPasses = 10;

}  // namespace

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

// ------------------------------------------------------------------------------------ unwrap

int tio::DetectLayer(std::string_view data) {
  if (data.starts_with("C!")) return LayerCompressed;
  if (data.starts_with("BM")) return LayerBitmap;
  if (data.starts_with("EAT!")) return LayerContainer;
  if (data.starts_with("LST!")) return LayerList;
  if (HasBlock(data)) return LayerBlocks;
  return LayerNone;
}

bool tio::Unwrap(std::string& data, tnamevalue* store, std::string& error, int wanted) {
  error = "Unknown format";
  bool result = false;
  try {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      const int layer = DetectLayer(data);
      bool ok = false;
      switch (layer) {
        case LayerCompressed: ok = UnpackCompressed(data, error); break;
        case LayerBitmap: ok = UnpackBitmapLayer(data, error); break;
        case LayerContainer: ok = ParseContainer(store, "EAT!", error, data); break;
        case LayerList: ok = ParseContainer(store, "LST!", error, data); break;
        case LayerBlocks: ok = ParseBlocks(store, data, error); break;
        default: error = "Unknown format"; break;
      }
      if (Cancel || !ok) break;
      if (layer >= LayerContainer || layer == wanted) {
        result = true;
        break;
      }
      // Peeled one layer; the next pass works on what it held.
      error = "Out of memory";
    }
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    result = false;
  }
  CancelText(error);
  return result;
}

// --------------------------------------------------------------------- the store's own codec

tnamevalue::tnamevalue() : codec_(CreateIo()) {}
tnamevalue::~tnamevalue() = default;

bool tnamevalue::LoadFromData(int32_t mode, const std::string& data, std::string& error) {
  if (!codec_) {
    error = "Out of memory";
    return false;
  }
  try {
    std::string work = data;
    return codec_->Unwrap(work, this, error, mode < 0 ? 4 : mode);
  } catch (const std::bad_alloc&) {
    error = "Out of memory";
    return false;
  }
}
