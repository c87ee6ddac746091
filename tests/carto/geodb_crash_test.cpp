// TGeoDB killed with SIGKILL at every file step of a workload. A child process (fork) runs a
// fixed sequence of operations and ends itself just before its n-th file step (a file created
// or emptied, a write, a truncation, a rename, a removal, counted through the file layer's test
// hook), for every n in turn and once without a kill. The parent then opens the database and
// checks it against a model kept by the test: every operation the child finished is there, and
// the one it was in is there wholly or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_GeoDB_format.h"
#include "tests/carto/geodb_support.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TModel;
using test::TModelEntry;

// One operation of a workload and what it does to the model.
struct TOp {
  const char* what;
  std::function<void(TGeoDB&)> run;
  std::function<void(TModel&)> change;
};

// The step hook: counts file steps and kills the process before step gKillAt.
int gSteps = 0;
int gKillAt = 0;
void CountStep() {
  if (++gSteps == gKillAt) ::kill(::getpid(), SIGKILL);
}

// Opens the database at Base and runs the operations from number First on; each one finished
// is reported as one byte on Fd (none when Fd is -1). Boundary, when set, is called after the
// opening with 0 and after operation j with j + 1.
void RunOps(const String& Base, const std::vector<TOp>& Ops, std::size_t First, int Fd,
            const std::function<void(std::size_t)>& Boundary = {}) {
  TGeoDB db;
  db.SetDBName(Base);
  if (Boundary) Boundary(First);
  for (std::size_t j = First; j < Ops.size(); ++j) {
    Ops[j].run(db);
    const char done = 1;
    if (Fd >= 0 && ::write(Fd, &done, 1) != 1) ::_exit(4);
    if (Boundary) Boundary(j + 1);
  }
}

// ---- model entries ----

TModelEntry Town(const std::string& Name, Single Lat, Single Long) {
  TModelEntry e;
  e.name = Name;
  e.kind = gitTown;
  e.box[0] = e.box[1] = Lat;
  e.box[2] = e.box[3] = Long;
  return e;
}

TModelEntry Polygon(const std::string& Name, TgdbItem Kind, const TgdbPolygon& Points) {
  TModelEntry e;
  e.name = Name;
  e.kind = Kind;
  e.points = Points;
  // The box of no points: LatLow 90, LatHigh -90, LongLow 180, LongHigh -180.
  e.box[0] = 90, e.box[1] = -90, e.box[2] = 180, e.box[3] = -180;
  for (const TSCoords& p : Points) {
    e.box[0] = std::min(e.box[0], p.Latit);
    e.box[1] = std::max(e.box[1], p.Latit);
    e.box[2] = std::min(e.box[2], p.Longit);
    e.box[3] = std::max(e.box[3], p.Longit);
  }
  return e;
}

std::string Bytes(std::size_t n, unsigned Seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + Seed * 17) % 251);
  return s;
}

TgdbPolygon Points(int n, Single From) {
  TgdbPolygon p;
  for (int i = 0; i < n; ++i) p.push_back({From + i, 2 * From - i});
  return p;
}

TMetaInfo Meta(const char* Caption) {
  TMetaInfo m;
  m.Caption = Caption;
  return m;
}

// Adds e (given its id by the model) through test::Apply.
TOp AddOp(const char* What, TModelEntry e) {
  return {What, [e](TGeoDB& db) { test::Apply(db, 0, e); },
          [e](TModel& m) {
            TModelEntry x = e;
            x.id = ++m.highest;
            m.entries.push_back(x);
          }};
}

TOp ReplaceOp(const char* What, Integer Entry, TModelEntry e) {
  return {What, [=](TGeoDB& db) { test::Apply(db, Entry, e); },
          [=](TModel& m) {
            TModelEntry x = e;
            x.id = m.entries[Entry - 1].id;
            m.entries[Entry - 1] = x;
          }};
}

TOp DeleteOp(const char* What, Integer Entry) {
  return {What, [=](TGeoDB& db) { db.DeleteData(Entry); },
          [=](TModel& m) {
            m.entries[Entry - 1] = m.entries.back();
            m.entries.pop_back();
          }};
}

// A BLOB from memory with a meta record, bounds (1, 2, 3, 4).
TOp AddMemoryBlobOp(const char* What, const std::string& Name, const std::string& Data) {
  return {What,
          [=](TGeoDB& db) {
            db.AddBLOB(Utf8ToString(Name), 1, 2, 1, 2, 3, 4, 0, 0, 0, Meta("cap"), Data.data(),
                       static_cast<Integer>(Data.size()));
          },
          [=](TModel& m) {
            TModelEntry e;
            e.id = ++m.highest;
            e.name = Name;
            e.kind = gitBLOB;
            e.box[0] = 1, e.box[1] = 2, e.box[2] = 3, e.box[3] = 4;
            e.blob = Data;
            e.metaKnown = true;
            e.caption = "cap";
            m.entries.push_back(e);
          }};
}

