// Shows the foundation's colours and its XML convention: a colour in several colour models and
// by name, a palette spread between three colours and stored as a palette file, and a text
// label written as an XML element and read back by its data identifier. The palette and label
// files are written to the current folder and kept.
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "core/KYT_kytcolors.h"
#include "platform/classes/textfile.h"

int main() {
  using namespace kyt;

  const TColor c = HexStrToColor(u"$00D4FF7F");  // 0x00BBGGRR: red 127, green 255, blue 212
  Double h, s, l, v, i;
  ColorToHSL(c, h, s, l);
  std::printf("%s  HSL %.1f %.3f %.3f", StringToUtf8(ObtainColorName(c, true)).c_str(), h, s, l);
  ColorToHSV(c, h, s, v);
  std::printf("  HSV %.1f %.3f %.3f", h, s, v);
  ColorToHSI(c, h, s, i);
  std::printf("  HSI %.1f %.3f %.3f  grey %d\n", h, s, i, ColorToGray(c));
  std::printf("light of 580 nm: %s\n",
              StringToUtf8(ObtainColorName(WavelengthToColor(580, 0.8))).c_str());

  TColorArray palette;
  palette.Resize(8);
  palette.FillByInterpolation(0, {0x00000000, 0x000000FF, 0x0000FFFF});
  const String palFile = u"kyt_example.pal";
  std::printf("palette stored in %s: %s; black to red to yellow, as $00BBGGRR:\n",
              StringToUtf8(palFile).c_str(), palette.StoreOnFile(1, 8, palFile) ? "yes" : "no");
  for (Integer p = 1; p <= palette.Size(); ++p)
    std::printf(" %s", StringToUtf8(ColorToHexStr(palette.ColorElem(p))).c_str());
  std::printf("\n");

  TCustomTextLabel label;
  label.SetTxtLblCaption(u"Peak <A> & \"B\"");
  label.SetTxtLblPosX(12.5);
  const String xmlFile = u"kyt_example_label.xml";
  TextFile f;
  f.AssignFile(xmlFile);
  f.Rewrite();
  label.WriteToOpenXMLFile(f, true, u"peak", 1);
  f.CloseFile();
  f.Reset();
  while (!f.Eof()) std::printf("%s\n", StringToUtf8(f.ReadLn()).c_str());
  f.CloseFile();

  TCustomTextLabel back;
  f.Reset();
  const bool found = back.ReadFromOpenXMLFile(f, u"PEAK");
  f.CloseFile();
  std::printf("read back: %s, caption %s, x %.1f\n", found ? "yes" : "no",
              StringToUtf8(back.Caption()).c_str(), back.PosX());
  std::printf("label stored in %s\n", StringToUtf8(xmlFile).c_str());
  return 0;
}
