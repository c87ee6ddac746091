// Universal constants against independently known values, and the log-factorial table
// against ln(n!) computed here with lgammal.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

#include "core/KYT_univconst.h"

namespace kyt {
namespace {

// Number of significant digits written in a decimal literal such as "-0.3678794411714423216".
int SignificantDigits(const std::string& s) {
  int n = 0;
  bool leading = true;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}

// Each constant is checked twice: against the value written out to 19 or 20 digits in
// reference tables (agreeing to half a unit of the last written digit), and against the same
// quantity computed here in long double from the C library and <numbers> (to a few units in
// the last place of the 64-bit mantissa).
struct ConstCase {
  const char* name;
  Extended value;
  const char* written;
  Extended computed;
};

TEST(UnivConst, MathematicalConstantsAndLogarithms) {
  using std::numbers::e_v;
  using std::numbers::pi_v;
  const Extended pi = pi_v<long double>;
  const ConstCase cases[] = {
      {"uc_e", uc_e, "2.718281828459045235", e_v<long double>},
      {"uc_etom1", uc_etom1, "0.3678794411714423216", expl(-1.0L)},
      {"uc_lg2", uc_lg2, "0.3010299956639811952", log10l(2.0L)},
      {"uc_lg5", uc_lg5, "0.6989700043360188048", log10l(5.0L)},
      {"uc_lge", uc_lge, "0.4342944819032518277", std::numbers::log10e_v<long double>},
      {"uc_lgPi", uc_lgPi, "0.4971498726941338544", log10l(pi)},
      {"uc_ln10", uc_ln10, "2.302585092994045684", std::numbers::ln10_v<long double>},
      {"uc_ln2", uc_ln2, "0.6931471805599453094", std::numbers::ln2_v<long double>},
      {"uc_lnPi", uc_lnPi, "1.144729885849400174", logl(pi)},
      {"uc_PiH", uc_PiH, "1.570796326794896619", pi / 2},
      {"uc_PiSqr", uc_PiSqr, "9.869604401089358619", pi * pi},
      {"uc_Pitom1", uc_Pitom1, "0.3183098861837906715", std::numbers::inv_pi_v<long double>},
      {"uc_sqrt2", uc_sqrt2, "1.414213562373095049", std::numbers::sqrt2_v<long double>},
      {"uc_sqrt2pi", uc_sqrt2pi, "2.506628274631000502", sqrtl(2 * pi)},
      {"uc_sqrt2pitom1", uc_sqrt2pitom1, "0.3989422804014326779", 1 / sqrtl(2 * pi)},
      {"uc_GoldenR", uc_GoldenR, "1.618033988749894848", std::numbers::phi_v<long double>},
      {"uc_lnMinDouble", uc_lnMinDouble, "-744.4281322176367012", logl(5.0E-324L)},
      {"uc_lnMaxDouble", uc_lnMaxDouble, "709.7268368932282411", logl(1.7E308L)},
      {"uc_lnMaxExtended", uc_lnMaxExtended, "11356.44498882643764", logl(1.1E4932L)},
      // 3.6E-4951 itself is no Extended (it lies between the two smallest subnormals).
      {"uc_lnMinExtended", uc_lnMinExtended, "-11398.81786156805812",
       logl(3.6L) - 4951 * std::numbers::ln10_v<long double>},
      {"uc_lnMaxInt64", uc_lnMaxInt64, "43.66827237527655449", logl(9223372036854775807.0L)},
      {"uc_lnMinReal", uc_lnMinReal, "-88.73610788977535333", logl(2.9E-39L)},
      {"uc_lnMaxReal", uc_lnMaxReal, "88.02886178483590639", logl(1.7E38L)},
      {"uc_lnMinSingle", uc_lnMinSingle, "-103.2108640766238914", logl(1.5E-45L)},
      {"uc_lnMaxSingle", uc_lnMaxSingle, "88.72200896539585170", logl(3.4E38L)},
  };
  for (const ConstCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Extended written = std::strtold(c.written, nullptr);
    const int digits = SignificantDigits(c.written);
    const Extended halfUnit = 0.5L * powl(10.0L, floorl(log10l(fabsl(written))) - digits + 1);
    const Extended ulp = fabsl(c.value) * std::numeric_limits<long double>::epsilon();
    EXPECT_LE(fabsl(c.value - written), halfUnit + ulp);
    EXPECT_LE(fabsl(c.value - c.computed), 4 * ulp);
  }
}

TEST(UnivConst, TypeLimitsHoldTheirDecimalLiterals) {
  EXPECT_EQ(uc_MinReal, 2.9E-39L);
  EXPECT_EQ(uc_MaxReal, 1.7E38L);
  EXPECT_EQ(uc_MinSingle, 1.5E-45L);
  EXPECT_EQ(uc_MaxSingle, 3.4E38L);
  EXPECT_EQ(uc_MinDouble, 5.0E-324L);
  EXPECT_EQ(uc_MaxDouble, 1.7E308L);
  EXPECT_EQ(uc_MaxExtended, 1.1E4932L);
  EXPECT_EQ(uc_MaxInt64, INT64_MAX);
  static_assert(sizeof(uc_MaxInt64) == 8);
  static_assert(sizeof(uc_e) == 16, "an Extended occupies a 16-byte slot");
}

TEST(UnivConst, MaxDoubleLiesBelowTheLargestDouble) {
  EXPECT_LT(uc_MaxDouble, static_cast<Extended>(DBL_MAX));
  EXPECT_EQ(static_cast<double>(uc_MaxDouble), 1.7E308);
  // So a Double can exceed it.
  const double big = 1.75E308;
  EXPECT_GT(static_cast<Extended>(big), uc_MaxDouble);
  EXPECT_LT(uc_MaxSingle, static_cast<Extended>(FLT_MAX));
}

TEST(UnivConst, MinimaAreTheSmallestSubnormals) {
  EXPECT_EQ(static_cast<double>(uc_MinDouble), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(static_cast<float>(uc_MinSingle), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(uc_MinExtended, std::numeric_limits<long double>::denorm_min());
  EXPECT_GT(uc_MinExtended, 0.0L);
  EXPECT_EQ(uc_MinExtended / 2, 0.0L);  // nothing positive lies below it
  EXPECT_EQ(uc_MinExtended, ldexpl(1.0L, -16445));
}

// ln(n!) to 15 significant digits, from lgammal.
std::string LnFactorial15(int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", lgammal(static_cast<long double>(n) + 1));
  return buf;
}
std::string Digits15(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);
  return buf;
}

TEST(UnivConst, LnFactorialEntries) {
  ASSERT_EQ(uc_LnFactorial.size(), 1001u);
  EXPECT_EQ(uc_LnFactorial[0], 0.0);
  EXPECT_EQ(uc_LnFactorial[1], 0.0);
  EXPECT_EQ(uc_LnFactorial[2], 0.693147180559945);
  EXPECT_EQ(uc_LnFactorial[1000], 5912.12817848816);
  for (int n : {2, 3, 10, 170, 171, 500, 1000}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Digits15(uc_LnFactorial[n]), LnFactorial15(n));
  }
}

TEST(UnivConst, LnFactorialWholeTableWithinHalfAUnitOfTheFifteenthDigit) {
  for (int n = 2; n <= 1000; ++n) {
    SCOPED_TRACE(n);
    const long double exact = lgammal(static_cast<long double>(n) + 1);
    const long double halfUnit = 0.5L * powl(10.0L, floorl(log10l(exact)) - 14);
    // plus the rounding of the 15-digit decimal to the nearest Double
    const long double ulp = exact * DBL_EPSILON;
    EXPECT_LE(fabsl(uc_LnFactorial[n] - exact), halfUnit + ulp);
  }
}

}  // namespace
}  // namespace kyt
