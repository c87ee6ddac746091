// Processor information through CPUID, the time-stamp counter and Linux.
#include "core/KYT_cpuid.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KYT_X86 1
#else
#define KYT_X86 0
#endif

#include "platform/rtl/strings.h"

namespace kyt {

const std::array<StringView, 32> CPUFeatureNames = {
    u"Floating Point Unit",
    u"V86 Mode Extensions",
    u"Debug Extensions - I/O breakpoints supported",
    u"Page Size Extensions (4 MB pages supported)",
    u"Time Stamp Counter and RDTSC instruction are available",
    u"Model Specific Registers",
    u"Physical Address Extensions (36-bit address, 2MB pages)",
    u"Machine Check Exception supported",
    u"Compare Exchange Eight Byte instruction available",
    u"Local APIC present (multiprocessor operation support)",
    u"Fast system calls (AMD only)",
    u"Fast system calls",
    u"Memory Type Range Registers",
    u"Page Global Enable",
    u"Machine Check Architecture",
    u"Conditional MOVe instructions",
    u"Page Attribute Table",
    u"36 bit Page Size Extensions",
    u"Processor Serial Number",
    u"Cache Flush",
    u"reserved",
    u"Debug Trace Store",
    u"ACPI support",
    u"MultiMedia Extensions",
    u"FXSAVE and FXRSTOR instructions",
    u"SSE instructions",
    u"SSE2 (WNI) instructions",
    u"self snoop",
    u"reserved",
    u"Automatic clock control",
    u"IA64 instructions",
    u"3DNow! instructions available",
};

namespace {

struct TCPUIDRegs {
  Cardinal EAX = 0, EBX = 0, ECX = 0, EDX = 0;
};

TCPUIDRegs RawCPUID(Cardinal Leaf) {
  TCPUIDRegs r;
#if KYT_X86
  __cpuid_count(Leaf, 0, r.EAX, r.EBX, r.ECX, r.EDX);
#else
  (void)Leaf;
#endif
  return r;
}

// The step behind every query: refuses when there is no CPUID or the leaf is not offered.
TCPUIDRegs QueryCPUID(Cardinal Leaf) {
  if (!CPU_IDSupport())
    throw EKYTCpuIdError(u"Cannot acquire CPU information (CPUID not supported)");
  Cardinal maxStd = RawCPUID(0).EAX;
  // The highest extended leaf is only read when the standard range does not hold the leaf.
  if (static_cast<Integer>(Leaf) > static_cast<Integer>(maxStd))
    detail::CheckCPUIDLeaf(Leaf, maxStd, RawCPUID(0x80000000u).EAX);
  return RawCPUID(Leaf);
}

// Appends the four bytes of a register, least significant first.
template <std::size_t N>
void PutRegister(std::array<Byte, N>& bytes, std::size_t at, Cardinal reg) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<Byte>(reg >> (8 * i));
}

TCPUFeatureSet FeatureSetOf(Cardinal reg) {
  TCPUFeatureSet s;
  for (int i = 0; i < 32; ++i)
    if ((reg >> i) & 1u) s.Include(static_cast<TCPUFeatures>(i));
  return s;
}

// Milliseconds of the monotonic clock on a 32-bit counter that wraps like the system tick count.
Cardinal TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Cardinal>(static_cast<UInt64>(ts.tv_sec) * 1000u +
                               static_cast<UInt64>(ts.tv_nsec) / 1000000u);
}

// Raises the calling thread to the highest real-time priority for its lifetime when the system
// allows it (an unprivileged process is refused, which is fine: the measurement then runs at
// normal priority), and restores the previous scheduling on every way out.
class TRealTimePriority {
 public:
  TRealTimePriority() {
    if (pthread_getschedparam(pthread_self(), &FPolicy, &FParam) != 0) return;
    sched_param rt{};
    rt.sched_priority = sched_get_priority_max(SCHED_FIFO);
    FRaised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
  }
  ~TRealTimePriority() {
    if (FRaised) pthread_setschedparam(pthread_self(), FPolicy, &FParam);
  }
  TRealTimePriority(const TRealTimePriority&) = delete;
  TRealTimePriority& operator=(const TRealTimePriority&) = delete;

 private:
  int FPolicy = SCHED_OTHER;
  sched_param FParam{};
  bool FRaised = false;
};

}  // namespace

