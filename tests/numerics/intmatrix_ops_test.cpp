#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "container_events.h"
#include "intmatrix_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::IntAccess;
using test::IntCells;
using test::MakeIntMatrix;
using test::MakeSparseIntMatrix;
using test::TEventRecorder;
using Elems = std::vector<std::tuple<Integer, Integer, Integer>>;

// A 3-column, 4-row matrix with distinct cells and a few zeros.
const TInt2DArray Sample = {{1, 0, 3, 4}, {5, 6, 0, 8}, {9, 10, 11, 0}};

// Runs Op on a dense and on a sparse matrix of the same cells; both must end with Expected
// (read cell by cell), the sparse one still sparse, and raise the same notifications.
void ExpectBothModes(const TInt2DArray& Start, const std::function<void(TIntMatrix&)>& Op,
                     const TInt2DArray& Expected, const std::vector<std::string>& Events) {
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse ? "sparse" : "dense");
    auto m = Sparse ? MakeSparseIntMatrix(Start) : MakeIntMatrix(Start);
    TEventRecorder ev(*m);
    Op(*m);
    EXPECT_EQ(IntCells(*m), Expected);
    EXPECT_EQ(IntAccess::IsSparse(*m), Sparse);
    EXPECT_EQ(ev.Events(), Events);
  }
}

const std::vector<std::string> OneChange = {"change"};
const std::vector<std::string> NoEvent = {};

TEST(IntMatrixOps, MirrorsExchangesAndRemovals) {
  struct Case {
    const char* Name;
    std::function<void(TIntMatrix&)> Op;
    TInt2DArray Expected;
    std::vector<std::string> Events;
  };
  const std::vector<Case> Cases = {
      {"MirrorColumns",
       [](TIntMatrix& m) { m.MirrorColumns(); },
       {{9, 10, 11, 0}, {5, 6, 0, 8}, {1, 0, 3, 4}},
       OneChange},
      {"MirrorRows",
       [](TIntMatrix& m) { m.MirrorRows(); },
       {{4, 3, 0, 1}, {8, 0, 6, 5}, {0, 11, 10, 9}},
       OneChange},
      {"ExchangeColumns",
       [](TIntMatrix& m) { m.ExchangeColumns(3, 1); },
       {{9, 10, 11, 0}, {5, 6, 0, 8}, {1, 0, 3, 4}},
       OneChange},
      {"ExchangeRows",
       [](TIntMatrix& m) { m.ExchangeRows(2, 4); },
       {{1, 4, 3, 0}, {5, 8, 0, 6}, {9, 0, 11, 10}},
       OneChange},
      {"ExchangeRows outside", [](TIntMatrix& m) { m.ExchangeRows(0, 2); }, Sample, NoEvent},
      {"ExchangeColumns outside", [](TIntMatrix& m) { m.ExchangeColumns(2, 4); }, Sample, NoEvent},
      {"RemoveColumn 2",
       [](TIntMatrix& m) { EXPECT_TRUE(m.RemoveColumn(2)); },
       {{1, 0, 3, 4}, {9, 10, 11, 0}},
       // dense: the events of Resize; sparse: Resize raises none, the removal one OnChange
       {}},
      {"RemoveRow 1",
       [](TIntMatrix& m) { EXPECT_TRUE(m.RemoveRow(1)); },
       {{0, 3, 4}, {6, 0, 8}, {10, 11, 0}},
       {}},
      {"RemoveColumn outside", [](TIntMatrix& m) { EXPECT_FALSE(m.RemoveColumn(4)); }, Sample,
       NoEvent},
      {"SMult",
       [](TIntMatrix& m) { m.SMult(-2); },
       {{-2, 0, -6, -8}, {-10, -12, 0, -16}, {-18, -20, -22, 0}},
       OneChange},
      {"SAdd",
       [](TIntMatrix& m) { m.SAdd(1); },
       {{2, 1, 4, 5}, {6, 7, 1, 9}, {10, 11, 12, 1}},
       OneChange},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    if (std::string(c.Name).rfind("Remove", 0) == 0 && c.Expected != Sample) {
      // The removals raise the events of Resize in dense mode and one OnChange in sparse mode.
      for (const bool Sparse : {false, true}) {
        auto m = Sparse ? MakeSparseIntMatrix(Sample) : MakeIntMatrix(Sample);
        TEventRecorder ev(*m);
        c.Op(*m);
        EXPECT_EQ(IntCells(*m), c.Expected);
        EXPECT_EQ(ev.Events(), Sparse ? OneChange : (std::vector<std::string>{"resize", "change"}));
      }
      continue;
    }
    ExpectBothModes(Sample, c.Op, c.Expected, c.Events);
  }
}

