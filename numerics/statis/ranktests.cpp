// Distribution-free rank and runs tests.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_statis.h"
#include "numerics/detail/exact_sum.h"
#include "numerics/statis/statis_kernels.h"
#include "numerics/statis/vector_values.h"

namespace kyt {

namespace {

// The values of a sample that have a rank: a NaN is a missing value (it has no place in the
// order), while the infinities rank as the extremes they are.
TDoubleArray RankableValues(const TDoubleArray& Data) {
  TDoubleArray v;
  v.reserve(Data.size());
  for (const Double x : Data)
    if (!std::isnan(x)) v.push_back(x);
  return v;
}

// Lower critical values T of the Wilcoxon signed-rank statistic, rows n = 8 .. 100, columns
// the two-sided levels of WilcoxonSRLevels: the largest T with P(W <= T) <= level / 2 under the
// null hypothesis (0 where no T qualifies). Computed from the exact null distribution (counts
// of the subsets of 1 .. n by their sum), the method of the published tables (Wilcoxon, Katti
// and Wilcox, "Critical values and probability levels for the Wilcoxon rank sum test and the
// Wilcoxon signed rank test", 1970); the rows n = 8 .. 12, 20, 50 and 100 of the published
// table are reproduced exactly.
constexpr Integer kWilcoxonTable[93][5] = {
    {5, 3, 1, 0, 0},                 // 8
    {8, 5, 3, 1, 0},                 // 9
    {10, 8, 5, 3, 0},                // 10
    {13, 10, 7, 5, 0},               // 11
    {17, 13, 9, 7, 1},               // 12
    {21, 17, 12, 9, 2},              // 13
    {25, 21, 15, 12, 4},             // 14
    {30, 25, 19, 15, 6},             // 15
    {35, 29, 23, 19, 8},             // 16
    {41, 34, 27, 23, 11},            // 17
    {47, 40, 32, 27, 14},            // 18
    {53, 46, 37, 32, 18},            // 19
    {60, 52, 43, 37, 21},            // 20
    {67, 58, 49, 42, 25},            // 21
    {75, 65, 55, 48, 30},            // 22
    {83, 73, 62, 54, 35},            // 23
    {91, 81, 69, 61, 40},            // 24
    {100, 89, 76, 68, 45},           // 25
    {110, 98, 84, 75, 51},           // 26
    {119, 107, 92, 83, 57},          // 27
    {130, 116, 101, 91, 64},         // 28
    {140, 126, 110, 100, 71},        // 29
    {151, 137, 120, 109, 78},        // 30
    {163, 147, 130, 118, 86},        // 31
    {175, 159, 140, 128, 94},        // 32
    {187, 170, 151, 138, 102},       // 33
    {200, 182, 162, 148, 111},       // 34
    {213, 195, 173, 159, 120},       // 35
    {227, 208, 185, 171, 130},       // 36
    {241, 221, 198, 182, 140},       // 37
    {256, 235, 211, 194, 150},       // 38
    {271, 249, 224, 207, 161},       // 39
    {286, 264, 238, 220, 172},       // 40
    {302, 279, 252, 233, 183},       // 41
    {319, 294, 266, 247, 195},       // 42
    {336, 310, 281, 261, 207},       // 43
    {353, 327, 296, 276, 220},       // 44
    {371, 343, 312, 291, 233},       // 45
    {389, 361, 328, 307, 246},       // 46
    {407, 378, 345, 322, 260},       // 47
    {426, 396, 362, 339, 274},       // 48
    {446, 415, 379, 355, 289},       // 49
    {466, 434, 397, 373, 304},       // 50
    {486, 453, 416, 390, 319},       // 51
    {507, 473, 434, 408, 335},       // 52
    {529, 494, 454, 427, 351},       // 53
    {550, 514, 473, 445, 368},       // 54
    {573, 536, 493, 465, 385},       // 55
    {595, 557, 514, 484, 402},       // 56
    {618, 579, 535, 504, 420},       // 57
    {642, 602, 556, 525, 438},       // 58
    {666, 625, 578, 546, 457},       // 59
    {690, 648, 600, 567, 476},       // 60
    {715, 672, 623, 589, 495},       // 61
    {741, 697, 646, 611, 515},       // 62
    {767, 721, 669, 634, 535},       // 63
    {793, 747, 693, 657, 556},       // 64
    {820, 772, 718, 681, 577},       // 65
    {847, 798, 742, 705, 599},       // 66
    {875, 825, 768, 729, 621},       // 67
    {903, 852, 793, 754, 643},       // 68
    {931, 879, 819, 779, 666},       // 69
    {960, 907, 846, 805, 689},       // 70
    {990, 936, 873, 831, 712},       // 71
    {1020, 964, 901, 858, 736},      // 72
    {1050, 994, 928, 884, 761},      // 73
    {1081, 1023, 957, 912, 786},     // 74
    {1112, 1053, 986, 940, 811},     // 75
    {1144, 1084, 1015, 968, 836},    // 76
    {1176, 1115, 1044, 997, 862},    // 77
    {1209, 1147, 1075, 1026, 889},   // 78
    {1242, 1179, 1105, 1056, 916},   // 79
    {1276, 1211, 1136, 1086, 943},   // 80
    {1310, 1244, 1168, 1116, 971},   // 81
    {1345, 1277, 1200, 1147, 999},   // 82
    {1380, 1311, 1232, 1178, 1028},  // 83
    {1415, 1345, 1265, 1210, 1057},  // 84
    {1451, 1380, 1298, 1242, 1086},  // 85
    {1487, 1415, 1332, 1275, 1116},  // 86
    {1524, 1451, 1366, 1308, 1146},  // 87
    {1561, 1487, 1400, 1342, 1177},  // 88
    {1599, 1523, 1435, 1376, 1208},  // 89
    {1638, 1560, 1471, 1410, 1240},  // 90
    {1676, 1597, 1507, 1445, 1271},  // 91
    {1715, 1635, 1543, 1480, 1304},  // 92
    {1755, 1674, 1580, 1516, 1337},  // 93
    {1795, 1712, 1617, 1552, 1370},  // 94
    {1836, 1752, 1655, 1589, 1404},  // 95
    {1877, 1791, 1693, 1626, 1438},  // 96
    {1918, 1832, 1731, 1664, 1472},  // 97
    {1960, 1872, 1770, 1702, 1507},  // 98
    {2003, 1913, 1810, 1740, 1543},  // 99
    {2045, 1955, 1850, 1779, 1578},  // 100
};

// Rounds to the nearest integer, halves to even.
Double RoundHalfEven(Double x) {
  return x - std::remainder(x, 1.0);
}

// The median of values (mean of the two middle ones for an even count); 0 for none.
Double MedianOf(std::vector<Double> values) {
  const std::size_t n = values.size();
  if (n == 0) return 0.0;
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), mid, values.end());
  const Double upper = *mid;
  if (n % 2 == 1) return upper;
  const Double lower = *std::max_element(values.begin(), mid);
  return lower + (upper - lower) / 2.0;
}

