// Rings, ring attributes, chain stripping, group counts, neighbourhood codes, comparison, the
// atom template filter, the substructure search and the principal-axis rotation of TCTab.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/KYT_filesys.h"
#include "molecule/KYT_cstruct.h"
#include "platform/sys/files.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Bond;
using test::Tab;

struct TMol {
  const char* Name;
  std::vector<Byte> Atoms;
  std::vector<Bond> Bonds;
};

// ---- rings ------------------------------------------------------------------------------------

struct TRingCase {
  TMol Mol;
  Integer Cyclomatic;          // bonds - atoms + 1 (RDKit: GetNumBonds - GetNumAtoms + 1)
  std::vector<Integer> Sizes;  // ring sizes of FindSSSR, sorted
};

// Atoms and bonds as RDKit lists them (Chem.MolFromSmiles, aromatic bonds as type 4), the
// ring sizes those of Chem.GetSSSR (RDKit 2022.09.3, which gives the symmetrized set: three
// six-rings for bicyclo[2.2.2]octane, six faces of cubane, four six-rings of adamantane). The
// Part's walk gives the same sets: every ring that is the smallest through some atom and not
// yet in the list is entered, which for these cage molecules are exactly the symmetric rings.
// Script: tests/data/molecule/make_ring_rows.py.
const TRingCase kRings[] = {
    {{"propane", {6, 6, 6}, {{1, 2, 1}, {2, 3, 1}}}, 0, {}},
    {{"benzene",
      {6, 6, 6, 6, 6, 6},
      {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}}},
     1,
     {6}},
    {{"naphthalene",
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
       {9, 4, 4}}},
     2,
     {6, 6}},
    {{"norbornane",
      {6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}, {6, 1, 1}, {7, 3, 1}}},
     2,
     {5, 5}},
    {{"bicyclo[2.2.2]octane",
      {6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 1},
       {4, 5, 1},
       {5, 6, 1},
       {6, 7, 1},
       {7, 8, 1},
       {6, 1, 1},
       {8, 3, 1}}},
     2,
     {6, 6, 6}},
    {{"cubane",
      {6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 1},
       {4, 5, 1},
       {5, 6, 1},
       {6, 7, 1},
       {7, 8, 1},
       {4, 1, 1},
       {6, 1, 1},
       {7, 2, 1},
       {8, 3, 1},
       {8, 5, 1}}},
     5,
     {4, 4, 4, 4, 4, 4}},
    {{"spiro[4.5]decane",
      {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 1},
       {4, 5, 1},
       {5, 6, 1},
       {4, 7, 1},
       {7, 8, 1},
       {8, 9, 1},
       {9, 10, 1},
       {6, 1, 1},
       {10, 4, 1}}},
     2,
     {5, 6}},
    {{"indane",
      {6, 6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 4},
       {4, 5, 4},
       {5, 6, 4},
       {6, 7, 4},
       {7, 8, 4},
       {8, 9, 1},
       {9, 1, 1},
       {8, 3, 4}}},
     2,
     {5, 6}},
    {{"adamantane",
      {6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 1},
       {4, 5, 1},
       {5, 6, 1},
       {6, 7, 1},
       {7, 8, 1},
       {8, 9, 1},
       {8, 10, 1},
       {6, 1, 1},
       {9, 2, 1},
       {10, 4, 1}}},
     3,
     {6, 6, 6, 6}},
    {{"cyclopropylcyclohexane",
      {6, 6, 6, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1},
       {2, 3, 1},
       {3, 4, 1},
       {4, 5, 1},
       {5, 6, 1},
       {6, 7, 1},
       {7, 8, 1},
       {8, 9, 1},
       {3, 1, 1},
       {9, 4, 1}}},
     2,
     {3, 6}},
};

// Whether the atoms of a ring, in ring order, are bonded one to the next and the last to the
// first.
bool IsRing(const TCTab& t, const RingType& r) {
  for (Integer i = 1; i <= r.RingSize; ++i) {
    const Integer next = r.AtList[i == r.RingSize ? 1 : i + 1];
    if (t.CheckConnect(r.AtList[i], next) == 0) return false;
  }
  return true;
}

