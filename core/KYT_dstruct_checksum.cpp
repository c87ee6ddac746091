// CRC-16, CRC-32 and SHA-1.
#include <string.h>  // explicit_bzero

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/KYT_dstruct.h"
#include "core/KYT_dstruct_sha1.h"
#include "platform/classes/streams.h"
#include "platform/rtl/kernels.h"

namespace kyt {

namespace {

// ---- CRC tables -------------------------------------------------------------------------------
// Entry i is the register obtained from i by eight shift steps: for CRC-16 i sits in the high
// byte and the register shifts left (polynomial 0x1021); for CRC-32 the register is reflected
// and shifts right (polynomial 0xEDB88320).
constexpr std::array<Word, 256> MakeCRC16Table() {
  std::array<Word, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i << 8;
    for (int k = 0; k < 8; ++k) r = (r & 0x8000u) ? ((r << 1) ^ 0x1021u) : (r << 1);
    t[i] = static_cast<Word>(r & 0xFFFFu);
  }
  return t;
}

// Table k (k = 0..7) advances the register by a byte followed by k zero bytes, so that eight
// bytes can be folded in per step (slicing by eight). Table 0 is the classic byte table.
using TCRC32Tables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr TCRC32Tables MakeCRC32Tables() {
  TCRC32Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i;
    for (int k = 0; k < 8; ++k) r = (r & 1u) ? ((r >> 1) ^ 0xEDB88320u) : (r >> 1);
    t[0][i] = r;
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  return t;
}

constexpr std::array<Word, 256> kCRC16Table = MakeCRC16Table();
constexpr TCRC32Tables kCRC32 = MakeCRC32Tables();

// Byte count of a buffer routine, cut to the buffer (the count is the caller's, the buffer
// bounds are ours to keep).
std::size_t ClampCount(const TBytes& Buffer, Integer NumBytes) {
  if (NumBytes <= 0) return 0;
  return std::min(Buffer.size(), static_cast<std::size_t>(NumBytes));
}

// ---- SHA-1 helpers ----------------------------------------------------------------------------
constexpr std::uint32_t Rol(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

std::uint32_t LoadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// The four round functions and constants of SHA-1.
template <int Round>
constexpr std::uint32_t SHA1F(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  if constexpr (Round == 0) return (b & c) | (~b & d);
  if constexpr (Round == 2) return (b & c) | (b & d) | (c & d);
  return b ^ c ^ d;
}
constexpr std::uint32_t kSHA1K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

// One step: instead of shifting the five working variables along, the caller passes them in
// rotated order, so that each step only updates e and b.
template <int Round>
inline void SHA1Step(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d,
                     std::uint32_t& e, std::uint32_t w) {
  e += Rol(a, 5) + SHA1F<Round>(b, c, d) + kSHA1K[Round] + w;
  b = Rol(b, 30);
}

// Runs the SHA-1 compression over nBlocks consecutive 64-byte blocks, in portable code. The 80-word
// message schedule is kept as a ring of 16 words (word t only needs words t-3, t-8, t-14 and t-16);
// the ring is wiped before returning.
void SHA1BlocksPortable(std::uint32_t State[5], const std::uint8_t* p, std::size_t nBlocks) {
  std::uint32_t W[16];
  auto word = [&](int t) {
    if (t < 16) return W[t];
    std::uint32_t w = Rol(W[(t + 13) & 15] ^ W[(t + 8) & 15] ^ W[(t + 2) & 15] ^ W[t & 15], 1);
    W[t & 15] = w;
    return w;
  };
  // Steps t .. t+4 of round R, with the variables in their order at step t.
  auto five = [&]<int R>(std::integral_constant<int, R>, int t, std::uint32_t& a, std::uint32_t& b,
                         std::uint32_t& c, std::uint32_t& d, std::uint32_t& e) {
    SHA1Step<R>(a, b, c, d, e, word(t));
    SHA1Step<R>(e, a, b, c, d, word(t + 1));
    SHA1Step<R>(d, e, a, b, c, word(t + 2));
    SHA1Step<R>(c, d, e, a, b, word(t + 3));
    SHA1Step<R>(b, c, d, e, a, word(t + 4));
  };
  for (; nBlocks > 0; --nBlocks, p += 64) {
    for (int t = 0; t < 16; ++t) W[t] = LoadBE32(p + 4 * t);
    std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];
    for (int t = 0; t < 20; t += 5) five(std::integral_constant<int, 0>{}, t, a, b, c, d, e);
    for (int t = 20; t < 40; t += 5) five(std::integral_constant<int, 1>{}, t, a, b, c, d, e);
    for (int t = 40; t < 60; t += 5) five(std::integral_constant<int, 2>{}, t, a, b, c, d, e);
    for (int t = 60; t < 80; t += 5) five(std::integral_constant<int, 3>{}, t, a, b, c, d, e);
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += e;
  }
  explicit_bzero(W, sizeof W);
}

#if KYT_KERNELS_X86
// The same compression with the processor's SHA instructions. The state lives in two
// registers: A, B, C, D in the lanes 3 .. 0 of Abcd, and E in lane 3 of E0. The message words
// go four to a register, the first in lane 3 (bytes reversed). sha1rnds4 runs four steps with
// the round function of its immediate; sha1nexte adds the rotated A of four steps back to the
// next four message words (the E of those steps); sha1msg1 / sha1msg2 and an exclusive or
// expand the message schedule: words t .. t+3 come from words t-16 .. t-1.
template <int Group>
KYT_TARGET_SHA inline void SHA1Group(__m128i& Abcd, __m128i& E0, __m128i& PrevAbcd, __m128i W[4],
                                     const std::uint8_t* p) {
  const __m128i Reverse = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  __m128i& Cur = W[Group % 4];
  if constexpr (Group < 4) {
    Cur = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * Group)),
                           Reverse);
  } else {
    Cur = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(Cur, W[(Group + 1) % 4]), W[(Group + 2) % 4]),
        W[(Group + 3) % 4]);
  }
  const __m128i E = Group == 0 ? _mm_add_epi32(E0, Cur) : _mm_sha1nexte_epu32(PrevAbcd, Cur);
  PrevAbcd = Abcd;
  Abcd = _mm_sha1rnds4_epu32(Abcd, E, Group / 5);
}

