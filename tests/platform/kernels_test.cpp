// Kernel tables: the choice of a variant by processor features, and the limit that tests use
// to run every variant.
#include "platform/rtl/kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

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

TEST(Workspace, SizesAreRoundedAndStorageIsKeptByItsThread) {
  struct Case {
    std::size_t Asked, Given;  // bytes: steps of 4 KiB below 2 MiB, of 2 MiB from there on
  };
  const Case Cases[] = {{0, 4096},
                        {1, 4096},
                        {4096, 4096},
                        {4097, 8192},
                        {(2u << 20) - 1, 2u << 20},
                        {(2u << 20) + 1, 4u << 20}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Asked);
    std::size_t Bytes = c.Asked;
    void* p = AllocateWorkspace(Bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes, c.Given);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
    std::memset(p, 0xA5, Bytes);  // every byte given is usable
    FreeWorkspace(p, Bytes);
    // The same thread gets the kept storage back, also for a smaller request in its step.
    std::size_t Again = c.Given;
    void* q = AllocateWorkspace(Again);
    EXPECT_EQ(q, p);
    EXPECT_EQ(Again, c.Given);
    FreeWorkspace(q, Again);
  }
  // Another thread keeps storage of its own.
  std::size_t Bytes = 4096;
  void* Mine = AllocateWorkspace(Bytes);
  FreeWorkspace(Mine, Bytes);
  void* Theirs = nullptr;
  std::thread t([&] {
    std::size_t b = 4096;
    Theirs = AllocateWorkspace(b);
    FreeWorkspace(Theirs, b);
  });
  t.join();
  EXPECT_NE(Theirs, nullptr);
  std::size_t Back = 4096;
  void* p = AllocateWorkspace(Back);
  EXPECT_EQ(p, Mine);  // still kept for this thread
  FreeWorkspace(p, Back);
}

TEST(Workspace, BuffersBeyondTheKeptTotalAreFreed) {
  // 8 MiB are kept in all: a 16 MiB buffer is never kept, and the two buffers of a TWorkspace
  // pair that fits are both found again (best fit: each request gets the smallest kept buffer
  // that holds it).
  {
    TWorkspace<double> Large((16u << 20) / sizeof(double));
    Large[0] = 1.0;
  }
  void* Small = nullptr;
  void* Big = nullptr;
  {
    TWorkspace<double> a(1000), b(300000);
    Small = a.data();
    Big = b.data();
  }
  TWorkspace<double> b2(300000), a2(1000);  // asked in the other order
  EXPECT_EQ(a2.data(), Small);
  EXPECT_EQ(b2.data(), Big);
}

}  // namespace
}  // namespace kyt::kernels
