#include "platform/classes/streams.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/rtl/strings.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kyt_test.h"
#include "tests/support/trickle_stream.h"

namespace kyt {
namespace {

using test::TFilledPipe;

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TMemoryStream m;
  EXPECT_EQ(m.Size(), 0);
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Position(), 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Seek(-2, soEnd), 4);
  EXPECT_EQ(m.Seek(1, soFromCurrent), 5);
  EXPECT_EQ(m.Seek(Int64{1}, soFromBeginning), 1);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 5);  // only five bytes are left
  EXPECT_EQ(std::string(buf, 5), "bcdef");
  EXPECT_EQ(m.Read(buf, 8), 0);
  // Writing past the end fills the gap with zeros.
  m.SetPosition(8);
  m.WriteBuffer("x", 1);
  EXPECT_EQ(m.Size(), 9);
  EXPECT_EQ(m.Memory()[6], 0);
  EXPECT_EQ(m.Memory()[8], 'x');
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(MemoryStream, BufferErrorsAndNegativePosition) {
  TMemoryStream m;
  m.WriteBuffer("ab", 2);
  m.SetPosition(0);
  char buf[4];
  KYT_EXPECT_RAISES(m.ReadBuffer(buf, 3), EReadError, u"Stream read error");
  KYT_EXPECT_RAISES(m.Seek(-1, soBeginning), EStreamError, u"Invalid stream position");
}

TEST(Stream, CopyFromWholeAndPart) {
  TMemoryStream src, dst;
  src.WriteBuffer("0123456789", 10);
  src.SetPosition(7);
  EXPECT_EQ(dst.CopyFrom(&src, 0), 10);  // 0 copies everything from the start
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.Memory()), 10), "0123456789");
  src.SetPosition(2);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(&src, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(part.Memory()), 3), "234");
  EXPECT_THROW(part.CopyFrom(&src, 100), EReadError);
}

TEST(Stream, ReadBufferCollectsTheBytesOfShortReads) {
  for (const Int64 most : {1, 3}) {
    SCOPED_TRACE(most);
    test::TTrickleStream s(most);
    s.WriteBuffer("0123456789ab", 12);
    s.SetPosition(0);
    char b[12] = {};
    s.ReadBuffer(b, 10);
    EXPECT_EQ(std::string(b, 10), "0123456789");
    // Two bytes left: they are read, then the stream ends.
    KYT_EXPECT_RAISES(s.ReadBuffer(b, 5), EReadError, u"Stream read error");
    EXPECT_EQ(std::string(b, 2), "ab");
    EXPECT_EQ(s.Position(), 12);
    TMemoryStream dst;
    s.SetPosition(1);
    EXPECT_EQ(dst.CopyFrom(&s, 11), 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.Memory()), 11), "123456789ab");
  }
}

TEST(Stream, WriteBufferHandsOverEveryByteOfShortWrites) {
  for (const Int64 most : {1, 3}) {
    SCOPED_TRACE(most);
    test::TTrickleStream s(most, true);
    s.WriteBuffer("0123456789ab", 12);
    EXPECT_EQ(s.Size(), 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 12), "0123456789ab");
  }
  // A stream that takes nothing: the write fails and says so.
  test::TTrickleStream none(0, true);
  KYT_EXPECT_RAISES(none.WriteBuffer("x", 1), EWriteError, u"Stream write error");
  EXPECT_EQ(none.Size(), 0);
}

// A pipe opened by name (its read end under /proc/self/fd) holding Bytes, its write end closed.
TEST(FileStream, ReadsAPipeInSmallPieces) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "one\ntwo", 7), 7);
  ::close(fds[1]);
  TFileStream f(Utf8ToString("/proc/self/fd/" + std::to_string(fds[0])), fmOpenRead);
  ::close(fds[0]);
  char b[8] = {};
  EXPECT_EQ(f.Read(b, 3), 3);
  EXPECT_EQ(std::string(b, 3), "one");
  KYT_EXPECT_RAISES(f.Position(), EStreamError, u"Invalid stream position");
  EXPECT_EQ(f.Read(b, 8), 4);
  EXPECT_EQ(std::string(b, 4), "\ntwo");
  EXPECT_EQ(f.Read(b, 8), 0);
}

