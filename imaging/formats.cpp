// The format table, detection by content and the extension lists.
#include "imaging/formats.h"

#include <algorithm>
#include <utility>

#include "foundation/pathtext.h"
#include "platform/text.h"
#include "imaging/builtincodecs.h"

namespace imaging {
namespace {

// Non-exact signatures are compared with the uppercased first ten bytes, so their bytes must be
// uppercase and end by offset 10.
PictureSignature Sig(int rank, std::string bytes, bool text = false) {
  PictureSignature s;
  s.rank = rank;
  s.bytes = std::move(bytes);
  s.text = text;
  return s;
}
// Exact signatures compare the raw data, needed where uppercasing would change the bytes, e.g.
// 0x78, a lowercase 'x'.
PictureSignature Exact(int rank, std::string bytes) {
  PictureSignature s = Sig(rank, std::move(bytes));
  s.exact = true;
  return s;
}

// An icon (type 1) or cursor (type 2) directory holding at least one image; which image
// the reader takes is its own affair.
bool HoldsAnImage(std::string_view data) { return data.size() >= 6 && (data[4] != 0 || data[5] != 0); }
// Built with an explicit length because the leading zero bytes would end a plain C string;
// HoldsAnImage then checks the image count at bytes 4 and 5.
PictureSignature IconDirectory(uint8_t type) {
  PictureSignature s = Exact(40, std::string("\x00\x00", 2) + char(type) + '\x00');
  s.also = HoldsAnImage;
  return s;
}

// "T", a depth digit 1 to 6, at least three bytes, and the closing "#" among the last ten.
bool LooksLikeTep(std::string_view data) {
  // Example: with 25 bytes the '#' is looked for in bytes 15 to 24; with 8 bytes, in all of them.
  if (data.size() < 3 || data[1] < '1' || data[1] > '6') return false;
  return data.substr(data.size() > 10 ? data.size() - 10 : 0).find('#') != std::string_view::npos;
}

constexpr unsigned kLoadSave = kLoadable | kSaveable;

// The EMF signature uses a std::string literal (the s suffix) so its zero bytes are kept; JFIF
// sits at offset 6, bytes 6 to 9, the last of the ten compared.
std::vector<PictureFormat> BuiltinFormats() {
  using namespace std::string_literals;
  // Text signatures make DetectFormat report binary 0.
  PictureSignature tep = Sig(70, "T", true);
  tep.also = LooksLikeTep;
  PictureSignature jfif = Sig(110, "JFIF");
  jfif.offset = 6;
  const auto f = [](std::string code, std::vector<PictureSignature> sigs, std::vector<PictureExtension> ext) {
    PictureFormat format;
    format.code = std::move(code);
    format.signatures = std::move(sigs);
    format.extensions = std::move(ext);
    return format;
  };
  // The ranks give the detection order: the Netpbm magics P3, P6, P2, P5, P1, P4 in turn, the
  // JFIF marker before JPGT and JPGT before the bare JPEG start.
  return {
      f("BMP", {Sig(10, "BM")}, {{"BMP", kLoadSave}}),
      f("WMF", {Exact(20, "\xD7\xCD\xC6\x9A")}, {{"WMF", kLoadSave}}),
      f("EMF", {Exact(30, "\x01\x00\x00\x00"s)}, {{"EMF", kLoadSave}}),
      f("ICO", {IconDirectory(1), IconDirectory(2)}, {{"ICO", kLoadSave}}),
      f("PPM", {Sig(50, "P3", true), Sig(51, "P6")}, {{"PPM", kLoadSave}}),
      f("PGM", {Sig(52, "P2", true), Sig(53, "P5")}, {{"PGM", kLoadSave}}),
      f("PBM", {Sig(54, "P1", true), Sig(55, "P4")}, {{"PBM", kLoadSave}}),
      f("XBM", {Sig(60, "#DEFINE", true)}, {{"XBM", kLoadSave}}),
      f("TEP", {tep}, {{"TEP", kLoadSave}}),
      f("ANM", {Sig(80, "ANM:", true)}, {{"ANM", kLoadSave | kAnimated | kWrapped}}),
      f("SAN", {Sig(90, "TPF0\x04TSAN")}, {{"SAN", kLoadSave | kAnimated | kWrapped}}),
      f("OMI", {Sig(100, "OMI")}, {{"OMI", kLoadSave}}),
      f("JPG", {jfif, Sig(130, "\xFF\xD8\xFF")}, {{"JPG", kLoadSave}}),
      f("JIF", {}, {{"JIF", kLoadSave}}),
      f("JPGT", {Sig(120, "JPGT")}, {{"JPGT", kLoadSave}}),
      f("ZIP", {Exact(140, "\x78\xDA"), Exact(140, "\x78\x01"), Exact(140, "\x78\x5E"), Exact(140, "\x78\x9C")}, {}),
      f("IOC", {Sig(150, "C!1")}, {}),
      f("IOR", {Sig(151, "C!0")}, {}),
      f("GIF", {Sig(160, "GIF")}, {{"GIF", kLoadSave | kAnimated}}),
      f("EAN", {}, {{"EAN", kLoadSave | kAnimated | kWrapped}}),
      f("ATEP", {}, {{"ATEP", kLoadSave | kAnimated | kWrapped}}),
      // Web pages stand for the picture beside them; they load but are never written.
      f("", {}, {{"HTM", kLoadable}, {"HTML", kLoadable}}),
  };
}

// Holds the formats and a pointer to each signature with its format; these point into formats, so
// Reindex must run after anything that adds to or moves those vectors.
struct Registry {
  std::vector<PictureFormat> formats;
  struct Entry {
    const PictureSignature* signature;
    const PictureFormat* format;
  };
  std::vector<Entry> order;  // every signature, by rank

