// The structure drawing control TChemGraph: frame and empty picture, bond lines and labels as
// pixels, colours and attributes, repainting on changes of the structure, the atom under the
// mouse, ring and chain picking, drawing into a box and the layout optimisation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "core/KYT_streams.h"
#include "molecule/KYT_ChemGrph.h"
#include "platform/graphics/images.h"
#include "platform/rtl/random.h"
#include "tests/molecule/ctab_builder.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Bond;
using test::Tab;

constexpr TColor kMol = static_cast<TColor>(0x000080);  // the default ColorStructure

// Fills the control's structure with atoms at the given coordinates and bonds (both ways).
void Load(TChemGraph& g, const std::vector<Byte>& Atoms,
          const std::vector<std::array<Single, 2>>& Coords, const std::vector<Bond>& Bonds) {
  Tab t(Atoms, Bonds);
  for (std::size_t i = 0; i < Coords.size(); ++i)
    for (Integer d = 1; d <= 2; ++d)
      t.SetAtCoords(static_cast<Integer>(i + 1), d, Coords[i][static_cast<std::size_t>(d - 1)]);
  g.Structure().CopyFrom(t);
}

// A white bitmap of w x h with a canvas font of the given size.
std::unique_ptr<TBitmap> WhiteBitmap(Integer w, Integer h, Integer FontSize = 8) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush().SetColor(clWhite);
  b->Canvas().FillRect({0, 0, w, h});
  b->Canvas().Font().SetSize(FontSize);
  return b;
}

// The pixels of colour c.
std::set<std::pair<Integer, Integer>> PixelsOf(const TBitmap& b, TColor c) {
  std::set<std::pair<Integer, Integer>> s;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) == c) s.insert({x, y});
  return s;
}

std::set<std::pair<Integer, Integer>> HorizontalLines(std::initializer_list<Integer> Ys, Integer X0,
                                                      Integer X1) {
  std::set<std::pair<Integer, Integer>> s;
  for (Integer y : Ys)
    for (Integer x = X0; x < X1; ++x) s.insert({x, y});
  return s;
}

// ---- bonds ------------------------------------------------------------------------------------

// Atoms at (0, 0) and (100, 0) drawn with scale 1 and offset (10, 20): screen (10, 20) and
// (110, 20). Unlabelled carbons: the bond is not shortened, and a line leaves out its end pixel.
TEST(ChemGraphBonds, LinesAgainstHandMasks) {
  TChemGraph g;
  const struct {
    Integer Type;
    std::set<std::pair<Integer, Integer>> Mask;
  } cases[] = {
      {1, HorizontalLines({20}, 10, 110)},
      // Perpendicular (0, 1.65) rounds to (0, 2): lines at y = 20 - 2 and 20 + 2.
      {2, HorizontalLines({18, 22}, 10, 110)},
      // The centre line and two lines 3 pixels to each side.
      {3, HorizontalLines({17, 20, 23}, 10, 110)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    Load(g, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, c.Type}});
    auto b = WhiteBitmap(130, 40);
    g.DrawMolRaw(dmSkeleton, 1, 10, 20, false, b->Canvas());
    EXPECT_EQ(PixelsOf(*b, kMol), c.Mask);
    EXPECT_EQ(testing_util::CountNonWhite(*b), static_cast<int>(c.Mask.size()));
  }
  // A vertical double bond: lines at x = 10 - 2 and 10 + 2.
  Load(g, {6, 6}, {{0, 0}, {0, 50}}, {{1, 2, 2}});
  auto v = WhiteBitmap(30, 80);
  g.DrawMolRaw(dmSkeleton, 1, 10, 20, false, v->Canvas());
  std::set<std::pair<Integer, Integer>> mask;
  for (Integer y = 20; y < 70; ++y) mask.insert({{8, y}, {12, y}});
  EXPECT_EQ(PixelsOf(*v, kMol), mask);
  // An aromatic bond: a dashed line on y = 20 (gaps between the dashes), pen solid afterwards.
  Load(g, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, 4}});
  auto a = WhiteBitmap(130, 40);
  g.DrawMolRaw(dmSkeleton, 1, 10, 20, false, a->Canvas());
  const auto dashed = PixelsOf(*a, kMol);
  for (const auto& p : dashed) {
    EXPECT_EQ(p.second, 20);
    EXPECT_TRUE(p.first >= 10 && p.first < 110) << p.first;
  }
  EXPECT_GT(dashed.size(), 30u);
  EXPECT_LT(dashed.size(), 90u);
  EXPECT_EQ(a->Canvas().Pen().Style(), psSolid);
  // Other types draw nothing.
  Load(g, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, 7}});
  auto n = WhiteBitmap(130, 40);
  g.DrawMolRaw(dmSkeleton, 1, 10, 20, false, n->Canvas());
  EXPECT_EQ(testing_util::CountNonWhite(*n), 0);
}

