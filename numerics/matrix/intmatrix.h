// TIntMatrix: the integer matrix of KYT_matrix (included by numerics/KYT_matrix.h).
//
// A two-dimensional container of 32-bit signed integers addressed like TMatrix: column first,
// both indices from 1 (Elem(col, row)). It has two storage modes:
//  - dense (the default constructor): a full table of cells in one block, column by column,
//    with room to grow a row or a column at a time; it is never empty (the smallest matrix is
//    1 x 1);
//  - sparse (constructor with CreateSparse{AllocBy}): a list of (column, row, value) elements
//    kept in ascending order of column and then row, grown by AllocBy slots whenever it is
//    full, with the rectangle of the positions in use. A position without an element reads 0.
//    A new sparse matrix reports 0 x 0; inserting an element sets the sizes to the high corner
//    of that rectangle, and writing is not limited by the sizes (a write beyond them enlarges
//    the matrix). Writing 0 stores an element like any other value.
// ArrayToSparse and SparseToArray switch between the modes; no other operation changes it.
//
// Rules shared by every operation:
//  - Access: GetVal outside the matrix (sparse: outside the occupied rectangle) gives 0;
//    SetVal outside a dense matrix, or at an index below 1, is ignored without an event.
//  - Ranges: block operations normalize their bounds with MakeValidColRange and
//    MakeValidRowRange ((0, 0) is the whole dimension, bounds are pulled in, reversed pairs
//    exchanged). A sparse matrix of 0 x 0 has the empty range 1 .. 0.
//  - Arithmetic: sums, differences and products of cells wrap around in 32 bits; statistics
//    convert every cell to Double first and use forms stable against a large offset.
//  - Notification: SetVal that stores raises OnChange; bulk operations write the storage and
//    raise OnChange once at the end (FillSerial raises none). A dense size change raises
//    OnResize and then OnChange (the reverse of TMatrix); a sparse Resize raises neither. Each
//    group below names its events. Handlers run on the thread that changes the matrix.
//  - Both modes: every operation works in both modes. Those that the dense table serves best
//    (mirroring, exchanging, removing, the arithmetic, sorting, counting and the copies to
//    arrays) work on a sparse matrix as on its dense equivalent (NrOfColumns x NrOfRows, absent
//    positions 0) and keep it sparse, leaving zero results out of the list. A few operations
//    do nothing on a sparse matrix, as stated with them (the block fills, FillDiag,
//    FillSerial, Find, the means, quartiles and percentiles, EdgeVector; Add on a sparse
//    matrix gives false).
//  - Failures: bad arguments give false, 0 or negative status results; storage that cannot be
//    obtained raises EKYTMatrixError "Component "<name>": not enough memory on heap" with the
//    matrix left as it was.
//  - Threads: no lock; a matrix is used by one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/detail/column_store.h"
#include "numerics/matrix/matrix_xml.h"

namespace kyt {

class TVector;
class TIntVector;

// One element of the sparse list: position and value.
struct TSpMatElemInt {
  Integer colidx;
  Integer rowidx;
  Integer value;
};

class TIntMatrix;

namespace detail {
struct TIntMatrixTestAccess;
// Hands every cell (column, row, value) of a load to Set, in the load's order.
using TIntCellSource =
    std::function<void(const std::function<void(Integer, Integer, Integer)>& Set)>;
// Stores the cells that Cells hands on as SetVal stores them one after the other (a later cell
// at a position replaces an earlier one; OnChange for each cell stored). A sparse matrix merges
// them into its list in one pass instead of one sorted insert per cell.
void SetValsInOrder(TIntMatrix& Mat, const TIntCellSource& Cells);
}  // namespace detail

class TIntMatrix : public TComponent {
 public:
  KYT_CLASSNAME(TIntMatrix)
  // Argument of the sparse constructor: the growth step of the list in slots (below 1: 1).
  struct CreateSparse {
    Integer AllocBy;
  };

