// The two-state button's user glyph file: LoadUserGlyph on an arbitrary file, as a program
// loads pictures its user chose, on a shown button of the user style, which is then switched
// and painted. A file the loader takes gives four user images, the quadrants of the picture
// (top left on and enabled, top right off and enabled, bottom left on and disabled, bottom
// right off and disabled: half its width and height each); a file it refuses raises the
// loader's error and leaves the user images as they were.
#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/KYT_onoffbut.h"
#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"

namespace {

using namespace kyt;

// Whether the bitmap holds the rectangle (X0, Y0, W, H) of Picture; about 64 pixels a side
// are compared, the last row and column included.
bool HoldsPart(const TBitmap& Glyph, const TBitmap& Picture, Integer X0, Integer Y0, Integer W,
               Integer H) {
  if (Glyph.Width() != W || Glyph.Height() != H) return false;
  const Integer sx = std::max(1, W / 64), sy = std::max(1, H / 64);
  for (Integer y = 0; y < H; y = (y + sy < H || y == H - 1) ? y + sy : H - 1)
    for (Integer x = 0; x < W; x = (x + sx < W || x == W - 1) ? x + sx : W - 1)
      if (Glyph.GetPixel(x, y) != Picture.GetPixel(X0 + x, Y0 + y)) return false;
  return true;
}

// The size and every pixel of a bitmap.
struct TSnapshot {
  Integer W = 0, H = 0;
  std::vector<TColor> Pixels;
  explicit TSnapshot(const TBitmap& B) : W(B.Width()), H(B.Height()) {
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) Pixels.push_back(B.GetPixel(x, y));
  }
  friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

// The pixel count a bitmap file's header declares (0 when the bytes are too short for one).
Int64 DeclaredPixels(const std::uint8_t* Data, std::size_t Size) {
  auto le = [Data](std::size_t At, int Bytes) {
    Int64 v = 0;
    for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | Data[At + static_cast<std::size_t>(i)];
    return v;
  };
  if (Size < 26) return 0;
  if (le(14, 4) == 12) return le(18, 2) * le(20, 2);  // the core header: 16-bit sizes
  const Int64 w = static_cast<std::int32_t>(le(18, 4)), h = static_cast<std::int32_t>(le(22, 4));
  return std::abs(w) * std::abs(h);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  // A picture of more than 4 million pixels (a run-length file of a hundred bytes may declare
  // 200 million) takes minutes to load twice and split under the sanitizers; the bitmap
  // loader's own target reads such files.
  if (DeclaredPixels(Data, Size) > (Int64{1} << 22)) return 0;
  static const fuzz::ScratchFile file(".bmp");
  static TForm* form = &fuzz::SharedForm();
  if (!file.Write(Data, Size)) return 0;
  TOnOffBut but(form);
  but.SetParent(form);
  but.SetButtonStyle(oobsUser);
  // The loader's own reading of the file: the picture the button must split, or none.
  TBitmap picture;
  bool readable = true;
  try {
    picture.LoadFromFile(file.Name());
  } catch (const Exception&) {
    readable = false;
  }
  const TSnapshot before(but.UserGlyph(true, true));
  try {
    but.LoadUserGlyph(file.Name());
  } catch (const Exception&) {
    if (readable) __builtin_trap();
    if (!(TSnapshot(but.UserGlyph(true, true)) == before)) __builtin_trap();
    return 0;
  }
  if (!readable) __builtin_trap();
  const Integer w = picture.Width() / 2, h = picture.Height() / 2;
  if (!HoldsPart(but.UserGlyph(true, true), picture, 0, 0, w, h) ||
      !HoldsPart(but.UserGlyph(false, true), picture, w, 0, w, h) ||
      !HoldsPart(but.UserGlyph(true, false), picture, 0, h, w, h) ||
      !HoldsPart(but.UserGlyph(false, false), picture, w, h, w, h))
    __builtin_trap();
  but.Paint();
  but.SetOnOff(!but.OnOff());
  but.SetEnabled(false);
  but.Paint();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
