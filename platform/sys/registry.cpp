#include "platform/sys/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"

namespace kyt {

namespace {

// File format (UTF-8 lines): a first line "KYT registry 1", then for each key a line
// "K<TAB>path" followed by its values as "V<TAB>name<TAB>type<TAB>data", where type is
// S (string), E (expandable string), I (integer, decimal) or B (binary, hexadecimal).
// Paths, names and string data escape '%', TAB, CR, LF and other control characters as %XX.
// Any other line (damaged by hand or by a fault of the disk) is kept as it stands with the key
// it follows and written back behind that key's values: it is no value, and no change of the
// store loses it.
constexpr const char* kHeader = "KYT registry 1";
struct TRegValue {
  String Name;
  TRegDataType Type = rdUnknown;
  String Text;
  Integer Int = 0;
  TBytes Bin;
};

struct TRegKey {
  String Path;  // names joined by '\', "" for the root
  std::vector<TRegValue> Values;
  std::vector<std::string> Kept;  // the damaged lines after the key's line, as they stand
};

struct TStore {
  std::vector<TRegKey> Keys;
  // The store file is there but could not be read whole: a change written over it would lose
  // what was not read, so Save refuses it.
  bool Unreadable = false;
  TRegKey* Find(const String& Path) {
    for (TRegKey& k : Keys)
      if (SameText(k.Path, Path)) return &k;
    return nullptr;
  }
};

std::mutex g_dir_mutex;
String g_registry_dir;

const char* RootName(HKEY k) {
  switch (k) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS:
      return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG:
      return "HKEY_CURRENT_CONFIG";
    default:
      return nullptr;
  }
}

// A text as the store writes it: UTF-8 with control characters and '%' as "%XX" of their byte,
// and a lone surrogate (which has no UTF-8 form) as "%uXXXX" of its code, so that names and
// values that differ only there stay apart.
std::string Escape(StringView s) {
  std::string r;
  auto bytes = [&r](StringView part) {
    for (unsigned char c : StringToUtf8(part)) {
      if (c < 32 || c == '%' || c == 127) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        r += buf;
      } else {
        r += static_cast<char>(c);
      }
    }
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
      bytes(s.substr(from, i - from));
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%u%04X", static_cast<unsigned>(s[i]));
      r += buf;
      from = i + 1;
    }
  }
  bytes(s.substr(from));
  return r;
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the n hexadecimal digits at s[i], or -1.
int HexAt(const std::string& s, std::size_t i, std::size_t n) {
  if (i + n > s.size()) return -1;
  int v = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const int d = HexVal(s[i + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

String Unescape(const std::string& s) {
  String out;
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && HexAt(s, i + 1, 2) >= 0) {
      r += static_cast<char>(HexAt(s, i + 1, 2));
      i += 2;
    } else if (s[i] == '%' && i + 1 < s.size() && s[i + 1] == 'u' && HexAt(s, i + 2, 4) >= 0) {
      out += Utf8ToString(r);
      r.clear();
      out += static_cast<Char>(HexAt(s, i + 2, 4));
      i += 5;
    } else {
      r += s[i];
    }
  }
  return out + Utf8ToString(r);
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> r;
  std::size_t i = 0;
  for (;;) {
    std::size_t j = line.find('\t', i);
    r.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) return r;
    i = j + 1;
  }
}

// The file of a root; "" when there is no registry folder.
std::string StoreFile(HKEY root) {
  if (RegistryDir().empty()) return std::string();
  return NativeFileName(IncludeTrailingPathDelimiter(RegistryDir()) + S(RootName(root)) + u".reg");
}

