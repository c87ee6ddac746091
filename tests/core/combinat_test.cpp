/*
 * Checks the functions that step through combinations and permutations, and the search for the
 * nearest array value, against written-out sequences and known counts. The stepping functions work
 * in place on a TCombination, which holds the count in element 0 and the values from element 1 on.
 * Make builds such an array and Elems reads its used part back. The loops step until the function
 * returns false and then look at what it left in the array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/KYT_dstruct.h"

namespace kyt {
namespace {

// The array starts zeroed, so the elements past the last value are equal in two arrays made from
// the same list, which the whole-array comparisons below need. Make({3, 4}) gives 2, 3, 4, 0 and
// zeros from there on.
TCombination Make(std::initializer_list<int> elems) {
  TCombination c{};
  c[0] = static_cast<Byte>(elems.size());
  int i = 1;
  for (int e : elems) c[i++] = static_cast<Byte>(e);
  return c;
}

std::vector<int> Elems(const TCombination& c) {
  return std::vector<int>(c.begin() + 1, c.begin() + 1 + c[0]);
}

TEST(NextCombination, VisitsTheCombinationsInLexicographicOrder) {
  TCombination c = Make({1, 2});
  // The start is recorded before the loop because a step yields only the successor.
  std::vector<std::vector<int>> seen{Elems(c)};
  while (NextCombination(c, 4)) seen.push_back(Elems(c));
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
  EXPECT_EQ(Elems(c), (std::vector<int>{3, 4}));  // the last one is kept
}

TEST(NextCombination, CountsAreBinomialCoefficients) {
  struct Case {
    int k, n, count;  // count = C(n, k)
  };
  // The last case, C(255, 2) = 255 * 254 / 2 = 32385, takes the values up to 255, the largest a
  // Byte holds.
  const Case cases[] = {{1, 1, 1}, {1, 7, 7}, {3, 7, 35}, {5, 10, 252}, {4, 4, 1}, {2, 255, 32385}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.k * 1000 + cs.n);
    TCombination c{};
    c[0] = static_cast<Byte>(cs.k);
    for (int i = 1; i <= cs.k; ++i) c[i] = static_cast<Byte>(i);
    int count = 1;
    while (NextCombination(c, cs.n)) ++count;
    EXPECT_EQ(count, cs.count);
  }
}

TEST(NextCombination, NothingToStepReturnsFalseAndKeepsComb) {
  struct Case {
    const char* name;
    TCombination comb;
    int maxNum;
  };
  const Case cases[] = {
      {"k equals MaxNum", Make({1, 2, 3}), 3},
      {"last combination", Make({3, 4}), 4},
      {"count 0", Make({}), 5},
      {"k above MaxNum", Make({1, 2, 3}), 2},
      {"MaxNum 0", Make({1}), 0},
      {"MaxNum beyond a byte", Make({1, 2}), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stepping works on its argument, so it gets a copy and c.comb stays as the expected value.
    TCombination comb = c.comb;
    EXPECT_FALSE(NextCombination(comb, c.maxNum));
    EXPECT_EQ(comb, c.comb);
  }
}

TEST(NextPermutation, OrderForThreeElements) {
  TCombination p = Make({1, 2, 3});
  std::vector<std::vector<int>> seen{Elems(p)};
  while (NextPermutation(p)) seen.push_back(Elems(p));
  // This order is not lexicographic: {2, 1, 3} comes second, where sorting would put {1, 3, 2}.
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{
                      {1, 2, 3}, {2, 1, 3}, {2, 3, 1}, {1, 3, 2}, {3, 1, 2}, {3, 2, 1}}));
  EXPECT_EQ(Elems(p), (std::vector<int>{3, 2, 1}));
}

TEST(NextPermutation, VisitsEveryPermutationOnce) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    TCombination p{};
    p[0] = static_cast<Byte>(n);
    for (int i = 1; i <= n; ++i) p[i] = static_cast<Byte>(i);
    std::set<std::vector<int>> seen{Elems(p)};
    int steps = 0;
    while (NextPermutation(p)) {
      ++steps;
      seen.insert(Elems(p));
    }
    const int factorial[] = {1, 1, 2, 6, 24, 120, 720};
    EXPECT_EQ(steps, factorial[n] - 1);  // 119 for n = 5
    // The step count alone would not show a repeat; n! distinct entries after n! - 1 steps do rule
    // one out.
    EXPECT_EQ(static_cast<int>(seen.size()), factorial[n]);
    if (n == 4) {
      EXPECT_EQ(Elems(p), (std::vector<int>{4, 3, 2, 1}));
    }
  }
}

TEST(NextPermutation, NothingToStepReturnsFalseAndKeepsPerm) {
  struct Case {
    const char* name;
    TCombination perm;
  };
  const Case cases[] = {
      {"count 0", Make({})},
      {"one element", Make({1})},
      {"last permutation", Make({3, 2, 1})},
      {"repeated value", Make({1, 1, 1})},
      {"value beyond n", Make({1, 4, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCombination perm = c.perm;
    EXPECT_FALSE(NextPermutation(perm));
    EXPECT_EQ(perm, c.perm);
  }
}

TEST(IndexOfNearestArrayValue, DoubleAndIntegerArrays) {
  const std::vector<Double> d{1, 2, 3};
  EXPECT_EQ(IndexOfNearestArrayValue(2.5, d), 1);  // tie: the first
  EXPECT_EQ(IndexOfNearestArrayValue(2.9, d), 2);
  EXPECT_EQ(IndexOfNearestArrayValue(1.0, std::vector<Double>{}), -1);
  const std::vector<Double> withNaN{NAN, 10.0, std::numeric_limits<Double>::infinity()};
  // A distance to NaN compares false with everything and the one to infinity is infinite, which
  // leaves 10.0 at index 1.
  EXPECT_EQ(IndexOfNearestArrayValue(0.0, withNaN), 1);
  // Distances of uc_MaxDouble (1.7E308) or more are never chosen.
  EXPECT_EQ(IndexOfNearestArrayValue(0.0, std::vector<Double>{1.75e308, -1.71e308}), -1);

  const std::vector<Integer> i{5, -4, -2};
  EXPECT_EQ(IndexOfNearestArrayValue(-3, i), 1);
  EXPECT_EQ(IndexOfNearestArrayValue(0, std::vector<Integer>{}), -1);
  // The difference of the extremes (2^32 - 1) is taken exactly, without wrapping.
  const std::vector<Integer> ext{std::numeric_limits<Integer>::min(), 0};
  // The distances are 4294967295 to the minimum and 2147483647 to 0. In 32 bits the first would
  // wrap to -1 and look like the smaller one.
  EXPECT_EQ(IndexOfNearestArrayValue(std::numeric_limits<Integer>::max(), ext), 1);
  EXPECT_EQ(IndexOfNearestArrayValue(std::numeric_limits<Integer>::min(),
                                     std::vector<Integer>{std::numeric_limits<Integer>::max(), -5}),
            1);
}

}  // namespace
}  // namespace kyt
