// TRLData: CSV files, lines of a text file and the HTML table.
#include <algorithm>

#include "controls/KYT_replist.h"
#include "controls/replist/replist_detail.h"
#include "core/KYT_htmlsupport.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace detail {

String CSVFieldText(StringView Text, Char Delim) {
  const bool quote = std::any_of(Text.begin(), Text.end(), [Delim](Char c) {
    return c == Delim || c == u'"' || c == u'\r' || c == u'\n';
  });
  if (!quote) return String(Text);
  String s = u"\"";
  for (const Char c : Text) {
    s += c;
    if (c == u'"') s += u'"';
  }
  return s + u'"';
}

TCSVRecords ParseCSVText(StringView Text, Char Delim, std::size_t MaxFields, bool& OpenQuote) {
  enum { FieldStart, Plain, Quoted, QuoteInQuoted } state = FieldStart;
  TCSVRecords records;
  records.Text.reserve(Text.size());
  bool any = false;             // the current line holds a character of a record
  std::size_t recordStart = 0;  // the fields held before the current record
  auto endField = [&] { records.FieldEnd.push_back(records.Text.size()); };
  auto endRecord = [&] {
    // A line without any character of a record holds no field: nothing to keep.
    if (any) {
      endField();
      records.RecordEnd.push_back(records.FieldEnd.size());
    }
    recordStart = records.FieldEnd.size();
    any = false;
    state = FieldStart;
  };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (state == Quoted) {
      if (c == u'"')
        state = QuoteInQuoted;
      else
        records.Text += c;
      continue;
    }
    if (state == QuoteInQuoted) {
      if (c == u'"') {
        records.Text += u'"';
        state = Quoted;
        continue;
      }
      state = Plain;  // the quoted part has ended; c is read as outside quotes
    }
    // A line ends with CR LF, LF or CR alone.
    if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') continue;
    if (c == u'\n' || c == u'\r') {
      endRecord();
    } else if (c == Delim) {
      endField();
      if (records.FieldEnd.size() - recordStart >= MaxFields) {
        records.TooWide = true;
        break;
      }
      state = FieldStart;
      any = true;
    } else if (c == u'"' && state == FieldStart) {
      state = Quoted;
      any = true;
    } else {
      records.Text += c;
      state = Plain;
      any = true;
    }
  }
  OpenQuote = state == Quoted;
  endRecord();
  return records;
}

}  // namespace detail

namespace {

constexpr StringView CRLF = u"\r\n";

// The whole file as text (one byte per character, code page; after a UTF-8 byte order mark, as
// spreadsheets and pandas write one, UTF-8); false when it cannot be read.
bool ReadFileText(const String& FName, String& Text) {
  try {
    TFileStream f(FName, fmOpenRead);
    AnsiString bytes(static_cast<std::size_t>(f.Size()), '\0');
    f.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    Text = bytes.starts_with("\xEF\xBB\xBF") ? Utf8OrAnsiToString(std::string_view(bytes).substr(3))
                                             : AnsiToString(bytes);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// Creates FName with Text (code page bytes); file errors pass.
void WriteFileText(const String& FName, const String& Text) {
  const AnsiString bytes = StringToAnsi(Text);
  WriteFileWhole(
      FName, [&](TStream& f) { f.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size())); });
}

}  // namespace

// ---- CSV --------------------------------------------------------------------------------------

