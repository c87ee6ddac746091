// Pieces shared by the numeric containers (vectors and matrices): the component error text and
// the byte-lane fingerprint of their cell values. Included only by the containers' sources.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/KYT_dstruct.h"
#include "core/KYT_stringl.h"
#include "platform/classes/classes.h"

namespace kyt::detail {

// "Component "<name><NameSuffix>": <Problem>", the suite's form of a component's error.
inline String ComponentMessage(const TComponent& C, StringView Problem,
                               StringView NameSuffix = StringView()) {
  String s = u"Component \"";
  s += C.Name();
  s += NameSuffix;
  s += u"\": ";
  s += Problem;
  return s;
}

// The message of a component whose storage could not be obtained.
inline String HeapMessage(const TComponent& C) {
  return ComponentMessage(C, u"not enough memory on heap");
}

// The range rule of the containers over 1 .. N: (0, 0) becomes 1 .. N with result 0; otherwise
// each bound is pulled into 1 .. N (result -1 when one had to be) and a reversed pair is
// exchanged, which makes the result -1 only when SwapCounts.
inline Integer MakeValidRange(Integer& Low, Integer& High, Integer N, bool SwapCounts) {
  if (Low == 0 && High == 0) {
    Low = 1;
    High = N;
    return 0;
  }
  Integer Result = 0;
  auto Pull = [&](Integer& x) {
    if (x < 1) {
      x = 1;
      Result = -1;
    } else if (x > N) {
      x = N;
      Result = -1;
    }
  };
  Pull(Low);
  Pull(High);
  if (Low > High) {
    std::swap(Low, High);
    if (SwapCounts) Result = -1;
  }
  return Result;
}

// Comb sort of the positions First .. Last: the gap starts at Last - First and shrinks to
// gap * 10 div 13 (that is, floor(gap / 1.3); at least 1) before each pass; the passes end after
// a pass of gap 1 without exchange. Key(i) is the sort key of position i; Exchange(i, j)
// exchanges two positions (and reports it). The comparison is strict, so equal keys (and NaN)
// are never exchanged; the sort is not stable.
template <class K, class X>
void CombSort(Integer First, Integer Last, Boolean Ascending, K Key, X Exchange) {
  Integer Gap = Last - First;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = std::max<Integer>(1, Gap * 10 / 13);
    Exchanged = false;
    for (Integer i = First; i + Gap <= Last; ++i) {
      const auto a = Key(i);
      const auto b = Key(i + Gap);
      if (Ascending ? a > b : b > a) {
        Exchange(i, i + Gap);
        Exchanged = true;
      }
    }
  }
}

// One reflected CRC-32 register per byte of a cell of type T: byte k of every cell (in
// little-endian order, byte 0 the least significant) feeds register k, so each register is the
// standard CRC-32 of the stream of the k-th bytes. Text() gives the complemented registers as
// 8 upper-case hexadecimal digits each, register 0 first.
template <class T>
class TByteLaneCRC {
 public:
  TByteLaneCRC() { FReg.fill(-1); }

  void Add(T Value) {
    std::array<Byte, sizeof(T)> Raw;
    std::memcpy(Raw.data(), &Value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(Raw.begin(), Raw.end());
    for (std::size_t k = 0; k < sizeof(T); ++k) FReg[k] = CalcNextCRC32(Raw[k], FReg[k]);
  }

  String Text() const {
    String s;
    for (const Integer r : FReg) s += Hex(static_cast<Integer>(~static_cast<Cardinal>(r)), 8);
    return s;
  }

 private:
  std::array<Integer, sizeof(T)> FReg;
};

}  // namespace kyt::detail
