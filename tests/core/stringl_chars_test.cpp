/*
 * Pins down the character and text helpers with literal inputs and results, from classifying one
 * character up to rewriting whole texts. Positions count from 1, and 0 means not found. The tests
 * share no state except WordSeps, a global set that CountWords reads and that one test changes and
 * puts back. Many rows fix what happens to empty text, to text made up wholly of the character
 * being stripped, and to characters just outside ASCII.
 */
#include <gtest/gtest.h>

#include "core/KYT_stringl.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

TEST(CharClasses, SingleCharacters) {
  EXPECT_TRUE(IsDigit(u'0'));
  EXPECT_FALSE(IsDigit(u'a'));
  EXPECT_FALSE(IsDigit(u'\u0660'));  // Arabic-Indic zero: ASCII ranges only
  EXPECT_TRUE(IsLetter(u'z'));
  EXPECT_FALSE(IsLetter(u'\u00E4'));
  EXPECT_TRUE(IsDigitLetter(u'Q'));
  EXPECT_FALSE(IsDigitLetter(u'_'));
  EXPECT_TRUE(IsHexChar(u'f'));
  EXPECT_FALSE(IsHexChar(u'g'));
  // Each end of the three ranges, the ASCII neighbour just outside it, and a fullwidth zero.
  for (Char c : {u'0', u'9', u'A', u'F', u'a', u'f'}) EXPECT_TRUE(IsHexChar(c)) << char(c);
  for (Char c : {u'/', u':', u'@', u'G', u'`', u'g', u'\uFF10'})
    EXPECT_FALSE(IsHexChar(c)) << int(c);
  for (Char c : {u'\u00E4', u'\u00F6', u'\u00FC', u'\u00C4', u'\u00D6', u'\u00DC', u'\u00DF'})
    EXPECT_TRUE(IsUmlaut(c));
  EXPECT_FALSE(IsUmlaut(u'a'));
  // An accented letter that is not one of the seven above is refused, so this is no general test
  // for letters beyond ASCII.
  EXPECT_FALSE(IsUmlaut(u'\u00E9'));
}

