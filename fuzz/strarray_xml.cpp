// TStringArray reading a strarray element from an arbitrary XML file (LoadFromXMLFile), then a
// bounded sample of its cells read back (evenly spread rows and columns, the last ones
// included), since a few bytes can announce a table of millions of empty cells. The first byte
// chooses the identifier looked for ("" or "tab"). A table that was read is written and read
// back.
#include <algorithm>

#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TStringArray table;
  const bool Ok = table.LoadFromXMLFile(file.Name(), (Data[0] & 1) ? u"tab" : u"");
  const kyt::Integer nr = table.NrOfRows(), nc = table.NrOfColumns();
  // A table that was read (a hundred thousand cells at the most) is written and read back:
  // the same sizes and texts.
  if (Ok && kyt::Int64{nr} * (nc + 1) <= 100000) {
    static const kyt::fuzz::ScratchFile back(".back.xml");
    table.SaveAsXMLFile(back.Name(), u"back");
    kyt::TStringArray again;
    if (!again.LoadFromXMLFile(back.Name(), u"back") || again.NrOfRows() != nr ||
        again.NrOfColumns() != nc)
      __builtin_trap();
    for (kyt::Integer r = 1; r <= nr; ++r)
      for (kyt::Integer c = 0; c <= nc; ++c)
        if (!(again.Elem(c, r) == table.Elem(c, r))) __builtin_trap();
  }
  const kyt::Integer rowStep = std::max(1, nr / 256), colStep = std::max(1, nc / 16);
  std::size_t total = 0;
  auto read = [&](kyt::Integer c, kyt::Integer r) { total += table.Elem(c, r).Length(); };
  for (kyt::Integer r = 1; r <= nr; r += rowStep) {
    for (kyt::Integer c = 0; c <= nc; c += colStep) read(c, r);
    read(nc, r);
  }
  for (kyt::Integer c = 0; c <= nc; c += colStep) read(c, nr);
  (void)total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
