#include "platform/graphics/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kyt::detail {

std::atomic<std::uint64_t> CanvasWork{0};

TRect ClipTo(const TDevRect& R, const TRect& Clip) {
  const TDevRect n = Normalized(R);
  const Int64 l = std::max<Int64>(n.Left, Clip.Left), t = std::max<Int64>(n.Top, Clip.Top);
  const Int64 r = std::min<Int64>(n.Right, Clip.Right), b = std::min<Int64>(n.Bottom, Clip.Bottom);
  if (l >= r || t >= b) return {Clip.Left, Clip.Top, Clip.Left, Clip.Top};
  return {static_cast<Integer>(l), static_cast<Integer>(t), static_cast<Integer>(r),
          static_cast<Integer>(b)};
}

Integer ToInteger(Int64 V) {
  return static_cast<Integer>(std::clamp<Int64>(V, std::numeric_limits<Integer>::min(),
                                                std::numeric_limits<Integer>::max()));
}

// ---- 256-bit arithmetic -------------------------------------------------------------------------

namespace {
constexpr std::uint64_t Lo(UInt128 v) {
  return static_cast<std::uint64_t>(v);
}
constexpr std::uint64_t Hi(UInt128 v) {
  return static_cast<std::uint64_t>(v >> 64);
}
}  // namespace

TUInt256 TUInt256::Product(UInt128 a, UInt128 b) {
  const UInt128 p00 = UInt128{Lo(a)} * Lo(b), p01 = UInt128{Lo(a)} * Hi(b),
                p10 = UInt128{Hi(a)} * Lo(b), p11 = UInt128{Hi(a)} * Hi(b);
  TUInt256 r;
  r.FLimb[0] = Lo(p00);
  const UInt128 mid = UInt128{Hi(p00)} + Lo(p01) + Lo(p10);
  r.FLimb[1] = Lo(mid);
  const UInt128 next = UInt128{Hi(mid)} + Hi(p01) + Hi(p10) + Lo(p11);
  r.FLimb[2] = Lo(next);
  r.FLimb[3] = Hi(next) + Hi(p11);
  return r;
}

TUInt256 operator+(const TUInt256& a, const TUInt256& b) {
  TUInt256 r;
  std::uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    const UInt128 s = UInt128{a.FLimb[i]} + b.FLimb[i] + carry;
    r.FLimb[i] = Lo(s);
    carry = Hi(s);
  }
  return r;
}

TUInt256 operator-(const TUInt256& a, const TUInt256& b) {
  TUInt256 r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t d = a.FLimb[i] - b.FLimb[i] - borrow;
    borrow = (a.FLimb[i] < b.FLimb[i] || (a.FLimb[i] == b.FLimb[i] && borrow != 0)) ? 1 : 0;
    r.FLimb[i] = d;
  }
  return r;
}

long double TUInt256::Approx() const {
  long double r = 0;
  for (int i = 3; i >= 0; --i) r = r * 18446744073709551616.0L + static_cast<long double>(FLimb[i]);
  return r;
}

std::strong_ordering operator<=>(const TUInt256& a, const TUInt256& b) {
  for (int i = 3; i >= 0; --i)
    if (a.FLimb[i] != b.FLimb[i]) return a.FLimb[i] <=> b.FLimb[i];
  return std::strong_ordering::equal;
}

UInt128 ISqrt(UInt128 V) {
  // Below 2^124 the long double estimate (64 significant bits) is within one of the root, and
  // the squares near it fit 128 bits.
  UInt128 r = static_cast<UInt128>(std::sqrt(static_cast<long double>(V)));
  while (r > 0 && r * r > V) --r;
  while ((r + 1) * (r + 1) <= V) ++r;
  return r;
}

