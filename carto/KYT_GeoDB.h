// The geographic database: borders, towns, cities, lakes, rivers, roads, routes and BLOBs
// (binary documents with a block of meta data) in a set of seven binary files of one base
// name, with five sorted indexes (by item id and by the four bounds of each item's box) for
// binary search.
//
// Files (base name = DBName without its extension): "<base>.kytgdd" the data file (a 260-byte
// system record, then payloads, only ever appended), "<base>.kytgds" the summary file (one
// 120-byte record per entry), "<base>.kytgi0" .. ".kytgi4" the indexes by item id, LatLow,
// LatHigh, LongLow and LongHigh (8-byte records, ascending). All little-endian; the layout is
// in KYT_GeoDB_format.h. Names and meta texts are 8-bit Windows-1252 text (ShortString);
// positions are degrees as Single.
//
// Entry numbers (1 .. NumEntries) are positions in the summary file and change when another
// entry is deleted (the last entry moves into the freed place); item ids (given out from 1 in
// rising order) never change and are never given out twice, also when an add fails half-way.
//
// While a database is open TGeoDB holds the summary records, the system record and the five
// indexes in memory and reads payloads from the data file on demand. Every operation opens the
// files it needs and closes them before it returns. One thread; no other program may write the
// files of an open database.
//
// A process that dies at any point of a change (killed, crashed) leaves the database with the
// change wholly made or not at all, and it opens: payloads are appended to the data file
// before the summary record that refers to them is written (one write, where an add or a
// replace takes effect); the index files, derived from the summary, are replaced as a whole
// (written to "<file>.tmp" and renamed over the old file) and rebuilt on opening when they do
// not match it; GarbageCollection switches its two new files through a commit file. Such a
// process loses at most an item id given out and some dead space in the data file. Without
// LazyWrite each change is also flushed to the disk (fdatasync) before it returns: the data
// file before the summary record that refers to it, then the summary. Index files are never
// flushed (a rebuild restores them). A LazyWrite session flushes nothing until it ends.
//
// One TGeoDB at a time has a database open: opening takes an advisory lock on the summary file
// (flock), held until the database is closed, and a second TGeoDB, in this process or another,
// that opens the same database meanwhile is refused ("DBName: <summary file>: the database is
// open in another TGeoDB."), so that two writers never lose each other's entries.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/KYT_kytbase.h"
#include "platform/classes/streams.h"
#include "platform/rtl/datetime.h"