Integer TRLData::ImportCSV(const String& FName, TCSVDelimiters Delimiter,
                           Boolean IncludeColHeaders) {
  String text;
  if (!ReadFileText(FName, text)) return -1;
  if (Delimiter == csvUnknown || Delimiter > csvTab) {
    Delimiter = SniffCSVDelimiter(text);
    if (Delimiter == csvUnknown) Delimiter = csvComma;
  }
  bool openQuote = false;
  const detail::TCSVRecords records =
      detail::ParseCSVText(text, CSVDELIMITERS[Delimiter], TStringArray::MaxXMLColumns, openQuote);
  if (openQuote || records.TooWide || records.Count() == 0) return -2;
  const std::size_t first = IncludeColHeaders ? 1 : 0;  // the first data record
  std::size_t width = 0;
  for (std::size_t r = 0; r < records.Count(); ++r) width = std::max(width, records.Fields(r));
  const auto nr = static_cast<Int64>(records.Count() - first);
  if (!TStringArray::XMLSizeAllowed(static_cast<Int64>(width), nr)) return -2;

  {
    detail::TDetachedChange detached(*Strings);
    SetNrCols(static_cast<Integer>(width));
    SetNrRows(static_cast<Integer>(nr));
    if (FNrOfRows != nr) RaiseHeapError();
    Strings->Clear();
    FSortColumnPrim = FSortColumnSec = -1;
    if (IncludeColHeaders)
      for (std::size_t c = 0; c < records.Fields(0); ++c)
        FColumns.SetName(static_cast<Integer>(c) + 1,
                         TNameStrType(StringToAnsi(records.Field(0, c))));
    for (Integer r = 1; r <= nr; ++r) {
      const std::size_t rec = first + static_cast<std::size_t>(r - 1);
      const std::size_t n = records.Fields(rec);
      for (std::size_t c = 0; c < width; ++c)
        SetElem(static_cast<Integer>(c + 1), r, c < n ? String(records.Field(rec, c)) : String());
    }
  }
  Strings->Changed();
  return static_cast<Integer>(nr);
}

Integer TRLData::ExportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders,
                           Boolean IncludeCommonHeader, Integer FirstCol, Integer FirstRow,
                           Integer LastCol, Integer LastRow) const {
  if (Delimiter == csvUnknown || Delimiter > csvTab) return -2;
  const Char d = CSVDELIMITERS[Delimiter];
  FirstCol = std::max(FirstCol, 1);
  LastCol = std::min(LastCol, FNrOfCols);
  FirstRow = std::max(FirstRow, 1);
  LastRow = std::min(LastRow, FNrOfRows);
  // A block wider or larger than ImportCSV takes (its records, with the two header lines) is
  // not written.
  if (!TStringArray::XMLSizeAllowed(Int64{LastCol} - FirstCol + 1, Int64{LastRow} - FirstRow + 3))
    return -2;
  // The cells are held in the code page; the handler's and the header's texts are refused, before
  // the file is touched, when they hold a character the 8-bit file cannot (CSV has no escape).
  auto exportText = [this](Integer Mode, Integer Index, String Text) {
    if (OnExportText) OnExportText(const_cast<TRLData*>(this), Mode, Index, Text);
    CheckCodePageText(Text,
                      Mode == 0 ? String(u"common header") : u"column name " + IntToStr(Index));
    return Text;
  };
  String s;
  // A record of one empty field is written as "", so that it is not read as an empty line.
  auto endRecord = [&s](String& Line, Integer Fields) {
    s += (Fields == 1 && Line.empty() ? String(u"\"\"") : Line) + String(CRLF);
    Line.clear();
  };
  String line;
  if (IncludeCommonHeader) {
    line = detail::CSVFieldText(exportText(0, 0, FCommonHeader), d);
    endRecord(line, 1);
  }
  if (IncludeColHeaders && FirstCol <= LastCol) {
    for (Integer c = FirstCol; c <= LastCol; ++c) {
      if (c > FirstCol) line += d;
      line += detail::CSVFieldText(exportText(1, c, AnsiToString(GetColName(c).View())), d);
    }
    endRecord(line, LastCol - FirstCol + 1);
  }
  Integer written = 0;
  Int64 cells = 0;
  for (Integer r = FirstRow; r <= LastRow && FirstCol <= LastCol; ++r) {
    for (Integer c = FirstCol; c <= LastCol; ++c) {
      if (c > FirstCol) line += d;
      line += detail::CSVFieldText(GetElem(c, r), d);
      ReportCells(++cells);
    }
    endRecord(line, LastCol - FirstCol + 1);
    ++written;
  }
  try {
    WriteFileText(FName, s);
  } catch (const Exception&) {
    return -1;
  }
  return written;
}

