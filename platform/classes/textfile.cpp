#include "platform/classes/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>

#include "platform/classes/streams.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

constexpr std::size_t kBufferSize = 65536;

// Windows-like codes for the common failures, so that callers can tell them apart the same
// way on every system; anything else keeps the Linux errno.
[[noreturn]] void RaiseOs(int err) {
  switch (err) {
    case ENOENT:
      throw EInOutError("File not found", 2);
    case ENOTDIR:
      throw EInOutError("Path not found", 3);
    case EACCES:
    case EPERM:
    case EISDIR:
      throw EInOutError("Access denied", 5);
    default:
      throw EInOutError(Utf8ToString(std::generic_category().message(err)), err);
  }
}

[[noreturn]] void RaiseRt(Integer code) {
  switch (code) {
    case 100:
      throw EInOutError("Read beyond end of file", 100);
    case 101:
      throw EInOutError("Disk write error", 101);
    case 102:
      throw EInOutError("File not assigned", 102);
    case 103:
      throw EInOutError("File not open", 103);
    case 104:
      throw EInOutError("File not open for input", 104);
    case 105:
      throw EInOutError("File not open for output", 105);
    default:
      throw EInOutError("Invalid numeric format", 106);
  }
}

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
  return c == '\n' || c == '\r';
}

// Blanks in front up to Width bytes (the field counts characters as they are written: a
// character beyond U+FFFF is one byte).
AnsiString PadLeft(AnsiString s, Integer Width) {
  if (Width > static_cast<Integer>(s.size()))
    s.insert(0, static_cast<std::size_t>(Width) - s.size(), ' ');
  return s;
}

}  // namespace

TextFile::~TextFile() {
  if (FHandle < 0) return;
  // The text written so far counts unless the file is left behind by an exception.
  const bool Keep = std::uncaught_exceptions() <= FUnwinding;
  if (FMode == TMode::Output && Keep) FlushBuffer();
  CloseHandle(Keep);
}

void TextFile::AssignFile(const String& FileName) {
  if (FHandle >= 0) CloseFile();
  FName = FileName;
  FAssigned = true;
}

bool TextFile::CloseHandle(bool Keep) {
  bool closed = true;
  if (FReplacement) {
    if (Keep && !FWriteFailed) {
      try {
        FReplacement->Commit();
      } catch (const Exception&) {
        closed = false;
      }
    } else {
      FReplacement->Discard();
    }
    FReplacement.reset();
  } else {
    closed = ::close(FHandle) == 0;
  }
  FWriteFailed = false;
  FHandle = -1;
  FMode = TMode::Closed;
  FBuf = std::string();
  FIn.reset();
  FInSize = 0;
  FPos = FEnd = 0;
  FAtEnd = false;
  return closed;
}

void TextFile::Open(int flags, TMode m) {
  if (!FAssigned) RaiseRt(102);
  if (FHandle >= 0) {
    if (FMode == TMode::Output) FlushBuffer();
    CloseHandle();
  }
  const int fd = ::open(NativeFileName(FName).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) RaiseOs(errno);
  FHandle = fd;
  FMode = m;
}

void TextFile::Reset() {
  FUtf8 = false;
  FCodingNamed = false;
  Open(O_RDONLY, TMode::Input);
  // A folder opens as well; reading it fails, so refuse it now.
  try {
    Ensure(1);
  } catch (...) {
    CloseHandle();
    throw;
  }
}

void TextFile::Rewrite() {
  if (!FAssigned) RaiseRt(102);
  if (FHandle >= 0) {
    if (FMode == TMode::Output) FlushBuffer();
    CloseHandle();
  }
  int Err = 0;
  auto File = std::make_unique<TFileReplacement>(FName, Err);
  if (Err != 0) RaiseOs(Err);
  FHandle = File->Stream().Handle();
  FReplacement = std::move(File);
  FMode = TMode::Output;
  FUnwinding = std::uncaught_exceptions();
}

