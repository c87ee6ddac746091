// LoadFromFile of both vector classes on an arbitrary text file; the first byte chooses the
// class, whether the vector is resized from the file, the TVector form without bounds
// (AutoDetect) and the vector's size beforehand (known elements, which a refused file leaves
// exactly as they were). A vector that took the file is written back
// and read again.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_vector.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  const std::uint8_t Mode = Data[0];
  const bool Adjust = (Mode & 1) != 0;
  const kyt::Integer InitialSize = 1 + (Mode >> 3);
  static const kyt::fuzz::ScratchFile back(".back.txt");
  if ((Mode & 2) != 0) {
    kyt::TIntVector v(nullptr);
    kyt::fuzz::FillKnownVector(v, InitialSize);
    const bool Ok = v.LoadFromFile(file.Name(), Adjust);
    if (!Ok) kyt::fuzz::Expect(kyt::fuzz::StillKnownVector(v, InitialSize));
    (void)v.Sum(0, 0);
    // Written whole and read back: the same elements.
    if (Ok && v.NrOfElem() > 0) {
      kyt::TIntVector Again(nullptr);
      if (!v.StoreOnFile(1, v.NrOfElem(), back.Name()) || !Again.LoadFromFile(back.Name(), true) ||
          !kyt::fuzz::SameVector(Again, v))
        __builtin_trap();
    }
  } else {
    kyt::TVector v(nullptr);
    kyt::fuzz::FillKnownVector(v, InitialSize);
    const bool Ok = v.LoadFromFile(file.Name(), Adjust, (Mode & 4) != 0);
    if (!Ok) kyt::fuzz::Expect(kyt::fuzz::StillKnownVector(v, InitialSize));
    (void)v.Sum(0, 0);
    // Written whole with 17 decimals in exponent form (18 digits: every Double reads back
    // exactly; -0 is written as 0) and read back: the same elements, to the bit but for the
    // sign of 0.
    if (Ok && v.NrOfElem() > 0) {
      kyt::TVector Again(nullptr);
      if (!v.StoreOnFile(1, v.NrOfElem(), -2, back.Name()) ||
          !Again.LoadFromFile(back.Name(), true) || !kyt::fuzz::SameVector(Again, v, false))
        __builtin_trap();
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
