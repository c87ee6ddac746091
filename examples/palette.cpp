// A host of the design libraries: loads each of them with dlopen, calls its entry KYT_Register,
// prints the palette pages with their classes and property editors, and writes the palette
// bitmaps, one row per page, to palette.png in the current folder. Then it unregisters and
// unloads the libraries again.
//
// The libraries are looked for in the folder named on the command line, else next to the
// program, in the build's design/ folder beside it, and in the install's library folder.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/design/design.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/images.h"

namespace {

using namespace kyt;

const char* const kLibraries[] = {"kytnumerics_design", "kytcontrols_design", "kytcarto_design",
                                  "kytmolecule_design"};

struct TLoaded {
  void* Handle = nullptr;
  void (*Unregister)() = nullptr;
};

std::vector<std::filesystem::path> Folders(int argc, char** argv) {
  std::vector<std::filesystem::path> folders;
  if (argc > 1) folders.emplace_back(argv[1]);
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (!ec) {
    folders.push_back(self);
    folders.push_back(self.parent_path() / "design");
  }
#ifdef KYT_INSTALL_LIBDIR
  folders.emplace_back(KYT_INSTALL_LIBDIR);
#endif
  return folders;
}

// Loads lib<Name>.so from the first folder that has it and registers it; false when a library
// that is there cannot be loaded.
bool Load(const std::vector<std::filesystem::path>& Folders, const std::string& Name,
          TLoaded& Out) {
  for (const auto& folder : Folders) {
    const auto file = folder / ("lib" + Name + ".so");
    if (!std::filesystem::exists(file)) continue;
    void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      std::fprintf(stderr, "%s\n", ::dlerror());
      return false;
    }
    auto reg = reinterpret_cast<void (*)()>(::dlsym(h, "KYT_Register"));
    auto unreg = reinterpret_cast<void (*)()>(::dlsym(h, "KYT_Unregister"));
    if (reg == nullptr || unreg == nullptr) {
      std::fprintf(stderr, "%s: no KYT_Register / KYT_Unregister\n", file.c_str());
      ::dlclose(h);
      return false;
    }
    reg();
    Out = {h, unreg};
    std::printf("loaded %s\n", file.c_str());
    return true;
  }
  std::printf("lib%s.so not found (not built here)\n", Name.c_str());
  return true;
}

void PrintPalette() {
  for (const String& page : PalettePages()) {
    const auto classes = PaletteClasses(page);
    const String package = PackageOfClass(classes.front().ClassName);
    std::printf("\nPage %s (%zu classes, package %s%s)\n", StringToUtf8(page).c_str(),
                classes.size(), StringToUtf8(package).c_str(),
                DemandLoadState(package) == dlDisable ? ", loaded completely" : "");
    for (const TComponentClass& c : classes) {
      std::printf("  %s", StringToUtf8(c.ClassName).c_str());
      for (const TPropertyEditorInfo& e : PropertyEditorsOf(c.ClassName)) {
        std::printf("\n    property %s edited by %s", StringToUtf8(e.PropertyName).c_str(),
                    StringToUtf8(e.EditorClassName).c_str());
      }
      std::printf("\n");
    }
  }
}

// Every page's bitmaps in a row, twice their size, on white.
void WritePaletteImage(const String& FileName) {
  constexpr Integer kCell = 36;
  const auto pages = PalettePages();
  std::size_t widest = 1;
  for (const String& p : pages) widest = std::max(widest, PaletteClasses(p).size());
  TBitmap sheet(static_cast<Integer>(widest) * kCell + 2,
                static_cast<Integer>(pages.size()) * kCell + 2);
  sheet.Canvas().Brush().SetColor(clWhite);
  sheet.Canvas().FillRect(TRect{0, 0, sheet.Width(), sheet.Height()});
  Integer y = 2;
  for (const String& p : pages) {
    Integer x = 2;
    for (const TComponentClass& c : PaletteClasses(p)) {
      if (const auto bmp = PaletteBitmap(c.ClassName)) {
        sheet.Canvas().StretchDraw(TRect{x, y, x + 32, y + 32}, *bmp);
      }
      x += kCell;
    }
    y += kCell;
  }
  SaveBitmapAsPng(sheet, FileName);
  std::printf("\nwrote %s\n", StringToUtf8(FileName).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const auto folders = Folders(argc, argv);
  std::vector<TLoaded> loaded;
  int status = 0;
  for (const char* name : kLibraries) {
    TLoaded l;
    if (!Load(folders, name, l)) status = 1;
    if (l.Handle != nullptr) loaded.push_back(l);
  }
  if (loaded.empty()) {
    std::fprintf(stderr, "no design library found\n");
    return 1;
  }
  PrintPalette();
  WritePaletteImage(u"palette.png");
  // Registrations go before their libraries: the registry holds the libraries' factories.
  for (const TLoaded& l : loaded) {
    l.Unregister();
    ::dlclose(l.Handle);
  }
  return status;
}
