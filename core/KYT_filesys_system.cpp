// Registry, environment, folders, drives, memory, network adapter and passwords.
#include <cerrno>
#include <cstdio>

#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/unicase.h"
#include "platform/sys/system.h"

namespace kyt {

namespace {

// A TRegistry on Root (0 = the default root).
struct TRegOn {
  explicit TRegOn(HKEY Root) {
    if (Root != 0) Reg.SetRootKey(Root);
  }
  // Closes the key on each way out of a function that holds a TRegOn, exceptions included, so
  // callers have no closing call of their own.
  ~TRegOn() { Reg.CloseKey(); }
  TRegistry Reg;
};

Integer ListRegNames(HKEY Root, const String& Key, TStringList* List, bool Keys) {
  if (List == nullptr) return 0;
  // Cleared before the key is opened, so a key that cannot be opened gives an empty list and 0,
  // not the names of an earlier call.
  List->Clear();
  TRegOn r(Root);
  if (r.Reg.OpenKeyReadOnly(Key)) {
    if (Keys)
      r.Reg.GetKeyNames(List);
    else
      r.Reg.GetValueNames(List);
  }
  return List->Count();
}

// The default value of a key of the classes root, when the key opens (read-only).
bool ClassesDefault(const String& Key, String& Value) {
  TRegOn r(HKEY_CLASSES_ROOT);
  if (!r.Reg.OpenKeyReadOnly(Key)) return false;
  // The empty name stands for the key's default value. A default that is absent or not text gives
  // an empty Value, yet the result is still true, which lets GetProgAssoc tell this from a key
  // that did not open.
  Value = r.Reg.ValueExists(String()) && (r.Reg.GetDataType(String()) == rdString ||
                                          r.Reg.GetDataType(String()) == rdExpandString)
              ? r.Reg.ReadString(String())
              : String();
  return true;
}

}  // namespace

// ---- registry
// -------------------------------------------------------------------------------------

bool DeleteRegKey(HKEY Root, const String& Key) {
  TRegOn r(Root);
  return r.Reg.DeleteKey(Key);
}

bool DeleteRegValue(HKEY Root, const String& Key, const String& Name) {
  TRegOn r(Root);
  // Opened with false, so that deleting a value does not create its key.
  return r.Reg.OpenKey(Key, false) && r.Reg.DeleteValue(Name);
}

String GetRegValue(HKEY Root, const String& Key, const String& Name) {
  TRegOn r(Root);
  // A missing key, a missing value and an empty text all give the same empty result;
  // RegValueExists tells them apart.
  if (!r.Reg.OpenKeyReadOnly(Key) || !r.Reg.ValueExists(Name)) return String();
  switch (r.Reg.GetDataType(Name)) {
    case rdString:
    case rdExpandString:
      return r.Reg.ReadString(Name);
    case rdInteger:
      return IntToStr(r.Reg.ReadInteger(Name));
    default:
      // Returned as ordinary text, not raised, so it also reaches the number and boolean readers
      // below.
      return u"ERROR (unknown type)";
  }
}

Integer GetRegValueAsInt(HKEY Root, const String& Key, const String& Name) {
  Integer pos = 1;
  // Goes through the text form, so an integer value 42 and a string "42" are read alike.
  return ScanDecimal(GetRegValue(Root, Key, Name), pos);
}

Double GetRegValueAsDouble(HKEY Root, const String& Key, const String& Name) {
  Integer pos = 1;
  return ScanFPNum(GetRegValue(Root, Key, Name), true, 3, pos);
}

bool GetRegValueAsBoolean(HKEY Root, const String& Key, const String& Name) {
  // Letter case does not matter, but the word does: an integer value 1 arrives as "1" and gives
  // false.
  return LowerCase(GetRegValue(Root, Key, Name)) == u"true";
}

Integer GetAllRegSubkeys(HKEY Root, const String& Key, TStringList* List) {
  return ListRegNames(Root, Key, List, true);
}

Integer GetAllRegValueNames(HKEY Root, const String& Key, TStringList* List) {
  return ListRegNames(Root, Key, List, false);
}

bool RegValueExists(HKEY Root, const String& Key, const String& Name) {
  TRegOn r(Root);
  return r.Reg.OpenKeyReadOnly(Key) && r.Reg.ValueExists(Name);
}

bool RegKeyExists(HKEY Root, const String& Key) {
  TRegOn r(Root);
  return r.Reg.KeyExists(Key);
}

void SetRegValue(HKEY Root, const String& Key, const String& Name, const String& Value) {
  TRegOn r(Root);
  // Opened with true, which creates a missing key.
  if (!r.Reg.OpenKey(Key, true)) throw ERegistryException(u"Failed to create key '" + Key + u"'");
  r.Reg.WriteString(Name, Value);
}

// Ext comes without its dot. For "txt" the command directly below ".txt" is tried first, then the
// default of ".txt" is taken as a class name, say "txtfile", and the command below that class is
// read. If the class has no command key that opens, the class name itself is returned.
String GetProgAssoc(const String& Ext) {
  // Every key is opened read-only: an ordinary user may not write the classes root.
  String value;
  if (ClassesDefault(u"." + Ext + u"\\shell\\open\\command", value)) return value;
  String cls;
  if (!ClassesDefault(u"." + Ext, cls)) return String();
  if (cls.empty()) return String();
  if (ClassesDefault(cls + u"\\shell\\open\\command", value)) return value;
  return cls;
}

// ---- folders and environment ------------------------------------------------------------------

String GetSystemDir() {
  return GetSystemDirectory();
}
String GetWindowsDir() {
  return GetWindowsDirectory();
}
String GetTempDir() {
  return GetTempPath();
}

String GetEnviroVar(const String& Name) {
  String result;
  for (const String& e : GetEnvironmentStrings()) {
    // The size test keeps the index inside the entry, and the "=" must follow directly, so "PATH"
    // does not match "PATHEXT=...".
    if (e.size() <= Name.size() || e[Name.size()] != u'=') continue;
    // The search goes on after a match, so among names that differ only in letter case the last
    // one wins.
    if (AnsiSameText(StringView(e).substr(0, Name.size()), Name))
      result = e.substr(Name.size() + 1);
  }
  return result;
}

// ---- drives -----------------------------------------------------------------------------------

Integer GetDiskDriveType(Byte Drive) {
  // Drives count from 0 for A to 25 for Z; the -1 of ExtractDrive becomes 255 as a Byte and is
  // turned away here.
  if (Drive > 25) return 0;
  return GetDriveType(Drive);
}

bool DiskIsReadOnly(Byte Drive) {
  if (Drive > 25) return true;
  String root = DriveRoot(Drive);
  // DirIsReadOnly tries to create a file in the root and deletes it again, so this test writes to
  // the drive. A drive without a root counts as read-only.
  return root.empty() || DirIsReadOnly(root);
}

Int64 DiskFreeExtended(Byte Drive) {
  if (Drive > 25) return -1;
  return DiskFree(Drive);
}

void BuildDriveList(TStringList* List) {
  if (List == nullptr) return;
  List->Clear();
  Cardinal mask = GetLogicalDrives();
  // Bit d stands for the letter d places after A: a mask of 4 has bit 2 set and lists "C:".
  for (Integer d = 0; d < 26; ++d)
    if (mask & (1u << d)) List->Add(String(1, static_cast<Char>(u'A' + d)) + u":");
}

// ---- memory -----------------------------------------------------------------------------------

bool GetMemoryStatus(Int64& Total, Int64& Available) {
  Total = 0;
  Available = 0;
  // Read into locals, so a failed call leaves both results at 0.
  Int64 t = 0, a = 0;
  if (!GlobalMemoryStatus(t, a)) return false;
  Total = t;
  Available = a;
  return true;
}

Int64 GetMemoryUsed() {
  return HeapBytesInUse();
}

// ---- network adapter --------------------------------------------------------------------------

Integer GetMacAddress(Integer Mode, String& Address) {
  // Set before the first return, so each failure leaves this text in Address. The codes are -1 for
  // an unknown Mode, -2 for lack of memory, -3 for no adapters and -4 when none fits; other system
  // errors raise.
  Address = u"00-00-00-00-00-00";
  if (Mode != 1 && Mode != 2) return -1;
  std::vector<TAdapterInfo> list;
  Integer err = GetAdapters(list);
  if (err == ENOMEM) return -2;
  if (err != 0) throw Exception(SysErrorMessage(err));
  if (list.empty()) return -3;
  for (const TAdapterInfo& a : list) {
    if (a.HardwareAddress.empty()) continue;
    String n = LowerCase(a.FriendlyName);
    // Whole names are compared, so "Ethernet 2" is not taken. The first adapter that fits ends the
    // search.
    bool take = Mode == 1 ? (n == u"ethernet" || n == u"local area connection")
                          : (n == u"wifi" || n == u"wireless network connection");
    if (!take) continue;
    String r;
    for (Byte b : a.HardwareAddress) {
      if (!r.empty()) r += u'-';
      // Two digits per byte, so 10 is written "0A" and the groups keep their width.
      r += IntToHex(static_cast<Integer>(b), 2);
    }
    Address = r;
    return 0;
  }
  return -4;
}

// ---- passwords ----------------------------------------------------------------------------------

String InventPassword(Integer N) {
  static constexpr StringView kVowels = u"aeiouy";
  static constexpr StringView kConsonants = u"bcdfghjklmnpqrstvwxz";
  N = std::clamp<Integer>(N, 4, 14);
  String s;
  if (N % 2 == 1) s += kVowels[SecureRandomInt(6)];
  for (Integer i = 0; i < N / 2; ++i) {
    s += kConsonants[SecureRandomInt(20)];
    s += kVowels[SecureRandomInt(6)];
  }
  // One draw from 0 to 99 supplies both digits; 7 is written "07".
  Cardinal num = SecureRandomInt(100);
  String digits{static_cast<Char>(u'0' + num / 10), static_cast<Char>(u'0' + num % 10)};
  // Words of up to 6 letters get the digits at the end; longer ones get them after the sixth
  // letter.
  if (s.size() < 7)
    s += digits;
  else
    s.insert(6, digits);
  return s;
}

String InventPassword(Integer N, bool Upper, bool Special) {
  static constexpr StringView kSpecial = u"_!$%#=";
  String s = InventPassword(N);
  // N is the caller's value, not the clamped one: N = 20 gives a text of 16 characters, and the
  // smaller number keeps the loop inside it. For N = 8 the first 8 of 10 characters can change.
  Integer n = std::min<Integer>(N, static_cast<Integer>(s.size()));
  for (Integer i = 0; i < n; ++i) {
    Char& c = s[static_cast<std::size_t>(i)];
    if (Upper && c >= u'a' && c <= u'z' && SecureRandom() > 0.5) c = static_cast<Char>(c - 32);
    if (Special && SecureRandom() > 0.8) {
      Cardinal b = 1 + SecureRandomInt(16);
      // b runs from 1 to 16: 1 to 6 pick one of the six signs, and 7 to 16 become "0" to "9",
      // since 7 + 41 is 48, the code of "0". This replaces a capital made just above.
      c = b >= 7 ? static_cast<Char>(b + 41) : kSpecial[b - 1];
    }
  }
  return s;
}

}  // namespace kyt
