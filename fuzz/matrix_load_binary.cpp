// TMatrix::LoadBinary on arbitrary block files, into matrices that hold cells, with reads that
// fail part way (see fuzz/matrix_block_common.h).
#include "fuzz/matrix_block_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return kyt::fuzz::LoadBinaryInput<kyt::TMatrix>(Data, Size); });
}
