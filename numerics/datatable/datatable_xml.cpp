// TDataTable: the XML element of a table, written through the suite's shared writer and read
// with its tag scanners. The layout is described in KYT_datatable.h.
#include <charconv>
#include <cmath>

#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "core/KYT_xmlfile_rootline.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/numtext.h"

namespace kyt {

using detail::Ix;
using namespace datatable;

namespace {

constexpr StringView ClassText = u"TDataTable";
constexpr StringView Indent = u"  ";
constexpr StringView Indent2 = u"    ";

const std::vector<String>& TagList() {
  static const std::vector<String> Tags(DTXmlTagNames.begin(), DTXmlTagNames.end());
  return Tags;
}

StringView TagName(TDTxmlTags t) {
  return DTXmlTagNames[t];
}

TDTxmlTags TagOf(Integer Ix) {
  return Ix >= 0 && Ix < xmlInvalid ? static_cast<TDTxmlTags>(Ix) : xmlInvalid;
}

String Attr(StringView Name, Integer v) {
  return XMLAttr(Name, IntToStr(v));
}

// The texts of one element as a reader meets them: the bytes of a file or stream (converted as
// its tag scanner converts them), or the characters of a String. Both give the same results for
// the same text: every byte stands for one character, and the characters that the numbers, the
// attribute syntax and the entities use are ASCII.
struct TByteTexts {
  using TView = std::string_view;
  const TXMLTagScanner& Scanner;
  String Text(TView v) const { return Scanner.Text(v); }
  static bool HasEntity(TView v) { return v.find('&') != TView::npos; }
  // Calls Fn(tag, attributes, content) for every element of Content; stops with false when Fn
  // does.
  template <class F>
  bool ForEachChild(TView Content, F Fn) const {
    TXMLTagScanner Child(Scanner, Content);
    while (Child.TagAhead()) {
      const TDTxmlTags t = TagOf(Child.Next(TagList()));  // before the views are taken
      // Only comments or processing instructions were left. A tag without a name ("<>", a
      // stray '<') is an element the table does not know, as in the String form: refused.
      if (Child.NoTagLeft()) return true;
      if (!Child.Closed() || !Fn(t, Child.Attributes(), Child.Content())) return false;
    }
    return true;
  }
};

struct TCharTexts {
  using TView = StringView;
  String Text(TView v) const { return String(v); }
  static bool HasEntity(TView v) { return v.find(u'&') != TView::npos; }
  // The children as ReadNextTagInString reads them one after the other, as views of Content.
  template <class F>
  bool ForEachChild(TView Content, F Fn) const {
    std::size_t At = 0;
    StringView Inner, Attributes;
    for (;;) {
      // Comments and processing instructions are passed over; no '<' left: the content is done
      // (the scanner would report the last entry either way).
      for (;;) {
        const std::size_t lt = Content.find(u'<', At);
        if (lt == TView::npos) return true;
        if (lt + 1 >= Content.size() || (Content[lt + 1] != u'!' && Content[lt + 1] != u'?')) break;
        const std::size_t gt = Content.find(u'>', lt);
        if (gt == TView::npos) return false;  // a comment cut off
        At = gt + 1;
      }
      bool Closed = true;
      const TDTxmlTags t =
          TagOf(detail::ReadNextTagView(Content, At, TagList(), Attributes, Inner, &Closed));
      if (!Closed || !Fn(t, Attributes, Inner)) return false;
    }
  }
};

// ScanForXMLAttrib on a view of either kind; the attribute names are short ASCII words.
inline std::string_view AttrOf(std::string_view Attributes, std::string_view Name) {
  return ScanForXMLAttrib(Attributes, Name);
}
inline StringView AttrOf(StringView Attributes, std::string_view Name) {
  Char Wide[16];
  const std::size_t n = std::min(Name.size(), std::size(Wide));
  for (std::size_t i = 0; i < n; ++i) Wide[i] = static_cast<unsigned char>(Name[i]);
  return detail::XMLAttribView(Attributes, StringView(Wide, n));
}

// Unescaped text of an attribute value or a content: the view itself when it holds no entity.
template <class Texts, class V>
std::optional<Integer> IntText(const Texts& T, const V& v) {
  if (!Texts::HasEntity(v)) return XMLIntegerText(typename Texts::TView(v));
  return XMLIntegerText(StringView(XMLUnescape(T.Text(v))));
}

template <class Texts>
std::optional<Integer> IntAttr(const Texts& T, typename Texts::TView Attributes,
                               std::string_view Name) {
  const auto v = AttrOf(Attributes, Name);
  return IntText(T, typename Texts::TView(v));
}

}  // namespace

void detail::AppendTableValueText(std::string& Out, Double x, Integer Precision) {
  if (Precision < 1 || !std::isfinite(x)) {
    AppendNumberText(Out, x);
    return;
  }
  char Buf[64];
  const char* End =
      std::to_chars(Buf, Buf + sizeof Buf, x, std::chars_format::general, std::min(Precision, 17))
          .ptr;
  // The largest values rounded to few digits (1.8e+308) lie beyond the Double range, where
  // the readers clamp: they are written exactly instead.
  if (BeyondDoubleRange(std::string_view(Buf, static_cast<std::size_t>(End - Buf))))
    AppendNumberText(Out, x);
  else
    Out.append(Buf, static_cast<std::size_t>(End - Buf));
}

String detail::TableValueText(Double x, Integer Precision) {
  std::string Bytes;
  AppendTableValueText(Bytes, x, Precision);
  return AnsiToString(Bytes);
}

// ---- writing ----------------------------------------------------------------------------------

String detail::FileSizeError(const TDataTable& T) {
  const Integer NC = T.NrOfColumns(), NR = T.NrOfRows();
  if (NC < 1 || NR < 1 || FileSizeAllowed(NC, NR)) return {};
  return u"Component \"" + T.Name() + u"\": the table's " + IntToStr(NC) + u" x " + IntToStr(NR) +
         u" cells exceed what the readers of the file take (at most " +
         IntToStr(MaxTableFileColumns) + u" columns and " + IntToStr(MaxMatFileCells) + u" cells).";
}

template <class Sink>
void TDataTable::WriteXml(Sink& Dest, Boolean CreateHeader, Integer Precision,
                          const String& DataID) const {
  // The readers refuse a size element beyond these limits: such a table is not written.
  if (const String Error = detail::FileSizeError(*this); !Error.empty())
    throw EKYTDataTableError(Error);
  // The texts are checked before the first line: a refused one leaves the stream as it was.
  CheckXMLAttr(u"id", DataID);
  CheckXMLElementText(TagName(xmlComment), FComment);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    CheckXMLText(FColName[Ix(c)].View());
    for (const auto& Id : Spec(c).IDs) CheckXMLText(Id.View());
  }
  for (Integer r = 1; r <= FNrOfRows; ++r) CheckXMLText(FRowName[Ix(r)].View());
  TXMLWriter W = XMLDocumentWriter(Dest);
  W.WriteHeader(CreateHeader, ClassText);
  W.WriteRootStart(TagName(xmlDataTableId), DataID);
  W.WriteTextElement(Indent, TagName(xmlComment), FComment);
  W.WriteEmptyElement(Indent, TagName(xmlSize),
                      Attr(u"columns", FNrOfCols) + Attr(u"rows", FNrOfRows));
  auto Open = [&](TDTxmlTags t) { W.WriteLine(String(Indent) + u'<' + String(TagName(t)) + u'>'); };
  auto Close = [&](TDTxmlTags t) {
    W.WriteLine(String(Indent) + u"</" + String(TagName(t)) + u'>');
  };
  // A child element with an index attribute: <col ix="3">text</col>.
  auto Indexed = [&](TDTxmlTags t, Integer i, StringView Text) {
    W.WriteLine(String(Indent2) + u'<' + String(TagName(t)) + Attr(u"ix", i) + u'>' +
                XMLEscape(Text) + u"</" + String(TagName(t)) + u'>');
  };
  Open(xmlColNames);
  for (Integer c = 1; c <= FNrOfCols; ++c)
    Indexed(xmlColId, c, AnsiToString(FColName[Ix(c)].View()));
  Close(xmlColNames);
  Open(xmlRowNames);
  for (Integer r = 1; r <= FNrOfRows; ++r)
    Indexed(xmlRowId, r, AnsiToString(FRowName[Ix(r)].View()));
  Close(xmlRowNames);
  Open(xmlColAttrib);
  for (Integer c = 1; c <= FNrOfCols; ++c) Indexed(xmlColId, c, IntToStr(FColAtt[Ix(c)]));
  Close(xmlColAttrib);
  Open(xmlRowAttrib);
  for (Integer r = 1; r <= FNrOfRows; ++r) Indexed(xmlRowId, r, IntToStr(FRowAtt[Ix(r)]));
  Close(xmlRowAttrib);
  Open(xmlDataCells);
  // The cell lines are ASCII: formatted as bytes and handed on in blocks of about 64 KiB.
  std::string Block;
  Block.reserve(66000);
  char Buf[16];
  auto Number = [&](Integer v) { Block.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, v).ptr); };
  for (Integer c = 1; c <= FNrOfCols; ++c)
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      Block += "    <cell c=\"";
      Number(c);
      Block += "\" r=\"";
      Number(r);
      if (State(c, r) != 0) {
        Block += "\" s=\"";
        Number(State(c, r));
      }
      Block += "\">";
      detail::AppendTableValueText(Block, FMat->GetVal(c, r), Precision);
      Block += "</cell>\r\n";
      if (Block.size() > 65536) {
        W.WriteBytes(Block);
        Block.clear();
      }
    }
  W.WriteBytes(Block);
  Close(xmlDataCells);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    const TVTypeSpec& S = Spec(c);
    W.WriteLine(String(Indent) + u"<vardef" + Attr(u"col", c) + Attr(u"type", S.MScaleType) + u'>');
    for (Integer i = 0; i <= MaxNominalIx; ++i)
      if (S.IDs[static_cast<std::size_t>(i)].Length() > 0)
        W.WriteLine(String(Indent2) + u"<idf" + Attr(u"ix", i) + u'>' +
                    XMLEscape(AnsiToString(S.IDs[static_cast<std::size_t>(i)].View())) + u"</idf>");
    Close(xmlVarType);
  }
  W.WriteRootEnd(TagName(xmlDataTableId));
}