TOp UpdateBasicDataOp(const char* What, Integer Entry, const std::string& Name, Single Lat) {
  return {What,
          [=](TGeoDB& db) {
            TgdbData d = db.Data(Entry);
            d.Name = TgdbName(Name);
            d.LatLow = d.LatHigh = Lat;
            db.UpdateBasicData(Entry, d);
          },
          [=](TModel& m) {
            m.entries[Entry - 1].name = Name;
            m.entries[Entry - 1].box[0] = m.entries[Entry - 1].box[1] = Lat;
          }};
}

TOp LazyWriteOp(bool On) {
  return {On ? "LazyWrite on" : "LazyWrite off", [On](TGeoDB& db) { db.SetLazyWrite(On); },
          [](TModel&) {}};
}

// A child that runs the workload up to its kill point.
struct TChild {
  pid_t pid;
  int fd;  // read end of the pipe on which it reports finished operations
  int kill;
  std::size_t first;  // the operation it began with
  std::string folder;
};

// Forks a child that opens the database in Folder and runs the operations from First on, its
// file steps counted from FirstStep (those before it were made by the operations before First,
// whose files the folder holds), and kills itself before step Kill.
TChild StartChild(const std::string& Folder, const std::vector<TOp>& Ops, std::size_t First,
                  int FirstStep, int Kill) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    gSteps = FirstStep;
    gKillAt = Kill;
    // The opening of a resumed folder changes nothing (its files are consistent).
    detail::GdbFileStepHook = &CountStep;
    try {
      RunOps(Utf8ToString(Folder + "/db"), Ops, First, fds[1]);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0], Kill, First, Folder};
}

// Waits for the child; its exit status and the number of operations it finished.
int FinishChild(const TChild& C, std::size_t& Done) {
  Done = C.first;
  char buf[64];
  for (ssize_t n; (n = ::read(C.fd, buf, sizeof buf)) != 0;) {
    if (n > 0) Done += static_cast<std::size_t>(n);
    if (n < 0 && errno != EINTR) break;
  }
  ::close(C.fd);
  int status = 0;
  while (::waitpid(C.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Checks the database a child left behind.
void CheckOutcome(const TChild& C, int Status, std::size_t Done, int Total,
                  const std::vector<TOp>& Ops, const std::vector<TModel>& States) {
  SCOPED_TRACE("killed before step " + std::to_string(C.kill) + " of " + std::to_string(Total) +
               ", in " +
               (Done < Ops.size() ? std::string("\"") + Ops[Done].what + "\"" : "the end"));
  if (C.kill <= Total) {
    ASSERT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL) << "status " << Status;
  } else {
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "status " << Status;
    ASSERT_EQ(Done, Ops.size());
  }
  const String base = Utf8ToString(C.folder + "/db");
  TGeoDB db;
  try {
    db.SetDBName(base);
  } catch (const std::exception& e) {
    FAIL() << "does not open: " << e.what();
  }
  // The finished operations, and the one in progress wholly or not at all.
  const std::string before = test::DiffFromModel(db, States[Done], true);
  const std::string after =
      Done + 1 < States.size() ? test::DiffFromModel(db, States[Done + 1], true) : before;
  EXPECT_TRUE(before.empty() || after.empty())
      << "against the state before it: " << before << "; after it: " << after;
  TgdbSystemData sys;
  ASSERT_TRUE(ReadSystemInformation(base, sys));
  const Integer next = States[std::min(Done + 1, States.size() - 1)].highest;
  EXPECT_TRUE(sys.HighestID == States[Done].highest || sys.HighestID == next)
      << "highest id " << sys.HighestID;
  // Opening left the seven files and nothing else, and a consistent set: it takes one more
  // entry and opens again with it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(C.folder),
                          std::filesystem::directory_iterator()),
            7);
  const Integer n = db.NumEntries();
  EXPECT_EQ(db.AddTown("later", 0, 0, TSCoords{5, 6}, 0, 0, 0), n + 1);
  db.SetDBName(u"");
  db.SetDBName(base);
  EXPECT_EQ(db.NumEntries(), n + 1);
  EXPECT_EQ(db.Data(n + 1).Name.View(), "later");
}

