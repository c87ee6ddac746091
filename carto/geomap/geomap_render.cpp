// TGeoMap: Paint and the layers of the internal image (map image, grid, landmarks, highlight,
// mouse trace, frame).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_kytbase_draw.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_sline.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

// Every drawing loop of the grid layer is bounded: at most this many lines per axis and this
// many steps along one traced curve.
constexpr Integer kMaxGridLines = 10000;
constexpr Int64 kMaxCurveSteps = 1000000;

// A control coordinate rounded and kept well inside the Integer range, so that points far off
// the window still draw as lines that run off it.
Integer ControlCoord(Double v) {
  if (std::isnan(v)) return 0;
  return static_cast<Integer>(std::clamp(std::nearbyint(v), -1.0e9, 1.0e9));
}

// Copies onto the window (0, 0) .. (W, H) of c the part of Image that a view shows whose
// top-left corner is image point (Left, Top) at Scale control pixels per image pixel, resampled
// by c's stretch mode. Only the image pixels inside the window are read and only the control
// pixels that they cover are written, so the work follows the visible area at any view. Left
// and Top are whole numbers, so the window's left edge is an image pixel's edge; a side beyond
// ControlCoord's range belongs to a pixel wider than the window, which then fills it.
void StretchVisiblePart(TCanvas& c, const TBitmap& Image, Double Left, Double Top, Double Scale,
                        Integer W, Integer H) {
  const Double x0 = std::max(Left, 0.0), y0 = std::max(Top, 0.0);
  // Left + Ceil(window), not Ceil(Left + window): a window narrower than the spacing of
  // doubles at Left still ends one pixel on.
  const Double x1 = std::min(Left + std::ceil(W / Scale), static_cast<Double>(Image.Width()));
  const Double y1 = std::min(Top + std::ceil(H / Scale), static_cast<Double>(Image.Height()));
  if (!(x0 < x1 && y0 < y1)) return;
  const TRect dest{ControlCoord((x0 - Left) * Scale), ControlCoord((y0 - Top) * Scale),
                   ControlCoord((x1 - Left) * Scale), ControlCoord((y1 - Top) * Scale)};
  c.SetClipRect(TRect{0, 0, W, H});
  c.StretchBitmap(dest, Image,
                  TRect{static_cast<Integer>(x0), static_cast<Integer>(y0),
                        static_cast<Integer>(x1), static_cast<Integer>(y1)},
                  false);
  c.ResetClipRect();
}

// The calibration-point mark at (x, y): a cross and a diamond of half-diagonal 8 in Color,
// a white diamond of 9 and another of 10 in Color.
void DrawCalibMark(TCanvas& c, TPoint p, TColor Color) {
  const Integer x = p.X, y = p.Y;
  auto diamond = [&](Integer r) {
    c.Polyline({{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}});
  };
  c.Pen().SetColor(Color);
  c.MoveTo(x - 8, y);
  c.LineTo(x + 8, y);
  c.MoveTo(x, y - 8);
  c.LineTo(x, y + 8);
  diamond(8);
  c.Pen().SetColor(clWhite);
  diamond(9);
  c.Pen().SetColor(Color);
  diamond(10);
}

// Lines per unit of a graticule axis spanning Span: 1 / Dist when a spacing is set, otherwise
// the power of ten that puts 1 to 10 lines on the span. 0 (no lines) for a span that is zero or
// not finite and for a density that leaves the numbers.
Double GratDensity(Double Span, Double Dist) {
  Double g = std::fabs(Span);
  if (!std::isfinite(g) || g == 0) return 0;
  if (Dist > 0) {
    const Double D = 1 / Dist;
    return std::isfinite(D) ? D : 0;
  }
  Double D = 1;
  while (g < 1 && std::isfinite(D)) {
    D *= 10;
    g *= 10;
  }
  return std::isfinite(D) ? D : 0;
}

