// Helpers shared by the sources of the file-system unit.
#pragma once

#include "platform/rtl/types.h"

namespace kyt::detail {

// True when Inner is Outer or lies below it. Both are made canonical full paths (links and
// ".." resolved) and compared name by name, so "/usr2" is not below "/usr".
bool IsSameOrBelowPath(StringView Inner, StringView Outer, bool IgnoreCase);

}  // namespace kyt::detail
