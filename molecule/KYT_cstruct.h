// Connection table of the chemistry package: TCTab holds one molecular structure of at most
// 63 atoms, each with its element, mass number, charge, up to ten bond partners with their
// bond types, three coordinates, a free flag byte, an attribute byte and a display word.
//
// Atoms are numbered 1..NAtoms without gaps; the slots above hold cleared records. A complete
// bond is stored twice, once in each partner's lists, with the same type; the partners of an
// atom stand in its first slots without gaps and without repetition. AddAtom, EnterConn and
// the readers' bond entry write one direction only; MakeConnection and
// MakeSymmetricConnections write both.
//
// Index rules: every per-atom getter gives 0 (AtomEntries a cleared record) for an atom index
// outside 1..NAtoms, a slot outside 1..10 or an axis outside 1..3; the setters ignore such
// indices. Nothing raises.
//
// Change notification: OnChange fires from Clear, CopyFrom, SetCoordinatesPresent(false),
// SetCASNr, every per-atom setter and every reader at its end. The structural edits
// (AddAtom, DeleteAtom, RemoveHydrogen, EnterConn, MakeConnection, MakeSymmetricConnections,
// JoinFragment, LinkFragment) do not fire it: a caller that edits with them calls Changed
// when done.
#pragma once

#include <array>
#include <vector>

#include "core/KYT_kytbase.h"
#include "molecule/KYT_cform.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace detail {
class TCTabLineSource;
}

// Capacity of a connection table: atoms and bond partners per atom.
inline constexpr Integer MaxCTAtoms = 63;
inline constexpr Integer MaxCTConn = 10;

// Bond partners or bond types of one atom, slots 1..10.
using BondListType = RangeArray<Byte, 1, MaxCTConn>;

// One atom. Bond types: 1 single, 2 double, 3 triple, 4 aromatic, 0 in an empty slot.
// AtDispAtb is the structure drawing's display word: bits 0-25 a colour, bits 28-30 a visual
// attribute, bit 31 set = no colour of its own.
struct CTElem {
  Byte AtNum = 0;     // atomic number 1..103, 0 in an empty slot
  Byte AtWeight = 0;  // mass number
  Byte AtFlag = 0;    // free flag; the label of JoinFragment and LinkFragment
  Byte Attrib = 0;    // attribute bits (ring membership and the like)
  ShortInt Charge = 0;
  BondListType ConnTo{};   // partner atom indices, 0 = empty slot
  BondListType TypConn{};  // bond type of the partner in the same slot
  RangeArray<Single, 1, 3> Coords{};
  Integer AtDispAtb = 0;
};

// Sets every field to 0 and AtDispAtb to $80000000 (no colour of its own).
void ClearCTElem(CTElem& Elem);

enum CoordUnitType : std::uint8_t { cuUnknown, cuPixel, cuNanoM, cuPicoM, cuAngstrom };

// One numeric data item of an SD record: its name and value.
struct TPropRec {
  ShortString<15> ID;
  Double Par = 0.0;
};
using TProps = RangeArray<TPropRec, 1, 20>;

// ---- rings, fragments and substructure search: types ----

// A list of atom indices, entries 1..NrAtoms in use.
struct AtListType {
  Integer NrAtoms = 0;
  RangeArray<Integer, 1, MaxCTAtoms> AtList{};
};
// One flag per atom index.
using AtFlagType = RangeArray<Byte, 1, MaxCTAtoms>;
// The atoms of one ring in ring order, AtList[1..RingSize].
struct RingType {
  Byte RingSize = 0;
  RangeArray<Byte, 1, 64> AtList{};
};
// A ring list holds at most 100 rings: further rings that a search finds are not entered.
inline constexpr Integer MaxRingListRings = 100;
struct RingListType {
  Integer NrOfRings = 0;
  RangeArray<RingType, 1, MaxRingListRings> RList{};
};
// The 29 groups and bond classes of TCTab::FragmentCount (ordinals 0..28).
enum FrgType : std::uint8_t {
  NSglBnd,
  NCCSgl,
  NDblBnd,
  NCCDbl,
  NTrplBnd,
  NCCTrpl,
  NAroBnd,
  NBranch,
  XCnt,
  COOH,
  COO,
  NO2,
  AnyCO,
  AroCl,
  AroBr,
  AnyOH,
  PhOH,
  NH2,
  NHR,
  NR2,
  NCON,
  CN,
  CONR2,
  CHO,
  COX,
  AnySO,
  OCH3,
  NO,
  NNH2
};
// Modes of a substructure search, declared for callers; no routine of the unit takes one.
enum SSSMode : std::uint8_t { smSkeleton, smAtoms, smBonds, smAtomAndBonds };

