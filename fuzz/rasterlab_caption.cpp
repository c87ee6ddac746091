// The dot-matrix label showing an arbitrary caption, as a program shows a text it was given.
// Byte 0 gives the dot size (bits 0-1: 1..4), the spacing (bits 2-3), fixed pitch (bit 4) and
// the font (bit 5: the built-in one or one rendered from a system font); byte 1 the text's left
// position (-128..127); the rest is the caption.
// The text's length must be the sum of the advances worked here from the font (a proportional
// character R - L + 2 pitches, a fixed-pitch one FontWidth + 1, a character above 255 as the
// space), and the lit dots on the screen must be exactly the dots of the glyphs placed by those
// advances (dot column k, row r of a character drawn at (X, Y) at (X + (k - L) pitch,
// Y + r pitch), L the glyph's first column, 0 at fixed pitch).
#include <limits>
#include <vector>

#include "controls/KYT_RasterLab.h"
#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"

namespace {

using namespace kyt;

constexpr Integer kWidth = 300, kHeight = 60;

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  // Two labels at one place: the built-in font and one rendered from a system font. Each paint
  // covers the whole place.
  static TRasterLab* labels[2] = {};
  TRasterLab*& lab = labels[(Data[0] >> 5) & 1];
  if (lab == nullptr) {
    TForm& form = fuzz::SharedForm();
    lab = new TRasterLab(&form);
    lab->SetParent(&form);
    lab->SetBounds(0, 0, kWidth, kHeight);
    lab->SetFrameStyle(fsNone);
    lab->SetCharBlockMode(rdbmOff);
    lab->SetColorLabBakG(clBlack);
    lab->SetColorDotOn(clLime);
    lab->SetColorDotOff(clNavy);
    if (lab == labels[1]) {
      lab->Font().SetName(u"Arial");
      lab->Font().SetSize(10);
    }
  }
  const Integer size = 1 + (Data[0] & 3), spacing = (Data[0] >> 2) & 3;
  const bool fixed = (Data[0] & 16) != 0;
  const Integer posX = static_cast<std::int8_t>(Data[1]), posY = 1;
  lab->SetDotSize(size);
  lab->SetDotSpacing(spacing);
  lab->SetProportional(!fixed);
  lab->SetPosX(posX);
  lab->SetPosY(posY);
  const String text = fuzz::TextOf(Data + 2, Size - 2);
  lab->SetText(text);
  lab->Paint();

  const TRDCharMatrix& font = lab->CharMatrix();
  const Integer pitch = size + spacing;
  std::vector<bool> lit(static_cast<std::size_t>(kWidth * kHeight), false);
  Int64 x = posX;
  for (const Char ch : text) {
    const std::size_t g = ch > 255 ? 32 : ch;
    const Integer left = fixed ? 0 : font.LeftMostBit[g];
    const Integer right = fixed ? font.FontWidth - 1 : font.RightMostBit[g];
    for (Integer r = 0; r < std::min(font.FontHeight, 32); ++r)
      for (Integer k = left; k <= std::min(right, 31); ++k) {
        if ((font.BitData[g][r] >> k & 1u) == 0) continue;
        const Int64 x0 = x + Int64{k - left} * pitch, y0 = posY + Int64{r} * pitch;
        for (Int64 py = std::max<Int64>(y0, 0); py < std::min<Int64>(y0 + size, kHeight); ++py)
          for (Int64 px = std::max<Int64>(x0, 0); px < std::min<Int64>(x0 + size, kWidth); ++px)
            lit[static_cast<std::size_t>(py * kWidth + px)] = true;
      }
    x += fixed ? Int64{pitch} * (font.FontWidth + 1)
               : Int64{pitch} * (font.RightMostBit[g] - font.LeftMostBit[g] + 2);
  }
  const Int64 length = std::min<Int64>(x - posX, std::numeric_limits<Integer>::max());
  if (lab->CalcTextBitLength(text) != length) __builtin_trap();
  if (lab->TextBitLength() != std::min<Int64>(length + 1, std::numeric_limits<Integer>::max()))
    __builtin_trap();

  const TBitmap& surface = HeadlessBackend().SurfaceOf(*lab);
  const TColor on = ColorToRGB(clLime);
  for (Integer py = 0; py < kHeight; ++py)
    for (Integer px = 0; px < kWidth; ++px)
      if ((ColorToRGB(surface.GetPixel(px, py)) == on) !=
          lit[static_cast<std::size_t>(py * kWidth + px)])
        __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
