// TGeoDB opening a database whose seven files come from one input, then reading every entry
// back, changing the database a little and collecting its garbage. The input starts with seven
// little-endian 16-bit lengths (data file, summary file, indexes 0 .. 4), each cut to what is
// left; the files follow in that order. When at least six bytes are left behind them, they
// begin three more lengths, of the files that a garbage collection stopped by a crash leaves
// behind (its commit file, the new data file and the new summary file), which follow; a file
// of length 0 is not there. An open that is refused leaves the seven files as they were.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_GeoDB_format.h"
#include "fuzz/fuzz_input.h"

namespace {

const char* const kExtensions[] = {".kytgdd", ".kytgds", ".kytgi0", ".kytgi1",
                                   ".kytgi2", ".kytgi3", ".kytgi4"};
const char* const kLeftovers[] = {".kytgdc", ".kytgdd.tmp", ".kytgds.tmp"};

// A folder of this process for the seven files, removed when the process ends.
struct ScratchFolder {
  std::string path = kyt::fuzz::ScratchPath("-geodb");
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

namespace {

// Every index of db in order: item ids ascending, each bound index ascending with its NaN keys
// last (the searches rely on it).
void ExpectIndexOrder(const kyt::TGeoDB& db) {
  using Ix = kyt::TIxLLRec (kyt::TGeoDB::*)(kyt::Integer) const;
  const kyt::Integer n = db.NumEntries();
  for (kyt::Integer i = 2; i <= n; ++i) {
    if (db.IxItemID(i - 1).ItemID > db.IxItemID(i).ItemID) __builtin_trap();
    for (Ix ix : {&kyt::TGeoDB::IxLatLow, &kyt::TGeoDB::IxLatHigh, &kyt::TGeoDB::IxLongLow,
                  &kyt::TGeoDB::IxLongHigh}) {
      const float a = (db.*ix)(i - 1).LLValue, b = (db.*ix)(i).LLValue;
      if (b != b ? false : (a != a || a > b)) __builtin_trap();
    }
  }
}

// The closest index Ix of a finite Value: an entry whose key is not below it with none above it
// before (equal keys may stand on either side), or NumEntries + 1 when every finite key is
// below it (a NaN key, sorted last, is no greater one).
void ExpectClosest(const kyt::TGeoDB& db, float Value, kyt::Integer Ix,
                   kyt::TIxLLRec (kyt::TGeoDB::*Index)(kyt::Integer) const) {
  if (Value != Value) return;
  const kyt::Integer n = db.NumEntries();
  if (Ix < 1 || Ix > n + 1) __builtin_trap();
  if (Ix == n + 1) {
    for (kyt::Integer i = 1; i <= n; ++i)
      if ((db.*Index)(i).LLValue >= Value) __builtin_trap();
    return;
  }
  if (!((db.*Index)(Ix).LLValue >= Value)) __builtin_trap();
  if (Ix > 1 && !((db.*Index)(Ix - 1).LLValue <= Value)) __builtin_trap();
}

// The bytes of the seven files of the database at base, in the order of kExtensions.
std::vector<std::string> Files(const std::string& base) {
  std::vector<std::string> held;
  for (const char* ext : kExtensions) {
    std::ifstream f(base + ext, std::ios::binary);
    held.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  return held;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const ScratchFolder folder;
  const std::string base = folder.path + "/db";
  std::size_t pos = 14, lengths[7];
  for (int i = 0; i < 7; ++i)
    lengths[i] = Size >= 14 ? static_cast<std::size_t>(Data[2 * i] | (Data[2 * i + 1] << 8)) : 0;
  auto put = [&](const std::string& name, std::size_t length) {
    const std::size_t n = pos < Size ? std::min(length, Size - pos) : 0;
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    if (n > 0) f.write(reinterpret_cast<const char*>(Data + pos), static_cast<std::streamsize>(n));
    pos += n;
  };
  // The seven files as written: a refused open leaves them so.
  std::vector<std::string> Untouched;
  for (int i = 0; i < 7; ++i) {
    const std::size_t from = pos;
    put(base + kExtensions[i], lengths[i]);
    Untouched.push_back(pos > from
                            ? std::string(reinterpret_cast<const char*>(Data) + from, pos - from)
                            : std::string());
  }
  std::size_t more[3] = {0, 0, 0};
  if (pos + 6 <= Size) {
    for (int i = 0; i < 3; ++i) more[i] = Data[pos + 2 * i] | (Data[pos + 2 * i + 1] << 8);
    pos += 6;
  }
  for (int i = 0; i < 3; ++i) {
    std::filesystem::remove(base + kLeftovers[i]);
    if (more[i] > 0) put(base + kLeftovers[i], more[i]);
  }
  // Flushes to the disk change nothing here and cost milliseconds each.
  kyt::detail::GdbSkipFlush = true;
  kyt::TGeoDB db;
  try {
    db.SetDBName(kyt::Utf8ToString(base));
  } catch (const kyt::EKYTGeoDBError&) {
    if (!db.DBName().empty() || db.NumEntries() != 0) __builtin_trap();  // must stay closed
    // Opening checks the files before it changes any; only the leftovers of an interrupted
    // garbage collection are settled first.
    if (more[0] == 0 && more[1] == 0 && more[2] == 0 && Files(base) != Untouched) __builtin_trap();
    return 0;
  }
  const kyt::Integer n = db.NumEntries();
  ExpectIndexOrder(db);
  double sum = 0;
  for (kyt::Integer i = 1; i <= n; ++i) {
    const kyt::TgdbData d = db.Data(i);
    if (db.SearchForItemID(d.ItemId) == 0) __builtin_trap();
    kyt::TgdbPolygon p;
    if (db.RetrievePolygon(i, p))
      for (const auto& c : p) sum += c.Latit;
    kyt::TMetaInfo m;
    kyt::TMemoryStream s;
    if (db.RetrieveBLOB(i, m, s)) sum += static_cast<double>(s.Size());
    ExpectClosest(db, d.LatLow, db.GetClosestLatLowIx(d.LatLow), &kyt::TGeoDB::IxLatLow);
    ExpectClosest(db, d.LongHigh, db.GetClosestLongHighIx(d.LongHigh), &kyt::TGeoDB::IxLongHigh);
  }
  // Above every finite key: NumEntries + 1, past the NaN keys too.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ExpectClosest(db, kInf, db.GetClosestLatLowIx(kInf), &kyt::TGeoDB::IxLatLow);
  ExpectClosest(db, kInf, db.GetClosestLongHighIx(kInf), &kyt::TGeoDB::IxLongHigh);
  if (n > 0) {
    db.DeleteData(1);
    // A town at the position of the input's first summary bytes (NaN among them), and one at
    // (1, 2).
    kyt::TSCoords at{1, 2};
    if (lengths[1] >= 8 && 14 + lengths[0] + 8 <= Size)
      std::memcpy(&at, Data + 14 + lengths[0], sizeof at);
    try {
      db.AddTown("fuzz", 0, 0, at, 0, 0, 0);
      db.AddTown("fuzz", 0, 0, kyt::TSCoords{1, 2}, 0, 0, 0);
    } catch (const kyt::EKYTGeoDBError&) {
      // a highest id of 2^31 - 1 leaves no id to give out
    }
    ExpectIndexOrder(db);
    db.RecalcIndexes();
    ExpectIndexOrder(db);
    db.GarbageCollection();
  }
  (void)sum;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
