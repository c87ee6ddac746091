#include <gtest/gtest.h>

#include <set>

#include "core/KYT_stringl.h"
#include "platform/rtl/random.h"

namespace kyt {
namespace {

String AllCodes() {
  String s;
  for (Char c = 1; c < 256; ++c) s += c;
  return s;
}

TEST(Scramble, PackageStartUpUsesTheFixedSeed) {
  // Every test here restores the start-up permutation when it changes it.
  const String atLoad = Scramble(AllCodes());
  InitScramble(ScrambleStartSeed);
  EXPECT_EQ(Scramble(AllCodes()), atLoad);
}

TEST(Scramble, RoundTripsEveryCodeAndIsAPermutation) {
  InitScramble(ScrambleStartSeed);
  const String all = AllCodes();
  const String scrambled = Scramble(all);
  EXPECT_NE(scrambled, all);
  EXPECT_EQ(DeScramble(scrambled), all);
  const std::set<Char> codes(scrambled.begin(), scrambled.end());
  EXPECT_EQ(codes.size(), 255u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 255);
  EXPECT_EQ(Scramble(String(1, 0)), String(1, 0));
  EXPECT_EQ(DeScramble(String(1, 0)), String(1, 0));
  EXPECT_EQ(Scramble(u""), u"");
  EXPECT_EQ(DeScramble(u""), u"");
  EXPECT_EQ(Scramble(u"\u0416"), u"\u0416");  // above 255: unchanged
}

TEST(Scramble, SeedDecidesThePermutation) {
  const String all = AllCodes();
  InitScramble(12345);
  const String first = Scramble(all);
  InitScramble(12345);
  EXPECT_EQ(Scramble(all), first);
  InitScramble(54321);
  const String other = Scramble(all);
  EXPECT_NE(other, first);
  EXPECT_EQ(DeScramble(other), all);
  InitScramble(ScrambleStartSeed);
}

TEST(Scramble, FirstSubstitutesFollowFromTheGenerator) {
  // The first draw is Random(255) + 1 after RandSeed := seed; with seed 0 the new seed is
  // 0 * 134775813 + 1 = 1, so the draw is (1 * 255) >> 32 = 0 and code 1 maps to 1.
  // Second seed 1 * 134775813 + 1 = 134775814; (134775814 * 255) >> 32 = 8, so 2 maps to 9.
  InitScramble(0);
  EXPECT_EQ(Scramble(String{1, 2}), (String{1, 9}));
  InitScramble(ScrambleStartSeed);
}

TEST(UUEncode, MatchesPythonBinascii) {
  // Expected texts: python3, b"".join(binascii.b2a_uu(d[i:i+45]) for i in range(0, len(d), 45)).
  struct Case {
    String in;
    String out;
  } cases[] = {
      {u"", u""},
      {u"A", u"!00  \n"},
      {u"Cat", u"#0V%T\n"},
      {u"Hello, World!", u"-2&5L;&\\L(%=O<FQD(0  \n"},
      {String{0, 1, 2, 3, 4, 5}, u"&  $\" P0%\n"},
      {u"\u00E4\u00F6\u00FC\u00DF", u"$Y/;\\WP  \n"},
      {u"0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`a",
       u"M,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA96EM<\n%75Y?8&$ \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.in));
    EXPECT_EQ(UUEncodeStr(c.in), c.out);
    EXPECT_EQ(UUDecodeStr(c.out), c.in);
  }
}

TEST(UUEncode, DecoderVariantsAndRoundTrip) {
  EXPECT_EQ(UUDecodeStr(u"#0V%T\r\n"), u"Cat");            // CR LF line ends
  EXPECT_EQ(UUDecodeStr(u"#0V%T"), u"Cat");                // no final line end
  EXPECT_EQ(UUDecodeStr(u"!00``\n"), u"A");                // backquote for zero
  EXPECT_EQ(UUDecodeStr(u"#0V%T\n`\nignored\n"), u"Cat");  // a zero-length line ends the data
  EXPECT_EQ(UUDecodeStr(u""), u"");
  String all;
  for (Char c = 0; c < 256; ++c) all += c;
  EXPECT_EQ(UUDecodeStr(UUEncodeStr(all)), all);
  EXPECT_EQ(UUDecodeStr(UUEncodeStr(u"a\u0416b")), u"a?b");  // above 255 becomes '?'
}

}  // namespace
}  // namespace kyt
