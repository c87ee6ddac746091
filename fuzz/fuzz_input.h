// Turning a fuzzer's bytes into the inputs the readers take.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/types.h"

namespace kyt::fuzz {

// Runs one input through a target's body (which returns 0). The library's errors, Exception and
// every class derived from it, are what its headers document as the answer to input it cannot
// take: they end the input quietly. Any other exception escapes and stops the fuzzer, as a crash
// or a sanitizer report does.
template <class F>
int Guarded(F&& Body) {
  try {
    return Body();
  } catch (const Exception&) {
    return 0;
  }
}

// A property the target checks: when it does not hold, the fuzzer stops with a finding.
inline void Expect(bool Ok) {
  if (!Ok) __builtin_trap();
}

// Load's answer (false when it raises one of the library's errors) for an object Into that Start
// set up; a refused load must leave Into printing (Print) as an object Start set up afresh.
template <class T, class LoadF, class StartF, class PrintF>
bool LoadedOrUntouched(T& Into, LoadF&& Load, StartF&& Start, PrintF&& Print) {
  bool Ok = false;
  try {
    Ok = Load();
  } catch (const Exception&) {
    // refused with an error
  }
  if (!Ok) {
    T Untouched;
    Start(Untouched);
    Expect(Print(Into) == Print(Untouched));
  }
  return Ok;
}

// Text of any UTF-16 code units, lone surrogates included: well-formed UTF-8 sequences of one to
// three bytes (surrogate code points allowed) give their code unit, four-byte sequences a
// surrogate pair, and every other byte the code unit of the same value. Plain text seeds thus
// read as themselves while every code unit stays reachable.
inline String TextOf(const std::uint8_t* Data, std::size_t Size) {
  String s;
  s.reserve(Size);
  std::size_t i = 0;
  auto cont = [&](std::size_t k) { return i + k < Size && (Data[i + k] & 0xC0) == 0x80; };
  while (i < Size) {
    std::uint8_t b = Data[i];
    if (b >= 0xC2 && b < 0xE0 && cont(1)) {
      s += static_cast<Char>(((b & 0x1F) << 6) | (Data[i + 1] & 0x3F));
      i += 2;
    } else if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
      unsigned cp = ((b & 0x0F) << 12) | ((Data[i + 1] & 0x3F) << 6) | (Data[i + 2] & 0x3F);
      if (cp < 0x800) {
        s += static_cast<Char>(b);
        ++i;
        continue;
      }
      s += static_cast<Char>(cp);
      i += 3;
    } else if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
      unsigned cp = ((b & 0x07) << 18) | ((Data[i + 1] & 0x3F) << 12) |
                    ((Data[i + 2] & 0x3F) << 6) | (Data[i + 3] & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) {
        s += static_cast<Char>(b);
        ++i;
        continue;
      }
      cp -= 0x10000;
      s += static_cast<Char>(0xD800 + (cp >> 10));
      s += static_cast<Char>(0xDC00 + (cp & 0x3FF));
      i += 4;
    } else {
      s += static_cast<Char>(b);
      ++i;
    }
  }
  return s;
}

inline TBytes BytesOf(const std::uint8_t* Data, std::size_t Size) {
  return TBytes(Data, Data + Size);
}

// A memory stream holding the bytes, positioned at its start.
inline void FillStream(TMemoryStream& Stream, const std::uint8_t* Data, std::size_t Size) {
  if (Size > 0) Stream.Write(Data, static_cast<Int64>(Size));
  Stream.Seek(0, soBeginning);
}

