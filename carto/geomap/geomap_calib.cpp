// TGeoMap: calibration reference data, model fits and conversions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_univconst.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_vector.h"

namespace kyt {

namespace {

constexpr Double kPi = std::numbers::pi;
// Degrees to radians. Quads and lines hold degrees, except that cmUTM quads hold northing and
// easting, so this factor is applied just before the trigonometry.
constexpr Double kDeg = kPi / 180.0;
// In metres, which makes the Resolution computed in CalcExtentsAndResolution metres per pixel.
constexpr Double kEarthRadius = 6378000.0;
// Scale on the central meridian of a UTM zone. It multiplies the transverse Mercator coordinates
// before the false offsets are added, so that results are in the same grid as the northings and
// eastings entered as cmUTM quads.
constexpr Double kUTMScale = 0.9996;
constexpr Double kUTMFalseEasting = 500000.0;
// Added for southern zones alone, which keeps northings south of the equator positive.
constexpr Double kUTMFalseNorthing = 10000000.0;

// c1 + c2 u + c3 v and c1 + c2 u + c3 v + c4 u^2 + c5 u v + c6 v^2.
Double Affine(const std::array<Double, 3>& c, Double u, Double v) {
  return c[0] + c[1] * u + c[2] * v;
}
Double Biquadratic(const std::array<Double, 6>& c, Double u, Double v) {
  // The order of the terms is a contract with the rows built in CalcBiquadraticCalibration:
  // coefficient i belongs to regressor i, so a change on one side must be made on the other.
  return c[0] + c[1] * u + c[2] * v + c[3] * u * u + c[4] * u * v + c[5] * v * v;
}

// The least-squares coefficients of the design rows (one vector of n regressors per quad)
// for each of the two right-hand sides; a failed solve leaves its coefficients 0. Every solve
// gets a fresh copy of the design matrix, which the solver overwrites.
template <std::size_t N>
void SolveLeastSquares(const std::vector<std::array<Double, N>>& Rows,
                       const std::array<std::vector<Double>, 2>& Rhs,
                       std::array<std::array<Double, N>, 2>& Coef) {
  const auto m = static_cast<Integer>(Rows.size());
  TMatrix design(nullptr);
  // TMatrix takes the column first and the row second, both counted from 1, while the std::array
  // rows count from 0; hence the shifts by one in the loops below.
  design.Resize(static_cast<Integer>(N), m);
  for (Integer r = 1; r <= m; ++r)
    for (Integer c = 1; c <= static_cast<Integer>(N); ++c)
      design.SetVal(c, r, Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]);
  for (std::size_t k = 0; k < 2; ++k) {
    // Cleared before the solve so that the continue below leaves zeros and not values from an
    // earlier fit.
    Coef[k].fill(0);
    TMatrix a(nullptr);
    a.Assign(&design);
    TVector b(nullptr), x(nullptr);
    b.Resize(m);
    for (Integer r = 1; r <= m; ++r) b.SetVal(r, Rhs[k][static_cast<std::size_t>(r - 1)]);
    x.Resize(static_cast<Integer>(N));
    Boolean nearSingular = false;
    if (!SolveBySingValDecomp(&a, &b, &x, nearSingular)) continue;
    for (std::size_t c = 0; c < N; ++c) Coef[k][c] = x.GetVal(static_cast<Integer>(c + 1));
  }
}

// Nearest and second-nearest of a set of candidates by distance (both starting at 1e20 and
// index -1): a candidate replaces the nearest only when strictly nearer, otherwise the second
// when strictly nearer than that.
struct TNearestTwo {
  // f is the nearest and d the second-nearest index. d stays -1 until two candidates have been
  // taken, so callers test d < 0 to detect fewer than two usable lines. Offering distances 5, 3, 4
  // in turn ends with 3 as nearest and 4 as second: 3 pushes 5 down to second place, then 4
  // replaces it.
  Integer f = -1, d = -1;
  Double df = 1e20, dd = 1e20;
  void Offer(Integer ix, Double dist) {
    if (dist < df) {
      // The old nearest has to move to second place before f and df are overwritten.
      d = f;
      dd = df;
      f = ix;
      df = dist;
    } else if (dist < dd) {
      d = ix;
      dd = dist;
    }
  }
};

}  // namespace

// ==== reference data
// ===============================================================================

void TGeoMap::AddRemoveRefit(Boolean LineMatrix) {
  // The order matters: the line matrix and the model coefficients must be current before the
  // extents are taken, because those are computed through the model's own pixel-to-position
  // conversion. Callers that changed only quads pass false, since quads do not feed the line
  // matrix.
  if (LineMatrix) RecalcGratMat();
  FitCurrentModel();
  CalcExtentsAndResolution();
  Paint();
}

// Adds a pixel to the graticule line of this kind and value, opening a new line when there is none
// and room is left. Returns false when the line table or the line's point list is full; the refit
// and repaint run in that case too.
Boolean TGeoMap::AddCalibPoint(TGratLineKind GratLineKind, Double LineValue, Integer PixPosX,
                               Integer PixPosY) {
  if (FCalibModel != cmParabolicIp)
    RaiseError(u"current calibration model does not support this version of AddCalibPoint");
  Boolean stored = false;
  const Integer nLines = detail::LineCount(FCalibData);
  Integer found = -1;
  for (Integer k = 0; k < nLines && found < 0; ++k) {
    const TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(k)];
    // Values are compared exactly, so 45 and 45.0001 are two separate lines. This also keeps lines
    // added here unique by kind and value, which the interpolation between two lines relies on for
    // a nonzero divisor.
    if (l.LineType == GratLineKind && l.LineValue == LineValue) found = k;
  }
  if (found < 0 && nLines < MaxCalLines) {
    TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(nLines)];
    // The slot may still hold a line that was removed earlier, so it is reset before use.
    l = TCalibLine{};
    l.LineType = GratLineKind;
    l.LineValue = LineValue;
    FCalibData.NumCalLines = nLines + 1;
    found = nLines;
  }
  if (found >= 0) {
    TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(found)];
    const Integer n = detail::PointCount(l);
    if (n < MaxCalLinePoints) {
      l.CalPoints[static_cast<std::size_t>(n)] = {PixPosX, PixPosY};
      l.NumPoints = n + 1;
      stored = true;
    }
  }
  AddRemoveRefit(true);
  return stored;
}

