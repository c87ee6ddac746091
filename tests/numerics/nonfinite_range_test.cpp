// The non-finite check: every row of the scale table (whose scope the headers give, see
// scale_range_headers_test.cpp) runs with one NaN, one +infinity and one -infinity planted
// first, in the middle and last of each of its data sets. A routine skips, propagates or
// refuses such a value as its header says, and each output is judged on its own: a run that
// reports a failure (a status, or an exception) refused it; otherwise every output formed from
// that data set is not finite (propagated), unless the header says the value is skipped (or,
// for an infinity, taken as the extreme it is). Those rows are named below with the rule; where
// the rule leaves the value out, the outputs must equal the run on the data without it. An
// output equal to the clean run's is one that the planted data set does not form. Every row
// must form its data through the helpers that plant.
#include <gtest/gtest.h>

#include <algorithm>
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
  bool LeftOut = false;  // the value is left out: the outputs equal those without it
  int Output = -1;       // the output of the row it concerns (counted from 0), -1: every one
};

// Rows whose finite result with success is the documented rule.
const TRule kSkips[] = {
    {R"(^(PerformMannWhitneyUTest|PerformSiegelTukeyTest|MedianTest)$)", kNaNOnly,
     "a NaN is a missing value and left out", 0, kAnywhere, true},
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

// Rows whose first output NaN is the documented refusal (the tests of means and variances: "a
// NaN or infinite value among the data gives the result NaN, outputs untouched"); their other
// outputs must then keep the value 0 the rows start them at.
const char* const kNaNRefusals =
    R"(^(Anova1F|LeveneTest|BartlettTest|PerformFTest|Perform1SampleChi2Test|)"
    R"(Perform1SampleTTest|Perform2SampleTTest)$)";

// Rows not yet judged output by output: each finite output with success that the rule above
// finds still awaits its verdict (a fault to mend, or the header's rule to name here). Their
// refusals and propagation are checked as for every row; a finite output is not.
const char* const kOpen =
    R"(^(FindNearestNeighbors|MovingAverageSmooth|MultiLinReg|PearsonCorrCoeffColsOfArray|)"
    R"(StdDevArray|TCurveFit::StdDevX|TDataTable::GeometricMeanOfNumCells|)"
    R"(TDataTable::MeanVarOfNumCells|TFastFourier::Transform|TKohonen::StandardizeData|)"
    R"(TMat3D::MeanVar|TMatrix::MeanCenterColumns|TMatrix::MeanVar|)"
    R"(TMatrix::SkewKurt|TSLine::LineFrom2Points|TVector::MeanCenter|)"
    R"(TVectorBase::CalcVecLeng|TVectorBase::MeanVar|kMeansClustering)$)";

bool Matches(const TRule& r, const std::string& Name, Double Value, int Set, int Where) {
  const unsigned Bit = std::isnan(Value) ? kNaNOnly : kInfOnly;
  return (r.Which & Bit) != 0 && (r.Set == 0 || r.Set == Set) && (r.Where & (1u << Where)) != 0 &&
         std::regex_search(Name, std::regex(r.Pattern));
}

// One run of a row with the plant set as given (inactive when Plant is null): its outputs, or
// nothing when it reported a failure; After is the plant as the run left it (Done: it reached
// its data set; Sets: the data sets the run formed).
TOuts RunRow(const TRoutine& r, const TPlant* Planted, TPlant& After) {
  if (Planted != nullptr) Plant() = *Planted;
  TOuts Got;
  try {
    Got = r.Run(1.0);
  } catch (const std::exception&) {
    Got = Fails();
  }
  After = Plant();
  Plant() = {};
  return Got;
}

bool SameOutput(Double a, Double b, Double Tol) {
  return (std::isnan(a) && std::isnan(b)) || a == b ||
         std::fabs(a - b) <= Tol * std::max(std::fabs(a), std::fabs(b));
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
    TPlant After;
    const TOuts Clean = RunRow(r, nullptr, After);
    bool Reached = false;
    // Each data set of the row in turn (a row that runs several routines gives each its own).
    int Sets = 0;
    for (int Target = 0; Target == 0 || Sets > Target; ++Target) {
      for (const Double v : Planted) {
        for (int w = 0; w < 3; ++w) {
          TPlant p{true, v, w, Target, 0, false};
          const TOuts Got = RunRow(r, &p, After);
          Sets = std::max(Sets, After.Sets);
          if (!After.Done) continue;
          Reached = true;
          if (!Got) continue;  // refused
          if (!Got->empty() && std::isnan(Got->front().Value) &&
              std::regex_search(Name, std::regex(kNaNRefusals))) {
            for (std::size_t i = 1; i < Got->size(); ++i)
              if ((*Got)[i].Value != 0)
                Findings.insert(Name + ": output " + std::to_string(i) + " set on a refusal");
            continue;
          }
          const bool Open = std::regex_search(Name, std::regex(kOpen));
          const auto SkipOf = [&](std::size_t Output) -> const TRule* {
            for (const TRule& s : kSkips)
              if ((s.Output < 0 || static_cast<std::size_t>(s.Output) == Output) &&
                  Matches(s, Name, v, Target + 1, w))
                return &s;
            return nullptr;
          };
          TOuts Without;
          if (const TRule* Skip = SkipOf(0); Skip != nullptr && Skip->LeftOut) {
            p.Remove = true;
            Without = RunRow(r, &p, After);
          }
          const std::string Case = Name + ": " + std::to_string(v) + " " + Where[w] +
                                   " of data set " + std::to_string(Target + 1) + ", output ";
          for (std::size_t i = 0; i < Got->size(); ++i) {
            const Double o = (*Got)[i].Value;
            const TRule* Skip = SkipOf(i);
            if (Skip != nullptr && Skip->LeftOut) {
              if (!Without || Without->size() != Got->size() ||
                  !SameOutput(o, (*Without)[i].Value, std::max(r.Tol, 1e-12)))
                Findings.insert(Case + std::to_string(i) + " differs from the result without it");
              continue;
            }
            if (!std::isfinite(o) || Skip != nullptr || Open) continue;
            if (Clean && i < Clean->size() && o == (*Clean)[i].Value) continue;
            Findings.insert(Case + std::to_string(i) +
                            " is finite with success: " + std::to_string(o));
          }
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
