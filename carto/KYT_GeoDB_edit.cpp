// TGeoDB: adding, replacing and deleting entries, reading polygons and BLOBs, meta records,
// maintenance and the debug listing.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_GeoDB_format.h"
#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/math.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"

namespace kyt {

using namespace detail;

namespace {

constexpr Integer kBlockSize = 16384;
constexpr Integer kPointsPerBlock = kBlockSize / kGdbPointSize;

Integer Percent(Double Part, Double Whole) {
  return static_cast<Integer>(Round(Part * 100.0 / Whole));
}

}  // namespace

// Everything one add or replace needs: the fields of the new summary record and the source of
// its payload.
struct detail::TGdbAddArgs {
  TgdbName Name;
  TgdbItem ItemKind = gitUndefined;
  const TgdbPolygon* Polygon = nullptr;
  Boolean ClosedLine = false;
  Byte ClassNumber = 0;
  TDateTime Date = 0;
  Integer StateFlag = 0;
  Single LatLow = 0, LatHigh = 0, LongLow = 0, LongHigh = 0, Altitude = 0;
  Integer UserTag = 0;
  TMetaInfo MInfo;
  const void* PBLOBData = nullptr;  // BLOB from memory
  Integer SizeOfBLOBData = 0;
  const String* SourceFile = nullptr;  // BLOB from this file
  Int64 SourceSize = -1;               // its length, -1 when the file search did not find it
};

// ==== adding and replacing
// =========================================================================

TgdbData TGeoDB::BuildRecord(const TAddArgs& A, Integer ItemId) const {
  TgdbData r;
  r.ItemId = ItemId;
  r.Name = A.Name;
  r.Altitude = A.Altitude;
  r.ClassFlag = A.ClassNumber;
  r.Tag = A.UserTag;
  r.Date = A.Date;
  r.StateFlag = A.StateFlag;
  r.LatLow = A.LatLow;
  r.LatHigh = A.LatHigh;
  r.LongLow = A.LongLow;
  r.LongHigh = A.LongHigh;
  r.ItemKind = A.ItemKind;
  r.BlobOffset = -1;
  return r;
}

namespace {

// For a BLOB taken from a file: its length and modification time (which replaces the date
// passed), when the file is there.
void SearchSourceFile(TGdbAddArgs& A);

}  // namespace

void TGeoDB::CheckDataFileRoom(const TAddArgs& A, StringView Operation) const {
  Int64 payload;
  if (IsPolygonKind(A.ItemKind)) {
    payload = static_cast<Int64>(A.Polygon->size()) * kGdbPointSize;
  } else if (A.ItemKind == gitBLOB) {
    payload = kGdbMetaSize + (A.SourceFile ? std::max<Int64>(A.SourceSize, 0)
                                           : std::max<Integer>(A.SizeOfBLOBData, 0));
  } else {
    return;  // no payload, no offset
  }
  const Int64 current = FileSizeOf(FNameGDD);
  if (current >= 0 && current + payload > kGdbMaxDataSize)
    RaiseError(String(Operation) + u": the data file would grow past 2147483647 bytes.");
}

void TGeoDB::WritePayload(const TAddArgs& A, TgdbData& Rec) {
  const bool polygon = IsPolygonKind(A.ItemKind);
  if (!polygon && A.ItemKind != gitBLOB) return;  // towns and undefined entries have none
  TGdbFile f(FNameGDD, TGdbFile::fmReadWrite);
  const Int64 offset = f.Size();
  Rec.BlobOffset = static_cast<Integer>(offset);
  std::vector<Byte> buf(kBlockSize);

  if (polygon) {
    const TgdbPolygon& points = *A.Polygon;
    const Integer n = static_cast<Integer>(points.size());
    Rec.Closed = A.ClosedLine;
    Rec.NumPoints = n;
    Rec.LatLow = 90;
    Rec.LatHigh = -90;
    Rec.LongLow = 180;
    Rec.LongHigh = -180;
    for (Integer first = 0; first < n; first += kPointsPerBlock) {
      const Integer count = std::min(kPointsPerBlock, n - first);
      for (Integer i = 0; i < count; ++i) {
        const TSCoords& p = points[first + i];
        Rec.LatLow = std::min(Rec.LatLow, p.Latit);
        Rec.LatHigh = std::max(Rec.LatHigh, p.Latit);
        Rec.LongLow = std::min(Rec.LongLow, p.Longit);
        Rec.LongHigh = std::max(Rec.LongHigh, p.Longit);
        EncodePoint(p, buf.data() + i * kGdbPointSize);
      }
      f.WriteAt(offset + Int64(first) * kGdbPointSize, buf.data(),
                static_cast<std::size_t>(count) * kGdbPointSize);
      for (Integer i = first; i < first + count; ++i) PercentDone(Percent(i, n));
    }
    f.Close();
    return;
  }

  Byte meta[kGdbMetaSize];
  EncodeMetaInfo(A.MInfo, meta);
  f.WriteAt(offset, meta, sizeof meta);
  const Int64 data = offset + kGdbMetaSize;
  if (A.SourceFile) {
    // The meta record is in place before the source is opened: if that fails, HighestID stays
    // raised and the meta record is dead space (ids are never reused).
    TGdbFile src(*A.SourceFile, TGdbFile::fmRead);
    const Int64 length = A.SourceSize >= 0 ? A.SourceSize : src.Size();
    Rec.NumPoints = static_cast<Integer>(length);
    Int64 done = 0;
    for (Integer k = 1; done < length; ++k) {
      const auto count = static_cast<std::size_t>(std::min<Int64>(kBlockSize, length - done));
      src.ReadAt(done, buf.data(), count);
      f.WriteAt(data + done, buf.data(), count);
      done += static_cast<Int64>(count);
      PercentDone(std::min(100, Percent(Double(k) * kBlockSize, Double(length))));
    }
  } else {
    const Integer size = std::max(A.SizeOfBLOBData, 0);
    Rec.NumPoints = size;
    const auto* src = static_cast<const Byte*>(A.PBLOBData);
    Integer done = 0;
    for (Integer k = 1; done < size; ++k) {
      const Integer count = std::min(kBlockSize, size - done);
      std::copy_n(src + done, count, buf.data());
      f.WriteAt(data + done, buf.data(), static_cast<std::size_t>(count));
      done += count;
      if (count == kBlockSize) PercentDone(Percent(Double(k) * kBlockSize, size));
    }
  }
  f.Close();
}

// The summary record is where an add or a replace takes effect: one write of 120 bytes, after
// the payload it refers to is in the data file (and, without LazyWrite, on the disk).
void TGeoDB::WriteSummaryRecord(Integer DBEntry, const TgdbData& Rec) {
  Byte buf[kGdbSummarySize];
  EncodeGdbData(Rec, buf);
  TGdbFile f(FNameGDS, TGdbFile::fmReadWrite);
  const Int64 Size = f.Size();
  try {
    f.WriteAt(Int64(DBEntry - 1) * kGdbSummarySize, buf, sizeof buf);
  } catch (...) {
    // A new record cut short (a full disk, a file size limit) is cut off again: the summary
    // stays a whole number of records, and the database opens without the entry.
    try {
      if (f.Size() > Size) f.Truncate(Size);
    } catch (const Exception&) {
    }
    throw;
  }
  if (!FLazyWrite) f.Sync();
  f.Close();
}

Integer TGeoDB::AddData(TAddArgs& A) {
  if (!IsOpen()) return -1;
  PercentDone(0);
  SearchSourceFile(A);
  CheckDataFileRoom(A, u"AddData");
  if (FSystemData.HighestID == std::numeric_limits<Integer>::max())
    RaiseError(u"AddData: no item id left.");
  // The id is given out first and the payload appended next; the entry exists once its summary
  // record is written. A process that dies before that leaves the database as it was, with
  // the id used up and the payload as dead space.
  ++FSystemData.HighestID;
  try {
    WriteSystemData(u"AddData", false);
  } catch (...) {
    --FSystemData.HighestID;
    throw;
  }
  TgdbData rec = BuildRecord(A, FSystemData.HighestID);
  WritePayload(A, rec);
  if (!FLazyWrite) GdbSyncFile(FNameGDD);
  WriteSummaryRecord(FNumSumItems + 1, rec);
  FSumData.push_back(rec);
  ++FNumSumItems;
  FIx0ItemId.emplace_back();
  FIx1LatLo.emplace_back();
  FIx2LatHi.emplace_back();
  FIx3LongLo.emplace_back();
  FIx4LongHi.emplace_back();
  InsertIntoIndex(FNumSumItems, rec);
  if (!FLazyWrite) SaveAllIndexes();
  PercentDone(100);
  return FNumSumItems;
}

void TGeoDB::ReplaceData(Integer DBEntry, TAddArgs& A) {
  if (!IsOpen() || DBEntry < 1 || DBEntry > FNumSumItems) return;
  PercentDone(0);
  SearchSourceFile(A);
  CheckDataFileRoom(A, u"ReplaceData");
  TgdbData rec = BuildRecord(A, FSumData[DBEntry - 1].ItemId);
  // The new payload is appended; the summary record switches to it in one write.
  WritePayload(A, rec);
  if (!FLazyWrite && (IsPolygonKind(A.ItemKind) || A.ItemKind == gitBLOB)) GdbSyncFile(FNameGDD);
  WriteSummaryRecord(DBEntry, rec);
  FSumData[DBEntry - 1] = rec;
  RemoveIndexEntries(DBEntry);
  InsertIntoIndex(DBEntry, rec);
  if (!FLazyWrite) SaveAllIndexes();
  PercentDone(100);
}

namespace {

void SearchSourceFile(TGdbAddArgs& A) {
  if (!A.SourceFile) return;
  const Int64 size = FileSizeOf(*A.SourceFile);
  TDateTime created, accessed, written;
  if (size < 0 || !GdbFileExists(*A.SourceFile) ||
      GetFileDates(*A.SourceFile, created, accessed, written) != 0)
    return;
  A.SourceSize = size;
  A.Date = written;
}

// Arguments of the polygon kinds and towns.
TGdbAddArgs ItemArgs(const TgdbName& Name, TgdbItem Kind, TDateTime Date, Integer StateFlag,
                     Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                     Single Altitude, Byte ClassNumber, Integer UserTag) {
  TGdbAddArgs a;
  a.Name = Name;
  a.ItemKind = Kind;
  a.Date = Date;
  a.StateFlag = StateFlag;
  a.LatLow = LatLow;
  a.LatHigh = LatHigh;
  a.LongLow = LongLow;
  a.LongHigh = LongHigh;
  a.Altitude = Altitude;
  a.ClassNumber = ClassNumber;
  a.UserTag = UserTag;
  return a;
}

TGdbAddArgs PolygonArgs(const TgdbName& Name, TgdbItem Kind, const TgdbPolygon& Polygon,
                        Boolean ClosedLine, TDateTime Date, Integer StateFlag, Single LatLow,
                        Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                        Byte ClassNumber, Integer UserTag) {
  TGdbAddArgs a = ItemArgs(Name, Kind, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                           Altitude, ClassNumber, UserTag);
  a.Polygon = &Polygon;
  a.ClosedLine = ClosedLine;
  return a;
}

TGdbAddArgs TownArgs(const TgdbName& Name, TDateTime Date, Integer StateFlag,
                     const TSCoords& Location, Single Altitude, Byte ClassNumber, Integer UserTag) {
  return ItemArgs(Name, gitTown, Date, StateFlag, Location.Latit, Location.Latit, Location.Longit,
                  Location.Longit, Altitude, ClassNumber, UserTag);
}

TGdbAddArgs BlobArgs(const String& StoredName, TDateTime Date, Integer StateFlag, Single LatLow,
                     Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                     Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo) {
  // The stored name is 8-bit text without an escape: a character the code page lacks is
  // refused before anything is written.
  const TgdbName Name =
      StringToAnsiChecked(StoredName, u"TGeoDB: BLOB name", TgdbName::MaxLength());
  TGdbAddArgs a = ItemArgs(Name, gitBLOB, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                           Altitude, ClassNumber, UserTag);
  a.MInfo = MInfo;
  return a;
}

}  // namespace

// The public add and replace operations: one call of AddData or ReplaceData each.
#define KYT_GDB_POLYGON_OPS(Kind, AddName, ReplaceName)                                          \
  Integer TGeoDB::AddName(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,      \
                          Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,      \
                          Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag) { \
    TAddArgs a = PolygonArgs(Name, Kind, Polygon, Kind == gitLake, Date, StateFlag, LatLow,      \
                             LatHigh, LongLow, LongHigh, Altitude, ClassNumber, UserTag);        \
    return AddData(a);                                                                           \
  }                                                                                              \
  void TGeoDB::ReplaceName(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,    \
                           TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,     \
                           Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,   \
                           Integer UserTag) {                                                    \
    TAddArgs a = PolygonArgs(Name, Kind, Polygon, Kind == gitLake, Date, StateFlag, LatLow,      \
                             LatHigh, LongLow, LongHigh, Altitude, ClassNumber, UserTag);        \
    ReplaceData(DBEntry, a);                                                                     \
  }

KYT_GDB_POLYGON_OPS(gitLake, AddLake, ReplaceLake)
KYT_GDB_POLYGON_OPS(gitRiver, AddRiver, ReplaceRiver)
KYT_GDB_POLYGON_OPS(gitRoad, AddRoad, ReplaceRoad)
KYT_GDB_POLYGON_OPS(gitRoute, AddRoute, ReplaceRoute)
#undef KYT_GDB_POLYGON_OPS

#define KYT_GDB_CLOSABLE_OPS(Kind, AddName, ReplaceName)                                         \
  Integer TGeoDB::AddName(const TgdbName& Name, const TgdbPolygon& Polygon, Boolean ClosedLine,  \
                          TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,      \
                          Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,    \
                          Integer UserTag) {                                                     \
    TAddArgs a = PolygonArgs(Name, Kind, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh,  \
                             LongLow, LongHigh, Altitude, ClassNumber, UserTag);                 \
    return AddData(a);                                                                           \
  }                                                                                              \
  void TGeoDB::ReplaceName(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,    \
                           Boolean ClosedLine, TDateTime Date, Integer StateFlag, Single LatLow, \
                           Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,     \
                           Byte ClassNumber, Integer UserTag) {                                  \
    TAddArgs a = PolygonArgs(Name, Kind, Polygon, ClosedLine, Date, StateFlag, LatLow, LatHigh,  \
                             LongLow, LongHigh, Altitude, ClassNumber, UserTag);                 \
    ReplaceData(DBEntry, a);                                                                     \
  }

KYT_GDB_CLOSABLE_OPS(gitBorder, AddBorder, ReplaceBorder)
KYT_GDB_CLOSABLE_OPS(gitCity, AddCity, ReplaceCity)
#undef KYT_GDB_CLOSABLE_OPS

Integer TGeoDB::AddTown(const TgdbName& Name, TDateTime Date, Integer StateFlag,
                        const TSCoords& Location, Single Altitude, Byte ClassNumber,
                        Integer UserTag) {
  TAddArgs a = TownArgs(Name, Date, StateFlag, Location, Altitude, ClassNumber, UserTag);
  return AddData(a);
}

void TGeoDB::ReplaceTown(Integer DBEntry, const TgdbName& Name, TDateTime Date, Integer StateFlag,
                         const TSCoords& Location, Single Altitude, Byte ClassNumber,
                         Integer UserTag) {
  TAddArgs a = TownArgs(Name, Date, StateFlag, Location, Altitude, ClassNumber, UserTag);
  ReplaceData(DBEntry, a);
}

// ---- BLOBs ----

Integer TGeoDB::AddBLOBFromFile(const String& FileName, const String& NameInDB,
                                const String& FilePath, TDateTime Date, Integer StateFlag,
                                Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                                Single Altitude, Byte ClassNumber, Integer UserTag,
                                const TMetaInfo& MInfo, Integer ReplaceEntry) {
  TAddArgs a = BlobArgs(ExtractFileName(NameInDB), Date, StateFlag, LatLow, LatHigh, LongLow,
                        LongHigh, Altitude, ClassNumber, UserTag, MInfo);
  a.MInfo.FilePath = StringToAnsiChecked(FilePath, u"TGeoDB: BLOB file path",
                                         decltype(a.MInfo.FilePath)::MaxLength());
  // The bytes come from the full name given, not from the (cut, 8-bit) text of the meta
  // record, so that long and non-Latin paths work.
  a.SourceFile = &FileName;
  if (ReplaceEntry > 0) {
    ReplaceData(ReplaceEntry, a);
    return 0;
  }
  return AddData(a);
}

Integer TGeoDB::AddBLOB(const String& FileName, TDateTime Date, Integer StateFlag, Single LatLow,
                        Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                        Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo) {
  return AddBLOBFromFile(FileName, FileName, FileName, Date, StateFlag, LatLow, LatHigh, LongLow,
                         LongHigh, Altitude, ClassNumber, UserTag, MInfo, 0);
}

Integer TGeoDB::AddBLOB(const String& FileName, const String& FNameInDB, TDateTime Date,
                        Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                        Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag,
                        const TMetaInfo& MInfo) {
  return AddBLOBFromFile(FileName, FNameInDB, FileName, Date, StateFlag, LatLow, LatHigh, LongLow,
                         LongHigh, Altitude, ClassNumber, UserTag, MInfo, 0);
}

Integer TGeoDB::AddBLOB(const String& FileName, const String& FNameInDB, const String& OrgFilePath,
                        TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                        Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                        Integer UserTag, const TMetaInfo& MInfo) {
  // The meta record names OrgFilePath from the start (the same record as adding with FileName
  // and then replacing the path), so that the entry is never seen with the other path.
  return AddBLOBFromFile(FileName, FNameInDB, OrgFilePath, Date, StateFlag, LatLow, LatHigh,
                         LongLow, LongHigh, Altitude, ClassNumber, UserTag, MInfo, 0);
}

Integer TGeoDB::AddBLOB(const String& Name, TDateTime Date, Integer StateFlag, Single LatLow,
                        Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                        Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo,
                        const void* PBLOBData, Integer SizeOfBLOBData) {
  TAddArgs a = BlobArgs(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude,
                        ClassNumber, UserTag, MInfo);
  a.PBLOBData = PBLOBData;
  a.SizeOfBLOBData = SizeOfBLOBData;
  return AddData(a);
}

Integer TGeoDB::AddBLOB(const String& Name, TDateTime Date, Integer StateFlag, Single LatLow,
                        Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                        Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo,
                        TMemoryStream& Data) {
  const Int64 size = Data.Size();
  if (IsOpen() && size > kGdbMaxDataSize)
    RaiseError(u"AddData: the data file would grow past 2147483647 bytes.");
  return AddBLOB(Name, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh, Altitude, ClassNumber,
                 UserTag, MInfo, Data.Memory(), static_cast<Integer>(size));
}

void TGeoDB::ReplaceBLOB(Integer DBEntry, const String& FileName, TDateTime Date, Integer StateFlag,
                         Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                         Single Altitude, Byte ClassNumber, Integer UserTag,
                         const TMetaInfo& MInfo) {
  if (DBEntry < 1) return;
  AddBLOBFromFile(FileName, FileName, FileName, Date, StateFlag, LatLow, LatHigh, LongLow, LongHigh,
                  Altitude, ClassNumber, UserTag, MInfo, DBEntry);
}

void TGeoDB::ReplaceBLOB(Integer DBEntry, const String& FileName, const String& FNameInDB,
                         TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                         Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                         Integer UserTag, const TMetaInfo& MInfo) {
  if (DBEntry < 1) return;
  AddBLOBFromFile(FileName, FNameInDB, FileName, Date, StateFlag, LatLow, LatHigh, LongLow,
                  LongHigh, Altitude, ClassNumber, UserTag, MInfo, DBEntry);
}

void TGeoDB::ReplaceBLOB(Integer DBEntry, const String& FileName, const String& FNameInDB,
                         const String& OrgFilePath, TDateTime Date, Integer StateFlag,
                         Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                         Single Altitude, Byte ClassNumber, Integer UserTag,
                         const TMetaInfo& MInfo) {
  if (DBEntry < 1) return;
  AddBLOBFromFile(FileName, FNameInDB, OrgFilePath, Date, StateFlag, LatLow, LatHigh, LongLow,
                  LongHigh, Altitude, ClassNumber, UserTag, MInfo, DBEntry);
}

// ==== deleting
// =====================================================================================

void TGeoDB::DeleteData(Integer DbEntry) {
  if (!IsOpen() || DbEntry < 1 || DbEntry > FNumSumItems) return;
  const Integer last = FNumSumItems;
  // The last record moves into the freed place, in the file and in memory. Between the copy
  // and the cut the file holds that record twice; opening recognizes this and makes the cut.
  TGdbFile f(FNameGDS, TGdbFile::fmReadWrite);
  if (DbEntry < last) {
    Byte buf[kGdbSummarySize];
    EncodeGdbData(FSumData[last - 1], buf);
    f.WriteAt(Int64(DbEntry - 1) * kGdbSummarySize, buf, sizeof buf);
    if (!FLazyWrite) f.Sync();
  }
  f.Truncate(Int64(last - 1) * kGdbSummarySize);
  if (!FLazyWrite) f.Sync();
  f.Close();
  FSumData[DbEntry - 1] = FSumData[last - 1];
  FSumData.pop_back();

  RemoveIndexEntries(DbEntry);
  // The moved entry's records now refer to its new place.
  auto renumber = [&](auto& index) {
    for (Integer r = 0; r < last - 1; ++r) {
      if (index[r].index == last - 1) {
        index[r].index = DbEntry - 1;
        break;
      }
    }
    index.resize(last - 1);
  };
  renumber(FIx0ItemId);
  renumber(FIx1LatLo);
  renumber(FIx2LatHi);
  renumber(FIx3LongLo);
  renumber(FIx4LongHi);
  FNumSumItems = last - 1;
  if (!FLazyWrite) SaveAllIndexes();
}

// ==== reading
// ======================================================================================

bool TGeoDB::PayloadInside(const TgdbData& Rec) const {
  const Int64 size = PayloadSize(Rec);
  if (Rec.BlobOffset < kGdbSystemSize || size < 0) return false;
  const Int64 fileSize = FileSizeOf(FNameGDD);
  return Rec.BlobOffset + size <= fileSize;
}

const TgdbData* TGeoDB::BlobEntry(Integer DBEntry) const {
  DBEntry = std::max(DBEntry, 1);
  if (DBEntry > FNumSumItems || FSumData[DBEntry - 1].ItemKind != gitBLOB) return nullptr;
  return &FSumData[DBEntry - 1];
}

bool TGeoDB::ReadBlobStart(const TgdbData& Rec, TMetaInfo& MetaInfo) {
  if (!PayloadInside(Rec)) return false;
  Byte buf[kGdbMetaSize];
  TGdbFile(FNameGDD, TGdbFile::fmRead).ReadAt(Rec.BlobOffset, buf, sizeof buf);
  return DecodeMetaInfo(buf, MetaInfo);
}

template <class Sink>
void TGeoDB::CopyBlobBytes(const TgdbData& Rec, Sink&& Write) {
  const Int64 size = Rec.Size();
  TGdbFile f(FNameGDD, TGdbFile::fmRead);
  std::vector<Byte> buf(kBlockSize);
  Int64 done = 0;
  while (done < size) {
    const auto count = static_cast<std::size_t>(std::min<Int64>(kBlockSize, size - done));
    f.ReadAt(Rec.BlobOffset + kGdbMetaSize + done, buf.data(), count);
    Write(buf.data(), count, done);
    done += static_cast<Int64>(count);
    PercentDone(std::max(0, Percent(Double(done), Double(size))));
  }
}

Boolean TGeoDB::RetrievePolygon(Integer DBEntry, TgdbPolygon& Polygon) {
  if (!IsOpen()) return false;
  PercentDone(0);
  DBEntry = std::max(DBEntry, 1);
  bool ok = false;
  if (DBEntry <= FNumSumItems) {
    const TgdbData& rec = FSumData[DBEntry - 1];
    if (IsPolygonKind(rec.ItemKind) && rec.BlobOffset >= 0 && PayloadInside(rec)) {
      const Integer n = rec.NumPoints;
      std::vector<Byte> bytes(static_cast<std::size_t>(n) * kGdbPointSize);
      TGdbFile(FNameGDD, TGdbFile::fmRead).ReadAt(rec.BlobOffset, bytes.data(), bytes.size());
      TgdbPolygon points(static_cast<std::size_t>(n));
      const Integer step = n / 100 + 1;
      for (Integer i = 1; i <= n; ++i) {
        points[i - 1] = DecodePoint(bytes.data() + Int64(i - 1) * kGdbPointSize);
        if (i % step == 0) PercentDone(Percent(i, n));
      }
      Polygon = std::move(points);
      ok = true;
    }
  }
  PercentDone(100);
  return ok;
}

namespace {

// An entry's name as a file name that cannot leave the folder it is put in: characters other
// than letters, digits and ! # $ % & ' ( ) - . @ ^ _ ` { } ~ become '_' (no separator
// survives), every ".." goes, and leading dots are dropped.
String SafeFileName(const TgdbName& Name) {
  String s = ReduceStringToFN83CompliantChars(AnsiToString(Name.View()));
  for (std::size_t p; (p = s.find(u"..")) != String::npos;) s.erase(p, 2);
  s.erase(0, s.find_first_not_of(u'.') == String::npos ? s.size() : s.find_first_not_of(u'.'));
  return s;
}

}  // namespace

Boolean TGeoDB::RetrieveBLOB(Integer DBEntry, const String& Filepath, TMetaInfo& MetaInfo) {
  const TgdbData* rec = BlobEntry(DBEntry);
  if (!rec) return false;
  PercentDone(0);
  if (!ReadBlobStart(*rec, MetaInfo)) return false;
  String path = Filepath;
  if (path.empty() || IsPathDelimiter(path.back())) {
    const String name = SafeFileName(rec->Name);
    if (name.empty()) RaiseError(u"RetrieveBLOB: invalid filename.");
    path += name;
  }
  // The bytes go to a new file that replaces a previous one once it is whole: a full disk
  // leaves the previous file as it was.
  int err = 0;
  TFileReplacement out(path, err);
  if (err != 0) throw EInOutError(SysErrorMessage(err), err);
  try {
    CopyBlobBytes(*rec, [&](const Byte* p, std::size_t n, Int64 at) {
      TFileStream& f = out.Stream();
      f.SetPosition(at);
      f.WriteBuffer(p, static_cast<Int64>(n));
    });
    out.Commit();
  } catch (const EWriteError&) {
    throw EInOutError("Disk write error", 101);
  } catch (const EFCreateError& e) {
    throw EInOutError(e.Message(), 101);
  }
  PercentDone(100);
  return true;
}

Boolean TGeoDB::RetrieveBLOB(Integer DBEntry, TMetaInfo& MetaInfo, void* PBLOBData,
                             Integer SizeOfBLOBData) {
  PercentDone(0);
  const TgdbData* rec = BlobEntry(DBEntry);
  bool ok = rec && ReadBlobStart(*rec, MetaInfo);
  if (ok) {
    if (SizeOfBLOBData < rec->Size())
      RaiseError(u"RetrieveBLOB: BLOB to be retrieved is larger than SizeOfBlobData.");
    auto* dst = static_cast<Byte*>(PBLOBData);
    CopyBlobBytes(*rec,
                  [&](const Byte* p, std::size_t n, Int64 at) { std::copy_n(p, n, dst + at); });
  }
  PercentDone(100);
  return ok;
}

Boolean TGeoDB::RetrieveBLOB(Integer DBEntry, TMetaInfo& MetaInfo, TMemoryStream& BlobStream) {
  PercentDone(0);
  // The entry is checked before the stream is resized: the size field of another kind (or of
  // a damaged record) must not decide how much memory the stream takes.
  const TgdbData* rec = BlobEntry(DBEntry);
  bool ok = rec && ReadBlobStart(*rec, MetaInfo);
  if (ok) {
    BlobStream.SetSize(rec->Size());
    BlobStream.SetPosition(0);
    CopyBlobBytes(*rec, [&](const Byte* p, std::size_t n, Int64) {
      BlobStream.WriteBuffer(p, static_cast<Int64>(n));
    });
  }
  PercentDone(100);
  return ok;
}

Boolean TGeoDB::GetMetaInfo(Integer DBEntry, TMetaInfo& MetaInfo) {
  const TgdbData* rec = BlobEntry(DBEntry);
  return rec && ReadBlobStart(*rec, MetaInfo);
}

Boolean TGeoDB::UpdateMetaInfo(Integer DBEntry, const TMetaInfo& MetaInfo) {
  const TgdbData* rec = BlobEntry(DBEntry);
  if (!rec || !PayloadInside(*rec)) return false;
  Byte buf[kGdbMetaSize];
  EncodeMetaInfo(MetaInfo, buf);
  TGdbFile f(FNameGDD, TGdbFile::fmReadWrite);
  f.WriteAt(rec->BlobOffset, buf, sizeof buf);
  if (!FLazyWrite) f.Sync();
  f.Close();
  return true;
}

// ==== maintenance
// ==================================================================================

void TGeoDB::UpdateBasicData(Integer DbEntry, const TgdbData& GdbData) {
  if (!IsOpen() || DbEntry < 1 || DbEntry > FNumSumItems) return;
  TgdbData rec = FSumData[DbEntry - 1];
  rec.Name = GdbData.Name;
  rec.Altitude = GdbData.Altitude;
  rec.ClassFlag = GdbData.ClassFlag;
  rec.Tag = GdbData.Tag;
  rec.Date = GdbData.Date;
  rec.StateFlag = GdbData.StateFlag;
  rec.LatLow = GdbData.LatLow;
  rec.LatHigh = GdbData.LatHigh;
  rec.LongLow = GdbData.LongLow;
  rec.LongHigh = GdbData.LongHigh;
  rec.Closed = GdbData.Closed;
  WriteSummaryRecord(DbEntry, rec);
  FSumData[DbEntry - 1] = rec;
  RemoveIndexEntries(DbEntry);
  InsertIntoIndex(DbEntry, rec);
  if (!FLazyWrite) SaveAllIndexes();
}

void TGeoDB::GarbageCollection() {
  if (!IsOpen()) return;
  PercentDone(0);
  const String newGDD = GdbTempName(FNameGDD), newGDS = GdbTempName(FNameGDS);
  const String commit = StripExtension(FNameGDS) + u".kytgdc";
  std::vector<TgdbData> sum = FSumData;
  try {
    TGdbFile src(FNameGDD, TGdbFile::fmRead);
    TGdbFile dst(newGDD, TGdbFile::fmCreateNew);
    Byte sys[kGdbSystemSize];
    src.ReadAt(0, sys, sizeof sys);
    dst.WriteAt(0, sys, sizeof sys);
    Int64 end = kGdbSystemSize;
    std::vector<Byte> buf(kBlockSize);
    std::vector<Byte> gds(sum.size() * kGdbSummarySize);
    for (std::size_t n = 0; n < sum.size(); ++n) {
      TgdbData& d = sum[n];
      if ((IsPolygonKind(d.ItemKind) || d.ItemKind == gitBLOB) && d.BlobOffset >= 0) {
        const Int64 size = PayloadSize(d);
        for (Int64 done = 0; done < size;) {
          const auto count = static_cast<std::size_t>(std::min<Int64>(kBlockSize, size - done));
          src.ReadAt(d.BlobOffset + done, buf.data(), count);
          dst.WriteAt(end + done, buf.data(), count);
          done += static_cast<Int64>(count);
        }
        d.BlobOffset = static_cast<Integer>(end);
        end += size;
      }
      EncodeGdbData(d, gds.data() + n * kGdbSummarySize);
      PercentDone(Percent(Double(n + 1), Double(sum.size())));
    }
    dst.Sync();
    dst.Close();
    TGdbFile s(newGDS, TGdbFile::fmCreateNew);
    s.WriteAt(0, gds.data(), gds.size());
    s.Sync();
    s.Close();
    // Both new files are whole and on the disk: the commit file records the switch, so that an
    // open after a crash completes it instead of mixing old and new files.
    Byte rec[kGdbCommitSize];
    EncodeGcCommit(end, static_cast<Int64>(gds.size()), rec);
    TGdbFile c(commit, TGdbFile::fmCreateNew);
    c.WriteAt(0, rec, sizeof rec);
    c.Sync();
    c.Close();
    GdbSyncFolder(commit);
  } catch (...) {
    DeleteFile(commit);
    DeleteFile(newGDD);
    DeleteFile(newGDS);
    throw;
  }
  // An object opening the database meanwhile must not find the new summary file unlocked.
  const TGdbFolderLock Moving(FNameGDS);
  try {
    // The data file first, then the summary with its offsets into it.
    GdbRenameFile(newGDD, FNameGDD);
    GdbRenameFile(newGDS, FNameGDS);
  } catch (...) {
    // The files on the disk may be switched in part, which the next open completes; this
    // component must not go on with offsets that may no longer fit. The index files are
    // not touched by the collection, and pending ones are rebuilt by that open.
    FLazyWrite = false;
    Close();
    throw;
  }
  FSumData = std::move(sum);
  // The lock moves to the new summary file.
  (void)GdbHoldLock(FNameGDS, FLockHandle);
  GdbSyncFolder(FNameGDD);
  GdbRemoveFile(commit);
  PercentDone(100);
}

namespace {

String SingleText(Single v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return AnsiToString(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

}  // namespace

void TGeoDB::ExportDataDebug(const String& FName) const {
  // The listing is 8-bit text without an escape; the entries' texts are 8-bit already.
  CheckCodePageText(DBName(), u"ExportDataDebug: database name");
  TextFile t;
  t.AssignFile(FName);
  t.Rewrite();
  t.WriteLn(u"TGeoDB \"" + DBName() + u"\": " + IntToStr(FNumSumItems) + u" entries, highest id " +
            IntToStr(FSystemData.HighestID) + u", version " + IntToStr(FSystemData.DBVersion) +
            u", revision " + IntToStr(FSystemData.Revision) + u", description \"" + Description() +
            u"\"");
  for (Integer n = 1; n <= FNumSumItems; ++n) {
    const TgdbData& d = FSumData[n - 1];
    const String tab = u"\t";
    t.WriteLn(IntToStr(n) + tab + IntToStr(d.ItemId) + tab + GDB_ITEMNAMES[d.ItemKind] + tab +
              AnsiToString(d.Name.View()) + tab + SingleText(d.LatLow) + tab +
              SingleText(d.LatHigh) + tab + SingleText(d.LongLow) + tab + SingleText(d.LongHigh) +
              tab + SingleText(d.Altitude) + tab + IntToStr(d.ClassFlag) + tab + IntToStr(d.Tag) +
              tab + IntToStr(d.StateFlag) + tab + FormatDateTime(u"yyyy-mm-dd hh:nn:ss", d.Date) +
              tab + IntToStr(d.BlobOffset) + tab + IntToStr(d.NumPoints) + tab +
              (d.Closed ? u"1" : u"0"));
  }
  t.CloseFile();
}

}  // namespace kyt