// Appends the quad without looking for duplicates; a point entered twice simply weighs double in
// the least-squares fits. A full table changes nothing, so it leads to a repaint without a refit.
Boolean TGeoMap::AddQuad(const TCalQuad& Quad) {
  const Integer n = detail::QuadCount(FCalibData);
  if (n >= MaxCalQuads) {
    Paint();
    return false;
  }
  FCalibData.CalQuads[static_cast<std::size_t>(n)] = Quad;
  FCalibData.NumCalQuads = n + 1;
  AddRemoveRefit(false);
  return true;
}

Boolean TGeoMap::AddCalibPoint(Double Latit, Double Longit, Integer PixPosX, Integer PixPosY) {
  if (FCalibModel != cmBiquadraticPn && FCalibModel != cmConicConformal &&
      FCalibModel != cmMillerCylindrical && FCalibModel != cmEquiRect)
    RaiseError(u"current calibration model does not support this version of AddCalibPoint");
  return AddQuad({Latit, Longit, PixPosX, PixPosY});
}

Boolean TGeoMap::AddCalibPoint(Double Northing, Double Easting, Integer Zone,
                               THemisphere Hemisphere, Integer PixPosX, Integer PixPosY) {
  if (FCalibModel != cmUTM)
    RaiseError(u"current calibration model does not support this version of AddCalibPoint");
  // All quads go into one linear fit, and eastings count from the central meridian of their zone,
  // so points from another zone or hemisphere cannot be mixed with those of the map.
  if (Zone < 1 || Zone > 60 || Zone != FCalibData.UTMZone ||
      (Hemisphere == hemiSouth) != FCalibData.UTMSouth)
    RaiseError(u"UTM zone parameter changed");
  // Northing takes the Latitude field and easting the Longitude field. The fit, CalibQuality,
  // RestoreLastDeletedCalPoint and the UTM conversions all depend on this placement.
  return AddQuad({Northing, Easting, PixPosX, PixPosY});
}

// Removes a point whose kind, value and pixel all match exactly, unlike the overload that takes
// the nearest one. It does not save the point for RestoreLastDeletedCalPoint.
Boolean TGeoMap::RemoveCalibPoint(TGratLineKind GratLineKind, Double LineValue, Integer PixPosX,
                                  Integer PixPosY) {
  if (FCalibModel != cmParabolicIp)
    RaiseError(u"current calibration model does not support this version of RemoveCalibPoint");
  Boolean removed = false;
  const Integer nLines = detail::LineCount(FCalibData);
  for (Integer k = 0; k < nLines; ++k) {
    TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(k)];
    if (l.LineType != GratLineKind || l.LineValue != LineValue) continue;
    const Integer n = detail::PointCount(l);
    for (Integer p = 0; p < n; ++p) {
      if (l.CalPoints[static_cast<std::size_t>(p)] != TPoint{PixPosX, PixPosY}) continue;
      // The last point fills the gap, so the points do not keep their order; the parabola fit does
      // not need it.
      l.CalPoints[static_cast<std::size_t>(p)] = l.CalPoints[static_cast<std::size_t>(n - 1)];
      l.NumPoints = n - 1;
      if (l.NumPoints == 0) {
        // An emptied line is replaced by the last line of the table. From here l refers to that
        // other line, so the loops must end without using it again.
        l = FCalibData.CalLines[static_cast<std::size_t>(nLines - 1)];
        FCalibData.NumCalLines = nLines - 1;
      }
      removed = true;
      break;
    }
    break;  // only the first line of that kind and value
  }
  AddRemoveRefit(true);
  return removed;
}

