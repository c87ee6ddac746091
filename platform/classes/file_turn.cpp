#include "platform/classes/file_turn.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/classes/streams.h"

namespace kyt::detail {

TFileTurn::TFileTurn(const String& FileName) noexcept {
  const std::string Name = NativeFileName(FileName);
  if (Name.empty()) return;
  // A file replaced under the name while this turn waited (a writer that replaces the file
  // takes its turn on the old one) is no longer the name's file: the turn is taken on the new
  // one.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    // A log may be writable without being readable, and the other way round.
    FHandle = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0 && errno == EACCES)
      FHandle = ::open(Name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (FHandle < 0) return;
    // Only a regular file takes turns: held open for reading, a FIFO would give its writer a
    // reader at once (this handle, which reads nothing), and what it wrote would be dropped.
    struct stat Held {};
    if (::fstat(FHandle, &Held) != 0 || !S_ISREG(Held.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      return;
    }
    while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat Now {};
    if (::stat(Name.c_str(), &Now) != 0 || (Held.st_dev == Now.st_dev && Held.st_ino == Now.st_ino))
      return;
    ::close(FHandle);
    FHandle = -1;
  }
}

TFileTurn::~TFileTurn() {
  if (FHandle >= 0) ::close(FHandle);
}

}  // namespace kyt::detail
