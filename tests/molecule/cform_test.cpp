// The formula control TMolForm: parsing with and without groups, text forms, masses,
// comparison, the formula finder and painting.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "molecule/KYT_CData.h"
#include "molecule/KYT_cform.h"
#include "platform/graphics/images.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using Entries = std::vector<std::array<Integer, 3>>;  // atomic number, mass number, count

Entries EntriesOf(const TMolForm& f) {
  Entries e;
  for (Integer i = 1; i <= f.NumAtoms(); ++i) e.push_back({f.AtNum(i), f.AtWgt(i), f.AtCnt(i)});
  return e;
}

void SetEntries(TMolForm& f, const Entries& e) {
  f.Clear();
  f.SetNumAtoms(static_cast<Integer>(e.size()));
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto k = static_cast<Integer>(i + 1);
    f.SetAtNum(k, e[i][0]);
    f.SetAtWgt(k, e[i][1]);
    f.SetAtCnt(k, e[i][2]);
  }
}

// ---- parsing --------------------------------------------------------------------------------

TEST(MolForm, ParsingWithGroups) {
  const struct {
    const char16_t* Text;
    Entries Expected;
  } cases[] = {
      {u"C6 H12 O6", {{6, 12, 6}, {1, 1, 12}, {8, 16, 6}}},
      {u"CH4", {}},                 // "CH" is no element
      {u"Ca(OH)2", {{20, 40, 1}}},  // "OH" is one symbol
      {u"Ca(O1H1)2", {{20, 40, 1}, {8, 16, 2}, {1, 1, 2}}},
      {u"Mg(O1H1)", {{12, 24, 1}, {8, 16, 1}, {1, 1, 1}}},  // a group without a number
      {u"(C1H3)2C1H2", {{6, 12, 2}, {1, 1, 6}, {6, 12, 1}, {1, 1, 2}}},
      {u"13C1", {{6, 13, 1}}},
      {u"D2O", {{1, 2, 2}, {8, 16, 1}}},
      {u"CO", {{27, 59, 1}}},  // consecutive letters: cobalt
      {u"c1h4", {{6, 12, 1}, {1, 1, 4}}},
      {u"C6,H6.N", {{6, 12, 6}, {1, 1, 6}, {7, 14, 1}}},
      {u"2 C", {{6, 2, 1}}},                            // a mass number, a separator and a symbol
      {u"C H C", {{6, 12, 1}, {1, 1, 1}, {6, 12, 1}}},  // an element may stand twice
      {u"C300", {}},                                    // a count beyond a Byte ends parsing
      {u"C2 Xx3 H4", {{6, 12, 2}}},                     // an unknown symbol ends parsing
      {u"", {}},
  };
  TMolForm f;
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    f.SetMolFormula(c.Text);
    EXPECT_EQ(EntriesOf(f), c.Expected);
  }
  f.SetMolFormula(u"C6 H12 O6");
  EXPECT_EQ(f.MolFormula(), u"12C6 1H12 16O6 ");
  // More than 20 entries: the first 20 are kept.
  String many;
  for (int i = 0; i < 25; ++i) many += u"C ";
  f.SetMolFormula(many);
  EXPECT_EQ(f.NumAtoms(), 20);
}

TEST(MolForm, ManyOpenGroupsCostTimeInProportionToTheText) {
  // Each "(" looked for its ")" through the rest of the text, and read the count behind it:
  // a million of them would not finish within the test time-out.
  const String Open(1000000, u'(');
  const String Digits(1000000, u'7');
  const struct {
    String Text;
    Entries Expected;
  } cases[] = {
      {Open, {}},                                    // no part
      {Open + u"C1)2", {{6, 12, 2}}},                // one group, opened a million times
      {Open + u"C1)" + Digits, {}},                  // its count beyond a Byte ends parsing
      {Open + u"C1)2 H3", {{6, 12, 2}, {1, 1, 3}}},  // behind the ")" the count is 1 again
  };
  TMolForm f;
  for (const auto& c : cases) {
    f.SetMolFormula(c.Text);
    EXPECT_EQ(EntriesOf(f), c.Expected) << StringToUtf8(c.Text.substr(c.Text.size() - 8));
  }
}

