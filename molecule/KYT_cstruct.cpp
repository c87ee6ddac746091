// TCTab: the table, its accessors and the atom and bond operations.
#include "molecule/KYT_cstruct.h"

#include <algorithm>
#include <utility>

#include "molecule/KYT_CData.h"

namespace kyt {

// A cleared entry is not the same as CTElem{}: its display word has just the top bit set. Code
// that empties an entry should therefore come through here.
void ClearCTElem(CTElem& Elem) {
  Elem = CTElem{};
  Elem.AtDispAtb = static_cast<Integer>(0x80000000u);
}

namespace {

bool ValidSlot(Integer ConnIx) {
  return ConnIx >= 1 && ConnIx <= MaxCTConn;
}

bool ValidAxis(Integer DimIx) {
  return DimIx >= 1 && DimIx <= 3;
}

// Empties slot k of an atom's lists, moves the partners behind it up one slot and empties the
// freed last slot.
void RemoveSlot(CTElem& e, Integer k) {
  for (Integer j = k; j < MaxCTConn; ++j) {
    e.ConnTo[j] = e.ConnTo[j + 1];
    e.TypConn[j] = e.TypConn[j + 1];
  }
  e.ConnTo[MaxCTConn] = 0;
  e.TypConn[MaxCTConn] = 0;
}

// The first slot of e that holds partner p, 0 when none does.
Integer SlotOf(const CTElem& e, Integer p) {
  for (Integer k = 1; k <= MaxCTConn; ++k)
    if (e.ConnTo[k] == p) return k;
  return 0;
}

// Removes repeated partners (the later slot is emptied) and packs the partners to the front.
void DedupeAndPack(CTElem& e) {
  BondListType conn{}, typ{};
  Integer n = 0;
  for (Integer k = 1; k <= MaxCTConn; ++k) {
    const Byte p = e.ConnTo[k];
    if (p == 0) continue;
    bool seen = false;
    for (Integer j = 1; j <= n; ++j) seen = seen || conn[j] == p;
    if (seen) continue;
    ++n;
    conn[n] = p;
    typ[n] = e.TypConn[k];
  }
  e.ConnTo = conn;
  e.TypConn = typ;
}

}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------

TCTab::TCTab(TComponent* AOwner) : TComponent(AOwner) {
  Reset();
}

TCTab::~TCTab() = default;

// Clears every slot of the table, beyond the valid atoms too, because AddAtom expects empty bond
// lists in the entry it takes over. It raises no event, which is left to Clear.
void TCTab::Reset() {
  FNumValidAtoms = 0;
  FStrucName.clear();
  FCoordUnit = cuUnknown;
  FCASNr = 0;
  for (CTElem& e : FAtomEntries.Items) ClearCTElem(e);
}

void TCTab::Clear() {
  Reset();
  Changed();
}

// The property setters, Clear and CopyFrom report through here. AddAtom, MakeConnection,
// DeleteAtom and the fragment operations change the table without raising OnChange.
void TCTab::Changed() {
  if (OnChange) OnChange(this);
}

// ---- properties ------------------------------------------------------------------------------

String TCTab::CASNr() const {
  return FormatCASNr(FCASNr);
}

void TCTab::SetCASNr(StringView Value) {
  Integer n = 0;
  // Converts into a local, so a text that is refused leaves the stored number as it was; OnChange
  // is raised either way.
  if (ConvertStrToCASNr(Value, n)) FCASNr = n;
  Changed();
}

Boolean TCTab::CheckCASNr(Integer Number) const {
  // The qualified name reaches the free function; unqualified, the call would find this method
  // again and recurse without end.
  return ::kyt::CheckCASNr(Number);
}

// Moves only the count and leaves the records alone: a lower count hides the atoms behind it, and
// a higher one exposes the entries as they stand.
void TCTab::SetNAtoms(Integer Value) {
  // A count beyond the 63 slots would let every accessor index past the table.
  if (Value >= 0 && Value <= MaxCTAtoms) FNumValidAtoms = Value;
}

// A table whose atoms all lie at the origin counts as having no coordinates.
Boolean TCTab::CoordinatesPresent() const {
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    for (Single c : FAtomEntries[i].Coords)
      if (c != 0) return true;
  return false;
}

void TCTab::SetCoordinatesPresent(Boolean Value) {
  // True has nothing to act on, as coordinates cannot be made up; only False changes the table, by
  // zeroing them.
  if (Value) return;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].Coords = {};
  Changed();
}

