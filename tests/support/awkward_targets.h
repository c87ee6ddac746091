// The class check of the writers on awkward targets, run over the cases of the full-disk check
// (tests/support/full_disk.h), so that its scope is the same: every writer of a package's
// installed headers. What a user meets when saving, and what Python's open(name, "w") does:
// - a symbolic link to a file: the file it names gets the content, the link stays a link; also
//   where the link stands in another folder, one that takes no new file;
// - a folder, a name ending in a separator, a name in a missing folder: the save is refused and
//   nothing is made or changed;
// - a FIFO: the save waits for its reader and hands it the bytes, or is refused;
// - a file the user may not write (mode 0444), and a file in a folder that takes no new file:
//   the save is refused and the file stays as it was.
// Root may write anything, so the last two, and the link in a folder that takes no new file,
// run as nobody. Where a writer
// means another thing by design (an appending writer writes in place; a copy into a folder
// copies into it), Unlike names "<Key>: <target>" with the reason.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/full_disk.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

// Body's result, run as nobody when the test runs as root (root writes in any folder and any
// file); an exception in Body gives 91. The effective user changes for the whole process and comes
// back afterwards (the real and saved users stay root): a child made by fork would have to
// allocate in a copy of a process whose other threads (the worker pool's) may hold the
// allocator's lock at the fork, and then wait for ever.
inline int ExitCodeUnprivileged(const std::function<int()>& Body) {
  const bool Root = ::geteuid() == 0;
  if (Root && ::setresuid(static_cast<uid_t>(-1), 65534, static_cast<uid_t>(-1)) != 0) return 90;
  int Code = 91;
  try {
    Code = Body();
  } catch (...) {
  }
  if (Root && ::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)) != 0) std::abort();
  return Code;
}

namespace detail {

// Runs a case's Save and tells whether it reported a failure (its result, or an exception).
inline bool SaveReported(const TFullDiskCase& c, const String& FileName, std::string& Raised) {
  try {
    return c.Save(FileName);
  } catch (const std::exception& e) {
    Raised = e.what();
    return true;
  }
}

// Writes the previous file as the full-disk check does: 64 bytes, or what the case prepares.
inline std::string PutPrevious(const TempDir& Dir, const std::string& Name,
                               const TFullDiskCase& c) {
  Dir.Put(Name, std::string(64, 'o'));
  if (c.Prepare) c.Prepare(Dir.U(Name));
  return Dir.Get(Name);
}

inline std::vector<std::string> EntriesOf(const std::string& Folder) {
  std::vector<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(Folder))
    n.push_back(e.path().filename().string());
  std::sort(n.begin(), n.end());
  return n;
}

}  // namespace detail

