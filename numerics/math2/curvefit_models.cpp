// TCurveFit: regression models, the model in force, evaluation, prediction and the analysis of
// variance of a regression.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/math2/curvefit_detail.h"
#include "numerics/math2/least_squares.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {

const std::array<Integer, RegModelCount> REG_MINDP = {0, 2, 3, 3, 3, 3,  3,  3,
                                                      3, 3, 3, 3, 3, -1, -1, 2};

const std::array<String, RegModelCount> IDS_REGMODEL = {
    u"rmNone",    u"rmLinear",     u"rmParabolic",      u"rmGaussian",
    u"rmReciLin", u"rmHyperbolic", u"rmReciHyperbolic", u"rmLog",
    u"rmReciLog", u"rmPower",      u"rmExpo",           u"rmHoerl",
    u"rmCircle",  u"rmPolynomial", u"rmCenteredPoly",   u"rmLinearOrigin"};

namespace {

constexpr Integer NumPars = 11;  // parameters kept per row for ModelPar
constexpr Double Big = static_cast<Double>(uc_MaxDouble);
constexpr Double kMaxDouble = std::numeric_limits<Double>::max();
constexpr Double kMinNormal = std::numeric_limits<Double>::min();
// The largest conditioning of the scaled design of the Hoerl and Gauss fits that keeps the
// parameters 8 digits.
constexpr Double kFitConditioning = 1e7;

// Straight line v = d + k u by least squares about the means; R2 = Suv^2 / (Suu Svv), 1 when
// v is constant. Const: all u are equal (no slope).
struct TLine {
  Double k = 0, d = 0, R2 = 0;
  bool Const = false;
  // False when the slope or the intercept lies beyond the Double range, or the slope below its
  // normal numbers (x and y in units far apart).
  bool InRange = true;
};

TLine LineOf(const detail::TDeviations& s) {
  TLine l;
  l.Const = s.Quu == 0;
  if (l.Const) return l;
  const Double kScaled = s.Quv / s.Quu;  // the slope in units of the two scales
  // The units' ratio is a power of two, applied exactly (it may lie beyond the Double range
  // where the slope does not).
  l.k = std::ldexp(kScaled, std::ilogb(s.ScaleV) - std::ilogb(s.ScaleU));
  l.InRange = std::isfinite(l.k) && (kScaled == 0 || std::fabs(l.k) >= kMinNormal);
  l.d = s.Mv - l.k * s.Mu;
  l.InRange = l.InRange && std::isfinite(l.d);
  l.R2 = s.Qvv != 0 ? kScaled * s.Quv / s.Qvv : 1.0;
  return l;
}

// Least squares through the singular value decomposition: columns Col(j, i) (j = 1 .. p) of
// the design matrix for the observations i = 1 .. n with targets Target(i). Each column is
// divided by a power of two near its largest magnitude (exact), so that columns of very
// different size (x in metres beside a constant) do not look singular to the decomposition;
// the coefficients are scaled back. Coefficients in c[0 .. p-1]; R2 is the squared correlation
// of the targets and the fitted values; Conditioning, when given, the ratio of the largest to
// the smallest singular value of the scaled design (rounding costs about as many digits).
template <class C, class T>
void DesignFit(Integer n, Integer p, C Col, T Target, TDoubleArray& c, Double& R2,
               Double* Conditioning = nullptr) {
  TMatrix M(nullptr);
  M.Resize(p, n);
  TVector b(nullptr), x(nullptr);
  b.Resize(n);
  x.Resize(p);
  std::vector<Double> Unit(static_cast<std::size_t>(p), 0.0);
  for (Integer i = 1; i <= n; ++i) {
    b.SetVal(i, Target(i));
    for (Integer j = 1; j <= p; ++j) {
      Double& u = Unit[static_cast<std::size_t>(j - 1)];
      u = std::max(u, std::fabs(Col(j, i)));
    }
  }
  for (Double& u : Unit) u = detail::PowerOfTwoScale(u);
  for (Integer i = 1; i <= n; ++i)
    for (Integer j = 1; j <= p; ++j)
      M.SetVal(j, i, Col(j, i) / Unit[static_cast<std::size_t>(j - 1)]);
  Boolean NearSingular = false;
  detail::SolveBySingValDecomp(&M, &b, &x, nullptr, NearSingular, Conditioning);
  c.assign(static_cast<std::size_t>(p), 0.0);
  for (Integer j = 1; j <= p; ++j)
    c[static_cast<std::size_t>(j - 1)] = x.GetVal(j) / Unit[static_cast<std::size_t>(j - 1)];
  const auto Fitted = [&](Integer i) {
    Double f = 0;
    for (Integer j = 1; j <= p; ++j) f += c[static_cast<std::size_t>(j - 1)] * Col(j, i);
    return f;
  };
  const Double r = detail::Deviations(n, Target, Fitted).Correlation();
  R2 = r * r;
}

// True when a model parameter formed from the fit can stand for it: finite, and not fallen
// below the normal Doubles (where it has lost its digits, or become 0, from a value that is
// not 0).
bool ParameterInRange(Double v) {
  return std::isfinite(v) && std::fabs(v) >= std::numeric_limits<Double>::min();
}

// c / sx^j, where Power is sx^j built by repeated multiplication. Where that power left the
// normal Doubles (a high order of a large or small sx), the quotient is formed from the
// fraction and the exponent of sx apart, so that a quotient in range is kept.
Double DivideByPower(Double c, Double Power, Double sx, Integer j) {
  if (std::isfinite(Power) && Power >= std::numeric_limits<Double>::min()) return c / Power;
  int e = 0;
  const Double Fraction = std::frexp(sx, &e);  // in [0.5, 1)
  Double FractionPower = 1;
  for (Integer k = 0; k < j; ++k) FractionPower *= Fraction;
  return std::ldexp(c / FractionPower, -e * j);
}

// Domains of the transformed fits.
enum TDomain : unsigned { domXPos = 1, domYPos = 2, domXNonZero = 4, domYNonZero = 8 };

// Pars := NumPars copies of Value. EnterStatValue comes here for every pair: the usual case,
// parameters of the plain length, is written with a constant count, which compiles to a few
// stores (a length known only at run time made a string instruction whose start-up cost more
// than the stores).
void ResetPars(std::vector<Double>& Pars, Double Value) {
  constexpr auto n = static_cast<std::size_t>(NumPars);
  if (Pars.size() == n) {
    Double* p = Pars.data();
    for (std::size_t k = 0; k < n; ++k) p[k] = Value;
  } else {
    Pars.assign(n, Value);
  }
}

}  // namespace

// ---- the model in force ------------------------------------------------------------------------

void TCurveFit::ClearModelParams() {
  FRegMod = rmNone;
  FPolyOrder = 0;
  FResids.clear();
  FModR2 = 0;
  FXShift = 0;
  FDegraded = false;
  ResetPars(FModPars[0], 0.0);
  ResetPars(FModPars[1], -1.0);
}

