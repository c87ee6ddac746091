// What the class check of writers and readers tries every writer with: the values at the edges
// of the Double and Integer ranges and texts of every kind of character, and what the 8-bit
// formats hold of a text.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/types.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

// NaN, the infinities, the largest Doubles, the normal and denormal ends, the zeros and some
// ordinary values.
inline std::vector<Double> TrialValues() {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const Double Denormal = std::numeric_limits<Double>::denorm_min();
  return {std::numeric_limits<Double>::quiet_NaN(),
          Inf,
          -Inf,
          DBL_MAX,
          -DBL_MAX,
          Denormal,
          -Denormal,
          2.2250738585072009e-308,  // the largest denormal
          DBL_MIN,
          -0.0,
          0.0,
          1e-300,
          -3e120,
          0.1,
          1.5,
          -2.75};
}

// The edges of the Integer range and its neighbours.
inline std::vector<Integer> TrialIntegers() {
  return {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
}

struct TTrialText {
  const char* Name;
  String Text;
};

// Texts of line breaks, TABs, quotes, markup characters, characters of Latin-1 and of
// Windows-1252, characters beyond both and beyond 16 bits, control characters, blanks around a
// text and the empty text.
inline std::vector<TTrialText> TrialTexts() {
  return {
      {"line breaks", u"one\r\ntwo\nthree\rfour"},
      {"TAB", u"a\tb"},
      {"quotes", u"say \"hi\", it's"},
      {"markup", u"<a b=\"c\">&amp; & ;</a>"},
      {"Latin-1", u"\u00e9\u00ff\u00a0\u00c4\u00df"},
      {"Windows-1252", u"\u20ac \u2022 \u0152 \u2039"},
      {"beyond Windows-1252", u"\u0141\u4e2d\u263c\u0126"},
      {"beyond 16 bits", u"x\U0001F600y"},
      {"control characters",
       u"a\x01"
       u"b\x1f\x7f"
       u"c"},
      {"blanks around", u"  lead and trail  "},
      {"plain", u"Plain name 1"},
      {"empty", u""},
  };
}

// A text as an 8-bit Windows-1252 file holds it: a character the code page cannot hold is '?'
// (a surrogate pair two).
inline String AsCodePage(StringView Text) {
  return AnsiToString(StringToAnsi(Text));
}

// One line of an 8-bit Windows-1252 file: line breaks as blanks.
inline String LineOfCodePage(StringView Text) {
  String t = AsCodePage(Text);
  for (Char& c : t)
    if (c == u'\r' || c == u'\n') c = u' ';
  return t;
}

// "header:Routine", the name of a writer in the class check's lists.
inline std::string WriterKey(const char* Header, const char* Routine) {
  return std::string(Header) + ":" + Routine;
}

// Writes a text file through Write (the file open for writing), then reads it through Read (the
// file open for reading from its start); Read's result.
template <class W, class Rd>
auto ThroughTextFile(const String& FileName, W&& Write, Rd&& Read) {
  TextFile F;
  F.AssignFile(FileName);
  F.Rewrite();
  Write(F);
  F.CloseFile();
  F.Reset();
  return Read(F);
}

// Removes everything in Dir, so that a writer that refuses can be seen to write nothing.
inline void ClearDir(const TempDir& Dir) {
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
    std::filesystem::remove_all(e.path());
}

// A writer of texts with its reader: RoundTrip writes a text through the writer (into the
// field the form names) and gives back what the reader read, nothing when the writer refused
// it or the reader refused what was written; Holds is what the format holds of a text, from
// the writer's header.
struct TTextForm {
  const char* Name;
  std::vector<std::string> Writers;  // "header:Routine" of the writers it tries
  std::function<std::optional<String>(const TempDir&, const String&)> RoundTrip;
  std::function<String(const String&)> Holds;
};

// What an 8-bit form without an escape gives back for a text holding a character that
// Windows-1252 cannot hold: the writer refuses it, reporting the character (U+XXXX).
inline const String RefusedBeyondCodePage = u"(refused: beyond Windows-1252)";
// Holds of such a form: the refusal for a text beyond the code page, else Holds.
inline std::function<String(const String&)> OrRefused(std::function<String(const String&)> Holds) {
  return [Holds](const String& s) {
    return FirstCharBeyondCodePage(s) ? RefusedBeyondCodePage : Holds(s);
  };
}
// A writer's report of such a character (an EConvertError's or a returned message).
inline bool ReportsCodePage(const String& Message) {
  return Message.find(u"cannot be written in the code page Windows-1252") != String::npos &&
         Message.find(u"U+") != String::npos;
}
// RoundTrip of such a form: RefusedBeyondCodePage where the writer raises the report.
inline std::function<std::optional<String>(const TempDir&, const String&)> CatchingRefusal(
    std::function<std::optional<String>(const TempDir&, const String&)> RoundTrip) {
  return [RoundTrip](const TempDir& dir, const String& s) -> std::optional<String> {
    try {
      return RoundTrip(dir, s);
    } catch (const EConvertError& e) {
      if (ReportsCodePage(e.Message())) return RefusedBeyondCodePage;
      throw;
    }
  };
}
// RefusedBeyondCodePage for a writer's returned message that reports such a character,
// nothing (a failure) for any other message.
inline std::optional<String> Refusal(const String& Message) {
  if (ReportsCodePage(Message)) return RefusedBeyondCodePage;
  return std::nullopt;
}

// The first character of Text that XML 1.0 does not have, not even as a character reference
// (U+0000 .. U+0008, U+000B, U+000C, U+000E .. U+001F, a lone surrogate, U+FFFE, U+FFFF), as
// its code; nothing when XML holds the whole text.
inline std::optional<unsigned> FirstCharOutsideXML(StringView Text) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const unsigned c = Text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
        Text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if ((c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) || (c >= 0xD800 && c <= 0xDFFF) ||
        c >= 0xFFFE)
      return c;
  }
  return std::nullopt;
}

