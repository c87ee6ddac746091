// A scoped change of the process's current folder for tests of relative file names.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/sys/files.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

// Makes Dir the current folder for the rest of the scope and restores the previous one.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const String& Dir) : FOld(GetCurrentDir()) { SetCurrentDir(Dir); }
  ~ScopedCurrentDir() { SetCurrentDir(FOld); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  String FOld;
};

// Makes a folder that no String names the current folder for the rest of the scope, and
// restores the previous one: NotUtf8, the folder kNotUtf8Folder inside Dir (bytes FF FE are no
// UTF-8) holding the file "f" (kInside), beside the folder of its U+FFFD spelling
// (kSimilarFolder) holding a file "f" too (kSimilar); Removed, a folder of Dir removed after the
// change.
class ScopedNamelessCurrentDir {
 public:
  enum TKind { NotUtf8, Removed };
  static constexpr const char* kNotUtf8Folder =
      "\xFF\xFE"
      "bad";
  static constexpr const char* kSimilarFolder =
      "\xEF\xBF\xBD\xEF\xBF\xBD"
      "bad";
  static constexpr const char* kInside = "the file in the current folder";
  static constexpr const char* kSimilar = "the file in the folder of a similar name";

  ScopedNamelessCurrentDir(const TempDir& Dir, TKind Kind)
      : FOld(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    const std::string Folder = Kind == NotUtf8 ? kNotUtf8Folder : "gone";
    Dir.Dir(Folder);
    if (Kind == NotUtf8) {
      Dir.Put(Folder + "/f", kInside);
      Dir.Dir(kSimilarFolder);
      Dir.Put(std::string(kSimilarFolder) + "/f", kSimilar);
    }
    Entered = ::chdir(Dir.Path(Folder).c_str()) == 0;
    if (Kind == Removed) ::rmdir(Dir.Path(Folder).c_str());
  }
  ~ScopedNamelessCurrentDir() {
    if (FOld >= 0) {
      (void)::fchdir(FOld);
      ::close(FOld);
    }
  }
  ScopedNamelessCurrentDir(const ScopedNamelessCurrentDir&) = delete;
  ScopedNamelessCurrentDir& operator=(const ScopedNamelessCurrentDir&) = delete;

  bool Entered = false;

 private:
  int FOld;
};

}  // namespace kyt::test