TEST(CharClasses, WholeTexts) {
  // Empty text passes both IsAll checks because no character breaks the rule, yet it fails
  // TestAllChar below, which needs at least one matching character.
  EXPECT_TRUE(IsAllDec(u""));
  EXPECT_TRUE(IsAllHex(u""));
  EXPECT_TRUE(IsAllHex(u"09afAF"));
  EXPECT_FALSE(IsAllHex(u"0x1"));
  EXPECT_FALSE(IsAllDec(u"12a"));
  EXPECT_FALSE(TestAllChar(u"", u'a'));
  EXPECT_TRUE(TestAllChar(u"aaa", u'a'));
  EXPECT_FALSE(TestAllChar(u"aab", u'a'));
  // Lower-case letters do not rule a text out: PCs and a-BCD-e pass. One capital alone is too few,
  // and AB12x fails with two capitals among five characters.
  struct Case {
    const char16_t* text;
    bool abbrev;
  } cases[] = {{u"NASA", true}, {u"PCs", true},    {u"ABC", true}, {u"A", false},
               {u"Abc", false}, {u"AB12x", false}, {u"", false},   {u"a-BCD-e", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(IsAbbreviation(c.text), c.abbrev);
  }
}

TEST(CharClasses, StringContainsWithClassWords) {
  // StringContains asks for at least one character inside the set, StringContainsOtherThan for at
  // least one outside it, so both are false for empty text. Class words can be joined, as in the
  // row with three of them.
  EXPECT_TRUE(StringContains(u"a1", u"//dig"));
  EXPECT_FALSE(StringContainsOtherThan(u"123", u"//dig"));
  EXPECT_FALSE(StringContains(u"", u"//dig"));
  EXPECT_FALSE(StringContainsOtherThan(u"", u"//dig"));
  EXPECT_TRUE(StringContainsOtherThan(u"12a", u"//dig"));
  EXPECT_FALSE(StringContainsOtherThan(u"aZ9", u"//lc//uc//dig"));
  // TAB has code 9 and so falls under //31dwn; the e with acute has code 233 and falls under
  // //128up.
  EXPECT_TRUE(StringContains(u"x\ty", u"//31dwn"));
  EXPECT_TRUE(StringContains(u"caf\u00E9", u"//128up"));
  EXPECT_FALSE(StringContains(u"cafe", u"//128up"));
  EXPECT_TRUE(StringContains(u"a/b", u"/"));       // a lone slash is an ordinary character
  EXPECT_FALSE(StringContains(u"dig", u"//dig"));  // the word stands for digits only
  // Characters above 255 take part on neither side.
  EXPECT_FALSE(StringContainsOtherThan(u"\u0416\u0416", u"a"));
  EXPECT_FALSE(StringContains(u"\u0416", u"\u0416"));
  EXPECT_TRUE(StringContains(u"x,y", u",;"));
}

TEST(Stripping, BlanksAndChars) {
  // Text of blanks only shrinks to one blank, not to nothing, from either side.
  EXPECT_EQ(StripTrailingBlanks(u"   "), u" ");
  EXPECT_EQ(StripLeadingBlanks(u"   "), u" ");
  EXPECT_EQ(StripTrailingBlanks(u"ab  "), u"ab");
  EXPECT_EQ(StripLeadingBlanks(u"  ab "), u"ab ");
  // Here the directions differ: the leading form can use up the whole text, while the trailing
  // form keeps the first character, so xxx gives empty text one way and x the other.
  EXPECT_EQ(StripLeadingChars(u'x', u"xxx"), u"");
  EXPECT_EQ(StripLeadingChars(u'x', u"xxab"), u"ab");
  EXPECT_EQ(StripTrailingChars(u'x', u"xxx"), u"x");
  EXPECT_EQ(StripTrailingChars(u'x', u"abxx"), u"ab");
  EXPECT_EQ(StripTrailingBlanks(u""), u"");
  EXPECT_EQ(StripLeadingBlanks(u""), u"");
}

TEST(Counting, CharsStringsWordsPositions) {
  // The last argument asks for case to be respected: with false, both capital A's count as a.
  EXPECT_EQ(CountCharInString(u'a', u"AbA", false), 2);
  EXPECT_EQ(CountCharInString(u'a', u"AbA", true), 0);
  // Hits do not overlap: aa is found at 1 and 3, and the fifth a is left over.
  EXPECT_EQ(CountStringInString(u"aa", u"aaaaa", true), 2);
  EXPECT_EQ(CountStringInString(u"AB", u"abxAb", false), 2);
  EXPECT_EQ(CountStringInString(u"", u"abc", true), 0);
  EXPECT_EQ(CountControlChars(u"a\tb\r\n"), 3);
  EXPECT_EQ(CountWords(u"one two three"), 3);
  // One-character words are not counted. In x.yz below, the dot separates and only yz is long
  // enough.
  EXPECT_EQ(CountWords(u"a b c"), 0);
  EXPECT_EQ(CountWords(u"x.yz"), 1);
  EXPECT_EQ(CountWords(u""), 0);
  EXPECT_EQ(CountWords(u"tab\tjoined"), 1);  // TAB is not a separator
  EXPECT_EQ(PosLast(u"ab", u"ababab"), 5);
  EXPECT_EQ(PosLast(u"x", u"abc"), 0);
  // The overlapping hit at 2 is not reported, which fits a scan that continues after each hit: aaa
  // at 1, then nothing from 4 on.
  EXPECT_EQ(PosLast(u"aaa", u"aaaa"), 1);
  EXPECT_EQ(PosLast(u"", u"abc"), 0);
  EXPECT_EQ(FindFirstNonBlank(u"  x"), 3);
  EXPECT_EQ(FindFirstNonBlank(u"   "), 0);
  EXPECT_EQ(FindFirstNonBlank(u"\t"), 1);
  EXPECT_EQ(FindFirstDigit(u"ab3"), 3);
  EXPECT_EQ(FindFirstDigit(u"abc"), 0);
}

TEST(Counting, WordSepsIsWritable) {
  // WordSeps outlives this test, so it has to be restored; otherwise the added '!' would change
  // word counts in tests that run later.
  const test::ScopedValue restore(WordSeps, WordSeps);
  EXPECT_EQ(WordSeps.Count(), 26u);
  EXPECT_EQ(CountWords(u"ab!cd"), 1);
  WordSeps.Include(static_cast<Byte>('!'));
  EXPECT_EQ(CountWords(u"ab!cd"), 2);
}

TEST(Editing, ControlCharsAndRuns) {
  EXPECT_EQ(RemoveControlChars(u"a\tb\r\nc"), u"abc");
  EXPECT_EQ(ReplaceControlChars(u"a\tb\n", u' '), u"a b ");
  EXPECT_EQ(RemoveCharInString(u"a,b,,c", u','), u"abc");
  EXPECT_EQ(RemoveMultiChars(u"a  b   c d", u' '), u"a b c d");
  EXPECT_EQ(RemoveMultiChars(u"xxaxx", u'x'), u"xax");
  // The three Ensure helpers leave empty text empty; adding a slash there would turn a missing
  // path into a root path.
  EXPECT_EQ(EnsureTrailingBkSlash(u""), u"");
  EXPECT_EQ(EnsureTrailingBkSlash(u"C:\\dir"), u"C:\\dir\\");
  EXPECT_EQ(EnsureTrailingBkSlash(u"C:\\dir\\"), u"C:\\dir\\");
  EXPECT_EQ(EnsureTrailingChar(u'/', u"a"), u"a/");
  EXPECT_EQ(EnsureTrailingChar(u'/', u""), u"");
  EXPECT_EQ(EnsureLeadingChar(u'/', u"a"), u"/a");
  EXPECT_EQ(EnsureLeadingChar(u'/', u"/a"), u"/a");
  EXPECT_EQ(EnsureLeadingChar(u'/', u""), u"");
}

TEST(Editing, AlignmentAndAbbreviation) {
  // Three blanks are to be shared out, and the odd one goes to the right. Text that is too long
  // keeps its beginning, in RightString too.
  EXPECT_EQ(CenterString(u"ab", 5), u" ab  ");
  EXPECT_EQ(CenterString(u"abcdef", 3), u"abc");
  EXPECT_EQ(RightString(u"abcdef", 3), u"abc");
  EXPECT_EQ(RightString(u"ab", 4), u"  ab");
  EXPECT_EQ(LeftString(u"ab", 4), u"ab  ");
  EXPECT_EQ(LeftString(u"abc", 0), u"");
  EXPECT_EQ(LeftString(u"ab", 300), u"ab" + String(253, u' '));  // lengths clamp to 255
  // The two dots count towards the width: 3 characters + 2 dots = 5. Text that fits exactly is not
  // shortened.
  EXPECT_EQ(AbbrevString(u"abcdefgh", 5), u"abc..");
  EXPECT_EQ(AbbrevString(u"abc", 5), u"abc");
  EXPECT_EQ(AbbrevString(u"abc", 2), u"..");
  EXPECT_EQ(AbbrevString(u"abc", 3), u"abc");
}

TEST(Editing, ReducedCharacterSets) {
  // Each refused character becomes one underscore, so the length stays at 7.
  EXPECT_EQ(ReduceStringToAZ09(u"a-b c\u00E49"), u"a_b_c_9");
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u"a b*c"), u"a_b_c");
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u"!#$%&'()-.@^_`{}~"), u"!#$%&'()-.@^_`{}~");
  EXPECT_EQ(ReduceStringToFN83CompliantChars(u"a+b=c\u00E4\t"), u"a_b_c__");
}

