// The block file of TMat4D and the layer readers, checked against files read and built byte by
// byte in the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "blockfile_bytes.h"
#include "container_events.h"
#include "mat4d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

using test::BlockFileBytes;
using test::CellCode;
using test::Cells4D;
using test::DoubleAt;
using test::Int32At;
using test::MakeMat4D;
using test::Numbered;
using test::Sizes4D;
using test::TEventRecorder;

// The number of the value of column x, row y, layer z, time slot t (all from 1) in a file of
// NC columns, NR rows and NL layers: column fastest, then row, layer, time slot.
std::size_t ValueNumber(Integer NC, Integer NR, Integer NL, Integer x, Integer y, Integer z,
                        Integer t) {
  return ((static_cast<std::size_t>(t - 1) * NL + (z - 1)) * NR + (y - 1)) * NC + (x - 1);
}

// Byte offset of value number v: record 1 + v div 512, position v mod 512 of that record.
std::size_t ValueOffset(std::size_t v) {
  return 4096 * (1 + v / 512) + 8 * (v % 512);
}

// Every OnReadElement as (x, y, z, t, value), every OnPercentDone as (-1, percent).
struct TReadLog {
  std::vector<std::tuple<Integer, Integer, Integer, Integer, Double>> Elements;
  std::vector<Integer> Percents;
  std::vector<std::string> Order;  // "p" and "e" in the order they came
  void Attach(TMat4D& m) {
    TObject* Self = &m;
    m.OnReadElement = [this, Self](TObject* Sender, Integer x, Integer y, Integer z, Integer t,
                                   Double v) {
      EXPECT_EQ(Sender, Self);
      Elements.emplace_back(x, y, z, t, v);
      Order.push_back("e");
    };
    m.OnPercentDone = [this, Self](TObject* Sender, Integer p) {
      EXPECT_EQ(Sender, Self);
      Percents.push_back(p);
      Order.push_back("p");
    };
  }
};

// ---- layout of the files written -----------------------------------------------------------

TEST(Mat4DBlockFile, SaveBinaryWritesTheLayout) {
  test::TempDir Dir;
  // 3 columns, 2 rows, 2 layers, 2 time slots: 24 values in record 1, 8192 bytes in all.
  auto m = MakeMat4D(3, 2, 2, 2, CellCode);
  m->SetDataID(u"Ab\u00e9");
  ASSERT_EQ(m->SaveBinary(Dir.U("m.bin"), 0, 0), 0);
  const std::string b = Dir.Get("m.bin");
  ASSERT_EQ(b.size(), 8192u);
  EXPECT_EQ(Int32At(b, 0), 3);
  EXPECT_EQ(Int32At(b, 4), 2);
  EXPECT_EQ(Int32At(b, 8), 2);
  EXPECT_EQ(Int32At(b, 12), 2);
  EXPECT_EQ(b.substr(16, 4), std::string("\x03"
                                         "Ab\xe9"));  // length byte, then Windows-1252
  EXPECT_EQ(Int32At(b, 272), 1);
  EXPECT_EQ(b.find_first_not_of('\0', 20), 272u);
  EXPECT_GE(b.find_first_not_of('\0', 276), 4096u);
  // Column 2, row 1, layer 2, time slot 2 is value 19 (9 * 2 + 1 by the layout).
  EXPECT_EQ(DoubleAt(b, 4096 + 8 * 19), CellCode(2, 1, 2, 2));
  for (Integer t = 1; t <= 2; ++t)
    for (Integer z = 1; z <= 2; ++z)
      for (Integer y = 1; y <= 2; ++y)
        for (Integer x = 1; x <= 3; ++x)
          EXPECT_EQ(DoubleAt(b, ValueOffset(ValueNumber(3, 2, 2, x, y, z, t))),
                    CellCode(x, y, z, t));
  EXPECT_EQ(b.find_first_not_of('\0', 4096 + 24 * 8), std::string::npos);  // zero tail
}

TEST(Mat4DBlockFile, SaveBinaryTimeSlotRanges) {
  test::TempDir Dir;
  auto m = MakeMat4D(2, 2, 1, 5, CellCode);
  struct Case {
    Integer Start, End, Code, FirstSlot, Slots;
  };
  const Case Cases[] = {
      {0, 0, 0, 1, 5},  {0, 3, 0, 1, 5},   // 0 or below for either bound: all
      {2, 3, 0, 2, 2},  {3, 99, 0, 3, 3},  // beyond the last: up to the last
      {5, 5, 0, 5, 1},  {6, 6, -1, 0, 0},  // beyond the matrix
      {3, 2, -1, 0, 0},                    // reversed: no time slot
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
    Dir.Put("r.bin", "old");
    ASSERT_EQ(m->SaveBinary(Dir.U("r.bin"), c.Start, c.End), c.Code);
    const std::string b = Dir.Get("r.bin");
    if (c.Code != 0) {
      EXPECT_EQ(b, "old");
      continue;
    }
    EXPECT_EQ(Int32At(b, 12), c.Slots);
    for (Integer i = 1; i <= c.Slots; ++i)
      for (Integer y = 1; y <= 2; ++y)
        for (Integer x = 1; x <= 2; ++x)
          EXPECT_EQ(DoubleAt(b, ValueOffset(ValueNumber(2, 2, 1, x, y, 1, i))),
                    CellCode(x, y, 1, c.FirstSlot + i - 1));
  }
  EXPECT_EQ(m->SaveBinary(Dir.U("no/such/dir.bin"), 0, 0), -2);
}

