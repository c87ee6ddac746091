// The bitmap readers against files written by Pillow and ImageMagick, whole and cut short, and
// against files that announce more than they hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/graphics/images.h"
#include "tests/support/kyt_test.h"
#include "tests/support/peak_heap.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

TBytes ReadData(const std::string& Name) {
  std::ifstream in(std::string(KYT_TEST_DATA_DIR) + "/readers/" + Name, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A reader: loads Data into an image that already holds a 2 x 2 picture and gives back its
// size and pixels as 8-bit RGBA rows (TBitmap holds no alpha: its alpha reads as 255 and
// Alpha says whether the reader keeps it).
struct Reader {
  bool Alpha;
  // Loads Data; false when it raised EInvalidGraphic or EInvalidGraphicOperation, and then
  // Unchanged says whether the image still holds its 2 x 2 picture.
  std::function<bool(const TBytes& Data, Integer& W, Integer& H, std::vector<Byte>& Rgba,
                     bool& Unchanged)>
      Load;
};

template <class Image>
Reader RasterReader() {
  return {true,
          [](const TBytes& Data, Integer& W, Integer& H, std::vector<Byte>& Rgba, bool& Unchanged) {
            Image img;
            img.SetSize(2, 2);
            img.Pixels()[0] = 17;
            const std::vector<Byte> before = img.Pixels();
            try {
              img.LoadFromBytes(Data);
            } catch (const EInvalidGraphic&) {
              Unchanged = img.Width() == 2 && img.Height() == 2 && img.Pixels() == before;
              return false;
            } catch (const EInvalidGraphicOperation&) {
              Unchanged = img.Width() == 2 && img.Height() == 2 && img.Pixels() == before;
              return false;
            }
            W = img.Width();
            H = img.Height();
            Rgba = img.Pixels();
            return true;
          }};
}

Reader BitmapReader() {
  return {false,
          [](const TBytes& Data, Integer& W, Integer& H, std::vector<Byte>& Rgba, bool& Unchanged) {
            TBitmap b(2, 2);
            b.SetPixel(0, 0, clRed);
            auto same = [&] {
              return b.Width() == 2 && b.Height() == 2 && b.GetPixel(0, 0) == clRed;
            };
            try {
              b.LoadFromBytes(Data);
            } catch (const EInvalidGraphic&) {
              Unchanged = same();
              return false;
            } catch (const EInvalidGraphicOperation&) {
              Unchanged = same();
              return false;
            }
            W = b.Width();
            H = b.Height();
            Rgba.clear();
            for (Integer y = 0; y < H; ++y)
              for (Integer x = 0; x < W; ++x) {
                const TColor c = b.GetPixel(x, y);
                Rgba.insert(Rgba.end(),
                            {static_cast<Byte>(c & 0xFF), static_cast<Byte>((c >> 8) & 0xFF),
                             static_cast<Byte>((c >> 16) & 0xFF), 255});
              }
            return true;
          }};
}

// Every reader under the name readers.txt gives it.
const std::map<std::string, std::pair<std::string, Reader>>& Readers() {
  static const std::map<std::string, std::pair<std::string, Reader>> readers = {
      {"bmp", {"TBitmap", BitmapReader()}},
      {"png", {"TPngImage", RasterReader<TPngImage>()}},
      {"jpeg", {"TJPEGImage", RasterReader<TJPEGImage>()}},
  };
  return readers;
}

// The classes that read image files: those the graphics headers declare with their own
// LoadFromMemory.
std::set<std::string> ReadingClasses() {
  std::set<std::string> names;
  const std::regex cls(R"(^class (\w+)\b[^;]*$)");
  for (const auto& e :
       std::filesystem::directory_iterator(testing_util::SourceTop() / "platform/graphics")) {
    if (e.path().extension() != ".h") continue;
    std::istringstream in(testing_util::ReadSource(e.path()));
    std::string line, current;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, cls)) current = m[1];
      if (!current.empty() &&
          line.find("void LoadFromMemory(std::span<const Byte> Data) override") !=
              std::string::npos)
        names.insert(current);
    }
  }
  return names;
}

