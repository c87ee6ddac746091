#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/KYT_filesys.h"
#include "filesys_test_util.h"
#include "platform/classes/streams.h"
#include "tests/support/awkward_targets.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TempDir;

TEST(TextFileRoutines, AppendAndClear) {
  TempDir d;
  AppendToTextFile(d.U("log.txt"), u"first");  // created
  AppendToTextFile(d.U("log.txt"), u"zweite \u00E4");
  TStringList l;
  l.Add(u"a");
  l.Add(u"b");
  AppendToTextFile(d.U("log.txt"), &l);
  EXPECT_EQ(d.Get("log.txt"), "first\r\nzweite \xE4\r\na\r\nb\r\n");
  ClearTextFile(d.U("log.txt"));
  EXPECT_EQ(d.Get("log.txt"), "\r\n");
  KYT_EXPECT_RAISES_CODE(AppendToTextFile(d.U("no/dir/x.txt"), u"x"), EInOutError, "File not found",
                         2);
}

// A log that its writer may add to but not read (mode 0222): the append took the failed read
// for a missing file and wrote a new file with the line alone over it, losing every line
// before. It adds the line now, as appending needs no reading. Root reads any file, so the
// append runs as nobody.
TEST(TextFileRoutines, AppendToAFileThatMayNotBeReadKeepsItsLines) {
  TempDir d;
  d.Put("log.txt", "first\r\n");
  ::chmod(d.Path().c_str(), 0777);
  ::chmod(d.Path("log.txt").c_str(), 0222);
  EXPECT_EQ(test::ExitCodeUnprivileged([&] {
              AppendToTextFile(d.U("log.txt"), u"second");
              return 0;
            }),
            0);
  EXPECT_EQ(d.Get("log.txt"), "first\r\nsecond\r\n");
}

// Two processes adding lists of lines to one log at the same time: the lines of one call went
// out in pieces of the text buffer's size, and a piece of the other process's list came in
// between, splitting a line of one into two mixed lines. Each call's lines now stay together.
// Onto a missing log, both first calls wrote a new file and put it in place, and the one put
// last replaced the other's lines; both land now. The children start together at a gate (a
// pipe closed by the parent), and the missing log is tried a few times over.
TEST(TextFileRoutines, TwoProcessesAppendingToOneFileMixNoLine) {
  struct Case {
    const char* Name;
    bool Exists;  // the log is there (empty) before the appenders start
    int Rounds, Calls, Lines;
  };
  const Case Cases[] = {{"existing log, long lists", true, 1, 5, 3000},
                        {"missing log, one line a call", false, 10, 1000, 1}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    for (int Round = 0; Round < c.Rounds; ++Round) {
      TempDir d;
      if (c.Exists) d.Put("log.txt", "");
      int Gate[2];
      ASSERT_EQ(::pipe(Gate), 0);
      std::vector<pid_t> Children;
      for (const char16_t Mark : {u'a', u'b'}) {
        const pid_t Child = ::fork();
        if (Child == 0) {
          ::close(Gate[1]);
          char Byte;
          (void)!::read(Gate[0], &Byte, 1);  // returns when the parent closes the gate
          TStringList l;
          for (int i = 0; i < c.Lines; ++i) l.Add(String(61, Mark));
          for (int i = 0; i < c.Calls; ++i) AppendToTextFile(d.U("log.txt"), &l);
          ::_exit(0);
        }
        Children.push_back(Child);
      }
      ::close(Gate[0]);
      ::close(Gate[1]);
      for (const pid_t Child : Children) {
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
      }
      const std::string Log = d.Get("log.txt");
      std::map<std::string, int> Count;
      for (std::size_t At = 0, End; (End = Log.find("\r\n", At)) != std::string::npos; At = End + 2)
        ++Count[Log.substr(At, End - At)];
      ASSERT_EQ(Count, (std::map<std::string, int>{{std::string(61, 'a'), c.Calls * c.Lines},
                                                   {std::string(61, 'b'), c.Calls * c.Lines}}))
          << "round " << Round;
    }
  }
}

