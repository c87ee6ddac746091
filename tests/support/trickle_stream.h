// A memory stream that hands out at most a few bytes a Read, as a pipe or a socket may: for the
// readers that must collect a value, a line or a text over many short reads. With WritesToo, a
// Write likewise takes at most that many bytes.
#pragma once

#include <algorithm>

#include "platform/classes/streams.h"

namespace kyt::test {

class TTrickleStream : public TMemoryStream {
 public:
  explicit TTrickleStream(Int64 Most, bool WritesToo = false)
      : FMost(Most), FWritesToo(WritesToo) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    return TMemoryStream::Read(Buffer, std::min(Count, FMost));
  }
  Int64 Write(const void* Buffer, Int64 Count) override {
    return TMemoryStream::Write(Buffer, FWritesToo ? std::min(Count, FMost) : Count);
  }

 private:
  Int64 FMost;
  bool FWritesToo;
};

}  // namespace kyt::test