// Bonds end at the label boxes: half width (label length) * h, half height h, h = font size
// div 2 + 1 = 5 for 8 points.
TEST(ChemGraphBonds, ShortenedToTheLabels) {
  TChemGraph g;
  // dmNumbers: atoms 11 and 12 have two-character labels, half width 10: the line runs from
  // x = 10 + 10 to 110 - 10 (end pixel left out).
  std::vector<Byte> atoms(12, 6);
  std::vector<std::array<Single, 2>> xy(12, {0, 200});
  xy[10] = {0, 0};
  xy[11] = {100, 0};
  Load(g, atoms, xy, {{11, 12, 1}});
  auto b = WhiteBitmap(130, 40);
  g.DrawConnections(11, true, dmNumbers, 1, 10, 20, false, b->Canvas());
  EXPECT_EQ(PixelsOf(*b, clBlack), HorizontalLines({20}, 20, 100));
  // Drawing from the partner with OncePerBond draws nothing (the partner index is lower).
  auto none = WhiteBitmap(130, 40);
  g.DrawConnections(12, true, dmNumbers, 1, 10, 20, false, none->Canvas());
  EXPECT_EQ(testing_util::CountNonWhite(*none), 0);
  // A vertical bond between two oxygens ("OH" and "O", one character each... "OH" two): each end
  // moves by the half height 5; a diagonal one leaves through the side it crosses.
  Load(g, {8, 8}, {{0, 0}, {0, 100}}, {{1, 2, 1}});  // both "OH"
  auto vb = WhiteBitmap(40, 140);
  g.DrawConnections(1, true, dmAllAtoms, 1, 20, 20, false, vb->Canvas());
  std::set<std::pair<Integer, Integer>> vmask;
  for (Integer y = 25; y < 115; ++y) vmask.insert({20, y});
  EXPECT_EQ(PixelsOf(*vb, clBlack), vmask);
  // Clip clamps the ends into the clip boundary less 4: right side 60 - 4.
  Load(g, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, 1}});
  g.SetClipBoundary(chemgrph::diRight, 60);
  EXPECT_EQ(g.ClipBoundary(chemgrph::diRight), 60);
  auto clip = WhiteBitmap(130, 40);
  g.DrawConnections(1, true, dmSkeleton, 1, 10, 20, true, clip->Canvas());
  EXPECT_EQ(PixelsOf(*clip, clBlack), HorizontalLines({20}, 10, 56));
}

// ---- labels -----------------------------------------------------------------------------------

TEST(ChemGraphLabels, SuffixTable) {
  TChemGraph g;
  // 1 N+ alone, 2 O-C single, 3 C, 4 O=C double, 5 Cl-, 6 N with two aromatic bonds, 7 NH2,
  // 8 O- single, 9 Na+, 10 S with two single bonds, 11 P with two single bonds, 12 Br.
  Tab t({7, 8, 6, 8, 17, 7, 7, 8, 11, 16, 15, 35}, {{2, 3, 1},
                                                    {4, 3, 2},
                                                    {6, 3, 4},
                                                    {6, 12, 4},
                                                    {7, 3, 1},
                                                    {8, 3, 1},
                                                    {10, 3, 1},
                                                    {10, 12, 1},
                                                    {11, 3, 1},
                                                    {11, 12, 1}});
  t.SetAtCharge(1, 1);
  t.SetAtCharge(5, -1);
  t.SetAtCharge(8, -1);
  t.SetAtCharge(9, 1);
  g.Structure().CopyFrom(t);
  const char16_t* expected[] = {u"NH4+", u"OH", u"C",   u"O", u"Cl-", u"N",
                                u"NH2",  u"O-", u"Na+", u"S", u"PH",  u"Br"};
  for (Integer i = 1; i <= 12; ++i) {
    String s;
    EXPECT_EQ(g.ConstructElemSymb(i, s), static_cast<Integer>(String(expected[i - 1]).size()));
    EXPECT_EQ(s, expected[i - 1]) << i;
  }
}

