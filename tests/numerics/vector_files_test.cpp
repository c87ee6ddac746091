#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeIntVector;
using test::MakeVector;
using test::TEventRecorder;

// ---- text files ----

TEST(VectorTextFile, StoreWritesBoundsAndFormattedElements) {
  test::TempDir Dir;
  auto v = MakeVector({1, 2.5, -3.25, 1234.3, 0.5, 6, 7, 8, 9, 10});
  struct Case {
    const char* Name;
    Integer First, Last, Precision;
    std::string Text;
  };
  // Written by hand from the layout: "lo hi", then one element per line, CR LF.
  const std::vector<Case> Cases = {
      {"reversed pair, three decimals", 5, 2, 3, "2 5\r\n2.500\r\n-3.250\r\n1234.300\r\n0.500\r\n"},
      {"precision below -2 gives two decimals", 1, 2, -7, "1 2\r\n1.00\r\n2.50\r\n"},
      {"precision above 20 gives twenty", 2, 2, 25, "2 2\r\n2.50000000000000000000\r\n"},
      {"no decimals", 4, 4, 0, "4 4\r\n1234\r\n"},
      // Exponent notation in 13 characters: sign or blank, d.dddd, E, sign, four digits.
      {"exponent in 13", 3, 4, -1, "3 4\r\n-3.2500E+0000\r\n 1.2343E+0003\r\n"},
      {"exponent in 26", 5, 5, -2, "5 5\r\n 5.00000000000000000E-0001\r\n"},
      {"range rule", 0, 0, 2,
       "1 10\r\n1.00\r\n2.50\r\n-3.25\r\n1234.30\r\n0.50\r\n6.00\r\n7.00\r\n8.00\r\n9.00\r\n"
       "10.00\r\n"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(v->StoreOnFile(c.First, c.Last, c.Precision, Dir.U("v.txt")));
    EXPECT_EQ(Dir.Get("v.txt"), c.Text);
  }
  EXPECT_FALSE(v->StoreOnFile(0, 0, 2, Dir.U("missing/v.txt")));

  auto w = MakeIntVector({5, -6, 7});
  const struct {
    Integer First, Last;
    std::string Text;
  } IntCases[] = {
      {0, 0, "1 0\r\n"},  // only the bounds are corrected: no element
      {3, -4, "1 3\r\n5\r\n-6\r\n7\r\n"},
      {2, 9, "2 3\r\n-6\r\n7\r\n"},
  };
  for (const auto& c : IntCases) {
    EXPECT_TRUE(w->StoreOnFile(c.First, c.Last, Dir.U("w.txt")));
    EXPECT_EQ(Dir.Get("w.txt"), c.Text) << c.First << " " << c.Last;
  }
}

TEST(VectorTextFile, LoadReadsBoundsAndNumbers) {
  test::TempDir Dir;
  struct Case {
    const char* Name;
    std::string Text;
    bool Adjust, Result;
    std::vector<Double> After;  // from (9, 9, 9)
    std::size_t Changes;
  };
  const std::vector<Case> Cases = {
      {"resized", "2 4\r\n1.5\r\n-2e3\r\n7\r\n", true, true, {9, 1.5, -2000, 7}, 5},
      {"numbers on one line", "1 3\n4 5\t6", false, true, {4, 5, 6}, 4},
      // Every control character separates words, as in the matrices' files.
      {"form feed and other control characters",
       "1 3\n4\f5\x01"
       "6",
       false,
       true,
       {4, 5, 6},
       4},
      {"words beyond hi are not read", "1 2\n4 5 x", false, true, {4, 5, 9}, 3},
      {"hi beyond the vector", "1 4\n1 2 3 4", false, false, {9, 9, 9}, 1},
      {"lo below 1", "0 2\n1 2 3", false, true, {2, 3, 9}, 3},
      // Refused without an event.
      {"bounds not integers", "1.5 3\n1 2 3", false, false, {9, 9, 9}, 0},
      {"one bound only", "1", false, false, {9, 9, 9}, 0},
      {"size not backed by numbers", "1 2000000000\n1", true, false, {9, 9, 9}, 0},
      {"resize from a reversed range", "3 2\n1", true, false, {9, 9, 9}, 0},
      {"growth beyond the data", "5 5\n1", true, false, {9, 9, 9}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("v.txt", c.Text);
    auto v = MakeVector({9, 9, 9});
    TEventRecorder Rec(*v);
    EXPECT_EQ(v->LoadFromFile(Dir.U("v.txt"), c.Adjust), c.Result);
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(Rec.Changes(), c.Changes);
  }
  TVector v(nullptr);
  EXPECT_FALSE(v.LoadFromFile(Dir.U("none.txt"), true));

  // Integers: numbers rounded to the nearest, halves to even.
  Dir.Put("w.txt", "1 4\r\n2.5\r\n-3.5\r\n0.5\r\n7\r\n");
  auto w = MakeIntVector({9, 9, 9, 9});
  EXPECT_TRUE(w->LoadFromFile(Dir.U("w.txt"), false));
  EXPECT_EQ(Elements(*w), (std::vector<Integer>{2, -4, 0, 7}));
}

// Files longer than the reader's buffer (64 KiB): words, blanks and line ends at and across
// the border of two fills. The values are those of the words as written.
TEST(VectorTextFile, LoadReadsWordsAcrossBufferFills) {
  test::TempDir Dir;
  constexpr std::size_t Fill = 65536;
  const std::string Head = "1 3\r\n";
  for (std::size_t Before = 1; Before <= 9; ++Before) {
    SCOPED_TRACE(Before);
    // "12.375" begins Before bytes ahead of the border, so that the border cuts it, lies right
    // after it or cuts the CR LF behind it; the last word has no line end.
    const std::string Text =
        Head + std::string(Fill - Head.size() - Before, ' ') + "12.375\r\n-0.5\n3e2";
    Dir.Put("v.txt", Text);
    auto v = MakeVector({9, 9, 9});
    TEventRecorder Rec(*v);
    EXPECT_TRUE(v->LoadFromFile(Dir.U("v.txt"), false));
    EXPECT_EQ(Elements(*v), (std::vector<Double>{12.375, -0.5, 300}));
    EXPECT_EQ(Rec.Changes(), 4u);
  }
  const struct {
    const char* Name;
    std::string Text;
    bool Result;
    std::vector<Double> After;
  } Cases[] = {
      // 200000 separators of every kind between two words: several fills without a word.
      {"separators over several fills",
       "1 2\n0.25" + std::string(100000, '\t') + std::string(100000, '\n') + "-8",
       true,
       {0.25, -8}},
      // One word longer than the buffer: 70000 zeros in front of 1.5.
      {"a word longer than the buffer",
       "1 2\r\n" + std::string(70000, '0') + "1.5 2",
       true,
       {1.5, 2}},
      // Bytes above 127 belong to words: the no-break space (A0) makes 7\xA08 one word, no
      // number, which refuses the file (as two words 7 and 8 it would be read).
      {"bytes above 127",
       "1 2\r\n" + std::string(Fill - 13, ' ') + "7\xA0" + "8 4.5",
       false,
       {9, 9}},
      // The control character 1F separates.
      {"control characters",
       "1 2\r\n" + std::string(Fill - 13, ' ') + "7\x1F" + "4.5",
       true,
       {7, 4.5}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("w.txt", c.Text);
    auto w = MakeVector({9, 9});
    EXPECT_EQ(w->LoadFromFile(Dir.U("w.txt"), false), c.Result);
    EXPECT_EQ(Elements(*w), c.After);
  }
  // AutoDetect counts the lines with a digit across fills: a long line without digits (not
  // counted, its word is no element), a line whose LF is the first byte of the second fill, a
  // last line without a line end.
  const std::string Lines =
      std::string(Fill - 5, 'x') + "\n2.5\r\n" + std::string(Fill, ' ') + "\n-1 4";
  Dir.Put("a.txt", Lines);
  TVector a(nullptr);
  EXPECT_TRUE(a.LoadFromFile(Dir.U("a.txt"), true, true));
  EXPECT_EQ(Elements(a), (std::vector<Double>{2.5, -1}));
}

TEST(VectorTextFile, StoreAndLoadAgree) {
  test::TempDir Dir;
  auto v = MakeVector({0.1, -2.75e-5, 3e12});
  ASSERT_TRUE(v->StoreOnFile(0, 0, -2, Dir.U("v.txt")));
  TVector d(nullptr);
  ASSERT_TRUE(d.LoadFromFile(Dir.U("v.txt"), true));
  for (Integer i = 1; i <= 3; ++i)
    EXPECT_NEAR(d.GetVal(i), v->GetVal(i), 1e-16 * std::fabs(v->GetVal(i))) << i;
}

// NaN, the infinities and the largest Doubles come back from the text file at every Precision.
// The exponent form of DBL_MAX with four decimals, 1.7977E+0308, lies beyond the largest Double
// (1.7976931348623157E+308, DBL_MAX from <cfloat>): Python's float('1.7977E+0308') gives inf.
TEST(VectorTextFile, NonFiniteAndLargestValuesComeBack) {
  test::TempDir Dir;
  const Double Inf = std::numeric_limits<Double>::infinity();
  const std::vector<Double> Values = {std::nan(""), Inf, -Inf, DBL_MAX, -DBL_MAX, 1.79765e308};
  auto v = MakeVector(Values);
  for (const Integer Precision : {-3, -2, -1, 0, 1, 5, 17, 20, 21}) {
    SCOPED_TRACE(Precision);
    ASSERT_TRUE(v->StoreOnFile(0, 0, Precision, Dir.U("v.txt")));
    TVector d(nullptr);
    d.Resize(6);
    d.Fill(7);  // an element that is not read keeps this
    ASSERT_TRUE(d.LoadFromFile(Dir.U("v.txt"), false));
    EXPECT_TRUE(std::isnan(d.GetVal(1)));
    for (Integer i = 2; i <= 6; ++i)
      EXPECT_EQ(d.GetVal(i), Values[static_cast<std::size_t>(i - 1)]) << i;
  }
  // The words as the file holds them.
  ASSERT_TRUE(v->StoreOnFile(1, 3, 2, Dir.U("w.txt")));
  EXPECT_EQ(Dir.Get("w.txt"), "1 3\r\nNAN\r\nINF\r\n-INF\r\n");
}

TEST(VectorTextFile, AutoDetectCountsLinesWithDigits) {
  test::TempDir Dir;
  // Four lines: a blank one and one holding a word without digits do not count.
  Dir.Put("a.txt", "1.5\r\n\r\nabc\r\n-2\r\n");
  TVector v(nullptr);
  TEventRecorder Rec(v);
  EXPECT_TRUE(v.LoadFromFile(Dir.U("a.txt"), true, true));
  // The words of the counted lines are read in order: abc's line holds no data.
  EXPECT_EQ(Elements(v), (std::vector<Double>{1.5, -2}));
  // Resize, one change per element stored, then the closing change.
  EXPECT_EQ(Rec.Events(),
            (std::vector<std::string>{"change", "resize", "change", "change", "change"}));
  // Without resizing, the numbers fill the vector as far as they go.
  auto w = MakeVector({9, 9, 9});
  Dir.Put("b.txt", "1 2\n3\n");
  EXPECT_TRUE(w->LoadFromFile(Dir.U("b.txt"), false, true));
  EXPECT_EQ(Elements(*w), (std::vector<Double>{1, 2, 3}));
  // AutoDetect false: the form with bounds.
  Dir.Put("c.txt", "2 2\n5\n");
  EXPECT_TRUE(w->LoadFromFile(Dir.U("c.txt"), false, false));
  EXPECT_EQ(Elements(*w), (std::vector<Double>{1, 5, 3}));
  EXPECT_FALSE(w->LoadFromFile(Dir.U("none.txt"), false, true));
}

// AutoDetect reads the words the suite and other programs write for NaN and the infinities, and
// skips NumPy's '#' header; numpy.loadtxt of each text gives the listed values.
TEST(VectorTextFile, AutoDetectReadsNonFiniteWordsAndComments) {
  test::TempDir Dir;
  const Double Inf = std::numeric_limits<Double>::infinity(), NaN = std::nan("");
  const struct {
    const char* Name;
    std::string Text;
    std::vector<Double> After;
  } Cases[] = {
      {"the suite's words", "1.5\r\nNAN\r\nINF\r\n-INF\r\n2.5\r\n", {1.5, NaN, Inf, -Inf, 2.5}},
      {"numpy.savetxt with a header", "# values\nnan\ninf\n-inf\n2.5e+00\n", {NaN, Inf, -Inf, 2.5}},
      {"Python's spellings", "Infinity\n-Infinity\nNaN\n+inf\n", {Inf, -Inf, NaN, Inf}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("a.txt", c.Text);
    TVector v(nullptr);
    EXPECT_TRUE(v.LoadFromFile(Dir.U("a.txt"), true, true));
    EXPECT_EQ(test::ValueTexts(Elements(v)), test::ValueTexts(c.After));
    // The form with bounds reads the same words.
    Dir.Put("b.txt", "1 " + std::to_string(c.After.size()) + "\n" +
                         c.Text.substr(c.Text.find('#') == 0 ? c.Text.find('\n') + 1 : 0));
    TVector w(nullptr);
    EXPECT_TRUE(w.LoadFromFile(Dir.U("b.txt"), true));
    EXPECT_EQ(test::ValueTexts(Elements(w)), test::ValueTexts(c.After));
  }
}

// The text readers of the vectors and the matrix refuse a file that ends before the data it
// announces or holds a word where a number is expected (text, 1e400 beyond the Doubles, for
// Integers 1e10 beyond their range), and leave the object as it was: size, elements, IsEmpty,
// and no event.
TEST(VectorTextFile, ReadersRefuseAWordThatIsNoNumber) {
  test::TempDir Dir;
  // Loads the file into an object of three elements 9 (IsEmpty set) and gives the result and a
  // print of the object's state and the events it raised.
  using TLoad = std::function<std::pair<bool, std::string>(const String&)>;
  const auto VectorLoad = [](auto Make, auto Load) -> TLoad {
    return [Make, Load](const String& Name) {
      auto v = Make();
      v->SetIsEmpty(true);
      TEventRecorder Rec(*v);
      const bool Ok = Load(*v, Name);
      std::string Print = "empty=" + std::to_string(v->IsEmpty());
      for (Integer i = 1; i <= v->NrOfElem(); ++i) Print += " " + std::to_string(v->GetVal(i));
      for (const std::string& e : Rec.Events()) Print += " " + e;
      return std::make_pair(Ok, Print);
    };
  };
  const auto Real = [] { return MakeVector({9, 9, 9}); };
  const auto Int = [] { return MakeIntVector({9, 9, 9}); };
  const auto Bounds = [](bool Adjust) {
    return [Adjust](auto& v, const String& Name) { return v.LoadFromFile(Name, Adjust); };
  };
  const auto Detect = [](bool Adjust) {
    return [Adjust](TVector& v, const String& Name) { return v.LoadFromFile(Name, Adjust, true); };
  };
  const auto MatrixDetect = [](bool Adjust) -> TLoad {
    return [Adjust](const String& Name) {
      auto m = test::MakeMatrix({{9, 9, 9}});
      TEventRecorder Rec(*m);
      const bool Ok = m->LoadFromFile(Name, Adjust, true);
      std::string Print = std::to_string(m->NrOfColumns()) + "x" + std::to_string(m->NrOfRows());
      for (const auto& Col : test::Cells(*m))
        for (const Double x : Col) Print += " " + std::to_string(x);
      for (const std::string& e : Rec.Events()) Print += " " + e;
      return std::make_pair(Ok, Print);
    };
  };
  const std::string Unchanged = "empty=1 9.000000 9.000000 9.000000";
  const std::string IntUnchanged = "empty=1 9 9 9";
  const std::string MatrixUnchanged = "1x3 9.000000 9.000000 9.000000";
  const struct {
    const char* Name;
    std::string Text;
    TLoad Load;
    std::string Before;
  } Cases[] = {
      {"vector, text", "1 3\n4 x 6", VectorLoad(Real, Bounds(false)), Unchanged},
      {"vector, text, resizing", "1 3\n4 x 6", VectorLoad(Real, Bounds(true)), Unchanged},
      {"vector, beyond the Doubles", "1 3\n4 1e400 6", VectorLoad(Real, Bounds(false)), Unchanged},
      {"vector, ends early", "1 3\n4 5", VectorLoad(Real, Bounds(false)), Unchanged},
      {"vector, ends early from lo", "2 3\n4", VectorLoad(Real, Bounds(false)), Unchanged},
      {"integer vector, text", "1 3\n4 x 6", VectorLoad(Int, Bounds(false)), IntUnchanged},
      {"integer vector, beyond Integer", "1 3\n4 1e10 6", VectorLoad(Int, Bounds(true)),
       IntUnchanged},
      {"integer vector, ends early", "1 3\n4 5", VectorLoad(Int, Bounds(false)), IntUnchanged},
      {"vector detected, text", "1\n2 x\n3\n", VectorLoad(Real, Detect(false)), Unchanged},
      {"vector detected, resizing", "1\n2\nx3\n4\n", VectorLoad(Real, Detect(true)), Unchanged},
      {"vector detected, beyond the Doubles", "1\n1e400\n3\n", VectorLoad(Real, Detect(true)),
       Unchanged},
      {"matrix detected, text", "1\n2 x\n3\n", MatrixDetect(false), MatrixUnchanged},
      {"matrix detected, resizing", "1\n2\n1e400\n", MatrixDetect(true), MatrixUnchanged},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("r.txt", c.Text);
    const auto [Ok, After] = c.Load(Dir.U("r.txt"));
    EXPECT_FALSE(Ok);
    EXPECT_EQ(After, c.Before);
  }
}

// ---- ASC data files ----

// The header lines 2 .. 4 of a one-column file of n rows as the vectors write them.
std::string AscHeader(int n) {
  return "1\t;nr. of columns\r\n" + std::to_string(n) +
         "\t;nr. of rows\r\nFALSE FALSE FALSE FALSE\t;row attributes, column names, row names, "
         "nominal variables\r\n";
}

TEST(VectorAscFile, ExportWritesTheLayout) {
  test::TempDir Dir;
  auto v = MakeVector({1.5, -2, 1234.5678});
  TEventRecorder Rec(*v);
  // A line feed in the comment becomes a blank; each element right-aligned in 12 characters
  // with Precision decimals (1234.5678 rounds to 1234.568).
  EXPECT_EQ(v->ExportAsASC(Dir.U("v.asc"), 3, u"two\nlines"), 0);
  EXPECT_EQ(Dir.Get("v.asc"),
            "two lines\r\n" + AscHeader(3) + "       1.500\r\n      -2.000\r\n    1234.568\r\n");
  // An empty comment: the default title names the class and the file as passed.
  EXPECT_EQ(v->ExportAsASC(Dir.U("d.asc"), 0, u""), 0);
  EXPECT_EQ(Dir.Get("d.asc"), "Exported by KYT TVector component: " + Dir.Path("d.asc") + "\r\n" +
                                  AscHeader(3) +
                                  "           2\r\n          -2\r\n        1235\r\n");
  EXPECT_TRUE(Rec.Events().empty());

  auto w = MakeIntVector({5, -6});
  EXPECT_EQ(w->ExportAsASC(Dir.U("w.asc"), u""), 0);
  EXPECT_EQ(Dir.Get("w.asc"), "Exported by KYT TIntVector component: " + Dir.Path("w.asc") +
                                  "\r\n" + AscHeader(2) + "5\r\n-6\r\n");
  EXPECT_EQ(w->ExportAsASC(Dir.U("w.asc"), u"ints"), 0);
  EXPECT_EQ(Dir.Get("w.asc"), "ints\r\n" + AscHeader(2) + "5\r\n-6\r\n");

  EXPECT_EQ(v->ExportAsASC(Dir.U("missing/v.asc"), 3, u"x"), -1);
  EXPECT_EQ(w->ExportAsASC(Dir.U("missing/w.asc"), u"x"), -1);
}

TEST(VectorAscFile, ImportReadsRows) {
  test::TempDir Dir;
  const std::string Flags = "\t;row attributes, column names, row names, nominal variables\r\n";
  struct Case {
    const char* Name;
    std::string Text;
    Integer Result;
    std::vector<Double> After;  // from (9, 9, 9, 9)
    std::vector<std::string> Events;
  };
  using Ev = std::vector<std::string>;
  const Ev Grow = {"change", "resize"};
  const std::vector<Case> Cases = {
      {"plain rows",
       "t\r\n" + AscHeader(3) + "1.5\r\n-2e3\r\n7\r\n",
       0,
       {1.5, -2000, 7},
       test::Seq({Grow, Ev(3, "change")})},
      {"rows need not be on lines of their own",
       "t\r\n" + AscHeader(3) +
           "1 \t2\x01"
           "3",
       0,
       {1, 2, 3},
       test::Seq({Grow, Ev(3, "change")})},
      {"missing values store 0",
       "t\r\n" + AscHeader(2) + "  NAN \r\n###\r\n",
       0,
       {0, 0},
       test::Seq({Grow, Ev(2, "change")})},
      // Row attribute and row name before each value; the column name is skipped.
      {"attributes and names",
       "t\n1\n3\nTRUE TRUE TRUE FALSE" + Flags +
           "\"col one\"\n1.5 \"a b\" 2.5\n-1\t\"c\"\t-0.25\n0 d 4\n",
       0,
       {2.5, -0.25, 4},
       test::Seq({Grow, Ev(3, "change")})},
      {"flag words in lower case",
       "t\n1\n1\ntrue false false false\n7 8\n",
       0,
       {8},
       test::Seq({Grow, Ev(1, "change")})},
      // A failing row: the vector stays as it was, without an event.
      {"third value is a word",
       "t\r\n" + AscHeader(5) + "1\r\n2\r\nabc\r\n4\r\n5\r\n",
       -6,
       {9, 9, 9, 9},
       {}},
      {"NaN as other programs write it is a missing value too",
       "t\r\n" + AscHeader(3) + "nan\r\nNaN\r\n1\r\n",
       0,
       {0, 0, 1},
       test::Seq({Grow, Ev(3, "change")})},
      {"file ends early", "t\r\n" + AscHeader(3) + "1\r\n", -6, {9, 9, 9, 9}, {}},
      {"row attribute is no number",
       "t\n1\n2\nTRUE FALSE FALSE FALSE\n1 5\nx 6\n",
       -5,
       {9, 9, 9, 9},
       {}},
      // Refused by the header: the vector stays as it was.
      {"two columns",
       "t\r\n2\r\n3\r\nFALSE FALSE FALSE FALSE\r\n1 2\r\n3 4\r\n5 6\r\n",
       -7,
       {9, 9, 9, 9},
       {}},
      {"two columns and a bad flag", "t\r\n2\r\n3\r\nMAYBE\r\n", -7, {9, 9, 9, 9}, {}},
      {"no columns", "t\r\n0\r\n3\r\nFALSE FALSE FALSE FALSE\r\n", -1, {9, 9, 9, 9}, {}},
      {"no row count", "t\r\n1\r\nrows\r\n", -2, {9, 9, 9, 9}, {}},
      {"bad flag word", "t\r\n1\r\n3\r\nFALSE NO FALSE FALSE\r\n", -3, {9, 9, 9, 9}, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Dir.Put("v.asc", c.Text);
    auto v = MakeVector({9, 9, 9, 9});
    TEventRecorder Rec(*v);
    String Comment = u"old";
    EXPECT_EQ(v->ImportASC(Dir.U("v.asc"), Comment), c.Result);
    // The title is taken with the values only (a failed read set it).
    EXPECT_EQ(Comment, c.Result == 0 ? u"t" : u"old");
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(Rec.Events(), c.Events);
  }
  TVector v(nullptr);
  String Comment = u"old";
  EXPECT_EQ(v.ImportASC(Dir.U("none.asc"), Comment), -8);
  EXPECT_EQ(Comment, u"old");
}

TEST(VectorAscFile, IntegerImportRoundsHalvesToEven) {
  test::TempDir Dir;
  Dir.Put("w.asc", "t\r\n" + AscHeader(5) + "2.5\r\n-3.5\r\n7\r\n###\r\n1e10\r\n");
  auto w = MakeIntVector({9});
  String Comment;
  // 1e10 lies beyond the Integer range: no number for an integer vector, the file refused.
  EXPECT_EQ(w->ImportASC(Dir.U("w.asc"), Comment), -6);
  EXPECT_EQ(Elements(*w), (std::vector<Integer>{9}));
  Dir.Put("w.asc", "t\r\n" + AscHeader(4) + "2.5\r\n-3.5\r\n7\r\n###\r\n");
  EXPECT_EQ(w->ImportASC(Dir.U("w.asc"), Comment), 0);
  EXPECT_EQ(Elements(*w), (std::vector<Integer>{2, -4, 7, 0}));
}

TEST(VectorAscFile, DeclaredRowsBeyondTheFileDoNotSizeTheVector) {
  test::TempDir Dir;
  // Two billion rows declared, two given: the import fails in row 3 without asking for that
  // storage, and the vector stays as it was.
  Dir.Put("v.asc", "t\r\n" + AscHeader(2000000000) + "1\r\n2\r\n");
  auto v = MakeVector({9});
  String Comment;
  EXPECT_EQ(v->ImportASC(Dir.U("v.asc"), Comment), -6);
  EXPECT_EQ(Elements(*v), (std::vector<Double>{9}));
}

TEST(VectorAscFile, ExportAndImportAgree) {
  test::TempDir Dir;
  auto v = MakeVector({0.125, -2.5e3, 7, 1e-6});
  ASSERT_EQ(v->ExportAsASC(Dir.U("v.asc"), 6, u"round trip"), 0);
  TVector d(nullptr);
  String Comment;
  ASSERT_EQ(d.ImportASC(Dir.U("v.asc"), Comment), 0);
  EXPECT_EQ(Comment, u"round trip");
  EXPECT_EQ(Elements(d), Elements(*v));

  auto w = MakeIntVector({-2147483647 - 1, 0, 2147483647});
  ASSERT_EQ(w->ExportAsASC(Dir.U("w.asc"), u""), 0);
  TIntVector e(nullptr);
  ASSERT_EQ(e.ImportASC(Dir.U("w.asc"), Comment), 0);
  EXPECT_EQ(Elements(e), Elements(*w));
}

}  // namespace
}  // namespace kyt
