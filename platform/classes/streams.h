// Byte streams of the framework: the abstract TStream and its file, memory and string forms.
//
// Positions and sizes are 64-bit byte counts from the start of the stream. Read and Write move
// as many bytes as they can and return that count; a Read may give fewer bytes than the stream
// holds (a pipe, a socket). ReadBuffer reads until the whole count came and raises EReadError
// ("Stream read error") when a Read gives nothing first; WriteBuffer likewise writes until the
// whole count went and raises EWriteError ("Stream write error") when a Write takes nothing.
//
// File names are Strings. They are handed to Linux as UTF-8, and '\' is accepted as a path
// separator beside '/'.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

namespace kyt {

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };
// The 16-bit origin codes of the older Seek form.
constexpr Word soFromBeginning = 0;
constexpr Word soFromCurrent = 1;
constexpr Word soFromEnd = 2;

// Open modes of TFileStream: one access mode, optionally or-ed with one share mode, or
// fmCreate (create the file or empty an existing one, then open it for reading and writing).
// Share modes are accepted and have no effect on Linux. fmCreate empties an existing file when
// the stream opens, and the file is there under its name while the stream is open (callers
// read it back by name before closing): a save that fails later has lost the old content. A
// save that must leave the old file whole on failure writes through TFileReplacement or
// WriteFileWhole (below), as the suite's own writers do. fmCreate on a FIFO opens it for
// writing only and waits for its reader (reading such a stream fails).
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;

// A file name as Linux takes it: '\' becomes '/', the text becomes UTF-8. A name holding a NUL
// character or a lone surrogate names no file (Linux would read it only up to the NUL and act
// on the file its first part names; a lone surrogate has no UTF-8 form, and its replacement
// U+FFFD would name another file): it gives the empty text, on which every call of the system fails
// as on a missing file (ENOENT). Every routine of the suite that hands a name to the system takes
// it from here, so each refuses such a name the way it refuses a missing file.
std::string NativeFileName(StringView FileName);

namespace detail {
// The bytes of an open file from the system's position to its end; -1 when it has no size (a
// pipe, a terminal) or the system cannot tell.
Int64 FileBytesAfterPosition(int Handle);
}  // namespace detail

class TStream : public TObject {
 public:
  KYT_CLASSNAME(TStream)
  // Reads at most Count bytes into Buffer; returns the number read (0 at the end).
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  // Writes at most Count bytes; returns the number written.
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Moves the position; returns the new position. Positions below 0 or beyond the range of
  // Int64 are refused (EStreamError "Invalid stream position"); positions past the end are
  // allowed (a file stream also refuses those its file system cannot reach).
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;
  Int64 Seek(Int64 Offset, Word Origin);

  void ReadBuffer(void* Buffer, Int64 Count);         // EReadError unless Count bytes came
  void WriteBuffer(const void* Buffer, Int64 Count);  // EWriteError unless Count bytes went

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  // Sets the size; the position stays unless it would lie past the new end.
  virtual void SetSize(Int64 NewSize) = 0;

  // Copies Count bytes from Source's position into this stream; Count 0 copies the whole of
  // Source from its start. Returns the number of bytes copied; EReadError when Source has
  // fewer bytes (or Count is negative), EWriteError when this stream refuses them.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

// A stream on an operating-system file, open from construction to destruction. Reads shorter
// than its buffer (64 KiB) go through a buffer of bytes read ahead, so that reading a file in
// small pieces costs no call of the system for each; writes shorter than it are likewise
// gathered in a buffer and handed to the system when it is full, by Flush, and before any
// Read, Seek, Size, SetSize or ReadAhead (a pipe or terminal receives them then as well). A
// write of the gathered bytes that fails (a full disk) is reported by the call that made it:
// Flush raises EWriteError, a Write returns 0. The destructor writes what is left but cannot
// report a failure: a writer calls Flush before it reports success. A read that the system
// refuses (an I/O error of the disk) raises EReadError ("Cannot read file "<name>". <reason>")
// from Read and ReadAhead, whatever was read before it in the call: only the end of the file
// gives a short count. The bytes read ahead are
// those the file held when they were read. A pipe or a terminal is read as
// well; it has no position (Seek and Position raise EStreamError "Invalid stream position").
class TFileStream : public TStream {
 public:
  KYT_CLASSNAME(TFileStream)
  // Opens AFileName in Mode (see fm... above). Raises EFCreateError
  // ("Cannot create file "<name>". <reason>") or EFOpenError ("Cannot open file "<name>".
  // <reason>") with the operating system's reason.
  TFileStream(const String& AFileName, Word Mode);
  ~TFileStream() override;
  const String& FileName() const { return FFileName; }
  // The operating system's handle of the file, for writers that write to it directly (Flush
  // first: bytes may be gathered in the stream).
  int Handle() const { return FHandle; }

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  Int64 Size() override;
  void SetSize(Int64 NewSize) override;  // EStreamError when the file cannot be resized
  // Hands the gathered bytes to the system; EWriteError ("Stream write error") when they could
  // not all be written (they are dropped then), or when gathered bytes could not be written
  // since the last Flush.
  void Flush();

  // ---- the read-ahead buffer, for the suite's scanners ----
  // The bytes read ahead from the position on; empty when none are.
  std::string_view Buffered() const { return {FBuf.get() + FBufPos, FBufEnd - FBufPos}; }
  // Reads more of the file behind the buffered bytes, growing the buffer when it is full; false
  // at the end of the file, EReadError on a read error. Views of Buffered() are invalid
  // afterwards.
  bool ReadAhead();
  // Moves the position Count bytes forward; Count is at most Buffered().size().
  void Consume(std::size_t Count) { FBufPos += Count; }
  // The bytes from the position to the end of the file, buffered ones included; -1 when the
  // file has no size (a pipe, a terminal).
  Int64 BytesLeft();

