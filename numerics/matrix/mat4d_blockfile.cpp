// TMat4D: the block file (header, streaming and layer readers, writers, loaders) and the two
// routines that read one layer of a four-dimensional block file into a plain array.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/detail/blockfile.h"
#include "numerics/detail/gemm.h"
#include "numerics/matrix/mat4d_detail.h"
#include "platform/classes/file_turn.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace {

using detail::BlockFormatDouble;
using detail::TBlockFile;
using detail::TBlockHeader;

constexpr std::size_t Rank4D = 4;
constexpr Int64 DoubleWidth = 8;

// The time slots Start .. End of NT, taken as the block-file routines take them: false when
// Start is beyond NT; End beyond NT is NT; Start or End 0 or below means all. Start > End may
// remain (no time slot).
bool TakeTSlotRange(Integer NT, Integer& Start, Integer& End) {
  if (Start > NT) return false;
  End = std::min(End, NT);
  if (Start <= 0 || End <= 0) {
    Start = 1;
    End = NT;
  }
  return true;
}

// The sizes of a four-dimensional header as 64-bit numbers.
struct TSizes4D {
  Int64 NC, NR, NL, NT;
  explicit TSizes4D(const TBlockHeader& H)
      : NC(H.Sizes[0]), NR(H.Sizes[1]), NL(H.Sizes[2]), NT(H.Sizes[3]) {}
  Int64 Plane() const { return NC * NR; }
  Int64 PerSlot() const { return Plane() * NL; }
  // The number of the first value of layer Layer of time slot TSlot (both inside the file).
  Int64 LayerStart(Integer Layer, Integer TSlot) const {
    return ((TSlot - Int64{1}) * NL + Layer - 1) * Plane();
  }
};

// True when every size of the header is at least 1 and the file holds all its Doubles.
bool HoldsItsValues(const TBlockFile& File) {
  return File.ValueCount(Rank4D, BlockFormatDouble) >= 0;
}

// Reads one layer of a four-dimensional block file whole into working storage (its values in
// the file's order, row by row), so that a file that cannot be read raises before its reader
// has stored anything. The caller has checked the layer and the file.
kernels::TWorkspace<Double> ReadWholeLayer(TBlockFile& File, Integer Layer, Integer TSlot) {
  const TSizes4D S(File.Header());
  kernels::TWorkspace<Double> Values(static_cast<std::size_t>(S.Plane()));
  File.ReadValues(S.LayerStart(Layer, TSlot), S.Plane(), DoubleWidth, Values.data());
  return Values;
}

// Hands a layer read by ReadWholeLayer to the columns Cols (Cols[x][y], 0-based column and row)
// in blocks of whole rows, as the block file's readers take them: Scatter(Rows, NC, Y, n, Cols)
// as detail::ScatterRowsTo takes them.
template <class F>
void ScatterLayer(const TBlockFile& File, const Double* Values, Double* const* Cols, F&& Scatter) {
  const TSizes4D S(File.Header());
  const auto NC = static_cast<std::size_t>(S.NC), NR = static_cast<std::size_t>(S.NR);
  const std::size_t PerBlock = detail::BlockReadRows(NC, NR, sizeof(Double));
  for (std::size_t Y = 0; Y < NR; Y += PerBlock)
    Scatter(Values + Y * NC, NC, Y, std::min(PerBlock, NR - Y), Cols);
}

}  // namespace

// ---- header ---------------------------------------------------------------------------------

Boolean TMat4D::ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                 Integer& NrLayers, Integer& NrTimeSlots, String& DataID,
                                 Integer& Format) {
  return detail::ReadClassBlockHeader(FName, Rank4D, BlockFormatDouble,
                                      {&NrColumns, &NrRows, &NrLayers, &NrTimeSlots}, DataID,
                                      Format);
}

// ---- readers ----------------------------------------------------------------------------------