// ---- per-atom accessors ----------------------------------------------------------------------

#define KYT_CTAB_FIELD(Prop, Field, Type, Guard)                 \
  Type TCTab::Prop(Integer AtIx) const {                         \
    return ValidAtom(AtIx) ? FAtomEntries[AtIx].Field : Type{0}; \
  }                                                              \
  void TCTab::Set##Prop(Integer AtIx, Type Value) {              \
    if (!ValidAtom(AtIx) || !(Guard)) return;                    \
    FAtomEntries[AtIx].Field = Value;                            \
    Changed();                                                   \
  }

// Each use makes a getter that returns 0 for an invalid index and a setter that ignores an invalid
// index or refused value without raising OnChange. The atomic number alone has a range guard.
KYT_CTAB_FIELD(AtNum, AtNum, Byte, Value >= 1 && Value <= 103)
KYT_CTAB_FIELD(AtWeight, AtWeight, Byte, true)
KYT_CTAB_FIELD(AtFlag, AtFlag, Byte, true)
KYT_CTAB_FIELD(AtAttrib, Attrib, Byte, true)
KYT_CTAB_FIELD(AtCharge, Charge, ShortInt, true)
#undef KYT_CTAB_FIELD

Single TCTab::AtCoords(Integer AtIx, Integer DimIx) const {
  return ValidAtom(AtIx) && ValidAxis(DimIx) ? FAtomEntries[AtIx].Coords[DimIx] : 0.0f;
}

void TCTab::SetAtCoords(Integer AtIx, Integer DimIx, Single Value) {
  if (!ValidAtom(AtIx) || !ValidAxis(DimIx)) return;
  FAtomEntries[AtIx].Coords[DimIx] = Value;
  Changed();
}

// The member pointer selects ConnTo or TypConn, so the four public accessors share one range check
// for reading and one for writing.
Byte TCTab::ListSlot(BondListType CTElem::*List, Integer AtIx, Integer ConnIx) const {
  return ValidAtom(AtIx) && ValidSlot(ConnIx) ? (FAtomEntries[AtIx].*List)[ConnIx] : Byte{0};
}

// A raw write to one slot: the partner's list is not updated, and storing 0 in the middle leaves a
// gap. MakeConnection is the way to keep both ends in step.
void TCTab::SetListSlot(BondListType CTElem::*List, Integer AtIx, Integer ConnIx, Byte Value) {
  if (!ValidAtom(AtIx) || !ValidSlot(ConnIx)) return;
  (FAtomEntries[AtIx].*List)[ConnIx] = Value;
  Changed();
}

Byte TCTab::AtConnTo(Integer AtIx, Integer ConnIx) const {
  return ListSlot(&CTElem::ConnTo, AtIx, ConnIx);
}

void TCTab::SetAtConnTo(Integer AtIx, Integer ConnIx, Byte Value) {
  SetListSlot(&CTElem::ConnTo, AtIx, ConnIx, Value);
}

Byte TCTab::AtTypConn(Integer AtIx, Integer ConnIx) const {
  return ListSlot(&CTElem::TypConn, AtIx, ConnIx);
}

void TCTab::SetAtTypConn(Integer AtIx, Integer ConnIx, Byte Value) {
  SetListSlot(&CTElem::TypConn, AtIx, ConnIx, Value);
}

CTElem TCTab::AtomEntries(Integer AtIx) const {
  // Returns a copy, so changes to it reach the table only through SetAtomEntries. An invalid index
  // yields a cleared record.
  if (ValidAtom(AtIx)) return FAtomEntries[AtIx];
  CTElem e;
  ClearCTElem(e);
  return e;
}

