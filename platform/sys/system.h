// System information of the run-time layer, from Linux: environment, system and temporary
// folders, drives, memory, network adapters and the trash.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/types.h"

namespace kyt {

// ---- environment and folders --------------------------------------------------------------
// The process's environment as "name=value" entries, in the order the process holds them.
std::vector<String> GetEnvironmentStrings();
// The folder of the system's shared libraries ("/usr/lib") and the folder the operating
// system is installed in ("/usr"); both without a trailing separator.
String GetSystemDirectory();
String GetWindowsDirectory();
// The folder the environment variable Variable names; "" when it is unset, empty, or holds
// bytes that are not UTF-8 text (no String names that folder: spelt with U+FFFD it would be
// another). Every folder taken from the environment goes through this.
String EnvironmentFolder(const char* Variable);
// The folder for temporary files with a trailing '/': $TMPDIR when it is set, not empty and
// UTF-8 text, else "/tmp/".
String GetTempPath();

// ---- drives -------------------------------------------------------------------------------
// Drives are the file systems of the mount table: drive C (2) is the root "/", and the
// further mounted file systems that hold files of their own (a device, a network share, a
// CD image or a RAM disk mounted below /mnt or /media) get D, E, ... in mount-table order.
// Mounts of pseudo file systems (proc, sysfs, cgroup ...), bind mounts of single files and
// repeated mounts of one mount point get no letter. A and B stay unused.
// The mount table is /proc/self/mounts unless SetMountTableFile names another file of the
// same format (for tests; an empty text restores the default).
void SetMountTableFile(const String& FileName);
struct TDriveInfo {
  Integer Drive;      // 0 = A ... 25 = Z
  String MountPoint;  // without a trailing separator, "/" for C
  String FsType;
  Integer DriveType;  // see GetDriveType
};
std::vector<TDriveInfo> GetDrives();
// Bit d set for each drive d present.
Cardinal GetLogicalDrives();
// The mount point of a drive ("" when it has none).
String DriveRoot(Integer Drive);
// Drive-type codes: 0 unknown, 1 no such drive, 2 removable (mounted below /media or
// /run/media), 3 fixed, 4 remote (nfs, cifs, smb3, sshfs ...), 5 CD-ROM (iso9660, udf),
// 6 RAM disk (tmpfs, ramfs).
Integer GetDriveType(Integer Drive);
// Free bytes available to the caller on a drive: statvfs f_bavail * f_frsize; -1 on failure.
Int64 DiskFree(Integer Drive);

// ---- memory -------------------------------------------------------------------------------
// Total and available physical memory in bytes, from /proc/meminfo (MemTotal, MemAvailable),
// or sysinfo() when it cannot be read. False when neither works.
bool GlobalMemoryStatus(Int64& Total, Int64& Available);
// Bytes the process's heap has handed out and not taken back (the sanitizer allocator's
// count when it is active, otherwise malloc's in-use total).
Int64 HeapBytesInUse();

// ---- network adapters --------------------------------------------------------------------
// One network interface. FriendlyName classes it the way users name adapters: "Ethernet",
// "WiFi", "Loopback" or "Other"; a second, third ... adapter of one class gets " 2", " 3" ...
// appended ("Ethernet 2").
struct TAdapterInfo {
  String Name;  // the interface name ("eth0")
  String FriendlyName;
  TBytes HardwareAddress;  // empty when the interface has none
};
// Fills the list in the system's order; 0 or an errno.
Integer GetAdapters(std::vector<TAdapterInfo>& Adapters);
// Replaces the system's adapter list (tests supply their own); an empty function restores
// the system's.
using TAdapterProvider = std::function<Integer(std::vector<TAdapterInfo>& Adapters)>;
void SetAdapterProvider(TAdapterProvider Provider);
// The text of an errno.
String SysErrorMessage(Integer ErrorCode);

// ---- secure random numbers -----------------------------------------------------------------
// Draws from the operating system's secure random source (getrandom), independent of the
// shared generator and of its seed. Uniform integer in [0, Range) without bias (0 for Range
// 0) and uniform Double in [0, 1) with 53 random bits. When the source fails (other than by an
// interrupted call) EInOutError "Secure random source unavailable: <reason>" is raised.
Cardinal SecureRandomInt(Cardinal Range);
Double SecureRandom();

// ---- trash --------------------------------------------------------------------------------
// Moves a file or directory into the user's trash ($XDG_DATA_HOME/Trash, default
// ~/.local/share/Trash) in the freedesktop trash layout: the entry goes to
// files/ under a unique name, and info/<name>.trashinfo records its original path and the
// deletion date. An entry on another file system is copied into the trash and then removed
// (regular files only). False when it could not be trashed (the entry is then untouched), and
// for the empty name and a name with a trailing separator that names no folder, and when there
// is no trash (TrashDir gives "").
bool MoveToTrash(StringView FileName);
// The trash folder in use (with no trailing separator). A variable that is unset, empty or not
// UTF-8 text (no String names that folder) counts as absent; "" when neither names a folder.
String TrashDir();

}  // namespace kyt