void TDataTable::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, Integer Precision,
                                    const String& DataID) const {
  WriteXml(F, CreateHeader, Precision, DataID);
}

void TDataTable::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, Integer Precision,
                                  const String& DataID) const {
  WriteXml(OutStream, CreateHeader, Precision, DataID);
}

void TDataTable::SaveAsXMLFile(const String& FName, Integer Precision, const String& DataID) const {
  TextFile F;
  F.AssignFile(FName);
  F.Rewrite();
  WriteToOpenXMLFile(F, true, Precision, DataID);
  F.CloseFile();
}

// ---- reading ----------------------------------------------------------------------------------

// What an element has announced so far; taken by the table at the end tag.
struct TDataTable::TXmlStage {
  Integer NC = 0, NR = 0;
  Int64 Bytes = 0;  // the element's text read so far (at least)
  String Comment;
  std::vector<std::pair<Integer, TDTNameStr>> ColNames, RowNames;
  std::vector<std::pair<Integer, Integer>> ColAtt, RowAtt;
  struct TCell {
    Integer c, r;
    Double v;
    Byte s;
  };
  std::vector<TCell> Cells;
  struct TVarDef {
    Integer Col;
    TMScaleType Type;
    std::vector<std::pair<Integer, TNominalIDStr>> IDs;
  };
  std::vector<TVarDef> VarDefs;
  bool ColOk(Integer c) const { return c >= 1 && c <= NC; }
  bool RowOk(Integer r) const { return r >= 1 && r <= NR; }
};

