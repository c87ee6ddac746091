// ReadCursorImage on arbitrary bytes, as when a cursor file or resource is loaded. A rejected
// file raises one of the suite's exceptions; an accepted cursor is read back pixel by pixel,
// mask included, so that sizes that disagree with the stored data show up under the sanitizer.
#include "fuzz/fuzz_input.h"
#include "platform/controls/resources.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    const kyt::TCursorImage c = kyt::ReadCursorImage(kyt::fuzz::BytesOf(Data, Size));
    unsigned sum = 0;
    for (kyt::Integer y = 0; y < c.Height(); ++y)
      for (kyt::Integer x = 0; x < c.Width(); ++x)
        sum += static_cast<unsigned>(c.Colors().GetPixel(x, y)) + c.MaskBit(x, y);
    (void)sum;
  } catch (const kyt::Exception&) {
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