UInt128 ISqrt(const TUInt256& V) {
  if (V.Small()) return ISqrt(V.Low());
  auto square = [](UInt128 r) { return TUInt256::Product(r, r); };
  UInt128 r = static_cast<UInt128>(std::sqrt(V.Approx()));
  // The estimate is within 2^-63 of the root relatively; one Newton step on the exact residual,
  // r + (V - r^2) / (2 r), brings it within one.
  if (r > 0) {
    const TUInt256 r2 = square(r);
    const long double twice = 2.0L * static_cast<long double>(r);
    if (r2 < V) {
      r += static_cast<UInt128>((V - r2).Approx() / twice);
    } else if (V < r2) {
      const auto c = static_cast<UInt128>((r2 - V).Approx() / twice);
      r = c < r ? r - c : 0;
    }
  }
  while (r > 0 && V < square(r)) --r;
  while (!(V < square(r + 1))) ++r;
  return r;
}

namespace {
// a / b rounded down and up, in the type of the operands.
template <typename T>
T FloorDivOf(T a, T b) {
  T q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}
template <typename T>
T CeilDivOf(T a, T b) {
  T q = a / b;
  if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
  return q;
}
}  // namespace

Int128 FloorDiv(Int128 a, Int128 b) {
  return FloorDivOf(a, b);
}

Int128 CeilDiv(Int128 a, Int128 b) {
  return CeilDivOf(a, b);
}

namespace {
UInt128 Abs(Int128 v) {
  return v < 0 ? static_cast<UInt128>(-v) : static_cast<UInt128>(v);
}
// v^2 for |v| < 2^64.
UInt128 Square(Int128 v) {
  return Abs(v) * Abs(v);
}

// The pixels X whose doubled centre 2X + 1 lies in Lo .. Hi.
template <typename I>
TRun PixelsOf(I Lo, I Hi) {
  return {static_cast<Int64>(CeilDivOf(Lo - 1, I{2})),
          static_cast<Int64>(FloorDivOf(Hi - 1, I{2})) + 1};
}

// The smallest run holding both (the hull of two runs that touch or overlap, or of one).
TRun Hull(const TRun& a, const TRun& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.A, b.A), std::max(a.B, b.B)};
}
}  // namespace

// ---- ovals --------------------------------------------------------------------------------------

namespace {
// Ovals narrower and lower than this are worked in 128 bits: their products stay below 2^124.
constexpr Int64 kSmall = Int64{1} << 31;
}  // namespace

TOval TOval::Ellipse(const TDevRect& Box) {
  const TDevRect b = Normalized(Box);
  return {b, b.Width(), b.Height()};
}

// In doubled coordinates the corner ellipses are centred on (2 Left + CX, 2 Top + CY) and its
// mirror images, with half axes CX and CY: a point (qx, qy) in a corner is inside when
// dx^2 CY^2 + dy^2 CX^2 <= CX^2 CY^2, dx and dy its offsets from the corner's centre.
bool TOval::Contains(Int64 x, Int64 y) const {
  if (x < Box.Left || x >= Box.Right || y < Box.Top || y >= Box.Bottom) return false;
  if (CX <= 0 || CY <= 0) return true;
  auto offset = [](Int64 q, Int64 lo, Int64 hi, Int64 c) -> Int64 {
    if (q < 2 * lo + c) return q - (2 * lo + c);
    if (q > 2 * hi - c) return q - (2 * hi - c);
    return 0;
  };
  const Int64 dx = offset(2 * x + 1, Box.Left, Box.Right, CX);
  const Int64 dy = offset(2 * y + 1, Box.Top, Box.Bottom, CY);
  if (dx == 0 || dy == 0) return true;
  const UInt128 cx2 = Square(CX), cy2 = Square(CY);
  if (CX < kSmall && CY < kSmall)  // every product below 2^124
    return Square(dx) * cy2 + Square(dy) * cx2 <= cx2 * cy2;
  return TUInt256::Product(Square(dx), cy2) + TUInt256::Product(Square(dy), cx2) <=
         TUInt256::Product(cx2, cy2);
}

