// Channel access shared by the colour sources of KYT_kytcolors.
#pragma once

#include "platform/graphics/color_type.h"
#include "platform/rtl/types.h"

namespace kyt::detail {

inline Integer RedOf(TColor c) { return static_cast<Integer>(static_cast<std::uint32_t>(c) & 0xFFu); }
inline Integer GreenOf(TColor c) {
  return static_cast<Integer>((static_cast<std::uint32_t>(c) >> 8) & 0xFFu);
}
inline Integer BlueOf(TColor c) {
  return static_cast<Integer>((static_cast<std::uint32_t>(c) >> 16) & 0xFFu);
}
// red + 256 green + 65536 blue from the low eight bits of each channel.
TColor ComposeRGB(Int64 R, Int64 G, Int64 B);

}  // namespace kyt::detail
