// TColSel: entries and palettes, NumColors and index rules, names through OnColorNameChange,
// SelColor, colour probes of the drawn item (bar, edit mark, disabled look) and editing through
// the colour dialog's responder.
#include <string>
#include <vector>

#include "controls/KYT_Colsel.h"
#include "core/KYT_kytcolors.h"
#include "platform/controls/dialogs.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/focus_frame.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Gives the tests the rectangle in which the chosen item is drawn.
class TProbeColSel : public TColSel {
 public:
  using TColSel::TColSel;
  using TCustomComboBox::TextRect;
};

class ColSel : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Form = std::make_unique<TForm>();
    Form->SetBounds(100, 100, 260, 200);
    Sel = new TProbeColSel(Form.get());
    Sel->SetParent(Form.get());
    Sel->SetBounds(10, 10, 200, 24);
    Sel->SetItemHeight(20);
  }
  void TearDown() override {
    Form.reset();
    ControlsTest::TearDown();
  }
  void Show() {
    Form->Show();
    Application().ProcessMessages();
  }
  TColor Pixel(Integer dx, Integer dy) {
    Application().ProcessMessages();
    // The chosen item is drawn in the text area less one pixel on each side.
    const TRect r = Sel->TextRect();
    return Sel->Canvas().Pixels(r.Left + 1 + dx, r.Top + 1 + dy);
  }
  std::unique_ptr<TForm> Form;
  TProbeColSel* Sel = nullptr;
};

TEST_F(ColSel, DefaultsAndNames) {
  EXPECT_EQ(Sel->NumColors(), 20);
  EXPECT_EQ(Sel->ColorBarWidth(), 30);
  EXPECT_EQ(Sel->Style(), csOwnerDrawFixed);
  EXPECT_EQ(Sel->Items().Count(), 20);
  EXPECT_EQ(Sel->ItemIndex(), 0);
  EXPECT_EQ(Sel->SelColor(), clBlack);
  EXPECT_EQ(Sel->SelColorID(), u"clBlack");
  EXPECT_EQ(Sel->ColorNames(10), u"clRed");
  EXPECT_EQ(Sel->ColorNames(17), u"clMoneyGreen");
  EXPECT_EQ(Sel->Colors(18), static_cast<TColor>(0xF0CAA6));
  EXPECT_FALSE(Sel->ColorEditAllowed(1));
  EXPECT_EQ(Sel->DropDownCount(), 8);
}

TEST_F(ColSel, IndexRules) {
  // Outside 1 .. NumColors: reads 0 / empty / false, writes change nothing.
  EXPECT_EQ(Sel->Colors(0), static_cast<TColor>(0));
  EXPECT_EQ(Sel->Colors(21), static_cast<TColor>(0));
  Sel->SetColors(0, clRed);
  Sel->SetColors(21, clRed);
  Sel->SetNumColors(21);
  EXPECT_EQ(Sel->Colors(21), PredefinedColors[21]);
  Sel->SetNumColors(20);
  EXPECT_TRUE(Sel->ColorNames(0).empty());
  Sel->SetColorNames(21, u"x");
  Sel->SetColorNames(0, u"x");
  Sel->SetColorEditAllowed(21, true);
  EXPECT_FALSE(Sel->ColorEditAllowed(21));
  Sel->SetNumColors(47);
  EXPECT_EQ(Sel->ColorNames(21), u"clActiveBorder");
  EXPECT_FALSE(Sel->ColorEditAllowed(21));
  EXPECT_EQ(Sel->Colors(47), clWindowText);
}

TEST_F(ColSel, NumColorsRules) {
  Sel->SetSelColor(clRed);  // entry 10
  EXPECT_EQ(Sel->SelectedEntry(), 10);
  Sel->SetNumColors(48);
  Sel->SetNumColors(0);
  EXPECT_EQ(Sel->NumColors(), 20);
  EXPECT_EQ(Sel->SelectedEntry(), 10);
  Sel->SetNumColors(5);
  EXPECT_EQ(Sel->NumColors(), 5);
  EXPECT_EQ(Sel->SelectedEntry(), 1);
  EXPECT_EQ(Sel->Items().Count(), 5);
  Sel->SetSelColor(clNavy);  // entry 5
  EXPECT_EQ(Sel->SelectedEntry(), 5);
  Sel->SetNumColors(5);  // the same value selects entry 1 again
  EXPECT_EQ(Sel->SelectedEntry(), 1);
  EXPECT_EQ(Sel->ItemIndex(), 0);
}