// A nitrogen on its own (charge +1) at the centre of a 60 x 40 bitmap, in 14-point font.
TEST(ChemGraphLabels, ColoursAndInverseLabels) {
  TChemGraph g;
  Load(g, {6, 7, 6}, {{0, 0}, {100, 0}, {200, 0}}, {{1, 2, 1}, {2, 3, 1}});
  auto plain = WhiteBitmap(260, 40, 14);
  g.DrawMolRaw(dmAllAtoms, 1, 20, 20, false, plain->Canvas());
  EXPECT_FALSE(PixelsOf(*plain, kMol).empty());
  // Atom 3 in red: its label's pixels are red, the others keep the structure colour.
  g.SetAtColor(3, clRed);
  EXPECT_EQ(g.AtColor(3), clRed);
  EXPECT_EQ(g.AtColor(4), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(g.Structure().AtomEntries(3).AtDispAtb) >> 31, 0u);
  auto red = WhiteBitmap(260, 40, 14);
  g.DrawMolRaw(dmAllAtoms, 1, 20, 20, false, red->Canvas());
  for (const auto& p : PixelsOf(*red, clRed)) EXPECT_GT(p.first, 200) << p.first;
  EXPECT_FALSE(PixelsOf(*red, clRed).empty());
  // Inverse: a red box behind the label, the text in the background colour; probe the box's
  // corner cells just inside the text cell around (220, 20).
  g.SetAtVisAttrib(3, 2);
  EXPECT_EQ(g.AtVisAttrib(3), 2);
  EXPECT_EQ(g.AtColor(3), clRed);  // the colour bits stay
  auto inv = WhiteBitmap(260, 40, 14);
  g.DrawMolRaw(dmAllAtoms, 1, 20, 20, false, inv->Canvas());
  TSize cell = inv->Canvas().TextExtent(u"C");  // a carbon has no hydrogen suffix
  const Integer left = 220 - cell.cx / 2, top = 20 - cell.cy / 2;
  EXPECT_EQ(inv->GetPixel(left, top), clRed);
  EXPECT_EQ(inv->GetPixel(left + cell.cx - 1, top + cell.cy - 1), clRed);
  EXPECT_FALSE(PixelsOf(*inv, ColorToRGB(clBtnFace)).empty());  // the text in ColorBkg
  // Bold (bit 28) widens the strokes.
  g.SetAtVisAttrib(3, 0);
  auto thin = WhiteBitmap(260, 40, 14);
  g.DrawMolRaw(dmAllAtoms, 1, 20, 20, false, thin->Canvas());
  g.SetAtVisAttrib(3, 1);
  auto bold = WhiteBitmap(260, 40, 14);
  g.DrawMolRaw(dmAllAtoms, 1, 20, 20, false, bold->Canvas());
  EXPECT_GT(PixelsOf(*bold, clRed).size(), PixelsOf(*thin, clRed).size());
  // Indices outside the table are ignored.
  g.SetAtColor(9, clRed);
  g.SetAtVisAttrib(0, 3);
  EXPECT_EQ(g.AtVisAttrib(9), 0);
}

// ---- the control on a form ----------------------------------------------------------------------

