// Start-up and shut-down of the numerics package's units, once per process. The loader runs
// the foundation's start-up first (this library depends on it), so the shared random
// generator has been seeded by the string library before the units below draw from it.
#include "numerics/KYT_complex.h"
#include "numerics/KYT_math1.h"

namespace kyt::detail {
namespace {

struct NumericsPackageInit {
  NumericsPackageInit() {
    // KYT_math1: normal deviate cache cleared, LongRand states drawn, feedback unassigned.
    StartUpMath1();
    // KYT_complex: the tolerance of the tolerant comparisons.
    StartUpComplex();
  }
};

const NumericsPackageInit numerics_package_init;

}  // namespace
}  // namespace kyt::detail