// The value a "V" line holds; false when the line is none as Save writes them.
bool ParseValue(const std::vector<std::string>& t, TRegValue& v) {
  if (t.size() != 4 || t[0] != "V" || t[2].size() != 1) return false;
  const std::string& data = t[3];
  v.Name = Unescape(t[1]);
  switch (t[2][0]) {
    case 'S':
    case 'E':
      v.Type = t[2][0] == 'S' ? rdString : rdExpandString;
      v.Text = Unescape(data);
      return true;
    case 'I': {
      v.Type = rdInteger;
      const char* end = data.data() + data.size();
      const auto r = std::from_chars(data.data(), end, v.Int);
      return !data.empty() && r.ec == std::errc() && r.ptr == end;
    }
    case 'B':
      v.Type = rdBinary;
      if (data.size() % 2 != 0) return false;
      for (std::size_t i = 0; i < data.size(); i += 2) {
        const int hi = HexVal(data[i]), lo = HexVal(data[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v.Bin.push_back(static_cast<Byte>(hi * 16 + lo));
      }
      return true;
    default:
      return false;
  }
}

TStore Load(HKEY root) {
  TStore st;
  st.Keys.push_back(TRegKey{});
  const std::string file = StoreFile(root);
  std::ifstream f(file, std::ios::binary);
  struct stat there {};
  if (!f.is_open() && ::stat(file.c_str(), &there) == 0) st.Unreadable = true;
  std::string line;
  TRegKey* cur = &st.Keys[0];
  for (bool first = true; std::getline(f, line); first = false) {
    if (first && line == kHeader) continue;
    const std::vector<std::string> t = SplitTabs(line);
    if (t.size() == 2 && t[0] == "K") {
      String path = Unescape(t[1]);
      cur = st.Find(path);
      if (cur == nullptr) {
        st.Keys.push_back(TRegKey{path, {}, {}});
        cur = &st.Keys.back();
      }
      continue;
    }
    TRegValue v;
    if (ParseValue(t, v))
      cur->Values.push_back(std::move(v));
    else
      cur->Kept.push_back(line);
  }
  if (f.bad()) st.Unreadable = true;
  return st;
}

bool Save(HKEY root, const TStore& st) {
  if (st.Unreadable) return false;
  std::ostringstream o;
  o << kHeader << '\n';
  for (const TRegKey& k : st.Keys) {
    o << "K\t" << Escape(k.Path) << '\n';
    for (const TRegValue& v : k.Values) {
      o << "V\t" << Escape(v.Name) << '\t';
      switch (v.Type) {
        case rdString:
          o << "S\t" << Escape(v.Text);
          break;
        case rdExpandString:
          o << "E\t" << Escape(v.Text);
          break;
        case rdInteger:
          o << "I\t" << v.Int;
          break;
        default:
          o << "B\t";
          for (Byte b : v.Bin) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02X", b);
            o << buf;
          }
      }
      o << '\n';
    }
    for (const std::string& line : k.Kept) o << line << '\n';
  }
  std::string file = StoreFile(root);
  if (file.empty()) return false;  // a folder whose name holds a NUL
  // A store reached through a link keeps the link: the file it names is replaced.
  if (char* real = ::realpath(file.c_str(), nullptr)) {
    file = real;
    std::free(real);
  }
  // The temporary file has one name for every writer: they write one at a time, under the
  // folder's lock, so the next writer takes over (and replaces) what one that was killed
  // before its rename left behind.
  const std::string tmp = file + ".tmp";
  // The new store gets the old one's owner, where the process may give it, and permissions
  // before a byte is written, so that a private store stays private and its user's (a new one
  // gets those of a new file).
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) {
    const int h = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (h < 0) return false;
    (void)::fchown(h, old.st_uid, old.st_gid);
    const bool kept = ::fchmod(h, old.st_mode & 07777) == 0;
    ::close(h);
    if (!kept) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << o.str();
    f.close();
    if (!f) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// Holds the registry folder's lock file for one change (load, modify, save). A change made
// without it could replace another writer's change (both load, both save), so a change whose
// lock cannot be taken (the lock file cannot be opened: a read-only folder, a folder in its
// place) is refused.
class TStoreLock {
 public:
  TStoreLock() {
    const String dir = RegistryDir();
    if (dir.empty()) return;  // no registry folder: every change is refused
    ForceDirectories(dir);
    std::string p = NativeFileName(IncludeTrailingPathDelimiter(dir) + u".lock");
    fd_ = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    int r;
    while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TStoreLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

String JoinPath(const String& a, const String& b) {
  return a.empty() ? b : a + u"\\" + b;
}

String ParentOf(const String& p) {
  std::size_t i = p.rfind(u'\\');
  return i == String::npos ? String() : p.substr(0, i);
}

bool IsChildOf(const String& key, const String& parent) {
  if (key.empty()) return false;
  return SameText(ParentOf(key), parent);
}

bool IsBelowOrEqual(const String& key, const String& top) {
  if (top.empty()) return true;
  if (SameText(key, top)) return true;
  return key.size() > top.size() && key[top.size()] == u'\\' &&
         SameText(StringView(key).substr(0, top.size()), top);
}

const TRegValue* FindValue(const TRegKey& k, const String& Name) {
  for (const TRegValue& v : k.Values)
    if (SameText(v.Name, Name)) return &v;
  return nullptr;
}

[[noreturn]] void Fail(const char* what, const String& Name) {
  throw ERegistryException(S(what) + u" '" + Name + u"'");
}

}  // namespace

String RegistryDir() {
  {
    std::lock_guard<std::mutex> g(g_dir_mutex);
    if (!g_registry_dir.empty()) return g_registry_dir;
  }
  if (String d = EnvironmentFolder("KYT_REGISTRY_DIR"); !d.empty()) return d;
  if (const String x = EnvironmentFolder("XDG_CONFIG_HOME"); !x.empty())
    return x + u"/kyt/registry";
  // Without a home folder there is no registry folder ("/.config/kyt/registry" is the root's).
  const String h = EnvironmentFolder("HOME");
  return h.empty() ? String() : h + u"/.config/kyt/registry";
}

void SetRegistryDir(const String& Dir) {
  std::lock_guard<std::mutex> g(g_dir_mutex);
  g_registry_dir = Dir;
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value) {
  if (RootName(Value) == nullptr) throw ERegistryException("Invalid root key");
  CloseKey();
  FRootKey = Value;
}

String TRegistry::Resolve(const String& Key) const {
  String base = (!Key.empty() && IsPathDelimiter(Key[0])) || !FOpen ? String() : FCurrentPath;
  String r = base;
  std::size_t i = 0;
  while (i <= Key.size()) {
    std::size_t j = i;
    while (j < Key.size() && !IsPathDelimiter(Key[j])) ++j;
    if (j > i) r = JoinPath(r, Key.substr(i, j - i));
    i = j + 1;
  }
  return r;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  const String path = Resolve(Key);
  if (Load(FRootKey).Find(path) == nullptr && (!CanCreate || !CreateKey(Key))) return false;
  TStore st = Load(FRootKey);
  const TRegKey* k = st.Find(path);
  if (k == nullptr) return false;
  FCurrentPath = k->Path;
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  String path = Resolve(Key);
  TStore st = Load(FRootKey);
  TRegKey* k = st.Find(path);
  if (k == nullptr) return false;
  FCurrentPath = k->Path;
  FOpen = true;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::CreateKey(const String& Key) {
  String path = Resolve(Key);
  TStoreLock lock;
  if (!lock.Held()) return false;
  TStore st = Load(FRootKey);
  // Create each missing level, keeping the case of the levels that exist.
  String built;
  std::size_t i = 0;
  bool changed = false;
  while (i <= path.size() && !path.empty()) {
    std::size_t j = path.find(u'\\', i);
    if (j == String::npos) j = path.size();
    built = JoinPath(built, path.substr(i, j - i));
    if (TRegKey* k = st.Find(built)) {
      built = k->Path;
    } else {
      st.Keys.push_back(TRegKey{built, {}, {}});
      changed = true;
    }
    i = j + 1;
  }
  return !changed || Save(FRootKey, st);
}

bool TRegistry::DeleteKey(const String& Key) {
  String path = Resolve(Key);
  if (path.empty()) return false;  // the root itself stays
  TStoreLock lock;
  if (!lock.Held()) return false;
  TStore st = Load(FRootKey);
  if (st.Find(path) == nullptr) return false;
  std::erase_if(st.Keys, [&](const TRegKey& k) { return IsBelowOrEqual(k.Path, path); });
  if (!Save(FRootKey, st)) return false;
  if (FOpen && IsBelowOrEqual(FCurrentPath, path)) CloseKey();
  return true;
}

bool TRegistry::KeyExists(const String& Key) const {
  TStore st = Load(FRootKey);
  return st.Find(Resolve(Key)) != nullptr;
}

bool TRegistry::HasSubKeys() const {
  TStore st = Load(FRootKey);
  for (const TRegKey& k : st.Keys)
    if (IsChildOf(k.Path, FCurrentPath)) return true;
  return false;
}

void TRegistry::GetKeyNames(TStringList* Strings) const {
  if (Strings == nullptr) return;
  Strings->Clear();
  if (!FOpen) return;
  TStore st = Load(FRootKey);
  for (const TRegKey& k : st.Keys)
    if (IsChildOf(k.Path, FCurrentPath)) Strings->Add(k.Path.substr(k.Path.rfind(u'\\') + 1));
}

void TRegistry::GetValueNames(TStringList* Strings) const {
  if (Strings == nullptr) return;
  Strings->Clear();
  if (!FOpen) return;
  TStore st = Load(FRootKey);
  if (TRegKey* k = st.Find(FCurrentPath))
    for (const TRegValue& v : k->Values) Strings->Add(v.Name);
}

namespace {
// The open key's value of that name, read from the store now; none when no key is open or
// the key or the value does not exist.
std::optional<TRegValue> LoadValue(const TRegistry& r, const String& Name) {
  if (!r.HasCurrentKey()) return std::nullopt;
  TStore st = Load(r.RootKey());
  const TRegKey* k = st.Find(r.CurrentPath());
  const TRegValue* v = k ? FindValue(*k, Name) : nullptr;
  if (v == nullptr) return std::nullopt;
  return *v;
}
}  // namespace

bool TRegistry::ValueExists(const String& Name) const {
  return LoadValue(*this, Name).has_value();
}

bool TRegistry::DeleteValue(const String& Name) {
  if (!FOpen || FReadOnly) return false;
  TStoreLock lock;
  if (!lock.Held()) return false;
  TStore st = Load(FRootKey);
  TRegKey* k = st.Find(FCurrentPath);
  if (k == nullptr) return false;
  auto n = std::erase_if(k->Values, [&](const TRegValue& v) { return SameText(v.Name, Name); });
  return n > 0 && Save(FRootKey, st);
}

TRegDataType TRegistry::GetDataType(const String& Name) const {
  const std::optional<TRegValue> v = LoadValue(*this, Name);
  return v ? v->Type : rdUnknown;
}

Integer TRegistry::GetDataSize(const String& Name) const {
  const std::optional<TRegValue> v = LoadValue(*this, Name);
  if (!v) return -1;
  switch (v->Type) {
    // Strings count as UTF-16 with a terminating NUL.
    case rdString:
    case rdExpandString:
      return static_cast<Integer>((v->Text.size() + 1) * 2);
    case rdInteger:
      return 4;
    default:
      return static_cast<Integer>(v->Bin.size());
  }
}

String TRegistry::ReadString(const String& Name) const {
  const std::optional<TRegValue> v = LoadValue(*this, Name);
  if (!v) return String();
  if (v->Type != rdString && v->Type != rdExpandString) Fail("Invalid data type for", Name);
  return v->Text;
}

Integer TRegistry::ReadInteger(const String& Name) const {
  const std::optional<TRegValue> v = LoadValue(*this, Name);
  if (!v || v->Type != rdInteger) Fail("Invalid data type for", Name);
  return v->Int;
}

TBytes TRegistry::ReadBinaryData(const String& Name) const {
  const std::optional<TRegValue> v = LoadValue(*this, Name);
  if (!v || v->Type != rdBinary) Fail("Invalid data type for", Name);
  return v->Bin;
}

void TRegistry::Write(const String& Name, TRegDataType Type, const String& Text, Integer Int,
                      const TBytes& Bin) {
  if (!FOpen || FReadOnly) Fail("Failed to set data for", Name);
  TStoreLock lock;
  if (!lock.Held()) Fail("Failed to set data for", Name);
  TStore st = Load(FRootKey);
  TRegKey* k = st.Find(FCurrentPath);
  if (k == nullptr) Fail("Failed to set data for", Name);
  std::erase_if(k->Values, [&](const TRegValue& o) { return SameText(o.Name, Name); });
  k->Values.push_back(TRegValue{Name, Type, Text, Int, Bin});
  if (!Save(FRootKey, st)) Fail("Failed to set data for", Name);
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  Write(Name, rdString, Value, 0, {});
}

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  Write(Name, rdExpandString, Value, 0, {});
}

void TRegistry::WriteInteger(const String& Name, Integer Value) {
  Write(Name, rdInteger, String(), Value, {});
}

void TRegistry::WriteBinaryData(const String& Name, const TBytes& Value) {
  Write(Name, rdBinary, String(), 0, Value);
}

}  // namespace kyt
