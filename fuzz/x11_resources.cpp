// The X11 backend's reading of the X resources (RESOURCE_MANAGER, which any client of the
// display may set) for Xft.dpi, and its Latin-1 conversion of clipboard text.
#include "fuzz/fuzz_input.h"
#include "platform/x11/x11util.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  const kyt::Integer dpi = kyt::detail::XftDpiOf(text);
  if (dpi < 0 || dpi > 10000) __builtin_trap();
  const kyt::String s = kyt::Utf8ToString(text);
  if (kyt::detail::Latin1Of(s).size() != s.size()) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
