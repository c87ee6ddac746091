// TCTab: hydrogen counting, formula, weight and coordinates.
#include <cmath>

#include "core/KYT_univconst.h"
#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"

namespace kyt {
namespace {

// Valences used to count implicit hydrogens; 0 for every element not listed.
Integer ElementValence(Integer AtNum) {
  switch (AtNum) {
    case 1:
      return 1;  // H
    case 5:
      return 3;  // B
    case 6:
      return 4;  // C
    case 7:
      return 3;  // N
    case 8:
      return 2;  // O
    case 9:
      return 1;  // F
    case 14:
      return 4;  // Si
    case 15:
      return 3;  // P
    case 16:
      return 2;  // S
    case 17:
      return 1;  // Cl
    case 32:
      return 4;  // Ge
    case 35:
      return 1;  // Br
    case 53:
      return 1;  // I
    default:
      return 0;
  }
}

constexpr Byte kAromatic = 4;

}  // namespace

// Counts the hydrogens on one atom, both those stored as atoms and those implied by free valences.
// A carbon with two single bonds gives 4 - 2 = 2; if one of them leads to a stored hydrogen, h
// adds 1 and the result is 3. Hydrogen atoms themselves give 0, so a stored hydrogen is counted
// only at its partner.
Integer TCTab::NrHAtoms(Integer AtIx) const {
  if (!ValidAtom(AtIx) || FAtomEntries[AtIx].AtNum == 1) return 0;
  const CTElem& e = FAtomEntries[AtIx];
  Integer h = 0, s = 0, a = 0;
  bool isocyanide = false;
  for (Integer k = 1; k <= MaxCTConn; ++k) {
    const Byte p = e.ConnTo[k];
    if (p == 0) continue;
    const Byte type = e.TypConn[k];
    h += AtNum(p) == 1;
    s += type == kAromatic ? 1 : type;
    // The extra 1 is taken once per atom, however many aromatic bonds it has: an aromatic carbon
    // with two ring bonds gives 4 - 2 - 1 = 1 hydrogen, one with three neighbours gives none.
    if (type == kAromatic) a = 1;
    if (type == 3 && AtNum(p) == 6 && NBonds(p) == 1) isocyanide = true;
  }
  const Integer v = ElementValence(e.AtNum);
  if (v > s + a) return v - s - a + e.Charge + h;
  Integer result = h;
  // In R-N#C the end carbon has s = 3 and is credited with 4 - 3 = 1 hydrogen it does not carry;
  // the -1 here cancels it in the sum over the molecule.
  if (e.AtNum == 7 && isocyanide) result = -1;
  // Phosphorus with bonds adding up to 4, such as one double and two single, carries a fifth bond
  // to hydrogen.
  if (e.AtNum == 15 && s == 4) ++result;
  return result;
}

Integer TCTab::CalcMissingH() const {
  Integer n = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) n += NrHAtoms(i);
  return n;
}

Double TCTab::CalcChemMolWeight() const {
  // CalcMissingH also covers the stored hydrogens, so the loop skips them to avoid weighing them
  // twice.
  Double w = CalcMissingH() * ChemAtWeight(1);
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    if (FAtomEntries[i].AtNum != 1) w += ChemAtWeight(FAtomEntries[i].AtNum);
  return w;
}