TEST(MolForm, ParsingWithoutGroups) {
  TMolForm f;
  f.ReadFromString(u"Ca(O1H1)2");  // a parenthesis ends the parts
  EXPECT_EQ(EntriesOf(f), (Entries{{20, 40, 1}}));
  f.ReadFromString(u"C2H6O");
  EXPECT_EQ(EntriesOf(f), (Entries{{6, 12, 2}, {1, 1, 6}, {8, 16, 1}}));
  // One part: the index is left on the character that ended it.
  Integer p = 1, z = 0, w = 0, n = 0;
  EXPECT_TRUE(f.ScanNextFormPart(u"13C2 H", p, z, w, n));
  EXPECT_EQ(z, 6);
  EXPECT_EQ(w, 13);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(p, 5);  // the blank behind "13C2"
  p = 1;
  EXPECT_FALSE(f.ScanNextFormPart(u"12 34", p, z, w, n));  // no symbol
  EXPECT_EQ(z, 0);
}

TEST(MolForm, TextForms) {
  TMolForm f;
  EXPECT_EQ(f.MolFormula(), u"1H2 16O ");  // the default water
  EXPECT_EQ(f.AsString(0), u"H2 O ");
  f.SetMolFormula(u"D2O");
  EXPECT_EQ(f.AsString(1), u"2D2 16O ");
  EXPECT_EQ(f.ChemElem(17, 37, 1, 1), u"37Cl");
  EXPECT_EQ(f.ChemElem(0, 12, 1, 1), u"");
  EXPECT_EQ(f.ChemElem(104, 12, 1, 0), u"");
  EXPECT_EQ(f.ChemElem(6, 12, 0, 0), u"");
  f.Clear();
  EXPECT_EQ(f.NumAtoms(), 0);
  EXPECT_EQ(f.AsString(1), u"");
  // Entry accessors: out-of-range indices read 0 and write nothing.
  f.SetMolFormula(u"C1H4");
  EXPECT_EQ(f.AtNum(3), 0);
  f.SetAtNum(1, 104);
  f.SetAtNum(3, 7);
  EXPECT_EQ(f.AtNum(1), 6);
  f.SetNumAtoms(21);
  f.SetNumAtoms(0);
  EXPECT_EQ(f.NumAtoms(), 2);
}

// ---- masses and comparison ------------------------------------------------------------------

// Formulas of connection tables against RDKit (rdMolDescriptors.CalcExactMolWt and
// Descriptors.MolWt, RDKit 2022.09.3): ethanol 46.041865 / 46.069, caffeine 194.080376 /
// 194.194, aspirin 180.042259 / 180.159, chloroform 117.914383 / 119.378. The average weights
// of the element table are older ones: within 0.02 of RDKit's.
TEST(MolForm, MassesOfConnectionTables) {
  using test::Tab;
  const struct {
    const char* Name;
    Tab T;
    Double Exact, Average;
    Integer Nominal;
  } cases[] = {
      {"ethanol", Tab({6, 6, 8}, {{1, 2, 1}, {2, 3, 1}}), 46.041865, 46.069, 46},
      {"caffeine",
       Tab({6, 7, 6, 7, 6, 6, 6, 8, 7, 6, 6, 8, 7, 6}, {{1, 2, 1},
                                                        {2, 3, 4},
                                                        {3, 4, 4},
                                                        {4, 5, 4},
                                                        {5, 6, 4},
                                                        {6, 2, 4},
                                                        {6, 7, 4},
                                                        {7, 8, 2},
                                                        {7, 9, 4},
                                                        {9, 10, 1},
                                                        {9, 11, 4},
                                                        {11, 12, 2},
                                                        {11, 13, 4},
                                                        {13, 14, 1},
                                                        {13, 5, 4}}),
       194.080376, 194.194, 194},
      {"aspirin",
       Tab({6, 6, 8, 8, 6, 6, 6, 6, 6, 6, 6, 8, 8}, {{1, 2, 1},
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
                                                     {10, 5, 4}}),
       180.042259, 180.159, 180},
      {"chloroform", Tab({17, 6, 17, 17}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}}), 117.914383, 119.378,
       118},
  };
  TMolForm f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFormulaRec rec;
    ASSERT_TRUE(c.T.CalcMolecularFormula(rec));
    Entries e;
    for (Integer i = 1; i <= rec.FLeng; ++i)
      e.push_back({rec.AtNum[i], rec.AtWgt[i], rec.AtCnt[i]});
    SetEntries(f, e);
    EXPECT_NEAR(f.ExactMolWgt(), c.Exact, 1e-5);
    EXPECT_NEAR(f.ChemMolWgt(), c.Average, 0.02);
    EXPECT_EQ(f.NominalMolWgt(), c.Nominal);
  }
}

