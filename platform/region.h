// Region: a set of pixels as sorted horizontal bands, each a sorted list of disjoint
// x-intervals; a value type with the set operations the painter and window shapes use.
// Right and bottom edges are exclusive.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Region {
 public:
  struct Span {
    int left;
    int right;
    friend bool operator==(const Span&, const Span&) = default;
  };
  // Rows [top, bottom) all hold the same spans.
  struct Band {
    int top;
    int bottom;
    std::span<const Span> spans;
  };

  Region() = default;  // empty
  static Region FromRect(const Rect& r);
  static Region FromRect(int left, int top, int right, int bottom) {
    return FromRect(Rect{left, top, right, bottom});
  }
  // The shape of a system rounded-rectangle region: the rectangle less its last column and
  // last row, with each corner cut by a quarter of an ellipse ellipseWidth x ellipseHeight
  // (clamped to the shape). So its box is one pixel narrower and shorter than FromRect's on
  // the same coordinates, which callers measure and compensate for.
  static Region RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                          int ellipseHeight);
  // The same corner shape covering exactly [left, right) x [top, bottom).
  static Region RoundedShape(const Rect& r, int ellipseWidth, int ellipseHeight);

  Region And(const Region& other) const;
  Region Difference(const Region& other) const;
  Region Union(const Region& other) const;
  Region And(const Rect& r) const;
  Region Offset(int dx, int dy) const;

  bool Empty() const { return bands_.empty(); }
  Rect Bounds() const { return bounds_; }
  bool Contains(int x, int y) const;
  bool IsRect() const { return bands_.size() == 1 && bands_[0].spanEnd - bands_[0].spanBegin == 1; }

  size_t BandCount() const { return bands_.size(); }
  Band BandAt(size_t i) const {
    const auto& b = bands_[i];
    return {b.top, b.bottom, std::span<const Span>(spans_.data() + b.spanBegin, b.spanEnd - b.spanBegin)};
  }
  // First band whose bottom lies below y (BandCount() when none).
  size_t FirstBandBelow(int y) const;

  // Calls f(Rect) for every maximal band rectangle, top to bottom, left to right.
  template <class F>
  void ForEachRect(F&& f) const {
    for (const auto& b : bands_)
      for (uint32_t i = b.spanBegin; i < b.spanEnd; ++i)
        f(Rect{spans_[i].left, b.top, spans_[i].right, b.bottom});
  }

  friend bool operator==(const Region& a, const Region& b);

 private:
  struct BandEntry {
    int top;
    int bottom;
    uint32_t spanBegin;
    uint32_t spanEnd;
  };
  enum class Op { And, Difference, Union };
  Region Combine(const Region& other, Op op) const;
  void ComputeBounds();

  friend class RegionBuilder;
  std::vector<BandEntry> bands_;
  std::vector<Span> spans_;
  Rect bounds_;
};

// Builds a region band by band, top to bottom; equal touching bands are merged.
class RegionBuilder {
 public:
  using Span = Region::Span;
  // Spans must be sorted, disjoint and non-empty; rows must lie below the earlier ones.
  void AddBand(int top, int bottom, std::span<const Span> spans);
  void Reserve(size_t bands, size_t spans);
  // Appends bands [first, last) of a region, the first one starting no higher than fromY.
  void AddBands(const Region& from, size_t first, size_t last, int fromY);
  Region Take();

 private:
  Region region_;
};

}  // namespace platform
