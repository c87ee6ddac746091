#include "platform/classes/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// A text holding a character the code page lacks is refused whole (no '?', no part of it, no
// padding); the file goes on with what is written after it.
TEST(TextFile, WritesRefuseACharacterTheCodePageLacks) {
  const test::TempDir dir;
  TextFile f;
  f.AssignFile(dir.U("w.txt"));
  f.Rewrite();
  f.WriteLn(u"ok");
  KYT_EXPECT_RAISES(
      f.Write(u"a\u4E2Db", 8), EConvertError,
      u"TextFile \"" + dir.U("w.txt") +
          u"\": the character U+4E2D cannot be written in the code page Windows-1252");
  EXPECT_THROW(f.WriteLn(u"x\U0001F600"), EConvertError);
  f.WriteLn(u"after");
  f.CloseFile();
  EXPECT_EQ(dir.Get("w.txt"), "ok\r\nafter\r\n");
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

// A number token has at most one sign: "+2.5" and "-2.5" read, a sign before another sign does
// not (each raises code 106, and the next read goes on after that token).
TEST(TextFile, RealTokensTakeOneSign) {
  const test::TempDir dir;
  dir.Put("s.txt", "+2.5 -2.5 +-5 ++5 -+5 7\n");
  TextFile f;
  f.AssignFile(Utf8ToString(dir.Path("s.txt")));
  f.Reset();
  EXPECT_EQ(f.ReadReal(), 2.5);
  EXPECT_EQ(f.ReadReal(), -2.5);
  for (int i = 0; i < 3; ++i)
    KYT_EXPECT_RAISES_CODE(f.ReadReal(), EInOutError, u"Invalid numeric format", 106);
  EXPECT_EQ(f.ReadReal(), 7.0);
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

// ---- the read and write buffer (64 KiB): what lies across its edges reads as anywhere else ----

constexpr std::size_t kFill = 65536;

TEST(TextFileBuffer, LineEndSplitAcrossTwoFills) {
  const test::TempDir dir;
  // CR as the last byte of the first fill, LF as the first of the next; then a lone CR at the
  // edge of the second fill, which stays a character of its line.
  std::string bytes(kFill - 1, 'a');
  bytes += "\r\nb";
  const std::size_t toSecondEdge = 2 * kFill - bytes.size() - 1;
  bytes += std::string(toSecondEdge, 'c') + "\rd\ne";
  dir.Put("f.txt", bytes);
  TextFile f;
  f.AssignFile(dir.U("f.txt"));
  f.Reset();
  EXPECT_EQ(f.ReadLn(), String(kFill - 1, u'a'));
  EXPECT_EQ(f.ReadLn(), u"b" + String(toSecondEdge, u'c') + u"\rd");
  EXPECT_EQ(f.ReadLn(), u"e");  // no final line end
  EXPECT_TRUE(f.Eof());
  f.CloseFile();
  // The same place read character by character: Eoln sees the LF behind the CR.
  f.Reset();
  for (std::size_t i = 0; i < kFill - 1; ++i) ASSERT_EQ(f.ReadChar(), u'a');
  EXPECT_TRUE(f.Eoln());
  EXPECT_EQ(f.ReadChar(), u'\r');
  EXPECT_TRUE(f.Eoln());
  EXPECT_EQ(f.ReadChar(), u'\n');
  EXPECT_FALSE(f.Eoln());
  f.CloseFile();
}

TEST(TextFileBuffer, NumbersSplitAcrossAFill) {
  const test::TempDir dir;
  // Blanks up to three bytes before the edge, then numbers that straddle it.
  std::string bytes(kFill - 3, ' ');
  bytes += "123456 -2.5e-3\r\n  77";
  dir.Put("n.txt", bytes);
  TextFile f;
  f.AssignFile(dir.U("n.txt"));
  f.Reset();
  EXPECT_EQ(f.ReadInteger(), 123456);
  EXPECT_EQ(f.ReadReal(), -2.5e-3);
  EXPECT_TRUE(f.Eoln());
  f.SkipLine();
  EXPECT_FALSE(f.SeekEof());
  EXPECT_EQ(f.ReadInteger(), 77);
  EXPECT_TRUE(f.Eof());
  f.CloseFile();
}

TEST(TextFileBuffer, LargeFileThroughEofEolnAndMixedReads) {
  const test::TempDir dir;
  // 30000 lines "<i> x<i>" with CR LF, LF or no line end at the last: about 5 fills.
  std::string bytes;
  const int n = 30000;
  for (int i = 1; i <= n; ++i) {
    bytes += std::to_string(i) + " x" + std::to_string(i);
    if (i < n) bytes += (i % 3 == 0) ? "\n" : "\r\n";
  }
  ASSERT_GT(bytes.size(), 4 * kFill);
  dir.Put("big.txt", bytes);
  TextFile f;
  f.AssignFile(dir.U("big.txt"));
  f.Reset();
  int lines = 0;
  while (!f.Eof()) {
    ++lines;
    if (lines % 2 == 0) {
      // Number, then the rest of the line character by character up to Eoln.
      ASSERT_EQ(f.ReadInteger(), lines);
      String rest;
      while (!f.Eoln()) rest += f.ReadChar();
      ASSERT_EQ(rest, u" x" + IntToStr(lines));
      f.SkipLine();
    } else {
      ASSERT_EQ(f.ReadLn(), IntToStr(lines) + u" x" + IntToStr(lines));
    }
  }
  EXPECT_EQ(lines, n);
  EXPECT_TRUE(f.Eoln());
  f.CloseFile();
}

TEST(TextFileBuffer, LargeWritesReachTheFileWhole) {
  const test::TempDir dir;
  TextFile f;
  f.AssignFile(dir.U("w.txt"));
  f.Rewrite();
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    f.Write(Integer(i), 8);
    f.WriteLn(u" \u00E4");
    std::string num = std::to_string(i);
    want += std::string(8 - num.size(), ' ') + num + " \xE4\r\n";
  }
  f.WriteBytes(std::string_view("raw\x80"));
  want += "raw\x80";
  f.Flush();
  // The text goes to a new file that takes the name only when the file is closed.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("w.txt")));
  f.WriteLn(u"end");
  f.CloseFile();
  EXPECT_EQ(dir.Get("w.txt"), want + "end\r\n");
}

TEST(TextFileBuffer, ScannerAccessReadsAheadAndConsumes) {
  const test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 3 * 65536 / 8; ++i) bytes += "0123456\n";
  dir.Put("s.txt", bytes);
  TextFile f;
  f.AssignFile(dir.U("s.txt"));
  f.Reset();
  f.Consume(f.Buffered().size() - 3);  // three bytes left: "56\n"
  EXPECT_EQ(f.Buffered(), "56\n");
  ASSERT_TRUE(f.ReadAhead());  // behind them, without losing them
  EXPECT_EQ(f.Buffered().substr(0, 5), "56\n01");
  // Reading ahead while nothing is consumed grows the buffer up to the whole file.
  while (f.ReadAhead()) {
  }
  EXPECT_EQ(f.Buffered().size(), bytes.size() - kFill + 3);
  f.Consume(3);
  EXPECT_EQ(f.ReadLn(), u"0123456");
  f.CloseFile();
  KYT_EXPECT_RAISES_CODE(f.Buffered(), EInOutError, u"File not open", 103);
}

}  // namespace
}  // namespace kyt