TEST(CTabRings, RingCountsAndSSSRAgreeWithRDKit) {
  for (const TRingCase& c : kRings) {
    SCOPED_TRACE(c.Mol.Name);
    Tab t(c.Mol.Atoms, c.Mol.Bonds);
    EXPECT_EQ(t.RingsInMolecule(), c.Cyclomatic);
    // Labels in AtFlag are lost to every ring search.
    for (Integer i = 1; i <= t.NAtoms(); ++i) t.SetAtFlag(i, 7);
    RingListType rings;
    EXPECT_EQ(t.FindSSSR(rings), static_cast<Integer>(c.Sizes.size()));
    std::vector<Integer> sizes;
    for (Integer r = 1; r <= rings.NrOfRings; ++r) {
      sizes.push_back(rings.RList[r].RingSize);
      EXPECT_TRUE(IsRing(t, rings.RList[r])) << r;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.Sizes);
    for (Integer i = 1; i <= t.NAtoms(); ++i) EXPECT_EQ(t.AtFlag(i), 0) << i;
  }
}

TEST(CTabRings, ShortestRingsThroughOneAtom) {
  // Naphthalene's shared atom 4 lies in both six-rings; atom 1 in one of them.
  const TRingCase& n = kRings[2];
  Tab t(n.Mol.Atoms, n.Mol.Bonds);
  RingListType rings;
  EXPECT_EQ(t.FindShortestRings(4, rings), 2);
  EXPECT_EQ(t.FindShortestRings(1, rings), 1);
  EXPECT_EQ(rings.RList[1].RingSize, 6);
  EXPECT_EQ(rings.RList[1].AtList[1], 1);  // the walk starts at the atom
  EXPECT_TRUE(IsRing(t, rings.RList[1]));
  // Norbornane's bridgehead 3: both five-rings, not the six-ring around the outside.
  Tab nb(kRings[3].Mol.Atoms, kRings[3].Mol.Bonds);
  EXPECT_EQ(nb.FindShortestRings(3, rings), 2);
  EXPECT_EQ(rings.RList[1].RingSize, 5);
  EXPECT_EQ(rings.RList[2].RingSize, 5);
  // A chain atom lies in no ring; an index outside the table searches nothing.
  Tab p(kRings[0].Mol.Atoms, kRings[0].Mol.Bonds);
  EXPECT_EQ(p.FindShortestRings(2, rings), 0);
  rings.NrOfRings = 5;
  EXPECT_EQ(p.FindShortestRings(4, rings), 0);
  EXPECT_EQ(rings.NrOfRings, 0);
  EXPECT_EQ(p.FindShortestRings(0, rings), 0);
}

TEST(CTabRings, RingInRingList) {
  RingListType list;
  RingType ring;
  ring.RingSize = 3;
  ring.AtList[1] = 1;
  ring.AtList[2] = 2;
  ring.AtList[3] = 3;
  EXPECT_FALSE(RingInRingList(ring, list));  // empty list
  list.NrOfRings = 2;
  list.RList[1].RingSize = 2;
  list.RList[1].AtList[1] = 1;
  list.RList[1].AtList[2] = 2;
  list.RList[2].RingSize = 4;
  for (Integer i = 1; i <= 4; ++i) list.RList[2].AtList[i] = static_cast<Byte>(5 - i);
  EXPECT_TRUE(RingInRingList(ring, list));  // within ring 2, sizes not compared
  ring.AtList[3] = 5;
  EXPECT_FALSE(RingInRingList(ring, list));  // 1, 2 in ring 1 and 2, but 5 in neither
}

TEST(CTabRings, Attributes) {
  // Benzene: every atom $28 (six-ring $08 + ring atom $20).
  {
    Tab t(kRings[1].Mol.Atoms, kRings[1].Mol.Bonds);
    EXPECT_EQ(t.CalcAttributes(), 1);
    for (Integer i = 1; i <= 6; ++i) EXPECT_EQ(t.AtAttrib(i), 0x28) << i;
  }
  // Naphthalene: the shared atoms 4 and 9 $B8 ($28, $80 for the second ring, $10 for three
  // bonds), the others $28.
  {
    Tab t(kRings[2].Mol.Atoms, kRings[2].Mol.Bonds);
    EXPECT_EQ(t.CalcAttributes(), 2);
    for (Integer i = 1; i <= 10; ++i) EXPECT_EQ(t.AtAttrib(i), i == 4 || i == 9 ? 0xB8 : 0x28) << i;
  }
  // Propane: ends $41, middle $01. Cyclopropylcyclohexane: the three-ring $22, the six-ring
  // $28, the two atoms joining them $32 and $38 (three bonds); all slots beyond are cleared.
  {
    Tab t(kRings[0].Mol.Atoms, kRings[0].Mol.Bonds);
    t.SetAtAttrib(2, 0xFF);
    EXPECT_EQ(t.CalcAttributes(), 0);
    EXPECT_EQ(t.AtAttrib(1), 0x41);
    EXPECT_EQ(t.AtAttrib(2), 0x01);
    EXPECT_EQ(t.AtAttrib(3), 0x41);
    Tab c(kRings[9].Mol.Atoms, kRings[9].Mol.Bonds);
    EXPECT_EQ(c.CalcAttributes(), 2);
    const Integer expected[] = {0x22, 0x22, 0x32, 0x38, 0x28, 0x28, 0x28, 0x28, 0x28};
    for (Integer i = 1; i <= 9; ++i) EXPECT_EQ(c.AtAttrib(i), expected[i - 1]) << i;
    // Cyclopentane-fused norbornane: five-rings $24.
    Tab n(kRings[3].Mol.Atoms, kRings[3].Mol.Bonds);
    n.CalcAttributes();
    EXPECT_EQ(n.AtAttrib(1), 0x24);
    EXPECT_EQ(n.AtAttrib(3), 0x24 | 0x80 | 0x10);
    n.ClearAttributes();
    for (Integer i = 1; i <= 7; ++i) EXPECT_EQ(n.AtAttrib(i), 0);
  }
}