// Removes the calibration point nearest to the given pixel, however far away it is, and keeps a
// copy for RestoreLastDeletedCalPoint. Of several points at the same distance, the first one found
// goes.
Boolean TGeoMap::RemoveCalibPoint(Integer PixPosX, Integer PixPosY) {
  Boolean removed = false;
  auto dist = [&](Integer x, Integer y) {
    // Computed in Double, so that large pixel differences do not overflow when squared. The
    // squared distance is enough for comparing: an offset of 3 and 4 gives 25, and no root is
    // taken.
    const Double dx = static_cast<Double>(x) - PixPosX, dy = static_cast<Double>(y) - PixPosY;
    return dx * dx + dy * dy;
  };
  if (FCalibModel == cmParabolicIp) {
    Double best = static_cast<Double>(uc_MaxDouble);
    Integer bl = -1, bp = -1;
    const Integer nLines = detail::LineCount(FCalibData);
    for (Integer k = 0; k < nLines; ++k) {
      const TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(k)];
      for (Integer p = 0; p < detail::PointCount(l); ++p) {
        const TPoint& pt = l.CalPoints[static_cast<std::size_t>(p)];
        const Double d = dist(pt.X, pt.Y);
        if (d < best) {
          best = d;
          bl = k;
          bp = p;
        }
      }
    }
    if (bl >= 0) {
      TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(bl)];
      // The copy is a line of its own with a single point, and must be taken before the moves
      // below overwrite that point and perhaps the whole line.
      FParaIpOops = TCalibLine{};
      FParaIpOops.LineType = l.LineType;
      FParaIpOops.LineValue = l.LineValue;
      FParaIpOops.NumPoints = 1;
      FParaIpOops.CalPoints[0] = l.CalPoints[static_cast<std::size_t>(bp)];
      FRestoreParaIpOK = true;
      const Integer n = detail::PointCount(l);
      l.CalPoints[static_cast<std::size_t>(bp)] = l.CalPoints[static_cast<std::size_t>(n - 1)];
      l.NumPoints = n - 1;
      if (l.NumPoints == 0) {
        l = FCalibData.CalLines[static_cast<std::size_t>(nLines - 1)];
        FCalibData.NumCalLines = nLines - 1;
      }
      removed = true;
    }
  } else if (FCalibModel != cmUndefined) {
    Double best = static_cast<Double>(uc_MaxDouble);
    Integer bq = -1;
    const Integer n = detail::QuadCount(FCalibData);
    for (Integer q = 0; q < n; ++q) {
      const TCalQuad& quad = FCalibData.CalQuads[static_cast<std::size_t>(q)];
      const Double d = dist(quad.MapX, quad.MapY);
      if (d < best) {
        best = d;
        bq = q;
      }
    }
    if (bq >= 0) {
      // Saved before the last quad is moved into its place.
      FBiQuadOops = FCalibData.CalQuads[static_cast<std::size_t>(bq)];
      FRestoreBiQuadOK = true;
      FCalibData.CalQuads[static_cast<std::size_t>(bq)] =
          FCalibData.CalQuads[static_cast<std::size_t>(n - 1)];
      FCalibData.NumCalQuads = n - 1;
      removed = true;
    }
  }
  AddRemoveRefit(true);
  return removed;
}

void TGeoMap::RestoreLastDeletedCalPoint() {
  if (FCalibModel == cmParabolicIp) {
    if (!FRestoreParaIpOK) return;
    // Cleared before the point is added again, so one deletion can be restored once. The point
    // returns at the end of its list, not at its former index.
    FRestoreParaIpOK = false;
    AddCalibPoint(FParaIpOops.LineType, FParaIpOops.LineValue, FParaIpOops.CalPoints[0].X,
                  FParaIpOops.CalPoints[0].Y);
  } else if (FCalibModel != cmUndefined) {
    if (!FRestoreBiQuadOK) return;
    FRestoreBiQuadOK = false;
    // Under cmUTM the saved quad holds northing and easting. Passing the map's current zone and
    // hemisphere satisfies the zone check of that overload.
    if (FCalibModel == cmUTM)
      AddCalibPoint(FBiQuadOops.Latitude, FBiQuadOops.Longitude, FCalibData.UTMZone,
                    UTMHemisphere(), FBiQuadOops.MapX, FBiQuadOops.MapY);
    else
      AddCalibPoint(FBiQuadOops.Latitude, FBiQuadOops.Longitude, FBiQuadOops.MapX,
                    FBiQuadOops.MapY);
  }
}

void TGeoMap::ClearCalibData() {
  FCalibData.NumCalLines = 0;
  for (TCalibLine& l : FCalibData.CalLines) l.NumPoints = 0;
  FCalibData.Corners = TCornerArray{};
  FCalibData.Resolution = 0;
  // No zone passes the range check in AddCalibPoint while this is -1, so a UTM zone has to be set
  // before UTM points can be added.
  FCalibData.UTMZone = -1;
  FCalibData.UTMSouth = false;
  FCalibData.Ellipsoid = gelWGS84;
  // The empty state is one zero row with its fitted flag at 0, the same as RecalcGratMat leaves
  // when it has too few lines. The searches over the matrix skip that row by its flag.
  FGratMat->Resize(5, 1);
  FGratMat->Fill(0);
  FGratFitted.assign(1, 0);
  FCalibData.CalQuads.fill(TCalQuad{});
  FCalibData.NumCalQuads = 0;
  FEquRectPLSP = {};
  FEquRectSPPL = {};
  FCalParsPLSP = {};
  FCalParsSPPL = {};
  Paint();
}

void TGeoMap::SetCalibModel(TCalibModel Value) {
  // The stored lines and quads are kept when the model changes; the new model is fitted to the
  // same data.
  FCalibModel = Value;
  RecalcCalibration();
}

void TGeoMap::RecalcCalibration() {
  AddRemoveRefit(true);
}

// ==== model fits
// ===================================================================================

void TGeoMap::FitCurrentModel() {
  switch (FCalibModel) {
    case cmBiquadraticPn:
      CalcBiquadraticCalibration();
      break;
    case cmConicConformal:
      CalcConicCalibration();
      break;
    case cmMillerCylindrical:
      CalcMillerCylCalibration();
      break;
    // Both models are linear between pixels and the two position fields, which hold degrees in one
    // case and northing and easting in the other.
    case cmEquiRect:
    case cmUTM:
      CalcEquiRectCalibration();
      break;
    // cmParabolicIp lands here because its curves are fitted in RecalcGratMat.
    default:
      break;
  }
}

