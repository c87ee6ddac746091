/*
 * Checks how components own, name, notify and copy one another. A probe component writes its
 * deletion to a log and keeps the notifications and Loaded calls it gets, so a test can read what
 * happened to it. The log is reached through a plain pointer, so each test declares it before the
 * components, which are then destroyed first.
 */
#include "platform/classes/classes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Records its own deletion so that tests can see which components the owner freed.
class TProbe : public TComponent {
 public:
  KYT_CLASSNAME(TProbe)
  TProbe(TComponent* AOwner, std::vector<std::string>* Log, std::string Id)
      : TComponent(AOwner), FLog(Log), FId(std::move(Id)) {}
  ~TProbe() override { FLog->push_back("delete " + FId); }
  void Assign(TPersistent* Source) override {
    // A null Source fails this cast as well, so it reaches the base class like a source of another
    // class.
    if (auto* p = dynamic_cast<TProbe*>(Source)) {
      // The added mark shows that this override ran: assigning from "a" gives "a'", not "a".
      FId = p->FId + "'";
      return;
    }
    TComponent::Assign(Source);
  }
  const std::string& Id() const { return FId; }
  int LoadedCalls = 0;
  std::vector<std::pair<TComponent*, TOperation>> Notes;

 protected:
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // On opRemove the component is going away, so the stored pointer serves for comparison only.
    Notes.emplace_back(AComponent, Operation);
  }

 private:
  std::vector<std::string>* FLog;
  std::string FId;
};

TEST(Component, OwnerDeletesWhatItOwns) {
  std::vector<std::string> log;
  {
    auto owner = std::make_unique<TComponent>(nullptr);
    new TProbe(owner.get(), &log, "a");
    auto* b = new TProbe(owner.get(), &log, "b");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(b->Owner(), owner.get());
    EXPECT_EQ(b->ComponentIndex(), 1);
  }
  ASSERT_EQ(log.size(), 2u);
  // The last one added goes first: b at index 1, then a at index 0.
  EXPECT_EQ(log[0], "delete b");
  EXPECT_EQ(log[1], "delete a");
}

TEST(Component, EarlyDeleteRemovesItselfFromOwner) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  auto* a = new TProbe(&owner, &log, "a");
  auto* b = new TProbe(&owner, &log, "b");
  // The owner must forget a here, or it would delete it again at the end of the test. Then b moves
  // from index 1 to 0, and index 1 is out of range.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_THROW(owner.Components(1), EListError);
}

TEST(Component, NamesAreIdentifiersUniqueWithinOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(u"Edit1");
  EXPECT_EQ(owner.FindComponent(u"EDIT1"), a);
  // Names that differ only in case clash, and the message keeps the spelling asked for.
  KYT_EXPECT_RAISES(b->SetName(u"edit1"), EComponentError,
                    u"A component named edit1 already exists");
  EXPECT_THROW(b->SetName(u"1abc"), EComponentError);
  EXPECT_THROW(b->SetName(u"a b"), EComponentError);
  b->SetName(u"_x9");
  EXPECT_EQ(b->Name(), u"_x9");
  // The empty name is accepted although it is no identifier.
  b->SetName(u"");
  EXPECT_EQ(b->Name(), u"");
}

TEST(Component, DesignModeIsInheritedAndLoadingCallsLoaded) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  // Set before p exists, so p takes the state on from its owner; clearing it below reaches p when
  // it is already owned.
  owner.SetDesigning(true);
  auto* p = new TProbe(&owner, &log, "p");
  EXPECT_TRUE(p->ComponentState().Contains(csDesigning));
  owner.BeginLoading();
  EXPECT_TRUE(p->ComponentState().Contains(csLoading));
  owner.EndLoading();
  EXPECT_FALSE(p->ComponentState().Contains(csLoading));
  EXPECT_EQ(p->LoadedCalls, 1);
  owner.SetDesigning(false);
  EXPECT_FALSE(p->ComponentState().Contains(csDesigning));
}

TEST(Component, FreeNotificationTellsTheOtherSide) {
  std::vector<std::string> log;
  TProbe watcher(nullptr, &log, "w");
  auto* watched = new TProbe(nullptr, &log, "x");
  // Neither probe has an owner, so the notice can come only through this registration.
  watcher.FreeNotification(watched);
  delete watched;
  ASSERT_FALSE(watcher.Notes.empty());
  EXPECT_EQ(watcher.Notes.back().first, watched);
  EXPECT_EQ(watcher.Notes.back().second, opRemove);
}

TEST(Persistent, AssignAndAssignmentError) {
  std::vector<std::string> log;
  TProbe a(nullptr, &log, "a"), b(nullptr, &log, "b");
  b.Assign(&a);
  EXPECT_EQ(b.Id(), "a'");
  TComponent plain(nullptr);
  KYT_EXPECT_RAISES(b.Assign(&plain), EConvertError, u"Cannot assign a TComponent to a TProbe");
  KYT_EXPECT_RAISES(plain.Assign(nullptr), EConvertError, u"Cannot assign a nil to a TComponent");
}

}  // namespace
}  // namespace kyt
