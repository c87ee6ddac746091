// File-system, registry and system helpers of the foundation, and the universal save dialog.
//
// Paths: every routine accepts '\' and '/' as separators. Pure path-text routines keep the
// separators they were given; routines that build paths from the file system append '/'.
// Drive letters ("c:") are text: they keep the meaning the routines give them below. Names
// are compared without regard to the case of ASCII letters where a routine says so.
//
// Failures are results (false, "", 0 or a negative code) unless a routine says it raises.
#pragma once

#include <atomic>
#include <functional>

#include "core/KYT_kytbase.h"
#include "platform/classes/stringlist.h"
#include "platform/classes/textfile.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/datetime.h"
#include "platform/sys/files.h"
#include "platform/sys/registry.h"

namespace kyt {

class TStream;

// ==== feedback types ==========================================================================
// Progress of a single copy: bytes copied so far and the file's size (64-bit counts).
using TFileCopyFeedBack = void (*)(Int64 BytesCopied, Int64 SizeOfFile);
// Progress of a tree copy: the current file's progress, its destination name and the number
// of files started so far.
using TTreeCopyFeedBack = void (*)(Int64 BytesCopied, Int64 SizeOfCurrentFile,
                                   const String& NameOfCurrentFile, Integer NrOfFilesCopiedSoFar);
// Called for each directory a scan enters, with the number of files found so far.
using TScanFilesFeedback = void (*)(const String& CurrentDir, Integer Count);
using TNumericFeedback = std::function<void(TObject* Sender, Double num)>;
using TStringFeedback = std::function<void(TObject* Sender, const String& msg)>;
// Progress of CountLinesInTextFile: called with a null sender, the lines counted so far and 0.
using TCountLinesFeedback = void (*)(TObject* Sender, Double LinesSoFar, Double Unused);

// ==== paths (text only) =========================================================================
// The name without the extension of its file-name part ('c:\d.x\n.tar.gz' -> 'c:\d.x\n.tar').
String StripExtension(StringView FileName);
// The file-name part.
String StripPath(StringView FileName);
// The path up to and including the separator before its last component (one trailing
// separator ignored); "" when there is none.
String ParentDir(StringView Path);
// The rest of the longer path after the shorter one when the shorter one starts it (ASCII
// case ignored); "" otherwise and for equal paths.
String PathDiff(StringView Path1, StringView Path2);
// Shortens a path below MaxLength characters by replacing directory names after the first
// separator by "..", from the front; the file name is never replaced.
String AbridgeFilePath(StringView Path, Integer MaxLength);
// Text inserted before the first '.' of the file-name part, or appended when it has none.
String InsertBeforeFileExt(StringView Text, StringView FileName);
// FileName with "." + Ext appended when Ext is not empty and FileName has no extension.
String EnsureDefaultFileExt(StringView FileName, StringView Ext);
// 0 ('A'/'a') .. 25 ('Z'/'z') for a path "x:...", 0 when x is not a letter; -1 without ':'.
Integer ExtractDrive(StringView Path);
// True for a root such as "c:\" (blanks around and ASCII case ignored); "c:" is not one.
bool IsRootDir(StringView Path);
// True when every character is allowed in short (8.3) names, ':' or a separator.
bool IsFN83CompliantPath(StringView Path);
// True for a path of 8.3 names (at most 8 characters per directory or base name, 3 per
// extension).
bool IsDOS83Path(StringView Path);
// Each of * / : < > ? \ | replaced by C; a result "." becomes C and ".." becomes CC.
String ReplaceInvalidFileNameChars(StringView Name, Char C);
// True when the name holds none of / < > ? \ | * : and is not "." or "..".
bool IsValidFileName(StringView Name);
// The full path with each existing component in the spelling stored on disk (components
// are looked up without regard to ASCII case); from the first component that does not
// exist on, the rest of the path is kept as given.
String DOSToWinPath(StringView Path);

// ==== file times ================================================================================
// File time (100-ns units since 1601-01-01) <-> TDateTime, 864000000000 units per day,
// 94353120000000000 units between the origins, no time-zone conversion.
TDateTime FileTimeToDateTime(const TFileTime& FileTime);
TFileTime DateTimeToFileTime(TDateTime DateTime);
// Sets the times of an existing file that can be opened for writing; a time 0 stays as it
// is; the creation time cannot be set on Linux and is ignored. 0, or -1 when the file cannot
// be opened.
Integer SetFileDates(StringView FileName, TDateTime Creation, TDateTime LastAccess,
                     TDateTime LastWrite);
// Reads the three times (creation = birth time where recorded, else last write); 0, or -1
// when the file cannot be opened (the outputs are then 0). The times are UTC, as the file
// system keeps them (FileTimeToDateTime converts no time zone), while Now() is the local time:
// east of Greenwich a file written a moment ago reads as old as the zone's offset (an hour in
// Berlin in winter). Compare them with the UTC time, or shift them by the local offset first.
// SetFileDates takes UTC times likewise.
Integer GetFileDates(StringView FileName, TDateTime& Creation, TDateTime& LastAccess,
                     TDateTime& LastWrite);

// ==== files =====================================================================================
// Size in bytes as a 64-bit count; -1 when the file does not exist.
Int64 GetFileSize(StringView FileName);
// Deletes the matching files (not directories, not names starting with '.'); the count.
Integer DeleteFiles(StringView Mask);
// Moves the same files into the trash (see MoveToTrash); the count moved.
Integer MoveToRecycleBin(StringView Mask);
// Copies a file in blocks of 8192 bytes with progress feedback:
//   0 copied (or source and destination are one file, which is left alone), -1 the source
//   cannot be opened, -2 the destination cannot be created, -3 a write failed, -4 a read
//   failed, -5 aborted by AbortAnyFileCopying (the partial copy keeps its own time).
// The copy replaces the destination whole: on -2, -3 and -4 a previous destination file stays as
// it was. Dest may name a directory (the source's name is appended). On success the destination
// gets the source's last-write time and, with CopyAttrib, its attributes without read-only. A
// missing source raises EInOutError.
Integer FileCopyFeedBk(StringView Source, StringView Dest, bool CopyAttrib,
                       TFileCopyFeedBack FeedBack);
// Stops the running copies after their current block (callable from a feedback or a thread).
// The abort switch is process-wide: it stops every copy that runs, and every FileCopyFeedBk
// and CopyFileTree clears it when it starts, so copies on several threads share one switch.
void AbortAnyFileCopying();
// Copies a directory tree (creating Dest and its parents). Symbolic links to directories are
// not followed; a destination equal to the source or inside it, an empty name and a source that
// is no directory are refused (nothing happens).
// Errors of single files are skipped. The progress of the copy belongs to the call; only the
// abort switch is shared with other copies.
void CopyFileTree(StringView SourceDir, StringView DestDir, bool CopyAttrib,
                  TTreeCopyFeedBack FeedBack);
// Deletes a directory with everything below it, depth first, never following symbolic links
// (a link is removed itself). "" on success (and for an empty path), otherwise the full name
// of the first entry that could not be deleted (a directory with a trailing '/').
String DelDirTree(StringView Dir);
// Renames the matching entries to ASCII upper or lower case, and recursively inside the
// matching plain directories. A failed rename raises EInOutError.
void SetAllFilenameCase(StringView Mask, bool Upper);
// The file's name as found in its directory (ASCII case ignored) or, failing that, in its
// plain subdirectories depth first; "" when not found.
String FileDetect(StringView FileName);

// ==== directories ===============================================================================
bool DirExists(StringView Path);
// True when the directory holds no entry besides "." and ".." (or cannot be searched).
bool DirEmpty(StringView Dir);
// True when no new file can be created in the directory (tested with a new file of a unique
// name, created exclusively and deleted again; no existing file is touched). An empty path
// names no directory and gives true.
bool DirIsReadOnly(StringView Dir);
// Appends the full names of the matching files to List (not cleared), with Recursive those
// of all subdirectories too, depth first; symbolic links to directories are not entered.
void ScanFilesToStrList(StringView Mask, bool Recursive, TStringList* List,
                        TScanFilesFeedback FeedBack);
Integer CountFiles(StringView Mask, bool Recursive, TScanFilesFeedback FeedBack);

// ==== registry ==================================================================================
// Root 0 stands for HKEY_CURRENT_USER. Missing keys and values give false, 0 or "".
bool DeleteRegKey(HKEY Root, const String& Key);
bool DeleteRegValue(HKEY Root, const String& Key, const String& Name);
// Strings as stored (not expanded), integers in decimal, other types "ERROR (unknown type)".
String GetRegValue(HKEY Root, const String& Key, const String& Name);
Integer GetRegValueAsInt(HKEY Root, const String& Key, const String& Name);
Double GetRegValueAsDouble(HKEY Root, const String& Key, const String& Name);
bool GetRegValueAsBoolean(HKEY Root, const String& Key, const String& Name);
Integer GetAllRegSubkeys(HKEY Root, const String& Key, TStringList* List);
Integer GetAllRegValueNames(HKEY Root, const String& Key, TStringList* List);
bool RegValueExists(HKEY Root, const String& Key, const String& Name);
bool RegKeyExists(HKEY Root, const String& Key);
// Writes a string value, creating the key and its parents; raises ERegistryException when
// the key cannot be created or the value cannot be written.
void SetRegValue(HKEY Root, const String& Key, const String& Name, const String& Value);
// The command that opens files of the extension (without the point), from the classes root,
// opened read-only; the class name when it has no command; "" when unknown.
String GetProgAssoc(const String& Ext);

// ==== folders, environment, drives, memory, adapter, passwords ==================================
String GetSystemDir();
String GetWindowsDir();
String GetTempDir();  // with a trailing '/'; "" when there is none
// The value of an environment variable, names compared without regard to case (locale
// folding); the last matching entry wins; "" when there is none.
String GetEnviroVar(const String& Name);
// Drive 0 = A ... 25 = Z (see platform/sys/system.h for how drives map to mounts).
Integer GetDiskDriveType(Byte Drive);    // 0 above 25, otherwise the drive-type code
bool DiskIsReadOnly(Byte Drive);         // same probe as DirIsReadOnly in the drive's root
Int64 DiskFreeExtended(Byte Drive);      // free bytes for the caller, -1 on failure
void BuildDriveList(TStringList* List);  // "C:", "D:" ... in letter order
bool GetMemoryStatus(Int64& Total, Int64& Available);
Int64 GetMemoryUsed();
// Hardware address of the first adapter named "Ethernet"/"Local Area Connection" (Mode 1)
// or "WiFi"/"Wireless Network Connection" (Mode 2), as "XX-XX-...". 0 found, -1 bad mode,
// -3 no adapters, -4 no adapter matched (the address stays "00-00-00-00-00-00"). Other
// failures of the query raise Exception with the system's message.
Integer GetMacAddress(Integer Mode, String& Address);
// Pronounceable passwords drawn from the system's secure random source: N (4..14) letters
// alternating consonant and vowel, with two digits inserted before the seventh character.
String InventPassword(Integer N);
// The same with capitals (Upper) and special characters (Special) mixed into the first N.
String InventPassword(Integer N, bool Upper, bool Special);

// ==== text files ================================================================================
enum TTextfileType : std::uint8_t {
  tftUnicode_le,
  tftUnicode_be,
  tftUnicode4_le,
  tftUnicode4_be,
  tftRTF,
  tftUTF8,
  tftUnknown
};

// Appends a line (or every string of List) to the file, creating it when needed (in place, so
// that processes that append to a missing file at once all add their lines to one file). A
// write that fails (a full disk) raises EInOutError and leaves the file as it was (a file the
// call made stays, empty). Appends to an existing
// file, by this process or others, take turns (an advisory lock, flock, on the file): the
// lines of one call stay together. The file need not be readable. The file is 8-bit
// Windows-1252 text: a line holding a character the code page lacks raises EConvertError
// ("line 2: the character U+XXXX cannot be written in the code page Windows-1252", the line's
// number in List) before the file is touched.
void AppendToTextFile(const String& FileName, const String& Line);
void AppendToTextFile(const String& FileName, const TStringList* List);
// Rewrites the file to hold one empty line.
void ClearTextFile(const String& FileName);
// Copies Source to Dest without the lines whose 1-based numbers are in Lines: 0, -1 the
// source cannot be opened, -2 a later error.
Integer FilterCopyTextFile(const String& Source, const String& Dest, const TIntArray& Lines);
// Copies Source to Dest with every CR followed by exactly one LF.
void EnsureCRLFInFile(const String& Source, const String& Dest);
// The lines between StartMarker and EndMarker (ASCII case ignored), each followed by CR LF.
// A missing file gives ""; a folder or a file that cannot be read raises EInOutError.
String ReadStringFromTextFile(const String& FileName, const String& StartMarker,
                              const String& EndMarker);
// The last N lines in file order, empty strings in front when the file is shorter; Total =
// the number of lines (here and in CountLinesInTextFile a line ends at CR LF, LF or a CR alone,
// and a last line without line end counts). N below 1 gives an empty array. The open form leaves
// the file reset; the name forms (and CountLinesInTextFile's) read the file once, so a pipe or FIFO
// works too.
TStrArray ReadLastNLinesOfTextFile(TextFile& F, Integer N, Integer& Total);
TStrArray ReadLastNLinesOfTextFile(const String& FileName, Integer N, Integer& Total);
Integer CountLinesInTextFile(TextFile& F, TCountLinesFeedback FeedBack);
Integer CountLinesInTextFile(const String& FileName, TCountLinesFeedback FeedBack);
// The next run of characters above code 32 ("" at the end of the file).
String ReadNextWordInTextFile(TextFile& F);
// Characters read before the string's first occurrence (see the .cpp), 0 when not found
// within Limit.
Integer DetectStringInFile(const String& FileName, const String& SearchStr, bool IgnoreCase,
                           Integer Limit);
// Position of the string in the first line holding it (the line in Line); 0 when none.
Integer FindFirstMatchInTextFile(const String& FileName, const String& SearchStr, bool IgnoreCase,
                                 String& Line);
// Encoding from the first bytes (byte-order marks, "{\rt"); only bytes the file holds count.
TTextfileType CheckTextFileType(const String& FileName);

// ASC data-file header: 0, -1 bad column count, -2 bad row count, -3 a flag word that is
// neither TRUE nor FALSE, -4 a line feed in the title. A file that cannot be opened raises
// EInOutError.
Integer ReadHeaderOfASC(const String& FileName, String& Title, Integer& NrColumns, Integer& NrRows,
                        bool& RowAttrib, bool& ColNames, bool& RowNames, bool& NomVars);
Integer ReadHeaderOfASC(TStream& Stream, String& Title, Integer& NrColumns, Integer& NrRows,
                        bool& RowAttrib, bool& ColNames, bool& RowNames, bool& NomVars);

// ==== universal save dialog =====================================================================
using TOnFileSelectEvent = std::function<void(TObject* Sender, const String& Parameters,
                                              TModalResult& UserAction, String& SelectedFileName)>;
using TOnFileCheckEvent =
    std::function<void(TObject* Sender, const String& FileName, bool& FileDoesExist)>;
using TOnOverwriteEvent =
    std::function<void(TObject* Sender, const String& FileName, TModalResult& OverwriteReply)>;
using TOnForbiddenDirEvent =
    std::function<void(TObject* Sender, const String& Path, TModalResult& ForbiddenDirReply)>;

// Asks for the name of a file to save, with the platform's file-save dialog or the
// application's own (OnFileSelect), and settles before returning whether the folder is
// allowed (ForbiddenDir, OnForbiddenDir) and whether an existing file may be overwritten
// (OnFileCheck, OnOverwrite). Parameters holds the standard dialog's settings as attributes:
// filter="name|mask|..." ext=... caption=... initialdir=...
// Errors raise EKYTFileSysError with "Component \"<Name>\": ...".
class TUnivSaveDialog : public TCommonDialog {
 public:
  KYT_CLASSNAME(TUnivSaveDialog)
  explicit TUnivSaveDialog(TComponent* AOwner = nullptr);

