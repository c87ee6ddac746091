// Numerical methods of the numerics package. This header holds, by topic:
//   - the unit's error class;
//   - singular value decomposition, least squares and the pseudo-inverse;
//   - covariance, eigen analysis and principal components;
//   - multivariate regression and expression utilities;
//   - class scatter and discriminant measures;
//   - synthetic test curves (Gaussian peaks, a two-dimensional Gaussian bump, a sigmoid step);
//   - polygon geometry, the convex hull and the great-circle distance;
//   - curve fitting, TCurveFit (numerics/KYT_math2_curvefit.h, included at the end);
//   - nearest neighbours, k-means clustering and ranks (numerics/KYT_math2_knn.h, likewise);
//   - kernel convolution and image comparison (numerics/KYT_math2_convolve.h, likewise);
//   - hierarchical clustering (numerics/KYT_math2_cluster.h, likewise);
//   - smoothing and digital filters (numerics/KYT_math2_filters.h, likewise).
//
// A NaN or an infinity among the data propagates unless a routine's comment gives another rule:
// the results it reaches are NaN or infinite, never a finite value formed from the other data
// with success. The other rules are said where they apply: such values skipped (missing values
// of the rank tests, pairs of the splines), or refused through the routine's status or error.
#pragma once

#include <array>
#include <vector>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "platform/classes/stringlist.h"