template <class Texts>
Integer TDataTable::ProcessXmlTag(TDTxmlTags Tag, typename Texts::TView Attributes,
                                  typename Texts::TView Content, const Texts& T, TXmlStage& Stage) {
  using TView = typename Texts::TView;
  // The size comes first: everything after it is checked against it.
  if (Tag != xmlSize && Tag != xmlComment && Tag != xmlDataTableEndId && Stage.NC == 0) return -1;
  // A name keeps the first MaxLength characters of the code page: a character among them that
  // the code page lacks is named with its place, never read as '?'.
  auto Name = [&](TView C, const String& Where, std::size_t Kept) {
    return StringToAnsiChecked(XMLUnescape(T.Text(C)), Where, Kept);
  };
  switch (Tag) {
    case xmlComment:
      Stage.Comment = RemoveControlChars(XMLUnescape(T.Text(Content)));
      return 0;
    case xmlSize: {
      // A second size would change what the staged parts were checked against: refused.
      if (Stage.NC != 0) return -1;
      const auto nc = IntAttr(T, Attributes, "columns"), nr = IntAttr(T, Attributes, "rows");
      if (!nc || !nr || !detail::FileSizeAllowed(*nc, *nr)) return -1;
      Stage.NC = *nc;
      Stage.NR = *nr;
      return 0;
    }
    case xmlColNames:
    case xmlRowNames:
    case xmlColAttrib:
    case xmlRowAttrib: {
      const bool Cols = Tag == xmlColNames || Tag == xmlColAttrib;
      const bool Names = Tag == xmlColNames || Tag == xmlRowNames;
      const bool Ok = T.ForEachChild(Content, [&](TDTxmlTags t, TView A, TView C) {
        if (t != (Cols ? xmlColId : xmlRowId)) return false;
        const auto i = IntAttr(T, A, "ix");
        if (!i || !(Cols ? Stage.ColOk(*i) : Stage.RowOk(*i))) return false;  // cannot be placed
        if (Names) {
          (Cols ? Stage.ColNames : Stage.RowNames)
              .emplace_back(
                  *i, TDTNameStr(Name(C, (Cols ? u"column name " : u"row name ") + IntToStr(*i),
                                      TDTNameStr::MaxLength())));
          return true;
        }
        const auto v = IntText(T, C);
        if (!v) return false;
        (Cols ? Stage.ColAtt : Stage.RowAtt).emplace_back(*i, *v);
        return true;
      });
      return Ok ? 0 : -1;
    }
    case xmlDataCells: {
      // Room for the cells that the content can hold (a cell takes more than 16 characters),
      // never more than the size allows.
      Stage.Cells.reserve(static_cast<std::size_t>(
          std::min<Int64>(Int64{Stage.NC} * Stage.NR, static_cast<Int64>(Content.size() / 16))));
      const bool Ok = T.ForEachChild(Content, [&](TDTxmlTags t, TView A, TView C) {
        if (t != xmlCellID) return false;
        const auto c = IntAttr(T, A, "c"), r = IntAttr(T, A, "r");
        const auto s = AttrOf(A, "s");
        const auto st = s.empty() ? std::optional<Integer>(0) : IntText(T, TView(s));
        // XMLNumberText refuses what ParseMatrixNumber would clamp (beyond the Doubles).
        const auto v = Texts::HasEntity(C) ? XMLNumberText(StringView(XMLUnescape(T.Text(C))))
                                           : XMLNumberText(C);
        if (!c || !r || !st || *st < 0 || *st > 255 || !v) return false;
        if (!Stage.ColOk(*c) || !Stage.RowOk(*r)) return false;  // a cell outside the table
        Stage.Cells.push_back({*c, *r, *v, static_cast<Byte>(*st)});
        return true;
      });
      return Ok ? 0 : -1;
    }
    case xmlVarType: {
      const auto c = IntAttr(T, Attributes, "col"), t = IntAttr(T, Attributes, "type");
      // A column outside the table cannot take the definition: refused, as a cell there is.
      if (!c || !t || *t < stUnknown || *t > stRatio || !Stage.ColOk(*c)) return -1;
      TXmlStage::TVarDef Def{*c, static_cast<TMScaleType>(*t), {}};
      const bool Ok = T.ForEachChild(Content, [&](TDTxmlTags k, TView A, TView C) {
        if (k != xmlVarIdentifier) return false;
        const auto i = IntAttr(T, A, "ix");
        if (i && *i >= 0 && *i <= MaxNominalIx)
          Def.IDs.emplace_back(
              *i,
              TNominalIDStr(Name(C, u"identifier " + IntToStr(*i) + u" of column " + IntToStr(*c),
                                 TNominalIDStr::MaxLength())));
        return true;
      });
      if (!Ok) return -1;
      Stage.VarDefs.push_back(std::move(Def));
      return 0;
    }
    case xmlDataTableEndId:
      if (Stage.NC == 0) return -1;
      // A large size must be backed by the element's text: a table of more cells than the
      // element has bytes cannot have been written by the suite (more than 20 bytes a cell), and
      // taking it would let a few bytes allocate rows and cells by the million.
      if (Int64{Stage.NC} * Stage.NR > std::max<Int64>(Stage.Bytes, MaxUnbackedFileCells))
        return -1;
      return 1;
    default:
      return -1;  // xmlInvalid, a nested root or an element out of its place
  }
}

