// Draws a sheet of the foundation's 52 data-point marks, each in a raised frame with its
// number, and writes it as a PNG file (first argument, default "mark_sheet.png").
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/images.h"

int main(int argc, char** argv) {
  using namespace kyt;
  const String file = Utf8ToString(argc > 1 ? argv[1] : "mark_sheet.png");
  const Integer cell = 40, cols = 13, rows = 4;
  TBitmap sheet(cols * cell, rows * cell, pf24bit);
  TCanvas& c = sheet.Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  c.Font().SetName(u"Arial");
  c.Font().SetSize(7);
  for (Integer m = 0; m < 52; ++m) {
    const Integer x = (m % cols) * cell, y = (m / cols) * cell;
    DrawFrame(c, fsRaised, x + 1, y + 1, x + cell - 2, y + cell - 2, clWhite, clSilver, clGray,
              clBlack, clBlack);
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clGray);
    c.TextOut(x + 4, y + 3, IntToStr(m));
    c.Pen().SetColor(clNavy);
    c.Brush().SetColor(clBtnFace);
    DrawMarkOnCanvas(c, static_cast<Byte>(m), x + cell / 2 + 4, y + cell / 2 + 4);
  }
  SaveCanvasAsPng(c, file);
  std::printf("wrote %s (%d x %d pixels)\n", StringToUtf8(file).c_str(), sheet.Width(),
              sheet.Height());
  return 0;
}