namespace kyt {

namespace detail {
struct TGdbAddArgs;
}  // namespace detail

KYT_DECLARE_EXCEPTION(EKYTGeoDBError, EKYTError);

// Kind of an entry, stored as one byte.
enum TgdbItem : std::uint8_t {
  gitBorder,
  gitTown,
  gitCity,
  gitLake,
  gitRiver,
  gitRoad,
  gitRoute,
  gitBLOB,
  gitUndefined
};
// Display names of the kinds: "Border", "Town", ..., "BLOB", "Undefined".
extern const std::array<String, 9> GDB_ITEMNAMES;

// Item name: at most 59 characters.
using TgdbName = ShortString<59>;

// A point of a polygon, degrees.
struct TSCoords {
  Single Latit = 0;
  Single Longit = 0;
};
using TgdbPolygon = std::vector<TSCoords>;

// A position for applications; no operation uses it.
struct TPositionData {
  Double Latit = 0;
  Double Longit = 0;
  Double Height = 0;
};

// The system record at the start of the data file.
struct TgdbSystemData {
  Integer HighestID = 0;  // highest item id ever given out
  Integer DBVersion = 4;  // format version
  ShortString<63> Description;
  Integer Revision = 0;              // set by the application
  std::array<Byte, 184> Reserved{};  // carried over unchanged
};

// The summary record of an entry.
struct TgdbData {
  Integer ItemId = 0;
  TgdbName Name;
  Single Altitude = 0;
  Byte ClassFlag = 0;
  Integer Tag = 0;
  Integer BlobOffset = -1;  // of the payload in the data file; -1 when there is none
  TDateTime Date = 0;
  Integer StateFlag = 0;
  Single LatLow = 0;
  Single LatHigh = 0;
  Single LongLow = 0;
  Single LongHigh = 0;
  TgdbItem ItemKind = gitUndefined;
  // The number of polygon points; for gitBLOB the number of data bytes (the same four bytes
  // in the file, read as Size()).
  Integer NumPoints = 0;
  Boolean Closed = false;  // polygon kinds: the point list is a closed line
  Integer Size() const { return NumPoints; }
};

// The meta record stored in front of a BLOB's data bytes.
enum TMetaItem : std::uint8_t { miKwd, miCaption, miFilePath, miDescriptor, miComment };
struct TMetaInfo {
  ShortString<255> Keywords;
  ShortString<127> Caption;
  ShortString<127> FilePath;
  ShortString<255> Descriptor;
  ShortString<255> Comment;
};

// Index records: the key and the 0-based position of the entry in the summary file.
struct TIxItemIDRec {
  Integer ItemID = 0;
  Integer index = 0;
};
struct TIxLLRec {
  Single LLValue = 0;
  Integer index = 0;
};
using TIxLLRecArray = std::vector<TIxLLRec>;
using TIxItemIDRecArray = std::vector<TIxItemIDRec>;

// ---- unit-level routines ----
// The value clamped to -90..90, its magnitude formatted by DegreeToStr, then " S" for a
// negative value, else " N". GeoLongitude: -180..180 with " W" / " E".
String GeoLatitude(Double value, TDegreeFormat format, Integer decimals);
String GeoLongitude(Double value, TDegreeFormat format, Integer decimals);
// A town's position: (LatLow, LongLow).
TSCoords ExtractLocation(const TgdbData& Data);
// ItemId 0, an empty name, BlobOffset -1, Date now, kind gitUndefined, every other field 0 or
// false except NumPoints/Size, which keeps its value.
void ClearGdbData(TgdbData& Data);
// Empties the five texts.
void ClearMetaInfo(TMetaInfo& MetaInfo);
// Reads the system record of the database named FName (any extension) into SysData without
// opening the database; false (SysData unchanged) when the data file is missing, shorter than
// the record or holds a description longer than its field.
Boolean ReadSystemInformation(const String& FName, TgdbSystemData& SysData);

// The database component.
//
// Errors: EKYTGeoDBError with the suite's component message form 'Component "<Name>": ...':
//   "AddData: cannot open database." / "SetDescription: ..." / "SetRevision: ..." when the
//   system record cannot be written; "RetrieveBLOB: invalid filename." and "RetrieveBLOB: BLOB
//   to be retrieved is larger than SizeOfBlobData."; "AddData: the data file would grow past
//   2147483647 bytes." (also "ReplaceData: ...") before anything is written, since payload
//   offsets are signed 32-bit numbers; "DBName: <file>: <fault>." when opening finds files
//   that are not a consistent database (see SetDBName). Other file errors raise EInOutError.
class TGeoDB : public TComponent {
 public:
  KYT_CLASSNAME(TGeoDB)
  explicit TGeoDB(TComponent* AOwner = nullptr);
  // Writes the pending index files when LazyWrite is true. An error there is dropped (a
  // destructor cannot raise): set DBName to '' first to see it.
  ~TGeoDB() override;

  // ---- properties ----
  // The summary file's name without its extension; empty while no database is open.
  String DBName() const;
  // Opens the database of that name (creating missing files; a new database is a 260-byte data
  // file and six empty files), or closes it for ''. With LazyWrite true, the open database's
  // pending indexes are written first.
  // Opening first settles what a process that died while writing left behind: a garbage
  // collection whose commit file ("<base>.kytgdc") is there is completed (or, when it had not
  // begun to rename and its new files are not whole, discarded), and temporary files
  // ("<file>.tmp") are removed. It then reads the summary file and the data file's system
  // record and checks them before anything is created: names, item kinds and the description
  // fit their fields; item ids are unique and not above HighestID; each payload (the recorded
  // point count or size behind BlobOffset; -1 is no payload) lies inside the data file behind
  // the system record and clear of every other entry's payload. A set that fails raises
  // EKYTGeoDBError naming the file and the fault ("DBName: <file>: <fault>.") and leaves the
  // component closed. A summary whose last record repeats an earlier one byte for byte is a
  // delete that stopped before its last step: the repeated record is cut off; a summary that
  // ends in part of a record is an add whose record was cut short (a full disk): the part is
  // cut off, and the entry was never made.
  // The index files are derived data: each one that does not match the summary (missing, of
  // the wrong size, an entry missing or twice, a key not the entry's, keys out of order) is
  // rebuilt from the summary records as RecalcIndexes orders them and written; the database
  // then opens.
  // Closing writes pending indexes, sets LazyWrite to false and resets the system record.
  void SetDBName(const String& Value);
  Boolean LazyWrite() const { return FLazyWrite; }
  // While true, adding, replacing and deleting leave the index files alone (data and summary
  // files are always written at once) and nothing is flushed to the disk; setting it back to
  // false flushes the data and summary files and writes the index files. A process that dies
  // during the session loses nothing (opening rebuilds the index files); a power failure may
  // lose what the session wrote since the last flush.
  void SetLazyWrite(Boolean Value);
  Integer NumEntries() const { return FNumSumItems; }
  Boolean OnPercDoneEnabled() const { return FOnPercDoneEnabled; }
  void SetOnPercDoneEnabled(Boolean Value) { FOnPercDoneEnabled = Value; }
  // The system record's description (at most 60 characters are stored) and revision; writing
  // stores the record in the data file at once (nothing while no database is open). A character
  // of the 60 that Windows-1252 lacks raises EConvertError naming it, the record unchanged.
  String Description() const;
  void SetDescription(const String& Value);
  Integer Revision() const { return FSystemData.Revision; }
  void SetRevision(Integer Value);
  Integer DBVersion() const { return FSystemData.DBVersion; }
  // Summary record of entry ix (clamped to 1 .. NumEntries); a default record (BlobOffset -1,
  // gitUndefined, everything else 0) while there is no entry.
  TgdbData Data(Integer ix) const;
  // The ix-th record (clamped) of an index with the entry number (1-based) as index; {0, 0}
  // while there is no entry.
  TIxItemIDRec IxItemID(Integer ix) const;
  TIxLLRec IxLatLow(Integer ix) const;
  TIxLLRec IxLatHigh(Integer ix) const;
  TIxLLRec IxLongLow(Integer ix) const;
  TIxLLRec IxLongHigh(Integer ix) const;

