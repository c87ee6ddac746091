// URLDecode on arbitrary text; decoding what URLEncode made of a text gives the text back.
#include "core/KYT_htmlsupport.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  kyt::URLDecode(s);
  if (kyt::URLDecode(kyt::URLEncode(s)) != s) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
