// A design library loaded the way a host loads it: dlopen of lib<name>.so from the build's
// design/ folder (RTLD_NOW | RTLD_LOCAL), its entries KYT_Register and KYT_Unregister found
// with dlsym; the destructor unloads it (without unregistering: the tests call Unregister
// where the host would).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kyt::test {

inline std::string DesignLibraryPath(const std::string& Name) {
  return std::string(KYT_BINARY_DIR) + "/design/lib" + Name + ".so";
}

class DesignLibrary {
 public:
  explicit DesignLibrary(const std::string& Name) : FPath(DesignLibraryPath(Name)) {
    FHandle = ::dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) throw std::runtime_error("dlopen " + FPath + ": " + ::dlerror());
    FRegister = Entry("KYT_Register");
    FUnregister = Entry("KYT_Unregister");
  }
  ~DesignLibrary() { ::dlclose(FHandle); }
  DesignLibrary(const DesignLibrary&) = delete;
  DesignLibrary& operator=(const DesignLibrary&) = delete;

  void Register() { FRegister(); }
  void Unregister() { FUnregister(); }
  // Whether the library at Path is still mapped into the process.
  static bool Loaded(const std::string& Path) {
    void* h = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return false;
    ::dlclose(h);
    return true;
  }
  const std::string& Path() const { return FPath; }

 private:
  using TEntry = void (*)();
  TEntry Entry(const char* Symbol) {
    void* p = ::dlsym(FHandle, Symbol);
    if (p == nullptr) {
      ::dlclose(FHandle);
      throw std::runtime_error(FPath + " has no " + Symbol);
    }
    return reinterpret_cast<TEntry>(p);
  }
  std::string FPath;
  void* FHandle = nullptr;
  TEntry FRegister = nullptr;
  TEntry FUnregister = nullptr;
};

}  // namespace kyt::test
