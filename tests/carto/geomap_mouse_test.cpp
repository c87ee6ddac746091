// TGeoMap and the mouse: panning, zoom window and zoom drag, rubber band, selection rectangle,
// mouse trace, the zoom ring and the modal mouse box, driven through the injected input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/canvas.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using testing_util::EquiRectMap;
using testing_util::EquiRectSpec;

// A form with the map at its top left; Paint stays suppressed unless a test switches it on.
class GeoMapMouse : public testing_util::ControlsTest {
 protected:
  void Place(TGeoMap& M) {
    // A test that places several maps deletes the form before, the application's main form:
    // the application then terminates, and would end the mouse box's loop at once.
    Form.reset();
    if (Application().Terminated()) Application().Run();
    Form = std::make_unique<TForm>();
    Form->SetBounds(0, 0, 700, 600);
    M.SetParent(Form.get());
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    testing_util::ControlsTest::TearDown();
  }
  // A 500 x 400 map over a 1000 x 800 image (equirectangular, 0.01 degrees per pixel).
  std::unique_ptr<TGeoMap> BigMap() {
    auto m = EquiRectMap({1000, 800, 50, 10, 0.01, 500, 400});
    Place(*m);
    return m;
  }
  std::unique_ptr<TForm> Form;
};

// One injected mouse event: 'd' press, 'u' release, 'm' move.
struct MouseStep {
  char Kind;
  Integer X, Y;
  TMouseButton Button = mbLeft;
};

void Play(THeadlessBackend& Desk, TGeoMap& M, const std::vector<MouseStep>& Steps) {
  for (const MouseStep& s : Steps) {
    if (s.Kind == 'd')
      Desk.MouseDown(M, s.Button, s.X, s.Y);
    else if (s.Kind == 'u')
      Desk.MouseUp(M, s.Button, s.X, s.Y);
    else
      Desk.MouseMove(M, s.X, s.Y);
  }
}

struct PanCase {
  const char* Name;
  TMouseActMode Mode;
  bool Confine;
  TPoint Start;
  std::vector<MouseStep> Steps;
  TPoint TopLeft;
  Integer ZoomPans;
};

TEST_F(GeoMapMouse, PanningDrags) {
  // The first move with the left button held anchors the drag (the press itself does not);
  // later moves inside the control set TopLeft to the anchor's TopLeft plus the distance
  // dragged. The image is 1000 x 800, the control 500 x 400: confined, TopLeft stays within
  // 0 .. 500 and 0 .. 400.
  const PanCase cases[] = {
      {"inside",
       maPan,
       true,
       {100, 100},
       {{'d', 200, 200}, {'m', 190, 195}, {'m', 180, 185}, {'u', 180, 185}},
       {110, 110},
       1},
      {"leaving and coming back",
       maPan,
       true,
       {100, 100},
       {{'d', 200, 200},
        {'m', 190, 195},
        {'m', 150, 150},
        {'m', -10, 195},
        {'m', 180, 600},
        {'m', 170, 185},
        {'u', 170, 185}},
       {120, 110},
       2},
      {"horizontal only",
       maPanHoriz,
       true,
       {100, 100},
       {{'d', 200, 200}, {'m', 190, 195}, {'m', 180, 185}, {'u', 180, 185}},
       {110, 100},
       1},
      {"vertical only",
       maPanVert,
       true,
       {100, 100},
       {{'d', 200, 200}, {'m', 190, 195}, {'m', 180, 185}, {'u', 180, 185}},
       {100, 110},
       1},
      {"confined at the right edge",
       maPan,
       true,
       {480, 100},
       {{'d', 201, 200}, {'m', 200, 200}, {'m', 150, 200}, {'u', 150, 200}},
       {500, 100},
       1},
      {"not confined",
       maPan,
       false,
       {480, 100},
       {{'d', 201, 200}, {'m', 200, 200}, {'m', 150, 200}, {'u', 150, 200}},
       {530, 100},
       1},
      {"moves without a button",
       maPan,
       true,
       {100, 100},
       {{'m', 190, 195}, {'m', 180, 185}},
       {100, 100},
       0},
      {"no pan in maNone",
       maNone,
       true,
       {100, 100},
       {{'d', 200, 200}, {'m', 190, 195}, {'m', 180, 185}, {'u', 180, 185}},
       {100, 100},
       0},
  };
  for (const PanCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto m = BigMap();
    m->SetMouseAction(k.Mode);
    m->SetConfinePanToMapImage(k.Confine);
    m->SetTopLeft(k.Start);
    Integer zoomPans = 0;
    m->OnZoomPan = [&](TObject*) { ++zoomPans; };
    Desk().MouseMove(*m, 300, 300);
    Play(Desk(), *m, k.Steps);
    EXPECT_EQ(m->TopLeft(), k.TopLeft);
    EXPECT_EQ(zoomPans, k.ZoomPans);
    // Every release in the pan modes pushes the view.
    if (k.Mode != maNone && k.Steps.back().Kind == 'u') {
      EXPECT_EQ(m->ZoomStack(0).Left, k.TopLeft.X);
    }
    m->SetParent(nullptr);
  }
}

