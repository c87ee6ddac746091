// Byte-substitution scrambler and UU encoding of the string library.
#include <array>

#include "core/KYT_stringl.h"
#include "platform/rtl/random.h"

namespace kyt {

namespace {

// Forward (code -> substitute) and inverse tables; entry 0 maps 0 to itself.
std::array<Byte, 256> gForward{};
std::array<Byte, 256> gInverse{};

// Codes of 256 and above have no table entry and pass unchanged, so they survive a round trip
// through both tables.
String Substitute(StringView s, const std::array<Byte, 256>& table) {
  String out(s);
  for (Char& c : out)
    if (c < 256) c = table[c];
  return out;
}

constexpr std::size_t kUULineBytes = 45;

Char UUChar(unsigned v) {
  return static_cast<Char>(32 + (v & 63));
}
// The mask makes the backquote (96) read as 0 just like the blank (32): 96 - 32 = 64, and 64 & 63
// = 0.
unsigned UUValue(Char c) {
  return static_cast<unsigned>(c - 32) & 63;
}

}  // namespace

// Builds a random permutation of 1 .. 255 and its inverse. The same Seed gives the same tables;
// the draws go through the global RandSeed, which stays changed afterwards. Until this has run
// both tables hold zeros, and Scramble and DeScramble turn the codes below 256 into 0.
void InitScramble(Integer Seed) {
  RandSeed = Seed;
  gForward.fill(0);
  gInverse.fill(0);
  for (int i = 1; i <= 255; ++i) {
    Integer a = 0;
    // Draws again while a is taken. A nonzero inverse entry marks that, which works because i
    // starts at 1.
    do {
      a = Random(255) + 1;
    } while (gInverse[static_cast<std::size_t>(a)] != 0);
    gForward[static_cast<std::size_t>(i)] = static_cast<Byte>(a);
    gInverse[static_cast<std::size_t>(a)] = static_cast<Byte>(i);
  }
}

String Scramble(StringView s) {
  return Substitute(s, gForward);
}
String DeScramble(StringView s) {
  return Substitute(s, gInverse);
}

String UUEncodeStr(StringView s) {
  String out;
  for (std::size_t start = 0; start < s.size(); start += kUULineBytes) {
    const std::size_t n = std::min(kUULineBytes, s.size() - start);
    out += UUChar(static_cast<unsigned>(n));
    for (std::size_t g = 0; g < n; g += 3) {
      unsigned b[3] = {0, 0, 0};
      for (std::size_t k = 0; k < 3 && g + k < n; ++k) {
        const Char c = s[start + g + k];
        b[k] = c < 256 ? c : u'?';
      }
      out += UUChar(b[0] >> 2);
      out += UUChar((b[0] << 4) | (b[1] >> 4));
      out += UUChar((b[1] << 2) | (b[2] >> 6));
      // UUChar keeps the low six bits, so bits above them need no masking here.
      out += UUChar(b[2]);
    }
    out += u'\n';
  }
  return out;
}

String UUDecodeStr(StringView s) {
  String out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t eol = s.find(u'\n', pos);
    if (eol == StringView::npos) eol = s.size();
    StringView line = s.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const unsigned n = UUValue(line[0]);
    // A count of 0 ends the decoding; later lines are not read.
    if (n == 0) break;
    // Groups of four characters give three bytes; characters missing at the end read as 0.
    auto at = [&](std::size_t i) { return i < line.size() ? UUValue(line[i]) : 0u; };
    for (unsigned done = 0, i = 1; done < n; i += 4) {
      const unsigned v = (at(i) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
      for (int k = 2; k >= 0 && done < n; --k, ++done)
        out += static_cast<Char>((v >> (8 * k)) & 0xFF);
    }
  }
  return out;
}

}  // namespace kyt
