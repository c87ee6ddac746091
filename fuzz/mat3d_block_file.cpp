// The matrix block file read from arbitrary bytes by TMat3D: ReadBinaryHeader, then LoadBinary
// into a small array of known contents, whose values are read back; a refused file leaves the
// array exactly as it was; an array that loaded is saved and loaded again.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_matrix.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".bin");
  if (!file.Write(Data, Size)) return 0;
  kyt::Integer nc = 0, nr = 0, nl = 0, nt = 0, format = 0;
  kyt::String id;
  const bool own = kyt::TMat3D::ReadBinaryHeader(file.Name(), nc, nr, nl, nt, id, format);
  kyt::TMat3D m(nullptr);
  kyt::fuzz::FillKnown(m);
  const kyt::Integer rc = m.LoadBinary(file.Name());
  if (rc != 0) kyt::fuzz::Expect(kyt::fuzz::StillKnown(m));
  // A file that loads is one of this class, and the array took its sizes.
  if (rc == 0 && (!own || m.NrOfColumns() != nc || m.NrOfRows() != nr || m.NrOfLayers() != nl))
    __builtin_trap();
  // An array that loaded is saved and loaded again: the same sizes, values (to the bit) and
  // identifier.
  if (rc == 0) {
    static const kyt::fuzz::ScratchFile back(".back.bin");
    m.SaveBinary(back.Name());
    kyt::TMat3D Again(nullptr);
    if (Again.LoadBinary(back.Name()) != 0 || !kyt::fuzz::SameMatrix(Again, m) ||
        Again.DataID() != m.DataID())
      __builtin_trap();
  }
  double s = 0;
  for (kyt::Integer x = 1; x <= m.NrOfColumns() && x <= 16; ++x)
    for (kyt::Integer y = 1; y <= m.NrOfRows() && y <= 16; ++y)
      for (kyt::Integer z = 1; z <= m.NrOfLayers() && z <= 16; ++z) s += m.GetVal(x, y, z);
  return s != s ? 0 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
