// Curve fitting of KYT_math2 (included by numerics/KYT_math2.h): the regression component
// TCurveFit, its models and the penalized cubic spline.
//
// TCurveFit keeps x/y pairs in a data store (a TMatrix: column 1 x, column 2 y, row i pair i)
// and, as they are entered, 33 running sums of powers, reciprocals and logarithms of them. On
// this data it gives descriptive statistics, rank correlations (Spearman's rho, Kendall's
// tau-b, Goodman-Kruskal gamma), least-squares fits of straight lines, parabolas, circles,
// polynomials and linearizable models, evaluation and prediction with confidence and
// prediction intervals, a regression analysis of variance, interpolating and smoothing cubic
// splines, and ASC export and import of the pairs.
//
// Accuracy: the means come from the running sums; deviations, correlations and the fits are
// formed from the deviations about the means of the stored pairs, so data with a large offset
// (1E9 + noise) keep their precision. Statistics that need more data than present are 0.
//
// A TCurveFit is used by one thread at a time (even the statistics getters write a cache).
// The polynomial fits clear the process-wide AbortMathProc before they solve.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

namespace detail {
struct TCurveFitTestAccess;
struct TDeviations;
}  // namespace detail

// Members of the error indicator of the running sums: a reciprocal or logarithmic sum was
// left out, or filled with uc_MaxReal, for some pair because x (y) was <= 0 or |x| (|y|) was
// at most 1E-30.
enum TCurveFitError : std::uint8_t { cfeXLE0, cfeYLE0, cfeXEQ0, cfeYEQ0 };
using TCurveFitErrors = Set<TCurveFitError, 4>;

// Regression models; the formulas are those of TCurveFit::Evaluate.
enum TRegModel : std::uint8_t {
  rmNone,
  rmLinear,
  rmParabolic,
  rmGaussian,
  rmReciLin,
  rmHyperbolic,
  rmReciHyperbolic,
  rmLog,
  rmReciLog,
  rmPower,
  rmExpo,
  rmHoerl,
  rmCircle,
  rmPolynomial,
  rmCenteredPoly,
  rmLinearOrigin
};
inline constexpr std::size_t RegModelCount = 16;

// Minimum number of pairs each model needs (-1: depends on the polynomial order, which the
// polynomial fits check).
extern const std::array<Integer, RegModelCount> REG_MINDP;
// The identifiers of the members ("rmNone" ... "rmLinearOrigin").
extern const std::array<String, RegModelCount> IDS_REGMODEL;

class TCurveFit : public TComponent {
 public:
  KYT_CLASSNAME(TCurveFit)
  // An empty component: a store of 1000 spare rows, both spline ends natural with derivatives
  // 0, smoothing factor 0.5.
  explicit TCurveFit(TComponent* AOwner = nullptr);
  ~TCurveFit() override;

  // ---- data store ----
  // Empties the component: sums, pairs (the store keeps its size, all cells 0), extremes
  // (MinX = MinY = 1.7976931348623157E308, MaxX = MaxY = its negative), the error indicator
  // and the model in force; all caches out of date.
  void Init();
  // Appends the pair (a full store grows by 1000 rows, or by about half its size in steps of
  // 1000 rows once it holds 4000 or more), adds it to the sums, widens the extremes and
  // forgets the model in force. The new NumData.
  Integer EnterStatValue(Double x, Double y);
  // Removes pair ix (1 .. NumData; other values remove nothing); the pairs behind it move up.
  // The extremes, the error indicator and the model in force stay. The caches go out of date
  // in every case.
  void RemoveStatValue(Integer ix);
  // Exchanges x and y in the store (spare rows included), the sums and the extremes. The
  // error indicator, the model in force and the caches stay.
  void FlipXY();
  Integer NumData() const { return FNumData; }
  // x (y) of pair ix; 0.0 when ix is not in 1 .. NumData.
  Double DataX(Integer ix) const;
  Double DataY(Integer ix) const;
  // Smallest and largest x and y entered or imported since the last Init.
  Double MinX() const { return FMinX; }
  Double MaxX() const { return FMaxX; }
  Double MinY() const { return FMinY; }
  Double MaxY() const { return FMaxY; }

