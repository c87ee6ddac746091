// TKohonen: construction, the setters, training and the best-matching cell.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "core/KYT_univconst.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/detail/extremes.h"
#include "numerics/kohonen/kohonen_kernels.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// Round (halves to even) of a value first held inside the Integer range, so that a radius or
// a percentage far outside it still gives a defined Integer of the right sign.
Integer RoundToInteger(Double v) {
  constexpr Double Lo = std::numeric_limits<Integer>::min();
  constexpr Double Hi = std::numeric_limits<Integer>::max();
  return static_cast<Integer>(Round(std::clamp(v, Lo, Hi)));
}

std::size_t CellCount(Integer NX, Integer NY) {
  return static_cast<std::size_t>(NX) * static_cast<std::size_t>(NY);
}

// The largest magnitude of n values, NaN passed over (0 for none).
Double MaxAbs(const Double* v, std::size_t n) {
  Double m = 0;
  for (std::size_t i = 0; i < n; ++i) m = std::max(m, std::fabs(v[i]));
  return m;
}

// The exponent e of the unit 2^-e in which distances of values up to M are formed: 0 for M
// inside 2^-250 .. 2^250 (the squares of such values and of their differences keep their
// precision), for 0 and for non-finite M; else M taken to about 1.
int UnitExponent(Double M) {
  if (!(M > 0) || !std::isfinite(M) || (M >= 0x1p-250 && M <= 0x1p250)) return 0;
  return std::clamp(-std::ilogb(M), -1022, 1022);
}

// The first nearest cell of one object and the unit of the distances.
struct TNearestCell {
  std::size_t Best = 0;
  Double DMin = std::numeric_limits<Double>::quiet_NaN();  // NaN: no distance is a number
  int Exp = 0;        // Dist and DMin hold the squared distances times 2^(2 Exp)
  Double ObjMax = 0;  // the object's largest magnitude
};

// The squared distances of Obj (NW values) to every cell into Dist, and the first nearest cell
// (NaN distances passed over). Objects whose values leave 2^-250 .. 2^250 are compared in
// units of a power of two near their largest magnitude (Scaled receives the object in that
// unit, sized when needed), so that huge values do not overflow to infinite distances and tiny ones
// do not vanish into equal ones; where every distance then overflows (the cells far larger than the
// object), or the object is 0, the unit is taken from MapMax(), the largest magnitude of the
// weights.
template <class MapMaxFn>
TNearestCell NearestCell(std::size_t NCells, std::size_t NW, const Double* W, const Double* Obj,
                         std::vector<Double>& Scaled, Double* Dist, MapMaxFn MapMax) {
  const auto Pass = [&](int e) {
    if (e == 0) {
      detail::CellDistances(NCells, NW, W, Obj, Dist);
    } else {
      Scaled.resize(NW);
      for (std::size_t k = 0; k < NW; ++k) Scaled[k] = std::ldexp(Obj[k], e);
      detail::CellDistancesScaled(NCells, NW, W, std::ldexp(1.0, e), Scaled.data(), Dist);
    }
    // The first smallest number: NaN never compares below, and the first +Inf is looked for
    // only where no distance is finite.
    TNearestCell r;
    r.Exp = e;
    Double DMin = std::numeric_limits<Double>::infinity();
    std::size_t Best = NCells;
    for (std::size_t i = 0; i < NCells; ++i)
      if (Dist[i] < DMin) {
        DMin = Dist[i];
        Best = i;
      }
    if (Best == NCells)
      for (Best = 0; Best < NCells && std::isnan(Dist[Best]);) ++Best;
    if (Best < NCells) {
      r.Best = Best;
      r.DMin = Dist[Best];
    }
    return r;
  };
  const Double ObjMax = MaxAbs(Obj, NW);
  const int e = UnitExponent(ObjMax);
  TNearestCell r = Pass(e);
  if (std::isfinite(ObjMax) && (std::isinf(r.DMin) || ObjMax == 0)) {
    const int e2 = UnitExponent(std::max(ObjMax, MapMax()));
    if (e2 != e) r = Pass(e2);
  }
  r.ObjMax = ObjMax;
  return r;
}

}  // namespace

