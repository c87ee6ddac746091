// TJPEGImage::LoadFromBytes on arbitrary bytes, as when an application opens a file it was given.
#include "fuzz/image_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::fuzz::LoadImage<kyt::TJPEGImage>(Data, Size);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