// Calls Line(v) for v = First, First + Step, ... while Continue(v), at most kMaxGridLines
// times, and stops where v no longer advances.
template <class FCont, class FLine>
void ForEachGridValue(Double First, Double Step, FCont&& Continue, FLine&& Line) {
  if (!std::isfinite(First) || !(Step > 0) || !std::isfinite(Step)) return;
  Double v = First;
  for (Integer n = 0; n < kMaxGridLines && Continue(v); ++n) {
    Line(v);
    const Double next = v + Step;
    if (!(next > v)) break;
    v = next;
  }
}

}  // namespace

// ==== Paint ==========================================================================

void TGeoMap::Paint() {
  if (FSuppressPaint) return;
  ConstructInternalMapImg();
  TCanvas& c = Canvas();
  c.SetCopyMode(cmSrcCopy);
  const TRect r{0, 0, Width(), Height()};
  c.CopyRect(r, AuxBmp->Canvas(), r);
  if (Focused()) DrawFocusRect(c, {1, 1, r.Right - 1, r.Bottom - 1});
  if (FKeyPointerShown) XorKeyPointer();
}

TPoint TGeoMap::ControlPointOf(Double MapX, Double MapY) const {
  return {ControlCoord((MapX - FTopLeft.X) * FMagnify),
          ControlCoord((MapY - FTopLeft.Y) * FMagnify)};
}

void TGeoMap::ConstructInternalMapImg() {
  const Integer W = ViewWidth(), H = ViewHeight();
  if (AuxBmp->Width() < W || AuxBmp->Height() < H)
    AuxBmp->SetSize(std::max(AuxBmp->Width(), W), std::max(AuxBmp->Height(), H));
  TCanvas& c = AuxBmp->Canvas();
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  const TStretchMode stretch = FAntiAlias ? HALFTONE : COLORONCOLOR;
  auto fillBackground = [&] {
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FColorBakGnd);
    c.Pen().SetColor(FColorBakGnd);
    c.Rectangle(0, 0, W, H);
  };
  if (ComponentState().Contains(csDesigning) || FMapImgName.empty()) {
    fillBackground();
    c.Font().SetColor(FFrameColor);
    c.TextOut(10, 10, FEmptyMsg);
  } else if (Visible()) {
    fillBackground();
    // The cache holds the whole image at the magnification below the limit; at and above it
    // only the visible window is stretched.
    if ((FCacheMag != FMagnify || FCacheAA != FAntiAlias) && FMagnify < FCacheMagLimit) {
      const auto cw = static_cast<Integer>(Round(GrafBmp->Width() * FMagnify));
      const auto ch = static_cast<Integer>(Round(GrafBmp->Height() * FMagnify));
      FImgCache->SetSize(cw, ch);
      FImgCache->Canvas().SetStretchMode(stretch);
      FImgCache->Canvas().StretchBitmap(TRect{0, 0, cw, ch}, *GrafBmp,
                                        TRect{0, 0, GrafBmp->Width(), GrafBmp->Height()}, false);
      FCacheMag = FMagnify;
      FCacheAA = FAntiAlias;
    }
    if (FCacheMag != FMagnify) {
      c.SetStretchMode(stretch);
      StretchVisiblePart(c, *GrafBmp, FTopLeft.X, FTopLeft.Y, FMagnify, W, H);
    } else {
      // The cache pixel at the window's corner, copied one to one.
      c.SetStretchMode(COLORONCOLOR);
      StretchVisiblePart(c, *FImgCache, std::nearbyint(FMagnify * FTopLeft.X),
                         std::nearbyint(FMagnify * FTopLeft.Y), 1, W, H);
    }
    if (OnBeforeRenderData) OnBeforeRenderData(this, c);
    DrawGridLayer(c);
    // Captions change the canvas font; the next rendering starts from the font as it was.
    TFont savedFont;
    savedFont.Assign(&c.Font());
    DrawLandMarkLayer(c);
    if (OnDataRendered) OnDataRendered(this, c);
    DrawHighLightedLandMark(c);
    c.Font().Assign(&savedFont);
  }
  DrawMouseTrace(*AuxBmp);
  DrawFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, FColWhiteLine, 0xC0C0C0, FColGrayLine,
            FColBlackLine, clBlack);
}

