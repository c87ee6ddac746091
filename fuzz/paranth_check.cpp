// CheckParanthInExp on arbitrary text: the result lies between -length and length, and a
// negative result points at a closing parenthesis.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math2.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  const kyt::Integer r = kyt::CheckParanthInExp(s);
  const auto n = static_cast<kyt::Integer>(s.size());
  if (r > n || r < -n) __builtin_trap();
  if (r < 0 && s[static_cast<std::size_t>(-r - 1)] != u')') __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
