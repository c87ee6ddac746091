// DecodeBase64 on arbitrary text, as when an application decodes an attachment it was sent.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::TMemoryStream in, out;
  kyt::fuzz::FillStream(in, Data, Size);
  kyt::DecodeBase64(in, out);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
