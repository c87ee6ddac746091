// Rows of the scale table: the statistics, distances and matrix algebra of KYT_openarrays.
#include <string>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// Strictly diagonally dominant (4 > 1 + 2, 5 > 2 + 1, 6 > 1 + 2), so elimination without row
// exchanges meets no zero pivot. The determinant is 81.
const TDouble2DArray kA = {{4, 1, -2}, {2, 5, 1}, {-1, 2, 6}};
// Symmetric with leading minors 4, 11 and 19.75, hence positive definite: the eigenvalues are real
// and positive and add up to the trace, 9.
const TDouble2DArray kSym = {{4, 1, 0.5}, {1, 3, -0.5}, {0.5, -0.5, 2}};

}  // namespace

// Each row pairs routine names with a lambda that runs them on data times s and lists results with
// the power of s they must follow (0 for a scale-free value, -1 for an inverse). The tests compare
// entry i at scale s with entry i at s = 1, so the number and order of entries must not depend on
// s. Data have to be formed through Times or TimesCols, or the check at the top of the range finds
// no extent and fails the row.
std::vector<TRoutine> ArrayRoutines() {
  TTable t;
  // The variance of the data times 1E155 and more lies beyond the Double range: the status
  // reports it.
  t.Add(
      {"MeanVarArray"},
      [](Double s) -> TOuts {
        const Values x = Times(kX, s);
        Double m = 0, v = 0;
        // One status covers both results, so a variance out of range drops the mean too.
        // ExpectOutputs accepts this only where a result cannot be represented, as at s = 1E160,
        // where the variance carries the factor 1E320.
        if (MeanVarArray(x, 0, 5, m, v) != 0) return Fails();
        return std::vector<TOut>{{m, 1}, {v, 2}};
      },
      1e-12, 300, true);
  t.Add({"StdDevArray", "MeanArray", "RescaleArray", "EdgeVector", "MeanAbsDev", "LocalMean",
         "PercentileArray"},
        [](Double s) -> TOuts {
          Values x = Times(kX, s);
          Double sd = 0, mean = 0, mad = 0, madm = 0;
          if (StdDevArray(x, 0, 5, sd) != 0 || MeanArray(x, 0, 5, mean) != 0) return Fails();
          mad = MeanAbsDev(x, 6, madm);
          std::vector<TOut> o{{sd, 1},
                              {mean, 1},
                              {mad, 1},
                              {madm, 1},
                              {LocalMean(x, 2, 2, 0, 5), 1},
                              {PercentileArray(45, x), 1}};
          for (const TRescaleMode Mode : {sctMeanCenter, sctStandardize, sctConstSum,
                                          sctConstSquaredSum, sctMaxAbs, sctRange, sctQNormalize}) {
            // RescaleArray works in place and writes p1 and p2, so each mode starts from a fresh
            // copy and fresh parameters.
            Values r = Times(kX, s);
            Double p1 = 25, p2 = 0;
            if (RescaleArray(r, 0, 5, Mode, p1, p2) != 0) return Fails();
            // In these four modes p1 is a location in the unit of the data. Centring alone leaves
            // the cells in that unit and p2 without one; the other modes divide it out: 1, 2, 3
            // times s standardize to -1, 0, 1 with p2 = s.
            const bool Centre = Mode == sctMeanCenter || Mode == sctStandardize ||
                                Mode == sctRange || Mode == sctQNormalize;
            o.push_back({p1, Centre ? 1 : 0});
            o.push_back({p2, Mode == sctMeanCenter ? 0 : 1});
            AddAll(o, r, Mode == sctMeanCenter ? 1 : 0);
          }
          TDoubleArray sds;  // per column (orHoriz) of the two series
          if (EdgeVector(TDouble2DArray{Times(kX, s), Times(kY, s)}, orHoriz, eopStdDev, sds) != 0)
            return Fails();
          AddAll(o, sds, 1);
          return o;
        });
  t.Add({"PearsonCorrCoeffColsOfArray", "DistanceOfObjects", "SumOfSquaredDiffs",
         "VectorDotProduct", "VectorCrossProduct", "NormalizeColumns", "NormalizeRows",
         "MeanCenterColumnsOfArray", "MeanCenterRowsOfArray"},
        [](Double s) -> TOuts {
          const TDouble2DArray d = {Times(kX, s), Times(kY, s)};
          std::vector<TOut> o{{PearsonCorrCoeffColsOfArray(d, 0, 1), 0}};
          // The objects are rows 1 and 4, counted from 0, with columns 0 and 1 as features.
          // Jaccard and Dice are ratios, in which the unit cancels.
          for (const TDistMode Mode : {dmManhattan, dmEuclid, dmEuclidSqr, dmJaccard, dmDice}) {
            Double Dist = 0;
            if (DistanceOfObjects(d, Mode, 1, 4, 0, 1, Dist) != 0) return Fails();
            o.push_back(
                {Dist, Mode == dmEuclidSqr ? 2 : (Mode == dmJaccard || Mode == dmDice ? 0 : 1)});
          }
          Double dot = 0;
          if (VectorDotProduct(Times(kX, s), Times(kY, s), dot) != 0) return Fails();
          o.push_back({SumOfSquaredDiffs(Times(kX, s), Times(kY, s)), 2});
          o.push_back({SumOfSquaredDiffs(Times(kY, s), d, 0), 2});
          o.push_back({dot, 2});
          TDoubleArray cross;
          // The product is (6.5, -10, 4.5) times s^2.
          if (VectorCrossProduct(Times({1, 2, 3}, s), Times({-2, 0.5, 4}, s), cross) != 0)
            return Fails();
          AddAll(o, cross, 2);
          TDouble2DArray n = d;
          NormalizeColumns(n);
          AddAll(o, n, 0);
          n = d;
          NormalizeRows(n);
          AddAll(o, n, 0);
          TDoubleArray Means(1);
          n = d;
          MeanCenterColumnsOfArray(n, Means);
          AddAll(o, Means, 1);
          AddAll(o, n, 1);
          n = d;
          MeanCenterRowsOfArray(n, Means);
          AddAll(o, Means, 1);
          AddAll(o, n, 1);
          return o;
        });
  t.Add(
      {"MultiplyArrays", "LUdecomposition", "LUPdecomposition", "Determinant", "InvertArray",
       "EigenDecomposition", "CalcHatMatrix"},
      [](Double s) -> TOuts {
        const TDouble2DArray a = TimesCols(kA, s);
        std::vector<TOut> o;
        TDouble2DArray p, l, u;
        if (MultiplyArrays(a, TimesCols(kSym, s), p) != 0) return Fails();
        AddAll(o, p, 2);
        // s A = L (s U): the multipliers in L are quotients of cells and lose the unit, while the
        // pivots in U keep it.
        if (LUdecomposition(a, l, u) != 0) return Fails();
        AddAll(o, l, 0);
        AddAll(o, u, 1);
        TInt2DArray perm;
        Integer swaps = 0;
        if (LUPdecomposition(a, l, u, perm, swaps) != 0) return Fails();
        AddAll(o, l, 0);
        AddAll(o, u, 1);
        // 81 s^3 leaves the Double range long before the data do: at s = 1E120 infinity is the
        // expected value.
        o.push_back({Determinant(a), 3});
        TDouble2DArray inv = a;
        if (InvertArray(inv) != 0) return Fails();
        AddAll(o, inv, -1);
        TDouble2DArray vecs;
        TDoubleArray vals;
        if (EigenDecomposition(TimesCols(kSym, s), true, vecs, vals) != 0) return Fails();
        AddAll(o, vals, 1);
        AddAll(o, vecs, 0);
        TDouble2DArray hat;
        // In X (X^T X)^-1 X^T the factor s^2 of the outer matrices cancels the s^-2 of the
        // inverse.
        if (CalcHatMatrix({Times({1, 2, 3, 4, 6}, s), Times({2, -1, 0.5, 3, 1}, s)}, hat) != 0)
          return Fails();
        AddAll(o, hat, 0);
        return o;
      },
      1e-11);
  return t.Rows;
}

}  // namespace kyt::scale
