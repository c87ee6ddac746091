// PNG and JPEG images, and saving any bitmap or canvas as a PNG file.
//
// Both classes hold 8-bit RGBA pixels (JPEG: alpha always 255) and convert to and from
// TBitmap through Assign. Errors in the file data become EInvalidGraphic with the decoder's
// message ("PNG image is not valid: ...", "JPEG image is not valid: ..."); the decoders never
// end the process. A file too short for the size it announces is refused before the image is
// allocated: a PNG whose image data is under 1/1032 of the pixels' bytes (deflate's greatest
// expansion), a Huffman-coded JPEG under one bit per block; a cut file is refused too. A
// failed load leaves the image as it was.
#pragma once

#include "platform/graphics/bitmap.h"

namespace kyt {

// Common storage of the two compressed-image classes.
class TRasterImage : public TGraphic {
 public:
  KYT_CLASSNAME(TRasterImage)
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  // Resizes keeping the top-left content; new pixels are opaque white.
  void SetSize(Integer AWidth, Integer AHeight) override;
  // R, G, B, A bytes per pixel, rows top-down, Width() * 4 bytes per row.
  const std::vector<Byte>& Pixels() const { return FPixels; }
  std::vector<Byte>& Pixels() { return FPixels; }
  TColor GetPixel(Integer X, Integer Y) const;
  // From a TBitmap (opaque) or an image of the same class; to a TBitmap (pf32bit, alpha
  // dropped) through AssignTo.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;

 protected:
  void SetPixels(Integer AWidth, Integer AHeight, std::vector<Byte> Rgba);
  Integer FWidth = 0;
  Integer FHeight = 0;
  std::vector<Byte> FPixels;
};

class TPngImage : public TRasterImage {
 public:
  KYT_CLASSNAME(TPngImage)
  // zlib compression level 0..9 used when saving (values outside are clamped).
  Integer CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(Integer Value) {
    FCompressionLevel = Value < 0 ? 0 : (Value > 9 ? 9 : Value);
  }
  // Reads any PNG (palette, grey, 16-bit, interlaced, with or without alpha).
  void LoadFromMemory(std::span<const Byte> Data) override;
  // Writes 8-bit RGB, or RGBA when some pixel is not opaque.
  TBytes SaveToBytes() const override;

 private:
  Integer FCompressionLevel = 6;
};

class TJPEGImage : public TRasterImage {
 public:
  KYT_CLASSNAME(TJPEGImage)
  // Quality 1..100 used when saving (values outside are clamped); 90 unless set.
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value) {
    FQuality = Value < 1 ? 1 : (Value > 100 ? 100 : Value);
  }
  // Saving in grey levels only.
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value) { FGrayscale = Value; }
  // Reads baseline and progressive JPEG in grey, RGB and CMYK. Compressed data that ends before
  // the image does (a cut file) is refused.
  void LoadFromMemory(std::span<const Byte> Data) override;
  TBytes SaveToBytes() const override;

 private:
  Integer FQuality = 90;
  bool FGrayscale = false;
};

// Writes the bitmap's (or the canvas's surface's) pixels as an 8-bit RGB PNG file.
void SaveBitmapAsPng(const TBitmap& Bitmap, const String& FileName);
void SaveCanvasAsPng(TCanvas& Canvas, const String& FileName);

}  // namespace kyt