 private:
  // Forgets the bytes read ahead, leaving the system's position at the stream's.
  void DropBuffer();
  // Writes the gathered bytes; false when not all of them went (they are dropped all the same).
  bool SendGathered();
  // Writes the gathered bytes before another operation; a failure is kept for Flush.
  void FlushBeforeOther() {
    if (FOutEnd > 0) (void)SendGathered();
  }

  friend class TFileReplacement;
  // A stream on a file that TFileReplacement has opened.
  struct TOpenHandle {
    int Handle;
  };
  TFileStream(String AFileName, TOpenHandle Open)
      : FFileName(std::move(AFileName)), FHandle(Open.Handle) {}
  String FFileName;
  int FHandle = -1;
  // Bytes of the file from offset FBufAt on, FBufSize of them allocated (and not cleared: only
  // bytes that a read filled are used).
  std::unique_ptr<char[]> FBuf;
  std::size_t FBufSize = 0;
  std::size_t FBufPos = 0;  // the stream's position within them
  std::size_t FBufEnd = 0;  // their end; the system's position is FBufAt + FBufEnd
  Int64 FBufAt = 0;
  std::vector<char> FOut;     // bytes written but not yet handed to the system
  std::size_t FOutEnd = 0;    // their count; they belong at the system's position
  bool FWriteFailed = false;  // gathered bytes were lost since the last Flush
  bool FReadOnly = false;     // opened for reading only: a Write takes nothing
};

// A file being replaced: the new content goes into Stream(), a new file beside FileName (its
// name is FileName followed by ".tmp" and a number), and Commit puts it in FileName's place in
// one step (a rename), so that a failure at any point leaves the old file as it was and
// another program reading or writing the same name at the same time sees one whole file, never
// a mixture. Destroyed without Commit (an exception on its way), or after Discard, it removes
// the new file. The file keeps the permissions it had (a new one those that TFileStream's
// fmCreate gives); a symbolic link is followed and the file it names is replaced. Where the
// folder takes no new file (no right to write in it, a read-only file system), the save is
// refused (EFCreateError with the system's reason) and the old file stays as it was, even when
// the file itself is writable; so is a file that the process may not write (as opening it for
// writing would be). Where FileName names no regular file (a device, a pipe), the file is
// written in place as TFileStream(fmCreate) writes it (a FIFO opened for writing only, so that
// the save waits for its reader), and so is a name whose link leads nowhere.
class TFileReplacement {
 public:
  // EFCreateError ("Cannot create file "<name>". <reason>") when no file can be made.
  explicit TFileReplacement(const String& FileName);
  // The same without raising: Error is 0, or the system's errno when no file can be made (then
  // Stream() must not be used).
  TFileReplacement(const String& FileName, int& Error);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  TFileStream& Stream() { return *FStream; }
  // Closes the new file and puts it in place. EWriteError ("Stream write error") when the
  // closing fails (a full disk), EFCreateError ("Cannot create file "<name>". <reason>") when
  // it cannot take the place; the new file is removed then.
  void Commit();
  // Removes the new file (a file written in place stays as far as it was written).
  void Discard() noexcept;

 private:
  int Open(const String& FileName);
  String FFileName;
  std::string FTemp;    // the new file; empty when written in place
  std::string FTarget;  // the file it replaces, links followed
  std::unique_ptr<TFileStream> FStream;
};

// Writes the file FileName whole through a TFileReplacement: Write writes the content into
// its stream, which is then committed. When Write raises, the new file is removed and the
// exception passes; errors as TFileReplacement's.
void WriteFileWhole(const String& FileName, const std::function<void(TStream&)>& Write);

// A stream held in memory. Writing past the end grows it; Memory() points at the bytes and
// stays valid until the size changes. A size the machine's memory and swap cannot hold is
// refused before anything is allocated: a Write that would end there, or beyond the range of
// Int64, writes nothing and returns 0 (WriteBuffer then raises EWriteError), and SetSize and
// LoadFromStream raise EStreamError ("Out of memory while expanding memory stream").
class TMemoryStream : public TStream {
 public:
  KYT_CLASSNAME(TMemoryStream)
  TMemoryStream() = default;
  Byte* Memory() { return FData.data(); }
  const Byte* Memory() const { return FData.data(); }

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  using TStream::Seek;
  Int64 Size() override { return static_cast<Int64>(FData.size()); }
  void SetSize(Int64 NewSize) override;  // new bytes are zero
  void Clear();                          // size and position 0

  // Replace the content by the whole of Stream (read from its start) or of the file, and
  // set the position to 0. File errors raise EFOpenError.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  // Write the whole content to Stream (at its position) or to the file (WriteFileWhole: a
  // failure leaves the file as it was; file errors raise EFCreateError or EWriteError). The own
  // position is unchanged.
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);

 protected:
  std::vector<Byte> FData;
  Int64 FPosition = 0;
};

// A memory stream over text in the 8-bit system code page (Windows-1252): a text holding a
// character the code page cannot hold is refused (EConvertError naming it as U+XXXX), the
// stream unchanged.
class TStringStream : public TMemoryStream {
 public:
  KYT_CLASSNAME(TStringStream)
  explicit TStringStream(const String& AString = String());
  // The whole content decoded from the code page, whatever the position.
  String DataString() const;
  // Writes the text at the position; reads at most Count characters from the position.
  void WriteString(const String& AString);
  String ReadString(Int64 Count);
};

}  // namespace kyt
