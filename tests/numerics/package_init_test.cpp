#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "numerics/KYT_complex.h"
#include "numerics/KYT_math1.h"

namespace kyt {
namespace {

TEST(NumericsPackage, StateAfterLoad) {
  // ctest runs each test in its own process, so this sees the state the start-ups left.
  EXPECT_EQ(CpxNearZero, 1e-15);
  EXPECT_EQ(MathFeedBackProc.load(), nullptr);
}

TEST(NumericsPackage, SecondLoadRunsNoStartUp) {
  // Opening the library again, as a plug-in loader would, must not run the start-ups again.
  CpxNearZero = 0.5;
  void* h =
      dlopen((std::string(KYT_BINARY_DIR) + "/numerics/libkytnumerics_rt.so").c_str(), RTLD_NOW);
  ASSERT_NE(h, nullptr) << dlerror();
  EXPECT_EQ(CpxNearZero, 0.5);
  dlclose(h);
  EXPECT_EQ(CpxNearZero, 0.5);
  CpxNearZero = 1e-15;
}

}  // namespace
}  // namespace kyt
