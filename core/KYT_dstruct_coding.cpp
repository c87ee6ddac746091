// ASCII85 and Base64 stream coding.
#include <array>
#include <string>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

namespace kyt {

namespace {

// Reads a stream through a buffer of its own: the coders take their input a character or a
// few bytes at a time.
class TByteReader {
 public:
  explicit TByteReader(TStream& s) : FStream(s) {}
  // Next byte, or -1 at the end of the stream.
  int Next() {
    if (FPos == FLen) {
      FLen = static_cast<std::size_t>(FStream.Read(FBuf.data(), static_cast<Int64>(FBuf.size())));
      FPos = 0;
      if (FLen == 0) return -1;
    }
    return FBuf[FPos++];
  }
  // Next byte that is not CR or LF, or -1 at the end.
  int NextSkippingLineEnds() {
    int c;
    do c = Next();
    while (c == '\r' || c == '\n');
    return c;
  }
  // Reads up to Count bytes into Dest; returns how many were read (fewer only at the end).
  std::size_t Fill(Byte* Dest, std::size_t Count) {
    std::size_t n = 0;
    for (int c; n < Count && (c = Next()) >= 0;) Dest[n++] = static_cast<Byte>(c);
    return n;
  }

 private:
  TStream& FStream;
  std::array<Byte, 4096> FBuf{};
  std::size_t FPos = 0, FLen = 0;
};

// Writes the collected text or bytes (any contiguous container of single bytes).
template <typename Buffer>
void WriteOut(TStream& s, const Buffer& buf) {
  if (!buf.empty()) s.WriteBuffer(buf.data(), static_cast<Int64>(buf.size()));
}

constexpr std::array<Cardinal, 5> kPow85 = {1, 85, 7225, 614125, 52200625};

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Values of the characters '+' (43) .. 'z' (122); 127 for those outside the alphabet.
constexpr std::array<Byte, 80> MakeBase64Table() {
  std::array<Byte, 80> t{};
  for (Byte& v : t) v = 127;
  for (int i = 0; i < 64; ++i) t[kBase64Alphabet[i] - '+'] = static_cast<Byte>(i);
  return t;
}
constexpr std::array<Byte, 80> kBase64Value = MakeBase64Table();

}  // namespace

void EncodeASCII85(TStream& InStream, TStream& OutStream, Boolean BreakLines) {
  TByteReader in(InStream);
  std::string out;
  int groups = 0;
  std::array<Byte, 4> g{};
  std::size_t n;
  do {
    n = in.Fill(g.data(), 4);
    if (n == 4 && g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0) {
      out += 'z';
    } else if (n > 0) {
      // The n bytes as a big-endian number, unpadded, written as n + 1 digits.
      Cardinal v = 0;
      for (std::size_t i = 0; i < n; ++i) v = (v << 8) | g[i];
      for (std::size_t d = n + 1; d-- > 0;) out += static_cast<char>(v / kPow85[d] % 85 + 33);
      if (++groups == 12) {
        groups = 0;
        if (BreakLines) out += "\r\n";
      }
    }
    if (out.size() >= 4096) {
      WriteOut(OutStream, out);
      out.clear();
    }
  } while (n == 4);
  out += "~>";
  WriteOut(OutStream, out);
}

Integer DecodeASCII85(TStream& InStream, TStream& OutStream) {
  TByteReader in(InStream);
  Integer result = 0;
  TBytes out;
  for (bool more = true; more;) {
    int c = in.NextSkippingLineEnds();
    if (c < 0) break;
    if (c == 'z') {
      out.insert(out.end(), 4, 0);
    } else {
      // A group of up to five characters; it ends early at '~' or at the end of the input,
      // and decoding stops after such a group.
      int group[5];
      int k = 0;
      while (c >= 0 && c != '~') {
        group[k++] = c;
        if (k == 5) break;
        c = in.NextSkippingLineEnds();
      }
      if (k < 5) more = false;
      UInt64 v = 0;
      for (int i = 0; i < k; ++i) {
        if (group[i] < '!' || group[i] > 'u') result = group[i] == 'z' ? -2 : -1;
        // Invalid characters still enter the value (code - 33, wrapping); only its low 32
        // bits are used.
        v = v * 85u + static_cast<UInt64>(static_cast<Int64>(group[i]) - 33);
      }
      if (k == 5 && v > 0xFFFFFFFFu) result = -1;  // five digits beyond 32 bits
      for (int i = k - 2; i >= 0; --i) out.push_back(static_cast<Byte>(v >> (8 * i)));
    }
    if (out.size() >= 4096) {
      WriteOut(OutStream, out);
      out.clear();
    }
  }
  WriteOut(OutStream, out);
  return result;
}

void EncodeBase64(TStream& InStream, TStream& OutStream, Boolean BreakLines) {
  TByteReader in(InStream);
  std::array<Byte, 45> block{};
  std::string out;
  std::size_t n;
  do {
    n = in.Fill(block.data(), block.size());
    if (n == 0) break;
    for (std::size_t i = 0; i < n; i += 3) {
      const std::size_t rest = n - i;
      Cardinal v = Cardinal{block[i]} << 16;
      if (rest > 1) v |= Cardinal{block[i + 1]} << 8;
      if (rest > 2) v |= block[i + 2];
      out += kBase64Alphabet[v >> 18];
      out += kBase64Alphabet[(v >> 12) & 63];
      out += rest > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
      out += rest > 2 ? kBase64Alphabet[v & 63] : '=';
    }
    if (BreakLines) out += "\r\n";
    if (out.size() >= 4096) {
      WriteOut(OutStream, out);
      out.clear();
    }
  } while (n == block.size());
  WriteOut(OutStream, out);
}

Integer DecodeBase64(TStream& InStream, TStream& OutStream) {
  TByteReader in(InStream);
  std::array<int, 88> block{};
  TBytes out;
  for (;;) {
    std::size_t len = 0;
    for (int c; len < block.size() && (c = in.NextSkippingLineEnds()) >= 0;) block[len++] = c;
    if (len == 0) break;
    out.clear();
    for (std::size_t g = 0; g < len; g += 4) {
      // A short last group counts as padded: 2 characters give one byte, 3 give two. One
      // character carries no whole byte: the text was cut, refused as a bad group is.
      const std::size_t k = std::min<std::size_t>(4, len - g);
      if (k == 1) return -1;
      int c[4] = {'=', '=', '=', '='};
      for (std::size_t i = 0; i < k; ++i) c[i] = block[g + i];
      // Every character is of the alphabet, but for the padding: "=" as the last character or
      // the last two. Anything else is refused and this block's bytes are dropped.
      Cardinal x[4];
      for (int i = 0; i < 4; ++i) {
        const bool Padding = c[i] == '=' && i >= 2 && c[3] == '=';
        x[i] = Padding ? 0 : (c[i] < '+' || c[i] > 'z' ? 127 : kBase64Value[c[i] - '+']);
        if (x[i] == 127) return -1;
      }
      out.push_back(static_cast<Byte>((x[0] << 2) | (x[1] >> 4)));
      if (c[2] == '=') continue;
      out.push_back(static_cast<Byte>((x[1] << 4) | (x[2] >> 2)));
      if (c[3] == '=') continue;
      out.push_back(static_cast<Byte>((x[2] << 6) | x[3]));
    }
    WriteOut(OutStream, out);
    if (len < block.size()) break;
  }
  return 0;
}

}  // namespace kyt
