// Building connection tables in tests from a list of elements and a list of bonds, and
// reading their bonds back as plain lists.
#pragma once

#include <algorithm>
#include <compare>
#include <ostream>
#include <vector>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"

namespace kyt::test {

// A bond between atoms A and B (1-based) of type 1..4, or one stored entry "A lists B".
struct Bond {
  Integer A = 0, B = 0, Type = 0;
  friend auto operator<=>(const Bond&, const Bond&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Bond& b) {
    return os << "{" << b.A << "," << b.B << "," << b.Type << "}";
  }
};

// A table of the given elements (mass numbers of their reference isotopes, no coordinates)
// with every bond entered in both directions.
class Tab : public TCTab {
 public:
  Tab(const std::vector<Byte>& Atoms, const std::vector<Bond>& Bonds) {
    for (Byte z : Atoms) {
      CTElem rec;
      ClearCTElem(rec);
      rec.AtNum = z;
      rec.AtWeight = static_cast<Byte>(IntAtWeight(z));
      AddAtom(rec);
    }
    for (const Bond& b : Bonds) MakeConnection(b.A, b.B, static_cast<Byte>(b.Type));
  }
};

// Every stored entry (atom, partner, type), sorted: a bond stored in both lists appears twice.
inline std::vector<Bond> BondsOf(const TCTab& t) {
  std::vector<Bond> entries;
  for (Integer i = 1; i <= t.NAtoms(); ++i)
    for (Integer k = 1; k <= MaxCTConn; ++k)
      if (t.AtConnTo(i, k) != 0) entries.push_back({i, t.AtConnTo(i, k), t.AtTypConn(i, k)});
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Slots 1..NBonds of atom i in slot order (a gap in the list shows as a 0).
inline std::vector<Integer> PartnersOf(const TCTab& t, Integer i) {
  std::vector<Integer> p;
  for (Integer k = 1; k <= t.NBonds(i); ++k) p.push_back(t.AtConnTo(i, k));
  return p;
}

}  // namespace kyt::test
