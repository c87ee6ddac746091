// TMolForm: parsing, text forms, masses, comparison, the formula finder and painting.
#include "molecule/KYT_cform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/KYT_stringl.h"
#include "molecule/KYT_CData.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// The entry arrays of TMolForm and TFormulaRec are declared 1..20, so this bound has to change
// together with them.
constexpr Integer kMaxEntries = 20;

bool DigitChar(Char c) {
  return c >= u'0' && c <= u'9';
}
bool LetterChar(Char c) {
  return c >= u'A' && c <= u'Z';
}
bool SeparatorChar(Char c) {
  return c == u' ' || c == u',' || c == u'.';
}
// Folds only a..z, which is enough for element symbols: ScanNextFormPart reads "c6h12" like
// "C6H12".
Char Upper(Char c) {
  return c >= u'a' && c <= u'z' ? static_cast<Char>(c - u'a' + u'A') : c;
}

// value * 10 + d, held at a bound far above every valid mass number or count.
Integer Accumulate(Integer value, Integer d) {
  // The test runs before the multiplication, so the largest value ever formed is 99999999 * 10 + 9
  // = 999999999, which still fits an Integer. One more digit gives kCap, and further digits stay
  // there, so a long run of digits cannot wrap round into a value that looks valid.
  constexpr Integer kCap = 100000000;
  return value >= kCap ? kCap : value * 10 + d;
}

// The number behind a ")" at position p - 1 (1-based) and the position behind it; Found tells
// whether a digit followed (blanks before it are skipped, as ScanDecimal does).
Integer NumberBehind(StringView s, Integer& p, bool& Found) {
  // The scan runs on a copy of p. Without a digit p stays where it was, and the caller can tell a
  // missing number (taken as 1) from a written 0.
  Integer q = p;
  const Integer v = ScanDecimal(s, q);
  Found = false;
  for (Integer i = p; i < q; ++i) Found = Found || DigitChar(s[static_cast<std::size_t>(i - 1)]);
  if (Found) p = q;
  return v;
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

TMolForm::TMolForm(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 120, 28);
  // Text and entries are filled in by hand to agree with each other; going through SetMolFormula
  // would call Changed and so paint during construction. The height 28 above is provisional, since
  // ApplyHeight replaces it at the end.
  FFormulStr = u"H2O";
  FBFLeng = 2;
  FAtNum[1] = 1;
  FAtWgt[1] = 1;
  FAtCnt[1] = 2;
  FAtNum[2] = 8;
  FAtWgt[2] = 16;
  FAtCnt[2] = 1;
  ApplyHeight();
}

TMolForm::~TMolForm() = default;

// Between two TMolForm objects the inherited Assign is not called, so the font is not copied, and
// ApplyHeight works from this control's own font. The finder's counters and limits come along, so
// a search begun on the source continues here at the same candidate.
void TMolForm::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TMolForm*>(Source);
  if (src == nullptr) return TGraphicControl::Assign(Source);
  FAlignment = src->FAlignment;
  FColorBkg = src->FColorBkg;
  FColorTxt = src->FColorTxt;
  FBFLeng = src->FBFLeng;
  FPermutCnt = src->FPermutCnt;
  FMassBForm = src->FMassBForm;
  FTolBForm = src->FTolBForm;
  FUseDeuterium = src->FUseDeuterium;
  FShowAsText = src->FShowAsText;
  FTransparent = src->FTransparent;
  FFormulStr = src->FFormulStr;
  FAtNum = src->FAtNum;
  FAtWgt = src->FAtWgt;
  FAtCnt = src->FAtCnt;
  FIsotVis = src->FIsotVis;
  FLowBForm = src->FLowBForm;
  FHighBForm = src->FHighBForm;
  ApplyHeight();
  Changed();
}

void TMolForm::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TMolForm, TGraphicControl>(this, Dest);
}

// Whatever height the control has after loading gives way to the one derived from its font.
void TMolForm::Loaded() {
  TGraphicControl::Loaded();
  ApplyHeight();
}

void TMolForm::FontChanged() {
  TGraphicControl::FontChanged();
  ApplyHeight();
}

// ---- properties -----------------------------------------------------------------------------

void TMolForm::Changed() {
  if (FTransparent)
    Invalidate();
  else
    Paint();
}

void TMolForm::ShowIt() {
  Changed();
}

void TMolForm::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed();
}

