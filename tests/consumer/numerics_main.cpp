// Builds against the installed headers and libraries exactly as an application would, using
// the array routines of the numerics package.
#include <cstdio>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_openarrays.h"
#include "version_check.h"

int main() {
  // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squared deviations 9+1+1+1+0+0+4+16 = 32, variance 32/7.
  const kyt::TDoubleArray Data{2, 4, 4, 4, 5, 5, 7, 9};
  double Mean = 0, Variance = 0;
  const kyt::Integer Status = kyt::MeanVarArray(Data, 0, 7, Mean, Variance);
  bool Caught = false;
  try {
    throw kyt::EKYTError(u"exception crosses the library boundary");
  } catch (const kyt::Exception& e) {
    Caught = true;
    std::printf("%s\n", e.what());
  }
  std::printf("MeanVarArray: status %d, mean %g, variance %.15g (32/7)\n", Status, Mean, Variance);
  const bool ok = Caught && Status == 0 && Mean == 5.0 && Variance == 32.0 / 7.0;
  return ok ? 0 : 1;
}
