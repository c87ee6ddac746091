// The ASC data file read from arbitrary bytes into a TDataTable, replacing it or placed at a
// position chosen by the first byte, then a bounded sample of what was read; a table that was
// read is written and read back.
#include <string>

#include "fuzz/datatable_common.h"

namespace {

// The text of a table as an ASC data file with six decimals.
std::string AscBytes(const kyt::TDataTable& t) {
  kyt::TMemoryStream s;
  if (!t.ExportAsASC(s, 6).empty()) __builtin_trap();
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// A table that was read (a few thousand cells at the most) is written and read back. The file
// holds six decimals, '"' in a name becomes "'" and NAN reads as a cell of state 1, so the
// table read back must be a fixed point of the next round: the same table (but for the sign of
// 0, which the text may drop) and the same bytes.
void RoundTrip(const kyt::TDataTable& t) {
  if (kyt::Int64{t.NrOfColumns()} * t.NrOfRows() > 4096) return;
  auto ReadBack = [](const std::string& Text, kyt::TDataTable& Into) {
    kyt::TMemoryStream s;
    kyt::fuzz::FillStream(s, reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size());
    if (Into.ImportASC(s) != 0) __builtin_trap();
  };
  kyt::TDataTable Once(nullptr), Twice(nullptr);
  ReadBack(AscBytes(t), Once);
  const std::string Second = AscBytes(Once);
  ReadBack(Second, Twice);
  if (!kyt::fuzz::SameTable(Once, Twice, true, false) || AscBytes(Twice) != Second)
    __builtin_trap();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  kyt::TDataTable t(nullptr);
  t.Resize(2, 3);
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1, Size - 1);
  const kyt::Integer rc =
      (Mode & 1) == 0 ? t.ImportASC(s)
                      : t.ReadFromASC(s, (Mode >> 1) & 7, (Mode >> 4) & 7, (Mode & 128) != 0);
  if (rc == 0) RoundTrip(t);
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
