// Agglomerative hierarchical clustering.
//
// The distances live in a condensed upper triangle (pair (i, j), i < j, of the 0-based slots).
// The merge loop gives the results of the direct method (search all live pairs, take the first
// smallest in ascending (i, j)) without searching all pairs: each live slot k caches the smallest
// value of its row (the pairs (k, j), j > k) and the first j holding it, and a heap orders the
// slots by (row minimum, k), so its top is the pair the direct search would take. A merge of
// slots i < j changes only column j of the rows k < j (and row j itself, which is recomputed):
// a row whose minimum sat at i or j and did not fall is marked stale, its cached value staying
// a lower bound, and is recomputed only when it reaches the top of the heap. Entries of emptied
// slots are set to NaN, which no search takes, so rows can be scanned without a test.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math2.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/math2/cluster_kernels.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {

// Distances not below this value are never taken as the smallest: only an infinite distance
// (and NaN) is "no distance". A bound of uc_MaxReal (3.4E38) would take every pair of data in
// units where distances exceed it (1E40 and more) for unconnected and merge by slot order.
constexpr Double kNoPair = std::numeric_limits<Double>::infinity();

// Installs a handler as a matrix's OnCalcDistance and puts the previous one back on exit.
class TDistanceHandlerSwap {
 public:
  TDistanceHandlerSwap(TMatrix& Data, const TOnCalcDistanceEvent& Handler)
      : FData(Data), FPrevious(std::move(Data.OnCalcDistance)) {
    FData.OnCalcDistance = Handler;
  }
  ~TDistanceHandlerSwap() { FData.OnCalcDistance = std::move(FPrevious); }
  TDistanceHandlerSwap(const TDistanceHandlerSwap&) = delete;
  TDistanceHandlerSwap& operator=(const TDistanceHandlerSwap&) = delete;

 private:
  TMatrix& FData;
  TOnCalcDistanceEvent FPrevious;
};

// The working state of the merge loop over n slots (0-based).
class TMerger {
 public:
  TMerger(std::size_t n, TClusterMethod Method, Double Alpha)
      : FN(n),
        FMethod(Method),
        FAlpha(Alpha),
        FRowStart(n),
        FSize(n, 1.0),
        FId(n),
        FNext(n),
        FPrev(n),
        FMinVal(n),
        FMinArg(n),
        FStale(n, 0),
        FHeapPos(n) {
    // Row i of the triangle holds the pairs (i, i + 1 .. n - 1) from RowStart[i] on.
    std::size_t Start = 0;
    for (std::size_t i = 0; i < n; ++i) {
      FRowStart[i] = Start;
      Start += n - i - 1;
    }
    const std::size_t Pairs = Start;
    if (Pairs > std::numeric_limits<std::size_t>::max() / sizeof(Double)) throw std::bad_alloc();
    FD = kernels::TWorkspace<Double>(Pairs);
    for (std::size_t k = 0; k < n; ++k) {
      FId[k] = static_cast<Integer>(k) + 1;
      FNext[k] = k + 1;
      FPrev[k] = k - 1;  // wraps for k = 0, never read there
    }
  }

  std::size_t N() const { return FN; }
  Double* Triangle() const { return FD.data(); }
  const std::size_t* RowStart() const { return FRowStart.data(); }
  Double& At(std::size_t i, std::size_t j) const { return FD[FRowStart[i] + (j - i - 1)]; }
  Integer Id(std::size_t k) const { return FId[k]; }

  // Row minima and heap, once the triangle holds the distances.
  void Start() {
    FHeap.resize(FN);
    for (std::size_t k = 0; k < FN; ++k) {
      Recompute(k);
      FHeap[k] = k;
      FHeapPos[k] = k;
    }
    for (std::size_t h = FN / 2; h-- > 0;) SiftDown(h);
  }

  // The slots i < j that merge next: the first live pair with the smallest value below
  // kNoPair, or the two lowest live slots when there is none.
  std::pair<std::size_t, std::size_t> NextPair() {
    std::size_t k = FHeap[0];
    while (FStale[k]) {
      Recompute(k);
      SiftDown(0);
      k = FHeap[0];
    }
    if (FMinArg[k] >= 0) return {k, static_cast<std::size_t>(FMinArg[k])};
    return {FHead, FNext[FHead]};
  }

