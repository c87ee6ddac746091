// The MDL CTab and molfile stream readers on arbitrary bytes (the first byte chooses), record
// after record until the stream is used up; every record taken is written by the matching
// stream writer and read back.
#include "fuzz/ctab_common.h"

namespace {

void WriteCTab(const kyt::TCTab& t, kyt::TStream& s) {
  t.WriteToMDLCTabStream(s);
}
bool ReadCTab(kyt::TCTab& t, kyt::TStream& s) {
  return t.ReadFromMDLCTabStream(s);
}
void WriteMol(const kyt::TCTab& t, kyt::TStream& s) {
  t.WriteToMDLMolStream(s, "FZ", u"KYTFUZZ", 1, u"back");
}
bool ReadMol(kyt::TCTab& t, kyt::TStream& s) {
  return t.ReadFromMDLMolStream(s);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1, Size - 1);
  kyt::TCTab t;
  const bool mol = Data[0] & 1;
  while (s.Position() < s.Size()) {
    const kyt::Int64 before = s.Position();
    const bool Ok = kyt::fuzz::ReadOrUntouched(
        t, [&] { return mol ? t.ReadFromMDLMolStream(s) : t.ReadFromMDLCTabStream(s); });
    if (Ok)
      kyt::fuzz::RoundTripTable(t, [&](const kyt::TCTab& From, kyt::TCTab& Into) {
        return mol ? kyt::fuzz::ThroughStream(From, Into, WriteMol, ReadMol)
                   : kyt::fuzz::ThroughStream(From, Into, WriteCTab, ReadCTab);
      });
    kyt::fuzz::ExerciseTable(t);
    if (s.Position() <= before) __builtin_trap();  // every call consumes a line at least
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
