// Scalar mathematics of the numerics package, in this order: swapping; sorting, sorted lists
// and selection; integer arithmetic, primes and bit operations; elementary functions and
// polynomials; compensated summation (TKahanSum); rounding, scaling, bounds and angles;
// random deviates; interpolation tables and histogram bins; plane geometry; number conversion
// and text (octal, binary, exponent and engineering texts, bit patterns, angles, Roman
// numerals, further scanners and date/time scanning).
//
// Open arrays are std::span: a caller passes a std::vector, a std::array, a C array or a part
// of one (std::span(v).subspan(...)), and the routines work on the caller's elements in place.
// The untyped forms take a buffer address, an element count and the element kind (TVarKind);
// they serve buffers whose element type is only known at run time.
#pragma once

#include <span>

#include "core/KYT_kytbase.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/datetime.h"

namespace kyt {

// Error class of this unit; raised with a message "<Routine>: <problem>".
KYT_DECLARE_EXCEPTION(EKYTMath1Error, EKYTError);

// ---------------------------------------------------------------------------------------------
// Swapping
// ---------------------------------------------------------------------------------------------

namespace detail {
template <class T>
inline void ExChangeValues(T& a, T& b) noexcept {
  T t = static_cast<T&&>(a);
  a = static_cast<T&&>(b);
  b = static_cast<T&&>(t);
}
}  // namespace detail

// Exchanges the contents of a and b (floating-point values bit for bit; strings by reference,
// without copying characters).
inline void ExChange(Integer& a, Integer& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Cardinal& a, Cardinal& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Int64& a, Int64& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(ShortInt& a, ShortInt& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Byte& a, Byte& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Word& a, Word& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Char& a, Char& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Boolean& a, Boolean& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Single& a, Single& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Double& a, Double& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(Extended& a, Extended& b) noexcept {
  detail::ExChangeValues(a, b);
}
inline void ExChange(String& a, String& b) noexcept {
  a.swap(b);
}
// Exchanges byte i of the block at P1 with byte i of the block at P2, i = 0 .. Size-1 in this
// order; Size 0 does nothing. The blocks must each hold Size bytes.
void ExChange(void* P1, void* P2, Word Size) noexcept;

// ---------------------------------------------------------------------------------------------
// Sorting, sorted lists and selection
// ---------------------------------------------------------------------------------------------

// Sorts Data in place by comb sort (shrink factor 1.3: gap := 10*gap div 13, first pass
// already shrunk). Not stable; equal elements and NaNs are never moved by their own
// comparisons. Each pass is one progress step (ProcStat += 1, MathFeedBackProc called when
// assigned); fewer than two elements make no pass. AbortMathProc is neither read nor cleared:
// the sort always completes, so callers never see a half-sorted array.
void SortArray(std::span<Double> Data, Boolean Ascending);
void SortArray(std::span<Integer> Data, Boolean Ascending);
void SortArray(std::span<Single> Data, Boolean Ascending);
// Untyped form: NrElem elements of the kind DataType at Data (rnum and dnum: Double; snum:
// Single; inum and lnum: 32-bit signed). Bool and strg are not supported: nothing changes and
// no progress step is made.
void SortArray(void* Data, Integer NrElem, TVarKind DataType, Boolean Ascending);

// Offers Value to the sorted list Data (the k best values so far). Value is stored in front of
// the first element that reaches it (>= Value ascending, <= Value descending), the elements
// from there move up by one and the last one drops out; the result is the 0-based index of
// Value. -1 when nothing was inserted: Value belongs behind the last element, or equals the
// element found and AllowDup is false (also for an empty list).
Integer SortIntoArray(std::span<Double> Data, Double Value, Boolean Ascending, Boolean AllowDup);
Integer SortIntoArray(std::span<Single> Data, Single Value, Boolean Ascending, Boolean AllowDup);
Integer SortIntoArray(std::span<Integer> Data, Integer Value, Boolean Ascending, Boolean AllowDup);
// Untyped form: Value points to a value of the element kind; the result is the 1-based position
// of the insertion, or 0 when nothing was inserted (always 0 for Bool and strg).
Integer SortIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                      Boolean Ascending, Boolean AllowDup);

// Stores Value at the 0-based Position after moving Data[Position..High-1] up by one (the last
// element drops out); a Position outside 0..High changes nothing.
void InsertIntoArray(std::span<Double> Data, Double Value, Integer Position);
void InsertIntoArray(std::span<Single> Data, Single Value, Integer Position);
void InsertIntoArray(std::span<Integer> Data, Integer Value, Integer Position);
// Untyped form with a 1-based Position (1 .. NrElem); otherwise, and for Bool and strg,
// nothing changes.
void InsertIntoArray(void* Data, Integer NrElem, TVarKind DataType, const void* Value,
                     Integer Position);

// The value that would stand at the absolute index k if Data[Lo..Hi] were sorted ascending
// (iterative partitioning around the middle element, ending as soon as k falls among the
// elements equal to the pivot, so that many equal values cost no extra rounds; Data[Lo..Hi]
// is left partly reordered, elements outside are not touched). 0 when Hi < Lo. When all elements of
// the range equal Data[Lo], that value is returned without moving anything. A k above Hi returns
// Data[Lo] as read at the start. Bounds outside the array, or k below Lo, return 0 and change
// nothing.
Double QuickSelect(std::span<Double> Data, Integer k, Integer Lo, Integer Hi);
// The value of rank k (0-based, ascending) of the whole array, where the cells equal to Value
// are counted but not partitioned: the other elements are selected in a working copy, so a very
// frequent Value costs nothing. Data is not changed. Lo is the lower bound of the selection in
// the working copy (0 for the whole array); Hi has no influence.
Double QuickSelect(std::span<const Double> Data, Integer k, Integer Lo, Integer Hi, Double Value);

// Puts the pair in order: returns false and changes nothing when it is in order (b > a for
// Ascending, not b > a for descending), otherwise exchanges a and b and returns true (two equal
// values therefore count as out of order when Ascending).
Boolean SortSwap(Double& a, Double& b, Boolean Ascending);

}  // namespace kyt

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Integer arithmetic, primes and bit operations
// ---------------------------------------------------------------------------------------------

// Greatest common divisor of |a| and |b| (Euclid); GCD(a, 0) = |a|, GCD(0, 0) = 0. The only
// result without a 32-bit counterpart, 2^31 (from -2147483648 with 0 or with itself), is
// returned as its 32-bit pattern -2147483648.
Integer GreatestCommonDivisor(Integer a, Integer b);
// Running GCD over the array: Data[0], then GCD(Data[i], g); one element is returned as it is
// (sign included); an empty array gives 0.
Integer GreatestCommonDivisor(const TIntArray& Data);
// GCD of |a| and |b| at the resolution of Decimals decimals (clamped to 0..12): Euclid's
// algorithm with exact floating-point remainders, ending when a remainder is below
// 10^-Decimals. A NaN or infinite argument gives NaN.
Double GreatestCommonDivisor(Double a, Double b, Integer Decimals);
// Running GCD over the array as above; one element is returned as it is, an empty array gives 0.
Double GreatestCommonDivisor(const TDoubleArray& Data, Integer Decimals);

// The ix-th prime (ix = 1 .. 4792, from 2 to 46337: every prime whose square is a 32-bit
// signed value); 0 for other ix.
Integer ListOfPrimes(Integer ix);
// Trial division of |n| by 2 .. Trunc(sqrt(|n|)); 0, 1 and -1 count as prime, a negative n is
// tested by its magnitude.
Boolean IsPrime(Integer n);
// The prime factors of n in ascending order, each as often as it divides n; empty for n < 2.
TIntArray FindPrimeFactors(Integer n);
// Divides Numerator and Denominator by their greatest common divisor, each keeping its sign;
// nothing changes when either is 0 or the smaller magnitude is below 2.
void CancelFraction(Integer& Numerator, Integer& Denominator);
// n! formed in Double (2 x 3 x ... x n); +infinity from 171 on. EKYTMath1Error
// "Factorial: negative argument" for n < 0, "Factorial: argument too big" for n > 1000.
Double Factorial(Integer n);
// a x (a+1) x ... x b as a 64-bit integer (a and b are exchanged when a > b); 0 when the lower
// bound is 0, -2 when it is negative, -1 when the product might not fit in 64 bits (the test
// is conservative: a product whose last factor would just fit may still give -1).
Int64 ProductConsecInts(Integer a, Integer b);
// True for every power of two and for 0.
Boolean CheckPowerOfTwo(Cardinal n);
// Number of set bits among the 8 bits of b.
Integer CountBits(Byte b);
// b with its eight bits in reverse order.
Byte BitReversal(Byte b);
// Reflected Gray code w xor (w shr 1).
Word GrayCode(Word w);
// The bytes of x in reverse order, as a value of the same type (a floating-point result is
// whatever value the reversed bit pattern forms).
Double ConvertEndian(Double x);
Single ConvertEndian(Single x);
Word ConvertEndian(Word x);
Integer ConvertEndian(Integer x);
// 1 shl n for n in 0..7, otherwise 0.
Byte DecodeBit(Integer n);
// 1 shl n for n in 0..31 (31 gives the sign bit alone, -2147483648), otherwise 0.
Integer DecodeLong(Integer n);
// Index of the lowest set bit of n, stopping at 31: 0 and the sign bit alone both give 31.
Integer EncodeLong(Integer n);

}  // namespace kyt

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Elementary functions and polynomials
// ---------------------------------------------------------------------------------------------

