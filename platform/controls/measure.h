// Internal: text helpers of the controls: measurement outside a paint handler (a canvas on a
// private 1 x 1 surface of the user-interface thread, with the font given) and the drawing of
// a line of edited text with its selection. Not for use outside platform/controls.
#pragma once

#include "platform/graphics/canvas.h"

namespace kyt::detail {

// A canvas whose font is a copy of Font, for TextExtent / DrawText with DT_CALCRECT; valid
// until the next call.
TCanvas& MeasureCanvas(const TFont& Font);

// The distance between tab stops of a multi-line text in Font: eight average character widths
// (the average of the 52 letters, rounded), as desktop memos set them.
Integer TabStopWidth(const TFont& Font);

// The width of Text in C's font when each TAB advances to the next multiple of TabWidth
// (counted from the text's start; TabWidth 0: TAB is measured as a character).
Integer TabbedTextWidth(TCanvas& C, const String& Text, Integer TabWidth);

// Writes Text with its cell's top-left corner at (X, Y) in TextColor, clipped to Area (and the
// canvas's clip); the part between the x coordinates SelLeft and SelRight (when SelRight >
// SelLeft) goes on clHighlight, Height pixels high, in clHighlightText. With TabWidth above 0
// each TAB advances to the next tab stop, as TabbedTextWidth measures. The canvas's clip, brush
// style and font colour are left as they were.
void DrawTextLine(TCanvas& C, const String& Text, Integer X, Integer Y, Integer Height,
                  const TRect& Area, TColor TextColor, Integer SelLeft, Integer SelRight,
                  Integer TabWidth = 0);

}  // namespace kyt::detail
