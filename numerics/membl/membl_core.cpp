#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/KYT_math2.h"
#include "numerics/KYT_membl.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/stable_sums.h"
#include "numerics/membl/membl_search.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

constexpr Double kFarAway = std::numeric_limits<Double>::max();
constexpr std::size_t kListLength = static_cast<std::size_t>(MBLMaxNeighbours);

// The 100 nearest objects, ascending by distance. Offering the objects one after the other to a
// sorted list in which a new distance goes in front of the first entry that is not smaller (the
// last entry dropping out) leaves the first 100 objects of the order "distance ascending, among
// equal distances the later object first"; distances above the largest Double and NaN never
// enter, and unused entries hold object 0 at the largest Double.
struct TTopList {
  TIntArray Obj = TIntArray(kListLength, 0);
  TDoubleArray Dist = TDoubleArray(kListLength, kFarAway);
};

using TCandidate = std::pair<Double, Integer>;

struct TPrecedes {
  bool operator()(const TCandidate& a, const TCandidate& b) const {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  }
};

// Keeps the best 100 of Buffer; the result is the largest distance among them.
[[gnu::noinline]] Double KeepBest(std::vector<TCandidate>& Buffer) {
  std::nth_element(Buffer.begin(), Buffer.begin() + (kListLength - 1), Buffer.end(), TPrecedes());
  Buffer.resize(kListLength);
  return Buffer.back().first;
}

// The top list of the distances d[j - 1] of the objects j = 1 .. Rows other than Exclude.
// Candidates gather in Buffer; whenever it holds 400, the best 100 are kept and their largest
// distance becomes the bar a later object must not exceed.
void SelectNearest(const Double* d, Integer Rows, Integer Exclude, TTopList& Top,
                   std::vector<TCandidate>& Buffer) {
  Buffer.clear();
  Buffer.reserve(4 * kListLength);
  Double bar = kFarAway;
  auto offer = [&](Integer j) {
    const Double dj = d[j - 1];
    if (!(dj <= bar) || j == Exclude) return;
    Buffer.push_back({dj, j});
    if (Buffer.size() == 4 * kListLength) bar = KeepBest(Buffer);
  };
  // Most groups of eight hold no candidate once the bar is low: one vectorizable test each.
  constexpr Integer kGroup = 8;
  Integer j = 1;
  for (; j + kGroup - 1 <= Rows; j += kGroup) {
    bool any = false;
    for (Integer i = 0; i < kGroup; ++i) any |= d[j - 1 + i] <= bar;
    if (!any) continue;
    for (Integer i = 0; i < kGroup; ++i) offer(j + i);
  }
  for (; j <= Rows; ++j) offer(j);
  std::sort(Buffer.begin(), Buffer.end(), TPrecedes());
  const std::size_t n = std::min(Buffer.size(), kListLength);
  for (std::size_t i = 0; i < n; ++i) {
    Top.Dist[i] = Buffer[i].first;
    Top.Obj[i] = Buffer[i].second;
  }
}

// Sample standard deviation of the distances (about their mean, divisor m - 1); 0 below three.
Double StdDevOf(const TDoubleArray& d) {
  const std::size_t m = d.size();
  if (m < 3) return 0.0;
  const auto Values = [&](auto&& Fn) {
    for (const Double v : d) Fn(v);
  };
  const Double mean = detail::PlainMeanOf(Values, static_cast<Double>(m));
  // In units of a power of two where the squares of tiny or huge distances need one.
  const detail::TScaledSquares q = detail::SumOfSquaredDeviations([&](auto Take) {
    for (const Double v : d) Take(v - mean);
  });
  return detail::ScaledRoot(q, static_cast<Double>(m - 1));
}

}  // namespace

TMemBasedLearner::TMemBasedLearner(TComponent* AOwner)
    : TComponent(AOwner),
      FModelName(u"undefined"),
      FMeanVarRange(std::make_unique<TMatrix>()),
      FSearch(std::make_unique<detail::TMBLSearch>()),
      FModelData(std::make_unique<TDataTable>()),
      ModelData(FModelData.get()) {
  HookModelDataChange();
  ModelData->OnPercentDone = [this](TObject* Sender, Integer Percent) {
    PercDone(Sender, Percent);
  };
}