void TGeoMap::CalcEquiRectCalibration() {
  // Zeroed first, so that removing the last quad leaves no old coefficients behind.
  FEquRectPLSP = {};
  FEquRectSPPL = {};
  const Integer n = detail::QuadCount(FCalibData);
  if (n <= 0) return;
  std::vector<std::array<Double, 3>> pix, pos;
  std::array<std::vector<Double>, 2> latLong, xy;
  for (Integer q = 0; q < n; ++q) {
    const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    // The regressors are in the order that Affine expects: constant, first variable, second
    // variable.
    pix.push_back({1.0, static_cast<Double>(c.MapX), static_cast<Double>(c.MapY)});
    pos.push_back({1.0, c.Latitude, c.Longitude});
    // Index 0 is latitude or northing and index 1 longitude or easting; for xy, 0 is the column
    // and 1 the row. PixelToPosition and CalcPixelCoords pick their coefficients by the same
    // indices.
    latLong[0].push_back(c.Latitude);
    latLong[1].push_back(c.Longitude);
    xy[0].push_back(c.MapX);
    xy[1].push_back(c.MapY);
  }
  SolveLeastSquares(pix, latLong, FEquRectPLSP);
  // The reverse direction is fitted separately and not obtained by inverting the first fit. With
  // points that do not fit exactly, converting a pixel to a position and back may therefore not
  // return quite the same pixel.
  SolveLeastSquares(pos, xy, FEquRectSPPL);
}

void TGeoMap::CalcBiquadraticCalibration() {
  FCalParsPLSP = {};
  FCalParsSPPL = {};
  const Integer n = detail::QuadCount(FCalibData);
  if (n <= 0) return;
  std::vector<std::array<Double, 6>> pix, pos;
  std::array<std::vector<Double>, 2> latLong, xy;
  for (Integer q = 0; q < n; ++q) {
    const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    // Products of the integer pixels are formed in 64 bits, as integers.
    const Int64 X = c.MapX, Y = c.MapY;
    // In the term order of Biquadratic; pixel (2, 3) gives the row 1, 2, 3, 4, 6, 9.
    pix.push_back({1.0, static_cast<Double>(X), static_cast<Double>(Y), static_cast<Double>(X * X),
                   static_cast<Double>(X * Y), static_cast<Double>(Y * Y)});
    pos.push_back({1.0, c.Latitude, c.Longitude, c.Latitude * c.Latitude, c.Latitude * c.Longitude,
                   c.Longitude * c.Longitude});
    latLong[0].push_back(c.Latitude);
    latLong[1].push_back(c.Longitude);
    xy[0].push_back(c.MapX);
    xy[1].push_back(c.MapY);
  }
  SolveLeastSquares(pix, latLong, FCalParsPLSP);
  SolveLeastSquares(pos, xy, FCalParsSPPL);
}

// The straight-line fits are undefined when all longitudes (or all latitude terms) are equal;
// the model then reports every conversion invalid until a fit can be made.
void TGeoMap::CalcMillerCylCalibration() {
  const Integer n = detail::QuadCount(FCalibData);
  if (n < 3) return;
  TCurveFit fx(nullptr), fy(nullptr);
  for (Integer q = 0; q < n; ++q) {
    const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    fx.EnterStatValue(c.Longitude * kDeg, c.MapX);
    // In the Miller projection the row is linear in this logarithm, and the fit's slope takes up
    // the constant factor. Latitude 0 gives log(tan(45 degrees)) = 0, so the fitted offset is the
    // row of the equator; latitude 45 gives log(tan(63 degrees)), about 0.674.
    fy.EnterStatValue(std::log(std::tan(0.4 * c.Latitude * kDeg + kPi / 4)), c.MapY);
  }
  Double k = 0, d = 0, quality = 0;
  std::array<std::array<Double, 2>, 2> par{};
  try {
    fx.CalcLinFit(k, d, quality);
    // Row 1 of the table serves longitude and row 0 latitude, as PixelToPosition selects them. The
    // results stay in the local par until both fits have succeeded, so a failure of the second
    // cannot leave a half-updated pair.
    par[1] = {k, d};
    fy.CalcLinFit(k, d, quality);
    par[0] = {k, d};
  } catch (const EKYTMath2Error&) {
    FMillercylPar = {};
    FMillerFitValid = false;
    return;
  }
  FMillercylPar = par;
  FMillerFitValid = true;
}

