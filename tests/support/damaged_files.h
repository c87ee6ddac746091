// The class check of readers against damaged files. Each trial writes a small object with its
// class's own writer; its reader then meets that file
//   - cut at 50 points before the end of the data (the root's end tag for XML),
//   - with an element it does not know after the root's start line (XML formats),
//   - with the root's start tag under a longer name that begins with its own (XML formats),
//   - with a NUL byte outside the root element (xml_nul_places.h; XML formats),
//   - with each integer or number of the data replaced by 2^31, 2^32 + 1 and -2^31 - 1,
//   - with each of them replaced by 1e400 (beyond the Doubles; read whole only by a field that
//     takes the text as a value of its own),
// and must refuse it with the object as it was (what its writer writes of it unchanged), or read
// it whole: what the object holds afterwards is what the file says (an edge integer read is
// written back as its digits; the file with an unknown element reads as the file without it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/classes/textfile.h"
#include "platform/rtl/types.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/peak_heap.h"
#include "tests/support/read_fault.h"
#include "tests/support/xml_nul_places.h"

namespace kyt::test {

// One class's reader and writer: Write puts a small object as a whole file at Path; Load makes
// an object in a state of its own, loads Path into it and gives whether it loaded and what the
// class's writer writes of the object afterwards (a print of its state).
struct TReaderTrial {
  std::string Class;
  std::function<void(const String& Path)> Write;
  std::function<std::pair<bool, std::string>(const String& Path)> Load;
  // XML: the root's end tag; the data end there and an unknown element is tried. Empty for a
  // text format: the data end with the file.
  std::string RootEnd;
  std::vector<std::string> Keys;  // the header routines this trial stands for
  // Where the values start: the first line holding this text (its start), for XML the line
  // after the root's start line.
  std::string ValuesFrom = "sig=";
  // What the print shows where a field takes the text 1e400 as a value of its own (a text
  // field, a hexadecimal colour); a number field refuses it.
  std::vector<std::string> As1e400 = {"1e400"};
  // How the writer writes an edge integer read into a number field, where it rounds it.
  std::map<std::string, std::string> EdgeForms;
  // Texts right before a value that the reader passes over (the writer writes it from the
  // others): such values are not tried.
  std::vector<std::string> NotRead;
  // A format of fixed columns: a longer value shifts the columns behind it and the columns the
  // reader does not use are passed over, so only the cuts are tried.
  bool Columns = false;
  // A text format whose last value ends the file (no end mark): a cut inside that value leaves
  // a shorter value, a whole file of its own, so the cuts stop at its start.
  bool OpenEnd = false;
  // A binary format whose files end in bytes that the format leaves unused (the zero tail of a
  // block file's last record): the offset where the data end in the file Whole. Unset: the data
  // end with the file (a text) or with RootEnd (XML).
  std::function<std::size_t(const std::string& Whole)> DataEnd;
  // A CR alone is a character of the format's texts (its writer writes one so), no line end:
  // a file whose lines end with a CR alone is not tried.
  bool CrInTexts = false;
  // A binary format's counts: the offsets of its 32-bit little-endian size fields (a field of 0
  // stands for no such dimension and is left so). A text format's counts are its numbers.
  std::vector<std::size_t> SizeFields;
};

// The places of the values in Text after From: every attribute value or element text that is
// a number (XML), or every number standing alone between blanks, commas or semicolons (text), as
// (offset, length).
inline std::vector<std::pair<std::size_t, std::size_t>> NumberPlaces(const std::string& Text,
                                                                     std::size_t From, bool Xml) {
  static const std::regex InXml(R"re((["'>])(-?[0-9][0-9.eE+-]*)(["'<]))re");
  static const std::regex InText(R"re((^|[\s,;=])(-?[0-9][0-9.eE+-]*)(?=$|[\s,;]))re");
  std::vector<std::pair<std::size_t, std::size_t>> Places;
  for (auto it = std::sregex_iterator(Text.begin() + static_cast<std::ptrdiff_t>(From), Text.end(),
                                      Xml ? InXml : InText);
       it != std::sregex_iterator(); ++it) {
    const std::size_t At = From + static_cast<std::size_t>(it->position(2));
    // The format version of the root is no value of the object.
    if (At >= 6 && Text.compare(At - 6, 6, "vers=\"") == 0) continue;
    Places.emplace_back(At, static_cast<std::size_t>(it->length(2)));
  }
  return Places;
}

