// Copying, deleting, trashing, scanning and directory tests.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/KYT_filesys.h"
#include "core/KYT_filesys_detail.h"
#include "platform/classes/streams.h"
#include "platform/sys/system.h"

namespace kyt {

namespace {

constexpr Int64 kCopyBlock = 8192;

// Process-wide: the abort switch of every running copy (AbortAnyFileCopying).
std::atomic<bool> g_abort_copy{false};

// Progress of one tree copy, kept by the call that runs it.
struct TTreeCopyState {
  TTreeCopyFeedBack FeedBack = nullptr;
  String Name;  // destination of the current file
  Integer Count = 0;
  Int64 Bytes = 0;
  Int64 Size = 0;

  void Report() const {
    if (FeedBack) FeedBack(Bytes, Size, Name, Count);
  }
};

bool IsDotOrDotDot(const String& n) {
  return n == u"." || n == u"..";
}

bool IsPlainDirectory(Integer Attr) {
  return (Attr & faDirectory) != 0 && (Attr & faSymLink) == 0;
}

// The entries of a directory matching a mask, collected before the caller changes anything.
std::vector<TSearchRec> ListEntries(const String& Mask, Integer Attr) {
  std::vector<TSearchRec> r;
  TSearchRec f;
  for (Integer e = FindFirst(Mask, Attr, f); e == 0; e = FindNext(f)) {
    TSearchRec copy;
    copy.Name = f.Name;
    copy.Attr = f.Attr;
    copy.Size = f.Size;
    copy.Time = f.Time;
    r.push_back(std::move(copy));
  }
  FindClose(f);
  return r;
}

[[noreturn]] void RaiseIo(int err) {
  throw EInOutError(SysErrorMessage(err), err);
}

// Files a mask names for deletion: not directories and not names starting with '.'.
std::vector<String> DeletableFiles(StringView Mask) {
  std::vector<String> r;
  String dir = ExtractFilePath(Mask);
  for (const TSearchRec& e : ListEntries(String(Mask), faAnyFile))
    if ((e.Attr & (faDirectory | faVolumeID)) == 0 && !e.Name.empty() && e.Name[0] != u'.')
      r.push_back(dir + e.Name);
  return r;
}

bool SameFile(StringView a, StringView b) {
  UInt64 da = 0, ia = 0, db = 0, ib = 0;
  return FileIdentity(a, da, ia) && FileIdentity(b, db, ib) && da == db && ia == ib;
}

// The copy of FileCopyFeedBk; Progress(bytes copied, size) is called where its feedback is.
template <class ProgressFn>
Integer CopyOneFile(StringView Source, StringView Dest, bool CopyAttrib, ProgressFn&& Progress) {
  g_abort_copy = false;
  String dest(Dest);
  if (DirectoryExists(dest)) dest = IncludeTrailingPathDelimiter(dest) + ExtractFileName(Source);
  // One file under two spellings (case, "./", a link, a hard link) is left alone: opening the
  // destination for writing would empty the source.
  if (Source == StringView(dest) || SameFile(Source, dest)) return 0;
  Int64 size = FileSizeOf(Source);
  if (size < 0 || !FileExists(Source)) RaiseIo(ENOENT);
  Progress(0, size);
  int in = ::open(NativeFileName(Source).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  // The copy goes to a new file that replaces the destination once it is complete, so that a
  // failed copy (a full disk) leaves a previous destination file as it was.
  int err = 0;
  TFileReplacement File(dest, err);
  if (err != 0) {
    ::close(in);
    return -2;
  }
  const int out = File.Stream().Handle();
  std::vector<char> buf(kCopyBlock);
  Integer result = 0;
  Int64 copied = 0;
  bool aborted = false;
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = -4;
      break;
    }
    Progress(copied, size);
    if (n > 0 && ::write(out, buf.data(), static_cast<std::size_t>(n)) != n) {
      result = -3;
      break;
    }
    copied += n;
    // A short block ends the copy at the source's end only: before it, the system may hand out
    // the bytes in front of a part it cannot read, and the next read reports the error. A
    // source without a size (a pipe) is read until a read gives nothing.
    if (n == 0 || (n < kCopyBlock && copied >= size && size > 0)) break;
    if (g_abort_copy) {
      aborted = true;
      break;
    }
  }
  if (result == 0) {
    // An aborted copy is put in place as far as it went.
    try {
      File.Commit();
    } catch (const Exception&) {
      result = -3;
    }
  } else {
    File.Discard();
  }
  if (result == 0 && aborted) result = -5;
  if (result == 0) {
    // Only a complete copy gets the source's time and attributes.
    TFileTime c = 0, a = 0, w = 0;
    if (GetFileTimes(Source, c, a, w)) SetFileTimes(dest, nullptr, nullptr, &w);
    if (CopyAttrib) FileSetAttr(dest, FileGetAttr(Source) & ~faReadOnly);
  }
  Progress(copied, size);
  ::close(in);
  return result;
}

void CopyTreeStep(const String& Src, const String& Dst, bool CopyAttrib, TTreeCopyState& Tree) {
  if (!ForceDirectories(Dst)) return;
  for (const TSearchRec& e : ListEntries(Src + u"*", faAnyFile)) {
    if (g_abort_copy) return;
    if (e.Attr & faDirectory) {
      // Symbolic links to directories are not followed.
      if (IsPlainDirectory(e.Attr) && !IsDotOrDotDot(e.Name))
        CopyTreeStep(Src + e.Name + u"/", Dst + e.Name + u"/", CopyAttrib, Tree);
      continue;
    }
    Tree.Name = Dst + e.Name;
    ++Tree.Count;
    try {
      CopyOneFile(Src + e.Name, Dst + e.Name, CopyAttrib, [&Tree](Int64 Bytes, Int64 Size) {
        Tree.Bytes = Bytes;
        Tree.Size = Size;
        Tree.Report();
      });
    } catch (const EInOutError&) {
      // The source vanished meanwhile: go on with the next entry.
    }
    Tree.Report();
  }
}

// Lists (List != null) and counts the matching files below the mask's directory.
void ScanStep(const String& Dir, const String& NamePart, bool Recursive, TStringList* List,
              Integer& Count, TScanFilesFeedback FeedBack) {
  if (FeedBack) FeedBack(Dir, Count);
  for (const TSearchRec& e : ListEntries(Dir + NamePart, faAnyFile)) {
    if (e.Attr & faDirectory) continue;
    if (List) List->Add(Dir + e.Name);
    ++Count;
  }
  if (!Recursive) return;
  for (const TSearchRec& e : ListEntries(Dir + u"*", faAnyFile))
    if (IsPlainDirectory(e.Attr) && !IsDotOrDotDot(e.Name))
      ScanStep(Dir + e.Name + u"/", NamePart, true, List, Count, FeedBack);
}

String DetectIn(const String& Dir, const String& Name) {
  for (const TSearchRec& e : ListEntries(Dir + Name, faAnyFile))
    if ((e.Attr & faDirectory) == 0) return Dir + e.Name;
  for (const TSearchRec& e : ListEntries(Dir + u"*", faAnyFile)) {
    if (e.Attr != faDirectory || IsDotOrDotDot(e.Name)) continue;
    String r = DetectIn(Dir + e.Name + u"/", Name);
    if (!r.empty()) return r;
  }
  return String();
}

}  // namespace

