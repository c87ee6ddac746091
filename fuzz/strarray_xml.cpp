// TStringArray reading a strarray element from an arbitrary XML file (LoadFromXMLFile): a refused
// file (false, or EConvertError for a text the code page cannot hold) leaves the table exactly
// as it was; then a bounded sample of its cells read back (evenly spread rows and columns, the last
// ones included), since a few bytes can announce a table of millions of empty cells. The first byte
// chooses the identifier looked for ("" or "tab"). A table that was read is written and read
// back.
#include <algorithm>

#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

// The table read into, made the same way every time, so that a refused file can be compared
// with a table that was never touched.
void Start(kyt::TStringArray& t) {
  t.Resize(2, 1);
  t.SetString(0, 1, "row");
  t.SetString(2, 1, "before");
}

bool SameTable(const kyt::TStringArray& a, const kyt::TStringArray& b) {
  if (a.NrOfRows() != b.NrOfRows() || a.NrOfColumns() != b.NrOfColumns()) return false;
  for (kyt::Integer r = 1; r <= a.NrOfRows(); ++r)
    for (kyt::Integer c = 0; c <= a.NrOfColumns(); ++c)
      if (!(a.Elem(c, r) == b.Elem(c, r))) return false;
  return true;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TStringArray table;
  Start(table);
  bool Ok = false;
  try {
    Ok = table.LoadFromXMLFile(file.Name(), (Data[0] & 1) ? u"tab" : u"");
  } catch (const kyt::EConvertError&) {
    // a text the code page cannot hold: refused
  }
  if (!Ok) {
    kyt::TStringArray Untouched;
    Start(Untouched);
    kyt::fuzz::Expect(SameTable(table, Untouched));
  }
  const kyt::Integer nr = table.NrOfRows(), nc = table.NrOfColumns();
  // A table that was read (a hundred thousand cells at the most) is written and read back:
  // the same sizes and texts.
  if (Ok && kyt::Int64{nr} * (nc + 1) <= 100000) {
    static const kyt::fuzz::ScratchFile back(".back.xml");
    table.SaveAsXMLFile(back.Name(), u"back");
    kyt::TStringArray again;
    if (!again.LoadFromXMLFile(back.Name(), u"back") || again.NrOfRows() != nr ||
        again.NrOfColumns() != nc)
      __builtin_trap();
    for (kyt::Integer r = 1; r <= nr; ++r)
      for (kyt::Integer c = 0; c <= nc; ++c)
        if (!(again.Elem(c, r) == table.Elem(c, r))) __builtin_trap();
  }
  const kyt::Integer rowStep = std::max(1, nr / 256), colStep = std::max(1, nc / 16);
  std::size_t total = 0;
  auto read = [&](kyt::Integer c, kyt::Integer r) { total += table.Elem(c, r).Length(); };
  for (kyt::Integer r = 1; r <= nr; r += rowStep) {
    for (kyt::Integer c = 0; c <= nc; c += colStep) read(c, r);
    read(nc, r);
  }
  for (kyt::Integer c = 0; c <= nc; c += colStep) read(c, nr);
  (void)total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
