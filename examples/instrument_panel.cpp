// Builds an instrument panel on a form, as an application would: an analogue meter, a numeric
// label, a seven-segment and a dot-matrix display and a progress bar that counts up on its
// timer; advances the clock by three seconds and writes what the form shows as a PNG file
// (first argument, default "instrument_panel.png").
#include <cstdio>

#include "controls/KYT_Meter.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_RasterLab.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/graphics/images.h"

int main(int argc, char** argv) {
  using namespace kyt;
  const String file = Utf8ToString(argc > 1 ? argv[1] : "instrument_panel.png");
  TForm form;
  form.SetBounds(0, 0, 640, 260);
  form.SetColor(clBtnFace);

  auto* meter = new TMeter(&form);
  meter->SetParent(&form);
  meter->SetBounds(8, 8, 297, 209);
  meter->SetMeterLayout(mlCirc300);
  meter->SetCaption(u"bar");
  meter->SetScaleBkVisible(true);
  meter->SetScaleBkWidth(8);
  meter->SetMeterMaxValue(10);
  meter->SetThresholdLow(2);
  meter->SetThresholdHigh(8);
  meter->SetValue(6.3);

  auto* label = new TNumLab(&form);
  label->SetParent(&form);
  label->SetBounds(320, 8, 300, 28);
  label->SetLeftSpace(90);
  label->SetLabelWidth(120);
  label->SetLeftText(u"Pressure");
  label->SetRightText(u"bar");
  label->SetValue(6.3);

  auto* digits = new TSevenSeg(&form);
  digits->SetParent(&form);
  digits->SetBounds(320, 44, 216, 76);
  digits->SetCaption(u"-12.5");

  auto* sign = new TRasterLab(&form);
  sign->SetParent(&form);
  sign->SetBounds(320, 128, 300, 52);
  sign->SetDotSize(2);
  sign->SetText(u"Valve 3 open");

  auto* progress = new TProgBar(&form);
  progress->SetParent(&form);
  progress->SetBounds(320, 188, 300, 28);
  progress->SetShowColorGradient(true);
  progress->SetValue(40);
  progress->SetAutoIncStep(5);
  progress->SetAutoInc(true);

  form.Show();
  HeadlessBackend().AdvanceTime(3000);  // the first step after 1.5 s, then every 0.7 s: 3 steps
  std::unique_ptr<TBitmap> shot = HeadlessBackend().CaptureForm(form);
  TPngImage png;
  png.Assign(shot.get());
  png.SaveToFile(file);
  std::printf("progress %.0f after 3 s (40 + 3 steps of 5); panel written to %s\n",
              progress->Value(), StringToUtf8(file).c_str());
  progress->SetAutoInc(false);
  return progress->Value() == 55 ? 0 : 1;
}
