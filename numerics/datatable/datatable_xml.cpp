// TDataTable: the XML element of a table, written through the suite's shared writer and read
// with its tag scanners. The layout is described in KYT_datatable.h.
#include <charconv>
#include <cmath>

#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"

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

// A whole decimal number in the Integer range; nullopt for any other text.
std::optional<Integer> ParseInt(const String& Text) {
  const String v = StripLTBlanks(Text);
  if (!IsValidDecInt(v) || v.size() > 11) return std::nullopt;
  const Int64 x = std::stoll(StringToAnsi(v));
  if (x < INT32_MIN || x > INT32_MAX) return std::nullopt;
  return static_cast<Integer>(x);
}

std::optional<Integer> IntAttr(StringView Attributes, StringView Name) {
  return ParseInt(XMLAttrValue(Attributes, Name));
}

std::optional<Integer> IntContent(StringView Content) {
  return ParseInt(XMLUnescape(Content));
}

// Calls Fn(tag, raw attributes, raw content) for every element of Content; stops with false
// when Fn does.
template <class F>
bool ForEachChild(const String& Content, F Fn) {
  Integer Pos = 1;
  String Inner, Attributes;
  for (;;) {
    // No '<' left: the content is done (the scanner would report the last entry either way).
    if (Content.find(u'<', static_cast<std::size_t>(Pos - 1)) == String::npos) return true;
    const TDTxmlTags t = TagOf(ReadNextTagInString(Content, Pos, TagList(), Inner, Attributes));
    if (!Fn(t, Attributes, Inner)) return false;
  }
}

}  // namespace

String detail::TableValueText(Double x, Integer Precision) {
  if (Precision < 1 || !std::isfinite(x)) return MatrixValueText(x);
  char Buf[64];
  const auto Res =
      std::to_chars(Buf, Buf + sizeof Buf, x, std::chars_format::general, std::min(Precision, 17));
  return AnsiToString(std::string_view(Buf, static_cast<std::size_t>(Res.ptr - Buf)));
}

// ---- writing ----------------------------------------------------------------------------------

template <class Sink>
void TDataTable::WriteXml(Sink& Dest, Boolean CreateHeader, Integer Precision,
                          const String& DataID) const {
  TXMLWriter W(Dest);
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
  for (Integer c = 1; c <= FNrOfCols; ++c)
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      String Line = String(Indent2) + u"<cell" + Attr(u"c", c) + Attr(u"r", r);
      if (State(c, r) != 0) Line += Attr(u"s", State(c, r));
      Line += u'>' + detail::TableValueText(FMat->GetVal(c, r), Precision) + u"</cell>";
      W.WriteLine(Line);
    }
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

