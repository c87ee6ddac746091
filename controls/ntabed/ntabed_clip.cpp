#include "controls/ntabed/ntabed_clip.h"

#include "core/KYT_stringl.h"

namespace kyt::ntabed {

String ClipboardText(const TDataTable& T, const std::vector<ShortInt>& DecP, Integer C1, Integer R1,
                     Integer C2, Integer R2, bool FullPrec) {
  String out;
  for (Integer r = R1; r <= R2; ++r) {
    Char sep = u' ';
    for (Integer c = C1; c <= C2; ++c) {
      out += sep;
      sep = u'\t';
      if ((T.CellState(c, r) & 3) != 0) {
        out += u"####";
      } else if (FullPrec) {
        out += strff(T.Elem(c, r), 22, -1);
      } else {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        out += strff(T.Elem(c, r), 1, k < DecP.size() ? DecP[k] : 3);
      }
    }
    out += u"\r\n";
  }
  return out;
}

String PrepareClipText(StringView Text, bool CommaSeparates) {
  String s;
  s.reserve(Text.size() + 1);
  for (std::size_t k = 0; k < Text.size(); ++k) {
    const Char ch = Text[k];
    if (ch == u'\r') {
      // CR LF and a lone CR end a line as LF does.
      s += u'\n';
      if (k + 1 < Text.size() && Text[k + 1] == u'\n') ++k;
    } else if (ch == u'\t' || (CommaSeparates && ch == u',')) {
      s += u' ';
    } else {
      s += ch;
    }
  }
  s += u' ';
  return s;
}

}  // namespace kyt::ntabed
