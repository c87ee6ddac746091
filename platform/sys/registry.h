// The registry: a hierarchical key/value store kept in files.
//
// Each root key is one file, named after the root ("HKEY_CURRENT_USER.reg" ...), in the
// registry folder: the folder set with SetRegistryDir, else the one the environment variable
// KYT_REGISTRY_DIR names, else $XDG_CONFIG_HOME/kyt/registry (~/.config/kyt/registry when
// XDG_CONFIG_HOME is unset). A variable that is unset, empty or not UTF-8 text counts as absent;
// with none left there is no registry folder (RegistryDir gives "": every root is empty and
// every change is refused). A missing file is an empty root. Every change is written at once
// (to a temporary file, "<root file>.tmp", that then replaces the old one, under an exclusive
// lock on the folder's file ".lock"; a change whose lock cannot be taken is refused), so
// several TRegistry objects and processes see each other's changes; what a writer
// killed before its replacement left in the temporary file is taken over by the next change of
// that root. A line of the file that holds no key and no value as the class writes them (a
// line damaged by hand or by a fault of the disk) is no value; it is kept as it stands, with
// the key it follows, through every change. A root file reached through a symbolic link keeps
// the link (the file it names is replaced); one that is there but cannot be read takes no
// change (a change would lose what was not read).
//
// Key paths use '\' (or '/') between names; a path that starts with a separator is taken from
// the root, any other from the current key. Key and value names compare without regard to
// the case of ASCII letters and keep the case they were created with. The empty value name is
// the key's default value.
//
// TRegistry opens one key at a time. Reads of a missing value or of a value of another type,
// and writes that the store refuses (read-only open, no key open, the file cannot be read or
// written, the lock cannot be taken), raise ERegistryException.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

namespace kyt {

class TStringList;

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

KYT_DECLARE_EXCEPTION(ERegistryException, Exception);

enum TRegDataType : std::uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The registry folder in use (see above) and the process-wide setting that overrides it
// (an empty text restores the default).
String RegistryDir();
void SetRegistryDir(const String& Dir);

class TRegistry {
 public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return FRootKey; }
  // Closes the open key and selects another root; an unknown handle raises
  // ERegistryException.
  void SetRootKey(HKEY Value);
  // The open key's path from the root ("" when none is open or the root itself is open).
  const String& CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FOpen; }

  // Opens Key for reading and writing; with CanCreate a missing key and its missing parents
  // are created. False when the key does not exist (or cannot be created).
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens an existing key for reading only; writes through it raise ERegistryException.
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool CreateKey(const String& Key);
  // Deletes the key with everything below it; false when it does not exist or the store
  // cannot be written.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key) const;
  bool HasSubKeys() const;
  // The names of the open key's subkeys / values (the list is cleared first).
  void GetKeyNames(TStringList* Strings) const;
  void GetValueNames(TStringList* Strings) const;

  bool ValueExists(const String& Name) const;
  bool DeleteValue(const String& Name);
  TRegDataType GetDataType(const String& Name) const;  // rdUnknown when missing
  Integer GetDataSize(const String& Name) const;       // bytes, -1 when missing

  String ReadString(const String& Name) const;  // string or expandable string, not expanded
  Integer ReadInteger(const String& Name) const;
  TBytes ReadBinaryData(const String& Name) const;
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, Integer Value);
  void WriteBinaryData(const String& Name, const TBytes& Value);

 private:
  String Resolve(const String& Key) const;
  void Write(const String& Name, TRegDataType Type, const String& Text, Integer Int,
             const TBytes& Bin);
  HKEY FRootKey = HKEY_CURRENT_USER;
  String FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

}  // namespace kyt
