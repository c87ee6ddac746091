// Layout, painting and presentation of controls.
#include <functional>
#include <memory>
#include <string>

#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::TLoggingControl;

class Painting : public testing_util::ControlsTest {};

// ---- Align --------------------------------------------------------------------------------

struct AlignChild {
  TAlign Align;
  TRect Start;  // bounds before alignment
  bool Visible;
  TRect Expected;
};
struct AlignCase {
  const char* Name;
  TSize Parent;
  std::vector<AlignChild> Children;
};

TEST_F(Painting, AlignLaysOutTheChildrenByHand) {
  // Rectangles worked by hand: each aligned control takes its strip off what remains of the
  // parent's client area, top ones first, then bottom, left, right, and client last.
  const AlignCase cases[] = {
      {"a 33-pixel top panel and a client map inside 480 x 320",
       {480, 320},
       {{alTop, Bounds(0, 0, 10, 33), true, {0, 0, 480, 33}},
        {alClient, Bounds(5, 5, 10, 10), true, {0, 33, 480, 320}}}},
      {"all five kinds",
       {480, 320},
       {{alClient, Bounds(0, 0, 1, 1), true, {50, 33, 450, 300}},
        {alRight, Bounds(0, 0, 30, 1), true, {450, 33, 480, 300}},
        {alLeft, Bounds(0, 0, 50, 1), true, {0, 33, 50, 300}},
        {alBottom, Bounds(0, 0, 1, 20), true, {0, 300, 480, 320}},
        {alTop, Bounds(0, 0, 1, 33), true, {0, 0, 480, 33}},
        {alNone, Bounds(7, 8, 9, 10), true, Bounds(7, 8, 9, 10)}}},
      {"a hidden aligned control takes no space",
       {480, 320},
       {{alTop, Bounds(0, 0, 1, 33), false, Bounds(0, 0, 1, 33)},
        {alClient, Bounds(0, 0, 1, 1), true, {0, 0, 480, 320}}}},
      {"strips larger than the parent leave an empty client",
       {100, 50},
       {{alTop, Bounds(0, 0, 1, 40), true, {0, 0, 100, 40}},
        {alBottom, Bounds(0, 0, 1, 30), true, {0, 20, 100, 50}},
        {alClient, Bounds(0, 0, 1, 1), true, {0, 40, 100, 40}}}},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomControl parent;
    parent.SetBounds(0, 0, c.Parent.cx, c.Parent.cy);
    std::vector<std::unique_ptr<TGraphicControl>> kids;
    for (const AlignChild& k : c.Children) {
      auto g = std::make_unique<TGraphicControl>();
      g->SetBoundsRect(k.Start);
      g->SetVisible(k.Visible);
      g->SetParent(&parent);
      g->SetAlign(k.Align);
      kids.push_back(std::move(g));
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(kids[i]->BoundsRect(), c.Children[i].Expected);
    }
  }
}

TEST_F(Painting, AlignedControlsKeepTheOrderOfTheirPositions) {
  TCustomControl parent;
  parent.SetBounds(0, 0, 480, 320);
  TGraphicControl a, b, c, d;
  a.SetHeight(10);
  b.SetHeight(20);
  c.SetHeight(10);
  d.SetHeight(15);
  for (TGraphicControl* g : {&a, &b}) {
    g->SetParent(&parent);
    g->SetAlign(alTop);
  }
  // b starts at Top 0 like a: equal positions keep the order of the children.
  EXPECT_EQ(a.BoundsRect(), (TRect{0, 0, 480, 10}));
  EXPECT_EQ(b.BoundsRect(), (TRect{0, 10, 480, 30}));
  b.SetTop(-1);  // above a: b now comes first
  EXPECT_EQ(b.BoundsRect(), (TRect{0, 0, 480, 20}));
  EXPECT_EQ(a.BoundsRect(), (TRect{0, 20, 480, 30}));
  for (TGraphicControl* g : {&c, &d}) {
    g->SetParent(&parent);
    g->SetAlign(alBottom);
  }
  // c went to the bottom first (bottom edge 320); d, whose bottom edge was 15, comes after it.
  EXPECT_EQ(c.BoundsRect(), (TRect{0, 310, 480, 320}));
  EXPECT_EQ(d.BoundsRect(), (TRect{0, 295, 480, 310}));
  d.SetTop(400);  // bottom edge 415, below c's: d now takes the bottom strip
  EXPECT_EQ(d.BoundsRect(), (TRect{0, 305, 480, 320}));
  EXPECT_EQ(c.BoundsRect(), (TRect{0, 295, 480, 305}));
  for (TGraphicControl* g : {&a, &b, &c, &d}) g->SetParent(nullptr);
}

