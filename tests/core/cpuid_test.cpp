/*
 * Compares the processor identification functions with what Linux reports, and checks their
 * helpers with fixed inputs. CpuInfo turns the first block of /proc/cpuinfo into a map, which the
 * vendor, name and flag tests read as the expected side. These comparisons are compiled for x86
 * only. Below that block, the helpers in detail get made-up signatures, brand bytes, leaf limits
 * and tick counts, so that edge cases can be tried whatever processor runs the test.
 */
#include <cpuid.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/KYT_cpuid.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

#if defined(__x86_64__) || defined(__i386__)

// The fields of the first processor in /proc/cpuinfo, read at test time.
std::map<std::string, std::string> CpuInfo() {
  std::ifstream f("/proc/cpuinfo");
  std::map<std::string, std::string> m;
  std::string line;
  // A blank line ends the block of one processor, so reading stops there and later processors
  // cannot overwrite the fields.
  while (std::getline(f, line) && !line.empty()) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The blanks and tabs that pad the name up to the colon are cut: "cpu family", a tab and ": 6"
    // give the key "cpu family" and the value "6".
    auto key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    // A field without a value may end at its colon. Then colon + 2 lies past the end of the line,
    // where substr could throw, so the value is left empty.
    auto value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    m[key] = value;
  }
  return m;
}

// Whole words are compared, because a plain substring search would find "sse" inside "sse2".
bool HasFlag(const std::string& flags, const std::string& flag) {
  std::istringstream in(flags);
  std::string w;
  while (in >> w)
    if (w == flag) return true;
  return false;
}

TEST(CPUID, VendorFamilyModelAndSteppingMatchLinux) {
  auto info = CpuInfo();
  ASSERT_TRUE(CPU_IDSupport());
  // Indexing the map with a missing name yields an empty string, so a field Linux does not list
  // shows up as a mismatch.
  EXPECT_EQ(StringToUtf8(CPU_VendorString()), info["vendor_id"]);
  EXPECT_EQ(CPU_VendorString().size(), 12u);
  // Linux adds the extended family when the family is 15 and puts the extended model above the
  // model for families 6 and up.
  int family = CPU_Family() == 15 ? CPU_Family() + CPU_ExFamily() : CPU_Family();
  // With family 6, model 12 and extended model 3 this gives 12 + (3 << 4) = 60.
  int model = CPU_Family() >= 6 ? CPU_Model() + (CPU_ExModel() << 4) : CPU_Model();
  EXPECT_EQ(std::to_string(family), info["cpu family"]);
  EXPECT_EQ(std::to_string(model), info["model"]);
  EXPECT_EQ(std::to_string(CPU_Stepping()), info["stepping"]);
  EXPECT_EQ(CPU_OverDrive(), CPU_Type() == 1);
}

// The brand string read straight from leaves 0x80000002..4, blanks trimmed at both ends.
std::string BrandFromInstruction() {
  std::string s;
  for (unsigned leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
    // Zeroed for each leaf, so a leaf that __get_cpuid does not support adds zero bytes, not
    // leftovers. Three leaves of four 4-byte registers make 48 bytes.
    unsigned r[4] = {};
    __get_cpuid(leaf, &r[0], &r[1], &r[2], &r[3]);
    s.append(reinterpret_cast<const char*>(r), 16);
  }
  // Without a zero byte find returns npos, and erase would throw on that; the minimum turns it
  // into the size, where erase removes nothing.
  s.erase(std::min(s.find('\0'), s.size()));
  s.erase(0, s.find_first_not_of(' '));
  // For an empty string find_last_not_of returns npos, and npos + 1 wraps to 0, so erase is still
  // valid.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(CPUID, MarketNameMatchesLinuxModelName) {
  auto info = CpuInfo();
  std::string name = info["model name"];
  name.erase(name.find_last_not_of(' ') + 1);
  std::string ours = StringToUtf8(CPU_MarketName());
  // Some hypervisors hand the kernel a model name of their own; the instruction still gives
  // user programs the processor's brand string.
  if (HasFlag(info["flags"], "hypervisor") && ours != name)
    EXPECT_EQ(ours, BrandFromInstruction());
  else
    EXPECT_EQ(ours, name);
}

TEST(CPUID, FeatureFlagsMatchLinux) {
  auto flags = CpuInfo()["flags"];
  TCPUFeatureSet s = CPU_FeatureSet();
  EXPECT_EQ(s.Contains(cpuft_fpu), HasFlag(flags, "fpu"));
  EXPECT_EQ(s.Contains(cpuft_tsc), HasFlag(flags, "tsc"));
  EXPECT_EQ(s.Contains(cpuft_simd2), HasFlag(flags, "sse2"));
  EXPECT_EQ(s.Contains(cpuft_cmov), HasFlag(flags, "cmov"));
  // Bit 29 of the extended register is long mode ("lm"), bit 11 SYSCALL ("syscall").
  TCPUFeatureSet x = CPU_ExtendedFeatureSet();
  // The set type is the same as for the standard flags, so the enumerators act as plain bit
  // positions here and their names do not describe the extended bits.
  EXPECT_EQ(x.Contains(cpuft_tm), HasFlag(flags, "lm"));
  EXPECT_EQ(x.Contains(cpuft_sep), HasFlag(flags, "syscall"));
}

TEST(CPUID, SerialNumberIsTheHexOfThreeRegisters) {
  String s = CPU_SerialNumber();
  // Three 32-bit registers at eight hex digits each make 24 characters, the signature coming
  // first.
  ASSERT_EQ(s.size(), 24u);
  EXPECT_EQ(s.substr(0, 8), IntToHex(static_cast<Integer>(CPU_Signature()), 8));
  for (Char c : s) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  EXPECT_LE(CPU_BrandID(), 255);
}