// Paint uses black in place of this colour while Transparent is set, so the new value becomes
// visible only in opaque mode.
void TMolForm::SetColorBkg(TColor Value) {
  if (Value == FColorBkg) return;
  FColorBkg = Value;
  Paint();
}

// The glyphs keep their shape, so painting directly works in transparent mode too: the mask
// blackens the same pixels again before the new colour is added.
void TMolForm::SetColorTxt(TColor Value) {
  if (Value == FColorTxt) return;
  FColorTxt = Value;
  Paint();
}

void TMolForm::SetIsotopeVis(TIsotVisib Value) {
  if (Value == FIsotVis) return;
  FIsotVis = Value;
  Changed();
}

// The text is kept even when parsing stops early; ShowAsText then draws all of it, while the
// entries hold only the parts read up to that point.
void TMolForm::SetMolFormula(StringView Value) {
  FFormulStr = String(Value);
  ScanMolFormula(Value);
}

void TMolForm::SetShowAsText(Boolean Value) {
  if (Value == FShowAsText) return;
  FShowAsText = Value;
  ApplyHeight();
  Changed();
}

void TMolForm::SetTransparent(Boolean Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  if (Value)
    Invalidate();
  else
    Paint();
}

// Affects the drawing only: ChemElem writes "D" for hydrogen of mass 2 whatever this setting is.
void TMolForm::SetUseDeuterium(Boolean Value) {
  if (Value == FUseDeuterium) return;
  FUseDeuterium = Value;
  Changed();
}

// Moves the end of the used range without touching the slots. Raising the number exposes whatever
// the added slots hold, which is zeros after ClearEntries or the old entries after an earlier
// reduction.
void TMolForm::SetNumAtoms(Integer Value) {
  if (Value >= 1 && Value <= kMaxEntries) FBFLeng = Value;
}

Integer TMolForm::AtNum(Integer idx) const {
  return idx >= 1 && idx <= FBFLeng ? FAtNum[idx] : 0;
}
void TMolForm::SetAtNum(Integer idx, Integer Value) {
  if (idx >= 1 && idx <= FBFLeng && Value >= 1 && Value <= 103)
    FAtNum[idx] = static_cast<Byte>(Value);
}
Integer TMolForm::AtWgt(Integer idx) const {
  return idx >= 1 && idx <= FBFLeng ? FAtWgt[idx] : 0;
}
// The cast keeps the low eight bits, so 258 is stored as 2. SetAtCnt stores its value the same
// way.
void TMolForm::SetAtWgt(Integer idx, Integer Value) {
  if (idx >= 1 && idx <= FBFLeng) FAtWgt[idx] = static_cast<Byte>(Value);
}
Integer TMolForm::AtCnt(Integer idx) const {
  return idx >= 1 && idx <= FBFLeng ? FAtCnt[idx] : 0;
}
void TMolForm::SetAtCnt(Integer idx, Integer Value) {
  if (idx >= 1 && idx <= FBFLeng) FAtCnt[idx] = static_cast<Byte>(Value);
}

// ---- parsing --------------------------------------------------------------------------------

Boolean TMolForm::ScanNextFormPart(StringView Instring, Integer& index, Integer& AtNr,
                                   Integer& AtWt, Integer& AtNum) const {
  Integer state = 0, mass = 0, count = 0;
  bool hadMass = false, hadCount = false;
  String symbol;
  const auto n = static_cast<Integer>(Instring.size());
  for (; index >= 1 && index <= n; ++index) {
    const Char c = Upper(Instring[static_cast<std::size_t>(index - 1)]);
    // Parentheses are left to ScanMolFormula: index stays on them and the part read so far is
    // evaluated.
    if (c == u'(' || c == u')') break;
    bool stop = false;
    if (DigitChar(c)) {
      const Integer d = c - u'0';
      switch (state) {
        case 0:
        case 1:
          mass = Accumulate(mass, d);
          hadMass = true;
          state = 1;
          break;
        case 2:
          // A second number before a symbol, as in "13 6", ends the part; the symbol is then empty
          // and the result False.
          stop = true;
          break;
        default:  // 3, 4, 5
          count = Accumulate(count, d);
          hadCount = true;
          state = 5;
          break;
      }
    } else if (LetterChar(c)) {
      // A letter behind a count or behind a blank belongs to the next element, which is how
      // "C6H12" splits without separators. In state 3 a letter extends the symbol instead.
      if (state == 4 || state == 5) {
        stop = true;
      } else {
        symbol += c;
        state = 3;
      }
    } else if (SeparatorChar(c)) {
      if (state == 1)
        state = 2;
      else if (state == 3)
        state = 4;
      else if (state == 5)
        stop = true;
    }
    if (stop) break;
  }
  AtNr = 0;
  if (symbol.empty()) return false;
  // "D" gets its own case ahead of the table search and counts as hydrogen. Its mass 2 is only a
  // default, as a written mass number takes precedence below.
  if (symbol == u"D") {
    AtNr = 1;
  } else {
    for (Integer z = 1; z <= 103 && AtNr == 0; ++z)
      if (UpperCase(CElemSymb(z)) == symbol) AtNr = z;
    if (AtNr == 0) return false;
  }
  AtWt = hadMass ? mass : (symbol == u"D" ? 2 : IntAtWeight(AtNr));
  AtNum = hadCount ? count : 1;
  return true;
}

