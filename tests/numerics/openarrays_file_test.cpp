// Array files: text and binary round trips, the binary header at its offsets, failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture object for each test, so every test starts with its own
// temporary directory and the short file names used below cannot collide between tests.
class ArrayFiles : public ::testing::Test {
 protected:
  String Name(const char* File) const { return Utf8ToString((Dir / File).string()); }
  // Binary mode keeps each CR LF pair and every value byte as stored. A file that cannot be opened
  // yields an empty vector, so a missing file shows up as a size mismatch in the caller.
  std::vector<unsigned char> Bytes(const char* File) const {
    std::ifstream In(Dir / File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }
  // Temp must stay declared before Dir: members are initialised in declaration order, and Dir is
  // built from Temp.Path().
  const test::TempDir Temp;
  const fs::path Dir{Temp.Path()};
};

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal.
std::uint64_t Bits(Double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Values without a short decimal form, extremes, signed zero, subnormals and non-finite ones.
const TDoubleArray Awkward = {0.1 + 0.2,
                              1.0 / 3.0,
                              -0.0,
                              std::numeric_limits<Double>::max(),
                              std::numeric_limits<Double>::denorm_min(),
                              -std::numeric_limits<Double>::min(),
                              123456789.123456789,
                              std::numeric_limits<Double>::infinity(),
                              -std::numeric_limits<Double>::infinity(),
                              5e-324 * 3,
                              2.0 / 3.0 * 1e300};

// The size check guards the indexing below it. A failed ASSERT leaves only this helper, so the
// calling test goes on.
void ExpectSameBits(const TDoubleArray& a, const TDoubleArray& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Bits(a[i]), Bits(b[i])) << i;
}

TEST_F(ArrayFiles, TextRoundTripsEveryRank) {
  const String Comment = S("measured \xc3\xa4 values");
  // 1-D Doubles to the bit.
  TDoubleArray d1;
  String c;
  ASSERT_EQ(StoreArray(Name("a.txt"), Awkward, Comment), 0);
  ASSERT_EQ(LoadArray(Name("a.txt"), d1, c), 0);
  ExpectSameBits(d1, Awkward);
  EXPECT_EQ(c, Comment);
  // NaN reads back as NaN.
  TDoubleArray n1;
  // A NaN is unequal to itself, so this value is checked with isnan and kept out of Awkward.
  ASSERT_EQ(StoreArray(Name("n.txt"), TDoubleArray{NAN, 1}, String()), 0);
  ASSERT_EQ(LoadArray(Name("n.txt"), n1, c), 0);
  EXPECT_TRUE(std::isnan(n1[0]));
  EXPECT_EQ(c, String());
  // The words as Python and NumPy write them (nan, inf, -Infinity) read as ours.
  {
    ASSERT_EQ(StoreArray(Name("w.txt"), TDoubleArray{NAN, INFINITY, -INFINITY}, String()), 0);
    const std::vector<unsigned char> b = Bytes("w.txt");
    std::string t(b.begin(), b.end());
    // The order of the pairs matters. "-INF" has to be replaced first; if "INF" went first it
    // would become "-inf" and the longer spelling would never be tried. The search is
    // case-sensitive and resumes after the inserted text, so a replacement is not matched again.
    for (const auto& [From, To] :
         {std::pair<std::string, std::string>{"-INF", "-Infinity"}, {"INF", "inf"}, {"NAN", "nan"}})
      for (std::size_t p = t.find(From); p != std::string::npos; p = t.find(From, p + To.size()))
        t.replace(p, From.size(), To);
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before LoadArray opens it.
    std::ofstream(Dir / "w.txt", std::ios::binary) << t;
    TDoubleArray w;
    ASSERT_EQ(LoadArray(Name("w.txt"), w, c), 0) << t;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_TRUE(std::isnan(w[0]));
    EXPECT_EQ(w[1], INFINITY);
    EXPECT_EQ(w[2], -INFINITY);
  }

  const TDouble2DArray d2{Awkward, TDoubleArray(Awkward.rbegin(), Awkward.rend())};
  TDouble2DArray r2;
  ASSERT_EQ(StoreArray(Name("b.txt"), d2, Comment), 0);
  ASSERT_EQ(LoadArray(Name("b.txt"), r2, c), 0);
  ASSERT_EQ(r2.size(), 2u);
  ExpectSameBits(r2[0], d2[0]);
  ExpectSameBits(r2[1], d2[1]);

  TDouble3DArray d3(2, TDouble2DArray(3, TDoubleArray(4)));
  TInt3DArray i3(2, TInt2DArray(3, TIntArray(4)));
  Integer k = 0;
  for (std::size_t x = 0; x < 2; ++x)
    for (std::size_t y = 0; y < 3; ++y)
      for (std::size_t z = 0; z < 4; ++z, ++k) {
        // The 24 cells run through the 11 values of Awkward more than twice. Dividing by k + 1
        // gives repeated finite values new digits: cell 0 is 0.1 + 0.2 itself, cell 11 the same
        // sum divided by 12.
        d3[x][y][z] = Awkward[static_cast<std::size_t>(k) % Awkward.size()] / (k + 1);
        // Even cells count down from the largest Integer and odd ones up from the smallest: k = 0
        // gives 2147483647, k = 1 gives -2147483647. The minimum is spelled as -2147483647 - 1
        // because 2147483648 does not fit a 32-bit int.
        i3[x][y][z] = k % 2 ? -2147483647 - 1 + k : 2147483647 - k;
      }
  // LoadArray is not told which arrangement was written. It has to find it in the file, so both
  // passes must give back the same array.
  for (bool Layers : {false, true}) {
    SCOPED_TRACE(Layers);
    TDouble3DArray r3;
    ASSERT_EQ(StoreArray(Name("c.txt"), d3, Layers, Comment), 0);
    ASSERT_EQ(LoadArray(Name("c.txt"), r3, c), 0);
    ASSERT_EQ(r3.size(), 2u);
    for (std::size_t x = 0; x < 2; ++x)
      for (std::size_t y = 0; y < 3; ++y) ExpectSameBits(r3[x][y], d3[x][y]);
    TInt3DArray ri;
    ASSERT_EQ(StoreArray(Name("d.txt"), i3, Layers, Comment), 0);
    ASSERT_EQ(LoadArray(Name("d.txt"), ri, c), 0);
    EXPECT_EQ(ri, i3);
  }
  TIntArray i1;
  ASSERT_EQ(StoreArray(Name("e.txt"), TIntArray{-5, 0, 2147483647}, Comment), 0);
  ASSERT_EQ(LoadArray(Name("e.txt"), i1, c), 0);
  EXPECT_EQ(i1, (TIntArray{-5, 0, 2147483647}));
  TInt2DArray i2;
  ASSERT_EQ(StoreArray(Name("f.txt"), TInt2DArray{{1, 2}, {3, 4}, {5, 6}}, Comment), 0);
  ASSERT_EQ(LoadArray(Name("f.txt"), i2, c), 0);
  EXPECT_EQ(i2, (TInt2DArray{{1, 2}, {3, 4}, {5, 6}}));
}

// Values written by hand or by other programs: a leading '+' and a magnitude below the
// smallest subnormal read as Python's float reads them (float("+1e5") == 100000.0,
// float("1e-400") == 0.0, float("-1e-400") == -0.0, int("+7") == 7); what float() refuses
// ("1e", "1e+") and a value beyond the Doubles ("1e309", float: inf) is refused.
TEST_F(ArrayFiles, TextValuesAsPythonReadsThem) {
  const struct {
    const char* Word;
    std::optional<Double> Value;
  } Doubles[] = {
      {"+1e5", 1e5},
      {"+.5e1", 5.0},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1E5", 1e5},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1e309", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : Doubles) {
    SCOPED_TRACE(c.Word);
    // The word under test is the second of two values, after a plain 3, so the result is looked up
    // in a[1]. The lines are header, comment, sizes and values, as StoreArray lays them out.
    std::ofstream(Dir / "p.txt", std::ios::binary)
        << "KYTARRAY DOUBLE 1\r\nc\r\n2\r\n3 " << c.Word << "\r\n";
    // The array and the comment start with known contents, so a refused word can be shown to leave
    // both untouched, even though the 3 before it was readable.
    TDoubleArray a{9};
    String Comment = u"before";
    const Integer Res = LoadArray(Name("p.txt"), a, Comment);
    if (!c.Value) {
      EXPECT_EQ(Res, -4);
      EXPECT_EQ(a, TDoubleArray{9});
      EXPECT_EQ(Comment, u"before");
      continue;
    }
    ASSERT_EQ(Res, 0);
    ASSERT_EQ(a.size(), 2u);
    // The bits are compared because "-1e-400" must give -0.0, and == would accept 0.0 as well.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a[1]), std::bit_cast<std::uint64_t>(*c.Value));
  }
  const struct {
    const char* Word;
    std::optional<Integer> Value;
  } Ints[] = {
      {"+7", 7}, {"-7", -7}, {"+", std::nullopt}, {"+-7", std::nullopt}, {"7.5", std::nullopt}};
  for (const auto& c : Ints) {
    SCOPED_TRACE(c.Word);
    std::ofstream(Dir / "q.txt", std::ios::binary)
        << "KYTARRAY INTEGER 1\r\nc\r\n2\r\n3 " << c.Word << "\r\n";
    TIntArray a{9};
    String Comment;
    const Integer Res = LoadArray(Name("q.txt"), a, Comment);
    EXPECT_EQ(Res, c.Value ? 0 : -4);
    EXPECT_EQ(a, (c.Value ? TIntArray{3, *c.Value} : TIntArray{9}));
  }
}

TEST_F(ArrayFiles, TextLayoutAndFourDimensions) {
  ASSERT_EQ(StoreArray(Name("g.txt"), TInt2DArray{{1, 2, 3}, {4, 5, 6}}, S("two\r\nlines")), 0);
  const auto b = Bytes("g.txt");
  // The carriage return and the line feed in the comment each become one space, hence the two
  // spaces. The comment has to stay on one line, since the sizes are expected on the line after
  // it. Each value line holds one column, that is, one entry of the outer array.
  EXPECT_EQ(std::string(b.begin(), b.end()),
            "KYTARRAY INTEGER 2\r\ntwo  lines\r\n2 3\r\n1 2 3\r\n4 5 6\r\n");
  // With StoreFlag the layers come first.
  const TInt4DArray a4{{{{1, 2}}}, {{{3, 4}}}};  // 2 columns, 1 row, 1 layer, 2 time slots
  // The value at column x and time slot t is a4[x][0][0][t]. In this arrangement the time slot
  // changes slowest: slot 0 gives 1 and 3, slot 1 gives 2 and 4. The word LAYERS in the first line
  // records the arrangement for the reader.
  ASSERT_EQ(StoreArray(Name("h.txt"), a4, true, String()), 0);
  const auto h = Bytes("h.txt");
  EXPECT_EQ(std::string(h.begin(), h.end()),
            "KYTARRAY INTEGER 4 LAYERS\r\n\r\n2 1 1 2\r\n1\r\n3\r\n2\r\n4\r\n");
  ASSERT_EQ(StoreArray(Name("i.txt"), TDouble4DArray{{{{0.5}}}}, String()), 0);
  const auto i = Bytes("i.txt");
  EXPECT_EQ(std::string(i.begin(), i.end()), "KYTARRAY DOUBLE 4\r\n\r\n1 1 1 1\r\n0.5\r\n");
}

TEST_F(ArrayFiles, TextFailures) {
  TDoubleArray d{7};
  String c = S("keep");
  // A file that cannot be opened or created gives -3, an empty or ragged array to store gives -1,
  // and contents that do not match the requested array give -4. The checks at the end of the test
  // show that no failed load changed d or c.
  EXPECT_EQ(LoadArray(Name("missing.txt"), d, c), -3);
  EXPECT_EQ(StoreArray(Name("x.txt"), TDoubleArray{}, c), -1);
  EXPECT_EQ(StoreArray(Name("x.txt"), TInt2DArray{{1, 2}, {3}}, c), -1);
  EXPECT_EQ(
      StoreArray(Utf8ToString((Dir / "no" / "such" / "dir.txt").string()), TDoubleArray{1}, c), -3);
  ASSERT_EQ(StoreArray(Name("int.txt"), TIntArray{1, 2}, c), 0);
  EXPECT_EQ(LoadArray(Name("int.txt"), d, c), -4);  // another element type
  TInt2DArray i2{{9}};
  EXPECT_EQ(LoadArray(Name("int.txt"), i2, c), -4);  // another rank
  // The sizes line promises three values but only two follow, which counts as bad contents and not
  // as a shorter array.
  std::ofstream(Dir / "short.txt", std::ios::binary) << "KYTARRAY DOUBLE 1\r\nc\r\n3\r\n1 2\r\n";
  EXPECT_EQ(LoadArray(Name("short.txt"), d, c), -4);
  std::ofstream(Dir / "bad.txt", std::ios::binary) << "KYTARRAY DOUBLE 1\r\nc\r\n2\r\n1 x\r\n";
  EXPECT_EQ(LoadArray(Name("bad.txt"), d, c), -4);
  EXPECT_EQ(d, TDoubleArray{7});
  EXPECT_EQ(c, S("keep"));
}

// ---- every shape and extreme value through each writer and its reader -----------------------

// An array of the given sizes (outermost first), its cells taken in turn from Values.
template <class A, class T>
A ArrayOfShape(const std::vector<std::size_t>& Sizes, const std::vector<T>& Values,
               std::size_t& Next, std::size_t Level = 0) {
  // Sizes needs an entry for every level of A, as it is indexed without a check. Next is shared by
  // reference through the recursion, so the values continue from one inner array to the next and
  // start over at the end: sizes {2, 3} with five values use 0, 1, 2 and then 3, 4, 0.
  A a(Sizes[Level]);
  for (auto& x : a) {
    if constexpr (std::is_arithmetic_v<typename A::value_type>)
      x = Values[Next++ % Values.size()];
    else
      x = ArrayOfShape<typename A::value_type>(Sizes, Values, Next, Level + 1);
  }
  return a;
}

// Equal shapes and cells: Doubles to the bit, a NaN as any NaN.
template <class A>
bool SameArray(const A& a, const A& b) {
  // The recursion ends at a single cell. A NaN in a asks only for some NaN in b; every other cell
  // is compared by its bytes, so 0.0 does not pass for -0.0.
  if constexpr (std::is_arithmetic_v<A>) {
    if constexpr (std::is_floating_point_v<A>)
      if (std::isnan(a)) return std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
  } else {
    // Unequal sizes must be caught before the loop, which indexes b by the size of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameArray(a[i], b[i])) return false;
    return true;
  }
}

const std::vector<Double> ExtremeDoubles = {std::numeric_limits<Double>::quiet_NaN(),
                                            std::numeric_limits<Double>::infinity(),
                                            -std::numeric_limits<Double>::infinity(),
                                            -0.0,
                                            0.0,
                                            std::numeric_limits<Double>::denorm_min(),
                                            -std::numeric_limits<Double>::denorm_min(),
                                            std::numeric_limits<Double>::min() / 3,
                                            std::numeric_limits<Double>::min(),
                                            std::numeric_limits<Double>::max(),
                                            -std::numeric_limits<Double>::max(),
                                            0.1 + 0.2,
                                            -1.0 / 3.0};
const std::vector<Integer> ExtremeIntegers = {std::numeric_limits<Integer>::min(),
                                              std::numeric_limits<Integer>::max(), 0, -1, 1};

// Sizes of every rank: ones, one long dimension in each place, and several long ones.
std::vector<std::vector<std::size_t>> ShapesOfRank(std::size_t Rank) {
  // For rank 2 this gives {1, 1}, {17, 1}, {1, 17}, {3, 3} and {5, 2}. With 17 cells, each of the
  // 13 extreme Doubles occurs at least once, while the shape of ones holds just the first of them,
  // the NaN.
  std::vector<std::vector<std::size_t>> Shapes{std::vector<std::size_t>(Rank, 1)};
  for (std::size_t k = 0; k < Rank; ++k) {
    Shapes.emplace_back(Rank, 1);
    Shapes.back()[k] = 17;
  }
  Shapes.emplace_back(Rank, 3);
  std::vector<std::size_t> Mixed{5, 2, 4, 3};
  // Shrinking keeps the first Rank sizes, which differ from each other, so swapped dimensions show
  // up. This works up to rank 4; a fifth entry would be filled with 0 and make an empty array.
  Mixed.resize(Rank);
  Shapes.push_back(Mixed);
  return Shapes;
}

template <class A>
constexpr std::size_t RankOf() {
  // Each level of nesting adds one until a plain number is reached: TDouble3DArray gives 1 + 1 + 1
  // + 0 = 3.
  if constexpr (std::is_arithmetic_v<A>)
    return 0;
  else
    return 1 + RankOf<typename A::value_type>();
}

// Every shape of A's rank filled from Values, written by Write(Data, Layers) (0 for success;
// Layers only from rank 3 on) and read back by Read(Back, Comment) (0 for success).
template <class A, class T, class W, class R>
void ExpectRoundTrips(const std::vector<T>& Values, W&& Write, R&& Read) {
  constexpr std::size_t Rank = RankOf<A>();
  for (const auto& Shape : ShapesOfRank(Rank)) {
    SCOPED_TRACE(::testing::PrintToString(Shape));
    std::size_t Next = 0;
    const A Data = ArrayOfShape<A>(Shape, Values, Next);
    for (const bool Layers : {false, true}) {
      // Ranks 1 and 2 have no layers to put first, so they are written once.
      if (Layers && Rank < 3) continue;
      SCOPED_TRACE(Layers ? "layers first" : "columns first");
      ASSERT_EQ(Write(Data, Layers), 0);
      // Back and Comment are new for each pass, so a reader that returns 0 without filling them
      // fails the checks below. Both writers pass "c" as the comment, which is what is expected
      // here.
      A Back;
      String Comment;
      ASSERT_EQ(Read(Back, Comment), 0);
      EXPECT_TRUE(SameArray(Back, Data));
      EXPECT_EQ(Comment, u"c");
    }
  }
}

template <class A, class T>
void ExpectTextRoundTrips(const String& File, const std::vector<T>& Values) {
  SCOPED_TRACE(RankOf<A>());
  ExpectRoundTrips<A>(
      Values,
      [&](const A& Data, bool Layers) {
        // The choice is made at compile time, so each rank instantiates only the StoreArray call
        // with the arguments it takes. The -99 is not a library status: it would make the ASSERT
        // on Write fail if layers were ever requested for a lower rank.
        if constexpr (RankOf<A>() >= 3)
          return StoreArray(File, Data, Layers, u"c");
        else
          return Layers ? -99 : StoreArray(File, Data, u"c");
      },
      [&](A& Back, String& Comment) { return LoadArray(File, Back, Comment); });
}

template <class A, class T>
void ExpectBinaryRoundTrips(const String& File, const std::vector<T>& Values) {
  SCOPED_TRACE(RankOf<A>());
  ExpectRoundTrips<A>(
      Values,
      [&](const A& Data, bool) {
        // SaveBinaryArray has no status to pass on, so 0 is returned to satisfy the Write
        // contract. The layer flag is ignored, which means ranks 3 and 4 are written twice in the
        // same way.
        SaveBinaryArray(File, Data, u"c");
        return 0;
      },
      [&](A& Back, String& Comment) { return LoadBinaryArray(File, Back, Comment, true); });
}

// What StoreArray writes, LoadArray reads back equal: every rank (4-D included, both
// arrangements of the layers), sizes of 1 and more in every dimension, and the extreme values
// of both element types (NaN, the infinities, -0, subnormals, the largest Doubles).
TEST_F(ArrayFiles, TextFilesReadBackEveryShapeAndValue) {
  ExpectTextRoundTrips<TDoubleArray>(Name("d1.txt"), ExtremeDoubles);
  ExpectTextRoundTrips<TDouble2DArray>(Name("d2.txt"), ExtremeDoubles);
  ExpectTextRoundTrips<TDouble3DArray>(Name("d3.txt"), ExtremeDoubles);
  ExpectTextRoundTrips<TDouble4DArray>(Name("d4.txt"), ExtremeDoubles);
  ExpectTextRoundTrips<TIntArray>(Name("i1.txt"), ExtremeIntegers);
  ExpectTextRoundTrips<TInt2DArray>(Name("i2.txt"), ExtremeIntegers);
  ExpectTextRoundTrips<TInt3DArray>(Name("i3.txt"), ExtremeIntegers);
  ExpectTextRoundTrips<TInt4DArray>(Name("i4.txt"), ExtremeIntegers);
}

// The binary files keep every shape and value to the bit as well.
TEST_F(ArrayFiles, BinaryFilesReadBackEveryShapeAndValue) {
  ExpectBinaryRoundTrips<TDouble2DArray>(Name("d2.bin"), ExtremeDoubles);
  ExpectBinaryRoundTrips<TDouble3DArray>(Name("d3.bin"), ExtremeDoubles);
  ExpectBinaryRoundTrips<TDouble4DArray>(Name("d4.bin"), ExtremeDoubles);
  ExpectBinaryRoundTrips<TInt2DArray>(Name("i2.bin"), ExtremeIntegers);
}

TEST_F(ArrayFiles, BinaryHeaderAtItsOffsets) {
  TDouble3DArray d3(3, TDouble2DArray(2, TDoubleArray(2)));
  for (std::size_t x = 0; x < 3; ++x)
    for (std::size_t y = 0; y < 2; ++y)
      for (std::size_t z = 0; z < 2; ++z) d3[x][y][z] = 100.0 * z + 10.0 * y + x + 0.1;
  SaveBinaryArray(Name("m.bin"), d3, S("block"));
  const auto b = Bytes("m.bin");
  // The 3 * 2 * 2 = 12 values take 96 bytes, but space is used in whole records of 4096 bytes.
  ASSERT_EQ(b.size(), 8192u);  // the header record and one record of values
  auto I32 = [&](std::size_t Off) {
    // Little-endian: the lowest byte comes first. The top byte is widened to unsigned before the
    // shift so that a set high bit does not land in the sign of an int.
    return static_cast<Integer>(b[Off] | b[Off + 1] << 8 | b[Off + 2] << 16 |
                                static_cast<std::uint32_t>(b[Off + 3]) << 24);
  };
  EXPECT_EQ(I32(0), 3);
  EXPECT_EQ(I32(4), 2);
  EXPECT_EQ(I32(8), 2);
  // The fourth size is 0, not 1, for an array of three dimensions.
  EXPECT_EQ(I32(12), 0);
  // The comment is stored as a length byte at 16 followed by its characters from 17 on. With room
  // for 255 of them the field ends at 17 + 255 = 272, where the element format follows: 1 here for
  // Doubles, 2 for the Integer file in BinaryRoundTrips.
  EXPECT_EQ(b[16], 5);
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 22), "block");
  EXPECT_EQ(I32(272), 1);
  // Value number v = (layer * rows + row) * columns + column, little-endian binary64.
  auto F64 = [&](std::size_t v) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | b[4096 + 8 * v + static_cast<std::size_t>(i)];
    return std::bit_cast<Double>(u);
  };
  EXPECT_EQ(F64(0), 0.1);
  EXPECT_EQ(F64(1), 1.1);                            // column 1, row 0, layer 0
  EXPECT_EQ(F64(3), 10.1);                           // column 0, row 1
  // This is value 11, the last of the twelve, and equals 100 + 10 + 2 + 0.1. Value 12 is therefore
  // the first one in the unused tail.
  EXPECT_EQ(F64((1 * 2 + 1) * 3 + 2), d3[2][1][1]);  // column 2, row 1, layer 1
  EXPECT_EQ(F64(12), 0.0);                           // the tail of the record is zero

  // nt starts at 9 so that the 0 expected below must have been written by the call. After the
  // failed call on the missing file, nc still has its 3.
  Integer nc = 0, nr = 0, nl = 0, nt = 9, Info = 0;
  String c;
  ASSERT_TRUE(ReadBinaryArrayHeader(Name("m.bin"), nc, nr, nl, nt, c, Info));
  EXPECT_EQ(nc, 3);
  EXPECT_EQ(nr, 2);
  EXPECT_EQ(nl, 2);
  EXPECT_EQ(nt, 0);
  EXPECT_EQ(c, S("block"));
  EXPECT_EQ(Info, 1);
  EXPECT_FALSE(ReadBinaryArrayHeader(Name("missing.bin"), nc, nr, nl, nt, c, Info));
  EXPECT_EQ(nc, 3);
}

