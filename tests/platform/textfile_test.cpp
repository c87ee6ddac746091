#include "platform/classes/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/strings.h"

namespace kyt {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("kyt_textfile_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void PutBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

template <typename F>
void ExpectIoError(F&& f, Integer code, const char16_t* msg) {
  try {
    f();
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, code);
    EXPECT_EQ(e.Message(), msg);
  }
}

TEST(TextFile, WritesCodePageTextWithCrLf) {
  std::string path = TempPath("w.txt");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  f.Rewrite();
  f.WriteLn(u"a\u00E4\u20AC");  // a-umlaut 0xE4, euro 0x80 in Windows-1252
  f.Write(u"x", 3);
  f.Write(Integer(-42), 5);
  f.WriteLn();
  f.CloseFile();
  EXPECT_EQ(FileBytes(path), "a\xE4\x80\r\n  x  -42\r\n");
  f.Append();
  f.WriteLn(u"z");
  f.CloseFile();
  EXPECT_EQ(FileBytes(path), "a\xE4\x80\r\n  x  -42\r\nz\r\n");
  std::remove(path.c_str());
}

TEST(TextFile, ReadsLfAndCrLfLines) {
  std::string path = TempPath("r.txt");
  // CR LF, LF, a lone CR inside a line, a last line without line end.
  PutBytes(path, "one\r\ntwo\nth\rree\n\xE4nd");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  f.Reset();
  const char16_t* want[] = {u"one", u"two", u"th\rree", u"\u00E4nd"};
  for (const char16_t* w : want) {
    ASSERT_FALSE(f.Eof());
    EXPECT_EQ(f.ReadLn(), w);
  }
  EXPECT_TRUE(f.Eof());
  EXPECT_TRUE(f.Eoln());
  EXPECT_EQ(f.ReadLn(), u"");
  f.CloseFile();
  std::remove(path.c_str());
}

TEST(TextFile, ReadsNumbersAsBlankSeparatedTokens) {
  std::string path = TempPath("n.txt");
  PutBytes(path, "  12\t-3\r\n 4.5e1  \r\n+0.25 x\n");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  f.Reset();
  EXPECT_EQ(f.ReadInteger(), 12);
  EXPECT_EQ(f.ReadInteger(), -3);
  EXPECT_TRUE(f.Eoln());
  EXPECT_DOUBLE_EQ(f.ReadReal(), 45.0);
  EXPECT_TRUE(f.SeekEoln());  // only blanks before the line end
  f.SkipLine();
  EXPECT_DOUBLE_EQ(f.ReadReal(), 0.25);
  ExpectIoError([&] { f.ReadInteger(); }, 106, u"Invalid numeric format");
  EXPECT_TRUE(f.SeekEof());
  EXPECT_EQ(f.ReadInteger(), 0);  // nothing left
  EXPECT_EQ(f.ReadChar(), Char(26));
  f.CloseFile();
  std::remove(path.c_str());
}

TEST(TextFile, ErrorsCarryCodes) {
  TextFile f;
  ExpectIoError([&] { f.Reset(); }, 102, u"File not assigned");
  f.AssignFile(u"/nonexistent_dir_kyt/none.txt");
  ExpectIoError([&] { f.Reset(); }, 2, u"File not found");
  ExpectIoError([&] { f.Append(); }, 2, u"File not found");
  ExpectIoError([&] { f.ReadLn(); }, 103, u"File not open");
  ExpectIoError([&] { f.CloseFile(); }, 103, u"File not open");
  std::string path = TempPath("e.txt");
  f.AssignFile(Utf8ToString(path));
  f.Rewrite();
  ExpectIoError([&] { f.ReadLn(); }, 104, u"File not open for input");
  f.CloseFile();
  f.Reset();
  ExpectIoError([&] { f.WriteLn(u"x"); }, 105, u"File not open for output");
  f.CloseFile();
  std::remove(path.c_str());
}

TEST(TextFile, WritesRealsFixedOrExponent) {
  struct Case {
    double v;
    Integer width, decimals;
    const char* bytes;
  } cases[] = {
      {3.14159, 8, 2, "    3.14"},
      {-2.5, 0, 3, "-2.500"},
      {2.5, 0, 0, "3"},  // halves away from zero
      // Exponent form: sign place, 1 digit, point, Width-9 decimals, E, sign, 4 digits.
      {1.5, 0, -1, " 1.50000000000000E+0000"},
      {-1234.5, 12, -1, "-1.235E+0003"},
      {0.00125, 10, -1, " 1.3E-0003"},
  };
  std::string path = TempPath("real.txt");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    f.Rewrite();
    f.Write(c.v, c.width, c.decimals);
    f.CloseFile();
    EXPECT_EQ(FileBytes(path), c.bytes);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kyt
