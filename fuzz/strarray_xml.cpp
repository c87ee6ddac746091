// TStringArray reading a strarray element from an arbitrary XML file (LoadFromXMLFile), then
// every cell read back. The first byte chooses the identifier looked for ("" or "tab").
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TStringArray table;
  table.LoadFromXMLFile(file.Name(), (Data[0] & 1) ? u"tab" : u"");
  std::size_t total = 0;
  for (kyt::Integer r = 1; r <= table.NrOfRows(); ++r)
    for (kyt::Integer c = 0; c <= table.NrOfColumns(); ++c) total += table.Elem(c, r).Length();
  (void)total;
  return 0;
}
