// The scope of the scale check, taken from the code: every public routine that the headers of
// the numerics package declare and that yields floating-point results (a floating return type,
// a non-const floating reference or pointer parameter, or a non-const member function, which
// may change the object's values) must be covered by a row of the scale table
// (scale_range.h) or be named below with the reason it is left out. A routine added to a
// header thus fails this test until it is checked or excused; an exclusion that no longer
// matches anything, or a row naming a routine the headers do not declare, fails it too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "header_scan.h"
#include "scale_range.h"

namespace kyt {
namespace {

// The declared routines as "Header:Class::Name" (or "Header:Name"), each with true when a
// declaration of that name yields floating-point results.
void ScanHeader(const std::string& Header, std::map<std::string, bool>& Found) {
  // Tested against return types. The word boundaries on both sides keep TIntVector from matching
  // through TVector, while a Double inside a longer type such as std::vector<Double> still counts.
  // The lone T stands for a template parameter of that name.
  static const std::regex Floating(
      R"(\b(Double|Single|Extended|TDoubleArray|TDouble[234]DArray|TSingleArray|TVector|)"
      R"(TVectorBase|TMatrix|TMat3D|TMat4D|TComplex|TPDblArray|TPointDouble|T)\b)");
  // Tested against parameter lists. The & or * must follow the type directly, so a Double passed
  // by value is an input and does not match.
  static const std::regex FloatingOut(
      R"(\b(Double|Single|Extended|TDoubleArray|TDouble[234]DArray|TSingleArray|TVector|)"
      R"(TVectorBase|TMatrix|TMat3D|TMat4D|TComplex|TPDblArray|TPointDouble|T)\s*[&*])");
  // The lazy match runs from const to the first & or * after it: in "const TMatrix& a, Double& r"
  // it takes "const TMatrix&" and leaves " a, Double& r".
  static const std::regex ConstParam(R"(const\s+[\w:<>, ]+?\s*[&*])");
  scan::ScanHeader(Header, [&](const scan::TDecl& d) {
    // FloatingOut cannot see a const in front of the type, so const references are cut out first.
    // Otherwise a routine that merely reads a TMatrix would count as yielding one.
    const std::string OutParams = std::regex_replace(d.Params, ConstParam, "");
    // One of the three signs is enough. A non-const member counts even when it returns nothing and
    // takes integers only, since its result may be left in the object.
    const bool Yields = std::regex_search(d.Ret, Floating) ||
                        std::regex_search(OutParams, FloatingOut) || (d.Member && !d.ConstMember);
    // Overloads share one key, so the flag is or-ed: one floating overload brings the name into
    // scope, whatever the order of the declarations. An entry is made for a false flag too, which
    // the test needs for its set of declared names.
    Found[d.Key()] = Found[d.Key()] || Yields;
  });
}

// Routines left out of the table, by a pattern on "Header:Class::Name", each with its reason.
struct TExclusion {
  // Searched for, not matched whole, in the key with its header, so ^ and $ must pin the ends
  // where that matters. In ":(\w+::)?(Add|Sum)$" the colon and the $ admit TVector::Add but not
  // AddAll.
  const char* Pattern;
  const char* Reason;
};

// The order of the entries does not matter, as the test tries each pattern on a key. Adjacent raw
// strings join into one pattern, so a bar at the end of a piece separates two names, and without
// it they would fuse into one. A lookahead such as (?!RMSEP$) holds a routine back from its entry,
// so that it needs a row or another pattern. Wildcards such as Set\w* also take in routines added
// later.
const TExclusion kExclusions[] = {
    {R"(^intmatrix\.h:|:TIntVector::)",
     "integer containers: their results are integers, counts or their conversions"},
    {R"(^KYT_(math1|complex)\.h:(?!TKahanSum::))",
     "scalar functions of one or a few numbers, not of data sets: the scalar check of math1 and "
     "the complex unit takes them at ordinary and extreme arguments"},
    {R"(^KYT_statis\.h:)",
     "distributions and special functions: their arguments are unit-free (probabilities, test "
     "statistics, degrees of freedom)"},
    {R"(^KYT_statis_normality\.h:(KSPValue|KSQuantile|LillieforsPValue|LillieforsQuantile|)"
     R"(ShapiroWilkIntegral|KolmogSmir1SampleTestStat)$|^KYT_statis_outliers\.h:)"
     R"((DeanDixonCriticalValues|GrubbsCriticalValues|DurbinWatsonCrit5pct)$)",
     "critical values and P-values of a statistic for n values: unit-free arguments"},
    {R"(^KYT_statis_normality\.h:PerformKSNormalityTest$)",
     "the distance of the data as they are from the standard normal distribution: depends on "
     "their unit by definition (PerformLillieforsTest standardizes first and is in the table)"},
    {R"(^KYT_statis_normality\.h:PerformChi2DistComp$|^KYT_statis_conttab\.h:(Chi2OfContTab|)"
     R"(Chi2OfContTabYates|Prob2x2Contingency|FisherExactTest|Lambda|AdjustedRandIx)$|)"
     R"(^KYT_statis_ranktests\.h:(ExactRunsTest|RunsTest|BinomSignTest)$|)"
     R"(^KYT_membl\.h:TMemBasedLearner::CalcContingencyTable$)",
     "counts, contingency tables and truth values: no magnitude to scale"},
    {R"(^KYT_statis_cfeval\.h:|^KYT_statis_crossval\.h:TCrossValidator::(?!RMSEP$))",
     "classifier evaluation: counts of classes and rates of them"},
    {R"(^KYT_statis_randgen\.h:|:(\w+::)?(Fill)?Random\w*$)", "random numbers"},
    {R"(^mat4d\.h:TMat4D::(Mean|StdDev|Maximum|Minimum)OfLayersToMatrix$)",
     "the layer reductions: their own check takes them at the edges of the Double range "
     "against extended precision (Mat4DLayers.ValuesAtTheEdgesOfTheDoubleRange and the "
     "400-bit comparisons)"},
    {R"(:(\w+::)?(Set\w*|Get(Val|Elem|DataVal)|Elem|Resize\w*|Resized|Changed\w*|Clear\w*|Init|)"
     R"(Reset|Values|ColumnValues|DataID|Precision|Samples|Data|DataX|DataY|MinX|MaxX|MinY|)"
     R"(MaxY|RealSpec|ImagSpec|WgtFunction|TukeyAlpha|SplineDerivY1|SplineDerivYN|)"
     R"(SplineSmoothingFactor|FitQual|CPXShift|ModelPar|Residual|EnterStatValue|)"
     R"(RemoveStatValue|FlipXY|DataHasChanged|DataTableChanged|PercDone|Leng|ParA|ParB|ParC|)"
     R"(AbortTraining|InitialAlpha|Weights|TrainData|CellData|MemoryConsumed|Row|NumericData|)"
     R"(WorkArray|IsDichotomous|IsConstantColumn|IsConstantRow|CheckDichotomousColumn|Mode|)"
     R"(InvertCellStates|UnmarkAllCells|AddNominalID|ExChange\w*|SortSwap|LowPassFilter|)"
     R"(HighPassFilter|ModelData|MeanVarRange)$)",
     "settings, sizes, events and access to stored values: no arithmetic on the data (the rows "
     "that compute with them read them)"},
    {R"(:(\w+::)?(Copy\w*|Clone\w*|Assign\w*|Fill\w*|Mirror\w*|Exchange\w*|Transpose\w*|)"
     R"(Remove\w*|Insert\w*|Sort\w*|Shuffle\w*|Permute\w*|Flip\w*|Serialize\w*|Resample\w*|)"
     R"(Slice\w*|Gather\w*|Duplicate\w*|Cut|ArrayToSparse|SparseToArray|BoolToNumArray|)"
     R"(DiscretizeArray|FloodFillArray|Read4DLayer\w*|ReadLayer|Dichotomize|ReducePolygon|)"
     R"(ConvertToDiffPolygon|ConvertFromDiffPolygon|Convex2DHull|CalcRanks|VisitBlock|)"
     R"(BlockValues|ForBlock)$)",
     "copying, filling, reshaping, sorting, ranking and selecting points: values are moved or "
     "compared, not computed"},
    {R"(:(\w+::)?(Load\w*|Save\w*|Store\w*|Read\w*|Write\w*|Import\w*|Export\w*|Append\w*)$)",
     "files and streams: their round trips at the edges of the Double range are the check of "
     "the writers and readers"},
    {R"(:(\w+::)?(Add|Subtract|SAdd|SMult|AddArrays|SubtractArrays|AddScalarToArray|)"
     R"(MultiplyArrayByScalar|MultiplyArraysElemw|AccumulateArray|AccumulateLayer|)"
     R"(MultiplyLayersByArray|SumArrayMasked|TraceOfArray|IncArray|ReciprocalArray|AbsVal\w*|)"
     R"(Sum)$)",
     "element-wise arithmetic and plain sums: one rounded IEEE operation per element, or a "
     "running sum, which scale with the data by themselves (a result beyond the Double range "
     "is infinity)"},
    {R"(:(\w+::)?(MinMax\w*|MaxArray|MinArray|LocalMedian|OuterRectOfPolygon)$)",
     "extremes and medians of windows: values of the data themselves"},
    {R"(^KYT_math2_filters\.h:(CalcSinc\w+Kernel|CalcChebFilterCoeffs)$)",
     "filter designs: functions of unit-free frequencies"},
    {R"(^KYT_math2_convolve\.h:CalcImgCorrelation$)",
     "pixels of bitmaps (0 .. 255): no magnitude to scale"},
    {R"(^KYT_math2\.h:(Gauss2D|CreateGaussianPeaks|CreateSigmoidArray)$)",
     "test curves generated from given parameters, not computed from data"},
    {R"(^KYT_(math2|statis_descriptive)\.h:CalcFishQ$)",
     "the Fisher ratio floors its denominator at 1E-6: a fixed unit by definition"},
    {R"(^KYT_statis_descriptive\.h:AkaikeInfCrit$)",
     "a function of given numbers (n, k and the residual sum of squares), not of data"},
    {R"(^KYT_math2_curvefit\.h:TCurveFit::MeanAngle[XY]$)", "angles in degrees: the unit is fixed"},
    {R"(^KYT_fourier\.h:TFastFourier::FreqOfLine$)",
     "a frequency from a line number and the sampling time"},
    {R"(^KYT_math2\.h:RemoveEigenMatrix$|^KYT_kohonen\.h:TKohonen::ContinueTraining$)",
     "state of the eigen store and of training (the rows of CalcEigVec and Trainit use them)"},
};

// Builds the rows but runs none of them. The names carry no header, unlike the keys of ScanHeader.
std::set<std::string> CoveredNames() {
  using namespace scale;
  std::set<std::string> n;
  // A new topic function must be added to this list too, or the routines of its rows are reported
  // as unchecked. The rows of ShiftRoutines do not count as cover.
  for (const auto& Part : {StatisRoutines(), ContainerRoutines(), ArrayRoutines(),
                           CurveFitRoutines(), Math2Routines(), TransformRoutines()})
    for (const TRoutine& r : Part) n.insert(r.Covers.begin(), r.Covers.end());
  return n;
}

TEST(ScaleRange, EveryPublicRoutineIsCheckedOrExcused) {
  std::map<std::string, bool> Found;
  const std::vector<std::string> Headers = scan::PublicHeaders();
  // These two floors are assertions because an almost empty scan would make the later checks
  // report nearly every exclusion and row as stale.
  ASSERT_GE(Headers.size(), 30u);  // 27 unit headers and the matrix headers they include
  for (const std::string& h : Headers) ScanHeader(h, Found);
  ASSERT_GT(Found.size(), 800u);  // the scan found the declarations
  const std::set<std::string> Covered = CoveredNames();
  std::vector<std::regex> Patterns;
  // Patterns and Used keep the order of kExclusions, so one index serves all three.
  for (const TExclusion& e : kExclusions) Patterns.emplace_back(e.Pattern);
  std::vector<int> Used(Patterns.size(), 0);
  std::set<std::string> Declared;
  Integer InScope = 0;
  for (const auto& [Key, Yields] : Found) {
    // Cuts at the first colon, which ends the header name: "KYT_math2.h:TCurveFit::Evaluate" gives
    // "TCurveFit::Evaluate".
    const std::string Name = Key.substr(Key.find(':') + 1);
    // Recorded before the scope test, so that a row may also name a routine that yields no
    // floating-point result.
    Declared.insert(Name);
    if (!Yields) continue;
    ++InScope;
    // A row goes before an exclusion: the patterns are not tried on a covered name. Once rows
    // cover everything an exclusion matched, its count stays 0 and the entry must go.
    if (Covered.count(Name) != 0) continue;
    bool Excused = false;
    // No break at the first match: a key ending in ":FillRandom" fits both the random number and
    // the copying patterns, and each must be counted as used.
    for (std::size_t i = 0; i < Patterns.size(); ++i)
      if (std::regex_search(Key, Patterns[i])) {
        ++Used[i];
        Excused = true;
      }
    EXPECT_TRUE(Excused) << Key << " yields floating-point results: add it to a row of the "
                         << "scale table (tests/numerics/scale_rows_*.cpp) or to the "
                         << "exclusions with the reason";
  }
  // Guards the rule for Yields: if the type patterns stopped matching, most routines would be
  // skipped above although the scan still found them.
  EXPECT_GT(InScope, 500);
  for (std::size_t i = 0; i < Patterns.size(); ++i)
    EXPECT_GT(Used[i], 0) << "the exclusion " << kExclusions[i].Pattern << " matches nothing";
  // Catches a routine that was renamed or removed while its row kept the old name. Declared is a
  // set, so the count is 1 even when several headers declare the name.
  for (const std::string& c : Covered)
    EXPECT_EQ(Declared.count(c), 1u) << "a row covers " << c << ", which no header declares";
}

}  // namespace
}  // namespace kyt
