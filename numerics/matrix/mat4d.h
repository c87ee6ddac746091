// TMat4D, the four-dimensional numeric container of unit KYT_matrix (included by
// numerics/KYT_matrix.h; include that header).
//
// A block of Doubles addressed by column, row, layer and time slot, each numbered from 1:
// Elem(x, y, z, t). A (column, row) position is a pixel. The matrix is never empty: the
// smallest is 1 x 1 x 1 x 1. The cells are one contiguous array in the index order
// [time slot][layer][row][column] (the column varies fastest), so a row of one layer and time
// slot is contiguous and a layer of one time slot is a contiguous plane.
//
// Rules shared by every operation:
//  - Access: GetVal outside the matrix gives 0; SetVal outside is ignored without an event.
//  - Ranges: a ranged operation first normalizes its bounds with MakeValidColRange,
//    MakeValidRowRange, MakeValidLayerRange and MakeValidTSlotRange: (0, 0) is the whole
//    dimension, bounds are pulled into it and a reversed pair is exchanged. The result is -1
//    when a bound had to be pulled in, and for the rows also when the pair was exchanged.
//  - Block order: operations that walk a block visit the columns in the outer loop, then the
//    rows, then the layers, and the time slots in the inner loop, where the order shows in the
//    result. The statistics whose result does not depend on it (MinMax, MeanVar, Sum,
//    SquaredSum, CountValues, Percentile) read the cells as they lie in memory instead, their
//    sums compensated: the cells' places change a result in its last bits only.
//  - Notification: SetVal inside the matrix raises OnChange; bulk operations write the storage
//    directly and raise OnChange once at the end (each group below says which do); a size
//    change raises OnChange and then OnResize.
//  - Progress: some operations report through OnPercentDone, others add to ProcStat and call
//    MathFeedBackProc (KYT_kytbase); each says which.
//  - Failures: bad arguments give false or negative status results; EKYTMatrixError
//    "Component "<name>": not enough memory on heap" when storage cannot be obtained (the
//    matrix then keeps its sizes and cells).
//  - Threads: a matrix has no lock and is used by one thread at a time; the layer reductions
//    read it from worker threads of their own while the call runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "platform/sys/threads.h"

namespace kyt {

// Announces one value read from a file: column, row, layer, time slot (1-based) and the value.
using TOnReadMat4DElementEvent = std::function<void(TObject* Sender, Integer ix, Integer iy,
                                                    Integer il, Integer it, Double Value)>;

// Read-only view of the cells of a TMat4D, as the layer-reduction workers hold it: Data points
// to the cell (1, 1, 1, 1); the row y of layer z in time slot t starts Offset(y, z, t) cells
// further, and its NX cells are contiguous.
struct TMat4DCells {
  const Double* Data = nullptr;
  Integer NX = 0, NY = 0, NZ = 0, NT = 0;
  // 1-based indexes.
  std::size_t Offset(Integer y, Integer z, Integer t) const {
    return ((static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(NZ) +
             static_cast<std::size_t>(z - 1)) *
                static_cast<std::size_t>(NY) +
            static_cast<std::size_t>(y - 1)) *
           static_cast<std::size_t>(NX);
  }
  const Double* Row(Integer y, Integer z, Integer t) const { return Data + Offset(y, z, t); }
};

namespace detail {
struct TMat4DTestAccess;
struct TMat4DXmlTestAccess;
struct TMat4DBlock;
// The four reductions of the layers of a pixel.
enum TLayerReduction : std::uint8_t { lrMean, lrMaximum, lrMinimum, lrStdDev };
}  // namespace detail

class TMat4D : public TComponent {
 public:
  KYT_CLASSNAME(TMat4D)
  // A 1 x 1 x 1 x 1 matrix holding 0.0, DataID empty, no handlers.
  explicit TMat4D(TComponent* AOwner = nullptr);

  // ---- size ----
  Integer NrOfColumns() const { return FNumX; }
  Integer NrOfRows() const { return FNumY; }
  Integer NrOfLayers() const { return FNumZ; }
  Integer NrOfTimeSlots() const { return FNumT; }
  // Resize with the new value (raised to at least 1) in its own dimension.
  void SetNCols(Integer value);
  void SetNRows(Integer value);
  void SetNLayers(Integer value);
  void SetNTSlots(Integer value);
  void SetNrOfColumns(Integer value) { SetNCols(value); }
  void SetNrOfRows(Integer value) { SetNRows(value); }
  void SetNrOfLayers(Integer value) { SetNLayers(value); }
  void SetNrOfTimeSlots(Integer value) { SetNTSlots(value); }
  // Nc columns, Nr rows, Nl layers, Nt time slots. False, and nothing changes, when a size is
  // below 1 or all four stay. Otherwise every cell whose indexes exist in both shapes keeps its
  // value, new cells are 0.0; OnChange, then OnResize; true. Any error there (no memory, or an
  // error raised by the OnChange or OnResize handler) is raised as EKYTMatrixError with the
  // out-of-memory text; after a handler's error the new shape stays.
  Boolean Resize(Integer Nc, Integer Nr, Integer Nl, Integer Nt);
  // Resize; when it gave true, Fill(0.0). The result is that of Resize.
  Boolean ResizeAndClear(Integer Nc, Integer Nr, Integer Nl, Integer Nt);
  // Size of the cells in mebibytes: NrOfColumns / 1048576 * NrOfRows * NrOfLayers *
  // NrOfTimeSlots * 8.
  Double MemoryConsumed() const;