namespace detail {

bool IsSameOrBelowPath(StringView Inner, StringView Outer, bool IgnoreCase) {
  String in = CanonicalFileName(Inner), out = CanonicalFileName(Outer);
  auto parts = [](const String& p) {
    std::vector<String> r;
    std::size_t i = 0;
    while (i < p.size()) {
      std::size_t j = p.find(u'/', i);
      if (j == String::npos) j = p.size();
      if (j > i) r.push_back(p.substr(i, j - i));
      i = j + 1;
    }
    return r;
  };
  std::vector<String> a = parts(in), b = parts(out);
  if (a.size() < b.size()) return false;
  for (std::size_t k = 0; k < b.size(); ++k)
    if (IgnoreCase ? !SameText(a[k], b[k]) : a[k] != b[k]) return false;
  return true;
}

}  // namespace detail

// ---- files
// ----------------------------------------------------------------------------------------

Int64 GetFileSize(StringView FileName) {
  // The name as given: expanded, a relative one would name no file (or another one) where
  // the current folder has no name.
  if (!FileExists(FileName)) return -1;
  return FileSizeOf(FileName);
}

Integer DeleteFiles(StringView Mask) {
  Integer n = 0;
  for (const String& f : DeletableFiles(Mask))
    if (DeleteFile(f)) ++n;
  return n;
}

Integer MoveToRecycleBin(StringView Mask) {
  Integer n = 0;
  for (const String& f : DeletableFiles(Mask))
    if (FileGetAttr(f) != -1 && MoveToTrash(ExpandFileName(f))) ++n;
  return n;
}

