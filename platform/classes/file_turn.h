// Turns of the writers that add to a file in place (appending to a log, to a block file).
#pragma once

#include "platform/rtl/types.h"

namespace kyt::detail {

// Holds an exclusive advisory lock (flock) on an existing file while it lives, so that writers
// that read a file's end or header and then add to it, in this process or others, take turns
// and none loses or splits another's data; a writer that replaces such a file takes its turn
// too, and a turn taken on a file that was replaced meanwhile moves to the file now under the
// name. A file that cannot be opened (missing, a bad name) gets no lock, and neither does one
// that is not a regular file (a FIFO, a device); the writer then meets what the file does.
class TFileTurn {
 public:
  explicit TFileTurn(const String& FileName) noexcept;
  ~TFileTurn();
  TFileTurn(const TFileTurn&) = delete;
  TFileTurn& operator=(const TFileTurn&) = delete;

 private:
  int FHandle = -1;
};

}  // namespace kyt::detail