void TDataTable::TakeXmlStage(TXmlStage& Stage) {
  {
    THeldEvents Held(*this);
    Resize(Stage.NC, Stage.NR);
    TMatrixDetach Detached(*this);
    // Everything the element does not give takes the value of a new table.
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      FColName[Ix(c)] = TDTNameStr("C-" + std::to_string(c));
      FColAtt[Ix(c)] = 0;
      FVType[Ix(c)] = detail::IntervalSpec();
      std::fill(FCState[Ix(c)].begin(), FCState[Ix(c)].end(), Byte{0});
    }
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      FRowName[Ix(r)] = TDTNameStr("R-" + std::to_string(r));
      FRowAtt[Ix(r)] = 0;
    }
    FMat->Fill(0.0);
    FComment = Stage.Comment;
    for (const auto& [i, n] : Stage.ColNames) FColName[Ix(i)] = n;
    for (const auto& [i, n] : Stage.RowNames) FRowName[Ix(i)] = n;
    for (const auto& [i, a] : Stage.ColAtt) FColAtt[Ix(i)] = a;
    for (const auto& [i, a] : Stage.RowAtt) FRowAtt[Ix(i)] = a;
    for (const auto& d : Stage.VarDefs) {
      TVTypeSpec& S = Spec(d.Col);
      S.MScaleType = d.Type;
      S.IDs.Clear();
      for (const auto& [i, id] : d.IDs) S.IDs.Set(static_cast<std::size_t>(i), id);
    }
    for (const auto& k : Stage.Cells) {
      FMat->SetVal(k.c, k.r, k.v);
      State(k.c, k.r) = k.s;
    }
  }
  ChangedData();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
}

