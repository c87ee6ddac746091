// TGeoDB on damaged files, at the size limit of the data file, in the destructor, with hostile
// BLOB names and with failing BLOB sources.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_GeoDB_format.h"
#include "platform/sys/files.h"
#include "tests/carto/geodb_support.h"
#include "tests/support/current_dir.h"
#include "tests/support/full_disk.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::ReadBytes;
using test::ScopedCurrentDir;
using test::TGdbFixture;

// Overwrites Count bytes at Offset of a file.
void Patch(const std::string& Path, long Offset, const void* Bytes, std::size_t Count) {
  std::fstream f(Path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(Offset);
  f.write(static_cast<const char*>(Bytes), static_cast<std::streamsize>(Count));
}
void PatchI32(const std::string& Path, long Offset, std::int32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  Patch(Path, Offset, b, 4);
}
void PatchByte(const std::string& Path, long Offset, unsigned char v) {
  Patch(Path, Offset, &v, 1);
}
void Resize(const std::string& Path, std::uintmax_t Size) {
  std::filesystem::resize_file(Path, Size);
}

struct TDamageCase {
  const char* what;
  std::function<void(const TGdbFixture&)> damage;
  const char* file;  // extension of the file named in the message
  const char* fault;
};

// The "three" database of the fixtures: 1 town (id 1), 2 river (id 2, 3 points at 260),
// 3 BLOB (id 3, 12 bytes at 284); data file 1320 bytes. Index 1 (LatLow) holds
// (10, 2) (47.9, 1) (48.2, 0).
const TDamageCase kDamage[] = {
    {"payload offset past the file", [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 76, 100000); },
     ".kytgds", "entry 2: the payload at offset 100000 lies outside the data file"},
    {"payload in the system record", [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 76, 100); },
     ".kytgds", "entry 2: the payload at offset 100 lies outside the data file"},
    {"NumPoints 2^31 - 1", [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 112, 0x7fffffff); },
     ".kytgds", "entry 2: the payload at offset 260 lies outside the data file"},
    {"negative NumPoints", [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 112, -3); }, ".kytgds",
     "entry 2: the payload at offset 260 lies outside the data file"},
    // -1 means no payload; any other negative offset is damage (it used to read as empty).
    {"payload offset -5", [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 76, -5); }, ".kytgds",
     "entry 2: the payload at offset -5 lies outside the data file"},
    {"payload offset -2^31",
     [](auto& f) { PatchI32(f.File(".kytgds"), 240 + 76, std::int32_t(-2147483647 - 1)); },
     ".kytgds", "entry 3: the payload at offset -2147483648 lies outside the data file"},
    // 4 points from 260 end at 292, inside the file but past the BLOB's start at 284.
    {"NumPoints raised into the next payload",
     [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 112, 4); }, ".kytgds",
     "entry 2: the payload at offset 260 overlaps that of entry 3"},
    // The river's 24 bytes from 276 run into the BLOB at 284.
    {"offset moved into the next payload",
     [](auto& f) { PatchI32(f.File(".kytgds"), 120 + 76, 276); }, ".kytgds",
     "entry 2: the payload at offset 276 overlaps that of entry 3"},
    {"two entries on one payload", [](auto& f) { PatchI32(f.File(".kytgds"), 240 + 76, 260); },
     ".kytgds", "entry 2: the payload at offset 260 overlaps that of entry 3"},
    {"BLOB size past the file", [](auto& f) { PatchI32(f.File(".kytgds"), 240 + 112, 13); },
     ".kytgds", "entry 3: the payload at offset 284 lies outside the data file"},
    {"name length byte 255", [](auto& f) { PatchByte(f.File(".kytgds"), 4, 255); }, ".kytgds",
     "entry 1: the length byte of the name is 255"},
    {"item kind 9", [](auto& f) { PatchByte(f.File(".kytgds"), 120 + 108, 9); }, ".kytgds",
     "entry 2: unknown item kind 9"},
    {"data file shorter than the system record", [](auto& f) { Resize(f.File(".kytgdd"), 100); },
     ".kytgdd", "the file is shorter than its 260-byte system record"},
    {"description length byte 200", [](auto& f) { PatchByte(f.File(".kytgdd"), 8, 200); },
     ".kytgdd", "the length byte of the description is 200"},
    {"item id above HighestID", [](auto& f) { PatchI32(f.File(".kytgdd"), 0, 1); }, ".kytgds",
     "entry 2: item id 2 is above the highest id 1"},
    {"data file missing", [](auto& f) { std::filesystem::remove(f.File(".kytgdd")); }, ".kytgds",
     "entry 1: item id 1 is above the highest id 0"},
    // The summary decides; the item-id index follows it.
    {"item id twice",
     [](auto& f) {
       PatchI32(f.File(".kytgds"), 240, 2);
       PatchI32(f.File(".kytgi0"), 16, 2);
     },
     ".kytgds", "item id 2 occurs twice"},
    {"item id twice, index untouched", [](auto& f) { PatchI32(f.File(".kytgds"), 0, 3); },
     ".kytgds", "item id 3 occurs twice"},
};

