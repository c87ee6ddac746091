/*
 * Pins down the basic contract of TVector: size, element access, range correction, checksum,
 * copying and the events that go with them. Most tests build a vector, attach a TEventRecorder to
 * it, run one operation and compare both the elements and the recorded event list. The recorder
 * goes on after the setup, so building the vector leaves no events in the list. Elements are
 * numbered from 1, and the size stays at 1 or more throughout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "container_events.h"
#include "container_test_util.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

using test::Elements;
using test::MakeVector;
using test::Seq;
using test::TEventRecorder;

TEST(VectorCore, NewVectorHoldsOneZero) {
  TVector v(nullptr);
  EXPECT_EQ(v.NrOfElem(), 1);
  EXPECT_EQ(v.GetVal(1), 0.0);
  // IsEmpty is a flag, not a count: it is true here although one element exists.
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.ClassName(), u"TVector");
}

TEST(VectorCore, ResizeKeepsLeadingElementsAndNotifies) {
  struct Case {
    const char* Name;
    Integer NewSize;
    bool Result;
    std::vector<Double> After;
    std::vector<std::string> Events;
  };
  // Sizes below 1 are refused with false, while the current size succeeds silently. A real change
  // raises "change" before "resize", and growth from 3 to 5 fills elements 4 and 5 with 0.
  const std::vector<Case> Cases = {
      {"zero", 0, false, {1, 2, 3}, {}},
      {"negative", -3, false, {1, 2, 3}, {}},
      {"same size", 3, true, {1, 2, 3}, {}},
      {"grow", 5, true, {1, 2, 3, 0, 0}, {"change", "resize"}},
      {"shrink", 2, true, {1, 2}, {"change", "resize"}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto v = MakeVector({1, 2, 3});
    TEventRecorder Rec(*v);
    EXPECT_EQ(v->Resize(c.NewSize), c.Result);
    EXPECT_EQ(Elements(*v), c.After);
    EXPECT_EQ(v->NrOfElem(), static_cast<Integer>(c.After.size()));
    EXPECT_EQ(Rec.Events(), c.Events);
  }
}

TEST(VectorCore, SizeSetterIgnoresZeroAndCurrentSize) {
  auto v = MakeVector({1, 2});
  TEventRecorder Rec(*v);
  v->SetNrOfElem(0);
  v->SetVecSize(2);
  EXPECT_EQ(v->NrOfElem(), 2);
  EXPECT_TRUE(Rec.Events().empty());
  v->SetNrOfElem(4);
  EXPECT_EQ(v->NrOfElem(), 4);
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize"}));
}

TEST(VectorCore, AccessOutsideReadsZeroAndWritesNothing) {
  auto v = MakeVector({5, 6});
  // The flag is set first so that the refused writes below can be seen to leave it alone; the
  // valid write to element 2 then clears it.
  v->SetIsEmpty(true);
  TEventRecorder Rec(*v);
  for (const Integer i : {0, -1, 3, 2147483647}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v->GetVal(i), 0.0);
    v->SetVal(i, 9.0);
  }
  EXPECT_EQ(Elements(*v), (std::vector<Double>{5, 6}));
  EXPECT_TRUE(v->IsEmpty());
  EXPECT_TRUE(Rec.Events().empty());
  v->SetElem(2, 7.0);
  EXPECT_EQ(v->Elem(2), 7.0);
  EXPECT_FALSE(v->IsEmpty());
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(VectorCore, MakeValidElemRange) {
  struct Case {
    Integer Lo, Hi;
    Integer ExpLo, ExpHi, Result;
  };
  // With 10 elements, (0, 0) means the whole vector and gives 0, as does merely swapping (7, 2).
  // Moving a bound gives -1: (20, -5) is swapped to (-5, 20), then clipped to (1, 10).
  const std::vector<Case> Cases = {
      {0, 0, 1, 10, 0}, {7, 2, 2, 7, 0},  {0, 20, 1, 10, -1},   {20, -5, 1, 10, -1},
      {3, 3, 3, 3, 0},  {0, 5, 1, 5, -1}, {11, 11, 10, 10, -1}, {1, 10, 1, 10, 0},
  };
  TVector v(nullptr);
  v.Resize(10);
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Lo << ", " << c.Hi);
    // The call corrects both bounds in place, so it needs copies of the constant case.
    Integer Lo = c.Lo, Hi = c.Hi;
    EXPECT_EQ(v.MakeValidElemRange(Lo, Hi), c.Result);
    EXPECT_EQ(Lo, c.ExpLo);
    EXPECT_EQ(Hi, c.ExpHi);
  }
}

TEST(VectorCore, CRCofDataIsTheCrc32OfEachByteLane) {
  // Expected texts: zlib.crc32 of the k-th bytes of struct.pack('<d', x) of every element,
  // '%08X' per lane k = 0..7 (python3).
  struct Case {
    std::vector<Double> Values;
    const char16_t* Crc;
  };
  // 1.0 is 3FF0000000000000 in hex and -2.5 is C004000000000000. Stored low byte first, lanes 0 to
  // 5 hold two zero bytes and share one CRC; lanes 6 and 7 differ.
  const std::vector<Case> Cases = {
      {{0.0}, u"D202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8DD202EF8D"},
      {{1.0, -2.5}, u"41D912FF41D912FF41D912FF41D912FF41D912FF41D912FF5208375B8263FA73"},
      {{1.0, 3.0, 2.0, 4.0}, u"2144DF1C2144DF1C2144DF1C2144DF1C2144DF1C2144DF1CB48688677F33B4BE"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Values.size());
    EXPECT_EQ(MakeVector(c.Values)->CRCofData(), c.Crc);
  }
  TVector Fresh(nullptr);
  EXPECT_EQ(Fresh.CRCofData(), Cases[0].Crc);
}

TEST(VectorCore, AssignCopiesValuesFlagAndHandlersWithoutEvents) {
  auto a = MakeVector({1, 2, 3});
  a->SetIsEmpty(true);
  TEventRecorder RecA(*a);
  TVector b(nullptr);
  TEventRecorder RecB(b);
  b.Assign(a.get());
  EXPECT_EQ(Elements(b), (std::vector<Double>{1, 2, 3}));
  EXPECT_TRUE(b.IsEmpty());
  // Assign also hands a's handlers to b, so a stray event could land in either recorder.
  EXPECT_TRUE(RecA.Events().empty());
  EXPECT_TRUE(RecB.Events().empty());
  // Afterwards b calls the handler that a had when it was assigned.
  int Calls = 0;
  a->OnChange = [&Calls](TObject*) { ++Calls; };
  b.Assign(a.get());
  b.SetVal(1, 5.0);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(a->GetVal(1), 1.0);
}

TEST(VectorCore, AssignFromAnotherClassRaisesConvertError) {
  TVector v(nullptr);
  TMatrix m(nullptr);
  KYT_EXPECT_RAISES(v.Assign(&m), EConvertError, "Cannot assign a TMatrix to a TVector");
  KYT_EXPECT_RAISES(v.AssignTo(&m), EConvertError, "Cannot assign a TVector to a TMatrix");
  TVector w(nullptr);
  w.Resize(3);
  // The argument is the target: w shrinks from 3 elements to v's single one.
  v.AssignTo(&w);
  EXPECT_EQ(w.NrOfElem(), 1);
}

TEST(VectorCore, CloneNotifiesResizeEachElementAndEnd) {
  auto Src = MakeVector({4, 3, 2, 1});
  Src->OnChange = [](TObject*) { FAIL() << "the source must not change"; };
  auto v = MakeVector({9, 9});
  TEventRecorder Rec(*v);
  v->Clone(Src.get());
  EXPECT_EQ(Elements(*v), (std::vector<Double>{4, 3, 2, 1}));
  // Growing from 2 to 4 elements gives seven events: two for the resize, four for the elements and
  // a closing change.
  EXPECT_EQ(Rec.Events(),
            Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 4), {"change"}}));
  Rec.Clear();
  v->Clone(nullptr);
  EXPECT_TRUE(Rec.Events().empty());
  EXPECT_EQ(v->NrOfElem(), 4);
}

}  // namespace
}  // namespace kyt
