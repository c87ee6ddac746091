// TGeoAtlas: the registry of calibration files, choosing maps by resolution, the outlines of the
// other maps, the command panel's buttons and cursors, and loads that fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "carto/KYT_geoatlas.h"
#include "platform/classes/textfile.h"
#include "platform/controls/forms.h"
#include "platform/controls/resources.h"
#include "platform/graphics/screen.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// An equirectangular map file: an image of W x H white pixels "<name>.bmp" whose pixel (x, y)
// lies at latitude LatTop - y x Deg and longitude LongLeft + x x Deg, and its calibration
// "<name>.xml" (four quads at the image's corners, the image named without a folder) with the
// caption, the corners and the resolution written as given.
struct MapFile {
  std::string Name;
  Double LatTop, LongLeft, Deg;
  Integer W, H;
  Double Resolution;
  std::string Caption;
};

String WriteMap(const test::TempDir& Dir, const MapFile& M) {
  TBitmap img(M.W, M.H, pf24bit);
  img.Canvas().Brush().SetColor(clWhite);
  img.Canvas().FillRect(TRect{0, 0, M.W, M.H});
  img.SaveToFile(Dir.U(M.Name + ".bmp"));
  TCalibData cd;
  cd.MapFName = Utf8ToString(M.Name.substr(M.Name.rfind('/') + 1) + ".bmp");
  cd.Caption = Utf8ToString(M.Caption);
  cd.Resolution = M.Resolution;
  const Double latBottom = M.LatTop - M.H * M.Deg, longRight = M.LongLeft + M.W * M.Deg;
  cd.Corners[gcoTopLeft] = {M.LatTop, M.LongLeft};
  cd.Corners[gcoBottomLeft] = {latBottom, M.LongLeft};
  cd.Corners[gcoBottomRight] = {latBottom, longRight};
  cd.Corners[gcoTopRight] = {M.LatTop, longRight};
  cd.NumCalQuads = 4;
  const Integer px[4][2] = {{0, 0}, {0, M.H}, {M.W, M.H}, {M.W, 0}};
  for (int k = 0; k < 4; ++k)
    cd.CalQuads[static_cast<std::size_t>(k)] = {M.LatTop - px[k][1] * M.Deg,
                                                M.LongLeft + px[k][0] * M.Deg, px[k][0], px[k][1]};
  TextFile f;
  f.AssignFile(Dir.U(M.Name + ".xml"));
  f.Rewrite();
  WriteRawCalDataToOpenXMLFile(f, true, u"", cd, cmEquiRect);
  f.CloseFile();
  return Dir.U(M.Name + ".xml");
}

