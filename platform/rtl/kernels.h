// Fast kernels: how the suite writes its hot loops and picks the instruction set they run on.
//
// The one way to write a hot kernel
//
// 1. Vectorize across independent outputs. The vector lanes hold different result cells
//    (several rows of a product column, several columns of a solve, several digests' words),
//    never pieces of one cell's sum. Each output then sees exactly the operations of the plain
//    scalar loop, in the same order, so its bits do not depend on the vector width. A sum is
//    never reassociated, split over lanes or reduced in a tree; with -ffp-contract=off the
//    compiler fuses no multiply and add.
// 2. Write the body once, as an always-inline function template (in a .cpp or a detail header).
//    Plain loops over contiguous outputs are left to the auto-vectorizer; a register tile is
//    written with TVec (GCC vector types: an element-wise operation on TVec is one instruction
//    of the target's width) and fully unrolled with `#pragma GCC unroll`. The kernel reads the
//    containers' contiguous storage through raw pointers, never the bounds-tested accessors.
// 3. Compile the body once per instruction set: one small wrapper per variant, marked
//    KYT_TARGET_AVX2 or KYT_TARGET_AVX512 (nothing for the baseline), each calling the template
//    with the tile sizes that suit its registers. Instructions beyond these levels (SHA,
//    carry-less multiply) get wrappers marked with their own target attributes.
// 4. Put the wrappers in a TKernel table, best first, each with the features it needs. The
//    first call picks the best variant the processor supports and keeps it for the life of the
//    process; later calls cost one relaxed load and an indirect call.
// 5. Test every variant against the baseline: a TKernelFeatureLimit hides features from the
//    tables while it lives, so a test (or a benchmark) runs the public routine once per
//    variant the machine supports and compares the results bit for bit.
//
// MachineFeatures, KernelFeatures and the tables may be used from any thread. A
// TKernelFeatureLimit changes what every thread sees; tests and benchmarks create one on a
// single thread while no other thread runs kernels.
#pragma once

// Vector values pass only between always-inline functions that end up inside one variant, so
// GCC's note that wide vectors change the calling convention between targets does not apply
// to a file that includes this header.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace kyt::kernels {

// Processor features that select kernel variants (bit set).
enum TCpuFeature : std::uint32_t {
  cfAVX2 = 1u << 0,    // x86-64-v3: AVX2, FMA, BMI1/2, LZCNT, MOVBE, F16C
  cfAVX512 = 1u << 1,  // x86-64-v4: AVX-512 F, CD, DQ, BW, VL (with everything of cfAVX2)
  cfSHA = 1u << 2,     // SHA-1 / SHA-256 instructions with SSE4.1
  cfPCLMUL = 1u << 3,  // 128-bit carry-less multiply (PCLMULQDQ) with SSE4.1
};
using TCpuFeatures = std::uint32_t;
inline constexpr TCpuFeatures cfNone = 0;
inline constexpr TCpuFeatures cfAll = 0xFFFFFFFFu;

// Features of this processor (and enabled by the operating system), detected once.
TCpuFeatures MachineFeatures() noexcept;
// MachineFeatures as the kernel tables see them now: less what a TKernelFeatureLimit hides.
TCpuFeatures KernelFeatures() noexcept;
// Short names of the features in Features, for benchmark labels: "baseline" for none,
// otherwise the names joined by '+', e.g. "avx2+pclmul".
std::string FeatureNames(TCpuFeatures Features);

// Test and benchmark hook: while it lives, the kernel tables see only the features in Allowed
// (and in any limit that was already active). Limits nest; each restores the previous one.
class TKernelFeatureLimit {
 public:
  explicit TKernelFeatureLimit(TCpuFeatures Allowed) noexcept;
  ~TKernelFeatureLimit();
  TKernelFeatureLimit(const TKernelFeatureLimit&) = delete;
  TKernelFeatureLimit& operator=(const TKernelFeatureLimit&) = delete;

 private:
  TCpuFeatures FPrevious;
};

namespace detail {
// True while a TKernelFeatureLimit is active (then the tables choose on every call).
extern std::atomic<bool> KernelsLimited;
}  // namespace detail

// A kernel's variants, best first, each with the features it needs; the last one needs none.
// Declare tables constinit at namespace scope; calling the table calls the chosen variant.
template <class Fn>
class TKernel {
 public:
  struct TVariant {
    TCpuFeatures Needs;
    Fn* Code;
  };
  static constexpr std::size_t kMaxVariants = 4;

  constexpr TKernel(std::initializer_list<TVariant> Variants) {
    for (const TVariant& v : Variants)
      if (FCount < kMaxVariants) FVariants[FCount++] = v;
  }

  // The variant for the features the tables see now.
  Fn* Pick() const noexcept {
    if (detail::KernelsLimited.load(std::memory_order_relaxed)) return Choose(KernelFeatures());
    Fn* f = FBest.load(std::memory_order_relaxed);
    if (f == nullptr) {
      f = Choose(MachineFeatures());
      FBest.store(f, std::memory_order_relaxed);
    }
    return f;
  }

