// ImportASC of both vector classes on an arbitrary file; the first byte chooses the class and
// the vector's size beforehand. A vector that took a file is written back with ExportAsASC.
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "numerics/KYT_vector.h"

namespace {

template <class TVec, class Export>
void Import(const kyt::fuzz::ScratchFile& In, kyt::Integer InitialSize, Export WriteBack) {
  TVec v(nullptr);
  v.Resize(InitialSize);
  kyt::String Comment;
  if (v.ImportASC(In.Name(), Comment) == 0) WriteBack(v, Comment);
  (void)v.Sum(0, 0);
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile In(".asc");
  static const kyt::fuzz::ScratchFile Out(".out.asc");
  if (!In.Write(Data + 1, Size - 1)) return 0;
  const std::uint8_t Mode = Data[0];
  const kyt::Integer InitialSize = 1 + (Mode >> 1);
  if ((Mode & 1) != 0) {
    Import<kyt::TIntVector>(In, InitialSize, [&](const kyt::TIntVector& v, const kyt::String& c) {
      (void)v.ExportAsASC(Out.Name(), c);
    });
  } else {
    Import<kyt::TVector>(In, InitialSize, [&](const kyt::TVector& v, const kyt::String& c) {
      (void)v.ExportAsASC(Out.Name(), 4, c);
    });
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
