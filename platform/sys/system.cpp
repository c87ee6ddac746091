/*
 * Answers questions about the Linux host from kernel interfaces, and moves entries into the user's
 * trash. Drive queries go through GetDrives, which reads the mount table afresh, so the answers
 * follow the mounts of the moment. The mount-table name and the adapter provider are process-wide
 * settings guarded by one mutex; readers copy them out under the lock and work on the copy, so
 * neither file reads nor a provider run while it is held. Failures come back as return values,
 * except that the random functions throw when the system source fails.
 */
#include "platform/sys/system.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <malloc.h>
#include <net/if_arp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/classes/streams.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

extern char** environ;

// Present only when the program runs under AddressSanitizer (its allocator replaces malloc's
// statistics there).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace kyt {

namespace {

std::mutex g_sys_mutex;
String g_mount_table;
TAdapterProvider g_adapter_provider;

bool IsOneOf(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == x) return true;
  return false;
}

bool StartsWith(const std::string& s, const char* p) {
  // Searching backwards from position 0 can match only at the start, so the rest of the string is
  // not scanned.
  return s.rfind(p, 0) == 0;
}

// Mount-table fields escape blanks, tabs, newlines and backslashes as \ooo.
std::string UnescapeMount(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
      // Three octal digits make one byte: "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The step
      // of 3 plus the loop's own increment passes the whole escape.
      r += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      r += s[i];
    }
  }
  return r;
}

// The file system type is tested before the folder, so a CD image mounted below /media is 5 and
// not 2.
Integer TypeOfMount(const std::string& type, const std::string& dir) {
  if (IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "ceph",
                     "glusterfs", "davfs", "fuse.davfs2"}))
    return 4;
  if (IsOneOf(type, {"iso9660", "udf"})) return 5;
  if (IsOneOf(type, {"tmpfs", "ramfs"})) return 6;
  if (StartsWith(dir, "/media/") || StartsWith(dir, "/run/media/")) return 2;
  return 3;
}

bool HoldsFiles(const std::string& src, const std::string& type, const std::string& dir) {
  Integer t = TypeOfMount(type, dir);
  // Network shares have sources such as "host:/path", so types 4 and 5 are accepted without the
  // /dev/ test at the end, which would drop them.
  if (t == 4 || t == 5) return true;
  // Limiting RAM disks to these folders keeps the system's own tmpfs mounts, such as /run and
  // /dev/shm, from taking letters.
  if (t == 6)
    return StartsWith(dir, "/mnt/") || StartsWith(dir, "/media/") || StartsWith(dir, "/run/media/");
  return StartsWith(src, "/dev/");
}

}  // namespace

// ---- environment and folders ------------------------------------------------------------------

std::vector<String> GetEnvironmentStrings() {
  std::vector<String> r;
  // The array ends with a null pointer, and environ itself can be null after clearenv().
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) r.push_back(Utf8ToString(*e));
  return r;
}

String GetSystemDirectory() {
  return u"/usr/lib";
}
String GetWindowsDirectory() {
  return u"/usr";
}

String EnvironmentFolder(const char* Variable) {
  const char* v = std::getenv(Variable);
  if (v == nullptr || *v == '\0' || !IsValidUtf8(v)) return String();
  return Utf8ToString(v);
}

String GetTempPath() {
  const String d = EnvironmentFolder("TMPDIR");
  return IncludeTrailingPathDelimiter(d.empty() ? String(u"/tmp") : d);
}

// ---- drives -------------------------------------------------------------------------------------

void SetMountTableFile(const String& FileName) {
  std::lock_guard<std::mutex> g(g_sys_mutex);
  g_mount_table = FileName;
}

