// TRegistry reading a store file of arbitrary content (a file a user may have edited): every
// key reachable from the root is opened read-only and every value read by its type. The store
// is then written by the class and read again: the same keys and values. A write the store
// refuses (through a key opened for reading) leaves the file byte for byte as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"
#include "platform/sys/registry.h"

namespace {

// A private registry folder for this target (kyt::fuzz::ScratchPath), made once and removed
// when the process ends.
const std::string& Folder() {
  static const struct Scratch {
    std::string Dir = [] {
      std::string d = kyt::fuzz::ScratchPath("-registry");
      return ::mkdir(d.c_str(), 0700) == 0 || errno == EEXIST ? d : std::string("/tmp");
    }();
    ~Scratch() {
      if (Dir == "/tmp") return;
      std::remove((Dir + "/HKEY_CURRENT_USER.reg").c_str());
      std::remove((Dir + "/.lock").c_str());
      ::rmdir(Dir.c_str());
    }
  } scratch;
  return scratch.Dir;
}

}  // namespace

namespace {

// Every key reachable from the root (the first 64 met) opened read-only and every value read
// by its type, as a list of records: the key paths, the value names, types, data and sizes.
std::vector<kyt::String> Collect() {
  std::vector<kyt::String> Records;
  kyt::TRegistry reg;
  kyt::TStringList pending, names;
  pending.Add(u"\\");
  for (int visited = 0; pending.Count() > 0 && visited < 64; ++visited) {
    const kyt::String key = pending[0];
    pending.Delete(0);
    if (!reg.OpenKeyReadOnly(key)) {
      Records.push_back(u"missing " + key);
      continue;
    }
    const kyt::String here = u"\\" + reg.CurrentPath();
    Records.push_back(u"key " + here);
    reg.GetValueNames(&names);
    for (kyt::Integer i = 0; i < names.Count(); ++i) {
      kyt::String Record = u"value " + names[i] + u"=";
      try {
        switch (reg.GetDataType(names[i])) {
          case kyt::rdString:
            Record += u"S" + reg.ReadString(names[i]);
            break;
          case kyt::rdExpandString:
            Record += u"E" + reg.ReadString(names[i]);
            break;
          case kyt::rdInteger:
            Record += u"I" + kyt::IntToStr(reg.ReadInteger(names[i]));
            break;
          case kyt::rdBinary:
            Record += u"B";
            for (const kyt::Byte b : reg.ReadBinaryData(names[i]))
              Record += static_cast<kyt::Char>(b);
            break;
          default:
            Record += u"?";
            break;
        }
      } catch (const kyt::ERegistryException&) {
        // Two values of the same name: the lookup may find the other one's type.
        Record += u"!";
      }
      Records.push_back(Record + u" size " + kyt::IntToStr(reg.GetDataSize(names[i])));
    }
    Records.push_back(reg.HasSubKeys() ? u"subkeys" : u"no subkeys");
    reg.GetKeyNames(&names);
    for (kyt::Integer i = 0; i < names.Count(); ++i)
      pending.Add(here == u"\\" ? here + names[i] : here + u"\\" + names[i]);
    reg.CloseKey();
  }
  return Records;
}

// A name for a key that the store does not hold yet ("" when every candidate exists).
kyt::String FreshKey(const kyt::TRegistry& Reg) {
  for (int i = 0; i < 8; ++i) {
    const kyt::String Key = u"\\kyt-fuzz-rewrite-" + kyt::IntToStr(i);
    if (!Reg.KeyExists(Key)) return Key;
  }
  return u"";
}

// Whether the file holds exactly Bytes.
bool SameFile(const std::string& Name, const std::string& Bytes) {
  std::string Held;
  if (std::FILE* f = std::fopen(Name.c_str(), "rb")) {
    char Buf[4096];
    for (std::size_t n; (n = std::fread(Buf, 1, sizeof Buf, f)) > 0;) Held.append(Buf, n);
    std::fclose(f);
  }
  return Held == Bytes;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string file = Folder() + "/HKEY_CURRENT_USER.reg";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
  kyt::SetRegistryDir(kyt::Utf8ToString(Folder()));
  const std::vector<kyt::String> Read = Collect();
  // A write through a key opened for reading is refused: the store keeps every byte it had.
  {
    const std::string Untouched(reinterpret_cast<const char*>(Data), Size);
    kyt::TRegistry ro;
    if (ro.OpenKeyReadOnly(u"\\")) {
      try {
        ro.WriteString(u"kyt-fuzz-refused", u"x");
        __builtin_trap();
      } catch (const kyt::ERegistryException&) {
      }
    }
    if (!SameFile(file, Untouched)) __builtin_trap();
  }
  // Every change writes the whole store: a key made and deleted again leaves the store as it
  // was read, now in the writer's form. Read again, it holds the same keys and values.
  kyt::TRegistry reg;
  const kyt::String Key = FreshKey(reg);
  if (Key.empty() || !reg.CreateKey(Key) || !reg.DeleteKey(Key)) return 0;
  if (Collect() != Read) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