TEST_F(Painting, ResizingTheParentLaysOutAgain) {
  TCustomControl parent;
  parent.SetBounds(0, 0, 480, 320);
  TGraphicControl top, client;
  top.SetHeight(33);
  top.SetParent(&parent);
  top.SetAlign(alTop);
  client.SetParent(&parent);
  client.SetAlign(alClient);
  Integer resized = 0;
  client.OnResize = [&](TObject*) { ++resized; };
  parent.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(top.BoundsRect(), (TRect{0, 0, 300, 33}));
  EXPECT_EQ(client.BoundsRect(), (TRect{0, 33, 300, 200}));
  EXPECT_EQ(resized, 1);
  top.SetHeight(50);
  EXPECT_EQ(client.BoundsRect(), (TRect{0, 50, 300, 200})) << "a changed strip lays out again";
  parent.SetLeft(20);
  EXPECT_EQ(resized, 2) << "moving the parent resizes nothing";
  top.SetParent(nullptr);
  client.SetParent(nullptr);
}

// ---- graphic controls paint on their parent's surface ---------------------------------------

class TStripePanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // A green column at x = 4.
  void Paint() override {
    Canvas().Brush().SetColor(clLime);
    Canvas().FillRect({4, 0, 5, ClientHeight()});
  }
};

class TFramed : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TColor Ink = clRed;
  bool Flood = false;
  void PaintNow() { Paint(); }

 protected:
  // A frame along the client border, or (Flood) a fill far beyond it.
  void Paint() override {
    Canvas().Brush().SetColor(Ink);
    if (Flood) {
      Canvas().FillRect({-5, -5, 20, 20});
    } else {
      Canvas().FrameRect(ClientRect());
    }
  }
};

std::vector<std::string> PictureOf(const TBitmap& b, TRect R) {
  std::vector<std::string> rows;
  for (Integer y = R.Top; y < R.Bottom; ++y) {
    std::string r;
    for (Integer x = R.Left; x < R.Right; ++x) {
      switch (b.GetPixel(x, y)) {
        case clWhite:
          r += '.';
          break;
        case clLime:
          r += 'g';
          break;
        case clRed:
          r += 'R';
          break;
        case clBlue:
          r += 'B';
          break;
        case clBlack:
          r += 'k';
          break;
        default:
          r += '?';
      }
    }
    rows.push_back(r);
  }
  return rows;
}

