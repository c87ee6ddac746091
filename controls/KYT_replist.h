// The report list: TRLData, a table of short text cells with per-column names, format strings
// and check modes, kept in a TStringArray, with sorting, clipboard text, numbers, and its XML,
// CSV, line and HTML files.
//
// Cells. Columns 1..NrOfColumns and rows 1..NrOfRows (in the shown order) hold at most 255
// characters of the system code page; column 0 is one hidden text per row. A table without
// rows keeps one physical row in the store. In a check column (cmBox, cmRadio) every non-empty
// stored cell begins with its mark, "X" checked or a blank unchecked; Elem reads and writes the
// text behind the mark. Row attribute bits: $80 selected, $40 disabled; column bit $80
// selected. Out-of-range columns and rows are ignored by writers and read as empty, false or 0.
//
// Column format string: "[" type "]" "[" width "]" rest, parts optional from the right. The
// type letter chooses the row editor (c combo box, l drop-down list, d date picker with the
// display format after the d, e/f/h/i numeric input, s edit box; "#" before the letter: read
// only; c and l may add ":" and a drop-down count); width is the editor's width in pixels (200
// when missing or below 1); rest is the default of a new cell (GetCellDefaultValue), for c and l
// the choices separated by "|". In rest, "rix" followed by a number n makes the default the row
// number with n digits or decimals (e f h i), "$pwd$" followed by n a random password of n
// characters (s).
//
// Files (the layouts are this unit's own):
// - XML, through the suite's writer and reader (KYT_xmlfile), texts escaped:
//     <?xml version="1.0"?>                               (only with CreateHeader)
//     <!-- TRLData / KYT Library Set -->
//     <replist sig="KYTLibSet" vers="1.0" id="DataID">
//       <numcols>2</numcols>
//       <numrows>3</numrows>
//       <colname ix="1">Name</colname>                   (per column 1..numcols)
//       <columnformat ix="1">[s][120]</columnformat>
//       <checkedcolumn ix="1">0</checkedcolumn>          (TCheckMode: 0, 1 or 2)
//       <commonheader>text</commonheader>
//       <cell ix="1" iy="2">text</cell>                  (every non-empty stored cell, column
//       <comment>text</comment>                           0 included, rows in shown order)
//     </replist>
//   The root start line is found as CheckIfValidReplist finds it (then the reading goes on
//   from the next line). A reader collects the document and takes it over only at its end
//   tag: counts beyond the store's limits (TStringArray::MaxXMLColumns columns,
//   TStringArray::MaxXMLCells cells of (columns + 1) times rows), negative counts, indexes
//   outside the declared size and check modes outside 0..2 give false, as does a document
//   that ends early; the list is then unchanged. Texts are cut as the setters cut them
//   (cells 255, names 50, formats 80 characters); cells are stored with their marks as read.
//   The list taken over shows the document's rows in insertion order, unsorted, with attribute
//   bytes 0; DataID becomes the document's id. Unescaped texts (older writers) read as well.
// - CSV (ImportCSV, ExportCSV): RFC 4180 records, lines ending CR LF; a field holding the
//   delimiter, a double quote, CR or LF is written in double quotes with its quotes doubled.
//   The delimiter is the character of a TCSVDelimiters value; ImportCSV with csvUnknown takes
//   the one that occurs most in the first line (the comma when none does). Results: the number
//   of data rows read or written; -1 the file cannot be opened (read or created); -2 bad
//   format (export: csvUnknown; import: no record, a quote left open at the end, or a size
//   beyond the store's limits). A failed import leaves the list unchanged.
// - HTML (ExportHTMLTable): one <table> element, see there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"

