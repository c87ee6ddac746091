// TCTab: group counts, neighbourhood codes, comparison of two tables, the atom template filter,
// the substructure search with its optional trace, and the principal-axis rotation.
#include <algorithm>
#include <mutex>
#include <span>

#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"
#include "molecule/KYT_cstruct.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/math.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

constexpr Byte kC = 6, kN = 7, kO = 8, kS = 16, kCl = 17, kBr = 35, kI = 53;

// ---- fragment element index ----

// 1 H, 2 B, 3 C, 4 N, 5 O, 6 F, 7 Si, 8 P, 9 S, 10 Cl, 11 As, 12 Br, 13 Sn, 14 I, 15 atomic
// number 0; -1 for every other element.
Integer FragmentElement(Integer AtNum) {
  constexpr Integer kTable[][2] = {{1, 1},   {5, 2},   {6, 3},   {7, 4},   {8, 5},
                                   {9, 6},   {14, 7},  {15, 8},  {16, 9},  {17, 10},
                                   {33, 11}, {35, 12}, {50, 13}, {53, 14}, {0, 15}};
  for (const auto& e : kTable)
    if (e[0] == AtNum) return e[1];
  return -1;
}

// Indexed by the result of FragmentElement, so the two tables must keep the same order.
constexpr const char16_t* kFragSymbols[16] = {u"",  u"H", u"B",  u"C",  u"N",  u"O",  u"F", u"Si",
                                              u"P", u"S", u"Cl", u"As", u"Br", u"Sn", u"I", u"RR"};
// Indexed by the bond type & 3, which turns the aromatic type 4 into 0; that is why "4" stands
// first.
constexpr const char16_t* kFragBonds[4] = {u"4", u"1", u"2", u"3"};

// ---- trace setting ----

std::mutex& TraceMutex() {
  static std::mutex m;
  return m;
}
// The reference is to shared state: hold TraceMutex for as long as it is used.
String& TraceFileName() {
  static String name;
  return name;
}

}  // namespace

String FragmentStr(Integer Code) {
  // FragmentCode reports its failures as -1 and -2, and both end up here.
  if (Code < 0) return u"ERROR";
  String s = kFragSymbols[Code & 15];
  for (Integer j = 1; j <= 4; ++j) {
    // Bits 0 to 3 hold the centre, and four fields of 6 bits follow at bits 4, 10, 16 and 22, each
    // being element index * 4 + bond code. Code 355 is 3 + (22 << 4): centre C, then 22 = 5 * 4 +
    // 2, a double bond to O, which prints as "C2O". An occupied field is at least 4, so 0 can mark
    // an empty one.
    const Integer v = (Code >> (6 * j - 2)) & 63;
    if (v == 0) continue;
    s += kFragBonds[v & 3];
    s += kFragSymbols[v >> 2];
  }
  return s;
}

void SetSubStrucTraceFile(StringView FileName) {
  const std::lock_guard<std::mutex> lock(TraceMutex());
  TraceFileName() = String(FileName);
}

String SubStrucTraceFile() {
  const std::lock_guard<std::mutex> lock(TraceMutex());
  return TraceFileName();
}

// ---- fragments ------------------------------------------------------------------------------

