// Run-length encoder TRLEncoder.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/KYT_dstruct.h"

namespace kyt {

namespace {

// Initial buffer size for a block length n: a call adds at most 255 bytes (a decoded run) or 3
// per input byte (a lone lead-in byte becomes a triple), plus 3 for Finish's triple, so 4n + 255
// bytes hold one call's output on top of up to n waiting bytes. Waiting bytes can exceed a block,
// though: with a block length below 255 every decoded run adds more than the one block the
// protocol collects, so the backlog grows with the input. The buffer then grows (MakeRoom), and
// blocks are taken from a read position (TakeBlock), so that decoding stays linear in the input.
std::size_t BufferSizeFor(Integer n) {
  return 4 * static_cast<std::size_t>(n) + 255;
}

// OutBuf[0 .. Count - 1] := From[0 .. Count - 1], OutBuf enlarged to Count bytes when shorter.
// Kept out of line, so that the path of short blocks stays small.
[[gnu::noinline]] void CopyOut(TBytes& OutBuf, const kyt::Byte* From, std::size_t Count) {
  if (OutBuf.size() < Count) OutBuf.resize(Count);
  if (Count > 0) std::memcpy(OutBuf.data(), From, Count);
}

}  // namespace

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) {
  ReserveBuffer(BufferSizeFor(FBufLeng));
}

void TRLEncoder::ReserveBuffer(std::size_t n) {
  try {
    // Waiting bytes move to the front and are kept; the rest of the buffer is zero.
    const std::size_t waiting = Waiting();
    TBytes b(std::max(n, waiting), 0);
    std::copy_n(FBuffer.begin() + FBufStart, waiting, b.begin());
    FBuffer = std::move(b);
    FBufStart = 0;
    FBufPoi = waiting;
  } catch (const std::bad_alloc&) {
    detail::RaiseDStructHeapError(this);
  }
}

void TRLEncoder::SetBufLeng(Integer n) {
  if (n < 1 || n == FBufLeng) return;
  ReserveBuffer(BufferSizeFor(n));
  FBufLeng = n;
}

void TRLEncoder::MakeRoom(std::size_t n) {
  if (FBufPoi + n <= FBuffer.size()) return;
  // Move the waiting bytes to the front when that frees at least half of the buffer, otherwise
  // grow it at least twofold: each byte is thus moved a bounded number of times.
  const std::size_t waiting = Waiting();
  if (waiting + n <= FBuffer.size() / 2) {
    std::copy(FBuffer.begin() + FBufStart, FBuffer.begin() + FBufPoi, FBuffer.begin());
    FBufStart = 0;
    FBufPoi = waiting;
  } else {
    ReserveBuffer(std::max(2 * FBuffer.size(), waiting + n));
  }
}

// The byte-at-a-time paths (Put, PutRun and TakeBlock) are defined inline, and call MakeRoom
// only when the buffer's end is reached, so that Decode, GetResult and Finish run them without
// a call through the library's symbol table.
inline void TRLEncoder::Put(kyt::Byte b) {
  if (FBufPoi == FBuffer.size()) MakeRoom(1);
  FBuffer[FBufPoi++] = b;
}

inline void TRLEncoder::PutRun(std::size_t Count, kyt::Byte Value) {
  if (FBufPoi + Count > FBuffer.size()) MakeRoom(Count);
  std::memset(FBuffer.data() + FBufPoi, Value, Count);
  FBufPoi += Count;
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
  return Waiting() >= static_cast<std::size_t>(FBufLeng);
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
      PutRun(FCount, InByte);
      FCount = 0;
      FDecodeSt = rlData;
      break;
  }
  return Waiting() >= static_cast<std::size_t>(FBufLeng);
}

inline void TRLEncoder::TakeBlock(TBytes& OutBuf, Integer n) {
  const auto Count = static_cast<std::size_t>(n);
  const kyt::Byte* From = FBuffer.data() + FBufStart;
  // Short blocks byte by byte: a library copy costs more than the bytes for a block of one.
  if (Count <= 8 && OutBuf.size() >= Count) {
    for (std::size_t k = 0; k < Count; ++k) OutBuf[k] = From[k];
  } else {
    CopyOut(OutBuf, From, Count);
  }
  FBufStart += Count;
  if (FBufStart == FBufPoi) FBufStart = FBufPoi = 0;
}

void TRLEncoder::GetResult(TBytes& OutBuf) {
  if (Waiting() >= static_cast<std::size_t>(FBufLeng)) TakeBlock(OutBuf, FBufLeng);
}

Integer TRLEncoder::Finish(TBytes& OutBuf) {
  // The closing triple out of line, so that draining the buffer a byte per call runs a short
  // path.
  const auto Close = [this]() __attribute__((noinline)) {
    PutTriple(FCount, FLastB);
    FCount = 0;
    FClosePending = false;
  };
  if (FClosePending) Close();
  const auto n = static_cast<Integer>(std::min(Waiting(), static_cast<std::size_t>(FBufLeng)));
  TakeBlock(OutBuf, n);
  return n;
}

void TRLEncoder::Reset() {
  FBufStart = 0;
  FBufPoi = 0;
  FCount = 0;
  FLastB = 0;
  FDecodeSt = rlData;
  FClosePending = true;
}

}  // namespace kyt