// True when every atom of Ring belongs to one and the same ring of RingList (sizes are not
// compared); False for an empty list.
Boolean RingInRingList(const RingType& Ring, const RingListType& RingList);
// The text of a neighbourhood code of TCTab::FragmentCode: the atom's symbol, then per
// neighbour field the bond character ("1", "2", "3", "4" for aromatic) and the neighbour's
// symbol ("C2O1O1C"); "ERROR" for a negative code. Symbols of the fragment element index
// 0..15: "", H, B, C, N, O, F, Si, P, S, Cl, As, Br, Sn, I, "RR" (atomic number 0).
String FragmentStr(Integer Code);

// The trace file of TCTab::SearchSubStruc, off (empty) by default. The setting is process-wide
// and applies to every search of every thread; while it names a file, every pair the search
// tries appends its lines there with AppendToTextFile: "level=<l>  <PrevT> <PrevQ> <T> <Q>", the
// pair check's result and the ring-closure flag ("T F"), "final: T" or "final: F" and a line of
// fourteen "-". The file grows with the number of pairs tried: set it for a small search only.
void SetSubStrucTraceFile(StringView FileName);
String SubStrucTraceFile();

class TCTab : public TComponent {
 public:
  KYT_CLASSNAME(TCTab)
  // An empty table: no atoms, empty name, cuUnknown, CAS number 0, all slots cleared.
  explicit TCTab(TComponent* AOwner = nullptr);
  ~TCTab() override;

  TNotifyEvent OnChange;

  // ---- whole-table properties ----
  // CAS number as text ("7732-18-5"; "0-00-0" for none) / as the number of its digits.
  String CASNr() const;
  // Takes Value (blanks around it ignored) when it is a hyphenated CAS number with a right
  // check digit (ConvertStrToCASNr); any other text leaves the number. Fires OnChange in both
  // cases.
  void SetCASNr(StringView Value);
  Integer BinCASNr() const { return FCASNr; }
  void SetBinCASNr(Integer Value) { FCASNr = Value; }
  const String& StrucName() const { return FStrucName; }
  void SetStrucName(StringView Value) { FStrucName = String(Value); }
  CoordUnitType CoordUnits() const { return FCoordUnit; }
  void SetCoordUnits(CoordUnitType Value) { FCoordUnit = Value; }
  Integer NAtoms() const { return FNumValidAtoms; }
  // Stores the number of atoms and does nothing else; a number outside 0..63 is ignored (the
  // table has no room for it).
  void SetNAtoms(Integer Value);
  // True when some coordinate of some atom is not 0. Setting false sets every coordinate to 0
  // and fires OnChange; setting true does nothing.
  Boolean CoordinatesPresent() const;
  void SetCoordinatesPresent(Boolean Value);

  // ---- per-atom properties (AtIx 1..NAtoms, ConnIx 1..10, DimIx 1..3) ----
  Byte AtNum(Integer AtIx) const;
  void SetAtNum(Integer AtIx, Byte Value);  // also ignores 0 and values above 103
  Byte AtWeight(Integer AtIx) const;
  void SetAtWeight(Integer AtIx, Byte Value);
  Byte AtFlag(Integer AtIx) const;
  void SetAtFlag(Integer AtIx, Byte Value);
  Byte AtAttrib(Integer AtIx) const;
  void SetAtAttrib(Integer AtIx, Byte Value);
  ShortInt AtCharge(Integer AtIx) const;
  void SetAtCharge(Integer AtIx, ShortInt Value);
  Single AtCoords(Integer AtIx, Integer DimIx) const;
  void SetAtCoords(Integer AtIx, Integer DimIx, Single Value);
  // One slot of the partner / bond-type list; the partner's lists are not touched.
  Byte AtConnTo(Integer AtIx, Integer ConnIx) const;
  void SetAtConnTo(Integer AtIx, Integer ConnIx, Byte Value);
  Byte AtTypConn(Integer AtIx, Integer ConnIx) const;
  void SetAtTypConn(Integer AtIx, Integer ConnIx, Byte Value);
  // The whole record (the setter stores all of it, display word included).
  CTElem AtomEntries(Integer AtIx) const;
  void SetAtomEntries(Integer AtIx, const CTElem& Value);
  // Number of non-empty partner slots; 0 outside 1..NAtoms.
  Integer NBonds(Integer AtIx) const;

