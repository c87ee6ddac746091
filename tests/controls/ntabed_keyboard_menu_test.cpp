// The table editor's own menus from the keyboard: Shift+F10 and the Menu key open the data menu
// under the current cell (also while its cell editor is open), the heading menu when the
// current cell is a heading, the control's own PopupMenu instead when it has one, and nothing
// with BlockInternalPopup; the commands then work on that cell, as after a right press on it.
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

class NTabEdKeyboardMenu : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 500, 300);
    Ed = new TNTabEd(Form.get());  // owned by the form
    Ed->SetParent(Form.get());
    Ed->SetScrollBars(ssNone);
    Ed->SetBounds(0, 0, 480, 250);
    for (Integer c = 1; c <= 3; ++c)
      for (Integer r = 1; r <= 4; ++r) Ed->SetElem(c, r, 10 * c + r);
    Form->Show();
    Ed->SetFocus();
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  // The menus that pop up (by name) and where; Pick: the caption of an item to choose.
  struct TSeen {
    std::vector<std::string> Menus;
    std::vector<TPoint> At;
  };
  TSeen Press(Word Key, TShiftState Shift, const String& Pick = String()) {
    TSeen seen;
    TScopedPopupResponder r([&](TPopupMenu& Menu, TPoint At) {
      seen.Menus.push_back(StringToUtf8(Menu.Name()));
      seen.At.push_back(At);
      for (Integer i = 0; i < Menu.Items().Count(); ++i)
        if (Menu.Items().Items(i)->Caption() == Pick) Menu.Items().Items(i)->Click();
    });
    Desk().PressKey(Key, Shift);
    return seen;
  }
  std::unique_ptr<TForm> Form;
  TNTabEd* Ed = nullptr;
};

struct TMenuKey {
  const char* Name;
  Word Key;
  TShiftState Shift;
};
const TMenuKey kMenuKeys[] = {{"Shift+F10", VK_F10, {ssShift}}, {"Menu key", VK_APPS, {}}};

TEST_F(NTabEdKeyboardMenu, TheKeysOpenTheDataMenuUnderTheCurrentCell) {
  for (const TMenuKey& k : kMenuKeys) {
    for (const bool editing : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (editing ? ", the cell editor open" : ""));
      // Table cell (2, 3) is grid cell (3, 3).
      Ed->SetSelection({3, 3, 3, 3});
      if (editing) {
        Desk().TypeText(u"7");
        ASSERT_TRUE(Ed->EditorMode());
      }
      const TSeen seen = Press(k.Key, k.Shift);
      ASSERT_EQ(seen.Menus, std::vector<std::string>{"PopupDTAction"});
      // Under the cell: 10 pixels right of its left edge, at its bottom edge (as a right press
      // at that point places it).
      const TRect r = Ed->CellRect(3, 3);
      EXPECT_EQ(seen.At[0], Ed->ClientToScreen({r.Left + 20, r.Bottom}));
      EXPECT_EQ(Ed->ClickedCell(), (TGridCoord{3, 3}));
      if (editing) Desk().PressKey(VK_ESCAPE, {}, Char{27});
    }
  }
}

// Copy chosen from the menu the keyboard opened copies the current cell.
TEST_F(NTabEdKeyboardMenu, CopyFromTheKeyboardsMenuCopiesTheCurrentCell) {
  Clipboard().Clear();
  Ed->SetClipboardUseFullPrec(false);
  Ed->SetSelection({3, 3, 3, 3});
  Press(VK_APPS, {}, u"Copy");
  ASSERT_TRUE(Clipboard().HasFormat(CF_TEXT));
  // One blank, the cell 23 with 3 decimals, CR LF.
  EXPECT_EQ(Clipboard().AsText(), u" 23.000\r\n");
}

// A current cell in the heading column (the row names) opens the heading menu of that row.
TEST_F(NTabEdKeyboardMenu, AHeadingCellOpensTheHeadingMenu) {
  Ed->SetSelection({0, 2, 0, 2});
  ASSERT_EQ(Ed->Col(), 0);
  for (const TMenuKey& k : kMenuKeys) {
    SCOPED_TRACE(k.Name);
    const TSeen seen = Press(k.Key, k.Shift);
    ASSERT_EQ(seen.Menus, std::vector<std::string>{"PopupHTAction"});
    EXPECT_EQ(Ed->ClickedCell(), (TGridCoord{0, 2}));
    EXPECT_EQ(Ed->HeadingPopup().Items().Items(2)->Caption(), u"Select Row");
  }
}

