// DecodeBase64 on arbitrary text, as when an application decodes an attachment it was sent; what
// was decoded is encoded and decoded again.
#include <cstring>

#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::TMemoryStream in, out;
  kyt::fuzz::FillStream(in, Data, Size);
  kyt::DecodeBase64(in, out);
  // What was decoded is encoded (with line breaks for odd input lengths) and decoded again:
  // the same bytes, and every character valid.
  kyt::TMemoryStream enc, back;
  out.Seek(0, kyt::soBeginning);
  kyt::EncodeBase64(out, enc, (Size & 1) != 0);
  enc.Seek(0, kyt::soBeginning);
  if (kyt::DecodeBase64(enc, back) != 0) __builtin_trap();
  if (back.Size() != out.Size() ||
      (out.Size() > 0 &&
       std::memcmp(back.Memory(), out.Memory(), static_cast<std::size_t>(out.Size())) != 0))
    __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
