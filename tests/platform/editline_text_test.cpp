// The edit line's text under replacements at the start, inside and at the end, one after
// another without reading the text between them, and a replacement by the text itself.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/editline.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

TEST(EditLineText, ReplacementsAnywhereGiveThePlainResult) {
  struct TStep {
    Integer Start, Count;
    String Value;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    const char16_t* Want;  // worked by hand from "abcdef"
  };
  const TCase cases[] = {
      {"start", {{0, 0, u"x"}, {0, 0, u"y"}, {0, 1, u""}}, u"xabcdef"},
      {"inside", {{3, 0, u"12"}, {5, 1, u""}, {1, 2, u"BC"}}, u"aBC12ef"},
      {"end then start", {{6, 0, u"gh"}, {0, 2, u""}, {4, 2, u"!"}}, u"cdef!"},
      {"long inserts", {{2, 0, String(100, u'-')}, {2, 99, u""}, {3, 0, u"+"}}, u"ab-+cdef"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditLine line;
    line.SetText(u"abcdef");
    for (const TStep& s : c.Steps) line.ReplaceRange(s.Start, s.Count, s.Value);
    EXPECT_EQ(StringToUtf8(line.Text()), StringToUtf8(c.Want));
    EXPECT_EQ(line.Size(), Length(String(c.Want)));
  }
}

TEST(EditLineText, TheTextPutInFromItself) {
  TEditLine line;
  line.SetText(u"abc");
  line.ReplaceRange(1, 1, line.Text());
  EXPECT_EQ(StringToUtf8(line.Text()), "aabcc");
}

}  // namespace
}  // namespace kyt
