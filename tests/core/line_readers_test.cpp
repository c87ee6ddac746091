// The line readers on streams and files (ReadLnStream, TMixedFStream.ReadLn,
// TStringList.LoadFromFile) against a byte-by-byte reading of their rules written out here: every
// line-end variant, with the line end placed on and around the edges of the readers' buffers
// (a file stream reads ahead 64 KiB; a stream of another class is read in blocks from 256 bytes
// on, and a stream that hands out 3 or 4 bytes a Read puts an edge after every few bytes), in
// both codings, with NUL and other control bytes, bytes above 0x7F, a UTF-8 byte-order mark and
// the UTF-8 bytes of a character beyond U+FFFF (all read as single bytes), a last line without
// line end, an empty text and lines longer than the buffers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/KYT_streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"
#include "tests/support/trickle_stream.h"

namespace kyt {
namespace {

constexpr std::size_t kFileBuffer = 65536;  // TFileStream's read-ahead

// ---- the rules, byte by byte ----------------------------------------------------------------

// Does byte b complete the line end of Mode, the byte before it in the line being Prev (-1 at
// the line's start)? 0 LF, 1 CR, 2 CR or LF, 3 CR after LF, 4 LF after CR, others never.
bool CompletesLineEnd(int Mode, int b, int Prev) {
  switch (Mode) {
    case 0:
      return b == '\n';
    case 1:
      return b == '\r';
    case 2:
      return b == '\n' || b == '\r';
    case 3:
      return b == '\r' && Prev == '\n';
    case 4:
      return b == '\n' && Prev == '\r';
    default:
      return false;
  }
}

struct TModelLine {
  String Line;
  bool Ended;       // the line end was read (ReadLnStream: EndOfStream false)
  std::size_t Pos;  // where the next read starts
};

// One line from Pos: ReadLnStream keeps every byte and drops up to two CR/LF at the end of an
// ended line; TMixedFStream keeps bytes 32 and above and TAB only.
TModelLine ModelLine(const std::string& Bytes, std::size_t Pos, int Mode, bool Mixed,
                     bool CodePage) {
  std::size_t end = Pos;  // after the line's last byte
  bool ended = false;
  for (int prev = -1; end < Bytes.size() && !ended; ++end) {
    const auto b = static_cast<unsigned char>(Bytes[end]);
    ended = CompletesLineEnd(Mode, b, prev);
    prev = b;
  }
  std::string kept = Bytes.substr(Pos, end - Pos);
  if (Mixed)
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](char c) {
                                const auto b = static_cast<unsigned char>(c);
                                return b < 32 && b != 9;
                              }),
               kept.end());
  else if (ended)
    for (int k = 0; k < 2 && !kept.empty() && (kept.back() == '\r' || kept.back() == '\n'); ++k)
      kept.pop_back();
  String line(kept.size(), u'\0');
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto b = static_cast<unsigned char>(kept[i]);
    line[i] = CodePage ? AnsiCharToChar(b) : Char(b);
  }
  return {line, ended, end};
}

