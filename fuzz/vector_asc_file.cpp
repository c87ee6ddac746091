// ImportASC of both vector classes on an arbitrary file; the first byte chooses the class and
// the vector's size beforehand (known elements, which a refused file leaves exactly as they
// were). A vector that took a file is written back with ExportAsASC and
// read again: TIntVector's integers come back as they were; TVector's values are written with
// four decimals (and NAN reads as 0), so the values read back must be a fixed point of the next
// round: the same elements, to the bit but for the sign of 0, and the same bytes. TVector's
// values written with a Precision the input chooses come back to the precision written (the
// export refuses only values without a decimal form).
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/asc_precision.h"
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_vector.h"

namespace {

const kyt::fuzz::ScratchFile& OutFile() {
  static const kyt::fuzz::ScratchFile Out(".out.asc");
  return Out;
}

int Precision = 4;  // of the current input (AscPrecision)

void WriteBack(kyt::TIntVector& v, const kyt::String& Comment) {
  if (v.ExportAsASC(OutFile().Name(), Comment) != 0) return;
  kyt::TIntVector Again(nullptr);
  kyt::String C;
  if (Again.ImportASC(OutFile().Name(), C) != 0 || !kyt::fuzz::SameVector(Again, v))
    __builtin_trap();
}

void WriteBack(kyt::TVector& v, const kyt::String& Comment) {
  const kyt::String Name = OutFile().Name();
  if (v.ExportAsASC(Name, 4, Comment) != 0) return;
  kyt::TVector Once(nullptr), Twice(nullptr);
  kyt::String C;
  if (Once.ImportASC(Name, C) != 0 || Once.ExportAsASC(Name, 4, Comment) != 0) __builtin_trap();
  const std::string Second = OutFile().Bytes();
  if (Twice.ImportASC(Name, C) != 0 || !kyt::fuzz::SameVector(Twice, Once, false) ||
      Twice.ExportAsASC(Name, 4, Comment) != 0 || OutFile().Bytes() != Second)
    __builtin_trap();
  bool Finite = true;
  for (kyt::Integer i = 1; i <= v.NrOfElem(); ++i) Finite = Finite && std::isfinite(v.GetVal(i));
  const kyt::Integer rc = v.ExportAsASC(Name, Precision, Comment);
  if (rc != 0) {
    if (rc != -2 || Finite) __builtin_trap();
    return;
  }
  kyt::TVector Back(nullptr);
  if (Back.ImportASC(Name, C) != 0 || Back.NrOfElem() != v.NrOfElem()) __builtin_trap();
  for (kyt::Integer i = 1; i <= v.NrOfElem(); ++i)
    if (!kyt::fuzz::WithinPrecisionWritten(v.GetVal(i), Back.GetVal(i), 12, Precision))
      __builtin_trap();
}

template <class TVec>
void Import(const kyt::fuzz::ScratchFile& In, kyt::Integer InitialSize) {
  TVec v(nullptr);
  kyt::fuzz::FillKnownVector(v, InitialSize);
  kyt::String Comment;
  if (v.ImportASC(In.Name(), Comment) == 0)
    WriteBack(v, Comment);
  else
    kyt::fuzz::Expect(kyt::fuzz::StillKnownVector(v, InitialSize));
  (void)v.Sum(0, 0);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile In(".asc");
  if (!In.Write(Data + 1, Size - 1)) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::Integer InitialSize = 1 + (Mode >> 1);
  Precision = kyt::fuzz::AscPrecision(Data, Size);
  if ((Mode & 1) != 0)
    Import<kyt::TIntVector>(In, InitialSize);
  else
    Import<kyt::TVector>(In, InitialSize);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