  // ---- cells ----
  // The cell (Nx, Ny, Nz, Nt); 0.0 outside the matrix.
  Double GetVal(Integer Nx, Integer Ny, Integer Nz, Integer Nt) const {
    return Inside(Nx, Ny, Nz, Nt) ? FCells[Index(Nx, Ny, Nz, Nt)] : 0.0;
  }
  // Stores Value and raises OnChange; outside the matrix nothing happens.
  void SetVal(Integer Nx, Integer Ny, Integer Nz, Integer Nt, Double Value) {
    if (!Inside(Nx, Ny, Nz, Nt)) return;
    FCells[Index(Nx, Ny, Nz, Nt)] = Value;
    Changed();
  }
  Double Elem(Integer Nx, Integer Ny, Integer Nz, Integer Nt) const {
    return GetVal(Nx, Ny, Nz, Nt);
  }
  void SetElem(Integer Nx, Integer Ny, Integer Nz, Integer Nt, Double Value) {
    SetVal(Nx, Ny, Nz, Nt, Value);
  }
  // Free text that identifies the data.
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // ---- notification ----
  // Call OnChange / OnResize with the matrix as Sender when a handler is assigned.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  void Resized() {
    if (OnResize) OnResize(this);
  }

  // ---- ranges ----
  Integer MakeValidColRange(Integer& LowCol, Integer& HighCol) const;
  Integer MakeValidRowRange(Integer& LowRow, Integer& HighRow) const;
  Integer MakeValidLayerRange(Integer& LowLayer, Integer& HighLayer) const;
  Integer MakeValidTSlotRange(Integer& LowTSlot, Integer& HighTSlot) const;

  // ---- copying ----
  // From another TMat4D: sizes, DataID, cells and the four handlers; no event on either side.
  // Any other Source: EConvertError "Cannot assign a <class> to a <class>".
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  // Sizes and cells of MatSource (DataID and handlers stay): the events of Resize, one
  // progress step (ProcStat + 1, MathFeedBackProc) for every step-th pixel of the source with
  // step = NrOfColumns * NrOfRows div 100 + 1, then OnChange. A null MatSource does nothing.
  void Clone(const TMat4D* MatSource);

  // ---- addresses ----
  // Zero-based address of (ix, iy, il) within one time slot, the layer varying fastest, then
  // the column, then the row: ((iy - 1) * NX + ix - 1) * NZ + il - 1. -2 when NX * NY * NZ
  // exceeds 2147483647 (tested first), -1 for an index outside the matrix.
  Integer Lin3DAddr(Integer ix, Integer iy, Integer il) const;
  // The inverse of Lin3DAddr; false, and the outputs untouched, for an address outside
  // 0 .. NX * NY * NZ - 1.
  Boolean ConvertLinTo3DAddr(Integer LinAddr, Integer& ix, Integer& iy, Integer& il) const;

  // ---- reshaping (OnPercentDone reports progress of Cut, Resample and Transpose; the mirrors
  // take progress steps of ProcStat) ----
  // Keeps only the block; its cell (LowCol, LowRow, LowLayer, LowTimeslot) becomes (1, 1, 1, 1).
  // OnChange and OnResize fire even when the block is the whole matrix.
  void Cut(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
           Integer HighLayer, Integer LowTimeslot, Integer HighTimeslot);
  // Keeps every XDiv-th column from XOffset + 1 on (offsets taken modulo their divisor, with
  // the sign of the offset), likewise for rows, layers and time slots; with Average, each
  // result cell is the sum of its block (cells outside the matrix left out) divided by the
  // full block size XDiv * YDiv * ZDiv * TDiv; without, the block's first cell (0.0 outside).
  // OnChange, OnResize. A divisor of 0 raises EDivByZero "Division by zero", a negative one
  // EKYTMatrixError "Resample: negative divisor", both before anything changes.
  void Resample(Integer XDiv, Integer XOffset, Integer YDiv, Integer YOffset, Integer ZDiv,
                Integer ZOffset, Integer TDiv, Integer TOffset, Boolean Average);
  // Exchanges columns and rows in every layer and time slot: OnChange, OnResize, true. Tests
  // AbortMathProc before each column of its two passes; when it is set, the matrix is left as
  // it was, no event fires and the result is false. Any error (no memory, or an error raised
  // by a handler) is raised as EKYTMatrixError with the out-of-memory text.
  Boolean Transpose();
  // Reverse the order along one dimension; OnChange, also when nothing moved.
  void MirrorColumns();
  void MirrorRows();
  void MirrorLayers();
  void MirrorTimeSlots();

