// Bitmaps, BMP, PNG and JPEG files, the clipboard and the printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// What the `file` command says of a file; empty when the command is not installed.
std::string FileCommand(const String& name) {
  const std::string cmd = "file -b '" + StringToUtf8(name) + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p.get()) != nullptr) out += buf;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool HaveFileCommand() {
  return std::system("command -v file >/dev/null 2>&1") == 0;
}

// Colours every format holds exactly (the 16 standard colours are in every palette).
const TColor kExact[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow};

void Paint(TBitmap& b, int palette) {
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) b.SetPixel(x, y, kExact[(x + 2 * y) % palette]);
}

TEST(GraphicsBitmap, BmpRoundTripOfEveryPixelFormat) {
  const test::TempDir dir;
  struct Case {
    TPixelFormat Format;
    int Colors;
    const char* File;  // what `file -b` reports (file 5.44)
  };
  const Case cases[] = {
      {pf1bit, 2, "PC bitmap, Windows 3.x format, 5 x 3 x 1"},
      {pf4bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 4"},
      {pf8bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 8"},
      {pf15bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 16"},
      {pf16bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 16"},
      {pf24bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 24"},
      {pf32bit, 6, "PC bitmap, Windows 3.x format, 5 x 3 x 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    TBitmap b(5, 3, c.Format);
    Paint(b, c.Colors);
    const String name = dir.U("f" + std::to_string(c.Format) + ".bmp");
    b.SaveToFile(name);
    TBitmap r;
    r.LoadFromFile(name);
    EXPECT_EQ(r.PixelFormat(), c.Format);
    ASSERT_EQ(r.Width(), 5);
    ASSERT_EQ(r.Height(), 3);
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 5; ++x) EXPECT_EQ(r.GetPixel(x, y), b.GetPixel(x, y));
    if (HaveFileCommand()) {
      EXPECT_EQ(FileCommand(name).rfind(c.File, 0), 0u) << FileCommand(name);
    }
  }
}

// A BMP file assembled by hand: 14-byte file header, 40-byte info header, colour table, rows.
TBytes HandBmp(Integer w, Integer h, int bpp, std::uint32_t compression,
               const std::vector<TRGBQuad>& pal, const TBytes& bits) {
  TBytes o;
  auto u16 = [&](std::uint32_t v) {
    o.push_back(static_cast<Byte>(v));
    o.push_back(static_cast<Byte>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const std::uint32_t off = 14 + 40 + static_cast<std::uint32_t>(pal.size()) * 4;
  o.push_back('B');
  o.push_back('M');
  u32(off + static_cast<std::uint32_t>(bits.size()));
  u32(0);
  u32(off);
  u32(40);
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(static_cast<std::uint32_t>(bpp));
  u32(compression);
  u32(static_cast<std::uint32_t>(bits.size()));
  u32(0);
  u32(0);
  u32(static_cast<std::uint32_t>(pal.size()));
  u32(0);
  for (const TRGBQuad& q : pal) {
    o.push_back(q.rgbBlue);
    o.push_back(q.rgbGreen);
    o.push_back(q.rgbRed);
    o.push_back(0);
  }
  o.insert(o.end(), bits.begin(), bits.end());
  return o;
}

TEST(GraphicsBitmap, PaletteBmpFilesReadBackWithTheirPixels) {
  const std::vector<TRGBQuad> two = {RGBQuad(clNavy), RGBQuad(clYellow)};
  const std::vector<TRGBQuad> four = {RGBQuad(clBlack), RGBQuad(clRed), RGBQuad(clLime),
                                      RGBQuad(clBlue)};
  struct Case {
    const char* Name;
    TBytes Data;
    TPixelFormat Format;
    std::vector<TColor> Pixels;  // row 0 first, 4 x 2 pixels
  };
  const std::vector<Case> cases = {
      // 1 bit: rows bottom-up, 4 bytes each; bottom row 0101, top row 1100.
      {"1 bit",
       HandBmp(4, 2, 1, 0, two, {0x50, 0, 0, 0, 0xC0, 0, 0, 0}),
       pf1bit,
       {clYellow, clYellow, clNavy, clNavy, clNavy, clYellow, clNavy, clYellow}},
      // 4 bits: two pixels per byte, high nibble first; bottom row 3 2 1 0, top row 0 1 2 3.
      {"4 bits",
       HandBmp(4, 2, 4, 0, four, {0x32, 0x10, 0, 0, 0x01, 0x23, 0, 0}),
       pf4bit,
       {clBlack, clRed, clLime, clBlue, clBlue, clLime, clRed, clBlack}},
      // 8 bits: one byte per pixel.
      {"8 bits",
       HandBmp(4, 2, 8, 0, four, {3, 3, 3, 3, 1, 2, 1, 2}),
       pf8bit,
       {clRed, clLime, clRed, clLime, clBlue, clBlue, clBlue, clBlue}},
      // 8 bits run-length: bottom row "4 x index 2", end of line; top row absolute 0 1 2 3, end.
      {"RLE8",
       HandBmp(4, 2, 8, 1, four, {4, 2, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1}),
       pf8bit,
       {clBlack, clRed, clLime, clBlue, clLime, clLime, clLime, clLime}},
      // 8 bits run-length past the edges: bottom row "6 x index 1" (4 fit), a move 200 to the
      // right, "1 x index 3" (off the row), end of line; top row "2 x index 2", end of line;
      // then "4 x index 3" for a third row the bitmap does not have, end of bitmap.
      {"RLE8 clipped",
       HandBmp(4, 2, 8, 1, four, {6, 1, 0, 2, 200, 0, 1, 3, 0, 0, 2, 2, 0, 0, 4, 3, 0, 1}),
       pf8bit,
       {clLime, clLime, clBlack, clBlack, clRed, clRed, clRed, clRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b;
    b.LoadFromBytes(c.Data);
    EXPECT_EQ(b.PixelFormat(), c.Format);
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 2);
    for (Integer i = 0; i < 8; ++i) EXPECT_EQ(b.GetPixel(i % 4, i / 4), c.Pixels[i]) << i;
  }
}

TEST(GraphicsBitmap, BmpFilesOfOutsideMaking) {
  // Files made by tests/data/make_bmp_fixtures.py. The expected pixels, row 0 (top) first:
  // for the RLE8 file the palette image ImageMagick compressed (6 colours: . black, r red,
  // g lime, b blue, y yellow, w white); for the hand-assembled ones what ImageMagick reads
  // (convert FILE txt:-, Pillow agrees on the RLE8 file); for the narrow bit fields a channel
  // x of k bits is round(255 x / (2^k - 1)), worked out by hand (ImageMagick scales by 2^k and
  // reads 7 of 3 bits as 223, Pillow refuses the layout).
  struct Case {
    const char* File;
    TPixelFormat Format;
    std::vector<std::string> Rows;  // one letter per pixel, as above
    std::vector<TColor> Colors;     // instead of Rows, one colour per pixel
  };
  const Case cases[] = {
      // Runs only (ImageMagick writes no absolute runs), ends of line and the end of bitmap.
      {"bmp_rle8_imagemagick.bmp", pf8bit, {"rgbyyyyyywww", "bbbbbrgr....", "wybgr.....gb"}, {}},
      // An absolute run of 3 pixels is padded to 4 bytes, then the row goes on.
      {"bmp_rle8_odd_absolute.bmp", pf8bit, {"ggrbr.", "rgb..."}, {}},
      // RLE4: an absolute run of 5 pixels (3 bytes, padded to 4), runs of alternating nibbles.
      {"bmp_rle4.bmp", pf4bit, {".bgrrrg", "rgrgrbb"}, {}},
      // 3-bit red 7, 1, 4 -> 255, 36, 146 (255 / 7 = 36.43, 1020 / 7 = 145.71); 6-bit green
      // 0, 33, 63 -> 0, 134, 255 (8415 / 63 = 133.57); 4-bit blue 15, 5, 0 -> 255, 85, 0.
      {"bmp_bitfields32_narrow.bmp",
       pf32bit,
       {},
       {RGB(255, 0, 255), RGB(36, 134, 85), RGB(146, 255, 0)}},
  };
  const std::map<char, TColor> letters = {{'.', clBlack}, {'r', clRed},    {'g', clLime},
                                          {'b', clBlue},  {'y', clYellow}, {'w', clWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TBitmap b;
    b.LoadFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/" + c.File));
    EXPECT_EQ(b.PixelFormat(), c.Format);
    std::vector<TColor> expect = c.Colors;
    for (const std::string& row : c.Rows)
      for (char ch : row) expect.push_back(letters.at(ch));
    const Integer h = c.Rows.empty() ? 1 : static_cast<Integer>(c.Rows.size());
    ASSERT_EQ(b.Height(), h);
    ASSERT_EQ(b.Width() * h, static_cast<Integer>(expect.size()));
    for (Integer i = 0; i < static_cast<Integer>(expect.size()); ++i)
      EXPECT_EQ(b.GetPixel(i % b.Width(), i / b.Width()), expect[i])
          << i % b.Width() << "," << i / b.Width();
  }
}

TEST(GraphicsImages, PngWithSixteenBitsPerSample) {
  // Made by ImageMagick from 16-bit big-endian samples (3 x 1 pixels):
  //   convert -endian MSB -size 3x1 -depth 16 gray:g.raw -define png:bit-depth=16
  //           -define png:color-type=0 png16_grey.png   (rgb: and color-type 2, rgba: and 6)
  // Samples: grey 0040 1234 FEFF; RGB FFFF 0040 8090, 1234 A5C0 7FC0, 0150 FEFF 0000; the
  // RGBA file adds alpha FFFF, 0000, 80C0. Each reads as its high byte: the samples are chosen
  // so that this is also the nearest 8-bit value (ImageMagick's "convert F -depth 8 txt:-" for
  // grey, Pillow's Image.open(F).getdata() for RGB and RGBA give these numbers).
  struct Case {
    const char* File;
    std::vector<Byte> Rgba;
  };
  const Case cases[] = {
      {"png16_grey.png", {0, 0, 0, 255, 18, 18, 18, 255, 254, 254, 254, 255}},
      {"png16_rgb.png", {255, 0, 128, 255, 18, 165, 127, 255, 1, 254, 0, 255}},
      {"png16_rgba.png", {255, 0, 128, 255, 18, 165, 127, 0, 1, 254, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TPngImage png;
    png.LoadFromFile(Utf8ToString(std::string(KYT_TEST_DATA_DIR) + "/" + c.File));
    ASSERT_EQ(png.Width(), 3);
    ASSERT_EQ(png.Height(), 1);
    EXPECT_EQ(png.Pixels(), c.Rgba);
  }
}

TEST(GraphicsBitmap, EndlessRunLengthDataStaysWithinTheRow) {
  // 1 x 1 pixel, RLE8: 8,500,000 runs of 255 pixels of index 1 name more than 2^31 pixels
  // (8,500,000 * 255 = 2,167,500,000) for one row; only the first lands, nothing overflows.
  const std::vector<TRGBQuad> two = {RGBQuad(clNavy), RGBQuad(clYellow)};
  TBytes bits(2 * 8500000 + 2, 1);  // index 1 everywhere, end of bitmap (0, 1) at the end
  for (std::size_t i = 0; i < 2 * 8500000; i += 2) bits[i] = 255;
  bits[2 * 8500000] = 0;
  TBitmap b;
  b.LoadFromBytes(HandBmp(1, 1, 8, 1, two, bits));
  ASSERT_EQ(b.Width(), 1);
  EXPECT_EQ(b.GetPixel(0, 0), clYellow);
}

TEST(GraphicsBitmap, SizeLimits) {
  // The limits: at most 2^20 = 1,048,576 pixels a side and 2^28 = 268,435,456 pixels.
  struct Case {
    Int64 W, H;
    bool Allowed;
  };
  const Case cases[] = {{0, 0, true},          {1048576, 1, true},   {1, 1048576, true},
                        {1048577, 1, false},   {1, 1048577, false},  {1048576, 256, true},
                        {1048576, 257, false}, {16384, 16384, true}, {16385, 16384, false},
                        {-1, 5, false},        {5, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
    EXPECT_EQ(ImageSizeAllowed(c.W, c.H), c.Allowed);
    if (c.Allowed)
      EXPECT_NO_THROW(CheckImageSize(c.W, c.H));
    else
      EXPECT_THROW(CheckImageSize(c.W, c.H), EInvalidGraphicOperation);
  }
}

TEST(GraphicsBitmap, BadAndAbsurdDataIsRefusedWithAClearError) {
  TBitmap b;
  // A header announcing 1000000 x 1000000 pixels is refused before anything is allocated.
  KYT_EXPECT_RAISES(b.LoadFromBytes(HandBmp(1000000, 1000000, 24, 0, {}, {0, 0, 0, 0})),
                    EInvalidGraphicOperation, "Image size 1000000 x 1000000 is too large");
  KYT_EXPECT_RAISES(b.SetSize(100000, 100000), EInvalidGraphicOperation,
                    "Image size 100000 x 100000 is too large");
  KYT_EXPECT_RAISES(b.SetSize(-1, 5), EInvalidGraphicOperation, "Image size -1 x 5 is invalid");
  EXPECT_EQ(b.Width(), 0);
}

TEST(GraphicsBitmap, BmpFaultsNameTheirReason) {
  const std::vector<TRGBQuad> two = {RGBQuad(clBlack), RGBQuad(clWhite)};
  auto with = [](TBytes d, std::size_t at, Byte v) {
    d[at] = v;
    return d;
  };
  auto cut = [](TBytes d, std::size_t n) {
    d.resize(n);
    return d;
  };
  struct Case {
    const char* Name;
    TBytes Data;
    const char* Reason;
  };
  const std::vector<Case> cases = {
      {"five bytes", {'B', 'M', 1, 2, 3}, "the file ends inside its header"},
      {"no signature", TBytes(60, 'x'), "not a BMP file"},
      {"header of 20 bytes", with(HandBmp(1, 1, 24, 0, {}, {0, 0, 0, 0}), 14, 20),
       "unknown header size 20"},
      {"negative width", HandBmp(-4, 2, 24, 0, {}, TBytes(24, 0)), "negative width -4"},
      {"2 bits per pixel", HandBmp(4, 1, 2, 0, two, {0, 0, 0, 0}),
       "2-bit pixels are not supported"},
      {"run-length 24 bits", HandBmp(1, 1, 24, 1, {}, {0, 1}),
       "compression 1 is not supported for 24-bit pixels"},
      // The colour count (offset 46) says 3 for 1-bit pixels.
      {"palette too large", with(HandBmp(1, 1, 1, 0, two, {0, 0, 0, 0}), 46, 3),
       "more colours (3) than 1-bit pixels can address"},
      // The second colour would start at 58 and needs 3 bytes.
      {"palette cut", cut(HandBmp(1, 1, 1, 0, two, {0, 0, 0, 0}), 60),
       "the file ends inside the palette"},
      // 32 bits with bit fields: the masks after the 40-byte header are missing.
      {"masks cut", HandBmp(1, 1, 32, 3, {}, {}), "the file ends inside its header"},
      {"pixel data past the end", with(HandBmp(1, 1, 24, 0, {}, {0, 0, 0, 0}), 10, 200),
       "the pixel data begins past the end of the file"},
      {"rows missing", HandBmp(4, 4, 24, 0, {}, {0, 0, 0}), "the file ends inside the pixel data"},
      // Escape 0 2 (delta) with one of its two bytes.
      {"delta cut", HandBmp(4, 2, 8, 1, two, {0, 2, 5}), "the run-length data ends inside a delta"},
      // Escape 0 4 (absolute run of four pixels) with two of them.
      {"absolute run cut", HandBmp(4, 2, 8, 1, two, {0, 4, 1, 1}),
       "the run-length data ends inside an absolute run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b(2, 2);
    KYT_EXPECT_RAISES(b.LoadFromBytes(c.Data), EInvalidGraphic,
                      std::string("Bitmap image is not valid: ") + c.Reason);
    EXPECT_EQ(b.Width(), 2);  // the bitmap is left as it was
  }
}

TEST(GraphicsBitmap, BitFieldMaskOfAll32BitsReadsItsTopByte) {
  // 1 x 1 pixel, 32 bits with bit fields: the masks (red 0xFFFFFFFF, green 0x0000FF00, blue
  // 0x000000FF) follow the 40-byte header and the pixel 0x80123456 follows them.
  TBytes data = HandBmp(1, 1, 32, 3, {},
                        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00,
                         0x56, 0x34, 0x12, 0x80});
  data[10] = 54 + 12;  // offset of the pixel data
  TBitmap b;
  b.LoadFromBytes(data);
  // Red is the top 8 of its 32 bits (0x80); green bits 8-15 (0x34), blue bits 0-7 (0x56).
  EXPECT_EQ(b.GetPixel(0, 0), RGB(0x80, 0x34, 0x56));
}

TEST(GraphicsBitmap, ZeroWidthFileLoadsAsAnEmptyBitmap) {
  // Width 0, height 1: the rows hold no bytes, in every pixel format.
  const std::vector<TRGBQuad> two = {RGBQuad(clBlack), RGBQuad(clWhite)};
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bpp);
    TBitmap b(3, 3);
    b.LoadFromBytes(HandBmp(0, 1, bpp, 0, bpp <= 8 ? two : std::vector<TRGBQuad>{}, {}));
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Empty());
  }
  TBitmap rle(3, 3);
  rle.LoadFromBytes(HandBmp(0, 1, 8, 1, two, {0, 1}));  // run-length data: end of bitmap
  EXPECT_TRUE(rle.Empty());
}

TEST(GraphicsBitmap, StreamsAndMissingFiles) {
  TBitmap b(3, 2, pf8bit);
  b.SetPixel(2, 1, clRed);
  TMemoryStream m;
  const Byte lead[2] = {7, 7};
  m.WriteBuffer(lead, 2);
  b.SaveToStream(&m);
  m.SetPosition(2);  // loading reads from the position
  TBitmap r;
  r.LoadFromStream(&m);
  EXPECT_EQ(r.PixelFormat(), pf8bit);
  EXPECT_EQ(r.GetPixel(2, 1), clRed);
  KYT_EXPECT_RAISES(r.LoadFromFile(u"/nonexistent/folder/x.bmp"), EFOpenError,
                    "Cannot open file \"/nonexistent/folder/x.bmp\". No such file or directory");
}

TEST(GraphicsBitmap, ResizeKeepsTheOverlapAndScanLinesAreRows) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TBitmap b(3, 2, f);
    b.SetPixel(0, 0, clBlack);
    b.SetPixel(2, 1, clBlack);
    b.SetSize(5, 4);
    EXPECT_EQ(b.GetPixel(0, 0), clBlack);
    EXPECT_EQ(b.GetPixel(2, 1), clBlack);
    EXPECT_EQ(b.GetPixel(4, 3), clWhite);
    b.SetSize(1, 1);
    EXPECT_EQ(b.GetPixel(0, 0), clBlack);
  }
  // Sizes without columns or rows: nothing is kept, and growing again gives white pixels.
  for (TPixelFormat f : {pf1bit, pf8bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TBitmap z(0, 80, f);
    z.SetSize(0, 40);
    EXPECT_EQ(z.Width(), 0);
    EXPECT_EQ(z.Height(), 40);
    z.SetSize(2, 40);
    EXPECT_EQ(z.GetPixel(1, 39), clWhite);
    TBitmap flat(5, 0, f);
    flat.SetSize(3, 0);
    flat.SetSize(3, 2);
    EXPECT_EQ(flat.GetPixel(2, 1), clWhite);
  }
  TBitmap c(3, 2, pf24bit);
  EXPECT_EQ(c.RowBytes(), 12);  // 9 bytes padded to a multiple of 4
  c.ScanLine(1)[3] = 0x10;      // blue of pixel (1, 1)
  EXPECT_EQ(c.GetPixel(1, 1), RGB(255, 255, 0x10));
  KYT_EXPECT_RAISES(c.ScanLine(2), ERangeError, "Scan line index out of range");
  TBitmap d;
  d.Assign(&c);
  EXPECT_EQ(d.PixelFormat(), pf24bit);
  EXPECT_EQ(d.GetPixel(1, 1), RGB(255, 255, 0x10));
  c.SetPixelFormat(pf4bit);  // conversion maps to the nearest standard colour
  EXPECT_EQ(c.GetPixel(1, 1), clYellow);
  EXPECT_EQ(c.Palette().size(), 16u);
}

TEST(GraphicsImages, PngRoundTripIsExactAndIdentified) {
  const test::TempDir dir;
  TBitmap b(5, 3, pf32bit);
  Paint(b, 6);
  b.SetPixel(4, 2, RGB(1, 2, 3));
  const String name = dir.U("a.png");
  SaveBitmapAsPng(b, name);
  TPngImage png;
  png.LoadFromFile(name);
  ASSERT_EQ(png.Width(), 5);
  ASSERT_EQ(png.Height(), 3);
  TBitmap r;
  r.Assign(&png);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 5; ++x) EXPECT_EQ(r.GetPixel(x, y), b.GetPixel(x, y));
  if (HaveFileCommand()) {
    EXPECT_EQ(FileCommand(name), "PNG image data, 5 x 3, 8-bit/color RGB, non-interlaced");
  }
  // A pixel that is not opaque makes the file RGBA.
  png.Pixels()[3] = 128;
  png.SaveToFile(name);
  if (HaveFileCommand()) {
    EXPECT_EQ(FileCommand(name), "PNG image data, 5 x 3, 8-bit/color RGBA, non-interlaced");
  }
  TPngImage again;
  again.LoadFromFile(name);
  EXPECT_EQ(again.Pixels()[3], 128);
}

TEST(GraphicsImages, PngErrorsBecomeExceptions) {
  TPngImage png;
  KYT_EXPECT_RAISES(png.LoadFromBytes({1, 2, 3}), EInvalidGraphic,
                    "PNG image is not valid: not a PNG file");
  TBitmap b(4, 4, pf32bit);
  png.Assign(&b);
  TBytes data = png.SaveToBytes();
  data.resize(data.size() / 2);  // cut in the middle of the image data
  // The reader asks for bytes beyond the end.
  KYT_EXPECT_RAISES(png.LoadFromBytes(data), EInvalidGraphic,
                    "PNG image is not valid: unexpected end of data");
  // Signature and a header chunk for 30000 x 30000 pixels (CRC computed with python3's
  // zlib.crc32 over "IHDR" and the 13 data bytes).
  const TBytes huge = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,
                       13,   'I',  'H', 'D', 'R',  0,    0,    0x75, 0x30, 0,    0,
                       0x75, 0x30, 8,   2,   0,    0,    0,    0xE9, 0x45, 0x6F, 0xED};
  KYT_EXPECT_RAISES(png.LoadFromBytes(huge), EInvalidGraphicOperation,
                    "Image size 30000 x 30000 is too large");
}

TEST(GraphicsImages, JpegRoundTripQualityAndErrors) {
  const test::TempDir dir;
  TBitmap b(32, 16, pf24bit);
  b.Canvas().Brush().SetColor(RGB(200, 40, 40));
  b.Canvas().FillRect(Rect(0, 0, 16, 16));
  b.Canvas().Brush().SetColor(RGB(40, 40, 200));
  b.Canvas().FillRect(Rect(16, 0, 32, 16));
  TJPEGImage jpg;
  jpg.Assign(&b);
  jpg.SetCompressionQuality(95);
  const String name = dir.U("a.jpg");
  jpg.SaveToFile(name);
  if (HaveFileCommand()) {
    EXPECT_EQ(FileCommand(name).rfind("JPEG image data, JFIF standard 1.01", 0), 0u)
        << FileCommand(name);
  }
  TJPEGImage r;
  r.LoadFromFile(name);
  ASSERT_EQ(r.Width(), 32);
  ASSERT_EQ(r.Height(), 16);
  // Flat 8 x 8 blocks survive nearly unchanged.
  for (TPoint p : {TPoint{4, 4}, TPoint{27, 11}}) {
    const TColor want = b.GetPixel(p.X, p.Y), got = r.GetPixel(p.X, p.Y);
    EXPECT_NEAR(GetRValue(got), GetRValue(want), 6);
    EXPECT_NEAR(GetGValue(got), GetGValue(want), 6);
    EXPECT_NEAR(GetBValue(got), GetBValue(want), 6);
  }
  // Lower quality, smaller file; grey output.
  TBitmap noisy(64, 64, pf32bit);
  for (Integer y = 0; y < 64; ++y)
    for (Integer x = 0; x < 64; ++x)
      noisy.SetPixel(x, y, RGB((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 5) % 256));
  TJPEGImage q;
  q.Assign(&noisy);
  q.SetCompressionQuality(95);
  const std::size_t big = q.SaveToBytes().size();
  q.SetCompressionQuality(20);
  EXPECT_LT(q.SaveToBytes().size(), big);
  q.SetGrayscale(true);
  TJPEGImage grey;
  grey.LoadFromBytes(q.SaveToBytes());
  const TColor g = grey.GetPixel(10, 10);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  TBytes cut = q.SaveToBytes();
  cut.resize(20);
  // Start of image and the 18-byte JFIF segment: the data end where the next marker is due.
  KYT_EXPECT_RAISES(r.LoadFromBytes(cut), EInvalidGraphic,
                    "JPEG image is not valid: Premature end of JPEG file");
  // Cut inside the compressed scan: refused rather than filled with grey.
  TBytes cutScan = q.SaveToBytes();
  cutScan.resize(cutScan.size() * 3 / 4);
  KYT_EXPECT_RAISES(r.LoadFromBytes(cutScan), EInvalidGraphic,
                    "JPEG image is not valid: Premature end of JPEG file");
  // PNG and JPEG convert into each other through Assign.
  TPngImage png;
  png.Assign(&r);
  EXPECT_EQ(png.GetPixel(4, 4), r.GetPixel(4, 4));
}

TEST(GraphicsClipboard, TextBitmapAndFormats) {
  TClipboard& c = Clipboard();
  c.Clear();
  EXPECT_FALSE(c.HasFormat(CF_TEXT));
  c.SetAsText(u"abc\u00e9");
  EXPECT_TRUE(c.HasFormat(CF_TEXT));
  EXPECT_TRUE(c.HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(c.HasFormat(CF_BITMAP));
  EXPECT_EQ(c.AsText(), u"abc\u00e9");
  TBitmap b(2, 2, pf32bit);
  b.SetPixel(1, 1, clRed);
  c.Assign(&b);  // replaces the text
  EXPECT_TRUE(c.HasFormat(CF_BITMAP));
  EXPECT_FALSE(c.HasFormat(CF_TEXT));
  TBitmap r;
  r.Assign(&c);
  EXPECT_EQ(r.GetPixel(1, 1), clRed);
  // Within Open / Close several formats stand together.
  const TClipboardFormat f = RegisterClipboardFormat(u"KYT table");
  EXPECT_EQ(RegisterClipboardFormat(u"kyt TABLE"), f);
  EXPECT_GE(f, 0xC001);
  c.Open();
  c.SetAsText(u"x");
  c.SetBuffer(f, {1, 2, 3});
  c.Close();
  EXPECT_TRUE(c.HasFormat(CF_TEXT));
  EXPECT_EQ(c.GetBuffer(f), (TBytes{1, 2, 3}));
  c.Clear();
  KYT_EXPECT_RAISES(r.Assign(&c), EConvertError, "Cannot assign a TClipboard to a TBitmap");
}

TEST(GraphicsPrinter, PagesAreWrittenAsPngFiles) {
  const test::TempDir dir;
  SetPrinterOutputDir(dir.U(""));
  TPrinter& p = Printer();
  EXPECT_TRUE(p.Canvas().IsPrinterCanvas());
  EXPECT_EQ(p.Canvas().Font().PixelsPerInch(), 300);
  EXPECT_EQ(p.PageWidth(), 2480);
  EXPECT_EQ(p.PageHeight(), 3508);
  KYT_EXPECT_RAISES(p.EndDoc(), EPrinter, "Printing not in progress");
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  EXPECT_EQ(p.PageNumber(), 1);
  p.Canvas().Brush().SetColor(clBlack);
  p.Canvas().FillRect(Rect(10, 10, 20, 20));
  KYT_EXPECT_RAISES(p.BeginDoc(), EPrinter, "Printing in progress");
  p.NewPage();
  EXPECT_EQ(p.PageNumber(), 2);
  EXPECT_EQ(p.Canvas().Pixels(15, 15), clWhite);  // a new page is blank
  p.EndDoc();
  EXPECT_FALSE(p.Printing());
  ASSERT_EQ(p.PageFiles().size(), 2u);
  TPngImage first;
  first.LoadFromFile(p.PageFiles()[0]);
  EXPECT_EQ(first.Width(), 2480);
  EXPECT_EQ(first.Height(), 3508);
  EXPECT_EQ(first.GetPixel(15, 15), clBlack);
  EXPECT_EQ(first.GetPixel(25, 25), clWhite);
  EXPECT_NE(StringToUtf8(p.PageFiles()[1]).find("_page002.png"), std::string::npos);
}

}  // namespace
}  // namespace kyt
