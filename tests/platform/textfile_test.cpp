#include "platform/classes/textfile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

TEST(TextFile, WritesCodePageTextWithCrLf) {
  const test::TempDir dir;
  const std::string path = dir.Path("w.txt");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  f.Rewrite();
  f.WriteLn(u"a\u00E4\u20AC");  // a-umlaut 0xE4, euro 0x80 in Windows-1252
  f.Write(u"x", 3);
  f.Write(Integer(-42), 5);
  f.WriteLn();
  f.CloseFile();
  EXPECT_EQ(dir.Get("w.txt"), "a\xE4\x80\r\n  x  -42\r\n");
  f.Append();
  f.WriteLn(u"z");
  f.CloseFile();
  EXPECT_EQ(dir.Get("w.txt"), "a\xE4\x80\r\n  x  -42\r\nz\r\n");
}

TEST(TextFile, ReadsLfAndCrLfLines) {
  const test::TempDir dir;
  const std::string path = dir.Path("r.txt");
  // CR LF, LF, a lone CR inside a line, a last line without line end.
  dir.Put("r.txt", "one\r\ntwo\nth\rree\n\xE4nd");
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
}

TEST(TextFile, ReadsNumbersAsBlankSeparatedTokens) {
  const test::TempDir dir;
  const std::string path = dir.Path("n.txt");
  dir.Put("n.txt", "  12\t-3\r\n 4.5e1  \r\n+0.25 x\n");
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
  KYT_EXPECT_RAISES_CODE(f.ReadInteger(), EInOutError, u"Invalid numeric format", 106);
  EXPECT_TRUE(f.SeekEof());
  EXPECT_EQ(f.ReadInteger(), 0);  // nothing left
  EXPECT_EQ(f.ReadChar(), Char(26));
  f.CloseFile();
}

TEST(TextFile, ErrorsCarryCodes) {
  TextFile f;
  KYT_EXPECT_RAISES_CODE(f.Reset(), EInOutError, u"File not assigned", 102);
  f.AssignFile(u"/nonexistent_dir_kyt/none.txt");
  KYT_EXPECT_RAISES_CODE(f.Reset(), EInOutError, u"File not found", 2);
  KYT_EXPECT_RAISES_CODE(f.Append(), EInOutError, u"File not found", 2);
  KYT_EXPECT_RAISES_CODE(f.ReadLn(), EInOutError, u"File not open", 103);
  KYT_EXPECT_RAISES_CODE(f.CloseFile(), EInOutError, u"File not open", 103);
  const test::TempDir dir;
  const std::string path = dir.Path("e.txt");
  f.AssignFile(Utf8ToString(path));
  f.Rewrite();
  KYT_EXPECT_RAISES_CODE(f.ReadLn(), EInOutError, u"File not open for input", 104);
  f.CloseFile();
  f.Reset();
  KYT_EXPECT_RAISES_CODE(f.WriteLn(u"x"), EInOutError, u"File not open for output", 105);
  f.CloseFile();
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
  const test::TempDir dir;
  const std::string path = dir.Path("real.txt");
  TextFile f;
  f.AssignFile(Utf8ToString(path));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    f.Rewrite();
    f.Write(c.v, c.width, c.decimals);
    f.CloseFile();
    EXPECT_EQ(dir.Get("real.txt"), c.bytes);
  }
}

}  // namespace
}  // namespace kyt