  // ---- fills ----
  // Every cell := value; OnChange.
  void Fill(Double value);
  // Cells (i, i, i, i) for i = 1 .. the smallest size; the others keep their values; OnChange.
  void FillDiag(Double value);
  // In storage order (column fastest, then row, layer, time slot): the first cell Offset, each
  // next cell the previous one plus Diff (a running sum). Raises no event.
  void FillSerial(Double Offset, Double Diff);
  // RangeLow + (RangeHigh - RangeLow) * Random() / Mean + StdDev * GRandom() per cell, in block
  // order (shared generator); OnChange.
  void FillRandomUniform(Double RangeLow, Double RangeHigh);
  void FillRandomGauss(Double Mean, Double StdDev);
  // Every cell of one layer in every time slot := value; OnChange. A layer outside the matrix
  // does nothing.
  void FillLayer(Integer Layer, Double value);
  // One layer of one time slot, column by column, row by row: Mode 0 par1, Mode 1
  // par1 + (par2 - par1) * Random(), Mode 2 par1 + par2 * GRandom(); OnChange; 0. Without a
  // change or event: -1 layer outside, -2 time slot outside, -3 Mode outside 0 .. 2 (the last
  // failing test gives the code).
  Integer FillLayer(Integer Layer, Integer TimeSlot, Integer Mode, Double par1, Double par2);
  // Adds Src (indexed [column - 1][row - 1]) to one layer of one time slot; OnChange; 0.
  // Without a change or event: -1 Src not NrOfColumns columns of NrOfRows values each, -2 layer
  // outside, -3 time slot outside (the last failing test gives the code).
  Integer AccumulateLayer(Integer Layer, Integer TimeSlot, const TDouble2DArray& Src);
  // Multiplies every cell of the block by the factor of its pixel, FactorArray[x - 1][y - 1];
  // no event; 0. A range (0, 0) is the whole dimension, any other must lie inside it (a
  // reversed pair is exchanged). Without a change: -1 FactorArray not NrOfColumns columns of
  // NrOfRows values each, -2 column, -3 row, -4 layer, -5 time-slot range outside (the last
  // failing test gives the code).
  Integer MultiplyLayersByArray(const TDouble2DArray& FactorArray, Integer LowCol, Integer HighCol,
                                Integer LowRow, Integer HighRow, Integer LowLayer,
                                Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot);

