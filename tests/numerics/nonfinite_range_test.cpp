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
#include <utility>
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
  // The ranges of outputs of the row it concerns (first and last, counted from 0); none: every
  // one.
  std::vector<std::pair<int, int>> Outputs = {};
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
    {R"(^FindNearestNeighbors$)",
     kInfOnly,
     "CalcGaussKernel caps its exponent at 20: an infinite distance gives the floor exp(-20), "
     "as every distance beyond sqrt(20) widths does",
     0,
     kAnywhere,
     false,
     {{24, 25}}},
    {R"(^FindNearestNeighbors$)",
     kAll,
     "an object at a NaN distance never enters the neighbour list and one at an infinite "
     "distance is the farthest: the neighbours, mean distances and estimates beside it are "
     "those of the others",
     0,
     kAnywhere,
     false,
     {{2, 5}, {7, 21}}},
    {R"(^FindNearestNeighbors$)",
     kNaNOnly,
     "the object with a NaN never enters kwmBiQuad's neighbours",
     0,
     kAnywhere,
     false,
     {{22, 22}}},
    {R"(^FindNearestNeighbors$)",
     kInfOnly,
     "kwmBiQuad's fit to neighbours with an infinity fails: its documented 0",
     0,
     kAnywhere,
     false,
     {{22, 22}}},
    {R"(^FindNearestNeighbors$)",
     kAll,
     "a query with a NaN finds no object (the documented 0 and uc_MaxReal); with an infinity "
     "every object lies at an infinite distance, which the list shows",
     3,
     kAnywhere,
     false,
     {{0, 5}}},
    {R"(^FindNearestNeighbors$)",
     kInfOnly,
     "kwmMedian: the median of the targets takes an infinity as the extreme it is",
     4,
     kAnywhere,
     false,
     {{18, 18}}},
    {R"(^TKohonen::StandardizeData$)", kNaNOnly,
     "ApplyIt of an object without a distance keeps the cell and gives the documented "
     "sentinel uc_MaxDouble, which callers compare with",
     3},
    {R"(^TMatrix::CholeskyDecomp$)", kAll, "only the lower triangle is read", 2, kFirst},
    {R"(^TMatrix::CholeskyDecomp$)", kAll, "only the lower triangle is read", 3, kFirst | kMiddle},
    // Order statistics by their headers: a NaN ranks above every number (Percentile,
    // PercentileArray, the rank correlations, the moving median), an infinity is the extreme it
    // is (percentiles, quartiles, medians, minima), and the harmonic mean takes 1/inf = 0
    // (scipy.stats.hmean does the same).
    {R"(^StdDevArray$)",
     kAll,
     "percentile: a NaN ranks above every number",
     0,
     kAnywhere,
     false,
     {{5, 5}}},
    {R"(^TMatrix::SkewKurt$)",
     kAll,
     "percentile: a NaN ranks above every number",
     0,
     kAnywhere,
     false,
     {{9, 9}}},
    {R"(^TCurveFit::StdDevX$)",
     kAll,
     "percentile and rank correlations: a NaN ranks above every number",
     0,
     kAnywhere,
     false,
     {{19, 19}, {21, 24}}},
    {R"(^MovingAverageSmooth$)",
     kAll,
     "moving median: a NaN ranks above every number",
     0,
     kAnywhere,
     false,
     {{32, 63}}},
    {R"(^TMatrix::MeanCenterColumns$)",
     kAll,
     "QNormalizeColumns and QNormalizeRows: medians and percentiles rank a NaN above every "
     "number, and a line whose distance is NaN or infinite is left as it is",
     0,
     kAnywhere,
     false,
     {{32, 77}}},
    {R"(^StdDevArray$)",
     kInfOnly,
     "RescaleArray's minimum (range) and median and percentile (quantile normalization)",
     0,
     kAnywhere,
     false,
     {{46, 46}, {54, 61}}},
    {R"(^TCurveFit::StdDevX$)", kInfOnly, "quartiles", 0, kAnywhere, false, {{25, 27}}},
    {R"(^TDataTable::GeometricMeanOfNumCells$)",
     kInfOnly,
     "harmonic mean, percentiles and quartiles",
     0,
     kAnywhere,
     false,
     {{1, 1}, {6, 13}}},
    {R"(^TMat3D::MeanVar$)", kInfOnly, "percentiles", 0, kAnywhere, false, {{2, 2}, {5, 5}}},
    {R"(^TMatrix::SkewKurt$)",
     kInfOnly,
     "harmonic mean and quartiles",
     0,
     kAnywhere,
     false,
     {{5, 8}}},
    {R"(^TVectorBase::MeanVar$)",
     kInfOnly,
     "harmonic mean, quartiles and percentile",
     0,
     kAnywhere,
     false,
     {{8, 12}}},
    {R"(^TVector::MeanCenter$)",
     kInfOnly,
     "QNormalize: median and percentile, and the elements rescaled by them",
     2,
     kAnywhere,
     false,
     {{7, 14}}},
    // Rescaling in place leaves the values as they were where the constant it divides by is
    // not finite (each header says so), and that constant, an output of the row, shows it.
    {R"(^StdDevArray$)",
     kAll,
     "RescaleArray: the cells stay where Param2 is not finite",
     0,
     kAnywhere,
     false,
     {{16, 21}, {24, 29}, {32, 37}, {40, 45}, {48, 53}, {56, 61}}},
    {R"(^(TMatrix::MeanVar)$)",
     kAll,
     "StandardizeColumns and StandardizeRows: a line whose deviation is NaN or infinite is left "
     "as it is",
     0,
     kAnywhere,
     false,
     {{4, 15}, {22, 39}}},
    {R"(^TVectorBase::MeanVar$)",
     kAll,
     "TVector::Standardize: the elements stay unless the deviation is positive and finite",
     0,
     kAnywhere,
     false,
     {{14, 19}}},
    {R"(^TVector::MeanCenter$)",
     kNaNOnly,
     "QNormalize: the elements stay unless the distance is positive",
     2,
     kAnywhere,
     false,
     {{9, 14}}},
    {R"(^TVectorBase::CalcVecLeng$)",
     kAll,
     "TVector::SetVecLeng: a vector whose length is not finite stays as it was",
     0,
     kAnywhere,
     false,
     {{6, 11}}},
    {R"(^TDataTable::MeanVarOfNumCells$)",
     kAll,
     "StandardizeNumCellColumns and StandardizeNumCellRows: a line whose variance is not "
     "finite is left as it was",
     0,
     kAnywhere,
     false,
     {{6, 11}, {18, 23}}},
    {R"(^PearsonCorrCoeffColsOfArray$)",
     kAll,
     "NormalizeColumns and NormalizeRows: a line holding a NaN or an infinity is left as it "
     "was, with the status -1",
     0,
     kAnywhere,
     false,
     {{12, 35}}},
    {R"(^AgglomClustering$)", kAll,
     "an object at a NaN or infinite distance from every other joins last, with that merge "
     "distance; the merges before it, and the drawing positions, are those of the others"},
    // Documented sentinels and limits.
    {R"(^TKohonen::StandardizeData$)",
     kAll,
     "ApplyIt on a map trained with a NaN or an infinity (no distance a number: BestIx, BestIy "
     "kept and the sentinel uc_MaxDouble), or of an infinite object (every distance infinite: "
     "the first cell, Distance infinity)",
     0,
     kAnywhere,
     false,
     {{8, 10}}},
    {R"(^TFastFourier::Transform$)",
     kAll,
     "the extremes of the parts pass a NaN over and give -+uc_MaxDouble where no part is a "
     "number",
     0,
     kAnywhere,
     false,
     {{89, 92}}},
    {R"(^TFastFourier::Transform$)",
     kInfOnly,
     "the phase of a line with an infinite real and a finite imaginary part is atan2's limit, "
     "0 or pi",
     0,
     kAnywhere,
     false,
     {{7, 7},
      {12, 12},
      {17, 17},
      {22, 22},
      {27, 27},
      {32, 32},
      {37, 37},
      {42, 42},
      {47, 47},
      {52, 52},
      {57, 57},
      {62, 62},
      {67, 67},
      {72, 72},
      {77, 77},
      {82, 82}}},
};