TEST(CaseChanges, CapitalizeChangeCaseDiphthongs) {
  // A hyphen starts a new word but a digit does not, hence the small r in 3rd. Later letters are
  // never lowered, as mIXED shows.
  EXPECT_EQ(CapitalizeString(u"hello world-wide 3rd"), u"Hello World-Wide 3rd");
  EXPECT_EQ(CapitalizeString(u"mIXED \u00E4bc"),
            u"MIXED \u00E4bc");  // above 127: kept, counts as a letter
  EXPECT_EQ(ChangeCase(u"aBc \u00E4\u00D6 \u0436 1"), u"AbC \u00C4\u00F6 \u0416 1");
  EXPECT_EQ(ChangeCase(u"\u00DF"), u"\u00DF");  // no one-character capital
  // The second letter of an expanded capital follows its surroundings: Ue before a small letter,
  // UE before a capital, and AE when the capital stands alone.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\u00DCbel", u"Uebel"},
      {u"\u00DCBEL", u"UEBEL"},
      {u"Ma\u00DF", u"Mass"},
      {u"\u00C4pfel", u"Aepfel"},
      {u"\u00C4RGER", u"AERGER"},
      {u"\u00C4", u"AE"},
      {u"\u00F6l \u00E4 \u00FC", u"oel ae ue"},
      {u"\u00B5m", u"um"},
      {u"\u00D6l", u"Oel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(ExpandDiphthongs(c.in), c.out);
  }
}

TEST(CaseChanges, EqualAnsiStrings) {
  EXPECT_TRUE(EqualAnsiStrings(u"\u00C4rger", u"\u00E4RGER"));
  EXPECT_TRUE(EqualAnsiStrings(u"\u0416ar", u"\u0436AR"));
  EXPECT_FALSE(EqualAnsiStrings(u"abc", u"abd"));
  EXPECT_FALSE(EqualAnsiStrings(u"abc", u"ab"));
  EXPECT_TRUE(EqualAnsiStrings(u"", u""));
}

}  // namespace
}  // namespace kyt
