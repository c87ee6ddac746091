// TRLData: the report-list XML document and CheckIfValidReplist.
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "controls/detail/controls_common.h"
#include "controls/replist/replist_detail.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "core/KYT_xmlfile_rootline.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {

using namespace replist;

namespace {

constexpr StringView kRoot = u"replist";
constexpr StringView kIndent = u"  ";

const std::vector<String>& TagList() {
  static const std::vector<String> tags(RepListXmlTags.begin(), RepListXmlTags.end());
  return tags;
}

// A whole decimal number (blanks around it allowed); nullopt for anything else.
std::optional<Int64> WholeNumber(StringView Text) {
  Int64 v = 0;
  if (!TryStrToInt64(StripLTBlanks(Text), v)) return std::nullopt;
  return v;
}

String IndexedElement(StringView Tag, Integer Ix, StringView Text) {
  return String(kIndent) + u"<" + String(Tag) + XMLAttr(u"ix", IntToStr(Ix)) + u">" +
         XMLEscape(Text) + u"</" + String(Tag) + u">";
}

// The document in a stream holds the bytes of the file, Windows-1252, so that the stored
// one-byte texts come back unchanged from either.
constexpr TStreamText kStreamText = TStreamText::CodePage;

// The root search and the tags, for a text file and a stream (whose bytes Coding reads: the
// code page, or UTF-8 where the document declares it).
bool FindRoot(TextFile& F, const String& DataID, String& RootLine, TStreamText&) {
  return FindXMLRootLine(F, kRoot, DataID, RootLine);
}
bool FindRoot(TStream& S, const String& DataID, String& RootLine, TStreamText& Coding) {
  return FindXMLRootLine(S, kRoot, DataID, Coding, RootLine);
}
Integer NextTag(TextFile& F, String& Attributes, String& Content, TStreamText) {
  return ReadNextXMLTag(F, TagList(), Attributes, Content);
}
Integer NextTag(TStream& S, String& Attributes, String& Content, TStreamText Coding) {
  return ReadNextXMLTag(S, TagList(), Attributes, Content, Coding);
}
bool Exhausted(TextFile& F) {
  return F.Eof();
}
bool Exhausted(TStream& S) {
  return S.Position() >= S.Size();
}

}  // namespace

namespace detail {

bool IsRepListRootLine(StringView Line, StringView DataIDLower, String& Id) {
  if (!IsXMLRootLine(Line, kRoot, DataIDLower)) return false;
  Id = XMLRootID(Line);
  return true;
}

}  // namespace detail

// The file is searched as the readers search it, so that it qualifies when they read it.
Boolean CheckIfValidReplist(const String& FName, const String& DataID) {
  TextFile f;
  f.AssignFile(FName);
  f.Reset();
  String line;
  const bool found = FindXMLRootLine(f, kRoot, DataID, line);
  f.CloseFile();
  return found;
}

