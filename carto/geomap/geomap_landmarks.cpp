// TGeoMap: the landmark list, landmark symbols and the landmark file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "numerics/KYT_math1.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numtext.h"

namespace kyt {

namespace {

// Keeps a map's landmarks in one array, draws their symbols and exchanges the list with an XML
// file. The array is padded to blocks of 1000, so FNumLandMarks and not the array's size says how
// many entries count. The AddLandMark overloads build a landmark from the default one and hand it
// to a single store step, while the removals collect 0-based places first and then close the gaps
// in one pass. Callers see 1-based indexes, with 0 for none. Handlers of OnLandMarkAction can
// refuse single additions and most removals. A load builds a separate list that replaces the
// current one only when it has been read completely.
constexpr Integer kLandMarkBlock = 1000;

// Length of the landmark array for n landmarks: a multiple of 1000, at least 1000.
std::size_t LandMarkArrayLength(Integer n) {
  // Subtracting 1 before the division keeps exact multiples in their own block: 1000 gives 1000,
  // 1001 gives 2000, and 0 still gives 1000.
  return static_cast<std::size_t>(
      n < 1 ? kLandMarkBlock : ((n - 1) / kLandMarkBlock) * kLandMarkBlock + kLandMarkBlock);
}

// Expects a ClassFlag that has been through ClassArg, so that -1 is the one value meaning every
// class.
bool InClass(const TLandMark& LM, Integer ClassFlag) {
  return ClassFlag == -1 || LM.ClassFlag == ClassFlag;
}

}  // namespace

// ==== the list
// =====================================================================================

Integer TGeoMap::ClassArg(Integer ClassFlag) const {
  // Values no class byte can hold become the wildcard -1: 300 and -7 both select all classes,
  // while 0 and 255 stay themselves.
  return ClassFlag < -1 || ClassFlag > 255 ? -1 : ClassFlag;
}

// Enlarges the array and never shrinks it; shrinking is left to RemoveMarked. Since sizes come in
// whole blocks, a resize happens once per 1000 additions, for example when landmark 1001 arrives.
void TGeoMap::GrowLandMarks(Integer Count) {
  const std::size_t need = LandMarkArrayLength(Count);
  if (FLandMarks.size() >= need) return;
  try {
    FLandMarks.resize(need);
  } catch (const std::bad_alloc&) {
    RaiseError(u"insufficient memory");
  }
}

// The handler is asked before anything changes, so a refusal leaves list and picture as they were.
// The array is grown before the write and the count raised after it, so a failed allocation leaves
// the count unchanged. The new landmark's 1-based index is the new count.
void TGeoMap::StoreNewLandMark(const TLandMark& LM) {
  bool allowed = true;
  if (OnLandMarkAction) OnLandMarkAction(this, allowed, lmaAdd, LM);
  if (!allowed) return;
  GrowLandMarks(FNumLandMarks + 1);
  FLandMarks[static_cast<std::size_t>(FNumLandMarks)] = LM;
  ++FNumLandMarks;
  Paint();
}

// Fields that an overload does not set afterwards keep the values of FDefaultLM, symbol and
// caption style included.
TLandMark TGeoMap::NewLandMark(Double Lat, Double Long, Double Altitude) const {
  TLandMark lm = FDefaultLM;
  lm.Latitude = Lat;
  lm.Longitude = Long;
  lm.Altitude = Altitude;
  return lm;
}

void TGeoMap::AddLandMark(Double Lat, Double Long, Double Altitude) {
  StoreNewLandMark(NewLandMark(Lat, Long, Altitude));
}

void TGeoMap::AddLandMark(Double Lat, Double Long, Double Altitude, const TLMIdentifier& Identifier,
                          TDateTime Time) {
  TLandMark lm = NewLandMark(Lat, Long, Altitude);
  lm.Identifier = Identifier;
  lm.Time = Time;
  StoreNewLandMark(lm);
}

namespace {

// Sets three caption fields and leaves the rest, such as font name and alignment, as the default
// landmark has them. The callers run it before StoreNewLandMark, so an error raised by the text
// conversion leaves the list untouched.
void FillCaption(TLandMark& LM, const String& CaptionText, Integer CaptionSize,
                 TColor CaptionColor) {
  LM.Caption.Text =
      TLMText(StringToAnsiChecked(CaptionText, u"AddLandMark: caption", TLMText::MaxLength()));
  LM.Caption.Size = CaptionSize;
  LM.Caption.FGColor = CaptionColor;
}

}  // namespace

void TGeoMap::AddLandMark(Double Lat, Double Long, Double Altitude, const String& CaptionText,
                          Integer CaptionSize, TColor CaptionColor) {
  TLandMark lm = NewLandMark(Lat, Long, Altitude);
  FillCaption(lm, CaptionText, CaptionSize, CaptionColor);
  StoreNewLandMark(lm);
}

void TGeoMap::AddLandMark(Double Lat, Double Long, Double Altitude, const TLMIdentifier& Identifier,
                          TDateTime Time, const String& CaptionText, Integer CaptionSize,
                          TColor CaptionColor) {
  TLandMark lm = NewLandMark(Lat, Long, Altitude);
  lm.Identifier = Identifier;
  lm.Time = Time;
  FillCaption(lm, CaptionText, CaptionSize, CaptionColor);
  StoreNewLandMark(lm);
}

void TGeoMap::AddLandMark(Double Lat, Double Long, Double Altitude, TLandMarkElement Element,
                          Byte ClassFlag, const TLMIdentifier& Identifier, TDateTime Time,
                          Integer Tag, TColor ColorFG, TColor ColorBG, Integer Size,
                          Boolean Transparent, Integer Direction, Integer Length) {
  TLandMark lm = NewLandMark(Lat, Long, Altitude);
  // The whole symbol is replaced by position, so the order of these values has to follow that of
  // TSymbolProperties.
  lm.SymbolProps = {Element, Size, ColorFG, ColorBG, Transparent, Direction, Length};
  lm.ClassFlag = ClassFlag;
  lm.Identifier = Identifier;
  lm.Time = Time;
  lm.Tag = Tag;
  StoreNewLandMark(lm);
}

// Without a handler every removal is allowed. Callers ask this last, after their own tests, so the
// handler hears only of landmarks that would really go.
Boolean TGeoMap::RemovalAllowed(const TLandMark& LM) {
  bool allowed = true;
  if (OnLandMarkAction) OnLandMarkAction(this, allowed, lmaRemove, LM);
  return allowed;
}

// Removes the landmarks at the 0-based places Marked (ascending): each removed place, going
// up, takes the last landmark that stays, until the two meet. The number removed.
Integer TGeoMap::RemoveMarked(std::vector<Integer>& Marked) {
  // With 6 landmarks and Marked {1, 5}, last starts at 5, which is gone, and steps to 4; landmark
  // 4 moves to place 1 and last becomes 3. For place 5 the two have met, and the list is 0, 4, 2,
  // 3. The order of the list is therefore not kept, and an index noted before a removal may name
  // another landmark afterwards.
  const Integer n = FNumLandMarks;
  // Marked must hold distinct places below the count: its size is taken as the number removed, so
  // a duplicate would drop a landmark that should stay.
  std::vector<Bool> gone(static_cast<std::size_t>(n), 0);
  for (Integer m : Marked) gone[static_cast<std::size_t>(m)] = 1;
  Integer last = n - 1;
  for (Integer r : Marked) {
    while (last > r && gone[static_cast<std::size_t>(last)]) --last;
    // No staying landmark is left above r, and because Marked ascends, the remaining places lie
    // higher still and are cut off by the new count.
    if (last <= r) break;
    FLandMarks[static_cast<std::size_t>(r)] = FLandMarks[static_cast<std::size_t>(last)];
    gone[static_cast<std::size_t>(last)] = 1;
    --last;
  }
  const auto removed = static_cast<Integer>(Marked.size());
  // Entries past the new count keep their old contents; they are unused until StoreNewLandMark
  // overwrites them.
  FNumLandMarks = n - removed;
  if (FNumLandMarks == 0 && FLandMarks.size() != static_cast<std::size_t>(kLandMarkBlock)) {
    try {
      // Swapping with a fresh vector gives the memory back, which a resize to a smaller length
      // would not do. The count is already 0 here, so a failed allocation still leaves a valid
      // empty list.
      std::vector<TLandMark>(static_cast<std::size_t>(kLandMarkBlock)).swap(FLandMarks);
    } catch (const std::bad_alloc&) {
      RaiseError(u"insufficient memory");
    }
  }
  return removed;
}

namespace {

// The 0-based places of the landmarks that Select picks, ascending.
template <class FSelect>
std::vector<Integer> Select(Integer Count, FSelect&& Picked) {
  // The whole selection is made before the first landmark moves, so Picked sees each place once
  // and in its original position.
  std::vector<Integer> marked;
  for (Integer i = 0; i < Count; ++i)
    if (Picked(i)) marked.push_back(i);
  return marked;
}

}  // namespace

// Compares squared distances in plain latitude and longitude units. With Radius 0.5 around (10,
// 20), a landmark at (10.3, 20.3) gives 0.18 < 0.25 and goes. The test is strict, so Radius 0
// removes nothing.
Integer TGeoMap::RemoveLandMark(Double Lat, Double Long, Integer ClassFlag, Double Radius) {
  if (FNumLandMarks == 0) return 0;
  FHighLM = 0;
  const Integer cls = ClassArg(ClassFlag);
  std::vector<Integer> marked = Select(FNumLandMarks, [&](Integer i) {
    const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
    const Double dLat = lm.Latitude - Lat, dLong = lm.Longitude - Long;
    return InClass(lm, cls) && dLat * dLat + dLong * dLong < Radius * Radius && RemovalAllowed(lm);
  });
  const Integer removed = RemoveMarked(marked);
  Paint();
  return removed;
}

// Landmarks exactly on an edge stay, since the four comparisons are strict. Top has to be the
// larger latitude and Right the larger longitude; with either pair swapped nothing matches.
Integer TGeoMap::RemoveLandMark(const TRectDouble& Rect, Integer ClassFlag) {
  if (FNumLandMarks == 0) return 0;
  FHighLM = 0;
  const Integer cls = ClassArg(ClassFlag);
  std::vector<Integer> marked = Select(FNumLandMarks, [&](Integer i) {
    const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
    return InClass(lm, cls) && Rect.Left < lm.Longitude && lm.Longitude < Rect.Right &&
           Rect.Bottom < lm.Latitude && lm.Latitude < Rect.Top && RemovalAllowed(lm);
  });
  const Integer removed = RemoveMarked(marked);
  Paint();
  return removed;
}

// Takes only the landmark nearest to the point, however far away it is. If the handler refuses
// that one, no other is tried, so the result is 0 or 1.
Integer TGeoMap::RemoveLandMark(Double Lat, Double Long, Integer ClassFlag) {
  if (FNumLandMarks == 0) return 0;
  FHighLM = 0;
  const Integer found = FindLandMark(Lat, Long, ClassFlag);
  Integer removed = 0;
  if (found > 0 && RemovalAllowed(FLandMarks[static_cast<std::size_t>(found - 1)])) {
    std::vector<Integer> marked{found - 1};
    removed = RemoveMarked(marked);
  }
  Paint();
  return removed;
}

// Returns the index that was removed and not a number of landmarks; 0 stands for an index out of
// range or a refusal.
Integer TGeoMap::RemoveLandMark(Integer LmIndex) {
  if (FNumLandMarks == 0) return 0;
  FHighLM = 0;
  Integer result = 0;
  if (LmIndex >= 1 && LmIndex <= FNumLandMarks &&
      RemovalAllowed(FLandMarks[static_cast<std::size_t>(LmIndex - 1)])) {
    std::vector<Integer> marked{LmIndex - 1};
    RemoveMarked(marked);
    result = LmIndex;
  }
  Paint();
  return result;
}

// A linear search for the smallest squared distance. The strict comparison lets the lower index
// win a tie and passes over landmarks with NaN coordinates. The result is 0 when no landmark of
// the class is found.
Integer TGeoMap::FindLandMark(Double Lat, Double Long, Integer ClassFlag) const {
  const Integer cls = ClassArg(ClassFlag);
  // Lies far above any squared distance between valid coordinates, which is at most 180² + 360² =
  // 162000.
  Double best = 1e10;
  Integer found = 0;
  for (Integer i = 0; i < FNumLandMarks; ++i) {
    const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
    if (!InClass(lm, cls)) continue;
    const Double dLat = lm.Latitude - Lat, dLong = lm.Longitude - Long;
    const Double d = dLat * dLat + dLong * dLong;
    if (d < best) {
      best = d;
      found = i + 1;
    }
  }
  return found;
}

// Last means last in the array. After an earlier removal has moved landmarks into gaps, that need
// not be the one added most recently.
void TGeoMap::RemoveLastLandMark() {
  if (FNumLandMarks > 0) {
    FHighLM = 0;
    if (RemovalAllowed(FLandMarks[static_cast<std::size_t>(FNumLandMarks - 1)])) {
      std::vector<Integer> marked{FNumLandMarks - 1};
      RemoveMarked(marked);
    }
  }
  Paint();
}

// Takes the class as a byte, so there is no wildcard here: 255 means class 255. Each matching
// landmark is still put to the handler.
void TGeoMap::RemoveAllLandMarks(Byte ClassFlag) {
  if (FNumLandMarks == 0) return;
  FHighLM = 0;
  std::vector<Integer> marked = Select(FNumLandMarks, [&](Integer i) {
    const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
    return lm.ClassFlag == ClassFlag && RemovalAllowed(lm);
  });
  RemoveMarked(marked);
  Paint();
}

// Clears the list without asking the handler, unlike the overload with a class. Since every place
// is marked, RemoveMarked copies nothing and just cuts the array back to one block.
void TGeoMap::RemoveAllLandMarks() {
  std::vector<Integer> all(static_cast<std::size_t>(FNumLandMarks));
  for (Integer i = 0; i < FNumLandMarks; ++i) all[static_cast<std::size_t>(i)] = i;
  RemoveMarked(all);
  FHighLM = 0;
  Paint();
}

// Returns a copy, so changes reach the list only through SetLandMarkData. An index out of range
// gives the default landmark and no error.
TLandMark TGeoMap::LandMarkData(Integer i) const {
  if (i < 1 || i > FNumLandMarks) return FDefaultLM;
  return FLandMarks[static_cast<std::size_t>(i - 1)];
}

// Overwrites an existing entry without calling OnLandMarkAction; an index out of range is ignored
// and cannot append.
void TGeoMap::SetLandMarkData(Integer i, const TLandMark& Value) {
  if (i < 1 || i > FNumLandMarks) return;
  FLandMarks[static_cast<std::size_t>(i - 1)] = Value;
  Paint();
}

// ==== symbols
// ======================================================================================

void DrawLandMarkSymbolOnCanvas(TCanvas& Canvas, Integer x, Integer y, TLandMarkElement Element,
                                TColor ColorFG, TColor ColorBG, Integer Size, Integer Direction,
                                Integer Length, Boolean Transparent) {
  // Sizes from files are bounded so that no coordinate leaves the Integer range.
  const Int64 s = std::clamp(Size, 0, 10000);
  // Used by the two arrows alone, as the length of the shaft.
  const Int64 L = std::clamp(Length, 0, 10000);
  // Direction is in degrees, 0 pointing up and 90 to the right, because At takes the sine for x
  // and subtracts the cosine from y.
  const Double phi = Direction * std::numbers::pi / 180.0;
  const Double deg20 = std::numbers::pi / 9, deg120 = 2 * std::numbers::pi / 3;
  // Callers compute in 64 bits and narrow only here, so a position near the Integer limits plus a
  // size cannot overflow.
  auto P = [](Int64 px, Int64 py) {
    return TPoint{static_cast<Integer>(std::clamp<Int64>(px, -1000000000, 1000000000)),
                  static_cast<Integer>(std::clamp<Int64>(py, -1000000000, 1000000000))};
  };
  auto Rnd = [](Double v) { return static_cast<Int64>(std::nearbyint(v)); };
  // The point at distance r in direction a from (cx, cy).
  auto At = [&](Int64 cx, Int64 cy, Double r, Double a) {
    return P(Rnd(cx + r * std::sin(a)), Rnd(cy - r * std::cos(a)));
  };
  auto Line = [&](TPoint a, TPoint b) {
    Canvas.MoveTo(a.X, a.Y);
    Canvas.LineTo(b.X, b.Y);
  };
  auto Pen = [&](TColor c) { Canvas.Pen().SetColor(c); };
  auto SolidBrush = [&](TColor c) {
    Canvas.Brush().SetColor(c);
    Canvas.Brush().SetStyle(bsSolid);
  };
  auto SquareOutline = [&] {
    // The path both starts and ends at the upper left corner. The transparent lmCrossBox relies on
    // the pen being left there.
    Canvas.MoveTo(P(x - s, y - s).X, P(x - s, y - s).Y);
    for (TPoint q : {P(x - s, y + s), P(x + s, y + s), P(x + s, y - s), P(x - s, y - s)})
      Canvas.LineTo(q.X, q.Y);
  };
  // The outline in the background colour around a foreground-framed square filled with it.
  auto OpaqueSquare = [&] {
    // The steps leave the foreground pen selected, which lmCrossBox needs for the diagonals it
    // draws afterwards.
    Pen(ColorBG);
    SquareOutline();
    Pen(ColorFG);
    SolidBrush(ColorBG);
    const TPoint a = P(x - s + 1, y - s + 1), b = P(x + s, y + s);
    Canvas.Rectangle(a.X, a.Y, b.X, b.Y);
  };
  auto Plus = [&](Int64 cx, Int64 cy) {
    // The end is given one pixel beyond s because LineTo, as in GDI, does not draw its end point:
    // s = 4 covers the 9 pixels from -4 to 4.
    Line(P(cx, cy - s), P(cx, cy + s + 1));
    Line(P(cx - s, cy), P(cx + s + 1, cy));
  };
  auto Cross = [&](Int64 cx, Int64 cy) {
    Line(P(cx - s, cy - s), P(cx + s + 1, cy + s + 1));
    Line(P(cx - s, cy + s), P(cx + s + 1, cy - s - 1));
  };
  switch (Element) {
    case lmPlus:
      if (!Transparent) {
        // Drawing the plus at nine offsets in the background colour leaves a one-pixel border
        // around it. It has to come before the foreground plus, which it would otherwise cover.
        Pen(ColorBG);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) Plus(Int64{x} + dx, Int64{y} + dy);
      }
      Pen(ColorFG);
      Plus(x, y);
      break;
    case lmSquare:
      if (Transparent) {
        Pen(ColorFG);
        SquareOutline();
      } else {
        OpaqueSquare();
      }
      break;
    case lmTriangle: {
      // The corners lie on a circle of radius s, 120 degrees apart, the first one in the given
      // direction. With s = 10 and Direction 0 they are (x, y - 10), (x + 9, y + 5) and (x - 9, y
      // + 5).
      const std::vector<TPoint> pts{At(x, y, s, phi), At(x, y, s, phi + deg120),
                                    At(x, y, s, phi - deg120)};
      Pen(ColorFG);
      if (Transparent) {
        Line(pts[0], pts[1]);
        Canvas.LineTo(pts[2].X, pts[2].Y);
        Canvas.LineTo(pts[0].X, pts[0].Y);
      } else {
        SolidBrush(ColorBG);
        Canvas.Polygon(pts);
      }
      break;
    }
    case lmCircle: {
      Pen(ColorFG);
      Canvas.Brush().SetColor(ColorBG);
      Canvas.Brush().SetStyle(Transparent ? bsClear : bsSolid);
      const TPoint a = P(x - s, y - s), b = P(x + s, y + s);
      Canvas.Ellipse(a.X, a.Y, b.X, b.Y);
      break;
    }
    case lmArrowFrom:
    case lmArrowTo: {
      // ArrowFrom: the head at the far end T; ArrowTo: the head at (x, y), the tail at T.
      const TPoint T = At(x, y, static_cast<Double>(L), phi);
      const TPoint origin = P(x, y);
      const bool from = Element == lmArrowFrom;
      const TPoint tip = from ? T : origin;
      const Double sign = from ? -1.0 : 1.0;  // the head's sides point back along the shaft
      // The sides have length s and stand 20 degrees off the shaft. For lmArrowFrom with Direction
      // 90, Length 30 and s = 10, the tip is (x + 30, y) and the sides end at (x + 21, y - 3) and
      // (x + 21, y + 3).
      const TPoint h1 = P(Rnd(tip.X + sign * s * std::sin(phi + deg20)),
                          Rnd(tip.Y - sign * s * std::cos(phi + deg20)));
      const TPoint h2 = P(Rnd(tip.X + sign * s * std::sin(phi - deg20)),
                          Rnd(tip.Y - sign * s * std::cos(phi - deg20)));
      Pen(ColorFG);
      if (from)
        Line(origin, T);
      else
        Line(T, origin);
      if (Transparent) {
        Line(tip, h1);
        Line(tip, h2);
      } else {
        SolidBrush(ColorBG);
        Canvas.Polygon({tip, h1, h2});
      }
      break;
    }
    case lmCrossBox:
      if (Transparent) {
        Pen(ColorFG);
        SquareOutline();
        // Continues from the upper left corner where SquareOutline stopped, which makes this the
        // falling diagonal.
        Canvas.LineTo(P(x + s, y + s).X, P(x + s, y + s).Y);
        Line(P(x - s, y + s), P(x + s, y - s));
      } else {
        OpaqueSquare();
        Line(P(x - s + 1, y + s - 1), P(x + s, y - s));
        Line(P(x + s - 1, y + s - 1), P(x - s, y - s));
      }
      break;
    case lmSpade:
      Pen(ColorFG);
      if (Transparent) {
        // Draws a diamond whose corners lie s pixels from the centre; the loop continues from the
        // right corner through the other three sides.
        Line(P(x, y - s), P(x + s, y));
        for (TPoint q : {P(x, y + s), P(x - s, y), P(x, y - s)}) Canvas.LineTo(q.X, q.Y);
      } else {
        SolidBrush(ColorBG);
        Canvas.Polygon({P(x + s, y), P(x, y + s), P(x - s, y), P(x, y - s)});
      }
      break;
    case lmCross:
      if (!Transparent) {
        // Gives the cross the same kind of border as lmPlus, with both diagonals drawn at nine
        // offsets before the foreground.
        Pen(ColorBG);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const Int64 cx = Int64{x} + dx, cy = Int64{y} + dy;
            Line(P(cx + s, cy - s), P(cx - s - 1, cy + s + 1));
            Line(P(cx - s, cy - s), P(cx + s + 1, cy + s + 1));
          }
      }
      Pen(ColorFG);
      Cross(x, y);
      break;
    // Draws nothing here, whatever the colours and size.
    case lmUserDef:
      break;
    default:
      // Any other element value shows as a small plus with arms of 4 pixels, regardless of Size.
      Pen(ColorFG);
      Line(P(Int64{x} - 4, y), P(Int64{x} + 5, y));
      Line(P(x, Int64{y} - 4), P(x, Int64{y} + 5));
      break;
  }
}