TRun TOval::Row(Int64 y) const {
  if (y < Box.Top || y >= Box.Bottom || Box.Left >= Box.Right) return {};
  if (CX <= 0 || CY <= 0) return {Box.Left, Box.Right};
  const Int64 qy = 2 * y + 1, top = 2 * Box.Top + CY, bottom = 2 * Box.Bottom - CY;
  if (qy >= top && qy <= bottom) return {Box.Left, Box.Right};
  const Int64 dy = qy < top ? qy - top : qy - bottom;  // |dy| < CY within the box
  // |dx| <= h, the largest h with (h CY)^2 <= CX^2 (CY^2 - dy^2).
  Int128 h;
  if (CX < kSmall && CY < kSmall) {
    // In 128 bits from an estimate in doubles (within a step of it).
    const UInt128 v = Square(CX) * (Square(CY) - Square(dy));
    const double t = double(dy) / double(CY);
    auto fits = [&](Int64 k) { return Square(Int128{k} * CY) <= v; };
    Int64 k = static_cast<Int64>(double(CX) * std::sqrt(std::max(0.0, 1.0 - t * t)));
    while (k > 0 && !fits(k)) --k;
    while (fits(k + 1)) ++k;
    h = k;
  } else {
    // |dx| CY <= sqrt(CX^2 (CY^2 - dy^2)), and |dx| CY is a whole number.
    const TUInt256 v = TUInt256::Product(Square(CX), Square(CY) - Square(dy));
    h = static_cast<Int128>(ISqrt(v) / static_cast<UInt128>(CY));
  }
  return PixelsOf<Int128>(Int128{2} * Box.Left + CX - h, Int128{2} * Box.Right - CX + h);
}

// ---- capsules -----------------------------------------------------------------------------------

// A doubled point Q is within the capsule when its distance to the nearest point of the segment
// is at most Width: the end A when the projection t = (Q - A).(B - A) is not positive, the end B
// when t >= |B - A|^2, else the foot of the perpendicular, at the distance |(Q - A) x (B - A)| /
// |B - A|.
bool TCapsule::Contains(Int64 x, Int64 y) const {
  const Int128 qx = 2 * Int128{x} + 1, qy = 2 * Int128{y} + 1;
  const UInt128 w2 = Square(Width);
  const Int128 vx = qx - A.X, vy = qy - A.Y, dx = Int128{B.X} - A.X, dy = Int128{B.Y} - A.Y;
  const Int128 t = vx * dx + vy * dy;
  const UInt128 dd = Square(dx) + Square(dy);
  if (dd == 0 || t <= 0) return Square(vx) + Square(vy) <= w2;
  if (t >= static_cast<Int128>(dd)) return Square(qx - B.X) + Square(qy - B.Y) <= w2;
  const UInt128 cross = Abs(vx * dy - vy * dx);
  return TUInt256::Product(cross, cross) <= TUInt256::Product(w2, dd);
}

Int64 TCapsule::Top() const {
  return static_cast<Int64>(CeilDiv(Int128{std::min(A.Y, B.Y)} - Width - 1, 2));
}

Int64 TCapsule::Bottom() const {
  return static_cast<Int64>(FloorDiv(Int128{std::max(A.Y, B.Y)} + Width - 1, 2)) + 1;
}