void TCurveFit::StoreModel(TRegModel Model, std::initializer_list<Double> Pars, Double R2) {
  ClearModelParams();
  std::copy(Pars.begin(), Pars.end(), FModPars[0].begin());
  FModR2 = R2;
  FRegMod = Model;
}

void TCurveFit::Fail(const String& Text) {
  FRegMod = rmNone;
  throw EKYTMath2Error(Text);
}

// A NaN or an infinity in the data has no place on any model's curve: the first one met is
// named in the error, instead of the fit failing later for a reason it does not explain.
void TCurveFit::CheckFinite(const char16_t* Name) {
  const auto Finite = [&](Integer c) {
    const std::span<const Double> v =
        FData->ColumnValues(c).first(static_cast<std::size_t>(FNumData));
    return std::all_of(v.begin(), v.end(), [](Double x) { return std::isfinite(x); });
  };
  if (Finite(1) && Finite(2)) return;
  for (Integer i = 1; i <= FNumData; ++i) {
    for (Integer c = 1; c <= 2; ++c) {
      const Double v = FData->GetVal(c, i);
      if (std::isfinite(v)) continue;
      const char16_t* Shown = std::isnan(v) ? u"NaN" : v > 0 ? u"+Inf" : u"-Inf";
      Fail(String(Name) + (c == 1 ? u": x value of pair " : u": y value of pair ") + IntToStr(i) +
           u" is " + Shown);
    }
  }
}

Double TCurveFit::ModelPar(Integer ix, Integer iy) const {
  if (ix != 1 && ix != 2) return -1.0;
  if (iy >= 0 && iy < NumPars && FRegMod != rmNone)
    return FModPars[static_cast<std::size_t>(ix - 1)][static_cast<std::size_t>(iy)];
  return ix == 1 ? 0.0 : -1.0;
}

Double TCurveFit::Residual(Integer ix) const {
  if (FRegMod == rmNone || ix < 1 || ix > static_cast<Integer>(FResids.size())) return 0.0;
  return FResids[static_cast<std::size_t>(ix - 1)];
}

Double TCurveFit::StdDevResid() const {
  Double sd = 0;
  if (FResids.empty() || StdDevArray(FResids, 0, static_cast<Integer>(FResids.size()) - 1, sd) != 0)
    return 0.0;
  return sd;
}

// ---- closed-form fits --------------------------------------------------------------------------

void TCurveFit::CalcLinFit(Double& k, Double& d, Double& FitQual) {
  k = d = FitQual = 0;
  if (FNumData < 2) Fail(u"CalcLinFit: not enough data points");
  CheckFinite(u"CalcLinFit");
  const TLine l = LineOf(Centred());
  // A slope beyond the Double range is as good as infinite.
  if (l.Const || !l.InRange) Fail(u"CalcLinFit: slope is infinite");
  k = l.k;
  d = l.d;
  FitQual = l.R2;
  StoreModel(rmLinear, {d, k}, FitQual);
}

void TCurveFit::CalcLinFitThroughOrigin(Double& k, Double& FitQual) {
  k = FitQual = 0;
  if (FNumData < 2) Fail(u"CalcLinFitThroughOrigin: not enough data points");
  CheckFinite(u"CalcLinFitThroughOrigin");
  // The sums as they are; where a sum of squares leaves the range that keeps its digits, x and
  // y in units of powers of two near their largest magnitudes (FormScaledSums): the slope and
  // the fit quality do not depend on the units.
  const detail::TPairSums s = detail::PairSums(
      [&](auto&& Take) {
        for (Integer i = 1; i <= FNumData; ++i) Take(FData->GetVal(1, i), FData->GetVal(2, i));
      },
      0.0, 0.0);
  const Double Sxx = s.Sxx, Syy = s.Syy, Sxy = s.Sxy;
  const std::array<Double, 2> Unit = s.Unit;
  if (Sxx == 0) Fail(u"CalcLinFitThroughOrigin: slope is infinite");
  if (Syy == 0) Fail(u"CalcLinFitThroughOrigin: slope is undefined");
  // The slope in the units, and in the data's (a slope beyond the Double range is infinite).
  const Double kUnits = Sxy / Sxx;
  const Double Slope = std::ldexp(kUnits, std::ilogb(Unit[1]) - std::ilogb(Unit[0]));
  if (!std::isfinite(Slope)) Fail(u"CalcLinFitThroughOrigin: slope is infinite");
  Double SSE = 0;
  const bool Plain = Unit[0] == 1 && Unit[1] == 1;
  for (Integer i = 1; i <= FNumData; ++i) {
    Double x = FData->GetVal(1, i), y = FData->GetVal(2, i);
    if (!Plain) {
      x = x / Unit[0];
      y = y / Unit[1];
    }
    const Double e = y - kUnits * x;
    SSE += e * e;
  }
  k = Slope;
  FitQual = 1 - SSE / Syy;
  StoreModel(rmLinearOrigin, {0.0, k}, FitQual);
}

void TCurveFit::CalcParabolFit(Double& k0, Double& k1, Double& k2, Double& FitQual) {
  k0 = k1 = k2 = FitQual = 0;
  const Integer n = FNumData;
  if (n < 3) Fail(u"CalcParabolFit: not enough data points");
  CheckFinite(u"CalcParabolFit");
  // Normal equations of v = c0 + c1 u + c2 u^2 in the deviations u, v about the means, each
  // in units of a power of two near its largest (the sums reach the fourth power of u, which
  // would under- or overflow for x spread much below 1E-60 or above 1E60). The units are
  // exact, so other data get the same bits as without them; the coefficients are scaled back
  // by their exponents.
  const detail::TDeviations m = Centred();
  Double ScaleU = 1, ScaleV = 1;
  LargestDeviationUnits(m, ScaleU, ScaleV);
  const int eu = std::ilogb(ScaleU), ev = std::ilogb(ScaleV);
  Double S1 = 0, Sy = 0, S2 = 0, Syy = 0, Sxy = 0, Sx2y = 0, S3 = 0, S4 = 0;
  for (Integer i = 1; i <= n; ++i) {
    const Double u = (FData->GetVal(1, i) - m.Mu) / ScaleU;
    const Double v = (FData->GetVal(2, i) - m.Mv) / ScaleV;
    const Double uu = u * u;
    S1 += u;
    Sy += v;
    S2 += uu;
    Syy += v * v;
    Sxy += u * v;
    Sx2y += uu * v;
    S3 += uu * u;
    S4 += uu * uu;
  }
  const Double A = n * Sx2y - S2 * Sy, B = n * S3 - S1 * S2, C = Sxy * n - S1 * Sy;
  // All x equal: the normal equations are singular whatever the rounding of the deviations.
  const Double D = m.Quu == 0 ? 0.0 : S2 * n - S1 * S1;
  const Double E = D * (n * S4 - S2 * S2);
  const Double c2 = E != B * B ? (D * A - B * C) / (E - B * B) : 0.0;
  const Double c1 = D != 0 ? (C - B * c2) / D : 0.0;
  const Double c0 = (Sy - c1 * S1 - c2 * S2) / n;
  // In the units of the data: c0 ScaleV, c1 ScaleV / ScaleU, c2 ScaleV / ScaleU^2.
  const Double a2 = std::ldexp(c2, ev - 2 * eu), a1 = std::ldexp(c1, ev - eu);
  const Double a0 = std::ldexp(c0, ev);
  k2 = a2;
  k1 = a1 - 2 * a2 * m.Mu;
  k0 = a0 + a2 * m.Mu * m.Mu - a1 * m.Mu + m.Mv;
  // A coefficient beyond the Double range (k2 of the order of y / x^2 for x among the subnormal
  // numbers) leaves the others infinite or NaN: no model to report.
  if (!std::isfinite(k0) || !std::isfinite(k1) || !std::isfinite(k2)) {
    k0 = k1 = k2 = 0;
    Fail(u"CalcParabolFit: parameter out of range");
  }
  const Double t = Syy - Sy * Sy / n;
  FitQual = m.Qvv != 0 && t != 0 ? (c0 * Sy + c1 * Sxy + c2 * Sx2y - Sy * Sy / n) / t : 1.0;
  StoreModel(rmParabolic, {k0, k1, k2}, FitQual);
}

