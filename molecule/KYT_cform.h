// Molecular formulas of the chemistry package: the formula record shared by the formula
// control and the connection table (TCTab::CalcMolecularFormula), and the formula control
// TMolForm.
#pragma once

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

// Up to 20 entries (element, mass number, count), entries 1..FLeng in use. Counts are Bytes.
struct TFormulaRec {
  Integer FLeng = 0;
  RangeArray<Byte, 1, 20> AtNum{};  // atomic number
  RangeArray<Byte, 1, 20> AtWgt{};  // mass number
  RangeArray<Byte, 1, 20> AtCnt{};  // count
};

// When the drawn formula shows a mass number: never, only where it differs from the element's
// nominal mass, always.
enum TIsotVisib : std::uint8_t { ivNone, ivSpecial, ivAlways };

// TMolForm: a graphic control holding one molecular formula of up to 20 entries (element 1..103,
// mass number, count; an element may stand in several entries). It parses a formula from text,
// prints it as text, draws it with superscript mass numbers and subscript counts, computes its
// masses, compares it with another formula and searches formulas of a given mass within
// element-count limits. Nothing raises.
//
// Text form: element parts such as "C6", "13C1", "D2", separated by blanks, "," or "." where
// needed (consecutive letters are one symbol: "CO" is cobalt, "CH" matches nothing), groups
// "(...)n" with ScanMolFormula. A mass number or count above 255 (the entries are Bytes) ends the
// parsing like a part that does not parse; so does a 21st entry: the entries read so far stay.
//
// Painting: Paint draws the formula left, right or centred (Alignment), the mass numbers and
// counts in the script size Ss = Round(0.8 * font size) + 1, on ColorBkg or, Transparent, over
// the parent through a mask. The control's height is twice the height of "M" in the script
// size; it is applied where the font, the formula or ShowAsText change, in Loaded and at
// construction, never inside Paint (a resize there would be clipped to the old rectangle and
// ask for a further paint). Setters of ColorBkg and ColorTxt repaint at once, the others through
// Invalidate when Transparent and at once otherwise; the entry setters do not repaint.
class TMolForm : public TGraphicControl {
 public:
  KYT_CLASSNAME(TMolForm)
  // Width 120, formula "H2O" (H 2, O 1), taCenter, clBtnFace on clBlack, ivSpecial,
  // UseDeuterium, finder mass 0.0 and tolerance 0.05.
  explicit TMolForm(TComponent* AOwner = nullptr);
  ~TMolForm() override;

  // Copies every setting, the entries, the text and the finder state of another TMolForm and
  // repaints; any other source goes to the inherited Assign.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // ---- published properties ----
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColor ColorBkg() const { return FColorBkg; }
  void SetColorBkg(TColor Value);
  TColor ColorTxt() const { return FColorTxt; }
  void SetColorTxt(TColor Value);
  TIsotVisib IsotopeVis() const { return FIsotVis; }
  void SetIsotopeVis(TIsotVisib Value);
  // Reading gives AsString(1) of the entries ("1H2 16O "); writing keeps the text (shown with
  // ShowAsText) and parses it with ScanMolFormula.
  String MolFormula() const { return AsString(1); }
  void SetMolFormula(StringView Value);
  Boolean ShowAsText() const { return FShowAsText; }
  void SetShowAsText(Boolean Value);
  Boolean Transparent() const { return FTransparent; }
  void SetTransparent(Boolean Value);
  Boolean UseDeuterium() const { return FUseDeuterium; }
  void SetUseDeuterium(Boolean Value);

  // ---- entries (idx 1..NumAtoms; others read 0 and are not written; no repaint) ----
  Integer NumAtoms() const { return FBFLeng; }
  void SetNumAtoms(Integer Value);  // 1..20 only
  Integer AtNum(Integer idx) const;
  void SetAtNum(Integer idx, Integer Value);  // 1..103 only
  Integer AtWgt(Integer idx) const;
  void SetAtWgt(Integer idx, Integer Value);  // stored as a Byte
  Integer AtCnt(Integer idx) const;
  void SetAtCnt(Integer idx, Integer Value);  // stored as a Byte

