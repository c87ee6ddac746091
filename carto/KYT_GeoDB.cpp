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
#include "platform/rtl/codepage.h"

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

// Whether key a must stand after key b in an index: ascending, NaN bounds after every other.
bool KeyAfter(Double a, Double b) {
  return std::isnan(b) ? false : (std::isnan(a) || a > b);
}
bool KeyAfter(Integer a, Integer b) {
  return a > b;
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
// before it); a key equal to existing ones lands just before the equal record the search met,
// a NaN key after every record (as RecalcIndexes puts it; the search, to which a NaN key
// compares neither greater nor equal, takes the NaN keys at the end for greater ones).
template <class Rec>
void SortIxInto(std::vector<Rec>& Index, const Rec& R) {
  const Integer count = static_cast<Integer>(Index.size()) - 1;
  bool found;
  const auto key = KeyOf(R);
  const Integer pos = key != key ? count : SearchPosition(Index, count, key, found);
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

// The key that an index record of index ix must carry for entry d.
bool KeyMatches(const TIxItemIDRec& r, const TgdbData& d, Integer) {
  return r.ItemID == d.ItemId;
}
bool KeyMatches(const TIxLLRec& r, const TgdbData& d, Integer ix) {
  // The same Single bits, so that a NaN key matches itself.
  const Single b = BoundOf(d, ix);
  return std::memcmp(&r.LLValue, &b, sizeof b) == 0;
}

// The indexes as RecalcIndexes builds them from the summary records: ascending keys, equal keys
// in entry order, NaN bounds last.
TIxItemIDRecArray ItemIdIndex(const std::vector<TgdbData>& Sum) {
  const Integer n = static_cast<Integer>(Sum.size());
  TIxItemIDRecArray index(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) index[i] = {Sum[i].ItemId, i};
  std::stable_sort(index.begin(), index.end(), [](const TIxItemIDRec& a, const TIxItemIDRec& b) {
    return a.ItemID < b.ItemID;
  });
  return index;
}

TIxLLRecArray BoundIndex(const std::vector<TgdbData>& Sum, Integer ix) {
  const Integer n = static_cast<Integer>(Sum.size());
  TIxLLRecArray index(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) index[i] = {BoundOf(Sum[i], ix), i};
  std::stable_sort(index.begin(), index.end(), [](const TIxLLRec& a, const TIxLLRec& b) {
    const bool na = std::isnan(a.LLValue), nb = std::isnan(b.LLValue);
    return na != nb ? nb : (!na && a.LLValue < b.LLValue);
  });
  return index;
}

// True when Index is a sound index ix of the summary records: one record per entry, each entry
// once with its own key, keys ascending (equal keys in any order), NaN keys last.
template <class Rec>
bool IndexMatches(const std::vector<Rec>& Index, const std::vector<TgdbData>& Sum, Integer ix) {
  const std::size_t n = Sum.size();
  if (Index.size() != n) return false;
  std::vector<Byte> seen(n, 0);
  for (std::size_t r = 0; r < n; ++r) {
    const Integer pos = Index[r].index;
    if (pos < 0 || static_cast<std::size_t>(pos) >= n || seen[pos]) return false;
    seen[pos] = 1;
    if (!KeyMatches(Index[r], Sum[pos], ix)) return false;
    if (r > 0 && KeyAfter(KeyOf(Index[r - 1]), KeyOf(Index[r]))) return false;
  }
  return true;
}

// The bytes of an index file.
template <class Rec, class Encode>
std::vector<Byte> IndexBytes(const std::vector<Rec>& Index, Encode Enc) {
  std::vector<Byte> bytes(Index.size() * kGdbIndexSize);
  for (std::size_t r = 0; r < Index.size(); ++r) Enc(Index[r], bytes.data() + r * kGdbIndexSize);
  return bytes;
}

template <class Rec, class Decode>
std::vector<Rec> DecodeIndex(const std::vector<Byte>& Bytes, Decode Dec) {
  std::vector<Rec> index(Bytes.size() / kGdbIndexSize);
  for (std::size_t r = 0; r < index.size(); ++r) index[r] = Dec(Bytes.data() + r * kGdbIndexSize);
  return index;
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
      EndLazySession();
    } catch (...) {
    }
  }
  GdbReleaseLock(FLockHandle);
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
  String gds, gdd, commit;
  std::array<String, 5> ix;
  std::array<bool, 5> ixExists{};
  std::array<bool, 5> ixRebuild{};  // the index file does not match the summary
  bool gdsExists = false, gddExists = false;
  // The summary's last record repeats an earlier one byte for byte: a delete stopped between
  // moving the last record into the freed place and cutting it off. The cut is made on opening.
  bool cutLast = false;
  // The summary ends in part of a record: an add whose record was cut short (a full disk, a
  // process that died while writing it). The entry was never made; the part is cut off on
  // opening.
  bool cutPartial = false;
  std::vector<TgdbData> sum;
  TIxItemIDRecArray ix0;
  std::array<TIxLLRecArray, 4> ixll;
  TgdbSystemData sys;
  // The file and the fault when the set is not a consistent database.
  String faultFile, fault;

  explicit TFileSet(const String& Base) {
    for (Integer i = 0; i < 5; ++i) ix[i] = Base + u".kytgi" + IntToStr(i);
    gds = Base + u".kytgds";
    gdd = Base + u".kytgdd";
    commit = Base + u".kytgdc";
  }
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

// Brings the files back to one state after a process that died while replacing them. A
// garbage collection whose commit file is there is completed when its new files are whole (some
// may be renamed already), and discarded when it had not begun to rename them; temporary files
// without a commit file are left-overs and go. False with the fault in Set when the commit file
// records a switch that can be neither completed nor undone.
bool SettleInterruptedWrites(TFileSet& Set) {
  for (const String& name : Set.ix) GdbRemoveFile(GdbTempName(name));
  const String newGDD = GdbTempName(Set.gdd), newGDS = GdbTempName(Set.gds);
  if (!GdbFileExists(Set.commit)) {
    GdbRemoveFile(newGDD);
    GdbRemoveFile(newGDS);
    return true;
  }
  bool exists;
  const Int64 commitSize = SizeIfExists(Set.commit, exists);
  Int64 dataSize = 0, summarySize = 0;
  bool valid = false;
  if (commitSize == kGdbCommitSize) {
    const std::vector<Byte> bytes = ReadWhole(Set.commit, commitSize);
    valid = DecodeGcCommit(bytes.data(), bytes.size(), dataSize, summarySize);
  }
  bool haveD, haveS;
  const Int64 sizeD = SizeIfExists(newGDD, haveD), sizeS = SizeIfExists(newGDS, haveS);
  if (valid && (!haveD || sizeD == dataSize) && (!haveS || sizeS == summarySize)) {
    // The data file first, then the summary that refers to it, as the collection does.
    if (haveD) GdbRenameFile(newGDD, Set.gdd);
    if (haveS) GdbRenameFile(newGDS, Set.gds);
    GdbSyncFolder(Set.gdd);
  } else if (haveD && haveS) {
    // Nothing was renamed yet: the old files stand.
    GdbRemoveFile(newGDD);
    GdbRemoveFile(newGDS);
  } else {
    return Set.Fail(Set.commit,
                    u"the garbage collection it records can be neither completed "
                    u"nor undone");
  }
  GdbRemoveFile(Set.commit);
  return true;
}

// Reads and checks the seven files of the set (nothing is created). False with the fault in
// Set when the summary or the data file is not sound; index files that do not match the
// summary are marked for rebuilding. File errors raise EInOutError.
bool LoadFileSet(TFileSet& Set) {
  // Sizes first, so that no file is read whole before it is known to fit the others.
  const Int64 gdsSize = SizeIfExists(Set.gds, Set.gdsExists);
  Set.cutPartial = gdsSize % kGdbSummarySize != 0;
  Int64 count = gdsSize / kGdbSummarySize;
  if (count > std::numeric_limits<Integer>::max())
    return Set.Fail(Set.gds, u"more entries than an Integer can count");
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
  const std::vector<Byte> gds = ReadWhole(Set.gds, count * kGdbSummarySize);
  Set.sum.resize(static_cast<std::size_t>(count));
  for (Int64 n = 0; n < count; ++n) {
    String fault;
    if (!DecodeGdbData(gds.data() + n * kGdbSummarySize, Set.sum[n], fault))
      return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": " + fault);
  }
  if (count >= 2) {
    const Byte* last = gds.data() + (count - 1) * kGdbSummarySize;
    for (Int64 n = 0; n < count - 1 && !Set.cutLast; ++n) {
      Set.cutLast = Set.sum[n].ItemId == Set.sum[count - 1].ItemId &&
                    std::memcmp(gds.data() + n * kGdbSummarySize, last, kGdbSummarySize) == 0;
    }
    if (Set.cutLast) Set.sum.resize(static_cast<std::size_t>(--count));
  }

  // Item ids and payloads. An entry of a payload kind has none at offset -1; any other offset
  // must place the whole payload (its recorded point count or size) inside the data file,
  // behind the system record, and clear of every other entry's payload.
  struct TExtent {
    Int64 from, to;
    Int64 entry;
  };
  std::vector<TExtent> extents;
  for (Int64 n = 0; n < count; ++n) {
    const TgdbData& d = Set.sum[n];
    if (d.ItemId > Set.sys.HighestID) {
      return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": item id " + IntToStr(d.ItemId) +
                                   u" is above the highest id " + IntToStr(Set.sys.HighestID));
    }
    const bool payloadKind = IsPolygonKind(d.ItemKind) || d.ItemKind == gitBLOB;
    if (payloadKind && d.BlobOffset != -1) {
      const Int64 size = PayloadSize(d);
      if (d.BlobOffset < kGdbSystemSize || size < 0 || d.BlobOffset + size > gddSize) {
        return Set.Fail(Set.gds, u"entry " + IntToStr(n + 1) + u": the payload at offset " +
                                     IntToStr(d.BlobOffset) + u" lies outside the data file");
      }
      if (size > 0) extents.push_back({d.BlobOffset, d.BlobOffset + size, n});
    }
  }
  std::vector<Integer> ids(static_cast<std::size_t>(count));
  for (Int64 n = 0; n < count; ++n) ids[n] = Set.sum[n].ItemId;
  std::sort(ids.begin(), ids.end());
  const auto twice = std::adjacent_find(ids.begin(), ids.end());
  if (twice != ids.end())
    return Set.Fail(Set.gds, u"item id " + IntToStr(*twice) + u" occurs twice");
  std::sort(extents.begin(), extents.end(), [](const TExtent& a, const TExtent& b) {
    return a.from != b.from ? a.from < b.from : a.entry < b.entry;
  });
  for (std::size_t k = 1; k < extents.size(); ++k) {
    // extents[k - 1] ends furthest of those before k, since payloads that overlap nothing follow
    // one another.
    if (extents[k].from < extents[k - 1].to) {
      const TExtent& e = extents[k - 1];
      return Set.Fail(Set.gds, u"entry " + IntToStr(e.entry + 1) + u": the payload at offset " +
                                   IntToStr(e.from) + u" overlaps that of entry " +
                                   IntToStr(extents[k].entry + 1));
    }
  }

  // Indexes: derived from the summary, so one that does not match it is rebuilt.
  for (Integer i = 0; i < 5; ++i) {
    bool exists;
    const Int64 size = SizeIfExists(Set.ix[i], exists);
    Set.ixExists[i] = exists;
    const bool fits = size == count * kGdbIndexSize;
    const std::vector<Byte> bytes = fits ? ReadWhole(Set.ix[i], size) : std::vector<Byte>();
    if (i == 0) {
      if (fits) Set.ix0 = DecodeIndex<TIxItemIDRec>(bytes, DecodeIxItemID);
      if (!fits || !IndexMatches(Set.ix0, Set.sum, 0)) {
        Set.ixRebuild[i] = true;
        Set.ix0 = ItemIdIndex(Set.sum);
      }
    } else {
      TIxLLRecArray& index = Set.ixll[i - 1];
      if (fits) index = DecodeIndex<TIxLLRec>(bytes, DecodeIxLL);
      if (!fits || !IndexMatches(index, Set.sum, i)) {
        Set.ixRebuild[i] = true;
        index = BoundIndex(Set.sum, i);
      }
    }
  }
  return true;
}

