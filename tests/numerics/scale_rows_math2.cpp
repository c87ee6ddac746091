// Rows of the scale table: the decompositions, regressions, principal components, distances,
// neighbours, clusters and geometry of KYT_math2, the learners (TKohonen, TMemBasedLearner),
// the straight line (TSLine) and the compensated sum (TKahanSum).
#include <cmath>
#include <string>
#include <vector>

#include "container_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_sline.h"
#include "numerics/KYT_statis.h"
#include "platform/rtl/random.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// A design of seven observations (rows) and three regressors (columns), and a response.
const TDouble2DArray kDesign = {{1.2, 2.3, 2.9, 4.4, 5.1, 6.0, 7.2},
                                {0.5, -1.0, 2.0, 1.5, 0.25, -0.5, 1.0},
                                {3.0, 2.5, 2.0, 2.75, 1.0, 1.5, 0.5}};
// The inner lists of kDesign are its columns, so the response has one entry for each row of the
// design. A new observation needs a value at the same position in all four lists.
const Values kResponse = {2.1, 1.4, 6.2, 7.9, 5.6, 5.1, 9.4};

// Eight objects of two features in two groups; no two pairs lie at nearly the same distance
// (the nearest distances differ by 0.3 %), so that the rounding of another unit cannot
// exchange neighbours or merges.
const TDouble2DArray kObjects = {{1.03, 1.47, 0.81, 1.26, 5.09, 5.58, 4.71, 5.23},
                                 {2.02, 2.39, 1.63, 2.17, 6.14, 5.77, 6.68, 6.26}};

}  // namespace

