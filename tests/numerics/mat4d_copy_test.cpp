// TMat4D: copies to and from other matrices, vectors and arrays, the array and matrix copy
// routines of the unit, and the XML element.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"

namespace kyt {

namespace detail {
// Opens the private XML step of the matrix to the tests, so that a single tag can be fed in and
// its return code checked without writing a file.
struct TMat4DXmlTestAccess {
  // In the tests below a step returns 0 while the element goes on, 1 once the end tag closes it
  // and -1 when the tag is refused.
  static Integer Step(TMat4D& m, TMatXmlTag Tag, const String& Attributes, const String& Content) {
    return m.ProcessXmlTag(Tag, Attributes, Content);
  }
  // Step bypasses the load routines, so a test that drives the tags by hand sets this flag itself
  // before the first one.
  static void SetFirstCell(TMat4D& m, bool v) { m.FirstCell = v; }
};
}  // namespace detail

namespace {

using test::CellCode;
using test::Cells;
using test::Cells4D;
using test::MakeMat4D;
using test::Sizes4D;
using test::TEventRecorder;

// Fills the cells from their own indexes. A test can then name the expected value of a copied cell
// by its source position, and a cell that lands in the wrong place shows up.
std::unique_ptr<TMat4D> Coded(Integer Nc, Integer Nr, Integer Nl, Integer Nt) {
  return MakeMat4D(Nc, Nr, Nl, Nt, CellCode);
}

// The layers of pixel (x, y) in time slot t.
std::vector<Double> Pixel(const TMat4D& m, Integer x, Integer y, Integer t) {
  // Matrix indexes start at 1 and vector indexes at 0, so layer z ends up in v[z - 1].
  std::vector<Double> v;
  for (Integer z = 1; z <= m.NrOfLayers(); ++z) v.push_back(m.GetVal(x, y, z, t));
  return v;
}

// ---- CopyFrom ----------------------------------------------------------------------------------

TEST(Mat4DCopy, CopyFromShiftsTheWholeSource) {
  // The source block is given as four low/high pairs (columns, rows, layers, time slots), followed
  // by the destination cell. A pair of zeros stands for the full range of that dimension.
  auto Src = Coded(3, 2, 2, 2);
  // The -1 marks cells the copy must not touch; here that is column 1, because the block starts at
  // column 2.
  auto m = MakeMat4D(3, 2, 2, 2, [](Integer, Integer, Integer, Integer) { return -1.0; });
  // The recorder is attached after the fill, so it sees the events of CopyFrom alone: one change
  // for each cell written and one more at the end.
  TEventRecorder Rec(*m);
  m->CopyFrom(Src.get(), 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 1);
  for (Integer t = 1; t <= 2; ++t)
    for (Integer z = 1; z <= 2; ++z)
      for (Integer y = 1; y <= 2; ++y)
        for (Integer x = 1; x <= 3; ++x)
          EXPECT_EQ(m->GetVal(x, y, z, t), x == 1 ? -1.0 : CellCode(x - 1, y, z, t));
  // 2 source columns of 2 x 2 x 2 cells land; the third column falls outside.
  EXPECT_EQ(Rec.Events(), test::Seq({TEventRecorder::Repeat("change", 16), {"change"}}));
  Rec.Clear();
  // A null source is ignored completely; even the closing change event is missing.
  m->CopyFrom(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
  EXPECT_TRUE(Rec.Events().empty());
}

// Source bounds are repaired rather than refused: an index outside is pulled to the nearest valid
// one, and a reversed pair is swapped. The destination position is taken as given.
TEST(Mat4DCopy, CopyFromClampsTheSourceBlock) {
  auto Src = Coded(4, 3, 3, 2);
  auto m = MakeMat4D(2, 2, 2, 2, [](Integer, Integer, Integer, Integer) { return 0.0; });
  // Columns 5 .. 3 -> 3 .. 4, rows -1 .. 2 -> 1 .. 2, layer 3, time slot 9 -> 2.
  m->CopyFrom(Src.get(), 5, 3, -1, 2, 3, 3, 9, 9, 1, 1, 2, 1);
  // The repaired block starts at source cell (3, 1, 3, 2) and goes to (1, 1, 2, 1), so its far
  // corner (4, 2, 3, 2) arrives at (2, 2, 2, 1).
  EXPECT_EQ(m->GetVal(1, 1, 2, 1), CellCode(3, 1, 3, 2));
  EXPECT_EQ(m->GetVal(2, 2, 2, 1), CellCode(4, 2, 3, 2));
  // The block is one layer and one time slot thick. The neighbouring layer and the other slot
  // therefore keep their 0.
  EXPECT_EQ(m->GetVal(1, 1, 1, 1), 0.0);
  EXPECT_EQ(m->GetVal(1, 1, 2, 2), 0.0);
}

// Source and destination are the same matrix here, so the copy must not read a cell it has already
// overwritten. Copying 1 .. 4 onto 2 .. 5 in ascending order would smear the first value into 1 1
// 1 1 1; copying 2 .. 5 onto 1 .. 4 in descending order would smear the 5 in the same way.
TEST(Mat4DCopy, CopyFromItselfActsAsThroughATemporary) {
  struct Case {
    const char* Name;
    // Source columns Lo .. Hi go to the columns from Dest on. Expected lists the row afterwards
    // for time slot 1; slot 2 holds twice these values.
    Integer Lo, Hi, Dest;
    std::vector<Double> Expected;
  };
  // Columns 1 .. 5 hold 1 .. 5 (in every row, layer and time slot, scaled by the slot).
  for (const Case& c : std::vector<Case>{{"forward overlap", 1, 4, 2, {1, 1, 2, 3, 4}},
                                         {"backward overlap", 2, 5, 1, {2, 3, 4, 5, 5}},
                                         {"onto itself", 1, 5, 1, {1, 2, 3, 4, 5}},
                                         {"disjoint", 1, 2, 4, {1, 2, 3, 1, 2}}}) {
    SCOPED_TRACE(c.Name);
    // The factor t makes the two time slots differ, so a mix-up between them would be noticed.
    auto m = MakeMat4D(5, 2, 2, 2, [](Integer x, Integer, Integer, Integer t) {
      return static_cast<Double>(x * t);
    });
    TEventRecorder Rec(*m);
    m->CopyFrom(m.get(), c.Lo, c.Hi, 0, 0, 0, 0, 0, 0, c.Dest, 1, 1, 1);
    for (Integer t = 1; t <= 2; ++t)
      for (Integer x = 1; x <= 5; ++x) {
        // Two opposite corners of the row and layer ranges are compared, which shows that the
        // overlap is handled beyond the first row and layer.
        EXPECT_EQ(m->GetVal(x, 2, 2, t), c.Expected[static_cast<std::size_t>(x - 1)] * t) << x;
        EXPECT_EQ(m->GetVal(x, 1, 1, t), c.Expected[static_cast<std::size_t>(x - 1)] * t) << x;
      }
    // The columns that land are limited by the block width and by the room left. For the forward
    // overlap that is min(4, 4) = 4 columns times 2 rows, 2 layers and 2 slots, so 32 change
    // events plus the closing one.
    const auto Landed = static_cast<std::size_t>(std::min(c.Hi - c.Lo + 1, 5 - c.Dest + 1)) * 8;
    EXPECT_EQ(Rec.Events().size(), Landed + 1);
  }
  // Overlap across time slots: slot 1 onto slot 2 of the same cells, and back.
  auto m = Coded(2, 2, 1, 3);
  m->CopyFrom(m.get(), 0, 0, 0, 0, 0, 0, 1, 2, 1, 1, 1, 2);
  // Slots 1 and 2 move to 2 and 3, so slot 3 must hold the old slot 2. If slot 2 were overwritten
  // before it was read, slot 3 would show the codes of slot 1.
  for (Integer t = 1; t <= 3; ++t)
    EXPECT_EQ(m->GetVal(2, 1, 1, t), CellCode(2, 1, 1, t == 1 ? 1 : t - 1)) << t;
}

// The target is a single cell, yet progress is counted over the 100 source pixels. The count thus
// depends on the source block and not on how many cells land.
TEST(Mat4DCopy, CopyFromReportsProgressPerSourcePixel) {
  auto Src = Coded(10, 10, 1, 1);
  TMat4D m(nullptr);
  // ProcStat lives outside the matrix, so it is set to 0 here to read the steps of this one call.
  const test::ScopedValue Count(ProcStat, 0.0);
  m.CopyFrom(Src.get(), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1);
  // step = trunc(10 * 10 / 100) + 1 = 2: every second of the 100 pixels.
  EXPECT_EQ(ProcStat.load(), 50.0);
  EXPECT_EQ(m.GetVal(1, 1, 1, 1), CellCode(1, 1, 1, 1));
}

// ---- time slots and layers out of the matrix ----------------------------------------------------

TEST(Mat4DCopy, TimeSlotsAndLayersIntoOtherContainers) {
  // The array routines report a bad position by a return code, while the matrix routines raise an
  // exception that carries the component name. In both cases the destination must stay as it was.
  auto m = Coded(3, 2, 4, 2);
  m->SetName(u"Cube");
  // A recognisable value shows whether a refused call has touched or resized the array.
  TDouble3DArray a3 = {{{7.0}}};
  EXPECT_EQ(m->CopyTimeSlotToArray(a3, 0, 0, 0, 0, 0, 0, 3), -1);
  EXPECT_EQ(a3, (TDouble3DArray{{{7.0}}}));
  // Columns 2 .. 3, row 2 and the reversed layers 4 .. 3, read as 3 .. 4, give an array of 2 x 1 x
  // 2. It is indexed [column][row][layer] from 0, so a3[0][0][0] is cell (2, 2, 3, 2).
  EXPECT_EQ(m->CopyTimeSlotToArray(a3, 2, 3, 2, 2, 4, 3, 2), 0);
  EXPECT_EQ(a3, (TDouble3DArray{{{CellCode(2, 2, 3, 2), CellCode(2, 2, 4, 2)}},
                                {{CellCode(3, 2, 3, 2), CellCode(3, 2, 4, 2)}}}));

  TMat3D d3(nullptr);
  TEventRecorder Rec3(d3);
  // A time slot of 0 is an error, unlike a zero pair in the block bounds, which selects the full
  // range. The test for it comes before the resize, so no event fires.
  KYT_EXPECT_RAISES(m->CopyTimeSlotToMat3D(d3, 0, 0, 0, 0, 0, 0, 0), EKYTMatrixError,
                    "Component \"Cube\": specified time slot beyond data range");
  EXPECT_TRUE(Rec3.Events().empty());
  m->CopyTimeSlotToMat3D(d3, 2, 3, 0, 0, 2, 2, 1);
  ASSERT_EQ(d3.NrOfColumns(), 2);
  ASSERT_EQ(d3.NrOfRows(), 2);
  ASSERT_EQ(d3.NrOfLayers(), 1);
  // The block is renumbered from 1: column 2 of the target is source column 3, and its only layer
  // is source layer 2.
  EXPECT_EQ(d3.GetVal(2, 1, 1), CellCode(3, 1, 2, 1));
  // The target is resized first, which reports change and then resize. Its 2 x 2 x 1 cells are
  // then set one by one, with a change each.
  EXPECT_EQ(Rec3.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 4)}));

