// Pens, brushes and fonts: the drawing settings a canvas reads when it draws.
//
// Each is a TPersistent with an OnChange event that fires after any setter changes a value and
// after Assign. Assign copies from an object of the same class; any other source raises the
// framework's assignment error (EConvertError).
#pragma once

#include "platform/classes/classes.h"
#include "platform/graphics/colors.h"

namespace kyt {

// Base of TPen, TBrush and TFont: the change notification.
class TGraphicsObject : public TPersistent {
 public:
  KYT_CLASSNAME(TGraphicsObject)
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // Stores Value into Field and notifies when it differs.
  template <typename T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
};

// Line styles. Width-1 pens draw dash patterns of 18 on / 6 off (dash), 3 / 3 (dot),
// 9 / 6 / 3 / 6 (dash-dot) and 9 / 3 / 3 / 3 / 3 / 3 (dash-dot-dot) pixels along the major
// axis; their gaps get the brush colour while the brush is solid. Wider pens draw solid lines
// with round ends. psInsideFrame keeps a wide outline inside the shape's box.
enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};

// How pen (and shape fill) colours combine with the pixels: the 16 binary raster operations.
enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject {
 public:
  KYT_CLASSNAME(TPen)
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Store(FColor, Value); }
  // Width in pixels; values below 1 are stored as 1.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { Store(FWidth, Value < 1 ? 1 : Value); }
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value) { Store(FStyle, Value); }
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value) { Store(FMode, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

// Brush styles: solid, clear (no fill), and the six 8-by-8 hatch patterns, which draw the
// brush colour on their lines and leave the pixels between them alone.
enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
 public:
  KYT_CLASSNAME(TBrush)
  TColor Color() const { return FColor; }
  // Setting a colour while the brush is clear makes it solid again.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value) { Store(FStyle, Value); }
  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
// fqNonAntialiased and fqDraft draw glyphs with hard edges; every other quality blends the
// glyph edges into the background.
enum TFontQuality : std::uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};
using TFontCharset = Byte;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;

// Rounds a * b / c to the nearest integer (halves away from zero); -1 when c is 0.
Integer MulDiv(Integer a, Integer b, Integer c);

// A font: family name, size, style, colour and orientation.
// Height is in pixels: negative for the character (em) height, positive for the cell height
// (ascent + descent). Size is in points and converts through the font's own PixelsPerInch
// (96 unless set): Height = -MulDiv(Size, PixelsPerInch, 72). Orientation is the angle of the
// text's base line in tenths of a degree, counterclockwise.
class TFont : public TGraphicsObject {
 public:
  KYT_CLASSNAME(TFont)
  TFont();
  const String& Name() const { return FName; }
  void SetName(const String& Value) { Store(FName, Value); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { Store(FHeight, Value); }
  Integer Size() const;
  void SetSize(Integer Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  // Changing the resolution keeps Height; it changes what Size reports. Values below 1 are
  // stored as 1.
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value < 1 ? 1 : Value; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { Store(FStyle, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Store(FColor, Value); }
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value) { Store(FPitch, Value); }
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value) { Store(FCharset, Value); }
  Integer Orientation() const { return FOrientation; }
  void SetOrientation(Integer Value) { Store(FOrientation, Value); }
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value) { Store(FQuality, Value); }
  // Copies name, height, style, colour, pitch, charset, orientation and quality. The height
  // is copied in points when the two resolutions differ, as the size is what a font means.
  void Assign(TPersistent* Source) override;

 private:
  String FName = u"Tahoma";
  Integer FHeight = -11;
  Integer FPixelsPerInch = 96;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = DEFAULT_CHARSET;
  Integer FOrientation = 0;
  TFontQuality FQuality = fqDefault;
};

}  // namespace kyt
