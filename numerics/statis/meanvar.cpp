// Tests of means and variances.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {
namespace {

const Double kLnVarianceSubstitute = -9999999;

// Upper tail probabilities, computed directly so that small ones keep their relative accuracy.
// P(F(df1, df2) >= x), through I_u(df1/2, df2/2) with u = df1 x / (df1 x + df2).
Double FUpper(Double x, Double df1, Double df2) {
  if (x <= 0) return 1;
  if (x == std::numeric_limits<Double>::infinity()) return 0;
  const Double r = df2 / df1 / x;
  return std::exp(detail::LogIncompleteBeta(1 / (1 + r), r / (1 + r), df1 / 2, df2 / 2).Upper);
}
// P(T >= |t|) of Student's t with df (not necessarily integer) degrees of freedom:
// I_x(df/2, 1/2) / 2 with x = df / (df + t^2).
Double THalfTail(Double t, Double df) {
  if (t == 0) return 0.5;
  const Double r = t * t / df;
  if (std::isinf(r)) return 0;
  return 0.5 * std::exp(detail::LogIncompleteBeta(1 / (1 + r), r / (1 + r), df / 2, 0.5).Lower);
}
Double TPValue(Double t, Double df, Boolean TwoSided) {
  const Double half = THalfTail(t, df);
  return TwoSided ? 2 * half : half;
}
// Two-sided p-value of a statistic from its two tails.
Double TwoTails(Double Lower, Double Upper) {
  return std::min(1.0, 2 * std::min(Lower, Upper));
}

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();

// The ratio of two sample variances, (sd1 / sd2)^2, without forming either variance (they
// may under- or overflow where the ratio does not).
Double VarianceRatio(Double sd1, Double sd2) {
  const Double r = sd1 / sd2;
  return r * r;
}

// Observations assigned to groups numbered 0, 1, ... in the order of first appearance.
struct TGrouping {
  std::vector<Integer> Of;  // group of each observation
  Integer NGroups = 0;
};

TGrouping GroupLabels(const TIntVector& Groups) {
  TGrouping g;
  const Integer n = Groups.NrOfElem();
  g.Of.resize(static_cast<std::size_t>(n));
  std::unordered_map<Integer, Integer> number;
  for (Integer i = 1; i <= n; ++i) {
    const auto [it, added] = number.try_emplace(Groups.GetVal(i), g.NGroups);
    if (added) ++g.NGroups;
    g.Of[static_cast<std::size_t>(i - 1)] = it->second;
  }
  return g;
}

// Sums of squares of a one-way layout, about the group means and the grand mean, in units of
// Scale^2 (Scale a power of two, 1 for data of ordinary magnitude): F and the p-value are
// formed in that unit, so that tiny or huge data keep them.
struct TOneWay {
  Double SSB = 0, SSW = 0, SST = 0;
  Double Scale = 1;
};

// The grand mean, each group's mean less the grand mean, and each group's size.
struct TGroupMeans {
  Double Grand;
  std::vector<Double> Offset;
  std::vector<Integer> Count;
};

// The group means as the grand mean (from a compensated sum) plus each group's mean deviation
// from it, so that data with a large common offset keep the differences between the groups.
TGroupMeans GroupMeans(const std::vector<Double>& x, const TGrouping& g) {
  TGroupMeans m{0.0, std::vector<Double>(static_cast<std::size_t>(g.NGroups), 0.0),
                std::vector<Integer>(static_cast<std::size_t>(g.NGroups), 0)};
  m.Grand = detail::SpreadOf(x).Mean;
  for (std::size_t i = 0; i < x.size(); ++i) {
    m.Offset[static_cast<std::size_t>(g.Of[i])] += x[i] - m.Grand;
    ++m.Count[static_cast<std::size_t>(g.Of[i])];
  }
  for (std::size_t j = 0; j < m.Offset.size(); ++j) m.Offset[j] /= m.Count[j];
  return m;
}

TOneWay OneWaySums(const std::vector<Double>& x, const TGrouping& g) {
  const TGroupMeans gm = GroupMeans(x, g);
  TOneWay r;
  // One unit for every deviation: the sums stay comparable. SST bounds the other two.
  const auto Scale = detail::FormScaledSums<1>(
      [&](const auto& Unit) {
        r.SSB = r.SSW = r.SST = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
          const Double dt = x[i] - gm.Grand;
          const Double dw = Unit[0](dt - gm.Offset[static_cast<std::size_t>(g.Of[i])]);
          const Double st = Unit[0](dt);
          r.SSW += dw * dw;
          r.SST += st * st;
        }
        for (std::size_t j = 0; j < gm.Offset.size(); ++j) {
          const Double db = Unit[0](gm.Offset[j]);
          r.SSB += gm.Count[j] * db * db;
        }
        return std::array<Double, 1>{r.SST};
      },
      [&] {
        Double Big = 0;
        for (const Double v : x) Big = std::max(Big, std::fabs(v - gm.Grand));
        return std::array<Double, 1>{Big};
      });
  r.Scale = Scale[0];
  return r;
}