namespace kyt {

class TextFile;
class TStream;
class TXMLWriter;

KYT_DECLARE_EXCEPTION(EKYTRLDataError, EKYTError);

// Check mode of a column: plain, check boxes (any rows checked), radio buttons (one row).
enum TCheckMode : std::uint8_t { cmNone, cmBox, cmRadio };
// Column name (at most 50 characters) and column format string (at most 80).
using TNameStrType = ShortString<50>;
using TColFmtString = ShortString<80>;
// Tags of the report-list XML document; xmlInvalid stands for any other tag.
enum TRepListXmlTag : std::uint8_t {
  xmlNumCols,
  xmlNumRows,
  xmlColName,
  xmlCheckedColumn,
  xmlCommonHd,
  xmlColumnFormat,
  xmlCell,
  xmlComment,
  xmlEndReplist,
  xmlInvalid
};
// Tag names of TRepListXmlTag: "numcols" .. "/replist", "invalidtag".
extern const std::array<StringView, xmlInvalid + 1> RepListXmlTags;
// Filter kinds of TReportListView::FilterAndSort.
enum TFilterMode : std::uint8_t { fmSimple, fmBoolean, fmGrep };

using TBeforeHTMLExportEvent =
    std::function<void(TObject* Sender, String& Text, Integer Col, Integer Row)>;

class TReportListView;

class TRLData : public TComponent {
 public:
  KYT_CLASSNAME(TRLData)
  // One column named "C-1" (empty format, cmNone), no rows, CommonHeader "KYT Report
  // Listview", unsorted. EKYTRLDataError "Component "<Name>": failed to initialize (out of
  // memory)" when the storage cannot be obtained.
  explicit TRLData(TComponent* AOwner = nullptr);
  ~TRLData() override;

  // The cell store (owned); Assign replaces it by a new one.
  std::unique_ptr<TStringArray> Strings;

  // ---- shape ----
  Integer NrOfColumns() const { return FNrOfCols; }
  // Values below 1 count as 1. New columns are named "C-" and their number, with an empty
  // format and cmNone; the others keep theirs. EKYTRLDataError "Component "<Name>": not enough
  // memory on heap" when the storage cannot grow (nothing changed then).
  void SetNrCols(Integer Value);
  void SetNrOfColumns(Integer Value) { SetNrCols(Value); }
  Integer NrOfRows() const { return FNrOfRows; }
  // Negative values count as 0. For 0 the visible texts of row 1 are emptied first (check
  // cells keep their mark) and the store keeps one physical row. When the store cannot grow
  // the count stays as it was.
  void SetNrRows(Integer Value);
  void SetNrOfRows(Integer Value) { SetNrRows(Value); }

  const String& CommonHeader() const { return FCommonHeader; }
  void SetCommonHeader(const String& Value);
  const String& Comment() const { return FComment; }
  void SetComment(const String& Value) { FComment = Value; }
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // The last sort (-1 columns when unsorted; orders true = ascending).
  Integer LastSortColumn() const { return FSortColumnPrim; }
  Integer LastSortColumnSec() const { return FSortColumnSec; }
  Boolean LastSortOrder() const { return FSortOrderPrim; }
  Boolean LastSortOrderSec() const { return FSortOrderSec; }

  // ---- cells ----
  // Visible text of (ACol 0..NrOfColumns, ARow 1..NrOfRows): the stored text without its mark
  // in a check column (column 0 never is one).
  String GetElem(Integer ACol, Integer ARow) const;
  String Elem(Integer ACol, Integer ARow) const { return GetElem(ACol, ARow); }
  // Stores Value (cut to 255 characters) behind the cell's mark in a check column (an empty
  // cell takes the unchecked mark), as it is elsewhere.
  void SetElem(Integer ACol, Integer ARow, const String& Value);
  // The cell as a number: mark removed, blanks around it removed, commas read as points; the
  // empty text is 0. EKYTDStructError "Class TRLData: invalid numeric string: [c,r]: <stored
  // text>" for any other text that is no number as a whole.
  Double GetAsNumber(Integer ACol, Integer ARow) const;
  Double AsNumber(Integer ACol, Integer ARow) const { return GetAsNumber(ACol, ARow); }
  // Default text of a new cell of column ACol in row ARow from the column's format string.
  String GetCellDefaultValue(Integer ACol, Integer ARow) const;
  String DefaultValue(Integer ACol, Integer ARow) const { return GetCellDefaultValue(ACol, ARow); }
  // True in a check column when the stored text is not empty and does not begin with a blank.
  Boolean GetElemChecked(Integer ACol, Integer ARow) const;
  Boolean ElemChecked(Integer ACol, Integer ARow) const { return GetElemChecked(ACol, ARow); }
  // Check columns only: sets the mark ("X" or a blank; an empty cell becomes that one
  // character). In a cmRadio column every other mark is cleared first.
  void SetElemChecked(Integer ACol, Integer ARow, Boolean Value);

