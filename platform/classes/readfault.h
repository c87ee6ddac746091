// Test hook of the file streams: a read of the operating system that fails at a given offset.
#pragma once

#include "platform/rtl/types.h"

namespace kyt::detail {

// While a TFileReadFault lives, TFileStream::Read on the thread that made it reads no byte at or
// past the file offset At: there the operating system's read fails with error Errno (EIO, say: a
// failing disk), or with Errno 0 ends as at the end of the file (a file cut short while it is
// read). Faults nest; the latest holds.
class TFileReadFault {
 public:
  TFileReadFault(Int64 At, int Errno) noexcept;
  ~TFileReadFault();
  TFileReadFault(const TFileReadFault&) = delete;
  TFileReadFault& operator=(const TFileReadFault&) = delete;
  Int64 At() const noexcept { return FAt; }
  int Errno() const noexcept { return FErrno; }

 private:
  Int64 FAt;
  int FErrno;
  const TFileReadFault* FPrevious;
};

}  // namespace kyt::detail
