// Private helpers of the data-table sources.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "numerics/KYT_datatable.h"

namespace kyt::detail {

// 0-based storage index of a 1-based column or row number.
inline std::size_t Ix(Integer n) {
  return static_cast<std::size_t>(n - 1);
}

// The type spec of a new column: stInterval with 151 empty identifiers.
inline TVTypeSpec IntervalSpec() {
  TVTypeSpec s;
  s.MScaleType = stInterval;
  return s;
}

// Takes a handler away for the lifetime of the guard and gives it back afterwards, also when
// the operation fails; whatever it would have announced meanwhile is lost.
template <class F>
class THoldBack {
 public:
  explicit THoldBack(F& Handler) : FHandler(Handler), FSaved(std::move(Handler)) {
    FHandler = nullptr;
  }
  ~THoldBack() { FHandler = std::move(FSaved); }
  THoldBack(const THoldBack&) = delete;
  THoldBack& operator=(const THoldBack&) = delete;

 private:
  F& FHandler;
  F FSaved;
};
using HoldBack = THoldBack<TNotifyEvent>;

// Whether the readers of the table's files take NC columns and NR rows (at least one each, at
// most MaxTableFileColumns columns and MaxMatFileCells cells).
inline bool FileSizeAllowed(Int64 NC, Int64 NR) {
  return NC >= 1 && NR >= 1 && NC <= MaxTableFileColumns && NC * NR <= MaxMatFileCells;
}
// The writers' message for a table of more columns or cells than the readers take, "" for
// one they take (an empty table is written as such).
String FileSizeError(const TDataTable& T);

// A cell value in the table's text forms: Precision significant digits (general form, at most
// 17), the shortest exact form for Precision < 1 and where those digits round beyond the
// largest Double, NAN, INF and -INF for the others.
String TableValueText(Double x, Integer Precision);
// The same text as bytes, appended to Out.
void AppendTableValueText(std::string& Out, Double x, Integer Precision);

}  // namespace kyt::detail

namespace kyt {

// Holds back the five change events of a table for its lifetime.
struct TDataTable::THeldEvents {
  explicit THeldEvents(TDataTable& T)
      : Change(T.OnChange),
        Setup(T.OnChangeSetup),
        Names(T.OnChangeNames),
        Attrib(T.OnChangeAttrib),
        State(T.OnChangeCellState) {}
  detail::HoldBack Change, Setup, Names, Attrib, State;
};

}  // namespace kyt

namespace kyt::detail {

// Letters A-Z folded to a-z, nothing else.
inline char FoldAZ(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace kyt::detail