TEST_F(GeoMapMouse, ConfinedPanOfAnImageSmallerThanTheWindow) {
  auto m = EquiRectMap({300, 200, 50, 10, 0.01, 500, 400});
  Place(*m);
  Play(Desk(), *m, {{'d', 200, 200}, {'m', 190, 190}, {'m', 100, 100}, {'u', 100, 100}});
  EXPECT_EQ(m->TopLeft(), (TPoint{0, 0}));
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, ZoomWindow) {
  auto m = BigMap();
  m->SetMouseAction(maZoomWind);
  std::vector<std::string> log;
  m->OnZoomPan = [&](TObject*) { log.push_back("zoompan"); };
  m->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    log.push_back(m->ZoomState() == zsDrawWin ? "down drawing" : "down normal");
  };
  m->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    log.push_back(m->ZoomState() == zsDrawWin ? "up drawing" : "up normal");
  };
  // A window of 200 x 50 image pixels from (100, 100): the wider side fills the 500 pixels,
  // magnification 500 / 200 = 2.5; TopLeft (100 + Round((200 - 200) / 2), 100 + Round((50 -
  // 160) / 2)) = (100, 45): centred vertically. OnMouseDown fires after the state changed,
  // OnMouseUp before.
  Play(Desk(), *m, {{'d', 100, 100}, {'m', 200, 120}, {'m', 300, 150}, {'u', 300, 150}});
  EXPECT_EQ(m->Magnification(), 2.5);
  EXPECT_EQ(m->TopLeft(), (TPoint{100, 45}));
  EXPECT_EQ(m->ZoomState(), zsNormal);
  EXPECT_EQ(log, (std::vector<std::string>{"down drawing", "up drawing", "zoompan"}));
  // The ring is not pushed by a window.
  EXPECT_EQ(m->ZoomStack(0).MagF, 1.0);
  // Dragged from the lower right to the upper left: the same window.
  Desk().AdvanceTime(1000);
  m->SetMagnification(1);
  m->SetTopLeft({0, 0});
  Play(Desk(), *m, {{'d', 300, 150}, {'m', 100, 100}, {'u', 100, 100}});
  EXPECT_EQ(m->Magnification(), 2.5);
  EXPECT_EQ(m->TopLeft(), (TPoint{100, 45}));
  // A click without dragging ends the window state and changes nothing.
  Desk().AdvanceTime(1000);
  m->SetMagnification(1);
  m->SetTopLeft({0, 0});
  log.clear();
  Play(Desk(), *m, {{'d', 100, 100}, {'u', 100, 100}});
  EXPECT_EQ(m->Magnification(), 1.0);
  EXPECT_EQ(m->TopLeft(), (TPoint{0, 0}));
  EXPECT_EQ(m->ZoomState(), zsNormal);
  // A middle-button release leaves the window state on; the left release then zooms.
  Desk().AdvanceTime(1000);
  Play(Desk(), *m,
       {{'d', 100, 100}, {'m', 300, 150}, {'d', 300, 150, mbMiddle}, {'u', 300, 150, mbMiddle}});
  EXPECT_EQ(m->ZoomState(), zsDrawWin);
  EXPECT_EQ(m->Magnification(), 1.0);
  Desk().MouseUp(*m, mbLeft, 300, 150);
  EXPECT_EQ(m->Magnification(), 2.5);
  // A right-button release cancels the window.
  Desk().AdvanceTime(1000);
  m->SetMagnification(1);
  m->SetTopLeft({0, 0});
  Play(Desk(), *m,
       {{'d', 100, 100}, {'m', 300, 150}, {'d', 300, 150, mbRight}, {'u', 300, 150, mbRight}});
  EXPECT_EQ(m->ZoomState(), zsNormal);
  EXPECT_EQ(m->Magnification(), 1.0);
  Desk().MouseUp(*m, mbLeft, 300, 150);
  EXPECT_EQ(m->Magnification(), 1.0);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, ZoomDrag) {
  auto m = BigMap();
  m->SetMouseAction(maZoomDrag);
  Integer zoomPans = 0;
  m->OnZoomPan = [&](TObject*) { ++zoomPans; };
  // Anchored at (250, 190) by the first move. The move to (250, 150): factor 1 + 40 / 400 =
  // 1.1 about the centre (0 + Round(250), 0 + Round(200)) = (250, 200): TopLeft (250 -
  // Round(227.27), 200 - Round(181.82)) = (23, 18). The move to (250, 110): the factor for the
  // whole drag, 1.2, times 1.1; centre (23 + 227, 18 + 182) = (250, 200); TopLeft (250 -
  // Round(189.39), 200 - Round(151.52)) = (61, 48).
  Play(Desk(), *m, {{'d', 250, 200}, {'m', 250, 190}, {'m', 250, 150}});
  EXPECT_NEAR(m->Magnification(), 1.1, 1e-12);
  EXPECT_EQ(m->TopLeft(), (TPoint{23, 18}));
  Play(Desk(), *m, {{'m', 250, 110}, {'u', 250, 110}});
  EXPECT_NEAR(m->Magnification(), 1.32, 1e-12);
  EXPECT_EQ(m->TopLeft(), (TPoint{61, 48}));
  EXPECT_EQ(zoomPans, 2);
  EXPECT_EQ(m->ZoomStack(0).Left, 61);
  EXPECT_NEAR(m->ZoomStack(0).MagF, 1.32, 1e-12);
  // A horizontal drag changes the factor by 0.05 per control width: 100 pixels to the right
  // of the anchor, 1 + 0.05 x 100 / 500 = 1.01.
  m->SetMagnification(1);
  m->SetTopLeft({0, 0});
  Play(Desk(), *m, {{'d', 200, 200}, {'m', 200, 201}, {'m', 300, 201}, {'u', 300, 201}});
  EXPECT_NEAR(m->Magnification(), 1.01, 1e-12);
  // A drag that would make the magnification 0 (anchor on row 0, moved to row 400: factor
  // 1 - 400 / 400) is refused: the view stays, no event.
  m->SetMagnification(1);
  m->SetTopLeft({0, 0});
  zoomPans = 0;
  Play(Desk(), *m, {{'d', 250, 1}, {'m', 250, 0}, {'m', 250, 400}});
  EXPECT_EQ(m->Magnification(), 1.0);
  EXPECT_EQ(zoomPans, 0);
  Desk().MouseUp(*m, mbLeft, 250, 400);
  m->SetParent(nullptr);
}

