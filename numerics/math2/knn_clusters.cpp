// Clustering of the objects of a data matrix: cluster centres by successive merging and k-means
// (Lloyd's iteration), with the empirical estimate of its number of passes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "numerics/KYT_math2.h"
#include "numerics/math2/knn_detail.h"
#include "numerics/matrix/intmatrix.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

// Working storage of the assignment kernel: one slice of its objects' distances.
constexpr std::size_t kAssignSlice = 512;

// The last pass of k-means that may still change an assignment.
constexpr Integer kMaxPasses = 1001;

// Squared distance of the centre at the start of the search for the nearest other centre:
// without another centre the distance is sqrt(1E10) = 1E5.
constexpr Double kNoOtherCentre = 1e10;

// Raises EKYTMath2Error "<Routine>: object r holds NaN in feature c" (or +Inf, -Inf) for the
// first object of First .. Last (1-based rows) that holds a value that is not finite: beside
// it every assignment and merge would give clusters of other data.
void RefuseNonFinite(const TMatrix& Data, Integer First, Integer Last, StringView Routine) {
  Last = std::min(Last, Data.NrOfRows());
  Integer BadRow = Last + 1, BadCol = 0;
  for (Integer c = 1; c <= Data.NrOfColumns(); ++c) {
    const std::span<const Double> Col = Data.ColumnValues(c);
    for (Integer r = First; r < BadRow; ++r)
      if (!std::isfinite(Col[static_cast<std::size_t>(r - 1)])) {
        BadRow = r;
        BadCol = c;
        break;
      }
  }
  if (BadCol == 0) return;
  const Double v = Data.Elem(BadCol, BadRow);
  throw EKYTMath2Error(String(Routine) + u": object " + IntToStr(BadRow) + u" holds " +
                       (std::isnan(v) ? u"NaN"
                        : v > 0       ? u"+Inf"
                                      : u"-Inf") +
                       u" in feature " + IntToStr(BadCol));
}

// The state of a k-means run: the data, the centres (row-major, Centre[k * p + f]), the
// assignment (0-based cluster numbers) and the member counts.
class TKMeans {
 public:
  TKMeans(const TMatrix& Data, std::size_t K)
      : FX(Data),
        FUnit(detail::DistanceUnit(FX.Largest())),
        FN(FX.NrObjects()),
        FP(FX.NrFeatures()),
        FK(K),
        FCentre(K * FP),
        FClass(FN, 0),
        FCount(K, 0),
        FBest(FN),
        FBestK(FN),
        FWork(std::min(FN, kAssignSlice)) {
    // Tiny or huge data: the run works in a unit in which their squared distances keep their
    // digits (the assignment does not depend on it); centres and sums are scaled back.
    if (FUnit != 1.0) FX.DivideBy(FUnit);
  }

  // Centre k := object Obj (0-based).
  void SetCentreToObject(std::size_t k, std::size_t Obj) {
    for (std::size_t f = 0; f < FP; ++f) FCentre[k * FP + f] = FX.At(f, Obj);
  }
  // The assignment on entry (1-based cluster numbers, as the caller's vector holds them),
  // which the first pass compares with.
  void SetEntryClasses(const TIntVector& ClassNr) {
    FEntry.resize(FN);
    for (std::size_t j = 0; j < FN; ++j) FEntry[j] = ClassNr.GetVal(static_cast<Integer>(j) + 1);
  }

  // One assignment pass; true when an object changed its cluster (compared with the previous
  // pass, or with the entry values in the first pass).
  bool Assign() {
    detail::NearestCentres(FN, FP, FX.Columns(), 0, FCentre.data(), FK, FBest.data(), FBestK.data(),
                           FWork.data());
    bool Changed = false;
    for (std::size_t j = 0; j < FN; ++j) {
      const auto k = static_cast<std::size_t>(FBestK[j]);
      if (FFirstPass ? FEntry[j] != static_cast<Integer>(k) + 1 : FClass[j] != k) Changed = true;
      FClass[j] = k;
    }
    FFirstPass = false;
    return Changed;
  }

  // Member counts from the assignment.
  void Count() {
    std::fill(FCount.begin(), FCount.end(), 0);
    for (std::size_t c : FClass) ++FCount[c];
  }

  // Each centre := the mean of its members (sums in object order), the zero vector for a
  // cluster without members. Needs the counts of the assignment.
  void MoveCentres() {
    std::fill(FCentre.begin(), FCentre.end(), 0.0);
    for (std::size_t f = 0; f < FP; ++f) {
      const double* x = FX.Columns()[f];
      for (std::size_t j = 0; j < FN; ++j) FCentre[FClass[j] * FP + f] += x[j];
    }
    for (std::size_t k = 0; k < FK; ++k)
      if (FCount[k] > 0)
        for (std::size_t f = 0; f < FP; ++f) FCentre[k * FP + f] /= static_cast<Double>(FCount[k]);
  }

