// Comparison shared by the fuzz targets that read data tables (and models holding one): a
// table that was written and read back is compared with the one written.
#pragma once

#include <memory>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_datatable.h"

namespace kyt::fuzz {

// Whether two tables hold the same sizes, names, attributes, scale types, identifiers, cell
// states and values (to the bit; with SignedZero false 0 and -0 count as the same), and with
// CompareComment the same comment.
inline bool SameTable(const TDataTable& t, const TDataTable& u, bool CompareComment = true,
                      bool SignedZero = true) {
  if (u.NrOfColumns() != t.NrOfColumns() || u.NrOfRows() != t.NrOfRows() ||
      (CompareComment && u.Comment() != t.Comment()))
    return false;
  for (Integer c = 1; c <= t.NrOfColumns(); ++c) {
    if (!(u.ColName(c) == t.ColName(c)) || u.ColAttrib(c) != t.ColAttrib(c) ||
        u.MScaleType(c) != t.MScaleType(c))
      return false;
    for (Integer i = 0; i <= MaxNominalIx; ++i)
      if (!(u.NominalID(c, i) == t.NominalID(c, i))) return false;
    for (Integer r = 1; r <= t.NrOfRows(); ++r)
      if (!SameValue(u.NumericData()->GetVal(c, r), t.NumericData()->GetVal(c, r), SignedZero) ||
          u.CellState(c, r) != t.CellState(c, r))
        return false;
  }
  for (Integer r = 1; r <= t.NrOfRows(); ++r)
    if (!(u.RowName(r) == t.RowName(r)) || u.RowAttrib(r) != t.RowAttrib(r)) return false;
  return true;
}

// The table a reader reads into: made the same way every time, so that a refused input can be
// compared with a table that was never touched.
inline std::unique_ptr<TDataTable> StartTable() {
  auto t = std::make_unique<TDataTable>(nullptr);
  t->Resize(2, 3);
  t->SetColName(1, "before");
  t->NumericData()->SetVal(2, 3, 1.5);
  t->SetComment(u"start");
  return t;
}

// Counts the table's change and resize events into Events.
inline void CountEvents(TDataTable& t, int& Events) {
  t.OnChange = [&Events](TObject*) { ++Events; };
  t.OnResize = [&Events](TObject*, Integer, Integer, Integer, Integer) { ++Events; };
}

// A refused read: no event, the table exactly as it was.
inline void ExpectUntouched(const TDataTable& t, int Events) {
  Expect(Events == 0 && SameTable(t, *StartTable()));
}

}  // namespace kyt::fuzz