// The keys of a focused map (a click focuses it). On the 500 x 400 control at magnification 1
// an arrow pans by a tenth of the view, 50 or 40 map pixels; panning left of the image is
// confined back to 0. In maZoomDrag Up and "+" zoom by 1.1 and Down and "-" by 0.9 about the
// centre (250, 200), as the zoom drag above: 1.1 gives TopLeft (23, 18); 1.21 gives (250 -
// Round(206.61), 200 - Round(165.29)) = (43, 35); then 1.089 gives (250 - Round(229.57), 200 -
// Round(183.65)) = (20, 16). Each step fires OnZoomPan and pushes the view on the ring; keys
// the action does not use do nothing.
TEST_F(GeoMapMouse, KeysPanAndZoomAsTheDrags) {
  struct Step {
    Word Key;  // a virtual key, or '+' / '-' typed
    TPoint TopLeft;
    Double Mag;
  };
  struct Case {
    const char* Name;
    TMouseActMode Mode;
    std::vector<Step> Steps;
    Integer ZoomPans;
  };
  const Case cases[] = {
      {"pan",
       maPan,
       {{VK_RIGHT, {50, 0}, 1},
        {VK_DOWN, {50, 40}, 1},
        {VK_LEFT, {0, 40}, 1},
        {VK_LEFT, {0, 40}, 1},
        {VK_UP, {0, 0}, 1}},
       5},
      {"horizontal pan", maPanHoriz, {{VK_DOWN, {0, 0}, 1}, {VK_RIGHT, {50, 0}, 1}}, 1},
      {"vertical pan", maPanVert, {{VK_RIGHT, {0, 0}, 1}, {VK_DOWN, {0, 40}, 1}}, 1},
      {"zoom drag",
       maZoomDrag,
       {{VK_UP, {23, 18}, 1.1},
        {'+', {43, 35}, 1.21},
        {'-', {20, 16}, 1.089},
        {VK_LEFT, {20, 16}, 1.089}},
       3},
      {"none", maNone, {{VK_RIGHT, {0, 0}, 1}, {'+', {0, 0}, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto m = BigMap();
    m->SetMouseAction(c.Mode);
    Integer zoomPans = 0;
    m->OnZoomPan = [&](TObject*) { ++zoomPans; };
    Desk().Click(*m, 250, 200);
    ASSERT_TRUE(m->Focused());
    for (const Step& st : c.Steps) {
      if (st.Key == '+' || st.Key == '-')
        Desk().TypeText(String(1, static_cast<Char>(st.Key)));
      else
        Desk().PressKey(st.Key);
      EXPECT_EQ(m->TopLeft(), st.TopLeft) << "key " << st.Key;
      EXPECT_NEAR(m->Magnification(), st.Mag, 1e-12) << "key " << st.Key;
    }
    EXPECT_EQ(zoomPans, c.ZoomPans);
    if (c.ZoomPans > 0) EXPECT_EQ(m->ZoomStack(0).Left, c.Steps.back().TopLeft.X);
    m->SetParent(nullptr);
  }
}

// The keyboard's pointer does what the mouse does at its point, with the same events: a
// gesture by keys and the same gesture by the mouse give one log and one view. The pointer
// starts in the middle (30, 25) of the 60 x 50 map; the arrows move it by 10 pixels, with
// Shift by 1.
TEST_F(GeoMapMouse, KeyPointerDrawsAsTheMouse) {
  struct Key {
    Word Key;
    TShiftState Shift = {};
  };
  struct Case {
    const char* Name;
    TMouseActMode Mode;
    std::vector<Key> Keys;
    std::vector<MouseStep> Mouse;  // 'c' a click, 'k' a click with Ctrl
    std::vector<std::string> Log;
    Double Mag;
  };
  // Latitude 5 - y / 10, longitude x / 10: the rectangle (30, 25) - (10, 15) is longitude 3 to
  // 1, latitude 2.5 to 3.5. The zoom window (30, 25) - (40, 35) spans 10 x 10 image pixels:
  // magnification 50 / 10 = 5.
  const Case cases[] = {
      {"selection rectangle",
       maSelectRect,
       {{VK_RETURN}, {VK_LEFT}, {VK_LEFT}, {VK_UP}, {VK_RETURN}},
       {{'d', 30, 25}, {'m', 10, 15}, {'u', 10, 15}},
       {"begin 30,25", "down 0 30,25", "up 0 10,15", "select 1 3,2.5,1,3.5", "click"},
       1},
      {"zoom window",
       maZoomWind,
       {{VK_RETURN}, {VK_RIGHT}, {VK_DOWN}, {VK_RETURN}},
       {{'d', 30, 25}, {'m', 40, 35}, {'u', 40, 35}},
       {"down 0 30,25", "up 0 40,35", "zoompan", "click"},
       5},
      {"zoom window by single pixels",
       maZoomWind,
       {{VK_RETURN}, {VK_RIGHT, {ssShift}}, {VK_DOWN, {ssShift}}, {VK_RETURN}},
       {{'d', 30, 25}, {'m', 31, 26}, {'u', 31, 26}},
       {"down 0 30,25", "up 0 31,26", "zoompan", "click"},
       50},
      {"rubber band",
       maRubberBand,
       {{VK_RETURN}, {VK_RIGHT}, {VK_RETURN, {ssCtrl}}, {VK_DOWN}, {VK_RETURN}},
       {{'c', 30, 25}, {'m', 40, 25}, {'k', 40, 25}, {'m', 40, 35}, {'c', 40, 35}},
       {"begin 30,25", "down 0 30,25", "up 0 30,25", "click", "continue 40,25", "down 0 40,25",
        "up 0 40,25", "click", "end 40,35", "down 0 40,35", "up 0 40,35", "click"},
       1},
      {"rubber band ended by Escape",
       maRubberBand,
       {{VK_RETURN}, {VK_RIGHT}, {VK_ESCAPE}},
       {{'c', 30, 25}, {'m', 40, 25}, {'c', 40, 25}},
       {"begin 30,25", "down 0 30,25", "up 0 30,25", "click", "end 40,25", "down 0 40,25",
        "up 0 40,25", "click"},
       1},
      {"zoom window cancelled by Escape",
       maZoomWind,
       {{VK_RETURN}, {VK_RIGHT}, {VK_DOWN}, {VK_ESCAPE}},
       {{'d', 30, 25}, {'m', 40, 35}, {'d', 40, 35, mbRight}, {'u', 40, 35, mbRight}},
       {"down 0 30,25", "down 1 40,35", "up 1 40,35"},
       1},
      {"right button",
       maNone,
       {{VK_RETURN, {ssShift}}},
       {{'c', 30, 25, mbRight}},
       {"down 1 30,25", "up 1 30,25"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> logs[2];
    Double mags[2] = {0, 0};
    for (int byKeys = 0; byKeys < 2; ++byKeys) {
      auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
      Place(*m);
      m->SetSuppressPaint(false);
      m->SetMouseAction(c.Mode);
      std::vector<std::string>& log = logs[byKeys];
      auto pt = [](TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); };
      auto num = [](Double V) {
        std::string s = std::to_string(std::nearbyint(V * 1e6) / 1e6);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
      };
      m->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState, Integer X, Integer Y) {
        log.push_back("down " + std::to_string(B) + " " + pt({X, Y}));
      };
      m->OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, Integer X, Integer Y) {
        log.push_back("up " + std::to_string(B) + " " + pt({X, Y}));
      };
      m->OnClick = [&](TObject*) { log.push_back("click"); };
      m->OnZoomPan = [&](TObject*) { log.push_back("zoompan"); };
      m->OnBeginRubberBand = [&](TObject*, TPoint P) { log.push_back("begin " + pt(P)); };
      m->OnContinueRubberBand = [&](TObject*, TPoint P) { log.push_back("continue " + pt(P)); };
      m->OnEndRubberBand = [&](TObject*, TPoint P) { log.push_back("end " + pt(P)); };
      m->OnSelectRect = [&](TObject*, Integer Layer, Double LoX, Double LoY, Double HiX,
                            Double HiY) {
        log.push_back("select " + std::to_string(Layer) + " " + num(LoX) + "," + num(LoY) + "," +
                      num(HiX) + "," + num(HiY));
      };
      const TBitmap& s = Desk().SurfaceOf(*m);
      m->SetFocus();
      ASSERT_TRUE(m->Focused());
      Application().ProcessMessages();
      // By keys, the picture before holds the pointer's cross in the middle.
      if (byKeys) {
        Desk().PressKey(VK_RIGHT, {ssShift});
        Desk().PressKey(VK_LEFT, {ssShift});
      }
      TBitmap before;
      before.Assign(const_cast<TBitmap*>(&s));
      if (byKeys) {
        for (const Key& k : c.Keys) Desk().PressKey(k.Key, k.Shift);
        // The pointer goes back to the middle.
        for (auto k = c.Keys.rbegin(); k != c.Keys.rend(); ++k) {
          const Word back = k->Key == VK_LEFT    ? VK_RIGHT
                            : k->Key == VK_RIGHT ? VK_LEFT
                            : k->Key == VK_UP    ? VK_DOWN
                            : k->Key == VK_DOWN  ? VK_UP
                                                 : 0;
          if (back != 0) Desk().PressKey(back, k->Shift);
        }
      } else {
        for (const MouseStep& st : c.Mouse) {
          Desk().AdvanceTime(1000);  // no double clicks
          if (st.Kind == 'c') {
            Desk().Click(*m, st.X, st.Y, st.Button);
          } else if (st.Kind == 'k') {
            Desk().KeyDown(VK_CONTROL);
            Desk().Click(*m, st.X, st.Y);
            Desk().KeyUp(VK_CONTROL);
          } else {
            Play(Desk(), *m, {st});
          }
        }
      }
      mags[byKeys] = m->Magnification();
      EXPECT_EQ(m->ZoomState(), zsNormal);
      if (c.Mag == 1 && c.Mode != maRubberBand) {
        // No rectangle stays behind.
        for (Integer y = 0; y < 50; ++y)
          for (Integer x = 0; x < 60; ++x)
            ASSERT_EQ(s.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
      }
      m->SetParent(nullptr);
    }
    EXPECT_EQ(logs[1], c.Log) << "by keys";
    EXPECT_EQ(logs[0], c.Log) << "by the mouse";
    EXPECT_EQ(mags[1], c.Mag);
    EXPECT_EQ(mags[0], c.Mag);
  }
}

// A trace and a mouse box by keys; Enter and Escape that act on nothing go to the form's
// Default and Cancel buttons.
TEST_F(GeoMapMouse, KeyPointerTracesBoxesAndLeavesTheFormItsKeys) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetFocus();
  // A stroke from the middle (30, 25) right twice: three points, the last one ends the piece.
  m->SetMouseAction(maDrawMTrace);
  for (Word k : {VK_RETURN, VK_RIGHT, VK_RIGHT, VK_RETURN}) Desk().PressKey(k);
  ASSERT_EQ(m->NumMTracePoints(), 3);
  for (Integer i = 1; i <= 3; ++i) {
    EXPECT_NEAR(m->MouseTrace(i).X, 3.0 + (i - 1), 1e-9) << i;  // longitude x / 10
    EXPECT_NEAR(m->MouseTrace(i).Y, 2.5, 1e-9) << i;            // latitude 5 - y / 10
  }
  EXPECT_EQ(m->MouseTrace(3).Flag & 1, 1);
  EXPECT_EQ(m->MouseTrace(2).Flag & 1, 0);
  // A box from the pointer, left at (50, 25) by the stroke, to (40, 35); then one cancelled by
  // Escape before and after its first corner.
  m->SetMouseAction(maNone);
  Integer xLo = -1, yLo = -1, xHi = -1, yHi = -1;
  {
    const Word keys[] = {VK_RETURN, VK_LEFT, VK_DOWN, VK_RETURN};
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round <= 4) Desk().PressKey(keys[Round - 1]);
    });
    EXPECT_TRUE(m->MouseBox(xLo, yLo, xHi, yHi));
    EXPECT_EQ((std::vector<Integer>{xLo, yLo, xHi, yHi}), (std::vector<Integer>{40, 25, 50, 35}));
  }
  for (Integer presses : {0, 1}) {
    SCOPED_TRACE(presses);
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round <= presses) Desk().PressKey(VK_RETURN);
      if (Round == presses + 1) Desk().PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(m->MouseBox(xLo, yLo, xHi, yHi));
  }
  // Nothing under way and no handler: Enter and Escape are the form's.
  auto* ok = new TButton(Form.get());
  ok->SetParent(Form.get());
  ok->SetBounds(100, 300, 80, 24);
  ok->SetDefault(true);
  auto* cancel = new TButton(Form.get());
  cancel->SetParent(Form.get());
  cancel->SetBounds(200, 300, 80, 24);
  cancel->SetCancel(true);
  std::vector<std::string> log;
  ok->OnClick = [&](TObject*) { log.push_back("ok"); };
  cancel->OnClick = [&](TObject*) { log.push_back("cancel"); };
  m->SetFocus();
  Desk().PressKey(VK_RETURN);
  Desk().PressKey(VK_ESCAPE);
  // With a click handler, Enter clicks the map; Escape still goes to the form.
  m->OnClick = [&](TObject*) { log.push_back("map"); };
  Desk().PressKey(VK_RETURN);
  Desk().PressKey(VK_ESCAPE);
  EXPECT_EQ(log, (std::vector<std::string>{"ok", "cancel", "map", "cancel"}));
  m->SetParent(nullptr);
}

