// Glyphs for the canvas: fonts found through fontconfig, rendered with FreeType.
//
// Font names: "MS Sans Serif", "Arial", "Tahoma", "Segoe UI", "Default" and the empty name
// use DejaVu Sans, "Courier New" DejaVu Sans Mono, "Times New Roman" DejaVu Serif (ignoring
// case); any other installed family is used as it is, an unknown name falls back to DejaVu
// Sans. Bold and italic pick the family's bold and oblique faces.
// All calls are thread-safe (one lock around FreeType). Errors (no font file at all, a file
// FreeType cannot read) raise EInvalidGraphicOperation.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/canvas_geometry.h"
#include "platform/graphics/graphics_objects.h"

namespace kyt::detail {

struct TFontMetrics {
  Integer Ascent = 0;   // pixels above the base line
  Integer Descent = 0;  // pixels below it
};

TFontMetrics FontMetrics(const TFont& Font);
// Sum of the (whole-pixel) advances of the text's glyphs, unrotated; at most the largest Integer.
Integer TextAdvance(const TFont& Font, StringView Text);
// Renders Text with its cell's top-left corner at (0, 0), rotated by the font's orientation,
// underline and strike-out included. Calls Plot(x, y, coverage 1..255) for each covered
// pixel within Within, x and y relative to that corner; glyphs wholly outside it are not
// rendered.
void RenderText(const TFont& Font, StringView Text, const TDevRect& Within,
                const std::function<void(Int64, Int64, Byte)>& Plot);

// A glyph as the font engine renders it: coverage 0..255 per pixel, rows top-down.
struct TGlyphImage {
  Integer Left = 0, Top = 0;  // of its top-left pixel, from the pen point on the base line
                              // (Top counts upwards)
  Integer Width = 0, Rows = 0;
  Integer Advance = 0;  // whole pixels
  std::vector<Byte> Coverage;
};

// Text laid out as RenderText draws it for a font without rotation: the glyphs in order, each
// with its top-left pixel relative to the cell's top-left corner, then the underline and
// strike-out bars (pixels covered whole). Glyph images come from a cache per face, size and
// rendering mode and stay valid while the layout holds them.
struct TTextLayout {
  struct TPlaced {
    std::shared_ptr<const TGlyphImage> Image;
    Int64 X = 0, Y = 0;
  };
  std::vector<TPlaced> Glyphs;
  std::vector<TDevRect> Bars;
  Int64 Advance = 0;  // the sum of the glyph advances
  TFontMetrics Metrics;
};
// Font.Orientation() must be 0 (RenderText serves rotated text).
TTextLayout LayoutText(const TFont& Font, StringView Text);

// Families fontconfig knows, plus the Windows names above, sorted ignoring case.
std::vector<String> InstalledFontFamilies();
// The family a font name resolves to ("DejaVu Sans" for "Arial").
String ResolvedFontFamily(const String& Name);
// Whether the resolved font file has TrueType outlines.
bool ResolvedFontIsTrueType(const String& Name);

}  // namespace kyt::detail