  // Merges slot i into slot j (i < j); the new cluster Id takes slot j.
  void Merge(std::size_t i, std::size_t j, Integer NewId) {
    const Double ni = FSize[i];
    const Double nj = FSize[j];
    const Double Dij = At(i, j);
    switch (FMethod) {
      case cmSingleLink:
        Update(i, j, [](Double Dik, Double Djk, Double) { return Dik < Djk ? Dik : Djk; });
        break;
      case cmCompleteLink:
        Update(i, j, [](Double Dik, Double Djk, Double) { return Dik > Djk ? Dik : Djk; });
        break;
      case cmWard:
        Update(i, j, [=](Double Dik, Double Djk, Double nk) {
          return ((nk + ni) * Dik + (nk + nj) * Djk - nk * Dij) / (nk + ni + nj);
        });
        break;
      case cmAvgLink:
        Update(i, j, [](Double Dik, Double Djk, Double) { return (Dik + Djk) / 2.0; });
        break;
      case cmFlexLink: {
        const Double Alpha = FAlpha;
        const Double Beta = 1.0 - 2.0 * Alpha;
        Update(i, j,
               [=](Double Dik, Double Djk, Double) { return Alpha * (Dik + Djk) + Beta * Dij; });
        break;
      }
      case cmUpgma: {
        const Double wi = ni / (ni + nj);
        const Double wj = nj / (ni + nj);
        Update(i, j, [=](Double Dik, Double Djk, Double) { return wi * Dik + wj * Djk; });
        break;
      }
    }
    FSize[j] = ni + nj;
    FSize[i] = 0.0;
    FId[j] = NewId;
    FId[i] = 0;
    Unlink(i);
    HeapRemove(i);
    Recompute(j);
    SiftUp(FHeapPos[j]);
    SiftDown(FHeapPos[j]);
  }

 private:
  // D(j, k) := Upd(D(i, k), D(j, k), n_k) for every slot k other than i and j, with the row
  // minima of the rows k < j brought up to date; the entries (k, i) become NaN.
  template <class F>
  void Update(std::size_t i, std::size_t j, F Upd) {
    const Double Dead = std::numeric_limits<Double>::quiet_NaN();
    std::size_t k = FHead;
    for (; k < i; k = FNext[k]) {
      Double& Dik = At(k, i);
      Double& Djk = At(k, j);
      const Double d = Upd(Dik, Djk, FSize[k]);
      Djk = d;
      Dik = Dead;
      ColumnChanged(k, i, j, d);
    }
    for (k = FNext[i]; k < j; k = FNext[k]) {
      Double& Djk = At(k, j);
      const Double d = Upd(At(i, k), Djk, FSize[k]);
      Djk = d;
      ColumnChanged(k, i, j, d);
    }
    // After j the rows i and j run side by side; the entries of emptied slots are NaN there
    // and stay NaN, so the loop needs no test and is left to the auto-vectorizer.
    const std::size_t Count = FN - j - 1;
    const Double* __restrict Ri = FD.data() + FRowStart[i] + (j - i);
    Double* __restrict Rj = FD.data() + FRowStart[j];
    const Double* __restrict Nk = FSize.data() + j + 1;
    for (std::size_t m = 0; m < Count; ++m) Rj[m] = Upd(Ri[m], Rj[m], Nk[m]);
  }

  // Row k (< j, live, not i) has lost its entry at i and got the value d at j.
  void ColumnChanged(std::size_t k, std::size_t i, std::size_t j, Double d) {
    const auto jj = static_cast<std::ptrdiff_t>(j);
    if (FStale[k]) {
      // The cached value is a lower bound of the row; a value below it is the minimum.
      if (d < FMinVal[k]) SetMin(k, d, jj);
      return;
    }
    const std::ptrdiff_t Arg = FMinArg[k];
    if (Arg == jj && d == FMinVal[k]) {
      FMinVal[k] = d;  // the same value at the same first place
      return;
    }
    if (Arg == static_cast<std::ptrdiff_t>(i) || Arg == jj) {
      if (d < FMinVal[k])
        SetMin(k, d, jj);
      else
        FStale[k] = 1;  // the minimum may have risen or moved; the old value bounds it
      return;
    }
    if (d < FMinVal[k]) {
      SetMin(k, d, jj);
    } else if (d == FMinVal[k] && jj < Arg) {
      FMinVal[k] = d;  // an equal value at an earlier place: the heap order is unchanged
      FMinArg[k] = jj;
    }
  }

  void SetMin(std::size_t k, Double d, std::ptrdiff_t Arg) {
    FMinVal[k] = d;
    FMinArg[k] = Arg;
    FStale[k] = 0;
    SiftUp(FHeapPos[k]);
  }

