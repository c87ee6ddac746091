#include "platform/classes/file_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/classes/streams.h"

namespace kyt::detail {

TFileTurn::TFileTurn(const String& FileName) noexcept {
  const std::string Name = NativeFileName(FileName);
  if (Name.empty()) return;
  // A log may be writable without being readable, and the other way round.
  FHandle = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (FHandle < 0 && errno == EACCES)
    FHandle = ::open(Name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (FHandle < 0) return;
  while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
  }
}

TFileTurn::~TFileTurn() {
  if (FHandle >= 0) ::close(FHandle);
}

}  // namespace kyt::detail