// The view centre (map-image pixel at the control's centre, as the zoom drag takes it).
TPoint ViewCentre(const TGeoMap& M) {
  return {M.TopLeft().X + static_cast<Integer>(std::nearbyint(M.Width() / M.Magnification() / 2)),
          M.TopLeft().Y + static_cast<Integer>(std::nearbyint(M.Height() / M.Magnification() / 2))};
}

TEST_F(GeoMapMouse, ZoomDragFarOutAndBackKeepsItsCentre) {
  auto m = BigMap();
  m->SetMouseAction(maZoomDrag);
  // The least magnification of the 500 x 400 control: 500 / 2^29.
  const Double least = 500.0 / 536870912.0;
  // Sixty moves 200 rows below the anchor (250, 101): each multiplies the magnification by
  // 1 + (101 - 301) / 400 = 0.5, about the centre (250, 200). After 21 moves 0.5^21 is below
  // the least, where the magnification stays; the centre never moves.
  Play(Desk(), *m, {{'d', 250, 100}, {'m', 250, 101}});
  for (Integer k = 1; k <= 60; ++k) {
    Desk().MouseMove(*m, 250, 301);
    ASSERT_GE(m->Magnification(), least) << k;
    ASSERT_EQ(ViewCentre(*m), (TPoint{250, 200})) << k;
  }
  EXPECT_EQ(m->Magnification(), least);
  Desk().MouseUp(*m, mbLeft, 250, 301);
  // Back up: 1 + (299 - 99) / 400 = 1.5 per move; 1.5^35 x least = 1.3561 is the first
  // magnification above 1. The map comes back about the same centre.
  Play(Desk(), *m, {{'d', 250, 300}, {'m', 250, 299}});
  Integer moves = 0;
  while (m->Magnification() < 1 && moves < 100) {
    Desk().MouseMove(*m, 250, 99);
    ++moves;
    ASSERT_EQ(ViewCentre(*m), (TPoint{250, 200})) << moves;
  }
  Desk().MouseUp(*m, mbLeft, 250, 99);
  EXPECT_EQ(moves, 35);
  EXPECT_NEAR(m->Magnification(), least * std::pow(1.5, 35), 1e-12);
  // 250 / 1.3561 = 184.35 and 200 / 1.3561 = 147.48 map pixels from the centre.
  EXPECT_EQ(m->TopLeft(), (TPoint{66, 53}));
  m->SetParent(nullptr);
}

