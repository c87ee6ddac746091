// Path texts, 8.3 names and file times.
#include <cmath>

#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"

namespace kyt {

namespace {

// Cuts, extends, checks and shortens path texts, and converts between TDateTime and file times
// counted in 100 ns units. Most functions work on the text alone and return a new string or a
// verdict. DOSToWinPath also looks up names on disk, and SetFileDates and GetFileDates reach the
// file itself, passing their values through the two converters.
Char AsciiLow(Char c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c;
}

// Units of 100 ns per day and between 1601-01-01 and 1899-12-30.
constexpr long double kUnitsPerDay = 864000000000.0L;
// 109205 days times 864000000000 units; it is the file time of TDateTime 0.
constexpr UInt64 kOriginOffset = 94353120000000000ULL;

}  // namespace

String StripExtension(StringView FileName) {
  std::size_t dir = static_cast<std::size_t>(LastDelimiter(FileName));
  std::size_t dot = FileName.rfind(u'.');
  // A dot before the last delimiter belongs to a directory, so "a.b/c" comes back whole.
  if (dot == StringView::npos || dot < dir) return String(FileName);
  return String(FileName.substr(0, dot));
}

String StripPath(StringView FileName) {
  return ExtractFileName(FileName);
}

String ParentDir(StringView Path) {
  StringView p = Path;
  // Without this, "/a/b/" would give itself back instead of "/a/".
  if (!p.empty() && IsPathDelimiter(p.back())) p.remove_suffix(1);
  return ExtractFilePath(p);
}

// Gives what the longer text has beyond the shorter one, in either argument order: "/usr/" and
// "/usr/lib" give "lib". Characters are compared, not components, so "/usr" and "/usr2" give "2".
// Equal texts and texts with different beginnings both give an empty result.
String PathDiff(StringView Path1, StringView Path2) {
  StringView shorter = Path1.size() <= Path2.size() ? Path1 : Path2;
  StringView longer = Path1.size() <= Path2.size() ? Path2 : Path1;
  if (!SameText(shorter, longer.substr(0, shorter.size()))) return String();
  return String(longer.substr(shorter.size()));
}

String AbridgeFilePath(StringView Path, Integer MaxLength) {
  Char sep = Path.find(u'\\') != StringView::npos ? u'\\' : u'/';
  String s(Path);
  std::size_t p = s.find(sep);
  if (p == String::npos) return s;
  // Replace the component after the separator at p while the text is too long and another
  // separator follows it (so the file name stays). The loop stops at MaxLength: the worked
  // example ('C:\Program Files\Suite\Data\file.txt', 25 -> 'C:\..\Suite\Data\file.txt')
  // ends at exactly 25 characters.
  while (static_cast<Integer>(s.size()) > MaxLength) {
    std::size_t q = s.find(sep, p + 1);
    // What follows p is the file name, which is kept whole even if the text is still longer than
    // MaxLength.
    if (q == String::npos) break;
    s = s.substr(0, p + 1) + u".." + s.substr(q);
    // Moves from the separator at p over the new ".." to the separator behind it.
    p += 3;
  }
  return s;
}

String InsertBeforeFileExt(StringView Text, StringView FileName) {
  std::size_t dir = static_cast<std::size_t>(LastDelimiter(FileName));
  // Takes the first dot of the name, where StripExtension takes the last: "_1" put into "a.tar.gz"
  // gives "a_1.tar.gz".
  std::size_t dot = FileName.find(u'.', dir);
  String r(FileName);
  if (dot == StringView::npos) return r + String(Text);
  r.insert(dot, Text);
  return r;
}

String EnsureDefaultFileExt(StringView FileName, StringView Ext) {
  if (Ext.empty() || !ExtractFileExt(FileName).empty()) return String(FileName);
  String r(FileName);
  // Ext may come with or without its dot: "txt" and ".txt" both turn "report" into "report.txt".
  if (Ext[0] != u'.') r += u'.';
  return r + String(Ext);
}

Integer ExtractDrive(StringView Path) {
  // "C:\x" gives 2, counted from A = 0; a text without a colon in second place gives -1.
  if (Path.size() < 2 || Path[1] != u':') return -1;
  Char c = AsciiLow(Path[0]);
  return (c >= u'a' && c <= u'z') ? c - u'a' : 0;
}

bool IsRootDir(StringView Path) {
  const String s = StripLTBlanks(Path);
  return s.size() == 3 && s[1] == u':' && IsPathDelimiter(s[2]);
}

bool IsFN83CompliantPath(StringView Path) {
  // Compared with Path index by index below, so the reduction has to keep the length.
  String reduced = ReduceStringToFN83CompliantChars(Path);
  for (std::size_t i = 0; i < Path.size(); ++i) {
    Char c = Path[i];
    if (c == u':' || IsPathDelimiter(c)) continue;
    // A character outside the short-name set comes back as '_'.
    if (reduced[i] != c) return false;
  }
  return true;
}

bool IsDOS83Path(StringView Path) {
  if (!IsFN83CompliantPath(Path)) return false;
  std::size_t i = 0;
  while (i < Path.size()) {
    std::size_t j = i;
    while (j < Path.size() && !IsPathDelimiter(Path[j])) ++j;
    // The last component is cut after its dot, so the name and what follows the dot are measured
    // in separate rounds.
    if (j == Path.size()) {
      j = Path.find(u'.', i);
      j = j == StringView::npos ? Path.size() : j + 1;
    } else {
      ++j;
    }
    // The limit includes the delimiter or dot that ends a piece: "PROGRAMS\" is 8 characters plus
    // 1.
    if (j - i > 9) return false;
    i = j;
  }
  return true;
}

String ReplaceInvalidFileNameChars(StringView Name, Char C) {
  String r(Name);
  for (Char& c : r)
    if (StringView(u"*/:<>?\\|").find(c) != StringView::npos) c = C;
  // "." and ".." hold no character of the set above but name directories, so their dots are
  // replaced too.
  if (r == u".") return String(1, C);
  if (r == u"..") return String(2, C);
  return r;
}

bool IsValidFileName(StringView Name) {
  if (Name == u"." || Name == u"..") return false;
  return Name.find_first_of(u"/<>?\\|*:") == StringView::npos;
}

// Rebuilds the expanded path one component at a time, each looked up in the directory already
// built, so that the result carries the spelling stored on disk.
String DOSToWinPath(StringView Path) {
  String full = ExpandFileName(Path);
  String built;
  std::size_t i = 1;  // after the leading '/'
  while (i < full.size()) {
    std::size_t j = full.find(u'/', i);
    if (j == String::npos) j = full.size();
    String comp = full.substr(i, j - i);
    // Look the component up as stored (exact name first, then ignoring ASCII case).
    String found;
    String dir = built + u"/";
    if (FileGetAttr(dir + comp) != -1) {
      found = comp;
    } else {
      TSearchRec f;
      if (FindFirst(dir + comp, faAnyFile, f) == 0) found = f.Name;
      FindClose(f);
    }
    // From the first component not found, the rest is kept as given: if only "/usr" exists,
    // "/usr/new/x" is "/usr" plus "/new/x".
    if (found.empty()) return built + full.substr(i - 1);
    built += u"/" + found;
    i = j + 1;
  }
  if (built.empty()) return u"/";
  // The loop ends before the empty part after a trailing slash, so the slash is put back here.
  if (full.back() == u'/') built += u'/';
  return built;
}

// ---- file times ---------------------------------------------------------------------------------

TDateTime FileTimeToDateTime(const TFileTime& FileTime) {
  // Both operands are converted first: kOriginOffset is unsigned, and an integer subtraction would
  // wrap for times before 1899-12-30 instead of going negative.
  return static_cast<TDateTime>(
      (static_cast<long double>(FileTime) - static_cast<long double>(kOriginOffset)) /
      kUnitsPerDay);
}

TFileTime DateTimeToFileTime(TDateTime DateTime) {
  long double v =
      static_cast<long double>(DateTime) * kUnitsPerDay + static_cast<long double>(kOriginOffset);
  // Written as a negation so that a NaN also gives 0, like dates at or before 1601-01-01.
  if (!(v > 0)) return 0;
  return static_cast<TFileTime>(std::nearbyintl(v));
}

Integer SetFileDates(StringView FileName, TDateTime Creation, TDateTime LastAccess,
                     TDateTime LastWrite) {
  TFileTime c = DateTimeToFileTime(Creation), a = DateTimeToFileTime(LastAccess),
            w = DateTimeToFileTime(LastWrite);
  // A date of 0 is passed as a null pointer instead of a time, so 1899-12-30 at midnight itself
  // cannot be set.
  Integer r = SetFileTimesOpened(FileName, Creation != 0 ? &c : nullptr,
                                 LastAccess != 0 ? &a : nullptr, LastWrite != 0 ? &w : nullptr);
  return r == -1 ? -1 : 0;
}

Integer GetFileDates(StringView FileName, TDateTime& Creation, TDateTime& LastAccess,
                     TDateTime& LastWrite) {
  TFileTime c = 0, a = 0, w = 0;
  if (GetFileTimesOpened(FileName, c, a, w) != 0) {
    // A failed read leaves zeros in all three results, not the caller's old values.
    Creation = LastAccess = LastWrite = 0;
    return -1;
  }
  Creation = FileTimeToDateTime(c);
  LastAccess = FileTimeToDateTime(a);
  LastWrite = FileTimeToDateTime(w);
  return 0;
}

}  // namespace kyt