// F and its p-value from the two mean squares: uc_MaxReal and 0 when only the within mean
// square is 0, F = 0 and -3.0 when both are.
Double FResult(Double MSB, Double MSW, Integer dfB, Integer dfW, Double& F) {
  if (MSW != 0) {
    F = MSB / MSW;
    return FUpper(F, dfB, dfW);
  }
  if (MSB != 0) {
    F = static_cast<Double>(uc_MaxReal);
    return 0;
  }
  F = 0;
  return -3.0;
}

// Status of the group tests: -4.0 lengths differ, -1.0 one group, -2.0 g >= N, else 0.
Double CheckGroups(const TVector& Data, const TIntVector& Groups, TGrouping& g) {
  if (Data.NrOfElem() != Groups.NrOfElem()) return -4.0;
  g = GroupLabels(Groups);
  if (g.NGroups <= 1) return -1.0;
  if (g.NGroups >= Data.NrOfElem()) return -2.0;
  return 0;
}

std::vector<Double> Elements(const TVector& v) {
  std::vector<Double> x(static_cast<std::size_t>(v.NrOfElem()));
  for (Integer i = 1; i <= v.NrOfElem(); ++i) x[static_cast<std::size_t>(i - 1)] = v.GetVal(i);
  return x;
}

}  // namespace

Double BartlettTest(const TDouble2DArray& Data, const TIntArray& Sizes, Double& Chi2) {
  Double result = 0;
  if (Data.size() != Sizes.size() || Sizes.size() < 2) result = -1.0;
  for (std::size_t j = 0; j < Data.size() && j < Sizes.size(); ++j) {
    if (static_cast<std::size_t>(std::max(Sizes[j], 0)) > Data[j].size()) result = -1.0;
  }
  if (std::any_of(Sizes.begin(), Sizes.end(), [](Integer n) { return n < 6; })) result = -2.0;
  if (result != 0) return result;
  const auto k = static_cast<Integer>(Sizes.size());
  std::vector<detail::TSpread> spread(static_cast<std::size_t>(k));
  const auto Group = [&](std::size_t j) {
    return std::span<const Double>(Data[j]).first(static_cast<std::size_t>(Sizes[j]));
  };
  // Groups wholly among the subnormal numbers: their spreads in a common unit that multiplies
  // them up (their means would be rounded to the subnormal steps; Chi2 does not depend on it).
  Double tiny = 0;
  for (std::size_t j = 0; j < spread.size() && tiny != 1; ++j)
    tiny = std::max(tiny, detail::SubnormalUnitIfTiny(Group(j)));
  if (tiny == 0) tiny = 1;
  Double top = 0;  // the largest standard deviation: the variances are formed relative to it
  for (std::size_t j = 0; j < spread.size(); ++j) {
    spread[j] = tiny == 1
                    ? detail::SpreadOf(Group(j))
                    : detail::SpreadOf(std::span<const Double>(detail::DividedBy(Group(j), tiny)));
    if (!spread[j].Finite) return kNaN;
    top = std::max(top, spread[j].StdDev());
  }
  Int64 nTotal = 0;
  Double sp = 0, l = 0, c = 0;
  for (Integer j = 0; j < k; ++j) {
    const Integer nj = Sizes[static_cast<std::size_t>(j)];
    const Double sd = spread[static_cast<std::size_t>(j)].StdDev();
    nTotal += nj;
    if (top > 0) sp += (nj - 1) * VarianceRatio(sd, top);
    l += (nj - 1) * (sd > 0 ? 2 * std::log(sd) : kLnVarianceSubstitute);
    c += 1.0 / (nj - 1);
  }
  const auto dfPooled = static_cast<Double>(nTotal - k);
  sp /= dfPooled;  // the pooled variance over top^2
  Double chi2 = dfPooled * (top > 0 ? std::log(sp) + 2 * std::log(top) : kLnVarianceSubstitute) - l;
  chi2 /= 1 + (c - 1 / dfPooled) / 3 / (k - 1);
  Chi2 = chi2;
  return detail::Chi2UpperTail(chi2, k - 1);
}