TEST(MolForm, CompareTo) {
  TMolForm a, b;
  const struct {
    const char16_t *A, *B;
    Integer Result;
  } cases[] = {
      {u"C1 13C1", u"13C1 C1", 0}, {u"C2 H6", u"C2 H4", 1}, {u"C2 H4", u"C2 H6", 2},
      {u"C2 H6", u"C3", -1},       {u"C2 H6", u"", -2},     {u"", u"C1", -2},
      {u"C1 C1", u"C2", 0},  // entries of one element and mass add up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(String(c.A) + u" / " + c.B));
    a.SetMolFormula(c.A);
    b.SetMolFormula(c.B);
    EXPECT_EQ(a.CompareTo(b), c.Result);
  }
  // More than 20 distinct (element, mass) pairs in the two together: -1.
  SetEntries(a, {});
  Entries ea, eb;
  for (Integer z = 1; z <= 11; ++z) ea.push_back({z, IntAtWeight(z), 1});
  for (Integer z = 21; z <= 31; ++z) eb.push_back({z, IntAtWeight(z), 1});
  SetEntries(a, ea);
  SetEntries(b, eb);
  EXPECT_EQ(a.CompareTo(b), -1);
  SetEntries(b, ea);
  EXPECT_EQ(a.CompareTo(b), 0);
}

// ---- formula finder -----------------------------------------------------------------------------

// Every candidate of the finder in its order (first entry slowest, counts from high down to
// low), filtered by mass and plausibility: the brute-force truth of the sequence.
std::vector<Entries> Enumerate(const Entries& High, const std::vector<Integer>& Low, bool Nominal,
                               Double Mass, Double Tol, bool Plausible) {
  std::vector<Entries> out;
  Entries cur = High;
  std::function<void(std::size_t)> rec = [&](std::size_t i) {
    if (i == High.size()) {
      Double exact = 0;
      Integer nominal = 0;
      std::array<Integer, 104> count{};
      for (const auto& e : cur) {
        exact += ExactAtWeight(e[0]) * e[2];
        nominal += e[1] * e[2];
        count[static_cast<std::size_t>(e[0])] = e[2];
      }
      bool ok = Nominal ? nominal == std::lround(Mass) : std::fabs(exact - Mass) < Tol;
      if (Plausible)
        ok = ok &&
             count[7] + 2 * count[6] + 2 >= count[9] + count[1] + count[17] + count[35] + count[53];
      if (ok) out.push_back(cur);
      return;
    }
    for (Integer n = High[i][2]; n >= Low[i]; --n) {
      cur[i][2] = n;
      rec(i + 1);
    }
  };
  rec(0);
  return out;
}

TFormulaRec Rec(const Entries& e) {
  TFormulaRec r;
  r.FLeng = static_cast<Integer>(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    const auto k = static_cast<Integer>(i + 1);
    r.AtNum[k] = static_cast<Byte>(e[i][0]);
    r.AtWgt[k] = static_cast<Byte>(e[i][1]);
    r.AtCnt[k] = static_cast<Byte>(e[i][2]);
  }
  return r;
}