TEST(Mat4DBlockFile, AppendContinuesTheNumbering) {
  test::TempDir Dir;
  // 16 x 16 x 3 values per time slot (768): the second time slot starts at value 768, in the
  // middle of record 2 (position 256), over the zero tail the first one left.
  auto m = MakeMat4D(16, 16, 3, 4, [](Integer x, Integer y, Integer z, Integer t) {
    return CellCode(x % 10, y % 10, z, t) + 1e-3 * x + 1e-5 * y;
  });
  m->SetDataID(u"grid");
  ASSERT_EQ(m->SaveBinary(Dir.U("a.bin"), 1, 1), 0);
  ASSERT_EQ(Dir.Get("a.bin").size(), 4096u * 3);
  ASSERT_EQ(m->AppendToBinaryFile(Dir.U("a.bin"), 2, 2), 0);
  ASSERT_EQ(m->AppendToBinaryFile(Dir.U("a.bin"), 3, 4), 0);
  const std::string b = Dir.Get("a.bin");
  ASSERT_EQ(b.size(), 4096u * (1 + 6));  // 3072 values: 6 records
  EXPECT_EQ(Int32At(b, 0), 16);
  EXPECT_EQ(Int32At(b, 8), 3);
  EXPECT_EQ(Int32At(b, 12), 4);
  EXPECT_EQ(b.substr(16, 5), "\x04grid");
  EXPECT_EQ(ValueOffset(768), 4096u * 2 + 8 * 256);
  EXPECT_EQ(DoubleAt(b, 4096 * 2 + 8 * 256), m->GetVal(1, 1, 1, 2));
  for (Integer t = 1; t <= 4; ++t)
    for (Integer z = 1; z <= 3; ++z)
      for (Integer y = 1; y <= 16; ++y)
        for (Integer x = 1; x <= 16; ++x)
          ASSERT_EQ(DoubleAt(b, ValueOffset(ValueNumber(16, 16, 3, x, y, z, t))),
                    m->GetVal(x, y, z, t))
              << x << " " << y << " " << z << " " << t;

  // 2 x 2 x 1 slots end inside a record: the appended file ends with a zero tail.
  auto s = MakeMat4D(2, 2, 1, 3, CellCode);
  ASSERT_EQ(s->SaveBinary(Dir.U("s.bin"), 1, 1), 0);
  ASSERT_EQ(s->AppendToBinaryFile(Dir.U("s.bin"), 2, 99), 0);  // 2 .. the last: 2 and 3
  const std::string sb = Dir.Get("s.bin");
  ASSERT_EQ(sb.size(), 8192u);
  EXPECT_EQ(Int32At(sb, 12), 3);
  for (std::size_t v = 0; v < 12; ++v)
    EXPECT_EQ(DoubleAt(sb, 4096 + 8 * v),
              CellCode(1 + v % 2, 1 + v / 2 % 2, 1, static_cast<Integer>(1 + v / 4)));
  EXPECT_EQ(sb.find_first_not_of('\0', 4096 + 12 * 8), std::string::npos);
}

