// TCanvas: the drawing surface of a bitmap (and of the printer's pages), a software rasterizer
// with the pixel rules of the Windows drawing interface.
//
// Coordinates are logical pixels, x to the right and y downwards; a logical point (x, y) is
// the device pixel (x + Origin.X, y + Origin.Y), worked out in 64 bits: every Integer
// coordinate, size and origin is taken, and a point whose device coordinates lie beyond the
// surface is simply not on it (nothing wraps round). A call costs what the part of the clip
// rectangle it covers costs, whatever its coordinates and the pen's width. Rules:
// - LineTo draws from the pen position up to but excluding the end point and moves the pen
//   there; Polyline leaves out its last point. A pen of width w > 1 covers the pixels whose
//   centres lie within w / 2 of the path (round ends and joins, the last point included); the
//   path runs through the pixel centres for odd widths and half a pixel up and left of them for
//   even ones.
// - Rectangle, Ellipse, RoundRect, Pie and Chord cover x1 .. x2-1 and y1 .. y2-1 (a pixel
//   belongs to an ellipse when its centre does): the outline (pen) runs along the border of
//   that area and the brush fills the inside; both combine with the pixels through the pen
//   mode. A pen of width 1 draws the shape's border pixels (those with a 4-neighbour outside);
//   a wider pen along the curved outlines of Ellipse, RoundRect, Arc, Pie and Chord the ring
//   between the shape grown and the shape shrunk by half its width (on the shape's border
//   pixels, w / 2 out and (w - 1) / 2 in on the left and top, the other way round on the right
//   and bottom), and the straight sides (Rectangle, the radii of Pie, the chord) and the ends of
//   Arc as a path. FillRect and FrameRect use the brush and ignore the pen mode.
// - Polygon draws its outline through the vertices, the vertex (x, y) being the pixel (x, y),
//   and fills by the alternate (even-odd) rule in the same pixel model: a pixel is inside
//   when the point (x, y) is, points on a left or top edge inside and on a right or bottom
//   edge outside (as Rectangle covers x1 .. x2-1), so the fill meets the outline.
// - Arc, Pie and Chord run counterclockwise from the radial through (X3, Y3) to the radial
//   through (X4, Y4); equal radials give the full ellipse. The chord joins the points where the
//   radials meet the ellipse.
// - Text is written with its cell's top-left corner at the given point, rotated about that
//   point by the font's orientation; the cell is filled with the brush unless the brush is
//   clear.
// - Everything is clipped to the clip rectangle (the whole surface unless set).
// A canvas without a surface raises EInvalidOperation "Canvas does not allow drawing".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphics_objects.h"

namespace kyt {

enum TFillStyle : std::uint8_t { fsSurface, fsBorder };

// Raster operations of CopyRect and Draw (the ternary operation codes of the drawing
// interface: P = brush, S = source, D = destination).
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042;
inline constexpr TCopyMode cmDstInvert = 0x00550009;    // not D
inline constexpr TCopyMode cmMergeCopy = 0x00C000CA;    // S and P
inline constexpr TCopyMode cmMergePaint = 0x00BB0226;   // not S or D
inline constexpr TCopyMode cmNotSrcCopy = 0x00330008;   // not S
inline constexpr TCopyMode cmNotSrcErase = 0x001100A6;  // not (S or D)
inline constexpr TCopyMode cmPatCopy = 0x00F00021;      // P
inline constexpr TCopyMode cmPatInvert = 0x005A0049;    // P xor D
inline constexpr TCopyMode cmPatPaint = 0x00FB0A09;     // P or not S or D
inline constexpr TCopyMode cmSrcAnd = 0x008800C6;       // S and D
inline constexpr TCopyMode cmSrcCopy = 0x00CC0020;      // S
inline constexpr TCopyMode cmSrcErase = 0x00440328;     // S and not D
inline constexpr TCopyMode cmSrcInvert = 0x00660046;    // S xor D
inline constexpr TCopyMode cmSrcPaint = 0x00EE0086;     // S or D
inline constexpr TCopyMode cmWhiteness = 0x00FF0062;

// How CopyRect, StretchDraw and Draw resample a source of another size: BLACKONWHITE keeps
// dark pixels (AND of the covered source pixels), WHITEONBLACK light ones (OR), COLORONCOLOR
// takes the nearest source pixel, HALFTONE averages the covered source area.
enum TStretchMode : std::uint8_t {
  BLACKONWHITE = 1,
  WHITEONBLACK = 2,
  COLORONCOLOR = 3,
  HALFTONE = 4
};

class TGraphic;

class TCanvas : public TPersistent {
 public:
  KYT_CLASSNAME(TCanvas)
  // A canvas drawing on Target (not owned; may be null: every drawing call then raises).
  explicit TCanvas(TBitmap* Target = nullptr);
  ~TCanvas() override;

