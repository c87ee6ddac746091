// Colours of the foundation library: colour arithmetic and conversions between colour models,
// the names of 466 colours, three exported colour tables, and the palette component
// TColorArray with its text file.
//
// A colour is a TColor (0x00BBGGRR). Every routine that takes a TColor reads only its three low
// bytes as red, green and blue; a system colour, clNone or clDefault is taken byte by byte like
// any other value. A colour composed from three channels takes the low eight bits of each, so
// its top byte is 0. Channels are integers 0..255; hue is in degrees 0..360; saturation,
// lightness, value, intensity and the C, M, Y, K components are 0..1; a grey level is 0..255.
// The conversion routines have no state and raise nothing.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/graphics/color_type.h"
#include "platform/rtl/range_array.h"

namespace kyt {

class TextFile;

// ---- tables ----------------------------------------------------------------------------------
// AllKYTColors[i] is the value of the colour named AllKYTColorNames[i] (names without prefix),
// i = 1..466: the 16 basic colours, MoneyGreen, Cream, MedGray, then the X11 names in
// alphabetical order with their numbered variants. Some values occur under several names.
extern const RangeArray<TColor, 1, 466> AllKYTColors;
extern const RangeArray<const char16_t*, 1, 466> AllKYTColorNames;
// The 145 X11 colours in alphabetical order of their names (values as in AllKYTColors).
extern const RangeArray<TColor, 1, 145> X11Colors;
// The 47 colours that the colour pickers offer, system colours and clDefault / clNone among them.
extern const RangeArray<TColor, 1, 47> PredefinedColors;

// ---- mixing ----------------------------------------------------------------------------------
// Each channel Trunc(c1 + (c2 - c1) * Ratio), Ratio clamped to 0..1.
TColor InterpolateColor(TColor Color1, TColor Color2, Double Ratio);
// Color1 -> Color2 for Ratio 0..0.5, Color2 -> Color3 for 0.5..1 (Ratio clamped to 0..1).
TColor Interpolate3Colors(TColor Color1, TColor Color2, TColor Color3, Double Ratio);
// InterpolateColor with Ratio 0.5.
TColor MeanColor(TColor Color1, TColor Color2);
// Red and blue exchanged.
TColor ReverseRGBColor(TColor Color);
// Each channel 255 - channel.
TColor InvertColor(TColor Color);

// ---- hexadecimal text ------------------------------------------------------------------------
// All 32 bits as eight upper-case hexadecimal digits, no prefix ("FF00000F").
String ColorToHexStr(TColor Color);
// Blanks around the text removed; an optional '$'; the value of the leading hexadecimal digits
// (the last eight count), 0 when there are none.
TColor HexStrToColor(StringView text);

// ---- colour models ---------------------------------------------------------------------------
// A hue of -1 marks a colour without hue (a grey) in the results of RGBtoHSV and RGBtoHSI.
// The xxtoRGB routines clamp S, L, V, I to 0..1; RGBtoHSL clamps the channels to 0..255,
// RGBtoHSV and RGBtoHSI take them unclamped. HSLtoRGB and HSItoRGB bring any finite hue into
// 0..360 by whole turns; a hue that is not finite is taken as 0.
void RGBtoHSL(Integer R, Integer G, Integer B, Double& H, Double& S, Double& L);
void ColorToHSL(TColor Color, Double& H, Double& S, Double& L);
void HSLtoRGB(Double H, Double S, Double L, Integer& R, Integer& G, Integer& B);
TColor HSLtoColor(Double H, Double S, Double L);
void RGBtoHSV(Integer R, Integer G, Integer B, Double& H, Double& S, Double& V);
void ColorToHSV(TColor Color, Double& H, Double& S, Double& V);
// A hue below 0 or from 360 on (or not finite) is taken as 0.
void HSVtoRGB(Double H, Double S, Double V, Integer& R, Integer& G, Integer& B);
TColor HSVtoColor(Double H, Double S, Double V);
void RGBtoHSI(Integer R, Integer G, Integer B, Double& H, Double& S, Double& I);
void ColorToHSI(TColor Color, Double& H, Double& S, Double& I);
void HSItoRGB(Double H, Double S, Double I, Integer& R, Integer& G, Integer& B);
TColor HSItoColor(Double H, Double S, Double I);
void CMYtoRGB(Double C, Double M, Double Y, Byte& R, Byte& G, Byte& B);
void RGBtoCMY(Byte R, Byte G, Byte B, Double& C, Double& M, Double& Y);
// Adds K to C, M and Y and clamps each sum to 0..1.
void CMYKtoCMY(Double& C, Double& M, Double& Y, Double K);
// Clamps C, M, Y to 0..1, takes K as their minimum and subtracts it from each.
void CMYtoCMYK(Double& C, Double& M, Double& Y, Double& K);
// Adjusts saturation and intensity in the HSI model (each sum clamped to 0..1), hue unchanged.
TColor AdjustColorIntSat(TColor Color, Double DeltaSat, Double DeltaInt);

// ---- grey, distance, contrast ----------------------------------------------------------------
// Round(0.3 R + 0.59 G + 0.11 B).
Integer RGBtoGray(Integer R, Integer G, Integer B);
TColor RGBtoGrayColor(Integer R, Integer G, Integer B);
Integer ColorToGray(TColor Color);
TColor ColorToGrayColor(TColor Color);
// sqrt((dr² + dg² + db²) / (3 * 255²)): 0 for equal colours, 1 for black against white.
Double RGBColorDistance(TColor Color1, TColor Color2);
// White when the grey level of Color is below Threshold, black otherwise.
TColor ContrastBWColor(TColor Color, Integer Threshold);
TColor ContrastBWColor(TColor Color);  // threshold 140

// ---- random colours and light ----------------------------------------------------------------
// Draw from the shared random generator (Random), three draws in the order blue, green, red.
TColor RandomColor();
// Each channel uniform in Min..Max (modulo 256); a pair given as Min > Max is taken as Max..Min.
TColor RandomColor(Byte RMin, Byte RMax, Byte GMin, Byte GMax, Byte BMin, Byte BMax);
// Colour of light of the given wavelength in nanometres (black outside 380..779), each channel
// 255 times (channel * intensity factor) to the power Gamma.
TColor WavelengthToColor(Integer Wavelength, Double Gamma);

// ---- names -----------------------------------------------------------------------------------
// The name of the first entry of AllKYTColors equal to Color in all 32 bits ("Blue"); with
// WithHex "$00FF0000 (clBlue)"; when no entry matches, "$" + ColorToHexStr(Color).
String ObtainColorName(TColor Color, Boolean WithHex);
String ObtainColorName(TColor Color);

// ---- palette (its errors are EKYTColArrayError of KYT_kytbase) ------------------------------

// Predefined colour lists for TColorArray::FillByInterpolation.
extern const std::array<TColor, 11> ColorArray_Geo1;
extern const std::array<TColor, 11> ColorArray_Geo2;
extern const std::array<TColor, 11> ColorArray_Geo3;
extern const std::array<TColor, 11> ColorArray_Rainbow;
extern const std::array<TColor, 7> ColorArray_Circle;
extern const std::array<TColor, 7> ColorArray_MorgenStemning;
extern const std::array<TColor, 6> ColorArray_PythonDefault;
extern const std::array<TColor, 16> ColorArray_Contrast;

// TColorArray: a palette of Size colours (1000 after construction, filled with the rainbow
// list) at positions 1..Size, with a backup copy of the same length. Operations that change
// colours call OnChange once at their end (SetColorElem once per stored colour).
//
// Text file: a header line "first last", then one line per position with the colour as eight
// upper-case hexadecimal digits; lines end in CR LF (a lone LF is accepted on reading).
// The file routines report failure through their result and never raise.
class TColorArray : public TComponent {
 public:
  KYT_CLASSNAME(TColorArray)
  // Raises EKYTColArrayError "Component "<Name>": not enough memory on heap" when the arrays
  // cannot be allocated.
  explicit TColorArray(TComponent* AOwner = nullptr);
  ~TColorArray() override;