// Decimal and base-2 logarithms; EMathError "logarithm: invalid argument" for x <= 0 or NaN.
Double lg(Double x);
Double ld(Double x);
// Hyperbolic sine, cosine and tangent, within about 2 units in the last place at every
// argument (the exponential forms from 0.5 to 708 in magnitude, the C library's near 0 and
// beyond); sinh and cosh overflow to infinity only beyond 710.4758600739439, where their
// values do; tgh tends to +-1.
Double sinh(Double x);
Double cosh(Double x);
Double tgh(Double x);
// Tangent and cotangent; EMathError "tangens overflow" / "cotangens overflow" only when the
// divisor cos(x) / sin(x) is exactly 0.
Double tg(Double x);
Double cot(Double x);
// Sigmoid Limit x tanh(Slope x (x - Center) / Limit): through (Center, 0) with slope Slope,
// saturating at -Limit and +Limit (returned directly once the exponent exceeds 200); near the
// centre to the precision of tanh.
Double Squash(Double x, Double Center, Double Slope, Double Limit);
// Sum of Coeffs[i] x x^i for i = 0 .. Order, added from the constant term upward with the
// powers built by repeated multiplication; a zero coefficient adds no term (1 + x^2 at x = +Inf
// is +Inf, not NaN). EKYTMath1Error "Polynomial: invalid order of polynomial" when Order < 0 or
// Order > High(Coeffs).
Double Polynomial(std::span<const Double> Coeffs, Integer Order, Double x);
// The same in powers of (x - Center), with the same error.
Double CenteredPolynomial(std::span<const Double> Coeffs, Integer Order, Double Center, Double x);

}  // namespace kyt

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Compensated summation
// ---------------------------------------------------------------------------------------------

