// The file readers of TMatrix and TIntMatrix on arbitrary bytes: the block file and its header,
// the ASC data file, the text file of a block (for TMatrix also without its first line), the
// binary stream of a block and the element list of the sparse form. The first byte chooses
// the reader (bits 0-2), the class (bit 3: TIntMatrix) and for TIntMatrix the mode (bit 4:
// sparse) and whether the reader resizes the matrix (bit 5). The matrix read into starts with
// known contents, which a refused file leaves exactly as they were; the cells are then read back
// in a bounded sample, and what a reader took is written by the matching writer and read back.
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

// A new matrix of the class, sparse or dense.
template <class M>
std::unique_ptr<M> Fresh(bool Sparse) {
  if constexpr (std::is_same_v<M, kyt::TIntMatrix>)
    if (Sparse) return std::make_unique<M>(nullptr, kyt::TIntMatrix::CreateSparse{3});
  return std::make_unique<M>(nullptr);
}

// What a reader took is written by the matching writer and read back by the same reader into
// a new matrix: the same sizes and cells, to the bit. The ASC data file of TMatrix writes
// rounded values (strff): there the values read back must be a fixed point of the next round.
template <class M>
void WriteBack(M& Mat, int Reader, bool Sparse, const kyt::String& Comment,
               const kyt::TStr2DArray& Cust) {
  const kyt::Integer nc = Mat.NrOfColumns(), nr = Mat.NrOfRows();
  // A sparse matrix may announce billions of cells: only its element list is written whole.
  if (nc < 1 || nr < 1 || (kyt::Int64{nc} * nr > 4096 && !(Sparse && Reader == 4))) return;
  static const kyt::fuzz::ScratchFile back(".back");
  const kyt::String Name = back.Name();
  auto Again = Fresh<M>(Sparse);
  M& B = *Again;
  switch (Reader) {
    case 0:
      Mat.SaveBinary(Name);
      if (B.LoadBinary(Name) != 0) __builtin_trap();
      break;
    case 1:
      return;
    case 2: {
      if (Sparse) return;
      auto Export = [&](M& From) {
        if constexpr (std::is_same_v<M, kyt::TMatrix>)
          return From.ExportAsASC(Name, 6, Comment, Cust);
        else
          return From.ExportAsASC(Name, Comment, Cust);
      };
      // A name the writer refuses (a double quote, a control character): -2, nothing written.
      if (Export(Mat) != 0) return;
      kyt::String C2;
      kyt::TStr2DArray Cust2;
      if (B.ImportASC(Name, C2, Cust2) != 0) __builtin_trap();
      if constexpr (std::is_same_v<M, kyt::TMatrix>) {
        // Six decimals, and NAN read as 0: what was read once is what the file says, and a
        // second round must give the same cells (but for the sign of 0) and the same bytes.
        const std::string Second = [&] {
          if (Export(B) != 0) __builtin_trap();
          return back.Bytes();
        }();
        M C(nullptr);
        if (C.ImportASC(Name, C2, Cust2) != 0 || !kyt::fuzz::SameMatrix(C, B, false))
          __builtin_trap();
        if (Export(C) != 0 || back.Bytes() != Second) __builtin_trap();
        return;
      }
      break;
    }
    case 3:
    case 4:
      if constexpr (std::is_same_v<M, kyt::TIntMatrix>) {
        if (Reader == 4) {
          if (!Mat.StoreSparseMat(Name) || !B.LoadSparseMat(Name)) __builtin_trap();
          break;
        }
      }
      if (!Mat.StoreOnFile(1, 1, nc, nr, Name) || !B.LoadFromFile(Name, true)) __builtin_trap();
      break;
    default: {
      if (Sparse) return;
      kyt::TMemoryStream s;
      Mat.SaveToStream(s, 1, 1, nc, nr);
      s.Seek(0, kyt::soBeginning);
      if (!B.LoadFromStream(&s, true)) __builtin_trap();
      break;
    }
  }
  if (!kyt::fuzz::SameMatrix(B, Mat)) __builtin_trap();
}

template <class M>
void ReadWith(M& Mat, int Reader, bool Adjust, bool Sparse, const std::uint8_t* Data,
              std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".dat");
  if (!file.Write(Data, Size)) return;
  const kyt::String Name = file.Name();
  kyt::Integer nc = 0, nr = 0, format = 0;
  kyt::String id;
  kyt::TStr2DArray cust;
  kyt::fuzz::FillKnown(Mat);
  bool Ok = false;
  try {
    switch (Reader) {
      case 0: {
        const kyt::Integer rc = Mat.LoadBinary(Name);
        if (rc > 0 || rc < -4) __builtin_trap();
        Ok = rc == 0;
        break;
      }
      case 1:
        try {
          M::ReadBinaryHeader(Name, nc, nr, id, format);
        } catch (const kyt::EInOutError&) {
          // a file shorter than its header record
        }
        break;
      case 2:
        Ok = Mat.ImportASC(Name, id, cust) == 0;
        break;
      case 3:
        Ok = Mat.LoadFromFile(Name, Adjust);
        break;
      case 4:
        if constexpr (std::is_same_v<M, kyt::TMatrix>)
          Ok = Mat.LoadFromFile(Name, Adjust, true);
        else
          Ok = Mat.LoadSparseMat(Name);
        break;
      default: {
        kyt::TMemoryStream s;
        kyt::fuzz::FillStream(s, Data, Size);
        Ok = Mat.LoadFromStream(&s, Adjust);
        break;
      }
    }
  } catch (const kyt::Exception&) {
    Ok = false;
  }
  // Refused, or only the header read: the matrix as it was.
  if (!Ok) kyt::fuzz::Expect(kyt::fuzz::StillKnown(Mat));
  (void)kyt::fuzz::SampleMatrixCells(Mat);
  if (Ok) WriteBack(Mat, Reader, Sparse, id, cust);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const int Reader = Mode & 7;
  const bool Adjust = (Mode & 32) == 0;
  if ((Mode & 8) == 0) {
    kyt::TMatrix m(nullptr);
    ReadWith(m, Reader, Adjust, false, Data + 1, Size - 1);
  } else if ((Mode & 16) == 0) {
    kyt::TIntMatrix m(nullptr);
    ReadWith(m, Reader, Adjust, false, Data + 1, Size - 1);
  } else {
    kyt::TIntMatrix m(nullptr, kyt::TIntMatrix::CreateSparse{3});
    ReadWith(m, Reader, Adjust, true, Data + 1, Size - 1);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