  // True with the chosen name in FileName; false when the user cancelled.
  bool Execute();
  using TCommonDialog::Execute;
  String ExtractParamAsString(const String& ParName) const;
  Integer ExtractParamAsInt(const String& ParName) const;
  Double ExtractParamAsDouble(const String& ParName) const;

  const String& Parameters() const { return FParameters; }
  void SetParameters(const String& Value) { FParameters = Value; }
  bool UseStandardDialog() const { return FUseStandardDialog; }
  void SetUseStandardDialog(bool Value) { FUseStandardDialog = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
  // A folder in which saving needs confirmation ("" = none). It counts for the folder itself
  // and everything below it, compared as canonical full paths, name by name.
  const String& ForbiddenDir() const { return FForbiddenDir; }
  void SetForbiddenDir(const String& Value) { FForbiddenDir = Value; }
  HWND ParentWnd() const { return FParentWnd; }
  void SetParentWnd(HWND Value) { FParentWnd = Value; }
  // The standard dialog while Execute shows it (null otherwise).
  TFileSaveDialog* SDiag() const { return FSDiag; }

  TOnFileSelectEvent OnFileSelect;
  TOnFileCheckEvent OnFileCheck;
  TOnOverwriteEvent OnOverwrite;
  TOnForbiddenDirEvent OnForbiddenDir;

 private:
  [[noreturn]] void Fail(const String& Rest) const;
  void TypeChanged(TObject* Sender);
  bool IsForbidden(const String& Dir) const;

  String FParameters;
  bool FUseStandardDialog = true;
  String FFileName;
  Integer FFilterIndex = 1;
  String FForbiddenDir;
  TFileSaveDialog* FSDiag = nullptr;
};

}  // namespace kyt
