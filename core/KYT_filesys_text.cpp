// Text-file routines and the header of ASC data files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>

#include "core/KYT_filesys.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "platform/classes/file_turn.h"
#include "platform/classes/streams.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/unicase.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

// One line of F, ended by LF, CR LF or a CR alone (the files of other programs), in F's input
// coding.
String ReadLnText(TextFile& F) {
  std::string Bytes;
  (void)ReadLnBytes(F, Bytes);
  return StreamText(Bytes, F.Utf8Input() ? TStreamText::Utf8 : TStreamText::CodePage);
}

void OpenRead(TextFile& F, const String& FileName) {
  F.AssignFile(FileName);
  F.Reset();
}

bool StartsWith(StringView s, StringView p) {
  return s.substr(0, p.size()) == p;
}

// Reads the four flag words of line 4 (already folded to capitals): 0 or -3.
Integer ParseAscFlags(StringView Line, bool& RowAttrib, bool& ColNames, bool& RowNames,
                      bool& NomVars) {
  String rest = StripLTBlanks(Line);
  bool* flags[3] = {&RowAttrib, &ColNames, &RowNames};
  for (bool* f : flags) {
    if (StartsWith(rest, u"TRUE")) {
      *f = true;
      rest.erase(0, 4);
    } else if (StartsWith(rest, u"FALSE")) {
      *f = false;
      rest.erase(0, 5);
    } else {
      return -3;
    }
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(u' ')));
  }
  NomVars = StartsWith(rest, u"TRUE");
  return 0;
}

// Lines of an open file, from its start, handed to Visit one by one. A line ends at CR LF, LF or
// a CR alone, as the suite's lists and other programs (Python's splitlines) take a text; a last
// line without line end counts.
template <typename Fn>
Integer ForEachLine(TextFile& F, Fn&& Visit) {
  F.Reset();
  Integer n = 0;
  std::string line;
  bool open = false;     // bytes of a line without its end have been read
  bool afterCR = false;  // the last line ended with a CR, whose LF belongs to it
  const auto End = [&] {
    Visit(AnsiToString(line), ++n);
    line.clear();
    open = false;
  };
  while (!F.Buffered().empty() || F.ReadAhead()) {
    const std::string_view b = F.Buffered();
    std::size_t i = 0;
    if (afterCR && b[0] == '\n') i = 1;
    afterCR = false;
    while (i < b.size()) {
      const std::size_t e = b.find_first_of("\r\n", i);
      if (e == std::string_view::npos) {
        line.append(b.substr(i));
        open = true;
        i = b.size();
        break;
      }
      line.append(b.substr(i, e - i));
      End();
      i = e + 1;
      if (b[e] == '\r') {
        if (i == b.size()) {
          afterCR = true;  // its LF may stand in the next read
        } else if (b[i] == '\n') {
          ++i;
        }
      }
    }
    F.Consume(i);
  }
  if (open) End();
  (void)F.ReadLn();  // a failed read of the file is reported as ReadLn reports it
  return n;
}

}  // namespace

// ---- appending and rewriting
// ----------------------------------------------------------------------

void AppendToTextFile(const String& FileName, const String& Line) {
  TStringList one;
  one.Add(Line);
  AppendToTextFile(FileName, &one);
}

