// A pipe holding given bytes with its write end closed, for the readers that must take a stream
// without a size or a position; Name() opens its read end by name (under /proc/self/fd). The
// bytes must fit in the pipe's buffer (64 KiB on Linux).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

#include "platform/rtl/strings.h"

namespace kyt::test {

class TFilledPipe {
 public:
  explicit TFilledPipe(const std::string& Bytes) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    FRead = fds[0];
    if (::write(fds[1], Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size()))
      ADD_FAILURE() << "the pipe took fewer bytes";
    ::close(fds[1]);
  }
  ~TFilledPipe() {
    if (FRead >= 0) ::close(FRead);
  }
  TFilledPipe(const TFilledPipe&) = delete;
  TFilledPipe& operator=(const TFilledPipe&) = delete;
  String Name() const { return Utf8ToString("/proc/self/fd/" + std::to_string(FRead)); }

 private:
  int FRead = -1;
};

}  // namespace kyt::test
