// Kernel tables: the choice of a variant by processor features, and the limit that tests use
// to run every variant.
#include "platform/rtl/kernels.h"

#include <gtest/gtest.h>

namespace kyt::kernels {
namespace {

int Baseline() {
  return 0;
}
int WithAvx2() {
  return 1;
}
int WithAvx512() {
  return 2;
}
int WithSha() {
  return 3;
}

constinit TKernel<int()> Table{
    {cfAVX512, &WithAvx512}, {cfAVX2, &WithAvx2}, {cfSHA, &WithSha}, {cfNone, &Baseline}};

TEST(KernelTable, PicksTheFirstVariantWhoseFeaturesAreAllowed) {
  // Each row hides all features but Allowed; the expected variant is the first of the table
  // whose needs the machine and the limit both grant.
  const TCpuFeatures Have = MachineFeatures();
  struct TCase {
    TCpuFeatures Allowed;
    int Expected;
  };
  const TCase Cases[] = {
      {cfNone, 0},
      {cfAVX2, (Have & cfAVX2) ? 1 : 0},
      {cfAVX2 | cfAVX512, (Have & cfAVX512) ? 2
                          : (Have & cfAVX2) ? 1
                                            : 0},
      {cfSHA, (Have & cfSHA) ? 3 : 0},
      {cfSHA | cfAVX2, (Have & cfAVX2)  ? 1
                       : (Have & cfSHA) ? 3
                                        : 0},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(FeatureNames(c.Allowed));
    TKernelFeatureLimit Limit(c.Allowed);
    EXPECT_EQ(KernelFeatures(), Have & c.Allowed);
    EXPECT_EQ(Table(), c.Expected);
  }
}

TEST(KernelTable, LimitsNestAndRestore) {
  const TCpuFeatures Have = MachineFeatures();
  const int Best = Table();
  {
    TKernelFeatureLimit Outer(cfAVX2 | cfSHA);
    {
      TKernelFeatureLimit Inner(cfSHA | cfAVX512);  // AVX-512 stays hidden by the outer limit
      EXPECT_EQ(KernelFeatures(), Have & cfSHA);
    }
    EXPECT_EQ(KernelFeatures(), Have & (cfAVX2 | cfSHA));
  }
  EXPECT_EQ(KernelFeatures(), Have);
  EXPECT_EQ(Table(), Best);
}

TEST(KernelTable, FeaturesAreConsistent) {
  const TCpuFeatures Have = MachineFeatures();
  // AVX-512 kernels may use everything of the AVX2 level.
  if (Have & cfAVX512) {
    EXPECT_TRUE(Have & cfAVX2);
  }
  EXPECT_EQ(FeatureNames(cfNone), "baseline");
  EXPECT_EQ(FeatureNames(cfAVX2 | cfPCLMUL), "avx2+pclmul");
}

}  // namespace
}  // namespace kyt::kernels
