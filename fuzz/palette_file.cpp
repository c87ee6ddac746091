// TColorArray reading an arbitrary palette file (LoadFromFile), with and without resizing to
// the file's colours, into a palette of known colours, which a refused file leaves exactly as
// they were; every colour is read back, and a palette that was read is stored and read again.
// The readers report failure by their result and never raise, so an exception is a finding.
#include "core/KYT_kytcolors.h"
#include "fuzz/fuzz_input.h"

namespace {

// The palette read into: three colours, each a different one.
void FillKnown(kyt::TColorArray& Palette) {
  Palette.Resize(3);
  for (kyt::Integer i = 1; i <= 3; ++i) Palette.SetColorElem(i, 0x102030 * i);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".pal");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TColorArray palette;
  FillKnown(palette);
  const bool Ok = palette.LoadFromFile(file.Name(), (Data[0] & 1) != 0);
  if (!Ok) {
    kyt::TColorArray Untouched;
    FillKnown(Untouched);
    kyt::fuzz::Expect(palette.IsEqual(Untouched));
  }
  // A palette that was read is stored whole and read back into a new one: the same colours.
  if (Ok && palette.Size() > 0) {
    static const kyt::fuzz::ScratchFile back(".back.pal");
    kyt::TColorArray again;
    if (!palette.StoreOnFile(1, palette.Size(), back.Name()) ||
        !again.LoadFromFile(back.Name(), true) || !again.IsEqual(palette))
      __builtin_trap();
  }
  kyt::TColor mix = 0;
  for (kyt::Integer i = 1; i <= palette.Size(); ++i) mix ^= palette.ColorElem(i);
  (void)mix;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
