// Internal: text measurement for controls that lay out text outside their paint handler (a
// canvas on a private 1 x 1 surface of the user-interface thread, with the font given). Not
// for use outside platform/controls.
#pragma once

#include "platform/graphics/canvas.h"

namespace kyt::detail {

// A canvas whose font is a copy of Font, for TextExtent / DrawText with DT_CALCRECT; valid
// until the next call.
TCanvas& MeasureCanvas(const TFont& Font);

}  // namespace kyt::detail
