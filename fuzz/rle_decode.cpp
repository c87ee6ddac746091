// TRLEncoder decoding an arbitrary stream with the documented protocol: the first byte chooses
// the block length, the rest is fed byte by byte, blocks are collected whenever Decode says so
// and Finish drains the rest. What was decoded is encoded again with the same protocol and the
// result decoded once more: the same bytes.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"

namespace {

// Collects the waiting blocks: all of a block from GetResult, the first n bytes from Finish.
void Drain(kyt::TRLEncoder& Rle, kyt::TBytes& Out) {
  kyt::TBytes Block;
  for (;;) {
    const kyt::Integer n = Rle.Finish(Block);
    Out.insert(Out.end(), Block.begin(), Block.begin() + n);
    if (n < Rle.BufLeng()) break;
  }
}

kyt::TBytes DecodeAll(kyt::TRLEncoder& Rle, const std::uint8_t* Data, std::size_t Size) {
  kyt::TBytes Out, Block;
  for (std::size_t i = 0; i < Size; ++i)
    if (Rle.Decode(Data[i])) {
      Rle.GetResult(Block);
      Out.insert(Out.end(), Block.begin(), Block.begin() + Rle.BufLeng());
    }
  Drain(Rle, Out);
  Rle.Reset();
  return Out;
}

kyt::TBytes EncodeAll(kyt::TRLEncoder& Rle, const kyt::TBytes& Data) {
  kyt::TBytes Out, Block;
  const std::size_t Step = static_cast<std::size_t>(Rle.BufLeng());
  for (std::size_t i = 0; i < Data.size(); i += Step) {
    const kyt::TBytes Piece(Data.begin() + i, Data.begin() + std::min(Data.size(), i + Step));
    if (Rle.Encode(Piece, static_cast<kyt::Integer>(Piece.size())))
      // Collected until fewer than a block wait: one Encode call may fill several.
      for (;;) {
        Rle.GetResult(Block);
        Out.insert(Out.end(), Block.begin(), Block.begin() + Rle.BufLeng());
        if (!Rle.Encode(kyt::TBytes(), 0)) break;
      }
  }
  Drain(Rle, Out);
  Rle.Reset();
  return Out;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TRLEncoder rle;
  rle.SetBufLeng(Data[0] == 0 ? 256 : Data[0]);
  const kyt::TBytes Decoded = DecodeAll(rle, Data + 1, Size - 1);
  const kyt::TBytes Encoded = EncodeAll(rle, Decoded);
  if (DecodeAll(rle, Encoded.data(), Encoded.size()) != Decoded) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