TEST(CPUID, SpeedIsPositiveAndRestoresThePriority) {
  int policyBefore = 0, policyAfter = 0;
  sched_param before{}, after{};
  ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyBefore, &before), 0);
  Single mhz = CPU_Speed(30);
  ASSERT_EQ(pthread_getschedparam(pthread_self(), &policyAfter, &after), 0);
  // Infinity would pass the comparison with zero below, so finiteness is checked separately.
  EXPECT_TRUE(std::isfinite(mhz));
  EXPECT_GT(mhz, 0.0f);
  EXPECT_EQ(policyAfter, policyBefore);
  EXPECT_EQ(after.sched_priority, before.sched_priority);
}

#endif

TEST(CPUID, SpeedOfNoTimeIsZero) {
  EXPECT_EQ(CPU_Speed(0), 0.0f);
  EXPECT_EQ(CPU_Speed(-1), 0.0f);  // would otherwise wait until the unsigned tick count wraps
}

TEST(CPUID, SignatureFields) {
  // Read as hex digits from the right: stepping 3, model C (12), family 6, type 0, extended model
  // 3.
  auto f = detail::SplitCPUSignature(0x000306C3);
  EXPECT_EQ(f.Stepping, 3);
  EXPECT_EQ(f.Model, 12);
  EXPECT_EQ(f.Family, 6);
  EXPECT_EQ(f.Type, 0);
  EXPECT_EQ(f.ExModel, 3);
  EXPECT_EQ(f.ExFamily, 0);
  // The fields next to type and extended model are all ones, so a mask or shift that is off by a
  // bit would show.
  auto g = detail::SplitCPUSignature(0x0FF31FFF);
  EXPECT_EQ(g.Type, 1);  // bits 12..13
  EXPECT_EQ(g.ExModel, 3);
  EXPECT_EQ(g.ExFamily, 0xFF);
  auto z = detail::SplitCPUSignature(0);
  EXPECT_EQ(z.Stepping + z.Model + z.Family + z.Type + z.ExModel + z.ExFamily, 0);
}

TEST(CPUID, MarketNameTrimsBlanksAndZeros) {
  auto brand = [](const std::string& text) {
    std::array<Byte, 48> b{};
    for (std::size_t i = 0; i < text.size() && i < 48; ++i) b[i] = static_cast<Byte>(text[i]);
    return b;
  };
  EXPECT_EQ(detail::CPUMarketNameFromBytes(brand("      Example CPU @ 2.00GHz")),
            u"Example CPU @ 2.00GHz");  // trailing zero bytes and leading blanks removed
  // The literal is split because c and d are hex digits and would be taken into the \x01 escape.
  EXPECT_EQ(detail::CPUMarketNameFromBytes(brand(std::string("ab\x01"
                                                             "cd",
                                                             5))),
            u"unknown");
  EXPECT_EQ(detail::CPUMarketNameFromBytes(brand("")), u"");
}

TEST(CPUID, LeafBeyondBothRangesIsRefused) {
  struct Case {
    Cardinal leaf, maxStd, maxExt;
    bool refused;
  };
  // A leaf is refused only if it is below the extended range and above both limits. As a signed
  // number 0x80000008 would be negative, and the second case would be refused.
  const Case cases[] = {
      {0x0D, 0x16, 0x80000008, false},        // within the standard range
      {0x20, 0x16, 0x80000008, false},        // above it, below the extended limit (unsigned)
      {0x20, 0x16, 0x10, true},               // above both
      {0x80000004, 0x16, 0x80000000, false},  // extended leaves are never refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaf);
    if (!c.refused) {
      EXPECT_NO_THROW(detail::CheckCPUIDLeaf(c.leaf, c.maxStd, c.maxExt));
      continue;
    }
    KYT_EXPECT_RAISES(detail::CheckCPUIDLeaf(c.leaf, c.maxStd, c.maxExt), EKYTCpuIdError,
                      u"CPUID: execution level not supported");
  }
}

TEST(CPUID, TickComparisonSurvivesTheWrapOfTheCounter) {
  struct Case {
    Cardinal now, start, t;
    bool elapsed;
  };
  // Unsigned subtraction gives the elapsed time across the wrap: 0x50 - 0xFFFFFFF0 = 0x60, which
  // is enough, while 0x4F gives 0x5F, one tick short. In the last case only 5 ticks have passed.
  const Case cases[] = {
      {1100, 1000, 100, true},
      {1099, 1000, 100, false},
      {0x00000050, 0xFFFFFFF0, 0x60, true},  // start + t wraps past 2^32
      {0x0000004F, 0xFFFFFFF0, 0x60, false},
      {0xFFFFFFF5, 0xFFFFFFF0, 0x60, false},  // "now >= start + t" would wrongly say true
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(detail::TicksElapsed(c.now, c.start, c.t), c.elapsed);
  }
}

TEST(CPUID, FDIVTestAndProcessorCount) {
  EXPECT_FALSE(CPU_FDIVBugPresent());
  EXPECT_EQ(CPU_Count(), static_cast<Integer>(sysconf(_SC_NPROCESSORS_ONLN)));
}

TEST(CPUID, FeatureNames) {
  EXPECT_EQ(CPUFeatureNames[cpuft_fpu], u"Floating Point Unit");
  EXPECT_EQ(CPUFeatureNames[cpuft_simd2], u"SSE2 (WNI) instructions");
  EXPECT_EQ(CPUFeatureNames[cpuft_reserved1], u"reserved");
  EXPECT_EQ(CPUFeatureNames[cpuft_3dnow], u"3DNow! instructions available");
}

}  // namespace
}  // namespace kyt
