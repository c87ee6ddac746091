#include "numerics/statis/statis_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/detail/stable_sums.h"

namespace kyt::detail {
namespace {

constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kLnSqrt2Pi = 0.91893853320467274178;  // ln(sqrt(2 pi))
// Relative change at which the series and continued fractions stop.
constexpr Double kEps = 1e-15;
// Lentz's replacement for a vanishing denominator.
constexpr Double kTiny = 1e-300;

// Stirling's series of mu(z) for z >= 10: the Bernoulli terms B_2k / (2k (2k-1) z^(2k-1)),
// k = 1..8; the ninth would be below 1E-17 of the sum.
Double StirlingSeries(Double z) {
  const Double r = 1 / z;
  const Double r2 = r * r;
  return r *
         (1.0 / 12 + r2 * (-1.0 / 360 +
                           r2 * (1.0 / 1260 +
                                 r2 * (-1.0 / 1680 +
                                       r2 * (1.0 / 1188 +
                                             r2 * (-691.0 / 360360 +
                                                   r2 * (1.0 / 156 + r2 * (-3617.0 / 122400))))))));
}

// (z - 0.5) ln z - z + ln sqrt(2 pi): ln Gamma(z) without its Stirling remainder.
Double StirlingMain(Double z) {
  return (z - 0.5) * std::log(z) - z + kLnSqrt2Pi;
}

// For z < 10, the shift w = z + n >= 10 and ln(z (z+1) ... (z+n-1)), from
// Gamma(z) = Gamma(w) / (z (z+1) ... (w-1)).
struct TShift {
  Double w;
  Double LnProduct;
};
TShift ShiftUp(Double z) {
  Double w = z;
  Double prod = 1;
  while (w < 10) {
    prod *= w;
    w += 1;
  }
  return {w, std::log(prod)};
}

// Iteration bound of the series and continued fractions: they need of the order of
// sqrt(shape) steps where the argument is near the mean; four times that and more is ample.
int IterationLimit(Double shape) {
  return 200 + static_cast<int>(40 * std::sqrt(std::min(shape, 1e12)));
}

// ln(1 - e^l) for l <= 0, the other tail of a tail whose logarithm is l.
Double LogComplement(Double l) {
  return l > -0.6931471805599453 ? std::log(-std::expm1(l)) : std::log1p(-std::exp(l));
}

TLogTails OrderedTails(Double lnDirect, bool DirectIsLower) {
  const Double direct = std::min(lnDirect, 0.0);
  const Double other = LogComplement(direct);
  return DirectIsLower ? TLogTails{direct, other} : TLogTails{other, direct};
}

Double Guard(Double v) {
  return std::fabs(v) < kTiny ? kTiny : v;
}

// DiDonato and Morris's continued fraction of the incomplete beta function (their BFRAC):
// I_x(a, b) = x^a y^b / (B(a, b) f), f = b0 + a1/(b1 + a2/(b2 + ...)), evaluated by the
// modified Lentz method. Its terms contain a y - b x + 1 where the classical fraction has
// 1 - (a + b) x/(a + 1), so an x near 1 (given with its accurate complement y) costs no
// digits. Converges fast for x < (a + 1)/(a + b + 2).
Double BetaFraction(Double x, Double y, Double a, Double b) {
  Double f = Guard(a * (a * y - b * x + 1) / (a + 1));
  Double c = f;
  Double d = 0;
  const int limit = IterationLimit(std::max(a, b));
  for (int i = 1; i <= limit; ++i) {
    const Double m = i;
    const Double denom = a + 2 * m - 1;
    const Double an = (a + m - 1) * (a + b + m - 1) * m * (b - m) * x * x / (denom * denom);
    const Double bn =
        m + m * (b - m) * x / denom + (a + m) * (a * y - b * x + 1 + m * (2 - x)) / (a + 2 * m + 1);
    d = 1 / Guard(bn + an * d);
    c = Guard(bn + an / c);
    const Double del = c * d;
    f *= del;
    if (std::fabs(del - 1) <= kEps) break;
  }
  return f;
}

}  // namespace

Double StirlingRemainder(Double z) {
  if (z >= 10) return StirlingSeries(z);
  const TShift s = ShiftUp(z);
  return StirlingMain(s.w) + StirlingSeries(s.w) - s.LnProduct - StirlingMain(z);
}

Double LogGammaPos(Double z) {
  if (z >= 10) return StirlingMain(z) + StirlingSeries(z);
  const TShift s = ShiftUp(z);
  return StirlingMain(s.w) + StirlingSeries(s.w) - s.LnProduct;
}

// ln B(a, b) = ln sqrt(2 pi) - 0.5 ln(a b / (a + b)) + a ln(a / (a + b)) + b ln(b / (a + b))
//              + mu(a) + mu(b) - mu(a + b),
// Stirling's formula for each ln Gamma with the large terms combined before they are formed.
Double LogBetaPos(Double a, Double b) {
  if (a < b) std::swap(a, b);
  const Double ratio = std::log1p(b / a);  // ln((a + b) / a)
  const Double lnB = std::log(b);
  return kLnSqrt2Pi - 0.5 * (lnB - ratio) - a * ratio + b * (lnB - std::log(a) - ratio) +
         StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(a + b);
}

// With v = (x - m)/(x + m), x ln(x/m) = 2x atanh(v) and x - m = v (x + m), so the deviance is
// (x - m) v + 2x (v^3/3 + v^5/5 + ...), free of cancellation when x is near m.
Double Deviance(Double x, Double m) {
  if (x == 0) return m;
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    Double v = (x - m) / (x + m);
    Double s = (x - m) * v;
    Double ej = 2 * x * v;
    const Double v2 = v * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v2;
      const Double s1 = s + ej / (2 * j + 1);
      if (s1 == s) break;
      s = s1;
    }
    return s;
  }
  return x * (std::log(x) - std::log(m)) + m - x;
}

