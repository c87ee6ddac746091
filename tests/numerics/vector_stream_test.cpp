#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/streams.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeIntVector;
using test::MakeVector;
using test::TEventRecorder;
using TBytes = std::vector<std::uint8_t>;

// 80-bit extended values, little-endian, written out by hand from the format (64-bit mantissa
// with explicit integer bit, then sign and 15-bit exponent biased by 16383); checked with
//   /usr/bin/python3 -c "import numpy as np; print(np.longdouble(2.5).tobytes()[:10].hex())"
const TBytes kExt1 = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};    // 1.0
const TBytes kExt1_5 = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F};  // 1.5
const TBytes kExt2 = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40};    // 2.0
const TBytes kExt2_5 = {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0x40};  // 2.5
const TBytes kExt4 = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40};    // 4.0
const TBytes kExt3 = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40};    // 3.0
const TBytes kExtM3 = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0xC0};   // -3.0
const TBytes kExtNaN = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};  // quiet NaN
const TBytes kExtBig = {0, 0, 0, 0, 0, 0, 0, 0x80, 0x1E, 0x40};  // 2^31
const TBytes kExt0 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};             // 0.0

TBytes Join(std::initializer_list<TBytes> Parts) {
  TBytes b;
  for (const TBytes& p : Parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// Little-endian 32-bit integers.
TBytes Ints(std::initializer_list<std::int32_t> Values) {
  TBytes b;
  for (const std::int32_t v : Values)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> 8 * k));
  return b;
}

TBytes Contents(TMemoryStream& s) {
  return TBytes(s.Memory(), s.Memory() + s.Size());
}

std::unique_ptr<TMemoryStream> StreamOf(const TBytes& b) {
  auto s = std::make_unique<TMemoryStream>();
  s->Write(b.data(), static_cast<Int64>(b.size()));
  s->Seek(Int64{0}, soBeginning);
  return s;
}

TEST(VectorStream, SaveWritesBoundsAndElements) {
  auto v = MakeVector({2.5, -3, 1});
  TEventRecorder Rec(*v);
  TMemoryStream* s = nullptr;  // a new stream is handed back
  v->SaveToStream(s, 0, 0);
  std::unique_ptr<TMemoryStream> Owned(s);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Contents(*s), Join({kExt1, kExt3, kExt2_5, kExtM3, kExt1}));  // 50 bytes
  // A reversed pair is put in order; the stream is written at its position.
  v->SaveToStream(s, 3, 2);
  EXPECT_EQ(s->Size(), 50 + 40);
  EXPECT_EQ(TBytes(s->Memory() + 50, s->Memory() + 90), Join({kExt2, kExt3, kExtM3, kExt1}));
  EXPECT_TRUE(Rec.Events().empty());

  auto w = MakeIntVector({1, -2, 70000});
  TMemoryStream* t = nullptr;
  w->SaveToStream(t, 0, 0);
  std::unique_ptr<TMemoryStream> OwnedT(t);
  EXPECT_EQ(Contents(*t), Ints({1, 3, 1, -2, 70000}));        // 20 bytes
  w->SaveToStream(static_cast<TFileStream*>(nullptr), 0, 0);  // nothing to write on
}

TEST(VectorStream, LoadReadsWhatSaveWrote) {
  auto v = MakeVector({2.5, -3, 1});
  TMemoryStream* s = nullptr;
  v->SaveToStream(s, 0, 0);
  std::unique_ptr<TMemoryStream> Owned(s);
  s->Seek(Int64{0}, soBeginning);
  TVector d(nullptr);
  TEventRecorder Rec(d);
  EXPECT_TRUE(d.LoadFromStream(s, true));
  EXPECT_EQ(Elements(d), (std::vector<Double>{2.5, -3, 1}));
  // Resize (change, resize), one change per element, the final change.
  EXPECT_EQ(Rec.Events(),
            (std::vector<std::string>{"change", "resize", "change", "change", "change", "change"}));
  EXPECT_EQ(s->Position(), 50);

  auto w = MakeIntVector({7, -8});
  auto t = StreamOf(Ints({2, 3, 5, 6}));
  EXPECT_TRUE(w->LoadFromStream(t.get(), true));
  EXPECT_EQ(Elements(*w), (std::vector<Integer>{7, 5, 6}));
}