// The atomic number is not checked, because both callers pass one that ScanNextFormPart has
// limited to 1..103. A refused entry leaves the list unchanged, and the callers take the refusal
// as the end of parsing.
bool TMolForm::AppendEntry(Integer AtNr, Integer AtWt, Integer Cnt) {
  if (FBFLeng >= kMaxEntries || AtWt < 0 || AtWt > 255 || Cnt < 0 || Cnt > 255) return false;
  ++FBFLeng;
  FAtNum[FBFLeng] = static_cast<Byte>(AtNr);
  FAtWgt[FBFLeng] = static_cast<Byte>(AtWt);
  FAtCnt[FBFLeng] = static_cast<Byte>(Cnt);
  return true;
}

// Zeroes all 20 slots and not just the used ones, so a later SetNumAtoms cannot bring back entries
// of an earlier formula.
void TMolForm::ClearEntries() {
  FBFLeng = 0;
  FAtNum = {};
  FAtWgt = {};
  FAtCnt = {};
}

// For "(C1H2)3" the "(" at p = 1 finds the ")" at 0-based index 5, the number behind it sets m to
// 3, and the parts are stored as C 3 and H 6. The ")" sets m back to 1 and skips the 3. Each pass
// either moves p forward or clears ok, so the loop ends.
void TMolForm::ScanMolFormula(StringView mform) {
  ClearEntries();
  Integer m = 1, p = 1;
  const auto n = static_cast<Integer>(mform.size());
  bool ok = true;
  // The ")" that closes a group opened at p and the count behind it, looked up once for every
  // "(" before that ")", so that a text of many "(" costs time in proportion to its length.
  std::size_t close = 0;
  bool closeFound = false;
  Integer groupCount = 1;
  while (p <= n && ok) {
    const Char c = mform[static_cast<std::size_t>(p - 1)];
    if (c == u'(') {
      // close is 0-based and p 1-based, so close < p means that the remembered ")" lies before
      // this "(" and a new search is due. Once npos has been found, no later search can succeed
      // and none is made.
      if (!closeFound || (close != StringView::npos && close < static_cast<std::size_t>(p))) {
        close = mform.find(u')', static_cast<std::size_t>(p));
        closeFound = true;
        if (close != StringView::npos) {
          Integer q = static_cast<Integer>(close) + 2;
          bool found = false;
          const Integer v = NumberBehind(mform, q, found);
          groupCount = found ? v : 1;
        }
      }
      // A "(" that is never closed leaves the multiplier as it is.
      if (close != StringView::npos) m = groupCount;
      ++p;
    } else if (c == u')') {
      // The number behind ")" was already applied through m, so here it is only stepped over; left
      // in place it would be read as the mass number of the next element.
      m = 1;
      ++p;
      bool found = false;
      (void)NumberBehind(mform, p, found);
    } else {
      Integer atNr = 0, atWt = 0, cnt = 0;
      ok = ScanNextFormPart(mform, p, atNr, atWt, cnt);
      // Both factors may be close to 1000000000, so the product is formed in 64 bits. A total
      // outside 0..255 is passed on as -1, which AppendEntry refuses.
      const Int64 total = static_cast<Int64>(cnt) * m;
      ok = ok &&
           AppendEntry(atNr, atWt, total >= 0 && total <= 255 ? static_cast<Integer>(total) : -1);
    }
  }
  ApplyHeight();
  Changed();
}

// Does not touch FFormulStr, so with ShowAsText the control keeps drawing the text it had.
void TMolForm::ReadFromString(StringView Instring) {
  ClearEntries();
  Integer p = 1, atNr = 0, atWt = 0, cnt = 0;
  while (ScanNextFormPart(Instring, p, atNr, atWt, cnt) && AppendEntry(atNr, atWt, cnt)) {
  }
  ApplyHeight();
  Changed();
}