  // ---- columns ----
  TNameStrType GetColName(Integer ColNr) const;
  void SetColName(Integer ColNr, const TNameStrType& HLine);
  TNameStrType Header(Integer ColNr) const { return GetColName(ColNr); }
  void SetHeader(Integer ColNr, const TNameStrType& HLine) { SetColName(ColNr, HLine); }
  TColFmtString GetColumnFormat(Integer ColNr) const;
  void SetColumnFormat(Integer ColNr, const TColFmtString& DefValue);
  TColFmtString ColumnFormat(Integer ColNr) const { return GetColumnFormat(ColNr); }
  TCheckMode GetColCheckMode(Integer ColNr) const;
  // Moves the marks of the stored cells to the new mode: cmNone -> check mode puts a blank
  // mark in front of every non-empty cell (a text of 255 characters loses its last one); check
  // mode -> cmNone removes the first character of every non-empty cell; cmBox -> cmRadio
  // unchecks every cell. Fires no OnChange of the store.
  void SetColCheckMode(Integer ColNr, TCheckMode Value);
  TCheckMode ColumnCheckMode(Integer ColNr) const { return GetColCheckMode(ColNr); }
  void SetColumnCheckMode(Integer ColNr, TCheckMode Value) { SetColCheckMode(ColNr, Value); }
  // True only for a cmBox column; writing sets cmBox or cmNone.
  Boolean GetCheckedCol(Integer ColNr) const;
  void SetCheckedCol(Integer ColNr, Boolean Value);
  Boolean IsCheckedColumn(Integer ColNr) const { return GetCheckedCol(ColNr); }
  void SetIsCheckedColumn(Integer ColNr, Boolean Value) { SetCheckedCol(ColNr, Value); }
  // The highest-numbered column whose name, lower-cased, equals Head lower-cased (or contains
  // it with PartialMatch); -1 when none.
  Integer ColumnIndex(const String& Head, Boolean PartialMatch) const;

  // ---- table operations (the shown order is made permanent first where it says so) ----
  // Empty column before column c (1..NrOfColumns) with an empty name and format and cmNone;
  // the shown row order is kept.
  void InsertColumn(Integer c);
  // Removes column c (1..NrOfColumns) after making the shown order permanent; the only column
  // is emptied instead and NrOfColumns becomes 0.
  void RemoveColumn(Integer c);
  // Empty row before row r (1..NrOfRows) after making the shown order permanent.
  void InsertRow(Integer r);
  // Removes row r (1..NrOfRows) after making the shown order permanent; the only row is emptied
  // instead (columns 0..NrOfColumns, attribute 0) and NrOfRows becomes 0.
  void RemoveRow(Integer r);
  // Removes, from the last row up, every row whose visible texts in columns 0..NrOfColumns are
  // all empty (marks alone do not count).
  void RemoveEmptyRows();
  // Stored cells of columns 0..NrOfColumns and the attribute byte of row Source to row Target.
  void CopyRow(Integer Source, Integer Target);
  // Every cell of columns 1..NrOfColumns := s (behind its mark in a check column).
  void Fill(const String& s);
  // Empties every cell and attribute, unsorts; names "C-" + number, formats empty, cmNone.
  void Clear();