namespace kyt {

// Error class of this unit; raised with a message "<Routine>: <problem>".
KYT_DECLARE_EXCEPTION(EKYTMath2Error, EKYTError);
// Error class of arithmetic expressions held as strings.
KYT_DECLARE_EXCEPTION(EKYTMathExp, EKYTError);

// ---------------------------------------------------------------------------------------------
// Singular value decomposition and least squares
// ---------------------------------------------------------------------------------------------
// A matrix with m rows and n columns is A(r, c) = Elem(c, r). Elements are read and written
// through the containers' bounds-tested accessors, so a missing row reads as 0 and a write to
// it is dropped. The work is O(m n^2 + n^3).

// Golub-Reinsch decomposition A = U diag(w) V^T: Householder reduction to bidiagonal form,
// then implicitly shifted QR sweeps (at most 75 per singular value). U (m x n) replaces A, w
// receives the n singular values (>= 0, unsorted: in the order of the columns they came
// from), V the n x n orthogonal matrix. V must be n x n and w hold at least n elements (not
// checked, not resized). A matrix with fewer rows than columns decomposes as if extended by
// zero rows (U keeps its m rows; at least n - m singular values are 0). Each of the four
// phases makes one progress step per pass (4 n in all); when AbortMathProc is true at a step
// the routine stops at once with false, leaving A, V and w partly transformed. False also
// when a singular value has not converged after 75 sweeps (the decomposition still
// completes), or when an argument is null. When m >= n, V has at least n x n elements, w at
// least n and V is not A, the work is done on copies and at the end (also when stopped) every
// element of A, of V's top-left n x n block and w(1 .. n) is written back once (one OnChange
// each); otherwise every intermediate write goes to the containers (one OnChange each). A
// matrix whose largest magnitude lies outside 2^-400 .. 2^400 (whose squares the sweeps would
// under- or overflow) is decomposed divided by a power of two near it, and w multiplied back
// (a singular value beyond the Double range is infinity); U and V do not depend on it.
Boolean SingValDecomp(TMatrix* A, TMatrix* V, TVector* w);

// Least-squares solution of A x = b from a decomposition: x = V diag(1/w) U^T b, a zero w(j)
// dropping its component. When dev is given, dev(i) = sqrt(sum_j V(i, j)^2 / w(j)^2) over the
// non-zero w(j): the standard deviations of the parameters up to the factor of the residual
// error (in units of the smallest non-zero w(j) where 1 / w^2 would under- or overflow). x and dev
// need n elements, b m (not checked). True; false only for a null U, V, w, b or x.
Boolean SingValEquSolve(const TMatrix* U, const TMatrix* V, const TVector* w, const TVector* b,
                        TVector* x, TVector* dev);

// Least-squares solution of A x = b (A: one row per equation, one column per coefficient)
// through the decomposition of A, which is overwritten (give it a copy to keep A): singular
// values below 1E-14 of the largest are set to 0 and NearSingular becomes true (it starts
// false); x, and Dev when given, receive the solution and the standard deviations of the
// parameters as SingValEquSolve computes them (both sized by the caller, n elements). False,
// with x and Dev untouched, when the decomposition fails (aborted, not converged) or A, b or
// x is null.
Boolean SolveBySingValDecomp(TMatrix* A, const TVector* b, TVector* x, Boolean& NearSingular,
                             TVector* Dev = nullptr);

// Moore-Penrose pseudo-inverse V diag(1/w) U^T of Mat (m x n, not changed), singular values
// not above Tolerance dropped; Tolerance 0 means max(m, n) w_max 1.2E-16. InvMat is resized
// to n rows of m columns and receives the result (through TMatrix::Multiply). The
// decomposition's result; when it fails, InvMat is filled with NaN. False for a null Mat or
// InvMat. A matrix with a singular value beyond the Double range is decomposed in units of a
// power of two near its largest magnitude, and singular values above 2^500 are inverted in
// units of one near the largest, so that a pseudo-inverse among the Doubles is found.
Boolean PseudoInverse(const TMatrix* Mat, TMatrix* InvMat, Double Tolerance);

// ---------------------------------------------------------------------------------------------
// Covariance, eigen analysis and principal components
// ---------------------------------------------------------------------------------------------
// Data matrices hold variables in columns and observations in rows. The routines advance
// ProcStat (calling MathFeedBackProc) as a measure of work done and read AbortMathProc.

// Covariance-type matrix of the columns LoC .. HiC (0, 0: all) over the rows LoR .. HiR (n
// observations, divisor n - 1) into the top-left p x p block of CovarMat (never resized; false
// when it is smaller). Mode 0: cross products sum x y; 1: covariance; 2: correlation (diagonal
// exactly 1; a constant column correlates 0 with every other); 3: squared correlation; 4:
// mean squared difference sum (x - y)^2; another mode is refused (false, nothing written). In
// modes 0, 1 and 4 columns whose
// largest magnitude lies outside 2^-250 .. 2^250 are taken in units of a power of two near it
// (mode 4: one unit for all) and the elements scaled back: an element beyond the Double range
// is infinity of its sign, one within it keeps its digits. Means and variances are formed from
// the deviations about the mean, so data with a large offset keep their precision, each
// column's deviations divided by a power of two near its largest before they are squared.
// Modes 2 and 3 divide the deviations by the column's standard deviation before the cross
// products are summed (the same correlation as dividing each product by sqrt(var_x var_y),
// without under- or overflow for data far below 1E-154 or above 1E154; a column without
// spread becomes 0: it correlates 0 with every other, and in mode 3 its diagonal is 0). With
// fewer than two observations every element is NaN. Clears AbortMathProc first; then one
// progress step per observation of the first pass (modes above 0) and n per element; stops
// before the next row of the result when AbortMathProc is true. The data are read before the
// first element is written, so CovarMat may be data. True unless aborted; false also for a
// null argument, and (all elements written) where finite data give an element that is not
// finite (beyond the Double range: infinity of its sign, or NaN where a mean overflowed). In
// modes 0 .. 4 every element of a column holding a NaN or an infinity is NaN (its diagonal
// included), and the result is false.
Boolean CalcCovar(const TMatrix* data, TMatrix* CovarMat, Integer LoC, Integer HiC, Integer LoR,
                  Integer HiR, Integer Mode);

// Eigenvalues and eigenvectors of the symmetric n x n matrix Mat by cyclic Jacobi rotations
// with thresholds (at most 100 sweeps), into the unit's eigen store (read with GetEigenResult).
// Only the diagonal and the elements above it (row < column) are read; the rotations work on a
// copy, and at the end (also when aborted or not converged) each element above the diagonal is
// written back once through SetVal (one OnChange each; none when no rotation was needed): they
// end at or near 0, the diagonal and the elements below it stay. The eigenvalues are not
// sorted; the eigenvectors have unit length. Clears AbortMathProc; one progress step per sweep
// and per rotation pair. False when n > 10000 or an element read is NaN or an infinity (store
// and Mat unchanged), when 100 sweeps did not
// converge, when aborted (partial results stored) or for a null Mat. EKYTMath2Error
// "CalcEigVec: not enough memory" when the store cannot be allocated. Elements whose largest
// magnitude lies outside 2^-400 .. 2^400 are rotated in units of a power of two near it and
// the eigenvalues multiplied back (one beyond the Double range is an infinity of its sign).
Boolean CalcEigVec(TMatrix* Mat);

// The eigen store, one per process and not synchronized: two decompositions must not run at
// the same time, and nothing may read it while one runs.
// Eigenvalue (second = 0) or component second (1 .. n) of eigenvector first (1 .. n) of the
// last decomposition; 0.0 outside these ranges and after RemoveEigenMatrix.
Double GetEigenResult(Integer first, Integer second);
// The order n of the last decomposition (0 at load; RemoveEigenMatrix keeps it).
Integer GetEigenSize();
// Releases the stored eigenvalues and eigenvectors.
void RemoveEigenMatrix();

// Principal components of the columns LoC .. HiC (both given) over the rows LoR .. HiR:
// CalcCovar with Mode into a temporary p x p matrix, then CalcEigVec, leaving the result in
// the eigen store. With Normalize the eigenvalues are divided by the sum of their absolute
// values (fractions of the total variance). Then the components are ordered: positive
// eigenvalues first, descending, with their eigenvectors; the others keep their places. False
// when a step fails (store unchanged when CalcCovar fails, as for a NaN or an infinity in the
// block, as the eigen run left it when that
// fails), for a null data or for HiC < LoC. In modes 0, 1 and 4 a block whose largest magnitude
// lies outside 2^-250 .. 2^250 is analysed in units of a power of two near it (the same
// eigenvectors and order); without Normalize the eigenvalues are then scaled back (infinity or
// 0 where they leave the Double range).
Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode, Boolean Normalize);
// The same with Normalize true.
Boolean CalcPrincComp(const TMatrix* data, Integer LoC, Integer HiC, Integer LoR, Integer HiR,
                      Integer Mode);

