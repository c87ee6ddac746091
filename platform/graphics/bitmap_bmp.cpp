// The BMP file format of TBitmap.
#include <algorithm>
#include <cstring>

#include "platform/graphics/bitmap.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// Raises the error of a file that cannot be read, with the reason.
[[noreturn]] void Invalid(const String& Reason) {
  throw EInvalidGraphic(u"Bitmap image is not valid: " + Reason);
}

struct Reader {
  std::span<const Byte> d;
  std::uint32_t U16(std::size_t at) const {
    if (at + 2 > d.size()) Invalid(u"the file ends inside its header");
    return d[at] | (d[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    if (at + 4 > d.size()) Invalid(u"the file ends inside its header");
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
  }
};

void Put16(TBytes& o, std::uint32_t v) {
  o.push_back(static_cast<Byte>(v));
  o.push_back(static_cast<Byte>(v >> 8));
}
void Put32(TBytes& o, std::uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

// Position and width of a channel mask, for bit-field pixels.
struct Channel {
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t mask) {
    if (mask == 0) return;
    while (!(mask & 1u)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1u) {
      mask >>= 1;
      ++bits;
    }
  }
  int Get(std::uint32_t v) const {
    if (bits == 0) return 0;
    // A full 32-bit mask has no 1 << bits in 32 bits.
    const std::uint32_t max = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const std::uint32_t x = (v >> shift) & max;
    return bits >= 8 ? static_cast<int>(x >> (bits - 8))
                     : static_cast<int>((x * 255 + max / 2) / max);
  }
};

// Walks RLE8 / RLE4 data for a bitmap of w x h pixels, calling Put(x, row, index) for each
// pixel the data names (row counted from the file's first row), and raises the error of data
// that ends before the image does: inside a run, or with rows still to come and no end of
// bitmap (the last row counts as come once it is full). An end of bitmap before the last row
// leaves the remaining pixels unwritten, as the format defines. Pixels right of the last
// column are dropped (the position stays at the edge, so endless runs cannot carry it past
// the integer range), and the data past the last row is not read. The work follows the
// length of the data, not the size the header announces.
template <class PutFn>
void WalkRle(std::span<const Byte> d, std::size_t at, std::size_t end, Integer w, Integer h,
             bool four, PutFn Put) {
  Integer x = 0, y = 0;
  bool ended = false;
  while (at + 1 < end && y < h) {
    const Byte n = d[at], v = d[at + 1];
    at += 2;
    if (n > 0) {
      for (int i = 0; i < n && x < w; ++i)
        Put(x++, y, four ? static_cast<Byte>((i & 1) ? (v & 15) : (v >> 4)) : v);
    } else if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      ended = true;
      break;
    } else if (v == 2) {
      if (at + 2 > end) Invalid(u"the run-length data ends inside a delta");
      x = std::min<Integer>(x + d[at], w);
      y += d[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (v + 1u) / 2 : v;
      if (at + bytes > end) Invalid(u"the run-length data ends inside an absolute run");
      for (int i = 0; i < v && x < w; ++i)
        Put(x++, y,
            four ? static_cast<Byte>((i & 1) ? (d[at + i / 2] & 15) : (d[at + i / 2] >> 4))
                 : d[at + i]);
      at += (bytes + 1) & ~std::size_t{1};
    }
  }
  if (!ended && y < h && !(y == h - 1 && x >= w))
    Invalid(u"the run-length data ends before the image does");
}

}  // namespace

void TBitmap::LoadFromMemory(std::span<const Byte> Data) {
  Progress(psStarting, 0, {});
  try {
    ReadBmp(Data);
  } catch (...) {
    Progress(psEnding, 0, {});
    throw;
  }
  Progress(psEnding, 100, {0, 0, FWidth, FHeight});
}

void TBitmap::ReadBmp(std::span<const Byte> Data) {
  Reader r{Data};
  if (Data.size() < 2 || Data[0] != 'B' || Data[1] != 'M') Invalid(u"not a BMP file");
  if (Data.size() < 26) Invalid(u"the file ends inside its header");
  const std::uint32_t offBits = r.U32(10);
  const std::uint32_t hdr = r.U32(14);
  Int64 w = 0, h = 0;
  std::uint32_t bpp = 0, compression = 0, clrUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t palAt = 14 + hdr, palEntry = 4;
  if (hdr == 12) {
    // The core header's sizes are unsigned 16-bit: its rows always run bottom-up.
    w = r.U16(18);
    h = r.U16(20);
    bpp = r.U16(24);
    palEntry = 3;
  } else if (hdr >= 40 && hdr <= 124) {
    w = static_cast<std::int32_t>(r.U32(18));
    h = static_cast<std::int32_t>(r.U32(22));
    bpp = r.U16(28);
    compression = r.U32(30);
    clrUsed = r.U32(46);
    if (compression == 3) {
      // Masks follow a 40-byte header, or are part of the larger headers.
      for (int i = 0; i < 3; ++i) masks[i] = r.U32(54 + 4 * i);
      if (hdr == 40) palAt += 12;
    }
  } else {
    Invalid(u"unknown header size " + IntToStr(static_cast<Int64>(hdr)));
  }
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (w < 0) Invalid(u"negative width " + IntToStr(w));
  CheckImageSize(w, h);
  TPixelFormat fmt;
  switch (bpp) {
    case 1:
      fmt = pf1bit;
      break;
    case 4:
      fmt = pf4bit;
      break;
    case 8:
      fmt = pf8bit;
      break;
    case 16:
      fmt = pf15bit;
      break;
    case 24:
      fmt = pf24bit;
      break;
    case 32:
      fmt = pf32bit;
      break;
    default:
      Invalid(IntToStr(static_cast<Int64>(bpp)) + u"-bit pixels are not supported");
  }
  const bool rle = (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4);
  if (!(compression == 0 || rle || (compression == 3 && (bpp == 16 || bpp == 32))))
    Invalid(u"compression " + IntToStr(static_cast<Int64>(compression)) +
            u" is not supported for " + IntToStr(static_cast<Int64>(bpp)) + u"-bit pixels");
  if (bpp == 16 && compression == 0) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (bpp == 32 && compression == 0) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (bpp == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) fmt = pf16bit;
  const bool plain16 =
      bpp == 16 &&
      (fmt == pf16bit || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F));
  const bool plain32 = bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;