TEST(CTabRings, StripChains) {
  // C-C-C: everything goes.
  {
    Tab t({6, 6, 6}, {{1, 2, 1}, {2, 3, 1}});
    EXPECT_EQ(t.StripfromChains(), 0);
    EXPECT_EQ(t.NAtoms(), 0);
  }
  // Toluene: the methyl goes, the ring stays; two rings joined by a chain keep the chain.
  {
    Tab t({6, 6, 6, 6, 6, 6, 6},
          {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}});
    EXPECT_EQ(t.StripfromChains(), 6);
    for (Integer i = 1; i <= 6; ++i) EXPECT_EQ(t.NBonds(i), 2) << i;
    // cyclopropyl-CH2-CH2-cyclopropyl with a methyl on the chain
    Tab d({6, 6, 6, 6, 6, 6, 6, 6, 6}, {{1, 2, 1},
                                        {2, 3, 1},
                                        {3, 1, 1},
                                        {3, 4, 1},
                                        {4, 5, 1},
                                        {5, 6, 1},
                                        {6, 7, 1},
                                        {7, 8, 1},
                                        {8, 6, 1},
                                        {4, 9, 1}});
    EXPECT_EQ(d.StripfromChains(), 8);
  }
  // FindNextEndAtom: the first atom from AtIx on with one bond.
  Tab p({6, 6, 6, 8}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
  EXPECT_EQ(p.FindNextEndAtom(1), 1);
  EXPECT_EQ(p.FindNextEndAtom(2), 3);
  EXPECT_EQ(p.FindNextEndAtom(5), 0);
  EXPECT_EQ(p.FindNextEndAtom(-3), 1);
}

// ---- fragments ----------------------------------------------------------------------------------

struct TFragCase {
  TMol Mol;
  std::vector<std::pair<FrgType, Integer>> Counts;  // groups not listed count 0
};