  // Progress of adding, replacing, reading and collecting, in percent (0 at the start, 100 at
  // the end); called only while OnPercDoneEnabled is true.
  TOnPercentDoneEvent OnPercentDone;

  // ---- adding: the new entry's number (= NumEntries), or -1 while no database is open ----
  // Polygons: the box is computed from the points (the bounds passed are not used; no points
  // give LatLow 90, LatHigh -90, LongLow 180, LongHigh -180). Lakes are closed lines; rivers,
  // roads and routes are not.
  Integer AddBorder(const TgdbName& Name, const TgdbPolygon& Polygon, Boolean ClosedLine,
                    TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                    Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                    Integer UserTag);
  Integer AddCity(const TgdbName& Name, const TgdbPolygon& Polygon, Boolean ClosedLine,
                  TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                  Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag);
  Integer AddLake(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                  Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                  Single Altitude, Byte ClassNumber, Integer UserTag);
  Integer AddRiver(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                   Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                   Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag);
  Integer AddRoad(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                  Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                  Single Altitude, Byte ClassNumber, Integer UserTag);
  Integer AddRoute(const TgdbName& Name, const TgdbPolygon& Polygon, TDateTime Date,
                   Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                   Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag);
  // A town: all four bounds from Location; no payload.
  Integer AddTown(const TgdbName& Name, TDateTime Date, Integer StateFlag, const TSCoords& Location,
                  Single Altitude, Byte ClassNumber, Integer UserTag);
  // BLOBs (bounds stored as passed). From the file FileName: the stored name is the file-name
  // part of FileName (or of FNameInDB), the meta record's FilePath is FileName (cut at 127
  // characters; with OrgFilePath that text instead), Date and Size become the file's
  // modification time and length. If the file cannot be read the add raises EInOutError;
  // HighestID stays raised and the meta record already appended stays as dead space (ids are
  // never reused). A stored name or file path holding, in the characters kept, one that
  // Windows-1252 lacks raises EConvertError naming it (U+XXXX), with nothing written (also for
  // the other AddBLOB and ReplaceBLOB forms).
  Integer AddBLOB(const String& FileName, TDateTime Date, Integer StateFlag, Single LatLow,
                  Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                  Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo);
  Integer AddBLOB(const String& FileName, const String& FNameInDB, TDateTime Date,
                  Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow, Single LongHigh,
                  Single Altitude, Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo);
  Integer AddBLOB(const String& FileName, const String& FNameInDB, const String& OrgFilePath,
                  TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                  Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag,
                  const TMetaInfo& MInfo);
  // From memory: SizeOfBLOBData bytes at PBLOBData (a negative size counts as 0), or the whole
  // content of Data; the meta record as passed.
  Integer AddBLOB(const String& Name, TDateTime Date, Integer StateFlag, Single LatLow,
                  Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                  Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo, const void* PBLOBData,
                  Integer SizeOfBLOBData);
  Integer AddBLOB(const String& Name, TDateTime Date, Integer StateFlag, Single LatLow,
                  Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                  Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo, TMemoryStream& Data);