  // ---- check marks ----
  // Sets or clears the mark of every row of Column (skipping disabled rows when
  // AffectEnabledRowsOnly); only for check columns.
  void SetAllCheckmarksOfColIntern(Integer Column, Boolean Checked, Boolean AffectEnabledRowsOnly);
  // cmBox: sets or clears all marks; cmRadio: clears them (Checked false only).
  void SetAllCheckmarksOfCol(Integer Column, Boolean Checked);
  // cmBox only: an empty cell becomes "X", an "X" mark a blank, any other mark "X".
  void InvertAllCheckmarksOfColIntern(Integer Column, Boolean AffectEnabledRowsOnly);
  void InvertAllCheckmarksOfCol(Integer Column) { InvertAllCheckmarksOfColIntern(Column, false); }
  Integer CountCheckedElemsInCol(Integer Column) const;
  Integer CountCheckedElemsInRow(Integer Row) const;
  // First checked row of a check column / first checked check column of a row; 0 when none.
  Integer FirstCheckedElemInCol(Integer ColNr) const;
  Integer FirstCheckedElemInRow(Integer RowNr) const;

  // ---- sorting (the shown order only; keys are the stored texts, marks included, through
  // BeforeSortExchange, compared with A-Z folded) ----
  void Sort(Integer PrimCol, Integer SecCol, Boolean Ascending);
  void Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec);
  void UnSort();
  // Hooked to the store: calls OnBeforeSortExchange with this list as Sender.
  void BeforeSortExchange(TObject* Sender, const String& InString, String& OutString);
  // Calls OnBeforeHTMLExport with this list as Sender.
  void BeforeHTMLExport(TObject* Sender, String& Text, Integer Col, Integer Row);