  // ---- descriptive statistics (n = NumData) ----
  // Means of x, y and x - y; 0 when n < 1.
  Double MeanX() const;
  Double MeanY() const;
  Double MeanDiff() const;
  // sqrt(mean of (x - y)^2); 0 when n < 1.
  Double RMSDiff() const;
  // Sample standard deviations (divisor n - 1) of x, y and x - y; 0 when n < 3.
  Double StdDevX() const;
  Double StdDevY() const;
  Double StdDevDiff() const;
  // Pearson's r; 0 when n < 3 or x or y is constant.
  Double CorrCoeff() const;
  // All of the above in one call (outputs 0 where not defined).
  void CalcStatistics(Integer& NumData, Double& MeanX, Double& MeanY, Double& StdevX,
                      Double& StdevY, Double& MeanDiff, Double& StdevDiff, Double& rxy) const;
  // Sample skewness and excess kurtosis (TMatrix::SkewKurtSample).
  Double SkewnessX() const;
  Double SkewnessY() const;
  Double KurtosisX() const;
  Double KurtosisY() const;
  // Percentile (prob in percent) by TMatrix::Percentile; 0 when the store is empty.
  Double PercentileX(Double prob) const;
  Double PercentileY(Double prob) const;
  // Quartiles by TMatrix::Quartiles; false with all three 0 when the store is empty.
  Boolean QuartilesX(Double& q1, Double& q2, Double& q3) const;
  Boolean QuartilesY(Double& q1, Double& q2, Double& q3) const;
  // Mean direction of the x (y) values read as angles in degrees, in [0, 360); 0 when the sums
  // of sines and cosines are both 0 (no data, or no mean direction).
  Double MeanAngleX() const;
  Double MeanAngleY() const;

  // ---- rank correlations ----
  // NaN ranks above every number and ties with NaN.
  // Spearman's rho with average ranks for ties (the tie-corrected form); 0 when n < 3.
  Double SpearmanRankCorr() const;
  // Kendall's tau-b (C - D) / sqrt((C + D + Ty)(C + D + Tx)) from the numbers of concordant
  // (C) and discordant (D) pairs of points and of those tied in y only (Ty) and in x only
  // (Tx), counted in O(n log n) (Knight's method) and cached. p receives the two-sided
  // probability of the normal approximation with variance (4n + 10) / (9n (n - 1)). 0 and
  // p = 0 when the denominator is 0 (also when n < 3).
  Double KendallsTau(Double& p) const;
  // Goodman-Kruskal gamma (C - D) / (C + D); 0 when C + D = 0.
  Double KruskalGamma() const;

  // ---- regression models ----
  // Each successful fit replaces the model in force (parameters, fit quality, residuals
  // forgotten); EnterStatValue and Init forget it, RemoveStatValue and FlipXY keep it. A fit
  // that fails sets the model to rmNone and raises EKYTMath2Error "<Fit>: <problem>". Every
  // fit refuses a pair holding a NaN or an infinity (after the count of pairs is checked):
  // "<Fit>: x value of pair <i> is NaN" (or y, and +Inf or -Inf), the first such value.