// Every byte a memory stream holds, whatever its position.
inline std::string StreamBytes(TMemoryStream& Stream) {
  return std::string(reinterpret_cast<const char*>(Stream.Memory()),
                     static_cast<std::size_t>(Stream.Size()));
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Two texts from one input: the first byte gives the length of the first (in bytes, cut to
// what is there), the rest is the second.
inline void TwoTexts(const std::uint8_t* Data, std::size_t Size, String& First, String& Second) {
  if (Size == 0) return;
  const std::size_t n = std::min<std::size_t>(Data[0], Size - 1);
  First = TextOf(Data + 1, n);
  Second = TextOf(Data + 1 + n, Size - 1 - n);
}

// The lines of a text, split here by hand: CR LF, LF and a lone CR each end a line, and a text
// that ends in a line end has no empty last line.
inline std::vector<String> SplitLines(const String& s) {
  std::vector<String> lines;
  String line;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += s[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Whether the list holds exactly these lines.
inline bool HoldsLines(const TStringList& List, const std::vector<String>& Lines) {
  if (List.Count() != static_cast<Integer>(Lines.size())) return false;
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (List[static_cast<Integer>(i)] != Lines[i]) return false;
  return true;
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// The path of a scratch file or folder named Name (a suffix such as ".xml" or "-geodb"):
// inside the folder KYT_FUZZ_SCRATCH when it is set (scripts/fuzz.sh gives each target a
// folder of its own, named the same on every run, so that the path the library reads is the
// same every run too), else in /tmp with the process id in the name.
inline std::string ScratchPath(const std::string& Name) {
  if (const char* dir = std::getenv("KYT_FUZZ_SCRATCH"); dir != nullptr && *dir != 0)
    return std::string(dir) + "/scratch" + Name;
  return "/tmp/kyt-fuzz-" + std::to_string(::getpid()) + Name;
}

// A file of this process for the readers that take a file name, removed when the process ends.
// Kept in a function-local static: one per target, made on the first input.
class ScratchFile {
 public:
  explicit ScratchFile(const char* Ext) : FName(ScratchPath(Ext)) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::remove(FName.c_str()); }

  // Replaces the file's content by the bytes; false when the file cannot be written.
  bool Write(const std::uint8_t* Data, std::size_t Size) const {
    std::FILE* f = std::fopen(FName.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = Size == 0 || std::fwrite(Data, 1, Size, f) == Size;
    return std::fclose(f) == 0 && ok;
  }
  String Name() const { return Utf8ToString(FName); }
  // The file's content ("" when it cannot be read).
  std::string Bytes() const {
    std::string Content;
    if (std::FILE* f = std::fopen(FName.c_str(), "rb")) {
      char Buffer[65536];
      for (std::size_t n; (n = std::fread(Buffer, 1, sizeof Buffer, f)) > 0;)
        Content.append(Buffer, n);
      std::fclose(f);
    }
    return Content;
  }

 private:
  std::string FName;
};

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Equal values: integers alike, Doubles to the bit (any NaN equal to any NaN).
inline bool SameValue(Integer a, Integer b) {
  return a == b;
}
inline bool SameValue(double a, double b) {
  if (a != a || b != b) return a != a && b != b;
  return __builtin_memcmp(&a, &b, sizeof a) == 0;
}
// SameValue, or with SignedZero false also 0 and -0 (for text that writes -0 as 0).
template <class T>
bool SameValue(T a, T b, bool SignedZero) {
  return SameValue(a, b) || (!SignedZero && a == b);
}

// The sum of every cell of a nested array: reading each cell lets the address sanitizer see
// an array whose stored size disagrees with its storage.
inline double SumCells(double Value) {
  return Value;
}
template <class T>
double SumCells(const std::vector<T>& Array) {
  double s = 0;
  for (const auto& x : Array) s += SumCells(x);
  return s;
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Reads back a bounded sample of a matrix's cells (about 64 per dimension, the last ones and
// one beyond included): a few bytes may announce millions of cells. The counters are 64-bit,
// since a sparse matrix may report sizes up to 2^31 - 1.
template <class M>
double SampleMatrixCells(const M& Mat) {
  const Integer nc = Mat.NrOfColumns(), nr = Mat.NrOfRows();
  const Integer colStep = std::max(1, nc / 64), rowStep = std::max(1, nr / 64);
  double total = 0;
  for (Int64 c = 0; c <= nc; c += colStep)
    for (Int64 r = 0; r <= nr; r += rowStep)
      total += Mat.GetVal(static_cast<Integer>(c), static_cast<Integer>(r));
  return total + Mat.GetVal(nc, nr) + Mat.GetVal(nc, nr + (nr < 2147483647 ? 1 : 0));
}

// The value of a cell of a matrix of two, three or four dimensions, given as four indices.
template <class M>
double CellOf(const M& Mat, Integer c, Integer r, Integer l, Integer t) {
  if constexpr (requires { Mat.NrOfTimeSlots(); })
    return Mat.GetVal(c, r, l, t);
  else if constexpr (requires { Mat.NrOfLayers(); })
    return Mat.GetVal(c, r, l);
  else
    return Mat.GetVal(c, r);
}

// Whether two matrices of the same class have the same sizes and the same cells, to the bit
// (with SignedZero false, 0 and -0 count as the same).
// Matrices of more than MaxCells cells (a sparse matrix may announce billions) compare their
// sizes and about 64 cells per dimension, the last ones included.
template <class M>
bool SameMatrix(const M& a, const M& b, bool SignedZero = true, Int64 MaxCells = 65536) {
  Integer n[4] = {a.NrOfColumns(), a.NrOfRows(), 1, 1},
          m[4] = {b.NrOfColumns(), b.NrOfRows(), 1, 1};
  if constexpr (requires { a.NrOfLayers(); }) n[2] = a.NrOfLayers(), m[2] = b.NrOfLayers();
  if constexpr (requires { a.NrOfTimeSlots(); }) n[3] = a.NrOfTimeSlots(), m[3] = b.NrOfTimeSlots();
  Int64 Cells = 1;
  for (int d = 0; d < 4; ++d) {
    if (n[d] != m[d]) return false;
    Cells *= std::max<Int64>(n[d], 1);
  }
  Integer Step[4] = {1, 1, 1, 1};
  if (Cells > MaxCells)
    for (int d = 0; d < 4; ++d) Step[d] = std::max<Integer>(1, n[d] / 64);
  // The last index of each dimension is visited as well as every Step-th one.
  auto Next = [&](int d, Int64 i) { return i < n[d] && i + Step[d] > n[d] ? n[d] : i + Step[d]; };
  for (Int64 t = 1; t <= n[3]; t = Next(3, t))
    for (Int64 l = 1; l <= n[2]; l = Next(2, l))
      for (Int64 r = 1; r <= n[1]; r = Next(1, r))
        for (Int64 c = 1; c <= n[0]; c = Next(0, c)) {
          const auto I = [](Int64 i) { return static_cast<Integer>(i); };
          if (!SameValue(CellOf(a, I(c), I(r), I(l), I(t)), CellOf(b, I(c), I(r), I(l), I(t)),
                         SignedZero))
            return false;
        }
  return true;
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Gives a matrix of two, three or four dimensions known contents: 3 x 2 (x 2 x 2) cells, each
// a different value, and the identifier "before"; a load that refuses must leave it so.
template <class M>
void FillKnown(M& Mat) {
  Integer n[4] = {3, 2, 1, 1};
  if constexpr (requires { Mat.NrOfTimeSlots(); }) {
    n[2] = n[3] = 2;
    Mat.Resize(n[0], n[1], n[2], n[3]);
  } else if constexpr (requires { Mat.NrOfLayers(); }) {
    n[2] = 2;
    Mat.Resize(n[0], n[1], n[2]);
  } else {
    Mat.Resize(n[0], n[1]);
  }
  for (Integer t = 1; t <= n[3]; ++t)
    for (Integer l = 1; l <= n[2]; ++l)
      for (Integer r = 1; r <= n[1]; ++r)
        for (Integer c = 1; c <= n[0]; ++c) {
          const Integer v = c * 1000 + r * 100 + l * 10 + t;
          if constexpr (requires { Mat.NrOfTimeSlots(); })
            Mat.SetVal(c, r, l, t, v);
          else if constexpr (requires { Mat.NrOfLayers(); })
            Mat.SetVal(c, r, l, v);
          else
            Mat.SetVal(c, r, v);
        }
  Mat.SetDataID(u"before");
}

// Whether a matrix that a load refused is still one that FillKnown set up: the same sizes, the
// same cells to the bit and the same identifier.
template <class M>
bool StillKnown(const M& Mat) {
  M Known(nullptr);
  FillKnown(Known);
  return SameMatrix(Mat, Known) && Mat.DataID() == Known.DataID();
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Whether two vectors of the same class hold the same elements, to the bit (with SignedZero
// false, 0 and -0 count as the same: for formats that write -0 as 0).
template <class TVec>
bool SameVector(const TVec& a, const TVec& b, bool SignedZero = true) {
  if (a.NrOfElem() != b.NrOfElem()) return false;
  for (Integer i = 1; i <= a.NrOfElem(); ++i)
    if (!SameValue(a.GetVal(i), b.GetVal(i), SignedZero)) return false;
  return true;
}

// Gives a vector of either class Size known elements, element i being 10 i + 1; a load that
// refuses must leave it so (StillKnownVector).
template <class TVec>
void FillKnownVector(TVec& v, Integer Size) {
  v.Resize(Size);
  for (Integer i = 1; i <= Size; ++i) v.SetVal(i, 10 * i + 1);
}
template <class TVec>
bool StillKnownVector(const TVec& v, Integer Size) {
  TVec Known(nullptr);
  FillKnownVector(Known, Size);
  return SameVector(v, Known);
}

}  // namespace kyt::fuzz

namespace kyt::fuzz {

// Whether two nested arrays have the same shape and the same cells, to the bit.
template <class T>
bool SameCells(const T& a, const T& b) {
  if constexpr (requires { a.size(); }) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameCells(a[i], b[i])) return false;
    return true;
  } else {
    return SameValue(a, b);
  }
}

// A nested array of known contents: three elements at the outer level and two at each inner
// one, every cell a different value.
template <class T>
T KnownCells(Integer Seed = 1) {
  if constexpr (requires { T().size(); }) {
    T a;
    for (Integer i = 1; i <= (Seed < 10 ? 3 : 2); ++i)
      a.push_back(KnownCells<typename T::value_type>(Seed * 10 + i));
    return a;
  } else {
    return static_cast<T>(Seed);
  }
}

// Load's code for a nested array and its comment that start with known contents; a load that
// refuses (any code but 0) must leave both exactly as they were.
template <class TArray, class LoadF>
Integer LoadIntoKnown(TArray& Data, String& Comment, LoadF&& Load) {
  Data = KnownCells<TArray>();
  Comment = u"before";
  const Integer rc = Load(Data, Comment);
  if (rc != 0) Expect(SameCells(Data, KnownCells<TArray>()) && Comment == u"before");
  return rc;
}

// The number of cells of a nested array.
template <class T>
std::size_t CellCount(const T& a) {
  if constexpr (requires { a.size(); }) {
    std::size_t n = 0;
    for (const auto& x : a) n += CellCount(x);
    return n;
  } else {
    return 1;
  }
}

}  // namespace kyt::fuzz
