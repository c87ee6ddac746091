// TRLEncoder decoding an arbitrary stream with the documented protocol: the first byte chooses
// the block length, the rest is fed byte by byte, blocks are collected whenever Decode says so
// and Finish drains the rest.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TRLEncoder rle;
  rle.SetBufLeng(Data[0] == 0 ? 256 : Data[0]);
  kyt::TBytes block;
  for (std::size_t i = 1; i < Size; ++i)
    if (rle.Decode(Data[i])) rle.GetResult(block);
  while (rle.Finish(block) >= rle.BufLeng()) {
  }
  rle.Reset();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
