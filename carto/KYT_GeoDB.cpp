// TGeoDB: opening and closing, properties, the five indexes and their searches, and the
// unit-level routines.
#include "carto/KYT_GeoDB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "carto/KYT_GeoDB_format.h"
#include "core/KYT_filesys.h"
#include "numerics/KYT_math1.h"

namespace kyt {

using namespace detail;

const std::array<String, 9> GDB_ITEMNAMES = {u"Border", u"Town",  u"City", u"Lake",     u"River",
                                             u"Road",   u"Route", u"BLOB", u"Undefined"};

// ==== unit-level routines
// ==========================================================================

namespace {

String GeoCoordinate(Double value, Double limit, TDegreeFormat format, Integer decimals,
                     StringView negative, StringView positive) {
  const Double v = std::clamp(value, -limit, limit);
  return DegreeToStr(std::fabs(v), format, decimals) + String(v < 0 ? negative : positive);
}

}  // namespace

String GeoLatitude(Double value, TDegreeFormat format, Integer decimals) {
  return GeoCoordinate(value, 90, format, decimals, u" S", u" N");
}

String GeoLongitude(Double value, TDegreeFormat format, Integer decimals) {
  return GeoCoordinate(value, 180, format, decimals, u" W", u" E");
}

TSCoords ExtractLocation(const TgdbData& Data) {
  return {Data.LatLow, Data.LongLow};
}

void ClearGdbData(TgdbData& Data) {
  const Integer numPoints = Data.NumPoints;
  Data = TgdbData();
  Data.Date = Now();
  Data.NumPoints = numPoints;
}

void ClearMetaInfo(TMetaInfo& MetaInfo) {
  MetaInfo = TMetaInfo();
}

Boolean ReadSystemInformation(const String& FName, TgdbSystemData& SysData) {
  const String name = StripExtension(FName) + u".kytgdd";
  try {
    if (!GdbFileExists(name)) return false;
    TGdbFile f(name, TGdbFile::fmRead);
    if (f.Size() < kGdbSystemSize) return false;
    Byte buf[kGdbSystemSize];
    f.ReadAt(0, buf, sizeof buf);
    return DecodeSystemData(buf, SysData);
  } catch (const EInOutError&) {
    return false;
  }
}

// ==== index helpers
// ================================================================================

namespace {

Double KeyOf(const TIxLLRec& r) {
  return r.LLValue;
}
Integer KeyOf(const TIxItemIDRec& r) {
  return r.ItemID;
}

// Binary search over the first Count records: lo = 0, hi = Count - 1; the middle record's key
// decides (greater: right half; equal: found; smaller: left half). Returns the position of the
// equal record met, else the first position with a greater key (0 for Count 0).
template <class Rec, class Key>
Integer SearchPosition(const std::vector<Rec>& Index, Integer Count, Key Value, bool& Found) {
  Integer lo = 0, hi = Count - 1, mid = 0;
  Found = false;
  while (lo <= hi && !Found) {
    mid = lo + (hi - lo) / 2;
    const auto k = KeyOf(Index[mid]);
    if (Value > k) {
      lo = mid + 1;
    } else if (Value == k) {
      Found = true;
    } else {
      hi = mid - 1;
    }
  }
  if (Count == 0) return 0;
  return Value > KeyOf(Index[mid]) ? mid + 1 : mid;
}

// Inserts Rec in key order into an index whose last slot is free (the valid records are those
// before it); a key equal to existing ones lands just before the equal record the search met.
template <class Rec>
void SortIxInto(std::vector<Rec>& Index, const Rec& R) {
  const Integer count = static_cast<Integer>(Index.size()) - 1;
  bool found;
  const Integer pos = SearchPosition(Index, count, KeyOf(R), found);
  std::move_backward(Index.begin() + pos, Index.begin() + count, Index.begin() + count + 1);
  Index[pos] = R;
}

// Removes the first record referring to summary position Pos by moving the later ones down;
// the array keeps its length (its last slot then holds a stale copy).
template <class Rec>
void RemoveFromIndex(std::vector<Rec>& Index, Integer Pos) {
  auto it = std::find_if(Index.begin(), Index.end(), [&](const Rec& r) { return r.index == Pos; });
  if (it != Index.end()) std::move(it + 1, Index.end(), it);
}

// The same Single bits (so that a NaN key matches itself).
bool SameKey(Single a, Single b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// ==== lifecycle
// ====================================================================================

TGeoDB::TGeoDB(TComponent* AOwner) : TComponent(AOwner) {}

TGeoDB::~TGeoDB() {
  FNumSumItems = 0;
  if (FLazyWrite && IsOpen()) {
    // Raising from a destructor would end the program; closing first (DBName := '') reports
    // the error instead.
    try {
      SaveAllIndexes();
    } catch (...) {
    }
  }
}

void TGeoDB::PercentDone(Integer Percent) {
  if (OnPercentDone && FOnPercDoneEnabled) OnPercentDone(this, Percent);
}

void TGeoDB::RaiseError(StringView Text) const {
  throw EKYTGeoDBError(u"Component \"" + Name() + u"\": " + String(Text));
}

String TGeoDB::DBName() const {
  return FNameGDS.empty() ? String() : StripExtension(FNameGDS);
}

namespace {

// The files of one database as opening reads them, before anything is created.
struct TFileSet {
  String gds, gdd;
  std::array<String, 5> ix;
  std::array<bool, 5> ixExists{};
  bool gdsExists = false, gddExists = false;
  std::vector<TgdbData> sum;
  TIxItemIDRecArray ix0;
  std::array<TIxLLRecArray, 4> ixll;
  TgdbSystemData sys;
  // The file and the fault when the set is not a consistent database.
  String faultFile, fault;

  bool Fail(const String& File, String Text) {
    faultFile = File;
    fault = std::move(Text);
    return false;
  }
};

std::vector<Byte> ReadWhole(const String& Name, Int64 Size) {
  std::vector<Byte> bytes(static_cast<std::size_t>(Size));
  if (Size > 0) TGdbFile(Name, TGdbFile::fmRead).ReadAt(0, bytes.data(), bytes.size());
  return bytes;
}

Int64 SizeIfExists(const String& Name, bool& Exists) {
  Exists = GdbFileExists(Name);
  return Exists ? TGdbFile(Name, TGdbFile::fmRead).Size() : 0;
}

Single BoundOf(const TgdbData& d, Integer ix) {
  switch (ix) {
    case 1:
      return d.LatLow;
    case 2:
      return d.LatHigh;
    case 3:
      return d.LongLow;
    default:
      return d.LongHigh;
  }
}

// Reads and checks the seven files of base name Base (nothing is created). False with the
// fault in Set when they are not a consistent database; file errors raise EInOutError.
bool LoadFileSet(const String& Base, TFileSet& Set) {
  for (Integer i = 0; i < 5; ++i) Set.ix[i] = Base + u".kytgi" + IntToStr(i);
  Set.gds = Base + u".kytgds";
  Set.gdd = Base + u".kytgdd";

  // Sizes first, so that no file is read whole before it is known to fit the others.
  const Int64 gdsSize = SizeIfExists(Set.gds, Set.gdsExists);
  if (gdsSize % kGdbSummarySize != 0)
    return Set.Fail(Set.gds, u"the size " + IntToStr(gdsSize) + u" is not a multiple of 120");
  const Int64 count = gdsSize / kGdbSummarySize;
  if (count > std::numeric_limits<Integer>::max())
    return Set.Fail(Set.gds, u"more entries than an Integer can count");
  std::array<Int64, 5> ixSize;
  for (Integer i = 0; i < 5; ++i) {
    bool exists;
    ixSize[i] = SizeIfExists(Set.ix[i], exists);
    Set.ixExists[i] = exists;
    if (ixSize[i] != count * kGdbIndexSize) {
      return Set.Fail(Set.ix[i], u"the size " + IntToStr(ixSize[i]) +
                                     u" does not hold one record for each of " + IntToStr(count) +
                                     u" entries");
    }
  }
  const Int64 gddSize = SizeIfExists(Set.gdd, Set.gddExists);

  // System record (a missing data file means a new, empty record).
  if (Set.gddExists) {
    if (gddSize < kGdbSystemSize)
      return Set.Fail(Set.gdd, u"the file is shorter than its 260-byte system record");
    Byte buf[kGdbSystemSize];
    TGdbFile(Set.gdd, TGdbFile::fmRead).ReadAt(0, buf, sizeof buf);
    if (!DecodeSystemData(buf, Set.sys))
      return Set.Fail(Set.gdd, u"the length byte of the description is " + IntToStr(buf[8]));
  }

  // Summary records.
  const std::vector<Byte> gds = ReadWhole(Set.gds, gdsSize);
  Set.sum.resize(static_cast<std::size_t>(count));
  for (Int64 n = 0; n < count; ++n) {
    TgdbData& d = Set.sum[n];
    String fault;
    if (!DecodeGdbData(gds.data() + n * kGdbSummarySize, d, fault))
      return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": " + fault);
    if (d.ItemId > Set.sys.HighestID) {
      return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": item id " + IntToStr(d.ItemId) +
                                   u" is above the highest id " + IntToStr(Set.sys.HighestID));
    }
    const bool payloadKind = IsPolygonKind(d.ItemKind) || d.ItemKind == gitBLOB;
    if (payloadKind && d.BlobOffset >= 0) {
      const Int64 size = PayloadSize(d);
      if (d.BlobOffset < kGdbSystemSize || size < 0 || d.BlobOffset + size > gddSize) {
        return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": the payload at offset " +
                                     IntToStr(d.BlobOffset) + u" lies outside the data file");
      }
    }
  }