// A stream with a position is searched as the readers search it, so that it qualifies when they
// read it, and is left after the root's line. A pipe is read line by line (it has no position to
// go back to), each line in the coding its document declares, as the readers read it.
Boolean CheckIfValidReplist(TStream& InStream, const String& DataID) {
  bool Positioned = false;
  try {
    Positioned = InStream.Position() < InStream.Size();
  } catch (const EStreamError&) {
    // a pipe
  }
  bool atEnd = false;
  String line;
  if (Positioned) {
    TStreamText Coding = kStreamText;
    if (!FindXMLRootLine(InStream, kRoot, DataID, Coding, line)) return false;
    (void)ReadLnStream(InStream, atEnd, 0, TStreamText::LowByte);  // the rest of the root's line
    return true;
  }
  const String want = LowerCase(StripLTBlanks(DataID));
  String id;
  bool utf8 = false;
  const auto NextLine = [&] {
    const String lowBytes = ReadLnStream(InStream, atEnd, 0, TStreamText::LowByte);
    return std::string(lowBytes.begin(), lowBytes.end());  // one byte a character
  };
  // A document that names no coding is read as the readers read it. A pipe has no position to
  // look ahead from: its lines up to the root's end tag are held and looked at instead.
  std::vector<std::string> held;
  {
    TMemoryStream head;
    while (!atEnd) {
      held.push_back(NextLine());
      head.Write(held.back().data(), static_cast<Int64>(held.back().size()));
      head.Write("\n", 1);
      if (LowerCase(AnsiToString(held.back())).find(u"</" + String(kRoot)) != String::npos) break;
    }
    head.Seek(0, soBeginning);
    utf8 = UnnamedUtf8Document(head, kRoot);
  }
  for (std::size_t i = 0; i < held.size() || !atEnd; ++i) {
    const std::string bytes = i < held.size() ? held[i] : NextLine();
    // XML has no NUL character: a document holding one is refused, as the readers refuse it.
    if (bytes.find('\0') != std::string::npos || !DecodeXMLLine(bytes, utf8, line)) return false;
    if (detail::IsRepListRootLine(line, want, id)) return true;
  }
  return false;
}

// ---- writing ----------------------------------------------------------------------------------

void TRLData::CheckXMLSize() const {
  if (TStringArray::XMLSizeAllowed(FNrOfCols, FNrOfRows)) return;
  throw EKYTRLDataError(detail::ComponentMessage(
      *this, u"the sizes " + IntToStr(FNrOfCols) + u" x " + IntToStr(FNrOfRows) +
                 u" exceed what the readers of the file take."));
}

void TRLData::WriteXML(TXMLWriter& W, Boolean CreateHeader, const String& DataID) const {
  CheckXMLSize();
  // The texts are checked before the first line: a refused one leaves the file or stream as it
  // was.
  CheckXMLAttr(u"id", DataID);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    CheckXMLText(FColumns.Name(c).View());
    CheckXMLText(FColumns.Format(c).View());
  }
  CheckXMLElementText(RepListXmlTags[xmlCommonHd], FCommonHeader);
  for (Integer r = 1; r <= FNrOfRows; ++r)
    for (Integer c = 0; c <= FNrOfCols; ++c) CheckXMLText(Strings->GetString(c, r).View());
  CheckXMLElementText(RepListXmlTags[xmlComment], FComment);
  W.WriteHeader(CreateHeader, u"TRLData");
  W.WriteRootStart(kRoot, DataID);
  W.WriteTextElement(kIndent, RepListXmlTags[xmlNumCols], IntToStr(FNrOfCols));
  W.WriteTextElement(kIndent, RepListXmlTags[xmlNumRows], IntToStr(FNrOfRows));
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    W.WriteLine(
        IndexedElement(RepListXmlTags[xmlColName], c, AnsiToString(FColumns.Name(c).View())));
    W.WriteLine(IndexedElement(RepListXmlTags[xmlColumnFormat], c,
                               AnsiToString(FColumns.Format(c).View())));
    W.WriteLine(IndexedElement(RepListXmlTags[xmlCheckedColumn], c, IntToStr(FColumns.Mode(c))));
  }
  W.WriteTextElement(kIndent, RepListXmlTags[xmlCommonHd], FCommonHeader);
  Int64 cells = 0;
  for (Integer r = 1; r <= FNrOfRows; ++r)
    for (Integer c = 0; c <= FNrOfCols; ++c) {
      const TStrArrayText raw = Strings->GetString(c, r);
      ReportCells(++cells);
      if (raw.Length() == 0) continue;
      W.WriteLine(String(kIndent) + u"<cell" + XMLAttr(u"ix", IntToStr(c)) +
                  XMLAttr(u"iy", IntToStr(r)) + u">" + XMLEscape(AnsiToString(raw.View())) +
                  u"</cell>");
    }
  W.WriteTextElement(kIndent, RepListXmlTags[xmlComment], FComment);
  W.WriteRootEnd(kRoot);
}

