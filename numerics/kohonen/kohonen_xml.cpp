// TKohonen: the map's XML element, written through the suite's shared writer and read with its
// tag scanners. The layout is described in KYT_kohonen.h.
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "core/KYT_xmlfile_rootline.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"

namespace kyt {

using namespace kohonen;

namespace {

constexpr StringView ClassText = u"TKohonen";
constexpr StringView Indent = u"  ";

StringView TagName(TKohonenXMLTag t) {
  return KohonenXMLTagNames[t];
}

const std::vector<String>& TagList() {
  static const std::vector<String> Tags(KohonenXMLTagNames.begin(), KohonenXMLTagNames.end());
  return Tags;
}

// The texts of a tag come as characters of a String or, for a cell, as the bytes of the file or
// stream, one byte a character (see ReadXML): the parsers below take both alike.

// A number as XMLNumberText reads it: one beyond the Doubles is refused.
std::optional<Double> ParseNumber(StringView Text) {
  return XMLNumberText(Text);
}

// Appends the blank-separated numbers of Text to Dest; false when a word is not a number or
// the count is not Count (Dest may then hold some of them).
template <class C>
bool ParseNumbers(std::basic_string_view<C> Text, std::size_t Count, std::vector<Double>& Dest) {
  std::size_t Found = 0;
  std::size_t i = 0;
  while (i < Text.size()) {
    if (IsXMLSpace(Text[i])) {
      ++i;
      continue;
    }
    std::size_t e = i;
    while (e < Text.size() && !IsXMLSpace(Text[e])) ++e;
    if (++Found > Count) return false;
    const auto v = XMLNumberText(Text.substr(i, e - i));
    if (!v) return false;
    Dest.push_back(*v);
    i = e;
  }
  return Found == Count;
}

}  // namespace

namespace detail {

// A map element read aside: the scalar values start as the map's own, cells and scaling
// values are kept in input order (so memory grows only with the input) and laid out when the
// element is complete.
struct TKohonenXmlStage {
  Integer SizeX = 1, SizeY = 1, NrInSens = 1, MaxNeighb = 0, MaxSteps = 0, CurStep = 0;
  Double MaxAlpha = 0.0;
  Boolean Cyclic = false;
  String Comment;
  // Fixed once the first cell or meanstddev arrives.
  bool SizesFixed = false;
  std::vector<std::size_t> CellIx;  // storage index of each cell read
  std::vector<Double> CellValues;   // NrInSens weights per cell read
  struct TScale {
    Integer Ix;
    Double Mean, StdDev;
  };
  std::vector<TScale> Scales;
  Int64 Bytes = 0;  // the element's text read so far (at least)

  bool FixSizes() {
    if (SizesFixed) return true;
    if (SizeX < 1 || SizeY < 1 || NrInSens < 1) return false;
    const std::array<Integer, 3> Sizes{SizeX, SizeY, NrInSens};
    if (!MatFileSizeAllowed(Sizes)) return false;
    SizesFixed = true;
    return true;
  }

  bool SetSize(Integer& Field, StringView Content) {
    const auto v = XMLIntegerText(Content);
    if (!v || *v < 1 || (SizesFixed && *v != Field)) return false;
    Field = *v;
    return true;
  }

  static bool SetInt(Integer& Field, StringView Content) {
    const auto v = XMLIntegerText(Content);
    if (!v) return false;
    Field = *v;
    return true;
  }

  // 1 at the end tag, -1 for a tag that makes the element unusable, 0 otherwise.
  Integer Take(TKohonenXMLTag Tag, StringView Attributes, StringView Content) {
    bool Ok = true;
    switch (Tag) {
      case xmlSizeX:
        Ok = SetSize(SizeX, Content);
        break;
      case xmlSizeY:
        Ok = SetSize(SizeY, Content);
        break;
      case xmlNrInsens:
        Ok = SetSize(NrInSens, Content);
        break;
      case xmlComment:
        Comment = String(Content);
        break;
      case xmlMaxNeighb:
        Ok = SetInt(MaxNeighb, Content);
        break;
      case xmlMaxSteps:
        Ok = SetInt(MaxSteps, Content);
        break;
      case xmlCurStep: {
        // Below the largest Integer, so that the next step can be counted.
        const auto v = XMLIntegerText(Content);
        Ok = v && *v >= 0 && *v < std::numeric_limits<Integer>::max();
        if (Ok) CurStep = *v;
        break;
      }
      case xmlMaxAlpha: {
        const auto v = ParseNumber(Content);
        Ok = v.has_value();
        if (Ok) MaxAlpha = *v;
        break;
      }
      case xmlCyclic: {
        const String v = UpperCase(WithoutXMLSpace(StringView(Content)));
        Ok = v == KohonenBoolTexts[0] || v == KohonenBoolTexts[1];
        if (Ok) Cyclic = v == KohonenBoolTexts[1];
        break;
      }
      case xmlCell:
        return TakeCell(Attributes, Content);
      case xmlMeanStdDev: {
        if (!FixSizes()) return -1;
        const auto iw = XMLIntegerText(XMLAttrValue(Attributes, u"iw"));
        const auto m = ParseNumber(XMLAttrValue(Attributes, u"mean"));
        const auto sd = ParseNumber(XMLAttrValue(Attributes, u"stddev"));
        Ok = iw && *iw >= 1 && *iw <= NrInSens && m && sd;
        if (Ok) Scales.push_back({*iw, *m, *sd});
        break;
      }
      case xmlEndKohonen:
        // The map's weights must be backed by the element's text (see MaxUnbackedFileCells),
        // and the weights per cell are the columns of the training data: bounded as columns.
        if (!FixSizes() || NrInSens > MaxMatFileColumns ||
            Int64{SizeX} * SizeY * NrInSens > std::max(Bytes, MaxUnbackedFileCells))
          return -1;
        return 1;
      case xmlInvalid:
        return -1;
    }
    return Ok ? 0 : -1;
  }

