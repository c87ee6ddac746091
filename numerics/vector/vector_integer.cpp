// TIntVector: the operations of the integer vector that the vector of Doubles does not share
// (integer histogram and the shifted correlation).
#include <algorithm>
#include <cstdlib>

#include "numerics/KYT_vector.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/openarrays_cells.h"
#include "platform/classes/textfile.h"

namespace kyt {

TIntVector::TIntVector(TComponent* AOwner) : TVectorBase<Integer>(AOwner) {}

Boolean TIntVector::Histogram(Integer FirstElem, Integer LastElem, Integer FirstBin,
                              Integer LastBin, Integer BinWidth, TIntArray& Histo,
                              Integer& Underflow, Integer& Overflow, Integer& MaxCnt) const {
  // Bounds and bin numbers in 64 bits: the span of two Integers and LastBin + BinWidth may lie
  // outside the Integer range.
  const Int64 Width = std::max<Integer>(BinWidth, 1);
  const Int64 nb = std::llabs(Int64{LastBin} - FirstBin) / Width + 1;
  if (nb < 1 || nb > 500)
    throw EKYTVectorError(
        detail::ComponentMessage(*this, u"invalid number of bins", u".Histogram"));
  if (static_cast<Int64>(Histo.size()) != nb) Histo.resize(static_cast<std::size_t>(nb));
  std::fill(Histo.begin(), Histo.end(), 0);
  Underflow = 0;
  Overflow = 0;
  MaxCnt = 0;
  const Int64 End = Int64{LastBin} + Width;
  for (Int64 i = FirstElem; i <= LastElem; ++i) {
    const Int64 x = GetVal(static_cast<Integer>(i));
    if (x < FirstBin) {
      ++Underflow;
    } else if (x >= End) {
      ++Overflow;
    } else {
      // When the span is not a whole multiple of BinWidth, values beyond the end of the last
      // bin (up to LastBin + BinWidth) belong to the last bin.
      const Int64 b = std::min((x - FirstBin) / Width, nb - 1);
      Integer& Cnt = Histo[static_cast<std::size_t>(b)];
      ++Cnt;
      MaxCnt = std::max(MaxCnt, Cnt);
    }
  }
  return true;
}

Boolean TIntVector::Histogram(Integer FirstElem, Integer LastElem, Integer FirstBin,
                              Integer LastBin, Integer BinWidth, TIntVector* Histo,
                              Integer& Underflow, Integer& Overflow, Integer& MaxCnt) const {
  TIntArray Bins;
  const Boolean Result = Histogram(FirstElem, LastElem, FirstBin, LastBin, BinWidth, Bins,
                                   Underflow, Overflow, MaxCnt);
  if (Histo != nullptr) Histo->StoreBins(Bins);
  return Result;
}

void TIntVector::StoreBins(const TIntArray& Bins) {
  SetIntVecSize(static_cast<Integer>(Bins.size()));
  CopyFrom(Bins, 0, 0, 1);
}

Integer TIntVector::Correlate(const TIntVector* OtherVec, Integer ElemShift) const {
  if (OtherVec == nullptr) return 0;
  Integer s = 0;
  for (Integer i = 1; i <= FNElem; ++i) {
    const Int64 j = Int64{i} + ElemShift;
    if (j < 1 || j > OtherVec->FNElem) continue;  // outside OtherVec: a product of 0
    s = detail::CellAdd(s, detail::CellMul(FVec[static_cast<std::size_t>(i - 1)],
                                           OtherVec->GetVal(static_cast<Integer>(j))));
  }
  return s;
}

Boolean TIntVector::StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName) const {
  if (LastElem < FirstElem) std::swap(FirstElem, LastElem);
  FirstElem = std::max(FirstElem, 1);
  LastElem = std::min(LastElem, FNElem);
  return StoreLines(FileName, FirstElem, LastElem, [](TextFile& f, Integer x) { f.Write(x); });
}

Integer TIntVector::ExportAsASC(const String& FName, const String& Comment) const {
  return WriteASC(FName, Comment, [](Integer x) { return IntToStr(x); });
}

}  // namespace kyt