  // ---- replacing entry DBEntry (1 .. NumEntries, else nothing happens) ----
  // The entry keeps its item id; the new payload is appended (the old one becomes dead space).
  void ReplaceBorder(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                     Boolean ClosedLine, TDateTime Date, Integer StateFlag, Single LatLow,
                     Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                     Byte ClassNumber, Integer UserTag);
  void ReplaceCity(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   Boolean ClosedLine, TDateTime Date, Integer StateFlag, Single LatLow,
                   Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                   Byte ClassNumber, Integer UserTag);
  void ReplaceLake(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                   Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag);
  void ReplaceRiver(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                    TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                    Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                    Integer UserTag);
  void ReplaceRoad(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                   TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                   Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag);
  void ReplaceRoute(Integer DBEntry, const TgdbName& Name, const TgdbPolygon& Polygon,
                    TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                    Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                    Integer UserTag);
  void ReplaceTown(Integer DBEntry, const TgdbName& Name, TDateTime Date, Integer StateFlag,
                   const TSCoords& Location, Single Altitude, Byte ClassNumber, Integer UserTag);
  void ReplaceBLOB(Integer DBEntry, const String& FileName, TDateTime Date, Integer StateFlag,
                   Single LatLow, Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                   Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo);
  void ReplaceBLOB(Integer DBEntry, const String& FileName, const String& FNameInDB, TDateTime Date,
                   Integer StateFlag, Single LatLow, Single LatHigh, Single LongLow,
                   Single LongHigh, Single Altitude, Byte ClassNumber, Integer UserTag,
                   const TMetaInfo& MInfo);
  void ReplaceBLOB(Integer DBEntry, const String& FileName, const String& FNameInDB,
                   const String& OrgFilePath, TDateTime Date, Integer StateFlag, Single LatLow,
                   Single LatHigh, Single LongLow, Single LongHigh, Single Altitude,
                   Byte ClassNumber, Integer UserTag, const TMetaInfo& MInfo);

  // Deletes entry DbEntry (1 .. NumEntries, else nothing): the last entry moves into its
  // place; the payload stays as dead space; HighestID is kept.
  void DeleteData(Integer DbEntry);

  // ---- reading (DBEntry below 1 counts as 1) ----
  // The points of a polygon entry; false while closed, for another kind, without payload or
  // when the payload no longer lies inside the data file.
  Boolean RetrievePolygon(Integer DBEntry, TgdbPolygon& Polygon);
  // A BLOB's data bytes into a file. A Filepath that is empty or ends with a path separator
  // gets the entry's name made safe for a file name appended: characters outside letters,
  // digits and ! # $ % & ' ( ) - . @ ^ _ ` { } ~ become '_' (so no separator survives), ".."
  // is removed and leading dots are dropped, so that the file lands in that folder (the
  // current folder for '') and nowhere else. An existing file is replaced whole: a write that
  // fails (a full disk) raises EInOutError and leaves it as it was.
  Boolean RetrieveBLOB(Integer DBEntry, const String& Filepath, TMetaInfo& MetaInfo);
  // Into a caller's buffer of SizeOfBLOBData bytes (raises when the BLOB is larger, after
  // MetaInfo was filled).
  Boolean RetrieveBLOB(Integer DBEntry, TMetaInfo& MetaInfo, void* PBLOBData,
                       Integer SizeOfBLOBData);
  // Into a memory stream, resized to the BLOB's size and written from position 0 (the
  // position ends behind the data). The stream is left alone when the entry is no BLOB.
  Boolean RetrieveBLOB(Integer DBEntry, TMetaInfo& MetaInfo, TMemoryStream& BlobStream);
  // The stored meta record of a BLOB entry (false for other kinds or a damaged record) and
  // its replacement in the data file.
  Boolean GetMetaInfo(Integer DBEntry, TMetaInfo& MetaInfo);
  Boolean UpdateMetaInfo(Integer DBEntry, const TMetaInfo& MetaInfo);

  // ---- searching (binary search on the in-memory indexes) ----
  // 1-based position in the index of a record whose key equals the value (whichever equal
  // record the search meets) or, when there is none, of the first record with a greater key:
  // 1 for an empty index, NumEntries + 1 above every key. Single keys are compared with the
  // Double argument.
  Integer GetClosestItemIDIx(Integer ItemID) const;
  Integer GetClosestLatLowIx(Double Latit) const;
  Integer GetClosestLatHighIx(Double Latit) const;
  Integer GetClosestLongLowIx(Double Longit) const;
  Integer GetClosestLongHighIx(Double Longit) const;
  // Entry number of the item with that id; 0 when none has it.
  Integer SearchForItemID(Integer ItemID) const;
  // Entry number of the first entry from StartSearchAt (below 1 counts as 1) on whose kind
  // and class are ItemType and ClassNumber and whose name equals Name, both compared exactly
  // after trailing blanks are removed; 0 when there is none. The short form searches every
  // entry of any kind and class.
  Integer SearchData(const TgdbName& Name, TgdbItem ItemType, Integer StartSearchAt,
                     Byte ClassNumber) const;
  Integer SearchData(const TgdbName& Name) const;