  // Sum over the objects of the squared distance to the centre of their cluster.
  Double WithinSumOfSquares() const {
    Double Total = 0.0;
    for (std::size_t j = 0; j < FN; ++j) {
      const double* c = &FCentre[FClass[j] * FP];
      Double s = 0.0;
      for (std::size_t f = 0; f < FP; ++f) {
        const Double t = FX.At(f, j) - c[f];
        s = s + t * t;
      }
      Total += s;
    }
    return FUnit * (FUnit * Total);
  }

  // Cluster numbers by descending member count, the order among equal counts decided by the
  // integer matrix's row sort: NewNumber[k] is the new 0-based number of cluster k.
  std::vector<std::size_t> RankByCount() const {
    const auto K = static_cast<Integer>(FK);
    TIntMatrix M;
    M.Resize(2, K);
    for (Integer k = 1; k <= K; ++k) {
      M.SetVal(1, k, FCount[static_cast<std::size_t>(k - 1)]);
      M.SetVal(2, k, k);
    }
    M.SortRows(1, false, 1, 1, 2, K);
    std::vector<std::size_t> NewNumber(FK);
    for (Integer r = 1; r <= K; ++r)
      NewNumber[static_cast<std::size_t>(M.GetVal(2, r) - 1)] = static_cast<std::size_t>(r - 1);
    return NewNumber;
  }

  // Writes centres, assignment and counts, cluster k under the number NewNumber[k] + 1.
  void Store(const std::vector<std::size_t>& NewNumber, TMatrix& Centers, TIntVector& ClassNr,
             TIntVector& ClassCnt) const {
    for (std::size_t k = 0; k < FK; ++k) {
      const auto Row = static_cast<Integer>(NewNumber[k]) + 1;
      for (std::size_t f = 0; f < FP; ++f)
        Centers.SetVal(static_cast<Integer>(f) + 1, Row, FCentre[k * FP + f] * FUnit);
      ClassCnt.SetVal(Row, FCount[k]);
    }
    for (std::size_t j = 0; j < FN; ++j)
      ClassNr.SetVal(static_cast<Integer>(j) + 1, static_cast<Integer>(NewNumber[FClass[j]]) + 1);
  }

 private:
  detail::TObjectColumns FX;
  double FUnit;  // FX holds the data divided by it
  std::size_t FN, FP, FK;
  std::vector<double> FCentre;
  std::vector<std::size_t> FClass;
  std::vector<Integer> FCount;
  std::vector<Integer> FEntry;
  // Working storage of the assignment: best squared distance and centre of every object.
  std::vector<double> FBest;
  std::vector<std::int64_t> FBestK;
  std::vector<double> FWork;
  bool FFirstPass = true;
};

// The closest pair of the rows First .. Last of the column arrays W (squared Euclidean
// distance over all columns): of the pairs with a comparable (not NaN) distance, the smallest,
// the first pair (i < j) in row order among equal ones. Each row i keeps its nearest partner
// j > i (the first j among equal distances); after a merge only the entries that the changed
// rows touch are renewed, so a step costs O(n p) rather than a scan of all pairs. The
// distances are those of the plain scan to the bit, since (a - b)^2 = (b - a)^2 exactly.
class TClosestPairs {
 public:
  TClosestPairs(TDouble2DArray& W, std::size_t First, std::size_t Last)
      : FW(W),
        FFirst(First),
        FLast(Last),
        FCols(W.size()),
        FRow(W.size()),
        FD(Last + 1),
        FToBi(Last + 1),
        FToBj(Last + 1),
        FNearD(Last + 1),
        FNearJ(Last + 1),
        FHas(Last + 1, 0) {
    for (std::size_t c = 0; c < W.size(); ++c) FCols[c] = W[c].data();
    for (std::size_t i = First; i < Last; ++i) Renew(i);
  }

  // The closest pair Bi < Bj; false when no pair has a comparable distance.
  bool Closest(std::size_t& Bi, std::size_t& Bj) const {
    bool Found = false;
    for (std::size_t i = FFirst; i < FLast; ++i)
      if (FHas[i] && (!Found || FNearD[i] < FNearD[Bi])) {
        Bi = i;
        Found = true;
      }
    if (Found) Bj = FNearJ[Bi];
    return Found;
  }

