// Landmarks of TGeoMap (the list, its veto event, the file), the landmark symbols, and the
// symbol repository.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/images.h"
#include "platform/rtl/datetime.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using GeoMapLandmarks = testing_util::ControlsTest;

// Builds a TDateTime as day plus fraction of a day, with the milliseconds fixed at 0. The landmark
// file keeps times to the whole second, so a value built here can be compared exactly after a
// round trip; one with a fraction of a second could not.
TDateTime EncodeDateTime(Word y, Word mo, Word d, Word h, Word mi, Word s) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

// Painting is suppressed so that filling the list does not render. A test that counts paints has
// to switch it on again itself, as the veto test does. The caller owns the map, and each call
// gives a fresh one.
std::unique_ptr<TGeoMap> NewMap() {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  return m;
}

// The tests give their landmarks distinct latitudes, so this list shows both which landmarks are
// left and in which order. The order matters because removals move landmarks. Indexes of the map
// run from 1 to NumLandMarks, not from 0.
std::vector<Double> Latitudes(const TGeoMap& m) {
  std::vector<Double> v;
  for (Integer i = 1; i <= m.NumLandMarks(); ++i) v.push_back(m.LandMarkData(i).Latitude);
  return v;
}

// ==== the list
// =====================================================================================

TEST_F(GeoMapLandmarks, ArrayGrowsInBlocksAndResetsWhenEmpty) {
  auto m = NewMap();
  // Capacity comes in blocks of 1000. The first 1000 landmarks fill one block exactly, so the
  // capacity is still 1000 here; number 1001 needs the second block and takes it to 2000.
  for (Integer i = 1; i <= 1000; ++i) m->AddLandMark(i, 0, 0);
  EXPECT_EQ(m->LandMarkCapacity(), 1000);
  m->AddLandMark(1001, 0, 0);
  EXPECT_EQ(m->NumLandMarks(), 1001);
  EXPECT_EQ(m->LandMarkCapacity(), 2000);
  m->RemoveLastLandMark();
  EXPECT_EQ(m->LandMarkCapacity(), 2000);  // shrinks only when empty
  // An emptied list goes back to one block of 1000, not to a capacity of 0.
  m->RemoveAllLandMarks();
  EXPECT_EQ(m->NumLandMarks(), 0);
  EXPECT_EQ(m->LandMarkCapacity(), 1000);
}

TEST_F(GeoMapLandmarks, AddOverloadsFillTheRecordFromTheDefault) {
  auto m = NewMap();
  // The default is read, changed and set back as a whole record. The size 12 marks it: any
  // landmark or out-of-range read that shows 12 took its symbol from this default.
  TLandMark def = m->LandMarkDefault();
  def.SymbolProps.Size = 12;
  m->SetLandMarkDefault(def);
  m->AddLandMark(1, 2, 3);
  // The identifier has 20 characters and its field holds 15: "ID-" is 3, the digits make 13, the
  // hyphen 14 and "A" 15, so "BCDEF" is lost without an error. The file reader is stricter and
  // refuses an identifier of 16 characters.
  m->AddLandMark(4, 5, 6, TLMIdentifier("ID-0123456789-ABCDEF"), 45000.5);
  // A caption of 100 characters is cut to the 80 its field holds. Length alone is no error on this
  // path, whereas LoadLandMarks refuses a file with a caption of 81.
  m->AddLandMark(7, 8, 9, String(100, u'x'), 14, clRed);
  m->AddLandMark(1, 1, 1, TLMIdentifier("both"), 2.0, u"cap", 9, clBlue);
  // After the position come kind, class 7, identifier, time, tag 42, foreground, background, size
  // 5, transparent, direction 90 and length 20. This overload takes no caption, so the caption,
  // with its font name, comes from the default.
  m->AddLandMark(0, 0, 0, lmSpade, 7, TLMIdentifier("full"), 3.0, 42, clGreen, clYellow, 5, true,
                 90, 20);
  ASSERT_EQ(m->NumLandMarks(), 5);
  EXPECT_EQ(m->LandMarkData(1).Altitude, 3);
  EXPECT_EQ(m->LandMarkData(1).SymbolProps.Size, 12);
  EXPECT_EQ(m->LandMarkData(2).Identifier, TLMIdentifier("ID-0123456789-A"));  // 15 characters
  EXPECT_EQ(m->LandMarkData(2).Time, 45000.5);
  EXPECT_EQ(m->LandMarkData(3).Caption.Text.Length(), 80u);
  EXPECT_EQ(m->LandMarkData(3).Caption.Size, 14);
  EXPECT_EQ(m->LandMarkData(3).Caption.FGColor, clRed);
  EXPECT_EQ(m->LandMarkData(3).Caption.dy, 8);  // the rest from the default
  EXPECT_EQ(m->LandMarkData(4).Caption.Text, TLMText("cap"));
  EXPECT_EQ(m->LandMarkData(4).Identifier, TLMIdentifier("both"));
  const TLandMark& f = m->LandMarkData(5);
  EXPECT_EQ(f.SymbolProps.Kind, lmSpade);
  EXPECT_EQ(f.ClassFlag, 7);
  EXPECT_EQ(f.Tag, 42);
  EXPECT_EQ(f.SymbolProps.BGColor, clYellow);
  EXPECT_TRUE(f.SymbolProps.Transparent);
  EXPECT_EQ(f.SymbolProps.Length, 20);
  EXPECT_EQ(f.Caption.FontName, u"MS Sans Serif");
  // Outside the list: the default landmark; writes there are ignored.
  EXPECT_EQ(m->LandMarkData(0).SymbolProps.Size, 12);
  m->SetLandMarkData(6, f);
  EXPECT_EQ(m->NumLandMarks(), 5);
}

TEST_F(GeoMapLandmarks, VetoedAdditionChangesNothingAndDoesNotRepaint) {
  auto m = NewMap();
  TBitmap img(20, 20);
  m->SetMapBitmap(img);
  m->SetSuppressPaint(false);
  Integer paints = 0;
  // The handler is attached after the bitmap is set and painting is switched on, so a paint caused
  // by those steps is not counted. From here a paint can come from the two additions alone.
  m->OnDataRendered = [&](TObject*, TCanvas&) { ++paints; };
  std::vector<TLandMarkAction> actions;
  m->OnLandMarkAction = [&](TObject*, bool& Allowed, TLandMarkAction Action, const TLandMark& LM) {
    actions.push_back(Action);
    // The handler decides by the landmark it is shown, which proves that the event carries the new
    // landmark's data before it is in the list: latitude -1 is turned down, latitude 1 is let in.
    Allowed = LM.Latitude > 0;
  };
  m->AddLandMark(-1, 0, 0);
  EXPECT_EQ(m->NumLandMarks(), 0);
  EXPECT_EQ(paints, 0);
  m->AddLandMark(1, 0, 0);
  EXPECT_EQ(m->NumLandMarks(), 1);
  EXPECT_EQ(paints, 1);
  // Both additions are reported, the refused one too, and the accepted one is reported once.
  EXPECT_EQ(actions, (std::vector<TLandMarkAction>{lmaAdd, lmaAdd}));
}