TEST(IntMatrixOps, MirrorOfOneRowAndRemovalOfTheLastColumn) {
  ExpectBothModes(
      {{1}, {2}}, [](TIntMatrix& m) { m.MirrorRows(); }, {{1}, {2}}, OneChange);
  auto one = MakeIntMatrix({{1, 2}});
  EXPECT_FALSE(one->RemoveColumn(1));
  auto three = MakeIntMatrix({{1}, {2}, {3}});
  EXPECT_TRUE(three->RemoveColumn(3));
  EXPECT_EQ(IntCells(*three), (TInt2DArray{{1}, {2}}));
}

TEST(IntMatrixOps, ArithmeticWrapsInThirtyTwoBits) {
  ExpectBothModes(
      {{2147483647, 1073741824}}, [](TIntMatrix& m) { m.SAdd(1); }, {{-2147483647 - 1, 1073741825}},
      OneChange);
  ExpectBothModes(
      {{1073741824, 3}}, [](TIntMatrix& m) { m.SMult(4); }, {{0, 12}}, OneChange);
}

TEST(IntMatrixOps, SubtractInBothModes) {
  const TInt2DArray B = {{1, 1, 1, 1}, {0, 6, 0, 0}, {9, 0, 0, -2147483647 - 1}};
  const TInt2DArray Diff = {{0, -1, 2, 3}, {5, 0, 0, 8}, {0, 10, 11, -2147483647 - 1}};
  for (const bool SparseB : {false, true}) {
    SCOPED_TRACE(SparseB);
    auto b = SparseB ? MakeSparseIntMatrix(B) : MakeIntMatrix(B);
    ExpectBothModes(
        Sample, [&](TIntMatrix& m) { EXPECT_TRUE(m.Subtract(b.get())); }, Diff, OneChange);
  }
  auto Other = MakeIntMatrix({{1}});
  ExpectBothModes(
      Sample, [&](TIntMatrix& m) { EXPECT_FALSE(m.Subtract(Other.get())); }, Sample, NoEvent);
}

TEST(IntMatrixOps, Add) {
  auto m = MakeIntMatrix(Sample);
  auto d = MakeIntMatrix({{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}});
  EXPECT_TRUE(m->Add(d.get()));
  EXPECT_EQ(IntCells(*m), (TInt2DArray{{2, 1, 4, 5}, {7, 8, 2, 10}, {12, 13, 14, 3}}));
  // A sparse argument adds its elements where they lie; reaching beyond the matrix refuses.
  auto s = MakeSparseIntMatrix({{0, 0}, {0, 5}});
  EXPECT_TRUE(m->Add(s.get()));
  EXPECT_EQ(m->GetVal(2, 2), 13);
  auto far = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{2});
  far->SetVal(4, 1, 1);
  TEventRecorder ev(*m);
  EXPECT_FALSE(m->Add(far.get()));
  EXPECT_FALSE(m->Add(nullptr));
  EXPECT_FALSE(m->Add(MakeIntMatrix({{1}}).get()));
  // A sparse matrix itself refuses.
  auto sm = MakeSparseIntMatrix(Sample);
  EXPECT_FALSE(sm->Add(d.get()));
  EXPECT_TRUE(ev.Events().empty());
  EXPECT_EQ(IntCells(*sm), Sample);
}