// A trial's file as its writer writes it (whole.xml in Dir), what the reader makes of it, and
// what the object holds after reading an empty file (none.xml): the object as it was.
struct TTrialFiles {
  std::string Whole;
  bool WholeRead = false;
  std::string WholePrint;
  bool NoneRead = false;
  std::string Before;
};

inline TTrialFiles WriteTrialFiles(const TReaderTrial& t, const TempDir& Dir) {
  TTrialFiles f;
  t.Write(Dir.U("whole.xml"));
  f.Whole = Dir.Get("whole.xml");
  std::tie(f.WholeRead, f.WholePrint) = t.Load(Dir.U("whole.xml"));
  Dir.Put("none.xml", "");
  std::tie(f.NoneRead, f.Before) = t.Load(Dir.U("none.xml"));
  return f;
}

// Where the trial's values start in its file Whole: the line that ValuesFrom names (for XML
// the line after it); npos, with a failure, when no line holds ValuesFrom.
inline std::size_t ValuesStart(const TReaderTrial& t, const std::string& Whole) {
  const std::size_t FromLine = Whole.find(t.ValuesFrom);
  EXPECT_NE(FromLine, std::string::npos) << t.ValuesFrom;
  if (FromLine == std::string::npos) return std::string::npos;
  return t.RootEnd.empty() ? Whole.rfind('\n', FromLine) + 1 : Whole.find('\n', FromLine) + 1;
}

// The places of the trial's values in its file Whole (NumberPlaces from the line that
// ValuesFrom names to the end of the data) but those the reader passes over (NotRead).
inline std::vector<std::pair<std::size_t, std::size_t>> TrialValuePlaces(const TReaderTrial& t,
                                                                         const std::string& Whole) {
  const bool Xml = !t.RootEnd.empty();
  const std::size_t End = Xml ? Whole.rfind(t.RootEnd) + t.RootEnd.size() : Whole.size();
  const std::size_t From = ValuesStart(t, Whole);
  if (From == std::string::npos) return {};
  std::vector<std::pair<std::size_t, std::size_t>> Places;
  for (const auto& [At, Len] : NumberPlaces(Whole.substr(0, End), From, Xml)) {
    const std::size_t Place = At;
    if (std::none_of(t.NotRead.begin(), t.NotRead.end(), [&](const std::string& n) {
          return Place >= n.size() && Whole.compare(Place - n.size(), n.size(), n) == 0;
        }))
      Places.emplace_back(At, Len);
  }
  return Places;
}

// The trial's reader refuses the file at Path: it raises, or reports the failure with the
// object as it was (Before).
inline void ExpectRefused(const TReaderTrial& t, const String& Path, const std::string& Before) {
  try {
    const auto [Ok, Print] = t.Load(Path);
    EXPECT_FALSE(Ok) << "read as\n" << Print;
    if (!Ok) EXPECT_EQ(Print, Before);
  } catch (const std::exception&) {
    // Raised: reported.
  }
}

