// TSevenSeg: a short text on 1 to 32 seven-segment digits, like an LED or LCD display.
//
// The segments are pictures, not lines: six black-on-white bitmap resources of this package
// ("SEGVERT" 68 x 190, "SEGHORZ" 200 x 38, "SEGDOT" 38 x 38, "SEGPLUS" 200 x 190, "SEGCOLON"
// 68 x 190, "SEGDEG" 160 x 138) are recoloured by flood fills from their fill points,
// assembled into a 312 x 432 master digit per character, and reduced once (HALFTONE, an area
// average) into an image cache holding the 21 characters of SevenSegCharList side by side.
// A paint only copies cells of the cache, so a Caption change is cheap; the cache is rebuilt
// when the size, Margin, NumDigits, InterDigDist, ColorText or ColorBackGnd change. A cell is
// drawn when first needed (by a paint, or all of them by ImageCache), so that a rebuild costs
// the cells the caption shows.
//
// Geometry: the cell width is cw = (Width - 2 Margin) div NumDigits - InterDigDist, the cell
// height Height - 2 Margin; digit j (0-based) lies at x = j (InterDigDist + cw) + Margin,
// y = Margin. A "." or "," after a character lights that digit's decimal point; on its own it
// takes a digit position of its own (blank with a point). Characters outside the list
// (upper- and lower-case A to F are both shown) leave their digit blank. A caption that needs
// more digit positions than NumDigits shows the overflow sign, a dash on every position.
//
// Decided here: a control too small for its digits (cw or the cell height 0 or less) draws
// the background and the frame only and builds no cache. A display whose cache would exceed
// 1 Mi pixels builds none either: each paint draws the cells its caption shows straight into
// the picture of the display's visible part, so that time and memory follow that part at every
// size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

// The 21 characters the display shows, in the order of the image cache's cells (1-based).
extern const String SevenSegCharList;

// Cell width of a display of that size; 0 or less when the digits do not fit.
Integer SevenSegCellWidth(Integer Width, Integer Margin, Integer NumDigits, Integer InterDigDist);

// One digit position of a caption: Cell = the 1-based cache cell of its character (0: blank),
// Point = its decimal point is lit.
struct TSevenSegDigit {
  Integer Cell = 0;
  bool Point = false;
  friend bool operator==(const TSevenSegDigit&, const TSevenSegDigit&) = default;
};
// The digits a caption shows on NumDigits positions (fewer when the caption ends first; a dash
// on every position when the caption needs more).
std::vector<TSevenSegDigit> SevenSegLayout(const String& Caption, Integer NumDigits);

class TSevenSeg : public TGraphicControl {
 public:
  KYT_CLASSNAME(TSevenSeg)
  explicit TSevenSeg(TComponent* AOwner = nullptr);
  ~TSevenSeg() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // 1..32; other values are ignored.
  Integer NumDigits() const { return FNumDigits; }
  void SetNumDigits(Integer Value);
  // Colour of the segments (clWhite is drawn as 0xFEFEFE, as pure white marks the background
  // while a digit is assembled).
  TColor ColorText() const { return FColorTxt; }
  void SetColorText(TColor Value);
  TColor ColorBackGnd() const { return FColorBakG; }
  void SetColorBackGnd(TColor Value);
  // At most Height div 2 - 1.
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  // Gap between digits in pixels, at most 255.
  Integer InterDigDist() const { return FInterDigDist; }
  void SetInterDigDist(Integer Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);

  // Recolours the shapes of the six segment pictures.
  void ColorizeSegments(TColor Color);
  // Draws character ch (and a decimal point when asked) into the master digit image.
  void CreateDigit(Char ch, bool DecimalPoint);
  // Rebuilds the image cache for the current size, margins, digit count and colours (its cells
  // drawn when first needed, with the segment pictures as they are then).
  virtual void CreateImageCache();
  // The resize handler the constructor puts into OnResize.
  void ProcessResize(TObject* Sender);
  // The master digit image (312 x 432) and the image cache (21 cells).
  const TBitmap& DigitImage() const { return *DigImg; }
  // The cache with all its cells drawn.
  const TBitmap& ImageCache() const;

  // Copies the settings and the contents of the bitmaps of another TSevenSeg; invalidates.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

 private:
  void Rebuild();
  // Draws cell k (1..21) of the image cache into Cell of Dest.
  void DrawCell(TCanvas& Dest, const TRect& Cell, Integer k);
  // Draws cell k (1..21) into the image cache unless it is there already.
  void BuildCell(Integer k) const;

  TColor FColorBakG = 0x333333;
  TColor FColorTxt = clRed;
  std::unique_ptr<TBitmap> DigImg;
  Integer FNumDigits = 4;
  String FCaption = u"8.8.8.8.";
  TFrameStyle FFrameStyle = fsLowered;
  Integer FMargin = 8;
  Integer FInterDigDist = 2;
  Integer FWidth = 0, FHeight = 0;
  std::unique_ptr<TBitmap> SegHorz, SegVert, SegDot, SegPlus, SegColon, SegDeg;
  bool FSegmentsColored = false;  // the shapes of the six pictures have FSegmentsColor
  TColor FSegmentsColor = clBlack;
  std::unique_ptr<TBitmap> ImgCache;
  mutable std::uint32_t FCellsBuilt = 0;  // bit k - 1: cell k of ImgCache is drawn
  std::unique_ptr<TBitmap> FPaintBuffer;  // the picture Paint draws, kept for the next paint
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
};

}  // namespace kyt