TEST(Mat4DBlockFile, AppendRefusesOtherFiles) {
  test::TempDir Dir;
  auto m = MakeMat4D(2, 3, 2, 2, CellCode);
  const std::vector<Double> Slot(12, 1.5);
  struct Case {
    const char* Name;
    std::string Bytes;
    Integer Code;
  };
  std::string Short = BlockFileBytes({2, 3, 2, 2}, "", 1, Slot);  // 12 of its 24 values
  Short.resize(4096 + 12 * 8);
  const Case Cases[] = {
      {"columns", BlockFileBytes({3, 3, 2, 1}, "", 1, Slot), -3},
      {"rows", BlockFileBytes({2, 2, 2, 1}, "", 1, Slot), -3},
      {"layers", BlockFileBytes({2, 3, 1, 1}, "", 1, Slot), -3},
      {"no time slots", BlockFileBytes({2, 3, 2, 0}, "", 1, Slot), -3},
      {"format 2", BlockFileBytes({2, 3, 2, 1}, "", 2, Slot), -3},
      {"shorter than its header says", Short, -3},
      {"time slots of 2^31 - 1", BlockFileBytes({2, 3, 2, 2147483647}, "", 1, Slot), -3},
      {"shorter than a header", std::string(100, '\0'), -3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("x.bin", c.Bytes);
    EXPECT_EQ(m->AppendToBinaryFile(Dir.U("x.bin"), 0, 0), c.Code);
    EXPECT_EQ(Dir.Get("x.bin"), c.Bytes);
  }
  EXPECT_EQ(m->AppendToBinaryFile(Dir.U("missing.bin"), 0, 0), -2);
  EXPECT_FALSE(std::filesystem::exists(Dir.Path("missing.bin")));
  Dir.Put("ok.bin", BlockFileBytes({2, 3, 2, 1}, "", 1, Slot));
  EXPECT_EQ(m->AppendToBinaryFile(Dir.U("ok.bin"), 3, 3), -1);  // beyond the matrix
  EXPECT_EQ(Int32At(Dir.Get("ok.bin"), 12), 1);
}

// ---- header readers ---------------------------------------------------------------------------

TEST(Mat4DBlockFile, HeaderAcceptanceOfEveryClass) {
  test::TempDir Dir;
  struct Case {
    std::int32_t Layers, TSlots, Format;
    bool Matrix, IntMatrix, Mat4D;
  };
  const Case Cases[] = {
      {0, 0, 1, true, false, false},   {0, 0, 2, false, true, false},
      {5, 0, 1, false, false, false},  {5, 1, 1, false, false, true},
      {5, 1, 2, false, false, false},  {0, 1, 1, false, false, false},
      {-1, 1, 1, false, false, false}, {1, 0, 0, false, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Layers << " " << c.TSlots << " " << c.Format);
    Dir.Put("h.bin", BlockFileBytes({7, -4, c.Layers, c.TSlots}, "id", c.Format, {}));
    Integer NC = 0, NR = 0, NL = 0, NT = 0, Format = 0;
    String ID;
    EXPECT_EQ(TMatrix::ReadBinaryHeader(Dir.U("h.bin"), NC, NR, ID, Format), c.Matrix);
    EXPECT_EQ(TIntMatrix::ReadBinaryHeader(Dir.U("h.bin"), NC, NR, ID, Format), c.IntMatrix);
    EXPECT_EQ(TMat4D::ReadBinaryHeader(Dir.U("h.bin"), NC, NR, NL, NT, ID, Format), c.Mat4D);
    // The outputs are set whatever the test says; the sizes are not tested.
    EXPECT_EQ(NC, 7);
    EXPECT_EQ(NR, -4);
    EXPECT_EQ(NL, c.Layers);
    EXPECT_EQ(NT, c.TSlots);
    EXPECT_EQ(ID, u"id");
    EXPECT_EQ(Format, c.Format);
  }
}

TEST(Mat4DBlockFile, HeaderOfMissingEmptyAndShortFiles) {
  test::TempDir Dir;
  Integer NC = -9, NR = -9, NL = -9, NT = -9, Format = -9;
  String ID = u"untouched";
  EXPECT_FALSE(TMat4D::ReadBinaryHeader(Dir.U("none.bin"), NC, NR, NL, NT, ID, Format));
  EXPECT_EQ(std::vector<Integer>({NC, NR, NL, NT, Format}), std::vector<Integer>(5, -9));
  EXPECT_EQ(ID, u"untouched");
  // A length byte 0 gives an empty identifier, whatever the bytes after it hold.
  std::string b = BlockFileBytes({1, 1, 1, 1}, "", 1, {2.5});
  b[17] = 'x';
  Dir.Put("e.bin", b);
  EXPECT_TRUE(TMat4D::ReadBinaryHeader(Dir.U("e.bin"), NC, NR, NL, NT, ID, Format));
  EXPECT_EQ(ID, u"");
  Dir.Put("short.bin", std::string(4095, '\0'));
  EXPECT_THROW(TMat4D::ReadBinaryHeader(Dir.U("short.bin"), NC, NR, NL, NT, ID, Format),
               EInOutError);
}

// ---- streaming reader ---------------------------------------------------------------------------

TEST(Mat4DBlockFile, ReadBinaryStreamsTimeSlotRanges) {
  test::TempDir Dir;
  // 16 x 16 x 3 x 5 values numbered 0, 1, ...: each value reported tells its number.
  Dir.Put("n.bin", BlockFileBytes({16, 16, 3, 5}, "ignored", 1, Numbered(16 * 16 * 3 * 5)));
  struct Case {
    Integer Start, End, Code, FirstSlot, Slots;
  };
  const Case Cases[] = {
      {0, 7, 0, 1, 5},  {2, 2, 0, 2, 1}, {3, 99, 0, 3, 3},
      {6, 6, -1, 0, 0}, {4, 2, 0, 0, 0}, {-1, 3, 0, 1, 5},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
    TMat4D m(nullptr);
    TEventRecorder Changes(m);
    TReadLog Log;
    Log.Attach(m);
    ASSERT_EQ(m.ReadBinary(Dir.U("n.bin"), c.Start, c.End), c.Code);
    ASSERT_EQ(Log.Elements.size(), static_cast<std::size_t>(c.Slots) * 768);
    std::size_t k = 0;
    for (Integer i = 1; i <= c.Slots; ++i)
      for (Integer z = 1; z <= 3; ++z)
        for (Integer y = 1; y <= 16; ++y)
          for (Integer x = 1; x <= 16; ++x, ++k) {
            const Double Number =
                static_cast<Double>(ValueNumber(16, 16, 3, x, y, z, c.FirstSlot + i - 1));
            ASSERT_EQ(Log.Elements[k], std::make_tuple(x, y, z, i, Number)) << k;
          }
    EXPECT_TRUE(Changes.Events().empty());
    EXPECT_EQ(Sizes4D(m), (std::vector<Integer>{1, 1, 1, 1}));
  }
  // Time slot 2 starts at value 768, record 2 position 256.
  TMat4D m(nullptr);
  TReadLog Log;
  Log.Attach(m);
  m.ReadBinary(Dir.U("n.bin"), 2, 2);
  EXPECT_EQ(std::get<4>(Log.Elements.front()), 768.0);
  EXPECT_EQ(ValueOffset(768), 4096u * 2 + 8 * 256);
}

TEST(Mat4DBlockFile, ReadBinaryReportsProgressBeforeEachValue) {
  test::TempDir Dir;
  // 50 values: a report at every value, 2, 4, ... 100, each before its value.
  Dir.Put("f.bin", BlockFileBytes({5, 5, 2, 1}, "", 1, Numbered(50)));
  TMat4D m(nullptr);
  TReadLog Log;
  Log.Attach(m);
  ASSERT_EQ(m.ReadBinary(Dir.U("f.bin"), 0, 0), 0);
  std::vector<Integer> Even;
  std::vector<std::string> Order;
  for (Integer p = 2; p <= 100; p += 2) {
    Even.push_back(p);
    Order.insert(Order.end(), {"p", "e"});
  }
  EXPECT_EQ(Log.Percents, Even);
  EXPECT_EQ(Log.Order, Order);
  // 1000 values: a report at every tenth, 1, 2, ... 100.
  Dir.Put("g.bin", BlockFileBytes({10, 10, 10, 1}, "", 1, Numbered(1000)));
  TReadLog Log2;
  Log2.Attach(m);
  ASSERT_EQ(m.ReadBinary(Dir.U("g.bin"), 0, 0), 0);
  ASSERT_EQ(Log2.Percents.size(), 100u);
  EXPECT_EQ(Log2.Percents.front(), 1);
  EXPECT_EQ(Log2.Percents.back(), 100);
  EXPECT_EQ(Log2.Order[9], "p");  // the tenth value is announced before it comes
  EXPECT_EQ(Log2.Order[10], "e");
}

TEST(Mat4DBlockFile, ReadBinaryErrorsReachTheCaller) {
  test::TempDir Dir;
  TMat4D m(nullptr);
  TReadLog Log;
  Log.Attach(m);
  KYT_EXPECT_RAISES(m.ReadBinary(Dir.U("none.bin"), 0, 0), EInOutError, "File not found");
  // A header announcing more values than the file holds: refused before any value.
  std::string Short = BlockFileBytes({4, 4, 4, 4}, "", 1, Numbered(256));
  Short.resize(4096 + 8 * 200);
  Dir.Put("short.bin", Short);
  KYT_EXPECT_RAISES(m.ReadBinary(Dir.U("short.bin"), 1, 1), EInOutError, "Read beyond end of file");
  // Sizes of 2^31 - 1 over one record: the same, without overflow.
  Dir.Put("huge.bin",
          BlockFileBytes({2147483647, 2147483647, 2147483647, 2147483647}, "", 1, Numbered(512)));
  KYT_EXPECT_RAISES(m.ReadBinary(Dir.U("huge.bin"), 1, 1), EInOutError, "Read beyond end of file");
  EXPECT_TRUE(Log.Order.empty());
  // A size below 1: no time slot to read.
  for (const std::array<std::int32_t, 4>& Sizes :
       {std::array<std::int32_t, 4>{0, 2, 2, 2}, {2, -2, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}}) {
    Dir.Put("z.bin", BlockFileBytes(Sizes, "", 1, Numbered(16)));
    EXPECT_EQ(m.ReadBinary(Dir.U("z.bin"), 0, 0), -1);
  }
  EXPECT_TRUE(Log.Order.empty());
  // A handler's error passes.
  Dir.Put("ok.bin", BlockFileBytes({2, 2, 1, 1}, "", 1, Numbered(4)));
  m.OnReadElement = [](TObject*, Integer x, Integer, Integer, Integer, Double) {
    if (x == 2) throw EKYTMatrixError(u"stop");
  };
  KYT_EXPECT_RAISES(m.ReadBinary(Dir.U("ok.bin"), 0, 0), EKYTMatrixError, "stop");
}

// ---- layer into the matrix ----------------------------------------------------------------------

TEST(Mat4DBlockFile, ReadLayerLoadsOneLayerOfOneTimeSlot) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({4, 3, 2, 3}, "", 1, Numbered(4 * 3 * 2 * 3)));
  auto m = MakeMat4D(4, 3, 2, 3, [](Integer, Integer, Integer, Integer) { return -1.0; });
  TEventRecorder Changes(*m);
  TReadLog Log;
  Log.Attach(*m);
  ASSERT_EQ(m->ReadLayer(Dir.U("n.bin"), 2, 3), 0);
  for (Integer t = 1; t <= 3; ++t)
    for (Integer z = 1; z <= 2; ++z)
      for (Integer y = 1; y <= 3; ++y)
        for (Integer x = 1; x <= 4; ++x)
          EXPECT_EQ(
              m->GetVal(x, y, z, t),
              z == 2 && t == 3 ? static_cast<Double>(ValueNumber(4, 3, 2, x, y, 2, 3)) : -1.0);
  EXPECT_EQ(Changes.Events(), std::vector<std::string>{"change"});
  // 12 cells, a report at each: Round(c * 100 / 12).
  EXPECT_EQ(Log.Percents, (std::vector<Integer>{8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100}));
}

