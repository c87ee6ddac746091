// LoadFromStream of both vector classes on arbitrary bytes; the first byte chooses the class,
// whether the vector is resized from the stream and its size beforehand (known elements, which
// a refused stream leaves exactly as they were). A vector that took the stream is written back
// and read again.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/streams.h"

namespace {

template <class TVec>
void Load(const std::uint8_t* Data, std::size_t Size, bool Adjust, kyt::Integer InitialSize) {
  kyt::TMemoryStream s;
  s.Write(Data, static_cast<kyt::Int64>(Size));
  s.Seek(kyt::Int64{0}, kyt::soBeginning);
  TVec v(nullptr);
  kyt::fuzz::FillKnownVector(v, InitialSize);
  const bool Ok = v.LoadFromStream(&s, Adjust);
  if (!Ok) kyt::fuzz::Expect(kyt::fuzz::StillKnownVector(v, InitialSize));
  (void)v.Sum(0, 0);
  // A vector that took a stream is written whole and read back into a new vector: the same
  // elements, to the bit (TVector's extended values hold every Double).
  if (!Ok || v.NrOfElem() < 1) return;
  kyt::TMemoryStream Out;
  kyt::TMemoryStream* p = &Out;
  v.SaveToStream(p, 1, v.NrOfElem());
  Out.Seek(kyt::Int64{0}, kyt::soBeginning);
  TVec Back(nullptr);
  if (!Back.LoadFromStream(&Out, true) || !kyt::fuzz::SameVector(Back, v)) __builtin_trap();
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const bool Adjust = (Mode & 1) != 0;
  const kyt::Integer InitialSize = 1 + (Mode >> 2);
  if ((Mode & 2) != 0) {
    Load<kyt::TIntVector>(Data + 1, Size - 1, Adjust, InitialSize);
  } else {
    Load<kyt::TVector>(Data + 1, Size - 1, Adjust, InitialSize);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