// Molecules without hydrogens; counts worked by hand from the group definitions. Where the
// definitions agree with SMARTS, RDKit's counts (GetSubstructMatches) are the same: COOH
// "[CX3](=O)[OX2H1]" 1 in acetic acid, COO "[CX3](=O)[OX2][#6]" 1 in methyl acetate, NR2
// "[NX3;H0;!$(N-C=O)]([#6])([#6])[#6]" 1 in trimethylamine and 0 in N,N-dimethylacetamide,
// CONR2 "[CX3](=O)[NX3]" 1 in N,N-dimethylacetamide, CHO "[CX3H1](=O)" 1 in acetaldehyde, CN
// "C#N" 1 in acetonitrile, PhOH "[OH]c" and AnyOH "[OX2H1]" 1 in phenol, AroCl "Clc" 1 in
// chlorobenzene, COX "C(=O)[Cl,Br,I]" 1 in acetyl chloride, AnySO "S=O" 1 in DMSO, NH2
// "[NX3H2][#6;!$(C=O)]" 1 in methylamine, NHR 1 in dimethylamine. They differ for urea (the
// definition's CONR2 wants exactly one nitrogen: 0, NCON 1).
const TFragCase kFrags[] = {
    {{"acetic acid", {6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
     {{NSglBnd, 2}, {NCCSgl, 1}, {NDblBnd, 1}, {NBranch, 1}, {COOH, 1}, {AnyCO, 1}, {AnyOH, 1}}},
    {{"methyl acetate", {6, 6, 8, 8, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}}},
     {{NSglBnd, 3}, {NCCSgl, 1}, {NDblBnd, 1}, {NBranch, 1}, {COO, 1}, {AnyCO, 1}, {OCH3, 1}}},
    {{"trimethylamine", {7, 6, 6, 6}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
     {{NSglBnd, 3}, {NBranch, 1}, {NR2, 1}}},
    {{"N,N-dimethylacetamide",
      {6, 6, 8, 7, 6, 6},
      {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {4, 6, 1}}},
     {{NSglBnd, 4}, {NCCSgl, 1}, {NDblBnd, 1}, {NBranch, 2}, {AnyCO, 1}, {CONR2, 1}}},
    {{"urea", {7, 6, 8, 7}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
     {{NSglBnd, 2}, {NDblBnd, 1}, {NBranch, 1}, {AnyCO, 1}, {NCON, 1}}},
    {{"acetaldehyde", {6, 6, 8}, {{1, 2, 1}, {2, 3, 2}}},
     {{NSglBnd, 1}, {NCCSgl, 1}, {NDblBnd, 1}, {AnyCO, 1}, {CHO, 1}}},
    {{"acetonitrile", {6, 6, 7}, {{1, 2, 1}, {2, 3, 3}}},
     {{NSglBnd, 1}, {NCCSgl, 1}, {NTrplBnd, 1}, {CN, 1}}},
    {{"phenol",
      {8, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}}},
     {{NSglBnd, 1}, {NAroBnd, 6}, {NBranch, 1}, {AnyOH, 1}, {PhOH, 1}}},
    {{"chlorobenzene",
      {17, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}}},
     {{NSglBnd, 1}, {NAroBnd, 6}, {NBranch, 1}, {XCnt, 1}, {AroCl, 1}}},
    {{"bromobenzene",
      {35, 6, 6, 6, 6, 6, 6},
      {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}}},
     {{NSglBnd, 1}, {NAroBnd, 6}, {NBranch, 1}, {XCnt, 1}, {AroBr, 1}}},
    {{"nitromethane N(=O)=O", {6, 7, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}}},
     {{NSglBnd, 1}, {NDblBnd, 2}, {NBranch, 1}, {NO2, 1}}},
    {{"acetyl chloride", {6, 6, 8, 17}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
     {{NSglBnd, 2}, {NCCSgl, 1}, {NDblBnd, 1}, {NBranch, 1}, {XCnt, 1}, {AnyCO, 1}, {COX, 1}}},
    {{"DMSO", {6, 16, 8, 6}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}},
     {{NSglBnd, 2}, {NDblBnd, 1}, {NBranch, 1}, {AnySO, 1}}},
    {{"methylamine", {6, 7}, {{1, 2, 1}}}, {{NSglBnd, 1}, {NH2, 1}}},
    {{"dimethylamine", {6, 7, 6}, {{1, 2, 1}, {2, 3, 1}}}, {{NSglBnd, 2}, {NHR, 1}}},
    {{"nitrosomethane", {6, 7, 8}, {{1, 2, 1}, {2, 3, 2}}}, {{NSglBnd, 1}, {NDblBnd, 1}, {NO, 1}}},
    // N2 has two bonds: slot 1 single (to C1) and partner 2 a nitrogen with one single bond.
    {{"methylhydrazine", {6, 7, 7}, {{1, 2, 1}, {2, 3, 1}}}, {{NSglBnd, 2}, {NNH2, 1}}},
    {{"ethene, ethyne", {6, 6, 6, 6}, {{1, 2, 2}, {3, 4, 3}}},
     {{NDblBnd, 1}, {NCCDbl, 1}, {NTrplBnd, 1}, {NCCTrpl, 1}}},
};

