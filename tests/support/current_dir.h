// A scoped change of the process's current folder for tests of relative file names.
#pragma once

#include "platform/sys/files.h"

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

}  // namespace kyt::test