Boolean TCTab::CalcMolecularFormula(TFormulaRec& BForm) const {
  constexpr Integer kMaxEntries = 20;
  TFormulaRec f;  // entries in the order they were opened
  const Integer nh = CalcMissingH();
  if (nh > 0) {
    // All hydrogens share this one entry, whatever weight their stored atoms have; the loop below
    // therefore passes over atoms of number 1.
    f.FLeng = 1;
    f.AtNum[1] = 1;
    f.AtWgt[1] = 1;
    f.AtCnt[1] = static_cast<Byte>(nh);
  }
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    if (e.AtNum == 1) continue;
    Integer k = 1;
    while (k <= f.FLeng && !(f.AtNum[k] == e.AtNum && f.AtWgt[k] == e.AtWeight)) ++k;
    if (k > f.FLeng) {
      // Giving up here leaves BForm untouched, because it is assigned only at the very end.
      if (f.FLeng == kMaxEntries) return false;
      f.FLeng = k;
      f.AtNum[k] = e.AtNum;
      f.AtWgt[k] = e.AtWeight;
    }
    ++f.AtCnt[k];
  }
  // Hill-like order: C, H, N, O, S, P, F, Cl, Br, I first, then the rest as opened.
  constexpr Byte kFirst[] = {6, 1, 7, 8, 16, 15, 9, 17, 35, 53};
  TFormulaRec out;
  auto take = [&](Integer k) {
    ++out.FLeng;
    out.AtNum[out.FLeng] = f.AtNum[k];
    out.AtWgt[out.FLeng] = f.AtWgt[k];
    out.AtCnt[out.FLeng] = f.AtCnt[k];
  };
  auto listedFirst = [&](Byte z) {
    for (Byte c : kFirst)
      if (c == z) return true;
    return false;
  };
  // Ethanol stored as O, C, C opens the entries H6, O1, C2 and leaves as C2, H6, O1. Entries of
  // one element with different weights stay side by side in the order they were opened.
  for (Byte z : kFirst)
    for (Integer k = 1; k <= f.FLeng; ++k)
      if (f.AtNum[k] == z) take(k);
  for (Integer k = 1; k <= f.FLeng; ++k)
    if (!listedFirst(f.AtNum[k])) take(k);
  BForm = out;
  return true;
}

// ---- coordinates -----------------------------------------------------------------------------

void TCTab::CalcMolCenter(Double& spx, Double& spy, Double& spz) const {
  spx = spy = spz = 0;
  if (FNumValidAtoms <= 0) return;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    spx += FAtomEntries[i].Coords[1];
    spy += FAtomEntries[i].Coords[2];
    spz += FAtomEntries[i].Coords[3];
  }
  spx /= FNumValidAtoms;
  spy /= FNumValidAtoms;
  spz /= FNumValidAtoms;
}

Double TCTab::CalcMolExtents(Double& MinX, Double& MinY, Double& MaxX, Double& MaxY, Double& CentX,
                             Double& CentY) const {
  if (FNumValidAtoms < 2) {
    MinX = 1;
    MaxX = 10000;
    MinY = 1;
    MaxY = 7000;
    CentX = 5000;
    CentY = 3500;
    return 0;
  }
  MinX = 10000;
  MinY = 7000;
  MaxX = 0;
  MaxY = 0;
  Double sx = 0, sy = 0, length = 0;
  Integer bonds = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    const Double x = e.Coords[1], y = e.Coords[2];
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
    sx += x;
    sy += y;
    for (Integer k = 1; k <= MaxCTConn; ++k) {
      const Byte p = e.ConnTo[k];
      if (p == 0) continue;
      // Each bond is met from both of its ends, which doubles the length and the count alike, so
      // the mean is unaffected.
      length += std::hypot(x - AtCoords(p, 1), y - AtCoords(p, 2));
      ++bonds;
    }
  }
  CentX = sx / FNumValidAtoms;
  CentY = sy / FNumValidAtoms;
  return bonds > 0 ? length / bonds : 0.0;
}

Integer TCTab::FindAtomInBox(Double x, Double y, Double z, Double XRange, Double YRange,
                             Double ZRange) const {
  // The downward scan makes the highest-numbered atom win when several lie in the box. The ranges
  // are half-widths, with the edges included.
  for (Integer i = FNumValidAtoms; i >= 1; --i) {
    const auto& c = FAtomEntries[i].Coords;
    if (std::abs(c[1] - x) <= XRange && std::abs(c[2] - y) <= YRange &&
        std::abs(c[3] - z) <= ZRange)
      return i;
  }
  return -1;
}

void TCTab::FindClosestAtom(Double x, Double y, Double z, Integer& ClosestAtom,
                            Double& Dist) const {
  ClosestAtom = 0;
  Dist = static_cast<Double>(uc_MaxDouble);
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const auto& c = FAtomEntries[i].Coords;
    const Double d =
        std::sqrt((c[1] - x) * (c[1] - x) + (c[2] - y) * (c[2] - y) + (c[3] - z) * (c[3] - z));
    // The strict comparison keeps the lowest-numbered atom on a tie; an empty table leaves
    // ClosestAtom at 0.
    if (d < Dist) {
      ClosestAtom = i;
      Dist = d;
    }
  }
}

}  // namespace kyt
