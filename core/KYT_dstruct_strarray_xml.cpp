// String table TStringArray: the strarray XML element.
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace {
constexpr StringView kRootTag = u"strarray";
constexpr StringView kIndent = u"  ";

enum TStrArrayTag : int { satNumCols, satNumRows, satCell, satEnd, satOther };

// The reader's tag list, in the order of TStrArrayTag; the last entry stands for any other tag.
const std::vector<String>& StrArrayTags() {
  static const std::vector<String> tags = {u"numcols", u"numrows", u"cell", u"/strarray", u"dummy"};
  return tags;
}

// The first Units code units of the unescaped text of Content (an element's content as the
// scanner gives it), unescaped from a head that grows until it gives them, so that a text as
// long as the file is not unescaped whole. A head ends outside a reference, a CDATA section or
// other markup, and a surrogate pair.
String ContentHead(StringView Content, std::size_t Units) {
  constexpr auto npos = StringView::npos;
  for (std::size_t Len = 4 * Units + 64;; Len *= 2) {
    std::size_t Cut = std::min(Len, Content.size());
    const StringView Head = Content.substr(0, Cut);
    const std::size_t Lt = Head.rfind(u'<'), Amp = Head.rfind(u'&');
    if (const std::size_t Open = Head.rfind(u"<![CDATA[");
        Open != npos && Head.find(u"]]>", Open) == npos) {
      const std::size_t Close = Content.find(u"]]>", Open);
      Cut = Close == npos ? Content.size() : Close + 3;
    } else if (Lt != npos && Head.find(u'>', Lt) == npos) {
      const std::size_t Gt = Content.find(u'>', Lt);
      Cut = Gt == npos ? Content.size() : Gt + 1;
    } else if (Amp != npos && Head.find(u';', Amp) == npos) {
      const std::size_t Semi = Content.find(u';', Amp);
      Cut = Semi == npos ? Content.size() : Semi + 1;
    }
    if (Cut < Content.size() && Content[Cut] >= 0xDC00 && Content[Cut] <= 0xDFFF) ++Cut;
    String Text = XMLUnescape(Content.substr(0, Cut));
    if (Text.size() >= Units || Cut == Content.size()) {
      if (Text.size() > Units) Text.resize(Units);
      return Text;
    }
  }
}

// A table of Cols x Rows that the readers refuse is not written.
void CheckXMLSize(Integer Cols, Integer Rows) {
  if (TStringArray::XMLSizeAllowed(Cols, Rows)) return;
  throw EKYTDStructError(u"Class TStringArray: the sizes " + IntToStr(Cols) + u" x " +
                         IntToStr(Rows) + u" exceed what the readers of the file take (at most " +
                         IntToStr(TStringArray::MaxXMLColumns) + u" columns and " +
                         IntToStr(TStringArray::MaxXMLCells) +
                         u" cells of (columns + 1) times rows).");
}

}  // namespace

void TStringArray::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) {
  CheckXMLSize(FNCol, FNRow);
  // The texts are checked before the first line: a refused one leaves the file as it was.
  CheckXMLAttr(u"id", DataID);
  for (Integer r = 1; r <= FNRow; ++r)
    for (Integer c = 0; c <= FNCol; ++c) CheckXMLText(CellView(c, r));
  TXMLWriter w(F);
  w.WriteHeader(CreateHeader, u"TStringArray");
  w.WriteRootStart(kRootTag, DataID);
  w.WriteTextElement(kIndent, u"numcols", IntToStr(FNCol));
  w.WriteTextElement(kIndent, u"numrows", IntToStr(FNRow));
  for (Integer r = 1; r <= FNRow; ++r)
    for (Integer c = 0; c <= FNCol; ++c) {
      const String text = CellString(c, r);
      if (text.empty()) continue;
      w.WriteLine(String(kIndent) + u"<cell" + XMLAttr(u"c", IntToStr(c)) +
                  XMLAttr(u"r", IntToStr(r)) + u">" + XMLEscape(text) + u"</cell>");
    }
  w.WriteRootEnd(kRootTag);
}

void TStringArray::SaveAsXMLFile(const String& FName, const String& DataID) {
  CheckXMLSize(FNCol, FNRow);
  TextFile f;
  f.AssignFile(FName);
  f.Rewrite();
  WriteToOpenXMLFile(f, true, DataID);
  f.CloseFile();
}

Boolean TStringArray::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  if (!FindXMLRoot(F, kRootTag, DataID)) return false;
  // The element is read aside and taken over at its end tag: until then the storage grows only
  // with the cells read, and an element that ends early or that the table cannot take leaves
  // the table as it was.
  struct PendingCell {
    Integer C, R;
    AnsiString Text;  // within a cell's length
  };
  std::vector<PendingCell> cells;
  Integer nc = FNCol, nr = FNRow;
  bool sized = false;  // a dimension arrived: the table is emptied and takes nc x nr
  // A long text is converted while it is read (its bytes are never held whole beside it), and
  // of a cell's text only what the cell keeps is unescaped.
  TXMLTagScanner Scan(F);
  String attr, text;
  for (;;) {
    const Integer ix = Scan.NextText(StrArrayTags(), attr, text);
    const String content = ix == satNumCols || ix == satNumRows
                               ? XMLUnescape(text)
                               // twice as many code units: a surrogate pair is one character
                               : ContentHead(text, 2 * TStrArrayText::MaxLength());
    switch (ix) {
      case satNumCols:
      case satNumRows:
        // A dimension empties the table, so that cells the element does not mention, and the
        // cells read before it, are empty.
        {
          const std::optional<Integer> n = XMLIntegerText(content);
          if (!n) return false;
          (ix == satNumCols ? nc : nr) = *n;
        }
        if (!XMLSizeAllowed(nc, nr)) return false;
        sized = true;
        cells.clear();
        break;
      case satCell: {
        const std::optional<Integer> c = XMLIntegerText(XMLAttrValue(attr, u"c"));
        const std::optional<Integer> r = XMLIntegerText(XMLAttrValue(attr, u"r"));
        // A cell outside the table cannot be placed: the element is refused.
        if (!c || !r || *c < 0 || *c > nc || *r < 1 || *r > nr) return false;
        // A cell holds TStrArrayText::MaxLength() characters of the code page: a longer text
        // is refused (never cut), a character the code page lacks named (never read as '?').
        const String Where = u"TStringArray: cell c=" + IntToStr(*c) + u", r=" + IntToStr(*r);
        AnsiString Text = StringToAnsiChecked(content, Where);
        if (Text.size() > TStrArrayText::MaxLength()) return false;
        cells.push_back({*c, *r, std::move(Text)});
        break;
      }
      case satEnd:
        if (sized) {
          if (!Resize(nc, nr)) return false;
          Clear();
        }
        for (const PendingCell& cell : cells) SetString(cell.C, cell.R, cell.Text);
        return true;
      default:
        // An element the table does not know, or the end of the file before the end tag.
        return false;
    }
  }
}

Boolean TStringArray::LoadFromXMLFile(const String& FName, const String& DataID) {
  TextFile f;
  f.AssignFile(FName);
  f.Reset();
  const Boolean ok = ReadFromOpenXMLFile(f, DataID);
  f.CloseFile();
  return ok;
}

}  // namespace kyt