  TMatrix d2(nullptr);
  // Layer 5 and slot 0 are both wrong, and the layer is reported because the first failing test
  // raises. The array version below reports the slot for the same input.
  KYT_EXPECT_RAISES(m->CopyLayerToMatrix(d2, 0, 0, 0, 0, 5, 0), EKYTMatrixError,
                    "Component \"Cube\": specified layer beyond data range");
  KYT_EXPECT_RAISES(m->CopyLayerToMatrix(d2, 0, 0, 0, 0, 4, 3), EKYTMatrixError,
                    "Component \"Cube\": specified time slot beyond data range");
  m->CopyLayerToMatrix(d2, 0, 0, 2, 1, 3, 2);
  EXPECT_EQ(Cells(d2), (TDouble2DArray{{CellCode(1, 1, 3, 2), CellCode(1, 2, 3, 2)},
                                       {CellCode(2, 1, 3, 2), CellCode(2, 2, 3, 2)},
                                       {CellCode(3, 1, 3, 2), CellCode(3, 2, 3, 2)}}));

  TDouble2DArray a2 = {{1.0}};
  EXPECT_EQ(m->CopyLayerToArray(a2, 0, 0, 0, 0, 5, 1), -1);
  EXPECT_EQ(m->CopyLayerToArray(a2, 0, 0, 0, 0, 5, 0), -2);  // the later test wins
  EXPECT_EQ(m->CopyLayerToArray(a2, 0, 0, 0, 0, 1, 3), -2);
  EXPECT_EQ(a2, (TDouble2DArray{{1.0}}));
  // Column 3 with both rows gives one inner array of two values, so the old 1 x 1 array is
  // replaced in shape as well as in content.
  EXPECT_EQ(m->CopyLayerToArray(a2, 3, 3, 0, 0, 1, 1), 0);
  EXPECT_EQ(a2, (TDouble2DArray{{CellCode(3, 1, 1, 1), CellCode(3, 2, 1, 1)}}));
}