// Runs the workload once in this process to count its file steps, then once per kill point
// in a child, each in a fresh folder that Prepare fills first (nothing for a new database),
// and checks every outcome. With Resume (for workloads whose files are consistent between
// operations, that is without LazyWrite), a child starts with the files as they were before
// the operation it is to be killed in, instead of running the ones before it again. A few
// children run at once: a process forked under the sanitizers takes tens of milliseconds.
void KillAtEveryStep(const test::TempDir& Dir, const std::vector<TOp>& Ops,
                     const std::function<void(const std::string& Folder)>& Prepare,
                     const TModel& Start, bool Resume) {
  std::vector<TModel> states{Start};
  for (const TOp& op : Ops) {
    states.push_back(states.back());
    op.change(states.back());
  }
  auto newFolder = [&](const std::string& name) {
    Dir.Dir(name);
    return Dir.Path(name);
  };
  // boundary[j]: the number of file steps before operation j (after the opening).
  std::vector<int> boundary(Ops.size() + 1);
  {
    const std::string folder = newFolder("count");
    Prepare(folder);
    test::ScopedValue hook(detail::GdbFileStepHook, &CountStep);
    gSteps = 0;
    gKillAt = 0;
    RunOps(Utf8ToString(folder + "/db"), Ops, 0, -1, [&](std::size_t j) {
      boundary[j] = gSteps;
      if (!Resume) return;
      const std::string snap = newFolder("before" + std::to_string(j));
      for (const char* ext : test::kGdbExtensions)
        std::filesystem::copy_file(folder + "/db" + ext, snap + "/db" + ext);
    });
    TGeoDB db;
    db.SetDBName(Utf8ToString(folder + "/db"));
    ASSERT_EQ(test::DiffFromModel(db, states.back(), true), "") << "the workload without a kill";
  }
  const int total = boundary.back();
  ASSERT_GT(total, 0);
  constexpr std::size_t kRunning = 4;
  std::deque<TChild> running;
  auto finishOne = [&] {
    const TChild c = running.front();
    running.pop_front();
    std::size_t done;
    const int status = FinishChild(c, done);
    if (!testing::Test::HasFailure()) CheckOutcome(c, status, done, total, Ops, states);
    std::filesystem::remove_all(c.folder);
  };
  for (int kill = 1; kill <= total + 1; ++kill) {
    if (running.size() == kRunning) finishOne();
    // With Resume, the child starts at the operation whose steps include this one; the
    // opening's steps come before the first operation's.
    const bool resume = Resume && kill > boundary[0];
    std::size_t first = 0;
    while (resume && first + 1 < Ops.size() && boundary[first + 1] < kill) ++first;
    const std::string folder = newFolder("kill" + std::to_string(kill));
    if (resume) {
      for (const char* ext : test::kGdbExtensions) {
        std::filesystem::copy_file(Dir.Path("before" + std::to_string(first)) + "/db" + ext,
                                   folder + "/db" + ext);
      }
    } else {
      Prepare(folder);
    }
    running.push_back(StartChild(folder, Ops, first, resume ? boundary[first] : 0, kill));
  }
  while (!running.empty()) finishOne();
}

void NoFiles(const std::string&) {}

// Flushes change nothing for a killed process; without them the test runs in seconds.
class GeoDBCrash : public testing::Test {
 protected:
  test::ScopedValue<bool> noFlush{detail::GdbSkipFlush, true};
  test::TempDir dir;
};

TOp UpdateMetaInfoOp(const char* What, Integer Entry, const char* Caption) {
  return {What,
          [=](TGeoDB& db) {
            TMetaInfo m;
            if (db.GetMetaInfo(Entry, m)) {
              m.Caption = Caption;
              db.UpdateMetaInfo(Entry, m);
            }
          },
          [=](TModel& m) { m.entries[Entry - 1].caption = Caption; }};
}