void TRLData::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) const {
  TXMLWriter w = XMLDocumentWriter(F);
  WriteXML(w, CreateHeader, DataID);
}

void TRLData::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader,
                               const String& DataID) const {
  TXMLWriter w = XMLDocumentWriter(OutStream);
  WriteXML(w, CreateHeader, DataID);
}

void TRLData::SaveAsXMLFile(const String& FName, const String& DataID) const {
  CheckXMLSize();
  TextFile f;
  f.AssignFile(FName);
  f.Rewrite();
  WriteToOpenXMLFile(f, true, DataID);
  f.CloseFile();
}

// ---- reading ----------------------------------------------------------------------------------

// A document as read, before it is checked against its declared size.
struct TRLData::TXMLDocument {
  struct TCellText {
    Int64 Col, Row;
    AnsiString Text;  // cut to a cell's length
  };
  struct TColumnText {
    Int64 Col;
    AnsiString Text;
  };
  String Id;
  std::optional<Int64> NumCols, NumRows;
  std::vector<TColumnText> Names, Formats, Modes;
  std::optional<String> CommonHeader, Comment;
  std::vector<TCellText> Cells;

  // The declared size is within the store's limits and every index lies inside it.
  bool Valid() const {
    if (!NumCols || !NumRows || *NumCols < 0 || *NumRows < 0) return false;
    const Int64 nc = *NumCols, nr = *NumRows;
    if (!TStringArray::XMLSizeAllowed(nc, nr)) return false;
    auto colsIn = [nc](const std::vector<TColumnText>& v) {
      return std::all_of(v.begin(), v.end(),
                         [nc](const auto& e) { return e.Col >= 1 && e.Col <= nc; });
    };
    if (!colsIn(Names) || !colsIn(Formats) || !colsIn(Modes)) return false;
    for (const TColumnText& m : Modes)
      if (m.Text != "0" && m.Text != "1" && m.Text != "2") return false;
    return std::all_of(Cells.begin(), Cells.end(), [nc, nr](const TCellText& e) {
      return e.Col >= 0 && e.Col <= nc && e.Row >= 1 && e.Row <= nr;
    });
  }
};

template <class Source>
Boolean TRLData::ReadXMLFrom(Source& S, const String& DataID, TStreamText Coding) {
  TXMLDocument doc;
  String rootLine;
  if (!FindRoot(S, DataID, rootLine, Coding)) return false;
  doc.Id = XMLRootID(rootLine);
  String attr, content;
  auto index = [&attr](StringView Name) -> Int64 {
    const auto v = WholeNumber(XMLAttrValue(attr, Name));
    return v ? *v : -1;
  };
  // The first Max characters of Text, which must be code page text (a character the code page
  // lacks is named with its place, never read as '?').
  auto cut = [&attr](const String& Text, std::size_t Max, StringView Element) {
    String Where = u"TRLData: " + String(Element);
    for (const StringView Index : {u"ix", u"iy"})
      if (const String v = XMLAttrValue(attr, String(Index)); !v.empty())
        Where += u" " + String(Index) + u"=" + v;
    return StringToAnsiChecked(Text, Where, Max);
  };
  for (;;) {
    const Integer tag = NextTag(S, attr, content, Coding);
    switch (tag) {
      case xmlNumCols:
      case xmlNumRows: {
        const auto v = WholeNumber(content);
        if (!v) return false;
        (tag == xmlNumCols ? doc.NumCols : doc.NumRows) = *v;
        break;
      }
      case xmlColName:
        doc.Names.push_back(
            {index(u"ix"), cut(content, TNameStrType::MaxLength(), RepListXmlTags[xmlColName])});
        break;
      case xmlColumnFormat:
        doc.Formats.push_back({index(u"ix"), cut(content, TColFmtString::MaxLength(),
                                                 RepListXmlTags[xmlColumnFormat])});
        break;
      case xmlCheckedColumn:
        doc.Modes.push_back({index(u"ix"), StringToAnsi(StripLTBlanks(content))});
        break;
      case xmlCommonHd:
        doc.CommonHeader = content;
        break;
      case xmlComment:
        doc.Comment = content;
        break;
      case xmlCell:
        doc.Cells.push_back({index(u"ix"), index(u"iy"),
                             cut(content, TStrArrayText::MaxLength(), RepListXmlTags[xmlCell])});
        if (OnPercentDone) ReportCells(static_cast<Int64>(doc.Cells.size()));
        break;
      case xmlEndReplist:
        if (!doc.Valid()) return false;
        TakeOverXML(doc);
        return true;
      default:
        // other tags are passed over; at the end of the input the document is incomplete
        if (Exhausted(S)) return false;
        break;
    }
  }
}