TEST(Mat4DBlockFile, ReadLayerCodes) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({4, 3, 3, 2}, "", 1, Numbered(4 * 3 * 3 * 2)));
  std::string Short = Dir.Get("n.bin");
  Short.resize(4096 + 8 * 60);  // 60 of 72 values
  Dir.Put("short.bin", Short);
  struct Case {
    const char* Name;
    std::string File;
    Integer Nc, Nl, Nt;  // the matrix: Nc x 3 x Nl x Nt
    Integer Layer, TSlot, Code;
  };
  const Case Cases[] = {
      {"time slot 0", "n.bin", 4, 3, 2, 1, 0, -1},
      {"time slot beyond the file", "n.bin", 4, 3, 3, 1, 3, -1},
      {"time slot beyond the matrix", "n.bin", 4, 3, 1, 1, 2, -1},
      {"layer beyond the matrix", "n.bin", 4, 2, 2, 3, 1, -2},
      {"layer beyond the file", "n.bin", 4, 4, 2, 4, 1, -2},
      {"both bad: the later test", "n.bin", 4, 3, 2, 0, 9, -2},
      {"columns differ", "n.bin", 5, 3, 2, 1, 1, -3},
      {"all bad: the last test", "n.bin", 5, 3, 2, 0, 0, -3},
      {"missing file", "none.bin", 4, 3, 2, 1, 1, -4},
      {"shorter than its header", "short.bin", 4, 3, 2, 1, 1, -4},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto m = MakeMat4D(c.Nc, 3, c.Nl, c.Nt, [](Integer, Integer, Integer, Integer) { return 7.0; });
    TEventRecorder Changes(*m);
    EXPECT_EQ(m->ReadLayer(Dir.U(c.File), c.Layer, c.TSlot), c.Code);
    EXPECT_TRUE(Changes.Events().empty());
    for (const Double v : Cells4D(*m)) ASSERT_EQ(v, 7.0);
  }
}