void TCurveFit::CalcCircleFit(Double& r, Double& dx, Double& dy) {
  r = dx = dy = 0;
  const Integer n = FNumData;
  if (n < 3) Fail(u"CalcCircleFit: not enough data points");
  CheckFinite(u"CalcCircleFit");
  // The algebraic fit from the moments of the points, taken about their centroid (the
  // moments about the origin lose every digit to a large offset of the coordinates). The
  // moments reach the third power of the deviations, the terms of the solution their fifth:
  // where the spread lies outside about 2^-150 .. 2^150 (circles much smaller than 1E-45 or
  // larger than 1E45) they are taken again in units of a power of two near the largest
  // deviation of either coordinate, which would otherwise under- or overflow. The unit is
  // exact, so the circle is the same either way.
  // A centroid far from 1 (tiny or huge coordinates) gives the unit to try first, in which the
  // spread then mostly lies in range: one pass instead of the plain one and two more.
  // Coordinates that are denormals alone take their exact means (rounded once to the denormal
  // grid), without the sums of the deviations that Centred forms besides; the fit uses the
  // means only.
  detail::TDeviations m;
  const auto Values = [&](Integer c) {
    return FData->ColumnValues(c).first(static_cast<std::size_t>(n));
  };
  const std::span<const Double> X = Values(1), Y = Values(2);
  const auto Column = [](std::span<const Double> v) {
    return detail::RunValues([v](auto&& Take) { Take(v.data(), v.size()); });
  };
  const bool Exact = std::fabs(X[0]) < 0x1p-1000 &&
                     detail::DenormalMeanAndSquares(Column(X), m.Mu, nullptr) &&
                     detail::DenormalMeanAndSquares(Column(Y), m.Mv, nullptr);
  if (!Exact) m = Centred();
  Double Unit = std::max(detail::ExtremeMeanUnit(m.Mu), detail::ExtremeMeanUnit(m.Mv));
  Double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0, Sx2y = 0, Sxy2 = 0, Sx3 = 0, Sy3 = 0;
  // The moments of the deviations u = x - Mu, v = y - Mv, each taken as Kind says: 0 as they
  // are, 1 divided by Unit, 2 times its inverse, 3 times 2^1000 (TimesTwoTo1000: without
  // multiplying a denormal deviation), 4 for coordinates that are denormals alone (Exact):
  // x 2^1000 - Mu 2^1000, the bits of 3 (the differences of denormals are exact) without a
  // difference of denormals. Each sum runs over the points in order.
  const auto Moments = [&](auto Scaled) {
    constexpr int Kind = decltype(Scaled)::value;
    // Exact where it is used: the centroid's unit lies between 2^-1000 and 2^1023.
    const Double Inverse = 1 / Unit;
#if defined(__SSE2__)
    // The sums of u and of v side by side in one register, two lanes each:
    // [Sx, Sy], [Sxx, Syy], [Sxy, Sxy], [Sx2y, Sxy2], [Sx3, Sy3].
    const __m128d Zero = _mm_setzero_pd();
    __m128d S1 = Zero, S2 = Zero, SP = Zero, S21 = Zero, S3 = Zero;
    const __m128d M = _mm_set_pd(m.Mv, m.Mu);
    const __m128d M1000 = Kind == 4 ? detail::TimesTwoTo1000Pair(M) : M;
    for (std::size_t i = 0; i < X.size(); ++i) {
      const __m128d p = _mm_set_pd(Y[i], X[i]);
      __m128d d;
      if constexpr (Kind == 4) {
        d = _mm_sub_pd(detail::DenormalTimesTwoTo1000Pair(p), M1000);
      } else {
        d = _mm_sub_pd(p, M);
        if constexpr (Kind == 1) d = _mm_div_pd(d, _mm_set1_pd(Unit));
        if constexpr (Kind == 2) d = _mm_mul_pd(d, _mm_set1_pd(Inverse));
        if constexpr (Kind == 3) d = detail::TimesTwoTo1000Pair(d);
      }
      const __m128d dd = _mm_mul_pd(d, d);
      const __m128d Swapped = _mm_shuffle_pd(d, d, 1);  // [v, u]
      S1 = _mm_add_pd(S1, d);
      S2 = _mm_add_pd(S2, dd);
      SP = _mm_add_pd(SP, _mm_mul_pd(d, Swapped));
      S21 = _mm_add_pd(S21, _mm_mul_pd(dd, Swapped));
      S3 = _mm_add_pd(S3, _mm_mul_pd(dd, d));
    }
    const auto Low = [](__m128d a) { return _mm_cvtsd_f64(a); };
    const auto High = [](__m128d a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)); };
    Sx = Low(S1);
    Sy = High(S1);
    Sxx = Low(S2);
    Syy = High(S2);
    Sxy = Low(SP);
    Sx2y = Low(S21);
    Sxy2 = High(S21);
    Sx3 = Low(S3);
    Sy3 = High(S3);
#else
    Sx = Sy = Sxx = Syy = Sxy = Sx2y = Sxy2 = Sx3 = Sy3 = 0;
    for (std::size_t i = 0; i < X.size(); ++i) {
      Double u = X[i] - m.Mu, v = Y[i] - m.Mv;
      if constexpr (Kind == 1) {
        u = u / Unit;
        v = v / Unit;
      } else if constexpr (Kind == 2) {
        u = u * Inverse;
        v = v * Inverse;
      } else if constexpr (Kind == 3 || Kind == 4) {
        detail::TimesTwoTo1000(u, v);
      }
      Sx += u;
      Sy += v;
      Sxx += u * u;
      Syy += v * v;
      Sxy += u * v;
      Sx2y += u * u * v;
      Sxy2 += v * v * u;
      Sx3 += u * u * u;
      Sy3 += v * v * v;
    }
