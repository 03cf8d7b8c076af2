// Region set operations: a sweep over the y edges of both operands, combining the span lists
// of the band pair at each step and merging equal touching bands as they are emitted.
#include "platform/region.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Equal when both lists have the same length and the same spans in order, compared as raw memory.
bool SameSpans(const Region::Span* a, size_t na, const Region::Span* b, size_t nb) {
  return na == nb && std::memcmp(a, b, na * sizeof(Region::Span)) == 0;
}

// Walks both sorted lists in order of left edge and folds each span into the last output span when
// they overlap or touch, so a={[0,5)}, b={[5,8)} gives the single span [0,8).
void UnionSpans(std::span<const Region::Span> a, std::span<const Region::Span> b,
                std::vector<Region::Span>& out) {
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // On equal left edges a's span is taken first.
    Region::Span s = (j >= b.size() || (i < a.size() && a[i].left <= b[j].left)) ? a[i++] : b[j++];
    // ">=" also joins spans that merely touch, so the output never holds two adjacent spans.
    if (!out.empty() && out.back().right >= s.left) out.back().right = std::max(out.back().right, s.right);
    else out.push_back(s);
  }
}

// Two-pointer intersection: a=[0,10) with b=[2,4),[6,12) gives [2,4) and then [6,10).
void AndSpans(std::span<const Region::Span> a, std::span<const Region::Span> b,
              std::vector<Region::Span>& out) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    int l = std::max(a[i].left, b[j].left), r = std::min(a[i].right, b[j].right);
    if (l < r) out.push_back({l, r});
    // Only the span that ends first is passed; the other may still overlap the next span of the
    // opposite list.
    if (a[i].right < b[j].right) ++i;
    else ++j;
  }
}