inline void CheckWritersOnAwkwardTargets(const std::vector<TFullDiskCase>& Cases,
                                         const std::map<std::string, std::string>& Unlike = {}) {
  std::set<std::string> Used;
  // Whether the target is tried for the case (it is, unless Unlike names it).
  const auto Tried = [&](const TFullDiskCase& c, const std::string& Target) {
    const auto u = Unlike.find(c.Key + ": " + Target);
    if (u == Unlike.end()) return true;
    EXPECT_FALSE(u->second.empty()) << u->first << " is left out without a reason";
    Used.insert(u->first);
    return false;
  };
  for (const TFullDiskCase& c : Cases) {
    const std::string Name = c.Name;
    std::string Raised;
    if (Tried(c, "a link to a file")) {
      SCOPED_TRACE(c.Key + ": a link to a file");
      const TempDir Dir;
      const std::string Before = detail::PutPrevious(Dir, "target", c);
      std::filesystem::create_symlink("target", Dir.Path(Name));
      EXPECT_FALSE(detail::SaveReported(c, Dir.U(Name), Raised)) << Raised;
      EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path(Name))) << "the link was replaced";
      EXPECT_NE(Dir.Get("target"), Before) << "the file the link names was not written";
      EXPECT_EQ(EntryNames(Dir), (std::vector<std::string>{Name, "target"}));
    }
    if (Tried(c, "a folder")) {
      SCOPED_TRACE(c.Key + ": a folder");
      const TempDir Dir;
      Dir.Dir(Name);
      Dir.Put(Name + "/inside", "inside");
      EXPECT_TRUE(detail::SaveReported(c, Dir.U(Name), Raised)) << "reported success";
      EXPECT_EQ(detail::EntriesOf(Dir.Path(Name)), std::vector<std::string>{"inside"});
      EXPECT_EQ(Dir.Get(Name + "/inside"), "inside");
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{Name});
    }
    if (Tried(c, "a file named with a trailing separator")) {
      SCOPED_TRACE(c.Key + ": a file named with a trailing separator");
      const TempDir Dir;
      const std::string Before = detail::PutPrevious(Dir, Name, c);
      EXPECT_TRUE(detail::SaveReported(c, Dir.U(Name + "/"), Raised)) << "reported success";
      EXPECT_EQ(Dir.Get(Name), Before);
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{Name});
    }
    if (Tried(c, "a missing folder")) {
      SCOPED_TRACE(c.Key + ": a missing folder");
      const TempDir Dir;
      EXPECT_TRUE(detail::SaveReported(c, Dir.U("missing/" + Name), Raised)) << "reported success";
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{});
    }
    // 0: reported, 1: reported success.
    const auto ReportedAsNobody = [&](const String& FileName) {
      return ExitCodeUnprivileged([&] {
        std::string Ignored;
        return detail::SaveReported(c, FileName, Ignored) ? 0 : 1;
      });
    };
    if (Tried(c, "a file nobody may write")) {
      SCOPED_TRACE(c.Key + ": a file nobody may write");
      const TempDir Dir;
      const std::string Before = detail::PutPrevious(Dir, Name, c);
      ::chmod(Dir.Path().c_str(), 0777);
      ::chmod(Dir.Path(Name).c_str(), 0444);
      EXPECT_EQ(ReportedAsNobody(Dir.U(Name)), 0);
      EXPECT_EQ(Dir.Get(Name), Before);
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{Name});
    }
    if (Tried(c, "a writable file in a folder that takes no new file")) {
      SCOPED_TRACE(c.Key + ": a writable file in a folder that takes no new file");
      const TempDir Dir;
      Dir.Dir("ro");
      const std::string Before = detail::PutPrevious(Dir, "ro/" + Name, c);
      ::chmod(Dir.Path().c_str(), 0755);
      ::chmod(Dir.Path("ro/" + Name).c_str(), 0666);
      ::chmod(Dir.Path("ro").c_str(), 0555);
      EXPECT_EQ(ReportedAsNobody(Dir.U("ro/" + Name)), 0);
      ::chmod(Dir.Path("ro").c_str(), 0755);
      EXPECT_EQ(Dir.Get("ro/" + Name), Before);
      EXPECT_EQ(detail::EntriesOf(Dir.Path("ro")), std::vector<std::string>{Name});
    }
    if (Tried(c, "a link to a file in another folder")) {
      // The link stands in a folder that takes no new file; the file it names, in a folder
      // that does, gets the content, as Python's open() gives it.
      SCOPED_TRACE(c.Key + ": a link to a file in another folder");
      const TempDir Dir;
      Dir.Dir("files");
      Dir.Dir("links");
      const std::string Before = detail::PutPrevious(Dir, "files/target", c);
      std::filesystem::create_symlink("../files/target", Dir.Path("links/" + Name));
      ::chmod(Dir.Path().c_str(), 0755);
      ::chmod(Dir.Path("files").c_str(), 0777);
      ::chmod(Dir.Path("files/target").c_str(), 0666);
      ::chmod(Dir.Path("links").c_str(), 0555);
      EXPECT_EQ(ReportedAsNobody(Dir.U("links/" + Name)), 1) << "the save was refused";
      ::chmod(Dir.Path("links").c_str(), 0755);
      EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path("links/" + Name)));
      EXPECT_NE(Dir.Get("files/target"), Before) << "the file the link names was not written";
      EXPECT_EQ(detail::EntriesOf(Dir.Path("files")), std::vector<std::string>{"target"});
      EXPECT_EQ(detail::EntriesOf(Dir.Path("links")), std::vector<std::string>{Name});
    }
    if (Tried(c, "a FIFO")) {
      // As "program > fifo": the save waits for the reader, and the reader gets the bytes;
      // or the save is refused. Never success with the bytes dropped.
      SCOPED_TRACE(c.Key + ": a FIFO");
      const TempDir Dir;
      ASSERT_EQ(::mkfifo(Dir.Path(Name).c_str(), 0600), 0);
      // The reader runs beside the save (which stays on this thread, a control's writer needs
      // it). It cannot wait for ever: opened without blocking, it reads until the save has
      // returned and the pipe is empty, or a few seconds have passed; then a save still waiting
      // to open the FIFO for reading gets a writer that ends at once.
      std::atomic<int> Result{-1};  // 0 reported success, 1 reported a failure
      std::string Got;
      std::thread Reader([&] {
        const int In = ::open(Dir.Path(Name).c_str(), O_RDONLY | O_NONBLOCK);
        const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (bool Ended = false; !Ended && std::chrono::steady_clock::now() < Until;) {
          char Buf[4096];
          const ssize_t n = ::read(In, Buf, sizeof Buf);
          if (n > 0) Got.append(Buf, static_cast<std::size_t>(n));
          Ended = n <= 0 && Result != -1;
          if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (Result == -1) ::close(::open(Dir.Path(Name).c_str(), O_WRONLY | O_NONBLOCK));
        ::close(In);
      });
      // Lets the reader open the FIFO first.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto Start = std::chrono::steady_clock::now();
      Result = detail::SaveReported(c, Dir.U(Name), Raised) ? 1 : 0;
      const auto Took = std::chrono::steady_clock::now() - Start;
      Reader.join();
      EXPECT_LT(Took, std::chrono::seconds(4)) << "the save waited until the reader gave up";
      if (Result == 0) EXPECT_FALSE(Got.empty()) << "success reported, but the reader got nothing";
      EXPECT_EQ(EntryNames(Dir), std::vector<std::string>{Name});
    }
  }
  for (const auto& u : Unlike) EXPECT_TRUE(Used.count(u.first)) << u.first << " names no case";
}

}  // namespace kyt::test