#endif
  };
  const auto InRange = [](Double Spread) { return Spread >= 0x1p-300 && Spread <= 0x1p300; };
  // The unit of the centroid serves where the spread lies in range in it but not plain; the
  // division by a power of two is exact, so the circle is the one of the other units.
  bool Done = false;
  if (Unit != 1) {
    if (Unit == 0x1p-1000 && Exact)
      Moments(std::integral_constant<int, 4>{});
    else if (Unit == 0x1p-1000)
      Moments(std::integral_constant<int, 3>{});
    else
      Moments(std::integral_constant<int, 2>{});
    const Double Spread = Sxx + Syy;
    Done = InRange(Spread) && !InRange(Unit * (Unit * Spread));
  }
  if (!Done) {
    Unit = 1;
    Moments(std::integral_constant<int, 0>{});
    if (!InRange(Sxx + Syy)) {
      Double ScaleU = 1, ScaleV = 1;
      LargestDeviationUnits(m, ScaleU, ScaleV);
      Unit = std::max(ScaleU, ScaleV);
      Moments(std::integral_constant<int, 1>{});
    }
  }
  const Double a = Sxy * n - Sx * Sy;
  const Double b = (Sxx + Syy) * Sy - (Sx2y + Sy3) * n;
  const Double c = Sy * Sy - Syy * n;
  const Double d = (Sxx + Syy) * Sx - (Sxy2 + Sx3) * n;
  const Double e = Sx * Sx - Sxx * n;
  const Double det = c * e - a * a;
  if (det == 0) Fail(u"CalcCircleFit: radius is infinite");
  const Double cx = (a * b + c * d) / 2 / det, cy = (a * d + b * e) / 2 / det;
  const Double rr = std::sqrt((Sxx + Syy - 2 * (cx * Sx + cy * Sy) + (cx * cx + cy * cy) * n) / n);
  const Double Radius = rr * Unit, CentreX = cx * Unit + m.Mu, CentreY = cy * Unit + m.Mv;
  // Points so nearly on a line that the centre lies beyond the Double range.
  if (!std::isfinite(Radius) || !std::isfinite(CentreX) || !std::isfinite(CentreY))
    Fail(u"CalcCircleFit: radius is infinite");
  r = Radius;
  dx = CentreX;
  dy = CentreY;
  StoreModel(rmCircle, {dx, dy, r}, 0.0);
}

// ---- polynomials -------------------------------------------------------------------------------

Boolean TCurveFit::CalcPolyFit(Integer nOrder, TDoubleArray& kArray, Double& FitQual,
                               Boolean& NearSingular) {
  TDoubleArray Alpha;
  return CalcPolyFit(nOrder, kArray, Alpha, FitQual, NearSingular);
}

Boolean TCurveFit::CalcPolyFit(Integer nOrder, TDoubleArray& kArray, TDoubleArray& Alpha,
                               Double& FitQual, Boolean& NearSingular) {
  Double Shift = 0;
  return PolyFit(false, nOrder, kArray, Alpha, Shift, FitQual, NearSingular);
}

Boolean TCurveFit::CalcCenteredPolyFit(Integer nOrder, TDoubleArray& kArray, Double& XShift,
                                       Double& FitQual, Boolean& NearSingular) {
  TDoubleArray alpha;
  return CalcCenteredPolyFit(nOrder, kArray, alpha, XShift, FitQual, NearSingular);
}

Boolean TCurveFit::CalcCenteredPolyFit(Integer nOrder, TDoubleArray& kArray, TDoubleArray& alpha,
                                       Double& XShift, Double& FitQual, Boolean& NearSingular) {
  return PolyFit(true, nOrder, kArray, alpha, XShift, FitQual, NearSingular);
}

