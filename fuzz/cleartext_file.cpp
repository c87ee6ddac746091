// The clear-text readers ("CONTAB" or "CTABG", the first byte chooses) on an arbitrary file,
// record after record. Tokens that are no numbers raise EInOutError, which ends the file here.
// A record taken is written and read back.
#include <bit>
#include <cstdint>

#include "fuzz/ctab_common.h"

namespace {

void WriteRecord(const kyt::TCTab& t, kyt::TextFile& f) {
  t.WriteToClearTextFile(f);
}
bool ReadRecord(kyt::TCTab& t, kyt::TextFile& f) {
  return t.ReadFromClearTextFile(f);
}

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
      const bool Ok = kyt::fuzz::ReadOrUntouched(t, [&] {
        return (Data[0] & 1) != 0 ? t.ReadFromClearTextFileCTABG(f) : t.ReadFromClearTextFile(f);
      });
      // A record taken is written as a "CONTAB" record (the only one written) and read back.
      if (Ok) {
        kyt::fuzz::RoundTripTable(t, [](const kyt::TCTab& From, kyt::TCTab& Into) {
          return kyt::fuzz::ThroughFile(From, Into, WriteRecord, ReadRecord);
        });
        // The record gives every coordinate back bit for bit, the sign of a zero included.
        kyt::TCTab once;
        kyt::fuzz::Expect(kyt::fuzz::ThroughFile(t, once, WriteRecord, ReadRecord));
        for (kyt::Integer i = 1; i <= t.NAtoms(); ++i)
          for (kyt::Integer d = 1; d <= 3; ++d)
            kyt::fuzz::Expect(std::bit_cast<std::uint32_t>(once.AtCoords(i, d)) ==
                              std::bit_cast<std::uint32_t>(t.AtCoords(i, d)));
      }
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
