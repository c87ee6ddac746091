// TMat3D, the three-dimensional numeric container of unit KYT_matrix (included by
// numerics/KYT_matrix.h; include that header).
//
// A stack of equally sized layers of Doubles, each value addressed by column, row and layer,
// all numbered from 1: Elem(col, row, layer). The array is never empty: the smallest is
// 1 x 1 x 1. The values are one contiguous array in the index order [column][row][layer] (the
// layer varies fastest), so the values of one (column, row) position over all layers are
// contiguous. Operations that walk the array (or a block of it) run column, then row, then
// layer innermost: the storage order.
//
// Rules shared by every operation:
//  - Access: GetVal outside the array gives 0; SetVal outside is ignored without an event.
//  - Ranges: a block operation first normalizes its bounds with MakeValidColRange,
//    MakeValidRowRange and MakeValidLayerRange: (0, 0) is the whole dimension, bounds are
//    pulled into it and a reversed pair is exchanged. The result is -1 when a bound had to be
//    pulled in, and for the rows also when the pair was exchanged.
//  - Notification: SetVal inside the array raises OnChange; bulk operations write the storage
//    directly and raise OnChange once at the end (FillSerial raises none); a size change
//    raises OnChange and then OnResize.
//  - Failures: invalid sizes, positions and ranges are no errors (false, 0.0, ignored,
//    normalized). EKYTMatrixError "Component "<name>": not enough memory on heap" when the
//    storage cannot be obtained (the array then keeps its sizes and values).
//  - Copying: Assign is the framework's (it raises EConvertError); use Clone.
//  - Threads: an array has no lock and is used by one thread at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace kyt {

namespace detail {
struct TMat3DTestAccess;
}  // namespace detail

class TMat3D : public TComponent {
 public:
  KYT_CLASSNAME(TMat3D)
  // A 1 x 1 x 1 array holding 0.0, DataID empty, no handlers.
  explicit TMat3D(TComponent* AOwner = nullptr);

  // ---- size ----
  Integer NrOfColumns() const { return FNumX; }
  Integer NrOfRows() const { return FNumY; }
  Integer NrOfLayers() const { return FNumZ; }
  // Resize with the new value (raised to at least 1) in its own dimension.
  void SetNCols(Integer value);
  void SetNRows(Integer value);
  void SetNLayers(Integer value);
  void SetNrOfColumns(Integer value) { SetNCols(value); }
  void SetNrOfRows(Integer value) { SetNRows(value); }
  void SetNrOfLayers(Integer value) { SetNLayers(value); }
  // Nc columns, Nr rows, Nl layers. False, and nothing changes, when a size is below 1 or all
  // three stay. Otherwise the values whose indexes exist in both shapes keep them, new values
  // are 0.0; OnChange, then OnResize; true. Any error there (no memory, or an error raised by
  // the OnChange or OnResize handler) is raised as EKYTMatrixError with the out-of-memory
  // text; after a handler's error the new shape stays.
  Boolean Resize(Integer Nc, Integer Nr, Integer Nl);
  // Resize; when it gave true, Fill(0.0). The result is that of Resize.
  Boolean ResizeAndClear(Integer Nc, Integer Nr, Integer Nl);