// Adds up a stream of Doubles with Kahan's compensated summation: the low-order part lost by
// each addition is carried into the next one, so long sums of values of very different size
// keep almost full precision. A value absorbed by a larger one that is later removed is not
// recovered (1E100 + 1 - 1E100 gives 0). A NaN makes the sum NaN until Reset; an infinite
// value, or a sum beyond the Double range, makes it infinite (NaN once infinities of both
// signs were added).
// Created without owner, it belongs to the caller.
class TKahanSum : public TComponent {
 public:
  KYT_CLASSNAME(TKahanSum)
  explicit TKahanSum(TComponent* AOwner = nullptr);
  // Sum := 0 and the compensation := 0.
  void Reset();
  void Add(Double ANumber);
  // The compensated sum so far; callers read it directly.
  Double Sum = 0.0;

 private:
  Double cps = 0.0;  // the low-order part the last addition lost, with its sign reversed
};

}  // namespace kyt

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Rounding, scaling, bounds and angles
// ---------------------------------------------------------------------------------------------

// x rounded to 1, 2 or 5 times a power of ten: to the nearest such step (1 below a mantissa of
// 1.5, 2 below 3, 5 below 8, else 10), toward minus infinity, or toward plus infinity. The
// decade and the step come from comparisons of |x| with the Doubles nearest to 10^k and to
// each threshold times 10^k, so a value written as a threshold (15, 0.8, 2E-5) counts as
// reaching it; the result is the Double nearest to step x 10^k (0.1, 1E16 and 2E-300 as
// written), for the directed forms never on the wrong side of x. 0 gives 0; NaN and
// the infinities are returned as they are; a result beyond the largest Double is infinite
// (Round125(1.7E308) is 2E308) and one below the least subnormal 0.
Double Round125(Double x);
Double RoundNeg125(Double x);
Double RoundPos125(Double x);
// Tick parameters of an axis from Low to High with about NTicks (>= 0) intervals: Step is
// +-1, 2 or 5 x 10^n, not above |High - Low| / NTicks (a raw interval of exactly 2 or 5 x 10^n
// gets the next smaller step), signed in the direction of the axis; First is the first
// multiple of Step not before Low by more than a thousandth of a step; NSub is the number of
// minor intervals per step (5 for steps of 1 and 5, 4 for 2). Step is the Double nearest to
// its decimal value, and so is First while it is fewer than 2^50 steps from 0 (0.1 and 0.3,
// not 0.30000000000000004). NTicks = 0 gives Step 1 and First the first whole number not
// before Low. High = Low gives First = Low, Step 0, NSub 1. A range wider than the largest
// Double (-1e308 .. 1e308, where High - Low overflows) gets its step as any other range; a
// multiple beyond the Double range is never First. A NaN bound gives First and Step NaN, an
// infinite one a First or Step that is not finite.
void CalcScalePars(Integer NTicks, Double Low, Double High, Double& First, Double& Step,
                   Word& NSub);
