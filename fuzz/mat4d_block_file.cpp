// The block-file readers of TMat4D and the layer routines on arbitrary files: the first byte
// chooses the reader, the next two give the layer and the time slot (or the first and last
// time slot), signed; the rest is the file. The results are checked against their codes, a
// refused load leaves the matrix exactly as it was, and a matrix that loaded is saved and
// loaded again.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

using kyt::Integer;
using kyt::fuzz::Expect;

// The header's sizes; false when the file is shorter than a header record.
bool ReadSizes(const kyt::String& Name, Integer& nc, Integer& nr, Integer& nl, Integer& nt) {
  Integer format = 0;
  kyt::String id;
  try {
    kyt::TMat4D::ReadBinaryHeader(Name, nc, nr, nl, nt, id, format);
  } catch (const kyt::EInOutError&) {
    return false;
  }
  return true;
}

// A matrix of the file's sizes (when small), so that ReadLayer and appending can succeed.
void ShapeLike(kyt::TMat4D& m, const kyt::String& Name) {
  Integer nc = 0, nr = 0, nl = 0, nt = 0;
  if (!ReadSizes(Name, nc, nr, nl, nt)) return;
  auto Small = [](Integer n) { return n >= 1 && n <= 16 ? n : 2; };
  m.Resize(Small(nc), Small(nr), Small(nl), Small(nt));
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 3) return 0;
  static const kyt::fuzz::ScratchFile file(".bin");
  if (!file.Write(Data + 3, Size - 3)) return 0;
  const kyt::String Name = file.Name();
  const auto A = static_cast<Integer>(static_cast<std::int8_t>(Data[1]));
  const auto B = static_cast<Integer>(static_cast<std::int8_t>(Data[2]));
  kyt::TMat4D m(nullptr);
  double Sum = 0;
  m.OnReadElement = [&](kyt::TObject*, Integer x, Integer y, Integer z, Integer t, double v) {
    Expect(x >= 1 && y >= 1 && z >= 1 && t >= 1);
    Sum += v;
  };
  m.OnPercentDone = [](kyt::TObject*, Integer p) { Expect(p >= 0 && p <= 100); };
  switch (Data[0] % 7) {
    case 0: {
      Integer nc = 0, nr = 0, nl = 0, nt = 0;
      ReadSizes(Name, nc, nr, nl, nt);
      break;
    }
    case 1:
      // ReadBinary only reports the file's values: the matrix stays as it was.
      kyt::fuzz::FillKnown(m);
      try {
        const Integer rc = m.ReadBinary(Name, A, B);
        Expect(rc == 0 || rc == -1);
      } catch (const kyt::EInOutError&) {
        // missing, short or shorter than its sizes
      }
      Expect(kyt::fuzz::StillKnown(m));
      break;
    case 2:
      ShapeLike(m, Name);
      {
        const Integer rc = m.ReadLayer(Name, A, B);
        Expect(rc <= 0 && rc >= -4);
      }
      break;
    case 3: {
      kyt::TDouble2DArray Dest;
      const Integer rc = kyt::Read4DLayer(Name, A, B, Dest);
      Expect(rc <= 0 && rc >= -3);
      for (const auto& Column : Dest)
        for (const double v : Column) Sum += v;
      break;
    }
    case 4: {
      kyt::TDouble2DArray Accu(3, kyt::TDoubleArray(2));
      const Integer rc = kyt::Read4DLayerAndAccumulate(Name, A, B, Accu);
      Expect(rc <= 0 && rc >= -4);
      break;
    }
    case 5: {
      kyt::fuzz::FillKnown(m);
      const Integer rc =
          (Data[0] & 8) != 0 ? m.LoadBinaryNoFmtCheck(Name, A, B) : m.LoadBinary(Name, A, B);
      Expect(rc <= 0 && rc >= -5);
      // A refused file leaves the matrix exactly as it was.
      if (rc != 0) Expect(kyt::fuzz::StillKnown(m));
      if (rc == 0) {
        Sum += m.Sum(0, 0, 0, 0, 0, 0, 0, 0);
        // Saved and loaded again: the same sizes, cells (to the bit) and identifier.
        static const kyt::fuzz::ScratchFile back(".back.bin");
        Expect(m.SaveBinary(back.Name(), 0, 0) == 0);
        kyt::TMat4D Again(nullptr);
        Expect(Again.LoadBinary(back.Name(), 0, 0) == 0 && kyt::fuzz::SameMatrix(Again, m) &&
               Again.DataID() == m.DataID());
      }
      break;
    }
    default:
      ShapeLike(m, Name);
      Expect(m.AppendToBinaryFile(Name, 1, 1) <= 0);
      break;
  }
  (void)Sum;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