TEST(Mat4DBlockFile, ReadLayerHandlerErrorKeepsTheCellsStoredBeforeIt) {
  test::TempDir Dir;
  // 30 x 20 cells: a report at every sixth cell; the 50th report comes at cell 300, before
  // that cell is stored.
  Dir.Put("n.bin", BlockFileBytes({30, 20, 1, 1}, "", 1, Numbered(600)));
  auto m = MakeMat4D(30, 20, 1, 1, [](Integer, Integer, Integer, Integer) { return -1.0; });
  Integer Reports = 0;
  m->OnPercentDone = [&](TObject*, Integer p) {
    ++Reports;
    if (p == 50) throw EKYTMatrixError(u"stop");
  };
  EXPECT_EQ(m->ReadLayer(Dir.U("n.bin"), 1, 1), -4);
  EXPECT_EQ(Reports, 50);
  const std::vector<Double> Cells = Cells4D(*m);
  for (std::size_t i = 0; i < 600; ++i)
    ASSERT_EQ(Cells[i], i < 299 ? static_cast<Double>(i) : -1.0) << i;
  // An error of the OnChange handler at the end: -4, every cell stored.
  m->OnPercentDone = nullptr;
  m->OnChange = [](TObject*) { throw EKYTMatrixError(u"stop"); };
  EXPECT_EQ(m->ReadLayer(Dir.U("n.bin"), 1, 1), -4);
  EXPECT_EQ(Cells4D(*m), Numbered(600));
}

// ---- layer into an array
// --------------------------------------------------------------------------

TEST(Mat4DBlockFile, Read4DLayerIntoAnArray) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({16, 16, 3, 4}, "", 1, Numbered(16 * 16 * 3 * 4)));
  TDouble2DArray Dest;
  // Layer 3 of time slot 1 starts at value 512: record 2, position 0.
  ASSERT_EQ(Read4DLayer(Dir.U("n.bin"), 3, 1, Dest), 0);
  ASSERT_EQ(Dest.size(), 16u);
  for (std::size_t x = 0; x < 16; ++x) {
    ASSERT_EQ(Dest[x].size(), 16u);
    for (std::size_t y = 0; y < 16; ++y) EXPECT_EQ(Dest[x][y], 512.0 + 16 * y + x);
  }
  ASSERT_EQ(Read4DLayer(Dir.U("n.bin"), 2, 4, Dest), 0);
  EXPECT_EQ(Dest[3][5], static_cast<Double>(ValueNumber(16, 16, 3, 4, 6, 2, 4)));
}

// An array of the layer's shape is filled where it stands; one with the layer's number of
// columns of which any one has another length (longer or shorter, first or later) is made
// anew. Layer 2 of time slot 2 of a 3 x 2 x 2 x 2 file holds the values numbered
// (1 * 2 + 1) * 6 = 18 .. 23, row by row: column 1 gets 18 and 21, column 2 19 and 22,
// column 3 20 and 23.
TEST(Mat4DBlockFile, Read4DLayerRemakesAnArrayWhoseColumnsDiffer) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({3, 2, 2, 2}, "", 1, Numbered(24)));
  const TDouble2DArray Layer{{18, 21}, {19, 22}, {20, 23}};
  // The longer columns first: were they taken as they stand, the array would keep their extra
  // cells (and a shorter column would be written past its end).
  const std::pair<const char*, TDouble2DArray> Cases[] = {
      {"a later column longer", {{9, 9}, {9, 9}, {9, 9, 9}}},
      {"the first column longer", {{9, 9, 9}, {9, 9}, {9, 9}}},
      {"the layer's shape", {{9, 9}, {9, 9}, {9, 9}}},
      {"a later column shorter", {{9, 9}, {9, 9}, {9}}},
      {"the first column shorter", {{9}, {9, 9}, {9, 9}}},
      {"a later column empty", {{9, 9}, {9, 9}, {}}},
  };
  for (const auto& [What, Before] : Cases) {
    SCOPED_TRACE(What);
    TDouble2DArray Dest = Before;
    ASSERT_EQ(Read4DLayer(Dir.U("n.bin"), 2, 2, Dest), 0);
    ASSERT_EQ(Dest, Layer);
  }
}

TEST(Mat4DBlockFile, Read4DLayerAndAccumulateAddsToAnArray) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({3, 2, 2, 2}, "", 1, Numbered(24)));
  TDouble2DArray Accu(3, TDoubleArray(2, 0.5));
  ASSERT_EQ(Read4DLayerAndAccumulate(Dir.U("n.bin"), 2, 2, Accu), 0);
  ASSERT_EQ(Read4DLayerAndAccumulate(Dir.U("n.bin"), 1, 1, Accu), 0);
  // Layer 2 of time slot 2 holds values 18 .. 23, layer 1 of time slot 1 values 0 .. 5.
  EXPECT_EQ(Accu, (TDouble2DArray{{18.5, 24.5}, {20.5, 26.5}, {22.5, 28.5}}));
}

