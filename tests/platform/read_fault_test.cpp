// The fault injection of the tests (tests/support/read_fault.h) reaches every layer that reads a
// file: the test program's own calls, the C++ library's and the platform library's. A read that
// reaches the fault's offset fails with the error given; the bytes before it come as they are.
#include "tests/support/read_fault.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// What a reader took of a file before it stopped, and whether it saw a failure.
struct TTaken {
  std::string Bytes;
  bool Failed = false;
};

using TRawReader = std::function<TTaken(const std::string& Path)>;

TTaken ByHandle(const std::string& Path, bool Positioned) {
  TTaken t;
  const int h = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  char b[4];
  for (off_t at = 0;;) {
    const ssize_t n = Positioned ? ::pread(h, b, sizeof b, at) : ::read(h, b, sizeof b);
    if (n < 0) t.Failed = errno == EIO;
    if (n <= 0) break;
    t.Bytes.append(b, static_cast<std::size_t>(n));
    at += n;
  }
  ::close(h);
  return t;
}

struct TRawCase {
  const char* Layer;
  TRawReader Read;
};

const std::vector<TRawCase>& RawCases() {
  static const std::vector<TRawCase> Cases = {
      {"read of the test program", [](const std::string& p) { return ByHandle(p, false); }},
      {"pread of the test program", [](const std::string& p) { return ByHandle(p, true); }},
      {"the C++ library's file stream",
       [](const std::string& p) {
         std::ifstream f(p, std::ios::binary);
         TTaken t;
         for (int c; (c = f.get()) != EOF;) t.Bytes += static_cast<char>(c);
         t.Failed = f.bad();
         return t;
       }},
      {"the platform library's file stream",
       [](const std::string& p) {
         TTaken t;
         try {
           TFileStream f(Utf8ToString(p), fmOpenRead);
           // A byte a call: a failing call delivers none of its bytes.
           char b;
           while (f.Read(&b, 1) == 1) t.Bytes += b;
         } catch (const EReadError&) {
           t.Failed = true;
         }
         return t;
       }},
  };
  return Cases;
}

// With the error 0 the reads end there instead, as at the end of the file: no layer sees a
// failure.
TEST(ReadFault, EveryLayerReadsUpToTheOffsetAndThenFails) {
  const test::TempDir Dir;
  Dir.Put("f.bin", "0123456789");
  Dir.Put("other.bin", "abcdefghij");
  for (const TRawCase& c : RawCases()) {
    SCOPED_TRACE(c.Layer);
    for (const int Errno : {EIO, 0}) {
      SCOPED_TRACE(Errno == 0 ? "the file ends" : "EIO");
      const test::TReadFault Fault(Dir.Path("f.bin"), 6, Errno);
      const TTaken t = c.Read(Dir.Path("f.bin"));
      EXPECT_EQ(t.Bytes, "012345");
      EXPECT_EQ(t.Failed, Errno != 0);
      EXPECT_GE(Fault.Failures(), 1) << "the reads never reached the fault";
      // Only the file named fails.
      EXPECT_EQ(c.Read(Dir.Path("other.bin")).Bytes, "abcdefghij");
    }
    // Without the fault the file reads whole again.
    const TTaken t = c.Read(Dir.Path("f.bin"));
    EXPECT_EQ(t.Bytes, "0123456789");
    EXPECT_FALSE(t.Failed);
  }
}

// A handle without positions (a pipe) counts the bytes from the arming on.
TEST(ReadFault, APipeFailsAfterTheBytesCounted) {
  const test::TFilledPipe Pipe("0123456789");
  const std::string Name = StringToUtf8(Pipe.Name());
  const int h = std::stoi(Name.substr(Name.rfind('/') + 1));
  const test::TReadFault Fault(h, 7);
  char b[16];
  EXPECT_EQ(::read(h, b, 5), 5);
  EXPECT_EQ(::read(h, b, 5), 2);
  errno = 0;
  EXPECT_EQ(::read(h, b, 5), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(Fault.Failures(), 1);
}

}  // namespace
}  // namespace kyt
