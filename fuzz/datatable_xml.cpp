// The data-table XML element read from arbitrary text into a TDataTable from a stream, a file
// or a string (the first byte chooses, and which identifier is looked for), then a bounded
// sample of the cells, names and identifiers read back.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_datatable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 4) != 0 ? u"T1" : u"";
  kyt::TDataTable t(nullptr);
  switch (Mode & 3) {
    case 0: {
      kyt::TMemoryStream s;
      kyt::fuzz::FillStream(s, Data + 1, Size - 1);
      t.ReadFromXMLStream(s, DataID);
      break;
    }
    case 1: {
      static const kyt::fuzz::ScratchFile file(".xml");
      if (!file.Write(Data + 1, Size - 1)) return 0;
      t.LoadFromXMLFile(file.Name(), DataID);
      break;
    }
    default: {
      kyt::Integer Start = 1 + (Mode >> 4);
      t.ReadFromXMLString(kyt::fuzz::TextOf(Data + 1, Size - 1), Start, DataID);
      break;
    }
  }
  (void)kyt::fuzz::SampleMatrixCells(*t.NumericData());
  double Sum = 0;
  for (kyt::Integer c = 1; c <= t.NrOfColumns() && c <= 64; ++c) {
    Sum += static_cast<double>(t.ColName(c).Length() + t.NominalID(c, 150).Length());
    for (kyt::Integer r = 1; r <= t.NrOfRows() && r <= 64; ++r) Sum += t.CellState(c, r);
  }
  for (kyt::Integer r = 1; r <= t.NrOfRows() && r <= 64; ++r)
    Sum += static_cast<double>(t.RowName(r).Length());
  return Sum < 0 ? 1 : 0;
}