  // A cell, as Take: its texts as a String gives them, or bytes without entities.
  template <class C>
  Integer TakeCell(std::basic_string_view<C> Attributes, std::basic_string_view<C> Content) {
    if (!FixSizes()) return -1;
    std::optional<Integer> ix, iy;
    if constexpr (sizeof(C) == 1) {
      ix = XMLIntegerText(ScanForXMLAttrib(Attributes, "ix"));
      iy = XMLIntegerText(ScanForXMLAttrib(Attributes, "iy"));
    } else {
      ix = XMLIntegerText(XMLAttrValue(Attributes, u"ix"));
      iy = XMLIntegerText(XMLAttrValue(Attributes, u"iy"));
    }
    if (!ix || !iy || *ix < 1 || *ix > SizeX || *iy < 1 || *iy > SizeY) return -1;
    CellIx.push_back(static_cast<std::size_t>(*ix - 1) * static_cast<std::size_t>(SizeY) +
                     static_cast<std::size_t>(*iy - 1));
    return ParseNumbers(Content, static_cast<std::size_t>(NrInSens), CellValues) ? 0 : -1;
  }
};

}  // namespace detail

// ---- writing -----------------------------------------------------------------------------------

template <class Sink>
void TKohonen::WriteXML(Sink& Dest, Boolean CreateHeader, const String& DataID) const {
  // The readers refuse a map of more weights or columns than a dense matrix file holds.
  detail::CheckMatFileSize(ClassText, std::array<Integer, 3>{FSizeX, FSizeY, FNrInSens});
  // The texts are checked before the first line: a refused one leaves the stream as it was.
  CheckXMLAttr(u"id", DataID);
  CheckXMLElementText(TagName(xmlComment), FComment);
  TXMLWriter W = XMLDocumentWriter(Dest);
  W.WriteHeader(CreateHeader, ClassText);
  W.WriteRootStart(KohonenXMLRoot, DataID);
  W.WriteTextElement(Indent, TagName(xmlSizeX), IntToStr(FSizeX));
  W.WriteTextElement(Indent, TagName(xmlSizeY), IntToStr(FSizeY));
  W.WriteTextElement(Indent, TagName(xmlComment), FComment);
  W.WriteTextElement(Indent, TagName(xmlNrInsens), IntToStr(FNrInSens));
  W.WriteTextElement(Indent, TagName(xmlMaxNeighb), IntToStr(FMaxNeighb));
  W.WriteTextElement(Indent, TagName(xmlMaxSteps), IntToStr(FMaxSteps));
  W.WriteTextElement(Indent, TagName(xmlMaxAlpha), detail::MatrixValueText(FMaxAlpha));
  W.WriteTextElement(Indent, TagName(xmlCurStep), IntToStr(FCurStep));
  W.WriteTextElement(Indent, TagName(xmlCyclic), KohonenBoolTexts[FCyclic ? 1 : 0]);
  const Integer NW = FKohMat->NrOfLayers();
  for (Integer x = 1; x <= FKohMat->NrOfColumns(); ++x)
    for (Integer y = 1; y <= FKohMat->NrOfRows(); ++y) {
      String Line(Indent);
      Line += u"<";
      Line += TagName(xmlCell);
      Line += XMLAttr(u"ix", IntToStr(x));
      Line += XMLAttr(u"iy", IntToStr(y));
      Line += u">";
      for (Integer k = 1; k <= NW; ++k) {
        if (k > 1) Line += u' ';
        Line += detail::MatrixValueText(FKohMat->GetVal(x, y, k));
      }
      Line += u"</";
      Line += TagName(xmlCell);
      Line += u">";
      W.WriteLine(Line);
    }
  for (Integer k = 1; k <= MeanVec->NrOfElem(); ++k)
    W.WriteEmptyElement(Indent, TagName(xmlMeanStdDev),
                        XMLAttr(u"iw", IntToStr(k)) +
                            XMLAttr(u"mean", detail::MatrixValueText(MeanVec->GetVal(k))) +
                            XMLAttr(u"stddev", detail::MatrixValueText(StdDevVec->GetVal(k))));
  W.WriteRootEnd(KohonenXMLRoot);
}

void TKohonen::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader,
                                const String& DataID) const {
  WriteXML(OutStream, CreateHeader, DataID);
}

