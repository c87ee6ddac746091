// Internal: keeps settings of a canvas as they were for the lifetime of an object, so that a
// drawing routine may change them on the way. Not part of the public interface.
#pragma once

#include "platform/graphics/canvas.h"

namespace kyt::detail {

class TBrushKeeper {
 public:
  explicit TBrushKeeper(TCanvas& C)
      : FCanvas(C), FColor(C.Brush().Color()), FStyle(C.Brush().Style()) {}
  ~TBrushKeeper() {
    FCanvas.Brush().SetColor(FColor);
    FCanvas.Brush().SetStyle(FStyle);
  }
  TBrushKeeper(const TBrushKeeper&) = delete;
  TBrushKeeper& operator=(const TBrushKeeper&) = delete;

 private:
  TCanvas& FCanvas;
  TColor FColor;
  TBrushStyle FStyle;
};

}  // namespace kyt::detail