Integer FileCopyFeedBk(StringView Source, StringView Dest, bool CopyAttrib,
                       TFileCopyFeedBack FeedBack) {
  return CopyOneFile(Source, Dest, CopyAttrib, [FeedBack](Int64 Bytes, Int64 Size) {
    if (FeedBack) FeedBack(Bytes, Size);
  });
}

void AbortAnyFileCopying() {
  g_abort_copy = true;
}

void CopyFileTree(StringView SourceDir, StringView DestDir, bool CopyAttrib,
                  TTreeCopyFeedBack FeedBack) {
  g_abort_copy = false;
  String src = IncludeTrailingPathDelimiter(SourceDir);
  String dst = IncludeTrailingPathDelimiter(DestDir);
  // The empty name would be the current folder; a source that is no folder has no tree to copy,
  // so no destination is made for it.
  if (SourceDir.empty() || DestDir.empty() || !DirectoryExists(src)) return;
  if (SameText(src, dst)) return;
  // A destination that is the source or lies inside it would copy the copy again and again.
  if (detail::IsSameOrBelowPath(dst, src, false)) return;
  TTreeCopyState Tree;
  Tree.FeedBack = FeedBack;
  CopyTreeStep(src, dst, CopyAttrib, Tree);
}

String DelDirTree(StringView Dir) {
  if (Dir.empty()) return String();
  String dir = ExcludeTrailingPathDelimiter(Dir);
  Integer attr = FileGetAttr(dir);
  if (attr != -1 && (attr & faSymLink) != 0) {
    // A link to a directory: remove the link, never what it points to.
    return DeleteFile(dir) ? String() : dir;
  }
  String d = dir + u"/";
  for (const TSearchRec& e : ListEntries(d + u"*", faAnyFile)) {
    if (IsDotOrDotDot(e.Name)) continue;
    if (IsPlainDirectory(e.Attr)) {
      String r = DelDirTree(d + e.Name);
      if (!r.empty()) return r;
    } else if (!DeleteFile(d + e.Name)) {
      return d + e.Name;
    }
  }
  return RemoveDir(dir) ? String() : d;
}

void SetAllFilenameCase(StringView Mask, bool Upper) {
  String dir = ExtractFilePath(Mask);
  String namePart = ExtractFileName(Mask);
  for (const TSearchRec& e : ListEntries(String(Mask), faAnyFile)) {
    if (IsDotOrDotDot(e.Name)) continue;
    String newName = Upper ? UpperCase(e.Name) : LowerCase(e.Name);
    if (newName != e.Name) {
      // Linux names differ by case: a rename onto another existing entry would replace it.
      if (FileGetAttr(dir + newName) != -1 && !SameFile(dir + e.Name, dir + newName))
        RaiseIo(EEXIST);
      if (!RenameFile(dir + e.Name, dir + newName)) RaiseIo(errno);
    }
    if (e.Attr == faDirectory) SetAllFilenameCase(dir + newName + u"/" + namePart, Upper);
  }
}

String FileDetect(StringView FileName) {
  return DetectIn(ExtractFilePath(FileName), ExtractFileName(FileName));
}

// ---- directories ------------------------------------------------------------------------------

bool DirExists(StringView Path) {
  if (Path.empty()) return false;
  Integer a = FileGetAttr(Path);
  return a != -1 && (a & faDirectory) != 0;
}

bool DirEmpty(StringView Dir) {
  if (Dir.empty()) return true;  // no folder: not the current one
  // Every entry counts, also one that the search leaves out (a name that is no UTF-8 text or
  // holds a '\\'): a folder holding only such a file is not empty.
  const std::string Native = NativeFileName(Dir);
  DIR* d = Native.empty() ? nullptr : ::opendir(Native.c_str());
  if (d == nullptr) return true;
  bool Empty = true;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      Empty = false;
      break;
    }
  ::closedir(d);
  return Empty;
}

bool DirIsReadOnly(StringView Dir) {
  if (Dir.empty()) return true;
  String probe;
  if (CreateUniqueFile(Dir, u".kyt-probe-", probe) != 0) return true;
  DeleteFile(probe);
  return false;
}

void ScanFilesToStrList(StringView Mask, bool Recursive, TStringList* List,
                        TScanFilesFeedback FeedBack) {
  if (List == nullptr) return;
  Integer count = 0;
  ScanStep(ExtractFilePath(Mask), ExtractFileName(Mask), Recursive, List, count, FeedBack);
}

Integer CountFiles(StringView Mask, bool Recursive, TScanFilesFeedback FeedBack) {
  Integer count = 0;
  ScanStep(ExtractFilePath(Mask), ExtractFileName(Mask), Recursive, nullptr, count, FeedBack);
  return count;
}

}  // namespace kyt
