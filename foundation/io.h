// The data codec object: it peels the layers packed data is wrapped in (zlib behind "C!",
// bitmap-packed "BM" data, "EAT!"/"LST!" containers, letter-hex blocks), encodes and decodes
// base64 and length-prefixed chunks, and reads and writes whole files. Every long operation
// reports progress through one shared progress record and can be stopped with Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "foundation/fixed4.h"
#include "foundation/rootobject.h"
#include "platform/bitmap24.h"
#include "platform/files.h"

class tnamevalue;
class tdualmask;

// What a progress run is doing.
enum : uint8_t {
  IoKindCompress = 1,
  IoKindDecompress = 2,
  IoKindBitmap = 4,
  IoKindLetterHex = 6,
  IoKindWriteFile = 7,
  IoKindReadFile = 8,
  IoKindContainer = 10,
  IoKindBlocks = 12,
  IoKindBase64Encode = 13,
  IoKindBase64Decode = 14,
};

// Layer codes of DetectLayer, also the wanted layer of Unwrap.
enum : int {
  LayerNone = 0,
  LayerCompressed = 1,
  LayerBitmap = 2,
  LayerContainer = 3,
  LayerList = 4,
  LayerBlocks = 5,
};

// Flags of ZlibCodec.
enum : int { ZlibCompress = 1, ZlibDecompress = 2, ZlibHeader = 4 };

// Flags of ExtractContainer.
enum : uint8_t {
  ExtractOverwrite = 1,
  ExtractTypeFolders = 2,
  ExtractGoOn = 4,
  ExtractTitleCase = 8,
};

class tio;

struct tioprogress {
  int32_t Position = 0;
  int32_t Total = 0;
  int32_t Secondary = 0;
  float Percent = 0;
  bool Cumulative = false;
  Fixed4 CumulativeDone;
  Fixed4 CumulativeTotal;
  float CumulativePercent = 0;
  int32_t Items = 0;
  int32_t Steps = 0;
  int32_t Step = 0;
  uint8_t Kind = 0;
  tio* Sender = nullptr;
};

// A 24-bit picture as the bitmap layer sees it: rows from the top, each pixel blue, green,
// red. BitsPerPixel tells what the file held; only 24 carries pixels here.
struct tiobitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  int BitsPerPixel = 0;
  platform::Bitmap24 Pixels;
  const uint8_t* Row(int32_t y) const { return Pixels.ScanLine(y); }
};

// Reads a Windows bitmap file from bytes (the platform's BMP reader); false when it is not one.
bool LoadBitmapFile(std::string_view data, tiobitmap& bitmap);

class tio : public trootobject {
 public:
  tio();
  ~tio() override;
  void Create() override;
  tio(const tio&) = delete;
  tio& operator=(const tio&) = delete;

  tioprogress ProgressRecord;
  tioprogress* Progress = &ProgressRecord;
  bool Cancel = false;
  std::function<void(tio& sender)> OnProgress;
  bool NoMessagePump = false;

  // Largest output a single decompression, bitmap payload or decoded text may reach; a larger
  // one fails like corrupt data. Packed data of this program is far smaller.
  int64_t OutputLimit = int64_t{1} << 30;

  // Layer peeling.
  bool Unwrap(std::string& data, tnamevalue* store, std::string& error, int wanted);
  static int DetectLayer(std::string_view data);
  bool UnpackCompressed(std::string& data, std::string& error);
  bool Compress(std::string& data, std::string& error);
  bool Decompress(std::string& data, std::string& error);
  bool ZlibCodec(std::string& data, std::string& error, int flags);
  bool UnpackBitmapLayer(std::string& data, std::string& error);
  bool UnpackBitmapPayload(const tiobitmap* bitmap, std::string& payload, std::string& error);
  bool LetterHexDecode(std::string& data, std::string& error);
  static bool HasBlock(std::string_view data);
  bool ParseBlocks(tnamevalue* store, std::string_view data, std::string& error);

  // The object's include/exclude mask pair, made on first use with the include list "*".
  tdualmask* AllFilesMask();

  // Progress.
  void ProgressReset(int32_t total, int32_t items, uint8_t kind, int32_t steps);
  void ProgressReport(int32_t position, int32_t secondary, int32_t step);
  void CancelText(std::string& error) const;