// TStringList's lines: CR LF, LF or CR end a line; the bytes are code-page characters.
std::vector<String> ModelListLines(const std::string& Bytes) {
  std::vector<String> lines;
  String line;
  bool open = false;
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(Bytes[i]);
    if (b == '\r' || b == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (b == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    } else {
      line += AnsiCharToChar(b);
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// ---- the texts -------------------------------------------------------------------------------

const char* const kLineEnds[] = {"\n", "\r", "\r\n", "\n\r", "\r\r\n", "\n\n"};

// Line content with the bytes the readers must pass or drop as their rules say: NUL, TAB, form
// feed, DEL, Windows-1252 bytes (0x80 the euro sign, 0x81 undefined, 0xFF), a UTF-8 byte-order
// mark and the UTF-8 form of U+1F600.
const std::string kOddBytes =
    std::string("a\0b\t\x0c\x7f\x80\x81\xff ", 11) + "\xEF\xBB\xBF" + "\xF0\x9F\x98\x80" + "z";

// A first line of Filler bytes, then two lines of odd bytes, each followed by End, then a last
// line without line end when Tail. The first line end starts at index Filler.
std::string Text(std::size_t Filler, const std::string& End, bool Tail) {
  std::string t(Filler, 'x');
  for (std::size_t i = 97; i < Filler; i += 101) t[i] = static_cast<char>('0' + i % 10);
  t += End + kOddBytes + End + End + kOddBytes.substr(3) + End;
  if (Tail) t += "last";
  return t;
}

// Filler lengths that put the first line end across the edges: a stream of another class is
// read in blocks of 256, 512, ... bytes; a file stream 64 KiB at a time (and a first line longer
// than that).
const std::size_t kSmallFillers[] = {0, 1, 254, 255, 256, 257, 766, 767, 768};
const std::size_t kFileFillers[] = {kFileBuffer - 2, kFileBuffer - 1, kFileBuffer,
                                    2 * kFileBuffer + 7};

// ---- streams of every kind -------------------------------------------------------------------

// A memory stream of a class of its own, which the readers read through Read in blocks, that
// hands out at most a few bytes a Read: an edge of the readers' buffer after every few bytes.
using test::TTrickleStream;

// A file stream of a class of its own (read in blocks through Read, as any other stream).
class TOwnFileStream : public TFileStream {
 public:
  using TFileStream::TFileStream;
};
class TOwnMixedFStream : public TMixedFStream {
 public:
  using TMixedFStream::TMixedFStream;
};

// Which texts a kind of stream reads: the short ones (a first line of up to 64 bytes: the block
// buffer over a stream doubles at every read, to 1 MiB after a dozen short ones, which ASan
// makes slow), also those whose first line ends around the block edges of other streams, also
// the long ones (the first line ending around 64 KiB).
enum class TTexts { Short, Medium, Long };

struct TStreamKind {
  const char* Name;
  TTexts Texts;
  // A stream on Bytes; the file kinds open the file "lines.txt" in Dir, which holds them.
  std::function<std::unique_ptr<TStream>(const test::TempDir&, const std::string&)> Make;
};

std::unique_ptr<TStream> Filled(std::unique_ptr<TMemoryStream> m, const std::string& Bytes) {
  m->WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  m->SetPosition(0);
  return m;
}

template <class S>
std::unique_ptr<TStream> OnFile(const test::TempDir& Dir, const std::string&) {
  return std::make_unique<S>(Dir.U("lines.txt"), fmOpenRead);
}

const std::vector<TStreamKind>& StreamKinds() {
  static const std::vector<TStreamKind> kinds = {
      {"TMemoryStream", TTexts::Medium,
       [](const test::TempDir&, const std::string& b) {
         return Filled(std::make_unique<TMemoryStream>(), b);
       }},
      {"TFileStream", TTexts::Long, OnFile<TFileStream>},
      {"TFileStream of another class", TTexts::Medium, OnFile<TOwnFileStream>},
      {"TMixedFStream", TTexts::Long, OnFile<TMixedFStream>},
      {"stream of 4 bytes a read", TTexts::Short,
       [](const test::TempDir&, const std::string& b) {
         return Filled(std::make_unique<TTrickleStream>(4), b);
       }},
      {"stream of 3 bytes a read", TTexts::Short,
       [](const test::TempDir&, const std::string& b) {
         return Filled(std::make_unique<TTrickleStream>(3), b);
       }},
  };
  return kinds;
}

// Every text of the table: line end x filler x last line with or without line end, and the
// empty text; Check(text, texts) with the least TTexts that holds the text.
template <class F>
void ForEachText(F&& Check) {
  Check(std::string(), TTexts::Short);
  for (const char* end : kLineEnds)
    for (const bool tail : {false, true}) {
      for (const std::size_t filler : kSmallFillers)
        Check(Text(filler, end, tail), filler <= 64 ? TTexts::Short : TTexts::Medium);
      for (const std::size_t filler : kFileFillers) Check(Text(filler, end, tail), TTexts::Long);
    }
}

// The lines of Bytes one after the other as the model reads them, up to the one read at the end.
std::vector<TModelLine> ModelLines(const std::string& Bytes, int Mode, bool Mixed, bool CodePage) {
  std::vector<TModelLine> lines;
  std::size_t pos = 0;
  do {
    lines.push_back(ModelLine(Bytes, pos, Mode, Mixed, CodePage));
    pos = lines.back().Pos;
  } while (Mixed ? pos < Bytes.size() : lines.back().Ended);
  return lines;
}

std::string Shown(const std::string& Bytes) {
  return std::to_string(Bytes.size()) + " bytes, line end at " +
         std::to_string(Bytes.find_first_of("\r\n"));
}

// ---- ReadLnStream ----------------------------------------------------------------------------

TEST(LineReaders, ReadLnStreamReadsAsByteByByte) {
  const test::TempDir dir;
  ForEachText([&](const std::string& bytes, TTexts texts) {
    SCOPED_TRACE(Shown(bytes));
    dir.Put("lines.txt", bytes);
    const bool isLong = texts == TTexts::Long;
    for (int mode = 0; mode <= 5; ++mode)
      // The bytes the codings differ on are in the short texts as in the long ones.
      for (const TStreamText coding : {TStreamText::LowByte, TStreamText::CodePage}) {
        if (isLong && coding == TStreamText::CodePage) continue;
        SCOPED_TRACE(::testing::Message()
                     << "mode " << mode << " coding " << static_cast<int>(coding));
        const std::vector<TModelLine> want =
            ModelLines(bytes, mode, false, coding == TStreamText::CodePage);
        for (const TStreamKind& kind : StreamKinds()) {
          if (kind.Texts < texts) continue;
          SCOPED_TRACE(kind.Name);
          const std::unique_ptr<TStream> s = kind.Make(dir, bytes);
          for (std::size_t n = 0; n < want.size(); ++n) {
            bool end = false;
            ASSERT_EQ(ReadLnStream(*s, end, mode, coding), want[n].Line) << "line " << n;
            ASSERT_EQ(end, !want[n].Ended) << "line " << n;
            ASSERT_EQ(s->Position(), static_cast<Int64>(want[n].Pos)) << "line " << n;
          }
        }
      }
  });
}

// A file stream on a pipe (opened by name under /proc/self/fd) has no position: the lines and
// the end of the stream only. The pipe holds the whole text (up to 64 KiB), its write end closed.
TEST(LineReaders, ReadLnStreamReadsAPipe) {
  ForEachText([&](const std::string& bytes, TTexts texts) {
    if (texts == TTexts::Long) return;
    SCOPED_TRACE(Shown(bytes));
    for (int mode = 0; mode <= 5; ++mode) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode);
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fds[1]);
      TFileStream f(Utf8ToString("/proc/self/fd/" + std::to_string(fds[0])), fmOpenRead);
      ::close(fds[0]);
      const std::vector<TModelLine> want = ModelLines(bytes, mode, false, false);
      for (std::size_t n = 0; n < want.size(); ++n) {
        bool end = false;
        ASSERT_EQ(ReadLnStream(f, end, mode), want[n].Line) << "line " << n;
        ASSERT_EQ(end, !want[n].Ended) << "line " << n;
      }
    }
  });
}