  void Recompute(std::size_t k) {
    const std::ptrdiff_t t = detail::RowMinimum(FD.data() + FRowStart[k], FN - k - 1, kNoPair);
    FStale[k] = 0;
    if (t < 0) {
      FMinVal[k] = kNoPair;
      FMinArg[k] = -1;
    } else {
      FMinArg[k] = static_cast<std::ptrdiff_t>(k + 1) + t;
      FMinVal[k] = At(k, static_cast<std::size_t>(FMinArg[k]));
    }
  }

  void Unlink(std::size_t i) {
    const std::size_t After = FNext[i];
    if (i == FHead)
      FHead = After;
    else
      FNext[FPrev[i]] = After;
    if (After < FN) FPrev[After] = FPrev[i];
  }

  // Heap order: smaller row minimum first, then the lower slot. Row minima are never NaN.
  bool Before(std::size_t a, std::size_t b) const {
    return FMinVal[a] < FMinVal[b] || (FMinVal[a] == FMinVal[b] && a < b);
  }
  void Place(std::size_t h, std::size_t k) {
    FHeap[h] = k;
    FHeapPos[k] = h;
  }
  void SiftUp(std::size_t h) {
    const std::size_t k = FHeap[h];
    while (h > 0) {
      const std::size_t Parent = (h - 1) / 2;
      if (!Before(k, FHeap[Parent])) break;
      Place(h, FHeap[Parent]);
      h = Parent;
    }
    Place(h, k);
  }
  void SiftDown(std::size_t h) {
    const std::size_t k = FHeap[h];
    const std::size_t Count = FHeap.size();
    for (;;) {
      std::size_t c = 2 * h + 1;
      if (c >= Count) break;
      if (c + 1 < Count && Before(FHeap[c + 1], FHeap[c])) ++c;
      if (!Before(FHeap[c], k)) break;
      Place(h, FHeap[c]);
      h = c;
    }
    Place(h, k);
  }
  void HeapRemove(std::size_t k) {
    const std::size_t h = FHeapPos[k];
    const std::size_t Last = FHeap.back();
    FHeap.pop_back();
    if (Last == k) return;
    Place(h, Last);
    SiftUp(h);
    SiftDown(FHeapPos[Last]);
  }

  std::size_t FN;
  TClusterMethod FMethod;
  Double FAlpha;
  std::vector<std::size_t> FRowStart;
  kernels::TWorkspace<Double> FD;
  std::vector<Double> FSize;  // objects in the slot's cluster, 0 for an emptied slot
  std::vector<Integer> FId;
  std::vector<std::size_t> FNext;  // live slots in ascending order, from FHead, ending at FN
  std::vector<std::size_t> FPrev;
  std::size_t FHead = 0;
  std::vector<Double> FMinVal;          // smallest value of the row (kNoPair when none)
  std::vector<std::ptrdiff_t> FMinArg;  // its first slot, -1 when none
  std::vector<Byte> FStale;             // FMinVal only bounds the row from below
  std::vector<std::size_t> FHeap;
  std::vector<std::size_t> FHeapPos;
};

// The pair distances of Data's rows into the merger's triangle. Data whose largest magnitude
// lies outside 2^-250 .. 2^250 are taken in units of a power of two near it (exact): squared
// distances of data near 1E160 would overflow to infinities that no longer compare. The
// distances are then in Unit (Unit^2 for dmEuclidSqr); the merges do not depend on it, since
// every linkage rule is linear in the distances. Unit receives the unit (1 for dmUserDef).
void FormDistances(TMatrix& Data, TDistMode DistMode, TMerger& M, Double& Unit) {
  Unit = 1.0;
  const std::size_t n = M.N();
  if (DistMode == dmUserDef) {
    for (std::size_t i = 0; i + 1 < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        M.At(i, j) = Data.DistanceOfObjects(dmUserDef, static_cast<Integer>(i) + 1,
                                            static_cast<Integer>(j) + 1);
    return;
  }
  const std::size_t d = static_cast<std::size_t>(Data.NrOfColumns());
  std::vector<Double> X(n * d);
  for (std::size_t k = 0; k < d; ++k) {
    const std::span<const Double> Col = Data.ColumnValues(static_cast<Integer>(k) + 1);
    std::copy_n(Col.begin(), std::min(n, Col.size()),
                X.begin() + static_cast<std::ptrdiff_t>(k * n));
  }
  Double Big = 0.0;
  for (const Double v : X) Big = std::max(Big, std::fabs(v));
  Unit = detail::DistanceUnit(Big);
  if (Unit != 1.0)
    for (Double& v : X) v = v / Unit;
  detail::PairDistances(DistMode, n, d, X.data(), M.RowStart(), M.Triangle());
}

// Leaf positions 1..n in drawing order, then every node at the mean of its two clusters.
std::vector<Double> DrawingPositions(Integer n, const std::vector<std::array<Integer, 2>>& Merged) {
  std::vector<Double> Pos(static_cast<std::size_t>(2 * n - 1) + 1, 0.0);  // 1-based
  std::vector<Integer> Pending{Merged.back()[1], Merged.back()[0]};
  Double Next = 0.0;
  while (!Pending.empty()) {
    const Integer c = Pending.back();
    Pending.pop_back();
    if (c <= n) {
      Pos[static_cast<std::size_t>(c)] = ++Next;
    } else {
      // A node is drawn as its column-2 cluster, then its column-1 cluster.
      const auto& Row = Merged[static_cast<std::size_t>(c - n - 1)];
      Pending.push_back(Row[0]);
      Pending.push_back(Row[1]);
    }
  }
  for (std::size_t s = 0; s < Merged.size(); ++s)
    Pos[static_cast<std::size_t>(n) + s + 1] = (Pos[static_cast<std::size_t>(Merged[s][0])] +
                                                Pos[static_cast<std::size_t>(Merged[s][1])]) /
                                               2.0;
  return Pos;
}

}  // namespace