inline void ExpectDamagedFilesRefusedOrReadWhole(const std::vector<TReaderTrial>& Trials) {
  TempDir Dir;
  for (const TReaderTrial& t : Trials) {
    SCOPED_TRACE(t.Class);
    const bool Xml = !t.RootEnd.empty();
    const TTrialFiles Files = WriteTrialFiles(t, Dir);
    const std::string& Whole = Files.Whole;
    const std::size_t End = Xml ? Whole.rfind(t.RootEnd) + t.RootEnd.size() : Whole.size();
    ASSERT_TRUE(!Xml || Whole.rfind(t.RootEnd) != std::string::npos);
    ASSERT_TRUE(Files.WholeRead);
    const std::string& WholePrint = Files.WholePrint;
    ASSERT_FALSE(Files.NoneRead);
    const std::string& Before = Files.Before;
    ASSERT_NE(Before, WholePrint);
    // Refused with the object as it was, or read with Expect holding.
    const auto Check = [&](const std::string& Name, const std::string& Text,
                           const std::function<bool(const std::string&)>& Expect) {
      SCOPED_TRACE(Name);
      Dir.Put("t.xml", Text);
      const auto [Ok, Print] = t.Load(Dir.U("t.xml"));
      if (Ok)
        EXPECT_TRUE(Expect(Print)) << Text << "\nread as\n" << Print;
      else
        EXPECT_EQ(Print, Before) << Text;
    };
    const std::size_t CutsEnd =
        t.OpenEnd ? Whole.find_last_of(" \t\r\n", Whole.find_last_not_of(" \t\r\n")) + 1 : End;
    for (std::size_t k = 0; k < 50; ++k) {
      const std::size_t Cut = k * (CutsEnd - 1) / 50;
      Check("cut at " + std::to_string(Cut), Whole.substr(0, Cut),
            [&](const std::string& p) { return p == WholePrint; });
    }
    const std::size_t From = ValuesStart(t, Whole);
    ASSERT_NE(From, std::string::npos);
    if (Xml) {
      std::string Unknown = Whole;
      Unknown.insert(From, "<unknownelement>1</unknownelement>\r\n");
      Check("unknown element", Unknown, [&](const std::string& p) { return p == WholePrint; });
      // The root's start tag under a longer name that begins with its own ("<tagx" for
      // "<tag"): no element of the format starts there (XML tools compare whole names).
      const std::string Tag = t.RootEnd.substr(2, t.RootEnd.size() - 3);
      const std::string Longer =
          std::regex_replace(Whole, std::regex("<" + Tag + "(?=[\\s>/])"), "<" + Tag + "x",
                             std::regex_constants::format_first_only);
      ASSERT_NE(Longer, Whole);
      Check("root named " + Tag + "x", Longer, [](const std::string&) { return false; });
      // A NUL byte outside the root element is refused as well; a blank there reads whole.
      for (const TXmlNulPlace& P : XmlNulPlaces(Whole)) {
        Check("a NUL " + P.Where, P.WithNul, [](const std::string&) { return false; });
        Check("a blank " + P.Where, P.WithBlank,
              [&](const std::string& p) { return p == WholePrint; });
      }
    }
    if (t.Columns) continue;
    for (const auto& [At, Len] : TrialValuePlaces(t, Whole)) {
      const std::string Where = Whole.substr(At > 30 ? At - 30 : 0, Len + 30);
      for (const std::string Edge : {"2147483648", "4294967297", "-2147483649"}) {
        std::string Text = Whole;
        Text.replace(At, Len, Edge);
        const auto Form = t.EdgeForms.find(Edge);
        Check(Where + " -> " + Edge, Text, [&](const std::string& p) {
          return p.find(Edge) != std::string::npos ||
                 (Form != t.EdgeForms.end() && p.find(Form->second) != std::string::npos);
        });
      }
      std::string Text = Whole;
      Text.replace(At, Len, "1e400");
      Check(Where + " -> 1e400", Text, [&](const std::string& p) {
        for (const std::string& a : t.As1e400)
          if (p.find(a) != std::string::npos) return true;
        return false;
      });
    }
  }
}