TEST_F(ColSel, FindColorEntryBeyondNumColors) {
  Sel->SetNumColors(3);
  EXPECT_EQ(Sel->FindColorEntry(clRed), 10);
  EXPECT_EQ(Sel->FindColorEntry(clBtnFace), 25);
  // No resolving: clBtnFace's RGB value (silver in the classic scheme) finds clSilver, entry
  // 9, and clInfoBk's RGB value (0xE1FFFF) finds nothing although entry 37 is clInfoBk.
  EXPECT_EQ(Sel->FindColorEntry(ColorToRGB(clBtnFace)), 9);
  EXPECT_EQ(Sel->FindColorEntry(clInfoBk), 37);
  EXPECT_EQ(Sel->FindColorEntry(ColorToRGB(clInfoBk)), 0);
  EXPECT_EQ(Sel->FindColorEntry(static_cast<TColor>(0x123456)), 0);
}

TEST_F(ColSel, SelColorMatchesOrOverwrites) {
  std::vector<String> seen;
  Sel->OnColorNameChange = [&](TObject*, String& n) {
    seen.push_back(n);
    n = u"<" + n + u">";
  };
  Sel->SetSelColor(clLime);  // entry 11
  EXPECT_EQ(Sel->SelectedEntry(), 11);
  EXPECT_EQ(Sel->ItemIndex(), 10);
  EXPECT_EQ(Sel->SelColorID(), u"clLime");
  EXPECT_TRUE(seen.empty());
  // A colour of no offered entry overwrites the selected one (no entry is added).
  Sel->SetSelColor(static_cast<TColor>(0x0A0B0C));
  EXPECT_EQ(Sel->NumColors(), 20);
  EXPECT_EQ(Sel->SelectedEntry(), 11);
  EXPECT_EQ(Sel->Colors(11), static_cast<TColor>(0x0A0B0C));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], u"$000A0B0C");
  EXPECT_EQ(Sel->ColorNames(11), u"<$000A0B0C>");
  // System colours compare by their RGB value: clWindowText is black in the classic scheme,
  // so it selects entry 1 (clBlack) of the 20 offered ones.
  Sel->SetSelColor(clWindowText);
  EXPECT_EQ(Sel->SelectedEntry(), 1);
  EXPECT_EQ(Sel->SelColor(), clBlack);
  Sel->SetSelColor(clWhite);
  EXPECT_EQ(Sel->SelectedEntry(), 16);
}