  // ---- lifecycle ----
  // The reset of the constructor, then OnChange.
  void Clear();
  // Calls OnChange(this) when a handler is assigned.
  void Changed();

  // ---- atoms and bonds ----
  // Appends an atom with the record's element, mass, flag, attributes, charge and coordinates
  // (the slot keeps its display word) and enters the record's bonds from the new atom only
  // (EnterConn). False, table unchanged, when it already holds 63 atoms.
  Boolean AddAtom(const CTElem& AtomRec);
  // Enters partner Connto with bond type TypConn in the lists of AtIx only: the type is
  // replaced where Connto already stands, otherwise the first empty slot takes it; nothing
  // happens when ten other partners are present or when AtIx or Connto lies outside 1..63.
  void EnterConn(Integer AtIx, Integer Connto, Byte TypConn);
  // CType > 0 enters the bond in both directions; CType 0 removes it from both lists (the
  // partners behind it move up) and gives whether it stood in either. False when At1 or At2
  // lies outside 1..NAtoms.
  Boolean MakeConnection(Integer At1, Integer At2, Byte CType);
  // The bond type that At1's lists hold for At2 (the last slot if it stands twice), 0 if none.
  Integer CheckConnect(Integer At1, Integer At2) const;
  // Enters every stored bond also from its partner's side, with the entering side's type.
  void MakeSymmetricConnections();
  // Removes atom AtomNr (nothing outside 1..NAtoms): every atom bonded to it is bonded
  // instead to its other partners, with the type that AtomNr had to them (an atom whose ten
  // slots fill up keeps the first ten and drops the rest); the last atom moves into the hole
  // (keeping the hole's display word) and references to it are renumbered; duplicate partners
  // are removed and the lists packed.
  void DeleteAtom(Integer AtomNr);
  // Deletes every hydrogen atom with DeleteAtom.
  void RemoveHydrogen();
  // True when some atom has no bond.
  Boolean ContainsUnconnectedAtom() const;
  // Number of atoms of element AtNum.
  Integer AtomCount(Byte AtNum) const;
  // The largest number of bonds of any atom; AtIx receives the first atom that has it. With
  // no bonded atom the result is 0 and AtIx is left unchanged.
  Integer MaxNBonds(Integer& AtIx) const;
  // Copies count, name, coordinate unit, CAS number and every field of all 63 slots but the
  // display word from CTabSource, then fires OnChange.
  void CopyFrom(const TCTab& CTabSource);
  // Merges a fragment, AtFlag serving as the join label: a source atom with label L > 0
  // becomes the atom of this table with label L (the highest such index), which takes the
  // source's element, mass number, charge and bonds; a source atom with label 0 is appended
  // (in source order). The source stays unchanged. Refused with False, this table unchanged,
  // when a label matches no atom of this table or the result would exceed 63 atoms.
  Boolean JoinFragment(const TCTab& CTabSource);
  // Appends a copy of every source atom (display word included, partners renumbered), then
  // bonds (single, both directions) every earlier atom with label L > 0 to every appended
  // atom with label L. Nothing happens when the two tables together exceed 63 atoms.
  void LinkFragment(const TCTab& CtabSource);

  // ---- hydrogen, formula and weight ----
  // Hydrogen atoms on atom AtIx, implicit and explicit (0 for a hydrogen atom or an index
  // outside 1..NAtoms). With h the hydrogen partners, s the sum of the bond types (aromatic
  // counted as 1), a = 1 when a bond is aromatic, and v the valence (H 1, B 3, C 4, N 3, O 2,
  // F 1, Si 4, P 3, S 2, Cl 1, Ge 4, Br 1, I 1, otherwise 0): v - s - a + Charge + h when
  // v > s + a, otherwise h. The formal charge is added for every element. Two deliberate
  // exceptions to the "otherwise" branch: a nitrogen with a triple bond to a carbon that has
  // exactly one bond gives -1 (an isocyanide R-N#C: its carbon counts one hydrogen too many,
  // which the nitrogen's -1 balances in CalcMissingH), and a phosphorus with s = 4 gives one
  // more.
  Integer NrHAtoms(Integer AtIx) const;
  // The sum of NrHAtoms over all atoms.
  Integer CalcMissingH() const;
  // Molecular weight in g/mol from the average atomic weights (ChemAtWeight): the hydrogens of
  // CalcMissingH plus every atom that is not hydrogen.
  Double CalcChemMolWeight() const;
  // The formula: hydrogen (mass number 1, CalcMissingH of them, when positive) and one entry
  // per (element, mass number) of the other atoms, ordered C, H, N, O, S, P, F, Cl, Br, I and
  // then the rest as first met. False, BForm unchanged, when more than 20 entries are needed.
  Boolean CalcMolecularFormula(TFormulaRec& BForm) const;

