// What a user types into the open and colour dialogs: the text as a file name taken inside the
// folder shown (an absolute name without "." or ".." parts or empty parts, inside the folder
// unless the text leaves it, and DefaultExt added only to a name without an extension), and as
// a red value typed into the colour dialog's form (taken exactly when it is a number from 0 to
// 255, worked out here digit by digit; otherwise the colour stays).
#include "fuzz/fuzz_input.h"
#include "platform/controls/dialogforms.h"
#include "platform/sys/files.h"

namespace {

using kyt::String;

// Whether Name is absolute and has no empty, "." or ".." part (a trailing '/' aside).
bool Normal(const String& Name) {
  if (Name.empty() || Name[0] != u'/') return false;
  std::size_t start = 1;
  while (start < Name.size()) {
    std::size_t end = Name.find(u'/', start);
    if (end == String::npos) end = Name.size();
    const String part = Name.substr(start, end - start);
    if ((part.empty() && end < Name.size()) || part == u"." || part == u"..") return false;
    if (part.find(u'\\') != String::npos) return false;
    start = end + 1;
  }
  return true;
}

// The value of a red, green or blue text by hand: blanks (<= ' ') around digits, 0 .. 255.
bool ComponentByHand(const String& Text, kyt::Integer& Value) {
  std::size_t b = 0, e = Text.size();
  while (b < e && Text[b] <= u' ') ++b;
  while (e > b && Text[e - 1] <= u' ') --e;
  if (b == e) return false;
  while (b + 1 < e && Text[b] == u'0') ++b;  // leading zeros
  if (e - b > 3) return false;
  kyt::Integer v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (Text[i] < u'0' || Text[i] > u'9') return false;
    v = v * 10 + (Text[i] - u'0');
  }
  if (v > 255) return false;
  Value = v;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const String typed = kyt::fuzz::TextOf(Data, Size);
  const String folder = u"/home/user/docs/";
  const String name = kyt::ResolveDialogName(folder, typed);
  if (typed.empty() != name.empty()) __builtin_trap();
  if (!typed.empty()) {
    if (!Normal(name)) __builtin_trap();
    // A relative text without a ".." part stays inside the folder ("." is the folder itself).
    const bool climbs = typed.find(u"..") != String::npos;
    const bool inside = name.compare(0, folder.size(), folder) == 0 ||
                        name == kyt::ExcludeTrailingPathDelimiter(folder);
    if (!kyt::IsPathDelimiter(typed[0]) && !climbs && !inside) __builtin_trap();
    const String withExt = kyt::AddDefaultExt(name, u"txt");
    if (withExt != name && (withExt != name + u".txt" || !kyt::ExtractFileExt(name).empty()))
      __builtin_trap();
  }

  // The same text typed as the red value of the colour dialog's form (not shown).
  kyt::TColorDialog dialog;
  dialog.SetColor(kyt::RGB(1, 2, 3));
  kyt::TColorDialogForm form(nullptr, dialog);
  form.RedEdit().SetText(typed);
  kyt::Integer v = -1, w = -1;
  const bool taken = kyt::ParseColorComponent(typed, v);
  if (taken != ComponentByHand(typed, w) || v != w) __builtin_trap();
  if (form.SelectedColor() != (taken ? kyt::RGB(v, 2, 3) : kyt::RGB(1, 2, 3))) __builtin_trap();
  return 0;
}