TEST(CTabFragments, GroupCounts) {
  for (const TFragCase& c : kFrags) {
    SCOPED_TRACE(c.Mol.Name);
    Tab t(c.Mol.Atoms, c.Mol.Bonds);
    for (Integer g = NSglBnd; g <= NNH2; ++g) {
      Integer expected = 0;
      for (const auto& [grp, n] : c.Counts)
        if (grp == g) expected = n;
      EXPECT_EQ(t.FragmentCount(static_cast<FrgType>(g)), expected) << "group " << g;
    }
    EXPECT_EQ(t.FragmentCount(static_cast<FrgType>(29)), 0);
  }
  // The charge-separated nitro group, as RDKit and most files write it, counts like the neutral
  // one: RDKit's fr_nitro gives 1 for C[N+](=O)[O-] and 0 for C[N+](=O)O (no oxide). The
  // nitrogen of charge 3 with a single-bonded oxygen counts as the group was first defined.
  Tab n({6, 7, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  EXPECT_EQ(n.FragmentCount(NO2), 0);
  n.SetAtCharge(2, 1);
  EXPECT_EQ(n.FragmentCount(NO2), 0);
  n.SetAtCharge(4, -1);
  EXPECT_EQ(n.FragmentCount(NO2), 1);
  n.SetAtCharge(2, 3);
  n.SetAtCharge(4, 0);
  EXPECT_EQ(n.FragmentCount(NO2), 1);
  // 1,4-dinitrobenzene, O=[N+]([O-])c1ccc(cc1)[N+](=O)[O-]: fr_nitro 2.
  Tab d({6, 6, 6, 6, 6, 6, 7, 8, 8, 7, 8, 8}, {{1, 2, 4},
                                               {2, 3, 4},
                                               {3, 4, 4},
                                               {4, 5, 4},
                                               {5, 6, 4},
                                               {6, 1, 4},
                                               {1, 7, 1},
                                               {7, 8, 2},
                                               {7, 9, 1},
                                               {4, 10, 1},
                                               {10, 11, 2},
                                               {10, 12, 1}});
  for (Integer a : {7, 10}) d.SetAtCharge(a, 1);
  for (Integer a : {9, 12}) d.SetAtCharge(a, -1);
  EXPECT_EQ(d.FragmentCount(NO2), 2);
}

TEST(CTabFragments, NeighbourhoodCode) {
  // Acetic acid's carboxyl carbon: c = 3; neighbours O double 5*4+2 = 22, O single 21, C
  // single 13, sorted descending at bits 4, 10, 16: 3 + 22*16 + 21*1024 + 13*65536 = 873827.
  Tab t({6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  Integer outer = -1;
  EXPECT_EQ(t.FragmentCode(2, outer), 873827);
  EXPECT_EQ(outer, 0);  // all three neighbours are terminal
  EXPECT_EQ(FragmentStr(873827), u"C2O1O1C");
  EXPECT_EQ(t.FragmentCode(1, outer), 3 + (3 * 4 + 1) * 16);  // the methyl: one C neighbour
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(FragmentStr(3 + 13 * 16), u"C1C");
  // An aromatic bond prints as "4"; atomic number 0 as "RR".
  EXPECT_EQ(FragmentStr(15 + (3 * 4 + 0) * 16), u"RR4C");
  // Five bonds: -2. Sodium: -1 with no outer bonds; a partner outside the table: -1.
  Tab p({15, 17, 17, 17, 17, 17, 11, 8},
        {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {8, 7, 1}});
  EXPECT_EQ(p.FragmentCode(1, outer), -2);
  EXPECT_EQ(p.FragmentCode(7, outer), -1);
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(p.FragmentCode(8, outer), -1);
  EXPECT_EQ(FragmentStr(-1), u"ERROR");
  EXPECT_EQ(FragmentStr(-2), u"ERROR");
}

// ---- comparison and template ------------------------------------------------------------------

TEST(CTabCompare, DifferenceBits) {
  Tab a({6, 8}, {{1, 2, 2}});
  Tab b({6, 8}, {{1, 2, 2}});
  EXPECT_EQ(a.CompareWith(b), 0);
  b.SetStrucName(u"X");
  a.SetStrucName(u"x");
  EXPECT_EQ(a.CompareWith(b), 0);  // names compared in upper case
  b.SetCoordUnits(cuAngstrom);
  b.SetBinCASNr(50000);
  b.SetAtWeight(1, 13);
  b.SetAtFlag(2, 1);
  b.SetAtAttrib(1, 1);
  b.SetAtCharge(2, -1);
  b.SetAtCoords(1, 2, 1.5f);
  EXPECT_EQ(a.CompareWith(b), 0x4 | 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x400);
  Tab c({6, 8, 1}, {{1, 2, 1}, {2, 3, 1}});
  EXPECT_EQ(a.CompareWith(c), 0x1 | 0x2 | 0x10 | 0x20 | 0x1000 | 0x2000);
  Tab d({6, 8}, {{1, 2, 1}});
  d.SetStrucName(u"x");
  d.SetAtCoords(2, 1, 1);
  d.SetAtCoords(2, 3, 1);
  EXPECT_EQ(a.CompareWith(d), 0x2000 | 0x200 | 0x800);
}

TEST(CTabCompare, SumForContained) {
  Tab target({6, 6, 6, 8}, {});
  EXPECT_TRUE(target.SumForContained(Tab({8, 6}, {})));
  EXPECT_FALSE(target.SumForContained(Tab({8, 8}, {})));  // two oxygens against one
  EXPECT_FALSE(target.SumForContained(Tab({6, 6, 6, 6, 6}, {})));
  EXPECT_TRUE(target.SumForContained(Tab({}, {})));
}

TEST(CTabCompare, MatchAtomTemplate) {
  // Acetic acid: C1 (one single), C2 (single, double, single), O3 (double), O4 (single).
  Tab t({6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  auto match = [&](ShortInt an, ShortInt nb, std::vector<Byte> types) {
    BondListType typB{};
    for (std::size_t k = 0; k < types.size(); ++k) typB[static_cast<Integer>(k + 1)] = types[k];
    AtListType m;
    m.AtList[5] = 99;
    t.MatchAtomTemplate(an, nb, typB, m);
    EXPECT_EQ(m.AtList[m.NrAtoms + 1], 0);  // the list is cleared beyond the entries
    return std::vector<Integer>(m.AtList.Items.begin(), m.AtList.Items.begin() + m.NrAtoms);
  };
  EXPECT_EQ(match(0, 0, {}), (std::vector<Integer>{1, 2, 3, 4}));
  EXPECT_EQ(match(6, 0, {}), (std::vector<Integer>{1, 2}));
  EXPECT_EQ(match(-6, 0, {}), (std::vector<Integer>{3, 4}));
  EXPECT_EQ(match(0, 1, {}), (std::vector<Integer>{1, 3, 4}));
  EXPECT_EQ(match(0, -1, {}), (std::vector<Integer>{2}));
  EXPECT_EQ(match(0, 0, {2}), (std::vector<Integer>{2, 3}));
  EXPECT_EQ(match(0, 0, {0, 1, 0}), (std::vector<Integer>{1, 2, 4}));
  // Each entry needs a bond of its own: two single bonds only at C2.
  EXPECT_EQ(match(0, 0, {1, 1}), (std::vector<Integer>{2}));
  EXPECT_EQ(match(0, 0, {1, 1, 1}), (std::vector<Integer>{}));
}

// ---- substructure search ----------------------------------------------------------------------

struct TSubCase {
  const char* What;
  std::vector<Byte> QAtoms;
  std::vector<Bond> QBonds;
  std::vector<Byte> TAtoms;
  std::vector<Bond> TBonds;
  bool Found;
};

// Rows made by tests/data/molecule/make_substructure_rows.py: the atoms and bonds as RDKit
// lists them for the SMILES named, and RDKit's HasSubstructMatch (RDKit 2022.09.3). The search
// compares bond types here, as RDKit does.
const TSubCase kSubRows[] = {
    {"c1ccccc1 in Cc1ccccc1",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 4}, {7, 2, 4}},
     true},
    {"CCCCC in CC1(C)CC1",
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}},
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {4, 5, 1}, {5, 2, 1}},
     false},
    {"C(CC)CC in C1CCC1.C",
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {4, 5, 1}},
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}},
     false},
    {"C1CCCCC1 in CCCCCC",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}},
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}},
     false},
    {"CCCCCC in C1CCCCC1",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}},
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}},
     true},
    {"c1ccccc1 in C1CCCCC1",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}},
     false},
    {"CC(=O)O in CC(=O)[O-].[Na+]",
     {6, 6, 8, 8},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}},
     {6, 6, 8, 8, 11},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}},
     true},
    {"CCCCCCC in CCCCCC",
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}},
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}},
     false},
    {"CCO in COC", {6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}, {6, 8, 6}, {{1, 2, 1}, {2, 3, 1}}, false},
    {"CC(C)C in CC(C)(C)C",
     {6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}},
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     true},
    {"CC(C)(C)C in CC(C)C",
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     {6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}},
     false},
    {"C1CC1 in C1C2C1C2",
     {6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}},
     {6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {3, 1, 1}, {4, 2, 1}},
     true},
    {"C1CCC1 in C1C2C1C2",
     {6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}},
     {6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {3, 1, 1}, {4, 2, 1}},
     true},
    {"CO.C in CO", {6, 8, 6}, {{1, 2, 1}}, {6, 8}, {{1, 2, 1}}, false},
    {"CO.C in CCO", {6, 8, 6}, {{1, 2, 1}}, {6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}, true},
    {"c1ccncc1 in c1ccccc1",
     {6, 6, 6, 7, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     false},
    {"c1ccncc1 in CN1CCCC1c1cccnc1",
     {6, 6, 6, 7, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
     {6, 7, 6, 6, 6, 6, 6, 6, 6, 6, 7, 6},
     {{1, 2, 1},
      {2, 3, 1},
      {3, 4, 1},
      {4, 5, 1},
      {5, 6, 1},
      {6, 7, 1},
      {7, 8, 4},
      {8, 9, 4},
      {9, 10, 4},
      {10, 11, 4},
      {11, 12, 4},
      {6, 2, 1},
      {12, 7, 4}},
     true},
    {"c1ccc2ccccc2c1 in c1ccccc1C",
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
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 7, 1}, {6, 1, 4}},
     false},
    {"C1CCCCC1 in CC1CCCCC1",
     {6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}},
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}, {7, 2, 1}},
     true},
    {"OC(=O)c1ccccc1 in CC(=O)Oc1ccccc1C(=O)O",
     {8, 6, 8, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1},
      {2, 3, 2},
      {2, 4, 1},
      {4, 5, 4},
      {5, 6, 4},
      {6, 7, 4},
      {7, 8, 4},
      {8, 9, 4},
      {9, 4, 4}},
     {6, 6, 8, 8, 6, 6, 6, 6, 6, 6, 6, 8, 8},
     {{1, 2, 1},
      {2, 3, 2},
      {2, 4, 1},
      {4, 5, 1},
      {5, 6, 4},
      {6, 7, 4},
      {7, 8, 4},
      {8, 9, 4},
      {9, 10, 4},
      {10, 11, 1},
      {11, 12, 2},
      {11, 13, 1},
      {10, 5, 4}},
     true},
    {"NC=O in CC(=O)N(C)C",
     {7, 6, 8},
     {{1, 2, 1}, {2, 3, 2}},
     {6, 6, 8, 7, 6, 6},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {4, 6, 1}},
     true},
    {"C1CC2CCC1C2 in C1CC2CCC1CC2",
     {6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 7, 1}, {6, 1, 1}, {7, 3, 1}},
     {6, 6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1},
      {2, 3, 1},
      {3, 4, 1},
      {4, 5, 1},
      {5, 6, 1},
      {6, 7, 1},
      {7, 8, 1},
      {6, 1, 1},
      {8, 3, 1}},
     false},
    {"C12C3C4C1C5C2C3C45 in C1CC2CCC1CC2",
     {6, 6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1},
      {2, 3, 1},
      {3, 4, 1},
      {4, 5, 1},
      {5, 6, 1},
      {6, 7, 1},
      {7, 8, 1},
      {4, 1, 1},
      {6, 1, 1},
      {7, 2, 1},
      {8, 3, 1},
      {8, 5, 1}},
     {6, 6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1},
      {2, 3, 1},
      {3, 4, 1},
      {4, 5, 1},
      {5, 6, 1},
      {6, 7, 1},
      {7, 8, 1},
      {6, 1, 1},
      {8, 3, 1}},
     false},
    {"ClC(Cl)Cl in ClC(Cl)(Cl)Cl",
     {17, 6, 17, 17},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}},
     {17, 6, 17, 17, 17},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     true},
    {"CC(C)(C)C in C1CCC1.C1CCC1.C",
     {6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {2, 5, 1}},
     {6, 6, 6, 6, 6, 6, 6, 6, 6},
     {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {5, 6, 1}, {6, 7, 1}, {7, 8, 1}, {4, 1, 1}, {8, 5, 1}},
     false},
};