// The plain fit solves in powers of x; the centred one in powers of (x - XShift) / sx against
// the deviations of y from its mean and scales the coefficients back afterwards.
Boolean TCurveFit::PolyFit(Boolean IsCentred, Integer nOrder, TDoubleArray& kArray,
                           TDoubleArray& Alpha, Double& XShift, Double& FitQual,
                           Boolean& NearSingular) {
  const char16_t* NotEnough = IsCentred ? u"CalcCenteredPolyFit: not enough data points"
                                        : u"CalcPolyFit: not enough data points";
  // The results go to locals and reach the caller's outputs and the object's model only once
  // every check has passed: a failed fit leaves them as they were.
  const Integer m = nOrder, n = FNumData;
  // A negative order has no coefficients to hold.
  if (m < 0)
    Fail(IsCentred ? u"CalcCenteredPolyFit: invalid order of polynomial"
                   : u"CalcPolyFit: invalid order of polynomial");
  if (n <= m) Fail(NotEnough);
  CheckFinite(IsCentred ? u"CalcCenteredPolyFit" : u"CalcPolyFit");
  const auto np = static_cast<std::size_t>(m) + 1;
  AbortMathProc = false;
  Boolean nearSingular = false;

  // The plain fit takes x in units of a power of two near its largest magnitude (exact, so
  // the same bits as in powers of x itself wherever those stay in range): the powers of raw x
  // would overflow (or underflow) from x^m beyond the Double range.
  Double sx = 1, ymean = 0, xShift = XShift;
  if (!IsCentred) {
    Double Big = 0;
    for (Integer i = 1; i <= n; ++i) Big = std::max(Big, std::fabs(FData->GetVal(1, i)));
    sx = detail::PowerOfTwoScale(Big);
  } else {
    Double xmean = 0, vx = 0;
    FData->MeanVar(1, 1, 1, n, xmean, vx);
    if (XShift == 0) xShift = xmean;
    sx = std::sqrt(vx);
    // A variance beyond the normal Doubles (x spread near 1E154 or more, or 1E-154 or less,
    // the variance infinity or 0 then): the standard deviation formed directly instead.
    if (n >= 3 && !(vx >= std::numeric_limits<Double>::min() && vx <= kMaxDouble))
      sx = Centred().StdDevU(n);
    if (sx == 0) sx = 1;
    Double vy = 0;
    FData->MeanVar(2, 1, 2, n, ymean, vy);
  }
  const Double Shift = IsCentred ? xShift : 0.0;
  const auto nn = static_cast<std::size_t>(n);
  // Working storage, kept by the thread between fits (fresh pages of a large block cost more
  // than the fit's passes over it): the pairs read once, the right-hand side (later the fitted
  // values) and the design, whose column j - 1 holds the j-th power of the argument and the
  // last column 1, built column by column.
  // A fit started from a progress routine of a running one on the same thread gets its own.
  thread_local std::vector<Double> kept;
  thread_local bool keptInUse = false;
  std::vector<Double> own;
  std::vector<Double>& work = keptInUse ? own : kept;
  struct TUse {
    bool& Flag;
    bool Old;
    ~TUse() { Flag = Old; }
  } use{keptInUse, keptInUse};
  keptInUse = true;
  if (work.size() < nn * (np + 3)) {
    work.clear();
    work.shrink_to_fit();
    work.resize(nn * (np + 3));
  }
  Double* const xs = work.data();
  Double* const ys = xs + nn;
  Double* const b = ys + nn;
  Double* const M = b + nn;
  for (std::size_t i = 0; i < nn; ++i) {
    xs[i] = FData->GetVal(1, static_cast<Integer>(i) + 1);
    ys[i] = FData->GetVal(2, static_cast<Integer>(i) + 1);
    b[i] = ys[i] - ymean;
  }
  for (std::size_t j = 0; j + 1 < np; ++j) {
    Double* const col = M + j * nn;
    const Double* const prev = j == 0 ? nullptr : col - nn;
    for (std::size_t i = 0; i < nn; ++i) col[i] = (j == 0 ? 1.0 : prev[i]) * ((xs[i] - Shift) / sx);
  }
  std::fill_n(M + (np - 1) * nn, nn, 1.0);
  std::vector<Double> c(np, 0.0), dev(np, 0.0);
  // Each column of the design divided by its Euclidean norm: the same least-squares solution
  // in exact arithmetic, but raw powers of x span many orders of magnitude, and unscaled they
  // would cost digits (and hide a near-singular problem). NearSingular is judged on the
  // scaled problem; the solution and its deviations are scaled back.
  std::vector<Double> norm(np, 1.0);
  for (std::size_t j = 0; j < np; ++j) {
    Double* const col = M + j * nn;
    Double big = 0;
    for (std::size_t i = 0; i < nn; ++i) big = std::max(big, std::fabs(col[i]));
    if (!(big > 0) || !std::isfinite(big)) continue;
    Double sq = 0;
    for (std::size_t i = 0; i < nn; ++i) {
      const Double v = col[i] / big;
      sq += v * v;
    }
    const Double cn = big * std::sqrt(sq);
    norm[j] = cn;
    for (std::size_t i = 0; i < nn; ++i) col[i] = col[i] / cn;
  }
  const Boolean Solved =
      detail::SolveColumnsBySingValDecomp(M, n, m + 1, b, c.data(), dev.data(), nearSingular);
  if (Solved) {
    for (std::size_t j = 0; j < np; ++j) {
      c[j] = c[j] / norm[j];
      dev[j] = dev[j] / norm[j];
    }
  }

  // Fitted values (of y - ymean for the centred fit) and the fit's statistics; the sum of
  // squared residuals in units of a power of two where tiny or huge data need it.
  // The largest sum of the terms' magnitudes against the largest fitted value tells how many
  // digits rounding costs the polynomial in its coefficients.
  Double* const f = b;  // the right-hand side is no longer needed
  Double BigTerms = 0, BigFit = 0;
  for (std::size_t i = 0; i < nn; ++i) {
    const Double u = (xs[i] - Shift) / sx;
    Double fi = c[np - 1], pw = 1, terms = std::fabs(fi);
    for (std::size_t j = 0; j + 1 < np; ++j) {
      pw *= u;
      fi += c[j] * pw;
      terms += std::fabs(c[j] * pw);
    }
    f[i] = fi;
    BigTerms = std::max(BigTerms, terms);
    BigFit = std::max(BigFit, std::fabs(fi + ymean));
  }
  const detail::TScaledSquares SSE = detail::SumOfSquaredDeviations([&](auto Take) {
    for (std::size_t i = 0; i < nn; ++i) Take(f[i] + ymean - ys[i]);
  });
  const Integer df = n - m - 1;
  const Double s = df >= 1 ? detail::ScaledRoot(SSE.Scale, SSE.Sum, df) : 0.0;
  const Double r = detail::Deviations(
                       n, [&](Integer i) { return ys[static_cast<std::size_t>(i - 1)]; },
                       [&](Integer i) { return f[static_cast<std::size_t>(i - 1)]; })
                       .Correlation();

  // Coefficients and their significances; the constant term is the last unknown.
  const auto AlphaOf = [&](Double cj, Double dj) {
    return s != 0 && dj != 0 ? 2 * detail::TUpperTail(std::fabs(cj / s / dj), df) : 0.0;
  };
  TDoubleArray k(np, 0.0), alpha(np, 0.0);
  Double scale = 1;
  bool InRange = true;
  for (Integer j = 0; j <= m; ++j) {
    const std::size_t col = static_cast<std::size_t>(j == 0 ? m + 1 : j) - 1;
    if (j > 0) scale *= sx;
    const auto jj = static_cast<std::size_t>(j);
    k[jj] = DivideByPower(c[col], scale, sx, j) + (j == 0 ? ymean : 0.0);
    // A coefficient beyond the Double range, or one that lost its digits below the normal
    // Doubles, cannot stand for the fit.
    InRange = InRange && std::isfinite(k[jj]) &&
              (c[col] == 0 || std::fabs(k[jj]) >= std::numeric_limits<Double>::min());
    alpha[jj] = AlphaOf(c[col], dev[col]);
  }
  if (!InRange)
    Fail(IsCentred ? u"CalcCenteredPolyFit: coefficient out of range"
                   : u"CalcPolyFit: coefficient out of range");
  ClearModelParams();
  if (np > FModPars[0].size()) {
    FModPars[0].resize(np, 0.0);
    FModPars[1].resize(np, -1.0);
  }
  std::copy(k.begin(), k.end(), FModPars[0].begin());
  std::copy(alpha.begin(), alpha.end(), FModPars[1].begin());
  FModR2 = r * r;
  FRegMod = IsCentred ? rmCenteredPoly : rmPolynomial;
  if (IsCentred) FXShift = xShift;
  FDegraded = !IsCentred && (nearSingular || BigTerms > 1e8 * BigFit);
  FPolyOrder = m;
  FitQual = FModR2;
  NearSingular = nearSingular;
  XShift = xShift;
  kArray = std::move(k);
  Alpha = std::move(alpha);
  return IsCentred ? Solved : true;
}

// ---- linearizable models -----------------------------------------------------------------------

namespace {

bool InDomain(unsigned Domain, Double x, Double y, const char16_t*& Problem) {
  if ((Domain & domXPos) && !(x > 0)) Problem = u": x values must be positive";
  if ((Domain & domYPos) && !(y > 0)) Problem = u": y values must be positive";
  if ((Domain & domXNonZero) && x == 0) Problem = u": x values must not be 0";
  if ((Domain & domYNonZero) && y == 0) Problem = u": y values must not be 0";
  return Problem == nullptr;
}

}  // namespace

// Raises "<Name>: not enough data points" below 3 pairs and "<Name>: <problem>" for the first
// pair outside the model's domain.
void TCurveFit::CheckDomain(const char16_t* Name, unsigned Domain) {
  if (FNumData < 3) Fail(String(Name) + u": not enough data points");
  CheckFinite(Name);
  for (Integer i = 1; i <= FNumData; ++i) {
    const char16_t* Problem = nullptr;
    if (!InDomain(Domain, FData->GetVal(1, i), FData->GetVal(2, i), Problem))
      Fail(String(Name) + Problem);
  }
}

