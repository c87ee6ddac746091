#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr UInt64 kEpochDiffSeconds = 11644473600ULL;

TFileTime ToFileTime(const struct statx_timestamp& t) {
  Int64 s = t.tv_sec + static_cast<Int64>(kEpochDiffSeconds);
  if (s < 0) return 0;
  return static_cast<UInt64>(s) * 10000000ULL + t.tv_nsec / 100;
}

struct timespec ToTimespec(TFileTime t) {
  struct timespec ts {};
  Int64 units = static_cast<Int64>(t) - static_cast<Int64>(kEpochDiffSeconds * 10000000ULL);
  Int64 sec = units / 10000000;
  Int64 rem = units % 10000000;
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  ts.tv_sec = sec;
  ts.tv_nsec = rem * 100;
  return ts;
}

bool StatX(int dirfd, const std::string& path, int flags, struct statx& sx) {
  return ::statx(dirfd, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
}

void TimesOf(const struct statx& sx, TFileTime& Creation, TFileTime& LastAccess,
             TFileTime& LastWrite) {
  LastAccess = ToFileTime(sx.stx_atime);
  LastWrite = ToFileTime(sx.stx_mtime);
  Creation = (sx.stx_mask & STATX_BTIME) ? ToFileTime(sx.stx_btime) : LastWrite;
}

// The access and write times for utimensat / futimens; a null pointer leaves that time.
void TimesToSet(struct timespec (&ts)[2], const TFileTime* LastAccess, const TFileTime* LastWrite) {
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_nsec = UTIME_OMIT;
  if (LastAccess) ts[0] = ToTimespec(*LastAccess);
  if (LastWrite) ts[1] = ToTimespec(*LastWrite);
}

Integer ApplyTimes(int fd, const TFileTime* LastAccess, const TFileTime* LastWrite) {
  if (!LastAccess && !LastWrite) return 0;
  struct timespec ts[2];
  TimesToSet(ts, LastAccess, LastWrite);
  return ::futimens(fd, ts) == 0 ? 0 : errno;
}

bool Match(StringView n, StringView m) {
  // Iterative wildcard match with back-tracking to the last '*'.
  std::size_t i = 0, j = 0, star = StringView::npos, mark = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == u'?' || UpCase(m[j]) == UpCase(n[i]))) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == u'*') {
      star = j++;
      mark = i;
    } else if (star != StringView::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == u'*') ++j;
  return j == m.size();
}

Integer AttrOf(const std::string& path, StringView name) {
  struct stat ls {};
  if (::lstat(path.c_str(), &ls) != 0) return -1;
  Integer a = 0;
  struct stat st = ls;
  if (S_ISLNK(ls.st_mode)) {
    a |= faSymLink;
    if (::stat(path.c_str(), &st) != 0) st = ls;  // a dangling link stays a plain link
  }
  if (S_ISDIR(st.st_mode))
    a |= faDirectory;
  else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    a |= faSysFile;
  if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode)) a |= faReadOnly;
  if (!name.empty() && name[0] == u'.' && name != u"." && name != u"..") a |= faHidden;
  return a;
}

}  // namespace

struct TSearchState {
  DIR* Dir = nullptr;
  std::string DirPath;  // with trailing '/'
  String Mask;
  Integer Attr = 0;
  ~TSearchState() {
    if (Dir) ::closedir(Dir);
  }
};

// ---- paths ----------------------------------------------------------------------------------

Integer LastDelimiter(StringView Path) {
  for (std::size_t i = Path.size(); i > 0; --i)
    if (IsPathDelimiter(Path[i - 1])) return static_cast<Integer>(i);
  return 0;
}

String ExtractFilePath(StringView FileName) {
  return String(FileName.substr(0, static_cast<std::size_t>(LastDelimiter(FileName))));
}

String ExtractFileName(StringView FileName) {
  return String(FileName.substr(static_cast<std::size_t>(LastDelimiter(FileName))));
}

String ExtractFileExt(StringView FileName) {
  String name = ExtractFileName(FileName);
  std::size_t p = name.rfind(u'.');
  return p == String::npos ? String() : name.substr(p);
}

String IncludeTrailingPathDelimiter(StringView Path) {
  String s(Path);
  if (!s.empty() && !IsPathDelimiter(s.back())) s += PathDelim;
  return s;
}

String ExcludeTrailingPathDelimiter(StringView Path) {
  String s(Path);
  if (!s.empty() && IsPathDelimiter(s.back())) s.pop_back();
  return s;
}