// j carries over between a's spans because both lists are sorted; for s=[0,10) and b=[2,4),[6,8)
// the output is [0,2), [4,6), [8,10).
void DifferenceSpans(std::span<const Region::Span> a, std::span<const Region::Span> b,
                     std::vector<Region::Span>& out) {
  size_t j = 0;
  for (Region::Span s : a) {
    int l = s.left;
    while (j < b.size() && b[j].right <= l) ++j;
    // k is local so that j stays on a b span that may still cut the next span of a.
    size_t k = j;
    while (k < b.size() && b[k].left < s.right) {
      if (b[k].left > l) out.push_back({l, b[k].left});
      l = std::max(l, b[k].right);
      // A b span reaching past s covers the rest of s; it is left unconsumed for the next span of
      // a.
      if (b[k].right > s.right) break;
      ++k;
    }
    // What lies after the last cutting span.
    if (l < s.right) out.push_back({l, s.right});
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Builder

void RegionBuilder::Reserve(size_t bands, size_t spans) {
  region_.bands_.reserve(bands);
  region_.spans_.reserve(spans);
}

void RegionBuilder::AddBand(int top, int bottom, std::span<const Span> spans) {
  // Empty rows or spanless bands add nothing, so a band that clips to nothing simply vanishes.
  if (top >= bottom || spans.empty()) return;
  auto& bands = region_.bands_;
  auto& all = region_.spans_;
  if (!bands.empty()) {
    auto& last = bands.back();
    // A band directly below a previous one with identical spans only extends that band's bottom,
    // keeping vertically equal runs as one entry.
    if (last.bottom == top &&
        SameSpans(all.data() + last.spanBegin, last.spanEnd - last.spanBegin, spans.data(), spans.size())) {
      last.bottom = bottom;
      return;
    }
  }
  // Bands address their spans as offsets into the shared spans_ vector.
  uint32_t begin = uint32_t(all.size());
  all.insert(all.end(), spans.begin(), spans.end());
  bands.push_back({top, bottom, begin, uint32_t(all.size())});
}

void RegionBuilder::AddBands(const Region& from, size_t first, size_t last, int fromY) {
  if (first >= last) return;
  Region::Band b = from.BandAt(first);
  // Only the first band is clipped to fromY and goes through AddBand, so it can still merge with
  // the band above.
  AddBand(std::max(b.top, fromY), b.bottom, b.spans);
  if (++first >= last) return;
  // The rest is copied as it stands: it is already merged and lies below what was added.
  auto& bands = region_.bands_;
  auto& spans = region_.spans_;
  // The bands [first, last) own one contiguous run of spans_, from the first band's begin to the
  // last band's end.
  uint32_t srcBegin = from.bands_[first].spanBegin, srcEnd = from.bands_[last - 1].spanEnd;
  // Rebases the copied offsets: source spans starting at 3 landing at output index 10 gives delta
  // 7; delta may be negative, hence int64_t.
  int64_t delta = int64_t(spans.size()) - srcBegin;
  spans.insert(spans.end(), from.spans_.begin() + srcBegin, from.spans_.begin() + srcEnd);
  for (size_t i = first; i < last; ++i) {
    const auto& e = from.bands_[i];
    bands.push_back({e.top, e.bottom, uint32_t(e.spanBegin + delta), uint32_t(e.spanEnd + delta)});
  }
}

Region RegionBuilder::Take() {
  // Bounds are set only here, so a builder's region has no valid box until Take.
  region_.ComputeBounds();
  return std::move(region_);
}

void Region::ComputeBounds() {
  if (bands_.empty()) {
    bounds_ = {};
    return;
  }
  int l = INT_MAX, r = INT_MIN;
  for (const auto& b : bands_) {
    // Spans in a band are sorted, so its first span holds the leftmost edge and its last the
    // rightmost.
    l = std::min(l, spans_[b.spanBegin].left);
    r = std::max(r, spans_[b.spanEnd - 1].right);
  }
  bounds_ = {l, bands_.front().top, r, bands_.back().bottom};
}

// ---------------------------------------------------------------------------------------
// Construction

Region Region::FromRect(const Rect& r) {
  Region g;
  if (r.Empty()) return g;
  g.spans_.push_back({r.left, r.right});
  g.bands_.push_back({r.top, r.bottom, 0, 1});
  g.bounds_ = r;
  return g;
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                         int ellipseHeight) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Reversed corners are swapped first; the -1 drops the last column and row.
  return RoundedShape(Rect{left, top, right - 1, bottom - 1}, ellipseWidth, ellipseHeight);
}

Region Region::RoundedShape(const Rect& r, int ellipseWidth, int ellipseHeight) {
  if (r.Empty()) return {};
  int w = r.Width(), h = r.Height();
  // The ellipse is clamped to the shape; an ellipse under 2 pixels on either axis cuts nothing.
  int ew = std::min(std::abs(ellipseWidth), w), eh = std::min(std::abs(ellipseHeight), h);
  if (ew < 2 || eh < 2) return FromRect(r);
  // A row's inset is where the corner ellipse crosses the row's pixel centres; rows mirror
  // top to bottom and left to right, so the shape is symmetric like the system's.
  double a = ew / 2.0, b = eh / 2.0;
  // Rows that take a corner inset at top and bottom each; for odd heights the middle row is
  // reached from both sides and has k = cornerRows - 1.
  int cornerRows = (eh + 1) / 2;
  RegionBuilder out;
  out.Reserve(size_t(cornerRows) * 2 + 1, size_t(cornerRows) * 2 + 1);
  std::vector<int> inset(static_cast<size_t>(cornerRows));
  for (int i = 0; i < cornerRows; ++i) {
    double dy = b - (i + 0.5);
    // dx is the ellipse's half-width at the row's pixel centre dy from the ellipse's centre; rows
    // past that centre get the full half-width.
    double dx = dy <= 0 ? a : a * std::sqrt(std::max(0.0, 1.0 - (dy * dy) / (b * b)));
    // The small epsilon keeps a crossing that lands exactly on a pixel boundary from rounding one
    // more pixel in. With ew=eh=4 the insets come out 1 for the outer row and 0 for the next.
    int in = int(std::ceil(a - dx - 0.5 - 1e-9));
    // Capping at (w-1)/2 leaves every row at least one pixel wide.
    inset[size_t(i)] = std::clamp(in, 0, (w - 1) / 2);
  }
  for (int y = r.top; y < r.bottom;) {
    int k = std::min(y - r.top, r.bottom - 1 - y);
    // Rows away from both corners are full width and go in as one band, jumping y to the first
    // bottom corner row.
    if (k >= cornerRows) {
      Span s{r.left, r.right};
      out.AddBand(y, r.bottom - cornerRows, std::span<const Span>(&s, 1));
      y = r.bottom - cornerRows;
      continue;
    }
    Span s{r.left + inset[size_t(k)], r.right - inset[size_t(k)]};
    out.AddBand(y, y + 1, std::span<const Span>(&s, 1));
    ++y;
  }
  return out.Take();
}

// ---------------------------------------------------------------------------------------
// Set operations

Region Region::Combine(const Region& other, Op op) const {
  const Region& A = *this;
  const Region& B = other;
  RegionBuilder out;
  out.Reserve(A.bands_.size() + B.bands_.size(), A.spans_.size() + B.spans_.size());
  std::vector<Span> scratch;
  size_t ia = 0, ib = 0, na = A.bands_.size(), nb = B.bands_.size();
  // y is the row down to which output is already produced; INT_MIN clips nothing at first.
  int y = INT_MIN;
  while (ia < na || ib < nb) {
    while (ia < na && A.bands_[ia].bottom <= y) ++ia;
    while (ib < nb && B.bands_[ib].bottom <= y) ++ib;
    bool aLeft = ia < na, bLeft = ib < nb;
    if (!aLeft && !bLeft) break;
    // Nothing can come of And once either operand is used up, nor of Difference once A is.
    if (op == Op::And && (!aLeft || !bLeft)) break;
    if (op == Op::Difference && !aLeft) break;
    // Runs of bands that only one operand covers are copied wholesale.
    auto soleRun = [&](const Region& R, size_t& i, size_t n, int limit) {
      // Bands are sorted and disjoint, so their bottoms are sorted too, as partition_point
      // requires; the run is every band ending at or above the other operand's next top.
      auto end = std::partition_point(R.bands_.begin() + ptrdiff_t(i), R.bands_.begin() + ptrdiff_t(n),
                                      [&](const BandEntry& e) { return e.bottom <= limit; });
      size_t k = size_t(end - R.bands_.begin());
      if (k == i) return false;
      out.AddBands(R, i, k, y);
      y = R.bands_[k - 1].bottom;
      i = k;
      return true;
    };
    // And never copies runs of one operand; Difference copies only A's; Union copies either
    // side's.
    if (op != Op::And && aLeft && soleRun(A, ia, na, bLeft ? B.bands_[ib].top : INT_MAX)) continue;
    if (op == Op::Union && bLeft && soleRun(B, ib, nb, aLeft ? A.bands_[ia].top : INT_MAX)) continue;
    int aTop = aLeft ? std::max(A.bands_[ia].top, y) : INT_MAX;
    int bTop = bLeft ? std::max(B.bands_[ib].top, y) : INT_MAX;
    // The next step starts at the higher current top. For A [0,10) and B [4,6) under Union, rows
    // 0-4 come from A alone, rows 4-6 from both, and rows 6-10 are then copied as a sole run of A.
    int start = std::min(aTop, bTop);
    bool aOn = aLeft && aTop == start, bOn = bLeft && bTop == start;
    int end = INT_MAX;
    // A step ends at the nearest bottom of an operand that is on, or at the top of one that is not
    // yet on.
    if (aOn) end = std::min(end, A.bands_[ia].bottom);
    else if (aLeft) end = std::min(end, aTop);
    if (bOn) end = std::min(end, B.bands_[ib].bottom);
    else if (bLeft) end = std::min(end, bTop);
    // y advances before the switch, so a step that yields nothing still moves the sweep on.
    y = end;
    std::span<const Span> as, bs;
    if (aOn) as = A.BandAt(ia).spans;
    if (bOn) bs = B.BandAt(ib).spans;
    switch (op) {
      case Op::And:
        if (!aOn || !bOn) continue;
        scratch.clear();
        AndSpans(as, bs, scratch);
        out.AddBand(start, end, scratch);
        break;
      case Op::Difference:
        if (!aOn) continue;
        if (!bOn) {
          out.AddBand(start, end, as);
          break;
        }
        scratch.clear();
        DifferenceSpans(as, bs, scratch);
        out.AddBand(start, end, scratch);
        break;
      case Op::Union:
        if (!bOn) {
          out.AddBand(start, end, as);
        } else if (!aOn) {
          out.AddBand(start, end, bs);
        } else {
          scratch.clear();
          UnionSpans(as, bs, scratch);
          out.AddBand(start, end, scratch);
        }
        break;
    }
  }
  return out.Take();
}

Region Region::And(const Region& other) const {
  if (Empty() || other.Empty() || Bounds().Intersect(other.Bounds()).Empty()) return {};
  // A rectangle operand takes the plain clipping path.
  if (other.IsRect()) return And(other.Bounds());
  if (IsRect()) return other.And(Bounds());
  return Combine(other, Op::And);
}

Region Region::Difference(const Region& other) const {
  // With disjoint boxes nothing is removed and the region comes back unchanged.
  if (Empty() || other.Empty() || Bounds().Intersect(other.Bounds()).Empty()) return *this;
  return Combine(other, Op::Difference);
}

Region Region::Union(const Region& other) const {
  if (other.Empty()) return *this;
  if (Empty()) return other;
  return Combine(other, Op::Union);
}

Region Region::And(const Rect& r) const {
  Rect box = Bounds().Intersect(r);
  if (box.Empty()) return {};
  // A rectangle that covers the whole box leaves the region unchanged.
  if (box == Bounds()) return *this;
  RegionBuilder out;
  std::vector<Span> scratch;
  // Visits only bands that end below r.top and start above r.bottom.
  for (size_t i = FirstBandBelow(r.top); i < bands_.size() && bands_[i].top < r.bottom; ++i) {
    Band b = BandAt(i);
    scratch.clear();
    for (const Span& s : b.spans) {
      int l = std::max(s.left, r.left), rr = std::min(s.right, r.right);
      if (l < rr) scratch.push_back({l, rr});
    }
    // Each band is clipped to the rectangle's rows; a band with no span left is dropped by
    // AddBand.
    out.AddBand(std::max(b.top, r.top), std::min(b.bottom, r.bottom), scratch);
  }
  return out.Take();
}

Region Region::Offset(int dx, int dy) const {
  Region g = *this;
  for (auto& b : g.bands_) {
    b.top += dy;
    b.bottom += dy;
  }
  for (auto& s : g.spans_) {
    s.left += dx;
    s.right += dx;
  }
  // An empty region keeps its default bounds.
  if (!g.Empty()) g.bounds_ = bounds_.Offset(dx, dy);
  return g;
}

size_t Region::FirstBandBelow(int y) const {
  // First band with bottom > y: for bands [0,5) and [5,9), y=5 gives index 1.
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                             [](int v, const BandEntry& b) { return v < b.bottom; });
  return size_t(it - bands_.begin());
}

bool Region::Contains(int x, int y) const {
  if (!bounds_.Contains(x, y)) return false;
  size_t i = FirstBandBelow(y);
  // The band found may start below y when y falls in a gap between bands.
  if (i >= bands_.size() || bands_[i].top > y) return false;
  Band b = BandAt(i);
  auto it = std::upper_bound(b.spans.begin(), b.spans.end(), x,
                             [](int v, const Span& s) { return v < s.right; });
  // The first span ending after x contains x when it starts at or before it: with span [2,6), x=2
  // is inside and x=6 is not.
  return it != b.spans.end() && it->left <= x;
}

bool operator==(const Region& a, const Region& b) {
  // Regions compare band by band and span by span, so the same pixels split into bands differently
  // compare unequal.
  if (a.bands_.size() != b.bands_.size() || a.spans_.size() != b.spans_.size()) return false;
  for (size_t i = 0; i < a.bands_.size(); ++i) {
    Region::Band x = a.BandAt(i), y = b.BandAt(i);
    if (x.top != y.top || x.bottom != y.bottom ||
        !SameSpans(x.spans.data(), x.spans.size(), y.spans.data(), y.spans.size()))
      return false;
  }
  return true;
}

}  // namespace platform
