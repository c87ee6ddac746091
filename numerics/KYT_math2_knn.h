// Instance-based routines of KYT_math2 (included by numerics/KYT_math2.h): nearest neighbours,
// k-nearest-neighbour estimates, cluster centres by merging, k-means clustering, Gaussian
// similarity and ranks.
//
// A data matrix holds one object per row (1 .. NrOfRows) and one feature per column
// (1 .. NrOfColumns). Distances are Euclidean over the features unless a distance function is
// given. Neighbour lists are ascending by distance; among equal distances the object found
// later comes first. The distance loops work on a contiguous copy of the data and compare one
// query with many objects at once; every distance is the plain sum over the features in
// ascending order, so results do not depend on the processor's vector width. Data whose
// largest magnitude lies outside 2^-250 .. 2^250 (whose squared differences would under- or
// overflow) are taken in units of a power of two near it (exact), and distances, centres and
// sums of squares scaled back: data near 1E-300 or 1E300 have the neighbours and clusters of
// the same data near 1. (The neighbour search in place takes the unit only when the list it
// found holds a distance outside 2^-200 .. 2^200.)
//
// The routines keep no state between calls. kMeansClustering with a seed sets the process-wide
// random generator (RandSeed); FindCenters and kMeansClustering advance ProcStat and call
// MathFeedBackProc (one step per merge or pass), and kMeansClustering stops when
// AbortMathProc is true after a pass.
#pragma once

#include <cstdint>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// Distance of object ix (a row number of the data) to the query.
using TCalcDistFunc = Double (*)(Integer ix);

// Weighting of the neighbours in EstimateByKNN.
enum TKnnWMode : std::uint8_t { kwmGauss, kwmAverage, kwmMedian, kwmLinear, kwmBiQuad };

// The k nearest objects among FirstObj .. LastObj (the range is cut to the rows of Data; a
// reversed range searches nothing) to Query: d = CalcDist(j) when CalcDist is given, else the
// Euclidean distance over the features 1 .. Query.NrOfElem (a feature beyond Data's columns
// counts as 0). Rows r = 1 .. min(k, 100, Data.NrOfRows) of Neighbors receive, nearest first,
// the object number in column 1 and its distance in column 2; rows for which no object was
// found receive 0 and uc_MaxReal. Neighbors is not resized: the caller provides 2 columns and
// enough rows (cells outside it are dropped). A NaN distance never enters the list.
void FindNearestNeighbors(Integer k, const TMatrix& Data, Integer FirstObj, Integer LastObj,
                          const TVector& Query, TMatrix& Neighbors, TCalcDistFunc CalcDist);

// For every object i of FirstObj .. LastObj (clamped to the rows, exchanged when reversed):
// MeanDist(i) := the mean of the distances to its k nearest objects of that range, itself
// included (distance 0), over all columns. k is clamped to 1 .. 50 and to the number of
// objects in the range. MeanDist is not resized; element i is written at the object's number.
void MeanDistanceKNN(const TMatrix& Data, Integer k, Integer FirstObj, Integer LastObj,
                     TVector& MeanDist);

// Estimate of the target at Query from its k' = min(k, 100, Data.NrOfRows) nearest objects
// (all rows, Euclidean distance), y_r = Target(object number of neighbour r). MeanDist := the
// mean neighbour distance; m is that mean, or 0.001 when it is 0.
//   kwmGauss   sum w y / sum w with w = exp(-(Param d / m)^2);
//   kwmAverage the mean of the y_r;
//   kwmMedian  their median (TVector::Quartiles, Q2);
//   kwmLinear  sum w y / sum w over the neighbours with w = 1 - (d / m) / Param > 0; 0 when
//              there is none;
//   kwmBiQuad  a local full quadratic model in the p = Data.NrOfColumns features (terms: 1,
//              x_1 .. x_p, x_1^2 .. x_p^2, x_a x_b for a < b, a outer) fitted to the
//              neighbours by least squares through the singular value decomposition (the
//              minimum-norm solution with fewer neighbours than terms), evaluated at Query;
//              0 when the decomposition fails. Where the neighbours determine the model it is
//              fitted in the features less Query (the same model; features far from 0
//              beside their spread keep their digits).
// With k < 1 both Estimate and MeanDist are NaN; a Query holding a NaN or an infinity (every
// distance NaN or infinite) gives Estimate NaN.
void EstimateByKNN(const TMatrix& Data, const TVector& Target, Integer k, TKnnWMode WMode,
                   Double Param, const TVector& Query, Double& Estimate, Double& MeanDist);

