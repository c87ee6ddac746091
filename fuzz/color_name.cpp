// StringToColor on arbitrary text, as when a colour is read from a setting or a form file: a
// name or an integer gives a colour, anything else EConvertError; a colour's text reads back
// as the same colour.
#include "fuzz/fuzz_input.h"
#include "platform/graphics/colors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  try {
    const kyt::TColor c = kyt::StringToColor(s);
    if (kyt::StringToColor(kyt::ColorToString(c)) != c) __builtin_trap();
  } catch (const kyt::EConvertError&) {
    // not a colour
  }
  return 0;
}