namespace detail {

TCPUSignatureFields SplitCPUSignature(Cardinal s) {
  return {static_cast<Integer>(s & 0xFu),         static_cast<Integer>((s >> 4) & 0xFu),
          static_cast<Integer>((s >> 8) & 0xFu),  static_cast<Integer>((s >> 12) & 0x3u),
          static_cast<Integer>((s >> 16) & 0xFu), static_cast<Integer>((s >> 20) & 0xFFu)};
}

void CheckCPUIDLeaf(Cardinal Leaf, Cardinal MaxStd, Cardinal MaxExt) {
  // Extended leaves are negative as signed numbers and so never exceed the standard range.
  if (static_cast<Integer>(Leaf) > static_cast<Integer>(MaxStd) && Leaf > MaxExt)
    throw EKYTCpuIdError(u"CPUID: execution level not supported");
}

String CPUMarketNameFromBytes(const std::array<Byte, 48>& Brand) {
  String s;
  for (Byte b : Brand) s.push_back(AnsiCharToChar(b));
  auto blank = [](Char c) { return c <= 32; };
  std::size_t first = 0, last = s.size();
  while (first < last && blank(s[first])) ++first;
  while (last > first && blank(s[last - 1])) --last;
  s = s.substr(first, last - first);
  for (Char c : s)
    if (c < 32) return u"unknown";
  return s;
}

}  // namespace detail

Boolean CPU_IDSupport() {
#if defined(__x86_64__)
  // Flip the ID flag (bit 21) and see whether the change sticks. The 128-byte step over the red
  // zone keeps the pushes from overwriting data the compiler may hold below the stack pointer.
  unsigned long before, after;
  __asm__ volatile(
      "add $-128, %%rsp\n\t"
      "pushfq\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor $0x200000, %1\n\t"
      "push %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "pop %1\n\t"
      "push %0\n\t"
      "popfq\n\t"
      "sub $-128, %%rsp"
      : "=&r"(before), "=&r"(after)
      :
      : "cc");
  return ((before ^ after) & 0x200000u) != 0;
#elif defined(__i386__)
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

String CPU_VendorString() {
  TCPUIDRegs r = QueryCPUID(0);
  std::array<Byte, 12> bytes{};
  PutRegister(bytes, 0, r.EBX);
  PutRegister(bytes, 4, r.EDX);
  PutRegister(bytes, 8, r.ECX);
  String s;
  for (Byte b : bytes) {
    if (b == 0) return u"Unknown";
    s.push_back(AnsiCharToChar(b));
  }
  return s;
}

Cardinal CPU_Signature() {
  return QueryCPUID(1).EAX;
}
Integer CPU_Stepping() {
  return detail::SplitCPUSignature(CPU_Signature()).Stepping;
}
Integer CPU_Model() {
  return detail::SplitCPUSignature(CPU_Signature()).Model;
}
Integer CPU_Family() {
  return detail::SplitCPUSignature(CPU_Signature()).Family;
}
Integer CPU_Type() {
  return detail::SplitCPUSignature(CPU_Signature()).Type;
}
Integer CPU_ExModel() {
  return detail::SplitCPUSignature(CPU_Signature()).ExModel;
}
Integer CPU_ExFamily() {
  return detail::SplitCPUSignature(CPU_Signature()).ExFamily;
}
Boolean CPU_OverDrive() {
  return CPU_Type() == 1;
}
Byte CPU_BrandID() {
  return static_cast<Byte>(QueryCPUID(1).EBX & 0xFFu);
}
TCPUFeatureSet CPU_FeatureSet() {
  return FeatureSetOf(QueryCPUID(1).EDX);
}
TCPUFeatureSet CPU_ExtendedFeatureSet() {
  return FeatureSetOf(QueryCPUID(0x80000001u).EDX);
}

String CPU_SerialNumber() {
  TCPUIDRegs r = QueryCPUID(1);
  return IntToHex(static_cast<Integer>(r.EAX), 8) + IntToHex(static_cast<Integer>(r.EDX), 8) +
         IntToHex(static_cast<Integer>(r.ECX), 8);
}

String CPU_MarketName() {
  std::array<Byte, 48> brand{};
  for (Cardinal i = 0; i < 3; ++i) {
    TCPUIDRegs r = QueryCPUID(0x80000002u + i);
    PutRegister(brand, 16 * i, r.EAX);
    PutRegister(brand, 16 * i + 4, r.EBX);
    PutRegister(brand, 16 * i + 8, r.ECX);
    PutRegister(brand, 16 * i + 12, r.EDX);
  }
  return detail::CPUMarketNameFromBytes(brand);
}

Boolean CPU_FDIVBugPresent() {
  // volatile keeps the compiler from folding the expression at compile time.
  volatile Extended x = 4195835.0L;
  volatile Extended y = 3145727.0L;
  Extended r = (x / y) * y - x;
  return !(r == 0.0L);
}

Integer CPU_Count() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<Integer>(n) : 1;
}

Single CPU_Speed(Integer t) {
#if KYT_X86
  if (t <= 0) return 0.0f;
  UInt64 first = 0, second = 0;
  {
    TRealTimePriority priority;
    Cardinal start = TickCount();
    while (TickCount() == start) {
    }
    first = __rdtsc();
    while (!detail::TicksElapsed(TickCount(), start, static_cast<Cardinal>(t))) {
    }
    second = __rdtsc();
  }
  return static_cast<Single>(static_cast<Double>(second - first) / (1000.0 * t));
#else
  (void)t;
  return 0.0f;
#endif
}

}  // namespace kyt