TEST(CTabSubstructure, AgreesWithRDKit) {
  for (const TSubCase& c : kSubRows) {
    SCOPED_TRACE(c.What);
    Tab q(c.QAtoms, c.QBonds);
    Tab t(c.TAtoms, c.TBonds);
    AtFlagType marks;
    const bool found = t.SearchSubStruc(q, marks, true);
    EXPECT_EQ(found, c.Found);
    // The marks are the target atoms of the match found: as many as query atoms, and a
    // failed search leaves none (also of sub-matches inside a failed assignment).
    Integer n = 0;
    for (Integer i = 1; i <= MaxCTAtoms; ++i) n += marks[i];
    EXPECT_EQ(n, found ? q.NAtoms() : 0);
  }
}

TEST(CTabSubstructure, BenzeneInToluene) {
  const TSubCase& c = kSubRows[0];
  Tab q(c.QAtoms, c.QBonds);
  Tab t(c.TAtoms, c.TBonds);  // toluene: C1 methyl, C2..C7 the ring
  AtFlagType marks;
  ASSERT_TRUE(t.SearchSubStruc(q, marks, true));
  for (Integer i = 1; i <= 7; ++i) EXPECT_EQ(marks[i], i == 1 ? 0 : 1) << i;
  // Without comparing bonds benzene is found in cyclohexane too.
  Tab cy({6, 6, 6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
  EXPECT_FALSE(cy.SearchSubStruc(q, marks, true));
  EXPECT_TRUE(cy.SearchSubStruc(q, marks, false));
}

TEST(CTabSubstructure, AttributesAndStartAtom) {
  // With attributes, a ring carbon of the query needs a ring carbon of the target: methyl-
  // cyclopropane's chain carbon C1 ($41) is no match for a query carbon marked as in a
  // three-ring ($22).
  Tab target({6, 6, 6, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 2, 1}});
  target.CalcAttributes();
  Tab q({6, 6}, {{1, 2, 1}});
  AtFlagType marks;
  EXPECT_TRUE(target.SearchSubStruc(q, marks, true));
  q.SetAtAttrib(1, 0x22);
  q.SetAtAttrib(2, 0x22);
  ASSERT_TRUE(target.SearchSubStruc(q, marks, true));
  EXPECT_EQ(marks[1], 0);
  q.SetAtAttrib(1, 0x24);  // a five-ring atom: none in the target
  EXPECT_FALSE(target.SearchSubStruc(q, marks, true));
  // A charged target atom is found by an uncharged query atom (the charge is not compared).
  Tab ion({8, 6}, {{1, 2, 1}});
  ion.SetAtCharge(1, -1);
  EXPECT_TRUE(ion.SearchSubStruc(Tab({6, 8}, {{1, 2, 1}}), marks, true));
}

TEST(CTabSubstructure, TraceOnlyWhenAsked) {
  test::TempDir dir;
  const String before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.U()));
  Tab t({6, 8, 6}, {{1, 2, 1}, {2, 3, 1}});
  Tab q({8, 6}, {{1, 2, 1}});
  AtFlagType marks;
  EXPECT_TRUE(t.SearchSubStruc(q, marks, true));
  EXPECT_FALSE(FileExists(dir.U("substrct.txt")));  // off by default: nothing written
  SetSubStrucTraceFile(dir.U("trace.txt"));
  EXPECT_EQ(SubStrucTraceFile(), dir.U("trace.txt"));
  EXPECT_TRUE(t.SearchSubStruc(q, marks, true));
  // More atoms or more rings in the query: False before any pair is tried.
  EXPECT_FALSE(t.SearchSubStruc(Tab({6, 8, 6, 6}, {}), marks, true));
  EXPECT_FALSE(t.SearchSubStruc(Tab({6, 8, 6}, {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}}), marks, true));
  SetSubStrucTraceFile(u"");
  ASSERT_TRUE(SetCurrentDir(before));
  // O2 first (the start query atom is the first that is not carbon), then C1 beside it.
  EXPECT_EQ(dir.Get("trace.txt"),
            "level=0  0 0 2 1\r\nT F\r\n"
            "level=1  2 1 1 2\r\nT F\r\nfinal: T\r\n--------------\r\n"
            "final: T\r\n--------------\r\n");
  EXPECT_FALSE(FileExists(dir.U("substrct.txt")));
}

