#include "controls/ntabed/ntabed_clip.h"

#include <cmath>

#include "core/KYT_stringl.h"
#include "platform/rtl/numtext.h"

namespace kyt::ntabed {

namespace {

// strff(x, Width, Decimals) for Width > 0 appended to Out: the fixed and exponent forms are
// written in their place, the two-digit exponent form (Decimals -2) goes through strff.
void AppendCellNumber(String& Out, Double x, Integer Width, Integer Decimals) {
  if (Decimals >= 0)
    AppendFixedForm(Out, x, Width, Decimals);
  else if (Decimals != -2 && std::isfinite(x))
    AppendExponentForm(Out, x, Width);
  else
    Out += strff(x, Width, Decimals);
}

}  // namespace

String ClipboardText(const TDataTable& T, const std::vector<ShortInt>& DecP, Integer C1, Integer R1,
                     Integer C2, Integer R2, bool FullPrec) {
  String out;
  // Room for the usual cell texts (full precision: 22 characters and a separator), so that a
  // large block is not copied over and over as it grows.
  if (R2 >= R1 && C2 >= C1)
    out.reserve(static_cast<std::size_t>(Int64{R2 - R1 + 1} *
                                         (Int64{C2 - C1 + 1} * (FullPrec ? 23 : 8) + 2)));
  for (Integer r = R1; r <= R2; ++r) {
    Char sep = u' ';
    for (Integer c = C1; c <= C2; ++c) {
      out += sep;
      sep = u'\t';
      if ((T.CellState(c, r) & 3) != 0) {
        out += u"####";
      } else if (FullPrec) {
        AppendCellNumber(out, T.Elem(c, r), 22, -1);
      } else {
        const std::size_t k = static_cast<std::size_t>(c - 1);
        AppendCellNumber(out, T.Elem(c, r), 1, k < DecP.size() ? DecP[k] : 3);
      }
    }
    out += u"\r\n";
  }
  return out;
}

namespace {

// Writes the prepared text of Text to Out (room for Text.size() + 1 characters) and returns
// its length; with Ascii, stops at the first character beyond ASCII and returns npos.
template <bool Ascii, class C>
std::size_t PrepareInto(StringView Text, bool CommaSeparates, C* Out) {
  C* o = Out;
  const std::size_t n = Text.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Char ch = Text[k];
    if (ch == u'\r') {
      // CR LF and a lone CR end a line as LF does.
      *o++ = C('\n');
      if (k + 1 < n && Text[k + 1] == u'\n') ++k;
    } else if (ch == u'\t' || (CommaSeparates && ch == u',')) {
      *o++ = C(' ');
    } else {
      if (Ascii && ch >= 0x80) return std::string::npos;
      *o++ = static_cast<C>(ch);
    }
  }
  *o++ = C(' ');
  return static_cast<std::size_t>(o - Out);
}

}  // namespace

String PrepareClipText(StringView Text, bool CommaSeparates) {
  String s(Text.size() + 1, u' ');
  s.resize(PrepareInto<false>(Text, CommaSeparates, s.data()));
  return s;
}

bool PrepareClipBytes(StringView Text, bool CommaSeparates, std::string& Out) {
  Out.resize(Text.size() + 1);
  const std::size_t n = PrepareInto<true>(Text, CommaSeparates, Out.data());
  if (n == std::string::npos) return false;
  Out.resize(n);
  return true;
}

}  // namespace kyt::ntabed