// Rows whose first output NaN is the documented refusal (the tests of means and variances: "a
// NaN or infinite value among the data gives the result NaN, outputs untouched"); their other
// outputs must then keep the value 0 the rows start them at.
const char* const kNaNRefusals =
    R"(^(Anova1F|LeveneTest|BartlettTest|PerformFTest|Perform1SampleChi2Test|)"
    R"(Perform1SampleTTest|Perform2SampleTTest)$)";

// Whether the pattern finds Name, each pair worked out once: the check asks each pattern for
// every case of every row, and the regular expression engine is slow in this build.
bool Finds(const char* Pattern, const std::string& Name) {
  static std::map<std::pair<const char*, std::string>, bool> Known;
  const auto Key = std::make_pair(Pattern, Name);
  auto it = Known.find(Key);
  if (it == Known.end())
    it = Known.emplace(Key, std::regex_search(Name, std::regex(Pattern))).first;
  return it->second;
}

bool Matches(const TRule& r, const std::string& Name, Double Value, int Set, int Where) {
  const unsigned Bit = std::isnan(Value) ? kNaNOnly : kInfOnly;
  return (r.Which & Bit) != 0 && (r.Set == 0 || r.Set == Set) && (r.Where & (1u << Where)) != 0 &&
         Finds(r.Pattern, Name);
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
          if (!Got->empty() && std::isnan(Got->front().Value) && Finds(kNaNRefusals, Name)) {
            for (std::size_t i = 1; i < Got->size(); ++i)
              if ((*Got)[i].Value != 0)
                Findings.insert(Name + ": output " + std::to_string(i) + " set on a refusal");
            continue;
          }
          const auto SkipOf = [&](std::size_t Output) -> const TRule* {
            for (const TRule& s : kSkips) {
              bool Concerns = s.Outputs.empty();
              for (const auto& [First, Last] : s.Outputs)
                Concerns = Concerns ||
                           (static_cast<int>(Output) >= First && static_cast<int>(Output) <= Last);
              if (Concerns && Matches(s, Name, v, Target + 1, w)) return &s;
            }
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
            if (!std::isfinite(o) || Skip != nullptr) continue;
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