void TKohonen::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) const {
  WriteXML(F, CreateHeader, DataID);
}

void TKohonen::SaveAsXMLFile(const String& FName, const String& DataID) const {
  detail::SaveMatXmlFile(*this, FName, DataID);
}

// ---- reading -----------------------------------------------------------------------------------

template <class Source>
Boolean TKohonen::ReadXML(Source& Src, const String& DataID) {
  TStreamText Coding;
  if (!FindXMLDocumentRoot(Src, KohonenXMLRoot, DataID, Coding)) return false;
  detail::TKohonenXmlStage S;
  S.SizeX = FSizeX;
  S.SizeY = FSizeY;
  S.NrInSens = FNrInSens;
  S.MaxNeighb = FMaxNeighb;
  S.MaxSteps = FMaxSteps;
  S.CurStep = FCurStep;
  S.MaxAlpha = FMaxAlpha;
  S.Cyclic = FCyclic;
  S.Comment = FComment;
  // The tags one after the other as ReadNextXMLTag reads them. A cell without entities or CDATA
  // sections is read in place from the scanner's bytes (one byte a character; its indices and
  // numbers are ASCII), every other tag through its unescaped texts.
  TXMLTagScanner Scan = XMLDocumentScanner(Src, Coding);
  for (;;) {
    const Integer Ix = Scan.Next(TagList());
    const auto Tag = static_cast<TKohonenXMLTag>(
        Ix >= 0 && Ix < xmlInvalid ? Ix : static_cast<Integer>(xmlInvalid));
    const std::string_view A = Scan.Attributes(), C = Scan.Content();
    Integer Step;
    if (Tag == xmlCell && A.find('&') == A.npos && C.find_first_of("&<") == C.npos) {
      S.Bytes += static_cast<Int64>(A.size() + C.size()) + 2;
      Step = S.TakeCell(A, C);
    } else {
      const String Attributes = Scan.Text(A), Content = XMLUnescape(Scan.Text(C));
      S.Bytes += static_cast<Int64>(Attributes.size() + Content.size()) + 2;
      Step = S.Take(Tag, Attributes, Content);
    }
    if (Step < 0) return false;
    if (Step == 1) break;
  }
  TakeXml(S);
  return true;
}

void TKohonen::TakeXml(detail::TKohonenXmlStage& S) {
  // The map first: it is the one allocation that may fail, and the component is unchanged then.
  FKohMat->Resize(S.SizeX, S.SizeY, S.NrInSens);
  FKohMat->Fill(0.0);
  Double* W = FKohMat->CellData();
  const std::size_t NW = static_cast<std::size_t>(S.NrInSens);
  for (std::size_t c = 0; c < S.CellIx.size(); ++c)
    std::copy_n(S.CellValues.begin() + static_cast<std::ptrdiff_t>(c * NW), NW,
                W + S.CellIx[c] * NW);
  ResetScaling(S.NrInSens);
  for (const auto& Scale : S.Scales) {
    MeanVec->SetVal(Scale.Ix, Scale.Mean);
    StdDevVec->SetVal(Scale.Ix, Scale.StdDev);
  }
  if (S.NrInSens != FNrInSens) {
    FDataMat->Resize(S.NrInSens, FNrTrnObj);
    FDataMat->Fill(0.0);
  }
  FSizeX = S.SizeX;
  FSizeY = S.SizeY;
  FNrInSens = S.NrInSens;
  FComment = std::move(S.Comment);
  FMaxNeighb = S.MaxNeighb;
  FMaxSteps = S.MaxSteps;
  FCurStep = S.CurStep;
  FMaxAlpha = S.MaxAlpha;
  FCyclic = S.Cyclic;
}

Boolean TKohonen::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXML(S, DataID); });
}

Boolean TKohonen::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXML(F, DataID);
}

Boolean TKohonen::LoadFromXMLFile(const String& FName, const String& DataID) {
  return detail::LoadMatXmlFile(*this, FName, DataID);
}

}  // namespace kyt