TEST(IntMatrixOps, TransposeOfASparseMatrixSortsItsList) {
  auto m = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{2});
  m->SetVal(1, 4, 7);
  m->SetVal(3, 2, 8);
  m->Resize(3, 5);
  TEventRecorder ev(*m);
  EXPECT_TRUE(m->Transpose());
  EXPECT_EQ(m->NrOfColumns(), 5);
  EXPECT_EQ(m->NrOfRows(), 3);
  EXPECT_EQ(IntAccess::Elements(*m), (Elems{{2, 3, 8}, {4, 1, 7}}));
  EXPECT_EQ(IntAccess::Rect(*m), std::make_tuple(2, 4, 1, 3));
  EXPECT_EQ(m->GetVal(4, 1), 7);
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"change", "resize"}));

  auto d = MakeIntMatrix({{1, 2, 3}, {4, 5, 6}});
  TEventRecorder dev(*d);
  EXPECT_TRUE(d->Transpose());
  EXPECT_EQ(IntCells(*d), (TInt2DArray{{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(dev.Events(), (std::vector<std::string>{"change", "resize"}));
}

TEST(IntMatrixOps, BlockFillsLeaveASparseMatrixAlone) {
  auto d = MakeIntMatrix(Sample);
  TEventRecorder ev(*d);
  d->Fill(3, 2, 4, 3, -1);  // columns 2 .. 3, rows 3 .. 4
  EXPECT_EQ(IntCells(*d), (TInt2DArray{{1, 0, 3, 4}, {5, 6, -1, -1}, {9, 10, -1, -1}}));
  d->FillDiag(7);
  EXPECT_EQ(IntCells(*d), (TInt2DArray{{7, 0, 3, 4}, {5, 7, -1, -1}, {9, 10, 7, -1}}));
  EXPECT_EQ(ev.Changes(), 2u);
  d->FillSerial(2147483646, 1);  // wraps after the second cell; no event
  EXPECT_EQ(ev.Changes(), 2u);
  EXPECT_EQ(d->GetVal(1, 1), 2147483646);
  EXPECT_EQ(d->GetVal(1, 3), -2147483647 - 1);
  EXPECT_EQ(d->GetVal(3, 4), -2147483647 - 1 + 9);

  auto s = MakeSparseIntMatrix(Sample);
  TEventRecorder sev(*s);
  s->Fill(0, 0, 0, 0, 5);
  s->FillDiag(5);
  s->FillSerial(1, 1);
  EXPECT_TRUE(sev.Events().empty());
  EXPECT_EQ(IntCells(*s), Sample);
}

TEST(IntMatrixOps, Products) {
  // A has the columns (1, 2, 3) and (4, 5, 6): as a mathematical matrix [[1 4] [2 5] [3 6]].
  const TInt2DArray A = {{1, 2, 3}, {4, 5, 6}};
  struct Case {
    const char* Name;
    TInt2DArray B;
    std::function<Boolean(const TIntMatrix&, const TIntMatrix*, TIntMatrix*)> Op;
    TInt2DArray Expected;  // by hand, see each line
  };
  const std::vector<Case> Cases = {
      // B = [[1 2] [0 -1]]: A B = [[1 -2] [2 -1] [3 0]]
      {"Multiply",
       {{1, 0}, {2, -1}},
       [](const TIntMatrix& a, const TIntMatrix* b, TIntMatrix* r) { return a.Multiply(b, r); },
       {{1, 2, 3}, {-2, -1, 0}}},
      // B = [[1 1] [0 1] [2 -1]]: A B^T = [[5 4 -2] [7 5 -1] [9 6 0]]
      {"MultiplyTransposed",
       {{1, 0, 2}, {1, 1, -1}},
       [](const TIntMatrix& a, const TIntMatrix* b, TIntMatrix* r) {
         return a.MultiplyTransposed(b, r);
       },
       {{5, 7, 9}, {4, 5, 6}, {-2, -1, 0}}},
      // B = [1 1 1]^T: A^T B = [6 15]^T
      {"TransposeAndMultiply",
       {{1, 1, 1}},
       [](const TIntMatrix& a, const TIntMatrix* b, TIntMatrix* r) {
         return a.TransposeAndMultiply(b, r);
       },
       {{6, 15}}},
      {"EMult",
       A,
       [](const TIntMatrix& a, const TIntMatrix* b, TIntMatrix* r) { return a.EMult(b, r); },
       {{1, 4, 9}, {16, 25, 36}}},
  };
  for (const Case& c : Cases)
    for (const bool SparseA : {false, true})
      for (const bool SparseRes : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.Name << " " << SparseA << SparseRes);
        auto a = SparseA ? MakeSparseIntMatrix(A) : MakeIntMatrix(A);
        auto b = MakeSparseIntMatrix(c.B);
        std::unique_ptr<TIntMatrix> r =
            SparseRes ? std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{3})
                      : std::make_unique<TIntMatrix>(nullptr);
        TEventRecorder aev(*a);
        EXPECT_TRUE(c.Op(*a, b.get(), r.get()));
        EXPECT_EQ(IntCells(*r), c.Expected);
        EXPECT_TRUE(aev.Events().empty());
        EXPECT_EQ(IntCells(*a), A);
        EXPECT_FALSE(c.Op(*a, nullptr, r.get()));
        EXPECT_FALSE(c.Op(*a, b.get(), nullptr));
        auto Misfit = MakeIntMatrix({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}});
        EXPECT_FALSE(c.Op(*a, Misfit.get(), r.get()));
      }
  // The result may be an operand, and products wrap: 65536 * 65536 = 2^32 = 0.
  auto sq = MakeIntMatrix({{65536, 1}, {0, 3}});
  EXPECT_TRUE(sq->EMult(sq.get(), sq.get()));
  EXPECT_EQ(IntCells(*sq), (TInt2DArray{{0, 1}, {0, 9}}));
  auto w = MakeIntMatrix({{65536}});
  EXPECT_TRUE(w->Multiply(w.get(), w.get()));
  EXPECT_EQ(w->GetVal(1, 1), 0);
  // Sparse operands of 0 x 0 agree in size but make no cells: refused, the result unchanged.
  auto e = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{1});
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(c.Op(*e, e.get(), w.get()));
    EXPECT_EQ(IntCells(*w), (TInt2DArray{{0}}));
  }
}