// ---------------------------------------------------------------------------------------------
// Multivariate regression and expression utilities
// ---------------------------------------------------------------------------------------------

// Least-squares multiple regression y = X Coeffs through the singular value decomposition of
// a copy of X (m observations in rows, n regressors in columns; X is not changed). A constant
// term is a column of 1.0. Coeffs (and dev) must hold n elements, y m (not checked). Singular
// values below 1E-14 of the largest are dropped (the minimum-norm solution) and set Failed: the
// fit is then not to be trusted. When dev is given it receives the standard errors of the
// coefficients, sqrt(diag((X^T X)^+)) times the residual standard error sqrt(RSS / (m - n));
// NaN when m <= n (the residual sum of squares in units of a power of two where tiny or huge
// data need one). False, Coeffs and dev untouched, when the decomposition fails (aborted
// through AbortMathProc, not converged) or X, y or Coeffs is null; Failed is then true.
Boolean MultiLinReg(const TMatrix* X, const TVector* y, TVector* Coeffs, TVector* dev,
                    Boolean& Failed);

// Vertex component analysis (Nascimento and Bioucas-Dias, IEEE Trans. Geosci. Remote Sens.
// 43 (2005) 898-910): the NrEndMembers (p) purest pixels of linearly mixed data, Data with one
// pixel (observation) per row and one band per column (N rows, L columns). The data are
// projected onto a p-dimensional subspace: with HighSNR true, or when the estimated
// signal-to-noise ratio (the paper's formula from the powers of the data and of its projection
// onto the first p principal directions about the mean) is at least 15 + 10 lg p dB, onto the
// first p right singular vectors of the uncentred data followed by the projective scaling
// y = x / (x^T u), u the mean projection (a pixel with x^T u = 0 becomes 0); otherwise onto
// the first p - 1 principal directions about the mean, with the largest norm of the
// projections appended as a constant coordinate. Then p times: a direction f orthogonal to
// the pixels chosen so far (at the start to the last coordinate axis) is drawn from a
// Gaussian vector, and the pixel with the largest |f^T y| (the first of equal ones) is taken.
// The random vectors come from a generator of the routine's own with a fixed seed (64-bit
// Mersenne Twister, polar method), so results repeat and the shared generator is left
// alone. EndMembers (p rows, L columns) receives the chosen pixels of the projected data,
// Indices (p elements) their row numbers (1-based, in the order chosen), Projected (N x L)
// the projected data (the denoised pixels). False, outputs untouched, for a null argument,
// p < 2, p > L or p > N, or a failed decomposition.
Boolean VertexCompAnalysis(const TMatrix* Data, Integer NrEndMembers, Boolean HighSNR,
                           TMatrix* EndMembers, TIntVector* Indices, TMatrix* Projected);