Integer TCTab::FragmentCount(FrgType FrgCode) const {
  const auto& E = FAtomEntries;
  auto partner = [&](Integer a, Integer k) -> Integer { return E[a].ConnTo[k]; };
  auto type = [&](Integer a, Integer k) -> Integer { return E[a].TypConn[k]; };
  auto isXO = [&](Integer a, Integer k) { return E[partner(a, k)].AtNum == kO && type(a, k) == 2; };
  // Number of partners in slots 1..Last that are X=O partners.
  auto countXO = [&](Integer a, Integer Last) {
    Integer n = 0;
    for (Integer k = 1; k <= Last; ++k) n += isXO(a, k);
    return n;
  };
  auto hasBondType = [&](Integer a, Integer t) {
    for (Integer k = 1; k <= NBonds(a); ++k)
      if (type(a, k) == t) return true;
    return false;
  };
  auto carbonyl = [&](Integer a) { return E[a].AtNum == kC && countXO(a, NBonds(a)) > 0; };
  // Partners of a, all single-bonded, none a nitrogen or a carbonyl carbon.
  auto plainAmine = [&](Integer a) {
    for (Integer k = 1; k <= NBonds(a); ++k) {
      const Integer p = partner(a, k);
      if (type(a, k) != 1 || E[p].AtNum == kN || carbonyl(p)) return false;
    }
    return true;
  };
  // A nitrogen with one bond of a type below 3.
  auto terminalN = [&](Integer a) { return E[a].AtNum == kN && NBonds(a) == 1 && type(a, 1) < 3; };
  // This branch depends on the order of the FrgType values: the bond counts must come first, up to
  // NAroBnd, and each value is used directly as an index into wanted.
  if (FrgCode <= NAroBnd) {
    const Integer wanted[] = {1, 1, 2, 2, 3, 3, 4};
    const bool cc = FrgCode == NCCSgl || FrgCode == NCCDbl || FrgCode == NCCTrpl;
    Integer n = 0;
    for (Integer a = 1; a <= FNumValidAtoms; ++a)
      for (Integer k = 1; k <= NBonds(a); ++k)
        if (type(a, k) == wanted[FrgCode] &&
            (!cc || (E[a].AtNum == kC && E[partner(a, k)].AtNum == kC)))
          ++n;
    // Both ends of a bond count it, hence the halving.
    return n / 2;
  }
  Integer n = 0;
  for (Integer a = 1; a <= FNumValidAtoms; ++a) {
    const Integer z = E[a].AtNum;
    // Hydrogens stored as atoms count as bonds here. Tests such as nb == 1 for OH or NH2 therefore
    // expect a table whose hydrogens are left implicit.
    const Integer nb = NBonds(a);
    bool hit = false;
    Integer times = 1;
    switch (FrgCode) {
      case NBranch:
        hit = nb > 2;
        break;
      case XCnt:
        hit = z == kCl || z == kBr;
        break;
      case COOH:
      case COO:
        if (z == kC && nb == 3 && countXO(a, 3) > 0) {
          for (Integer k = 1; k <= 3; ++k) {
            const Integer p = partner(a, k);
            if (E[p].AtNum != kO || type(a, k) != 1) continue;
            // The single-bonded oxygen decides between the two: with no further partner it is an
            // acid, with another one an ester-like group. Its charge is not looked at, so a
            // carboxylate counts as COOH.
            hit = hit || (FrgCode == COOH ? NBonds(p) == 1 : NBonds(p) > 1);
          }
        }
        break;
      case NO2:
        // N(=O)=O, or the charge-separated form [N+](=O)[O-] in which files write it (and the
        // single-bonded oxygen with a nitrogen of charge 3, as the group was first defined).
        if (z == kN && nb == 3) {
          Integer single = 0, oxide = 0;
          for (Integer k = 1; k <= 3; ++k) {
            const Integer p = partner(a, k);
            if (E[p].AtNum != kO || type(a, k) != 1) continue;
            ++single;
            oxide += E[p].Charge == -1;
          }
          const Integer xo = countXO(a, 3);
          hit =
              xo == 2 ||
              (xo == 1 && ((single >= 1 && E[a].Charge == 3) || (oxide >= 1 && E[a].Charge == 1)));
        }
        break;
      case AnyCO:
        hit = z == kC && nb < 4 && countXO(a, nb) > 0;
        break;
      case AroCl:
      case AroBr:
        // A halogen is judged by its first partner alone, which must have an aromatic bond of its
        // own; nb >= 1 keeps an isolated ion from being looked up through an empty slot.
        hit = z == (FrgCode == AroCl ? kCl : kBr) && nb >= 1 && hasBondType(partner(a, 1), 4);
        break;
      case AnyOH:
        hit = z == kO && nb == 1 && type(a, 1) == 1;
        break;
      case PhOH:
        hit = z == kO && nb == 1 && type(a, 1) == 1 && E[partner(a, 1)].AtNum == kC &&
              hasBondType(partner(a, 1), 4);
        break;
      case NH2:
        hit = z == kN && nb == 1 && plainAmine(a);
        break;
      case NHR:
        hit = z == kN && nb == 2 && plainAmine(a);
        break;
      case NR2:
        hit = z == kN && nb == 3 && plainAmine(a);
        break;
      case NCON:
      case CONR2:
        if (z == kC && nb == 3 && countXO(a, 3) == 1) {
          Integer amide = 0;
          for (Integer k = 1; k <= 3; ++k) amide += E[partner(a, k)].AtNum == kN && type(a, k) == 1;
          // The number of single-bonded nitrogens must match exactly, so a urea carbon counts as
          // NCON and not also as CONR2.
          hit = amide == (FrgCode == NCON ? 2 : 1);
        }
        break;
      case CN:
        if (z == kC && nb == 2)
          for (Integer k = 1; k <= 2; ++k)
            hit = hit || (E[partner(a, k)].AtNum == kN && type(a, k) == 3);
        break;
      case CHO:
        // Fewer than three stored partners leaves room for the hydrogen. The test on two double
        // bonds keeps out carbons such as the one in O=C=O.
        hit = z == kC && nb < 3 && !(type(a, 1) == 2 && type(a, 2) == 2) && countXO(a, nb) > 0;
        break;
      case COX:
        if (z == kC && nb < 4 && countXO(a, nb) > 0)
          for (Integer k = 1; k <= nb; ++k) {
            const Integer pz = E[partner(a, k)].AtNum;
            hit = hit || pz == kCl || pz == kBr || pz == kI;
          }
        break;
      case AnySO:
        hit = z == kS && nb < 4 && countXO(a, nb) > 0;
        break;
      case OCH3:
        if (z == kO && nb == 2)
          for (Integer k = 1; k <= 2; ++k)
            hit = hit || (E[partner(a, k)].AtNum == kC && NBonds(partner(a, k)) == 1);
        break;
      case NO:
        hit = z == kN && nb == 2 && countXO(a, 2) > 0;
        break;
      case NNH2:
        if (z == kN && nb == 2) {
          // Counts the end nitrogens on a middle nitrogen whose bond on the other side is single:
          // R-NH-NH2 gives 1, and the middle atom of H2N-NH-NH2 gives 2. This is the one case
          // where an atom can add more than 1.
          times = (type(a, 1) == 1 && terminalN(partner(a, 2))) +
                  (type(a, 2) == 1 && terminalN(partner(a, 1)));
          hit = times > 0;
        }
        break;
      default:
        return 0;
    }
    if (hit) n += times;
  }
  return n;
}