// The slope between two points, 1e99 for equal x; differences that would overflow are formed
// from the halves (the same ratio).
Double PairSlope(Double x0, Double y0, Double x1, Double y1) {
  if (x1 == x0) return 1e99;
  const Double dx = x1 - x0, dy = y1 - y0;
  if (std::isfinite(dx) && std::isfinite(dy)) return dy / dx;
  return (y1 / 2 - y0 / 2) / (x1 / 2 - x0 / 2);
}

// The pairwise slopes of points of ranks given (1-based, among the n (n - 1) / 2 slopes in
// ascending order), without storing the slopes. Slopes of points of equal x count as 1e99.
// The rank of a value t is counted as the number of pairs i < j (points sorted by x, then y)
// whose order by u = y - t x turns (u_j <= u_i: the slope of the pair is at most t), by merge
// sort in O(n log n), the order of u decided exactly where its rounding leaves it open. A
// bracket (L, H] around a rank, from a sample of the slopes and narrowed by counts, is
// enumerated once it holds few slopes: the pairs whose order turns between u at L and u at H.
// The data are taken in units of powers of two near their largest magnitudes where that is
// exact, so that u stays in range.
class TSlopeRanks {
 public:
  TSlopeRanks(const TDoubleArray& x, const TDoubleArray& y) {
    const std::size_t n = x.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
    });
    FEx = UnitExponent(x);
    FEy = UnitExponent(y);
    for (std::size_t i : order) {
      FX.push_back(std::ldexp(x[i], -FEx));
      FY.push_back(std::ldexp(y[i], -FEy));
    }
    // Pairs of equal x (slope 1e99) and, among them, of equal points.
    for (std::size_t f = 0; f < n;) {
      std::size_t e = f;
      while (e < n && FX[e] == FX[f]) ++e;
      FTied += (e - f) * (e - f - 1) / 2;
      for (std::size_t g = f; g < e;) {
        std::size_t h = g;
        while (h < e && FY[h] == FY[g]) ++h;
        FEqual += (h - g) * (h - g - 1) / 2;
        g = h;
      }
      f = e;
    }
    FTiedValue = std::ldexp(1e99, FEx - FEy);
    FItems.resize(n);
    FSpare.resize(n);
    FBudget = std::max<std::uint64_t>(4 * n, 1 << 16);
  }

  // The slopes of Ranks (each 1 .. n (n - 1) / 2), in the units of the data; false when one
  // lies beyond the Double range.
  bool Select(const std::vector<std::uint64_t>& Ranks, std::vector<Double>& Values) {
    Values.assign(Ranks.size(), 0.0);
    std::vector<std::size_t> pending(Ranks.size());
    std::iota(pending.begin(), pending.end(), std::size_t{0});
    std::sort(pending.begin(), pending.end(),
              [&](std::size_t a, std::size_t b) { return Ranks[a] < Ranks[b]; });
    const Double Max = std::numeric_limits<Double>::max();
    bool ok = true;
    // Ranks beyond the count at the largest Double: the pairs of equal x where 1e99 lies
    // beyond the Double range in the units, else slopes beyond the range.
    const std::uint64_t AtMax = CountAtMost(Max);
    while (!pending.empty() && Ranks[pending.back()] > AtMax) {
      if (std::isinf(FTiedValue) && AtMax + FTied == Total())
        Values[pending.back()] = 1e99;
      else
        ok = false;
      pending.pop_back();
    }
    const std::vector<Double> sample = Sample();
    const Double m = static_cast<Double>(sample.size());
    for (std::size_t next = 0; next < pending.size();) {
      const std::uint64_t r = Ranks[pending[next]];
      // A bracket (L, H] of about 8 sqrt(m) sample places around the rank's place; no L
      // stands for -infinity (count 0).
      const Double p = static_cast<Double>(r) / static_cast<Double>(Total()) * m;
      const Double d = 4 * std::sqrt(m) + 1;
      bool hasL = p - d >= 0;
      Double L = hasL ? sample[static_cast<std::size_t>(p - d)] : -Max;
      Double H = p + d < m ? sample[static_cast<std::size_t>(p + d)] : Max;
      std::uint64_t cL = hasL ? CountAtMost(L) : 0;
      if (cL >= r) {
        hasL = false;
        L = -Max;
        cL = 0;
      }
      std::uint64_t cH = H == Max ? AtMax : CountAtMost(H);
      if (cH < r) {
        H = Max;
        cH = AtMax;
      }
      // Narrowed by counts at values interpolated for ranks just below and above r, or by
      // halving the Doubles between L and H where that did not halve the count.
      bool halve = false, first = true;
      while (cH - cL > FBudget) {
        const std::uint64_t before = cH - cL;
        std::vector<Double> pivots;
        if (first) {
          // Many slopes equal to H (points on a line): the Double below H settles them.
          const Double below = std::nextafter(H, -Max);
          if (!hasL || L < below) pivots.push_back(below);
          first = false;
        } else if (!halve && hasL) {
          const Double margin = static_cast<Double>(FBudget / 4);
          for (const Double target :
               {static_cast<Double>(r) - margin, static_cast<Double>(r) + margin}) {
            const Double f = (target - static_cast<Double>(cL)) / static_cast<Double>(cH - cL);
            const Double t = L * (1 - f) + H * f;
            if (L < t && t < H && (pivots.empty() || t > pivots.back())) pivots.push_back(t);
          }
        }
        if (pivots.empty()) {
          const std::uint64_t lo = static_cast<std::uint64_t>(hasL ? Key(L) : Key(-Max) - 1);
          const std::uint64_t span = static_cast<std::uint64_t>(Key(H)) - lo;
          if (span <= 1) break;
          pivots.push_back(FromKey(static_cast<std::int64_t>(lo + span / 2)));
        }
        for (const Double t : pivots) {
          const std::uint64_t c = CountAtMost(t);
          if (c >= r) {
            H = t;
            cH = c;
            break;
          }
          L = t;
          cL = c;
          hasL = true;
        }
        halve = 2 * (cH - cL) > before;
      }
      // Too many slopes between two neighbouring Doubles: all of them round up to H.
      if (cH - cL > FBudget) {
        for (; next < pending.size() && Ranks[pending[next]] <= cH; ++next)
          Values[pending[next]] = H == FTiedValue ? 1e99 : std::ldexp(H, FEy - FEx);
        continue;
      }
      // The slopes in (L, H], sorted; the pairs of equal x among them stand apart.
      std::vector<Double> inside = hasL ? Enumerate(L, H) : Enumerate(-Max, H);
      if (!hasL) {
        // Slopes at or below the least Double lie beyond the range.
        if (CountAtMost(-Max) > 0) ok = false;
      }
      std::sort(inside.begin(), inside.end());
      const bool tiedInside = (!hasL || L < FTiedValue) && FTiedValue <= H;
      const std::uint64_t tied = tiedInside ? FTied : 0;
      const auto below = static_cast<std::uint64_t>(
          std::lower_bound(inside.begin(), inside.end(), FTiedValue) - inside.begin());
      for (; next < pending.size() && Ranks[pending[next]] <= cH; ++next) {
        const std::uint64_t k = Ranks[pending[next]] - cL;  // 1-based within the bracket
        Double v;
        if (k <= below)
          v = inside[k - 1];
        else if (k <= below + tied)
          v = FTiedValue;
        else
          v = inside[k - tied - 1];
        const Double back = v == FTiedValue ? 1e99 : std::ldexp(v, FEy - FEx);
        if (!std::isfinite(back)) ok = false;
        Values[pending[next]] = back;
      }
    }
    return ok;
  }

  std::uint64_t Total() const {
    const std::uint64_t n = FX.size();
    return n * (n - 1) / 2;
  }

 private:
  struct TItem {
    Double u, err;
    std::size_t i;
  };

  // The exponent of a power of two near the largest magnitude, where dividing by it keeps
  // every value (none falls below the normal numbers); else 0.
  static int UnitExponent(const TDoubleArray& v) {
    Double Big = 0, Least = std::numeric_limits<Double>::infinity();
    for (const Double e : v) {
      Big = std::max(Big, std::fabs(e));
      if (e != 0) Least = std::min(Least, std::fabs(e));
    }
    if (Big == 0) return 0;
    const int e = std::ilogb(Big);
    return std::ldexp(Least, -e) >= std::numeric_limits<Double>::min() ? e : 0;
  }

  // Doubles in order as integers (-0 and +0 alike).
  static std::int64_t Key(Double d) {
    const auto b = std::bit_cast<std::int64_t>(d);
    return b >= 0 ? b : std::numeric_limits<std::int64_t>::min() - b;
  }
  static Double FromKey(std::int64_t k) {
    return std::bit_cast<Double>(k >= 0 ? k : std::numeric_limits<std::int64_t>::min() - k);
  }

  Double SlopeOf(std::size_t i, std::size_t j) const {
    return FX[i] == FX[j] ? FTiedValue : PairSlope(FX[i], FY[i], FX[j], FY[j]);
  }

  // The slopes of random pairs (a fixed generator), sorted: about n of them.
  std::vector<Double> Sample() const {
    const std::size_t n = FX.size();
    std::mt19937_64 gen(20261217);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    std::vector<Double> s;
    s.reserve(n);
    while (s.size() < n) {
      const std::size_t i = pick(gen), j = pick(gen);
      if (i != j) s.push_back(SlopeOf(std::min(i, j), std::max(i, j)));
    }
    std::sort(s.begin(), s.end());
    return s;
  }

  // The sign of u_a - u_b at t, exact.
  int Compare(const TItem& a, const TItem& b, Double t) const {
    const Double d = a.u - b.u;
    if (std::fabs(d) > (a.err + b.err) * (1 + 0x1p-50)) return d > 0 ? 1 : -1;
    detail::TExactSum s;
    s.AddProduct(FY[a.i], 1, false);
    s.AddProduct(FY[b.i], 1, true);
    s.AddProduct(t, FX[a.i], true);
    s.AddProduct(t, FX[b.i], false);
    return s.Sign();
  }

  // u at t of the points in the order of FItems, or of the sorted points.
  void SetAt(Double t, bool Sorted) {
    for (std::size_t k = 0; k < FX.size(); ++k) {
      const std::size_t i = Sorted ? k : FItems[k].i;
      const Double tx = t * FX[i];
      const Double u = FY[i] - tx;
      // The rounding of the product and the difference, and of an underflow.
      Double err = (std::fabs(FY[i]) + 2 * std::fabs(tx)) * 0x1p-52 + 0x1p-1060;
      if (!std::isfinite(u) || !std::isfinite(err)) err = std::numeric_limits<Double>::infinity();
      FItems[k] = {u, err, i};
    }
  }

  // Sorts FItems by u at t (equal u in reverse order), counting the pairs whose order turns
  // (a later one at or below an earlier one); Turned(a, b) is told of each such pair when
  // Enumerating.
  template <bool Enumerating, class FTurned>
  std::uint64_t MergeCount(Double t, FTurned Turned) {
    const std::size_t n = FX.size();
    std::uint64_t turned = 0;
    for (std::size_t width = 1; width < n; width *= 2) {
      for (std::size_t lo = 0; lo < n; lo += 2 * width) {
        const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
        std::size_t a = lo, b = mid, o = lo;
        while (a < mid && b < hi) {
          if (Compare(FItems[a], FItems[b], t) < 0) {
            FSpare[o++] = FItems[a++];
          } else {
            turned += mid - a;
            if constexpr (Enumerating)
              for (std::size_t k = a; k < mid; ++k) Turned(FItems[k].i, FItems[b].i);
            FSpare[o++] = FItems[b++];
          }
        }
        while (a < mid) FSpare[o++] = FItems[a++];
        while (b < hi) FSpare[o++] = FItems[b++];
      }
      FItems.swap(FSpare);
    }
    return turned;
  }

  // The number of slopes at most t (in the units).
  std::uint64_t CountAtMost(Double t) {
    SetAt(t, true);
    const std::uint64_t turned = MergeCount<false>(t, [](std::size_t, std::size_t) {});
    return turned - FEqual + (FTiedValue <= t ? FTied : 0);
  }

  // The slopes of points of different x in (L, H]: the pairs whose order by u at L turns at H.
  std::vector<Double> Enumerate(Double L, Double H) {
    CountAtMost(L);
    SetAt(H, false);
    std::vector<Double> inside;
    MergeCount<true>(H, [&](std::size_t i, std::size_t j) {
      if (FX[i] != FX[j]) inside.push_back(SlopeOf(std::min(i, j), std::max(i, j)));
    });
    return inside;
  }

  std::vector<Double> FX, FY;
  int FEx = 0, FEy = 0;
  std::uint64_t FTied = 0, FEqual = 0, FBudget = 0;
  Double FTiedValue = 1e99;
  std::vector<TItem> FItems, FSpare;
};