template <int... G>
KYT_TARGET_SHA inline void SHA1Groups(std::integer_sequence<int, G...>, __m128i& Abcd, __m128i& E0,
                                      __m128i& PrevAbcd, __m128i W[4], const std::uint8_t* p) {
  (SHA1Group<G>(Abcd, E0, PrevAbcd, W, p), ...);
}

KYT_TARGET_SHA void SHA1BlocksSha(std::uint32_t State[5], const std::uint8_t* p,
                                  std::size_t nBlocks) {
  __m128i Abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(State)), 0x1B);
  __m128i E0 = _mm_set_epi32(static_cast<int>(State[4]), 0, 0, 0);
  for (; nBlocks > 0; --nBlocks, p += 64) {
    const __m128i AbcdSave = Abcd, ESave = E0;
    __m128i W[4], PrevAbcd = Abcd;
    SHA1Groups(std::make_integer_sequence<int, 20>{}, Abcd, E0, PrevAbcd, W, p);
    E0 = _mm_sha1nexte_epu32(PrevAbcd, ESave);
    Abcd = _mm_add_epi32(Abcd, AbcdSave);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(State), _mm_shuffle_epi32(Abcd, 0x1B));
  State[4] = static_cast<std::uint32_t>(_mm_extract_epi32(E0, 3));
}
#endif

constinit kernels::TKernel<void(std::uint32_t*, const std::uint8_t*, std::size_t)> SHA1Blocks {
#if KYT_KERNELS_X86
  {kernels::cfSHA, &SHA1BlocksSha},
#endif
  {
    kernels::cfNone, &SHA1BlocksPortable
  }
};

// CRC-32 register after Count bytes, by the tables eight bytes at a time.
std::uint32_t CRC32Tables(std::uint32_t CRC, const std::uint8_t* Data, std::size_t Count) {
  const auto& t = kCRC32;
  while (Count >= 8) {
    std::uint32_t lo = CRC ^ (std::uint32_t{Data[0]} | (std::uint32_t{Data[1]} << 8) |
                              (std::uint32_t{Data[2]} << 16) | (std::uint32_t{Data[3]} << 24));
    CRC = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][Data[4]] ^ t[2][Data[5]] ^ t[1][Data[6]] ^ t[0][Data[7]];
    Data += 8;
    Count -= 8;
  }
  for (; Count > 0; --Count) CRC = t[0][(CRC ^ *Data++) & 0xFFu] ^ (CRC >> 8);
  return CRC;
}

#if KYT_KERNELS_X86
// CRC-32 by folding with carry-less multiplication (the method of Gopal et al., "Fast CRC
// computation for generic polynomials using PCLMULQDQ", Intel 2009, for the bit-reflected
// polynomial). Four 128-bit accumulators take 64 bytes per step: each is multiplied, as a
// polynomial, by x^(512+32) and x^(512-32) modulo P in its two halves and the next 16 bytes
// are added; the four are then folded into one with x^(128+32) and x^(128-32), the remaining
// 16-byte blocks likewise, and the 128 bits are reduced to 64, to 32 and finally by Barrett
// reduction to the register. The constants are the reflected residues, shifted by one bit:
//   (x^e mod P)' << 1 for e = 544, 480, 160, 96, 64, and for Barrett P' and mu' =
//   (x^64 div P)' (P = 0x104C11DB7; computed once with python3 by long division over GF(2)).
// Bytes beyond a multiple of 16, and buffers under 64 bytes, go through the tables.
// x folded forward by the two halves of k, plus the next 16 bytes.
KYT_TARGET_PCLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i Next) {
  return _mm_xor_si128(
      _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), Next);
}

