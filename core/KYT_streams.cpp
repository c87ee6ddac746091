// Values, lines and whole-stream readers on TStream, and TMixedFStream.
#include "core/KYT_streams.h"

#include <cfloat>
#include <cstring>

#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"

namespace kyt {

static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 format");

namespace {

constexpr Int64 kExtendedBytes = 10;

// One byte per character (the low byte, or the code page's byte), in blocks of at most 4096
// bytes.
void WriteTextBytes(TStream& Stream, const String& Text, TStreamText Coding) {
  if (Coding == TStreamText::CodePage) {
    // The code page's bytes (a character beyond U+FFFF is one '?'), in blocks.
    const AnsiString bytes = StringToAnsi(Text);
    for (std::size_t i = 0; i < bytes.size(); i += 4096)
      Stream.WriteBuffer(bytes.data() + i,
                         static_cast<Int64>(std::min<std::size_t>(bytes.size() - i, 4096)));
    return;
  }
  char buf[4096];
  std::size_t i = 0;
  while (i < Text.size()) {
    std::size_t n = std::min(Text.size() - i, sizeof buf);
    for (std::size_t k = 0; k < n; ++k) buf[k] = static_cast<char>(Text[i + k] & 0xFF);
    Stream.WriteBuffer(buf, static_cast<Int64>(n));
    i += n;
  }
}

void WriteLowBytes(TStream& Stream, const String& Text) {
  WriteTextBytes(Stream, Text, TStreamText::LowByte);
}

// Reads exactly Count bytes; false (the bytes that were there consumed) when fewer are left.
bool ReadExactly(TStream& Stream, void* Buffer, Int64 Count) {
  try {
    Stream.ReadBuffer(Buffer, Count);
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

template <typename T>
T ReadValue(TStream& Stream, bool& Error) {
  T v{};
  Error = !ReadExactly(Stream, &v, sizeof v);
  return v;
}

Extended ReadExtendedValue(TStream& Stream, bool& Error) {
  Extended v = 0;  // the 6 padding bytes of the in-memory value stay zero
  Error = !ReadExactly(Stream, &v, kExtendedBytes);
  return v;
}

bool IsLineEndChar(Char c) {
  return c == u'\r' || c == u'\n';
}

}  // namespace

// ---- values and lines -----------------------------------------------------------------------

void WriteStringStream(TStream& Stream, const String& Text, TStreamText Coding) {
  WriteTextBytes(Stream, Text, Coding);
}

void WriteLnStream(TStream& Stream, const String& Text, TStreamText Coding) {
  WriteTextBytes(Stream, Text, Coding);
  Stream.WriteBuffer("\r\n", 2);
}

void WriteExtendedToStream(TStream& Stream, Extended x) {
  Stream.WriteBuffer(&x, kExtendedBytes);
}
void WriteDoubleToStream(TStream& Stream, Double x) {
  Stream.WriteBuffer(&x, sizeof x);
}
void WriteSingleToStream(TStream& Stream, Single x) {
  Stream.WriteBuffer(&x, sizeof x);
}
void WriteLongintToStream(TStream& Stream, LongInt n) {
  Stream.WriteBuffer(&n, sizeof n);
}

String ReadLnStream(TStream& Stream, bool& EndOfStream, Integer LineEndMode, TStreamText Coding) {
  const bool codePage = Coding == TStreamText::CodePage;
  detail::TStreamByteSource src(Stream);
  String line;
  Byte b;
  int prev = -1;
  EndOfStream = true;
  while (src.GetByte(b)) {
    // CR and LF are the same characters in both codings.
    line += codePage ? AnsiCharToChar(b) : static_cast<Char>(b);
    if (detail::EndsLine(LineEndMode, b, prev)) {
      EndOfStream = false;
      break;
    }
    prev = b;
  }
  if (!EndOfStream) {
    for (int k = 0; k < 2 && !line.empty() && IsLineEndChar(line.back()); ++k) line.pop_back();
  }
  return line;
}

Extended ReadExtendedFromStream(TStream& Stream, bool& Error) {
  return ReadExtendedValue(Stream, Error);
}
Double ReadDoubleFromStream(TStream& Stream, bool& Error) {
  return ReadValue<Double>(Stream, Error);
}
Single ReadSingleFromStream(TStream& Stream, bool& Error) {
  return ReadValue<Single>(Stream, Error);
}
LongInt ReadLongintFromStream(TStream& Stream, bool& Error) {
  return ReadValue<LongInt>(Stream, Error);
}

bool FindInStream(TStream& Stream, Byte Ch) {
  detail::TStreamByteSource src(Stream);
  Byte b;
  while (src.GetByte(b))
    if (b == Ch) return true;
  return false;
}

namespace {
std::string RestOfStream(TStream& Stream) {
  std::string bytes;
  char buf[4096];
  for (;;) {
    Int64 n = Stream.Read(buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}
}  // namespace

String StreamAsString(TStream& Stream) {
  std::string bytes = RestOfStream(Stream);
  String s(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<Char>(static_cast<Byte>(bytes[2 * i]) |
                             (static_cast<Byte>(bytes[2 * i + 1]) << 8));
  return s;
}

String StreamAsByteString(TStream& Stream) {
  std::string bytes = RestOfStream(Stream);
  String s(bytes.size(), u'\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<Byte>(bytes[i]);
  return s;
}

String ReadStreamUntil(TStream& Stream, const String& SearchStr, Integer& ErrCode) {
  Integer index = -1;
  String s = ReadStreamUntilTagList(Stream, {SearchStr}, index);
  ErrCode = index == 0 ? 0 : -1;
  return s;
}

Integer CountLinesInStream(TStream& Stream) {
  Integer n = 0;
  for (char c : RestOfStream(Stream))
    if (c == '\n') ++n;
  return n;
}

// ---- TMixedFStream --------------------------------------------------------------------------

bool TMixedFStream::Eos() {
  return Position() >= Size();
}

void TMixedFStream::Write(const String& AString) {
  WriteLowBytes(*this, AString);
}

void TMixedFStream::WriteLn(const String& AString) {
  WriteLowBytes(*this, AString);
  WriteBuffer("\r\n", 2);
}

void TMixedFStream::WriteDouble(Double aNum) {
  WriteBuffer(&aNum, sizeof aNum);
}
void TMixedFStream::WriteInteger(Integer aNum) {
  WriteBuffer(&aNum, sizeof aNum);
}
void TMixedFStream::WriteByte(Byte aNum) {
  WriteBuffer(&aNum, 1);
}

String TMixedFStream::ReadLn(Integer EOLMode) {
  detail::TStreamByteSource src(*this);
  String line;
  Byte b;
  int prev = -1;
  while (src.GetByte(b)) {
    if (b >= 32 || b == 9) {
      line += static_cast<Char>(b);
    } else if (detail::EndsLine(EOLMode, b, prev)) {
      break;
    }
    prev = b;
  }
  return line;
}

Double TMixedFStream::ReadDouble(bool& error) {
  return ReadValue<Double>(*this, error);
}
Extended TMixedFStream::ReadExtended(bool& error) {
  return ReadExtendedValue(*this, error);
}
Integer TMixedFStream::ReadInteger(bool& error) {
  return ReadValue<Integer>(*this, error);
}
Byte TMixedFStream::ReadByte(bool& error) {
  return ReadValue<Byte>(*this, error);
}
Integer TMixedFStream::ReadDecimal() {
  return ScanStreamDecimal(*this);
}
Double TMixedFStream::ReadFPNum(bool AllowExp, Integer DecPChar) {
  return ScanStreamFPNum(*this, AllowExp, DecPChar);
}

}  // namespace kyt