// ---- into the matrix ---------------------------------------------------------------------------

TEST(Mat4DCopy, ArrayIntoALayer) {
  // The array is indexed [column][row] from 0. The arguments after it are the destination column
  // and row, the layer and the time slot.
  auto m = Coded(3, 3, 2, 2);
  TEventRecorder Rec(*m);
  const TDouble2DArray Src = {{1, 2}, {3, 4}};
  EXPECT_EQ(m->CopyArrayToLayer(Src, 1, 1, 3, 1), -1);
  // Layer and slot are both wrong here; the code of the slot replaces that of the layer.
  EXPECT_EQ(m->CopyArrayToLayer(Src, 1, 1, 3, 0), -2);
  // A ragged array is refused before anything is written (its second entry is shorter).
  EXPECT_EQ(m->CopyArrayToLayer(TDouble2DArray{{1, 2}, {3}}, 1, 1, 1, 1), -3);
  // The short entry comes first this time, so a check that only looks for entries shorter than the
  // first one would miss it.
  EXPECT_EQ(m->CopyArrayToLayer(TDouble2DArray{{1}, {3, 4}}, 1, 1, 1, 1), -3);
  EXPECT_EQ(Cells4D(*m), Cells4D(*Coded(3, 3, 2, 2)));
  EXPECT_TRUE(Rec.Events().empty());
  // From (3, 2) on: only the first column of the array lands.
  EXPECT_EQ(m->CopyArrayToLayer(Src, 3, 2, 2, 1), 0);
  // Column {1, 2} goes to rows 2 and 3 of column 3. The second array column would need column 4,
  // which the matrix lacks, and is dropped without an error code.
  EXPECT_EQ(m->GetVal(3, 2, 2, 1), 1.0);
  EXPECT_EQ(m->GetVal(3, 3, 2, 1), 2.0);
  // This routine fires one change for each cell that lands, with no closing event as in CopyFrom.
  EXPECT_EQ(Rec.Events(), TEventRecorder::Repeat("change", 2));
  // An empty array counts as a success that copies nothing.
  EXPECT_EQ(m->CopyArrayToLayer(TDouble2DArray{}, 1, 1, 1, 1), 0);
}