// The keys reach every heading and so every command of the heading menu: with the attribute
// row and column shown (grid row 1 and column 1 are the attributes, row 0 and column 0 the
// names, data from (2, 2)), Up from the first data row goes to the column's attribute and then
// its name, Left from the first data column to the row's attribute and then its name; along a
// heading the arrows stay on headings (never the corner), Down and Right come back to the
// data. The menu then is the heading's, a column's or a row's. Left from the first column name
// and Up from the first row name reach the top left cell, where the key opens the comment
// editor instead (Escape closes it, Enter stores the comment).
TEST_F(NTabEdKeyboardMenu, TheKeysReachTheHeadings) {
  static constexpr const char* kComment = "comment";  // the comment editor, no menu
  Ed->SetAttribRowVisible(true);
  Ed->SetAttribColVisible(true);
  ASSERT_EQ(Ed->FixedCols(), 2);
  ASSERT_EQ(Ed->FixedRows(), 2);
  const struct {
    TGridCoord From;
    Word Key;
    TGridCoord To;
    const char* Menu;  // the third item of the heading menu there; nullptr: the data menu
  } cases[] = {
      {{3, 2}, VK_UP, {3, 1}, "Select Column"},   {{3, 1}, VK_UP, {3, 0}, "Select Column"},
      {{3, 0}, VK_UP, {3, 0}, "Select Column"},   {{3, 0}, VK_RIGHT, {4, 0}, "Select Column"},
      {{2, 0}, VK_LEFT, {0, 0}, kComment},        {{3, 0}, VK_DOWN, {3, 1}, "Select Column"},
      {{3, 1}, VK_DOWN, {3, 2}, nullptr},         {{2, 4}, VK_LEFT, {1, 4}, "Select Row"},
      {{1, 4}, VK_LEFT, {0, 4}, "Select Row"},    {{0, 4}, VK_UP, {0, 3}, "Select Row"},
      {{0, 2}, VK_UP, {0, 0}, kComment},          {{0, 4}, VK_RIGHT, {1, 4}, "Select Row"},
      {{1, 4}, VK_RIGHT, {2, 4}, nullptr},        {{3, 3}, VK_UP, {3, 2}, nullptr},
      {{3, 3}, VK_LEFT, {2, 3}, nullptr},         {{0, 0}, VK_RIGHT, {2, 0}, "Select Column"},
      {{0, 0}, VK_DOWN, {0, 2}, "Select Row"},    {{0, 0}, VK_UP, {0, 0}, kComment},
      {{2, 1}, VK_LEFT, {2, 1}, "Select Column"}, {{1, 2}, VK_UP, {1, 2}, "Select Row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.From.X << ", " << c.From.Y << ") key " << c.Key);
    Ed->SetSelection({c.From.X, c.From.Y, c.From.X, c.From.Y});
    Desk().PressKey(c.Key);
    EXPECT_EQ((TGridCoord{Ed->Col(), Ed->Row()}), c.To);
    const TSeen seen = Press(VK_APPS, {});
    if (c.Menu == kComment) {
      EXPECT_TRUE(seen.Menus.empty());
      EXPECT_NE(dynamic_cast<TMemo*>(Form->ActiveControl()), nullptr) << "the comment editor";
      Desk().PressKey(VK_ESCAPE, {}, Char{27});
      EXPECT_TRUE(Ed->Focused());
      continue;
    }
    ASSERT_EQ(seen.Menus.size(), 1u);
    if (c.Menu == nullptr) {
      EXPECT_EQ(seen.Menus[0], "PopupDTAction");
    } else {
      EXPECT_EQ(seen.Menus[0], "PopupHTAction");
      EXPECT_EQ(Ed->ClickedCell(), c.To);
      EXPECT_EQ(StringToUtf8(Ed->HeadingPopup().Items().Items(2)->Caption()), c.Menu);
    }
  }
  // A command chosen there acts on that heading: Delete Column on column 2's name (grid
  // column 3) leaves 2 columns, the third now second (values 31 .. 34).
  Ed->SetSelection({2, 2, 2, 2});
  Desk().PressKey(VK_UP);
  Desk().PressKey(VK_RIGHT);
  Press(VK_APPS, {}, u"Delete Column");
  EXPECT_EQ(Ed->NrOfColumns(), 2);
  EXPECT_EQ(Ed->Elem(2, 1), 31);
  // The comment, typed into the editor the keys opened and stored with Enter.
  Ed->SetSelection({2, 0, 2, 0});
  Desk().PressKey(VK_LEFT);
  Press(VK_APPS, {});
  Desk().TypeText(u"typed");
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_EQ(Ed->Comment(), u"typed");
  EXPECT_TRUE(Ed->Focused());
  // The comment holds no line breaks nor TABs: a paste of several lines from another program
  // shows at once, with a beep, the one line that Enter stores.
  Press(VK_APPS, {});
  Clipboard().SetAsText(u"two\r\nlines\tx\n");
  Desk().ClearBeepLog();
  Desk().PressKey('A', {ssCtrl});
  Desk().PressKey('V', {ssCtrl});
  EXPECT_EQ(Ed->CommentEditor()->Text(), u"twolinesx");
  EXPECT_EQ(Desk().BeepLog().size(), 1u);
  Desk().PressKey(VK_RETURN, {}, u'\r');
  EXPECT_EQ(Ed->Comment(), u"twolinesx");
}

// The control's own PopupMenu wins, as at a right press; BlockInternalPopup leaves the keys to
// the form (nothing pops up).
TEST_F(NTabEdKeyboardMenu, AnOwnPopupMenuOrTheBlockComeFirst) {
  Ed->SetSelection({3, 3, 3, 3});
  TPopupMenu own(Form.get());
  own.SetName(u"Own");
  auto* item = new TMenuItem(&own);
  item->SetCaption(u"Mine");
  own.Items().Add(item);
  Ed->SetPopupMenu(&own);
  for (const TMenuKey& k : kMenuKeys) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(Press(k.Key, k.Shift).Menus, std::vector<std::string>{"Own"});
  }
  Ed->SetPopupMenu(nullptr);
  Ed->SetBlockInternalPopup(true);
  for (const TMenuKey& k : kMenuKeys) {
    SCOPED_TRACE(k.Name);
    EXPECT_TRUE(Press(k.Key, k.Shift).Menus.empty());
  }
}

}  // namespace
}  // namespace kyt
