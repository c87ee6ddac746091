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
#include <string>
#include <vector>

#include "scale_range.h"
#include "tests/support/public_headers.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_paths.h"

namespace kyt {
namespace {

using test::detail::Squeezed;

// The public headers of the package as the tree names them ("numerics/KYT_math1.h"): every
// KYT_*.h of numerics/ and the headers of numerics/matrix/ that they include (the containers the
// unit headers declare through them).
std::vector<std::string> PublicHeaders() {
  namespace fs = std::filesystem;
  std::set<std::string> h;
  for (const fs::directory_entry& e :
       fs::directory_iterator(testing_util::SourceTop() / "numerics")) {
    const std::string Name = e.path().filename().string();
    if (Name.rfind("KYT_", 0) != 0 || e.path().extension() != ".h") continue;
    h.insert("numerics/" + Name);
    std::ifstream f(e.path());
    static const std::regex Include(R"re(^#include "(numerics/matrix/\w+\.h)")re");
    for (std::string Line; std::getline(f, Line);) {
      std::smatch m;
      if (std::regex_search(Line, m, Include)) h.insert(m[1].str());
    }
  }
  return {h.begin(), h.end()};
}

struct TScope {
  bool IsClass;
  std::string Name;
  bool Public;
};

// The declared routines as "Header:Class::Name" (or "Header:Name"), each with true when a
// declaration of that name yields floating-point results.
void ScanHeader(const std::string& Header, std::map<std::string, bool>& Found) {
  const std::string t = test::HeaderCode(Header);
  ASSERT_FALSE(t.empty()) << Header;
  const std::string File = Header.substr(Header.rfind('/') + 1);
  static const std::regex Floating(
      R"(\b(Double|Single|Extended|TDoubleArray|TDouble[234]DArray|TSingleArray|TVector|)"
      R"(TVectorBase|TMatrix|TMat3D|TMat4D|TComplex|TPDblArray|TPointDouble|T)\b)");
  static const std::regex FloatingOut(
      R"(\b(Double|Single|Extended|TDoubleArray|TDouble[234]DArray|TSingleArray|TVector|)"
      R"(TVectorBase|TMatrix|TMat3D|TMat4D|TComplex|TPDblArray|TPointDouble|T)\s*[&*])");
  static const std::regex ConstParam(R"(const\s+[\w:<>, ]+?\s*[&*])");
  static const std::regex ClassHead(R"(\b(class|struct)\s+(\w+)[^(){};]*$)");
  static const std::regex ConstMemberTail(R"(\)\s*const\b)");
  static const std::regex TemplateHead(R"(^template\s*<[^>]*>\s*)");
  std::vector<TScope> Stack;
  std::string Stmt;
  const auto Record = [&](const std::string& Raw) {
    std::string s = Squeezed(Raw);
    const TScope* Cls = nullptr;
    for (const TScope& Sc : Stack)
      if (Sc.IsClass) Cls = &Sc;
    if (Cls != nullptr && !Cls->Public) return;
    for (const char* Skip :
         {"using ", "typedef ", "friend ", "static_assert", "KYT_", "#", "return"})
      if (s.rfind(Skip, 0) == 0) return;
    if (s.rfind("template", 0) == 0) {
      int Depth = 0;
      std::size_t i = 8;
      for (; i < s.size(); ++i) {
        if (s[i] == '<') ++Depth;
        if (s[i] == '>' && --Depth == 0) break;
      }
      s = Squeezed(s.substr(i + 1));
    }
    // The first '(' outside template brackets; an '=' before it makes a variable.
    int Depth = 0;
    std::size_t Open = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '<') ++Depth;
      if (s[i] == '>') --Depth;
      if (Depth == 0 && s[i] == '=') return;
      if (Depth == 0 && s[i] == '(') {
        Open = i;
        break;
      }
    }
    if (Open == std::string::npos) return;
    std::string Pre = Squeezed(s.substr(0, Open));
    std::size_t b = Pre.size();
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(Pre[b - 1])) || Pre[b - 1] == '_' ||
                     Pre[b - 1] == '~'))
      --b;
    const std::string Name = Pre.substr(b);
    const std::string Ret = Squeezed(Pre.substr(0, b));
    if (Name.empty() || Ret.empty() || Name[0] == '~' || Ret.find("operator") != std::string::npos)
      return;
    const std::string ClassName = Cls != nullptr ? Cls->Name : "";
    if (Name == ClassName) return;
    const std::string Params = s.substr(Open);
    const std::string OutParams = std::regex_replace(Params, ConstParam, "");
    const bool Member = Cls != nullptr && Ret.rfind("static", 0) != 0;
    const bool ConstMember = std::regex_search(Params, ConstMemberTail);
    const bool Yields = std::regex_search(Ret, Floating) ||
                        std::regex_search(OutParams, FloatingOut) || (Member && !ConstMember);
    const std::string Key = File + ":" + (ClassName.empty() ? "" : ClassName + "::") + Name;
    Found[Key] = Found[Key] || Yields;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '{') {
      // A class template's head: the class after the template's parameters.
      const std::string st = std::regex_replace(Squeezed(Stmt), TemplateHead, "");
      std::smatch m;
      if (st.find('(') == std::string::npos && std::regex_search(st, m, ClassHead)) {
        Stack.push_back({true, m[2], m[1] == "struct"});
      } else if (st.find("namespace") != std::string::npos) {
        Stack.push_back({false, "", true});
      } else {
        if (st.find('(') != std::string::npos) Record(Stmt);
        int Depth = 1;
        for (++i; i < t.size() && Depth > 0; ++i) {
          if (t[i] == '{') ++Depth;
          if (t[i] == '}') --Depth;
        }
        --i;
      }
      Stmt.clear();
    } else if (c == '}') {
      if (!Stack.empty()) Stack.pop_back();
      Stmt.clear();
    } else if (c == ';') {
      if (Stmt.find('(') != std::string::npos) Record(Stmt);
      Stmt.clear();
    } else {
      Stmt += c;
      for (const char* Access : {"public:", "private:", "protected:"}) {
        const std::string a = Access;
        const std::string st = Squeezed(Stmt);
        if (st.size() >= a.size() && st.compare(st.size() - a.size(), a.size(), a) == 0 &&
            (st.size() == a.size() || st[st.size() - a.size() - 1] == ' ')) {
          if (!Stack.empty() && Stack.back().IsClass) Stack.back().Public = a == "public:";
          Stmt.clear();
        }
      }
    }
  }
}