  // Indexes: one record per entry, with its key, in ascending order.
  for (Integer i = 0; i < 5; ++i) {
    const std::vector<Byte> bytes = ReadWhole(Set.ix[i], ixSize[i]);
    std::vector<Byte> seen(static_cast<std::size_t>(count), 0);
    for (Int64 r = 0; r < count; ++r) {
      const Byte* p = bytes.data() + r * kGdbIndexSize;
      Integer pos;
      if (i == 0) {
        Set.ix0.push_back(DecodeIxItemID(p));
        pos = Set.ix0.back().index;
      } else {
        Set.ixll[i - 1].push_back(DecodeIxLL(p));
        pos = Set.ixll[i - 1].back().index;
      }
      const String rec = u"record " + IntToStr(r + 1);
      if (pos < 0 || pos >= count) {
        return Set.Fail(Set.ix[i], rec + u" refers to entry " + IntToStr(Int64(pos) + 1) + u" of " +
                                       IntToStr(count));
      }
      if (seen[pos]) return Set.Fail(Set.ix[i], u"entry " + IntToStr(pos + 1) + u" occurs twice");
      seen[pos] = 1;
      const TgdbData& d = Set.sum[pos];
      const bool keyOk = i == 0 ? Set.ix0[r].ItemID == d.ItemId
                                : SameKey(Set.ixll[i - 1][r].LLValue, BoundOf(d, i));
      if (!keyOk) {
        return Set.Fail(Set.ix[i],
                        u"the key of " + rec + u" is not that of entry " + IntToStr(pos + 1));
      }
      if (r > 0) {
        const bool ordered = i == 0
                                 ? Set.ix0[r - 1].ItemID < Set.ix0[r].ItemID
                                 : !(Set.ixll[i - 1][r - 1].LLValue > Set.ixll[i - 1][r].LLValue);
        if (!ordered) {
          // Equal item ids are duplicates; equal bounds are allowed.
          return Set.Fail(Set.ix[i],
                          i == 0 && Set.ix0[r - 1].ItemID == Set.ix0[r].ItemID
                              ? u"item id " + IntToStr(Set.ix0[r].ItemID) + u" occurs twice"
                              : rec + u" is out of order");
        }
      }
    }
  }
  return true;
}

}  // namespace