TEST(GraphicsReaders, EveryReaderReadsWhatPillowReadsAndRefusesCutFiles) {
  // The class: every class of the graphics headers with its own LoadFromMemory. None is left
  // out (TGraphic's LoadFromMemory is abstract and not declared with override).
  const std::set<std::string> excluded = {};
  std::set<std::string> covered;
  for (const auto& [kind, reader] : Readers()) covered.insert(reader.first);
  const std::set<std::string> found = ReadingClasses();
  for (const std::string& name : found)
    EXPECT_TRUE(covered.count(name) + excluded.count(name) == 1)
        << name << " reads image files: give it files in readers.txt or an exclusion";
  for (const std::string& name : covered) EXPECT_TRUE(found.count(name)) << name;

  // The files and Pillow's decodes: tests/data/make_reader_fixtures.py (Pillow 9.4,
  // ImageMagick 6.9.11), which says what each line holds: every layout either tool writes for
  // the reader. Layouts neither writes are read in graphics_image_test.cpp from files made by
  // hand (RLE4, absolute runs, narrow bit fields); arithmetic-coded JPEG and top-down BMP have
  // no outside file.
  std::istringstream list(
      testing_util::ReadSource(std::filesystem::path(KYT_TEST_DATA_DIR) / "readers/readers.txt"));
  std::set<std::string> kinds;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string kind, file;
    Integer w = 0, h = 0, tolerance = 0;
    fields >> kind >> file >> w >> h >> tolerance;
    SCOPED_TRACE(file);
    ASSERT_TRUE(Readers().count(kind)) << kind;
    kinds.insert(kind);
    const Reader& reader = Readers().at(kind).second;
    const TBytes data = ReadData(file);
    const TBytes pillow = ReadData(file + ".rgba");
    ASSERT_EQ(pillow.size(), static_cast<std::size_t>(w * h * 4));
    // The expected pixels, with alpha 255 for a reader without alpha.
    std::vector<Byte> want(pillow.begin(), pillow.end());
    if (!reader.Alpha)
      for (std::size_t i = 3; i < want.size(); i += 4) want[i] = 255;
    Integer gw = 0, gh = 0;
    std::vector<Byte> got;
    bool unchanged = false;
    ASSERT_TRUE(reader.Load(data, gw, gh, got, unchanged));
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    auto near = [&](const std::vector<Byte>& a) {
      if (a.size() != want.size()) return false;
      for (std::size_t i = 0; i < want.size(); ++i)
        if (std::abs(a[i] - want[i]) > tolerance) return false;
      return true;
    };
    for (std::size_t i = 0; i < want.size(); ++i)
      ASSERT_NEAR(got[i], want[i], tolerance)
          << "pixel " << i / 4 % w << "," << i / 4 / w << " channel " << i % 4;
    // Each cut: refused with the image unchanged, or (where Pillow reads the cut file as the
    // whole) the same pixels.
    std::string cut;
    while (fields >> cut) {
      const std::size_t n = std::stoul(cut.substr(0, cut.find(':')));
      const bool pillowReads = cut.back() == 'A';
      SCOPED_TRACE(cut);
      const TBytes part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      if (reader.Load(part, gw, gh, got, unchanged)) {
        EXPECT_TRUE(pillowReads) << "read where Pillow refuses";
        EXPECT_TRUE(gw == w && gh == h && near(got)) << "other pixels";
      } else {
        EXPECT_TRUE(unchanged);
      }
    }
  }
  for (const auto& [kind, reader] : Readers())
    EXPECT_TRUE(kinds.count(kind)) << reader.first << " has no files in readers.txt";
}

// A BMP of W x H pixels with the 40-byte header (or, when Core, the 12-byte one), 8 bits per
// pixel (1 bit with the core header), the palette black, white and Bits as pixel data.
TBytes SmallBmp(Integer W, Integer H, bool Core, std::uint32_t Compression, const TBytes& Bits) {
  const std::uint32_t hdr = Core ? 12 : 40, pal = Core ? 6 : 8, off = 14 + hdr + pal;
  TBytes d = {'B', 'M'};
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d.push_back(static_cast<Byte>(v >> (8 * i)));
  };
  put(off + static_cast<std::uint32_t>(Bits.size()), 4);
  put(0, 4);
  put(off, 4);
  put(hdr, 4);
  if (Core) {
    put(static_cast<std::uint32_t>(W), 2);
    put(static_cast<std::uint32_t>(H), 2);
    put(1, 2);
    put(1, 2);
    d.insert(d.end(), {0, 0, 0, 255, 255, 255});
  } else {
    put(static_cast<std::uint32_t>(W), 4);
    put(static_cast<std::uint32_t>(H), 4);
    put(1, 2);
    put(8, 2);
    put(Compression, 4);
    put(static_cast<std::uint32_t>(Bits.size()), 4);
    put(0, 4);
    put(0, 4);
    put(2, 4);
    put(0, 4);
    d.insert(d.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  }
  d.insert(d.end(), Bits.begin(), Bits.end());
  return d;
}

TEST(GraphicsReaders, CoreHeaderSizesAreUnsigned) {
  // 1 x 40000 pixels, 1 bit, the core header: file row k (bottom row first, 4 bytes each) is
  // white when k is a multiple of 3. Pillow reads 1 x 40000 with pixel (0, y) white exactly
  // when (39999 - y) is a multiple of 3.
  TBytes rows;
  for (Integer k = 0; k < 40000; ++k)
    rows.insert(rows.end(), {Byte(k % 3 == 0 ? 0x80 : 0), 0, 0, 0});
  TBitmap b;
  b.LoadFromBytes(SmallBmp(1, 40000, true, 0, rows));
  ASSERT_EQ(b.Width(), 1);
  ASSERT_EQ(b.Height(), 40000);
  for (Integer y : {0, 1, 2, 3, 20000, 39997, 39998, 39999})
    EXPECT_EQ(b.GetPixel(0, y), (39999 - y) % 3 == 0 ? clWhite : clBlack) << y;
}

