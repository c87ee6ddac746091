// TGradFill: an area filled with a stepped colour gradient of NrColors bands between two
// colours, as horizontal or vertical bands, or as bands rising to the second colour in the
// middle and falling back (a decorative background for title bars and panels).
//
// Band n (0-based) of N covers y = MulDiv(n, H, N) .. MulDiv(n + 1, H, N) - 1 over the full
// width (gtHoriz, gtMidBandHoriz) or x = MulDiv(n, W, N) .. MulDiv(n + 1, W, N) - 1 over the
// full height (gtVert, gtMidBandVert). Each channel of its colour is c0 + MulDiv(k, dc, D)
// modulo 256, with c0 the channel of ColorFirst and dc = ColorLast - ColorFirst after system
// colours are resolved to RGB: k = n, D = N for the plain types (so the last band stays one step
// short of ColorLast; a single band is ColorFirst); for the mid-band types k = n up to N div 2
// and N - n - 1 beyond, D = N div 2 (band N div 2 is ColorLast).
//
// Decided here where the behaviour is open:
// - A single band of a mid-band type (NrColors 1) is ColorFirst.
// - GridMode draws one-pixel lines in GridColor on the band borders, over the bands and under
//   the frame: gmHoriz the horizontal lines y = MulDiv(n, H, N), gmVert the vertical lines
//   x = MulDiv(n, W, N), gmBoth both, for n = 1 .. N - 1, whatever the fill type (so a grid
//   across the bands divides the area into N equal steps as well); gmNone draws none.
//   SetGridMode stores the mode and invalidates, like the other setters.
//
// Setters store and invalidate (FillType only when the value differs); Paint draws the whole
// picture through an off-screen bitmap and then fires OnPaint.
#pragma once

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TGradType : std::uint8_t { gtHoriz, gtVert, gtMidBandHoriz, gtMidBandVert };
enum TGridMode : std::uint8_t { gmNone, gmHoriz, gmVert, gmBoth };

// The rectangle of band n (0 .. NrColors - 1) of an area Width x Height.
TRect GradFillBandRect(TGradType GradType, Integer n, Integer NrColors, Integer Width,
                       Integer Height);
// The colour of band n; ColorFirst and ColorLast are resolved to RGB first.
TColor GradFillBandColor(TGradType GradType, Integer n, Integer NrColors, TColor ColorFirst,
                         TColor ColorLast);

class TGradFill : public TGraphicControl {
 public:
  KYT_CLASSNAME(TGradFill)
  // 121 x 121, 16 bands gtHoriz from clMaroon to clYellow, no frame, no grid.
  explicit TGradFill(TComponent* AOwner = nullptr);

  TGradType FillType() const { return FGradType; }
  void SeTGradType(TGradType Value);
  void SetFillType(TGradType Value) { SeTGradType(Value); }
  // 1..255 (smaller values are stored as 1, larger as 255).
  Integer NrColors() const { return FNrColors; }
  void SetNrColors(Integer Value);
  // The colours in use (the set pair exchanged while ColorFlipped is true). Writing ColorFirst
  // sets the first colour in use and the set first colour, or while flipped the set last
  // colour (so flipping back shows it as ColorLast); ColorLast the other way round.
  TColor ColorFirst() const { return FColorFirst; }
  void SetColorFirst(TColor Value);
  TColor ColorLast() const { return FColorLast; }
  void SetColorLast(TColor Value);
  bool ColorFlipped() const { return FColorsFlipped; }
  void SetColorFlipped(bool Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  TGridMode GridMode() const { return FGridMode; }
  void SetGridMode(TGridMode Value);

  // Draws the bands, the grid and the frame into Bmp, which has the control's size.
  void DrawGradient(TBitmap& Bmp);
  // Draws the picture of the control's visible part on its canvas, then fires OnPaint.
  void Paint() override;

  TNotifyEvent OnPaint;

 private:
  // DrawGradient on a canvas in the control's coordinates.
  void DrawGradientOn(TCanvas& c);
  Integer FNrColors = 16;
  TGradType FGradType = gtHoriz;
  TColor FColorFirst = clMaroon, FColorLast = clYellow;
  TColor FColFirstOrg = clMaroon, FColLastOrg = clYellow;
  bool FColorsFlipped = false;
  TFrameStyle FFrameStyle = fsNone;
  TGridMode FGridMode = gmNone;
  TColor FGridColor = clNavy;
};

}  // namespace kyt