// Layers that take several blocks of rows, with widths that are no multiple of the tiles in
// which rows become columns; an array of another shape is made anew.
TEST(Mat4DBlockFile, LayerReadersOnWideAndTallPlanes) {
  struct Case {
    Integer NC, NR;
  };
  // Blocks are read 1 MiB at a time: 1 x 300000 takes three blocks (131072 rows each, the
  // last 37856), 1001 x 300 three of 130 rows (the last 40), and a row of 131073 values is more
  // than a block, so each block is one row.
  const Case Cases[] = {{1000, 70},  {9, 4000},   {1, 40000}, {4097, 2},
                        {1, 300000}, {1001, 300}, {131073, 2}};
  test::TempDir Dir;
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.NC) + " x " + std::to_string(c.NR));
    const Integer NL = 2, NT = 2;
    Dir.Put("n.bin", BlockFileBytes({c.NC, c.NR, NL, NT}, "", 1,
                                    Numbered(static_cast<std::size_t>(c.NC) * c.NR * NL * NT)));
    TDouble2DArray Dest(3, TDoubleArray(4, 9.0));
    TDouble2DArray Accu(static_cast<std::size_t>(c.NC),
                        TDoubleArray(static_cast<std::size_t>(c.NR), 0.5));
    for (const auto& [z, t] : {std::pair{2, 1}, std::pair{1, 2}}) {
      SCOPED_TRACE("layer " + std::to_string(z) + " of time slot " + std::to_string(t));
      ASSERT_EQ(Read4DLayer(Dir.U("n.bin"), z, t, Dest), 0);
      ASSERT_EQ(Read4DLayerAndAccumulate(Dir.U("n.bin"), z, t, Accu), 0);
      ASSERT_EQ(Dest.size(), static_cast<std::size_t>(c.NC));
      std::size_t Wrong = 0;
      for (Integer x = 1; x <= c.NC; ++x) {
        ASSERT_EQ(Dest[x - 1].size(), static_cast<std::size_t>(c.NR));
        for (Integer y = 1; y <= c.NR; ++y)
          Wrong +=
              Dest[x - 1][y - 1] != static_cast<Double>(ValueNumber(c.NC, c.NR, NL, x, y, z, t));
      }
      EXPECT_EQ(Wrong, 0u);
    }
    // 0.5 plus the numbers of the cell in layer 2 of time slot 1 and layer 1 of time slot 2.
    std::size_t Wrong = 0;
    for (Integer x = 1; x <= c.NC; ++x)
      for (Integer y = 1; y <= c.NR; ++y)
        Wrong += Accu[x - 1][y - 1] !=
                 0.5 + static_cast<Double>(ValueNumber(c.NC, c.NR, NL, x, y, 2, 1) +
                                           ValueNumber(c.NC, c.NR, NL, x, y, 1, 2));
    EXPECT_EQ(Wrong, 0u);
  }
}

// A read error of the disk in a layer of several blocks of rows (1001 x 300: blocks of 130 rows),
// in its middle (after the first block) or at its last byte: each layer reader reports it and
// leaves its target as it was.
TEST(Mat4DBlockFile, LayerReadersLeaveTheTargetAsItWasOnAReadError) {
  constexpr Integer NC = 1001, NR = 300;
  constexpr std::size_t Plane = std::size_t{NC} * NR;
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({NC, NR, 2, 2}, "", 1, Numbered(4 * Plane)));
  // Layer 2 of time slot 1: values Plane .. 2 Plane - 1.
  const std::pair<const char*, std::size_t> Faults[] = {
      {"in the middle of the layer", ValueOffset(Plane + Plane / 2)},
      {"at the layer's last byte", ValueOffset(2 * Plane - 1) + 7}};
  const auto Seven = [](Integer, Integer, Integer, Integer) { return 7.0; };
  for (const auto& [Where, At] : Faults) {
    SCOPED_TRACE(Where);
    const auto Fault = [&, At = At] {
      return test::TReadFault(Dir.Path("n.bin"), static_cast<std::int64_t>(At));
    };
    for (const bool Progress : {false, true}) {
      SCOPED_TRACE(Progress ? "ReadLayer with a progress handler" : "ReadLayer");
      auto m = MakeMat4D(NC, NR, 2, 1, Seven);
      if (Progress) m->OnPercentDone = [](TObject*, Integer) {};
      TEventRecorder Changes(*m);
      {
        const test::TReadFault Armed = Fault();
        EXPECT_EQ(m->ReadLayer(Dir.U("n.bin"), 2, 1), -4);
        EXPECT_GE(Armed.Failures(), 1);
      }
      EXPECT_TRUE(Changes.Events().empty());
      const std::vector<Double> Cells = Cells4D(*m);
      EXPECT_EQ(std::count(Cells.begin(), Cells.end(), 7.0),
                static_cast<std::ptrdiff_t>(2 * Plane));
    }
    for (const TDouble2DArray& Before :
         {TDouble2DArray(NC, TDoubleArray(NR, 9.0)), TDouble2DArray{{9}}}) {
      SCOPED_TRACE("Read4DLayer into " + std::to_string(Before.size()) + " columns");
      TDouble2DArray Dest = Before;
      const test::TReadFault Armed = Fault();
      EXPECT_EQ(Read4DLayer(Dir.U("n.bin"), 2, 1, Dest), -3);
      EXPECT_TRUE(Dest == Before);
    }
    {
      SCOPED_TRACE("Read4DLayerAndAccumulate");
      const TDouble2DArray Before(NC, TDoubleArray(NR, 0.5));
      TDouble2DArray Accu = Before;
      const test::TReadFault Armed = Fault();
      EXPECT_EQ(Read4DLayerAndAccumulate(Dir.U("n.bin"), 2, 1, Accu), -4);
      EXPECT_TRUE(Accu == Before);
    }
  }
}

