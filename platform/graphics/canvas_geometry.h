// Internal: the exact geometry of the canvas's shapes in device coordinates of 64 bits. Not part
// of the public interface.
//
// A logical coordinate plus the origin lies within -2^32 .. 2^32; a shape grown by a pen (less
// than 2^31 wide) stays within 2^34. The tests below work in doubled coordinates, where the pixel
// (x, y) has its centre at (2x + 1, 2y + 1), so every coordinate stays below 2^36 and every
// product they form below 2^146: they are worked in 128-bit integers and, for products of two
// squares, in the 256 bits of TUInt256. No floating point decides a pixel of an oval or a capsule.
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstdint>
#include <utility>

#include "platform/rtl/types.h"

namespace kyt::detail {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// Test hook: the steps the canvas takes (rows and pixels visited, line steps, mask cells), so
// that a test can bound the work of a call by the area it may change. Relaxed: a count, not a
// synchronization.
extern std::atomic<std::uint64_t> CanvasWork;
inline void CountWork(std::uint64_t Steps) {
  CanvasWork.fetch_add(Steps, std::memory_order_relaxed);
}

struct TDevPoint {
  Int64 X = 0, Y = 0;
  friend bool operator==(const TDevPoint&, const TDevPoint&) = default;
};

// A device rectangle, Left .. Right-1 by Top .. Bottom-1.
struct TDevRect {
  Int64 Left = 0, Top = 0, Right = 0, Bottom = 0;
  Int64 Width() const { return Right - Left; }
  Int64 Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  static TDevRect Of(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
};

// R (a TRect or a TDevRect) with Left <= Right and Top <= Bottom.
template <class R>
R Normalized(R r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return r;
}
// The common part of two normalized rectangles; empty, at the corner of the overlap's
// top-left side, when they do not meet.
template <class R>
R Intersect(const R& a, const R& b) {
  R r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
      std::min(a.Bottom, b.Bottom)};
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}
// The pixels of R (normalized) inside Clip, a rectangle of the surface; empty at Clip's top-left
// corner when they do not meet. The result fits Integer coordinates, as the surface does.
TRect ClipTo(const TDevRect& R, const TRect& Clip);
// A device value moved into the Integer range (a coordinate beyond it lies off every surface).
Integer ToInteger(Int64 V);

// The pixels A .. B-1 of a row; empty when A >= B.
struct TRun {
  Int64 A = 0, B = 0;
  bool Empty() const { return A >= B; }
};

// An unsigned 256-bit integer: the product of two 128-bit values, sums of such products, and
// their comparison.
class TUInt256 {
 public:
  static TUInt256 Product(UInt128 a, UInt128 b);
  friend TUInt256 operator+(const TUInt256& a, const TUInt256& b);
  // a - b for a >= b.
  friend TUInt256 operator-(const TUInt256& a, const TUInt256& b);
  // The nearest long double (64 significant bits).
  long double Approx() const;
  // Whether the value is below 2^124, and the value then.
  bool Small() const {
    return FLimb[3] == 0 && FLimb[2] == 0 && FLimb[1] < (std::uint64_t{1} << 60);
  }
  UInt128 Low() const { return (UInt128{FLimb[1]} << 64) | FLimb[0]; }
  friend std::strong_ordering operator<=>(const TUInt256& a, const TUInt256& b);
  friend bool operator==(const TUInt256&, const TUInt256&) = default;

 private:
  std::uint64_t FLimb[4] = {0, 0, 0, 0};  // least significant first
};

// The largest r with r * r <= V (V below 2^124, and below 2^254).
UInt128 ISqrt(UInt128 V);
UInt128 ISqrt(const TUInt256& V);
// Quotients rounded down and up (b != 0).
Int128 FloorDiv(Int128 a, Int128 b);
Int128 CeilDiv(Int128 a, Int128 b);

// The pixels of Box whose centres lie inside Box with its corners rounded by quarters of an
// ellipse CX wide and CY high (0 <= CX <= Box width, 0 <= CY <= Box height): CX and CY equal to
// the box's width and height give the ellipse in the box, CX or CY 0 the box itself. A point on
// the border counts as inside.
struct TOval {
  TDevRect Box;  // normalized
  Int64 CX = 0, CY = 0;
  // The ellipse in Box.
  static TOval Ellipse(const TDevRect& Box);
  bool Contains(Int64 x, Int64 y) const;
  // The pixels of row y that Contains accepts: one run, about the box's centre column.
  TRun Row(Int64 y) const;
};

// The pixels whose centres lie at most Width / 2 from the segment from A to B, both given in
// doubled coordinates (A = B: a disc): the pixels a pen of that width covers along the segment.
struct TCapsule {
  TDevPoint A, B;
  Int64 Width = 1;  // 1 .. 2^31 - 1
  bool Contains(Int64 x, Int64 y) const;
  // The pixels of row y that Contains accepts (a capsule is convex: one run).
  TRun Row(Int64 y) const;
  // Row(y) for the rows y0 .. y1-1 into Out[0 .. y1-y0-1] (what does not depend on the row
  // worked once, the rest carried from row to row without a division).
  void Rows(Int64 y0, Int64 y1, TRun* Out) const;
  // The rows the capsule can reach: Top .. Bottom-1.
  Int64 Top() const;
  Int64 Bottom() const;
};

// The doubled point where a pen of width Width is centred for the path pixel (x, y): the pixel's
// centre for odd widths, its top-left corner for even ones (so that an even pen reaches Width / 2
// pixels up and left of the path and Width / 2 - 1 down and right).
inline TDevPoint PenCentre(Int64 x, Int64 y, Int64 Width) {
  const Int64 k = Width % 2;
  return {2 * x + k, 2 * y + k};
}

}  // namespace kyt::detail