// Writes what opening found missing or out of date, once the set is known to be sound: the
// rebuilt index files, the cut of a delete that stopped half-way or of an add's record cut
// short, and the files of a new database (an empty summary and index files, then the data file
// with its system record).
void RepairFileSet(const TFileSet& Set) {
  for (Integer i : {1, 2, 3, 4, 0}) {
    if (Set.ixRebuild[i]) {
      const std::vector<Byte> bytes =
          i == 0 ? IndexBytes(Set.ix0, EncodeIxItemID) : IndexBytes(Set.ixll[i - 1], EncodeIxLL);
      GdbReplaceFile(Set.ix[i], bytes.data(), bytes.size(), false);
    } else if (!Set.ixExists[i]) {
      TGdbFile(Set.ix[i], TGdbFile::fmCreateNew).Close();
    }
  }
  if (Set.cutLast || Set.cutPartial) {
    TGdbFile f(Set.gds, TGdbFile::fmReadWrite);
    f.Truncate(static_cast<Int64>(Set.sum.size()) * kGdbSummarySize);
    f.Sync();
    f.Close();
  }
  if (!Set.gdsExists) TGdbFile(Set.gds, TGdbFile::fmCreateNew).Close();
  if (!Set.gddExists) {
    // Whole or not at all: a data file shorter than its system record would be refused.
    Byte buf[kGdbSystemSize];
    EncodeSystemData(Set.sys, buf);
    GdbReplaceFile(Set.gdd, buf, sizeof buf, true);
    GdbSyncFolder(Set.gdd);
  }
}

}  // namespace

