/*
 * Exercises TIntMatrix in both its storage forms, dense cells and a sorted list of sparse
 * elements, and checks sizes, values, return values and the events raised. Tests build a matrix,
 * attach a TEventRecorder once the setup is done where events matter, act, and then look at the
 * cells, or through IntAccess at the sparse list and its occupied rectangle. In the nested
 * literals the outer braces are columns and the inner ones their rows. Worked cases are joined by
 * two random tests that repeat each step on a model made of standard containers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <random>
#include <span>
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
using test::Seq;
using test::TEventRecorder;
using Elems = std::vector<std::tuple<Integer, Integer, Integer>>;

// The CreateSparse tag selects the sparse form; AllocBy is the number of elements by which the
// list's room grows. The caller owns the matrix.
std::unique_ptr<TIntMatrix> NewSparse(Integer AllocBy) {
  return std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{AllocBy});
}

TEST(IntMatrixCore, NewDenseMatrixIsOneByOneZero) {
  TIntMatrix m(nullptr);
  EXPECT_FALSE(IntAccess::IsSparse(m));
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m.GetVal(1, 1), 0);
  EXPECT_TRUE(m.DataID().empty());
  // CRC-32 of the single byte 0 is D202EF8D; one register per byte of the cell.
  EXPECT_EQ(m.CRCofData(), u"D202EF8DD202EF8DD202EF8DD202EF8D");
}

TEST(IntMatrixCore, NewSparseMatrixIsEmpty) {
  // A step below 1 is taken as 1, so all three values give the same matrix with room for one
  // element.
  for (const Integer AllocBy : {0, -3, 1}) {
    SCOPED_TRACE(AllocBy);
    auto m = NewSparse(AllocBy);
    EXPECT_TRUE(IntAccess::IsSparse(*m));
    EXPECT_EQ(IntAccess::AllocBy(*m), 1);
    EXPECT_EQ(IntAccess::NumAllocated(*m), 1);
    EXPECT_EQ(m->NrOfColumns(), 0);
    EXPECT_EQ(m->NrOfRows(), 0);
    EXPECT_EQ(m->GetVal(1, 1), 0);
    // Rect gives low column, high column, low row, high row. With no element the low side holds
    // the largest Integer and the high side 1, so the first insertion at (3, 2) lowers the one and
    // raises the other.
    EXPECT_EQ(IntAccess::Rect(*m), std::make_tuple(2147483647, 1, 2147483647, 1));
  }
}

TEST(IntMatrixCore, SparseWritesKeepTheListSortedAndSizeTheMatrix) {
  auto m = NewSparse(4);
  TEventRecorder ev(*m);
  m->SetVal(3, 2, 5);
  EXPECT_EQ(m->NrOfColumns(), 3);
  EXPECT_EQ(m->NrOfRows(), 2);
  EXPECT_EQ(m->GetVal(3, 2), 5);
  EXPECT_EQ(m->GetVal(1, 1), 0);
  // Filling with 0 empties the list; the events of the setup are then dropped, so that only the
  // next three writes are counted.
  m->Fill(0);
  ev.Clear();
  m->SetVal(2, 1, 7);
  m->SetVal(1, 5, 3);
  m->SetVal(1, 2, 4);
  // The order is by column, then by row: written as (2, 1), (1, 5), (1, 2), the elements are
  // stored the other way round.
  EXPECT_EQ(IntAccess::Elements(*m), (Elems{{1, 2, 4}, {1, 5, 3}, {2, 1, 7}}));
  EXPECT_EQ(ev.Events(), TEventRecorder::Repeat("change", 3));
  // 0 at a free position is stored; a write at a stored position only changes its value.
  m->SetVal(2, 2, 0);
  m->SetVal(1, 5, 9);
  EXPECT_EQ(IntAccess::Elements(*m), (Elems{{1, 2, 4}, {1, 5, 9}, {2, 1, 7}, {2, 2, 0}}));
}

TEST(IntMatrixCore, SparseListGrowsByItsStep) {
  auto m = NewSparse(4);
  // Four elements fill the first step of 4 exactly; the fifth adds a whole step, giving room for 8
  // with 5 in use.
  for (Integer i = 1; i <= 4; ++i) m->SetVal(i, 1, i);
  EXPECT_EQ(IntAccess::NumAllocated(*m), 4);
  m->SetVal(5, 1, 5);
  EXPECT_EQ(IntAccess::NumAllocated(*m), 8);
  EXPECT_EQ(IntAccess::NumElem(*m), 5);
}

// An index below 1 makes the write a silent no-op, without an element or event. An index above the
// present size is valid and widens the matrix, here from 10 columns to 1000.
TEST(IntMatrixCore, SparseWritesAtBadIndicesAreIgnoredAndFarOnesEnlarge) {
  auto m = NewSparse(2);
  m->Resize(10, 10);
  TEventRecorder ev(*m);
  m->SetVal(0, 1, 5);
  m->SetVal(1, -3, 5);
  EXPECT_TRUE(ev.Events().empty());
  EXPECT_EQ(IntAccess::NumElem(*m), 0);
  m->SetVal(1000, 1, 5);
  EXPECT_EQ(m->NrOfColumns(), 1000);
  EXPECT_EQ(m->GetVal(1000, 1), 5);
}

TEST(IntMatrixCore, SparseResize) {
  auto m = NewSparse(2);
  TEventRecorder ev(*m);
  // A sparse resize raises no event, although it returns true and changes the sizes.
  EXPECT_TRUE(m->Resize(10, 10));
  EXPECT_TRUE(ev.Events().empty());
  m->SetVal(2, 3, 1);  // the sizes follow the elements again
  // The resize left the high corner of the occupied rectangle at (1, 1), so inserting (2, 3) moves
  // it to (2, 3) and the size drops from 10 x 10 to 2 x 3.
  EXPECT_EQ(m->NrOfColumns(), 2);
  EXPECT_EQ(m->NrOfRows(), 3);

  auto k = NewSparse(2);
  k->SetVal(2, 2, 4);
  k->SetVal(5, 5, 6);
  TEventRecorder kev(*k);
  EXPECT_TRUE(k->Resize(3, 3));
  EXPECT_TRUE(kev.Events().empty());
  // Element (5, 5) lies outside 3 x 3 and is dropped from the list.
  EXPECT_EQ(IntAccess::Elements(*k), (Elems{{2, 2, 4}}));
  // The high corner is clamped to the new size, 5 to 3, and not worked out again from what is
  // left, so it stays beyond the remaining element (2, 2).
  EXPECT_EQ(IntAccess::Rect(*k), std::make_tuple(2, 3, 2, 3));
  // False means that nothing was done: the size is already 3 x 3, or a size is below 1.
  EXPECT_FALSE(k->Resize(3, 3));
  EXPECT_FALSE(k->Resize(0, 3));
}

TEST(IntMatrixCore, DenseResizeRaisesResizeBeforeChange) {
  auto m = MakeIntMatrix({{1, 2, 3}, {4, 5, 6}});
  TEventRecorder ev(*m);
  EXPECT_FALSE(m->Resize(2, 3));
  EXPECT_FALSE(m->Resize(-1, 3));
  EXPECT_TRUE(ev.Events().empty());
  EXPECT_TRUE(m->Resize(3, 2));
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"resize", "change"}));
  // Cells common to both sizes stay, so row 3 with 3 and 6 is lost and the new third column reads
  // 0.
  EXPECT_EQ(IntCells(*m), (TInt2DArray{{1, 2}, {4, 5}, {0, 0}}));
  // The setters ignore sizes below 1, just as Resize refuses them.
  m->SetNCols(-4);
  m->SetNRows(0);
  EXPECT_EQ(m->NrOfColumns(), 3);
  m->SetNRows(5);
  EXPECT_EQ(m->NrOfRows(), 5);
}

TEST(IntMatrixCore, ResizeAndClearEvents) {
  auto d = MakeIntMatrix({{1, 2}});
  TEventRecorder dev(*d);
  EXPECT_TRUE(d->ResizeAndClear(2, 2));
  // A handler on a dense matrix is told of the resize twice in one call, first and last, with
  // changes between. The sparse form below raises it once, at the end.
  EXPECT_EQ(dev.Events(),
            (std::vector<std::string>{"resize", "change", "change", "change", "resize"}));
  EXPECT_EQ(IntCells(*d), (TInt2DArray{{0, 0}, {0, 0}}));
  EXPECT_FALSE(d->ResizeAndClear(2, 2));

  auto s = MakeSparseIntMatrix({{1, 2}});
  TEventRecorder sev(*s);
  EXPECT_TRUE(s->ResizeAndClear(3, 3));
  EXPECT_EQ(sev.Events(), (std::vector<std::string>{"change", "change", "resize"}));
  EXPECT_EQ(IntAccess::NumElem(*s), 0);
  EXPECT_EQ(s->NrOfColumns(), 3);
}

TEST(IntMatrixCore, ConversionBetweenModes) {
  auto s = NewSparse(3);
  s->SetVal(4, 7, 9);
  s->SetVal(2, 1, -1);
  s->Resize(10, 10);
  TEventRecorder ev(*s);
  s->SparseToArray();
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"resize"}));
  EXPECT_FALSE(IntAccess::IsSparse(*s));
  // The dense size is the high corner of the occupied rectangle, 4 x 7 from the elements (4, 7)
  // and (2, 1); the 10 x 10 set by Resize is lost.
  EXPECT_EQ(s->NrOfColumns(), 4);
  EXPECT_EQ(s->NrOfRows(), 7);
  EXPECT_EQ(s->GetVal(4, 7), 9);
  EXPECT_EQ(s->GetVal(2, 1), -1);
  s->SparseToArray();  // dense already: nothing
  EXPECT_EQ(ev.Events().size(), 1u);

  // A list without elements has its high corner at (1, 1), so it becomes a single 0 cell.
  auto e = NewSparse(3);
  e->SparseToArray();
  EXPECT_EQ(IntCells(*e), (TInt2DArray{{0}}));

  auto d = MakeIntMatrix({{0, 5}, {0, 0}, {6, 0}});
  TEventRecorder dev(*d);
  // Only cells other than 0 become elements, two of the six here, while the size stays 3 x 2. The
  // step of -2 is taken as 1.
  d->ArrayToSparse(-2);
  EXPECT_EQ(dev.Events(), (std::vector<std::string>{"resize"}));
  EXPECT_TRUE(IntAccess::IsSparse(*d));
  EXPECT_EQ(IntAccess::AllocBy(*d), 1);
  EXPECT_EQ(IntAccess::Elements(*d), (Elems{{1, 2, 5}, {3, 1, 6}}));
  EXPECT_EQ(IntAccess::Rect(*d), std::make_tuple(1, 3, 1, 2));
  EXPECT_EQ(d->NrOfColumns(), 3);
  EXPECT_EQ(d->NrOfRows(), 2);

  auto z = MakeIntMatrix({{0, 0}, {0, 0}});
  z->ArrayToSparse(5);
  EXPECT_EQ(IntAccess::NumElem(*z), 0);
  // Room for one step of 5 is set aside even though there is nothing to store.
  EXPECT_EQ(IntAccess::NumAllocated(*z), 5);
  EXPECT_EQ(z->NrOfColumns(), 2);
  // A round trip can lose the size: the 2 x 2 matrix of zeros has no elements, so it comes back as
  // 1 x 1.
  z->SparseToArray();
  EXPECT_EQ(IntCells(*z), (TInt2DArray{{0}}));
}

TEST(IntMatrixCore, Fill) {
  auto s = NewSparse(2);
  s->SetVal(1, 1, 3);
  s->SetVal(2, 2, 4);
  s->Resize(4, 4);
  TEventRecorder ev(*s);
  // A value other than 0 goes only to the positions already stored, so (1, 2) still reads 0.
  s->Fill(5);
  EXPECT_EQ(IntAccess::Elements(*s), (Elems{{1, 1, 5}, {2, 2, 5}}));
  EXPECT_EQ(s->GetVal(1, 2), 0);
  // Filling with 0 removes the elements instead of storing zeros. The room and the 4 x 4 size
  // stay, but the rectangle goes back to its empty state.
  s->Fill(0);
  EXPECT_EQ(IntAccess::NumElem(*s), 0);
  EXPECT_EQ(IntAccess::NumAllocated(*s), 2);
  EXPECT_EQ(s->NrOfColumns(), 4);
  EXPECT_EQ(IntAccess::Rect(*s), std::make_tuple(2147483647, 1, 2147483647, 1));
  EXPECT_EQ(ev.Changes(), 2u);

  auto d = MakeIntMatrix({{1, 2}, {3, 4}});
  d->Fill(-7);
  EXPECT_EQ(IntCells(*d), (TInt2DArray{{-7, -7}, {-7, -7}}));
}

TEST(IntMatrixCore, CloneWithinAMode) {
  auto src = MakeIntMatrix({{1, 2}, {3, 4}});
  TIntMatrix d(nullptr);
  // Set on the target beforehand to show that Clone copies the cells and leaves the DataID alone.
  d.SetDataID(u"keep");
  TEventRecorder ev(d);
  d.Clone(src.get());
  EXPECT_EQ(IntCells(d), IntCells(*src));
  EXPECT_EQ(d.DataID(), u"keep");
  // The resize comes first, then six changes in all; Seq joins the two lists.
  EXPECT_EQ(ev.Events(), Seq({{"resize", "change"}, TEventRecorder::Repeat("change", 5)}));

  auto ss = NewSparse(3);
  ss->SetVal(2, 5, 8);
  ss->Resize(6, 6);
  auto sd = NewSparse(1);
  TEventRecorder sev(*sd);
  sd->Clone(ss.get());
  // The sparse copy raises its events in the reverse order, the change before the resize.
  EXPECT_EQ(sev.Events(), (std::vector<std::string>{"change", "resize"}));
  EXPECT_EQ(IntAccess::Elements(*sd), (Elems{{2, 5, 8}}));
  // The copy takes over the source's step of 3 in place of its own 1, and its 6 x 6 size, which is
  // larger than the one element needs.
  EXPECT_EQ(IntAccess::AllocBy(*sd), 3);
  EXPECT_EQ(IntAccess::NumAllocated(*sd), 3);
  EXPECT_EQ(sd->NrOfColumns(), 6);

  // Across modes, and from nothing: no change, no event.
  TEventRecorder cross(*sd);
  sd->Clone(src.get());
  sd->Clone(nullptr);
  // The recorder watches sd only; for d, the unchanged cells are the proof.
  d.Clone(ss.get());
  EXPECT_TRUE(cross.Events().empty());
  EXPECT_EQ(IntCells(d), IntCells(*src));
}

TEST(IntMatrixCore, CRCofDataFeedsOneRegisterPerByte) {
  // Cells column by column: -1, 256, 7, 0. Register k is the CRC-32 of byte k of each cell:
  //   python3 -c "import zlib,struct; b=[struct.pack('<i',v) for v in (-1,256,7,0)];
  //     print(''.join('%08X'%zlib.crc32(bytes(x[k] for x in b)) for k in range(4)))"
  const std::u16string Expected = u"B0004F2AFE83B3DAFF41D9EDFF41D9ED";
  // Byte 0 of the four cells is FF 00 07 00 and byte 1 is FF 01 00 00. Bytes 2 and 3 are both FF
  // 00 00 00, which is why the last two registers are equal. Both storage forms must give the same
  // text.
  EXPECT_EQ(MakeIntMatrix({{-1, 256}, {7, 0}})->CRCofData(), Expected);
  EXPECT_EQ(MakeSparseIntMatrix({{-1, 256}, {7, 0}})->CRCofData(), Expected);
}

TEST(IntMatrixCore, RangeRoutines) {
  TIntMatrix m(nullptr);
  m.Resize(10, 10);
  struct Case {
    bool Rows;
    Integer Lo, Hi, ExpLo, ExpHi, Result;
  };
  // Reversed ends are put in order, and ends outside 1 to 10 are cut to it. The result differs by
  // routine: for 5, 2 the row version returns -1 and the column version 0. The pair 0, 0 asks for
  // the whole range and returns 0, while a single end out of range, as in 0, 3, returns -1.
  const Case Cases[] = {
      {true, 5, 2, 2, 5, -1},  {false, 5, 2, 2, 5, 0},   {true, 0, 0, 1, 10, 0},
      {false, 0, 3, 1, 3, -1}, {true, 4, 99, 4, 10, -1}, {false, -2, 11, 1, 10, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Rows << " " << c.Lo << " " << c.Hi);
    Integer Lo = c.Lo, Hi = c.Hi;
    EXPECT_EQ(c.Rows ? m.MakeValidRowRange(Lo, Hi) : m.MakeValidColRange(Lo, Hi), c.Result);
    EXPECT_EQ(Lo, c.ExpLo);
    EXPECT_EQ(Hi, c.ExpHi);
  }
}

TEST(IntMatrixCore, PrivateNotificationsNameTheMatrix) {
  TIntMatrix m(nullptr);
  TObject* Seen = nullptr;
  Integer Percent = 0;
  m.OnPercentDone = [&](TObject* Sender, Integer p) {
    Seen = Sender;
    Percent = p;
  };
  TIntMatrix Other(nullptr);
  // A different object is passed as the sender, yet the handler must receive the matrix itself.
  IntAccess::PercDone(m, &Other, 37);
  EXPECT_EQ(Seen, &m);
  EXPECT_EQ(Percent, 37);
  TEventRecorder ev(m);
  IntAccess::SortExchange(m, 2, 3, 4, 1, 9);
  EXPECT_EQ(ev.Events(), (std::vector<std::string>{"exchange 2 3 4 1 9"}));
}

// The sparse list against a model that keeps the same positions in a std::map, under random
// writes, resizes, transpositions and fills: after every step the list is strictly ascending,
// inside its rectangle, and every position reads as in the model, also after conversion to
// the dense form.
TEST(IntMatrixCore, SparseListMatchesAMapModel) {
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937 Gen(20240611);
  auto Uniform = [&](Integer lo, Integer hi) {
    return std::uniform_int_distribution<Integer>(lo, hi)(Gen);
  };
  for (int Round = 0; Round < 20; ++Round) {
    const Integer Step = Uniform(1, 5);
    auto m = NewSparse(Step);
    std::map<std::pair<Integer, Integer>, Integer> Model;
    // The sizes follow the high corner of the occupied rectangle at every insertion; resizes
    // set them and clamp that corner; emptying the list resets it to (1, 1).
    Integer NC = 0, NR = 0, HighC = 1, HighR = 1;
    for (int Op = 0; Op < 300; ++Op) {
      // Of 20 equally likely kinds, 14 write, 3 resize, 2 transpose and 1 fills, so the list has
      // time to grow between the steps that cut or empty it.
      const Integer Kind = Uniform(0, 19);
      if (Kind < 14) {
        // The range includes -1 and 0, whose writes must be ignored, and the value 0, which is
        // stored as an element and so gets an entry in the model too.
        const Integer c = Uniform(-1, 12), r = Uniform(-1, 12), v = Uniform(-3, 3);
        m->SetVal(c, r, v);
        if (c >= 1 && r >= 1) {
          // Only a new position updates the sizes. Overwriting a stored one after a resize to 12 x
          // 12 leaves the matrix at 12 x 12.
          if (!Model.contains({c, r})) {
            HighC = std::max(HighC, c);
            HighR = std::max(HighR, r);
            NC = HighC;
            NR = HighR;
          }
          Model[{c, r}] = v;
        }
      } else if (Kind < 17) {
        const Integer nc = Uniform(1, 12), nr = Uniform(1, 12);
        m->Resize(nc, nr);
        if (nc != NC || nr != NR) {
          NC = nc;
          NR = nr;
          // The corner is clamped, not recomputed. With HighC at 5, a resize to 3 columns leaves
          // 3, and a later insertion in column 1 makes the matrix 3 columns wide even if column 3
          // is empty.
          HighC = std::min(HighC, nc);
          HighR = std::min(HighR, nr);
          std::erase_if(Model,
                        [&](const auto& e) { return e.first.first > NC || e.first.second > NR; });
        }
      } else if (Kind < 19) {
        m->Transpose();
        std::map<std::pair<Integer, Integer>, Integer> T;
        // Exchanging column and row changes the sort order, so the entries go into a new map.
        for (const auto& [p, v] : Model) T[{p.second, p.first}] = v;
        Model = std::move(T);
        std::swap(NC, NR);
        std::swap(HighC, HighR);
      } else {
        m->Fill(Op % 2 == 0 ? 0 : 2);
        if (Op % 2 == 0) {
          Model.clear();
          // NC and NR keep their values here; only the corner goes back, so the next insertion
          // sets the size from that element alone.
          HighC = HighR = 1;
        } else {
          for (auto& e : Model) e.second = 2;
        }
      }
      ASSERT_EQ(m->NrOfColumns(), NC);
      ASSERT_EQ(m->NrOfRows(), NR);
      const Elems List = IntAccess::Elements(*m);
      ASSERT_EQ(List.size(), Model.size());
      ASSERT_LE(IntAccess::NumElem(*m), IntAccess::NumAllocated(*m));
      // The room grows by whole steps and must stay a multiple of the step after every kind of
      // operation.
      ASSERT_EQ(IntAccess::NumAllocated(*m) % Step, 0);
      // In the rest of this step HighC and HighR are the matrix's own corner and hide the model's.
      // Elements must lie inside this rectangle, which may be larger than they need.
      const auto [LowC, HighC, LowR, HighR] = IntAccess::Rect(*m);
      auto It = Model.begin();
      // A std::map runs through unique keys in ascending (column, row) order, so agreement element
      // by element also proves that the list is strictly ascending.
      for (std::size_t i = 0; i < List.size(); ++i, ++It) {
        const auto [c, r, v] = List[i];
        ASSERT_EQ(std::make_pair(c, r), It->first) << "element " << i;
        ASSERT_EQ(v, It->second);
        ASSERT_TRUE(c >= LowC && c <= HighC && r >= LowR && r <= HighR);
      }
      // Runs from 0 to 13, one beyond the writable 1 to 12 on each side, so reads outside the
      // matrix are checked to give 0.
      for (Integer c = 0; c <= 13; ++c)
        for (Integer r = 0; r <= 13; ++r) {
          const auto f = Model.find({c, r});
          ASSERT_EQ(m->GetVal(c, r), f == Model.end() ? 0 : f->second) << c << "," << r;
        }
    }
    // The dense form of the final list.
    auto Dense = NewSparse(1);
    // Clone does nothing across modes, so the copy starts sparse and is converted afterwards.
    Dense->Clone(m.get());
    Dense->SparseToArray();
    for (const auto& [p, v] : Model) EXPECT_EQ(Dense->GetVal(p.first, p.second), v);
  }
}

TEST(IntMatrixCore, ColumnValuesViewDenseStorageOnly) {
  auto m = MakeIntMatrix({{4, -5}, {0, 2147483647}, {9, 1}});
  TEventRecorder Rec(*m);
  // The span looks at the matrix's own cells and copies nothing. Taking it raises no event, and a
  // column outside 1 to 3 gives an empty one.
  const std::span<const Integer> c2 = m->ColumnValues(2);
  EXPECT_EQ(std::vector<Integer>(c2.begin(), c2.end()), (std::vector<Integer>{0, 2147483647}));
  EXPECT_TRUE(m->ColumnValues(4).empty());
  EXPECT_TRUE(m->ColumnValues(0).empty());
  EXPECT_TRUE(Rec.Events().empty());
  // A sparse matrix has no column storage to show.
  auto s = MakeSparseIntMatrix({{4, 0}, {0, 7}});
  EXPECT_TRUE(s->ColumnValues(1).empty());
}

// The dense cells live in one block with room to grow a line at a time; the cells a matrix
// grows into after a removal must read 0, not what the removed line or an earlier size left
// in that room. Each case grows the matrix a line at a time (so that room is kept), numbers
// its cells, takes the steps and compares with an array of columns taken through the same.
TEST(IntMatrixCore, CellsGrownIntoAfterARemovalReadZero) {
  struct TCase {
    const char* Name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Steps)(TIntMatrix&);
    TInt2DArray Expected;  // the cells numbered 10 * c + r on 5 x 3, after the steps
  };
  const TCase Cases[] = {
      {"remove column 1, grow by two columns",
       [](TIntMatrix& m) {
         m.RemoveColumn(1);
         m.SetNrOfColumns(6);
       },
       {{21, 22, 23}, {31, 32, 33}, {41, 42, 43}, {51, 52, 53}, {0, 0, 0}, {0, 0, 0}}},
      {"remove column 4, grow by one column",
       [](TIntMatrix& m) {
         m.RemoveColumn(4);
         m.SetNrOfColumns(5);
       },
       {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}, {51, 52, 53}, {0, 0, 0}}},
      {"remove row 2, grow by two rows",
       [](TIntMatrix& m) {
         m.RemoveRow(2);
         m.SetNrOfRows(4);
       },
       {{11, 13, 0, 0}, {21, 23, 0, 0}, {31, 33, 0, 0}, {41, 43, 0, 0}, {51, 53, 0, 0}}},
      {"shrink to 2 x 2, grow back to 5 x 3",
       [](TIntMatrix& m) {
         // Only the 2 x 2 corner survives the shrink; old cells such as 13 or 31 must not reappear
         // when the matrix grows back.
         m.Resize(2, 2);
         m.Resize(5, 3);
       },
       {{11, 12, 0}, {21, 22, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"remove column 1 and row 1, transpose, grow to 5 x 5",
       [](TIntMatrix& m) {
         // The removals leave 4 columns of 2 rows, 22 to 53. Transposed, that is 2 columns of 4
         // rows, and growing to 5 x 5 adds one row and three columns that must read 0.
         m.RemoveColumn(1);
         m.RemoveRow(1);
         m.Transpose();
         m.Resize(5, 5);
       },
       {{22, 32, 42, 52, 0},
        {23, 33, 43, 53, 0},
        {0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TIntMatrix m(nullptr);
    for (Integer r = 2; r <= 3; ++r) m.SetNrOfRows(r);
    for (Integer c = 2; c <= 5; ++c) m.SetNrOfColumns(c);
    // Cell (4, 2) holds 42, so a wrong cell in a failure shows where its value came from.
    for (Integer c = 1; c <= 5; ++c)
      for (Integer r = 1; r <= 3; ++r) m.SetVal(c, r, 10 * c + r);
    Case.Steps(m);
    EXPECT_EQ(IntCells(m), Case.Expected);
  }
}

// A random sequence of size changes, removals, exchanges, mirrors, transposes and writes on a
// dense matrix, each step repeated on an array of columns (std::vector operations): the cells,
// and the column views, agree after every step.
TEST(IntMatrixCore, DenseReshapingAgreesWithAnArrayOfColumns) {
  std::mt19937 Gen(20261218);
  auto Uniform = [&](Integer lo, Integer hi) {
    return std::uniform_int_distribution<Integer>(lo, hi)(Gen);
  };
  auto Resized = [](TInt2DArray& x, Integer nc, Integer nr) {
    // Columns that are added start empty and get their zeros from the loop below, which also cuts
    // or extends the existing ones.
    x.resize(static_cast<std::size_t>(nc));
    for (TIntArray& Column : x) Column.resize(static_cast<std::size_t>(nr), 0);
  };
  auto At = [](Integer i) { return static_cast<std::size_t>(i - 1); };
  TIntMatrix m(nullptr);
  TInt2DArray x{{0}};
  for (int Op = 0; Op < 3000; ++Op) {
    // The sizes are read from the model, which never becomes empty: new sizes are at least 1, and
    // a line is removed only while more than one is left. That keeps x[0] valid.
    const auto nc = static_cast<Integer>(x.size());
    const auto nr = static_cast<Integer>(x[0].size());
    const Integer Kind = Uniform(0, 12);
    SCOPED_TRACE(testing::Message() << "step " << Op << ", kind " << Kind);
    if (Kind <= 2) {  // mostly one more line, so that the block keeps room
      // Kind 0 changes the width by -3 to +1 and the others add one column. The lower bound
      // matters for small widths: 2 columns with a change of -3 would give -1.
      const Integer n = std::max(1, Kind == 0 ? nc + Uniform(-3, 1) : nc + 1);
      m.SetNrOfColumns(n);
      Resized(x, n, nr);
    } else if (Kind <= 4) {
      const Integer n = std::max(1, Kind == 3 ? nr + Uniform(-3, 1) : nr + 1);
      m.SetNrOfRows(n);
      Resized(x, nc, n);
    } else if (Kind == 5) {
      const Integer c = Uniform(1, nc);
      // The last remaining column cannot be removed; the call then returns false and the model is
      // left alone. Rows follow the same rule.
      EXPECT_EQ(m.RemoveColumn(c), nc > 1);
      if (nc > 1) x.erase(x.begin() + static_cast<std::ptrdiff_t>(At(c)));
    } else if (Kind == 6) {
      const Integer r = Uniform(1, nr);
      EXPECT_EQ(m.RemoveRow(r), nr > 1);
      if (nr > 1)
        for (TIntArray& Column : x)
          Column.erase(Column.begin() + static_cast<std::ptrdiff_t>(At(r)));
    } else if (Kind == 7) {
      // Both draws may give the same column, in which case the exchange must leave the matrix as
      // it was.
      const Integer c1 = Uniform(1, nc), c2 = Uniform(1, nc);
      m.ExchangeColumns(c1, c2);
      std::swap(x[At(c1)], x[At(c2)]);
    } else if (Kind == 8) {
      const Integer r1 = Uniform(1, nr), r2 = Uniform(1, nr);
      m.ExchangeRows(r1, r2);
      for (TIntArray& Column : x) std::swap(Column[At(r1)], Column[At(r2)]);
    } else if (Kind == 9) {
      m.MirrorColumns();
      std::reverse(x.begin(), x.end());
    } else if (Kind == 10) {
      if (Uniform(0, 3) == 0) {  // now and then, so that the room of the block stays in use
        m.Transpose();
        TInt2DArray t(x[0].size(), TIntArray(x.size()));
        for (std::size_t c = 0; c < x.size(); ++c)
          for (std::size_t r = 0; r < x[c].size(); ++r) t[r][c] = x[c][r];
        x = std::move(t);
      }
    } else {
      for (int k = 0; k < 4; ++k) {
        const Integer c = Uniform(1, nc), r = Uniform(1, nr), v = Uniform(-1000, 1000);
        m.SetVal(c, r, v);
        x[At(c)][At(r)] = v;
      }
    }
    // IntCells reads the whole matrix, sizes included. The views are then compared column by
    // column, so that they also follow every move of the cells.
    ASSERT_EQ(IntCells(m), x);
    for (Integer c = 1; c <= m.NrOfColumns(); ++c) {
      const std::span<const Integer> v = m.ColumnValues(c);
      ASSERT_EQ(TIntArray(v.begin(), v.end()), x[At(c)]);
    }
  }
}

// A size whose cells the address space cannot hold raises the out-of-memory error before
// anything changes: no event, the sizes and cells as they were.
TEST(IntMatrixCore, SizesBeyondTheAddressSpaceRaiseTheHeapErrorAndChangeNothing) {
  struct TCase {
    const char* Name;
    bool Sparse;
    void (*Step)(TIntMatrix&);
  };
  // 2^31 - 1 columns of as many rows: about 2^64 bytes of cells.
  const TCase Cases[] = {
      {"Resize", false, [](TIntMatrix& m) { m.Resize(2147483647, 2147483647); }},
      {"ResizeAndClear", false, [](TIntMatrix& m) { m.ResizeAndClear(2147483647, 2147483647); }},
      {"SparseToArray", true, [](TIntMatrix& m) { m.SparseToArray(); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::unique_ptr<TIntMatrix> m =
        Case.Sparse ? NewSparse(2) : MakeIntMatrix({{1, 2, 3}, {4, 5, 6}});
    if (Case.Sparse) {
      m->SetVal(1, 2, 7);
      // Two elements are cheap to hold in a list, but the second puts the high corner at the
      // largest Integer in both directions, so the dense form would need the full block.
      m->SetVal(2147483647, 2147483647, 9);
    }
    // The name is part of the expected error text.
    m->SetName(u"Grid");
    const Integer nc = m->NrOfColumns(), nr = m->NrOfRows();
    const Elems Before = IntAccess::Elements(*m);
    // Attached after the setup, so any event it holds comes from the failing call.
    TEventRecorder Rec(*m);
    KYT_EXPECT_RAISES(Case.Step(*m), EKYTMatrixError,
                      "Component \"Grid\": not enough memory on heap");
    EXPECT_TRUE(Rec.Events().empty());
    EXPECT_EQ(m->NrOfColumns(), nc);
    EXPECT_EQ(m->NrOfRows(), nr);
    // A failed conversion must leave the matrix in its sparse form, with its elements still in the
    // list.
    EXPECT_EQ(IntAccess::IsSparse(*m), Case.Sparse);
    if (Case.Sparse) {
      EXPECT_EQ(IntAccess::Elements(*m), Before);
    } else {
      EXPECT_EQ(IntCells(*m), (TInt2DArray{{1, 2, 3}, {4, 5, 6}}));
    }
  }
}

}  // namespace
}  // namespace kyt
