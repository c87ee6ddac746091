/*
 * Checks CRC-16, CRC-32 and SHA-1 over buffers, strings, streams and files against fixed expected
 * values. Most inputs come from Pattern, whose first n bytes are the same for any requested
 * length, so one formula serves all the tables; changing it invalidates every expected value
 * derived from it. The CRC tests go from whole buffers down to single register steps, and the
 * SHA-1 tests compare digests as hexadecimal text. The file tests write their input into a
 * temporary folder first and also pin down how the two file routines differ on failure: the CRC
 * routine returns 0, the SHA-1 routine raises.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"
#include "tests/support/kyt_test.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

TBytes Bytes(std::string_view s) {
  return TBytes(s.begin(), s.end());
}

// Deterministic test input: byte i is (31 i + 7) mod 256.
TBytes Pattern(std::size_t n) {
  TBytes b(n);
  // The sequence starts 7, 38, 69; byte 8 is 255 and byte 9 wraps to 286 - 256 = 30. As 31 is odd,
  // the values repeat only after 256 bytes.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<Byte>((i * 31 + 7) & 0xFF);
  return b;
}

// The view borrows the bytes, so the vector must outlive it. Its type also selects the
// SHA1FromString overload that digests raw bytes instead of UTF-16 text.
std::string_view AsText(const TBytes& b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

String Hex(const TSHACode& d) {
  return SHA1DigestToHex(d);
}

// ---- CRC ------------------------------------------------------------------------------------

TEST(CRC, CheckValuesOfThePublishedParameterSets) {
  // Check values (CRC of the nine bytes "123456789") of CRC-32/ISO-HDLC, CRC-16/XMODEM and
  // CRC-16/IBM-3740; confirmed with python3 zlib.crc32 and binascii.crc_hqx(data, 0 / 0xFFFF).
  TBytes d = Bytes("123456789");
  // CRC32ofBuffer returns a signed Integer, so the comparisons with unsigned check values cast the
  // result to Cardinal first.
  EXPECT_EQ(static_cast<Cardinal>(CRC32ofBuffer(d, 9)), 0xCBF43926u);
  EXPECT_EQ(CRC32ofBuffer(d, 9), static_cast<Integer>(0xCBF43926u));  // negative as Integer
  // Both kinds use the same polynomial and differ in the start value, 0 for crcZModem and 0xFFFF
  // for crcCCITT, which is why the same nine bytes give two results.
  EXPECT_EQ(CRC16ofBuffer(d, 9, crcZModem), 0x31C3);
  EXPECT_EQ(CRC16ofBuffer(d, 9, crcCCITT), 0x29B1);
}

TEST(CRC, CountBelowOneGivesTheStartValue) {
  TBytes d = Bytes("123456789");
  EXPECT_EQ(CRC16ofBuffer(d, 0, crcZModem), 0);
  EXPECT_EQ(CRC16ofBuffer(d, 0, crcCCITT), 0xFFFF);
  EXPECT_EQ(CRC16ofBuffer(d, -5, crcCCITT), 0xFFFF);
  // CRC-32 starts from all ones and inverts at the end, so with no bytes in between the two cancel
  // out and the result is 0.
  EXPECT_EQ(CRC32ofBuffer(d, 0), 0);
  EXPECT_EQ(CRC32ofBuffer(TBytes{}, 0), 0);
}

TEST(CRC, CountBeyondTheBufferIsCutToItsLength) {
  TBytes d = Bytes("123456789");
  // The count may exceed the vector: 1000 is cut to the 9 bytes present and gives the ordinary
  // check value.
  EXPECT_EQ(static_cast<Cardinal>(CRC32ofBuffer(d, 1000)), 0xCBF43926u);
  EXPECT_EQ(CRC16ofBuffer(d, 1000, crcZModem), 0x31C3);
}

TEST(CRC, LengthsAroundTheEightByteSteps) {
  // Expected values from python3: zlib.crc32, binascii.crc_hqx(b, 0) and crc_hqx(b, 0xFFFF)
  // over the first n bytes of Pattern.
  struct Case {
    int n;
    Cardinal crc32;
    Word xmodem, ibm3740;
  };
  // Divided by eight, these lengths leave 0, 1 or 7 bytes over: 64 leaves none, 65 leaves one and
  // 63 leaves seven. An error in handling whole groups or the leftover bytes therefore shows up in
  // some row.
  const Case cases[] = {
      {1, 0x4C667A2E, 0x70E7, 0x9117},   {7, 0x3E483922, 0xD0CA, 0x2104},
      {8, 0xA7560428, 0xFC53, 0xCD6D},   {9, 0xCA12FEFE, 0x6363, 0x7B11},
      {15, 0x8F77FABB, 0x0267, 0x4CA4},  {16, 0x0636A895, 0x0D37, 0x673D},
      {17, 0x71B8D951, 0x7955, 0xBEB9},  {63, 0x794B269D, 0xDE67, 0x4D02},
      {64, 0x84C86088, 0x7951, 0xAF8B},  {65, 0x34E57BEC, 0x1715, 0x66AE},
      {127, 0x4A84318A, 0xA56B, 0xEB32}, {128, 0x9C4CE8E8, 0x63E1, 0x93EB},
      {129, 0x0F93DFAC, 0x5CAA, 0xB9B5}, {255, 0x50A22B05, 0xD626, 0x30FA},
      {256, 0x0CE9D363, 0xF19D, 0xB075},
  };
  // The buffer is longer than the largest count, 256, so the count argument alone decides how many
  // bytes enter the checksum.
  TBytes p = Pattern(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(static_cast<Cardinal>(CRC32ofBuffer(p, c.n)), c.crc32);
    EXPECT_EQ(CRC16ofBuffer(p, c.n, crcZModem), c.xmodem);
    EXPECT_EQ(CRC16ofBuffer(p, c.n, crcCCITT), c.ibm3740);
  }
}

TEST(CRC, SingleStepsAreTheTableStepsOfThePolynomials) {
  // From a zero register one step with byte 1 gives table entry 1: the polynomial itself for the
  // MSB-first CRC-16 (0x1021) and, for the reflected CRC-32, 0x77073096 (0xEDB88320 shifted
  // through seven more zero bits, worked by hand from the published table).
  EXPECT_EQ(CalcNextCRC16(1, 0), 0x1021);
  EXPECT_EQ(CalcNextCRC16(0, 0x0100), 0x1021);  // (0x0100 >> 8) xor 0 = 1, 0x0100 << 8 drops out
  EXPECT_EQ(static_cast<Cardinal>(CalcNextCRC32(1, 0)), 0x77073096u);
  // The low byte of the register, here 0, selects the table entry, and the rest moves down: 0x100
  // >> 8 = 1.
  EXPECT_EQ(static_cast<Cardinal>(CalcNextCRC32(0, 0x100)), 0x1u);  // table[0] = 0, logical shift
  // The shift is logical: a register with the top bit set shifts in zeros.
  EXPECT_EQ(static_cast<Cardinal>(CalcNextCRC32(0, static_cast<Integer>(0x80000000u))),
            0x00800000u);
  // Byte-wise steps with the start value and final inversion of CRC-32 give the check value.
  Integer crc = -1;
  // CalcNextCRC32 applies neither the start value nor the final inversion, so a caller stepping
  // byte by byte supplies both: -1 is the register with all bits set, and ~crc is the inversion.
  for (char c : std::string_view("123456789")) crc = CalcNextCRC32(static_cast<Byte>(c), crc);
  EXPECT_EQ(static_cast<Cardinal>(~crc), 0xCBF43926u);
}

// ---- SHA-1 ----------------------------------------------------------------------------------

TEST(SHA1, FipsVectors) {
  // FIPS 180 examples: "abc", the 448-bit message and one million times "a".
  EXPECT_EQ(Hex(SHA1FromString(std::string_view("abc"))),
            u"A9993E364706816ABA3E25717850C26C9CD0D89D");
  // The message is 56 bytes long. Padding needs at least 9 more, a marker byte and an 8-byte
  // length, and 65 bytes no longer fit one 64-byte block, so a second block is digested.
  EXPECT_EQ(Hex(SHA1FromString(
                std::string_view("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            u"84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
  // A million bytes are exactly 15625 blocks of 64, so the padding forms a block of its own.
  EXPECT_EQ(Hex(SHA1FromString(std::string(1000000, 'a'))),
            u"34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
}

TEST(SHA1, LengthsZeroTo130AroundTheBlockBoundaries) {
  // sha1sum of the first n bytes of Pattern, n = 0..130 (covers 55, 56, 63, 64 and two blocks).
  const char* expected[] = {
      "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",  // 0
      "5D1BE7E9DDA1EE8896BE5B7E34A85EE16452A7B4",  // 1
      "7878AC025CFE0384191FF21EBB1627FD25F8A60C",  // 2
      "D2DF16B976A43628C63EA246436FCCF6D7635D09",  // 3
      "D4F9CEAADE7DA644940E6E48E5F6F3DF890012E5",  // 4
      "30B0747DFBD07A32D9C8D1DD980FA3715C61705D",  // 5
      "0E86F0B0DF735206BC8C63C98ECE2615752A583A",  // 6
      "7B5FDB60A909101741EFACCFCF4623768ED8C772",  // 7
      "090A21896CC276EA75ECAE78AF863A34CB135E1E",  // 8
      "9750943838C5A41CE8324080D24C1C83B5D1DDAE",  // 9
      "975FA4A481DDB865543AA46B4215ABCE0867415E",  // 10
      "EE99D55549E856AF7D230F17AEAB852297174F6F",  // 11
      "527C9AAC039E4100422EF17C4C31439FCD2ED067",  // 12
      "07BEFD60125F9D2BE5D1CC5C78EB1307AF0A7F98",  // 13
      "139710C70C7560646711EE1F9FEE2B75EF959C3E",  // 14
      "4508EC78DB0DEC110697F0A89F3FEA668C45C1E6",  // 15
      "5884F1F093C6DC6A7DF8DAB75D43D5748C6DD583",  // 16
      "0DE0CCD6C9688FC89864747B6E86B924294C6838",  // 17
      "96E3D5678470C65732139E7258E0FBE9BDED4954",  // 18
      "2DEF2581A20F472AE671840E4510EFC76A45BD75",  // 19
      "6ADB00ACC942E8F09009D3EDEFB763DF7046D6E4",  // 20
      "8ED8C70C44CD332747E115C148E202BE6A5AC11F",  // 21
      "52FAB989DF29C762C730822E5B4F3E581FA83538",  // 22
      "0A479E663A8AA605AF3C940D34473FC6A9F608AF",  // 23
      "9781F9C5E30EE04D7E34F3B67270438FBB0E8CAB",  // 24
      "19FF4253E8FAA698D1BD4E7860DA45F38DF1AEE5",  // 25
      "DDF4E79DF3A624427B473B43D0F762A9128EE0B1",  // 26
      "282D5C7BA20281C5862C5DFEC06AC09B02BC9028",  // 27
      "0545246C1176EC07A5C76DA77DC0B47D658BD58C",  // 28
      "2D77DE3600A1A02C27F113247055A1288F85F21E",  // 29
      "A8E474F565CA3ED1C6C5DC8B8DDECB52E25F2EE3",  // 30
      "8A3CFAB36A8E4E5510D5800DD0063725F29C614F",  // 31
      "4A9F58DA1BAC35A4D50E87DC0F9E49F3A740192F",  // 32
      "B28AFC2DFA3C4884E18F7C7D943DFAD7647A389B",  // 33
      "77260E68115B3238848446189D3E8058F82A08EA",  // 34
      "64E36D9226E117D413FBBC9B0D2506C6E6588A1E",  // 35
      "CC4B77F45D09F88399625712A877E8C7DDEFCEDE",  // 36
      "4ABA15B96465339C44CD4C633B0F88F889298D38",  // 37
      "6DAE0FBB08600217DC4D3A572506DA98B5259237",  // 38
      "DBD96A88971E828294E76676C6CC7B7C8D5DD705",  // 39
      "50ECE239FB3DAF7330821CC85D2BAE03FCB27FA3",  // 40
      "E59D729C6E8445387DE15CE274AF9A65F9751557",  // 41
      "4DEACBBF65843C9BB338C266C3E291F70EAD30C3",  // 42
      "815EF303FDB28E94299B6FCF3EFA8D7F469B2C8F",  // 43
      "B66B61CF262D2A8926C28BDCD33FE66892BD134E",  // 44
      "177D0EE82815C1D1E83B6D0D923E47CC4EF9CA03",  // 45
      "131814FD29A1B2D86EF58667156F102AB8D3AF4B",  // 46
      "FABB661BE319D4ED390CF5E23EDB7B680A4EE663",  // 47
      "0796640C41BEBEF2C7920F1015483E8E45A600C3",  // 48
      "B428EC560CF367CB4386371AA88C2C55AE291A12",  // 49
      "7F4AA52203322F756B073B2802277D0ADD9BDD87",  // 50
      "E9F34B4F49C516A758F2283CB5B6528B10D07770",  // 51
      "4962B732EA68858BE5CCD40469422CF32DD5D7B7",  // 52
      "9B13B43B467C30AF032111A01964CBFA91C22F12",  // 53
      "D55036939DD1F1B82217B436FD60B32B5D015AB1",  // 54
      "749BBEFB28EDC4638B28B2B9A9E03AB9A4032B90",  // 55
      "A5B6E9C29D201C774753FF8E7FB64931656F5E63",  // 56
      "EB0737BED5451790722B2DF351829CE117E3D9DD",  // 57
      "6F139FAD1AE8BA7233BF48BE73EED09D469CA735",  // 58
      "150327206B90A9129013CEBCE50CCFCBAE9CD53D",  // 59
      "86EA3D4E8C9A086EE3D01AF2C614CD463E3AA969",  // 60
      "E38613EE100936FADBFF7CEDD2EF467868D79032",  // 61
      "0C7A70093FD6A9D8C0EE69571185F7A3334D5F9A",  // 62
      "D1A454409359FC372B4D22B3CEA6488D6BA1BE00",  // 63
      "39A0D8B645AD85F1F976731ED112AC9455E28B78",  // 64
      "D0C96E18890114A14716E9686528D2E3FDBA8D9E",  // 65
      "92DD5FD255E87DE53CF6A7771CBB1130F52EA24B",  // 66
      "906F093CACD2CE78B8496C3BED7D6BACDD92EA0C",  // 67
      "D8CF76C08D523B04919A72ED459C111A370B02CE",  // 68
      "5C4B40E6FA54508CC31FE6DE86F4CB2A66BD5E53",  // 69
      "E5B80B9AB19552E389496FCA5DFF8F27ACA7F240",  // 70
      "64AA38CD51D7F21E8E1A80DE8112DD0658DD63D8",  // 71
      "0FC775C234D6C8448A3678E209C1B13AEF9287E9",  // 72
      "27A2A1FEA010CF2C1108E5DD4BDBA043D587E073",  // 73
      "3A9E0307C3DE796B815542B3D0C90B61A5203EE9",  // 74
      "7B0C0B3A6E961B371A5080CEF54220A30A9AFA39",  // 75
      "35E5AA233C9F7D5D5F4095F10A7EB2386463714A",  // 76
      "5EC5F3CD53F4D8D2812E925971169AAE05CA00F5",  // 77
      "9844DBB7E5438DAD535B3CC267FDA22915094DDC",  // 78
      "8857E00278B786A9A1BD1A5C00CA81CEEA1183C6",  // 79
      "D46F1ABAC4E4C1437BA50751CD0F07DDA03D8CBD",  // 80
      "F23F0E200CD3ADDC10856D5516CFFCEF136CBC8F",  // 81
      "9D3C1709D9F47EAF1648B1E9BFF9F8FA9392C70E",  // 82
      "2ADCC5A0476B9515CD32F6F385F6947C9B8C57DF",  // 83
      "8B97FC8197D94C55F3C41FF380638944A0663870",  // 84
      "3E864C1C7AD899444CACD46E395788E3DAB4BA2A",  // 85
      "2CB97FF3028DAC2FE801CC3F0F1D7FEBBC488538",  // 86
      "E3636B2B64F8558B204F41DB4FA426E9C91D5E64",  // 87
      "62AD6E1F0A7E3B265368770C8190874C1CDAD0AE",  // 88
      "AF07C561D91D82E46109B0AAB65E1D4FF4855ADB",  // 89
      "38590DA98C032DACF8F5C243B822A11D35D82781",  // 90
      "2F710782948AA2118D8C8AAD53EF0EB358DAB3AB",  // 91
      "CDE050590EFE5BF54F7587DFDC121AE9C50738FB",  // 92
      "F2D4B1262CA216F4AEE403A20D7C437E8ACF483A",  // 93
      "F620A42282907D04CE5C903F854F344353BCB777",  // 94
      "0BB5F88272722DDC29C25568D42914813F6DE17C",  // 95
      "76E26FF288E11EF8EDF9312A5E7EE9BF0C50CF43",  // 96
      "D84D70748D2EE2EA756F963C5CF49B587059C4A9",  // 97
      "55DAA3807DB216E0A35AFBF8C4F9FD6DE165319D",  // 98
      "E9A44FABC5FFF0912A4B281AEC98410137E8DA8B",  // 99
      "24CC0E3734497F698400621736077D9EB76DA6A9",  // 100
      "906E0268163374E07BF4ECB4DAE03B734F44AE40",  // 101
      "2877FA097B9C2580071933E6106B7B608C70CD60",  // 102
      "D66CF6CAD0D6D1C10061F29EC20A79CF507EFFAC",  // 103
      "55E2D15C1D7E04FE1C3FC1BCA464F6737958B7AF",  // 104
      "5FD9EACD785E626E3E8B72E1D4F7DA20DB61FAD4",  // 105
      "A5A7F6E4493A4CB51C34A4A7519E6F83F864FDDB",  // 106
      "6BDBBBE5295FEE5739A7E4747716CE88B06CBE84",  // 107
      "E099ACD9514668911E336732EEE09848B1FC319F",  // 108
      "41080F14C6CBDEBBC5FE633B26F27A95CDDE775C",  // 109
      "4C602D8D85A4F13AC1A30F9CAE0C425F9D9FDE00",  // 110
      "B7B42D19AE6BE209C36EFE0C5DFE5BDE4D306C43",  // 111
      "11E920CD4ED45C60C05A916E48A942F9E39C770B",  // 112
      "2A7237734453EDB508687D4FCEC7E027F10BE533",  // 113
      "B5D4DFBD4CED11E3134EBEEDB5233E57BFB82CCC",  // 114
      "6444CD62A8468402FFDD46685CE21E337A238CE6",  // 115
      "4F8620D09AA7A1F131DCA718D89E74D9476611FE",  // 116
      "E180F5F16991AA42BD46D35773A9C8FB4172BEDB",  // 117
      "9D8202FB77261222D9171118FC9EE72A1C567454",  // 118
      "562ECF8A430F8E1056E3619BAE33628E9A1D0A4E",  // 119
      "353F6D2BF0E91AA91B74A2E0B3F297510F7D825F",  // 120
      "851880FF7ADEA68AF146CD4FB9214F491B4FF8D7",  // 121
      "843C30316B74E98E9C38C11FF275BBDC7B69E46D",  // 122
      "9BFB90E2ACD16502945AF378546BCC419C4BCFB4",  // 123
      "EBBC830BD617B41A71E8CDC8884197075E7CE856",  // 124
      "DCCF4BD5FDFCAECBD3BC4C140988452284DA9978",  // 125
      "60FC5D6A45F329C5D4C4EA95E9A4082054D201B4",  // 126
      "BEBC42D2D3D1E5FB8AD8895C2DCEF2D68A6C279A",  // 127
      "0060F2A7E34B6E4D459F560197EF93243732A400",  // 128
      "3A16082D1BF09B604907EC6908B9893CA3E937C0",  // 129
      "6A259313B592F17840CDE208EED964698DF0148A",  // 130
  };
  // With 9 bytes of padding, 55 bytes just fill one block (55 + 9 = 64) and 56 need a second. The
  // same step comes again at 119 and 120 bytes, where a third block begins.
  TBytes p = Pattern(130);
  // n is both the input length and the index into expected, so the loop bound and the 131 table
  // rows must change together; the plain array has no bounds check.
  for (std::size_t n = 0; n <= 130; ++n) {
    SCOPED_TRACE(n);
    // The copy holds exactly n bytes, with no terminator behind them. For n = 0 the vector's data
    // pointer may be null, so this also passes an empty view without a usable address.
    TBytes part(p.begin(), p.begin() + n);
    EXPECT_EQ(StringToUtf8(Hex(SHA1FromString(AsText(part)))), expected[n]);
  }
}

TEST(SHA1, UnicodeTextIsDigestedAsItsUtf16BytesLowByteFirst) {
  // Digests of the byte strings, from python3 hashlib.sha1.
  struct Case {
    // The same text in three forms: as UTF-16, as the bytes it occupies with the low byte first,
    // and as the digests expected from the two string routines.
    String text;
    std::string_view utf16Bytes;
    const char16_t* full;
    const char16_t* old;  // first Length(text) bytes of the image
  };
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded zero bytes; built from a plain char pointer, the view would
  // stop after "a". Each text of n characters has 2n bytes, of which SHA1FromStringOLd digests the
  // first n: 3 of 6 for "abc", 2 of 4 for the second text.
  const Case cases[] = {
      {u"abc", "a\0b\0c\0"sv, u"9F04F41A848514162050E3D68C1A7ABB441DC2B5",
       u"4A3DEC2D1F8245280855C42DB0EE4239F917FDB8"},  // old: the bytes a, 0, b
      {u"\u20ACx", "\xAC\x20x\0"sv, u"8A9A828E8A9B90165855A2CB753ED1ECE5D93F0E",
       u"CB73F8A8DC63786596BE419DB0C652C9B70C9421"},  // old: the bytes AC 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(Hex(SHA1FromString(StringView(c.text))), c.full);
    // Digesting the hand-written byte image through the byte overload must give the same result,
    // which ties the expected byte order to the bytes listed in the table and not only to the
    // digest.
    EXPECT_EQ(SHA1FromString(StringView(c.text)), SHA1FromString(c.utf16Bytes));
    EXPECT_EQ(Hex(SHA1FromStringOLd(c.text)), c.old);
    // The two routines are not interchangeable: for non-empty text a digest made by one does not
    // match the other.
    EXPECT_NE(SHA1FromStringOLd(c.text), SHA1FromString(StringView(c.text)));
  }
}

TEST(SHA1, EmptyInputsAllGiveTheDigestOfNoBytes) {
  const String empty = u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";
  EXPECT_EQ(Hex(SHA1FromString(StringView(u""))), empty);
  EXPECT_EQ(Hex(SHA1FromStringOLd(u"")), empty);
  EXPECT_EQ(Hex(SHA1FromString(std::string_view(""))), empty);
}

TEST(SHA1, DigestToHexWritesFortyUpperCaseDigitsByteZeroFirst) {
  TSHACode d{};
  // The bytes run from 15 to 15 + 11 * 19 = 224, so none overflows and all twenty differ; a
  // swapped or dropped byte would change the text.
  for (int i = 0; i < 20; ++i) d[i] = static_cast<Byte>(0x0F + 0x0B * i);
  String h = SHA1DigestToHex(d);
  ASSERT_EQ(h.size(), 40u);
  // The first byte is below 0x10, so this also checks that its leading zero is written; without it
  // the text would be shorter than 40 digits.
  EXPECT_EQ(h.substr(0, 6), u"0F1A25");  // 0x0F, 0x1A, 0x25
  EXPECT_EQ(h.substr(38), u"E0");        // 15 + 11 * 19 = 224 = 0xE0
  TSHACode ff;
  ff.fill(0xFF);
  EXPECT_EQ(SHA1DigestToHex(ff), String(40, u'F'));
}

// ---- streams and files ----------------------------------------------------------------------

// A scratch folder of the test, removed at its end.
class ChecksumFiles : public ::testing::Test {
 protected:
  // Writes content under name in the test's folder, replacing a file of that name, and returns the
  // full path in the String form that the checksum routines take.
  String Write(const std::string& name, const TBytes& content) {
    auto path = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the path is returned, so the caller reads the complete content.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return Utf8ToString(path.string());
  }
  // Only a path is built here. It stays missing as long as no test passes "missing.bin" to Write.
  String Missing() { return Utf8ToString((dir_ / "missing.bin").string()); }
  // Must be declared before dir_, because members are initialised in declaration order and dir_
  // takes its value from temp_.Path().
  const test::TempDir temp_;
  const std::filesystem::path dir_{temp_.Path()};
};

TEST_F(ChecksumFiles, CRC32AndSHA1OfFilesAroundTheBlockSize) {
  // python3: zlib.crc32 and hashlib.sha1 of the first n bytes of Pattern.
  struct Case {
    int n;
    Cardinal crc;
    const char16_t* sha1;
  };
  // The lengths lie one below, at and one above 4096, then well into a second block: 5000 = 4096 +
  // 904. The row for 0 checks that an empty file gives the same results as an empty buffer.
  const Case cases[] = {
      {0, 0x00000000, u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {4095, 0x7B3F9134, u"934544EFC5884E5F54ADE97342528873811D5E83"},
      {4096, 0x5D1C4EE3, u"2C177F7CC0E199DAB44868AC2D42A03814E38E75"},
      {4097, 0x7538D5A2, u"188259446CD63CD102F7C7B3DEAF9DC844E442CE"},
      {5000, 0x8AD9F129, u"26C1E1B8A2F0C90B01EC3BFCBC80D58806738D47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The length is part of the name, as in f4096, so each case reads a file of its own.
    String name = Write("f" + std::to_string(c.n), Pattern(c.n));
    EXPECT_EQ(static_cast<Cardinal>(CalcCRC32ofFile(name)), c.crc);
    EXPECT_EQ(Hex(SHA1FromFile(name)), c.sha1);
  }
  // The check value through a file as well.
  String check = Write("check", Bytes("123456789"));
  EXPECT_EQ(static_cast<Cardinal>(CalcCRC32ofFile(check)), 0xCBF43926u);
}

TEST_F(ChecksumFiles, MissingFiles) {
  // A result of 0 is ambiguous: an empty file, a missing one, a folder and a read error all give
  // it. A caller that must tell them apart has to check the file separately.
  EXPECT_EQ(CalcCRC32ofFile(Missing()), 0);  // as for an empty file, nothing raised
  EXPECT_EQ(CalcCRC32ofFile(Utf8ToString(dir_.string())), 0);  // a folder cannot be read
  // SHA1FromFile has no value reserved for failure, so a file that cannot be opened is reported by
  // an exception naming the path.
  KYT_EXPECT_RAISES(SHA1FromFile(Missing()), EFOpenError,
                    u"Cannot open file \"" + Missing() + u"\". No such file or directory");
}

// A read error anywhere in the file (before the first block, at a block's end, inside a block,
// before the last byte): CalcCRC32ofFile gives 0, SHA1FromFile raises; neither gives the
// checksum of the bytes read before it (the CRCs of those prefixes are in the table above).
TEST_F(ChecksumFiles, ReadErrorsGiveNoChecksumOfThePartRead) {
  const String name = Write("f", Pattern(5000));
  // If the bytes before the error were digested, 4096 would give 0x5D1C4EE3 and 4097 would give
  // 0x7538D5A2. At 0 the CRC of nothing is 0 as well, so there the SHA-1 check carries the proof.
  for (const std::int64_t At : {0, 4096, 4097, 4999}) {
    SCOPED_TRACE(At);
    // The fault lasts for one pass of the loop: it is destroyed at the end of the body, before the
    // next offset is set up.
    const test::TReadFault Fault(StringToUtf8(name), At);
    EXPECT_EQ(CalcCRC32ofFile(name), 0);
    KYT_EXPECT_RAISES(SHA1FromFile(name), EReadError,
                      u"Cannot read file \"" + name + u"\". Input/output error");
    // Two routines read the file, so at least two reads must have failed. This shows that the
    // injected fault was really reached and that the 0 above did not come from something else.
    EXPECT_GE(Fault.Failures(), 2);
  }
  // With the last fault gone the unchanged file gives its full checksum again, so the failures
  // above came from the faults and not from the file.
  EXPECT_EQ(static_cast<Cardinal>(CalcCRC32ofFile(name)), 0x8AD9F129u);
}

TEST(SHA1, StreamIsDigestedFromItsPositionAndLeftAtItsEnd) {
  TMemoryStream m;
  TBytes p = Pattern(5000);
  m.WriteBuffer(p.data(), 5000);
  // Writing leaves the position behind the last byte, so nothing remains to be read and the digest
  // is that of no bytes.
  EXPECT_EQ(Hex(SHA1FromStream(m)), u"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");  // at its end
  m.SetPosition(1000);
  // python3: hashlib.sha1 of Pattern bytes 1000..4999.
  EXPECT_EQ(Hex(SHA1FromStream(m)), u"77A0FAFCAA25A54B71C35B0CCE170E6617C0BAF6");
  // Only the 4000 bytes from 1000 on were digested, but the position is absolute and ends at 5000.
  EXPECT_EQ(m.Position(), 5000);
  // The call before left the stream at its end, so it must be rewound for a digest of the whole
  // content. The result equals the one for the 5000-byte file in the table above.
  m.SetPosition(0);
  EXPECT_EQ(Hex(SHA1FromStream(m)), u"26C1E1B8A2F0C90B01EC3BFCBC80D58806738D47");
}

}  // namespace
}  // namespace kyt
