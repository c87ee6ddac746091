// TCTab: ring perception (shortest rings through an atom, a smallest set of smallest rings),
// ring attributes and the stripping of chains.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "molecule/KYT_cstruct.h"

namespace kyt {

Boolean RingInRingList(const RingType& Ring, const RingListType& RingList) {
  for (Integer r = 1; r <= RingList.NrOfRings; ++r) {
    const RingType& other = RingList.RList[r];
    bool all = true;
    for (Integer i = 1; i <= Ring.RingSize && all; ++i) {
      bool found = false;
      for (Integer j = 1; j <= other.RingSize && !found; ++j)
        found = other.AtList[j] == Ring.AtList[i];
      all = found;
    }
    if (all) return true;
  }
  return false;
}

namespace {

// Which partner slots of each atom lead along a bond that lies on some cycle (no bridge), found
// by Tarjan's low-link walk over the bonds taken both ways. A ring walk needs no other bond: a
// path through a bridge never returns to its start, so leaving the bridges out changes no ring
// found and none of their order.
class TCyclicBonds {
 public:
  explicit TCyclicBonds(const TCTab& t) : N(t.NAtoms()) {
    for (Integer i = 1; i <= N; ++i)
      for (Integer k = 1; k <= MaxCTConn; ++k) {
        const Integer p = t.AtConnTo(i, k);
        if (p >= 1 && p <= N) {
          Adj[static_cast<std::size_t>(i)] |= Bit(p);
          Adj[static_cast<std::size_t>(p)] |= Bit(i);
        }
      }
    for (Integer i = 1; i <= N; ++i)
      if (Order[static_cast<std::size_t>(i)] == 0) Visit(i, 0);
  }
  // Whether the bond between a and b lies on a cycle (a bond of an atom to itself does).
  bool Cyclic(Integer a, Integer b) const {
    if (a == b) return true;
    if (a < 1 || a > N || b < 1 || b > N) return false;
    return (Bridge[static_cast<std::size_t>(a)] & Bit(b)) == 0;
  }
  bool AnyCyclic(const TCTab& t, Integer a) const {
    for (Integer k = 1; k <= t.NBonds(a); ++k)
      if (Cyclic(a, t.AtConnTo(a, k))) return true;
    return false;
  }

 private:
  static std::uint64_t Bit(Integer i) { return std::uint64_t{1} << i; }
  void Visit(Integer v, Integer parent) {
    Order[static_cast<std::size_t>(v)] = Low[static_cast<std::size_t>(v)] = ++Counter;
    for (std::uint64_t rest = Adj[static_cast<std::size_t>(v)]; rest != 0; rest &= rest - 1) {
      const auto w = static_cast<Integer>(std::countr_zero(rest));
      if (w == parent || w == v) continue;
      if (Order[static_cast<std::size_t>(w)] == 0) {
        Visit(w, v);
        Low[static_cast<std::size_t>(v)] =
            std::min(Low[static_cast<std::size_t>(v)], Low[static_cast<std::size_t>(w)]);
        if (Low[static_cast<std::size_t>(w)] > Order[static_cast<std::size_t>(v)]) {
          Bridge[static_cast<std::size_t>(v)] |= Bit(w);
          Bridge[static_cast<std::size_t>(w)] |= Bit(v);
        }
      } else {
        Low[static_cast<std::size_t>(v)] =
            std::min(Low[static_cast<std::size_t>(v)], Order[static_cast<std::size_t>(w)]);
      }
    }
  }
  Integer N;
  Integer Counter = 0;
  std::array<std::uint64_t, MaxCTAtoms + 1> Adj{}, Bridge{};
  std::array<Integer, MaxCTAtoms + 1> Order{}, Low{};
};

void AppendRing(RingListType& List, const RingType& Ring) {
  if (List.NrOfRings >= MaxRingListRings) return;
  ++List.NrOfRings;
  List.RList[List.NrOfRings] = Ring;
}

}  // namespace

Integer TCTab::RingsInMolecule() const {
  Integer sum = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) sum += NBonds(i);
  return sum / 2 - FNumValidAtoms + 1;
}

// The state of one walk: the path (one entry per atom on it), its start and the size of the
// best ring so far.
struct TCTab::TRingWalk {
  explicit TRingWalk(const TCTab& t) : Bonds(t) {}
  TCyclicBonds Bonds;
  RingListType* List = nullptr;
  RingType Path;
  Integer Start = 0;
  Integer MinLen = 64;
};

