// TStringList::SetText on arbitrary text, as a program assigns text a user typed or pasted.
// The lines must be those of a split written here (CR LF, LF and a lone CR each end a line; a
// text that ends in a line end has no empty last line), Text must give them back each followed
// by CR LF, and setting that text again must give the same lines.
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"

namespace {

using kyt::String;

std::vector<String> SplitLines(const String& s) {
  std::vector<String> lines;
  String line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += s[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool Holds(const kyt::TStringList& List, const std::vector<String>& Lines) {
  if (List.Count() != static_cast<kyt::Integer>(Lines.size())) return false;
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (List[static_cast<kyt::Integer>(i)] != Lines[i]) return false;
  return true;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const String s = kyt::fuzz::TextOf(Data, Size);
  const std::vector<String> lines = SplitLines(s);
  kyt::TStringList list;
  list.Add(u"left over");  // replaced whole
  list.SetText(s);
  if (!Holds(list, lines)) __builtin_trap();
  String joined;
  for (const String& l : lines) joined += l + u"\r\n";
  if (list.Text() != joined) __builtin_trap();
  kyt::TStringList again;
  again.SetText(list.Text());
  if (!Holds(again, lines)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
