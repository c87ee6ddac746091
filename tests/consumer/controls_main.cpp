// Builds against the installed headers and libraries exactly as an application would, using a
// control of the controls package: a progress bar painted off screen.
#include <cstdio>

#include "controls/KYT_ProgBar.h"
#include "platform/controls/backend.h"
#include "version_check.h"

int main() {
  kyt::TProgBar Bar;
  Bar.SetTextVisible(false);
  Bar.SetValue(50);  // inner rectangle x = 4 .. 295: the bar covers x = 4 .. 149
  const kyt::TBitmap& Pixels = kyt::HeadlessBackend().SurfaceOf(Bar);
  const bool ok =
      Pixels.GetPixel(100, 14) == kyt::clBlue && Pixels.GetPixel(200, 14) == kyt::clSilver;
  std::printf("TProgBar: bar %s\n", ok ? "drawn" : "wrong");
  return ok ? 0 : 1;
}
