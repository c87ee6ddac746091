// Internal: the scroll bars of a window. Their geometry as pure functions of the bar's
// rectangle and state, and the state a window keeps (the two bars and the drag or auto-repeat
// under way). Not for use outside platform/controls.
#pragma once

#include <memory>

#include "platform/controls/controls.h"

namespace kyt::detail {

// The parts of a bar that input can hit.
enum TScrollPart : std::uint8_t { spNone, spLineUp, spLineDown, spPageUp, spPageDown, spThumb };

// A bar laid out in a rectangle: the two arrow buttons, the track between them and the thumb
// on the track (empty when the bar cannot scroll). All rectangles in the same coordinates as
// the bar's.
struct TScrollBarLayout {
  TRect Bar;
  TRect Arrow1;  // left or top
  TRect Arrow2;  // right or bottom
  TRect Track;
  TRect Thumb;
  bool Vertical = true;
  bool Enabled = false;  // the range is longer than the page
};

// The largest position of a bar: Max - max(Page - 1, 0), at least Min.
Integer ScrollMaxPos(const TScrollInfo& Info);
// Whether the range is longer than the page.
bool ScrollScrollable(const TScrollInfo& Info);
// Info with its values brought into their ranges (see TWinControl::SetScrollInfo).
TScrollInfo NormalizedScrollInfo(TScrollInfo Info);
// The layout of a bar in Bar showing the thumb at position ThumbPos. Arrows are square
// (ScrollBarSize), shrunk to half the bar each when the bar is shorter than two of them; the
// thumb is the page's share of the track (at least 8 pixels, ScrollBarSize without a page) and
// lies at (ThumbPos - Min) / (ScrollMaxPos - Min) of the free track; no thumb when the track
// is shorter than the thumb or the bar cannot scroll.
TScrollBarLayout LayoutScrollBar(const TRect& Bar, bool Vertical, const TScrollInfo& Info,
                                 Integer ThumbPos);
// The part of the bar at P.
TScrollPart ScrollHitTest(const TScrollBarLayout& L, TPoint P);
// The position whose thumb starts ThumbStart pixels into the track (rounded to the nearest
// position, kept within the range).
Integer ScrollPosAtThumb(const TScrollBarLayout& L, const TScrollInfo& Info, Integer ThumbStart);

// Where the non-client parts of a window lie (window coordinates): Inner is what the border,
// the bevels and the border width leave, the bars and their corner lie inside it along the
// right and bottom edges, and Client is the rest.
struct TNonClientLayout {
  TRect Inner, VBar, HBar, Corner, Client;
  Integer Border = 0;  // the border's thickness
  Integer Bevel = 0;   // the bevels' thickness
};
TNonClientLayout NonClientLayout(const TWinControl& W, const TRect& Window);

// What a window keeps of its bars.
struct TWindowScrollBars {
  bool Shown[2] = {false, false};
  TScrollInfo Info[2];
  // The input under way: the bar and the part pressed, whether the pointer is over that part
  // (repeats only then), the pointer's offset into the thumb, the last pointer position (window
  // coordinates) and the hidden window whose timer repeats the press.
  Integer TrackBar = -1;
  TScrollPart TrackPart = spNone;
  bool Over = false;
  Integer ThumbGrip = 0;
  TPoint Pointer;
  bool Repeating = false;
  std::unique_ptr<TAllocatedHWnd> Timer;
};

// Draws a bar of the window: arrows, track and thumb, with the part being pressed sunken.
void PaintScrollBar(TCanvas& Canvas, const TScrollBarLayout& L, const TWindowScrollBars& S,
                    Integer Bar);

// The delays of the auto-repeat: the first repetition, then each further one (ms).
inline constexpr UINT kScrollFirstDelay = 350;
inline constexpr UINT kScrollRepeatDelay = 50;
// Lines scrolled per wheel notch.
inline constexpr Integer kWheelLines = 3;

}  // namespace kyt::detail
