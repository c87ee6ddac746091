// ScanDateTime with an arbitrary mask and text, as when a program reads dates in a layout its
// user typed. The first byte gives the mask's length; its top bits choose the language.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math1.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  std::vector<std::uint8_t> copy(Data, Data + Size);
  const auto language = static_cast<kyt::TLanguage>((copy[0] >> 6) + 1);
  copy[0] &= 0x3F;
  kyt::String format, text;
  kyt::fuzz::TwoTexts(copy.data(), copy.size(), format, text);
  kyt::Integer status = 0;
  try {
    const kyt::TDateTime t = kyt::ScanDateTime(text, format, language, status);
    if (status != 0 && t != 0.0) __builtin_trap();
  } catch (const kyt::EConvertError&) {
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
