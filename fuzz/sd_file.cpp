// The SD record reader on an arbitrary file, record after record. Free-format fields that are
// no numbers raise EInOutError, which ends the file here.
#include "fuzz/ctab_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".sdf");
  if (!file.Write(Data, Size)) return 0;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  kyt::TCTab t;
  kyt::TProps props;
  try {
    while (!f.Eof()) {
      (void)t.ReadFromMDLSDFile(f, props);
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
