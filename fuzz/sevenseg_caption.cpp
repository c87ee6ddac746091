// The seven-segment display showing an arbitrary caption, as a program shows a text it was
// given. Byte 0 is a number of digits (values outside 1..32, which the display ignores,
// included); the rest is the caption. The digit layout for that number must be the one worked
// here from the rules (each character takes a digit; a "." or "," right after a character lights
// that digit's point, on its own it takes a blank digit with a point; upper- and lower-case A to
// F show alike; other characters leave their digit blank; a caption that needs more digits than
// there are shows a dash on every digit). Painted on a display of 4 digits,
// every digit position showing neither a character nor a point must be in the background
// colour, and one showing a character not.
#include <algorithm>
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
  for (std::size_t i = 0; i < Caption.size();) {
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
  if (static_cast<Integer>(out.size()) > NumDigits) {
    TSevenSegDigit dash;
    dash.Cell = static_cast<Integer>(kShown.find(u'-')) + 1;
    out.assign(static_cast<std::size_t>(std::max<Integer>(NumDigits, 0)), dash);
  }
  return out;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const String caption = fuzz::TextOf(Data + 1, Size - 1);
  // The layout for any count, those the display ignores included.
  for (const Integer n : {Integer{Data[0]}, Integer{Data[0] % 33}})
    if (SevenSegLayout(caption, n) != Layout(caption, n)) __builtin_trap();

  // Painted on a display of the default 4 digits (building its image cache takes more than a
  // second under the sanitizers, and a change of the digit count rebuilds it).
  static TSevenSeg* seg = [] {
    auto* s = new TSevenSeg(&fuzz::SharedForm());
    s->SetParent(&fuzz::SharedForm());
    s->SetBounds(0, 0, 216, 76);
    return s;
  }();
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
