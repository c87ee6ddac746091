// Rows of the scale table: the statistical tests and descriptive measures of KYT_statis.
#include <string>
#include <vector>

#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// Ten paired series for the rank tests (Wilcoxon's needs eight differences, Theil-Sen ten
// points for its bounds).
const Values kP = {1.2, 2.3, 2.9, 4.4, 5.1, 6.3, 6.8, 8.2, 9.1, 10.4};
// The differences kP - kQ have distinct magnitudes (ranks without ties at every scale).
const Values kQ = {1.9, 1.5, 3.8, 3.9, 6.2, 6.0, 8.2, 7.6, 10.3, 9.4};

}  // namespace

// Each row is a function of the scale s that multiplies its data by s and returns pairs of a
// result and the power of s it has to follow: 0 for probabilities and test statistics, 1 for means
// and standard deviations, 2 for variances and sums of squares. At s = 1000 a variance therefore
// has to be 1E6 times the one at s = 1. A row returns Fails() instead when a routine it checks
// reports an error, so that meaningless outputs are not compared.
std::vector<TRoutine> StatisRoutines() {
  TTable t;
  // ---- tests of means and variances ----
  t.Add({"Anova1F"}, [](Double s) -> TOuts {
    TVector d;
    TIntVector g;
    Groups(s, d, g);
    Double ssb = 0, ssw = 0, sst = 0, f = 0;
    Integer a = 0, b = 0, c = 0;
    const Double p = Anova1F(d, g, ssb, ssw, sst, a, b, c, f);
    // A probability cannot be negative, so a negative result is read as the routine's refusal. The
    // other rows that test a returned p rely on the same convention.
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}, {ssb, 2}, {ssw, 2}, {sst, 2}};
  });
  t.Add({"LeveneTest"}, [](Double s) -> TOuts {
    TVector d;
    TIntVector g;
    Groups(s, d, g);
    Double f = 0;
    // Levene's F is a ratio of variances of absolute deviations, so s cancels in it and in the
    // probability.
    const Double p = LeveneTest(d, g, f);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}};
  });
  t.Add(
      {"BartlettTest"},
      [](Double s) -> TOuts {
        Double chi2 = 0;
        // The second list holds the sample sizes and has to match the lengths of the three groups.
        // The statistic is built from logarithms of variances whose s * s parts cancel only up to
        // rounding, and the row has a tolerance of 1e-10.
        const Double p =
            BartlettTest({Times(kG1, s), Times(kG2, s), Times(kG3, s)}, {6, 6, 7}, chi2);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {chi2, 0}};
      },
      1e-10);
  t.Add({"PerformFTest"}, [](Double s) -> TOuts {
    Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, f = 0;
    Integer d1 = 0, d2 = 0;
    const Double p = PerformFTest(Times(kG1, s), Times(kG3, s), true, m1, v1, m2, v2, f, d1, d2);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {f, 0}, {m1, 1}, {v1, 2}, {m2, 1}, {v2, 2}};
  });
  t.Add(
      {"Perform1SampleChi2Test"},
      [](Double s) -> TOuts {
        Double m = 0, v = 0, chi2 = 0;
        Integer df = 0;
        // The hypothetical variance has to be scaled by s * s, as the sample variance is;
        // otherwise chi2 would change with s. At s = 10 it is 150 instead of 1.5.
        const Double p = Perform1SampleChi2Test(Times(kG1, s), 1.5 * s * s, true, m, v, chi2, df);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {chi2, 0}, {m, 1}, {v, 2}};
      },
      1e-12, 150);
  t.Add(
      {"Perform1SampleTTest"},
      [](Double s) -> TOuts {
        Double m = 0, sd = 0, tt = 0;
        Integer df = 0;
        // The hypothetical mean is a value on the data's axis and is scaled by s once, so that the
        // difference from the sample mean and its standard error grow alike and tt stays the same.
        const Double p = Perform1SampleTTest(Times(kG1, s), 3 * s, true, m, sd, tt, df);
        if (p < 0) return Fails();
        return std::vector<TOut>{{p, 0}, {tt, 0}, {m, 1}, {sd, 1}};
      },
      1e-11);
  // The array and the vector forms in rows of their own, so that one's refusal hides no
  // output of the other.
  for (const TtTestVersion v : {ttPaired, ttHomoScedastic, ttHeteroScedastic})
    for (const bool OfVectors : {false, true})
      t.Add(
          {"Perform2SampleTTest"},
          [v, OfVectors](Double s) -> TOuts {
            // The two loops give six rows, one for each test version and input form. The version
            // and the flag are captured by value because the function is run after the loop
            // variables are gone.
            Double m1 = 0, v1 = 0, m2 = 0, v2 = 0, diff = 0, se = 0, tt = 0;
            Integer df = 0;
            Double p = 0;
            if (OfVectors) {
              const auto x = test::MakeVector(Times(kX, s)), y = test::MakeVector(Times(kY, s));
              p = Perform2SampleTTest(*x, *y, v, true, m1, v1, m2, v2, diff, se, tt, df);
            } else {
              p = Perform2SampleTTest(Times(kX, s), Times(kY, s), v, true, m1, v1, m2, v2, diff, se,
                                      tt, df);
            }
            if (p < 0) return Fails();
            // diff and se both grow with s, so their quotient tt and the probability do not
            // change.
            return std::vector<TOut>{{p, 0},  {tt, 0}, {diff, 1}, {se, 1},
                                     {v1, 2}, {v2, 2}, {m1, 1},   {m2, 1}};
          },
          1e-11);
  // ---- correlation ----
  t.Add({"PearsonCorrCoeff", "CorrTest"}, [](Double s) -> TOuts {
    Double r = 0, r2 = 0, p = 0;
    if (PearsonCorrCoeff(Times(kX, s), Times(kY, s), r) != 0) return Fails();
    // The hypothetical correlation 0.3 has no unit and is not scaled with the data.
    if (CorrTest(Times(kX, s), Times(kY, s), 0.3, r2, p) != 0) return Fails();
    return std::vector<TOut>{{r, 0}, {p, 0}};
  });
  // ---- outliers and residuals ----
  t.Add({"GrubbsTest"}, [](Double s) -> TOuts {
    Double g = 0, gv = 0;
    Integer ix = 0, ixv = 0;
    Values x = Times(kG3, s);
    // The added value is the outlier the test has to pick. It is appended last, so its position is
    // known for the check below.
    x.push_back(11 * s);
    if (GrubbsTest(x, 0.05, g, ix) != 0) return Fails();
    auto v = test::MakeVector(x);
    if (GrubbsTest(v.get(), 0.05, gv, ixv) != 0) return Fails();
    // The array form counts from 0 and the vector form from 1, so the same eighth value is
    // reported as 7 and as 8. Picking any other value at some scale counts as a failure of the
    // row.
    if (ix != 7 || ixv != 8) return Fails();
    return std::vector<TOut>{{g, 0}, {gv, 0}};
  });
  t.Add({"DeanDixonTest"}, [](Double s) -> TOuts {
    Double q = 0, qv = 0;
    Values x = Times(kG3, s);
    x.push_back(11 * s);
    // Dixon's Q divides the gap next to the suspect value by the range of the sample, and both
    // grow with s.
    DeanDixonTest(x, Dot050, q);
    auto v = test::MakeVector(x);
    DeanDixonTest(v.get(), Dot050, qv);
    return std::vector<TOut>{{q, 0}, {qv, 0}};
  });
  t.Add({"DurbinWatson"}, [](Double s) -> TOuts {
    // The statistic divides the sum of squared successive differences by the sum of squares. Here
    // that is 7.57 / 2.95, about 2.57, and the factor s * s cancels.
    return std::vector<TOut>{{DurbinWatson(Times({0.5, -1.2, 0.3, 0.8, -0.4, 0.1, -0.6}, s)), 0}};
  });
  // ---- normality ----
  t.Add({"PerformLillieforsTest"}, [](Double s) -> TOuts {
    Values a = Times(kG3, s);
    auto v = test::MakeVector(a);
    // The test compares the sample with a normal distribution that has the sample's own mean and
    // standard deviation, which removes s from the result.
    const Double da = PerformLillieforsTest(a, false);
    const Double dv = PerformLillieforsTest(v.get(), false);
    return std::vector<TOut>{{da, 0}, {dv, 0}};
  });
  t.Add(
      {"ShapiroWilkTest"},
      [](Double s) -> TOuts {
        Double w = 0, p = 0, wv = 0, pv = 0;
        // Here the return value only tells success from refusal; the statistic and the probability
        // come back through w and p.
        if (ShapiroWilkTest(Times(kG3, s), 0, w, p) < 0) return Fails();
        const auto v = test::MakeVector(Times(kG3, s));
        if (ShapiroWilkTest(v.get(), 0, wv, pv) < 0) return Fails();
        return std::vector<TOut>{{w, 0}, {p, 0}, {wv, 0}, {pv, 0}};
      },
      1e-10);
  t.Add(
      {"CalcAndTestSkewness", "CalcAndTestKurtosis"},
      [](Double s) -> TOuts {
        const Values x = Times({2.1, 3.4, 1.9, 5.6, 4.4, 3.3, 9.5, 4.1, 3.8}, s);
        Double sk = 0, se = 0, z = 0, ku = 0, ke = 0, kz = 0;
        const Double ps = CalcAndTestSkewness(x, true, sk, se, z);
        const Double pk = CalcAndTestKurtosis(x, true, ku, ke, kz);
        if (ps < 0 || pk < 0) return Fails();
        // Skewness and kurtosis are moments divided by powers of the standard deviation, so s
        // cancels. The standard errors se and ke are not recorded.
        return std::vector<TOut>{{ps, 0}, {sk, 0}, {z, 0}, {pk, 0}, {ku, 0}, {kz, 0}};
      },
      1e-10);
  // ---- rank tests ----
  t.Add({"PerformMannWhitneyUTest", "PerformSiegelTukeyTest"}, [](Double s) -> TOuts {
    Double u = 0, u2 = 0, uv = 0;
    // Rank tests see only the order of the values, which a positive factor leaves as it is. For
    // that reason the statistics, too, have power 0.
    const Double p = PerformMannWhitneyUTest(Times(kG1, s), Times(kG3, s), true, u);
    const Double p2 = PerformSiegelTukeyTest(Times(kG1, s), Times(kG3, s), u2);
    const auto a = test::MakeVector(Times(kG1, s)), b = test::MakeVector(Times(kG3, s));
    const Double pv = PerformMannWhitneyUTest(*a, *b, true, uv);
    return std::vector<TOut>{{p, 0}, {u, 0}, {p2, 0}, {u2, 0}, {pv, 0}, {uv, 0}};
  });
  t.Add({"WilcoxonSignedRankTest"}, [](Double s) -> TOuts {
    Double md = 0, w = 0, lo = 0, hi = 0;
    // The ranks are those of the absolute differences. They give rank sums of 18 for the positive
    // and 37 for the negative differences, 55 together, at each scale. Only md is a value on the
    // data's axis and grows with s; lo and hi are expected to stay like w.
    if (WilcoxonSignedRankTest(Times(kP, s), Times(kQ, s), 0.05, false, md, w, lo, hi) != 0)
      return Fails();
    return std::vector<TOut>{{md, 1}, {w, 0}, {lo, 0}, {hi, 0}};
  });
  t.Add({"RunsTestSerial"}, [](Double s) -> TOuts {
    Double p = 0, pv = 0;
    // All twelve values differ, so no comparison between two of them rests on a tie that rounding
    // could break.
    const Values x = Times({3, 1, 4, 1.5, 9, 2.6, 5, 3.5, 8, 9.7, 2, 3.8}, s);
    RunsTestSerial(x, p);
    RunsTestSerial(*test::MakeVector(x), pv);
    if (p < 0 || pv < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {pv, 0}};
  });
  t.Add({"MedianTest"}, [](Double s) -> TOuts {
    Double c = 0, pc = 0, cy = 0, py = 0, pf = 0;
    // The test counts the values on either side of the common median. The median moves with the
    // data, so the counts and everything derived from them stay.
    if (MedianTest(Times(kG1, s), Times(kG2, s), c, pc, cy, py, pf) != 0) return Fails();
    return std::vector<TOut>{{c, 0}, {pc, 0}, {cy, 0}, {py, 0}, {pf, 0}};
  });
  t.Add({"FriedmanTest"}, [](Double s) -> TOuts {
    // The last value of kG3 is dropped because the matrix needs columns of equal length, and the
    // other two groups have six values.
    const auto m = test::MakeMatrix(
        {Times(kG1, s), Times(kG2, s), Times(Values(kG3.begin(), kG3.end() - 1), s)});
    Double chi2 = 0;
    const Double p = FriedmanTest(*m, chi2);
    if (p < 0) return Fails();
    return std::vector<TOut>{{p, 0}, {chi2, 0}};
  });
  t.Add({"TheilSenEstimator"}, [](Double s) -> TOuts {
    Double k = 0, d = 0, klo = 0, khi = 0, dlo = 0, dhi = 0;
    // Both coordinates are scaled, so s cancels in the slope and its bounds, while the intercept
    // and its bounds grow with s.
    if (TheilSenEstimator(Times(kP, s), Times(kQ, s), k, d, klo, khi, dlo, dhi) != 0)
      return Fails();
    return std::vector<TOut>{{k, 0}, {d, 1}, {klo, 0}, {khi, 0}, {dlo, 1}, {dhi, 1}};
  });
  // ---- descriptive measures ----
  t.Add({"PercentileOfArray", "GiniCoeff"}, [](Double s) -> TOuts {
    Double v = 0;
    // The range 0 to 6 covers all seven values of kG3. The percentile lies on the data's axis,
    // whereas the Gini coefficient is relative to the mean and has no unit.
    if (PercentileOfArray(Times(kG3, s), 60, 0, 6, v) != 0) return Fails();
    return std::vector<TOut>{{v, 1}, {GiniCoeff(Times(kG3, s)), 0}};
  });
  t.Add(
      {"EstimateProbDensity"},
      [](Double s) -> TOuts {
        auto Data = test::MakeVector(Times(kG2, s));
        TVector Density;
        Integer IxMin = 0, IxMax = 0;
        // The window lies between the gaps of the data (no gap on its edge at any scale).
        if (EstimateProbDensity(*Data, Density, 5 * s, 9 * s, 0.8, 0.75 * s, 10, IxMin, IxMax,
                                nullptr) != 0)
          return Fails();
        std::vector<TOut> o{{static_cast<Double>(IxMin), 0}, {static_cast<Double>(IxMax), 0}};
        // A density is a probability per unit of the data, so it falls as 1 / s: at s = 1000 it is
        // a thousandth. The two indices recorded before it are positions in the data and must not
        // change at all.
        for (Integer i = 1; i <= Density.NrOfElem(); ++i) o.push_back({Density.GetVal(i), -1});
        return o;
      },
      1e-12);
  return t.Rows;
}

}  // namespace kyt::scale
