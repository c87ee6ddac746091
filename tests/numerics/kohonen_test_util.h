// Shared helpers of the self-organizing map's tests: reaching the map's private state.
#pragma once

#include "numerics/KYT_kohonen.h"

namespace kyt::detail {

struct TKohonenTestAccess {
  static TMat3D& Map(TKohonen& k) { return *k.FKohMat; }
  static Integer CurStep(const TKohonen& k) { return k.FCurStep; }
  static void SetCurStep(TKohonen& k, Integer Step) { k.FCurStep = Step; }
  static Integer CurNeighb(const TKohonen& k) { return k.FCurNeighb; }
  static Double CurAlpha(const TKohonen& k) { return k.FCurAlpha; }
  static Integer NrTrnObj(const TKohonen& k) { return k.FNrTrnObj; }
};

}  // namespace kyt::detail
