// The libjpeg-turbo wrapper. libjpeg reports fatal errors through a longjmp back into the
// function that set it up, so nothing with a destructor may be created between setjmp and the
// end of the libjpeg calls; the buffers are made before and outside.
#include "imaging/jpegcodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <algorithm>

#include <jpeglib.h>
#include <jerror.h>

namespace {

using platform::Bitmap24;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool cut = false;       // the data ended before libjpeg had read what it needed
  bool tooManyScans = false;
};

void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Warnings are no faults; the end of the data is remembered, as the fault it may lead to
// (libjpeg reads on past it as if the file ended there) is then a file cut short.
void Notice(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF) err->cut = true;
}
void SilentMessage(j_common_ptr) {}

// Progressive files can be made of endless scans; no real file needs this many.
constexpr long kMaxScans = 500;
void LimitScans(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    reinterpret_cast<ErrorManager*>(info->err)->tooManyScans = true;
    ErrorExit(info);
  }
}

// Coefficient buffers of progressive files are bounded by this, beyond the pixel budget.
constexpr long kMaxDecoderMemory = 768L << 20;

void SetUpErrors(ErrorManager& err) {
  jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.emit_message = Notice;
  err.base.output_message = SilentMessage;
}

// CMYK as Adobe writes it is stored inverted; libjpeg hands it over as stored.
void CmykRowToBgr(const uint8_t* src, uint8_t* dst, int width, bool inverted) {
  for (int x = 0; x < width; ++x, src += 4, dst += 3) {
    int c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Here c, m, y, k are the complements: the light each ink lets through.
    dst[2] = static_cast<uint8_t>((c * k + 127) / 255);
    dst[1] = static_cast<uint8_t>((m * k + 127) / 255);
    dst[0] = static_cast<uint8_t>((y * k + 127) / 255);
  }
}

// The reasons a decode gives; none where it decoded.
constexpr char kDamaged[] = "Data corrupt";
constexpr char kNotJpeg[] = "Not a JPEG file";
constexpr char kCut[] = "JPEG header cut short";
constexpr char kBadMarker[] = "Unreadable JPEG marker";
constexpr char kTooLarge[] = "JPEG size out of range";
constexpr char kNoMemory[] = "Out of memory";

// What a fault libjpeg raised means to the user: a frame past its own size limit is too
// large, its pools running dry a lack of memory; data that does not start with the start of
// image is no JPEG, unless it stops inside that marker; data that ends before the picture
// could be begun is cut short (libjpeg reads a made-up end of image there, and faults on what
// follows from it); a marker libjpeg does not know or whose contents it cannot take (a bad
// length, markers out of order, a table or frame header it refuses) is named as such;
// anything else is damage.
const char* FaultOf(const ErrorManager& err, std::string_view data) {
  if (err.tooManyScans) return kDamaged;  // its message code is a stale one
  switch (err.base.msg_code) {
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return kTooLarge;
    case JERR_OUT_OF_MEMORY:
      return kNoMemory;
    case JERR_INPUT_EMPTY:
      return kNotJpeg;
    case JERR_NO_SOI:
      return data.size() == 1 && static_cast<uint8_t>(data[0]) == 0xFF ? kCut : kNotJpeg;
    default:
      break;
  }
  if (err.cut || err.base.msg_code == JERR_INPUT_EOF) return kCut;
  switch (err.base.msg_code) {
    case JERR_UNKNOWN_MARKER:
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_LENGTH:
    case JERR_SOI_DUPLICATE:
    case JERR_SOF_DUPLICATE:
    case JERR_SOF_NO_SOS:
    case JERR_SOS_NO_SOF:
    case JERR_EOI_EXPECTED:
    case JERR_BAD_COMPONENT_ID:
    case JERR_BAD_PRECISION:
    case JERR_BAD_SAMPLING:
    case JERR_BAD_MCU_SIZE:
    case JERR_COMPONENT_COUNT:
    case JERR_EMPTY_IMAGE:
    case JERR_CCIR601_NOTIMPL:
    case JERR_FRACT_SAMPLE_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_DQT_INDEX:
    case JERR_DHT_INDEX:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
    case JERR_BAD_HUFF_TABLE:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_NO_HUFF_TABLE:
    case JERR_NO_QUANT_TABLE:
    case JERR_NO_ARITH_TABLE:
    case JERR_BAD_PROGRESSION:
      return kBadMarker;
    default:
      return kDamaged;
  }
}

// Decodes into `picture` and gives the reason it could not, or none; a frame past the pixel
// budget is too large before anything is allocated for it.
const char* Decode(std::string_view data, Bitmap24& picture) {
  jpeg_decompress_struct info;
  ErrorManager err;
  jpeg_progress_mgr progress;
  std::memset(&info, 0, sizeof info);
  SetUpErrors(err);
  info.err = &err.base;
  volatile bool created = false;
  if (setjmp(err.jump)) {
    if (created) jpeg_destroy_decompress(&info);
    return FaultOf(err, data);
  }
  jpeg_create_decompress(&info);
  created = true;
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  progress.progress_monitor = LimitScans;
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (!Bitmap24::SizeAllowed(int(std::min<JDIMENSION>(info.image_width, 1u << 30)),
                             int(std::min<JDIMENSION>(info.image_height, 1u << 30)))) {
    jpeg_destroy_decompress(&info);
    return kTooLarge;
  }
  jpeg_start_decompress(&info);
  int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  if (!picture.SetSize(width, height)) {
    jpeg_destroy_decompress(&info);
    return kNoMemory;
  }
  // The CMYK row lives in libjpeg's own pool, freed with the decompressor.
  JSAMPARRAY cmykRow =
      cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                       static_cast<JDIMENSION>(width) * 4, 1)
           : nullptr;
  bool inverted = info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    int y = static_cast<int>(info.output_scanline);
    JSAMPROW target = cmyk ? cmykRow[0] : picture.ScanLine(y);
    jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) CmykRowToBgr(cmykRow[0], picture.ScanLine(y), width, inverted);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return nullptr;
}

int Encode(const Bitmap24& picture, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct info;
  ErrorManager err;
  std::memset(&info, 0, sizeof info);
  SetUpErrors(err);
  info.err = &err.base;
  volatile bool created = false;
  if (setjmp(err.jump)) {
    if (created) jpeg_destroy_compress(&info);
    return 1;
  }
  jpeg_create_compress(&info);
  created = true;
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = static_cast<JDIMENSION>(picture.Width());
  info.image_height = static_cast<JDIMENSION>(picture.Height());
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);  // baseline Huffman coding, YCbCr with 2 x 2 luma sampling
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.ScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

}  // namespace

bool EncodeJpegBytes(const Bitmap24& picture, int quality, std::string& out, std::string& error) {
  out.clear();
  error = "Unexpected error";
  if (picture.Empty()) return false;
  error = "Out of memory";
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  int rc = Encode(picture, std::clamp(quality, 1, 100), &buffer, &size);
  bool ok = rc == 0 && buffer;
  if (ok) {
    try {
      out.assign(reinterpret_cast<const char*>(buffer), size);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  std::free(buffer);
  if (ok) error.clear();
  return ok;
}

bool DecodeJpegBytes(std::string_view data, Bitmap24& out, std::string& error) {
  try {
    Bitmap24 picture;
    if (const char* fault = Decode(data, picture)) {
      error = fault;
      return false;
    }
    out = std::move(picture);
  } catch (const std::bad_alloc&) {
    error = kNoMemory;
    return false;
  }
  error.clear();
  return true;
}
