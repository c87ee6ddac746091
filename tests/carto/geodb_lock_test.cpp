// One TGeoDB at a time has a database open: a second one, in this process or another, is
// refused while the first holds it, so that two writers never lose each other's entries or
// leave a database that no longer opens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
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

}  // namespace
}  // namespace kyt