// A pipe named as the file (a FIFO, /proc/self/fd/N): the name forms of the line counter and of
// the last lines opened it again to start over and once more to leave it reset, and waited
// there for a writer that was gone. They read it once now. Run in a child that an alarm ends.
TEST(TextFileRoutines, LineCountersReadAPipeNamedAsTheFileOnce) {
  const auto InChild = [](const std::function<int()>& Body) {
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::alarm(20);
      ::_exit(Body());
    }
    int Status = 0;
    if (Child == -1 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return -1;
    return WEXITSTATUS(Status);
  };
  EXPECT_EQ(InChild([] {
              const test::TFilledPipe Pipe("one\ntwo\r\nthree");
              return CountLinesInTextFile(Pipe.Name(), nullptr);
            }),
            3);
  EXPECT_EQ(InChild([] {
              const test::TFilledPipe Pipe("one\ntwo\r\nthree");
              Integer Total = 0;
              const TStrArray Last = ReadLastNLinesOfTextFile(Pipe.Name(), 2, Total);
              return Last == TStrArray{u"two", u"three"} ? Total : 99;
            }),
            3);
}

// A line the code page cannot hold is refused, naming the character (U+4E2D by hand; U+1F600
// is D83D DE00 in UTF-16) and the line, and the file stays as it was: not even the good lines
// before it are appended.
// A line added to a FIFO reaches the program that reads it, as "echo line >> fifo" does: the
// append waits for a reader. The turn that appenders take held the FIFO open for reading, so
// that the append found a reader at once (itself), wrote into the pipe and reported success,
// and the line was dropped when the turn closed it.
TEST(TextFileRoutines, AppendToAFifoWaitsForItsReader) {
  const TempDir Dir;
  ASSERT_EQ(::mkfifo(Dir.Path("fifo").c_str(), 0600), 0);
  std::atomic<bool> Returned{false};
  std::thread Writer([&] {
    AppendToTextFile(Dir.U("fifo"), u"line");
    Returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Returned) << "the append returned before any program read the FIFO";
  // A reader that cannot wait for ever: the FIFO opened without blocking, read until the
  // writer closes it or a few seconds have passed.
  const int Reader = ::open(Dir.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(Reader, 0);
  std::string Got;
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool Ended = false;
  while (!Ended && std::chrono::steady_clock::now() < Until) {
    char Buf[64];
    const ssize_t n = ::read(Reader, Buf, sizeof Buf);
    if (n > 0) Got.append(Buf, static_cast<std::size_t>(n));
    Ended = n == 0 && Returned;
    if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(Reader);
  Writer.join();
  EXPECT_EQ(Got, "line\r\n");
}

TEST(TextFileRoutines, AppendRefusesALineBeyondTheCodePage) {
  TempDir d;
  d.Put("log.txt", "old\r\n");
  KYT_EXPECT_RAISES(AppendToTextFile(d.U("log.txt"), u"a\u4E2D"), EConvertError,
                    "line 1: the character U+4E2D cannot be written in the code page Windows-1252");
  TStringList l;
  l.Add(u"good");
  l.Add(u"x\U0001F600");
  KYT_EXPECT_RAISES(
      AppendToTextFile(d.U("log.txt"), &l), EConvertError,
      "line 2: the character U+1F600 cannot be written in the code page Windows-1252");
  EXPECT_EQ(d.Get("log.txt"), "old\r\n");
  KYT_EXPECT_RAISES(AppendToTextFile(d.U("new.txt"), u"\u4E2D"), EConvertError,
                    "line 1: the character U+4E2D cannot be written in the code page Windows-1252");
  EXPECT_FALSE(std::filesystem::exists(d.Path("new.txt")));
}

TEST(TextFileRoutines, FilterCopyTextFile) {
  TempDir d;
  d.Put("src.txt", "a\r\nb\nc\r\nd");
  EXPECT_EQ(FilterCopyTextFile(d.U("src.txt"), d.U("dst.txt"), TIntArray{3, 1, 3}), 0);
  EXPECT_EQ(d.Get("dst.txt"), "b\r\nd\r\n");
  EXPECT_EQ(FilterCopyTextFile(d.U("src.txt"), d.U("all.txt"), TIntArray{}), 0);
  EXPECT_EQ(d.Get("all.txt"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(FilterCopyTextFile(d.U("none.txt"), d.U("x.txt"), TIntArray{}), -1);
  EXPECT_EQ(FilterCopyTextFile(d.U("src.txt"), d.U("no/dir/x.txt"), TIntArray{}), -2);
}

TEST(TextFileRoutines, EnsureCRLFInFile) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\rb\r\rc\r", "a\r\nb\r\n\r\nc\r\n"},
      {"a\r\nb\nc", "a\r\nb\nc"},  // CR LF stays, a lone LF is copied unchanged
      {"\r\n\r", "\r\n\r\n"},
      {"", ""},
      {"\x80\xFF\r", "\x80\xFF\r\n"},
  };
  TempDir d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    d.Put("in", c.in);
    EnsureCRLFInFile(d.U("in"), d.U("out"));
    EXPECT_EQ(d.Get("out"), c.out);
  }
  KYT_EXPECT_RAISES_CODE(EnsureCRLFInFile(d.U("missing"), d.U("out")), EInOutError,
                         "File not found", 2);
}

TEST(TextFileRoutines, ReadStringFromTextFile) {
  TempDir d;
  struct Case {
    std::string file;
    const char16_t* start;
    const char16_t* stop;
    const char16_t* result;
  } cases[] = {
      {"x<begin>yz<end>w", u"<begin>", u"<end>", u"yz\r\n"},
      {"head\r\nX<BEGIN>one\r\ntwo\r\nthr<End>ee\r\nfour", u"<begin>", u"<end>",
       u"one\r\ntwo\r\nthr\r\n"},
      {"a\r\nb", u"", u"", u"a\r\nb\r\n"},
      {"a\r\nb<stop>c\r\nd", u"", u"<STOP>", u"a\r\nb\r\n"},
      {"no marker here", u"<begin>", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    d.Put("f.txt", c.file);
    EXPECT_EQ(ReadStringFromTextFile(d.U("f.txt"), c.start, c.stop), c.result);
  }
  EXPECT_EQ(ReadStringFromTextFile(d.U("missing.txt"), u"", u""), u"");
  // A folder gave "" as a missing file does; it is refused now, as an unreadable file is.
  d.Dir("folder.txt");
  EXPECT_THROW(ReadStringFromTextFile(d.U("folder.txt"), u"", u""), EInOutError);
}

// Lines end at CR LF, LF or a CR alone, as Python's str.splitlines() takes them (the counts and
// last lines below are its results); a CR LF split by the file's read buffer (64 KiB) is one end.
TEST(TextFileRoutines, LinesEndAtCrLfLfOrCr) {
  TempDir d;
  const struct {
    std::string File;
    Integer Count;
    TStrArray Last2;
  } Cases[] = {
      {"", 0, {u"", u""}},
      {"a", 1, {u"", u"a"}},
      {"a\r\nb\r\n", 2, {u"a", u"b"}},
      {"a\rb\rc", 3, {u"b", u"c"}},
      {"a\r", 1, {u"", u"a"}},
      {"a\r\r\n", 2, {u"a", u""}},
      {"a\n\rb", 3, {u"", u"b"}},
      {"\r\n\r\n", 2, {u"", u""}},
      {"a\rb\nc\r\nd", 4, {u"c", u"d"}},
      {std::string(65535, 'x') + "\r\ny", 2, {String(65535, u'x'), u"y"}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File.substr(0, 12));
    d.Put("f.txt", c.File);
    EXPECT_EQ(CountLinesInTextFile(d.U("f.txt"), nullptr), c.Count);
    Integer Total = -1;
    EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("f.txt"), 2, Total), c.Last2);
    EXPECT_EQ(Total, c.Count);
  }
}

TEST(TextFileRoutines, ReadLastNLines) {
  TempDir d;
  d.Put("ab.txt", "a\r\nb\r\n");
  d.Put("many.txt", "1\n2\n3\n4\n5");
  Integer total = -1;
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("ab.txt"), 3, total), (TStrArray{u"", u"a", u"b"}));
  EXPECT_EQ(total, 2);
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("many.txt"), 2, total), (TStrArray{u"4", u"5"}));
  EXPECT_EQ(total, 5);
  EXPECT_EQ(ReadLastNLinesOfTextFile(d.U("many.txt"), 5, total),
            (TStrArray{u"1", u"2", u"3", u"4", u"5"}));
  // A count below 1 gives an empty result.
  for (Integer n : {0, -3}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(ReadLastNLinesOfTextFile(d.U("many.txt"), n, total).empty());
    EXPECT_EQ(total, 5);
  }
  // The open form leaves the file open and at its start.
  TextFile f;
  f.AssignFile(d.U("many.txt"));
  f.Reset();
  (void)f.ReadLn();
  EXPECT_EQ(ReadLastNLinesOfTextFile(f, 1, total), (TStrArray{u"5"}));
  EXPECT_EQ(f.ReadLn(), u"1");
  KYT_EXPECT_RAISES_CODE(ReadLastNLinesOfTextFile(d.U("missing"), 1, total), EInOutError,
                         "File not found", 2);
}

