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

}  // namespace
}  // namespace kyt
