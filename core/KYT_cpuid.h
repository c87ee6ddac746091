// Processor information: what an x86 processor reports through the CPUID instruction (vendor,
// signature and its fields, feature flags, brand identifier and text), the floating-point
// division test, the number of processors and the clock rate measured with the time-stamp
// counter. Nothing is cached; every call asks the processor again.
//
// The routines that execute CPUID raise EKYTCpuIdError "Cannot acquire CPU information (CPUID
// not supported)" when the instruction is missing (always so on processors other than x86) and
// "CPUID: execution level not supported" when the processor does not offer the requested
// leaf (EKYTCpuIdError is declared with the shared types). CPU_IDSupport, CPU_FDIVBugPresent,
// CPU_Count and CPU_Speed never raise.
#pragma once

#include <array>

#include "core/KYT_kytbase.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/types.h"

namespace kyt {

// Member i names bit i of the feature register (EDX of leaf 1).
enum TCPUFeatures : std::uint8_t {
  cpuft_fpu,
  cpuft_vme,
  cpuft_de,
  cpuft_pse,
  cpuft_tsc,
  cpuft_msr,
  cpuft_pae,
  cpuft_mce,
  cpuft_cx8,
  cpuft_apic,
  cpuft_sepamd,
  cpuft_sep,
  cpuft_mtrr,
  cpuft_pge,
  cpuft_mca,
  cpuft_cmov,
  cpuft_pat,
  cpuft_pse36,
  cpuft_serial,
  cpuft_clflush,
  cpuft_reserved1,
  cpuft_dts,
  cpuft_acpi,
  cpuft_mmx,
  cpuft_xsr,
  cpuft_simd,
  cpuft_simd2,
  cpuft_ss,
  cpuft_reserved2,
  cpuft_tm,
  cpuft_ia64,
  cpuft_3dnow
};
// A set of features; bit i of the register is member i.
using TCPUFeatureSet = Set<TCPUFeatures, 32>;

// Descriptions of the features, indexed by TCPUFeatures.
extern const std::array<StringView, 32> CPUFeatureNames;

// Whether the CPUID instruction exists (the ID flag, bit 21 of the flags register, can be
// changed). False on processors other than x86.
Boolean CPU_IDSupport();
// The twelve vendor characters of leaf 0 (EBX, EDX, ECX); "Unknown" when a zero byte cuts them
// short.
String CPU_VendorString();
// EAX of leaf 1 and its fields: stepping bits 0..3, model 4..7, family 8..11, type 12..13,
// extended model 16..19, extended family 20..27.
Cardinal CPU_Signature();
Integer CPU_Stepping();
Integer CPU_Model();
Integer CPU_Family();
Integer CPU_Type();
Integer CPU_ExModel();
Integer CPU_ExFamily();
// Whether CPU_Type is 1.
Boolean CPU_OverDrive();
// Bits 0..7 of EBX of leaf 1.
Byte CPU_BrandID();
// EDX of leaf 1, and EDX of leaf 0x80000001, as feature sets.
TCPUFeatureSet CPU_FeatureSet();
TCPUFeatureSet CPU_ExtendedFeatureSet();
// 24 upper-case hexadecimal digits: EAX, EDX, ECX of leaf 1, eight digits each.
String CPU_SerialNumber();
// The 48 brand characters of leaves 0x80000002..0x80000004 without leading and trailing
// characters of code 32 or below; "unknown" when a control character remains inside.
String CPU_MarketName();
// Whether (4195835 / 3145727) * 3145727 - 4195835, computed in extended precision, is not
// exactly 0 (the division flaw of early processors).
Boolean CPU_FDIVBugPresent();
// Number of processors online, as Linux reports it.
Integer CPU_Count();
// Clock rate in MHz from the time-stamp counter over about t milliseconds of busy waiting on
// the calling thread, which is raised to real-time priority while it measures when the system
// allows (and restored afterwards). 0 for t <= 0 and on processors without a time-stamp
// counter.
Single CPU_Speed(Integer t);

namespace detail {
// Fields of a signature, as the CPU_ field routines return them.
struct TCPUSignatureFields {
  Integer Stepping, Model, Family, Type, ExModel, ExFamily;
};
TCPUSignatureFields SplitCPUSignature(Cardinal Signature);
// The market name from the 48 raw brand bytes.
String CPUMarketNameFromBytes(const std::array<Byte, 48>& Brand);
// Raises EKYTCpuIdError "CPUID: execution level not supported" when Leaf lies beyond the
// highest standard leaf MaxStd (compared as signed numbers) and beyond the highest extended
// leaf MaxExt (compared as unsigned numbers).
void CheckCPUIDLeaf(Cardinal Leaf, Cardinal MaxStd, Cardinal MaxExt);
// Whether a tick count Now lies at least t milliseconds after Start, on the wrapping 32-bit
// millisecond clock.
inline Boolean TicksElapsed(Cardinal Now, Cardinal Start, Cardinal t) {
  return Now - Start >= t;
}
}  // namespace detail

}  // namespace kyt
