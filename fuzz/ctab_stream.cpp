// The MDL CTab and molfile stream readers on arbitrary bytes (the first byte chooses), record
// after record until the stream is used up.
#include "fuzz/ctab_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1, Size - 1);
  kyt::TCTab t;
  const bool mol = Data[0] & 1;
  while (s.Position() < s.Size()) {
    const kyt::Int64 before = s.Position();
    if (mol)
      (void)t.ReadFromMDLMolStream(s);
    else
      (void)t.ReadFromMDLCTabStream(s);
    kyt::fuzz::ExerciseTable(t);
    if (s.Position() <= before) __builtin_trap();  // every call consumes a line at least
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
