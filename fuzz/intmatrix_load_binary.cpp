// TIntMatrix::LoadBinary on arbitrary block files, into dense and sparse matrices that hold
// cells, with reads that fail part way (see fuzz/matrix_block_common.h).
#include "fuzz/matrix_block_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded(
      [&] { return kyt::fuzz::LoadBinaryInput<kyt::TIntMatrix>(Data, Size); });
}
