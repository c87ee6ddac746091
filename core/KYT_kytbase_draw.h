// Drawing helpers of KYT_kytbase and its two settings objects for charts; declared by
// KYT_kytbase.h, which includes this header at its end.
//
// The helpers draw on a canvas with its current pen and brush, in device pixels, and keep no
// state. The settings objects hold values and tell their owner about changes through
// OnChange; drawing them is the owning control's business.
#pragma once

#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/graphics/graphics_objects.h"

namespace kyt {

class TCanvas;
class TBitmap;

// ---- drawing helpers -----------------------------------------------------------------------

// A three-dimensional frame around the box Left..Right, Top..Bottom (both edges included):
// fsNone nothing; fsSimple the rectangle in the line colour; the other styles two nested
// bevels of the outer and inner top-left and bottom-right edges in the colours
//   fsLowered: shadow, highlight, dark shadow, light   fsRaised: highlight, dark shadow, light,
//   shadow fsEmbossed: highlight, shadow, shadow, highlight   fsEngraved: shadow, highlight,
//   highlight, shadow
// (outer top-left, outer bottom-right, inner top-left, inner bottom-right). The pen colour is
// left at the last colour used.
void DrawFrame(TCanvas& Canvas, TFrameStyle FrameStyle, Integer Left, Integer Top, Integer Right,
               Integer Bottom, TColor ColorHighlight, TColor ColorLight, TColor ColorShadow,
               TColor ColorDkShadow, TColor ColorLine);

// The outline x1..x2, y1..y2 (both edges included) with the current pen: MoveTo(x1, y1) and
// lines to (x1, y2), (x2, y2), (x2, y1), (x1, y1).
void DrawRectangle(TCanvas& Canvas, Integer x1, Integer y1, Integer x2, Integer y2);

// Mark MarkType centred on (X, Y). Types 0..51 are small shapes in the pen's colour, width and
// style (marks 1..6 and 18 are pixel patterns except on the printer's canvas, where they are
// drawn with lines); the brush colour is as before afterwards. Types 52..255 write one
// character (200..209 the digits 0..9, others the character with the type's code) centred on
// the point in the canvas's font; they set the font colour to the pen colour and the brush
// style to clear, and leave them so.
void DrawMarkOnCanvas(TCanvas& Canvas, Byte MarkType, Integer X, Integer Y);

// A new (2 Size + 7)-pixel square bitmap in BkgColor with the mark in MarkColor at its
// centre (Size + 3, Size + 3); Size is clamped to 0..255 and only widens the border.
std::unique_ptr<TBitmap> CreateMarkAsBitmap(Byte MarkType, TColor MarkColor, TColor BkgColor,
                                            Integer Size);

// Sets the canvas font's size in points as on the screen (96 pixels per inch), whatever the
// font's own resolution, which is kept.
void SetCanvasFontSizeScaled(TCanvas& Canvas, Integer Size);

// Whether the font has TrueType outlines. EKYTError
// "FontIsTrueType: font "<name>" is not installed" for a name the screen does not list.
bool FontIsTrueType(const String& FontName);

// Copies the bitmap onto the printer's canvas with its top-left corner at (X, Y), one bitmap
// pixel per printer pixel.
void PrintBitmap(const TBitmap& Bitmap, Integer X, Integer Y);

// The delimiter kind of a character: blank, semicolon, comma, colon, TAB; csvUnknown for any
// other character.
TCSVDelimiters ResolveCSVDelimiter(Char Delimiter);

// ---- settings objects ----------------------------------------------------------------------

// Position and look of a cross-hair over a chart. Every field starts at zero (layer 0, mode
// chOff, black, solid, width 0). The setters notify even when the value is unchanged; the
// layer is stored as 1 for values up to 1 and 2 for values from 2.
class TCrossHair : public TPersistent {
 public:
  KYT_CLASSNAME(TCrossHair)
  Double PosX() const { return FPosX; }
  Double PosY() const { return FPosY; }
  TColor Color() const { return FColor; }
  TCrossHMode Mode() const { return FMode; }
  TPenStyle LineType() const { return FLineType; }
  Integer LineWid() const { return FLineWid; }
  Integer Layer() const { return FLayer; }
  void SetCrossHPosX(Double Value);
  void SetCrossHPosY(Double Value);
  void SetCrossHColor(TColor Value);
  void SetCrossHMode(TCrossHMode Value);
  void SetCrossHLineType(TPenStyle Value);
  void SetCrossHLineWid(Integer Value);
  void SetCrossHLayer(Integer Value);
  // Property-style names of the same setters.
  void SetPosX(Double Value) { SetCrossHPosX(Value); }
  void SetPosY(Double Value) { SetCrossHPosY(Value); }
  void SetColor(TColor Value) { SetCrossHColor(Value); }
  void SetMode(TCrossHMode Value) { SetCrossHMode(Value); }
  void SetLineType(TPenStyle Value) { SetCrossHLineType(Value); }
  void SetLineWid(Integer Value) { SetCrossHLineWid(Value); }
  void SetLayer(Integer Value) { SetCrossHLayer(Value); }
  // Stores both coordinates and notifies once when either differs; otherwise nothing.
  void SetPos(Double xpos, Double ypos);
  void Changed();
  // From another TCrossHair: every field, OnChange included, without notification.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  TNotifyEvent OnChange;

 private:
  Double FPosX = 0;
  Double FPosY = 0;
  TColor FColor = 0;
  TCrossHMode FMode = chOff;
  TPenStyle FLineType = psSolid;
  Integer FLineWid = 0;
  Integer FLayer = 0;
};

// Format of the date and time labels of a chart axis. Starts as tfHHMMSS, ".", ":", ylYYYY,
// no month names, doYYMMDD, dtOnePerChart. SetDAteOrder and SetTimeFormat always notify; the
// other setters notify only when the value changes.
class TDTLabel : public TPersistent {
 public:
  KYT_CLASSNAME(TDTLabel)
  TDTLabel();
  // Clears OnChange first, so no notification reaches the owner while it goes.
  ~TDTLabel() override;
  TTimeFormat TimeFormat() const { return FTimeFormat; }
  Char DateSeparator() const { return FDateSeparator; }
  Char TimeSeparator() const { return FTimeSeparator; }
  TYearLength YearLength() const { return FYearLength; }
  bool MonthName() const { return FMonthName; }
  TDateOrder DateOrder() const { return FDateOrder; }
  TDateForTime DateForTime() const { return FDateForTime; }
  void SetTimeFormat(TTimeFormat Value);
  void SetDateSeparator(Char Value);
  void SetTimeSeparator(Char Value);
  void SetYearLength(TYearLength Value);
  void SetMonthName(bool Value);
  void SetDAteOrder(TDateOrder Value);
  void SetDateOrder(TDateOrder Value) { SetDAteOrder(Value); }
  void SetDateForTime(TDateForTime Value);
  void Changed();
  // From another TDTLabel: every field, OnChange included, without notification.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  TNotifyEvent OnChange;

 private:
  TTimeFormat FTimeFormat = tfHHMMSS;
  Char FDateSeparator = u'.';
  Char FTimeSeparator = u':';
  TYearLength FYearLength = ylYYYY;
  bool FMonthName = false;
  TDateOrder FDateOrder = doYYMMDD;
  TDateForTime FDateForTime = dtOnePerChart;
};

}  // namespace kyt