  std::vector<TRGBQuad> pal;
  if (bpp <= 8) {
    std::uint32_t n = clrUsed != 0 ? clrUsed : (1u << bpp);
    if (n > (1u << bpp))
      Invalid(u"more colours (" + IntToStr(static_cast<Int64>(n)) + u") than " +
              IntToStr(static_cast<Int64>(bpp)) + u"-bit pixels can address");
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t at = palAt + i * palEntry;
      if (at + 3 > Data.size()) Invalid(u"the file ends inside the palette");
      pal.push_back({Data[at], Data[at + 1], Data[at + 2], 0});
    }
    pal.resize(std::size_t{1} << bpp);
  }

  const Integer W = static_cast<Integer>(w), H = static_cast<Integer>(h);
  if (offBits > Data.size()) Invalid(u"the pixel data begins past the end of the file");
  // The pixel data must hold the image it announces before the image is allocated: all rows,
  // or run-length data that reaches the end of the image or of the bitmap.
  const std::size_t rowBytes = static_cast<std::size_t>(((Int64{W} * bpp + 31) / 32) * 4);
  if (rle)
    WalkRle(Data, offBits, Data.size(), W, H, bpp == 4, [](Integer, Integer, Byte) {});
  else if (W > 0 && offBits + rowBytes * static_cast<std::size_t>(H) > Data.size())
    Invalid(u"the file ends inside the pixel data");

  // The rows are allocated (zeroed) only: every pixel is written below, so SetSize's white
  // fill would be a wasted pass over the image.
  TBitmap bmp;
  bmp.SetPixelFormat(fmt);
  bmp.Allocate(W, H, fmt, bmp.FBits, bmp.FRowBytes);
  bmp.FWidth = W;
  bmp.FHeight = H;
  if (bpp <= 8) bmp.SetPalette(pal);
  if (rle) {
    // Pixels the data does not name keep index 0 (the rows are allocated zeroed).
    WalkRle(Data, offBits, Data.size(), W, H, bpp == 4,
            [&](Integer x, Integer y, Byte v) { bmp.WriteRaw(x, topDown ? y : H - 1 - y, v); });
  } else if (W > 0) {  // a bitmap 0 pixels wide has no rows to copy
    const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    for (Integer y = 0; y < H; ++y) {
      const Byte* src =
          Data.data() + offBits + rowBytes * static_cast<std::size_t>(topDown ? y : H - 1 - y);
      if (bpp <= 8 || bpp == 24 || (bpp == 16 && plain16) || (bpp == 32 && plain32)) {
        Byte* const row = bmp.ScanLine(y);
        std::memcpy(row, src, static_cast<std::size_t>(bmp.RowBytes()));
        if (bpp == 32)
          for (Integer x = 0; x < W; ++x) row[4 * x + 3] = 0;
        continue;
      }
      for (Integer x = 0; x < W; ++x) {
        const std::uint32_t v = bpp == 16
                                    ? (src[2 * x] | (src[2 * x + 1] << 8))
                                    : (src[4 * x] | (src[4 * x + 1] << 8) | (src[4 * x + 2] << 16) |
                                       (static_cast<std::uint32_t>(src[4 * x + 3]) << 24));
        bmp.WriteRaw(x, y, bmp.Encode(RGB(cr.Get(v), cg.Get(v), cb.Get(v))));
      }
    }
  }
  // Keep this bitmap's transparency settings; take everything else (the pixel bytes moved).
  const bool transparent = Transparent();
  AssignWithBits(bmp, std::move(bmp.FBits));
  SetTransparent(transparent);
}

