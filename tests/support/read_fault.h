// Fault injection for the readers: while a TReadFault lives, the C library's reads (read, pread,
// pread64) of one file fail with an error of the system (EIO: a failing disk), or end as at the
// end of the file (a file cut short while it is read), from a byte offset on, whoever calls them -
// the platform layer, a package's library or the C++ library. The test program defines those
// functions itself (read_fault.cpp, linked into every test program), so that the calls of the
// shared libraries reach them; they hand every other read to the C library's own function, at the
// cost of one test of a flag while no fault is armed.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace kyt::test {

class TReadFault {
 public:
  // Reads of the file at Path (through any handle open on it, opened before or after) deliver
  // the bytes before offset At and then fail with Errno, or with Errno 0 give no byte (the end
  // of the file). A source without positions (a pipe) counts its bytes from the arming on. Only
  // one fault is armed at a time.
  TReadFault(const std::string& Path, std::int64_t At, int Errno = EIO);
  // The same for the open handle Handle only.
  TReadFault(int Handle, std::int64_t At, int Errno = EIO);
  ~TReadFault();
  TReadFault(const TReadFault&) = delete;
  TReadFault& operator=(const TReadFault&) = delete;
  // How many reads have failed (or given no byte) since the arming: 0 shows that the reader
  // never reached At.
  int Failures() const;
};

}  // namespace kyt::test