void TCTab::SetAtomEntries(Integer AtIx, const CTElem& Value) {
  if (!ValidAtom(AtIx)) return;
  FAtomEntries[AtIx] = Value;
  Changed();
}

Integer TCTab::NBonds(Integer AtIx) const {
  if (!ValidAtom(AtIx)) return 0;
  const BondListType& c = FAtomEntries[AtIx].ConnTo;
  // Counts occupied slots over the whole list, so gaps do not disturb the result.
  return static_cast<Integer>(std::count_if(c.begin(), c.end(), [](Byte p) { return p != 0; }));
}

// ---- atoms and bonds -------------------------------------------------------------------------

Boolean TCTab::AddAtom(const CTElem& AtomRec) {
  if (FNumValidAtoms >= MaxCTAtoms) return false;
  ++FNumValidAtoms;
  CTElem& e = FAtomEntries[FNumValidAtoms];
  e.AtNum = AtomRec.AtNum;
  e.AtWeight = AtomRec.AtWeight;
  e.AtFlag = AtomRec.AtFlag;
  e.Attrib = AtomRec.Attrib;
  e.Charge = AtomRec.Charge;
  e.Coords = AtomRec.Coords;
  for (Integer k = 1; k <= MaxCTConn; ++k)
    if (AtomRec.ConnTo[k] != 0) EnterConn(FNumValidAtoms, AtomRec.ConnTo[k], AtomRec.TypConn[k]);
  return true;
}

// The partner is checked against the table size and not against the current count, so that AddAtom
// can enter bonds to atoms that are added later, as JoinFragment needs. A known partner just gets
// the new bond type; when all slots are taken by others, the bond is dropped silently.
void TCTab::EnterConn(Integer AtIx, Integer Connto, Byte TypConn) {
  // Slots hold Bytes and the table 63 atoms: anything beyond is no atom of it.
  if (AtIx < 1 || AtIx > MaxCTAtoms || Connto < 1 || Connto > MaxCTAtoms) return;
  CTElem& e = FAtomEntries[AtIx];
  for (Integer k = 1; k <= MaxCTConn; ++k) {
    if (e.ConnTo[k] == Connto) {
      e.TypConn[k] = TypConn;
      return;
    }
    if (e.ConnTo[k] == 0) {
      e.ConnTo[k] = static_cast<Byte>(Connto);
      e.TypConn[k] = TypConn;
      return;
    }
  }
}

// Type 0 deletes the bond. The two directions are removed independently, so a bond listed at one
// end only is found as well and gives True.
Boolean TCTab::MakeConnection(Integer At1, Integer At2, Byte CType) {
  if (!ValidAtom(At1) || !ValidAtom(At2)) return false;
  if (CType != 0) {
    EnterConn(At1, At2, CType);
    EnterConn(At2, At1, CType);
    return true;
  }
  bool found = false;
  for (auto [a, b] : {std::pair{At1, At2}, std::pair{At2, At1}}) {
    if (Integer k = SlotOf(FAtomEntries[a], b); k > 0) {
      RemoveSlot(FAtomEntries[a], k);
      found = true;
    }
  }
  return found;
}

Integer TCTab::CheckConnect(Integer At1, Integer At2) const {
  if (!ValidAtom(At1)) return 0;
  Integer type = 0;
  const CTElem& e = FAtomEntries[At1];
  // The test for 0 keeps At2 = 0 from matching an empty slot. Only the list of At1 is read, so a
  // bond listed solely at At2 gives 0.
  for (Integer k = 1; k <= MaxCTConn; ++k)
    if (e.ConnTo[k] != 0 && e.ConnTo[k] == At2) type = e.TypConn[k];
  return type;
}

// Where both ends list the bond with different types, the lower atom number wins: its pass comes
// first and overwrites the partner's type, which the partner's own pass then writes back
// unchanged.
void TCTab::MakeSymmetricConnections() {
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    for (Integer k = 1; k <= MaxCTConn; ++k) {
      const CTElem& e = FAtomEntries[i];
      if (e.ConnTo[k] != 0) EnterConn(e.ConnTo[k], i, e.TypConn[k]);
    }
  }
}