std::vector<double> g_counts;
void CountFeedback(TObject* Sender, Double Lines, Double Unused) {
  EXPECT_EQ(Sender, nullptr);
  EXPECT_EQ(Unused, 0.0);
  g_counts.push_back(Lines);
}

TEST(TextFileRoutines, CountLinesWithFeedbackEvery1000Lines) {
  TempDir d;
  std::string text;
  for (int i = 0; i < 2500; ++i) text += "line\r\n";
  d.Put("big.txt", text);
  g_counts.clear();
  EXPECT_EQ(CountLinesInTextFile(d.U("big.txt"), CountFeedback), 2500);
  EXPECT_EQ(g_counts, (std::vector<double>{1000, 2000}));
  d.Put("empty.txt", "");
  EXPECT_EQ(CountLinesInTextFile(d.U("empty.txt"), nullptr), 0);
  d.Put("nolf.txt", "a\nb");
  TextFile f;
  f.AssignFile(d.U("nolf.txt"));
  f.Reset();
  EXPECT_EQ(CountLinesInTextFile(f, nullptr), 2);
  EXPECT_EQ(f.ReadLn(), u"a");  // reset again
}

TEST(TextFileRoutines, ReadNextWord) {
  TempDir d;
  d.Put("w.txt", "  12 34");
  TextFile f;
  f.AssignFile(d.U("w.txt"));
  f.Reset();
  EXPECT_EQ(ReadNextWordInTextFile(f), u"12");
  EXPECT_EQ(ReadNextWordInTextFile(f), u"34");
  EXPECT_EQ(ReadNextWordInTextFile(f), u"");
  d.Put("l.txt",
        "\r\n\tab\r\ncd\x01"
        "ef");
  f.AssignFile(d.U("l.txt"));
  f.Reset();
  EXPECT_EQ(ReadNextWordInTextFile(f), u"ab");
  EXPECT_EQ(ReadNextWordInTextFile(f), u"cd");
  EXPECT_EQ(ReadNextWordInTextFile(f), u"ef");
}

