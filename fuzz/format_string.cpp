// Format with an arbitrary format string, as when a program takes its number layout from a
// form file or a setting its user typed. The first twelve bytes give a 32-bit integer and a
// Double argument (little-endian); the rest is the format. The arguments are, in order, that
// integer, a 64-bit integer, that Double, a text, a character and a small integer, so that
// every type and every '*' finds something of its kind at some index. A format of plain text,
// "%%" and the text, character and integer specifiers with their index gives the text worked
// here; a refused format raises EConvertError with one of the two documented messages, which
// name the format.
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace {

using kyt::Char;
using kyt::String;

// The text of a format made only of plain characters, "%%" and specifiers of the text (index
// 3), the character (index 4) or the integer (index 0, type d), each given its index and at
// most [-][width][.precision] of up to three digits each, written by the rules: a text cut to
// the precision, an integer's digits zero-filled to the precision after the sign, both padded
// with blanks to the width on the left (on the right with '-'). False for any other format.
bool Expected(const String& Fmt, std::int32_t I, String& Out) {
  Out.clear();
  for (std::size_t k = 0; k < Fmt.size(); ++k) {
    if (Fmt[k] != u'%') {
      Out += Fmt[k];
      continue;
    }
    auto at = [&](std::size_t j) { return j < Fmt.size() ? Fmt[j] : Char(0); };
    if (at(k + 1) == u'%') {
      Out += u'%';
      ++k;
      continue;
    }
    const Char index = at(k + 1);
    if ((index != u'0' && index != u'3' && index != u'4') || at(k + 2) != u':') return false;
    std::size_t j = k + 3;
    const bool left = at(j) == u'-';
    if (left) ++j;
    auto number = [&](int& Value) {
      int n = 0;
      Value = 0;
      for (; at(j) >= u'0' && at(j) <= u'9'; ++j, ++n) Value = Value * 10 + (at(j) - u'0');
      return n <= 3;
    };
    int width = 0, precision = -1;
    if (!number(width)) return false;
    if (at(j) == u'.' && (++j, !number(precision))) return false;
    const Char type = static_cast<Char>(at(j) | 0x20);
    String field;
    if (index == u'0' && type == u'd') {
      const std::int64_t v = I;
      const std::string digits = std::to_string(v < 0 ? -v : v);
      if (v < 0) field += u'-';
      if (precision > static_cast<int>(digits.size()))
        field.append(static_cast<std::size_t>(precision) - digits.size(), u'0');
      field.append(digits.begin(), digits.end());
    } else if (index != u'0' && type == u's') {
      field = index == u'3' ? String(u"text") : String(u"c");
      if (precision >= 0 && field.size() > static_cast<std::size_t>(precision))
        field.resize(static_cast<std::size_t>(precision));
    } else {
      return false;
    }
    const std::size_t pad = field.size() < static_cast<std::size_t>(width)
                                ? static_cast<std::size_t>(width) - field.size()
                                : 0;
    Out += left ? field + String(pad, u' ') : String(pad, u' ') + field;
    k = j;
  }
  return true;
}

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
  kyt::String want;
  if (Expected(fmt, i, want) && out != want) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
