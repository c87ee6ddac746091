// Tokenize and the other splitting routines on arbitrary text; the first byte gives the length
// of the separator text that precedes the text to split.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::String sep, s;
  kyt::fuzz::TwoTexts(Data, Size, sep, s);
  const kyt::Integer len = kyt::Length(s);
  kyt::TOpenStringArray tokens;
  const kyt::Integer n = kyt::Tokenize(s, sep, tokens);
  // Even an empty text has to give one token, and the count has to match the array and stay within
  // 1000.
  if (n != static_cast<kyt::Integer>(tokens.size()) || n < 1 || n > 1000) __builtin_trap();
  // The third argument is the separator's own first character here, so both roles fall on one
  // character; an empty separator has none, hence the backslash.
  kyt::Tokenize(s, sep, sep.empty() ? u'\\' : sep[0], tokens);
  kyt::Tokenize(s, sep, u'\\', tokens);
  for (kyt::Integer i : {-1, 0, 1, 2, 5}) kyt::ExtractSubString(s, i, sep);
  kyt::String before, after;
  kyt::SplitString(s, sep, true, before, after);
  kyt::ExtractAfterTrigger(s, sep, false);
  kyt::ExtractBeforeTrigger(s, sep, true);
  // Positions run from before the text to just past it: a length of 10 gives -1, 0, 1, 5, 10 and
  // 11.
  for (kyt::Integer p : {-1, 0, 1, len / 2, len, len + 1}) {
    kyt::Integer start = 0, end = 0;
    kyt::ExtractWordFromString(s, p, start, end);
    kyt::Integer line = 0, col = 0;
    kyt::TextLineCoords(s, p, line, col);
  }
  for (kyt::Integer mode = 0; mode <= 5; ++mode) {
    kyt::Integer pos = 1;
    bool eos = false;
    for (int k = 0; !eos && k < 100000; ++k) {
      const kyt::Integer before = pos;
      kyt::ReadLnString(s, pos, eos, mode);
      if (pos < before) __builtin_trap();
      // A position that stands still ends the mode, since repeating the call could loop without
      // progress; one that moves back traps.
      if (pos == before) break;
    }
  }
  for (kyt::Integer i : {0, 1, 2, 3})
    kyt::ExtractParam(s, i, sep.empty() ? u',' : sep[0], u'"', u"default");
  kyt::DetectCSVDelimiter(s);
  kyt::ConvertToTabs(s, true, true);
  kyt::String name;
  kyt::TQuotedStrState state = kyt::vsStart;
  // The state and the partial name carry over from character to character, so both are reset once
  // a name is complete.
  for (kyt::Char c : s)
    if (kyt::ParseQuotedName(c, u'"', name, state)) {
      name.clear();
      state = kyt::vsStart;
    }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