TEST(TextFileRoutines, DetectAndFindStrings) {
  TempDir d;
  d.Put("t.txt", "abcde\r\nxyNeedle\r\nneedle again\r\n");
  struct Case {
    const char16_t* search;
    bool ignoreCase;
    Integer limit;
    Integer result;
  } cases[] = {
      // 5 characters of line 1, then the string at position 3 of line 2: 5 + 3 = 8.
      {u"Needle", false, 100, 8},
      {u"needle", true, 100, 8},
      {u"needle", false, 100, 5 + 8 + 1},  // the small form is first in line 3
      {u"Needle", false, 8, 8},            // at the limit still counts
      {u"Needle", false, 7, 0},
      {u"Needle", false, 5, 0},  // the limit stops reading after line 1
      {u"absent", false, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.search) + " " + std::to_string(c.limit));
    EXPECT_EQ(DetectStringInFile(d.U("t.txt"), c.search, c.ignoreCase, c.limit), c.result);
  }
  String line = u"junk";
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("t.txt"), u"NEEDLE", true, line), 3);
  EXPECT_EQ(line, u"xyNeedle");
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("t.txt"), u"needle", false, line), 1);
  EXPECT_EQ(line, u"needle again");
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("t.txt"), u"zzz", false, line), 0);
  EXPECT_EQ(line, u"");
  // Locale folding of letters beyond ASCII.
  d.Put("u.txt", "gro\xDF\r\n\xC4RGER\r\n");  // Windows-1252: groß, ÄRGER
  EXPECT_EQ(FindFirstMatchInTextFile(d.U("u.txt"), u"\u00E4rger", true, line), 1);
  EXPECT_EQ(line, u"\u00C4RGER");
  KYT_EXPECT_RAISES_CODE(DetectStringInFile(d.U("none"), u"x", false, 10), EInOutError,
                         "File not found", 2);
  KYT_EXPECT_RAISES_CODE(FindFirstMatchInTextFile(d.U("none"), u"x", false, line), EInOutError,
                         "File not found", 2);
}