// The slopes of Ranks (1-based) among all pairwise slopes: from the sorted slopes where they
// are few, else by TSlopeRanks; false when one lies beyond the Double range.
bool PairSlopesOfRanks(const TDoubleArray& x, const TDoubleArray& y,
                       const std::vector<std::uint64_t>& Ranks, std::vector<Double>& Values) {
  const std::size_t n = x.size();
  if (n * (n - 1) / 2 <= (std::size_t{1} << 17)) {
    std::vector<Double> slopes;
    slopes.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) slopes.push_back(PairSlope(x[i], y[i], x[j], y[j]));
    std::sort(slopes.begin(), slopes.end());
    Values.clear();
    for (const std::uint64_t r : Ranks) Values.push_back(slopes[r - 1]);
    return std::all_of(Values.begin(), Values.end(), [](Double v) { return std::isfinite(v); });
  }
  TSlopeRanks Selector(x, y);
  return Selector.Select(Ranks, Values);
}

// C(m, j) in floating point (exact while it stays below 2^53); 0 for j < 0 or j > m.
Double BinomialAsDouble(Integer m, Integer j) {
  if (j < 0 || m < 0 || j > m) return 0.0;
  j = std::min(j, m - j);
  Double c = 1.0;
  for (Integer i = 0; i < j; ++i) c = c * static_cast<Double>(m - i) / static_cast<Double>(i + 1);
  return c;
}

