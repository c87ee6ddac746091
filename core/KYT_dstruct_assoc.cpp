// Associative array TAssocArray.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/KYT_dstruct.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/strings.h"

namespace kyt {

// Both vectors run in parallel: slot i of FKeyArray belongs to slot i of FDataArray, and only
// slots below FNEntries hold entries. Every resize must therefore change both.
TAssocArray::TAssocArray(TComponent* AOwner) : TComponent(AOwner) {
  FDataArray.resize(static_cast<std::size_t>(FGranularity));
  FKeyArray.resize(static_cast<std::size_t>(FGranularity));
}

// Scans the live slots and returns a 0-based slot, or -1. GetKeys and the other indexed accessors
// count from 1, so slot 0 here is ix 1 there.
Integer TAssocArray::Find(const String& Key) const {
  for (Integer i = 0; i < FNEntries; ++i) {
    const String& stored = FKeyArray[static_cast<std::size_t>(i)];
    // Keys set through SetKeys may hold capitals, so stored keys are folded too (in place:
    // a folded copy per stored key made each lookup allocate as often as there are keys).
    if (stored.size() == Key.size() && (FIgnoreCase ? SameText(stored, Key) : stored == Key))
      return i;
  }
  return -1;
}

// A key that is already stored keeps its slot and its stored spelling; just the value is replaced.
void TAssocArray::Add(const String& Key, const Variant& Value) {
  const Integer i = Find(Key);
  if (i >= 0) {
    FDataArray[static_cast<std::size_t>(i)] = Value;
    return;
  }
  Append(FIgnoreCase ? LowerCase(Key) : Key, Value);
}

// Does not look for duplicates, so callers must have established that Key is absent. The arguments
// come by value, so they stay valid when the resize moves the elements they were copied from.
void TAssocArray::Append(String Key, Variant Value) {
  if (FNEntries >= static_cast<Integer>(FDataArray.size())) {
    // Growth goes by a fixed step: 100 full slots with a granularity of 100 become 200. The step
    // must be at least 1, or slot FNEntries would not exist below.
    const auto cap = static_cast<std::size_t>(FNEntries) + static_cast<std::size_t>(FGranularity);
    FDataArray.resize(cap);
    FKeyArray.resize(cap);
  }
  FKeyArray[static_cast<std::size_t>(FNEntries)] = std::move(Key);
  FDataArray[static_cast<std::size_t>(FNEntries)] = std::move(Value);
  ++FNEntries;
}

// Works through the pairs in order as Add would, but one hash index replaces a scan per key. A key
// repeated in Entries keeps its first position and takes its last value: a=1, b=2, a=3 added to an
// empty array gives a=3, b=2.
void TAssocArray::AddAll(std::vector<std::pair<String, Variant>>&& Entries) {
  // Folded key -> 0-based position; of keys stored twice (SetKeys does not check) the first
  // counts, as in Find.
  std::unordered_map<String, Integer> index;
  index.reserve(static_cast<std::size_t>(FNEntries) + Entries.size());
  for (Integer i = 0; i < FNEntries; ++i) {
    const String& stored = FKeyArray[static_cast<std::size_t>(i)];
    index.emplace(FIgnoreCase ? LowerCase(stored) : stored, i);
  }
  for (auto& [key, value] : Entries) {
    String k = FIgnoreCase ? LowerCase(key) : std::move(key);
    // FNEntries is the slot Append fills next, so a new key is indexed under its coming position.
    // The index copies k, which leaves k free to be moved into Append.
    const auto [at, added] = index.emplace(k, FNEntries);
    if (added) {
      Append(std::move(k), std::move(value));
    } else {
      FDataArray[static_cast<std::size_t>(at->second)] = std::move(value);
    }
  }
}

// Fills the gap with the last entry instead of shifting, so order is not kept: removing b from a,
// b, c, d leaves a, d, c. A loop that removes by index has to allow for this.
Boolean TAssocArray::Remove(const String& Key) {
  const Integer i = Find(Key);
  if (i < 0) return false;
  const auto last = static_cast<std::size_t>(FNEntries - 1);
  FKeyArray[static_cast<std::size_t>(i)] = std::move(FKeyArray[last]);
  FDataArray[static_cast<std::size_t>(i)] = std::move(FDataArray[last]);
  // Empties the vacated slot so that it does not hold on to old data. This also covers removal of
  // the last entry, where the moves above had the same source and target.
  FKeyArray[last].clear();
  FDataArray[last] = Variant();
  --FNEntries;
  return true;
}

// A missing key gives Null, which a caller cannot tell from a stored Null.
Variant TAssocArray::Resolve(const String& Key) const {
  const Integer i = Find(Key);
  return i < 0 ? Variant::Null() : FDataArray[static_cast<std::size_t>(i)];
}

String TAssocArray::ResolveAsString(const String& Key) const {
  const Integer i = Find(Key);
  return i < 0 ? String() : VarToStr(FDataArray[static_cast<std::size_t>(i)]);
}

namespace {
bool IsIntegerKind(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}
bool IsStringKind(TVarType t) {
  return t == varString || t == varUString;
}
}  // namespace

// Numeric kinds are converted directly and strings are scanned from their first character. Other
// kinds, such as dates and booleans, give 0, as does a missing key.
Double TAssocArray::ResolveAsNumber(const String& Key) const {
  const Integer i = Find(Key);
  if (i < 0) return 0;
  const Variant& v = FDataArray[static_cast<std::size_t>(i)];
  const TVarType t = VarType(v);
  if (IsIntegerKind(t) || t == varSingle || t == varDouble || t == varCurrency) return v.AsDouble();
  if (IsStringKind(t)) {
    Integer pos = 1;
    return ScanFPNum(v.AsString(), true, 3, pos);
  }
  return 0;
}

Integer TAssocArray::ResolveAsInt(const String& Key) const {
  const Integer i = Find(Key);
  if (i < 0) return 0;
  const Variant& v = FDataArray[static_cast<std::size_t>(i)];
  const TVarType t = VarType(v);
  if (IsIntegerKind(t) || t == varSingle || t == varDouble) return v.AsInteger();
  if (IsStringKind(t)) {
    Integer pos = 1;
    return ScanDecimal(v.AsString(), pos);
  }
  return 0;
}

String TAssocArray::GetKeys(Integer ix) const {
  if (ix < 1 || ix > FNEntries) return String();
  return FKeyArray[static_cast<std::size_t>(ix - 1)];
}

// Stores v as given, neither folded nor checked against the other keys. If two keys become equal,
// Find reaches just the first.
void TAssocArray::SetKeys(Integer ix, const String& v) {
  if (ix < 1 || ix > FNEntries) return;
  FKeyArray[static_cast<std::size_t>(ix - 1)] = v;
}

Variant TAssocArray::GetValues(Integer ix) const {
  // Out of range gives an empty string here, not the Null that Resolve returns for a missing key.
  if (ix < 1 || ix > FNEntries) return Variant(String());
  return FDataArray[static_cast<std::size_t>(ix - 1)];
}

void TAssocArray::SetValues(Integer ix, const Variant& v) {
  if (ix < 1 || ix > FNEntries) return;
  FDataArray[static_cast<std::size_t>(ix - 1)] = v;
}

void TAssocArray::Clear() {
  FNEntries = 0;
  FDataArray.assign(static_cast<std::size_t>(FGranularity), Variant());
  FKeyArray.assign(static_cast<std::size_t>(FGranularity), String());
}

void TAssocArray::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TAssocArray*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Needed because vector::assign must not be given iterators into the vector itself.
  if (src == this) return;
  const auto n = static_cast<std::size_t>(src->FNEntries);
  // Copies the live slots without the source's spare ones, so the next new key makes Append grow
  // the storage.
  FDataArray.assign(src->FDataArray.begin(),
                    src->FDataArray.begin() + static_cast<std::ptrdiff_t>(n));
  FKeyArray.assign(src->FKeyArray.begin(), src->FKeyArray.begin() + static_cast<std::ptrdiff_t>(n));
  FNEntries = src->FNEntries;
  FGranularity = src->FGranularity;
  FIgnoreCase = src->FIgnoreCase;
  FDataID = src->FDataID;
}

void TAssocArray::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TAssocArray, TComponent>(this, Dest);
}

}  // namespace kyt
