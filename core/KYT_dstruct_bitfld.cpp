// Bit field TBitFld, the unit's heap error and the bytewise TLogicOp combination.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <new>

#include "core/KYT_dstruct.h"
#include "core/KYT_dstruct_logicop.h"
#include "core/KYT_dstruct_sha1.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace detail {

void RaiseDStructHeapError(const TComponent* C) {
  String name = C != nullptr ? C->Name() : String();
  throw EKYTDStructError(u"Component \"" + name + u"\": not enough memory on heap");
}

// The array a is both left operand and destination, and both arrays must hold Count bytes. The Not
// variants invert b alone: a = 0x0C and b = 0x0A give 0x0C & 0xF5 = 0x04 for loANDNot. The cast to
// Byte drops the high bits that ~ sets in the widened operand.
void CombineBytes(Byte* a, const Byte* b, std::size_t Count, TLogicOp Operation) {
  // One loop per operation so that each compiles to a plain vectorisable loop.
  auto apply = [&](auto op) {
    for (std::size_t i = 0; i < Count; ++i) a[i] = static_cast<Byte>(op(a[i], b[i]));
  };
  switch (Operation) {
    case loAND:
      apply([](unsigned x, unsigned y) { return x & y; });
      break;
    case loOR:
      apply([](unsigned x, unsigned y) { return x | y; });
      break;
    case loXOR:
      apply([](unsigned x, unsigned y) { return x ^ y; });
      break;
    case loANDNot:
      apply([](unsigned x, unsigned y) { return x & ~y; });
      break;
    case loORNot:
      apply([](unsigned x, unsigned y) { return x | ~y; });
      break;
    case loXORNot:
      apply([](unsigned x, unsigned y) { return x ^ ~y; });
      break;
  }
}

}  // namespace detail

namespace {

// Number of set bits of each byte value.
constexpr std::array<Byte, 256> MakeBitCounts() {
  std::array<Byte, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<Byte>(std::popcount(static_cast<unsigned>(i)));
  return t;
}
constexpr std::array<Byte, 256> kBitCount = MakeBitCounts();

// Positions run from 0 to Size inclusive, which takes Size / 8 + 1 bytes; one spare byte follows.
// For Size 16, position 16 lies in byte 2 and the storage is 4 bytes.
std::size_t StorageBytes(Integer Size) {
  return static_cast<std::size_t>(Size) / 8 + 2;
}

// Mask of the positions 0..Size mod 8 of byte Size div 8 (the last byte that holds field bits).
Byte LastByteMask(Integer Size) {
  // The shift starts from 2 because position Size itself counts. Size 10 gives (2 << 2) - 1 = 7,
  // covering positions 8, 9 and 10; Size 7 gives 255, the full byte.
  return static_cast<Byte>((2u << (Size % 8)) - 1u);
}

}  // namespace

TBitFld::TBitFld(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FBitArray.assign(StorageBytes(FSize), 0);
  } catch (const std::bad_alloc&) {
    detail::RaiseDStructHeapError(this);
  }
}

void TBitFld::SetSize(Integer Value) {
  if (Value < 0 || Value == FSize) return;
  // Resizing comes before FSize changes, so a failed allocation leaves the old size matching the
  // old storage. Added bytes start at 0.
  FBitArray.resize(StorageBytes(Value), 0);
  FSize = Value;
}

Boolean TBitFld::GetBit(Integer ix) const {
  // An ix equal to FSize is valid, as the field has FSize + 1 positions. Position 10 is bit 2 of
  // byte 1.
  if (ix < 0 || ix > FSize || FBitArray.empty()) return false;
  return (FBitArray[ix / 8] >> (ix % 8)) & 1u;
}

void TBitFld::SetBit(Integer ix, Boolean Value) {
  if (ix < 0 || ix > FSize || FBitArray.empty()) return;
  auto mask = static_cast<Byte>(1u << (ix % 8));
  if (Value) {
    FBitArray[ix / 8] |= mask;
  } else {
    FBitArray[ix / 8] &= static_cast<Byte>(~mask);
  }
}

void TBitFld::ToggleBit(Integer ix) {
  if (ix < 0 || ix > FSize || FBitArray.empty()) return;
  FBitArray[ix / 8] ^= static_cast<Byte>(1u << (ix % 8));
}

void TBitFld::Clear() {
  std::fill(FBitArray.begin(), FBitArray.end(), Byte{0});
}

// Flips whole bytes, including bits of the last byte beyond FSize. The counting and searching
// methods mask those off with LastByteMask.
void TBitFld::Invert() {
  if (FBitArray.empty()) return;
  for (Integer i = 0; i <= FSize / 8; ++i) FBitArray[i] = static_cast<Byte>(~FBitArray[i]);
}

// Looks up each full byte in the table and masks the last one. With FSize 10 and every position
// set, that is 8 + 3 = 11.
Integer TBitFld::CountTrueBits() const {
  if (FBitArray.empty()) return 0;
  Integer n = 0;
  for (Integer i = 0; i < FSize / 8; ++i) n += kBitCount[FBitArray[i]];
  return n + kBitCount[FBitArray[FSize / 8] & LastByteMask(FSize)];
}

// Finds the lowest set position by skipping zero bytes: if byte 0 is 0 and byte 1 is 0x04, the
// result is 8 + 2 = 10. Returns -1 when no bit is set.
Integer TBitFld::FirstTrueBit() const {
  if (FBitArray.empty()) return -1;
  for (Integer i = 0; i < FSize / 8; ++i)
    if (FBitArray[i] != 0) return 8 * i + std::countr_zero(static_cast<unsigned>(FBitArray[i]));
  unsigned last = FBitArray[FSize / 8] & LastByteMask(FSize);
  return last != 0 ? 8 * (FSize / 8) + std::countr_zero(last) : -1;
}

