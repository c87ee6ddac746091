// The string library's number scanners on arbitrary text, walked from start to end as a
// program reading a list of numbers does, and its validity tests. The first byte chooses the
// options (exponent allowed, separator, scanner), the rest is the text. The byte forms of the
// scanners must agree with the String forms on the same characters.
#include <bit>
#include <cstdint>
#include <string_view>

#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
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
  // The byte forms from every position, against the String forms on the bytes taken one by one.
  const std::string_view bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  kyt::String latin(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) latin[i] = static_cast<std::uint8_t>(bytes[i]);
  for (kyt::Integer start = 0; start <= kyt::Length(latin) + 1 && start < 200; ++start) {
    kyt::Integer p8 = start, p16 = start;
    const double a = kyt::ScanFPNum(bytes, allowExp, decPChar, p8);
    const double b = kyt::ScanFPNum(latin, allowExp, decPChar, p16);
    if (std::bit_cast<std::uint64_t>(a) != std::bit_cast<std::uint64_t>(b) || p8 != p16)
      __builtin_trap();
    p8 = p16 = start;
    if (kyt::ScanDecimal(bytes, p8) != kyt::ScanDecimal(latin, p16) || p8 != p16) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