TEST_F(GeoMapLandmarks, RemovalsByRadiusRectangleAndClass) {
  auto m = NewMap();
  m->AddLandMark(45, 15, 0);  // inside the rectangle
  m->AddLandMark(40, 15, 0);  // on its border
  // Left and Right are longitudes, Top and Bottom latitudes, and Top is the larger latitude since
  // north is up. The rectangle spans longitudes 10 to 20 and latitudes 40 to 50; a landmark at
  // latitude 40 sits on Bottom and is not inside.
  TRectDouble r;
  r.Left = 10;
  r.Top = 50;
  r.Right = 20;
  r.Bottom = 40;
  // The class -1 stands for all classes. The rectangle form returns how many landmarks it removed,
  // unlike removal by index, which returns the index.
  EXPECT_EQ(m->RemoveLandMark(r, -1), 1);
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{40}));
  // Points on the left and right edges (longitudes 10 and 20) stay too: both tests are strict.
  m->AddLandMark(44, 10, 0);
  m->AddLandMark(46, 20, 0);
  m->AddLandMark(47, 19.5, 0);
  EXPECT_EQ(m->RemoveLandMark(r, -1), 1);
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{40, 44, 46}));
  // Radius by distance: (0.6, 0) lies 0.6 from the centre, (0, 1.5) lies 1.5 from it.
  m->RemoveAllLandMarks();
  m->AddLandMark(0.6, 0, 0);
  m->AddLandMark(0, 1.5, 0);
  // The arguments are latitude and longitude of the centre, class, then radius. Distances are
  // compared as squares in plain degrees, so 0.6 against a radius of 0.5 is 0.36 against 0.25.
  EXPECT_EQ(m->RemoveLandMark(0, 0, -1, 0.5), 0);  // 0.36 is not below 0.25
  EXPECT_EQ(m->NumLandMarks(), 2);
  EXPECT_EQ(m->RemoveLandMark(0, 0, -1, 2.0), 2);  // 0.36 and 2.25 are below 4
  EXPECT_EQ(m->NumLandMarks(), 0);
  // Radius: strictly inside; class 3 only.
  m->RemoveAllLandMarks();
  // Classes 3, 3 and 4, at distances 0, 1 and 0.5 from (0, 0). The third is inside the radius used
  // next and can be spared by its class alone; the second has the right class and is spared by its
  // distance.
  m->AddLandMark(0, 0, 0, lmCross, 3, {}, 0, 0, 0, 0, 5, false, 0, 0);
  m->AddLandMark(0, 1, 0, lmCross, 3, {}, 0, 0, 0, 0, 5, false, 0, 0);
  m->AddLandMark(0, 0.5, 0, lmCross, 4, {}, 0, 0, 0, 0, 5, false, 0, 0);
  EXPECT_EQ(m->RemoveLandMark(0, 0, 3, 1.0), 1);  // (0, 1) lies at distance 1, not below
  EXPECT_EQ(m->NumLandMarks(), 2);
  // A class flag goes up to 255, so 300 can match no landmark as a class and works as a wildcard,
  // like -1. Both remaining landmarks go although their classes, 3 and 4, differ.
  EXPECT_EQ(m->RemoveLandMark(0, 0, 300, 2.0), 2);  // 300 is taken as every class
  m->AddLandMark(0, 0, 0, lmCross, 9, {}, 0, 0, 0, 0, 5, false, 0, 0);
  m->AddLandMark(1, 0, 0, lmCross, 8, {}, 0, 0, 0, 0, 5, false, 0, 0);
  // With an argument, RemoveAllLandMarks takes out that class and leaves the others: the landmark
  // of class 8 at latitude 1 stays.
  m->RemoveAllLandMarks(9);
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{1}));
}

TEST_F(GeoMapLandmarks, SeveralRemovalsFillFromTheEnd) {
  auto m = NewMap();
  for (Integer i = 1; i <= 5; ++i) m->AddLandMark(i, 0, 0);
  // Landmarks 2 and 4 (latitudes 2 and 4) in one call: 5 takes the place of 2; 4 is last.
  TRectDouble r;
  r.Left = -1;
  r.Right = 1;
  r.Bottom = 1.5;
  r.Top = 4.5;
  // Latitude 3 also lies in the rectangle, between 1.5 and 4.5, but its removal is refused. It
  // must keep its place and must not be counted, so the result is 2 and the list ends as 1, 5, 3.
  m->OnLandMarkAction = [](TObject*, bool& Allowed, TLandMarkAction, const TLandMark& LM) {
    Allowed = LM.Latitude != 3;
  };
  EXPECT_EQ(m->RemoveLandMark(r, -1), 2);
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{1, 5, 3}));
}

TEST_F(GeoMapLandmarks, RemoveByIndexNearestAndLast) {
  auto m = NewMap();
  for (Integer i = 1; i <= 4; ++i) m->AddLandMark(i, i, 0);
  m->SetHighLightLandMark(2);
  // Index 0 is below the first landmark, so nothing is removed and 0 comes back. The highlight is
  // dropped even so; a caller cannot rely on it surviving a removal that did nothing.
  EXPECT_EQ(m->RemoveLandMark(0), 0);
  EXPECT_EQ(m->HighLightLandMark(), 0);  // cleared all the same
  EXPECT_EQ(m->RemoveLandMark(m->NumLandMarks() + 1), 0);
  EXPECT_EQ(m->NumLandMarks(), 4);
  // The last landmark fills the gap: 1, 2, 3, 4 becomes 1, 4, 3. Indexes kept from before a
  // removal may therefore point to another landmark or past the end.
  EXPECT_EQ(m->RemoveLandMark(2), 2);
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{1, 4, 3}));
  // The landmark at (4, 4) is the nearest to (3.9, 3.9), and it is found at index 2, where the
  // removal above has moved it. Class 300 again means all classes.
  EXPECT_EQ(m->FindLandMark(3.9, 3.9, 300), 2);
  EXPECT_EQ(m->FindLandMark(3.9, 3.9, 5), 0);     // no landmark of class 5
  EXPECT_EQ(m->RemoveLandMark(0.0, 0.0, -1), 1);  // the nearest, at any distance
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{3, 4}));
  m->RemoveLastLandMark();
  EXPECT_EQ(Latitudes(*m), (std::vector<Double>{3}));
  // With a handler that refuses everything, removal by index returns 0 and keeps the landmark.
  // RemoveAllLandMarks does not ask the handler, so it still empties the list.
  m->OnLandMarkAction = [](TObject*, bool& Allowed, TLandMarkAction, const TLandMark&) {
    Allowed = false;
  };
  EXPECT_EQ(m->RemoveLandMark(1), 0);
  m->RemoveAllLandMarks();  // no events
  EXPECT_EQ(m->NumLandMarks(), 0);
}

// ==== symbols
// ======================================================================================

// Draws one symbol at (10, 10) on a white 21 x 21 bitmap with black as the foreground and red
// as the background, and gives the picture: '.' white, '#' black, 'o' red.
std::vector<std::string> Symbol(TLandMarkElement Kind, bool Transparent, Integer Size = 8,
                                Integer Direction = 0, Integer Length = 10) {
  // With the centre at 10 and size 8 a shape reaches from 2 to 18, and a halo one pixel wide from
  // 1 to 19. That fits into 0 to 20, so nothing is clipped at the default size.
  TBitmap b(21, 21);
  DrawLandMarkSymbolOnCanvas(b.Canvas(), 10, 10, Kind, clBlack, clRed, Size, Direction, Length,
                             Transparent);
  return testing_util::Picture(b);
}