namespace {
// Below 2^96 the double estimate is within one of the root (the root is below 2^48).
Int64 ISqrt96(UInt128 V) {
  if (V < (UInt128{1} << 62)) {
    // Below 2^62 in 64 bits: the root is below 2^31, its neighbours' squares fit.
    const auto v = static_cast<std::uint64_t>(V);
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r > 0 && r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return static_cast<Int64>(r);
  }
  auto r = static_cast<Int64>(std::sqrt(static_cast<double>(V)));
  while (r > 0 && static_cast<UInt128>(r) * static_cast<UInt128>(r) > V) --r;
  while (static_cast<UInt128>(r + 1) * static_cast<UInt128>(r + 1) <= V) ++r;
  return r;
}
// Squares and the floor of the root of a product, in 64 bits for the small values of ordinary
// drawing and in 128 (256 for the product) for the others.
Int64 SquareOf(Int64 v) {
  return v * v;
}
UInt128 SquareOf(Int128 v) {
  return Square(v);
}
Int64 RootOfProduct(Int64 a, Int64 b) {
  return ISqrt96(static_cast<UInt128>(a) * static_cast<UInt128>(b));
}
UInt128 RootOfProduct(UInt128 a, UInt128 b) {
  return ISqrt(TUInt256::Product(a, b));
}

// The rows of a capsule in the integers I: Int64 where the end points and the rows lie within
// 2^26 and the width below 2^20 (every product then stays below 2^58, the band's |d| Width
// below 2^48), Int128 otherwise. A row is the hull of the rows of its two end discs and of the
// band between them (the capsule is convex, so the three pieces join into one run); what does
// not depend on the row is worked once.
// floor((K + n S) / D) for n = 0, 1, 2 ... (D > 0), carried from one n to the next as quotient
// and remainder: one division to start, none a step.
template <typename I>
class FloorSteps {
 public:
  FloorSteps(I K, I S, I D)
      : q(FloorDivOf(K, D)), r(K - q * D), qs(FloorDivOf(S, D)), rs(S - qs * D), d(D) {}
  I Value() const { return q; }
  void Next() {
    q += qs;
    r += rs;  // 0 <= r, rs < d: at most one carry
    if (r >= d) {
      r -= d;
      ++q;
    }
  }

 private:
  I q, r;
  const I qs, rs, d;
};

// The whole numbers x with x D within L .. H (D != 0), row by row as L and H move by S a row:
// ceil(L / D) .. floor(H / D) for D > 0, the ends swapped for D < 0.
template <typename I>
class BandSteps {
 public:
  BandSteps(I L, I H, I S, I D)
      : lo(D > 0 ? -L : H, D > 0 ? -S : S, D > 0 ? D : -D),
        hi(D > 0 ? H : -L, D > 0 ? S : -S, D > 0 ? D : -D) {}
  I Lo() const { return -lo.Value(); }
  I Hi() const { return hi.Value(); }
  void Next() {
    lo.Next();
    hi.Next();
  }

 private:
  FloorSteps<I> lo, hi;
};

template <typename I>
class CapsuleRows {
 public:
  explicit CapsuleRows(const TCapsule& C)
      : C(C),
        w2(SquareOf(I{C.Width})),
        dx(I{C.B.X} - C.A.X),
        dy(I{C.B.Y} - C.A.Y),
        dd(SquareOf(dx) + SquareOf(dy)),
        r(C.A == C.B ? I{0} : static_cast<I>(RootOfProduct(w2, dd))) {}

  TRun Row(Int64 y) const {
    const I qy = 2 * I{y} + 1;
    TRun run = Disc(C.A, qy);
    if (C.A == C.B) return run;
    run = Hull(run, Disc(C.B, qy));
    // The band: 0 <= (Q - A).d <= |d|^2 and |(Q - A) x d| <= Width |d|, d = B - A,
    // Q = (qx, qy).
    const I vy = qy - C.A.Y;
    I lo = 0, hi = 0;
    bool bounded = false;  // lo .. hi holds once a condition bounds qx
    auto limit = [&](I l, I h) {
      lo = bounded ? std::max(lo, l) : l;
      hi = bounded ? std::min(hi, h) : h;
      bounded = true;
    };
    // qx dx + vy dy - A.X dx in 0 .. dd.
    const I base = I{C.A.X} * dx - vy * dy;
    if (dx == 0) {
      const I p = vy * dy;
      if (p < 0 || p > static_cast<I>(dd)) return run;
    } else if (dx > 0) {
      limit(CeilDivOf(base, dx), FloorDivOf(base + static_cast<I>(dd), dx));
    } else {
      limit(CeilDivOf(base + static_cast<I>(dd), dx), FloorDivOf(base, dx));
    }
    // qx dy - c within -r .. r, c = A.X dy + vy dx, r = floor(Width |d|) (the cross is whole).
    const I c = I{C.A.X} * dy + vy * dx;
    if (dy == 0) {
      if (c < -r || c > r) return run;
    } else if (dy > 0) {
      limit(CeilDivOf(c - r, dy), FloorDivOf(c + r, dy));
    } else {
      limit(CeilDivOf(c + r, dy), FloorDivOf(c - r, dy));
    }
    if (bounded && lo <= hi) run = Hull(run, PixelsOf<I>(lo, hi));
    return run;
  }

