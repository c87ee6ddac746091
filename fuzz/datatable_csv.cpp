// A CSV file read from arbitrary bytes into a TDataTable with the delimiter, header options and
// line range chosen by the first byte: a refused file (a negative result, or EConvertError for a
// name the code page cannot hold) leaves the table exactly as it was, no event raised; then a
// bounded sample of what was read; a table that was read is written and read again and must
// come back the same.
#include <memory>

#include "fuzz/datatable_common.h"

namespace {

// A table that was read is written with names and shortest exact numbers and read back: the
// sizes, names and numbers come back (NAN is no number in a CSV file: state 1; a cell without a
// number is an empty field: state 2).
void RoundTrip(const kyt::TDataTable& t) {
  if (kyt::Int64{t.NrOfColumns()} * t.NrOfRows() > 4096) return;
  static const kyt::fuzz::ScratchFile back(".back.csv");
  if (!t.ExportAsCSV(back.Name(), 0, kyt::csvComma, true, true).empty()) return;
  kyt::TDataTable u(nullptr);
  if (u.ImportFromCSV(back.Name(), kyt::csvComma, true, true) != t.NrOfRows()) __builtin_trap();
  if (u.NrOfColumns() != t.NrOfColumns()) __builtin_trap();
  for (kyt::Integer c = 1; c <= t.NrOfColumns(); ++c) {
    if (!(u.ColName(c) == t.ColName(c))) __builtin_trap();
    for (kyt::Integer r = 1; r <= t.NrOfRows(); ++r) {
      const double v = t.NumericData()->GetVal(c, r);
      const kyt::Byte Want = (t.CellState(c, r) & 3) != 0 ? 2 : (v != v ? 1 : 0);
      if (u.CellState(c, r) != Want) __builtin_trap();
      if (Want == 0 && !kyt::fuzz::SameValue(u.NumericData()->GetVal(c, r), v)) __builtin_trap();
    }
  }
  for (kyt::Integer r = 1; r <= t.NrOfRows(); ++r)
    if (!(u.RowName(r) == t.RowName(r))) __builtin_trap();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  static const kyt::fuzz::ScratchFile file(".csv");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  const std::unique_ptr<kyt::TDataTable> Read = kyt::fuzz::StartTable();
  kyt::TDataTable& t = *Read;
  int Events = 0;
  kyt::fuzz::CountEvents(t, Events);
  const auto Delimiter = static_cast<kyt::TCSVDelimiters>(Mode % 6);
  kyt::Integer Rows = -4;  // EConvertError: a name the code page cannot hold
  try {
    Rows = t.ImportFromCSV(file.Name(), Delimiter, (Mode >> 3) & 1, (Mode >> 4) & 3,
                           (Mode & 64) != 0, (Mode & 128) != 0);
  } catch (const kyt::EConvertError&) {
  }
  if (Rows < 0) {
    kyt::fuzz::Expect(Rows >= -4);
    kyt::fuzz::ExpectUntouched(t, Events);
  }
  if (Rows > 0) RoundTrip(t);
  (void)kyt::fuzz::SampleMatrixCells(*t.NumericData());
  double Sum = 0;
  for (kyt::Integer c = 1; c <= t.NrOfColumns() && c <= 64; ++c)
    Sum += static_cast<double>(t.ColName(c).Length() + t.CellState(c, t.NrOfRows()));
  return Sum < 0 ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
