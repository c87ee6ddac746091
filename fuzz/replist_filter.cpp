// The report list's boolean filter expressions compiled from arbitrary text and evaluated on a
// text (the first byte gives the length of the text tested, taken after the expression).
#include "controls/replist/replist_detail.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::String text, expr;
  kyt::fuzz::TwoTexts(Data, Size, text, expr);
  kyt::detail::TBoolFilter f;
  if (!f.Compile(expr)) {
    if (f.ErrorText().empty() || !f.Words().empty()) __builtin_trap();
    return 0;
  }
  if (f.Words().empty()) __builtin_trap();
  const bool a =
      f.Evaluate([&](std::size_t w) { return text.find(f.Words()[w]) != kyt::String::npos; });
  const bool b = f.Evaluate([](std::size_t) { return true; });
  return (a && b) ? 0 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
