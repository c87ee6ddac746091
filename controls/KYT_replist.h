// The report list: TRLData, a table of short text cells with per-column names, format strings
// and check modes, kept in a TStringArray, with sorting, clipboard text, numbers, and its XML,
// CSV, line and HTML files; and TReportListView, the grid control that shows and edits one
// (further below).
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
// number with n digits or decimals (e f h i), "$pwd$" followed by n a new InventPassword(n) (s):
// n letters (n kept within 4..14) and two digits, so "$pwd$8" gives 10 characters.
//
// Files (the layouts are this unit's own):
// - XML, through the suite's writer and reader (KYT_xmlfile), texts escaped (a text holding a
//   character XML 1.0 lacks raises EConvertError naming it before anything is written):
//     <?xml version="1.0" encoding="windows-1252"?>       (only with CreateHeader)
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
//   after the root's start tag; a declaration of UTF-8 makes the document read as UTF-8, and so
//   does none when its bytes are valid UTF-8, as KYT_xmlfile reads every document). A reader
//   collects the document and takes it over only at its end tag: counts beyond the store's limits
//   (TStringArray::MaxXMLColumns columns, TStringArray::MaxXMLCells cells of (columns + 1) times
//   rows), negative counts, indexes outside the declared size and check modes outside 0..2 give
//   false, as does a document that ends early; the list is then unchanged. Texts are cut as the
//   setters cut them (cells 255, names 50, formats 80 characters); a text whose kept part holds
//   a character the code page cannot hold raises EConvertError naming it and the element, the
//   list unchanged. Cells are stored with their marks as read. The list taken over shows the
//   document's rows in insertion order, unsorted, with attribute bytes 0; DataID becomes the
//   document's id. Unescaped texts (older writers) read as well.
// - CSV (ImportCSV, ExportCSV): RFC 4180 records, lines ending CR LF (read: CR LF, LF or CR
//   alone, as pandas reads them); a field holding the
//   delimiter, a double quote, CR or LF is written in double quotes with its quotes doubled.
//   The delimiter is the character of a TCSVDelimiters value; ImportCSV with csvUnknown takes
//   the one SniffCSVDelimiter finds (the comma when none occurs). Results: the number
//   of data rows read or written; -1 the file cannot be opened (read or created); -2 bad
//   format (export: csvUnknown, or a block that ImportCSV would refuse, nothing written; import:
//   no record, a quote left open at the end, or a size beyond the store's limits). A failed
//   import leaves the list unchanged.
// - HTML (ExportHTMLTable): one <table> element, see there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"
#include "platform/controls/grids.h"

namespace kyt {

class TextFile;
class TStream;
class TXMLWriter;
enum class TStreamText;
class TForm;
class TSpeedButton;

KYT_DECLARE_EXCEPTION(EKYTRLDataError, EKYTError);

// Check mode of a column: plain, check boxes (any rows checked), radio buttons (one row).
enum TCheckMode : std::uint8_t { cmNone, cmBox, cmRadio };
// Column name (at most 50 characters) and column format string (at most 80).
using TNameStrType = ShortString<50>;
using TColFmtString = ShortString<80>;
// Tags of the report-list XML document; xmlInvalid stands for any other tag. The enumerators
// live in the nested namespace kyt::replist (spelled replist::xmlComment ...), since the learner's
// unit has tags of the same names; the type and the tag names are also visible in kyt.
namespace replist {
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
}  // namespace replist
using replist::RepListXmlTags;
using replist::TRepListXmlTag;

namespace detail {
// Names, formats and check modes of the columns 1, 2, ... of a TRLData. A column whose three are
// those a new column gets (the name "C-" and its number, an empty format, cmNone) takes no
// storage, so that a list of many columns costs only the columns set otherwise.
class TColumnInfo {
 public:
  TNameStrType Name(Integer c) const;
  TColFmtString Format(Integer c) const;
  TCheckMode Mode(Integer c) const;
  void SetName(Integer c, const TNameStrType& Value) { Entry(c).OwnName = Value; }
  void SetFormat(Integer c, const TColFmtString& Value) { Entry(c).Format = Value; }
  void SetMode(Integer c, TCheckMode Value);
  // Columns First..Last take what new columns get.
  void Reset(Integer First, Integer Last);
  // An empty column (empty name and format, cmNone) before column c; columns c..Count move one
  // on with their names.
  void Insert(Integer c, Integer Count);
  // Removes column c; columns c + 1..Count move one back with their names.
  void Remove(Integer c, Integer Count);

