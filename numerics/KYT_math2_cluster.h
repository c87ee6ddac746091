// Agglomerative hierarchical clustering of KYT_math2 (included by numerics/KYT_math2.h).
//
// AgglomClustering builds a dendrogram of the rows of a TMatrix: it forms the distances of all
// pairs of objects, merges the two closest clusters n - 1 times, updating the distances with one
// of six Lance-Williams linkage rules, and returns the merge history, the merge distances and
// the horizontal positions of leaves and nodes for drawing.
//
// Results are those of the direct method, which searches all pairs of live clusters at every
// step and takes the first closest pair (in ascending order of the lower, then the higher
// slot); the routine finds that pair with a cache of row minima instead, in O(n^2) time for
// typical data and n (n - 1) / 2 Doubles of working storage.
#pragma once

#include <array>
#include <cstdint>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

// Linkage rules of AgglomClustering. cmAvgLink is the weighted pair group average (WPGMA: the
// mean of the two distances), cmUpgma the unweighted one (UPGMA: weighted by cluster sizes).
enum TClusterMethod : std::uint8_t {
  cmSingleLink,
  cmCompleteLink,
  cmWard,
  cmAvgLink,
  cmFlexLink,
  cmUpgma
};

// Display names of the linkage rules.
inline constexpr std::array<StringView, cmUpgma + 1> ClusterMethodID = {
    u"single linkage",  u"complete linkage",  u"Ward's method",
    u"average linkage", u"flexible strategy", u"unweighted pair group"};

// Clusters the rows of Data (object i = row i, n = NrOfRows).
//
// Distances: OnCalcDist is installed as Data.OnCalcDistance for the call (the previous handler
// is put back on return, also when an exception leaves), and D(i, j) = Data.DistanceOfObjects
// (DistMode, i, j) for all i < j; dmUserDef asks the handler for every pair, i ascending, then j
// ascending, with Data as Sender. dmJaccard and dmDice give similarities, which are clustered
// as they are (smallest first).
//
// Merging: the clusters are the objects 1..n; the cluster formed in step s is n + s. Each
// cluster occupies a slot (object k starts in slot k). Step s takes the live slots i < j with
// the smallest D(i, j), the first such pair in ascending (i, j) on ties; values that are NaN or
// infinite never count as smallest (distances of any finite magnitude do), and when no pair
// has a finite value the two lowest live slots merge. So an object holding a NaN or an
// infinity (at a NaN or infinite distance from every other) joins last, with that merge
// distance; the merges before it are those of the other objects. For every other slot k, with the
// sizes n_i, n_j, n_k before the step, the new distance of k to the merged cluster (which takes
// slot j) is
//   cmSingleLink   min(D(i,k), D(j,k))          cmCompleteLink  max(D(i,k), D(j,k))
//   cmWard         ((n_k+n_i) D(i,k) + (n_k+n_j) D(j,k) - n_k D(i,j)) / (n_k+n_i+n_j)
//   cmAvgLink      (D(i,k) + D(j,k)) / 2
//   cmFlexLink     Alpha (D(i,k) + D(j,k)) + (1 - 2 Alpha) D(i,j)
//   cmUpgma        n_i/(n_i+n_j) D(i,k) + n_j/(n_i+n_j) D(j,k)
// (Alpha is used by cmFlexLink only; with Alpha 0.5 it equals cmAvgLink. cmWard gives Ward's
// criterion when the distances are squared Euclidean ones.)
//
// Outputs, resized when their size differs: Tree (3 columns, n - 1 rows): row s holds the
// cluster in slot i, the cluster in slot j and n + s; Dist (n - 1 elements): the distance of
// step s; Pos (2n - 1 elements): the drawing position of each cluster. Leaves are at 1..n in the
// order found by expanding the last merge's two clusters (column 1, then column 2) and every
// inner node into its column-2 and then its column-1 cluster; a node sits at the mean of its
// two clusters' positions. Cells are written with SetVal (one OnChange each). Data with a
// single row gives Pos = (1) and no merge: Tree is made 3 x 1 and Dist 1 element, all 0.
//
// Progress: FeedBack, when given, is called with (Sender, ProcStat, 0) at the start; then
// AbortMathProc is cleared and each step adds 1 to ProcStat and calls FeedBack with (Sender,
// ProcStat, 100 s / n). When AbortMathProc is true before a step the run stops: the result is -1
// and Tree, Dist and Pos hold 0 in every cell (sized as above). Otherwise the result is 0.
//
// Exceptions: std::bad_alloc when the distance storage cannot be obtained (before any output is
// touched); an exception of OnCalcDist passes through. Data's OnCalcDistance is replaced during
// the call, so no other code may use it meanwhile.
Integer AgglomClustering(TObject* Sender, TMatrix& Data, TDistMode DistMode, TClusterMethod Method,
                         Double Alpha, TIntMatrix& Tree, TVector& Dist, TVector& Pos,
                         TFeedbackProc FeedBack, const TOnCalcDistanceEvent& OnCalcDist);

}  // namespace kyt
