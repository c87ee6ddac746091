// The SD record reader on an arbitrary file, record after record. Free-format fields that are
// no numbers raise EInOutError, which ends the file here. A record taken is written by the
// molfile writer and read back.
#include "fuzz/ctab_common.h"

namespace {

void WriteMol(const kyt::TCTab& t, kyt::TextFile& f) {
  t.WriteToMDLMolFile(f, "FZ", u"KYTFUZZ", 1, u"back");
  f.WriteLn(u"$$$$");
}
bool ReadRecord(kyt::TCTab& t, kyt::TextFile& f) {
  kyt::TProps props;
  return t.ReadFromMDLSDFile(f, props);
}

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
      // A record taken is written as a molfile record ending with "$$$$" and read back.
      if (t.ReadFromMDLSDFile(f, props))
        kyt::fuzz::RoundTripTable(t, [](const kyt::TCTab& From, kyt::TCTab& Into) {
          return kyt::fuzz::ThroughFile(From, Into, WriteMol, ReadRecord);
        });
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