  template <class... Args>
  decltype(auto) operator()(Args&&... args) const {
    return Pick()(static_cast<Args&&>(args)...);
  }

 private:
  Fn* Choose(TCpuFeatures Have) const noexcept {
    for (std::size_t i = 0; i < FCount; ++i)
      if ((FVariants[i].Needs & ~Have) == 0) return FVariants[i].Code;
    return FVariants[FCount - 1].Code;
  }

  TVariant FVariants[kMaxVariants] = {};
  std::size_t FCount = 0;
  mutable std::atomic<Fn*> FBest{nullptr};
};

// Working storage of a kernel: Count elements of T, not initialized, released with the object;
// std::bad_alloc when there is no memory. Buffers of 2 MiB and more are aligned to 2 MiB and
// offered to the operating system for huge pages, so that touching them for the first time
// costs one page fault per 2 MiB rather than one per 4 KiB (a fault is expensive on virtual
// machines, and a kernel touches all of its storage at once). A released buffer is kept by its
// thread for the next kernel (a few buffers, 8 MiB in all, the largest kept first), so that
// calls in a row find their storage already mapped instead of faulting it in again.
//
// AllocateWorkspace gives at least Bytes and sets Bytes to the size it gave, which
// FreeWorkspace takes back.
void* AllocateWorkspace(std::size_t& Bytes);
void FreeWorkspace(void* p, std::size_t Bytes) noexcept;

template <class T>
class TWorkspace {
 public:
  TWorkspace() = default;
  explicit TWorkspace(std::size_t Count) : FBytes(Count * sizeof(T)) {
    FData = static_cast<T*>(AllocateWorkspace(FBytes));
  }
  ~TWorkspace() {
    if (FData != nullptr) FreeWorkspace(FData, FBytes);
  }
  TWorkspace(TWorkspace&& Other) noexcept : FData(Other.FData), FBytes(Other.FBytes) {
    Other.FData = nullptr;
  }
  TWorkspace& operator=(TWorkspace&& Other) noexcept {
    std::swap(FData, Other.FData);
    std::swap(FBytes, Other.FBytes);
    return *this;
  }
  T* data() const noexcept { return FData; }
  T& operator[](std::size_t i) const noexcept { return FData[i]; }

 private:
  T* FData = nullptr;
  std::size_t FBytes = 0;
};

// A GCC vector of W elements of T: arithmetic on it acts lane by lane, one instruction of the
// target's vector width. Lanes are loaded and stored with LoadVec / StoreVec (no alignment
// needed).
template <class T, int W>
struct TVecOf {
  typedef T Type __attribute__((vector_size(sizeof(T) * W)));
};
template <class T, int W>
using TVec = typename TVecOf<T, W>::Type;

template <class V, class T>
[[gnu::always_inline]] inline V LoadVec(const T* p) noexcept {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
[[gnu::always_inline]] inline void StoreVec(T* p, const V& v) noexcept {
  __builtin_memcpy(p, &v, sizeof v);
}

// Whether all (Want true) or none (Want false) of the 64 / sizeof(T) values from p match:
// the block is tested as four vectors of 16 bytes, the width every x86-64 processor has.
// Matches.Lanes(v) tests a TVec<T, 16 / sizeof(T)> lane by lane (all bits of a lane set where
// its value matches), as a scan that skips or takes whole blocks of a run needs.
template <bool Want, class T, class Match>
[[gnu::always_inline]] inline bool BlockIs(const T* p, const Match& Matches) noexcept {
  constexpr int W = 16 / sizeof(T);
  using V = TVec<T, W>;
  auto m = Matches.Lanes(LoadVec<V>(p));
  for (int k = 1; k < 4; ++k) {
    const auto n = Matches.Lanes(LoadVec<V>(p + k * W));
    if constexpr (Want)
      m &= n;
    else
      m |= n;
  }
  std::uint64_t w[2];
  __builtin_memcpy(w, &m, sizeof w);
  return Want ? (w[0] & w[1]) == ~std::uint64_t{0} : (w[0] | w[1]) == 0;
}

}  // namespace kyt::kernels

// Target attributes of the variants (empty where the architecture has no such variants; the
// tables then hold the baseline only).
#if defined(__x86_64__) && defined(__GNUC__)
#define KYT_KERNELS_X86 1
#define KYT_TARGET_AVX2 __attribute__((target("avx2,fma,bmi,bmi2,lzcnt,movbe,f16c,popcnt")))
#define KYT_TARGET_AVX512 \
  __attribute__((target(  \
      "avx512f,avx512cd,avx512dq,avx512bw,avx512vl,avx2,fma,bmi,bmi2,lzcnt,movbe,f16c,popcnt")))
#define KYT_TARGET_SHA __attribute__((target("sha,sse4.1")))
#define KYT_TARGET_PCLMUL __attribute__((target("pclmul,sse4.1")))
#else
#define KYT_KERNELS_X86 0
#define KYT_TARGET_AVX2
#define KYT_TARGET_AVX512
#define KYT_TARGET_SHA
#define KYT_TARGET_PCLMUL
#endif
