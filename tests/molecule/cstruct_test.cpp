// Connection table: atoms, bonds, deletion, fragments, hydrogen counting, formula, weight,
// coordinates and the CAS number.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Bond;
using test::BondsOf;
using test::PartnersOf;
using test::Tab;

TEST(CTab, NewTableIsEmpty) {
  TCTab t;
  EXPECT_EQ(t.NAtoms(), 0);
  EXPECT_EQ(t.StrucName(), u"");
  EXPECT_EQ(t.CoordUnits(), cuUnknown);
  EXPECT_EQ(t.BinCASNr(), 0);
  EXPECT_EQ(t.CASNr(), u"0-00-0");
  EXPECT_FALSE(t.CoordinatesPresent());
  // Slots above NAtoms read as cleared records.
  EXPECT_EQ(t.AtomEntries(1).AtDispAtb, static_cast<Integer>(0x80000000u));
}

TEST(CTab, AddAtomRefusesThe64thAtom) {
  TCTab t;
  CTElem rec;
  ClearCTElem(rec);
  rec.AtNum = 6;
  for (Integer i = 1; i <= 63; ++i) ASSERT_TRUE(t.AddAtom(rec)) << i;
  rec.AtNum = 8;
  EXPECT_FALSE(t.AddAtom(rec));
  EXPECT_EQ(t.NAtoms(), 63);
  EXPECT_EQ(t.AtomCount(6), 63);
  EXPECT_EQ(t.AtomCount(8), 0);
}

TEST(CTab, AddAtomEntersItsBondsOneSided) {
  Tab t({6, 6, 6, 6, 6}, {});
  CTElem rec;
  ClearCTElem(rec);
  rec.AtNum = 8;
  rec.AtWeight = 18;
  rec.Charge = -1;
  rec.Coords = {1.5f, -2.0f, 3.25f};
  rec.AtDispAtb = 12345;  // not taken: the slot keeps its own display word
  rec.ConnTo[1] = 5;
  rec.TypConn[1] = 2;
  ASSERT_TRUE(t.AddAtom(rec));
  EXPECT_EQ(t.NAtoms(), 6);
  EXPECT_EQ(t.AtNum(6), 8);
  EXPECT_EQ(t.AtWeight(6), 18);
  EXPECT_EQ(t.AtCharge(6), -1);
  EXPECT_EQ(t.AtCoords(6, 3), 3.25f);
  EXPECT_EQ(t.AtomEntries(6).AtDispAtb, static_cast<Integer>(0x80000000u));
  EXPECT_EQ(t.CheckConnect(6, 5), 2);
  EXPECT_EQ(t.CheckConnect(5, 6), 0);
  t.MakeSymmetricConnections();
  EXPECT_EQ(t.CheckConnect(5, 6), 2);
}

