// ExtractVarNames on arbitrary text: the result is the number of names listed, each name is
// a well-formed name that occurs in the text, and no two differ only in the case of A-Z.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_math2.h"

namespace {
bool IsNameChar(kyt::Char ch, bool first) {
  return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'_' ||
         (!first && ch >= u'0' && ch <= u'9');
}
}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  kyt::TStringList names;
  const kyt::Integer n = kyt::ExtractVarNames(s, &names);
  if (n != names.Count()) __builtin_trap();
  for (kyt::Integer i = 0; i < n; ++i) {
    const kyt::String& name = names[i];
    if (name.empty() || s.find(name) == kyt::String::npos) __builtin_trap();
    for (std::size_t k = 0; k < name.size(); ++k)
      if (!IsNameChar(name[k], k == 0)) __builtin_trap();
    for (kyt::Integer j = 0; j < i; ++j)
      if (kyt::SameText(names[j], name)) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
