// DeScramble on arbitrary text; scrambling the result must give the text back.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  const kyt::String plain = kyt::DeScramble(s);
  if (plain.size() != s.size() || kyt::Scramble(plain) != s) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