TEST(MolForm, FinderFollowsTheEnumeration) {
  const Entries high = {{6, 12, 10}, {1, 1, 22}, {8, 16, 2}};
  const std::vector<Integer> low = {1, 0, 0};
  const TFormulaRec lowRec = Rec({{6, 12, 1}, {1, 1, 0}, {8, 16, 0}});
  struct TRun {
    bool Nominal;
    Double Mass, Tol;
    bool Plausible;
  };
  for (const TRun& run : {TRun{true, 46, 0, true}, TRun{true, 46, 0, false},
                          TRun{false, 46.0419, 0.001, false}, TRun{false, 60.021, 0.01, true}}) {
    SCOPED_TRACE(std::to_string(run.Mass));
    const auto expected = Enumerate(high, low, run.Nominal, run.Mass, run.Tol, run.Plausible);
    ASSERT_FALSE(expected.empty());
    TMolForm f;
    EXPECT_TRUE(f.InitFindFormula(run.Mass, run.Tol, lowRec, Rec(high)));
    for (int pass = 0; pass < 2; ++pass) {  // after exhaustion the search starts over
      for (const Entries& e : expected) {
        ASSERT_TRUE(run.Nominal ? f.FindFormulaNominalMass(run.Plausible)
                                : f.FindFormulaExactMass(run.Plausible));
        EXPECT_EQ(EntriesOf(f), e);
      }
      EXPECT_FALSE(run.Nominal ? f.FindFormulaNominalMass(run.Plausible)
                               : f.FindFormulaExactMass(run.Plausible));
    }
  }
  // The Part's example: the first plausible formula of nominal mass 46 is C2 H6 O1.
  TMolForm f;
  f.InitFindFormula(46, 0.05, lowRec, Rec(high));
  ASSERT_TRUE(f.FindFormulaNominalMass(true));
  EXPECT_EQ(f.AsString(0), u"C2 H6 O ");
  // An empty HighF finds nothing.
  f.InitFindFormula(46, 0.05, lowRec, TFormulaRec{});
  EXPECT_FALSE(f.FindFormulaNominalMass(false));
}

// ---- painting
// -------------------------------------------------------------------------------------

class MolFormPaint : public testing_util::ControlsTest {};

Integer ScriptHeight(const TFont& Font) {
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(const_cast<TFont*>(&Font));
  probe.Canvas().Font().SetSize(static_cast<Integer>(std::lround(0.8 * Font.Size())) + 1);
  return probe.Canvas().TextHeight(u"M");
}