TKohonen::TKohonen(TComponent* AOwner)
    : TComponent(AOwner),
      FKohMat(std::make_unique<TMat3D>(nullptr)),
      MeanVec(std::make_unique<TVector>(nullptr)),
      StdDevVec(std::make_unique<TVector>(nullptr)),
      FDataMat(std::make_unique<TMatrix>(nullptr)) {
  // The containers start as 1 x 1 x 1, one element and 1 x 1, all 0.
  StdDevVec->Fill(1.0);
  SetWeigtsToRandom();
}

TKohonen::~TKohonen() = default;

// ---- setters -----------------------------------------------------------------------------------

void TKohonen::NewMap(Integer NX, Integer NY, Integer NW) {
  FKohMat->Resize(NX, NY, NW);  // raises, keeping the old map, when there is no memory
  FKohMat->Fill(0.0);
  FSizeX = NX;
  FSizeY = NY;
}

void TKohonen::ResetScaling(Integer NW) {
  MeanVec->SetNrOfElem(NW);
  MeanVec->Fill(0.0);
  StdDevVec->SetNrOfElem(NW);
  StdDevVec->Fill(1.0);
}

void TKohonen::SetSizeX(Integer Value) {
  if (Value > 0) NewMap(Value, FSizeY, FNrInSens);
}

void TKohonen::SetSizeY(Integer Value) {
  if (Value > 0) NewMap(FSizeX, Value, FNrInSens);
}

void TKohonen::SetNrOfInSens(Integer Value) {
  if (Value <= 0) return;
  NewMap(FSizeX, FSizeY, Value);
  FDataMat->Resize(Value, FNrTrnObj);
  FDataMat->Fill(0.0);
  ResetScaling(Value);
  FNrInSens = Value;
}

void TKohonen::SetTrainData(const TMatrix& Mat) {
  const Integer NC = Mat.NrOfColumns();
  const Integer NR = Mat.NrOfRows();
  // The training matrix stays the same object (references to TrainData remain valid) and
  // receives a copy of the cells; Mat may be that matrix itself.
  if (&Mat != FDataMat.get()) {
    FDataMat->Resize(NC, NR);
    FDataMat->CopyFrom(&Mat, 1, 1, NC, NR, 1, 1);
  }
  NewMap(FSizeX, FSizeY, NC);
  ResetScaling(NC);
  FNrInSens = NC;
  FNrTrnObj = NR;
}

Double TKohonen::Weights(Integer ix, Integer iy, Integer wi) const {
  return FKohMat->GetVal(ix, iy, wi) * StdDevVec->GetVal(wi) + MeanVec->GetVal(wi);
}

// ---- training ----------------------------------------------------------------------------------

void TKohonen::DoFeedback(Integer Percent) {
  if (OnFeedback) OnFeedback(this, Percent);
}

void TKohonen::SetWeigtsToRandom() {
  Double* W = FKohMat->CellData();
  const std::size_t n = CellCount(FKohMat->NrOfColumns(), FKohMat->NrOfRows()) *
                        static_cast<std::size_t>(FKohMat->NrOfLayers());
  for (std::size_t i = 0; i < n; ++i) W[i] = (Random() - 0.5) * 0.2;
  FKohMat->Changed();
}

void TKohonen::StandardizeData() {
  FDataMat->StandardizeColumns(MeanVec.get(), StdDevVec.get());
}

namespace {

void CheckSteps(Integer Steps) {
  if (Steps < 1) throw EKYTError(u"ContinueTraining: NrOfTrnSteps must be at least 1");
}

// A NaN or an infinity has no place on the map and would turn the weights it reaches into NaN.
void CheckFinite(const TMatrix& Data) {
  for (Integer c = 1; c <= Data.NrOfColumns(); ++c) {
    const auto Col = Data.ColumnValues(c);
    for (std::size_t r = 0; r < Col.size(); ++r)
      if (!std::isfinite(Col[r]))
        throw EKYTError(u"ContinueTraining: the training data hold " +
                        String(std::isnan(Col[r]) ? u"NaN" : u"an infinity") + u" (object " +
                        IntToStr(Integer(r) + 1) + u", variable " + IntToStr(c) + u")");
  }
}

}  // namespace

