// The focus frame (DrawFocusRect) in pictures: it inverts the border pixels of its rectangle
// whose distance from the top-left corner (across plus down) is even, so drawing it twice
// removes it. Pictures are colours row by row.
#pragma once

#include <vector>

#include "platform/controls/backend.h"
#include "platform/graphics/color_type.h"
#include "platform/rtl/types.h"

namespace kyt::testing_util {

struct TPixels {
  Integer Width = 0;
  std::vector<TColor> Px;
  TColor At(Integer X, Integer Y) const { return Px[static_cast<std::size_t>(Y * Width + X)]; }
};

// What the client area of W shows once the pending paints are done (headless backend).
inline TPixels ClientPixels(TWinControl& W) {
  Application().ProcessMessages();
  const TBitmap& b = HeadlessBackend().SurfaceOf(W);
  const TPoint off = W.ClientOffset();
  TPixels p{W.ClientWidth(), {}};
  for (Integer y = 0; y < W.ClientHeight(); ++y)
    for (Integer x = 0; x < W.ClientWidth(); ++x) p.Px.push_back(b.GetPixel(off.X + x, off.Y + y));
  return p;
}

// Whether the frame over R inverts the pixel (X, Y).
inline bool FocusFrameDot(const TRect& R, Integer X, Integer Y) {
  const bool inside = X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
  const bool border = X == R.Left || X == R.Right - 1 || Y == R.Top || Y == R.Bottom - 1;
  return inside && border && (X - R.Left + Y - R.Top) % 2 == 0;
}

// The pixels of Area where After is not Before with the frames over the rectangles Moved
// toggled (a frame that left one item and came onto another toggles both).
inline Integer FramesMovedWrongly(const TPixels& Before, const TPixels& After, const TRect& Area,
                                  const std::vector<TRect>& Moved) {
  Integer wrong = 0;
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x) {
      bool dot = false;
      for (const TRect& r : Moved)
        if (FocusFrameDot(r, x, y)) dot = !dot;
      if (After.At(x, y) != (dot ? Before.At(x, y) ^ 0xFFFFFF : Before.At(x, y))) ++wrong;
    }
  return wrong;
}

}  // namespace kyt::testing_util