TMemBasedLearner::~TMemBasedLearner() {
  ModelData->OnChange = nullptr;
  ModelData->OnPercentDone = nullptr;
}

void TMemBasedLearner::HookModelDataChange() {
  ModelData->OnChange = [this](TObject* Sender) { DataTableChanged(Sender); };
}

void TMemBasedLearner::UnhookModelDataChange() {
  ModelData->OnChange = nullptr;
}

// ---- settings -----------------------------------------------------------------------------------

void TMemBasedLearner::SetNumNearestNb(Integer Value) {
  FNumNearestNb = std::max(1, std::min({Value, ModelData->NrOfRows(), MBLMaxNeighbours}));
}

void TMemBasedLearner::SetNumNearestNbFromFile(Integer Value) {
  FNumNearestNb = std::clamp(Value, 1, MBLMaxNeighbours);
}

TMBLVarType TMemBasedLearner::GetVarType(Integer ix) const {
  if (ix < 1 || ix > ModelData->NrOfColumns()) return mblVarIgnore;
  const Integer a = ModelData->ColAttrib(ix);
  return a >= mblVarIgnore && a <= mblVarTarget ? static_cast<TMBLVarType>(a) : mblVarIgnore;
}

void TMemBasedLearner::SetVarType(Integer ix, TMBLVarType Value) {
  if (ix < 1 || ix > ModelData->NrOfColumns()) return;
  ModelData->SetColAttrib(ix, Value);
}

void TMemBasedLearner::SetAllVars(TMBLVarType VarType) {
  for (Integer c = 1; c <= ModelData->NrOfColumns(); ++c) SetVarType(c, VarType);
}

Integer TMemBasedLearner::CountIndependentVars() const {
  Integer n = 0;
  for (Integer c = 1; c <= ModelData->NrOfColumns(); ++c) n += GetVarType(c) == mblVarIndep;
  return n;
}

Integer TMemBasedLearner::CountTargetVars() const {
  Integer n = 0;
  for (Integer c = 1; c <= ModelData->NrOfColumns(); ++c) n += GetVarType(c) == mblVarTarget;
  return n;
}

// ---- handlers -----------------------------------------------------------------------------------

void TMemBasedLearner::DataTableChanged(TObject*) {
  const Integer cols = ModelData->NrOfColumns();
  const Integer rows = ModelData->NrOfRows();
  const TMatrix& data = *ModelData->NumericData();
  FMeanVarRange->Resize(cols, 2);
  for (Integer c = 1; c <= cols; ++c) {
    Double mean = 0.0;
    Double var = 0.0;
    data.MeanVar(c, 1, c, rows, mean, var);
    FMeanVarRange->SetVal(c, 1, mean);
    FMeanVarRange->SetVal(c, 2, var);
  }
  ++FStatVersion;
}

void TMemBasedLearner::PercDone(TObject*, Integer Percent) {
  if (OnPercentDone) OnPercentDone(this, Percent);
}

// ---- search data --------------------------------------------------------------------------------

void TMemBasedLearner::RaiseSingularCovariance() const {
  // A NaN or an infinity among the independent values leaves no covariance at all: named.
  for (const Integer c : FSearch->Indep)
    for (Integer r = 1; r <= ModelData->NrOfRows(); ++r) {
      const Double v = ModelData->Elem(c, r);
      if (!std::isfinite(v))
        throw EKYTMemBasedLearnerError(detail::ComponentMessage(
            *this, u"variable " + IntToStr(c) + u" of object " + IntToStr(r) + u" is " +
                       (std::isnan(v) ? u"NaN"
                        : v > 0       ? u"+Inf"
                                      : u"-Inf") +
                       u" (Mahalanobis distance)"));
    }
  throw EKYTMemBasedLearnerError(detail::ComponentMessage(
      *this, u"covariance matrix of the independent variables is singular (Mahalanobis distance)"));
}

