// The report list read into by the report-list targets, and the comparison of two lists.
#pragma once

#include "controls/KYT_replist.h"
#include "fuzz/fuzz_input.h"

namespace kyt::fuzz {

// The list read into, made the same way every time, so that a refused load can be compared
// with a list that was never touched.
inline void StartList(TRLData& l) {
  l.SetNrOfColumns(2);
  l.SetNrOfRows(1);
  l.Strings->SetString(2, 1, "before");
  l.SetComment(u"start");
}

// Whether two lists have the same sizes, headers, comment, column names, formats, check modes
// and cells (row headers included).
inline bool SameList(const TRLData& a, const TRLData& b) {
  if (a.NrOfColumns() != b.NrOfColumns() || a.NrOfRows() != b.NrOfRows() ||
      a.CommonHeader() != b.CommonHeader() || a.Comment() != b.Comment())
    return false;
  for (Integer c = 1; c <= a.NrOfColumns(); ++c)
    if (!(a.Header(c) == b.Header(c)) || !(a.ColumnFormat(c) == b.ColumnFormat(c)) ||
        a.ColumnCheckMode(c) != b.ColumnCheckMode(c))
      return false;
  for (Integer r = 1; r <= a.NrOfRows(); ++r)
    for (Integer c = 0; c <= a.NrOfColumns(); ++c)
      if (!(a.Strings->GetString(c, r) == b.Strings->GetString(c, r))) return false;
  return true;
}

// A list that Start set up and a load then refused must equal one that Start set up afresh.
template <class StartF>
void ExpectListUntouched(const TRLData& List, StartF&& Start) {
  TRLData Untouched(nullptr);
  Start(Untouched);
  Expect(SameList(List, Untouched));
}

}  // namespace kyt::fuzz