template <class Source>
Boolean TDataTable::ReadXml(Source& Src, const String& DataID) {
  TStreamText Coding;
  if (!FindXMLDocumentRoot(Src, TagName(xmlDataTableId), DataID, Coding)) return false;
  TXmlStage Stage;
  TXMLTagScanner Scan = XMLDocumentScanner(Src, Coding);
  const TByteTexts Texts{Scan};
  for (;;) {
    const TDTxmlTags t = TagOf(Scan.Next(TagList()));
    Stage.Bytes +=
        static_cast<Int64>(Scan.Name().size() + Scan.Attributes().size() + Scan.Content().size()) +
        2;
    const Integer Step = ProcessXmlTag(t, Scan.Attributes(), Scan.Content(), Texts, Stage);
    if (Step < 0) return false;
    if (Step == 1) break;
  }
  TakeXmlStage(Stage);
  return true;
}

Boolean TDataTable::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXml(F, DataID);
}

Boolean TDataTable::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXml(S, DataID); });
}

Boolean TDataTable::LoadFromXMLFile(const String& FName, const String& DataID) {
  TextFile F;
  F.AssignFile(FName);
  F.Reset();
  const Boolean Ok = ReadFromOpenXMLFile(F, DataID);
  F.CloseFile();
  return Ok;
}

