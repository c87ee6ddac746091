// The non-finite check: every row of the scale table (whose scope the headers give, see
// scale_range_headers_test.cpp) runs with one NaN, one +infinity and one -infinity planted
// first, in the middle and last of its data. A routine skips, propagates or refuses such a
// value as its header says: the run reports a failure (a status, or an exception), or some
// output is not finite. A finite result with success is right only where the header says the
// value is skipped (or, for an infinity, taken as the extreme it is): those rows are named
// below with the rule. Every row must form its data through the helpers that plant.
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scale_range.h"

namespace kyt {
namespace {

using namespace scale;

// Which planted values a rule covers, and where.
enum TWhich : unsigned { kNaNOnly = 1, kInfOnly = 2, kAll = 3 };
enum TWhere : unsigned { kFirst = 1, kMiddle = 2, kLast = 4, kAnywhere = 7 };

struct TRule {
  const char* Pattern;  // on the row's first covered name
  TWhich Which;
  const char* Reason;
  int Set = 0;  // the data set of the row it concerns (counted from 1), 0: every one
  unsigned Where = kAnywhere;
};

// Rows whose finite result with success is the documented rule.
const TRule kSkips[] = {
    {R"(^(PerformMannWhitneyUTest|PerformSiegelTukeyTest|MedianTest)$)", kNaNOnly,
     "a NaN is a missing value and left out"},
    {R"(^(PerformMannWhitneyUTest|PerformSiegelTukeyTest|MedianTest|FriedmanTest|)"
     R"(RunsTestSerial|PercentileOfArray)$)",
     kInfOnly, "ranks, order statistics and sides of the median: an infinity is the extreme it is"},
    {R"(^WilcoxonSignedRankTest$)", kAll,
     "a pair with a NaN difference is dropped; an infinite difference ranks as the largest"},
    {R"(^(TheilSenEstimator|TCurveFit::CubicSpline|TCurveFit::SmoothedSpline)$)", kAll,
     "pairs without finite values are left out"},
    {R"(^TMemBasedLearner::ApplyModel$)", kAll,
     "a model object at a NaN or infinite distance is never a neighbour"},
    {R"(^FindNearestNeighbors$)", kInfOnly,
     "CalcGaussKernel caps its exponent at 20: an infinite distance gives the floor exp(-20), "
     "as every distance beyond sqrt(20) widths does",
     5},
    {R"(^TKohonen::StandardizeData$)", kNaNOnly,
     "ApplyIt of an object without a distance keeps the cell and gives the documented "
     "sentinel uc_MaxDouble, which callers compare with",
     3},
    {R"(^TMatrix::CholeskyDecomp$)", kAll, "only the lower triangle is read", 2, kFirst},
    {R"(^TMatrix::CholeskyDecomp$)", kAll, "only the lower triangle is read", 3, kFirst | kMiddle},
};

bool Matches(const TRule& r, const std::string& Name, Double Value, int Set, int Where) {
  const unsigned Bit = std::isnan(Value) ? kNaNOnly : kInfOnly;
  return (r.Which & Bit) != 0 && (r.Set == 0 || r.Set == Set) && (r.Where & (1u << Where)) != 0 &&
         std::regex_search(Name, std::regex(r.Pattern));
}

TEST(NonFiniteData, EveryRoutineSkipsPropagatesOrRefuses) {
  std::vector<TRoutine> Rows;
  for (const auto& Part : {StatisRoutines(), ContainerRoutines(), ArrayRoutines(),
                           CurveFitRoutines(), Math2Routines(), TransformRoutines()})
    Rows.insert(Rows.end(), Part.begin(), Part.end());
  constexpr Double Inf = std::numeric_limits<Double>::infinity();
  const Double Planted[] = {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf};
  const char* const Where[] = {"first", "middle", "last"};
  std::set<std::string> Unreached, Findings;
  for (const TRoutine& r : Rows) {
    const std::string Name = r.Covers.front();
    bool Reached = false;
    // Each data set of the row in turn (a row that runs several routines gives each its own).
    for (int Target = 0; Target == 0 || Plant().Sets > Target; ++Target) {
      for (const Double v : Planted) {
        for (int w = 0; w < 3; ++w) {
          Plant() = {true, v, w, Target, 0, false};
          bool Refused = false;
          TOuts Got;
          try {
            Got = r.Run(1.0);
          } catch (const std::exception&) {
            Refused = true;
          }
          const bool Done = Plant().Done;
          Plant().Active = false;
          if (!Done) continue;
          Reached = true;
          if (Refused || !Got) continue;
          bool Finite = true;
          for (const TOut& o : *Got) Finite = Finite && std::isfinite(o.Value);
          if (!Finite) continue;
          bool Skips = false;
          for (const TRule& s : kSkips) Skips = Skips || Matches(s, Name, v, Target + 1, w);
          if (!Skips)
            Findings.insert(Name + ": " + std::to_string(v) + " " + Where[w] + " of data set " +
                            std::to_string(Target + 1) + " gives a finite result with success");
        }
      }
    }
    if (!Reached) Unreached.insert(Name);
  }
  for (const std::string& f : Findings) ADD_FAILURE() << f;
  for (const std::string& n : Unreached)
    ADD_FAILURE() << n << ": the plant does not reach its data (form them with Times, "
                  << "TimesCols or Groups)";
}

}  // namespace
}  // namespace kyt