// Collects the positions in ascending order in a local list and replaces BitList at the end, so
// earlier contents are dropped even when nothing matches.
void TBitFld::MakeListOfBits(TIntArray& BitList, Boolean State) const {
  TIntArray list;
  if (!FBitArray.empty()) {
    list.reserve(static_cast<std::size_t>(FSize) + 1);
    for (Integer ix = 0; ix <= FSize; ++ix)
      if (GetBit(ix) == State) list.push_back(ix);
    list.shrink_to_fit();
  }
  BitList = std::move(list);
}

// Counts the matching bits, draws one of them by rank, then walks to it, so no draw has to be
// repeated however rare the matches are. Returns -1 if nothing matches.
Integer TBitFld::SelectRandomBit(Boolean PreCondition) {
  if (FBitArray.empty()) return -1;
  // Matching bits of byte i among the field's positions of that byte.
  const Integer last = FSize / 8;
  auto matches = [&](Integer i) -> Integer {
    Byte mask = i < last ? Byte{0xFF} : LastByteMask(FSize);
    Byte v = PreCondition ? FBitArray[i] : static_cast<Byte>(~FBitArray[i]);
    return kBitCount[v & mask];
  };
  Integer k = 0;
  for (Integer i = 0; i <= last; ++i) k += matches(i);
  if (k < 1) return -1;
  Integer c = Random(k);  // 0 <= c < k: the (c+1)-th matching bit is chosen
  Integer i = 0;
  // Needs no upper bound: c is below the sum of all matches, so some byte up to last must satisfy
  // c < m. With 3 matches in byte 0, 2 in byte 1 and c = 4, c drops to 1 and the second match of
  // byte 1 is chosen.
  for (;; ++i) {
    Integer m = matches(i);
    if (c < m) break;
    c -= m;
  }
  for (Integer ix = 8 * i;; ++ix) {
    if (GetBit(ix) == PreCondition) {
      if (c == 0) return ix;
      --c;
    }
  }
}

// Requires existing storage and 0 <= n <= FSize + 1; otherwise the loops might not end or the
// count would be off.
void TBitFld::SetRandBitsIntern(Integer n) {
  // Round(Random * Size) reaches 0 and Size with half the chance of the inner bits; the loops
  // repeat draws that hit a bit already changed until n bits are set (or Size + 1 - n cleared).
  auto draw = [&] { return static_cast<Integer>(Round(Random() * FSize)); };
  // Changes the smaller share of the bits, which keeps repeated draws few. For FSize 10 and n = 8,
  // all 11 positions start set and 3 are cleared.
  if (n <= FSize / 2) {
    std::fill(FBitArray.begin(), FBitArray.end(), Byte{0});
    for (Integer set = 0; set < n;) {
      Integer ix = draw();
      if (!GetBit(ix)) {
        SetBit(ix, true);
        ++set;
      }
    }
  } else {
    std::fill(FBitArray.begin(), FBitArray.end(), Byte{0xFF});
    const Integer toClear = FSize + 1 - n;
    for (Integer cleared = 0; cleared < toClear;) {
      Integer ix = draw();
      if (GetBit(ix)) {
        SetBit(ix, false);
        ++cleared;
      }
    }
  }
}

void TBitFld::RandomFill(Double Percent) {
  if (FBitArray.empty()) return;
  Double p = std::clamp(Percent, 0.0, 100.0);
  // std::clamp lets NaN through, and NaN must not reach the conversion to Integer.
  if (std::isnan(Percent)) p = 0.0;
  SetRandBitsIntern(static_cast<Integer>(Round(p * 0.01 * FSize)));
}

void TBitFld::RandomFill(Integer NBits) {
  if (FBitArray.empty()) return;
  // The upper limit FSize + 1 sets every position, since position FSize belongs to the field.
  SetRandBitsIntern(std::min(std::max(NBits, 0), FSize + 1));
}

// Does nothing unless both fields have storage and equal FSize, which ensures that both hold the
// FSize / 8 + 1 bytes combined here. The result replaces this field's bits.
void TBitFld::CombineWith(const TBitFld* SecondBArray, TLogicOp Operation) {
  if (SecondBArray == nullptr || FBitArray.empty() || SecondBArray->FBitArray.empty() ||
      SecondBArray->FSize != FSize)
    return;
  detail::CombineBytes(FBitArray.data(), SecondBArray->FBitArray.data(),
                       static_cast<std::size_t>(FSize / 8) + 1, Operation);
}

// Storage and FSize must be taken over together, because the index checks rely on FSize alone to
// stay within the array.
void TBitFld::Clone(const TBitFld* Source) {
  if (Source == nullptr || Source == this) return;
  FBitArray = Source->FBitArray;
  FSize = Source->FSize;
}

void TBitFld::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TBitFld*>(Source)) {
    Clone(src);
  } else {
    TComponent::Assign(Source);
  }
}

void TBitFld::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TBitFld, TComponent>(this, Dest);
}

// The spare byte at the end of the storage is left out of the hash. A field without storage hashes
// as an empty input.
TSHACode TBitFld::Hash() const {
  if (FBitArray.empty()) return detail::SHA1OfBytes(nullptr, 0);
  return detail::SHA1OfBytes(FBitArray.data(), static_cast<std::size_t>(FSize / 8) + 1);
}

}  // namespace kyt
