// TGeoDB: the file layout against fixtures, the operations and their edge cases, the
// unit-level routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_GeoDB_format.h"
#include "platform/sys/files.h"
#include "tests/carto/geodb_support.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::FixturePath;
using test::ReadBytes;
using test::TGdbFixture;

// Drives the geographic database component through its public calls and checks both its answers
// and the bytes it leaves on disk. Most tests start from a TGdbFixture, whose Open has to come
// before edits because a closed component ignores them. An entry is spread over a 120-byte summary
// record, an optional payload behind the data file's 260-byte header, and an 8-byte record in an
// index file, and edits must keep these in step. Positions count from 1 and may change when
// another entry is deleted, while the item id stays with its entry. Tests that reopen the files
// with a second component close the first beforehand.
TEST(GeoDBFiles, NewDatabaseMatchesTheLayoutByteForByte) {
  TGdbFixture f;
  f.Open();
  EXPECT_EQ(f.Db->DBName(), f.Base());
  EXPECT_EQ(f.Db->NumEntries(), 0);
  EXPECT_EQ(f.Db->DBVersion(), 4);
  // The trace names the extension, since a failed EXPECT lets the loop go on to the remaining
  // files.
  for (const char* ext : test::kGdbExtensions) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(ReadBytes(f.File(ext)), ReadBytes(FixturePath(std::string("new") + ext)));
  }
}

TEST(GeoDBFiles, ThreeEntriesMatchTheLayoutByteForByte) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  for (const char* ext : test::kGdbExtensions) {
    SCOPED_TRACE(ext);
    // The database is still open at this point, so the comparison holds only if the adds have
    // already written summary, payload and index records through to disk.
    EXPECT_EQ(ReadBytes(f.File(ext)), ReadBytes(FixturePath(std::string("three") + ext)));
  }
}

TEST(GeoDBFiles, FixtureOpensWithItsEntries) {
  TGdbFixture f;
  // The files must be in place before Open, so that it finds a database instead of creating one.
  // Without an overwrite option copy_file also fails on a target that exists.
  for (const char* ext : test::kGdbExtensions)
    std::filesystem::copy_file(FixturePath(std::string("three") + ext), f.File(ext));
  f.Open();
  test::ExpectFixtureEntries(*f.Db);
}

TEST(GeoDBNames, CutAndPaddedWithBlanks) {
  TGdbFixture f;
  f.Open();
  // The three lengths sit around the limit of 59: s59 just fits, s60 loses exactly its final b and
  // so reads back equal to s59, and s70 loses eleven characters.
  const std::string s59(59, 'a'), s60 = s59 + "b", s70(70, 'c');
  f.Db->AddTown(s59, 0, 0, {}, 0, 0, 0);
  f.Db->AddTown(s60, 0, 0, {}, 0, 0, 0);
  f.Db->AddTown(s70, 0, 0, {}, 0, 0, 0);
  f.Db->AddTown("ab", 0, 0, {}, 0, 0, 0);
  EXPECT_EQ(f.Db->Data(1).Name.View(), s59);
  EXPECT_EQ(f.Db->Data(2).Name.View(), s59);
  EXPECT_EQ(f.Db->Data(3).Name.View(), std::string(59, 'c'));
  const std::string gds = ReadBytes(f.File(".kytgds"));
  // Record 4: length byte 2, "ab", then 57 blanks.
  EXPECT_EQ(gds.substr(3 * 120 + 4, 60), std::string("\x02"
                                                     "ab") +
                                             std::string(57, ' '));
}

// With all characters different, a shifted, dropped or repeated byte shows up, which a run of one
// letter would hide. The second, short name shows that the full one does not spill into the next
// record.
TEST(GeoDBNames, FiftyNineCharactersSurviveReopening) {
  TGdbFixture f;
  f.Open();
  // 59 different characters (10 digits, 26 capitals, 23 small letters).
  const std::string s59 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvw";
  ASSERT_EQ(s59.size(), 59u);
  f.Db->AddTown(s59, 0, 0, {}, 0, 0, 0);
  f.Db->AddTown("short", 0, 0, {}, 0, 0, 0);
  // An empty name closes the database, so the Open that follows has to read the names back from
  // the files.
  f.Db->SetDBName(u"");
  f.Open();
  ASSERT_EQ(f.Db->NumEntries(), 2);
  EXPECT_EQ(f.Db->Data(1).Name.View(), s59);
  EXPECT_EQ(f.Db->Data(2).Name.View(), "short");
  EXPECT_EQ(f.Db->SearchData(TgdbName(s59)), 1);
}