// Each operation that writes: the system record, appends, in-place summary records, the five
// index files, and the cut of a delete.
TEST_F(GeoDBCrash, MixedWorkloadWithoutLazyWrite) {
  const std::string source = Bytes(5000, 7);
  dir.Put("source.txt", source);
  const String sourceName = dir.U("source.txt");
  const std::vector<TOp> ops = {
      {"SetDescription", [](TGeoDB& db) { db.SetDescription(u"crash test"); },
       [](TModel& m) { m.description = "crash test"; }},
      AddOp("AddTown", Town("Vienna", 48.25f, 16.25f)),
      AddOp("AddRiver", Polygon("Danube", gitRiver, Points(3, 40))),
      // 20000 bytes: two blocks of the data file.
      AddMemoryBlobOp("AddBLOB from memory", "doc.bin", Bytes(20000, 1)),
      ReplaceOp("ReplaceRiver", 2, Polygon("Danube", gitRiver, Points(2, 41))),
      UpdateMetaInfoOp("UpdateMetaInfo", 3, "changed"),
      UpdateBasicDataOp("UpdateBasicData", 1, "Wien", 47.5f),
      {"AddBLOB from a file with its original path",
       [=](TGeoDB& db) {
         db.AddBLOB(sourceName, u"stored.txt", u"c:\\orig\\stored.txt", 0, 0, 5, 6, 7, 8, 0, 0, 0,
                    Meta("file"));
       },
       [=](TModel& m) {
         TModelEntry e;
         e.id = ++m.highest;
         e.name = "stored.txt";
         e.kind = gitBLOB;
         e.box[0] = 5, e.box[1] = 6, e.box[2] = 7, e.box[3] = 8;
         e.blob = source;
         e.metaKnown = true;
         e.caption = "file";
         e.filePath = "c:\\orig\\stored.txt";
         m.entries.push_back(e);
       }},
      {"SetRevision", [](TGeoDB& db) { db.SetRevision(7); }, [](TModel& m) { m.revision = 7; }},
      DeleteOp("DeleteData in the middle", 2),
      DeleteOp("DeleteData of the last entry", 3),
  };
  KillAtEveryStep(dir, ops, NoFiles, TModel(), true);
}

// Adds of the other kinds, replaces (one from a file), updates and deletes in one LazyWrite
// session: the index files stay behind until its end.
TEST_F(GeoDBCrash, LazyWriteSession) {
  const std::string source = Bytes(17000, 9);
  dir.Put("other.bin", source);
  const String sourceName = dir.U("other.bin");
  const std::vector<TOp> ops = {
      LazyWriteOp(true),
      AddOp("AddBorder", Polygon("border", gitBorder, Points(4, 10))),
      AddOp("AddCity", Polygon("city", gitCity, Points(2, 11))),
      AddOp("AddLake", Polygon("lake", gitLake, Points(5, 12))),
      AddOp("AddRoad", Polygon("road", gitRoad, {})),
      AddOp("AddRoute", Polygon("route", gitRoute, Points(2, 13))),
      AddOp("AddTown", Town("a", 1, 2)),
      ReplaceOp("ReplaceTown over the road", 4, Town("Linz", 48.25f, 14.25f)),
      AddMemoryBlobOp("AddBLOB from memory", "c", Bytes(100, 3)),
      {"ReplaceBLOB from a file",
       [=](TGeoDB& db) {
         db.ReplaceBLOB(7, sourceName, u"x/other.bin", 0, 0, 1, 1, 1, 1, 0, 0, 0, Meta("other"));
       },
       [=](TModel& m) {
         TModelEntry& e = m.entries[6];
         e.name = "other.bin";
         e.box[0] = e.box[1] = e.box[2] = e.box[3] = 1;
         e.blob = source;
         e.caption = "other";
         e.filePath = StringToUtf8(sourceName);
       }},
      UpdateMetaInfoOp("UpdateMetaInfo", 7, "changed"),
      UpdateBasicDataOp("UpdateBasicData", 2, "renamed", -3),
      DeleteOp("DeleteData in the middle", 1),
      DeleteOp("DeleteData of the last entry", 6),
      LazyWriteOp(false),
  };
  KillAtEveryStep(dir, ops, NoFiles, TModel(), false);
}

// The collection of a database with rivers A (no points), B and C (10 points each) after A was
// deleted: C moved to entry 1, so the collection writes C's points first, at B's old place.
// Old summary with new data file would return B's points for C; a BLOB of two blocks and a
// replaced road add dead space.
TEST_F(GeoDBCrash, GarbageCollection) {
  TModel start;
  std::vector<TOp> setup = {
      AddOp("A", Polygon("A", gitRiver, {})),
      AddOp("B", Polygon("B", gitRiver, Points(10, 20))),
      AddOp("C", Polygon("C", gitRiver, Points(10, 30))),
      DeleteOp("delete A", 1),
      AddMemoryBlobOp("BLOB", "blob", Bytes(20000, 5)),
      AddOp("road", Polygon("road", gitRoad, Points(3, 1))),
      ReplaceOp("replace road", 4, Polygon("road", gitRoad, Points(2, 2))),
  };
  for (const TOp& op : setup) op.change(start);
  dir.Dir("template");
  RunOps(dir.U("template/db"), setup, 0, -1);
  const std::vector<TOp> ops = {
      {"GarbageCollection", [](TGeoDB& db) { db.GarbageCollection(); }, [](TModel&) {}},
  };
  KillAtEveryStep(
      dir, ops,
      [&](const std::string& folder) {
        for (const char* ext : test::kGdbExtensions)
          std::filesystem::copy_file(dir.Path("template/db") + ext, folder + "/db" + ext);
      },
      start, true);
}

}  // namespace
}  // namespace kyt