TEST(GeoDBDamagedFiles, OpeningRefusesWithTheFileAndTheFault) {
  for (const auto& c : kDamage) {
    SCOPED_TRACE(c.what);
    TGdbFixture f;
    for (const char* ext : test::kGdbExtensions)
      std::filesystem::copy_file(test::FixturePath(std::string("three") + ext), f.File(ext));
    c.damage(f);
    const auto before = std::distance(std::filesystem::directory_iterator(f.Dir.Path()),
                                      std::filesystem::directory_iterator());
    KYT_EXPECT_RAISES(f.Open(), EKYTGeoDBError,
                      "Component \"GeoDB\": DBName: " + f.File(c.file) + ": " + c.fault + ".");
    EXPECT_EQ(f.Db->DBName(), u"");
    EXPECT_EQ(f.Db->NumEntries(), 0);
    EXPECT_EQ(f.Db->AddTown("x", 0, 0, {}, 0, 0, 0), -1);
    // Nothing was created for a refused set.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.Dir.Path()),
                            std::filesystem::directory_iterator()),
              before);
  }
}

// Index files are derived from the summary: opening rebuilds one that does not match it and
// writes it; the database then holds exactly the fixture's entries.
struct TIndexDamageCase {
  const char* what;
  std::function<void(const TGdbFixture&)> damage;
};

const TIndexDamageCase kIndexDamage[] = {
    {"index file shorter", [](auto& f) { Resize(f.File(".kytgi2"), 16); }},
    // An add whose summary record was cut short: the part is cut off and the entry never was.
    {"summary ending in part of a record",
     [](auto& f) { std::ofstream(f.File(".kytgds"), std::ios::app) << std::string(50, 'x'); }},
    {"index file longer", [](auto& f) { Resize(f.File(".kytgi0"), 32); }},
    {"index file cut inside a record", [](auto& f) { Resize(f.File(".kytgi3"), 13); }},
    {"index file empty", [](auto& f) { Resize(f.File(".kytgi1"), 0); }},
    {"index file missing", [](auto& f) { std::filesystem::remove(f.File(".kytgi4")); }},
    {"every index file missing",
     [](auto& f) {
       for (int i = 0; i < 5; ++i) std::filesystem::remove(f.File(".kytgi" + std::to_string(i)));
     }},
    {"position beyond the entries", [](auto& f) { PatchI32(f.File(".kytgi1"), 4, 7); }},
    {"negative position", [](auto& f) { PatchI32(f.File(".kytgi3"), 12, -1); }},
    {"position twice", [](auto& f) { PatchI32(f.File(".kytgi0"), 12, 0); }},
    {"unsorted index",
     [](auto& f) {
       const std::string b = ReadBytes(f.File(".kytgi1"));
       const std::string swapped = b.substr(8, 8) + b.substr(0, 8) + b.substr(16);
       Patch(f.File(".kytgi1"), 0, swapped.data(), swapped.size());
     }},
    {"key not the entry's", [](auto& f) { PatchI32(f.File(".kytgi2"), 0, 0x41000000); }},
    {"item id not the entry's", [](auto& f) { PatchI32(f.File(".kytgi0"), 8, 3); }},
    {"index files of another entry count",
     [](auto& f) {
       for (int i = 0; i < 5; ++i) {
         const std::string ext = ".kytgi" + std::to_string(i);
         std::filesystem::copy_file(test::FixturePath("new" + ext), f.File(ext),
                                    std::filesystem::copy_options::overwrite_existing);
       }
     }},
};

