// The shared machinery of the array routines: shapes, windows, wrapping Integer arithmetic,
// conversions and 64-bit counts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "numerics/detail/stable_sums.h"

namespace kyt::detail {
namespace {

constexpr Integer kMinInt = std::numeric_limits<Integer>::min();
constexpr Integer kMaxInt = std::numeric_limits<Integer>::max();

TEST(OpenArraysDetail, WrappingArithmetic) {
  EXPECT_EQ(WrapAdd(kMaxInt, 1), kMinInt);
  EXPECT_EQ(WrapSub(kMinInt, 1), kMaxInt);
  EXPECT_EQ(WrapMul(65536, 65536), 0);  // 2^32 mod 2^32
  EXPECT_EQ(WrapMul(kMaxInt, 2), -2);   // 2^32 - 2
  EXPECT_EQ(WrapNeg(kMinInt), kMinInt);
  EXPECT_EQ(WrapNeg(5), -5);
}

TEST(OpenArraysDetail, ConversionsAndSaturation) {
  EXPECT_EQ(DoubleToInteger(2.5), 2);
  EXPECT_EQ(DoubleToInteger(-3.5), -4);
  EXPECT_EQ(DoubleToInteger(1e300), kMaxInt);
  EXPECT_EQ(DoubleToInteger(-1e300), kMinInt);
  EXPECT_EQ((ConvertCell<Integer, Single>(0.5f)), 0);
  EXPECT_EQ((ConvertCell<Double, Integer>(kMinInt)), -2147483648.0);
  // Counts beyond the Integer range, as cells of arrays of more than 2^31 cells give them.
  EXPECT_EQ(SaturatedInteger(Int64{3000000000}), kMaxInt);
  EXPECT_EQ(SaturatedInteger(Int64{kMaxInt}), kMaxInt);
  EXPECT_EQ(SaturatedInteger(17), 17);
}

TEST(OpenArraysDetail, ShapesAndLevels) {
  TShape<3> S3;
  EXPECT_EQ(ReadShape(TInt3DArray(2, TInt2DArray(3, TIntArray(4))), S3), TLevels::Ok);
  EXPECT_EQ(S3, (TShape<3>{2, 3, 4}));
  EXPECT_EQ(ReadShape(TInt3DArray{}, S3), TLevels::Empty);
  EXPECT_EQ(S3, (TShape<3>{0, 0, 0}));
  EXPECT_EQ(ReadShape(TInt3DArray{{{}, {1}}}, S3), TLevels::Empty);  // Data[0][0] empty
  EXPECT_EQ(ReadShape(TInt3DArray{{{1}, {}}}, S3), TLevels::Ragged);
  EXPECT_EQ(ReadShape(TInt3DArray{{{1}}, {}}, S3), TLevels::Ragged);
  TShape<4> S4;
  // Only three levels tested: empty innermost arrays are a valid shape.
  EXPECT_EQ(ReadShape(TDouble4DArray(1, TDouble3DArray(2, TDouble2DArray(2))), S4, 3), TLevels::Ok);
  EXPECT_EQ(ReadShape(TDouble4DArray(1, TDouble3DArray(2, TDouble2DArray(2))), S4), TLevels::Empty);
  EXPECT_EQ(ShapeStatus(TLevels::Ok), 0);
  EXPECT_EQ(ShapeStatus(TLevels::Empty), -1);
  EXPECT_EQ(ShapeStatus(TLevels::Ragged), -2);
}

TEST(OpenArraysDetail, BoxesAndScanOrder) {
  const TShape<2> Shape{3, 2};
  EXPECT_TRUE(BoxInside(TBox<2>{{0, 0}, {2, 1}}, Shape));
  EXPECT_FALSE(BoxInside(TBox<2>{{1, 0}, {0, 1}}, Shape));
  EXPECT_FALSE(BoxInside(TBox<2>{{0, 0}, {3, 1}}, Shape));
  EXPECT_FALSE(BoxInside(TBox<2>{{0, -1}, {2, 1}}, Shape));
  TInt2DArray Data{{1, 2}, {3, 4}, {5, 6}};
  TIntArray Visited;
  ForEachCellInBox(Data, WholeBox(Shape), [&](Integer x, const TIndex<2>& Ix) {
    Visited.push_back(x);
    EXPECT_EQ(CellAt(Data, Ix), x);
  });
  EXPECT_EQ(Visited, (TIntArray{1, 2, 3, 4, 5, 6}));  // column by column
  Visited.clear();
  ForEachCellInBox(Data, TBox<2>{{2, 0}, {1, 1}},
                   [&](Integer x, const auto&) { Visited.push_back(x); });
  EXPECT_TRUE(Visited.empty());
}

TEST(OpenArraysDetail, BoxStatusAndMoments) {
  const TInt2DArray Data{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};  // three columns of three rows
  struct Case {
    TBox<2> Box;
    Integer Status;
  };
  const Case Cases[] = {
      {{{0, 0}, {2, 2}}, 0},  {{{1, 1}, {1, 1}}, 0},   {{{0, 0}, {3, 2}}, -2},
      {{{2, 0}, {1, 2}}, -2}, {{{0, -1}, {2, 2}}, -2},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Box.Lo[0] << "," << c.Box.Lo[1] << " .. " << c.Box.Hi[0]
                                    << "," << c.Box.Hi[1]);
    EXPECT_EQ(CheckBox(Data, c.Box), c.Status);
  }
  EXPECT_EQ(CheckBox(TInt2DArray{{}}, TBox<2>{}), -1);
  EXPECT_EQ(CheckBox(TInt2DArray{{1, 2}, {3}}, TBox<2>{}), -2);  // ragged
  // Only the first level tested: empty rows pass the shape test, the box then fails.
  EXPECT_EQ(CheckBox(TInt2DArray{{}}, TBox<2>{}, 1), -2);

