// Moving-window smoothing, Savitzky-Golay derivatives and the application of a filter kernel.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/math2/filters_kernels.h"

namespace kyt {

// Savitzky and Golay's tables, rows m = 2 .. 12 (see the header for the formulas).
const TGolayTable GolayPoly = {{
    {35, 17, 12, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {21, 7, 6, 3, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {231, 59, 54, 39, 14, -21, 0, 0, 0, 0, 0, 0, 0, 0},
    {429, 89, 84, 69, 44, 9, -36, 0, 0, 0, 0, 0, 0, 0},
    {143, 25, 24, 21, 16, 9, 0, -11, 0, 0, 0, 0, 0, 0},
    {1105, 167, 162, 147, 122, 87, 42, -13, -78, 0, 0, 0, 0, 0},
    {323, 43, 42, 39, 34, 27, 18, 7, -6, -21, 0, 0, 0, 0},
    {2261, 269, 264, 249, 224, 189, 144, 89, 24, -51, -136, 0, 0, 0},
    {3059, 329, 324, 309, 284, 249, 204, 149, 84, 9, -76, -171, 0, 0},
    {805, 79, 78, 75, 70, 63, 54, 43, 30, 15, -2, -21, -42, 0},
    {5175, 467, 462, 447, 422, 387, 342, 287, 222, 147, 62, -33, -138, -253},
}};

// Row m - 2 serves the window of 2m + 1 samples: first the divisor, then the weights from the
// centre outwards, one for both sides, then zeros as filler. The first row on the samples j * j, j
// = -2 .. 2, gives (-2 * 0 - 1 * 2 + 2 * 8) / 7 = 2, the second derivative for samples one unit
// apart.
const TGolayTable Golay2ndDeriv = {{
    {7, -2, -1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {42, -4, -3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {462, -20, -17, -8, 7, 28, 0, 0, 0, 0, 0, 0, 0, 0},
    {429, -10, -9, -6, -1, 6, 15, 0, 0, 0, 0, 0, 0, 0},
    {1001, -14, -13, -10, -5, 2, 11, 22, 0, 0, 0, 0, 0, 0},
    {6188, -56, -53, -44, -29, -8, 19, 52, 91, 0, 0, 0, 0, 0},
    {3876, -24, -23, -20, -15, -8, 1, 12, 25, 40, 0, 0, 0, 0},
    {6783, -30, -29, -26, -21, -14, -5, 6, 19, 34, 51, 0, 0, 0},
    {33649, -110, -107, -98, -83, -62, -35, -2, 37, 82, 133, 190, 0, 0},
    {17710, -44, -43, -40, -35, -28, -19, -8, 5, 20, 37, 56, 77, 0},
    {26910, -52, -51, -48, -43, -36, -27, -16, -3, 12, 29, 48, 69, 92},
}};

namespace {

// The texts and window lengths of one window routine.
struct TWindowRule {
  // Raised for a null source or destination.
  const char16_t* Undefined;
  // Raised when LastIx - FirstIx, after clamping and ordering, is below the window length.
  const char16_t* RangeTooShort;
  const char16_t* OutOfRange;
  const char16_t* NotOdd;
  // Both limits are inclusive. For the table routines they also keep the row index inside the
  // table.
  Integer MinLength;
  Integer MaxLength;
};

// The largest 32-bit signed value, so the upper limit never rejects a window; the range length
// bounds it instead.
constexpr Integer kNoMaximum = 0x7FFFFFFF;

// Pulls FirstIx and LastIx into the source and puts them in order, then checks the window:
// raises the rule's message for the first failed test.
void CheckWindow(const TVector* SourceVec, const TVector* DestVec, Integer& FirstIx,
                 Integer& LastIx, Integer WinLength, const TWindowRule& Rule) {
  if (SourceVec == nullptr || DestVec == nullptr) throw EKYTMath2Error(Rule.Undefined);
  const Integer n = SourceVec->NrOfElem();
  // Both indices are references, so the caller goes on with the corrected values.
  FirstIx = std::clamp(FirstIx, 1, n);
  LastIx = std::clamp(LastIx, 1, n);
  if (FirstIx > LastIx) std::swap(FirstIx, LastIx);
  // The difference is tested, not the number of elements: a window of 5 passes from six elements
  // on, such as 1 .. 6. Interior therefore has at least two outputs to form, which the filling of
  // the ends in RunWindow relies on.
  if (LastIx - FirstIx < WinLength) throw EKYTMath2Error(Rule.RangeTooShort);
  if (WinLength < Rule.MinLength || WinLength > Rule.MaxLength)
    throw EKYTMath2Error(Rule.OutOfRange);
  // An odd length gives the window a centre sample with WinLength / 2 neighbours on each side.
  if (WinLength % 2 == 0) throw EKYTMath2Error(Rule.NotOdd);
}

// Stores Values into DestVec from element 1 on (elements beyond it dropped) unless they are
// already its storage, then raises its OnChange.
void StoreResult(TVector* DestVec, std::span<const double> Values) {
  std::span<double> Dest = DestVec->Values();
  // Equal pointers mean that the routine wrote its result in place; just the flag and the
  // notification are then left to do.
  if (Values.data() != Dest.data())
    std::copy_n(Values.begin(), std::min(Values.size(), Dest.size()), Dest.begin());
  DestVec->SetIsEmpty(false);
  DestVec->Changed();
}

// The common frame of the window routines. Interior(s, count, h, out) writes out[0 .. count - 1]
// from the source samples s[-h .. count - 1 + h].
template <class F>
void RunWindow(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
               Integer WinLength, const TWindowRule& Rule, F Interior) {
  CheckWindow(SourceVec, DestVec, FirstIx, LastIx, WinLength, Rule);
  // For elements 3 .. 12 and a window of 5, n is 10 and h is 2; s then points at element 3.
  const std::size_t n = static_cast<std::size_t>(LastIx - FirstIx) + 1;
  const std::size_t h = static_cast<std::size_t>(WinLength / 2);
  const double* s = SourceVec->Values().data() + (FirstIx - 1);
  // The result goes straight into DestVec when it is another vector that holds all of it.
  std::vector<double> Buffer;
  double* out;
  // Writing into the source itself would overwrite samples that later windows still read. A
  // destination shorter than n is not resized: the full result is formed in Buffer and StoreResult
  // cuts it.
  if (DestVec != SourceVec && static_cast<std::size_t>(DestVec->NrOfElem()) >= n) {
    out = DestVec->Values().data();
  } else {
    Buffer.resize(n);
    out = Buffer.data();
  }
  // Only positions with a whole window inside the range are computed. With n = 10 and h = 2 these
  // are the six outputs 2 .. 7, which read samples 0 .. 9.
  Interior(s + h, n - 2 * h, h, out + h);
  // The h outputs at each end have no full window and repeat the nearest computed one, so this
  // must follow Interior.
  std::fill(out, out + h, out[h]);
  std::fill(out + (n - h), out + n, out[n - h - 1]);
  StoreResult(DestVec, std::span<const double>(out, n));
}

// Smoothing or differentiation with the row of a Savitzky-Golay table for the window.
void RunGolay(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
              Integer WinLength, const TWindowRule& Rule, const TGolayTable& Table) {
  RunWindow(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule,
            [&Table](const double* s, std::size_t count, std::size_t h, double* out) {
              // Windows of 5 .. 25 give h = 2 .. 12 and rows 0 .. 10; the rule passed with the
              // table must keep to those lengths.
              const std::array<Integer, 14>& Row = Table[h - 2];
              // Takes the h + 1 weights after the divisor, centre first, as SymmetricKernel
              // expects them, and leaves out the filler zeros.
              const std::vector<double> c(Row.begin() + 1,
                                          Row.begin() + 2 + static_cast<std::ptrdiff_t>(h));
              detail::SymmetricKernel(s, count, c.data(), h, Row[0], out);
            });
}

}  // namespace

// Each output is a fresh sum over its window, not an updated running sum, so rounding errors and
// NaNs do not carry over to later windows. The work grows with the range times the window length.
void MovingAverageSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx,
                         TVector* DestVec, Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"MovingAverageSmooth: either SourceVec or DestVec is undefined",
      u"MovingAverageSmooth: specified range for smoothing is smaller than the length of the "
      u"smoothing windows",
      u"MovingAverageSmooth: length of smoothing window is out of range",
      u"MovingAverageSmooth: length of smoothing window must be odd",
      3,
      kNoMaximum};
  RunWindow(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule,
            [](const double* s, std::size_t count, std::size_t h, double* out) {
              const std::vector<double> Ones(2 * h + 1, 1.0);
              // CorrelateKernel starts its window at the pointer it is given, while s points at
              // the centre of the first window; hence s - h.
              detail::CorrelateKernel(s - h, count, Ones.data(), Ones.size(),
                                      static_cast<double>(Ones.size()), out);
            });
}

void MovingMedianSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                        Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"MovingMedianSmooth: either SourceVec or DestVec is undefined",
      u"MovingMedianSmooth: specified range for smoothing is smaller than the length of the "
      u"smoothing windows",
      u"MovingMedianSmooth: length of smoothing window is out of range",
      u"MovingMedianSmooth: length of smoothing window must be odd",
      3,
      kNoMaximum};
  RunWindow(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule,
            [](const double* s, std::size_t count, std::size_t h, double* out) {
              // A total order with every NaN above every number, so that a NaN in the window
              // cannot break the selection.
              const auto Less = [](double a, double b) {
                // The median is NaN only when more than h of the 2h + 1 samples are NaN. With two
                // NaNs in a window of 5 it is the largest of the three numbers.
                return a < b || (!std::isnan(a) && std::isnan(b));
              };
              std::vector<double> Window(2 * h + 1);
              for (std::size_t i = 0; i < count; ++i) {
                // Copied anew for each output, because nth_element reorders the window and the
                // source must stay as it is.
                std::copy_n(s + i - h, Window.size(), Window.begin());
                // Partial ordering is enough: it puts at index h the value a full sort would put
                // there. For 3, 9, 1 and h = 1 that is 3.
                std::nth_element(Window.begin(), Window.begin() + static_cast<std::ptrdiff_t>(h),
                                 Window.end(), Less);
                out[i] = Window[h];
              }
            });
}

void WeightedAverageSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx,
                           TVector* DestVec, Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"WeightedAverageSmooth: either SourceVec or DestVec is undefined",
      u"WeightedAverageSmooth: specified range for smoothing is smaller than the length of the "
      u"smoothing windows",
      u"WeightedAverageSmooth: length of smoothing window is out of range",
      u"WeightedAverageSmooth: length of smoothing window must be odd",
      3,
      kNoMaximum};
  RunWindow(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule,
            [](const double* s, std::size_t count, std::size_t h, double* out) {
              // Weights h + 1 - j; their sum over both sides, (h + 1)^2 = (WinLength + 1)^2 / 4,
              // formed exactly in Double (h < 2^31).
              std::vector<double> c(h + 1);
              // For a window of 5, c is 3, 2, 1 and the divisor 9, which equals 3 + 2 * (2 + 1); a
              // constant signal is therefore preserved.
              for (std::size_t j = 0; j <= h; ++j) c[j] = static_cast<double>(h + 1 - j);
              const double q = static_cast<double>(h + 1);
              detail::SymmetricKernel(s, count, c.data(), h, q * q, out);
            });
}

