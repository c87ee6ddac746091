// The class check of the routines that take a file or folder name, for bad names: a NUL (Linux
// reads a name only up to it, so "victim\0.bak" would act on "victim"), a lone surrogate (it has
// no UTF-8 form, and its replacement U+FFFD would make "victim\xD800.bak" act on
// "victim\xFFFD.bak"), the empty name (which would expand to the current folder), a file's name
// with a trailing separator, a folder where a file is meant, a missing parent folder. Every
// routine that takes a name (enumerated from the installed headers, FileNameRoutines) must be
// covered by a case of its package's test or be in its list of exclusions; each case calls the
// routine with such names, and the routine must report its failure (a result or an exception)
// and leave every file and folder as it was. A case lists the kinds its routine rightly takes
// (a folder routine takes a missing parent where it makes parents), with the reason each.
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

// How a name is spoiled: a character no file name can hold (a NUL, a lone high or low
// surrogate), or the whole name: empty (the current folder), a file's name with a trailing
// separator, a folder where a file is meant (and a file where a folder is meant), a missing
// parent folder.
enum class TBadName {
  Nul,
  HighSurrogate,
  LowSurrogate,
  Empty,
  TrailingSeparator,
  FolderForFile,
  MissingParent
};
inline constexpr TBadName kBadNames[] = {
    TBadName::Nul,          TBadName::HighSurrogate,     TBadName::LowSurrogate,
    TBadName::Empty,        TBadName::TrailingSeparator, TBadName::FolderForFile,
    TBadName::MissingParent};

// A folder holding a file "victim", a folder "victimdir" with a file in it and an empty folder
// "emptydir", and the bad names of one kind for them. The trash and the user's data folder point
// inside it, so that a file moved to the trash would show as a change too, and the check runs
// each case with it as the current folder, so that the empty name acting there shows too. For a
// lone surrogate, MakeAliases adds the entries its U+FFFD spelling would name.
class TNulNames {
 public:
  explicit TNulNames(TBadName Kind = TBadName::Nul)
      : FKind(Kind), FData("XDG_DATA_HOME", FDir.Path("data").c_str()) {
    FDir.Put("victim", "the victim's bytes\n");
    FDir.Dir("victimdir");
    FDir.Put("victimdir/inside", "inside\n");
    FDir.Dir("emptydir");
    FDir.Dir("data");
  }
  const TempDir& Dir() const { return FDir; }
  TBadName Kind() const { return FKind; }
  // Whether the kind is a bad character (Nul and BadChar apply).
  bool IsCharKind() const {
    return FKind == TBadName::Nul || FKind == TBadName::HighSurrogate ||
           FKind == TBadName::LowSurrogate;
  }
  // The victim's name spoiled ("<folder>/victim" + the bad character + ".bak", "victim/",
  // "victimdir", "missing/victim" ...).
  String File() const { return Spoilt("victim", u".bak", "victim/", "victimdir"); }
  // A folder's name spoiled: a file's name stands where a folder is meant.
  String Folder() const { return Spoilt("victimdir", u"x", "victim/", "victim"); }
  String EmptyFolder() const { return Spoilt("emptydir", u"x", "victim/", "victim"); }
  // The files of Folder() as a mask ("" for the empty name: "/*" would be the root's).
  String Mask() const { return FKind == TBadName::Empty ? String() : Folder() + u"/*"; }
  // A name below Folder() ("" for the empty name: "/Name" would be in the root).
  String Below(const char16_t* Name) const {
    return FKind == TBadName::Empty ? String() : Folder() + u"/" + Name;
  }
  // A new name inside the folder (nothing of that name exists), spoiled; where a folder is
  // meant for a file, the empty folder.
  String Fresh(const char* Name) const {
    return Spoilt(Name, u".x", std::string(Name) + "/", "emptydir");
  }
  // The bad character followed by Tail (bad-character kinds).
  String Nul(const char16_t* Tail) const { return String(1, BadChar()) + Tail; }
  Char BadChar() const {
    return FKind == TBadName::Nul             ? u'\0'
           : FKind == TBadName::HighSurrogate ? u'\xD800'
                                              : u'\xDC00';
  }
  // The kind in words, in the order of TBadName.
  static const char* KindName(TBadName Kind) {
    static constexpr const char* kWords[] = {
        "a NUL",           "a lone high surrogate", "a lone low surrogate",
        "the empty name",  "a trailing separator",  "a folder for a file",
        "a missing parent"};
    return kWords[static_cast<int>(Kind)];
  }