// ---- TMixedFStream.ReadLn ----------------------------------------------------------------------

// Reads the lines of Bytes with ReadLn; between lines, when Mix, a byte is read with ReadByte
// and the stream sought back over it, or a double read and sought back.
void CheckMixedLines(TMixedFStream& f, const std::string& Bytes, int Mode,
                     const std::vector<TModelLine>& Want, bool Mix) {
  for (std::size_t n = 0; n < Want.size(); ++n) {
    ASSERT_EQ(f.ReadLn(Mode), Want[n].Line) << "line " << n;
    const std::size_t pos = Want[n].Pos;
    ASSERT_EQ(f.Position(), static_cast<Int64>(pos)) << "line " << n;
    ASSERT_EQ(f.Eos(), pos >= Bytes.size()) << "line " << n;
    if (!Mix || pos >= Bytes.size()) continue;
    bool error = true;
    if (n % 2 == 0) {
      ASSERT_EQ(f.ReadByte(error), static_cast<Byte>(Bytes[pos])) << "line " << n;
      ASSERT_FALSE(error);
      f.Seek(-1, soCurrent);
    } else {
      const Double d = f.ReadDouble(error);
      ASSERT_EQ(error, pos + sizeof d > Bytes.size()) << "line " << n;
      if (!error) ASSERT_EQ(std::memcmp(&d, Bytes.data() + pos, sizeof d), 0) << "line " << n;
      f.Seek(static_cast<Int64>(pos), soBeginning);
    }
    ASSERT_EQ(f.Position(), static_cast<Int64>(pos));
  }
  ASSERT_TRUE(f.Eos());
}

TEST(LineReaders, MixedFStreamReadLnReadsAsByteByByte) {
  const test::TempDir dir;
  struct Kind {
    const char* Name;
    bool Long;
    std::unique_ptr<TMixedFStream> (*Open)(const String&);
  } kinds[] = {
      {"TMixedFStream", true,
       [](const String& p) { return std::make_unique<TMixedFStream>(p, fmOpenRead); }},
      {"TMixedFStream of another class", false,
       [](const String& p) -> std::unique_ptr<TMixedFStream> {
         return std::make_unique<TOwnMixedFStream>(p, fmOpenRead);
       }},
  };
  ForEachText([&](const std::string& bytes, TTexts texts) {
    const bool isLong = texts == TTexts::Long;
    SCOPED_TRACE(Shown(bytes));
    dir.Put("mixed.bin", bytes);
    for (int mode = 0; mode <= 5; ++mode) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode);
      const std::vector<TModelLine> want = ModelLines(bytes, mode, true, false);
      for (const Kind& kind : kinds) {
        if (isLong && !kind.Long) continue;
        for (const bool mix : {false, true}) {
          SCOPED_TRACE(::testing::Message() << kind.Name << (mix ? ", mixed" : ""));
          const std::unique_ptr<TMixedFStream> f = kind.Open(dir.U("mixed.bin"));
          CheckMixedLines(*f, bytes, mode, want, mix);
        }
      }
    }
  });
}

