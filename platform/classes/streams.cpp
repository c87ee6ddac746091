#include "platform/classes/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/classes/replacementwatch.h"
#include "platform/classes/stream_rest.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/strings.h"

namespace kyt {

std::string NativeFileName(StringView FileName) {
  // The system reads a name up to its first NUL: a name holding one would act on the file its
  // first part names. A lone surrogate has no UTF-8 form; its replacement would name the file
  // spelt with U+FFFD there.
  if (FileName.find(u'\0') != StringView::npos || HasLoneSurrogate(FileName)) return std::string();
  String s(FileName);
  std::replace(s.begin(), s.end(), u'\\', u'/');
  return StringToUtf8(s);
}

namespace {

String OsReason(int err) {
  return Utf8ToString(std::generic_category().message(err));
}

// A read of the file that the system refused (an I/O error): never taken for its end.
[[noreturn]] void ReadFailed(const String& FileName, int err) {
  throw EReadError(u"Cannot read file \"" + FileName + u"\". " + OsReason(err));
}

[[noreturn]] void InvalidPosition() {
  throw EStreamError("Invalid stream position");
}

// Position + Offset, refused (EStreamError) when it leaves the range of Int64 or lies before
// the start.
Int64 OffsetPosition(Int64 Position, Int64 Offset) {
  Int64 p;
  if (__builtin_add_overflow(Position, Offset, &p) || p < 0) InvalidPosition();
  return p;
}

// The most bytes a memory stream can hold: the machine's memory and swap (the bytes of a memory
// stream are all written, so each needs memory of its own). A larger size is refused before
// anything is allocated.
Int64 MemoryStreamLimit() {
  static const Int64 limit = [] {
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return std::numeric_limits<Int64>::max();
    const UInt64 total = (static_cast<UInt64>(si.totalram) + si.totalswap) * si.mem_unit;
    return static_cast<Int64>(std::min<UInt64>(total, std::numeric_limits<Int64>::max()));
  }();
  return limit;
}

// Grows Data to NewSize bytes (new ones zero) unless it is that large already; false, with
// Data as it was, when the memory cannot hold them.
bool GrowTo(std::vector<Byte>& Data, Int64 NewSize) {
  if (NewSize <= static_cast<Int64>(Data.size())) return true;
  if (NewSize > MemoryStreamLimit()) return false;
  try {
    Data.resize(static_cast<std::size_t>(NewSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

[[noreturn]] void OutOfMemory() {
  throw EStreamError("Out of memory while expanding memory stream");
}

thread_local const detail::TReplacementWatch* ReplacementWatch = nullptr;
}  // namespace

detail::TReplacementWatch::TReplacementWatch(
    std::function<void(const std::string& Name, int Handle)> Created)
    : FCreated(std::move(Created)), FPrevious(ReplacementWatch) {
  ReplacementWatch = this;
}

detail::TReplacementWatch::~TReplacementWatch() {
  ReplacementWatch = FPrevious;
}

// ---- TStream ----------------------------------------------------------------------------------

Int64 TStream::Seek(Int64 Offset, Word Origin) {
  switch (Origin) {
    case soFromBeginning:
      return Seek(Offset, soBeginning);
    case soFromCurrent:
      return Seek(Offset, soCurrent);
    case soFromEnd:
      return Seek(Offset, soEnd);
    default:
      throw EStreamError("Invalid stream seek origin");
  }
}

// A stream may hand out fewer bytes a Read than it holds (a pipe, a socket): ReadBuffer reads
// again until the whole count came or a Read gives nothing.
void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count < 0) throw EReadError("Stream read error");
  auto* p = static_cast<char*>(Buffer);
  for (Int64 n; Count > 0; p += n, Count -= n)
    if ((n = Read(p, Count)) <= 0) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0) throw EWriteError("Stream write error");
  const auto* p = static_cast<const char*>(Buffer);
  for (Int64 n; Count > 0; p += n, Count -= n)
    if ((n = Write(p, Count)) <= 0) throw EWriteError("Stream write error");
}

Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (Count < 0) throw EReadError("Stream read error");
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Int64 kBlock = 61440;
  std::vector<Byte> buf(static_cast<std::size_t>(std::min(Count, kBlock)));
  Int64 done = 0;
  while (done < Count) {
    Int64 n = std::min(Count - done, kBlock);
    Source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

namespace detail {

std::vector<Byte> ReadRestOfStream(TStream& Stream) {
  Int64 n = 0;
  try {
    n = std::max<Int64>(0, Stream.Size() - Stream.Position());
  } catch (const EStreamError&) {
    // A pipe has no size: its bytes come as they come.
  }
  // One byte more than promised, so that a file whose size says too little (a file of /proc
  // says 0) shows it by the next Read.
  std::vector<Byte> bytes;
  if (!GrowTo(bytes, n < std::numeric_limits<Int64>::max() ? n + 1 : n)) OutOfMemory();
  std::size_t got = 0;
  for (Int64 r;
       (r = Stream.Read(bytes.data() + got, static_cast<Int64>(bytes.size() - got))) > 0;) {
    got += static_cast<std::size_t>(r);
    if (got == bytes.size() &&
        !GrowTo(bytes, static_cast<Int64>(std::max<std::size_t>(2 * got, 65536))))
      OutOfMemory();
  }
  if (static_cast<Int64>(got) < n) throw EReadError("Stream read error");
  bytes.resize(got);
  return bytes;
}

}  // namespace detail

// ---- TFileStream ------------------------------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, Word Mode) : FFileName(AFileName) {
  const std::string path = NativeFileName(AFileName);
  if ((Mode & fmCreate) == fmCreate) {
    // A FIFO opened for reading as well would take the bytes without a reader and drop them at
    // the close: it is opened for writing only, and the open waits for its reader.
    struct stat st {};
    const bool Fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    FHandle =
        ::open(path.c_str(), (Fifo ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0)
      throw EFCreateError(u"Cannot create file \"" + AFileName + u"\". " + OsReason(errno));
    return;
  }
  int flags = O_CLOEXEC;
  switch (Mode & 0x0003) {
    case fmOpenWrite:
      flags |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      FReadOnly = true;
      break;
  }
  FHandle = ::open(path.c_str(), flags);
  if (FHandle >= 0) {
    struct stat st {};
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(FHandle);
      FHandle = -1;
      errno = EISDIR;
    }
  }
  if (FHandle < 0)
    throw EFOpenError(u"Cannot open file \"" + AFileName + u"\". " + OsReason(errno));
}

TFileStream::~TFileStream() {
  if (FHandle < 0) return;
  (void)SendGathered();
  ::close(FHandle);
}

namespace {
constexpr std::size_t kReadAhead = 65536;
// Writes shorter than this are gathered; the buffer holds as many bytes.
constexpr std::size_t kGather = 65536;
}  // namespace

bool TFileStream::SendGathered() {
  const char* p = FOut.data();
  std::size_t left = FOutEnd;
  FOutEnd = 0;
  while (left > 0) {
    const ssize_t n = ::write(FHandle, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FWriteFailed = true;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void TFileStream::Flush() {
  const bool Written = SendGathered();
  if (Written && !FWriteFailed) return;
  FWriteFailed = false;
  throw EWriteError("Stream write error");
}

void TFileStream::DropBuffer() {
  if (FBufPos != FBufEnd)
    ::lseek(FHandle, static_cast<off_t>(FBufAt + static_cast<Int64>(FBufPos)), SEEK_SET);
  FBufPos = FBufEnd = 0;
}

bool TFileStream::ReadAhead() {
  FlushBeforeOther();
  if (FBufEnd == 0) {
    const off_t at = ::lseek(FHandle, 0, SEEK_CUR);
    // A pipe or a terminal has no position; it is read all the same (FBufAt -1 says so).
    if (at < 0 && errno != ESPIPE) return false;
    FBufAt = at < 0 ? -1 : static_cast<Int64>(at);
  } else if (FBufPos > 0) {
    std::memmove(FBuf.get(), FBuf.get() + FBufPos, FBufEnd - FBufPos);
    if (FBufAt >= 0) FBufAt += static_cast<Int64>(FBufPos);
    FBufEnd -= FBufPos;
    FBufPos = 0;
  }
  if (FBufSize < kReadAhead || FBufEnd == FBufSize) {
    // A new buffer, twice as large when the bytes kept fill the old one.
    const std::size_t Size = std::max(kReadAhead, 2 * FBufSize);
    auto Grown = std::make_unique_for_overwrite<char[]>(Size);
    if (FBufEnd > 0) std::memcpy(Grown.get(), FBuf.get(), FBufEnd);
    FBuf = std::move(Grown);
    FBufSize = Size;
  }
  for (;;) {
    const ssize_t n = ::read(FHandle, FBuf.get() + FBufEnd, FBufSize - FBufEnd);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailed(FFileName, errno);
    if (n == 0) return false;
    FBufEnd += static_cast<std::size_t>(n);
    return true;
  }
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  FlushBeforeOther();
  auto* p = static_cast<char*>(Buffer);
  Int64 done = 0;
  for (;;) {
    const auto take = static_cast<std::size_t>(
        std::min<Int64>(Count - done, static_cast<Int64>(FBufEnd - FBufPos)));
    if (take > 0) std::memcpy(p + done, FBuf.get() + FBufPos, take);
    FBufPos += take;
    done += static_cast<Int64>(take);
    if (done == Count) return done;
    // The buffer is used up: the system's position is the stream's.
    FBufPos = FBufEnd = 0;
    if (Count - done >= static_cast<Int64>(kReadAhead)) break;
    if (!ReadAhead()) return done;
  }
  // A long read goes straight into the caller's memory.
  while (done < Count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailed(FFileName, errno);
    if (n == 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0 || FReadOnly) return 0;
  DropBuffer();
  const auto* p = static_cast<const char*>(Buffer);
  if (Count < static_cast<Int64>(kGather)) {
    if (FOut.size() < kGather) FOut.resize(kGather);
    if (static_cast<std::size_t>(Count) > kGather - FOutEnd && !SendGathered()) return 0;
    std::memcpy(FOut.data() + FOutEnd, p, static_cast<std::size_t>(Count));
    FOutEnd += static_cast<std::size_t>(Count);
    return Count;
  }
  // A long write goes straight from the caller's memory, after the bytes gathered before it.
  if (FOutEnd > 0 && !SendGathered()) return 0;
  Int64 done = 0;
  while (done < Count) {
    ssize_t n = ::write(FHandle, p + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (FOutEnd > 0) {
    // Asking for the position needs no write: the gathered bytes follow the system's position.
    if (Origin == soCurrent && Offset == 0) {
      const off_t r = ::lseek(FHandle, 0, SEEK_CUR);
      if (r < 0) InvalidPosition();
      return static_cast<Int64>(r) + static_cast<Int64>(FOutEnd);
    }
    if (!SendGathered()) {
      FWriteFailed = false;  // reported here
      throw EWriteError("Stream write error");
    }
  }
  if (FBufEnd > 0 && FBufAt < 0) InvalidPosition();  // bytes read ahead from a pipe
  if (Origin == soEnd) {
    DropBuffer();
    const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), SEEK_END);
    if (r < 0) InvalidPosition();
    return static_cast<Int64>(r);
  }
  Int64 base = 0;
  if (Origin == soCurrent) {
    if (FBufEnd > 0) {
      base = FBufAt + static_cast<Int64>(FBufPos);
    } else {
      const off_t r = ::lseek(FHandle, 0, SEEK_CUR);
      if (r < 0) InvalidPosition();
      base = static_cast<Int64>(r);
    }
  }
  const Int64 target = OffsetPosition(base, Offset);
  // Within the bytes read ahead only the buffer's position moves.
  if (FBufEnd > 0 && target >= FBufAt && target - FBufAt <= static_cast<Int64>(FBufEnd)) {
    FBufPos = static_cast<std::size_t>(target - FBufAt);
    return target;
  }
  DropBuffer();
  const off_t r = ::lseek(FHandle, static_cast<off_t>(target), SEEK_SET);
  if (r < 0) InvalidPosition();
  return static_cast<Int64>(r);
}

Int64 detail::FileBytesAfterPosition(int Handle) {
  struct stat st {};
  if (::fstat(Handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const off_t at = ::lseek(Handle, 0, SEEK_CUR);
  if (at < 0) return -1;
  return std::max<Int64>(0, static_cast<Int64>(st.st_size) - static_cast<Int64>(at));
}

Int64 TFileStream::BytesLeft() {
  FlushBeforeOther();
  const Int64 after = detail::FileBytesAfterPosition(FHandle);
  return after < 0 ? -1 : after + static_cast<Int64>(FBufEnd - FBufPos);
}

Int64 TFileStream::Size() {
  FlushBeforeOther();
  struct stat st {};
  if (::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return static_cast<Int64>(st.st_size);
  return TStream::Size();
}

void TFileStream::SetSize(Int64 NewSize) {
  FlushBeforeOther();
  DropBuffer();
  if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(u"Cannot set the size of \"" + FFileName + u"\"");
  if (Position() > NewSize) Seek(NewSize, soBeginning);
}

// ---- whole files -------------------------------------------------------------------------------

TFileReplacement::TFileReplacement(const String& FileName) : FFileName(FileName) {
  if (const int Err = Open(FileName); Err != 0)
    throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + OsReason(Err));
}

TFileReplacement::TFileReplacement(const String& FileName, int& Error) : FFileName(FileName) {
  Error = Open(FileName);
}

TFileReplacement::~TFileReplacement() {
  Discard();
}

int TFileReplacement::Open(const String& FileName) {
  const std::string Name = NativeFileName(FileName);
  // A name that names no file (empty, or holding a NUL) or ends in a separator (a folder) would
  // put the new file in the current folder or inside that folder.
  if (Name.empty()) return ENOENT;
  if (Name.back() == '/') return EISDIR;
  auto InPlace = [&](int Access = O_RDWR) {
    FTemp.clear();
    const int Handle = ::open(Name.c_str(), Access | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Handle < 0) return errno;
    FStream.reset(new TFileStream(FileName, TFileStream::TOpenHandle{Handle}));
    return 0;
  };
  // The file that the name stands for, links followed.
  FTarget = Name;
  struct stat Link {};
  if (::lstat(Name.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    char* Real = ::realpath(Name.c_str(), nullptr);
    if (Real == nullptr) return InPlace();  // a link that leads nowhere
    FTarget = Real;
    std::free(Real);
  }
  struct stat Old {};
  const bool Exists = ::stat(FTarget.c_str(), &Old) == 0;
  // A FIFO is opened for writing only, so that the save waits for its reader: opened for
  // reading too, it would take the bytes without one and drop them on closing.
  if (Exists && !S_ISREG(Old.st_mode)) return InPlace(S_ISFIFO(Old.st_mode) ? O_WRONLY : O_RDWR);
  // The rename would replace a file that the process may not write (a write-protected one) as
  // long as the folder takes a new file: refuse it as opening it for writing would.
  if (Exists && ::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  // A new file beside it, under a name of this process that no other file has. Where the name
  // leaves no room for the suffix, the new file takes a short name of its own in that folder.
  static std::atomic<unsigned> Counter{0};
  const std::size_t Slash = FTarget.rfind('/');
  const std::string Folder =
      Slash == std::string::npos ? std::string() : FTarget.substr(0, Slash + 1);
  int Handle = -1;
  int Err = EEXIST;
  for (int Attempt = 0; Handle < 0 && Attempt < 100; ++Attempt) {
    char Suffix[48];
    std::snprintf(Suffix, sizeof Suffix, ".tmp%010ld-%u", static_cast<long>(::getpid()),
                  Counter.fetch_add(1));
    FTemp = (Err == ENAMETOOLONG ? Folder + ".kyt" : FTarget) + Suffix;
    // Readable by the owner only until it has the replaced file's permissions: a file opened
    // by another user while it is more open would let that user read the new content later.
    Handle = ::open(FTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, Exists ? 0600 : 0666);
    if (Handle >= 0) break;
    if (errno != EEXIST && (errno != ENAMETOOLONG || Err == ENAMETOOLONG)) {
      Err = errno;
      break;
    }
    Err = errno;
  }
  if (Handle < 0) {
    // The folder takes no new file (no right to write in it, a read-only file system): the old
    // file is not emptied in place, where a failure would lose it; the save is refused.
    FTemp.clear();
    return Err;
  }
  if (const detail::TReplacementWatch* w = ReplacementWatch; w != nullptr) [[unlikely]]
    w->Created(FTemp, Handle);
  if (Exists) {
    // The owner of the file replaced where the process may give it, then its permissions (a
    // change of owner clears the set-user-ID bits), both before a byte is written.
    (void)::fchown(Handle, Old.st_uid, Old.st_gid);
    (void)::fchmod(Handle, Old.st_mode & 07777);
  }
  FStream.reset(new TFileStream(FileName, TFileStream::TOpenHandle{Handle}));
  return 0;
}

void TFileReplacement::Commit() {
  if (!FStream) throw EWriteError("Stream write error");
  // No fsync: the file systems in use (ext4's replace-by-rename rule, tmpfs) write the new
  // blocks before the rename; the rename is what keeps the old file whole.
  try {
    FStream->Flush();
  } catch (const EWriteError&) {
    Discard();
    throw;
  }
  const int Closed = ::close(FStream->FHandle);
  FStream->FHandle = -1;
  FStream.reset();
  if (Closed != 0) {
    Discard();
    throw EWriteError("Stream write error");
  }
  if (FTemp.empty()) return;
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
    const int Err = errno;
    Discard();
    throw EFCreateError(u"Cannot create file \"" + FFileName + u"\". " + OsReason(Err));
  }
  FTemp.clear();
}

void TFileReplacement::Discard() noexcept {
  // Bytes still gathered for a new file that is removed need not be written.
  if (FStream && !FTemp.empty()) FStream->FOutEnd = 0;
  FStream.reset();
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
}

void WriteFileWhole(const String& FileName, const std::function<void(TStream&)>& Write) {
  TFileReplacement File(FileName);
  Write(File.Stream());
  File.Commit();
}

// ---- TMemoryStream ----------------------------------------------------------------------------

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
  Int64 avail = Size() - FPosition;
  if (Count <= 0 || avail <= 0) return 0;
  Int64 n = std::min(Count, avail);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  // A position from which Count bytes would end beyond Int64, or beyond what the memory holds,
  // takes none of them.
  Int64 end;
  if (Count <= 0 || __builtin_add_overflow(FPosition, Count, &end) || !GrowTo(FData, end)) return 0;
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = end;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
  FPosition = OffsetPosition(base, Offset);
  return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) InvalidPosition();
  if (!GrowTo(FData, NewSize)) OutOfMemory();
  FData.resize(static_cast<std::size_t>(NewSize));
  FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  try {
    Stream->SetPosition(0);
  } catch (const EStreamError&) {
    // A pipe has no position to go back to: it is read from where it stands.
  }
  FData = detail::ReadRestOfStream(*Stream);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  Stream->WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const String& FileName) {
  WriteFileWhole(FileName, [this](TStream& f) { SaveToStream(&f); });
}

// ---- TStringStream ----------------------------------------------------------------------------

TStringStream::TStringStream(const String& AString) {
  AnsiString a = StringToAnsiChecked(AString, u"TStringStream");
  FData.assign(a.begin(), a.end());
}

String TStringStream::DataString() const {
  return AnsiToString(std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

void TStringStream::WriteString(const String& AString) {
  AnsiString a = StringToAnsiChecked(AString, u"TStringStream");
  WriteBuffer(a.data(), static_cast<Int64>(a.size()));
}

String TStringStream::ReadString(Int64 Count) {
  Int64 n = std::max<Int64>(0, std::min(Count, Size() - FPosition));
  std::string a(static_cast<std::size_t>(n), '\0');
  Read(a.data(), n);
  return AnsiToString(a);
}

}  // namespace kyt
