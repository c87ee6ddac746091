// The class check of the foundation's readers against damaged files (damaged_files.h). Its
// scope is taken from the installed headers: every Load..., Read..., Import..., Open... and
// Parse... routine they name is tried below with its class's own writer, or is left out with
// the reason (LeftOut).
#include "tests/support/damaged_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase_textlabel.h"
#include "core/KYT_kytcolors.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

// Builds the key of a routine from its header and its name. The trials and LeftOut both use it, so
// the final test can match the two against the headers.
constexpr auto Key = test::WriterKey;
using test::TReaderTrial;

// Copies the whole buffer whatever the stream's position is. The length is passed explicitly, so
// zero bytes do not cut the result short.
std::string StreamBytes(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Builds one trial for each reader routine of a class, and for the colours one for each setting of
// Adjust as well. Write makes a good file with the class's own writer. Load reads a path into a
// new object that already holds other content, and returns whether the reader reported success
// together with a print of the object. That print shows whether the earlier content was kept,
// replaced or mixed with the file's. Because each Load makes its own object, the trials share no
// state and can run in any order.
std::vector<TReaderTrial> Trials() {
  std::vector<TReaderTrial> v;
  // Each reader of a class in turn: By names the header routine, Load the object from Path.
  const auto Each =
      [&](TReaderTrial t, const char* Header,
          const std::vector<
              std::pair<const char*, std::function<std::pair<bool, std::string>(const String&)>>>&
              Readers) {
        // The class name is saved because t.Class is overwritten in each pass; otherwise the
        // second reader's name would be appended to the first one's, as in
        // "TStringArray::LoadFromXMLFile::ReadFromOpenXMLFile".
        const std::string Class = t.Class;
        for (const auto& [Name, Load] : Readers) {
          t.Class = Class + "::" + Name;
          t.Keys = {Key(Header, Name)};
          t.Load = Load;
          // A copy of t is stored, so the next pass can change t without touching the trials
          // already in v.
          v.push_back(t);
        }
      };
  {
    TReaderTrial t;
    t.Class = "TStringArray";
    // The table holds plain text, a whole number and a negative fraction, in column 0 as well as
    // in the others.
    t.Write = [](const String& Path) {
      TStringArray a(nullptr);
      a.Resize(2, 2);
      a.SetString(0, 1, "r1");
      a.SetString(1, 1, "17");
      a.SetString(2, 2, "-2.5");
      a.SaveAsXMLFile(Path, u"X");
    };
    t.RootEnd = "</strarray>";
    // A table of more than a million cells (sizes the claims check reads whole, the cells being
    // held only where they hold text) by its sizes and first cells alone: its writer visits
    // every cell.
    const auto Print = [](TStringArray& a) {
      // Column 0 counts as well, so the 2 by 2 table of the writer has 3 * 2 = 6 cells. The
      // product is formed in 64 bits: two large sizes claimed by a file could wrap a 32-bit
      // product below the limit, and the writer would then visit every cell after all.
      if (Int64{a.NrOfColumns() + 1} * a.NrOfRows() > 1000000)
        return std::to_string(a.NrOfColumns()) + " x " + std::to_string(a.NrOfRows()) + ": " +
               a.GetString(0, 1).Str() + " " + a.GetString(1, 1).Str() + " " +
               a.GetString(2, 2).Str();
      return test::ThroughOwnFile([&](TextFile& F) { a.WriteToOpenXMLFile(F, false, u"X"); });
    };
    // The size differs from the file's 2 by 2 in both directions, and the filled cell lies in row
    // 3, which the file does not have. A good read therefore has to change both sizes, and
    // anything left over stands out in the print.
    const auto Start = [](TStringArray& a) {
      a.Resize(1, 3);
      a.SetString(1, 3, "before");
    };
    // The lambdas are kept in v and run after this block has ended, so they capture Start and
    // Print by copy; references would dangle.
    Each(t, "core/KYT_dstruct.h",
         {{"LoadFromXMLFile",
           [=](const String& Path) {
             TStringArray a(nullptr);
             Start(a);
             // The read is a statement of its own because the order in which function arguments
             // are evaluated is not fixed; inside make_pair, Print could run before the read. The
             // other Load functions keep to the same order.
             const bool Ok = a.LoadFromXMLFile(Path, u"X");
             return std::make_pair(Ok, Print(a));
           }},
          {"ReadFromOpenXMLFile", [=](const String& Path) {
             TStringArray a(nullptr);
             Start(a);
             // Serves the readers that take an open TextFile instead of a path, so they can be
             // tried on the same files as the others.
             const bool Ok = test::ReadOpenFile(
                 Path, [&](TextFile& F) { return a.ReadFromOpenXMLFile(F, u"X"); });
             return std::make_pair(Ok, Print(a));
           }}});
  }
  {
    TReaderTrial t;
    t.Class = "TAssocArray";
    t.Write = [](const String& Path) {
      // One entry each of Integer, Double and String, so a file carries three value types.
      TAssocArray a;
      a.Add(u"i", Variant(Integer{17}));
      a.Add(u"d", Variant(Double{-2.5}));
      a.Add(u"s", Variant(String(u"text")));
      TFileStream s(Path, fmCreate);
      a.WriteToXMLStream(s, true, u"X");
    };
    t.RootEnd = "</assocarray>";
    Each(t, "core/KYT_dstruct.h", {{"ReadFromXMLStream", [](const String& Path) {
                                      TAssocArray a;
                                      // This name does not occur in the written file, so the print
                                      // tells whether the reader replaced the entries or added to
                                      // them.
                                      a.Add(u"before", Variant(Integer{9}));
                                      TMemoryStream s;
                                      s.LoadFromFile(Path);
                                      const bool Ok = a.ReadFromXMLStream(s, u"X");
                                      // The print goes to a stream of its own, so the bytes that
                                      // were read cannot get mixed into it.
                                      TMemoryStream out;
                                      a.WriteToXMLStream(out, false, u"X");
                                      return std::make_pair(Ok, StreamBytes(out));
                                    }}});
  }
  {
    TReaderTrial t;
    t.Class = "TCustomTextLabel";
    t.Write = [](const String& Path) {
      // Positions, shadow offsets and layer get different values, two of them negative, so that
      // swapped fields or a lost sign would show in the print.
      TCustomTextLabel l;
      l.SetTxtLblPosX(-12.5);
      l.SetTxtLblPosY(3);
      l.SetTxtLblCaption(u"c");
      l.SetTxtLblShadowDx(-3);
      l.SetTxtLblShadowDy(2);
      l.SetTxtLblLayer(7);
      TextFile F;
      F.AssignFile(Path);
      F.Rewrite();
      l.WriteToOpenXMLFile(F, true, u"X", 2);
      // The file is closed before the lambda returns, since the readers open it again by its path.
      F.CloseFile();
    };
    t.RootEnd = "</custtextlbl>";
    // Positions are written with three decimals: Python's '%.3E' % 2147483648 is 2.147E+09.
    t.EdgeForms = {{"2147483648", "\" 2.147E+0009\""},
                   {"4294967297", "\" 4.295E+0009\""},
                   {"-2147483649", "\"-2.147E+0009\""}};
    Each(t, "core/KYT_kytbase_textlabel.h",
         {{"ReadFromOpenXMLFile", [](const String& Path) {
             TCustomTextLabel l;
             // Only the caption and the layer are set beforehand, and both differ from the file's
             // "c" and 7.
             l.SetTxtLblCaption(u"before");
             l.SetTxtLblLayer(2);
             const bool Ok = test::ReadOpenFile(
                 Path, [&](TextFile& F) { return l.ReadFromOpenXMLFile(F, u"X"); });
             return std::make_pair(Ok, test::ThroughOwnFile([&](TextFile& F) {
                                     l.WriteToOpenXMLFile(F, false, u"X", 2);
                                   }));
           }}});
  }
  {
    TReaderTrial t;
    t.Class = "TColorArray";
    t.Write = [](const String& Path) {
      TColorArray p;
      p.Resize(3);
      // 0x10 and 0xFF have few digits and 0x123456 has six, so short and long hexadecimal values
      // are both covered.
      p.SetColorElem(1, 0x10);
      p.SetColorElem(2, 0x123456);
      p.SetColorElem(3, 0xFF);
      p.StoreOnFile(1, 3, Path);
    };
    t.ValuesFrom = "";
    // As a decimal number 1E400 is beyond the range of a double, which ends near 1.8E308. Read as
    // hexadecimal digits it is an ordinary value, 123904, written here with eight digits.
    t.As1e400 = {"0001E400"};  // the colours are hexadecimal
    // Prints up to the current size, not just the three colours of the file, so a fourth element
    // left from Start is visible.
    const auto Print = [](TColorArray& p) {
      return test::ThroughOwnFile([&](TextFile& F) { p.WriteToOpenTextFile(F, 1, p.Size()); });
    };
    const auto Start = [](TColorArray& p) {
      p.Resize(4);  // room for the file's three colours without a resize
      p.Fill(0x777777);
    };
    // Both routines are tried with each setting, which makes four trials under two names. The
    // lambdas copy Adjust, as the loop variable is gone by the time they run.
    for (const bool Adjust : {false, true})
      Each(t, "core/KYT_kytcolors.h",
           {{"LoadFromFile",
             [=](const String& Path) {
               TColorArray p;
               Start(p);
               const bool Ok = p.LoadFromFile(Path, Adjust);
               return std::make_pair(Ok, Print(p));
             }},
            {"ReadFromOpenTextFile", [=](const String& Path) {
               TColorArray p;
               Start(p);
               const bool Ok = test::ReadOpenFile(
                   Path, [&](TextFile& F) { return p.ReadFromOpenTextFile(F, Adjust); });
               return std::make_pair(Ok, Print(p));
             }}});
  }
  {
    TReaderTrial t;
    t.Class = "TFeatureMatrix";
    t.Write = [](const String& Path) {
      TFeatureMatrix fm;
      // The two features have different kinds, and each has just one of its two objects set
      // explicitly, so the file also carries values that were never assigned.
      fm.Resize(2, 2);
      fm.FeatProps(1)->SetFeatKind(fkInteger);
      fm.FeatProps(2)->SetFeatKind(fkDouble);
      fm.SetFeatValAsInt(1, 1, 17);
      fm.SetFeatValAsDouble(2, 2, -2.5);
      fm.Save(Path);
    };
    t.ValuesFrom = "";
    // A matrix of more than a thousand features (a count the claims check reads whole) by its
    // sizes alone: its writer writes six lines a feature (minutes for a million).
    const auto Print = [](TFeatureMatrix& fm) {
      if (fm.NFeatures() > 1000)
        return std::to_string(fm.NFeatures()) + " x " + std::to_string(fm.NObjects());
      return test::ThroughOwnFile([&](TextFile& F) { fm.SaveToOpenFile(F); });
    };
    // One string feature with three objects, against two numeric features with two objects in the
    // file: a good load has to change the counts, the kind and the values.
    const auto Start = [](TFeatureMatrix& fm) {
      fm.Resize(1, 3);
      fm.FeatProps(1)->SetFeatKind(fkString);
      fm.SetFeatVal(1, 3, u"before");
    };
    Each(t, "core/KYT_dstruct.h",
         {{"Load",
           [=](const String& Path) {
             TFeatureMatrix fm;
             Start(fm);
             // This reader returns 0 for success, unlike the bool of the other classes, so the
             // comparison is needed; using the number directly as a bool would turn the verdict
             // round.
             const bool Ok = fm.Load(Path) == 0;
             return std::make_pair(Ok, Print(fm));
           }},
          {"LoadFromOpenFile", [=](const String& Path) {
             TFeatureMatrix fm;
             Start(fm);
             const bool Ok =
                 test::ReadOpenFile(Path, [&](TextFile& F) { return fm.LoadFromOpenFile(F) == 0; });
             return std::make_pair(Ok, Print(fm));
           }}});
  }
  return v;
}

// The routines the headers name that read and that no trial stands for, with the reason.
const std::map<std::string, std::string>& LeftOut() {
  // The reasons that several routines share are held once here and copied into the strings of the
  // map.
  static const char* const Lines =
      "reads lines or words of text into a result of its own: every byte sequence is text, "
      "there is no object to keep";
  static const char* const Primitive =
      "reads one value of a fixed size or form from a stream and reports a short stream through "
      "its error flag; there is no object to keep (the readers above use it)";
  static const char* const Tags =
      "finds the next tag and hands back its attribute text and content; the element readers "
      "above build on it";
  static const char* const Scanner =
      "a step of the tag scanner that the tag readers share, working on the caller's buffer";
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The header is part of the key, so an entry has to change when its routine moves to
  // another header.
  static const std::map<std::string, std::string> m = {
      {Key("core/KYT_streams_detail.h", "ReadAhead"), Scanner},
      {Key("core/KYT_streams_detail.h", "ReadNextTag"), Scanner},
      {Key("core/KYT_streams_detail.h", "ReadNextTagView"), Scanner},
      {Key("core/KYT_streams_detail.h", "ReadTagContent"), Scanner},
      {Key("core/KYT_streams_detail.h", "ReadTagText"), Scanner},
      {Key("core/KYT_streams_detail.h", "ReadsInPlace"), Scanner},
      {Key("core/KYT_dstruct.h", "LoadBack"),
       "decodes one byte of a run-length code held in memory, no file or stream"},
      {Key("core/KYT_filesys.h", "ReadStringFromTextFile"), Lines},
      {Key("core/KYT_filesys.h", "ReadLastNLinesOfTextFile"), Lines},
      {Key("core/KYT_filesys.h", "ReadNextWordInTextFile"), Lines},
      {Key("core/KYT_filesys.h", "ReadHeaderOfASC"),
       "a header without a writer of its own here; the numerics' ASC reader is tried with it"},
      {Key("core/KYT_htmlsupport.h", "ReadTemplateFromFile"),
       "a template is any text: every byte sequence is one, nothing to refuse"},
      {Key("core/KYT_htmlsupport.h", "ReadTemplateFromStream"),
       "a template is any text: every byte sequence is one, nothing to refuse"},
      {Key("core/KYT_streams.h", "ReadLnStream"), Lines},
      {Key("core/KYT_streams.h", "ReadLnBytes"), Lines},
      {Key("core/KYT_streams.h", "ReadLn"), Lines},
      {Key("core/KYT_streams.h", "ReadStreamUntil"), Lines},
      {Key("core/KYT_streams.h", "ReadStreamUntilTagList"), Lines},
      {Key("core/KYT_streams.h", "ReadExtendedFromStream"), Primitive},
      {Key("core/KYT_streams.h", "ReadDoubleFromStream"), Primitive},
      {Key("core/KYT_streams.h", "ReadSingleFromStream"), Primitive},
      {Key("core/KYT_streams.h", "ReadLongintFromStream"), Primitive},
      {Key("core/KYT_streams.h", "ReadDouble"), Primitive},
      {Key("core/KYT_streams.h", "ReadExtended"), Primitive},
      {Key("core/KYT_streams.h", "ReadInteger"), Primitive},
      {Key("core/KYT_streams.h", "ReadByte"), Primitive},
      {Key("core/KYT_streams.h", "ReadDecimal"), Primitive},
      {Key("core/KYT_streams.h", "ReadFPNum"), Primitive},
      {Key("core/KYT_streams.h", "ReadNextTagInTextFile"), Tags},
      {Key("core/KYT_streams.h", "ReadNextTagInStream"), Tags},
      {Key("core/KYT_stringl.h", "ReadNextTagInString"), Tags},
      {Key("core/KYT_xmlfile.h", "ReadNextXMLTag"), Tags},
      {Key("core/KYT_stringl.h", "ReadLnString"), Lines},
      {Key("core/KYT_stringl.h", "ParseQuotedName"),
       "takes one character of a name in quotes into a state the caller holds"},
  };
  return m;
}

// Both outcomes are allowed, as a damaged file can still be well formed. That is why each Load
// returns the success flag and the print together: neither alone can tell a whole read from a
// partial one.
TEST(CoreReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST(CoreReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

// Here a file may claim far more cells or features than it holds. The short prints for big tables
// and matrices keep the test itself from spending its time on writing them out.
TEST(CoreReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST(CoreReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

TEST(CoreReaders, ReadErrorsAreReported) {
  test::ExpectReadErrorsReported(Trials());
}

TEST(CoreReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  // The pattern goes by the start of the name alone, so LoadBack and ReadsInPlace match too
  // although neither reads a file, and LeftOut has to list them. A new routine in a core header
  // whose name starts with one of these five words needs either a trial or an entry with its
  // reason.
  test::ExpectReadersTriedOrLeftOut(Trials(), "core/", "(Load|Read|Import|Open|Parse)\\w*",
                                    LeftOut());
}

}  // namespace
}  // namespace kyt
