// The C library's read functions as the test programs define them (see read_fault.h): each one
// asks whether a fault is armed for the handle, shortens or fails the read when it is, and
// otherwise calls the C library's function, found with dlsym(RTLD_NEXT, ...).
#include "tests/support/read_fault.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace kyt::test {
namespace {

struct TArmed {
  int Handle = -1;  // the handle the fault is bound to, or -1 for the file Dev/Ino
  dev_t Dev = 0;
  ino_t Ino = 0;
  std::int64_t At = 0;
  int Errno = EIO;
  std::int64_t Streamed = 0;  // bytes delivered from a source without positions
  int Failures = 0;
};

std::atomic<bool> Armed{false};
std::mutex Lock;  // guards Fault while Armed
TArmed Fault;

void Arm(const TArmed& f) {
  const std::lock_guard<std::mutex> g(Lock);
  if (Armed.load()) throw std::logic_error("a read fault is armed already");
  Fault = f;
  Armed.store(true);
}

template <class F>
F RealFunction(const char* Name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, Name));
}

// The bytes a read of Count at Offset (-1: the handle's position) may deliver (0 past the
// offset of a fault that ends the file), or -1 when it fails (errno set).
std::int64_t Allowed(int Handle, std::size_t Count, off_t Offset) {
  const std::lock_guard<std::mutex> g(Lock);
  if (!Armed.load()) return static_cast<std::int64_t>(Count);
  if (Fault.Handle >= 0) {
    if (Handle != Fault.Handle) return static_cast<std::int64_t>(Count);
  } else {
    struct stat st {};
    if (::fstat(Handle, &st) != 0 || st.st_dev != Fault.Dev || st.st_ino != Fault.Ino)
      return static_cast<std::int64_t>(Count);
  }
  std::int64_t At = Offset >= 0 ? Offset : ::lseek(Handle, 0, SEEK_CUR);
  const bool Streaming = At < 0;
  if (Streaming) At = Fault.Streamed;
  if (At >= Fault.At) {
    ++Fault.Failures;
    if (Fault.Errno == 0) return 0;
    errno = Fault.Errno;
    return -1;
  }
  const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(Count), Fault.At - At);
  if (Streaming) Fault.Streamed += n;  // counted as delivered; a pipe gives no less at once here
  return n;
}

ssize_t ForwardRead(int Handle, void* Buffer, std::size_t Count) {
  using TRead = ssize_t (*)(int, void*, std::size_t);
  static const TRead Real = RealFunction<TRead>("read");
  if (Real == nullptr) return ::syscall(SYS_read, Handle, Buffer, Count);
  return Real(Handle, Buffer, Count);
}

ssize_t ForwardPread(int Handle, void* Buffer, std::size_t Count, off_t Offset) {
  using TPread = ssize_t (*)(int, void*, std::size_t, off_t);
  static const TPread Real = RealFunction<TPread>("pread64");
  if (Real == nullptr) return ::syscall(SYS_pread64, Handle, Buffer, Count, Offset);
  return Real(Handle, Buffer, Count, Offset);
}

}  // namespace

TReadFault::TReadFault(const std::string& Path, std::int64_t At, int Errno) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) throw std::runtime_error("no file " + Path);
  TArmed f;
  f.Dev = st.st_dev;
  f.Ino = st.st_ino;
  f.At = At;
  f.Errno = Errno;
  Arm(f);
}

TReadFault::TReadFault(int Handle, std::int64_t At, int Errno) {
  TArmed f;
  f.Handle = Handle;
  f.At = At;
  f.Errno = Errno;
  Arm(f);
}

TReadFault::~TReadFault() {
  const std::lock_guard<std::mutex> g(Lock);
  Armed.store(false);
}

int TReadFault::Failures() const {
  const std::lock_guard<std::mutex> g(Lock);
  return Fault.Failures;
}

}  // namespace kyt::test

using kyt::test::Allowed;

extern "C" {

// Defined here, these take the place of the C library's functions for the whole program.
ssize_t read(int Handle, void* Buffer, std::size_t Count) {
  if (!kyt::test::Armed.load(std::memory_order_relaxed))
    return kyt::test::ForwardRead(Handle, Buffer, Count);
  const std::int64_t n = Allowed(Handle, Count, -1);
  if (n < 0) return -1;
  return kyt::test::ForwardRead(Handle, Buffer, static_cast<std::size_t>(n));
}

ssize_t pread64(int Handle, void* Buffer, std::size_t Count, off_t Offset) {
  if (!kyt::test::Armed.load(std::memory_order_relaxed))
    return kyt::test::ForwardPread(Handle, Buffer, Count, Offset);
  const std::int64_t n = Allowed(Handle, Count, Offset);
  if (n < 0) return -1;
  return kyt::test::ForwardPread(Handle, Buffer, static_cast<std::size_t>(n), Offset);
}

ssize_t pread(int Handle, void* Buffer, std::size_t Count, off_t Offset) {
  return pread64(Handle, Buffer, Count, Offset);
}

}  // extern "C"
