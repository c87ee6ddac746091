// A CSV file read from arbitrary bytes into a TDataTable with the delimiter, header options and
// line range chosen by the first byte, then a bounded sample of what was read.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_datatable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  static const kyt::fuzz::ScratchFile file(".csv");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TDataTable t(nullptr);
  const auto Delimiter = static_cast<kyt::TCSVDelimiters>(Mode % 6);
  t.ImportFromCSV(file.Name(), Delimiter, (Mode >> 3) & 1, (Mode >> 4) & 3, (Mode & 64) != 0,
                  (Mode & 128) != 0);
  (void)kyt::fuzz::SampleMatrixCells(*t.NumericData());
  double Sum = 0;
  for (kyt::Integer c = 1; c <= t.NrOfColumns() && c <= 64; ++c)
    Sum += static_cast<double>(t.ColName(c).Length() + t.CellState(c, t.NrOfRows()));
  return Sum < 0 ? 1 : 0;
}
