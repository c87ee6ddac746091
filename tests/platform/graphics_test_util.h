// Small helpers shared by the drawing tests: pixel pictures as text.
#pragma once

#include <string>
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

}  // namespace kyt::testing_util