TEST_F(Painting, AGraphicControlPaintsAtItsOffsetOnThePanel) {
  TForm f;
  f.SetBounds(0, 0, 40, 30);
  auto* panel = new TStripePanel(&f);
  panel->SetBounds(10, 5, 12, 10);
  panel->SetColor(clWhite);
  panel->SetParent(&f);
  auto* g = new TFramed(&f);
  g->SetBounds(3, 2, 6, 5);
  g->SetParent(panel);
  auto* g2 = new TFramed(&f);
  g2->SetBounds(9, 8, 6, 5);
  g2->Ink = clBlue;
  g2->Flood = true;
  g2->SetParent(panel);
  f.Show();
  Application().ProcessMessages();
  // Drawn by hand: the panel's green column at x = 4, the frame of g over x 3..8, y 2..6
  // (its inside lets the column show through), g2's fill clipped to its own rectangle and to
  // the panel: x 9..11, y 8..9.
  const std::vector<std::string> mask = {
      "....g.......",  //
      "....g.......",  //
      "...RRRRRR...",  //
      "...Rg...R...",  //
      "...Rg...R...",  //
      "...Rg...R...",  //
      "...RRRRRR...",  //
      "....g.......",  //
      "....g....BBB",  //
      "....g....BBB",  //
  };
  const TBitmap& surface = Desk().SurfaceOf(*panel);
  EXPECT_EQ(&Desk().SurfaceOf(*g), &surface) << "a graphic control draws on its parent's surface";
  EXPECT_EQ(PictureOf(surface, {0, 0, 12, 10}), mask);
  auto shot = Desk().CaptureForm(f);
  EXPECT_EQ(PictureOf(*shot, {10, 5, 22, 15}), mask) << "the panel at (10, 5) on the form";

  // Repainting only g's area redraws the column under it first.
  g->Ink = clBlue;
  g->Repaint();
  EXPECT_EQ(surface.GetPixel(3, 2), clBlue);
  EXPECT_EQ(surface.GetPixel(4, 3), clLime);
  EXPECT_EQ(surface.GetPixel(9, 8), clBlue);
}

TEST_F(Painting, AGraphicControlWithoutParentPaintsOnItsOwnSurface) {
  TFramed g;
  g.SetBounds(50, 50, 4, 3);
  g.PaintNow();
  const TBitmap& s = Desk().SurfaceOf(g);
  ASSERT_EQ(s.Width(), 4);
  ASSERT_EQ(s.Height(), 3);
  EXPECT_EQ(PictureOf(s, {0, 0, 4, 3}), (std::vector<std::string>{"RRRR", "R..R", "RRRR"}));
  g.SetBounds(50, 50, 2, 2);
  g.PaintNow();
  EXPECT_EQ(Desk().SurfaceOf(g).Width(), 2);
}

// ---- deferred and immediate painting ----------------------------------------------------------

TEST_F(Painting, InvalidateWaitsRepaintDoesNot) {
  Log out;
  TForm f;
  TLoggingControl c(nullptr, &f, "C", out, Bounds(0, 0, 50, 50));
  TFramed g(nullptr);
  g.SetBounds(5, 5, 10, 10);
  g.SetParent(&c);
  f.Show();
  Application().ProcessMessages();
  EXPECT_EQ(c.PaintCount, 1);
  c.Invalidate();
  c.Invalidate();
  EXPECT_EQ(c.PaintCount, 1);
  Application().ProcessMessages();
  EXPECT_EQ(c.PaintCount, 2) << "two invalidations, one paint";
  c.Repaint();
  EXPECT_EQ(c.PaintCount, 3);
  g.Invalidate();
  Application().ProcessMessages();
  EXPECT_EQ(c.PaintCount, 4) << "a graphic control repaints with its parent";
  c.Hide();
  c.Invalidate();
  Application().ProcessMessages();
  EXPECT_EQ(c.PaintCount, 4) << "hidden controls are not painted";
  g.SetParent(nullptr);
  c.SetParent(nullptr);
}

class TXorOnMove : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void MouseMove(TShiftState, Integer X, Integer Y) override {
    Canvas().Pen().SetMode(pmXor);
    Canvas().Pen().SetColor(clWhite);
    Canvas().MoveTo(0, Y);
    Canvas().LineTo(X, Y);
    Canvas().Pen().SetMode(pmCopy);
  }
};

