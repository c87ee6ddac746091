// The platform's number parsers on arbitrary text: StrToFloat and StrToInt / StrToInt64 with
// their Try forms, as when a program reads numbers typed by a user or stored in a file; the
// byte form of TryStrToFloat beside the text form of the same bytes.
#include <cstring>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const kyt::String s = kyt::fuzz::TextOf(Data, Size);
  double d = 0;
  kyt::Integer i = 0;
  kyt::Int64 i64 = 0;
  const bool okFloat = kyt::TryStrToFloat(s, d);
  const bool okInt = kyt::TryStrToInt(s, i);
  const bool okInt64 = kyt::TryStrToInt64(s, i64);
  // The byte form reads the bytes as the text form reads their code-page characters.
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  double a = 0, b = 0;
  const bool okText = kyt::TryStrToFloat(kyt::AnsiToString(Bytes), a);
  if (kyt::TryStrToFloat(Bytes, b) != okText || std::memcmp(&a, &b, sizeof a) != 0)
    __builtin_trap();
  try {
    kyt::StrToFloat(s);
    if (!okFloat) __builtin_trap();  // the raising form must agree with the Try form
  } catch (const kyt::EConvertError&) {
    if (okFloat) __builtin_trap();
  }
  try {
    kyt::StrToInt(s);
    if (!okInt) __builtin_trap();
  } catch (const kyt::EConvertError&) {
    if (okInt) __builtin_trap();
  }
  try {
    kyt::StrToInt64(s);
    if (!okInt64) __builtin_trap();
  } catch (const kyt::EConvertError&) {
    if (okInt64) __builtin_trap();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