// Without a database the adds answer -1, the retrievals false and the searches their value for an
// empty table, while replacing, deleting and the setters return silently instead of raising.
TEST(GeoDB, ClosedComponentDoesNothing) {
  test::TempDir dir;
  TGeoDB db;
  EXPECT_EQ(db.AddTown("x", 0, 0, {}, 0, 0, 0), -1);
  EXPECT_EQ(db.AddRiver("x", {{1, 2}}, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
  db.ReplaceTown(1, "x", 0, 0, {}, 0, 0, 0);
  db.DeleteData(1);
  db.SetDescription(u"d");
  db.SetRevision(5);
  TgdbPolygon p;
  TMetaInfo m;
  EXPECT_FALSE(db.RetrievePolygon(1, p));
  EXPECT_FALSE(db.GetMetaInfo(1, m));
  // The closest position for a value above every key is NumEntries + 1, which is 1 when there are
  // no entries.
  EXPECT_EQ(db.GetClosestLatLowIx(3), 1);
  EXPECT_EQ(db.SearchForItemID(1), 0);
  EXPECT_EQ(db.Revision(), 0);
  EXPECT_EQ(db.DBName(), u"");
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  // A default record while there is no entry.
  EXPECT_EQ(db.Data(1).BlobOffset, -1);
  EXPECT_EQ(db.Data(1).ItemKind, gitUndefined);
  // Entry positions start at 1, so an index of 0 cannot be mistaken for an entry.
  EXPECT_EQ(db.IxLatLow(1).index, 0);
}

// The position is given out again but the id is not. The database is empty when b is added, so an
// id derived from the entries present would start over at 1; the counter has to outlive the
// deletion.
TEST(GeoDB, ItemIdsAreNeverReused) {
  TGdbFixture f;
  f.Open();
  EXPECT_EQ(f.Db->AddTown("a", 0, 0, {}, 0, 0, 0), 1);
  EXPECT_EQ(f.Db->Data(1).ItemId, 1);
  f.Db->DeleteData(1);
  EXPECT_EQ(f.Db->NumEntries(), 0);
  EXPECT_EQ(f.Db->AddTown("b", 0, 0, {}, 0, 0, 0), 1);
  EXPECT_EQ(f.Db->Data(1).ItemId, 2);
}

TEST(GeoDB, DeletingMovesTheLastEntry) {
  TGdbFixture f;
  f.Open();
  for (const char* n : {"a", "b", "c"}) f.Db->AddTown(n, 0, 0, {}, 0, 0, 0);
  // The last entry fills the gap: c goes from position 3 to 2 and keeps id 3. A position held
  // across a deletion may therefore name another entry, and SearchForItemID is the way to find it
  // again.
  f.Db->DeleteData(2);
  ASSERT_EQ(f.Db->NumEntries(), 2);
  EXPECT_EQ(f.Db->Data(2).Name.View(), "c");
  EXPECT_EQ(f.Db->Data(2).ItemId, 3);
  EXPECT_EQ(f.Db->SearchForItemID(3), 2);
  EXPECT_EQ(f.Db->SearchForItemID(2), 0);
  // Two records of 120 bytes: the summary file shrinks with the deletion.
  EXPECT_EQ(ReadBytes(f.File(".kytgds")).size(), 240u);
  f.Db->DeleteData(3);  // out of range: nothing
  f.Db->DeleteData(0);
  EXPECT_EQ(f.Db->NumEntries(), 2);
}

TEST(GeoDB, PolygonBoxComesFromThePoints) {
  TGdbFixture f;
  f.Open();
  // The size of the data file before the first payload, which is the offset where that payload
  // would begin. An entry without points still records it, although nothing is written there.
  const Int64 before = static_cast<Int64>(ReadBytes(f.File(".kytgdd")).size());
  f.Db->AddRoad("empty", {}, 0, 0, 1, 2, 3, 4, 0, 0, 0);
  const TgdbData e = f.Db->Data(1);
  EXPECT_EQ(e.NumPoints, 0);
  EXPECT_EQ(e.BlobOffset, before);
  // With no points the bounds keep their inverted starting values, lows at the maximum and highs
  // at the minimum, so that a first point would replace all four. The 1, 2, 3, 4 passed in are not
  // used.
  EXPECT_EQ(e.LatLow, 90.0f);
  EXPECT_EQ(e.LatHigh, -90.0f);
  EXPECT_EQ(e.LongLow, 180.0f);
  EXPECT_EQ(e.LongHigh, -180.0f);
  f.Db->AddCity("c", {{-5, 7}, {3, -2}}, true, 0, 0, 1, 2, 3, 4, 0, 0, 0);
  const TgdbData c = f.Db->Data(2);
  EXPECT_EQ(c.LatLow, -5.0f);
  EXPECT_EQ(c.LatHigh, 3.0f);
  EXPECT_EQ(c.LongLow, -2.0f);
  EXPECT_EQ(c.LongHigh, 7.0f);
  EXPECT_TRUE(c.Closed);
  TgdbPolygon p;
  // An empty polygon counts as retrieved; false is kept for entries that have no polygon to give.
  EXPECT_TRUE(f.Db->RetrievePolygon(1, p));
  EXPECT_TRUE(p.empty());
  // Kinds and their Closed flag.
  const struct {
    Integer entry;
    TgdbItem kind;
    bool closed;
  } kinds[] = {
      {3, gitLake, true}, {4, gitRiver, false}, {5, gitRoute, false}, {6, gitBorder, false}};
  // AddLake, AddRiver and AddRoute take no flag, so their Closed value follows from the kind.
  // AddBorder, like AddCity above, is told by its caller.
  f.Db->AddLake("l", {{1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  f.Db->AddRiver("r", {{1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  f.Db->AddRoute("t", {{1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  f.Db->AddBorder("b", {{1, 1}}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.entry);
    EXPECT_EQ(f.Db->Data(k.entry).ItemKind, k.kind);
    EXPECT_EQ(f.Db->Data(k.entry).Closed, k.closed);
  }
}

TEST(GeoDB, ReplacingAppendsAndKeepsTheOldPayload) {
  TGdbFixture f;
  f.Open();
  f.Db->AddRiver("r", {{1, 2}, {3, 4}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::string before = ReadBytes(f.File(".kytgdd"));
  f.Db->ReplaceLake(1, "l", {{5, 6}}, 7, 0, 0, 0, 0, 0, 0, 0, 0);
  const std::string after = ReadBytes(f.File(".kytgdd"));
  // One point is two 4-byte Singles. The old river occupies bytes 260 to 275 behind the header, so
  // the lake's point is appended at 276.
  EXPECT_EQ(after.size(), before.size() + 8);
  EXPECT_EQ(after.substr(260, 16), before.substr(260, 16));  // the old points stay
  const TgdbData e = f.Db->Data(1);
  // Replacing keeps the id even though the kind changes from river to lake.
  EXPECT_EQ(e.ItemId, 1);
  EXPECT_EQ(e.ItemKind, gitLake);
  EXPECT_EQ(e.BlobOffset, 276);
  // The LatLow key has moved from the river's 1 to the lake's 5, so the indexes are updated along
  // with the record.
  EXPECT_EQ(f.Db->IxLatLow(1).LLValue, 5.0f);
  EXPECT_EQ(f.Db->IxLatLow(1).index, 1);
  f.Db->ReplaceTown(2, "x", 0, 0, {}, 0, 0, 0);  // out of range: nothing
  EXPECT_EQ(f.Db->NumEntries(), 1);
}

TEST(GeoDB, BlobBoundsAndBlobFromAFile) {
  TGdbFixture f;
  f.Open();
  f.Dir.Put("src.bin", std::string(40000, 'x') + "end");
  TMetaInfo m = test::FixtureMeta();
  // The first argument is the file that is read; the second only supplies the entry's name, which
  // is its last path component, stored.dat.
  const Integer n =
      f.Db->AddBLOB(f.Dir.U("src.bin"), f.Dir.U("other/stored.dat"), 1, 2, 3, 4, 5, 6, 7, 8, 9, m);
  ASSERT_EQ(n, 1);
  const TgdbData e = f.Db->Data(1);
  EXPECT_EQ(e.Name.View(), "stored.dat");
  EXPECT_EQ(e.Size(), 40003);
  EXPECT_EQ(e.LatLow, 3.0f);  // the bounds of a BLOB are stored as passed
  EXPECT_EQ(e.LongHigh, 6.0f);
  EXPECT_NE(e.Date, 1.0);  // the file's modification time replaces the date passed
  TMetaInfo got;
  ASSERT_TRUE(f.Db->GetMetaInfo(1, got));
  // The path field holds 127 characters, so the expected text is cut the same way in case the
  // temporary folder has a long path.
  EXPECT_EQ(got.FilePath.View(), StringToAnsi(f.Dir.U("src.bin")).substr(0, 127));
  TMemoryStream s;
  ASSERT_TRUE(f.Db->RetrieveBLOB(1, got, s));
  EXPECT_EQ(s.Size(), 40003);
  // The last six of 40003 bytes, offsets 39997 to 40002, take in the final three x and the end
  // marker, so a lost or shifted tail would be noticed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()) + 39997, 6), "xxxend");
  // The three-name form stores OrgFilePath in the meta record.
  f.Db->AddBLOB(f.Dir.U("src.bin"), u"n", u"//server/share/src.bin", 0, 0, 0, 0, 0, 0, 0, 0, 0, m);
  ASSERT_TRUE(f.Db->GetMetaInfo(2, got));
  EXPECT_EQ(got.FilePath.View(), "//server/share/src.bin");
  // UpdateMetaInfo is read back.
  got.Caption = "new caption";
  EXPECT_TRUE(f.Db->UpdateMetaInfo(2, got));
  TMetaInfo again;
  ASSERT_TRUE(f.Db->GetMetaInfo(2, again));
  EXPECT_EQ(again.Caption.View(), "new caption");
  EXPECT_FALSE(f.Db->UpdateMetaInfo(3, got));
}

TEST(GeoDB, BlobRetrievalToBufferAndFile) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  TMetaInfo m;
  // Five bytes for a payload of twelve: a buffer that is too small raises, whereas a wrong kind of
  // entry or a position out of range below just returns false.
  char small[5];
  KYT_EXPECT_RAISES(
      f.Db->RetrieveBLOB(3, m, small, 5), EKYTGeoDBError,
      u"Component \"GeoDB\": RetrieveBLOB: BLOB to be retrieved is larger than SizeOfBlobData.");
  EXPECT_EQ(m.Caption.View(), "cap");  // filled before the size was checked
  char buf[12];
  EXPECT_FALSE(f.Db->RetrieveBLOB(2, m, buf, 12));  // a river
  EXPECT_FALSE(f.Db->RetrieveBLOB(4, m, buf, 12));
  f.Dir.Dir("out");
  // A target ending in a slash is taken as a folder and the file gets the entry's name, note.txt.
  // Any other target, as in the next call, is the file name itself.
  EXPECT_TRUE(f.Db->RetrieveBLOB(3, f.Dir.U("out/"), m));
  EXPECT_EQ(f.Dir.Get("out/note.txt"), "Hello, BLOB!");
  EXPECT_TRUE(f.Db->RetrieveBLOB(3, f.Dir.U("copy.bin"), m));
  EXPECT_EQ(f.Dir.Get("copy.bin"), "Hello, BLOB!");
}

TEST(GeoDB, DescriptionAndRevisionGoToTheFileAtOnce) {
  TGdbFixture f;
  f.Open();
  f.Db->SetDescription(String(80, u'd'));
  // Descriptions keep 60 characters, one more than entry names.
  EXPECT_EQ(f.Db->Description(), String(60, u'd'));
  f.Db->SetRevision(17);
  TgdbSystemData sys;
  // The component still has the database open, so this reads what the setters have already put on
  // disk. The extension given does not matter: db.whatever leads to the files of db.
  ASSERT_TRUE(ReadSystemInformation(f.Dir.U("db.whatever"), sys));
  EXPECT_EQ(sys.Description.View(), std::string(60, 'd'));
  EXPECT_EQ(sys.Revision, 17);
  EXPECT_EQ(sys.DBVersion, 4);
  EXPECT_FALSE(ReadSystemInformation(f.Dir.U("none"), sys));
}

TEST(GeoDB, ClosestIndexPositions) {
  TGdbFixture f;
  f.Open();
  EXPECT_EQ(f.Db->GetClosestLatLowIx(10), 1);
  for (Single lat : {10.0f, 20.0f, 20.0f, 30.0f}) f.Db->AddTown("t", 0, 0, {lat, 0}, 0, 0, 0);
  // The position is that of the first key not below the value. Among 10, 20, 20, 30 the value 15
  // gives 2, 25 gives 4, and 35, above every key, gives NumEntries + 1 = 5.
  const struct {
    Double value;
    Integer ix;
  } cases[] = {{5, 1}, {10, 1}, {15, 2}, {25, 4}, {30, 4}, {35, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(f.Db->GetClosestLatLowIx(c.value), c.ix);
    // A town is a single point, so its low and high bounds are equal and one table of expectations
    // serves both indexes.
    EXPECT_EQ(f.Db->GetClosestLatHighIx(c.value), c.ix);
  }
  const Integer eq = f.Db->GetClosestLatLowIx(20);
  // For a key that occurs more than once either position is accepted, so callers must not count on
  // getting the first of them.
  EXPECT_TRUE(eq == 2 || eq == 3);
  EXPECT_EQ(f.Db->GetClosestLongLowIx(0), 2);  // the middle one of four equal keys
  EXPECT_EQ(f.Db->GetClosestItemIDIx(3), 3);
  EXPECT_EQ(f.Db->GetClosestItemIDIx(99), 5);
  EXPECT_EQ(f.Db->SearchForItemID(99), 0);
  EXPECT_EQ(f.Db->IxLatLow(0).LLValue, 10.0f);  // clamped
  EXPECT_EQ(f.Db->IxLatLow(9).LLValue, 30.0f);
  EXPECT_EQ(f.Db->IxLatLow(9).index, 4);
  EXPECT_EQ(f.Db->IxItemID(2).ItemID, 2);
}

TEST(GeoDB, SearchDataComparesTrimmedNames) {
  TGdbFixture f;
  f.Open();
  f.Db->AddTown("Graz", 0, 0, {}, 0, 1, 0);
  f.Db->AddRiver("Graz  ", {}, 0, 0, 0, 0, 0, 0, 0, 1, 0);
  f.Db->AddTown("Graz", 0, 0, {}, 0, 2, 0);
  EXPECT_EQ(f.Db->SearchData("Graz"), 1);
  // Trailing blanks count neither in the name sought nor in the stored one, as the river added
  // with two blanks shows below, but upper and lower case are distinct.
  EXPECT_EQ(f.Db->SearchData("Graz "), 1);
  EXPECT_EQ(f.Db->SearchData("graz"), 0);
  // The third argument is the position to start from and the fourth must equal the next-to-last
  // number given to the add. Only entry 3 is a town with 2. From position 2 on no town has 1, so
  // the answer is 0, and a start below 1 searches from the first entry.
  EXPECT_EQ(f.Db->SearchData("Graz", gitRiver, 1, 1), 2);
  EXPECT_EQ(f.Db->SearchData("Graz", gitTown, 1, 2), 3);
  EXPECT_EQ(f.Db->SearchData("Graz", gitTown, 2, 1), 0);
  EXPECT_EQ(f.Db->SearchData("Graz", gitTown, -4, 1), 1);
}

TEST(GeoDB, LazyWriteDefersTheIndexFiles) {
  TGdbFixture f;
  f.Open();
  f.Db->SetLazyWrite(true);
  f.Db->AddTown("a", 0, 0, {1, 2}, 0, 0, 0);
  // The index file exists but is empty while the write is pending; each entry will add 8 bytes.
  EXPECT_EQ(ReadBytes(f.File(".kytgi1")).size(), 0u);
  EXPECT_EQ(ReadBytes(f.File(".kytgds")).size(), 120u);  // summary written at once
  // Turning lazy writing off writes the pending indexes at once, without another edit.
  f.Db->SetLazyWrite(false);
  EXPECT_EQ(ReadBytes(f.File(".kytgi1")).size(), 8u);
  // Switching to another database writes the pending indexes of the first.
  f.Db->SetLazyWrite(true);
  f.Db->AddTown("b", 0, 0, {3, 4}, 0, 0, 0);
  f.Db->SetDBName(f.Dir.U("other"));
  EXPECT_EQ(ReadBytes(f.File(".kytgi1")).size(), 16u);
  // Lazy writing stays on when switching from one database to another, unlike closing with an
  // empty name.
  EXPECT_TRUE(f.Db->LazyWrite());
  f.Db->AddTown("c", 0, 0, {}, 0, 0, 0);
  f.Db.reset();  // destroying writes them too
  EXPECT_EQ(ReadBytes(f.Dir.Path("other.kytgi0")).size(), 8u);
}

TEST(GeoDB, ClosingResetsTheComponent) {
  TGdbFixture f;
  f.Open();
  f.Db->SetLazyWrite(true);
  f.Db->AddTown("a", 0, 0, {}, 0, 0, 0);
  f.Db->SetDBName(u"");
  EXPECT_FALSE(f.Db->LazyWrite());
  EXPECT_EQ(f.Db->NumEntries(), 0);
  EXPECT_EQ(f.Db->DBName(), u"");
  // The index was still pending when the database was closed, so it must be written before the
  // component forgets its state.
  EXPECT_EQ(ReadBytes(f.File(".kytgi0")).size(), 8u);
}

TEST(GeoDB, ProgressEvents) {
  TGdbFixture f;
  f.Open();
  std::vector<Integer> seen;
  f.Db->OnPercentDone = [&](TObject* Sender, Integer p) {
    EXPECT_EQ(Sender, f.Db.get());
    seen.push_back(p);
  };
  // Point i of n (from 0): round(i * 100 / n); 100/3 and 200/3 round to 33 and 67.
  f.Db->AddRiver("r", {{1, 1}, {2, 2}, {3, 3}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The three points account for one 0, the 33 and the 67. The other 0 and the closing 100 are
  // reported in addition, so a handler must accept repeated values.
  EXPECT_EQ(seen, (std::vector<Integer>{0, 0, 33, 67, 100}));
  seen.clear();
  TgdbPolygon p;
  f.Db->RetrievePolygon(1, p);
  EXPECT_EQ(seen, (std::vector<Integer>{0, 33, 67, 100, 100}));
  seen.clear();
  f.Db->SetOnPercDoneEnabled(false);
  f.Db->RetrievePolygon(1, p);
  EXPECT_TRUE(seen.empty());
}

TEST(GeoDB, UpdateBasicDataKeepsThePayloadFields) {
  TGdbFixture f;
  f.Open();
  f.Db->AddRiver("r", {{1, 1}, {2, 2}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // A copy of the record is edited. Name and bounds are taken over by the update; id, offset,
  // point count and kind are not, since they tie the entry to its payload and a changed value
  // would make the stored points unreadable.
  TgdbData d = f.Db->Data(1);
  d.Name = "renamed";
  d.LatLow = -50;
  d.ItemId = 77;
  d.BlobOffset = 5;
  d.NumPoints = 1000;
  d.ItemKind = gitBLOB;
  f.Db->UpdateBasicData(1, d);
  const TgdbData e = f.Db->Data(1);
  EXPECT_EQ(e.Name.View(), "renamed");
  EXPECT_EQ(e.LatLow, -50.0f);
  EXPECT_EQ(e.ItemId, 1);
  EXPECT_EQ(e.BlobOffset, 260);
  EXPECT_EQ(e.NumPoints, 2);
  EXPECT_EQ(e.ItemKind, gitRiver);
  // Changing a bound must also move the entry's key in the index, or searches would go on using
  // the old latitude.
  EXPECT_EQ(f.Db->IxLatLow(1).LLValue, -50.0f);
  f.Db->SetDBName(u"");  // one TGeoDB at a time has the database open
  TGeoDB again;
  again.SetDBName(f.Base());
  EXPECT_EQ(again.Data(1).Name.View(), "renamed");
}

TEST(GeoDB, RecalcIndexesRebuildsEqualKeysInEntryOrder) {
  TGdbFixture f;
  f.Open();
  for (Single lat : {5.0f, 1.0f, 5.0f, 3.0f}) f.Db->AddTown("t", 0, 0, {lat, 0}, 0, 0, 0);
  f.Db->RecalcIndexes();
  // Sorted by latitude the entries are 2 (1), 4 (3), then 1 and 3, which share 5 and keep their
  // entry order.
  const Integer expected[] = {2, 4, 1, 3};
  for (Integer i = 1; i <= 4; ++i) EXPECT_EQ(f.Db->IxLatLow(i).index, expected[i - 1]);
}

// Expects the four bound indexes of db to hold the keys Finite in ascending order followed by
// NaN keys, and the searches to give 1 + the number of finite keys below a value, or
// NumEntries + 1 for a value above every finite key (a NaN key is no greater one).
void ExpectNaNLast(const TGeoDB& db, std::vector<Single> Finite) {
  // Finite was passed by value, so sorting it leaves the caller's list in the order of adding.
  std::sort(Finite.begin(), Finite.end());
  const Integer n = db.NumEntries();
  // The callers add towns at (v, v), so all four bounds of an entry are equal and one key list is
  // right for each index.
  for (auto ix : {&TGeoDB::IxLatLow, &TGeoDB::IxLatHigh, &TGeoDB::IxLongLow, &TGeoDB::IxLongHigh})
    for (Integer i = 1; i <= n; ++i) {
      const Single key = (db.*ix)(i).LLValue;
      if (i <= static_cast<Integer>(Finite.size()))
        EXPECT_EQ(key, Finite[static_cast<std::size_t>(i - 1)]) << i;
      else
        EXPECT_TRUE(std::isnan(key)) << i;
    }
  // None of these values equals a key used by the callers, because with equal keys the position
  // would not be unique. 48.1 and 48.25 fall on either side of 48.2, the second below 48.3.
  for (Double v : {40.0, 46.0, 48.1, 48.25, 49.0, 60.0}) {
    const auto below = std::count_if(Finite.begin(), Finite.end(), [&](Single k) { return k < v; });
    // With keys 48.2 and NaN, n is 2: the value 49 is above the only finite key and gives 3, not
    // the NaN's position 2, while 46 gives 1.
    const Integer want = below == static_cast<std::ptrdiff_t>(Finite.size())
                             ? n + 1
                             : static_cast<Integer>(below) + 1;
    EXPECT_EQ(db.GetClosestLatLowIx(v), want) << v;
    EXPECT_EQ(db.GetClosestLongHighIx(v), want) << v;
  }
}

TEST(GeoDB, NaNBoundsStandLastInEveryIndex) {
  // Towns at (v, v) added one by one, some at NaN: after every add, after RecalcIndexes and
  // after reopening, each bound index lists the finite keys ascending and the NaN keys last.
  TGdbFixture f;
  f.Open();
  // Every ordered comparison with a NaN is false, so a plain less-than gives it no definite place;
  // the index has to put it last by a rule of its own.
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  std::vector<Single> finite;
  for (Single v : {48.2f, nan, 50.0f, 45.0f, nan, 47.0f, 48.3f, nan}) {
    SCOPED_TRACE(v);
    f.Db->AddTown("t", 0, 0, {v, v}, 0, 0, 0);
    if (!std::isnan(v)) finite.push_back(v);
    ExpectNaNLast(*f.Db, finite);
  }
  // Replacing an entry moves it within the indexes: the town at 50 goes to NaN and back.
  f.Db->ReplaceTown(3, "t", 0, 0, {nan, nan}, 0, 0, 0);
  finite.erase(std::find(finite.begin(), finite.end(), 50.0f));
  ExpectNaNLast(*f.Db, finite);
  f.Db->ReplaceTown(3, "t", 0, 0, {50.0f, 50.0f}, 0, 0, 0);
  finite.push_back(50.0f);
  ExpectNaNLast(*f.Db, finite);
  // The assignment destroys the old component, which closes its files, before Open is called on
  // the new one.
  f.Db = std::make_unique<TGeoDB>();
  f.Open();
  ExpectNaNLast(*f.Db, finite);
  f.Db->RecalcIndexes();
  ExpectNaNLast(*f.Db, finite);
}

TEST(GeoDB, OpeningRebuildsAnIndexWithANaNKeyBeforeAFiniteOne) {
  TGdbFixture f;
  f.Open();
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  f.Db->AddTown("a", 0, 0, {nan, nan}, 0, 0, 0);
  f.Db->AddTown("b", 0, 0, {10, 10}, 0, 0, 0);
  f.Db = std::make_unique<TGeoDB>();
  // The LatLow index file with the NaN key first: its keys do not ascend.
  Byte bytes[2 * detail::kGdbIndexSize];
  // The files count entries from 0, so {nan, 0} is entry 1 and {10, 1} is entry 2; the accessor
  // reports the latter as index 2 below.
  detail::EncodeIxLL({nan, 0}, bytes);
  detail::EncodeIxLL({10, 1}, bytes + detail::kGdbIndexSize);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the database is opened.
  std::ofstream(f.File(".kytgi1"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  f.Open();
  EXPECT_EQ(f.Db->IxLatLow(1).LLValue, 10.0f);
  EXPECT_EQ(f.Db->IxLatLow(1).index, 2);
  EXPECT_TRUE(std::isnan(f.Db->IxLatLow(2).LLValue));
  // Above the one finite key: past the NaN key too, NumEntries + 1.
  EXPECT_EQ(f.Db->GetClosestLatLowIx(20), 3);
  EXPECT_EQ(f.Db->GetClosestLatLowIx(5), 1);
}

TEST(GeoDB, GarbageCollectionRemovesDeadSpace) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  // The river's new point is appended and its old points become dead space, which the collection
  // has to drop.
  f.Db->ReplaceRiver(2, "Danube", {{1, 2}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  f.Db->AddRoad("road", {{7, 8}, {9, 10}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The road, entry 4, moves to position 1. The deleted town had no payload, so only the old river
  // points are left over in the data file.
  f.Db->DeleteData(1);
  // Live payloads: the road (16 bytes, now entry 1), the new river point (8), the BLOB.
  f.Db->GarbageCollection();
  // The header, two road points, one river point, then the BLOB as a 1024-byte meta record
  // followed by its 12 bytes.
  EXPECT_EQ(ReadBytes(f.File(".kytgdd")).size(), 260u + 16 + 8 + 1024 + 12);
  EXPECT_FALSE(std::filesystem::exists(f.File(".kytgdd.tmp")));
  f.Db->SetDBName(u"");  // one TGeoDB at a time has the database open
  TGeoDB again;
  again.SetDBName(f.Base());
  TgdbPolygon p;
  ASSERT_TRUE(again.RetrievePolygon(1, p));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].Longit, 10.0f);
  ASSERT_TRUE(again.RetrievePolygon(2, p));
  EXPECT_EQ(p[0].Latit, 1.0f);
  TMetaInfo m;
  char buf[12];
  ASSERT_TRUE(again.RetrieveBLOB(3, m, buf, 12));
  EXPECT_EQ(std::string(buf, 12), "Hello, BLOB!");
  // The road was written last but is now entry 1, and its payload starts right behind the header.
  // The offsets in the summary records must be rewritten together with the data.
  EXPECT_EQ(again.Data(1).BlobOffset, 260);
}

TEST(GeoDB, ExportDataDebugListsEveryEntry) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  f.Db->ExportDataDebug(f.Dir.U("list.txt"));
  const std::string text = f.Dir.Get("list.txt");
  const std::string head = "TGeoDB \"" + f.Dir.Path("db") +
                           "\": 3 entries, highest id 3, version 4, revision 2, description "
                           "\"Test set\"\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // 45000.5 is 2023-03-15 12:00 (days since 1899-12-30).
  EXPECT_NE(text.find("1\t1\tTown\tVienna\t48.2\t48.2\t16.37\t16.37\t170\t3\t11\t7\t"
                      "2023-03-15 12:00:00\t-1\t0\t0\r\n"),
            std::string::npos);
  // The leading line break ties the match to the start of a row, so the text cannot be found in
  // the middle of another one.
  EXPECT_NE(text.find("\r\n3\t3\tBLOB\tnote.txt\t10\t11\t20\t21\t0\t2\t33\t5\t"),
            std::string::npos);
}

TEST(GeoDBRoutines, LatitudeAndLongitudeTexts) {
  // Values out of range are clamped, not wrapped: 190 becomes 180 east, not 170 west. Zero counts
  // as north, and dfNumeric leaves out the degree sign.
  const struct {
    String text, expected;
  } cases[] = {
      {GeoLatitude(-100, dfDeg, 1), u"90.0\u00B0 S"},
      {GeoLatitude(0, dfDeg, 1), u"0.0\u00B0 N"},
      {GeoLongitude(190, dfDeg, 1), u"180.0\u00B0 E"},
      {GeoLongitude(-12.25, dfNumeric, 2), u"12.25 W"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(GeoDBRoutines, RecordHelpers) {
  TgdbData d;
  d.ItemId = 5;
  d.Name = "x";
  d.NumPoints = 42;
  d.LatLow = 1;
  d.LongLow = 2;
  d.ItemKind = gitCity;
  // The location is taken from the low bounds, which for a town are its position.
  const TSCoords c = ExtractLocation(d);
  EXPECT_EQ(c.Latit, 1.0f);
  EXPECT_EQ(c.Longit, 2.0f);
  ClearGdbData(d);
  EXPECT_EQ(d.ItemId, 0);
  EXPECT_EQ(d.Name.View(), "");
  // The offset is cleared to -1, meaning no payload, because 0 would look like a place in the
  // file.
  EXPECT_EQ(d.BlobOffset, -1);
  EXPECT_EQ(d.ItemKind, gitUndefined);
  // ClearGdbData leaves NumPoints alone, so a caller that reuses a record must set it itself.
  EXPECT_EQ(d.NumPoints, 42);
  EXPECT_GT(d.Date, 44000.0);  // now
  TMetaInfo m = test::FixtureMeta();
  ClearMetaInfo(m);
  EXPECT_EQ(m.Keywords.View(), "");
  EXPECT_EQ(m.FilePath.View(), "");
  EXPECT_EQ(GDB_ITEMNAMES[gitBLOB], u"BLOB");
  EXPECT_EQ(GDB_ITEMNAMES[gitUndefined], u"Undefined");
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

// A database whose files are links to files in another folder: the index files, replaced by a
// rename, and the data and summary files, replaced by the garbage collection, were renamed over
// the links, which became plain files beside them while the files they named kept the old
// content. The files the links name are replaced now, and the links stay.
TEST(GeoDBLinks, FilesReplacedByRenameKeepTheirLinks) {
  namespace fs = std::filesystem;
  test::TempDir Dir;
  Dir.Dir("real");
  {
    // The inner scope closes the database, so its files are complete before links are made to them
    // and no second component has them open.
    TGeoDB Db;
    Db.SetDBName(Dir.U("real/db"));
  }
  for (const char* Ext : test::kGdbExtensions)
    fs::create_symlink(Dir.Path("real/db") + Ext, Dir.Path("db") + Ext);
  {
    TGeoDB Db;
    Db.SetDBName(Dir.U("db"));
    // Vienna gets id 1 and Graz id 2. Deleting entry 1 then moves Graz to position 1, which is
    // what the last checks look for.
    Db.AddTown("Vienna", 45000, 0, TSCoords{48.2f, 16.37f}, 170, 3, 11);
    Db.AddTown("Graz", 45000, 0, TSCoords{47.07f, 15.44f}, 350, 3, 12);
    Db.DeleteData(1);
    // The adds and the deletion rewrite index files, but the data and summary files are replaced
    // only by the collection, so it is needed to cover all of them.
    Db.GarbageCollection();
  }
  for (const char* Ext : test::kGdbExtensions) {
    SCOPED_TRACE(Ext);
    // is_symlink looks at the name itself without following it, so a plain file that had taken the
    // link's place would be caught.
    EXPECT_TRUE(fs::is_symlink(Dir.Path("db") + Ext));
  }
  // Through the folder of the real files the database holds what was written.
  TGeoDB Db;
  Db.SetDBName(Dir.U("real/db"));
  ASSERT_EQ(Db.NumEntries(), 1);
  EXPECT_EQ(Db.Data(1).Name.View(), "Graz");
  EXPECT_EQ(Db.SearchForItemID(2), 1);
}

}  // namespace
}  // namespace kyt
