#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

namespace kyt {
namespace {

std::string StreamBytes(TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

TMemoryStream* Fill(TMemoryStream& m, std::string_view bytes) {
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  m.SetPosition(0);
  return &m;
}

using Encoder = void (*)(TStream&, TStream&, Boolean);
using Decoder = Integer (*)(TStream&, TStream&);

std::string Encode(Encoder enc, std::string_view in, bool breakLines) {
  TMemoryStream src, dst;
  enc(*Fill(src, in), dst, breakLines);
  EXPECT_EQ(src.Position(), src.Size());
  return StreamBytes(dst);
}

std::string Decode(Decoder dec, std::string_view in, Integer expectedResult) {
  TMemoryStream src, dst;
  EXPECT_EQ(dec(*Fill(src, in), dst), expectedResult);
  return StreamBytes(dst);
}

// Deterministic test input: byte i is (31 i + 7) mod 256.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return s;
}

// ---- Base64 ---------------------------------------------------------------------------------

TEST(Base64, Rfc4648Vectors) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"},
                        {"abc", "YWJj"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Encode(EncodeBase64, c.in, false), c.out);
    EXPECT_EQ(Encode(EncodeBase64, c.in, true), *c.in ? std::string(c.out) + "\r\n" : "");
    EXPECT_EQ(Decode(DecodeBase64, c.out, 0), c.in);
  }
}

TEST(Base64, LinesOfSixtyCharacters) {
  // coreutils: base64 -w 60 of Pattern(100), its LF line ends written here as CR LF.
  const std::string expected =
      "ByZFZIOiweD/Hj1ce5q52PcWNVRzkrHQ7w4tTGuKqcjnBiVEY4KhwN/+HTxb\r\n"
      "epm41/YVNFNykbDP7g0sS2qJqMfmBSRDYoGgv979HDtaeZi31vUUM1JxkK/O\r\n"
      "7QwrSmmIp8blBA==\r\n";
  EXPECT_EQ(Encode(EncodeBase64, Pattern(100), true), expected);
  std::string flat = expected;
  std::erase(flat, '\r');
  std::erase(flat, '\n');
  EXPECT_EQ(Encode(EncodeBase64, Pattern(100), false), flat);

  std::string l45 = Encode(EncodeBase64, Pattern(45), true);
  EXPECT_EQ(l45.size(), 62u);
  EXPECT_EQ(l45.substr(60), "\r\n");
  std::string l46 = Encode(EncodeBase64, Pattern(46), true);
  EXPECT_EQ(l46.substr(0, 62), l45);
  EXPECT_EQ(l46.size(), 62u + 6u);  // a second line of two characters and "=="
  EXPECT_EQ(l46.substr(64), "==\r\n");
}

TEST(Base64, DecodeIgnoresLineEndsWherever) {
  EXPECT_EQ(Decode(DecodeBase64, "Zm9v\nYmFy\n", 0), "foobar");
  EXPECT_EQ(Decode(DecodeBase64, "Zm9v\r\nYmFy\r\n", 0), "foobar");
  EXPECT_EQ(Decode(DecodeBase64, "Z\nm9vY\r\r\nmF\ny", 0), "foobar");
  std::string lfOnly = Encode(EncodeBase64, Pattern(300), true);
  std::erase(lfOnly, '\r');
  EXPECT_EQ(Decode(DecodeBase64, lfOnly, 0), Pattern(300));
}

TEST(Base64, CharactersOutsidePlusToZStopDecoding) {
  EXPECT_EQ(Decode(DecodeBase64, "Zm9v YmFy", -1), "");  // a blank
  EXPECT_EQ(Decode(DecodeBase64, "Zm9v~mFy", -1), "");
  // 99 bytes are 132 characters: the first block of 88 characters (66 bytes) is written, the
  // second holds the blank and is dropped.
  std::string text = Encode(EncodeBase64, Pattern(99), false);
  text[100] = ' ';
  EXPECT_EQ(Decode(DecodeBase64, text, -1), Pattern(66));
}

// Characters between "+" and "z" outside the alphabet, and "=" anywhere but at the end of a
// group, are refused as the characters outside "+".."z" are. Python 3.11's
// base64.b64decode(text, validate=True) refuses each of these texts too (binascii.Error), but
// for "QUJD====", whose group of four "=" it drops as excess padding (b"ABC").
TEST(Base64, CharactersOutsideTheAlphabetAreRefused) {
  for (const char* Text : {"Zm-v", "????", "QUJD====", "Zm9v_mFy", "=m9v", "Z=9v", "Zm=v",
                           "Zm9vYg=a", "Zm9v:mFy", "Zm9v@mFy", "Zm9v[mFy", "Zm9v`mFy"}) {
    SCOPED_TRACE(Text);
    EXPECT_EQ(Decode(DecodeBase64, Text, -1), "");
  }
  // A refused group drops its block only: the 66 bytes of the first block stay.
  std::string text = Encode(EncodeBase64, Pattern(99), false);
  text[100] = '-';
  EXPECT_EQ(Decode(DecodeBase64, text, -1), Pattern(66));
  // The padding that the encoder writes (Python: base64.b64decode("Zm8=") == b"fo").
  EXPECT_EQ(Decode(DecodeBase64, "Zm8=", 0), "fo");
  EXPECT_EQ(Decode(DecodeBase64, "Zg==", 0), "f");
  EXPECT_EQ(Decode(DecodeBase64, "QUJD", 0), "ABC");
}