// Masks are worked from the drawing rules: a line leaves out its end point, a rectangle
// (x1, y1, x2, y2) covers x1 .. x2 - 1 with the pen on its border and the brush inside, a halo
// is the shape drawn nine times one pixel apart. The mask below is built from these rules for
// horizontal, vertical and 45-degree lines, which every rasterizer draws alike.
class TMask {
 public:
  // The mask has the same 21 x 21 size and the same characters as the picture from Symbol, so the
  // two can be compared row by row as strings.
  TMask() : FRows(21, std::string(21, '.')) {}
  // Points outside are dropped, as a canvas clips them. A later point overwrites an earlier one,
  // so masks must be built in the order in which the symbol is painted.
  void Set(Integer x, Integer y, char c) {
    if (x >= 0 && y >= 0 && x < 21 && y < 21)
      FRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  }
  // From (x1, y1) towards (x2, y2) without the end point (axis-parallel or diagonal).
  void Line(Integer x1, Integer y1, Integer x2, Integer y2, char c) {
    // Each step is -1, 0 or 1 per axis. The loop ends when x and y reach the end point together,
    // so the line must be horizontal, vertical or at 45 degrees; from (0, 0) towards (4, 2) it
    // would run past the end and not stop. Equal points draw nothing.
    const Integer sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
    for (Integer x = x1, y = y1; x != x2 || y != y2; x += sx, y += sy) Set(x, y, c);
  }
  // The lines run round the shape, and each starts at the point the previous one left out, so all
  // four corners are set. The far edges x2 and y2 are included, unlike in Rectangle, which stops
  // one pixel before them.
  void Outline(Integer x1, Integer y1, Integer x2, Integer y2, char c) {
    Line(x1, y1, x1, y2, c);
    Line(x1, y2, x2, y2, c);
    Line(x2, y2, x2, y1, c);
    Line(x2, y1, x1, y1, c);
  }
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2, char pen, char brush) {
    // The border is the first and last covered row and column, hence x2 - 1 and y2 - 1.
    // Rectangle(3, 3, 18, 18) covers 3 to 17 and has its border at 3 and 17.
    for (Integer y = y1; y < y2; ++y)
      for (Integer x = x1; x < x2; ++x)
        Set(x, y, (x == x1 || y == y1 || x == x2 - 1 || y == y2 - 1) ? pen : brush);
  }
  const std::vector<std::string>& Rows() const { return FRows; }

 private:
  std::vector<std::string> FRows;
};

TEST_F(GeoMapLandmarks, SymbolMasksAtSizeEight) {
  // Centre (10, 10), s = 8; '#' the foreground (black), 'o' the background (red).
  TMask plusT, plusO, squareT, squareO, boxT, boxO, spadeT, crossT, crossO;
  // The arms are even although the numbers are not: the end point is left out, so a line from y -
  // 8 towards y + 9 covers y - 8 to y + 8, here 2 to 18. The cross uses + 9 and - 9 for the same
  // reason.
  auto plus = [](TMask& m, Integer x, Integer y, char c) {
    m.Line(x, y - 8, x, y + 9, c);
    m.Line(x - 8, y, x + 9, y, c);
  };
  auto cross = [](TMask& m, Integer x, Integer y, char c) {
    m.Line(x - 8, y - 8, x + 9, y + 9, c);
    m.Line(x - 8, y + 8, x + 9, y - 9, c);
  };
  plus(plusT, 10, 10, '#');
  // The halo is the shape in the background colour at each of the nine offsets from (-1, -1) to
  // (1, 1). The black shape must be laid over it afterwards, at offset (0, 0); the other way round
  // red would cover it.
  for (Integer dx = -1; dx <= 1; ++dx)
    for (Integer dy = -1; dy <= 1; ++dy) {
      plus(plusO, 10 + dx, 10 + dy, 'o');
      crossO.Line(18 + dx, 2 + dy, 1 + dx, 19 + dy, 'o');
      crossO.Line(2 + dx, 2 + dy, 19 + dx, 19 + dy, 'o');
    }
  plus(plusO, 10, 10, '#');
  cross(crossT, 10, 10, '#');
  cross(crossO, 10, 10, '#');
  squareT.Outline(2, 2, 18, 18, '#');
  // The red outline covers the ring 2 to 18, and the rectangle drawn over it covers 3 to 17. What
  // remains is one pixel of red outside a black frame, with red inside the frame.
  squareO.Outline(2, 2, 18, 18, 'o');
  squareO.Rectangle(3, 3, 18, 18, '#', 'o');
  boxT.Outline(2, 2, 18, 18, '#');
  boxT.Line(2, 2, 18, 18, '#');
  boxT.Line(2, 18, 18, 2, '#');
  boxO.Outline(2, 2, 18, 18, 'o');
  boxO.Rectangle(3, 3, 18, 18, '#', 'o');
  // In the filled box the diagonals stay within the inner rectangle. This one starts at (3, 17)
  // and ends at (17, 3) because (18, 2) is left out; the next runs from (17, 17) to (3, 3). In the
  // transparent box they run through the outline's corners instead.
  boxO.Line(3, 17, 18, 2, '#');
  boxO.Line(17, 17, 2, 2, '#');
  spadeT.Line(10, 2, 18, 10, '#');
  spadeT.Line(18, 10, 10, 18, '#');
  spadeT.Line(10, 18, 2, 10, '#');
  spadeT.Line(2, 10, 10, 2, '#');
  // Each case holds a reference to its mask, so the masks must be finished before the table is
  // used. The filled spade is not listed; single points of it are checked in the next test.
  const struct {
    TLandMarkElement kind;
    bool transparent;
    const TMask& mask;
  } cases[] = {{lmPlus, true, plusT},      {lmPlus, false, plusO},   {lmSquare, true, squareT},
               {lmSquare, false, squareO}, {lmCrossBox, true, boxT}, {lmCrossBox, false, boxO},
               {lmSpade, true, spadeT},    {lmCross, true, crossT},  {lmCross, false, crossO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << StringToUtf8(LMTypeNames[c.kind]) << " transparent " << c.transparent);
    EXPECT_EQ(Symbol(c.kind, c.transparent), c.mask.Rows());
  }
}