struct ReleaseCase {
  const char* Name;
  TMouseActMode Mode;  // maNone: the mouse box
  TPoint Press, Release;
  // The zoom window: the view after it; the selection: longitude and latitude of the press and
  // of the corner; the mouse box: its corners.
  std::vector<Double> Result;
};

TEST_F(GeoMapMouse, RubberRectanglesReleasedOutsideEndAtTheCornerDrawn) {
  // The 500 x 400 map over a 1000 x 800 image, latitude 50 - y / 100, longitude 10 + x / 100.
  // The rectangle's corner follows the mouse clamped to 0 .. 500 x 0 .. 400 (1 .. for the mouse
  // box); the release outside ends the rectangle there, not at the release point.
  const ReleaseCase cases[] = {
      // Window (100, 100) .. (500, 300): 400 x 200 image pixels, magnification 500 / 400;
      // TopLeft (100 + Round((400 - 400) / 2), 100 + Round((200 - 320) / 2)).
      {"zoom window, right", maZoomWind, {100, 100}, {600, 300}, {1.25, 100, 40}},
      // Window (0, 0) .. (100, 100): magnification 400 / 100 = 4, TopLeft
      // (Round((100 - 125) / 2), 0) = (-12, 0).
      {"zoom window, upper left", maZoomWind, {100, 100}, {-50, -20}, {4, -12, 0}},
      // Longitude and latitude of (100, 100) and of the corner (500, 400).
      {"selection", maSelectRect, {100, 100}, {600, 450}, {11, 49, 15, 46}},
      {"selection, upper left", maSelectRect, {100, 100}, {-50, -20}, {11, 49, 10, 50}},
      {"mouse box", maNone, {100, 100}, {600, 450}, {100, 100, 500, 400}},
      {"mouse box, upper left", maNone, {100, 100}, {-50, -20}, {1, 1, 100, 100}},
  };
  for (const ReleaseCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto m = BigMap();
    std::vector<Double> got;
    m->OnSelectRect = [&](TObject*, Integer Layer, Double LoX, Double LoY, Double HiX, Double HiY) {
      EXPECT_EQ(Layer, 1);
      got = {LoX, LoY, HiX, HiY};
    };
    auto drag = [&] {
      Desk().MouseDown(*m, mbLeft, k.Press.X, k.Press.Y);
      Desk().MouseMove(*m, (k.Press.X + k.Release.X) / 2, (k.Press.Y + k.Release.Y) / 2);
      Desk().MouseMove(*m, k.Release.X, k.Release.Y);
      Desk().MouseUp(*m, mbLeft, k.Release.X, k.Release.Y);
    };
    if (k.Mode == maNone) {
      TScopedLoopResponder scope([&](Integer Round) {
        if (Round == 1) drag();
      });
      Integer xLo = -1, yLo = -1, xHi = -1, yHi = -1;
      EXPECT_TRUE(m->MouseBox(xLo, yLo, xHi, yHi));
      got = {Double(xLo), Double(yLo), Double(xHi), Double(yHi)};
    } else {
      m->SetMouseAction(k.Mode);
      drag();
      if (k.Mode == maZoomWind)
        got = {m->Magnification(), Double(m->TopLeft().X), Double(m->TopLeft().Y)};
    }
    ASSERT_EQ(got.size(), k.Result.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.Result[i], 1e-9) << i;
    m->SetParent(nullptr);
  }
}

