// The colour value and the font style flags of the drawing interface, in a small header so
// that code which only stores or names them need not include the whole graphics module.
//
// TColor is a 32-bit colour value (0x00BBGGRR for a direct colour).
#pragma once

#include <cstdint>

#include "platform/rtl/sets.h"

namespace kyt {

using TColor = std::int32_t;

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle, 4>;

}  // namespace kyt
