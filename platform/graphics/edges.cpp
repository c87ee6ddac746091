// Edges, bevels and arrow glyphs.
#include "platform/graphics/edges.h"

#include <algorithm>

#include "platform/graphics/canvas_keep.h"
#include "platform/graphics/canvas_raster.h"

namespace kyt {

namespace {

using detail::TBrushKeeper;

void Fill(TCanvas& C, const TRect& R, TColor Color) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  C.Brush().SetColor(Color);
  C.FillRect(R);
}

// One line of an edge on the sides of Flags; Rect moves in by a pixel on those sides.
void EdgeLine(TCanvas& C, TRect& R, TColor TopLeft, TColor BottomRight, Cardinal Flags) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (Flags & BF_TOP) Fill(C, {R.Left, R.Top, R.Right, R.Top + 1}, TopLeft);
  if (Flags & BF_LEFT) Fill(C, {R.Left, R.Top, R.Left + 1, R.Bottom}, TopLeft);
  if (Flags & BF_BOTTOM) Fill(C, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  if (Flags & BF_RIGHT) Fill(C, {R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
  if (Flags & BF_LEFT) ++R.Left;
  if (Flags & BF_TOP) ++R.Top;
  if (Flags & BF_RIGHT) --R.Right;
  if (Flags & BF_BOTTOM) --R.Bottom;
}

}  // namespace

bool DrawEdge(TCanvas& Canvas, TRect& Rect, Cardinal Edge, Cardinal Flags) {
  TBrushKeeper keep(Canvas);
  TRect r = Rect;
  const Cardinal sides = Flags & BF_RECT;
  struct TLine {
    Cardinal Raised, Sunken;
    TColor RaisedTL, RaisedBR, SunkenTL, SunkenBR, Flat, Mono;
  };
  static constexpr TLine kLines[] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, cl3DLight, cl3DDkShadow,
                                      clBtnShadow, clBtnHighlight, clBtnShadow, clWindowFrame},
                                     {BDR_RAISEDINNER, BDR_SUNKENINNER, clBtnHighlight, clBtnShadow,
                                      cl3DDkShadow, cl3DLight, clBtnFace, clWindow}};
  for (const TLine& l : kLines) {
    if ((Edge & (l.Raised | l.Sunken)) == 0) continue;
    TColor tl = (Edge & l.Raised) ? l.RaisedTL : l.SunkenTL;
    TColor br = (Edge & l.Raised) ? l.RaisedBR : l.SunkenBR;
    if (Flags & BF_MONO) {
      tl = br = l.Mono;
    } else if (Flags & BF_FLAT) {
      tl = br = l.Flat;
    }
    EdgeLine(Canvas, r, tl, br, sides);
  }
  if (Flags & BF_MIDDLE) Fill(Canvas, r, (Flags & BF_MONO) ? clWindow : clBtnFace);
  if (Flags & BF_ADJUST) Rect = r;
  return true;
}

void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  TBrushKeeper keep(Canvas);
  for (Integer i = 0; i < Width; ++i) EdgeLine(Canvas, Rect, TopColor, BottomColor, BF_RECT);
}

void DrawArrowGlyph(TCanvas& Canvas, const TRect& Rect, TArrowDirection Direction, TColor Color) {
  // Worked in 64 bits (a rectangle may span more than 2^31 pixels); only the rows that can meet
  // the clip rectangle are drawn, so that a huge arrow costs what shows of it.
  using detail::ToInteger;
  const Int64 w = Int64{Rect.Right} - Rect.Left, h = Int64{Rect.Bottom} - Rect.Top;
  if (w <= 0 || h <= 0) return;
  TBrushKeeper keep(Canvas);
  Canvas.Brush().SetColor(Color);
  const Int64 depth = std::max<Int64>(1, (std::min(w, h) + 1) / 4);
  const bool vertical = Direction == adUp || Direction == adDown;
  // Across: the axis the rows run along; along: the axis of the arrow's depth.
  // Halves rounded down, so that the arrow moves with its rectangle also below 0.
  const auto half = [](Int64 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
  const Int64 acrossMid =
      vertical ? half(Int64{Rect.Left} + Rect.Right - 1) : half(Int64{Rect.Top} + Rect.Bottom - 1);
  const Int64 alongStart = vertical ? half(Int64{Rect.Top} + Rect.Bottom - depth)
                                    : half(Int64{Rect.Left} + Rect.Right - depth);
  const TRect clip = Canvas.ClipRect();
  const Int64 lo = vertical ? clip.Top : clip.Left, hi = vertical ? clip.Bottom : clip.Right;
  const bool tipFirst = Direction == adUp || Direction == adLeft;
  // Row i from the tip (2i + 1 pixels) stands at along = alongStart + k, k = i or depth - 1 - i.
  const Int64 kFrom = std::max<Int64>(0, lo - alongStart);
  const Int64 kTo = std::min<Int64>(depth, hi - alongStart);
  for (Int64 k = kFrom; k < kTo; ++k) {
    const Int64 i = tipFirst ? k : depth - 1 - k;
    const Integer along = ToInteger(alongStart + k);
    const Integer a0 = ToInteger(acrossMid - i), a1 = ToInteger(acrossMid + i + 1);
    if (vertical) {
      Canvas.FillRect({a0, along, a1, along + 1});
    } else {
      Canvas.FillRect({along, a0, along + 1, a1});
    }
  }
}

void DrawFocusRect(TCanvas& Canvas, const TRect& Rect) {
  const TRect r = NormalizedRect(Rect);
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  auto invert = [&](Integer X, Integer Y) {
    const TColor p = Canvas.Pixels(X, Y);
    if (p != CLR_INVALID) Canvas.SetPixels(X, Y, p ^ 0xFFFFFF);
  };
  // The dots keep one phase over the whole border: a pixel is inverted when its distance from
  // the top-left corner (across plus down, in 64 bits) is even. Only the part of each side
  // within the clip rectangle is walked.
  auto dot = [&](Integer X, Integer Y) {
    if (((Int64{X} - r.Left) + (Int64{Y} - r.Top)) % 2 == 0) invert(X, Y);
  };
  const TRect clip = Canvas.ClipRect();
  const Integer x0 = std::max(r.Left, clip.Left), x1 = std::min(r.Right, clip.Right);
  for (Integer x = x0; x < x1; ++x) {
    dot(x, r.Top);
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  const Integer y0 = std::max(r.Top + 1, clip.Top);
  const Integer y1 = std::min(r.Bottom - 1, clip.Bottom);
  for (Integer y = y0; y < y1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
}

void DrawButtonFace(TCanvas& Canvas, TRect& Rect, bool Pressed) {
  TBrushKeeper keep(Canvas);
  if (Pressed) {
    EdgeLine(Canvas, Rect, clBtnShadow, clBtnShadow, BF_RECT);
  } else {
    DrawEdge(Canvas, Rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
  }
  Fill(Canvas, Rect, clBtnFace);
}

}  // namespace kyt