// The class check of readers against files that claim more than they hold: each number of the
// data (as ExpectDamagedFilesRefusedOrReadWhole finds them; a binary format's SizeFields) in
// turn replaced by a count that the file's bytes do not back (a million, 2^24). The reader
// refuses the file with the object as it was, or reads it; either way the heap it holds at once
// stays within 64 times the file plus a megabyte (peak_heap.h): storage grows with what is
// read, not with what a header announces. The measure takes in the trial's print of the object,
// so a trial prints an object of many cells or features (claimed sizes read whole, the object
// holding only what the file gave) by its sizes. Skipped in builds without the allocation hooks.
inline void ExpectClaimedSizesCostTheBytesThere(const std::vector<TReaderTrial>& Trials) {
  if (!HeapHooked()) GTEST_SKIP() << "the allocation hooks need the address sanitizer";
  constexpr std::ptrdiff_t kFixed = std::ptrdiff_t{1} << 20, kPerByte = 64;
  const std::int32_t Claims[] = {1000000, std::int32_t{1} << 24};
  TempDir Dir;
  for (const TReaderTrial& t : Trials) {
    SCOPED_TRACE(t.Class);
    const TTrialFiles Files = WriteTrialFiles(t, Dir);
    const std::string& Whole = Files.Whole;
    ASSERT_TRUE(Files.WholeRead);
    // The file with one count replaced, under its name for the trace.
    std::vector<std::pair<std::string, std::string>> Claimed;
    for (const std::size_t At : t.SizeFields) {
      ASSERT_LE(At + 4, Whole.size());
      if (Whole.compare(At, 4, std::string(4, '\0')) == 0) continue;
      for (const std::int32_t n : Claims) {
        std::string Text = Whole;
        for (std::size_t i = 0; i < 4; ++i)
          Text[At + i] = static_cast<char>(static_cast<std::uint32_t>(n) >> (8 * i) & 0xFFu);
        Claimed.emplace_back("the field at " + std::to_string(At) + " -> " + std::to_string(n),
                             Text);
      }
    }
    if (!t.Columns)
      for (const auto& [At, Len] : TrialValuePlaces(t, Whole))
        for (const std::int32_t n : Claims) {
          std::string Text = Whole;
          Text.replace(At, Len, std::to_string(n));
          Claimed.emplace_back(
              Whole.substr(At > 30 ? At - 30 : 0, Len + 30) + " -> " + std::to_string(n), Text);
        }
    for (const auto& [Name, Text] : Claimed) {
      SCOPED_TRACE(Name);
      Dir.Put("claim.xml", Text);
      bool Ok = false;
      std::string Print;
      const std::ptrdiff_t Peak = PeakHeapOf([&] {
        try {
          std::tie(Ok, Print) = t.Load(Dir.U("claim.xml"));
        } catch (const std::exception&) {
          Print = Files.Before;  // raised: reported
        }
      });
      EXPECT_LE(Peak, kFixed + kPerByte * static_cast<std::ptrdiff_t>(Text.size()))
          << Peak << " bytes for a file of " << Text.size();
      if (!Ok) EXPECT_EQ(Print, Files.Before);
    }
  }
}

// The class check of readers against sources that are no plain file of their format: the whole
// file in a pipe (no size, no position; read to its end, or refused), a folder, a file of
// another format (a PNG picture's first bytes). Each is refused with the object as it was, or,
// from the pipe, read whole. A reader that raises counts as refusing.
inline void ExpectOddSourcesRefusedOrReadWhole(const std::vector<TReaderTrial>& Trials) {
  for (const TReaderTrial& t : Trials) {
    SCOPED_TRACE(t.Class);
    TempDir Dir;
    const TTrialFiles Files = WriteTrialFiles(t, Dir);
    const std::string& Whole = Files.Whole;
    const std::string& WholePrint = Files.WholePrint;
    const std::string& Before = Files.Before;
    const auto Refused = [&](const String& Path) { ExpectRefused(t, Path, Before); };
    {
      SCOPED_TRACE("the whole file in a pipe");
      const TFilledPipe Pipe(Whole);
      try {
        const auto [Ok, Print] = t.Load(Pipe.Name());
        EXPECT_EQ(Print, Ok ? WholePrint : Before);
      } catch (const std::exception&) {
      }
    }
    {
      SCOPED_TRACE("a folder");
      Dir.Dir("folder.xml");
      Refused(Dir.U("folder.xml"));
    }
    {
      SCOPED_TRACE("a picture");
      Dir.Put("picture.xml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02"
                                         "\0\0\0\x90wS\xde",
                                         33));
      Refused(Dir.U("picture.xml"));
    }
  }
}

// The class check of readers against a read error of the system (EIO, a failing disk) in the
// file, near its start, in its middle and at the last byte of its data (read_fault.h): the reader
// meets the error (a reader that loads the whole data reads each of those bytes), and raises or
// refuses with the object as it was; it never reads the part before the error as if the file
// ended there.
inline void ExpectReadErrorsReported(const std::vector<TReaderTrial>& Trials) {
  for (const TReaderTrial& t : Trials) {
    SCOPED_TRACE(t.Class);
    TempDir Dir;
    const TTrialFiles Files = WriteTrialFiles(t, Dir);
    const std::size_t Size = Files.Whole.size();
    ASSERT_TRUE(t.RootEnd.empty() || Files.Whole.rfind(t.RootEnd) != std::string::npos);
    // The last byte of the data: the '>' of the root's end tag, a text's last byte that is no
    // blank or line end (a reader may stop before the line end that follows it), or the last
    // byte before a binary format's unused tail.
    const std::size_t Last =
        t.DataEnd ? t.DataEnd(Files.Whole) - 1
                  : Files.Whole.find_last_not_of(
                        " \t\r\n", t.RootEnd.empty()
                                       ? Size - 1
                                       : Files.Whole.rfind(t.RootEnd) + t.RootEnd.size() - 1);
    ASSERT_GT(Size, 2u);
    ASSERT_LT(Last, Size);
    ASSERT_TRUE(Files.WholeRead);
    for (const std::size_t At : {std::size_t{1}, Size / 2, Last}) {
      SCOPED_TRACE("a read error at byte " + std::to_string(At) + " of " + std::to_string(Size));
      const TReadFault Fault(Dir.Path("whole.xml"), static_cast<std::int64_t>(At));
      ExpectRefused(t, Dir.U("whole.xml"), Files.Before);
      EXPECT_GE(Fault.Failures(), 1) << "the reader stopped before the error";
    }
  }
}

