// TTextBuffer: the code units of an edited text in chunks of at most MaxChunk code units each,
// with a counted index over them (TBlockIndex), so that an edit anywhere costs the code units of
// its chunk and a step per level of the index, however long the text is and however far the edit
// lies from the one before it. A chunk grown over MaxChunk splits into chunks half full; one that
// with a neighbour holds no more than half a chunk after an edit joins it. Readers take the code
// units by position (the chunk read last is remembered, so that reading on from there costs no
// search). Flat gives the text as one string: it is made on demand and kept while the edits lie
// near the text's end (they change it in place there), so that a text read whole after each
// edit at its end is not made again each time.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/classes/blockindex.h"
#include "platform/rtl/strings.h"

namespace kyt {

template <std::size_t MaxChunk>
class TBasicTextBuffer {
  static_assert(MaxChunk >= 4, "a chunk holds at least four code units");

 public:
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  Char operator[](std::size_t I) const {
    if (I - FHit.Start >= FHit.Size) Hit(I);
    return FHit.Data[I - FHit.Start];
  }
  // Count code units from Pos (at most up to the end).
  String substr(std::size_t Pos, std::size_t Count = String::npos) const {
    Count = std::min(Count, FSize - Pos);
    String s;
    s.reserve(Count);
    while (Count > 0) {
      const StringView run = RunAt(Pos, Count);
      s.append(run);
      Pos += run.size();
      Count -= run.size();
    }
    return s;
  }
  // The Count code units from Pos as one run (in a chunk, or copied into one); valid until the
  // next change or call of View or Flat.
  StringView View(std::size_t Pos, std::size_t Count) const {
    if (Count == 0) return {};
    const StringView run = RunAt(Pos, Count);
    if (run.size() == Count) return run;
    FScratch = substr(Pos, Count);
    return FScratch;
  }
  // The text as one string.
  const String& Flat() const {
    if (!FFlatValid) {
      FFlat.clear();
      FFlat.reserve(FSize);
      for (const String& chunk : FChunks) FFlat += chunk;
      FFlatValid = true;
    }
    return FFlat;
  }
  void Assign(const String& Value) {
    FHit.Size = 0;
    FChunks.clear();
    for (std::size_t i = 0; i < Value.size(); i += MaxChunk / 2)
      FChunks.push_back(Value.substr(i, MaxChunk / 2));
    FSize = Value.size();
    Rebuild();
    FFlat = Value;
    FFlatValid = true;
  }
  // Whether the Count code units from Pos are Value.
  bool Equals(std::size_t Pos, std::size_t Count, const String& Value) const {
    if (Count != Value.size()) return false;
    for (std::size_t i = 0; i < Count; ++i)
      if ((*this)[Pos + i] != Value[i]) return false;
    return true;
  }
  // Replaces Count code units from Pos by Value.
  void Replace(std::size_t Pos, std::size_t Count, const String& Value) {
    if (&Value == &FFlat || &Value == &FScratch) {
      // From a string the edit changes or drops: from a copy.
      const String copy = Value;
      Replace(Pos, Count, copy);
      return;
    }
    if (Count == 0 && Value.empty()) return;
    // The whole text kept follows an edit near its end, and goes otherwise.
    if (FFlatValid && FSize - Pos <= MaxChunk) {
      FFlat.replace(Pos, Count, Value);
    } else {
      FFlatValid = false;
      String().swap(FFlat);
    }
    FHit.Size = 0;
    if (FChunks.empty()) FChunks.emplace_back();
    // The chunk holding Pos (the last one's end for the text's end), and the place there.
    std::size_t b = FChunks.size() - 1, at = FChunks.back().size();
    if (Pos < FSize) {
      const detail::TBlockIndex::TPlace p = Locate(Pos);
      b = p.Block;
      at = p.Offset;
    }
    // The code units [Pos, Pos + Count): those of chunk b, then whole chunks, then the first of
    // a chunk.
    String& chunk = FChunks[b];
    const std::size_t here = std::min(Count, chunk.size() - at);
    chunk.erase(at, here);
    std::size_t gone = Count - here, next = b + 1;
    bool reshaped = gone > 0;
    while (gone > 0 && FChunks[next].size() <= gone) gone -= FChunks[next++].size();
    FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(b + 1),
                  FChunks.begin() + static_cast<std::ptrdiff_t>(next));
    if (gone > 0) FChunks[b + 1].erase(0, gone);
    FChunks[b].insert(at, Value);
    FSize = FSize - Count + Value.size();
    const std::size_t size = FChunks[b].size();
    if (size > MaxChunk) {
      // A chunk grown too large goes into chunks half full.
      const String grown = std::move(FChunks[b]);
      std::vector<String> parts;
      for (std::size_t i = 0; i < grown.size(); i += MaxChunk / 2)
        parts.push_back(grown.substr(i, MaxChunk / 2));
      FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(b));
      FChunks.insert(FChunks.begin() + static_cast<std::ptrdiff_t>(b),
                     std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
      reshaped = true;
    } else if (size == 0) {
      FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(b));
      reshaped = true;
    } else if (b + 1 < FChunks.size() && size + FChunks[b + 1].size() <= MaxChunk / 2) {
      Join(b);
      reshaped = true;
    } else if (b > 0 && FChunks[b - 1].size() + size <= MaxChunk / 2) {
      Join(b - 1);
      reshaped = true;
    }
    if (reshaped) {
      Rebuild();
    } else {
      FIndex.Add(b, Value.size() - Count);
    }
  }
  // The character boundaries next to Pos (a surrogate pair is one character), as
  // NextCharBoundary and PrevCharBoundary give them in the flat text.
  bool SplitsPair(std::size_t Pos) const {
    return Pos > 0 && Pos < size() && IsHighSurrogate((*this)[Pos - 1]) &&
           IsLowSurrogate((*this)[Pos]);
  }
  Integer NextBoundary(Integer Pos) const {
    const auto n = static_cast<Integer>(size());
    Pos = std::clamp<Integer>(Pos, 0, n);
    if (Pos == n) return n;
    return SplitsPair(static_cast<std::size_t>(Pos) + 1) ? Pos + 2 : Pos + 1;
  }
  Integer PrevBoundary(Integer Pos) const {
    Pos = std::clamp<Integer>(Pos, 0, static_cast<Integer>(size()));
    if (Pos == 0) return 0;
    return SplitsPair(static_cast<std::size_t>(Pos) - 1) ? Pos - 2 : Pos - 1;
  }
  // The number of chunks (for tests of the splitting and joining).
  std::size_t ChunkCount() const { return FChunks.size(); }

 private:
  detail::TBlockIndex::TPlace Locate(std::size_t Pos) const {
    if (FChunks.size() == 1) return {0, Pos};
    return FIndex.Locate(Pos);
  }
  // Remembers the chunk holding Pos (Pos < size()).
  void Hit(std::size_t Pos) const {
    const detail::TBlockIndex::TPlace p = Locate(Pos);
    FHit.Data = FChunks[p.Block].data();
    FHit.Start = Pos - p.Offset;
    FHit.Size = FChunks[p.Block].size();
  }
  // At most Count code units from Pos (Count > 0, Pos < size()) in one chunk.
  StringView RunAt(std::size_t Pos, std::size_t Count) const {
    if (Pos - FHit.Start >= FHit.Size) Hit(Pos);
    const std::size_t offset = Pos - FHit.Start;
    return {FHit.Data + offset, std::min(Count, FHit.Size - offset)};
  }
  // Chunk B + 1's code units go to the end of chunk B.
  void Join(std::size_t B) {
    FChunks[B] += FChunks[B + 1];
    FChunks.erase(FChunks.begin() + static_cast<std::ptrdiff_t>(B + 1));
  }
  void Rebuild() {
    FIndex.Rebuild(FChunks.size(), [this](std::size_t B) { return FChunks[B].size(); });
  }

  std::vector<String> FChunks;  // none empty
  detail::TBlockIndex FIndex;   // their sizes
  std::size_t FSize = 0;
  // The chunk read last: its code units, its first position and its size (0: none). A copy
  // of the buffer remembers none (the code units are another buffer's).
  struct THit {
    const Char* Data = nullptr;
    std::size_t Start = 0, Size = 0;
    THit() = default;
    THit(const THit&) {}
    THit& operator=(const THit&) {
      Size = 0;
      return *this;
    }
  };
  mutable THit FHit;
  // The whole text when FFlatValid; a run View copied.
  mutable String FFlat, FScratch;
  mutable bool FFlatValid = true;
};

using TTextBuffer = TBasicTextBuffer<4096>;

}  // namespace kyt