std::unique_ptr<TBitmap> ShotOf(TMolForm& f) {
  auto b = std::make_unique<TBitmap>(f.Width(), f.Height());
  b->Canvas().CopyRect({0, 0, f.Width(), f.Height()}, f.Canvas(), {0, 0, f.Width(), f.Height()});
  return b;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (Integer y = 0; y < a.Height(); ++y)
    for (Integer x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

TEST_F(MolFormPaint, HeightFollowsTheFontNotThePaint) {
  TMolForm f;
  f.SetColorBkg(clWhite);
  EXPECT_EQ(f.Height(), 2 * ScriptHeight(f.Font()));
  f.Font().SetSize(24);  // Ss = Round(19.2) + 1 = 20
  const Integer h = 2 * ScriptHeight(f.Font());
  EXPECT_GT(h, 40);
  EXPECT_EQ(f.Height(), h);
  // Painting changes neither the height nor, painted again, a pixel.
  f.SetMolFormula(u"C6 H12 O6");
  const auto firstp = ShotOf(f);
  const TBitmap& first = *firstp;
  f.Repaint();
  EXPECT_EQ(f.Height(), h);
  EXPECT_TRUE(SamePixels(first, *ShotOf(f)));
  // The formula in the picture: text pixels exist, the corners are background.
  EXPECT_GT(testing_util::CountNonWhite(first), 50);
  EXPECT_EQ(first.GetPixel(0, 0), clWhite);
  EXPECT_EQ(first.GetPixel(f.Width() - 1, f.Height() - 1), clWhite);
  // The rule also holds for a height set by hand once the formula changes again.
  f.SetHeight(100);
  f.SetMolFormula(u"C1H4");
  EXPECT_EQ(f.Height(), h);
}

// The first and last columns that hold pixels other than the background (the text is drawn
// with smoothed edges).
std::pair<Integer, Integer> InkColumns(const TBitmap& b, TColor Background) {
  Integer lo = b.Width(), hi = -1;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != Background) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

TEST_F(MolFormPaint, AlignmentScriptsAndIsotopes) {
  TMolForm f;
  f.SetWidth(200);
  f.SetColorBkg(clWhite);
  f.SetMolFormula(u"C2 H6 O1");
  const auto [cl, cr] = InkColumns(*ShotOf(f), clWhite);
  f.SetAlignment(taLeftJustify);
  const auto [ll, lr] = InkColumns(*ShotOf(f), clWhite);
  f.SetAlignment(taRightJustify);
  const auto [rl, rr] = InkColumns(*ShotOf(f), clWhite);
  EXPECT_LE(ll, 3);
  EXPECT_GE(rr, 195);
  EXPECT_EQ(lr - ll, rr - rl);  // the same stretch, moved
  EXPECT_EQ(cr - cl, lr - ll);
  EXPECT_LE(std::abs((cl - 0) - (199 - cr)), 4);  // centred
  // The counts stand lower than the symbols: subscript rows below the symbol's top.
  // 13C with ivSpecial shows its mass number in the upper rows; ivNone does not.
  f.SetAlignment(taLeftJustify);
  f.SetMolFormula(u"13C1");
  const auto specialp = ShotOf(f);
  const TBitmap& special = *specialp;
  f.SetIsotopeVis(ivNone);
  const auto nonep = ShotOf(f);
  const TBitmap& none = *nonep;
  EXPECT_GT(InkColumns(special, clWhite).second, InkColumns(none, clWhite).second);
  // Deuterium: drawn as "D" without a mass number, or as H with a superscript 2.
  f.SetIsotopeVis(ivSpecial);
  f.SetMolFormula(u"D2O");
  const auto d = InkColumns(*ShotOf(f), clWhite);
  f.SetUseDeuterium(false);
  const auto h = InkColumns(*ShotOf(f), clWhite);
  EXPECT_GT(h.second, d.second);  // the mass number takes room
  const test::TempDir dir;
  SaveBitmapAsPng(*ShotOf(f), dir.U("molform.png"));
  if (std::getenv("KYT_SHOTS")) SaveBitmapAsPng(*ShotOf(f), u"/tmp/chemwork/molform.png");
}

TEST_F(MolFormPaint, TransparentOverTheParent) {
  TForm form;
  form.SetBounds(0, 0, 300, 100);
  form.SetColor(clYellow);
  TMolForm f;
  f.SetBounds(20, 10, 200, 40);
  f.SetParent(&form);
  f.SetColorTxt(clBlue);
  f.SetMolFormula(u"C6 H12 O6");
  form.Show();
  Application().ProcessMessages();
  const auto opaquep = ShotOf(f);
  const TBitmap& opaque = *opaquep;
  f.SetTransparent(true);
  Application().ProcessMessages();
  const auto clearp = ShotOf(f);
  const TBitmap& clear = *clearp;
  // Where the opaque picture shows its background the parent shows through unchanged; where it
  // shows text (pure or smoothed) the transparent one does too; fully covered pixels take the
  // text colour.
  Integer ink = 0, pure = 0;
  for (Integer y = 0; y < opaque.Height(); ++y)
    for (Integer x = 0; x < opaque.Width(); ++x) {
      const bool text = opaque.GetPixel(x, y) != ColorToRGB(clBtnFace);
      EXPECT_EQ(clear.GetPixel(x, y) != clYellow, text) << x << "," << y;
      ink += text;
      if (opaque.GetPixel(x, y) == clBlue) {
        EXPECT_EQ(clear.GetPixel(x, y), clBlue) << x << "," << y;
        ++pure;
      }
    }
  EXPECT_GT(ink, 100);
  EXPECT_GT(pure, 5);
  const test::TempDir dir;
  SaveBitmapAsPng(clear, dir.U("transparent.png"));
  if (std::getenv("KYT_SHOTS")) {
    SaveBitmapAsPng(clear, u"/tmp/chemwork/transparent.png");
    SaveBitmapAsPng(opaque, u"/tmp/chemwork/opaque.png");
  }
  form.Hide();
}

}  // namespace
}  // namespace kyt