void TextFile::Append() {
  // The file must exist, as with Reset, but need not be readable: a log may be write-only.
  Open(O_WRONLY | O_APPEND, TMode::Output);
}

void TextFile::CloseFile() {
  if (FHandle < 0) RaiseRt(103);
  const bool output = FMode == TMode::Output;
  bool failed = output && (!FlushBuffer() || FWriteFailed);
  failed = (!CloseHandle(!failed) && output) || failed;
  if (failed) RaiseRt(101);
}

void TextFile::Flush() {
  NeedOutput();
  if (!FlushBuffer()) RaiseRt(101);
}

void TextFile::NeedInput() {
  if (FHandle < 0) RaiseRt(103);
  if (FMode != TMode::Input) RaiseRt(104);
}

void TextFile::NeedOutput() {
  if (FHandle < 0) RaiseRt(103);
  if (FMode != TMode::Output) RaiseRt(105);
}

// ---- the read buffer ----------------------------------------------------------------------------

std::string_view TextFile::Buffered() {
  NeedInput();
  return std::string_view(FIn.get() + FPos, FEnd - FPos);
}

Int64 TextFile::BytesLeft() {
  NeedInput();
  const Int64 after = detail::FileBytesAfterPosition(FHandle);
  return after < 0 ? -1 : after + static_cast<Int64>(FEnd - FPos);
}

