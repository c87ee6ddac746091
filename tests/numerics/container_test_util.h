// Builders of numeric containers for the tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt::test {

// A vector holding Values (element 1 first).
inline std::unique_ptr<TVector> MakeVector(const std::vector<Double>& Values) {
  auto v = std::make_unique<TVector>(nullptr);
  v->Resize(static_cast<Integer>(Values.size()));
  for (std::size_t i = 0; i < Values.size(); ++i) v->SetVal(static_cast<Integer>(i) + 1, Values[i]);
  return v;
}

// The elements of a vector (element 1 first).
inline std::vector<Double> Elements(const TVector& v) {
  std::vector<Double> x;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) x.push_back(v.GetVal(i));
  return x;
}

// An integer vector holding Values (element 1 first).
inline std::unique_ptr<TIntVector> MakeIntVector(const std::vector<Integer>& Values) {
  auto v = std::make_unique<TIntVector>(nullptr);
  v->Resize(static_cast<Integer>(Values.size()));
  for (std::size_t i = 0; i < Values.size(); ++i) v->SetVal(static_cast<Integer>(i) + 1, Values[i]);
  return v;
}

// The elements of an integer vector (element 1 first).
inline std::vector<Integer> Elements(const TIntVector& v) {
  std::vector<Integer> x;
  for (Integer i = 1; i <= v.NrOfElem(); ++i) x.push_back(v.GetVal(i));
  return x;
}

// A matrix from its columns (Columns[c - 1][r - 1] is cell (c, r); all columns equally long).
inline std::unique_ptr<TMatrix> MakeMatrix(const TDouble2DArray& Columns) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      m->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Columns[c][r]);
  return m;
}

// The cells of a matrix as columns.
inline TDouble2DArray Cells(const TMatrix& m) {
  TDouble2DArray x(static_cast<std::size_t>(m.NrOfColumns()));
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r)
      x[static_cast<std::size_t>(c - 1)].push_back(m.GetVal(c, r));
  return x;
}

// Values as texts, every NaN as "nan", so that tables holding NaN compare with EXPECT_EQ.
inline std::vector<std::string> ValueTexts(const std::vector<Double>& Values) {
  std::vector<std::string> t;
  for (const Double x : Values) t.push_back(std::isnan(x) ? "nan" : std::to_string(x));
  return t;
}

}  // namespace kyt::test
