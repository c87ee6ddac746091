/*
 * Checks a matrix of typed feature values, all held as text, and the text file it is saved in and
 * loaded from. The file tests pass bytes through a temporary directory and check both the result
 * code of Load and what the matrix holds afterwards. The value tests go through the setters,
 * getters and Fill, whose checks depend on the kind of the feature, so kinds are set before
 * values. The rest covers inserting and removing, index ranges, generated names and who owns the
 * property objects. Many tests set a change counter to 0 just before the calls whose signals they
 * count.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/KYT_dstruct.h"
#include "filesys_test_util.h"
#include "platform/rtl/numtext.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TempDir;

// A matrix named FM with the given kinds for features 1..n and m objects, and a change counter.
struct Fixture {
  // Named FM because the error messages begin with the component's name, which the tests compare
  // in full.
  TFeatureMatrix fm;
  // Signals received since construction or since a test last set it to 0.
  int changes = 0;
  // Sizes the matrix first, then gives each feature its kind as a range of one, SetFeatType(i, i,
  // k).
  Fixture(std::initializer_list<TFeatKind> kinds, Integer m) {
    fm.SetName(u"FM");
    fm.Resize(static_cast<Integer>(kinds.size()), m);
    Integer i = 1;
    for (TFeatKind k : kinds) fm.SetFeatType(i, i, k), ++i;
    // Attached last, so the sizing and the kinds above are not counted. The handler holds the
    // address of this fixture and expects its own matrix as the sender. A fixture must therefore
    // stay where it was built, and a copied handler would fail the sender check.
    fm.OnChange = [this](TObject* s) {
      EXPECT_EQ(s, &fm);
      ++changes;
    };
  }
};

// The example file: two features, two objects, object 2 without a value for feature 2.
const std::string kExampleFile =
    "#featdef 2 1\r\n"
    "1 fplFeatNum 10\r\n"
    "1 fplFeatName weight\r\n"
    "1 fplFeatKind fkDouble\r\n"
    "1 fplComment \r\n"
    "1 fplPresets \r\n"
    "1 fplSorted FALSE\r\n"
    "2 fplFeatNum 11\r\n"
    "2 fplFeatName colour\r\n"
    "2 fplFeatKind fkString\r\n"
    "2 fplComment \r\n"
    "2 fplPresets \r\n"
    "2 fplSorted FALSE\r\n"
    "#featvals 2 2\r\n"
    "1 1 2.5\r\n"
    "2 1 red\r\n"
    "1 2 3.75\r\n"
    "#featend\r\n";

// Writing and reading are each compared with the fixed text, so a mistake made the same way in
// Save and Load cannot cancel out.
TEST(FeatureMatrixFile, ExampleWrittenByteForByteAndReadBack) {
  TempDir dir;
  TFeatureMatrix fm;
  fm.Resize(2, 2);
  fm.FeatProps(1)->SetFeatNum(10);
  fm.FeatProps(1)->SetFeatName(u"weight");
  // The kinds come before the values: a setter refuses a value that does not suit the kind of its
  // feature.
  fm.FeatProps(1)->SetFeatKind(fkDouble);
  fm.FeatProps(2)->SetFeatNum(11);
  fm.FeatProps(2)->SetFeatName(u"colour");
  fm.FeatProps(2)->SetFeatKind(fkString);
  fm.SetFeatValDouble(1, 1, 2.5);
  fm.SetFeatVal(2, 1, u"red");
  // Stored as text and read back below as the number 3.75. Object 2 gets no value for feature 2,
  // so the file has no line "2 2".
  fm.SetFeatValStr(1, 2, u"3.75");
  fm.Save(dir.U("ex.txt"));
  EXPECT_EQ(dir.Get("ex.txt"), kExampleFile);

  dir.Put("in.txt", kExampleFile);
  TFeatureMatrix back;
  // The tag and the handler are not part of the file, so Load has to leave both alone.
  back.SetTag(42);
  int changes = 0;
  back.OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(back.Load(dir.U("in.txt")), 0);
  EXPECT_EQ(changes, 1);  // once, when the file has been read whole
  EXPECT_EQ(back.Tag(), 42);
  ASSERT_EQ(back.NFeatures(), 2);
  ASSERT_EQ(back.NObjects(), 2);
  EXPECT_EQ(back.FeatProps(1)->FeatNum(), 10);
  EXPECT_EQ(back.FeatProps(2)->FeatName(), u"colour");
  EXPECT_EQ(back.FeatProps(1)->FeatKind(), fkDouble);
  EXPECT_EQ(back.FeatProps(2)->FeatKind(), fkString);
  EXPECT_EQ(back.FeatProps(1)->Comment(), u"");
  EXPECT_FALSE(back.FeatProps(1)->Sorted());
  EXPECT_EQ(back.GetFeatValDouble(1, 1), 2.5);
  EXPECT_EQ(back.FeatVal(2, 1), u"red");
  EXPECT_EQ(back.GetFeatValDouble(1, 2), 3.75);
  // No line in the file names this cell; it reads as empty text, not as an error.
  EXPECT_EQ(back.FeatVal(2, 2), u"");
  // Saving the loaded matrix again shows that Load kept everything Save writes, including the
  // empty comment and preset lines.
  back.Save(dir.U("again.txt"));
  EXPECT_EQ(dir.Get("again.txt"), kExampleFile);
}

// The example as other programs save it. With a UTF-8 byte order mark (Python's encoding
// "utf-8-sig") the mark hid the "#featdef" line, and the file read as a success with every
// feature's name and kind lost; with the CR line ends of classic Mac OS the file was refused.
// Each reads as the example now (Python's str.splitlines gives the example's lines for each),
// a name beyond the code page too.
TEST(FeatureMatrixFile, OtherProgramsFormsOfTheExampleReadWhole) {
  // Only the forms with a byte order mark use this copy. The others keep the plain name, whose
  // bytes are the same in UTF-8 and in the code page.
  std::string Utf8 = kExampleFile;
  Utf8.replace(Utf8.find("colour"), 6, "col\xC5\x91r");  // U+0151 in UTF-8
  // Takes the text by value, so the caller's string stays as it is. The position moves on by the
  // length of the new line end, so the search never looks at inserted text again.
  const auto WithLineEnd = [](std::string Text, const std::string& LineEnd) {
    for (std::size_t at = 0; (at = Text.find("\r\n", at)) != std::string::npos;
         at += LineEnd.size())
      Text.replace(at, 2, LineEnd);
    return Text;
  };
  const struct {
    const char* form;
    std::string bytes;
  } cases[] = {
      {"byte order mark, CR LF", "\xEF\xBB\xBF" + Utf8},
      {"byte order mark, CR", "\xEF\xBB\xBF" + WithLineEnd(Utf8, "\r")},
      {"byte order mark, LF", "\xEF\xBB\xBF" + WithLineEnd(Utf8, "\n")},
      {"CR", WithLineEnd(kExampleFile, "\r")},
      {"LF", WithLineEnd(kExampleFile, "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    TempDir dir;
    dir.Put("in.txt", c.bytes);
    TFeatureMatrix back;
    ASSERT_EQ(back.Load(dir.U("in.txt")), 0);
    ASSERT_EQ(back.NFeatures(), 2);
    ASSERT_EQ(back.NObjects(), 2);
    EXPECT_EQ(back.FeatProps(1)->FeatName(), u"weight");
    // The first byte of the mark tells which of the two names the case was built with.
    EXPECT_EQ(back.FeatProps(2)->FeatName(),
              c.bytes.starts_with("\xEF") ? u"col\u0151r" : u"colour");
    EXPECT_EQ(back.FeatProps(1)->FeatKind(), fkDouble);
    EXPECT_EQ(back.FeatProps(2)->FeatKind(), fkString);
    EXPECT_EQ(back.FeatProps(2)->FeatNum(), 11);
    EXPECT_EQ(back.GetFeatValDouble(1, 2), 3.75);
    EXPECT_EQ(back.FeatVal(2, 1), u"red");
    EXPECT_EQ(back.FeatVal(2, 2), u"");
  }
}

// Each odd value set here checks one rule: what the file keeps, what it trims and what it cannot
// hold.
TEST(FeatureMatrixFile, RoundTripLosesOnlyOuterBlanksAndEmptyNames) {
  TempDir dir;
  Fixture f({fkString, fkInteger, fkTriState, fkUndefined}, 3);
  auto* p = f.fm.FeatProps(1);
  // An empty name does not come back empty: Load leaves the default name "undefined".
  p->SetFeatName(u"");
  p->SetComment(u"a comment");
  p->SetPresetValues(u"x;y");
  p->SetSorted(true);
  int gui = 0;
  // A pointer has meaning only in the running program. It is not written, and the loaded object
  // has nullptr.
  p->SetGUIElem(&gui);
  f.fm.FeatProps(2)->SetFeatNum(-7);
  // Blanks inside a value survive, as in the next text, but the two at either end are lost on
  // reading.
  f.fm.SetFeatVal(1, 1, u"  padded  ");
  f.fm.SetFeatVal(1, 3, u"a & b <c>");
  // 5000000000 is above 2^32, so a path through 32 bits anywhere in saving or loading would change
  // it.
  f.fm.SetFeatValint(2, 2, 5000000000LL);
  f.fm.SetFeatValTriState(3, 3, tsTrue);
  f.fm.Save(dir.U("rt.txt"));
  TFeatureMatrix back;
  ASSERT_EQ(back.Load(dir.U("rt.txt")), 0);
  ASSERT_EQ(back.NFeatures(), 4);
  ASSERT_EQ(back.NObjects(), 3);
  EXPECT_EQ(back.FeatProps(1)->FeatName(), u"undefined");
  EXPECT_EQ(back.FeatProps(1)->Comment(), u"a comment");
  EXPECT_EQ(back.FeatProps(1)->PresetValues(), u"x;y");
  EXPECT_TRUE(back.FeatProps(1)->Sorted());
  EXPECT_EQ(back.FeatProps(1)->GUIElem(), nullptr);
  EXPECT_EQ(back.FeatProps(2)->FeatNum(), -7);
  EXPECT_EQ(back.FeatProps(4)->FeatKind(), fkUndefined);
  EXPECT_EQ(back.FeatVal(1, 1), u"padded");
  EXPECT_EQ(back.FeatVal(1, 3), u"a & b <c>");
  EXPECT_EQ(back.GetFeatValInt(2, 2), 5000000000LL);
  EXPECT_EQ(back.GetFeatValTriState(3, 3), tsTrue);
  // This cell was never set. It comes back as empty text and not as the integer default "0".
  EXPECT_EQ(back.FeatVal(2, 1), u"");
}

// The file has no escape: a text beyond Windows-1252 is refused, naming the character and its
// place, before anything is written (the previous file stays byte for byte). Code points by
// hand: U+4E2D, and U+1F600 (D83D DE00 in UTF-16).
TEST(FeatureMatrixFile, TextsBeyondTheCodePageAreRefused) {
  TempDir dir;
  // One entry for each place a text can sit in the file. The report has to name the feature, and
  // for a value the object too.
  const struct {
    const char* Name;
    std::function<void(TFeatureMatrix&)> Set;
    const char* Report;
  } Cases[] = {
      {"name", [](TFeatureMatrix& m) { m.FeatProps(2)->SetFeatName(u"a\u4E2D"); },
       "feature 2 name: the character U+4E2D"},
      {"comment", [](TFeatureMatrix& m) { m.FeatProps(1)->SetComment(u"\U0001F600"); },
       "feature 1 comment: the character U+1F600"},
      {"preset values", [](TFeatureMatrix& m) { m.FeatProps(1)->SetPresetValues(u"x;\u4E2D"); },
       "feature 1 preset values: the character U+4E2D"},
      {"value", [](TFeatureMatrix& m) { m.SetFeatVal(1, 2, u"v\U0001F600"); },
       "value of feature 1, object 2: the character U+1F600"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A new matrix for each case, so exactly one text is beyond the code page and the report can
    // only mean that one.
    Fixture f({fkString, fkString}, 2);
    c.Set(f.fm);
    // Written anew each time, so the check after the failed Save shows that the file was not even
    // emptied.
    dir.Put("f.txt", "previous");
    try {
      f.fm.Save(dir.U("f.txt"));
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      // Only a part of the message is compared, hence the catch by hand. U+1F600 takes two UTF-16
      // units and must be reported as one character, not as half of a pair.
      EXPECT_NE(StringToUtf8(e.Message()).find(c.Report), std::string::npos)
          << StringToUtf8(e.Message());
    }
    EXPECT_EQ(dir.Get("f.txt"), "previous");
  }
}

// The results seen here: 0 for success, -1 when the file is missing, -2 when no header line of a
// known form and version is found, -3 when a header was found but its counts or lines are bad.
TEST(FeatureMatrixFile, LoadResults) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    Integer expected;
  };
  // The last two cases lie just above the limits: 1048577 is 2^20 + 1, and 2 * 8388609 = 16777218
  // cells against 2^24 = 16777216.
  const Case cases[] = {
      {"missing", nullptr, -1},
      {"noheader", "hello\r\n#other 1 2\r\n", -2},
      {"badversion", "#featdef 2 2\r\n", -2},
      {"badcounts", "#featvals x 2\r\n", -3},
      {"shortprops", "#featdef 1 1\r\n1 fplFeatNum 3\r\n", -3},
      {"badnum", "#featdef 1 1\r\n1 fplFeatNum x\r\n1 a\r\n1 a\r\n1 a\r\n1 a\r\n1 a\r\n", -3},
      {"valsonly", "#featvals 1 2\n1 2 v\n\n1 1 ignored\n", 0},
      // A lone CR stays inside its line, and no property text may hold a line break.
      {"crinname", "#featdef 1 1\r\n1 fplFeatName a\rb\r\n1 a\r\n1 a\r\n1 a\r\n1 a\r\n1 a\r\n", -3},
      // Headers announcing more than the file limits (2^20 features, 2^24 cells).
      {"manyfeats", "#featdef 1048577 1\r\n", -3},
      {"manycells", "#featvals 2 8388609\r\n", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is also the file name. With nullptr no file is made, which is how "missing"
    // gets its -1.
    if (c.content != nullptr) dir.Put(c.name, c.content);
    TFeatureMatrix fm;
    EXPECT_EQ(fm.Load(dir.U(c.name)), c.expected);
  }
  // Reads the file that the loop left in the directory, this time to look at the contents.
  TFeatureMatrix fm;
  ASSERT_EQ(fm.Load(dir.U("valsonly")), 0);
  // The counts come from the "#featvals 1 2" line alone: without a featdef section there is one
  // feature with default properties.
  EXPECT_EQ(fm.NFeatures(), 1);
  EXPECT_EQ(fm.NObjects(), 2);
  // The feature has no kind yet, and FeatVal raises an error for an undefined feature. The text
  // was kept while loading, so giving the kind makes it readable.
  fm.SetFeatType(1, 1, fkString);
  EXPECT_EQ(fm.FeatVal(1, 2), u"v");
  EXPECT_EQ(fm.FeatVal(1, 1), u"");  // reading stopped at the empty line
}

// A matrix of more features than Load takes (2^20) was written whole (150 MB), and Load
// refused the file. Save refuses it before the file is touched.
TEST(FeatureMatrixFile, AMatrixLoadRefusesIsNotWritten) {
  TempDir dir;
  dir.Put("f.txt", "previous");
  TFeatureMatrix fm;
  // The limit belongs to the file, not to the matrix in memory, so Resize succeeds. With 0 objects
  // there are no cells, which keeps the test small.
  ASSERT_TRUE(fm.Resize(TFeatureMatrix::MaxFileFeatures + 1, 0));
  EXPECT_THROW(fm.Save(dir.U("f.txt")), EKYTDStructError);
  EXPECT_EQ(dir.Get("f.txt"), "previous");
}

TEST(FeatureMatrixFile, FeaturesAreMadeOnlyWithTheirPropertyLines) {
  // A featdef line announcing a million features (six property lines each) in a file that holds
  // one property line makes no features: the reading fails before the features are made. With
  // all six lines of its one feature the section makes that feature.
  const std::string six =
      "1 fplFeatNum 4\r\n1 fplFeatName n\r\n1 fplFeatKind fkString\r\n1 fplComment c\r\n"
      "1 fplPresets p\r\n1 fplSorted true\r\n";
  // Features is the count expected after Load, which shows whether anything was made before the
  // failure.
  struct Case {
    const char* Name;
    std::string Content;
    Integer Result, Features;
  };
  // The five-line text is the six-line one cut where "1 fplSorted" starts. The last case announces
  // 0 objects, which is a valid count.
  const Case cases[] = {
      {"a million announced, one line", "#featdef 1000000 1\r\n1 fplFeatName a\r\n", -3, 0},
      {"one announced, five lines", "#featdef 1 1\r\n" + six.substr(0, six.rfind("1 fplSorted")),
       -3, 0},
      {"one announced, six lines", "#featdef 1 1\r\n" + six + "#featvals 1 0\r\n#featend\r\n", 0,
       1},
  };
  kyt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("f", c.Content);
    TFeatureMatrix fm;
    EXPECT_EQ(fm.Load(dir.U("f")), c.Result);
    EXPECT_EQ(fm.NFeatures(), c.Features);
  }
}

// The section has six lines as required, but not the usual six: no number, two names, another
// order and presets without text. What counts is the number of lines; for the repeated name the
// last one wins.
TEST(FeatureMatrixFile, UnknownPropertiesAreKeptAsTheyAre) {
  TempDir dir;
  dir.Put("odd",
          "#featdef 1 1\r\n1 fplFeatName x\r\n1 fplFeatKind fkBogus\r\n1 fplFeatName n\r\n"
          "1 fplComment c\r\n1 fplSorted true\r\n1 fplPresets\r\n"
          "#featvals 1 1\r\n1 1 near\r\n#featend\r\n");
  TFeatureMatrix fm;
  ASSERT_EQ(fm.Load(dir.U("odd")), 0);
  EXPECT_EQ(fm.FeatProps(1)->FeatName(), u"n");
  // A word that is no known kind gives fkUndefined and does not make Load fail.
  EXPECT_EQ(fm.FeatProps(1)->FeatKind(), fkUndefined);
  EXPECT_TRUE(fm.FeatProps(1)->Sorted());
  // The range 0, 0 means all features. The value was loaded under an undefined kind and becomes
  // readable once the kind is set.
  fm.SetFeatType(0, 0, fkString);
  EXPECT_EQ(fm.FeatVal(1, 1), u"near");
}

// A file cut short, a position that is no Integer (it would wrap) or lies outside the announced
// counts: refused (-3 from Load), and the matrix keeps what it held.
TEST(FeatureMatrixFile, DamagedFilesLeaveTheMatrixAsItWas) {
  const std::string props =
      "#featdef 1 1\r\n1 fplFeatNum 4\r\n1 fplFeatName n\r\n1 fplFeatKind fkString\r\n"
      "1 fplComment c\r\n1 fplPresets p\r\n1 fplSorted true\r\n";
  // The complete file ends with "#featend"; without that line the section counts as cut short.
  const std::string whole = props + "#featvals 1 2\r\n1 1 a\r\n1 2 b\r\n#featend\r\n";
  struct Case {
    const char* Name;
    std::string Content;
  };
  // Four damaged positions, then ten cut copies of the eleven-line file. In the second case
  // substr(14) drops "#featdef 1 1" and its CR LF, 12 + 2 characters, so that the stray line can
  // be put in between.
  std::vector<Case> cases = {
      {"value position outside", props + "#featvals 1 1\r\n5 5 far\r\n#featend\r\n"},
      {"property position outside", "#featdef 1 1\r\n9 fplFeatName x\r\n" + props.substr(14)},
      {"feature 2^32+1 (wraps to 1)", props + "#featvals 1 1\r\n4294967297 1 x\r\n#featend\r\n"},
      {"object -2^31-1", props + "#featvals 1 1\r\n1 -2147483649 x\r\n#featend\r\n"},
  };
  // The whole file cut after every line but the last.
  for (std::size_t at = whole.find('\n'); at + 1 < whole.size(); at = whole.find('\n', at + 1))
    cases.push_back({"cut", whole.substr(0, at + 1)});
  TempDir dir;
  dir.Put("whole", whole);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + c.Content);
    dir.Put("f", c.Content);
    TFeatureMatrix fm;
    // Two features and one object, where the file announces one feature and two objects. A load
    // applied only in part would show in either count.
    fm.Resize(2, 1);
    fm.FeatProps(1)->SetFeatKind(fkString);
    fm.SetFeatVal(1, 1, u"old");
    int changes = 0;
    fm.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(fm.Load(dir.U("f")), -3);
    // A refused load also sends no signal, since nothing changed.
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(fm.NFeatures(), 2);
    ASSERT_EQ(fm.NObjects(), 1);
    EXPECT_EQ(fm.FeatVal(1, 1), u"old");
  }
  // The uncut file loads, so the refusals above come from the cuts and not from the text they
  // share.
  TFeatureMatrix fm;
  ASSERT_EQ(fm.Load(dir.U("whole")), 0);
  EXPECT_EQ(fm.FeatVal(1, 2), u"b");
}

// ---- values and their kinds -------------------------------------------------------------------

TEST(FeatureMatrix, NewValuesAreEmptyDefaultsAfterReset) {
  // Objects added by SetNObjs hold empty text even for number features, and empty text is no
  // integer. ClearObject then writes the default of each kind, "0" here, and the same cell can be
  // read.
  Fixture f({fkInteger, fkDouble, fkString, fkTriState}, 1);
  f.fm.SetNObjs(3);
  KYT_EXPECT_RAISES(f.fm.GetFeatValInt(1, 2), EKYTDStructError,
                    "Component \"FM\": feature is not an integer");
  f.fm.ClearObject(2);
  EXPECT_EQ(f.fm.GetFeatValInt(1, 2), 0);
}

TEST(FeatureMatrix, DefaultsPerKind) {
  Fixture f({fkInteger, fkDouble, fkString, fkTriState, fkUndefined}, 2);
  f.changes = 0;
  f.fm.ResetToDefault();
  EXPECT_EQ(f.changes, 2);  // once per object
  // Defaults for integer, double, string and tri-state in this order; the empty text of a
  // tri-state stands for undefined.
  const char16_t* expected[] = {u"0", u"0", u"", u""};
  for (Integer k = 1; k <= 4; ++k) EXPECT_EQ(f.fm.FeatVal(k, 2), expected[k - 1]);
  KYT_EXPECT_RAISES(f.fm.FeatVal(5, 1), EKYTDStructError,
                    "Component \"FM\": feature 5 is undefined");
  EXPECT_EQ(f.fm.FeatVal(6, 1), u"");  // outside: no error
  // Feature 5 is undefined, yet there is no error: the object index 3 is outside, and the range is
  // checked before the kind.
  EXPECT_EQ(f.fm.FeatVal(5, 3), u"");
}

// Accepted text is kept letter for letter and not normalised: "+7" stays "+7" and "False" keeps
// its capital. Empty text passes for each kind except undefined.
TEST(FeatureMatrix, SetFeatValStrChecksTheKind) {
  Fixture f({fkInteger, fkDouble, fkString, fkTriState, fkUndefined}, 1);
  struct Case {
    Integer fix;
    const char16_t* text;
    const char* error;  // nullptr: accepted and stored as given
  };
  const Case cases[] = {
      {1, u"", nullptr},
      {1, u"-12", nullptr},
      {1, u"+7", nullptr},
      {1, u"1.5", "Component \"FM\": feature value \"1.5\" is not a valid integer number"},
      {1, u" 3", "Component \"FM\": feature value \" 3\" is not a valid integer number"},
      {2, u"", nullptr},
      {2, u"1.5E3", nullptr},
      {2, u"-2", nullptr},
      {2, u"1,5", nullptr},  // a number followed by other text passes the check
      {2, u"abc", "Component \"FM\": feature value \"abc\" is not a valid floating point number"},
      {3, u"anything at all", nullptr},
      {4, u"", nullptr},
      {4, u"TRUE", nullptr},
      {4, u"False", nullptr},
      {4, u"yes", "Component \"FM\": feature value \"yes\" is not a valid tri-state value"},
      {5, u"1", "Component \"FM\": feature 5 is undefined"},
      {5, u"", "Component \"FM\": feature 5 is undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    f.changes = 0;
    if (c.error == nullptr) {
      f.fm.SetFeatValStr(c.fix, 1, c.text);
      EXPECT_EQ(f.fm.FeatVal(c.fix, 1), c.text);
      EXPECT_EQ(f.changes, 1);
    } else {
      // A refused text sends no signal.
      KYT_EXPECT_RAISES(f.fm.SetFeatValStr(c.fix, 1, c.text), EKYTDStructError, c.error);
      EXPECT_EQ(f.changes, 0);
    }
  }
  f.changes = 0;
  f.fm.SetFeatValStr(1, 2, u"x");  // outside: nothing
  f.fm.SetFeatValStr(6, 1, u"x");
  EXPECT_EQ(f.changes, 0);
}

// Fault guarded: a text holding CR or LF was stored and later split the file into extra lines.
TEST(FeatureMatrix, LineBreaksAreRefused) {
  Fixture f({fkString, fkDouble}, 1);
  const std::string msg = "Component \"FM\": text must not contain a line break";
  for (const char16_t* t : {u"a\rb", u"a\nb", u"\r\n", u"x\n"}) {
    SCOPED_TRACE(StringToUtf8(t));
    KYT_EXPECT_RAISES(f.fm.SetFeatValStr(1, 1, t), EKYTDStructError, msg);
    KYT_EXPECT_RAISES(f.fm.Fill(1, String(t)), EKYTDStructError, msg);
  }
  // "2.5" followed by other text would pass the number check, so only the check for line breaks
  // can refuse this one.
  KYT_EXPECT_RAISES(f.fm.SetFeatValStr(2, 1, u"2.5\nmore"), EKYTDStructError, msg);
  // None of the refused calls above stored anything.
  EXPECT_EQ(f.fm.FeatVal(1, 1), u"");
  auto* p = f.fm.FeatProps(1);
  // The property object raises its own errors, so the message names P1 and not FM.
  p->SetName(u"P1");
  const std::string pmsg = "Component \"P1\": text must not contain a line break";
  KYT_EXPECT_RAISES(p->SetFeatName(u"a\nb"), EKYTDStructError, pmsg);
  KYT_EXPECT_RAISES(p->SetComment(u"a\rb"), EKYTDStructError, pmsg);
  KYT_EXPECT_RAISES(p->SetPresetValues(u"\n"), EKYTDStructError, pmsg);
  EXPECT_EQ(p->FeatName(), u"undefined");
  EXPECT_EQ(p->Comment(), u"");
}

TEST(FeatureMatrix, TypedSettersAndGetters) {
  Fixture f({fkInteger, fkDouble, fkString, fkTriState, fkUndefined}, 1);
  // SetFeatValint works on double and string features too.
  f.fm.SetFeatValint(2, 1, -42);
  EXPECT_EQ(f.fm.FeatVal(2, 1), u"-42");
  f.fm.SetFeatValint(3, 1, 7);
  EXPECT_EQ(f.fm.FeatVal(3, 1), u"7");
  // Beyond 32 bits, read back unchanged.
  const Int64 big = std::numeric_limits<Int64>::min();
  f.fm.SetFeatValint(1, 1, big);
  EXPECT_EQ(f.fm.GetFeatValInt(1, 1), big);
  // Object 2 does not exist in this matrix; outside the range the result is 0 and no error is
  // raised.
  EXPECT_EQ(f.fm.FeatValAsInt(1, 2), 0);
  KYT_EXPECT_RAISES(f.fm.SetFeatValint(4, 1, 1), EKYTDStructError,
                    "Component \"FM\": feature is not of numeric or string type");
  KYT_EXPECT_RAISES(f.fm.SetFeatValint(5, 1, 1), EKYTDStructError,
                    "Component \"FM\": feature is not of numeric or string type");
  // Doubles always with a point, whatever the decimal separator.
  {
    // Bound to the inner block, so the comma does not reach the checks after it. With a comma as
    // separator, a conversion that followed the settings would write "1,5".
    const test::ScopedValue comma(FormatSettings.DecimalSeparator, u',');
    f.fm.SetFeatValDouble(2, 1, 1.5);
    EXPECT_EQ(f.fm.FeatVal(2, 1), u"1.5");
    EXPECT_EQ(f.fm.GetFeatValDouble(2, 1), 1.5);
    f.fm.SetFeatValDouble(3, 1, 1e20);
    EXPECT_EQ(f.fm.FeatVal(3, 1), u"1E20");
  }
  EXPECT_EQ(f.fm.FeatValAsDouble(3, 1), 1e20);
  f.fm.SetFeatValAsDouble(2, 1, 0.1);
  EXPECT_EQ(f.fm.FeatVal(2, 1), u"0.1");
  // Every Double comes back: the 15 digits of FloatToStr round 1.797693134862315e308 .. DBL_MAX
  // beyond the Doubles (Python: float('1.79769313486232E308') is inf) and lose digits of 0.1 +
  // 0.2 (repr 0.30000000000000004); NaN and the infinities come back from their words.
  for (const Double v :
       {DBL_MAX, -DBL_MAX, 1.797693134862315e308, 0.1 + 0.2, 1.0 / 3, 5e-324,
        2.2250738585072014e-308, -0.0, 1e20, 0.1, std::numeric_limits<Double>::infinity(),
        -std::numeric_limits<Double>::infinity()}) {
    SCOPED_TRACE(v);
    f.fm.SetFeatValDouble(2, 1, v);
    const Double back = f.fm.GetFeatValDouble(2, 1);
    // Equality holds between 0.0 and -0.0, so the sign bit is compared separately.
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  // NaN is unequal even to itself and cannot go through the loop above.
  f.fm.SetFeatValDouble(2, 1, std::nan(""));
  EXPECT_TRUE(std::isnan(f.fm.GetFeatValDouble(2, 1)));
  f.fm.SetFeatValDouble(2, 1, 0.1 + 0.2);
  EXPECT_EQ(f.fm.FeatVal(2, 1), u"0.30000000000000004");
  KYT_EXPECT_RAISES(f.fm.SetFeatValDouble(1, 1, 1), EKYTDStructError,
                    "Component \"FM\": feature is not a floating point or string type");
  f.fm.SetFeatVal(3, 1, u"abc");
  KYT_EXPECT_RAISES(f.fm.GetFeatValDouble(3, 1), EKYTDStructError,
                    "Component \"FM\": feature is not a floating point number");
  f.fm.SetFeatVal(3, 1, u"1.5x");  // passes the check but is not a number as a whole
  // Two stages, two errors: text that does not start as a number fails the kind check with
  // EKYTDStructError, while "1.5x" passes that check and fails in the conversion.
  EXPECT_THROW(f.fm.GetFeatValDouble(3, 1), EConvertError);
  KYT_EXPECT_RAISES(f.fm.GetFeatValInt(3, 1), EKYTDStructError,
                    "Component \"FM\": feature is not an integer");
  // Tri-states.
  f.fm.SetFeatVal(3, 1, u"TRUE");
  EXPECT_EQ(f.fm.GetFeatValTriState(3, 1), tsTrue);
  f.fm.SetFeatVal(3, 1, u"yes");
  KYT_EXPECT_RAISES(f.fm.GetFeatValTriState(3, 1), EKYTDStructError,
                    "Component \"FM\": feature is not a tri-state value");
  // The typed setter writes lower case, whereas SetFeatValStr keeps the case it is given.
  f.fm.SetFeatValTriState(4, 1, tsFalse);
  EXPECT_EQ(f.fm.FeatVal(4, 1), u"false");
  f.fm.SetFeatValAsTriState(3, 1, tsUndefined);
  EXPECT_EQ(f.fm.FeatVal(3, 1), u"");
  EXPECT_EQ(f.fm.FeatValAsTriState(3, 1), tsUndefined);
  // Both indexes are outside the matrix, so the answer is undefined and no error is raised.
  EXPECT_EQ(f.fm.GetFeatValTriState(9, 9), tsUndefined);
  KYT_EXPECT_RAISES(f.fm.SetFeatValTriState(2, 1, tsTrue), EKYTDStructError,
                    "Component \"FM\": feature is not a tri-state or string type");
}

// Fill sets one feature for all objects. A feature index outside the range gives false, a value
// that does not suit the kind raises an error.
TEST(FeatureMatrix, FillForms) {
  Fixture f({fkInteger, fkDouble, fkString, fkTriState, fkUndefined}, 3);
  f.changes = 0;
  EXPECT_TRUE(f.fm.Fill(1, u"12"));
  // One signal for the whole fill, unlike ResetToDefault, which sends one per object.
  EXPECT_EQ(f.changes, 1);
  for (Integer o = 1; o <= 3; ++o) EXPECT_EQ(f.fm.GetFeatValInt(1, o), 12);
  EXPECT_FALSE(f.fm.Fill(6, u"1"));
  // Int64 is spelled out because a plain 1 would convert equally well to the integer and the
  // floating point form.
  EXPECT_FALSE(f.fm.Fill(0, Int64{1}));
  EXPECT_TRUE(f.fm.Fill(3, u""));
  EXPECT_TRUE(f.fm.Fill(2, 2.25));
  EXPECT_EQ(f.fm.FeatVal(2, 3), u"2.25");
  EXPECT_TRUE(f.fm.Fill(1, Int64{-3}));
  EXPECT_TRUE(f.fm.Fill(4, tsTrue));
  EXPECT_EQ(f.fm.FeatVal(4, 2), u"true");
  // Fill is stricter than the setters for single cells: it refuses empty text for numbers and
  // tri-states, and an integer for a double feature, both of which SetFeatValStr and SetFeatValint
  // accept.
  const struct {
    std::function<void()> call;
    const char* message;
  } errors[] = {
      {[&] { f.fm.Fill(1, u""); },
       "Component \"FM\": feature value \"\" is not a valid integer number"},
      {[&] { f.fm.Fill(2, u""); },
       "Component \"FM\": feature value \"\" is not a valid floating point number"},
      {[&] { f.fm.Fill(4, u"maybe"); },
       "Component \"FM\": feature value \"maybe\" is not a valid tri-state value"},
      {[&] { f.fm.Fill(5, u"x"); }, "Component \"FM\": feature 5 is undefined"},
      {[&] { f.fm.Fill(2, Int64{1}); }, "Component \"FM\": feature 2 is not an integer number"},
      {[&] { f.fm.Fill(3, 1.0); }, "Component \"FM\": feature 3 is not floating point number"},
      {[&] { f.fm.Fill(3, tsTrue); }, "Component \"FM\": feature 3 is not a tri-state value"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.message);
    KYT_EXPECT_RAISES(e.call(), EKYTDStructError, e.message);
  }
}

// ---- dimensions, insert and remove ------------------------------------------------------------

TEST(FeatureMatrix, InsertAndRemoveObjects) {
  Fixture f({fkString, fkInteger}, 3);
  for (Integer o = 1; o <= 3; ++o) f.fm.SetFeatVal(1, o, u"o" + IntToStr(o));
  f.changes = 0;
  f.fm.InsertObject(2);
  // One insertion sends three signals and the removal below two, so a handler must not take one
  // signal for one edit.
  EXPECT_EQ(f.changes, 3);
  ASSERT_EQ(f.fm.NObjects(), 4);
  EXPECT_EQ(f.fm.FeatVal(1, 1), u"o1");
  EXPECT_EQ(f.fm.FeatVal(1, 2), u"");
  // An inserted object gets the defaults of the kinds, here "0", while objects added by SetNObjs
  // start with empty text.
  EXPECT_EQ(f.fm.FeatVal(2, 2), u"0");
  EXPECT_EQ(f.fm.FeatVal(1, 3), u"o2");
  EXPECT_EQ(f.fm.FeatVal(1, 4), u"o3");
  f.fm.InsertObject(5);  // NObjects + 1: nothing
  EXPECT_EQ(f.fm.NObjects(), 4);
  f.changes = 0;
  f.fm.RemoveObject(1);
  EXPECT_EQ(f.changes, 2);
  EXPECT_EQ(f.fm.NObjects(), 3);
  EXPECT_EQ(f.fm.FeatVal(1, 2), u"o2");
  // The source comes first: object 3 is copied over object 1.
  f.fm.CopyObject(3, 1);
  EXPECT_EQ(f.fm.FeatVal(1, 1), u"o3");
  f.changes = 0;
  // Indexes just outside the range, object 0, object 4 of 3 and feature 3 of 2, are ignored
  // without an error or a signal.
  f.fm.CopyObject(0, 1);
  f.fm.RemoveObject(4);
  f.fm.ClearObject(0);
  f.fm.ClearFeature(3);
  EXPECT_EQ(f.changes, 0);
}

TEST(FeatureMatrix, InsertAndRemoveFeatures) {
  Fixture f({fkString, fkInteger}, 2);
  f.fm.FeatProps(1)->SetFeatName(u"a");
  f.fm.FeatProps(2)->SetFeatName(u"b");
  f.fm.SetFeatVal(1, 1, u"x");
  f.fm.SetFeatVal(2, 2, u"5");
  // Differs from InsertObject, where an index one past the end does nothing.
  f.fm.InsertFeature(3);  // appends
  ASSERT_EQ(f.fm.NFeatures(), 3);
  EXPECT_EQ(f.fm.FeatProps(3)->FeatName(), u"undefined");
  // The order is now new, a, b, new. Properties and values must move together, which the checks on
  // "x" and 5 show.
  f.fm.InsertFeature(1);
  ASSERT_EQ(f.fm.NFeatures(), 4);
  EXPECT_EQ(f.fm.FeatProps(1)->FeatKind(), fkUndefined);
  EXPECT_EQ(f.fm.FeatProps(2)->FeatName(), u"a");
  EXPECT_EQ(f.fm.FeatVal(2, 1), u"x");
  EXPECT_EQ(f.fm.FeatProps(3)->FeatName(), u"b");
  EXPECT_EQ(f.fm.GetFeatValInt(3, 2), 5);
  // With four features, 5 would still append; 6 and 0 are outside and change nothing.
  f.fm.InsertFeature(6);
  f.fm.InsertFeature(0);
  EXPECT_EQ(f.fm.NFeatures(), 4);
  f.fm.RemoveFeature(2);
  ASSERT_EQ(f.fm.NFeatures(), 3);
  EXPECT_EQ(f.fm.FeatProps(2)->FeatName(), u"b");
  EXPECT_EQ(f.fm.GetFeatValInt(2, 2), 5);
  // The search ignores case: "B" finds "b", now at place 2. A name or number that is not found
  // gives -1.
  EXPECT_EQ(f.fm.FindFeatName(u"B"), 2);
  EXPECT_EQ(f.fm.FindFeatName(u"a"), -1);
  f.fm.FeatProps(2)->SetFeatNum(77);
  EXPECT_EQ(f.fm.FindFeatNum(77), 2);
  EXPECT_EQ(f.fm.FindFeatNum(78), -1);
}

TEST(FeatureMatrix, RangesOfSetFeatTypeAndRenumber) {
  Fixture f({fkString, fkString, fkString, fkString}, 0);
  f.changes = 0;
  f.fm.SetFeatType(5, 3, fkDouble);  // clamped to 3..4
  EXPECT_EQ(f.fm.FeatProps(2)->FeatKind(), fkString);
  EXPECT_EQ(f.fm.FeatProps(3)->FeatKind(), fkDouble);
  EXPECT_EQ(f.fm.FeatProps(4)->FeatKind(), fkDouble);
  // 0, 0 takes all four features: 100, 90, 80, 70.
  f.fm.RenumberFeatures(0, 0, 100, -10);
  for (Integer i = 1; i <= 4; ++i) EXPECT_EQ(f.fm.FeatProps(i)->FeatNum(), 100 - 10 * (i - 1));
  // The ends may come in either order and are clamped: 3 and -1 become 1..3. Feature 4 keeps its
  // 70 from the call before.
  f.fm.RenumberFeatures(3, -1, 1, 1);  // 1..3
  EXPECT_EQ(f.fm.FeatProps(1)->FeatNum(), 1);
  EXPECT_EQ(f.fm.FeatProps(3)->FeatNum(), 3);
  EXPECT_EQ(f.fm.FeatProps(4)->FeatNum(), 70);
  // Neither new kinds nor new numbers signal a change.
  EXPECT_EQ(f.changes, 0);
}

TEST(FeatureMatrix, GenerateFeatNames) {
  Fixture f({fkString, fkString, fkString}, 0);
  EXPECT_EQ(f.fm.GenerateFeatNames(u"F<%D-3%>", 0, 0, 1, 1), 0);
  EXPECT_EQ(f.fm.FeatProps(1)->FeatName(), u"F001");
  EXPECT_EQ(f.fm.FeatProps(2)->FeatName(), u"F002");
  EXPECT_EQ(f.fm.FeatProps(3)->FeatName(), u"F003");
  // Here a range is refused and not clamped: 0 is accepted only when both ends are 0, and 4 is
  // beyond the three features.
  EXPECT_EQ(f.fm.GenerateFeatNames(u"x", 0, 2, 1, 1), -1);
  EXPECT_EQ(f.fm.GenerateFeatNames(u"x", 1, 4, 1, 1), -1);
  EXPECT_EQ(f.fm.GenerateFeatNames(u"<%X%>", 0, 0, 1, 1), -2);
  // None of the failed calls changed a name.
  EXPECT_EQ(f.fm.FeatProps(1)->FeatName(), u"F001");
  struct Case {
    const char16_t* templ;
    // The counter is first for feature 2 and first + delta for feature 3.
    Integer first, delta;
    const char16_t* names[2];  // features 2 and 3
  };
  const Case cases[] = {
      {u"<%D%>", 98, 5, {u"98", u"103"}},
      {u"<%d4%>", 7, 1, {u"   7", u"   8"}},
      {u"<%D2%>", 1234, 1, {u"34", u"35"}},
      {u"<%D-2%>", -5, -1, {u"-05", u"-06"}},
      {u"<%D-2%>", 123, 1, {u"23", u"24"}},
      {u"<%I%>/<%I-3%>", 0, 0, {u"2/002", u"3/003"}},
      {u"<%H%>", 255, 1, {u"F", u"0"}},
      {u"<%h4%>", -1, 1, {u"FFFF", u"0000"}},
      {u"<%H9%>", -1, 1, {u"0FFFFFFFF", u"000000000"}},
      {u"a<%D%>b<%D%>c", 1, 1, {u"a1b1c", u"a2b2c"}},
      {u"<%T'T'%>", 0, 0, {u"T", u"T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.templ));
    ASSERT_EQ(f.fm.GenerateFeatNames(c.templ, 2, 3, c.first, c.delta), 0);
    EXPECT_EQ(f.fm.FeatProps(2)->FeatName(), c.names[0]);
    EXPECT_EQ(f.fm.FeatProps(3)->FeatName(), c.names[1]);
  }
  // Unbalanced markers and a bad letter after good features.
  EXPECT_EQ(f.fm.GenerateFeatNames(u"a<%D", 2, 3, 1, 1), -2);
  // One opening and one closing marker, but in the wrong order, so comparing their counts would
  // not be enough.
  EXPECT_EQ(f.fm.GenerateFeatNames(u"%>a<%D", 2, 3, 1, 1), -2);
  EXPECT_EQ(f.fm.GenerateFeatNames(u"<%I%><%Q%>", 3, 1, 1, 1), -2);
  // The first marker was good and feature 1 was in the range, yet it keeps its name: a bad
  // template leaves all names alone.
  EXPECT_EQ(f.fm.FeatProps(1)->FeatName(), u"F001");
}

// ---- property objects and ownership -----------------------------------------------------------

// Fault guarded: giving the matrix an object it already held freed it twice or left a dangling
// reference.
TEST(FeatureMatrix, SetFeatPropsOwnership) {
  Fixture f({fkString, fkInteger}, 1);
  TFeatMatProps* held = f.fm.FeatProps(1);
  held->SetFeatName(u"kept");
  f.changes = 0;
  f.fm.SetFeatProps(1, held);  // the same object at the same place: nothing
  EXPECT_EQ(f.fm.FeatProps(1), held);
  EXPECT_EQ(held->FeatName(), u"kept");
  EXPECT_EQ(f.changes, 0);
  // One object in two places would have two owners' worth of deletes, so the second place is
  // refused and feature 2 keeps its own object.
  KYT_EXPECT_RAISES(f.fm.SetFeatProps(2, held), EKYTDStructError,
                    "Component \"FM\": feature properties object is already held by feature 1");
  EXPECT_EQ(f.fm.FeatProps(2)->FeatKind(), fkInteger);
  auto fresh = std::make_unique<TFeatMatProps>();
  fresh->SetFeatName(u"fresh");
  f.fm.SetFeatProps(2, fresh.release());  // the matrix owns it now
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.fm.FeatProps(2)->FeatName(), u"fresh");
  // nullptr is ignored inside the range and outside it, with no signal; a feature is never left
  // without properties.
  f.fm.SetFeatProps(2, nullptr);
  f.fm.SetFeatProps(3, nullptr);
  EXPECT_EQ(f.changes, 1);
  // Outside the range: a cleared object that the matrix keeps; it can be handed back.
  TFeatMatProps* spare = f.fm.GetFeatProps(7);
  EXPECT_EQ(spare->FeatName(), u"undefined");
  spare->SetFeatName(u"spare");
  // The name "spare" is gone: each request outside the range hands out a cleared object, so
  // changes made to it do not last beyond the next such request.
  EXPECT_EQ(f.fm.GetFeatProps(0)->FeatName(), u"undefined");
  spare = f.fm.GetFeatProps(0);
  spare->SetFeatName(u"moved");
  f.fm.SetFeatProps(1, spare);
  EXPECT_EQ(f.fm.FeatProps(1)->FeatName(), u"moved");
  // The object given to feature 1 must no longer serve as the spare one, or the next request
  // outside the range would clear the properties of feature 1.
  EXPECT_NE(f.fm.GetFeatProps(9), spare);
}

TEST(FeatureMatrix, AssignCopiesEverythingAndTheHandler) {
  Fixture f({fkString, fkDouble}, 2);
  f.fm.FeatProps(2)->SetComment(u"c");
  f.fm.SetFeatVal(1, 2, u"v");
  // Replaces the handler of the fixture, which expects its own matrix as sender and would fail
  // once Assign has copied it to the other matrix.
  f.fm.OnChange = [&f](TObject*) { ++f.changes; };
  TFeatureMatrix other;
  int otherChanges = 0;
  other.OnChange = [&](TObject*) { ++otherChanges; };
  other.Assign(&f.fm);
  // The signal of Assign still reaches the handler that the target had before; later signals go to
  // the copied one.
  EXPECT_EQ(otherChanges, 1);
  EXPECT_EQ(other.NFeatures(), 2);
  EXPECT_EQ(other.NObjects(), 2);
  EXPECT_EQ(other.FeatProps(2)->Comment(), u"c");
  // The property objects are copied, not shared, since each matrix owns its own.
  EXPECT_NE(other.FeatProps(2), f.fm.FeatProps(2));
  EXPECT_EQ(other.FeatVal(1, 2), u"v");
  f.changes = 0;
  other.SetNObjs(3);  // the handler came along
  EXPECT_EQ(f.changes, 1);
  TFeatureMatrix third;
  f.fm.AssignTo(&third);
  EXPECT_EQ(third.NFeatures(), 2);
  TFeatMatProps p;
  // A property object cannot take its contents from a matrix, and the mismatch raises an error.
  EXPECT_THROW(p.Assign(&third), EConvertError);
}

TEST(FeatureMatrix, ClearAndCounts) {
  Fixture f({fkString}, 2);
  f.changes = 0;
  // Negative counts become 0.
  f.fm.SetNObjs(-4);
  EXPECT_EQ(f.fm.NObjects(), 0);
  f.fm.SetNFeats(-1);
  EXPECT_EQ(f.fm.NFeatures(), 0);
  EXPECT_TRUE(f.fm.Resize(2, 3));
  // Five signals from the two calls with negative counts and the Resize together; Clear then adds
  // a single one.
  EXPECT_EQ(f.changes, 5);
  f.fm.Clear();
  EXPECT_EQ(f.fm.NFeatures(), 0);
  EXPECT_EQ(f.fm.NObjects(), 0);
  EXPECT_EQ(f.changes, 6);
  EXPECT_EQ(FEATKINDIDS[fkTriState], u"tristate");
}

}  // namespace
}  // namespace kyt
