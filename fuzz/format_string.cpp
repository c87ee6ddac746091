// Format with an arbitrary format string, as when a program takes its number layout from a
// form file or a setting its user typed. The first twelve bytes give a 32-bit integer and a
// Double argument (little-endian); the rest is the format. The arguments are, in order, that
// integer, a 64-bit integer, that Double, a text, a character and a small integer, so that
// every type and every '*' finds something of its kind at some index. A format without '%' is
// its own text; a refused format raises EConvertError with one of the two documented
// messages, which name the format.
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 12) return 0;
  std::int32_t i = 0;
  double d = 0;
  std::memcpy(&i, Data, 4);
  std::memcpy(&d, Data + 4, 8);
  const kyt::String fmt = kyt::fuzz::TextOf(Data + 12, Size - 12);
  kyt::String out;
  try {
    out = kyt::Format(fmt, {i, kyt::Int64{-1234567890123}, d, u"text", kyt::Char(u'c'), 7});
  } catch (const kyt::EConvertError& e) {
    if (e.Message() != u"Format '" + fmt + u"' invalid or incompatible with argument" &&
        e.Message() != u"No argument for format '" + fmt + u"'")
      __builtin_trap();
    return 0;
  }
  if (fmt.find(u'%') == kyt::String::npos && out != fmt) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