std::vector<TDriveInfo> GetDrives() {
  String table;
  {
    std::lock_guard<std::mutex> g(g_sys_mutex);
    table = g_mount_table;
  }
  std::ifstream f(table.empty() ? std::string("/proc/self/mounts") : NativeFileName(table));
  std::vector<TDriveInfo> r;
  // The root goes in first, so r[0] and r.back() below are valid, and a table that cannot be
  // opened still yields drive C, with an empty FsType.
  r.push_back(TDriveInfo{2, u"/", String(), 3});
  std::string line;
  std::vector<std::string> seen{"/"};
  // Numbers rise by one from 2, so 24 entries end at 25 (Z).
  while (std::getline(f, line) && r.size() < 24) {
    std::istringstream ls(line);
    std::string src, dir, type;
    if (!(ls >> src >> dir >> type)) continue;
    // Unescaping must follow the split into fields; done earlier, a blank inside a mount point
    // would cut the name in two.
    src = UnescapeMount(src);
    dir = UnescapeMount(dir);
    if (dir == "/") {
      // A later line for "/" overwrites the type, so the last root mount in the table counts.
      r[0].FsType = Utf8ToString(type);
      continue;
    }
    bool dup = false;
    for (const std::string& s : seen) dup = dup || s == dir;
    if (dup || !HoldsFiles(src, type, dir)) continue;
    struct stat st {};
    // A mount point that no longer exists or is a bind-mounted file gets no letter; a table
    // supplied for tests names mount points that need not exist here.
    if (table.empty() && (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) continue;
    // Only accepted mount points are remembered: a line refused above does not stop a later mount
    // on the same folder from getting a letter.
    seen.push_back(dir);
    // Counting on from the last accepted entry leaves no gap for skipped lines. The number is a
    // position, not a lasting identity: an unmount can shift the drives after it.
    Integer d = r.back().Drive + 1;
    r.push_back(TDriveInfo{d, Utf8ToString(dir), Utf8ToString(type), TypeOfMount(type, dir)});
  }
  return r;
}

Cardinal GetLogicalDrives() {
  Cardinal m = 0;
  // GetDrives keeps numbers within 2 to 25, so the shift fits 32 bits; drives C and D alone give 4
  // | 8 = 12.
  for (const TDriveInfo& d : GetDrives()) m |= 1u << d.Drive;
  return m;
}

String DriveRoot(Integer Drive) {
  for (const TDriveInfo& d : GetDrives())
    if (d.Drive == Drive) return d.MountPoint;
  return String();
}

Integer GetDriveType(Integer Drive) {
  if (Drive < 0 || Drive > 25) return 1;
  for (const TDriveInfo& d : GetDrives())
    if (d.Drive == Drive) return d.DriveType;
  return 1;
}

Int64 DiskFree(Integer Drive) {
  String root = DriveRoot(Drive);
  struct statvfs v {};
  if (root.empty() || ::statvfs(NativeFileName(root).c_str(), &v) != 0) return -1;
  // f_bavail counts units of f_frsize, not f_bsize. Widening comes before the product: 2,000,000
  // units of 4096 bytes are 8,192,000,000, too many for 32 bits.
  return static_cast<Int64>(v.f_bavail) * static_cast<Int64>(v.f_frsize);
}

// ---- memory -----------------------------------------------------------------------------------

bool GlobalMemoryStatus(Int64& Total, Int64& Available) {
  std::ifstream f("/proc/meminfo");
  std::string key, unit;
  Int64 v = 0, total = -1, avail = -1;
  while (f >> key >> v) {
    // Takes the rest of the line, or "kB" would be read as the next key. "MemTotal: 16000 kB"
    // becomes 16000 * 1024 = 16384000; a line without the unit counts as it stands.
    std::getline(f, unit);
    Int64 factor = unit.find("kB") != std::string::npos ? 1024 : 1;
    if (key == "MemTotal:") total = v * factor;
    if (key == "MemAvailable:") avail = v * factor;
  }
  // Both figures must be found, else both come from sysinfo, so the two sources are never mixed.
  // The output arguments are written only on success.
  if (total >= 0 && avail >= 0) {
    Total = total;
    Available = avail;
    return true;
  }
  struct sysinfo si {};
  if (::sysinfo(&si) != 0) return false;
  Total = static_cast<Int64>(si.totalram) * si.mem_unit;
  // An approximation: it leaves out the page cache, part of which MemAvailable counts as
  // available.
  Available = static_cast<Int64>(si.freeram + si.bufferram) * si.mem_unit;
  return true;
}

Int64 HeapBytesInUse() {
  // A weak symbol that nothing defines has a null address, so this tests whether the sanitizer is
  // there before calling it.
  if (&__sanitizer_get_current_allocated_bytes != nullptr)
    return static_cast<Int64>(__sanitizer_get_current_allocated_bytes());
  struct mallinfo2 mi = ::mallinfo2();
  // hblkhd adds the large blocks malloc maps separately, which uordblks does not include.
  return static_cast<Int64>(mi.uordblks + mi.hblkhd);
}

// ---- network adapters -----------------------------------------------------------------------

void SetAdapterProvider(TAdapterProvider Provider) {
  std::lock_guard<std::mutex> g(g_sys_mutex);
  g_adapter_provider = std::move(Provider);
}

Integer GetAdapters(std::vector<TAdapterInfo>& Adapters) {
  TAdapterProvider p;
  {
    std::lock_guard<std::mutex> g(g_sys_mutex);
    p = g_adapter_provider;
  }
  // Cleared before either source is asked, so a failed getifaddrs leaves an empty list and a
  // provider starts from one.
  Adapters.clear();
  if (p) return p(Adapters);
  struct ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return errno;
  // getifaddrs reports an interface once per address, so names repeat. The map merges the repeats
  // but sorts by name; this list keeps the order of first appearance.
  std::vector<std::string> order;
  std::map<std::string, std::pair<TBytes, int>> info;  // address, hardware type
  for (struct ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    std::string name = a->ifa_name ? a->ifa_name : "";
    if (!info.count(name)) {
      order.push_back(name);
      // Type -1 stays when no AF_PACKET entry turns up; it matches neither the loopback nor the
      // Ethernet test.
      info[name] = {TBytes(), -1};
    }
    if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const struct sockaddr_ll*>(a->ifa_addr);
      // Copied out, because the list is freed before the adapters are built.
      info[name].first.assign(ll->sll_addr, ll->sll_addr + ll->sll_halen);
      info[name].second = ll->sll_hatype;
    }
  }
  ::freeifaddrs(list);
  std::map<std::string, int> counts;
  for (const std::string& name : order) {
    std::string cls;
    struct stat st {};
    int hw = info[name].second;
    // Wireless cards usually report the Ethernet hardware type too, so the sysfs test for them has
    // to come before the Ethernet one.
    if (hw == ARPHRD_LOOPBACK)
      cls = "Loopback";
    else if (::stat(("/sys/class/net/" + name + "/wireless").c_str(), &st) == 0 ||
             ::stat(("/sys/class/net/" + name + "/phy80211").c_str(), &st) == 0)
      cls = "WiFi";
    else if (hw == ARPHRD_ETHER)
      cls = "Ethernet";
    else
      cls = "Other";
    // A new class starts at 0, so the first adapter gets the bare name and the next one " 2".
    int n = ++counts[cls];
    std::string friendly = n == 1 ? cls : cls + " " + std::to_string(n);
    Adapters.push_back(TAdapterInfo{Utf8ToString(name), Utf8ToString(friendly), info[name].first});
  }
  return 0;
}

