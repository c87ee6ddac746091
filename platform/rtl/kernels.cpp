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

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;

// The buffers a thread keeps between kernels: at most kKeptCount, kKeptBytes in all.
constexpr std::size_t kKeptCount = 6;
constexpr std::size_t kKeptBytes = std::size_t{8} << 20;

class TKeptBuffers {
 public:
  TKeptBuffers() = default;
  TKeptBuffers(const TKeptBuffers&) = delete;
  TKeptBuffers& operator=(const TKeptBuffers&) = delete;
  ~TKeptBuffers() {
    for (std::size_t i = 0; i < FCount; ++i) std::free(FKept[i].p);
    FCount = FTotal = 0;
    FGone = true;
  }

  // The smallest kept buffer of at least Bytes (its size into Bytes), or null.
  void* Take(std::size_t& Bytes) noexcept {
    if (FGone) return nullptr;
    std::size_t Best = FCount;
    for (std::size_t i = 0; i < FCount; ++i)
      if (FKept[i].Bytes >= Bytes && (Best == FCount || FKept[i].Bytes < FKept[Best].Bytes))
        Best = i;
    if (Best == FCount) return nullptr;
    const TBuffer b = FKept[Best];
    FKept[Best] = FKept[--FCount];
    FTotal -= b.Bytes;
    Bytes = b.Bytes;
    return b.p;
  }

  // Keeps the buffer when it fits, giving up smaller kept buffers to make room; frees it
  // otherwise.
  void Give(void* p, std::size_t Bytes) noexcept {
    if (FGone) {  // a buffer freed after its thread's store has gone: nothing is kept
      std::free(p);
      return;
    }
    while (Bytes <= kKeptBytes && (FCount == kKeptCount || FTotal + Bytes > kKeptBytes)) {
      std::size_t Smallest = 0;
      for (std::size_t i = 1; i < FCount; ++i)
        if (FKept[i].Bytes < FKept[Smallest].Bytes) Smallest = i;
      if (FCount == 0 || FKept[Smallest].Bytes > Bytes) break;
      std::free(FKept[Smallest].p);
      FTotal -= FKept[Smallest].Bytes;
      FKept[Smallest] = FKept[--FCount];
    }
    if (Bytes > kKeptBytes || FCount == kKeptCount || FTotal + Bytes > kKeptBytes) {
      std::free(p);
      return;
    }
    FKept[FCount++] = {p, Bytes};
    FTotal += Bytes;
  }

 private:
  struct TBuffer {
    void* p;
    std::size_t Bytes;
  };
  TBuffer FKept[kKeptCount] = {};
  std::size_t FCount = 0, FTotal = 0;
  bool FGone = false;
};

thread_local TKeptBuffers t_kept;

}  // namespace

void* AllocateWorkspace(std::size_t& Bytes) {
  if (Bytes == 0) Bytes = 1;
  // Sizes in steps of 4 KiB (of 2 MiB from 2 MiB on), so that a kept buffer serves requests
  // that differ a little.
  const std::size_t Step = Bytes < kHuge ? 4096 : kHuge;
  const std::size_t Rounded = (Bytes + Step - 1) / Step * Step;
  if (Rounded < Bytes) throw std::bad_alloc();
  std::size_t Size = Rounded;
  if (void* p = t_kept.Take(Size)) {
    Bytes = Size;
    return p;
  }
  void* p = std::aligned_alloc(Rounded < kHuge ? 64 : kHuge, Rounded);
  if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  if (Rounded >= kHuge) madvise(p, Rounded, MADV_HUGEPAGE);  // advice only
#endif
  Bytes = Rounded;
  return p;
}

void FreeWorkspace(void* p, std::size_t Bytes) noexcept {
  if (p != nullptr) t_kept.Give(p, Bytes);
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