// ==== grid layer ===================================================================

void TGeoMap::DrawGridLayer(TCanvas& c) {
  if (FShowGrat == sgNone) return;
  const bool lines = FShowGrat == sgLines || FShowGrat == sgPointsAndLines;
  const bool points = FShowGrat == sgPoints || FShowGrat == sgPointsAndLines;
  if (FCalibModel == cmParabolicIp) {
    for (Integer k = 0; k < detail::LineCount(FCalibData); ++k) {
      const TCalibLine& line = FCalibData.CalLines[static_cast<std::size_t>(k)];
      const Integer n = detail::PointCount(line);
      if (lines && n >= 3) DrawParabola(c, line);
      if (points)
        for (Integer p = 0; p < n; ++p) {
          const TPoint& pt = line.CalPoints[static_cast<std::size_t>(p)];
          DrawCalibMark(c, ControlPointOf(pt.X, pt.Y), FColorGratPoints);
        }
    }
    return;
  }
  if (FCalibModel == cmUndefined) return;
  const Integer nq = detail::QuadCount(FCalibData);
  if (nq >= (FCalibModel == cmBiquadraticPn ? 6 : 3)) {
    if (lines) DrawGraticule(c);
    if (FCalibModel == cmUTM && (FShowGrat == sgUTMGrid || FShowGrat == sgPointsAndUTMGrid))
      DrawUTMGrid(c);
  }
  if (points || (FCalibModel == cmUTM && FShowGrat == sgPointsAndUTMGrid))
    for (Integer q = 0; q < nq; ++q) {
      const TCalQuad& quad = FCalibData.CalQuads[static_cast<std::size_t>(q)];
      DrawCalibMark(c, ControlPointOf(quad.MapX, quad.MapY), FColorGratPoints);
    }
}

// The parabola fitted to a calibration line, traced over the window one map-image column (a
// parallel) or row (a meridian) at a time; beyond kMaxCurveSteps columns the steps widen so
// that the curve still crosses the window.
void TGeoMap::DrawParabola(TCanvas& c, const TCalibLine& Line) {
  c.Pen().SetColor(FColorGratLine);
  const bool parallel = Line.LineType == gtlParallel;
  TCurveFit fit(nullptr);
  fit.Init();
  for (Integer p = 0; p < detail::PointCount(Line); ++p) {
    const TPoint& pt = Line.CalPoints[static_cast<std::size_t>(p)];
    if (parallel)
      fit.EnterStatValue(pt.X, pt.Y);
    else
      fit.EnterStatValue(pt.Y, pt.X);
  }
  Double k0 = 0, k1 = 0, k2 = 0, quality = 0;
  fit.CalcParabolFit(k0, k1, k2, quality);
  auto curve = [&](Double u) { return std::nearbyint(k0 + k1 * u + k2 * u * u); };
  auto to = [&](Double u) {
    return parallel ? ControlPointOf(u, curve(u)) : ControlPointOf(curve(u), u);
  };
  const Double first = parallel ? FTopLeft.X : FTopLeft.Y;
  const Double end = first + (parallel ? ViewWidth() : ViewHeight()) / FMagnify;
  Double step = 1;
  if (!(end - first <= kMaxCurveSteps)) {
    if (!std::isfinite(end)) return;
    step = std::ceil((end - first) / kMaxCurveSteps);
  }
  Double u = first;
  TPoint pt = to(u);
  c.MoveTo(pt.X, pt.Y);
  for (Int64 n = 0; u < end && n <= kMaxCurveSteps; ++n) {
    u += step;
    const TPoint next = to(u);
    // A line to the pen's own position draws nothing (the end point is left out).
    if (next != pt) c.LineTo(next.X, next.Y);
    pt = next;
  }
}