TEST_F(GeoMapMouse, RubberBand) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetSuppressPaint(false);
  m->SetMouseAction(maRubberBand);
  std::vector<std::string> log;
  auto logged = [&](const char* What) {
    return [&log, What](TObject*, TPoint P) {
      log.push_back(std::string(What) + " " + std::to_string(P.X) + "," + std::to_string(P.Y));
    };
  };
  m->OnBeginRubberBand = logged("begin");
  m->OnContinueRubberBand = logged("continue");
  m->OnEndRubberBand = logged("end");
  const TBitmap& s = Desk().SurfaceOf(*m);
  TBitmap before;
  before.Assign(const_cast<TBitmap*>(&s));
  // Begin at (10, 10), drag the end about, end with a second click: the XOR segments erase
  // each other and the surface is as before, pixel for pixel.
  Desk().Click(*m, 10, 10);
  Desk().MouseMove(*m, 50, 30);
  // The segment (10, 10) - (50, 30) is shown inverted: white XOR white = black.
  EXPECT_EQ(s.GetPixel(30, 20), clBlack);
  Desk().MouseMove(*m, 40, 40);
  EXPECT_EQ(s.GetPixel(30, 20), clWhite);
  Desk().AdvanceTime(1000);  // no double click
  Desk().Click(*m, 40, 40);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 10,10", "end 40,40"}));
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 60; ++x)
      ASSERT_EQ(s.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  // Ctrl continues the band: the first segment stays, a new one starts at the click.
  log.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(*m, 10, 10);
  Desk().MouseMove(*m, 30, 10);
  Desk().AdvanceTime(1000);
  Desk().KeyDown(VK_CONTROL);
  Desk().Click(*m, 30, 10);
  Desk().KeyUp(VK_CONTROL);
  Desk().MouseMove(*m, 30, 40);
  EXPECT_EQ(s.GetPixel(20, 10), clBlack);  // the first segment
  EXPECT_EQ(s.GetPixel(30, 25), clBlack);  // the second
  Desk().AdvanceTime(1000);
  Desk().Click(*m, 30, 40);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 10,10", "continue 30,10", "end 30,40"}));
  EXPECT_EQ(s.GetPixel(20, 10), clBlack);  // stays until the next repaint
  EXPECT_EQ(s.GetPixel(30, 25), clWhite);  // the current segment was erased
  m->Paint();
  EXPECT_EQ(s.GetPixel(20, 10), clWhite);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, SelectionRectangle) {
  // Latitude 5 - y / 10, longitude x / 10.
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetSuppressPaint(false);
  m->SetMouseAction(maSelectRect);
  std::vector<std::string> log;
  m->OnBeginRubberBand = [&](TObject*, TPoint P) {
    log.push_back("begin " + std::to_string(P.X) + "," + std::to_string(P.Y));
  };
  struct Sel {
    Integer Layer;
    Double LoX, LoY, HiX, HiY;
  };
  std::vector<Sel> sel;
  m->OnSelectRect = [&](TObject*, Integer Layer, Double LoX, Double LoY, Double HiX, Double HiY) {
    sel.push_back({Layer, LoX, LoY, HiX, HiY});
  };
  const TBitmap& s = Desk().SurfaceOf(*m);
  TBitmap before;
  before.Assign(const_cast<TBitmap*>(&s));
  Play(Desk(), *m, {{'d', 40, 30}, {'m', 30, 20}, {'m', 10, 10}});
  // The dotted rectangle from (40, 30) to (10, 10): dots of 3 pixels, gaps of 3 left alone.
  EXPECT_EQ(s.GetPixel(10, 10), clBlack);
  Integer inverted = 0;
  for (Integer x = 10; x < 40; ++x) inverted += s.GetPixel(x, 10) == clBlack;
  EXPECT_EQ(inverted, 15);
  Desk().MouseUp(*m, mbLeft, 10, 10);
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 60; ++x)
      ASSERT_EQ(s.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  // Calibrated: layer 1 with longitude and latitude of the press and of the release corner,
  // not sorted.
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 40,30"}));
  EXPECT_EQ(sel[0].Layer, 1);
  EXPECT_NEAR(sel[0].LoX, 4.0, 1e-9);
  EXPECT_NEAR(sel[0].LoY, 2.0, 1e-9);
  EXPECT_NEAR(sel[0].HiX, 1.0, 1e-9);
  EXPECT_NEAR(sel[0].HiY, 4.0, 1e-9);
  // Uncalibrated: layer 0 with the map-image pixels (view at (5, 2), magnification 2).
  m->SetCalibModel(cmUndefined);
  m->SetTopLeft({5, 2});
  m->SetMagnification(2);
  Play(Desk(), *m, {{'d', 10, 10}, {'m', 20, 30}, {'u', 20, 30}});
  ASSERT_EQ(sel.size(), 2u);
  EXPECT_EQ(sel[1].Layer, 0);
  EXPECT_EQ(sel[1].LoX, 10);
  EXPECT_EQ(sel[1].LoY, 7);
  EXPECT_EQ(sel[1].HiX, 15);
  EXPECT_EQ(sel[1].HiY, 17);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, MouseTrace) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetSuppressPaint(false);
  m->SetMouseAction(maDrawMTrace);
  const TBitmap& s = Desk().SurfaceOf(*m);
  // Stroke 1: moves to (20, 10) and (30, 10) with the button held (the press adds nothing);
  // the segment between them is drawn on the control at once, inverted.
  Play(Desk(), *m, {{'d', 10, 10}, {'m', 20, 10}, {'m', 30, 10}, {'u', 30, 10}});
  EXPECT_EQ(s.GetPixel(25, 10), clBlack);
  // Stroke 2 begins a new piece: (30, 10) - (40, 20) is not joined.
  Play(Desk(), *m, {{'d', 30, 20}, {'m', 40, 20}, {'m', 50, 20}, {'u', 50, 20}});
  ASSERT_EQ(m->NumMTracePoints(), 4);
  EXPECT_EQ(s.GetPixel(45, 20), clBlack);
  EXPECT_EQ(s.GetPixel(35, 15), clWhite);
  // The trace points: longitude x / 10 and latitude 5 - y / 10 of their pixels; the flag has
  // bit 1 (inverted) and, at the end of each stroke, bit 0.
  const TColoredPoint p2 = m->MouseTrace(2);
  EXPECT_NEAR(p2.X, 3.0, 1e-9);
  EXPECT_NEAR(p2.Y, 4.0, 1e-9);
  EXPECT_EQ(p2.Flag, 3);
  EXPECT_EQ(p2.Color, clWhite);
  EXPECT_EQ(m->MouseTrace(3).Flag, 2);
  EXPECT_EQ(m->MouseTrace(0).Flag, 0xFFFF);
  EXPECT_EQ(m->MouseTrace(5).Flag, 0xFFFF);
  // Rendered into the internal image: 1-2 and 3-4 inverted, nothing between 2 and 3.
  m->Paint();
  const TBitmap& img = m->InternalImage();
  for (Integer x = 20; x < 30; ++x) EXPECT_EQ(img.GetPixel(x, 10), clBlack) << x;
  EXPECT_EQ(img.GetPixel(30, 10), clWhite);
  for (Integer x = 40; x < 50; ++x) EXPECT_EQ(img.GetPixel(x, 20), clBlack) << x;
  EXPECT_EQ(img.GetPixel(35, 15), clWhite);
  // Uncalibrated: the pixel with Flag $FFFF.
  m->SetCalibModel(cmUndefined);
  EXPECT_EQ(m->MouseTrace(2).Flag, 0xFFFF);
  EXPECT_EQ(m->MouseTrace(2).X, 30);
  m->SetCalibModel(cmEquiRect);
  // Drawn in copy mode and a colour of its own when not inverted.
  m->SetMouseTraceInvert(false);
  m->SetMouseTraceColor(clRed);
  Play(Desk(), *m, {{'d', 10, 40}, {'m', 11, 40}, {'m', 20, 40}, {'u', 20, 40}});
  EXPECT_EQ(m->MouseTrace(6).Flag, 1);
  EXPECT_EQ(m->MouseTrace(6).Color, clRed);
  m->Paint();
  EXPECT_EQ(img.GetPixel(15, 40), clRed);
  m->ClearMouseTrace();
  EXPECT_EQ(m->NumMTracePoints(), 0);
  EXPECT_EQ(m->InternalImage().GetPixel(25, 10), clWhite);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, TraceHoldsAtMost5000Points) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetMouseAction(maDrawMTrace);
  Desk().MouseDown(*m, mbLeft, 1, 1);
  for (Integer i = 0; i < 5003; ++i) Desk().MouseMove(*m, 1 + i % 50, 1 + (i / 50) % 40);
  Desk().MouseUp(*m, mbLeft, 5, 5);
  EXPECT_EQ(m->NumMTracePoints(), 5000);
  EXPECT_EQ(m->MouseTrace(5000).Flag, 3);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, ZoomRing) {
  auto m = BigMap();
  m->SetTopLeft({7, 8});
  m->ClearZoomHistory();
  // Right after clearing: the view of that moment, in slot 0; other slots empty.
  EXPECT_EQ(m->ZoomStack(0).Left, 7);
  m->SetTopLeft({50, 60});
  m->ZoomHistory(0);
  EXPECT_EQ(m->TopLeft(), (TPoint{7, 8}));
  m->SetTopLeft({50, 60});
  m->ZoomHistory(-1);  // empty
  m->ZoomHistory(1);   // outside -15 .. 0
  m->ZoomHistory(-16);
  EXPECT_EQ(m->TopLeft(), (TPoint{50, 60}));
  // Outside -15 .. 0 the entry read is the current view.
  EXPECT_EQ(m->ZoomStack(1).Left, 50);
  EXPECT_EQ(m->ZoomStack(-16).Top, 60);
  // 17 pushes: views 1 .. 17 (TopLeft (k, 2k), magnification k / 4). The first two slots
  // written after the cleared one are overwritten again: entry 0 is view 17, entry -15 view 2,
  // the oldest still held.
  for (Integer k = 1; k <= 17; ++k) {
    m->SetTopLeft({k, 2 * k});
    m->SetMagnification(k / 4.0);
    m->ZoomStateOnStack();
  }
  EXPECT_EQ(m->ZoomStack(0).Left, 17);
  EXPECT_EQ(m->ZoomStack(-1).Left, 16);
  EXPECT_EQ(m->ZoomStack(-15).Left, 2);
  EXPECT_EQ(m->ZoomStack(-15).Top, 4);
  EXPECT_EQ(m->ZoomStack(-15).MagF, 0.5);
  m->ZoomHistory(-15);
  EXPECT_EQ(m->TopLeft(), (TPoint{2, 4}));
  EXPECT_EQ(m->Magnification(), 0.5);
  EXPECT_EQ(m->ZoomStack(0).Left, 17);  // the ring unchanged
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, ZoomFitPage) {
  auto m = BigMap();
  m->SetTopLeft({30, 40});
  // 1000 x 800 into 500 x 400: the smaller of 0.5 and 0.5.
  m->ZoomFitPage();
  EXPECT_EQ(m->Magnification(), 0.5);
  EXPECT_EQ(m->TopLeft(), (TPoint{0, 0}));
  m->SetBounds(0, 0, 300, 400);
  m->ZoomFitPage();
  EXPECT_EQ(m->Magnification(), 0.3);
  // Without an image: nothing.
  auto empty = std::make_unique<TGeoMap>();
  empty->SetSuppressPaint(true);
  empty->SetMagnification(2);
  empty->ZoomFitPage();
  EXPECT_EQ(empty->Magnification(), 2.0);
  m->SetParent(nullptr);
}