detail::TMBLSearch& TMemBasedLearner::Search(bool WithModelCopy) {
  detail::TMBLSearch& s = *FSearch;
  std::vector<std::uint8_t> key = detail::MBLColumnKey(*this, *ModelData);
  if (!s.Built || s.StatVersion != FStatVersion || s.Cols != ModelData->NrOfColumns() ||
      s.Rows != ModelData->NrOfRows() || s.Dist != FDistMode || s.Scaling != FScalingMode ||
      s.ColKey != key) {
    s.Built = false;
    s.StatVersion = FStatVersion;
    s.Cols = ModelData->NrOfColumns();
    s.Rows = ModelData->NrOfRows();
    s.ColKey = std::move(key);
    detail::MBLBuildTransform(s, *ModelData, *FMeanVarRange, FDistMode, FScalingMode);
    s.Built = true;
  }
  if (s.Singular) RaiseSingularCovariance();
  if (WithModelCopy && !s.HasCopy) detail::MBLBuildCopy(s, *ModelData);
  return s;
}

// ---- distances and neighbours -------------------------------------------------------------------

Double TMemBasedLearner::CalcDist(const TDoubleArray& Sensor, Integer ObjIx) {
  const detail::TMBLSearch& s = Search(false);
  const std::size_t p = s.Indep.size();
  std::vector<Double> a(p), b(p), za(p), zb(p);
  for (std::size_t i = 0; i < p; ++i) {
    const std::size_t c = static_cast<std::size_t>(s.Indep[i] - 1);
    a[i] = c < Sensor.size() ? Sensor[c] : 0.0;
    b[i] = ModelData->Elem(s.Indep[i], ObjIx);
  }
  detail::MBLTransform(s, a.data(), za.data());
  detail::MBLTransform(s, b.data(), zb.data());
  return detail::MBLDistance(s, za.data(), zb.data());
}

namespace {

// Distances from the value vector Values (indexed like the columns) to every model row; the
// top list of the rows other than Exclude, and when Distances is given every such distance in
// row order.
void FindNeighbours(detail::TMBLSearch& s, const Double* Values, Integer Exclude, TTopList& Top,
                    TDoubleArray* Distances) {
  const std::size_t p = s.Indep.size();
  std::vector<Double> x(p), z(p);
  for (std::size_t i = 0; i < p; ++i) x[i] = Values[s.Indep[i] - 1];
  detail::MBLTransform(s, x.data(), z.data());
  TDoubleArray& all = s.Distances;
  all.resize(static_cast<std::size_t>(s.Tiles) * detail::MBLTileRows);
  detail::MBLDistancesToAll(s, z.data(), all.data());
  SelectNearest(all.data(), s.Rows, Exclude, Top, s.Candidates);
  if (Distances != nullptr) {
    Distances->reserve(static_cast<std::size_t>(s.Rows));
    for (Integer j = 1; j <= s.Rows; ++j)
      if (j != Exclude && std::isfinite(all[static_cast<std::size_t>(j - 1)]))
        Distances->push_back(all[static_cast<std::size_t>(j - 1)]);
  }
}

}  // namespace

void TMemBasedLearner::CalcNNOfModelData() {
  detail::TMBLSearch& s = Search(true);
  const Integer rows = ModelData->NrOfRows();
  const std::size_t rz = static_cast<std::size_t>(rows);
  TInt2DArray list(kListLength, TIntArray(rz, 0));
  TDouble2DArray dist(kListLength, TDoubleArray(rz, kFarAway));
  TDoubleArray row;
  for (Integer i = 1; i <= rows; ++i) {
    ModelData->CopyDataRowToArray(i, row);
    TTopList top;
    FindNeighbours(s, row.data(), 0, top, nullptr);
    for (std::size_t k = 0; k < kListLength; ++k) {
      list[k][static_cast<std::size_t>(i - 1)] = top.Obj[k];
      dist[k][static_cast<std::size_t>(i - 1)] = top.Dist[k];
    }
  }
  FNNList = std::move(list);
  FNNDist = std::move(dist);
}

Integer TMemBasedLearner::GetkNNofModelData(Integer k, Integer obj) const {
  if (k < 1 || static_cast<std::size_t>(k) > FNNList.size() || obj < 1 ||
      static_cast<std::size_t>(obj) > FNNList[0].size())
    return -1;
  return FNNList[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(obj - 1)];
}

Double TMemBasedLearner::GetkNNDistofModelData(Integer k, Integer obj) const {
  if (k < 1 || static_cast<std::size_t>(k) > FNNDist.size() || obj < 1 ||
      static_cast<std::size_t>(obj) > FNNDist[0].size())
    return -1.0;
  return FNNDist[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(obj - 1)];
}

// ---- estimation ---------------------------------------------------------------------------------