// ---- principal axes -----------------------------------------------------------------------------

TEST(CTabGeometry, RotateWithPCA) {
  // Expected: numpy (1.24) once: d = [x, y, 0] per atom, v = eigh(cov(d.T, ddof=1)) ordered by
  // descending eigenvalue (13009.28, 1194.05, 0), round(d @ v[:, i]) (halves to even). An
  // eigenvector's sign is free, so each axis is compared up to one sign.
  const Single xy[6][2] = {{0, 0}, {100, 50}, {200, 90}, {300, 160}, {150, 40}, {80, 120}};
  const Single expected[3][6] = {
      {0, -112, -219, -340, -153, -124}, {0, -2, 5, -15, 29, -74}, {0, 0, 0, 0, 0, 0}};
  Tab t({6, 6, 6, 6, 6, 6}, {});
  for (Integer i = 1; i <= 6; ++i) {
    t.SetAtCoords(i, 1, xy[i - 1][0]);
    t.SetAtCoords(i, 2, xy[i - 1][1]);
    t.SetAtCoords(i, 3, 55);  // not used, and replaced
  }
  Integer changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  t.RotateWithPCA();
  EXPECT_EQ(changes, 0);
  for (Integer axis = 1; axis <= 3; ++axis) {
    SCOPED_TRACE(axis);
    Single sign = 0;
    for (Integer i = 1; i <= 6; ++i) {
      const Single got = t.AtCoords(i, axis) + 0.0f;  // -0 reads as 0
      const Single want = expected[axis - 1][i - 1];
      if (sign == 0 && want != 0) sign = got == want ? 1 : -1;
      EXPECT_EQ(got, (sign == 0 ? 1 : sign) * want) << i;
    }
  }
  // One atom: nothing to rotate.
  Tab one({6}, {});
  one.SetAtCoords(1, 1, 5);
  one.RotateWithPCA();
  EXPECT_EQ(one.AtCoords(1, 1), 5.0f);
}

}  // namespace
}  // namespace kyt