// ---- text forms -----------------------------------------------------------------------------

String TMolForm::ChemElem(Integer AtNum, Integer AtWgt, Integer Cnt, Byte fmt) const {
  if (AtNum < 1 || AtNum > 103 || Cnt < 1) return String();
  const String symbol = AtNum == 1 && AtWgt == 2 ? String(u"D") : CElemSymb(AtNum);
  const String count = Cnt > 1 ? IntToStr(Cnt) : String();
  return (fmt == 1 ? IntToStr(AtWgt) : String()) + symbol + count;
}

String TMolForm::AsString(Integer fmt) const {
  String s;
  if (FBFLeng < 1 || FBFLeng > kMaxEntries) return s;
  // ChemElem returns an empty string for a count of 0, so such an entry contributes just its
  // blank.
  for (Integer i = 1; i <= FBFLeng; ++i)
    s += ChemElem(FAtNum[i], FAtWgt[i], FAtCnt[i], static_cast<Byte>(fmt)) + u" ";
  return s;
}

void TMolForm::Clear() {
  FFormulStr.clear();
  ClearEntries();
  ApplyHeight();
  Changed();
}

// ---- masses and comparison --------------------------------------------------------------------

Double TMolForm::ChemMolWgt() const {
  Double w = 0;
  for (Integer i = 1; i <= FBFLeng; ++i) w += ChemAtWeight(FAtNum[i]) * FAtCnt[i];
  return w;
}

Double TMolForm::ExactMolWgt() const {
  Double w = 0;
  for (Integer i = 1; i <= FBFLeng; ++i) w += ExactAtWeight(FAtNum[i]) * FAtCnt[i];
  return w;
}

// H2O gives 1 * 2 + 16 * 1 = 18. Unlike the two weights above, this sum follows the mass numbers
// stored in the entries.
Integer TMolForm::NominalMolWgt() const {
  Integer w = 0;
  for (Integer i = 1; i <= FBFLeng; ++i) w += FAtWgt[i] * FAtCnt[i];
  return w;
}

// Adds this formula's counts and subtracts the other's per pair of element and mass number, then
// looks at the signs left over. C2H6 against C1H4 leaves +1 and +2, so the result is 1. The order
// of entries does not matter, and an element split over several entries is summed first; hydrogen
// of mass 1 and of mass 2 stay separate.
Integer TMolForm::CompareTo(const TMolForm& OtherFormula) const {
  if (FBFLeng == 0 || OtherFormula.FBFLeng == 0) return -2;
  struct TLine {
    Integer AtNum, AtWgt, Count;
  };
  std::vector<TLine> tally;
  bool overflow = false;
  auto add = [&](Integer z, Integer w, Integer d) {
    for (TLine& l : tally)
      if (l.AtNum == z && l.AtWgt == w) {
        l.Count += d;
        return;
      }
    if (tally.size() == static_cast<std::size_t>(kMaxEntries)) {
      overflow = true;
      return;
    }
    tally.push_back({z, w, d});
  };
  for (Integer i = 1; i <= FBFLeng; ++i) add(FAtNum[i], FAtWgt[i], FAtCnt[i]);
  for (Integer i = 1; i <= OtherFormula.FBFLeng; ++i)
    add(OtherFormula.FAtNum[i], OtherFormula.FAtWgt[i], -OtherFormula.FAtCnt[i]);
  if (overflow) return -1;
  bool positive = false, negative = false;
  for (const TLine& l : tally) {
    positive = positive || l.Count > 0;
    negative = negative || l.Count < 0;
  }
  if (!positive && !negative) return 0;
  if (!positive) return 2;
  if (!negative) return 1;
  return -1;
}

// ---- formula finder ---------------------------------------------------------------------------

Boolean TMolForm::InitFindFormula(Double mass, Double tol, const TFormulaRec& LowF,
                                  const TFormulaRec& HighF) {
  FMassBForm = mass;
  FTolBForm = tol;
  FLowBForm = LowF;
  FHighBForm = HighF;
  // The clamp only keeps this copy inside the array; FindFormulaIntern tests the unclamped FLeng
  // itself. Of LowF only the counts are used, by position, so its entries must stand in the order
  // of HighF's.
  const Integer n = std::clamp(HighF.FLeng, 0, kMaxEntries);
  for (Integer i = 1; i <= n; ++i) FPermutCnt[i] = HighF.AtCnt[i];
  return true;
}