  // Row(y) for the rows y0 .. y1-1 into Out, the band's bounds carried from row to row.
  void Rows(Int64 y0, Int64 y1, TRun* Out) const {
    if (C.A == C.B) {
      for (Int64 y = y0; y < y1; ++y) *Out++ = Disc(C.A, 2 * I{y} + 1);
      return;
    }
    // Row by row qy grows by 2: base by -2 dy, c by 2 dx (as in Row).
    const I vy0 = 2 * I{y0} + 1 - C.A.Y;
    const I base = I{C.A.X} * dx - vy0 * dy, c = I{C.A.X} * dy + vy0 * dx;
    const I ddI = static_cast<I>(dd);
    // qx dx within base .. base + dd, and qx dy within c - r .. c + r; a zero dx or dy bounds
    // nothing but holds only on some rows (tested as Row does).
    BandSteps<I> along(base, base + ddI, -2 * dy, dx == 0 ? I{1} : dx);
    BandSteps<I> across(c - r, c + r, 2 * dx, dy == 0 ? I{1} : dy);
    I vy = vy0, cy = c;
    for (Int64 y = y0; y < y1; ++y, vy += 2, cy += 2 * dx, along.Next(), across.Next()) {
      const I qy = 2 * I{y} + 1;
      TRun run = Hull(Disc(C.A, qy), Disc(C.B, qy));
      I lo, hi;
      if (dx == 0) {
        const I p = vy * dy;
        if (p < 0 || p > ddI) {
          *Out++ = run;
          continue;
        }
        lo = across.Lo();
        hi = across.Hi();
      } else if (dy == 0) {
        if (cy < -r || cy > r) {
          *Out++ = run;
          continue;
        }
        lo = along.Lo();
        hi = along.Hi();
      } else {
        lo = std::max(along.Lo(), across.Lo());
        hi = std::min(along.Hi(), across.Hi());
      }
      if (lo <= hi) run = Hull(run, PixelsOf<I>(lo, hi));
      *Out++ = run;
    }
  }

 private:
  using U = decltype(SquareOf(I{}));
  TRun Disc(const TDevPoint& P, I qy) const {
    const U dy2 = SquareOf(qy - P.Y);
    if (dy2 > w2) return {};
    const auto s = static_cast<I>(RootOfProduct(w2 - dy2, U{1}));
    return PixelsOf<I>(P.X - s, P.X + s);
  }
  const TCapsule& C;
  const U w2;
  const I dx, dy;
  const U dd;
  const I r;
};

bool SmallCapsule(const TCapsule& C, Int64 y0, Int64 y1) {
  constexpr Int64 kSmall = Int64{1} << 26;
  auto small = [](Int64 v) { return v > -kSmall && v < kSmall; };
  return C.Width < (Int64{1} << 20) && small(y0) && small(y1) && small(C.A.X) && small(C.A.Y) &&
         small(C.B.X) && small(C.B.Y);
}
}  // namespace

TRun TCapsule::Row(Int64 y) const {
  if (SmallCapsule(*this, y, y)) return CapsuleRows<Int64>(*this).Row(y);
  return CapsuleRows<Int128>(*this).Row(y);
}

void TCapsule::Rows(Int64 y0, Int64 y1, TRun* Out) const {
  if (y0 >= y1) return;
  if (SmallCapsule(*this, y0, y1 - 1))
    CapsuleRows<Int64>(*this).Rows(y0, y1, Out);
  else
    CapsuleRows<Int128>(*this).Rows(y0, y1, Out);
}

}  // namespace kyt::detail