class GeoAtlas : public testing_util::ControlsTest {
 protected:
  // An atlas on a shown form.
  std::unique_ptr<TGeoAtlas> NewAtlas() {
    if (!Form) {
      Form = std::make_unique<TForm>();
      Form->SetBounds(0, 0, 700, 600);
    }
    auto a = std::make_unique<TGeoAtlas>();
    a->SetBounds(0, 0, 480, 320);
    a->SetParent(Form.get());
    Form->Show();
    return a;
  }
  // An atlas of three maps, the first one shown: "inner" lies in "base", which lies in "world".
  // Their resolutions are a little finer than those of the images (about 8.2 km, 790 m and
  // 85 km per pixel along their middle lines), so that no map is coarser than itself.
  std::unique_ptr<TGeoAtlas> NestedAtlas(const test::TempDir& Dir) {
    auto a = NewAtlas();
    EXPECT_TRUE(a->RegisterMap(WriteMap(Dir, {"base", 50, 0, 0.1, 200, 150, 8000, "base"})));
    EXPECT_TRUE(a->RegisterMap(WriteMap(Dir, {"inner", 45.1, 4.9, 0.01, 20, 20, 700, "inner"})));
    EXPECT_TRUE(a->RegisterMap(WriteMap(Dir, {"world", 80, -50, 1, 100, 80, 80000, "world"})));
    EXPECT_TRUE(a->SelectMap(1));
    return a;
  }
  void TearDown() override {
    Form.reset();
    testing_util::ControlsTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
};

String CurrentCaption(TGeoAtlas& A) {
  return A.CurrentMap()->CalibData().Caption;
}

TEST_F(GeoAtlas, BuiltAsDescribed) {
  auto a = NewAtlas();
  EXPECT_EQ(a->CmdPanel()->Height(), 33);
  EXPECT_EQ(a->CmdPanel()->Align(), alTop);
  EXPECT_EQ(a->CurrentMap()->Align(), alClient);
  EXPECT_EQ(a->CurrentMap()->Top(), 33);
  EXPECT_EQ(a->CurrentMap()->EmptyMsg(), u"TGeoAtlas: Empty");
  TSpeedButton* p = a->PointerButton();
  TSpeedButton* z = a->ZoomButton();
  EXPECT_EQ((std::vector<Integer>{p->Left(), p->Top(), p->Width(), p->Height()}),
            (std::vector<Integer>{3, 3, 26, 26}));
  EXPECT_EQ((std::vector<Integer>{z->Left(), z->Top(), z->Width(), z->Height()}),
            (std::vector<Integer>{32, 3, 26, 26}));
  EXPECT_EQ(a->MapSelector()->Left(), 68);
  EXPECT_EQ(a->MapSelector()->Top(), 5);
  EXPECT_EQ(a->MapSelector()->Width(), 300);
  EXPECT_EQ(a->MapSelector()->Style(), csDropDownList);
  EXPECT_TRUE(p->Down());
  EXPECT_FALSE(z->Down());
  EXPECT_EQ(p->GroupIndex(), 999);
  EXPECT_EQ(z->GroupIndex(), 999);
  EXPECT_EQ(p->NumGlyphs(), 2);
  EXPECT_EQ(p->Glyph().Width(), 40);
  EXPECT_EQ(a->MapOutlineColor(), TColor(0xFF0000));
  EXPECT_TRUE(a->MapOutlineVisible());
  EXPECT_EQ(a->MinResDiff(), 10.0);
  EXPECT_EQ(a->NumRegMaps(), 0);
  EXPECT_FALSE(a->ControlStyle().Contains(csAcceptsControls));
  EXPECT_TRUE(a->ControlStyle().Contains(csOpaque));
  // A new atlas keeps its default place and size.
  TGeoAtlas b;
  EXPECT_EQ((std::vector<Integer>{b.Left(), b.Top(), b.Width(), b.Height()}),
            (std::vector<Integer>{100, 50, 480, 320}));
  a->SetCmdPanelVisible(false);
  EXPECT_FALSE(a->CmdPanelVisible());
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, CursorsInstalledOnce) {
  auto a = NewAtlas();
  const HCURSOR zoom = Screen().Cursors(1000), hand = Screen().Cursors(1001);
  ASSERT_NE(CursorImage(zoom), nullptr);
  ASSERT_NE(CursorImage(hand), nullptr);
  EXPECT_EQ(CursorImage(zoom)->HotSpot(), (TPoint{6, 6}));
  EXPECT_EQ(CursorImage(hand)->HotSpot(), (TPoint{0, 0}));
  // A second atlas reuses them.
  TGeoAtlas b;
  EXPECT_EQ(Screen().Cursors(1000), zoom);
  EXPECT_EQ(Screen().Cursors(1001), hand);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, RegistryAndList) {
  test::TempDir dir;
  auto a = NewAtlas();
  const String m1 = WriteMap(dir, {"Alpha", 50, 0, 0.1, 20, 20, 8000, "First"});
  const String m2 = WriteMap(dir, {"beta", 40, 0, 0.1, 20, 20, 8000, ""});
  EXPECT_TRUE(a->RegisterMap(m1));
  EXPECT_TRUE(a->RegisterMap(m2));
  EXPECT_EQ(a->NumRegMaps(), 2);
  // The list: the caption, or the file name when there is none; nothing selected.
  EXPECT_EQ(a->MapSelector()->Items().Count(), 2);
  EXPECT_EQ(a->MapSelector()->Items()[0], u"First");
  EXPECT_EQ(a->MapSelector()->Items()[1], m2);
  EXPECT_EQ(a->MapSelector()->ItemIndex(), -1);
  const TMapDefinition d = a->Maps(1);
  EXPECT_EQ(d.MapFName, m1);
  EXPECT_EQ(d.Caption, u"First");
  EXPECT_EQ(d.Resolution, 8000);
  EXPECT_EQ(d.Corners[gcoBottomRight].Latit, 48);
  EXPECT_EQ(d.Corners[gcoBottomRight].Longit, 2);
  // The same file in another spelling (Linux tells them apart, so a second file): one entry,
  // its caption and extents refreshed, the latest spelling kept.
  const String m1caps = WriteMap(dir, {"ALPHA", 30, 0, 0.1, 20, 20, 500, "First again"});
  EXPECT_TRUE(a->RegisterMap(m1caps));
  EXPECT_EQ(a->NumRegMaps(), 2);
  EXPECT_EQ(a->Maps(1).MapFName, m1caps);
  EXPECT_EQ(a->Maps(1).Caption, u"First again");
  EXPECT_EQ(a->Maps(1).Resolution, 500);
  EXPECT_EQ(a->MapSelector()->Items()[0], u"First again");
  // A file that cannot be read: false, nothing changed.
  EXPECT_FALSE(a->RegisterMap(dir.U("missing.xml")));
  dir.Put("bad.xml", "no calibration here");
  EXPECT_FALSE(a->RegisterMap(dir.U("bad.xml")));
  EXPECT_EQ(a->NumRegMaps(), 2);
  // Slots outside 1 .. 200 give an empty definition, slots above the count no map.
  EXPECT_EQ(a->Maps(0).MapFName, u"");
  EXPECT_EQ(a->Maps(201).Resolution, 0);
  EXPECT_EQ(a->Maps(3).MapFName, u"");
  // SelectMap loads the file and selects it in the list; out of range it is false.
  EXPECT_TRUE(a->SelectMap(2));
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 1);
  EXPECT_EQ(a->CurrentMap()->MapImgWidth(), 20);
  EXPECT_FALSE(a->SelectMap(0));
  EXPECT_FALSE(a->SelectMap(3));
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 1);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, RegistryHolds200Maps) {
  test::TempDir dir;
  auto a = NewAtlas();
  const String one = WriteMap(dir, {"one", 50, 0, 0.1, 20, 20, 8000, "x"});
  // 200 spellings of files: Linux keeps them apart; the registry takes 200.
  for (int i = 0; i < 200; ++i) {
    const std::string name = "m" + std::to_string(i) + ".xml";
    dir.Put(name, dir.Get("one.xml"));
    ASSERT_TRUE(a->RegisterMap(dir.U(name))) << i;
  }
  EXPECT_EQ(a->NumRegMaps(), 200);
  EXPECT_FALSE(a->RegisterMap(one));
  EXPECT_EQ(a->NumRegMaps(), 200);
  EXPECT_TRUE(a->RegisterMap(dir.U("m7.xml")));  // a registered one is refreshed
  EXPECT_EQ(a->MapSelector()->Items().Count(), 200);
  a->SetParent(nullptr);
}