// ln(x^a e^-x / Gamma(a)) = a ln(x/a) + a - x + 0.5 ln a - ln sqrt(2 pi) - mu(a)
//                         = -Deviance(a, x) + 0.5 ln a - ln sqrt(2 pi) - mu(a).
Double LogGammaPowerTerm(Double a, Double x) {
  if (x <= 0 || x == kInf) return -kInf;
  return -Deviance(a, x) + 0.5 * std::log(a) - kLnSqrt2Pi - StirlingRemainder(a);
}

// P(a, x) by its series x^a e^-x / Gamma(a + 1) * sum x^n / ((a+1) ... (a+n)) for x < a + 1,
// otherwise Q(a, x) by Legendre's continued fraction (modified Lentz).
TLogTails LogIncompleteGamma(Double a, Double x) {
  if (x <= 0) return {-kInf, 0};
  if (x == kInf) return {0, -kInf};
  const Double lpt = LogGammaPowerTerm(a, x);
  const int limit = IterationLimit(a);
  if (x < a + 1) {
    // Near x = a the series runs to some sqrt(a) terms: summed with compensation.
    Double ap = a;
    Double term = 1;
    Double sum = 1;
    Double carry = 0;
    for (int n = 0; n < limit; ++n) {
      ap += 1;
      term *= x / ap;
      const Double y = term - carry;
      const Double t = sum + y;
      carry = (t - sum) - y;
      sum = t;
      if (term < sum * kEps) break;
    }
    return OrderedTails(lpt + std::log(sum / a), true);
  }
  Double b = x + 1 - a;
  Double c = 1 / kTiny;
  Double d = 1 / b;
  Double h = d;
  for (int i = 1; i <= limit; ++i) {
    const Double an = -i * (i - a);
    b += 2;
    d = 1 / Guard(an * d + b);
    c = Guard(b + an / c);
    const Double del = d * c;
    h *= del;
    if (std::fabs(del - 1) <= kEps) break;
  }
  return OrderedTails(lpt + std::log(h), false);
}

// ln(x^a y^b / B(a, b)) = a ln(x/x0) + b ln(y/y0) + 0.5 ln(a b/(a + b)) - ln sqrt(2 pi)
//                         - (mu(a) + mu(b) - mu(a + b)),  x0 = a/(a + b), y0 = b/(a + b).
// Near the mode both logarithms are log1p of one difference dx = x - x0 = y0 - y, taken from
// whichever of x and y is the smaller (and so the more accurate), so that their first-order
// terms cancel as they should.
Double LogBetaPowerTerm(Double x, Double y, Double a, Double b) {
  if (x <= 0 || y <= 0) return -kInf;
  const Double x0 = a / (a + b);
  const Double y0 = b / (a + b);
  const Double dx = x <= y ? x - x0 : y0 - y;
  const Double lx = std::fabs(dx) < 0.5 * x0 ? std::log1p(dx / x0) : std::log(x) - std::log(x0);
  const Double ly = std::fabs(dx) < 0.5 * y0 ? std::log1p(-dx / y0) : std::log(y) - std::log(y0);
  const Double big = std::max(a, b);
  const Double small = std::min(a, b);
  const Double halfLogHarmonic = 0.5 * (std::log(small) - std::log1p(small / big));
  return a * lx + b * ly + halfLogHarmonic - kLnSqrt2Pi -
         (StirlingRemainder(a) + StirlingRemainder(b) - StirlingRemainder(a + b));
}