Integer TCTab::FragmentCode(Integer AtIx, Integer& NOuterBonds) const {
  const Integer nb = NBonds(AtIx);
  NOuterBonds = 0;
  // Each partner adds its bonds except the one leading back to AtIx, so a partner with three bonds
  // adds 2. The sum is set even when the code itself comes out negative.
  for (Integer k = 1; k <= nb; ++k) NOuterBonds += NBonds(AtConnTo(AtIx, k)) - 1;
  const Integer c = FragmentElement(AtNum(AtIx));
  if (c < 0) return -1;
  std::vector<Integer> v;
  for (Integer k = 1; k <= nb; ++k) {
    const Integer e = FragmentElement(AtNum(AtConnTo(AtIx, k)));
    if (e < 0) return -1;
    v.push_back(e * 4 + (AtTypConn(AtIx, k) & 3));
  }
  // Sorting makes the code independent of the slot order, so equal surroundings give equal codes.
  SortArray(std::span<Integer>(v), false);
  // The code has room for four partners only. An unlisted element among the partners has already
  // returned -1 by this point.
  if (nb > 4) return -2;
  Integer code = c;
  // A field is at most 15 * 4 + 3 = 63, so neighbouring fields cannot overlap, and the highest one
  // ends at bit 27, which keeps the code from turning negative. FragmentStr reads the same layout.
  for (std::size_t j = 0; j < v.size(); ++j) code |= v[j] << (6 * (j + 1) - 2);
  return code;
}

