// Universal constants: mathematical constants, limits of the floating-point and integer
// types, and a table of log-factorials.
//
// Every constant but uc_MaxInt64 is an Extended (80-bit) value. The mathematical constants
// are the constant rounded to Extended; the type limits are the decimal literal written
// below (deliberately not the exact binary limit of the type: uc_MaxDouble = 1.7E308 lies
// below the largest Double, 1.797E308), and the uc_ln... constants are natural logarithms of
// those literals.
#pragma once

#include <array>

#include "platform/rtl/types.h"

namespace kyt {

inline constexpr Extended uc_e = 2.718281828459045235360287L;             // e
inline constexpr Extended uc_etom1 = 0.3678794411714423215955238L;        // 1/e
inline constexpr Extended uc_lg2 = 0.3010299956639811952137389L;          // log10(2)
inline constexpr Extended uc_lg5 = 0.6989700043360188047862611L;          // log10(5)
inline constexpr Extended uc_lge = 0.4342944819032518276511289L;          // log10(e)
inline constexpr Extended uc_lgPi = 0.4971498726941338543512683L;         // log10(pi)
inline constexpr Extended uc_ln10 = 2.302585092994045684017991L;          // ln(10)
inline constexpr Extended uc_ln2 = 0.6931471805599453094172321L;          // ln(2)
inline constexpr Extended uc_lnPi = 1.144729885849400174143427L;          // ln(pi)
inline constexpr Extended uc_PiH = 1.570796326794896619231322L;           // pi/2
inline constexpr Extended uc_PiSqr = 9.869604401089358618834491L;         // pi^2
inline constexpr Extended uc_Pitom1 = 0.3183098861837906715377675L;       // 1/pi
inline constexpr Extended uc_sqrt2 = 1.414213562373095048801689L;         // sqrt(2)
inline constexpr Extended uc_sqrt2pi = 2.506628274631000502415765L;       // sqrt(2 pi)
inline constexpr Extended uc_sqrt2pitom1 = 0.3989422804014326779399461L;  // 1/sqrt(2 pi)
inline constexpr Extended uc_GoldenR = 1.618033988749894848204587L;       // (1+sqrt(5))/2

inline constexpr Extended uc_MinReal = 2.9E-39L;
inline constexpr Extended uc_MaxReal = 1.7E38L;
inline constexpr Extended uc_MinSingle = 1.5E-45L;
inline constexpr Extended uc_MaxSingle = 3.4E38L;
inline constexpr Extended uc_MinDouble = 5.0E-324L;  // as a Double: the smallest subnormal
inline constexpr Extended uc_MaxDouble = 1.7E308L;
inline constexpr Int64 uc_MaxInt64 = 9223372036854775807LL;
inline constexpr Extended uc_MinExtended = 0x1p-16445L;  // smallest positive Extended
inline constexpr Extended uc_MaxExtended = 1.1E4932L;

inline constexpr Extended uc_lnMinDouble = -744.4281322176367012472285L;    // ln(5.0E-324)
inline constexpr Extended uc_lnMaxDouble = 709.7268368932282410737729L;     // ln(1.7E308)
inline constexpr Extended uc_lnMaxExtended = 11356.44498882643763843678L;   // ln(1.1E4932)
inline constexpr Extended uc_lnMinExtended = -11398.81786156805811725547L;  // ln(3.6E-4951)
inline constexpr Extended uc_lnMaxInt64 = 43.6682723752765544931772L;       // ln(2^63 - 1)
inline constexpr Extended uc_lnMinReal = -88.73610788977535333353639L;      // ln(2.9E-39)
inline constexpr Extended uc_lnMaxReal = 88.02886178483590638891522L;       // ln(1.7E38)
inline constexpr Extended uc_lnMinSingle = -103.2108640766238913988316L;    // ln(1.5E-45)
inline constexpr Extended uc_lnMaxSingle = 88.72200896539585169833245L;     // ln(3.4E38)

// uc_LnFactorial[n] = ln(n!) for n = 0..1000, rounded half-up to 15 significant digits
// (entries 0 and 1 are exactly 0). Constant data, ready before any start-up runs.
extern const std::array<Double, 1001> uc_LnFactorial;

}  // namespace kyt