void TKohonen::Trainit() {
  CheckSteps(FMaxSteps);
  CheckFinite(*FDataMat);
  FCurStep = 1;
  SetWeigtsToRandom();
  ContinueTraining();
}

void TKohonen::ContinueTraining() {
  CheckSteps(FMaxSteps);
  CheckFinite(*FDataMat);
  FAbort.store(false, std::memory_order_relaxed);
  const Double n = FMaxSteps;
  do {
    // Radius and rate shrink with the square of the part of the training still ahead.
    const Double r = (n - FCurStep) / n;
    const Double r2 = r * r;
    FCurNeighb = RoundToInteger((FMaxNeighb - 1.0) * r2 + 1.0);
    FCurAlpha = FMaxAlpha * r2;
    TrainStep();
    DoFeedback(RoundToInteger(FCurStep * 100.0 / n));
    if (FCurStep < std::numeric_limits<Integer>::max()) ++FCurStep;
    if (FAbort.load(std::memory_order_relaxed)) break;
  } while (FCurStep < FMaxSteps);
  FAbort.store(false, std::memory_order_relaxed);
}

void TKohonen::TrainStep() {
  // The sizes of the map itself give the layout of its storage.
  const Integer NX = FKohMat->NrOfColumns(), NY = FKohMat->NrOfRows();
  const Integer NW = FKohMat->NrOfLayers();
  const std::size_t NCells = CellCount(NX, NY);
  const std::size_t NWeights = static_cast<std::size_t>(NW);
  Double* W = FKohMat->CellData();
  std::vector<Double> Obj(NWeights), Dist(NCells);

  Integer rx = FCurNeighb, ry = FCurNeighb;
  if (FCyclic) {
    rx = std::max(std::min(rx, NX / 2 - 1), 0);
    ry = std::max(std::min(ry, NY / 2 - 1), 0);
  } else {
    // A window reaching past the grid on both sides is clipped to the whole grid anyway; a
    // negative radius leaves the window empty.
    rx = std::clamp(rx, -1, NX);
    ry = std::clamp(ry, -1, NY);
  }

  // The grid coordinate of window position v on an axis of N cells: wrapped once on the
  // torus, 0 (no cell) outside a plain grid.
  const Boolean Cyclic = FCyclic;
  auto Place = [Cyclic](Integer v, Integer N) -> Integer {
    if (Cyclic) return v < 1 ? v + N : (v > N ? v - N : v);
    return v >= 1 && v <= N ? v : 0;
  };

  // The training data's columns read in place (nothing else runs during the pass); weights
  // beyond the data's columns take 0, as the accessor gives there.
  // A bound of the weights' magnitudes: each update moves a weight w to (1 - h) w + h o with
  // 0 <= h <= alpha, so it stays within (|1 - alpha| + |alpha|) max(|w|, |o|).
  Double MapMax = MaxAbs(W, NCells * NWeights);
  const Double Growth = std::max(1.0, std::fabs(1.0 - FCurAlpha) + std::fabs(FCurAlpha));
  std::vector<Double> Scaled;

  const Integer NObj = FDataMat->NrOfRows();
  const auto NData = static_cast<std::size_t>(std::clamp(FDataMat->NrOfColumns(), 0, NW));
  std::vector<const Double*> DataCols(NData);
  for (std::size_t k = 0; k < NData; ++k)
    DataCols[k] = FDataMat->ColumnValues(static_cast<Integer>(k) + 1).data();
  for (Integer j = 1; j <= NObj; ++j) {
    const auto Row = static_cast<std::size_t>(j - 1);
    for (std::size_t k = 0; k < NWeights; ++k) Obj[k] = k < NData ? DataCols[k][Row] : 0.0;
    // The winner: the first cell of smallest distance (x outer, y inner: the storage order).
    const TNearestCell Near =
        NearestCell(NCells, NWeights, W, Obj.data(), Scaled, Dist.data(), [&] { return MapMax; });
    const std::size_t Best = Near.Best;
    const Double DMin = Near.DMin;
    const Integer bx = static_cast<Integer>(Best / static_cast<std::size_t>(NY)) + 1;
    const Integer by = static_cast<Integer>(Best % static_cast<std::size_t>(NY)) + 1;
    const Double Unit = Near.Exp == 0 ? 1.0 : std::ldexp(1.0, Near.Exp);
    const Double InvUnit = Near.Exp == 0 ? 1.0 : std::ldexp(1.0, -Near.Exp);
    const Double* WBest = W + Best * NWeights;
    // sqrt(d^2 - d^2min) in the units of the data. Where the two distances agree to half of
    // their digits (an object far from cells close to each other) their difference is formed
    // as sum (w - wmin)(w + wmin - 2 o) in the unit of the distances instead, free of the
    // cancellation. The winner is updated last, so that wmin is its weights before the step.
    const auto Gap = [&](std::size_t i) {
      const Double g = Dist[i] - DMin;
      if (!(g < 0x1p-26 * Dist[i])) return std::sqrt(g) * InvUnit;
      const Double* w = W + i * NWeights;
      Double Sum = 0.0;
      for (std::size_t k = 0; k < NWeights; ++k) {
        const Double ws = w[k] * Unit, wb = WBest[k] * Unit, o = Obj[k] * Unit;
        Sum += (ws - wb) * ((ws - o) + (wb - o));
      }
      return std::sqrt(std::max(Sum, 0.0)) * InvUnit;
    };
    const auto Update = [&](std::size_t i, Double h) {
      Double* w = W + i * NWeights;
      for (std::size_t k = 0; k < NWeights; ++k) w[k] = w[k] + h * (Obj[k] - w[k]);
    };

    for (Integer x = bx - rx; x <= bx + rx; ++x) {
      const Integer cx = Place(x, NX);
      if (cx == 0) continue;
      for (Integer y = by - ry; y <= by + ry; ++y) {
        const Integer cy = Place(y, NY);
        if (cy == 0) continue;
        const std::size_t i = static_cast<std::size_t>(cx - 1) * static_cast<std::size_t>(NY) +
                              static_cast<std::size_t>(cy - 1);
        if (i != Best) Update(i, FCurAlpha / (Gap(i) + 1.0));
      }
    }
    // The winner lies in every window that is not empty; its gap is 0.
    if (rx >= 0 && ry >= 0) Update(Best, FCurAlpha);
    MapMax = std::max(MapMax, Near.ObjMax) * Growth;
  }
  FKohMat->Changed();
}

