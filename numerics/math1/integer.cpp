// Integer arithmetic: greatest common divisors, the prime table, factorization, fractions,
// factorials and bit operations.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"

namespace kyt {

namespace {

// Euclid on magnitudes held in 64 bits, so that -2147483648 has its magnitude 2^31.
std::int64_t Gcd64(std::int64_t a, std::int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const std::int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

constexpr Integer kPrimeCount = 4792;
constexpr Integer kLastTablePrime = 46337;

// Every prime up to 46337 by the sieve of Eratosthenes, evaluated by the compiler.
constexpr std::array<Integer, kPrimeCount> MakePrimeTable() {
  std::array<bool, kLastTablePrime + 1> composite{};
  std::array<Integer, kPrimeCount> primes{};
  std::size_t count = 0;
  for (Integer i = 2; i <= kLastTablePrime; ++i) {
    if (composite[static_cast<std::size_t>(i)]) continue;
    primes[count++] = i;
    for (Integer j = i * i; i <= kLastTablePrime / i && j <= kLastTablePrime; j += i)
      composite[static_cast<std::size_t>(j)] = true;
  }
  return primes;
}

constexpr std::array<Integer, kPrimeCount> kPrimes = MakePrimeTable();
static_assert(kPrimes.front() == 2 && kPrimes.back() == kLastTablePrime);

constexpr std::array<Byte, 256> MakeBitReversalTable() {
  std::array<Byte, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
      if (b & (1u << bit)) r |= 0x80u >> bit;
    t[b] = static_cast<Byte>(r);
  }
  return t;
}

constexpr std::array<Byte, 256> kBitReversal = MakeBitReversalTable();

template <class T>
T ReverseBytes(T x) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &x, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
    detail::ExChangeValues(b[i], b[sizeof(T) - 1 - i]);
  std::memcpy(&x, b, sizeof(T));
  return x;
}

}  // namespace

Integer GreatestCommonDivisor(Integer a, Integer b) {
  // 2^31 (only from -2147483648 with 0 or itself) wraps to its 32-bit pattern.
  return static_cast<Integer>(static_cast<std::uint32_t>(Gcd64(a, b)));
}

Integer GreatestCommonDivisor(const TIntArray& Data) {
  if (Data.empty()) return 0;
  Integer g = Data[0];
  for (std::size_t i = 1; i < Data.size(); ++i) g = GreatestCommonDivisor(Data[i], g);
  return g;
}

Double GreatestCommonDivisor(Double a, Double b, Integer Decimals) {
  if (!std::isfinite(a) || !std::isfinite(b)) return std::numeric_limits<Double>::quiet_NaN();
  a = std::fabs(a);
  b = std::fabs(b);
  Decimals = std::clamp<Integer>(Decimals, 0, 12);
  Double resolution = 1.0;
  for (Integer i = 0; i < Decimals; ++i) resolution /= 10.0;
  if (b > a) ExChange(a, b);
  // a - Floor(a / b) x b, computed exactly by fmod: no integer conversion of the quotient,
  // which exceeds every integer type once a is far above b. Each remainder is below the
  // divisor, and two steps at least halve it, so the loop ends.
  while (!(b < resolution)) {
    const Double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

Double GreatestCommonDivisor(const TDoubleArray& Data, Integer Decimals) {
  if (Data.empty()) return 0.0;
  Double g = Data[0];
  for (std::size_t i = 1; i < Data.size(); ++i) g = GreatestCommonDivisor(Data[i], g, Decimals);
  return g;
}

Integer ListOfPrimes(Integer ix) {
  if (ix < 1 || ix > kPrimeCount) return 0;
  return kPrimes[static_cast<std::size_t>(ix - 1)];
}

Boolean IsPrime(Integer n) {
  const std::int64_t m = n < 0 ? -static_cast<std::int64_t>(n) : n;
  const auto s = static_cast<std::int64_t>(std::sqrt(static_cast<Double>(m)));
  for (std::int64_t d = 2; d <= s; ++d)
    if (m % d == 0) return false;
  return true;
}

TIntArray FindPrimeFactors(Integer n) {
  TIntArray f;
  if (n < 2) return f;
  f.reserve(32);  // no 32-bit integer has more prime factors
  const auto limit = static_cast<Integer>(std::sqrt(static_cast<Double>(n))) + 1;
  Integer r = n;
  // The table holds every prime up to the square root of the largest 32-bit integer, so the
  // walk may end at the table's end: what remains then is 1 or a prime.
  for (std::size_t i = 0; i < kPrimes.size() && kPrimes[i] < limit; ++i) {
    const Integer p = kPrimes[i];
    while (r % p == 0) {
      f.push_back(p);
      r /= p;
    }
  }
  if (r >= 2) f.push_back(r);
  f.shrink_to_fit();
  return f;
}

void CancelFraction(Integer& Numerator, Integer& Denominator) {
  // Division by the greatest common divisor: the same result as repeated trial division by
  // 2 .. min(|N|, |D|), without its cost for large coprime numbers.
  const std::int64_t n = Numerator, d = Denominator;
  if (n == 0 || d == 0) return;
  if (std::min(n < 0 ? -n : n, d < 0 ? -d : d) < 2) return;
  const std::int64_t g = Gcd64(n, d);
  if (g < 2) return;
  Numerator = static_cast<Integer>(n / g);
  Denominator = static_cast<Integer>(d / g);
}

Double Factorial(Integer n) {
  if (n < 0) throw EKYTMath1Error("Factorial: negative argument");
  if (n > 1000) throw EKYTMath1Error("Factorial: argument too big");
  Double p = 1.0;
  for (Integer i = 2; i <= n; ++i) p *= i;
  return p;
}

Int64 ProductConsecInts(Integer a, Integer b) {
  if (a > b) ExChange(a, b);
  if (a == 0) return 0;
  if (a < 0) return -2;
  const Int64 limit = uc_MaxInt64 / b;
  Int64 p = 1;
  Int64 i = static_cast<Int64>(a) - 1;
  // p < limit keeps p x i, with i <= b, below the 64-bit maximum.
  while (p < limit && i < b) {
    ++i;
    p *= i;
  }
  return i == b ? p : -1;
}

Boolean CheckPowerOfTwo(Cardinal n) {
  return ((n - 1u) & n) == 0u;
}

Integer CountBits(Byte b) {
  return std::popcount(static_cast<unsigned>(b));
}

Byte BitReversal(Byte b) {
  return kBitReversal[b];
}

Word GrayCode(Word w) {
  return static_cast<Word>(w ^ (w >> 1));
}

Double ConvertEndian(Double x) {
  return ReverseBytes(x);
}
Single ConvertEndian(Single x) {
  return ReverseBytes(x);
}
Word ConvertEndian(Word x) {
  return ReverseBytes(x);
}
Integer ConvertEndian(Integer x) {
  return ReverseBytes(x);
}

Byte DecodeBit(Integer n) {
  return (n >= 0 && n <= 7) ? static_cast<Byte>(1u << n) : Byte{0};
}

Integer DecodeLong(Integer n) {
  return (n >= 0 && n <= 31) ? static_cast<Integer>(1u << n) : 0;
}

Integer EncodeLong(Integer n) {
  const auto u = static_cast<std::uint32_t>(n);
  return u == 0 ? 31 : std::countr_zero(u);
}

}  // namespace kyt
