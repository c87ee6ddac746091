/*
 * Holds an image as rows of packed pixels and converts between those bytes and colours. A pixel
 * takes two steps each way: Encode turns a colour into a raw value and WriteRaw packs it into the
 * row, while ReadRaw unpacks it and Decode gives the colour back. SetSize and SetPixelFormat build
 * new storage and carry the old content over. Formats of up to 8 bits store palette indices, and
 * Encode remembers its last match, so code that replaces the palette or format must reset
 * FLastRgb. TGraphic supplies the loading, saving and change notification around this.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/classes/stream_rest.h"
#include "platform/graphics/canvas.h"

namespace kyt {

namespace {
String SizeText(Int64 w, Int64 h) {
  return IntToStr(w) + u" x " + IntToStr(h);
}

// Bits of storage, not of colour: pf15bit takes 16. Whatever is not listed counts as 32.
Integer BitsOf(TPixelFormat f) {
  switch (f) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    default:
      return 32;
  }
}

// 5-bit and 6-bit channels widened to 8 bits by repeating their top bits.
inline Byte Widen5(std::uint32_t v) {
  // Full scale stays full scale: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
  return static_cast<Byte>((v << 3) | (v >> 2));
}
// Likewise 63 gives 252 | 3 = 255, and 32 gives 128 | 2 = 130.
inline Byte Widen6(std::uint32_t v) {
  return static_cast<Byte>((v << 2) | (v >> 4));
}
}  // namespace

// Takes 64-bit sizes, so a caller can pass a computed size without narrowing it first. Negative
// sizes are sorted out before the limit is tested.
void CheckImageSize(Int64 Width, Int64 Height) {
  if (Width < 0 || Height < 0)
    throw EInvalidGraphicOperation(u"Image size " + SizeText(Width, Height) + u" is invalid");
  if (!ImageSizeAllowed(Width, Height))
    throw EInvalidGraphicOperation(u"Image size " + SizeText(Width, Height) + u" is too large");
}

// ---- TGraphic -----------------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value again is not a change: the graphic is not marked modified and OnChange
  // does not run.
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  // Set before the handler runs, so the handler already sees the graphic as modified.
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromStream(TStream* Stream) {
  Int64 n = 0;
  try {
    // Counts from the current position, so a graphic embedded in a larger stream is read from
    // there to the end.
    n = Stream->Size() - Stream->Position();
  } catch (const EStreamError&) {
    // A pipe has no size.
  }
  if (n <= 0) {
    // Nothing to go by (a pipe; a file of /proc says 0): read to the end.
    LoadFromMemory(detail::ReadRestOfStream(*Stream));
    return;
  }
  // Read once into memory that is not cleared first: every byte is overwritten by the read.
  const auto Size = static_cast<std::size_t>(n);
  const auto Data = std::make_unique_for_overwrite<Byte[]>(Size);
  Stream->ReadBuffer(Data.get(), n);
  // Data is freed on return, so the memory is valid just for the duration of this call.
  LoadFromMemory({Data.get(), Size});
}

void TGraphic::SaveToStream(TStream* Stream) const {
  // Encodes everything first, so a failed encoding writes nothing to the stream.
  const TBytes data = SaveToBytes();
  if (!data.empty()) Stream->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TGraphic::SaveToFile(const String& FileName) const {
  const TBytes data = SaveToBytes();  // encode first: a failed encoding leaves no file
  WriteFileWhole(FileName, [&data](TStream& f) {
    if (!data.empty()) f.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
  });
}

// ---- palettes -----------------------------------------------------------------------------

std::vector<TRGBQuad> DefaultPalette(Integer BitsPerPixel) {
  std::vector<TRGBQuad> p;
  if (BitsPerPixel == 1) {
    p = {RGBQuad(clBlack), RGBQuad(clWhite)};
  } else if (BitsPerPixel == 4) {
    for (TColor c : {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                     clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite})
      p.push_back(RGBQuad(c));
  } else if (BitsPerPixel == 8) {
    // A 6 x 6 x 6 colour cube takes indices 0 to 215, at r * 36 + g * 6 + b. RGB(51, 102, 255) is
    // r = 1, g = 2, b = 5 and so index 53.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(RGBQuad(RGB(r * 51, g * 51, b * 51)));
    // 40 greys between the cube's grey steps (every 51/8 or so), so grey ramps look smooth.
    for (int i = 1; i <= 40; ++i) {
      // Rounded to the nearest: i = 1 gives 275 / 41 = 6 and i = 40 gives 10220 / 41 = 249. Black
      // and white are already in the cube.
      const int v = (i * 255 + 20) / 41;
      p.push_back(RGBQuad(RGB(v, v, v)));
    }
  }
  return p;
}

// ---- TBitmap ------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format) {
  // The format comes first, so that SetSize allocates the pixels in it and nothing has to be
  // converted.
  SetPixelFormat(Format);
  SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() = default;

Integer TBitmap::BitsPerPixel() const {
  return BitsOf(FFormat);
}

// Changes only its output parameters, so callers can allocate first and leave the bitmap as it was
// if this throws.
void TBitmap::Allocate(Integer AWidth, Integer AHeight, TPixelFormat Format, std::vector<Byte>& Out,
                       Integer& OutRowBytes) const {
  CheckImageSize(AWidth, AHeight);
  // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits need 30 bytes and get (240 +
  // 31) / 32 * 4 = 32. The 64-bit product cannot overflow for wide images.
  const Int64 rowBytes = ((Int64{AWidth} * BitsOf(Format) + 31) / 32) * 4;
  OutRowBytes = static_cast<Integer>(rowBytes);
  Out.assign(static_cast<std::size_t>(rowBytes * AHeight), 0);
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  std::vector<Byte> bits;
  Integer rowBytes = 0;
  // Done before any member changes, so a refused size leaves the bitmap intact.
  Allocate(AWidth, AHeight, FFormat, bits, rowBytes);
  std::vector<Byte> old = std::move(FBits);
  const Integer oldW = FWidth, oldH = FHeight, oldRow = FRowBytes;
  FBits = std::move(bits);
  FRowBytes = rowBytes;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHeight > 0 && FWidth > 0) {
    // Row 0 is made white once and copied to the other rows; then the old content goes back.
    const std::uint32_t white = Encode(clWhite);
    for (Integer x = 0; x < FWidth; ++x) WriteRaw(x, 0, white);
    for (Integer y = 1; y < FHeight; ++y)
      std::memcpy(ScanLine(y), ScanLine(0), static_cast<std::size_t>(FRowBytes));
  }
  // A bitmap without columns has rows of no bytes (and no storage): nothing to keep.
  const Integer bpp = BitsPerPixel(), keepW = std::min(oldW, FWidth),
                keepH = keepW > 0 ? std::min(oldH, FHeight) : 0;
  for (Integer y = 0; y < keepH; ++y) {
    // The old rows are addressed with the old row length. ReadRaw would not do here, since it
    // reads the new storage.
    const Byte* src = &old[static_cast<std::size_t>(y) * oldRow];
    if (bpp >= 8) {
      std::memcpy(ScanLine(y), src,
                  static_cast<std::size_t>(keepW) * static_cast<std::size_t>(bpp / 8));
      continue;
    }
    // Below 8 bits the kept width may end inside a byte whose remaining pixels must stay white, so
    // pixels are moved singly.
    for (Integer x = 0; x < keepW; ++x) {
      // The leftmost pixel sits in the highest bits. With 1 bit, x = 10 is byte 1 shifted by 8 - 1
      // - 2 = 5.
      const std::size_t bit = static_cast<std::size_t>(x) * bpp;
      WriteRaw(x, y, (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1));
    }
  }
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw EInvalidGraphicOperation(u"Invalid pixel format");
  // Resolved before the comparison, so asking for pfDevice on a pf32bit bitmap does nothing.
  if (Value == pfDevice) Value = pf32bit;
  if (Value == FFormat) return;
  // Decode every pixel, then re-encode in the new format.
  std::vector<TColor> colors(static_cast<std::size_t>(FWidth) * FHeight);
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      colors[static_cast<std::size_t>(y) * FWidth + x] = Decode(ReadRaw(x, y));
  std::vector<Byte> bits;
  Integer rowBytes = 0;
  Allocate(FWidth, FHeight, Value, bits, rowBytes);
  // Format, storage, row length and palette must all be new before the loop below, because Encode
  // and WriteRaw work from them.
  FFormat = Value;
  FBits = std::move(bits);
  FRowBytes = rowBytes;
  // A custom palette is lost here, and pixels going to a palette format take the nearest default
  // colour.
  FPalette = DefaultPalette(BitsOf(Value) <= 8 ? BitsOf(Value) : 0);
  // The remembered index belongs to the old palette.
  FLastRgb = -1;
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      WriteRaw(x, y, Encode(colors[static_cast<std::size_t>(y) * FWidth + x]));
  Changed();
}

// Pixels keep their indices, so a new palette recolours the image without touching its bytes.
void TBitmap::SetPalette(const std::vector<TRGBQuad>& Entries) {
  if (BitsPerPixel() > 8) throw EInvalidGraphicOperation(u"Bitmap has no palette");
  FPalette = Entries;
  // Cuts or fills up to one entry per possible index: 3 entries given to a pf4bit bitmap become
  // 16.
  FPalette.resize(std::size_t{1} << BitsPerPixel());
  FLastRgb = -1;
  Changed();
}

// The pointer holds until the storage is replaced, as by SetSize, SetPixelFormat or Assign.
// Writing through it does not call Changed.
Byte* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) throw ERangeError(u"Scan line index out of range");
  return FBits.data() + static_cast<std::size_t>(Row) * FRowBytes;
}

const Byte* TBitmap::ScanLine(Integer Row) const {
  return const_cast<TBitmap*>(this)->ScanLine(Row);
}

TCanvas& TBitmap::Canvas() {
  // Created on first use, so a bitmap that is never drawn on has no canvas.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return *FCanvas;
}

std::uint32_t TBitmap::Encode(TColor Rgb) const {
  const Integer r = GetRValue(Rgb), g = GetGValue(Rgb), b = GetBValue(Rgb);
  switch (FFormat) {
    case pf15bit:
      // The low bits of each channel are dropped, not rounded. In pf16bit, RGB(255, 128, 0)
      // becomes 31, 32, 0, that is 0xFC00, which Decode turns into RGB(255, 130, 0).
      return static_cast<std::uint32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case pf16bit:
      return static_cast<std::uint32_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    case pf24bit:
    case pf32bit:
    case pfDevice:
    case pfCustom:
      return static_cast<std::uint32_t>(b | (g << 8) | (r << 16));
    default:
      break;
  }
  // Saves the palette search for runs of one colour. Encode is const but writes this cache, so
  // even const use from two threads at once would conflict.
  if (Rgb == FLastRgb) return FLastIndex;
  // Nearest palette entry by squared RGB distance; the first of equal distances wins.
  std::uint32_t best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
  // taken.
  Integer bestD = 1 << 30;
  for (std::size_t i = 0; i < FPalette.size(); ++i) {
    const Integer dr = FPalette[i].rgbRed - r, dg = FPalette[i].rgbGreen - g,
                  db = FPalette[i].rgbBlue - b;
    const Integer d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  FLastRgb = Rgb;
  FLastIndex = best;
  return best;
}

TColor TBitmap::Decode(std::uint32_t Raw) const {
  switch (FFormat) {
    case pf15bit:
      return RGB(Widen5((Raw >> 10) & 31), Widen5((Raw >> 5) & 31), Widen5(Raw & 31));
    case pf16bit:
      return RGB(Widen5((Raw >> 11) & 31), Widen6((Raw >> 5) & 63), Widen5(Raw & 31));
    case pf1bit:
    case pf4bit:
    case pf8bit:
      // Storage can hold an index beyond the palette's end, and it reads as black.
      return Raw < FPalette.size() ? QuadToColor(FPalette[Raw]) : clBlack;
    default:
      return RGB((Raw >> 16) & 0xFF, (Raw >> 8) & 0xFF, Raw & 0xFF);
  }
}

// Does no range check: X and Y must lie inside the bitmap, which GetPixel tests and the loops here
// guarantee.
std::uint32_t TBitmap::ReadRaw(Integer X, Integer Y) const {
  const Byte* row = FBits.data() + static_cast<std::size_t>(Y) * FRowBytes;
  switch (FFormat) {
    case pf1bit:
      return (row[X >> 3] >> (7 - (X & 7))) & 1u;
    case pf4bit:
      // The even pixel of a pair is in the high half of the byte.
      return (row[X >> 1] >> ((X & 1) ? 0 : 4)) & 15u;
    case pf8bit:
      return row[X];
    case pf15bit:
    case pf16bit:
      return row[2 * X] | (row[2 * X + 1] << 8);
    case pf24bit:
      return row[3 * X] | (row[3 * X + 1] << 8) | (row[3 * X + 2] << 16);
    default: {
      const Byte* p = row + 4 * static_cast<std::size_t>(X);
      // The fourth byte is left out, so it never reaches Decode.
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
  }
}

void TBitmap::WriteRaw(Integer X, Integer Y, std::uint32_t Raw) {
  Byte* row = FBits.data() + static_cast<std::size_t>(Y) * FRowBytes;
  switch (FFormat) {
    case pf1bit: {
      const Byte m = static_cast<Byte>(0x80 >> (X & 7));
      // Several pixels share the byte, so just the one bit is changed. The pf4bit case spares its
      // neighbour in the same way.
      row[X >> 3] = static_cast<Byte>((Raw & 1) ? (row[X >> 3] | m) : (row[X >> 3] & ~m));
      break;
    }
    case pf4bit: {
      Byte& b = row[X >> 1];
      b = (X & 1) ? static_cast<Byte>((b & 0xF0) | (Raw & 15))
                  : static_cast<Byte>((b & 0x0F) | ((Raw & 15) << 4));
      break;
    }
    case pf8bit:
      row[X] = static_cast<Byte>(Raw);
      break;
    case pf15bit:
    case pf16bit:
      row[2 * X] = static_cast<Byte>(Raw);
      row[2 * X + 1] = static_cast<Byte>(Raw >> 8);
      break;
    case pf24bit:
      row[3 * X] = static_cast<Byte>(Raw);
      row[3 * X + 1] = static_cast<Byte>(Raw >> 8);
      row[3 * X + 2] = static_cast<Byte>(Raw >> 16);
      break;
    default: {
      Byte* p = row + 4 * static_cast<std::size_t>(X);
      p[0] = static_cast<Byte>(Raw);
      p[1] = static_cast<Byte>(Raw >> 8);
      p[2] = static_cast<Byte>(Raw >> 16);
      // Setting a pixel clears the fourth byte, whatever was stored there.
      p[3] = 0;
    }
  }
}

TColor TBitmap::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  return Decode(ReadRaw(X, Y));
}

void TBitmap::SetPixel(Integer X, Integer Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  // System colours are resolved to RGB first, since Encode takes the channels as they are. Changed
  // is not called, so OnChange does not run for each pixel.
  WriteRaw(X, Y, Encode(ColorToRGB(Color)));
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  // In automatic mode the bottom left pixel decides, so the colour follows the image as it
  // changes.
  return GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // clDefault is not a colour here but the request to return to automatic mode.
  FTransparentMode = (Value == clDefault) ? tmAuto : tmFixed;
  Changed();
}

// Going to tmFixed freezes the colour in effect now. For an empty bitmap that is clDefault, so the
// mode stays tmAuto.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

void TBitmap::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TBitmap*>(Source);
  if (b == nullptr) return TPersistent::Assign(Source);
  if (b == this) return;
  // The pixels are copied before this bitmap is touched, so running out of memory there leaves it
  // unchanged.
  AssignWithBits(*b, std::vector<Byte>(b->FBits));
}

// Bits must be laid out as B describes, with FRowBytes * FHeight bytes, because the geometry is
// taken from B unchecked.
void TBitmap::AssignWithBits(const TBitmap& B, std::vector<Byte>&& Bits) {
  FWidth = B.FWidth;
  FHeight = B.FHeight;
  FRowBytes = B.FRowBytes;
  FFormat = B.FFormat;
  FBits = std::move(Bits);
  FPalette = B.FPalette;
  FLastRgb = -1;
  FTransparentColor = B.FTransparentColor;
  FTransparentMode = B.FTransparentMode;
  // Calls Changed itself when the flag differs, so OnChange can run twice for one assignment.
  SetTransparent(B.Transparent());
  Changed();
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  // The whole bitmap is stretched to fill the target. The kyt:: is needed because the parameter
  // Rect hides the function of that name.
  ACanvas.StretchBitmap(Rect, *this, kyt::Rect(0, 0, FWidth, FHeight), Transparent());
}

}  // namespace kyt
