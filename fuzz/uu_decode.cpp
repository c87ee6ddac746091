// UUDecodeStr on arbitrary text, as when a program decodes a message body it received. What it
// decodes is bytes, so encoding them again and decoding must give them back.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String decoded = kyt::UUDecodeStr(kyt::fuzz::TextOf(Data, Size));
  for (kyt::Char c : decoded)
    if (c > 255) __builtin_trap();
  if (kyt::UUDecodeStr(kyt::UUEncodeStr(decoded)) != decoded) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
