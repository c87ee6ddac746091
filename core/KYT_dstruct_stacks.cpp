// Stacks of arrays and texts, the byte FIFO and the string accumulator.
#include <algorithm>
#include <new>

#include "core/KYT_dstruct.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// Shared upper bound for both stacks. A size outside 1 to 999 is turned down by their SetStackSize
// without any report.
constexpr Integer kMaxStackSize = 999;
bool ValidStackSize(Integer n) {
  return n >= 1 && n <= kMaxStackSize;
}
}  // namespace

// ---- TD2DArrayStack --------------------------------------------------------------------------

TD2DArrayStack::TD2DArrayStack(TComponent* AOwner) : TComponent(AOwner) {
  FData.resize(static_cast<std::size_t>(FStackSize));
  FNames.resize(static_cast<std::size_t>(FStackSize));
}

// A valid n empties the stack even when it equals the present size, because the pointer returns to
// 0. Slots may still hold old values afterwards, but the methods below test against FStackPoi and
// so do not reach them.
void TD2DArrayStack::SetStackSize(Integer n) {
  if (!ValidStackSize(n)) return;
  FData.resize(static_cast<std::size_t>(n));
  FNames.resize(static_cast<std::size_t>(n));
  FStackSize = n;
  FStackPoi = 0;
}

// The result is the new depth, which is also the 1-based index of the entry for CloneArray and
// GetArrayName; -1 means full, with nothing stored.
Integer TD2DArrayStack::Push(const TDouble2DArray& Arr, const String& Name) {
  if (FStackPoi >= FStackSize) return -1;
  // A plain vector copy keeps each column's own length, so a ragged array is never read past
  // the end of a short column. The slot's storage is reused where it is large enough.
  FData[static_cast<std::size_t>(FStackPoi)] = Arr;
  FNames[static_cast<std::size_t>(FStackPoi)] = Name;
  return ++FStackPoi;
}

Integer TD2DArrayStack::Pop(TDouble2DArray& Arr, String& Name) {
  if (FStackPoi <= 0) {
    Arr.clear();
    Name.clear();
    return -1;
  }
  --FStackPoi;
  // Copied rather than moved, so the slot keeps its storage for a later Push; it also keeps its
  // old contents until then.
  Arr = FData[static_cast<std::size_t>(FStackPoi)];
  Name = FNames[static_cast<std::size_t>(FStackPoi)];
  return 0;
}

Integer TD2DArrayStack::Pop(TDouble2DArray& Arr) {
  String Name;
  return Pop(Arr, Name);
}

// Index 1 is the bottom and FStackPoi the top: after three pushes, ix 3 reads slot 2, the array
// pushed last.
Integer TD2DArrayStack::CloneArray(Integer ix, TDouble2DArray& Arr) const {
  if (ix < 1 || ix > FStackPoi) {
    Arr.clear();
    return -1;
  }
  Arr = FData[static_cast<std::size_t>(ix - 1)];
  return 0;
}

// The scan runs from the bottom, so among equal names the oldest entry wins. 0 means not found,
// which no valid index can be.
Integer TD2DArrayStack::FindByName(const String& Name) const {
  for (Integer i = 0; i < FStackPoi; ++i)
    if (SameText(FNames[static_cast<std::size_t>(i)], Name)) return i + 1;
  return 0;
}

String TD2DArrayStack::GetArrayName(Integer idx) const {
  if (idx < 1 || idx > FStackPoi) return String();
  return FNames[static_cast<std::size_t>(idx - 1)];
}

void TD2DArrayStack::SetArrayName(Integer idx, const String& Value) {
  if (idx < 1 || idx > FStackPoi) return;
  FNames[static_cast<std::size_t>(idx - 1)] = Value;
}

// ---- TStringStack ----------------------------------------------------------------------------

TStringStack::TStringStack(TComponent* AOwner) : TComponent(AOwner) {
  FStrings.resize(static_cast<std::size_t>(FStackSize));
}

void TStringStack::SetStackSize(Integer n) {
  if (!ValidStackSize(n)) return;
  FStrings.resize(static_cast<std::size_t>(n));
  FStackSize = n;
  FStackPoi = 0;
}

Integer TStringStack::Push(const String& Str) {
  if (FStackPoi >= FStackSize) return -1;
  FStrings[static_cast<std::size_t>(FStackPoi)] = Str;
  return ++FStackPoi;
}

Integer TStringStack::Pop(String& Str) {
  if (FStackPoi <= 0) {
    Str.clear();
    return -1;
  }
  --FStackPoi;
  Str = FStrings[static_cast<std::size_t>(FStackPoi)];
  return 0;
}

Integer TStringStack::CloneString(Integer ix, String& Str) const {
  if (ix < 1 || ix > FStackPoi) {
    Str.clear();
    return -1;
  }
  Str = FStrings[static_cast<std::size_t>(ix - 1)];
  return 0;
}

Integer TStringStack::FindString(const String& Str, Boolean SubString, Boolean IgnoreCase) const {
  // An empty key occurs in every text and would match the first entry at once. An exact search may
  // still look for an empty entry.
  if (SubString && Str.empty()) return 0;
  const String Key = IgnoreCase ? LowerCase(Str) : Str;
  for (Integer i = 0; i < FStackPoi; ++i) {
    const String& Stored = FStrings[static_cast<std::size_t>(i)];
    const String Entry = IgnoreCase ? LowerCase(Stored) : Stored;
    if (SubString ? Entry.find(Key) != String::npos : Entry == Key) return i + 1;
  }
  return 0;
}

