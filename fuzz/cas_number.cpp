// ConvertStrToCASNr on arbitrary text: an accepted text must read back through FormatCASNr,
// and a refused one must leave the number alone unless only its check digit was wrong.
#include "fuzz/fuzz_input.h"
#include "molecule/KYT_CData.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  constexpr kyt::Integer kMarker = -12345;
  kyt::Integer n = kMarker;
  const bool ok = kyt::ConvertStrToCASNr(s, n);
  if (ok && (!kyt::CheckCASNr(n) || n < 0)) __builtin_trap();
  if (n != kMarker) {
    // A number was taken: formatting it and parsing again gives the same number.
    kyt::Integer m = kMarker;
    (void)kyt::ConvertStrToCASNr(kyt::FormatCASNr(n), m);
    if (m != n) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