TEST(IntMatrixOps, CopiesToArrays) {
  // 6 columns, 4 rows; cell (c, r) = 10 c + r.
  TInt2DArray Cells(6);
  for (Integer c = 1; c <= 6; ++c)
    for (Integer r = 1; r <= 4; ++r) Cells[static_cast<std::size_t>(c - 1)].push_back(10 * c + r);
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Sparse ? MakeSparseIntMatrix(Cells) : MakeIntMatrix(Cells);
    TDouble2DArray D(6, TDoubleArray(4, -1.0));
    EXPECT_EQ(m->CopyToArray(D, 0, 2, 0, 99, 0, 0), -3);  // rows needed pulling in
    EXPECT_EQ(D[0][0], -1.0);
    EXPECT_EQ(m->CopyToArray(D, 5, 0, 2, 0, 0, 0), 0);  // columns 2 .. 5, reversed pair accepted
    EXPECT_EQ(D[0], (TDoubleArray{21, 22, 23, 24}));
    EXPECT_EQ(D[3], (TDoubleArray{51, 52, 53, 54}));
    EXPECT_EQ(D[4][0], -1.0);
    EXPECT_EQ(m->CopyToArray(D, 1, 3, 2, 1, 0, 0), -3);  // reversed rows refused
    EXPECT_EQ(m->CopyToArray(D, 0, 0, 7, 0, 0, 0), -2);
    TInt2DArray I(2, TIntArray(2, 0));
    EXPECT_EQ(m->CopyToArray(I, 0, 0, 0, 0, 1, 0), 0);  // only one column fits
    EXPECT_EQ(I, (TInt2DArray{{0, 0}, {11, 12}}));
    EXPECT_EQ(m->CopyToArray(I, 0, 0, 0, 0, 2, 0), -4);
    EXPECT_EQ(m->CopyToArray(I, 0, 0, 0, 0, 0, -1), -4);
    // A ragged array: nothing is written beyond its shorter second column.
    TInt2DArray Ragged = {{0, 0}, {0}};
    EXPECT_EQ(m->CopyToArray(Ragged, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(Ragged, (TInt2DArray{{11, 12}, {21}}));
    TInt2DArray Empty;
    EXPECT_EQ(m->CopyToArray(Empty, 0, 0, 0, 0, 0, 0), -1);

    TInt2DArray Dup;
    EXPECT_EQ(m->DuplicateDataAsArray(Dup), -1);
    EXPECT_TRUE(Dup.empty());
    Dup = {{0}};
    EXPECT_EQ(m->DuplicateDataAsArray(Dup), 0);
    EXPECT_EQ(Dup, Cells);

    TIntArray A(5, 9);
    m->CopyColTo1DArray(A, 1, 1, 4, 7);  // beyond the array: unchanged
    EXPECT_EQ(A, (TIntArray{9, 9, 9, 9, 9}));
    m->CopyColTo1DArray(A, 1, 1, 4, 3);
    EXPECT_EQ(A, (TIntArray{0, 0, 0, 11, 12}));
    m->CopyRowTo1DArray(A, 99, 0, 0, -4);  // row clamped to 4; columns 5 and 6 land
    EXPECT_EQ(A, (TIntArray{54, 64, 0, 0, 0}));
  }
}

TEST(IntMatrixOps, CopiesIntoTheMatrix) {
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    // Zeros and one element at (3, 4), which keeps a sparse matrix at 3 x 4: every insertion
    // sets its sizes to the high corner of its elements.
    const TInt2DArray Start = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    auto m = Sparse ? MakeSparseIntMatrix(Start) : MakeIntMatrix(Start);
    EXPECT_EQ(m->CopyFromArray(TIntArray{5, 6, 7}, 1, 2, 1, 1, true), 0);
    EXPECT_EQ(m->GetVal(1, 2), 6);
    EXPECT_EQ(m->GetVal(1, 3), 7);
    EXPECT_EQ(m->GetVal(1, 1), 0);
    EXPECT_EQ(m->CopyFromArray(TDoubleArray{2.5, 3.5}, 0, 0, 2, 1, false), 0);
    EXPECT_EQ(m->GetVal(2, 1), 2);
    EXPECT_EQ(m->GetVal(3, 1), 4);
    EXPECT_EQ(m->CopyFromArray(TDoubleArray{1, std::nan("")}, 0, 0, 1, 1, true), -6);
    EXPECT_EQ(m->CopyFromArray(TDoubleArray{1, 3e9}, 0, 0, 1, 1, true), -6);
    EXPECT_EQ(m->GetVal(1, 1), 0);
    EXPECT_EQ(m->CopyFromArray(TIntArray{}, 0, 0, 1, 1, true), -1);
    EXPECT_EQ(m->CopyFromArray(TIntArray{1}, 0, 1, 1, 1, true), -4);
    EXPECT_EQ(m->CopyFromArray(TIntArray{1}, 0, 0, 4, 1, true), -5);
    EXPECT_EQ(m->CopyFromArray(TIntArray{1}, 0, 0, 1, 0, true), -5);

    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}, {3, 4}}, 1, 0, 0, 0, 1, 1), 0);  // nothing
    EXPECT_EQ(m->GetVal(1, 1), 0);
    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}, {3, 4}}, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(m->GetVal(2, 2), 4);  // Src[1][1] at (Col + 1, Row + 1)
    EXPECT_EQ(m->CopyFromArray(TDouble2DArray{{0.5, 1.5}}, 0, 0, 0, 0, 3, 3), 0);
    EXPECT_EQ(m->GetVal(3, 3), 0);
    EXPECT_EQ(m->GetVal(3, 4), 2);
    // A ragged Src: the row bounds must lie inside every column copied from.
    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}, {3}}, 0, 0, 0, 0, 1, 1), -3);
    EXPECT_EQ(m->GetVal(1, 2), 6);
    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}}, 0, 0, 1, 0, 1, 1), -2);
    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}}, 0, 0, 0, 2, 1, 1), -3);
    EXPECT_EQ(m->CopyFromArray(TInt2DArray{{1, 2}}, 0, 0, 0, 0, 0, 1), -5);
    EXPECT_EQ(m->CopyFromArray(TDouble2DArray{{1, 1e12}}, 0, 0, 0, 0, 1, 1), -6);
    EXPECT_EQ(m->NrOfColumns(), 3);
    EXPECT_EQ(m->NrOfRows(), 4);
  }
}

