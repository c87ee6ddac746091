#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "core/KYT_kytbase.h"

namespace kyt {
namespace {

std::vector<Double> g_seen;
void RecordFeedback(Double v) {
  g_seen.push_back(v);
}

TEST(KytBaseHooks, StartStateAfterLoad) {
  // Nothing in this test executable touches the hooks before this test runs first in its
  // own process (ctest runs each test separately).
  EXPECT_EQ(ProcStat.load(), 0.0);
  EXPECT_EQ(LastProcStat.load(), 0.0);
  EXPECT_FALSE(AbortMathProc.load());
  EXPECT_EQ(MathFeedBackProc.load(), nullptr);
}

TEST(KytBaseHooks, ProgressGrowsByOnePerStep) {
  ProcStat = 0.0;
  for (int i = 0; i < 3; ++i) StepProcStat();
  EXPECT_EQ(ProcStat.load(), 3.0);
  g_seen.clear();
  MathFeedBackProc = &RecordFeedback;
  for (int i = 0; i < 4; ++i) StepProcStat();
  MathFeedBackProc = nullptr;
  EXPECT_EQ(g_seen, (std::vector<Double>{4.0, 5.0, 6.0, 7.0}));
}

TEST(KytBaseHooks, SecondLoadKeepsProcStat) {
  // Opening the library again, as a plug-in loader would, must not run its start-up again.
  ProcStat = 42.0;
  void* h = dlopen((std::string(KYT_BINARY_DIR) + "/core/libkytcore_rt.so").c_str(), RTLD_NOW);
  ASSERT_NE(h, nullptr) << dlerror();
  EXPECT_EQ(ProcStat.load(), 42.0);
  void* h2 = dlopen((std::string(KYT_BINARY_DIR) + "/core/libkytcore_rt.so").c_str(), RTLD_NOW);
  EXPECT_EQ(h2, h);
  EXPECT_EQ(ProcStat.load(), 42.0);
  dlclose(h2);
  dlclose(h);
  EXPECT_EQ(ProcStat.load(), 42.0);
}

}  // namespace
}  // namespace kyt