// Each output is the centre value of a least-squares parabola through its window. For a window of
// 5 the weights -3, 12, 17, 12, -3 sum to the divisor 35, so constants keep their level.
void PolynomialSmooth(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                      Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"PolynomialSmooth: either SourceVec or DestVec is undefined",
      u"PolynomialSmooth: specified range for smoothing is smaller than the length of the "
      u"polynomial",
      u"PolynomialSmooth: length of polynomial is out of range",
      u"PolynomialSmooth: length of polynomial must be odd",
      5,
      25};
  RunGolay(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule, GolayPoly);
}

// The result is per squared sample step; for samples dx apart the caller has to divide it by dx *
// dx. The ends repeat the nearest inner derivative.
void SecondDeriv(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                 Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"SecondDeriv: either SourceVec or DestVec is undefined",
      u"SecondDeriv: specified range for smoothing is smaller than the length of the polynomial",
      u"SecondDeriv: length of polynomial is out of range",
      u"SecondDeriv: length of polynomial must be odd",
      5,
      25};
  RunGolay(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule, Golay2ndDeriv);
}

// Each output is the slope, per sample step, of the least-squares line through its window. The
// weights change sign about the centre, so the kernel goes to CorrelateKernel and not to
// SymmetricKernel, which adds the paired samples.
void FirstDeriv(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                Integer WinLength) {
  static constexpr TWindowRule Rule{
      u"FirstDeriv: either SourceVec or DestVec is undefined",
      u"FirstDeriv: specified range for calculation is smaller than the length of the "
      u"polynomial",
      u"FirstDeriv: length of polynomial is out of range",
      u"FirstDeriv: length of polynomial must be odd",
      5,
      25};
  RunWindow(SourceVec, FirstIx, LastIx, DestVec, WinLength, Rule,
            [](const double* s, std::size_t count, std::size_t h, double* out) {
              // Weights -h .. h over their sum of squares h (h + 1)(2h + 1) / 3.
              std::vector<double> w(2 * h + 1);
              // Both terms are converted before the subtraction, since j - h in std::size_t would
              // wrap around for j < h.
              for (std::size_t j = 0; j < w.size(); ++j)
                w[j] = static_cast<double>(j) - static_cast<double>(h);
              // The integer division is exact, as h (h + 1)(2h + 1) is a multiple of 6. For h = 2
              // it gives 30 / 3 = 10 = 4 + 1 + 0 + 1 + 4.
              const double D = static_cast<double>(h * (h + 1) * (2 * h + 1) / 3);
              detail::CorrelateKernel(s - h, count, w.data(), w.size(), D, out);
            });
}