Boolean TMolForm::FindFormulaNominalMass(Boolean CheckPlausibility) {
  return FindFormulaIntern(true, CheckPlausibility);
}

Boolean TMolForm::FindFormulaExactMass(Boolean CheckPlausibility) {
  return FindFormulaIntern(false, CheckPlausibility);
}

// Tests the candidate in FPermutCnt, then steps on, until one matches or the counters run out.
// With C 0..10 and H 0..22 there are 11 * 23 = 253 candidates, and a single call may walk through
// all of them. When nothing matches, the control keeps its previous entries.
Boolean TMolForm::FindFormulaIntern(Boolean Nominal, Boolean CheckPlausibility) {
  const TFormulaRec& hi = FHighBForm;
  const Integer n = hi.FLeng;
  if (n < 1 || n > kMaxEntries) return false;
  const auto target = static_cast<Int64>(Round(FMassBForm));
  bool found = false, exhausted = false;
  while (!found && !exhausted) {
    bool match;
    if (Nominal) {
      Int64 m = 0;
      for (Integer i = 1; i <= n; ++i) m += static_cast<Int64>(hi.AtWgt[i]) * FPermutCnt[i];
      match = m == target;
    } else {
      Double m = 0;
      for (Integer i = 1; i <= n; ++i) m += ExactAtWeight(hi.AtNum[i]) * FPermutCnt[i];
      // The comparison is strict, so a tolerance of 0 matches nothing.
      match = std::fabs(m - FMassBForm) < FTolBForm;
    }
    if (match && CheckPlausibility) {
      // The last entry of an element gives its count.
      Integer c = 0, h = 0, nN = 0, f = 0, cl = 0, br = 0, iod = 0;
      for (Integer i = 1; i <= n; ++i) {
        const Integer k = FPermutCnt[i];
        switch (hi.AtNum[i]) {
          case 6:
            c = k;
            break;
          case 1:
            h = k;
            break;
          case 7:
            nN = k;
            break;
          case 9:
            f = k;
            break;
          case 17:
            cl = k;
            break;
          case 35:
            br = k;
            break;
          case 53:
            iod = k;
            break;
          default:
            break;
        }
      }
      // The most monovalent atoms that a skeleton of C and N can carry. CH4 passes with 0 + 2 + 2
      // >= 4, CH5 fails with 4 >= 5, and NH3 passes with 1 + 0 + 2 >= 3. Elements outside the
      // switch do not change the bound.
      match = nN + 2 * c + 2 >= f + h + cl + br + iod;
    }
    if (match) {
      ClearEntries();
      FBFLeng = n;
      for (Integer i = 1; i <= n; ++i) {
        FAtNum[i] = hi.AtNum[i];
        FAtWgt[i] = hi.AtWgt[i];
        // The cast loses nothing, because the counters run between limits that are Bytes
        // themselves.
        FAtCnt[i] = static_cast<Byte>(FPermutCnt[i]);
      }
      found = true;
    }
    // Count down like an odometer, the last entry fastest.
    Integer pos = n;
    // Runs after a match as well, so the next call resumes behind the candidate just returned.
    // With limits 0..2 and 0..1 the order is (2,1), (2,0), (1,1), (1,0), (0,1), (0,0); the step
    // after that carries past position 1, which leaves every counter back at its upper limit.
    while (true) {
      --FPermutCnt[pos];
      if (FPermutCnt[pos] >= FLowBForm.AtCnt[pos]) break;
      FPermutCnt[pos] = hi.AtCnt[pos];
      if (pos == 1) {
        exhausted = true;
        break;
      }
      --pos;
    }
  }
  ApplyHeight();
  Changed();
  return found;
}

// ---- painting ---------------------------------------------------------------------------------

Integer TMolForm::ScriptSize() const {
  // Font size 10 gives 8 + 1 = 9.
  return static_cast<Integer>(Round(0.8 * Font().Size())) + 1;
}

// Measures on a 1 x 1 bitmap, so the control's own canvas and font are left alone. The height is
// set only when it differs, which avoids a needless resize.
void TMolForm::ApplyHeight() {
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(&Font());
  probe.Canvas().Font().SetSize(ScriptSize());
  const Integer h = 2 * probe.Canvas().TextHeight(u"M");
  if (h != Height()) SetHeight(h);
}