  EXPECT_EQ(BoxCellCount(TBox<3>{{0, 1, 2}, {1, 3, 2}}), 2 * 3 * 1);
  // Columns 1 and 2, rows 0 and 1: cells 4, 5, 7, 8; mean 6; squared deviations
  // 4 + 1 + 1 + 4 = 10 over n - 1 = 3.
  Double Mean = 0, Variance = 0;
  BoxMeanVar(Data, TBox<2>{{1, 0}, {2, 1}}, Mean, Variance);
  EXPECT_EQ(Mean, 6.0);
  EXPECT_DOUBLE_EQ(Variance, 10.0 / 3.0);
  EXPECT_EQ(BoxMean(Data, TBox<2>{{1, 0}, {2, 1}}), 6.0);
  BoxMeanVar(Data, TBox<2>{{2, 2}, {2, 2}}, Mean, Variance);  // one cell
  EXPECT_EQ(Mean, 9.0);
  EXPECT_EQ(Variance, 0.0);
}

TEST(OpenArraysDetail, TimesTwoTo1000OfBlocksAndRuns) {
  // x 2^1000 formed independently: a denormal of m units of 2^-1074 as m 2^-74 (both exact),
  // every other value by std::ldexp (an infinity from 2^24 up, a NaN stays one).
  const auto Expected = [](Double x) {
    const auto Bits = std::bit_cast<std::uint64_t>(x);
    if ((Bits & 0x7ff0000000000000u) != 0) return std::ldexp(x, 1000);
    const Double Units = static_cast<Double>(Bits & 0x000fffffffffffffu) * 0x1p-74;
    return (Bits >> 63) != 0 ? -Units : Units;
  };
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double Samples[] = {
      0.0,    -0.0,      0x1p-1074, -0x1p-1074, 0x1p-1022,    -0x1.fffffffffffffp-1023,
      3e-310, -4.9e-320, 1e-300,    -2.5,       0x1.fffffp23, 0x1p24,
      -1e300, Inf,       -Inf,      12345.678};
  std::vector<Double> Mixed;
  for (int i = 0; i < 700; ++i) Mixed.push_back(Samples[(i * 7) % 16] * (i % 3 == 0 ? 1 : 0.5));
  Mixed.push_back(std::numeric_limits<Double>::quiet_NaN());
  // Denormals and zeros alone (pieces without an exponent take their short form).
  std::vector<Double> Denormal;
  for (int i = 0; i < 301; ++i)
    Denormal.push_back(std::ldexp(static_cast<Double>((i * 7919) % 100003 - 50000), -1074 + i % 5));
  Denormal[77] = -0.0;
  for (const std::vector<Double>* In : {&Mixed, &Denormal}) {
    // Every length up to a few (the tail of an odd count) and one of several blocks.
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                std::size_t{5}, std::size_t{130}, In->size()}) {
      std::vector<Double> v(In->begin(), In->begin() + static_cast<std::ptrdiff_t>(n));
      TimesTwoTo1000InPlace(v.data(), n);
      // The values one at a time (gathered in blocks) and as one run (scaled where they lie).
      std::vector<Double> Seen, SeenRun;
      ForEachTimesTwoTo1000(
          [&](auto&& Take) {
            for (std::size_t i = 0; i < n; ++i) Take((*In)[i]);
          },
          [&](Double u) { Seen.push_back(u); });
      ForEachTimesTwoTo1000(RunValues([&](auto&& Take) { Take(In->data(), n); }),
                            [&](Double u) { SeenRun.push_back(u); });
      ASSERT_EQ(Seen.size(), n);
      ASSERT_EQ(SeenRun.size(), n);
      for (std::size_t i = 0; i < n; ++i) {
        const Double e = Expected((*In)[i]);
        if (std::isnan(e)) {
          EXPECT_TRUE(std::isnan(v[i]) && std::isnan(Seen[i]) && std::isnan(SeenRun[i])) << i;
        } else {
          // Equal values (a zero's sign does not count: -0 gives +0).
          EXPECT_EQ(v[i], e) << i << " " << (*In)[i];
          EXPECT_EQ(Seen[i], e) << i;
          EXPECT_EQ(SeenRun[i], e) << i;
          EXPECT_EQ(TimesTwoTo1000((*In)[i]), e) << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kyt::detail