TEST(Mat4DCopy, MatrixAndThreeDimensionalArrayIntoTheMatrix) {
  auto m = MakeMat4D(3, 2, 3, 2, [](Integer, Integer, Integer, Integer) { return 0.0; });
  TEventRecorder Rec(*m);
  TMatrix Src(nullptr);
  Src.Resize(5, 5);
  // The tens digit gives the source column and the units digit the row, so 22.0 below can only
  // come from cell (2, 2).
  for (Integer c = 1; c <= 5; ++c)
    for (Integer r = 1; r <= 5; ++r) Src.SetVal(c, r, 10.0 * c + r);
  KYT_EXPECT_RAISES(m->CopyMatrixToLayer(Src, 0, 0, 0, 0, 4, 1, 1, 1), EKYTMatrixError,
                    "Component \"\": specified layer beyond data range");
  KYT_EXPECT_RAISES(m->CopyMatrixToLayer(Src, 0, 0, 0, 0, 1, 3, 1, 1), EKYTMatrixError,
                    "Component \"\": specified time slot beyond data range");
  // The whole 5 x 5 source from (2, 1) on: only what lands inside, written directly.
  m->CopyMatrixToLayer(Src, 0, 0, 0, 0, 2, 2, 2, 1);
  EXPECT_EQ(m->GetVal(1, 1, 2, 2), 0.0);
  // Source cell (1, 1) goes to column 2, row 1. Two columns and two rows fit, so the last cell to
  // land is source (2, 2) at (3, 2).
  EXPECT_EQ(m->GetVal(2, 1, 2, 2), 11.0);
  EXPECT_EQ(m->GetVal(3, 2, 2, 2), 22.0);
  // Cells written directly fire no change event. Code that relies on OnChange will not hear of
  // this copy.
  EXPECT_TRUE(Rec.Events().empty());

  TMat3D s3(nullptr);
  s3.Resize(2, 2, 4);
  s3.FillSerial(1, 1);  // (x, y, z) = ((x - 1) * 2 + y - 1) * 4 + z
  KYT_EXPECT_RAISES(m->CopyMat3DToTimeSlot(s3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1), EKYTMatrixError,
                    "Component \"\": specified time slot beyond data range");
  // Layers 3 .. 9 of the source (pulled to 3 .. 4) to layer 2 on: layer 4 falls outside.
  m->CopyMat3DToTimeSlot(s3, 0, 0, 2, 2, 3, 9, 1, 2, 1, 2);
  // Source row 2 becomes row 1 here. Source (1, 2, 3) holds (0 * 2 + 1) * 4 + 3 = 7, and source
  // (2, 2, 4) holds (1 * 2 + 1) * 4 + 4 = 16, which arrives at layer 3.
  EXPECT_EQ(m->GetVal(2, 1, 2, 1), 7.0);
  EXPECT_EQ(m->GetVal(3, 1, 3, 1), 16.0);
  EXPECT_EQ(m->GetVal(2, 2, 2, 1), 0.0);
  EXPECT_TRUE(Rec.Events().empty());
}