// ==== the landmark file
// ============================================================================

namespace {

// The shortest text that reads back as the same double.
// The shortest form that reads back as v; NAN, INF and -INF for the values without one.
String ExactNumber(Double v) {
  if (!std::isfinite(v)) return FixedForm(v, 0, 0);
  // The shortest form of a double needs at most 24 characters, so the buffer always suffices and
  // the error code of to_chars need not be examined.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiToString(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

String Flag(bool b) {
  return b ? u"1" : u"0";
}

// Raises what LandMarkAttributes raises for a text XML cannot hold.
void CheckLandMarkTexts(const TLandMark& lm) {
  // These three attributes carry free text; the others are formatted from numbers, flags, the time
  // and the element kind.
  CheckXMLAttr(u"id", AnsiToString(lm.Identifier.View()));
  CheckXMLAttr(u"captext", AnsiToString(lm.Caption.Text.View()));
  CheckXMLAttr(u"capfnm", lm.Caption.FontName);
}

// The attribute names and forms have to match what LandMarkFromAttributes reads, so a change
// belongs in both. Alignments are stored as ordinals, which ties the file to the order of those
// enumerations. The date has no fraction of a second, and capfst holds four digits for bold,
// italic, underline and strike-out, so "1010" is bold and underlined.
String LandMarkAttributes(const TLandMark& lm) {
  const TSymbolProperties& sp = lm.SymbolProps;
  const TLMTextProperties& c = lm.Caption;
  return XMLAttr(u"lat", ExactNumber(lm.Latitude)) + XMLAttr(u"long", ExactNumber(lm.Longitude)) +
         XMLAttr(u"alti", ExactNumber(lm.Altitude)) + XMLAttr(u"class", IntToStr(lm.ClassFlag)) +
         XMLAttr(u"usertag", IntToStr(lm.Tag)) + XMLAttr(u"colorfg", Hex(sp.FGColor, 8)) +
         XMLAttr(u"colorbg", Hex(sp.BGColor, 8)) + XMLAttr(u"size", IntToStr(sp.Size)) +
         XMLAttr(u"transp", BoolToStr(sp.Transparent, 0)) +
         XMLAttr(u"dir", IntToStr(sp.Direction)) + XMLAttr(u"leng", IntToStr(sp.Length)) +
         XMLAttr(u"element", detail::ElementName(sp.Kind)) +
         XMLAttr(u"id", AnsiToString(lm.Identifier.View())) +
         XMLAttr(u"date", FormatDateTime(u"yyyy-mm-dd hh:nn:ss", lm.Time)) +
         XMLAttr(u"captext", AnsiToString(c.Text.View())) + XMLAttr(u"capsize", IntToStr(c.Size)) +
         XMLAttr(u"capfnm", c.FontName) + XMLAttr(u"capfgcol", Hex(c.FGColor, 8)) +
         XMLAttr(u"capbgcol", Hex(c.BGColor, 8)) +
         XMLAttr(u"captransp", BoolToStr(c.Transparent, 0)) +
         XMLAttr(u"capdir", IntToStr(c.Direction)) + XMLAttr(u"capdx", IntToStr(c.dx)) +
         XMLAttr(u"capdy", IntToStr(c.dy)) + XMLAttr(u"caphal", IntToStr(c.HAlignment)) +
         XMLAttr(u"capval", IntToStr(c.VAlignment)) +
         XMLAttr(u"capfst", Flag(c.FontStyles.Contains(fsBold)) +
                                Flag(c.FontStyles.Contains(fsItalic)) +
                                Flag(c.FontStyles.Contains(fsUnderline)) +
                                Flag(c.FontStyles.Contains(fsStrikeOut)));
}

// The landmark of one element's attributes (the Index-th, 1-based); nullopt when a value cannot
// be taken (a caption or identifier longer than its field among them), EConvertError for an
// identifier or caption the code page cannot hold.
std::optional<TLandMark> LandMarkFromAttributes(const String& a, std::size_t Index) {
  const String Record = u"landmark " + IntToStr(static_cast<Int64>(Index));
  TLandMark lm;
  // The fields read through f are judged together by f.Ok() at the end. Transparency, element and
  // texts are read from the attribute text directly and have no part in that check.
  detail::TAttrFields f(a);
  f.Number(u"lat", lm.Latitude);
  f.Number(u"long", lm.Longitude);
  f.Number(u"alti", lm.Altitude);
  f.Decimal(u"class", lm.ClassFlag);
  f.Decimal(u"usertag", lm.Tag);
  TSymbolProperties& sp = lm.SymbolProps;
  f.Hex(u"colorfg", sp.FGColor);
  f.Hex(u"colorbg", sp.BGColor);
  f.Decimal(u"size", sp.Size);
  sp.Transparent = detail::TrueAttr(a, u"transp");
  f.Decimal(u"dir", sp.Direction);
  f.Decimal(u"leng", sp.Length);
  sp.Kind = detail::ElementAttr(a, u"element");
  const std::optional<AnsiString> Id =
      detail::CodePageAttr(a, u"id", Record, TLMIdentifier::MaxLength());
  if (!Id) return std::nullopt;
  lm.Identifier = TLMIdentifier(*Id);
  Integer status = 0;
  try {
    // The pattern describes the same layout as the one used for writing, though the two functions
    // use different letters for month and minutes.
    lm.Time = ScanDateTime(XMLAttrValue(a, u"date"), u"yyyy-MM-dd HH:mm:ss", lgUnknown, status);
  } catch (const EConvertError&) {
    status = -1;  // an impossible date (month 13, ...)
  }
  // An unreadable date does not reject the landmark; its time just becomes 0.
  if (status != 0) lm.Time = 0;
  TLMTextProperties& c = lm.Caption;
  const std::optional<AnsiString> Caption =
      detail::CodePageAttr(a, u"captext", Record, TLMText::MaxLength());
  if (!Caption) return std::nullopt;
  c.Text = TLMText(*Caption);
  f.Decimal(u"capsize", c.Size);
  c.FontName = XMLAttrValue(a, u"capfnm");
  f.Hex(u"capfgcol", c.FGColor);
  f.Hex(u"capbgcol", c.BGColor);
  c.Transparent = detail::TrueAttr(a, u"captransp");
  f.Decimal(u"capdir", c.Direction);
  f.Decimal(u"capdx", c.dx);
  f.Decimal(u"capdy", c.dy);
  // Ordinals outside the enumerations read as their first member.
  Integer hal = 0, val = 0;
  f.Decimal(u"caphal", hal);
  f.Decimal(u"capval", val);
  c.HAlignment = hal >= 0 && hal <= taCenter ? static_cast<TAlignment>(hal) : taLeftJustify;
  c.VAlignment = val >= 0 && val <= vaBottom ? static_cast<TVerticalAlignment>(val) : vaTop;
  // One flag (0 or 1) per style; any other text cannot be taken.
  const String fst = XMLAttrValue(a, u"capfst");
  // An absent or empty attribute passes, as there is no character to object to, and means no
  // styles. Shorter texts set only the leading styles, so "11" is bold and italic; digits after
  // the fourth have no effect.
  if (std::any_of(fst.begin(), fst.end(), [](Char ch) { return ch != u'0' && ch != u'1'; }))
    return std::nullopt;
  constexpr TFontStyle kStyles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (std::size_t k = 0; k < 4; ++k)
    if (k < fst.size() && fst[k] == u'1') c.FontStyles.Include(kStyles[k]);
  if (!f.Ok()) return std::nullopt;
  return lm;
}

}  // namespace

namespace {

// The problem of the first landmark whose time the date form of the file cannot hold (NaN, an
// infinity, a year outside 1 .. 9999); empty when there is none.
String UnwritableTime(const std::vector<TLandMark>& Marks, Integer Count) {
  // Last is midnight at the start of 31 December 9999, so the test below adds a day to admit times
  // during that day. It is written as a negated condition because comparisons with NaN are false,
  // which makes NaN count as outside.
  TDateTime First = 0, Last = 0;
  TryEncodeDate(1, 1, 1, First);
  TryEncodeDate(9999, 12, 31, Last);
  for (Integer i = 0; i < Count; ++i) {
    const TDateTime t = Marks[static_cast<std::size_t>(i)].Time;
    if (!(t >= First && t < Last + 1))
      return u"the time of landmark " + IntToStr(i + 1) + u" lies outside the years 1 .. 9999";
  }
  return {};
}

}  // namespace

void TGeoMap::WriteLandMarksToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID) {
  if (const String Problem = UnwritableTime(FLandMarks, FNumLandMarks); !Problem.empty())
    RaiseError(Problem);
  // The texts are checked before the first line: a refused one leaves the file as it was.
  CheckXMLAttr(u"id", DataID);
  for (Integer i = 0; i < FNumLandMarks; ++i)
    CheckLandMarkTexts(FLandMarks[static_cast<std::size_t>(i)]);
  TXMLWriter w(F);
  w.WriteHeader(WriteHeader, u"TGeoMap Landmarks");
  w.WriteRootStart(u"gmlandmarks", DataID);
  // Runs to the count and not to the array's size, so the padding entries never reach the file.
  for (Integer i = 0; i < FNumLandMarks; ++i)
    w.WriteEmptyElement(u"", u"landmark",
                        LandMarkAttributes(FLandMarks[static_cast<std::size_t>(i)]));
  w.WriteRootEnd(u"gmlandmarks");
}

