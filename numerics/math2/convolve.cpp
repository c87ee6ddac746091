// Kernel convolution with replicated edges, the compass and Kirsch edge kernels, and the
// correlation of two bitmap areas.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "core/KYT_kytcolors.h"
#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/convolve_kernel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"

namespace kyt {

namespace {

using std::ptrdiff_t;
using std::size_t;

// Result element (x, y) near the top or bottom edge: the same sum as the interior kernel, each
// data row index clamped into 0 .. NY - 1 (the column pointers are clamped already).
double EdgeSum(const double* const* Cols, size_t K, const double* Weights, ptrdiff_t y,
               ptrdiff_t NY, double Unit = 1.0) {
  const ptrdiff_t h = static_cast<ptrdiff_t>(K / 2);
  double s = 0.0;
  for (size_t a = 0; a < K; ++a)
    for (size_t b = 0; b < K; ++b) {
      const ptrdiff_t yy = std::clamp(y + static_cast<ptrdiff_t>(b) - h, ptrdiff_t{0}, NY - 1);
      s = s + Cols[a][yy] / Unit * Weights[a * K + b];
    }
  return s;
}

// The elements of a column o that came out infinite or NaN while the data they sum are finite
// (data near the largest Double, whose partial sums overflow) are summed again in units of a
// power of two near the largest of those data: a result the Doubles hold is found, one beyond
// them is an infinity of its sign. EdgeSum takes the rows of interior elements unclamped, so
// it serves every element.
void RescueColumn(const double* const* Cols, size_t K, const double* Weights, double* o,
                  ptrdiff_t NY) {
  const ptrdiff_t h = static_cast<ptrdiff_t>(K / 2);
  for (ptrdiff_t y = 0; y < NY; ++y)
    o[y] = detail::RescueLinearForm(
        o[y],
        [&](auto Take) {
          for (size_t a = 0; a < K; ++a)
            for (ptrdiff_t b = 0; b < static_cast<ptrdiff_t>(K); ++b)
              Take(Cols[a][std::clamp(y + b - h, ptrdiff_t{0}, NY - 1)]);
        },
        [&](double Unit) { return EdgeSum(Cols, K, Weights, y, NY, Unit); });
}

Integer CheckKernelAndData(const TDouble2DArray& Kernel, const TDouble2DArray& Data) {
  // Each failing test replaces the status of the ones before it.
  const size_t K = Kernel.size();
  Integer Status = 0;
  if (std::any_of(Kernel.begin(), Kernel.end(),
                  [K](const TDoubleArray& r) { return r.size() != K; }))
    Status = -1;
  if (K % 2 == 0) Status = -2;
  if (K < 3) Status = -3;
  // No column, or ragged columns: the clamped reads would leave the data.
  if (Data.empty() || std::any_of(Data.begin(), Data.end(), [&Data](const TDoubleArray& c) {
        return c.size() != Data[0].size();
      }))
    Status = -4;
  return Status;
}

// True when a has as many columns as b and each of the same length as b's.
bool HasShape(const TDouble2DArray& a, const TDouble2DArray& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](const TDoubleArray& u, const TDoubleArray& v) {
                                              return u.size() == v.size();
                                            });
}

using TKernel3 = std::array<std::array<double, 3>, 3>;

// Rows K[0], K[1], K[2] of each direction 0 .. 7; every kernel sums to 0.
constexpr std::array<TKernel3, 8> kCompassKernels = {{
    {{{-1, -1, -1}, {1, -2, 1}, {1, 1, 1}}},
    {{{1, -1, -1}, {1, -2, -1}, {1, 1, 1}}},
    {{{1, 1, -1}, {1, -2, -1}, {1, 1, -1}}},
    {{{1, 1, 1}, {1, -2, -1}, {1, -1, -1}}},
    {{{1, 1, 1}, {1, -2, 1}, {-1, -1, -1}}},
    {{{1, 1, 1}, {-1, -2, 1}, {-1, -1, 1}}},
    {{{-1, 1, 1}, {-1, -2, 1}, {-1, 1, 1}}},
    {{{-1, -1, 1}, {-1, -2, 1}, {1, 1, 1}}},
}};