// Parallels and meridians of the calibrated models as polylines through the model's pixels.
void TGeoMap::DrawGraticule(TCanvas& c) {
  const TCornerArray& k = FCalibData.Corners;
  const Double latMin = std::min(k[gcoBottomLeft].Latit, k[gcoBottomRight].Latit);
  const Double latMax = std::max(k[gcoTopLeft].Latit, k[gcoTopRight].Latit);
  const Double longMin = std::min(k[gcoTopLeft].Longit, k[gcoBottomLeft].Longit);
  const Double longMax = std::max(k[gcoTopRight].Longit, k[gcoBottomRight].Longit);
  c.Pen().SetColor(FColorGratLine);
  Integer segsPar = 10, segsMer = 10;
  switch (FCalibModel) {
    case cmBiquadraticPn:
    case cmMillerCylindrical:
      segsPar = segsMer = 100;
      break;
    case cmConicConformal:
      segsPar = 100;
      segsMer = 1;
      break;
    default:
      break;
  }
  // A polyline of Segs segments from (lat1, long1) to (lat2, long2).
  auto polyline = [&](Double lat1, Double long1, Double lat2, Double long2, Integer Segs) {
    std::vector<TPoint> pts;
    pts.reserve(static_cast<std::size_t>(Segs) + 1);
    for (Integer i = 0; i <= Segs; ++i) {
      Integer x = 0, y = 0;
      CalcPixelCoords(lat1 + i * (lat2 - lat1) / Segs, long1 + i * (long2 - long1) / Segs, x, y);
      pts.push_back(ControlPointOf(x, y));
    }
    c.Polyline(pts);
  };
  const Double dPar = GratDensity(latMax - latMin, FGratLineDist);
  if (dPar > 0)
    ForEachGridValue(
        std::trunc(latMin * dPar) / dPar, 1 / dPar, [&](Double v) { return latMax > v; },
        [&](Double v) { polyline(v, longMin, v, longMax, segsPar); });
  const Double dMer = GratDensity(longMax - longMin, FGratLineDist);
  if (dMer > 0)
    ForEachGridValue(
        std::trunc(longMin * dMer) / dMer, 1 / dMer, [&](Double v) { return longMax > v; },
        [&](Double v) { polyline(latMin, v, latMax, v, segsMer); });
}

// Lines of constant UTM northing and easting, each clipped to the map image.
void TGeoMap::DrawUTMGrid(TCanvas& c) {
  std::array<Double, 4> east{}, north{};
  for (std::size_t i = 0; i < 4; ++i) {
    Integer zone = 0;
    LatLongToUTM(FCalibData.Corners[i].Latit, FCalibData.Corners[i].Longit, FCalibData.Ellipsoid,
                 zone, east[i], north[i]);
  }
  const Double spanN = std::fabs(north[gcoTopLeft] - north[gcoBottomLeft]);
  if (!std::isfinite(spanN) || spanN == 0) return;
  Double D = 0;
  if (FUTMGridDist > 0) {
    D = 1.0 / FUTMGridDist;
  } else {
    D = 1 / Round125(spanN / 10);
    if (D > 1) D = 1;
  }
  if (!(D > 0) || !std::isfinite(D)) return;
  c.Pen().SetColor(FColorGratLine);
  // The map image in control pixels: the grid stays on it wherever the view is.
  const TPoint lo = ControlPointOf(0, 0), hi = ControlPointOf(FMapImgWidth, FMapImgHeight);
  TSLine sl(nullptr);
  auto draw = [&](TPoint a, TPoint b) {
    if (!sl.LineFrom2Points(a.X, a.Y, b.X, b.Y)) return;
    Double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!sl.ClipBox(lo.X, lo.Y, hi.X, hi.Y, x1, y1, x2, y2)) return;
    c.MoveTo(ControlCoord(x1), ControlCoord(y1));
    c.LineTo(ControlCoord(x2), ControlCoord(y2));
  };
  const Double step = 1 / D;
  const Double topN = north[gcoTopLeft];
  ForEachGridValue(
      std::trunc(north[gcoBottomLeft] * D) / D, step, [&](Double n) { return n < step + topN; },
      [&](Double n) {
        draw(ControlPointOf(0, CalcUTMyFromNorthingX(n, 0)),
             ControlPointOf(FMapImgWidth, CalcUTMyFromNorthingX(n, FMapImgWidth)));
      });
  const Double rightE = east[gcoBottomRight];
  ForEachGridValue(
      std::trunc(east[gcoBottomLeft] * D) / D, step, [&](Double e) { return e < rightE; },
      [&](Double e) {
        draw(ControlPointOf(CalcUTMxFromEastingY(e, 0), 0),
             ControlPointOf(CalcUTMxFromEastingY(e, FMapImgHeight), FMapImgHeight));
      });
}