// ---- comparison ------------------------------------------------------------------------------

Word TCTab::CompareWith(const TCTab& CTabSource) const {
  // Each kind of difference sets its own bit, and 0 means that none was found. Atoms are compared
  // by position, so the same molecule numbered differently is reported as different.
  Word bits = 0;
  if (FNumValidAtoms != CTabSource.FNumValidAtoms) bits |= 0x1;
  if (UpperCase(FStrucName) != UpperCase(CTabSource.FStrucName)) bits |= 0x2;
  if (FCoordUnit != CTabSource.FCoordUnit) bits |= 0x4;
  if (FCASNr != CTabSource.FCASNr) bits |= 0x8;
  // Runs to the table's capacity rather than to either atom count, so entries past the end of the
  // shorter table are compared too.
  for (Integer i = 1; i <= MaxCTAtoms; ++i) {
    const CTElem a = AtomEntries(i);
    const CTElem b = CTabSource.AtomEntries(i);
    if (a.AtNum != b.AtNum) bits |= 0x10;
    if (a.AtWeight != b.AtWeight) bits |= 0x20;
    if (a.AtFlag != b.AtFlag) bits |= 0x40;
    if (a.Attrib != b.Attrib) bits |= 0x80;
    if (a.Charge != b.Charge) bits |= 0x100;
    for (Integer d = 1; d <= 3; ++d)
      if (a.Coords[d] != b.Coords[d]) bits |= static_cast<Word>(0x200 << (d - 1));
    if (a.ConnTo.Items != b.ConnTo.Items) bits |= 0x1000;
    if (a.TypConn.Items != b.TypConn.Items) bits |= 0x2000;
  }
  return bits;
}

Boolean TCTab::SumForContained(const TCTab& CTabSmall) const {
  if (CTabSmall.FNumValidAtoms > FNumValidAtoms) return false;
  constexpr std::size_t kTally = 30;
  std::array<Integer, kTally> element{}, count{};
  std::size_t used = 0;
  auto tally = [&](Integer z, Integer d) {
    for (std::size_t k = 0; k < used; ++k)
      if (element[k] == z) {
        count[k] += d;
        return;
      }
    // An element that finds no room is left uncounted in both tables. This can only let a query
    // through, not reject one, which suits a test made ahead of the real search.
    if (used == kTally) return;
    element[used] = z;
    count[used++] = d;
  };
  for (Integer i = 1; i <= FNumValidAtoms; ++i) tally(FAtomEntries[i].AtNum, 1);
  for (Integer i = 1; i <= CTabSmall.FNumValidAtoms; ++i)
    tally(CTabSmall.FAtomEntries[i].AtNum, -1);
  // A negative count means the small table has more of that element than this one: a query C2N
  // against C6O leaves nitrogen at -1.
  for (std::size_t k = 0; k < used; ++k)
    if (count[k] < 0) return false;
  return true;
}