Integer TMat4D::ReadBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd) {
  TBlockFile File(FName);
  const TBlockHeader& H = File.Header();
  if (std::any_of(H.Sizes.begin(), H.Sizes.end(), [](Integer s) { return s < 1; })) return -1;
  if (!TakeTSlotRange(H.Sizes[3], TSlotStart, TSlotEnd)) return -1;
  if (!HoldsItsValues(File)) throw EInOutError("Read beyond end of file", 100);
  if (TSlotStart > TSlotEnd) return 0;
  const TSizes4D S(H);
  const Int64 Total = S.PerSlot() * (TSlotEnd - TSlotStart + 1);
  detail::TPercentSteps Steps(Total);
  const Integer NC = H.Sizes[0], NR = H.Sizes[1], NL = H.Sizes[2];
  Integer x = 1, y = 1, z = 1, t = 1;
  File.VisitValues<Double>(S.PerSlot() * (TSlotStart - 1), Total,
                           [&](const Double* p, std::size_t n) {
                             for (std::size_t k = 0; k < n; ++k) {
                               if (const auto Percent = Steps.Next()) PercDone(this, *Percent);
                               ReadElement(this, x, y, z, t, p[k]);
                               if (++x > NC) {
                                 x = 1;
                                 if (++y > NR) {
                                   y = 1;
                                   if (++z > NL) {
                                     z = 1;
                                     ++t;
                                   }
                                 }
                               }
                             }
                           });
  return 0;
}

Integer TMat4D::ReadLayer(const String& FName, Integer Layer, Integer TSlot) {
  try {
    TBlockFile File(FName);
    const TBlockHeader& H = File.Header();
    Integer Result = 0;
    if (TSlot < 1 || TSlot > H.Sizes[3] || TSlot > FNumT) Result = -1;
    if (Layer < 1 || Layer > H.Sizes[2] || Layer > FNumZ) Result = -2;
    if (H.Sizes[0] != FNumX || H.Sizes[1] != FNumY) Result = -3;
    if (Result != 0) return Result;
    if (!HoldsItsValues(File)) return -4;
    const TSizes4D S(H);
    const Int64 Plane = S.Plane();
    // The layer is read whole beside the cells: a file that cannot be read leaves the matrix
    // as it was. The layer's storage is contiguous, in the file's order. Without a progress
    // handler the layer is stored at once. With one, the cells are stored in runs between the
    // reports: the report of the count c comes before the value c is stored, as in a
    // cell-by-cell loop, so a handler that raises leaves the cells after it as they were.
    const kernels::TWorkspace<Double> Values = ReadWholeLayer(File, Layer, TSlot);
    Double* Dest = FCells.data() + Index(1, 1, Layer, TSlot);
    const Int64 Step = OnPercentDone ? std::max<Int64>(1, Plane / 100) : Plane + 1;
    for (Int64 Done = 0; Done < Plane;) {
      const Int64 Count = Done + 1;
      if (Count % Step == 0)
        PercDone(this, static_cast<Integer>(Round(static_cast<Double>(Count) * 100 / Plane)));
      const Int64 Run = std::min(Plane - Done, (Count / Step + 1) * Step - Count);
      std::copy_n(Values.data() + Done, Run, Dest + Done);
      Done += Run;
    }
    Changed();
    return 0;
  } catch (...) {
    // Any error: the file, the disk or a handler.
    return -4;
  }
}

