// Every dialog the suite builds is confirmed with Enter and cancelled with Escape from each of
// its controls: the open and colour dialogs' forms and the report list's row editor with each
// kind of editor (an own form, also one whose editors are all read-only, and a form the caller
// supplies). The scope comes from the code: every place of the libraries that shows a modal
// form is a dialog here.
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "platform/controls/dialogforms.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

class DialogKeys : public testing_util::ControlsTest {};

struct TDialogCase {
  const char* Name;
  // Shows the dialog (the modal responder plays the user).
  std::function<void()> Show;
  std::size_t Stops;  // the controls that take the focus (the form itself when none does)
  // What Enter gives with the control focused (default: mrOk; a Cancel button gives mrCancel).
  std::function<TModalResult(TForm& Dialog, TWinControl& Focused)> Enter = nullptr;
};

// The controls of a dialog that take the focus, in tab order (the form itself when none does).
std::vector<TWinControl*> Stops(TForm& F) {
  std::vector<TWinControl*> all, out;
  F.GetTabOrderList(all);
  for (TWinControl* c : all)
    if (c->TabStop() && c->CanFocus()) out.push_back(c);
  if (out.empty()) out.push_back(&F);
  return out;
}

std::string NameOf(const TWinControl& C) {
  return StringToUtf8(C.ClassName()) + " " + StringToUtf8(C.Name());
}

TModalResult EnterGives(const TDialogCase& D, TForm& F, TWinControl& C) {
  if (D.Enter) return D.Enter(F, C);
  const auto* b = dynamic_cast<const TButton*>(&C);
  return b != nullptr && b->Cancel() ? mrCancel : mrOk;
}

// Shows the dialog once per control and key: the control focused, the key pressed as the
// keyboard sends it; the dialog ends with the result the key gives there.
void CheckDialog(const TDialogCase& D) {
  SCOPED_TRACE(D.Name);
  for (std::size_t k = 0; k < D.Stops; ++k) {
    for (const Word key : {VK_RETURN, VK_ESCAPE}) {
      TModalResult want = mrNone, got = mrNone;
      std::string name;
      TScopedModalResponder respond([&](TForm& F) {
        const std::vector<TWinControl*> stops = Stops(F);
        ASSERT_EQ(stops.size(), D.Stops);
        TWinControl* c = stops[k];
        name = NameOf(*c);
        if (c != &F) {
          c->SetFocus();
          ASSERT_TRUE(c->Focused());
        }
        want = key == VK_RETURN ? EnterGives(D, F, *c) : mrCancel;
        HeadlessBackend().PressKey(key, {}, key == VK_RETURN ? u'\r' : Char{27});
        got = F.ModalResult();
        if (got == mrNone) F.SetModalResult(mrAbort);
      });
      D.Show();
      SCOPED_TRACE(name + (key == VK_RETURN ? ", Enter" : ", Escape"));
      EXPECT_FALSE(name.empty()) << "the dialog did not show";
      EXPECT_EQ(got, want);
    }
  }
}

// A report list of one row whose columns have the given formats, cells filled.
struct TRowEditorList {
  TForm F;
  TReportListView* V = new TReportListView(&F);
  explicit TRowEditorList(const std::vector<const char*>& Formats) {
    F.SetBounds(100, 100, 400, 300);
    V->SetParent(&F);
    V->SetNrCols(static_cast<Integer>(Formats.size()));
    V->SetNrRows(1);
    for (Integer c = 1; c <= V->NrOfColumns(); ++c) {
      V->SetColumnFormat(c, TColFmtString(Formats[static_cast<std::size_t>(c - 1)]));
      V->SetHeader(c, TNameStrType("Field " + std::to_string(c)));
    }
    V->SetElem(1, 1, u"text");
  }
};

TEST_F(DialogKeys, EveryDialogConfirmsWithEnterAndCancelsWithEscape) {
  test::TempDir dir;
  dir.Dir("sub");
  dir.Put("pick.txt", "x");
  TOpenDialog open;
  open.SetFilter(u"Text files|*.txt|All files|*.*");
  open.SetFileName(dir.U("pick.txt"));
  TColorDialog colour;
  TRowEditorList every({"[s][100]", "[f][80]", "[e][80]", "[i][80]", "[h][80]", "[c][100]red|green",
                        "[l][100]red|green", "[ddd.MM.yyyy][100]"});
  TRowEditorList readOnly({"[#s][100]"});
  TForm container;
  container.SetBounds(100, 100, 300, 200);
  TRowEditorList inContainer({"[s][100]", "[l][100]red|green"});
  const std::vector<TDialogCase> dialogs = {
      // The folder field and list, the file list, the name field, the filter box, OK, Cancel.
      {"open dialog", [&] { ShowOpenDialogForm(open); }, 7,
       // Enter in the folder field and the folder list opens a folder instead.
       [](TForm& F, TWinControl& C) -> TModalResult {
         auto& o = dynamic_cast<TOpenDialogForm&>(F);
         if (&C == &o.FolderEdit() || &C == &o.FolderList()) return mrNone;
         return &C == &o.CancelButton() ? mrCancel : mrOk;
       }},
      // The grid, the red, green and blue fields, OK, Cancel.
      {"colour dialog", [&] { ShowColorDialogForm(colour); }, 6},
      {"row editor", [&] { every.V->EditRowEntries(1, 0, 0); }, 8},
      {"row editor, every editor read-only", [&] { readOnly.V->EditRowEntries(1, 0, 0); }, 1},
      {"row editor in the caller's form",
       [&] { inContainer.V->EditRowEntries(1, &container, 0, 0); }, 2},
  };
  for (const TDialogCase& d : dialogs) CheckDialog(d);
}

// The places of the libraries that show a modal form: each is a dialog of the check above.
TEST_F(DialogKeys, EveryModalFormOfTheLibrariesIsADialogOfTheCheck) {
  const std::map<std::string, int> checked = {
      {"platform/controls/dialogforms.cpp", 1},  // the open and colour dialogs (ShowDialogForm)
      {"controls/replist/view_editor.cpp", 1},   // the row editor
  };
  const std::filesystem::path top = testing_util::SourceTop();
  const std::regex call(R"((\.|->)ShowModal\(\))");
  std::map<std::string, int> found;
  for (const char* package :
       {"platform", "core", "numerics", "controls", "carto", "molecule", "design"}) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(top / package)) {
      if (e.path().extension() != ".cpp") continue;
      const std::string s = testing_util::ReadSource(e.path());
      const auto n =
          std::distance(std::sregex_iterator(s.begin(), s.end(), call), std::sregex_iterator());
      if (n > 0)
        found[std::filesystem::relative(e.path(), top).generic_string()] = static_cast<int>(n);
    }
  }
  EXPECT_EQ(found, checked);
}

}  // namespace
}  // namespace kyt