TEST(Mat4DCopy, ArrayIntoATimeSlot) {
  // A 2 x 2 x 3 array whose value [c][r][l] is 100 c + 10 r + l.
  TDouble3DArray a(2, TDouble2DArray(2, TDoubleArray(3)));
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t r = 0; r < 2; ++r)
      for (std::size_t l = 0; l < 3; ++l) a[c][r][l] = 100.0 * c + 10.0 * r + l;
  TDouble3DArray Ragged = a;
  // Only the last row of the last column is short, so the shape check has to reach the end of the
  // array to find it.
  Ragged[1][1].resize(2);
  TDouble3DArray ShortColumn = a;
  ShortColumn[1].resize(1);
  struct Case {
    const char* Name;
    // A null pointer stands for the empty array declared below.
    const TDouble3DArray* Src;
    std::vector<Integer> Args;  // 6 source bounds, time slot, 3 destination indexes
    Integer Code;
  };
  // Source bounds are array indexes from 0, destination indexes start at 1. A zero pair again
  // means the full extent. Reversed bounds are not swapped here as in CopyFrom: 1 .. 0 is an empty
  // range and succeeds. The codes follow the order of the arguments, and a later failure replaces
  // an earlier one.
  const std::vector<Case> Cases = {
      {"whole array", &a, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 0},
      {"reversed columns copy nothing", &a, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 0},
      {"column beyond", &a, {0, 2, 0, 0, 0, 0, 1, 1, 1, 1}, -1},
      {"negative row", &a, {0, 0, -1, 1, 0, 0, 1, 1, 1, 1}, -2},
      {"layer beyond", &a, {0, 0, 0, 0, 1, 3, 1, 1, 1, 1}, -3},
      {"time slot", &a, {0, 0, 0, 0, 0, 0, 3, 1, 1, 1}, -4},
      {"destination column", &a, {0, 0, 0, 0, 0, 0, 1, 4, 1, 1}, -5},
      {"destination row", &a, {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}, -6},
      {"destination layer 0", &a, {0, 0, 0, 0, 0, 0, 1, 1, 1, 0}, -7},
      {"the later test wins", &a, {5, 5, 0, 0, 0, 0, 1, 1, 9, 1}, -6},
      {"ragged layers", &Ragged, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, -3},
      {"short column", &ShortColumn, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, -2},
      {"empty array", nullptr, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, -3},
  };
  const TDouble3DArray Empty;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A new matrix for each case keeps a write from one case out of the next.
    auto m = MakeMat4D(3, 2, 3, 2, [](Integer, Integer, Integer, Integer) { return -1.0; });
    TEventRecorder Rec(*m);
    const std::vector<Integer>& p = c.Args;
    EXPECT_EQ(m->CopyArrayToTimeSlot(c.Src ? *c.Src : Empty, p[0], p[1], p[2], p[3], p[4], p[5],
                                     p[6], p[7], p[8], p[9]),
              c.Code);
    EXPECT_TRUE(Rec.Events().empty());
    // The reversed range returns 0 too but writes nothing, so the code alone cannot pick the case
    // that copies. The test goes by the name, and renaming "whole array" would send that case into
    // this branch.
    if (c.Code != 0 || std::string(c.Name) != "whole array") {
      // 3 * 2 * 3 * 2 = 36 cells, none of them written.
      EXPECT_EQ(Cells4D(*m), std::vector<Double>(36, -1.0));
      continue;
    }
    for (Integer x = 1; x <= 3; ++x)
      for (Integer y = 1; y <= 2; ++y)
        for (Integer z = 1; z <= 3; ++z)
          EXPECT_EQ(m->GetVal(x, y, z, 1),
                    x <= 2 ? 100.0 * (x - 1) + 10.0 * (y - 1) + z - 1 : -1.0);
    // The same pixel in the other time slot must stay untouched.
    EXPECT_EQ(m->GetVal(1, 1, 1, 2), -1.0);
  }
  // A block placed further in: [1][0..1][1..2] to (3, 1, 2); the last layer drops out.
  auto m = MakeMat4D(3, 2, 3, 2, [](Integer, Integer, Integer, Integer) { return -1.0; });
  EXPECT_EQ(m->CopyArrayToTimeSlot(a, 1, 1, 0, 1, 1, 2, 2, 3, 1, 2), 0);
  // Array layers 1 and 2 go to matrix layers 2 and 3. Layer 1 lies before the block and keeps its
  // -1.
  EXPECT_EQ(Pixel(*m, 3, 1, 2), (std::vector<Double>{-1, 101, 102}));
  EXPECT_EQ(Pixel(*m, 3, 2, 2), (std::vector<Double>{-1, 111, 112}));
}