// Partial least squares regression of the responses Y (N rows, m columns) on the predictors X
// (N rows, p columns) by SIMPLS (de Jong, Chemometrics Intell. Lab. Syst. 18 (1993) 251-263).
// Both are centred (and with Standardize also scaled to unit sample standard deviation; a
// constant column keeps the scale 1). With S = X0^T Y0, each component a takes as weight r
// the dominant left singular vector of S (its element of largest magnitude made positive),
// the score t = X0 r scaled to unit length (r scaled alike), the loadings p = X0^T t and
// q = Y0^T t, the response score u = Y0 q orthogonalized against the earlier scores, and
// v = p orthogonalized against the earlier v and normalized; S is deflated by v v^T S.
// Extraction stops after NrComp components, at min(p, N - 1), or earlier when the largest
// singular value of S falls to 1E-12 of its first value (nothing left to explain). With a
// components the outputs are resized to a columns: Weights R (p rows), ScoresX T (N rows,
// orthonormal columns), LoadingsX P (p rows), LoadingsY Q (m rows), ScoresY U (N rows),
// Basis V (p rows, orthonormal columns); VarFracX and VarFracY (a elements) receive the
// fractions of the total sum of squares of X0 and Y0 that each component explains,
// |p|^2 / |X0|^2 and |q|^2 / |Y0|^2 (0 when that total is 0). Coeffs (m columns, p + 1 rows)
// receives the regression coefficients in the original units, B = R Q^T rescaled, with the
// constant terms in row p + 1: y = x^T B(1..p) + B(p + 1). With no component (Y0 orthogonal
// to X0) only Coeffs is written (zero coefficients, the means of Y). Result: the number of
// components; -1 a null argument; -2 X and Y differ in their number of rows, or fewer than 2
// rows; -3 NrComp < 1; -4 a decomposition failed (aborted through AbortMathProc); outputs
// untouched on a negative result.
Integer SimPLS(const TMatrix* X, const TMatrix* Y, Integer NrComp, Boolean Standardize,
               TMatrix* Weights, TMatrix* ScoresX, TMatrix* LoadingsX, TMatrix* LoadingsY,
               TMatrix* ScoresY, TMatrix* Basis, TVector* VarFracX, TVector* VarFracY,
               TMatrix* Coeffs);