Boolean TDataTable::ReadFromXMLString(const String& InString, Integer& StartAt,
                                      const String& DataID) {
  return ReadFromXMLText(InString, StartAt, DataID);
}

namespace {

// The position of the '<' of the first datatable root tag at or after Pos that IsXMLRootLine
// accepts for DataID, found as DetectNextTagInString finds tags in the source that Source(p)
// gives from position p; 0 when there is none.
template <class SourceAt>
Integer FindTableRoot(SourceAt Source, Integer Pos, const String& DataID) {
  static const std::vector<String> Root{String(TagName(xmlDataTableId))};
  for (;;) {
    Integer Second = 0;
    String RootAttributes;
    bool IsEnd = false;
    auto Src = Source(Pos);
    if (detail::DetectNextTag(Src, Pos, Second, Root, RootAttributes, IsEnd) < 0) return 0;
    const String Line = u'<' + String(TagName(xmlDataTableId)) + u' ' + RootAttributes + u'>';
    if (!IsEnd && IsXMLRootLine(Line, TagName(xmlDataTableId), DataID)) return Pos;
    Pos = Second + 1;
  }
}

}  // namespace

template <class Texts>
Boolean TDataTable::TakeXmlContent(typename Texts::TView Content, const Texts& T) {
  using TView = typename Texts::TView;
  // The scanner took the content up to the end tag; it is read child by child and the end
  // stands for itself.
  TXmlStage Stage;
  Stage.Bytes = static_cast<Int64>(Content.size());
  const bool Ok = T.ForEachChild(Content, [&](TDTxmlTags t, TView A, TView C) {
    return ProcessXmlTag(t, A, C, T, Stage) == 0;
  });
  if (!Ok || ProcessXmlTag(xmlDataTableEndId, TView(), TView(), T, Stage) != 1) return false;
  TakeXmlStage(Stage);
  return true;
}

Boolean TDataTable::ReadFromXMLText(StringView InString, Integer& StartAt, const String& DataID) {
  const Integer From = std::max(StartAt, 1);
  const Integer Pos = FindTableRoot(
      [&](Integer P) {
        return detail::TStringSource{InString, P};
      },
      From, DataID);
  if (Pos == 0) return false;
  auto At = static_cast<std::size_t>(Pos - 1);
  StringView Content, Attributes;
  bool Closed = true;
  detail::ReadNextTagView(InString, At, TagList(), Attributes, Content, &Closed);
  // A NUL as it stands is no XML character (older writers of the suite wrote it as &#0;): the table
  // is refused when one stands in what the search passed over, in the element or after its end tag
  // up to the next element, as the root search of a file or stream refuses it.
  const StringView Read =
      InString.substr(static_cast<std::size_t>(From - 1), At - static_cast<std::size_t>(From - 1));
  if (Read.find(u'\0') != StringView::npos ||
      detail::TXMLTrailScan(true).HoldsNulIn(InString.substr(At)))
    return false;
  StartAt = static_cast<Integer>(At + 1);
  // A text that ends before the table's end tag holds a cut table.
  return Closed && TakeXmlContent(Content, TCharTexts{});
}

Boolean TDataTable::ReadFromXMLBytes(const TXMLTagScanner& Parent, std::string_view Bytes,
                                     const String& DataID) {
  const Integer Pos = FindTableRoot(
      [&](Integer P) {
        return detail::TAnsiSource{Bytes, P};
      },
      1, DataID);
  // A NUL as it stands anywhere in the text is no XML character: refused.
  if (Pos == 0 || Bytes.find('\0') != std::string_view::npos) return false;
  TXMLTagScanner Scan(Parent, Bytes.substr(static_cast<std::size_t>(Pos - 1)));
  Scan.Next(TagList());
  return Scan.Closed() && TakeXmlContent(Scan.Content(), TByteTexts{Scan});
}

}  // namespace kyt
