// KYT_datatable: the typed data table of the suite.
//
// TDataTable is a rectangle of numeric cells addressed by column and row, both numbered from 1,
// column first. Every column has a scale of measurement (TMScaleType) and a list of 151 value
// identifiers (positions 0 .. 150) that give the small whole numbers stored in nominal and
// ordinal columns their texts; every cell has a state byte; every column and row has a name
// (at most 50 one-byte characters) and a 32-bit attribute; the table has a free comment.
// The numbers live in a TMatrix (NumericData()) of the table's size that the table owns, or
// that the application lends it with AssignAnotherDataMatrix.
//
// Rules shared by every operation:
//  - Size: a table is at least 1 x 1; a request that would leave no row or column is refused
//    (sizes below 1 are ignored, removals of every row or column return -1). The table and its
//    matrix always have the same size, also after a call that failed.
//  - Access: single-cell, single-column and single-row reads outside the table give a neutral
//    value (0, 0.0, an empty text, stUnknown, false); writes outside are ignored without an
//    event.
//  - Ranges: block operations first normalize their bounds with MakeValidColRange and
//    MakeValidRowRange ((0, 0) is the whole dimension).
//  - Notification: the five change events (OnChange for values, OnChangeSetup for structure,
//    OnChangeNames, OnChangeAttrib, OnChangeCellState) and OnResize, each group below naming
//    what it raises and in which order. The matrix's OnChange is the table's OnChange: every
//    change made through the matrix reaches the table's handler. An operation that must not
//    announce intermediate steps takes the handler away for its duration (those events are
//    lost, not queued). Handlers run synchronously; a handler may read the table but must not
//    change it, and must not delete it (nor its owner): the command that raised the event still
//    works on the table after the handler returns. A table editor bound to the table keeps its
//    own table alive until then, so a handler may bind the editor to another table.
//  - Cell state byte: 1 = not a valid number, 2 = empty, 32 = imputed, 64 = mark A,
//    128 = mark B; other bits are kept as written. A cell holds a number when state and 3 = 0.
//  - Failures: EKYTDataTableError "Component "<name>": not enough memory on heap" when storage
//    cannot be had (the table keeps its old size and contents); other texts are listed where
//    they occur.
//  - Threads: none; a table is used by one thread at a time.
//  - A NaN or an infinity in a cell that holds a number propagates into the statistics that
//    read it (NaN or infinite results) unless a routine says otherwise.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "numerics/matrix/matrix_xml.h"

namespace kyt {

class TClipboard;
class TStringList;

// Error class of the data-table unit.
KYT_DECLARE_EXCEPTION(EKYTDataTableError, EKYTError);

// One nominal or ordinal value identifier: at most 10 one-byte characters (longer text is cut).
using TNominalIDStr = ShortString<10>;
// A column or row name: at most 50 one-byte characters (longer text is cut).
using TDTNameStr = ShortString<50>;

// Level of measurement of a column, in ascending order of level.
enum TMScaleType : std::uint8_t { stUnknown, stNominal, stOrdinal, stInterval, stRatio };
// Display texts of the scale types.
inline constexpr std::array<StringView, stRatio + 1> MScaleTypeNames = {
    u"Unknown", u"Nominal", u"Ordinal", u"Interval", u"Ratio"};

// Highest position of a column's identifier list (151 places, 0 .. 150).
inline constexpr Integer MaxNominalIx = 150;

// The identifier list of a column: 151 positions (0 .. 150). A list whose positions are all empty
// has no storage of its own, so that a column that never names its values costs a pointer.
class TNominalIDList {
 public:
  using TList = std::array<TNominalIDStr, MaxNominalIx + 1>;
  TNominalIDList() = default;
  TNominalIDList(const TNominalIDList& Other)
      : FList(Other.FList ? std::make_unique<TList>(*Other.FList) : nullptr) {}
  TNominalIDList(TNominalIDList&&) noexcept = default;
  TNominalIDList& operator=(const TNominalIDList& Other) {
    if (this != &Other) FList = Other.FList ? std::make_unique<TList>(*Other.FList) : nullptr;
    return *this;
  }
  TNominalIDList& operator=(TNominalIDList&&) noexcept = default;
  ~TNominalIDList() = default;

  static constexpr std::size_t size() { return MaxNominalIx + 1; }
  const TNominalIDStr& operator[](std::size_t i) const { return begin()[i]; }
  const TNominalIDStr* begin() const { return FList ? FList->data() : EmptyList().data(); }
  const TNominalIDStr* end() const { return begin() + size(); }
  // Position i := ID (i in 0 .. 150).
  void Set(std::size_t i, const TNominalIDStr& ID) {
    if (!FList) {
      if (ID.Length() == 0) return;
      FList = std::make_unique<TList>();
    }
    (*FList)[i] = ID;
  }
  // Every position empty.
  void Clear() { FList.reset(); }

 private:
  static const TList& EmptyList() {
    static const TList Empty{};
    return Empty;
  }
  std::unique_ptr<TList> FList;
};

// Scale type and identifier list of a column. The value stored in a cell of a nominal or
// ordinal column is the position of its identifier; an empty identifier is a free position.
struct TVTypeSpec {
  TMScaleType MScaleType = stUnknown;
  TNominalIDList IDs;
};

// Comparison of FindCells: x < Limit, x > Limit, x <= Limit, x >= Limit, x = Limit,
// x <> Limit, Limit <= x <= Limit2, x < Limit or x > Limit2.
enum TCompareMode : std::uint8_t { cmLT, cmGT, cmLE, cmGE, cmEQ, cmNE, cmInRange, cmOutOfRange };
inline constexpr std::array<StringView, cmOutOfRange + 1> IDS_COMPAREMODE = {
    u"cmLT", u"cmGT", u"cmLE", u"cmGE", u"cmEQ", u"cmNE", u"cmInRange", u"cmOutOfRange"};

// The XML element of a data table (TDataTable::WriteToOpenXMLFile and its siblings), written
// through the suite's shared writer (texts and attribute values escaped; a text holding a
// character XML 1.0 lacks, see core/KYT_xmlfile.h, raises EConvertError naming it before
// anything is written), line by line:
//
//   <?xml version="1.0"?>                              (when the header is asked for)
//                                                      (an empty line)
//   <!-- TDataTable / KYT Library Set -->
//   <datatable sig="KYTLibSet" vers="1.0" id="DataID">
//     <comment>text</comment>
//     <size columns="3" rows="2" />                    (before every element below)
//     <colnames>                                       (then <rownames> with <row ix="..">)
//       <col ix="1">name</col>
//     </colnames>
//     <colattrib>                                      (then <rowattrib> with <row ix="..">)
//       <col ix="1">-7</col>
//     </colattrib>
//     <datacells>                                      (column by column; s only when not 0)
//       <cell c="1" r="2" s="2">1.25</cell>
//     </datacells>
//     <vardef col="1" type="1">                        (one per column: TMScaleType ordinal)
//       <idf ix="0">low</idf>                          (the non-empty identifiers)
//     </vardef>
//   </datatable>
//
// Values are written with Precision significant digits (general form, at most 17), or in the
// shortest form that reads back exactly when Precision < 1; NAN, INF and -INF stand for the
// values without a decimal form. The reader takes the elements in any order after the size;
// what the element does not give takes the value of a new table (default names, 0, state 0,
// stInterval). An element outside the vocabulary, a malformed number or index, a second size,
// a size above MaxTableFileColumns columns or MaxMatFileCells cells, or one of more than
// MaxUnbackedFileCells cells that the element's text does not back (one byte a cell) refuses
// the element (the table is left as it was: the element is read aside and taken at its end
// tag); so does an index beyond the size (a cell, name, attribute or column definition that
// cannot be placed). Names and identifiers are one-byte texts
// (Windows-1252), cut to their lengths. A stream holds the same Windows-1252 bytes as the file.
namespace datatable {

// The elements of the vocabulary; xmlInvalid stands for any other element.
enum TDTxmlTags : std::uint8_t {
  xmlDataTableId,
  xmlDataTableEndId,
  xmlComment,
  xmlSize,
  xmlColNames,
  xmlRowNames,
  xmlColAttrib,
  xmlRowAttrib,
  xmlColId,
  xmlRowId,
  xmlDataCells,
  xmlCellID,
  xmlVarType,
  xmlVarIdentifier,
  xmlInvalid
};
inline constexpr std::array<const Char*, xmlInvalid + 1> DTXmlTagNames = {
    u"datatable", u"/datatable", u"comment",   u"size", u"colnames",
    u"rownames",  u"colattrib",  u"rowattrib", u"col",  u"row",
    u"datacells", u"cell",       u"vardef",    u"idf",  u"invalid"};

}  // namespace datatable

using datatable::DTXmlTagNames;
using datatable::TDTxmlTags;

// Columns that a table file may announce (each column carries 151 identifiers).
inline constexpr Integer MaxTableFileColumns = 1 << 14;

// Splitting a table (SplitDataSet): whether the columns, the rows, or test and training sets of
// rows are formed, and how the objects of each part are chosen.
enum TDataSetSplitMode : std::uint8_t { splitColumns, splitRows, splitTstTrn };
enum TDataSelMode : std::uint8_t { selmRandSel, selmBlocked, selmInterleave };

// The sizes before and after a change of the table's size.
using TDataTableResizeEvent = std::function<void(
    TObject* Sender, Integer OldColumns, Integer OldRows, Integer NewColumns, Integer NewRows)>;

// The final order of a sort that moved its lines at once (see TDataTable::OnSortOrder).
using TSortOrderEvent = std::function<void(TObject* Sender, Byte ExchgWhat, Integer First,
                                           const std::vector<Integer>& Order)>;

class TXMLTagScanner;

class TDataTable : public TComponent {
 public:
  KYT_CLASSNAME(TDataTable)

