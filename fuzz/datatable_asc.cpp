// The ASC data file read from arbitrary bytes into a TDataTable, replacing it or placed at a
// position chosen by the first byte, then a bounded sample of what was read.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_datatable.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  kyt::TDataTable t(nullptr);
  t.Resize(2, 3);
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1, Size - 1);
  if ((Mode & 1) == 0)
    t.ImportASC(s);
  else
    t.ReadFromASC(s, (Mode >> 1) & 7, (Mode >> 4) & 7, (Mode & 128) != 0);
  (void)kyt::fuzz::SampleMatrixCells(*t.NumericData());
  double Sum = 0;
  for (kyt::Integer c = 1; c <= t.NrOfColumns() && c <= 64; ++c)
    Sum += static_cast<double>(t.ColName(c).Length() + t.NominalID(c, 150).Length() +
                               t.CellState(c, t.NrOfRows()));
  return Sum < 0 ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
