// The class check of the writers on a full disk: every routine of a package's installed headers
// that takes a file name (FileNameRoutines) either writes a file here while the process may
// make no file longer than 1 byte (as on a full disk or over a quota), or is left out with
// the reason (a routine whose name says it reads, or one listed). A writer must report the
// failure (raise, or give the failure its header names) and leave the previous file byte for
// byte as it was, with no other file beside it. A routine added to a header fails the check
// until it is tried or left out.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt::test {

// While it lives, the process may not make a file longer than Bytes: a longer write fails with
// EFBIG, as on a full disk (the signal that would end the process is ignored).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = FOld;
    Limit.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  void (*FOldSignal)(int) = nullptr;
};

// The names of the entries of a folder, sorted.
inline std::vector<std::string> EntryNames(const TempDir& Dir) {
  std::vector<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path()))
    n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

// One writer of the scope ("Class::Name" as FileNameRoutines gives it): Save writes more than
// one byte under FileName and is true when the writer reported a failure by its result (an
// exception counts as reported too).
// Prepare, when given, writes the previous file instead of 64 plain bytes (a writer that adds to
// a file of its own format).
struct TFullDiskCase {
  std::string Key;
  std::function<bool(const String& FileName)> Save;
  std::function<void(const String& FileName)> Prepare = nullptr;
  const char* Name = "old.dat";  // a writer that picks its format by the extension needs its own
};

// Save for a writer that reports its failure only by raising.
template <class F>
std::function<bool(const String&)> Raising(F Save) {
  return [Save](const String& FileName) {
    Save(FileName);
    return false;
  };
}

// Routines whose name says that they read, look at or name files rather than write one.
inline bool NamedAsNoWriter(const std::string& Key) {
  static const std::regex Reader(
      R"((^|::)(Load|Read|Import|Open|Parse|Get|Is|Count|Find|Detect|Check|Exists|Extract|Strip|)"
      R"(Abridge|Ensure[A-Z]\w*Ext|Insert\w*Ext|Replace\w*Chars|DOSTo|Dir[A-Z]|PathDiff|Parent))");
  return std::regex_search(Key, Reader);
}

// The scope of Packages against Cases, the routines named as no writer and NotWriters (with a
// reason each); then every case writes over a file of 64 bytes (or what it prepares) while no
// file may grow past 1 byte.
inline void CheckWritersOnAFullDisk(const std::set<std::string>& Packages,
                                    const std::vector<TFullDiskCase>& Cases,
                                    const std::map<std::string, std::string>& NotWriters) {
  std::set<std::string> Covered;
  for (const TFullDiskCase& c : Cases) Covered.insert(c.Key);
  const std::set<std::string> Found = FileNameRoutines(Packages);
  std::map<std::string, std::string> Excluded = NotWriters;
  for (const std::string& Key : Found)
    if (NamedAsNoWriter(Key) && !Covered.count(Key) && !Excluded.count(Key))
      Excluded[Key] = "its name says it reads or names a file";
  ExpectScope(Found, Covered, Excluded);
  const std::string Old(64, 'o');
  for (const TFullDiskCase& c : Cases) {
    // Under its own name, and under the longest name a folder holds (no longer name fits
    // beside it).
    const std::string Plain = c.Name;
    for (const std::string& Name : {Plain, std::string(255 - Plain.size(), 'n') + Plain}) {
      SCOPED_TRACE(c.Key + " as " + Name);
      const TempDir Dir;
      Dir.Put(Name, Old);
      if (c.Prepare) c.Prepare(Dir.U(Name));
      const std::string Before = Dir.Get(Name);
      bool Reported = false;
      std::string Raised;
      {
        const TFileSizeLimit Full(1);
        try {
          Reported = c.Save(Dir.U(Name));
        } catch (const std::exception& e) {
          Reported = true;
          Raised = e.what();
        }
      }
      EXPECT_TRUE(Reported) << "a failed write was reported as success";
      EXPECT_EQ(Dir.Get(Name), Before) << "the previous file changed; raised: " << Raised;
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{Name});
    }
  }
}

}  // namespace kyt::test