// ---- the mouse box ----

struct LoopLimit {
  explicit LoopLimit(Integer N) : Old(Application().LoopLimit()) { Application().SetLoopLimit(N); }
  ~LoopLimit() { Application().SetLoopLimit(Old); }
  Integer Old;
};

TEST_F(GeoMapMouse, MouseBoxFinished) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetSuppressPaint(false);
  m->SetMouseAction(maZoomDrag);
  const TBitmap& s = Desk().SurfaceOf(*m);
  TBitmap before;
  before.Assign(const_cast<TBitmap*>(&s));
  TMouseActMode during = maPan;
  bool rectShown = false;
  // Press at (40, 30), drag to (10, 5), release: the corners come back ordered.
  TScopedLoopResponder scope([&](Integer Round) {
    if (Round == 1) {
      during = m->MouseAction();
      Desk().MouseDown(*m, mbLeft, 40, 30);
    } else if (Round == 2) {
      Desk().MouseMove(*m, 10, 5);
      rectShown = s.GetPixel(25, 5) == clBlack;
    } else if (Round == 3) {
      Desk().MouseUp(*m, mbLeft, 10, 5);
    }
  });
  Integer xLo = -1, yLo = -1, xHi = -1, yHi = -1;
  EXPECT_TRUE(m->MouseBox(xLo, yLo, xHi, yHi));
  EXPECT_EQ((std::vector<Integer>{xLo, yLo, xHi, yHi}), (std::vector<Integer>{10, 5, 40, 30}));
  EXPECT_EQ(during, maNone);
  EXPECT_TRUE(rectShown);
  EXPECT_EQ(m->MouseAction(), maZoomDrag);
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 60; ++x)
      ASSERT_EQ(s.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, MouseBoxCancelledOrAborted) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  Integer xLo = -1, yLo = -1, xHi = -1, yHi = -1;
  {
    // The right button pressed first.
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round == 1) Desk().MouseDown(*m, mbRight, 10, 10);
    });
    EXPECT_FALSE(m->MouseBox(xLo, yLo, xHi, yHi));
    Desk().MouseUp(*m, mbRight, 10, 10);
  }
  {
    // The right button released after a left press and a drag.
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round == 1) Desk().MouseDown(*m, mbLeft, 10, 10);
      if (Round == 2) Desk().MouseMove(*m, 30, 30);
      if (Round == 3) Desk().MouseDown(*m, mbRight, 30, 30);
      if (Round == 4) Desk().MouseUp(*m, mbRight, 30, 30);
    });
    EXPECT_FALSE(m->MouseBox(xLo, yLo, xHi, yHi));
    Desk().MouseUp(*m, mbLeft, 30, 30);
  }
  {
    // MouseBoxAbort.
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round == 2) m->MouseBoxAbort();
    });
    EXPECT_FALSE(m->MouseBox(xLo, yLo, xHi, yHi));
  }
  EXPECT_EQ((std::vector<Integer>{xLo, yLo, xHi, yHi}), (std::vector<Integer>{-1, -1, -1, -1}));
  EXPECT_EQ(m->MouseAction(), maPan);
  m->SetParent(nullptr);
}

