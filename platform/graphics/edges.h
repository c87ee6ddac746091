// Edges, bevels and arrow glyphs drawn in the system colours: the pieces from which the
// controls draw their borders, buttons and scroll bars.
//
// Lines are one pixel wide and lie just inside the rectangle (Left .. Right-1, Top .. Bottom-1):
// the top and left lines are drawn first in the edge's top-left colour, then the bottom and
// right lines in its bottom-right colour, which therefore owns the top-right and bottom-left
// corner pixels. The canvas's brush and pen are left as they were.
#pragma once

#include "platform/graphics/canvas.h"

namespace kyt {

// Edge kinds of DrawEdge: an outer and an inner line, each raised or sunken. The top-left /
// bottom-right colours: raised outer cl3DLight / cl3DDkShadow, sunken outer clBtnShadow /
// clBtnHighlight, raised inner clBtnHighlight / clBtnShadow, sunken inner cl3DDkShadow /
// cl3DLight.
inline constexpr Cardinal BDR_RAISEDOUTER = 0x0001;
inline constexpr Cardinal BDR_SUNKENOUTER = 0x0002;
inline constexpr Cardinal BDR_RAISEDINNER = 0x0004;
inline constexpr Cardinal BDR_SUNKENINNER = 0x0008;
inline constexpr Cardinal BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
inline constexpr Cardinal BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
inline constexpr Cardinal EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr Cardinal EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr Cardinal EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr Cardinal EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// Flags of DrawEdge: the sides to draw; BF_MIDDLE fills the inside with clBtnFace (clWindow
// with BF_MONO); BF_ADJUST returns the inside in Rect; BF_FLAT draws the outer line in
// clBtnShadow and the inner one in clBtnFace on every side; BF_MONO the outer line in
// clWindowFrame and the inner one in clWindow; BF_SOFT is accepted and draws as without it.
inline constexpr Cardinal BF_LEFT = 0x0001;
inline constexpr Cardinal BF_TOP = 0x0002;
inline constexpr Cardinal BF_RIGHT = 0x0004;
inline constexpr Cardinal BF_BOTTOM = 0x0008;
inline constexpr Cardinal BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr Cardinal BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr Cardinal BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr Cardinal BF_MIDDLE = 0x0800;
inline constexpr Cardinal BF_SOFT = 0x1000;
inline constexpr Cardinal BF_ADJUST = 0x2000;
inline constexpr Cardinal BF_FLAT = 0x4000;
inline constexpr Cardinal BF_MONO = 0x8000;

// Draws the edges of Edge on the sides of Flags, the outer line on the rectangle's border, the
// inner one a pixel further in (each side that has a line moves in by one pixel per line).
// Always true.
bool DrawEdge(TCanvas& Canvas, TRect& Rect, Cardinal Edge, Cardinal Flags);

// Draws Width frames of TopColor (top and left) and BottomColor (bottom and right), each a
// pixel inside the one before, and returns the inside in Rect.
void Frame3D(TCanvas& Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

// A filled triangle centred in Rect, pointing in Direction, in Color: with s the smaller side
// of Rect, the triangle is h = max(1, (s + 1) / 4) rows deep and 2h - 1 pixels wide at its base.
// Its rows are centred at (Left + Right - 1) / 2 across and its depth at (Top + Bottom - h) / 2
// (likewise for left and right arrows with rows and columns exchanged).
enum TArrowDirection : std::uint8_t { adLeft, adUp, adRight, adDown };
void DrawArrowGlyph(TCanvas& Canvas, const TRect& Rect, TArrowDirection Direction, TColor Color);

// The focus frame: every other pixel of Rect's border inverted (drawing it twice removes it).
void DrawFocusRect(TCanvas& Canvas, const TRect& Rect);

// A push button's face: clBtnFace inside a raised edge (EDGE_RAISED), or a sunken one when
// Pressed (a one-pixel clBtnShadow frame, as a pressed button shows). Rect returns the inside.
void DrawButtonFace(TCanvas& Canvas, TRect& Rect, bool Pressed);

}  // namespace kyt