// Runs test of a sequence given by an accessor of its elements 0 .. n-1.
template <typename Get>
Boolean RunsTestOf(Integer n, Get get, Double& p) {
  Integer n1 = 0;
  Integer n0 = 0;
  Integer changes = 0;
  for (Integer i = 0; i < n; ++i) {
    const bool bit = get(i);
    if (bit)
      ++n1;
    else
      ++n0;
    if (i > 0 && bit != static_cast<bool>(get(i - 1))) ++changes;
  }
  const Integer runs = changes + 1;
  if (n1 <= 25 && n0 <= 25) {
    p = ExactRunsTest(n1, n0, runs);
    return p < 0.05;
  }
  const Double a = n1;
  const Double b = n0;
  const Double total = a + b;
  const Double s = std::sqrt(2.0 * a * b * (2.0 * a * b - a - b) / (total * total * (total - 1.0)));
  // The variance is 0 only for values of one kind: a single run, which is no evidence against
  // randomness (P(R <= 1) = 1).
  if (s == 0.0) {
    p = 1.0;
    return false;
  }
  const Double z = (runs - 2.0 * a * b / total - 1.0) / s;
  p = nDistriIntegral(-std::fabs(z));  // the tail beyond |z|, directly
  return p < 0.05;
}

// P-value of the rank sum test of the first n1 of the pooled ranks against the rest; U of the
// first sample is returned through U. Without ties (the ranks a permutation of 1 .. N) the
// exact U distribution; with ties the normal approximation with continuity correction and the
// permutation variance of the given ranks, n1 n2 / (N (N - 1)) sum (r - (N + 1)/2)^2 (for mean
// ranks the usual tie-corrected variance).
Double RankSumPValue(const std::vector<Double>& ranks, std::size_t n1, Boolean hasTies,
                     Boolean TwoSided, Double& U) {
  const std::size_t n2 = ranks.size() - n1;
  Double rankSum = 0.0;
  for (std::size_t i = 0; i < n1; ++i) rankSum += ranks[i];
  const Double a = static_cast<Double>(n1);
  const Double b = static_cast<Double>(n2);
  const Double total = a + b;
  U = rankSum - a * (a + 1.0) / 2.0;
  if (!hasTies && a * b <= static_cast<Double>(std::numeric_limits<Integer>::max())) {
    const Integer u = static_cast<Integer>(std::lround(U));
    const Integer i1 = static_cast<Integer>(n1);
    const Integer i2 = static_cast<Integer>(n2);
    // Both tails directly (U is symmetric: P(U' >= u) = P(U' <= n1 n2 - u)), so that neither
    // is formed as 1 minus the other.
    const Double upper = UDistriIntegral(i1, i2, i1 * i2 - u);  // P(U' >= u)
    if (!TwoSided) return upper;
    const Double lower = UDistriIntegral(i1, i2, u);  // P(U' <= u)
    return std::min(1.0, 2.0 * std::min(lower, upper));
  }
  const Double centre = (total + 1.0) / 2.0;
  Double squares = 0.0;
  for (Double r : ranks) squares += (r - centre) * (r - centre);
  const Double mean = a * b / 2.0;
  const Double sd = std::sqrt(a * b / (total * (total - 1.0)) * squares);
  if (!(sd > 0.0)) return 1.0;  // every value tied: no evidence either way
  if (!TwoSided) return nDistriIntegral(-(U - mean - 0.5) / sd);
  const Double z = (std::fabs(U - mean) - 0.5) / sd;
  return std::min(1.0, 2.0 * nDistriIntegral(-z));
}

}  // namespace

