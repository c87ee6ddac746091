// Tests of means and variances.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/statis/statis_kernels.h"

namespace kyt {
namespace {

const Double kLnVarianceSubstitute = -9999999;

// Upper tail probabilities, computed directly so that small ones keep their relative accuracy.
// P(chi-square(df) >= x).
Double Chi2Upper(Double x, Double df) {
  if (x <= 0) return 1;
  return std::exp(detail::LogIncompleteGamma(df / 2, x / 2).Upper);
}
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

// Mean and sample variance of a whole array (n >= 2).
void MeanVar(const TDoubleArray& x, Double& Mean, Double& Var) {
  MeanVarArray(x, 0, static_cast<Integer>(x.size()) - 1, Mean, Var);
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

// Sums of squares of a one-way layout, about the group means and the grand mean.
struct TOneWay {
  Double SSB = 0, SSW = 0, SST = 0;
};

// Mean and size of each group.
struct TGroupMeans {
  std::vector<Double> Mean;
  std::vector<Integer> Count;
};

TGroupMeans GroupMeans(const std::vector<Double>& x, const TGrouping& g) {
  TGroupMeans m{std::vector<Double>(static_cast<std::size_t>(g.NGroups), 0.0),
                std::vector<Integer>(static_cast<std::size_t>(g.NGroups), 0)};
  for (std::size_t i = 0; i < x.size(); ++i) {
    m.Mean[static_cast<std::size_t>(g.Of[i])] += x[i];
    ++m.Count[static_cast<std::size_t>(g.Of[i])];
  }
  for (std::size_t j = 0; j < m.Mean.size(); ++j) m.Mean[j] /= m.Count[j];
  return m;
}

TOneWay OneWaySums(const std::vector<Double>& x, const TGrouping& g) {
  const std::size_t n = x.size();
  const TGroupMeans gm = GroupMeans(x, g);
  const std::vector<Double>& mean = gm.Mean;
  const std::vector<Integer>& count = gm.Count;
  Double total = 0;
  for (const Double v : x) total += v;
  const Double grand = total / static_cast<Double>(n);
  TOneWay r;
  for (std::size_t i = 0; i < n; ++i) {
    const Double dw = x[i] - mean[static_cast<std::size_t>(g.Of[i])];
    const Double dt = x[i] - grand;
    r.SSW += dw * dw;
    r.SST += dt * dt;
  }
  for (std::size_t j = 0; j < mean.size(); ++j) {
    const Double db = mean[j] - grand;
    r.SSB += count[j] * db * db;
  }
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
  Int64 nTotal = 0;
  Double sp = 0, l = 0, c = 0;
  for (Integer j = 0; j < k; ++j) {
    const Integer nj = Sizes[static_cast<std::size_t>(j)];
    Double mean = 0, var = 0;
    MeanVarArray(Data[static_cast<std::size_t>(j)], 0, nj - 1, mean, var);
    nTotal += nj;
    sp += (nj - 1) * var;
    l += (nj - 1) * (var > 0 ? std::log(var) : kLnVarianceSubstitute);
    c += 1.0 / (nj - 1);
  }
  const auto dfPooled = static_cast<Double>(nTotal - k);
  sp /= dfPooled;
  Double chi2 = dfPooled * (sp > 0 ? std::log(sp) : kLnVarianceSubstitute) - l;
  chi2 /= 1 + (c - 1 / dfPooled) / 3 / (k - 1);
  Chi2 = chi2;
  return Chi2Upper(chi2, k - 1);
}

Double LeveneTest(const TVector& Data, const TIntVector& Groups, Double& F) {
  TGrouping g;
  const Double status = CheckGroups(Data, Groups, g);
  if (status != 0) return status;
  std::vector<Double> x = Elements(Data);
  // Absolute deviations from the group means.
  const std::vector<Double> mean = GroupMeans(x, g).Mean;
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::fabs(x[i] - mean[static_cast<std::size_t>(g.Of[i])]);
  }
  const TOneWay s = OneWaySums(x, g);
  const Integer dfB = g.NGroups - 1, dfW = Data.NrOfElem() - g.NGroups;
  return FResult(s.SSB / dfB, s.SSW / dfW, dfB, dfW, F);
}

Double Anova1F(const TVector& Data, const TIntVector& Groups, Double& SSB, Double& SSW, Double& SST,
               Integer& dfB, Integer& dfW, Integer& dfT, Double& F) {
  TGrouping g;
  const Double status = CheckGroups(Data, Groups, g);
  if (status != 0) return status;
  const TOneWay s = OneWaySums(Elements(Data), g);
  SSB = s.SSB;
  SSW = s.SSW;
  SST = s.SST;
  dfB = g.NGroups - 1;
  dfW = Data.NrOfElem() - g.NGroups;
  dfT = Data.NrOfElem() - 1;
  return FResult(SSB / dfB, SSW / dfW, dfB, dfW, F);
}

Double PerformFTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Boolean TwoSided,
                    Double& Mean1, Double& Var1, Double& Mean2, Double& Var2, Double& F,
                    Integer& df1, Integer& df2) {
  if (Data1.size() < 2 || Data2.size() < 2) return -1.0;
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0;
  MeanVar(Data1, m1, v1);
  MeanVar(Data2, m2, v2);
  if (v1 == 0 || v2 == 0) return -2.0;
  Mean1 = m1;
  Var1 = v1;
  Mean2 = m2;
  Var2 = v2;
  F = v1 / v2;
  df1 = static_cast<Integer>(Data1.size()) - 1;
  df2 = static_cast<Integer>(Data2.size()) - 1;
  const Double upper = FUpper(F, df1, df2);
  if (!TwoSided) return upper;
  // P(F' <= F) is the upper tail of the reciprocal, F(df2, df1), at 1/F.
  return TwoTails(FUpper(1 / F, df2, df1), upper);
}

Double Perform1SampleChi2Test(const TDoubleArray& Data, Double Var0, Boolean TwoSided, Double& Mean,
                              Double& Var, Double& Chi2, Integer& df) {
  if (Data.size() < 2) return -1.0;
  if (!(Var0 > 0)) return -2.0;
  MeanVar(Data, Mean, Var);
  df = static_cast<Integer>(Data.size()) - 1;
  Chi2 = df * Var / Var0;
  if (Chi2 <= 0) return TwoSided ? 0.0 : 1.0;
  const detail::TLogTails tails = detail::LogIncompleteGamma(df / 2.0, Chi2 / 2);
  const Double upper = std::exp(tails.Upper);
  return TwoSided ? TwoTails(std::exp(tails.Lower), upper) : upper;
}

Double Perform1SampleTTest(const TDoubleArray& Data, Double Mu0, Boolean TwoSided, Double& Mean,
                           Double& StdDev, Double& t, Integer& df) {
  if (Data.size() < 2) return -1.0;
  Double m = 0, v = 0;
  MeanVar(Data, m, v);
  if (v == 0) return -2.0;
  Mean = m;
  StdDev = std::sqrt(v);
  df = static_cast<Integer>(Data.size()) - 1;
  t = (m - Mu0) / (StdDev / std::sqrt(static_cast<Double>(Data.size())));
  return TPValue(t, df, TwoSided);
}

Double Perform2SampleTTest(const TDoubleArray& Data1, const TDoubleArray& Data2,
                           TtTestVersion Version, Boolean TwoSided, Double& Mean1, Double& Var1,
                           Double& Mean2, Double& Var2, Double& MeanDiff, Double& StdErr, Double& t,
                           Integer& df) {
  if (Data1.size() < 2 || Data2.size() < 2) return -1.0;
  if (Version == ttPaired && Data1.size() != Data2.size()) return -2.0;
  const auto n1 = static_cast<Double>(Data1.size()), n2 = static_cast<Double>(Data2.size());
  Double m1 = 0, v1 = 0, m2 = 0, v2 = 0;
  MeanVar(Data1, m1, v1);
  MeanVar(Data2, m2, v2);
  Double diff = 0, se = 0, nu = 0;
  switch (Version) {
    case ttPaired: {
      TDoubleArray d(Data1.size());
      for (std::size_t i = 0; i < d.size(); ++i) d[i] = Data1[i] - Data2[i];
      Double vd = 0;
      MeanVar(d, diff, vd);
      se = std::sqrt(vd / n1);
      nu = n1 - 1;
      break;
    }
    case ttHomoScedastic:
      diff = m1 - m2;
      nu = n1 + n2 - 2;
      se = std::sqrt(((n1 - 1) * v1 + (n2 - 1) * v2) / nu * (1 / n1 + 1 / n2));
      break;
    case ttHeteroScedastic: {
      diff = m1 - m2;
      const Double a = v1 / n1, b = v2 / n2;
      se = std::sqrt(a + b);
      nu = (a + b) * (a + b) / (a * a / (n1 - 1) + b * b / (n2 - 1));
      break;
    }
  }
  if (!(se > 0)) return -3.0;
  Mean1 = m1;
  Var1 = v1;
  Mean2 = m2;
  Var2 = v2;
  MeanDiff = diff;
  StdErr = se;
  t = diff / se;
  df = static_cast<Integer>(std::nearbyint(nu));
  return TPValue(t, nu, TwoSided);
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