  // A dense 1 x 1 matrix holding 0, DataID empty, no handlers. No event.
  explicit TIntMatrix(TComponent* AOwner = nullptr);
  // An empty sparse matrix of 0 x 0 with Mode.AllocBy slots. No event.
  TIntMatrix(TComponent* AOwner, CreateSparse Mode);

  // ---- size ----
  Integer NrOfColumns() const { return FNCol; }
  Integer NrOfRows() const { return FNRow; }
  // Column Col of a dense matrix as a read-only view of its contiguous storage (element r - 1
  // holds Elem(Col, r)): no event, no copy. Valid until the matrix is resized, made sparse or
  // its cells are replaced; empty for a sparse matrix and a column outside 1 .. NrOfColumns.
  std::span<const Integer> ColumnValues(Integer Col) const {
    if (FIsSparse || Col < 1 || Col > FNCol) return {};
    return Mat[static_cast<std::size_t>(Col - 1)];
  }
  // Resize to max(value, 0) columns (rows), keeping the other dimension.
  void SetNrOfColumns(Integer value);
  void SetNrOfRows(Integer value);
  void SetNCols(Integer value) { SetNrOfColumns(value); }
  void SetNRows(Integer value) { SetNrOfRows(value); }
  // False, and nothing changes, when Nc < 1, Nr < 1 or the size stays. Dense: the overlap
  // keeps its values, new cells are 0; OnResize, then OnChange. Sparse: the sizes are set, the
  // rectangle clamped to them and the elements beyond them dropped; no event. True.
  Boolean Resize(Integer Nc, Integer Nr);
  // Resize; only when that is true, Fill(0), then OnChange and OnResize.
  Boolean ResizeAndClear(Integer Nc, Integer Nr);

  // ---- cells ----
  Integer GetVal(Integer Nc, Integer Nr) const {
    if (!FIsSparse)
      return InsideDense(Nc, Nr)
                 ? Mat[static_cast<std::size_t>(Nc - 1)][static_cast<std::size_t>(Nr - 1)]
                 : 0;
    return SparseGetVal(Nc, Nr);
  }
  // Dense: stores Value inside the matrix and raises OnChange; outside nothing happens.
  // Sparse: for Nc >= 1 and Nr >= 1 updates or inserts the element (the list stays sorted; the
  // rectangle widens; the sizes become its high corner) and raises OnChange; otherwise
  // nothing happens.
  void SetVal(Integer Nc, Integer Nr, Integer Value);
  Integer Elem(Integer Nc, Integer Nr) const { return GetVal(Nc, Nr); }
  void SetElem(Integer Nc, Integer Nr, Integer Value) { SetVal(Nc, Nr, Value); }
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // ---- modes ----
  // Sparse to dense: the size becomes the high corner of the occupied rectangle (1 x 1 for a
  // list that never held an element), each element is stored at its position; OnResize. Does
  // nothing in dense mode.
  void SparseToArray();
  // Dense to sparse with growth step AllocBy (below 1: 1): the non-zero cells become the list
  // in column order, the sizes stay; OnResize. Does nothing in sparse mode.
  void ArrayToSparse(Integer AllocBy);

  // ---- fills, copies, fingerprint, ranges ----
  // Dense: every cell := value. Sparse: every stored element := value, or for value 0 the list
  // is emptied (cut to AllocBy slots, the rectangle emptied, the sizes kept). OnChange once.
  void Fill(Integer value);
  // Only between matrices of the same mode (otherwise, or for a null source, nothing).
  // Sparse: the list, its slots and growth step, the rectangle and the sizes; OnChange,
  // OnResize, all under the out-of-memory handler (an exception that leaves a handler is
  // reported as the out-of-memory EKYTMatrixError too). Dense: Resize (its events), one
  // SetVal per cell column by column (OnChange each), then OnChange. DataID and the handlers
  // of this matrix stay.
  void Clone(const TIntMatrix* MatSource);
  // 32 upper-case hexadecimal digits: four reflected CRC-32 registers, byte k of every cell (a
  // little-endian 32-bit integer, column by column, row by row) feeding register k. A new
  // 1 x 1 matrix gives "D202EF8D" four times. A sparse matrix gives the fingerprint of its
  // dense equivalent.
  String CRCofData() const;
  // The range rules of TMatrix over 1 .. NrOfColumns and 1 .. NrOfRows: -1 when a bound had
  // to be pulled in; the row routine also gives -1 for an exchanged reversed pair, the column
  // routine does not.
  Integer MakeValidColRange(Integer& LowCol, Integer& HighCol) const;
  Integer MakeValidRowRange(Integer& LowRow, Integer& HighRow) const;

