// The date picker's format language on arbitrary text, as a format comes from a form file or a
// column's format string: parsing never fails, every token is a known kind of a length its
// letter allows, and writing a date after it gives the same text as writing its tokens one by
// one.
#include "fuzz/fuzz_input.h"
#include "platform/controls/comctrls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String format = kyt::fuzz::TextOf(Data, Size);
  const kyt::TDateTime when = kyt::EncodeDate(2024, 2, 29) + kyt::EncodeTime(13, 5, 7, 0);
  kyt::String joined;
  for (const kyt::TPickerToken& t : kyt::ParsePickerFormat(format)) {
    if (t.Length < 1 || t.Length > (t.Kind == kyt::pfLiteral ? static_cast<kyt::Integer>(Size) : 5))
      __builtin_trap();
    if (t.Kind != kyt::pfLiteral && !t.Text.empty()) __builtin_trap();
    joined += kyt::PickerTokenText(t, when);
  }
  if (joined != kyt::FormatPickerDateTime(format, when)) __builtin_trap();
  return 0;
}
