// Raster images: the TGraphic base and TBitmap, a pixel buffer in one of the framework's
// pixel formats, with its canvas and its BMP file format.
//
// Rows are stored top-down, each padded to a multiple of 4 bytes, in the byte layout of a
// device-independent bitmap: 32 bits B, G, R, unused; 24 bits B, G, R; 16 bits 5-6-5 and
// 15 bits 5-5-5 little-endian words (blue in the low bits); 8, 4 and 1 bits palette indices
// (the highest bits hold the leftmost pixel). A new bitmap is empty (0 by 0) in pf32bit;
// pfDevice means the same 32-bit layout. Drawing on an indexed bitmap stores the palette
// entry nearest to the colour.
//
// Sizes are computed in 64 bits; a bitmap of more than 2^28 pixels, or wider or higher than
// 2^20, is refused with EInvalidGraphicOperation before any memory is taken.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/classes/streams.h"
#include "platform/graphics/colors.h"

namespace kyt {

class TCanvas;

KYT_DECLARE_EXCEPTION(EInvalidGraphic, Exception);           // bad image data
KYT_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);  // operation not possible

namespace detail {
// The image size limits above: the widest and highest image, and the most pixels.
constexpr Int64 kMaxImageSide = Int64{1} << 20;
constexpr Int64 kMaxImagePixels = Int64{1} << 28;
}  // namespace detail

// Whether an image of that size is within the limits above (negative sizes are not).
constexpr bool ImageSizeAllowed(Int64 Width, Int64 Height) {
  return Width >= 0 && Height >= 0 && Width <= detail::kMaxImageSide &&
         Height <= detail::kMaxImageSide && Width * Height <= detail::kMaxImagePixels;
}

// Throws EInvalidGraphicOperation "Image size <w> x <h> is too large" (or "... is invalid"
// for negative sizes) unless the image is within the limits above.
void CheckImageSize(Int64 Width, Int64 Height);

// One palette entry (the byte order of a BMP colour table).
struct TRGBQuad {
  Byte rgbBlue = 0;
  Byte rgbGreen = 0;
  Byte rgbRed = 0;
  Byte rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};
inline TRGBQuad RGBQuad(TColor c) {
  return {GetBValue(c), GetGValue(c), GetRValue(c), 0};
}
inline TColor QuadToColor(const TRGBQuad& q) {
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Progress of loading an image: psStarting before the first row, psRunning as rows are
// decoded (R covers the rows done so far, PercentDone their share of the height), psEnding
// when loading has finished (also after a failure). TBitmap reports the start and the end,
// TJPEGImage also every step of one percent of the rows.
enum TProgressStage : std::uint8_t { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, Byte PercentDone,
                                          bool RedrawNow, const TRect& R, const String& Msg)>;

// Base of the image classes: size, transparency, files, drawing on a canvas.
class TGraphic : public TPersistent {
 public:
  KYT_CLASSNAME(TGraphic)
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer Value) { SetSize(Value, Height()); }
  virtual void SetHeight(Integer Value) { SetSize(Width(), Value); }
  virtual void SetSize(Integer AWidth, Integer AHeight) = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Whole files as bytes; EInvalidGraphic for data that is not a valid image of the class.
  // Loading goes through LoadFromMemory, which a class implements.
  virtual void LoadFromBytes(const TBytes& Data) { LoadFromMemory(Data); }
  virtual TBytes SaveToBytes() const = 0;
  // Streams: loading reads from the position to the end (a pipe, and a file of /proc that says
  // it is empty, to the end of its bytes); saving writes at the position.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  // Files ('\\' or '/' separators); EFOpenError / EFCreateError when the file cannot be
  // opened, with the system's reason. SaveToFile writes through WriteFileWhole: a failure
  // leaves the file as it was.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // Draws the image stretched into Rect of the canvas.
  virtual void Draw(TCanvas& ACanvas, const TRect& Rect) const = 0;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

 protected:
  // Reads a whole file's bytes (LoadFromBytes, LoadFromStream and LoadFromFile come here).
  virtual void LoadFromMemory(std::span<const Byte> Data) = 0;
  void Changed();
  void Progress(TProgressStage Stage, Byte PercentDone, const TRect& R) {
    if (OnProgress) OnProgress(this, Stage, PercentDone, false, R, String());
  }

 private:
  bool FTransparent = false;
  bool FModified = false;
};