void TCTab::MatchAtomTemplate(ShortInt An, ShortInt Nb, const BondListType& TypB,
                              AtListType& AtomsMatched) const {
  AtomsMatched.AtList = {};
  AtomsMatched.NrAtoms = 0;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    const Integer nb = NBonds(i);
    // For both An and Nb a positive value is required, a negative one is excluded and 0 accepts
    // anything: An = -6 takes every atom but carbon.
    if (An > 0 && e.AtNum != An) continue;
    if (An < 0 && e.AtNum == -An) continue;
    if (Nb > 0 && nb != Nb) continue;
    if (Nb < 0 && nb == -Nb) continue;
    // Each template entry takes a bond of its type that no earlier entry took.
    std::array<bool, MaxCTConn + 1> taken{};
    bool fits = true;
    for (Integer t = 1; t <= MaxCTConn && fits; ++t) {
      if (TypB[t] == 0) continue;
      fits = false;
      for (Integer k = 1; k <= nb && !fits; ++k) {
        if (taken[static_cast<std::size_t>(k)] || e.TypConn[k] != TypB[t]) continue;
        // Taking the first free bond is enough, because entries of the same type are
        // interchangeable: two entries of type 1 simply need two single bonds.
        taken[static_cast<std::size_t>(k)] = true;
        fits = true;
      }
    }
    if (!fits) continue;
    ++AtomsMatched.NrAtoms;
    AtomsMatched.AtList[AtomsMatched.NrAtoms] = i;
  }
}

// ---- substructure search -----------------------------------------------------------------------

namespace {

// One search: the query atoms in the order they are paired (each after the atom it is reached
// from, a new piece of the query starting with parent 0), the pairs made so far and the trace.
class TSubStrucSearch {
 public:
  // The tables and the marks are held by reference and must outlive the search. OrderFrom has to
  // be called once before Run, since it appends to Order without clearing it.
  TSubStrucSearch(const TCTab& Target, const TCTab& Query, AtFlagType& Marks, bool CompareBonds,
                  String Trace)
      : T(Target), Q(Query), Marks(Marks), Bonds(CompareBonds), TraceFile(std::move(Trace)) {}

  // Orders the query atoms from the start atom S along the bonds (depth first, slot order);
  // the atoms of other pieces follow, each piece from its lowest-numbered atom.
  void OrderFrom(Integer S) {
    std::array<bool, MaxCTAtoms + 1> seen{};
    auto piece = [&](Integer root) {
      std::vector<std::pair<Integer, Integer>> stack{{root, 0}};
      while (!stack.empty()) {
        const auto [q, parent] = stack.back();
        stack.pop_back();
        // An atom in a ring can be pushed by several neighbours before it is reached; the first
        // pop fixes its parent and later ones are dropped.
        if (seen[static_cast<std::size_t>(q)]) continue;
        seen[static_cast<std::size_t>(q)] = true;
        Order.push_back({q, parent});
        // Pushing from the last slot down lets the first slot come off the stack first.
        for (Integer k = Q.NBonds(q); k >= 1; --k) {
          const Integer n = Q.AtConnTo(q, k);
          if (!seen[static_cast<std::size_t>(n)]) stack.push_back({n, q});
        }
      }
    };
    piece(S);
    for (Integer q = 1; q <= Q.NAtoms(); ++q)
      if (!seen[static_cast<std::size_t>(q)]) piece(q);
  }

  // Pairs the start query atom with target atom Start, then the rest.
  bool Run(Integer Start) {
    // Marks needs no reset between starts, because a failed Try takes back the marks it set.
    PairOf.fill(0);
    Used.fill(false);
    return Try(0, Start);
  }