// Applies the weights in stored order, without reversing them, and without dividing by their sum,
// so the kernel itself sets the gain. Unlike RunWindow it resizes DestVec to the source length and
// computes the end outputs from padded samples. The output for FirstIx goes to element 1.
void MovingKernelFilter(const TVector* SourceVec, Integer FirstIx, Integer LastIx, TVector* DestVec,
                        const TVector* FilterKernel) {
  if (SourceVec == nullptr || DestVec == nullptr || FilterKernel == nullptr)
    throw EKYTMath2Error(
        u"MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is undefined");
  const Integer N = SourceVec->NrOfElem();
  FirstIx = std::clamp(FirstIx, 1, N);
  LastIx = std::clamp(LastIx, 1, N);
  if (FirstIx > LastIx) std::swap(FirstIx, LastIx);
  const Integer K = FilterKernel->NrOfElem();
  if (LastIx - FirstIx < K)
    throw EKYTMath2Error(
        u"MovingKernelfilter: specified range for smoothing is smaller than the length of the "
        u"kernel");
  // The range with the kernel's reach before and after it, the end values repeated; read
  // before DestVec is resized, which may be the source or the kernel.
  const std::size_t n = static_cast<std::size_t>(LastIx - FirstIx) + 1;
  const std::size_t k = static_cast<std::size_t>(K);
  // The tap that meets the output's own sample has index k / 2, the centre used by the sinc
  // kernels.
  const std::size_t h = k / 2;
  const std::span<const double> Src = SourceVec->Values().subspan(FirstIx - 1, n);
  // The padding is h samples in front and k - 1 - h behind: 2 and 2 for k = 5, but 2 and 1 for k =
  // 4.
  std::vector<double> Padded(n + k - 1);
  std::fill_n(Padded.begin(), h, Src.front());
  std::copy(Src.begin(), Src.end(), Padded.begin() + static_cast<std::ptrdiff_t>(h));
  std::fill(Padded.begin() + static_cast<std::ptrdiff_t>(h + n), Padded.end(), Src.back());
  const std::span<const double> Kern = FilterKernel->Values();
  const std::vector<double> Weights(Kern.begin(), Kern.end());
  // Padded and Weights are copies, so the result may go straight into DestVec.
  DestVec->SetNrOfElem(N);
  // Taken after the resize, which may move the storage; Src and Kern are not used from here on, as
  // they may refer to the old one.
  const std::span<double> Dest = DestVec->Values();
  detail::CorrelateKernel(Padded.data(), n, Weights.data(), k, 1.0, Dest.data());
  // The data is already in place, so this call only clears the empty flag and raises the change
  // event.
  StoreResult(DestVec, Dest.first(n));
}

}  // namespace kyt