void TMolForm::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  const Integer s0 = Font().Size(), ss = ScriptSize();
  // Black is the neutral value for the OR copy at the end: background pixels add nothing to the
  // parent's picture.
  const TColor bkg = FTransparent ? clBlack : FColorBkg;
  // b2 takes the coloured text and b3 its black-on-white mask. Both are twice as wide as the
  // control, so a formula that is too wide can still be drawn and a W-wide section picked from it;
  // b1 has the control's size and receives the aligned result.
  TBitmap b1(W, H), b2(2 * W, H), b3(2 * W, H);
  TCanvas& c1 = b1.Canvas();
  TCanvas& c2 = b2.Canvas();
  TCanvas& c3 = b3.Canvas();
  c1.Brush().SetColor(bkg);
  c1.FillRect({0, 0, W, H});
  c2.Brush().SetColor(bkg);
  c2.FillRect({0, 0, 2 * W, H});
  c3.Brush().SetColor(clWhite);
  c3.FillRect({0, 0, 2 * W, H});
  for (TCanvas* c : {&c2, &c3}) {
    c->Font().Assign(&Font());
    c->Font().SetColor(c == &c2 ? FColorTxt : clBlack);
    c->Brush().SetStyle(bsClear);
  }
  Integer x = 1;
  // Writes Text at (x, y) in size Size into the picture and the mask; x advances.
  auto write = [&](const String& Text, Integer y, Integer Size) {
    Integer w = 0;
    for (TCanvas* c : {&c2, &c3}) {
      c->Font().SetSize(Size);
      c->TextOut(x, y, Text);
      w = c->TextWidth(Text);
    }
    x += w;
  };
  if (FShowAsText) {
    write(FFormulStr, H / 5, s0);
  } else {
    for (Integer i = 1; i <= FBFLeng; ++i) {
      if (FAtCnt[i] == 0) continue;
      const bool deuterium = FUseDeuterium && FAtNum[i] == 1 && FAtWgt[i] == 2;
      // ivSpecial shows the mass only where it differs from the nominal one, so 13C gets its 13
      // and 12C nothing. Hydrogen drawn as "D" gets no mass number in any mode.
      if (!deuterium &&
          (FIsotVis == ivAlways || (FIsotVis == ivSpecial && FAtWgt[i] != IntAtWeight(FAtNum[i]))))
        write(IntToStr(FAtWgt[i]), 0, ss);
      write(deuterium ? String(u"D") : CElemSymb(FAtNum[i]), H / 5, s0);
      // The script size in points serves as the offset in pixels.
      if (FAtCnt[i] > 1) write(IntToStr(FAtCnt[i]), H / 4 + ss, ss);
    }
  }
  // The drawn stretch 1 .. x of the picture, placed by the alignment; a stretch wider than the
  // control shows its rightmost (right) or middle (centred) W pixels.
  TRect src{1, 1, x, H}, dst{1, 1, x, H};
  // With W = 120 and x = 41 the stretch is 40 wide: right aligned it lands at 80..120, centred at
  // 39..79. With x = 151 it is 150 wide, and the source becomes 31..151 for right and 16..136 for
  // centred.
  const Integer sw = x - 1;
  if (FAlignment == taRightJustify) {
    if (sw <= W) {
      dst = {W - sw, 1, W, H};
    } else {
      src = {x - W, 1, x, H};
      dst = {0, 1, W, H};
    }
  } else if (FAlignment == taCenter) {
    if (x <= W) {
      dst = {(W - x) / 2, 1, (W - x) / 2 + sw, H};
    } else {
      src = {1 + (sw - W) / 2, 1, 1 + (sw - W) / 2 + W, H};
      dst = {0, 1, W, H};
    }
  }
  c1.SetCopyMode(cmSrcCopy);
  c1.CopyRect(dst, c2, src);
  TCanvas& out = Canvas();
  if (FTransparent) {
    // Two steps put the text over the parent: AND with the mask blackens the glyph pixels and
    // keeps the rest, then OR adds the coloured glyphs from b1. The mask uses the same dst and src
    // as the copy into b1, otherwise the two would not coincide.
    out.SetCopyMode(cmSrcAnd);
    out.CopyRect(dst, c3, src);
    out.SetCopyMode(cmSrcPaint);
    out.CopyRect({0, 0, W, H}, c1, {0, 0, W, H});
    out.SetCopyMode(cmSrcCopy);
  } else {
    out.SetCopyMode(cmSrcCopy);
    out.CopyRect({0, 0, W, H}, c1, {0, 0, W, H});
  }
}

}  // namespace kyt
