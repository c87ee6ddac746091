// Design-time library kytnumerics_design: puts the numerics components on the palette page
// "KYT-Numerics" (entries and registry: platform/design/design.h).
#pragma once

namespace kyt {

// Loads the package completely and registers TCFEvaluator, TCrossValidator, TCurveFit,
// TDataTable, TFastFourier, TIntMatrix, TIntVector, TKohonen, TMat3D, TMat4D, TMatrix,
// TMemBasedLearner, TRandGen, TSLine, TVector and TWavelet1D, in that order.
void Register();

}  // namespace kyt
