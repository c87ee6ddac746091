// A CSV file read from arbitrary bytes into a TRLData (the first byte chooses the delimiter, the
// header option and a check column) over a list that holds cells: a refused file leaves the list
// exactly as it was; a list that was read is exported and must import again with the same cells.
#include "fuzz/replist_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t mode = Data[0];
  static const kyt::fuzz::ScratchFile in(".csv"), out(".out.csv");
  if (!in.Write(Data + 1, Size - 1)) return 0;
  const auto Start = [mode](kyt::TRLData& l) {
    kyt::fuzz::StartList(l);
    if (mode & 16) l.SetColCheckMode(1, kyt::cmBox);
  };
  kyt::TRLData list(nullptr);
  Start(list);
  const auto delim = static_cast<kyt::TCSVDelimiters>(mode % 6);
  const bool heads = (mode & 8) != 0;
  const kyt::Integer n = list.ImportCSV(in.Name(), delim, heads);
  if (n < 0 || n != list.NrOfRows()) {
    if (n >= 0) __builtin_trap();
    kyt::fuzz::ExpectListUntouched(list, Start);
    return 0;
  }
  const kyt::Integer nc = list.NrOfColumns();
  if (static_cast<kyt::Int64>(n) * (nc + 1) > 100000) return 0;
  const auto outDelim = delim == kyt::csvUnknown ? kyt::csvComma : delim;
  if (list.ExportCSV(out.Name(), outDelim, true, false, 1, 1, nc, n) != n) __builtin_trap();
  kyt::TRLData again(nullptr);
  if (again.ImportCSV(out.Name(), outDelim, true) != n) __builtin_trap();
  // Blank-only lines of a one-column list differ only in blanks that the CSV keeps, so the
  // visible texts must agree exactly (the check marks are not exported).
  for (kyt::Integer r = 1; r <= n; ++r)
    for (kyt::Integer c = 1; c <= nc; ++c)
      if (list.Elem(c, r) != again.Elem(c, r)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