  TBitmap* Target() const { return FTarget; }
  void SetTarget(TBitmap* Target);
  bool HandleAllocated() const { return FTarget != nullptr; }
  // True for the canvas of the printer's pages.
  bool IsPrinterCanvas() const { return FIsPrinter; }
  void SetIsPrinterCanvas(bool Value) { FIsPrinter = Value; }

  TPen& Pen() { return *FPen; }
  TBrush& Brush() { return *FBrush; }
  TFont& Font() { return *FFont; }
  void SetPen(TPen& Value) { FPen->Assign(&Value); }
  void SetBrush(TBrush& Value) { FBrush->Assign(&Value); }
  void SetFont(TFont& Value) { FFont->Assign(&Value); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TStretchMode Value) { FStretchMode = Value; }

  // The clip rectangle in logical coordinates (the surface when none is set); a side whose
  // logical value lies beyond the Integer range is held at its end.
  TRect ClipRect() const;
  // Limits drawing to Rect (logical, intersected with the surface); ResetClipRect removes
  // the limit.
  void SetClipRect(const TRect& Rect);
  void ResetClipRect();
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint Value) { FOrigin = Value; }

  // Pixel read: the pixel's RGB colour, CLR_INVALID outside the surface or the clip
  // rectangle. Write: ColorToRGB of the colour, ignored outside.
  TColor Pixels(Integer X, Integer Y) const;
  void SetPixels(Integer X, Integer Y, TColor Color);

  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Corners are quarters of an ellipse X3 wide and Y3 high.
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
           Integer Y4);
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
           Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
             Integer Y4);
  // Fills Rect (Left .. Right-1, Top .. Bottom-1) with the brush.
  void FillRect(const TRect& Rect);
  // Draws a one-pixel border just inside Rect in the brush colour.
  void FrameRect(const TRect& Rect);
  // Fills with the brush, from (X, Y): fsSurface every 4-connected pixel of colour Color,
  // fsBorder every 4-connected pixel up to pixels of colour Color.
  void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);

  // Writes Text at (X, Y) and moves the pen position past it (held within the Integer range).
  void TextOut(Integer X, Integer Y, const String& Text);
  // Writes Text at (X, Y) clipped to Rect; fills Rect with the brush unless it is clear.
  void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
  // Size of the text's cell in the current font: the sum of the glyph advances (at most the
  // largest Integer) by the font's ascent plus descent (unrotated). Glyphs are rendered with an
  // em of at most 4000 pixels: a font height beyond it, of either sign, gives that size.
  TSize TextExtent(const String& Text) const;
  Integer TextWidth(const String& Text) const { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) const { return TextExtent(Text).cy; }

  // Draws Graphic with its top-left corner at (X, Y), its own size (also where its far corner
  // lies beyond the Integer range of logical coordinates).
  void Draw(Integer X, Integer Y, const TGraphic& Graphic);
  void StretchDraw(const TRect& Rect, const TGraphic& Graphic);
  // Copies Source's SourceRect of Canvas into Dest with CopyMode, resampled by StretchMode;
  // a rectangle of negative width or height mirrors.
  void CopyRect(const TRect& Dest, TCanvas& Canvas, const TRect& Source);
  // Copies (resampled) Source's SourceRect into Dest with CopyMode; pixels of the source's
  // transparent colour are skipped when Transparent is true.
  void StretchBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect,
                     bool Transparent);
  // Blends an RGBA image (4 bytes per pixel, R, G, B, A, rows top-down) into Dest.
  void BlendImage(const TRect& Dest, const Byte* Rgba, Integer Width, Integer Height);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 private:
  friend class TCanvasRaster;
  TBitmap& Surface() const;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TBitmap* FTarget = nullptr;
  bool FIsPrinter = false;
  bool FHasClip = false;
  TRect FClip;  // device coordinates
  TPoint FOrigin;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  TStretchMode FStretchMode = COLORONCOLOR;
};

}  // namespace kyt