TEST_F(GeoMapMouse, MouseBoxReenteredOrDeletedWhileWaiting) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  Integer xLo = 0, yLo = 0, xHi = 0, yHi = 0;
  {
    // A second call while one waits returns false at once; the first goes on.
    bool inner = true;
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round == 1) {
        Integer a = 0, b = 0, c = 0, d = 0;
        inner = m->MouseBox(a, b, c, d);
      }
      if (Round == 2) Desk().MouseDown(*m, mbLeft, 5, 6);
      if (Round == 3) Desk().MouseUp(*m, mbLeft, 15, 16);
    });
    EXPECT_TRUE(m->MouseBox(xLo, yLo, xHi, yHi));
    EXPECT_FALSE(inner);
    EXPECT_EQ((std::vector<Integer>{xLo, yLo, xHi, yHi}), (std::vector<Integer>{5, 6, 15, 16}));
  }
  {
    // Deleted while waiting: the call ends with false and touches nothing of the control.
    TGeoMap* raw = m.get();
    TScopedLoopResponder scope([&](Integer Round) {
      if (Round == 2) m.reset();
    });
    EXPECT_FALSE(raw->MouseBox(xLo, yLo, xHi, yHi));
    EXPECT_EQ(m, nullptr);
  }
}

// The wait ends with false, the corners unchanged, whatever takes the map or its form away
// from the person: its form hidden, closed (by the program, its close button or its window
// destroyed), released or deleted, the map hidden or released, the application terminating
// or its main form closed. The map's form is a second form; the map itself is owned by the test
// (only its deletion, in MouseBoxReenteredOrDeletedWhileWaiting, takes it away), so that its
// mouse action can be seen restored afterwards.
TEST_F(GeoMapMouse, MouseBoxEndsWhenTheMapOrItsFormGoes) {
  struct TGoesCase {
    const char* Name;
    std::function<void(TForm& Main, TForm*& Form, TGeoMap& Map)> Go;
  };
  auto post = [](TInputKind Kind, TForm& F) {
    TInputEvent e;
    e.Kind = Kind;
    e.Wnd = F.Handle();
    PostInputEvent(e);
  };
  const TGoesCase cases[] = {
      {"its form hidden", [](TForm&, TForm*& F, TGeoMap&) { F->Hide(); }},
      {"its form closed", [](TForm&, TForm*& F, TGeoMap&) { F->Close(); }},
      {"its form's close button", [&](TForm&, TForm*& F, TGeoMap&) { post(ikCloseRequest, *F); }},
      {"its form's window destroyed",
       [&](TForm&, TForm*& F, TGeoMap&) { post(ikWindowDestroyed, *F); }},
      {"its form released",
       [](TForm&, TForm*& F, TGeoMap&) {
         F->Release();
         F = nullptr;
       }},
      {"its form deleted",
       [](TForm&, TForm*& F, TGeoMap&) {
         delete F;
         F = nullptr;
       }},
      {"the map hidden", [](TForm&, TForm*&, TGeoMap& M) { M.Hide(); }},
      {"the application terminates", [](TForm&, TForm*&, TGeoMap&) { Application().Terminate(); }},
      {"the main form closed", [](TForm& Main, TForm*&, TGeoMap&) { Main.Close(); }},
  };
  for (const TGoesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (Application().Terminated()) Application().Run();
    TForm main;
    main.SetBounds(0, 0, 200, 100);
    auto* form = new TForm();
    form->SetBounds(300, 0, 300, 200);
    auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
    m->SetParent(form);
    m->SetMouseAction(maSelectRect);
    main.Show();
    form->Show();
    LoopLimit limit(20);
    Integer rounds = 0;
    TScopedLoopResponder scope([&](Integer Round) {
      rounds = Round;
      if (Round == 1) Desk().MouseDown(*m, mbLeft, 5, 6);
      if (Round == 2) c.Go(main, form, *m);
    });
    Integer xLo = -1, yLo = -1, xHi = -1, yHi = -1;
    try {
      EXPECT_FALSE(m->MouseBox(xLo, yLo, xHi, yHi));
    } catch (const EMessageLoopLimit&) {
      ADD_FAILURE() << "the wait did not end";
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ((std::vector<Integer>{xLo, yLo, xHi, yHi}), (std::vector<Integer>{-1, -1, -1, -1}));
    EXPECT_EQ(m->MouseAction(), maSelectRect);
    Desk().ResetInput();
    m->SetParent(nullptr);
    delete form;
    Application().ProcessMessages();
    if (Application().Terminated()) Application().Run();
  }
}

TEST_F(GeoMapMouse, MouseBoxReachesTheLoopLimit) {
  auto m = EquiRectMap({60, 50, 5, 0, 0.1, 60, 50});
  Place(*m);
  m->SetMouseAction(maSelectRect);
  LoopLimit limit(20);
  Integer asked = 0;
  TScopedLoopResponder scope([&](Integer) { ++asked; });
  Integer xLo = 0, yLo = 0, xHi = 0, yHi = 0;
  KYT_EXPECT_RAISES(m->MouseBox(xLo, yLo, xHi, yHi), EMessageLoopLimit,
                    "Message loop did not end within 20 iterations");
  EXPECT_EQ(asked, 20);
  // The control is restored: its action back, and a new box can be drawn.
  EXPECT_EQ(m->MouseAction(), maSelectRect);
  TScopedLoopResponder finish([&](Integer Round) {
    if (Round == 1) Desk().MouseDown(*m, mbLeft, 5, 6);
    if (Round == 2) Desk().MouseUp(*m, mbLeft, 15, 16);
  });
  EXPECT_TRUE(m->MouseBox(xLo, yLo, xHi, yHi));
  m->SetParent(nullptr);
}

}  // namespace
}  // namespace kyt
