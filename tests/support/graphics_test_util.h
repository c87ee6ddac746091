// Small helpers shared by the drawing tests: pixel pictures as text, the reach of written text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace kyt::testing_util {

// The bitmap as rows of characters: '.' for white, '#' for black, 'o' for any other colour.
inline std::vector<std::string> Picture(const TBitmap& b) {
  std::vector<std::string> rows;
  for (Integer y = 0; y < b.Height(); ++y) {
    std::string r;
    for (Integer x = 0; x < b.Width(); ++x) {
      const TColor c = b.GetPixel(x, y);
      r += c == clWhite ? '.' : (c == clBlack ? '#' : 'o');
    }
    rows.push_back(r);
  }
  return rows;
}

inline int CountNonWhite(const TBitmap& b) {
  int n = 0;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) != clWhite;
  return n;
}

// Bounding box (Left, Top, Right+1, Bottom+1) of the pixels that are not white; empty when none.
inline TRect NonWhiteBox(const TBitmap& b) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

// How far the ink of Text in Font reaches from x = 0: written on a wide white bitmap, the
// first column right of the last one that holds a pixel not white.
inline Integer InkWidth(TFont& Font, const String& Text) {
  TBitmap b;
  b.SetSize(900, 40);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, 900, 40});
  c.Font().Assign(&Font);
  c.Font().SetColor(clBlack);
  c.TextOut(0, 0, Text);
  Integer ink = 0;
  for (Integer x = 0; x < 900; ++x)
    for (Integer y = 0; y < 40; ++y)
      if (ColorToRGB(c.Pixels(x, y)) != 0xFFFFFF) ink = x + 1;
  return ink;
}

// Pixels of colour Background that a 4-connected flood fill over that colour, started from
// every border pixel of that colour, does not reach: background holes inside drawn shapes.
inline std::vector<TPoint> EnclosedBackground(const TBitmap& b, TColor Background) {
  const Integer w = b.Width(), h = b.Height();
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<TPoint> stack;
  auto push = [&](Integer x, Integer y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    char& s = seen[static_cast<std::size_t>(y) * w + x];
    if (s || b.GetPixel(x, y) != Background) return;
    s = 1;
    stack.push_back({x, y});
  };
  for (Integer x = 0; x < w; ++x) {
    push(x, 0);
    push(x, h - 1);
  }
  for (Integer y = 0; y < h; ++y) {
    push(0, y);
    push(w - 1, y);
  }
  while (!stack.empty()) {
    const TPoint p = stack.back();
    stack.pop_back();
    push(p.X - 1, p.Y);
    push(p.X + 1, p.Y);
    push(p.X, p.Y - 1);
    push(p.X, p.Y + 1);
  }
  std::vector<TPoint> holes;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      if (!seen[static_cast<std::size_t>(y) * w + x] && b.GetPixel(x, y) == Background)
        holes.push_back({x, y});
  return holes;
}

}  // namespace kyt::testing_util