TEST(GeoDBDamagedFiles, OpeningRebuildsIndexFilesThatDoNotMatchTheSummary) {
  for (const auto& c : kIndexDamage) {
    SCOPED_TRACE(c.what);
    TGdbFixture f;
    for (const char* ext : test::kGdbExtensions)
      std::filesystem::copy_file(test::FixturePath(std::string("three") + ext), f.File(ext));
    c.damage(f);
    f.Open();
    test::ExpectFixtureEntries(*f.Db);
    // The fixture's keys are distinct in every index, so the rebuilt files are its files
    // byte for byte; the other files are untouched and nothing else is left in the folder.
    for (const char* ext : test::kGdbExtensions) {
      SCOPED_TRACE(ext);
      EXPECT_EQ(ReadBytes(f.File(ext)), ReadBytes(test::FixturePath(std::string("three") + ext)));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.Dir.Path()),
                            std::filesystem::directory_iterator()),
              7);
  }
}

TEST(GeoDBDamagedFiles, SwitchingToADamagedSetClosesTheOpenOne) {
  TGdbFixture f;
  f.Open();
  f.Db->AddTown("a", 0, 0, {}, 0, 0, 0);
  std::string Bad(120, '\0');
  Bad[4] = '\xFF';
  f.Dir.Put("bad.kytgds", Bad);
  KYT_EXPECT_RAISES(f.Db->SetDBName(f.Dir.U("bad")), EKYTGeoDBError,
                    "Component \"GeoDB\": DBName: " + f.Dir.Path("bad.kytgds") +
                        ": entry 1: the length byte of the name is 255.");
  EXPECT_EQ(f.Db->NumEntries(), 0);
  EXPECT_EQ(f.Db->DBName(), u"");
}

TEST(GeoDBDamagedFiles, PayloadsDamagedAfterOpeningFailTheirRetrieval) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  // A caption length byte beyond its 127-character field.
  PatchByte(f.File(".kytgdd"), 284 + 256, 200);
  TMetaInfo m;
  char buf[12];
  EXPECT_FALSE(f.Db->GetMetaInfo(3, m));
  EXPECT_FALSE(f.Db->RetrieveBLOB(3, m, buf, 12));
  EXPECT_FALSE(f.Db->RetrieveBLOB(3, f.Dir.U("x.bin"), m));
  EXPECT_FALSE(std::filesystem::exists(f.Dir.Path("x.bin")));
  // Another program cuts the data file: the payloads behind the cut are refused.
  Resize(f.File(".kytgdd"), 270);
  TgdbPolygon p = {{1, 1}};
  EXPECT_FALSE(f.Db->RetrievePolygon(2, p));
  EXPECT_EQ(p.size(), 1u);
  EXPECT_FALSE(f.Db->UpdateMetaInfo(3, m));
  TMemoryStream s;
  s.SetSize(5);
  EXPECT_FALSE(f.Db->RetrieveBLOB(3, m, s));
  EXPECT_EQ(s.Size(), 5);
}

TEST(GeoDBDamagedFiles, StreamRetrievalLeavesTheStreamAloneForOtherKinds) {
  TGdbFixture f;
  f.Open();
  test::AddFixtureEntries(*f.Db);
  TMemoryStream s;
  s.SetSize(7);
  TMetaInfo m;
  EXPECT_FALSE(f.Db->RetrieveBLOB(2, m, s));  // the river's NumPoints is no size to allocate
  EXPECT_EQ(s.Size(), 7);
}