  // ---- statistics and search (the matrix does not change; no event) ----
  // Each takes a block as LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot,
  // HighTimeSlot. MinMax, MeanVar, Sum and SquaredSum take a progress step (ProcStat + 1,
  // MathFeedBackProc) for every step-th pixel of the block, step = nc * nr div 100 + 1 (read
  // in memory order, the steps are spread over the cells, as many as the pixels give).
  //
  // The smallest and largest cell of the block, at every magnitude (NaN cells passed over); a
  // block without a number reports Minimum 1.7E38 and Maximum -1.7E38 (uc_MaxReal).
  void MinMax(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
              Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot, Double& Minimum,
              Double& Maximum) const;
  // The mean (a compensated sum) and the sample variance (divisor n - 1, taken about the mean,
  // in units of a power of two where tiny or huge data would under- or overflow their squares),
  // 1.0 below three cells; the mean of finite cells is finite (a sum that overflows is formed
  // again in units); without a status, a variance beyond the Double range is +infinity.
  void MeanVar(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
               Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot, Double& Mean,
               Double& Variance) const;
  // The compensated sum of the cells, or of their squares.
  Double Sum(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
             Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot) const;
  Double SquaredSum(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot) const;
  // The cell of rank k = Round(prob * n / 100) (at most n - 1; prob clamped to 0 .. 100) of the
  // n cells of the block. It first draws 15 cells of the block from the shared generator
  // (column, row, layer, time slot, in that order, Random(size) each) and sets aside a value
  // that 7 of them share (else their minimum), which then costs no ordering. NaN cells rank
  // above every number (a rank among them gives NaN), as in TMatrix and TMat3D.
  // EKYTMatrixError with the out-of-memory text when the working copy cannot be made.
  Double Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                    Integer HighTimeSlot) const;
  // SampleSize 0 or negative, or at least n: the exact percentile. Otherwise the percentile of
  // SampleSize cells drawn with replacement after the shared generator was reseeded from the
  // clock (k = Round(prob * SampleSize / 100), at most SampleSize - 1). The second form sets the
  // cells equal to AbundantVal aside while it selects (same result, less ordering).
  Double Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                    Integer SampleSize) const;
  Double Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot,
                    Integer SampleSize, Double AbundantVal) const;
  // The number of cells v of the block with RangeLow <= v <= RangeHigh.
  Integer CountValues(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                      Integer LowLayer, Integer HighLayer, Integer LowTimeSlot,
                      Integer HighTimeSlot, Double RangeLow, Double RangeHigh) const;
  // The first cell (in block order) nearest to Value; all four indexes 0 when no cell is nearer
  // than 1.7E308.
  void Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
            Integer HighLayer, Integer LowTimeSlot, Integer HighTimeSlot, Double Value,
            Integer& ColIx, Integer& RowIx, Integer& LayerIx, Integer& TimeSlotIx) const;
  // A fingerprint of the cells, 64 upper-case hexadecimal digits: eight reflected CRC-32
  // registers (polynomial EDB88320), byte k of the little-endian IEEE 754 form of every visited
  // cell feeding register k. Visited: every column, row and time slot, and the layers z with
  // z mod s = 0, s = Sample limited to 1 .. NrOfLayers div 2. OnPercentDone reports the pixels
  // done (Round(count * 100 / total) at every multiple of max(1, total div 100)).
  String CRCofData(Integer Sample) const;
  String CRCofData() const { return CRCofData(1); }

  // ---- copies to and from other containers ----
  // Ranges on this matrix's cells pass its range validators first. Status results: the tests
  // run in the order listed, a later failing test overwriting an earlier code (unless said
  // otherwise), and a call that reports a code changes nothing. Writes "through SetVal" raise
  // OnChange once per cell stored and skip targets outside the matrix; "direct" writes raise
  // nothing. Positions are computed in 64 bits.
  //
  // The block of MatSource (its ranges made valid against its own sizes) to the cells from
  // (DestCol, DestRow, DestLayer, DestTSlot) on, read with MatSource.GetVal and written
  // through SetVal in block order (columns outermost, time slots innermost), then OnChange
  // once more. A progress step (ProcStat + 1, MathFeedBackProc) for every step-th source
  // pixel, step = nc * nr div 100 + 1. A null MatSource does nothing. MatSource may be this
  // matrix, the blocks overlapping or not: the block is read before the first cell is written,
  // as through a temporary copy.
  void CopyFrom(const TMat4D* MatSource, Integer SrcLowCol, Integer SrcHighCol, Integer SrcLowRow,
                Integer SrcHighRow, Integer SrcLowLayer, Integer SrcHighLayer, Integer SrcLowTSlot,
                Integer SrcHighTSlot, Integer DestCol, Integer DestRow, Integer DestLayer,
                Integer DestTSlot);
  // The block of one time slot into DestMat, sized nc x nr x nl
  // (DestMat[c - LowCol][r - LowRow][l - LowLay]): 0; -1 TimeSlot outside.
  Integer CopyTimeSlotToArray(TDouble3DArray& DestMat, Integer LowCol, Integer HighCol,
                              Integer LowRow, Integer HighRow, Integer LowLay, Integer HighLay,
                              Integer TimeSlot) const;
  // The same into DestMat, resized to nc x nr x nl (its events) and written through its
  // SetVal at (c - LowCol + 1, r - LowRow + 1, l - LowLay + 1). EKYTMatrixError
  // "Component "<name>": specified time slot beyond data range" for a TimeSlot outside.
  void CopyTimeSlotToMat3D(TMat3D& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                           Integer HighRow, Integer LowLay, Integer HighLay,
                           Integer TimeSlot) const;
  // The block of one layer of one time slot into DestMat, resized to nc x nr and written
  // through its SetVal. EKYTMatrixError "Component "<name>": specified layer beyond data
  // range" for a Layer outside, then the time-slot error for a TimeSlot outside.
  void CopyLayerToMatrix(TMatrix& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                         Integer HighRow, Integer Layer, Integer TimeSlot) const;
  // The same into DestArray, sized nc x nr: 0; -1 Layer outside; -2 TimeSlot outside.
  Integer CopyLayerToArray(TDouble2DArray& DestArray, Integer LowCol, Integer HighCol,
                           Integer LowRow, Integer HighRow, Integer Layer, Integer TimeSlot) const;
  // SrcArray[i][j] through SetVal at (Col + i, Row + j, Layer, TimeSlot): 0; -1 Layer outside;
  // -2 TimeSlot outside; -3 SrcArray not rectangular (an entry whose length differs from the
  // first one's).
  Integer CopyArrayToLayer(const TDouble2DArray& SrcArray, Integer Col, Integer Row, Integer Layer,
                           Integer TimeSlot);
  // The block of SrcMat (its range routines) into one layer of one time slot, cell (c, r) to
  // (c - SrcLowCol + LayLowCol, r - SrcLowRow + LayLowRow) when that lies inside, direct. The
  // errors of CopyLayerToMatrix.
  void CopyMatrixToLayer(const TMatrix& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                         Integer SrcLowRow, Integer SrcHighRow, Integer Layer, Integer TimeSlot,
                         Integer LayLowCol, Integer LayLowRow);
  // The block of SrcMat (its range routines) into one time slot, cell (c, r, l) to
  // (c - SrcLowCol + DestCol, r - SrcLowRow + DestRow, l - SrcLowLay + DestLayer) when that
  // lies inside, direct. The time-slot error of CopyTimeSlotToMat3D.
  void CopyMat3DToTimeSlot(const TMat3D& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                           Integer SrcLowRow, Integer SrcHighRow, Integer SrcLowLay,
                           Integer SrcHighLay, Integer TimeSlot, Integer DestCol, Integer DestRow,
                           Integer DestLayer);
  // The block SrcMat[SrcLowCol .. SrcHighCol][SrcLowRow .. SrcHighRow][SrcLowLay .. SrcHighLay]
  // (zero-based; a pair 0, 0 is the whole dimension of SrcMat, SrcMat[0], SrcMat[0][0]; a
  // reversed pair copies nothing) into one time slot, cell [c][r][l] to (c - SrcLowCol +
  // DestCol, r - SrcLowRow + DestRow, l - SrcLowLay + DestLayer) when that lies inside,
  // direct: 0; -1 a column bound outside SrcMat (or SrcMat empty); -2 a row bound outside
  // SrcMat[0] or any column copied; -3 a layer bound outside SrcMat[0][0] or any row copied;
  // -4 TimeSlot, -5 DestCol, -6 DestRow, -7 DestLayer outside the matrix.
  Integer CopyArrayToTimeSlot(const TDouble3DArray& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                              Integer SrcLowRow, Integer SrcHighRow, Integer SrcLowLay,
                              Integer SrcHighLay, Integer TimeSlot, Integer DestCol,
                              Integer DestRow, Integer DestLayer);
  // Element k of Src (1-based; index k - 1 of the array) into layer FirstLayer + k - 1 of the
  // pixel (Col, Row) in TimeSlot, for k = 1 .. min(elements, NrOfLayers - FirstLayer + 1),
  // direct; the other layers keep their values: 0; the first failing test of TimeSlot (-4),
  // FirstLayer (-3), Row (-2), Col (-1).
  Integer CopyVectorToPixel(const TVector& Src, Integer Col, Integer Row, Integer FirstLayer,
                            Integer TimeSlot);
  Integer Copy1DArrayToPixel(const TDoubleArray& Src, Integer Col, Integer Row, Integer FirstLayer,
                             Integer TimeSlot);
  // The NrOfLayers values of the pixel (Col, Row) in TimeSlot, layer l as element l (index
  // l - 1): 0; the first failing test of TimeSlot (-3), Row (-2), Col (-1). The vector form
  // sets Dest's NrOfElem and writes each element with its SetVal (the vector's events).
  Integer CopyPixelTo1DArray(TDoubleArray& Dest, Integer Col, Integer Row, Integer TimeSlot) const;
  Integer CopyPixelToVector(TVector& Dest, Integer Col, Integer Row, Integer TimeSlot) const;

  // ---- XML files (see numerics/matrix/matrix_xml.h for the element) ----
  // The matrix element of the XML vocabulary: numcols, numrows, numplanes, numtimeslots,
  // then every cell as <cell ix=".." iy=".." il=".." it="..">, values in the shortest form
  // that reads back exactly; the file's XML declaration when CreateHeader; DataID goes into
  // the root's id. Errors of the file pass.
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID);
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads the next matrix element whose id equals DataID (any element for an empty DataID)
  // and takes it: the first cell resizes the matrix to the sizes read before it, every cell
  // inside is stored with SetVal (OnChange each). True when the element was read to its end
  // tag; false, with the matrix unchanged, when none was found, it ended early, held a tag
  // outside the vocabulary or announced more than MaxMatFileColumns columns or
  // MaxMatFileCells cells.
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);

  // ---- layer reductions on worker threads ----
  // Reduce, for every pixel of the block, its values over the layers and time slots of the
  // block to one number, written into DestMat, which is resized to the block's columns and
  // rows and cleared first (Fill(0.0)); its cell (i, j) receives the pixel (LowCol + i - 1,
  // LowRow + j - 1). The values of a pixel are taken layer by layer, each layer time slot by
  // time slot:
  //   Mean     their sum / their number; from where a sum overflows it is taken scaled down,
  //            so that the mean of 1E308 and 1E308 is 1E308 (NaN and infinite values
  //            propagate)
  //   Maximum  the largest, Minimum the smallest value, at every magnitude; NaN values are
  //            passed over, and a pixel without a number (all NaN) reports -1.7E38 (Maximum)
  //            or 1.7E38 (Minimum)
  //   StdDev   the population standard deviation (divisor n) in one pass: with d the values
  //            less the pixel's first one, sqrt(max(0, mean(d * d) - mean(d)^2)), which keeps
  //            the precision of data far from zero; d in units of a power of two near the
  //            largest magnitude of the pixel's first 8 values where that lies beyond
  //            2^-300 .. 2^300 (exact: tiny, huge or denormal data give the result of the same
  //            data near 1, scaled back and rounded once). A pixel whose squares d * d overflow or
  //            fall below the normal Doubles (values more than about 1E154 apart, or within
  //            about 1E-154) is rescued in the pass, group of 8 values by group: the moments of
  //            its values so far are taken apart in units of their own magnitude and spread,
  //            and the pass goes on from their mean (+-1E200 give 1E200); a pixel with a NaN or
  //            infinite value gives NaN. Finite values always give a finite deviation (at most
  //            half their range), so these routines, which have no status, need no rule for a
  //            statistic beyond the Double range
  // NThreads is clamped to 1 .. CPUCount (the short form uses CPUCount). One thread: the
  // calling thread does the work, taking a progress step (ProcStat + 1, MathFeedBackProc) for
  // every step-th pixel, step = nc * nr div 100 + 1. More: up to NThreads workers take the
  // parts of the block, a grid of bands of rows by ranges of columns (each part at least 2^18
  // cells, and 4096 pixels where that still leaves a part for every thread; at most two parts
  // per thread), handed out as workers finish; every finished part adds its share of 100 (100
  // times its pixels over the block's) to ProcStat, and the calling thread, which sleeps while
  // the workers run, calls MathFeedBackProc at every wake-up and once at the end. Both paths
  // give the same bits. DestMat is written with SetVal, one OnChange per pixel; with workers
  // those handlers run on the worker threads, one at a time (each call guards DestMat and
  // ProcStat with a critical section of its own). AbortMathProc is not consulted. An error
  // raised in a worker (by a handler of DestMat) ends that worker; the other parts are
  // completed and the first error (by part) is raised once every worker has stopped. A null
  // DestMat does nothing. The matrix must not change during a call.
  void MeanOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                            Integer HighRow, Integer LowLayer, Integer HighLayer,
                            Integer LowTimeSlot, Integer HighTimeSlot, Integer NThreads) const;
  void MeanOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                            Integer HighRow, Integer LowLayer, Integer HighLayer,
                            Integer LowTimeSlot, Integer HighTimeSlot) const;
  void MaximumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer LowLayer, Integer HighLayer,
                               Integer LowTimeSlot, Integer HighTimeSlot, Integer NThreads) const;
  void MaximumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer LowLayer, Integer HighLayer,
                               Integer LowTimeSlot, Integer HighTimeSlot) const;
  void MinimumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer LowLayer, Integer HighLayer,
                               Integer LowTimeSlot, Integer HighTimeSlot, Integer NThreads) const;
  void MinimumOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                               Integer HighRow, Integer LowLayer, Integer HighLayer,
                               Integer LowTimeSlot, Integer HighTimeSlot) const;
  void StdDevOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                              Integer HighRow, Integer LowLayer, Integer HighLayer,
                              Integer LowTimeSlot, Integer HighTimeSlot, Integer NThreads) const;
  void StdDevOfLayersToMatrix(TMatrix* DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                              Integer HighRow, Integer LowLayer, Integer HighLayer,
                              Integer LowTimeSlot, Integer HighTimeSlot) const;

  // ---- block files ----
  // The block file (numerics/detail/blockfile.h): Format 1, the values of time slot after time
  // slot, each layer after layer, row after row, column fastest. The readers check the header
  // before they position or allocate: a size below 1 or a file shorter than its header
  // announces is refused as stated for each.
  //
  // Header record: false, outputs untouched, when no file FName exists; otherwise the outputs
  // are set from it and the result is true for a file with layers and time slots (both above
  // 0) and Format 1. A file shorter than a record (or unreadable) raises EInOutError.
  static Boolean ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                  Integer& NrLayers, Integer& NrTimeSlots, String& DataID,
                                  Integer& Format);
  // Streams the values of time slots TSlotStart .. TSlotEnd of the file to OnReadElement as
  // (column, row, layer, time slot, value), time slot outermost, then layer, row, column, the
  // first time slot read reported as 1; the matrix does not change. TSlotEnd beyond the file's
  // time slots is taken as the last; TSlotStart or TSlotEnd 0 or below reads all. -1, nothing
  // fired, when TSlotStart is beyond the file's time slots or a size of the header is below
  // 1; 0 otherwise (also when TSlotStart > TSlotEnd: nothing read). OnPercentDone receives
  // Round(count * 100 / total) at every max(1, total div 100)-th value, before that value.
  // Errors pass to the caller: EInOutError when the file cannot be opened, is shorter than a
  // header, or (before any value is reported) shorter than its sizes announce; errors of the
  // handlers.
  Integer ReadBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd);
  // Loads layer Layer of time slot TSlot of the file into the same layer and time slot of the
  // matrix, row by row, column fastest, OnPercentDone as ReadBinary over the layer's cells;
  // then OnChange; 0. Without a change, the last failing test giving the code: -1 TSlot
  // outside the file's or the matrix's time slots, -2 Layer outside the file's or the
  // matrix's layers, -3 the file's columns or rows differ from the matrix's. -4 for any error
  // (file missing, unreadable or shorter than its header announces, an error raised by a
  // handler): the layer is read whole before a cell is stored, so a file error leaves the
  // matrix as it was; cells stored before a handler's error keep their new values.
  Integer ReadLayer(const String& FName, Integer Layer, Integer TSlot);
  // Writes time slots TSlotStart .. TSlotEnd of the matrix as a block file of NrOfColumns x
  // NrOfRows x NrOfLayers x (TSlotEnd - TSlotStart + 1) values; DataID goes into the header
  // (cut to 255 characters). The time slots are taken as ReadBinary takes them from a file:
  // 0 or below for either means all, TSlotEnd beyond the matrix the last. 0; -1, nothing
  // written, when TSlotStart is beyond the matrix's time slots or above TSlotEnd; -2 when the
  // file cannot be created or written. A DataID holding a character that
  // Windows-1252 lacks raises EConvertError ("data identifier: the character U+XXXX cannot be
  // written in the code page Windows-1252"), nothing written.
  Integer SaveBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd);
  // Appends time slots TSlotStart .. TSlotEnd (as for SaveBinary) to the block file FName of
  // the same columns, rows and layers, the values continuing its numbering, and raises the
  // header's time slots by their number (the header is rewritten after the values). 0; -1
  // as for SaveBinary; -2 the file cannot be opened, read or written, or is no regular file (a
  // FIFO, a device: nothing is read from it or written to it); -3 it is not a file of
  // this class (ReadBinaryHeader's test), its sizes differ from the matrix's, it is shorter
  // than its header announces, or the time slots would exceed 2147483647. The file is
  // unchanged on -1, -3 and when it cannot be opened; a write that fails (a full disk) is cut
  // off again, leaving the file's bytes as they were. Appends to one file, by this process or
  // others, take turns (an advisory lock, flock, on the file), so none loses another's slots.
  Integer AppendToBinaryFile(const String& FName, Integer TSlotStart, Integer TSlotEnd);
  // Loads time slots TSlotStart .. TSlotEnd of the file (taken as ReadBinary takes them) into
  // the matrix, which gets the file's columns, rows and layers and that many time slots (the
  // events of Resize), the cells and DataID; then OnChange; 0. Without a change: -1 the file
  // cannot be opened; -2 it is shorter than a header or than its sizes announce, or cannot be
  // read; -3 not a file of this class (ReadBinaryHeader's test; LoadBinaryNoFmtCheck leaves
  // the Format out and reads the values as Integers when Format is 2, otherwise as
  // Doubles); -4 a size below 1; -5 TSlotStart beyond the file's time slots or above TSlotEnd.
  // LoadBinaryIntern is both, CheckFormat saying whether Format is tested.
  Integer LoadBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd);
  Integer LoadBinaryNoFmtCheck(const String& FName, Integer TSlotStart, Integer TSlotEnd);
  Integer LoadBinaryIntern(const String& FName, Integer TSlotStart, Integer TSlotEnd,
                           Boolean CheckFormat);

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  TOnPercentDoneEvent OnPercentDone;
  TOnReadMat4DElementEvent OnReadElement;

 private:
  friend struct detail::TMat4DTestAccess;
  friend struct detail::TMat4DXmlTestAccess;

  // Calls OnPercentDone / OnReadElement with the matrix as Sender (their own Sender is not
  // used).
  void PercDone(TObject* Sender, Integer PercentDone) const;
  void ReadElement(TObject* Sender, Integer ix, Integer iy, Integer il, Integer it, Double Value);
  // One tag of an XML matrix element (the size tags set FAuxNx .. FAuxNt, the first cell after
  // FirstCell was set resizes the matrix to them, every cell is stored with SetVal): 1 for the
  // end tag, -1 for xmlInvalid, 0 otherwise.
  Integer ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content);
  // The range checks of the copies: EKYTMatrixError for a Layer / TimeSlot outside.
  void CheckLayer(Integer Layer) const;
  void CheckTimeSlot(Integer TimeSlot) const;

  Boolean Inside(Integer x, Integer y, Integer z, Integer t) const {
    return x >= 1 && x <= FNumX && y >= 1 && y <= FNumY && z >= 1 && z <= FNumZ && t >= 1 &&
           t <= FNumT;
  }
  TMat4DCells View() const { return {FCells.data(), FNumX, FNumY, FNumZ, FNumT}; }
  // The number of cells of one time slot.
  Int64 CellsPerTSlot() const { return static_cast<Int64>(FNumX) * FNumY * FNumZ; }
  // Storage index of a cell inside the matrix (1-based indexes).
  std::size_t Index(Integer x, Integer y, Integer z, Integer t) const {
    return View().Offset(y, z, t) + static_cast<std::size_t>(x - 1);
  }
  // EKYTMatrixError with the out-of-memory message.
  [[noreturn]] void RaiseHeapError() const;
  // The percentile of SampleSize cells of the validated block B drawn after reseeding, the
  // cells equal to AbundantVal (when given) set aside; the exact percentile when SampleSize is
  // not positive or the block holds no more cells.
  Double SampledPercentile(Double prob, const detail::TMat4DBlock& B, Integer SampleSize,
                           std::optional<Double> AbundantVal) const;
  // The common body of the four layer reductions.
  void ReduceLayers(detail::TLayerReduction Op, TMatrix* DestMat, Integer LowCol, Integer HighCol,
                    Integer LowRow, Integer HighRow, Integer LowLayer, Integer HighLayer,
                    Integer LowTimeSlot, Integer HighTimeSlot, Integer NThreads) const;

  Integer FNumX = 1;
  Integer FNumY = 1;
  Integer FNumZ = 1;
  Integer FNumT = 1;
  Integer FAuxNx = 0;  // pending sizes while an XML element is read
  Integer FAuxNy = 0;
  Integer FAuxNz = 0;
  Integer FAuxNt = 0;
  String FDataID;
  std::vector<Double> FCells;  // [t - 1][z - 1][y - 1][x - 1], x fastest
  Boolean FirstCell = false;
};

