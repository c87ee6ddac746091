/*
 * Keeps decoded images as one RGBA byte array and converts them to and from TBitmap. New content
 * is built in a separate buffer and handed to SetPixels, which replaces size and pixels together
 * and then notifies. PNG export reuses this path by assigning the bitmap to a temporary TPngImage.
 */
#include "platform/graphics/images.h"

#include <cstring>

#include "platform/graphics/canvas.h"

namespace kyt {

// Takes over the buffer without checking it: Rgba must hold AWidth * AHeight * 4 bytes, since the
// other methods index by that size.
void TRasterImage::SetPixels(Integer AWidth, Integer AHeight, std::vector<Byte> Rgba) {
  FWidth = AWidth;
  FHeight = AHeight;
  FPixels = std::move(Rgba);
  Changed();
}

void TRasterImage::SetSize(Integer AWidth, Integer AHeight) {
  CheckImageSize(AWidth, AHeight);
  // Filling with 255 makes the added pixels opaque white; the loop then copies only the overlap of
  // both sizes, row by row because the strides differ.
  std::vector<Byte> px(static_cast<std::size_t>(AWidth) * static_cast<std::size_t>(AHeight) * 4,
                       255);
  for (Integer y = 0; y < std::min(AHeight, FHeight); ++y)
    std::memcpy(&px[static_cast<std::size_t>(y) * AWidth * 4],
                &FPixels[static_cast<std::size_t>(y) * FWidth * 4],
                static_cast<std::size_t>(std::min(AWidth, FWidth)) * 4);
  SetPixels(AWidth, AHeight, std::move(px));
}

TColor TRasterImage::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  const Byte* p = &FPixels[(static_cast<std::size_t>(Y) * FWidth + X) * 4];
  return RGB(p[0], p[1], p[2]);
}

void TRasterImage::Assign(TPersistent* Source) {
  // Matches any raster image, so a PNG can take a JPEG's pixels directly, alpha included.
  if (auto* img = dynamic_cast<TRasterImage*>(Source)) {
    if (img != this) SetPixels(img->FWidth, img->FHeight, img->FPixels);
    return;
  }
  auto* b = dynamic_cast<TBitmap*>(Source);
  if (b == nullptr) return TGraphic::Assign(Source);
  std::vector<Byte> px(static_cast<std::size_t>(b->Width()) *
                       static_cast<std::size_t>(b->Height()) * 4);
  std::size_t k = 0;
  for (Integer y = 0; y < b->Height(); ++y)
    for (Integer x = 0; x < b->Width(); ++x) {
      const TColor c = b->GetPixel(x, y);
      px[k++] = GetRValue(c);
      px[k++] = GetGValue(c);
      px[k++] = GetBValue(c);
      px[k++] = 255;
    }
  SetPixels(b->Width(), b->Height(), std::move(px));
}

void TRasterImage::AssignTo(TPersistent* Dest) {
  auto* b = dynamic_cast<TBitmap*>(Dest);
  if (b == nullptr) return TGraphic::AssignTo(Dest);
  TBitmap tmp(FWidth, FHeight, pf32bit);
  for (Integer y = 0; y < FHeight; ++y) {
    Byte* row = tmp.ScanLine(y);
    for (Integer x = 0; x < FWidth; ++x) {
      const Byte* p = &FPixels[(static_cast<std::size_t>(y) * FWidth + x) * 4];
      // The bitmap's rows store blue first, so red and blue swap places here.
      row[4 * x] = p[2];
      row[4 * x + 1] = p[1];
      row[4 * x + 2] = p[0];
    }
  }
  b->Assign(&tmp);
}

void TRasterImage::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  ACanvas.BlendImage(Rect, FPixels.data(), FWidth, FHeight);
}

void SaveBitmapAsPng(const TBitmap& Bitmap, const String& FileName) {
  TPngImage png;
  // The cast is needed because Assign takes a non-const source; it only reads the bitmap. Alpha
  // becomes 255 throughout, so the encoder picks RGB.
  png.Assign(const_cast<TBitmap*>(&Bitmap));
  png.SaveToFile(FileName);
}

void SaveCanvasAsPng(TCanvas& Canvas, const String& FileName) {
  if (Canvas.Target() == nullptr) throw EInvalidOperation(u"Canvas does not allow drawing");
  SaveBitmapAsPng(*Canvas.Target(), FileName);
}

}  // namespace kyt
