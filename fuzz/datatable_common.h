// Comparison shared by the fuzz targets that read data tables (and models holding one): a
// table that was written and read back is compared with the one written.
#pragma once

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

}  // namespace kyt::fuzz
