// The built-in dot font of TRasterLab (see the table's source for its layout).
#pragma once

#include <array>

#include "platform/rtl/types.h"

namespace kyt::detail {

// Records for the codes 32 .. 255: first and last used column, then 12 rows (bit 0 leftmost).
extern const std::array<std::array<Byte, 14>, 224> kRasterLabFont;

}  // namespace kyt::detail
