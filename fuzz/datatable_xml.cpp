// The data-table XML element read from arbitrary text into a TDataTable from a stream, a file
// or a string (the first byte chooses, and which identifier is looked for): a refused element
// (false, or EConvertError for a name the code page cannot hold) leaves the table exactly as it
// was, no event raised; then a bounded sample of the cells, names and identifiers read back; a
// table that was read is written to a file and to a stream and read again and must come back the
// same.
#include <memory>

#include "fuzz/datatable_common.h"

namespace {

// A table that was read is written as a file and as a stream (shortest exact numbers), which
// hold the same bytes, and read back from both: sizes, values (to the bit), states, names,
// attributes, scale types and identifiers come back; so does the comment when the code page
// holds it (the text is in the code page).
void RoundTrip(const kyt::TDataTable& t) {
  if (kyt::Int64{t.NrOfColumns()} * t.NrOfRows() > 4096) return;
  static const kyt::fuzz::ScratchFile back(".back.xml");
  t.SaveAsXMLFile(back.Name(), 0, u"back");
  kyt::TMemoryStream s;
  t.WriteToXMLStream(s, true, 0, u"back");
  if (back.Bytes() != kyt::fuzz::StreamBytes(s)) __builtin_trap();
  s.SetPosition(0);
  const kyt::String Comment = kyt::AnsiToString(kyt::StringToAnsi(t.Comment()));
  for (bool fromStream : {false, true}) {
    kyt::TDataTable u(nullptr);
    if (!(fromStream ? u.ReadFromXMLStream(s, u"back") : u.LoadFromXMLFile(back.Name(), u"back")))
      __builtin_trap();
    if (Comment == t.Comment() && u.Comment() != Comment) __builtin_trap();
    if (!kyt::fuzz::SameTable(t, u, false)) __builtin_trap();
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::String DataID = (Mode & 4) != 0 ? u"T1" : u"";
  const std::unique_ptr<kyt::TDataTable> Read = kyt::fuzz::StartTable();
  kyt::TDataTable& t = *Read;
  int Events = 0;
  kyt::fuzz::CountEvents(t, Events);
  bool Ok = false;
  try {
    switch (Mode & 3) {
      case 0: {
        kyt::TMemoryStream s;
        kyt::fuzz::FillStream(s, Data + 1, Size - 1);
        Ok = t.ReadFromXMLStream(s, DataID);
        break;
      }
      case 1: {
        static const kyt::fuzz::ScratchFile file(".xml");
        if (!file.Write(Data + 1, Size - 1)) return 0;
        Ok = t.LoadFromXMLFile(file.Name(), DataID);
        break;
      }
      default: {
        kyt::Integer Start = 1 + (Mode >> 4);
        Ok = t.ReadFromXMLString(kyt::fuzz::TextOf(Data + 1, Size - 1), Start, DataID);
        break;
      }
    }
  } catch (const kyt::EConvertError&) {
    // a name or identifier the code page cannot hold: refused
  }
  if (!Ok) kyt::fuzz::ExpectUntouched(t, Events);
  if (Ok) RoundTrip(t);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