  // ---- clipboard text (columns and rows used as given; cells outside read as empty) ----
  // UseTabs: cells joined by TAB; otherwise each cell padded with blanks to its column's
  // longest stored text (mark included; with AddHeader also the name) + 1. With AddHeader the
  // names line and an empty line come first. Every line ends in LF.
  void CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, Boolean UseTabs) const;
  // The tabbed form with Separator in place of the TAB.
  void CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, const String& Separator) const;
  // The text that CopyToClipBoard puts on the clipboard.
  String ClipBoardText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, Boolean UseTabs) const;
  String ClipBoardText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, const String& Separator) const;

  // ---- copying ----
  // From a TRLData: a new store with the source's cells, attributes and shown order; shape,
  // last sort, comment, common header, DataID, names, formats, check modes and
  // OnBeforeSortExchange (not OnBeforeHTMLExport, OnPercentDone, OnExportText). The new store
  // is hooked to this list's BeforeSortExchange; a holder of the old store must hook it again.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- files ----
  // Replaces the cells by the CSV records of FName (names from the first record with
  // IncludeColHeaders). Columns: the widest record; existing columns keep name, format and
  // check mode (cells go in through SetElem, so check cells get the unchecked mark), new ones
  // are named "C-" + number. The list is unsorted afterwards, attributes 0.
  Integer ImportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders);
  // Writes the visible texts of columns FirstCol..LastCol and rows FirstRow..LastRow (clamped
  // to the table) as CSV; first, when asked, the common header as one field and the column
  // names (both through OnExportText: mode 0 index 0, and mode 1 index = column).
  Integer ExportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders,
                    Boolean IncludeCommonHeader, Integer FirstCol, Integer FirstRow,
                    Integer LastCol, Integer LastRow) const;
  // Each line of the text file FName (LF or CR LF; a last line without line end counts) into
  // the cell of Column (0..NrOfColumns) of rows FirstRow, FirstRow + 1, ... (a FirstRow below 1
  // counts as 1), adding rows as needed. Result: the lines read; -1 the file cannot be opened;
  // -2 Column outside the table or the rows beyond the store's limits (nothing changed).
  Integer LoadLinesFromFile(Integer Column, Integer FirstRow, const String& FName);
  // XML (see the header comment). The text and stream forms read one byte per character.
  Boolean ReadFromXMLString(const String& InString, const String& DataID);
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  // Opens, reads and closes FName; file errors pass to the caller.
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) const;
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) const;
  // Creates FName and writes the document with the header; file errors pass to the caller.
  void SaveAsXMLFile(const String& FName, const String& DataID) const;
  // Writes FName as one HTML table element:
  //   <table border="B" cellspacing="S" cellpadding="P" class="TableClass">
  //   <tr><th class="HeadClass">name</th>...</tr>          (IncludeHeader; row index 0)
  //   <tr><td class="CellClass">text</td>...</tr>          (rows LoR..HiR, clamped)
  //   </table>
  // A class attribute is written only for a non-empty class. Columns: LoC..HiC (clamped) when
  // ColumnSelection is empty, otherwise the columns it lists, in its order (entries outside
  // the table skipped). Every text goes through MakeStringHTMLCompatible and then
  // OnBeforeHTMLExport (Col, Row; Row 0 for a name), which may add markup. Lines end in CR LF;
  // file errors pass to the caller.
  void ExportHTMLTable(const String& FName, Integer LoC, Integer LoR, Integer HiC, Integer HiR,
                       const std::vector<Integer>& ColumnSelection, Integer Border,
                       Integer CellSpacing, Integer Cellpadding, Boolean IncludeHeader,
                       const String& HeadClass, const String& CellClass,
                       const String& TableClass) const;

  // ---- events ----
  TBeforeSortExchgEvent OnBeforeSortExchange;
  TBeforeHTMLExportEvent OnBeforeHTMLExport;
  TExportTextEvent OnExportText;
  TOnPercentDoneEvent OnPercentDone;

 private:
  friend class TReportListView;
  bool IsCheckCol(Integer ColNr) const;
  bool InColumns(Integer ColNr) const { return ColNr >= 1 && ColNr <= FNrOfCols; }
  bool InRows(Integer RowNr) const { return RowNr >= 1 && RowNr <= FNrOfRows; }
  void SetFeedback(Integer Rows);
  // Progress of the Count-th cell of a file operation (OnPercentDone every FFeedbkStep cells).
  void ReportCells(Int64 Count) const;
  void HookStore();
  String ClipText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                  Boolean AddHeader, const String& Separator,
                  const std::vector<std::size_t>& Widths) const;
  [[noreturn]] void RaiseHeapError() const;
  struct TXMLDocument;
  // Reads a document from a text file or a stream (defined where the readers are).
  template <class Source>
  Boolean ReadXMLFrom(Source& S, const String& DataID);
  void TakeOverXML(TXMLDocument& Doc);
  void WriteXML(TXMLWriter& W, Boolean CreateHeader, const String& DataID) const;

  String FComment;
  std::vector<TNameStrType> FColName;
  std::vector<TColFmtString> FColumnFormat;
  String FCommonHeader;
  std::vector<TCheckMode> FColButMode;
  Integer FNrOfCols = 1;
  Integer FNrOfRows = 0;
  Integer FSortColumnPrim = -1;
  Integer FSortColumnSec = -1;
  Boolean FSortOrderPrim = true;
  Boolean FSortOrderSec = true;
  String FDataID;
  Boolean FSortToggle = true;
  Integer FFeedbkNumCells = 1;
  Integer FFeedbkStep = 1;
};

// True when a line of the text file FName (or of InStream from its position, lines ending in
// LF) holds, lower-cased, "<replist" and "kytlibset", and, for a DataID that is not empty, an
// id equal to DataID (both lower-cased and without surrounding blanks; the line's id is the
// text between id=" and the next double quote, unescaped). The file is always closed; its
// errors raise EInOutError. The stream is left after the last line read.
Boolean CheckIfValidReplist(const String& FName, const String& DataID);
Boolean CheckIfValidReplist(TStream& InStream, const String& DataID);

namespace detail {
// The line test of CheckIfValidReplist (DataIDLower already lower-cased and trimmed); Id
// receives the line's id when the line qualifies.
bool IsRepListRootLine(StringView Line, StringView DataIDLower, String& Id);
}  // namespace detail

}  // namespace kyt