KYT_TARGET_PCLMUL std::uint32_t CRC32Fold(std::uint32_t CRC, const std::uint8_t* Data,
                                          std::size_t Count) {
  if (Count < 64) return CRC32Tables(CRC, Data, Count);
  auto Load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i K1K2 = _mm_set_epi64x(0x1C6E41596LL, 0x154442BD4LL);  // x^480, x^544
  const __m128i K3K4 = _mm_set_epi64x(0x0CCAA009ELL, 0x1751997D0LL);  // x^96, x^160
  const __m128i K5 = _mm_set_epi64x(0, 0x163CD6124LL);                // x^64
  const __m128i PolyMu = _mm_set_epi64x(0x1F7011641LL, 0x1DB710641LL);
  const __m128i Mask32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x0 = _mm_xor_si128(Load(Data), _mm_cvtsi32_si128(static_cast<int>(CRC)));
  __m128i x1 = Load(Data + 16), x2 = Load(Data + 32), x3 = Load(Data + 48);
  Data += 64;
  Count -= 64;
  for (; Count >= 64; Data += 64, Count -= 64) {
    x0 = Fold(x0, K1K2, Load(Data));
    x1 = Fold(x1, K1K2, Load(Data + 16));
    x2 = Fold(x2, K1K2, Load(Data + 32));
    x3 = Fold(x3, K1K2, Load(Data + 48));
  }
  x0 = Fold(x0, K3K4, x1);
  x0 = Fold(x0, K3K4, x2);
  x0 = Fold(x0, K3K4, x3);
  for (; Count >= 16; Data += 16, Count -= 16) x0 = Fold(x0, K3K4, Load(Data));
  // 128 bits to 64: the low half times x^96, plus the high half.
  x0 = _mm_xor_si128(_mm_clmulepi64_si128(x0, K3K4, 0x10), _mm_srli_si128(x0, 8));
  // 64 bits to 32 (and 32 bits of zeros): the low 32 bits times x^64, plus the rest.
  x0 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x0, Mask32), K5, 0x00),
                     _mm_srli_si128(x0, 4));
  // Barrett reduction: q = (low 32 bits) mu', r = x - (low 32 bits of q) P'.
  __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x0, Mask32), PolyMu, 0x10);
  q = _mm_clmulepi64_si128(_mm_and_si128(q, Mask32), PolyMu, 0x00);
  CRC = static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(q, x0), 1));
  return CRC32Tables(CRC, Data, Count);
}
#endif

constinit kernels::TKernel<std::uint32_t(std::uint32_t, const std::uint8_t*, std::size_t)>
    CRC32Kernel {
#if KYT_KERNELS_X86
  {kernels::cfPCLMUL, &CRC32Fold},
#endif
  {
    kernels::cfNone, &CRC32Tables
  }
};

// UTF-16 code units as bytes, low byte first, whatever the machine's byte order.
TBytes Utf16Image(StringView S) {
  TBytes img(S.size() * 2);
  for (std::size_t i = 0; i < S.size(); ++i) {
    img[2 * i] = static_cast<Byte>(S[i] & 0xFFu);
    img[2 * i + 1] = static_cast<Byte>(S[i] >> 8);
  }
  return img;
}

}  // namespace