// A candidate apex for which a straight-line fit is undefined (all quads at one distance from
// it, or fewer than two quads off its row, or all at one angle about it) is passed over; when
// no candidate of the whole search can be fitted, the model reports every conversion invalid.
void TGeoMap::CalcConicCalibration() {
  const Integer n = detail::QuadCount(FCalibData);
  if (n < 3) return;
  Integer minX = GrafBmp->Width(), minY = GrafBmp->Height(), maxX = 0, maxY = 0;
  for (Integer q = 0; q < n; ++q) {
    const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    minX = std::min(minX, c.MapX);
    maxX = std::max(maxX, c.MapX);
    minY = std::min(minY, c.MapY);
    maxY = std::max(maxY, c.MapY);
  }
  // The search starts at the middle of the box around the quads; quads from column 100 to 700 give
  // 400. The sum is formed in 64 bits so that it cannot overflow.
  Int64 cx = (Int64{minX} + maxX) / 2, cy = (Int64{minY} + maxY) / 2;
  Double bestErr = 1e10;
  std::array<Double, 6> best{};
  bool saved = false;
  TCurveFit fit(nullptr);
  // A coarse-to-fine search for the apex of the cone. Each round tries 5 x 5 positions about the
  // centre, at first up to 2000000 pixels away, then halves the step. The step goes from 1000000
  // to 1 in 20 rounds, which makes at most 500 candidates.
  for (Int64 step = 1000000; step > 0; step /= 2) {
    for (int i = -2; i <= 2; ++i) {
      for (int j = -2; j <= 2; ++j) {
        const Double X0 = static_cast<Double>(cx + i * step);
        const Double Y0 = static_cast<Double>(cy + j * step);
        fit.Init();
        for (Integer q = 0; q < n; ++q) {
          const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
          // For a given apex, latitude is taken as linear in the distance from it, and further
          // down longitude as linear in the angle about it.
          fit.EnterStatValue(std::hypot(c.MapX - X0, c.MapY - Y0), c.Latitude);
        }
        Double latSlope = 0, latOffset = 0, longSlope = 0, longOffset = 0, quality = 0;
        try {
          fit.CalcLinFit(latSlope, latOffset, quality);
        } catch (const EKYTMath2Error&) {
          continue;
        }
        Double e1 = 0;
        for (Integer q = 0; q < n; ++q) {
          const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
          const Double r = std::hypot(c.MapX - X0, c.MapY - Y0);
          const Double e = c.Latitude - latSlope * r - latOffset;
          e1 += e * e;
        }
        // Root mean square of the latitude residuals, in degrees, so that it can be combined with
        // the longitude error below.
        e1 = std::sqrt(e1 / n);
        fit.Init();
        for (Integer q = 0; q < n; ++q) {
          const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
          // A quad on the apex row would divide by zero, so it takes no part in the angle fit; the
          // residual loop leaves out the same quads.
          if (c.MapY != Y0)
            fit.EnterStatValue(std::atan((c.MapX - X0) / (c.MapY - Y0)), c.Longitude);
        }
        try {
          fit.CalcLinFit(longSlope, longOffset, quality);
        } catch (const EKYTMath2Error&) {
          continue;
        }
        Double e2 = 0;
        for (Integer q = 0; q < n; ++q) {
          const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
          if (c.MapY == Y0) continue;
          const Double e =
              c.Longitude - longSlope * std::atan((c.MapX - X0) / (c.MapY - Y0)) - longOffset;
          e2 += e * e;
        }
        e2 = std::sqrt(e2 / n);
        // bestErr carries over from round to round, so a finer round replaces the result only when
        // it is really better. An error that is not a number fails the comparison and is not
        // saved.
        if (e1 * e1 + e2 * e2 < bestErr) {
          bestErr = e1 * e1 + e2 * e2;
          best = {X0, Y0, latSlope, latOffset, longSlope, longOffset};
          saved = true;
        }
      }
    }
    // Without a saved candidate the search stays about the same centre.
    if (saved) {
      // The next round looks around the best apex of all rounds so far, which need not come from
      // the round just finished.
      cx = static_cast<Int64>(std::nearbyint(best[0]));
      cy = static_cast<Int64>(std::nearbyint(best[1]));
    }
  }
  FConicPars = best;
  FConicFitValid = saved;
}

Boolean TGeoMap::RecalcGratMat() {
  const Integer nLines = detail::LineCount(FCalibData);
  FGratMat->Resize(5, nLines);
  // At least one flag is kept even without lines, matching the smallest matrix used elsewhere.
  FGratFitted.assign(static_cast<std::size_t>(std::max(FGratMat->NrOfRows(), 1)), 0);
  TCurveFit fit(nullptr);
  Integer fittedParallels = 0, fittedMeridians = 0;
  for (Integer k = 1; k <= nLines; ++k) {
    const TCalibLine& l = FCalibData.CalLines[static_cast<std::size_t>(k - 1)];
    fit.Init();
    // Columns of a row: 1 the kind (1 for a parallel, 0 for a meridian), 2 the latitude or
    // longitude, 3 to 5 the parabola coefficients from constant to square term.
    FGratMat->SetVal(1, k, l.LineType == gtlParallel ? 1.0 : 0.0);
    FGratMat->SetVal(2, k, l.LineValue);
    const Integer n = detail::PointCount(l);
    // Three points are needed to determine a parabola. A line with fewer keeps its row, but its
    // flag stays 0 and the conversions pass over it.
    if (n <= 2) continue;
    for (Integer p = 0; p < n; ++p) {
      const TPoint& pt = l.CalPoints[static_cast<std::size_t>(p)];
      // A parallel runs mostly across the map and is fitted as row over column; a meridian runs
      // mostly down it, where one column may have many rows, so it is fitted as column over row.
      if (l.LineType == gtlParallel)
        fit.EnterStatValue(pt.X, pt.Y);
      else
        fit.EnterStatValue(pt.Y, pt.X);
    }
    Double k0 = 0, k1 = 0, k2 = 0, quality = 0;
    fit.CalcParabolFit(k0, k1, k2, quality);
    FGratMat->SetVal(3, k, k0);
    FGratMat->SetVal(4, k, k1);
    FGratMat->SetVal(5, k, k2);
    FGratFitted[static_cast<std::size_t>(k - 1)] = 1;
    ++(l.LineType == gtlParallel ? fittedParallels : fittedMeridians);
  }
  // Interpolation needs two fitted lines of each kind. With three parallels and one meridian all
  // fits are dropped, and the map converts neither latitude nor longitude.
  if (fittedParallels >= 2 && fittedMeridians >= 2) return true;
  FGratMat->Resize(5, 1);
  FGratMat->Fill(0);
  FGratFitted.assign(1, 0);
  return false;
}

