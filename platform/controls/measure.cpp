// The measuring canvas of the controls.
#include "platform/controls/measure.h"

namespace kyt::detail {

TCanvas& MeasureCanvas(const TFont& Font) {
  // Never destroyed, like the framework's state: controls deleted at exit may still measure.
  static TBitmap* surface = new TBitmap(1, 1);
  static TCanvas* canvas = new TCanvas(surface);
  canvas->Font().Assign(const_cast<TFont*>(&Font));
  return *canvas;
}

}  // namespace kyt::detail
