// TGrep compiling an arbitrary pattern and matching it against an arbitrary text, finding every
// match in turn as a search-and-highlight loop does. The first byte gives the pattern's length;
// its top bit selects IgnoreCase.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  std::vector<std::uint8_t> copy(Data, Data + Size);
  const bool ignoreCase = (copy[0] & 0x80) != 0;
  copy[0] &= 0x7F;
  kyt::String pattern, text;
  kyt::fuzz::TwoTexts(copy.data(), copy.size(), pattern, text);
  kyt::TGrep grep;
  grep.SetStopOnError(false);
  grep.SetIgnoreCase(ignoreCase);
  grep.SetRegExp(pattern);
  kyt::TGrep::ErrorText(grep.LastError());
  for (kyt::Integer k = 1; k <= grep.NrOfRegExpTokens(); ++k) grep.RegExpToken(k);
  kyt::Integer start = 1;
  for (int n = 0; n < 1000; ++n) {
    grep.SetSearchStartPos(start);
    kyt::Integer pos = 0;
    if (!grep.MatchString(text, pos)) break;
    // An empty match ends before it starts; a match found before the start position (an empty
    // one at the end of the text) ends the loop.
    if (grep.MatchStartPos() < start) break;
    start = std::max(grep.MatchEndPos(), grep.MatchStartPos()) + 1;
  }
  // The raising form of a bad pattern.
  kyt::TGrep strict;
  try {
    strict.SetRegExp(pattern);
  } catch (const kyt::EKYTStringlError&) {
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
