// The chart settings objects TCrossHair and TDTLabel: start values, notifications, Assign.
#include <gtest/gtest.h>

#include "core/KYT_kytbase.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// The stored layer starts at 0, a value the setter can't bring back: SetCrossHLayer keeps 1 or 2,
// so the 0 passed in by the first case is stored as 1.
TEST(CrossHair, StartsAtZeroAndLayerIsClampedToOneOrTwo) {
  TCrossHair ch;
  EXPECT_EQ(ch.PosX(), 0.0);
  EXPECT_EQ(ch.PosY(), 0.0);
  EXPECT_EQ(ch.Color(), 0);
  EXPECT_EQ(ch.Mode(), chOff);
  EXPECT_EQ(ch.LineType(), psSolid);
  EXPECT_EQ(ch.LineWid(), 0);
  EXPECT_EQ(ch.Layer(), 0);
  int n = 0;
  ch.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &ch);
    ++n;
  };
  struct Case {
    Integer In, Stored;
  };
  const Case cases[] = {{0, 1}, {7, 2}, {-5, 1}, {1, 1}, {2, 2}};
  for (const Case& c : cases) {
    // Counting from the value before each call shows exactly one notification per call. The case
    // {1, 1} follows -5, which was already stored as 1, so it also proves that an unchanged layer
    // notifies.
    const int before = n;
    ch.SetCrossHLayer(c.In);
    EXPECT_EQ(ch.Layer(), c.Stored) << c.In;
    EXPECT_EQ(n, before + 1);
  }
}

TEST(CrossHair, SettersNotifyEvenWithoutChangeButSetPosOnlyOnChange) {
  TCrossHair ch;
  int n = 0;
  ch.OnChange = [&](TObject*) { ++n; };
  ch.SetCrossHColor(0);  // the current colour still notifies
  ch.SetCrossHPosX(0);
  ch.SetCrossHPosY(0);
  ch.SetCrossHMode(chOff);
  ch.SetCrossHLineType(psSolid);
  ch.SetCrossHLineWid(0);
  // Six setter calls, each repeating the start value, give six notifications, whereas SetPos below
  // compares with the stored coordinates first.
  EXPECT_EQ(n, 6);
  ch.SetPos(0, 0);  // the current coordinates: no notification
  EXPECT_EQ(n, 6);
  ch.SetPos(0, 2.5);  // only y changes: one notification
  EXPECT_EQ(n, 7);
  EXPECT_EQ(ch.PosY(), 2.5);
  ch.SetPos(1.5, 3.5);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(ch.PosX(), 1.5);
  EXPECT_EQ(ch.PosY(), 3.5);
}

TEST(CrossHair, AssignCopiesEveryFieldAndTheHandler) {
  TCrossHair a, b;
  int n = 0;
  a.SetCrossHColor(clRed);
  a.SetCrossHMode(chBoth);
  a.SetCrossHLineType(psDot);
  a.SetCrossHLineWid(3);
  a.SetCrossHLayer(2);
  a.SetPos(4, 5);
  // The handler is attached after the setters have run, so n is still 0 and a count after Assign
  // could only come from Assign itself.
  a.OnChange = [&](TObject*) { ++n; };
  b.Assign(&a);  // no notification
  EXPECT_EQ(n, 0);
  EXPECT_EQ(b.Color(), clRed);
  EXPECT_EQ(b.Mode(), chBoth);
  EXPECT_EQ(b.LineType(), psDot);
  EXPECT_EQ(b.LineWid(), 3);
  EXPECT_EQ(b.Layer(), 2);
  EXPECT_EQ(b.PosX(), 4.0);
  EXPECT_EQ(b.PosY(), 5.0);
  // Both now notify the same handler.
  a.SetCrossHLineWid(1);
  // The copied handler captures the same n by reference, so one call on a and one on b make 2.
  b.SetCrossHLineWid(1);
  EXPECT_EQ(n, 2);
  TCrossHair c;
  a.AssignTo(&c);
  EXPECT_EQ(c.Layer(), 2);
  TDTLabel l;
  // The message names the source first and the target second, whether the copy is started by
  // Assign or by AssignTo.
  KYT_EXPECT_RAISES(c.Assign(&l), EConvertError, "Cannot assign a TDTLabel to a TCrossHair");
  KYT_EXPECT_RAISES(a.AssignTo(&l), EConvertError, "Cannot assign a TCrossHair to a TDTLabel");
}

TEST(DTLabel, StartValues) {
  TDTLabel l;
  EXPECT_EQ(l.TimeFormat(), tfHHMMSS);
  EXPECT_EQ(l.DateSeparator(), u'.');
  EXPECT_EQ(l.TimeSeparator(), u':');
  EXPECT_EQ(l.YearLength(), ylYYYY);
  EXPECT_FALSE(l.MonthName());
  EXPECT_EQ(l.DateOrder(), doYYMMDD);
  EXPECT_EQ(l.DateForTime(), dtOnePerChart);
}

TEST(DTLabel, WhichSettersNotifyWithoutChange) {
  TDTLabel l;
  int n = 0;
  l.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &l);
    ++n;
  };
  // Same values: only the date order and the time format notify.
  l.SetDateSeparator(u'.');
  l.SetTimeSeparator(u':');
  l.SetYearLength(ylYYYY);
  l.SetDateForTime(dtOnePerChart);
  l.SetMonthName(false);
  EXPECT_EQ(n, 0);
  l.SetDAteOrder(doYYMMDD);
  l.SetTimeFormat(tfHHMMSS);
  EXPECT_EQ(n, 2);
  // New values: every setter notifies once.
  l.SetDateSeparator(u'/');
  l.SetTimeSeparator(u'h');
  l.SetYearLength(ylYY);
  l.SetDateForTime(dtAllTicks);
  l.SetMonthName(true);
  l.SetDateOrder(doDDMMYY);
  l.SetTimeFormat(tfAMPM);
  // The 2 from the repeated values plus one for each of the seven setters called with a new value.
  EXPECT_EQ(n, 9);
  EXPECT_EQ(l.DateSeparator(), u'/');
  EXPECT_EQ(l.DateOrder(), doDDMMYY);
}

TEST(DTLabel, AssignCopiesAndDestructionDoesNotNotify) {
  int n = 0;
  TDTLabel a;
  a.SetYearLength(ylNone);
  a.SetMonthName(true);
  a.SetTimeSeparator(u'-');
  a.OnChange = [&](TObject*) { ++n; };
  {
    // The inner block ends b's life before the last check of n. The count must stay at the 1
    // caused by SetYearLength, although b still holds the copied handler when it is destroyed.
    TDTLabel b;
    b.Assign(&a);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b.YearLength(), ylNone);
    EXPECT_TRUE(b.MonthName());
    EXPECT_EQ(b.TimeSeparator(), u'-');
    b.SetYearLength(ylYY);
    EXPECT_EQ(n, 1);
  }
  EXPECT_EQ(n, 1);
  TDTLabel c;
  a.AssignTo(&c);
  EXPECT_EQ(c.YearLength(), ylNone);
}

}  // namespace
}  // namespace kyt