// Routines left out of the table, by a pattern on "Header:Class::Name", each with its reason.
struct TExclusion {
  const char* Pattern;
  const char* Reason;
};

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

std::set<std::string> CoveredNames() {
  using namespace scale;
  std::set<std::string> n;
  for (const auto& Part : {StatisRoutines(), ContainerRoutines(), ArrayRoutines(),
                           CurveFitRoutines(), Math2Routines(), TransformRoutines()})
    for (const TRoutine& r : Part) n.insert(r.Covers.begin(), r.Covers.end());
  return n;
}

TEST(ScaleRange, EveryPublicRoutineIsCheckedOrExcused) {
  std::map<std::string, bool> Found;
  const std::vector<std::string> Headers = PublicHeaders();
  ASSERT_GE(Headers.size(), 30u);  // 27 unit headers and the matrix headers they include
  for (const std::string& h : Headers) ScanHeader(h, Found);
  ASSERT_GT(Found.size(), 800u);  // the scan found the declarations
  const std::set<std::string> Covered = CoveredNames();
  std::vector<std::regex> Patterns;
  for (const TExclusion& e : kExclusions) Patterns.emplace_back(e.Pattern);
  std::vector<int> Used(Patterns.size(), 0);
  std::set<std::string> Declared;
  Integer InScope = 0;
  for (const auto& [Key, Yields] : Found) {
    const std::string Name = Key.substr(Key.find(':') + 1);
    Declared.insert(Name);
    if (!Yields) continue;
    ++InScope;
    if (Covered.count(Name) != 0) continue;
    bool Excused = false;
    for (std::size_t i = 0; i < Patterns.size(); ++i)
      if (std::regex_search(Key, Patterns[i])) {
        ++Used[i];
        Excused = true;
      }
    EXPECT_TRUE(Excused) << Key << " yields floating-point results: add it to a row of the "
                         << "scale table (tests/numerics/scale_rows_*.cpp) or to the "
                         << "exclusions with the reason";
  }
  EXPECT_GT(InScope, 500);
  for (std::size_t i = 0; i < Patterns.size(); ++i)
    EXPECT_GT(Used[i], 0) << "the exclusion " << kExclusions[i].Pattern << " matches nothing";
  for (const std::string& c : Covered)
    EXPECT_EQ(Declared.count(c), 1u) << "a row covers " << c << ", which no header declares";
}

}  // namespace
}  // namespace kyt