  // y = d + k x by least squares. FitQual = R^2 (1 when all y are equal). "CalcLinFit: not
  // enough data points" (n < 2), "CalcLinFit: slope is infinite" (all x equal, or a slope or
  // intercept beyond the Double range, x and y in units far apart).
  void CalcLinFit(Double& k, Double& d, Double& FitQual);
  // y = k x. FitQual = 1 - SSE / sum y^2, the sums in units of powers of two where tiny or huge
  // data need them. "CalcLinFitThroughOrigin: not enough data points" (n < 2), "...: slope is
  // infinite" (all x 0, or a slope beyond the Double range), "...: slope is undefined" (all y
  // 0).
  void CalcLinFitThroughOrigin(Double& k, Double& FitQual);
  // y = k0 + k1 x + k2 x^2; FitQual = R^2. Singular normal equations give k2 = 0 (and the
  // slope 0 when all x are equal). "CalcParabolFit: not enough data points" (n < 3),
  // "CalcParabolFit: parameter out of range" (a coefficient beyond the Double range, such as
  // k2 for x among the subnormal numbers).
  void CalcParabolFit(Double& k0, Double& k1, Double& k2, Double& FitQual);
  // Circle by the algebraic least-squares fit (Kasa): minimizes sum (d_i^2 - r^2)^2, d_i the
  // distance of pair i from the centre (dx, dy), from the moments of the points about their
  // centroid in units of a power of two near their spread (circles of any size). "CalcCircleFit:
  // not enough data points" (n < 3), "CalcCircleFit: radius is infinite" (all points on a
  // line, or so nearly that the centre lies beyond the Double range).
  void CalcCircleFit(Double& r, Double& dx, Double& dy);
  // Polynomial of order nOrder (>= 0) by least squares through the singular value
  // decomposition of the design matrix, built in powers of x in units of a power of two near
  // its largest magnitude (so that no power over- or underflows), each column divided by its
  // norm first (raw powers of x span many orders of magnitude; the solution is the same in
  // exact arithmetic): kArray[j] is the coefficient of x^j, Alpha[j] its two-sided t-test
  // probability of being 0 (0 when not computable), FitQual = R^2, NearSingular when small
  // singular values of the scaled design were dropped. True. "CalcPolyFit: not enough data
  // points" when n <= nOrder; "CalcPolyFit: coefficient out of range" when a coefficient lies
  // beyond the Double range or below its normal numbers (x far from 1 with a high order).
  Boolean CalcPolyFit(Integer nOrder, TDoubleArray& kArray, Double& FitQual, Boolean& NearSingular);
  Boolean CalcPolyFit(Integer nOrder, TDoubleArray& kArray, TDoubleArray& Alpha, Double& FitQual,
                      Boolean& NearSingular);
  // The same in powers of (x - XShift), solved on x scaled by its standard deviation (better
  // conditioned; the columns then scaled as above); XShift 0 on entry means the mean of x (returned
  // in XShift). The result of the solver (false when it failed: all coefficients 0).
  // "CalcCenteredPolyFit: not enough data points" when n <= nOrder; "CalcCenteredPolyFit:
  // coefficient out of range" as for CalcPolyFit.
  Boolean CalcCenteredPolyFit(Integer nOrder, TDoubleArray& kArray, Double& XShift, Double& FitQual,
                              Boolean& NearSingular);
  Boolean CalcCenteredPolyFit(Integer nOrder, TDoubleArray& kArray, TDoubleArray& alpha,
                              Double& XShift, Double& FitQual, Boolean& NearSingular);
  // The linearizable models: least squares on transformed data (the transformed variables
  // are named beside each fit; FitQual is R^2 of the linear fit of the transformed data).
  // Where all x (or y) lie within a factor of two of the first, their logarithms and
  // reciprocals are formed from the differences to it, so that data far from 0 beside their
  // spread (1E12 plus noise) keep their digits.
  // Errors "<Fit>: not enough data points" (fewer than 3 usable pairs), "<Fit>: x values must
  // be positive" / "...: y values must be positive" / "...: x values must not be 0" /
  // "...: y values must not be 0" (a pair outside the model's domain), "<Fit>: fit is
  // undefined" (the transformed x are all equal), "<Fit>: parameter out of range" (a parameter
  // beyond the Double range or below its normal numbers: data in units far from those of the
  // model's parameters, such as k1 = k^(1/s) of the Hoerl model for x in a tiny unit s).
  // Gaussian k0 exp(-(x - k1)^2 / k2): parabola fitted to (x, ln y), y > 0, in powers of
  // (x - mean x) divided by a power of two near its largest magnitude, so that a line in metres
  // or in picometres fits as in nanometres. NearSingular (second form) is true when that design
  // of 1, w and w^2 has a ratio of largest to smallest singular value beyond 1E7, so that
  // rounding costs the parameters more than 8 digits (x in two tight clusters, where w^2 is
  // nearly constant); the model is stored all the same, and CalcRegModel reports -5 for it.
  void CalcGaussFit(Double& k0, Double& k1, Double& k2, Double& FitQual);
  void CalcGaussFit(Double& k0, Double& k1, Double& k2, Double& FitQual, Boolean& NearSingular);
  // 1 / (k0 + k1 x): line through (x, 1/y), y != 0.
  void CalcReciLinFit(Double& k0, Double& k1, Double& FitQual);
  // k0 + k1 / x: line through (1/x, y), x != 0.
  void CalcHyperbolFit(Double& k0, Double& k1, Double& FitQual);
  // x / (k0 x + k1): line through (1/x, 1/y), x != 0, y != 0.
  void CalcReciHyperbolFit(Double& k0, Double& k1, Double& FitQual);
  // k0 + k1 ln x: line through (ln x, y), x > 0.
  void CalcLogFit(Double& k0, Double& k1, Double& FitQual);
  // 1 / (k0 + k1 ln x): line through (ln x, 1/y), x > 0, y != 0.
  void CalcReciLogFit(Double& k0, Double& k1, Double& FitQual);
  // k0 x^k1: line through (ln x, ln y), x > 0, y > 0.
  void CalcPowerFit(Double& k0, Double& k1, Double& FitQual);
  // k0 exp(k1 x): line through (x, ln y), y > 0.
  void CalcExponentialFit(Double& k0, Double& k1, Double& FitQual);
  // k0 k1^x x^k2: ln y = ln k0 + x ln k1 + k2 ln x by least squares, x > 0, y > 0 (each column
  // of the design divided by a power of two near its largest magnitude); ln y as above, ln x
  // as it is. NearSingular (second form) is true when the scaled design of 1, x and ln x has a
  // ratio of largest to smallest singular value beyond 1E7, so that rounding costs the
  // parameters more than 8 digits (x far from 0 beside its spread, such as 1E3 plus a few
  // units, makes the columns nearly collinear); the model is stored all the same, and
  // CalcRegModel reports -5 for it.
  void CalcHoerlFit(Double& k0, Double& k1, Double& k2, Double& FitQual);
  void CalcHoerlFit(Double& k0, Double& k1, Double& k2, Double& FitQual, Boolean& NearSingular);