  // ---- maintenance ----
  // Replaces the descriptive fields of entry DbEntry (Name, Altitude, ClassFlag, Tag, Date,
  // StateFlag, the four bounds, Closed) by those of GdbData; ItemId, ItemKind, BlobOffset and
  // NumPoints/Size stay, since they describe the stored payload. The bound indexes follow.
  void UpdateBasicData(Integer DbEntry, const TgdbData& GdbData);
  // Rebuilds the five indexes from the summary records (entries of equal keys in entry
  // order) and writes them unless LazyWrite is true.
  void RecalcIndexes();
  // Removes the dead space of the data file: writes the live payloads, in entry order, to a
  // new data file and a summary file with the new offsets beside the old ones ("<file>.tmp"),
  // flushes both, records the switch in the commit file "<base>.kytgdc" (flushed with the
  // folder), renames the data file and then the summary over the old ones and removes the
  // commit file. A failure before the renames leaves the database as it was; a failure during
  // them closes the component, and the next open completes the switch.
  void GarbageCollection();
  // Writes a listing to the text file FName (Windows-1252, CR LF): a first line
  // 'TGeoDB "<DBName>": <n> entries, highest id <h>, version <v>, revision <r>, description
  // "<d>"', then one line per entry, tab-separated: entry number, item id, kind name, name,
  // LatLow, LatHigh, LongLow, LongHigh, altitude, class, tag, state flags, date
  // (yyyy-mm-dd hh:nn:ss), BlobOffset, NumPoints/Size, Closed (0/1). Numbers are written with
  // a point and the shortest digits that read back as the same Single. A DBName holding a
  // character that Windows-1252 lacks raises EConvertError naming it, with the file untouched.
  void ExportDataDebug(const String& FName) const;

 private:
  using TAddArgs = detail::TGdbAddArgs;
  bool IsOpen() const { return !FNameGDD.empty(); }
  void PercentDone(Integer Percent);
  [[noreturn]] void RaiseError(StringView Text) const;
  void Close();
  void SaveAllIndexes();
  void SaveIndex(Integer ix);
  void WriteSystemData(StringView Operation, bool Flush);
  void EndLazySession();
  TgdbData BuildRecord(const TAddArgs& A, Integer ItemId) const;
  void CheckDataFileRoom(const TAddArgs& A, StringView Operation) const;
  void WritePayload(const TAddArgs& A, TgdbData& Rec);
  Integer AddData(TAddArgs& A);
  void ReplaceData(Integer DBEntry, TAddArgs& A);
  void WriteSummaryRecord(Integer DBEntry, const TgdbData& Rec);
  void InsertIntoIndex(Integer DbEntry, const TgdbData& Data);
  void RemoveIndexEntries(Integer DbEntry);
  bool PayloadInside(const TgdbData& Rec) const;
  const TgdbData* BlobEntry(Integer DBEntry) const;
  bool ReadBlobStart(const TgdbData& Rec, TMetaInfo& MetaInfo);
  template <class Sink>
  void CopyBlobBytes(const TgdbData& Rec, Sink&& Write);
  Integer AddBLOBFromFile(const String& FileName, const String& NameInDB, const String& FilePath,
                          TDateTime Date, Integer StateFlag, Single LatLow, Single LatHigh,
                          Single LongLow, Single LongHigh, Single Altitude, Byte ClassNumber,
                          Integer UserTag, const TMetaInfo& MInfo, Integer ReplaceEntry);

  String FNameGDS;
  String FNameGDD;
  std::array<String, 5> FNameIX;
  std::vector<TgdbData> FSumData;
  Integer FNumSumItems = 0;
  Boolean FLazyWrite = false;
  TIxItemIDRecArray FIx0ItemId;
  TIxLLRecArray FIx1LatLo;
  TIxLLRecArray FIx2LatHi;
  TIxLLRecArray FIx3LongLo;
  TIxLLRecArray FIx4LongHi;
  Boolean FOnPercDoneEnabled = true;
  TgdbSystemData FSystemData;
  int FLockHandle = -1;  // holds the lock of the open database (GdbHoldLock)
};

}  // namespace kyt