class ChemGraphControl : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(0, 0, 400, 300);
    Graph = new TChemGraph(Form.get());
    Graph->SetBounds(10, 10, 300, 200);
    Graph->SetParent(Form.get());
    Form->Show();
    Application().ProcessMessages();
  }
  void TearDown() override {
    Form->Hide();
    Form.reset();
    ControlsTest::TearDown();
  }
  std::unique_ptr<TBitmap> Shot() {
    const Integer w = Graph->Width(), h = Graph->Height();
    auto b = std::make_unique<TBitmap>(w, h);
    b->Canvas().CopyRect({0, 0, w, h}, Graph->Canvas(), {0, 0, w, h});
    return b;
  }
  void Save(const char* Name) {
    if (std::getenv("KYT_SHOTS"))
      SaveBitmapAsPng(*Shot(), Utf8ToString(std::string("/tmp/chemwork/") + Name));
  }
  std::unique_ptr<TForm> Form;
  TChemGraph* Graph = nullptr;
};

TEST_F(ChemGraphControl, EmptyControlPaintsFrameAndText) {
  auto b = Shot();
  const Integer W = 300, H = 200;
  const TColor gray = static_cast<TColor>(0x808080), face = ColorToRGB(clBtnFace);
  // fsRaised: the rectangle (0, 0, W - 1, H - 1) in gray, the upper-left line white from
  // (1, H - 3) up to (1, 1) and on to (W - 2, 1), the lower-right line black from (1, H - 1) to
  // (W - 1, H - 1) and up to (W - 1, 0); end points are left out.
  const struct {
    Integer X, Y;
    TColor C;
  } probes[] = {
      {0, 0, gray},        {0, H - 2, gray},        {W - 2, 100, gray},    {150, H - 2, gray},
      {1, 50, clWhite},    {1, H - 3, clWhite},     {150, 1, clWhite},     {W - 3, 1, clWhite},
      {1, H - 1, clBlack}, {W - 2, H - 1, clBlack}, {W - 1, 100, clBlack}, {W - 1, 1, clBlack},
      {W - 1, 0, face},    {0, H - 1, face},        {W - 2, 1, gray},      {20, 20, face},
  };
  for (const auto& p : probes) EXPECT_EQ(b->GetPixel(p.X, p.Y), p.C) << p.X << "," << p.Y;
  // "no structure loaded" in the structure colour around the middle.
  const TRect text = [&] {
    TRect r{W, H, 0, 0};
    for (Integer y = 3; y < H - 3; ++y)
      for (Integer x = 3; x < W - 3; ++x)
        if (b->GetPixel(x, y) != face) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  }();
  EXPECT_NEAR((text.Left + text.Right) / 2, W / 2 + 2, 4);
  EXPECT_NEAR((text.Top + text.Bottom) / 2, H / 2, 6);
  EXPECT_GT(text.Width(), 60);
  Save("empty.png");
}

// Fault 4: a molfile read into Structure is painted at once (the reader fires OnChange at its
// end; before, the last notification came from the clear and the picture stayed empty).
TEST_F(ChemGraphControl, MolfileReadIsPaintedAtOnce) {
  auto empty = Shot();
  std::ifstream f(std::string(KYT_TEST_DATA_DIR) + "/molecule/rdkit_sodium_acetate.mol",
                  std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), {});
  TMemoryStream s;
  s.Write(text.data(), static_cast<Int64>(text.size()));
  s.Seek(0, soBeginning);
  ASSERT_TRUE(Graph->Structure().ReadFromMDLMolStream(s));
  auto read = Shot();
  Graph->Repaint();
  Application().ProcessMessages();
  auto again = Shot();
  bool differsFromEmpty = false, sameAsRepaint = true;
  for (Integer y = 0; y < 200; ++y)
    for (Integer x = 0; x < 300; ++x) {
      differsFromEmpty = differsFromEmpty || read->GetPixel(x, y) != empty->GetPixel(x, y);
      sameAsRepaint = sameAsRepaint && read->GetPixel(x, y) == again->GetPixel(x, y);
    }
  EXPECT_TRUE(differsFromEmpty);
  EXPECT_TRUE(sameAsRepaint);
  Graph->SetDisplayMode(dmHeteroOnly);
  Save("acetate.png");
}

