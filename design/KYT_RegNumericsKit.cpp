/*
 * Hands the numerics component classes to the design-time registry in one call, gathering classes
 * from several numerics units on a single palette page.
 */
#include "design/KYT_RegNumericsKit.h"

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_fourier.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_sline.h"
#include "numerics/KYT_statis.h"
#include "numerics/KYT_vector.h"
#include "numerics/KYT_wavelet.h"
#include "platform/design/design.h"

namespace kyt {

void Register() {
  ForceDemandLoadState(dlDisable);
  // The classes stand in alphabetical order, ignoring case, whatever unit they come from: TMat3D
  // and TMat4D precede TMatrix. A new class goes in by its name to keep this.
  RegisterComponents(
      u"KYT-Numerics",
      {ClassOf<TCFEvaluator>(), ClassOf<TCrossValidator>(), ClassOf<TCurveFit>(),
       ClassOf<TDataTable>(), ClassOf<TFastFourier>(), ClassOf<TIntMatrix>(), ClassOf<TIntVector>(),
       ClassOf<TKohonen>(), ClassOf<TMat3D>(), ClassOf<TMat4D>(), ClassOf<TMatrix>(),
       ClassOf<TMemBasedLearner>(), ClassOf<TRandGen>(), ClassOf<TSLine>(), ClassOf<TVector>(),
       ClassOf<TWavelet1D>()});
}

}  // namespace kyt

KYT_DESIGN_ENTRIES(u"kytnumerics_design")
