// Bytewise combination by a TLogicOp, shared by TBitFld and TByteMatrix (private to the
// foundation).
#pragma once

#include <cstddef>

#include "core/KYT_dstruct.h"

namespace kyt::detail {

// a[i] := a[i] op b[i] for i = 0..Count-1.
void CombineBytes(Byte* a, const Byte* b, std::size_t Count, TLogicOp Operation);

}  // namespace kyt::detail