TEST_F(ChemGraphControl, SuppressPaintAndUnscaled) {
  auto empty = Shot();
  Graph->SetSuppressPaint(true);
  Load(*Graph, {6, 6}, {{10, 10}, {60, 10}}, {{1, 2, 1}});
  auto suppressed = Shot();
  EXPECT_EQ(PixelsOf(*suppressed, kMol), PixelsOf(*empty, kMol));  // nothing painted yet
  Graph->SetSuppressPaint(false);
  Graph->SetDrawUnscaled(true);
  // Unscaled: the bond from (10, 10) to (60, 10) as it stands.
  auto raw = Shot();
  EXPECT_EQ(PixelsOf(*raw, kMol), HorizontalLines({10}, 10, 60));
  EXPECT_EQ(Graph->TransformScale(), 1.0);
}

// Scaling into the control: the bond of 100 units is held to MaxBondLeng 30 pixels; the middle
// of the box goes to the middle of the control.
TEST_F(ChemGraphControl, ScaledIntoTheControl) {
  Load(*Graph, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, 1}});
  // Box 0..100 x 0..0, L = 100: s = min(284 / 100, 184 (zero span), 30 / 100) = 0.3; offsets
  // 150 - 0.3 * 50 = 135 and 100 - 0 = 100.
  EXPECT_DOUBLE_EQ(Graph->TransformScale(), 0.3);
  EXPECT_DOUBLE_EQ(Graph->TransformOffsetX(), 135);
  EXPECT_DOUBLE_EQ(Graph->TransformOffsetY(), 100);
  EXPECT_EQ(PixelsOf(*Shot(), kMol), HorizontalLines({100}, 135, 165));
  // One atom on its own: a box of no span (s = min(284, 184) from the spans themselves) and
  // L = 0, so MaxBondLeng (30) gives the scale; the atom lies in the middle.
  Load(*Graph, {8}, {{0, 0}}, {});
  EXPECT_DOUBLE_EQ(Graph->TransformScale(), 30);
  EXPECT_DOUBLE_EQ(Graph->TransformOffsetX(), 150);
  EXPECT_DOUBLE_EQ(Graph->TransformOffsetY(), 100);
}