// The picture is a list of rows, so y picks the string and x the character. Neither is checked
// against the range 0 to 20; that is up to the caller.
char At(const std::vector<std::string>& p, Integer x, Integer y) {
  return p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

TEST_F(GeoMapLandmarks, FilledAndSlantedSymbols) {
  // Triangle, direction 0: corners (10, 2), (10 + 8 sin 120, 10 - 8 cos 120) = (17, 14) and
  // (3, 14); the bottom edge is the row 14 from 3 to 17.
  const auto triT = Symbol(lmTriangle, true), triO = Symbol(lmTriangle, false);
  for (Integer x = 3; x <= 17; ++x) EXPECT_EQ(At(triT, x, 14), '#') << x;
  EXPECT_EQ(At(triT, 10, 2), '#');
  EXPECT_EQ(At(triT, 10, 10), '.');
  EXPECT_EQ(At(triO, 10, 10), 'o');
  EXPECT_EQ(At(triO, 10, 2), '#');
  // The row just below the bottom edge stays white in the filled form, so the triangle has no
  // halo, unlike the filled square, plus and cross.
  EXPECT_EQ(At(triO, 10, 15), '.');
  // Circle in the box (2, 2) - (18, 18).
  const auto cirT = Symbol(lmCircle, true), cirO = Symbol(lmCircle, false);
  for (const auto* p : {&cirT, &cirO}) {
    EXPECT_EQ(At(*p, 2, 10), '#');
    // The right edge of the circle is at 17, since the box from 2 to 18 leaves out its far side,
    // like a rectangle; 18 is white. The corner (2, 2) is white because the curve does not reach
    // it.
    EXPECT_EQ(At(*p, 17, 10), '#');
    EXPECT_EQ(At(*p, 10, 2), '#');
    EXPECT_EQ(At(*p, 18, 10), '.');
    EXPECT_EQ(At(*p, 2, 2), '.');
  }
  EXPECT_EQ(At(cirT, 10, 10), '.');
  EXPECT_EQ(At(cirO, 10, 10), 'o');
  // Arrows pointing right (direction 90), length 10, head size 4: T = (20, 10); the head's
  // other corners are (20 - 4 sin 110, 10 + 4 cos 110) = (16, 9) and (16, 11).
  for (bool transparent : {true, false}) {
    // The shaft up to the head (a filled head covers the rest of it).
    const auto from = Symbol(lmArrowFrom, transparent, 4, 90, 10);
    // An open head lets the shaft show up to the tip at 20. A filled head is painted over it from
    // 16 on, so between 16 and the tip the colour is not checked for that form.
    for (Integer x = 10; x <= (transparent ? 20 : 16); ++x) EXPECT_EQ(At(from, x, 10), '#') << x;
    EXPECT_EQ(At(from, 20, 10), '#');
    EXPECT_EQ(At(from, 9, 10), '.');
    // Rows 9 and 11 hold the corners of the head and are left out here. Rows 8 and 12 are the
    // first that must be empty across the whole width.
    for (Integer y : {0, 5, 8, 12, 20})
      for (Integer x = 0; x < 21; ++x) EXPECT_EQ(At(from, x, y), '.') << x << "," << y;
    // The arrow to the point: the tail at (20, 10), the head at (10, 10) towards (14, 9), (14, 11).
    const auto to = Symbol(lmArrowTo, transparent, 4, 90, 10);
    for (Integer x = transparent ? 10 : 14; x <= 20; ++x) EXPECT_EQ(At(to, x, 10), '#') << x;
    EXPECT_EQ(At(to, 10, 10), '#');
    EXPECT_EQ(At(to, 9, 10), '.');
    // Right of the head, from x = 15, the arrow is the bare shaft, so the rows above and below it
    // must be white.
    for (Integer x = 15; x <= 20; ++x) {
      EXPECT_EQ(At(to, x, 9), '.') << x;
      EXPECT_EQ(At(to, x, 11), '.') << x;
    }
  }
  // The filled spade: the diamond's inside in the background colour.
  const auto spadeO = Symbol(lmSpade, false);
  EXPECT_EQ(At(spadeO, 10, 10), 'o');
  EXPECT_EQ(At(spadeO, 10, 2), '#');
  EXPECT_EQ(At(spadeO, 3, 3), '.');
  // Any other kind: a small plus, (6, 10) - (14, 10) and (10, 6) - (10, 14).
  TMask small;
  // The arms are 4 pixels long although the size passed is 8. A kind outside the enumeration thus
  // still leaves a visible mark, whereas lmUserDef, a known kind, draws nothing.
  small.Line(6, 10, 15, 10, '#');
  small.Line(10, 6, 10, 15, '#');
  EXPECT_EQ(Symbol(static_cast<TLandMarkElement>(77), false), small.Rows());
}

TEST_F(GeoMapLandmarks, EveryKindSavedForViewing) {
  // Both forms of every kind at size 8, direction 30, length 16, for a look at the picture.
  TBitmap b(10 * 30, 60);
  // Cells are 30 pixels wide with the symbol in the middle, one column per kind; the filled forms
  // are in the upper row and the transparent ones in the lower.
  for (Integer k = 0; k < 10; ++k)
    for (Integer t = 0; t < 2; ++t)
      DrawLandMarkSymbolOnCanvas(b.Canvas(), 15 + 30 * k, 15 + 30 * t,
                                 static_cast<TLandMarkElement>(k), clBlack, clRed, 8, 30, 16,
                                 t == 1);
  // The picture goes to the build directory and is meant for the eye. The test itself asks just
  // that something was drawn, so a wrong shape has to be caught by the mask tests above.
  SaveBitmapAsPng(b, Utf8ToString(std::string(KYT_BINARY_DIR) + "/geomap_symbols.png"));
  EXPECT_GT(testing_util::CountNonWhite(b), 0);
}

TEST_F(GeoMapLandmarks, UserDefinedDrawsNothingAndKeepsPenAndBrush) {
  TBitmap b(21, 21);
  // Green and aqua appear in none of the colours passed to the drawing, so finding them afterwards
  // shows that the user-defined kind left pen and brush alone.
  b.Canvas().Pen().SetColor(clGreen);
  b.Canvas().Brush().SetColor(clAqua);
  DrawLandMarkSymbolOnCanvas(b.Canvas(), 10, 10, lmUserDef, clBlack, clRed, 8, 0, 10, false);
  EXPECT_EQ(testing_util::CountNonWhite(b), 0);
  EXPECT_EQ(b.Canvas().Pen().Color(), clGreen);
  EXPECT_EQ(b.Canvas().Brush().Color(), clAqua);
  // Colours the drawing sets stay set.
  DrawLandMarkSymbolOnCanvas(b.Canvas(), 10, 10, lmCircle, clBlack, clRed, 8, 0, 10, false);
  // Drawing a symbol does not restore the caller's pen and brush. Code that goes on drawing on the
  // same canvas must set its own colours again.
  EXPECT_EQ(b.Canvas().Pen().Color(), clBlack);
  EXPECT_EQ(b.Canvas().Brush().Color(), clRed);
}

TEST_F(GeoMapLandmarks, HugeSizesFromFilesAreBounded) {
  // Size and Length near the Integer limit (from a file) and a position near it: no overflow;
  // the plus spans the whole bitmap.
  for (Integer k = 0; k <= lmUserDef; ++k) {
    TBitmap b(21, 21);
    // A sum such as 2147483000 + 2147483647 exceeds 32 bits, so coordinates must be bounded before
    // they are added. These calls check no pixels; it is enough that they return. Even kinds are
    // drawn transparent, odd ones filled.
    for (Integer x : {10, 2147483000, -2147483000})
      DrawLandMarkSymbolOnCanvas(b.Canvas(), x, 10, static_cast<TLandMarkElement>(k), clBlack,
                                 clRed, 2147483647, 2147483647, 2147483647, k % 2 == 0);
  }
  const auto plus = Symbol(lmPlus, true, 2147483647);
  EXPECT_EQ(plus[10], std::string(21, '#'));
  for (Integer y = 0; y < 21; ++y) EXPECT_EQ(At(plus, 10, y), '#');
}

// ==== the landmark file
// ============================================================================

TLandMark FullLandMark() {
  TLandMark lm;
  // The values are picked to expose loss in the file: 17 significant digits, a very small negative
  // number, a class above 127, a negative tag, a colour with its top bit set, and text with the
  // characters XML must escape. A plain value such as 0 could come back right by accident.
  lm.Latitude = 47.123456789012345;
  lm.Longitude = -11.5e-7;
  lm.Altitude = 2962.25;
  lm.ClassFlag = 200;
  lm.Tag = -17;
  lm.SymbolProps = {lmArrowTo, 9, static_cast<TColor>(0x80FF00FF), 0x00123456, true, 135, 33};
  lm.Caption.Text = TLMText("Zugspitze & <top> \"D\"");
  lm.Caption.Size = 11;
  lm.Caption.FontName = u"DejaVu Sans";
  lm.Caption.FontStyles = TFontStyles{fsBold, fsStrikeOut};
  lm.Caption.FGColor = 0x0000FF;
  lm.Caption.BGColor = 0xABCDEF;
  lm.Caption.Transparent = true;
  lm.Caption.dx = -3;
  lm.Caption.dy = 12;
  lm.Caption.Direction = 45;
  lm.Caption.HAlignment = taRightJustify;
  lm.Caption.VAlignment = vaBottom;
  lm.Identifier = TLMIdentifier("ZS-1");
  lm.Time = EncodeDateTime(2024, 3, 5, 13, 45, 59);
  return lm;
}

// Numbers are compared exactly, not within a tolerance, so the writer must put out enough digits
// to restore the same Double. A field added to TLandMark needs a line here, or its loss in the
// file goes unnoticed.
void ExpectSame(const TLandMark& a, const TLandMark& b) {
  EXPECT_EQ(a.Latitude, b.Latitude);
  EXPECT_EQ(a.Longitude, b.Longitude);
  EXPECT_EQ(a.Altitude, b.Altitude);
  EXPECT_EQ(a.ClassFlag, b.ClassFlag);
  EXPECT_EQ(a.Tag, b.Tag);
  EXPECT_EQ(a.SymbolProps.Kind, b.SymbolProps.Kind);
  EXPECT_EQ(a.SymbolProps.Size, b.SymbolProps.Size);
  EXPECT_EQ(a.SymbolProps.FGColor, b.SymbolProps.FGColor);
  EXPECT_EQ(a.SymbolProps.BGColor, b.SymbolProps.BGColor);
  EXPECT_EQ(a.SymbolProps.Transparent, b.SymbolProps.Transparent);
  EXPECT_EQ(a.SymbolProps.Direction, b.SymbolProps.Direction);
  EXPECT_EQ(a.SymbolProps.Length, b.SymbolProps.Length);
  EXPECT_EQ(a.Caption.Text, b.Caption.Text);
  EXPECT_EQ(a.Caption.Size, b.Caption.Size);
  EXPECT_EQ(a.Caption.FontName, b.Caption.FontName);
  EXPECT_TRUE(a.Caption.FontStyles == b.Caption.FontStyles);
  EXPECT_EQ(a.Caption.FGColor, b.Caption.FGColor);
  EXPECT_EQ(a.Caption.BGColor, b.Caption.BGColor);
  EXPECT_EQ(a.Caption.Transparent, b.Caption.Transparent);
  EXPECT_EQ(a.Caption.dx, b.Caption.dx);
  EXPECT_EQ(a.Caption.dy, b.Caption.dy);
  EXPECT_EQ(a.Caption.Direction, b.Caption.Direction);
  EXPECT_EQ(a.Caption.HAlignment, b.Caption.HAlignment);
  EXPECT_EQ(a.Caption.VAlignment, b.Caption.VAlignment);
  EXPECT_EQ(a.Identifier, b.Identifier);
  EXPECT_EQ(a.Time, b.Time);
}

TEST_F(GeoMapLandmarks, FileRoundTripKeepsEveryFieldAndTheTimeToTheSecond) {
  test::TempDir dir;
  auto m = NewMap();
  const TLandMark full = FullLandMark();
  // SetLandMarkData ignores an index outside the list, so a plain landmark is added first to make
  // slot 1 exist, and the full record then replaces it.
  m->AddLandMark(0, 0, 0);
  m->SetLandMarkData(1, full);
  m->AddLandMark(1.5, 2.5, 0, TLMIdentifier("second"), EncodeDateTime(1999, 12, 31, 23, 59, 58));
  m->SaveLandmarks(dir.U("lm.xml"), u"Set1");
  const std::string text = dir.Get("lm.xml");
  // Searching backwards from position 0 can match at the start alone, so this asks whether the
  // file begins with exactly this text, line ends included.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n\r\n<!-- TGeoMap "
                       "Landmarks / KYT Library Set "
                       "-->\r\n<gmlandmarks sig=\"KYTLibSet\" vers=\"1.0\" id=\"Set1\">\r\n",
                       0),
            0u);
  EXPECT_NE(text.find("date=\"2024-03-05 13:45:59\""), std::string::npos);
  // The style is a row of 0 and 1 flags: bold is the first and strike-out the last, which gives
  // 1001 for these two.
  EXPECT_NE(text.find("capfst=\"1001\""), std::string::npos);
  EXPECT_NE(text.find("element=\"ArrowTo\""), std::string::npos);
  auto r = NewMap();
  // This landmark must be gone after loading: a successful load replaces the list and does not
  // append to it. The section is found although the id is asked for as "set1" and stored as
  // "Set1".
  r->AddLandMark(9, 9, 9);
  ASSERT_TRUE(r->LoadLandMarks(dir.U("lm.xml"), u"set1"));
  ASSERT_EQ(r->NumLandMarks(), 2);
  ExpectSame(r->LandMarkData(1), full);
  EXPECT_EQ(r->LandMarkData(2).Identifier, TLMIdentifier("second"));
  EXPECT_EQ(r->LandMarkData(2).Time, EncodeDateTime(1999, 12, 31, 23, 59, 58));
  // An id that is not in the file and a file that does not exist both give false without an
  // exception, and the unknown id leaves the two landmarks in place.
  EXPECT_FALSE(r->LoadLandMarks(dir.U("lm.xml"), u"other"));
  EXPECT_EQ(r->NumLandMarks(), 2);
  EXPECT_FALSE(r->LoadLandMarks(dir.U("missing.xml"), u""));
}