void TGeoDB::SetDBName(const String& Value) {
  if (Value.empty()) {
    Close();
    return;
  }
  if (IsOpen() && FLazyWrite) SaveAllIndexes();
  TFileSet set;
  bool ok;
  try {
    ok = LoadFileSet(StripExtension(Value), set);
    if (ok) {
      // Missing files are created now that the set is known to be sound: the index files, the
      // summary file, then the data file with the (new) system record.
      for (Integer i : {1, 2, 3, 4, 0})
        if (!set.ixExists[i]) TGdbFile(set.ix[i], TGdbFile::fmCreateNew).Close();
      if (!set.gdsExists) TGdbFile(set.gds, TGdbFile::fmCreateNew).Close();
      if (!set.gddExists) {
        Byte buf[kGdbSystemSize];
        EncodeSystemData(set.sys, buf);
        TGdbFile f(set.gdd, TGdbFile::fmCreateNew);
        f.WriteAt(0, buf, sizeof buf);
        f.Close();
      }
    }
  } catch (...) {
    FLazyWrite = false;
    Close();
    throw;
  }
  if (!ok) {
    FLazyWrite = false;
    Close();
    RaiseError(u"DBName: " + set.faultFile + u": " + set.fault + u".");
  }
  FNameIX = set.ix;
  FNameGDS = set.gds;
  FNameGDD = set.gdd;
  FSumData = std::move(set.sum);
  FNumSumItems = static_cast<Integer>(FSumData.size());
  FIx0ItemId = std::move(set.ix0);
  FIx1LatLo = std::move(set.ixll[0]);
  FIx2LatHi = std::move(set.ixll[1]);
  FIx3LongLo = std::move(set.ixll[2]);
  FIx4LongHi = std::move(set.ixll[3]);
  FSystemData = set.sys;
}

