// TextFile read directly on an arbitrary file, each read checked against a reading of the same
// bytes written here: lines end at LF, a CR right before that LF belongs to the line end and
// any other CR is an ordinary character; SeekEof and the number reads skip blanks, tabs, CR
// and LF; a number is the token up to the next blank, tab, CR or LF, and the end of the file
// reads as 0.
//
// Input: byte 0 gives the number of operation bytes that follow (cut to what is there); when
// bit 0 of byte 1 is set, the file is the rest of the input repeated to just over 64 KiB, so
// that lines, tokens and CR LF pairs straddle the end of the reader's first buffer. The
// operations (each byte modulo 8: Eof, Eoln, SeekEof, SeekEoln, ReadLn, ReadChar, ReadInteger,
// ReadReal) run in turn; the bytes after them are the file.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace {

using kyt::String;

// The reading done here: the file's bytes and the position of the next one.
struct TModel {
  std::string F;
  std::size_t P = 0;

  bool AtEnd() const { return P >= F.size(); }
  bool Blank() const { return !AtEnd() && (F[P] == ' ' || F[P] == '\t'); }
  bool LineEndChar() const { return !AtEnd() && (F[P] == '\r' || F[P] == '\n'); }
  bool Eoln() const {
    return AtEnd() || F[P] == '\n' || (F[P] == '\r' && P + 1 < F.size() && F[P + 1] == '\n');
  }
  bool SeekEof() {
    while (Blank() || LineEndChar()) ++P;
    return AtEnd();
  }
  bool SeekEoln() {
    while (Blank()) ++P;
    return Eoln();
  }
  String ReadLn() {
    const std::size_t lf = F.find('\n', P);
    std::string line = F.substr(P, lf == std::string::npos ? std::string::npos : lf - P);
    P = lf == std::string::npos ? F.size() : lf + 1;
    if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    return kyt::AnsiToString(line);
  }
  kyt::Char ReadChar() {
    if (AtEnd()) return kyt::Char(26);
    return kyt::AnsiToString(std::string(1, F[P++]))[0];
  }
  String Token() {
    while (Blank() || LineEndChar()) ++P;
    const std::size_t from = P;
    while (!AtEnd() && !Blank() && !LineEndChar()) ++P;
    return kyt::AnsiToString(F.substr(from, P - from));
  }
};

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const std::size_t nOps = std::min<std::size_t>(Data[0], Size - 2);
  const std::uint8_t* ops = Data + 2;
  TModel m;
  m.F.assign(reinterpret_cast<const char*>(ops + nOps), Size - 2 - nOps);
  if ((Data[1] & 1) != 0 && !m.F.empty()) {
    const std::string once = m.F;
    while (m.F.size() <= 65536) m.F += once;
  }
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(reinterpret_cast<const std::uint8_t*>(m.F.data()), m.F.size())) return 0;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  for (std::size_t k = 0; k < nOps; ++k) {
    switch (ops[k] % 8) {
      case 0:
        if (f.Eof() != m.AtEnd()) __builtin_trap();
        break;
      case 1:
        if (f.Eoln() != m.Eoln()) __builtin_trap();
        break;
      case 2:
        if (f.SeekEof() != m.SeekEof()) __builtin_trap();
        break;
      case 3:
        if (f.SeekEoln() != m.SeekEoln()) __builtin_trap();
        break;
      case 4:
        if (f.ReadLn() != m.ReadLn()) __builtin_trap();
        break;
      case 5:
        if (f.ReadChar() != m.ReadChar()) __builtin_trap();
        break;
      case 6:
      case 7: {
        // A token that is no number raises code 106; the reading stops there.
        const String t = m.Token();
        kyt::Integer i = 0;
        double d = 0;
        const bool isInt = ops[k] % 8 == 6;
        const bool ok = t.empty() || (isInt ? kyt::TryStrToInt(t, i) : kyt::TryStrToFloat(t, d));
        try {
          if (isInt ? f.ReadInteger() != i : !kyt::fuzz::SameValue(f.ReadReal(), d))
            __builtin_trap();
        } catch (const kyt::EInOutError& e) {
          if (ok || e.ErrorCode != 106) __builtin_trap();
          return 0;
        }
        if (!ok) __builtin_trap();
        break;
      }
    }
  }
  // Whatever was read, the rest of the file reads line by line as the model's does.
  while (!m.AtEnd())
    if (f.ReadLn() != m.ReadLn()) __builtin_trap();
  if (!f.Eof()) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
