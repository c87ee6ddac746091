/*
 * Exercises TGrep, which compiles a pattern into a list of tokens and then searches texts with
 * that list. Setting the pattern or the case flag compiles at once and leaves an error code and
 * the tokens built; MatchString then reports where the first hit starts and ends, counted from 1.
 * Loops inside a pattern take as little as they can, but a quantified last token takes its whole
 * run, so results can differ from those of common regex engines. Most tests get their object from
 * Compiled, which switches exceptions off so that the error code can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/KYT_stringl.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Compiles Pattern without raising and returns the component.
std::unique_ptr<TGrep> Compiled(const String& Pattern, bool IgnoreCase = false) {
  auto g = std::make_unique<TGrep>(nullptr);
  // This must come before SetRegExp, which compiles at once and would raise on a bad pattern.
  g->SetStopOnError(false);
  g->SetIgnoreCase(IgnoreCase);
  g->SetRegExp(Pattern);
  return g;
}

TEST(Grep, DefaultsAfterCreate) {
  TGrep g(nullptr);
  EXPECT_FALSE(g.IgnoreCase());
  EXPECT_TRUE(g.StopOnError());
  EXPECT_EQ(g.SearchStartPos(), 1);
  EXPECT_EQ(g.MatchStartPos(), 0);
  EXPECT_EQ(g.MatchEndPos(), 0);
  EXPECT_EQ(g.NrOfRegExpTokens(), 0);
  // The odd start value shows that a failed call writes 0 and does not leave the argument alone.
  Integer pos = 9;
  EXPECT_FALSE(g.MatchString(u"abc", pos));  // nothing compiled
  EXPECT_EQ(pos, 0);
}

TEST(Grep, CompileErrors) {
  // Code 9 covers a second quantifier in a row as well as one after ^. The anchor rules hold
  // inside groups too, as (a^) shows. A set or group still open at the end of the pattern is
  // accepted with code 0, and so is an empty pattern.
  struct Case {
    const char16_t* pattern;
    Integer code;
  } cases[] = {
      {u"*a", 1}, {u"$", 1},     {u"+x", 1},     {u"?x", 1},   {u"a^", 2},   {u"a$b", 3},
      {u"[]", 4}, {u"[a^b]", 5}, {u"a]", 6},     {u"[-a]", 7}, {u"[a]-", 7}, {u"a)", 8},
      {u"^*", 9}, {u"a**", 9},   {u"(ab)*+", 9}, {u"(a^)", 2}, {u"[a]^", 2}, {u")", 8},
      {u"]", 6},  {u"abc", 0},   {u"[a-", 0},    {u"(ab", 0},  {u"", 0},     {u"[\u0100]", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.pattern));
    EXPECT_EQ(Compiled(c.pattern)->LastError(), c.code);
  }
}

TEST(Grep, LimitsOfTheCompiledExpression) {
  // 65 tokens: alternate any-character and set tokens.
  String many;
  // Plain characters would merge into one token, so the pattern avoids them: 33 dots and 32 sets
  // make 65 tokens, one more than fit.
  for (int i = 0; i < 65; ++i) many += (i % 2 == 0) ? u"." : u"[a]";
  auto g = Compiled(many);
  EXPECT_EQ(g->LastError(), 10);
  EXPECT_EQ(g->NrOfRegExpTokens(), 64);  // the tokens built so far stay
  // One literal holds at most 255 characters, and putting it in a group does not raise the limit.
  EXPECT_EQ(Compiled(String(255, u'x'))->LastError(), 0);
  EXPECT_EQ(Compiled(String(256, u'x'))->LastError(), 11);
  EXPECT_EQ(Compiled(u"(" + String(256, u'x') + u")")->LastError(), 11);
}

TEST(Grep, RaisesWithComponentNameWhenStopOnError) {
  TGrep g(nullptr);
  g.SetName(u"Grep1");
  KYT_EXPECT_RAISES(
      g.SetRegExp(u"a)"), EKYTStringlError,
      u"Component \"Grep1\": error in regular expression - mismatch of group brackets");
  EXPECT_EQ(g.RegExp(), u"a)");  // stored anyway
  EXPECT_EQ(g.LastError(), 8);
  g.SetIgnoreCase(true);  // recompiles without raising
  EXPECT_EQ(g.LastError(), 8);
}

TEST(Grep, TokensOfCompiledPatterns) {
  // Literal text starts at index 1 of Params. NumChars is -1 for a negated set, so it is raised to
  // 0 to keep the range valid.
  auto lit = [](const TGrepToken& t) {
    return String(t.Params.begin() + 1, t.Params.begin() + 1 + std::max(t.NumChars, 0));
  };
  // A quantifier binds to the last character only, so the literal abc is split into ab and a
  // repeated c.
  auto g = Compiled(u"abc*");
  ASSERT_EQ(g->NrOfRegExpTokens(), 2);
  EXPECT_EQ(g->RegExpToken(1).Action, taNormal);
  EXPECT_EQ(lit(g->RegExpToken(1)), u"ab");
  EXPECT_EQ(g->RegExpToken(2).Action, taMult0);
  EXPECT_EQ(lit(g->RegExpToken(2)), u"c");
  EXPECT_EQ(g->RegExpToken(99).Action, taMult0);  // above the count: the last token
  EXPECT_EQ(g->RegExpToken(0).Action, taNormal);  // below 1: token 1

  g = Compiled(u"(ab)*(cd)");
  ASSERT_EQ(g->NrOfRegExpTokens(), 2);
  EXPECT_EQ(g->RegExpToken(1).Action, taMult0);
  EXPECT_EQ(lit(g->RegExpToken(1)), u"ab");
  EXPECT_EQ(lit(g->RegExpToken(2)), u"cd");

  // Group brackets keep literals apart even without a quantifier: this gives ab and cd, not one
  // token abcd.
  g = Compiled(u"(ab)(cd)");
  ASSERT_EQ(g->NrOfRegExpTokens(), 2);
  EXPECT_EQ(lit(g->RegExpToken(1)), u"ab");

  g = Compiled(u"\\#41");
  ASSERT_EQ(g->NrOfRegExpTokens(), 1);
  EXPECT_EQ(lit(g->RegExpToken(1)), u"A");
  // A doubled backslash stands for a literal one, so the text after it is no longer read as a hex
  // code.
  g = Compiled(u"\\\\#41");
  ASSERT_EQ(g->NrOfRegExpTokens(), 1);
  EXPECT_EQ(lit(g->RegExpToken(1)), u"\\#41");
  g = Compiled(u"\\#41", true);  // resolved after folding: a capital letter stays
  EXPECT_EQ(lit(g->RegExpToken(1)), u"A");

  g = Compiled(u"[^a-c]");
  // A copy is needed because g is replaced further down. In a set token Params is indexed by
  // character code, with '*' for members and a blank for the rest. Negation is already worked into
  // these marks, so a is blank and d is marked.
  TGrepToken t = g->RegExpToken(1);
  EXPECT_EQ(t.Action, taSet);
  EXPECT_EQ(t.NumChars, -1);
  EXPECT_EQ(t.Params['a'], u' ');
  EXPECT_EQ(t.Params['d'], u'*');
  EXPECT_EQ(t.Params[0], u'*');
  g = Compiled(u"[z-x]");  // reversed range
  t = g->RegExpToken(1);
  EXPECT_EQ(t.Params['y'], u'*');
  EXPECT_EQ(t.Params['w'], u' ');
}

TEST(Grep, MatchPositions) {
  // The columns are pattern, text, whether a hit is expected, and its first and last position.
  // Compare a.*c, which stops at the first c of abcbc (1 to 3), with a[bc]*, whose last token runs
  // on to 5. In ab* on a, the loop would have to begin at position 2, past the end, so there is no
  // hit.
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool found;
    Integer start, end;
  } cases[] = {
      // Cross-checked with python3 re.search (start+1, end), lazy forms where ours are lazy:
      {u"abc", u"xxabcxx", true, 3, 5},   // abc
      {u"^ab", u"abc", true, 1, 2},       // ^ab
      {u"ab$", u"cab", true, 2, 3},       // ab$
      {u"a.c", u"abc", true, 1, 3},       // a.c
      {u"a.*c", u"abcbc", true, 1, 3},    // a.*?c
      {u"[0-9]+", u"ab123", true, 3, 5},  // [0-9]+
      {u"[^0-9]", u"123", false, 0, 0},   // [^0-9]: no match
      {u"ab?c", u"ac", true, 1, 2},       // ab?c
      {u"x[a-c]y", u"--xby", true, 3, 5},
      {u"[a-c]", u"c", true, 1, 1},          // both ends of a range belong to it
      {u"[a-c]", u"a", true, 1, 1},          // [a-c]
      {u"[a-c]", u"d", false, 0, 0},         // [a-c]: no match
      {u"[^a-c]", u"c", false, 0, 0},        // [^a-c]: no match
      {u"[x0-9a-c]+", u"-c9x", true, 2, 4},  // [x0-9a-c]+
      // The dialect's own rules:
      {u"^ab", u"cab", false, 0, 0},
      {u"ab?c", u"abc", true, 1, 3},
      {u"a[bc]*", u"abcbc", true, 1, 5},  // a quantified last token takes the whole run
      {u"(ab)+c", u"ababc", true, 1, 5},
      {u"(ab)(cd)", u"xabcd", true, 2, 5},
      {u"ab*", u"a", false, 0, 0},    // zero-or-more cannot start past the end
      {u".*$", u"abc", false, 0, 0},  // any-character loops stop at the last character
      {u"(ab)*$", u"cab", true, 2, 3},
      {u"a.", u"a", false, 0, 0},  // '.' needs a character
      {u"a.+", u"a", false, 0, 0},
      {u"b*", u"abc", true, 1, 3},  // a lone zero-or-more matches the whole text
      {u"[a-c]?d", u"xd", true, 2, 2},
      {u"a(bc)?d", u"abcd", true, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.pattern) + " / " + StringToUtf8(c.text));
    auto g = Compiled(c.pattern);
    // A pattern that failed to compile could otherwise pass the rows that expect no hit.
    ASSERT_EQ(g->LastError(), 0);
    Integer pos = -1;
    EXPECT_EQ(g->MatchString(c.text, pos), c.found);
    // Positions are compared for hits only; the zeros in the other rows are not checked.
    if (c.found) {
      EXPECT_EQ(pos, c.start);
      EXPECT_EQ(g->MatchStartPos(), c.start);
      EXPECT_EQ(g->MatchEndPos(), c.end);
    }
  }
}

TEST(Grep, QuantifiersInARowOnLongRuns) {
  // Eight zero-or-more tokens before a literal over a run of 300 a's: a plain backtracking
  // search tries about 300^8 splits before it can fail. Positions counted by hand.
  auto g = Compiled(u"a*a*a*a*a*a*a*a*b");
  ASSERT_EQ(g->LastError(), 0);
  const String run(300, u'a');
  // The first row is the costly one, as each start has to fail. In the last, c at 301 breaks the
  // run, so the hit begins at 302, takes five a's up to 306 and ends with b at 307.
  struct Case {
    String text;
    bool found;
    Integer start, end;
  } cases[] = {
      {run, false, 0, 0},
      {run + u"b", true, 1, 301},
      {run + u"c" + String(5, u'a') + u"b", true, 302, 307},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    Integer pos = -1;
    ASSERT_EQ(g->MatchString(c.text, pos), c.found);
    if (c.found) {
      EXPECT_EQ(pos, c.start);
      EXPECT_EQ(g->MatchEndPos(), c.end);
    }
  }
}

TEST(Grep, SearchStartPosAndIgnoreCase) {
  auto g = Compiled(u"abc");
  Integer pos = 0;
  // The start position is inclusive and limits where a hit may begin: abc at 3 is missed from 4
  // and found from 3. The reported position still counts from the beginning of the text.
  g->SetSearchStartPos(4);
  EXPECT_FALSE(g->MatchString(u"xxabcxx", pos));
  g->SetSearchStartPos(3);
  EXPECT_TRUE(g->MatchString(u"xxabcxx", pos));
  EXPECT_EQ(pos, 3);

  auto h = Compiled(u"ABC", true);
  EXPECT_TRUE(h->MatchString(u"xabcx", pos));
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(h->MatchString(u"xABCx", pos));
  // The stored pattern keeps its capitals, so recompiling with case respected searches for ABC
  // again and misses abc.
  h->SetIgnoreCase(false);
  EXPECT_FALSE(h->MatchString(u"xabcx", pos));

  auto star = Compiled(u"x*");
  star->SetSearchStartPos(5);
  EXPECT_FALSE(star->MatchString(u"abc", pos));  // shorter than the start position
  // Empty text is matched by a lone zero-or-more token although the start position is still 5; the
  // end position 0 marks a hit without characters.
  EXPECT_TRUE(star->MatchString(u"", pos));
  EXPECT_EQ(star->MatchEndPos(), 0);
}

TEST(Grep, PrintRegExpDump) {
  const test::TempDir dir;
  const std::string path = dir.Path("dump.txt");
  // The pattern yields nine tokens that cover anchors, a literal, any-character, a set, and
  // quantified strings, sets and any-character loops.
  auto g = Compiled(u"^a.[xy]b*[0-1]+(cd)?.*$");
  g->PrintRegExp(Utf8ToString(path));
  // Binary mode keeps the CR LF line ends as written, so the comparison holds on every platform.
  std::ifstream f(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(f)), {});
  // Token names are right-aligned to nine characters, the length of taAnyByte.
  EXPECT_EQ(text,
            "    taBol: \r\n"
            " taNormal: a\r\n"
            "taAnyByte: \r\n"
            "    taSet: xy\r\n"
            "  taMult0: (string) b\r\n"
            "  taMult1: (set) 01\r\n"
            "   taOpti: (string) cd\r\n"
            "  taMult0: (anychar) \r\n"
            "    taEol: \r\n"
            "no errors\r\n");
  auto bad = Compiled(u"a)");
  bad->PrintRegExp(Utf8ToString(path));
  std::ifstream f2(path, std::ios::binary);
  std::string text2((std::istreambuf_iterator<char>(f2)), {});
  // The second dump replaces the first in the same file. It lists the tokens built before the
  // error, then the bare error text without the component name that the exception carries.
  EXPECT_EQ(text2, " taNormal: a\r\nmismatch of group brackets\r\n");
  // A file that cannot be opened raises even though StopOnError is off for g; that switch does not
  // cover file errors.
  EXPECT_THROW(g->PrintRegExp(u"/nonexistent_dir_kyt/x.txt"), EInOutError);
}

}  // namespace
}  // namespace kyt
