/*
 * Fonts are read at the first request and then kept; the cursor table is filled at construction,
 * and one lock guards both.
 */
#include "platform/graphics/screen.h"

#include "platform/graphics/font_engine.h"

namespace kyt {

TScreen::TScreen() {
  // Predefined cursors get handles 1, 2, ... in the order of their numbers.
  HCURSOR h = 1;
  // Cursor 0 gets handle 1, -1 gets 2, and -22 gets 23.
  for (Integer i = 0; i >= crSizeAll; --i) FCursors[i] = h++;
}

const std::vector<String>& TScreen::Fonts() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FFontsRead) {
    FFonts = detail::InstalledFontFamilies();
    FFontsRead = true;
  }
  return FFonts;
}

HCURSOR TScreen::Cursors(Integer Index) const {
  std::lock_guard<std::mutex> lock(FLock);
  auto it = FCursors.find(Index);
  // The default entry must exist here; SetCursors never erases numbers of 0 or below.
  return it != FCursors.end() ? it->second : FCursors.at(crDefault);
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  std::lock_guard<std::mutex> lock(FLock);
  if (Handle == 0) {
    if (Index > 0) FCursors.erase(Index);
    return;
  }
  FCursors[Index] = Handle;
}

TScreen& Screen() {
  static TScreen s;
  return s;
}

}  // namespace kyt