enum TPixelFormat : std::uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
enum TTransparentMode : std::uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  KYT_CLASSNAME(TBitmap)
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format = pf32bit);
  ~TBitmap() override;

  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  // Resizes keeping the overlapping top-left content; new pixels are white (the palette entry
  // nearest to white in indexed formats).
  void SetSize(Integer AWidth, Integer AHeight) override;

  TPixelFormat PixelFormat() const { return FFormat; }
  // Converts the pixels to the new format (indexed formats map colours to the nearest entry of
  // their default palette). pfCustom raises EInvalidGraphicOperation.
  void SetPixelFormat(TPixelFormat Value);
  // Bits per pixel of the storage: 1, 4, 8, 16 (pf15bit and pf16bit), 24 or 32.
  Integer BitsPerPixel() const;
  // Bytes per stored row (a multiple of 4).
  Integer RowBytes() const { return FRowBytes; }

  // Pointer to the first byte of row Row (0 = top); ERangeError "Scan line index out of range"
  // outside 0..Height-1.
  Byte* ScanLine(Integer Row);
  const Byte* ScanLine(Integer Row) const;

  // The colour table of an indexed bitmap (2, 16 or 256 entries); empty for other formats.
  // A new indexed bitmap gets black and white (1 bit), the 16 standard colours (4 bits) or a
  // 6-6-6 colour cube followed by 40 greys (8 bits). SetPalette keeps the pixels' indices;
  // it raises EInvalidGraphicOperation for a non-indexed bitmap and cuts or pads (black) the
  // list to the format's size.
  const std::vector<TRGBQuad>& Palette() const { return FPalette; }
  void SetPalette(const std::vector<TRGBQuad>& Entries);

  // The canvas drawing on this bitmap (created on first use, owned by the bitmap).
  TCanvas& Canvas();

  // Pixel access by colour (no clipping, no raster operation); reads outside give CLR_INVALID
  // and writes outside are ignored.
  TColor GetPixel(Integer X, Integer Y) const;
  void SetPixel(Integer X, Integer Y, TColor Color);

  // Transparent drawing: with tmAuto the transparent colour is the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // From another TBitmap (pixels, format, palette, transparency), a TPngImage or TJPEGImage
  // (through their AssignTo), or the clipboard when it holds a bitmap.
  void Assign(TPersistent* Source) override;

  // BMP files: reads 1, 4, 8 (also RLE-compressed), 16, 24 and 32 bits with the 12, 40, 108
  // and 124 byte headers, bottom-up and top-down; writes a 40-byte header in the bitmap's own
  // format (16-bit 5-6-5 with bit-field masks). Other data raises EInvalidGraphic "Bitmap
  // image is not valid: " and the reason (for example "the file ends inside the palette"),
  // and so does pixel data that ends before the image does (rows missing, run-length data
  // cut short or without its end); these are refused before the image is allocated. An end
  // of bitmap in run-length data leaves the remaining pixels at index 0. A failed load
  // leaves the bitmap as it was.
  void LoadFromMemory(std::span<const Byte> Data) override;
  TBytes SaveToBytes() const override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
  // Loads the BMP resource Name of Package (platform/controls/resources.h); EResNotFound when
  // there is none.
  void LoadFromResourceName(const String& Package, const String& Name);

  // ---- internal pixel interface of the drawing code (colours resolved to RGB) -----------
  // Stored value for an RGB colour ($00BBGGRR) and back.
  std::uint32_t Encode(TColor Rgb) const;
  TColor Decode(std::uint32_t Raw) const;
  std::uint32_t ReadRaw(Integer X, Integer Y) const;
  void WriteRaw(Integer X, Integer Y, std::uint32_t Raw);
  // Notifies the change handlers after drawing.
  void NotifyDrawn() { Changed(); }

 private:
  void Allocate(Integer AWidth, Integer AHeight, TPixelFormat Format, std::vector<Byte>& Out,
                Integer& OutRowBytes) const;
  void ReadBmp(std::span<const Byte> Data);
  // Assign from B with Bits in place of B's pixel bytes.
  void AssignWithBits(const TBitmap& B, std::vector<Byte>&& Bits);
  Integer FWidth = 0;
  Integer FHeight = 0;
  Integer FRowBytes = 0;
  TPixelFormat FFormat = pf32bit;
  std::vector<Byte> FBits;
  std::vector<TRGBQuad> FPalette;
  mutable TColor FLastRgb = -1;  // memo of the last colour mapped to the palette
  mutable std::uint32_t FLastIndex = 0;
  TColor FTransparentColor = clNone;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TCanvas> FCanvas;
  friend class TCanvas;
};

// The default palette of an indexed format with the given bits per pixel (1, 4 or 8).
std::vector<TRGBQuad> DefaultPalette(Integer BitsPerPixel);

}  // namespace kyt