TEST(CTab, EnterConn) {
  // Atom 1 bonded to 2..11 fills its ten slots.
  std::vector<Bond> star;
  for (Integer i = 2; i <= 11; ++i) star.push_back({1, i, 1});
  const struct {
    const char* What;
    Integer AtIx, Connto;
    Byte Type;
    std::vector<Integer> Partners;  // of atom 1 afterwards
    Integer TypeOf2;
  } cases[] = {
      {"present partner: only the type changes", 1, 2, 3, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
      {"eleventh partner: nothing changes", 1, 12, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1},
      {"atom 0", 0, 12, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1},
      {"partner 0", 1, 0, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Tab t(std::vector<Byte>(12, 6), star);
    t.EnterConn(c.AtIx, c.Connto, c.Type);
    EXPECT_EQ(PartnersOf(t, 1), c.Partners);
    EXPECT_EQ(t.CheckConnect(1, 2), c.TypeOf2);
  }
  // Beyond the table's 63 atoms there is nothing to enter into or to point at.
  Tab t({6, 6}, {});
  t.EnterConn(64, 1, 1);
  t.EnterConn(1, 64, 1);
  t.EnterConn(1, 300, 1);  // would read as partner 44 if cut to a Byte
  EXPECT_EQ(t.NBonds(1), 0);
}

TEST(CTab, MakeConnection) {
  std::vector<Bond> star;
  for (Integer i = 2; i <= 11; ++i) star.push_back({1, i, 1});
  Tab t(std::vector<Byte>(12, 6), star);
  // Removing the bond to 5 from the full atom: nine partners in slots 1..9, slot 10 empty.
  EXPECT_TRUE(t.MakeConnection(1, 5, 0));
  EXPECT_EQ(PartnersOf(t, 1), (std::vector<Integer>{2, 3, 4, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(t.AtConnTo(1, 10), 0);
  EXPECT_EQ(t.AtTypConn(1, 10), 0);
  EXPECT_EQ(t.NBonds(5), 0);
  EXPECT_FALSE(t.MakeConnection(1, 5, 0));  // no longer there
  EXPECT_TRUE(t.MakeConnection(5, 12, 2));
  EXPECT_EQ(t.CheckConnect(5, 12), 2);
  EXPECT_EQ(t.CheckConnect(12, 5), 2);
  EXPECT_FALSE(t.MakeConnection(0, 5, 1));
  EXPECT_FALSE(t.MakeConnection(5, 13, 1));
  Integer at = 99;
  EXPECT_EQ(t.MaxNBonds(at), 9);
  EXPECT_EQ(at, 1);
}

TEST(CTab, IndicesOutsideTheRecordReadZeroAndWriteNothing) {
  Tab t({6, 8}, {{1, 2, 2}});
  t.SetAtCoords(1, 1, 4.0f);
  Integer changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  const CTElem before1 = t.AtomEntries(1);
  const CTElem before2 = t.AtomEntries(2);
  for (Integer bad : {-1, 0, 11, 12, 200}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(t.AtConnTo(1, bad), 0);
    EXPECT_EQ(t.AtTypConn(1, bad), 0);
    t.SetAtConnTo(1, bad, 7);
    t.SetAtTypConn(1, bad, 3);
  }
  for (Integer bad : {-1, 0, 4, 5}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(t.AtCoords(1, bad), 0.0f);
    t.SetAtCoords(1, bad, 9.0f);
  }
  for (Integer bad : {0, 3, 64}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(t.AtNum(bad), 0);
    EXPECT_EQ(t.NBonds(bad), 0);
    t.SetAtNum(bad, 7);
    t.SetAtCharge(bad, 1);
    t.SetAtomEntries(bad, before1);
  }
  t.SetAtNum(1, 0);
  t.SetAtNum(1, 104);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(BondsOf(t), BondsOf(Tab({6, 8}, {{1, 2, 2}})));
  EXPECT_EQ(t.AtCoords(1, 1), 4.0f);
  EXPECT_EQ(t.AtCoords(2, 1), before2.Coords[1]);
  EXPECT_EQ(t.AtNum(1), 6);
  EXPECT_EQ(t.AtomEntries(1).AtDispAtb, before1.AtDispAtb);
  // Valid writes fire OnChange once each.
  t.SetAtConnTo(1, 10, 2);
  t.SetAtCoords(1, 3, 1.0f);
  t.SetAtNum(1, 103);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(t.AtConnTo(1, 10), 2);
  EXPECT_EQ(t.AtConnTo(2, 1), 1);  // the partner's lists are not touched
}

TEST(CTab, SetNAtomsStaysWithinTheTable) {
  TCTab t;
  t.SetNAtoms(5);
  EXPECT_EQ(t.NAtoms(), 5);
  t.SetNAtoms(64);
  EXPECT_EQ(t.NAtoms(), 5);
  t.SetNAtoms(-1);
  EXPECT_EQ(t.NAtoms(), 5);
  t.SetNAtoms(63);
  EXPECT_EQ(t.AtNum(63), 0);
}

TEST(CTab, DeleteAtom) {
  // Bonds after the deletion as stored entries (atom, partner, type): a bridged neighbour
  // takes the type that the deleted atom had to its new partner, so the two directions of a
  // bridge can differ.
  const struct {
    const char* What;
    std::vector<Byte> Atoms;
    std::vector<Bond> Bonds;
    Integer Delete;
    std::vector<Byte> AtomsAfter;
    std::vector<Bond> EntriesAfter;
  } cases[] = {
      // A-B=C: deleting B bonds A to C, which becomes atom 2.
      {"middle of a chain", {6, 7, 8}, {{1, 2, 1}, {2, 3, 2}}, 2, {6, 8}, {{1, 2, 2}, {2, 1, 1}}},
      {"terminal atom", {6, 7, 8}, {{1, 2, 1}, {2, 3, 2}}, 3, {6, 7}, {{1, 2, 1}, {2, 1, 1}}},
      {"first atom", {6, 7, 8}, {{1, 2, 1}, {2, 3, 2}}, 1, {8, 7}, {{1, 2, 2}, {2, 1, 2}}},
      // Centre of a star: its three neighbours become a triangle.
      {"branch",
       {6, 6, 6, 6},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}},
       1,
       {6, 6, 6},
       {{1, 2, 1}, {1, 3, 1}, {2, 1, 1}, {2, 3, 1}, {3, 1, 1}, {3, 2, 1}}},
      // An atom of a triangle: the other two were bonded already, no duplicate is left.
      {"ring of three",
       {6, 7, 8},
       {{1, 2, 1}, {2, 3, 1}, {1, 3, 1}},
       3,
       {6, 7},
       {{1, 2, 1}, {2, 1, 1}}},
      {"only atom", {6}, {}, 1, {}, {}},
      {"index 0", {6, 7}, {{1, 2, 1}}, 0, {6, 7}, {{1, 2, 1}, {2, 1, 1}}},
      {"index above NAtoms", {6, 7}, {{1, 2, 1}}, 3, {6, 7}, {{1, 2, 1}, {2, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Tab t(c.Atoms, c.Bonds);
    t.DeleteAtom(c.Delete);
    ASSERT_EQ(t.NAtoms(), static_cast<Integer>(c.AtomsAfter.size()));
    for (Integer i = 1; i <= t.NAtoms(); ++i) EXPECT_EQ(t.AtNum(i), c.AtomsAfter[i - 1]) << i;
    EXPECT_EQ(BondsOf(t), c.EntriesAfter);
    // The vacated slot is cleared.
    EXPECT_EQ(t.AtomEntries(t.NAtoms() + 1).AtNum, 0);
  }
}

TEST(CTab, DeleteAtomMovesTheLastAtomWithItsCoordinatesButNotItsDisplayWord) {
  Tab t({6, 7, 8}, {{1, 2, 1}, {2, 3, 2}});
  CTElem e = t.AtomEntries(2);
  e.AtDispAtb = 0x0000FF;
  t.SetAtomEntries(2, e);
  t.SetAtCoords(3, 1, 1.0f);
  t.SetAtCoords(3, 2, 2.0f);
  t.SetAtCoords(3, 3, 3.0f);
  t.SetAtCharge(3, -1);
  t.DeleteAtom(2);
  EXPECT_EQ(t.AtNum(2), 8);
  EXPECT_EQ(t.AtCharge(2), -1);
  EXPECT_EQ(t.AtCoords(2, 1), 1.0f);
  EXPECT_EQ(t.AtCoords(2, 2), 2.0f);
  EXPECT_EQ(t.AtCoords(2, 3), 3.0f);
  EXPECT_EQ(t.AtomEntries(2).AtDispAtb, 0x0000FF);
}

TEST(CTab, DeleteAtomBridgingKeepsTheFirstTenPartners) {
  // Atom 1 has nine partners (3..11); atom 2 is its tenth and has three more (12..14). After
  // deleting 2, atom 1 keeps 3..11 and receives only 12, the first that fits.
  std::vector<Bond> bonds;
  for (Integer i = 2; i <= 11; ++i) bonds.push_back({1, i, 1});
  for (Integer i = 12; i <= 14; ++i) bonds.push_back({2, i, 2});
  Tab t(std::vector<Byte>(14, 6), bonds);
  t.DeleteAtom(2);
  ASSERT_EQ(t.NAtoms(), 13);
  // Old atom 14 is now atom 2.
  EXPECT_EQ(PartnersOf(t, 1), (std::vector<Integer>{12, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(t.CheckConnect(1, 12), 2);
  // Old 13 is bridged to 1, 12 and old 14 (now 2), taking the types atom 2 had to them; atom
  // 1 had no room left for it.
  EXPECT_EQ(PartnersOf(t, 13), (std::vector<Integer>{1, 12, 2}));
  EXPECT_EQ(t.CheckConnect(13, 1), 1);
  EXPECT_EQ(t.CheckConnect(13, 12), 2);
  EXPECT_EQ(t.CheckConnect(1, 13), 0);
}

TEST(CTab, RemoveHydrogen) {
  // Ethanol with all hydrogens: C1 C2 O3 and H 4..9.
  Tab t({6, 6, 8, 1, 1, 1, 1, 1, 1},
        {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {2, 7, 1}, {2, 8, 1}, {3, 9, 1}});
  EXPECT_EQ(t.CalcMissingH(), 6);
  t.RemoveHydrogen();
  EXPECT_EQ(t.NAtoms(), 3);
  EXPECT_EQ(BondsOf(t), BondsOf(Tab({6, 6, 8}, {{1, 2, 1}, {2, 3, 1}})));
  EXPECT_EQ(t.CalcMissingH(), 6);
  // Hydrogens first in the table: each deletion moves the last atom to the front.
  Tab w({1, 1, 8}, {{1, 3, 1}, {2, 3, 1}});
  w.RemoveHydrogen();
  EXPECT_EQ(w.NAtoms(), 1);
  EXPECT_EQ(w.AtNum(1), 8);
  EXPECT_EQ(w.NBonds(1), 0);
}

TEST(CTab, ConnectivityQueries) {
  Tab t({6, 6, 8, 17}, {{1, 2, 1}, {2, 3, 1}});
  EXPECT_TRUE(t.ContainsUnconnectedAtom());
  EXPECT_EQ(t.AtomCount(6), 2);
  EXPECT_EQ(t.AtomCount(1), 0);
  Integer at = 42;
  EXPECT_EQ(t.MaxNBonds(at), 2);
  EXPECT_EQ(at, 2);
  Tab lone({6, 8}, {});
  at = 42;
  EXPECT_EQ(lone.MaxNBonds(at), 0);
  EXPECT_EQ(at, 42);
  EXPECT_FALSE(Tab({6, 8}, {{1, 2, 2}}).ContainsUnconnectedAtom());
}

TEST(CTab, CopyFromKeepsTheDisplayWords) {
  Tab src({6, 8}, {{1, 2, 2}});
  src.SetStrucName(u"formaldehyde");
  src.SetBinCASNr(50000);
  src.SetCoordUnits(cuAngstrom);
  CTElem e = src.AtomEntries(1);
  e.AtDispAtb = 7;
  src.SetAtomEntries(1, e);
  Tab dst({1, 1, 1}, {});
  Integer changes = 0;
  dst.OnChange = [&](TObject*) { ++changes; };
  dst.CopyFrom(src);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dst.NAtoms(), 2);
  EXPECT_EQ(dst.StrucName(), u"formaldehyde");
  EXPECT_EQ(dst.CASNr(), u"50-00-0");
  EXPECT_EQ(dst.CoordUnits(), cuAngstrom);
  EXPECT_EQ(BondsOf(dst), BondsOf(src));
  EXPECT_EQ(dst.AtomEntries(1).AtDispAtb, static_cast<Integer>(0x80000000u));
  // The third slot was an atom of dst and is a cleared record of src now.
  EXPECT_EQ(dst.AtomEntries(3).AtNum, 0);
}

TEST(CTab, JoinFragment) {
  // Acetyl fragment joined to benzene's C1 (label 1): the fragment's C labelled 1 becomes
  // benzene's C1; its other atoms are appended.
  Tab ring({6, 6, 6, 6, 6, 6}, {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
  ring.SetAtFlag(1, 1);
  Tab frag({6, 6, 8, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  frag.SetAtFlag(1, 1);
  frag.SetAtCharge(1, 0);
  const std::vector<Bond> fragBefore = BondsOf(frag);
  ASSERT_TRUE(ring.JoinFragment(frag));
  EXPECT_EQ(ring.NAtoms(), 9);
  EXPECT_EQ(BondsOf(ring), BondsOf(Tab({6, 6, 6, 6, 6, 6, 6, 8, 6}, {{1, 2, 4},
                                                                     {2, 3, 4},
                                                                     {3, 4, 4},
                                                                     {4, 5, 4},
                                                                     {5, 6, 4},
                                                                     {6, 1, 4},
                                                                     {1, 7, 1},
                                                                     {7, 8, 2},
                                                                     {7, 9, 1}})));
  EXPECT_EQ(BondsOf(frag), fragBefore);  // the source is not changed
  EXPECT_EQ(ring.CalcMissingH(), 8);     // acetophenone C8H8O

  // Two atoms share a label: the highest index is the target; the target takes the source's
  // element, mass number and charge.
  Tab base({6, 6}, {{1, 2, 1}});
  base.SetAtFlag(1, 5);
  base.SetAtFlag(2, 5);
  Tab n({7}, {});
  n.SetAtFlag(1, 5);
  n.SetAtWeight(1, 15);
  n.SetAtCharge(1, 1);
  ASSERT_TRUE(base.JoinFragment(n));
  EXPECT_EQ(base.NAtoms(), 2);
  EXPECT_EQ(base.AtNum(1), 6);
  EXPECT_EQ(base.AtNum(2), 7);
  EXPECT_EQ(base.AtWeight(2), 15);
  EXPECT_EQ(base.AtCharge(2), 1);
}

TEST(CTab, JoinFragmentIsRefusedWhenItCannotBeCompleted) {
  Tab big(std::vector<Byte>(60, 6), {{59, 60, 1}});
  big.SetAtFlag(60, 1);
  // Five atoms, one of them joined to atom 60: four would be appended, 64 in all.
  Tab frag({6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}});
  frag.SetAtFlag(1, 1);
  // A label that no atom of the table carries.
  Tab stray({6, 8}, {{1, 2, 1}});
  stray.SetAtFlag(2, 9);
  const struct {
    const char* What;
    const TCTab* Fragment;
  } cases[] = {{"more than 63 atoms", &frag}, {"label without target", &stray}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TCTab t;
    t.CopyFrom(big);
    const std::vector<Bond> before = BondsOf(t);
    EXPECT_FALSE(t.JoinFragment(*c.Fragment));
    EXPECT_EQ(t.NAtoms(), 60);
    EXPECT_EQ(BondsOf(t), before);
    EXPECT_EQ(t.AtNum(60), 6);
  }
  // Three appended atoms (63 in all) still fit.
  TCTab t;
  t.CopyFrom(big);
  Tab four({8, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
  four.SetAtFlag(1, 1);
  EXPECT_TRUE(t.JoinFragment(four));
  EXPECT_EQ(t.NAtoms(), 63);
  EXPECT_EQ(t.AtNum(60), 8);
  EXPECT_EQ(t.CheckConnect(63, 62), 1);
}

TEST(CTab, LinkFragment) {
  // Two labelled atoms (labels 1 and 2) link to the appended atoms of the same label.
  Tab t({6, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
  t.SetAtFlag(1, 1);
  t.SetAtFlag(3, 2);
  Tab src({8, 7, 8}, {{1, 2, 1}, {2, 3, 2}});
  src.SetAtFlag(1, 1);
  src.SetAtFlag(3, 1);
  src.SetAtFlag(2, 2);
  CTElem e = src.AtomEntries(2);
  e.AtDispAtb = 77;
  src.SetAtomEntries(2, e);
  t.LinkFragment(src);
  EXPECT_EQ(t.NAtoms(), 6);
  EXPECT_EQ(
      BondsOf(t),
      BondsOf(Tab({6, 6, 6, 8, 7, 8},
                  {{1, 2, 1}, {2, 3, 1}, {4, 5, 1}, {5, 6, 2}, {1, 4, 1}, {1, 6, 1}, {3, 5, 1}})));
  EXPECT_EQ(t.AtomEntries(5).AtDispAtb, 77);  // copied with the record
  EXPECT_EQ(src.NAtoms(), 3);
  // Too many atoms together: nothing happens.
  Tab big(std::vector<Byte>(62, 6), {});
  big.LinkFragment(Tab({6, 6}, {{1, 2, 1}}));
  EXPECT_EQ(big.NAtoms(), 62);
  big.LinkFragment(Tab({8}, {}));
  EXPECT_EQ(big.NAtoms(), 63);
}

// ---- hydrogen counting, formula and weight -------------------------------------------------

struct TRefMolecule {
  const char* Name;
  std::vector<Byte> Atoms;
  std::vector<Bond> Bonds;
  std::vector<Integer> TotalHs;
  Double MolWeight;
};

// Heavy atoms, bonds (aromatic as 4) and RDKit's GetTotalNumHs per atom, printed once by
// RDKit 2022.09.3 from SMILES (Chem.MolFromSmiles, bond types of the aromatic form); molecular
// weights by Open Babel 3.1.1 (obprop, "mol_weight"). Neutral molecules whose atoms all have
// the valences of the table: ethanol CCO, acetic acid CC(=O)O, benzene c1ccccc1, pyridine
// c1ccncc1, acetonitrile CC#N, toluene Cc1ccccc1, chloroform ClC(Cl)Cl, phenol Oc1ccccc1,
// furan o1cccc1, thiophene s1cccc1, DMSO CS(C)=O, trimethyl phosphate COP(=O)(OC)OC, dimethyl
// phosphite COP(=O)OC, BrCI, C[Si](C)(C)C, B(OC)(OC)OC, OC(=O)C(F)(F)F, C[Ge](C)(C)C,
// naphthalene c1ccc2ccccc2c1, caffeine Cn1cnc2c1c(=O)n(C)c(=O)n2C, acetylene C#C.
const TRefMolecule kRefMolecules[] = {
    {"ethanol", {6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}, {3, 2, 1}, 46.0684},
    {"acetic acid", {6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {3, 0, 0, 1}, 60.052},
    {"benzene",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {1, 1, 1, 1, 1, 1},
     78.1118},
    {"pyridine",
     {6, 6, 6, 7, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {1, 1, 1, 0, 1, 1},
     79.0999},
    {"acetonitrile", {6, 6, 7}, {{1, 2, 1}, {2, 3, 3}}, {3, 0, 0}, 41.0519},
    {"toluene",
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}},
     {3, 0, 1, 1, 1, 1, 1},
     92.1384},
    {"chloroform", {17, 6, 17, 17}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}}, {0, 1, 0, 0}, 119.378},
    {"phenol",
     {8, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}},
     {1, 0, 1, 1, 1, 1, 1},
     94.1112},
    {"furan",
     {8, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 1, 4}},
     {0, 1, 1, 1, 1},
     68.074},
    {"thiophene",
     {16, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 1, 4}},
     {0, 1, 1, 1, 1},
     84.1396},
    {"dimethyl sulfoxide", {6, 16, 6, 8}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 2}}, {3, 0, 3, 0}, 78.1334},
    {"trimethyl phosphate",
     {6, 8, 15, 8, 8, 6, 8, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}, {5, 6, 1}, {3, 7, 1}, {7, 8, 1}},
     {3, 0, 0, 0, 0, 3, 0, 3},
     140.075},
    {"dimethyl phosphite",
     {6, 8, 15, 8, 8, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}, {5, 6, 1}},
     {3, 0, 1, 0, 0, 3},
     110.049},
    {"bromoiodomethane", {35, 6, 53}, {{1, 2, 1}, {2, 3, 1}}, {0, 2, 0}, 220.835},
    {"tetramethylsilane",
     {6, 14, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     {3, 0, 3, 3, 3},
     88.2236},
    {"trimethyl borate",
     {5, 8, 6, 8, 6, 8, 6},
     {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {4, 5, 1}, {1, 6, 1}, {6, 7, 1}},
     {0, 0, 3, 0, 3, 0, 3},
     103.913},
    {"trifluoroacetic acid",
     {8, 6, 8, 6, 9, 9, 9},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {4, 6, 1}, {4, 7, 1}},
     {1, 0, 0, 0, 0, 0, 0},
     114.023},
    {"tetramethylgermane",
     {6, 32, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     {3, 0, 3, 3, 3},
     132.778},
    {"naphthalene",
     {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 4},
      {2, 3, 4},
      {3, 4, 4},
      {4, 5, 4},
      {5, 6, 4},
      {6, 7, 4},
      {7, 8, 4},
      {8, 9, 4},
      {9, 10, 4},
      {10, 1, 4},
      {9, 4, 4}},
     {1, 1, 1, 0, 1, 1, 1, 1, 0, 1},
     128.171},
    {"caffeine",
     {6, 7, 6, 7, 6, 6, 6, 8, 7, 6, 6, 8, 7, 6},
     {{1, 2, 1},
      {2, 3, 4},
      {3, 4, 4},
      {4, 5, 4},
      {5, 6, 4},
      {6, 7, 4},
      {7, 8, 2},
      {7, 9, 4},
      {9, 10, 1},
      {9, 11, 4},
      {11, 12, 2},
      {11, 13, 4},
      {13, 14, 1},
      {6, 2, 4},
      {13, 5, 4}},
     {3, 0, 1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 3},
     194.191},
    {"acetylene", {6, 6}, {{1, 2, 3}}, {1, 1}, 26.0373},
};

TEST(CTabHydrogen, AgreesWithRDKitOnNeutralMolecules) {
  for (const TRefMolecule& m : kRefMolecules) {
    SCOPED_TRACE(m.Name);
    const Tab t(m.Atoms, m.Bonds);
    Integer total = 0;
    for (Integer i = 1; i <= t.NAtoms(); ++i) {
      EXPECT_EQ(t.NrHAtoms(i), m.TotalHs[i - 1]) << "atom " << i;
      total += m.TotalHs[i - 1];
    }
    EXPECT_EQ(t.CalcMissingH(), total);
    // The average weights are older values; germanium's 72.59 lies 0.055 % below Open
    // Babel's 72.63.
    const Double tolerance = t.AtomCount(32) > 0 ? 6e-4 : 2e-4;
    EXPECT_NEAR(t.CalcChemMolWeight(), m.MolWeight, tolerance * m.MolWeight);
  }
}

TEST(CTabHydrogen, Rules) {
  const struct {
    const char* What;
    std::vector<Byte> Atoms;
    std::vector<Bond> Bonds;
    std::vector<ShortInt> Charges;
    Integer Atom;
    Integer Expected;
  } cases[] = {
      {"methyl carbon", {6, 6}, {{1, 2, 1}}, {}, 1, 3},
      // Kekulé benzene carbon: one single and one double bond, s = 3.
      {"Kekule ring carbon", {6, 6, 6}, {{1, 2, 1}, {1, 3, 2}}, {}, 1, 1},
      // Two aromatic bonds: s = 2, a = 1.
      {"aromatic carbon", {6, 6, 6}, {{1, 2, 4}, {1, 3, 4}}, {}, 1, 1},
      {"ammonium", {7}, {}, {1}, 1, 4},
      // The charge is added for every element: an alkoxide oxygen carries none.
      {"methoxide", {6, 8}, {{1, 2, 1}}, {0, -1}, 2, 0},
      // Isocyanide R-N#C: the nitrogen gives -1, its carbon 1; together 0.
      {"isocyanide nitrogen", {6, 7, 6}, {{1, 2, 1}, {2, 3, 3}}, {}, 2, -1},
      {"isocyanide carbon", {6, 7, 6}, {{1, 2, 1}, {2, 3, 3}}, {}, 3, 1},
      // Nitrile R-C#N: the nitrogen's carbon has two bonds.
      {"nitrile nitrogen", {6, 6, 7}, {{1, 2, 1}, {2, 3, 3}}, {}, 3, 0},
      {"explicit hydrogens count", {8, 1, 1}, {{1, 2, 1}, {1, 3, 1}}, {}, 1, 2},
      {"hydrogen atom", {8, 1}, {{1, 2, 1}}, {}, 2, 0},
      {"element without valence", {26, 6}, {{1, 2, 1}}, {}, 1, 0},
      {"index 0", {6}, {}, {}, 0, 0},
      {"index above NAtoms", {6}, {}, {}, 2, 0},
      {"phosphorus with s = 4", {15, 8, 8, 8}, {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}}, {}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Tab t(c.Atoms, c.Bonds);
    for (std::size_t i = 0; i < c.Charges.size(); ++i)
      t.SetAtCharge(static_cast<Integer>(i + 1), c.Charges[i]);
    EXPECT_EQ(t.NrHAtoms(c.Atom), c.Expected);
  }
  // Methyl isocyanide in all: C2H3N.
  EXPECT_EQ(Tab({6, 7, 6}, {{1, 2, 1}, {2, 3, 3}}).CalcMissingH(), 3);
}

TEST(CTabFormula, OrderAndIsotopes) {
  const struct {
    const char* What;
    std::vector<Byte> Atoms;
    std::vector<Byte> Weights;
    std::vector<Bond> Bonds;
    std::vector<std::array<Integer, 3>> Formula;  // element, mass number, count
  } cases[] = {
      // Ethanol without hydrogens: C 2, H 6, O 1.
      {"ethanol",
       {8, 6, 6},
       {16, 12, 12},
       {{1, 2, 1}, {2, 3, 1}},
       {{6, 12, 2}, {1, 1, 6}, {8, 16, 1}}},
      // Bromochlorofluoroiodomethane with an extra Na and a 13C: listed order C, Cl, Br, I
      // ... and the rest (Na) last; the two carbon isotopes in the order met.
      {"order",
       {11, 53, 35, 6, 17, 9, 6},
       {23, 127, 79, 13, 35, 19, 12},
       {{4, 2, 1}, {4, 3, 1}, {4, 5, 1}, {4, 6, 1}, {4, 7, 1}},
       {{6, 13, 1},
        {6, 12, 1},
        {1, 1, 3},
        {9, 19, 1},
        {17, 35, 1},
        {35, 79, 1},
        {53, 127, 1},
        {11, 23, 1}}},
      // Explicit hydrogens appear through their partners only; a lone H atom not at all.
      {"explicit hydrogen",
       {8, 1, 1, 1},
       {16, 1, 1, 1},
       {{1, 2, 1}, {1, 3, 1}},
       {{1, 1, 2}, {8, 16, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Tab t(c.Atoms, c.Bonds);
    for (std::size_t i = 0; i < c.Weights.size(); ++i)
      t.SetAtWeight(static_cast<Integer>(i + 1), c.Weights[i]);
    TFormulaRec f;
    ASSERT_TRUE(t.CalcMolecularFormula(f));
    ASSERT_EQ(f.FLeng, static_cast<Integer>(c.Formula.size()));
    for (Integer k = 1; k <= f.FLeng; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(f.AtNum[k], c.Formula[k - 1][0]);
      EXPECT_EQ(f.AtWgt[k], c.Formula[k - 1][1]);
      EXPECT_EQ(f.AtCnt[k], c.Formula[k - 1][2]);
    }
  }
}

TEST(CTabFormula, MoreThanTwentyEntriesLeaveTheRecord) {
  // 21 different elements without a valence (Z = 60..80): no hydrogens are counted.
  std::vector<Byte> atoms;
  for (Byte z = 60; z <= 80; ++z) atoms.push_back(z);
  Tab t(atoms, {});
  TFormulaRec f;
  f.FLeng = 1;
  f.AtNum[1] = 99;
  EXPECT_FALSE(t.CalcMolecularFormula(f));
  EXPECT_EQ(f.FLeng, 1);
  EXPECT_EQ(f.AtNum[1], 99);
  atoms.pop_back();
  EXPECT_TRUE(Tab(atoms, {}).CalcMolecularFormula(f));
  EXPECT_EQ(f.FLeng, 20);
}

// ---- coordinates -------------------------------------------------------------------------

TEST(CTabCoordinates, CentreExtentsAndSearch) {
  // A right triangle 0-1-2 with legs 3 and 4 along x and y, bonds 1-2 (3) and 2-3 (5).
  Tab t({6, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
  const Single xyz[3][3] = {{0, 0, 0}, {3, 0, 6}, {0, 4, 0}};
  for (Integer i = 1; i <= 3; ++i)
    for (Integer d = 1; d <= 3; ++d) t.SetAtCoords(i, d, xyz[i - 1][d - 1]);
  EXPECT_TRUE(t.CoordinatesPresent());
  Double cx, cy, cz;
  t.CalcMolCenter(cx, cy, cz);
  EXPECT_DOUBLE_EQ(cx, 1.0);
  EXPECT_DOUBLE_EQ(cy, 4.0 / 3);
  EXPECT_DOUBLE_EQ(cz, 2.0);
  Double minX, minY, maxX, maxY, centX, centY;
  // Four bond entries: 3, 3, 5, 5.
  EXPECT_DOUBLE_EQ(t.CalcMolExtents(minX, minY, maxX, maxY, centX, centY), 4.0);
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 3);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 4);
  EXPECT_DOUBLE_EQ(centX, 1.0);
  EXPECT_DOUBLE_EQ(centY, 4.0 / 3);
  EXPECT_EQ(t.FindAtomInBox(0, 0, 0, 0.5, 0.5, 0.5), 1);
  EXPECT_EQ(t.FindAtomInBox(0, 2, 0, 5, 5, 5), 3);  // the highest index in range
  EXPECT_EQ(t.FindAtomInBox(3, 0, 0, 0.5, 0.5, 0.5), -1);
  Integer closest;
  Double dist;
  t.FindClosestAtom(0, 3, 0, closest, dist);
  EXPECT_EQ(closest, 3);
  EXPECT_DOUBLE_EQ(dist, 1.0);
  t.FindClosestAtom(0, 2, 0, closest, dist);  // tie between atoms 1 and 3: the first
  EXPECT_EQ(closest, 1);
  EXPECT_DOUBLE_EQ(dist, 2.0);
  // Negative coordinates are clamped into the starting box of 0 .. 10000 and 0 .. 7000.
  t.SetAtCoords(1, 1, -2.0f);
  t.SetAtCoords(3, 2, 8000.0f);
  t.CalcMolExtents(minX, minY, maxX, maxY, centX, centY);
  EXPECT_EQ(minX, -2);
  EXPECT_EQ(maxY, 8000);
  Integer changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  t.SetCoordinatesPresent(true);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(t.CoordinatesPresent());
  t.SetCoordinatesPresent(false);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(t.CoordinatesPresent());
}

TEST(CTabCoordinates, FewerThanTwoAtoms) {
  for (Integer n : {0, 1}) {
    SCOPED_TRACE(n);
    Tab t(std::vector<Byte>(static_cast<std::size_t>(n), 6), {});
    Double minX, minY, maxX, maxY, centX, centY;
    EXPECT_EQ(t.CalcMolExtents(minX, minY, maxX, maxY, centX, centY), 0.0);
    EXPECT_EQ(std::vector<Double>({minX, minY, maxX, maxY, centX, centY}),
              std::vector<Double>({1, 1, 10000, 7000, 5000, 3500}));
  }
  TCTab empty;
  Double cx = 1, cy = 1, cz = 1;
  empty.CalcMolCenter(cx, cy, cz);
  EXPECT_EQ(std::vector<Double>({cx, cy, cz}), std::vector<Double>({0, 0, 0}));
  EXPECT_EQ(empty.FindAtomInBox(0, 0, 0, 1, 1, 1), -1);
  Integer closest = 5;
  Double dist = 0;
  empty.FindClosestAtom(0, 0, 0, closest, dist);
  EXPECT_EQ(closest, 0);
  EXPECT_EQ(dist, 1.7E308);
}

// ---- CAS number --------------------------------------------------------------------------

TEST(CTabCAS, SetCASNr) {
  const struct {
    const char* Text;
    Integer Stored;
  } cases[] = {
      {"  50-00-0  ", 50000}, {"50-0-00", 7732185},      {"50-00-1", 7732185},
      {"7732-18-5", 7732185}, {"2147483-64-8", 7732185},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TCTab t;
    t.SetBinCASNr(7732185);
    Integer changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    t.SetCASNr(Utf8ToString(c.Text));
    EXPECT_EQ(t.BinCASNr(), c.Stored);
    EXPECT_EQ(changes, 1);
  }
  TCTab t;
  t.SetBinCASNr(7732185);
  EXPECT_EQ(t.CASNr(), u"7732-18-5");
  EXPECT_TRUE(t.CheckCASNr(64175));
  EXPECT_FALSE(t.CheckCASNr(64176));
}

TEST(CTab, ClearResetsAndFires) {
  Tab t({6, 8}, {{1, 2, 2}});
  t.SetStrucName(u"x");
  t.SetBinCASNr(50000);
  t.SetCoordUnits(cuPixel);
  Integer changes = 0;
  t.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &t);
    ++changes;
  };
  t.Clear();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.NAtoms(), 0);
  EXPECT_EQ(t.StrucName(), u"");
  EXPECT_EQ(t.BinCASNr(), 0);
  EXPECT_EQ(t.CoordUnits(), cuUnknown);
  t.SetNAtoms(2);
  EXPECT_EQ(t.AtNum(1), 0);
  EXPECT_EQ(t.NBonds(1), 0);
}

}  // namespace
}  // namespace kyt
