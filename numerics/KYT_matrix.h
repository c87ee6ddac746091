// KYT_matrix: the two-dimensional numeric containers of the suite.
//
// TMatrix holds a rectangular table of Doubles addressed by column and row, both numbered from
// 1, column first: Elem(col, row). It is never empty: the smallest matrix is 1 x 1. The cells
// are stored column by column in one block (each column contiguous), so that whole-matrix
// operations run down columns and a matrix of any shape costs one allocation.
//
// Rules shared by every operation:
//  - Access: GetVal outside the matrix gives 0; SetVal outside is ignored without an event.
//  - Ranges: a block operation first normalizes its bounds with MakeValidColRange and
//    MakeValidRowRange: (0, 0) is the whole dimension, bounds are pulled into it and a
//    reversed pair is exchanged.
//  - Notification: SetVal inside the matrix raises OnChange; bulk operations (fills other than
//    FillSerial, arithmetic, reshaping) write the storage directly and raise OnChange once at
//    the end; a size change raises OnChange and then OnResize. Each group below lists its
//    events. Handlers run synchronously on the thread that changes the matrix.
//  - Failures: bad arguments give false or negative status results; EKYTMatrixError
//    "Component "<name>": not enough memory on heap" when the storage cannot be obtained (the
//    matrix then keeps its size and cells).
//  - Threads: a matrix has no lock and is used by one thread at a time.
//  - A NaN or an infinity among the cells propagates into the statistics and products that
//    read it (NaN or infinite results) unless a routine says otherwise.
#pragma once

#include "core/KYT_kytbase.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/column_store.h"
#include "numerics/matrix/matrix_xml.h"

namespace kyt {

// Error class of the matrix unit, raised by every matrix class of the unit.
KYT_DECLARE_EXCEPTION(EKYTMatrixError, EKYTError);

// Lets the handler supply the distance between the objects (rows) Row1 and Row2.
using TOnCalcDistanceEvent =
    std::function<void(TObject* Sender, Integer Row1, Integer Row2, Double& Distance)>;

// Matrix norm of TMatrix::Norm.
enum TNormType : std::uint8_t { ntColwise, ntRowwise, ntSpectral, ntFrobenius };

class TIntMatrix;
class TMat3D;

namespace detail {
struct TMatrixTestAccess;
struct TMatrixXmlTestAccess;
}  // namespace detail

class TMatrix : public TComponent {
 public:
  KYT_CLASSNAME(TMatrix)
  // A 1 x 1 matrix holding 0.0, DataID empty, Precision 15 and -1, no handlers.
  explicit TMatrix(TComponent* AOwner = nullptr);

  // ---- size ----
  Integer NrOfColumns() const { return FNCol; }
  Integer NrOfRows() const { return FNRow; }
  // Column Col as a read-only view of its contiguous storage (element r - 1 holds Elem(Col,
  // r)), for the hot loops of the numerical routines: no event, no copy. Valid until the matrix
  // is resized or its cells are replaced; empty for a column outside 1 .. NrOfColumns.
  std::span<const Double> ColumnValues(Integer Col) const {
    if (Col < 1 || Col > FNCol) return {};
    return Mat[static_cast<std::size_t>(Col - 1)];
  }
  // Resize to max(value, 0) columns (rows) keeping the other dimension.
  void SetNrOfColumns(Integer value);
  void SetNrOfRows(Integer value);
  void SetNCols(Integer value) { SetNrOfColumns(value); }
  void SetNRows(Integer value) { SetNrOfRows(value); }
  // Nc columns of Nr rows. False, and nothing changes, when Nc < 1, Nr < 1 or the size stays.
  // Otherwise the cells of the overlap keep their values, new cells are 0.0; OnChange, then
  // OnResize; true. The reallocation and both events run under the out-of-memory handler: an
  // exception that leaves an OnChange or OnResize handler here is reported as the
  // out-of-memory EKYTMatrixError too.
  Boolean Resize(Integer Nc, Integer Nr);
  // Resize; only when that is true, every cell := 0.0 and the events OnChange (Resize),
  // OnResize, OnChange (the fill), OnChange, OnResize.
  Boolean ResizeAndClear(Integer Nc, Integer Nr);

  // ---- cells and settings ----
  // The cell (Nc, Nr); 0.0 outside the matrix.
  Double GetVal(Integer Nc, Integer Nr) const {
    return Inside(Nc, Nr) ? Mat[static_cast<std::size_t>(Nc - 1)][static_cast<std::size_t>(Nr - 1)]
                          : 0.0;
  }
  // Stores Value and raises OnChange; outside the matrix nothing happens.
  void SetVal(Integer Nc, Integer Nr, Double Value) {
    if (!Inside(Nc, Nr)) return;
    Cell(Nc, Nr) = Value;
    Changed();
  }
  Double Elem(Integer Nc, Integer Nr) const { return GetVal(Nc, Nr); }
  void SetElem(Integer Nc, Integer Nr, Double Value) { SetVal(Nc, Nr, Value); }
  // Free text that identifies the data.
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }
  // Two precision settings kept for the users of the matrix (no operation reads them):
  // ix < 2 is the first, any other ix the second. Values are clamped to -1 .. 25. No event.
  Integer Precision(Integer ix) const { return ix < 2 ? FPrecis[0] : FPrecis[1]; }
  void SetPrecision(Integer ix, Integer value);

