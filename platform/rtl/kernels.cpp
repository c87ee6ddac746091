// Processor features for the kernel tables, the limit that tests and benchmarks set, and the
// kernels' working storage.
#include "platform/rtl/kernels.h"

#include <sys/mman.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdlib>
#include <new>

namespace kyt::kernels {

namespace {

std::atomic<TCpuFeatures> Mask{cfAll};

#if KYT_KERNELS_X86
bool Bit(unsigned Reg, int n) {
  return (Reg >> n) & 1u;
}
#endif

// From CPUID and, for the vector registers, from XGETBV: the operating system must save the
// AVX and AVX-512 state for those instructions to be usable.
TCpuFeatures Detect() noexcept {
  TCpuFeatures f = cfNone;
#if KYT_KERNELS_X86
  unsigned a = 0, b = 0, c1 = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c1, &d)) return f;
  unsigned b7 = 0, c7 = 0, d7 = 0, cx = 0;
  if (!__get_cpuid_count(7, 0, &a, &b7, &c7, &d7)) b7 = 0;
  if (!__get_cpuid(0x80000001u, &a, &b, &cx, &d)) cx = 0;
  unsigned long long xcr0 = 0;
  if (Bit(c1, 27)) {  // OSXSAVE
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    xcr0 = (static_cast<unsigned long long>(hi) << 32) | lo;
  }
  const bool AvxState = (xcr0 & 0x6) == 0x6;                   // XMM and YMM
  const bool Avx512State = AvxState && (xcr0 & 0xE0) == 0xE0;  // opmask, ZMM
  const bool sse41 = Bit(c1, 19);
  const bool v3 = AvxState && Bit(c1, 28) && Bit(b7, 5) && Bit(c1, 12) && Bit(b7, 3) &&
                  Bit(b7, 8) && Bit(cx, 5) && Bit(c1, 22) && Bit(c1, 29) && Bit(c1, 23);
  const bool v4 =
      v3 && Avx512State && Bit(b7, 16) && Bit(b7, 28) && Bit(b7, 17) && Bit(b7, 30) && Bit(b7, 31);
  if (v3) f |= cfAVX2;    // AVX, AVX2, FMA, BMI1, BMI2, LZCNT, MOVBE, F16C, POPCNT
  if (v4) f |= cfAVX512;  // AVX-512 F, CD, DQ, BW, VL
  if (sse41 && Bit(b7, 29)) f |= cfSHA;
  if (sse41 && Bit(c1, 1)) f |= cfPCLMUL;
#endif
  return f;
}

}  // namespace

namespace detail {
std::atomic<bool> KernelsLimited{false};
}  // namespace detail

TCpuFeatures MachineFeatures() noexcept {
  static const TCpuFeatures Features = Detect();
  return Features;
}

TCpuFeatures KernelFeatures() noexcept {
  return MachineFeatures() & Mask.load(std::memory_order_relaxed);
}

std::string FeatureNames(TCpuFeatures Features) {
  static constexpr struct {
    TCpuFeature Feature;
    const char* Name;
  } kNames[] = {{cfAVX2, "avx2"}, {cfAVX512, "avx512"}, {cfSHA, "sha"}, {cfPCLMUL, "pclmul"}};
  std::string s;
  for (const auto& n : kNames)
    if (Features & n.Feature) {
      if (!s.empty()) s += '+';
      s += n.Name;
    }
  return s.empty() ? "baseline" : s;
}

void* AllocateWorkspace(std::size_t Bytes) {
  constexpr std::size_t Huge = std::size_t{2} << 20;
  if (Bytes == 0) Bytes = 1;
  if (Bytes < Huge) {
    void* p = std::malloc(Bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const std::size_t Rounded = (Bytes + Huge - 1) / Huge * Huge;
  if (Rounded < Bytes) throw std::bad_alloc();
  void* p = std::aligned_alloc(Huge, Rounded);
  if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, Rounded, MADV_HUGEPAGE);  // advice only: without huge pages nothing changes
#endif
  return p;
}

void FreeWorkspace(void* p) noexcept {
  std::free(p);
}

TKernelFeatureLimit::TKernelFeatureLimit(TCpuFeatures Allowed) noexcept
    : FPrevious(Mask.load(std::memory_order_relaxed)) {
  const TCpuFeatures m = FPrevious & Allowed;
  Mask.store(m, std::memory_order_relaxed);
  detail::KernelsLimited.store(m != cfAll, std::memory_order_relaxed);
}

TKernelFeatureLimit::~TKernelFeatureLimit() {
  Mask.store(FPrevious, std::memory_order_relaxed);
  detail::KernelsLimited.store(FPrevious != cfAll, std::memory_order_relaxed);
}

}  // namespace kyt::kernels
