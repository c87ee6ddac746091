// Values, lines and whole-stream readers on TStream, and TMixedFStream.
#include "core/KYT_streams.h"

#include <algorithm>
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
  if (Coding != TStreamText::LowByte) {
    // The code page's bytes (a character beyond U+FFFF is one '?') or UTF-8, in blocks.
    const std::string bytes =
        Coding == TStreamText::CodePage ? StringToAnsi(Text) : StringToUtf8(Text);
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

bool IsLineEndByte(char c) {
  return c == '\r' || c == '\n';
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

namespace detail {

std::size_t FindLineEnd(Integer LineEndMode, const char* p, std::size_t n, int Prev) {
  // Modes 3 and 4: the first Want whose preceding byte is After.
  auto After = [p, n, Prev](char Want, int Before) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto* at = static_cast<const char*>(std::memchr(p + i, Want, n - i));
      if (at == nullptr) return n;
      i = static_cast<std::size_t>(at - p);
      if ((i == 0 ? Prev : static_cast<Byte>(p[i - 1])) == Before) return i;
    }
    return n;
  };
  const char* at = nullptr;
  switch (LineEndMode) {
    case 0:
      at = static_cast<const char*>(std::memchr(p, '\n', n));
      break;
    case 1:
      at = static_cast<const char*>(std::memchr(p, '\r', n));
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
      return n;
    case 3:
      return After('\r', '\n');
    case 4:
      return After('\n', '\r');
    default:
      return n;
  }
  return at == nullptr ? n : static_cast<std::size_t>(at - p);
}

bool TakeLineBytes(TByteWindow& Window, Integer LineEndMode, std::string& Spill,
                   std::string_view& Line) {
  bool spilled = false;
  int prev = -1;
  for (;;) {
    if (Window.Size() == 0 && !Window.More()) break;
    const char* p = Window.Data();
    const std::size_t n = Window.Size();
    const std::size_t end = FindLineEnd(LineEndMode, p, n, prev);
    if (end < n) {
      if (spilled) {
        Spill.append(p, end + 1);
        Line = Spill;
      } else {
        Line = std::string_view(p, end + 1);
      }
      Window.Consume(end + 1);
      return true;
    }
    // The line goes on behind the window: keep its bytes and read further.
    if (!spilled) Spill.clear();
    spilled = true;
    Spill.append(p, n);
    prev = static_cast<Byte>(p[n - 1]);
    Window.Consume(n);
  }
  Line = spilled ? std::string_view(Spill) : std::string_view();
  return false;
}

}  // namespace detail

namespace {
// Each byte as the character of its code.
String ByteChars(std::string_view Bytes) {
  String s(Bytes.size(), u'\0');
  for (std::size_t i = 0; i < Bytes.size(); ++i) s[i] = static_cast<Byte>(Bytes[i]);
  return s;
}
}  // namespace

String ReadLnStream(TStream& Stream, bool& EndOfStream, Integer LineEndMode, TStreamText Coding) {
  return detail::WithStreamWindow(Stream, [&](detail::TByteWindow& Window) {
    std::string spill;
    std::string_view line;
    EndOfStream = !detail::TakeLineBytes(Window, LineEndMode, spill, line);
    // Up to two trailing CR/LF go with the line end; they are the same bytes in both codings.
    if (!EndOfStream)
      for (int k = 0; k < 2 && !line.empty() && IsLineEndByte(line.back()); ++k)
        line.remove_suffix(1);
    return StreamText(line, Coding);
  });
}

String StreamText(std::string_view Bytes, TStreamText Coding) {
  switch (Coding) {
    case TStreamText::CodePage:
      return AnsiToString(Bytes);
    case TStreamText::Utf8:
      return Utf8OrAnsiToString(Bytes);
    default:
      return ByteChars(Bytes);
  }
}

namespace {

bool TakeLineAnyEnd(detail::TByteWindow& Window, std::string& Line) {
  std::string spill;
  std::string_view v;
  const bool ended = detail::TakeLineBytes(Window, 2, spill, v);
  const bool crEnd = ended && v.back() == '\r';
  if (ended) v.remove_suffix(1);
  Line.assign(v);  // before More() below, which may move the window's bytes
  // The LF of a CR LF pair.
  if (crEnd && (Window.Size() > 0 || Window.More()) && Window.Size() > 0 &&
      Window.Data()[0] == '\n')
    Window.Consume(1);
  return ended || !Line.empty();
}

}  // namespace

bool TakeUtf8ByteOrderMark(TextFile& F) {
  while (F.Buffered().size() < 3 && F.ReadAhead()) {
  }
  if (!F.Buffered().starts_with("\xEF\xBB\xBF")) return false;
  F.Consume(3);
  F.SetUtf8Input(true);
  return true;
}

bool ReadLnBytes(TextFile& F, std::string& Line) {
  const std::unique_ptr<detail::TByteWindow> w = detail::TextFileWindow(F);
  const bool got = TakeLineAnyEnd(*w, Line);
  w->Finish();
  return got;
}

bool ReadLnBytes(TStream& Stream, std::string& Line) {
  return detail::WithStreamWindow(
      Stream, [&](detail::TByteWindow& Window) { return TakeLineAnyEnd(Window, Line); });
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
  return ByteChars(RestOfStream(Stream));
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
  // Bytes read ahead lie before the end. When none are, a read tells: a file of /proc says its
  // size is 0 and a pipe has none, yet both hold bytes. A stream that cannot be read (opened
  // for writing) answers by its position.
  if (!Buffered().empty() || ReadAhead()) return false;
  try {
    return Position() >= Size();
  } catch (const EStreamError&) {
    return true;  // a pipe at its end
  }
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
  return detail::WithStreamWindow(*this, [&](detail::TByteWindow& Window) {
    std::string spill;
    std::string_view bytes;
    detail::TakeLineBytes(Window, EOLMode, spill, bytes);
    // Printable bytes and TAB are kept, other control bytes (the line end among them) dropped.
    auto Dropped = [](char c) { return static_cast<Byte>(c) < 32 && c != 9; };
    // Most lines hold control bytes only at their end.
    while (!bytes.empty() && Dropped(bytes.back())) bytes.remove_suffix(1);
    if (std::none_of(bytes.begin(), bytes.end(), Dropped)) return ByteChars(bytes);
    String line(bytes.size(), u'\0');
    std::size_t n = 0;
    for (const char c : bytes) {
      line[n] = static_cast<Byte>(c);
      n += !Dropped(c);
    }
    line.resize(n);
    return line;
  });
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
