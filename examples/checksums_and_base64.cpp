// Checksums, digests and Base64 as an application uses them: CRC-16, CRC-32 and SHA-1 of short
// texts, each beside its published check value, and a text coded to Base64 and back.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

using namespace kyt;

namespace {
TBytes BytesOf(std::string_view s) {
  return TBytes(s.begin(), s.end());
}

std::string Hex(const TSHACode& Digest) {
  return StringToUtf8(SHA1DigestToHex(Digest));
}

// The bytes of a memory stream as text.
std::string Text(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}
}  // namespace

int main() {
  // "123456789" is the text on which every CRC catalogue publishes its check values.
  const TBytes Check = BytesOf("123456789");
  std::printf("checksums of \"123456789\" (published check values in brackets):\n");
  std::printf("  CRC-16, ZModem (XMODEM)    %04X      [31C3]\n",
              CRC16ofBuffer(Check, 9, crcZModem));
  std::printf("  CRC-16, CCITT (start FFFF) %04X      [29B1]\n", CRC16ofBuffer(Check, 9, crcCCITT));
  std::printf("  CRC-32 (zlib, Ethernet)    %08X  [CBF43926]\n",
              static_cast<std::uint32_t>(CRC32ofBuffer(Check, 9)));

  // FIPS 180 gives the digest of "abc" as its first example.
  std::printf("SHA-1 of \"abc\"\n  %s\n  [A9993E364706816ABA3E25717850C26C9CD0D89D]\n",
              Hex(SHA1FromString(std::string_view("abc"))).c_str());
  // A String is UTF-16: its digest covers two bytes per character, so it differs.
  std::printf("SHA-1 of the UTF-16 text u\"abc\" (bytes 61 00 62 00 63 00)\n  %s\n",
              Hex(SHA1FromString(StringView(u"abc"))).c_str());

  // Base64 of RFC 4648's example "foobar", then decoded again.
  TMemoryStream Plain, Coded, Decoded;
  Plain.WriteBuffer("foobar", 6);
  Plain.SetPosition(0);
  EncodeBase64(Plain, Coded, false);
  Coded.SetPosition(0);
  const Integer Status = DecodeBase64(Coded, Decoded);
  std::printf("Base64 of \"foobar\": %s [Zm9vYmFy], decoded: \"%s\" (status %d, 0 = valid)\n",
              Text(Coded).c_str(), Text(Decoded).c_str(), Status);
  return 0;
}
