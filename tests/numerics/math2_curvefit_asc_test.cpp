// TCurveFit: ASC export and import.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/strings.h"
#include "tests/numerics/math2_curvefit_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::FitOf;

// Exports pairs with ExportAsASC into a temporary directory and checks the bytes, then feeds that
// output or hand-written texts to ImportASC. U gives the full path the component needs, while Put
// and Get take the bare file name. An import answers in three ways: 0 for success, a negative code
// for malformed text, and an exception for a wrong column count or a missing file. After a failure
// the tests expect the earlier pairs to be intact.
TEST(CurveFitASC, ExportLayout) {
  test::TempDir dir;
  const String name = dir.U("a.asc");
  auto c = FitOf({{1, 2.5}, {-3.25, 4}, {1000, 0.125}});
  EXPECT_EQ(c->ExportAsASC(name, u"", 2), u"");
  // With an empty comment the title line carries the full path. 0.125 is an exact tie in binary,
  // so 0.13 pins rounding away from zero; half-to-even would print 0.12.
  const std::string expected = "Exported by KYT TCurveFit component: " + StringToUtf8(name) +
                               "\r\n"
                               "2\t;nr. of columns\r\n"
                               "3\t;nr. of rows\r\n"
                               "FALSE TRUE FALSE\t;row attributes, column names, row names\r\n"
                               "x   y\r\n"
                               "1.00\t2.50\r\n"
                               "-3.25\t4.00\r\n"
                               "1000.00\t0.13\r\n";
  EXPECT_EQ(dir.Get("a.asc"), expected);
  // A comment of two lines becomes one title line.
  EXPECT_EQ(c->ExportAsASC(name, u"first\nsecond", 0), u"");
  // 14 characters: the 12 of the joined title plus CR LF.
  EXPECT_EQ(dir.Get("a.asc").substr(0, 14), "first second\r\n");
  // A file that cannot be created: the error's message, nothing raised.
  EXPECT_NE(c->ExportAsASC(dir.U("missing/b.asc"), u"", 2), u"");
}

TEST(CurveFitASC, RoundTripReplacesPairs) {
  test::TempDir dir;
  const String name = dir.U("a.asc");
  auto src = FitOf({{1, 2.5}, {2, 3.75}, {3, 4.5}});
  // Three decimals hold 2.5, 3.75 and 4.5 exactly, so the pairs can be compared with EXPECT_EQ
  // after the trip through text.
  ASSERT_EQ(src->ExportAsASC(name, u"pairs", 3), u"");
  // One pair more than the file holds, so a leftover fourth pair would show.
  auto c = FitOf({{-10, 50}, {7, 7}, {8, 9}, {9, 9}});
  Double k, d, q;
  c->CalcLinFit(k, d, q);
  ASSERT_EQ(c->ImportASC(name), 0);
  ASSERT_EQ(c->NumData(), 3);
  for (Integer i = 1; i <= 3; ++i) {
    EXPECT_EQ(c->DataX(i), src->DataX(i));
    EXPECT_EQ(c->DataY(i), src->DataY(i));
  }
  EXPECT_EQ(c->DataX(4), 0);
  EXPECT_DOUBLE_EQ(c->MeanX(), 2);
  EXPECT_DOUBLE_EQ(c->MeanY(), 3.5833333333333335);  // 10.75 / 3
  // Deviations -1, 0, 1 give 2 / (3 - 1) = 1, the sample form with divisor n - 1.
  EXPECT_DOUBLE_EQ(c->StdDevX(), 1);
  EXPECT_NEAR(c->CorrCoeff(), src->CorrCoeff(), 1e-15);
  // The extremes cover the earlier pairs until Init; the model in force stays.
  EXPECT_EQ(c->MinX(), -10);
  EXPECT_EQ(c->MaxY(), 50);
  EXPECT_EQ(c->RegModel(), rmLinear);
  // The sums describe the imported pairs: a fit from them matches the source's.
  Double k2, d2, q2;
  src->CalcLinFit(k, d, q);
  c->CalcLinFit(k2, d2, q2);
  EXPECT_DOUBLE_EQ(k2, k);
  Integer dfreg, dfres, dftotal;
  Double SSE, SSR, SST, MSE, MSR, F, SSE2;
  src->CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, F);
  c->CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE2, SSR, SST, MSE, MSR, F);
  // Both sums are (1 - 2.5)^2 + (2 - 3.75)^2 + (3 - 4.5)^2 = 7.5625.
  EXPECT_EQ(SSE2, SSE);
}

