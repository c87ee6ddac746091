// A plain reference for the line sorts of the matrices and the table: the comb sort written out
// from its description (gap := gap * 10 div 13, at least 1; strict comparison of the keys;
// passes until a pass with gap 1 exchanges nothing), exchanging whole lines of a copy of the
// cells held as columns (Cells[c - 1][r - 1]), and the exchanges it makes as event texts.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/KYT_kytbase.h"

namespace kyt::test {

struct TLineSortCase {
  bool ByRows;  // SortRows, else SortCols
  Integer Key;
  bool Ascending;
  Integer LowCol, LowRow, HighCol, HighRow;  // already inside the matrix, low <= high
};

// Sorts Cells as the case says and returns the exchange events ("exchange 2 i j lo hi").
template <class T>
std::vector<std::string> ReferenceLineSort(std::vector<std::vector<T>>& Cells,
                                           const TLineSortCase& c) {
  const Integer First = c.ByRows ? c.LowRow : c.LowCol;
  const Integer Last = c.ByRows ? c.HighRow : c.HighCol;
  const Integer SpanLo = c.ByRows ? c.LowCol : c.LowRow;
  const Integer SpanHi = c.ByRows ? c.HighCol : c.HighRow;
  auto At = [&](Integer Line, Integer Pos) -> T& {
    return c.ByRows ? Cells[Pos - 1][Line - 1] : Cells[Line - 1][Pos - 1];
  };
  std::vector<std::string> Events;
  Integer Gap = Last - First;
  if (Gap < 1) return Events;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = Gap * 10 / 13 < 1 ? 1 : Gap * 10 / 13;
    Exchanged = false;
    for (Integer i = First; i + Gap <= Last; ++i) {
      const T a = At(i, c.Key);
      const T b = At(i + Gap, c.Key);
      if (c.Ascending ? a > b : b > a) {
        for (Integer p = SpanLo; p <= SpanHi; ++p) std::swap(At(i, p), At(i + Gap, p));
        if (c.Key < SpanLo || c.Key > SpanHi) std::swap(At(i, c.Key), At(i + Gap, c.Key));
        Events.push_back("exchange " + std::to_string(c.ByRows ? 2 : 1) + " " + std::to_string(i) +
                         " " + std::to_string(i + Gap) + " " + std::to_string(SpanLo) + " " +
                         std::to_string(SpanHi));
        Exchanged = true;
      }
    }
  }
  return Events;
}

// The events of a matrix's sort: the reference's exchanges, then OnChange when the block held
// two lines or more.
template <class T>
std::vector<std::string> ReferenceSortEvents(std::vector<std::vector<T>>& Cells,
                                             const TLineSortCase& c) {
  std::vector<std::string> Events = ReferenceLineSort(Cells, c);
  if (c.ByRows ? c.HighRow > c.LowRow : c.HighCol > c.LowCol) Events.push_back("change");
  return Events;
}

// The case's sort run on a matrix (TMatrix, TIntMatrix).
template <class M>
void SortAsTheCaseSays(M& m, const TLineSortCase& c) {
  if (c.ByRows)
    m.SortRows(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
  else
    m.SortCols(c.Key, c.Ascending, c.LowCol, c.LowRow, c.HighCol, c.HighRow);
}

// A case in words, for the trace of a failure.
inline std::string CaseText(const TLineSortCase& c, Integer Cols, Integer Rows) {
  return std::to_string(Cols) + "x" + std::to_string(Rows) + (c.ByRows ? " rows" : " columns") +
         " by " + std::to_string(c.Key) + (c.Ascending ? " ascending" : " descending") +
         ", block " + std::to_string(c.LowCol) + "," + std::to_string(c.LowRow) + " .. " +
         std::to_string(c.HighCol) + "," + std::to_string(c.HighRow);
}

// Random sort cases over a matrix of Cols x Rows: either direction and order, a key anywhere
// (inside or outside the moving span), whole ranges and parts.
inline std::vector<TLineSortCase> RandomLineSortCases(Integer Cols, Integer Rows, std::size_t n,
                                                      std::mt19937& Gen) {
  auto Pick = [&](Integer Lo, Integer Hi) {
    return std::uniform_int_distribution<Integer>(Lo, Hi)(Gen);
  };
  auto Range = [&](Integer N, Integer& Lo, Integer& Hi) {
    if (Pick(0, 2) == 0) {
      Lo = 1;
      Hi = N;
    } else {
      Lo = Pick(1, N);
      Hi = Pick(Lo, N);
    }
  };
  std::vector<TLineSortCase> Cases(n);
  for (auto& c : Cases) {
    c.ByRows = Pick(0, 1) == 1;
    c.Ascending = Pick(0, 1) == 1;
    c.Key = Pick(1, c.ByRows ? Cols : Rows);
    Range(Cols, c.LowCol, c.HighCol);
    Range(Rows, c.LowRow, c.HighRow);
  }
  return Cases;
}

}  // namespace kyt::test
