// Record codecs and the binary file type of the geographic database.
#include "carto/KYT_GeoDB_format.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/sys/files.h"
#include "platform/sys/system.h"

namespace kyt::detail {

namespace {

// ---- little-endian fields ----
void PutU32(Byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>(v >> (8 * i));
}
std::uint32_t GetU32(const Byte* p) {
  std::uint32_t v = 0;
  // The byte is widened to 32 unsigned bits before the shift. Left as a promoted int, a byte of
  // 0x80 or more moved up by 24 would run into the sign bit.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}
void PutI32(Byte* p, Integer v) {
  PutU32(p, static_cast<std::uint32_t>(v));
}
Integer GetI32(const Byte* p) {
  return static_cast<Integer>(GetU32(p));
}
void PutF32(Byte* p, Single v) {
  // The bit pattern is stored, not a converted number, so each value comes back bit for bit.
  PutU32(p, std::bit_cast<std::uint32_t>(v));
}
Single GetF32(const Byte* p) {
  return std::bit_cast<Single>(GetU32(p));
}
void PutU64(Byte* p, std::uint64_t v) {
  PutU32(p, static_cast<std::uint32_t>(v));
  PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
std::uint64_t GetU64(const Byte* p) {
  return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}
void PutF64(Byte* p, Double v) {
  PutU64(p, std::bit_cast<std::uint64_t>(v));
}
Double GetF64(const Byte* p) {
  return std::bit_cast<Double>(GetU64(p));
}

// A short string of field width N at p: length byte, characters, Fill behind them.
template <std::size_t N>
void PutShort(Byte* p, const ShortString<N>& s, Byte Fill) {
  // The field takes N + 1 bytes with its length byte. The text must not be longer than N, or the
  // fill count below, an unsigned difference, would wrap round to a huge number.
  const std::string_view v = s.View();
  p[0] = static_cast<Byte>(v.size());
  std::memcpy(p + 1, v.data(), v.size());
  std::memset(p + 1 + v.size(), Fill, N - v.size());
}
template <std::size_t N>
bool GetShort(const Byte* p, ShortString<N>& s) {
  // The length byte comes from the file, so it is checked before it is used as a count: in a field
  // of 59, a length of 200 would read on into the fields behind it. On false, s keeps its value.
  if (p[0] > N) return false;
  s = ShortString<N>(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]));
  return true;
}

// The code is taken as a parameter, so callers that must close a handle first can save errno and
// pass the saved value.
[[noreturn]] void RaiseOsError(int err) {
  throw EInOutError(SysErrorMessage(err), err);
}

}  // namespace

// ---- system record ----
// 0 HighestID, 4 DBVersion, 8 Description string[63], 72 Revision, 76 Reserved (184).
void EncodeSystemData(const TgdbSystemData& Data, Byte* Out) {
  PutI32(Out + 0, Data.HighestID);
  PutI32(Out + 4, Data.DBVersion);
  PutShort(Out + 8, Data.Description, 0);
  PutI32(Out + 72, Data.Revision);
  std::memcpy(Out + 76, Data.Reserved.data(), Data.Reserved.size());
}

bool DecodeSystemData(const Byte* In, TgdbSystemData& Data) {
  // Decoded into a local record and copied out at the end, so a refused record leaves Data as it
  // was. The other record decoders that can fail on a field work the same way.
  TgdbSystemData d;
  if (!GetShort(In + 8, d.Description)) return false;
  d.HighestID = GetI32(In + 0);
  d.DBVersion = GetI32(In + 4);
  d.Revision = GetI32(In + 72);
  std::memcpy(d.Reserved.data(), In + 76, d.Reserved.size());
  Data = d;
  return true;
}

// ---- summary record ----
// 0 ItemId, 4 Name string[59] (blank-filled), 64 Altitude, 68 ClassFlag, 69 pad, 72 Tag,
// 76 BlobOffset, 80 Date, 88 StateFlag, 92 LatLow, 96 LatHigh, 100 LongLow, 104 LongHigh,
// 108 ItemKind, 109 pad, 112 NumPoints/Size, 116 Closed, 117 pad.
void EncodeGdbData(const TgdbData& Data, Byte* Out) {
  // Clears the gaps at 69, 109 and 117, three bytes each, which no field below writes. Without it
  // they would carry whatever the caller's buffer held, and equal records could differ on disk.
  std::memset(Out, 0, kGdbSummarySize);
  PutI32(Out + 0, Data.ItemId);
  PutShort(Out + 4, Data.Name, ' ');
  PutF32(Out + 64, Data.Altitude);
  Out[68] = Data.ClassFlag;
  PutI32(Out + 72, Data.Tag);
  PutI32(Out + 76, Data.BlobOffset);
  PutF64(Out + 80, Data.Date);
  PutI32(Out + 88, Data.StateFlag);
  PutF32(Out + 92, Data.LatLow);
  PutF32(Out + 96, Data.LatHigh);
  PutF32(Out + 100, Data.LongLow);
  PutF32(Out + 104, Data.LongHigh);
  Out[108] = Data.ItemKind;
  PutI32(Out + 112, Data.NumPoints);
  Out[116] = Data.Closed ? 1 : 0;
}

bool DecodeGdbData(const Byte* In, TgdbData& Data, String& Fault) {
  TgdbData d;
  if (!GetShort(In + 4, d.Name)) {
    Fault = u"the length byte of the name is " + IntToStr(In[4]);
    return false;
  }
  // Checked while it is still a plain byte. gitUndefined is the highest value accepted, so a kind
  // added behind it in the enumeration would be refused here.
  if (In[108] > gitUndefined) {
    Fault = u"unknown item kind " + IntToStr(In[108]);
    return false;
  }
  d.ItemId = GetI32(In + 0);
  d.Altitude = GetF32(In + 64);
  d.ClassFlag = In[68];
  d.Tag = GetI32(In + 72);
  d.BlobOffset = GetI32(In + 76);
  d.Date = GetF64(In + 80);
  d.StateFlag = GetI32(In + 88);
  d.LatLow = GetF32(In + 92);
  d.LatHigh = GetF32(In + 96);
  d.LongLow = GetF32(In + 100);
  d.LongHigh = GetF32(In + 104);
  d.ItemKind = static_cast<TgdbItem>(In[108]);
  d.NumPoints = GetI32(In + 112);
  d.Closed = In[116] != 0;
  Data = d;
  return true;
}

// ---- BLOB meta record ----
// 0 Keywords string[255], 256 Caption string[127], 384 FilePath string[127], 512 Descriptor
// string[255], 768 Comment string[255].
void EncodeMetaInfo(const TMetaInfo& Meta, Byte* Out) {
  // The five fields fill the record without a gap (256 + 128 + 128 + 256 + 256 = 1024), so no
  // clearing is needed first. A changed field width moves every offset behind it.
  PutShort(Out + 0, Meta.Keywords, 0);
  PutShort(Out + 256, Meta.Caption, 0);
  PutShort(Out + 384, Meta.FilePath, 0);
  PutShort(Out + 512, Meta.Descriptor, 0);
  PutShort(Out + 768, Meta.Comment, 0);
}

bool DecodeMetaInfo(const Byte* In, TMetaInfo& Meta) {
  TMetaInfo m;
  if (!GetShort(In + 0, m.Keywords) || !GetShort(In + 256, m.Caption) ||
      !GetShort(In + 384, m.FilePath) || !GetShort(In + 512, m.Descriptor) ||
      !GetShort(In + 768, m.Comment))
    return false;
  Meta = m;
  return true;
}

// ---- index records and points ----
void EncodeIxItemID(const TIxItemIDRec& Rec, Byte* Out) {
  PutI32(Out, Rec.ItemID);
  PutI32(Out + 4, Rec.index);
}
TIxItemIDRec DecodeIxItemID(const Byte* In) {
  return {GetI32(In), GetI32(In + 4)};
}
void EncodeIxLL(const TIxLLRec& Rec, Byte* Out) {
  PutF32(Out, Rec.LLValue);
  PutI32(Out + 4, Rec.index);
}
TIxLLRec DecodeIxLL(const Byte* In) {
  return {GetF32(In), GetI32(In + 4)};
}
void EncodePoint(const TSCoords& P, Byte* Out) {
  PutF32(Out, P.Latit);
  PutF32(Out + 4, P.Longit);
}
TSCoords DecodePoint(const Byte* In) {
  return {GetF32(In), GetF32(In + 4)};
}

bool IsPolygonKind(TgdbItem Kind) {
  // The range test relies on the order of the enumeration: a kind inserted between gitCity and
  // gitRoute counts as a polygon from then on, and its payload is then sized in points.
  return Kind == gitBorder || (Kind >= gitCity && Kind <= gitRoute);
}

// NumPoints has two meanings: points for a polygon kind, data bytes for a BLOB. A border of 3
// points takes 24 bytes, a BLOB of 100 bytes takes 1024 + 100 = 1124. The count is widened before
// the multiplication because a large one times 8 does not fit in 32 bits.
Int64 PayloadSize(const TgdbData& Data) {
  if (Data.NumPoints < 0) return -1;
  if (IsPolygonKind(Data.ItemKind)) return static_cast<Int64>(Data.NumPoints) * kGdbPointSize;
  if (Data.ItemKind == gitBLOB) return kGdbMetaSize + static_cast<Int64>(Data.NumPoints);
  return 0;
}

// ---- files ----

void (*GdbFileStepHook)() = nullptr;
bool GdbSkipFlush = false;

namespace {

void FileStep() {
  if (GdbFileStepHook) GdbFileStepHook();
}

}  // namespace

TGdbFile::TGdbFile(const String& FileName, TMode Mode) : FName(FileName) {
  const std::string path = NativeFileName(FileName);
  // Only creation counts as a step, since opening an existing file in the other two modes changes
  // nothing on disk.
  if (Mode == fmCreateNew) FileStep();
  int flags = O_CLOEXEC;
  switch (Mode) {
    case fmRead:
      flags |= O_RDONLY;
      break;
    case fmReadWrite:
      flags |= O_RDWR;
      break;
    case fmCreateNew:
      // Without O_EXCL, a file already there is emptied and reused, so a leftover temporary file
      // does not block the next attempt.
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  FHandle = ::open(path.c_str(), flags, 0666);
  if (FHandle < 0) RaiseOsError(errno);
}

TGdbFile::~TGdbFile() {
  // An error from close is dropped here, as a destructor must not throw. Code that needs to know
  // whether closing worked calls Close first.
  if (FHandle >= 0) ::close(FHandle);
}

Int64 TGdbFile::Size() const {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) RaiseOsError(errno);
  return st.st_size;
}

namespace {

// Moves Count bytes at Offset with pread or pwrite (Io) until all are through; a transfer of
// nothing raises OnZero (end of file, or a full disk).
template <class Ptr, class Io>
void TransferAll(Ptr p, Int64 Offset, std::size_t Count, Io io, const EInOutError& OnZero) {
  // pread and pwrite may move fewer bytes than asked. Of 100 bytes with 60 moved, the next round
  // asks for 40 at Offset + 60. A Count of 0 does no call at all and cannot fail.
  while (Count > 0) {
    const ssize_t n = io(p, Count, Offset);
    if (n < 0) {
      // A signal interrupted the call before it moved anything, so the same piece is tried again.
      if (errno == EINTR) continue;
      RaiseOsError(errno);
    }
    if (n == 0) throw OnZero;
    p += n;
    Offset += n;
    Count -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void TGdbFile::ReadAt(Int64 Offset, void* Buffer, std::size_t Count) const {
  TransferAll(
      static_cast<char*>(Buffer), Offset, Count,
      [this](char* p, std::size_t n, Int64 at) { return ::pread(FHandle, p, n, at); },
      EInOutError("Read beyond end of file", 100));
}

void TGdbFile::WriteAt(Int64 Offset, const void* Buffer, std::size_t Count) {
  // One step for the whole call, however many pwrite calls the transfer takes.
  FileStep();
  TransferAll(
      static_cast<const char*>(Buffer), Offset, Count,
      [this](const char* p, std::size_t n, Int64 at) { return ::pwrite(FHandle, p, n, at); },
      EInOutError("Disk write error", 101));
}

void TGdbFile::Truncate(Int64 Size) {
  FileStep();
  if (::ftruncate(FHandle, Size) != 0) RaiseOsError(errno);
}

void TGdbFile::Sync() {
  if (!GdbSkipFlush && ::fdatasync(FHandle) != 0) RaiseOsError(errno);
}

void TGdbFile::Close() {
  const int h = FHandle;
  // The handle is given up before close is called, so that when an error is raised the destructor
  // does not close the same number again; by then it could belong to another file. A second Close
  // does nothing.
  FHandle = -1;
  if (h >= 0 && ::close(h) != 0) RaiseOsError(errno);
}

bool GdbHoldLock(const String& FileName, int& Handle) {
  const std::string Name = NativeFileName(FileName);
  struct stat Now {
  }, Held{};
  // Device and inode together identify a file, so this tells whether the name still leads to the
  // file that is locked. The early return also matters for the lock itself: opening the same file
  // again and locking that would collide with the lock held through Handle.
  if (Handle >= 0 && ::stat(Name.c_str(), &Now) == 0 && ::fstat(Handle, &Held) == 0 &&
      Now.st_dev == Held.st_dev && Now.st_ino == Held.st_ino)
    return true;
  const int h = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (h < 0) RaiseOsError(errno);
  // LOCK_NB makes the call return at once with EWOULDBLOCK when another open file has the lock,
  // instead of waiting for it.
  if (::flock(h, LOCK_EX | LOCK_NB) != 0) {
    // Saved because the close that follows may change errno.
    const int err = errno;
    ::close(h);
    if (err == EWOULDBLOCK) return false;
    RaiseOsError(err);
  }
  // The old lock is let go only after the new one is held, so a failure above leaves the caller
  // with what it had.
  GdbReleaseLock(Handle);
  Handle = h;
  return true;
}

void GdbReleaseLock(int& Handle) {
  if (Handle >= 0) ::close(Handle);
  Handle = -1;
}

bool GdbFileExists(const String& FileName) {
  struct stat st {};
  return ::stat(NativeFileName(FileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// The file that the name stands for, links followed: a rename over it keeps a link to it a link
// (a rename over the link would put a plain file in the link's place). The name itself when it
// is no link or a link that leads nowhere.
std::string LinkTarget(const String& FileName) {
  std::string Name = NativeFileName(FileName);
  struct stat Link {};
  // lstat looks at the link itself, where stat would follow it. realpath allocates its result when
  // given no buffer, so it has to be freed here.
  if (::lstat(Name.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode))
    if (char* Real = ::realpath(Name.c_str(), nullptr)) {
      Name = Real;
      std::free(Real);
    }
  return Name;
}

}  // namespace

void GdbRenameFile(const String& From, const String& To) {
  FileStep();
  if (::rename(NativeFileName(From).c_str(), LinkTarget(To).c_str()) != 0) RaiseOsError(errno);
}

void GdbRemoveFile(const String& FileName) {
  // A missing file is no step for the hook. ENOENT is still accepted below, because the file can
  // vanish between this check and the unlink.
  if (!GdbFileExists(FileName)) return;
  FileStep();
  if (::unlink(NativeFileName(FileName).c_str()) != 0 && errno != ENOENT) RaiseOsError(errno);
}

void GdbSyncFile(const String& FileName) {
  TGdbFile f(FileName, TGdbFile::fmRead);
  f.Sync();
  // Closed explicitly so that an error on closing is raised; the destructor would swallow it.
  f.Close();
}

namespace {

// The folder that holds FileName, opened for reading; -1 with errno set when it cannot be.
int OpenFolderOf(const String& FileName) {
  String dir = ExtractFilePath(FileName);
  // A bare file name has no folder part and stands for the current folder, while opening an empty
  // path would fail.
  if (dir.empty()) dir = u".";
  return ::open(NativeFileName(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

TGdbFolderLock::TGdbFolderLock(const String& FileName) : FHandle(OpenFolderOf(FileName)) {
  if (FHandle < 0) return;
  // Waits until the lock is free. A signal only restarts the wait; any other error ends it, and
  // the object then lives on without a lock and without raising.
  while (::flock(FHandle, LOCK_EX) != 0) {
    if (errno != EINTR) break;  // a file system without locks: nothing to wait for
  }
}

TGdbFolderLock::~TGdbFolderLock() {
  if (FHandle >= 0) ::close(FHandle);
}

void GdbSyncFolder(const String& FileName) {
  if (GdbSkipFlush) return;
  const int h = OpenFolderOf(FileName);
  if (h < 0) RaiseOsError(errno);
  const int rc = ::fsync(h);
  // Kept before the close, which may overwrite it.
  const int err = errno;
  ::close(h);
  if (rc != 0) RaiseOsError(err);
}

// The order carries the guarantee: the content is complete, flushed if asked and closed before the
// rename makes it visible under Name. Flush covers the content only; for the rename itself to be
// on disk the caller has to call GdbSyncFolder as well.
void GdbReplaceFile(const String& Name, const void* Bytes, std::size_t Count, bool Flush) {
  const String temp = GdbTempName(Name);
  try {
    TGdbFile f(temp, TGdbFile::fmCreateNew);
    // With no bytes the write is skipped and Name is replaced by an empty file.
    if (Count > 0) f.WriteAt(0, Bytes, Count);
    if (Flush) f.Sync();
    f.Close();
    GdbRenameFile(temp, Name);
  } catch (...) {
    ::unlink(NativeFileName(temp).c_str());
    throw;
  }
}

// ---- commit file of the garbage collection ----
// 0 the 8 characters "KYTGDBGC", 8 the new data file's size, 16 the new summary file's size
// (64-bit, little-endian).
namespace {
constexpr char kCommitTag[8] = {'K', 'Y', 'T', 'G', 'D', 'B', 'G', 'C'};
}

void EncodeGcCommit(Int64 DataSize, Int64 SummarySize, Byte* Out) {
  std::memcpy(Out, kCommitTag, sizeof kCommitTag);
  PutU64(Out + 8, static_cast<std::uint64_t>(DataSize));
  PutU64(Out + 16, static_cast<std::uint64_t>(SummarySize));
}

bool DecodeGcCommit(const Byte* In, std::size_t Count, Int64& DataSize, Int64& SummarySize) {
  // The size is compared first, so that the tag is not read from a buffer shorter than a record.
  if (Count != static_cast<std::size_t>(kGdbCommitSize) ||
      std::memcmp(In, kCommitTag, sizeof kCommitTag) != 0)
    return false;
  DataSize = static_cast<Int64>(GetU64(In + 8));
  SummarySize = static_cast<Int64>(GetU64(In + 16));
  // A data file holds at least its system record of 260 bytes, and a summary file is whole records
  // of 120: 360 passes as three, 361 is refused. A stored size with the top bit set turns negative
  // and fails too. Both outputs are already written at this point, so they count only when the
  // result is true.
  return DataSize >= kGdbSystemSize && SummarySize >= 0 && SummarySize % kGdbSummarySize == 0;
}

}  // namespace kyt::detail