TEST_F(GeoMapLandmarks, ElementNamesAndSectionsOfTheFile) {
  test::TempDir dir;
  // Hand-written input with forms the writer need not produce: names in other case, a decimal
  // comma, a month 13, an unknown element name, a short style row and an alignment out of range.
  // The reader accepts all of these, unlike the damaged values of the next test.
  dir.Put("lm.xml",
          "<gmlandmarks sig=\"KYTLibSet\" vers=\"1.0\" id=\"a\">\r\n"
          "<landmark lat=\"1\" element=\"plus\" />\r\n"
          "</gmlandmarks>\r\n"
          "<gmlandmarks sig=\"KYTLibSet\" vers=\"1.0\" id=\"b\">\r\n"
          "<landmark lat=\"2,5\" element=\"User-Defined\" date=\"2024-13-01 00:00:00\" />\r\n"
          "<landmark lat=\"3e1\" element=\"star\" class=\"7\" transp=\"is TRUE\" "
          "capfst=\"01\" caphal=\"9\" />\r\n"
          "</gmlandmarks>\r\n");
  auto m = NewMap();
  ASSERT_TRUE(m->LoadLandMarks(dir.U("lm.xml"), u"a"));
  ASSERT_EQ(m->NumLandMarks(), 1);
  EXPECT_EQ(m->LandMarkData(1).SymbolProps.Kind, lmPlus);
  // Just the section with the asked id is read, again regardless of case: two landmarks, with the
  // one from section "a" replaced.
  ASSERT_TRUE(m->LoadLandMarks(dir.U("lm.xml"), u"B"));
  ASSERT_EQ(m->NumLandMarks(), 2);
  EXPECT_EQ(m->LandMarkData(1).Latitude, 2.5);
  EXPECT_EQ(m->LandMarkData(1).SymbolProps.Kind, lmUserDef);
  EXPECT_EQ(m->LandMarkData(1).Time, 0.0);  // month 13: no date
  const TLandMark& s = m->LandMarkData(2);
  EXPECT_EQ(s.Latitude, 30.0);
  // An element name the reader does not know, here "star", gives a cross and not a refusal.
  EXPECT_EQ(s.SymbolProps.Kind, lmCross);
  EXPECT_EQ(s.ClassFlag, 7);
  // The attribute reads "is TRUE", so the word need not be the whole value.
  EXPECT_TRUE(s.SymbolProps.Transparent);
  // In "01" the first flag, bold, is off and the second, italic, is on. The flags that are not
  // there count as off. The alignment 9 matches no known value and falls back to left.
  EXPECT_TRUE(s.Caption.FontStyles == TFontStyles{fsItalic});
  EXPECT_EQ(s.Caption.HAlignment, taLeftJustify);
  EXPECT_EQ(s.Caption.Size, 0);  // absent attributes give 0
}