namespace {

enum class TTransform { Ident, Recip, Ln };
constexpr TTransform Ident = TTransform::Ident, Recip = TTransform::Recip, Ln = TTransform::Ln;

// The transform T of one series' values, written T(v) = Base + Unit w(v). Where every value
// lies within a factor of two of the first, r (data far from 0 beside their spread, such as
// 1E12 plus noise), w is formed from the exact difference v - r: ln(v / r) = log1p((v - r) / r)
// and 1/v - 1/r = ((r - v) / v) (1/r), so that the transformed values keep the digits of the
// data's differences (ln v and 1/v alone round them to the last digits of ln r and 1/r).
// Elsewhere Base = 0, Unit = 1 and w = T(v).
struct TTransformed {
  TTransform Kind = TTransform::Ident;
  Double r = 0, Base = 0, Unit = 1;
  bool Near = false;

  template <class V>
  TTransformed(TTransform AKind, Integer n, V Value) : Kind(AKind) {
    if (Kind == TTransform::Ident || n < 1) return;
    r = Value(1);
    const Double a = std::fabs(r);
    Near = true;
    for (Integer i = 1; i <= n && Near; ++i) {
      const Double v = Value(i);
      Near = std::signbit(v) == std::signbit(r) && std::fabs(v) >= a / 2 && std::fabs(v) <= 2 * a;
    }
    if (!Near) return;
    Base = Kind == TTransform::Ln ? std::log(r) : 1 / r;
    Unit = Kind == TTransform::Ln ? 1.0 : 1 / r;
  }
  Double operator()(Double v) const {
    switch (Kind) {
      case TTransform::Ident:
        return v;
      case TTransform::Recip:
        return Near ? (r - v) / v : 1 / v;
      case TTransform::Ln:
        return Near ? std::log1p((v - r) / r) : std::log(v);
    }
    return v;
  }
};

}  // namespace

template <class TX, class TY>
void TCurveFit::TransformedLine(const char16_t* Name, TX tx, TY ty, Double& a, Double& b,
                                Double& R2) {
  const TTransformed u(tx, FNumData, [&](Integer i) { return FData->GetVal(1, i); });
  const TTransformed v(ty, FNumData, [&](Integer i) { return FData->GetVal(2, i); });
  const TLine l = LineOf(detail::Deviations(
      FNumData, [&](Integer i) { return u(FData->GetVal(1, i)); },
      [&](Integer i) { return v(FData->GetVal(2, i)); }));
  if (l.Const) Fail(String(Name) + u": fit is undefined");
  // Back from the units of w to those of the transformed values (no change where both are 1).
  const Double k = u.Unit == v.Unit ? l.k : l.k * (v.Unit / u.Unit);
  const Double d = v.Base + v.Unit * l.d - k * u.Base;
  if (!l.InRange || !std::isfinite(d) || !ParameterInRange(k == 0 ? kMinNormal : k))
    Fail(String(Name) + u": parameter out of range");
  a = d;
  b = k;
  R2 = l.R2;
}

void TCurveFit::CalcReciLinFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcReciLinFit", domYNonZero);
  TransformedLine(u"CalcReciLinFit", Ident, Recip, k0, k1, FitQual);
  StoreModel(rmReciLin, {k0, k1}, FitQual);
}

void TCurveFit::CalcHyperbolFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcHyperbolFit", domXNonZero);
  TransformedLine(u"CalcHyperbolFit", Recip, Ident, k0, k1, FitQual);
  StoreModel(rmHyperbolic, {k0, k1}, FitQual);
}

void TCurveFit::CalcReciHyperbolFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcReciHyperbolFit", domXNonZero | domYNonZero);
  // 1/y = k0 + k1 / x: intercept k0, slope k1.
  TransformedLine(u"CalcReciHyperbolFit", Recip, Recip, k0, k1, FitQual);
  StoreModel(rmReciHyperbolic, {k0, k1}, FitQual);
}

void TCurveFit::CalcLogFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcLogFit", domXPos);
  TransformedLine(u"CalcLogFit", Ln, Ident, k0, k1, FitQual);
  StoreModel(rmLog, {k0, k1}, FitQual);
}

void TCurveFit::CalcReciLogFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcReciLogFit", domXPos | domYNonZero);
  TransformedLine(u"CalcReciLogFit", Ln, Recip, k0, k1, FitQual);
  StoreModel(rmReciLog, {k0, k1}, FitQual);
}

void TCurveFit::CalcPowerFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcPowerFit", domXPos | domYPos);
  Double a = 0;
  TransformedLine(u"CalcPowerFit", Ln, Ln, a, k1, FitQual);
  k0 = std::exp(a);
  if (!ParameterInRange(k0)) {
    k0 = k1 = FitQual = 0;
    Fail(u"CalcPowerFit: parameter out of range");
  }
  StoreModel(rmPower, {k0, k1}, FitQual);
}

void TCurveFit::CalcExponentialFit(Double& k0, Double& k1, Double& FitQual) {
  k0 = k1 = FitQual = 0;
  CheckDomain(u"CalcExponentialFit", domYPos);
  Double a = 0;
  TransformedLine(u"CalcExponentialFit", Ident, Ln, a, k1, FitQual);
  k0 = std::exp(a);
  if (!ParameterInRange(k0)) {
    k0 = k1 = FitQual = 0;
    Fail(u"CalcExponentialFit: parameter out of range");
  }
  StoreModel(rmExpo, {k0, k1}, FitQual);
}

void TCurveFit::CalcGaussFit(Double& k0, Double& k1, Double& k2, Double& FitQual) {
  Boolean NearSingular = false;
  CalcGaussFit(k0, k1, k2, FitQual, NearSingular);
}

void TCurveFit::CalcGaussFit(Double& k0, Double& k1, Double& k2, Double& FitQual,
                             Boolean& NearSingular) {
  k0 = k1 = k2 = FitQual = 0;
  NearSingular = false;
  CheckDomain(u"CalcGaussFit", domYPos);
  // ln y = c0 + c1 w + c2 w^2 with w = (x - mean(x)) / s, s a power of two near the largest
  // |x - mean(x)|: centred (better conditioned than powers of x) and in a unit that keeps the
  // powers of w near 1 whatever the unit of x (metres, picometres ...). A Gaussian needs
  // c2 < 0: k2 = -s^2 / c2, the peak at w = -c1 / (2 c2).
  const Integer n = FNumData;
  const Double xm = Centred().Mu;
  Double Spread = 0;
  for (Integer i = 1; i <= n; ++i) Spread = std::max(Spread, std::fabs(FData->GetVal(1, i) - xm));
  const Double s = detail::PowerOfTwoScale(Spread);
  const int e = std::ilogb(s);
  // ln y from the differences to the first y where all lie within a factor of two of it.
  const TTransformed ly(Ln, n, [&](Integer i) { return FData->GetVal(2, i); });
  TDoubleArray c;
  Double Conditioning = 0;
  DesignFit(
      n, 3,
      [&](Integer j, Integer i) {
        const Double w = (FData->GetVal(1, i) - xm) / s;
        return j == 1 ? 1.0 : (j == 2 ? w : w * w);
      },
      [&](Integer i) { return ly(FData->GetVal(2, i)); }, c, FitQual, &Conditioning);
  c[0] += ly.Base;
  if (!(c[2] < 0)) {
    FitQual = 0;
    Fail(u"CalcGaussFit: fit is undefined");
  }
  const Double Width = std::ldexp(-1 / c[2], 2 * e);
  const Double Peak = std::ldexp(-c[1] / (2 * c[2]), e);
  const Double Height = std::exp(c[0] - c[1] * c[1] / (4 * c[2]));
  // A height or width beyond the Double range (or below its normal numbers) cannot stand for
  // the fit.
  if (!ParameterInRange(Height) || !ParameterInRange(Width) || !std::isfinite(xm + Peak)) {
    FitQual = 0;
    Fail(u"CalcGaussFit: parameter out of range");
  }
  k0 = Height;
  k1 = xm + Peak;
  k2 = Width;
  StoreModel(rmGaussian, {k0, k1, k2}, FitQual);
  // x in two tight clusters makes w^2 nearly constant beside 1: rounding then costs the
  // parameters more than 8 digits.
  NearSingular = !(Conditioning <= kFitConditioning);
  FDegraded = NearSingular;
}