Integer WilcoxonSRQuantile(Integer n, Double Alpha, Boolean TwoSided) {
  if (n < 8 || n > 1000000 || !(Alpha >= 0.000499999) || Alpha > 0.20000001) return -1;
  if (n > 100) {
    const Double z = -nDistriQuantile(TwoSided ? Alpha / 2.0 : Alpha);
    const Double nd = n;
    const Double value = RoundHalfEven(nd * (nd + 1.0) / 4.0 -
                                       z * std::sqrt(nd * (nd + 1.0) * (2.0 * nd + 1.0) / 24.0));
    if (value > static_cast<Double>(std::numeric_limits<Integer>::max())) return -1;
    return static_cast<Integer>(value);
  }
  const Integer m = n == 8 ? 3 : (n <= 10 ? 4 : 5);
  TCurveFit fit(nullptr);
  for (Integer j = 0; j < m; ++j)
    fit.EnterStatValue(std::log(WilcoxonSRLevels[j]), kWilcoxonTable[n - 8][j]);
  Double c0 = 0.0;
  Double c1 = 0.0;
  Double c2 = 0.0;
  Double quality = 0.0;
  fit.CalcParabolFit(c0, c1, c2, quality);
  const Double u = std::log(TwoSided ? Alpha : 2.0 * Alpha);
  const Double value = RoundHalfEven(c0 + c1 * u + c2 * u * u);
  return value < 0.0 ? 0 : static_cast<Integer>(value);
}