// ---- layers of block files ----
// Layer Layer of time slot TimeSlot of the block file FName (numerics/detail/blockfile.h) into
// Dest, which becomes NC x NR (Dest[x - 1][y - 1]), the file's columns and rows. 0; -1
// TimeSlot outside the file's time slots, then -2 Layer outside its layers (the later failing
// test gives the code), Dest untouched; -3 when the file cannot be opened or read, has a
// column or row count below 1 or is shorter than its sizes announce, Dest untouched (the layer
// is read whole before Dest is changed). A Dest that has the layer's shape already is filled
// in place, without new columns.
Integer Read4DLayer(const String& FName, Integer Layer, Integer TimeSlot, TDouble2DArray& Dest);
// Adds layer Layer of time slot TimeSlot of the file to Accu (Accu[x - 1][y - 1]). 0; -1 Layer
// outside the file's layers, -2 TimeSlot outside its time slots, -3 Accu not NC columns of NR
// values each (also when NC or NR is below 1), the later failing test giving the code, Accu
// untouched; -4 when the file cannot be opened or read or is shorter than its sizes announce,
// Accu untouched (the layer is read whole before the first addition).
Integer Read4DLayerAndAccumulate(const String& FName, Integer Layer, Integer TimeSlot,
                                 TDouble2DArray& Accu);