  // Fits RegModel (a polynomial of order PolyOrder for the polynomial models; the centred one
  // about the mean of x) unless it is in force already (with the same order), then computes
  // the residuals of every stored pair. 0; -1 fewer pairs than REG_MINDP[RegModel]; -2
  // RegModel is rmNone; -5 the plain polynomial (rmPolynomial) in force does not stand for its
  // least-squares fit: its design was near singular (NearSingular of CalcPolyFit), or its
  // terms k_j x^j at the data exceed the fitted values by more than 1E8, so that rounding
  // costs more than 8 digits (x far from 0 beside its spread, such as 1E6 plus a few units:
  // rmCenteredPoly fits there), or the Hoerl (rmHoerl) or Gaussian (rmGaussian) model in
  // force does not stand for its fit: its scaled design was near singular (NearSingular of
  // CalcHoerlFit or CalcGaussFit); the model stays in force and its residuals are computed.
  // Errors of the fits pass through.
  Integer CalcRegModel(TRegModel RegModel, Integer PolyOrder);
  // The model in force at XVal (0 when none). A circle gives the upper half, dy + sqrt(r^2 -
  // (x - dx)^2) (dy beyond the circle's x range); its residuals are taken from the nearer half.
  Double Evaluate(Double XVal) const;
  // CalcRegModel(RegModel, PolyOrder), then PredVal = the model at XVal and the half-widths
  // of the prediction (PredIv) and confidence (ConfIv) intervals of confidence level p, with
  // n - 2 degrees of freedom. 0; -1 p outside [0.5, 1); -2 fewer pairs than REG_MINDP; -3
  // rmNone (the last failing test decides); -4 fewer than 3 pairs or all x equal (no spread
  // to scale the intervals by); otherwise the result of CalcRegModel (-5 where the plain
  // polynomial, the Hoerl or the Gaussian model cannot stand for its fit). Outputs are set only on
  // 0. The spread of x and the squared residuals are summed in units of powers of two where
  // tiny or huge data need them (the intervals are finite wherever their true values are).
  Integer Predict(TRegModel RegModel, Double XVal, Double p, Integer PolyOrder, Double& PredVal,
                  Double& PredIv, Double& ConfIv);
  // Analysis of variance of a regression with NumVars regressors whose pairs are read as
  // (observed, estimated): dfreg = NumVars, dftotal = n - 1 (IncludeConst) or n, dfres =
  // dftotal - dfreg, SSE = sum (x - y)^2, SST = sum (x - m)^2, SSR = sum (y - m)^2 with m the
  // mean of x (IncludeConst) or 0, MSE = SSE / dfres, MSR = SSR / dfreg, F = MSR / MSE (0 when
  // MSR = 0, 1E10 when MSE = 0). dfres and NumVars must not be 0. The sums are formed from the
  // stored pairs, in units of powers of two where tiny or huge data need them: a sum of squares
  // (and a mean square) beyond the Double range is infinity, one below it 0, while F is formed
  // in the units.
  void CalcAnovaReg(Integer NumVars, Boolean IncludeConst, Integer& dfreg, Integer& dfres,
                    Integer& dftotal, Double& SSE, Double& SSR, Double& SST, Double& MSE,
                    Double& MSR, Double& F) const;

