// Keys reach a modal form whatever forms came and went before it: the report list's row editor,
// opened after an earlier form was shown and deleted, takes the keys typed into its number box
// and into its text box (this one focused by a click) and ends with OK on Enter.
#include <functional>
#include <memory>

#include "controls/KYT_NumIO.h"
#include "controls/KYT_replist.h"
#include "platform/controls/responders.h"
#include "platform/controls/stdctrls.h"
#include "tests/controls/replist_view_util.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

class ModalFormKeys : public testing_util::ControlsTest {};

TEST_F(ModalFormKeys, ARowEditorTakesKeysAfterAnEarlierFormWent) {
  auto shownAndDeleted = [](bool HiddenFirst) {
    auto* f = new TForm();
    f->SetBounds(600, 400, 200, 100);
    f->Show();
    Application().ProcessMessages();
    if (HiddenFirst) f->Hide();
    delete f;
  };
  const struct {
    const char* Name;
    std::function<void()> Before;
  } cases[] = {
      {"no earlier form", [] {}},
      {"an earlier form shown and deleted", [&] { shownAndDeleted(false); }},
      {"an earlier form hidden and deleted", [&] { shownAndDeleted(true); }},
      {"two earlier forms shown and deleted",
       [&] {
         shownAndDeleted(false);
         shownAndDeleted(false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Before();
    auto form = std::make_unique<TForm>();
    form->SetBounds(100, 100, 450, 300);
    TReportListView* v = testing_util::PutNumberAndTextRow(*form);
    form->Show();
    Application().ProcessMessages();
    TScopedModalResponder respond([&](TForm& F) {
      auto* n = dynamic_cast<TNumIO*>(F.FindComponent(u"runtime_rlre_NumIO1"));
      auto* e = dynamic_cast<TEdit*>(F.FindComponent(u"runtime_rlre_Edit2"));
      ASSERT_NE(n, nullptr);
      ASSERT_NE(e, nullptr);
      n->SetFocus();
      HeadlessBackend().PressKey('A', {ssCtrl});
      HeadlessBackend().TypeText(u"-7");
      HeadlessBackend().Click(*e, 5, 5);
      ASSERT_TRUE(e->Focused());
      HeadlessBackend().PressKey('A', {ssCtrl});
      HeadlessBackend().TypeText(u"abc");
      HeadlessBackend().TypeText(u"\r");
    });
    EXPECT_EQ(v->EditRowEntries(1, 0, 0), mrOk);
    EXPECT_EQ(v->Elem(1, 1), u"-7");
    EXPECT_EQ(v->Elem(2, 1), u"abc");
    form->Hide();
  }
}

}  // namespace
}  // namespace kyt