  // ---- coordinates ----
  // Means of x, y and z; all 0 without atoms.
  void CalcMolCenter(Double& spx, Double& spy, Double& spz) const;
  // With two or more atoms: the x-y bounding box clamped to start from MinX 10000, MinY 7000,
  // MaxX 0, MaxY 0 (MinX = min(10000, least x), MaxX = max(0, greatest x), likewise y), the
  // means of x and y, and as result the mean 2-D length over all stored bond entries (each
  // bond counted from both ends; 0 without bonds). With fewer atoms: 1, 1, 10000, 7000, 5000,
  // 3500 and 0.
  Double CalcMolExtents(Double& MinX, Double& MinY, Double& MaxX, Double& MaxY, Double& CentX,
                        Double& CentY) const;
  // The highest atom index within the given ranges of (x, y, z) on every axis; -1 if none.
  Integer FindAtomInBox(Double x, Double y, Double z, Double XRange, Double YRange,
                        Double ZRange) const;
  // The atom nearest to (x, y, z) (the first on ties) and its distance; without atoms 0 and
  // uc_MaxDouble.
  void FindClosestAtom(Double x, Double y, Double z, Integer& ClosestAtom, Double& Dist) const;

  // ---- CAS number ----
  // The check-digit test of the unit routine CheckCASNr.
  Boolean CheckCASNr(Integer Number) const;

  // ---- rings (the ring searches set every atom's AtFlag to 0, labels included) ----
  // (sum of the bond counts) div 2 - NAtoms + 1: the ring count of a structure in one piece.
  Integer RingsInMolecule() const;
  // Every distinct ring of the smallest size through atom AtomIx, found by a depth-first walk
  // that marks the path in AtFlag; the result is RingList.NrOfRings (0, list emptied, for
  // AtomIx outside 1..NAtoms).
  Integer FindShortestRings(Integer AtomIx, RingListType& RingList);
  // A smallest set of smallest rings: the shortest rings through each atom in index order that
  // the result does not already hold (RingInRingList), atoms with at most two bonds of an
  // entered ring being passed over afterwards. The result is RingList.NrOfRings.
  Integer FindSSSR(RingListType& RingList);
  // Sets Attrib of every atom from FindSSSR and returns the ring count: per ring of size 2..4 or
  // above 6 $22, 5 $24, 6 $28 (size 0 or 1 takes the ring before it), plus $80 for an atom
  // already in a ring; then $41 for a chain atom with one bond, $01 for other chain atoms, and
  // $10 added for more than two bonds.
  Integer CalcAttributes();
  // Attrib of every atom := 0.
  void ClearAttributes();
  // Deletes atoms with exactly one bond, pass after pass in index order, until a pass deletes
  // none; a single atom left is removed as well. Returns NAtoms: the ring systems and the
  // chains between them remain.
  Integer StripfromChains();
  // The first atom with index >= AtIx that has exactly one bond; 0 when there is none.
  Integer FindNextEndAtom(Integer AtIx) const;

  // ---- fragments ----
  // The count of one of the 29 groups (see FrgType and the table in the source); 0 for an
  // ordinal outside the enumeration. Bond classes count each bond once.
  Integer FragmentCount(FrgType FrgCode) const;
  // A code of atom AtIx and its neighbours: the fragment element index of the atom (bits 0-3)
  // and, sorted descending, index * 4 + (bond type and 3) of each neighbour in the 6-bit fields
  // at bits 4, 10, 16 and 22. NOuterBonds := the sum over the neighbours of their bond count
  // minus 1. -1 for an element outside the index table (H, B, C, N, O, F, Si, P, S, Cl, As, Br,
  // Sn, I, atomic number 0), -2 for more than four bonds.
  Integer FragmentCode(Integer AtIx, Integer& NOuterBonds) const;