TEST_F(ColSel, PalettesAndNameEvent) {
  std::vector<String> seen;
  Sel->OnColorNameChange = [&](TObject*, String& n) {
    seen.push_back(n);
    if (n == u"clRed") n = u"Rot";
  };
  Sel->SetSelColor(clRed);
  Sel->LoadBasicVGAPalette();
  EXPECT_EQ(Sel->NumColors(), 16);
  EXPECT_EQ(Sel->SelectedEntry(), 1);
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(Sel->ColorNames(10), u"Rot");
  EXPECT_EQ(Sel->Items().Strings(9), u"Rot");
  Sel->LoadExtendedPalette();
  EXPECT_EQ(Sel->NumColors(), 20);
  EXPECT_EQ(Sel->ColorNames(20), u"clMedGray");
  Sel->LoadWindowsSystemPalette();
  EXPECT_EQ(Sel->NumColors(), 27);
  EXPECT_EQ(Sel->Colors(1), clActiveBorder);
  EXPECT_EQ(Sel->ColorNames(27), u"clWindowText");
  Sel->LoadStandardPalette();
  EXPECT_EQ(Sel->NumColors(), 47);
  EXPECT_EQ(Sel->Items().Count(), 47);
  // Colors[] names through the event; ColorNames[] renames without it.
  seen.clear();
  Sel->SetColors(2, clRed);
  EXPECT_EQ(Sel->ColorNames(2), u"Rot");
  EXPECT_EQ(seen.size(), 1u);
  Sel->SetColorNames(3, u"Gras");
  EXPECT_EQ(Sel->ColorNames(3), u"Gras");
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ColSel, DrawnBarEditMarkAndDisabledLook) {
  Sel->SetSelColor(clRed);
  Sel->SetColorEditAllowed(10, true);
  Show();
  const TRect r = Sel->TextRect();
  const Integer h = r.Bottom - r.Top - 2;
  // Bar: outline (pen, black) at (3, 2); inside the entry's colour.
  EXPECT_EQ(Pixel(3, 2), clBlack);
  EXPECT_EQ(Pixel(20, h / 2), clRed);
  // Edit mark of red: brightness sqrt(255^2) / 2 = 127.5, not above 180: white outline
  // from (5, 4) down to (5, B - 5).
  EXPECT_EQ(Pixel(5, 6), clWhite);
  EXPECT_EQ(Pixel(11, 8), clWhite);
  // Yellow: sqrt(255^2 + 2 * 255^2) / 2 = 220.8: black.
  Sel->SetSelColor(clYellow);
  Sel->SetColorEditAllowed(12, true);
  EXPECT_EQ(Pixel(5, 6), clBlack);
  EXPECT_EQ(Pixel(20, h / 2), clYellow);
  testing_util::SavePicture(*Form, "colsel_editable_yellow");
  // A bar of 11 pixels shows no mark; 12 does.
  Sel->SetSelColor(clRed);
  Sel->SetColorBarWidth(11);
  EXPECT_EQ(Pixel(5, 6), clRed);
  Sel->SetColorBarWidth(12);
  EXPECT_EQ(Pixel(5, 6), clWhite);
  // Bar width 0: only the name, its background the control's colour from x = 3 on.
  Sel->SetColorBarWidth(0);
  EXPECT_EQ(Pixel(3, 2), ColorToRGB(Sel->Color()));
  // Disabled: silver box and a grey outline around a silver bar.
  Sel->SetColorBarWidth(30);
  Sel->SetEnabled(false);
  EXPECT_EQ(Pixel(3, 2), static_cast<TColor>(0x808080));
  EXPECT_EQ(Pixel(20, h / 2), static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(Pixel(1, 1), static_cast<TColor>(0xC0C0C0));
  EXPECT_EQ(Pixel(5, 6), static_cast<TColor>(0xC0C0C0));  // no edit mark
  testing_util::SavePicture(*Form, "colsel_disabled");
}

// A bar of the largest width covers the whole item: the name has no room left, and nothing
// overflows while the coordinates are worked out.
TEST_F(ColSel, WidestBarCoversTheItem) {
  Sel->SetSelColor(clRed);
  Sel->SetColorEditAllowed(10, true);
  Show();
  Sel->SetColorBarWidth(2147483647);
  EXPECT_EQ(Sel->ColorBarWidth(), 2147483647);
  const TRect r = Sel->TextRect();
  const Integer h = r.Bottom - r.Top - 2;
  for (Integer x : {20, 60, 120}) EXPECT_EQ(Pixel(x, h / 2), clRed) << x;
  EXPECT_EQ(Pixel(5, 6), clWhite);  // the edit mark of red (see above)
  testing_util::SavePicture(*Form, "colsel_widest_bar");
}

TEST_F(ColSel, EditingThroughTheColourDialog) {
  Show();
  Sel->SetColorEditAllowed(1, true);
  std::vector<std::string> order;
  Sel->OnChange = [&](TObject*) { order.push_back("change"); };
  Sel->OnColorNameChange = [&](TObject*, String& n) { order.push_back("name " + StringToUtf8(n)); };
  Sel->OnDropDown = [&](TObject*) { order.push_back("dropdown"); };
  TColor offered = clNone;
  TScopedColorDialogResponder dialog([&](TColorDialog& d) {
    offered = d.Color();
    d.SetColor(static_cast<TColor>(0x123456));
    return true;
  });
  // Over the name: no dialog.
  Desk().MouseMove(*Sel, 100, 8);
  EXPECT_EQ(Sel->MouseAreaCode(), 0);
  Desk().Click(*Sel, 100, 8);
  EXPECT_EQ(offered, clNone);
  EXPECT_TRUE(Sel->DroppedDown());
  Sel->SetDroppedDown(false);
  order.clear();
  // Over the bar: the dialog, then the list.
  Desk().AdvanceTime(1000);
  Desk().MouseMove(*Sel, 10, 8);
  EXPECT_EQ(Sel->MouseAreaCode(), 1);
  Desk().Click(*Sel, 10, 8);
  EXPECT_EQ(offered, clBlack);
  EXPECT_EQ(Sel->Colors(1), static_cast<TColor>(0x123456));
  EXPECT_EQ(Sel->ColorNames(1), u"$00123456");
  EXPECT_EQ(order, (std::vector<std::string>{"change", "name $00123456", "dropdown"}));
  EXPECT_TRUE(Sel->DroppedDown());
  Sel->SetDroppedDown(false);
  // A cancelled dialog changes nothing; an entry that is not editable opens none.
  TScopedColorDialogResponder cancel([&](TColorDialog&) { return false; });
  Desk().AdvanceTime(1000);
  Desk().Click(*Sel, 10, 8);
  EXPECT_EQ(Sel->Colors(1), static_cast<TColor>(0x123456));
  Sel->SetDroppedDown(false);
}

// F2 opens the colour dialog for the selected editable entry from the keyboard, wherever the
// mouse was last (over the name, or nowhere), without the list; on an entry that is not
// editable, or with the list open, it opens none.
TEST_F(ColSel, F2EditsTheSelectedColourFromTheKeyboard) {
  Show();
  Sel->SetFocus();
  Sel->SetColorEditAllowed(2, true);
  std::vector<std::string> order;
  Sel->OnChange = [&](TObject*) { order.push_back("change"); };
  Sel->OnColorNameChange = [&](TObject*, String& n) { order.push_back("name " + StringToUtf8(n)); };
  Sel->OnDropDown = [&](TObject*) { order.push_back("dropdown"); };
  Integer asked = 0;
  TScopedColorDialogResponder dialog([&](TColorDialog& d) {
    ++asked;
    d.SetColor(static_cast<TColor>(0x123456));
    return true;
  });
  Desk().MouseMove(*Sel, 100, 8);  // over the name
  Desk().PressKey(VK_F2);
  EXPECT_EQ(asked, 0) << "entry 1 is not editable";
  Desk().PressKey(VK_DOWN);
  ASSERT_EQ(Sel->SelectedEntry(), 2);
  order.clear();
  Desk().PressKey(VK_F2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Sel->Colors(2), static_cast<TColor>(0x123456));
  EXPECT_EQ(Sel->ColorNames(2), u"$00123456");
  EXPECT_EQ(order, (std::vector<std::string>{"change", "name $00123456"}));
  EXPECT_FALSE(Sel->DroppedDown());
  Desk().PressKey(VK_F4);
  ASSERT_TRUE(Sel->DroppedDown());
  Desk().PressKey(VK_F2);
  EXPECT_EQ(asked, 1) << "the open list keeps its keys";
  Desk().PressKey(VK_ESCAPE);
}

// ---- the focus frame ------------------------------------------------------------------------

// What Canvas shows of the Width x Height area at its origin.
testing_util::TPixels Read(TCanvas& Canvas, Integer Width, Integer Height) {
  Application().ProcessMessages();
  testing_util::TPixels p{Width, {}};
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x) p.Px.push_back(Canvas.Pixels(x, y));
  return p;
}