TEST(TextFileRoutines, CheckTextFileType) {
  struct Case {
    std::string bytes;
    TTextfileType type;
  } cases[] = {
      {"", tftUnknown},
      {"{\\rtf1\\ansi", tftRTF},
      {"\xEF\xBB\xBFtext", tftUTF8},
      {std::string("\xFF\xFE\x00\x00", 4), tftUnicode4_le},
      {std::string("\x00\x00\xFE\xFF", 4), tftUnicode4_be},
      {std::string("\xFF\xFE"
                   "a\x00",
                   4),
       tftUnicode_le},
      {"\xFF\xFE", tftUnicode_le},  // only two bytes: the padding is no data
      {std::string("\xFF\xFE\x00", 3), tftUnicode_le},
      {"\xFE\xFF", tftUnicode_be},
      {std::string("\x00\x00\xFE", 3), tftUnknown},
      {"\xEF\xBB", tftUnknown},
      {"{\\r", tftRTF},
      {"{\\", tftUnknown},
      {"plain", tftUnknown},
  };
  TempDir d;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    d.Put("f", cases[i].bytes);
    EXPECT_EQ(CheckTextFileType(d.U("f")), cases[i].type);
  }
  KYT_EXPECT_RAISES_CODE(CheckTextFileType(d.U("missing")), EInOutError, "File not found", 2);
}

struct AscHeader {
  Integer result;
  String title;
  Integer cols, rows;
  bool f[4];
};

AscHeader ReadFile(const String& name) {
  AscHeader h{0, u"?", -7, -7, {true, true, true, true}};
  h.result = ReadHeaderOfASC(name, h.title, h.cols, h.rows, h.f[0], h.f[1], h.f[2], h.f[3]);
  return h;
}

AscHeader ReadStream(const std::string& bytes) {
  TStringStream s(AnsiToString(bytes));
  AscHeader h{0, u"?", -7, -7, {true, true, true, true}};
  h.result = ReadHeaderOfASC(s, h.title, h.cols, h.rows, h.f[0], h.f[1], h.f[2], h.f[3]);
  return h;
}

