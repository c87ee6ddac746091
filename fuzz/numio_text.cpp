// The number entry's text handling on arbitrary text, as an application sets it or a user
// pastes it: the first byte chooses the input format and the separator setting, the rest is
// the text. A text the field takes must pass its own check, its value must read without
// fault, and the text the field writes for that value must pass the check again. The unit's
// number-text routines run on the same text.
#include "controls/KYT_NumIO.h"
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math1.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kyt;
  if (Size == 0) return 0;
  // One field for every run (it holds a hidden window and the caret timer).
  static TNumIO2* field = new TNumIO2();
  const auto format = static_cast<TInFormat>(Data[0] & 7);
  const auto sep = static_cast<TDecPSep>((Data[0] >> 3) & 3);
  const String s = fuzz::TextOf(Data + 1, Size - 1);

  IsValidFPNum(s, sep);
  IsValidHex(s);
  IsValidOct(s);
  IsValidBin(s);
  const Integer len = Length(s);
  for (Integer pos = 1; pos <= len;) {
    const Integer start = pos;
    (Data[0] & 0x20) != 0 ? ScanOctal(s, pos) : ScanBin(s, pos);
    if (pos < start || pos > len + 1) __builtin_trap();
    if (pos == start) ++pos;
  }

  field->SetDecPlaceSep(sep);
  field->SetInputFormat(format);
  field->SetText(u"");
  field->SetText(s);
  if (!field->Text().empty() && !field->CheckValidity(field->Text())) __builtin_trap();
  const Double v = field->Value();
  field->CheckValidity(s);
  field->OutOfRange();
  try {
    field->IntegerValue();
  } catch (const EKYTNumIO2Error&) {
    if (v >= -2147483648.0 && v <= 2147483647.0) __builtin_trap();
  }
  field->SetSelBegin(len / 2);
  field->SetSelEnd(len);
  field->XCoordsToCharPos(static_cast<Integer>(Size) * 3);
  field->SetValue(v);
  if (!field->CheckValidity(field->Text())) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