  // ---- comparison and search ----
  // Difference bits against CTabSource: $1 atom count, $2 name (upper case), $4 coordinate
  // unit, $8 CAS number; over all 63 slots (cleared records beyond a table's atoms) $10 AtNum,
  // $20 AtWeight, $40 AtFlag, $80 Attrib, $100 Charge, $200/$400/$800 x/y/z, $1000 a partner
  // slot, $2000 a bond-type slot. 0 = equal; display words are not compared.
  Word CompareWith(const TCTab& CTabSource) const;
  // True when CTabSmall has no more atoms than this table and, element by element, no more
  // atoms of any element (a tally of the first 30 distinct elements).
  Boolean SumForContained(const TCTab& CTabSmall) const;
  // The atoms that fit a template, ascending, in AtomsMatched (AtList cleared first). An > 0:
  // AtNum = An; An < 0: AtNum <> -An; Nb > 0: exactly Nb bonds; Nb < 0: not -Nb bonds; 0: any.
  // Each non-zero entry of TypB needs a bond of that type of its own: two single-bond entries
  // need two single bonds.
  void MatchAtomTemplate(ShortInt An, ShortInt Nb, const BondListType& TypB,
                         AtListType& AtomsMatched) const;
  // Whether the query CTabSmall occurs in this table (a subgraph: every query atom paired with
  // its own target atom, every query bond present between the paired atoms). A pair needs the
  // same AtNum, every Attrib bit of the query atom set in the target atom and no more bonds on
  // the query atom; with CompareBonds the bond types must be equal too (charges are not
  // compared). False at once for an empty query, when SumForContained fails or when the target
  // has fewer rings than the query (counted as bonds - atoms + pieces: RingsInMolecule, which
  // assumes one piece, would refuse a salt whose counter-ion stands apart). The
  // search starts from the first query atom that is not carbon (query atom 1 when all are
  // carbon), tried on the target atoms of its element (every atom for an all-carbon query) in
  // index order, and extends the pairs along the query's bonds with backtracking; a query in
  // several pieces is paired piece by piece. A target atom is paired at most once and a ring
  // closure checks the existing pair, so a chain is never "found" by running around a smaller
  // ring (n-pentane is not in 1,1-dimethylcyclopropane). MatchedAtoms[t] is 1 for the target
  // atoms of the match found and 0 everywhere else (all 0 when none was found). Writes the
  // trace file only when SetSubStrucTraceFile named one.
  Boolean SearchSubStruc(const TCTab& CTabSmall, AtFlagType& MatchedAtoms,
                         Boolean CompareBonds) const;

  // ---- geometry ----
  // Rotates the x-y coordinates onto their principal axes: (x, y, 0) of every atom is projected
  // onto the eigenvectors of the covariance (CalcPrincComp mode 1, eigenvalues descending),
  // without centring, and each coordinate i becomes the rounded projection on eigenvector i.
  // Coordinates stay when the decomposition fails or there are fewer than two atoms. Uses the
  // numerics eigen store, which is process-wide and not synchronized: no other eigen
  // decomposition may run at the same time. Does not fire OnChange.
  void RotateWithPCA();

