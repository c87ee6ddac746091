// DeCompressChemName on arbitrary text, and compression followed by decompression, which must
// give the lower-cased input back when it holds no code of 128 or more.
#include "fuzz/fuzz_input.h"
#include "molecule/KYT_CData.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  const kyt::String expanded = kyt::DeCompressChemName(s);
  if (expanded.size() < s.size()) __builtin_trap();
  bool plain = true;
  for (kyt::Char c : s) plain = plain && c < 128;
  if (plain && kyt::DeCompressChemName(kyt::CompressChemName(s)) != kyt::LowerCase(s))
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
