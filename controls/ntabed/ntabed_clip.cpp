#include "controls/ntabed/ntabed_clip.h"

#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/KYT_stringl.h"
#include "platform/rtl/numtext.h"

namespace kyt::ntabed {

namespace {

// The exponent form's width for 17 significant digits: sign, digit, point, 16 decimals and
// "E+0000".
constexpr Integer kFullPrecWidth = 25;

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
  // Room for the usual cell texts (full precision: 25 characters and a separator), so that a
  // large block is not copied over and over as it grows.
  if (R2 >= R1 && C2 >= C1)
    out.reserve(static_cast<std::size_t>(Int64{R2 - R1 + 1} *
                                         (Int64{C2 - C1 + 1} * (FullPrec ? 26 : 8) + 2)));
  for (Integer r = R1; r <= R2; ++r) {
    Char sep = u' ';
    for (Integer c = C1; c <= C2; ++c) {
      out += sep;
      sep = u'\t';
      if ((T.CellState(c, r) & 3) != 0) {
        out += u"####";
      } else if (FullPrec) {
        // 1 + 16 decimals: 17 significant digits tell every Double from its neighbours.
        const Double x = T.Elem(c, r);
        const std::size_t at = out.size();
        AppendCellNumber(out, x, kFullPrecWidth, -1);
        // The exponent form writes -0 as 0, with a blank before its digit; the sign there makes
        // it read back as itself.
        if (x == 0 && std::signbit(x)) {
          const std::size_t digit = out.find(u'0', at);
          if (digit > at && digit != String::npos) out[digit - 1] = u'-';
        }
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

// The 16 characters at p as bytes at o, the separating comma becoming a blank, when none of
// them is CR or beyond ASCII; false, o untouched, otherwise (and always where the processor has
// no SSE2, leaving the characters to the loop of PrepareInto).
bool NarrowPlainRun(const Char* p, bool CommaBlank, char* o) {
#if defined(__SSE2__)
  // Written with the instructions themselves: the compiler turns the generic form of the test
  // for bits above the lowest seven into unsigned compares that SSE2 lacks, one lane at a time.
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  const __m128i Cr = _mm_set1_epi16('\r');
  const __m128i Plain =
      _mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(static_cast<short>(0xFF80))),
                      _mm_setzero_si128());
  const __m128i Special = _mm_or_si128(_mm_cmpeq_epi16(a, Cr), _mm_cmpeq_epi16(b, Cr));
  if (_mm_movemask_epi8(Plain) != 0xFFFF || _mm_movemask_epi8(Special) != 0) return false;
  if (CommaBlank) {
    const __m128i Comma = _mm_set1_epi16(','), Blank = _mm_set1_epi16(' ');
    auto Blanked = [&](__m128i v) {
      const __m128i m = _mm_cmpeq_epi16(v, Comma);
      return _mm_or_si128(_mm_andnot_si128(m, v), _mm_and_si128(m, Blank));
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(Blanked(a), Blanked(b)));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a, b));
  }
  return true;
#else
  (void)p;
  (void)CommaBlank;
  (void)o;
  return false;
#endif
}

// The minus sign of typeset text and of some programs' number formats.
constexpr Char kMinusSign = u'\u2212';

// Writes the prepared text of Text to Out (room for Text.size() + 1 characters) and returns
// its length; with Ascii, stops at the first character beyond ASCII other than the minus sign
// and returns npos.
template <bool Ascii, class C>
std::size_t PrepareInto(StringView Text, bool CommaSeparates, C* Out) {
  C* o = Out;
  const std::size_t n = Text.size();
  // The comma separates numbers only in a text without TAB-separated fields.
  const bool CommaBlank = CommaSeparates && !HasClipFields(Text);
  // The character at k, and k moved past it: false for one beyond ASCII (with Ascii).
  auto One = [&](std::size_t& k) {
    const Char ch = Text[k++];
    if (ch == u'\r') {
      // CR LF and a lone CR end a line as LF does.
      *o++ = C('\n');
      if (k < n && Text[k] == u'\n') ++k;
    } else if (CommaBlank && ch == u',') {
      *o++ = C(' ');
    } else if (ch == kMinusSign) {
      *o++ = C('-');
    } else {
      if (Ascii && ch >= 0x80) return false;
      *o++ = static_cast<C>(ch);
    }
    return true;
  };
  std::size_t k = 0;
  if constexpr (Ascii) {
    // Runs of 16 characters without CR and beyond ASCII (most of a text of numbers) are turned
    // into bytes at once, the separating comma becoming a blank; any other run is taken
    // character by character.
    while (k + 16 <= n) {
      if (!NarrowPlainRun(Text.data() + k, CommaBlank, o)) {
        for (const std::size_t End = k + 16; k < End;)
          if (!One(k)) return std::string::npos;
        continue;
      }
      o += 16;
      k += 16;
    }
  }
  while (k < n)
    if (!One(k)) return std::string::npos;
  *o++ = C(' ');
  return static_cast<std::size_t>(o - Out);
}

}  // namespace

bool HasClipFields(StringView Text) {
  // Blocks of 64 characters are tested whole, which the compiler vectorizes; the first block
  // with a TAB ends the search.
  const Char* p = Text.data();
  std::size_t n = Text.size();
  for (; n >= 64; p += 64, n -= 64) {
    bool tab = false;
    for (std::size_t k = 0; k < 64; ++k) tab |= p[k] == u'\t';
    if (tab) return true;
  }
  for (std::size_t k = 0; k < n; ++k)
    if (p[k] == u'\t') return true;
  return false;
}

String PrepareClipText(StringView Text, bool CommaSeparates) {
  String s(Text.size() + 1, u' ');
  s.resize(PrepareInto<false>(Text, CommaSeparates, s.data()));
  return s;
}

bool PrepareClipBytes(StringView Text, bool CommaSeparates, std::string& Out) {
  Out.resize(Text.size() + 1);
  const std::size_t n = PrepareClipBytes(Text, CommaSeparates, Out.data());
  if (n == std::string::npos) return false;
  Out.resize(n);
  return true;
}

std::size_t PrepareClipBytes(StringView Text, bool CommaSeparates, char* Out) {
  return PrepareInto<true>(Text, CommaSeparates, Out);
}

}  // namespace kyt::ntabed
