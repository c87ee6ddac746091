// TTextBuffer: the code units of an edited text in one buffer with a gap at the place of the
// last edit. An edit moves the gap there (moving the code units between the old place and the
// new one) and fills it, so that edits at one place, or near each other, cost what they insert
// and delete however long the text is; a long text edited at its start is not moved whole at
// every key. Readers take the code units by position; Flat gives the text as one string (it
// moves the gap to the end, which costs the text after the gap once).
#pragma once

#include <algorithm>
#include <string>

#include "platform/rtl/strings.h"

namespace kyt {

class TTextBuffer {
 public:
  std::size_t size() const { return FBuf.size() - FGapLength; }
  bool empty() const { return size() == 0; }
  Char operator[](std::size_t I) const { return FBuf[I < FGap ? I : I + FGapLength]; }
  // Count code units from Pos (at most up to the end).
  String substr(std::size_t Pos, std::size_t Count = String::npos) const {
    Count = std::min(Count, size() - Pos);
    const std::size_t end = Pos + Count;
    if (end <= FGap || Pos >= FGap) return String(Run(Pos, Count));
    String s(Run(Pos, FGap - Pos));
    s.append(Run(FGap, end - FGap));
    return s;
  }
  // The Count code units from Pos as one run of the buffer (the gap moved off them, to their
  // nearer end); valid until the next change or call of View or Flat.
  StringView View(std::size_t Pos, std::size_t Count) const {
    if (FGapLength > 0 && Pos < FGap && FGap < Pos + Count)
      MoveGap(FGap - Pos <= Pos + Count - FGap ? Pos : Pos + Count);
    return Run(Pos, Count);
  }
  // The text as one string (the gap closed at its end).
  const String& Flat() const {
    MoveGap(size());
    FBuf.resize(size());
    FGapLength = 0;
    return FBuf;
  }
  void Assign(const String& Value) {
    FBuf = Value;
    FGap = FBuf.size();
    FGapLength = 0;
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
    if (&Value == &FBuf) {
      // The text set from itself (Flat's string): from a copy, as the gap moves through it.
      const String copy = Value;
      Replace(Pos, Count, copy);
      return;
    }
    MoveGap(Pos);
    FGapLength += Count;  // the code units after the gap go into it
    if (FGapLength < Value.size()) {
      // The gap grows by what the text holds over 16 too when it lies before text (so that it
      // moves the text after it once for many edits); at the end the string's own reserve
      // grows.
      const std::size_t more = Value.size() - FGapLength;
      const bool atEnd = FGap + FGapLength == FBuf.size();
      const std::size_t spare = atEnd ? 0 : std::max<std::size_t>(64, size() / 16);
      FBuf.insert(FGap + FGapLength, more + spare, Char(0));
      FGapLength += more + spare;
    }
    std::copy(Value.begin(), Value.end(), FBuf.begin() + static_cast<std::ptrdiff_t>(FGap));
    FGap += Value.size();
    FGapLength -= Value.size();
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

 private:
  // Count code units from Pos, all on one side of the gap.
  StringView Run(std::size_t Pos, std::size_t Count) const {
    return {FBuf.data() + (Pos < FGap ? Pos : Pos + FGapLength), Count};
  }
  void MoveGap(std::size_t To) const {
    Char* b = FBuf.data();
    if (FGapLength == 0) {
      // Nothing to move.
    } else if (To < FGap) {
      std::char_traits<Char>::move(b + To + FGapLength, b + To, FGap - To);
    } else if (To > FGap) {
      std::char_traits<Char>::move(b + FGap, b + FGap + FGapLength, To - FGap);
    }
    FGap = To;
  }
  // The text is FBuf's code units before FGap and from FGap + FGapLength on.
  mutable String FBuf;
  mutable std::size_t FGap = 0, FGapLength = 0;
};

}  // namespace kyt