constexpr std::array<TKernel3, 8> kKirschKernels = {{
    {{{-3, -3, -3}, {-3, 0, -3}, {5, 5, 5}}},
    {{{-3, -3, -3}, {5, 0, -3}, {5, 5, -3}}},
    {{{5, -3, -3}, {5, 0, -3}, {5, -3, -3}}},
    {{{5, 5, -3}, {5, 0, -3}, {-3, -3, -3}}},
    {{{5, 5, 5}, {-3, 0, -3}, {-3, -3, -3}}},
    {{{-3, 5, 5}, {-3, 0, 5}, {-3, -3, -3}}},
    {{{-3, -3, 5}, {-3, 0, 5}, {-3, -3, 5}}},
    {{{-3, -3, -3}, {-3, 0, 5}, {-3, 5, 5}}},
}};

Integer ApplyFixedKernel(const std::array<TKernel3, 8>& Table, Integer Dir,
                         const TDouble2DArray& Data, TDouble2DArray& Result,
                         const TOnPercentDoneEvent& OnPercentDone) {
  if (Dir < 0 || Dir > 7) return -1;
  const TKernel3& k = Table[static_cast<size_t>(Dir)];
  const TDouble2DArray Kernel({TDoubleArray(k[0].begin(), k[0].end()),
                               TDoubleArray(k[1].begin(), k[1].end()),
                               TDoubleArray(k[2].begin(), k[2].end())});
  return KernelConvolve(Kernel, Data, Result, OnPercentDone);
}

// The canvas's colour at (X, Y); CLR_INVALID (its value outside the surface) also for a point
// beyond the range of canvas coordinates.
TColor PixelAt(const TCanvas& Canvas, Int64 X, Int64 Y) {
  constexpr Int64 lo = std::numeric_limits<Integer>::min();
  constexpr Int64 hi = std::numeric_limits<Integer>::max();
  if (X < lo || X > hi || Y < lo || Y > hi) return CLR_INVALID;
  return Canvas.Pixels(static_cast<Integer>(X), static_cast<Integer>(Y));
}

// The value Mode compares for a colour 0x00BBGGRR; false for a mode outside the enumeration.
bool CompareValue(TColor Color, TImgCompareMode Mode, Double& Value) {
  const auto c = static_cast<std::uint32_t>(Color);
  const Integer R = static_cast<Integer>(c & 0xFFu);
  const Integer G = static_cast<Integer>((c >> 8) & 0xFFu);
  const Integer B = static_cast<Integer>((c >> 16) & 0xFFu);
  Double H = 0, S = 0, I = 0;
  switch (Mode) {
    case icmRed:
      Value = R;
      return true;
    case icmBlue:
      Value = B;
      return true;
    case icmGreen:
      Value = G;
      return true;
    case icmHue:
      RGBtoHSI(R, G, B, H, S, I);
      Value = H;
      return true;
    case icmLightness:
      RGBtoHSI(R, G, B, H, S, I);
      Value = I;
      return true;
    case icmSaturation:
      RGBtoHSI(R, G, B, H, S, I);
      Value = S;
      return true;
    case icmGrayValues:
      Value = RGBtoGray(R, G, B);
      return true;
  }
  return false;
}

}  // namespace