  // For a lone surrogate: copies of the victim and the folders under the names that File(),
  // Folder() and EmptyFolder() give when the surrogate is replaced by U+FFFD (made after a
  // case's Prepare, so that a reader would find its own format there).
  void MakeAliases() const {
    if (FKind != TBadName::HighSurrogate && FKind != TBadName::LowSurrogate) return;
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
  // Name with the bad character and Tail, or the whole-name kinds' forms: Trailing (a file
  // with a separator), ForFile (a folder where a file is meant, or the reverse).
  String Spoilt(const std::string& Name, const char16_t* Tail, const std::string& Trailing,
                const std::string& ForFile) const {
    switch (FKind) {
      case TBadName::Empty:
        return String();
      case TBadName::TrailingSeparator:
        return FDir.U(Trailing);
      case TBadName::FolderForFile:
        return FDir.U(ForFile);
      case TBadName::MissingParent:
        return FDir.U("missing/" + Name);
      default:
        return FDir.U(Name) + Nul(Tail);
    }
  }
  TBadName FKind;
  TempDir FDir;
  ScopedEnv FData;
};

// One routine of the scope ("Class::Name" as FileNameRoutines gives it): Refuses calls it with
// the bad names of N and is true when it reported the failure. Prepare, when given, first
// writes what the routine would act on under the name's first part (a file in the format a
// reader reads, say), so that a routine that took that part would succeed there and be seen.
struct TNulCase {
  std::string Key;
  std::function<bool(const TNulNames& N)> Refuses;
  std::function<void(const TNulNames& N)> Prepare = nullptr;
  // The kinds of name the routine rightly takes, with the reason each.
  std::map<TBadName, std::string> Takes = {};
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

// Read(name) on the victim's spoiled name: raises, or gives other than for the victim's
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

// Write(name) on the victim's spoiled name: raises, or returns true for a failure it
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

// The scope of Packages against Cases and Excluded, then every case with every kind of bad name
// it does not take: refused, with every file and folder and the current folder as they were.
inline void CheckNulNames(const std::set<std::string>& Packages, const std::vector<TNulCase>& Cases,
                          const std::map<std::string, std::string>& Excluded) {
  std::set<std::string> covered;
  for (const TNulCase& c : Cases) covered.insert(c.Key);
  ExpectScope(FileNameRoutines(Packages), covered, Excluded);
  const std::string cwd = std::filesystem::current_path();
  for (const TBadName kind : kBadNames) {
    for (const TNulCase& c : Cases) {
      if (c.Takes.count(kind) != 0) {
        EXPECT_FALSE(c.Takes.at(kind).empty()) << c.Key << " takes a name without a reason";
        continue;
      }
      SCOPED_TRACE(c.Key + " with " + TNulNames::KindName(kind));
      const TNulNames names(kind);
      if (c.Prepare) c.Prepare(names);
      names.MakeAliases();
      const auto before = names.Snapshot();
      ASSERT_EQ(::chdir(names.Dir().Path().c_str()), 0);
      const std::filesystem::path inside = std::filesystem::current_path();
      bool refused = false;
      try {
        refused = c.Refuses(names);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "raised where a result reports the failure: " << e.what();
        refused = true;
      }
      std::error_code error;
      const bool moved = std::filesystem::current_path(error) != inside;
      ASSERT_EQ(::chdir(cwd.c_str()), 0);
      EXPECT_TRUE(refused) << "a bad name was taken";
      EXPECT_EQ(names.Snapshot(), before) << "a file or folder changed";
      EXPECT_FALSE(moved) << "the current folder changed";
    }
  }
}

}  // namespace kyt::test