 private:
  // Pairs Order[Level] with target atom Cand and, when that pair is sound, extends the chain.
  bool Try(std::size_t Level, Integer Cand) {
    const auto [q, parent] = Order[Level];
    const Integer prevT = parent > 0 ? PairOf[static_cast<std::size_t>(parent)] : 0;
    Trace(u"level=" + IntToStr(static_cast<Integer>(Level)) + u"  " + IntToStr(prevT) + u" " +
          IntToStr(parent) + u" " + IntToStr(Cand) + u" " + IntToStr(q));
    bool closure = false;
    const bool ok = PairCheck(q, parent, Cand, prevT, closure);
    Trace(BoolToStr(ok, 1) + u" " + BoolToStr(closure, 1));
    bool found = false;
    if (ok) {
      // The pair must be recorded before Extend, as the checks on deeper levels look up PairOf and
      // Used. If the rest cannot be paired it is undone and the caller tries its next candidate;
      // on success the marks stay as the answer.
      PairOf[static_cast<std::size_t>(q)] = Cand;
      Used[static_cast<std::size_t>(Cand)] = true;
      Marks[Cand] = 1;
      found = Extend(Level + 1);
      if (!found) {
        PairOf[static_cast<std::size_t>(q)] = 0;
        Used[static_cast<std::size_t>(Cand)] = false;
        Marks[Cand] = 0;
      }
    }
    Trace(u"final: " + BoolToStr(found, 1));
    Trace(String(14, u'-'));
    return found;
  }

  // Pairs the next query atom: with a partner of its parent's target atom, or, at the start of
  // a further piece, with any target atom.
  bool Extend(std::size_t Level) {
    if (Level == Order.size()) return true;
    const Integer parent = Order[Level].second;
    if (parent > 0) {
      // OrderFrom places each atom after its parent, so the parent's pair is already known here.
      const Integer pt = PairOf[static_cast<std::size_t>(parent)];
      for (Integer k = 1; k <= T.NBonds(pt); ++k)
        if (Try(Level, T.AtConnTo(pt, k))) return true;
      return false;
    }
    for (Integer t = 1; t <= T.NAtoms(); ++t)
      if (Try(Level, t)) return true;
    return false;
  }

  bool PairCheck(Integer q, Integer parent, Integer t, Integer prevT, bool& Closure) const {
    if (Used[static_cast<std::size_t>(t)]) return false;  // a target atom is paired once
    if (Q.AtNum(q) != T.AtNum(t)) return false;
    // Every attribute bit of the query atom must be set in the target, which may have more. With
    // the bits of CalcAttributes, a six-ring atom 0x28 fits 0xA8, an atom in two such rings, while
    // a chain atom 0x01 does not fit 0x28.
    if ((Q.AtAttrib(q) & T.AtAttrib(t)) != Q.AtAttrib(q)) return false;
    // The target may have further bonds, since substituents outside the query are allowed.
    if (Q.NBonds(q) > T.NBonds(t)) return false;
    // Extend draws candidates from the partners of prevT, so the bond itself is known to exist and
    // only its type is compared.
    if (Bonds && parent > 0 && Q.CheckConnect(parent, q) != T.CheckConnect(prevT, t)) return false;
    // Every other paired partner of q closes a ring: its target atom must be a partner of t.
    for (Integer k = 1; k <= Q.NBonds(q); ++k) {
      const Integer n = Q.AtConnTo(q, k);
      const Integer nt = PairOf[static_cast<std::size_t>(n)];
      // The parent bond was dealt with above, and unpaired partners are checked when their own
      // turn comes. In a six-ring the last atom paired is thus the one that tests the bond back to
      // the first.
      if (n == parent || nt == 0) continue;
      Closure = true;
      const Integer bond = T.CheckConnect(t, nt);
      if (bond == 0 || (Bonds && bond != Q.AtTypConn(q, k))) return false;
    }
    return true;
  }

  void Trace(const String& Line) const {
    if (!TraceFile.empty()) AppendToTextFile(TraceFile, Line);
  }