void TGeoMap::SaveLandmarks(const String& FileName, const String& DataID) {
  // Refused before the file is touched.
  if (const String Problem = UnwritableTime(FLandMarks, FNumLandMarks); !Problem.empty())
    RaiseError(Problem);
  TextFile f;
  f.AssignFile(FileName);
  f.Rewrite();
  WriteLandMarksToOpenXMLFile(f, true, DataID);
  f.CloseFile();
}

// On a false result the current list is unchanged. On success the file's landmarks replace it,
// without a call of OnLandMarkAction and without a repaint, which is left to the caller.
Boolean TGeoMap::ReadLandMarksFromOpenXMLFile(TextFile& F, const String& DataID) {
  if (!FindXMLRoot(F, u"gmlandmarks", DataID)) return false;
  // Read into a list of its own, taken over at the end.
  std::vector<TLandMark> marks;
  const bool Whole =
      detail::ReadElements(F, u"/gmlandmarks", u"landmark", [&](const String& Attrs) {
        // The running number is 1-based and is passed on for naming the landmark in error
        // messages.
        const std::optional<TLandMark> lm = LandMarkFromAttributes(Attrs, marks.size() + 1);
        if (lm) marks.push_back(*lm);
        // A landmark that cannot be taken makes the callback return false, so a single bad one
        // refuses the whole file.
        return lm.has_value();
      });
  if (!Whole) return false;
  const auto n = static_cast<Integer>(marks.size());
  try {
    // Restores the block padding, for example 2500 landmarks to 3000 entries, before the member is
    // touched; if memory runs out, the old list is still in place.
    marks.resize(LandMarkArrayLength(n));
  } catch (const std::bad_alloc&) {
    RaiseError(u"insufficient memory");
  }
  FLandMarks = std::move(marks);
  FNumLandMarks = n;
  return true;
}

// A file that cannot be opened returns false without repainting. Once it is open, the map is
// repainted whether or not the read succeeded.
Boolean TGeoMap::LoadLandMarks(const String& FName, const String& DataID) {
  TextFile f;
  if (!detail::OpenForReading(f, FName)) return false;
  const Boolean result = ReadLandMarksFromOpenXMLFile(f, DataID);
  f.CloseFile();
  Paint();
  return result;
}

}  // namespace kyt