namespace {

// A group test on the observations x as they are, and where it overflowed (a NaN result, or
// an F that is not finite, from values near the top of the Double range), again on x divided
// by a power of two near their largest magnitude, which Unit holds during that second run (1
// during the first).
template <class FTest>
Double WithOverflowRetry(const std::vector<Double>& x, FTest Test, const Double& F, Double& Unit) {
  // Data wholly among the subnormal numbers: taken in a unit that multiplies them up.
  Unit = detail::SubnormalUnitIfTiny(x);
  if (Unit != 1) return Test(detail::DividedBy(x, Unit));
  const Double p = Test(x);
  if (!std::isnan(p) && std::isfinite(F)) return p;
  Unit = detail::OverflowUnitOf(x);
  return Unit == 1 ? p : Test(detail::DividedBy(x, Unit));
}

Double Levene(std::vector<Double> x, const TGrouping& g, Double& F) {
  if (!detail::SpreadOf(x).Finite) return kNaN;
  // Absolute deviations from the group means.
  const TGroupMeans gm = GroupMeans(x, g);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::fabs((x[i] - gm.Grand) - gm.Offset[static_cast<std::size_t>(g.Of[i])]);
  }
  const TOneWay s = OneWaySums(x, g);
  const auto N = static_cast<Integer>(x.size());
  const Integer dfB = g.NGroups - 1, dfW = N - g.NGroups;
  return FResult(s.SSB / dfB, s.SSW / dfW, dfB, dfW, F);  // in units of s.Scale^2
}

}  // namespace

Double LeveneTest(const TVector& Data, const TIntVector& Groups, Double& F) {
  TGrouping g;
  const Double status = CheckGroups(Data, Groups, g);
  if (status != 0) return status;
  Double unit = 1;
  return WithOverflowRetry(
      Elements(Data), [&](const std::vector<Double>& x) { return Levene(x, g, F); }, F, unit);
}

Double Anova1F(const TVector& Data, const TIntVector& Groups, Double& SSB, Double& SSW, Double& SST,
               Integer& dfB, Integer& dfW, Integer& dfT, Double& F) {
  TGrouping g;
  const Double status = CheckGroups(Data, Groups, g);
  if (status != 0) return status;
  dfB = g.NGroups - 1;
  dfW = Data.NrOfElem() - g.NGroups;
  dfT = Data.NrOfElem() - 1;
  Double unit = 1;  // the power of two the sums of squares were formed in
  const auto Test = [&](const std::vector<Double>& x) {
    if (!detail::SpreadOf(x).Finite) return kNaN;
    const TOneWay s = OneWaySums(x, g);
    SSB = detail::ScaledQuotient(unit * s.Scale, s.SSB, 1);
    SSW = detail::ScaledQuotient(unit * s.Scale, s.SSW, 1);
    SST = detail::ScaledQuotient(unit * s.Scale, s.SST, 1);
    return FResult(s.SSB / dfB, s.SSW / dfW, dfB, dfW, F);  // in units of s.Scale^2
  };
  return WithOverflowRetry(Elements(Data), Test, F, unit);
}