TEST(Mat4DCopy, PixelsToAndFromVectorsAndArrays) {
  // The cells hold the negative layer number and the vectors positive values, so the sign tells
  // old cells from copied ones.
  auto m = MakeMat4D(2, 2, 12, 2, [](Integer, Integer, Integer z, Integer) { return -z * 1.0; });
  TEventRecorder Rec(*m);
  TVector v(nullptr);
  v.SetNrOfElem(10);
  for (Integer i = 1; i <= 10; ++i) v.SetVal(i, i);
  // From layer 5 to 12 there is room for 8 of the 10 elements; 9 and 10 are dropped and the call
  // still returns 0.
  EXPECT_EQ(m->CopyVectorToPixel(v, 2, 1, 5, 2), 0);
  EXPECT_EQ(Pixel(*m, 2, 1, 2), (std::vector<Double>{-1, -2, -3, -4, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Pixel(*m, 2, 1, 1)[4], -5.0);
  struct Case {
    Integer Col, Row, FirstLayer, TSlot, Code;
  };
  // Codes -1 to -4 stand for column, row, first layer and time slot. Where several are wrong, the
  // last one tested is returned: column 0, row 3 and layer 0 give -3.
  for (const Case& c : std::vector<Case>{{0, 1, 1, 3, -4},  // bad column and time slot
                                         {0, 3, 0, 1, -3},
                                         {0, 3, 1, 1, -2},
                                         {3, 1, 12, 1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.Col << " " << c.Row << " " << c.FirstLayer);
    EXPECT_EQ(m->CopyVectorToPixel(v, c.Col, c.Row, c.FirstLayer, c.TSlot), c.Code);
    // Both routines must agree on the codes, even though one reads a vector and the other an
    // array.
    EXPECT_EQ(m->Copy1DArrayToPixel(TDoubleArray{9}, c.Col, c.Row, c.FirstLayer, c.TSlot), c.Code);
  }
  // A source shorter than the pixel fills its first layers and leaves the rest alone.
  EXPECT_EQ(m->Copy1DArrayToPixel(TDoubleArray{7, 8, 9}, 1, 2, 1, 1), 0);
  EXPECT_EQ(Pixel(*m, 1, 2, 1),
            (std::vector<Double>{7, 8, 9, -4, -5, -6, -7, -8, -9, -10, -11, -12}));
  EXPECT_EQ(m->Copy1DArrayToPixel(TDoubleArray{}, 1, 2, 1, 1), 0);
  EXPECT_TRUE(Rec.Events().empty());

  TDoubleArray a = {1};
  // This direction has no first layer, so -3 now means the time slot and not the layer.
  EXPECT_EQ(m->CopyPixelTo1DArray(a, 0, 0, 1), -2);
  EXPECT_EQ(m->CopyPixelTo1DArray(a, 0, 1, 3), -3);
  EXPECT_EQ(m->CopyPixelTo1DArray(a, 3, 1, 1), -1);
  EXPECT_EQ(a, TDoubleArray{1});
  // The destination is resized from 1 to 12 values, one for each layer.
  EXPECT_EQ(m->CopyPixelTo1DArray(a, 1, 2, 1), 0);
  EXPECT_EQ(a, Pixel(*m, 1, 2, 1));

  TVector Out(nullptr);
  TEventRecorder VRec(Out);
  EXPECT_EQ(m->CopyPixelToVector(Out, 0, 0, 1), -2);
  EXPECT_TRUE(VRec.Events().empty());
  EXPECT_EQ(m->CopyPixelToVector(Out, 2, 1, 2), 0);
  ASSERT_EQ(Out.NrOfElem(), 12);
  for (Integer z = 1; z <= 12; ++z) EXPECT_EQ(Out.GetVal(z), m->GetVal(2, 1, z, 2));
  // Resizing the vector gives change and resize, and its 12 elements are then set one by one. The
  // refused call before it fired nothing.
  EXPECT_EQ(VRec.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 12)}));
}