Integer AgglomClustering(TObject* Sender, TMatrix& Data, TDistMode DistMode, TClusterMethod Method,
                         Double Alpha, TIntMatrix& Tree, TVector& Dist, TVector& Pos,
                         TFeedbackProc FeedBack, const TOnCalcDistanceEvent& OnCalcDist) {
  if (FeedBack != nullptr) FeedBack(Sender, ProcStat.load(), 0.0);
  const Integer n = Data.NrOfRows();
  TMerger M(static_cast<std::size_t>(n), Method, Alpha);
  Double Unit = 1.0;
  {
    TDistanceHandlerSwap Swap(Data, OnCalcDist);
    FormDistances(Data, DistMode, M, Unit);
  }
  // A merge distance back in the data's unit (an infinity where it lies beyond the range).
  const auto InDataUnit = [&](Double d) {
    if (Unit == 1.0 || DistMode == dmJaccard || DistMode == dmDice) return d;
    return DistMode == dmEuclidSqr ? Unit * (Unit * d) : Unit * d;
  };

  // A single object makes no merge: one empty row and one zero distance.
  const Integer Steps = n - 1;
  const Integer Rows = Steps > 0 ? Steps : 1;
  if (Dist.NrOfElem() != Rows) Dist.SetNrOfElem(Rows);
  if (Pos.NrOfElem() != 2 * n - 1) Pos.SetNrOfElem(2 * n - 1);
  if (Tree.NrOfColumns() != 3 || Tree.NrOfRows() != Rows) Tree.Resize(3, Rows);

  AbortMathProc = false;
  std::vector<std::array<Integer, 2>> Merged;
  std::vector<Double> Dists;
  Merged.reserve(static_cast<std::size_t>(Rows));
  Dists.reserve(static_cast<std::size_t>(Rows));
  if (Steps > 0) M.Start();
  for (Integer s = 1; s <= Steps; ++s) {
    if (AbortMathProc) {
      Tree.Fill(0);
      Dist.Fill(0.0);
      Pos.Fill(0.0);
      return -1;
    }
    ProcStat.fetch_add(1.0);
    if (FeedBack != nullptr)
      FeedBack(Sender, ProcStat.load(), static_cast<Double>(s) / static_cast<Double>(n) * 100.0);
    const auto [i, j] = M.NextPair();
    Merged.push_back({M.Id(i), M.Id(j)});
    Dists.push_back(M.At(i, j));
    M.Merge(i, j, n + s);
  }

  if (Steps == 0) {
    Tree.Fill(0);
    Dist.Fill(0.0);
    Pos.SetVal(1, 1.0);
    return 0;
  }
  for (Integer s = 1; s <= Steps; ++s) {
    const auto& Row = Merged[static_cast<std::size_t>(s - 1)];
    Tree.SetVal(1, s, Row[0]);
    Tree.SetVal(2, s, Row[1]);
    Tree.SetVal(3, s, n + s);
    Dist.SetVal(s, InDataUnit(Dists[static_cast<std::size_t>(s - 1)]));
  }
  const std::vector<Double> P = DrawingPositions(n, Merged);
  for (Integer c = 1; c <= 2 * n - 1; ++c) Pos.SetVal(c, P[static_cast<std::size_t>(c)]);
  return 0;
}

}  // namespace kyt
