// The open and colour dialogs answered by their responders: OK, Cancel, no responder and a
// responder that raises, and the filter's entries.
#include <gtest/gtest.h>

#include "platform/controls/dialogs.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// One dialog goes through the blocks in turn, so their order matters: each starts from the values
// the one before left. The accepting block leaves new.bmp and filter 2, and the cancelling and
// raising blocks are then checked against those. The braces end each responder's scope before the
// next is installed.
TEST(OpenDialog, ResponderChoosesOrCancels) {
  TOpenDialog d;
  d.SetFilter(u"Windows Bitmap Files|*.bmp|All Files|*.*");
  d.SetFileName(u"/pictures/old.bmp");
  {
    // No responder: cancelled, nothing changes.
    TScopedOpenDialogResponder none(nullptr);
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/pictures/old.bmp");
  }
  {
    TScopedOpenDialogResponder ok([](TOpenDialog& D) {
      // The showing state and the parent handle 42 are visible from inside the responder; once
      // Execute has returned, the checks below expect false and 0 again.
      EXPECT_TRUE(D.Showing());
      EXPECT_EQ(D.ParentWnd(), 42u);
      EXPECT_EQ(D.FileName(), u"/pictures/old.bmp");
      D.SetFilterIndex(2);
      D.SetFileName(u"/pictures/new.bmp");
      return true;
    });
    EXPECT_TRUE(d.Execute(42));
  }
  EXPECT_FALSE(d.Showing());
  EXPECT_EQ(d.ParentWnd(), 0u);
  EXPECT_EQ(d.FileName(), u"/pictures/new.bmp");
  EXPECT_EQ(d.FilterIndex(), 2);
  {
    // A responder that changes the dialog and cancels leaves the earlier values.
    TScopedOpenDialogResponder cancel([](TOpenDialog& D) {
      D.SetFileName(u"/elsewhere.bmp");
      // 1 differs from the 2 accepted earlier, so a filter index that was not put back would show.
      D.SetFilterIndex(1);
      return false;
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/pictures/new.bmp");
    EXPECT_EQ(d.FilterIndex(), 2);
  }
  {
    // A responder that raises: the exception reaches the caller, the dialog is closed and
    // keeps its values.
    TScopedOpenDialogResponder raising([](TOpenDialog& D) -> bool {
      D.SetFileName(u"/half.bmp");
      throw EInvalidOperation(u"responder failed");
    });
    EXPECT_THROW(d.Execute(), EInvalidOperation);
    EXPECT_FALSE(d.Showing());
    EXPECT_EQ(d.FileName(), u"/pictures/new.bmp");
  }
  {
    // DefaultExt completes a name without an extension.
    d.SetDefaultExt(u"bmp");
    // The responder leaves "/pictures/plain"; the extension is there once Execute has returned
    // true, giving "/pictures/plain.bmp".
    TScopedOpenDialogResponder ok([](TOpenDialog& D) {
      D.SetFileName(u"/pictures/plain");
      return true;
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName(), u"/pictures/plain.bmp");
  }
}

TEST(OpenDialog, FilterEntries) {
  struct Case {
    const char16_t* Filter;
    std::vector<std::pair<String, String>> Entries;
  };
  // Bars separate names and masks in turn, while a semicolon stays inside its mask. A closing bar
  // adds no empty entry, a name without a mask gets an empty one, and an empty filter gives no
  // entries.
  const Case cases[] = {
      {u"Windows Bitmap Files|*.bmp|All Files|*.*",
       {{u"Windows Bitmap Files", u"*.bmp"}, {u"All Files", u"*.*"}}},
      {u"Images|*.png;*.jpg", {{u"Images", u"*.png;*.jpg"}}},
      {u"Text|*.txt|", {{u"Text", u"*.txt"}}},
      {u"Lonely", {{u"Lonely", u""}}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Filter));
    std::vector<std::pair<String, String>> got;
    // Copied into pairs so that one comparison covers count, order, names and masks.
    for (const TFilterEntry& e : ParseDialogFilter(c.Filter)) got.emplace_back(e.Name, e.Mask);
    EXPECT_EQ(got, c.Entries);
  }
}

TEST(ColorDialog, ResponderChoosesOrCancels) {
  TColorDialog d;
  EXPECT_EQ(d.Color(), clBlack);
  d.SetColor(clRed);
  {
    TScopedColorDialogResponder none(nullptr);
    EXPECT_FALSE(d.Execute());
  }
  {
    TScopedColorDialogResponder ok([](TColorDialog& D) {
      EXPECT_TRUE(D.Showing());
      EXPECT_EQ(D.Color(), clRed);
      // Blue is the high byte: 0x12 = 18 blue, 0x34 = 52 green, 0x56 = 86 red.
      D.SetColor(0x123456);
      return true;
    });
    EXPECT_TRUE(d.Execute());
  }
  EXPECT_EQ(d.Color(), 0x123456);
  {
    TScopedColorDialogResponder cancel([](TColorDialog& D) {
      D.SetColor(clLime);
      return false;
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.Color(), 0x123456);
  }
  {
    TScopedColorDialogResponder raising([](TColorDialog& D) -> bool {
      // Set before the throw, so the last check proves that 0x123456 came back and not merely that
      // nothing was changed.
      D.SetColor(clLime);
      throw EInvalidOperation(u"responder failed");
    });
    EXPECT_THROW(d.Execute(), EInvalidOperation);
    EXPECT_FALSE(d.Showing());
    EXPECT_EQ(d.Color(), 0x123456);
  }
}

}  // namespace
}  // namespace kyt