TEST_F(Painting, DrawingOutsidePaintIsPresentedLikeAPaint) {
  TForm f;
  f.SetBounds(0, 0, 100, 100);
  TXorOnMove c;
  c.SetBounds(10, 10, 50, 50);
  c.SetColor(clWhite);
  c.SetParent(&f);
  f.Show();
  Application().ProcessMessages();
  const TBitmap& s = Desk().SurfaceOf(c);
  ASSERT_EQ(s.GetPixel(2, 3), clWhite);

  // Straight on the canvas, outside any message: shown when the queue is next processed.
  Desk().ClearPresentLog();
  c.Canvas().Pen().SetColor(clWhite);
  c.Canvas().Pen().SetMode(pmXor);
  c.Canvas().Brush().SetStyle(bsClear);
  c.Canvas().Rectangle(2, 3, 8, 6);
  EXPECT_EQ(s.GetPixel(2, 3), clBlack) << "white XOR white";
  EXPECT_EQ(s.GetPixel(4, 4), clWhite) << "clear brush";
  EXPECT_TRUE(Desk().PresentLog().empty());
  Application().ProcessMessages();
  ASSERT_EQ(Desk().PresentLog().size(), 1u);
  EXPECT_EQ(Desk().PresentLog()[0].Wnd, c.Handle());
  c.Canvas().Rectangle(2, 3, 8, 6);
  EXPECT_EQ(s.GetPixel(2, 3), clWhite) << "the same shape again erases it";

  // From a mouse handler: presented when that message is finished.
  Application().ProcessMessages();
  Desk().ClearPresentLog();
  Desk().MouseMove(c, 5, 7);
  EXPECT_EQ(s.GetPixel(0, 7), clBlack);
  EXPECT_EQ(s.GetPixel(5, 7), clWhite) << "a line leaves out its end point";
  ASSERT_EQ(Desk().PresentLog().size(), 1u);
  EXPECT_EQ(Desk().PresentLog()[0].Wnd, c.Handle());
  c.SetParent(nullptr);
}

// A 60 x 40 form holding a red window W that holds a blue window Inner.
struct TNestedWindows {
  TNestedWindows(const TRect& WBounds, const TRect& InnerBounds) {
    Form.SetBounds(0, 0, 60, 40);
    W.SetBoundsRect(WBounds);
    W.SetColor(clRed);
    W.SetParent(&Form);
    Inner.SetBoundsRect(InnerBounds);
    Inner.SetColor(clBlue);
    Inner.SetParent(&W);
    Form.Show();
  }
  ~TNestedWindows() {
    Inner.SetParent(nullptr);
    W.SetParent(nullptr);
  }
  TForm Form;
  TCustomControl W, Inner;
};

struct PixelCase {
  TPoint P;
  TColor Expected;
};
void ExpectPixels(const TBitmap& Shot, std::initializer_list<PixelCase> Cases) {
  for (const PixelCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.P.X << "," << c.P.Y);
    EXPECT_EQ(Shot.GetPixel(c.P.X, c.P.Y), c.Expected);
  }
}

TEST_F(Painting, CaptureFormComposesChildWindows) {
  // Inner reaches past W's right and bottom edges.
  TNestedWindows n(Bounds(10, 10, 20, 10), Bounds(15, 5, 10, 10));
  auto shot = Desk().CaptureForm(n.Form);
  const TColor face = ColorToRGB(clBtnFace);
  ExpectPixels(*shot, {{{9, 10}, face},
                       {{10, 10}, clRed},
                       {{24, 14}, clRed},
                       {{25, 15}, clBlue},
                       {{29, 19}, clBlue},
                       {{30, 15}, face},
                       {{25, 20}, face},
                       {{29, 9}, face}});
  n.W.Hide();
  shot = Desk().CaptureForm(n.Form);
  EXPECT_EQ(shot->GetPixel(25, 15), face) << "a hidden window is not composed";
}

// A window far larger than its form holds only the part its form shows: that part is what is
// presented, and the part that comes into view when the window moves is painted.
TEST_F(Painting, AWindowHoldsOnlyWhatItsFormShows) {
  // W shows from (40, 20), so its window pixels 0..19 by 0..19; Inner, at (110, 60) in W,
  // shows nothing.
  TNestedWindows n(Bounds(40, 20, 8000, 8000), Bounds(110, 60, 10, 10));
  Application().ProcessMessages();
  Desk().ClearPresentLog();
  n.W.Repaint();
  ASSERT_EQ(Desk().PresentLog().size(), 1u);
  EXPECT_EQ(Desk().PresentLog()[0].Rect, (TRect{0, 0, 20, 20}));
  auto shot = Desk().CaptureForm(n.Form);
  ExpectPixels(*shot, {{{45, 25}, clRed}, {{39, 25}, ColorToRGB(clBtnFace)}});

  // Moved to (-100, -50): W shows its pixels 100..159 by 50..89, Inner (window pixels
  // 110..119 by 60..69 of W) lies at 10..19 by 10..19 on the form.
  n.W.SetBounds(-100, -50, 8000, 8000);
  Desk().ClearPresentLog();
  shot = Desk().CaptureForm(n.Form);
  ExpectPixels(*shot, {{{9, 9}, clRed},
                       {{10, 10}, clBlue},
                       {{19, 19}, clBlue},
                       {{20, 19}, clRed},
                       {{59, 39}, clRed},
                       {{0, 0}, clRed}});
  bool presented = false;
  for (const auto& p : Desk().PresentLog())
    if (p.Wnd == n.W.Handle()) {
      presented = true;
      EXPECT_EQ(p.Rect, (TRect{100, 50, 160, 90}));
    }
  EXPECT_TRUE(presented);
}