// The box that is fitted into the control is the structure's own, wherever its coordinates
// lie (structures a program builds need not lie in 0 .. 10000 by 0 .. 7000, as files read by
// the table are scaled to).
TEST_F(ChemGraphControl, StructuresAnywhereFitTheControl) {
  // A ring of six carbons (single bonds), radius 100 about (cx, cy): vertices at angles
  // 0, 60, .., 300 degrees, its box 200 by 173.2, mean bond 100. s = min(284 / 200, 184 /
  // 173.2, 30 / 100) = 0.3: the ring's pixels run from 150 - 30 to 150 + 30 across and from
  // round(100 - 25.98) = 74 to 126 down (lines from vertex to vertex).
  const std::array<Single, 2> centres[] = {{-5000, -3000}, {25000, 18000}, {5000, 3500}, {0, 0}};
  for (const auto& c : centres) {
    SCOPED_TRACE(testing::Message() << c[0] << ", " << c[1]);
    std::vector<std::array<Single, 2>> xy;
    for (int k = 0; k < 6; ++k)
      xy.push_back({c[0] + 100 * static_cast<Single>(std::cos(k * M_PI / 3)),
                    c[1] + 100 * static_cast<Single>(std::sin(k * M_PI / 3))});
    Load(*Graph, {6, 6, 6, 6, 6, 6}, xy,
         {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
    // The coordinates are Singles (steps of 0.002 at 25000): the bonds are 100 within 10^-3.
    EXPECT_NEAR(Graph->TransformScale(), 0.3, 1e-5);
    auto b = Shot();
    TBitmap mol(300, 200);
    mol.Canvas().Brush().SetColor(clWhite);
    mol.Canvas().FillRect({0, 0, 300, 200});
    for (const auto& p : PixelsOf(*b, kMol)) mol.SetPixel(p.first, p.second, clBlack);
    EXPECT_EQ(testing_util::NonWhiteBox(mol), (TRect{120, 74, 181, 127}));
    Save("ring_far.png");
  }
  // A single atom far from the origin is labelled in the middle of the control, also where
  // its coordinate times the scale (30) has no units digit left in a Double (beyond 2^53).
  const std::array<Single, 2> farther[] = {{1e15F, -1e15F}, {-3e17F, 2e20F}, {3e38F, -3e38F}};
  for (const auto& c : centres) {
    Load(*Graph, {8}, {{c[0], c[1]}}, {});
    EXPECT_DOUBLE_EQ(Graph->TransformScale() * c[0] + Graph->TransformOffsetX(), 150);
    EXPECT_DOUBLE_EQ(Graph->TransformScale() * c[1] + Graph->TransformOffsetY(), 100);
  }
  std::vector<std::array<Single, 2>> atoms(std::begin(centres), std::end(centres));
  atoms.insert(atoms.end(), std::begin(farther), std::end(farther));
  for (const auto& c : atoms) {
    SCOPED_TRACE(testing::Message() << "one atom at " << c[0] << ", " << c[1]);
    Load(*Graph, {8}, {{c[0], c[1]}}, {});
    // The label's pixels (the smoothed glyph: any colour but the background) inside the frame.
    auto b = Shot();
    TBitmap mol(300, 200);
    mol.Canvas().Brush().SetColor(clWhite);
    mol.Canvas().FillRect({0, 0, 300, 200});
    for (Integer y = 3; y < 197; ++y)
      for (Integer x = 3; x < 297; ++x)
        if (b->GetPixel(x, y) != ColorToRGB(clBtnFace)) mol.SetPixel(x, y, clBlack);
    // The label "O" centred on (150, 100): its box holds the centre and reaches about as far
    // to each side.
    const TRect box = testing_util::NonWhiteBox(mol);
    EXPECT_LE(box.Left, 150);
    EXPECT_GT(box.Right, 150);
    EXPECT_LE(box.Top, 100);
    EXPECT_GT(box.Bottom, 100);
    EXPECT_LE(std::abs((box.Left + box.Right) - 300), 3);
    EXPECT_LE(std::abs((box.Top + box.Bottom) - 200), 4);
    Save("atom_far.png");
  }
}

TEST_F(ChemGraphControl, AtomUnderTheMouse) {
  Load(*Graph, {6, 6, 8}, {{0, 0}, {100, 0}, {100, 100}}, {{1, 2, 1}, {2, 3, 1}});
  // s = min(284 / 100, 184 / 100, 30 / 100) = 0.3; offsets 150 - 15 = 135, 100 - 15 = 85.
  ASSERT_DOUBLE_EQ(Graph->TransformScale(), 0.3);
  Integer atom = -1;
  Double dist = -1, rx = 0, ry = 0;
  TShiftState shift;
  Graph->OnMoveOverStruct = [&](TObject*, Integer a, Double d, TShiftState s, Double x, Double y) {
    atom = a;
    dist = d;
    shift = s;
    rx = x;
    ry = y;
  };
  // Atom 3 is at (165, 115) in the control.
  Desk().MouseMove(Graph->ClientToScreen({166, 115}));
  Application().ProcessMessages();
  EXPECT_EQ(atom, 3);
  EXPECT_NEAR(rx, 31 / 0.3, 1e-9);
  EXPECT_NEAR(ry, 100, 1e-9);
  EXPECT_NEAR(dist, 1 / 0.3, 1e-9);
  EXPECT_TRUE(shift.Empty());
  Desk().MouseMove(Graph->ClientToScreen({134, 86}));
  Application().ProcessMessages();
  EXPECT_EQ(atom, 1);
}

// ---- picking ------------------------------------------------------------------------------------

TEST(ChemGraphPicking, RingNextToCursor) {
  TChemGraph g;
  // Naphthalene (RDKit's numbering: rings 1-2-3-4-9-10 and 4-5-6-7-8-9, atoms 4 and 9
  // shared), the shared bond on x = 0, the left ring to the left.
  Tab t({6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, {{1, 2, 4},
                                         {2, 3, 4},
                                         {3, 4, 4},
                                         {4, 5, 4},
                                         {5, 6, 4},
                                         {6, 7, 4},
                                         {7, 8, 4},
                                         {8, 9, 4},
                                         {9, 10, 4},
                                         {10, 1, 4},
                                         {9, 4, 4}});
  const Single xy[10][2] = {{-173, 50}, {-173, -50}, {-87, -100}, {0, -50}, {87, -100},
                            {173, -50}, {173, 50},   {87, 100},   {0, 50},  {-87, 100}};
  for (Integer i = 1; i <= 10; ++i) {
    t.SetAtCoords(i, 1, xy[i - 1][0]);
    t.SetAtCoords(i, 2, xy[i - 1][1]);
  }
  g.Structure().CopyFrom(t);
  RingType ring;
  auto atoms = [&] {
    std::set<Integer> s;
    for (Integer i = 1; i <= ring.RingSize; ++i) s.insert(ring.AtList[i]);
    return s;
  };
  // Near atom 7 (in the right ring only).
  g.FindRingNextToCursor(160, 40, ring);
  EXPECT_EQ(atoms(), (std::set<Integer>{4, 5, 6, 7, 8, 9}));
  // Near the shared atom 4 but inside the left ring: the left ring's atoms are nearer in sum.
  g.FindRingNextToCursor(-10, 0, ring);
  EXPECT_EQ(atoms(), (std::set<Integer>{1, 2, 3, 4, 9, 10}));
  g.FindRingNextToCursor(10, 0, ring);
  EXPECT_EQ(atoms(), (std::set<Integer>{4, 5, 6, 7, 8, 9}));
  // A chain: no ring.
  Load(g, {6, 6}, {{0, 0}, {10, 0}}, {{1, 2, 1}});
  g.FindRingNextToCursor(0, 0, ring);
  EXPECT_EQ(ring.RingSize, 0);
}

TEST(ChemGraphPicking, ChainNextToCursor) {
  TChemGraph g;
  AtListType chain;
  auto list = [&] {
    return std::vector<Integer>(chain.AtList.Items.begin(),
                                chain.AtList.Items.begin() + chain.NrAtoms);
  };
  // n-hexane numbered from the right: atom 1 at x = 250 ... atom 6 at x = 0.
  Load(g, {6, 6, 6, 6, 6, 6}, {{250, 0}, {200, 30}, {150, 0}, {100, 30}, {50, 0}, {0, 30}},
       {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}});
  EXPECT_EQ(g.FindChainNexttoCursor(140, 5, chain), 6);
  EXPECT_EQ(list(), (std::vector<Integer>{6, 5, 4, 3, 2, 1}));  // left to right
  EXPECT_EQ(g.FindChainNexttoCursor(260, 0, chain), 6);         // from an end atom
  EXPECT_EQ(list(), (std::vector<Integer>{6, 5, 4, 3, 2, 1}));
  // Cyclohexane: the walk comes back to its start and stops; every atom once.
  Load(g, {6, 6, 6, 6, 6, 6}, {{0, 0}, {50, 30}, {100, 0}, {100, -60}, {50, -90}, {0, -60}},
       {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
  EXPECT_EQ(g.FindChainNexttoCursor(45, 25, chain), 6);
  EXPECT_EQ(std::set<Integer>(chain.AtList.Items.begin(), chain.AtList.Items.begin() + 6),
            (std::set<Integer>{1, 2, 3, 4, 5, 6}));
  // Isobutane's branch atom has three bonds: the chain from a methyl ends there.
  Load(g, {6, 6, 6, 6}, {{0, 0}, {50, 0}, {100, 0}, {50, 50}}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
  EXPECT_EQ(g.FindChainNexttoCursor(-10, 0, chain), 2);
  EXPECT_EQ(list(), (std::vector<Integer>{1, 2}));
  // An empty structure.
  g.Structure().Clear();
  EXPECT_EQ(g.FindChainNexttoCursor(0, 0, chain), 0);
  EXPECT_EQ(chain.NrAtoms, 0);
}

// ---- boxes and layout
// -----------------------------------------------------------------------------

TEST(ChemGraphBox, ScaleAndFontSize) {
  TChemGraph g;
  Load(g, {6, 6}, {{0, 0}, {100, 0}}, {{1, 2, 1}});
  auto b = WhiteBitmap(220, 120);
  // Box (0, 0) .. (200, 100), L = 100: s = min(200 / 100, 100 (zero span), 30 / 100) = 0.3;
  // font Round(0.3 * 100 / 5) + 4 = 10; centre (100, 50): offsets 100 - 15 = 85 and 50.
  g.ShowMoleculeInABox(b->Canvas(), dmSkeleton, 0, 0, 200, 100, 30);
  EXPECT_DOUBLE_EQ(g.TransformScale(), 0.3);
  EXPECT_DOUBLE_EQ(g.TransformOffsetX(), 85);
  EXPECT_DOUBLE_EQ(g.TransformOffsetY(), 50);
  EXPECT_EQ(b->Canvas().Font().Size(), 10);
  EXPECT_EQ(b->Canvas().Font().Name(), u"Courier New");
  EXPECT_EQ(PixelsOf(*b, kMol), HorizontalLines({50}, 85, 115));
  // Without a bond limit s = 2 and the font size 44 is held to 20; nothing else is drawn.
  auto c = WhiteBitmap(220, 120);
  g.ShowMoleculeInABox(c->Canvas(), dmSkeleton, 0, 0, 200, 100, 0);
  EXPECT_DOUBLE_EQ(g.TransformScale(), 2);
  EXPECT_EQ(c->Canvas().Font().Size(), 20);
  EXPECT_EQ(PixelsOf(*c, kMol), HorizontalLines({50}, 0, 200));
  EXPECT_EQ(testing_util::CountNonWhite(*c), 200);
}

// The score of the layout as the optimisation defines it, computed here on its own.
Double Score(const TCTab& t, Double Ideal) {
  auto d = [&](Integer a, Integer b) {
    Double s = 0;
    for (Integer k = 1; k <= 3; ++k) s += std::pow(t.AtCoords(a, k) - t.AtCoords(b, k), 2);
    return std::sqrt(s);
  };
  Double score = 0;
  for (Integer a = 1; a <= t.NAtoms(); ++a)
    for (Integer b = a + 1; b <= t.NAtoms(); ++b) {
      if (t.CheckConnect(a, b) == 0) {
        score += d(a, b);
        continue;
      }
      score -= std::pow(d(a, b) - Ideal, 2) / 2;
      for (Integer k = 1; k <= t.NBonds(a); ++k)
        if (t.AtConnTo(a, k) != b) score -= std::pow(d(b, t.AtConnTo(a, k)) - 1.732 * Ideal, 2) / 2;
      for (Integer k = 1; k <= t.NBonds(b); ++k)
        if (t.AtConnTo(b, k) != a) score -= std::pow(d(a, t.AtConnTo(b, k)) - 1.732 * Ideal, 2) / 2;
    }
  return score;
}

TEST(ChemGraphLayout, OptimizeDoesNotLowerTheScore) {
  TChemGraph g;
  g.SetBounds(0, 0, 40, 30);  // every move repaints: a small picture keeps the test quick
  // Propane squeezed onto one spot, and a four-atom chain folded back.
  for (const auto& coords :
       {std::vector<std::array<Single, 2>>{{0, 0}, {5, 0}, {10, 0}},
        std::vector<std::array<Single, 2>>{{0, 0}, {40, 0}, {40, 5}, {0, 5}}}) {
    std::vector<Byte> atoms(coords.size(), 6);
    std::vector<Bond> bonds;
    for (Integer i = 1; i < static_cast<Integer>(coords.size()); ++i)
      bonds.push_back({i, i + 1, 1});
    Load(g, atoms, coords, bonds);
    const Double before = Score(g.Structure(), 30);
    Integer paints = 0;
    auto repaint = g.Structure().OnChange;
    g.Structure().OnChange = [&](TObject* s) {
      ++paints;
      repaint(s);
    };
    const Integer seed = RandSeed;
    RandSeed = 12345;
    g.OptimizeMolShape(30);
    RandSeed = seed;
    EXPECT_GE(Score(g.Structure(), 30), before);
    EXPECT_GT(Score(g.Structure(), 30), before + 100);  // squeezed layouts improve a lot
    EXPECT_GE(paints, 100 * static_cast<Integer>(coords.size()));
    g.Structure().OnChange = repaint;
  }
}

}  // namespace
}  // namespace kyt
