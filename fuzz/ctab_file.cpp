// The MDL CTab and molfile readers of an open text file on an arbitrary file (the first byte
// chooses), record after record until the file ends; every record taken is written by the
// matching file writer and read back.
#include "fuzz/ctab_common.h"

namespace {

void WriteCTab(const kyt::TCTab& t, kyt::TextFile& f) {
  t.WriteToMDLCTabFile(f);
}
bool ReadCTab(kyt::TCTab& t, kyt::TextFile& f) {
  return t.ReadFromMDLCTabFile(f);
}
void WriteMol(const kyt::TCTab& t, kyt::TextFile& f) {
  t.WriteToMDLMolFile(f, "FZ", u"KYTFUZZ", 1, u"back");
}
bool ReadMol(kyt::TCTab& t, kyt::TextFile& f) {
  return t.ReadFromMDLMolFile(f);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".mol");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  kyt::TCTab t;
  const bool mol = Data[0] & 1;
  // Every call consumes a line at least, so the loop ends with the file.
  for (int n = 0; !f.Eof(); ++n) {
    if (n > static_cast<int>(Size)) __builtin_trap();
    const bool Ok = kyt::fuzz::ReadOrUntouched(
        t, [&] { return mol ? t.ReadFromMDLMolFile(f) : t.ReadFromMDLCTabFile(f); });
    if (Ok)
      kyt::fuzz::RoundTripTable(t, [&](const kyt::TCTab& From, kyt::TCTab& Into) {
        return mol ? kyt::fuzz::ThroughFile(From, Into, WriteMol, ReadMol)
                   : kyt::fuzz::ThroughFile(From, Into, WriteCTab, ReadCTab);
      });
    kyt::fuzz::ExerciseTable(t);
  }
  f.CloseFile();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
