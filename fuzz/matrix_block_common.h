// LoadBinary of a two-dimensional matrix class (TMatrix, TIntMatrix) on arbitrary block files,
// into a matrix that already holds cells, with the operating system's reads made to fail at an
// offset that the input chooses. Input: byte 0 chooses the matrix read into (bits 0-1: a new
// one, one of 3 x 2 cells, one of the file's own shape when its header announces at most
// kMaxStartCells cells, or for TIntMatrix a sparse one) and the read fault (bits 2-3: none, EIO,
// end of file, none); bytes 1-3 give the fault's file offset (little-endian); the rest is the file.
//
// What must hold: the result is one of the documented codes; on failure the matrix is exactly
// as it was (cells to the bit, sizes, DataID) and no event was raised; on success
// OnChange was raised, and the matrix saved and loaded again into a new one gives the same
// cells and DataID.
#pragma once

#include <cerrno>
#include <memory>
#include <type_traits>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"
#include "tests/support/read_fault.h"

namespace kyt::fuzz {

// The matrix read into: made the same way twice, so that a failed read can be compared with a
// matrix that was never touched.
// The largest file shape taken for the matrix read into: enough for files of several blocks of
// rows (a block holds at least 256 KiB), where a read can fail after a block was stored.
constexpr Int64 kMaxStartCells = 1 << 17;

template <class M>
std::unique_ptr<M> StartMatrix(int Start, const String& Name) {
  std::unique_ptr<M> m;
  if constexpr (std::is_same_v<M, TIntMatrix>) {
    if (Start == 3) {
      m = std::make_unique<M>(nullptr, TIntMatrix::CreateSparse{3});
      m->SetVal(2, 5, 7);
      m->SetVal(4, 1, -9);
    }
  }
  if (!m) m = std::make_unique<M>(nullptr);
  Integer nc = 3, nr = 2;
  if (Start >= 2) {
    Integer format = 0;
    String id;
    try {
      M::ReadBinaryHeader(Name, nc, nr, id, format);
    } catch (const EInOutError&) {
      // shorter than a header record: 3 x 2
    }
    if (nc < 1 || nr < 1 || Int64{nc} * nr > kMaxStartCells) nc = 3, nr = 2;
  }
  if (Start >= 1 && !(std::is_same_v<M, TIntMatrix> && Start == 3)) {
    m->Resize(nc, nr);
    for (Integer c = 1; c <= nc; ++c)
      for (Integer r = 1; r <= nr; ++r) m->SetVal(c, r, c * 100 + r);
  }
  m->SetDataID(u"before");
  return m;
}

template <class M>
int LoadBinaryInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  static const ScratchFile file(".blk");
  if (!file.Write(Data + 4, Size - 4)) return 0;
  const String Name = file.Name();
  const int Start = Data[0] & 3;
  const int Fault = (Data[0] >> 2) & 3;
  const Int64 At = Data[1] | (Data[2] << 8) | (Data[3] << 16);

  auto Mat = StartMatrix<M>(Start, Name);
  int Events = 0;
  Mat->OnChange = [&](TObject*) { ++Events; };
  Mat->OnResize = [&](TObject*) { ++Events; };
  Integer rc = 0;
  {
    std::unique_ptr<test::TReadFault> f;
    if (Fault == 1 || Fault == 2)
      f = std::make_unique<test::TReadFault>(StringToUtf8(Name), At, Fault == 1 ? EIO : 0);
    rc = Mat->LoadBinary(Name);
  }
  Expect(rc <= 0 && rc >= -4);
  (void)SampleMatrixCells(*Mat);
  if (rc != 0) {
    Expect(Events == 0 && SameMatrix(*Mat, *StartMatrix<M>(Start, Name)) &&
           Mat->DataID() == u"before");
    return 0;
  }
  Expect(Events > 0);
  if (Int64{Mat->NrOfColumns()} * Mat->NrOfRows() > 65536) return 0;
  static const ScratchFile back(".back.blk");
  Mat->SaveBinary(back.Name());
  M Again(nullptr);
  Expect(Again.LoadBinary(back.Name()) == 0 && SameMatrix(Again, *Mat) &&
         Again.DataID() == Mat->DataID());
  return 0;
}

}  // namespace kyt::fuzz
