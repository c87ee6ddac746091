// The table of the scale check (ScaleRange.EveryResultScalesWithTheData): every public routine
// of the numerics package that returns a statistic, a fit, a distance, a norm or a transform,
// run on its data multiplied by 10^k for k from -300 to 300. Each row names the routines of the
// headers it covers (ScaleRange.EveryPublicRoutineIsCheckedOrExcused reads the headers and
// requires every such routine in a row or in its list of exclusions) and gives the outputs
// with the power of the data's unit each carries: a scale-free output (power 0) must stay
// equal to rounding, a covariant one must be the right power of 10^k, or infinity (or a value
// below the normal Doubles) where that power lies beyond the Double range.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt::scale {

using Values = std::vector<Double>;

inline constexpr Double kInf = std::numeric_limits<Double>::infinity();
inline constexpr Double kLeastNormal = std::numeric_limits<Double>::min();
inline constexpr Double kMost = std::numeric_limits<Double>::max();

// One output of a routine and the power of the data's unit it carries (0: scale-free).
struct TOut {
  Double Value;
  int Power;
};
// The outputs of a routine on its data multiplied by s, or nothing when it reported a failure.
using TOuts = std::optional<std::vector<TOut>>;

struct TRoutine {
  // The header names the row covers: "Name" for a free routine, "Class::Name" for a member.
  std::vector<std::string> Covers;
  std::function<TOuts(Double)> Run;
  Double Tol = 1e-12;    // relative, on the unit-free value
  int MaxK = 300;        // the largest |k| at which the routine's inputs are representable
  bool MayFail = false;  // a failure is right where an output lies beyond the Double range
  // Where given: true at the k where a failure is right for a reason the outputs do not show
  // (a model parameter that is no power of the unit lies beyond the Double range).
  std::function<bool(int)> FailsAt;
};

inline TOuts Fails() {
  return std::nullopt;
}

// The non-finite check (NonFiniteData.*) runs the same rows with one NaN or infinity planted
// in their data: while Active, the data sets that Times, TimesCols (one per column) and Groups
// form in a run are counted, and set number Target gets Value at its first, middle or last
// element (Where 0, 1, 2); Done records that it was reached. With Remove, that element is
// taken out instead (the run on the data without the value), and Index records where it was.
struct TPlant {
  bool Active = false;
  Double Value = 0;
  int Where = 0;
  int Target = 0;
  int Sets = 0;
  bool Done = false;
  bool Remove = false;
  std::size_t Index = 0;
};
inline TPlant& Plant() {
  static thread_local TPlant p;
  return p;
}
inline void PlantInto(Values& v) {
  TPlant& p = Plant();
  if (!p.Active || v.empty() || p.Sets++ != p.Target) return;
  const std::size_t i = p.Where == 0 ? 0 : p.Where == 1 ? v.size() / 2 : v.size() - 1;
  if (p.Remove)
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
  else
    v[i] = p.Value;
  p.Index = i;
  p.Done = true;
}

// The largest magnitude and the largest count of the data sets that Times, TimesCols and
// Groups form (before their scaling), recorded while Active: the top-of-range check scales
// each row's data so that its largest value lies just below the largest Double.
struct TExtent {
  bool Active = false;
  Double Big = 0;
  std::size_t Count = 0;
};
inline TExtent& Extent() {
  static thread_local TExtent e;
  return e;
}
inline void RecordExtent(const Values& v) {
  TExtent& e = Extent();
  if (!e.Active) return;
  for (const Double x : v) e.Big = std::max(e.Big, std::fabs(x));
  e.Count = std::max(e.Count, v.size());
}

inline Values Times(const Values& v, Double s) {
  RecordExtent(v);
  Values r;
  r.reserve(v.size());
  for (const Double x : v) r.push_back(x * s);
  PlantInto(r);
  return r;
}

inline Values Plus(const Values& v, Double c) {
  Values r;
  r.reserve(v.size());
  for (const Double x : v) r.push_back(x + c);
  return r;
}

// 10^k as the Double nearest to it (k in -300 .. 300).
inline Double Pow10(int k) {
  return static_cast<Double>(std::pow(10.0L, k));
}

// The columns of a matrix (TDouble2DArray) multiplied by s.
inline TDouble2DArray TimesCols(const TDouble2DArray& a, Double s) {
  TDouble2DArray r;
  for (const Values& c : a) r.push_back(Times(c, s));
  return r;
}

// Outputs of one power: the values of an array, of a 2-D array, the cells of a matrix (column
// by column), the elements of a vector.
inline void AddAll(std::vector<TOut>& o, const Values& v, int Power) {
  for (const Double e : v) o.push_back({e, Power});
}
inline void AddAll(std::vector<TOut>& o, const TDouble2DArray& a, int Power) {
  for (const Values& c : a) AddAll(o, c, Power);
}
inline void AddCells(std::vector<TOut>& o, const TMatrix& m, int Power) {
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r) o.push_back({m.GetVal(c, r), Power});
}
inline void AddElements(std::vector<TOut>& o, const TVector& v, int Power) {
  for (Integer i = 1; i <= v.NrOfElem(); ++i) o.push_back({v.GetVal(i), Power});
}
inline void AddElements(std::vector<TOut>& o, const TIntVector& v) {
  for (Integer i = 1; i <= v.NrOfElem(); ++i) o.push_back({static_cast<Double>(v.GetVal(i)), 0});
}

