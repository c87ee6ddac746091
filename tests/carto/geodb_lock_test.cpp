// One TGeoDB at a time has a database open: a second one, in this process or another, is
// refused while the first holds it, so that two writers never lose each other's entries or
// leave a database that no longer opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "carto/KYT_GeoDB.h"
#include "tests/carto/geodb_support.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::TGdbFixture;

std::string BusyMessage(const TGdbFixture& f) {
  return "Component \"GeoDB\": DBName: " + f.File(".kytgds") +
         ": the database is open in another TGeoDB.";
}

TEST(GeoDBLock, ASecondObjectOfTheProcessIsRefusedWhileTheFirstHoldsTheDatabase) {
  TGdbFixture f;
  f.Open();
  f.Db->AddTown("first", 0, 0, {1, 2}, 0, 0, 0);
  TGeoDB Second;
  Second.SetName(u"GeoDB");
  KYT_EXPECT_RAISES(Second.SetDBName(f.Base()), EKYTGeoDBError, BusyMessage(f));
  EXPECT_EQ(Second.DBName(), u"");
  // The first goes on; once it has closed, the second opens and sees every add.
  f.Db->AddTown("second", 0, 0, {3, 4}, 0, 0, 0);
  f.Db->SetDBName(u"");
  Second.SetDBName(f.Base());
  EXPECT_EQ(Second.NumEntries(), 2);
  // Closing by destruction frees the database as well.
  Second.SetDBName(u"");
  {
    TGeoDB Third;
    Third.SetDBName(f.Base());
  }
  f.Open();
  EXPECT_EQ(f.Db->NumEntries(), 2);
}

TEST(GeoDBLock, AnotherProcessIsRefusedWhileOneHoldsTheDatabase) {
  TGdbFixture f;
  f.Open();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 1;
    try {
      TGeoDB Other;
      Other.SetName(u"GeoDB");
      Other.SetDBName(f.Base());
    } catch (const EKYTGeoDBError& e) {
      code = e.Message() == Utf8ToString(BusyMessage(f)) ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two processes each add 200 towns, opening the database until it is theirs: every town is
// there afterwards, each under an id of its own.
TEST(GeoDBLock, TwoProcessesAddingToOneDatabaseLoseNoEntry) {
  TGdbFixture f;
  f.Open();
  f.Db->SetDBName(u"");
  auto AddTowns = [&f](const char* Prefix) {
    TGeoDB Db;
    Db.SetName(u"GeoDB");
    for (int i = 0; i < 200; ++i) {
      for (;;) {
        try {
          Db.SetDBName(f.Base());
          break;
        } catch (const EKYTGeoDBError&) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
      const std::string Name = Prefix + std::to_string(i);
      Db.AddTown(Name.c_str(), 0, 0, {1, 2}, 0, 0, 0);
      Db.SetDBName(u"");
    }
  };
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 0;
    try {
      AddTowns("child ");
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  AddTowns("parent ");
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  f.Open();
  ASSERT_EQ(f.Db->NumEntries(), 400);
  std::set<Integer> Ids;
  for (Integer n = 1; n <= 400; ++n) {
    Ids.insert(f.Db->Data(n).ItemId);
  }
  EXPECT_EQ(Ids.size(), 400u);
}

// Opens the database Base as soon as no other TGeoDB holds it, adds a town named Name and
// closes it again.
void AddTownWhenFree(const String& Base, const char* Name) {
  TGeoDB Db;
  Db.SetName(u"GeoDB");
  // Refusals because the other holds it end within a few seconds; any other stays.
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    try {
      Db.SetDBName(Base);
      break;
    } catch (const EKYTGeoDBError&) {
      if (std::chrono::steady_clock::now() > Until) throw;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  Db.AddTown(Name, 0, 0, {1, 2}, 0, 0, 0);
  Db.SetDBName(u"");
}

// Two processes open a database that does not exist yet at the same moment, each adding one
// town, round after round: the one that comes second finds the first one's town, never a
// database made anew under it.
TEST(GeoDBLock, TwoProcessesMakingOneNewDatabaseLoseNoEntry) {
  const test::TempDir Dir;
  constexpr int kRounds = 60;
  const auto Base = [&Dir](int Round) { return Dir.U("db" + std::to_string(Round)); };
  // Each round the child says it is ready and waits for the parent's word, so that both start
  // together.
  int Ready[2], Go[2];
  ASSERT_EQ(::pipe(Ready), 0);
  ASSERT_EQ(::pipe(Go), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(Ready[0]);
    ::close(Go[1]);
    int code = 0;
    try {
      for (int r = 0; r < kRounds && code == 0; ++r) {
        char c = 0;
        if (::write(Ready[1], &c, 1) != 1 || ::read(Go[0], &c, 1) != 1) code = 2;
        if (code == 0) AddTownWhenFree(Base(r), "child");
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
      code = 1;
    }
    ::_exit(code);
  }
  ::close(Ready[1]);
  ::close(Go[0]);
  for (int r = 0; r < kRounds; ++r) {
    char c = 0;
    if (::read(Ready[0], &c, 1) != 1 || ::write(Go[1], &c, 1) != 1) break;
    AddTownWhenFree(Base(r), "parent");
  }
  ::close(Ready[0]);
  ::close(Go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int r = 0; r < kRounds; ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    TGeoDB Db;
    Db.SetDBName(Base(r));
    ASSERT_EQ(Db.NumEntries(), 2);
    std::set<std::string> Names;
    for (Integer n = 1; n <= 2; ++n) Names.insert(std::string(Db.Data(n).Name.View()));
    EXPECT_EQ(Names, (std::set<std::string>{"child", "parent"}));
  }
}

// While one process collects the garbage of its database over and over (which puts a new
// summary file in the old one's place, and the lock moves to it), another process trying to
// open the database is refused every time.
TEST(GeoDBLock, AnotherProcessIsRefusedWhileOneCollectsGarbage) {
  TGdbFixture f;
  f.Open();
  f.Db->AddTown("town", 0, 0, {1, 2}, 0, 0, 0);
  int Done[2];
  ASSERT_EQ(::pipe(Done), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(Done[1]);
    ::fcntl(Done[0], F_SETFL, O_NONBLOCK);
    int code = 0;
    char c = 0;
    while (code == 0 && ::read(Done[0], &c, 1) < 0) {
      try {
        TGeoDB Other;
        Other.SetName(u"GeoDB");
        Other.SetDBName(f.Base());
        code = 1;  // opened while the parent held it
      } catch (const EKYTGeoDBError&) {
      } catch (...) {
        code = 2;
      }
    }
    ::_exit(code);
  }
  ::close(Done[0]);
  for (int i = 0; i < 150; ++i) f.Db->GarbageCollection();
  ASSERT_EQ(::write(Done[1], "x", 1), 1);
  ::close(Done[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(f.Db->NumEntries(), 1);
}

}  // namespace
}  // namespace kyt