TEST(CurveFitASC, ReadsAttributesAndNames) {
  test::TempDir dir;
  const String name = dir.U("b.asc");
  dir.Put("b.asc",
          "title\n2 ;c\n2 ;r\nTRUE TRUE TRUE\n\"first col\" \"second\"\n"
          "1.5 \"row one\" 1 2\n-7 r2 3e2 -4.5\n");
  TCurveFit c(nullptr);
  ASSERT_EQ(c.ImportASC(name), 0);
  ASSERT_EQ(c.NumData(), 2);
  // Row 2 is attribute -7, name r2, x 3e2, y -4.5; without skipping the first two fields x would
  // be -7.
  EXPECT_EQ(c.DataX(2), 300);
  EXPECT_EQ(c.DataY(2), -4.5);
  EXPECT_EQ(c.DataY(1), 2);
}

TEST(CurveFitASC, ImportFailures) {
  test::TempDir dir;
  const String name = dir.U("c.asc");
  struct TCase {
    const char* Text;
    Integer Result;
  };
  // The -6 rows fail after at least one good row, so they also catch an import that stores pairs
  // while still reading.
  const TCase Cases[] = {
      {"t\n2\n3\nFALSE TRUE FALSE TRUE\nx y\n1 2\n3 4\n5 6\n", -7},
      {"t\n2\n3\nFALSE TRUE FALSE\nx y\n1 2\n3 word\n5 6\n", -6},
      {"t\n2\n3\nFALSE TRUE FALSE\nx y\n1 2\n3 4\n", -6},  // ends early
      {"t\n2\n2\nTRUE FALSE FALSE\n1 1 2\nA 3 4\n", -5},
      {"t\n2\n2\nFALSE FALSE TRUE\n\"r1\" 1 2\n\"r2 3 4\n", -6},  // open quote
      {"t\n2\n0\nFALSE TRUE FALSE\n", -2},
      {"t\n2\n2\nMAYBE TRUE FALSE\n", -3},
  };
  for (const TCase& t : Cases) {
    SCOPED_TRACE(t.Text);
    dir.Put("c.asc", t.Text);
    // A failed import leaves the pairs, their count and the sums as they were.
    auto c = FitOf({{1, 10}, {2, 20}, {3, 31}, {4, 39}});
    Double p = 0;
    EXPECT_DOUBLE_EQ(c->KendallsTau(p), 1);
    EXPECT_EQ(c->ImportASC(name), t.Result);
    EXPECT_EQ(c->NumData(), 4);
    EXPECT_EQ(c->DataY(3), 31);
    EXPECT_EQ(c->DataX(4), 4);
    // (10 + 20 + 31 + 39) / 4 = 25.
    EXPECT_DOUBLE_EQ(c->MeanY(), 25);
    EXPECT_DOUBLE_EQ(c->KendallsTau(p), 1);
  }
  dir.Put("c.asc", "t\n1\n3\nFALSE TRUE FALSE\nx\n1\n2\n3\n");
  auto c = FitOf({{1, 1}});
  KYT_EXPECT_RAISES(c->ImportASC(name), EKYTMath2Error,
                    "TCurveFit.ImportASC: number of columns must be 2 (is actually 1).");
  EXPECT_EQ(c->NumData(), 1);
  EXPECT_THROW(c->ImportASC(dir.U("none.asc")), EInOutError);
}

TEST(CurveFitASC, HugeDeclaredRowCountReservesNothing) {
  test::TempDir dir;
  const String name = dir.U("d.asc");
  // Reserving two Doubles for each declared row would take about 32 GB; the text ends after two
  // rows, hence -6.
  dir.Put("d.asc", "t\n2\n2000000000\nFALSE FALSE FALSE\n1 2\n3 4\n");
  TCurveFit c(nullptr);
  EXPECT_EQ(c.ImportASC(name), -6);
  EXPECT_EQ(c.NumData(), 0);
}

}  // namespace
}  // namespace kyt