  // ---- the model in force ----
  // R^2 of the model in force (0 for the circle; 0 when none).
  Double FitQual() const { return FRegMod != rmNone ? FModR2 : 0.0; }
  Integer PolyOrder() const { return FPolyOrder; }
  // The shift of a centred polynomial in force, else 0.
  Double CPXShift() const { return FRegMod == rmCenteredPoly ? FXShift : 0.0; }
  // Row ix = 1: parameter iy (0 .. 10) of the model in force; row 2: its significance (-1 when
  // none is computed). Outside 0 .. 10 or without a model: 0 (row 1), -1 (row 2); any other
  // row: -1.
  Double ModelPar(Integer ix, Integer iy) const;
  TRegModel RegModel() const { return FRegMod; }
  // Residual y - f(x) of pair ix (1-based) from the last CalcRegModel; 0 outside or without a
  // model.
  Double Residual(Integer ix) const;
  // Sample standard deviation (divisor n - 1) of the residuals; 0 when there are none.
  Double StdDevResid() const;

  // ---- splines ----
  // End conditions of the interpolating spline: natural (second derivative 0) or the given
  // first derivative at the first (smallest x) and last point.
  Boolean SplineNatural1() const { return FNatural1; }
  void SetSplineNatural1(Boolean value);
  Boolean SplineNaturalN() const { return FNaturalN; }
  void SetSplineNaturalN(Boolean value);
  Double SplineDerivY1() const { return FY1Dash; }
  void SetSplineDerivY1(Double value);
  Double SplineDerivYN() const { return FYNDash; }
  void SetSplineDerivYN(Double value);
  // Smoothing factor of SmoothedSpline (>= 0; 0 interpolates).
  Double SplineSmoothingFactor() const { return FPSplineSmooth; }
  void SetSplineSmoothingFactor(Double value);
  // Value at x of the interpolating cubic spline through the pairs sorted by x (pairs of
  // equal x are averaged into one knot; pairs holding a NaN or an infinity are left out, here
  // and in SmoothedSpline). Beyond the knots the end cubic is extended. NaN with fewer than 2
  // distinct x, and where the spacings of the knots differ by a factor beyond the Double range
  // (about 1E308; SmoothedSpline then gives valid false): no spline is formed. Both splines are
  // formed with the spacings of the knots in a unit near the smallest and y in a unit near its
  // largest magnitude (powers of two: the same spline), each piece held in the unit of y, so that
  // data far below 1E-100 or above 1E100, and knots spaced 1 beside others far beyond 1E100, keep
  // their slopes and curvatures.
  Double CubicSpline(Double x);
  // Value at x of the smoothing spline of PenalizedCubicSpline with SplineSmoothingFactor;
  // FitQual receives its R^2 against the pairs. valid is false (result 0, FitQual 0) with
  // fewer than 3 distinct x.
  Double SmoothedSpline(Double x, Double& FitQual, Boolean& valid);