  // ==== core =====================================================================================
  // A 1 x 1 table: value 0, state 0, names C-1 and R-1, attributes 0, scale type stInterval
  // with 151 empty identifiers, empty comment, no handlers, its own matrix.
  // EKYTDataTableError "Component "<name>": failed to initialize (out of memory)".
  explicit TDataTable(TComponent* AOwner = nullptr);
  // Frees an owned matrix; a lent one is detached (its OnChange and OnSortExchange become
  // unassigned) and left alive.
  ~TDataTable() override;
  TDataTable(const TDataTable&) = delete;
  TDataTable& operator=(const TDataTable&) = delete;

  // The cell values, NumericData()->Elem(col, row); never null. Changes made directly through
  // the matrix raise the table's OnChange; the matrix must not be resized except through the
  // table.
  TMatrix* NumericData() const { return FMat; }
  // Makes the table work on NewDMat (the application keeps ownership; the table never frees
  // it). The table takes the matrix's size (as Resize, raising OnResize when the size
  // changes), frees its own matrix, sets every column to stInterval (identifiers stay), raises
  // OnResize(old size, new size), then OnChange, OnChangeSetup, OnChangeNames, OnChangeAttrib,
  // OnChangeCellState. The matrix's values are not changed. A matrix lent before is detached
  // and given back. When a lent matrix is destroyed while the table still uses it, the table
  // takes a matrix of its own of the same size holding 0 and raises OnChange. A null NewDMat
  // or the table's own matrix is ignored.
  void AssignAnotherDataMatrix(TMatrix* NewDMat);
  // From another TDataTable: comment, size, values (through the matrix's Assign, after which
  // the matrix still notifies this table), names, attributes, type specs, states and the ten
  // handlers; no event. Which matrix the table uses and whether it owns it stay. Any other
  // Source: EConvertError.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- size ----
  Integer NrOfColumns() const { return FNrOfCols; }
  Integer NrOfRows() const { return FNrOfRows; }
  // Changes the size (NrCols, NrRows >= 1; other requests and the current size do nothing).
  // Names, attributes, states and type specs of the overlap stay; new columns and rows get the
  // default names "C-<n>" / "R-<n>", attribute 0, state 0, value 0, stInterval. Raises only
  // OnResize(old columns, old rows, new columns, new rows).
  void Resize(Integer NrCols, Integer NrRows);
  void SetNrCols(Integer Value);
  void SetNrRows(Integer Value);
  void SetNrOfColumns(Integer Value) { SetNrCols(Value); }
  void SetNrOfRows(Integer Value) { SetNrRows(Value); }