Integer WilcoxonSignedRankTest(const TDoubleArray& Data1, const TDoubleArray& Data2, Double Alpha,
                               Boolean OneSided, Double& MedianDiff, Double& WPlus, Double& CritLow,
                               Double& CritHigh) {
  MedianDiff = 0.0;
  WPlus = 0.0;
  CritLow = 0.0;
  CritHigh = 0.0;
  Integer status = 0;
  if (Data1.size() < 8 || Data2.size() < 8) status = -1;
  if (Data1.size() != Data2.size()) status = -2;
  if (Alpha <= 0.0 || Alpha > 1.0) status = -3;
  if (status != 0) return status;

  // Pairs with equal values, and pairs with a NaN (missing) or whose difference is NaN, carry
  // no sign.
  std::vector<Double> diffs;
  for (std::size_t i = 0; i < Data1.size(); ++i)
    if (Data1[i] != Data2[i] && !std::isnan(Data1[i] - Data2[i]))
      diffs.push_back(Data1[i] - Data2[i]);
  const Integer m = static_cast<Integer>(diffs.size());
  if (m > 0) {
    TVector magnitudes(nullptr);
    magnitudes.Resize(m);
    for (Integer i = 0; i < m; ++i) magnitudes.SetElem(i + 1, std::fabs(diffs[i]));
    TVector ranks(nullptr);
    CalcRanks(magnitudes, ranks);
    for (Integer i = 0; i < m; ++i)
      if (Signum(diffs[i]) >= 0) WPlus += ranks.Elem(i + 1);
    TVector values(nullptr);
    values.Resize(m);
    for (Integer i = 0; i < m; ++i) values.SetElem(i + 1, diffs[i]);
    Double q1 = 0.0;
    Double q3 = 0.0;
    values.Quartiles(1, m, q1, MedianDiff, q3);
  }
  CritLow = WilcoxonSRQuantile(m, Alpha, !OneSided);
  const Double md = m;
  CritHigh = md * (md + 1.0) / 2.0 - CritLow;
  return 0;
}

Double ExactRunsTest(Integer n1, Integer n2, Integer Runs) {
  const Integer a = std::min(n1, n2);
  const Integer b = std::max(n1, n2);
  if (a < 0) return 0.0;
  // Values of one kind only have a single arrangement, of one run (none for no values).
  if (a == 0) return Runs >= (b > 0 ? 1 : 0) ? 1.0 : 0.0;
  if (Runs < 2) return 0.0;
  const Double total = BinomialAsDouble(a + b, a);
  // No arrangement has more than 2a + 1 runs: the terms beyond are 0.
  const Integer last = static_cast<Integer>(std::min<std::int64_t>(Runs, 2LL * a + 1));
  Double sum = 0.0;
  for (Integer k = 2; k <= last; ++k) {
    if (k % 2 == 0) {
      const Integer j = k / 2 - 1;
      sum += 2.0 * BinomialAsDouble(a - 1, j) * BinomialAsDouble(b - 1, j);
    } else {
      const Integer j = (k + 1) / 2 - 1;
      sum += BinomialAsDouble(a - 1, j) * BinomialAsDouble(b - 1, j - 1) +
             BinomialAsDouble(a - 1, j - 1) * BinomialAsDouble(b - 1, j);
    }
  }
  return sum / total;
}

Boolean RunsTest(const TBitFld& Bits, Double& p) {
  return RunsTestOf(
      Bits.Size() + 1, [&](Integer i) { return Bits.GetBit(i); }, p);
}

Boolean RunsTest(const TBoolArray& Bits, Double& p) {
  return RunsTestOf(
      static_cast<Integer>(Bits.size()), [&](Integer i) { return Bits[i] != 0; }, p);
}

Boolean RunsTestSerial(const TVector& Data, Double& p) {
  p = -1.0;
  const Integer n = Data.NrOfElem();
  if (n < 1) return false;
  // A NaN is neither above the median nor not above it.
  for (Integer i = 1; i <= n; ++i)
    if (std::isnan(Data.Elem(i))) return false;
  Double q1 = 0.0;
  Double median = 0.0;
  Double q3 = 0.0;
  if (!Data.Quartiles(1, n, q1, median, q3)) return false;
  TBitFld bits(nullptr);
  bits.SetSize(n - 1);
  for (Integer i = 1; i <= n; ++i) bits.SetBit(i - 1, Data.Elem(i) > median);
  return RunsTest(bits, p);
}

Boolean RunsTestSerial(const TDoubleArray& Data, Double& p) {
  p = -1.0;
  if (Data.empty()) return false;
  if (std::any_of(Data.begin(), Data.end(), [](Double x) { return std::isnan(x); })) return false;
  // The median proper, as the vector form's second quartile: the 50th percentile of
  // PercentileOfArray is an order statistic (the largest of three values), above which
  // fewer than half of the values lie.
  const Double median = MedianOf(Data);
  TBoolArray above(Data.size());
  for (std::size_t i = 0; i < Data.size(); ++i) above[i] = Data[i] > median ? 1 : 0;
  return RunsTest(above, p);
}