  // ---- notification ----
  void Changed() {
    if (OnChange) OnChange(this);
  }
  void Resized() {
    if (OnResize) OnResize(this);
  }

  // ---- block fills and layout (dense; a sparse matrix is left alone where said) ----
  // The block LowCol .. HighCol x LowRow .. HighRow (column range first) := value; OnChange.
  // Nothing on a sparse matrix.
  void Fill(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer value);
  // Cells (i, i), i = 1 .. min(NrOfColumns, NrOfRows) := value; OnChange. Nothing on sparse.
  void FillDiag(Integer value);
  // Cell (c, r) := Offset + ((c - 1) * NrOfRows + (r - 1)) * Diff (a running sum down each
  // column, wrapping in 32 bits); no event. Nothing on sparse.
  void FillSerial(Integer Offset, Integer Diff);
  // Rows become columns. Dense: OnChange, OnResize, the whole operation under the
  // out-of-memory handler (an exception that leaves an OnChange or OnResize handler is
  // reported as the out-of-memory EKYTMatrixError too). Sparse: indices and rectangle bounds
  // exchanged, the list sorted again (comb sort); OnChange, OnResize. True.
  Boolean Transpose();
  // Column c exchanged with NrOfColumns + 1 - c (rows likewise); OnChange.
  void MirrorColumns();
  void MirrorRows();
  // The two columns (rows) exchange their cells; OnChange. An index outside the matrix does
  // nothing.
  void ExchangeColumns(Integer c1, Integer c2);
  void ExchangeRows(Integer r1, Integer r2);
  // False for an index outside the matrix or when only one column (row) is left. Otherwise
  // the columns (rows) behind it move one place towards 1 and the matrix shrinks by one with
  // the events of Resize; true.
  Boolean RemoveColumn(Integer col);
  Boolean RemoveRow(Integer row);

  // ---- copies to vectors (the matrix is not changed; the vector raises its own events) ----
  // A null DestVec does nothing. The column range is normalized and Row pulled into
  // 1 .. NrOfRows; a range longer than DestVec is cut to its length. DestVec keeps its size, is
  // filled with 0, and element k (from 1) receives cell (FirstCol + k - 1, Row). The column
  // form likewise along column Col.
  void CopyRowToVec(TIntVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol) const;
  void CopyColToVec(TIntVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow) const;
  // The same from element DestElem on: nothing for a null DestVec, or unless DestElem <=
  // NrOfElem and DestElem + (LastCol - FirstCol) >= 1 after the range is normalized. Then Row
  // is pulled in, the range cut to end at the vector's last element, DestVec filled with 0 and
  // cell (c, Row) written to element DestElem + c - FirstCol (elements below 1 are dropped).
  void CopyRowToVec(TIntVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol,
                    Integer DestElem) const;
  void CopyColToVec(TIntVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow,
                    Integer DestElem) const;

