// A memory stream that hands out at most a few bytes a Read, as a pipe or a socket may: for the
// readers that must collect a value, a line or a text over many short reads.
#pragma once

#include <algorithm>

#include "platform/classes/streams.h"

namespace kyt::test {

class TTrickleStream : public TMemoryStream {
 public:
  explicit TTrickleStream(Int64 Most) : FMost(Most) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    return TMemoryStream::Read(Buffer, std::min(Count, FMost));
  }

 private:
  Int64 FMost;
};

}  // namespace kyt::test
