// Font matching (fontconfig), face loading, metrics and glyph rendering (FreeType), the
// face cache and the list of installed families.
#include "platform/fonts.h"

#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace platform {

namespace {

// A name from the font configuration, when Windows-1252 can hold it.
bool FromUtf8(std::string_view text, std::string& out) {
  // The text is converted, then checked by a round trip. When any character has no Windows-1252
  // form the result is false, and out still holds the lossy text.
  out = Utf8ToCp1252(text);
  return Cp1252ToUtf8(out) == text;
}

// The product is formed in 64 bits and rounded half away from zero. SetSize(8) gives 768/72 =
// 10.67, and (1536+72)/144 = 11, so the height is -11. Size() on -11 gives (1584+96)/192 = 8.
int MulDiv(int a, int b, int c) {
  int64_t p = int64_t(a) * b;
  int64_t q = (std::abs(p) * 2 + c) / (2 * int64_t(c));
  return int(p < 0 ? -q : q);
}

// The interface fonts of the other system, which the settings and pictures name; they go to
// an installed sans-serif face of similar build.
bool IsSystemUiName(const std::string& lowerName) {
  static const char* const kNames[] = {"ms sans serif", "microsoft sans serif", "ms shell dlg",
                                       "ms shell dlg 2", "tahoma", "small fonts", "system"};
  for (const char* n : kNames)
    if (lowerName == n) return true;
  return false;
}

struct Engine {
  // Recursive because Get holds this lock while erase_if destroys faces, and each face's Impl
  // destructor takes the same lock again on the same thread.
  std::recursive_mutex mutex;
  FT_Library library = nullptr;
  bool fontconfig = false;
  using Key = std::tuple<std::string, int, bool, bool>;
  std::map<Key, std::shared_ptr<const FontFace>> cache;

  Engine() {
    // Each failure leaves its flag false or the library null, and Load then builds the glyphless
    // fallback face.
    fontconfig = FcInit() == FcTrue;
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
};

Engine& TheEngine() {
  static Engine* engine = new Engine;  // lives to the end: faces may be released late
  return *engine;
}

struct Match {
  std::string file;
  int index = 0;
  std::string family;
  bool bold = false;
  bool italic = false;
};

bool MatchFont(const Font& font, Match& m) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string utf8 = Cp1252ToUtf8(font.name);
  // The name is one family string: never parsed, so ":" or "=" in it are only characters.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  if (IsSystemUiName(AsciiLowerCase(font.name)))
    for (const char* sub : {"Liberation Sans", "Arimo", "DejaVu Sans"})
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(sub));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configuration substitution and defaults must both be applied before FcFontMatch.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  // Last resorts, after the configuration's own aliases, for a bare configuration.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    m.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
      FromUtf8(reinterpret_cast<const char*>(family), m.family);
    m.index = index;
    // Any weight from demibold up counts as bold, and any slant other than roman counts as italic.
    // Load synthesises a style only when it was asked for and the match lacks it.
    m.bold = weight >= FC_WEIGHT_DEMIBOLD;
    m.italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(found);
  return ok;
}

int Round(double v) { return int(std::lround(v)); }

}  // namespace

// ---------------------------------------------------------------------------------------

void Font::SetSize(int points) { height = -MulDiv(points, kScreenDpi, 72); }
int Font::Size() const { return -MulDiv(height, 72, kScreenDpi); }

struct FontFace::Impl {
  FT_Face face = nullptr;
  bool emboldenSynth = false;
  bool obliqueSynth = false;
  std::array<FT_UInt, 256> index{};
  std::mutex mutex;
  // The published pointers; owned holds the storage, and each slot is filled once and never
  // replaced, so returned references stay valid.
  std::array<std::atomic<const GlyphImage*>, 256> glyphs{};
  std::array<std::unique_ptr<GlyphImage>, 256> owned;
  GlyphImage none;

  ~Impl() {
    if (face) {
      // The face is released under the engine lock, since it may be dropped on any thread while
      // others use the shared library.
      std::lock_guard lock(TheEngine().mutex);
      FT_Done_Face(face);
    }
  }

