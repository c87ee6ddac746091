// ParseDialogFilter on arbitrary text, as a file dialog's filter comes from a form file or a
// setting: every entry it gives is a piece of the text between bars, no entry is wholly
// empty, and joining the entries again gives back the text's pieces in order.
#include "fuzz/fuzz_input.h"
#include "platform/controls/dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  const std::vector<kyt::TFilterEntry> entries = kyt::ParseDialogFilter(s);
  kyt::String joined;
  for (const kyt::TFilterEntry& e : entries) {
    if (e.Name.empty() && e.Mask.empty()) __builtin_trap();
    if (e.Name.find(u'|') != kyt::String::npos || e.Mask.find(u'|') != kyt::String::npos)
      __builtin_trap();
    joined += e.Name + e.Mask;
  }
  kyt::String bare;
  for (char16_t c : s)
    if (c != u'|') bare += c;
  if (joined != bare) __builtin_trap();
  return 0;
}
