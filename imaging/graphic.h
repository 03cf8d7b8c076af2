// TGraphic: the class library's graphic class as the picture kinds of this program derive
// from it (the bitmap, the codecs' picture classes, icons): a size, drawing stretched into a
// canvas, loading from and saving to a stream, assigning, and progress reports.
//
// Progress: a long load or save calls Progress(Starting) first, Progress(Running, percent)
// as often as it likes and Progress(Ending) last. Only one Running report per 250 ms of the
// program clock (platform/clock.h) reaches OnProgress; Starting and Ending always do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/geometry.h"
#include "platform/streams.h"

enum class TProgressStage : uint8_t { Starting = 0, Running = 1, Ending = 2 };

class TGraphic {
 public:
  using ProgressEvent = std::function<void(const TGraphic& sender, TProgressStage stage, int percent,
                                           bool redrawNow, const platform::Rect& rect,
                                           const std::string& message)>;
  static constexpr uint64_t kProgressIntervalMs = 250;

  TGraphic() = default;
  virtual ~TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  // False when the size is outside the pixel budget (the graphic keeps its old size).
  virtual bool SetSize(int width, int height) = 0;

  // The whole picture stretched onto the rectangle (logical coordinates of the canvas).
  virtual void Draw(platform::Canvas& canvas, const platform::Rect& rect) const = 0;

  // Reading starts at the stream's position and leaves it after the picture's data. A failed
  // load leaves the graphic empty; neither raises.
  virtual bool LoadFromStream(platform::TStream& stream) = 0;
  virtual bool SaveToStream(platform::TStream& stream) const = 0;

  // Takes the picture of another graphic; false when this kind cannot take that one.
  virtual bool Assign(const TGraphic& source);

  ProgressEvent OnProgress;

 protected:
  // Const: reporting is no change to the picture, and a save (a const operation) reports too.
  void Progress(TProgressStage stage, int percent, bool redrawNow = false,
                const platform::Rect& rect = {}, const std::string& message = {}) const;

 private:
  mutable uint64_t lastReport_ = 0;
};
