// TStringList::SetText on arbitrary text, as a program assigns text a user typed or pasted.
// The lines must be those of a split written by hand (CR LF, LF and a lone CR each end a line; a
// text that ends in a line end has no empty last line), Text must give them back each followed
// by CR LF, and setting that text again must give the same lines.
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"

namespace {

using kyt::String;

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const String s = kyt::fuzz::TextOf(Data, Size);
  const std::vector<String> lines = kyt::fuzz::SplitLines(s);
  kyt::TStringList list;
  list.Add(u"left over");  // replaced whole
  list.SetText(s);
  if (!kyt::fuzz::HoldsLines(list, lines)) __builtin_trap();
  String joined;
  for (const String& l : lines) joined += l + u"\r\n";
  if (list.Text() != joined) __builtin_trap();
  kyt::TStringList again;
  again.SetText(list.Text());
  if (!kyt::fuzz::HoldsLines(again, lines)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