namespace {

// The common unit of two samples wholly among the subnormal numbers (see
// detail::SubnormalUnitOf), 1 otherwise.
Double SubnormalUnitOfBoth(const TDoubleArray& Data1, const TDoubleArray& Data2) {
  const Double u1 = detail::SubnormalUnitIfTiny(Data1), u2 = detail::SubnormalUnitIfTiny(Data2);
  return u1 != 1 && u2 != 1 ? std::max(u1, u2) : 1.0;
}

// The power of two by which two finite samples are divided for a second run of a test that
// overflowed on them (1: no second run helps, also when a value is not finite).
Double OverflowUnitOfBoth(const TDoubleArray& Data1, const TDoubleArray& Data2) {
  return detail::OverflowUnit([&](auto Take) {
    for (const Double v : Data1) Take(v);
    for (const Double v : Data2) Take(v);
  });
}

Double FTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Boolean TwoSided, Double& Mean1,
             Double& Var1, Double& Mean2, Double& Var2, Double& F, Integer& df1, Integer& df2) {
  const detail::TSpread s1 = detail::SpreadOf(Data1);
  const detail::TSpread s2 = detail::SpreadOf(Data2);
  if (!s1.Finite || !s2.Finite) return kNaN;
  if (s1.Constant || s2.Constant) return -2.0;
  const Double sd1 = s1.StdDev(), sd2 = s2.StdDev();
  Mean1 = s1.Mean;
  Var1 = sd1 * sd1;
  Mean2 = s2.Mean;
  Var2 = sd2 * sd2;
  F = VarianceRatio(sd1, sd2);
  df1 = static_cast<Integer>(Data1.size()) - 1;
  df2 = static_cast<Integer>(Data2.size()) - 1;
  const Double upper = FUpper(F, df1, df2);
  if (!TwoSided) return upper;
  // P(F' <= F) is the upper tail of the reciprocal, F(df2, df1), at 1/F.
  return TwoTails(FUpper(VarianceRatio(sd2, sd1), df2, df1), upper);
}

}  // namespace

Double PerformFTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Boolean TwoSided,
                    Double& Mean1, Double& Var1, Double& Mean2, Double& Var2, Double& F,
                    Integer& df1, Integer& df2) {
  if (Data1.size() < 2 || Data2.size() < 2) return -1.0;
  // Samples wholly among the subnormal numbers are taken in a unit that multiplies them up;
  // F and p do not depend on a common scale of the samples.
  Double u = SubnormalUnitOfBoth(Data1, Data2);
  if (u == 1) {
    const Double p = FTest(Data1, Data2, TwoSided, Mean1, Var1, Mean2, Var2, F, df1, df2);
    if (!std::isnan(p) && std::isfinite(F)) return p;
    // Values near the top of the Double range whose sums overflowed.
    u = OverflowUnitOfBoth(Data1, Data2);
    if (u == 1) return p;
  }
  const Double q = FTest(detail::DividedBy(Data1, u), detail::DividedBy(Data2, u), TwoSided, Mean1,
                         Var1, Mean2, Var2, F, df1, df2);
  if (!(q >= 0)) return q;  // the outputs were not written
  Mean1 *= u;
  Mean2 *= u;
  Var1 = u * (u * Var1);
  Var2 = u * (u * Var2);
  return q;
}