// ---- TFifo -----------------------------------------------------------------------------------

namespace {
[[noreturn]] void RaiseFifoTooLarge(const TComponent* C) {
  throw EKYTDStructError(u"Component \"" + C->Name() + u"\": FIFO structure too large");
}
}  // namespace

TFifo::TFifo(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FData.assign(static_cast<std::size_t>(FLength), 0);
  } catch (const std::bad_alloc&) {
    RaiseFifoTooLarge(this);
  }
}

void TFifo::SetSize(Integer n) {
  if (n <= 0 || n == FLength) return;
  // The held bytes are laid out from position 0 in the new buffer, oldest first; when the new
  // buffer holds fewer than are held (n - 1), the newest ones are dropped.
  TBytes NewData;
  try {
    NewData.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    RaiseFifoTooLarge(this);
  }
  // Example: length 8 with FOutPoi 6 and FInPoi 3 holds 5 bytes. For n = 4, Keep is 3: positions
  // 6, 7 and 0 go to 0, 1 and 2, and FInPoi becomes 3.
  const Integer Keep = std::min(CountBytes(), n - 1);
  for (Integer i = 0; i < Keep; ++i)
    NewData[static_cast<std::size_t>(i)] = FData[static_cast<std::size_t>((FOutPoi + i) % FLength)];
  FData = std::move(NewData);
  // The length changes only after the copy, since CountBytes and the wrap of the old positions
  // both need the old one.
  FLength = n;
  FOutPoi = 0;
  FInPoi = Keep;
}

Integer TFifo::CountBytes() const {
  // The remainder takes the sign of the difference, so FLength is added before the second one:
  // with length 8, in 3 and out 6, -3 becomes 5.
  return ((FInPoi - FOutPoi) % FLength + FLength) % FLength;
}

// Equal positions mean empty, so one slot stays unused to tell full from empty, and at most
// FLength - 1 bytes are held.
Boolean TFifo::PutByte(kyt::Byte InByte) {
  const Integer Next = (FInPoi + 1) % FLength;
  if (Next == FOutPoi) return false;
  FData[static_cast<std::size_t>(FInPoi)] = InByte;
  FInPoi = Next;
  return true;
}

// When the ring is full the oldest byte gives way. The result reports that loss, so true here does
// not mean what it means in PutByte.
Boolean TFifo::ForceByte(kyt::Byte InByte) {
  Boolean Discarded = false;
  if ((FInPoi + 1) % FLength == FOutPoi) {
    FOutPoi = (FOutPoi + 1) % FLength;
    Discarded = true;
  }
  PutByte(InByte);
  return Discarded;
}

Boolean TFifo::GetByte(kyt::Byte& OutByte) {
  if (FInPoi == FOutPoi) return false;
  OutByte = FData[static_cast<std::size_t>(FOutPoi)];
  FOutPoi = (FOutPoi + 1) % FLength;
  return true;
}

// Reads without removing; ix counts from 0 at the oldest byte, unlike the 1-based indexes of the
// stacks.
Boolean TFifo::SenseByte(Integer ix, kyt::Byte& OutByte) const {
  if (ix < 0 || ix >= CountBytes()) return false;
  OutByte = FData[static_cast<std::size_t>((FOutPoi + ix) % FLength)];
  return true;
}

Boolean TFifo::LoadBack(kyt::Byte InByte) {
  if ((FInPoi + 1) % FLength == FOutPoi) return false;
  // The byte goes in front of the oldest one, so the next GetByte returns it. Adding FLength - 1
  // steps back by one without a negative remainder: 0 becomes FLength - 1.
  FOutPoi = (FOutPoi + FLength - 1) % FLength;
  FData[static_cast<std::size_t>(FOutPoi)] = InByte;
  return true;
}

// ---- TStringAccu -----------------------------------------------------------------------------

TStringAccu::TStringAccu(TComponent* AOwner) : TComponent(AOwner) {}

// FStrArray and FCntArray run in parallel, one entry per distinct string in order of first
// arrival. The search is linear and exact, so case matters.
void TStringAccu::Add(const String& AString) {
  for (Integer i = 0; i < FSize; ++i) {
    if (FStrArray[static_cast<std::size_t>(i)] == AString) {
      ++FCntArray[static_cast<std::size_t>(i)];
      return;
    }
  }
  try {
    FStrArray.push_back(AString);
    FCntArray.push_back(1);
  } catch (const std::bad_alloc&) {
    // The text may have been added before its count failed; cutting back to FSize keeps both
    // arrays the same length.
    FStrArray.resize(static_cast<std::size_t>(FSize));
    detail::RaiseDStructHeapError(this);
  }
  ++FSize;
}

String TStringAccu::GetString(Integer ix) const {
  if (ix < 1 || ix > FSize) return String();
  return FStrArray[static_cast<std::size_t>(ix - 1)];
}

// An index out of range gives 0, whereas a stored string starts with a count of 1.
Integer TStringAccu::GetCount(Integer ix) const {
  if (ix < 1 || ix > FSize) return 0;
  return FCntArray[static_cast<std::size_t>(ix - 1)];
}

void TStringAccu::Clear() {
  FStrArray.clear();
  FCntArray.clear();
  FSize = 0;
}

}  // namespace kyt