void TGeoMap::CalibQuality(Double& QualX, Double& QualY) {
  // Zero is also the answer for the two models that are not fitted to quads.
  QualX = 0;
  QualY = 0;
  if (FCalibModel == cmParabolicIp || FCalibModel == cmUndefined) return;
  TCurveFit fx(nullptr), fy(nullptr);
  for (Integer q = 0; q < detail::QuadCount(FCalibData); ++q) {
    const TCalQuad& c = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    Integer x = 0, y = 0;
    // Under cmUTM the quads hold northing and easting.
    if (FCalibModel == cmUTM)
      CalcPixelCoordsUTM(c.Latitude, c.Longitude, x, y);
    else
      CalcPixelCoords(c.Latitude, c.Longitude, x, y);
    // Pairs the pixel that the fitted model predicts for the quad's position with the pixel that
    // was entered, columns and rows apart.
    fx.EnterStatValue(x, c.MapX);
    fy.EnterStatValue(y, c.MapY);
  }
  Integer nd = 0;
  Double mx, my, sx, sy, md, sd = 0, r;
  fx.CalcStatistics(nd, mx, my, sx, sy, md, sd, r);
  QualX = sd;
  fy.CalcStatistics(nd, mx, my, sx, sy, md, sd, r);
  QualY = sd;
}

void TGeoMap::CalcExtentsAndResolution() {
  const Integer W = GrafBmp->Width(), H = GrafBmp->Height();
  Boolean valid = false;
  auto at = [&](Integer x, Integer y) {
    // A failed conversion returns 0, so valid is not consulted here: without a usable fit the
    // corners become latitude 0, longitude 0.
    return TCoords{CalcLatitude(x, y, valid), CalcLongitude(x, y, valid)};
  };
  FCalibData.Corners[gcoTopLeft] = at(0, 0);
  FCalibData.Corners[gcoBottomLeft] = at(0, H);
  FCalibData.Corners[gcoBottomRight] = at(W, H);
  FCalibData.Corners[gcoTopRight] = at(W, 0);
  const TCoords p1 = at(0, H / 2), p2 = at(W, H / 2);
  // Guards the division by the width at the end.
  if (W < 1) {
    FCalibData.Resolution = 0;
    return;
  }
  // The length of the middle line: the great circle between its ends, and for a line that
  // spans more than 180 degrees of longitude (where that great circle runs the other way
  // round the earth) the length along the parallel of its mean latitude.
  const Double span = p2.Longit - p1.Longit;
  // A world map from -170 to 170 on the equator spans 340 degrees, about 37848 km, whereas the
  // great circle would give the 20 degrees on the far side. A map across the date line, from 170
  // to -170, has a span of -340 and rightly takes the great circle.
  const Double d =
      span > 180
          ? kEarthRadius * std::fabs(std::cos((p1.Latit + p2.Latit) / 2 * kDeg)) * span * kDeg
          : SphereGreatCircleDist(kEarthRadius, p1.Latit, p1.Longit, p2.Latit, p2.Longit);
  FCalibData.Resolution = d / W;
}

// ==== conversions
// ==================================================================================

// Latitude (or longitude) at pixel (x, y) interpolated between the two nearest fitted
// parallels (meridians); false with fewer than two fitted lines of the kind.
Boolean TGeoMap::ParabolicIp(Boolean Latitude, Integer x, Integer y, Double& Result) const {
  const Double kind = Latitude ? 1.0 : 0.0;
  // A parallel gives the row from the column, a meridian the column from the row.
  const Double u = Latitude ? x : y, v = Latitude ? y : x;
  TNearestTwo near;
  const TMatrix& g = *FGratMat;
  const Integer rows = g.NrOfRows();
  for (Integer k = 1; k <= rows; ++k) {
    if (!FGratFitted[static_cast<std::size_t>(k - 1)] || g.GetVal(1, k) != kind) continue;
    // The distance is measured along the row for parallels and along the column for meridians, not
    // at right angles to the curve.
    near.Offer(k, std::fabs(v - (g.GetVal(3, k) + g.GetVal(4, k) * u + g.GetVal(5, k) * u * u)));
  }
  if (near.d < 0) return false;
  auto curve = [&](Integer k) {
    return g.GetVal(3, k) + g.GetVal(4, k) * u + g.GetVal(5, k) * u * u;
  };
  const Double vf = g.GetVal(2, near.f), vd = g.GetVal(2, near.d);
  const Double cf = curve(near.f), cd = curve(near.d);
  // Linear between the two curves, and beyond them when the pixel lies outside the pair. With 50
  // degrees at row 100, 40 degrees at row 300 and the pixel at row 150, this is (50 - 40) * (150 -
  // 300) / (100 - 300) + 40 = 47.5.
  Result = (vf - vd) * (v - cd) / (cf - cd) + vd;
  // Where the two curves meet, the divisor is 0 and the result is not finite, which is reported as
  // a failure.
  return std::isfinite(Result);
}