  // Row Bi now holds the merged cluster, row Bj the former last row, and the last row is gone.
  void Merged(std::size_t Bi, std::size_t Bj) {
    const std::size_t Gone = FLast--;
    const bool BjLives = Bj <= FLast;
    // Distances of the rows before Bi to Bi, and of the rows before Bj to Bj.
    Distances(Bi, FFirst, Bi - FFirst, FToBi.data());
    if (BjLives) Distances(Bj, FFirst, Bj - FFirst, FToBj.data());
    for (std::size_t i = FFirst; i < Bj && i <= FLast; ++i) {
      if (i == Bi) continue;
      const std::size_t j = FNearJ[i];
      if (FHas[i] && (j == Bj || j == Gone || (i < Bi && j == Bi))) {
        Renew(i);
        continue;
      }
      if (i < Bi) Offer(i, FToBi[i - FFirst], Bi);
      if (BjLives) Offer(i, FToBj[i - FFirst], Bj);
    }
    Renew(Bi);
    if (BjLives) Renew(Bj);
    for (std::size_t i = Bj + 1; i <= FLast; ++i)
      if (FHas[i] && FNearJ[i] == Gone) Renew(i);
  }

 private:
  // Out[t] := squared distance of row Of to row From + t, t < Count.
  void Distances(std::size_t Of, std::size_t From, std::size_t Count, double* Out) {
    for (std::size_t c = 0; c < FW.size(); ++c) FRow[c] = FW[c][Of];
    detail::SquaredDistances(Count, FW.size(), FCols.data(), From, FRow.data(), Out);
  }
  // The nearest partner of row i among the rows i + 1 .. Last.
  void Renew(std::size_t i) {
    FHas[i] = 0;
    if (i >= FLast) return;
    const std::size_t Count = FLast - i;
    Distances(i, i + 1, Count, FD.data());
    for (std::size_t t = 0; t < Count; ++t) Offer(i, FD[t], i + 1 + t);
  }
  // Distance d of row i to row j > i, which changed or is new.
  void Offer(std::size_t i, double d, std::size_t j) {
    if (std::isnan(d)) return;
    if (!FHas[i] || d < FNearD[i] || (d == FNearD[i] && j < FNearJ[i])) {
      FNearD[i] = d;
      FNearJ[i] = j;
      FHas[i] = 1;
    }
  }

  TDouble2DArray& FW;
  std::size_t FFirst, FLast;
  std::vector<const double*> FCols;
  std::vector<double> FRow, FD, FToBi, FToBj, FNearD;
  std::vector<std::size_t> FNearJ;
  std::vector<char> FHas;
};

}  // namespace

void FindCenters(const TMatrix& Data, Integer FirstObj, Integer LastObj, Integer NumCenters,
                 TMatrix& Centers, Double& MeanDist) {
  const Integer n = Data.NrOfRows();
  FirstObj = std::clamp(FirstObj, 1, n);
  LastObj = std::clamp(LastObj, 1, n);
  if (FirstObj > LastObj) std::swap(FirstObj, LastObj);
  RefuseNonFinite(Data, FirstObj, LastObj, u"FindCenters");
  // The merging works on a copy, column by column: W[c][r] is feature c of cluster r.
  TDouble2DArray W(1);
  Data.DuplicateDataAsArray(W);
  const std::size_t p = W.size();
  // Tiny or huge data: the merging works in a unit in which their squared distances keep
  // their digits (the merges do not depend on it); centres and distances are scaled back.
  const Double Unit = detail::ToDistanceUnit(W);
  std::vector<Double> Weight(static_cast<std::size_t>(n), 1.0);
  const auto First = static_cast<std::size_t>(FirstObj - 1);
  auto Last = static_cast<std::size_t>(LastObj - 1);
  const auto Target = static_cast<std::size_t>(std::max(NumCenters, 1));
  TClosestPairs Pairs(W, First, Last);
  while (Last - First + 1 > Target) {
    StepProcStat();
    std::size_t Bi = 0, Bj = 0;
    if (!Pairs.Closest(Bi, Bj)) break;
    const Double wi = Weight[Bi], wj = Weight[Bj];
    for (TDoubleArray& Col : W) {
      Col[Bi] = (Col[Bi] * wi + Col[Bj] * wj) / (wi + wj);
      Col[Bj] = Col[Last];
    }
    Weight[Bi] = wi + wj;
    Weight[Bj] = Weight[Last];
    --Last;
    Pairs.Merged(Bi, Bj);
  }
  // Centre r is row FirstObj + r - 1 of the merged copy; rows beyond the matrix read 0.
  auto CentreValue = [&](Integer r, std::size_t c) {
    const std::size_t Obj = First + static_cast<std::size_t>(r - 1);
    return c < p && Obj < static_cast<std::size_t>(n) ? W[c][Obj] : 0.0;
  };
  for (Integer r = 1; r <= NumCenters; ++r)
    for (Integer c = 1; c <= Centers.NrOfColumns(); ++c)
      Centers.SetVal(c, r, CentreValue(r, static_cast<std::size_t>(c - 1)) * Unit);
  if (NumCenters < 1) {
    MeanDist = std::numeric_limits<Double>::quiet_NaN();
    return;
  }
  // The distance to the nearest other centre; the search takes any comparable distance, so a
  // true distance above 1E5 is kept.
  Double Sum = 0.0;
  for (Integer r = 1; r <= NumCenters; ++r) {
    Double Nearest = std::numeric_limits<Double>::infinity();
    for (Integer s = 1; s <= NumCenters; ++s) {
      if (s == r) continue;
      Double ds = 0.0;
      for (std::size_t c = 0; c < p; ++c) {
        const Double t = CentreValue(r, c) - CentreValue(s, c);
        ds = ds + t * t;
      }
      if (ds < Nearest) Nearest = ds;
    }
    Sum += NumCenters == 1 ? std::sqrt(kNoOtherCentre) : std::sqrt(Nearest) * Unit;
  }
  MeanDist = Sum / NumCenters;
}