TEST(GraphicsReaders, RunLengthDataMustReachTheEndOfTheImage) {
  // 4 x 2 pixels, RLE8; pixels of index 1 are white. Pillow refuses the first three ("not
  // enough image data") and reads the last as given here. An end of bitmap before the last
  // row (Pillow refuses it too) is the format's way to leave the rest at index 0: kept.
  struct Case {
    const char* Name;
    TBytes Bits;
    const char* Refusal;                // nullptr: read
    std::vector<TColor> TopThenBottom;  // the pixels read, top row first
  };
  const char* cut = "the run-length data ends before the image does";
  const Case cases[] = {
      {"no pixel data", {}, cut, {}},
      {"the bottom row, then nothing", {4, 1, 0, 0}, cut, {}},
      {"three pixels of the top row", {4, 1, 0, 0, 3, 1}, cut, {}},
      {"both rows without an end of bitmap",
       {4, 1, 0, 0, 4, 1},
       nullptr,
       {clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clWhite}},
      {"an end of bitmap after the bottom row",
       {2, 1, 0, 1},
       nullptr,
       {clBlack, clBlack, clBlack, clBlack, clWhite, clWhite, clBlack, clBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap b(2, 2);
    if (c.Refusal != nullptr) {
      KYT_EXPECT_RAISES(b.LoadFromBytes(SmallBmp(4, 2, false, 1, c.Bits)), EInvalidGraphic,
                        std::string("Bitmap image is not valid: ") + c.Refusal);
      EXPECT_EQ(b.Width(), 2);
      continue;
    }
    b.LoadFromBytes(SmallBmp(4, 2, false, 1, c.Bits));
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 2);
    for (Integer i = 0; i < 8; ++i) EXPECT_EQ(b.GetPixel(i % 4, i / 4), c.TopThenBottom[i]) << i;
  }
}

TEST(GraphicsReaders, AChunkLongerThanThePngFileIsRefusedWithoutAllocatingIt) {
  if (!test::HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  // A 1 x 1 grey PNG (IHDR and its CRC from Python's zlib.crc32) whose tEXt chunk announces
  // 2^30 bytes and holds 5: Pillow refuses it ("Truncated File Read"). The chunk was allocated
  // at its announced length before its data were found missing.
  const TBytes data = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                       0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                       0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x40, 0x00, 0x00,
                       0x00, 0x74, 0x45, 0x58, 0x74, 0x64, 0x61, 0x74, 0x65, 0x3A};
  TPngImage img;
  bool Raised = false;
  const std::ptrdiff_t Peak = test::PeakHeapOf([&] {
    try {
      img.LoadFromBytes(data);
    } catch (const EInvalidGraphic&) {
      Raised = true;
    }
  });
  EXPECT_TRUE(Raised);
  EXPECT_LT(Peak, std::ptrdiff_t{1} << 20);
}

TEST(GraphicsReaders, FilesAnnouncingMoreThanTheyHoldAreRefusedBeforeAllocating) {
  // Each announces 16384 x 16384 pixels, the most allowed, with under 1 KB of image data (see
  // make_reader_fixtures.py): 8-bit grey PNG rows take 2^28 bytes, over 1032 times the 83-byte
  // IDAT; the JPEG's 2^22 luminance blocks need 2^22 bits, over its 785 bytes; the RLE8 runs
  // fill 63750 pixels of the bottom row and stop.
  struct Case {
    const char* File;
    std::string Kind;
    const char* Reason;
  };
  const Case cases[] = {
      {"announces_png.png", "png",
       "PNG image is not valid: the image data is too short for the image size it announces"},
      {"announces_jpeg.jpg", "jpeg",
       "JPEG image is not valid: the file is too short for the image size it announces"},
      {"announces_rle8.bmp", "bmp",
       "Bitmap image is not valid: the run-length data ends before the image does"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const TBytes data = ReadData(c.File);
    ASSERT_FALSE(data.empty());
    try {
      if (c.Kind == "png") {
        TPngImage img;
        img.LoadFromBytes(data);
      } else if (c.Kind == "jpeg") {
        TJPEGImage img;
        img.LoadFromBytes(data);
      } else {
        TBitmap img;
        img.LoadFromBytes(data);
      }
      ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(StringToUtf8(e.Message()), c.Reason);
    }
  }
}

}  // namespace
}  // namespace kyt