// ---- unit routines -----------------------------------------------------------------------------

TEST(Mat4DCopy, ArrayAndMatrixRoutines) {
  TDouble3DArray a(3, TDouble2DArray(2, TDoubleArray(2)));
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t r = 0; r < 2; ++r)
      for (std::size_t l = 0; l < 2; ++l) a[c][r][l] = 100.0 * c + 10.0 * r + l;
  TMatrix d(nullptr);
  TEventRecorder Rec(d);
  // The bounds are plain array indexes, so rows 0 .. 1 means both rows. Layer 1 of columns 1 and 2
  // gives a[1][0][1] = 101 up to a[2][1][1] = 211.
  CopyArr3DLayerToMatrix(a, d, 1, 2, 0, 1, 1);
  EXPECT_EQ(Cells(d), (TDouble2DArray{{101, 111}, {201, 211}}));
  EXPECT_EQ(Rec.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 4)}));
  TDouble2DArray b;
  CopyArr3DLayerToArr2D(a, b, 0, 2, 1, 1, 0);
  EXPECT_EQ(b, (TDouble2DArray{{10}, {110}, {210}}));

  // Positions outside the array, or a ragged one, leave the destination alone.
  TDouble3DArray Ragged = a;
  // This row lies inside the block copied below, so layer 0 of it cannot be read.
  Ragged[2][1].clear();
  Rec.Clear();
  // In turn: a layer past the end, a column past the end, the ragged array and a high column below
  // the low one.
  for (const auto& [Src, Layer, HighCol] :
       std::vector<std::tuple<const TDouble3DArray*, Integer, Integer>>{
           {&a, 2, 2}, {&a, 0, 3}, {&Ragged, 0, 2}, {&a, 0, -1}}) {
    CopyArr3DLayerToMatrix(*Src, d, 0, HighCol, 0, 1, Layer);
    TDouble2DArray Before = b;
    CopyArr3DLayerToArr2D(*Src, b, 0, HighCol, 0, 1, Layer);
    EXPECT_EQ(b, Before);
  }
  EXPECT_TRUE(Rec.Events().empty());
  EXPECT_EQ(Cells(d), (TDouble2DArray{{101, 111}, {201, 211}}));

  // The block (0, 2) x (1, 1) of a matrix: column 0 lies outside and reads 0.0.
  TMatrix s(nullptr);
  s.Resize(2, 2);
  s.SetVal(1, 1, 5);
  s.SetVal(2, 1, 6);
  TDouble2DArray e;
  // Reading from a matrix is more lenient than reading from an array: a position outside yields
  // 0.0 instead of stopping the copy.
  CopyMatrixToArray(s, e, 0, 2, 1, 1);
  EXPECT_EQ(e, (TDouble2DArray{{0}, {5}, {6}}));
  // A reversed range is not swapped; the destination keeps its earlier content.
  CopyMatrixToArray(s, e, 2, 1, 1, 1);
  EXPECT_EQ(e, (TDouble2DArray{{0}, {5}, {6}}));
}

// ---- XML ---------------------------------------------------------------------------------------

TEST(Mat4DXml, ProcessXmlTag) {
  using Access = detail::TMat4DXmlTestAccess;
  TMat4D m(nullptr);
  Access::SetFirstCell(m, true);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatBegin, u"", u""), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumCols, u"", u"2"), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumRows, u"", u"3"), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumLayers, u"", u"4"), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumTimeSlots, u"", u"5"), 0);
  // The recorder starts after the size tags, so the resize events found below belong to the first
  // cell. The sizes are applied only when that cell arrives.
  TEventRecorder Rec(m);
  // The attributes are given in reverse order to show that they are found by name and not by
  // position.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"it=\"5\" il=\"4\" iy=\"3\" ix=\"2\"", u"-1e-2"),
            0);
  EXPECT_EQ(Sizes4D(m), (std::vector<Integer>{2, 3, 4, 5}));
  EXPECT_EQ(m.GetVal(2, 3, 4, 5), -0.01);
  // The index of the three-dimensional class (iz) is not the layer here: without il the cell
  // cannot be placed and refuses the element.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"1\" iz=\"1\" it=\"1\"", u"7"), -1);
  EXPECT_EQ(m.GetVal(1, 1, 1, 1), 0.0);
  // The accepted cell caused the resize pair and one change; the refused cell added nothing.
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change"}));
  EXPECT_EQ(Access::Step(m, matrix::xmlMatEnd, u"", u""), 1);
  EXPECT_EQ(Access::Step(m, matrix::xmlInvalid, u"", u""), -1);
}

