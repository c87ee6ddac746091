// Rows of the shift table: results that do not depend on an offset of the data (or move with
// it) on data plus 1E4, 1E8 and 1E12. The data lie on a grid of 1/16, so that every shifted
// value is an exact Double and the shifted data are exactly the data plus the offset.
#include <string>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// Builds the table that checks how statistics respond when one offset c is added to the data.
// Every row is a function of c that makes its shifted input afresh, calls the routines under test
// and returns pairs of a result and a weight. Weight 1 marks a result that has to move by c, such
// as a mean, and weight 0 one that has to stay put, such as a variance. The rows share only the
// constant samples here, so they can run in any order and for any offset. At 1E12 neighbouring
// Doubles are 2^-13 apart, so multiples of 1/16 still survive the addition without rounding.
const Values kGridX = {1.0625, 2.5, 3.125, 7.0, 4.5625, 6.0, 0.875, 5.25};
const Values kGridY = {1.5, 3.0625, 2.25, 5.125, 4.0, 6.5, 1.1875, 4.75};
const Values kGridG1 = {2.125, 3.375, 1.9375, 5.625, 4.4375, 3.3125};
const Values kGridG2 = {6.1875, 5.875, 7.6875, 6.625, 8.125, 7.0};
const Values kGridG3 = {3.875, 4.8125, 5.125, 4.1875, 6.0, 5.5, 4.6875};

}  // namespace

