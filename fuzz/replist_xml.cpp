// A report-list XML document read from arbitrary bytes by TRLData (the first byte chooses the
// identifier looked for, "" or "tab", and the reader: text, stream or file): a refused document
// leaves the list exactly as it was; a list that was read is written again to a stream and to a
// file, which must hold the same bytes and read back the same list, and a bounded sample of its
// cells is read.
#include <algorithm>

#include "fuzz/replist_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t mode = Data[0];
  const kyt::String id = (mode & 1) ? u"tab" : u"";
  kyt::TRLData list(nullptr);
  kyt::fuzz::StartList(list);
  bool ok = false;
  switch ((mode >> 1) % 3) {
    case 0: {
      kyt::String text;
      for (std::size_t i = 1; i < Size; ++i) text += static_cast<kyt::Char>(Data[i]);
      ok = list.ReadFromXMLString(text, id);
      break;
    }
    case 1: {
      kyt::TMemoryStream s;
      kyt::fuzz::FillStream(s, Data + 1, Size - 1);
      ok = list.ReadFromXMLStream(s, id);
      break;
    }
    default: {
      static const kyt::fuzz::ScratchFile file(".xml");
      if (!file.Write(Data + 1, Size - 1)) return 0;
      ok = list.LoadFromXMLFile(file.Name(), id);
      break;
    }
  }
  if (!ok) {
    kyt::fuzz::ExpectListUntouched(list, kyt::fuzz::StartList);
    return 0;
  }
  const kyt::Integer nr = list.NrOfRows(), nc = list.NrOfColumns();
  if (static_cast<kyt::Int64>(nr) * (nc + 1) <= 100000) {
    // The stream holds the bytes of the file (Windows-1252), and both read back the same list.
    kyt::TMemoryStream s;
    list.WriteToXMLStream(s, true, list.DataID());
    static const kyt::fuzz::ScratchFile back(".back.xml");
    list.SaveAsXMLFile(back.Name(), list.DataID());
    if (back.Bytes() != kyt::fuzz::StreamBytes(s)) __builtin_trap();
    s.Seek(0, kyt::soBeginning);
    kyt::TRLData again(nullptr);
    if (!again.ReadFromXMLStream(s, list.DataID())) __builtin_trap();
    kyt::fuzz::Expect(kyt::fuzz::SameList(list, again));
    kyt::TRLData fromFile(nullptr);
    if (!fromFile.LoadFromXMLFile(back.Name(), list.DataID())) __builtin_trap();
    kyt::fuzz::Expect(kyt::fuzz::SameList(list, fromFile));
  }
  const kyt::Integer rowStep = std::max(1, nr / 256), colStep = std::max(1, nc / 16);
  std::size_t total = 0;
  for (kyt::Integer r = 1; r <= nr; r += rowStep)
    for (kyt::Integer c = 0; c <= nc; c += colStep) total += list.Elem(c, r).size();
  return total == static_cast<std::size_t>(-1) ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