  void Reindex() {
    order.clear();
    for (const PictureFormat& format : formats)
      for (const PictureSignature& s : format.signatures) order.push_back({&s, &format});
    // stable_sort keeps signatures of equal rank, such as the four ZIP headers at 140, in table
    // order; lower ranks are tried first.
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry& a, const Entry& b) { return a.signature->rank < b.signature->rank; });
  }
};

Registry& Table() {
  // Built once on first use: the built-in formats get their codecs before the order is indexed.
  static Registry registry = [] {
    Registry r;
    r.formats = BuiltinFormats();
    InstallBuiltinCodecs(r.formats);
    r.Reindex();
    return r;
  }();
  return registry;
}

PictureFormat* Find(std::string_view code) {
  // An empty code finds nothing, so the unnamed web page entry is never returned by code.
  if (code.empty()) return nullptr;
  for (PictureFormat& format : Table().formats)
    if (format.code == code) return &format;
  return nullptr;
}

bool Matches(const PictureSignature& s, std::string_view data, std::string_view upper) {
  const std::string_view view = s.exact ? data : upper;
  // A signature reaching past the data cannot match; for non-exact ones the view holds at most ten
  // bytes.
  if (s.offset + s.bytes.size() > view.size()) return false;
  if (view.substr(s.offset, s.bytes.size()) != s.bytes) return false;
  // The extra check, when present, sees the raw data, not the uppercased view.
  return !s.also || s.also(data);
}

bool InList(std::string_view name, unsigned flag) {
  // The leading dot lets a bare code such as "GIF" be read as an extension, while "a.gif" still
  // yields its last extension.
  std::string dotted(".");
  dotted += name;
  const std::string ext = ExtractExt(dotted, true);
  if (ext.empty()) return false;
  for (const PictureFormat& format : Table().formats)
    for (const PictureExtension& e : format.extensions)
      if (e.name == ext && (e.lists & flag)) return true;
  return false;
}

}  // namespace

void RegisterPictureFormat(PictureFormat format) {
  Registry& registry = Table();
  PictureFormat* known = Find(format.code);
  if (!known) {
    registry.formats.push_back(std::move(format));
  } else {
    // A known code gains the new signatures and extensions beside its own, and only the codecs
    // supplied replace the existing ones.
    for (PictureSignature& s : format.signatures) known->signatures.push_back(std::move(s));
    for (PictureExtension& e : format.extensions) known->extensions.push_back(std::move(e));
    if (format.read) known->read = std::move(format.read);
    if (format.write) known->write = std::move(format.write);
  }
  // Pointers in order may dangle once formats grows or a signature vector reallocates, hence the
  // rebuild after every registration.
  registry.Reindex();
}

bool RegisterPictureCodec(std::string_view code, PictureReader read, PictureWriter write) {
  PictureFormat* known = Find(code);
  // Only formats already in the table take codecs; no reindex follows as no signature changes.
  if (!known) return false;
  if (read) known->read = std::move(read);
  if (write) known->write = std::move(write);
  return true;
}

const PictureFormat* FindPictureFormat(std::string_view code) { return Find(code); }

bool DetectFormat(std::string_view data, std::string& code, uint8_t& binary) {
  code.clear();
  binary = 1;
  // Only the first ten bytes are uppercased, the span non-exact signatures are compared against.
  const std::string upper = platform::AsciiUpperCase(data.substr(0, 10));
  for (const Registry::Entry& entry : Table().order) {
    // The first match in rank order wins.
    if (!Matches(*entry.signature, data, upper)) continue;
    code = entry.format->code;
    binary = entry.signature->text ? 0 : 1;
    return true;
  }
  return false;
}

bool IsPictureData(std::string_view data) {
  std::string code;
  uint8_t binary = 1;
  return DetectFormat(data, code, binary);
}

bool IsPictureText(std::string_view text) {
  std::string code;
  uint8_t binary = 1;
  // Only TEP and ANM count here, not other text signatures such as P3 or #DEFINE.
  return DetectFormat(text, code, binary) && (code == "TEP" || code == "ANM");
}

bool IsLoadableExtension(std::string_view name) { return InList(name, kLoadable); }
bool IsSaveableExtension(std::string_view name) { return InList(name, kSaveable); }
// These also take a format code instead of a file name, as InList puts a dot before it.
bool IsAnimatedFormat(std::string_view name) { return InList(name, kAnimated); }
bool IsWrappedAnimationFormat(std::string_view name) { return InList(name, kWrapped); }

}  // namespace imaging