// Least-squares multiple regression of column YCol of Data on its columns XCols (1-based
// column numbers; rows = observations), with a constant term when Intercept is true, through
// the five-argument MultiLinReg (the constant term's column holds, instead of 1, a power of two
// near the regressors' largest magnitude when that lies beyond 2^20 or below 2^-20, so that
// regressors near 1E-15 or 1E20 do not look singular beside it; the constant and its standard
// error are scaled back). With a constant term and a regressor whose values all lie within a
// factor of two of its first (far from 0 beside their spread, such as 1E12 plus small numbers)
// the regressors and y are first centred about their means (the same model, whose slopes keep
// their digits), the constant formed as mean y - sum b_j mean x_j with the standard error of
// that combination; where that fit drops a direction the minimum-norm fit in the data's own
// origin is taken as described. Coeffs and StdErrs
// (StdErrs may be null) are resized to the
// number p of listed columns and receive the coefficients of those columns and their standard
// errors; Const and ConstStdErr the constant term and its standard error (both 0 without a
// constant term); RSqr the coefficient of determination 1 - RSS / TSS, TSS the sum of squares
// about the mean of y with a constant term and the plain sum of squares of y without one (the
// usual convention for a model through the origin); NaN when TSS is 0. The result is the
// residual standard error sqrt(RSS / (m - p - c)), c = 1 with a constant term, else 0; standard
// errors and the result are NaN when there are not more observations than parameters. Failed
// as for the five-argument form (true: the fit is not to be trusted). On a bad argument (null
// Data or Coeffs, no column listed, a column outside Data) or a failed decomposition the result
// is NaN, Failed is true and the outputs are not touched.
Double MultiLinReg(const TMatrix* Data, const TIntArray& XCols, Integer YCol, Boolean Intercept,
                   Double& Const, Double& ConstStdErr, Double& RSqr, TVector* Coeffs,
                   TVector* StdErrs, Boolean& Failed);

// Ridge regression (Hoerl and Kennard 1970) on the raw variables: the Coeffs b minimizing
// |y - X b|^2 + Lambda |b|^2, that is b = (X^T X + Lambda I)^-1 X^T y, for X with m observations
// in rows and n regressors in columns. There is no implicit constant term: a column of 1.0 in X
// gives one, and it is penalized like the others. Computed from the singular value
// decomposition X = U diag(s) V^T as b = V diag(s / (s^2 + Lambda)) U^T y (Hastie, Tibshirani
// and Friedman, The Elements of Statistical Learning, 2nd ed., 3.4.1), which never forms
// X^T X. A component with s^2 + Lambda < 1E-28 (s_max^2 + Lambda) cannot be resolved: it is
// dropped and Failed becomes true (with Lambda = 0 this is the rule of MultiLinReg, giving the
// minimum-norm least-squares solution). Coeffs is resized to n, Fitted (may be null) to m and
// receives X b. False, Failed true and the outputs untouched for a null X, y or Coeffs, y not
// of m elements, Lambda negative or NaN, or a failed decomposition.
Boolean RidgeReg(const TMatrix* X, const TVector* y, Double Lambda, TVector* Coeffs,
                 TVector* Fitted, Boolean& Failed);

// Ridge regression on standardized variables (the correlation form of Hoerl and Kennard 1970;
// Montgomery, Peck and Vining, Introduction to Linear Regression Analysis, the chapter on
// multicollinearity): each column of X and y is centred and scaled to unit length, z_ij = (x_ij -
// mean_j) / sqrt(S_jj) with S_jj the sum of squared deviations, so that Z^T Z is the correlation
// matrix R; then the standardized coefficients b* = (R + Lambda I)^-1 Z^T y* (computed as in
// RidgeReg, with its rule for unresolvable components and Failed). StdCoeffs (n elements) receives
// b*; Coeffs (n + 1 elements) the coefficients in the original units, b_j = b*_j sqrt(S_yy / S_jj),
// with the constant term mean_y - sum b_j mean_j as element n + 1; Fitted (may be null, m elements)
// the fitted values; VIF (may be null, n elements) the ridge variance inflation factors, the
// diagonal of (R + Lambda I)^-1 R (R + Lambda I)^-1 (Marquardt 1970), which for Lambda = 0 are the
// ordinary variance inflation factors. A constant column of X cannot be scaled: its coefficients
// and its factor are 0; a constant y gives zero coefficients. A column or y holding a NaN or an
// infinity is no constant one: its NaN passes on to the coefficients (or the decomposition
// fails). The outputs are resized to their
// lengths. False, Failed true and the outputs untouched for a null X, y, Coeffs or StdCoeffs, fewer
// than 2 observations, y not of m elements, Lambda negative or NaN, or a failed decomposition.
Boolean RidgeRegStd(const TMatrix* X, const TVector* y, Double Lambda, TVector* Coeffs,
                    TVector* StdCoeffs, TVector* Fitted, TVector* VIF, Boolean& Failed);

