// CRC-32 and SHA-1 on every kernel variant the machine supports (table and carry-less
// multiplication; portable code and the SHA instructions): published check values and, for
// lengths around the block sizes of both, values from python3's zlib and hashlib.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"
#include "tests/support/kernel_variants.h"

namespace kyt {
namespace {

std::vector<kernels::TCpuFeatures> DigestLevels() {
  return test::KernelLevels({kernels::cfPCLMUL, kernels::cfSHA});
}

std::string Hex(const TSHACode& d) {
  return StringToUtf8(SHA1DigestToHex(d));
}

// Byte i of the pattern is (131 i + i div 128) mod 256.
TBytes Pattern(std::size_t n) {
  TBytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<Byte>((i * 131 + (i >> 7)) & 255);
  return b;
}

struct TPatternCase {
  std::size_t Length;
  std::uint32_t CRC;
  const char* SHA1;
};

// python3: big = bytes(((i*131 + (i>>7)) & 255) for i in range(100003));
//          zlib.crc32(big[:n]), hashlib.sha1(big[:n]).hexdigest().upper()
const TPatternCase kPatternCases[] = {
    {0, 0x00000000, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
    {1, 0xD202EF8D, "5BA93C9DB0CFF93F52B521D7420E43F6EDA2784F"},
    {15, 0x81263D35, "50B497D3D7B676457AA21E12352EE8210992358E"},
    {16, 0x2C57D2C6, "D6355C20CB5396E72A40331181A07BE7582ABC92"},
    {17, 0x86F0EF76, "0B15FB8FB27E39E19289E778707944B8FED756A6"},
    {63, 0x4C6CC41C, "DBA1C0F21C62EEA4B5D19857487DED0DB6095343"},
    {64, 0x9E279317, "4360095A2EEA45A13A83190AEB049821AEE57F46"},
    {65, 0xCA2B8F69, "C0CFBC1B7F847964BF5E51DED17C7D0E2C0F4555"},
    {79, 0x1F18DA11, "1E2FE71448E5AE6CC62CE0CBD446578C5BD7C5B8"},
    {80, 0x8BAECA40, "182E7F2384A04A5A5301582FD16B5F4A1FB49145"},
    {127, 0x29D3C810, "C9CCC632A3916B19F4DF832AB2AF8128A0461C13"},
    {128, 0x0C90A280, "FEF8EF2712418D37F5464A974A0E769B24494DBE"},
    {129, 0xA5094FB9, "12AC78D3E63581BF4A50FF2102FA0CCAD0E33373"},
    {1000, 0x3AF338D1, "210E69A624094C14E953CE2A860C695EAC7FFABD"},
    {4097, 0x69025AE2, "2D7970CFAF3AC00369AF819270798E4E361FF9A9"},
    {100003, 0x6C84114C, "75FC24D67003D44D71FB37844EBFA124D99CA8E0"},
};

TEST(DigestKernels, PatternLengthsOnEveryVariant) {
  const TBytes Big = Pattern(100003);
  test::ForEachKernelLevel(DigestLevels(), [&] {
    for (const TPatternCase& c : kPatternCases) {
      SCOPED_TRACE(c.Length);
      EXPECT_EQ(static_cast<std::uint32_t>(CRC32ofBuffer(Big, static_cast<Integer>(c.Length))),
                c.CRC);
      const std::string_view Text(reinterpret_cast<const char*>(Big.data()), c.Length);
      EXPECT_EQ(Hex(SHA1FromString(Text)), c.SHA1);
    }
  });
}

TEST(DigestKernels, PublishedVectorsOnEveryVariant) {
  // SHA-1: FIPS 180-2 appendix A (one block, two blocks, a million 'a') and the 896-bit message
  // of the NIST examples; CRC-32/ISO-HDLC check value of "123456789".
  struct TCase {
    std::string Text;
    const char* SHA1;
  };
  const TCase Cases[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "A49B2446A02C645BF419F995B67091253A04A259"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  const std::string Check = "123456789";
  test::ForEachKernelLevel(DigestLevels(), [&] {
    for (const TCase& c : Cases) EXPECT_EQ(Hex(SHA1FromString(std::string_view(c.Text))), c.SHA1);
    EXPECT_EQ(static_cast<std::uint32_t>(CRC32ofBuffer(TBytes(Check.begin(), Check.end()), 9)),
              0xCBF43926u);
  });
}

TEST(DigestKernels, StreamsInOddChunksMatchOneBuffer) {
  // The stream routine feeds the core 1024 bytes at a time, so blocks straddle its chunks; a
  // stream positioned past its start digests only the rest.
  const TBytes Big = Pattern(5000);
  test::ForEachKernelLevel(DigestLevels(), [&] {
    TMemoryStream s;
    s.WriteBuffer(Big.data(), static_cast<Int64>(Big.size()));
    s.SetPosition(7);
    const std::string_view Rest(reinterpret_cast<const char*>(Big.data()) + 7, Big.size() - 7);
    EXPECT_EQ(Hex(SHA1FromStream(s)), Hex(SHA1FromString(Rest)));
  });
}

}  // namespace
}  // namespace kyt