  // ---- ASC files ----
  // Writes the pairs as an ASC data file: title (Comment with line feeds as blanks; when
  // empty "Exported by KYT TCurveFit component: " and FName), "2\t;nr. of columns",
  // "<n>\t;nr. of rows", "FALSE TRUE FALSE\t;row attributes, column names, row names", the
  // names "x   y", then "x\ty" per pair as strff(value, 1, Precision) (where that would not
  // read back: a four-digit exponent instead of asterisks, the shortest exact form beyond the
  // Double range); CR LF line ends. Empty on success, else the message of the error that
  // creating the file raised, or "TCurveFit.ExportAsASC: pair <i> holds no finite number"
  // (nothing written) for a NaN or an infinity, which the reader does not take, or
  // "TCurveFit.ExportAsASC: title: the character U+XXXX cannot be written in the code page
  // Windows-1252" (nothing written) for a Comment holding a character the 8-bit file lacks.
  String ExportAsASC(const String& FName, const String& Comment, Integer Precision);
  // Replaces the pairs by those of an ASC data file of two columns (row attributes, column
  // and row names are read and dropped). The pairs are read aside and taken only when the
  // whole file was read: the sums then describe the new pairs, while the extremes and the
  // error indicator widen (they cover everything since Init). 0; -1 .. -4 the codes of
  // ReadHeaderOfASC; -5 a row attribute is no number; -6 a value is no number or the data end
  // early; -7 the nominal-variables flag is set; the component is unchanged on failure (the
  // caches go out of date in every case). EKYTMath2Error "TCurveFit.ImportASC: number of
  // columns must be 2 (is actually <n>)." for another column count; a file that cannot be
  // opened raises EInOutError.
  Integer ImportASC(const String& FName);

 private:
  friend struct detail::TCurveFitTestAccess;
  // Indices of the running sums, each the sum of a contribution of every pair (see
  // Contributions in the source).
  enum TSumIx : std::uint8_t {
    sumx,
    sumy,
    sumxq,
    sumyq,
    sumDiff,
    SumDiffq,
    sumxy,
    sumx2y,
    sumxy2,
    sumx3,
    sumy3,
    sumx4,
    sumy4,
    sum1byy,
    sum1byxy,
    sum1byyq,
    sumxbyy,
    sumybyx,
    sum1byx,
    sum1byxq,
    sumlnx,
    sumlnxlny,
    sumlnxq,
    sumylny,
    sumylnx,
    sumxlnx,
    sumlnxbyy,
    sumlnybyx,
    sumlny,
    sumlnyq,
    sumxlny,
    sumxqlny,
    sumyqlnx,
    NumSums
  };
  using TSums = std::array<Double, NumSums>;
  struct TRankCounts {
    Int64 Concord = 0, Discord = 0, TiesY = 0, TiesX = 0;
  };
  struct TSplineCache;

