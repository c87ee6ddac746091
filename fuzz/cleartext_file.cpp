// The clear-text readers ("CONTAB" or "CTABG", the first byte chooses) on an arbitrary file,
// record after record. Tokens that are no numbers raise EInOutError, which ends the file here.
#include "fuzz/ctab_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  kyt::TCTab t;
  try {
    while (!f.Eof()) {
      if (Data[0] & 1)
        (void)t.ReadFromClearTextFileCTABG(f);
      else
        (void)t.ReadFromClearTextFile(f);
      kyt::fuzz::ExerciseTable(t);
    }
  } catch (const kyt::EInOutError&) {
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
