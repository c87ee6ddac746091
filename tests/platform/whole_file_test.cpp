// Writers of whole files (WriteFileWhole and the SaveToFile routines that write through it): a
// write that fails, on a full disk say, leaves the file as it was and no other file beside it;
// one that succeeds replaces the file and keeps its permissions and links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/awkward_targets.h"
#include "tests/support/full_disk.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TFileSizeLimit;

std::vector<std::string> Names(const test::TempDir& Dir) {
  return test::EntryNames(Dir);
}

// Each writer of whole files, writing about 100 KB.
struct TWriter {
  const char* Name;
  std::function<void(const String&)> Save;
};

std::vector<TWriter> Writers() {
  return {
      {"TStringList.SaveToFile",
       [](const String& f) {
         TStringList l;
         for (int i = 0; i < 10000; ++i) l.Add(u"line line");
         l.SaveToFile(f);
       }},
      {"TMemoryStream.SaveToFile",
       [](const String& f) {
         TMemoryStream m;
         const std::string b(100000, 'x');
         m.WriteBuffer(b.data(), static_cast<Int64>(b.size()));
         m.SaveToFile(f);
       }},
      {"TBitmap.SaveToFile",
       [](const String& f) {
         TBitmap b;
         b.SetWidth(200);
         b.SetHeight(200);
         b.SaveToFile(f);
       }},
      {"TextFile.Rewrite",
       [](const String& f) {
         TextFile t;
         t.AssignFile(f);
         t.Rewrite();
         for (int i = 0; i < 10000; ++i) t.WriteLn(u"line line");
         t.CloseFile();
       }},
      {"TextFile.Rewrite failing and closed after the failure was caught",
       [](const String& f) {
         TextFile t;
         t.AssignFile(f);
         t.Rewrite();
         try {
           for (int i = 0; i < 10000; ++i) t.WriteLn(u"line line");
         } catch (const EInOutError&) {
         }
         t.CloseFile();
       }},
      {"WriteFileWhole raising in Write",
       [](const String& f) {
         WriteFileWhole(f, [](TStream& s) {
           s.WriteBuffer("abc", 3);
           throw EWriteError("Stream write error");
         });
       }},
  };
}

TEST(WholeFiles, AFailedWriteLeavesTheFileAsItWas) {
  for (const TWriter& w : Writers()) {
    SCOPED_TRACE(w.Name);
    test::TempDir Dir;
    Dir.Put("old.txt", "old content\r\n");
    ::chmod(Dir.Path("old.txt").c_str(), 0640);
    {
      TFileSizeLimit Full(4096);
      EXPECT_THROW(w.Save(Dir.U("old.txt")), Exception);
    }
    EXPECT_EQ(Dir.Get("old.txt"), "old content\r\n");
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"old.txt"});
    struct stat St {};
    ASSERT_EQ(::stat(Dir.Path("old.txt").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0640u);
    // A new file that fails is not left behind either.
    {
      TFileSizeLimit Full(4096);
      EXPECT_THROW(w.Save(Dir.U("new.txt")), Exception);
    }
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"old.txt"});
  }
}