Integer KernelConvolve(const TDouble2DArray& Kernel, const TDouble2DArray& Data,
                       TDouble2DArray& Result, const TOnPercentDoneEvent& OnPercentDone) {
  const Integer Status = CheckKernelAndData(Kernel, Data);
  if (Status != 0) return Status;

  const size_t K = Kernel.size();
  const ptrdiff_t h = static_cast<ptrdiff_t>(K / 2);
  std::vector<double> Weights(K * K);
  for (size_t a = 0; a < K; ++a) std::copy(Kernel[a].begin(), Kernel[a].end(), &Weights[a * K]);

  const ptrdiff_t NX = static_cast<ptrdiff_t>(Data.size());
  const ptrdiff_t NY = static_cast<ptrdiff_t>(Data[0].size());
  // Rows computed by the kernel: ylo .. yhi - 1 (the interior rows h .. NY - h - 1, or none
  // when NY < K); the rows above and below take clamped indices.
  const ptrdiff_t ylo = std::min(h, NY);
  const ptrdiff_t yhi = std::max(ylo, NY - h);
  const ptrdiff_t Kp = static_cast<ptrdiff_t>(K);
  const Int64 Step = std::max<Int64>((Int64{NX} - Kp) * (Int64{NY} - Kp) / 100, 1);
  Int64 Count = 0;

  // Without a handler nothing can fail from here on, so a Result of the right shape that is
  // not Data is written in place (no new storage to fault in); otherwise the result is built
  // aside and moved into place at the end.
  const bool InPlace = !OnPercentDone && &Result != &Data && HasShape(Result, Data);
  TDouble2DArray Aside;
  if (!InPlace) Aside.assign(static_cast<size_t>(NX), TDoubleArray(static_cast<size_t>(NY)));
  TDouble2DArray& Out = InPlace ? Result : Aside;
  std::vector<const double*> Cols(K);
  for (ptrdiff_t x = 0; x < NX; ++x) {
    for (ptrdiff_t a = 0; a < Kp; ++a)
      Cols[static_cast<size_t>(a)] =
          Data[static_cast<size_t>(std::clamp(x + a - h, ptrdiff_t{0}, NX - 1))].data();
    double* o = Out[static_cast<size_t>(x)].data();
    for (ptrdiff_t y = 0; y < ylo; ++y) o[y] = EdgeSum(Cols.data(), K, Weights.data(), y, NY);
    for (ptrdiff_t y = yhi; y < NY; ++y) o[y] = EdgeSum(Cols.data(), K, Weights.data(), y, NY);
    // Here ylo = h: row y + b - h of element y = h + i is row i + b.
    bool Finite = yhi == ylo || detail::ConvolveRows(Cols.data(), K, Weights.data(), o + h,
                                                     static_cast<size_t>(yhi - h));
    for (ptrdiff_t y = 0; y < ylo; ++y) Finite = Finite && std::isfinite(o[y]);
    for (ptrdiff_t y = yhi; y < NY; ++y) Finite = Finite && std::isfinite(o[y]);
    if (!Finite) RescueColumn(Cols.data(), K, Weights.data(), o, NY);
    if (yhi == ylo) continue;
    // Progress over the interior elements, counted x outer, y inner: one call for each
    // multiple of Step that this column's count passes.
    if (OnPercentDone && x >= h && x < NX - h) {
      const Int64 Before = Count;
      Count += yhi - ylo;
      for (Int64 c = (Before / Step + 1) * Step; c <= Count; c += Step)
        OnPercentDone(nullptr, static_cast<Integer>(c / Step));
    }
  }
  if (!InPlace) Result = std::move(Aside);
  return 0;
}

Integer ApplyCompassKernel(Integer Dir, const TDouble2DArray& Data, TDouble2DArray& Result,
                           const TOnPercentDoneEvent& OnPercentDone) {
  return ApplyFixedKernel(kCompassKernels, Dir, Data, Result, OnPercentDone);
}

Integer ApplyKirschKernel(Integer Dir, const TDouble2DArray& Data, TDouble2DArray& Result,
                          const TOnPercentDoneEvent& OnPercentDone) {
  return ApplyFixedKernel(kKirschKernels, Dir, Data, Result, OnPercentDone);
}

Double CalcImgCorrelation(TBitmap& Img1, TBitmap& Img2, const TRect& Area1, const TRect& Area2,
                          TImgCompareMode Mode) {
  if (Int64{Area1.Right} - Area1.Left != Int64{Area2.Right} - Area2.Left ||
      Int64{Area1.Bottom} - Area1.Top != Int64{Area2.Bottom} - Area2.Top)
    throw EKYTMath2Error(u"image ranges to compare are not of equal size");
  const Int64 dx = Int64{Area2.Left} - Area1.Left;
  const Int64 dy = Int64{Area2.Top} - Area1.Top;
  const TCanvas& Canvas1 = Img1.Canvas();
  const TCanvas& Canvas2 = Img2.Canvas();
  TCurveFit Fit;
  // Right and Bottom are included; counting in 64 bits lets them be the largest Integer.
  for (Int64 x = Area1.Left; x <= Area1.Right; ++x)
    for (Int64 y = Area1.Top; y <= Area1.Bottom; ++y) {
      Double v1 = 0, v2 = 0;
      if (CompareValue(PixelAt(Canvas1, x, y), Mode, v1) &&
          CompareValue(PixelAt(Canvas2, x + dx, y + dy), Mode, v2))
        Fit.EnterStatValue(v1, v2);
    }
  return Fit.CorrCoeff();
}

}  // namespace kyt