TEST(Mat4DBlockFile, LayerRoutineCodes) {
  test::TempDir Dir;
  Dir.Put("n.bin", BlockFileBytes({3, 2, 2, 2}, "", 1, Numbered(24)));
  std::string Short = Dir.Get("n.bin");
  Short.resize(4096 + 8 * 20);
  Dir.Put("short.bin", Short);
  Dir.Put("flat.bin", BlockFileBytes({0, 2, 2, 2}, "", 1, Numbered(24)));
  Dir.Put("huge.bin", BlockFileBytes({2147483647, 2147483647, 2, 2}, "", 1, Numbered(512)));
  struct Case {
    const char* Name;
    const char* File;
    Integer Layer, TSlot, LayerCode, AccuCode;
  };
  // The two routines test time slot and layer in opposite orders, so their codes differ.
  const Case Cases[] = {
      {"bad time slot", "n.bin", 1, 3, -1, -2},
      {"bad layer", "n.bin", 0, 1, -2, -1},
      {"both bad", "n.bin", 3, 0, -2, -2},
      {"missing file", "none.bin", 1, 1, -3, -4},
      {"shorter than its header", "short.bin", 1, 1, -3, -4},
      {"no columns", "flat.bin", 1, 1, -3, -3},
      {"sizes of 2^31 - 1", "huge.bin", 1, 1, -3, -3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TDouble2DArray Dest{{9}};
    EXPECT_EQ(Read4DLayer(Dir.U(c.File), c.Layer, c.TSlot, Dest), c.LayerCode);
    EXPECT_EQ(Dest, TDouble2DArray{{9}});
    TDouble2DArray Accu(3, TDoubleArray(2, 9));
    EXPECT_EQ(Read4DLayerAndAccumulate(Dir.U(c.File), c.Layer, c.TSlot, Accu), c.AccuCode);
    EXPECT_EQ(Accu, TDouble2DArray(3, TDoubleArray(2, 9)));
  }
  // Accu of another shape, also when only a later column is short.
  for (const TDouble2DArray& Bad :
       {TDouble2DArray(2, TDoubleArray(2)), TDouble2DArray(3, TDoubleArray(3)),
        TDouble2DArray{{0, 0}, {0, 0}, {0}}, TDouble2DArray{}}) {
    TDouble2DArray Accu = Bad;
    EXPECT_EQ(Read4DLayerAndAccumulate(Dir.U("n.bin"), 1, 1, Accu), -3);
    EXPECT_EQ(Accu, Bad);
  }
}

// ---- whole-file loaders
// ---------------------------------------------------------------------------

TEST(Mat4DBlockFile, LoadBinaryRoundTripsAndRanges) {
  test::TempDir Dir;
  auto m = MakeMat4D(5, 4, 3, 6, [](Integer x, Integer y, Integer z, Integer t) {
    return std::ldexp(CellCode(x, y, z, t), -t) - 1.0 / 3;
  });
  m->SetDataID(u"six slots");
  ASSERT_EQ(m->SaveBinary(Dir.U("m.bin"), 0, 0), 0);
  struct Case {
    Integer Start, End, FirstSlot, Slots;
  };
  for (const Case& c : {Case{0, 0, 1, 6}, Case{2, 4, 2, 3}, Case{6, 99, 6, 1}, Case{-5, 2, 1, 6}}) {
    SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
    TMat4D r(nullptr);
    TEventRecorder Changes(r);
    ASSERT_EQ(r.LoadBinary(Dir.U("m.bin"), c.Start, c.End), 0);
    EXPECT_EQ(Sizes4D(r), (std::vector<Integer>{5, 4, 3, c.Slots}));
    for (Integer t = 1; t <= c.Slots; ++t)
      for (Integer z = 1; z <= 3; ++z)
        for (Integer y = 1; y <= 4; ++y)
          for (Integer x = 1; x <= 5; ++x)
            ASSERT_EQ(r.GetVal(x, y, z, t), m->GetVal(x, y, z, c.FirstSlot + t - 1));
    EXPECT_EQ(r.DataID(), u"six slots");
    EXPECT_EQ(Changes.Events(), (std::vector<std::string>{"change", "resize", "change"}));
    // Loading into the same sizes: one OnChange.
    Changes.Clear();
    ASSERT_EQ(r.LoadBinary(Dir.U("m.bin"), c.Start, c.End), 0);
    EXPECT_EQ(Changes.Events(), std::vector<std::string>{"change"});
  }
}

TEST(Mat4DBlockFile, LoadBinaryCodesLeaveTheMatrixAlone) {
  test::TempDir Dir;
  const std::vector<Double> Values = Numbered(2 * 2 * 2 * 3);
  std::string Short = BlockFileBytes({2, 2, 2, 3}, "", 1, Values);
  Short.resize(4096 + 8 * 23);
  struct Case {
    const char* Name;
    std::string Bytes;
    Integer Start, End, Code, CodeNoFmtCheck;
  };
  const Case Cases[] = {
      {"too short for a header", std::string(4000, '\0'), 0, 0, -2, -2},
      {"shorter than its header", Short, 0, 0, -2, -2},
      {"sizes of 2^31 - 1",
       BlockFileBytes({2147483647, 2147483647, 2147483647, 2147483647}, "", 1, Values), 0, 0, -2,
       -2},
      {"a matrix file", BlockFileBytes({2, 2, 0, 0}, "", 1, Values), 0, 0, -3, -3},
      {"a three-dimensional file", BlockFileBytes({2, 2, 2, 0}, "", 1, Values), 0, 0, -3, -3},
      {"format 0", BlockFileBytes({2, 2, 2, 3}, "", 0, Values), 0, 0, -3, 0},
      {"no columns", BlockFileBytes({0, 2, 2, 3}, "", 1, Values), 0, 0, -4, -4},
      {"negative rows", BlockFileBytes({2, -2, 2, 3}, "", 1, Values), 0, 0, -4, -4},
      {"time slot beyond the file", BlockFileBytes({2, 2, 2, 3}, "", 1, Values), 4, 4, -5, -5},
      {"reversed time slots", BlockFileBytes({2, 2, 2, 3}, "", 1, Values), 3, 2, -5, -5},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("x.bin", c.Bytes);
    auto m = MakeMat4D(1, 2, 3, 1, CellCode);
    m->SetDataID(u"kept");
    TEventRecorder Changes(*m);
    EXPECT_EQ(m->LoadBinary(Dir.U("x.bin"), c.Start, c.End), c.Code);
    if (c.Code == 0) continue;
    EXPECT_EQ(Sizes4D(*m), (std::vector<Integer>{1, 2, 3, 1}));
    EXPECT_EQ(m->GetVal(1, 2, 3, 1), CellCode(1, 2, 3, 1));
    EXPECT_EQ(m->DataID(), u"kept");
    EXPECT_TRUE(Changes.Events().empty());
    EXPECT_EQ(m->LoadBinaryNoFmtCheck(Dir.U("x.bin"), c.Start, c.End), c.CodeNoFmtCheck);
    EXPECT_EQ(m->LoadBinaryIntern(Dir.U("x.bin"), c.Start, c.End, true), c.Code);
  }
  TMat4D m(nullptr);
  EXPECT_EQ(m.LoadBinary(Dir.U("none.bin"), 0, 0), -1);
}

TEST(Mat4DBlockFile, LoadBinaryNoFmtCheckTakesIntegerFiles) {
  test::TempDir Dir;
  // Format 2: 4-byte little-endian Integers after the header.
  std::string b = BlockFileBytes({2, 1, 1, 2}, "int", 2, {});
  b.resize(8192, '\0');
  const std::int32_t Ints[] = {7, -3, 2147483647, -2147483647 - 1};
  for (std::size_t i = 0; i < 4; ++i) test::PutInt32At(b, 4096 + 4 * i, Ints[i]);
  Dir.Put("i.bin", b);
  TMat4D m(nullptr);
  EXPECT_EQ(m.LoadBinary(Dir.U("i.bin"), 0, 0), -3);
  ASSERT_EQ(m.LoadBinaryNoFmtCheck(Dir.U("i.bin"), 2, 2), 0);
  EXPECT_EQ(Cells4D(m), (std::vector<Double>{2147483647.0, -2147483648.0}));
  EXPECT_EQ(m.DataID(), u"int");
}

// Two processes appending to one file: each read the header's count of time slots, then wrote
// its values after them and the count raised by its own slots, so that the one that came second
// wrote over the other's values and the count lost slots. The appends take turns now: every
// slot of both arrives whole.
TEST(Mat4DBlockFile, TwoProcessesAppendingToOneFileLoseNoTimeSlot) {
  test::TempDir Dir;
  ASSERT_EQ(MakeMat4D(8, 8, 4, 1, [](Integer, Integer, Integer, Integer) { return 0.0; })
                ->SaveBinary(Dir.U("a.bin"), 1, 1),
            0);
  constexpr int Appends = 40;
  std::vector<pid_t> Children;
  for (const Double Mark : {1.0, 2.0}) {
    const pid_t Child = ::fork();
    if (Child == 0) {
      auto m = MakeMat4D(8, 8, 4, 1, [&](Integer, Integer, Integer, Integer) { return Mark; });
      int Failed = 0;
      for (int i = 0; i < Appends; ++i) Failed += m->AppendToBinaryFile(Dir.U("a.bin"), 1, 1) != 0;
      ::_exit(Failed);
    }
    Children.push_back(Child);
  }
  for (const pid_t Child : Children) {
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  }
  TMat4D m(nullptr);
  ASSERT_EQ(m.LoadBinary(Dir.U("a.bin"), 0, 0), 0);
  ASSERT_EQ(m.NrOfTimeSlots(), 1 + 2 * Appends);
  int Count[3] = {0, 0, 0};
  for (Integer t = 2; t <= m.NrOfTimeSlots(); ++t) {
    const Double Mark = m.Elem(1, 1, 1, t);
    ASSERT_TRUE(Mark == 1.0 || Mark == 2.0) << "slot " << t << ": " << Mark;
    for (Integer z = 1; z <= 4; ++z)
      for (Integer y = 1; y <= 8; ++y)
        for (Integer x = 1; x <= 8; ++x) ASSERT_EQ(m.Elem(x, y, z, t), Mark) << "slot " << t;
    ++Count[static_cast<int>(Mark)];
  }
  EXPECT_EQ(Count[1], Appends);
  EXPECT_EQ(Count[2], Appends);
}

// One process replaces a file of one time slot (all 7) while another appends time slots (all 1)
// to it: every load between the two finds the slot of 7 and then only whole slots of 1. The
// appender used to read the count of time slots in the file it had locked and then write, after
// that many slots, into the file that a replacement had put under the name meanwhile, leaving a
// file with slots of zeros; and a load that took the file's size before an append's new count
// refused the file as shorter than its header says.
TEST(Mat4DBlockFile, AFileReplacedWhileAnotherProcessAppendsIsNeverMixed) {
  test::TempDir Dir;
  const String Name = Dir.U("a.bin");
  const auto Filled = [](Double Value) {
    return MakeMat4D(8, 8, 4, 1, [Value](Integer, Integer, Integer, Integer) { return Value; });
  };
  ASSERT_EQ(Filled(7.0)->SaveBinary(Name, 1, 1), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    auto m = Filled(1.0);
    int Failed = 0;
    for (int i = 0; i < 400; ++i) Failed += m->AppendToBinaryFile(Name, 1, 1) != 0;
    ::_exit(Failed == 0 ? 0 : 1);
  }
  const auto Saved = Filled(7.0);
  for (int i = 0; i < 400; ++i) {
    TMat4D m(nullptr);
    ASSERT_EQ(m.LoadBinary(Name, 0, 0), 0);
    const std::vector<Double> Cells = Cells4D(m);
    const std::size_t PerSlot = 8 * 8 * 4;
    for (std::size_t k = 0; k < Cells.size(); ++k)
      ASSERT_EQ(Cells[k], k < PerSlot ? 7.0 : 1.0)
          << "load " << i << ", slot " << k / PerSlot + 1 << " of " << m.NrOfTimeSlots();
    if (i % 4 == 0) ASSERT_EQ(Saved->SaveBinary(Name, 1, 1), 0);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
}

}  // namespace
}  // namespace kyt