String SysErrorMessage(Integer ErrorCode) {
  return Utf8ToString(std::generic_category().message(ErrorCode));
}

// ---- secure random numbers ----------------------------------------------------------------

namespace {

UInt64 SecureBits() {
  UInt64 v = 0;
  std::size_t got = 0;
  auto* p = reinterpret_cast<unsigned char*>(&v);
  // getrandom may deliver fewer bytes than asked; the loop goes on behind those already stored
  // until all 8 are filled.
  while (got < sizeof v) {
    ssize_t n = ::getrandom(p + got, sizeof v - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No secure source (ENOSYS on an old kernel, EPERM under a filter): a clear error rather
      // than a loop that never ends; an interrupted call is simply repeated.
      const int e = errno;
      throw EInOutError(u"Secure random source unavailable: " + SysErrorMessage(e), e);
    }
  }
  return v;
}

}  // namespace

Cardinal SecureRandomInt(Cardinal Range) {
  if (Range == 0) return 0;
  // Rejection sampling: values at or above the largest multiple of Range are drawn again.
  const UInt64 limit = (UInt64{1} << 32) - ((UInt64{1} << 32) % Range);
  // For Range 6, 2^32 leaves remainder 4, so limit is 4294967292 and only the top 4 values are
  // redrawn; kept, they would make 0 to 3 slightly likelier. The limit is 64-bit because it equals
  // 2^32 itself when Range is a power of two. It always exceeds 2^31, so more than half of the
  // draws are accepted.
  for (;;) {
    UInt64 v = SecureBits() & 0xFFFFFFFFu;
    if (v < limit) return static_cast<Cardinal>(v % Range);
  }
}