// The file cut at every byte before the end of its end tag, an element the reader does not
// know, and a value the landmark cannot hold (an integer beyond 32 bits or its field, a number
// beyond the Doubles, a colour beyond 32 bits): refused, with the landmarks as they were.
TEST_F(GeoMapLandmarks, DamagedFilesLeaveTheLandmarksAsTheyWere) {
  test::TempDir dir;
  auto w = NewMap();
  w->AddLandMark(0, 0, 0);
  w->SetLandMarkData(1, FullLandMark());
  w->AddLandMark(1.5, 2.5, 0);
  w->AddLandMark(3.5, 4.5, 0);
  w->SaveLandmarks(dir.U("lm.xml"), u"Set1");
  const std::string Whole = dir.Get("lm.xml");
  const std::string EndTag = "</gmlandmarks>";
  // The position just past the end tag, without the line end that follows it. A file cut there
  // would already be complete, so the cuts must stay below it.
  const std::size_t End = Whole.rfind(EndTag) + EndTag.size();
  std::vector<std::pair<std::string, std::string>> Files;
  // The cuts go in steps of 7 bytes, starting with the empty file. The next line adds the hardest
  // cut, which loses just the final '>' of the end tag.
  for (std::size_t Cut = 0; Cut < End; Cut += 7) Files.push_back({"cut", Whole.substr(0, Cut)});
  Files.push_back({"cut", Whole.substr(0, End - 1)});
  const std::string Root = "<gmlandmarks sig=\"KYTLibSet\" vers=\"1.0\" id=\"Set1\">\r\n";
  // The landmarks around the unknown element are valid. Reading must be all or nothing: neither
  // they nor the one inside the group may reach the list.
  Files.push_back({"group", Root + "<landmark lat=\"1\" />\r\n<group><landmark lat=\"2\" />"
                                   "</group>\r\n<landmark lat=\"3\" />\r\n</gmlandmarks>\r\n"});
  // The first value is one above the largest Integer and the third one below the smallest. The
  // second is 2^32 + 1, which would turn into a harmless-looking 1 if it were cut to 32 bits. The
  // last has a digit string followed by a letter.
  for (const char* Field : {"usertag", "size", "dir", "leng", "capsize", "capdir", "capdx", "capdy",
                            "caphal", "capval", "class"})
    for (const char* Value : {"2147483648", "4294967297", "-2147483649", "12x"})
      Files.push_back({std::string(Field) + "=" + Value, Root + "<landmark lat=\"1\" " + Field +
                                                             "=\"" + Value + "\" />\r\n" +
                                                             "</gmlandmarks>\r\n"});
  // The class fits 32 bits but not its own field, which ends at 255; cut to 8 bits it would become
  // class 0.
  Files.push_back({"class 256", Root + "<landmark class=\"256\" />\r\n</gmlandmarks>\r\n"});
  // A Double ends near 1.8e308, so 1e400 has no finite value.
  for (const char* Field : {"lat", "long", "alti"})
    for (const char* Value : {"1e400", "-1e400", "1.5x"})
      Files.push_back(
          {std::string(Field) + "=" + Value,
           Root + "<landmark " + Field + "=\"" + Value + "\" />\r\n</gmlandmarks>\r\n"});
  for (const char* Field : {"colorfg", "colorbg", "capfgcol", "capbgcol"})
    Files.push_back({std::string(Field),
                     Root + "<landmark " + Field + "=\"1FFFFFFFF\" />\r\n</gmlandmarks>\r\n"});
  for (const auto& [Name, Text] : Files) {
    SCOPED_TRACE(Name + ": " + Text.substr(Text.size() > 80 ? Text.size() - 80 : 0));
    dir.Put("bad.xml", Text);
    auto m = NewMap();
    // Each file meets a fresh map with one landmark, so a failed load that cleared or extended the
    // list shows up at once.
    m->AddLandMark(9, 8, 7);
    EXPECT_FALSE(m->LoadLandMarks(dir.U("bad.xml"), u"Set1"));
    ASSERT_EQ(m->NumLandMarks(), 1);
    EXPECT_EQ(m->LandMarkData(1).Latitude, 9);
  }
  // The whole file, with single quotes, blanks around '=' and attributes on lines of their own.
  auto m = NewMap();
  ASSERT_TRUE(m->LoadLandMarks(dir.U("lm.xml"), u"Set1"));
  ASSERT_EQ(m->NumLandMarks(), 3);
  ExpectSame(m->LandMarkData(1), FullLandMark());
  // The limits themselves are valid: the smallest Integer as tag and 255 as class. The comment
  // before the end tag must be skipped.
  dir.Put("other.xml", Root +
                           "<landmark lat = '2.5'\r\n  usertag='-2147483648' class=\"255\"/>\r\n" +
                           "<!-- c --></gmlandmarks>\r\n");
  ASSERT_TRUE(m->LoadLandMarks(dir.U("other.xml"), u"Set1"));
  ASSERT_EQ(m->NumLandMarks(), 1);
  EXPECT_EQ(m->LandMarkData(1).Latitude, 2.5);
  // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would have a
  // wider type.
  EXPECT_EQ(m->LandMarkData(1).Tag, -2147483647 - 1);
  EXPECT_EQ(m->LandMarkData(1).ClassFlag, 255);
}

// Times the file's date form cannot hold are refused before the file is touched: the file
// keeps what it held. The first and last seconds of the years 1 .. 9999 come back.
TEST_F(GeoMapLandmarks, TimesOutsideTheDateFormAreRefusedAtWriting) {
  test::TempDir dir;
  const Double Inf = std::numeric_limits<Double>::infinity();
  const TDateTime First = EncodeDateTime(1, 1, 1, 0, 0, 0);
  const TDateTime Last = EncodeDateTime(9999, 12, 31, 23, 59, 59);
  // Times count days, so 1.0 / 86400 is one second. The extra 1e-6 day, about 0.09 second, puts
  // the value clearly past the last second, whatever the rounding.
  for (const Double t : {std::numeric_limits<Double>::quiet_NaN(), Inf, -Inf, First - 1.0 / 86400,
                         Last + 1.0 / 86400 + 1e-6, 1e300}) {
    SCOPED_TRACE(t);
    dir.Put("lm.xml", "before");
    auto m = NewMap();
    m->AddLandMark(1, 2, 3);
    // The bad time sits in the second landmark. A writer that checked each landmark just before
    // writing it would already have put out the header and the first one; all times must be
    // checked beforehand.
    m->AddLandMark(4, 5, 6, TLMIdentifier("t"), t);
    EXPECT_THROW(m->SaveLandmarks(dir.U("lm.xml"), u"S"), EKYTGeoMapError);
    EXPECT_EQ(dir.Get("lm.xml"), "before");
    TextFile f;
    f.AssignFile(dir.U("open.xml"));
    f.Rewrite();
    // With a file the caller has opened the same rule holds: not even the header is written before
    // the refusal. The caller still owns the file and closes it after the exception.
    EXPECT_THROW(m->WriteLandMarksToOpenXMLFile(f, true, u"S"), EKYTGeoMapError);
    f.CloseFile();
    EXPECT_EQ(dir.Get("open.xml"), "");
  }
  auto m = NewMap();
  m->AddLandMark(1, 2, 3, TLMIdentifier("a"), First);
  m->AddLandMark(4, 5, 6, TLMIdentifier("b"), Last);
  m->SaveLandmarks(dir.U("lm.xml"), u"S");
  auto r = NewMap();
  ASSERT_TRUE(r->LoadLandMarks(dir.U("lm.xml"), u"S"));
  ASSERT_EQ(r->NumLandMarks(), 2);
  EXPECT_EQ(r->LandMarkData(1).Time, First);
  EXPECT_EQ(r->LandMarkData(2).Time, Last);
}

// ==== the symbol repository
// ========================================================================