  const TCTab& T;
  const TCTab& Q;
  AtFlagType& Marks;
  bool Bonds;
  String TraceFile;
  std::vector<std::pair<Integer, Integer>> Order;  // query atom, the atom it is reached from
  std::array<Integer, MaxCTAtoms + 1> PairOf{};    // target atom of each query atom, 0 = none
  std::array<bool, MaxCTAtoms + 1> Used{};         // target atoms paired
};

// The number of independent rings of a table in any number of pieces: bonds - atoms + pieces.
// (RingsInMolecule counts one piece, so a salt's counter-ion would lower it below a query's.)
Integer RingCount(const TCTab& t) {
  const Integer n = t.NAtoms();
  std::array<Integer, MaxCTAtoms + 1> root{};
  for (Integer i = 1; i <= n; ++i) root[static_cast<std::size_t>(i)] = i;
  auto find = [&](Integer i) {
    while (root[static_cast<std::size_t>(i)] != i) i = root[static_cast<std::size_t>(i)];
    return i;
  };
  // Each atom starts as its own piece, and each bond joining two pieces lowers the count.
  // Naphthalene has 22 bond ends and 10 atoms in one piece: 11 - 10 + 1 = 2 rings. A chloride
  // beside it gives 11 - 11 + 2, still 2.
  Integer pieces = n, ends = 0;
  for (Integer i = 1; i <= n; ++i) {
    for (Integer k = 1; k <= t.NBonds(i); ++k) {
      const Integer p = t.AtConnTo(i, k);
      ++ends;
      const Integer a = find(i), b = find(p);
      if (a != b) {
        // The higher root is hung under the lower one, so links run to lower numbers and find
        // comes to an end.
        root[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
        --pieces;
      }
    }
  }
  return ends / 2 - n + pieces;
}

}  // namespace

Boolean TCTab::SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms,
                              Boolean CompareBonds) const {
  MatchedAtoms = {};
  // Cheap rejections before the backtracking: a part cannot have more atoms of an element, or more
  // independent rings, than the whole. An empty query matches nothing.
  if (CTabSmall.NAtoms() == 0 || !SumForContained(CTabSmall) ||
      RingCount(*this) < RingCount(CTabSmall))
    return false;
  Integer s = 1;
  // Counting down leaves s at the lowest-numbered atom that is not carbon, or at 1 if there is
  // none. Starting from such an atom usually leaves fewer target atoms to try.
  for (Integer q = CTabSmall.NAtoms(); q >= 1; --q)
    if (CTabSmall.AtNum(q) != kC) s = q;
  const bool allCarbon = CTabSmall.AtNum(s) == kC;
  TSubStrucSearch search(*this, CTabSmall, MatchedAtoms, CompareBonds, SubStrucTraceFile());
  search.OrderFrom(s);
  for (Integer t = 1; t <= FNumValidAtoms; ++t) {
    if (!allCarbon && FAtomEntries[t].AtNum != CTabSmall.AtNum(s)) continue;
    // Stops at the first match, so MatchedAtoms marks one occurrence even if the target contains
    // several.
    if (search.Run(t)) return true;
  }
  return false;
}

// ---- principal axes --------------------------------------------------------------------------

void TCTab::RotateWithPCA() {
  const Integer n = FNumValidAtoms;
  if (n < 2) return;
  TMatrix m;
  if (!m.Resize(3, n)) return;
  for (Integer i = 1; i <= n; ++i) {
    m.SetVal(1, i, FAtomEntries[i].Coords[1]);
    m.SetVal(2, i, FAtomEntries[i].Coords[2]);
    // The third row is zero, so the axes come from the x and y coordinates alone and the old z has
    // no influence on the result.
    m.SetVal(3, i, 0.0);
  }
  // On failure the coordinates stay as they were, since nothing has been written yet.
  if (!CalcPrincComp(&m, 1, 3, 1, n, 1)) return;
  for (Integer i = 1; i <= n; ++i) {
    for (Integer axis = 1; axis <= 3; ++axis) {
      Double sum = 0;
      // Projects the atom onto each axis. The values are read from m because Coords[1] has already
      // been overwritten when the second axis is worked out.
      for (Integer k = 1; k <= 3; ++k) sum += m.GetVal(k, i) * GetEigenResult(axis, k);
      // Results are rounded to whole coordinate units, so fractions are lost and small structures
      // lose detail.
      FAtomEntries[i].Coords[axis] = static_cast<Single>(Round(sum));
    }
  }
}

}  // namespace kyt