TEST(IntMatrixOps, CopyFromAnotherMatrix) {
  auto src = MakeIntMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  auto m = MakeIntMatrix(TInt2DArray(3, TIntArray(3, 0)));
  TEventRecorder ev(*m);
  m->CopyFrom(src.get(), 0, 0, 99, 99, 3, 1);  // only the first source column fits
  EXPECT_EQ(IntCells(*m), (TInt2DArray{{0, 0, 0}, {0, 0, 0}, {1, 2, 3}}));
  EXPECT_EQ(ev.Events(), TEventRecorder::Repeat("change", 4));
  // Reversed bounds are exchanged; the source may be the matrix itself.
  src->CopyFrom(src.get(), 2, 2, 1, 1, 2, 2);
  EXPECT_EQ(IntCells(*src), (TInt2DArray{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}));
  ev.Clear();
  m->CopyFrom(nullptr, 1, 1, 1, 1, 1, 1);
  EXPECT_TRUE(ev.Events().empty());
  // From a sparse source into a sparse matrix, which gains elements beyond its size.
  auto s = MakeSparseIntMatrix({{0, 5}});
  auto t = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{1});
  t->CopyFrom(s.get(), 1, 1, 1, 2, 4, 6);
  EXPECT_EQ(IntAccess::Elements(*t), (Elems{{4, 6, 0}, {4, 7, 5}}));
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