void AppendToTextFile(const String& FileName, const TStringList* List) {
  // 8-bit text without an escape: a line the code page cannot hold is refused before the file
  // is touched.
  if (List != nullptr)
    for (Integer i = 0; i < List->Count(); ++i)
      CheckCodePageText((*List)[i], u"line " + IntToStr(i + 1));
  Int64 OldSize = -1;  // the size of the file appended to
  // A missing file is made empty in place (not written aside and put in place, as Rewrite
  // does, which would replace the lines of another process that made it first), so that every
  // appender locks and adds to the same file. When it cannot be made, Append reports why.
  if (const std::string Name = NativeFileName(FileName); !Name.empty())
    if (const int Made =
            ::open(Name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
        Made >= 0)
      ::close(Made);
  // Other appenders of the file wait, so that the lines of one call stay together.
  const detail::TFileTurn Turn(FileName);
  try {
    TextFile f;
    f.AssignFile(FileName);
    f.Append();
    OldSize = FileSizeOf(FileName);
    if (List != nullptr)
      for (Integer i = 0; i < List->Count(); ++i) f.WriteLn((*List)[i]);
    f.CloseFile();
  } catch (const EInOutError&) {
    // Lines that a failing write (a full disk) cut short are cut off again, once the file is
    // closed; a new file was never put in place.
    if (OldSize >= 0)
      (void)::truncate(NativeFileName(FileName).c_str(), static_cast<off_t>(OldSize));
    throw;
  }
}

void ClearTextFile(const String& FileName) {
  TextFile f;
  f.AssignFile(FileName);
  f.Rewrite();
  f.WriteLn();
  f.CloseFile();
}

Integer FilterCopyTextFile(const String& Source, const String& Dest, const TIntArray& Lines) {
  TextFile in;
  try {
    OpenRead(in, Source);
  } catch (const EInOutError&) {
    return -1;
  }
  const std::set<Integer> skip(Lines.begin(), Lines.end());
  try {
    // Inside the try: a copy that fails on the way is dropped, not put in place.
    TextFile out;
    out.AssignFile(Dest);
    out.Rewrite();
    Integer n = 0;
    while (!in.Eof()) {
      String line = in.ReadLn();
      if (!skip.count(++n)) out.WriteLn(line);
    }
    out.CloseFile();
  } catch (const EInOutError&) {
    return -2;
  }
  return 0;
}

void EnsureCRLFInFile(const String& Source, const String& Dest) {
  TextFile in, out;
  OpenRead(in, Source);
  out.AssignFile(Dest);
  out.Rewrite();
  bool afterCR = false;
  while (!in.Eof()) {
    Char c = in.ReadChar();
    if (c == u'\n' && afterCR) {
      afterCR = false;  // this LF was already written after its CR
      continue;
    }
    out.Write(c);
    afterCR = c == u'\r';
    if (afterCR) out.Write(u'\n');
  }
  out.CloseFile();
}

// ---- reading and searching
// ------------------------------------------------------------------------

String ReadStringFromTextFile(const String& FileName, const String& StartMarker,
                              const String& EndMarker) {
  // Missing: no lines. A folder or a file that cannot be read raises as it opens.
  if (!FileExists(FileName) && !DirectoryExists(FileName)) return String();
  TextFile f;
  OpenRead(f, FileName);
  const String start = LowerCase(StartMarker), stop = LowerCase(EndMarker);
  bool started = start.empty();
  bool ended = false;
  String result;
  while (!ended && !f.Eof()) {
    String line = f.ReadLn();
    if (!started) {
      Integer p = Pos(start, LowerCase(line));
      if (p > 0) {
        started = true;
        line.erase(0, static_cast<std::size_t>(p - 1) + start.size());
      }
    }
    if (!started) continue;
    if (!stop.empty()) {
      Integer q = Pos(stop, LowerCase(line));
      if (q > 0) {
        line.resize(static_cast<std::size_t>(q - 1));
        ended = true;
      }
    }
    result += line + u"\r\n";
  }
  return result;
}

namespace {

// The last N lines and the count of lines of F, read once from its start (the name forms read a
// pipe or FIFO, which cannot be opened again once read, through these).
TStrArray LastNLines(TextFile& F, Integer N, Integer& Total) {
  // A count below 1 has no ring to fill: the result is empty (the lines are still counted).
  std::vector<String> ring(static_cast<std::size_t>(std::max(N, 0)));
  Total = ForEachLine(F, [&](const String& line, Integer n) {
    if (!ring.empty()) ring[static_cast<std::size_t>(n - 1) % ring.size()] = line;
  });
  TStrArray r(ring.size());
  // The oldest kept line sits just after the newest one in the ring.
  const std::size_t size = ring.size();
  for (std::size_t i = 0; i < size; ++i) {
    Int64 lineNo = static_cast<Int64>(Total) - static_cast<Int64>(size) + 1 +
                   static_cast<Int64>(i);  // 1-based line number of entry i
    if (lineNo >= 1) r[i] = ring[static_cast<std::size_t>(lineNo - 1) % size];
  }
  return r;
}

Integer CountLines(TextFile& F, TCountLinesFeedback FeedBack) {
  return ForEachLine(F, [&](const String&, Integer count) {
    if (FeedBack && count % 1000 == 0) FeedBack(nullptr, count, 0);
  });
}

}  // namespace

TStrArray ReadLastNLinesOfTextFile(TextFile& F, Integer N, Integer& Total) {
  TStrArray r = LastNLines(F, N, Total);
  F.Reset();
  return r;
}

TStrArray ReadLastNLinesOfTextFile(const String& FileName, Integer N, Integer& Total) {
  TextFile f;
  f.AssignFile(FileName);
  TStrArray r = LastNLines(f, N, Total);
  f.CloseFile();
  return r;
}

Integer CountLinesInTextFile(TextFile& F, TCountLinesFeedback FeedBack) {
  const Integer n = CountLines(F, FeedBack);
  F.Reset();
  return n;
}

Integer CountLinesInTextFile(const String& FileName, TCountLinesFeedback FeedBack) {
  TextFile f;
  f.AssignFile(FileName);
  const Integer n = CountLines(f, FeedBack);
  f.CloseFile();
  return n;
}

String ReadNextWordInTextFile(TextFile& F) {
  String word;
  while (!F.Eof()) {
    Char c = F.ReadChar();
    if (c > 32)
      word += c;
    else if (!word.empty())
      break;
  }
  return word;
}

Integer DetectStringInFile(const String& FileName, const String& SearchStr, bool IgnoreCase,
                           Integer Limit) {
  TextFile f;
  OpenRead(f, FileName);
  const String search = IgnoreCase ? LowerCase(SearchStr) : SearchStr;
  Integer count = 0;
  bool found = false;
  while (!f.Eof() && !found && count < Limit) {
    String line = f.ReadLn();
    if (IgnoreCase) line = LowerCase(line);
    Integer p = Pos(search, line);
    if (p == 0) {
      count += Length(line);
    } else {
      count += p;
      found = count <= Limit;
    }
  }
  return found ? count : 0;
}

Integer FindFirstMatchInTextFile(const String& FileName, const String& SearchStr, bool IgnoreCase,
                                 String& Line) {
  Line.clear();
  TextFile f;
  OpenRead(f, FileName);
  const String search = IgnoreCase ? AnsiLowerCase(SearchStr) : SearchStr;
  while (!f.Eof()) {
    String line = f.ReadLn();
    Integer p = Pos(search, IgnoreCase ? AnsiLowerCase(line) : line);
    if (p > 0) {
      Line = line;
      return p;
    }
  }
  return 0;
}

TTextfileType CheckTextFileType(const String& FileName) {
  TextFile f;
  OpenRead(f, FileName);
  Byte b[4] = {0, 0, 0, 0};
  std::size_t n = 0;
  while (n < 4 && !f.Eof()) b[n++] = CharToAnsiChar(f.ReadChar());
  // Only bytes the file holds count: the zeros that fill a short file are no data, so
  // FF FE alone is UTF-16, not UTF-32.
  auto is = [&](std::initializer_list<Byte> sig) {
    return n >= sig.size() && std::equal(sig.begin(), sig.end(), b);
  };
  if (is({0xEF, 0xBB, 0xBF})) return tftUTF8;
  if (is({0xFF, 0xFE, 0x00, 0x00})) return tftUnicode4_le;
  if (is({0x00, 0x00, 0xFE, 0xFF})) return tftUnicode4_be;
  if (is({0xFF, 0xFE})) return tftUnicode_le;
  if (is({0xFE, 0xFF})) return tftUnicode_be;
  if (is({'{', '\\', 'r'})) return tftRTF;
  return tftUnknown;
}

// ---- ASC header
// -----------------------------------------------------------------------------------

Integer ReadHeaderOfASC(const String& FileName, String& Title, Integer& NrColumns, Integer& NrRows,
                        bool& RowAttrib, bool& ColNames, bool& RowNames, bool& NomVars) {
  TextFile f;
  OpenRead(f, FileName);
  Integer result = 0;
  (void)TakeUtf8ByteOrderMark(f);  // a file saved by an editor: its title is UTF-8
  Title = ReadLnText(f);
  if (Title.find(u'\n') != String::npos) result = -4;
  // A count is an integer at the start of its line; the rest of the line is skipped.
  auto readCount = [&](Integer& Value, Integer Code) {
    try {
      Value = f.ReadInteger();
      (void)ReadLnText(f);
      if (Value <= 0) result = Code;
    } catch (const EInOutError&) {
      result = Code;
    }
  };
  readCount(NrColumns, -1);
  if (result == 0) readCount(NrRows, -2);
  if (result == 0) {
    RowAttrib = ColNames = RowNames = NomVars = false;
    String line = ReadLnText(f);
    std::replace(line.begin(), line.end(), u'\t', u' ');
    result = ParseAscFlags(UpperCase(line), RowAttrib, ColNames, RowNames, NomVars);
  }
  f.CloseFile();
  return result;
}

Integer ReadHeaderOfASC(TStream& Stream, String& Title, Integer& NrColumns, Integer& NrRows,
                        bool& RowAttrib, bool& ColNames, bool& RowNames, bool& NomVars) {
  Integer result = 0;
  // A UTF-8 byte order mark (a file saved by an editor) stands before a title in UTF-8.
  const Int64 Start = Stream.Position();
  char Mark[3] = {};
  const bool Marked = Stream.Read(Mark, 3) == 3 && std::string_view(Mark, 3) == "\xEF\xBB\xBF";
  if (!Marked) Stream.Seek(Start, soBeginning);
  std::string Bytes;
  (void)ReadLnBytes(Stream, Bytes);
  Title = StreamText(Bytes, Marked ? TStreamText::Utf8 : TStreamText::LowByte);
  if (Title.find(u'\n') != String::npos) result = -4;
  // The scanner consumes the byte after the digits; when that byte was the line's LF (a
  // count with nothing after it), the rest of the line is already read, and reading another
  // line would swallow the next header line.
  auto readCount = [&](Integer& Value, Integer Code) {
    const Int64 From = Stream.Position();
    const Integer Scanned = ScanStreamDecimal(Stream);
    // The scanner wraps beyond 32 bits: the digits it took are read again, checked, and a count
    // beyond the Integers is refused (the file form refuses it too).
    std::string Taken(static_cast<std::size_t>(Stream.Position() - From), '\0');
    Stream.Seek(From, soBeginning);
    Stream.ReadBuffer(Taken.data(), static_cast<Int64>(Taken.size()));
    const std::size_t First = Taken.find_first_of("+-0123456789");
    Integer Checked = 0;
    if (First != std::string::npos &&
        std::from_chars(Taken.data() + First + (Taken[First] == '+' ? 1 : 0),
                        Taken.data() + Taken.size(), Checked)
                .ec == std::errc::result_out_of_range) {
      result = Code;
      return;
    }
    Value = Scanned;
    Byte last = 0;
    if (Stream.Position() > 0) {
      Stream.Seek(-1, soCurrent);
      Stream.ReadBuffer(&last, 1);
    }
    if (last == '\r') {
      // A CR alone ends the line as a CR LF does.
      Byte next = 0;
      if (Stream.Read(&next, 1) == 1 && next != '\n') Stream.Seek(-1, soCurrent);
    } else if (last != '\n') {
      (void)ReadLnBytes(Stream, Bytes);
    }
    if (Value <= 0) result = Code;
  };
  readCount(NrColumns, -1);
  if (result == 0) readCount(NrRows, -2);
  if (result == 0) {
    RowAttrib = ColNames = RowNames = NomVars = false;
    // TABs stay: the flag words must be separated by blanks here.
    (void)ReadLnBytes(Stream, Bytes);
    const String line = StreamText(Bytes, TStreamText::LowByte);
    result = ParseAscFlags(UpperCase(line), RowAttrib, ColNames, RowNames, NomVars);
  }
  return result;
}

}  // namespace kyt