// The absolute values of the cells of a matrix (singular vectors and eigenvectors, whose signs
// are not part of the result).
inline void AddAbsCells(std::vector<TOut>& o, const TMatrix& m, int Power) {
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r) o.push_back({std::fabs(m.GetVal(c, r)), Power});
}

// Actual within Tol relative to Expected.
inline void ExpectRel(Double Actual, Double Expected, Double Tol) {
  EXPECT_NEAR(Actual, Expected, Tol * std::fabs(Expected)) << "expected " << Expected;
}

// A result Got that should be Exact * Unit (Unit a power of the data's scale, beyond the
// Double range perhaps): equal to rounding where that lies among the normal Doubles, else
// infinity (0 or a subnormal below them).
inline void ExpectScaled(Double Got, Double Exact, long double Unit, Double Tol) {
  const long double Want = static_cast<long double>(Exact) * Unit;
  if (std::fabs(Want) > kMost) {
    EXPECT_EQ(std::fabs(Got), kInf) << "want " << static_cast<Double>(Want);
  } else if (Want != 0 && std::fabs(Want) < kLeastNormal) {
    EXPECT_LT(std::fabs(Got), kLeastNormal);
  } else {
    EXPECT_NEAR(static_cast<Double>(Got / Unit), Exact, Tol * std::max(1.0, std::fabs(Exact)));
  }
}

// A table of rows under construction.
struct TTable {
  std::vector<TRoutine> Rows;
  void Add(std::vector<std::string> Covers, std::function<TOuts(Double)> Run, Double Tol = 1e-12,
           int MaxK = 300, bool MayFail = false, std::function<bool(int)> FailsAt = {}) {
    Rows.push_back({std::move(Covers), std::move(Run), Tol, MaxK, MayFail, std::move(FailsAt)});
  }
};

// Three groups of observations (Bartlett's test needs six values in each) and two paired
// series, shared by the statistical rows and the named scale tests.
inline const Values kG1 = {2.1, 3.4, 1.9, 5.6, 4.4, 3.3};
inline const Values kG2 = {6.2, 5.9, 7.7, 6.6, 8.1, 7.0};
inline const Values kG3 = {3.9, 4.8, 5.1, 4.2, 6.0, 5.5, 4.7};
inline const Values kX = {1, 2, 3, 7, 4.5, 6};
inline const Values kY = {1, 3, 2, 5, 4, 6.5};

// The groups multiplied by s as one vector of observations and one of labels (1, 2, 3).
inline void Groups(Double s, TVector& Data, TIntVector& Labels) {
  const std::vector<Values> g = {kG1, kG2, kG3};
  for (const Values& v : g) RecordExtent(v);
  Values all;
  std::vector<Integer> ids;
  for (std::size_t j = 0; j < g.size(); ++j)
    for (const Double v : g[j]) {
      all.push_back(v * s);
      ids.push_back(static_cast<Integer>(j) + 1);
    }
  const std::size_t Before = all.size();
  PlantInto(all);
  if (all.size() < Before) ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(Plant().Index));
  Data.Resize(static_cast<Integer>(all.size()));
  Labels.Resize(static_cast<Integer>(all.size()));
  for (std::size_t i = 0; i < all.size(); ++i) {
    Data.SetVal(static_cast<Integer>(i) + 1, all[i]);
    Labels.SetVal(static_cast<Integer>(i) + 1, ids[i]);
  }
}

// The rows, by topic (scale_rows_*.cpp).
std::vector<TRoutine> StatisRoutines();
std::vector<TRoutine> ContainerRoutines();
std::vector<TRoutine> ArrayRoutines();
std::vector<TRoutine> CurveFitRoutines();
std::vector<TRoutine> Math2Routines();
std::vector<TRoutine> TransformRoutines();

// The shift table (ScaleRange.ShiftedDataKeepTheirResults): routines whose results do not
// depend on an offset of the data (or move with it), run on the data plus c for
// c = 1E4, 1E8, 1E12. The data lie on a grid of 1/16, so that the shifted values are exact.
struct TShiftOut {
  Double Value;
  int Moves;  // 1: the output moves with the offset (a mean, a centre, an intercept); 0: not
};
struct TShiftRoutine {
  std::vector<std::string> Covers;
  std::function<std::vector<TShiftOut>(Double)> Run;
  // Relative tolerance per unit of c / spread (the condition of the data; 1E-16 would be the
  // precision of a perfect algorithm on data rounded to Doubles).
  Double TolPerCondition = 1e-14;
};
std::vector<TShiftRoutine> ShiftRoutines();

}  // namespace kyt::scale