TIntArray Elements(const TIntVector& v) {
  TIntArray x;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) x.push_back(v.GetVal(i));
  return x;
}

std::unique_ptr<TIntVector> MakeIntVector(const TIntArray& Values) {
  auto v = std::make_unique<TIntVector>(nullptr);
  v->Resize(static_cast<Integer>(Values.size()));
  for (std::size_t i = 0; i < Values.size(); ++i) v->SetVal(static_cast<Integer>(i) + 1, Values[i]);
  return v;
}

TEST(IntMatrixOps, CopiesToVectors) {
  // 4 columns, 3 rows; cell (c, r) = 10 c + r.
  const TInt2DArray Cells = {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}, {41, 42, 43}};
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto m = Sparse ? MakeSparseIntMatrix(Cells) : MakeIntMatrix(Cells);
    auto v = MakeIntVector({9, 9, 9});
    // Row 99 is pulled in to 3; the column pair (2, 0) becomes (2, 1) and is exchanged.
    m->CopyRowToVec(v.get(), 99, 2, 0);
    EXPECT_EQ(Elements(*v), (TIntArray{13, 23, 0}));
    m->CopyRowToVec(v.get(), 1, 0, 0);  // four columns into three elements: cut
    EXPECT_EQ(Elements(*v), (TIntArray{11, 21, 31}));
    m->CopyColToVec(v.get(), 4, 3, 2);
    EXPECT_EQ(Elements(*v), (TIntArray{42, 43, 0}));
    // From element DestElem on: elements below 1 are dropped, the range ends at the last one.
    m->CopyRowToVec(v.get(), 2, 1, 4, 0);
    EXPECT_EQ(Elements(*v), (TIntArray{22, 32, 42}));
    m->CopyColToVec(v.get(), 1, 1, 3, 3);
    EXPECT_EQ(Elements(*v), (TIntArray{0, 0, 11}));
    m->CopyColToVec(v.get(), 1, 1, 3, 4);   // beyond the vector: nothing
    m->CopyColToVec(v.get(), 1, 1, 3, -2);  // -2 + 2 < 1: nothing
    EXPECT_EQ(Elements(*v), (TIntArray{0, 0, 11}));
    m->CopyRowToVec(nullptr, 1, 1, 1);
    m->CopyColToVec(nullptr, 1, 1, 1, 1);
  }
}

TEST(IntMatrixOps, VectorProducts) {
  // A has the columns (1, 2, 3) and (4, 5, 6): [[1 4] [2 5] [3 6]]; A (1, -1) = (-3, -3, -3),
  // A^T (1, 0, 2) = (7, 16).
  const TInt2DArray A = {{1, 2, 3}, {4, 5, 6}};
  for (const bool Sparse : {false, true}) {
    SCOPED_TRACE(Sparse);
    auto a = Sparse ? MakeSparseIntMatrix(A) : MakeIntMatrix(A);
    auto b = MakeIntVector({1, -1});
    TIntVector r(nullptr);
    EXPECT_TRUE(a->Multiply(b.get(), &r));
    EXPECT_EQ(Elements(r), (TIntArray{-3, -3, -3}));
    EXPECT_EQ(Elements(*b), (TIntArray{1, -1}));
    auto t = MakeIntVector({1, 0, 2});
    EXPECT_TRUE(a->TransposeAndMultiply(t.get(), t.get()));  // the result may be the operand
    EXPECT_EQ(Elements(*t), (TIntArray{7, 16}));
    EXPECT_FALSE(a->Multiply(t.get(), nullptr));
    EXPECT_FALSE(a->Multiply(nullptr, &r));
    EXPECT_FALSE(a->TransposeAndMultiply(b.get(), &r));  // 2 elements for 3 rows
    EXPECT_EQ(Elements(r), (TIntArray{-3, -3, -3}));
  }
  // Sums wrap: 65536 * 65536 + 1 = 1 in 32 bits.
  auto w = MakeIntMatrix({{65536}, {1}});
  auto x = MakeIntVector({65536, 1});
  TIntVector r(nullptr);
  EXPECT_TRUE(w->Multiply(x.get(), &r));
  EXPECT_EQ(Elements(r), (TIntArray{1}));
  // A sparse matrix of 0 x 0 fits no vector.
  TIntMatrix e(nullptr, TIntMatrix::CreateSparse{1});
  TIntVector none(nullptr);
  none.Resize(1);
  EXPECT_FALSE(e.Multiply(&none, &r));
}

}  // namespace
}  // namespace kyt