// NumCenters cluster centres of the objects FirstObj .. LastObj (clamped to the rows,
// exchanged when reversed) by successive merging: while there are more clusters than
// NumCenters, the two closest clusters (smallest squared Euclidean distance over all columns;
// the first pair (i < j) in row order wins ties) merge into their weighted centroid, one
// progress step each. Centers(c, r) := feature c of cluster r for r = 1 .. NumCenters and
// c = 1 .. Centers.NrOfColumns (Centers is not resized; a centre beyond the clusters reads
// the data row FirstObj + r - 1, 0 beyond the matrix). MeanDist := the mean over the centres
// of the distance to the nearest other centre; a single centre yields 1E5. Data is not
// changed. An object of the range holding a NaN or an infinity raises EKYTMath2Error
// "FindCenters: object r holds NaN in feature c" (+Inf, -Inf; the first such object) before
// any output is changed.
void FindCenters(const TMatrix& Data, Integer FirstObj, Integer LastObj, Integer NumCenters,
                 TMatrix& Centers, Double& MeanDist);

// k-means clustering (Lloyd's iteration) of the rows of Data into NumClusters clusters.
// Centers is sized to Data.NrOfColumns x NumClusters, ClassNr to Data.NrOfRows and ClassCnt
// to NumClusters (each only when its size differs). Start centres: with RandSeed > 0 the
// shared generator is seeded with RandSeed and centre c is object Random(NrOfRows) + 1, drawn
// for c = 1 .. NumClusters (an object may be drawn twice); otherwise centre c is object c.
// Each pass (one progress step) assigns every object to the nearest centre (squared Euclidean
// distance; the lower cluster number wins ties; an object at no finite distance goes to
// cluster 1) and, when an assignment changed, moves each centre to the mean of its members
// (the zero vector for a cluster without members). The first pass compares with the values
// ClassNr holds on entry. The passes end when one changes nothing, after pass 1001, or when
// AbortMathProc is true after a pass (the routine then returns at once with the outputs of
// that pass and a result of 0). ClassCnt is then counted from the final assignment and the
// clusters are renumbered by descending member count (cluster 1 the largest; ClassNr,
// ClassCnt and the rows of Centers follow). Result: the within-cluster sum of squared
// distances. EKYTMath2Error "kMeansClustering: number of clusters is greater than number of
// objects" when NumClusters > NrOfRows, "kMeansClustering: number of clusters is less than 1"
// when NumClusters < 1, "kMeansClustering: object r holds NaN in feature c" (+Inf, -Inf; the
// first such object) when the data hold a value that is not finite (nothing is changed in
// these three cases), and "kMeansClustering: max. number of iterations exceeded" after the
// renumbering when pass 1001 still changed an assignment (the outputs keep that pass's state).
Double kMeansClustering(const TMatrix& Data, Integer Unused1, Integer Unused2, Integer NumClusters,
                        Integer RandSeed, TMatrix& Centers, TIntVector& ClassNr,
                        TIntVector& ClassCnt);
// The same with RandSeed 0 and the member counts discarded. Unused1 and Unused2 do not
// influence the result.
Double kMeansClustering(const TMatrix& Data, Integer Unused1, Integer Unused2, Integer NumClusters,
                        TMatrix& Centers, TIntVector& ClassNr);

// Empirical estimate of the number of k-means passes for n objects, p features and k
// clusters: 0.18232 sqrt(n p) - 108 - 0.00092427 n - 0.00017557 n k + 0.38775 sqrt(n k),
// rounded to the nearest integer (ties to even), at least 20 (also for negative products).
Integer kMeansEstimatedSteps(Integer n, Integer p, Integer k);

// Gaussian similarity exp(-s), s = sum over i = 1 .. y.NrOfElem of (x_i - y_i)^2 / Width^2
// capped at 20 (so the result is never below exp(-20)); elements beyond x count as 0. Width
// must not be 0.
Double CalcGaussKernel(const TVector& x, const TVector& y, Double Width);
// The same with y = row Row of Data over its NrOfColumns columns.
Double CalcGaussKernelMat(const TVector& x, const TMatrix& Data, Integer Row, Double Width);

// Ranks := the ranks 1 .. n of the n elements of Data (Ranks is resized to n); each group of
// t >= 2 exactly equal values gets the mean of its ranks. Result: the tie correction, the sum
// of t (t^2 - 1) over the groups (0 when all values differ). NaN values rank above every
// number, each on its own. Ranks may be Data.
Double CalcRanks(const TVector& Data, TVector& Ranks);

}  // namespace kyt