// A window reaching past the form's top left corner: its border and its graphic child are
// drawn at their places in the part the form shows.
TEST_F(Painting, APartlyShownWindowDrawsItsBorderAndGraphicChildrenInPlace) {
  TForm f;
  f.SetBounds(0, 0, 60, 40);
  f.SetColor(clWhite);
  auto* panel = new TCustomControl(&f);
  panel->SetBounds(-10, -5, 30, 20);
  panel->SetColor(clWhite);
  panel->SetBorderStyle(bsSingle);
  panel->SetCtl3D(false);
  panel->SetParent(&f);
  auto* g = new TFramed(&f);
  g->SetBounds(12, 6, 6, 5);
  g->SetParent(panel);
  f.Show();
  // Worked by hand: the form shows the panel's window pixels from (10, 5); its flat black
  // border runs along window x 29 and y 19 there (form x 19, y 14); g's frame lies at client
  // (12, 6) .. (17, 10), window (13, 7) .. (18, 11) inside the 1-pixel border, form (3, 2) ..
  // (8, 6).
  const std::vector<std::string> mask = {
      "...................k.",  //
      "...................k.",  //
      "...RRRRRR..........k.",  //
      "...R....R..........k.",  //
      "...R....R..........k.",  //
      "...R....R..........k.",  //
      "...RRRRRR..........k.",  //
      "...................k.",  //
      "...................k.",  //
      "...................k.",  //
      "...................k.",  //
      "...................k.",  //
      "...................k.",  //
      "...................k.",  //
      "kkkkkkkkkkkkkkkkkkkk.",  //
      ".....................",  //
  };
  auto shot = Desk().CaptureForm(f);
  EXPECT_EQ(PictureOf(*shot, {0, 0, 21, 16}), mask);
}

TEST_F(Painting, SurfaceOfGivesTheWholeWindowOfAPartlyShownOne) {
  // W at (50, 30), 20 x 16: 10 x 10 of it in view.
  TNestedWindows n(Bounds(50, 30, 20, 16), Bounds(0, 0, 0, 0));
  Application().ProcessMessages();
  const TBitmap& s = Desk().SurfaceOf(n.W);
  ASSERT_EQ(s.Width(), 20);
  ASSERT_EQ(s.Height(), 16);
  ExpectPixels(s, {{{19, 15}, clRed}, {{0, 0}, clRed}});
}

// ---- inherited font, colour and hint ------------------------------------------------------

TEST_F(Painting, ParentPropertiesFlowDown) {
  TForm f;
  TCustomControl panel;
  TGraphicControl label;
  panel.SetParent(&f);
  label.SetParent(&panel);
  f.Font().SetSize(14);
  f.SetColor(clYellow);
  f.SetShowHint(true);
  EXPECT_EQ(label.Font().Size(), 14);
  EXPECT_EQ(label.Color(), clYellow);
  EXPECT_TRUE(label.ShowHint());
  panel.Font().SetName(u"Courier New");  // the panel now has a font of its own
  EXPECT_FALSE(panel.ParentFont());
  EXPECT_TRUE(label.ParentFont());
  EXPECT_EQ(label.Font().Name(), u"Courier New");
  f.Font().SetSize(20);
  EXPECT_EQ(panel.Font().Size(), 14) << "no longer follows the form";
  EXPECT_EQ(label.Font().Size(), 14);
  label.SetColor(clAqua);
  EXPECT_FALSE(label.ParentColor());
  f.SetColor(clRed);
  EXPECT_EQ(panel.Color(), clRed);
  EXPECT_EQ(label.Color(), clAqua);
  label.SetParentColor(true);
  EXPECT_EQ(label.Color(), clRed);
  label.SetParent(nullptr);
  panel.SetParent(nullptr);
}