Integer Read4DLayer(const String& FName, Integer Layer, Integer TimeSlot, TDouble2DArray& Dest) {
  try {
    TBlockFile File(FName);
    const TBlockHeader& H = File.Header();
    Integer Result = 0;
    if (TimeSlot < 1 || TimeSlot > H.Sizes[3]) Result = -1;
    if (Layer < 1 || Layer > H.Sizes[2]) Result = -2;
    if (Result != 0) return Result;
    if (!HoldsItsValues(File)) return -3;
    const auto NC = static_cast<std::size_t>(H.Sizes[0]), NR = static_cast<std::size_t>(H.Sizes[1]);
    const kernels::TWorkspace<Double> Values = ReadWholeLayer(File, Layer, TimeSlot);
    // An array of the layer's shape is filled where it stands: no column is made anew. Another
    // is made anew beside Dest, which it replaces once it is filled.
    const bool Shaped =
        Dest.size() == NC && std::all_of(Dest.begin(), Dest.end(),
                                         [&](const TDoubleArray& Col) { return Col.size() == NR; });
    TDouble2DArray Made;
    if (!Shaped) Made.assign(NC, TDoubleArray(NR));
    const detail::TColumnPointers<Double> Cols(Shaped ? Dest : Made);
    ScatterLayer(File, Values.data(), Cols.data(),
                 [](const Double* Rows, std::size_t NC, std::size_t Y, std::size_t n,
                    Double* const* To) { detail::ScatterRowsTo(Rows, NC, Y, n, To); });
    if (!Shaped) Dest = std::move(Made);
    return 0;
  } catch (const Exception&) {
    return -3;
  } catch (const std::bad_alloc&) {
    return -3;
  }
}

Integer Read4DLayerAndAccumulate(const String& FName, Integer Layer, Integer TimeSlot,
                                 TDouble2DArray& Accu) {
  try {
    TBlockFile File(FName);
    const TBlockHeader& H = File.Header();
    const Integer NC = H.Sizes[0], NR = H.Sizes[1];
    Integer Result = 0;
    if (Layer < 1 || Layer > H.Sizes[2]) Result = -1;
    if (TimeSlot < 1 || TimeSlot > H.Sizes[3]) Result = -2;
    if (NC < 1 || NR < 1 || Accu.size() != static_cast<std::size_t>(NC) ||
        std::any_of(Accu.begin(), Accu.end(), [&](const TDoubleArray& Column) {
          return Column.size() != static_cast<std::size_t>(NR);
        }))
      Result = -3;
    if (Result != 0) return Result;
    if (!HoldsItsValues(File)) return -4;
    const kernels::TWorkspace<Double> Values = ReadWholeLayer(File, Layer, TimeSlot);
    const detail::TColumnPointers<Double> Cols(Accu);
    ScatterLayer(
        File, Values.data(), Cols.data(),
        [](const Double* Rows, std::size_t NC, std::size_t Y, std::size_t n, Double* const* To) {
          detail::ScatterRows(Rows, NC, Y, n, To, [](Double& c, Double v) { c += v; });
        });
    return 0;
  } catch (const Exception&) {
    return -4;
  } catch (const std::bad_alloc&) {
    return -4;
  }
}

// ---- writers ----------------------------------------------------------------------------------

Integer TMat4D::SaveBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd) {
  if (!TakeTSlotRange(FNumT, TSlotStart, TSlotEnd) || TSlotStart > TSlotEnd) return -1;
  TBlockHeader H;
  H.Sizes = {FNumX, FNumY, FNumZ, TSlotEnd - TSlotStart + 1};
  H.DataID = FDataID;
  H.Format = BlockFormatDouble;
  const Double* Next = FCells.data() + Index(1, 1, 1, TSlotStart);
  // 8-bit text without an escape: reported by name, not as a file error.
  CheckCodePageText(FDataID, u"data identifier");
  // An append to the file (AppendToBinaryFile) ends before the file is replaced, so that it
  // never writes after the old file's time slots into the new one.
  const detail::TFileTurn Turn(FName);
  try {
    WriteFileWhole(FName, [&](TStream& File) {
      detail::WriteBlockFile<Double>(File, H, CellsPerTSlot() * H.Sizes[3],
                                     [&] { return *Next++; });
    });
  } catch (const Exception&) {
    return -2;
  }
  return 0;
}