  // ---- MDL CTab blocks, molfiles and SD records (V2000 columns) ----
  // Readers return True when a valid atom count (1..63) was read and the record was complete
  // and sound; they raise nothing of their own and leave the file or stream behind what they
  // consumed, so records can be read one after another. Lines of a file or stream are read
  // with ReadLnBytes; a stream counts as ended when no byte is left. A line ends with LF, CR LF or
  // a CR alone (as Open Babel reads them); a line whose bytes are valid UTF-8 is read as UTF-8 (a
  // name as RDKit and our writers write it), any other as Windows-1252. A UTF-8 byte order mark
  // at the start of a line is passed over: the one an editor puts before a file, and the one
  // that files joined together (cat a.sdf b.sdf) carry to the start of a later record.
  //
  // Layout read: counts line atoms in columns 1-3 and bonds in 4-6 (rest ignored); atom lines x, y,
  // z in columns 1-10, 11-20, 21-30 (a value may fill its ten columns: "-1000.0000"), the symbol in
  // 32-34 (blanks removed; "D" and "T" are hydrogen of mass 2 and 3, their mass difference not
  // added; the query atoms "A", "Q", "*", "L" and a blank symbol give AtNum 0; any other symbol of
  // no element of 1..103, a typo or an element beyond lawrencium, refuses the record), the mass
  // difference to the element's nominal mass in 35-36 (added in Byte arithmetic; a sum of 0 is an
  // atom without a mass number, AtWeight 0), the charge code in 37-39 (1..7 give +3..-3, 4 and 0
  // give 0); bond lines first and second atom in columns 1-3 and 4-6, the type 1..4 in 7-9; then
  // the properties block up to and including "M  END". Of the properties, "M  CHG" and "M  ISO" are
  // read, where V2000 writers put charges and isotopes: the charges of "M  CHG" replace those of
  // the atom block (the first such line sets all atom-block charges to 0, as the format says), the
  // absolute masses of "M  ISO" replace the mass numbers of the atoms it names. Other property
  // lines ("M  RAD", "A  " and "G  " with their text lines, "V  ", "S  SKP" with the lines it
  // skips) are passed over. V3000 is not read.
  //
  // Counts outside 1..63 (a V3000 file's counts line holds 0) give False with the table
  // unchanged (only the counts line consumed). The record is refused (False, the table left
  // exactly as it was, name included, no OnChange; the record's lines are still consumed) when
  // the input ends before "M  END", when a line that belongs to no properties block stands
  // before it, when a column does not convert as a number (blank columns read as 0 and are
  // fine), for a charge code outside 0..7, a bond type outside 1..4, a bond naming an atom
  // outside 1..NAtoms or the same atom twice, an atom with more than ten bonds, and a malformed
  // "M  CHG" or "M  ISO" entry (an atom outside the table, a charge beyond -128..127, a mass
  // below 1 or one that the atom's byte does not stand for: see the writers, so lead 48, whose
  // byte stands for 304, or fermium 256, whose byte 0 is an atom without a mass number), a
  // negative mass from an atom line's difference (hydrogen -2), and for coordinates whose span
  // on one axis exceeds the Double range (such
  // as 1e308 and -1e308), which no factor scales. A record that is read completely has its bonds
  // made symmetric and its coordinates scaled into whole numbers 0..32767: f = the larger of 800 /
  // x span and 600 / y span (a span of at most 1e-6 gives 0), lowered where a coordinate's distance
  // to its minimum times f would exceed 32767; each coordinate becomes Round((value - min) * f).
  // A record read replaces the whole table (name, CAS number and unit reset; the molfile
  // readers then set the name) and fires OnChange once, so that a view repainting on OnChange
  // shows what was read.
  Boolean ReadFromMDLCTabFile(TextFile& InFile);
  Boolean ReadFromMDLCTabStream(TStream& InStream);
  // Three header lines, then the CTab block; StrucName becomes the first header line when the
  // block is read.
  Boolean ReadFromMDLMolFile(TextFile& InFile);
  Boolean ReadFromMDLMolStream(TStream& InStream);
  // One SD record: a molfile read as above (header, counts line, atom and bond lines by their
  // columns, properties block); the record is refused for the same faults. Data items: every
  // ID of Props is emptied; lines are read up to and including "$$$$" (or the end of the file),
  // and no line behind it: a "$$$$" met anywhere behind the three header lines, also where
  // "M  END", an atom line or a data item's value line was due, ends the record there. The
  // header lines are taken as they stand (a record named "$$$$" is read, as RDKit and Open
  // Babel read it). A data header is a line
  // beginning with ">" whose name is the text between the next "<" and ">", compared
  // upper-case: "CAS_RN" and "CASREGNR" pass the next line to SetCASNr; the numeric items
  // "MELTP", "BOILP", "DENSI", "REFRX", "LGKOC", "ACCOF", "WAALA", "WAALB", "WSOLU", "DHF0",
  // "DFF0", "LOGKF", "ENTR0", "LOGHY", "DIPOL", "HEATV", "MOLVL", "RETIX", "CRITT" and "POLAR"
  // read the next line's first token as one real number into the first entry of Props whose ID
  // is empty (none when all 20 are used). A CAS item without a value line (the record ends
  // behind its header) sets nothing; the CAS number is set only when the record is read. The
  // data items are read also for a refused record (an atom count outside 1..63 among them),
  // which leaves the table exactly as it was, name included, with the file positioned on the
  // next record. OnChange fires at the end of a record read.
  //
  // A column of an atom or bond line that does not convert as a number (also the record's
  // "$$$$" met where an atom or bond line is due), and a numeric data item whose value line is
  // empty, missing or does not begin with a number (a melting range "152-154"), raise
  // EInOutError "Invalid
  // numeric format" (code 106), as the text file does. The error is raised only after the rest
  // of the record has been read up to and including its "$$$$", so that the file stands on the
  // next record and a caller who catches it can read on without losing that record. The
  // record is then treated as refused: the table is left as it was, name included, and Props
  // holds the record's numeric data items that did convert (the failed one
  // left out; none when the failure came before the data items). Other errors of the text
  // file (code 100 and the others) are raised where they happen.
  Boolean ReadFromMDLSDFile(TextFile& InFile, TProps& Props);