Integer TMemBasedLearner::ApplyModel(TDoubleArray& Sensor, Integer ExcludeObj, Integer Tag) {
  const Integer cols = ModelData->NrOfColumns();
  const Integer rows = ModelData->NrOfRows();
  if (Sensor.size() != static_cast<std::size_t>(cols)) {
    std::fill(Sensor.begin(), Sensor.end(), 0.0);
    return -3;
  }
  detail::TMBLSearch& s = Search(true);
  const bool wantSpread = FLocModel == mblLMWgtGauss;
  TTopList top;
  TDoubleArray distances;
  FindNeighbours(s, Sensor.data(), ExcludeObj, top, wantSpread ? &distances : nullptr);

  // A value from a model file may lie outside the lists; the lists hold 100 entries.
  const Integer k = std::clamp(FNumNearestNb, 1, MBLMaxNeighbours);
  const std::size_t kz = static_cast<std::size_t>(k);
  Integer status = 0;
  // A NaN or an infinity among the sensor's independent values, or in the model data where it
  // leaves fewer than k objects at a finite distance, leaves no estimate to form.
  bool Unusable = top.Obj[kz - 1] == 0;
  for (Integer c = 1; c <= cols; ++c)
    if (GetVarType(c) == mblVarIndep && !std::isfinite(Sensor[static_cast<std::size_t>(c - 1)]))
      Unusable = true;
  if (k >= rows) {
    std::fill(Sensor.begin(), Sensor.end(), 0.0);
    status = -2;
  } else if (Unusable) {
    for (Integer c = 1; c <= cols; ++c)
      if (GetVarType(c) == mblVarTarget)
        Sensor[static_cast<std::size_t>(c - 1)] = std::numeric_limits<Double>::quiet_NaN();
    status = -4;
  } else {
    const Double sd = wantSpread ? StdDevOf(distances) : 0.0;
    std::vector<Integer> indepCols;
    for (Integer c = 1; c <= cols; ++c)
      if (GetVarType(c) == mblVarIndep) indepCols.push_back(c);
    // The estimates are formed from the sensor's independent values only, so every target can
    // be written as soon as it is known.
    std::vector<Double> y(kz);
    for (Integer c = 1; c <= cols; ++c) {
      if (GetVarType(c) != mblVarTarget) continue;
      for (std::size_t i = 0; i < kz; ++i) y[i] = ModelData->Elem(c, top.Obj[i]);
      Double est = Sensor[static_cast<std::size_t>(c - 1)];
      switch (FLocModel) {
        case mblLMAverage: {
          Double sum = 0.0;
          for (std::size_t i = 0; i < kz; ++i) sum += y[i];
          est = sum / static_cast<Double>(k);
          break;
        }
        case mblLMWgtGauss: {
          // exp(-(d_i/sd)^2) / sum: the common factor exp(-(d_1/sd)^2) is divided out of every
          // weight (exponent (d_1 - d_i)(d_1 + d_i) / sd^2), so that a far query does not
          // underflow every weight to 0 / 0.
          Double sw = 0.0;
          Double swy = 0.0;
          const Double d1 = top.Dist[0];
          for (std::size_t i = 0; i < kz; ++i) {
            const Double di = top.Dist[i];
            // sd^2 would under- or overflow for spreads beyond 2^-200 .. 2^200.
            const bool Plain = sd >= 0x1p-200 && sd <= 0x1p200;
            const Double e =
                Plain ? (d1 - di) * (d1 + di) / (sd * sd) : ((d1 - di) / sd) * ((d1 + di) / sd);
            const Double w = sd > 0.0 ? std::exp(e) : 1.0;
            sw += w;
            swy += w * y[i];
          }
          est = swy / sw;
          break;
        }
        case mblLMMajority: {
          Double mc = 0, sc = 0;
          detail::MBLColumnSpread(*ModelData, *FMeanVarRange, c, mc, sc);
          if (sc == 0.0) {
            est = ModelData->Elem(c, 1);
            break;
          }
          Integer best = -1;
          for (std::size_t a = 0; a < kz; ++a) {
            Integer count = 0;
            for (std::size_t b = 0; b < kz; ++b) count += std::fabs(y[a] - y[b]) < sc;
            if (count > best) {
              best = count;
              est = y[a];
            }
          }
          break;
        }
        case mblLMRegress: {
          const Integer q = static_cast<Integer>(indepCols.size());
          // The constant term's column holds 1, or, for independent values far from magnitude
          // 1, a power of two near their largest magnitude (as MultiLinReg's own form does), so
          // that the decomposition does not take the regressors or the constant for singular.
          Double Big = 0;
          for (Integer i = 1; i <= k; ++i)
            for (Integer v = 1; v <= q; ++v)
              Big = std::max(Big,
                             std::fabs(ModelData->Elem(indepCols[static_cast<std::size_t>(v - 1)],
                                                       top.Obj[static_cast<std::size_t>(i - 1)])));
          const Double One = Big >= 0x1p-20 && Big <= 0x1p20 ? 1.0 : detail::PowerOfTwoScale(Big);
          TMatrix x;
          x.Resize(q + 1, k);
          TVector yv;
          yv.Resize(k);
          TVector coeff;
          coeff.Resize(q + 1);
          for (Integer i = 1; i <= k; ++i) {
            const Integer obj = top.Obj[static_cast<std::size_t>(i - 1)];
            for (Integer v = 1; v <= q; ++v)
              x.SetVal(v, i, ModelData->Elem(indepCols[static_cast<std::size_t>(v - 1)], obj));
            x.SetVal(q + 1, i, One);
            yv.SetVal(i, y[static_cast<std::size_t>(i - 1)]);
          }
          Boolean failed = false;
          if (MultiLinReg(&x, &yv, &coeff, nullptr, failed)) {
            est = coeff.GetVal(q + 1) * One;
            for (Integer v = 1; v <= q; ++v)
              est +=
                  Sensor[static_cast<std::size_t>(indepCols[static_cast<std::size_t>(v - 1)] - 1)] *
                  coeff.GetVal(v);
          } else {
            est = std::numeric_limits<Double>::quiet_NaN();
            failed = true;
          }
          if (failed) status = -1;
          break;
        }
      }
      Sensor[static_cast<std::size_t>(c - 1)] = est;
    }
  }
  if (OnModelApplied) OnModelApplied(this, Tag, top.Obj, top.Dist, status);
  return status;
}