namespace detail {

std::uint32_t CRC32Update(std::uint32_t CRC, const std::uint8_t* Data, std::size_t Count) {
  return CRC32Kernel(CRC, Data, Count);
}

TSHA1Context::~TSHA1Context() {
  explicit_bzero(this, sizeof *this);
}

void TSHA1Context::Start() {
  FCountHigh = FCountLow = FBufCount = 0;
  FState[0] = 0x67452301u;
  FState[1] = 0xEFCDAB89u;
  FState[2] = 0x98BADCFEu;
  FState[3] = 0x10325476u;
  FState[4] = 0xC3D2E1F0u;
  std::memset(FBlock, 0, sizeof FBlock);
}

void TSHA1Context::ProcessBlock() {
  SHA1Blocks(FState, FBlock, 1);
  explicit_bzero(FBlock, sizeof FBlock);
  FBufCount = 0;
}

void TSHA1Context::Update(const void* Data, std::size_t Count) {
  const auto* p = static_cast<const std::uint8_t*>(Data);
  // Bit count modulo 2^64, kept as two 32-bit halves.
  std::uint64_t bits = (std::uint64_t{FCountHigh} << 32 | FCountLow) + std::uint64_t{Count} * 8u;
  FCountHigh = static_cast<std::uint32_t>(bits >> 32);
  FCountLow = static_cast<std::uint32_t>(bits);
  if (FBufCount > 0) {
    std::size_t n = std::min<std::size_t>(Count, 64 - FBufCount);
    std::memcpy(FBlock + FBufCount, p, n);
    FBufCount += static_cast<std::uint32_t>(n);
    p += n;
    Count -= n;
    if (FBufCount < 64) return;
    ProcessBlock();
  }
  // Whole blocks straight from the caller's memory.
  SHA1Blocks(FState, p, Count / 64);
  p += Count / 64 * 64;
  Count %= 64;
  if (Count > 0) std::memcpy(FBlock, p, Count);
  FBufCount = static_cast<std::uint32_t>(Count);
}

TSHACode TSHA1Context::Finish() {
  FBlock[FBufCount++] = 0x80;
  if (FBufCount > 56) {  // more than 55 bytes before the 0x80: no room for the count
    std::memset(FBlock + FBufCount, 0, 64 - FBufCount);
    ProcessBlock();
  }
  std::memset(FBlock + FBufCount, 0, 56 - FBufCount);
  StoreBE32(FBlock + 56, FCountHigh);
  StoreBE32(FBlock + 60, FCountLow);
  ProcessBlock();
  TSHACode digest;
  for (int i = 0; i < 5; ++i) StoreBE32(digest.data() + 4 * i, FState[i]);
  explicit_bzero(this, sizeof *this);
  return digest;
}

TSHACode SHA1OfBytes(const void* Data, std::size_t Count) {
  TSHA1Context ctx;
  ctx.Update(Data, Count);
  return ctx.Finish();
}

}  // namespace detail

// ---- CRC-16 -----------------------------------------------------------------------------------

Word CalcNextCRC16(Byte InByte, Word CRC) {
  return static_cast<Word>(kCRC16Table[((CRC >> 8) ^ InByte) & 0xFFu] ^ (CRC << 8));
}

Word CRC16ofBuffer(const TBytes& Buffer, Integer NumBytes, TCRC16Mode Mode) {
  Word crc = Mode == crcCCITT ? 0xFFFF : 0;
  std::size_t n = ClampCount(Buffer, NumBytes);
  for (std::size_t i = 0; i < n; ++i) crc = CalcNextCRC16(Buffer[i], crc);
  return crc;
}

// ---- CRC-32 -----------------------------------------------------------------------------------

Integer CalcNextCRC32(Byte InByte, Integer CRC) {
  auto r = static_cast<std::uint32_t>(CRC);  // logical shift on the 32-bit pattern
  return static_cast<Integer>(kCRC32[0][(r ^ InByte) & 0xFFu] ^ (r >> 8));
}

Integer CRC32ofBuffer(const TBytes& Buffer, Integer NumBytes) {
  std::uint32_t crc = detail::CRC32Update(0xFFFFFFFFu, Buffer.data(), ClampCount(Buffer, NumBytes));
  return static_cast<Integer>(~crc);
}

Integer CalcCRC32ofFile(const String& FileName) {
  try {
    TFileStream f(FileName, fmOpenRead);
    std::array<Byte, 4096> block;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (;;) {
      Int64 n = f.Read(block.data(), static_cast<Int64>(block.size()));
      if (n <= 0) break;
      crc = detail::CRC32Update(crc, block.data(), static_cast<std::size_t>(n));
    }
    return static_cast<Integer>(~crc);
  } catch (const Exception&) {
    return 0;
  }
}

// ---- SHA-1 ------------------------------------------------------------------------------------

TSHACode SHA1FromString(StringView S) {
  TBytes img = Utf16Image(S);
  return detail::SHA1OfBytes(img.data(), img.size());
}

TSHACode SHA1FromString(std::string_view S) {
  return detail::SHA1OfBytes(S.data(), S.size());
}

TSHACode SHA1FromStringOLd(StringView S) {
  TBytes img = Utf16Image(S);
  return detail::SHA1OfBytes(img.data(), S.size());
}

TSHACode SHA1FromStream(TStream& Stream) {
  detail::TSHA1Context ctx;
  std::array<Byte, 1024> chunk;
  for (;;) {
    Int64 n = Stream.Read(chunk.data(), static_cast<Int64>(chunk.size()));
    if (n <= 0) break;
    ctx.Update(chunk.data(), static_cast<std::size_t>(n));
  }
  return ctx.Finish();
}

TSHACode SHA1FromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead);
  return SHA1FromStream(f);
}

String SHA1DigestToHex(const TSHACode& Digest) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String s;
  s.reserve(40);
  for (Byte b : Digest) {
    s.push_back(kHex[b >> 4]);
    s.push_back(kHex[b & 15]);
  }
  return s;
}

}  // namespace kyt