TEST_F(Painting, ResizeEventsFollowSizeChanges) {
  TGraphicControl g;
  std::vector<std::string> seen;
  g.OnResize = [&](TObject* s) {
    seen.push_back(std::to_string(static_cast<TControl*>(s)->Width()) + "x" +
                   std::to_string(static_cast<TControl*>(s)->Height()));
  };
  g.SetBounds(1, 2, 30, 40);
  g.SetLeft(5);
  g.SetWidth(31);
  g.SetBounds(5, 2, 31, 40);
  g.SetHeight(-4);
  EXPECT_EQ(seen, (std::vector<std::string>{"30x40", "31x40", "31x0"}));
}

TEST_F(Painting, CanResizeMayAlterOrRefuseANewSize) {
  using Handler = std::function<void(Integer&, Integer&, bool&)>;
  struct Case {
    const char* Name;
    Handler Answer;
    TRect Asked;  // left, top, width, height given to SetBounds
    TRect Kept;   // the bounds that result, as left, top, width, height
    std::vector<std::string> Offered;
    int Resized;
  };
  const Case cases[] = {
      {"refused: the size stays, the position changes",
       [](Integer&, Integer&, bool& r) { r = false; },
       {5, 6, 50, 60},
       {5, 6, 30, 40},
       {"50x60"},
       0},
      {"the width altered",
       [](Integer& w, Integer&, bool&) { w = 100; },
       {1, 2, 50, 60},
       {1, 2, 100, 60},
       {"50x60"},
       1},
      {"a move only is not offered",
       [](Integer&, Integer&, bool& r) { r = false; },
       {7, 8, 30, 40},
       {7, 8, 30, 40},
       {},
       0},
      {"a negative size asked is offered as 0",
       [](Integer&, Integer&, bool&) {},
       {1, 2, 30, -4},
       {1, 2, 30, 0},
       {"30x0"},
       1},
      {"a negative size answered becomes 0",
       [](Integer&, Integer& h, bool&) { h = -5; },
       {1, 2, 30, 60},
       {1, 2, 30, 0},
       {"30x60"},
       1},
      {"altered back to the present size",
       [](Integer& w, Integer& h, bool&) {
         w = 30;
         h = 40;
       },
       {1, 2, 70, 80},
       {1, 2, 30, 40},
       {"70x80"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGraphicControl g;
    g.SetBounds(1, 2, 30, 40);
    std::vector<std::string> offered;
    int resized = 0;
    g.OnResize = [&](TObject*) { ++resized; };
    g.OnCanResize = [&](TObject* s, Integer& w, Integer& h, bool& r) {
      EXPECT_EQ(s, &g);
      EXPECT_TRUE(r);
      offered.push_back(std::to_string(w) + "x" + std::to_string(h));
      c.Answer(w, h, r);
    };
    g.SetBounds(c.Asked.Left, c.Asked.Top, c.Asked.Right, c.Asked.Bottom);
    EXPECT_EQ(g.BoundsRect(), Bounds(c.Kept.Left, c.Kept.Top, c.Kept.Right, c.Kept.Bottom));
    EXPECT_EQ(offered, c.Offered);
    EXPECT_EQ(resized, c.Resized);
  }
}

TEST_F(Painting, StyleServicesAreNotEnabled) {
  EXPECT_FALSE(StyleServices().Enabled());
  EXPECT_EQ(SetWindowTheme(0, u"explorer", u""), 0);
}

}  // namespace
}  // namespace kyt
