// A text file of arbitrary bytes loaded line by line into one column of a TRLData (the first
// byte chooses the column, 0 .. 3 of a list of two, and the first row): a refused file leaves
// the list exactly as it was.
#include "fuzz/replist_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t mode = Data[0];
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  const auto Start = [mode](kyt::TRLData& l) {
    kyt::fuzz::StartList(l);
    l.SetNrRows(3);
    l.Strings->SetString(1, 3, "kept");
    if (mode & 64) l.SetColCheckMode(2, kyt::cmRadio);
  };
  kyt::TRLData list(nullptr);
  Start(list);
  const kyt::Integer col = mode & 3, first = (mode >> 2) & 15;
  const kyt::Integer n = list.LoadLinesFromFile(col, first, file.Name());
  if (n < 0) kyt::fuzz::ExpectListUntouched(list, Start);
  if (col > 2) {
    if (n != -2) __builtin_trap();
    return 0;
  }
  if (n < 0) __builtin_trap();
  const kyt::Integer last = (first < 1 ? 1 : first) + n - 1;
  if (list.NrOfRows() < last) __builtin_trap();
  std::size_t total = 0;
  for (kyt::Integer r = 1; r <= list.NrOfRows(); ++r) total += list.Elem(col, r).size();
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