TEST(Mat4DXml, FileRoundTripIsExact) {
  test::TempDir Dir;
  const Double Inf = std::numeric_limits<Double>::infinity();
  auto m = MakeMat4D(2, 2, 2, 3, [](Integer x, Integer y, Integer z, Integer t) {
    return (x - 1.5) * 0.1 + (y - 1) / 3.0 + z * 1e-300 + t * 6.02214076e23;
  });
  // Values that a decimal text format easily loses: not a number, an infinity and the smallest
  // positive Double.
  m->SetVal(1, 1, 1, 1, std::numeric_limits<Double>::quiet_NaN());
  m->SetVal(2, 1, 1, 1, -Inf);
  m->SetVal(1, 2, 1, 1, std::numeric_limits<Double>::denorm_min());
  m->SaveAsXMLFile(Dir.U("m.xml"), u"<4D>");
  const std::string Text = Dir.Get("m.xml");
  // The id holds characters that are special in XML, so it is escaped in the file and must be
  // turned back to match the id on loading.
  EXPECT_NE(Text.find("id=\"&lt;4D&gt;\""), std::string::npos);
  EXPECT_NE(Text.find("<numtimeslots>3</numtimeslots>"), std::string::npos);
  EXPECT_NE(Text.find("<cell ix=\"2\" iy=\"1\" il=\"1\" it=\"1\">-INF</cell>"), std::string::npos);
  TMat4D r(nullptr);
  TEventRecorder Rec(r);
  EXPECT_TRUE(r.LoadFromXMLFile(Dir.U("m.xml"), u"<4D>"));
  EXPECT_EQ(Sizes4D(r), Sizes4D(*m));
  const std::vector<Double> a = Cells4D(r), b = Cells4D(*m);
  ASSERT_EQ(a.size(), b.size());
  // The bits are compared because a NaN is not equal to itself, and because a comparison by value
  // would not tell 0.0 from -0.0.
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a[i]), std::bit_cast<std::uint64_t>(b[i])) << i;
  // 2 * 2 * 2 * 3 = 24 cells are set one by one after a single resize.
  EXPECT_EQ(Rec.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 24)}));
  // An id that is not in the file makes the load return false rather than raise.
  EXPECT_FALSE(r.LoadFromXMLFile(Dir.U("m.xml"), u"other"));
}

TEST(Mat4DXml, OpenFileElementsAndRefusals) {
  test::TempDir Dir;
  auto a = Coded(2, 1, 1, 2);
  auto b = Coded(1, 2, 2, 1);
  {
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Rewrite();
    a->WriteToOpenXMLFile(F, true, u"a");
    b->WriteToOpenXMLFile(F, false, u"b");
    F.CloseFile();
  }
  TMat4D r(nullptr);
  {
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Reset();
    // An empty id accepts the next element, whatever its name. The file position moves on with
    // each read, so the calls must come in the order of writing, and the third finds no element.
    EXPECT_TRUE(r.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Cells4D(r), Cells4D(*a));
    EXPECT_TRUE(r.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Cells4D(r), Cells4D(*b));
    EXPECT_FALSE(r.ReadFromOpenXMLFile(F, u""));
    F.CloseFile();
  }
  const std::string Head = "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"M\">\r\n";
  // The first text breaks off after a valid cell, without the closing tag. The second is closed,
  // but gives sizes of 256 * 256 * 256 * 2 = 2^25 cells and supplies one cell.
  for (const std::string& Text :
       {Head + "<numcols>2</numcols><cell ix=\"1\" iy=\"1\" il=\"1\" it=\"1\">5</cell>",
        Head + "<numcols>256</numcols><numrows>256</numrows><numplanes>256</numplanes>"
               "<numtimeslots>2</numtimeslots><cell ix=\"1\" iy=\"1\" il=\"1\" it=\"1\">5"
               "</cell></matrix>"}) {
    Dir.Put("bad.xml", Text);
    TEventRecorder Rec(r);
    EXPECT_FALSE(r.LoadFromXMLFile(Dir.U("bad.xml"), u""));
    // The matrix still holds the last element read above. A refused load must not change it or
    // fire an event, even when a good cell came before the failure.
    EXPECT_EQ(Cells4D(r), Cells4D(*b));
    EXPECT_TRUE(Rec.Events().empty());
  }
}

}  // namespace
}  // namespace kyt