  // Writers of the V2000 layout above, read back by the readers, RDKit and Open Babel: counts
  // line with "999 V2000", atom lines with coordinates as stored in 10.4 columns, each led by
  // a blank (fewer decimals where a value needs more room: 32767 as " 32767.000"; 1E9 and above
  // and -1E8 and below, which no fixed form holds in nine columns, with three significant digits
  // as "  1.00E+09", which RDKit refuses), symbol, mass difference and charge code (+3..-3
  // as 1..7, 0 for no charge and for charges beyond 3, which the atom block cannot hold), one bond
  // line per bond; when some charge is beyond 3, "M  CHG" lines with every charged atom; "M  ISO"
  // lines with the mass number of every atom whose mass number is not its element's nominal
  // one; then "M  END". Lines end with CR LF. An AtWeight of 0 was never given a mass number:
  // the atom is written as its element (difference 0, no "M  ISO" entry). Other AtWeights stand
  // for the mass number 9 below to 99 above the nominal one that has AtWeight as its low byte
  // (fermium of 258 holds 2), else for AtWeight itself; an AtWeight of 2 of hydrogen is written
  // as "H" with "M  ISO" 2, not as "D". The atom line's mass difference is the
  // one to the nominal mass where it lies in -3..+4, the range the format gives that field, and
  // 0 beyond: other programs resolve the difference against their own reference masses and drop
  // one beyond that range, while "M  ISO" takes precedence in every reader.
  // Charges of -99..127 can be written ("M  CHG" values have three columns); a charge below -99
  // raises EKYTError naming the atom, with nothing written. An atom without element (AtNum 0)
  // is written with the symbol "*", which the readers, RDKit and Open Babel take as such; an
  // AtNum above 103 has no symbol and raises EKYTError naming the atom, with nothing written. An
  // empty table, which the readers refuse (a molfile holds 1 .. 63 atoms), raises EKYTError
  // with nothing written.
  void WriteToMDLCTabFile(TextFile& OutFile) const;
  void WriteToMDLCTabStream(TStream& OutStream) const;
  // Header lines: the structure name; the published second line (User's first two characters,
  // ProgName in eight, date and time MMDDYYHHmm, "2D" or "3D", scaling and energy fields 0, and
  // Regnum in columns 47-52); the comment; then the CTab block. Line ends inside the name or
  // comment are written as blanks; a name or comment beyond ASCII is written in UTF-8, as RDKit
  // writes it, which the readers take back. The eight columns of ProgName are Windows-1252
  // without an escape: a character there that the code page lacks raises EConvertError naming
  // it (U+XXXX), with nothing written.
  // These four writers and the clear-text ones below raise EKYTError naming the atom, having
  // written nothing, when a coordinate is infinite or NaN (only a program can set one; no reader
  // takes one): its text would be one that no reader converts.
  void WriteToMDLMolFile(TextFile& OutFile, const ShortString<255>& User, StringView ProgName,
                         Integer Regnum, StringView comment) const;
  void WriteToMDLMolStream(TStream& OutStream, const ShortString<255>& User, StringView ProgName,
                           Integer Regnum, StringView comment) const;

  // ---- clear-text records "CONTAB" and "CTABG" (free format) ----
  // A record starts with "/" and a word (up to and including the next blank, of which the
  // first 8 characters count) that contains the keyword; other "/" words are skipped. Then L
  // and N on the same line. "CONTAB": L - 2N name lines, then N atom entries of index (ignored),
  // AtNum, AtWeight, Attrib, Charge, x, y, z, k, k partners and k bond types. "CTABG": L - N
  // name lines, then N entries of AtNum, AtWeight, Attrib, Charge, x, y, 8 partners and 8 bond
  // types (0 = no partner). Name lines lose their first character and are appended to the
  // structure name. Bonds are entered from each atom as listed (AddAtom).
  //
  // True when a record with L > 0 was read completely and sound: atoms beyond the 63rd, a
  // partner outside 1..N or beyond the tenth slot, a coordinate beyond the range of the table's
  // Single (about 3.4e38), a value beyond its field (AtNum, AtWeight, Attrib 0..255, Charge
  // -128..127) and a record that ends before its N entries give False (reading goes on to the
  // record's end), with the table as it was. A token that is not a number raises the text
  // file's EInOutError (code 106), which the readers do not catch; the table is then as it was.
  // ReadFromClearTextFile fires OnChange after ReadConnTabBody, which fires it too.
  Boolean ReadFromClearTextFile(TextFile& InFile);
  Boolean ReadFromClearTextFileCTABG(TextFile& InFile);
  // The part of a "CONTAB" record behind its keyword: False at the end of the file; fires
  // OnChange.
  Boolean ReadConnTabBody(TextFile& InFile);
  // Writes a "CONTAB" record that ReadFromClearTextFile reads back: "/CONTAB L N", the
  // structure name on name lines (each line of it after one blank), then two lines per atom:
  // index, AtNum, AtWeight, Attrib, Charge, x, y, z (nine significant digits), and the number
  // of partners, the partners and their bond types. Every finite Single reads back as itself,
  // a zero with its sign ("-0"). A name holding a character that Windows-1252 lacks raises
  // EConvertError naming it (U+XXXX), with nothing written.
  void WriteToClearTextFile(TextFile& OutFile) const;
  // The same record for a MolConnX run, with RecNr as the record number after L and N on the
  // first line (which the reader skips).
  void WriteToMolConnXFile(Integer RecNr, TextFile& OutFile) const;