  // ---- values ----
  // The value (Nx, Ny, Nz); 0.0 outside the array.
  Double GetVal(Integer Nx, Integer Ny, Integer Nz) const {
    return Inside(Nx, Ny, Nz) ? FCells[Index(Nx, Ny, Nz)] : 0.0;
  }
  // Stores Value and raises OnChange; outside the array nothing happens.
  void SetVal(Integer Nx, Integer Ny, Integer Nz, Double Value) {
    if (!Inside(Nx, Ny, Nz)) return;
    FCells[Index(Nx, Ny, Nz)] = Value;
    Changed();
  }
  Double Elem(Integer Nx, Integer Ny, Integer Nz) const { return GetVal(Nx, Ny, Nz); }
  void SetElem(Integer Nx, Integer Ny, Integer Nz, Double Value) { SetVal(Nx, Ny, Nz, Value); }
  // The values as one contiguous array in walking order (layer fastest), for kernels that walk
  // the whole array: value (x, y, z) at ((x - 1) * NrOfRows + y - 1) * NrOfLayers + z - 1.
  // Valid until the next size change; writes through it raise no event.
  const Double* CellData() const { return FCells.data(); }
  Double* CellData() { return FCells.data(); }
  // Free text that identifies the data.
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }

  // ---- notification ----
  // Call OnChange / OnResize with the array as Sender when a handler is assigned.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  void Resized() {
    if (OnResize) OnResize(this);
  }

  // ---- copying ----
  // Sizes and values of MatSource (DataID and handlers stay): the events of Resize, one
  // OnChange per value (every value written with SetVal in walking order), then OnChange. A
  // null MatSource does nothing.
  void Clone(const TMat3D* MatSource);

  // ---- ranges ----
  Integer MakeValidColRange(Integer& LowCol, Integer& HighCol) const;
  Integer MakeValidRowRange(Integer& LowRow, Integer& HighRow) const;
  Integer MakeValidLayerRange(Integer& LowLayer, Integer& HighLayer) const;

  // ---- fills ----
  // Every value := value; OnChange.
  void Fill(Double value);
  // The values (i, i, i) for i = 1 .. the smallest size; the others keep theirs; OnChange.
  void FillDiag(Double value);
  // RangeLow + (RangeHigh - RangeLow) * Random() / Mean + StdDev * GRandom() per value in
  // walking order (shared generator); OnChange.
  void FillRandomUniform(Double RangeLow, Double RangeHigh);
  void FillRandomGauss(Double Mean, Double StdDev);
  // In walking order: the first value Offset, each next value the previous one plus Diff (a
  // running sum). Raises no event.
  void FillSerial(Double Offset, Double Diff);

  // ---- layers and matrices ----
  // The block LowCol .. HighCol x LowRow .. HighRow (range rule) of one layer into DestMat,
  // resized to the block (its events) and written with its SetVal: value (c, r, Layer) goes to
  // (c - LowCol + 1, r - LowRow + 1). The array raises no event. A Layer outside 1 ..
  // NrOfLayers raises EKYTMatrixError "Component "<name>": specified layer beyond data range"
  // before anything changes.
  void CopyLayerToMatrix(TMatrix& DestMat, Integer LowCol, Integer HighCol, Integer LowRow,
                         Integer HighRow, Integer Layer) const;
  // Every cell (c, r) of SrcMat with c = SrcLowCol .. SrcHighCol and r = SrcLowRow ..
  // SrcHighRow (not normalized: cells outside SrcMat read 0.0; a reversed pair copies nothing)
  // to (c - SrcLowCol + LayLowCol, r - SrcLowRow + LayLowRow, Layer) when that lies inside the
  // array; others are dropped. OnChange once, also when nothing was copied. The layer error
  // of CopyLayerToMatrix for a Layer outside, before anything changes.
  void CopyMatrixToLayer(const TMatrix& SrcMat, Integer SrcLowCol, Integer SrcHighCol,
                         Integer SrcLowRow, Integer SrcHighRow, Integer Layer, Integer LayLowCol,
                         Integer LayLowRow);

  // ---- statistics and search (the array does not change; no event) ----
  // Each takes the block LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer (range rule),
  // walked column, row, layer innermost. MinMax and MeanVar take a progress step (ProcStat + 1,
  // MathFeedBackProc) at every step-th (column, row) position of the block, before its layers,
  // step = nc * nr div 100 + 1 (AbortMathProc is not consulted).
  //
  // The first position nearest to Value (|x - Value| strictly below the best so far, which
  // starts at 1.7E308); all three indexes 0 when no value is nearer.
  void Find(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
            Integer HighLayer, Double Value, Integer& ColIx, Integer& RowIx,
            Integer& LayerIx) const;
  // The smallest and largest value of the block, at every magnitude (NaN values passed over);
  // a block without a number reports Minimum 1.7E38 and Maximum -1.7E38 (uc_MaxReal).
  void MinMax(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
              Integer HighLayer, Double& Minimum, Double& Maximum) const;
  // The mean and the sample variance (divisor n - 1, taken about the mean, in units of a power
  // of two where tiny or huge data need it); the variance is 1.0 below three values. Without a
  // status: a variance beyond the Double range is +infinity.
  void MeanVar(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Integer LowLayer,
               Integer HighLayer, Double& Mean, Double& Variance) const;
  // The value of 0-based rank k = Round(prob * n / 100) (halves to even, at most n - 1) of the
  // n values of the block in ascending order, by selection without interpolation; prob is
  // clamped to 0 .. 100 (NaN gives 0) and NaN values rank above every number.
  // EKYTMatrixError with the out-of-memory text when the working copy cannot be made.
  Double Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer) const;
  // With 0 < SampleSize < n: the same over SampleSize values drawn with replacement (the shared
  // generator reseeded from the clock first; column, row, layer drawn in that order with
  // Random(size)). Otherwise (also a negative SampleSize) the exact form.
  Double Percentile(Double prob, Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                    Integer LowLayer, Integer HighLayer, Integer SampleSize) const;
  // A fingerprint of the values, 64 upper-case hexadecimal digits: eight reflected CRC-32
  // registers (polynomial EDB88320), byte k of the little-endian IEEE 754 form of every value
  // (walking order) feeding register k. A new 1 x 1 x 1 array gives "D202EF8D" eight times.
  String CRCofData() const;

  // ---- files (see numerics/matrix/matrix_xml.h for the XML element) ----
  // The matrix element of the XML vocabulary: numcols, numrows, numplanes, then every value
  // in walking order as <cell ix=".." iy=".." iz="..">, values in the shortest form that
  // reads back exactly; the file's XML declaration when CreateHeader; DataID goes into the
  // root's id. Errors of the file or stream pass.
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID);
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID);
  void SaveAsXMLFile(const String& FName, const String& DataID);
  // Reads the next matrix element whose id equals DataID (any element for an empty DataID)
  // and takes it: the first cell resizes the array to the sizes read before it, every cell
  // inside is stored with SetVal (OnChange each). True when the element was read to its end
  // tag; false, with the array unchanged, when none was found, it ended early, held a tag
  // outside the vocabulary or announced more than MaxMatFileColumns columns or
  // MaxMatFileCells values.
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  // The array as a matrix block file: header with NrOfColumns, NrOfRows, NrOfLayers, 0 time
  // slots, DataID (cut to 255 characters) and Format 1; the values as 8-byte little-endian
  // Doubles from record 1 on, column fastest, then row, then layer (the order of a block file
  // of one time slot). File errors pass (EFCreateError, EWriteError). A DataID holding a character
  // that Windows-1252 lacks raises EConvertError ("data identifier: the character U+XXXX cannot be
  // written in the code page Windows-1252"), the previous file left as it was.
  void SaveBinary(const String& FName);
  // 0; -1 the file cannot be opened; -2 it is shorter than its sizes promise or unreadable;
  // -3 not a block file of Format 1 with layers and without time slots; -4 a size below 1.
  // The header is checked against the file's length before anything is allocated. On
  // success the array takes the sizes (events of Resize), the values and DataID, then
  // OnChange; on failure it is unchanged.
  Integer LoadBinary(const String& FName);
  // Matrix block file header: false, outputs untouched, when FName does not exist; otherwise
  // the outputs are set from record 0 and the result is true when the file has at least one
  // layer, no time slots and Format 1 (Doubles). A file shorter than a record raises
  // EInOutError.
  static Boolean ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                  Integer& NrLayers, Integer& NrTimeSlots, String& DataID,
                                  Integer& Format);

  // ---- events ----
  TNotifyEvent OnChange;
  TNotifyEvent OnResize;
  // No operation of the array reports through it; kept for its users.
  TOnPercentDoneEvent OnPercentDone;

 private:
  friend struct detail::TMat3DTestAccess;

  // One tag of an XML matrix element (the size tags set FAuxNx / FAuxNy / FAuxNz, the first
  // cell after FirstCell was set resizes the array to them, every cell is stored with SetVal):
  // 1 for the end tag, -1 for xmlInvalid, 0 otherwise.
  Integer ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content);
  template <class Source>
  Boolean ReadXML(Source& Src, const String& DataID);
  // Calls OnPercentDone with the array as Sender (its own Sender is not used).
  void PercDone(TObject* Sender, Integer PercentDone);

  Boolean Inside(Integer x, Integer y, Integer z) const {
    return x >= 1 && x <= FNumX && y >= 1 && y <= FNumY && z >= 1 && z <= FNumZ;
  }
  // Storage index of the value (x, y, z) inside the array.
  std::size_t Index(Integer x, Integer y, Integer z) const {
    return (static_cast<std::size_t>(x - 1) * static_cast<std::size_t>(FNumY) +
            static_cast<std::size_t>(y - 1)) *
               static_cast<std::size_t>(FNumZ) +
           static_cast<std::size_t>(z - 1);
  }
  // Calls Fn(value, x, y, z) for every value of the normalized block in walking order, and
  // OnPixel() before the layers of each (column, row) position.
  template <class FnPixel, class FnValue>
  void VisitBlock(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                  Integer LowLayer, Integer HighLayer, FnPixel&& OnPixel, FnValue&& Fn) const;
  // EKYTMatrixError "Component "<name>": <Problem>".
  [[noreturn]] void RaiseError(StringView Problem) const;
  [[noreturn]] void RaiseHeapError() const;
  void CheckLayer(Integer Layer) const;

  Integer FNumX = 1;
  Integer FNumY = 1;
  Integer FNumZ = 1;
  Integer FAuxNx = 0;  // pending sizes while an XML element is read
  Integer FAuxNy = 0;
  Integer FAuxNz = 0;
  String FDataID;
  std::vector<Double> FCells;  // [x - 1][y - 1][z - 1], z fastest
  Boolean FirstCell = false;
};