Double SecureRandom() {
  // Dropping 11 of 64 bits leaves 53, which a Double holds exactly. The largest result is (2^53 -
  // 1) / 2^53, still below 1.
  return static_cast<Double>(SecureBits() >> 11) * 0x1.0p-53;
}

// ---- trash ------------------------------------------------------------------------------------

String TrashDir() {
  if (const String x = EnvironmentFolder("XDG_DATA_HOME"); !x.empty()) return x + u"/Trash";
  // Without a home folder there is no trash ("/.local/share/Trash" would be the root's).
  const String h = EnvironmentFolder("HOME");
  return h.empty() ? String() : h + u"/.local/share/Trash";
}

namespace {

std::string PercentEncodePath(const std::string& p) {
  std::string r;
  // Works byte by byte on UTF-8, so "a b" becomes "a%20b" and a two-byte letter becomes two
  // escapes. The unsigned type matters: isalnum is undefined for negative values other than EOF.
  for (unsigned char c : p) {
    if (std::isalnum(c) || std::strchr("/-_.~", c) != nullptr) {
      r += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      r += buf;
    }
  }
  return r;
}

bool CopyRegularFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL refuses an existing target, so the unlink at the end can only remove a file created
  // here.
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  // A read or write a signal interrupts is tried again (it was taken for a failure, and the
  // move refused), and a write that takes part of the bytes goes on with the rest.
  for (ssize_t n; ok && (n = ::read(in, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      // EINTR leaves ok true and the loop reads again; any other error ends it.
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w > 0)
        done += w;
      else
        ok = w < 0 && errno == EINTR;
    }
  }
  ::close(in);
  // Some file systems report a failed write only at close, and the caller removes the source on
  // success, so this result counts.
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

bool MoveToTrash(StringView FileName) {
  // The empty name would expand to the current folder, and a trailing separator names a folder
  // only: "victim/" must not trash the file "victim".
  if (FileName.empty() || (IsPathDelimiter(FileName.back()) && !DirectoryExists(FileName)))
    return false;
  std::string src = NativeFileName(ExcludeTrailingPathDelimiter(ExpandFileName(FileName)));
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link is trashed as a link, even when its target
  // is gone.
  if (::lstat(src.c_str(), &st) != 0) return false;
  std::string trash = NativeFileName(TrashDir());
  // Going on with an empty name would create "/files" and "/info" at the root of the file system.
  if (trash.empty()) return false;
  if (!ForceDirectories(Utf8ToString(trash + "/files")) ||
      !ForceDirectories(Utf8ToString(trash + "/info")))
    return false;
  std::string base = StringToUtf8(ExtractFileName(Utf8ToString(src)));
  // Reserve a unique name by creating its info file exclusively.
  std::string name, info;
  int fd = -1;
  for (int n = 1; n < 100000 && fd < 0; ++n) {
    // The tries run "a.txt", "a.txt.2", "a.txt.3" and so on.
    name = n == 1 ? base : base + "." + std::to_string(n);
    info = trash + "/info/" + name + ".trashinfo";
    struct stat fs {};
    // An entry may lie in files/ without its info file, and rename would replace an existing file
    // there, so both places must be free.
    if (::lstat((trash + "/files/" + name).c_str(), &fs) == 0) continue;
    fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means the name is taken, perhaps by another process just now, and the next one is
    // tried; any other error would recur with every name.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  std::time_t now = std::time(nullptr);
  struct tm lt {};
  ::localtime_r(&now, &lt);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &lt);
  std::string text =
      "[Trash Info]\nPath=" + PercentEncodePath(src) + "\nDeletionDate=" + date + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // close stands on the left of && so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  std::string dest = trash + "/files/" + name;
  if (ok) {
    if (::rename(src.c_str(), dest.c_str()) != 0) {
      // rename cannot cross file systems (EXDEV). The mode comes from the lstat above, so links
      // and folders are refused here rather than copied.
      ok = errno == EXDEV && S_ISREG(st.st_mode) && CopyRegularFile(src, dest);
      // If the source cannot be removed, the copy goes again, so the entry does not end up in both
      // places.
      if (ok && ::unlink(src.c_str()) != 0) {
        ::unlink(dest.c_str());
        ok = false;
      }
    }
  }
  // Gives the reserved name back, so no info file is left describing an entry that was not moved.
  if (!ok) ::unlink(info.c_str());
  return ok;
}

}  // namespace kyt
