// ReadSystemInformation on an arbitrary data file, as a program looks at a database it was
// given before opening it. Byte 0 picks the name the database is asked for by (the data file's
// own extension, another of the database's, a foreign one or none) and whether the data file is
// there at all; the rest is the data file. The answer must agree with a reading of the 260-byte
// system record written here: false, the record left as it was, for a missing or shorter file
// or a description length above 63; otherwise the highest id, the version, the description,
// the revision and the reserved bytes at their little-endian places.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "carto/KYT_GeoDB.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace kyt;

Integer I32At(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<Integer>(v);
}

bool SameSystem(const TgdbSystemData& a, const TgdbSystemData& b) {
  return a.HighestID == b.HighestID && a.DBVersion == b.DBVersion &&
         a.Description == b.Description && a.Revision == b.Revision && a.Reserved == b.Reserved;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const std::string base = "/tmp/kyt-fuzz-sysinfo-" + std::to_string(::getpid());
  static const char* const kAsked[] = {".kytgdd", ".kytgds", ".xyz", ""};
  const std::string file = base + ".kytgdd";
  const bool present = (Data[0] & 4) == 0;
  std::filesystem::remove(file);
  if (present) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return 0;
    const bool ok = Size == 1 || std::fwrite(Data + 1, 1, Size - 1, f) == Size - 1;
    if (std::fclose(f) != 0 || !ok) return 0;
  }
  const std::uint8_t* rec = Data + 1;
  const std::size_t n = Size - 1;

  TgdbSystemData got;
  got.HighestID = 123;
  got.Description = "unchanged";
  got.Revision = 7;
  got.Reserved.fill(9);
  const TgdbSystemData before = got;
  const bool read = ReadSystemInformation(Utf8ToString(base + kAsked[Data[0] & 3]), got);
  std::filesystem::remove(file);

  if (!present || n < 260 || rec[8] > 63) {
    if (read || !SameSystem(got, before)) __builtin_trap();
    return 0;
  }
  TgdbSystemData want;
  want.HighestID = I32At(rec);
  want.DBVersion = I32At(rec + 4);
  want.Description = std::string_view(reinterpret_cast<const char*>(rec + 9), rec[8]);
  want.Revision = I32At(rec + 72);
  std::memcpy(want.Reserved.data(), rec + 76, want.Reserved.size());
  if (!read || !SameSystem(got, want)) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
