// The measuring canvas of the controls.
#include "platform/controls/measure.h"

#include <algorithm>

namespace kyt::detail {

TCanvas& MeasureCanvas(const TFont& Font) {
  // Never destroyed, like the framework's state: controls deleted at exit may still measure.
  static TBitmap* surface = new TBitmap(1, 1);
  static TCanvas* canvas = new TCanvas(surface);
  canvas->Font().Assign(const_cast<TFont*>(&Font));
  return *canvas;
}

void DrawTextLine(TCanvas& C, const String& Text, Integer X, Integer Y, Integer Height,
                  const TRect& Area, TColor TextColor, Integer SelLeft, Integer SelRight) {
  const TRect old = C.ClipRect();
  auto clipTo = [&](TRect R) {
    R.Left = std::max(R.Left, old.Left);
    R.Top = std::max(R.Top, old.Top);
    R.Right = std::max(std::min(R.Right, old.Right), R.Left);
    R.Bottom = std::max(std::min(R.Bottom, old.Bottom), R.Top);
    C.SetClipRect(R);
  };
  const TColor fontColor = C.Font().Color();
  const TBrushStyle brushStyle = C.Brush().Style();
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(TextColor);
  clipTo(Area);
  C.TextOut(X, Y, Text);
  if (SelRight > SelLeft) {
    const TRect sel{std::max(SelLeft, Area.Left), Y, std::min(SelRight, Area.Right), Y + Height};
    clipTo(sel);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.FillRect(sel);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(clHighlightText);
    C.TextOut(X, Y, Text);
  }
  C.SetClipRect(old);
  C.Font().SetColor(fontColor);
  C.Brush().SetStyle(brushStyle);
}

}  // namespace kyt::detail
