// Temporary directories and file helpers for the file-system tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/strings.h"

namespace kyt::testutil {

// A fresh directory below the temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "kyt_fs_XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Make read-only entries removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& rel = "") const { return path_ + "/" + rel; }
  String U(const std::string& rel = "") const { return Utf8ToString(Path(rel)); }
  void Put(const std::string& rel, const std::string& bytes) const {
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) const {
    std::ifstream f(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void Dir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }

 private:
  std::string path_;
};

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