// ---- lines ------------------------------------------------------------------------------------

Integer TRLData::LoadLinesFromFile(Integer Column, Integer FirstRow, const String& FName) {
  if (Column < 0 || Column > FNrOfCols) return -2;
  FirstRow = std::max(FirstRow, 1);
  std::vector<String> lines;
  try {
    TextFile f;
    f.AssignFile(FName);
    f.Reset();
    // Lines end with LF, CR LF or a CR alone; after a UTF-8 byte order mark they are UTF-8.
    (void)TakeUtf8ByteOrderMark(f);
    for (std::string bytes; ReadLnBytes(f, bytes);)
      lines.push_back(f.Utf8Input() ? Utf8OrAnsiToString(bytes) : AnsiToString(bytes));
    f.CloseFile();
  } catch (const Exception&) {
    return -1;
  }
  const Int64 last = static_cast<Int64>(FirstRow) + static_cast<Int64>(lines.size()) - 1;
  if (!TStringArray::XMLSizeAllowed(FNrOfCols, last)) return -2;
  {
    detail::TDetachedChange detached(*Strings);
    if (last > FNrOfRows) {
      SetNrRows(static_cast<Integer>(last));
      if (FNrOfRows != last) RaiseHeapError();
    }
    for (std::size_t k = 0; k < lines.size(); ++k)
      SetElem(Column, FirstRow + static_cast<Integer>(k), lines[k]);
  }
  Strings->Changed();
  return static_cast<Integer>(lines.size());
}

// ---- HTML -------------------------------------------------------------------------------------

void TRLData::ExportHTMLTable(const String& FName, Integer LoC, Integer LoR, Integer HiC,
                              Integer HiR, const std::vector<Integer>& ColumnSelection,
                              Integer Border, Integer CellSpacing, Integer Cellpadding,
                              Boolean IncludeHeader, const String& HeadClass,
                              const String& CellClass, const String& TableClass) const {
  std::vector<Integer> cols;
  if (ColumnSelection.empty()) {
    for (Integer c = std::max(LoC, 1); c <= std::min(HiC, FNrOfCols); ++c) cols.push_back(c);
  } else {
    for (const Integer c : ColumnSelection)
      if (InColumns(c)) cols.push_back(c);
  }
  auto classAttr = [](const String& Class) {
    return Class.empty() ? String() : u" class=\"" + MakeStringHTMLCompatible(Class) + u"\"";
  };
  auto cellText = [this](String Text, Integer Col, Integer Row) {
    Text = MakeStringHTMLCompatible(Text);
    const_cast<TRLData*>(this)->BeforeHTMLExport(const_cast<TRLData*>(this), Text, Col, Row);
    return Text;
  };
  String s = u"<table border=\"" + IntToStr(Border) + u"\" cellspacing=\"" + IntToStr(CellSpacing) +
             u"\" cellpadding=\"" + IntToStr(Cellpadding) + u"\"" + classAttr(TableClass) + u">" +
             String(CRLF);
  if (IncludeHeader) {
    s += u"<tr>";
    for (const Integer c : cols)
      s += u"<th" + classAttr(HeadClass) + u">" +
           cellText(AnsiToString(GetColName(c).View()), c, 0) + u"</th>";
    s += u"</tr>" + String(CRLF);
  }
  Int64 cells = 0;
  for (Integer r = std::max(LoR, 1); r <= std::min(HiR, FNrOfRows); ++r) {
    s += u"<tr>";
    for (const Integer c : cols) {
      s += u"<td" + classAttr(CellClass) + u">" + cellText(GetElem(c, r), c, r) + u"</td>";
      ReportCells(++cells);
    }
    s += u"</tr>" + String(CRLF);
  }
  s += u"</table>" + String(CRLF);
  // A character the code page lacks (a handler's text, a class name) as a character reference.
  WriteFileText(FName, XMLCharRefsOutside(s, TStreamText::CodePage));
}

}  // namespace kyt