// ---- contingency table --------------------------------------------------------------------------

Integer TMemBasedLearner::CalcContingencyTable(Integer VarIx, Integer NumNb, TInt2DArray& ContTab) {
  const TMScaleType st = ModelData->MScaleType(VarIx);
  if (st != stNominal && st != stOrdinal) return -2;
  const Integer rows = ModelData->NrOfRows();
  Double lo = 0.0;
  Double hi = 0.0;
  ModelData->MinMaxOfValidCells(VarIx, 1, VarIx, rows, lo, hi);
  const Int64 ilo = Round(lo);
  const Int64 ihi = Round(hi);
  if (ilo < 1) return -4;
  const Int64 n64 = ihi - ilo + 1;
  if (n64 < 2 || n64 > 100) return -3;
  const Integer n = static_cast<Integer>(n64);
  CalcNNOfModelData();
  const std::size_t nz = static_cast<std::size_t>(n);
  TInt2DArray tab(nz + 1, TIntArray(nz + 1, 0));
  // Rank r + 1 of a list must exist: at most 99 further ranks, and only as many as there are
  // other objects.
  const Integer ranks = std::min({NumNb, MBLMaxNeighbours - 1, rows - 1});
  auto classOf = [&](Integer obj) -> Int64 { return Round(ModelData->Elem(VarIx, obj)); };
  for (Integer r = 1; r <= ranks; ++r)
    for (Integer j = 1; j <= rows; ++j) {
      const Int64 c1 = classOf(j);
      const Int64 c2 =
          classOf(FNNList[static_cast<std::size_t>(r)][static_cast<std::size_t>(j - 1)]);
      if (c1 < 1 || c1 > n || c2 < 1 || c2 > n) continue;
      ++tab[static_cast<std::size_t>(c1 - 1)][static_cast<std::size_t>(c2 - 1)];
    }
  for (std::size_t a = 0; a < nz; ++a)
    for (std::size_t b = 0; b < nz; ++b) {
      tab[a][nz] += tab[a][b];
      tab[nz][b] += tab[a][b];
    }
  for (std::size_t b = 0; b < nz; ++b) tab[nz][nz] += tab[nz][b];
  ContTab = std::move(tab);
  return 0;
}

}  // namespace kyt