 private:
  struct TColumn {
    std::optional<TNameStrType> OwnName;  // none: "C-" and the column's number
    TColFmtString Format;
    TCheckMode Mode = cmNone;
  };
  TColumn& Entry(Integer c) { return FSet[c]; }
  // The columns First..Count with their names written out, moved by Step.
  std::map<Integer, TColumn> Moved(Integer First, Integer Count, Integer Step) const;
  std::map<Integer, TColumn> FSet;
  Integer FChecks = 0;  // entries whose mode is not cmNone
};
}  // namespace detail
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
  // cell takes the unchecked mark), as it is elsewhere. A kept character the code page cannot
  // hold raises EConvertError naming it and the cell, the cell unchanged.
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
  // IncludeColHeaders; after a UTF-8 byte order mark the text is UTF-8). Columns: the widest
  // record; existing columns keep name, format and check mode (cells go in through SetElem, so
  // check cells get the unchecked mark), new ones are named "C-" + number. The list is unsorted
  // afterwards, attributes 0.
  Integer ImportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders);
  // Writes the visible texts of columns FirstCol..LastCol and rows FirstRow..LastRow (clamped
  // to the table) as CSV; first, when asked, the common header as one field and the column
  // names (both through OnExportText: mode 0 index 0, and mode 1 index = column). A header or
  // name holding a character Windows-1252 lacks raises EConvertError ("common header: the
  // character U+XXXX cannot be written in the code page Windows-1252", "column name c: ...")
  // before the file is touched: the 8-bit file has no escape for it.
  Integer ExportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders,
                    Boolean IncludeCommonHeader, Integer FirstCol, Integer FirstRow,
                    Integer LastCol, Integer LastRow) const;
  // Each line of the text file FName (LF, CR LF or a CR alone; a last line without line end
  // counts; after a UTF-8 byte order mark the lines are UTF-8) into
  // the cell of Column (0..NrOfColumns) of rows FirstRow, FirstRow + 1, ... (a FirstRow below 1
  // counts as 1), adding rows as needed. Result: the lines read; -1 the file cannot be opened;
  // -2 Column outside the table or the rows beyond the store's limits (nothing changed).
  Integer LoadLinesFromFile(Integer Column, Integer FirstRow, const String& FName);
  // XML (see the header comment). A stream holds the bytes of the file (Windows-1252); the
  // text form reads its characters as the file's, so that every form keeps the stored texts.
  Boolean ReadFromXMLString(const String& InString, const String& DataID);
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  // Opens, reads and closes FName; file errors pass to the caller.
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  // A list its readers would refuse (beyond the store's limits above) raises EKYTRLDataError
  // "Component "<Name>": the sizes C x R exceed what the readers of the file take." before
  // anything is written.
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
  // OnBeforeHTMLExport (Col, Row; Row 0 for a name), which may add markup. The file is
  // Windows-1252; a character it lacks is written as a decimal character reference ("&#20013;").
  // Lines end in CR LF; file errors pass to the caller.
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
  // The rows whose visible texts in columns 0..NrOfColumns are all empty, from the last up.
  std::vector<Integer> EmptyRows() const;
  // Progress of the Count-th cell of a file operation (OnPercentDone every FFeedbkStep cells).
  void ReportCells(Int64 Count) const;
  void HookStore();
  String ClipText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                  Boolean AddHeader, const String& Separator,
                  const std::vector<std::size_t>& Widths) const;
  [[noreturn]] void RaiseHeapError() const;
  struct TXMLDocument;
  // Reads a document from a text file or a stream whose bytes Coding reads (defined where the
  // readers are).
  template <class Source>
  Boolean ReadXMLFrom(Source& S, const String& DataID, TStreamText Coding);
  void TakeOverXML(TXMLDocument& Doc);
  void WriteXML(TXMLWriter& W, Boolean CreateHeader, const String& DataID) const;
  // Raises the size error of the writers for a list its readers would refuse.
  void CheckXMLSize() const;

  String FComment;
  detail::TColumnInfo FColumns;
  String FCommonHeader;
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

