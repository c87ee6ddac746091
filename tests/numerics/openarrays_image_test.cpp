// Array images: palette colours of cell values; arrays written as BMP, PNG and JPEG files
// (read back by our readers and identified by the `file` command) or put on the clipboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/KYT_kytcolors.h"
#include "numerics/KYT_openarrays.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

// The first line that `file -b` prints for Path.
std::string FileKind(const fs::path& Path) {
  const std::string Cmd = "file -b '" + Path.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(::popen(Cmd.c_str(), "r"), ::pclose);
  if (!Pipe) return "";
  std::array<char, 512> Buf{};
  std::string Out;
  while (std::fgets(Buf.data(), Buf.size(), Pipe.get()) != nullptr) Out += Buf.data();
  return Out;
}

TEST(ConvertToColorMap, PaletteIndices) {
  TColorArray Palette(nullptr);
  Palette.SetSize(10);
  for (Integer i = 1; i <= 10; ++i) Palette.SetColorElem(i, 0x010101 * i);
  TInt2DArray Data{{0, 1, 5}, {10, 12, -7}};
  EXPECT_EQ(ConvertToColorMap(Data, &Palette), 0);
  EXPECT_EQ(Data, (TInt2DArray{{0x010101, 0x010101, 0x050505}, {0x0A0A0A, 0x0A0A0A, 0x010101}}));
  TInt2DArray Empty;
  EXPECT_EQ(ConvertToColorMap(Empty, &Palette), -1);
  TInt2DArray Keep{{3}};
  EXPECT_EQ(ConvertToColorMap(Keep, nullptr), -2);
  EXPECT_EQ(Keep, TInt2DArray{{3}});
}

class ArrayImages : public ::testing::Test {
 protected:
  String Name(const char* File) const { return Utf8ToString((Dir / File).string()); }
  const test::TempDir Temp;
  const fs::path Dir{Temp.Path()};
  // Two columns of three rows; the high byte of one colour is set and must be ignored.
  const TInt2DArray Data{{0x0000FF, 0x00FF00, 0x123456}, {0x10FF0000, 0x000000, 0xFFFFFF}};
};

TEST_F(ArrayImages, BmpAndPngPixelsExact) {
  for (const char* File : {"out.bmp", "out.PNG"}) {
    SCOPED_TRACE(File);
    ASSERT_EQ(SaveArrayAsImg(Name(File), Data, 4), 0);
    const std::string Kind = FileKind(Dir / File);
    TBitmap Back;
    if (std::string(File) == "out.bmp") {
      EXPECT_NE(Kind.find("PC bitmap"), std::string::npos) << Kind;
      EXPECT_NE(Kind.find("8 x 12"), std::string::npos) << Kind;
      Back.LoadFromFile(Name(File));
    } else {
      EXPECT_NE(Kind.find("PNG image data, 8 x 12"), std::string::npos) << Kind;
      TPngImage Png;
      Png.LoadFromFile(Name(File));
      Back.Assign(&Png);
    }
    ASSERT_EQ(Back.Width(), 8);
    ASSERT_EQ(Back.Height(), 12);
    for (Integer y = 0; y < 12; ++y)
      for (Integer x = 0; x < 8; ++x)
        EXPECT_EQ(Back.GetPixel(x, y), Data[x / 4][y / 4] & 0xFFFFFF) << x << "," << y;
  }
}

TEST_F(ArrayImages, JpegAndClipboard) {
  ASSERT_EQ(SaveArrayAsImg(Name("out.jpg"), Data, 10), 0);
  EXPECT_NE(FileKind(Dir / "out.jpg").find("JPEG image data"), std::string::npos);
  TJPEGImage Jpeg;
  Jpeg.LoadFromFile(Name("out.jpg"));
  EXPECT_EQ(Jpeg.Width(), 20);
  EXPECT_EQ(Jpeg.Height(), 30);
  // Lossy: the centre of the white block is near white.
  const TColor c = Jpeg.GetPixel(15, 25);
  EXPECT_GE(c & 0xFF, 0xF0);

  ASSERT_EQ(SaveArrayAsImg(String(), Data, 1), 0);
  ASSERT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  TBitmap Clip;
  Clip.Assign(&Clipboard());
  EXPECT_EQ(Clip.Width(), 2);
  EXPECT_EQ(Clip.Height(), 3);
  EXPECT_EQ(Clip.GetPixel(1, 0), 0xFF0000);
}

TEST_F(ArrayImages, ArgumentCodes) {
  struct Case {
    const char* File;
    Integer Mag, Status;
  };
  for (const Case& c : {Case{"a.bmp", 11, -2}, Case{"a.gif", 0, -1}, Case{"picture", 4, -1},
                        Case{"picture", 11, -2}, Case{"a.gif", 3, -1}, Case{"a.jpg", 0, -2}}) {
    SCOPED_TRACE(c.File);
    EXPECT_EQ(SaveArrayAsImg(Name(c.File), Data, c.Mag), c.Status);
    EXPECT_FALSE(fs::exists(Dir / c.File));
  }
  EXPECT_EQ(SaveArrayAsImg(Name("e.png"), TInt2DArray{}, 1), -1);
  EXPECT_EQ(SaveArrayAsImg(Name("e.png"), TInt2DArray{{}}, 1), -1);
  EXPECT_FALSE(fs::exists(Dir / "e.png"));
}

TEST_F(ArrayImages, TooLargeForTheFormat) {
  // 6600 columns at magnification 10 are 66000 pixels: beyond what JPEG holds, so the call
  // fails with -2 before any raster is made; PNG takes the same width.
  const TInt2DArray Wide(6600, TIntArray(1, 0));
  EXPECT_EQ(SaveArrayAsImg(Name("wide.jpg"), Wide, 10), -2);
  EXPECT_FALSE(fs::exists(Dir / "wide.jpg"));
  ASSERT_EQ(SaveArrayAsImg(Name("wide.png"), Wide, 10), 0);
  EXPECT_NE(FileKind(Dir / "wide.png").find("66000 x 10"), std::string::npos);
}

TEST_F(ArrayImages, UnwritableFileRaises) {
  EXPECT_ANY_THROW(SaveArrayAsImg(Utf8ToString((Dir / "no" / "x.png").string()), Data, 1));
}

}  // namespace
}  // namespace kyt