// Rounds an angle in degrees, minutes and seconds (each >= 0, minutes and seconds above 59
// count as 59) up or down to a nice step of 1, 2, 3, 5, 10, 15, 20, 30, 60, 90, 180 or 360
// units of its largest non-zero part; a negative part sets all three to 0.
void RoundDegrees(Integer& Deg, Integer& Min, Integer& Sec, Boolean Up);
// Round(x) (halves to even) confined to Lo..Hi; with Lo > Hi the result is Hi. A value beyond
// the Int64 range counts as its nearer end (1E300 and +Inf as above Hi); NaN gives Lo (Hi when
// Lo > Hi).
Int64 RoundLimit(Double x, Int64 Lo, Int64 Hi);
// Largest integer not above x / smallest integer not below x; beyond the 32-bit range the
// nearer end of it (-2147483648 or 2147483647), 0 for NaN.
Integer IntNeg(Double x);
Integer IntPos(Double x);
// -1 for x < 0, otherwise +1 (0 and NaN give +1).
Integer Signum(Double x);
// Real remainder x - n y with n the quotient x / y cut toward zero, exactly (std::fmod): it has
// the sign of x (modr(7, 3) = 1, modr(-7, 3) = -1); NaN for y = 0 or an infinite x, x for an
// infinite y.
Double modr(Double x, Double y);
// Lo <= x <= Hi (and with the tolerance Lo - Tolerance <= x <= Hi + Tolerance); the bounds are
// exchanged first when Lo > Hi.
Boolean WithinBounds(Double x, Double Lo, Double Hi);
Boolean WithinBounds(Double x, Double Lo, Double Hi, Double Tolerance);
// x confined to Lo..Hi (bounds exchanged first when Lo > Hi); a NaN passes through.
Double ConfineValue(Double x, Double Lo, Double Hi);
Single ConfineValue(Single x, Single Lo, Single Hi);
Integer ConfineValue(Integer x, Integer Lo, Integer Hi);
// P inside the closed rectangle R (normalized first: either corner order is accepted).
Boolean WithinRect(const TPointDouble& P, const TRectDouble& R);
// Moves each coordinate of P outside R to the nearer edge; true when a coordinate moved.
Boolean ConfinePointToRect(TPointDouble& P, const TRectDouble& R);
// a brought into -pi .. pi (-180 .. 180); pi and -pi themselves are returned unchanged. The
// remainder of the turns is taken exactly (degrees) or to about an ulp (radians, whose turn 2 pi
// is no Double) at every magnitude: CanonicalAngleDegrees(1E17) is -80. NaN and the infinities
// give NaN.
Double CanonicalAngleRadians(Double a);
Double CanonicalAngleDegrees(Double a);
// Direction of the vector (dx, dy) in radians, 0 .. 2 pi; pi/2 for (0, dy > 0) and 3 pi/2
// for (0, dy <= 0), the zero vector included; NaN when dx or dy is NaN.
Double AngleToXAxis(Double dx, Double dy);

}  // namespace kyt

