// The string library's number scanners on arbitrary text, walked from start to end as a
// program reading a list of numbers does, and its validity tests. The first byte chooses the
// options (exponent allowed, separator, scanner), the rest is the text.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t opt = Data[0];
  const kyt::String s = kyt::fuzz::TextOf(Data + 1, Size - 1);
  const kyt::Integer len = kyt::Length(s);
  const bool allowExp = (opt & 1) != 0;
  const kyt::Integer decPChar = (opt >> 1) & 3;
  kyt::IsValidDecInt(s);
  kyt::IsValidDouble(s, allowExp, static_cast<kyt::TDecPSep>(decPChar));

  // Positions outside the text leave CurPos as it is.
  for (kyt::Integer bad : {-1, 0, len + 1, len + 2}) {
    kyt::Integer p = bad;
    kyt::ScanFPNum(s, allowExp, decPChar, p);
    kyt::ScanDecimal(s, p);
    kyt::ScanHex(s, p);
    if (p != bad) __builtin_trap();
  }
  // A walk through the text: every scan ends inside the text or just after it, never before
  // where it started; a scan that does not move skips one character.
  kyt::Integer pos = 1;
  while (pos <= len) {
    const kyt::Integer start = pos;
    switch ((opt >> 3) % 3) {
      case 0:
        kyt::ScanFPNum(s, allowExp, decPChar, pos);
        break;
      case 1:
        kyt::ScanDecimal(s, pos);
        break;
      default:
        kyt::ScanHex(s, pos);
        break;
    }
    if (pos < start || pos > len + 1) __builtin_trap();
    if (pos == start) ++pos;
  }
  return 0;
}