Double BinomSignTest(const TBoolArray& Signs, Double p) {
  Double result = 0.0;
  if (Signs.size() < 3) result = -1.0;
  if (!(p >= 0.0 && p <= 1.0)) result = -2.0;
  if (result != 0.0) return result;
  const Integer n = static_cast<Integer>(Signs.size());
  const Integer k = static_cast<Integer>(
      std::count_if(Signs.begin(), Signs.end(), [](Bool s) { return s != 0; }));
  const Double a = k == 0 ? 1.0 : std::pow(p, k);
  const Double b = n - k == 0 ? 1.0 : std::pow(1.0 - p, n - k);
  if (a == 0.0 || b == 0.0) return -3.0;
  return std::exp(LnBinomCoeff(n, k) + std::log(a) + std::log(b));
}

Integer MedianTest(const TDoubleArray& Sample1, const TDoubleArray& Sample2, Double& Chi2,
                   Double& pChi2, Double& Chi2Yates, Double& pYates, Double& pFisher) {
  Chi2 = 0.0;
  pChi2 = 0.0;
  pFisher = -1.0;
  const TDoubleArray Data1 = RankableValues(Sample1);
  const TDoubleArray Data2 = RankableValues(Sample2);
  if (Data1.empty() || Data2.empty()) return -1;
  const Integer n1 = static_cast<Integer>(Data1.size());
  const Integer rows = n1 + static_cast<Integer>(Data2.size());
  TDataTable table(nullptr);
  table.Resize(3, rows);
  table.SetMScaleType(2, stOrdinal);
  table.SetMScaleType(3, stOrdinal);
  for (Integer r = 1; r <= rows; ++r) {
    const bool first = r <= n1;
    table.SetElem(1, r, first ? Data1[r - 1] : Data2[r - 1 - n1]);
    table.SetElem(2, r, first ? 1.0 : 2.0);
  }
  Double q1 = 0.0;
  Double median = 0.0;
  Double q3 = 0.0;
  Integer count = 0;
  table.QuartilesOfNumCells(1, 1, 1, rows, q1, median, q3, count);
  for (Integer r = 1; r <= rows; ++r) table.SetElem(3, r, table.Elem(1, r) > median ? 1.0 : 2.0);
  TInt2DArray contTab;
  table.CreateContingencyTable(2, 3, 1, rows, contTab);
  Integer status = 0;
  Chi2OfContTab(contTab, Chi2, pChi2);
  if (Chi2OfContTabYates(contTab, Chi2Yates, pYates) != 0) {
    Chi2Yates = 0.0;
    pYates = 0.0;
    status = -2;
  }
  if (contTab.size() >= 2 && contTab[0].size() >= 2 && contTab[1].size() >= 2) {
    const TInt2DArray core = {{contTab[0][0], contTab[0][1]}, {contTab[1][0], contTab[1][1]}};
    Double pLow = 0.0;
    Double pHigh = 0.0;
    Double pTwo = 0.0;
    if (FisherExactTest(core, pLow, pHigh, pTwo) == 0) pFisher = pTwo;
  }
  return status;
}

Double FriedmanTest(const TMatrix& Data, Double& Chi2) {
  const Integer k = Data.NrOfColumns();
  const Integer n = Data.NrOfRows();
  if (k < 3) return -1.0;
  // A NaN has no rank within its block.
  for (Integer c = 1; c <= k; ++c)
    for (Integer r = 1; r <= n; ++r)
      if (std::isnan(Data.GetVal(c, r))) return -1.0;
  std::vector<Double> rankSums(static_cast<std::size_t>(k), 0.0);
  Double tieTerm = 0.0;
  TVector row(nullptr);
  row.Resize(k);
  TVector ranks(nullptr);
  for (Integer r = 1; r <= n; ++r) {
    Data.CopyRowToVec(&row, r, 1, k);
    tieTerm += CalcRanks(row, ranks);
    for (Integer c = 1; c <= k; ++c) rankSums[static_cast<std::size_t>(c - 1)] += ranks.Elem(c);
  }
  Double s = 0.0;
  for (Double sum : rankSums) s += sum * sum;
  const Double nd = n;
  const Double kd = k;
  Chi2 = 12.0 * s / (nd * kd * (kd + 1.0)) - 3.0 * nd * (kd + 1.0);
  if (tieTerm > 0.0) Chi2 = Chi2 * nd / (nd - tieTerm / (kd * (kd * kd - 1.0)));
  return detail::Chi2UpperTail(Chi2, k - 1);
}

