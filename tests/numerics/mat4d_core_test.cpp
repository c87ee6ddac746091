/*
 * Checks the basic behaviour of TMat4D: cell access, resizing, index ranges, linear addresses,
 * Assign and Clone. The tests build a small matrix with cells computed from their indexes, attach
 * an event recorder, run one operation and compare sizes, cells and the order of events. The
 * recorder has to come after the fill, or the events of the fill would be counted as well. Private
 * notification routines and size fields are reached through an access struct, which also lets the
 * address test use a shape far too large to allocate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container_events.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {

namespace detail {
// Reaches the matrix's private notification routines and its size fields.
struct TMat4DTestAccess {
  // The sender is passed on unchanged, so a test can check what the matrix does with a foreign
  // one.
  static void PercDone(TMat4D& m, TObject* Sender, Integer Percent) { m.PercDone(Sender, Percent); }
  static void ReadElement(TMat4D& m, TObject* Sender, Integer x, Integer y, Integer z, Integer t,
                          Double v) {
    m.ReadElement(Sender, x, y, z, t, v);
  }
  // Announces sizes without cells, for the routines that read only the sizes.
  static void FakeSizes(TMat4D& m, Integer Nc, Integer Nr, Integer Nl) {
    // The storage is not resized to match, so no cell may be read or written until the real sizes
    // are back. The number of time slots is left alone.
    m.FNumX = Nc;
    m.FNumY = Nr;
    m.FNumZ = Nl;
  }
};
}  // namespace detail

namespace {

using test::CellCode;
using test::Cells4D;
using test::MakeMat4D;
using test::Sizes4D;
using test::TEventRecorder;

TEST(Mat4DCore, NewMatrixIsOneCellOfZero) {
  TMat4D m(nullptr);
  EXPECT_EQ(Sizes4D(m), (std::vector<Integer>{1, 1, 1, 1}));
  EXPECT_EQ(m.GetVal(1, 1, 1, 1), 0.0);
  EXPECT_TRUE(m.DataID().empty());
  EXPECT_EQ(m.ClassName(), u"TMat4D");
  // The four handlers start empty; the matrix must work without any of them.
  EXPECT_FALSE(m.OnChange || m.OnResize || m.OnPercentDone || m.OnReadElement);
}

TEST(Mat4DCore, AccessOutsideReadsZeroAndWritesNothing) {
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  TEventRecorder Rec(*m);
  const std::vector<Double> Before = Cells4D(*m);
  struct Case {
    Integer x, y, z, t;
  };
  // Each index is tried just below 1 and just above its size while the others stay valid, so a
  // missing test in one dimension cannot hide behind another.
  for (const Case& c : std::vector<Case>{{0, 1, 1, 1},
                                         {4, 1, 1, 1},
                                         {1, 0, 1, 1},
                                         {1, 3, 1, 1},
                                         {1, 1, 0, 1},
                                         {1, 1, 3, 1},
                                         {1, 1, 1, 0},
                                         {1, 1, 1, 3},
                                         {-1, -1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " " << c.t);
    EXPECT_EQ(m->GetVal(c.x, c.y, c.z, c.t), 0.0);
    // Writing outside is ignored without an error; the cells and the event list are compared after
    // the loop.
    m->SetVal(c.x, c.y, c.z, c.t, 99.0);
  }
  EXPECT_EQ(Cells4D(*m), Before);
  EXPECT_TRUE(Rec.Events().empty());
  // The last cell of the matrix is still inside. SetElem and Elem reach it as SetVal and GetVal
  // do, with one change event.
  m->SetElem(3, 2, 2, 2, -5.5);
  EXPECT_EQ(m->Elem(3, 2, 2, 2), -5.5);
  EXPECT_EQ(m->GetVal(2, 2, 2, 2), CellCode(2, 2, 2, 2));
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(Mat4DCore, ResizeKeepsTheCommonCells) {
  struct Case {
    const char* Name;
    Integer Nc, Nr, Nl, Nt;
    bool Result;
    std::vector<std::string> Events;
  };
  // Any size below 1 makes Resize return false and leave the matrix alone. So does asking for the
  // sizes it already has. A real change reports change before resize.
  const std::vector<Case> Cases = {
      {"same sizes", 3, 2, 2, 2, false, {}},
      {"no columns", 0, 5, 5, 5, false, {}},
      {"negative time slots", 3, 2, 2, -1, false, {}},
      {"grow all", 4, 3, 3, 3, true, {"change", "resize"}},
      {"shrink all", 2, 1, 1, 1, true, {"change", "resize"}},
      {"mixed", 1, 4, 2, 3, true, {"change", "resize"}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The matrix is built anew for each case, since the kept cells depend on the shape before the
    // call.
    auto m = MakeMat4D(3, 2, 2, 2, CellCode);
    TEventRecorder Rec(*m);
    EXPECT_EQ(m->Resize(c.Nc, c.Nr, c.Nl, c.Nt), c.Result);
    EXPECT_EQ(Rec.Events(), c.Events);
    const std::vector<Integer> Want =
        c.Result ? std::vector<Integer>{c.Nc, c.Nr, c.Nl, c.Nt} : std::vector<Integer>{3, 2, 2, 2};
    ASSERT_EQ(Sizes4D(*m), Want);
    // A cell keeps its code when it existed before (3 x 2 x 2 x 2), else it is 0.
    for (Integer t = 1; t <= Want[3]; ++t)
      for (Integer z = 1; z <= Want[2]; ++z)
        for (Integer y = 1; y <= Want[1]; ++y)
          for (Integer x = 1; x <= Want[0]; ++x) {
            const bool Old = x <= 3 && y <= 2 && z <= 2 && t <= 2;
            EXPECT_EQ(m->GetVal(x, y, z, t), Old ? CellCode(x, y, z, t) : 0.0)
                << x << " " << y << " " << z << " " << t;
          }
  }
}

TEST(Mat4DCore, GrowingTwoByTwoKeepsFourCellsAndAddsFourteenZeros) {
  // The four cells hold 3, 4, 5 and 6. 3 * 3 * 2 = 18 cells after growing leave 14 to be zero.
  auto m = MakeMat4D(2, 2, 1, 1, [](Integer x, Integer y, Integer, Integer) { return x + 2 * y; });
  EXPECT_TRUE(m->Resize(3, 3, 2, 1));
  // Storage order, column fastest: layer 1 rows (3 5 0) (4 6 0) (0 0 0), layer 2 all zero.
  const std::vector<Double> Want = {3, 4, 0, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The kept cells change their place in the list: with two columns the 5 of row 2 stood at
  // position 2, with three columns it stands at position 3. Keeping the old values in a row would
  // be wrong.
  EXPECT_EQ(Cells4D(*m), Want);
}

TEST(Mat4DCore, ResizeRaisesHandlerErrorsAsHeapErrorAndKeepsTheNewShape) {
  TMat4D m(nullptr);
  m.SetName(u"Cube");
  // The handler throws a different type of exception, yet the caller sees the matrix error with
  // the heap text. The original message is lost.
  m.OnResize = [](TObject*) { throw EConvertError(u"handler"); };
  KYT_EXPECT_RAISES(m.Resize(2, 3, 4, 5), EKYTMatrixError,
                    "Component \"Cube\": not enough memory on heap");
  // The handler runs after the new shape is in place, so its failure does not undo the resize.
  EXPECT_EQ(Sizes4D(m), (std::vector<Integer>{2, 3, 4, 5}));
}

TEST(Mat4DCore, ResizeBeyondMemoryRaisesHeapErrorAndKeepsTheMatrix) {
  auto m = MakeMat4D(2, 1, 1, 1, CellCode);
  m->SetName(u"Big");
  TEventRecorder Rec(*m);
  // 2^31 * 2^31 * 2^31 * 2^31 cells cannot even be counted in 64 bits.
  KYT_EXPECT_RAISES(m->Resize(2147483647, 2147483647, 2147483647, 2147483647), EKYTMatrixError,
                    "Component \"Big\": not enough memory on heap");
  // Here the failure comes before anything is changed: sizes and cells stay and no event fires, in
  // contrast to an error from a handler.
  EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{2, 1, 1, 1}));
  EXPECT_EQ(Cells4D(*m), (std::vector<Double>{CellCode(1, 1, 1, 1), CellCode(2, 1, 1, 1)}));
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(Mat4DCore, ResizeAndClearAndSizeSetters) {
  auto m = MakeMat4D(2, 2, 2, 2, CellCode);
  const std::vector<Double> Before = Cells4D(*m);
  // With unchanged sizes nothing is cleared either. A caller that needs zeros cannot rely on this
  // routine alone and has to look at the result.
  EXPECT_FALSE(m->ResizeAndClear(2, 2, 2, 2));
  EXPECT_EQ(Cells4D(*m), Before);
  EXPECT_TRUE(m->ResizeAndClear(2, 2, 2, 3));
  EXPECT_EQ(Cells4D(*m), std::vector<Double>(24, 0.0));

  struct Case {
    void (TMat4D::*Setter)(Integer);
    Integer Value;
    std::vector<Integer> Sizes;
  };
  // The setters replace a value below 1 by 1, where Resize would refuse it. The other three sizes
  // stay as they were.
  const std::vector<Case> Cases = {
      {&TMat4D::SetNLayers, 0, {2, 2, 1, 3}},       {&TMat4D::SetNLayers, -4, {2, 2, 1, 3}},
      {&TMat4D::SetNCols, 5, {5, 2, 2, 3}},         {&TMat4D::SetNRows, 0, {2, 1, 2, 3}},
      {&TMat4D::SetNTSlots, 7, {2, 2, 2, 7}},       {&TMat4D::SetNrOfColumns, -1, {1, 2, 2, 3}},
      {&TMat4D::SetNrOfTimeSlots, 1, {2, 2, 2, 1}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Value);
    auto k = MakeMat4D(2, 2, 2, 3, CellCode);
    ((*k).*c.Setter)(c.Value);
    EXPECT_EQ(Sizes4D(*k), c.Sizes);
  }
}

TEST(Mat4DCore, RangeValidators) {
  auto m = MakeMat4D(5, 6, 10, 3, CellCode);
  using Fn = Integer (TMat4D::*)(Integer&, Integer&) const;
  struct Case {
    const char* Name;
    Fn Validate;
    Integer Lo, Hi;
    Integer WantLo, WantHi, Result;
  };
  // A zero pair selects the full range and returns 0, but a single zero is pulled up to 1 and
  // returns -1. A reversed pair is swapped in all four routines; the row routine returns -1 for
  // that alone, the others 0. Columns 7 .. 2 become 5 .. 2 and then 2 .. 5.
  const std::vector<Case> Cases = {
      {"cols 0 0", &TMat4D::MakeValidColRange, 0, 0, 1, 5, 0},
      {"cols 5 2", &TMat4D::MakeValidColRange, 5, 2, 2, 5, 0},
      {"cols 7 2", &TMat4D::MakeValidColRange, 7, 2, 2, 5, -1},  // 7 pulled in to 5
      {"rows 5 2", &TMat4D::MakeValidRowRange, 5, 2, 2, 5, -1},
      {"rows 0 0", &TMat4D::MakeValidRowRange, 0, 0, 1, 6, 0},
      {"rows 0 3", &TMat4D::MakeValidRowRange, 0, 3, 1, 3, -1},
      {"layers -3 99", &TMat4D::MakeValidLayerRange, -3, 99, 1, 10, -1},
      {"layers 5 2", &TMat4D::MakeValidLayerRange, 5, 2, 2, 5, 0},
      {"slots 3 1", &TMat4D::MakeValidTSlotRange, 3, 1, 1, 3, 0},
      {"slots 0 0", &TMat4D::MakeValidTSlotRange, 0, 0, 1, 3, 0},
      {"slots 4 4", &TMat4D::MakeValidTSlotRange, 4, 4, 3, 3, -1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The routines correct the bounds in place through references, so they get copies and the
    // table stays intact.
    Integer Lo = c.Lo, Hi = c.Hi;
    EXPECT_EQ(((*m).*c.Validate)(Lo, Hi), c.Result);
    EXPECT_EQ(Lo, c.WantLo);
    EXPECT_EQ(Hi, c.WantHi);
  }
}

TEST(Mat4DCore, LinearAddressesWithinATimeSlot) {
  auto m = MakeMat4D(4, 3, 2, 1, CellCode);
  struct Case {
    Integer x, y, z, Addr;
  };
  // The layer varies fastest, then the column, then the row.
  const std::vector<Case> Cases = {{1, 1, 1, 0},  {1, 1, 2, 1},  {2, 1, 1, 2},  {4, 3, 2, 23},
                                   {1, 2, 1, 8},  {0, 1, 1, -1}, {5, 1, 1, -1}, {1, 4, 1, -1},
                                   {1, 1, 3, -1}, {1, 1, 0, -1}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    EXPECT_EQ(m->Lin3DAddr(c.x, c.y, c.z), c.Addr);
    if (c.Addr < 0) continue;
    // The zeros are not valid indexes, so a conversion that leaves one unset fails the comparison.
    Integer x = 0, y = 0, z = 0;
    EXPECT_TRUE(m->ConvertLinTo3DAddr(c.Addr, x, y, z));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(z, c.z);
  }
  // Addresses run from 0 to 23, so 24 is the first one past the end.
  for (const Integer Bad : {24, -1, 1000}) {
    Integer x = 7, y = 8, z = 9;
    EXPECT_FALSE(m->ConvertLinTo3DAddr(Bad, x, y, z));
    // A failed conversion must leave the three outputs alone; 7, 8 and 9 still make 789.
    EXPECT_EQ(x * 100 + y * 10 + z, 789);
  }
}

TEST(Mat4DCore, LinearAddressOfAHugeShapeIsMinusTwoBeforeAnyIndexTest) {
  TMat4D m(nullptr);
  // 65536 * 32768 * 1 = 2^31 cells per time slot: one more than the largest Integer.
  detail::TMat4DTestAccess::FakeSizes(m, 65536, 32768, 1);
  EXPECT_EQ(m.Lin3DAddr(1, 1, 1), -2);
  // Index 0 would give -1 in a normal shape. The -2 shows that the size is tested first.
  EXPECT_EQ(m.Lin3DAddr(0, 0, 0), -2);
  detail::TMat4DTestAccess::FakeSizes(m, 65535, 32768, 1);  // 2^31 - 32768 cells
  EXPECT_EQ(m.Lin3DAddr(65535, 32768, 1), 2147450879);      // 2^31 - 32768 - 1
  // The real shape is restored before the matrix is destroyed.
  detail::TMat4DTestAccess::FakeSizes(m, 1, 1, 1);
}

TEST(Mat4DCore, MemoryConsumedInMebibytes) {
  struct Case {
    Integer Nc, Nr, Nl, Nt;
    Double MiB;
  };
  // 1024 * 1024 * 8 bytes = 8 MiB; 3 * 5 * 7 * 11 * 8 / 2^20 = 9240 / 1048576.
  for (const Case& c : std::vector<Case>{
           {1024, 1024, 1, 1, 8.0}, {1, 1, 1, 1, 8.0 / 1048576}, {3, 5, 7, 11, 9240.0 / 1048576}}) {
    TMat4D m(nullptr);
    m.Resize(c.Nc, c.Nr, c.Nl, c.Nt);
    // The size counts the cells alone, at 8 bytes each.
    EXPECT_DOUBLE_EQ(m.MemoryConsumed(), c.MiB);
  }
}

TEST(Mat4DCore, AssignCopiesEverythingButFiresNothing) {
  auto Src = MakeMat4D(3, 2, 2, 2, CellCode);
  Src->SetDataID(u"scan 7");
  int SrcChanges = 0, Percents = 0, Reads = 0;
  Src->OnChange = [&](TObject*) { ++SrcChanges; };
  Src->OnPercentDone = [&](TObject*, Integer) { ++Percents; };
  Src->OnReadElement = [&](TObject*, Integer, Integer, Integer, Integer, Double) { ++Reads; };
  TMat4D Dst(nullptr);
  int DstEvents = 0;
  // These handlers must stay silent during Assign and are replaced by it.
  Dst.OnResize = [&](TObject*) { ++DstEvents; };
  Dst.OnChange = [&](TObject*) { ++DstEvents; };
  Dst.Assign(Src.get());
  EXPECT_EQ(DstEvents, 0);
  EXPECT_EQ(SrcChanges, 0);
  EXPECT_EQ(Sizes4D(Dst), Sizes4D(*Src));
  EXPECT_EQ(Cells4D(Dst), Cells4D(*Src));
  EXPECT_EQ(Dst.DataID(), u"scan 7");
  // The handlers are the source's now.
  Dst.SetVal(1, 1, 1, 1, 5);
  EXPECT_EQ(SrcChanges, 1);
  // The source had no resize handler, so the one set on the target is gone: empty handlers are
  // copied too.
  EXPECT_FALSE(Dst.OnResize);
  detail::TMat4DTestAccess::PercDone(Dst, nullptr, 50);
  detail::TMat4DTestAccess::ReadElement(Dst, nullptr, 1, 1, 1, 1, 2.0);
  EXPECT_EQ(Percents, 1);
  EXPECT_EQ(Reads, 1);

  TMat4D Back(nullptr);
  // AssignTo is the same copy seen from the source. With a class that is not a matrix, both
  // directions raise, and the message names the source first.
  Src->AssignTo(&Back);
  EXPECT_EQ(Cells4D(Back), Cells4D(*Src));
  TComponent Other(nullptr);
  KYT_EXPECT_RAISES(Src->AssignTo(&Other), EConvertError, "Cannot assign a TMat4D to a TComponent");
  KYT_EXPECT_RAISES(Dst.Assign(&Other), EConvertError, "Cannot assign a TComponent to a TMat4D");
}

TEST(Mat4DCore, EventsNameTheMatrixAsSender) {
  TMat4D m(nullptr);
  TObject* Seen[2] = {};
  Integer Args[6] = {};
  m.OnPercentDone = [&](TObject* Sender, Integer p) {
    Seen[0] = Sender;
    Args[0] = p;
  };
  m.OnReadElement = [&](TObject* Sender, Integer x, Integer y, Integer z, Integer t, Double v) {
    Seen[1] = Sender;
    Args[1] = x, Args[2] = y, Args[3] = z, Args[4] = t, Args[5] = static_cast<Integer>(v);
  };
  // A foreign sender is passed in, but the handlers must receive the matrix itself; the other
  // arguments arrive unchanged.
  TComponent Other(nullptr);
  detail::TMat4DTestAccess::PercDone(m, &Other, 42);
  detail::TMat4DTestAccess::ReadElement(m, &Other, 1, 2, 3, 4, 5.0);
  EXPECT_EQ(Seen[0], &m);
  EXPECT_EQ(Seen[1], &m);
  EXPECT_EQ(std::vector<Integer>(Args, Args + 6), (std::vector<Integer>{42, 1, 2, 3, 4, 5}));
}

TEST(Mat4DCore, CloneCopiesCellsWithProgress) {
  // The size is chosen so that 15000 pixels give a step other than 1 and the progress count can be
  // checked.
  auto Src = MakeMat4D(150, 100, 2, 1, [](Integer x, Integer y, Integer z, Integer) {
    return x * 0.5 + y * 1000 + z * 1e6;
  });
  Src->SetDataID(u"source");
  TMat4D Dst(nullptr);
  Dst.SetDataID(u"dest");
  TEventRecorder Rec(Dst);
  const test::ScopedValue Count(ProcStat, 0.0);
  Dst.Clone(Src.get());
  // step = 150 * 100 div 100 + 1 = 151: one step for each multiple of 151 up to 15000, 99 in all.
  EXPECT_EQ(ProcStat.load(), 99.0);
  EXPECT_EQ(Cells4D(Dst), Cells4D(*Src));
  // Clone takes over sizes and cells but leaves the target its own id, whereas Assign copies the
  // id and the handlers.
  EXPECT_EQ(Dst.DataID(), u"dest");
  // The cells are copied without a change for each one. A single change follows at the end, after
  // the pair from the resize.
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change"}));

  Rec.Clear();
  Dst.Clone(Src.get());  // same sizes: no resize events
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
  Rec.Clear();
  // A null source is ignored without an event.
  Dst.Clone(nullptr);
  EXPECT_TRUE(Rec.Events().empty());
  // Cloning a matrix onto itself must not lose its cells.
  Dst.Clone(&Dst);
  EXPECT_EQ(Cells4D(Dst), Cells4D(*Src));
}

}  // namespace
}  // namespace kyt