// Deleting atom 2 from the chain 1-2-3 joins 1 and 3, moves atom 3 to number 2 and renumbers the
// reference, leaving 1-2. The number of the last atom therefore changes, and indices held by a
// caller may refer to another atom afterwards.
void TCTab::DeleteAtom(Integer AtomNr) {
  if (!ValidAtom(AtomNr)) return;
  // A copy, because the entry is overwritten in step 2. Its partner list drives the bridging.
  const CTElem gone = FAtomEntries[AtomNr];
  // 1. Bridging: the neighbours of AtomNr are joined to its other partners.
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    CTElem& e = FAtomEntries[i];
    const Integer k = SlotOf(e, AtomNr);
    if (k == 0) continue;
    e.ConnTo[k] = 0;
    e.TypConn[k] = 0;
    for (Integer m = 1; m <= MaxCTConn; ++m) {
      const Byte p = gone.ConnTo[m];
      // The atom itself is among the partners of the deleted one and must not be bonded to itself.
      // An end atom with a single neighbour therefore leaves no new bond.
      if (p == 0 || p == i) continue;
      // The first empty slot; an atom whose ten slots are full keeps them and drops the rest.
      if (Integer free = SlotOf(e, 0); free > 0) {
        e.ConnTo[free] = p;
        e.TypConn[free] = gone.TypConn[m];
      }
    }
  }
  // 2. The last atom moves into the hole, which keeps its display word.
  const Integer last = FNumValidAtoms;
  const Integer disp = FAtomEntries[AtomNr].AtDispAtb;
  FAtomEntries[AtomNr] = FAtomEntries[last];
  FAtomEntries[AtomNr].AtDispAtb = disp;
  // 3. Renumber references to the moved atom.
  --FNumValidAtoms;
  // Has to follow step 1: if the moved atom's number were replaced earlier, its references could
  // not be told from those to the deleted atom.
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    for (Byte& p : FAtomEntries[i].ConnTo.Items)
      if (p == last) p = static_cast<Byte>(AtomNr);
  // 4. The vacated slot is cleared; 5. the lists are cleaned up.
  ClearCTElem(FAtomEntries[last]);
  // In a ring of three, bridging enters the two remaining atoms with each other a second time; the
  // repeat is removed here along with any gaps.
  for (Integer i = 1; i <= FNumValidAtoms; ++i) DedupeAndPack(FAtomEntries[i]);
}

void TCTab::RemoveHydrogen() {
  Integer i = 1;
  while (i <= FNumValidAtoms) {
    // Tests the atomic number alone, so hydrogen of any mass is removed.
    if (FAtomEntries[i].AtNum == 1)
      DeleteAtom(i);  // the former last atom now stands at i: look at it again
    else
      ++i;
  }
}

Boolean TCTab::ContainsUnconnectedAtom() const {
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    if (NBonds(i) == 0) return true;
  return false;
}

Integer TCTab::AtomCount(Byte AtNum) const {
  Integer n = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) n += FAtomEntries[i].AtNum == AtNum;
  return n;
}

// AtIx is written only when some atom has a bond, so the caller should set it beforehand. Among
// equals the lowest atom number is reported.
Integer TCTab::MaxNBonds(Integer& AtIx) const {
  Integer best = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    if (const Integer n = NBonds(i); n > best) {
      best = n;
      AtIx = i;
    }
  }
  return best;
}

void TCTab::CopyFrom(const TCTab& CTabSource) {
  if (&CTabSource != this) {
    FNumValidAtoms = CTabSource.FNumValidAtoms;
    FStrucName = CTabSource.FStrucName;
    FCoordUnit = CTabSource.FCoordUnit;
    FCASNr = CTabSource.FCASNr;
    for (Integer i = 1; i <= MaxCTAtoms; ++i) {
      // The display words stay with the positions of this table, as in DeleteAtom.
      const Integer disp = FAtomEntries[i].AtDispAtb;
      FAtomEntries[i] = CTabSource.FAtomEntries[i];
      FAtomEntries[i].AtDispAtb = disp;
    }
  }
  Changed();
}