TEST(VectorStream, LoadCases) {
  struct Case {
    const char* Name;
    TBytes Stream;
    bool Adjust;
    bool Result;
    std::vector<Double> After;  // from (9, 9)
    std::size_t Changes;
  };
  const std::vector<Case> Cases = {
      // hi beyond the vector: no element read, OnChange all the same.
      {"hi beyond the vector", Join({kExt1, kExt3, kExt1, kExt2, kExt3}), false, false, {9, 9}, 1},
      // Element 0 lies outside: its value is consumed and dropped.
      {"lo outside the vector", Join({kExt0, kExt2, kExt3, kExt1, kExt2}), false, true, {1, 2}, 3},
      // Bounds 1.5 and 2.5 round to 2 and 2 (halves to even).
      {"bounds rounded", Join({kExt1_5, kExt2_5, kExt3}), false, true, {9, 3}, 2},
      {"a reversed range reads nothing", Join({kExt2, kExt1}), false, true, {9, 9}, 1},
      // Refused without an event.
      {"empty stream", {}, false, false, {9, 9}, 0},
      {"ends within hi", Join({kExt1, TBytes(5, 0)}), false, false, {9, 9}, 0},
      {"NaN bound", Join({kExtNaN, kExt1, kExt3}), false, false, {9, 9}, 0},
      {"bound beyond the Integer range", Join({kExt1, kExtBig, kExt3}), false, false, {9, 9}, 0},
      // The range numbers two values, the stream holds one: nothing is read.
      {"stream cut within the elements",
       Join({kExt1, kExt2, kExt3, TBytes(4, 0)}),
       false,
       false,
       {9, 9},
       0},
      {"resize from lo below 1", Join({kExt0, kExt1, kExt3, kExt3}), true, false, {9, 9}, 0},
      {"resize from a reversed range", Join({kExt2, kExt1}), true, false, {9, 9}, 0},
      // A resize may add as many elements as the range delivers: 3 <= 2 + 1, but not 4.
      {"growth by the data", Join({kExt3, kExt3, kExt1}), true, true, {9, 9, 1}, 3},
      {"growth beyond the data", Join({kExt4, kExt4, kExt1}), true, false, {9, 9}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector({9, 9});
    TEventRecorder Rec(*v);
    auto s = StreamOf(c.Stream);
    EXPECT_EQ(v->LoadFromStream(s.get(), c.Adjust), c.Result);
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(Rec.Changes(), c.Changes);
  }
  TVector v(nullptr);
  EXPECT_FALSE(v.LoadFromStream(nullptr, true));
}

TEST(VectorStream, IntegerStreamBoundsAreBackedByData) {
  struct Case {
    const char* Name;
    TBytes Stream;
    bool Adjust, Result;
    std::vector<Integer> After;  // from (4, 4)
  };
  const std::vector<Case> Cases = {
      {"range of two", Ints({1, 2, -5, 6}), false, true, {-5, 6}},
      // A range of two billion values with one value behind it.
      {"absurd range", Ints({-2147483647 - 1, 2, 1}), false, false, {4, 4}},
      {"absurd size", Ints({1, 2000000000, 1}), true, false, {4, 4}},
      {"ends within lo", Ints({}), false, false, {4, 4}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeIntVector({4, 4});
    auto s = StreamOf(c.Stream);
    EXPECT_EQ(v->LoadFromStream(s.get(), c.Adjust), c.Result);
    EXPECT_EQ(Elements(*v), c.After);
  }
}

// ---- text files ----

TEST(VectorTextFile, StoreWritesBoundsAndFormattedElements) {
  test::TempDir Dir;
  auto v = MakeVector({1, 2.5, -3.25, 1234.3, 0.5, 6, 7, 8, 9, 10});
  struct Case {
    const char* Name;
    Integer First, Last, Precision;
    std::string Text;
  };
  // Written by hand from the layout: "lo hi", then one element per line, CR LF.
  const std::vector<Case> Cases = {
      {"reversed pair, three decimals", 5, 2, 3, "2 5\r\n2.500\r\n-3.250\r\n1234.300\r\n0.500\r\n"},
      {"precision below -2 gives two decimals", 1, 2, -7, "1 2\r\n1.00\r\n2.50\r\n"},
      {"precision above 20 gives twenty", 2, 2, 25, "2 2\r\n2.50000000000000000000\r\n"},
      {"no decimals", 4, 4, 0, "4 4\r\n1234\r\n"},
      // Exponent notation in 13 characters: sign or blank, d.dddd, E, sign, four digits.
      {"exponent in 13", 3, 4, -1, "3 4\r\n-3.2500E+0000\r\n 1.2343E+0003\r\n"},
      {"exponent in 26", 5, 5, -2, "5 5\r\n 5.00000000000000000E-0001\r\n"},
      {"range rule", 0, 0, 2,
       "1 10\r\n1.00\r\n2.50\r\n-3.25\r\n1234.30\r\n0.50\r\n6.00\r\n7.00\r\n8.00\r\n9.00\r\n"
       "10.00\r\n"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(v->StoreOnFile(c.First, c.Last, c.Precision, Dir.U("v.txt")));
    EXPECT_EQ(Dir.Get("v.txt"), c.Text);
  }
  EXPECT_FALSE(v->StoreOnFile(0, 0, 2, Dir.U("missing/v.txt")));

  auto w = MakeIntVector({5, -6, 7});
  const struct {
    Integer First, Last;
    std::string Text;
  } IntCases[] = {
      {0, 0, "1 0\r\n"},  // only the bounds are corrected: no element
      {3, -4, "1 3\r\n5\r\n-6\r\n7\r\n"},
      {2, 9, "2 3\r\n-6\r\n7\r\n"},
  };
  for (const auto& c : IntCases) {
    EXPECT_TRUE(w->StoreOnFile(c.First, c.Last, Dir.U("w.txt")));
    EXPECT_EQ(Dir.Get("w.txt"), c.Text) << c.First << " " << c.Last;
  }
}

TEST(VectorTextFile, LoadReadsBoundsAndNumbers) {
  test::TempDir Dir;
  struct Case {
    const char* Name;
    std::string Text;
    bool Adjust, Result;
    std::vector<Double> After;  // from (9, 9, 9)
    std::size_t Changes;
  };
  const std::vector<Case> Cases = {
      {"resized", "2 4\r\n1.5\r\n-2e3\r\n7\r\n", true, true, {9, 1.5, -2000, 7}, 5},
      {"numbers on one line", "1 3\n4 5\t6", false, true, {4, 5, 6}, 4},
      {"a word that is no number is skipped", "1 3\n4 x 6", false, true, {4, 9, 6}, 3},
      {"the file ends early", "1 3\n4", false, true, {4, 9, 9}, 2},
      {"hi beyond the vector", "1 4\n1 2 3 4", false, false, {9, 9, 9}, 1},
      {"lo below 1", "0 2\n1 2 3", false, true, {2, 3, 9}, 3},
      // Refused without an event.
      {"bounds not integers", "1.5 3\n1 2 3", false, false, {9, 9, 9}, 0},
      {"one bound only", "1", false, false, {9, 9, 9}, 0},
      {"size not backed by numbers", "1 2000000000\n1", true, false, {9, 9, 9}, 0},
      {"resize from a reversed range", "3 2\n1", true, false, {9, 9, 9}, 0},
      {"growth beyond the data", "5 5\n1", true, false, {9, 9, 9}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("v.txt", c.Text);
    auto v = MakeVector({9, 9, 9});
    TEventRecorder Rec(*v);
    EXPECT_EQ(v->LoadFromFile(Dir.U("v.txt"), c.Adjust), c.Result);
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(Rec.Changes(), c.Changes);
  }
  TVector v(nullptr);
  EXPECT_FALSE(v.LoadFromFile(Dir.U("none.txt"), true));

  // Integers: numbers rounded to the nearest, halves to even; beyond the range: unchanged.
  Dir.Put("w.txt", "1 4\r\n2.5\r\n-3.5\r\n1e10\r\n7\r\n");
  auto w = MakeIntVector({9, 9, 9, 9});
  EXPECT_TRUE(w->LoadFromFile(Dir.U("w.txt"), false));
  EXPECT_EQ(Elements(*w), (std::vector<Integer>{2, -4, 9, 7}));
}

TEST(VectorTextFile, StoreAndLoadAgree) {
  test::TempDir Dir;
  auto v = MakeVector({0.1, -2.75e-5, 3e12});
  ASSERT_TRUE(v->StoreOnFile(0, 0, -2, Dir.U("v.txt")));
  TVector d(nullptr);
  ASSERT_TRUE(d.LoadFromFile(Dir.U("v.txt"), true));
  for (Integer i = 1; i <= 3; ++i)
    EXPECT_NEAR(d.GetVal(i), v->GetVal(i), 1e-16 * std::fabs(v->GetVal(i))) << i;
}

TEST(VectorTextFile, AutoDetectCountsLinesWithDigits) {
  test::TempDir Dir;
  // Four lines: a blank one and one holding a word without digits do not count.
  Dir.Put("a.txt", "1.5\r\n\r\nabc\r\n-2\r\n");
  TVector v(nullptr);
  TEventRecorder Rec(v);
  EXPECT_TRUE(v.LoadFromFile(Dir.U("a.txt"), true, true));
  // The words are read in order: abc is not a number and leaves element 2 unchanged.
  EXPECT_EQ(Elements(v), (std::vector<Double>{1.5, 0}));
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change", "change"}));
  // Without resizing, the numbers fill the vector as far as they go.
  auto w = MakeVector({9, 9, 9});
  Dir.Put("b.txt", "1 2\n3\n");
  EXPECT_TRUE(w->LoadFromFile(Dir.U("b.txt"), false, true));
  EXPECT_EQ(Elements(*w), (std::vector<Double>{1, 2, 3}));
  // AutoDetect false: the form with bounds.
  Dir.Put("c.txt", "2 2\n5\n");
  EXPECT_TRUE(w->LoadFromFile(Dir.U("c.txt"), false, false));
  EXPECT_EQ(Elements(*w), (std::vector<Double>{1, 5, 3}));
  EXPECT_FALSE(w->LoadFromFile(Dir.U("none.txt"), false, true));
}

}  // namespace
}  // namespace kyt