// ==== landmarks =====================================================================

void TGeoMap::DrawLandMarkLayer(TCanvas& c) {
  c.Pen().SetColor(0x00FF00);
  const Integer W = ViewWidth(), H = ViewHeight();
  Double p = 1;
  if (FLMRandSampleLimit < FNumLandMarks) {
    // The window's corners as a quadrilateral of positions (validity ignored).
    TCornerArray window{};
    const TPoint corners[4] = {{0, 0}, {0, H}, {W, H}, {W, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
      const TPoint m = ControlToMapImage(corners[i]);
      Boolean valid = false;
      window[i] = {CalcLatitude(m, valid), CalcLongitude(m, valid)};
    }
    Integer n = 0;
    for (Integer i = 0; i < FNumLandMarks; ++i) {
      const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
      if (FLMClassVisible[lm.ClassFlag] && PositionInMap(lm.Latitude, lm.Longitude, window)) ++n;
    }
    if (FLMRandSampleLimit < n) p = static_cast<Double>(FLMRandSampleLimit) / n;
  }
  for (Integer i = 0; i < FNumLandMarks; ++i) {
    const TLandMark& lm = FLandMarks[static_cast<std::size_t>(i)];
    if (!FLMClassVisible[lm.ClassFlag] || !BRandom(p)) continue;
    if (OnDrawLandmark) {
      // The handler may change the list: it sees, and the layer draws, a copy.
      const TLandMark copy = lm;
      DrawLandMark(c, copy, false);
    } else {
      DrawLandMark(c, lm, false);
    }
  }
}

// Draws a landmark at its control point when it is on the map: OnDrawLandmark first, then,
// unless handled and when strictly inside the window, the symbol (the highlight's colours for
// the highlighted one) and the caption (not for the highlight). True when drawn.
bool TGeoMap::DrawLandMark(TCanvas& c, const TLandMark& LM, bool HighLight) {
  Integer x = 0, y = 0;
  if (!CalcPixelCoords(LM.Latitude, LM.Longitude, x, y)) return false;
  const TPoint P = ControlPointOf(x, y);
  bool handled = false;
  if (OnDrawLandmark) OnDrawLandmark(this, handled, c, P, LM);
  if (handled || !(P.X > 0 && P.X < ViewWidth() && P.Y > 0 && P.Y < ViewHeight())) return false;
  const TSymbolProperties& s = LM.SymbolProps;
  DrawLandMarkSymbolOnCanvas(c, P.X, P.Y, s.Kind, HighLight ? FHighLMColFG : s.FGColor,
                             HighLight ? FHighLMColBG : s.BGColor, s.Size, s.Direction, s.Length,
                             HighLight ? FHighLMTrans : s.Transparent);
  if (!HighLight && LM.Caption.Text.Length() > 0) DrawCaption(c, LM.Caption, P);
  return true;
}

void TGeoMap::DrawCaption(TCanvas& c, const TLMTextProperties& Cap, TPoint P) {
  TFont& f = c.Font();
  c.Brush().SetColor(Cap.BGColor);
  c.Brush().SetStyle(Cap.Transparent ? bsClear : bsSolid);
  f.SetColor(Cap.FGColor);
  f.SetSize(Cap.Size);
  f.SetStyle(Cap.FontStyles);
  f.SetName(Cap.FontName);
  // The rotation is set for every caption, so that an upright one follows a rotated one.
  f.SetOrientation(Cap.Direction * 10);
  if (Cap.Direction != 0) {
    f.SetCharset(DEFAULT_CHARSET);
    f.SetQuality(fqAntialiased);
    f.SetPitch(fpDefault);
  }
  const String text = AnsiToString(Cap.Text.View());
  const TSize ext = c.TextExtent(text);
  const Integer hw = ext.cx / 2, hh = ext.cy / 2;
  const Double a = Cap.Direction / 180.0 * std::numbers::pi;
  const Integer m =
      Cap.HAlignment == taLeftJustify ? 0 : (Cap.HAlignment == taRightJustify ? 2 : 1);
  const Integer k = Cap.VAlignment == vaTop ? 0 : (Cap.VAlignment == vaCenter ? 1 : 2);
  const Double ox = -m * hw * std::cos(a) - k * hh * std::sin(a);
  const Double oy = m * hw * std::sin(a) - k * hh * std::cos(a);
  c.TextOut(ControlCoord(P.X + static_cast<Double>(Cap.dx) + Round(ox)),
            ControlCoord(P.Y + static_cast<Double>(Cap.dy) + Round(oy)), text);
}

void TGeoMap::DrawHighLightedLandMark(TCanvas& c) {
  if (FHighLM < 1 || FHighLM > FNumLandMarks) return;
  const TLandMark lm = FLandMarks[static_cast<std::size_t>(FHighLM - 1)];
  if (FLMClassVisible[lm.ClassFlag]) DrawLandMark(c, lm, true);
}

// ==== mouse trace ====================================================================

void TGeoMap::DrawMouseTrace(TBitmap& Bitmap) {
  if (FNumMTrace <= 0) return;
  TCanvas& c = Bitmap.Canvas();
  const TColor penColor = c.Pen().Color();
  const Integer penWidth = c.Pen().Width();
  const TPenStyle penStyle = c.Pen().Style();
  const TBrushStyle brushStyle = c.Brush().Style();
  for (Integer i = 1; i < FNumMTrace; ++i) {
    const TColoredPoint& a = FMTrace[static_cast<std::size_t>(i - 1)];
    const TColoredPoint& b = FMTrace[static_cast<std::size_t>(i)];
    if ((a.Flag & 1) != 0) continue;
    c.Pen().SetColor(b.Color);
    c.Pen().SetMode((b.Flag & 2) != 0 ? pmXor : pmCopy);
    const TPoint pa = ControlPointOf(std::nearbyint(a.X), std::nearbyint(a.Y));
    const TPoint pb = ControlPointOf(std::nearbyint(b.X), std::nearbyint(b.Y));
    c.MoveTo(pa.X, pa.Y);
    c.LineTo(pb.X, pb.Y);
    c.Pen().SetMode(pmCopy);
  }
  c.Pen().SetColor(penColor);
  c.Pen().SetWidth(penWidth);
  c.Pen().SetStyle(penStyle);
  c.Brush().SetStyle(brushStyle);
}

void TGeoMap::ClearMouseTrace() {
  FNumMTrace = 0;
  Paint();
}

TColoredPoint TGeoMap::GetMTracePoint(Integer idx) const {
  if (idx < 1 || idx > FNumMTrace) return {0, 0, 0xFFFF, 0};
  TColoredPoint r = FMTrace[static_cast<std::size_t>(idx - 1)];
  Integer x = 0, y = 0;
  if (!detail::RoundPixel(r.X, x) || !detail::RoundPixel(r.Y, y)) {
    r.Flag = 0xFFFF;
    return r;
  }
  Boolean valid = false;
  const Double lat = CalcLatitude(x, y, valid);
  const Double lon = CalcLongitude(x, y, valid);
  if (valid) {
    r.X = lon;
    r.Y = lat;
  } else {
    r.Flag = 0xFFFF;
  }
  return r;
}

}  // namespace kyt