TEST(ReadHeaderOfASC, FileAndStreamForms) {
  struct Case {
    const char* what;
    std::string text;
    Integer fileResult, streamResult;
    Integer cols, rows;
    bool f[4];
  } cases[] = {
      {"vector",
       "a b\r\n3\t;nr. of columns\r\n7\t;nr. of rows\r\nFALSE FALSE FALSE FALSE\t;row "
       "attributes, column names, row names, nominal variables\r\n",
       0,
       0,
       3,
       7,
       {false, false, false, false}},
      {"any case",
       "t\n2\t;c\n4\t;r\ntrue false True false\n",
       0,
       0,
       2,
       4,
       {true, false, true, false}},
      {"curve fit",
       "t\r\n2\t;nr. of columns\r\n5\t;nr. of rows\r\nFALSE TRUE FALSE\t;row "
       "attributes, column names, row names\r\n",
       0,
       0,
       2,
       5,
       {false, true, false, false}},
      {"fourth true", "t\n1\n1\nFALSE FALSE FALSE TRUE\n", 0, 0, 1, 1, {false, false, false, true}},
      // A file saved by an editor as UTF-8 with a byte order mark: the mark stood in the title.
      {"byte order mark",
       "\xEF\xBB\xBFt\n2\n4\nFALSE FALSE FALSE FALSE\n",
       0,
       0,
       2,
       4,
       {false, false, false, false}},
      {"bad word", "t\n2\n4\nTRUE maybe FALSE FALSE\n", -3, -3, 2, 4, {true, false, false, false}},
      {"tab separated",
       "t\n2\n4\nTRUE\tFALSE\tFALSE\tFALSE\n",
       0,
       -3,
       2,
       4,
       {true, false, false, false}},
      {"zero columns",
       "t\n0\t;nr. of columns\n4\nFALSE FALSE FALSE FALSE\n",
       -1,
       -1,
       0,
       -7,
       {true, true, true, true}},
      {"zero rows", "t\n3\n0\nFALSE FALSE FALSE FALSE\n", -2, -2, 3, 0, {true, true, true, true}},
      // Counts beyond the Integers are refused, not wrapped (2^32 + 1 would wrap to 1).
      {"2^32+1 columns",
       "t\n4294967297\n4\nFALSE FALSE FALSE FALSE\n",
       -1,
       -1,
       -7,
       -7,
       {true, true, true, true}},
      {"2^31 rows",
       "t\n3\n2147483648\nFALSE FALSE FALSE FALSE\n",
       -2,
       -2,
       3,
       -7,
       {true, true, true, true}},
      {"negative rows",
       "t\n3\n-2\nFALSE FALSE FALSE FALSE\n",
       -2,
       -2,
       3,
       -2,
       {true, true, true, true}},
  };
  TempDir d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.Put("h.asc", c.text);
    AscHeader hf = ReadFile(d.U("h.asc"));
    AscHeader hs = ReadStream(c.text);
    EXPECT_EQ(hf.result, c.fileResult);
    EXPECT_EQ(hs.result, c.streamResult);
    for (const AscHeader* h : {&hf, &hs}) {
      EXPECT_EQ(h->title, c.what == std::string("vector") ? u"a b" : u"t");
      EXPECT_EQ(h->cols, c.cols);
      EXPECT_EQ(h->rows, c.rows);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hf.f[i], c.f[i]) << i;
    if (c.fileResult == c.streamResult) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(hs.f[i], c.f[i]) << i;
    }
  }
  // A column count that is not a number.
  d.Put("x.asc", "t\nabc\n4\nTRUE TRUE TRUE TRUE\n");
  EXPECT_EQ(ReadFile(d.U("x.asc")).result, -1);
  EXPECT_EQ(ReadStream("t\nabc\n4\nTRUE TRUE TRUE TRUE\n").result, -1);
  KYT_EXPECT_RAISES_CODE(ReadFile(d.U("missing.asc")), EInOutError, "File not found", 2);
}

}  // namespace
}  // namespace kyt