// The positions: every map below contains latitude 45, longitude 5 (each covers latitude 40
// to 50 and longitude 0 to 10), except "far".
struct ZoomCase {
  const char* Name;
  std::vector<Double> Resolutions;  // of the maps registered, in this order
  bool Out;
  Double Current;
  Integer Chosen;  // 1-based registry index, 0 for none
};

TEST_F(GeoAtlas, ZoomInAndOutByResolution) {
  const ZoomCase cases[] = {
      // Finer by more than 10 percent, the largest of those: 9.5 is 5 percent finer only.
      {"in: 9.5, 8, 2 -> 8", {9.5, 8, 2}, false, 10, 2},
      {"in: only 9.5", {9.5}, false, 10, 0},
      {"in: the first of equal ones", {5, 7, 7}, false, 10, 2},
      {"in: none finer", {10, 20}, false, 10, 0},
      {"in: resolution 0", {5}, false, 0, 0},
      // Coarser, the smallest of those; an equal one never.
      {"out: 10, 20, 50 -> 20", {10, 20, 50}, true, 10, 2},
      {"out: 50, 20 -> 20", {50, 20}, true, 10, 2},
      {"out: none coarser", {10, 5}, true, 10, 0},
      {"out: 1E10 is no map", {1e10}, true, 10, 0},
      {"out: resolution 0", {5}, true, 0, 0},
  };
  for (const ZoomCase& k : cases) {
    SCOPED_TRACE(k.Name);
    test::TempDir dir;
    auto a = NewAtlas();
    for (std::size_t i = 0; i < k.Resolutions.size(); ++i) {
      const std::string n = "m" + std::to_string(i + 1);
      ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {n, 50, 0, 0.5, 20, 20, k.Resolutions[i], n})));
    }
    // A map of the finest and coarsest resolution that lies elsewhere is never chosen.
    ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"far", 10, 100, 0.5, 20, 20, 1e-3, "far"})));
    ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"far2", 10, 100, 0.5, 20, 20, 1e5, "far2"})));
    const Boolean r = k.Out ? a->ZoomOut(45, 5, k.Current) : a->ZoomIn(45, 5, k.Current);
    EXPECT_EQ(r, k.Chosen != 0);
    EXPECT_EQ(a->MapSelector()->ItemIndex(), k.Chosen - 1);
    if (k.Chosen != 0) {
      EXPECT_EQ(CurrentCaption(*a), Utf8ToString("m" + std::to_string(k.Chosen)));
    } else {
      EXPECT_EQ(a->CurrentMap()->MapImgFile(), u"");
    }
    a->SetParent(nullptr);
  }
  // MinResDiff decides how much finer: 4 percent lets 9.5 through.
  test::TempDir dir;
  auto a = NewAtlas();
  a->SetMinResDiff(4);
  ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"m1", 50, 0, 0.01, 1000, 1000, 9.5, "m1"})));
  EXPECT_TRUE(a->ZoomIn(45, 5, 10));
  // The position is brought to the centre: latitude 45 is image row 500, longitude 5 column
  // 500 (the image larger than the window, so the view is not held back at its edges).
  TGeoMap& m = *a->CurrentMap();
  const TPoint c = m.ControlToMapImage({m.Width() / 2, m.Height() / 2});
  EXPECT_NEAR(c.X, 500, 1);
  EXPECT_NEAR(c.Y, 500, 1);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, UnregisterMaps) {
  test::TempDir dir;
  auto a = NewAtlas();
  for (const char* n : {"m1", "m2", "m3"})
    ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {n, 50, 0, 0.5, 20, 20, 10, n})));
  // Unregistering the selected last map: the map still shows it, nothing is selected.
  ASSERT_TRUE(a->SelectMap(3));
  a->UnregisterMap(3);
  EXPECT_EQ(a->NumRegMaps(), 2);
  EXPECT_EQ(a->MapSelector()->Items().Count(), 2);
  EXPECT_EQ(a->MapSelector()->ItemIndex(), -1);
  EXPECT_EQ(CurrentCaption(*a), u"m3");
  EXPECT_EQ(a->Maps(3).MapFName, u"");
  // Unregistering the selected first map selects the next one, now at its position.
  ASSERT_TRUE(a->SelectMap(1));
  a->UnregisterMap(1);
  EXPECT_EQ(a->NumRegMaps(), 1);
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 0);
  EXPECT_EQ(CurrentCaption(*a), u"m2");
  EXPECT_EQ(a->Maps(1).Caption, u"m2");
  // Out of range: nothing.
  a->UnregisterMap(0);
  a->UnregisterMap(2);
  EXPECT_EQ(a->NumRegMaps(), 1);
  a->SetParent(nullptr);
}

