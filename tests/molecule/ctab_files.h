// Reading a molfile's text through every MDL reader, and taking a table through every writer
// and the reader of what it writes, for the tests of the structure file formats.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "molecule/KYT_cstruct.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"

namespace kyt::test {

inline std::string TextOf(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

inline TMemoryStream& StreamOf(TMemoryStream& s, const std::string& Text) {
  if (!Text.empty()) s.Write(Text.data(), static_cast<Int64>(Text.size()));
  s.Seek(0, soBeginning);
  return s;
}

// Text put into a file of a temporary folder and opened there for reading.
struct TReadFile {
  TempDir Dir;
  TextFile F;
  explicit TReadFile(const std::string& Text) {
    Dir.Put("in.txt", Text);
    F.AssignFile(Dir.U("in.txt"));
    F.Reset();
  }
};

// One way of reading a molfile's text (three header lines, the CTab block, "M  END").
struct TMolReader {
  const char* What;
  std::function<bool(TCTab&, const std::string& Mol)> Read;
};

// The record that the SD reader must find behind the record under test.
inline constexpr const char* kNextSDRecord =
    "next\n\n\n  1  0\n    0.0000    0.0000    0.0000 N   0  0\nM  END\n$$$$\n";

// The CTab readers (file and stream) on the text without its header, the molfile readers (file
// and stream), and the SD reader on the text followed by "$$$$" and a second record, which it
// must read whole afterwards.
inline std::vector<TMolReader> MolReaders() {
  const auto block = [](const std::string& Mol) {
    std::size_t p = 0;
    for (int k = 0; k < 3 && p != std::string::npos; ++k) p = Mol.find('\n', p) + 1;
    return Mol.substr(p);
  };
  return {
      {"CTab file",
       [block](TCTab& t, const std::string& Mol) {
         TReadFile in(block(Mol));
         return t.ReadFromMDLCTabFile(in.F);
       }},
      {"CTab stream",
       [block](TCTab& t, const std::string& Mol) {
         TMemoryStream s;
         return t.ReadFromMDLCTabStream(StreamOf(s, block(Mol)));
       }},
      {"molfile",
       [](TCTab& t, const std::string& Mol) {
         TReadFile in(Mol);
         return t.ReadFromMDLMolFile(in.F);
       }},
      {"mol stream",
       [](TCTab& t, const std::string& Mol) {
         TMemoryStream s;
         return t.ReadFromMDLMolStream(StreamOf(s, Mol));
       }},
      {"SD record",
       [](TCTab& t, const std::string& Mol) {
         TReadFile in(Mol + "$$$$\n" + kNextSDRecord);
         TProps props;
         const bool ok = t.ReadFromMDLSDFile(in.F, props);
         TCTab next;
         EXPECT_TRUE(next.ReadFromMDLSDFile(in.F, props));
         EXPECT_EQ(next.StrucName(), u"next");
         EXPECT_EQ(next.AtNum(1), 7);
         EXPECT_TRUE(in.F.Eof());
         return ok;
       }},
  };
}

// A writer and the reader of what it writes: From is written (Text receives the bytes) and read
// back into Into. Mdl tells the molfile layouts from the clear-text ones.
struct TRoundTrip {
  const char* What;
  bool Mdl;
  std::function<bool(const TCTab& From, TCTab& Into, std::string& Text)> Run;
};

// Writes a file with Write, keeps its bytes in Text and reads it back with Read.
inline bool ThroughFile(const TCTab& From, TCTab& Into, std::string& Text,
                        const std::function<void(const TCTab&, TextFile&)>& Write,
                        const std::function<bool(TCTab&, TextFile&)>& Read) {
  TempDir dir;
  TextFile f;
  f.AssignFile(dir.U("out.txt"));
  f.Rewrite();
  Write(From, f);
  f.CloseFile();
  Text = dir.Get("out.txt");
  f.Reset();
  const bool ok = Read(Into, f);
  f.CloseFile();
  return ok;
}

inline bool ThroughStream(const TCTab& From, TCTab& Into, std::string& Text,
                          const std::function<void(const TCTab&, TStream&)>& Write,
                          const std::function<bool(TCTab&, TStream&)>& Read) {
  TMemoryStream s;
  Write(From, s);
  Text = TextOf(s);
  s.Seek(0, soBeginning);
  return Read(Into, s);
}

using TFileWriter = std::function<void(const TCTab&, TextFile&)>;
using TFileReader = std::function<bool(TCTab&, TextFile&)>;
using TStreamWriter = std::function<void(const TCTab&, TStream&)>;
using TStreamReader = std::function<bool(TCTab&, TStream&)>;

// Every writer of the suite with its reader: CTab block (file, stream), molfile (file, stream),
// molfile closed by "$$$$" and read as an SD record, clear text "CONTAB" and the MolConnX record
// (read by the "CONTAB" reader).
inline std::vector<TRoundTrip> RoundTrips() {
  const auto file = [](const TFileWriter& Write, const TFileReader& Read) {
    return [=](const TCTab& From, TCTab& Into, std::string& Text) {
      return ThroughFile(From, Into, Text, Write, Read);
    };
  };
  const auto stream = [](const TStreamWriter& Write, const TStreamReader& Read) {
    return [=](const TCTab& From, TCTab& Into, std::string& Text) {
      return ThroughStream(From, Into, Text, Write, Read);
    };
  };
  const TFileWriter mol = [](const TCTab& t, TextFile& f) {
    t.WriteToMDLMolFile(f, "AB", u"KYT", 1, u"");
  };
  const TFileReader contab = [](TCTab& t, TextFile& f) { return t.ReadFromClearTextFile(f); };
  return {
      {"CTab file", true,
       file([](const TCTab& t, TextFile& f) { t.WriteToMDLCTabFile(f); },
            [](TCTab& t, TextFile& f) { return t.ReadFromMDLCTabFile(f); })},
      {"CTab stream", true,
       stream([](const TCTab& t, TStream& s) { t.WriteToMDLCTabStream(s); },
              [](TCTab& t, TStream& s) { return t.ReadFromMDLCTabStream(s); })},
      {"molfile", true, file(mol, [](TCTab& t, TextFile& f) { return t.ReadFromMDLMolFile(f); })},
      {"mol stream", true,
       stream([](const TCTab& t, TStream& s) { t.WriteToMDLMolStream(s, "AB", u"KYT", 1, u""); },
              [](TCTab& t, TStream& s) { return t.ReadFromMDLMolStream(s); })},
      {"SD record", true,
       file(
           [mol](const TCTab& t, TextFile& f) {
             mol(t, f);
             f.WriteLn(u"$$$$");
           },
           [](TCTab& t, TextFile& f) {
             TProps props;
             return t.ReadFromMDLSDFile(f, props);
           })},
      {"clear text", false,
       file([](const TCTab& t, TextFile& f) { t.WriteToClearTextFile(f); }, contab)},
      {"MolConnX", false,
       file([](const TCTab& t, TextFile& f) { t.WriteToMolConnXFile(3, f); }, contab)},
  };
}

// The symbols (columns 32-34, blanks removed) of the atom lines of a written molfile or CTab
// block: the lines after the counts line, which the line holding "V2000" is.
inline std::vector<std::string> WrittenSymbols(const std::string& Text) {
  std::vector<std::string> symbols;
  std::size_t p = Text.find("V2000");
  if (p == std::string::npos) return symbols;
  const Integer atoms = std::stoi(Text.substr(Text.rfind('\n', p) + 1, 3));
  p = Text.find('\n', p) + 1;
  for (Integer i = 0; i < atoms && p < Text.size(); ++i) {
    const std::size_t e = Text.find('\n', p);
    const std::string line = Text.substr(p, e - p);
    std::string sym = line.size() > 31 ? line.substr(31, 3) : "";
    sym.erase(sym.find_last_not_of(' ') + 1);
    sym.erase(0, sym.find_first_not_of(' ') == std::string::npos ? sym.size()
                                                                 : sym.find_first_not_of(' '));
    symbols.push_back(sym);
    p = e + 1;
  }
  return symbols;
}

}  // namespace kyt::test