Double kMeansClustering(const TMatrix& Data, Integer Unused1, Integer Unused2, Integer NumClusters,
                        Integer RandSeed, TMatrix& Centers, TIntVector& ClassNr,
                        TIntVector& ClassCnt) {
  (void)Unused1;
  (void)Unused2;
  const Integer n = Data.NrOfRows();
  const Integer p = Data.NrOfColumns();
  if (NumClusters > n)
    throw EKYTMath2Error(u"kMeansClustering: number of clusters is greater than number of objects");
  if (NumClusters < 1) throw EKYTMath2Error(u"kMeansClustering: number of clusters is less than 1");
  RefuseNonFinite(Data, 1, n, u"kMeansClustering");
  if (Centers.NrOfColumns() != p || Centers.NrOfRows() != NumClusters)
    Centers.Resize(p, NumClusters);
  ClassNr.Resize(n);
  ClassCnt.Resize(NumClusters);

  const auto K = static_cast<std::size_t>(NumClusters);
  TKMeans Run(Data, K);
  if (RandSeed > 0) {
    kyt::RandSeed = RandSeed;
    for (std::size_t k = 0; k < K; ++k)
      Run.SetCentreToObject(k, static_cast<std::size_t>(Random(n)));
  } else {
    for (std::size_t k = 0; k < K; ++k) Run.SetCentreToObject(k, k);
  }
  Run.SetEntryClasses(ClassNr);

  std::vector<std::size_t> Identity(K);
  for (std::size_t k = 0; k < K; ++k) Identity[k] = k;
  bool Failed = false;
  for (Integer Pass = 1;; ++Pass) {
    StepProcStat();
    const bool Changed = Run.Assign();
    if (Changed) {
      Run.Count();
      Run.MoveCentres();
    }
    if (AbortMathProc) {
      Run.Count();
      Run.Store(Identity, Centers, ClassNr, ClassCnt);
      return 0.0;
    }
    if (!Changed) break;
    if (Pass >= kMaxPasses) {
      Failed = true;
      break;
    }
  }
  // The counts are taken from the final assignment: when ClassNr held the assignment to the
  // start centres on entry, no pass changed anything and no count was formed yet.
  Run.Count();
  const Double Result = Run.WithinSumOfSquares();
  Run.Store(Run.RankByCount(), Centers, ClassNr, ClassCnt);
  if (Failed) throw EKYTMath2Error(u"kMeansClustering: max. number of iterations exceeded");
  return Result;
}

Double kMeansClustering(const TMatrix& Data, Integer Unused1, Integer Unused2, Integer NumClusters,
                        TMatrix& Centers, TIntVector& ClassNr) {
  TIntVector ClassCnt;
  return kMeansClustering(Data, Unused1, Unused2, NumClusters, 0, Centers, ClassNr, ClassCnt);
}

Integer kMeansEstimatedSteps(Integer n, Integer p, Integer k) {
  // The products are formed as 64-bit integers, so that they never wrap.
  const auto np = static_cast<Double>(static_cast<Int64>(n) * p);
  const auto nk = static_cast<Double>(static_cast<Int64>(n) * k);
  const Double Steps =
      0.18232 * std::sqrt(np) - 108 - 0.00092427 * n - 0.00017557 * nk + 0.38775 * std::sqrt(nk);
  // A negative product gives NaN, which counts as below the minimum.
  if (!(Steps >= 20.0)) return 20;
  return static_cast<Integer>(Round(Steps));
}

}  // namespace kyt