// The chosen item on the face gets the focus frame while the picker has the focus; in the open
// list the frame follows the item under the pointer and the arrow keys, over the item drawing
// (colour bar and name) that stays as it is.
TEST_F(ColSel, TheFocusFrameMarksTheFocusedFaceAndTheListsCurrentItem) {
  using testing_util::FramesMovedWrongly;
  using testing_util::TPixels;
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(10, 120, 60, 24);
  Show();
  const TRect t = Sel->TextRect();
  const TRect face{t.Left + 1, t.Top + 1, t.Right - 1, t.Bottom - 1};
  auto readFace = [&] { return Read(Sel->Canvas(), Sel->ClientWidth(), Sel->ClientHeight()); };
  other->SetFocus();
  const TPixels plain = readFace();
  Sel->SetFocus();
  const TPixels focused = readFace();
  EXPECT_EQ(FramesMovedWrongly(plain, focused, face, {face}), 0) << "focused face";
  Sel->Invalidate();
  EXPECT_EQ(readFace().Px, focused.Px) << "a repaint draws the frame once";
  other->SetFocus();
  EXPECT_EQ(readFace().Px, plain.Px) << "focus gone";

  Sel->SetFocus();
  Sel->SetDroppedDown(true);
  ASSERT_TRUE(Sel->DroppedDown());
  TCustomListBox& list = Sel->DropDownForm()->List();
  ASSERT_EQ(list.ItemIndex(), 0);
  const TRect area = list.ClientRect();
  auto readList = [&] { return Read(list.Canvas(), area.Right, area.Bottom); };
  const TPixels first = readList();
  const TRect item2 = list.ItemRect(2);
  Desk().MouseMove(list, 60, item2.Top + item2.Height() / 2);
  EXPECT_EQ(list.ItemIndex(), 2);
  const TPixels hovered = readList();
  list.Invalidate();
  EXPECT_EQ(readList().Px, hovered.Px) << "a repaint draws the frame once";
  EXPECT_EQ(FramesMovedWrongly(first, hovered, area, {list.ItemRect(0), item2}), 0)
      << "pointer over item 2";
  Desk().PressKey(VK_UP);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(FramesMovedWrongly(hovered, readList(), area, {item2, list.ItemRect(1)}), 0)
      << "Up to item 1";
  Sel->SetDroppedDown(false);
}

}  // namespace
}  // namespace kyt