// The base map covers latitude 35 .. 50 and longitude 0 .. 20 on 200 x 150 pixels (0.1 degrees
// per pixel); "inner" covers latitude 44 .. 46 and longitude 4 .. 6: image pixels x 40 .. 60,
// y 40 .. 60 of the base map.
TEST_F(GeoAtlas, OutlinesOfTheOtherMaps) {
  test::TempDir dir;
  auto a = NewAtlas();
  ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"base", 50, 0, 0.1, 200, 150, 8000, "base"})));
  ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"inner", 46, 4, 0.1, 20, 20, 1000, "inner"})));
  ASSERT_TRUE(a->SelectMap(1));
  TGeoMap& m = *a->CurrentMap();
  const TBitmap& img = m.InternalImage();
  // The outline in control pixels: the rectangle's border (L, T) - (R, B), every pixel of it.
  auto outline = [&](Integer L, Integer T, Integer R, Integer B, TColor C) {
    for (Integer x = L; x <= R; ++x) {
      EXPECT_EQ(img.GetPixel(x, T), C) << x << "," << T;
      EXPECT_EQ(img.GetPixel(x, B), C) << x << "," << B;
    }
    for (Integer y = T; y <= B; ++y) {
      EXPECT_EQ(img.GetPixel(L, y), C) << L << "," << y;
      EXPECT_EQ(img.GetPixel(R, y), C) << R << "," << y;
    }
    EXPECT_EQ(img.GetPixel((L + R) / 2, (T + B) / 2), clWhite);
  };
  // Magnification 1 from (0, 0): control = image pixels; the base map's own outline is not
  // drawn (it is the one selected).
  outline(40, 40, 60, 60, TColor(0xFF0000));
  EXPECT_EQ(testing_util::CountColor(img, m.Width(), m.Height(), TColor(0xFF0000)), 4 * 20);
  // Magnification 2 from (20, 20): control = 2 x (image - 20), so (40, 40) - (80, 80); the
  // image pixels less the corner without the magnification would be (20, 20) - (40, 40).
  m.SetTopLeft({20, 20});
  m.SetMagnification(2);
  outline(40, 40, 80, 80, TColor(0xFF0000));
  EXPECT_NE(img.GetPixel(20, 30), TColor(0xFF0000));
  EXPECT_NE(img.GetPixel(30, 20), TColor(0xFF0000));
  // A new colour shows at once; invisible outlines are not drawn.
  a->SetMapOutlineColor(clLime);
  outline(40, 40, 80, 80, clLime);
  a->SetMapOutlineVisible(false);
  EXPECT_EQ(testing_util::CountColor(img, m.Width(), m.Height(), clLime), 0);
  a->SetMapOutlineVisible(true);
  EXPECT_EQ(img.GetPixel(40, 60), clLime);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, ButtonsAndClicksOnTheMap) {
  test::TempDir dir;
  auto a = NestedAtlas(dir);
  std::vector<std::string> log;
  testing_util::LogMouseEvents(*a, "atlas", log);
  a->OnZoomButClick = [&](TObject*) { log.push_back("zoom button"); };
  a->OnPointerButClick = [&](TObject*) { log.push_back("pointer button"); };
  TGeoMap& m = *a->CurrentMap();
  // Pointer button down: the map pans, the atlas shows the hand; a right click only passes
  // the events on (the map's coordinates).
  EXPECT_TRUE(m.AllowPan());
  Desk().Click(m, 50, 50, mbRight);
  EXPECT_EQ(CurrentCaption(*a), u"base");
  // The right button's context popup comes to the atlas in its own coordinates.
  EXPECT_EQ(log, (std::vector<std::string>{"atlas Move 50,50 []", "atlas Down R 50,50 [R]",
                                           "atlas Up R 50,50 []", "atlas ContextPopup 50,83"}));
  // The zoom button: cursor 1000, no panning, the atlas's OnClick then OnZoomButClick.
  log.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(*a->ZoomButton(), 10, 10);
  EXPECT_TRUE(a->ZoomButton()->Down());
  EXPECT_FALSE(a->PointerButton()->Down());
  EXPECT_EQ(a->Cursor(), 1000);
  EXPECT_FALSE(m.AllowPan());
  EXPECT_EQ(log, (std::vector<std::string>{"atlas Click", "zoom button"}));
  // Left click inside "inner" (image pixel (50, 50) = latitude 45, longitude 5): zooms in.
  Desk().AdvanceTime(1000);
  Desk().Click(m, 50, 50);
  EXPECT_EQ(CurrentCaption(*a), u"inner");
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 1);
  // Right click at the centre (the position was centred): zooms out to the next coarser map
  // containing it.
  Desk().AdvanceTime(1000);
  Desk().Click(m, m.Width() / 2, m.Height() / 2, mbRight);
  EXPECT_EQ(CurrentCaption(*a), u"base");
  Desk().AdvanceTime(1000);
  Desk().Click(m, m.Width() / 2, m.Height() / 2, mbRight);
  EXPECT_EQ(CurrentCaption(*a), u"world");
  // Back to the pointer: the hand, panning again.
  log.clear();
  Desk().AdvanceTime(1000);
  Desk().Click(*a->PointerButton(), 10, 10);
  EXPECT_EQ(a->Cursor(), crHandPoint);
  EXPECT_TRUE(m.AllowPan());
  EXPECT_EQ(log, (std::vector<std::string>{"atlas Click", "pointer button"}));
  a->SetParent(nullptr);
}