// The latitude (Latitude true) or the longitude of pixel (x, y) under the current model; valid
// false and 0 when the model cannot convert or the result is not a finite number.
Double TGeoMap::PixelToPosition(Integer x, Integer y, Boolean Latitude, Boolean& valid) const {
  const std::size_t k = Latitude ? 0 : 1;  // row of the coefficient tables
  valid = false;
  Double v = 0;
  switch (FCalibModel) {
    case cmParabolicIp:
      valid = ParabolicIp(Latitude, x, y, v);
      break;
    case cmBiquadraticPn:
      v = Biquadratic(FCalParsPLSP[k], x, y);
      valid = true;
      break;
    case cmConicConformal:
      if (!FConicFitValid) break;
      // FConicPars holds the apex column and row, then slope and offset for latitude, then slope
      // and offset for longitude. On the apex row the quotient is infinite and the arctangent
      // gives a quarter turn; at the apex itself it is not a number and is rejected at the end.
      v = Latitude
              ? std::hypot(x - FConicPars[0], y - FConicPars[1]) * FConicPars[2] + FConicPars[3]
              : std::atan((x - FConicPars[0]) / (y - FConicPars[1])) * FConicPars[4] +
                    FConicPars[5];
      valid = true;
      break;
    case cmMillerCylindrical: {
      const Double scale = FMillercylPar[k][0], offset = FMillercylPar[k][1];
      // The scale is a divisor below, so a flat fit cannot be inverted.
      if (scale == 0 || !FMillerFitValid) break;
      if (Latitude) {
        const Double t = (y - offset) / scale;
        // The inverse of the logarithm in CalcMillerCylCalibration: the factor is 180 / pi / 0.4
        // and the subtracted constant pi / 4. For t = 0.674 the arctangent is 63 degrees, less 45
        // leaves 18, divided by 0.4 gives latitude 45.
        v = 143.2394487827058 * (std::atan(std::exp(t)) - 0.7853981633974483);
      } else {
        v = (x - offset) / scale * 180.0 / kPi;
      }
      valid = true;
      break;
    }
    case cmEquiRect:
      v = Affine(FEquRectPLSP[k], x, y);
      valid = true;
      break;
    case cmUTM: {
      Double lat = 0, lon = 0;
      // Coefficient row 1 yields the easting and row 0 the northing, following the quad fields.
      UTMToLatLong(Affine(FEquRectPLSP[1], x, y), Affine(FEquRectPLSP[0], x, y), FCalibData.UTMZone,
                   FCalibData.UTMSouth, FCalibData.Ellipsoid, lat, lon);
      v = Latitude ? lat : lon;
      valid = true;
      break;
    }
    default:
      break;
  }
  if (!valid || !std::isfinite(v)) {
    valid = false;
    return 0.0;
  }
  return v;
}

Double TGeoMap::CalcLatitude(Integer x, Integer y, Boolean& valid) const {
  return PixelToPosition(x, y, true, valid);
}

Double TGeoMap::CalcLongitude(Integer x, Integer y, Boolean& valid) const {
  return PixelToPosition(x, y, false, valid);
}

// Position to pixel under cmParabolicIp: the parallel through Lat and the meridian through Long
// are interpolated from the two nearest fitted lines of each kind; their crossing is found by
// alternating between the two curves.
Boolean TGeoMap::ParabolicInverse(Double Lat, Double Long, Integer& x, Integer& y) const {
  const TMatrix& g = *FGratMat;
  TNearestTwo mer, par;
  for (Integer k = 1; k <= g.NrOfRows(); ++k) {
    if (!FGratFitted[static_cast<std::size_t>(k - 1)]) continue;
    const Double v = g.GetVal(2, k);
    if (g.GetVal(1, k) == 1.0)
      par.Offer(k, std::fabs(v - Lat));
    else
      mer.Offer(k, std::fabs(v - Long));
  }
  // Without two fitted lines of each kind there is nothing to interpolate between, and the output
  // pixel is left as it was.
  if (par.d < 0 || mer.d < 0) return false;
  std::array<Double, 3> P{}, Q{};
  for (Integer c = 0; c < 3; ++c) {
    const Double pf = g.GetVal(3 + c, par.f), pd = g.GetVal(3 + c, par.d);
    // Each coefficient is interpolated linearly by latitude. For 47.5 degrees between a 50 degree
    // line with constant term 100 and a 40 degree line with 300, the new constant term is (100 -
    // 300) * (47.5 - 40) / (50 - 40) + 300 = 150.
    P[static_cast<std::size_t>(c)] =
        (pf - pd) * (Lat - g.GetVal(2, par.d)) / (g.GetVal(2, par.f) - g.GetVal(2, par.d)) + pd;
    const Double qf = g.GetVal(3 + c, mer.f), qd = g.GetVal(3 + c, mer.d);
    Q[static_cast<std::size_t>(c)] =
        (qf - qd) * (Long - g.GetVal(2, mer.d)) / (g.GetVal(2, mer.f) - g.GetVal(2, mer.d)) + qd;
  }
  // An arbitrary starting column. The parallel gives a row for it, the meridian a new column for
  // that row, and so on; this settles when parallels are fairly level and meridians fairly
  // upright, so that each step shrinks the error.
  Double X = 500, Y = 0;
  for (int i = 0; i < 15; ++i) {
    Y = P[0] + P[1] * X + P[2] * X * X;
    X = Q[0] + Q[1] * Y + Q[2] * Y * Y;
    // Divergent as soon as either coordinate leaves the bound (or the numbers).
    if (!(std::fabs(X) <= 50000 && std::fabs(Y) <= 50000)) return false;
  }
  return detail::RoundPixel(X, x) && detail::RoundPixel(Y, y);
}