String ExpandFileName(StringView FileName) {
  String s(FileName);
  for (Char& c : s)
    if (c == u'\\') c = u'/';
  if (s.empty()) return GetCurrentDir();
  if (s[0] != u'/') {
    // Without a name of the current folder ("" from GetCurrentDir) the relative name would
    // be taken from the root ("/" + s) or from a folder of a similar name: it names no file.
    const String Current = GetCurrentDir();
    if (Current.empty()) return String();
    s = IncludeTrailingPathDelimiter(Current) + s;
  }
  bool trailing = s.back() == u'/';
  std::vector<String> parts;
  std::size_t i = 0;
  while (i <= s.size()) {
    std::size_t j = s.find(u'/', i);
    if (j == String::npos) j = s.size();
    String c = s.substr(i, j - i);
    if (c == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != u".") {
      parts.push_back(c);
    }
    i = j + 1;
  }
  String r;
  for (const String& p : parts) r += u"/" + p;
  if (r.empty()) return u"/";
  if (trailing) r += u'/';
  return r;
}

String CanonicalFileName(StringView FileName) {
  // The absolute path as written: ".." must be resolved by the system after the links
  // before it, so the text is not normalized first.
  String abs(FileName);
  for (Char& c : abs)
    if (c == u'\\') c = u'/';
  if (abs.empty() || abs[0] != u'/') {
    const String Current = GetCurrentDir();
    if (Current.empty()) return String();  // as ExpandFileName: no name of the current folder
    abs = IncludeTrailingPathDelimiter(Current) + abs;
  }
  // Resolve the longest existing prefix with realpath and append the rest as text.
  String head = abs;
  String tail;
  for (;;) {
    while (head.size() > 1 && head.back() == u'/') head.pop_back();
    char buf[PATH_MAX];
    if (::realpath(NativeFileName(head).c_str(), buf) != nullptr) {
      // A link into a folder whose name is not UTF-8: no String names the file it leads to.
      if (!IsValidUtf8(buf)) return String();
      String r = Utf8ToString(buf);
      return tail.empty() ? r : ExpandFileName(IncludeTrailingPathDelimiter(r) + tail);
    }
    Integer p = LastDelimiter(head);
    if (p <= 1 && head.size() <= 1) return ExpandFileName(abs);
    String comp = head.substr(static_cast<std::size_t>(p));
    tail = tail.empty() ? comp : comp + u"/" + tail;
    head = head.substr(0, static_cast<std::size_t>(p > 1 ? p - 1 : 1));
  }
}

bool MatchesMask(StringView Name, StringView Mask) {
  if (Match(Name, Mask)) return true;
  // "name.*" also matches "name" (a name without an extension).
  if (Mask.size() >= 2 && Mask.substr(Mask.size() - 2) == u".*" &&
      Name.find(u'.') == StringView::npos)
    return Match(Name, Mask.substr(0, Mask.size() - 2));
  return false;
}

// ---- files and directories ------------------------------------------------------------------

bool FileExists(StringView FileName) {
  Integer a = FileGetAttr(FileName);
  return a != -1 && (a & faDirectory) == 0;
}

