/*
 * Tests agglomerative clustering against hand-worked cases, scipy linkage tables and a slow direct
 * search that must agree value for value, and then tests the distance and row-minimum kernels
 * alone. MakeData turns points into a matrix, and Cluster runs the routine and copies its outputs
 * into a TResult for comparison. Throughout, clusters sit in slots: merging slots i < j leaves the
 * result in slot j under the number n + step, with objects numbered 1 to n. The progress and abort
 * tests share a static log, which needs a Reset before each run, and guard the globals ProcStat
 * and AbortMathProc.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_math2.h"
#include "numerics/math2/cluster_kernels.h"
#include "platform/rtl/random.h"
#include "tests/support/kernel_variants.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr std::array<TClusterMethod, 6> kMethods = {cmSingleLink, cmCompleteLink, cmWard,
                                                    cmAvgLink,    cmFlexLink,     cmUpgma};

// A data matrix of one object per row.
std::unique_ptr<TMatrix> MakeData(const std::vector<std::vector<Double>>& Rows) {
  auto m = std::make_unique<TMatrix>(nullptr);
  // The width comes from the first row, so there must be at least one row, and none may be wider.
  // Resize and SetVal take the column before the row, and cells count from 1.
  const auto nc = static_cast<Integer>(Rows.front().size());
  m->Resize(nc, static_cast<Integer>(Rows.size()));
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c)
      m->SetVal(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Rows[r][c]);
  return m;
}

// Holds the outputs in 0-based vectors. Tree[s] is the two merged clusters and the number of the
// new one, Dist[s] the distance of that merge, and Pos the drawing positions of the n objects
// followed by those of the n - 1 merged clusters.
struct TResult {
  Integer Status = 0;
  std::vector<std::array<Integer, 3>> Tree;
  std::vector<Double> Dist;
  std::vector<Double> Pos;
};

TResult Cluster(TMatrix& Data, TDistMode Mode, TClusterMethod Method, Double Alpha = 0.5,
                TFeedbackProc FeedBack = nullptr, const TOnCalcDistanceEvent& OnCalcDist = {}) {
  // The outputs start out fresh on each call, so no result can be left over from an earlier
  // clustering. The loops below shift the routine's 1-based elements to 0-based vectors.
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  TResult r;
  r.Status =
      AgglomClustering(nullptr, Data, Mode, Method, Alpha, Tree, Dist, Pos, FeedBack, OnCalcDist);
  for (Integer s = 1; s <= Tree.NrOfRows(); ++s)
    r.Tree.push_back({Tree.Elem(1, s), Tree.Elem(2, s), Tree.Elem(3, s)});
  for (Integer s = 1; s <= Dist.NrOfElem(); ++s) r.Dist.push_back(Dist.Elem(s));
  for (Integer c = 1; c <= Pos.NrOfElem(); ++c) r.Pos.push_back(Pos.Elem(c));
  EXPECT_EQ(Tree.NrOfColumns(), 3);
  return r;
}

TEST(AgglomClustering, MethodNames) {
  EXPECT_EQ(ClusterMethodID[cmSingleLink], u"single linkage");
  EXPECT_EQ(ClusterMethodID[cmCompleteLink], u"complete linkage");
  EXPECT_EQ(ClusterMethodID[cmWard], u"Ward's method");
  EXPECT_EQ(ClusterMethodID[cmAvgLink], u"average linkage");
  EXPECT_EQ(ClusterMethodID[cmFlexLink], u"flexible strategy");
  EXPECT_EQ(ClusterMethodID[cmUpgma], u"unweighted pair group");
}

// Four objects at 0, 1, 5, 6. Steps 1 and 2 merge (1, 2) and (3, 4) at distance 1; the last
// merge joins slots 2 and 4 at D(5, 6), by hand from d(1,3) = 5, d(1,4) = 6, d(2,3) = 4,
// d(2,4) = 5: single min(4, 5) = 4 (and again 4), complete 6, weighted and unweighted average
// 5; Ward: after step 1 d(5,3) = (2*5 + 2*4 - 1) / 3 = 17/3, d(5,4) = (2*6 + 2*5 - 1) / 3 = 7,
// after step 2 d(5,6) = (3*17/3 + 3*7 - 2*1) / 4 = 9. Drawing order: (5, 6) -> (2, 1, 4, 3).
TEST(AgglomClustering, FourPointsOnALine) {
  struct Case {
    TClusterMethod Method;
    Double Alpha;
    Double Last;
  };
  // Alpha matters to the flexible strategy alone. At 0.5 the weight 1 - 2 * 0.5 of the merged
  // pair's own distance vanishes, which leaves the weighted average and the same 5.
  const Case Cases[] = {{cmSingleLink, 0, 4}, {cmCompleteLink, 0, 6}, {cmWard, 0, 9},
                        {cmAvgLink, 0, 5},    {cmFlexLink, 0.5, 5},   {cmUpgma, 0, 5}};
  auto Data = MakeData({{0}, {1}, {5}, {6}});
  for (const Case& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.Method));
    const TResult r = Cluster(*Data, dmEuclid, c.Method, c.Alpha);
    EXPECT_EQ(r.Status, 0);
    const std::vector<std::array<Integer, 3>> Tree = {{1, 2, 5}, {3, 4, 6}, {5, 6, 7}};
    EXPECT_EQ(r.Tree, Tree);
    EXPECT_EQ(r.Dist, (std::vector<Double>{1, 1, c.Last}));
    // The objects sit at 2, 1, 4, 3; the three nodes lie midway between their parts: (2 + 1) / 2 =
    // 1.5, (4 + 3) / 2 = 3.5 and (1.5 + 3.5) / 2 = 2.5.
    EXPECT_EQ(r.Pos, (std::vector<Double>{2, 1, 4, 3, 1.5, 3.5, 2.5}));
  }
}

// Objects at 0, 1, 5, 6, 20 with single linkage: (1,2) -> 6 and (3,4) -> 7 at 1, (6,7) -> 8
// at 4 (slot 4), then slot 4 with slot 5 at 14. Drawing order: the last merge's clusters (8,
// 5); 8 -> (7, 6) -> (4, 3, 2, 1), so the objects 1..5 sit at 4, 3, 2, 1, 5; nodes 6: 3.5,
// 7: 1.5, 8: (3.5 + 1.5) / 2 = 2.5, 9: (2.5 + 5) / 2 = 3.75.
TEST(AgglomClustering, DrawingPositionsByHand) {
  auto Data = MakeData({{0}, {1}, {5}, {6}, {20}});
  const TResult r = Cluster(*Data, dmEuclid, cmSingleLink);
  const std::vector<std::array<Integer, 3>> Tree = {{1, 2, 6}, {3, 4, 7}, {6, 7, 8}, {8, 5, 9}};
  EXPECT_EQ(r.Tree, Tree);
  EXPECT_EQ(r.Dist, (std::vector<Double>{1, 1, 4, 14}));
  EXPECT_EQ(r.Pos, (std::vector<Double>{4, 3, 2, 1, 5, 3.5, 1.5, 2.5, 3.75}));
}

// Ties go to the first pair in ascending (lower slot, higher slot). Objects 0, 1, 2: the pairs
// (1,2) and (2,3) both lie 1 apart, (1,2) merges first into slot 2; then slot 2 with slot 3 at
// min(2, 1) = 1 (single) or max(2, 1) = 2 (complete). Objects 0, 2, 1, 3 (single): (1,3),
// (2,3) and (2,4) lie 1 apart, so (1,3) merges first into slot 3; slot 3 then lies
// min(2, 1) = 1 from slot 2 and min(3, 2) = 2 from slot 4, so (2,3) and (2,4) tie at 1 and
// (2,3) goes first; the last step joins slot 3 and slot 4 at min(1, 2) = 1.
TEST(AgglomClustering, TiesGoToTheFirstPair) {
  auto Three = MakeData({{0}, {1}, {2}});
  TResult r = Cluster(*Three, dmEuclid, cmSingleLink);
  EXPECT_EQ(r.Tree, (std::vector<std::array<Integer, 3>>{{1, 2, 4}, {4, 3, 5}}));
  EXPECT_EQ(r.Dist, (std::vector<Double>{1, 1}));
  r = Cluster(*Three, dmEuclid, cmCompleteLink);
  EXPECT_EQ(r.Tree, (std::vector<std::array<Integer, 3>>{{1, 2, 4}, {4, 3, 5}}));
  EXPECT_EQ(r.Dist, (std::vector<Double>{1, 2}));

  auto Four = MakeData({{0}, {2}, {1}, {3}});
  r = Cluster(*Four, dmEuclid, cmSingleLink);
  EXPECT_EQ(r.Tree, (std::vector<std::array<Integer, 3>>{{1, 3, 5}, {2, 5, 6}, {6, 4, 7}}));
  EXPECT_EQ(r.Dist, (std::vector<Double>{1, 1, 1}));
}

// Twelve points in the plane against scipy.cluster.hierarchy.linkage. scipy's "weighted" is
// cmAvgLink (WPGMA), its "average" cmUpgma; its "ward" works on Euclidean distances and
// updates their squares, so it equals cmWard on squared Euclidean distances, squared:
//   X = [[9.03,0.68],[6.73,4.73],[6.77,0.4],[0.51,1.77],[9.79,3.02],[5.9,9.84],[7.05,2.1],
//        [4.24,1.04],[2.85,3.02],[0.19,8.42],[8.97,5.18],[6.35,5.95]]
//   Z = linkage(pdist(X, metric), method)   (scipy 1.x; rows: clusters + 1, distance)
// The merge order is the same (the distances of these linkages never fall), the two clusters
// of a row are compared as a set (scipy lists the smaller number first).
struct TScipyCase {
  const char* Name;
  TDistMode Mode;
  TClusterMethod Method;
  // One row per merge: two cluster numbers, stored as Double beside the distance and converted
  // back in the test.
  std::vector<std::array<Double, 3>> Z;
};

// The order of the points fixes their numbers 1 to 12, to which the tables below refer; reordering
// them would invalidate every table.
const std::vector<std::vector<Double>> kTwelve = {
    {9.03, 0.68}, {6.73, 4.73}, {6.77, 0.4},  {0.51, 1.77}, {9.79, 3.02}, {5.9, 9.84},
    {7.05, 2.1},  {4.24, 1.04}, {2.85, 3.02}, {0.19, 8.42}, {8.97, 5.18}, {6.35, 5.95}};

// Shared by two cases, because the flexible strategy with alpha 0.5 computes the same average of
// the two distances as cmAvgLink.
const std::vector<std::array<Double, 3>> kWeightedEuclid = {
    {2, 12, 1.2778106275970631},  {3, 7, 1.722904524342542},    {5, 11, 2.3104112188093264},
    {1, 14, 2.3569170115987772},  {8, 9, 2.4191940806805889},   {4, 17, 3.2268524223393795},
    {13, 15, 3.2599061428713831}, {16, 19, 4.2062189224370359}, {6, 10, 5.8839187621856235},
    {18, 20, 6.4700375760388109}, {21, 22, 8.2526904821320386}};

const TScipyCase kScipyCases[] = {
    {"single euclidean",
     dmEuclid,
     cmSingleLink,
     {{2, 12, 1.2778106275970631},
      {3, 7, 1.722904524342542},
      {1, 14, 2.2772790781983661},
      {11, 13, 2.28475381605984},
      {5, 16, 2.3104112188093264},
      {8, 9, 2.4191940806805889},
      {15, 17, 2.4603251817595164},
      {18, 19, 2.6096934685897493},
      {4, 20, 2.6529417634015262},
      {6, 21, 3.9159417768909686},
      {10, 22, 5.8839187621856235}}},
    {"complete euclidean",
     dmEuclid,
     cmCompleteLink,
     {{2, 12, 1.2778106275970631},
      {3, 7, 1.722904524342542},
      {5, 11, 2.3104112188093264},
      {8, 9, 2.4191940806805889},
      {1, 14, 2.4365549449991883},
      {4, 16, 3.8007630812772328},
      {13, 15, 4.5186834365775166},
      {6, 10, 5.8839187621856235},
      {17, 19, 5.9123007365999234},
      {18, 21, 9.3638079860706238},
      {20, 22, 11.749604248654505}}},
    {"weighted euclidean", dmEuclid, cmAvgLink, kWeightedEuclid},
    {"weighted euclidean (flexible, alpha 0.5)", dmEuclid, cmFlexLink, kWeightedEuclid},
    {"average euclidean",
     dmEuclid,
     cmUpgma,
     {{2, 12, 1.2778106275970631},
      {3, 7, 1.722904524342542},
      {5, 11, 2.3104112188093264},
      {1, 14, 2.3569170115987772},
      {8, 9, 2.4191940806805889},
      {4, 17, 3.2268524223393795},
      {13, 15, 3.2599061428713831},
      {16, 19, 4.1474130048892075},
      {6, 10, 5.8839187621856235},
      {18, 20, 5.9213971533828573},
      {21, 22, 8.1352982572012369}}},
    {"ward euclidean, squared",
     dmEuclidSqr,
     cmWard,
     {{2, 12, 1.6328000000000003},
      {3, 7, 2.9684000000000013},
      {5, 11, 5.3379999999999974},
      {8, 9, 5.8525},
      {1, 14, 6.42573333333333},
      {4, 16, 12.371766666666668},
      {13, 15, 19.206400000000002},
      {6, 10, 34.6205},
      {17, 19, 46.331923809523801},
      {18, 21, 123.19803619047615},
      {20, 22, 167.82045666666667}}},
    {"average cityblock",
     dmManhattan,
     cmUpgma,
     {{2, 12, 1.6000000000000005},
      {3, 7, 1.9800000000000004},
      {1, 14, 2.9699999999999998},
      {5, 11, 2.9799999999999982},
      {8, 9, 3.3700000000000001},
      {4, 17, 4.0250000000000004},
      {13, 16, 4.3049999999999997},
      {15, 19, 5.089999999999999},
      {6, 10, 7.1299999999999999},
      {18, 20, 7.3771428571428572},
      {21, 22, 10.535}}},
};

TEST(AgglomClustering, MatchesScipyLinkage) {
  auto Data = MakeData(kTwelve);
  for (const TScipyCase& c : kScipyCases) {
    SCOPED_TRACE(c.Name);
    const TResult r = Cluster(*Data, c.Mode, c.Method, 0.5);
    ASSERT_EQ(r.Tree.size(), c.Z.size());
    for (std::size_t s = 0; s < c.Z.size(); ++s) {
      SCOPED_TRACE(s + 1);
      const auto a = static_cast<Integer>(c.Z[s][0]);
      const auto b = static_cast<Integer>(c.Z[s][1]);
      EXPECT_EQ(std::minmax(r.Tree[s][0], r.Tree[s][1]), std::minmax(a, b));
      // Merged clusters are numbered on from the objects, so the first merge of twelve points
      // creates 13 and the last one 23.
      EXPECT_EQ(r.Tree[s][2], 12 + static_cast<Integer>(s) + 1);
      // The tolerance is relative to the distance, which ranges from about 1.3 to 168 over the
      // tables.
      EXPECT_NEAR(r.Dist[s], c.Z[s][2], 1e-12 * c.Z[s][2]);
    }
    // The root lies inside the leaves' span, every leaf has its own place.
    EXPECT_GE(r.Pos.back(), 1.0);
    EXPECT_LE(r.Pos.back(), 12.0);
    std::vector<Double> Leaves(r.Pos.begin(), r.Pos.begin() + 12);
    std::sort(Leaves.begin(), Leaves.end());
    // After sorting, the leaves must read 1, 2, ..., 12, which rules out both gaps and shared
    // places.
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(Leaves[k], static_cast<Double>(k + 1));
  }
}

// Flexible strategy with Alpha 0.625 (beta -0.25), objects 0, 1, 5, 6 as above: after step 1
// d(5,3) = 0.625 (5 + 4) - 0.25 * 1 = 5.375, d(5,4) = 0.625 (6 + 5) - 0.25 = 6.625; after step 2
// d(5,6) = 0.625 (5.375 + 6.625) - 0.25 * 1 = 7.25.
TEST(AgglomClustering, FlexibleStrategyByHand) {
  auto Data = MakeData({{0}, {1}, {5}, {6}});
  const TResult r = Cluster(*Data, dmEuclid, cmFlexLink, 0.625);
  EXPECT_EQ(r.Dist, (std::vector<Double>{1, 1, 7.25}));
}

// ---- the direct method, written out as a reference for ties, NaN and odd linkages ----

// Searches all live pairs at every step; D is the full n x n matrix (1-based), the drawing
// order is found by repeated passes that replace a node by its column-2 and column-1 clusters.
TResult DirectMethod(const TMatrix& Data, TDistMode Mode, TClusterMethod Method, Double Alpha) {
  const Integer n = Data.NrOfRows();
  // One extra row and column let slots and objects count from 1 as in the matrix; index 0 stays
  // unused. Both halves are filled, so later steps can read a pair in either order.
  std::vector<std::vector<Double>> D(n + 1, std::vector<Double>(n + 1, 0.0));
  for (Integer i = 1; i < n; ++i)
    for (Integer j = i + 1; j <= n; ++j) D[i][j] = D[j][i] = Data.DistanceOfObjects(Mode, i, j);
  // Id[k] is the number of the cluster now in slot k, and Size[k] its member count. A size of 0
  // marks a slot whose cluster has moved into another one.
  std::vector<Integer> Id(n + 1), Size(n + 1, 1);
  for (Integer k = 1; k <= n; ++k) Id[k] = k;
  TResult r;
  // Only NaN and infinite distances never count (distances beyond uc_MaxReal do).
  const Double Limit = std::numeric_limits<Double>::infinity();
  for (Integer s = 1; s < n; ++s) {
    // The ascending loops and the strict comparison together make the first of several equal pairs
    // win. A NaN fails the comparison and is passed over without a special test.
    Double Best = Limit;
    Integer bi = 0, bj = 0;
    for (Integer i = 1; i < n; ++i)
      for (Integer j = i + 1; j <= n; ++j)
        if (Size[i] > 0 && Size[j] > 0 && D[i][j] < Best) {
          Best = D[i][j];
          bi = i;
          bj = j;
        }
    // Running downwards, each live slot pushes the former one from bi to bj, so the two lowest
    // remain. With slots 2, 4 and 5 alive the pair goes (5, 0), (4, 5), (2, 4).
    if (bi == 0) {  // nothing below the limit: the two lowest live slots
      for (Integer k = n; k >= 1; --k)
        if (Size[k] > 0) {
          bj = bi;
          bi = k;
        }
    }
    const Integer i = bi, j = bj;
    // The sizes are taken before the merge changes them, and as Double, so the divisions below are
    // not integer divisions.
    const Double ni = Size[i], nj = Size[j], Dij = D[i][j];
    std::vector<Double> d(n + 1);
    // Dead slots and slot j itself are computed along with the rest. This does no harm: the search
    // skips slots of size 0 and does not look at the diagonal.
    for (Integer k = 1; k <= n; ++k) {
      const Double Dik = D[i][k], Djk = D[j][k], nk = Size[k];
      switch (Method) {
        case cmSingleLink:
          // The order of the operands matters with NaN: if either distance is NaN the comparison
          // is false and Djk is taken. Writing it as Djk < Dik ? Djk : Dik would pick the other
          // one.
          d[k] = Dik < Djk ? Dik : Djk;
          break;
        case cmCompleteLink:
          d[k] = Dik > Djk ? Dik : Djk;
          break;
        case cmWard:
          d[k] = ((nk + ni) * Dik + (nk + nj) * Djk - nk * Dij) / (nk + ni + nj);
          break;
        case cmAvgLink:
          d[k] = (Dik + Djk) / 2;
          break;
        case cmFlexLink:
          d[k] = Alpha * (Dik + Djk) + (1 - 2 * Alpha) * Dij;
          break;
        case cmUpgma:
          // The two weights are formed first and then multiplied. The algebraically equal (ni *
          // Dik + nj * Djk) / (ni + nj) can round differently, which matters because the results
          // are not compared with a tolerance.
          d[k] = (ni / (ni + nj)) * Dik + (nj / (ni + nj)) * Djk;
          break;
      }
    }
    for (Integer k = 1; k <= n; ++k) D[j][k] = D[k][j] = d[k];
    r.Tree.push_back({Id[i], Id[j], n + s});
    // Best still equals the limit only when no pair was below it; the distance of the fallback
    // pair is then recorded as it is, NaN or infinite.
    r.Dist.push_back(Best == Limit ? Dij : Best);
    Id[j] = n + s;
    // Must come before Size[i] is set to 0, or the members of cluster i would be lost from the
    // weights of later merges.
    Size[j] = Size[i] + Size[j];
    Id[i] = 0;
    Size[i] = 0;
  }
  // Starts from the two clusters of the last merge, column 1 first.
  std::vector<Integer> List = {r.Tree.back()[0], r.Tree.back()[1]};
  for (bool Changed = true; Changed;) {
    Changed = false;
    // For four points the list goes from (5, 6) to (2, 1, 6) and then (2, 1, 4, 3). The inserted
    // column-1 cluster is reached in the same pass, while a node left at p waits for the next. The
    // bound n is enough, because a list of n entries holds nothing but objects.
    for (std::size_t p = 0; p < List.size() && p + 1 < static_cast<std::size_t>(n); ++p) {
      const Integer c = List[p];
      if (c <= n) continue;
      // Cluster c was created in step c - n, which is element c - n - 1 of the 0-based tree.
      const auto& Row = r.Tree[static_cast<std::size_t>(c - n - 1)];
      List[p] = Row[1];
      List.insert(List.begin() + static_cast<std::ptrdiff_t>(p) + 1, Row[0]);
      Changed = true;
    }
  }
  r.Pos.assign(static_cast<std::size_t>(2 * n - 1), 0.0);
  for (std::size_t p = 0; p < List.size(); ++p)
    r.Pos[static_cast<std::size_t>(List[p] - 1)] = static_cast<Double>(p + 1);
  // Ascending steps are required: a merge refers to clusters with lower numbers, so both positions
  // are known by the time they are averaged.
  for (Integer s = 1; s < n; ++s) {
    const auto& Row = r.Tree[static_cast<std::size_t>(s - 1)];
    r.Pos[static_cast<std::size_t>(n + s - 1)] = (r.Pos[static_cast<std::size_t>(Row[0] - 1)] +
                                                  r.Pos[static_cast<std::size_t>(Row[1] - 1)]) /
                                                 2;
  }
  return r;
}

// Distances are compared through SameDouble, since a NaN that both methods deliver would fail an
// ordinary equality. Only the first status is checked, as the direct method leaves its own at 0.
void ExpectSameResult(const TResult& a, const TResult& b) {
  EXPECT_EQ(a.Status, 0);
  EXPECT_EQ(a.Tree, b.Tree);
  ASSERT_EQ(a.Dist.size(), b.Dist.size());
  for (std::size_t s = 0; s < a.Dist.size(); ++s)
    EXPECT_TRUE(test::SameDouble(a.Dist[s], b.Dist[s]))
        << s << ": " << a.Dist[s] << " vs " << b.Dist[s];
  EXPECT_EQ(a.Pos, b.Pos);
}

struct TDataSet {
  const char* Name;
  std::vector<std::vector<Double>> Rows;
};

// Data sets that exercise ties (small integer grids, repeated points), NaN, distances beyond
// uc_MaxReal, and sizes around the kernels' blocks.
std::vector<TDataSet> ReferenceDataSets() {
  std::vector<TDataSet> Sets;
  // The random sets draw from one stream in the order below, so adding or moving a set changes the
  // data of those that follow.
  RandSeed = 12345;
  // Draws whole coordinates from 0 to Range - 1. With 30 points on 3 x 3 cells some points must
  // coincide, which yields zero distances and many ties.
  auto Grid = [](Integer n, Integer d, Integer Range) {
    std::vector<std::vector<Double>> Rows(static_cast<std::size_t>(n));
    for (auto& Row : Rows)
      for (Integer k = 0; k < d; ++k) Row.push_back(static_cast<Double>(Random(Range)));
    return Rows;
  };
  auto Uniform = [](Integer n, Integer d) {
    std::vector<std::vector<Double>> Rows(static_cast<std::size_t>(n));
    for (auto& Row : Rows)
      for (Integer k = 0; k < d; ++k) Row.push_back(Random() * 10 - 5);
    return Rows;
  };
  Sets.push_back({"two objects", {{1, 2}, {4, 6}}});
  Sets.push_back({"all equal", {{3}, {3}, {3}, {3}, {3}}});
  Sets.push_back({"grid 3 x 3 of 30", Grid(30, 2, 3)});
  Sets.push_back({"grid 5 x 5 x 5 of 90", Grid(90, 3, 5)});
  Sets.push_back({"line of 60 in 4 values", Grid(60, 1, 4)});
  Sets.push_back({"uniform 41 x 3", Uniform(41, 3)});
  Sets.push_back({"uniform 150 x 2", Uniform(150, 2)});
  Sets.push_back({"uniform 300 x 1", Uniform(300, 1)});
  auto WithNaN = Uniform(25, 2);
  // A NaN coordinate spoils the distances of its object to the others, so clusters are left that
  // no search finds and the fallback to the lowest live slots is used.
  WithNaN[3][1] = std::numeric_limits<Double>::quiet_NaN();
  WithNaN[17][0] = std::numeric_limits<Double>::quiet_NaN();
  Sets.push_back({"uniform 25 x 2 with NaN", WithNaN});
  auto Far = Uniform(20, 2);
  Far[5] = {1e20, 0};
  Far[11] = {-1e20, 3};
  Far[12] = {0, 2e19};
  Sets.push_back({"uniform 20 x 2, three far away", Far});
  // Even the widest pair, 5e20 apart, has a finite square of 2.5e41. Such distances must therefore
  // take part in the search, unlike infinite ones.
  Sets.push_back({"all far apart", {{0}, {1e20}, {3e20}, {-2e20}}});
  return Sets;
}

TEST(AgglomClustering, AgreesWithTheDirectMethod) {
  // With -0.25 a new distance can drop below that of the merge just made: for objects 0, 1 and 5
  // it becomes -0.25 * (5 + 4) + 1.5 * 1 = -0.75. Shortcuts that rely on distances that do not
  // fall would fail here.
  const Double Alphas[] = {0.5, 0.625, -0.25, 1.5};
  for (const TDataSet& Set : ReferenceDataSets()) {
    SCOPED_TRACE(Set.Name);
    auto Data = MakeData(Set.Rows);
    for (TDistMode Mode : {dmEuclid, dmEuclidSqr, dmManhattan, dmJaccard, dmDice}) {
      SCOPED_TRACE(static_cast<int>(Mode));
      for (TClusterMethod Method : kMethods) {
        SCOPED_TRACE(static_cast<int>(Method));
        for (Double Alpha : Alphas) {
          // Alpha has no influence on the other methods, so they run once, at 0.5.
          if (Method != cmFlexLink && Alpha != 0.5) continue;
          SCOPED_TRACE(Alpha);
          ExpectSameResult(Cluster(*Data, Mode, Method, Alpha),
                           DirectMethod(*Data, Mode, Method, Alpha));
        }
      }
    }
  }
}

// ---- distances given by the caller ----

TEST(AgglomClustering, UserDefinedDistances) {
  // The objects are identical, so any distance other than 0 in this test must come from a handler.
  auto Data = MakeData({{0}, {0}, {0}, {0}});
  Integer PreviousCalls = 0;
  // Belongs to the matrix before the clustering starts. It counts its calls, to show that the
  // handler passed to the routine takes its place during the run.
  Data->OnCalcDistance = [&](TObject*, Integer, Integer, Double& Distance) {
    ++PreviousCalls;
    Distance = 1;
  };
  // d(i, j) = 10 (j - i) except d(2, 4) = 3. Single linkage: (2,4) merges first into slot 4,
  // which then lies min(10, 30) = 10 from slot 1 and min(10, 10) = 10 from slot 3; with
  // D(1,3) = 20 the first pair at 10 is (1,4); then slot 4 lies min(20, 10) = 10 from slot 3.
  std::vector<std::pair<Integer, Integer>> Pairs;
  TObject* SeenSender = nullptr;
  const TOnCalcDistanceEvent Handler = [&](TObject* Sender, Integer Row1, Integer Row2,
                                           Double& Distance) {
    SeenSender = Sender;
    Pairs.emplace_back(Row1, Row2);
    Distance = (Row1 == 2 && Row2 == 4) ? 3 : 10.0 * (Row2 - Row1);
  };
  const TResult r = Cluster(*Data, dmUserDef, cmSingleLink, 0.5, nullptr, Handler);
  // The handler is asked once for each pair, lower row first and row by row; a handler that keeps
  // state may see this order.
  EXPECT_EQ(Pairs, (std::vector<std::pair<Integer, Integer>>{
                       {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
  EXPECT_EQ(SeenSender, Data.get());
  EXPECT_EQ(r.Tree, (std::vector<std::array<Integer, 3>>{{2, 4, 5}, {1, 5, 6}, {3, 6, 7}}));
  EXPECT_EQ(r.Dist, (std::vector<Double>{3, 10, 10}));
  // The matrix's own handler is back.
  ASSERT_TRUE(Data->OnCalcDistance);
  EXPECT_EQ(Data->DistanceOfObjects(dmUserDef, 1, 2), 1);
  // The one call is the one made in the check just above, so none happened during the clustering.
  EXPECT_EQ(PreviousCalls, 1);

  // Without a handler every distance is 0: ties throughout, so slot 1 merges with slot 2, the
  // result with slot 3, and so on.
  const TResult Zero = Cluster(*Data, dmUserDef, cmCompleteLink);
  EXPECT_EQ(Zero.Tree, (std::vector<std::array<Integer, 3>>{{1, 2, 5}, {5, 3, 6}, {6, 4, 7}}));
  // The matrix's own handler would have given 1. The zeros show that an empty handler also
  // replaces it for the run, and does not fall back on it.
  EXPECT_EQ(Zero.Dist, (std::vector<Double>{0, 0, 0}));
}

TEST(AgglomClustering, HandlerIsRestoredWhenItThrows) {
  auto Data = MakeData({{0}, {1}, {2}});
  // The 42 identifies this handler after the exception has passed through.
  Data->OnCalcDistance = [](TObject*, Integer, Integer, Double& Distance) { Distance = 42; };
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  const TOnCalcDistanceEvent Failing = [](TObject*, Integer, Integer, Double&) {
    throw std::runtime_error("no distance");
  };
  EXPECT_THROW(AgglomClustering(nullptr, *Data, dmUserDef, cmSingleLink, 0.5, Tree, Dist, Pos,
                                nullptr, Failing),
               std::runtime_error);
  EXPECT_EQ(Data->DistanceOfObjects(dmUserDef, 1, 2), 42);
  // The outputs were not touched.
  EXPECT_EQ(Tree.NrOfRows(), 1);
  // Three objects would need 2 distances and 5 positions, so a size of 1 shows that the exception
  // came before the outputs were resized.
  EXPECT_EQ(Dist.NrOfElem(), 1);
  EXPECT_EQ(Pos.NrOfElem(), 1);
}

// ---- progress, abort, sizes ----

struct TFeedBackLog {
  // The members are static because the feedback is a plain function without a place for state. All
  // tests share them, so each run needs a Reset first.
  static inline std::vector<std::pair<Double, Double>> Calls;
  static inline TObject* Sender = nullptr;
  static inline std::size_t AbortAtCall = 0;  // 0: never
  static void Proc(TObject* s, Double Counter, Double Percent) {
    Sender = s;
    Calls.emplace_back(Counter, Percent);
    // The call is recorded before the comparison, so calls count from 1 and an AbortAtCall of 0
    // matches none of them. The equality raises the flag at one call only.
    if (Calls.size() == AbortAtCall) AbortMathProc = true;
  }
  static void Reset(std::size_t AbortAt) {
    Calls.clear();
    Sender = nullptr;
    AbortAtCall = AbortAt;
  }
};

TEST(AgglomClustering, ProgressAndSender) {
  // Starting from 10 keeps the two reported numbers apart: the counter continues from its present
  // value, while the percentage begins at 0.
  test::ScopedValue<std::atomic<Double>> Stat(ProcStat, 10.0);
  test::ScopedValue<std::atomic<bool>> Abort(AbortMathProc, true);  // cleared by the routine
  TFeedBackLog::Reset(0);
  auto Data = MakeData({{0}, {1}, {5}, {6}});
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  TObject Sender;
  EXPECT_EQ(AgglomClustering(&Sender, *Data, dmEuclid, cmWard, 0.5, Tree, Dist, Pos,
                             &TFeedBackLog::Proc, {}),
            0);
  EXPECT_EQ(TFeedBackLog::Sender, &Sender);
  // Start, then steps 1..3 of n = 4: 100 s / 4.
  EXPECT_EQ(TFeedBackLog::Calls,
            (std::vector<std::pair<Double, Double>>{{10, 0}, {11, 25}, {12, 50}, {13, 75}}));
  EXPECT_EQ(ProcStat.load(), 13.0);
}

TEST(AgglomClustering, AbortFromFeedBack) {
  test::ScopedValue<std::atomic<bool>> Abort(AbortMathProc, false);
  auto Data = MakeData({{0}, {1}, {5}, {6}, {20}});
  // Call 1 is the start, call 2 step 1, call 3 step 2: the abort there stops before step 3.
  TFeedBackLog::Reset(3);
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  // Gives the tree a wrong shape and non-zero content, so the checks after the abort show that it
  // was resized and cleared. Five objects need 4 steps and 9 positions.
  Tree.Resize(2, 2);
  Tree.Fill(7);
  EXPECT_EQ(AgglomClustering(nullptr, *Data, dmEuclid, cmSingleLink, 0.5, Tree, Dist, Pos,
                             &TFeedBackLog::Proc, {}),
            -1);
  EXPECT_EQ(TFeedBackLog::Calls.size(), 3u);
  ASSERT_EQ(Tree.NrOfColumns(), 3);
  ASSERT_EQ(Tree.NrOfRows(), 4);
  ASSERT_EQ(Dist.NrOfElem(), 4);
  ASSERT_EQ(Pos.NrOfElem(), 9);
  for (Integer s = 1; s <= 4; ++s)
    for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(Tree.Elem(c, s), 0);
  for (Integer s = 1; s <= 4; ++s) EXPECT_EQ(Dist.Elem(s), 0.0);
  for (Integer c = 1; c <= 9; ++c) EXPECT_EQ(Pos.Elem(c), 0.0);

  // An abort during the last step's feedback comes too late: the run completes.
  TFeedBackLog::Reset(5);
  EXPECT_EQ(AgglomClustering(nullptr, *Data, dmEuclid, cmSingleLink, 0.5, Tree, Dist, Pos,
                             &TFeedBackLog::Proc, {}),
            0);
  // Call 5 reports step 4, the last merge, so there is no further step to stop. The 14 is the gap
  // between the objects at 6 and 20.
  EXPECT_EQ(Dist.Elem(4), 14.0);
}

// With one object there is no merge, yet each output shrinks to a single element and not to none.
// The earlier contents 9 and 2.0 must be gone, and the object gets drawing position 1.
TEST(AgglomClustering, SingleObject) {
  auto Data = MakeData({{3, 4}});
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  Tree.Resize(3, 5);
  Tree.Fill(9);
  Dist.Resize(4);
  Dist.Fill(2.0);
  Pos.Resize(3);
  EXPECT_EQ(AgglomClustering(nullptr, *Data, dmEuclid, cmUpgma, 0.5, Tree, Dist, Pos, nullptr, {}),
            0);
  EXPECT_EQ(Tree.NrOfRows(), 1);
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(Tree.Elem(c, 1), 0);
  EXPECT_EQ(Dist.NrOfElem(), 1);
  EXPECT_EQ(Dist.Elem(1), 0.0);
  EXPECT_EQ(Pos.NrOfElem(), 1);
  EXPECT_EQ(Pos.Elem(1), 1.0);
}

TEST(AgglomClustering, OutputsOfTheRightSizeAreNotResized) {
  auto Data = MakeData({{0}, {1}, {5}, {6}});
  TIntMatrix Tree(nullptr);
  TVector Dist(nullptr);
  TVector Pos(nullptr);
  Tree.Resize(3, 3);
  Dist.Resize(3);
  Pos.Resize(7);
  Integer Resizes = 0;
  // The handlers are attached after the test's own Resize calls, so these are not counted. Four
  // objects need 3 merges and 7 positions, the sizes just set.
  Tree.OnResize = [&](TObject*) { ++Resizes; };
  Dist.OnResize = [&](TObject*) { ++Resizes; };
  Pos.OnResize = [&](TObject*) { ++Resizes; };
  EXPECT_EQ(AgglomClustering(nullptr, *Data, dmEuclid, cmUpgma, 0.5, Tree, Dist, Pos, nullptr, {}),
            0);
  EXPECT_EQ(Resizes, 0);
  // The root's position shows that the unresized outputs were really filled.
  EXPECT_EQ(Pos.Elem(7), 2.5);
}

// ---- the kernels ----

TEST(ClusterKernels, PairDistancesHaveTheBitsOfDistanceOfObjects) {
  RandSeed = 777;
  for (Integer n : {2, 3, 5, 9, 260, 515}) {
    for (Integer d : {1, 3, 6}) {
      SCOPED_TRACE(testing::Message() << n << " x " << d);
      std::vector<std::vector<Double>> Rows(static_cast<std::size_t>(n));
      // About one cell in five is exactly 0, so the similarity modes meet pairs in which one or
      // both values are zero.
      for (auto& Row : Rows)
        for (Integer k = 0; k < d; ++k) Row.push_back(Random() < 0.2 ? 0.0 : RandG(0, 3));
      Rows[1].assign(static_cast<std::size_t>(d), 0.0);  // all zero: similarities 0/0
      if (n > 2) Rows[2].assign(static_cast<std::size_t>(d), -0.0);
      // For n = 2 this is the row just zeroed, whose first cell then becomes infinite, so the zero
      // row is complete only from n = 3 on.
      Rows.back()[0] = std::numeric_limits<Double>::infinity();
      auto Data = MakeData(Rows);
      const auto nn = static_cast<std::size_t>(n), dd = static_cast<std::size_t>(d);
      // The kernel reads the data variable by variable: all n values of variable k lie together
      // from k * n onwards, transposed from the rows of objects.
      std::vector<Double> X(nn * dd);
      for (std::size_t k = 0; k < dd; ++k)
        for (std::size_t r = 0; r < nn; ++r) X[k * nn + r] = Rows[r][k];
      // Each unordered pair is stored once, row after row, and row i holds n - i - 1 pairs. For n
      // = 4 the starts are 0, 3, 5, 6 with 6 pairs in all; objects 2 and 4 are found at 3 + (4 - 2
      // - 1) = 4.
      std::vector<std::size_t> RowStart(nn);
      std::size_t Start = 0;
      for (std::size_t i = 0; i < nn; ++i) {
        RowStart[i] = Start;
        Start += nn - i - 1;
      }
      for (TDistMode Mode : {dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr, dmDice}) {
        SCOPED_TRACE(static_cast<int>(Mode));
        test::ForEachKernelLevel(test::VectorLevels(), [&] {
          // Filled anew with -1 for each kernel level, so a cell that a kernel skips cannot pass
          // with the value of the previous level.
          std::vector<Double> D(Start, -1.0);
          detail::PairDistances(Mode, nn, dd, X.data(), RowStart.data(), D.data());
          std::size_t Wrong = 0;
          for (Integer i = 1; i < n; ++i)
            for (Integer j = i + 1; j <= n; ++j) {
              const Double Want = Data->DistanceOfObjects(Mode, i, j);
              const Double Got = D[RowStart[static_cast<std::size_t>(i - 1)] +
                                   static_cast<std::size_t>(j - i - 1)];
              // The counter is touched only on a mismatch and limits the messages to five for each
              // mode and level; one of them is enough to fail the test.
              if (!test::SameDouble(Got, Want) && Wrong++ < 5)
                ADD_FAILURE() << "pair " << i << ", " << j << ": " << Got << " vs " << Want;
            }
        });
      }
    }
  }
}

// The reference: a scan from Limit that takes a value only when strictly smaller.
std::ptrdiff_t ScanMinimum(const std::vector<Double>& v, Double Limit) {
  std::ptrdiff_t Ix = -1;
  Double Best = Limit;
  for (std::size_t t = 0; t < v.size(); ++t)
    if (v[t] < Best) {
      Best = v[t];
      Ix = static_cast<std::ptrdiff_t>(t);
    }
  // Stays -1 when no value lies below Limit, which covers an empty row, a row of NaN alone and
  // values equal to Limit.
  return Ix;
}

TEST(ClusterKernels, RowMinimumTakesTheFirstSmallest) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Limit = static_cast<Double>(uc_MaxReal);
  // The expected indexes are -1 for the first three rows, then 5, 3 and 11. Repeated minima come
  // after the first one in the row, so a kernel that returns a later one is caught.
  std::vector<std::vector<Double>> Rows = {
      {},
      {NaN},
      {Limit, 2 * Limit, NaN},
      {3, 1, 2, 1, 1, 0.5, 7, 0.5, 0.5, 9, 0.5},
      {0.0, -0.0, 0.0, -1, 4, 5, 6, 7, 8, 9, -1, -1},
      {NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, 4, NaN, 4, 3},
  };
  RandSeed = 99;
  // Values from 0 to 4 make ties certain in the longer rows. The lengths lie at and beside
  // multiples of 8, so rows both with and without a remainder occur.
  for (std::size_t Count : {1u, 7u, 8u, 17u, 64u, 101u}) {
    std::vector<Double> v;
    for (std::size_t t = 0; t < Count; ++t) {
      const Double u = Random();
      v.push_back(u < 0.1 ? NaN : static_cast<Double>(Random(5)));
    }
    Rows.push_back(v);
  }
  for (const auto& v : Rows) {
    SCOPED_TRACE(testing::Message() << "row of " << v.size());
    const std::ptrdiff_t Want = ScanMinimum(v, Limit);
    test::ForEachKernelLevel(test::VectorLevels(), [&] {
      EXPECT_EQ(detail::RowMinimum(v.data(), v.size(), Limit), Want);
    });
  }
}

}  // namespace
}  // namespace kyt
