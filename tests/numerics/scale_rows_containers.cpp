// Rows of the scale table: the statistics, distances and linear algebra of the numeric
// containers (TVector, TMatrix, TMat3D, TMat4D, TDataTable).
#include <string>
#include <vector>

#include "container_test_util.h"
#include "datatable_test_util.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// Holds negative cells (-1.5 and -0.25), so the geometric means below are taken on kX instead. It
// also serves as a third column where a row needs three cells.
const Values kZ = {0.5, -1.5, 2.5, 1, -0.25, 3};
// A well-conditioned 3 x 3 matrix (columns) and a symmetric positive definite one.
const TDouble2DArray kA = {{4, 1, -2}, {2, 5, 1}, {-1, 2, 6}};
// The leading minors 4, 11 and 19.75 are positive, so a Cholesky factor exists; its first diagonal
// element is the root of 4, which is 2.
const TDouble2DArray kSpd = {{4, 1, 0.5}, {1, 3, -0.5}, {0.5, -0.5, 2}};

}  // namespace

// The routines here report failure in three ways. Multiply and its variants, Square, EMult,
// Invert, LUdecomposition, CholeskyDecomp and CalcCovar return true on success; Diff, CalcDistMat
// and CalcHatMatrix return 0 on success; the rest are read for their values alone, so a result
// beyond the range has to show as infinity. A check with the wrong sense would turn good results
// into Fails(). Routines that change their object run after those that read it, or on a newly
// built one.
std::vector<TRoutine> ContainerRoutines() {
  TTable t;
  // ---- vectors ----
  t.Add({"TVectorBase::MeanVar", "TVectorBase::SkewKurt", "TVectorBase::SkewKurtSample",
         "TVectorBase::PearsonCorrCoeff", "TVectorBase::GeometricMean", "TVectorBase::HarmonicMean",
         "TVectorBase::Quartiles", "TVectorBase::Percentile", "TVector::Standardize"},
        [](Double s) -> TOuts {
          // x is read by all the statistics first and standardized last; y only supplies the
          // second series of the correlation.
          auto x = test::MakeVector(Times(kX, s));
          auto y = test::MakeVector(Times(kY, s));
          Double m = 0, v = 0, sk = 0, ku = 0, sks = 0, kus = 0, sd = 0, q1 = 0, q2 = 0, q3 = 0;
          x->MeanVar(1, 6, m, v);
          x->SkewKurt(1, 6, sk, ku);
          x->SkewKurtSample(1, 6, sks, kus);
          x->Quartiles(1, 6, q1, q2, q3);
          std::vector<TOut> o{{x->PearsonCorrCoeff(y.get()), 0},
                              {m, 1},
                              {v, 2},
                              {sk, 0},
                              {ku, 0},
                              {sks, 0},
                              {kus, 0},
                              {x->GeometricMean(1, 6), 1},
                              {x->HarmonicMean(1, 6), 1},
                              {q1, 1},
                              {q2, 1},
                              {q3, 1},
                              {x->Percentile(70, 1, 6), 1}};
          // Overwrites the elements of x and also m, so it must follow the statistics of the raw
          // data. The mean listed above is already stored in o and stays as it was; the new m is
          // not listed again.
          x->Standardize(m, sd);
          o.push_back({sd, 1});
          AddElements(o, *x, 0);
          return o;
        });
  t.Add({"TVectorBase::CalcVecLeng", "TVectorBase::EuclideanDistance", "TVectorBase::DotProduct",
         "TVector::Correlate", "TVector::SetVecLeng", "TVector::Integrate"},
        [](Double s) -> TOuts {
          auto x = test::MakeVector(Times(kX, s));
          auto y = test::MakeVector(Times(kZ, s));
          // The limits passed to Integrate are positions in the vector, not data, so they are not
          // multiplied by s and the integral keeps the first power. Correlate is a sum of products
          // here and goes with s^2, unlike the matrix routine of the same name further down, which
          // is scale-free.
          std::vector<TOut> o{{x->CalcVecLeng(), 1},
                              {x->EuclideanDistance(y.get()), 1},
                              {x->DotProduct(y.get()), 2},
                              {x->Correlate(y.get(), 1), 2},
                              {x->Integrate(1.5, 5.25, imTrapezoidal), 1},
                              {x->Integrate(1, 6, imSimpson), 1}};
          // A length in the unit of the data: the elements keep their direction.
          x->SetVecLeng(2 * s);
          // With the length set to 2 s, each element is its share of the direction times 2 s,
          // hence the first power. A fixed length would have made the elements scale-free.
          AddElements(o, *x, 1);
          return o;
        });
  t.Add({"TVector::MeanCenter", "TVector::QNormalize"}, [](Double s) -> TOuts {
    auto x = test::MakeVector(Times(kX, s));
    // MeanCenter returns the mean it subtracts and changes x, so the elements added next are the
    // deviations. They keep the unit because nothing is divided.
    std::vector<TOut> o{{x->MeanCenter(), 1}};
    AddElements(o, *x, 1);
    auto y = test::MakeVector(Times(kY, s));
    Double med = 0, qd = 0;
    // med and qd come back in the unit of the data, while the elements are divided by a spread in
    // that same unit and must not change with s.
    y->QNormalize(25, med, qd);
    o.push_back({med, 1});
    o.push_back({qd, 1});
    AddElements(o, *y, 0);
    return o;
  });
  // ---- matrices: statistics ----
  t.Add({"TMatrix::MeanVar", "TMatrix::StandardizeColumns", "TMatrix::StandardizeRows"},
        [](Double s) -> TOuts {
          auto m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          Double mean = 0, v = 0;
          // Taken before StandardizeColumns replaces the cells of m; afterwards the mean and
          // variance would no longer follow s and s^2.
          m->MeanVar(1, 1, 1, 6, mean, v);
          std::vector<TOut> o{{mean, 1}, {v, 2}};
          TVector sds(nullptr);
          // Rows of three cells (a line of two is only centred, its variance being 1 by rule).
          auto r = test::MakeMatrix({Times(kX, s), Times(kY, s), Times(kZ, s)});
          // sds receives the deviations of the two columns here and those of the six rows below,
          // so each set is added to o before the next call overwrites it.
          m->StandardizeColumns(nullptr, &sds);
          AddElements(o, sds, 1);
          AddCells(o, *m, 0);
          r->StandardizeRows(nullptr, &sds);
          AddElements(o, sds, 1);
          AddCells(o, *r, 0);
          return o;
        });
  t.Add({"TMatrix::SkewKurt", "TMatrix::SkewKurtSample", "TMatrix::GeometricMean",
         "TMatrix::HarmonicMean", "TMatrix::Quartiles", "TMatrix::Percentile", "TMatrix::Correlate",
         "TMatrix::MeanVec", "TMatrix::EdgeVector", "TMatrix::Sum"},
        [](Double s) -> TOuts {
          auto m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          // Only the second operand of Correlate. Its columns differ from those of m, so the
          // coefficient is not trivially 1.
          auto n = test::MakeMatrix({Times(kZ, s), Times(kX, s)});
          Double sk = 0, ku = 0, sks = 0, kus = 0, q1 = 0, q2 = 0, q3 = 0;
          // The ranges name column 1 and rows 2 to 6, so these statistics see five of the six
          // values of kX.
          m->SkewKurt(1, 1, 2, 6, sk, ku);
          m->SkewKurtSample(1, 1, 2, 6, sks, kus);
          m->Quartiles(1, 1, 2, 6, q1, q2, q3);
          std::vector<TOut> o{{sk, 0},
                              {ku, 0},
                              {sks, 0},
                              {kus, 0},
                              {m->GeometricMean(1, 1, 2, 6), 1},
                              {m->HarmonicMean(1, 1, 2, 6), 1},
                              {q1, 1},
                              {q2, 1},
                              {q3, 1},
                              {m->Percentile(40, 1, 1, 2, 6), 1},
                              {m->Correlate(n.get()), 0},
                              {m->Sum(1, 1, 2, 6), 1}};
          TVector v(nullptr);
          m->MeanVec(dimX, v);
          AddElements(o, v, 1);
          // The mean, the standard deviation and the sum are all of the first power, so one loop
          // can list them alike; an operation such as a variance would need its own power.
          for (const TEdgeOp Op : {eopMean, eopStdDev, eopSum}) {
            m->EdgeVector(orHoriz, Op, v);
            AddElements(o, v, 1);
          }
          return o;
        });
  t.Add({"TMatrix::Trace"}, [](Double s) -> TOuts {
    // The diagonal of a matrix whose other cells are 0 (the trace reads nothing else).
    const Values d = Times({kA[0][0], kA[1][1], kA[2][2]}, s);
    TDouble2DArray a(3, Values(3, 0.0));
    for (std::size_t i = 0; i < 3; ++i) a[i][i] = d[i];
    // The trace is 15 s. At the top of the range the largest cell 6 gives the factor 2^1020, and
    // 15 times 2^1020 is still below 2^1024, so a finite result is expected even there.
    return std::vector<TOut>{{test::MakeMatrix(a)->Trace(), 1}};
  });
  t.Add({"TMatrix::MeanCenterColumns", "TMatrix::MeanCenterRows", "TMatrix::QNormalizeColumns",
         "TMatrix::QNormalizeRows", "TMatrix::Diff"},
        [](Double s) -> TOuts {
          std::vector<TOut> o;
          TVector a(nullptr), b(nullptr);
          // The four transformations below and Diff work in place, so m is built anew before each;
          // otherwise the second would see centred data and the powers listed for it would be
          // wrong.
          auto m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          m->MeanCenterColumns(&a);
          AddElements(o, a, 1);
          AddCells(o, *m, 1);
          m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          m->MeanCenterRows(&a);
          AddElements(o, a, 1);
          AddCells(o, *m, 1);
          m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          m->QNormalizeColumns(25, &a, &b);
          AddElements(o, a, 1);
          AddElements(o, b, 1);
          AddCells(o, *m, 0);
          // Rows of three distinct cells; the tenth percentile is the smallest of them (the
          // median the middle one).
          m = test::MakeMatrix({Times(kX, s), Times(kZ, s), Times({2.5, 0.5, 5, 3, 1, 9}, s)});
          m->QNormalizeRows(10, &a, &b);
          AddElements(o, a, 1);
          AddElements(o, b, 1);
          AddCells(o, *m, 0);
          m = test::MakeMatrix({Times(kX, s), Times(kY, s)});
          // Differences of cells keep the unit, so the first power applies to what Diff leaves in
          // m.
          if (m->Diff(2, apColumns) != 0) return Fails();
          AddCells(o, *m, 1);
          return o;
        });
  t.Add({"TMatrix::DistanceOfObjects", "TMatrix::CalcDistMat"}, [](Double s) -> TOuts {
    // Objects in rows: three objects of four features.
    auto m = test::MakeMatrix(
        {Times({1, 2, 0.5}, s), Times({3, -1, 2}, s), Times({0, 1, 4}, s), Times({2, 2, -1}, s)});
    std::vector<TOut> o;
    for (const TDistMode Mode : {dmManhattan, dmEuclid, dmEuclidSqr, dmJaccard, dmDice}) {
      // The squared distance goes with s^2, the two ratios are scale-free and the others go with
      // s. Objects 1 and 2 are (1, 3, 0, 2) and (2, -1, 1, 2): their differences -1, 4, -1, 0 give
      // the Manhattan distance 6 s and the squared Euclidean distance 18 s^2.
      const int Power = Mode == dmEuclidSqr ? 2 : (Mode == dmJaccard || Mode == dmDice ? 0 : 1);
      o.push_back({m->DistanceOfObjects(Mode, 1, 2), Power});
      o.push_back({m->DistanceOfObjects(Mode, 2, 3), Power});
      TMatrix d(nullptr);
      // One row and one column for each of the three objects.
      d.Resize(3, 3);
      if (m->CalcDistMat(Mode, &d) != 0) return Fails();
      AddCells(o, d, Power);
    }
    return o;
  });
  // ---- matrices: linear algebra ----
  t.Add({"TMatrix::Norm", "TMatrix::Determinant", "TMatrix::Invert", "TMatrix::LUdecomposition",
         "TMatrix::Balance"},
        [](Double s) -> TOuts {
          auto m = test::MakeMatrix(TimesCols(kA, s));
          std::vector<TOut> o;
          // Unlike the determinant below, which multiplies three cells and so goes with s^3, a
          // norm of any of these kinds is of the first power.
          for (const TNormType nt : {ntColwise, ntRowwise, ntSpectral, ntFrobenius})
            o.push_back({m->Norm(nt), 1});
          o.push_back({m->Determinant(), 3});
          TMatrix l(nullptr), u(nullptr);
          if (!m->LUdecomposition(&l, &u)) return Fails();
          AddCells(o, l, 0);
          AddCells(o, u, 1);
          // Balance changes the matrix it is called on, so it gets a copy and m stays intact for
          // Invert. The first power of the cells presumes that the scaling factors Balance picks
          // do not depend on s.
          auto b = test::MakeMatrix(TimesCols(kA, s));
          b->Balance(1.01);
          AddCells(o, *b, 1);
          // Comes last because it replaces m by its inverse, whose cells go with 1 / s; the norms,
          // the determinant and the factors above need the original.
          if (!m->Invert()) return Fails();
          AddCells(o, *m, -1);
          return o;
        });
  t.Add(
      {"TMatrix::CholeskyDecomp"},
      [](Double s) -> TOuts {
        // s^2 A has the factor s L.
        auto m = test::MakeMatrix(TimesCols(kSpd, s * s));
        TMatrix l(nullptr);
        if (!m->CholeskyDecomp(&l)) return Fails();
        std::vector<TOut> o;
        // Only the triangle with row >= column is listed, six elements, the first of them 2 s. The
        // argument s * s is also why this row stops at 1E150: at 1E155 the matrix itself would
        // carry the factor 1E310 and overflow before the routine ran.
        for (Integer c = 1; c <= 3; ++c)
          for (Integer r = c; r <= 3; ++r) o.push_back({l.GetVal(c, r), 1});
        return o;
      },
      1e-12, 150);
  t.Add(
      {"TMatrix::Multiply", "TMatrix::MultiplyTransposed", "TMatrix::TransposeAndMultiply",
       "TMatrix::Square", "TMatrix::EMult", "TMatrix::CalcHatMatrix"},
      [](Double s) -> TOuts {
        auto a = test::MakeMatrix(TimesCols(kA, s));
        auto b = test::MakeMatrix(TimesCols(kSpd, s));
        std::vector<TOut> o;
        // Shared by the four products of a and b; each result is copied into o before the next
        // call overwrites it. Every cell is a product of two cells or a sum of such products, so
        // the second power holds for all of them.
        TMatrix r(nullptr);
        if (!a->Multiply(b.get(), &r)) return Fails();
        AddCells(o, r, 2);
        if (!a->MultiplyTransposed(b.get(), &r)) return Fails();
        AddCells(o, r, 2);
        if (!a->TransposeAndMultiply(b.get(), &r)) return Fails();
        AddCells(o, r, 2);
        TMatrix sq(nullptr);
        if (!a->Square(&sq, 1.0, 1)) return Fails();
        AddCells(o, sq, 2);
        if (!a->EMult(b.get(), &r)) return Fails();
        AddCells(o, r, 2);
        // X (X^T X)^-1 X^T does not depend on the unit of X (a 5 x 2 X).
        auto x = test::MakeMatrix({Times({1, 2, 3, 4, 6}, s), Times({2, -1, 0.5, 3, 1}, s)});
        // The inverse of X^T X goes with s^-2 and the two outer factors with s^2, which leaves
        // power 0. X needs independent columns, as these are, or that inverse would not exist.
        TMatrix h(nullptr);
        if (x->CalcHatMatrix(&h) != 0) return Fails();
        AddCells(o, h, 0);
        return o;
      },
      1e-11);
  // ---- three- and four-dimensional matrices ----
  t.Add({"TMat3D::MeanVar", "TMat3D::Percentile", "TMat4D::MeanVar", "TMat4D::Percentile",
         "TMat4D::Sum", "TMat4D::SquaredSum"},
        [](Double s) -> TOuts {
          // Both matrices hold the same twelve values; the fourth dimension of m4 has the size 1.
          TMat3D m3(nullptr);
          m3.Resize(2, 3, 2);
          TMat4D m4(nullptr);
          m4.Resize(2, 3, 2, 1);
          const Values v = Times({1, 2, 3, 7, 4.5, 6, 1, 3, 2, 5, 4, 6.5}, s);
          // Spreads the running index over the dimensions, the first one fastest, so that each
          // cell is set exactly once: i = 9 goes to (2, 2, 2) and receives 5 s. Indices start at
          // 1, hence the added ones.
          for (Integer i = 0; i < 12; ++i) {
            m3.SetVal(i % 2 + 1, i / 2 % 3 + 1, i / 6 + 1, v[static_cast<std::size_t>(i)]);
            m4.SetVal(i % 2 + 1, i / 2 % 3 + 1, i / 6 + 1, 1, v[static_cast<std::size_t>(i)]);
          }
          Double m = 0, var = 0, m4m = 0, m4v = 0;
          m3.MeanVar(1, 2, 1, 3, 1, 2, m, var);
          // Over all cells the mean is 3.75 s. The sum 45 s and the squared sum 216.5 s^2 leave
          // 216.5 - 45^2 / 12 = 47.75 for the squared deviations, so the variance is 47.75 / 11
          // times s^2, about 4.34 s^2.
          m4.MeanVar(1, 2, 1, 3, 1, 2, 1, 1, m4m, m4v);
          return std::vector<TOut>{{m, 1},
                                   {var, 2},
                                   {m3.Percentile(30, 1, 2, 1, 3, 1, 2), 1},
                                   {m4m, 1},
                                   {m4v, 2},
                                   {m4.Percentile(30, 1, 2, 1, 3, 1, 2, 1, 1), 1},
                                   {m4.Sum(1, 2, 1, 3, 1, 2, 1, 1), 1},
                                   {m4.SquaredSum(1, 2, 1, 3, 1, 2, 1, 1), 2}};
        });
  // Covariance matrices: an element beyond the Double range is reported (false). One row per
  // routine and mode, so that one mode's failure hides no other's result.
  for (const Integer Mode : {0, 1, 2, 3, 4})
    for (const bool OfTable : {false, true})
      t.Add(
          {OfTable ? "TDataTable::CalcCovar" : "CalcCovar"},
          [Mode, OfTable](Double s) -> TOuts {
            TMatrix c(nullptr);
            c.Resize(2, 2);
            // The table or matrix is a temporary that lives until the end of this full expression,
            // long enough for the call that reads it. Only c is used afterwards.
            const bool Ok =
                OfTable
                    ? test::MakeTable({Times(kX, s), Times(kY, s)})->CalcCovar(&c, 1, 2, 1, 6, Mode)
                    : CalcCovar(test::MakeMatrix({Times(kX, s), Times(kY, s)}).get(), &c, 1, 2, 1,
                                6, Mode);
            if (!Ok) return Fails();
            std::vector<TOut> o;
            // Modes 2 and 3 are the correlation and its square, without a unit. Although this row
            // may fail, ExpectOutputs still rejects a failure in these two modes, since a
            // scale-free value is representable at every s.
            AddCells(o, c, Mode == 2 || Mode == 3 ? 0 : 2);
            return o;
          },
          1e-12, 300, true);
  // ---- data table ----
  t.Add({"TDataTable::MeanVarOfNumCells", "TDataTable::MeanVarOfMarkedCells",
         "TDataTable::StandardizeNumCellColumns", "TDataTable::StandardizeNumCellRows",
         "TDataTable::MeanCenterNumCellColumns", "TDataTable::MeanCenterNumCellRows"},
        [](Double s) -> TOuts {
          auto t = test::MakeTable({Times(kX, s), Times(kY, s)});
          // Marks every cell with the state that the MarkedCells call below asks for, so that it
          // finds cells to count.
          t->SetAllCellStates(4);
          Double m = 0, v = 0, mm = 0, mv = 0;
          t->MeanVarOfNumCells(1, 1, 1, 6, m, v);
          t->MeanVarOfMarkedCells(1, 1, 2, 6, 4, mm, mv);
          std::vector<TOut> o{{m, 1}, {v, 2}, {mm, 1}, {mv, 2}};
          TVector means(nullptr), sds(nullptr);
          // Six elements suit the row-wise calls, which need one for each row. The column-wise
          // calls have only two columns to report, so just element 1 is read after them.
          means.Resize(6);
          sds.Resize(6);
          t->StandardizeNumCellColumns(&means, &sds);
          o.push_back({means.Elem(1), 1});
          o.push_back({sds.Elem(1), 1});
          for (const Double e : test::StoredColumn(*t, 1)) o.push_back({e, 0});
          // Three columns, for the reason given at the matrix rows above: a line of two cells
          // would only be centred.
          auto r = test::MakeTable({Times(kX, s), Times(kY, s), Times(kZ, s)});
          r->StandardizeNumCellRows(&means, &sds);
          AddElements(o, sds, 1);
          for (const Double e : test::StoredColumn(*r, 2)) o.push_back({e, 0});
          auto c1 = test::MakeTable({Times(kX, s), Times(kY, s)});
          c1->MeanCenterNumCellColumns(&means);
          o.push_back({means.Elem(1), 1});
          for (const Double e : test::StoredColumn(*c1, 2)) o.push_back({e, 1});
          auto c2 = test::MakeTable({Times(kX, s), Times(kY, s)});
          // Only the centred cells are listed here. Half the difference of the two cells of a row
          // remains in each, so they keep the unit.
          c2->MeanCenterNumCellRows(&means);
          for (const Double e : test::StoredColumn(*c2, 2)) o.push_back({e, 1});
          return o;
        });
  t.Add({"TDataTable::GeometricMeanOfNumCells", "TDataTable::HarmonicMeanOfNumCells",
         "TDataTable::SumOfNumCells", "TDataTable::SumOfMarkedCells",
         "TDataTable::SumOfSquaredNumCells", "TDataTable::SumOfSquaredMarkedCells",
         "TDataTable::QuartilesOfNumCells", "TDataTable::QuartilesOfMarkedCells",
         "TDataTable::PercentileOfNumCells", "TDataTable::PercentileOfMarkedCells"},
        [](Double s) -> TOuts {
          auto t = test::MakeTable({Times(kX, s), Times(kY, s)});
          t->SetAllCellStates(4);
          // Receives the cell count from each call and is overwritten by the next. It is not
          // listed, so these rows do not check the counts.
          Integer n = 0;
          Double q1 = 0, q2 = 0, q3 = 0, r1 = 0, r2 = 0, r3 = 0;
          // Column 1, rows 2 to 6. With every cell in state 4 the marked variant works on the same
          // five cells, but its quartiles go to variables of their own so that both sets are
          // compared with their own base values.
          t->QuartilesOfNumCells(1, 1, 2, 6, q1, q2, q3, n);
          t->QuartilesOfMarkedCells(1, 1, 2, 6, r1, r2, r3, 4, n);
          std::vector<TOut> o{{t->GeometricMeanOfNumCells(1, 1, 2, 6, n), 1},
                              {t->HarmonicMeanOfNumCells(1, 1, 2, 6, n), 1},
                              {t->SumOfNumCells(1, 1, 2, 6, n), 1},
                              {t->SumOfMarkedCells(1, 1, 2, 6, 4, n), 1},
                              {t->SumOfSquaredNumCells(1, 1, 2, 6, n), 2},
                              {t->SumOfSquaredMarkedCells(1, 1, 2, 6, 4, n), 2},
                              {t->PercentileOfNumCells(35, 1, 1, 2, 6, n), 1},
                              {t->PercentileOfMarkedCells(35, 1, 1, 2, 6, 4, n), 1}};
          AddAll(o, Values{q1, q2, q3, r1, r2, r3}, 1);
          return o;
        });
  return t.Rows;
}

}  // namespace kyt::scale