  // Containers.
  bool ParseContainer(tnamevalue* store, std::string_view header, std::string& error,
                      std::string_view data);
  bool ParseEat(tnamevalue* store, std::string& error, std::string_view data);
  bool ExtractContainer(const std::string& data, const std::string& folder, std::string& error,
                        uint8_t flags, int32_t& entries, int32_t& done);
  static std::string ContainerEntryFileName(const std::string& entryName, uint8_t flags);

  // Base64 and length-prefixed chunks.
  void Base64Encode(std::string_view data, int32_t lineLength, std::string& result);
  bool Base64EncodeCore(std::string_view data, std::string& result, std::string& error,
                        int32_t lineLength);
  void Base64Decode(std::string_view text, std::string& result);
  bool Base64DecodeCore(std::string_view text, std::string& result, std::string& error);
  static bool AppendChunk(std::string& target, std::string_view value);
  static bool ReadChunk(int32_t& position, std::string_view source, std::string& value);

  // Whole files.
  bool LoadFromFileCore(const std::string& fileName, std::string& data, double& date,
                        int32_t length, int32_t& start, int32_t& size, std::string& error);
  bool LoadFromFile(const std::string& fileName, std::string& data, std::string& error);
  bool LoadFromFileRetry(const std::string& fileName, std::string& data, int32_t extraTries,
                         std::string& error);
  // A save replaces the file in one step (a temporary file beside it, renamed over it), so a
  // failed save keeps the old content. mode applies to the new file (the umask too).
  bool SaveToFile(const std::string& fileName, std::string_view data, std::string& error,
                  unsigned mode = platform::kDefaultFileMode,
                  platform::AtLink atLink = platform::AtLink::Follow);
  bool SaveToFileBuf(const std::string& fileName, std::string data, std::string& error) {
    return SaveToFile(fileName, data, error);
  }
  bool SaveToFileRetry(const std::string& fileName, std::string_view data, int32_t extraTries,
                       std::string& error, unsigned mode = platform::kDefaultFileMode);
  bool AppendToFile(const std::string& fileName, std::string_view data, std::string& error);
  static std::string SnippetFileName(const std::string& name);
  void LoadSnippet(const std::string& name, std::string& text);
  void SaveSnippet(const std::string& name, const std::string& text);

 private:
  std::unique_ptr<tdualmask> allFilesMask_;
  bool Inflate(std::string& data, size_t offset, std::string& error);
  bool Deflate(std::string& data, std::string& error, bool header);
  bool ReportIfDue(int32_t position, int32_t secondary, int32_t step, bool force = false);

  // Runs the body of an operation so that no exception leaves it (one inside counts as "Out
  // of memory"); a failed run clears its output, and a cancelled one says so in the error.
  template <typename Body>
  bool Guarded(std::string& output, std::string& error, Body&& body) {
    bool ok = false;
    try {
      ok = body();
    } catch (const std::bad_alloc&) {
      error = "Out of memory";
    }
    if (!ok) output.clear();
    CancelText(error);
    return ok;
  }
};

// The shared codec object, and a further private one (nullptr when it cannot be made).
inline ServiceSlot<tio> IoSlot;
inline tio* GetIo() { return GetSingleton(IoSlot); }
std::unique_ptr<tio> CreateIo();

// Chunks holding a bare zlib stream, through the shared codec object.
bool CompressChunk(std::string& data, std::string& error, bool noChunk);
bool UncompressChunk(std::string& data, std::string& error, bool noChunk);

// The error text of a failed file operation's status, the one mapping of every file routine:
// "File in use", "Access Denied", "Read Only", "Out of disk space" and "Out of memory" for the
// statuses they name, and the routine's own text for the others (a missing file or folder,
// anything else). Empty for Ok.
std::string FileStatusText(platform::FileStatus status, std::string_view otherwise);

// Packed DOS date-time of a file's last write (local time), -1 when it is absent, a folder
// or out of the DOS range.
int32_t FileAgeDos(const std::string& fileName);
// True for an existing plain file.
bool FileExistsDos(const std::string& fileName);
// The size of a readable file, -1 when it cannot be opened.
int32_t FileSizeOf(const std::string& fileName);
