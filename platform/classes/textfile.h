// Text files of the run-time library: a file variable that is assigned a name, opened for
// reading (Reset), writing (Rewrite) or appending (Append), read and written line by line or
// value by value, and closed.
//
// Text is 8-bit Windows-1252 on disk and String in memory: reading converts each byte through
// the code page, writing converts each character back. A Write or WriteLn of a text holding a
// character the code page cannot hold raises EConvertError ("TextFile "<name>": the character
// U+XXXX cannot be written in the code page Windows-1252") and writes nothing of that text.
// WriteLn ends lines with CR LF. Reading accepts LF and CR LF as line ends;
// a CR that is not followed by LF is an ordinary character.
//
// Every failure raises EInOutError with a code: the operating system's (2 file not found,
// 3 path not found, 5 access denied, otherwise the Linux errno) or the run-time's
// (100 read beyond end of file, 101 disk write error, 102 file not assigned, 103 file not
// open, 104 file not open for input, 105 file not open for output, 106 invalid numeric
// format). The file is closed when the object is destroyed (text still waiting in the write
// buffer is written then; a failure there goes unreported: call CloseFile to learn of it).
//
// Rewrite replaces the file whole (TFileReplacement): the text goes into a new file beside it,
// which takes the file's place when the file is closed. So a write that fails (a full disk),
// an exception that leaves the file open on its way out, or another program writing the same
// name at once leaves the previous file as it was; CloseFile then raises code 101 (or the
// system's code when the new file cannot take the place).
//
// The file is read and written through a buffer of its own (64 KiB, growing when a scanner
// asks for a longer stretch); the operating system sees writes when the buffer is full, on
// Flush and on CloseFile.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

namespace kyt {

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Names the file; an open file is closed first.
  void AssignFile(const String& FileName);
  const String& FileName() const { return FName; }
  void Reset();    // open an existing file for reading, at its start
  void Rewrite();  // open for writing a file that replaces the file named (see above)
  void Append();   // open an existing file for writing at its end
  void CloseFile();
  void Flush();  // pass written text to the operating system
  bool IsOpen() const { return FHandle >= 0; }

  // ---- reading ----
  // True when no character is left.
  bool Eof();
  // True at a line end or at the end of the file.
  bool Eoln();
  // Skip blanks, tabs and line ends, then Eof / skip blanks and tabs, then Eoln.
  bool SeekEof();
  bool SeekEoln();
  // The rest of the current line (without its line end); the next read starts on the next
  // line. At the end of the file returns the empty text.
  String ReadLn();
  void ReadLn(String& Line) { Line = ReadLn(); }
  // One character; at a line end this is the CR or LF; at the end of the file Char 26.
  Char ReadChar();
  // Numbers: blanks, tabs and line ends are skipped, then a token up to the next blank, tab
  // or line end is read and converted (ReadReal: the point as separator whatever
  // FormatSettings says, and the words NAN, INF and -INF, as Write writes them). The end of the
  // file gives 0; a token that is not a number raises code 106.
  Integer ReadInteger();
  Double ReadReal();
  // Skips the rest of the current line.
  void SkipLine() { (void)ReadLn(); }

  // ---- writing ----
  // Text right-aligned in Width characters (no padding when it is longer).
  void Write(StringView Text, Integer Width = 0);
  void Write(Char C, Integer Width = 0) { Write(StringView(&C, 1), Width); }
  void Write(Int64 Value, Integer Width = 0);
  void Write(Integer Value, Integer Width = 0) { Write(static_cast<Int64>(Value), Width); }
  // Decimals >= 0: FixedForm(Value, Width, Decimals). Decimals < 0: ExponentForm(Value,
  // Width), " d.ddddE+dddd" with Width - 9 decimals, Width 0 standing for 23. NaN and the
  // infinities as NAN, INF and -INF; a value whose form would round beyond the largest Double
  // (1.7977E+0308) in its shortest exact form (WithinDoubleRange), so that ReadReal reads it.
  void Write(Double Value, Integer Width, Integer Decimals);
  void WriteLn() { Write(StringView(u"\r\n")); }
  void WriteLn(StringView Text) {
    Write(Text);
    WriteLn();
  }

