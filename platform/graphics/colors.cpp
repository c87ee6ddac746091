#include "platform/graphics/colors.h"

#include <array>

namespace kyt {

namespace {
// The classic grey desktop scheme, indexed by system colour; index 25 is unused.
constexpr std::array<TColor, 31> kSysColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop background
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // unused
    RGB(0, 0, 255),      // hot-tracked item
    RGB(16, 132, 208),   // gradient of the active caption
    RGB(181, 181, 181),  // gradient of the inactive caption
    RGB(0, 0, 128),      // menu highlight
    RGB(192, 192, 192),  // menu bar
};
}  // namespace

TColor GetSysColor(Integer Index) {
  if (Index < 0 || Index >= static_cast<Integer>(kSysColors.size())) return 0;
  return kSysColors[static_cast<std::size_t>(Index)];
}

TColor ColorToRGB(TColor Color) {
  const auto u = static_cast<std::uint32_t>(Color);
  if ((u & 0xFF000000u) == 0xFF000000u) return GetSysColor(static_cast<Integer>(u & 0xFFu));
  return static_cast<TColor>(u & 0x00FFFFFFu);
}

}  // namespace kyt