TEST(Base64, ShortLastGroupCountsAsPadded) {
  EXPECT_EQ(Decode(DecodeBase64, "Zm9vYg", 0), "foob");
  EXPECT_EQ(Decode(DecodeBase64, "Zm9vYmE", 0), "fooba");
}

// A last group of one character carries no whole byte: the text was cut, or ends in a stray
// character. Python's base64.b64decode(text, validate=True) raises binascii.Error for each.
TEST(Base64, LoneLastCharacterIsRefused) {
  for (const char* Text : {"YWJjY", "YWJj*", "YWJj\x7F", "Y", "YWJj\r\nY\r\n"}) {
    SCOPED_TRACE(Text);
    EXPECT_EQ(Decode(DecodeBase64, Text, -1), "");
  }
  EXPECT_EQ(Decode(DecodeBase64, std::string("YWJj\0", 5), -1), "");
  // The blocks before the one that ends in it stay: 88 characters give 66 bytes.
  EXPECT_EQ(Decode(DecodeBase64, Encode(EncodeBase64, Pattern(66), false) + "Q", -1), Pattern(66));
}

// ---- ASCII85 --------------------------------------------------------------------------------

TEST(ASCII85, EncodedTexts) {
  using namespace std::string_literals;
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "~>"},
      {"\0\0\0\0"s, "z~>"},
      {"\x41", "!b~>"},  // 65 = 0 * 85 + 65: digits '!' and 'b'
      // 0x4142 = 16706 = 2 * 7225 + 26 * 85 + 46: digits '#', ';', 'O' (unpadded last group)
      {"AB", "#;O~>"},
      // Whole groups as Python's base64.a85encode writes them.
      {"Man is distinguished", "9jqo^BlbD-BleB1DJ+*+F(f,q~>"},
      {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
      {"\0\0\0\0\0\0\0\x01"s, "z!!!!\"~>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(Encode(EncodeASCII85, c.in, false), c.out);
    EXPECT_EQ(Decode(DecodeASCII85, c.out, 0), c.in);
  }
}

TEST(ASCII85, LineBreakAfterTwelveGroupsWrittenInDigits) {
  std::string in(48, 'x');
  std::string out = Encode(EncodeASCII85, in, true);
  ASSERT_EQ(out.size(), 12u * 5 + 2 + 2);
  EXPECT_EQ(out.substr(60), "\r\n~>");
  EXPECT_EQ(Encode(EncodeASCII85, in, false).size(), 62u);
  // "z" groups are not counted: 4 zero groups and 12 others, then the break.
  std::string mixed = std::string(16, '\0') + in;
  EXPECT_EQ(Encode(EncodeASCII85, mixed, true), "zzzz" + out);
  EXPECT_EQ(Decode(DecodeASCII85, "zzzz" + out, 0), mixed);
}

TEST(ASCII85, InvalidCharactersAreReportedButDecoded) {
  EXPECT_EQ(Decode(DecodeASCII85, "z~>", 0), std::string(4, '\0'));
  Decode(DecodeASCII85, "9jqv^~>", -1);  // 'v' lies beyond 'u'
  Decode(DecodeASCII85, "9jzo^~>", -2);  // 'z' inside a group
  Decode(DecodeASCII85, "9j o^~>", -1);  // a blank lies below '!'
  // The last fault met decides: -2 then -1.
  Decode(DecodeASCII85, "9jzo^9jqv^~>", -1);
  // A five-digit group above 2^32 - 1 ("s8W-!" is the largest) does not fit in four bytes.
  Decode(DecodeASCII85, "s8W-\"~>", -1);
  // The bytes of an invalid group are still written.
  EXPECT_EQ(Decode(DecodeASCII85, "9jqv^z~>", -1).size(), 8u);
}

TEST(ASCII85, DecodingSkipsLineEndsAndStopsAtTheEndMark) {
  EXPECT_EQ(Decode(DecodeASCII85, "9jq\r\no^\nBlbD-~>", 0), "Man is d");
  EXPECT_EQ(Decode(DecodeASCII85, "z~>z", 0), std::string(4, '\0'));
  EXPECT_EQ(Decode(DecodeASCII85, "#;O", 0), "AB");  // the input may end without "~>"
  EXPECT_EQ(Decode(DecodeASCII85, "", 0), "");
}

TEST(CodingRoundTrips, RandomInputOfEveryLengthUpTo300) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> byte(0, 255), zero(0, 3);
  for (std::size_t n = 0; n <= 300; ++n) {
    SCOPED_TRACE(n);
    std::string in(n, '\0');
    for (char& c : in) c = zero(gen) == 0 ? '\0' : static_cast<char>(byte(gen));
    for (bool breaks : {false, true}) {
      EXPECT_EQ(Decode(DecodeBase64, Encode(EncodeBase64, in, breaks), 0), in);
      EXPECT_EQ(Decode(DecodeASCII85, Encode(EncodeASCII85, in, breaks), 0), in);
    }
  }
}

TEST(CodingRoundTrips, StreamsAreUsedFromTheirPositions) {
  TMemoryStream src, dst;
  src.WriteBuffer("xxfoobar", 8);
  src.SetPosition(2);
  dst.WriteBuffer("head:", 5);
  EncodeBase64(src, dst, false);
  EXPECT_EQ(StreamBytes(dst), "head:Zm9vYmFy");
  EXPECT_EQ(dst.Position(), dst.Size());
}

}  // namespace
}  // namespace kyt