TEST(WholeFiles, AWriteReplacesTheFileKeepingItsPermissionsAndLinks) {
  test::TempDir Dir;
  Dir.Put("a.txt", "old");
  ::chmod(Dir.Path("a.txt").c_str(), 0604);
  std::filesystem::create_symlink(Dir.Path("a.txt"), Dir.Path("link.txt"));
  TStringList l;
  l.Add(u"new");
  l.SaveToFile(Dir.U("link.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path("link.txt")));
  EXPECT_EQ(Dir.Get("a.txt"), "new\r\n");
  struct stat St {};
  ASSERT_EQ(::stat(Dir.Path("a.txt").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0604u);
  // A new file gets what fmCreate gives: 0666 less the process's mask.
  const mode_t Mask = ::umask(022);
  l.SaveToFile(Dir.U("b.txt"));
  ::umask(Mask);
  ASSERT_EQ(::stat(Dir.Path("b.txt").c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);
  EXPECT_EQ(Names(Dir), (std::vector<std::string>{"a.txt", "b.txt", "link.txt"}));
  // A name that is no regular file is written in place: the device stays a device.
  l.SaveToFile(u"/dev/null");
  ASSERT_EQ(::stat("/dev/null", &St), 0);
  EXPECT_TRUE(S_ISCHR(St.st_mode));
  // A link that leads nowhere is written through, as before.
  std::filesystem::create_symlink(Dir.Path("target.txt"), Dir.Path("dangling.txt"));
  l.SaveToFile(Dir.U("dangling.txt"));
  EXPECT_EQ(Dir.Get("target.txt"), "new\r\n");
  // A missing folder: the error of fmCreate.
  KYT_EXPECT_RAISES(
      l.SaveToFile(Dir.U("no/x.txt")), EFCreateError,
      u"Cannot create file \"" + Dir.U("no/x.txt") + u"\". No such file or directory");
}

// A FIFO named as the file: the save, and a stream created on it, opened it for reading and
// writing, so that they went on without a reader, and the bytes were dropped when it closed;
// success was reported. They open it for writing now, as Python's open(name, "w") and a shell's
// '>' do: they wait for a reader and hand it every byte.
TEST(WholeFiles, ASaveOntoAFifoWaitsForItsReader) {
  const std::vector<std::pair<const char*, std::function<void(const String&)>>> Writers = {
      {"TStringList.SaveToFile",
       [](const String& Name) {
         TStringList l;
         l.Add(u"through the fifo");
         l.SaveToFile(Name);
       }},
      {"TFileStream(fmCreate)",
       [](const String& Name) {
         TFileStream s(Name, fmCreate);
         s.WriteBuffer("through the fifo\r\n", 18);
       }},
  };
  for (const auto& [What, Write] : Writers) {
    SCOPED_TRACE(What);
    test::TempDir Dir;
    ASSERT_EQ(::mkfifo(Dir.Path("fifo").c_str(), 0600), 0);
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::alarm(20);
      Write(Dir.U("fifo"));
      ::_exit(0);
    }
    ::usleep(300000);  // the writer starts first
    const int Reader = ::open(Dir.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(Reader, 0);
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
    std::string Got(100, '\0');
    const ssize_t n = ::read(Reader, Got.data(), Got.size());
    ::close(Reader);
    Got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(Got, "through the fifo\r\n");
  }
}

using test::ExitCodeUnprivileged;

// Folder "ro" of Dir (mode 0555) holding File (mode 0666) with Content.
void ReadOnlyFolderWith(const test::TempDir& Dir, const std::string& File,
                        const std::string& Content) {
  Dir.Dir("ro");
  Dir.Put("ro/" + File, Content);
  ::chmod(Dir.Path().c_str(), 0755);
  ::chmod(Dir.Path("ro/" + File).c_str(), 0666);
  ::chmod(Dir.Path("ro").c_str(), 0555);
}

// A folder that takes no new file, holding a file that may be written: the writers wrote the
// file in place, so that a failure half-way lost it. Each refuses now, with the system's
// reason, and leaves the file as it was.
TEST(WholeFiles, AFolderThatTakesNoNewFileRefusesTheSave) {
  for (const TWriter& w : Writers()) {
    SCOPED_TRACE(w.Name);
    test::TempDir Dir;
    ReadOnlyFolderWith(Dir, "old.txt", "old content\r\n");
    // 0: raised an Exception, 1: reported success.
    EXPECT_EQ(ExitCodeUnprivileged([&] {
                try {
                  w.Save(Dir.U("ro/old.txt"));
                } catch (const Exception&) {
                  return 0;
                }
                return 1;
              }),
              0);
    ::chmod(Dir.Path("ro").c_str(), 0755);
    EXPECT_EQ(Dir.Get("ro/old.txt"), "old content\r\n");
    std::vector<std::string> Entries;
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path("ro")))
      Entries.push_back(e.path().filename().string());
    EXPECT_EQ(Entries, std::vector<std::string>{"old.txt"});
  }
  test::TempDir Dir;
  ReadOnlyFolderWith(Dir, "a.txt", "a");
  const String Expected = u"Cannot create file \"" + Dir.U("ro/a.txt") + u"\". Permission denied";
  EXPECT_EQ(ExitCodeUnprivileged([&] {
              try {
                TFileReplacement R(Dir.U("ro/a.txt"));
              } catch (const EFCreateError& e) {
                return e.Message() == Expected ? 0 : 1;
              }
              return 2;
            }),
            0);
  ::chmod(Dir.Path("ro").c_str(), 0755);
}

// A text file left open keeps the text written when it goes out of scope normally, and leaves
// the old file as it was when an exception takes it away.
TEST(WholeFiles, ATextFileLeftOpenKeepsItsTextUnlessAnExceptionLeavesIt) {
  test::TempDir Dir;
  Dir.Put("a.txt", "old");
  {
    TextFile t;
    t.AssignFile(Dir.U("a.txt"));
    t.Rewrite();
    t.WriteLn(u"new");
  }
  EXPECT_EQ(Dir.Get("a.txt"), "new\r\n");
  try {
    TextFile t;
    t.AssignFile(Dir.U("a.txt"));
    t.Rewrite();
    t.WriteLn(u"half");
    throw EConvertError("a value that cannot be written");
  } catch (const EConvertError&) {
  }
  EXPECT_EQ(Dir.Get("a.txt"), "new\r\n");
  EXPECT_EQ(Names(Dir), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace kyt
