// The seven-segment display showing an arbitrary caption, as a program shows a text it was
// given. Byte 0 gives the number of digits of the layout (also values outside 1..32, which the
// display ignores) and chooses a display of 4 or 32 digits to paint on; the rest is the
// caption. The digit layout must be the one worked here from the rules
// (each character takes a digit; a "." or "," right after a character lights that digit's
// point, on its own it takes a blank digit with a point; upper- and lower-case A to F show
// alike; other characters leave their digit blank); every digit position showing neither a
// character nor a point must be painted in the background colour, and one showing a character
// not.
#include <memory>

#include "controls/KYT_sevenseg.h"
#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"

namespace {

using namespace kyt;

std::vector<TSevenSegDigit> Layout(const String& Caption, Integer NumDigits) {
  static const String kShown = u"0123456789-+:\u00B0ABCDEF.";
  auto separator = [](Char c) { return c == u'.' || c == u','; };
  std::vector<TSevenSegDigit> out;
  for (std::size_t i = 0; i < Caption.size() && static_cast<Integer>(out.size()) < NumDigits;) {
    TSevenSegDigit d;
    const Char c = Caption[i++];
    if (separator(c)) {
      d.Point = true;
    } else {
      const Char upper = c >= u'a' && c <= u'f' ? static_cast<Char>(c - 32) : c;
      const std::size_t k = kShown.find(upper);
      d.Cell = k == String::npos ? 0 : static_cast<Integer>(k) + 1;
      if (i < Caption.size() && separator(Caption[i])) {
        d.Point = true;
        ++i;
      }
    }
    out.push_back(d);
  }
  return out;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const String caption = fuzz::TextOf(Data + 1, Size - 1);
  // The layout for any count, those the display ignores included.
  for (const Integer n : {Integer{Data[0]}, Integer{Data[0] % 33}})
    if (SevenSegLayout(caption, n) != Layout(caption, n)) __builtin_trap();

  // Painted on one of two displays (building the image cache takes about a second under the
  // sanitizers, and a change of the digit count rebuilds it), made when first needed.
  static TForm* form = &fuzz::SharedForm();
  static TSevenSeg* displays[2] = {};
  static constexpr Integer kDigits[2] = {4, 32};
  const int which = Data[0] % 2;
  if (displays[which] == nullptr) {
    auto* s = new TSevenSeg(form);
    s->SetParent(form);
    s->SetBounds(0, 0, 216, 76);
    s->SetNumDigits(kDigits[which]);
    displays[which] = s;
  }
  TSevenSeg* seg = displays[which];
  for (TSevenSeg* other : displays)
    if (other != nullptr) other->SetVisible(other == seg);
  const std::vector<TSevenSegDigit> want = Layout(caption, seg->NumDigits());
  seg->SetCaption(caption);
  seg->Paint();

  const TBitmap& surface = HeadlessBackend().SurfaceOf(*seg);
  const Integer m = seg->Margin(), gap = seg->InterDigDist();
  const Integer cw = SevenSegCellWidth(seg->Width(), m, seg->NumDigits(), gap);
  const TColor back = ColorToRGB(seg->ColorBackGnd());
  for (Integer j = 0; j < seg->NumDigits(); ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    const bool blank = k >= want.size() || (want[k].Cell == 0 && !want[k].Point);
    const Integer left = j * (gap + cw) + m;
    Integer lit = 0;
    for (Integer y = m; y < seg->Height() - m; ++y)
      for (Integer x = left; x < left + cw; ++x) lit += ColorToRGB(surface.GetPixel(x, y)) != back;
    if (blank ? lit != 0 : (k < want.size() && want[k].Cell > 0 && lit == 0)) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