  // Loads the glyph into the slot with the synthetic styles applied; false when it fails.
  bool Load(uint8_t byte) {
    if (FT_Load_Glyph(face, index[byte], FT_LOAD_DEFAULT) != 0) return false;
    if (emboldenSynth) FT_GlyphSlot_Embolden(face->glyph);
    if (obliqueSynth) FT_GlyphSlot_Oblique(face->glyph);
    return true;
  }

  std::unique_ptr<GlyphImage> Render(uint8_t byte) {
    auto g = std::make_unique<GlyphImage>();
    // On any failure the glyph is empty rather than absent, so it is still cached and is not
    // rendered again.
    if (!face || !Load(byte)) return g;
    FT_GlyphSlot slot = face->glyph;
    // Glyphs from bitmap strikes are already pixels; outlines are rendered to 8-bit anti-aliased
    // coverage.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      return g;
    const FT_Bitmap& bm = slot->bitmap;
    g->left = slot->bitmap_left;
    g->top = slot->bitmap_top;
    g->width = int(bm.width);
    g->height = int(bm.rows);
    g->coverage.assign(size_t(g->width) * g->height, 0);
    for (int y = 0; y < g->height; ++y) {
      // The pitch may be negative, so the row offset is computed signed.
      const uint8_t* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
      uint8_t* dst = g->coverage.data() + size_t(y) * g->width;
      for (int x = 0; x < g->width; ++x) {
        switch (bm.pixel_mode) {
          case FT_PIXEL_MODE_GRAY:
            // Other grey depths are stretched to 0..255: with 16 greys, a value of 15 gives
            // 15*255/15 = 255.
            dst[x] = bm.num_grays == 256 ? src[x] : uint8_t(src[x] * 255 / std::max(1, bm.num_grays - 1));
            break;
          case FT_PIXEL_MODE_MONO:
            // One bit per pixel, most significant first: x = 10 reads byte 1, bit 5.
            dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            break;
          case FT_PIXEL_MODE_BGRA:
            // For colour glyphs, only the alpha channel serves as coverage.
            dst[x] = src[x * 4 + 3];
            break;
          default:
            break;
        }
      }
    }
    return g;
  }
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

int FontFace::TextWidth(std::string_view text) const {
  int w = 0;
  // A sum of whole-pixel advances, without kerning, matching how text is drawn.
  for (unsigned char c : text) w += widths_[c];
  return w;
}

const GlyphImage& FontFace::Glyph(uint8_t byte) const {
  // Double-checked publishing: the acquire load pairs with the release store below, and the second
  // check under the mutex stops two threads from rendering the same byte.
  if (const GlyphImage* g = impl_->glyphs[byte].load(std::memory_order_acquire)) return *g;
  std::lock_guard lock(impl_->mutex);
  if (const GlyphImage* g = impl_->glyphs[byte].load(std::memory_order_relaxed)) return *g;
  impl_->owned[byte] = impl_->Render(byte);
  impl_->glyphs[byte].store(impl_->owned[byte].get(), std::memory_order_release);
  return *impl_->owned[byte];
}

namespace {

// Cell metrics from the OS/2 table (the hhea table when it has none), scaled to the request.
void SetUpSize(FT_Face face, int height, FontMetrics& m) {
  // Clamped to at least 1 so the divisions below cannot divide by zero.
  int upem = std::max<int>(1, face->units_per_EM);
  int asc = face->ascender, desc = -face->descender;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  }
  // With no usable ascent and descent, the em is split 80/20: upem 1000 gives 800 and 200.
  if (asc + desc <= 0) {
    asc = upem * 4 / 5;
    desc = upem - asc;
  }
  double em;
  // A negative height is the em size. With upem 2048, ascent 1854 and descent 434, a height of -11
  // gives a cell of round(2288*11/2048) = 12 and an ascent of 10, so the descent is 2.
  if (height < 0) {
    em = -height;
    m.height = Round(double(asc + desc) * em / upem);
    m.ascent = Round(double(asc) * em / upem);
  } else {
    // A positive height is the cell height, and the em is derived from it: 12 gives 12*2048/2288 =
    // 10.74.
    em = double(height) * upem / (asc + desc);
    m.height = height;
    m.ascent = Round(double(asc) * height / (asc + desc));
  }
  m.emPixels = std::max(1, Round(em));
  m.descent = m.height - m.ascent;
  if (FT_IS_SCALABLE(face)) {
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // The size is in 26.6 fixed point and at least one pixel.
    req.height = std::max<FT_Long>(64, std::lround(em * 64));
    FT_Request_Size(face, &req);
  } else if (face->num_fixed_sizes > 0) {
    FT_Select_Size(face, 0);
  }
  double scale = em / upem;
  int thickness = std::max(1, Round(face->underline_thickness * scale));
  // FreeType's underline position is negative below the baseline, so it is negated. The clamp
  // keeps the underline top at least 1 below the baseline and, where there is room, inside the
  // descent.
  int centre = Round(-face->underline_position * scale);
  m.underlineThickness = thickness;
  m.underlineOffset = std::clamp(centre - thickness / 2, 1, std::max(1, m.descent - thickness));
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::Get(const Font& font) {
  Engine& e = TheEngine();
  // A height of 0 means the default, -11. Heights outside -1000..1000 share the entries at those
  // limits.
  int height = font.height == 0 ? -11 : std::clamp(font.height, -1000, 1000);
  Engine::Key key{AsciiLowerCase(font.name), height, font.bold, font.italic};
  std::lock_guard lock(e.mutex);
  auto it = e.cache.find(key);
  if (it != e.cache.end()) return it->second;
  // Only entries the cache alone holds (use_count 1) are dropped, so faces still in use survive
  // and the cache may stay above 128.
  if (e.cache.size() >= 128)
    std::erase_if(e.cache, [](const auto& kv) { return kv.second.use_count() == 1; });
  Font f = font;
  f.height = height;
  auto face = Load(f);
  e.cache.emplace(key, face);
  return face;
}

std::shared_ptr<const FontFace> FontFace::Load(const Font& font) {
  Engine& e = TheEngine();
  // Plain new is used because the constructor is private and make_shared cannot reach it.
  std::shared_ptr<FontFace> f(new FontFace());
  Impl& im = *f->impl_;
  Match m;
  if (e.fontconfig && e.library && MatchFont(font, m) &&
      FT_New_Face(e.library, m.file.c_str(), m.index, &im.face) == 0) {
    // The Unicode charmap lets the loop below look glyphs up by each byte's code point.
    FT_Select_Charmap(im.face, FT_ENCODING_UNICODE);
    f->file_ = m.file;
    f->family_ = m.family;
    im.emboldenSynth = font.bold && !m.bold;
    im.obliqueSynth = font.italic && !m.italic;
    SetUpSize(im.face, font.height, f->metrics_);
    for (int b = 0; b < 256; ++b) {
      im.index[b] = FT_Get_Char_Index(im.face, Cp1252ToCodePoint(uint8_t(b)));
      if (im.Load(uint8_t(b)))
        f->widths_[b] = uint16_t(std::clamp<FT_Pos>((im.face->glyph->advance.x + 32) >> 6, 0, 65535));
    }
  } else {
    im.face = nullptr;
    int h = font.height < 0 ? -font.height : font.height;
    // The fields are height, ascent, descent, em, underline offset and thickness. For h = 11 they
    // are 11, 8, 3, 11, 1, 1; the widths stay zero and every glyph renders empty.
    f->metrics_ = {h, h * 4 / 5, h - h * 4 / 5, h, 1, 1};
  }
  return f;
}

std::vector<std::string> InstalledFontFamilies() {
  Engine& e = TheEngine();
  std::vector<std::string> names;
  std::lock_guard lock(e.mutex);
  if (!e.fontconfig) return names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // An empty pattern matches every font, and only the family names are fetched.
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (set) {
    std::string name;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font may carry several family names; each non-empty one that Windows-1252 can hold is
      // collected.
      for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k)
        if (FromUtf8(reinterpret_cast<const char*>(family), name) && !name.empty()) names.push_back(name);
    }
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  auto less = [](const std::string& a, const std::string& b) {
    std::string la = AsciiLowerCase(a), lb = AsciiLowerCase(b);
    // Ties are broken by exact comparison, so unique keeps the byte-smallest spelling of each
    // case-insensitive run: "Sans" wins over "sans".
    return la != lb ? la < lb : a < b;
  };
  std::sort(names.begin(), names.end(), less);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return AsciiLowerCase(a) == AsciiLowerCase(b); }),
              names.end());
  return names;
}

}  // namespace platform