  // ---- copies to arrays (the matrix is not changed, no event) ----
  // Dest keeps its length. Nothing for an empty Dest, or unless DestElem <= length - 1 and
  // DestElem + (LastRow - FirstRow) >= 0 after the range is normalized; otherwise Col is
  // clamped, Dest is zeroed and cell (Col, r) goes to Dest[DestElem + r - FirstRow] where that
  // index lies inside Dest. The row form likewise along row Row.
  void CopyColTo1DArray(TIntArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                        Integer DestElem) const;
  void CopyRowTo1DArray(TIntArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                        Integer DestElem) const;
  // The block into the existing array Dest from Dest[DestCol][DestRow] on, cut to fit (cells
  // that would fall beyond a shorter column of a ragged Dest are left out): 0; -1 Dest empty
  // or its first column empty; -2 the column range needed pulling in (a reversed pair alone
  // does not count); -3 the row range needed pulling in or was reversed; -4 DestCol or DestRow
  // outside Dest. Nothing is written on failure.
  Integer CopyToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                      Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  Integer CopyToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                      Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  // -1 when Dest is empty on entry; otherwise Dest := NrOfColumns x NrOfRows copy of the
  // cells (Dest[c - 1][r - 1]), 0.
  Integer DuplicateDataAsArray(TInt2DArray& Dest) const;

