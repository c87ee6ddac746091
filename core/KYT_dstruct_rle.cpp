// Run-length encoder TRLEncoder.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/KYT_dstruct.h"

namespace kyt {

namespace {

// Buffer size for a block length n. With the caller's protocol (collect whenever a call
// returns true, at most n bytes per Encode) fewer than n bytes wait before a call, and one call
// adds at most 255 bytes (a decoded run) or 3 per input byte (a lone lead-in byte becomes a
// triple), plus 3 for Finish's triple: 4n + 255 bytes never overflow then. A caller that
// ignores the protocol makes the buffer grow instead (Put).
std::size_t BufferSizeFor(Integer n) {
  return 4 * static_cast<std::size_t>(n) + 255;
}

}  // namespace

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  ReserveBuffer(BufferSizeFor(FBufLeng));
}

void TRLEncoder::ReserveBuffer(std::size_t n) {
  try {
    // Waiting bytes are kept; the rest of the buffer is zero.
    TBytes b(std::max(n, static_cast<std::size_t>(FBufPoi)), 0);
    std::copy_n(FBuffer.begin(), FBufPoi, b.begin());
    FBuffer = std::move(b);
  } catch (const std::bad_alloc&) {
    detail::RaiseDStructHeapError(this);
  }
}

void TRLEncoder::SetBufLeng(Integer n) {
  if (n < 1 || n == FBufLeng) return;
  ReserveBuffer(BufferSizeFor(n));
  FBufLeng = n;
}

void TRLEncoder::Put(kyt::Byte b) {
  if (static_cast<std::size_t>(FBufPoi) == FBuffer.size()) ReserveBuffer(2 * FBuffer.size());
  FBuffer[FBufPoi++] = b;
}

void TRLEncoder::PutTriple(kyt::Byte Count, kyt::Byte Value) {
  Put(FLeadInByte);
  Put(Count);
  Put(Value);
}

void TRLEncoder::EncodeByte(kyt::Byte a) {
  if (FCount == 0) {
    FCount = 1;
    FLastB = a;
  } else if (a == FLastB) {
    if (++FCount == 255) {
      PutTriple(255, FLastB);
      FCount = 0;
    }
  } else {
    if (FCount <= 2 && FLastB != FLeadInByte) {
      for (int i = 0; i < FCount; ++i) Put(FLastB);
    } else {
      PutTriple(FCount, FLastB);
    }
    FCount = 1;
    FLastB = a;
  }
}

Boolean TRLEncoder::Encode(const TBytes& InBuf, Integer NumBytes) {
  auto n = std::min(InBuf.size(), static_cast<std::size_t>(std::max(NumBytes, 0)));
  for (std::size_t i = 0; i < n; ++i) EncodeByte(InBuf[i]);
  if (n > 0) FClosePending = true;
  return FBufPoi >= FBufLeng;
}

Boolean TRLEncoder::Decode(kyt::Byte InByte) {
  FClosePending = false;  // decoded data gets no closing triple
  switch (FDecodeSt) {
    case rlData:
      if (InByte == FLeadInByte) {
        FDecodeSt = rlLeadin;
      } else {
        Put(InByte);
      }
      break;
    case rlLeadin:
      FCount = InByte;
      FDecodeSt = rlCnt;
      break;
    case rlCnt:
      for (int i = 0; i < FCount; ++i) Put(InByte);
      FCount = 0;
      FDecodeSt = rlData;
      break;
  }
  return FBufPoi >= FBufLeng;
}

void TRLEncoder::TakeBlock(TBytes& OutBuf, Integer n) {
  if (OutBuf.size() < static_cast<std::size_t>(n)) OutBuf.resize(n);
  std::copy_n(FBuffer.begin(), n, OutBuf.begin());
  std::copy(FBuffer.begin() + n, FBuffer.begin() + FBufPoi, FBuffer.begin());
  FBufPoi -= n;
}

void TRLEncoder::GetResult(TBytes& OutBuf) {
  if (FBufPoi >= FBufLeng) TakeBlock(OutBuf, FBufLeng);
}

Integer TRLEncoder::Finish(TBytes& OutBuf) {
  if (FClosePending) {
    PutTriple(FCount, FLastB);
    FCount = 0;
    FClosePending = false;
  }
  Integer n = std::min(FBufPoi, FBufLeng);
  TakeBlock(OutBuf, n);
  return n;
}

void TRLEncoder::Reset() {
  FBufPoi = 0;
  FCount = 0;
  FLastB = 0;
  FDecodeSt = rlData;
  FClosePending = true;
}

}  // namespace kyt
