// TRegistry reading a store file of arbitrary content (a file a user may have edited): every
// key reachable from the root is opened read-only and every value read by its type.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"
#include "platform/sys/registry.h"

namespace {

// A private registry folder for this process, made once and removed when the process ends.
const std::string& Folder() {
  static const struct Scratch {
    std::string Dir = [] {
      char tmpl[] = "/tmp/kyt-fuzz-registry-XXXXXX";
      const char* d = ::mkdtemp(tmpl);
      return std::string(d != nullptr ? d : "/tmp");
    }();
    ~Scratch() {
      if (Dir == "/tmp") return;
      std::remove((Dir + "/HKEY_CURRENT_USER.reg").c_str());
      ::rmdir(Dir.c_str());
    }
  } scratch;
  return scratch.Dir;
}

}  // namespace

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string file = Folder() + "/HKEY_CURRENT_USER.reg";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
  }
  kyt::SetRegistryDir(kyt::Utf8ToString(Folder()));

  kyt::TRegistry reg;
  kyt::TStringList pending, names;
  pending.Add(u"\\");
  for (int visited = 0; pending.Count() > 0 && visited < 64; ++visited) {
    const kyt::String key = pending[0];
    pending.Delete(0);
    if (!reg.OpenKeyReadOnly(key)) continue;
    const kyt::String here = u"\\" + reg.CurrentPath();
    reg.GetValueNames(&names);
    for (kyt::Integer i = 0; i < names.Count(); ++i) {
      try {
        switch (reg.GetDataType(names[i])) {
          case kyt::rdString:
          case kyt::rdExpandString:
            reg.ReadString(names[i]);
            break;
          case kyt::rdInteger:
            reg.ReadInteger(names[i]);
            break;
          case kyt::rdBinary:
            reg.ReadBinaryData(names[i]);
            break;
          default:
            break;
        }
      } catch (const kyt::ERegistryException&) {
        // Two values of the same name: the lookup may find the other one's type.
      }
      reg.GetDataSize(names[i]);
    }
    reg.HasSubKeys();
    reg.GetKeyNames(&names);
    for (kyt::Integer i = 0; i < names.Count(); ++i)
      pending.Add(here == u"\\" ? here + names[i] : here + u"\\" + names[i]);
    reg.CloseKey();
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