  Double S(TSumIx ix) const { return FSums[ix]; }
  void AdjustSums(Double x, Double y);
  void RecomputeSums();
  void InvalidateCaches();
  void ClearModelParams();
  detail::TDeviations Centred() const;
  // Powers of two near the largest deviations of x and y from the means of m (the units of the
  // moments of the parabola and the circle, which reach the fourth power).
  void LargestDeviationUnits(const detail::TDeviations& m, Double& ScaleU, Double& ScaleV) const;
  Double CentredDiff() const;
  const TRankCounts& BasicRankCounts() const;
  Double CalcMeanDegrees(Integer col) const;
  Double EvaluateIntern(TRegModel Model, Double x) const;
  Double FittedValue(TRegModel Model, Double x, Double y) const;
  void StoreModel(TRegModel Model, std::initializer_list<Double> Pars, Double R2);
  [[noreturn]] void Fail(const String& Text);
  void CheckDomain(const char16_t* Name, unsigned Domain);
  void CheckFinite(const char16_t* Name);
  template <class TX, class TY>
  void TransformedLine(const char16_t* Name, TX tx, TY ty, Double& a, Double& b, Double& R2);
  Boolean PolyFit(Boolean Centred, Integer nOrder, TDoubleArray& kArray, TDoubleArray& Alpha,
                  Double& XShift, Double& FitQual, Boolean& NearSingular);
  const TSplineCache& Spline();
  const TSplineCache& PenSpline();

  TSums FSums{};
  Integer FNumData = 0;
  Double FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
  Boolean FNatural1 = true, FNaturalN = true;
  Double FY1Dash = 0, FYNDash = 0;
  TCurveFitErrors FErrIndic;
  // Row 0: model parameters, row 1: their significances; 11 entries, more for a polynomial
  // of a higher order (all its coefficients are kept so that it can be evaluated).
  std::array<std::vector<Double>, 2> FModPars;
  TRegModel FRegMod = rmNone;
  Integer FPolyOrder = 0;
  TDoubleArray FResids;
  Double FModR2 = 0;
  Double FXShift = 0;
  // The plain polynomial, the Hoerl or the Gaussian model in force cannot stand for its fit to
  // 8 digits (see CalcRegModel).
  Boolean FDegraded = false;
  std::unique_ptr<TMatrix> FData;
  Double FPSplineSmooth = 0.5;
  Double FPSplineFQ = 0;
  std::unique_ptr<TSplineCache> FSpline, FPenSpline;
  mutable Boolean FKendallValid = false;
  mutable TRankCounts FRank;
};

// Smoothing cubic spline of Reinsch (penalized least squares): over the knots X[Lo .. Hi]
// (0-based, strictly increasing, at least 3) with values Y and standard deviations Sigma
// (read only; each > 0; an empty Sigma means all 1) the natural cubic spline s minimizing
//   sum ((Y_i - s(X_i)) / Sigma_i)^2 + Smooth * integral s''(x)^2 dx,
// Smooth >= 0 (0 interpolates; growing values tend to the least-squares line). On
// [X_i, X_i+1] the spline is A[i] + B[i] h + C[i] h^2 + D[i] h^3 with h = x - X_i; at Hi, A is
// the value and B the slope at the last knot (C = D = 0). A, B, C, D are lengthened to Hi + 1
// entries when shorter; entries outside Lo .. Hi are not touched. Result: 0 done; -1 fewer
// than 3 knots or Lo, Hi outside X or Y; -2 X not strictly increasing; -3 Sigma given with an
// entry that is not a positive number or of another length than X; -4 Smooth negative or not
// finite; -5 a coefficient beyond the Double range or below its normal numbers (x and y in
// units far apart, such as x near 1E-200 and y near 1: D ~ y / x^3), or spacings of X whose
// ratio lies beyond the Double range (no unit serves them all); nothing is written on
// failure. The system is solved with the spacings of X in a unit near the smallest and Y and
// Sigma in a unit near the largest magnitude of Y (powers of two: the same spline); a Smooth so
// large that the penalty would overflow in them gives the limit, the least-squares line.
Integer PenalizedCubicSpline(Integer Lo, Integer Hi, Double Smooth, TDoubleArray X, TDoubleArray Y,
                             TDoubleArray& Sigma, TDoubleArray& A, TDoubleArray& B, TDoubleArray& C,
                             TDoubleArray& D);

}  // namespace kyt
