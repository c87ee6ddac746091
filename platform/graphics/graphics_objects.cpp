/*
 * Assignment and unit conversion for the drawing settings. Each Assign copies the fields directly
 * instead of through the setters, so OnChange fires once, after the whole copy. A source of
 * another class goes to TPersistent::Assign. Font sizes pass through MulDiv both ways.
 */
#include "platform/graphics/graphics_objects.h"

#include <cstdlib>

namespace kyt {

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  const Int64 p = static_cast<Int64>(a) * b;
  // Doubling both terms rounds halves without fractions: -11 * 72 / 96 gives (1584 + 96) / 192 =
  // 8, then the sign is restored.
  const Int64 q = (std::llabs(p) * 2 + std::llabs(static_cast<Int64>(c))) /
                  (2 * std::llabs(static_cast<Int64>(c)));
  return static_cast<Integer>(((p < 0) != (c < 0)) ? -q : q);
}

void TPen::Assign(TPersistent* Source) {
  auto* p = dynamic_cast<TPen*>(Source);
  if (p == nullptr) return TPersistent::Assign(Source);
  FColor = p->FColor;
  FWidth = p->FWidth;
  FStyle = p->FStyle;
  FMode = p->FMode;
  Changed();
}

void TBrush::SetColor(TColor Value) {
  // A clear brush must get past this test even with an equal colour, to become solid.
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TBrush*>(Source);
  if (b == nullptr) return TPersistent::Assign(Source);
  FColor = b->FColor;
  FStyle = b->FStyle;
  Changed();
}

TFont::TFont() = default;

Integer TFont::Size() const {
  return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(Integer Value) {
  SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::Assign(TPersistent* Source) {
  auto* f = dynamic_cast<TFont*>(Source);
  if (f == nullptr) return TPersistent::Assign(Source);
  FName = f->FName;
  // FPixelsPerInch stays the target's own: -11 at 96 becomes 8 points, then -21 at 192.
  FHeight =
      (f->FPixelsPerInch == FPixelsPerInch) ? f->FHeight : -MulDiv(f->Size(), FPixelsPerInch, 72);
  FStyle = f->FStyle;
  FColor = f->FColor;
  FPitch = f->FPitch;
  FCharset = f->FCharset;
  FOrientation = f->FOrientation;
  FQuality = f->FQuality;
  Changed();
}

}  // namespace kyt