void TGeoDB::Close() {
  if (IsOpen() && FLazyWrite) SaveAllIndexes();
  FLazyWrite = false;
  FSystemData = TgdbSystemData();
  FNameGDS.clear();
  FNameGDD.clear();
  FNameIX = {};
  FSumData.clear();
  FNumSumItems = 0;
  FIx0ItemId.clear();
  FIx1LatLo.clear();
  FIx2LatHi.clear();
  FIx3LongLo.clear();
  FIx4LongHi.clear();
}

void TGeoDB::SetLazyWrite(Boolean Value) {
  if (Value == FLazyWrite) return;
  if (!Value) SaveAllIndexes();  // still pending if this raises
  FLazyWrite = Value;
}

// ==== system record
// ================================================================================

void TGeoDB::WriteSystemData(StringView Operation) {
  Byte buf[kGdbSystemSize];
  EncodeSystemData(FSystemData, buf);
  try {
    TGdbFile f(FNameGDD, TGdbFile::fmReadWrite);
    f.WriteAt(0, buf, sizeof buf);
    f.Close();
  } catch (const EInOutError&) {
    RaiseError(String(Operation) + u": cannot open database.");
  }
}

String TGeoDB::Description() const {
  return AnsiToString(FSystemData.Description.View());
}

void TGeoDB::SetDescription(const String& Value) {
  if (!IsOpen()) return;
  const TgdbSystemData old = FSystemData;
  FSystemData.Description = ShortString<63>(StringToAnsi(Value).substr(0, 60));
  try {
    WriteSystemData(u"SetDescription");
  } catch (...) {
    FSystemData = old;
    throw;
  }
}

void TGeoDB::SetRevision(Integer Value) {
  if (!IsOpen()) return;
  const Integer old = FSystemData.Revision;
  FSystemData.Revision = Value;
  try {
    WriteSystemData(u"SetRevision");
  } catch (...) {
    FSystemData.Revision = old;
    throw;
  }
}

// ==== array properties
// =============================================================================

namespace {

// ix clamped to 1 .. Count, as a 0-based position; -1 when Count is 0.
Integer Clamped(Integer ix, Integer Count) {
  return Count == 0 ? -1 : std::clamp(ix, 1, Count) - 1;
}

TIxLLRec LLRecOut(const TIxLLRecArray& Index, Integer ix, Integer Count) {
  const Integer p = Clamped(ix, Count);
  if (p < 0) return {};
  return {Index[p].LLValue, Index[p].index + 1};
}

}  // namespace

TgdbData TGeoDB::Data(Integer ix) const {
  const Integer p = Clamped(ix, FNumSumItems);
  return p < 0 ? TgdbData() : FSumData[p];
}

TIxItemIDRec TGeoDB::IxItemID(Integer ix) const {
  const Integer p = Clamped(ix, FNumSumItems);
  if (p < 0) return {};
  return {FIx0ItemId[p].ItemID, FIx0ItemId[p].index + 1};
}

TIxLLRec TGeoDB::IxLatLow(Integer ix) const {
  return LLRecOut(FIx1LatLo, ix, FNumSumItems);
}
TIxLLRec TGeoDB::IxLatHigh(Integer ix) const {
  return LLRecOut(FIx2LatHi, ix, FNumSumItems);
}
TIxLLRec TGeoDB::IxLongLow(Integer ix) const {
  return LLRecOut(FIx3LongLo, ix, FNumSumItems);
}
TIxLLRec TGeoDB::IxLongHigh(Integer ix) const {
  return LLRecOut(FIx4LongHi, ix, FNumSumItems);
}

// ==== indexes
// ======================================================================================

void TGeoDB::SaveIndex(Integer ix) {
  if (!IsOpen()) return;
  const TIxLLRecArray* ll[] = {nullptr, &FIx1LatLo, &FIx2LatHi, &FIx3LongLo, &FIx4LongHi};
  const std::size_t n = ix == 0 ? FIx0ItemId.size() : ll[ix]->size();
  std::vector<Byte> bytes(n * kGdbIndexSize);
  for (std::size_t r = 0; r < n; ++r) {
    Byte* p = bytes.data() + r * kGdbIndexSize;
    if (ix == 0) {
      EncodeIxItemID(FIx0ItemId[r], p);
    } else {
      EncodeIxLL((*ll[ix])[r], p);
    }
  }
  TGdbFile f(FNameIX[ix], TGdbFile::fmCreateNew);
  f.WriteAt(0, bytes.data(), bytes.size());
  f.Close();
}

void TGeoDB::SaveAllIndexes() {
  for (Integer ix = 0; ix < 5; ++ix) SaveIndex(ix);
}

