// The byte layout of the geographic database's seven files and a small binary file type for
// them; internal to TGeoDB (tests and the fuzz target use it too).
//
// Every record is encoded and decoded field by field, little-endian, whatever the layout of
// the C++ structs. Padding bytes are written as 0; the character bytes behind a name's length
// are blanks, behind every other short string 0. Decoding refuses a length byte larger than
// its field and an item kind outside the enumeration (the caller reports where).
#pragma once

#include <cstddef>
#include <cstdint>

#include "carto/KYT_GeoDB.h"

namespace kyt::detail {

inline constexpr Integer kGdbSystemSize = 260;
inline constexpr Integer kGdbSummarySize = 120;
inline constexpr Integer kGdbIndexSize = 8;
inline constexpr Integer kGdbMetaSize = 1024;
inline constexpr Integer kGdbPointSize = 8;
inline constexpr Integer kGdbVersion = 4;
// A data file may not grow past this size: offsets are stored as signed 32-bit numbers.
inline constexpr Int64 kGdbMaxDataSize = 2147483647;

void EncodeSystemData(const TgdbSystemData& Data, Byte* Out);
// False when the description's length byte is larger than its field.
bool DecodeSystemData(const Byte* In, TgdbSystemData& Data);

void EncodeGdbData(const TgdbData& Data, Byte* Out);
// False with a reason ("the length byte of the name is 200", "unknown item kind 9") when the
// record cannot be one that TGeoDB wrote.
bool DecodeGdbData(const Byte* In, TgdbData& Data, String& Fault);

void EncodeMetaInfo(const TMetaInfo& Meta, Byte* Out);
bool DecodeMetaInfo(const Byte* In, TMetaInfo& Meta);

void EncodeIxItemID(const TIxItemIDRec& Rec, Byte* Out);
TIxItemIDRec DecodeIxItemID(const Byte* In);
void EncodeIxLL(const TIxLLRec& Rec, Byte* Out);
TIxLLRec DecodeIxLL(const Byte* In);

void EncodePoint(const TSCoords& P, Byte* Out);
TSCoords DecodePoint(const Byte* In);

// Number of payload bytes in the data file behind BlobOffset: 8 per point for the polygon
// kinds, the meta record and Size data bytes for a BLOB, none for the others (a negative
// count gives -1, which no file can hold).
Int64 PayloadSize(const TgdbData& Data);
bool IsPolygonKind(TgdbItem Kind);

// ---- files ----
//
// Test hooks, process-wide and off except in tests. GdbFileStepHook, when set, is called
// before every step that changes a file on disk (a file created or emptied, a write, a
// truncation, a rename, a removal); the crash tests count the steps with it and end the process
// at each one in turn. GdbSkipFlush leaves out the flushes to the disk, which cost milliseconds
// each and change nothing for a process that is killed (its writes are in the system's cache).
extern void (*GdbFileStepHook)();
extern bool GdbSkipFlush;

// A binary file opened for one operation and closed when the object goes. Every failure raises
// EInOutError with the operating system's code (and 100, "Read beyond end of file", when a
// read finds fewer bytes than asked for).
class TGdbFile {
 public:
  enum TMode { fmRead, fmReadWrite, fmCreateNew };
  TGdbFile(const String& FileName, TMode Mode);
  ~TGdbFile();
  TGdbFile(const TGdbFile&) = delete;
  TGdbFile& operator=(const TGdbFile&) = delete;

  Int64 Size() const;
  void ReadAt(Int64 Offset, void* Buffer, std::size_t Count) const;
  void WriteAt(Int64 Offset, const void* Buffer, std::size_t Count);
  void Truncate(Int64 Size);
  // Flushes the file's content (and its size) to the disk (fdatasync).
  void Sync();
  // Closes the file, raising what the operating system reports.
  void Close();

 private:
  String FName;
  int FHandle = -1;
};

// The lock that marks a database as open in one TGeoDB: an advisory lock (flock) on its summary
// file, held through Handle, an open file of its own. Such a lock belongs to the open file, so
// that it also keeps out a second TGeoDB of the same process. True when Handle holds the lock
// on the file that FileName names now (taken anew when Handle is -1 or holds a file that has
// since been replaced: the old handle is then closed); false, Handle unchanged, when another
// open file holds it. EInOutError when the file cannot be opened.
bool GdbHoldLock(const String& FileName, int& Handle);
// Closes the lock's file (and so frees the lock); Handle becomes -1.
void GdbReleaseLock(int& Handle);

// While it lives, a lock (flock) on the folder that holds FileName, waited for: the TGeoDB
// objects of every process open a database there, and move their lock to a summary file that
// replaced the old one, one at a time. Without it, two objects opening a database that does
// not exist yet would both make its files (neither has a summary file to lock), and one would
// remove or empty what the other had just written. A folder that cannot be opened is not
// locked.
class TGdbFolderLock {
 public:
  explicit TGdbFolderLock(const String& FileName);
  ~TGdbFolderLock();
  TGdbFolderLock(const TGdbFolderLock&) = delete;
  TGdbFolderLock& operator=(const TGdbFolderLock&) = delete;

 private:
  int FHandle = -1;
};

// True when the file exists (any entry that is not a directory).
bool GdbFileExists(const String& FileName);
// The temporary file that stands beside Name while Name is replaced as a whole.
inline String GdbTempName(const String& Name) {
  return Name + u".tmp";
}
// Renames From over To in one step (EInOutError on failure). Where To is a symbolic link, the
// file it names is replaced and the link stays (a file on another file system fails).
void GdbRenameFile(const String& From, const String& To);
// Removes the file when it is there (EInOutError when that fails).
void GdbRemoveFile(const String& FileName);
// Flushes the content of an existing file to the disk.
void GdbSyncFile(const String& FileName);
// Flushes the folder that holds FileName, so that new names and renames in it are on disk.
void GdbSyncFolder(const String& FileName);
// Replaces the whole file Name by Count bytes: writes them to GdbTempName(Name), flushes that
// when Flush is true, and renames it over Name, so that Name holds its old or its new content
// at every moment.
void GdbReplaceFile(const String& Name, const void* Bytes, std::size_t Count, bool Flush);

// The commit file of GarbageCollection ("<base>.kytgdc"): written, complete and flushed, once
// the new data and summary files are complete beside the old ones ("<file>.tmp"), and removed
// when both are renamed into place. It records the sizes of the two new files.
inline constexpr Integer kGdbCommitSize = 24;
void EncodeGcCommit(Int64 DataSize, Int64 SummarySize, Byte* Out);
// False when the bytes are not a whole commit record.
bool DecodeGcCommit(const Byte* In, std::size_t Count, Int64& DataSize, Int64& SummarySize);

}  // namespace kyt::detail
