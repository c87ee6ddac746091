// The registry of embedded resources, bitmap and cursor loading, and the cursor file reader.
#include "platform/controls/resources.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace kyt {

namespace {

struct TPackageEntry {
  String Package;
  const std::vector<detail::TResourceEntry>* Entries;
};

// Libraries register and unregister while they are loaded and unloaded, possibly on other
// threads than the one reading.
struct TRegistry {
  std::mutex Lock;
  std::vector<TPackageEntry> Packages;
};

TRegistry& Registry() {
  static auto* r = new TRegistry();
  return *r;
}

bool Find(const String& Package, const String& Name, TResourceBlob& Out) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Lock);
  for (const TPackageEntry& p : r.Packages) {
    if (!SameText(p.Package, Package)) continue;
    for (const detail::TResourceEntry& e : *p.Entries) {
      if (SameText(e.Name, Name)) {
        Out = {e.Data, e.Size};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

detail::TResourceRegistration::TResourceRegistration(const char16_t* Package,
                                                     std::initializer_list<TResourceEntry> Entries)
    : FEntries(Entries), FPackage(Package) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Lock);
  r.Packages.push_back({FPackage, &FEntries});
}

detail::TResourceRegistration::~TResourceRegistration() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> g(r.Lock);
  std::erase_if(r.Packages, [this](const TPackageEntry& p) { return p.Entries == &FEntries; });
}

TResourceBlob FindResourceBlob(const String& Package, const String& Name) {
  TResourceBlob b;
  if (!Find(Package, Name, b)) {
    throw EResNotFound(u"Resource " + Name + u" not found in package " + Package);
  }
  return b;
}

bool ResourceExists(const String& Package, const String& Name) {
  TResourceBlob b;
  return Find(Package, Name, b);
}

void TBitmap::LoadFromResourceName(const String& Package, const String& Name) {
  const TResourceBlob b = FindResourceBlob(Package, Name);
  LoadFromMemory({b.Data, b.Size});
}

// ---- cursor files -----------------------------------------------------------------------------

namespace {

[[noreturn]] void BadCursor(const char16_t* Why) {
  throw EInvalidGraphic(String(u"Cursor image is not valid: ") + Why);
}

std::uint32_t Le(const TBytes& D, std::size_t At, int Bytes) {
  std::uint32_t v = 0;
  for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | D[At + static_cast<std::size_t>(i)];
  return v;
}

void PutLe(TBytes& D, std::uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) D.push_back(static_cast<Byte>(V >> (8 * i)));
}

}  // namespace

