// The XML tag scanners of strings on arbitrary text: ReadNextTagInString and
// DetectNextTagInString walking the whole text, ScanStringForXMLTag and ScanForXMLAttrib.
// ReadNextTagInString must give what the character-by-character reader gives.
#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  const kyt::Integer len = kyt::Length(s);
  const std::vector<kyt::String> tags = {u"item", u"name", u"a", u"?"};
  kyt::String attributes, content;

  kyt::Integer pos = 1;
  // The reference reader keeps its own position, starting at 1 like pos, and is never set back to
  // it.
  kyt::detail::TStringSource ref{s, 1};
  for (int n = 0; pos <= len && n < 100000; ++n) {
    const kyt::Integer before = pos;
    // Content comes before attributes in this call, while ReadNextTag below takes them the other
    // way round.
    const kyt::Integer ix = kyt::ReadNextTagInString(s, pos, tags, content, attributes);
    kyt::String refAttributes, refContent;
    // Comparing positions as well catches a drift at the tag that caused it, before the next round
    // starts from different places.
    if (kyt::detail::ReadNextTag(ref, tags, refAttributes, refContent, true) != ix ||
        refAttributes != attributes || refContent != content || ref.Pos != pos)
      __builtin_trap();
    kyt::ScanForXMLAttrib(attributes, u"x");
    if (pos <= before) break;
  }
  pos = 1;
  for (int n = 0; pos <= len && n < 100000; ++n) {
    kyt::Integer second = 0;
    bool isEnd = false;
    if (kyt::DetectNextTagInString(s, pos, second, tags, attributes, isEnd) < 0) break;
    // With second inside pos to len, the step below moves forward and ends at len + 1 at most,
    // which stops the loop.
    if (second < pos || second > len) __builtin_trap();
    pos = second + 1;
  }
  for (kyt::Integer start : {-1, 0, 1, 2, len, len + 1, len + 2})
    kyt::ScanStringForXMLTag(s, start, u"item", attributes, content);
  // The whole text serves as attribute text here, including forms that the tag readers might not
  // hand out.
  kyt::ScanForXMLAttrib(s, u"x");
  kyt::ScanForXMLAttrib(s, u"");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