void TCurveFit::CalcHoerlFit(Double& k0, Double& k1, Double& k2, Double& FitQual) {
  Boolean NearSingular = false;
  CalcHoerlFit(k0, k1, k2, FitQual, NearSingular);
}

void TCurveFit::CalcHoerlFit(Double& k0, Double& k1, Double& k2, Double& FitQual,
                             Boolean& NearSingular) {
  k0 = k1 = k2 = FitQual = 0;
  NearSingular = false;
  CheckDomain(u"CalcHoerlFit", domXPos | domYPos);
  // All x equal leave 1, x and ln x proportional: no fit to report, even a near singular one.
  const Double x1 = FData->GetVal(1, 1);
  Integer i = 2;
  while (i <= FNumData && FData->GetVal(1, i) == x1) ++i;
  if (i > FNumData) Fail(u"CalcHoerlFit: fit is undefined");
  // ln y = ln k0 + x ln k1 + k2 ln x; ln y as in CalcGaussFit.
  const TTransformed ly(Ln, FNumData, [&](Integer i) { return FData->GetVal(2, i); });
  TDoubleArray c;
  Double Conditioning = 0;
  DesignFit(
      FNumData, 3,
      [&](Integer j, Integer i) {
        const Double x = FData->GetVal(1, i);
        return j == 1 ? 1.0 : (j == 2 ? x : std::log(x));
      },
      [&](Integer i) { return ly(FData->GetVal(2, i)); }, c, FitQual, &Conditioning);
  c[0] += ly.Base;
  // k0 = exp(c0) and k1 = exp(c1) beyond the Double range (x very small: k1 = k^(1 / x unit))
  // or below its normal numbers cannot stand for the fit.
  const Double a0 = std::exp(c[0]), a1 = std::exp(c[1]);
  if (!ParameterInRange(a0) || !ParameterInRange(a1)) {
    FitQual = 0;
    Fail(u"CalcHoerlFit: parameter out of range");
  }
  k0 = a0;
  k1 = a1;
  k2 = c[2];
  StoreModel(rmHoerl, {k0, k1, k2}, FitQual);
  // x far from 0 beside its spread makes 1, x and ln x nearly collinear: rounding then costs
  // the parameters more than the 8 digits CalcRegModel promises.
  NearSingular = !(Conditioning <= kFitConditioning);
  FDegraded = NearSingular;
}

// ---- evaluation, dispatch, prediction ----------------------------------------------------------

Double TCurveFit::EvaluateIntern(TRegModel Model, Double x) const {
  const std::vector<Double>& k = FModPars[0];
  const Double k0 = k[0], k1 = k[1], k2 = k[2];
  switch (Model) {
    case rmLinear:
      return k0 + k1 * x;
    case rmParabolic:
      return k0 + k1 * x + k2 * x * x;
    case rmGaussian:
      return k0 * std::exp(-(x - k1) * (x - k1) / k2);
    case rmReciLin: {
      const Double den = k0 + k1 * x;
      return den == 0 ? Big : 1 / den;
    }
    case rmHyperbolic:
      return x == 0 ? Big : k0 + k1 / x;
    case rmReciHyperbolic: {
      const Double den = k0 * x + k1;
      return den == 0 ? Big : x / den;
    }
    case rmLog:
      return x <= 0 ? -Big : k0 + k1 * std::log(x);
    case rmReciLog: {
      if (x <= 0) return -Big;
      const Double den = k0 + k1 * std::log(x);
      return den == 0 ? Big : 1 / den;
    }
    case rmPower:
      return k0 * std::pow(x, k1);
    case rmExpo:
      return k0 * std::exp(k1 * x);
    case rmHoerl:
      return k0 * std::exp(x * std::log(k1)) * std::exp(k2 * std::log(x));
    case rmPolynomial:
      return Polynomial(k, FPolyOrder, x);
    case rmCenteredPoly:
      return CenteredPolynomial(k, FPolyOrder, FXShift, x);
    case rmLinearOrigin:
      return k1 * x;
    case rmCircle:
      // The upper half; beyond the circle's x range the height of its centre.
      return k1 + std::sqrt(std::max(0.0, k2 * k2 - (x - k0) * (x - k0)));
    case rmNone:
    default:
      return 0.0;
  }
}

// The model's value for the pair (x, y): for a circle the nearer of its two halves.
Double TCurveFit::FittedValue(TRegModel Model, Double x, Double y) const {
  const Double f = EvaluateIntern(Model, x);
  if (Model != rmCircle) return f;
  const Double dy = FModPars[0][1];
  return y >= dy ? f : 2 * dy - f;
}

Double TCurveFit::Evaluate(Double XVal) const {
  return EvaluateIntern(FRegMod, XVal);
}