Double Perform1SampleChi2Test(const TDoubleArray& Data, Double Var0, Boolean TwoSided, Double& Mean,
                              Double& Var, Double& Chi2, Integer& df) {
  if (Data.size() < 2) return -1.0;
  if (!(Var0 > 0)) return -2.0;
  const detail::TSpread s = detail::SpreadOf(Data);
  if (!s.Finite) return kNaN;
  const Double sd = s.StdDev();
  Mean = s.Mean;
  Var = sd * sd;
  df = static_cast<Integer>(Data.size()) - 1;
  Chi2 = df * VarianceRatio(sd, std::sqrt(Var0));
  if (Chi2 <= 0) return TwoSided ? 0.0 : 1.0;
  const detail::TLogTails tails = detail::LogIncompleteGamma(df / 2.0, Chi2 / 2);
  const Double upper = std::exp(tails.Upper);
  return TwoSided ? TwoTails(std::exp(tails.Lower), upper) : upper;
}

namespace {

Double OneSampleT(const TDoubleArray& Data, Double Mu0, Boolean TwoSided, Double& Mean,
                  Double& StdDev, Double& t, Integer& df) {
  const detail::TSpread s = detail::SpreadOf(Data);
  if (!s.Finite) return kNaN;
  if (s.Constant) return -2.0;
  Mean = s.Mean;
  StdDev = s.StdDev();
  df = static_cast<Integer>(Data.size()) - 1;
  // The difference from the rounded mean plus its rounding error: data far from 0 (1E12 plus
  // noise) keep the digits of a small difference.
  t = ((s.Mean - Mu0) + s.Offset) / (StdDev / std::sqrt(static_cast<Double>(Data.size())));
  return TPValue(t, df, TwoSided);
}

}  // namespace

Double Perform1SampleTTest(const TDoubleArray& Data, Double Mu0, Boolean TwoSided, Double& Mean,
                           Double& StdDev, Double& t, Integer& df) {
  if (Data.size() < 2) return -1.0;
  // Data wholly among the subnormal numbers are taken in a unit that multiplies them up; the
  // data and Mu0 divided by a common power of two give the same t.
  Double u = detail::SubnormalUnitIfTiny(Data);
  if (u == 1) {
    const Double p = OneSampleT(Data, Mu0, TwoSided, Mean, StdDev, t, df);
    if (!std::isnan(p) && std::isfinite(t)) return p;
    // Values near the top of the Double range whose sums overflowed.
    u = detail::OverflowUnit([&](auto Take) {
      for (const Double v : Data) Take(v);
      Take(Mu0);
    });
    if (u == 1) return p;
  }
  const Double q = OneSampleT(detail::DividedBy(Data, u), Mu0 / u, TwoSided, Mean, StdDev, t, df);
  if (!(q >= 0)) return q;  // the outputs were not written
  Mean *= u;
  StdDev *= u;
  return q;
}