bool TextFile::ReadAhead() {
  NeedInput();
  if (FAtEnd) return false;
  if (FPos > 0) {
    // The unread bytes move to the front, so that the buffer grows only for long stretches.
    std::memmove(FIn.get(), FIn.get() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FPos = 0;
  }
  if (FEnd == FInSize) {
    const std::size_t size = std::max(kBufferSize, 2 * FInSize);
    char* grown = static_cast<char*>(std::realloc(FIn.get(), size));
    if (grown == nullptr) throw std::bad_alloc();
    (void)FIn.release();  // moved into grown
    FIn.reset(grown);
    FInSize = size;
  }
  ssize_t n;
  do {
    n = ::read(FHandle, FIn.get() + FEnd, FInSize - FEnd);
  } while (n < 0 && errno == EINTR);
  // A read that the system refuses is no end of the file: every reader learns of it.
  if (n < 0) RaiseOs(errno);
  if (n == 0) {
    FAtEnd = true;
    return false;
  }
  FEnd += static_cast<std::size_t>(n);
  return true;
}

void TextFile::LookAhead(const std::function<bool(std::string_view)>& Take) {
  NeedInput();
  off_t At = FAtEnd ? -1 : ::lseek(FHandle, 0, SEEK_CUR);
  if (At < 0) {
    // No position to read from again (a pipe): what is read goes into the buffer.
    for (std::size_t Given = 0;;) {
      const std::string_view b = Buffered();
      if (!Take(b.substr(Given))) return;
      Given = b.size();
      if (!ReadAhead()) return;
    }
  }
  if (!Take(Buffered())) return;
  std::string Block(kBufferSize, '\0');
  for (;;) {
    ssize_t n;
    do {
      n = ::pread(FHandle, Block.data(), Block.size(), At);
    } while (n < 0 && errno == EINTR);
    if (n < 0) RaiseOs(errno);
    if (n == 0 || !Take(std::string_view(Block.data(), static_cast<std::size_t>(n)))) return;
    At += n;
  }
}

bool TextFile::Ensure(std::size_t Count) {
  while (FEnd - FPos < Count)
    if (!ReadAhead()) return false;
  return true;
}

int TextFile::Peek() {
  return Ensure(1) ? static_cast<unsigned char>(FIn.get()[FPos]) : EOF;
}

int TextFile::Get() {
  return Ensure(1) ? static_cast<unsigned char>(FIn.get()[FPos++]) : EOF;
}

// ---- reading --------------------------------------------------------------------------------

bool TextFile::Eof() {
  NeedInput();
  return Peek() == EOF;
}

bool TextFile::Eoln() {
  NeedInput();
  const int c = Peek();
  if (c == EOF || c == '\n') return true;
  if (c != '\r') return false;
  // A CR is a line end only when an LF follows.
  return Ensure(2) && FIn.get()[FPos + 1] == '\n';
}

bool TextFile::SeekEof() {
  NeedInput();
  int c;
  while ((c = Peek()) != EOF && (IsBlank(c) || IsLineEnd(c))) ++FPos;
  return c == EOF;
}

bool TextFile::SeekEoln() {
  NeedInput();
  while (IsBlank(Peek())) ++FPos;
  return Eoln();
}

String TextFile::ReadLn() {
  NeedInput();
  std::string bytes;
  while (FPos < FEnd || ReadAhead()) {
    const char* from = FIn.get() + FPos;
    const std::size_t n = FEnd - FPos;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', n));
    if (lf == nullptr) {
      bytes.append(from, n);
      FPos = FEnd;
      continue;
    }
    bytes.append(from, static_cast<std::size_t>(lf - from));
    FPos += static_cast<std::size_t>(lf - from) + 1;
    // CR LF ends the line as a whole; a CR elsewhere is an ordinary character.
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    break;
  }
  return FUtf8 ? Utf8OrAnsiToString(bytes) : AnsiToString(bytes);
}

Char TextFile::ReadChar() {
  NeedInput();
  const int c = Get();
  return c == EOF ? Char(26) : AnsiCharToChar(static_cast<unsigned char>(c));
}

String TextFile::ReadToken() {
  NeedInput();
  int c;
  while ((c = Peek()) != EOF && (IsBlank(c) || IsLineEnd(c))) ++FPos;
  std::string bytes;
  while ((c = Peek()) != EOF && !IsBlank(c) && !IsLineEnd(c)) bytes += static_cast<char>(Get());
  return FUtf8 ? Utf8OrAnsiToString(bytes) : AnsiToString(bytes);
}

Integer TextFile::ReadInteger() {
  String t = ReadToken();
  if (t.empty()) return 0;
  Integer v = 0;
  if (!TryStrToInt(t, v)) RaiseRt(106);
  return v;
}

Double TextFile::ReadReal() {
  const String t = ReadToken();
  if (t.empty()) return 0.0;
  // The words that Write gives for the values without a decimal form.
  if (const std::optional<Double> w = NonFiniteWord(t)) return *w;
  // The point, as Write writes it, whatever FormatSettings says. The conversion takes one sign
  // itself: "+-5" and "++5" are no numbers.
  Double v = 0.0;
  if (!TryPointStrToFloat(t, v)) RaiseRt(106);
  return v;
}

// ---- writing --------------------------------------------------------------------------------

bool TextFile::FlushBuffer() {
  std::size_t done = 0;
  bool ok = true;
  while (done < FBuf.size()) {
    const ssize_t n = ::write(FHandle, FBuf.data() + done, FBuf.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  FBuf.clear();
  if (!ok) FWriteFailed = true;
  return ok;
}

void TextFile::WriteBytes(std::string_view Bytes) {
  NeedOutput();
  FBuf.append(Bytes);
  if (FBuf.size() >= kBufferSize && !FlushBuffer()) RaiseRt(101);
}

void TextFile::Write(StringView Text, Integer Width) {
  NeedOutput();
  // A character the code page lacks is reported, never written as '?': nothing of the text is.
  if (FirstCharBeyondCodePage(Text)) CheckCodePageText(Text, u"TextFile \"" + FName + u"\"");
  WriteBytes(PadLeft(StringToAnsi(Text), Width));
}

void TextFile::Write(Int64 Value, Integer Width) {
  Write(IntToStr(Value), Width);
}

void TextFile::Write(Double Value, Integer Width, Integer Decimals) {
  Write(WithinDoubleRange(Decimals >= 0 ? FixedForm(Value, Width, Decimals)
                                        : ExponentForm(Value, Width > 0 ? Width : 23),
                          Value));
}

}  // namespace kyt