TLogTails LogIncompleteBeta(Double x, Double y, Double a, Double b) {
  if (x <= 0) return {-kInf, 0};
  if (y <= 0) return {0, -kInf};
  const Double lpt = LogBetaPowerTerm(x, y, a, b);
  if (x < (a + 1) / (a + b + 2))
    return OrderedTails(lpt - std::log(BetaFraction(x, y, a, b)), true);
  return OrderedTails(lpt - std::log(BetaFraction(y, x, b, a)), false);
}

Double TSpread::StdDev() const {
  return Constant ? 0 : (Halved ? 2 : 1) * (Scale * std::sqrt(Squares / (n - 1)));
}

TSpread SpreadOf(std::span<const Double> x) {
  TSpread s;
  s.n = static_cast<Double>(x.size());
  if (x.empty()) return s;
  TCompensatedSum sum;
  for (const Double v : x) {
    sum.Add(v);
    if (!std::isfinite(v)) s.Finite = false;
    if (v != x[0]) s.Constant = false;
  }
  if (s.Constant) {
    s.Mean = x[0];
    return s;
  }
  const auto Values = [&](auto&& Take) {
    for (const Double v : x) Take(v);
  };
  s.Mean = sum.Value() / s.n;
  if (s.Finite) s.Mean = RescueMean(Values, s.n, s.Mean);
  for (const Double v : x) s.Scale = std::max(s.Scale, std::fabs(v - s.Mean));
  if (!std::isfinite(s.Scale) && s.Finite) {
    s.Halved = true;
    s.Scale = 0;
    for (const Double v : x) s.Scale = std::max(s.Scale, std::fabs(v / 2 - s.Mean / 2));
  }
  Double first = 0;
  for (const Double v : x) {
    const Double d = s.Scaled(v);
    first += d;
    s.Squares += d * d;
  }
  // The rounded mean is off by c = first / n (in units of Scale), which data with a large offset
  // (1E12 plus noise) make large against their spread: Offset carries it, and the squares are
  // moved to the exact mean (sum (d - c)^2 = sum d^2 - c first).
  const Double c = first / s.n;
  s.Squares = std::max(0.0, s.Squares - c * first);
  s.Offset = (s.Halved ? 2 : 1) * (c * s.Scale);
  return s;
}

Double RoughNormalQuantile(Double p) {
  const Double q = p < 0.5 ? p : 1 - p;
  const Double t = std::sqrt(-2 * std::log(q));
  const Double z = t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                           (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
  return p < 0.5 ? -z : z;
}

Double InvertLogTail(const std::function<TLogTailSlope(Double)>& Eval, Double LnTarget, Double u0,
                     bool Increasing) {
  const Double sense = Increasing ? 1 : -1;
  // g(u) = sense (LnTail(u) - LnTarget) is increasing; g(lo) < 0 < g(hi).
  Double lo = -kInf;
  Double hi = kInf;
  Double u = u0;
  Double lastStep = kInf;
  Double widen = 1;
  for (int it = 0; it < 300; ++it) {
    const TLogTailSlope e = Eval(u);
    const Double g = sense * (e.LnTail - LnTarget);
    if (g == 0) return u;
    if (g < 0) {
      lo = u;
    } else {
      hi = u;
    }
    const Double tol = 1e-15 * std::max(1.0, std::fabs(u));
    const Double slope = sense * e.Slope;
    Double next = std::numeric_limits<Double>::quiet_NaN();
    if (std::isfinite(g) && std::isfinite(slope) && slope > 0) {
      // Newton, at most max(4, |u|) at once so that a flat start cannot throw u to infinity.
      const Double limit = std::max(4.0, std::fabs(u));
      next = u - std::clamp(g / slope, -limit, limit);
    }
    const bool bracketed = std::isfinite(lo) && std::isfinite(hi);
    const bool newtonOk = next > lo && next < hi && std::fabs(next - u) <= 0.5 * lastStep;
    if (!newtonOk) {
      if (bracketed) {
        next = lo + 0.5 * (hi - lo);
      } else {
        widen *= 2;
        next = g < 0 ? u + widen * std::max(1.0, std::fabs(u))
                     : u - widen * std::max(1.0, std::fabs(u));
      }
    }
    if (std::fabs(next - u) <= tol || (bracketed && hi - lo <= tol)) return next;
    lastStep = newtonOk ? std::fabs(next - u) : kInf;
    u = next;
  }
  return u;
}

}  // namespace kyt::detail
