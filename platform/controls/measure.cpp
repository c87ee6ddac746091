// The measuring canvas of the controls.
#include "platform/controls/measure.h"

#include <algorithm>

namespace kyt::detail {

// Measures text without a control's own canvas, and measures and draws single lines with tabs. One
// canvas on a 1 by 1 bitmap serves every caller, so a later call with another font also changes a
// reference still held from an earlier one. TabbedTextWidth and DrawTextLine go through the same
// splitting into pieces, which keeps measured widths and drawn positions in step.
TCanvas& MeasureCanvas(const TFont& Font) {
  // Never destroyed, like the framework's state: controls deleted at exit may still measure.
  static TBitmap* surface = new TBitmap(1, 1);
  static TCanvas* canvas = new TCanvas(surface);
  canvas->Font().Assign(const_cast<TFont*>(&Font));
  return *canvas;
}

Integer TabStopWidth(const TFont& Font) {
  const Integer letters =
      MeasureCanvas(Font).TextWidth(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Eight average letters, the average over 52 letters rounded to the nearest pixel: 330 gives 330
  // / 26 = 12, (12 + 1) / 2 = 6 and a stop of 48.
  return std::max<Integer>(8 * ((letters / 26 + 1) / 2), 1);
}

namespace {

// Hands each piece of Text between TABs to Piece(x, piece) at its x offset from the text's
// start; returns the width of the whole.
template <class F>
Integer ForTabbedPieces(TCanvas& C, const String& Text, Integer TabWidth, F&& Piece) {
  if (TabWidth <= 0 || Text.find(u'\t') == String::npos) {
    Piece(0, Text);
    return C.TextWidth(Text);
  }
  Integer x = 0;
  for (std::size_t from = 0;;) {
    const std::size_t tab = Text.find(u'\t', from);
    const String piece = Text.substr(from, tab == String::npos ? String::npos : tab - from);
    if (!piece.empty()) Piece(x, piece);
    x += C.TextWidth(piece);
    if (tab == String::npos) return x;
    // A TAB moves on by at least one pixel: with stops of 48, x = 47 goes to 48, but x = 48 goes
    // to 96.
    x = (x / TabWidth + 1) * TabWidth;
    from = tab + 1;
  }
}

}  // namespace

Integer TabbedTextWidth(TCanvas& C, const String& Text, Integer TabWidth) {
  return ForTabbedPieces(C, Text, TabWidth, [](Integer, const String&) {});
}

void DrawTextLine(TCanvas& C, const String& Text, Integer X, Integer Y, Integer Height,
                  const TRect& Area, TColor TextColor, Integer SelLeft, Integer SelRight,
                  Integer TabWidth) {
  const auto write = [&] {
    ForTabbedPieces(C, Text, TabWidth,
                    [&](Integer x, const String& Piece) { C.TextOut(X + x, Y, Piece); });
  };
  const TRect old = C.ClipRect();
  auto clipTo = [&](TRect R) {
    R.Left = std::max(R.Left, old.Left);
    R.Top = std::max(R.Top, old.Top);
    // Areas that do not meet the old clip become empty instead of inverted.
    R.Right = std::max(std::min(R.Right, old.Right), R.Left);
    R.Bottom = std::max(std::min(R.Bottom, old.Bottom), R.Top);
    C.SetClipRect(R);
  };
  const TColor fontColor = C.Font().Color();
  const TBrushStyle brushStyle = C.Brush().Style();
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(TextColor);
  clipTo(Area);
  write();
  // The whole line is written again over the highlight, clipped to the selection, so letters cut
  // by its edge keep their places and change color there.
  if (SelRight > SelLeft) {
    const TRect sel{std::max(SelLeft, Area.Left), Y, std::min(SelRight, Area.Right), Y + Height};
    clipTo(sel);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.FillRect(sel);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clHighlightText);
    write();
  }
  C.SetClipRect(old);
  C.Font().SetColor(fontColor);
  C.Brush().SetStyle(brushStyle);
}

}  // namespace kyt::detail
