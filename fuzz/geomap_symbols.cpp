// TSymbolRepository reading its table from an arbitrary file (the first byte chooses the
// identifier): a refused file leaves the table exactly as it was; then the table is written and
// read back.
#include <string>

#include "carto/KYT_geomap.h"
#include "fuzz/fuzz_input.h"

namespace {

// The table read into, made the same way every time, so that a refused file can be compared
// with a table that was never touched.
void Start(kyt::TSymbolRepository& rep) {
  rep.SetNumEntries(2);
}

// What the table's writer writes of it: a print of every entry.
std::string PrintOf(kyt::TSymbolRepository& rep) {
  static const kyt::fuzz::ScratchFile print(".print.xml");
  rep.StoreOnFile(print.Name(), u"print");
  return print.Bytes();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const kyt::String DataID = (Data[0] & 1) != 0 ? u"S1" : u"";
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TSymbolRepository rep;
  Start(rep);
  if (!kyt::fuzz::LoadedOrUntouched(
          rep, [&] { return rep.LoadFromFile(file.Name(), DataID); }, Start, PrintOf))
    return 0;
  const kyt::Integer n = rep.NumEntries();
  rep.StoreOnFile(file.Name(), u"again");
  kyt::TSymbolRepository back;
  if (!back.LoadFromFile(file.Name(), u"again") || back.NumEntries() != n) __builtin_trap();
  for (kyt::Integer i = 1; i <= n; ++i) {
    const kyt::TSymbol a = rep.Symbols(i), b = back.Symbols(i);
    if (a.Name != b.Name || a.Category != b.Category || a.Properties.Kind != b.Properties.Kind ||
        a.Properties.FGColor != b.Properties.FGColor)
      __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