void TGeoDB::SetDBName(const String& Value) {
  if (Value.empty()) {
    Close();
    return;
  }
  if (IsOpen() && FLazyWrite) EndLazySession();
  GdbReleaseLock(FLockHandle);
  TFileSet set(StripExtension(Value));
  // Another object opening the same database waits until this one holds it or has given up.
  const TGdbFolderLock Opening(set.gds);
  bool ok;
  // The lock first, before anything is settled or repaired; a new database's once its summary
  // file exists, and again when settling replaced that file.
  int lock = -1;
  bool busy = false;
  try {
    busy = GdbFileExists(set.gds) && !GdbHoldLock(set.gds, lock);
    ok = !busy && SettleInterruptedWrites(set) && LoadFileSet(set);
    if (ok) {
      RepairFileSet(set);
      busy = !GdbHoldLock(set.gds, lock);
      ok = !busy;
    }
  } catch (...) {
    GdbReleaseLock(lock);
    FLazyWrite = false;
    Close();
    throw;
  }
  if (!ok) {
    GdbReleaseLock(lock);
    FLazyWrite = false;
    Close();
    if (busy) set.Fail(set.gds, u"the database is open in another TGeoDB");
    RaiseError(u"DBName: " + set.faultFile + u": " + set.fault + u".");
  }
  FLockHandle = lock;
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
  if (IsOpen() && FLazyWrite) EndLazySession();
  GdbReleaseLock(FLockHandle);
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
  if (!Value) EndLazySession();  // still pending if this raises
  FLazyWrite = Value;
}

