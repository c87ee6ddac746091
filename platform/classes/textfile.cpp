#include "platform/classes/textfile.h"

#include <cerrno>
#include <system_error>

#include "platform/classes/streams.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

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

String PadLeft(String s, Integer Width) {
  if (Width > Length(s)) s.insert(0, static_cast<std::size_t>(Width - Length(s)), u' ');
  return s;
}

}  // namespace

TextFile::~TextFile() {
  if (FFile != nullptr) std::fclose(FFile);
}

void TextFile::AssignFile(const String& FileName) {
  if (FFile != nullptr) CloseFile();
  FName = FileName;
  FAssigned = true;
}

void TextFile::Open(const char* mode, TMode m) {
  if (!FAssigned) RaiseRt(102);
  if (FFile != nullptr) {
    std::fclose(FFile);
    FFile = nullptr;
    FMode = TMode::Closed;
  }
  FFile = std::fopen(NativeFileName(FName).c_str(), mode);
  if (FFile == nullptr) RaiseOs(errno);
  FMode = m;
}

void TextFile::Reset() {
  Open("rb", TMode::Input);
  // fopen succeeds on a folder; reading it would fail later, so refuse it now.
  if (std::fgetc(FFile) == EOF && std::ferror(FFile)) {
    int err = errno;
    CloseFile();
    RaiseOs(err);
  }
  std::rewind(FFile);
}

void TextFile::Rewrite() {
  Open("wb", TMode::Output);
}

void TextFile::Append() {
  // The file must exist, as with Reset.
  if (!FAssigned) RaiseRt(102);
  std::FILE* probe = std::fopen(NativeFileName(FName).c_str(), "rb");
  if (probe == nullptr) RaiseOs(errno);
  std::fclose(probe);
  Open("ab", TMode::Output);
}

void TextFile::CloseFile() {
  if (FFile == nullptr) RaiseRt(103);
  bool failed = std::fclose(FFile) != 0 && FMode == TMode::Output;
  FFile = nullptr;
  FMode = TMode::Closed;
  if (failed) RaiseRt(101);
}

void TextFile::Flush() {
  NeedOutput();
  if (std::fflush(FFile) != 0) RaiseRt(101);
}

void TextFile::NeedInput() {
  if (FFile == nullptr) RaiseRt(103);
  if (FMode != TMode::Input) RaiseRt(104);
}

void TextFile::NeedOutput() {
  if (FFile == nullptr) RaiseRt(103);
  if (FMode != TMode::Output) RaiseRt(105);
}

int TextFile::Peek() {
  int c = std::fgetc(FFile);
  if (c != EOF) std::ungetc(c, FFile);
  return c;
}

int TextFile::Get() {
  return std::fgetc(FFile);
}

bool TextFile::Eof() {
  NeedInput();
  return Peek() == EOF;
}

bool TextFile::Eoln() {
  NeedInput();
  int c = Peek();
  if (c == EOF || c == '\n') return true;
  if (c != '\r') return false;
  // A CR is a line end only when an LF follows.
  Get();
  bool crlf = Peek() == '\n';
  std::ungetc('\r', FFile);
  return crlf;
}

bool TextFile::SeekEof() {
  NeedInput();
  int c;
  while ((c = Peek()) != EOF && (IsBlank(c) || IsLineEnd(c))) Get();
  return c == EOF;
}

bool TextFile::SeekEoln() {
  NeedInput();
  while (IsBlank(Peek())) Get();
  return Eoln();
}

String TextFile::ReadLn() {
  NeedInput();
  std::string bytes;
  for (int c = Get(); c != EOF; c = Get()) {
    if (c == '\n') break;
    if (c == '\r' && Peek() == '\n') {
      Get();
      break;
    }
    bytes += static_cast<char>(c);
  }
  if (std::ferror(FFile)) RaiseOs(errno);
  return AnsiToString(bytes);
}

Char TextFile::ReadChar() {
  NeedInput();
  int c = Get();
  return c == EOF ? Char(26) : AnsiCharToChar(static_cast<unsigned char>(c));
}

String TextFile::ReadToken() {
  NeedInput();
  int c;
  while ((c = Peek()) != EOF && (IsBlank(c) || IsLineEnd(c))) Get();
  std::string bytes;
  while ((c = Peek()) != EOF && !IsBlank(c) && !IsLineEnd(c)) bytes += static_cast<char>(Get());
  return AnsiToString(bytes);
}

Integer TextFile::ReadInteger() {
  String t = ReadToken();
  if (t.empty()) return 0;
  Integer v = 0;
  if (!TryStrToInt(t, v)) RaiseRt(106);
  return v;
}

Double TextFile::ReadReal() {
  String t = ReadToken();
  if (t.empty()) return 0.0;
  if (t[0] == u'+') t.erase(0, 1);
  Double v = 0.0;
  if (!TryStrToFloat(t, v)) RaiseRt(106);
  return v;
}

void TextFile::PutBytes(const std::string& bytes) {
  NeedOutput();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), FFile) != bytes.size())
    RaiseRt(101);
}

void TextFile::Write(StringView Text, Integer Width) {
  PutBytes(StringToAnsi(PadLeft(String(Text), Width)));
}

void TextFile::Write(Int64 Value, Integer Width) {
  Write(IntToStr(Value), Width);
}

void TextFile::Write(Double Value, Integer Width, Integer Decimals) {
  Write(Decimals >= 0 ? FixedForm(Value, Width, Decimals)
                      : ExponentForm(Value, Width > 0 ? Width : 23));
}

}  // namespace kyt
