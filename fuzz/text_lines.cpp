// TStringList reading arbitrary 8-bit text from a stream, as LoadFromFile does, into a list that
// holds lines: a read that raises leaves them exactly as they were; the lines it finds must
// survive writing them back and reading them again.
#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::TMemoryStream in;
  kyt::fuzz::FillStream(in, Data, Size);
  kyt::TStringList list;
  const auto Start = [](kyt::TStringList& l) { l.SetText(u"before\r\n\r\nlines"); };
  Start(list);
  kyt::fuzz::LoadedOrUntouched(
      list,
      [&] {
        list.LoadFromStream(&in);
        return true;
      },
      Start, [](const kyt::TStringList& l) { return l.Text(); });
  kyt::TMemoryStream out;
  list.SaveToStream(&out);
  out.Seek(0, kyt::soBeginning);
  kyt::TStringList again;
  again.LoadFromStream(&out);
  if (again.Count() != list.Count()) __builtin_trap();
  for (kyt::Integer i = 0; i < list.Count(); ++i)
    if (again[i] != list[i]) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