template <class FnPixel, class FnValue>
void TMat3D::VisitBlock(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                        Integer LowLayer, Integer HighLayer, FnPixel&& OnPixel,
                        FnValue&& Fn) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  for (Integer x = LowCol; x <= HighCol; ++x)
    for (Integer y = LowRow; y <= HighRow; ++y) {
      OnPixel();
      const Double* Pixel = FCells.data() + Index(x, y, 1);
      for (Integer z = LowLayer; z <= HighLayer; ++z) Fn(Pixel[z - 1], x, y, z);
    }
}

// ---- copies between three- and two-dimensional arrays and matrices ----
// Arrays are indexed [column][row] and [column][row][layer] from 0; matrix positions from 1.
// Bounds are taken as given (no range rule); HighCol >= LowCol and HighRow >= LowRow.
//
// Dest := the HighCol - LowCol + 1 x HighRow - LowRow + 1 block of layer Layer of Src: Dest is
// resized to it (its events) and cell (c - LowCol + 1, r - LowRow + 1) receives Src[c][r][Layer]
// through Dest.SetVal. Nothing happens (Dest unchanged, no event) when a bound pair is reversed
// or a position read lies outside Src (every column and row read is checked, so a ragged Src
// is never read beyond an end).
void CopyArr3DLayerToMatrix(const TDouble3DArray& Src, TMatrix& Dest, Integer LowCol,
                            Integer HighCol, Integer LowRow, Integer HighRow, Integer Layer);
// Dest := the block of Src as an array, Dest[c - LowCol][r - LowRow] = Src.GetVal(c, r) (0.0
// for positions outside the matrix). Nothing happens when a bound pair is reversed.
// EOutOfMemory when the block cannot be held in memory.
void CopyMatrixToArray(const TMatrix& Src, TDouble2DArray& Dest, Integer LowCol, Integer HighCol,
                       Integer LowRow, Integer HighRow);
// Dest := the block of layer Layer of Src as an array, Dest[c - LowCol][r - LowRow] =
// Src[c][r][Layer]. Nothing happens (Dest unchanged) when a bound pair is reversed or a
// position read lies outside Src.
void CopyArr3DLayerToArr2D(const TDouble3DArray& Src, TDouble2DArray& Dest, Integer LowCol,
                           Integer HighCol, Integer LowRow, Integer HighRow, Integer Layer);

}  // namespace kyt