  // Reading of an XML document that declares UTF-8: ReadLn and the tokens take well-formed
  // UTF-8 as UTF-8 and other bytes as Windows-1252 (Utf8OrAnsiToString). Off after Reset.
  void SetUtf8Input(bool On) { FUtf8 = On; }
  bool Utf8Input() const { return FUtf8; }
  // Whether a document read from the file named its coding (a declaration or a byte order mark),
  // which then holds for later documents of the file that name none. Off after Reset.
  void SetCodingNamed() { FCodingNamed = true; }
  bool CodingNamed() const { return FCodingNamed; }
  // Hands the bytes from the read position on to Take, piece by piece, until Take returns false
  // or the file ends, for a look ahead (such as a document's coding): the position stays. A
  // file that has positions is read a second time for it, a pipe into the buffer.
  void LookAhead(const std::function<bool(std::string_view)>& Take);

  // ---- the buffer, for the suite's scanners and writers ----
  // The bytes read ahead from the current position, as they stand in the file (code page,
  // line ends unchanged); empty when nothing is buffered. Input mode only (codes 103, 104).
  std::string_view Buffered();
  // Reads more of the file behind the buffered bytes, growing the buffer when it is full;
  // false at the end of the file. Views taken from Buffered() before are invalid afterwards.
  // A read that the system refuses raises EInOutError with its code, here and in every routine
  // that reads (Eof, ReadLn, ReadChar, the numbers, LookAhead): it never counts as the end.
  bool ReadAhead();
  // Moves the read position Count bytes forward; Count is at most Buffered().size().
  void Consume(std::size_t Count) { FPos += Count; }
  // The bytes from the read position to the end of the file, buffered ones included; -1 when
  // the file has no size (a pipe, a terminal). Input mode only (codes 103, 104).
  Int64 BytesLeft();
  // Writes bytes as they are to go into the file (the caller has converted them to the code
  // page). Output mode only (codes 103, 105); a failing write raises code 101.
  void WriteBytes(std::string_view Bytes);

 private:
  enum class TMode { Closed, Input, Output };
  void Open(int flags, TMode m);
  void NeedInput();
  void NeedOutput();
  bool Ensure(std::size_t Count);  // at least Count bytes buffered, unless the file ends first
  int Peek();
  int Get();
  String ReadToken();
  bool FlushBuffer();  // false when the operating system refused the bytes
  // Closes the file; a file opened by Rewrite takes the old file's place when Keep is true
  // and no write failed, else it is dropped. False when the operating system reports a failure.
  bool CloseHandle(bool Keep = true);

  String FName;
  bool FAssigned = false;
  int FHandle = -1;
  std::unique_ptr<TFileReplacement> FReplacement;  // the new file of Rewrite
  int FUnwinding = 0;         // exceptions on their way when Rewrite was called
  bool FWriteFailed = false;  // output: a write of the buffer failed
  TMode FMode = TMode::Closed;
  struct TFreeBytes {
    void operator()(char* p) const noexcept { std::free(p); }
  };
  std::string FBuf;  // output: bytes not yet written
  // Input: the bytes read ahead, in a block grown with realloc (a large block grows without its
  // bytes being copied or cleared).
  std::unique_ptr<char, TFreeBytes> FIn;
  std::size_t FInSize = 0;    // input: size of the block FIn
  std::size_t FPos = 0;       // input: first unread byte of FIn
  std::size_t FEnd = 0;       // input: end of the bytes read into FIn
  bool FAtEnd = false;        // input: the operating system reported the end of the file
  bool FUtf8 = false;         // input: lines are UTF-8 (see SetUtf8Input)
  bool FCodingNamed = false;  // input: a document named its coding (see SetCodingNamed)
};

}  // namespace kyt