TEST(GeoDBSizeLimit, AddsAndReplacesThatWouldPassTheLimitAreRefused) {
  TGdbFixture f;
  f.Open();
  f.Db->AddRiver("r", {{1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // A sparse data file just below the largest size a signed 32-bit offset can address.
  Resize(f.File(".kytgdd"), 2147483647 - 10);
  const std::string gds = ReadBytes(f.File(".kytgds"));
  KYT_EXPECT_RAISES(f.Db->AddRiver("r", {{1, 1}, {2, 2}}, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                    EKYTGeoDBError,
                    "Component \"GeoDB\": AddData: the data file would grow past 2147483647 "
                    "bytes.");
  KYT_EXPECT_RAISES(f.Db->ReplaceRiver(1, "r", {{1, 1}, {2, 2}}, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                    EKYTGeoDBError,
                    "Component \"GeoDB\": ReplaceData: the data file would grow past "
                    "2147483647 bytes.");
  const std::string text(20, 'x');
  KYT_EXPECT_RAISES(f.Db->AddBLOB(u"b", 0, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo(), text.data(), 20),
                    EKYTGeoDBError,
                    "Component \"GeoDB\": AddData: the data file would grow past 2147483647 "
                    "bytes.");
  // Nothing was written: size, HighestID and the summary are as they were.
  EXPECT_EQ(std::filesystem::file_size(f.File(".kytgdd")), 2147483647u - 10);
  EXPECT_EQ(ReadBytes(f.File(".kytgds")), gds);
  TgdbSystemData sys;
  ASSERT_TRUE(ReadSystemInformation(f.Base(), sys));
  EXPECT_EQ(sys.HighestID, 1);
  EXPECT_EQ(f.Db->NumEntries(), 1);
  // A payload that still fits is accepted; towns have none.
  EXPECT_EQ(f.Db->AddRiver("r", {{1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0, 0), 2);
  EXPECT_EQ(f.Db->Data(2).BlobOffset, 2147483647 - 10);
  EXPECT_EQ(f.Db->AddTown("t", 0, 0, {}, 0, 0, 0), 3);
  // Past the limit even an empty polygon has no offset to store.
  Resize(f.File(".kytgdd"), 2147483648u);
  KYT_EXPECT_RAISES(f.Db->AddRoad("e", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0), EKYTGeoDBError,
                    "Component \"GeoDB\": AddData: the data file would grow past 2147483647 "
                    "bytes.");
}

// An open database with LazyWrite on, a pending index, and a folder where index file 3 should
// be: writing that index fails, also for root.
void MakeIndexUnwritable(TGdbFixture& f) {
  f.Open();
  f.Db->SetLazyWrite(true);
  f.Db->AddTown("a", 0, 0, {}, 0, 0, 0);
  std::filesystem::remove(f.File(".kytgi3"));
  std::filesystem::create_directory(f.File(".kytgi3"));
}

TEST(GeoDBDestructor, AnIndexWriteErrorIsDroppedNotRaised) {
  TGdbFixture f;
  MakeIndexUnwritable(f);
  f.Db.reset();  // must not end the program
  // Closing first reports the error.
  TGdbFixture g;
  MakeIndexUnwritable(g);
  EXPECT_THROW(g.Db->SetDBName(u""), EInOutError);
}

TEST(GeoDBBlobNames, RetrievingToTheCurrentFolderNeverLeavesIt) {
  TGdbFixture f;
  f.Dir.Dir("work/inner");
  f.Db->SetDBName(f.Dir.U("work/inner/db"));
  const struct {
    const char* stored;
    const char* file;  // below work/inner, "" when refused
  } cases[] = {
      {"../../evil", "__evil"},
      {"/etc/passwd", "_etc_passwd"},
      {"a/b\\c", "a_b_c"},
      {".hidden", "hidden"},
      {"x..y", "xy"},
      {"...z", "z"},
      {"with blank.txt", "with_blank.txt"},
      {"..", ""},
      {"...", ""},
  };
  const std::string text = "data";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const Integer n = f.Db->AddBLOB(Utf8ToString(c.stored), 0, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo(),
                                    text.data(), 4);
    ASSERT_GT(n, 0);
    TMetaInfo m;
    ScopedCurrentDir cd(f.Dir.U("work/inner"));
    if (*c.file == 0) {
      KYT_EXPECT_RAISES(f.Db->RetrieveBLOB(n, u"", m), EKYTGeoDBError,
                        "Component \"GeoDB\": RetrieveBLOB: invalid filename.");
      continue;
    }
    EXPECT_TRUE(f.Db->RetrieveBLOB(n, u"", m));
    EXPECT_EQ(f.Dir.Get(std::string("work/inner/") + c.file), "data");
  }
  // Nothing outside work/inner: the temporary folder holds only that folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.Dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.Dir.Path("work")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(GeoDBBlobSource, AFailingSourceKeepsTheIdRaisedAndLeavesDeadSpace) {
  TGdbFixture f;
  f.Open();
  f.Db->AddTown("a", 0, 0, {}, 0, 0, 0);
  const auto size = std::filesystem::file_size(f.File(".kytgdd"));
  EXPECT_THROW(f.Db->AddBLOB(f.Dir.U("missing.bin"), 0, 0, 0, 0, 0, 0, 0, 0, 0, TMetaInfo()),
               EInOutError);
  EXPECT_EQ(f.Db->NumEntries(), 1);
  EXPECT_EQ(std::filesystem::file_size(f.File(".kytgdd")), size + 1024);  // the meta record
  TgdbSystemData sys;
  ASSERT_TRUE(ReadSystemInformation(f.Base(), sys));
  EXPECT_EQ(sys.HighestID, 2);
  EXPECT_EQ(f.Db->AddTown("b", 0, 0, {}, 0, 0, 0), 2);
  EXPECT_EQ(f.Db->Data(2).ItemId, 3);
  // The database still opens.
  f.Db->SetDBName(u"");  // one TGeoDB at a time has the database open
  TGeoDB again;
  again.SetDBName(f.Base());
  EXPECT_EQ(again.NumEntries(), 2);
}

// An add whose summary record a full disk cuts short raises, and leaves the summary a whole
// number of records: the database opens again with the entries it had.
TEST(GeoDBFullDisk, AnAddCutShortLeavesADatabaseThatOpens) {
  TGdbFixture f;
  for (const char* ext : test::kGdbExtensions)
    std::filesystem::copy_file(test::FixturePath(std::string("three") + ext), f.File(ext));
  f.Open();
  {
    // Room for 50 bytes of the fourth 120-byte record.
    const test::TFileSizeLimit Full(3 * 120 + 50);
    EXPECT_THROW(f.Db->AddTown("new town", 0, 0, {1, 2}, 0, 0, 0), EInOutError);
  }
  EXPECT_EQ(std::filesystem::file_size(f.File(".kytgds")), 3u * 120);
  EXPECT_EQ(f.Db->NumEntries(), 3);
  f.Db = std::make_unique<TGeoDB>();
  f.Open();
  test::ExpectFixtureEntries(*f.Db);
}

// A BLOB retrieved into a file on a full disk raises and leaves a previous file as it was.
TEST(GeoDBFullDisk, ABlobRetrievedOnAFullDiskLeavesThePreviousFile) {
  TGdbFixture f;
  for (const char* ext : test::kGdbExtensions)
    std::filesystem::copy_file(test::FixturePath(std::string("three") + ext), f.File(ext));
  f.Open();
  const test::TempDir Out;
  Out.Put("blob.bin", "the previous file");
  TMetaInfo Meta;
  {
    const test::TFileSizeLimit Full(1);
    EXPECT_THROW(f.Db->RetrieveBLOB(3, Out.U("blob.bin"), Meta), EInOutError);
  }
  EXPECT_EQ(Out.Get("blob.bin"), "the previous file");
  EXPECT_EQ(test::EntryNames(Out), std::vector<std::string>{"blob.bin"});
}

}  // namespace
}  // namespace kyt