namespace kyt {

// ---------------------------------------------------------------------------------------------
// Random deviates
// ---------------------------------------------------------------------------------------------
// BRandom, CRandom and GRandom draw from the framework's shared generator (Random, RandSeed);
// LongRand has a generator of its own. Their state (RandSeed, GRandom's waiting deviate and
// LongRand's three streams) is process-wide and not guarded by a lock: they are not
// re-entrant, and callers on several threads must serialize their calls.

// True with probability p: true without a draw for p >= 1, otherwise Random < p.
Boolean BRandom(Double p);
// Cauchy deviate with location a and scale b: a + b x tan((Random - 0.5) x pi).
Double CRandom(Double a, Double b);
// Standard normal deviate by the polar method; each accepted pair serves two calls (the first
// returns the second member, the next the cached first member without drawing). A pair at the
// origin, for which the method has no finite value, is drawn again.
Double GRandom();
// Uniform deviate in [0, 1) of a combined generator of three multiplicative congruential
// streams (moduli 1001003, 990923 and 1400423): the fractional part of the sum of the three
// normalized states. Seed 0 continues the sequence; any other Seed restarts it at a state
// derived from Seed, so that the same Seed always gives the same sequence.
Double LongRand(Integer Seed);

namespace detail {
// Start-up of KYT_math1: clears the normal deviate's cache, draws the three LongRand states
// from the shared generator (each Round(Random x 990000)) and unassigns MathFeedBackProc.
void StartUpMath1();
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Interpolation tables and histogram bins
// ---------------------------------------------------------------------------------------------

// Linear interpolation in a table of pivot pairs: Table[0] holds the x values (ascending or
// descending, judged from the first and last), Table[1] the y values. Beyond the end pivots,
// and at the end pivots themselves, the result is 0 without Extrapolate and the linear
// extrapolation of the two outermost pivots with it.
// EKYTMath1Error "InterpolXYTable: pivot array must contain at least 2 rows" when there are
// fewer than 2 x values, no column at all, or fewer y values than x values;
// "InterpolXYTable: pivot array must contain 2 columns" when Table has not exactly 2 columns.
Double InterpolXYTable(Double x, const TDouble2DArray& Table, Boolean Extrapolate);
// Linear interpolation in n values at the equidistant positions First + i (Last - First) /
// (n - 1) (First may lie above Last); beyond either end the two outermost values are
// extrapolated. A NaN x gives NaN.
// EKYTMath1Error "InterpolTable: pivot array must contain at least 2 values" for n < 2,
// "InterpolTable: specified range of pivot array is zero" for First = Last.
Double InterpolTable(Double x, Double First, Double Last, const TDoubleArray& Values);
// The same for Integer values: neighbour differences are formed as 32-bit integers.
Double InterpolTable(Double x, Double First, Double Last, const TIntArray& Values);
// Bilinear interpolation in a rectangle: z1, z3 at the ends of one edge, z2, z4 at the
// corresponding ends of the opposite edge, u the fraction along and w across those edges.
// The three interpolations take finite data whose differences overflow (values of opposite
// signs beyond half the largest Double) once more halved, so that a result within the Doubles
// is not lost.
Double InterpolZofXYRect(Double z1, Double z2, Double z3, Double z4, Double u, Double w);
// Bin of x among bins of Width whose bin 0 starts at Origin: Floor((x - Origin) / Width);
// Offset receives the distance of x from the lower edge of its bin. A bin beyond the 32-bit
// range is its nearer end (-2147483648 or 2147483647, Offset measured from that bin), and a NaN
// position gives -2147483648 with Offset NaN.
Integer HistoBinRef(Double x, Double Origin, Double Width, Double& Offset);

// ---------------------------------------------------------------------------------------------
// Plane geometry
// ---------------------------------------------------------------------------------------------

// Distance of P from the normalized rectangle R (0 inside and on the edges): straight to an
// edge beside it, otherwise the rounded distance to the nearest corner. Computed in 64 bits;
// a distance above 2147483647 gives 2147483647.
Integer DistFromRect(const TPoint& P, const TRect& R);
// Shortest distance of P from the curve of the axis-parallel ellipse with centre (Xc, Yc) and
// semi-axes |A| (along x) and |B| (along y), from inside or outside; Nearest receives the point
// of the curve where it is reached (of two mirror-image points, the one on the positive side
// of the minor axis). A semi-axis of 0 makes the ellipse the segment between the ends of the
// other (the centre alone when both are 0). Data beyond 2^250 or below 2^-250 in magnitude are
// taken in a unit of a power of two, so that the result scales with them.
Double DistFromEllipse(const TPointDouble& P, Double Xc, Double Yc, Double A, Double B,
                       TPointDouble& Nearest);
// +1 when P0, P1, P2 turn counter-clockwise (x right, y up; clockwise on a screen), -1 when
// clockwise, 0 when collinear (as the rounded cross product says, at every magnitude of the
// coordinates).
Integer CcwTriangle(const TPointDouble& P0, const TPointDouble& P1, const TPointDouble& P2);
// Whether the segments P1P2 and P3P4 cross or touch; four collinear points always count as
// intersecting.
Boolean SegmentsIntersect(const TPointDouble& P1, const TPointDouble& P2, const TPointDouble& P3,
                          const TPointDouble& P4);
// Distance of P from the segment AB (from A itself when A = B), finite wherever it lies within
// the Doubles (coordinates near 1E300 or 1E-300 included).
Double DistanceToSegment(const TPointDouble& P, const TPointDouble& A, const TPointDouble& B);
// sqrt(dx^2 + dy^2) without under- or overflow of the squares (std::hypot outside 2^-400 ..
// 2^400): infinite only where the distance lies beyond the Doubles.
Double EuclideanDistance(const TPointDouble& P1, const TPointDouble& P2);
Double EuclideanDistance(Double x1, Double y1, Double x2, Double y2);

}  // namespace kyt

// =============================================================================================
// Number conversion and text
// =============================================================================================
// The number scanners of this unit are the foundation's (core/KYT_stringl.h, included above):
// ScanFPNum, ScanDecimal, ScanHex, IsValidDecInt and IsValidDouble, and so are Decimal and Hex.

namespace kyt {

// The lowest Digits digits (0 counts as 1; at most 11 octal, 32 binary digits) of the unsigned
// 32-bit pattern of Value, with leading zeros, no prefix and no sign.
String Octal(Integer Value, Byte Digits);
String Bin(Integer Value, Byte Digits);
// strff without the handling of a negative Width: Decimals >= 0 fixed form, -2 the exponent
// form "-d.dddE+xx" of Width characters (asterisks when the exponent needs more than two
// digits), other negative Decimals the exponent form with four exponent digits; a Width
// smaller than the text (negative included) leaves the text unfilled.
String strf(Double x, Integer Width, Integer Decimals);
// Normalized mantissa 0.ddd with Decimals (2..15) digits and a signed exponent of at least two
// digits, right-aligned in Width (8..40) characters: MakeEFormat(1234.5, 12, 3) is
// "   0.123E+04". An exponent beyond 99 is written with all its digits; NaN and infinities give
// "NAN", "INF", "-INF" right-aligned in Width characters.
String MakeEFormat(Double x, Integer Width, Integer Decimals);
// Engineering notation with the prefix letters a f p n u m k M G T (10^-18 .. 10^12):
// EEngStr(1234.5, 3) is "1.23k", EEngStr(1234.5, -3) "1k23" (a negative Decimals puts the
// letter in place of the point). Decimals (-9..9) sets the precision: |Decimals| - 1
// decimals for a mantissa in [1, 10), fewer for larger mantissas. A decimal logarithm within
// 1E-14 of an integer counts as that integer, so exact powers of 1000 get their own letter.
// The mantissa is x divided by the exact power of 1000 (one rounding), so 1E30 is
// "1000000000000000000T".
// NaN and infinities give "NAN", "INF", "-INF".
String EEngStr(Double x, Integer Decimals);
// The IEEE 754 bit pattern, most significant byte first, in upper-case hexadecimal: 16
// characters for a Double, 8 for a Single.
String FPNumToHex(Double x);
String FPNumToHex(Single x);
// The value of a 16 (8) digit hexadecimal bit pattern, either case. MSBFirst (the default)
// reads the most significant byte first, as FPNumToHex writes it; false reads the bytes in
// memory order, least significant first. EKYTError "HexToDouble: invalid hex string "<s>""
// ("HexToSingle: ...") for a wrong length or a character that is no hexadecimal digit.
Double HexToDouble(StringView s);
Double HexToDouble(StringView s, Boolean MSBFirst);
Single HexToSingle(StringView s);
Single HexToSingle(StringView s, Boolean MSBFirst);
// An angle in degrees as text with Decimals (0..8) decimals: dfDeg "12.50°", dfNumeric
// "12.50", dfDegMin "12° 30.0'", dfDegMinSec "12° 30' 45"" (minutes two wide, the seconds
// field Decimals + 3 wide). Minutes and seconds are magnitudes; the sign stands on the degrees
// ("-0° 30'" for -0.5 degrees). An angle of 2^52 degrees or more (a whole number) has no
// minutes or seconds; NaN and the infinities give "NAN", "INF" and "-INF" alone.
String DegreeToStr(Double Angle, TDegreeFormat Format, Integer Decimals);
// Converts (Deg, Min, Sec) in place from FromFormat to ToFormat; dfNumeric on either side
// changes nothing. Min and Sec are magnitudes and the sign of Deg (-0 included) is the sign of
// the whole angle in both directions: (-12, 30, 0) as dfDegMin is -12.5 as dfDeg, and -12.5
// as dfDeg is (-12, 30, 0) as dfDegMin. EKYTMath1Error "ConvertDegrees: invalid range of
// minutes" / "... of seconds" for a Min or Sec outside 0..60, before anything changes.
void ConvertDegrees(Double& Deg, Double& Min, Double& Sec, TDegreeFormat FromFormat,
                    TDegreeFormat ToFormat);
// Roman numeral of n for 1 <= n < 30000 (thousands as repeated M); the empty text otherwise.
String Roman(Integer n);
// StrToInt of s (decimal with optional sign, or hexadecimal after $ or 0x); Default for the
// empty text and for any text StrToInt refuses.
Integer StrToIntDefault(StringView s, Integer Default);

// Octal and base-2 integers at CurPos, read like ScanHex: blanks are skipped, then the digits
// (no sign, no prefix) are accumulated modulo 2^32; CurPos ends on the first character that is
// no digit (Length + 1 at the end). Without digits the result is 0 with CurPos on the first
// character after the blanks. A CurPos outside the text gives 0 and leaves CurPos unchanged.
Integer ScanOctal(StringView Instring, Integer& CurPos);
Integer ScanBin(StringView Instring, Integer& CurPos);
// An angle at CurPos in the notations DegreeToStr writes: after blanks an optional sign, then
// degrees, optionally followed by the degree sign, minutes with an apostrophe and seconds with
// a double quote (blanks allowed before minutes and seconds; either may carry decimals).
// AllowComma accepts the comma as decimal separator besides the point. Format receives the
// notation found (dfDeg, dfDegMin, dfDegMinSec, or dfNumeric for a number without degree sign)
// and CurPos the position after it. A text without degrees digits, minutes or seconds without
// their mark, or minutes or seconds outside 0..60 give 0 and Format -1 with CurPos on the
// offending character; a CurPos outside the text gives 0 and Format -1, CurPos unchanged.
Double ScanDegrees(StringView Instring, Integer& CurPos, Boolean AllowComma, Integer& Format);
// Date and time read from Instring as the mask Format lays them out, the names of months and
// weekdays in Language. Tokens: yyyy, yy (century from FormatSettings.TwoDigitYearCenturyWindow),
// MMMM, MMM, MM, M (month; long and short name, two digits, a number), dddd, ddd (weekday
// name, not used), dd, d (day), HH, H and hh, h (hour; h is a 12-hour clock), mm, m (minute),
// ss, s (second), tt, t (am/pm); text in single quotes ('' for a quote) and any other
// characters are literals that the text must repeat. A single-letter field without digits
// counts as a literal of its letter. Status: 0 success, -1 a literal did not match (or an
// empty quoted literal, or text given to an empty format), -2 a run of a field letter that is
// no field (yyy, ddddd ...), -3 a field that is no number (also a digit left right after the
// last field of fixed width, as in "2024" read by "yy", and a number beyond 32 bits), a name
// not in the table or a marker that is neither am nor pm (t: a or p, either case); the result
// is 0.0 unless Status is 0. Text after the last token is otherwise not read.
// A date (year, month, day not all 0) gives date + time, otherwise the time of day. A date
// field the format does not hold takes its first value: the date is the earliest one with the
// fields read (day 1, January, year 1; year 4 for 29 February without a year), so "MMMM yyyy"
// reads "January 2026" as 2026-01-01 and "dd.MM" reads "05.03" as 0001-03-05. Impossible
// values the text holds (month 13, hour 24, year 0 with a month) raise EConvertError from the
// encoders.
TDateTime ScanDateTime(StringView Instring, StringView Format, TLanguage Language, Integer& Status);
// A fixed-point number: an optional sign, digits and at most one decimal separator (dsDot the
// point, dsComma the comma, dsBoth either, dsSystem the point when the system separator is the
// point and the comma otherwise); no exponent and no blanks. Every prefix of such a number is
// valid too ("-", "+", "." and "12." included), so a text can be checked while it is typed;
// only the empty text is refused for lack of characters.
Boolean IsValidFPNum(StringView Instring, TDecPSep DecPSep);
// Non-empty texts of hexadecimal (either case), octal or base-2 digits only; no sign, prefix
// or blank.
Boolean IsValidHex(StringView Instring);
Boolean IsValidOct(StringView Instring);
Boolean IsValidBin(StringView Instring);

}  // namespace kyt
