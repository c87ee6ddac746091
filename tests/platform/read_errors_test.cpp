// A read that the system refuses (EIO: a failing disk) in the middle of a file is reported by
// every raw read path of the platform layer, never taken for the end of the file; a file that
// really ends there reads to its end without an error. The failure is made with the fault
// injection of tests/support/read_fault.h.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

// 40000 lines "00000\n" ... "39999\n": 240000 bytes, longer than the streams' buffers (64 KiB),
// so that the fault meets buffered reads as well as long ones.
std::string Lines() {
  std::string s;
  char b[8];
  for (int i = 0; i < 40000; ++i) {
    std::snprintf(b, sizeof b, "%05d\n", i);
    s += b;
  }
  return s;
}

// Where the fault sits, or the file ends: a line end, 6 * 25000.
constexpr std::size_t kAt = 150000;

// A raw read path: reads the file at Path to its end and gives the bytes it read.
struct TPathCase {
  const char* Name;
  std::function<std::string(const String& Path)> ReadAll;
  bool TextFileError;  // raises EInOutError (TextFile) rather than EReadError (the streams)
};

std::string ViaTextFile(const String& Path, const std::function<std::string(TextFile&)>& Read) {
  TextFile F;
  F.AssignFile(Path);
  F.Reset();
  std::string s = Read(F);
  F.CloseFile();
  return s;
}

// Reads the text file at Path with Step until Eof, joining what each step gives.
std::function<std::string(const String&)> UpToEof(std::string (*Step)(TextFile&)) {
  return [Step](const String& Path) {
    return ViaTextFile(Path, [Step](TextFile& F) {
      std::string s;
      while (!F.Eof()) s += Step(F);
      return s;
    });
  };
}

const std::vector<TPathCase>& PathCases() {
  static const std::vector<TPathCase> Cases = {
      {"TFileStream.Read in short pieces",
       [](const String& Path) {
         TFileStream f(Path, fmOpenRead);
         std::string s;
         char b[100];
         for (Int64 n; (n = f.Read(b, sizeof b)) > 0;) s.append(b, static_cast<std::size_t>(n));
         return s;
       },
       false},
      {"TFileStream.Read in one long call",
       [](const String& Path) {
         TFileStream f(Path, fmOpenRead);
         std::string s(300000, '\0');
         s.resize(static_cast<std::size_t>(f.Read(s.data(), static_cast<Int64>(s.size()))));
         return s;
       },
       false},
      {"TFileStream.ReadAhead",
       [](const String& Path) {
         TFileStream f(Path, fmOpenRead);
         std::string s;
         while (!f.Buffered().empty() || f.ReadAhead()) {
           s += f.Buffered();
           f.Consume(f.Buffered().size());
         }
         return s;
       },
       false},
      {"TMemoryStream.LoadFromFile",
       [](const String& Path) {
         TMemoryStream m;
         m.LoadFromFile(Path);
         return std::string(reinterpret_cast<const char*>(m.Memory()),
                            static_cast<std::size_t>(m.Size()));
       },
       false},
      {"TextFile.ReadLn up to Eof",
       UpToEof([](TextFile& F) { return StringToUtf8(F.ReadLn()) + "\n"; }), true},
      {"TextFile.ReadChar up to Eof",
       UpToEof([](TextFile& F) { return std::string(1, static_cast<char>(F.ReadChar())); }), true},
      {"TextFile.ReadInteger up to SeekEof",
       [](const String& Path) {
         return ViaTextFile(Path, [](TextFile& F) {
           std::string s;
           char b[8];
           while (!F.SeekEof()) {
             std::snprintf(b, sizeof b, "%05d\n", static_cast<int>(F.ReadInteger()));
             s += b;
           }
           return s;
         });
       },
       true},
      {"TextFile.LookAhead",
       [](const String& Path) {
         return ViaTextFile(Path, [](TextFile& F) {
           std::string s;
           F.LookAhead([&](std::string_view b) {
             s += b;
             return true;
           });
           return s;
         });
       },
       true},
  };
  return Cases;
}

TEST(ReadErrors, EveryRawReadPathReportsAnErrorAndReadsAFileThatEndsThere) {
  const test::TempDir Dir;
  const std::string Whole = Lines();
  Dir.Put("whole.txt", Whole);
  Dir.Put("cut.txt", Whole.substr(0, kAt));
  for (const TPathCase& c : PathCases()) {
    SCOPED_TRACE(c.Name);
    // The file that ends at the offset: read to its end, no error.
    EXPECT_EQ(c.ReadAll(Dir.U("cut.txt")), Whole.substr(0, kAt));
    // The read error at the same offset: raised with the file's name and the system's reason.
    const test::TReadFault Fault(Dir.Path("whole.txt"), kAt);
    std::string Read;
    if (c.TextFileError)
      KYT_EXPECT_RAISES_CODE(Read = c.ReadAll(Dir.U("whole.txt")), EInOutError,
                             "Input/output error", EIO);
    else
      KYT_EXPECT_RAISES(Read = c.ReadAll(Dir.U("whole.txt")), EReadError,
                        "Cannot read file \"" + Dir.Path("whole.txt") + "\". Input/output error");
    EXPECT_GE(Fault.Failures(), 1);
  }
}

}  // namespace
}  // namespace kyt
