// FormatDateTime with an arbitrary format, as a label's or a column's date format comes from
// its user. The first eight bytes are the date (a little-endian Double: any value, NaN and
// dates outside the years 1..9999 included); the rest is the format. A format (not empty)
// holding no letter, quote, '/' or ':' is copied as it stands, and the empty format writes
// what "c" writes.
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/datetime.h"

namespace {

bool PlainText(const kyt::String& s) {
  for (const kyt::Char c : s)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\'' || c == u'"' ||
        c == u'/' || c == u':')
      return false;
  return true;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 8) return 0;
  double when = 0;
  std::memcpy(&when, Data, 8);
  const kyt::String fmt = kyt::fuzz::TextOf(Data + 8, Size - 8);
  const kyt::String out = kyt::FormatDateTime(fmt, when);
  if (!fmt.empty() && PlainText(fmt) && out != fmt) __builtin_trap();
  if (fmt.empty() && out != kyt::FormatDateTime(u"c", when)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