  // ---- text ----
  // Parses a formula with groups: "(" multiplies the counts up to the next ")" by the number
  // behind that ")" (1 when none); groups do not nest. Repaints.
  void ScanMolFormula(StringView mform);
  // Parses a formula without groups, part after part until one fails. Repaints.
  void ReadFromString(StringView Instring);
  // One element part from position index (1-based) on; index is left on the character that
  // ended it. On success AtNr receives the atomic number, AtWt the mass number (the part's own,
  // 2 for "D", else the nominal one) and AtNum the count (1 when the part has none). False for
  // an empty or unknown symbol.
  Boolean ScanNextFormPart(StringView Instring, Integer& index, Integer& AtNr, Integer& AtWt,
                           Integer& AtNum) const;
  // ChemElem of every entry, each followed by a blank; empty unless NumAtoms is 1..20.
  String AsString(Integer fmt) const;
  // "16O", "D2" ...: with fmt 1 the mass number, then the symbol ("D" for hydrogen of mass 2),
  // then the count when above 1; other fmt without the mass number. Empty unless AtNum is
  // 1..103 and Cnt >= 1.
  String ChemElem(Integer AtNum, Integer AtWgt, Integer Cnt, Byte fmt) const;
  // Empties the text and the entries; repaints.
  void Clear();
  // Repaints (Invalidate when Transparent, else Paint).
  void ShowIt();

  // ---- masses (the element tables' weights whatever the entries' mass numbers) ----
  Double ChemMolWgt() const;      // average atomic weights times counts
  Double ExactMolWgt() const;     // exact masses of the reference isotopes times counts
  Integer NominalMolWgt() const;  // mass numbers times counts

  // 0 equal, 1 this formula contains the other, 2 the other contains this one, -1 neither (also
  // when the two together hold more than 20 distinct element and mass pairs), -2 when either
  // has no entries.
  Integer CompareTo(const TMolForm& OtherFormula) const;

  // ---- formula finder ----
  // Prepares a search for formulas of the elements and mass numbers of HighF with counts from
  // HighF's down to LowF's, entry by entry, whose mass matches mass (nominal: equal to the
  // rounded mass; exact: within tol). Returns True.
  Boolean InitFindFormula(Double mass, Double tol, const TFormulaRec& LowF,
                          const TFormulaRec& HighF);
  // The next matching candidate, counting down like an odometer (the last entry fastest), made
  // the control's formula; with CheckPlausibility only candidates with
  // N + 2 C + 2 >= F + H + Cl + Br + I. False when the candidates are exhausted (the next call
  // starts over) and at once when HighF has no entries. Repaints.
  Boolean FindFormulaNominalMass(Boolean CheckPlausibility);
  Boolean FindFormulaExactMass(Boolean CheckPlausibility);

 protected:
  void Paint() override;
  void Loaded() override;
  void FontChanged() override;

 private:
  Boolean FindFormulaIntern(Boolean Nominal, Boolean CheckPlausibility);
  // Appends an entry; false when 20 are held or a value does not fit its Byte.
  bool AppendEntry(Integer AtNr, Integer AtWt, Integer Cnt);
  void ClearEntries();
  // Sets the height from the script size of the font.
  void ApplyHeight();
  // Repaints as the ordinary setters do.
  void Changed();
  // The script size of the font in points.
  Integer ScriptSize() const;

  TAlignment FAlignment = taCenter;
  TColor FColorBkg = clBtnFace;
  TColor FColorTxt = clBlack;
  Integer FBFLeng = 0;
  RangeArray<Integer, 1, 20> FPermutCnt{};
  Double FMassBForm = 0.0;
  Double FTolBForm = 0.05;
  Boolean FUseDeuterium = true;
  Boolean FShowAsText = false;
  Boolean FTransparent = false;
  String FFormulStr;
  RangeArray<Byte, 1, 20> FAtNum{};
  RangeArray<Byte, 1, 20> FAtWgt{};
  RangeArray<Byte, 1, 20> FAtCnt{};
  TIsotVisib FIsotVis = ivSpecial;
  TFormulaRec FLowBForm;
  TFormulaRec FHighBForm;
};

}  // namespace kyt