  // ---- copies into the matrix (each stored cell through SetVal: OnChange per cell; cells
  // outside a dense matrix are dropped, a sparse matrix gains elements) ----
  // Elements FirstElem .. LastElem ((0, 0): all; a reversed pair is exchanged) of Src; element
  // i goes to (Col, Row + i) when AsColumn, else (Col + i, Row); Doubles rounded to the
  // nearest integer, halves to even (a value outside the Integer range, or NaN, gives -6 and
  // nothing is written). 0; -1 Src empty; -4 an element bound outside Src; -5 Col or Row
  // outside the matrix.
  Integer CopyFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem, Integer Col,
                        Integer Row, Boolean AsColumn);
  Integer CopyFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem, Integer Col,
                        Integer Row, Boolean AsColumn);
  // Src[i][j] for i = SrcColLo .. SrcColHi, j = SrcRowLo .. SrcRowHi ((0, 0): the whole
  // dimension; a reversed pair copies nothing) goes to (Col + i, Row + j). 0; -1 Src empty or
  // its first column empty; -2 a column bound outside Src; -3 a row bound outside the first
  // column or a column copied from; -5 Col or Row outside the matrix; -6 (Doubles) a selected
  // value outside the Integer range or NaN (nothing written).
  Integer CopyFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                        Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);
  Integer CopyFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                        Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);
  // The source block (bounds clamped to the source, reversed pairs exchanged) to DestCol,
  // DestRow on, read with GetVal, written with SetVal; then OnChange. A null source does
  // nothing; the source may be this matrix (it is read first).
  void CopyFrom(const TIntMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow);

  // ---- arithmetic (wrapping in 32 bits) ----
  // Cell-wise += MatB. False when this matrix is sparse or MatB is null. Dense MatB: false
  // unless the sizes agree. Sparse MatB: false when its rectangle reaches beyond this matrix;
  // else each element is added at its position. OnChange; true.
  Boolean Add(const TIntMatrix* MatB);
  // Cell-wise -= MatB; false, and no event, when MatB is null or the sizes differ. OnChange.
  Boolean Subtract(const TIntMatrix* MatB);
  // Every cell *= Scalar (+= Scalar); OnChange.
  void SMult(Integer Scalar);
  void SAdd(Integer Scalar);
  // Reading the matrix as A with A(i, j) = Elem(j, i), the result matrix R (R(i, j) =
  // MatRes.Elem(j, i)) is sized with Resize and each element stored with SetVal (column by
  // column) as a wrapping sum of products over k ascending. False when an argument is null,
  // the sizes do not fit or the product has no cells (a sparse operand of 0 x 0). The
  // operands raise no event; MatRes may be an operand.
  //   Multiply              R = A B     (NrOfColumns = MatB.NrOfRows)
  //   MultiplyTransposed    R = A B^T   (NrOfColumns = MatB.NrOfColumns)
  //   TransposeAndMultiply  R = A^T B   (NrOfRows = MatB.NrOfRows)
  //   EMult                 R = A .* B  (same size)
  Boolean Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes) const;
  Boolean MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes) const;
  Boolean TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes) const;
  Boolean EMult(const TIntMatrix* MatB, TIntMatrix* MatRes) const;
  // VecRes := A VecB (NrOfColumns = VecB.NrOfElem; VecRes sized to NrOfRows) or A^T VecB
  // (NrOfRows = VecB.NrOfElem; VecRes sized to NrOfColumns), through the vector's size setter
  // and SetVal, as wrapping sums over k ascending. False for a null vector, sizes that do not
  // fit or a result without elements (a sparse matrix of 0 x 0). VecRes may be VecB.
  Boolean Multiply(const TIntVector* VecB, TIntVector* VecRes) const;
  Boolean TransposeAndMultiply(const TIntVector* VecB, TIntVector* VecRes) const;

  // ---- statistics (read only, no event; blocks given by their corners unless said) ----
  // Wrapping sum of the block (sparse: of the elements inside it).
  Integer Sum(Integer LoC, Integer LoR, Integer HiC, Integer HiR) const;
  // Dense: 0 unless square, else the wrapping sum of the diagonal. Sparse: 0 unless the
  // rectangle's high corner is on the diagonal, else the sum of the elements on it.
  Integer Trace() const;
  // Minimum from 2147483647 down, Maximum from -2147483647 up, over the block's cells (sparse:
  // the elements inside the block only); a block without cells leaves the start values.
  void MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Integer& Minimum,
              Integer& Maximum) const;
  // Mean and sample variance of the n cells of the block (sparse: absent positions count as
  // 0); Variance 1.0 when n < 3, never negative. A block without cells gives 0 and 1.0.
  void MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Mean,
               Double& Variance) const;
  // exp(sum of ln x / rows / columns of the block); 0 when a cell is 0. EKYTMatrixError
  // "Component "<name>": negative argument passed to GeometricMean" at a negative cell. 0 on
  // a sparse matrix.
  Double GeometricMean(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  // n / sum of 1/x. EKYTMatrixError "Component "<name>": negative or zero argument passed to
  // HarmonicMean" at a cell <= 0. 0 on a sparse matrix.
  Double HarmonicMean(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  // Skewness S3/n/s^3 and excess kurtosis S4/n/s^4 - 3 of the block (s the sample standard
  // deviation, S3 and S4 the sums of the cubed and fourth powers of the deviations from the
  // mean); below two cells, or with s = 0, the plain sums S3 and S4. The Sample form corrects
  // them for the sample size (0 and 0 below four cells).
  void SkewKurt(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Skewness,
                Double& Kurtosis) const;
  void SkewKurtSample(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                      Double& Skewness, Double& Kurtosis) const;
  // The quartiles by the (n + 1)p rule of TMatrix.Quartiles over the sorted cells (the sort
  // adds 1 to ProcStat and calls MathFeedBackProc after each pass); true. Sparse: false with
  // Q1 = Q2 = Q3 = 0.
  Boolean Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Q1,
                    Double& Q2, Double& Q3) const;
  // The value of rank round(prob * n / 100) (halves to even, at most n - 1) of the block, prob
  // clamped to 0 .. 100. With SampleSize (> 0 and below n) over that many cells drawn with
  // replacement after reseeding the shared random generator from the clock. 0 on sparse.
  Double Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow) const;
  Double Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                    Integer SampleSize) const;
  // Number of cells of the block (column range first) with RangeLow <= x <= RangeHigh, or
  // whose bitwise and with Bitmask is 0.
  Integer CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Integer RangeLow, Integer RangeHigh) const;
  Integer CountMaskedZeros(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                           Cardinal Bitmask) const;
  // ResultArray := NrOfColumns x NrOfRows, true where the cell > Threshold; the number of
  // true cells.
  Integer Dichotomize(Integer Threshold, TBool2DArray& ResultArray) const;
  // dimX: Means sized to NrOfColumns, element c the mean of column c; dimY: sized to NrOfRows,
  // element r the mean of row r (through the vector's size setter and SetVal); other Dim:
  // nothing.
  void MeanVec(TDims Dim, TVector& Means) const;
  // orVert: one value per row over the columns EdgeIx lists (0-based; empty: all); orHoriz:
  // one value per column over the listed rows. Dest is sized with its size setter and written
  // with SetVal. eopMin / eopMax start at +-uc_MaxDouble; eopMean divides by NrOfColumns
  // (orVert) or NrOfRows (orHoriz) whatever EdgeIx selects; eopStdDev the sample standard
  // deviation, 0 below 3 values. 0; -2 an index outside the matrix (skipped); -1 on sparse.
  Integer EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
                     TVector& Dest) const;
  void EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& Dest) const;

  // ---- search and sorting ----
  // ColIx, RowIx := the first cell (column order) of the block (column range first) closest
  // to Value; 0 and 0 on sparse.
  void Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer Value,
            Integer& ColIx, Integer& RowIx) const;
  // Binary search in column Col sorted ascending or descending: the row holding Value, or the
  // closer of the last two rows probed (a tie goes to the higher row). 0 for a Col outside
  // the matrix.
  Integer FindInSortedColumn(Integer Col, Boolean ColIsAscending, Integer Value) const;
  // Comb sort of the rows LowRow .. HighRow of the block by their cells in column SortColIx
  // (equal keys never move): each exchange swaps the two rows in columns LowCol .. HighCol and
  // in the key column, and raises OnSortExchange (2, i, i + gap, LowCol, HighCol); OnChange at
  // the end. Nothing (no event) for a block of one row or a SortColIx outside the matrix.
  void SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow);
  // The column counterpart: OnSortExchange (1, c, c + gap, LowRow, HighRow).
  void SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow);

  // ---- files ----
  // Matrix block file header (records of 4096 bytes): false, outputs untouched, when FName
  // does not exist. Otherwise the outputs are set from record 0 and the result is true when
  // the file has no layers and time slots and Format 2 (integer cells). A file shorter than
  // a record raises EInOutError.
  static Boolean ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                  String& DataID, Integer& Format);
  // The matrix as a block file of Format 2 (DataID the property, cut to 255 characters), in
  // either mode. File errors pass (EFCreateError, EWriteError). A DataID holding a character that
  // Windows-1252 lacks raises EConvertError ("data identifier: the character U+XXXX cannot be
  // written in the code page Windows-1252"), the previous file left as it was.
  void SaveBinary(const String& FName);
  // 0; -1 the file cannot be opened; -2 it is shorter than its sizes or unreadable; -3 not a
  // block file of Format 2 without layers and time slots; -4 a size below 1. On success the
  // matrix takes the size (events of Resize), the cells (a sparse matrix its non-zero cells)
  // and DataID, then OnChange; on failure it is unchanged.
  Integer LoadBinary(const String& FName);
  // The matrix element of the XML vocabulary (numcols, numrows, then the cells: every cell of a
  // dense matrix, the elements of a sparse one), with the file's XML declaration when
  // CreateHeader; DataID goes into the root's id. Errors of the file or stream pass.
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID);
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID);
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads the next matrix element whose id equals DataID (any element for an empty DataID)
  // and takes it: the first cell resizes the matrix to the sizes read before it (an element
  // with sizes and no cell, as a sparse matrix without elements writes, at its end tag; a sparse
  // matrix takes any index >= 1), every cell is stored with SetVal. True when the element was
  // read to its end tag; false (matrix unchanged) when none was found, it ended early, held a
  // tag outside the vocabulary, or announced more than MaxMatFileColumns columns or
  // MaxMatFileCells cells for a dense matrix.
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  // ASC data file: title (Comment with line feeds and CRs as blanks; when empty "Exported by KYT
  // TIntMatrix component: " and FName), columns, rows, the four flags, then one line per row
  // (row attribute, "row name", cells, separated by TABs). CustData, when given, holds three
  // lists: [0] the column names (NrOfColumns), [1] the row names and [2] the row attributes
  // (numbers; NrOfRows each); an empty list is not written. 0; -1 the file cannot be written
  // whole (the previous file stays as it was);
  // -2 CustData malformed (not three lists, a list of the wrong length, a name holding a
  // double quote or a control character, an attribute that is no number), nothing written.
  // A character that the 8-bit file cannot hold raises EConvertError before the file is
  // touched, naming it and its place: "title: the character U+XXXX cannot be written in the
  // code page Windows-1252" ("column name c: ...", "row name r: ..." for CustData's names).
  Integer ExportAsASC(const String& FName, const String& Comment);
  Integer ExportAsASC(const String& FName, const String& Comment, const TStr2DArray& CustData);
  // Reads an ASC data file into the matrix (resized to its sizes; cells through SetVal) and
  // returns its title in Comment (and the three lists of ExportAsASC in CustData). Values are
  // read as numbers and rounded to the nearest integer (halves to even); "NAN" and "###" give
  // 0. 0; -1 .. -4 the codes of ReadHeaderOfASC; -5 a row attribute is no number; -6 a value is
  // no number or beyond the Integer range, or the data end early; -8 the file does not exist.
  // On failure the matrix and Comment are unchanged.
  Integer ImportASC(const String& FName, String& Comment);
  Integer ImportASC(const String& FName, String& Comment, TStr2DArray& CustData);
  // Text file of the block: "LoC LoR HiC HiR" (normalized), then one line per row of the block
  // holding its cells separated by blanks. True when the file was written.
  Boolean StoreOnFile(Integer LoC, Integer LoR, Integer HiC, Integer HiR, const String& FileName);
  // Reads such a file: with AdjustMatrixSize first Resize(HiC, HiR); when the block fits the
  // matrix, true and the cells through SetVal, then OnChange. False without OnChange when the
  // file cannot be read, its first line is no valid block, the block holds more cells than the
  // file has words or a word that is no number or one beyond the Integer range, or
  // AdjustMatrixSize asks a dense matrix for more than MaxMatFileColumns
  // columns or MaxMatFileCells cells.
  Boolean LoadFromFile(const String& FileName, Boolean AdjustMatrixSize);
  // Binary block at the stream's position: LoC, LoR, HiC, HiR (normalized), then the cells
  // column by column, each a 32-bit little-endian integer. The first form creates the stream
  // when OutStream is empty.
  void SaveToStream(std::unique_ptr<TMemoryStream>& OutStream, Integer LoC, Integer LoR,
                    Integer HiC, Integer HiR);
  void SaveToStream(TStream& OutStream, Integer LoC, Integer LoR, Integer HiC, Integer HiR);
  // Reads such a block from the stream's position. False, without an event, for a null stream
  // or when the four bounds cannot be read, do not form a block (1 <= Lo <= Hi), announce
  // more cells than the stream holds or, with AdjustMatrixSize, more than MaxMatFileColumns
  // columns or MaxMatFileCells cells for a dense matrix. With AdjustMatrixSize first
  // Resize(HiC, HiR). When the
  // block does not fit the matrix: false, no cell read; otherwise true and each cell through
  // SetVal (false when a read fails). OnChange at the end.
  Boolean LoadFromStream(TStream* InStream, Boolean AdjustMatrixSize);
  // The element list of a sparse matrix as text: "KYTSPARSEINT", then "NrOfColumns NrOfRows
  // count", then one "column row value" line per element. A dense matrix writes its non-zero
  // cells. True when written.
  Boolean StoreSparseMat(const String& FileName);
  // Reads such a file into the matrix, which becomes sparse (growth step kept, or 1 for a
  // dense matrix) with the listed elements and sizes; OnResize, OnChange. False (matrix
  // unchanged) when the file cannot be read, its header is malformed, an element lies outside
  // the sizes or is repeated, or fewer elements follow than announced.
  Boolean LoadSparseMat(const String& FileName);

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TOnPercentDoneEvent OnPercentDone;
  TSortExchgEvent OnSortExchange;

 private:
  friend struct detail::TIntMatrixTestAccess;
  friend void detail::SetValsInOrder(TIntMatrix& Mat, const detail::TIntCellSource& Cells);

  // SortRows (ByRows, Key a column) and SortCols (Key a row).
  void SortLines(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol, Integer LowRow,
                 Integer HighCol, Integer HighRow);
  // A visitor over the cells of the block after the range rule (bounds in the order LowCol,
  // HighCol, LowRow, HighRow): Visit(Fn) calls Fn(x) with every cell as a Double, column by
  // column (absent positions of a sparse matrix give 0).
  auto BlockValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow) const;
  // Calls OnSortExchange / OnPercentDone with the matrix as Sender.
  void SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first, Integer last);
  void PercDone(TObject* Sender, Integer PercentDone);
  // One tag of an XML matrix element (the size tags set FAuxCol / FAuxRow, the first cell
  // after FirstCell was set resizes the matrix to them, every cell is stored with SetVal): 1
  // for the end tag, -1 for xmlInvalid, 0 otherwise.
  Integer ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content);
  template <class Source>
  Boolean ReadXML(Source& Src, const String& DataID);
  template <class Sink>
  void WriteXML(Sink& Dest, Boolean CreateHeader, const String& DataID);
  Integer DoImportASC(const String& FName, String& Comment, TStr2DArray* CustData);

  Boolean InsideDense(Integer c, Integer r) const {
    return c >= 1 && c <= FNCol && r >= 1 && r <= FNRow;
  }
  Integer SparseGetVal(Integer Nc, Integer Nr) const;
  // Index (0-based) of the first element not less than (c, r); FSparseNumElem when every
  // element is less.
  std::size_t SparseLowerBound(Integer c, Integer r) const;
  // The elements of the list in use.
  const TSpMatElemInt* SparseBegin() const { return SpMat.data(); }
  const TSpMatElemInt* SparseEnd() const { return SpMat.data() + FSparseNumElem; }
  // Replaces the list by Elems (sorted by column and row, each position once): the slots
  // become the smallest multiple of FAllocBy that holds them, the rectangle their bounding
  // box. The sizes are not touched.
  void SparseTakeElements(std::vector<TSpMatElemInt>&& Elems);
  // SetValsInOrder on a sparse matrix.
  void SparseSetValsInOrder(const detail::TIntCellSource& Cells);
  // Every cell of the dense equivalent (NrOfColumns x NrOfRows) in either mode.
  TInt2DArray DenseCells() const;
  // Calls Fn(c, r, value) for every cell of the block (bounds already valid), column by
  // column; absent positions of a sparse matrix give 0.
  template <class F>
  void ForCells(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, F&& Fn) const;
  // Replaces the cells by Cells (NrOfColumns x NrOfRows): the dense table, or the non-zero
  // cells as the sparse list.
  void TakeCells(detail::TIntColumnStore&& Cells);
  // Applies Map(c, r) -> (c', r') to every position (a permutation of the positions of the
  // matrix), then OnChange.
  template <class F>
  void PermutePositions(F&& Map);
  // Stores a product: Resize to nc x nr, then the cells column by column with SetVal (moved
  // in directly when this matrix is dense and has no OnChange handler). False, nothing
  // stored, for a product without cells.
  Boolean TakeProduct(TInt2DArray&& Product);
  // Value v of a cell visited in an XML, text or stream reader.
  [[noreturn]] void RaiseHeapError() const;
  String ComponentError(StringView Problem) const;

  Integer FNCol = 1;
  Integer FNRow = 1;
  Integer FAuxCol = 0;
  Integer FAuxRow = 0;
  String FDataID;
  Boolean FIsSparse = false;
  Integer FNumAllocated = 0;
  Integer FAllocBy = 1;
  Integer FSparseNumElem = 0;
  Integer FSparseLowCol = 0;
  Integer FSparseHighCol = 0;
  Integer FSparseLowRow = 0;
  Integer FSparseHighRow = 0;
  std::vector<TSpMatElemInt> SpMat;  // FNumAllocated slots; the first FSparseNumElem in use
  detail::TIntColumnStore Mat;       // dense: Mat[c - 1][r - 1] holds Elem(c, r)
  Boolean FirstCell = false;
};

}  // namespace kyt
