// ReadSystemInformation on an arbitrary data file, as a program looks at a database it was
// given before opening it. Byte 0 picks the name the database is asked for by (the data file's
// own extension, another of the database's, a foreign one or none) and whether the data file is
// there at all; the rest is the data file. The answer must agree with a reading of the 260-byte
// system record written here: false, the record left as it was, for a missing or shorter file
// or a description length above 63; otherwise the highest id, the version, the description,
// the revision and the reserved bytes at their little-endian places.
#include <cerrno>
#include <cstdio>
#include <cstring>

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
  static const fuzz::ScratchFile data(".kytgdd");
  static const String base = data.Name().substr(0, data.Name().size() - 7);
  static const char16_t* const kAsked[] = {u".kytgdd", u".kytgds", u".xyz", u""};
  const bool present = (Data[0] & 4) == 0;
  if (present ? !data.Write(Data + 1, Size - 1)
              : std::remove(StringToUtf8(data.Name()).c_str()) != 0 && errno != ENOENT)
    return 0;
  const std::uint8_t* rec = Data + 1;
  const std::size_t n = Size - 1;

  TgdbSystemData got;
  got.HighestID = 123;
  got.Description = "unchanged";
  got.Revision = 7;
  got.Reserved.fill(9);
  const TgdbSystemData before = got;
  const bool read = ReadSystemInformation(base + kAsked[Data[0] & 3], got);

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