// Atoms of the fragment with a label are merged into the atom of this table that carries the same
// label; those with label 0 are appended. With 5 atoms here and a fragment of three whose second
// atom matches atom 2, the map is 6, 2, 7. A label without a counterpart makes the join fail.
Boolean TCTab::JoinFragment(const TCTab& CTabSource) {
  // All checks come first: a join that cannot be completed leaves this table as it was.
  const TCTab& src = CTabSource;
  const Integer n = src.FNumValidAtoms;
  RangeArray<Integer, 1, MaxCTAtoms> map{};
  Integer next = FNumValidAtoms;
  for (Integer j = 1; j <= n; ++j) {
    const Byte label = src.FAtomEntries[j].AtFlag;
    if (label == 0) {
      if (++next > MaxCTAtoms) return false;
      map[j] = next;
      continue;
    }
    // Searches from the end, so among several atoms with the same label the highest number is
    // taken.
    for (Integer i = FNumValidAtoms; i >= 1 && map[j] == 0; --i)
      if (FAtomEntries[i].AtFlag == label) map[j] = i;
    if (map[j] == 0) return false;
  }
  // Work on a copy of the source records with partners translated through the map; a
  // partner that is no atom of the source has no image and is dropped.
  RangeArray<CTElem, 1, MaxCTAtoms> copy = src.FAtomEntries;
  for (Integer j = 1; j <= n; ++j) {
    for (Integer k = 1; k <= MaxCTConn; ++k) {
      const Byte p = copy[j].ConnTo[k];
      copy[j].ConnTo[k] = p >= 1 && p <= n ? static_cast<Byte>(map[p]) : Byte{0};
    }
  }
  // Runs in the order in which the map was numbered, so AddAtom gives each new atom exactly the
  // number its partners already refer to.
  for (Integer j = 1; j <= n; ++j) {
    const CTElem& s = copy[j];
    if (map[j] > FNumValidAtoms) {
      AddAtom(s);
      continue;
    }
    // The merged atom takes element, weight, charge and the additional bonds from the fragment,
    // but keeps its own label, attribute and coordinates.
    CTElem& e = FAtomEntries[map[j]];
    e.AtNum = s.AtNum;
    e.AtWeight = s.AtWeight;
    e.Charge = s.Charge;
    for (Integer k = 1; k <= MaxCTConn; ++k)
      if (s.ConnTo[k] != 0) EnterConn(map[j], s.ConnTo[k], s.TypConn[k]);
  }
  return true;
}

// Unlike JoinFragment, this keeps both labelled atoms and connects them: every pair with the same
// non-zero label gets a bond of type 1. If the two tables together exceed the 63 slots, nothing
// happens.
void TCTab::LinkFragment(const TCTab& CtabSource) {
  const Integer n = FNumValidAtoms;
  const Integer m = CtabSource.FNumValidAtoms;
  if (n + m > MaxCTAtoms) return;
  // Read the source before writing: CtabSource may be this table.
  const RangeArray<CTElem, 1, MaxCTAtoms> src = CtabSource.FAtomEntries;
  for (Integer j = 1; j <= m; ++j) {
    CTElem e = src[j];
    // The appended atoms start behind n, so partner numbers shift by the same amount: with n = 5,
    // partner 2 becomes 7. Empty slots must stay 0.
    for (Byte& p : e.ConnTo.Items)
      if (p != 0) p = static_cast<Byte>(p + n);
    FAtomEntries[n + j] = e;
  }
  FNumValidAtoms = n + m;
  for (Integer i = 1; i <= n; ++i) {
    const Byte label = FAtomEntries[i].AtFlag;
    if (label == 0) continue;
    for (Integer j = n + 1; j <= n + m; ++j)
      if (FAtomEntries[j].AtFlag == label) MakeConnection(i, j, 1);
  }
}

}  // namespace kyt