bool DirectoryExists(StringView Directory) {
  struct stat st {};
  return !Directory.empty() && ::stat(NativeFileName(Directory).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

Integer FileGetAttr(StringView FileName) {
  if (FileName.empty()) return -1;
  String name = ExtractFileName(ExcludeTrailingPathDelimiter(FileName));
  return AttrOf(NativeFileName(FileName), name);
}

Integer FileSetAttr(StringView FileName, Integer Attr) {
  std::string p = NativeFileName(FileName);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return errno;
  mode_t m = st.st_mode & 07777;
  if (Attr & faReadOnly) {
    m &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if ((m & S_IWUSR) == 0) {
    // Restore writing for the owner and for those who may read.
    m |= S_IWUSR;
    if (m & S_IRGRP) m |= S_IWGRP;
  }
  return ::chmod(p.c_str(), m) == 0 ? 0 : errno;
}

Int64 FileSizeOf(StringView FileName) {
  struct stat st {};
  if (FileName.empty() || ::stat(NativeFileName(FileName).c_str(), &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 0 : static_cast<Int64>(st.st_size);
}

bool FileIdentity(StringView FileName, UInt64& Device, UInt64& Inode) {
  struct stat st {};
  if (FileName.empty() || ::stat(NativeFileName(FileName).c_str(), &st) != 0) return false;
  Device = st.st_dev;
  Inode = st.st_ino;
  return true;
}

bool DeleteFile(StringView FileName) {
  std::string p = NativeFileName(FileName);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool RenameFile(StringView OldName, StringView NewName) {
  return ::rename(NativeFileName(OldName).c_str(), NativeFileName(NewName).c_str()) == 0;
}

bool CreateDir(StringView Dir) {
  return !Dir.empty() && ::mkdir(NativeFileName(Dir).c_str(), 0777) == 0;
}

bool ForceDirectories(StringView Dir) {
  String d = ExcludeTrailingPathDelimiter(Dir);
  // A name that names no folder (a NUL, a lone surrogate): none of its parents is made either.
  if (NativeFileName(d).empty()) return false;
  if (DirectoryExists(d)) return true;
  String parent = ExcludeTrailingPathDelimiter(ExtractFilePath(d));
  if (!parent.empty() && !ForceDirectories(parent)) return false;
  return CreateDir(d) || DirectoryExists(d);
}

bool RemoveDir(StringView Dir) {
  return !Dir.empty() && ::rmdir(NativeFileName(Dir).c_str()) == 0;
}

String GetCurrentDir() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  // A folder whose name is not UTF-8 has no String: spelt with U+FFFD it would name another
  // folder (or none).
  if (!IsValidUtf8(buf.data())) return String();
  return Utf8ToString(buf.data());
}

bool SetCurrentDir(StringView Dir) {
  return ::chdir(NativeFileName(Dir).c_str()) == 0;
}

bool CreateNewFile(StringView FileName) {
  int fd = ::open(NativeFileName(FileName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

Integer CreateUniqueFile(StringView Dir, StringView Prefix, String& FileName) {
  // The empty name would be the current folder.
  if (Dir.empty()) return ENOENT;
  std::string t = NativeFileName(IncludeTrailingPathDelimiter(Dir) + String(Prefix));
  if (t.empty()) return ENOENT;
  t += "XXXXXX";
  int fd = ::mkstemp(t.data());  // O_CREAT | O_EXCL
  if (fd < 0) return errno;
  ::close(fd);
  FileName = Utf8ToString(t);
  return 0;
}

// ---- times ----------------------------------------------------------------------------------

bool GetFileTimes(StringView FileName, TFileTime& Creation, TFileTime& LastAccess,
                  TFileTime& LastWrite) {
  struct statx sx {};
  if (FileName.empty() || !StatX(AT_FDCWD, NativeFileName(FileName), 0, sx)) return false;
  TimesOf(sx, Creation, LastAccess, LastWrite);
  return true;
}

Integer SetFileTimes(StringView FileName, const TFileTime* /*Creation*/,
                     const TFileTime* LastAccess, const TFileTime* LastWrite) {
  struct timespec ts[2];
  TimesToSet(ts, LastAccess, LastWrite);
  return ::utimensat(AT_FDCWD, NativeFileName(FileName).c_str(), ts, 0) == 0 ? 0 : errno;
}

Integer SetFileTimesOpened(StringView FileName, const TFileTime* /*Creation*/,
                           const TFileTime* LastAccess, const TFileTime* LastWrite) {
  int fd = ::open(NativeFileName(FileName).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  Integer r = ApplyTimes(fd, LastAccess, LastWrite);
  ::close(fd);
  return r;
}

Integer GetFileTimesOpened(StringView FileName, TFileTime& Creation, TFileTime& LastAccess,
                           TFileTime& LastWrite) {
  int fd = ::open(NativeFileName(FileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct statx sx {};
  bool ok = StatX(fd, std::string(), AT_EMPTY_PATH, sx);
  ::close(fd);
  if (!ok) return -1;
  TimesOf(sx, Creation, LastAccess, LastWrite);
  return 0;
}

// ---- directory search -------------------------------------------------------------------------

Integer FindFirst(StringView Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  auto st = std::make_shared<TSearchState>();
  String dir = ExtractFilePath(Path);
  st->Mask = ExtractFileName(Path);
  st->Attr = Attr;
  st->DirPath = dir.empty() ? std::string("./") : NativeFileName(dir);
  st->Dir = ::opendir(st->DirPath.c_str());
  if (st->Dir == nullptr) return errno;
  F.FindHandle = st;
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faDirectory | faVolumeID);
  Integer r = FindNext(F);
  if (r != 0) FindClose(F);
  return r;
}

Integer FindNext(TSearchRec& F) {
  TSearchState* st = F.FindHandle.get();
  if (st == nullptr || st->Dir == nullptr) return EBADF;
  for (;;) {
    errno = 0;
    struct dirent* e = ::readdir(st->Dir);
    if (e == nullptr) return errno != 0 ? errno : ENOENT;
    // A name whose bytes are no UTF-8 text has no String form: decoded with U+FFFD it would
    // lead to another entry or to none, so it is not listed. Nor is a name holding a '\':
    // every path routine reads it as a separator, so "a\b" would act on the file b in a.
    if (!IsValidUtf8(e->d_name) || std::strchr(e->d_name, '\\') != nullptr) continue;
    String name = Utf8ToString(e->d_name);
    if (!MatchesMask(name, st->Mask)) continue;
    std::string full = st->DirPath + e->d_name;
    Integer a = AttrOf(full, name);
    if (a == -1) continue;  // vanished meanwhile
    if (a & F.ExcludeAttr) continue;
    struct stat s {};
    F.Name = name;
    F.Attr = a;
    F.Size = 0;
    F.Time = 0;
    if (::stat(full.c_str(), &s) == 0) {
      if (!S_ISDIR(s.st_mode)) F.Size = s.st_size;
      struct statx_timestamp t {};
      t.tv_sec = s.st_mtim.tv_sec;
      t.tv_nsec = static_cast<std::uint32_t>(s.st_mtim.tv_nsec);
      F.Time = ToFileTime(t);
    }
    return 0;
  }
}

void FindClose(TSearchRec& F) {
  F.FindHandle.reset();
}

}  // namespace kyt