void TCTab::RingVisit(TRingWalk& W, Integer Prev, Integer Cur) {
  if (Prev == 0) {
    W.Path.RingSize = 0;
    W.MinLen = 64;
    for (Integer i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].AtFlag = 0;
    W.Start = Cur;
  }
  // A path holds distinct atoms, so it never outgrows the 63 atoms of a table.
  ++W.Path.RingSize;
  W.Path.AtList[W.Path.RingSize] = static_cast<Byte>(Cur);
  bool closed = false;
  for (Integer k = 1; k <= MaxCTConn; ++k) {
    const Integer next = FAtomEntries[Cur].ConnTo[k];
    if (next == 0) break;
    if (next == W.Start && next != Prev) {
      closed = true;
      break;
    }
    if (next != Prev && FAtomEntries[next].AtFlag == 0 && W.Path.RingSize <= W.MinLen &&
        W.Bonds.Cyclic(Cur, next)) {
      FAtomEntries[Cur].AtFlag = 1;
      RingVisit(W, Cur, next);
    }
  }
  if (closed) {
    if (W.Path.RingSize < W.MinLen) {
      W.List->NrOfRings = 0;
      AppendRing(*W.List, W.Path);
      W.MinLen = W.Path.RingSize;
    } else if (W.Path.RingSize == W.MinLen && !RingInRingList(W.Path, *W.List)) {
      AppendRing(*W.List, W.Path);
    }
  }
  W.Path.AtList[W.Path.RingSize] = 0;
  --W.Path.RingSize;
  FAtomEntries[Cur].AtFlag = 0;
}

Integer TCTab::FindShortestRings(Integer AtomIx, RingListType& RingList) {
  RingList.NrOfRings = 0;
  if (!ValidAtom(AtomIx)) return 0;
  TRingWalk walk(*this);
  walk.List = &RingList;
  RingVisit(walk, 0, AtomIx);
  return RingList.NrOfRings;
}

// The walk of FindShortestRings with the bonds on cycles already known.
Integer TCTab::ShortestRingsWith(TRingWalk& Walk, Integer AtomIx, RingListType& RingList) {
  RingList.NrOfRings = 0;
  Walk.List = &RingList;
  RingVisit(Walk, 0, AtomIx);
  return RingList.NrOfRings;
}

Integer TCTab::FindSSSR(RingListType& RingList) {
  RingList.NrOfRings = 0;
  std::array<bool, MaxCTAtoms + 1> done{};
  RingListType work;
  TRingWalk walk(*this);
  for (Integer i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].AtFlag = 0;
  for (Integer a = 1; a <= FNumValidAtoms; ++a) {
    // An atom on no cycle lies in no ring: its walk would find none.
    if (done[static_cast<std::size_t>(a)] || !walk.Bonds.AnyCyclic(*this, a)) continue;
    ShortestRingsWith(walk, a, work);
    for (Integer r = 1; r <= work.NrOfRings; ++r) {
      const RingType& ring = work.RList[r];
      if (RingInRingList(ring, RingList)) continue;
      AppendRing(RingList, ring);
      // An atom with at most two bonds lies in no further ring.
      for (Integer i = 1; i <= ring.RingSize; ++i)
        if (NBonds(ring.AtList[i]) <= 2) done[ring.AtList[i]] = true;
    }
  }
  return RingList.NrOfRings;
}

Integer TCTab::CalcAttributes() {
  for (CTElem& e : FAtomEntries.Items) e.Attrib = 0;
  RingListType rings;
  const Integer n = FindSSSR(rings);
  Byte bits = 0;
  for (Integer r = 1; r <= n; ++r) {
    const RingType& ring = rings.RList[r];
    if (ring.RingSize == 5)
      bits = 0x24;
    else if (ring.RingSize == 6)
      bits = 0x28;
    else if (ring.RingSize >= 2)
      bits = 0x22;
    for (Integer i = 1; i <= ring.RingSize; ++i) {
      Byte& a = FAtomEntries[ring.AtList[i]].Attrib;
      a = static_cast<Byte>(a | bits | ((a & 0x2E) != 0 ? 0x80 : 0));
    }
  }
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    Byte& a = FAtomEntries[i].Attrib;
    const Integer nb = NBonds(i);
    if (a == 0) a = nb == 1 ? 0x41 : 0x01;
    if (nb > 2) a |= 0x10;
  }
  return n;
}

void TCTab::ClearAttributes() {
  for (Integer i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].Attrib = 0;
}

Integer TCTab::StripfromChains() {
  bool deleted = true;
  while (deleted) {
    deleted = false;
    for (Integer i = 1; i <= FNumValidAtoms; ++i) {
      if (NBonds(i) != 1) continue;
      DeleteAtom(i);
      deleted = true;
    }
  }
  // A single atom left is the end of a chain that has been stripped.
  if (FNumValidAtoms == 1) DeleteAtom(1);
  return FNumValidAtoms;
}

Integer TCTab::FindNextEndAtom(Integer AtIx) const {
  for (Integer i = std::max(AtIx, 1); i <= FNumValidAtoms; ++i)
    if (NBonds(i) == 1) return i;
  return 0;
}

}  // namespace kyt