// Files without a size: a file of /proc says 0 and LoadFromFile gave an empty stream; a pipe
// has no position to seek to and LoadFromFile raised. TStringList read both whole.
TEST(MemoryStream, LoadsFilesWithoutASizeToTheirEnd) {
  std::string many;
  for (int i = 0; i < 60000; ++i) many += static_cast<char>('a' + i % 26);
  const std::string cmdline = FileBytes("/proc/self/cmdline");
  ASSERT_FALSE(cmdline.empty());
  const TFilledPipe two("one\ntwo"), long_pipe(many), empty("");
  const std::vector<std::pair<String, std::string>> files = {
      {u"/proc/self/cmdline", cmdline},
      {two.Name(), "one\ntwo"},
      {long_pipe.Name(), many},
      {empty.Name(), ""},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(StringToUtf8(name));
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), m.Size()), bytes);
    EXPECT_EQ(m.Position(), 0);
  }
}

// An image read from a pipe (a BMP given as /dev/fd/N by a shell, say): LoadFromFile asked the
// pipe for its position and raised EStreamError "Invalid stream position". It reads the pipe to
// its end now. The file: a 24-bit BMP of 2 x 1 pixels made by hand, a red and a blue one
// (BITMAPFILEHEADER 14 bytes, BITMAPINFOHEADER 40, one row of 6 bytes B G R padded to 8).
TEST(FileStream, AnImageIsReadFromAPipe) {
  auto Le = [](std::string& s, std::uint32_t v, int Bytes) {
    for (int i = 0; i < Bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string Bmp = "BM";
  Le(Bmp, 62, 4);  // file size
  Le(Bmp, 0, 4);   // reserved
  Le(Bmp, 54, 4);  // offset of the pixels
  for (const auto& [v, n] : std::vector<std::pair<std::uint32_t, int>>{{40, 4},
                                                                       {2, 4},
                                                                       {1, 4},
                                                                       {1, 2},
                                                                       {24, 2},
                                                                       {0, 4},
                                                                       {8, 4},
                                                                       {0, 4},
                                                                       {0, 4},
                                                                       {0, 4},
                                                                       {0, 4}})
    Le(Bmp, v, n);
  Bmp += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);
  ASSERT_EQ(Bmp.size(), 62u);
  const TFilledPipe Pipe(Bmp);
  TBitmap b;
  b.LoadFromFile(Pipe.Name());
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 1);
  EXPECT_EQ(b.GetPixel(0, 0), clRed);
  EXPECT_EQ(b.GetPixel(1, 0), clBlue);
  // A pipe with nothing in it holds no image.
  const TFilledPipe Empty("");
  EXPECT_THROW(b.LoadFromFile(Empty.Name()), EInvalidGraphic);
  EXPECT_EQ(b.Width(), 2);
}

TEST(FileStream, CreateWriteReopenAndBackslashPath) {
  const test::TempDir dir;
  std::string path = dir.Path("a.bin");
  {
    TFileStream f(Utf8ToString(path), fmCreate);
    f.WriteBuffer("hello", 5);
    EXPECT_EQ(f.Size(), 5);
  }
  EXPECT_EQ(FileBytes(path), "hello");
  // '\' is accepted as separator.
  String back = Utf8ToString(path);
  std::replace(back.begin(), back.end(), u'/', u'\\');
  {
    TFileStream f(back, fmOpenReadWrite | fmShareDenyNone);
    f.Seek(0, soEnd);
    f.WriteBuffer("!", 1);
    f.SetPosition(1);
    char c[2];
    f.ReadBuffer(c, 2);
    EXPECT_EQ(std::string(c, 2), "el");
  }
  EXPECT_EQ(FileBytes(path), "hello!");
  {
    TFileStream f(Utf8ToString(path), fmOpenRead);
    EXPECT_EQ(f.Write("x", 1), 0);  // read-only: nothing is written
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(f.SetSize(3), EStreamError);  // a read-only handle cannot be resized
  }
}

TEST(FileStream, SetSizeKeepsThePositionInsideTheFile) {
  // A writable file of the ten bytes "0123456789"; the position is set, then the size. The
  // position stays unless it would lie past the new end, where it moves to the end; a byte
  // written then lands there.
  struct Case {
    Int64 Position, NewSize, ExpectPosition;
    std::string ExpectBytes;  // after writing "X" at the position
  };
  const Case cases[] = {
      {10, 4, 4, "0123X"},                            // shrunk below the position
      {7, 3, 3, "012X"},                              // shrunk below a position inside
      {2, 6, 2, "01X345"},                            // shrunk above the position
      {4, 4, 4, "0123X"},                             // shrunk to the position
      {3, 12, 3, std::string("012X456789\0\0", 12)},  // grown: new bytes are zero
  };
  kyt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.Position << ", size " << c.NewSize);
    dir.Put("f.bin", "0123456789");
    TFileStream f(dir.U("f.bin"), fmOpenReadWrite);
    f.SetPosition(c.Position);
    f.SetSize(c.NewSize);
    EXPECT_EQ(f.Size(), c.NewSize);
    EXPECT_EQ(f.Position(), c.ExpectPosition);
    f.WriteBuffer("X", 1);
    f.Flush();
    EXPECT_EQ(dir.Get("f.bin"), c.ExpectBytes);
  }
}

