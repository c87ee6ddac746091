// CheckIfValidReplist over arbitrary bytes, from a stream and from a file (the first byte gives
// the length of the identifier looked for, taken from the bytes after it); both must agree.
#include "controls/KYT_replist.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::String id, text;
  kyt::fuzz::TwoTexts(Data, Size, id, text);
  if (Size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(Data[0], Size - 1);
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, Data + 1 + n, Size - 1 - n);
  const bool fromStream = kyt::CheckIfValidReplist(s, id);
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1 + n, Size - 1 - n)) return 0;
  const bool fromFile = kyt::CheckIfValidReplist(file.Name(), id);
  // Both read their lines through the code page; a file knows more line ends than LF, a stream
  // ends lines at LF only. For lines without other control characters they must agree.
  bool plain = true;
  for (std::size_t i = 1 + n; i < Size; ++i)
    plain = plain && (Data[i] == '\n' || (Data[i] >= 0x20 && Data[i] != 0x7F));
  if (plain && fromStream != fromFile) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