// A row gets the unit s and rebuilds its input from it. It returns pairs of a value and the power
// of s that value must follow, or Fails() when a routine reports an error. The numbers after the
// function are the tolerance and the largest |k| for s = 10^k; they have to fit the highest power
// of s that the inputs and results reach.
std::vector<TRoutine> Math2Routines() {
  TTable t;
  // ---- decompositions and least squares ----
  t.Add(
      {"SingValDecomp", "SingValEquSolve", "SolveBySingValDecomp", "PseudoInverse"},
      [](Double s) -> TOuts {
        // The decomposition works in place: a holds the design before the call and the left
        // singular vectors after it. That is why its cells are read with power 0 below, and why
        // the later solvers get new copies of the design.
        auto a = test::MakeMatrix(TimesCols(kDesign, s));
        TMatrix v(nullptr);
        v.Resize(3, 3);
        TVector w(nullptr);
        w.Resize(3);
        if (!SingValDecomp(a.get(), &v, &w)) return Fails();
        std::vector<TOut> o;
        // Scaling the design by s scales only the singular values. With s = 10 they are ten times
        // as large, and both sets of vectors stay as they are.
        AddElements(o, w, 1);
        // A left and a right singular vector can change sign together without changing the
        // product, so only absolute values are compared.
        AddAbsCells(o, v, 0);
        AddAbsCells(o, *a, 0);
        auto b = test::MakeVector(Times(kResponse, s));
        TVector x(nullptr), dev(nullptr);
        x.Resize(3);
        dev.Resize(3);
        if (!SingValEquSolve(a.get(), &v, &w, b.get(), &x, &dev)) return Fails();
        // Design and response both carry s, so it cancels in the solution. The deviations of this
        // solver follow the inverse singular values alone and therefore carry 1/s. Those of
        // MultiLinReg in the next row also contain the residual error, which brings the power back
        // to 0.
        AddElements(o, x, 0);
        AddElements(o, dev, -1);
        auto c = test::MakeMatrix(TimesCols(kDesign, s));
        Boolean near = false;
        if (!SolveBySingValDecomp(c.get(), b.get(), &x, near, &dev)) return Fails();
        AddElements(o, x, 0);
        AddElements(o, dev, -1);
        auto d = test::MakeMatrix(TimesCols(kDesign, s));
        TMatrix inv(nullptr);
        if (!PseudoInverse(d.get(), &inv, 0)) return Fails();
        // The pseudoinverse of s X is that of X divided by s.
        AddCells(o, inv, -1);
        return o;
      },
      1e-10);
  t.Add(
      {"MultiLinReg", "RidgeRegStd", "VarInflatFactor"},
      [](Double s) -> TOuts {
        std::vector<TOut> o;
        auto x = test::MakeMatrix(TimesCols(kDesign, s));
        auto y = test::MakeVector(Times(kResponse, s));
        TVector c(nullptr), dev(nullptr);
        c.Resize(3);
        dev.Resize(3);
        Boolean failed = false;
        // Failure has two channels, the return value and the flag, and either one rejects the row.
        if (!MultiLinReg(x.get(), y.get(), &c, &dev, failed) || failed) return Fails();
        AddElements(o, c, 0);
        AddElements(o, dev, 0);
        // The second form of MultiLinReg takes regressors and response from one matrix, so the
        // response is appended as column 4 and the call picks the columns by number, counted from
        // 1.
        TDouble2DArray cols = TimesCols(kDesign, s);
        cols.push_back(Times(kResponse, s));
        auto data = test::MakeMatrix(cols);
        Double cst = 0, cse = 0, r2 = 0;
        TVector se(nullptr);
        const Double rse =
            MultiLinReg(data.get(), {1, 2, 3}, 4, true, cst, cse, r2, &c, &se, failed);
        if (failed) return Fails();
        // The residual error, the constant term and its standard error are in the unit of the
        // response, while r2 is a ratio.
        o.insert(o.end(), {{rse, 1}, {cst, 1}, {cse, 1}, {r2, 0}});
        AddElements(o, c, 0);
        AddElements(o, se, 0);
        TVector fit(nullptr), sc(nullptr), vif(nullptr);
        // The penalty 0.2 is not multiplied by any power of s because it acts on standardized
        // regressors. RidgeReg in the next row works on the raw ones and needs s squared.
        if (!RidgeRegStd(x.get(), y.get(), 0.2, &c, &sc, &fit, &vif, failed)) return Fails();
        for (Integer i = 1; i <= 3; ++i) o.push_back({c.GetVal(i), 0});
        // The fourth coefficient is the constant term. It is the only one with a unit, so it is
        // taken out of the loop over the slopes.
        o.push_back({c.GetVal(4), 1});
        AddElements(o, sc, 0);
        AddElements(o, fit, 1);
        AddElements(o, vif, 0);
        TDoubleArray v;
        if (VarInflatFactor(data.get(), {1, 2, 3}, v, nullptr) != 0) return Fails();
        AddAll(o, v, 0);
        return o;
      },
      1e-10);
  // The ridge penalty is in the unit of X^T X (representable for |k| <= 150).
  t.Add(
      {"RidgeReg"},
      [](Double s) -> TOuts {
        auto x = test::MakeMatrix(TimesCols(kDesign, s));
        auto y = test::MakeVector(Times(kResponse, s));
        TVector c(nullptr), fit(nullptr);
        Boolean failed = false;
        // The elements of X^T X grow with s squared: at s = 10 they are a hundred times as large,
        // and the penalty goes from 0.3 to 30 to keep the same weight. At k = 150, s squared is
        // 1E300 and still representable; at k = 160 it would overflow.
        if (!RidgeReg(x.get(), y.get(), 0.3 * s * s, &c, &fit, failed)) return Fails();
        std::vector<TOut> o;
        AddElements(o, c, 0);
        AddElements(o, fit, 1);
        return o;
      },
      1e-10, 150);
  t.Add(
      {"SimPLS", "VertexCompAnalysis"},
      [](Double s) -> TOuts {
        auto x = test::MakeMatrix(TimesCols(kDesign, s));
        auto y = test::MakeMatrix({Times(kResponse, s)});
        TMatrix w(nullptr), tx(nullptr), px(nullptr), qy(nullptr), uy(nullptr), b(nullptr),
            cf(nullptr);
        TVector fx(nullptr), fy(nullptr);
        std::vector<TOut> o;
        for (const Boolean Standardize : {false, true}) {
          // The return value is compared with the 2 factors asked for, so a run that ends with
          // fewer also counts as a failure.
          if (SimPLS(x.get(), y.get(), 2, Standardize, &w, &tx, &px, &qy, &uy, &b, &fx, &fy, &cf) !=
              2)
            return Fails();
          AddElements(o, fx, 0);
          AddElements(o, fy, 0);
          // The sign of a component is arbitrary, hence the absolute values.
          AddAbsCells(o, tx, 0);
          // The first three coefficients belong to the regressors and are unit-free; the fourth is
          // the constant term in the unit of the response.
          for (Integer r = 1; r <= 3; ++r) o.push_back({cf.GetVal(1, r), 0});
          o.push_back({cf.GetVal(1, 4), 1});
        }
        // Three pure pixels and two mixtures of them (0.5, 0.3, 0.2 and 0.2, 0.5, 0.3) in four
        // bands.
        auto pixels = test::MakeMatrix(
            {Times({1.0, 0.2, 0.1, 0.55, 0.33}, s), Times({0.1, 0.9, 0.3, 0.38, 0.56}, s),
             Times({0.2, 0.1, 1.1, 0.35, 0.42}, s), Times({0.05, 0.3, 0.6, 0.235, 0.34}, s)});
        TMatrix em(nullptr), proj(nullptr);
        TIntVector ix(nullptr);
        for (const Boolean High : {true, false}) {
          if (!VertexCompAnalysis(pixels.get(), 3, High, &em, &ix, &proj)) return Fails();
          // The pixel indexes must be the same in every unit, so the choice of the pure pixels may
          // not depend on s.
          AddElements(o, ix);
          AddCells(o, em, 1);
          AddCells(o, proj, 1);
        }
        return o;
      },
      1e-9);
  // ---- covariance, eigen analysis, principal components, class scatter ----
  // One row per mode, so that one mode's failure hides no other's result.
  for (const Integer Mode : {0, 1, 2, 4})
    for (const Boolean Normalize : {false, true})
      t.Add(
          {"CalcPrincComp", "GetEigenResult"},
          [Mode, Normalize](Double s) -> TOuts {
            auto data = test::MakeMatrix(TimesCols(kDesign, s));
            // The result is not returned but kept where GetEigenResult finds it. CalcEigVec is
            // read through the same function, so the values must be fetched before another eigen
            // analysis runs.
            if (!CalcPrincComp(data.get(), 1, 3, 1, 7, Mode, Normalize)) return Fails();
            std::vector<TOut> o;
            // Without normalization the matrix analysed holds products of two data values, so data
            // ten times as large give eigenvalues a hundred times as large. Normalization, and
            // mode 2 by itself, remove the unit.
            const int Power = Normalize || Mode == 2 ? 0 : 2;
            for (Integer k = 1; k <= 3; ++k) {
              // Index 0 of a component is its eigenvalue, and 1 to 3 are the elements of its
              // eigenvector. The vector may come out with either sign, so its elements are
              // compared without it.
              o.push_back({GetEigenResult(k, 0), Power});
              for (Integer c = 1; c <= 3; ++c) o.push_back({std::fabs(GetEigenResult(k, c)), 0});
            }
            return o;
          },
          1e-10);
  // A symmetric matrix in the unit s: eigenvalues in it, eigenvectors unit-free.
  t.Add(
      {"CalcEigVec"},
      [](Double s) -> TOuts {
        auto sym = test::MakeMatrix(
            {Times({4, 1, 0.5}, s), Times({1, 3, -0.5}, s), Times({0.5, -0.5, 2}, s)});
        if (!CalcEigVec(sym.get())) return Fails();
        std::vector<TOut> o;
        for (Integer k = 1; k <= 3; ++k) {
          o.push_back({GetEigenResult(k, 0), 1});
          for (Integer c = 1; c <= 3; ++c) o.push_back({std::fabs(GetEigenResult(k, c)), 0});
        }
        return o;
      },
      1e-10);
  // Variances and scatters beyond the Double range are reported (-4).
  t.Add(
      {"ClassScatterMatrices"},
      [](Double s) -> TOuts {
        Integer nc = 0;
        TIntArray cnt;
        TDouble2DArray means, vars, sb, sw;
        // The class labels follow the two groups of kObjects: the first four objects are class 1,
        // the last four class 2.
        if (ClassScatterMatrices(TimesCols(kObjects, s), {1, 1, 1, 1, 2, 2, 2, 2}, nc, cnt, means,
                                 vars, sb, sw) != 0)
          return Fails();
        std::vector<TOut> o;
        for (const Values& c : means) AddAll(o, c, 1);
        // Variances and scatters carry the unit squared. At s = 1E200 they would be near 1E400,
        // beyond the Double range, so this row accepts a reported failure.
        for (const Values& c : vars) AddAll(o, c, 2);
        for (const Values& c : sb) AddAll(o, c, 2);
        for (const Values& c : sw) AddAll(o, c, 2);
        return o;
      },
      1e-12, 300, true);
  // The inverse covariance is in the unit s^-2 (representable for |k| <= 150).
  t.Add(
      {"MahalanobisDistance"},
      [](Double s) -> TOuts {
        const auto x = test::MakeVector(Times({1, 2, 3}, s));
        const auto y = test::MakeVector(Times({2.5, 0.5, 2}, s));
        // The matrix is divided by s squared to cancel the two differences it is multiplied with.
        // At s = 1 the differences are -1.5, 1.5 and 1, and the quadratic form is 3.375 + 1.5 +
        // 3.375 = 8.25; it keeps this value for any s.
        const auto inv =
            test::MakeMatrix({Times({2, 0.5, 0}, 1 / (s * s)), Times({0.5, 1, 0.25}, 1 / (s * s)),
                              Times({0, 0.25, 3}, 1 / (s * s))});
        return std::vector<TOut>{{MahalanobisDistance(*x, *y, *inv), 0}};
      },
      1e-12, 150);
  // ---- distances, neighbours, clusters ----
  t.Add(
      {"FindNearestNeighbors", "MeanDistanceKNN", "EstimateByKNN", "CalcGaussKernel",
       "CalcGaussKernelMat"},
      [](Double s) -> TOuts {
        auto data = test::MakeMatrix(TimesCols(kObjects, s));
        std::vector<TOut> o;
        const auto q = test::MakeVector(Times({1.1, 2.2}, s));
        TMatrix nb(nullptr);
        // The result matrix must be sized beforehand, with one row per neighbour: column 1
        // receives the object number, which is unit-free, and column 2 the distance.
        nb.Resize(2, 3);
        FindNearestNeighbors(3, *data, 1, 8, *q, nb, nullptr);
        for (Integer r = 1; r <= 3; ++r) {
          o.push_back({nb.GetVal(1, r), 0});
          o.push_back({nb.GetVal(2, r), 1});
        }
        TVector md(nullptr);
        md.Resize(8);
        MeanDistanceKNN(*data, 3, 1, 8, md);
        AddElements(o, md, 1);
        const auto target = test::MakeVector(Times({3, 3.2, 2.8, 3.1, 7, 7.4, 6.9, 7.2}, s));
        for (const TKnnWMode Mode : {kwmGauss, kwmAverage, kwmMedian, kwmLinear, kwmBiQuad}) {
          Double e = 0, m = 0;
          // The query lies in the first group, so four neighbours give an estimate from targets
          // near 3, while the eight used for kwmBiQuad also bring in those near 7. The 1.5 is
          // passed without s, unlike the kernel widths below, because it does not carry the unit
          // of the data.
          EstimateByKNN(*data, *target, Mode == kwmBiQuad ? 8 : 4, Mode, 1.5, *q, e, m);
          o.push_back({e, 1});
          o.push_back({m, 1});
        }
        const auto y = test::MakeVector(Times({1.4, 2.0}, s));
        // The kernel depends on the distance divided by the width, so the width must carry s. Here
        // the distance is sqrt(0.09 + 0.04), about 0.36, and the ratio to 0.8 is about 0.45 in any
        // unit.
        o.push_back({CalcGaussKernel(*q, *y, 0.8 * s), 0});
        o.push_back({CalcGaussKernelMat(*q, *data, 3, 0.8 * s), 0});
        return o;
      },
      1e-10);
  t.Add({"kMeansClustering"}, [](Double s) -> TOuts {
    auto data = test::MakeMatrix(TimesCols(kObjects, s));
    std::vector<TOut> o;
    TMatrix centres(nullptr);
    TIntVector cls(nullptr), cnt(nullptr);
    const Double wss = kMeansClustering(*data, 0, 0, 2, 0, centres, cls, cnt);
    // The within-cluster sum adds squared distances, hence the power 2.
    o.push_back({wss, 2});
    AddCells(o, centres, 1);
    // The cluster numbers themselves are compared, so even a mere exchange of the labels 1 and 2
    // in another unit would show up as a difference.
    AddElements(o, cls);
    return o;
  });
  t.Add({"FindCenters"}, [](Double s) -> TOuts {
    auto data = test::MakeMatrix(TimesCols(kObjects, s));
    std::vector<TOut> o;
    TMatrix fc(nullptr);
    // FindCenters gets a matrix already sized for two centres of two features.
    fc.Resize(2, 2);
    Double md = 0;
    FindCenters(*data, 1, 8, 2, fc, md);
    AddCells(o, fc, 1);
    o.push_back({md, 1});
    return o;
  });
  t.Add({"AgglomClustering"}, [](Double s) -> TOuts {
    auto data = test::MakeMatrix(TimesCols(kObjects, s));
    std::vector<TOut> o;
    for (const TDistMode Mode : {dmEuclid, dmEuclidSqr, dmManhattan}) {
      for (const TClusterMethod Method : {cmSingleLink, cmWard, cmUpgma}) {
        TIntMatrix tree(nullptr);
        TVector dist(nullptr), pos(nullptr);
        if (AgglomClustering(nullptr, *data, Mode, Method, 0.5, tree, dist, pos, nullptr,
                             nullptr) != 0)
          return Fails();
        // The merge distances keep the unit of the chosen measure, so squared Euclidean ones carry
        // s squared for all three methods.
        AddElements(o, dist, Mode == dmEuclidSqr ? 2 : 1);
        AddElements(o, pos, 0);
      }
    }
    return o;
  });
  // ---- geometry ----
  t.Add({"SphereGreatCircleDist", "PolygonArea", "PolygonLength", "DistanceToPolygon"},
        [](Double s) -> TOuts {
          // At s = 1 the area is (12 + 17) / 2 = 14.5, and at s = 10 it is 1450. The point (6, 1)
          // used below lies outside, about 1.58 from the edge between (4, 0) and (5, 3).
          const TPDblArray Poly = {{0, 0}, {4 * s, 0}, {5 * s, 3 * s}, {1 * s, 4 * s}};
          Integer ni = 0;
          // Only the radius has a unit; the latitudes and longitudes are angles and stay unscaled.
          const Double Radius = Times({6371}, s)[0];
          return std::vector<TOut>{{SphereGreatCircleDist(Radius, 48.2, 16.4, -33.9, 151.2), 1},
                                   {PolygonArea(Poly), 2},
                                   {PolygonArea(Poly, ni), 2},
                                   {PolygonLength(Poly, true), 1},
                                   {PolygonLength(Poly, false), 1},
                                   {DistanceToPolygon({6 * s, 1 * s}, Poly, true), 1}};
        });
  // ---- the learners ----
  t.Add(
      {"TKohonen::StandardizeData", "TKohonen::Trainit", "TKohonen::Weights", "TKohonen::ApplyIt"},
      [](Double s) -> TOuts {
        TKohonen k;
        k.SetTrainData(*test::MakeMatrix(TimesCols(kObjects, s)));
        k.SetSizeX(2);
        k.SetSizeY(2);
        k.SetNrOfTrnSteps(20);
        // Standardizing comes after the data are set and before training, so the distances during
        // training do not depend on s.
        k.StandardizeData();
        // Training draws from the global random generator. Setting the seed directly before it
        // gives every unit the same sequence; without that the weights would differ from run to
        // run.
        RandSeed = 12345;
        k.Trainit();
        std::vector<TOut> o;
        for (Integer x = 1; x <= 2; ++x)
          for (Integer y = 1; y <= 2; ++y)
            for (Integer w = 1; w <= 2; ++w) o.push_back({k.Weights(x, y, w), 1});
        Integer bx = 0, by = 0;
        Double d = 0;
        // The object is passed in its raw unit, yet the winning node and the distance to it must
        // not change with s.
        k.ApplyIt(*test::MakeVector(Times({1.1, 2.2}, s)), bx, by, d);
        o.push_back({static_cast<Double>(bx), 0});
        o.push_back({static_cast<Double>(by), 0});
        o.push_back({d, 0});
        return o;
      },
      1e-9);
  t.Add(
      {"TMemBasedLearner::ApplyModel", "TMemBasedLearner::CalcDist",
       "TMemBasedLearner::CalcNNOfModelData", "TMemBasedLearner::kNNDistOfModelData",
       "TMemBasedLearner::GetkNNDistofModelData", "TMemBasedLearner::MeanVarRange"},
      [](Double s) -> TOuts {
        std::vector<TOut> o;
        for (const TMBLDistMode Dist : {mblDistEuclid, mblDistManhattan, mblDistMahalanobis}) {
          for (const TMBLScalingMode Scaling : {mblUnscaled, mblStandardized}) {
            TMemBasedLearner l;
            TDouble2DArray cols = TimesCols(kObjects, s);
            cols.push_back(Times({3, 3.2, 2.8, 3.1, 7, 7.4, 6.9, 7.2}, s));
            // The model matrix needs its final size, three variables by eight objects, before the
            // columns are copied in. Column 3 is the target, which the variable types set below
            // must match.
            l.ModelData->Resize(3, 8);
            if (l.ModelData->CopyDataFromArray(cols, 0, 0, 0, 0, 1, 1) != 0) return Fails();
            l.SetVarType(1, mblVarIndep);
            l.SetVarType(2, mblVarIndep);
            l.SetVarType(3, mblVarTarget);
            l.SetDistMode(Dist);
            l.SetScalingMode(Scaling);
            l.SetNumNearestNb(3);
            for (const TMBLLocalModel Model : {mblLMAverage, mblLMWgtGauss, mblLMRegress}) {
              l.SetLocalModel(Model);
              // The third element is a placeholder for the target: ApplyModel writes its estimate
              // there. The vector is rebuilt for each model so that no earlier estimate is passed
              // in.
              TDoubleArray Sensor = Times({1.1, 2.2, 0}, s);
              if (l.ApplyModel(Sensor, 0, 0) != 0) return Fails();
              o.push_back({Sensor[2], 1});
            }
            // Standardized variables have no unit, and the Mahalanobis distance divides it out, so
            // only the unscaled Euclidean and Manhattan distances grow with s.
            const int Power = Scaling == mblStandardized || Dist == mblDistMahalanobis ? 0 : 1;
            o.push_back({l.CalcDist(Times({1.1, 2.2, 0}, s), 5), Power});
            // This fills the neighbour distances that kNNDistOfModelData reads in the loop below,
            // so it has to run first.
            l.CalcNNOfModelData();
            for (Integer obj = 1; obj <= 8; ++obj)
              o.push_back({l.kNNDistOfModelData(2, obj), Power});
            // Mean and variance of the first variable keep the unit of the raw data in both
            // scaling modes, with powers 1 and 2.
            o.push_back({l.MeanVarRange()->GetVal(1, 1), 1});
            o.push_back({l.MeanVarRange()->GetVal(1, 2), 2});
          }
        }
        return o;
      },
      1e-9);
  // ---- the straight line ----
  t.Add({"TSLine::LineFrom2Points", "TSLine::LineThroughPoint", "TSLine::LineFromSlopeIcpt",
         "TSLine::NormalLine", "TSLine::ParallelLine", "TSLine::InterSection",
         "TSLine::AngleBetweenLines", "TSLine::Distance", "TSLine::CalcKDForm", "TSLine::CalcX",
         "TSLine::CalcY", "TSLine::Slope", "TSLine::Intercept", "TSLine::Direction",
         "TSLine::ClipBox"},
        [](Double s) -> TOuts {
          TSLine a, b, c, d;
          // Through two points the constant term is a product of coordinates (the unit squared).
          const Values p = Times({1, 2, 4, 3}, s);
          if (!a.LineFrom2Points(p[0], p[1], p[2], p[3])) return Fails();
          b.LineThroughPoint(2 * s, -1 * s, 1.1);
          c.LineFromSlopeIcpt(-0.5, 3 * s);
          // The normal is built from b, so b must be defined first. The direction 1.1 of b is an
          // angle and is not scaled.
          d.NormalLine(1 * s, 1 * s, b);
          Double x = 0, y = 0, k = 0, dd = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          // At s = 1, a is y = x/3 + 5/3 and c is y = -0.5 x + 3, so they meet at (1.6, 2.2). A
          // false return would mean that there is no such point.
          if (!a.InterSection(c, x, y)) return Fails();
          a.CalcKDForm(k, dd);
          // Within the box from 0 to 5, c runs from (0, 3) to (5, 0.5), so the clipping has two
          // real end points to report.
          if (!c.ClipBox(0, 0, 5 * s, 5 * s, x1, y1, x2, y2)) return Fails();
          // The coefficients of a line are defined up to a common factor: their ratios count.
          std::vector<TOut> o{{a.ParA() / a.ParB(), 0},
                              {a.ParC() / a.ParB(), 1},
                              {b.ParC(), 1},
                              {d.ParC(), 1},
                              {x, 1},
                              {y, 1},
                              {a.AngleBetweenLines(b), 0},
                              {a.Distance(3 * s, -2 * s), 1},
                              {b.Distance(3 * s, -2 * s), 1},
                              {k, 0},
                              {dd, 1},
                              {a.CalcX(5 * s), 1},
                              {a.CalcY(5 * s), 1},
                              {a.Slope(), 0},
                              {a.Intercept(), 1},
                              {a.Direction(), 0},
                              {x1, 1},
                              {y1, 1},
                              {x2, 1},
                              {y2, 1}};
          // This overwrites c, so it has to follow the intersection and the clipping, which need
          // the old line. The new one passes through (1, 4) with slope 1/3 and lies about 3.48
          // from the origin at s = 1.
          c.ParallelLine(1 * s, 4 * s, a);
          o.push_back({c.Distance(0, 0), 1});
          return o;
        });
  t.Add({"TCrossValidator::RMSEP"}, [](Double s) -> TOuts {
    TCrossValidator cv;
    // Both are matrices of one column. The validator is handed plain pointers, so x and y are kept
    // in local variables that outlive Execute and the reading of RMSEP.
    const auto x = test::MakeMatrix({Times({1, 2, 3, 4, 5, 6, 7, 8}, s)});
    const auto y = test::MakeMatrix({Times({1.1, 2.3, 2.8, 4.4, 4.9, 6.2, 7.1, 7.7}, s)});
    cv.SetXMat(x.get());
    cv.SetYMat(y.get());
    cv.SetTestSize(2);
    // There is nothing to train, since the predictions below do not use the training part. The
    // request only has to report success for the validation to go on.
    cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean& Success) {
      Success = true;
    };
    // The model predicts y = x.
    cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray& Predictors,
                                TDoubleArray& Response, TDoubleArray& Thresh) {
      // The arrays count from 0, while RMSEP(1) counts the responses from 1. The prediction errors
      // are the differences of y and x, 0.1 to 0.4 in size at s = 1, so the result carries s once.
      Response[0] = Predictors[0];
      Thresh[0] = 0;
    };
    cv.OnCheckAbort = [](TObject*, Boolean& Abort) { Abort = false; };
    if (!cv.Execute()) return Fails();
    return std::vector<TOut>{{cv.RMSEP(1), 1}};
  });
  t.Add({"TKahanSum::Add"}, [](Double s) -> TOuts {
    TKahanSum k;
    // The small terms exercise the compensation: 1e-17 is less than half the spacing of doubles at
    // 1.5 (about 1.1e-16), so a plain addition would drop it. Scaled by s, the terms are rounded
    // differently, but the sum must still be 5 s within the tolerance.
    for (const Double v : Times({1.5, 1e-17, -0.25, 3.75, 2e-16}, s)) k.Add(v);
    return std::vector<TOut>{{k.Sum, 1}};
  });
  return t.Rows;
}

}  // namespace kyt::scale