// Variance inflation factors of the columns listed in Columns (1-based numbers of Data's
// columns, rows = observations): VIF[i] = 1 / (1 - R^2), R^2 of the least-squares regression
// of column Columns[i] on the other listed columns and a constant term: computed as the
// regression of the column centred and scaled to unit length on the others likewise
// standardized, without a constant (MultiLinReg), which is the same regression and keeps its
// digits for columns of any unit or offset (near 1E13 or 1E-15); +infinity for a column that
// the others explain exactly (a constant column included). A single
// non-constant column has the factor 1. OnPercentDone, when assigned, receives the percentage done
// (Sender null) after each column. Status: 0 done; -1 null Data, no column listed or fewer than 2
// rows; -2 a listed column outside the matrix; -3 a decomposition failed (aborted through
// AbortMathProc); -4 a listed column holds a NaN or an infinity. VIF is replaced only on
// success.
Integer VarInflatFactor(const TMatrix* Data, const TIntArray& Columns, TDoubleArray& VIF,
                        const TOnPercentDoneEvent& OnPercentDone);

// Operators and tokens of arithmetic expressions.
enum TOperator : std::uint8_t {
  opNone,
  opNumber,
  opListElem,
  opAdd,
  opSubtract,
  opMultiply,
  opDivide,
  opMod,
  opPower,
  opGT,
  opGE,
  opLT,
  opLE,
  opEQ,
  opNE,
  opOpenParanth,
  opClosedParanth,
  opMinusSign,
  opPlusSign,
  opSine,
  opCosine,
  opTangens,
  opArcSin,
  opArcCos,
  opArcTan,
  opAbs,
  opSign,
  opSqrt,
  opSqr,
  opRound,
  opNDInt,
  opNDQuant,
  opNDDens,
  opSum,
  opMean,
  opVar,
  opPi,
  opTrue,
  opFalse,
  opExp,
  opLn,
  opLg,
  opGauss,
  opRand,
  opFrac,
  opInt,
  opMax,
  opMin,
  opAnd,
  opNot,
  opOr,
  opXor
};

// Names of the variables that occur in Expr, each once, in the order of their first
// occurrence (later spellings that differ only in the case of A-Z count as the same name),
// added to Names after it is cleared. A name starts with a letter A-Z, a-z or "_" and goes on
// with letters, digits and "_". Not variables: a name followed (after blanks) by "(", which
// calls a function; the constants "pi", "true" and "false" and the word operators "and",
// "or", "not", "xor" and "mod" (in any case). A number (digits with an optional "." and
// fraction, or "." and digits, then an optional exponent "e" or "E", an optional sign and
// digits) is skipped whole, so its exponent letter is no name. Every other character
// separates. Result: the number of names; -1 for a null Names.
Integer ExtractVarNames(const String& Expr, TStringList* Names);

// Balance of the parentheses of Expr, scanned from its first character: -k when a ")" at the
// k-th character (1-based) closes more than were opened, else the number of "(" left open (0
// for a balanced or empty string).
Integer CheckParanthInExp(const String& Expr);

// ---------------------------------------------------------------------------------------------
// Class scatter and discriminant measures
// ---------------------------------------------------------------------------------------------