// An XML form (its name says XML) refuses a text that XML cannot hold: its writer raises an
// EConvertError naming the character as U+XXXX and writes nothing.
inline bool IsXMLForm(const char* Name) {
  return std::string_view(Name).find("XML") != std::string_view::npos;
}

// An XML form's writer refuses Text, which holds a character XML does not have: it raises an
// EConvertError naming the character as U+XXXX and leaves no file in Dir (a replacement file
// is dropped).
inline void ExpectXMLRefuses(const TTextForm& Form, const TempDir& Dir, const String& Text) {
  const std::optional<unsigned> Bad = FirstCharOutsideXML(Text);
  ASSERT_TRUE(Bad);
  char Code[16];
  std::snprintf(Code, sizeof Code, "U+%04X", *Bad);
  SCOPED_TRACE(Code);
  ClearDir(Dir);
  try {
    // A form whose field takes only the code page may refuse such a character first.
    const std::optional<String> r = Form.RoundTrip(Dir, Text);
    if (!(r == RefusedBeyondCodePage && FirstCharBeyondCodePage(Text)))
      ADD_FAILURE() << "a character XML does not have was written";
  } catch (const EConvertError& e) {
    EXPECT_NE(StringToUtf8(e.Message()).find(Code), std::string::npos) << StringToUtf8(e.Message());
  }
  EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
}

// Every form with every trial text: the reader gives back what the format holds. An XML form
// refuses the texts XML cannot hold (the trial texts' control characters, and each kind of
// character XML 1.0 lacks between two others).
inline void ExpectTextsComeBack(const std::vector<TTextForm>& Forms) {
  TempDir Dir;
  const Char Lacking[] = {0x0000, 0x0001, 0x0008, 0x000B, 0x000C, 0x000E, 0x001F,
                          0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFE, 0xFFFF};
  for (const TTextForm& Form : Forms) {
    if (IsXMLForm(Form.Name))
      for (const Char c : Lacking) {
        SCOPED_TRACE(testing::Message() << Form.Name << ", a lacking character");
        ExpectXMLRefuses(Form, Dir, u"a" + String(1, c) + u"b");
      }
    for (const TTrialText& t : TrialTexts()) {
      SCOPED_TRACE(testing::Message() << Form.Name << ", " << t.Name);
      if (IsXMLForm(Form.Name) && FirstCharOutsideXML(t.Text)) {
        ExpectXMLRefuses(Form, Dir, t.Text);
        continue;
      }
      ClearDir(Dir);
      const std::optional<String> r = Form.RoundTrip(Dir, t.Text);
      if (!r) {
        ADD_FAILURE() << "the text was refused or did not come back";
        continue;
      }
      EXPECT_EQ(StringToUtf8(*r), StringToUtf8(Form.Holds(t.Text)));
    }
  }
}

// The writers that a list of forms tries.
template <class Form>
void AddWriters(const std::vector<Form>& Forms, std::set<std::string>& Covered) {
  for (const Form& f : Forms) Covered.insert(f.Writers.begin(), f.Writers.end());
}

}  // namespace kyt::test
