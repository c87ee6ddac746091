/*
 * Checks how a four-dimensional matrix is cut, resampled, transposed, mirrored and filled. A
 * typical test builds a matrix whose cells hold a code of their own indices, runs one operation,
 * and compares every cell with the code of the old cell that should now stand there, so a
 * misplaced cell shows up as a wrong value. Event recorders are attached after the matrix is built
 * and pin down which notifications an operation sends, and in what order. Refused or aborted calls
 * must leave cells and events untouched. Random fills are checked by setting the global seed again
 * and repeating the draws, so those tests depend on the exact order of the draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::CellCode;
using test::Cells4D;
using test::MakeMat4D;
using test::Sizes4D;
using test::TEventRecorder;

// Records the percentages of OnPercentDone.
std::shared_ptr<std::vector<Integer>> RecordPercents(TMat4D& m) {
  // The log is shared between the returned pointer and the handler, which captures it by value. It
  // therefore stays valid after this function returns, for as long as either of them holds it.
  auto Log = std::make_shared<std::vector<Integer>>();
  m.OnPercentDone = [Log](TObject*, Integer p) { Log->push_back(p); };
  return Log;
}

// Expects m to hold, at every (x, y, z, t), CellCode of the old cell that Map gives.
template <class F>
void ExpectCodes(const TMat4D& m, F Map) {
  // Indices start at 1 and the bounds come from m itself, so a matrix of the wrong size could
  // still pass, and an empty one passes without a single comparison. Callers whose operation
  // changes the size check Sizes4D first.
  for (Integer t = 1; t <= m.NrOfTimeSlots(); ++t)
    for (Integer z = 1; z <= m.NrOfLayers(); ++z)
      for (Integer y = 1; y <= m.NrOfRows(); ++y)
        for (Integer x = 1; x <= m.NrOfColumns(); ++x)
          EXPECT_EQ(m.GetVal(x, y, z, t), Map(x, y, z, t)) << x << " " << y << " " << z << " " << t;
}

TEST(Mat4DReshape, CutKeepsTheBlock) {
  struct Case {
    const char* Name;
    Integer Ranges[8];
    std::vector<Integer> Sizes;
    Integer Offset[4];  // old index = new index + offset
  };
  // A pair 0, 0 selects the whole dimension. In the last case columns 9, 3 are pulled in to 4, 3
  // and exchanged to 3 .. 4, which gives size 2 and offset 2; rows 0, 1 become the single row 1;
  // time slots 2, 1 become 1 .. 2.
  const std::vector<Case> Cases = {
      {"whole", {0, 0, 0, 0, 0, 0, 0, 0}, {4, 3, 3, 2}, {0, 0, 0, 0}},
      {"inner", {2, 3, 2, 3, 2, 3, 2, 2}, {2, 2, 2, 1}, {1, 1, 1, 1}},
      {"reversed and pulled in", {9, 3, 0, 1, 3, 3, 2, 1}, {2, 1, 1, 2}, {2, 0, 2, 0}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMat4D(4, 3, 3, 2, CellCode);
    TEventRecorder Rec(*m);
    const Integer* r = c.Ranges;
    m->Cut(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    EXPECT_EQ(Sizes4D(*m), c.Sizes);
    ExpectCodes(*m, [&](Integer x, Integer y, Integer z, Integer t) {
      return CellCode(x + c.Offset[0], y + c.Offset[1], z + c.Offset[2], t + c.Offset[3]);
    });
    // The order matters here: the change is announced before the resize, and each exactly once,
    // even when the cut keeps the whole matrix.
    EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize"}));
  }
  // The two cells of the first row between columns 2 and 3 of a 4 x 2 matrix.
  auto m = MakeMat4D(4, 2, 1, 1, CellCode);
  m->Cut(2, 3, 1, 1, 1, 1, 1, 1);
  // Comparing the flat list of cells also fixes their number, which ExpectCodes alone would not
  // do.
  EXPECT_EQ(Cells4D(*m), (std::vector<Double>{CellCode(2, 1, 1, 1), CellCode(3, 1, 1, 1)}));
}

TEST(Mat4DReshape, CutReportsEachLayerAndTimeSlotTwice) {
  auto m = MakeMat4D(2, 2, 2, 3, CellCode);
  const auto Log = RecordPercents(*m);
  m->Cut(0, 0, 0, 0, 0, 0, 0, 0);
  // 2 * 2 layers * 3 time slots = 12 units, each reported: Round(k * 100 / 12), halves to even.
  EXPECT_EQ(*Log, (std::vector<Integer>{8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100}));
}

// An exception thrown by the progress handler passes through Cut to the caller, and the matrix
// keeps both its size and its cells.
TEST(Mat4DReshape, CutStoppedByItsHandlerLeavesTheMatrix) {
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  const std::vector<Double> Before = Cells4D(*m);
  // Two layers and two time slots make 2 * 2 * 2 = 8 units, reported as 12, 25, 38, 50, 62 and so
  // on. The handler thus throws at the fifth report, in the second half of the work, when an
  // implementation that wrote into the matrix early would already have damaged it.
  m->OnPercentDone = [](TObject*, Integer p) {
    if (p > 50) throw EAbort(u"stop");
  };
  KYT_EXPECT_RAISES(m->Cut(1, 2, 1, 1, 1, 2, 1, 2), EAbort, "stop");
  EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{3, 2, 2, 2}));
  EXPECT_EQ(Cells4D(*m), Before);
}

TEST(Mat4DReshape, ResampleKeepsOrAveragesBlocks) {
  // Five columns of one row: 1 2 3 4 5.
  auto Row = [] {
    return MakeMat4D(5, 1, 1, 1, [](Integer x, Integer, Integer, Integer) { return x; });
  };
  struct Case {
    const char* Name;
    Integer XDiv, XOffset;
    bool Average;
    std::vector<Double> Want;
  };
  // An offset is first reduced by the divisor, keeping its sign: 2 with divisor 2 acts as 0, 5
  // acts as 1, and -1 stays -1. Result column i then starts at old column (i - 1) * XDiv + 1 +
  // offset, and the number of results is rounded up. With offset -1 the starts are 0, 2 and 4;
  // averaging takes the missing column 0 as 0.0, so the first block gives (0 + 1) / 2 = 0.5.
  const std::vector<Case> Cases = {
      {"every second", 2, 0, false, {1, 3, 5}},
      {"every second from 2", 2, 1, false, {2, 4}},
      {"offset equal to the divisor", 2, 2, false, {1, 3, 5}},
      {"offset beyond the divisor", 2, 5, false, {2, 4}},
      {"negative offset", 2, -1, false, {0, 2, 4}},  // column 0 lies outside: 0.0
      {"every column", 1, 0, false, {1, 2, 3, 4, 5}},
      // (1 + 2) / 2, (3 + 4) / 2, and 5 / 2: a cut-off block still divides by its full size.
      {"pairs averaged", 2, 0, true, {1.5, 3.5, 2.5}},
      {"pairs from 2 averaged", 2, 1, true, {2.5, 4.5}},
      {"negative offset averaged", 2, -1, true, {0.5, 2.5, 4.5}},
      {"divisor beyond the size", 9, 0, true, {15.0 / 9}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = Row();
    TEventRecorder Rec(*m);
    m->Resample(c.XDiv, c.XOffset, 1, 0, 1, 0, 1, 0, c.Average);
    EXPECT_EQ(Cells4D(*m), c.Want);
    // Even divisor 1 with offset 0, which changes no cell, sends both events.
    EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize"}));
  }
}

TEST(Mat4DReshape, ResampleInFourDimensions) {
  auto m = MakeMat4D(4, 4, 2, 3, CellCode);
  const auto Log = RecordPercents(*m);
  // Rows from the second in steps of 2, time slots in steps of 2; columns and layers kept.
  m->Resample(1, 0, 2, 1, 1, 0, 2, 0, false);
  // Rows 2 and 4 remain of four, and time slots 1 and 3 of three, since the count of time slots is
  // rounded up from 3 / 2.
  EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{4, 2, 2, 2}));
  ExpectCodes(*m, [](Integer x, Integer y, Integer z, Integer t) {
    return CellCode(x, 2 * y, z, 2 * t - 1);
  });
  // One unit per result (time slot, layer): 4 units, 25 % each.
  EXPECT_EQ(*Log, (std::vector<Integer>{25, 50, 75, 100}));

  // Blocks of 2 x 2 x 2 x 2 averaged: the code is linear in every index, so a full block's mean
  // is the code at the block's centre; the time slots 3 .. 4 block holds only slot 3, whose
  // eight cells are summed and divided by 16.
  auto a = MakeMat4D(4, 4, 2, 3, CellCode);
  a->Resample(2, 0, 2, 0, 2, 0, 2, 0, true);
  EXPECT_EQ(Sizes4D(*a), (std::vector<Integer>{2, 2, 1, 2}));
  for (Integer y = 1; y <= 2; ++y)
    for (Integer x = 1; x <= 2; ++x) {
      // Result column x covers old columns 2x - 1 and 2x, whose mean is 2x - 0.5; rows work alike,
      // and layers 1 and 2 have the mean 1.5. For x = y = 1 this is 1500 + 150 + 15 = 1665, so
      // time slot 1 expects 1666.5 and the half-filled time slot 2 expects (1665 + 3) / 2 = 834.
      const Double Centre = 1000.0 * (2 * x - 0.5) + 100.0 * (2 * y - 0.5) + 10.0 * 1.5;
      EXPECT_DOUBLE_EQ(a->GetVal(x, y, 1, 1), Centre + 1.5);
      EXPECT_DOUBLE_EQ(a->GetVal(x, y, 1, 2), (Centre + 3) / 2);
    }
}

// All four divisors are looked at for a zero before a negative one is reported, so { -2, 1, 1, 0 }
// raises the division error although the negative divisor comes first.
TEST(Mat4DReshape, ResampleRefusesBadDivisorsBeforeChangingAnything) {
  struct Case {
    Integer Div[4];
    bool Zero;
  };
  for (const Case& c : std::vector<Case>{{{0, 1, 1, 1}, true},
                                         {{1, 1, 1, 0}, true},
                                         {{-2, 1, 1, 0}, true},  // a zero wins
                                         {{1, -1, 1, 1}, false},
                                         {{1, 1, 1, -3}, false}}) {
    auto m = MakeMat4D(3, 2, 2, 2, CellCode);
    TEventRecorder Rec(*m);
    const std::vector<Double> Before = Cells4D(*m);
    // Wrapped in a lambda so that both branches below make the same call and differ only in the
    // exception they expect.
    auto Call = [&] { m->Resample(c.Div[0], 0, c.Div[1], 0, c.Div[2], 0, c.Div[3], 0, true); };
    if (c.Zero)
      KYT_EXPECT_RAISES(Call(), EDivByZero, "Division by zero");
    else
      KYT_EXPECT_RAISES(Call(), EKYTMatrixError, "Resample: negative divisor");
    EXPECT_EQ(Cells4D(*m), Before);
    EXPECT_TRUE(Rec.Events().empty());
  }
}

TEST(Mat4DReshape, TransposeExchangesColumnsAndRows) {
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  TEventRecorder Rec(*m);
  // The result tells success from an abort. Layers and time slots stay where they are; only the
  // first two indices change places, so 3 x 2 becomes 2 x 3.
  EXPECT_TRUE(m->Transpose());
  EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{2, 3, 2, 2}));
  ExpectCodes(*m, [](Integer x, Integer y, Integer z, Integer t) { return CellCode(y, x, z, t); });
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize"}));

  auto p = MakeMat4D(2, 2, 1, 1, CellCode);
  const auto Log = RecordPercents(*p);
  EXPECT_TRUE(p->Transpose());
  // 2 passes over 2 x 2 pixels: Round(k * 100 / 8) with halves to even.
  EXPECT_EQ(*Log, (std::vector<Integer>{12, 25, 38, 50, 62, 75, 88, 100}));
}

// An abort through the global switch is no exception: Transpose returns false, sends no event and
// leaves size and cells as they were, in whichever pass the switch is noticed.
TEST(Mat4DReshape, AbortedTransposeLeavesTheMatrixAndReportsFailure) {
  struct Case {
    const char* Name;
    bool SetBefore;
    Integer AbortAtPercent;  // the OnPercentDone handler sets the abort switch there
  };
  // The two passes share the percentage evenly, so 25 falls in the first and 60 in the second. The
  // 0 of the first case means that the handler never touches the switch.
  const std::vector<Case> Cases = {
      {"set before", true, 0}, {"set in the first pass", false, 25}, {"in the second", false, 60}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The handler writes to this global, so every case has to set its own starting value;
    // otherwise a switch left on by one case would abort the next at once.
    const test::ScopedValue Abort(AbortMathProc, c.SetBefore);
    auto m = MakeMat4D(4, 2, 2, 1, CellCode);
    const std::vector<Double> Before = Cells4D(*m);
    TEventRecorder Rec(*m);
    m->OnPercentDone = [&](TObject*, Integer p) {
      // Without the test for > 0, a case with percentage 0 would set the switch at its first
      // report.
      if (c.AbortAtPercent > 0 && p >= c.AbortAtPercent) AbortMathProc = true;
    };
    EXPECT_FALSE(m->Transpose());
    EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{4, 2, 2, 1}));
    EXPECT_EQ(Cells4D(*m), Before);
    EXPECT_TRUE(Rec.Events().empty());
  }
}

TEST(Mat4DReshape, TransposeReportsAnyErrorAsHeapError) {
  auto m = MakeMat4D(2, 3, 1, 1, CellCode);
  m->SetName(u"Volume");
  // OnResize fires inside Transpose, so this conversion error is raised there. The caller sees
  // neither its class nor its text "handler", only the matrix error with the component's name.
  m->OnResize = [](TObject*) { throw EConvertError(u"handler"); };
  KYT_EXPECT_RAISES(m->Transpose(), EKYTMatrixError,
                    "Component \"Volume\": not enough memory on heap");
}

TEST(Mat4DReshape, MirrorsReverseOneDimension) {
  using Mirror = void (TMat4D::*)();
  struct Case {
    const char* Name;
    Mirror Op;
    int Dim;  // 0 columns .. 3 time slots
  };
  const std::vector<Case> Cases = {{"columns", &TMat4D::MirrorColumns, 0},
                                   {"rows", &TMat4D::MirrorRows, 1},
                                   {"layers", &TMat4D::MirrorLayers, 2},
                                   {"time slots", &TMat4D::MirrorTimeSlots, 3}};
  // Sizes 4 (even), 5 (odd, the middle stays) and 1 (nothing moves) along the mirrored one.
  for (const Case& c : Cases)
    for (const Integer n : {4, 5, 1}) {
      SCOPED_TRACE(testing::Message() << c.Name << " " << n);
      Integer Size[4] = {2, 3, 2, 2};
      Size[c.Dim] = n;
      auto m = MakeMat4D(Size[0], Size[1], Size[2], Size[3], CellCode);
      TEventRecorder Rec(*m);
      ((*m).*c.Op)();
      ExpectCodes(*m, [&](Integer x, Integer y, Integer z, Integer t) {
        Integer i[4] = {x, y, z, t};
        // Index i takes its value from n + 1 - i. With n = 5, cell 1 comes from 5 and cell 3 from
        // itself; with n = 1 nothing moves.
        i[c.Dim] = n + 1 - i[c.Dim];
        return CellCode(i[0], i[1], i[2], i[3]);
      });
      // Mirroring keeps the size, so there is no resize event, but a change is announced even for
      // size 1, where no cell moves.
      EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
    }
}

// ProcStat counts whole steps only, and units left over at the end are not counted: 200 units in
// steps of 3 give 66, not 67, and 1200 units in steps of 13 give 92. A change to the step formula
// or to the unit loops shows up here.
TEST(Mat4DReshape, MirrorsTakeProgressSteps) {
  struct Case {
    const char* Name;
    void (TMat4D::*Op)();
    Integer Size[4];
    Double Steps;
  };
  // MirrorColumns on 5 x 10 x 10: step Trunc(5 * 0.005 * 10 * 10) + 1 = 3 over 2 pairs * 100
  // (row, layer) units: 66 steps. MirrorRows on 3 x 4 x 5: step Trunc(0.3) + 1 = 1 over 2 pairs
  // * 15 (column, layer) units: 30. MirrorLayers on 2 x 2 x 7: step 1, 3 pairs * 4 units: 12.
  // MirrorTimeSlots on 20 x 20 x 1 x 6: step Trunc(20 * 0.005 * 20 * 6) + 1 = 13 over 3 pairs *
  // 400 units: 92.
  const std::vector<Case> Cases = {
      {"columns", &TMat4D::MirrorColumns, {5, 10, 10, 1}, 66},
      {"rows", &TMat4D::MirrorRows, {3, 4, 5, 1}, 30},
      {"layers", &TMat4D::MirrorLayers, {2, 2, 7, 1}, 12},
      {"time slots", &TMat4D::MirrorTimeSlots, {20, 20, 1, 6}, 92},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMat4D(c.Size[0], c.Size[1], c.Size[2], c.Size[3], CellCode);
    // The counter is global, so it is set to zero before each operation; the expected counts
    // assume that start.
    const test::ScopedValue Count(ProcStat, 0.0);
    ((*m).*c.Op)();
    EXPECT_EQ(ProcStat.load(), c.Steps);
  }
}

TEST(Mat4DFill, ConstantsDiagonalAndSeries) {
  auto m = MakeMat4D(3, 3, 2, 5, CellCode);
  TEventRecorder Rec(*m);
  // The diagonal ends at the smallest dimension, here the 2 layers, although there are 5 time
  // slots.
  m->FillDiag(-1);
  ExpectCodes(*m, [](Integer x, Integer y, Integer z, Integer t) {
    const bool Diag = x == y && y == z && z == t;  // (1,1,1,1) and (2,2,2,2) only
    return Diag ? -1.0 : CellCode(x, y, z, t);
  });
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});

  // Random values first, so that the zeros checked below can only come from Fill. The matrix has 3
  // * 3 * 2 * 5 = 90 cells.
  m->FillRandomUniform(-3, 7);
  m->Fill(0.0);
  EXPECT_EQ(Cells4D(*m), std::vector<Double>(90, 0.0));
  m->Fill(2.5);
  EXPECT_EQ(Cells4D(*m), std::vector<Double>(90, 2.5));

  Rec.Clear();
  auto s = MakeMat4D(2, 2, 1, 1, CellCode);
  TEventRecorder SRec(*s);
  // The arguments are the first value and the step. Columns run fastest, and unlike Fill's
  // neighbours above that report a change, this fill sends no event.
  s->FillSerial(1, 1);
  EXPECT_EQ(Cells4D(*s), (std::vector<Double>{1, 2, 3, 4}));  // (1,1) (2,1) (1,2) (2,2)
  EXPECT_TRUE(SRec.Events().empty());
  // A running sum: ten additions of 0.1 give 0.9999999999999999 (python3: v = 0.0, ten times
  // v += 0.1), not 10 * 0.1 = 1.0.
  TMat4D r(nullptr);
  r.Resize(11, 1, 1, 1);
  // The first cell holds the start value, so the eleventh is the one reached after ten additions.
  r.FillSerial(0.0, 0.1);
  EXPECT_EQ(r.GetVal(11, 1, 1, 1), 0.9999999999999999);
}

TEST(Mat4DFill, RandomFillsVisitColumnsFirstAndTimeSlotsLast) {
  auto m = MakeMat4D(2, 2, 2, 2, CellCode);
  // Both fill and replay draw from the global generator, so the seed must be set directly before
  // each of them, with no other draw in between.
  const test::ScopedValue Seed(RandSeed, 12345);
  m->FillRandomUniform(10, 20);
  // The same draws again, cell by cell in block order: column, row, layer, time slot.
  RandSeed = 12345;
  // The time slot is the innermost loop here, the opposite of FillSerial, where the column runs
  // fastest. Reordering these loops would assign the same draws to other cells.
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 2; ++y)
      for (Integer z = 1; z <= 2; ++z)
        for (Integer t = 1; t <= 2; ++t)
          EXPECT_EQ(m->GetVal(x, y, z, t), 10 + 10 * Random()) << x << y << z << t;
  // The normal deviates keep a cached second deviate between calls, so their sequence is not
  // replayed here; without spread every cell is the mean, and 4000 deviates have about the
  // asked mean and spread.
  m->FillRandomGauss(5, 0);
  EXPECT_EQ(Cells4D(*m), std::vector<Double>(16, 5.0));
  TMat4D g(nullptr);
  g.Resize(10, 20, 4, 5);
  g.FillRandomGauss(5, 2);
  Double Mean = 0, Variance = 0;
  // Ranges of 0, 0 take in the whole matrix, so mean and variance cover all 10 * 20 * 4 * 5 = 4000
  // cells.
  g.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
  EXPECT_NEAR(Mean, 5, 0.2);  // the standard error is 2 / sqrt(4000) = 0.03
  EXPECT_NEAR(std::sqrt(Variance), 2, 0.2);
}

TEST(Mat4DFill, FillLayer) {
  auto m = MakeMat4D(2, 2, 2, 2, CellCode);
  TEventRecorder Rec(*m);
  const std::vector<Double> Before = Cells4D(*m);
  // The form with two arguments returns no code here: a layer outside 1 .. 2 is passed over
  // without a change or an event. A valid layer is filled in every time slot.
  m->FillLayer(3, 9.0);
  m->FillLayer(0, 9.0);
  EXPECT_EQ(Cells4D(*m), Before);
  EXPECT_TRUE(Rec.Events().empty());
  m->FillLayer(2, 9.0);
  ExpectCodes(*m, [](Integer x, Integer y, Integer z, Integer t) {
    return z == 2 ? 9.0 : CellCode(x, y, z, t);
  });
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});

  struct Case {
    Integer Layer, TimeSlot, Mode, Result;
  };
  // Results are -1 for the layer, -2 for the time slot and -3 for the mode, which must be 0 .. 2.
  // When several are wrong the last of these wins: { 0, 0, 9 } gives -3 and { 0, 0, 0 } gives -2.
  for (const Case& c : std::vector<Case>{{1, 1, 3, -3},
                                         {0, 0, 9, -3},
                                         {0, 1, 0, -1},
                                         {1, 3, 0, -2},
                                         {0, 0, 0, -2},
                                         {1, 1, -1, -3}}) {
    SCOPED_TRACE(testing::Message() << c.Layer << " " << c.TimeSlot << " " << c.Mode);
    auto k = MakeMat4D(2, 2, 2, 2, CellCode);
    TEventRecorder KRec(*k);
    EXPECT_EQ(k->FillLayer(c.Layer, c.TimeSlot, c.Mode, 1, 2), c.Result);
    EXPECT_EQ(Cells4D(*k), Before);
    EXPECT_TRUE(KRec.Events().empty());
  }
  auto k = MakeMat4D(2, 2, 2, 2, CellCode);
  TEventRecorder KRec(*k);
  // Mode 0 writes the first parameter as a constant, and only into the given layer of the given
  // time slot.
  EXPECT_EQ(k->FillLayer(1, 2, 0, 4.5, 0), 0);
  ExpectCodes(*k, [](Integer x, Integer y, Integer z, Integer t) {
    return z == 1 && t == 2 ? 4.5 : CellCode(x, y, z, t);
  });
  EXPECT_EQ(KRec.Events(), std::vector<std::string>{"change"});
  // Modes 1 and 2 draw column by column, row by row.
  const test::ScopedValue Seed(RandSeed, 99);
  // Mode 1 draws uniformly between the two parameters, so 3 and 5 give 3 + 2 * Random().
  EXPECT_EQ(k->FillLayer(2, 1, 1, 3, 5), 0);
  RandSeed = 99;
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 2; ++y) EXPECT_EQ(k->GetVal(x, y, 2, 1), 3 + 2 * Random());
  EXPECT_EQ(k->FillLayer(2, 1, 2, 3, 0), 0);  // normal deviates without spread: par1
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 2; ++y) EXPECT_EQ(k->GetVal(x, y, 2, 1), 3.0);
}

TEST(Mat4DFill, AccumulateLayer) {
  const TDouble2DArray Src = {{0.5, 1.5}, {2.5, 3.5}, {4.5, 5.5}};  // 3 columns of 2 rows
  struct Case {
    const char* Name;
    TDouble2DArray Array;
    Integer Layer, TimeSlot, Result;
  };
  // The array must suit the matrix in every column, not just the first. Codes are -1 for the
  // array, -2 for the layer and -3 for the time slot, and a later one replaces an earlier one, so
  // "all wrong" gives -3.
  const std::vector<Case> Cases = {
      {"too few columns", {{1, 2}, {3, 4}}, 1, 1, -1},
      {"short first column", {{1}, {3, 4}, {5, 6}}, 1, 1, -1},
      {"short later column", {{1, 2}, {3, 4}, {5}}, 1, 1, -1},
      {"layer 0", Src, 0, 1, -2},
      {"time slot 0", Src, 1, 0, -3},
      {"all wrong", {}, 5, 5, -3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMat4D(3, 2, 2, 2, CellCode);
    const std::vector<Double> Before = Cells4D(*m);
    TEventRecorder Rec(*m);
    EXPECT_EQ(m->AccumulateLayer(c.Layer, c.TimeSlot, c.Array), c.Result);
    EXPECT_EQ(Cells4D(*m), Before);
    EXPECT_TRUE(Rec.Events().empty());
  }
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  TEventRecorder Rec(*m);
  EXPECT_EQ(m->AccumulateLayer(2, 1, Src), 0);
  ExpectCodes(*m, [&](Integer x, Integer y, Integer z, Integer t) {
    // The array is indexed by column, then row, from 0, while the matrix counts from 1.
    const Double Add = z == 2 && t == 1 ? Src[x - 1][y - 1] : 0.0;
    return CellCode(x, y, z, t) + Add;
  });
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(Mat4DFill, MultiplyLayersByArray) {
  const TDouble2DArray F = {{2, 3}, {5, 7}, {11, 13}};  // 3 columns of 2 rows
  struct Case {
    const char* Name;
    TDouble2DArray Factors;
    Integer R[8];
    Integer Result;
  };
  // Ranges are checked strictly here, where Cut would pull them in: columns 1 .. 4 of 3 are
  // refused, and so is the layer pair 0, 1. The codes run from -1 for the array to -5 for the time
  // slots, and with both array and rows wrong the rows' -3 is returned.
  const std::vector<Case> Cases = {
      {"short column", {{2, 3}, {5}, {11, 13}}, {0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"columns beyond", F, {1, 4, 0, 0, 0, 0, 0, 0}, -2},
      {"rows beyond", F, {0, 0, 1, 3, 0, 0, 0, 0}, -3},
      {"layer 0", F, {0, 0, 0, 0, 0, 1, 0, 0}, -4},
      {"time slots beyond", F, {0, 0, 0, 0, 0, 0, 2, 3}, -5},
      {"array and rows wrong", {}, {0, 0, 1, 3, 0, 0, 0, 0}, -3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMat4D(3, 2, 2, 2, CellCode);
    const std::vector<Double> Before = Cells4D(*m);
    const Integer* r = c.R;
    EXPECT_EQ(m->MultiplyLayersByArray(c.Factors, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]),
              c.Result);
    EXPECT_EQ(Cells4D(*m), Before);
  }
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  TEventRecorder Rec(*m);
  // Columns 3 .. 1 (exchanged), row 2 only, all layers, time slot 2 only.
  EXPECT_EQ(m->MultiplyLayersByArray(F, 3, 1, 2, 2, 0, 0, 2, 2), 0);
  ExpectCodes(*m, [&](Integer x, Integer y, Integer z, Integer t) {
    // Factors are picked by the cell's own column and row, not by its place in the range. Row 2
    // therefore uses the second entry of each column: 3, 7 and 13.
    const Double Factor = y == 2 && t == 2 ? F[x - 1][y - 1] : 1.0;
    return CellCode(x, y, z, t) * Factor;
  });
  // Unlike AccumulateLayer, a successful multiplication sends no change event.
  EXPECT_TRUE(Rec.Events().empty());
}

}  // namespace
}  // namespace kyt