namespace {

// Mean1 - Mean2 from the rounded means and their rounding errors: samples far from 0 keep the
// digits of a small difference.
Double MeanDifference(const detail::TSpread& s1, const detail::TSpread& s2) {
  return (s1.Mean - s2.Mean) + (s1.Offset - s2.Offset);
}

Double TwoSampleT(const TDoubleArray& Data1, const TDoubleArray& Data2, TtTestVersion Version,
                  Boolean TwoSided, Double& Mean1, Double& Var1, Double& Mean2, Double& Var2,
                  Double& MeanDiff, Double& StdErr, Double& t, Integer& df) {
  const auto n1 = static_cast<Double>(Data1.size()), n2 = static_cast<Double>(Data2.size());
  const detail::TSpread s1 = detail::SpreadOf(Data1);
  const detail::TSpread s2 = detail::SpreadOf(Data2);
  if (!s1.Finite || !s2.Finite) return kNaN;
  const Double sd1 = s1.StdDev(), sd2 = s2.StdDev();
  // The variances enter relative to the larger standard deviation, so that they can neither
  // underflow nor overflow.
  const Double top = std::max(sd1, sd2);
  Double diff = 0, se = 0, nu = 0;
  switch (Version) {
    case ttPaired: {
      TDoubleArray d(Data1.size());
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = Data1[i] - Data2[i];
      const detail::TSpread sd = detail::SpreadOf(d);
      diff = sd.Mean + sd.Offset;
      se = sd.StdDev() / std::sqrt(n1);
      nu = n1 - 1;
      break;
    }
    case ttHomoScedastic: {
      diff = MeanDifference(s1, s2);
      nu = n1 + n2 - 2;
      if (top > 0) {
        const Double pooled =
            ((n1 - 1) * VarianceRatio(sd1, top) + (n2 - 1) * VarianceRatio(sd2, top)) / nu;
        se = top * std::sqrt(pooled * (1 / n1 + 1 / n2));
      }
      break;
    }
    case ttHeteroScedastic: {
      diff = MeanDifference(s1, s2);
      if (top > 0) {
        const Double a = VarianceRatio(sd1, top) / n1, b = VarianceRatio(sd2, top) / n2;
        se = top * std::sqrt(a + b);
        nu = (a + b) * (a + b) / (a * a / (n1 - 1) + b * b / (n2 - 1));
      }
      break;
    }
  }
  if (!(se > 0)) return -3.0;
  Mean1 = s1.Mean;
  Var1 = sd1 * sd1;
  Mean2 = s2.Mean;
  Var2 = sd2 * sd2;
  MeanDiff = diff;
  StdErr = se;
  t = diff / se;
  df = static_cast<Integer>(std::nearbyint(nu));
  return TPValue(t, nu, TwoSided);
}

}  // namespace

Double Perform2SampleTTest(const TDoubleArray& Data1, const TDoubleArray& Data2,
                           TtTestVersion Version, Boolean TwoSided, Double& Mean1, Double& Var1,
                           Double& Mean2, Double& Var2, Double& MeanDiff, Double& StdErr, Double& t,
                           Integer& df) {
  if (Data1.size() < 2 || Data2.size() < 2) return -1.0;
  if (Version == ttPaired && Data1.size() != Data2.size()) return -2.0;
  // Samples wholly among the subnormal numbers are taken in a unit that multiplies them up
  // (their means would be rounded to the subnormal steps): t does not depend on a common scale.
  Double u = SubnormalUnitOfBoth(Data1, Data2);
  if (u == 1) {
    const Double p = TwoSampleT(Data1, Data2, Version, TwoSided, Mean1, Var1, Mean2, Var2, MeanDiff,
                                StdErr, t, df);
    if (!std::isnan(p) && p != -3.0 && std::isfinite(t)) return p;
    // Values near the top of the Double range whose sums or differences overflowed (a standard
    // error that came out NaN reads as -3.0).
    u = OverflowUnitOfBoth(Data1, Data2);
    if (u == 1) return p;
  }
  const Double q = TwoSampleT(detail::DividedBy(Data1, u), detail::DividedBy(Data2, u), Version,
                              TwoSided, Mean1, Var1, Mean2, Var2, MeanDiff, StdErr, t, df);
  if (!(q >= 0)) return q;  // the outputs were not written
  Mean1 *= u;
  Mean2 *= u;
  Var1 = u * (u * Var1);
  Var2 = u * (u * Var2);
  MeanDiff *= u;
  StdErr *= u;
  return q;
}

Double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version,
                           Boolean TwoSided, Double& Mean1, Double& Var1, Double& Mean2,
                           Double& Var2, Double& MeanDiff, Double& StdErr, Double& t, Integer& df) {
  return Perform2SampleTTest(Elements(Data1), Elements(Data2), Version, TwoSided, Mean1, Var1,
                             Mean2, Var2, MeanDiff, StdErr, t, df);
}

Double Perform2SampleTTest(const TVector& Data1, const TVector& Data2, TtTestVersion Version,
                           Boolean TwoSided) {
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, t = 0;
  Integer df = 0;
  return Perform2SampleTTest(Data1, Data2, Version, TwoSided, m1, v1, m2, v2, diff, se, t, df);
}

}  // namespace kyt
