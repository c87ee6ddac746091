// TDataTable: sorting rows and columns by their names or attributes.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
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
unsigned char NameCode(char ch, Boolean IgnoreCase) {
  return static_cast<unsigned char>(IgnoreCase ? detail::FoldAZ(ch) : ch);
}

Boolean NameLess(const TDTNameStr& a, const TDTNameStr& b, Boolean IgnoreCase) {
  const auto Code = [IgnoreCase](char ch) { return NameCode(ch, IgnoreCase); };
  return std::ranges::lexicographical_compare(a.View(), b.View(), std::less<>(), Code, Code);
}

// How the heading sorts compare two lines (Less(i, j): the heading of line i before that of
// line j), and the compact key of a line that the sort aside works on (Key(i)), which compares
// as Less does. The keys hold what decides the comparison, so that the sort aside reads them in
// place instead of fetching each line's heading again wherever it stands.
struct TAttribOrder {
  const TIntArray* Att;
  bool operator()(Integer i, Integer j) const { return (*Att)[Ix(i)] < (*Att)[Ix(j)]; }
  Integer Key(Integer i) const { return (*Att)[Ix(i)]; }
};

struct TNameOrder;
// A name's key: its first eight codes, the first the most significant, a shorter name padded
// with zeros. Where two prefixes differ they order the names as the whole names do (a padding
// zero stands where the other name holds a code, which is either above zero, so the shorter
// name comes first as it does whole, or zero, which leaves the prefixes equal); where they are
// equal the whole names decide.
struct TNameKey {
  std::uint64_t Prefix;
  Integer Line;
  const TNameOrder* Order;
  bool operator>(const TNameKey& Other) const;
};

struct TNameOrder {
  const std::vector<TDTNameStr>* Names;
  Boolean IgnoreCase;
  bool operator()(Integer i, Integer j) const {
    return NameLess((*Names)[Ix(i)], (*Names)[Ix(j)], IgnoreCase);
  }
  TNameKey Key(Integer i) const {
    const std::string_view v = (*Names)[Ix(i)].View();
    std::uint64_t Prefix = 0;
    for (std::size_t k = 0; k < 8; ++k)
      Prefix = Prefix << 8 | (k < v.size() ? NameCode(v[k], IgnoreCase) : 0u);
    return {Prefix, i, this};
  }
};

bool TNameKey::operator>(const TNameKey& Other) const {
  if (Prefix != Other.Prefix) return Prefix > Other.Prefix;
  return (*Order)(Other.Line, Line);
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
      !ExchangesWatched() && FMat->NrOfColumns() == FNrOfCols && FMat->NrOfRows() == FNrOfRows &&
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
  if (OnSortOrder) OnSortOrder(this, ByRows ? 2 : 1, First, Order);
  return true;
}

Boolean TDataTable::UnwatchedSort() const {
  return !ExchangesWatched() && !OnChange && FMat->NrOfColumns() == FNrOfCols &&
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

template <class Less>
Boolean TDataTable::HeadingSortAtOnce(Boolean ByRows, Boolean Ascending, Integer LowCol,
                                      Integer LowRow, Integer HighCol, Integer HighRow,
                                      const Less& KeyLess) {
  if (!UnwatchedSort()) return false;
  const detail::TLineSortSpan L = detail::LineSortSpan(ByRows, LowCol, LowRow, HighCol, HighRow);
  const auto Headings = [&] {
    std::vector<decltype(KeyLess.Key(L.First))> Keys;
    Keys.reserve(static_cast<std::size_t>(L.Last - L.First + 1));
    for (Integer i = L.First; i <= L.Last; ++i) Keys.push_back(KeyLess.Key(i));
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
  if (!CombSortRows(Ascending, LowCol, LowRow, HighCol, HighRow, TAttribOrder{&FRowAtt})) return;
  ChangedData();
  ChangedAttrib();
}

void TDataTable::SortRowNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                              Integer HighCol, Integer HighRow) {
  if (!CombSortRows(Ascending, LowCol, LowRow, HighCol, HighRow, TNameOrder{&FRowName, IgnoreCase}))
    return;
  ChangedData();
  ChangedNames();
}

void TDataTable::SortColAttributes(Boolean Ascending, Integer LowCol, Integer LowRow,
                                   Integer HighCol, Integer HighRow) {
  if (!CombSortCols(Ascending, LowCol, LowRow, HighCol, HighRow, TAttribOrder{&FColAtt})) return;
  ChangedData();
  ChangedAttrib();
}

void TDataTable::SortColNames(Boolean Ascending, Boolean IgnoreCase, Integer LowCol, Integer LowRow,
                              Integer HighCol, Integer HighRow) {
  if (!CombSortCols(Ascending, LowCol, LowRow, HighCol, HighRow, TNameOrder{&FColName, IgnoreCase}))
    return;
  ChangedData();
  ChangedNames();
}

}  // namespace kyt