// Lines after a seek into the middle of a line, after binary reads that leave the read-ahead
// buffer part used, and after writing (which drops the buffer).
TEST(LineReaders, MixedFStreamReadLnAfterSeekReadAndWrite) {
  const test::TempDir dir;
  std::string bytes = "one\r\ntwo\nthree\r\n";
  bytes += std::string(kFileBuffer, 'y') + "\nfour";
  dir.Put("mixed.bin", bytes);
  TMixedFStream f(dir.U("mixed.bin"), fmOpenReadWrite);
  f.Seek(1, soBeginning);
  EXPECT_EQ(f.ReadLn(0), u"ne");
  EXPECT_EQ(f.Position(), 5);
  bool error = true;
  EXPECT_EQ(f.ReadInteger(error), 0x0A6F7774);  // "two\n", little-endian
  EXPECT_FALSE(error);
  EXPECT_EQ(f.ReadLn(4), u"three");  // "\r\n" completes mode 4
  EXPECT_EQ(f.Position(), 16);
  f.Seek(static_cast<Int64>(bytes.size()) - 6, soBeginning);
  EXPECT_EQ(f.ReadLn(0), u"y");
  EXPECT_FALSE(f.Eos());
  f.Write(u"FO");  // over "fo"
  EXPECT_EQ(f.Position(), static_cast<Int64>(bytes.size()) - 2);
  EXPECT_EQ(f.ReadLn(0), u"ur");
  EXPECT_TRUE(f.Eos());
  f.Seek(-4, soEnd);
  EXPECT_EQ(f.ReadLn(1), u"FOur");
  EXPECT_TRUE(f.Eos());
}

// ---- TStringList.LoadFromFile ------------------------------------------------------------------

TEST(LineReaders, StringListLoadsAsByteByByte) {
  const test::TempDir dir;
  auto check = [&](const std::string& bytes) {
    SCOPED_TRACE(Shown(bytes));
    const std::vector<String> want = ModelListLines(bytes);
    auto expectLines = [&](const TStringList& l, const char* From) {
      SCOPED_TRACE(From);
      ASSERT_EQ(l.Count(), static_cast<Integer>(want.size()));
      for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(l.Strings(static_cast<Integer>(i)), want[i]) << "line " << i;
    };
    dir.Put("list.txt", bytes);
    TStringList l;
    l.Add(u"old");
    int changes = 0;
    l.OnChange = [&](TObject*) { ++changes; };
    l.LoadFromFile(dir.U("list.txt"));
    EXPECT_EQ(changes, 1);
    expectLines(l, "file");
    // From a stream's position on.
    TMemoryStream m;
    m.WriteBuffer("ab\r\n", 4);
    m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    m.SetPosition(4);
    TStringList r;
    r.LoadFromStream(&m);
    EXPECT_EQ(m.Position(), m.Size());
    expectLines(r, "memory stream");
    // From a stream that hands out a few bytes a Read (a pipe).
    if (bytes.size() > 4096) return;
    const std::unique_ptr<TStream> t = Filled(std::make_unique<TTrickleStream>(3), bytes);
    TStringList p;
    p.LoadFromStream(t.get());
    EXPECT_EQ(t->Position(), t->Size());
    expectLines(p, "stream of 3 bytes a read");
    // From a pipe, which has no size, opened by name.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    TStringList q;
    q.LoadFromFile(Utf8ToString("/proc/self/fd/" + std::to_string(fds[0])));
    ::close(fds[0]);
    expectLines(q, "pipe");
  };
  ForEachText([&](const std::string& bytes, TTexts) { check(bytes); });
  for (const char* odd : {"\r", "\n", "\r\n", "\n\r", "\r\r\n\n", "a", "a\r", "\r\na\r\n\r\nb"})
    check(odd);
}

// The model itself, worked by hand.
TEST(LineReaders, ModelsWorkedByHand) {
  EXPECT_EQ(ModelListLines("a\r\n\nb\rc\n\r"), (std::vector<String>{u"a", u"", u"b", u"c", u""}));
  EXPECT_EQ(ModelListLines("\x80"), (std::vector<String>{u"\u20AC"}));
  const TModelLine a = ModelLine("x\r\r\ny", 0, 0, false, false);
  EXPECT_EQ(a.Line, u"x\r");
  EXPECT_TRUE(a.Ended);
  EXPECT_EQ(a.Pos, 4u);
  const TModelLine b = ModelLine(std::string("a\0\tb\n\rc", 7), 0, 3, true, false);
  EXPECT_EQ(b.Line, u"a\tb");
  EXPECT_EQ(b.Pos, 6u);
}

}  // namespace
}  // namespace kyt
