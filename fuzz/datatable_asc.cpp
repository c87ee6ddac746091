// The ASC data file read from arbitrary bytes into a TDataTable, replacing it or placed at a
// position chosen by the first byte: a refused file (a code other than 0, or EConvertError for
// a name the code page cannot hold) leaves the table exactly as it was, no event raised; then a
// bounded sample of what was read; a table that was read is written and read back, with six
// decimals and with a Precision the input chooses.
#include <cmath>
#include <memory>
#include <string>

#include "fuzz/asc_precision.h"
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

// The table written with the Precision P (any form the export takes, the exponent forms among
// them) is read back: the same sizes, every number to the precision written, NAN for a number
// without a decimal form, ### for an empty cell.
void PrecisionRoundTrip(const kyt::TDataTable& t, int P) {
  if (kyt::Int64{t.NrOfColumns()} * t.NrOfRows() > 4096) return;
  kyt::TMemoryStream s;
  if (!t.ExportAsASC(s, P).empty()) __builtin_trap();
  s.SetPosition(0);
  kyt::TDataTable u(nullptr);
  if (u.ImportASC(s) != 0 || u.NrOfColumns() != t.NrOfColumns() || u.NrOfRows() != t.NrOfRows())
    __builtin_trap();
  for (kyt::Integer c = 1; c <= t.NrOfColumns(); ++c)
    for (kyt::Integer r = 1; r <= t.NrOfRows(); ++r) {
      const double x = t.NumericData()->GetVal(c, r);
      const kyt::Byte st = t.CellState(c, r) & 3;
      const kyt::Byte Want = st == 2 ? 2 : (st != 0 || !std::isfinite(x) ? 1 : 0);
      if (u.CellState(c, r) != Want) __builtin_trap();
      if (Want == 0 && !kyt::fuzz::WithinPrecisionWritten(x, u.NumericData()->GetVal(c, r), 1, P))
        __builtin_trap();
    }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const std::unique_ptr<kyt::TDataTable> Read = kyt::fuzz::StartTable();
  kyt::TDataTable& t = *Read;
  int Events = 0;
  kyt::fuzz::CountEvents(t, Events);
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1, Size - 1);
  kyt::Integer rc = -1;  // EConvertError: a name or identifier the code page cannot hold
  try {
    rc = (Mode & 1) == 0 ? t.ImportASC(s)
                         : t.ReadFromASC(s, (Mode >> 1) & 7, (Mode >> 4) & 7, (Mode & 128) != 0);
  } catch (const kyt::EConvertError&) {
  }
  if (rc != 0) kyt::fuzz::ExpectUntouched(t, Events);
  if (rc == 0) {
    RoundTrip(t);
    PrecisionRoundTrip(t, kyt::fuzz::AscPrecision(Data, Size));
  }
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