TEST_F(GeoMapLandmarks, SymbolRepositoryTable) {
  TSymbolRepository r;
  EXPECT_EQ(r.NumEntries(), 0);
  // An index outside the table gives the default symbol and no error, even when the table is
  // empty.
  const TSymbol d = r.Symbols(1);
  EXPECT_EQ(d.Properties.Kind, lmCross);
  EXPECT_EQ(d.Properties.Size, 8);
  EXPECT_EQ(d.Properties.Direction, 90);
  EXPECT_EQ(d.Properties.Length, 40);
  EXPECT_EQ(d.Properties.BGColor, 255);
  // New entries are zeroed and not set to the default, hence kind plus, which is value 0, and size
  // 0 in place of 8.
  r.SetNumEntries(3);
  EXPECT_EQ(r.Symbols(3).Properties.Kind, lmPlus);
  EXPECT_EQ(r.Symbols(3).Properties.Size, 0);
  // A negative count is ignored and the table keeps its three entries.
  r.SetNumEntries(-1);
  EXPECT_EQ(r.NumEntries(), 3);
  // Clear resets the entries to the default symbol but keeps their number: entry 1 can be set
  // right after it, and the backup taken below still has three.
  r.Clear();
  EXPECT_EQ(r.Symbols(2).Properties.Size, 8);
  TSymbol s = DefaultSymbolRecord();
  s.Name = ShortString<40>("first");
  r.SetSymbols(1, s);
  r.SetSymbols(4, s);  // ignored
  r.Backup();
  r.SetNumEntries(1);
  s.Name = ShortString<40>("changed");
  r.SetSymbols(1, s);
  // Restore brings back the number of entries as well as their contents, undoing both the cut to
  // one entry and the changed name.
  r.Restore();
  EXPECT_EQ(r.NumEntries(), 3);
  EXPECT_EQ(r.Symbols(1).Name, ShortString<40>("first"));
  TSymbolRepository copy;
  copy.Assign(&r);
  // By now s is named "changed". Setting it in the copy must not show in r, so Assign has to copy
  // the entries and not share them.
  copy.SetSymbols(1, s);
  EXPECT_EQ(r.Symbols(1).Name, ShortString<40>("first"));
  EXPECT_EQ(copy.Symbols(1).Name, ShortString<40>("changed"));
  TSymbolRepository other;
  r.AssignTo(&other);
  EXPECT_EQ(other.NumEntries(), 3);
}

TEST_F(GeoMapLandmarks, SymbolFileRoundTripOfEveryKind) {
  test::TempDir dir;
  TSymbolRepository r;
  r.SetNumEntries(10);
  for (Integer k = 0; k < 10; ++k) {
    TSymbol s;
    // Every field varies with the kind or tests a limit: the foreground has its top bit set, the
    // directions are 0 or negative, and transparency alternates. A mix-up of fields or entries
    // therefore shows.
    s.Properties = {static_cast<TLandMarkElement>(k),
                    k + 1,
                    static_cast<TColor>(0x89ABCDEF),
                    k * 0x10101,
                    k % 2 == 1,
                    -k * 10,
                    100 + k};
    s.Name = ShortString<40>("Symbol & <" + std::to_string(k) + ">");
    s.Category = k - 3;
    r.SetSymbols(k + 1, s);
  }
  r.StoreOnFile(dir.U("s.xml"), u"Rep");
  const std::string text = dir.Get("s.xml");
  // The first symbol, k = 0, fixes the format in full: the order of attributes, colours as eight
  // hexadecimal digits, TRUE and FALSE in capitals, category 0 - 3 = -3 and the escaped name.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n\r\n<!-- TGeoMap "
                       "Landmark Repository / KYT "
                       "Library Set -->\r\n<lmsymbols sig=\"KYTLibSet\" vers=\"1.0\" "
                       "id=\"Rep\">\r\n<symbol element=\"Plus\" name=\"Symbol &amp; &lt;0&gt;\" "
                       "category=\"-3\" colorfg=\"89ABCDEF\" colorbg=\"00000000\" size=\"1\" "
                       "transp=\"FALSE\" dir=\"0\" leng=\"100\" />\r\n",
                       0),
            0u);
  EXPECT_NE(text.find("element=\"User-Defined\""), std::string::npos);
  // The end tag has 12 characters and the line end 2, so nothing may follow it.
  EXPECT_EQ(text.substr(text.size() - 14), "</lmsymbols>\r\n");
  TSymbolRepository back;
  ASSERT_TRUE(back.LoadFromFile(dir.U("s.xml"), u"rep"));
  ASSERT_EQ(back.NumEntries(), 10);
  for (Integer k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    const TSymbol a = r.Symbols(k), b = back.Symbols(k);
    EXPECT_EQ(a.Properties.Kind, b.Properties.Kind);
    EXPECT_EQ(a.Properties.Size, b.Properties.Size);
    EXPECT_EQ(a.Properties.FGColor, b.Properties.FGColor);
    EXPECT_EQ(a.Properties.BGColor, b.Properties.BGColor);
    EXPECT_EQ(a.Properties.Transparent, b.Properties.Transparent);
    EXPECT_EQ(a.Properties.Direction, b.Properties.Direction);
    EXPECT_EQ(a.Properties.Length, b.Properties.Length);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Category, b.Category);
  }
  EXPECT_FALSE(back.LoadFromFile(dir.U("s.xml"), u"nope"));
  EXPECT_EQ(back.NumEntries(), 10);
  EXPECT_FALSE(back.LoadFromFile(dir.U("none.xml"), u""));
  // Names are cut to 40 characters on reading.
  dir.Put("long.xml", "<lmsymbols sig=\"KYTLibSet\" id=\"x\">\r\n<symbol name=\"" +
                          std::string(50, 'n') + "\" />\r\n</lmsymbols>\r\n");
  // Here 50 characters are cut to 40 and the load succeeds, whereas the landmark reader refuses a
  // caption or identifier that is too long. The symbol also names no element and gets a cross.
  ASSERT_TRUE(back.LoadFromFile(dir.U("long.xml"), u"x"));
  ASSERT_EQ(back.NumEntries(), 1);
  EXPECT_EQ(back.Symbols(1).Name.Length(), 40u);
  EXPECT_EQ(back.Symbols(1).Properties.Kind, lmCross);
}

// The symbol file cut at every byte before the end of its end tag, an unknown element, values
// the symbol cannot hold: refused, with the table as it was.
TEST_F(GeoMapLandmarks, DamagedSymbolFilesLeaveTheTableAsItWas) {
  test::TempDir dir;
  TSymbolRepository r;
  r.SetNumEntries(3);
  for (Integer k = 1; k <= 3; ++k) {
    TSymbol s = DefaultSymbolRecord();
    s.Name = ShortString<40>("s" + std::to_string(k));
    s.Category = k;
    r.SetSymbols(k, s);
  }
  r.StoreOnFile(dir.U("s.xml"), u"Rep");
  const std::string Whole = dir.Get("s.xml");
  const std::string EndTag = "</lmsymbols>";
  const std::size_t End = Whole.rfind(EndTag) + EndTag.size();
  std::vector<std::string> Files;
  // Steps of 5 bytes from the empty file up to the end tag; each of these prefixes lacks at least
  // the last character of that tag.
  for (std::size_t Cut = 0; Cut < End; Cut += 5) Files.push_back(Whole.substr(0, Cut));
  const std::string Root = "<lmsymbols sig=\"KYTLibSet\" id=\"Rep\">\r\n";
  Files.push_back(Root + "<symbol name=\"a\" />\r\n<group><symbol name=\"b\" /></group>\r\n" +
                  "<symbol name=\"c\" />\r\n</lmsymbols>\r\n");
  for (const char* Field : {"category", "size", "dir", "leng"})
    for (const char* Value : {"2147483648", "4294967297", "-2147483649"})
      Files.push_back(Root + "<symbol " + Field + "=\"" + Value + "\" />\r\n</lmsymbols>\r\n");
  Files.push_back(Root + "<symbol colorfg=\"1FFFFFFFF\" />\r\n</lmsymbols>\r\n");
  for (const std::string& Text : Files) {
    SCOPED_TRACE(Text);
    dir.Put("bad.xml", Text);
    TSymbolRepository back;
    // The table starts with one entry named "old". After a refused load both the count and the
    // name must be unchanged, so the reader may not resize the table before it has checked the
    // whole file.
    back.SetNumEntries(1);
    TSymbol s = DefaultSymbolRecord();
    s.Name = ShortString<40>("old");
    back.SetSymbols(1, s);
    EXPECT_FALSE(back.LoadFromFile(dir.U("bad.xml"), u"Rep"));
    ASSERT_EQ(back.NumEntries(), 1);
    EXPECT_EQ(back.Symbols(1).Name, ShortString<40>("old"));
  }
  TSymbolRepository back;
  // The undamaged file does load, which shows that the refusals above come from the damage and not
  // from the file's form.
  ASSERT_TRUE(back.LoadFromFile(dir.U("s.xml"), u"Rep"));
  ASSERT_EQ(back.NumEntries(), 3);
  EXPECT_EQ(back.Symbols(3).Category, 3);
}