  // ---- notification ----
  // Call OnChange / OnResize with the matrix as Sender when a handler is assigned.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  void Resized() {
    if (OnResize) OnResize(this);
  }

  // ---- copying and fingerprint ----
  // From another TMatrix: size, DataID, cells, both precision settings and the five handlers;
  // no event on either side. Any other Source: EConvertError "Cannot assign a <class> to a
  // <class>".
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  // Size and cells of MatSource (DataID, Precision and handlers stay): the events of Resize,
  // one OnChange per cell (column by column, row by row), then OnChange, OnResize. A null
  // MatSource does nothing.
  void Clone(const TMatrix* MatSource);
  // A fingerprint of the cell values, 64 upper-case hexadecimal digits: eight reflected CRC-32
  // registers (polynomial EDB88320), byte k of the little-endian IEEE 754 form of every cell
  // (column by column, row by row) feeding register k. A new 1 x 1 matrix gives "D202EF8D"
  // eight times.
  String CRCofData() const;

  // ---- ranges ----
  // Normalize a range in place (see the rules above). Result -1 when a bound had to be pulled
  // in, else 0; the row routine also gives -1 when it exchanged a reversed pair, the column
  // routine does not.
  Integer MakeValidColRange(Integer& LowCol, Integer& HighCol) const;
  Integer MakeValidRowRange(Integer& LowRow, Integer& HighRow) const;

  // ---- fills (OnChange once unless said otherwise) ----
  void Fill(Double value);
  // The block of columns LowCol .. HighCol and rows LowRow .. HighRow (note: both column
  // bounds first).
  void Fill(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Double value);
  // Cells (i, i) for i = 1 .. min(NrOfColumns, NrOfRows); the others keep their values.
  void FillDiag(Double value);
  // Column by column, row fastest: the first cell Offset, each next cell the previous one plus
  // Diff (a running sum). Raises no event.
  void FillSerial(Double Offset, Double Diff);
  // RangeLow + (RangeHigh - RangeLow) * Random() per cell in column order (shared generator).
  void FillRandomUniform(Double RangeLow, Double RangeHigh);
  void FillRandomUniform(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                         Double RangeLow, Double RangeHigh);
  // Mean + StdDev * GRandom() per cell in column order.
  void FillRandomGauss(Double Mean, Double StdDev);
  void FillRandomGauss(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                       Double Mean, Double StdDev);

  // ---- reshaping ----
  // Cell (c, r) moves to (r, c) and the dimensions are exchanged; OnChange, OnResize; true.
  // The whole operation runs under the out-of-memory handler, as Resize.
  Boolean Transpose();
  // Column i exchanges its values with column NrOfColumns + 1 - i (rows likewise); OnChange,
  // also for a single column (row).
  void MirrorColumns();
  void MirrorRows();
  // The two columns (rows) exchange their values; OnChange. A call with an index outside the
  // matrix does nothing.
  void ExchangeColumns(Integer c1, Integer c2);
  void ExchangeRows(Integer r1, Integer r2);
  // The columns (rows) behind col (row) move one place towards 1 and the matrix loses its last
  // column (row) with the events of Resize; true. False, and nothing changes, for an index
  // outside the matrix or when only one column (row) is left.
  Boolean RemoveColumn(Integer col);
  Boolean RemoveRow(Integer row);
  // Builds the matrix from round(colpct %) of SrcMat's columns and round(rowpct %) of its rows
  // (halves to even): all columns in order when colpct gives all of them, otherwise distinct
  // columns in random order; the rows always drawn at random, with repetition when BootStrap
  // (sampling with replacement), else distinct. RndColIx and RndRowIx receive the chosen
  // 1-based column and row numbers; cell (i, j) := SrcMat cell (RndColIx[i-1], RndRowIx[j-1]).
  // The draws reseed the shared random generator from the clock. Events: those of Resize, one
  // OnChange per cell, OnChange, OnResize. Status: 0; -3 null SrcMat; -5 RndColIx or RndRowIx
  // empty on entry; -1 fewer than one column or colpct > 100; -2 fewer than one row or
  // rowpct > 100 (-2 wins over -1); -4 distinct numbers asked from more than 1,000,000 columns
  // or rows. A failed call changes nothing. SrcMat may be this matrix.
  Integer ResampleExtMat(const TMatrix* SrcMat, Double colpct, Double rowpct, Boolean BootStrap,
                         TIntArray& RndColIx, TIntArray& RndRowIx);

  // ---- derived results (the matrix is not changed) ----
  // Reduces the matrix into Dest: orVert gives one value per row over the columns listed in
  // EdgeIx (1-based; empty: all), orHoriz one value per column over the listed rows. Dest is
  // resized with its size setter and written element by element with SetVal. eopMin, eopMax,
  // eopSum as named; eopMean divides the sum by the number of columns (orVert) or rows
  // (orHoriz) of the matrix, whatever EdgeIx selects; eopStdDev is the sample standard
  // deviation of the values reduced, 0 below 3 values. Status 0; -2 when an EdgeIx entry lies
  // outside the matrix (it is skipped); -3 (wins) when a sum, mean or standard deviation of
  // finite cells lies beyond the largest Double (Dest complete, that element the infinity of
  // its sign); a mean whose sum overflows is formed again in units.
  Integer EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, const TIntArray& EdgeIx,
                     TVector& Dest) const;
  void EdgeVector(TOrientation Orient, TEdgeOp EdgeOp, TVector& Dest) const;
  // ResultArray := NrOfColumns x NrOfRows (first index the column, 0-based), true exactly where
  // the cell is greater than Threshold; the result is the number of true cells.
  Integer Dichotomize(Double Threshold, TBool2DArray& ResultArray) const;

  // ---- distances between objects (rows; the matrix is not changed) ----
  // The measure Mode between rows obj1 and obj2 over all columns (a row outside the matrix
  // reads zeros), the sums formed over the columns in ascending order: dmManhattan
  // sum |x - y|, dmEuclid sqrt(sum (x - y)^2), dmEuclidSqr sum (x - y)^2; the similarities
  // dmJaccard Sxy / (Sxx + Syy - Sxy) and dmDice 2 Sxy / (Sxx + Syy), 0 for two all-zero rows;
  // dmUserDef: 0, or the Distance that OnCalcDistance(this, obj1, obj2, Distance) leaves when
  // a handler is assigned. Other Mode values give 0. Where the sums that a measure reads leave
  // 2^-400 .. 2^400 (rows far below 1E-154 or above 1E154), they are formed again in units of
  // a power of two near the largest magnitude they take: a distance is then finite wherever its
  // true value is, a similarity keeps its value.
  Double DistanceOfObjects(TDistMode Mode, Integer obj1, Integer obj2) const;
  // DMat := the p x p matrix of DistanceOfObjects between all rows i < j (both (i, j) and
  // (j, i)) with a zero diagonal, p = NrOfRows, each cell written with SetVal (one OnChange
  // each), row pair by row pair. Status 0; -1 DMat not square (or null); -2 its NrOfColumns
  // differs from p (-2 wins); DMat is not touched on failure. DMat may be this matrix (all
  // distances are formed before the first cell is written).
  Integer CalcDistMat(TDistMode Mode, TMatrix* DMat) const;

  // ---- statistics of a block (read only, no event) ----
  // The block is normalized with the range routines; n is its number of cells, visited column
  // by column, row fastest. Note the order of the bounds: (LowCol, LowRow, HighCol, HighRow),
  // except CountValues and Find, which take both column bounds first.
  // Smallest and largest cell of the block (values of any magnitude are found; NaN cells are
  // passed over wherever they stand, both NaN where the block holds no number).
  void MinMax(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Minimum,
              Double& Maximum) const;
  // Plain sum in visiting order.
  Double Sum(Integer LoC, Integer LoR, Integer HiC, Integer HiR) const;
  // Mean and sample variance (divisor n - 1, taken about the mean); Variance is 1.0 below 3
  // cells. The mean comes from a compensated sum, the variance (and the skewness and kurtosis
  // below) from the deviations about it in units of a power of two near the largest, so that
  // offset, tiny or huge data keep their statistics (a variance beyond the Double range is
  // infinity).
  void MeanVar(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Mean,
               Double& Variance) const;
  // exp(mean of ln x); 0 when a cell is 0. EKYTMatrixError "Component "<name>": negative
  // argument passed to GeometricMean" for a negative cell.
  Double GeometricMean(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  // n / sum(1/x). EKYTMatrixError "Component "<name>": negative or zero argument passed to
  // HarmonicMean" for a cell <= 0.
  Double HarmonicMean(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow) const;
  // Moment skewness S3 / n / sd^3 and excess kurtosis S4 / n / sd^4 - 3, with Sk the sums of
  // the k-th powers of the deviations from the mean and sd the sample standard deviation
  // (divisor n - 1). A single cell, or sd = 0, gives S3 and S4 (0 for equal values).
  void SkewKurt(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Skewness,
                Double& Kurtosis) const;
  // Adjusted for sample size from the values G, K of SkewKurt: G n^2 / ((n-1)(n-2)) and
  // (K + 3) n^2 (n+1) / ((n-1)(n-2)(n-3)) - 3 (n-1)^2 / ((n-2)(n-3)) (scipy's skew and kurtosis
  // with bias=False); 0 and 0 below 4 cells and for sd = 0.
  void SkewKurtSample(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                      Double& Skewness, Double& Kurtosis) const;
  // Quartiles by the (n + 1)p rule with linear interpolation between order statistics x(k) and
  // x(k+1), h = (n + 1)p, k = trunc(h): k = 0 gives x(1), k >= n gives x(n) (so Q1 <= Q2 <= Q3
  // always; numpy's 'weibull' method); all three NaN when a cell is NaN. The cells are sorted
  // with SortArray (one progress step per pass). True. EKYTMatrixError "Component "<name>": not
  // enough memory on heap" when the working copy cannot be allocated (also for the percentiles).
  Boolean Quartiles(Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow, Double& Q1,
                    Double& Q2, Double& Q3) const;
  // The cell of 0-based rank k = round(prob n / 100) (halves to even, at most n - 1) in
  // ascending order, by selection without interpolation; prob is clamped to 0 .. 100 and NaN
  // cells rank above every number.
  Double Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol,
                    Integer HighRow) const;
  // The same estimated from SampleSize cells drawn at random with replacement (the shared
  // generator reseeded from the clock first). SampleSize <= 0 or >= n: the exact form. When
  // the rank falls among the drawn zeros (p > share of negative draws and share of zero or
  // negative draws > p, p = prob / 100) the result is 0 without selection.
  Double Percentile(Double prob, Integer LowCol, Integer LowRow, Integer HighCol, Integer HighRow,
                    Integer SampleSize) const;
  // The number of cells x of the block with RangeLow <= x <= RangeHigh.
  Integer CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Double RangeLow, Double RangeHigh) const;
  // Counts the cells of the block (LoX .. HiX columns, LoY .. HiY rows) into
  // nb = round(|LastBin - FirstBin| / BinWidth) + 1 bins of width BinWidth from FirstBin:
  // x < FirstBin is Underflow, x >= LastBin + BinWidth Overflow; a cell between the end of the
  // last bin and LastBin + BinWidth (a span that is not a whole multiple of BinWidth) counts
  // in the last bin; NaN counts nowhere. MaxCnt is the largest bin count. False, and nothing
  // touched, for more than 500 bins or a BinWidth that is not positive; Histo is reallocated
  // only when its length differs.
  Boolean Histogram(Integer LoX, Integer LoY, Integer HiX, Integer HiY, Double FirstBin,
                    Double LastBin, Double BinWidth, TIntArray& Histo, Integer& Underflow,
                    Integer& Overflow, Integer& MaxCnt) const;
  // The same into an integer vector: on success Histo gets the nb counts (its size setter,
  // then SetVal of elements 1 .. nb); on failure it is not touched.
  Boolean Histogram(Integer LoX, Integer LoY, Integer HiX, Integer HiY, Double FirstBin,
                    Double LastBin, Double BinWidth, TIntVector& Histo, Integer& Underflow,
                    Integer& Overflow, Integer& MaxCnt) const;

  // ---- search (read only) ----
  // ColIx, RowIx := the first cell of the block, in column order, closest to Value; 0, 0 only
  // when every distance is infinite or NaN.
  void Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Double Value,
            Integer& ColIx, Integer& RowIx) const;
  // Bisection of column Col, which the caller keeps sorted in the given direction: the row of a
  // cell equal to Value, else of the nearer of the two last bracketing cells (the higher row on
  // a tie). 0 for a Col outside the matrix.
  Integer FindInSortedColumn(Integer Col, Boolean ColIsAscending, Double Value) const;
  // Pearson's r of the cells of this matrix and OtherMat taken as pairs at equal positions
  // (deviations about the means); 0 below 3 cells, when either matrix is constant, or for a
  // null OtherMat; NaN when a cell of either is NaN or infinite. EKYTMatrixError "Component
  // "<name>": matrices do not match" when the sizes differ.
  Double Correlate(const TMatrix* OtherMat) const;

  // ---- sorting (comb sort, gap := gap * 10 div 13 before each pass) ----
  // Sorts the rows LowRow .. HighRow of the block by their cell in column SortColIx (strict
  // comparison: equal keys are never exchanged; not stable). Each exchange swaps the two rows
  // in the columns LowCol .. HighCol, and the two key cells when SortColIx lies outside them,
  // then raises OnSortExchange(this, 2, row1, row2, LowCol, HighCol). OnChange once at the end.
  // Nothing happens (no event) for a block of one row or a SortColIx outside the matrix.
  // Without an OnSortExchange handler the keys are sorted aside (with the same passes, so the
  // same final order) and each row moves once, which needs memory for the keys and a row.
  void SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow);
  // The same for the columns LowCol .. HighCol by their cell in row SortRowIx; the exchanges
  // raise OnSortExchange(this, 1, col1, col2, LowRow, HighRow).
  void SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                Integer HighCol, Integer HighRow);

  // ---- copies out of the matrix (the matrix is not changed and raises no event) ----
  // The cells FirstCol .. LastCol of row Row (range rule; Row pulled into 1 .. NrOfRows) into
  // DestVec from element DestElem on (1 in the short form): when DestElem <= NrOfElem and at
  // least one target lies at or after element 1, DestVec is filled with 0 (one OnChange), then
  // each cell is written with its SetVal as far as the vector reaches (elements below 1 are
  // dropped). Otherwise, and for a null DestVec, nothing happens.
  void CopyRowToVec(TVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol) const {
    CopyRowToVec(DestVec, Row, FirstCol, LastCol, 1);
  }
  void CopyRowToVec(TVector* DestVec, Integer Row, Integer FirstCol, Integer LastCol,
                    Integer DestElem) const;
  // The same for the cells FirstRow .. LastRow of column Col.
  void CopyColToVec(TVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow) const {
    CopyColToVec(DestVec, Col, FirstRow, LastRow, 1);
  }
  void CopyColToVec(TVector* DestVec, Integer Col, Integer FirstRow, Integer LastRow,
                    Integer DestElem) const;
  // The same into the caller's array (0-based DestElem), which keeps its length: when
  // 0 <= some target < length and DestElem < length, Dest is set to 0.0 and the cells that
  // fall inside it are written. Nothing for an empty Dest.
  void CopyRowTo1DArray(TDoubleArray& Dest, Integer Row, Integer FirstCol, Integer LastCol,
                        Integer DestElem) const;
  void CopyColTo1DArray(TDoubleArray& Dest, Integer Col, Integer FirstRow, Integer LastRow,
                        Integer DestElem) const;
  // The block SrcColLo .. SrcColHi x SrcRowLo .. SrcRowHi into Dest (0-based, first index the
  // column) from Dest[DestCol][DestRow] on, cut to what fits; Dest keeps its size (cells that
  // would fall beyond a shorter column of a ragged Dest are left out). The integer form rounds
  // to the nearest integer, halves to even (limited to the Integer range, NaN gives 0).
  // Status: 0; -1 Dest without column or with an empty first column; -2 the column range had
  // to be pulled into the matrix; -3 the row range had to be pulled in or was reversed (a
  // reversed column pair is exchanged); -4 DestCol or DestRow outside Dest.
  Integer CopyToArray(TDouble2DArray& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                      Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  Integer CopyToArray(TInt2DArray& Dest, Integer SrcColLo, Integer SrcRowLo, Integer SrcColHi,
                      Integer SrcRowHi, Integer DestCol, Integer DestRow) const;
  // Dest := a copy of the cells (Dest[c-1][r-1] = cell (c, r)); 0. -1, and nothing copied, when
  // Dest is empty on entry.
  Integer DuplicateDataAsArray(TDouble2DArray& Dest) const;

  // ---- copies into the matrix (it keeps its size; cells that fall outside are dropped) ----
  // The block SourceColLo .. SourceColHi x SourceRowLo .. SourceRowHi of MatSource (clamped to
  // its size, reversed pairs exchanged) to the cells from (DestCol, DestRow) on, column by
  // column through SetVal (one OnChange per cell written), then OnChange. A null MatSource
  // does nothing. MatSource may be this matrix: the block is read before the first write.
  void CopyFrom(const TMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow);
  // The same from an integer matrix (dense or sparse), each cell converted to Double.
  void CopyFrom(const TIntMatrix* MatSource, Integer SourceColLo, Integer SourceRowLo,
                Integer SourceColHi, Integer SourceRowHi, Integer DestCol, Integer DestRow);
  // The same from layer SourceLayer (pulled into 1 .. its NrOfLayers) of a three-dimensional
  // array.
  void CopyFrom(const TMat3D* MatSource, Integer SourceColLo, Integer SourceRowLo,
                Integer SourceColHi, Integer SourceRowHi, Integer SourceLayer, Integer DestCol,
                Integer DestRow);
  // Src's elements FirstElem .. LastElem (its range rule) along row DestRow from column DestCol
  // on (dimX) or down column DestCol from row DestRow on (dimY), through SetVal; then OnChange,
  // also for dimL and dimT, which copy nothing. A null Src does nothing. The forms without Dim
  // copy into a column (dimY), or into a row when AsColumn is false.
  void CopyFromVec(TDims Dim, const TVector* Src, Integer FirstElem, Integer LastElem,
                   Integer DestCol, Integer DestRow);
  void CopyFromVec(const TVector* Src, Integer FirstElem, Integer LastElem, Integer DestCol,
                   Integer DestRow);
  void CopyFromVec(const TVector* Src, Integer FirstElem, Integer LastElem, Integer DestCol,
                   Integer DestRow, Boolean AsColumn);
  // The array laid down with its element 0 at (Col, Row), down the column (AsColumn) or along
  // the row; only the elements FirstElem .. LastElem ((0, 0): all; a reversed pair exchanged)
  // are written, through SetVal. Status: 0; -1 Src empty; -4 an element bound outside Src;
  // -5 (Col, Row) outside the matrix.
  Integer CopyFromArray(const TDoubleArray& Src, Integer FirstElem, Integer LastElem, Integer Col,
                        Integer Row, Boolean AsColumn);
  Integer CopyFromArray(const TIntArray& Src, Integer FirstElem, Integer LastElem, Integer Col,
                        Integer Row, Boolean AsColumn);
  // The 2-D array laid down with Src[0][0] at (Col, Row); only Src[i][j] for i = SrcColLo ..
  // SrcColHi, j = SrcRowLo .. SrcRowHi ((0, 0): all columns, all rows of the first column) are
  // written, through SetVal. A reversed pair copies nothing. Status: 0; -1 Src without column
  // or with an empty first column; -2 a column bound outside Src; -3 a row bound outside the
  // first column, or outside a shorter selected column of a ragged Src; -5 (Col, Row) outside
  // the matrix.
  Integer CopyFromArray(const TDouble2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                        Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);
  Integer CopyFromArray(const TInt2DArray& Src, Integer SrcColLo, Integer SrcRowLo,
                        Integer SrcColHi, Integer SrcRowHi, Integer Col, Integer Row);

  // ---- arithmetic (OnChange once) ----
  void SMult(Double Scalar);
  void SAdd(Double Scalar);
  // Cell-wise += / -= the cells of MatB; false, and no event, when MatB is null or of another
  // size.
  Boolean Add(const TMatrix* MatB);
  Boolean Subtract(const TMatrix* MatB);

  // ---- rescaling of columns and rows (in place; OnChange once at the end) ----
  // Each rescales every column (the Columns forms) or every row (the Rows forms) with the
  // block statistics above and returns the parameters used, one per column (row), in the
  // vectors given: each non-null vector is first sized to NrOfColumns (NrOfRows) with its size
  // setter and then written with SetVal.
  // x := x - mean; Means get the means.
  void MeanCenterColumns(TVector* Means);
  void MeanCenterRows(TVector* Means);
  // x := (x - mean) / s with s the standard deviation of MeanVar, its root taken directly (so
  // finite where the variance overflows; a line of one or two cells, whose variance is 1.0 by
  // rule, is only centred); a line with s = 0, NaN or infinite (a cell holding an infinity) is
  // left as it is. Means and StdDevs get mean and s.
  void StandardizeColumns(TVector* Means, TVector* StdDevs);
  void StandardizeRows(TVector* Means, TVector* StdDevs);
  // x := (x - m) / d with m the median of the line (the value of 0-based rank n div 2 in
  // ascending order: the middle value of an odd count, the upper of the two middle values of
  // an even count) and d = |m - Percentile(RefQuant)| (RefQuant in percent, the block
  // percentile above); a line with d = 0 (NaN or infinite) is left as it is. Medians and QuantDiffs
  // get m and d. NaN cells rank above every number.
  void QNormalizeColumns(Double RefQuant, TVector* Medians, TVector* QuantDiffs);
  void QNormalizeRows(Double RefQuant, TVector* Medians, TVector* QuantDiffs);
  // The column means (dimX: Means sized to NrOfColumns) or the row means (dimY: NrOfRows),
  // each a plain running sum divided by the number of cells, written with SetVal; dimL and
  // dimT leave Means as it is. The matrix is not changed and raises no event.
  void MeanVec(TDims Dim, TVector& Means) const;

  // ---- products ----
  // Reading the matrix as the mathematical matrix A with A(i, j) = Elem(j, i) (NrOfRows rows,
  // NrOfColumns columns), each product sizes its result with Resize (vectors: SetNrOfElem) and
  // stores every element as a plain sum of products over k ascending from a 0.0 start. When the
  // result has an OnChange handler, the elements are stored with SetVal in the order stated
  // (one OnChange each); otherwise directly. False, and nothing changes, when an object is null
  // or the sizes do not fit. The result may be one of the operands (the product is formed
  // before the result is resized). The operands raise no event.
  //   Multiply              R = A B     (NrOfColumns = MatB.NrOfRows; row by row)
  //   MultiplyTransposed    R = A B^T   (NrOfColumns = MatB.NrOfColumns; row by row)
  //   TransposeAndMultiply  R = A^T B   (NrOfRows = MatB.NrOfRows; row by row)
  //   EMult                 R = A .* B  (same size; column by column)
  //   Multiply              r = A b     (NrOfColumns = VecB.NrOfElem)
  //   TransposeAndMultiply  r = A^T b   (NrOfRows = VecB.NrOfElem)
  Boolean Multiply(const TMatrix* MatB, TMatrix* MatRes) const;
  Boolean MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) const;
  Boolean TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) const;
  Boolean EMult(const TMatrix* MatB, TMatrix* MatRes) const;
  Boolean Multiply(const TVector* VecB, TVector* VecRes) const;
  Boolean TransposeAndMultiply(const TVector* VecB, TVector* VecRes) const;
  // MatRes := A^T A / Norm, n x n for the n columns (A(r, c) = Elem(c, r)): cell (i, j) is the
  // sum over the rows, ascending, of Elem(i, r) * Elem(j, r), divided by Norm. With NThreads
  // above 1, up to NThreads workers (at most CPUCount, and fewer for a small product) compute
  // a block of neighbouring result columns each, handed out in ascending order as they
  // finish; the result has the same bits. MatRes is resized
  // (OnChange, OnResize when its size changes) and its cells written without notification.
  // Progress: ProcStat + 1 per column; the calling thread calls MathFeedBackProc per column (one
  // thread: all columns of a block before the block) or at every wake-up while workers run, and
  // stops at AbortMathProc (which it does not clear): false, with the columns already counted
  // completed. False for a null MatRes; NThreads below 1 counts as 1; MatRes may be the matrix
  // itself. An error raised in a worker is raised once every worker has stopped. The short form
  // uses CPUCount - 1 threads, at least 1.
  Boolean Square(TMatrix* MatRes, Double Norm, Integer NThreads) const;
  Boolean Square(TMatrix* MatRes, Double Norm) const;

  // ---- files (see numerics/matrix/matrix_xml.h for the XML element) ----
  // The matrix element of the XML vocabulary: numcols, numrows, then every cell column by
  // column, values in the shortest form that reads back exactly; the file's XML declaration
  // when CreateHeader; DataID goes into the root's id. Errors of the file or stream pass. A
  // matrix larger than the readers take (MaxMatFileColumns columns, MaxMatFileCells cells)
  // raises EKYTMatrixError before anything is written; a DataID holding a character XML 1.0
  // lacks (core/KYT_xmlfile.h) raises EConvertError naming it, also before anything is written.
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID);
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID);
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads the next matrix element whose id equals DataID (any element for an empty DataID)
  // and takes it: the first cell resizes the matrix to the sizes read before it, every cell
  // inside is stored with SetVal (OnChange each). True when the element was read to its end
  // tag; false, with the matrix unchanged, when none was found, it ended early, held a tag
  // outside the vocabulary or announced more than MaxMatFileColumns columns or MaxMatFileCells
  // cells.
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  // ASC data file: title (Comment with line feeds and CRs as blanks; when empty "Exported by KYT
  // TMatrix component: " and FName), columns, rows, the four flags, then one line per row
  // (row attribute, "row name", the cells as strff(value, 12, Precision), separated by TABs;
  // where that would not read back: a four-digit exponent instead of asterisks, the shortest
  // exact form beyond the Double range).
  // CustData, when given, holds three lists: [0] the column names (NrOfColumns), [1] the row
  // names and [2] the row attributes (numbers; NrOfRows each); an empty list is not written.
  // 0; -1 the file cannot be written whole (the previous file stays as it was); -2 CustData
  // malformed (not three lists, a list of the wrong length, a name holding a double quote or a
  // control character, an attribute that is no number), nothing written; -3 a cell holds NaN, which
  // the reader would take as 0, nothing written. A character that the 8-bit file cannot hold
  // raises EConvertError before the file is touched, naming it and its place: "title: the
  // character U+XXXX cannot be written in the code page Windows-1252" ("column name c: ...",
  // "row name r: ..." for CustData's names).
  Integer ExportAsASC(const String& FName, Integer Precision, const String& Comment);
  Integer ExportAsASC(const String& FName, Integer Precision, const String& Comment,
                      const TStr2DArray& CustData);
  // Reads an ASC data file into the matrix (resized to its sizes, cells through SetVal) and
  // returns its title in Comment (and the three lists of ExportAsASC in CustData); "NAN" (in any
  // case) and "###" read as 0. 0; -1 .. -4 the codes of ReadHeaderOfASC; -5 a row attribute is no
  // number; -6 a value is no number or the data end early; -8 the file does not exist. On
  // failure the matrix and Comment are unchanged.
  Integer ImportASC(const String& FName, String& Comment);
  Integer ImportASC(const String& FName, String& Comment, TStr2DArray& CustData);
  // Text file of the block: "LoC LoR HiC HiR" (normalized), then one line per row of the block
  // holding its cells separated by blanks (shortest exact form). True when written; false,
  // nothing written, when HiC x HiR is more than the reader's Resize takes (MaxMatFileColumns
  // columns, MaxMatFileCells cells).
  Boolean StoreOnFile(Integer LoC, Integer LoR, Integer HiC, Integer HiR, const String& FileName);
  // Reads such a file: with AdjustMatrixSize first Resize(HiC, HiR); when the block fits the
  // matrix, true and the cells through SetVal, then OnChange. False without OnChange when the
  // file cannot be read, its first line is no valid block, the block holds more cells than the
  // file has words or a word that is no number (1e400, beyond the Doubles, too), or
  // AdjustMatrixSize asks for more than MaxMatFileColumns columns or MaxMatFileCells cells. With
  // AutoDetect the file has no first line: every line (ending with LF, CR LF or CR) holding a digit
  // or a number (nan, inf, -inf, Infinity in any case) is a row, text from a word starting with '#'
  // to the line end is a comment (the header NumPy writes), the columns are the most numbers on a
  // row; AdjustMatrixSize resizes to that (false without OnChange, nothing changed, when that is
  // more than MaxMatFileColumns columns or MaxMatFileCells cells, or when a word of such a row
  // is no number), and row r of the file fills row r.
  Boolean LoadFromFile(const String& FileName, Boolean AdjustMatrixSize);
  Boolean LoadFromFile(const String& FileName, Boolean AdjustMatrixSize, Boolean AutoDetect);
  // Binary block at the stream's position: LoC, LoR, HiC, HiR (normalized), then the cells
  // column by column, each as a 10-byte extended value (WriteExtendedToStream). The first form
  // creates the stream when OutStream is empty. HiC x HiR beyond what LoadFromStream's Resize
  // takes (MaxMatFileColumns columns, MaxMatFileCells cells) raises EKYTMatrixError before
  // anything is written.
  void SaveToStream(std::unique_ptr<TMemoryStream>& OutStream, Integer LoC, Integer LoR,
                    Integer HiC, Integer HiR);
  void SaveToStream(TStream& OutStream, Integer LoC, Integer LoR, Integer HiC, Integer HiR);
  // Reads such a block from the stream's position. False, without an event, for a null stream
  // or when the four bounds cannot be read, do not form a block (1 <= Lo <= Hi), announce
  // more cells than the stream holds or, with AdjustMatrixSize, more than MaxMatFileColumns
  // columns or MaxMatFileCells cells. With AdjustMatrixSize first Resize(HiC, HiR). When the
  // block does not fit the matrix: false, no cell read; otherwise the cells are read first and
  // then set through SetVal, true (a read that fails or ends early: false, or the stream's read
  // error, before the matrix or its size changes, no event). OnChange at the end.
  Boolean LoadFromStream(TStream* InStream, Boolean AdjustMatrixSize);
  // The matrix as a block file of Format 1 (DataID the property, cut to 255 characters). File
  // errors pass (EFCreateError, EWriteError). A DataID holding a character that
  // Windows-1252 lacks raises EConvertError ("data identifier: the character U+XXXX cannot be
  // written in the code page Windows-1252"), the previous file left as it was.
  void SaveBinary(const String& FName);
  // 0; -1 the file cannot be opened; -2 it is shorter than its sizes or unreadable; -3 not a
  // block file of Format 1 without layers and time slots; -4 a size below 1. On success the
  // matrix takes the size (events of Resize), the cells and DataID, then OnChange; on failure
  // it is unchanged.
  Integer LoadBinary(const String& FName);
  // Matrix block file header: false, outputs untouched, when FName does not exist; otherwise
  // the outputs are set from record 0 and the result is true when the file has no layers and
  // time slots and Format 1 (Doubles). A file shorter than a record raises EInOutError.
  static Boolean ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                  String& DataID, Integer& Format);

  // ---- linear algebra ----
  // The matrix read as A(i, j) = Elem(j, i) (NrOfRows rows m, NrOfColumns columns n).
  // Sum of the diagonal of a square matrix; 0 otherwise.
  Double Trace() const;
  // ntColwise: max over j of sum_i |A(i, j)|; ntRowwise: max over i of sum_j |A(i, j)|;
  // ntSpectral: the largest singular value (SingValDecomp on a copy, with its progress and
  // abort hooks; EKYTMatrixError "near singular covariance matrix" when it fails);
  // ntFrobenius: sqrt(sum A(i, j)^2), in units of a power of two where the squares would
  // under- or overflow; 0 for any other value.
  Double Norm(TNormType nt) const;
  // Determinant by Gaussian elimination with partial pivoting (the array routine Determinant):
  // the product of U's diagonal times the parity of the row exchanges; 0 for a matrix that is
  // not square and for a singular one whose elimination meets an exact zero pivot.
  Double Determinant() const;
  // A = L U without row exchanges (Doolittle, the array routine LUdecomposition): L unit lower
  // triangular, U upper triangular. On success MatL and MatU are resized to n x n (their events
  // of Resize) and receive the whole factors through CopyFromArray (OnChange per cell). False,
  // and nothing changes, when the matrix is not square, a factor matrix is null, or a zero
  // pivot in a row but the last would need a row exchange.
  Boolean LUdecomposition(TMatrix* MatL, TMatrix* MatU) const;
  // Cholesky factor L (A = L L^T) of a symmetric positive definite matrix, whose lower
  // triangle is read. The off-diagonal elements of L are also stored in the matrix itself, in
  // the cells Elem(j, i) with j > i (no event). MatL is resized to n x n and receives L in its
  // cells with row >= column through SetVal (the others are not written). False, and nothing
  // changes, when the matrix is not square or MatL is null; false when a pivot is not positive
  // or not finite (a NaN or an infinity among the cells read): the factorization stops there
  // and MatL is not written.
  Boolean CholeskyDecomp(TMatrix* MatL);
  // Inverts the matrix in place with the array routine InvertArray (Crout LU with row scaling
  // and partial pivoting, progress and abort hooks; singular is judged relative to the rows'
  // largest magnitudes, whatever the matrix's scale); true when that reports 0. On failure
  // (not square, singular, aborted) the cells hold what the routine left: unchanged, except
  // after a stop in the final solve (the decomposition). No event.
  Boolean Invert();
  // HatMat := X (X^T X)^-1 X^T with X = A (rows as observations), m x m, written into HatMat's
  // storage after its Resize (no other event). The status of the array routine CalcHatMatrix
  // (0 done, -3 singular X^T X, -4 stopped ...; HatMat's cells then as after the Resize); -1
  // for a null HatMat or HatMat being this matrix.
  Integer CalcHatMatrix(TMatrix* HatMat) const;
  // Diagonal similarity scaling that leaves the eigenvalues unchanged: Tolerance clamped to
  // 1.000001 .. 1.05; sweeps over i = 1 .. n scale row i by 1/f and column i by f, f =
  // sqrt(r / c) from the off-diagonal row and column sums of absolute values, until the
  // largest f of a sweep is not above Tolerance. A row or column whose off-diagonal sum is 0
  // is left alone. True when that happened in fewer than 100 sweeps; false after 100 sweeps
  // and, with nothing changed, for a non-square matrix. No event.
  Boolean Balance(Double Tolerance);
  // Differences of order Order (1 .. 10) down the columns (apColumns: cell (c, r) := cell
  // (c, r + 1) - cell (c, r), Order times) or across the rows (apRows), then a resize that
  // drops the last Order rows (columns). 0 done (the events of Resize, then OnChange,
  // OnResize); -1 Order outside 1 .. 10; -2 not more than Order rows (columns); nothing
  // changes on failure.
  Integer Diff(Integer Order, TApplyColRow Mode);

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TSortExchgEvent OnSortExchange;
  TOnCalcDistanceEvent OnCalcDistance;
  TOnPercentDoneEvent OnPercentDone;

 private:
  friend struct detail::TMatrixTestAccess;
  friend struct detail::TMatrixXmlTestAccess;
  friend class TMatSq1ColThread;
  // The data table moves whole runs of its rows within the column storage.
  friend class TDataTable;

  // One tag of an XML matrix element (the size tags set FAuxCol / FAuxRow, the first cell
  // after FirstCell was set resizes the matrix to them, every cell is stored with SetVal): 1
  // for the end tag, -1 for xmlInvalid, 0 otherwise.
  Integer ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content);
  template <class Source>
  Boolean ReadXML(Source& Src, const String& DataID);
  Integer DoImportASC(const String& FName, String& Comment, TStr2DArray* CustData);

  // Calls OnSortExchange with the matrix as Sender and the five values unchanged.
  void SortExchange(Byte ExchgWhat, Integer index1, Integer index2, Integer first, Integer last);
  // Calls OnPercentDone with the matrix as Sender (its own Sender is not used).
  void PercDone(TObject* Sender, Integer PercentDone);

  Boolean Inside(Integer c, Integer r) const {
    return c >= 1 && c <= FNCol && r >= 1 && r <= FNRow;
  }
  Double& Cell(Integer c, Integer r) {
    return Mat[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)];
  }
  // Replaces the storage by Cells (FNCol x FNRow already set by the caller's Resize): through
  // SetVal in column order when OnChange has a handler, else by moving Cells in.
  void StoreCells(detail::TColumnStore&& Cells);
  // The cells as an array of columns, for the array routines; the out-of-memory error when the
  // copy cannot be allocated.
  TDouble2DArray CellArrays() const;
  // Takes a product of nc columns of nr rows as this matrix's cells. Form(C) writes it into the
  // columns C. Without change handler, and when this matrix is not an operand (Aliased false),
  // the matrix is resized and Form writes its storage; otherwise Form writes aside, then Resize
  // and the cells in the order of the product (row by row, or column by column when ByColumns)
  // follow. A failed allocation raises the out-of-memory error.
  template <class F>
  void TakeProduct(Integer nc, Integer nr, F Form, Boolean ByColumns, Boolean Aliased);
  // The matrix products: A (this matrix, transposed when TransA) times B (MatB, transposed when
  // TransB) into MatRes.
  Boolean MatrixProduct(const TMatrix* MatB, TMatrix* MatRes, Boolean TransA, Boolean TransB) const;
  // A visitor over the cells of the block after the range rule (bounds in the order
  // LowCol, HighCol, LowRow, HighRow): Visit(Fn) calls Fn(x) column by column, row fastest.
  auto BlockValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow) const;
  // The cells of the block in visiting order; the out-of-memory error when the copy cannot be
  // allocated.
  TDoubleArray BlockCopy(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow) const;
  // SortRows (ByRows, Key a column) and SortCols (Key a row).
  void SortLines(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol, Integer LowRow,
                 Integer HighCol, Integer HighRow);
  // "Component "<name>": <Problem>" as EKYTMatrixError.
  [[noreturn]] void RaiseError(StringView Problem) const;
  // Calls Fn(cell) for every cell of the normalized block, column by column; then Changed.
  template <class F>
  void ForBlock(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, F Fn);
  // Cell-wise x := Fn(x, y) with MatB after the size check of Add and Subtract.
  template <class F>
  Boolean CombineWith(const TMatrix* MatB, F Fn);
  // EKYTMatrixError with the out-of-memory message.
  [[noreturn]] void RaiseHeapError() const;
  // The rescaling of every column (ByRows false) or row: Params(LowCol, LowRow, HighCol,
  // HighRow) gives the centre and scale of a line's block; a line whose scale is > 0 becomes
  // (x - centre) / scale. The two parameters go to Centers and Scales (each may be null), which
  // are first sized to the number of lines. Then OnChange.
  template <class P>
  void RescaleLines(Boolean ByRows, TVector* Centers, TVector* Scales, P Params);

  Integer FNCol = 1;
  Integer FNRow = 1;
  String FDataID;
  std::array<Integer, 2> FPrecis{15, -1};
  detail::TColumnStore Mat;  // Mat[c - 1][r - 1] holds Elem(c, r)
  Integer FAuxCol = 0;       // pending sizes while an XML element is read
  Integer FAuxRow = 0;
  Boolean FirstCell = false;
};

inline auto TMatrix::BlockValues(Integer LowCol, Integer HighCol, Integer LowRow,
                                 Integer HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  return [this, LowCol, HighCol, LowRow, HighRow](auto&& Fn) {
    for (Integer c = LowCol; c <= HighCol; ++c) {
      const Double* Column = Mat[static_cast<std::size_t>(c - 1)].data();
      for (Integer r = LowRow; r <= HighRow; ++r) Fn(Column[r - 1]);
    }
  };
}

template <class F>
void TMatrix::ForBlock(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, F Fn) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  for (Integer c = LowCol; c <= HighCol; ++c) {
    const std::span<Double> Column = Mat[static_cast<std::size_t>(c - 1)];
    for (Integer r = LowRow; r <= HighRow; ++r) Fn(Column[static_cast<std::size_t>(r - 1)]);
  }
  Changed();
}

}  // namespace kyt

#include "numerics/matrix/intmatrix.h"
#include "numerics/matrix/mat3d.h"
// The four-dimensional matrix TMat4D.
#include "numerics/matrix/mat4d.h"
#include "numerics/matrix/matrix_square.h"
