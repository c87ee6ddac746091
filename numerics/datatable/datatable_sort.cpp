// TDataTable: sorting rows and columns by their names or attributes.
#include <algorithm>
#include <new>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_support.h"

namespace kyt {

using detail::Ix;

namespace {

// The comb sort's next gap: gap / 1.3 in the integer form the suite's comb sorts use, at least 1.
Integer NextGap(Integer Gap) {
  const Int64 g = (static_cast<Int64>(Gap) * 100000000 / 13000) / 10000;
  return g < 1 ? 1 : static_cast<Integer>(g);
}

// Comb sort of the positions Lo .. Hi: Less(i, j) tells key(i) < key(j), Exchange(i, j)
// exchanges two positions. False when the range holds fewer than two positions.
template <class Less, class Exchange>
Boolean CombSort(Boolean Ascending, Integer Lo, Integer Hi, Less KeyLess, Exchange Exch) {
  Integer Gap = Hi - Lo;
  if (Gap < 1) return false;
  Boolean Swapped = false;
  do {
    Gap = NextGap(Gap);
    Swapped = false;
    for (Integer i = Lo; i + Gap <= Hi; ++i) {
      const Boolean Out = Ascending ? KeyLess(i + Gap, i) : KeyLess(i, i + Gap);
      if (Out) {
        Exch(i, i + Gap);
        Swapped = true;
      }
    }
  } while (Gap != 1 || Swapped);
  return true;
}

// Names compare by their one-byte codes (unsigned); with IgnoreCase after folding A-Z.
Boolean NameLess(const TDTNameStr& a, const TDTNameStr& b, Boolean IgnoreCase) {
  const auto Code = [IgnoreCase](char ch) {
    return static_cast<unsigned char>(IgnoreCase ? detail::FoldAZ(ch) : ch);
  };
  return std::ranges::lexicographical_compare(a.View(), b.View(), std::less<>(), Code, Code);
}

}  // namespace

void TDataTable::HeaderSortExchangeRows(Integer r1, Integer r2, Integer Lo, Integer Hi) {
  std::swap(FRowName[Ix(r1)], FRowName[Ix(r2)]);
  std::swap(FRowAtt[Ix(r1)], FRowAtt[Ix(r2)]);
  for (Integer c = Lo; c <= Hi; ++c) {
    const Double v1 = FMat->GetVal(c, r1);
    const Double v2 = FMat->GetVal(c, r2);
    FMat->SetVal(c, r1, v2);
    FMat->SetVal(c, r2, v1);
    std::swap(State(c, r1), State(c, r2));
  }
  if (OnSortExchange) OnSortExchange(this, 2, r1, r2, Lo, Hi);
}

void TDataTable::HeaderSortExchangeCols(Integer c1, Integer c2, Integer Lo, Integer Hi) {
  std::swap(FColName[Ix(c1)], FColName[Ix(c2)]);
  std::swap(FColAtt[Ix(c1)], FColAtt[Ix(c2)]);
  std::swap(Spec(c1), Spec(c2));
  for (Integer r = Lo; r <= Hi; ++r) {
    const Double v1 = FMat->GetVal(c1, r);
    const Double v2 = FMat->GetVal(c2, r);
    FMat->SetVal(c1, r, v2);
    FMat->SetVal(c2, r, v1);
    std::swap(State(c1, r), State(c2, r));
  }
  if (OnSortExchange) OnSortExchange(this, 1, c1, c2, Lo, Hi);
}

void TDataTable::SortByValues(Byte ExchgWhat, Integer KeyIx, Boolean Ascending, Integer LowCol,
                              Integer LowRow, Integer HighCol, Integer HighRow,
                              Boolean IncludeHeaders) {
  FSortIncludeHd = IncludeHeaders;
  FSortKey = KeyIx;
  // Nobody to see each exchange: the keys are sorted aside and every line moves once.
  const bool AtOnce =
      !OnSortExchange && FMat->NrOfColumns() == FNrOfCols && FMat->NrOfRows() == FNrOfRows &&
      SortValuesAtOnce(ExchgWhat == 2, KeyIx, Ascending, LowCol, LowRow, HighCol, HighRow);
  if (!AtOnce) {
    if (ExchgWhat == 2)
      FMat->SortRows(KeyIx, Ascending, LowCol, LowRow, HighCol, HighRow);
    else
      FMat->SortCols(KeyIx, Ascending, LowCol, LowRow, HighCol, HighRow);
  }
  FSortKey = 0;
  if (!IncludeHeaders) return;
  ChangedNames();
  ChangedAttrib();
}

template <class O>
Boolean TDataTable::MoveLinesAtOnce(Boolean ByRows, Integer Key, Integer First, Integer Last,
                                    Integer SpanLo, Integer SpanHi, Boolean Headers, O MakeOrder) {
  // All the memory first: when it cannot be had, nothing has moved.
  const Integer n = Last - First + 1;
  const auto Heads = static_cast<std::size_t>(Headers ? n : 0);
  std::vector<Double> ValueRoom;
  std::vector<Byte> StateRoom;
  std::vector<Integer> AttRoom;
  std::vector<TDTNameStr> NameRoom;
  std::vector<TVTypeSpec> SpecRoom;
  std::vector<Integer> Order;
  try {
    ValueRoom = detail::LineRoom<Double>(ByRows, n, SpanLo, SpanHi);
    StateRoom = detail::LineRoom<Byte>(ByRows, n, SpanLo, SpanHi);
    AttRoom.resize(Heads);
    NameRoom.resize(Heads);
    SpecRoom.resize(ByRows ? 0 : Heads);
    Order = MakeOrder();
  } catch (const std::bad_alloc&) {
    return false;
  }
  detail::PermuteMatrixLines(FMat->Mat, ByRows, Key, First, SpanLo, SpanHi, Order, ValueRoom);
  detail::PermuteMatrixLines(FCState, ByRows, Key, First, SpanLo, SpanHi, Order, StateRoom);
  if (Headers) {
    const auto Head = static_cast<std::size_t>(First - 1);
    detail::PermuteRange(ByRows ? FRowAtt : FColAtt, Head, Order, AttRoom);
    detail::PermuteRange(ByRows ? FRowName : FColName, Head, Order, NameRoom);
    if (!ByRows) detail::PermuteRange(FVType, Head, Order, SpecRoom);
  }
  return true;
}

Boolean TDataTable::UnwatchedSort() const {
  return !OnSortExchange && !OnChange && FMat->NrOfColumns() == FNrOfCols &&
         FMat->NrOfRows() == FNrOfRows;
}

Boolean TDataTable::SortValuesAtOnce(Boolean ByRows, Integer Key, Boolean Ascending, Integer LowCol,
                                     Integer LowRow, Integer HighCol, Integer HighRow) {
  if (Key < 1 || Key > (ByRows ? FNrOfCols : FNrOfRows)) return true;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const detail::TLineSortSpan L = detail::LineSortSpan(ByRows, LowCol, LowRow, HighCol, HighRow);
  if (L.Last - L.First < 1) return true;
  const auto KeyLine = [&] {
    return detail::CombSortOrder(detail::MatrixLineKeys(FMat->Mat, ByRows, Key, L.First, L.Last),
                                 Ascending);
  };
  if (!MoveLinesAtOnce(ByRows, Key, L.First, L.Last, L.SpanLo, L.SpanHi, FSortIncludeHd, KeyLine))
    return false;
  FMat->Changed();
  return true;
}

void TDataTable::SortRows(Integer SortColIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow, Boolean IncludeHeaders) {
  SortByValues(2, SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

void TDataTable::SortCols(Integer SortRowIx, Boolean Ascending, Integer LowCol, Integer LowRow,
                          Integer HighCol, Integer HighRow, Boolean IncludeHeaders) {
  SortByValues(1, SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow, IncludeHeaders);
}

namespace {
// A line's heading as a key of the sort aside: the line it stood at and how headings compare.
template <class Less>
struct THeadingKey {
  Integer Line;
  const Less* KeyLess;
  bool operator>(const THeadingKey& Other) const { return (*KeyLess)(Other.Line, Line); }
};
}  // namespace

template <class Less>
Boolean TDataTable::HeadingSortAtOnce(Boolean ByRows, Boolean Ascending, Integer LowCol,
                                      Integer LowRow, Integer HighCol, Integer HighRow,
                                      const Less& KeyLess) {
  if (!UnwatchedSort()) return false;
  const detail::TLineSortSpan L = detail::LineSortSpan(ByRows, LowCol, LowRow, HighCol, HighRow);
  const auto Headings = [&] {
    std::vector<THeadingKey<Less>> Keys;
    Keys.reserve(static_cast<std::size_t>(L.Last - L.First + 1));
    for (Integer i = L.First; i <= L.Last; ++i) Keys.push_back({i, &KeyLess});
    return detail::CombSortOrder(std::move(Keys), Ascending);
  };
  return MoveLinesAtOnce(ByRows, L.SpanLo, L.First, L.Last, L.SpanLo, L.SpanHi, true, Headings);
}

template <class Less>
Boolean TDataTable::CombSortRows(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                                 Integer HighRow, Less KeyLess) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (HighRow - LowRow < 1) return false;
  if (HeadingSortAtOnce(true, Ascending, LowCol, LowRow, HighCol, HighRow, KeyLess)) return true;
  return CombSort(Ascending, LowRow, HighRow, KeyLess,
                  [&](Integer i, Integer j) { HeaderSortExchangeRows(i, j, LowCol, HighCol); });
}

template <class Less>
Boolean TDataTable::CombSortCols(Boolean Ascending, Integer LowCol, Integer LowRow, Integer HighCol,
                                 Integer HighRow, Less KeyLess) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  if (HighCol - LowCol < 1) return false;
  if (HeadingSortAtOnce(false, Ascending, LowCol, LowRow, HighCol, HighRow, KeyLess)) return true;
  return CombSort(Ascending, LowCol, HighCol, KeyLess,
                  [&](Integer i, Integer j) { HeaderSortExchangeCols(i, j, LowRow, HighRow); });
}

void TDataTable::SortRowAttributes(Boolean Ascending, Integer LowCol, Integer LowRow,
                                   Integer HighCol, Integer HighRow) {
  const auto Less = [this](Integer i, Integer j) { return FRowAtt[Ix(i)] < FRowAtt[Ix(j)]; };
  if (!CombSortRows(Ascending, LowCol, LowRow, HighCol, HighRow, Less)) return;
  ChangedData();
  ChangedAttrib();
}

void TDataTable::SortRowNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                              Integer HighCol, Integer HighRow) {
  const auto Less = [this, IgnoreCase](Integer i, Integer j) {
    return NameLess(FRowName[Ix(i)], FRowName[Ix(j)], IgnoreCase);
  };
  if (!CombSortRows(Ascending, LowCol, LowRow, HighCol, HighRow, Less)) return;
  ChangedData();
  ChangedNames();
}

void TDataTable::SortColAttributes(Boolean Ascending, Integer LowCol, Integer LowRow,
                                   Integer HighCol, Integer HighRow) {
  const auto Less = [this](Integer i, Integer j) { return FColAtt[Ix(i)] < FColAtt[Ix(j)]; };
  if (!CombSortCols(Ascending, LowCol, LowRow, HighCol, HighRow, Less)) return;
  ChangedData();
  ChangedAttrib();
}

void TDataTable::SortColNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                              Integer HighCol, Integer HighRow) {
  const auto Less = [this, IgnoreCase](Integer i, Integer j) {
    return NameLess(FColName[Ix(i)], FColName[Ix(j)], IgnoreCase);
  };
  if (!CombSortCols(Ascending, LowCol, LowRow, HighCol, HighRow, Less)) return;
  ChangedData();
  ChangedNames();
}

}  // namespace kyt