Boolean TGeoMap::CalcPixelCoords(Double Lat, Double Long, Integer& x, Integer& y) const {
  Double fx = 0, fy = 0;
  switch (FCalibModel) {
    case cmParabolicIp: {
      Integer px = 0, py = 0;
      // On failure x and y keep the caller's values here, whereas the other models set them to 0.
      if (!ParabolicInverse(Lat, Long, px, py)) return false;
      x = px;
      y = py;
      return true;
    }
    case cmBiquadraticPn:
      fx = Biquadratic(FCalParsSPPL[0], Lat, Long);
      fy = Biquadratic(FCalParsSPPL[1], Lat, Long);
      break;
    case cmConicConformal: {
      x = 0;
      y = 0;
      const Double latSlope = FConicPars[2], longSlope = FConicPars[4];
      if (latSlope == 0 || longSlope == 0 || !FConicFitValid) return false;
      const Double X0 = FConicPars[0], Y0 = FConicPars[1];
      const Double theta = (Long - FConicPars[5]) / longSlope;
      // s is 1 / cos(theta), so dividing the distance from the apex by it gives the row
      // difference. For tan(theta) = 0.75, s is 1.25; a distance of 500 then means 400 rows, and
      // 0.75 * 400 = 300 columns.
      const Double s = std::sqrt(std::tan(theta) * std::tan(theta) + 1);
      const Double r = (Lat - FConicPars[3]) / latSlope / s;
      Integer py = 0, px = 0;
      // The angle alone does not tell the two sides of the apex apart: southern latitudes are
      // placed at Y0 - r, the others at Y0 + r.
      if (!detail::RoundPixel(Lat < 0 ? Y0 - r : r + Y0, py)) return false;
      // Uses the row already rounded, so the column lies on the meridian at the row that is
      // actually returned.
      if (!detail::RoundPixel(std::tan(theta) * (py - Y0) + X0, px)) return false;
      x = px;
      y = py;
      return true;
    }
    case cmMillerCylindrical:
      if (!FMillerFitValid) {
        x = 0;
        y = 0;
        return false;
      }
      // These are the same expressions that were fitted in CalcMillerCylCalibration; row 1 holds
      // the column fit, row 0 the row fit. The two places must change together.
      fx = Long / 180 * kPi * FMillercylPar[1][0] + FMillercylPar[1][1];
      fy = std::log(std::tan(Lat / 180 * kPi * 0.4 + kPi / 4)) * FMillercylPar[0][0] +
           FMillercylPar[0][1];
      break;
    case cmEquiRect:
      fx = Affine(FEquRectSPPL[0], Lat, Long);
      fy = Affine(FEquRectSPPL[1], Lat, Long);
      break;
    case cmUTM: {
      // About the central meridian of the map's own zone, so that positions across a zone
      // border come back to their pixels; the longitude is taken within 180 degrees of it.
      const Double lambda0 = UTMCentralMeridian(FCalibData.UTMZone);
      Double lambda = Long * kDeg;
      // Moves the longitude by whole turns. In zone 1, with its central meridian at -177,
      // longitude 179 is 356 degrees away; one turn is subtracted and -181 remains, 4 degrees west
      // of the meridian.
      lambda -= 2 * kPi * std::nearbyint((lambda - lambda0) / (2 * kPi));
      Double tx = 0, ty = 0;
      LatLongToTM(Lat * kDeg, lambda, lambda0, FCalibData.Ellipsoid, tx, ty);
      const Double easting = kUTMScale * tx + kUTMFalseEasting;
      const Double northing = kUTMScale * ty + (FCalibData.UTMSouth ? kUTMFalseNorthing : 0.0);
      fx = Affine(FEquRectSPPL[0], northing, easting);
      fy = Affine(FEquRectSPPL[1], northing, easting);
      break;
    }
    default:
      x = 0;
      y = 0;
      return false;
  }
  Integer px = 0, py = 0;
  // Both values are rounded into locals first, so the caller gets a complete pixel or 0, 0, not
  // one new coordinate beside an old one.
  if (!detail::RoundPixel(fx, px) || !detail::RoundPixel(fy, py)) {
    x = 0;
    y = 0;
    return false;
  }
  x = px;
  y = py;
  return true;
}

Boolean TGeoMap::CalcPixelCoordsUTM(Double Northing, Double Easting, Integer& x, Integer& y) const {
  x = 0;
  y = 0;
  if (FCalibModel != cmUTM) return false;
  Integer px = 0, py = 0;
  // The grid coordinates go straight into the linear fit, with no step through latitude and
  // longitude. CalibQuality uses this for the quads of cmUTM, which are already in that form.
  if (!detail::RoundPixel(Affine(FEquRectSPPL[0], Northing, Easting), px) ||
      !detail::RoundPixel(Affine(FEquRectSPPL[1], Northing, Easting), py))
    return false;
  x = px;
  y = py;
  return true;
}

Integer TGeoMap::CalcUTMyFromNorthingX(Double Northing, Integer x) const {
  const auto& Q = FEquRectSPPL;
  // Solves the column equation x = Q00 + Q01 * N + Q02 * E for the easting, then puts it into the
  // row equation. With Q0 = {0, 0, 0.1}, Q1 = {1000, -0.1, 0}, column 50 and northing 2000, the
  // easting is 500 and the row 800.
  const Double E = (x - Q[0][0] - Q[0][1] * Northing) / Q[0][2];
  Integer r = 0;
  // 0 stands for a value that cannot be rounded to a pixel, so a caller cannot tell it from a true
  // row 0.
  return detail::RoundPixel(Q[1][0] + Q[1][1] * Northing + Q[1][2] * E, r) ? r : 0;
}

Integer TGeoMap::CalcUTMxFromEastingY(Double Easting, Integer y) const {
  const auto& Q = FEquRectSPPL;
  // The mirror case: the row equation is solved for the northing, which then gives the column.
  const Double N = (y - Q[1][0] - Q[1][2] * Easting) / Q[1][1];
  Integer r = 0;
  return detail::RoundPixel(Q[0][0] + Q[0][1] * N + Q[0][2] * Easting, r) ? r : 0;
}

}  // namespace kyt
