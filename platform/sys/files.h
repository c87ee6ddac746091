// Files, directories, paths, attributes, times and directory search of the run-time layer,
// on Linux.
//
// Paths: every routine accepts '\' and '/' as separators; paths that a routine builds use '/'.
// Names go to Linux as UTF-8. A name holding a NUL character or a lone surrogate names no file:
// the routines fail on it as on a missing entry (false, -1, ENOENT) and act on no other file
// (NativeFileName).
//
// Attributes: an entry whose name starts with '.' (other than "." and "..") is hidden; a file
// without the owner's write permission is read-only; a directory, or a symbolic link to one,
// has faDirectory; a symbolic link also has faSymLink (so callers can decline to follow it);
// sockets, pipes and devices have faSysFile. Setting attributes changes only the read-only
// state (the owner's, group's and others' write bits).
//
// Search: FindFirst / FindNext list the entries of one directory whose name matches the
// mask's file-name part ('*' any run, '?' one character, ASCII letters compared without case;
// a mask ending in ".*" also matches a name without a point, so "*.*" matches every name).
// Entries with faHidden, faSysFile or faDirectory are listed only when the attribute mask
// includes them. Names are reported as stored on disk; a name whose bytes are not UTF-8, or
// that holds a '\', is not listed (no String names that entry: '\' is a separator here). "."
// and ".." are listed like any other directory entry.
//
// Times: TFileTime counts 100-nanosecond units since 1601-01-01 00:00 UTC. The creation time
// is the birth time where the file system records one, otherwise the last-write time;
// setting a creation time has no effect.
#pragma once

#include <memory>

#include "platform/rtl/datetime.h"
#include "platform/rtl/types.h"

namespace kyt {

constexpr Integer faReadOnly = 0x00000001;
constexpr Integer faHidden = 0x00000002;
constexpr Integer faSysFile = 0x00000004;
constexpr Integer faVolumeID = 0x00000008;  // never set on Linux
constexpr Integer faDirectory = 0x00000010;
constexpr Integer faArchive = 0x00000020;  // never set on Linux
constexpr Integer faNormal = 0x00000080;
constexpr Integer faSymLink = 0x00000400;
constexpr Integer faAnyFile = 0x000005FF;

constexpr Char PathDelim = u'/';

// 100-nanosecond units since 1601-01-01 00:00 UTC.
using TFileTime = UInt64;

// ---- paths --------------------------------------------------------------------------------
inline bool IsPathDelimiter(Char c) {
  return c == u'/' || c == u'\\';
}
// Position (1-based) of the last '\' or '/', 0 when there is none.
Integer LastDelimiter(StringView Path);
// The directory part up to and including the last separator ("" when there is none).
String ExtractFilePath(StringView FileName);
// The part after the last separator.
String ExtractFileName(StringView FileName);
// The extension of the file-name part, from its last '.' on ("" when it has none).
String ExtractFileExt(StringView FileName);
// The path with a trailing separator ('/' is appended when it has none; "" stays "").
String IncludeTrailingPathDelimiter(StringView Path);
// The path without one trailing separator.
String ExcludeTrailingPathDelimiter(StringView Path);
// Absolute path: relative paths are taken from the current directory, "." and ".." and
// repeated separators are resolved as text (symbolic links are not resolved), and '/' is the
// separator. A trailing separator is kept. A relative path gives "" (no file) while the
// current directory has no name (GetCurrentDir gives "").
String ExpandFileName(StringView FileName);
// The absolute path with every symbolic link resolved, as far as the leading part exists;
// components that do not exist are appended as text. "" (no file) for a relative path while
// the current directory has no name, and where the resolved path is not UTF-8 text.
String CanonicalFileName(StringView FileName);
// Matches Name against a wildcard mask (see Search above).
bool MatchesMask(StringView Name, StringView Mask);

// ---- files and directories ---------------------------------------------------------------
bool FileExists(StringView FileName);        // an existing entry that is not a directory
bool DirectoryExists(StringView Directory);  // an existing directory (links followed)
// faXxx attributes (see above) or -1 when the entry does not exist.
Integer FileGetAttr(StringView FileName);
// Applies faReadOnly (clears or restores the write bits); 0 or the errno.
Integer FileSetAttr(StringView FileName, Integer Attr);
// Size in bytes, -1 when the entry does not exist.
Int64 FileSizeOf(StringView FileName);
// Identity of the file an entry names (links followed); false when it does not exist.
bool FileIdentity(StringView FileName, UInt64& Device, UInt64& Inode);
bool DeleteFile(StringView FileName);  // not for directories; a link is removed itself
bool RenameFile(StringView OldName, StringView NewName);
bool CreateDir(StringView Dir);
bool ForceDirectories(StringView Dir);  // with every missing parent
bool RemoveDir(StringView Dir);         // an empty directory
// Without a trailing separator (except "/"); "" when the directory has no name that a String
// can hold: removed meanwhile, or named with bytes that are not UTF-8.
String GetCurrentDir();
bool SetCurrentDir(StringView Dir);
// Creates a new file exclusively (never opening an existing one); false when it exists or
// cannot be created. The file is empty and closed.
bool CreateNewFile(StringView FileName);

// Creates a new, empty file with a unique name ("<Prefix>XXXXXX", six random characters) in
// Dir, exclusively, so that no existing file is ever opened; 0 and its full name in FileName,
// or the errno (ENOENT for an empty Dir: it names no folder, not the current one).
Integer CreateUniqueFile(StringView Dir, StringView Prefix, String& FileName);

// ---- times --------------------------------------------------------------------------------
// Reads the times of an entry; false when it does not exist.
bool GetFileTimes(StringView FileName, TFileTime& Creation, TFileTime& LastAccess,
                  TFileTime& LastWrite);
// Sets the last-access and last-write times of an existing entry; a null pointer leaves that
// time unchanged; the creation time is ignored. 0 or the errno.
Integer SetFileTimes(StringView FileName, const TFileTime* Creation, const TFileTime* LastAccess,
                     const TFileTime* LastWrite);
// A handle-based form: a file that could be opened for writing (OpenForWrite) or reading.
// Both return -1 when the file cannot be opened, otherwise 0 (SetFileTimes on the open file
// returns its errno when the change is refused).
Integer SetFileTimesOpened(StringView FileName, const TFileTime* Creation,
                           const TFileTime* LastAccess, const TFileTime* LastWrite);
Integer GetFileTimesOpened(StringView FileName, TFileTime& Creation, TFileTime& LastAccess,
                           TFileTime& LastWrite);

// ---- directory search ----------------------------------------------------------------------
struct TSearchRec {
  String Name;         // as stored on disk
  Integer Attr = 0;    // faXxx
  Int64 Size = 0;      // bytes (0 for directories)
  TFileTime Time = 0;  // last write
  Integer ExcludeAttr = 0;
  // The open search (owned; released by FindClose or when the record is destroyed).
  std::shared_ptr<struct TSearchState> FindHandle;
};

// Starts a search of Path's directory for names matching its file-name part with the given
// attribute mask. 0 and the first entry in F, or an errno (ENOENT when nothing matches).
Integer FindFirst(StringView Path, Integer Attr, TSearchRec& F);
// The next entry: 0, or ENOENT when there is none left.
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

}  // namespace kyt