void TGeoDB::InsertIntoIndex(Integer DbEntry, const TgdbData& Data) {
  const Integer pos = DbEntry - 1;
  SortIxInto(FIx0ItemId, TIxItemIDRec{Data.ItemId, pos});
  SortIxInto(FIx1LatLo, TIxLLRec{Data.LatLow, pos});
  SortIxInto(FIx2LatHi, TIxLLRec{Data.LatHigh, pos});
  SortIxInto(FIx3LongLo, TIxLLRec{Data.LongLow, pos});
  SortIxInto(FIx4LongHi, TIxLLRec{Data.LongHigh, pos});
}

void TGeoDB::RemoveIndexEntries(Integer DbEntry) {
  const Integer pos = DbEntry - 1;
  RemoveFromIndex(FIx0ItemId, pos);
  RemoveFromIndex(FIx1LatLo, pos);
  RemoveFromIndex(FIx2LatHi, pos);
  RemoveFromIndex(FIx3LongLo, pos);
  RemoveFromIndex(FIx4LongHi, pos);
}

void TGeoDB::RecalcIndexes() {
  const Integer n = FNumSumItems;
  FIx0ItemId.resize(n);
  for (Integer i = 0; i < n; ++i) FIx0ItemId[i] = {FSumData[i].ItemId, i};
  std::stable_sort(
      FIx0ItemId.begin(), FIx0ItemId.end(),
      [](const TIxItemIDRec& a, const TIxItemIDRec& b) { return a.ItemID < b.ItemID; });
  TIxLLRecArray* ll[] = {&FIx1LatLo, &FIx2LatHi, &FIx3LongLo, &FIx4LongHi};
  for (Integer k = 0; k < 4; ++k) {
    TIxLLRecArray& index = *ll[k];
    index.resize(n);
    for (Integer i = 0; i < n; ++i) index[i] = {BoundOf(FSumData[i], k + 1), i};
    // A NaN bound sorts last, so that the order stays a strict weak one.
    std::stable_sort(index.begin(), index.end(), [](const TIxLLRec& a, const TIxLLRec& b) {
      const bool na = std::isnan(a.LLValue), nb = std::isnan(b.LLValue);
      return na != nb ? nb : (!na && a.LLValue < b.LLValue);
    });
  }
  if (!FLazyWrite) SaveAllIndexes();
}

// ==== searching
// ====================================================================================

namespace {

template <class Rec, class Key>
Integer ClosestIx(const std::vector<Rec>& Index, Integer Count, Key Value) {
  bool found;
  return SearchPosition(Index, Count, Value, found) + 1;
}

// The name without trailing blanks.
std::string_view NameKey(const TgdbName& Name) {
  std::string_view v = Name.View();
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

}  // namespace

Integer TGeoDB::GetClosestItemIDIx(Integer ItemID) const {
  return ClosestIx(FIx0ItemId, FNumSumItems, ItemID);
}
Integer TGeoDB::GetClosestLatLowIx(Double Latit) const {
  return ClosestIx(FIx1LatLo, FNumSumItems, Latit);
}
Integer TGeoDB::GetClosestLatHighIx(Double Latit) const {
  return ClosestIx(FIx2LatHi, FNumSumItems, Latit);
}
Integer TGeoDB::GetClosestLongLowIx(Double Longit) const {
  return ClosestIx(FIx3LongLo, FNumSumItems, Longit);
}
Integer TGeoDB::GetClosestLongHighIx(Double Longit) const {
  return ClosestIx(FIx4LongHi, FNumSumItems, Longit);
}

Integer TGeoDB::SearchForItemID(Integer ItemID) const {
  bool found;
  const Integer pos = SearchPosition(FIx0ItemId, FNumSumItems, ItemID, found);
  return found ? FIx0ItemId[pos].index + 1 : 0;
}

Integer TGeoDB::SearchData(const TgdbName& Name, TgdbItem ItemType, Integer StartSearchAt,
                           Byte ClassNumber) const {
  const std::string_view key = NameKey(Name);
  for (Integer n = std::max(StartSearchAt, 1); n <= FNumSumItems; ++n) {
    const TgdbData& d = FSumData[n - 1];
    if (d.ItemKind == ItemType && d.ClassFlag == ClassNumber && NameKey(d.Name) == key) return n;
  }
  return 0;
}

Integer TGeoDB::SearchData(const TgdbName& Name) const {
  const std::string_view key = NameKey(Name);
  for (Integer n = 1; n <= FNumSumItems; ++n)
    if (NameKey(FSumData[n - 1].Name) == key) return n;
  return 0;
}

}  // namespace kyt