std::vector<TShiftRoutine> ShiftRoutines() {
  std::vector<TShiftRoutine> t;
  // The tolerance defaults to 1e-14, which suits rows whose input carries no rounding error. Only
  // the curve-fit row passes a looser one, 1e-13.
  const auto Add = [&t](std::vector<std::string> Covers,
                        std::function<std::vector<TShiftOut>(Double)> Run, Double Tol = 1e-14) {
    t.push_back({std::move(Covers), std::move(Run), Tol});
  };
  Add({"MeanVarArray", "StdDevArray", "MeanAbsDev", "RescaleArray"}, [](Double c) {
    Values x = Plus(kGridX, c);
    Double m = 0, v = 0, sd = 0, mm = 0, p1 = 0, p2 = 0;
    MeanVarArray(x, 0, 7, m, v);
    StdDevArray(x, 0, 7, sd);
    const Double mad = MeanAbsDev(x, 8, mm);
    // RescaleArray comes last because it standardizes x in place and the other calls need the
    // shifted values. The loop below then reads the standardized elements, which must not depend
    // on c. Of its two parameters p1 moves like the mean and p2 stays like a spread: the mean of
    // kGridX is 3.796875, so at c = 1E4 it is 10003.796875.
    RescaleArray(x, 0, 7, sctStandardize, p1, p2);
    std::vector<TShiftOut> o{{m, 1}, {v, 0}, {sd, 0}, {mad, 0}, {mm, 1}, {p1, 1}, {p2, 0}};
    for (const Double e : x) o.push_back({e, 0});
    return o;
  });
  Add({"TVectorBase::MeanVar", "TVectorBase::SkewKurt", "TVectorBase::PearsonCorrCoeff",
       "TVector::Standardize"},
      [](Double c) {
        auto x = test::MakeVector(Plus(kGridX, c));
        auto y = test::MakeVector(Plus(kGridY, c));
        Double m = 0, v = 0, sk = 0, ku = 0, sd = 0;
        x->MeanVar(1, 8, m, v);
        x->SkewKurt(1, 8, sk, ku);
        std::vector<TShiftOut> o{
            {m, 1}, {v, 0}, {sk, 0}, {ku, 0}, {x->PearsonCorrCoeff(y.get()), 0}};
        // Standardize overwrites the elements of x and also m, so it has to follow the moments and
        // the correlation. The earlier mean is already copied into o, which is why only sd and the
        // new elements are added here.
        x->Standardize(m, sd);
        o.push_back({sd, 0});
        for (Integer i = 1; i <= 8; ++i) o.push_back({x->GetVal(i), 0});
        return o;
      });
  Add({"CalcCovar", "TDataTable::CalcCovar"}, [](Double c) {
    auto m = test::MakeMatrix({Plus(kGridX, c), Plus(kGridY, c)});
    auto t = test::MakeTable({Plus(kGridX, c), Plus(kGridY, c)});
    std::vector<TShiftOut> o;
    TMatrix r(nullptr);
    r.Resize(2, 2);
    // Both forms write into the same r, so its elements are copied out before the next call
    // replaces them. One off-diagonal and one diagonal element are taken for each mode, and in all
    // four modes they must be free of c.
    for (const Integer Mode : {1, 2, 3, 4}) {
      CalcCovar(m.get(), &r, 1, 2, 1, 8, Mode);
      o.push_back({r.GetVal(1, 2), 0});
      o.push_back({r.GetVal(2, 2), 0});
      t->CalcCovar(&r, 1, 2, 1, 8, Mode);
      o.push_back({r.GetVal(1, 2), 0});
      o.push_back({r.GetVal(2, 2), 0});
    }
    return o;
  });
  Add({"Anova1F", "PerformFTest", "Perform2SampleTTest", "PearsonCorrCoeff"}, [](Double c) {
    Values all = Plus(kGridG1, c);
    for (const Values* g : {&kGridG2, &kGridG3})
      for (const Double v : *g) all.push_back(v + c);
    TVector d(nullptr);
    TIntVector ids(nullptr);
    d.Resize(static_cast<Integer>(all.size()));
    ids.Resize(static_cast<Integer>(all.size()));
    for (Integer i = 1; i <= d.NrOfElem(); ++i) {
      d.SetVal(i, all[static_cast<std::size_t>(i - 1)]);
      // Group numbers follow the order in which the samples were joined: elements 1 to 6 come from
      // kGridG1, 7 to 12 from kGridG2 and 13 to 19 from kGridG3. Changing the length of a sample
      // means changing these limits too.
      ids.SetVal(i, i <= 6 ? 1 : (i <= 12 ? 2 : 3));
    }
    Double ssb = 0, ssw = 0, sst = 0, f = 0, m1 = 0, v1 = 0, m2 = 0, v2 = 0, ff = 0, diff = 0,
           se = 0, tt = 0, r = 0;
    Integer a = 0, b = 0, e = 0;
    const Double p = Anova1F(d, ids, ssb, ssw, sst, a, b, e, f);
    const Double pf =
        PerformFTest(Plus(kGridG1, c), Plus(kGridG3, c), true, m1, v1, m2, v2, ff, a, b);
    const Double pt = Perform2SampleTTest(Plus(kGridG1, c), Plus(kGridG3, c), ttHeteroScedastic,
                                          true, m1, v1, m2, v2, diff, se, tt, a);
    PearsonCorrCoeff(Plus(kGridX, c), Plus(kGridY, c), r);
    // The means m1 and m2 are left out, and so are the degrees of freedom, whose variables a and b
    // are reused by the later tests. diff has weight 0 because c cancels between the two groups.
    return std::vector<TShiftOut>{{p, 0},  {f, 0},  {ssb, 0},  {ssw, 0}, {pf, 0}, {ff, 0},
                                  {pt, 0}, {tt, 0}, {diff, 0}, {se, 0},  {r, 0}};
  });
  Add(
      {"TCurveFit::CalcLinFit", "TCurveFit::CalcParabolFit", "TCurveFit::CalcCircleFit",
       "TCurveFit::StdDevX", "TCurveFit::CorrCoeff", "TCurveFit::Predict"},
      [](Double c) {
        TCurveFit f;
        for (std::size_t i = 0; i < kGridX.size(); ++i)
          f.EnterStatValue(kGridX[i] + c, kGridY[i] + c);
        Double k = 0, d = 0, q = 0, k0 = 0, k1 = 0, k2 = 0, q2 = 0, v = 0, piv = 0, civ = 0;
        f.CalcLinFit(k, d, q);
        // The intercept d is not recorded because x and y are both shifted: it becomes d + c * (1
        // - k), which fits neither weight. With k = 0.5 and c = 1E4 it would grow by 5000.
        std::vector<TShiftOut> o{{k, 0}, {q, 0}, {f.StdDevX(), 0}, {f.CorrCoeff(), 0}};
        f.CalcParabolFit(k0, k1, k2, q2);
        // Only the quadratic coefficient is free of the offset. Expanding (x - c)^2 mixes c into
        // the linear and the constant term, so k0 and k1 are not recorded.
        o.push_back({k2, 0});
        o.push_back({q2, 0});
        // The position is shifted along with the data, so the predicted value moves by c while the
        // two interval widths stay.
        f.Predict(rmLinear, 3 + c, 0.95, 0, v, piv, civ);
        o.push_back({v, 1});
        o.push_back({piv, 0});
        o.push_back({civ, 0});
        // A second object keeps the circle's points apart from those entered for the line. They
        // are multiples of 1/16 as well and lie near a circle of radius 2 around about (1.1,
        // -0.5), so the radius must stay and both centre coordinates must move by c.
        TCurveFit circle;
        const Values cx = {3.125, 2.25, 0.125, -0.875, -0.1875, 1.6875, 2.875};
        const Values cy = {-0.375, 1.125, 1.375, -0.3125, -2.125, -2.375, -1.625};
        for (std::size_t i = 0; i < cx.size(); ++i) circle.EnterStatValue(cx[i] + c, cy[i] + c);
        Double r = 0, dx = 0, dy = 0;
        circle.CalcCircleFit(r, dx, dy);
        o.push_back({r, 0});
        o.push_back({dx, 1});
        o.push_back({dy, 1});
        return o;
      },
      1e-13);
  Add({"TMatrix::DistanceOfObjects", "kMeansClustering"}, [](Double c) {
    auto m = test::MakeMatrix({Plus(kGridX, c), Plus(kGridY, c)});
    std::vector<TShiftOut> o;
    // Distances use differences within a column, where c cancels. Objects 1 and 2 differ by 1.4375
    // and 1.5625, which gives about 2.123 at every offset.
    for (Integer i = 2; i <= 8; ++i) o.push_back({m->DistanceOfObjects(dmEuclid, 1, i), 0});
    TMatrix centres(nullptr);
    TIntVector cls(nullptr), cnt(nullptr);
    o.push_back({kMeansClustering(*m, 0, 0, 2, 0, centres, cls, cnt), 0});
    // Class numbers are compared as results of weight 0, so an object that changes its cluster
    // under a shift shows up. The centres would move with c and are not recorded.
    for (Integer i = 1; i <= 8; ++i) o.push_back({static_cast<Double>(cls.GetVal(i)), 0});
    return o;
  });
  return t;
}

}  // namespace kyt::scale