void TRLData::TakeOverXML(TXMLDocument& Doc) {
  const auto nc = static_cast<Integer>(*Doc.NumCols);
  const auto nr = static_cast<Integer>(*Doc.NumRows);
  TRLData t(nullptr);
  t.SetNrCols(std::max(nc, 1));
  t.SetNrRows(nr);
  if (t.FNrOfRows != nr) RaiseHeapError();
  for (auto& e : Doc.Names) t.FColumns.SetName(static_cast<Integer>(e.Col), TNameStrType(e.Text));
  for (auto& e : Doc.Formats)
    t.FColumns.SetFormat(static_cast<Integer>(e.Col), TColFmtString(e.Text));
  for (auto& e : Doc.Modes)
    t.FColumns.SetMode(static_cast<Integer>(e.Col), static_cast<TCheckMode>(e.Text[0] - '0'));
  if (nc == 0) {  // a list whose only column was removed
    t.FColumns.SetName(1, TNameStrType());
    t.FNrOfCols = 0;
  }
  for (auto& e : Doc.Cells)
    t.Strings->SetString(static_cast<Integer>(e.Col), static_cast<Integer>(e.Row),
                         TStrArrayText(e.Text));
  // The new store takes over the old one's handlers (those of a view, for instance).
  t.Strings->OnChange = std::move(Strings->OnChange);
  t.Strings->OnPercentDone = std::move(Strings->OnPercentDone);
  t.Strings->OnBeforeSortExchange = std::move(Strings->OnBeforeSortExchange);
  Strings = std::move(t.Strings);
  FColumns = std::move(t.FColumns);
  FNrOfCols = t.FNrOfCols;
  FNrOfRows = nr;
  FSortColumnPrim = FSortColumnSec = -1;
  FSortOrderPrim = FSortOrderSec = true;
  FCommonHeader = Doc.CommonHeader ? *Doc.CommonHeader : t.FCommonHeader;
  FComment = Doc.Comment ? *Doc.Comment : String();
  FDataID = Doc.Id;
  SetFeedback(std::max(FNrOfRows, 1));
  Strings->Changed();
}

Boolean TRLData::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXMLFrom(F, DataID, kStreamText);
}

Boolean TRLData::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXMLFrom(S, DataID, kStreamText); });
}

Boolean TRLData::ReadFromXMLString(const String& InString, const String& DataID) {
  // The text's characters as UTF-8, read as such whatever coding the document declares.
  TMemoryStream s;
  const std::string bytes = StringToUtf8(InString);
  if (!bytes.empty()) s.Write(bytes.data(), static_cast<Int64>(bytes.size()));
  s.Seek(0, soBeginning);
  return ReadXMLFrom(s, DataID, TStreamText::Utf8);
}

Boolean TRLData::LoadFromXMLFile(const String& FName, const String& DataID) {
  TextFile f;
  f.AssignFile(FName);
  f.Reset();
  const Boolean ok = ReadFromOpenXMLFile(f, DataID);
  f.CloseFile();
  return ok;
}

}  // namespace kyt
