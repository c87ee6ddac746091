// The class check of the routines that take a file or folder name, for names that hold a NUL or
// a lone surrogate: Linux reads a name only up to its first NUL, so "victim\0.bak" would act on
// "victim"; a lone surrogate has no UTF-8 form, and its replacement U+FFFD would make
// "victim\xD800.bak" act on "victim\xFFFD.bak". Every
// routine that takes a name (enumerated from the installed headers, FileNameRoutines) must be
// covered by a case of its package's test or be in its list of exclusions; each case calls the
// routine with such names, and the routine must report its failure (a result or an exception)
// and leave every file and folder as it was.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt::test {

// The character that spoils a name.
enum class TBadChar { Nul, HighSurrogate, LowSurrogate };

// A folder holding a file "victim", a folder "victimdir" with a file in it and an empty folder
// "emptydir"; the names of each with the bad character and more behind them. The trash and the
// user's data folder point inside it, so that a file moved to the trash would show as a change
// too. For a lone surrogate, MakeAliases adds the entries its U+FFFD spelling would name.
class TNulNames {
 public:
  explicit TNulNames(TBadChar Kind = TBadChar::Nul)
      : FKind(Kind), FData("XDG_DATA_HOME", FDir.Path("data").c_str()) {
    FDir.Put("victim", "the victim's bytes\n");
    FDir.Dir("victimdir");
    FDir.Put("victimdir/inside", "inside\n");
    FDir.Dir("emptydir");
    FDir.Dir("data");
  }
  const TempDir& Dir() const { return FDir; }
  // "<folder>/victim" + the bad character + ".bak", and the same for the folders.
  String File() const { return FDir.U("victim") + Nul(u".bak"); }
  String Folder() const { return FDir.U("victimdir") + Nul(u"x"); }
  String EmptyFolder() const { return FDir.U("emptydir") + Nul(u"x"); }
  // A new name inside the folder (nothing of that name exists) with the bad character behind it.
  String Fresh(const char* Name) const { return FDir.U(Name) + Nul(u".x"); }
  // The bad character followed by Tail.
  String Nul(const char16_t* Tail) const { return String(1, BadChar()) + Tail; }
  Char BadChar() const {
    return FKind == TBadChar::Nul             ? u'\0'
           : FKind == TBadChar::HighSurrogate ? u'\xD800'
                                              : u'\xDC00';
  }
  static const char* KindName(TBadChar Kind) {
    return Kind == TBadChar::Nul             ? "NUL"
           : Kind == TBadChar::HighSurrogate ? "lone high surrogate"
                                             : "lone low surrogate";
  }

  // For a lone surrogate: copies of the victim and the folders under the names that File(),
  // Folder() and EmptyFolder() give when the surrogate is replaced by U+FFFD (made after a
  // case's Prepare, so that a reader would find its own format there).
  void MakeAliases() const {
    if (FKind == TBadChar::Nul) return;
    namespace fs = std::filesystem;
    fs::copy_file(FDir.Path("victim"), FDir.Path("victim\xEF\xBF\xBD.bak"));
    fs::copy(FDir.Path("victimdir"), FDir.Path("victimdir\xEF\xBF\xBDx"),
             fs::copy_options::recursive);
    fs::create_directory(FDir.Path("emptydir\xEF\xBF\xBDx"));
  }

  // Every entry below the folder with its bytes ("/" for a folder), its mode and the time of
  // its last change.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> s;
    for (const auto& e : std::filesystem::recursive_directory_iterator(FDir.Path())) {
      const std::string rel = std::filesystem::relative(e.path(), FDir.Path()).string();
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      s[rel] = (e.is_directory() ? std::string("/") : FDir.Get(rel)) + "|" +
               std::to_string(st.st_mode) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    }
    return s;
  }

 private:
  TBadChar FKind;
  TempDir FDir;
  ScopedEnv FData;
};

// One routine of the scope ("Class::Name" as FileNameRoutines gives it): Refuses calls it with
// names that hold a NUL and is true when it reported the failure. Prepare, when given, first
// writes what the routine would act on under the name's first part (a file in the format a
// reader reads, say), so that a routine that took that part would succeed there and be seen.
struct TNulCase {
  std::string Key;
  std::function<bool(const TNulNames& N)> Refuses;
  std::function<void(const TNulNames& N)> Prepare = nullptr;
};

// True when Call raises an exception of the library (or any other std::exception).
template <class F>
bool Raises(F&& Call) {
  try {
    Call();
  } catch (const std::exception&) {
    return true;
  }
  return false;
}

// Read(name) on the victim's name with the NUL: raises, or gives other than for the victim's
// plain name (which must be read).
template <class F>
bool ReaderRefuses(const TNulNames& N, F Read) {
  const auto good = Read(N.Dir().U("victim"));
  try {
    return !(Read(N.File()) == good);
  } catch (const std::exception&) {
    return true;
  }
}

// Write(name) on the victim's name with the NUL: raises, or returns true for a failure it
// reports.
template <class F>
bool WriterRefuses(const TNulNames& N, F Write) {
  try {
    return Write(N.File());
  } catch (const std::exception&) {
    return true;
  }
}

// Prepare: Write(name) under the victim's plain name.
template <class F>
std::function<void(const TNulNames&)> Victim(F Write) {
  return [Write](const TNulNames& N) { Write(N.Dir().U("victim")); };
}

// The scope of Packages against Cases and Excluded, then every case: refused, with every file
// and folder and the current folder as they were.
inline void CheckNulNames(const std::set<std::string>& Packages, const std::vector<TNulCase>& Cases,
                          const std::map<std::string, std::string>& Excluded) {
  std::set<std::string> covered;
  for (const TNulCase& c : Cases) covered.insert(c.Key);
  ExpectScope(FileNameRoutines(Packages), covered, Excluded);
  for (const TBadChar kind : {TBadChar::Nul, TBadChar::HighSurrogate, TBadChar::LowSurrogate})
    for (const TNulCase& c : Cases) {
      SCOPED_TRACE(c.Key + " with a " + TNulNames::KindName(kind));
      const TNulNames names(kind);
      if (c.Prepare) c.Prepare(names);
      names.MakeAliases();
      const auto before = names.Snapshot();
      std::string cwd(4096, '\0');
      ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
      bool refused = false;
      try {
        refused = c.Refuses(names);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "raised where a result reports the failure: " << e.what();
        refused = true;
      }
      EXPECT_TRUE(refused) << "a name with a bad character was taken";
      EXPECT_EQ(names.Snapshot(), before) << "a file or folder changed";
      std::string now(4096, '\0');
      ASSERT_NE(::getcwd(now.data(), now.size()), nullptr);
      EXPECT_EQ(now, cwd) << "the current folder changed";
      if (now != cwd) ASSERT_EQ(::chdir(cwd.c_str()), 0);
    }
}

}  // namespace kyt::test