// Short writes are gathered; every operation that looks at the file or moves in it first hands
// them to the system. The file "0123456789" is opened, "ab" written over its first bytes, then
// one operation runs: its result and the file as another reader sees it, the stream still open.
TEST(FileStream, GatheredWritesReachTheFileBeforeOtherOperations) {
  struct Case {
    const char* Name;
    std::function<std::string(TFileStream&)> Op;
    std::string ExpectResult, ExpectFile;
  };
  auto ReadSome = [](TFileStream& f, Int64 n) {
    std::string b(static_cast<std::size_t>(n), '\0');
    b.resize(static_cast<std::size_t>(f.Read(b.data(), n)));
    return b;
  };
  const Case cases[] = {
      {"Read", [&](TFileStream& f) { return ReadSome(f, 3); }, "234", "ab23456789"},
      {"Seek to the start, Read",
       [&](TFileStream& f) {
         f.SetPosition(0);
         return ReadSome(f, 4);
       },
       "ab23", "ab23456789"},
      {"Seek from the end, Write",
       [&](TFileStream& f) {
         f.Seek(0, soEnd);
         f.WriteBuffer("!", 1);
         f.Flush();
         return std::string();
       },
       "", "ab23456789!"},
      {"Position", [](TFileStream& f) { return std::to_string(f.Position()); }, "2", "0123456789"},
      {"Size", [](TFileStream& f) { return std::to_string(f.Size()); }, "10", "ab23456789"},
      {"SetSize",
       [](TFileStream& f) {
         f.SetSize(1);
         return std::to_string(f.Position());
       },
       "1", "a"},
      {"ReadAhead",
       [](TFileStream& f) {
         f.ReadAhead();
         return std::string(f.Buffered());
       },
       "23456789", "ab23456789"},
      {"Flush",
       [](TFileStream& f) {
         f.Flush();
         return std::string();
       },
       "", "ab23456789"},
  };
  const test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("f.bin", "0123456789");
    TFileStream f(dir.U("f.bin"), fmOpenReadWrite);
    f.WriteBuffer("a", 1);
    f.WriteBuffer("b", 1);
    EXPECT_EQ(c.Op(f), c.ExpectResult);
    EXPECT_EQ(dir.Get("f.bin"), c.ExpectFile);  // "Position" writes nothing yet
  }
}

