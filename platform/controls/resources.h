// Resources: files embedded into a library or program at build time and found by name.
//
// The CMake function kyt_add_resources(<target> <package> [DIR <folder>]) (cmake/
// KytResources.cmake) embeds every file of <package>/resources/ (or of <folder>) into the
// target; each becomes the resource named by its file name without extension in capitals
// ("checkbox.bmp" -> "CHECKBOX") in the package <package>. The resources are registered while
// the library is loaded. Bitmaps load with TBitmap::LoadFromResourceName(package, name) (a
// Windows bitmap file), cursors with LoadCursorFromResourceName (a Windows cursor file), whose
// handle an application puts into Screen().Cursors.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/screen.h"

namespace kyt {

// A resource that does not exist: "Resource <name> not found in package <package>".
KYT_DECLARE_EXCEPTION(EResNotFound, Exception);

// The bytes of resource Name of Package (names compare ignoring ASCII case); EResNotFound when
// there is none. The bytes live as long as the library that holds them.
struct TResourceBlob {
  const Byte* Data = nullptr;
  std::size_t Size = 0;
};
TResourceBlob FindResourceBlob(const String& Package, const String& Name);
bool ResourceExists(const String& Package, const String& Name);

// A cursor picture: the colours, the AND mask (true where the screen shows through, or is
// inverted where the colour is white) and the hot spot.
class TCursorImage {
 public:
  Integer Width() const { return FColors->Width(); }
  Integer Height() const { return FColors->Height(); }
  TPoint HotSpot() const { return FHotSpot; }
  const TBitmap& Colors() const { return *FColors; }
  bool MaskBit(Integer X, Integer Y) const {
    return FMask[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width()) +
                 static_cast<std::size_t>(X)] != 0;
  }

 private:
  friend TCursorImage ReadCursorImage(const TBytes& Data);
  std::unique_ptr<TBitmap> FColors = std::make_unique<TBitmap>();
  std::vector<Bool> FMask;
  TPoint FHotSpot;
};

// Reads the first picture of a Windows cursor file (.cur: 1, 4, 8, 24 or 32 bits per pixel
// with an AND mask). EInvalidGraphic "Cursor image is not valid: <reason>" for other data.
TCursorImage ReadCursorImage(const TBytes& Data);
// Loads a cursor file or resource and returns a new cursor handle (distinct from the handles
// of the predefined cursors).
HCURSOR LoadCursorFromBytes(const TBytes& Data);
HCURSOR LoadCursorFromResourceName(const String& Package, const String& Name);
// The picture of a loaded cursor; nullptr for predefined and unknown handles.
const TCursorImage* CursorImage(HCURSOR Cursor);

namespace detail {
// One embedded file, as the generated registration code lists it.
struct TResourceEntry {
  const char16_t* Name;
  const unsigned char* Data;
  std::size_t Size;
};
// Registers a package's resources for the lifetime of the object (one static object per
// library, written by kyt_add_resources).
class TResourceRegistration {
 public:
  TResourceRegistration(const char16_t* Package, std::initializer_list<TResourceEntry> Entries);
  ~TResourceRegistration();
  TResourceRegistration(const TResourceRegistration&) = delete;
  TResourceRegistration& operator=(const TResourceRegistration&) = delete;

 private:
  std::vector<TResourceEntry> FEntries;
  String FPackage;
};
}  // namespace detail

}  // namespace kyt