// Class statistics of N objects with V variables, Data[v][o] (all columns of one length N),
// labelled with the class numbers ClassNr[o], which must run consecutively from 1:
// NumClasses K; ClassCnt[k-1] members of class k; ClassMeans[v][k-1] and ClassVars[v][k-1],
// mean and sample variance of variable v in class k (from the deviations about the class mean;
// 0 for a class of one member); SB[v][w] = sum_k n_k (mean_vk - m_v)(mean_wk - m_w), the
// between-class scatter about the overall means m; SW[v][w] = sum over the objects of
// (x_vo - mean_v,c(o))(x_wo - mean_w,c(o)), the within-class scatter. Status: 0 done; -1
// ClassNr not of length N, Data empty or ragged (no output touched); -2 a class number outside
// 1 .. N; -3 the classes present are not numbered consecutively from 1. On -2 and -3 ClassCnt
// holds the counts by class number (N entries) and NumClasses is 0 (-2) or the number of
// leading classes (-3); the other outputs are untouched; -4 finite data give a mean, variance
// or scatter beyond the Double range (all outputs stored, such an element the infinity of its
// sign).
Integer ClassScatterMatrices(const TDouble2DArray& Data, const TIntArray& ClassNr,
                             Integer& NumClasses, TIntArray& ClassCnt, TDouble2DArray& ClassMeans,
                             TDouble2DArray& ClassVars, TDouble2DArray& SB, TDouble2DArray& SW);

// sqrt((x - y)^T M (x - y)) with M(i, j) = InvCov.Elem(j, i). Raises EKYTVectorError
// "MahalanobisDistance: dimensions of vectors do not match",
// "MahalanobisDistance: inverse covariance matrix is not quadratric",
// "MahalanobisDistance: dimension of vectors and inverse covariance matrix do not match", or,
// when the quadratic form is negative, "MahalanobisDistance: the inverse covariance matrix
// must be symmetric and positive definite".
Double MahalanobisDistance(const TVector& x, const TVector& y, const TMatrix& InvCov);

// Fisher ratio (Mean1 - Mean2)^2 / (StdDev1^2 + StdDev2^2), the denominator at least 1E-6.
Double CalcFishQ(Double Mean1, Double Mean2, Double StdDev1, Double StdDev2);

// ---------------------------------------------------------------------------------------------
// Synthetic test curves
// ---------------------------------------------------------------------------------------------
// Model curves, typically test data for smoothing, filtering and fitting. Each generator fills
// the caller's array in place and never resizes it; samples are counted from 1, so sample i
// is element i - 1.

// One Gaussian peak: its position (in sample numbers, counted from 1), its width and its
// height, in this order.
using TGaussPeakParams = std::array<Double, 3>;
using TPeakParamsList = std::vector<TGaussPeakParams>;

// Curve[i-1] = sum over the peaks of height exp(-((i - position)/width)^2), i = 1 .. length.
// A width of 0 gives NaN at a sample that lies exactly on the position, 0 elsewhere.
// Result: 0 done; -1 no peak; -2 Curve shorter than 3 (this test wins); Curve is then
// unchanged.
Integer CreateGaussianPeaks(const TPeakParamsList& Peaks, TDoubleArray& Curve);

// Data[i-1][j-1] = Height exp(-((i - CenterX)^2 + (j - CenterY)^2) / Sigma^2) over the whole
// rectangle, the squared offsets summed exactly as integers. Result: 0 done; -1 Sigma not
// above 0 (also NaN); -2 Data not a rectangle of at least 2 x 2 (fewer than 2 columns, a first
// column shorter than 2, or a column whose length differs from the first: this test wins);
// Data is then unchanged.
Integer Gauss2D(Integer CenterX, Integer CenterY, Double Sigma, Double Height,
                TDouble2DArray& Data);

// Curve[i-1] = Base + Height / (exp(-Steepness (i - Center)) + 1), i = 1 .. length: Base at
// the far left, Base + Height at the far right for a positive Steepness, and Base + Height/2
// at sample Center. Result: 0 done; -1 Curve shorter than 3 (Curve unchanged).
Integer CreateSigmoidArray(TDoubleArray& Curve, Double Steepness, Double Base, Double Height,
                           Integer Center);

// ---------------------------------------------------------------------------------------------
// Polygon geometry
// ---------------------------------------------------------------------------------------------
// A polygon is the list of its vertices in order; the closing edge from the last vertex back
// to the first is implied (the first vertex is not repeated). The signed area is positive for
// counter-clockwise vertices with the y axis pointing up.