void TGeoDB::EndLazySession() {
  // What the session wrote goes to the disk before the index files that describe it.
  GdbSyncFile(FNameGDD);
  GdbSyncFile(FNameGDS);
  SaveAllIndexes();
}

// ==== system record
// ================================================================================

void TGeoDB::WriteSystemData(StringView Operation, bool Flush) {
  Byte buf[kGdbSystemSize];
  EncodeSystemData(FSystemData, buf);
  try {
    TGdbFile f(FNameGDD, TGdbFile::fmReadWrite);
    f.WriteAt(0, buf, sizeof buf);
    if (Flush) f.Sync();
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
  // 60 characters are kept; one the code page lacks is refused with the record unchanged.
  FSystemData.Description = StringToAnsiChecked(Value, u"SetDescription: description", 60);
  try {
    WriteSystemData(u"SetDescription", !FLazyWrite);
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
    WriteSystemData(u"SetRevision", !FLazyWrite);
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

// An index file is replaced as a whole (a new file renamed over the old one), so that it holds
// its old or its new records at every moment. It is not flushed: opening checks every index
// file against the summary and rebuilds one that does not match, so losing it costs a rebuild,
// never data.
void TGeoDB::SaveIndex(Integer ix) {
  if (!IsOpen()) return;
  const TIxLLRecArray* ll[] = {nullptr, &FIx1LatLo, &FIx2LatHi, &FIx3LongLo, &FIx4LongHi};
  const std::vector<Byte> bytes =
      ix == 0 ? IndexBytes(FIx0ItemId, EncodeIxItemID) : IndexBytes(*ll[ix], EncodeIxLL);
  GdbReplaceFile(FNameIX[ix], bytes.data(), bytes.size(), false);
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
  FIx0ItemId = ItemIdIndex(FSumData);
  FIx1LatLo = BoundIndex(FSumData, 1);
  FIx2LatHi = BoundIndex(FSumData, 2);
  FIx3LongLo = BoundIndex(FSumData, 3);
  FIx4LongHi = BoundIndex(FSumData, 4);
  if (!FLazyWrite) SaveAllIndexes();
}

// ==== searching
// ====================================================================================

namespace {

// The search's position, but past the NaN keys at the end for a value above every other key:
// a NaN key is no greater one.
template <class Rec, class Key>
Integer ClosestIx(const std::vector<Rec>& Index, Integer Count, Key Value) {
  bool found;
  const Integer pos = SearchPosition(Index, Count, Value, found);
  if (!found && pos < Count) {
    const auto k = KeyOf(Index[pos]);
    if (k != k) return Count + 1;
  }
  return pos + 1;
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