 private:
  bool ValidAtom(Integer AtIx) const { return AtIx >= 1 && AtIx <= FNumValidAtoms; }
  // Resets the table to the constructor's state without firing OnChange.
  void Reset();
  // One slot of the partner or bond-type list, with the index rules of the accessors.
  Byte ListSlot(BondListType CTElem::*List, Integer AtIx, Integer ConnIx) const;
  void SetListSlot(BondListType CTElem::*List, Integer AtIx, Integer ConnIx, Byte Value);
  // The MDL CTab block from any line source, and the scaling of the coordinates read. On
  // success the table holds the block alone (name, CAS number and unit reset); on refusal it is
  // left exactly as it was. NoNumber tells whether a column of an atom or bond line did not
  // convert. Fires no event.
  Boolean ReadCTabLines(detail::TCTabLineSource& Lines, bool& NoNumber);
  // The whole state of the table, kept while a reader fills it so that a refused record can
  // leave the table as it was.
  struct TSnapshot;
  TSnapshot Snapshot() const;
  void RestoreSnapshot(TSnapshot&& Saved);
  // How a properties block ended: "M  END", end of input, "$$$$", a line of no such block.
  enum class TPropsEnd : std::uint8_t { End, Cut, RecordEnd, Foreign };
  TPropsEnd ReadPropertyLines(detail::TCTabLineSource& Lines, bool& Ok);
  Boolean ReadMolLines(detail::TCTabLineSource& Lines);
  // False, with nothing stored, when a coordinate span exceeds the Double range.
  bool StoreScaledCoordinates(const std::vector<std::array<Double, 3>>& Raw);
  // Raises EKYTError naming the first coordinate that is infinite or NaN.
  void CheckCoordinatesWritable() const;
  // Raises EKYTError naming the first charge that an "M  CHG" value cannot hold.
  void CheckChargesWritable() const;
  // The CTab block, the molfile header and the whole molfile as lines (without line ends).
  std::vector<String> CTabLines() const;
  std::vector<String> MolHeaderLines(const ShortString<255>& User, StringView ProgName,
                                     Integer Regnum, StringView comment) const;
  std::vector<String> MolLines(const ShortString<255>& User, StringView ProgName, Integer Regnum,
                               StringView comment) const;
  // The walk of FindShortestRings from Cur, reached from Prev.
  struct TRingWalk;
  void RingVisit(TRingWalk& W, Integer Prev, Integer Cur);
  Integer ShortestRingsWith(TRingWalk& Walk, Integer AtomIx, RingListType& RingList);
  // A clear-text record: the body of either keyword, and the "CONTAB" writer.
  Boolean ReadClearTextBody(TextFile& InFile, bool Ctabg);
  Boolean ReadClearTextEntries(TextFile& InFile, bool Ctabg, Int64 L, Int64 N);
  void WriteConnTab(TextFile& OutFile, const String& FirstLineTail) const;

  Integer FNumValidAtoms = 0;
  String FStrucName;
  Integer FCASNr = 0;
  CoordUnitType FCoordUnit = cuUnknown;
  RangeArray<CTElem, 1, MaxCTAtoms> FAtomEntries{};
};

struct TCTab::TSnapshot {
  Integer NumValidAtoms;
  String StrucName;
  Integer CASNr;
  CoordUnitType CoordUnit;
  RangeArray<CTElem, 1, MaxCTAtoms> AtomEntries;
};

}  // namespace kyt