// Great-circle distance on a sphere of Radius between two points given in degrees: Radius
// times the central angle arccos(cos Lat1 cos Lat2 cos(Long1 - Long2) + sin Lat1 sin Lat2),
// computed as the atan2 of the angle's sine and cosine so that short distances (and a point to
// itself: 0) keep their precision; never NaN for finite arguments.
Double SphereGreatCircleDist(Double Radius, Double Lat1, Double Long1, Double Lat2, Double Long2);

// Removes, comparing coordinates exactly, every point equal to its predecessor, then every
// interior point collinear with its neighbours (judged on the list without duplicates; a
// point where the outline doubles back along the same line counts as collinear); the first
// and last points always stay. The result is the new number of points.
Integer ReducePolygon(TPIntArray& Poly);
Integer ReducePolygon(TPDblArray& Poly);

// Crossing test: true when (X, Y) lies inside the polygon; a point on the outline, and any
// point for an empty polygon, is not inside. The side of an edge is decided exactly, at every
// magnitude of the coordinates.
Boolean PointIsInsidePolygon(Double X, Double Y, const TPDblArray& Poly);

// Signed area of the polygon (0 for fewer than three points).
Double PolygonArea(const TPDblArray& Poly);
// The same, and NumIntersect := the number of pairs of edges that touch or cross (by
// SegmentsIntersect, collinear edges counting as touching) less the number of vertices, so 0
// for a simple polygon; 0 for an empty polygon.
Double PolygonArea(const TPDblArray& Poly, Integer& NumIntersect);

// Sum of the edge lengths, with the closing edge when Closed (0 for an empty polygon).
Double PolygonLength(const TPDblArray& Poly, Boolean Closed);

// Extremes of the coordinates over all points; NaN in all four for an empty polygon.
void OuterRectOfPolygon(const TPDblArray& Poly, Double& MinX, Double& MinY, Double& MaxX,
                        Double& MaxY);

// DiffPoly := the vectors from each point to the next. Mode <= 0 keeps all n - 1 of them;
// Mode > 0 drops the zero vectors; Mode 2 also merges each run of vectors whose slope dy/dx
// (2147483647.0 for dx = 0) equals, exactly, the slope of the run's first vector (vectors in
// opposite directions along one line merge too) into their sum. The result is the number of
// vectors (0 for fewer than two points).
Integer ConvertToDiffPolygon(const TPDblArray& Poly, TPDblArray& DiffPoly, Integer Mode);

// Poly := Start followed by the running sums of the vectors of DiffPoly; the result is the
// number of points, one more than the number of vectors.
Integer ConvertFromDiffPolygon(const TPointDouble& Start, const TPDblArray& DiffPoly,
                               TPDblArray& Poly);

// Smallest distance from P to the edges of the polygon (the closing edge only when Closed), at
// every magnitude (NaN distances passed over); uc_MaxDouble when there is no edge (or no
// distance is a number).
Double DistanceToPolygon(const TPointDouble& P, const TPDblArray& Poly, Boolean Closed);

// True when (X, Y) lies strictly to the left of every edge of Hull, a convex polygon in
// counter-clockwise order (decided exactly, at every magnitude of the coordinates); points on
// the outline, and every point for an empty hull, are outside.
Boolean PointIsInsideConvexHull(Double X, Double Y, const TPDblArray& Hull);

// Vertices of the convex hull of Points in counter-clockwise order, starting at the vertex
// whose direction from the centroid of the points, turned by a quarter turn (the angle to the x
// axis plus pi/2, reduced below 2 pi), is smallest. Fewer than four points come back unchanged.
// Otherwise every point lies inside the hull or on its outline (the turns are decided exactly, at
// every magnitude); coincident points count once, points on an edge are not vertices, points
// with a NaN or infinite coordinate are passed over. Points that all coincide give that one
// point, points on one line its two ends. Time O(n log n).
TPDblArray Convex2DHull(const TPDblArray& Points);

}  // namespace kyt

#include "numerics/KYT_math2_cluster.h"
#include "numerics/KYT_math2_convolve.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_math2_filters.h"
#include "numerics/KYT_math2_knn.h"