  Integer Size() const { return FNColors; }
  // Resizes when n > 0 and differs from Size; otherwise nothing happens.
  void SetSize(Integer n);
  // Sets the length to n (kept colours stay, new positions are black in both copies), sends
  // the notice and returns true; true without a notice when n equals Size, false for n < 1.
  // Raises EKYTColArrayError "Component "<Name>": not enough memory" when it cannot allocate.
  bool Resize(Integer n);

  // Colour at ix; the first colour for ix < 1, the last for ix > Size.
  TColor ColorElem(Integer ix) const { return GetColorElem(ix); }
  void SetColorElem(Integer ix, TColor Value);
  TColor GetColorElem(Integer ix) const;

  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Changed();

  void Backup();
  void Restore();
  void Fill(TColor Color);
  void MirrorColors();
  void InvertColors();
  void ReverseRGB();
  // Spreads the given colours over the palette (needs at least two); DiscreteLevels > 0 snaps
  // the positions to that many equal steps.
  void FillByInterpolation(Integer DiscreteLevels, std::span<const TColor> Colors);
  void FillByInterpolation(Integer DiscreteLevels, std::initializer_list<TColor> Colors) {
    FillByInterpolation(DiscreteLevels, std::span<const TColor>(Colors.begin(), Colors.size()));
  }
  // Moves the colours onto a logarithmic scale; Gamma (clamped to 0..1) 0 leaves them.
  void LogTransform(Double Gamma);
  // Position (1-based) of the first nearest colour by RGBColorDistance, and that distance;
  // position 1 and distance 1 when no colour is nearer than 1.
  Integer ColorToIndex(TColor cl, Double& distance) const;
  // Copies source positions SourceElemLo..SourceElemHi (clamped to the source, either order)
  // to DestElem onwards; destination positions outside 1..Size are skipped.
  void CopyFrom(const TColorArray* ColArraySource, Integer SourceElemLo, Integer SourceElemHi,
                Integer DestElem);
  // Same size and same current colours (backups not compared).
  bool IsEqual(const TColorArray& OtherColorArray) const;

  // Palette text file (lines end in LF, CR LF or a CR alone, the last one also with the file
  // when its colour has all eight digits; a UTF-8 byte order mark at the start is passed over). The
  // readers refuse (false, nothing changed) a header that is not two integers, or whose last
  // position exceeds 16,777,216 or the lines the file can still hold, and a colour line of more
  // than 255 characters between the blanks at its ends; a last position above Size (after the
  // optional resize) gives false and one notice.
  bool LoadFromFile(const String& FileName, Boolean AdjustSize);
  bool ReadFromOpenTextFile(TextFile& F, Boolean AdjustSize);
  // Writes positions FirstElem..LastElem (exchanged when reversed, clamped to 1..Size);
  // false when the file cannot be created or a write fails.
  bool StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName);
  bool WriteToOpenTextFile(TextFile& F, Integer FirstElem, Integer LastElem);

  TNotifyEvent OnChange;

 private:
  Integer FNColors = 0;
  std::vector<TColor> FColArray;
  std::vector<TColor> FColArrayBak;
};

}  // namespace kyt
