// Reading a stream to its end, for the loaders of the stream and list classes.
#pragma once

#include <vector>

#include "platform/classes/streams.h"

namespace kyt::detail {

// The bytes of Stream from its position to its end: the count its Size promises (EReadError
// "Stream read error" when fewer come), then whatever more Read gives until it gives nothing,
// since a pipe has no size and a file of /proc says 0. More than the memory can hold raises
// EStreamError as a memory stream does.
std::vector<Byte> ReadRestOfStream(TStream& Stream);

}  // namespace kyt::detail