// ---- workers of the layer reductions ----
// Each reduces one part of the block: the pixels of the columns FirstCol .. LastCol and rows
// FirstRow .. LastRow (1-based, inside the block LowCol .. HighCol x LowRow .. HighRow), so
// that it reads long runs of neighbouring cells. It writes the results into DestMat (borrowed)
// through SetVal, column by column, while it holds Lock, the call's critical section; still
// under Lock it adds its share of 100 to ProcStat (100 times its pixels over the block's) and
// then marks itself done (Terminate). It reads the cells through Mat (the source's cells,
// shared, read only). NTotal is the number of values per pixel. The calling TMat4D creates,
// starts, waits for and frees the workers; an error raised by a handler of DestMat ends the
// worker (the rest of its part stays unwritten) and is kept in its FatalException.
class TLayerReductionThread : public TThread {
 public:
  Integer FirstCol = 0, LastCol = 0;
  Integer FirstRow = 0, LastRow = 0;
  TMatrix* DestMat = nullptr;
  TMat4DCells Mat;
  Integer LowCol = 0, HighCol = 0;
  Integer LowRow = 0, HighRow = 0;
  Integer LowLayer = 0, HighLayer = 0;
  Integer LowTimeSlot = 0, HighTimeSlot = 0;
  Integer NTotal = 0;
  TCriticalSection* Lock = nullptr;

 protected:
  // The work of Execute for one of the reductions.
  void ReducePart(detail::TLayerReduction Op);
};

class TMeanOfLayersThread : public TLayerReductionThread {
 protected:
  void Execute() override { ReducePart(detail::lrMean); }
};
class TMaximumOfLayersThread : public TLayerReductionThread {
 protected:
  void Execute() override { ReducePart(detail::lrMaximum); }
};
class TMinimumOfLayersThread : public TLayerReductionThread {
 protected:
  void Execute() override { ReducePart(detail::lrMinimum); }
};
class TStdDevOfLayersThread : public TLayerReductionThread {
 protected:
  void Execute() override { ReducePart(detail::lrStdDev); }
};

}  // namespace kyt
