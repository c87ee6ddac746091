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

}  // namespace

void TKohonen::Trainit() {
  CheckSteps(FMaxSteps);
  FCurStep = 1;
  SetWeigtsToRandom();
  ContinueTraining();
}

void TKohonen::ContinueTraining() {
  CheckSteps(FMaxSteps);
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
  const Integer NObj = FDataMat->NrOfRows();
  const auto NData = static_cast<std::size_t>(std::clamp(FDataMat->NrOfColumns(), 0, NW));
  std::vector<const Double*> DataCols(NData);
  for (std::size_t k = 0; k < NData; ++k)
    DataCols[k] = FDataMat->ColumnValues(static_cast<Integer>(k) + 1).data();
  for (Integer j = 1; j <= NObj; ++j) {
    const auto Row = static_cast<std::size_t>(j - 1);
    for (std::size_t k = 0; k < NWeights; ++k) Obj[k] = k < NData ? DataCols[k][Row] : 0.0;
    detail::CellDistances(NCells, NWeights, W, Obj.data(), Dist.data());
    // The winner: the first cell of smallest distance (x outer, y inner: the storage order).
    std::size_t Best = 0;
    Double DMin = Dist[0];
    for (std::size_t i = 1; i < NCells; ++i)
      if (Dist[i] < DMin) {
        DMin = Dist[i];
        Best = i;
      }
    const Integer bx = static_cast<Integer>(Best / static_cast<std::size_t>(NY)) + 1;
    const Integer by = static_cast<Integer>(Best % static_cast<std::size_t>(NY)) + 1;

    for (Integer x = bx - rx; x <= bx + rx; ++x) {
      const Integer cx = Place(x, NX);
      if (cx == 0) continue;
      for (Integer y = by - ry; y <= by + ry; ++y) {
        const Integer cy = Place(y, NY);
        if (cy == 0) continue;
        const std::size_t i = static_cast<std::size_t>(cx - 1) * static_cast<std::size_t>(NY) +
                              static_cast<std::size_t>(cy - 1);
        const Double h = FCurAlpha / (std::sqrt(Dist[i] - DMin) + 1.0);
        Double* w = W + i * NWeights;
        for (std::size_t k = 0; k < NWeights; ++k) w[k] = w[k] + h * (Obj[k] - w[k]);
      }
    }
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
  detail::CellDistances(NCells, static_cast<std::size_t>(NW), FKohMat->CellData(), Obj.data(),
                        Dist.data());
  // From the first number, so that distances of every magnitude are compared; uc_MaxDouble
  // only where no distance is a number.
  detail::TRunningExtremes Nearest;
  for (std::size_t i = 0; i < NCells; ++i)
    if (Nearest.TakeMin(Dist[i])) {
      BestIx = static_cast<Integer>(i / static_cast<std::size_t>(NY)) + 1;
      BestIy = static_cast<Integer>(i % static_cast<std::size_t>(NY)) + 1;
    }
  Distance = Nearest.Min(static_cast<Double>(uc_MaxDouble));
}

}  // namespace kyt