TBytes TBitmap::SaveToBytes() const {
  const Integer bpp = BitsPerPixel();
  const bool fields = FFormat == pf16bit;
  const std::uint32_t palBytes = static_cast<std::uint32_t>(FPalette.size() * 4);
  const std::uint32_t offBits = 14 + 40 + (fields ? 12 : 0) + palBytes;
  const std::uint32_t imageBytes =
      static_cast<std::uint32_t>(FRowBytes) * static_cast<std::uint32_t>(FHeight);
  TBytes o;
  o.reserve(offBits + imageBytes);
  o.push_back('B');
  o.push_back('M');
  Put32(o, offBits + imageBytes);
  Put32(o, 0);
  Put32(o, offBits);
  Put32(o, 40);
  Put32(o, static_cast<std::uint32_t>(FWidth));
  Put32(o, static_cast<std::uint32_t>(FHeight));
  Put16(o, 1);
  Put16(o, static_cast<std::uint32_t>(bpp));
  Put32(o, fields ? 3 : 0);
  Put32(o, imageBytes);
  Put32(o, 3780);  // 96 pixels per inch in pixels per metre
  Put32(o, 3780);
  Put32(o, static_cast<std::uint32_t>(FPalette.size()));
  Put32(o, 0);
  if (fields) {
    Put32(o, 0xF800);
    Put32(o, 0x07E0);
    Put32(o, 0x001F);
  }
  for (const TRGBQuad& q : FPalette) {
    o.push_back(q.rgbBlue);
    o.push_back(q.rgbGreen);
    o.push_back(q.rgbRed);
    o.push_back(0);
  }
  for (Integer y = FHeight - 1; y >= 0; --y) {
    const Byte* row = FBits.data() + static_cast<std::size_t>(y) * FRowBytes;
    o.insert(o.end(), row, row + FRowBytes);
  }
  return o;
}

}  // namespace kyt
