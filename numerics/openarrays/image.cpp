// Array images: palette colours for cell values, and arrays of colours written as BMP, PNG
// or JPEG files or put on the clipboard.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/KYT_kytcolors.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/detail/openarrays_shape.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt {

Integer ConvertToColorMap(TInt2DArray& Data, const TColorArray* Colors) {
  if (Data.empty()) return -1;
  if (Colors == nullptr) return -2;
  detail::TShape<2> Shape;
  if (detail::ReadShape(Data, Shape) == detail::TLevels::Ragged) return -2;
  const Integer n = std::max<Integer>(1, Colors->Size());
  for (auto& Col : Data)
    for (Integer& v : Col) v = static_cast<Integer>(Colors->ColorElem(std::clamp(v, 1, n)));
  return 0;
}

namespace {

// Largest side in pixels that each format holds: JPEG's 16-bit fields stop at 65500, BMP
// and PNG sides are 31-bit; a BMP file also keeps its whole size in 32 bits.
constexpr Int64 MaxJpegSide = 65500;
constexpr Int64 MaxSide = 2147483647;
constexpr Int64 MaxBmpFileBytes = 4294967295LL;

bool FitsFormat(const String& Ext, Int64 W, Int64 H) {
  if (W > MaxSide || H > MaxSide) return false;
  if (Ext == u".jpg") return W <= MaxJpegSide && H <= MaxJpegSide;
  if (Ext == u".png") return true;
  // BMP and the clipboard bitmap: 24-bit rows padded to 4 bytes behind a 54-byte header.
  const Int64 RowBytes = (W * 3 + 3) / 4 * 4;
  return RowBytes <= (MaxBmpFileBytes - 54) / H;
}

}  // namespace

Integer SaveArrayAsImg(const String& FName, const TInt2DArray& Data, Integer Magnification) {
  Integer Status = 0;
  if (Magnification < 1 || Magnification > 10) Status = -2;
  const String Ext = LowerCase(ExtractFileExt(FName));
  if (!Ext.empty() && Ext != u".bmp" && Ext != u".png" && Ext != u".jpg") Status = -1;
  if (Status != 0) return Status;
  if (!FName.empty() && Ext.empty()) return -1;
  detail::TShape<2> Shape;
  const Integer ShapeStatus = detail::CheckShape(Data, Shape);
  if (ShapeStatus != 0) return ShapeStatus;
  const Int64 W = Shape[0] * Magnification, H = Shape[1] * Magnification;
  if (!FitsFormat(Ext, W, H)) return -2;

  TBitmap Bitmap(static_cast<Integer>(W), static_cast<Integer>(H), pf24bit);
  const auto Mag = static_cast<std::size_t>(Magnification);
  for (std::size_t r = 0; r < static_cast<std::size_t>(Shape[1]); ++r) {
    const auto y0 = static_cast<Integer>(r * Mag);
    Integer x = 0;
    for (std::size_t c = 0; c < static_cast<std::size_t>(Shape[0]); ++c) {
      // The colour's high byte (system colour or palette flags) is not part of the pixel.
      const std::uint32_t Raw = Bitmap.Encode(static_cast<TColor>(Data[c][r] & 0xFFFFFF));
      for (std::size_t k = 0; k < Mag; ++k) Bitmap.WriteRaw(x++, y0, Raw);
    }
    for (std::size_t k = 1; k < Mag; ++k)
      std::memcpy(Bitmap.ScanLine(y0 + static_cast<Integer>(k)), Bitmap.ScanLine(y0),
                  static_cast<std::size_t>(Bitmap.RowBytes()));
  }
  if (FName.empty()) {
    Clipboard().Assign(&Bitmap);
  } else if (Ext == u".bmp") {
    Bitmap.SaveToFile(FName);
  } else if (Ext == u".png") {
    TPngImage Png;
    Png.Assign(&Bitmap);
    Png.SaveToFile(FName);
  } else {
    TJPEGImage Jpeg;
    Jpeg.Assign(&Bitmap);
    Jpeg.SaveToFile(FName);
  }
  return 0;
}

}  // namespace kyt