Integer TDataTable::ProcessXmlTag(TDTxmlTags Tag, const String& Attributes, const String& Content,
                                  TXmlStage& Stage) {
  // The size comes first: everything after it is checked against it.
  if (Tag != xmlSize && Tag != xmlComment && Tag != xmlDataTableEndId && Stage.NC == 0) return -1;
  switch (Tag) {
    case xmlComment:
      Stage.Comment = RemoveControlChars(XMLUnescape(Content));
      return 0;
    case xmlSize: {
      const auto nc = IntAttr(Attributes, u"columns"), nr = IntAttr(Attributes, u"rows");
      if (!nc || !nr || *nc < 1 || *nr < 1 || *nc > MaxTableFileColumns ||
          Int64{*nc} * *nr > MaxMatFileCells)
        return -1;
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
      const bool Ok = ForEachChild(Content, [&](TDTxmlTags t, const String& A, const String& C) {
        if (t != (Cols ? xmlColId : xmlRowId)) return false;
        const auto i = IntAttr(A, u"ix");
        if (!i || !(Cols ? Stage.ColOk(*i) : Stage.RowOk(*i))) return true;  // beyond: skipped
        if (Names) {
          (Cols ? Stage.ColNames : Stage.RowNames)
              .emplace_back(*i, TDTNameStr(StringToAnsi(XMLUnescape(C))));
          return true;
        }
        const auto v = IntContent(C);
        if (!v) return false;
        (Cols ? Stage.ColAtt : Stage.RowAtt).emplace_back(*i, *v);
        return true;
      });
      return Ok ? 0 : -1;
    }
    case xmlDataCells: {
      const bool Ok = ForEachChild(Content, [&](TDTxmlTags t, const String& A, const String& C) {
        if (t != xmlCellID) return false;
        const auto c = IntAttr(A, u"c"), r = IntAttr(A, u"r");
        const String s = XMLAttrValue(A, u"s");
        const auto st = s.empty() ? std::optional<Integer>(0) : IntAttr(A, u"s");
        const auto v = detail::ParseMatrixNumber(StripLTBlanks(XMLUnescape(C)));
        if (!c || !r || !st || *st < 0 || *st > 255 || !v) return false;
        if (Stage.ColOk(*c) && Stage.RowOk(*r))
          Stage.Cells.push_back({*c, *r, *v, static_cast<Byte>(*st)});
        return true;
      });
      return Ok ? 0 : -1;
    }
    case xmlVarType: {
      const auto c = IntAttr(Attributes, u"col"), t = IntAttr(Attributes, u"type");
      if (!c || !t || *t < stUnknown || *t > stRatio) return -1;
      TXmlStage::TVarDef Def{*c, static_cast<TMScaleType>(*t), {}};
      const bool Ok = ForEachChild(Content, [&](TDTxmlTags k, const String& A, const String& C) {
        if (k != xmlVarIdentifier) return false;
        const auto i = IntAttr(A, u"ix");
        if (i && *i >= 0 && *i <= MaxNominalIx)
          Def.IDs.emplace_back(*i, TNominalIDStr(StringToAnsi(XMLUnescape(C))));
        return true;
      });
      if (!Ok) return -1;
      if (Stage.ColOk(*c)) Stage.VarDefs.push_back(std::move(Def));
      return 0;
    }
    case xmlDataTableEndId:
      return Stage.NC == 0 ? -1 : 1;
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
      S.IDs.fill(TNominalIDStr());
      for (const auto& [i, id] : d.IDs) S.IDs[static_cast<std::size_t>(i)] = id;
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
  if (!FindXMLRoot(Src, TagName(xmlDataTableId), DataID)) return false;
  TXmlStage Stage;
  String Attributes, Content;
  for (;;) {
    Integer Ix;
    if constexpr (std::is_same_v<Source, TextFile>)
      Ix = ReadNextTagInTextFile(Src, TagList(), Attributes, Content);
    else
      Ix = ReadNextTagInStream(Src, TagList(), Attributes, Content);
    const Integer Step = ProcessXmlTag(TagOf(Ix), Attributes, Content, Stage);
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
  return ReadXml(InStream, DataID);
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
  static const std::vector<String> Root{String(TagName(xmlDataTableId))};
  Integer Pos = std::max(StartAt, 1);
  for (;;) {
    Integer Second = 0;
    String RootAttributes;
    bool IsEnd = false;
    if (DetectNextTagInString(InString, Pos, Second, Root, RootAttributes, IsEnd) < 0) return false;
    const String Line = u'<' + String(TagName(xmlDataTableId)) + u' ' + RootAttributes + u'>';
    if (IsEnd || !IsXMLRootLine(Line, TagName(xmlDataTableId), DataID)) {
      Pos = Second + 1;
      continue;
    }
    String Content, Attributes;
    ReadNextTagInString(InString, Pos, TagList(), Content, Attributes);
    StartAt = Pos;
    // The scanner took the content up to the end tag; it is read child by child and the end
    // stands for itself.
    TXmlStage Stage;
    const bool Ok = ForEachChild(Content, [&](TDTxmlTags t, const String& A, const String& C) {
      return ProcessXmlTag(t, A, C, Stage) == 0;
    });
    if (!Ok || ProcessXmlTag(xmlDataTableEndId, {}, {}, Stage) != 1) return false;
    TakeXmlStage(Stage);
    return true;
  }
}

}  // namespace kyt
