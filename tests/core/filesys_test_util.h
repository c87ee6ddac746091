// Shell commands and file contents for the file-system tests (their temporary folders are
// tests/support/kyt_test.h's TempDir).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kyt::testutil {

// Runs a shell command quietly; its exit status (0 = success).
inline int Shell(const std::string& cmd) {
  int st = std::system((cmd + " >/dev/null 2>&1").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A pattern of Size bytes that differs from block to block.
inline std::string Pattern(std::size_t Size) {
  std::string s(Size, '\0');
  for (std::size_t i = 0; i < Size; ++i) s[i] = static_cast<char>((i * 7 + i / 8192) & 0xFF);
  return s;
}

}  // namespace kyt::testutil