Integer TheilSenEstimator(const TDoubleArray& x, const TDoubleArray& y, Double& Slope,
                          Double& Intercept, Double& SlopeLo, Double& SlopeHi, Double& InterceptLo,
                          Double& InterceptHi) {
  if (y.size() < 3) return -1;
  if (x.size() != y.size()) return -2;
  // Pairs with a missing (NaN) or infinite coordinate have no slope to any other point: they
  // are left out, and the line is that of the finite pairs.
  TDoubleArray fx, fy;
  for (std::size_t i = 0; i < y.size(); ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      fx.push_back(x[i]);
      fy.push_back(y[i]);
    }
  if (fy.size() < 3) return -1;
  if (!IsMonotone(fx)) return -3;
  const std::size_t n = fy.size();

  const std::uint64_t count = static_cast<std::uint64_t>(n) * (n - 1) / 2;
  const Double nd = static_cast<Double>(n);
  const Double total = static_cast<Double>(count);
  const Double c = 1.96 * std::sqrt(nd * (nd - 1.0) * (2.0 * nd + 5.0) / 18.0);
  const Double lowRank = std::max(RoundHalfEven((total - c) / 2.0), 1.0);
  const Double highRank = std::min(RoundHalfEven((total + c) / 2.0 + 1.0), total);
  // Ranks (1-based): the middle one or two, and the bounds.
  const std::vector<std::uint64_t> ranks = {count / 2 + (count % 2), count / 2 + 1,
                                            static_cast<std::uint64_t>(lowRank),
                                            static_cast<std::uint64_t>(highRank)};
  std::vector<Double> s;
  if (!PairSlopesOfRanks(fx, fy, ranks, s)) return -5;
  const Double slope = count % 2 == 0 ? std::midpoint(s[0], s[1]) : s[0];

  // The median of y - Slope x; from the halves where the residuals overflow.
  bool inRange = true;
  auto interceptFor = [&](Double k) {
    std::vector<Double> residuals(n);
    for (std::size_t i = 0; i < n; ++i) residuals[i] = fy[i] - k * fx[i];
    Double m = MedianOf(residuals);
    if (!std::isfinite(m)) {
      for (std::size_t i = 0; i < n; ++i) residuals[i] = fy[i] / 2 - k / 2 * fx[i];
      m = 2 * MedianOf(std::move(residuals));
    }
    inRange = inRange && std::isfinite(m);
    return m;
  };
  const Double intercept = interceptFor(slope);
  const Double interceptLo = interceptFor(s[2]);
  const Double interceptHi = interceptFor(s[3]);
  if (!inRange) return -5;
  Slope = slope;
  Intercept = intercept;
  SlopeLo = s[2];
  SlopeHi = s[3];
  InterceptLo = interceptLo;
  InterceptHi = interceptHi;
  return n < 10 ? -4 : 0;
}

Double PerformSiegelTukeyTest(const TDoubleArray& Sample1, const TDoubleArray& Sample2, Double& U) {
  U = 0.0;
  const TDoubleArray Data1 = RankableValues(Sample1);
  const TDoubleArray Data2 = RankableValues(Sample2);
  if (Data1.empty() || Data2.empty()) return -1.0;
  std::vector<Double> pooled(Data1);
  pooled.insert(pooled.end(), Data2.begin(), Data2.end());
  const std::size_t total = pooled.size();
  std::vector<std::size_t> order(total);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return pooled[a] < pooled[b]; });
  // Rank of each sorted position: 1 at the bottom, 2 and 3 at the top, 4 and 5 at the bottom,
  // ... alternating ends in pairs after the first.
  std::vector<Double> positionRank(total);
  std::size_t low = 0;
  std::size_t high = total;  // one past the highest free position
  Double next = 1.0;
  positionRank[low++] = next++;
  bool top = true;
  while (low < high) {
    for (int step = 0; step < 2 && low < high; ++step) positionRank[top ? --high : low++] = next++;
    top = !top;
  }
  // Mean ranks over groups of equal values.
  std::vector<Double> ranks(total);
  std::vector<Double> sorted(total);
  for (std::size_t i = 0; i < total; ++i) sorted[i] = pooled[order[i]];
  std::size_t i = 0;
  while (i < total) {
    std::size_t j = i + 1;
    while (j < total && sorted[j] == sorted[i]) ++j;
    Double sum = 0.0;
    for (std::size_t t = i; t < j; ++t) sum += positionRank[t];
    for (std::size_t t = i; t < j; ++t) ranks[order[t]] = sum / static_cast<Double>(j - i);
    i = j;
  }
  const bool hasTies = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  return RankSumPValue(ranks, Data1.size(), hasTies, true, U);
}

Double PerformMannWhitneyUTest(const TDoubleArray& Sample1, const TDoubleArray& Sample2,
                               Boolean TwoSided, Double& U) {
  U = 0.0;
  const TDoubleArray Data1 = RankableValues(Sample1);
  const TDoubleArray Data2 = RankableValues(Sample2);
  if (Data1.empty() || Data2.empty()) return -1.0;
  const Integer total = static_cast<Integer>(Data1.size() + Data2.size());
  TVector pooled(nullptr);
  pooled.Resize(total);
  Integer e = 1;
  for (Double v : Data1) pooled.SetElem(e++, v);
  for (Double v : Data2) pooled.SetElem(e++, v);
  TVector rankVec(nullptr);
  const Double tieTerm = CalcRanks(pooled, rankVec);
  std::vector<Double> ranks(static_cast<std::size_t>(total));
  for (Integer i = 1; i <= total; ++i) ranks[static_cast<std::size_t>(i - 1)] = rankVec.Elem(i);
  return RankSumPValue(ranks, Data1.size(), tieTerm > 0.0, TwoSided, U);
}

Double PerformMannWhitneyUTest(const TVector& Data1, const TVector& Data2, Boolean TwoSided,
                               Double& U) {
  return PerformMannWhitneyUTest(detail::VectorValues(&Data1), detail::VectorValues(&Data2),
                                 TwoSided, U);
}

}  // namespace kyt