// Whether Bytes are text: no control character but TAB, LF and CR (a binary format's numbers
// hold NUL bytes).
inline bool IsText(const std::string& Bytes) {
  return std::none_of(Bytes.begin(), Bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
}

// Text with every line end (CR LF, LF or a CR alone) written as End.
inline std::string WithLineEnds(const std::string& Text, const std::string& End) {
  std::string s;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    if (Text[i] == '\r' || Text[i] == '\n')
      s += End;
    else
      s += Text[i];
  }
  return s;
}

// The class check of text readers against the forms other programs give a file of the format:
// the lines ended by LF (Python and NumPy on Linux), CR LF (on Windows) or a CR alone (older Mac
// programs), a UTF-8 byte order mark before it (Excel, Notepad), and for XML a document type
// declaration, a processing instruction and a comment before the root (XML editors). Each trial
// whose file is text reads each form as it reads its writer's file.
inline void ExpectOtherLineEndsAndBomRead(const std::vector<TReaderTrial>& Trials) {
  TempDir Dir;
  for (const TReaderTrial& t : Trials) {
    SCOPED_TRACE(t.Class);
    const TTrialFiles Files = WriteTrialFiles(t, Dir);
    ASSERT_TRUE(Files.WholeRead);
    if (!IsText(Files.Whole)) continue;
    for (const auto& [Form, Text] :
         {std::pair<std::string, std::string>{"LF", WithLineEnds(Files.Whole, "\n")},
          {"CR LF", WithLineEnds(Files.Whole, "\r\n")},
          {"CR", WithLineEnds(Files.Whole, "\r")},
          {"byte order mark", "\xEF\xBB\xBF" + Files.Whole},
          {"prolog", t.RootEnd.empty() ? Files.Whole : [&] {
             std::string w = Files.Whole;
             const std::size_t at = w.starts_with("<?xml") ? w.find('\n') + 1 : 0;
             w.insert(at, "<!DOCTYPE x>\n<?xml-stylesheet href='a.xsl'?>\n<!-- c -->\n");
             return w;
           }()}}) {
      if (Form == "CR" && t.CrInTexts) continue;
      SCOPED_TRACE(Form);
      Dir.Put("form.txt", Text);
      const auto [Ok, Print] = t.Load(Dir.U("form.txt"));
      EXPECT_TRUE(Ok);
      EXPECT_EQ(Print, Files.WholePrint);
    }
  }
}

// What Write writes into a text file of its own: the print of an object by its writer.
inline std::string ThroughOwnFile(const std::function<void(TextFile&)>& Write) {
  TempDir Dir;
  TextFile F;
  F.AssignFile(Dir.U("print"));
  F.Rewrite();
  Write(F);
  F.CloseFile();
  return Dir.Get("print");
}

// Read's result with the file at Path open from its start; false when it raises.
inline bool ReadOpenFile(const String& Path, const std::function<bool(TextFile&)>& Read) {
  TextFile F;
  F.AssignFile(Path);
  F.Reset();
  bool Ok = false;
  try {
    Ok = Read(F);
  } catch (const Exception&) {
    Ok = false;
  }
  F.CloseFile();
  return Ok;
}

// Every reader the installed headers of Folder name (Pattern, a regular expression for a whole
// name) is tried by one of Trials or left out with a reason, and no more.
inline void ExpectReadersTriedOrLeftOut(const std::vector<TReaderTrial>& Trials,
                                        const std::string& Folder, const std::string& Pattern,
                                        const std::map<std::string, std::string>& LeftOut) {
  ExpectTrialsCoverRoutines(Trials, Folder, Pattern, LeftOut);
}

}  // namespace kyt::test