// Layout of a cursor file: a 6-byte directory header (reserved 0, type 2, count), 16-byte
// entries (width, height, colour count, reserved, hot spot x and y, data size, data offset),
// and per picture a BITMAPINFOHEADER whose height counts both masks, the colour table, the
// colour (XOR) rows and the 1-bit AND rows, both bottom-up and padded to 4 bytes. The colour
// part is handed to the BMP reader as a bitmap file of its own.
TCursorImage ReadCursorImage(const TBytes& Data) {
  const std::size_t n = Data.size();
  if (n < 6 + 16) BadCursor(u"file too short");
  if (Le(Data, 0, 2) != 0 || Le(Data, 2, 2) != 2) BadCursor(u"not a cursor file");
  if (Le(Data, 4, 2) == 0) BadCursor(u"no picture");
  TCursorImage img;
  img.FHotSpot = {static_cast<Integer>(Le(Data, 10, 2)), static_cast<Integer>(Le(Data, 12, 2))};
  const std::uint32_t size = Le(Data, 14, 4), offset = Le(Data, 18, 4);
  if (offset > n || size > n - offset) BadCursor(u"picture outside the file");
  const std::size_t at = offset;
  if (size >= 8 && Data[at] == 0x89 && Data[at + 1] == 'P')
    BadCursor(u"PNG pictures are not supported");
  if (size < 40) BadCursor(u"picture header too short");
  const std::uint32_t headerSize = Le(Data, at, 4);
  const auto width = static_cast<std::int32_t>(Le(Data, at + 4, 4));
  const auto fullHeight = static_cast<std::int32_t>(Le(Data, at + 8, 4));
  const std::uint32_t planes = Le(Data, at + 12, 2), bpp = Le(Data, at + 14, 2);
  const std::uint32_t compression = Le(Data, at + 16, 4), colorsUsed = Le(Data, at + 32, 4);
  if (headerSize < 40 || headerSize > size) BadCursor(u"picture header size");
  if (width < 1 || width > 256 || fullHeight < 2 || fullHeight > 512 || fullHeight % 2 != 0)
    BadCursor(u"picture size");
  if (planes != 1 || compression != 0) BadCursor(u"compressed or multi-plane picture");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) BadCursor(u"bits per pixel");
  const std::int32_t height = fullHeight / 2;
  const std::uint32_t maxColors = bpp <= 8 ? (1u << bpp) : 0u;
  const std::uint32_t colors = colorsUsed != 0 ? colorsUsed : maxColors;
  if (colors > maxColors) BadCursor(u"colour table too large");
  const std::size_t xorRow = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  const std::size_t andRow = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t palette = std::size_t{colors} * 4;
  const std::size_t xorBytes = xorRow * static_cast<std::size_t>(height);
  const std::size_t need =
      headerSize + palette + xorBytes + andRow * static_cast<std::size_t>(height);
  if (need > size) BadCursor(u"picture data too short");

  // The colour rows as a bitmap file: file header, a 40-byte info header of the true height,
  // the colour table and the rows.
  TBytes bmp;
  bmp.reserve(14 + 40 + palette + xorBytes);
  bmp.push_back('B');
  bmp.push_back('M');
  PutLe(bmp, static_cast<std::uint32_t>(14 + 40 + palette + xorBytes), 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, static_cast<std::uint32_t>(14 + 40 + palette), 4);
  PutLe(bmp, 40, 4);
  PutLe(bmp, static_cast<std::uint32_t>(width), 4);
  PutLe(bmp, static_cast<std::uint32_t>(height), 4);
  PutLe(bmp, 1, 2);
  PutLe(bmp, bpp, 2);
  PutLe(bmp, 0, 4);
  PutLe(bmp, static_cast<std::uint32_t>(xorBytes), 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, 0, 4);
  PutLe(bmp, colors, 4);
  PutLe(bmp, 0, 4);
  const auto first = Data.begin() + static_cast<std::ptrdiff_t>(at + headerSize);
  bmp.insert(bmp.end(), first, first + static_cast<std::ptrdiff_t>(palette + xorBytes));
  try {
    img.FColors->LoadFromBytes(bmp);
  } catch (const EInvalidGraphic&) {
    BadCursor(u"colour data");
  }
  img.FColors->SetPixelFormat(pf32bit);

  const std::size_t andAt = at + headerSize + palette + xorBytes;
  img.FMask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const std::size_t row = andAt + static_cast<std::size_t>(height - 1 - y) * andRow;
    for (std::int32_t x = 0; x < width; ++x) {
      const Byte bits = Data[row + static_cast<std::size_t>(x) / 8];
      img.FMask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] = (bits >> (7 - x % 8)) & 1;
    }
  }
  return img;
}

namespace {
struct TCursorTable {
  std::mutex Lock;
  HCURSOR Next = 0x10000;  // above the predefined cursors' handles
  std::map<HCURSOR, std::unique_ptr<TCursorImage>> Images;
};
TCursorTable& Cursors() {
  static auto* t = new TCursorTable();
  return *t;
}
}  // namespace

HCURSOR LoadCursorFromBytes(const TBytes& Data) {
  auto img = std::make_unique<TCursorImage>(ReadCursorImage(Data));
  TCursorTable& t = Cursors();
  std::lock_guard<std::mutex> g(t.Lock);
  const HCURSOR h = t.Next++;
  t.Images.emplace(h, std::move(img));
  return h;
}

HCURSOR LoadCursorFromResourceName(const String& Package, const String& Name) {
  const TResourceBlob b = FindResourceBlob(Package, Name);
  return LoadCursorFromBytes(TBytes(b.Data, b.Data + b.Size));
}

const TCursorImage* CursorImage(HCURSOR Cursor) {
  TCursorTable& t = Cursors();
  std::lock_guard<std::mutex> g(t.Lock);
  auto it = t.Images.find(Cursor);
  return it == t.Images.end() ? nullptr : it->second.get();
}

}  // namespace kyt