// A caption or identifier the 8-bit record cannot hold (a character reference, or UTF-8 in a
// file that declares it) is refused naming the character and its place, the list or table as
// it was (it came back as '?'). The code points: Python hex(ord('\u4e2d')), hex(0x1F600).
TEST_F(GeoMapLandmarks, ReadersRefuseCharactersBeyondTheCodePage) {
  const std::string Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  // The same two characters appear as decimal and hexadecimal references and as raw UTF-8 bytes.
  // U+1F600 takes two units in UTF-16, and the report must name the whole code point, not one
  // half.
  const struct {
    std::string Attr, Value;  // attribute of the second element; its value in the file
    const char *Code, *Where;
  } Cases[] = {
      {"captext", "a&#x4E2D;b", "U+4E2D", "landmark 2, attribute captext"},
      {"id", "&#128512;", "U+1F600", "landmark 2, attribute id"},
      {"captext", "\xE4\xB8\xAD", "U+4E2D", "landmark 2, attribute captext"},
      {"name", "&#x4e2d;", "U+4E2D", "symbol 2, attribute name"},
      {"name", "x\xF0\x9F\x98\x80", "U+1F600", "symbol 2, attribute name"},
  };
  test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Attr + "=" + c.Value);
    const bool Symbol = c.Attr == "name";
    const std::string Element = Symbol ? "symbol" : "landmark";
    const std::string Root = Symbol ? "lmsymbols" : "gmlandmarks";
    // The first element is harmless and the second carries the bad value, so a correct report has
    // to say number 2, and a reader that stored elements as it went would be caught with one
    // already taken over.
    dir.Put("f.xml", Decl + "<" + Root + " sig=\"KYTLibSet\" id=\"r\">\r\n<" + Element +
                         " lat=\"1\" />\r\n<" + Element + " " + c.Attr + "=\"" + c.Value +
                         "\" />\r\n</" + Root + ">\r\n");
    std::string Message;
    if (Symbol) {
      TSymbolRepository r;
      r.SetNumEntries(1);
      TSymbol y = DefaultSymbolRecord();
      y.Name = ShortString<40>("old");
      r.SetSymbols(1, y);
      // This case throws EConvertError, where a damaged file makes the load return false. If
      // nothing is thrown, Message stays empty and the searches for the code and the place fail.
      try {
        r.LoadFromFile(dir.U("f.xml"), u"r");
      } catch (const EConvertError& e) {
        Message = StringToUtf8(e.Message());
      }
      ASSERT_EQ(r.NumEntries(), 1);
      EXPECT_EQ(r.Symbols(1).Name, ShortString<40>("old"));
    } else {
      auto m = NewMap();
      m->AddLandMark(5, 6, 7);
      try {
        m->LoadLandMarks(dir.U("f.xml"), u"r");
      } catch (const EConvertError& e) {
        Message = StringToUtf8(e.Message());
      }
      EXPECT_EQ(Latitudes(*m), std::vector<Double>{5});
    }
    EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
    EXPECT_NE(Message.find(c.Where), std::string::npos) << Message;
  }
}

// A caption the 8-bit record cannot hold is refused at entry, naming the character, and no
// landmark is added (it was stored as '?').
TEST_F(GeoMapLandmarks, AddLandMarkRefusesACaptionBeyondTheCodePage) {
  auto m = NewMap();
  // Both overloads that take a caption are tried, with a character of one UTF-16 unit and one of
  // two. All four runs use the same map, so its count must still be 0 after each.
  for (const bool WithId : {false, true})
    for (const auto& [Caption, Code] :
         {std::pair<String, std::string>{u"a\u4E2D", "U+4E2D"}, {u"\U0001F600", "U+1F600"}}) {
      try {
        if (WithId)
          m->AddLandMark(1, 2, 3, TLMIdentifier("id"), 2.0, Caption, 9, clBlue);
        else
          m->AddLandMark(1, 2, 3, Caption, 9, clBlue);
        // Reached when the call returns normally, that is, when the caption was accepted.
        ADD_FAILURE() << "no report";
      } catch (const EConvertError& e) {
        const std::string Message = StringToUtf8(e.Message());
        EXPECT_NE(Message.find(Code), std::string::npos) << Message;
        EXPECT_NE(Message.find("caption"), std::string::npos) << Message;
      }
      EXPECT_EQ(m->NumLandMarks(), 0);
    }
  // What the code page holds is kept (Python: '\u20ac'.encode('cp1252') == b'\x80').
  m->AddLandMark(1, 2, 3, u"\u20AC", 9, clBlue);
  EXPECT_EQ(m->LandMarkData(1).Caption.Text, TLMText("\x80"));
}

// A caption of 81 characters or an identifier of 16 is longer than its field: the file is
// refused with the landmarks as they were (the text was cut to the field and read as a
// success). At the limit the text reads whole, also when written as character references
// (Python: len('\u20ac' * 80) == 80 and '\u20ac'.encode('cp1252') == b'\x80').
TEST_F(GeoMapLandmarks, ACaptionOrIdentifierLongerThanItsFieldIsRefused) {
  // A std::string can repeat one character by itself, but the units here may be whole references
  // such as "&#8364;".
  const auto Times = [](const std::string& Unit, std::size_t n) {
    std::string Text;
    for (std::size_t i = 0; i < n; ++i) Text += Unit;
    return Text;
  };
  // The limit counts characters after decoding, not bytes in the file. Eighty references "&#8364;"
  // take 560 bytes and still fit, while sixteen "&amp;" make 16 characters and are one too many
  // for an identifier.
  const struct {
    std::string Attr, Value;
    std::string Kept;  // the field read back; empty: refused
  } Cases[] = {
      {"captext", Times("c", 80), Times("c", 80)},
      {"captext", Times("&#8364;", 80), Times("\x80", 80)},
      {"captext", Times("c", 81), ""},
      {"captext", Times("&#x20AC;", 81), ""},
      {"id", Times("i", 15), Times("i", 15)},
      {"id", Times("i", 16), ""},
      {"id", Times("&amp;", 16), ""},
  };
  test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Attr + "=" + c.Value);
    dir.Put("f.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gmlandmarks sig=\"KYTLibSet\" "
            "id=\"r\">\r\n<landmark lat=\"1\" " +
                c.Attr + "=\"" + c.Value + "\" />\r\n</gmlandmarks>\r\n");
    auto m = NewMap();
    m->AddLandMark(5, 6, 7);
    const bool Read = m->LoadLandMarks(dir.U("f.xml"), u"r");
    // An empty Kept stands for a refusal, so the load must succeed exactly when there is text to
    // compare.
    EXPECT_EQ(Read, !c.Kept.empty());
    if (!Read) {
      EXPECT_EQ(Latitudes(*m), std::vector<Double>{5});
      continue;
    }
    ASSERT_EQ(m->NumLandMarks(), 1);
    const TLandMark lm = m->LandMarkData(1);
    EXPECT_EQ(
        c.Attr == "id" ? std::string(lm.Identifier.View()) : std::string(lm.Caption.Text.View()),
        c.Kept);
  }
}

}  // namespace
}  // namespace kyt
