// ScanStreamFPNum and ScanStreamDecimal reading numbers from an arbitrary stream until its end,
// as a program reading a number file does. The first byte chooses the options.
#include "core/KYT_stringl.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t opt = Data[0];
  kyt::TMemoryStream in;
  kyt::fuzz::FillStream(in, Data + 1, Size - 1);
  while (in.Position() < in.Size()) {
    const kyt::Int64 before = in.Position();
    if (opt & 8)
      kyt::ScanStreamDecimal(in);
    else
      kyt::ScanStreamFPNum(in, (opt & 1) != 0, (opt >> 1) & 3);
    // Each scan consumes at least the byte that ends it.
    if (in.Position() <= before || in.Position() > in.Size()) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