// ================================================================================================
// TReportListView: a grid of records (one row per record, one column per field) over an owned
// TRLData, with an optional common header row above optional column headers, check-box and
// radio columns, shaded row bands, row and column selection, disabled rows, sorting by a header
// click, in-place editing of chosen columns and a row editor dialog.
//
// Grid geometry. The header rows are the grid's fixed rows: CountHeadRows is 0, 1 or 2 (common
// header first). Data row d (1-based) is grid row d + CountHeadRows - 1; the grid has
// NrOfColumns columns (at least 1) and max(NrOfRows + CountHeadRows, CountHeadRows + 1) rows.
// Grid column g shows data column ColumnOrder[g + 1]; the in-place editor and the editability
// test address grid column g as data column g + 1. A table whose only column was removed
// (NrOfColumns 0) draws as an empty list.
//
// Notifications: Changed (OnChange) after every change of a cell or attribute and after the
// writers of the header and column settings; ChangedSetup (OnChangeSetup) after the writers of
// colours, highlight, pattern, sizes, counts and the row and column operations;
// ChangedSelection (OnSelectedChange) after every selection or enable operation.
//
// Painting. Setters repaint at once (Paint), which does nothing while SuppressPaint is set; no
// repaint is queued meanwhile. Every bulk operation saves SuppressPaint, suppresses painting
// and puts the saved value back on every path (also when it raises), which repaints once when
// that value is false.
//
// Selection: row bit $80 selected, row bit $40 disabled, column bit $80 selected, kept in the
// storage's attribute bytes; the grid's own selection rectangle is separate from them.
// RowSelectMode 0: no row selection by the mouse; 1: a click selects the clicked row alone;
// 2: Shift extends from the anchor, Ctrl (or every click without UseCtrlForMultiSel) toggles.
// The keys of mode 2: Ctrl with Up, Down, Page Up, Page Down, Home or End moves the current row
// and keeps the selection; Shift with one of them extends from the anchor to the new row (as
// a Shift-click); Ctrl+Space toggles the current row (as a Ctrl-click), Shift+Space extends to
// it. The cursor keys alone select the current row only, as in every mode. Ctrl with the
// numeric pad's plus fits every shown column as a double click on its header border does
// (with room for the sort mark in a header that a click can sort).
// Ctrl with a digit n (1 .. 9, 0 for 10) sorts by the n-th shown column as a click on its
// header does (shown headers and SortEnabled needed), counting from the first column in the
// window: Ctrl+Right (or Right with whole rows selected) scrolls the later columns to it.
//
// Row editor (EditRowEntries): one label and one editor per column, named "runtime_rlre_Label",
// "runtime_rlre_Edit" (s), "runtime_rlre_NumIO" (e f h i), "runtime_rlre_CBox" (c l) or
// "runtime_rlre_DtPick" (d) followed by the column number, built into a form of the view's own
// (OK and Cancel buttons; the form is at least 190 pixels wide, so that both buttons stand on it
// also beside narrow editors) or into a form the caller supplies (it grows to hold the editors
// at the offset given), and shown with ShowModal; mrOk
// writes every editor's text back into the row. Enter in an editor ends the dialog with mrOk,
// Escape with mrCancel (a key that an open list of choices or month list takes is the list's);
// so do the keys that reach an own form with no editor focused. A date picker shows its column's
// display format (the picker's default "dd.MM.yyyy" when it is empty): the cell is read with
// ScanDateTime in that format, and OK writes the text the picker shows (the picker's format
// language, which is ScanDateTime's), so that what the editor writes it reads back, formats
// without a day or year included. A picker cannot scroll its text: where the column's width is
// less than every text of its format needs (TDateTimePicker::TextFitWidth), the picker gets that
// width and the form widens with it. The editors (and an own form) are freed before the call
// returns on every path, also when building them raises. A date cell holding a date that
// cannot be (31.04.2024) gets a text field ("runtime_rlre_Edit") showing its text instead of a
// picker. OK (and Enter) is refused with a beep, the focus on the editor, while an editor
// shows a text its cell cannot hold that the user entered: a number the list does not read
// ("-", "-.", "1.5e" in an e, f or i column) or, in that text field, a text that is no date
// of the column's format; a supplied form's own button ends the dialog past this, and such a
// text is then not written. The text editors (s, c, that text field) take what a cell holds:
// at most 255 characters (254 behind a check column's mark) of the code page; a character
// beyond it, typed or pasted, is refused with a beep. The dialog
// ends as ShowModal does (its form hidden, closed, released or deleted, the application
// terminating) and when the view is deleted meanwhile (a supplied form that stays is
// cancelled); the call then gives mrCancel and writes nothing, and touches nothing that went.
//
// Left open by the description and decided here:
// - SortEnabledState(c1, c2, Ascending): the enabled rows come first, each group ordered by
//   column c1 (by Ascending) and among equal keys by column c2 (ascending), keys as Sort takes
//   them; the last sort becomes (c1, c2, Ascending, true).
// - FilterAndSort(Exp, Columns, IgnoreCase, Mode, SortColumn, Ascending): a row is found when
//   the visible texts of Columns (all columns when empty) match Exp (fmSimple: one of them
//   contains it; fmBoolean: words joined by and, or, not and parentheses, each word a
//   substring test; fmGrep: a TGrep pattern matches one of them; an empty Exp finds every
//   row), combined with OnBeforeFilter's answer by its TLogicOp (Found op handler's Found).
//   Found rows are selected and the others deselected, then the found rows are put first,
//   each group ordered by SortColumn (Ascending) as in SortEnabledState. An expression that
//   does not compile raises EKYTRepListError "Component "<Name>": invalid filter expression:
//   <problem>" with the list unchanged.
// - The file operations forward to the TRLData and then take its shape (a changed column count
//   resets the column flags and order).
// - The wheel: OnMouseWheelDown / OnMouseWheelUp decide; the grid does not move by it.
// - The grid needs no further flag of its own for this control.
// Safe forms chosen:
// - Grid row 1 takes its header height whenever the grid has a row 1, also in a one-row list.
// - RemoveRow of the last row with both header rows shown clears the row's flags with its
//   cells, so that a row added later does not come back selected or disabled.
// - RemoveColumn drops the removed column from the column order and renumbers the later ones.
// - SetEditText fires OnSetEditText once (with the grid column and the data row).
// - CenterScrollAndSelect puts the grid's selection on the row's whole width.
// - A disabled control keeps the selection and highlight colours; disabled rows take their
//   colours only while the control is enabled.
// - The common header is drawn once more after the grid lines, which would cross it.
// - FixedFirstColumn on a list of one column leaves the grid without a fixed column (the grid
//   needs one that scrolls); the first column becomes fixed as soon as there are two.
// ================================================================================================

KYT_DECLARE_EXCEPTION(EKYTRepListError, EKYTError);

using TCheckStateChangeEvent =
    std::function<void(TObject* Sender, Boolean& State, LongInt Col, LongInt Row)>;
using TRequestEditFormatEvent =
    std::function<void(TObject* Sender, LongInt Col, LongInt Row, String& Format)>;
