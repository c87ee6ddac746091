// ScanDateTime with an arbitrary mask and text, as when a program reads dates in a layout its
// user typed. The first byte gives the mask's length; its top bits choose the language. A failed
// reading gives 0; a reading succeeds only on text it read: the empty mask takes the empty text
// alone, and a mask of fields of fixed width (yyyy, yy, MM, dd, HH, hh, mm, ss) and plain
// characters that ends in a field no longer succeeds once a digit is appended to the whole text
// it read.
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
    if (status != 0) return 0;
    if (format.empty() && !text.empty()) __builtin_trap();
    // A mask of fixed-width fields and plain characters (no quotes, names or one-letter
    // fields) reads a known number of characters; when that was the whole text and the mask
    // ends in a field, a digit more is one the field does not take.
    std::size_t width = 0;
    bool plain = !format.empty();
    for (std::size_t k = 0; k < format.size() && plain;) {
      const kyt::Char c = format[k];
      std::size_t n = 1;
      while (k + n < format.size() && format[k + n] == c) ++n;
      if (kyt::String(u"yMdHhmst").find(c) != kyt::String::npos) {
        plain = (c == u'y' && (n == 2 || n == 4)) || (c != u'y' && c != u't' && n == 2);
      } else {
        plain = c != u'\'';
      }
      width += n;
      k += n;
    }
    if (plain && width == text.size() &&
        kyt::String(u"yMdHhms").find(format.back()) != kyt::String::npos) {
      kyt::Integer again = 0;
      kyt::ScanDateTime(text + u"7", format, language, again);
      if (again == 0) __builtin_trap();
    }
  } catch (const kyt::EConvertError&) {
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
