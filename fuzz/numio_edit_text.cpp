// The number edit box on arbitrary text: the first byte chooses the input format and the
// separator setting, the rest is the text, converted directly and set as an application
// would. A text the box keeps must convert, and the text the box writes for a converted value
// must convert again.
#include <cmath>

#include "controls/KYT_NumIO.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kyt;
  if (Size == 0) return 0;
  static TNumIO* box = [] {
    auto* b = new TNumIO();
    b->SetRangeLow(-1e300);
    b->SetRangeHigh(1e300);
    return b;
  }();
  const auto format = static_cast<TInFormat>(Data[0] & 7);
  const auto sep = static_cast<TDecPSep>((Data[0] >> 3) & 3);
  const String s = fuzz::TextOf(Data + 1, Size - 1);

  box->SetDecPlaceSep(sep);
  box->SetInputFormat(format);
  Double v = 0.0;
  const bool ok = box->ConvertNumString(s, v);
  if (ok && std::isnan(v)) __builtin_trap();

  // Two different texts leave the internal-change flag lowered whatever the text was.
  box->SetEditText(u"#");
  box->SetEditText(u"0");
  box->SetText(s);
  Double kept = 0.0;
  if (!box->Text().empty() && box->Text() == s && box->LastValidText() == s &&
      !box->ConvertNumString(box->Text(), kept))
    __builtin_trap();
  box->Value();

  if (ok && std::isfinite(v) && std::fabs(v) < 2e9) {
    box->SetValue(v);
    Double back = 0.0;
    if (!box->ConvertNumString(box->Text(), back)) __builtin_trap();
  }
  return 0;
}