// The same by keys: "z" and "p" click the buttons, the map's keyboard pointer with Enter zooms
// in and with Shift+Enter out.
TEST_F(GeoAtlas, ButtonsAndZoomsByKeys) {
  test::TempDir dir;
  auto a = NestedAtlas(dir);
  std::vector<std::string> log;
  a->OnZoomButClick = [&](TObject*) { log.push_back("zoom button"); };
  a->OnPointerButClick = [&](TObject*) { log.push_back("pointer button"); };
  a->OnKeyPress = [&](TObject*, Char& Key) { log.push_back("key " + std::to_string(Key)); };
  TGeoMap& m = *a->CurrentMap();
  m.SetFocus();
  ASSERT_TRUE(m.Focused());
  Desk().TypeText(u"z");
  EXPECT_TRUE(a->ZoomButton()->Down());
  EXPECT_FALSE(a->PointerButton()->Down());
  EXPECT_FALSE(m.AllowPan());
  // The keyboard pointer starts in the middle of the map; it goes to (50, 50), inside "inner"
  // (latitude 45, longitude 5), by steps of 10 and of 1 pixel.
  const Integer dx = m.Width() / 2 - 50, dy = m.Height() / 2 - 50;
  auto move = [&](Integer DX, Integer DY, bool Back) {
    for (auto [d, less, more] :
         {std::tuple{DX, VK_LEFT, VK_RIGHT}, std::tuple{DY, VK_UP, VK_DOWN}}) {
      const Word k = (d > 0) != Back ? less : more;
      for (Integer i = 0; i < std::abs(d) / 10; ++i) Desk().PressKey(k);
      for (Integer i = 0; i < std::abs(d) % 10; ++i) Desk().PressKey(k, {ssShift});
    }
  };
  move(dx, dy, false);
  Desk().PressKey(VK_RETURN);
  EXPECT_EQ(CurrentCaption(*a), u"inner");
  // Back to the middle, where the position was centred: out to the coarser maps.
  move(dx, dy, true);
  Desk().PressKey(VK_RETURN, {ssShift});
  EXPECT_EQ(CurrentCaption(*a), u"base");
  Desk().PressKey(VK_RETURN, {ssShift});
  EXPECT_EQ(CurrentCaption(*a), u"world");
  Desk().TypeText(u"Pq");
  EXPECT_TRUE(a->PointerButton()->Down());
  EXPECT_FALSE(a->ZoomButton()->Down());
  EXPECT_TRUE(m.AllowPan());
  EXPECT_EQ(log, (std::vector<std::string>{"zoom button", "pointer button", "key 113"}));
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, FailedLoadKeepsTheCurrentMap) {
  // Two maps in two folders, each with an image "img.bmp" of its own size; the calibration
  // files name the image without a folder.
  test::TempDir dir;
  dir.Dir("a");
  dir.Dir("b");
  auto a = NewAtlas();
  const String fa = WriteMap(dir, {"a/map", 50, 0, 0.5, 30, 20, 10, "A"});
  const String fb = WriteMap(dir, {"b/map", 50, 0, 0.5, 40, 20, 10, "B"});
  ASSERT_TRUE(a->RegisterMap(fa));
  ASSERT_TRUE(a->RegisterMap(fb));
  // The images are found next to their calibration files.
  ASSERT_TRUE(a->SelectMap(2));
  EXPECT_EQ(a->CurrentMap()->MapImgWidth(), 40);
  ASSERT_TRUE(a->SelectMap(1));
  EXPECT_EQ(a->CurrentMap()->MapImgWidth(), 30);
  // Map B's file is gone: the load fails, A stays shown and current, and an image asked for
  // afterwards still comes from A's folder.
  dir.Put("b/map.xml", "gone");
  EXPECT_FALSE(a->SelectMap(2));
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 0);
  EXPECT_EQ(CurrentCaption(*a), u"A");
  a->CurrentMap()->SetMapImgFile(u"map.bmp");
  EXPECT_EQ(a->CurrentMap()->MapImgWidth(), 30);
  // Before any map was current the request keeps the name it was given.
  auto fresh = NewAtlas();
  fresh->SetTop(330);
  fresh->CurrentMap()->SetMapImgFile(dir.U("b/map.bmp"));
  EXPECT_EQ(fresh->CurrentMap()->MapImgWidth(), 40);
  fresh->SetParent(nullptr);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, DamagedAndUnfittableFilesKeepTheAtlasWhole) {
  test::TempDir dir;
  auto a = NewAtlas();
  const String fa = WriteMap(dir, {"a", 50, 0, 0.5, 30, 20, 10, "A"});
  const String fb = WriteMap(dir, {"b", 50, 0, 0.5, 40, 20, 10, "B"});
  ASSERT_TRUE(a->RegisterMap(fa));
  ASSERT_TRUE(a->RegisterMap(fb));
  // A file whose quad count is wrong is not registered.
  std::string text = dir.Get("b.xml");
  const std::string count = "npoints=\"4\"";
  dir.Put("count.xml", text.replace(text.find(count), count.size(), "npoints=\"5\""));
  EXPECT_FALSE(a->RegisterMap(dir.U("count.xml")));
  EXPECT_EQ(a->NumRegMaps(), 2);
  ASSERT_TRUE(a->SelectMap(1));
  Boolean valid = false;
  const Double lat = a->CurrentMap()->CalcLatitude(10, 10, valid);
  // B's file damaged after registering (a letter after a latitude): selecting it raises and
  // leaves A shown and current.
  text = dir.Get("b.xml");
  dir.Put("b.xml", text.replace(text.find("[50.00000,"), 10, "[50.00000x,"));
  EXPECT_THROW(a->SelectMap(2), EKYTGeoMapError);
  EXPECT_EQ(CurrentCaption(*a), u"A");
  EXPECT_EQ(a->CurrentMap()->CalibData().NumCalQuads, 4);
  EXPECT_EQ(a->CurrentMap()->CalcLatitude(10, 10, valid), lat);
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 0);
  // B as a Miller calibration of three quads on one meridian: it loads, and converts nothing.
  TCalibData cd;
  cd.Caption = u"B";
  cd.NumCalQuads = 3;
  cd.CalQuads[0] = {50, 0, 0, 0};
  cd.CalQuads[1] = {45, 0, 0, 10};
  cd.CalQuads[2] = {40, 0, 0, 20};
  TextFile f;
  f.AssignFile(fb);
  f.Rewrite();
  WriteRawCalDataToOpenXMLFile(f, true, u"", cd, cmMillerCylindrical);
  f.CloseFile();
  EXPECT_TRUE(a->SelectMap(2));
  EXPECT_EQ(CurrentCaption(*a), u"B");
  EXPECT_EQ(a->CurrentMap()->CalibModel(), cmMillerCylindrical);
  EXPECT_EQ(a->CurrentMap()->CalibData().NumCalQuads, 3);
  a->CurrentMap()->CalcLatitude(10, 10, valid);
  EXPECT_FALSE(valid);
  a->SetParent(nullptr);
}

TEST_F(GeoAtlas, ChoiceInTheList) {
  test::TempDir dir;
  auto a = NewAtlas();
  ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"m1", 50, 0, 0.5, 20, 20, 10, "m1"})));
  ASSERT_TRUE(a->RegisterMap(WriteMap(dir, {"m2", 50, 0, 0.5, 30, 20, 10, "m2"})));
  Integer changes = 0;
  a->OnCBoxMapsChange = [&](TObject*) { ++changes; };
  // The user picks the second item with the keyboard (list closed: Down chooses the next).
  a->MapSelector()->SetFocus();
  Desk().PressKey(VK_DOWN);
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(a->MapSelector()->ItemIndex(), 1);
  EXPECT_EQ(CurrentCaption(*a), u"m2");
  EXPECT_EQ(changes, 2);
  a->SetParent(nullptr);
}

}  // namespace
}  // namespace kyt