Integer TMat4D::AppendToBinaryFile(const String& FName, Integer TSlotStart, Integer TSlotEnd) {
  if (!TakeTSlotRange(FNumT, TSlotStart, TSlotEnd) || TSlotStart > TSlotEnd) return -1;
  const Integer Added = TSlotEnd - TSlotStart + 1;
  // Only a regular file is added to in place: a FIFO or a device has no header to rewrite, and
  // opening a FIFO to read the header would wait for a writer that never comes.
  if (struct stat St{}; ::stat(NativeFileName(FName).c_str(), &St) == 0 && !S_ISREG(St.st_mode))
    return -2;
  const detail::TFileTurn Turn(FName);
  Int64 First = 0;
  Integer NT = 0;
  try {
    TBlockFile File(FName);
    const TBlockHeader& H = File.Header();
    if (!detail::BlockHeaderFits(H, Rank4D, BlockFormatDouble) || H.Sizes[0] != FNumX ||
        H.Sizes[1] != FNumY || H.Sizes[2] != FNumZ || !HoldsItsValues(File) ||
        H.Sizes[3] > std::numeric_limits<Integer>::max() - Added)
      return -3;
    NT = H.Sizes[3];
    First = TSizes4D(H).PerSlot() * NT;
  } catch (const EInOutError& e) {
    return e.ErrorCode == 100 ? -3 : -2;
  }
  const Double* Next = FCells.data() + Index(1, 1, 1, TSlotStart);
  std::unique_ptr<TFileStream> File;
  Int64 OldSize = 0;
  try {
    File = std::make_unique<TFileStream>(FName, fmOpenReadWrite);
    OldSize = File->Size();
    // The values first, the header's count of time slots last, so that the file stays what
    // its header says when writing fails on the way.
    detail::WriteBlockValues<Double>(*File, First, CellsPerTSlot() * Added,
                                     [&] { return *Next++; });
    detail::RewriteBlockSize(*File, 3, NT + Added);
    File->Flush();
  } catch (const Exception&) {
    // The values written before the failure (a full disk) are cut off again.
    if (File) {
      try {
        File->SetSize(OldSize);
      } catch (const Exception&) {
      }
    }
    return -2;
  }
  return 0;
}

// ---- loaders ----------------------------------------------------------------------------------

Integer TMat4D::LoadBinary(const String& FName, Integer TSlotStart, Integer TSlotEnd) {
  return LoadBinaryIntern(FName, TSlotStart, TSlotEnd, true);
}

Integer TMat4D::LoadBinaryNoFmtCheck(const String& FName, Integer TSlotStart, Integer TSlotEnd) {
  return LoadBinaryIntern(FName, TSlotStart, TSlotEnd, false);
}

Integer TMat4D::LoadBinaryIntern(const String& FName, Integer TSlotStart, Integer TSlotEnd,
                                 Boolean CheckFormat) {
  detail::TBlockLoad L = detail::OpenBlockFileToLoad(FName, Rank4D, BlockFormatDouble, CheckFormat);
  if (L.Code != 0) return L.Code;
  const TBlockHeader& H = L.File->Header();
  if (!TakeTSlotRange(H.Sizes[3], TSlotStart, TSlotEnd) || TSlotStart > TSlotEnd) return -5;
  const Integer NC = H.Sizes[0], NR = H.Sizes[1], NL = H.Sizes[2];
  const Integer NT = TSlotEnd - TSlotStart + 1;
  // Read beside the cells, so that a failure leaves the matrix as it was.
  std::vector<Double> Cells;
  try {
    Cells.resize(detail::Mat4DCellCount(NC, NR, NL, NT));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  const Int64 First = TSizes4D(H).PerSlot() * (TSlotStart - 1);
  const auto Count = static_cast<Int64>(Cells.size());
  try {
    if (L.Format == BlockFormatDouble) {
      L.File->ReadValues(First, Count, DoubleWidth, Cells.data());
    } else {
      Double* To = Cells.data();
      L.File->VisitValues<Integer>(
          First, Count, [&](const Integer* p, std::size_t n) { To = std::copy(p, p + n, To); });
    }
  } catch (const EInOutError&) {
    return -2;
  }
  const bool Resizing = NC != FNumX || NR != FNumY || NL != FNumZ || NT != FNumT;
  FCells = std::move(Cells);
  FNumX = NC;
  FNumY = NR;
  FNumZ = NL;
  FNumT = NT;
  FDataID = H.DataID;
  if (Resizing) {
    Changed();
    Resized();
  }
  Changed();
  return 0;
}

}  // namespace kyt