using TBeforeFilterEvent = std::function<void(TObject* Sender, LongInt Row, Boolean& Found,
                                              TLogicOp& CombineWithInternalSearch)>;
using TRenderCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow,
                                            TColor& PenColor, TColor& BrushColor, TColor& FontColor,
                                            TFontStyles& FontStyles, String& Text)>;
using TReadCellEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Text)>;
using TCursorKeyActionEvent = std::function<void(TObject* Sender, Word Key)>;

class TReportListView : public TCustomDrawGrid {
 public:
  KYT_CLASSNAME(TReportListView)
  // 5 columns and 4 rows, one header row (the column headers), the defaults below. Painting is
  // suppressed until the window exists. EKYTRepListError "Component "<Name>": failed to
  // initialize table editor (out of memory)" when the column tables cannot be obtained.
  explicit TReportListView(TComponent* AOwner = nullptr);
  ~TReportListView() override;

  // The owned storage.
  std::unique_ptr<TRLData> FRLData;

  // ---- notifications ----
  void Changed();
  void ChangedSetup();
  void ChangedSelection();

  // ---- shape ----
  Integer NrOfColumns() const { return FRLData->NrOfColumns(); }
  // At least 1. New columns take the width of the former last column; column flags of new
  // columns left-aligned, not editable, no password; the column order becomes the identity and
  // TopRow 1. EKYTRepListError "Component "<Name>": not enough memory on heap" when the column
  // tables cannot grow.
  void SetNrCols(Integer Value);
  void SetNrOfColumns(Integer Value) { SetNrCols(Value); }
  Integer NrOfRows() const { return FRLData->NrOfRows(); }
  // Negative counts as 0; the grid's selection rectangle is cleared.
  void SetNrRows(Integer Value);
  void SetNrOfRows(Integer Value) { SetNrRows(Value); }
  // Header rows shown: (1 with CommonHeaderVisible) + (1 with ColumnHeadersVisible).
  Integer CountHeadRows() const;

  // ---- settings (colours are TColor; the writers repaint and notify as the header says) ----
  Boolean AutoAdvance() const { return FAutoAdvance; }
  void SetAutoAdvance(Boolean Value) { FAutoAdvance = Value; }
  TColor ColorText() const { return FColorNormal; }
  void SetColorText(TColor Value);
  TColor ColorBkgdNormal() const { return FRColorNormal; }
  void SetColorBkgdNormal(TColor Value);
  TColor ColorBkgdShaded() const { return FRColorShaded; }
  void SetColorBkgdShaded(TColor Value);
  TColor ColorHigh() const { return FHiLgtColor; }
  void SetColorHigh(TColor Value);
  TColor ColorHighText() const { return FHiLgtTextColor; }
  void SetColorHighText(TColor Value);
  TColor ColorSelectedRow() const { return FSelRowColor; }
  void SetColorSelectedRow(TColor Value);
  TColor ColorSelectedRowText() const { return FSelRowTextColor; }
  void SetColorSelectedRowText(TColor Value);
  TColor ColorSelectedCol() const { return FSelColColor; }
  void SetColorSelectedCol(TColor Value);
  TColor ColorSelectedColText() const { return FSelColTextColor; }
  void SetColorSelectedColText(TColor Value);
  TColor ColorSelectedBoth() const { return FSelBothColor; }
  void SetColorSelectedBoth(TColor Value);
  TColor ColorSelectedBothText() const { return FSelBothTextColor; }
  void SetColorSelectedBothText(TColor Value);
  // Also the grid's FixedColor.
  TColor ColorColumnHd() const { return FColHdColor; }
  void SetColorColumnHd(TColor Value);
  // FixedColor is the same property: writing it writes ColorColumnHd.
  void SetFixedColor(TColor Value) { SetColorColumnHd(Value); }
  TColor ColorColumnHdText() const { return FColHdTxtColor; }
  void SetColorColumnHdText(TColor Value);
  TColor ColorCommonHd() const { return FComHdColor; }
  void SetColorCommonHd(TColor Value);
  TColor ColorCommonHdText() const { return FComHdTxtColor; }
  void SetColorCommonHdText(TColor Value);
  TColor ColorDisabledBkgd() const { return FDisabledBkgdColor; }
  void SetColorDisabledBkgd(TColor Value);
  TColor ColorDisabledText() const { return FDisabledTextColor; }
  void SetColorDisabledText(TColor Value);
  TColor ColorEmptyMsg() const { return FColorEmptyMsg; }
  void SetColorEmptyMsg(TColor Value);
  const String& CommonHeader() const { return FRLData->CommonHeader(); }
  void SetCommonHeader(const String& Value);
  TAlignment CommonHeaderAlignment() const { return FHeaderAlignment; }
  void SetCommonHeaderAlignment(TAlignment Value);
  Boolean CommonHeaderVisible() const { return FComHdVis; }
  void SetCommonHeaderVisible(Boolean Value);
  // Header heights are kept within 8..127.
  Integer CommonHeaderHeight() const { return FComHdHgt; }
  void SetCommonHeaderHeight(Integer Value);
  Boolean ColumnHeadersVisible() const { return FColHdVis; }
  void SetColumnHeadersVisible(Boolean Value);
  Integer ColumnHeadersHeight() const { return FColHdHgt; }
  void SetColumnHeadersHeight(Integer Value);
  void SetDefaultColWidth(Integer Value);
  void SetDefaultRowHeight(Integer Value);
  // The list of an empty table; "|" separates its lines.
  const String& EmptyMessage() const { return FEmptyMsg; }
  void SetEmptyMessage(const String& Value);
  // A disabled control draws its texts in clInactiveCaption.
  void SetEnabled(bool Value) override;
  Boolean HighLightBold() const { return FHiLgtBold; }
  void SetHighLightBold(Boolean Value);
  // Data row and data column shown in ColorHigh (0: none).
  Integer HighLightRow() const { return FHiLgtRow; }
  void SetHighLightRow(Integer Value);
  Integer HighLightColumn() const { return FHiLgtColumn; }
  void SetHighLightColumn(Integer Value);
  TColor InterRowIndicatorColor() const { return FInterRowColor; }
  void SetInterRowIndicatorColor(TColor Value);
  Integer InterRowIndicatorWidth() const { return FInterRowWidth; }
  void SetInterRowIndicatorWidth(Integer Value);
  // Data row above which a line is drawn (NrOfRows + 1: below the last row; 0: none).
  Integer InterRowIndicatorPos() const { return FInterRowIndi; }
  void SetInterRowIndicatorPos(Integer Value);
  // First shown data column (1-based) and data row.
  Integer LeftCol() const;
  void SetLeftCol(Integer Value);
  Integer TopRow() const;
  void SetTopRow(Integer Value);
  Integer RowSelectMode() const { return FRowSelectMode; }
  void SetRowSelectMode(Integer Value);
  // Rows per shading band (0 or less: no bands; the first band is shaded).
  Integer RowColPattern() const { return FRowColPattern; }
  void SetRowColPattern(Integer Value);
  Boolean ShowEmptyCheckBoxes() const { return FShowEmptyCBx; }
  void SetShowEmptyCheckBoxes(Boolean Value);
  Boolean CheckMarksReadOnly() const { return FROCheckMarks; }
  void SetCheckMarksReadOnly(Boolean Value);
  Boolean FixedFirstColumn() const { return FFixedColOne; }
  void SetFixedFirstColumn(Boolean Value);
  Boolean SortEnabled() const { return FSortEnabled; }
  void SetSortEnabled(Boolean Value) { FSortEnabled = Value; }
  Boolean UseCtrlForMultiSel() const { return FCtrlForMultiSel; }
  void SetUseCtrlForMultiSel(Boolean Value) { FCtrlForMultiSel = Value; }
  Boolean SuppressPaint() const { return FSuppressPaint; }
  // A change to false repaints.
  void SetSuppressPaint(Boolean Value);