// ---- the best-matching cell --------------------------------------------------------------------

void TKohonen::ApplyIt(const TVector& InData, Integer& BestIx, Integer& BestIy,
                       Double& Distance) const {
  const Integer NY = FKohMat->NrOfRows(), NW = FKohMat->NrOfLayers();
  const std::size_t NCells = CellCount(FKohMat->NrOfColumns(), NY);
  std::vector<Double> Obj(static_cast<std::size_t>(NW)), Dist(NCells);
  for (Integer k = 1; k <= NW; ++k) {
    const Double m = MeanVec->GetVal(k);
    const Double sd = StdDevVec->GetVal(k);
    const Double v = InData.GetVal(k) - m;
    Obj[static_cast<std::size_t>(k - 1)] = sd != 0.0 ? v / sd : v;
  }
  const std::size_t NWeights = static_cast<std::size_t>(NW);
  const Double* W = FKohMat->CellData();
  std::vector<Double> Scaled;
  // From the first number, so that distances of every magnitude are compared; uc_MaxDouble
  // only where no distance is a number.
  const TNearestCell Near = NearestCell(NCells, NWeights, W, Obj.data(), Scaled, Dist.data(),
                                        [&] { return MaxAbs(W, NCells * NWeights); });
  if (std::isnan(Near.DMin)) {
    Distance = static_cast<Double>(uc_MaxDouble);
    return;
  }
  BestIx = static_cast<Integer>(Near.Best / static_cast<std::size_t>(NY)) + 1;
  BestIy = static_cast<Integer>(Near.Best % static_cast<std::size_t>(NY)) + 1;
  Distance = Near.Exp == 0 ? Near.DMin : std::ldexp(Near.DMin, -2 * Near.Exp);
}

}  // namespace kyt