TEST_F(ArrayFiles, BinaryRoundTrips) {
  // More values than one record holds, so the values cross a record boundary.
  TDouble2DArray d2(7, TDoubleArray(100));
  for (std::size_t x = 0; x < 7; ++x)
    for (std::size_t y = 0; y < 100; ++y)
      d2[x][y] = Awkward[(x * 100 + y) % Awkward.size()] / static_cast<Double>(y + 1);
  d2[3][3] = NAN;
  SaveBinaryArray(Name("d2.bin"), d2, S("two"));
  // A record holds 4096 / 8 = 512 values, so 700 values need two, plus the header record.
  EXPECT_EQ(Bytes("d2.bin").size(), 4096u * (1 + 2));  // 700 values of 8 bytes: 2 records
  TDouble2DArray r2;
  String c;
  ASSERT_EQ(LoadBinaryArray(Name("d2.bin"), r2, c, true), 0);
  ASSERT_EQ(r2.size(), 7u);
  for (std::size_t x = 0; x < 7; ++x) ExpectSameBits(r2[x], d2[x]);
  EXPECT_EQ(c, S("two"));

  const TInt2DArray i2{{1, -2, 2147483647}, {-2147483647 - 1, 5, 6}};
  // One length byte can count no further than 255, so 45 of the 300 characters are lost without an
  // error.
  SaveBinaryArray(Name("i2.bin"), i2, String(300, u'x'));  // the comment is cut to 255
  TInt2DArray ri;
  ASSERT_EQ(LoadBinaryArray(Name("i2.bin"), ri, c, true), 0);
  EXPECT_EQ(ri, i2);
  EXPECT_EQ(c, String(255, u'x'));
  EXPECT_EQ(Bytes("i2.bin")[272], 2);

  TDouble4DArray d4(2, TDouble3DArray(3, TDouble2DArray(2, TDoubleArray(2))));
  Double v = 0.3;
  for (auto& a : d4)
    for (auto& b : a)
      for (auto& l : b)
        for (Double& x : l) x = (v *= 1.7);
  SaveBinaryArray(Name("d4.bin"), d4, String());
  TDouble4DArray r4;
  ASSERT_EQ(LoadBinaryArray(Name("d4.bin"), r4, c, true), 0);
  EXPECT_EQ(r4, d4);
  TDouble3DArray r3;
  EXPECT_EQ(LoadBinaryArray(Name("d4.bin"), r3, c, true), -3);  // another rank

  // The format test: an Integer file into a Double array only without it, converted exactly.
  TDouble2DArray Keep{{1}};
  // With the format test on, an Integer file is refused with -3 and Keep is not touched. With it
  // off, the values are converted, and every 32-bit Integer has an exact Double.
  EXPECT_EQ(LoadBinaryArray(Name("i2.bin"), Keep, c, true), -3);
  EXPECT_EQ(Keep, TDouble2DArray{{1}});
  ASSERT_EQ(LoadBinaryArray(Name("i2.bin"), Keep, c, false), 0);
  EXPECT_EQ(Keep, (TDouble2DArray{{1, -2, 2147483647}, {-2147483648.0, 5, 6}}));
  EXPECT_EQ(LoadBinaryArray(Name("missing.bin"), Keep, c, true), -1);

  // A file cut short of its values.
  auto Cut = Bytes("d2.bin");
  // What remains is the full header and 100 bytes of values, far short of the 700 that the header
  // announces.
  Cut.resize(4096 + 100);
  std::ofstream(Dir / "cut.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(Cut.data()), static_cast<std::streamsize>(Cut.size()));
  EXPECT_EQ(LoadBinaryArray(Name("cut.bin"), r2, c, true), -2);
  // Sizes whose product exceeds 64 bits (2^31 - 1 four times) in a file of one value record:
  // too short, not an overflowed count.
  auto Huge = Bytes("d4.bin");
  // The bytes FF FF FF 7F are 2147483647 in little-endian order, written over each of the four
  // sizes. Their product is near 2^124, so a count kept in 64 bits would wrap and could appear to
  // fit the file.
  for (std::size_t at : {0u, 4u, 8u, 12u}) {
    Huge[at] = 0xFF, Huge[at + 1] = 0xFF, Huge[at + 2] = 0xFF, Huge[at + 3] = 0x7F;
  }
  std::ofstream(Dir / "huge.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(Huge.data()), static_cast<std::streamsize>(Huge.size()));
  EXPECT_EQ(LoadBinaryArray(Name("huge.bin"), r4, c, true), -2);
  EXPECT_EQ(r4, d4);
  Integer nc, nr, nl, nt, Info;
  // The header of the shortened file can still be read by itself, since this call does not compare
  // the sizes with the amount of data.
  EXPECT_TRUE(ReadBinaryArrayHeader(Name("cut.bin"), nc, nr, nl, nt, c, Info));
}

TEST_F(ArrayFiles, SaveBinaryReportsUnwritableFile) {
  EXPECT_THROW(
      SaveBinaryArray(Utf8ToString((Dir / "no" / "x.bin").string()), TDouble2DArray{{1}}, String()),
      EFCreateError);
  // An empty array raises no error but creates no file either, so a caller cannot take a normal
  // return as proof that the file exists.
  SaveBinaryArray(Name("empty.bin"), TDouble2DArray{}, String());
  EXPECT_FALSE(fs::exists(Dir / "empty.bin"));
}

}  // namespace
}  // namespace kyt