  const String& Comment() const { return FRLData->Comment(); }
  void SetComment(const String& Value) { FRLData->SetComment(Value); }
  const String& DataID() const { return FRLData->DataID(); }
  void SetDataID(const String& Value) { FRLData->SetDataID(Value); }
  Integer LastSortColumn() const { return FRLData->LastSortColumn(); }
  Integer LastSortColumnSec() const { return FRLData->LastSortColumnSec(); }
  Boolean LastSortOrder() const { return FRLData->LastSortOrder(); }
  Boolean LastSortOrderSec() const { return FRLData->LastSortOrderSec(); }
  Integer SecondarySortColumn() const { return FRLData->LastSortColumnSec(); }
  // -1..NrOfColumns; other values are ignored.
  void SetSecondarySortColumn(Integer Value);

  // ---- cells and columns (see TRLData) ----
  // The visible text, passed through OnReadCell.
  String Elem(Integer ACol, Integer ARow) const;
  void SetElem(Integer ACol, Integer ARow, const String& Value);
  // EKYTDStructError "Class TReportListView: invalid numeric string: [c,r]: <stored text>".
  Double AsNumber(Integer ACol, Integer ARow) const;
  String DefaultValue(Integer ACol, Integer ARow) const {
    return FRLData->GetCellDefaultValue(ACol, ARow);
  }
  Boolean ElemChecked(Integer ACol, Integer ARow) const {
    return FRLData->GetElemChecked(ACol, ARow);
  }
  void SetElemChecked(Integer ACol, Integer ARow, Boolean Value) {
    FRLData->SetElemChecked(ACol, ARow, Value);
  }
  TColFmtString ColumnFormat(Integer ColNr) const { return FRLData->GetColumnFormat(ColNr); }
  void SetColumnFormat(Integer ColNr, const TColFmtString& Value);
  TCheckMode ColumnCheckMode(Integer ColNr) const { return FRLData->GetColCheckMode(ColNr); }
  void SetColumnCheckMode(Integer ColNr, TCheckMode Value);
  TNameStrType Header(Integer ColNr) const { return FRLData->GetColName(ColNr); }
  void SetHeader(Integer ColNr, const TNameStrType& Value);
  Boolean IsCheckedColumn(Integer ColNr) const { return FRLData->GetCheckedCol(ColNr); }
  void SetIsCheckedColumn(Integer ColNr, Boolean Value);
  // Data column shown at grid position ColNr (1-based).
  Integer ColumnOrder(Integer ColNr) const;
  // Index 1..NrOfColumns: the width of grid column ColumnOrder[Index] - 1 (0 below 1).
  Integer ColWidths(Integer Index) const;
  void SetColWidths(Integer Index, Integer Value);
  TAlignment ColumnAlignment(Integer ColNr) const;
  void SetColumnAlignment(Integer ColNr, TAlignment Value);
  Boolean ColumnEditable(Integer ColNr) const;
  void SetColumnEditable(Integer ColNr, Boolean Value);
  // A password column shows "******".
  Boolean ColumnIsPwd(Integer ColNr) const;
  void SetColumnIsPwd(Integer ColNr, Boolean Value);
  Integer ColumnIndex(const String& Head, Boolean PartialMatch) const {
    return FRLData->ColumnIndex(Head, PartialMatch);
  }
  // Checked cells in rows that are not disabled.
  Integer CountCheckedElemsInCol(Integer Column) const;
  Integer CountCheckedElemsInRow(Integer Row) const { return FRLData->CountCheckedElemsInRow(Row); }
  Integer FirstCheckedElemInCol(Integer ColNr) const {
    return FRLData->FirstCheckedElemInCol(ColNr);
  }
  Integer FirstCheckedElemInRow(Integer RowNr) const {
    return FRLData->FirstCheckedElemInRow(RowNr);
  }
  void CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, Boolean UseTabs) const {
    FRLData->CopyToClipBoard(LeftCol, TopRow, RightCol, BottomRow, AddHeader, UseTabs);
  }
  void CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                       Boolean AddHeader, const String& Separator) const {
    FRLData->CopyToClipBoard(LeftCol, TopRow, RightCol, BottomRow, AddHeader, Separator);
  }

  // ---- check marks (a cmBox column for setting and inverting, a cmRadio column only for
  // clearing) ----
  void SetAllCheckmarksOfCol(Integer Column, Boolean Checked);
  void SetAllCheckmarksOfCol(Integer Column, Boolean Checked, Boolean AffectEnabledRowsOnly);
  void InvertAllCheckmarksOfCol(Integer Column);
  void InvertAllCheckmarksOfCol(Integer Column, Boolean AffectEnabledRowsOnly);

  // ---- selection ----
  Boolean RowSelected(Integer RowNr) const;
  void SetRowSelected(Integer RowNr, Boolean Value);
  Boolean RowEnabled(Integer RowNr) const;
  void SetRowEnabled(Integer RowNr, Boolean Value);
  Boolean ColumnSelected(Integer ColNr) const;
  void SetColumnSelected(Integer ColNr, Boolean Value);
  void SelectRow(Integer RowNr);
  void SelectAllRows();
  void DeselectAllRows();
  void SelectColumn(Integer ColNr);
  void SelectAllColumns();
  void DeselectAllColumns();
  void EnableAllRows();
  void DisableAllRows();
  // Selects exactly the data rows listed, moving the grid's current row to each in turn.
  // EInvalidGridOperation "Grid index out of range" when an entry is no data row; nothing
  // changes then.
  void SetSelectedRows(const TIntArray& SelList);
  TIntArray GetSelectedRows() const;
  // The first selected row; 0 when none is selected or the first selected one is disabled.
  Integer FirstSelectedRow() const;
  Integer FirstSelectedColumn() const;
  Integer NumSelectedRows() const;
  Integer NumSelectedColumns() const;
  Integer NumEnabledRows() const;
  // Selects Row and scrolls it to the middle of the view.
  void CenterScrollAndSelect(Integer Row);
  // The cell under a client point: X = grid column + 1 (0 outside the cells); Y = data row, -1
  // on the column-header row, -2 on the common-header row, 0 outside the cells.
  TGridCoord MouseCell(Integer X, Integer Y) const;
  void CursorKeyAction(Word Key);

  // ---- table operations ----
  Integer AddRow();
  Integer InsertRow(Integer r);
  Integer InsertColumn(Integer c);
  void RemoveRow(Integer r);
  void RemoveColumn(Integer c);
  void RemoveSelectedRows();
  void RemoveEmptyRows();
  void Fill(const String& s);
  void Clear();
  void Sort(Integer PrimCol, Integer SecCol, Boolean Ascending);
  void Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec);
  void UnSort();
  // ColList[i] (1-based data columns) shown at grid position i; false (nothing changed) for a
  // list whose length is not NrOfColumns, false for entries outside 1..NrOfColumns (skipped).
  Boolean SetColumnOrder(const TIntArray& ColList);
  void SortEnabledState(Integer SortColumn1, Integer SortColumn2, Boolean Ascending);
  void FilterAndSort(const String& FilterExp, const TIntArray& FilterColumns, Boolean IgnoreCase,
                     TFilterMode FilterMode, Integer SortColumn, Boolean Ascending);

  // ---- column widths ----
  // Greatest text width of the column's stored cells (+16 in a check column; with
  // IncludeHeader the name, +13 for the last sort column) + 10; 10 outside the table.
  Integer DetermineMaxColWidth(Integer ColNr, Boolean IncludeHeader);
  void AutoColWidth(Integer ColNr, Boolean IncludeHeader, Integer Addon);
  void AutoColWidth(Integer ColNr, Boolean IncludeHeader, Integer Addon, Integer MaxWidth);
  void FitAllColWidths(Integer ExpandColumn, Boolean IncludeHeader, Integer Addon, Integer MaxWidth,
                       Integer RightMargin);
  // The column takes what the others leave of the client width (at least 16).
  void ExpandColWidth(Integer ColIx, Integer RightMargin);

  // ---- row editor ----
  Integer EditRowEntries(Integer Row, Integer PosLeft, Integer PosTop);
  Integer EditRowEntries(Integer Row, Integer PosLeft, Integer PosTop, const String& FormCaption,
                         const String& ButOKCaption, const String& ButCancelCaption);
  Integer EditRowEntries(Integer Row, TForm* ContainerForm, Integer PosLeft, Integer PosTop);

  // ---- files (see TRLData) ----
  Integer ImportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders);
  Integer ExportCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders,
                    Boolean IncludeCommonHeader, Integer FirstCol, Integer FirstRow,
                    Integer LastCol, Integer LastRow) const;
  Integer LoadLinesFromFile(Integer Column, Integer FirstRow, const String& FName);
  Boolean ReadFromXMLString(const String& InString, const String& DataID);
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) const;
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) const;
  void SaveAsXMLFile(const String& FName, const String& DataID) const;
  void ExportHTMLTable(const String& FName, Integer LoC, Integer LoR, Integer HiC, Integer HiR,
                       const std::vector<Integer>& ColumnSelection, Integer Border,
                       Integer CellSpacing, Integer CellPadding, Boolean IncludeHeader,
                       const String& HeadClass, const String& CellClass,
                       const String& TableClass) const;

  // ---- copying ----
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Draws the control at once (nothing while SuppressPaint is set). While the view has the
  // focus, its current row (the first data row while the grid's current cell lies in the
  // header) carries the focus frame (DrawFocusRect) across its shown scrolling cells.
  void Paint() override;

  // ---- events (OnGetEditText, OnSetEditText, OnMouseWheelDown, OnMouseWheelUp and the
  // grid's are inherited) ----
  TNotifyEvent OnChange;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnSelectedChange;
  TCheckStateChangeEvent OnCheckedChange;
  TCheckStateChangeEvent OnBeforeCheckedChange;
  TBeforeFilterEvent OnBeforeFilter;
  TRequestEditFormatEvent OnRequestEditFormat;
  TRenderCellEvent OnBeforeRenderCell;
  TCursorKeyActionEvent OnCursorKeyAction;
  TReadCellEvent OnReadCell;
  TBeforeSortExchgEvent OnBeforeSortExchange;
  TBeforeHTMLExportEvent OnBeforeHTMLExport;
  TOnPercentDoneEvent OnPercentDone;

 protected:
  void CreateWnd() override;
  void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(Integer ACol, Integer ARow) override;
  void KeyPress(Char& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  String GetEditText(Integer ACol, Integer ARow) override;
  void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
  // The cell editor takes the characters a cell holds (the system code page).
  bool CanEditAcceptKey(Char Key) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  bool DoScrollWheel(Integer WheelDelta) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void TopLeftChanged() override;
  void WndProc(TMessage& Message) override;

 private:
  class TPaintPause;
  // Whether the focus frame shows, and the rectangle of the row that carries it (empty when
  // that row is scrolled out of view).
  bool FocusShown() const;
  TRect FocusRowRect() const;
  void HookStore();
  void StringsHasChanged();
  // Marks the view for painting with the next paint (unless painting is suppressed): a burst of
  // changes paints once.
  void RequestRepaint();
  [[noreturn]] void RaiseHeapError() const;
  // The grid's row count, fixed rows and header heights from NrOfRows and the headers.
  void ApplyRowShape();
  void ApplyHeaderHeights();
  // The grid's fixed columns (0 or 1); an unscrolled view shows the first column after it.
  void SetFixedColumnCount(Integer Count);
  // The column tables and the grid's column count after the store's column count changed.
  void TakeStoreShape();
  void SetColumnFlagCount(Integer Count);
  void SetColorField(TColor& Field, TColor Value);
  void SetRowBit(Integer RowNr, Byte Bit, bool Value);
  bool RowBit(Integer RowNr, Byte Bit) const;
  void SetAllRowBits(Byte Bit, bool Value);
  void SelectOnlyRow(Integer RowNr);
  void SetColumnBit(Integer ColNr, bool Value);
  void SetAllColumnBits(bool Value);
  // Runs Op with painting suppressed, then ChangedSelection.
  template <class F>
  void SelectionOperation(F&& Op);
  template <class F>
  auto ReadIntoStore(F&& Read);
  bool InCols(Integer ColNr) const { return ColNr >= 1 && ColNr <= NrOfColumns(); }
  bool InRows(Integer RowNr) const { return RowNr >= 1 && RowNr <= NrOfRows(); }
  Integer GridRowOf(Integer DataRow) const { return DataRow + CountHeadRows() - 1; }
  Integer DataRowOf(Integer GridRow) const { return GridRow - CountHeadRows() + 1; }
  // Right and bottom ends of the cells in client coordinates (at most the client size).
  Integer GridAreaWidth() const;
  Integer GridAreaHeight() const;
  Integer HeaderRowsHeight() const;
  // The pieces of DrawCell.
  void DrawDataCell(Integer ACol, Integer ARow, const TRect& ARect, TRect& TextRect);
  void DrawHeaderCell(Integer ACol, Integer ARow, const TRect& ARect, TRect& TextRect);
  Integer VisibleHeaderRight() const;
  void HeaderClick(Integer GridCol);
  void CheckBoxClick(Integer DataCol, Integer DataRow);
  // Whether the cell shows a check box or radio button that a click changes.
  bool CheckBoxClickable(Integer DataCol, Integer DataRow) const;
  void SelectByMouse(Integer DataRow, TShiftState Shift);
  // The keys that select several rows in RowSelectMode 2 (see KeyDown); false for another key.
  bool MultiSelectKey(Word& Key, TShiftState Shift);
  // Ctrl with a digit: sorts as a header click (see KeyDown); false for another key.
  bool SortKey(Word& Key, TShiftState Shift);
  // As DetermineMaxColWidth; with MarkRoom the header has room for the sort mark.
  Integer MaxColWidth(Integer ColNr, Boolean IncludeHeader, bool MarkRoom);
  // Fits a column to its cells and header as a double click on its header border does: with
  // room for the sort mark when a click can sort, so that sorting later does not cut the name.
  void FitColumnByUser(Integer ColNr);
  void RemoveRowIntern(Integer r);
  // Removes the rows listed as RemoveRowIntern for each from the last to the first would, in
  // one pass over the store; one OnChangeSetup when any row went.
  void RemoveRowsIntern(const std::vector<Integer>& Rows);
  Integer EditRowEntriesIntern(Integer Row, TForm* ContainerForm, Integer PosLeft, Integer PosTop,
                               const String& FormCaption, const String& ButOKCaption,
                               const String& ButCancelCaption);
  void EdRowOKClick(TObject* Sender);
  void EdRowCancelClick(TObject* Sender);
  void EdRowKeyPress(TObject* Sender, Char& Key);

  Boolean FAutoAdvance = false;
  Integer FLastMousePosX = 0, FLastMousePosY = 0;
  std::vector<TAlignment> FColAlignment;
  TAlignment FHeaderAlignment = taCenter;
  String FEmptyMsg;
  std::vector<Bool> FColumnEditable;
  std::vector<Bool> FColumnIsPwd;
  std::vector<Integer> FColOrder;
  Boolean FComHdVis = false;
  TColor FComHdColor = clBtnFace;
  TColor FComHdTxtColor = 0;
  Integer FComHdHgt = 20;
  Boolean FColHdVis = true;
  TColor FColHdColor = clBtnFace;
  TColor FColHdTxtColor = 0;
  Integer FColHdHgt = 20;
  TColor FColorEmptyMsg = 0;
  TColor FDisabledTextColor = 0xC0C0C0;
  TColor FDisabledBkgdColor = 0xF0F0F0;
  Boolean FEnabled = true;
  Integer FSelectAnchor = 1;
  Integer FRowSelectMode = 1;
  Boolean FCtrlForMultiSel = true;
  Boolean FSortEnabled = true;
  TColor FSelRowColor = 0x94BAED;
  TColor FSelRowTextColor = 0x800000;
  TColor FSelColColor = 0, FSelColTextColor = 0, FSelBothColor = 0, FSelBothTextColor = 0;
  Boolean FShowEmptyCBx = true;
  Boolean FROCheckMarks = false;
  TColor FHiLgtColor = 0xCC9966;
  TColor FHiLgtTextColor = 0xFFFFFF;
  Boolean FHiLgtBold = false;
  Integer FHiLgtRow = 0, FHiLgtColumn = 0;
  Boolean FSuppressPaint = true;
  TColor FColorNormal = 0x002000;
  TColor FRColorNormal = 0xFFFFFF;
  TColor FRColorShaded = 0xF0EFE8;
  Integer FRowColPattern = 1;
  Integer FInterRowIndi = 0;
  TColor FInterRowColor = 0x0000FF;
  Integer FInterRowWidth = 3;
  Boolean FFixedColOne = false;
  TForm* FContainerForm = nullptr;
  TSpeedButton* FSBERCancel = nullptr;
};

// True when a line of the text file FName (or of InStream from its position, lines ending in
// LF, bytes read in the coding the document names or, naming none, as the readers read it) holds,
// lower-cased, "<replist" and "kytlibset", and, for a DataID that is not empty, an id equal to
// DataID (both lower-cased and without surrounding blanks; the line's id is the text between id="
// and the next double quote, unescaped). A document holding a NUL byte, which the readers refuse,
// does not qualify (from a pipe: one up to the root's line). The file is always closed; its
// errors raise EInOutError. The stream is left after the last line read.
Boolean CheckIfValidReplist(const String& FName, const String& DataID);
Boolean CheckIfValidReplist(TStream& InStream, const String& DataID);

namespace detail {
// The line test of CheckIfValidReplist (DataIDLower already lower-cased and trimmed); Id
// receives the line's id when the line qualifies.
bool IsRepListRootLine(StringView Line, StringView DataIDLower, String& Id);
}  // namespace detail

}  // namespace kyt
