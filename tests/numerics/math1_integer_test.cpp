/*
 * Covers the integer side of KYT_math1: greatest common divisors, the prime table and what builds
 * on it, fractions, factorials, products and bit manipulation. The tests are mostly tables of
 * arguments and expected results, weighted towards the ends of the 32-bit range, where a negation
 * or a product can overflow. Many functions answer an argument outside their range with a special
 * value such as 0, -1 or infinity, and those values are fixed here as part of their behaviour. The
 * smallest Integer is written -2147483647 - 1 because 2147483648 does not fit an int literal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/KYT_math1.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

TEST(GreatestCommonDivisor, Integers) {
  struct C {
    Integer a, b, g;
  };
  const std::vector<C> cases = {{12, -18, 6},
                                {0, 5, 5},
                                {0, 0, 0},
                                {-7, 0, 7},
                                {17, 5, 1},
                                {-12, -18, 6},
                                {2147483646, 1073741823, 1073741823},
                                {-2147483647 - 1, 6, 2},
                                // 2^31 has no 32-bit counterpart: its 32-bit pattern
                                {-2147483647 - 1, 0, -2147483647 - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
    EXPECT_EQ(GreatestCommonDivisor(c.a, c.b), c.g);
    // Swapping the arguments must not change the result, whichever of the two is larger, zero or
    // negative.
    EXPECT_EQ(GreatestCommonDivisor(c.b, c.a), c.g);
  }
  EXPECT_EQ(GreatestCommonDivisor(TIntArray{12, 18, 8}), 2);
  // A single element comes back as it is, sign included, whereas the two-argument form turns -7
  // and 0 into 7.
  EXPECT_EQ(GreatestCommonDivisor(TIntArray{-4}), -4);
  EXPECT_EQ(GreatestCommonDivisor(TIntArray{}), 0);
}

TEST(GreatestCommonDivisor, Doubles) {
  // The last argument is the number of decimals that count. 0.6 and 0.4 have no exact binary form,
  // so the remainders 0.2 and then about 0 are only near their ideal values and need that
  // resolution to end the division.
  EXPECT_NEAR(GreatestCommonDivisor(0.6, 0.4, 2), 0.2, 1e-12);
  EXPECT_EQ(GreatestCommonDivisor(7.5, 2.5, 0), 2.5);
  EXPECT_EQ(GreatestCommonDivisor(12.0, 18.0, 0), 6.0);
  EXPECT_EQ(GreatestCommonDivisor(-12.0, 18.0, 0), 6.0);
  EXPECT_EQ(GreatestCommonDivisor(5.0, 0.0, 3), 5.0);
  // Decimals 20 works as 12: 1e-13 is below the resolution 1e-12, so 1 and 1 + 1e-13 share 1.
  EXPECT_NEAR(GreatestCommonDivisor(1.0 + 1e-13, 1.0, 20), 1.0, 1e-12);
  EXPECT_NEAR(GreatestCommonDivisor(TDoubleArray{1.2, 0.8, 2.0}, 1), 0.4, 1e-12);
  EXPECT_EQ(GreatestCommonDivisor(TDoubleArray{-4.5}, 2), -4.5);
  EXPECT_EQ(GreatestCommonDivisor(TDoubleArray{}, 2), 0.0);
  // Infinity leaves no defined remainder, so the result is NaN rather than an exception.
  EXPECT_TRUE(std::isnan(GreatestCommonDivisor(std::numeric_limits<Double>::infinity(), 2.0, 0)));
}

TEST(GreatestCommonDivisor, DoublesWithHugeQuotient) {
  // a / b far beyond 2^31: the quotient must not pass through a 32-bit integer. Expected
  // values: python3 math.gcd on the exact integers that the Doubles hold.
  EXPECT_EQ(GreatestCommonDivisor(3e12, 0.5, 1), 0.5);
  EXPECT_EQ(GreatestCommonDivisor(3e12, 7e12, 0), 1e12);
  EXPECT_EQ(GreatestCommonDivisor(1e300, 3.0, 0), 3.0);
  EXPECT_EQ(GreatestCommonDivisor(1e300, 7.0, 0), 1.0);
  // 1e22 is held exactly and equals 2^22 x 5^22, so of 48 = 16 x 3 it shares only the 16.
  EXPECT_EQ(GreatestCommonDivisor(1e22, 48.0, 0), 16.0);
  EXPECT_EQ(GreatestCommonDivisor(9007199254740992.0, 6.0, 0), 2.0);
}

TEST(Primes, Table) {
  // Counts and sums from an independent sieve in python3: 4792 primes up to 46337, the 100th
  // is 541, the 1000th 7919.
  EXPECT_EQ(ListOfPrimes(1), 2);
  EXPECT_EQ(ListOfPrimes(100), 541);
  EXPECT_EQ(ListOfPrimes(1000), 7919);
  EXPECT_EQ(ListOfPrimes(4792), 46337);
  // Indexes count from 1; one outside 1..4792 yields 0 instead of raising.
  EXPECT_EQ(ListOfPrimes(0), 0);
  EXPECT_EQ(ListOfPrimes(4793), 0);
  EXPECT_EQ(ListOfPrimes(-5), 0);
  Int64 sum = 0;
  // The sum takes in the whole table, so a single wrong entry shows up even where the spot checks
  // above do not look.
  for (Integer i = 1; i <= 4792; ++i) sum += ListOfPrimes(i);
  EXPECT_EQ(sum, 104578593);
}

TEST(Primes, IsPrime) {
  // The sign is ignored, and 0, 1 and -1 count as prime here, unlike in the usual definition. The
  // last value lies far beyond the table, but a composite Integer has a factor of at most 46340,
  // which the table covers.
  for (Integer n : {2, 3, 46337, -7, 0, 1, -1, 2147483647}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(IsPrime(n));
  }
  for (Integer n : {4, 9, -8, 46349 * 3, 2147483646, -2147483647 - 1}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(IsPrime(n));
  }
}

// Factors come in ascending order and repeat by multiplicity: 360 = 2 x 2 x 2 x 3 x 3 x 5.
// Anything below 2 gives an empty array.
TEST(Primes, FindPrimeFactors) {
  struct C {
    Integer n;
    TIntArray factors;
  };
  // Factorizations above 2147117569 checked by trial division in python3.
  const std::vector<C> cases = {
      {360, {2, 2, 2, 3, 3, 5}},
      {97, {97}},
      {2, {2}},
      {1, {}},
      {0, {}},
      {-12, {}},
      {999999, {3, 3, 3, 7, 11, 13, 37}},
      {2147117569, {46337, 46337}},
      {2147483647, {2147483647}},  // beyond the table's last prime
      {2147483646, {2, 3, 3, 7, 11, 31, 151, 331}},
      {2147302921, {149, 149, 311, 311}},
      {2147418112, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 7, 31, 151}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(FindPrimeFactors(c.n), c.factors);
  }
}

// Both numbers keep their own signs, so 6/-4 becomes 3/-2 and -6/-4 stays negative in both parts.
// A zero numerator leaves the fraction alone: dividing 0/5 by its GCD 5 would have made it 0/1.
TEST(CancelFraction, Cases) {
  struct C {
    Integer n, d, n2, d2;
  };
  const std::vector<C> cases = {
      {-4, 6, -2, 3},
      {12, 18, 2, 3},
      {0, 5, 0, 5},
      {7, 1, 7, 1},
      {6, -4, 3, -2},
      {-6, -4, -3, -2},
      {5, 7, 5, 7},
      {1, 1, 1, 1},
      {-2147483647 - 1, 4, -536870912, 1},
      {2147483646, 1073741823, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << "/" << c.d);
    // CancelFraction changes its arguments in place, so it works on copies of the constant row.
    Integer n = c.n, d = c.d;
    CancelFraction(n, d);
    EXPECT_EQ(n, c.n2);
    EXPECT_EQ(d, c.d2);
  }
}

TEST(CancelFraction, LargeCoprimeNumbersAreCheap) {
  // Trial division up to 2^31 would take seconds; through the GCD it is a few steps. The
  // result is what matters here (no timing): two large primes stay as they are.
  Integer n = 2147483647, d = 2147483629;
  CancelFraction(n, d);
  EXPECT_EQ(n, 2147483647);
  EXPECT_EQ(d, 2147483629);
}

TEST(Factorial, ValuesAndErrors) {
  EXPECT_EQ(Factorial(0), 1.0);
  EXPECT_EQ(Factorial(1), 1.0);
  EXPECT_EQ(Factorial(5), 120.0);
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  // 170! = 7.257415615307999e306 (python3 math.factorial)
  EXPECT_NEAR(Factorial(170) / 7.257415615307999e306, 1.0, 1e-13);
  // 170! is the last factorial a Double can hold. From 171 to 1000 the result is infinity, and
  // only above 1000 does the call raise.
  EXPECT_EQ(Factorial(171), std::numeric_limits<Double>::infinity());
  EXPECT_EQ(Factorial(1000), std::numeric_limits<Double>::infinity());
  struct C {
    Integer n;
    const char* message;
  };
  for (const C& c :
       {C{-1, "Factorial: negative argument"}, C{1001, "Factorial: argument too big"}}) {
    SCOPED_TRACE(c.n);
    KYT_EXPECT_RAISES(Factorial(c.n), EKYTMath1Error, c.message);
  }
}

// The bounds are inclusive and may come in either order. -1 reports overflow: 20! still fits
// Int64, but 21! is about 5.1e19 against a limit of about 9.2e18. The rows with the bound -2
// expect -2, not the product, which would be 0 because the range crosses zero.
TEST(ProductConsecInts, Cases) {
  struct C {
    Integer a, b;
    Int64 p;
  };
  const std::vector<C> cases = {{3, 5, 60},
                                {5, 3, 60},
                                {7, 7, 7},
                                {0, 5, 0},
                                {-2, 5, -2},
                                {5, -2, -2},
                                {1, 20, 2432902008176640000LL},
                                {1, 21, -1},
                                {1, 1, 1},
                                {2147483647, 2147483647, 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    EXPECT_EQ(ProductConsecInts(c.a, c.b), c.p);
  }
}

TEST(BitOperations, Cases) {
  // Zero passes as a power of two, as it does in the usual test n & (n - 1) == 0.
  for (Cardinal n : {0u, 1u, 2u, 1024u, 2147483648u}) EXPECT_TRUE(CheckPowerOfTwo(n)) << n;
  for (Cardinal n : {3u, 6u, 4294967295u}) EXPECT_FALSE(CheckPowerOfTwo(n)) << n;
  EXPECT_EQ(CountBits(0), 0);
  EXPECT_EQ(CountBits(129), 2);
  EXPECT_EQ(CountBits(255), 8);
  EXPECT_EQ(BitReversal(1), 128);
  EXPECT_EQ(BitReversal(15), 240);
  EXPECT_EQ(BitReversal(0xA4), 0x25);  // 1010 0100 -> 0010 0101
  // Reversing twice must restore each of the 256 bytes. The counter is an int because a Byte would
  // wrap before reaching 256.
  for (int b = 0; b < 256; ++b) ASSERT_EQ(BitReversal(BitReversal(static_cast<Byte>(b))), b);
  // The code is n xor (n >> 1): 101 xor 010 = 111, which is 7.
  EXPECT_EQ(GrayCode(5), 7);
  EXPECT_EQ(GrayCode(8), 12);
  EXPECT_EQ(GrayCode(65535), 32768);
  // 305419896 is 0x12345678 and becomes 0x78563412; the Word 0x1234 below becomes 0x3412.
  EXPECT_EQ(ConvertEndian(Integer{305419896}), 2018915346);
  EXPECT_EQ(ConvertEndian(Word{4660}), 13330);
  // 1.0 is 3FF0000000000000; reversed, 000000000000F03F is the subnormal 0xF03F x 2^-1074.
  EXPECT_EQ(ConvertEndian(1.0), std::ldexp(61503.0, -1074));
  EXPECT_EQ(ConvertEndian(ConvertEndian(3.25)), 3.25);
  // 1.0f is 3F800000; reversed 0000803F is the subnormal 0x803F x 2^-149.
  EXPECT_EQ(ConvertEndian(1.0f), std::ldexp(32831.0f, -149));
  EXPECT_EQ(DecodeBit(3), 8);
  EXPECT_EQ(DecodeBit(8), 0);
  EXPECT_EQ(DecodeBit(-1), 0);
  // Bit 31 is the sign bit, so its mask is the smallest Integer; bit numbers outside 0..31 give 0.
  EXPECT_EQ(DecodeLong(31), -2147483647 - 1);
  EXPECT_EQ(DecodeLong(32), 0);
  EXPECT_EQ(DecodeLong(-1), 0);
  EXPECT_EQ(DecodeLong(4), 16);
  // The result is the index of the lowest set bit: 12 is 1100, hence 2. Zero has no set bit and
  // gives 31, the same answer as for the smallest Integer, so a caller must tell the two apart
  // beforehand.
  EXPECT_EQ(EncodeLong(12), 2);
  EXPECT_EQ(EncodeLong(1), 0);
  EXPECT_EQ(EncodeLong(0), 31);
  EXPECT_EQ(EncodeLong(-2147483647 - 1), 31);
  EXPECT_EQ(EncodeLong(-2), 1);
}

}  // namespace
}  // namespace kyt