Integer TCurveFit::CalcRegModel(TRegModel RegModel, Integer PolyOrder) {
  // A value outside the enumeration counts as no model.
  if (RegModel >= RegModelCount) return -2;
  Integer Result = 0;
  if (FNumData < REG_MINDP[RegModel]) Result = -1;
  if (RegModel == rmNone) Result = -2;
  if (Result != 0) return Result;
  const bool IsPoly = RegModel == rmPolynomial || RegModel == rmCenteredPoly;
  if (!(RegModel == FRegMod && (PolyOrder == FPolyOrder || !IsPoly))) {
    Double k0 = 0, k1 = 0, k2 = 0, q = 0;
    Boolean NearSingular = false;
    TDoubleArray ks;
    switch (RegModel) {
      case rmLinear:
        CalcLinFit(k1, k0, q);
        break;
      case rmParabolic:
        CalcParabolFit(k0, k1, k2, q);
        break;
      case rmGaussian:
        CalcGaussFit(k0, k1, k2, q);
        break;
      case rmReciLin:
        CalcReciLinFit(k0, k1, q);
        break;
      case rmHyperbolic:
        CalcHyperbolFit(k0, k1, q);
        break;
      case rmReciHyperbolic:
        CalcReciHyperbolFit(k0, k1, q);
        break;
      case rmLog:
        CalcLogFit(k0, k1, q);
        break;
      case rmReciLog:
        CalcReciLogFit(k0, k1, q);
        break;
      case rmPower:
        CalcPowerFit(k0, k1, q);
        break;
      case rmExpo:
        CalcExponentialFit(k0, k1, q);
        break;
      case rmHoerl:
        CalcHoerlFit(k0, k1, k2, q);
        break;
      case rmCircle:
        CalcCircleFit(k0, k1, k2);
        break;
      case rmPolynomial:
        CalcPolyFit(PolyOrder, ks, q, NearSingular);
        break;
      case rmCenteredPoly:
        k0 = 0;
        CalcCenteredPolyFit(PolyOrder, ks, k0, q, NearSingular);
        break;
      case rmLinearOrigin:
        CalcLinFitThroughOrigin(k1, q);
        break;
      case rmNone:
        break;
    }
  }
  FResids.resize(static_cast<std::size_t>(FNumData));
  for (Integer i = 1; i <= FNumData; ++i) {
    const Double x = FData->GetVal(1, i), y = FData->GetVal(2, i);
    FResids[static_cast<std::size_t>(i - 1)] = y - FittedValue(FRegMod, x, y);
  }
  return FDegraded ? -5 : 0;
}

Integer TCurveFit::Predict(TRegModel RegModel, Double XVal, Double p, Integer PolyOrder,
                           Double& PredVal, Double& PredIv, Double& ConfIv) {
  Integer Result = 0;
  if (RegModel >= RegModelCount) RegModel = rmNone;  // no model
  if (!(p >= 0.5 && p < 1)) Result = -1;
  if (FNumData < REG_MINDP[RegModel]) Result = -2;
  if (RegModel == rmNone) Result = -3;
  if (Result != 0) return Result;
  Result = CalcRegModel(RegModel, PolyOrder);
  if (Result != 0) return Result;
  const Integer n = FNumData;
  const Double xm = MeanX();
  // The spread of x and the squared residuals as they are; where one of the sums leaves the
  // range that keeps its digits, in units of powers of two near their largest terms
  // (FormScaledSums), so that tiny or huge data keep their intervals.
  Double Sxx = 0, SSE = 0;
  const auto Pairs = [&](auto Fn) {
    for (Integer i = 1; i <= n; ++i) {
      const Double x = FData->GetVal(1, i), y = FData->GetVal(2, i);
      const Double f = FittedValue(RegModel, x, y);
      // Points where the model has no value (+-Big at a pole or outside its domain) are left
      // out; fitted values near the top of the Double range are kept.
      if (std::isfinite(f) && std::fabs(f) != Big) Fn(x - xm, y - f);
    }
  };
  const std::array<Double, 2> Unit = detail::FormScaledSums<2>(
      [&](const auto& U) {
        Sxx = SSE = 0;
        Pairs([&](Double dx, Double e) {
          const Double a = U[0](dx), b = U[1](e);
          Sxx += a * a;
          SSE += b * b;
        });
        return std::array<Double, 2>{Sxx, SSE};
      },
      [&] {
        Double BigX = 0, BigE = 0;
        Pairs([&](Double dx, Double e) {
          BigX = std::max(BigX, std::fabs(dx));
          BigE = std::max(BigE, std::fabs(e));
        });
        return std::array<Double, 2>{BigX, BigE};
      });
  // n - 2 degrees of freedom and the spread of x scale the intervals: without them there
  // are none.
  if (n < 3 || Sxx == 0) return -4;
  PredVal = EvaluateIntern(RegModel, XVal);
  const Double s = detail::ScaledRoot(Unit[1], SSE, n - 2);
  const Double t = std::fabs(tDistriQuantile((1 - p) / 2, n - 2));
  // (XVal - mean) / sqrt(Sxx), the distance from the mean in units of the spread.
  const Double dx = (XVal - xm) / Unit[0];
  const Double dx2 = dx * dx / Sxx;
  if (Unit[0] == 1 && dx2 <= 0x1p400) {
    PredIv = s * std::sqrt(1 + 1.0 / n + dx2) * t;
    ConfIv = s * std::sqrt(1.0 / n + dx2) * t;
  } else {
    const Double r = std::fabs(dx) / std::sqrt(Sxx);
    PredIv = s * detail::Modulus(std::sqrt(1 + 1.0 / n), r) * t;
    ConfIv = s * detail::Modulus(std::sqrt(1.0 / n), r) * t;
  }
  return 0;
}

void TCurveFit::CalcAnovaReg(Integer NumVars, Boolean IncludeConst, Integer& dfreg, Integer& dfres,
                             Integer& dftotal, Double& SSE, Double& SSR, Double& SST, Double& MSE,
                             Double& MSR, Double& F) const {
  const Integer n = FNumData;
  dfreg = NumVars;
  dftotal = IncludeConst ? n - 1 : n;
  dfres = dftotal - dfreg;
  // The sums of squares about m are formed from the stored pairs (deviations, not the
  // difference of two large sums); where one of them leaves the range that keeps its digits,
  // each in units of a power of two near its largest deviation (FormScaledSums). A sum of
  // squares beyond the Double range is infinity (below it 0), while F, a ratio, is formed in
  // the units.
  const Double m = IncludeConst && n > 0 ? Centred().Mu : 0.0;
  Double Se = 0, St = 0, Sr = 0;
  const auto Deviations = [&](auto Fn) {
    for (Integer i = 1; i <= n; ++i) {
      const Double x = FData->GetVal(1, i), y = FData->GetVal(2, i);
      Fn(x - y, x - m, y - m);
    }
  };
  const std::array<Double, 3> Unit = detail::FormScaledSums<3>(
      [&](const auto& U) {
        Se = St = Sr = 0;
        Deviations([&](Double e, Double a, Double b) {
          const Double ue = U[0](e), ua = U[1](a), ub = U[2](b);
          Se += ue * ue;
          St += ua * ua;
          Sr += ub * ub;
        });
        return std::array<Double, 3>{Se, St, Sr};
      },
      [&] {
        std::array<Double, 3> Largest{};
        Deviations([&](Double e, Double a, Double b) {
          Largest[0] = std::max(Largest[0], std::fabs(e));
          Largest[1] = std::max(Largest[1], std::fabs(a));
          Largest[2] = std::max(Largest[2], std::fabs(b));
        });
        return Largest;
      });
  SSE = detail::ScaledQuotient(Unit[0], Se, 1);
  SST = detail::ScaledQuotient(Unit[1], St, 1);
  SSR = detail::ScaledQuotient(Unit[2], Sr, 1);
  MSE = detail::ScaledQuotient(Unit[0], Se, dfres);
  MSR = detail::ScaledQuotient(Unit[2], Sr, dfreg);
  if (Sr == 0)
    F = 0;
  else if (Se == 0)
    F = 1e10;
  else
    F = detail::ScaledRatio(Unit[2], Sr / dfreg, Unit[0], Se / dfres);
}

}  // namespace kyt
