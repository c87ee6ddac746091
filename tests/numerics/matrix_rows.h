// Matrices written as the mathematical matrix, row by row: Rows[r - 1][c - 1] is A(r, c),
// which the container holds as Elem(c, r).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace kyt::test {

using Rows = std::vector<std::vector<Double>>;

inline std::unique_ptr<TMatrix> FromRows(const Rows& rows) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(static_cast<Integer>(rows[0].size()), static_cast<Integer>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      m->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, rows[r][c]);
  return m;
}

// The matrix has the shape of expected and every element lies within tol of it.
inline void ExpectRows(const TMatrix& m, const Rows& expected, Double tol) {
  ASSERT_EQ(m.NrOfRows(), static_cast<Integer>(expected.size()));
  ASSERT_EQ(m.NrOfColumns(), static_cast<Integer>(expected[0].size()));
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (std::size_t c = 0; c < expected[r].size(); ++c)
      EXPECT_NEAR(m.Elem(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1), expected[r][c],
                  tol)
          << "A(" << r + 1 << ", " << c + 1 << ")";
}

}  // namespace kyt::test
