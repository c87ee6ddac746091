// Builders and inspectors of the integer matrix for the tests, and the access to its private
// storage fields and XML step.
#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "numerics/KYT_matrix.h"

namespace kyt {

namespace detail {
struct TIntMatrixTestAccess {
  static bool IsSparse(const TIntMatrix& m) { return m.FIsSparse; }
  static Integer NumAllocated(const TIntMatrix& m) { return m.FNumAllocated; }
  static Integer AllocBy(const TIntMatrix& m) { return m.FAllocBy; }
  static Integer NumElem(const TIntMatrix& m) { return m.FSparseNumElem; }
  // Low column, high column, low row, high row of the occupied rectangle.
  static std::tuple<Integer, Integer, Integer, Integer> Rect(const TIntMatrix& m) {
    return {m.FSparseLowCol, m.FSparseHighCol, m.FSparseLowRow, m.FSparseHighRow};
  }
  // The elements in use, as (column, row, value).
  static std::vector<std::tuple<Integer, Integer, Integer>> Elements(const TIntMatrix& m) {
    std::vector<std::tuple<Integer, Integer, Integer>> v;
    for (Integer i = 0; i < m.FSparseNumElem; ++i) {
      const TSpMatElemInt& e = m.SpMat[static_cast<std::size_t>(i)];
      v.emplace_back(e.colidx, e.rowidx, e.value);
    }
    return v;
  }
  static Integer ProcessXmlTag(TIntMatrix& m, TMatXmlTag Tag, const String& Attributes,
                               const String& Content) {
    return m.ProcessXmlTag(Tag, Attributes, Content);
  }
  static void SetFirstCell(TIntMatrix& m, bool v) { m.FirstCell = v; }
  static std::pair<Integer, Integer> Aux(const TIntMatrix& m) { return {m.FAuxCol, m.FAuxRow}; }
  static void SortExchange(TIntMatrix& m, Byte What, Integer i1, Integer i2, Integer f, Integer l) {
    m.SortExchange(What, i1, i2, f, l);
  }
  static void PercDone(TIntMatrix& m, TObject* Sender, Integer Percent) {
    m.PercDone(Sender, Percent);
  }
};
}  // namespace detail

namespace test {

using IntAccess = detail::TIntMatrixTestAccess;

// A dense integer matrix from its columns (Columns[c - 1][r - 1] is cell (c, r)).
inline std::unique_ptr<TIntMatrix> MakeIntMatrix(const TInt2DArray& Columns) {
  auto m = std::make_unique<TIntMatrix>(nullptr);
  m->Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      m->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Columns[c][r]);
  return m;
}

// A sparse integer matrix of the size of Columns holding its non-zero cells.
inline std::unique_ptr<TIntMatrix> MakeSparseIntMatrix(const TInt2DArray& Columns,
                                                       Integer AllocBy = 4) {
  auto m = std::make_unique<TIntMatrix>(nullptr, TIntMatrix::CreateSparse{AllocBy});
  m->Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      if (Columns[c][r] != 0)
        m->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Columns[c][r]);
  // The writes may have set the size back to the high corner of the elements.
  m->Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  return m;
}

// The cells of an integer matrix as columns, read with GetVal.
inline TInt2DArray IntCells(const TIntMatrix& m) {
  TInt2DArray x(static_cast<std::size_t>(m.NrOfColumns()));
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r)
      x[static_cast<std::size_t>(c - 1)].push_back(m.GetVal(c, r));
  return x;
}

}  // namespace test
}  // namespace kyt