// Short and long writes, and writes that fill the gathering buffer past its end, land in the
// order they were made; the destructor writes the rest, to a file and to a pipe.
TEST(FileStream, ShortAndLongWritesKeepTheirOrder) {
  std::string expect;
  auto Write = [&](TStream& s) {
    for (const std::size_t n : {1, 70000, 3, 65535, 65535, 2, 200000, 7}) {
      const std::string piece(n, static_cast<char>('a' + expect.size() % 26));
      s.WriteBuffer(piece.data(), static_cast<Int64>(n));
      expect += piece;
    }
  };
  const test::TempDir dir;
  {
    TFileStream f(dir.U("f.bin"), fmCreate);
    Write(f);
  }
  EXPECT_EQ(dir.Get("f.bin"), expect);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    {
      TFileStream f(Utf8ToString("/proc/self/fd/" + std::to_string(fds[1])), fmOpenWrite);
      expect.clear();
      Write(f);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char b[65536];
  for (ssize_t n; (n = ::read(fds[0], b, sizeof b)) > 0;)
    got.append(b, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(got, expect);
}

// On a full disk (a forked child that may make no file longer than 1 byte) the short writes are
// taken, and the failure to write them is reported by the next Flush, Seek or Commit, also
// after an operation that wrote them on its way and could not report it.
TEST(FileStream, AFullDiskIsReportedWhenTheGatheredBytesAreWritten) {
  struct Case {
    const char* Name;
    std::function<void(TFileStream&)> Finish;  // raises when the failure is reported
  };
  const Case cases[] = {
      {"Flush", [](TFileStream& f) { f.Flush(); }},
      {"Seek", [](TFileStream& f) { f.SetPosition(0); }},
      {"Size, then Flush",
       [](TFileStream& f) {
         (void)f.Size();
         f.Flush();
       }},
      {"Read, then Flush",
       [](TFileStream& f) {
         char b;
         (void)f.Read(&b, 1);
         f.Flush();
       }},
  };
  const test::TempDir dir;
  auto InChild = [](const std::function<bool()>& Reported) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit Limit{};
      ::getrlimit(RLIMIT_FSIZE, &Limit);
      Limit.rlim_cur = 1;
      ::setrlimit(RLIMIT_FSIZE, &Limit);
      bool r = false;
      try {
        r = Reported();
      } catch (const EWriteError&) {
        r = true;
      } catch (...) {
      }
      ::_exit(r ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(InChild([&] {
      TFileStream f(dir.U("f.bin"), fmCreate);
      for (int i = 0; i < 100; ++i)
        if (f.Write("abcd", 4) != 4) return false;  // taken while gathered
      c.Finish(f);
      return false;
    }));
  }
  // A replacement whose bytes do not fit is not committed; the old file stays.
  dir.Put("old.bin", "old");
  EXPECT_TRUE(InChild([&] {
    TFileReplacement r(dir.U("old.bin"));
    r.Stream().WriteBuffer("0123456789", 10);
    r.Commit();
    return false;
  }));
  EXPECT_EQ(dir.Get("old.bin"), "old");
}

// The buffer of the bytes read ahead grows while a scanner keeps them (64 KiB, then twice as
// much each time it is full): every byte kept is still there, in order, at every size, also
// after a part was consumed and moved to the front.
TEST(FileStream, ReadAheadKeepsEveryByteWhileTheBufferGrows) {
  const test::TempDir dir;
  std::string Bytes(300000, '\0');
  for (std::size_t i = 0; i < Bytes.size(); ++i) Bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir.Put("f.bin", Bytes);
  TFileStream f(dir.U("f.bin"), fmOpenRead);
  ASSERT_TRUE(f.ReadAhead());
  f.Consume(1000);
  while (f.ReadAhead()) {
  }
  EXPECT_TRUE(f.Buffered() == std::string_view(Bytes).substr(1000));
  EXPECT_EQ(f.Position(), 1000);
}

TEST(FileStream, OpenAndCreateErrorsNameTheFileAndReason) {
  KYT_EXPECT_RAISES(TFileStream f(u"/nonexistent_dir_kyt/x.dat", fmOpenRead), EFOpenError,
                    u"Cannot open file \"/nonexistent_dir_kyt/x.dat\". No such file or directory");
  KYT_EXPECT_RAISES(
      TFileStream f(u"/nonexistent_dir_kyt/x.dat", fmCreate), EFCreateError,
      u"Cannot create file \"/nonexistent_dir_kyt/x.dat\". No such file or directory");
}

TEST(MemoryStream, LoadAndSaveFileAndStream) {
  const test::TempDir dir;
  std::string path = dir.Path("m.bin");
  TMemoryStream m;
  m.WriteBuffer("\x00\x01\xFFz", 4);
  m.SetPosition(2);
  m.SaveToFile(Utf8ToString(path));
  EXPECT_EQ(m.Position(), 2);
  EXPECT_EQ(FileBytes(path), std::string("\x00\x01\xFFz", 4));
  TMemoryStream n;
  n.LoadFromFile(Utf8ToString(path));
  EXPECT_EQ(n.Size(), 4);
  EXPECT_EQ(n.Position(), 0);
  EXPECT_EQ(n.Memory()[2], 0xFF);
  TMemoryStream o;
  n.SaveToStream(&o);
  TMemoryStream p;
  p.LoadFromStream(&o);
  EXPECT_EQ(p.Size(), 4);
  std::remove(path.c_str());
  EXPECT_THROW(n.LoadFromFile(Utf8ToString(path)), EFOpenError);
}

TEST(StringStream, StoresCodePageBytes) {
  // Windows-1252: euro sign 0x80, a-umlaut 0xE4 (Python: 'a\u20ac\u00e4?'.encode('cp1252')).
  TStringStream s(u"a\u20AC\u00E4?");
  EXPECT_EQ(s.Size(), 4);
  EXPECT_EQ(s.Memory()[1], 0x80);
  EXPECT_EQ(s.Memory()[2], 0xE4);
  EXPECT_EQ(s.Memory()[3], '?');
  EXPECT_EQ(s.DataString(), u"a\u20AC\u00E4?");
  s.SetPosition(4);
  s.WriteString(u"xy");
  s.SetPosition(1);
  EXPECT_EQ(s.ReadString(2), u"\u20AC\u00E4");
  EXPECT_EQ(s.ReadString(100), u"?xy");
}

}  // namespace
}  // namespace kyt