  // ---- cells ----
  // The stored value; for nominal and ordinal columns rounded to a whole number (halves to
  // even). 0.0 outside.
  Double Elem(Integer ACol, Integer ARow) const;
  Double GetElem(Integer ACol, Integer ARow) const { return Elem(ACol, ARow); }
  // Stores Value unchanged through the matrix (its OnChange reaches the table's), then raises
  // OnChange once more: two events per write.
  void SetElem(Integer ACol, Integer ARow, Double Value);
  Byte CellState(Integer ACol, Integer ARow) const;
  // Writes and raises OnChangeCellState only when the state differs.
  void SetCellState(Integer ACol, Integer ARow, Byte Value);
  // State and 3 = 0; true outside.
  Boolean IsNumber(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 3) == 0; }
  // Bit 2 (empty) and bit 32 (imputed). The setters change the bit with SetCellState and then
  // raise OnChange in every case, outside the table too.
  Boolean IsEmpty(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 2) != 0; }
  void SetIsEmpty(Integer ACol, Integer ARow, Boolean Value);
  Boolean IsImputed(Integer ACol, Integer ARow) const { return (CellState(ACol, ARow) & 32) != 0; }
  void SetIsImputed(Integer ACol, Integer ARow, Boolean Value);

  // ---- names, attributes, scale types, comment ----
  // Setters store (names cut to 50 characters) and raise OnChangeNames / OnChangeAttrib.
  TDTNameStr ColName(Integer ColNr) const;
  void SetColName(Integer ColNr, const TDTNameStr& HLine);
  TDTNameStr RowName(Integer RowNr) const;
  void SetRowName(Integer RowNr, const TDTNameStr& HLine);
  Integer ColAttrib(Integer ColNr) const;
  void SetColAttrib(Integer ColNr, Integer Attrib);
  Integer RowAttrib(Integer RowNr) const;
  void SetRowAttrib(Integer RowNr, Integer Attrib);
  // Every column (row) attribute := Attrib; with Mask only the bits of Mask are replaced:
  // a := (a and not Mask) or (Attrib and Mask). Then OnChangeAttrib.
  void SetColAttributes(Integer Attrib);
  void SetColAttributes(Integer Attrib, Cardinal Mask);
  void SetRowAttributes(Integer Attrib);
  void SetRowAttributes(Integer Attrib, Cardinal Mask);
  // stUnknown outside. The setter keeps the identifier list and raises OnChangeSetup.
  TMScaleType MScaleType(Integer ColNr) const;
  TMScaleType GetMScaleType(Integer ColNr) const { return MScaleType(ColNr); }
  void SetMScaleType(Integer ColNr, TMScaleType Value);
  const String& Comment() const { return FComment; }
  // Stores Value without its characters below code 32, then OnChangeSetup.
  void SetComment(StringView Value);
  void SetFComment(StringView Value) { SetComment(Value); }
  // Keeps the size; default names, states 0, attributes 0, stInterval with empty identifiers,
  // empty comment, values 0 (the matrix's fill raises OnChange); then OnChangeNames,
  // OnChangeAttrib, OnChangeCellState, OnChangeSetup.
  void Clear();

  // ---- notification and helpers ----
  // Each raises its event with the table as Sender when a handler is assigned.
  void ChangedData();
  void ChangedSetup();
  void ChangedNames();
  void ChangedAttrib();
  void ChangedCellStates();
  // The handler on the matrix's OnChange: ChangedData.
  void DataHasChanged(TObject* Sender);
  // The handler on the matrix's OnSortExchange. ExchgWhat 1: columns index1 and index2 were
  // exchanged over rows first .. last; they exchange the states of those rows and, while a
  // value sort carries headers, their names, attributes and type specs. Any other ExchgWhat:
  // the same for rows index1 and index2 over columns first .. last (names and attributes).
  // Then OnSortExchange with the table as Sender. Indexes outside the table are ignored.
  void ExchangeDuringSort(TObject* Sender, Byte ExchgWhat, Integer index1, Integer index2,
                          Integer first, Integer last);
  // Raises OnPercentDone(table, Percent); a ready-made handler for other components.
  void PercDone(TObject* Sender, Integer Percent);
  // Normalize a range in place: (0, 0) is 1 .. count with result 0; otherwise bounds are pulled
  // into 1 .. count (result -1) and a reversed pair is exchanged (result -1 for rows only).
  Integer MakeValidColRange(Integer& Lo, Integer& Hi) const;
  Integer MakeValidRowRange(Integer& Lo, Integer& Hi) const;

  // ==== nominal identifiers and scale types
  // ======================================================== Position of ID in the list of column
  // Col (first match from 0 up); -1 outside, for an empty ID, for a column neither nominal nor
  // ordinal, or when absent. IgnoreCase folds A-Z only.
  Integer OrdinalOfNominalID(Integer Col, const TNominalIDStr& ID, Boolean IgnoreCase) const;
  // Position of MScaleID (found ignoring case); unknown ones take the first free position, make
  // the column stNominal and raise OnChangeSetup. -1 outside or when all 151 are taken.
  Integer AddNominalID(Integer Col, const TNominalIDStr& MScaleID);
  // Empties the list (scale type stays); OnChangeSetup.
  void ClearNominalIDs(Integer Col);
  // Non-empty positions, whatever the scale type; 0 outside.
  Integer CountNominalIDs(Integer Col) const;
  // The identifier at OrdVal (0 .. 150); empty outside or for a column neither nominal nor
  // ordinal.
  TNominalIDStr NominalID(Integer ColIx, Integer OrdVal) const;
  TNominalIDStr GetNominalID(Integer ColIx, Integer OrdVal) const {
    return NominalID(ColIx, OrdVal);
  }
  // An empty MScaleID empties the position in any column; a non-empty one is stored only in a
  // nominal or ordinal column. OnChangeSetup in both cases (also when refused).
  void SetNominalID(Integer ColIx, Integer OrdVal, const TNominalIDStr& MScaleID);
  // The identifier of the cell's rounded value v (0 .. 150), or v in decimal (cut to 10
  // characters) for other v; empty outside and for columns neither nominal nor ordinal.
  TNominalIDStr ElemNominal(Integer ACol, Integer ARow) const;
  // Stores the position of Value (found ignoring case; an unknown text takes the first free
  // position without changing the scale type) through the matrix, then OnChange once more.
  // EKYTDataTableError "Component "<name>": number of available nominal values exceeded" when
  // the text is unknown and the list is full (nothing stored).
  void SetElemNominal(Integer ACol, Integer ARow, const TNominalIDStr& Value);
  // Numbers of the nominal and ordinal columns, ascending.
  TIntArray ListOfCategorialVars() const;
  // Highest (starting at stNominal) and lowest (starting at stRatio) scale type of the columns
  // FirstCol .. LastCol.
  TMScaleType FindHighestMLevel(Integer FirstCol, Integer LastCol) const;
  TMScaleType FindLowestMLevel(Integer FirstCol, Integer LastCol) const;

  // ==== rows, columns, names and attributes
  // ======================================================== Values move with Elem, so values of
  // nominal and ordinal columns arrive rounded. One more row at ix (1 .. NrOfRows + 1): OnResize;
  // rows ix .. move down; row ix gets an empty name, attribute, values and states 0; then, for
  // each row written from the last up, OnChangeAttrib, OnChangeNames and OnChangeCellState per
  // cell whose state changed (handlers see the table after the move); OnChange held back;
  // OnChangeSetup at the end.
  void InsertRow(Integer ix);
  // Removes row ix (1 .. NrOfRows, at least 2 rows) the same way (rows written from ix down);
  // OnResize after those events.
  void RemoveRow(Integer ix);
  // One more column at ix (1 .. NrOfColumns + 1), moving columns ix .. right with attribute,
  // name, scale type, values and states, identifiers only for nominal and ordinal columns
  // (others arrive with an empty list); the new column is an empty interval column. OnChange
  // and OnChangeSetup held back; the column events as for rows; OnChangeSetup once at the end.
  void InsertColumn(Integer ix);
  // Removes column ix (1 .. NrOfColumns, at least 2 columns); a place receiving a column that is
  // neither nominal nor ordinal keeps its identifier list.
  void RemoveColumn(Integer ix);
  // Removes rows FirstRow .. LastRow ((0, 0) all) and returns their number; -1, and nothing
  // changes, for a bound outside 1 .. NrOfRows, FirstRow > LastRow, or a block of every row.
  // OnResize, then OnChangeSetup.
  Integer RemoveRows(Integer FirstRow, Integer LastRow);
  // Remove every column (row) in which some cell shares a bit with CSMask (Unmarked: none
  // does) and return their number. The bounds are checked ((0, 0) all; outside: -1) but every
  // column (row) of the table is examined. 0, and no event, when none is found; -1, and
  // nothing changes, when every column (row) would go. Otherwise OnResize, then OnChangeSetup.
  Integer RemoveMarkedColumns(Integer FirstCol, Integer LastCol, Byte CSMask);
  Integer RemoveUnmarkedColumns(Integer FirstCol, Integer LastCol, Byte CSMask);
  Integer RemoveMarkedRows(Integer FirstRow, Integer LastRow, Byte CSMask);
  Integer RemoveUnmarkedRows(Integer FirstRow, Integer LastRow, Byte CSMask);
  // Exchange two columns (rows) with everything they carry; nothing for an index outside.
  // Setter events on the way (attributes, names, states), then OnChange, OnChangeCellState,
  // OnChangeAttrib, OnChangeNames, OnChangeSetup.
  void ExchangeColumns(Integer c1, Integer c2);
  void ExchangeRows(Integer r1, Integer r2);
  // Reverse the order by exchanges (each with its events), then the five events once more.
  void MirrorColumns();
  void MirrorRows();
  // First column (row) whose name equals ColID after stripping blanks at both ends and folding
  // a-z to A-Z; 0 when none.
  Integer FindColIndex(const TDTNameStr& ColID) const;
  Integer FindRowIndex(const TDTNameStr& RowID) const;
  Integer MaxColNameLength() const;
  Integer MaxRowNameLength() const;
  // Largest (smallest) attribute of the range and the first row (column) that has it.
  Integer MaxRowAttrib(Integer FirstRow, Integer LastRow, Integer& Row) const;
  Integer MinRowAttrib(Integer FirstRow, Integer LastRow, Integer& Row) const;
  Integer MaxColAttrib(Integer FirstCol, Integer LastCol, Integer& Col) const;
  Integer MinColAttrib(Integer FirstCol, Integer LastCol, Integer& Col) const;
  // Number of different attribute values among those in 0 .. 255.
  Integer RowAttribLevels() const;
  Integer ColAttribLevels() const;

  // ==== cell states, marks and fingerprints
  // ======================================================== Bulk state changes raise
  // OnChangeCellState once at the end, also when nothing changed.
  void SetAllCellStates(Byte CellState);
  // Every state s of the block := s op CellState by LogicOp (8 bits); another LogicOp changes
  // nothing.
  void SetCellStates(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                     Byte CellState, TLogicOp LogicOp);
  // Clears marks A and B.
  void UnmarkAllCells();
  void InvertCellStates(Byte StateMask);
  // Bits 64 and 128 exchange their values in every state.
  void ExchangeMarkings();
  // Copies every state of ExtTab; false, and nothing changes, for other dimensions or null.
  Boolean CopyCellStatesFrom(const TDataTable* ExtTab);
  // Every cell whose state shares a bit with StateMask := Value; the number written, with one
  // OnChange when at least one.
  Integer FillMarkedCells(Double Value, Byte StateMask);
  Boolean IfRowHasCellState(Integer row, Byte CellState) const;
  Boolean IfColHasCellState(Integer col, Byte CellState) const;
  Boolean IfAnyCellHasCellState(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                Byte CellState) const;
  Integer CountMarkedCellsInRow(Integer Row, Byte StateMask) const;
  Integer CountMarkedCellsInColumn(Integer Col, Byte StateMask) const;
  // Cells of the block with bit 2, with bit 32, and holding a number (any scale type).
  Integer CountEmptyCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  Integer CountImputedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  Integer CountValidCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  // Fingerprints of 64 upper-case hexadecimal digits: eight reflected CRC-32 registers R0 .. R7,
  // byte number i (1-based counter) of a stream feeding register i mod 8; complemented, R0
  // first. CRCofCellStates: every state, column by column, the row number as counter.
  // CRCofNamesAndAttributes: the comment (low byte of each character), the column names, the
  // low bytes of the column attributes, the row names, the low bytes of the row attributes,
  // the scale types, and the identifiers of every column.
  String CRCofCellStates() const;
  String CRCofNamesAndAttributes() const;

  // ==== statistics of cells
  // ======================================================================== Blocks are visited
  // column by column. Numeric cells hold a number in an interval or ratio column; marked numeric
  // cells also share a bit with CellState; valid cells hold a number in a column of any scale type.
  // Values are read as stored. Nothing here changes the table.
  Integer CountNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  Double SumOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                       Integer& NumData) const;
  Double SumOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                          Byte CellState, Integer& NumData) const;
  Double SumOfSquaredNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              Integer& NumData) const;
  Double SumOfSquaredMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                 Byte CellState, Integer& NumData) const;
  // Count n; Mean 0 for n = 0; Variance (divisor n - 1, from the deviations about the mean,
  // taken in units of a power of two where tiny or huge data would under- or overflow their
  // squares) 1.0 when n < 3. The result is the count, not a status: a variance beyond the
  // Double range is +infinity (the mean of finite cells is always finite).
  Integer MeanVarOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                            Double& Mean, Double& Variance) const;
  Integer MeanVarOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                               Byte CellState, Double& Mean, Double& Variance) const;
  // exp(mean of ln x) over the values other than 0 (NumData of them); 0 when a 0 was met or no
  // value counted. EKYTMatrixError "Component "<name>": negative argument passed to
  // GeometricMean".
  Double GeometricMeanOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                 Integer& NumData) const;
  // NumData / sum of 1/x; 0 when no value. EKYTMatrixError "Component "<name>": negative or zero
  // argument passed to HarmonicMean".
  Double HarmonicMeanOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                Integer& NumData) const;
  // Extremes of the cells at every magnitude (NaN passed over); +uc_MaxReal / -uc_MaxReal
  // where no cell holds a number; the number of cells looked at.
  // Marked: cells holding a number sharing a bit with CellState, any scale type. Valid: values
  // of nominal and ordinal columns rounded first.
  Integer MinMaxOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                           Double& Minimum, Double& Maximum) const;
  Integer MinMaxOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              Byte CellState, Double& Minimum, Double& Maximum) const;
  Integer MinMaxOfValidCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                             Double& Minimum, Double& Maximum) const;
  // Quartiles at positions h = (n + 1) p of the sorted values, interpolated between x(k) and
  // x(k + 1), k = trunc(h): k = 0 gives x(1), k >= n gives x(n), so Q1 <= Q2 <= Q3 (the rule of
  // TMatrix.Quartiles, numpy's 'weibull' method); 0 for no value, NaN when a value is NaN. True.
  Boolean QuartilesOfNumCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                              Double& Q1, Double& Q2, Double& Q3, Integer& NumData) const;
  Boolean QuartilesOfMarkedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                                 Double& Q1, Double& Q2, Double& Q3, Byte CellState,
                                 Integer& NumData) const;
  // The prob percentile (prob clamped to 0 .. 100), interpolated at (n - 1) prob / 100; NaN
  // when a value is NaN.
  Double PercentileOfNumCells(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                              Integer HighRow, Integer& NumData) const;
  Double PercentileOfMarkedCells(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                                 Integer HighRow, Byte CellState, Integer& NumData) const;
  // DestVect := the values of the cells holding a number (any scale type) that share a bit with
  // CellState (255: every such cell), in visiting order; the result is their number. With none
  // taken the vector holds one element 0 (a vector is never empty). Nothing for a null DestVect.
  Integer CopyCellsToVector(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                            Byte CellState, TVector* DestVect) const;
  // Whether every stored value of the column (row) equals that of row (column) 1, which is
  // ConstVal; false outside.
  Boolean IsConstantColumn(Integer ColIx, Double& ConstVal) const;
  Boolean IsConstantColumn(Integer ColIx) const;
  Boolean IsConstantRow(Integer RowIx, Double& ConstVal) const;
  Boolean IsConstantRow(Integer RowIx) const;
  // Whether the stored values of the column take exactly two values, returned with v1 < v2.
  Boolean CheckDichotomousColumn(Integer col, Double& v1, Double& v2) const;
  Boolean IsDichotomousColumn(Integer ColIx) const;
  // Cells of the block whose stored value satisfies CompareOp: CellList[0][k] column,
  // CellList[1][k] row. The number found; -2 when more than 10000 would be listed (the first
  // 10000 kept); -1 for a CompareOp outside the eight (empty list).
  Integer FindCells(Double Limit, Double Limit2, TCompareMode CompareOp, Integer LowCol,
                    Integer LowRow, Integer HighCol, Integer HighRow, TInt2DArray& CellList) const;

  // ==== copies and reshaping =====================================================================
  // Table indexes are 1-based, array indexes 0-based, vector and matrix indexes 1-based. "Raw"
  // is the value as stored in the matrix; "through Elem" rounds nominal and ordinal values.
  // Writing into an integer array or vector rounds (halves to even; values outside the Integer
  // range become INT32_MIN). Results: 0 done or the negative codes listed; on a negative result
  // nothing is copied. A destination that is too short takes what fits: the source range is cut
  // so that its last value lands on the destination's last element.

  // Whole column (row) out, raw: Dest gets NrOfRows (NrOfColumns) elements. -1 column (row)
  // outside; -4 null vector. The table raises nothing; a vector raises its own events.
  Integer CopyDataColumnToArray(Integer Col, TDoubleArray& Dest) const;
  Integer CopyDataColumnToVector(Integer Col, TVector* Dest) const;
  Integer CopyDataRowToArray(Integer Row, TDoubleArray& Dest) const;
  Integer CopyDataRowToVector(Integer Row, TVector* Dest) const;
  // Ranged out, through Elem: rows FirstRow .. LastRow of column Col ((0, 0) the whole column)
  // go to Dest[DestElem ...]. Checked in this order: -4 empty array or null vector; -1 column
  // outside; -2 a bound outside the table; -3 DestElem outside the destination (0 .. length - 1,
  // vectors 1 .. NrOfElem); then a reversed range is turned round and cut to fit. Vectors are
  // written with SetVal (their OnChange per element).
  Integer CopyDataColumnToArray(TDoubleArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                                Integer DestElem) const;
  Integer CopyDataColumnToArray(TIntArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                                Integer DestElem) const;
  Integer CopyDataColumnToVector(TVector* Dest, Integer Col, Integer FirstRow, Integer LastRow,
                                 Integer DestElem) const;
  Integer CopyDataColumnToVector(TIntVector* Dest, Integer Col, Integer FirstRow, Integer LastRow,
                                 Integer DestElem) const;
  Integer CopyDataRowToArray(TDoubleArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                             Integer DestElem) const;
  Integer CopyDataRowToArray(TIntArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                             Integer DestElem) const;
  Integer CopyDataRowToVector(TVector* Dest, Integer Row, Integer FirstCol, Integer LastCol,
                              Integer DestElem) const;
  Integer CopyDataRowToVector(TIntVector* Dest, Integer Row, Integer FirstCol, Integer LastCol,
                              Integer DestElem) const;
  // Raw rows FirstRow, FirstRow + Step, ... up to LastRow of column Col (reversed bounds turned
  // round); DstVec ends with exactly the values taken and the result is their number. -3 Step
  // < 1, else -2 a bound outside 1 .. NrOfRows, else -1 column outside. SliceRow alike.
  Integer SliceCol(Integer Col, Integer FirstRow, Integer LastRow, Integer Step,
                   TDoubleArray& DstVec) const;
  Integer SliceRow(Integer Row, Integer FirstCol, Integer LastCol, Integer Step,
                   TDoubleArray& DstVec) const;

  // Column (row) in: rows 1 .. min(NrOfRows, source length) receive the source in order, each
  // through the matrix (OnChange once per element); states untouched. -1 column (row) outside,
  // -4 null vector; 0.
  Integer CopyDataColumnFromArray(Integer Col, const TDoubleArray& SrcArray);
  Integer CopyDataColumnFromVector(Integer Col, const TVector* SrcVec);
  Integer CopyDataRowFromArray(Integer Row, const TDoubleArray& SrcArray);
  Integer CopyDataRowFromVector(Integer Row, const TVector* SrcVec);
  // Elements FirstElem .. LastElem ((0, 0) all; reversed turned round) go down column Col from
  // Row (AsColumn) or along row Row from Col; cells beyond the table are skipped; one OnChange at
  // the end. -1 null vector or empty array; -4 an element bound outside the source (vectors
  // 1 .. NrOfElem, arrays 0 .. length - 1); -5 (Col, Row) outside the table.
  Integer CopyDataFromVector(const TVector* Src, Integer FirstElem, Integer LastElem, Integer Col,
                             Integer Row, Boolean AsColumn);
  Integer CopyDataFromVector(const TIntVector* Src, Integer FirstElem, Integer LastElem,
                             Integer Col, Integer Row, Boolean AsColumn);
  Integer CopyDataFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem,
                            Integer Col, Integer Row, Boolean AsColumn);
  Integer CopyDataFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem, Integer Col,
                            Integer Row, Boolean AsColumn);

  // Block out, raw. The source block is normalized: -2 when the column range had to be pulled
  // in, -3 when the row range was pulled in or reversed. CopyDataToMatrix: -1 null Dest; -4
  // (DestCol, DestRow) outside Dest; each cell written with Dest's SetVal. CopyDataToArray: -1
  // Dest or Dest[0] empty; -4 DestCol outside 0 .. length - 1 or DestRow outside 0 ..
  // length of Dest[0] - 1; Dest[DestCol + c - SrcColLo][DestRow + r - SrcRowLo], cut to each
  // destination column's length.
  Integer CopyDataToMatrix(TMatrix* Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                           Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  Integer CopyDataToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo,
                          Integer SrcColHi, Integer SrcRowHi, Integer DestCol,
                          Integer DestRow) const;
  Integer CopyDataToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                          Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  // Dest := NrOfColumns x NrOfRows raw values ([column - 1][row - 1]); -1 when Dest is empty on
  // entry (the caller hands in an allocated array, which is left as it is).
  Integer DuplicateDataAsArray(TDouble2DArray& Dest) const;
  // Block in. CopyDataFromMatrix: the range is normalized by the matrix; -1 (DstCol, DstRow)
  // outside the table, -2 null MatSrc. CopyDataFromArray: -1 Src or Src[0] empty; (0, 0) the
  // whole dimension; -2 a column bound outside 0 .. length - 1, -3 a row bound outside 0 ..
  // length of Src[0] - 1; -5 (Col, Row) outside the table; a reversed range copies nothing.
  // Cells beyond the table (or a short source column) are skipped; one OnChange at the end.
  Integer CopyDataFromMatrix(const TMatrix* MatSrc, Integer SrcColLo, Integer SrcRowLo,
                             Integer SrcColHi, Integer SrcRowHi, Integer DstCol, Integer DstRow);
  Integer CopyDataFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                            Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);
  Integer CopyDataFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                            Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);

  // Between tables. The five change events are held back while copying (those of OnResize are
  // not). CopyFrom: the block of ExtTab (bounds forced into it, reversed ranges turned round)
  // goes with values (through Elem) and states to (DestCol, DestRow), cells beyond this table
  // skipped; names, attributes and type specs stay; then OnChange, OnChangeCellState. Nothing
  // for a null ExtTab.
  void CopyFrom(const TDataTable* ExtTab, Integer SourceColLo, Integer SourceRowLo,
                Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow);
  // Column SrcCol of ExtTab with name, attribute, scale type, identifiers (nominal and ordinal
  // columns only; other columns arrive with an empty list), and values and states of rows
  // 1 .. min of both row counts; then OnChange, OnChangeCellState, OnChangeSetup,
  // OnChangeNames, OnChangeAttrib. -4 null ExtTab; -2 DestCol outside this table; -1 SrcCol
  // outside ExtTab; -3 (copy made) when the row counts differ; else 0.
  Integer CopyColumnFrom(const TDataTable* ExtTab, Integer SrcCol, Integer DestCol);
  // This table becomes a copy of ExtTab's contents: Resize (OnResize when the size changes),
  // comment, column names, attributes, type specs (as CopyColumnFrom), values through Elem, row
  // names and attributes, states; then OnChange, OnChangeCellState, OnChangeSetup,
  // OnChangeNames, OnChangeAttrib and OnResize(old size, new size) once more. Handlers and the
  // matrix are not copied (compare Assign). Nothing for a null ExtTab or the table itself.
  void Clone(const TDataTable* ExtTab);
  void CopyContentsFrom(const TDataTable* ExtTab) { Clone(ExtTab); }

  // Reshapes the table into the long format: one row per old cell, columns (when
  // ColHeadsAsVar) "(column)" holding the position of the old column's identifier "c:name",
  // (when IncludeColRowNumbers) "(col. index)" and "(row index)", and "(data)" with the old
  // value, state and the highest scale type of the table; rows carry the old row's name and
  // attribute. Setter events on the way, no OnChange, OnChangeSetup at the end. A result of
  // more than 2^31 - 1 rows raises the heap error.
  void Serialize(Boolean ColHeadsAsVar, Boolean IncludeColRowNumbers);

  // ==== covariance, standardization and contingency tables ======================================
  // Cells that hold a number (state and 3 = 0) take part; values are read through Elem.
  //
  // CovarMat[1 .. k, 1 .. k] (k = HiC - LoC + 1, symmetric) := measure Mode between every pair
  // of columns LoC .. HiC over the rows LoR .. HiR where both cells hold a number (n pairs).
  // The bounds are used as passed. Mode 0 cross products sum(xy) / (n - 1); 1 covariance
  // sum((x - mx)(y - my)) / (n - 1) with mx, my the column means of MeanVarOfNumCells; 2
  // Pearson correlation (0 for n < 3, a column of zeros or a constant column; diagonal 1); 3
  // its square; 4 sum((x - y)^2) / (n - 1); any other Mode is refused (false, nothing changed).
  // Modes 0, 1 and 4 give NaN below two pairs. Sums of squares are taken about the means; where the
  // sums of a pair leave 2^-400 .. 2^400 (data far below 1E-154 or above 1E154) they are formed in
  // units of powers of two and scaled back (infinity of its sign beyond the Double range, digits
  // kept within it). Clears AbortMathProc, one ProcStat step per mean and per i, and stops before
  // the next i when AbortMathProc becomes true (false, pairs done so far stored). False, nothing
  // changed, for a null CovarMat or one of fewer than k columns or rows; false, all elements
  // stored, where two or more finite pairs give an element that is not finite (beyond the Double
  // range); false, all elements stored, where the pairs of two columns hold a NaN or an infinity
  // (modes 0 .. 4): their element is NaN. CovarMat's OnChange is raised per cell.
  Boolean CalcCovar(TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                    Integer Mode) const;
  // Every interval or ratio column with a finite variance v > 0 (MeanVarOfNumCells: 1.0 below
  // three numbers; a column holding a NaN or an infinity is left as it is) has its numbers
  // replaced by (x - m) / sqrt(v); Means[c] and StdDevs[c] receive m
  // and sqrt(v) when the vectors are given (null: not wanted). OnChange when a column changed.
  void StandardizeNumCellColumns(TVector* Means, TVector* StdDevs);
  // The same per row over all columns (the mean and variance from the interval and ratio
  // columns, every number of the row transformed); OnChange. EKYTDataTableError
  // "standardization of rows is not possible with nominal or ordinal variables" when a column
  // is nominal or ordinal (nothing changed).
  void StandardizeNumCellRows(TVector* Means, TVector* StdDevs);
  // Subtract the mean only; OnChange in every case. Rows: EKYTDataTableError "mean centering
  // of rows is not possible with nominal or ordinal variables".
  void MeanCenterNumCellColumns(TVector* Means);
  void MeanCenterNumCellRows(TVector* Means);
  // Cross-counts the rounded codes (1 .. 150) of two nominal or ordinal columns over the rows
  // LowRow .. HighRow (normalized). ContTab becomes (maxA + 1) x (maxB + 1): ContTab[a - 1]
  // [b - 1] counts rows with codes a and b where both cells hold a number, ContTab[i][maxB] and
  // ContTab[maxA][j] the margins, ContTab[maxA][maxB] the total; 1 x 1 holding 0 when nothing
  // was counted. 0; -3 when rows with a code outside 1 .. 150 were left out; -1 a column
  // outside, -2 a column neither nominal nor ordinal (ContTab untouched).
  Integer CreateContingencyTable(Integer Col1, Integer Col2, Integer LowRow, Integer HighRow,
                                 TInt2DArray& ContTab) const;
  // OrdList := 151 counters of the rounded stored values 0 .. 150 of rows LowRow .. HighRow
  // (normalized; states not looked at); the result is the number of rows outside 0 .. 150.
  // -1 column outside; -2 a column neither nominal nor ordinal (OrdList untouched).
  Integer ScanForCatValues(Integer ACol, Integer LowRow, Integer HighRow, TIntArray& OrdList) const;

  // ==== files ===================================================================================
  // The XML element described at the top of this header; DataID goes into the root's id.
  // Writers raise no table event; errors of the file or stream pass to the caller. A table of
  // more than MaxTableFileColumns columns or MaxMatFileCells cells, which the readers refuse,
  // raises EKYTDataTableError before anything is written.
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, Integer Precision,
                          const String& DataID) const;
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, Integer Precision,
                        const String& DataID) const;
  void SaveAsXMLFile(const String& FName, Integer Precision, const String& DataID) const;
  // Read the next data-table element whose id equals DataID (case and surrounding blanks
  // ignored; an empty DataID takes the first element) and take it: OnResize when the size
  // changes, then OnChange, OnChangeSetup, OnChangeNames, OnChangeAttrib, OnChangeCellState.
  // True when an element was read to its end; false, table unchanged, otherwise (also for a
  // NUL byte standing anywhere in the document, which XML has no character for). The string
  // form starts at StartAt (1-based) and leaves it after the element. A row or column name or an
  // identifier holding a character Windows-1252 lacks raises EConvertError naming it and its
  // place ("row name 3: the character U+XXXX cannot be ..."), the table unchanged.
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromXMLString(const String& InString, Integer& StartAt, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);

  // ASC data file (the header shared with the vectors and the curve fit), lines ending CR LF:
  //   1  the title: Comment (line ends as blanks), when empty "Exported by KYT TDataTable
  //      component: " and FName (the stream and text-file forms: without ": " and a name)
  //   2  NrOfColumns TAB ";nr. of columns"     3  NrOfRows TAB ";nr. of rows"
  //   4  "TRUE TRUE TRUE X" TAB ";row attributes, column names, row names, nominal variables"
  //      (X TRUE when a column is nominal or ordinal)
  //   5  the column names, each in double quotes (a double quote inside becomes '), TABs between
  //   when X: one line per column: scale type (TMScaleType ordinal), the number n of identifiers,
  //      then n times TAB, position and the identifier in double quotes
  //   then one line per row: attribute TAB "row name" TAB the cells separated by TABs, each as
  //      strff(value, 1, Precision) (where that would not read back: a four-digit exponent
  //      instead of asterisks, the shortest exact form beyond the Double range); "###" for an
  //      empty cell (state bit 2), "NAN" for any other
  //      cell that holds no number (and for values without a decimal form).
  // On reading, "###" gives value 0 with state 2, "NAN" value 0 with state 1, a number state 0.
  // The exports return an empty text when written, else the error's message (for a table of
  // more columns or cells than ImportASC takes, the XML writers' size message, nothing written;
  // the TextFile form raises it as EKYTDataTableError). CustData, when
  // given, holds three lists that replace in the file [0] the column names, [1] the row names
  // and [2] the row attributes (decimal integers); an empty list keeps the table's own, a list
  // of another length is refused ("custom data do not match the table"). OnExportText may change
  // the title (mode 0, index 0), column names (1, column) and row names (2, row). The file is
  // 8-bit Windows-1252 text without an escape: a title or name (as OnExportText leaves it)
  // holding a character the code page lacks gives "title: the character U+XXXX cannot be
  // written in the code page Windows-1252" ("column name c: ...", "row name r: ..."), nothing
  // written; the TextFile form raises it as EConvertError.
  String ExportAsASC(const String& FName, Integer Precision) const;
  String ExportAsASC(const String& FName, Integer Precision, const TStr2DArray& CustData) const;
  String ExportAsASC(TStream& OutStream, Integer Precision) const;
  void ExportAsASC(TextFile& F, Integer Precision) const;
  // ImportASC replaces the table by the file's (title as comment); ReadFromASC puts the file's
  // block at (PosX, PosY) (below 1: 1), enlarging the table where needed and taking the file's
  // names and attributes; with ReplaceIDs the target columns also take the file's scale types and
  // identifiers. Both read any file that ReadHeaderOfASC accepts (flags clear: parts absent) and
  // take it whole: 0 done; -1 .. -4 the header codes of ReadHeaderOfASC; -5 a row attribute
  // that is no integer; -6 a name or value missing or not a number; -7 a malformed identifier
  // line; -8 the file cannot be read; -9 more than MaxTableFileColumns columns or
  // MaxMatFileCells cells. On a negative result the table is unchanged. Events as Clone
  // raises them (OnResize when the size changes; then OnChange, OnChangeSetup, OnChangeNames,
  // OnChangeAttrib, OnChangeCellState). CustData receives the names and attribute texts read.
  // A name or identifier holding a character Windows-1252 lacks (a text from the clipboard can)
  // raises EConvertError naming it and its place, the table unchanged.
  Integer ImportASC(const String& FName);
  Integer ImportASC(const String& FName, TStr2DArray& CustData);
  Integer ImportASC(TStream& InStream);
  Integer ImportASC(const TClipboard& ClipBd);
  Integer ReadFromASC(const String& FName, Integer PosX, Integer PosY, Boolean ReplaceIDs);
  Integer ReadFromASC(TStream& InStream, Integer PosX, Integer PosY, Boolean ReplaceIDs);
  Integer ReadFromASC(const TClipboard& ClipBd, Integer PosX, Integer PosY, Boolean ReplaceIDs);

  // CSV file (RFC 4180 quoting, lines ending CR LF), each part only when asked for:
  //   the comment as one quoted field;
  //   the column names as quoted fields, after one empty field each for the row-name and the
  //   row-attribute columns;
  //   one record per row: "row name", the attribute (decimal), the cells: Precision
  //   significant digits (shortest exact form for Precision < 1 and where those digits round
  //   beyond the largest Double), a NaN as NaN and the infinities as INF and -INF (spellings that
  //   pandas and NumPy read as numbers); an empty field for a cell that holds no number.
  // Text fields are always quoted (inner quotes doubled), numbers never. Result: empty when
  // written, else the error's message ("unknown CSV delimiter" for csvUnknown, nothing written;
  // the XML writers' size message for a table of more columns or cells than ImportFromCSV
  // takes, nothing written;
  // "comment: the character U+XXXX cannot be written in the code page Windows-1252", or
  // "column name c: ..." / "row name r: ..." for OnExportText's texts, nothing written: the file
  // is 8-bit Windows-1252 without an escape).
  String ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                     Boolean IncludeColHeaders, Boolean IncludeRowHeaders) const;
  String ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                     Boolean IncludeColHeaders, Boolean IncludeRowHeaders,
                     Boolean IncludeRowAttributes) const;
  String ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                     Boolean IncludeColHeaders, Boolean IncludeRowHeaders,
                     Boolean IncludeRowAttributes, Boolean IncludeComment) const;
  // Replaces the table by the records of lines NLinesSkip + 1 .. LastImportLine (< 1: to the
  // end; records that begin there; empty lines are skipped; a line ends with CR LF, LF or CR
  // alone, as pandas reads them). With IncludeColHeaders the first
  // record gives the column names, with IncludeRowHeaders each record's first field the row
  // name. Columns: the widest record, the names' record included (a name over no value names an
  // empty column). A field that is empty gives value 0 and state 2, a number
  // state 0 ("inf" and "infinity" in any case, with a sign, as well as INF and -INF), any other
  // text value 0 and state 1. A UTF-8 byte-order mark at the start of the file is skipped, and
  // the names after it are read as UTF-8: a name holding a character Windows-1252 lacks raises
  // EConvertError naming it and its place ("column name 2: the character U+XXXX cannot be ..."),
  // the table unchanged.
  // csvUnknown: the delimiter of the first lines read (at most 64) by SniffCSVDelimiter, the
  // comma when none occurs there. The
  // number of rows read; -1 the file cannot be read; -2 no data; -3 too large (as ImportASC, or
  // more than MaxUnbackedFileCells cells and more cells than the file has bytes); the table is
  // then unchanged. The records are read aside as the file delivers them and the table is built
  // once. Events as ImportASC.
  Integer ImportFromCSV(const String& FName, TCSVDelimiters Delimiter, Boolean IncludeColHeaders,
                        Boolean IncludeRowHeaders);
  Integer ImportFromCSV(const String& FName, TCSVDelimiters Delimiter, Integer NLinesSkip,
                        Integer LastImportLine, Boolean IncludeColHeaders,
                        Boolean IncludeRowHeaders);

  // ---- data-set splitting ----
  // The objects (rows; columns for splitColumns) are split into SplitSize parts (2 .. number of
  // objects) whose sizes differ by one at most, the larger ones first: DataCnts receives them.
  // The result is the number of files SplitDataSet writes: SplitSize parts, or for splitTstTrn
  // the test set (part i) and training set (all other parts) of every part (CreateAllPairs) or
  // of the first only: 2 SplitSize or 2. -1 (DataCnts untouched) for a SplitSize outside.
  Integer PrepareSplitCounts(TDataSetSplitMode SplitMode, Integer SplitSize, Boolean CreateAllPairs,
                             TIntArray& DataCnts) const;
  // Writes the parts: selmBlocked consecutive objects, selmInterleave object j to part
  // (j - 1) mod SplitSize + 1, selmRandSel a random choice (the shared random generator); each
  // part keeps the table's order and all headers of the other dimension. Files are named from
  // FNameTemplate "dir/base.ext": base_<i>.ext, or base_tst<i>.ext and base_trn<i>.ext (.xml
  // when there is no extension) and written as CSV (all parts, shortest exact numbers) for the
  // extension .csv, as the table's XML (DataID the file's name) otherwise. FileNames (may be
  // null) is cleared and receives the names written. The number of files written; -1 bad
  // SplitSize or modes; -2 a file exists and AllowOverWrite is false (nothing written); -3 a
  // file could not be written (the files before it stay), or the template has no file name
  // (empty, or ending with a separator; nothing written).
  Integer SplitDataSet(TDataSetSplitMode SplitMode, TDataSelMode SelMode, Integer SplitSize,
                       Boolean CreateAllPairs, const String& FNameTemplate, Boolean AllowOverWrite,
                       TStringList* FileNames) const;

  // ==== sorting by values
  // ========================================================================== The matrix sorts the
  // rows LowRow .. HighRow of the columns LowCol .. HighCol by column SortColIx (comb sort, strict
  // comparison; TMatrix::SortRows); each exchange moves the states of those columns (and of the key
  // column when it lies outside them) and, with IncludeHeaders, the row names and attributes. The
  // matrix's OnChange reaches OnChange; then, with IncludeHeaders, OnChangeNames and
  // OnChangeAttrib. SortCols: the same for columns by row SortRowIx (headers: names, attributes and
  // type specs). Without an OnSortExchange handler, or with an OnSortOrder handler, the keys are
  // sorted aside and each line moves once, to the same order.
  void SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow, Boolean IncludeHeaders);
  void SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow, Boolean IncludeHeaders);

  // ==== sorting by headers ==================================================================
  // Comb sorts (gap / 1.3 per pass) of the rows LowRow .. HighRow (columns LowCol .. HighCol) by
  // their attributes (signed) or names (one-byte codes; IgnoreCase folds A-Z). Each exchange
  // moves the names, attributes (columns: also type specs), the values through the matrix
  // (OnChange per write) and the states of the other dimension's range, then OnSortExchange
  // (2 for rows, 1 for columns). End: OnChange, then OnChangeAttrib (OnChangeNames). A range of
  // one row (column) does nothing. With neither an OnChange nor an OnSortExchange handler to see
  // the single moves (an OnSortExchange handler beside an OnSortOrder handler does not count),
  // the headings are sorted aside and each line moves once, to the same order.
  void SortRowAttributes(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                         Integer HighRow);
  void SortRowNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                    Integer HighCol, Integer HighRow);
  void SortRowNames(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow) {
    SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
  }
  void SortColAttributes(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                         Integer HighRow);
  void SortColNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                    Integer HighCol, Integer HighRow);
  void SortColNames(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow) {
    SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
  }

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnChangeSetup;
  TNotifyEvent OnChangeNames;
  TNotifyEvent OnChangeAttrib;
  TNotifyEvent OnChangeCellState;
  TOnPercentDoneEvent OnPercentDone;
  TDataTableResizeEvent OnResize;
  TSortExchgEvent OnSortExchange;
  // For a handler that needs only where the lines went, not every exchange: while it is
  // assigned, the sorts move their lines at once even with an OnSortExchange handler and raise
  // it once, after the lines moved and before OnChange, with ExchgWhat 1 (columns) or 2 (rows):
  // the lines First .. First + Order.size() - 1 now hold, in turn, the lines that stood at
  // First + Order[k]. OnSortExchange then sees only the exchanges of a sort that had to move
  // line by line (the memory for moving at once could not be had, or the matrix is not of the
  // table's size).
  TSortOrderEvent OnSortOrder;
  TExportTextEvent OnExportText;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Which cells a statistic takes (see the statistics group).
  enum class TCellSel : std::uint8_t { Numeric, MarkedNumeric, MarkedAny, Valid };
  enum class TResizeHandler : std::uint8_t { Attach, Restore };

  Boolean Inside(Integer c, Integer r) const {
    return c >= 1 && c <= FNrOfCols && r >= 1 && r <= FNrOfRows;
  }
  Boolean ColInside(Integer c) const { return c >= 1 && c <= FNrOfCols; }
  Boolean RowInside(Integer r) const { return r >= 1 && r <= FNrOfRows; }
  Byte& State(Integer c, Integer r) {
    return FCState[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
  }
  Byte State(Integer c, Integer r) const {
    return FCState[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
  }
  TVTypeSpec& Spec(Integer c) { return FVType[static_cast<std::size_t>(c - 1)]; }
  const TVTypeSpec& Spec(Integer c) const { return FVType[static_cast<std::size_t>(c - 1)]; }
  Boolean IsCategorial(Integer c) const;

  void AttachMatrix();
  void DetachMatrix(TMatrix* M) const;
  // Resize with both dimensions; Handler tells whether the matrix's OnChange is attached again
  // or restored to what it was.
  void ResizeTable(Integer NrCols, Integer NrRows, TResizeHandler Handler);
  [[noreturn]] void RaiseHeapError() const;

  // One exchange of a header sort: rows r1 and r2 exchange names, attributes, the values
  // (through the matrix) and states of columns Lo .. Hi, then OnSortExchange (2); columns
  // likewise with their type specs (1).
  void HeaderSortExchangeRows(Integer r1, Integer r2, Integer Lo, Integer Hi);
  void HeaderSortExchangeCols(Integer c1, Integer c2, Integer Lo, Integer Hi);
  // The value sort of SortRows (ByRows) or SortCols when no OnSortExchange handler is assigned
  // and the matrix has the table's size: the same final order of values, states and (with
  // FSortIncludeHd) headers, found on the keys alone; the lines move once each, then the
  // matrix's OnChange. False, with nothing moved, when the memory for it cannot be had.
  Boolean SortValuesAtOnce(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol,
                           Integer LowRow, Integer HighCol, Integer HighRow);
  // The lines First .. Last (rows when ByRows) put in the order MakeOrder gives (Order[k]: the
  // index of the line that goes to First + k; it may raise std::bad_alloc): the values and
  // states of positions SpanLo .. SpanHi and Key (when outside them), and with Headers the
  // names, attributes and (columns) type specs; then OnSortOrder. False, with nothing moved,
  // when the memory cannot be had.
  template <class O>
  Boolean MoveLinesAtOnce(Boolean ByRows, Integer Key, Integer First, Integer Last, Integer SpanLo,
                          Integer SpanHi, Boolean Headers, O MakeOrder);
  // Whether an OnSortExchange handler must see every exchange (no OnSortOrder handler takes the
  // final order instead).
  Boolean ExchangesWatched() const { return OnSortExchange && !OnSortOrder; }
  // Whether the lines can move at once: no OnSortExchange (ExchangesWatched) or OnChange handler
  // sees the moves one by one, and the matrix has the table's size.
  Boolean UnwatchedSort() const;
  // After rows (columns) First .. Last were written, from Last down when Descending:
  // OnChangeAttrib and OnChangeNames per line, then OnChangeCellState per cell i (1 .. Cells)
  // for which StateChanged(line, i); nothing is looked at without a handler.
  void RaiseLineWriteEvents(Integer First, Integer Last, bool Descending, Integer Cells,
                            const std::function<bool(Integer, Integer)>& StateChanged);
  // The five events after an exchange or mirror.
  void RaiseFiveEvents();
  // RemoveMarked/Unmarked: Keep[i] tells which columns (rows) stay.
  Integer CompactColumns(const std::vector<Bool>& Keep);
  Integer CompactRows(const std::vector<Bool>& Keep);
  Integer RemoveColumnsByMask(Integer FirstCol, Integer LastCol, Byte CSMask, Boolean Marked);
  Integer RemoveRowsByMask(Integer FirstRow, Integer LastRow, Byte CSMask, Boolean Marked);

  // The cells of the block whose state shares a bit with Mask (AnySet) or none (not AnySet).
  Integer CountStatesWith(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                          Byte Mask, Boolean AnySet) const;
  // Statistics helpers.
  Boolean Selected(Integer c, Integer r, TCellSel Sel, Byte Mask) const;
  // The cells of the block (valid ranges) that Selected takes, column by column: per column c
  // that can hold any, Visit = OnColumn(c), then Visit(value) for each of its cells, reading
  // the state bytes and the matrix's column storage directly.
  template <class FColumn>
  void ForSelectedCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                        TCellSel Sel, Byte Mask, FColumn OnColumn) const;
  // The same cells in runs of contiguous values: per column c that can hold any, Take(p, n)
  // for every run of n selected cells at p, in order (the column's storage where it holds the
  // rows, else a small buffer of the cells read through the accessor).
  template <class FRun>
  void ForSelectedRuns(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                       TCellSel Sel, Byte Mask, FRun&& Take) const;
  TDoubleArray Gather(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                      TCellSel Sel, Byte Mask) const;
  TDoubleArray GatherSorted(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                            TCellSel Sel, Byte Mask) const;
  // StdDev (when given) receives the square root of the variance, formed directly, so that it
  // is finite where the variance overflows.
  Integer MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, TCellSel Sel,
                  Byte Mask, Double& Mean, Double& Variance, Double* StdDev = nullptr) const;
  Integer MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, TCellSel Sel,
                 Byte Mask, Boolean RoundCategorial, Double& Minimum, Double& Maximum) const;
  Boolean Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, TCellSel Sel,
                    Byte Mask, Double& Q1, Double& Q2, Double& Q3, Integer& NumData) const;
  Double Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                    TCellSel Sel, Byte Mask, Integer& NumData) const;

  // The value sorts: rows (ExchgWhat 2) or columns (1) by the key column (row) KeyIx.
  void SortByValues(Byte ExchgWhat, Integer KeyIx, Boolean Ascending, Integer LowCol,
                    Integer LowRow, Integer HighCol, Integer HighRow, Boolean IncludeHeaders);
  // Header sorts: the comb sort over lo .. hi with Less(i, j) telling key(i) < key(j).
  // Without a handler to see the moves one by one (UnwatchedSort), the headings are sorted
  // aside and every line moves once: the same final order. False when it did not (handlers, or
  // no memory), and the comb sort runs exchange by exchange.
  template <class Less>
  Boolean HeadingSortAtOnce(Boolean ByRows, Boolean Ascending, Integer LowCol, Integer LowRow,
                            Integer HighCol, Integer HighRow, const Less& KeyLess);
  template <class Less>
  Boolean CombSortRows(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                       Integer HighRow, Less KeyLess);
  template <class Less>
  Boolean CombSortCols(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                       Integer HighRow, Less KeyLess);

  // ---- copies ----
  // Takes the matrix's OnChange away for its lifetime and gives it back afterwards.
  class TMatrixDetach {
   public:
    explicit TMatrixDetach(TDataTable& T)
        : FMatrix(T.FMat), FSaved(std::exchange(T.FMat->OnChange, nullptr)) {}
    ~TMatrixDetach() { FMatrix->OnChange = std::move(FSaved); }
    TMatrixDetach(const TMatrixDetach&) = delete;
    TMatrixDetach& operator=(const TMatrixDetach&) = delete;

   private:
    TMatrix* FMatrix;
    TNotifyEvent FSaved;
  };
  struct THeldEvents;
  static TVTypeSpec CopiedSpec(const TDataTable& Src, Integer Col);
  Integer CheckSourceBlock(Integer& ColLo, Integer& RowLo, Integer& ColHi, Integer& RowHi) const;
  template <class D>
  Integer LineOut(const D& Dest, Boolean AsColumn, Integer Line, Integer First, Integer Last,
                  Integer DestElem) const;
  template <class GetFn>
  Integer CopyLineIn(Integer First, Integer Last, Integer Col, Integer Row, Boolean AsColumn,
                     GetFn Get);
  template <class T, class ConvFn>
  Integer CopyBlockToArray(std::vector<std::vector<T>>& Dest, Integer SrcColLo, Integer SrcRowLo,
                           Integer SrcColHi, Integer SrcRowHi, Integer DestCol, Integer DestRow,
                           ConvFn Conv) const;
  template <class T>
  Integer CopyBlockFromArray(const std::vector<std::vector<T>>& Src, Integer SrcColLo,
                             Integer SrcRowLo, Integer SrcColHi, Integer SrcRowHi, Integer Col,
                             Integer Row);

  // ---- standardization ----
  void TransformNumberCells(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                            Double Mean, Double Divisor);
  void StandardizeColumns(TVector* Means, TVector* StdDevs, Boolean Scale);
  void StandardizeRows(TVector* Means, TVector* StdDevs, Boolean Scale);

  // ---- XML ----
  struct TXmlStage;
  template <class Sink>
  void WriteXml(Sink& Dest, Boolean CreateHeader, Integer Precision, const String& DataID) const;
  template <class Source>
  Boolean ReadXml(Source& Src, const String& DataID);
  // One element of the table's XML (its kind, attribute text and raw content, as bytes of a
  // file or stream or as characters of a String: Texts converts and walks them) kept in Stage:
  // 0 go on, 1 the end tag, -1 refuse the element.
  template <class Texts>
  static Integer ProcessXmlTag(TDTxmlTags Tag, typename Texts::TView Attributes,
                               typename Texts::TView Content, const Texts& T, TXmlStage& Stage);
  void TakeXmlStage(TXmlStage& Stage);
  // The children of a table element's content taken into the table (false: refused, the table
  // unchanged).
  template <class Texts>
  Boolean TakeXmlContent(typename Texts::TView Content, const Texts& T);
  // ReadFromXMLString on a view of the text.
  Boolean ReadFromXMLText(StringView InString, Integer& StartAt, const String& DataID);
  // ReadFromXMLString from position 1 on the String that Parent, a scanner of a text file, gives
  // for Bytes, read in place: the learner's model reader hands on its modeldata element so.
  Boolean ReadFromXMLBytes(const TXMLTagScanner& Parent, std::string_view Bytes,
                           const String& DataID);
  friend class TMemBasedLearner;

  // ---- text files ----
  // Text after OnExportText (mode, index) had its say.
  String ExportText(Integer Mode, Integer Index, String Text) const;
  // Takes size and contents of Src (which is left in a moved-from state) as one change.
  void AdoptContents(TDataTable& Src);
  String ASCText(const String& Title, Integer Precision, const TStr2DArray* CustData,
                 String& Error) const;
  Integer ReadASCText(const String& Text, Integer PosX, Integer PosY, Boolean ReplaceIDs,
                      Boolean Whole, TStr2DArray* CustData);

  // The objects (1-based rows, or columns) into Out, with the headers of the other dimension.
  void ExtractObjects(const TIntArray& Objects, Boolean Rows, TDataTable& Out) const;

  String FComment;
  TIntArray FRowAtt;
  TIntArray FColAtt;
  std::vector<TVTypeSpec> FVType;
  std::vector<TBytes> FCState;  // [column - 1][row - 1]
  std::vector<TDTNameStr> FColName;
  std::vector<TDTNameStr> FRowName;
  Integer FNrOfCols = 1;
  Integer FNrOfRows = 1;
  Boolean FSortIncludeHd = false;
  Integer FSortKey = 0;  // key column (row) of the running value sort, 0 when none
  Boolean FExtMatAssigned = false;
  std::unique_ptr<TMatrix> FOwnMat;  // null while a lent matrix is used
  TMatrix* FMat = nullptr;           // the matrix in use (owned or lent)
};

}  // namespace kyt
