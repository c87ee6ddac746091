// OnEnter and OnExit: a control is entered while the focus is on it or on any of its children
// (a grid's cell editor, a combo box's list, the controls on a panel). The focus coming in from
// outside fires its OnEnter once, the focus leaving it and all its children its OnExit once;
// a move between a control and its own child fires neither. OnExit goes innermost first, then
// OnEnter outermost first; the form itself gets neither, and the form losing and regaining the
// keyboard fires nothing.
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

using testing_util::Log;
using testing_util::LogEnterExit;
using testing_util::TLoggingControl;

void PostWindowEvent(TInputKind Kind, HWND Wnd) {
  TInputEvent e;
  e.Kind = Kind;
  e.Wnd = Wnd;
  PostInputEvent(e);
  Application().ProcessMessages();
}

// The logging controls E1, E2 and E3 log WM_KILLFOCUS and WM_SETFOCUS too, which come before
// the OnExit and OnEnter of a move. A form holding, in tab order: E1; a draw grid G (editing, by
// default with its editor always shown; its editor is no tab stop); a panel P (no tab stop) holding
// E2; E3; a simple combo box C (its list below its text). Showing the form enters E1; the log
// starts after that.
struct Scene {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TLoggingControl *E1, *E2, *E3;
  TDrawGrid* G;
  TPanel* P;
  TComboBox* C;
  explicit Scene(TGridOptions GridExtra) {
    F->SetBounds(0, 0, 400, 300);
    E1 = new TLoggingControl(F.get(), F.get(), "E1", Out, Bounds(10, 10, 50, 20));
    G = new TDrawGrid(F.get());
    G->SetParent(F.get());
    G->SetBounds(10, 40, 200, 140);
    G->SetOptions(G->Options() + GridExtra);
    P = new TPanel(F.get());
    P->SetParent(F.get());
    P->SetBounds(220, 10, 150, 100);
    E2 = new TLoggingControl(F.get(), P, "E2", Out, Bounds(10, 10, 50, 20));
    E3 = new TLoggingControl(F.get(), F.get(), "E3", Out, Bounds(10, 200, 50, 20));
    C = new TComboBox(F.get());
    C->SetParent(F.get());
    C->SetBounds(220, 150, 150, 100);
    C->SetStyle(csSimple);
    C->Items().Add(u"one");
    C->Items().Add(u"two");
    for (auto [c, n] : {std::pair<TWinControl*, const char*>{E1, "E1"},
                        {G, "G"},
                        {P, "P"},
                        {E2, "E2"},
                        {E3, "E3"},
                        {C, "C"}})
      LogEnterExit(*c, n, Out);
    F->Show();
    Out.clear();
  }
  // A click into the grid's cell (1, 1): columns and rows are 64 x 24 pixels with 1-pixel lines
  // after the fixed column and row, so the cell spans x 65 .. 129 and y 25 .. 49.
  void ClickGrid() { HeadlessBackend().Click(*G, 80, 30); }
};

struct EnterExitCase {
  const char* Name;
  TGridOptions GridExtra;
  std::function<void(Scene&, THeadlessBackend&)> Act;
  Log Expected;
};

class EnterExit : public testing_util::ControlsTest {};

TEST_F(EnterExit, FireOnceForAControlAndAllItsChildren) {
  const TGridOptions always{goEditing, goAlwaysShowEditor};
  const TGridOptions editing{goEditing};
  const EnterExitCase cases[] = {
      // The grid always shows its editor: the focus goes on to the editor, inside the grid.
      {"a click into a grid that always shows its editor",
       always,
       [](Scene& s, THeadlessBackend&) { s.ClickGrid(); },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      {"Tab into it",
       always,
       [](Scene&, THeadlessBackend& d) { d.PressKey(VK_TAB); },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      {"SetFocus",
       always,
       [](Scene& s, THeadlessBackend&) { s.G->SetFocus(); },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      {"ActiveControl",
       always,
       [](Scene& s, THeadlessBackend&) { s.F->SetActiveControl(s.G); },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      // Tab leaves the grid as the grid: past its editor and the panel to E2 on the panel.
      {"Tab out of it",
       always,
       [](Scene& s, THeadlessBackend& d) {
         s.ClickGrid();
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E2 SetFocus", "G OnExit", "P OnEnter",
        "E2 OnEnter"}},
      {"Shift+Tab out of it",
       always,
       [](Scene& s, THeadlessBackend& d) {
         s.ClickGrid();
         d.PressKey(VK_TAB, {ssShift});
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E1 SetFocus", "G OnExit", "E1 OnEnter"}},
      {"SetFocus elsewhere",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.ClickGrid();
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E3 SetFocus", "G OnExit", "E3 OnEnter"}},
      {"the editor moving to another cell stays inside",
       always,
       [](Scene& s, THeadlessBackend& d) {
         s.ClickGrid();
         d.PressKey(VK_DOWN);
         s.G->SetFocus();
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      // Without goAlwaysShowEditor the grid itself takes the focus; typing opens the editor.
      {"a grid whose editor opens on typing, left by Tab",
       editing,
       [](Scene& s, THeadlessBackend& d) {
         s.ClickGrid();
         d.TypeText(u"5");
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E2 SetFocus", "G OnExit", "P OnEnter",
        "E2 OnEnter"}},
      {"the editor that opened on typing ends at a click elsewhere",
       editing,
       [](Scene& s, THeadlessBackend& d) {
         s.ClickGrid();
         d.TypeText(u"5");
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E3 SetFocus", "G OnExit", "E3 OnEnter"}},
      {"the form losing and getting back the keyboard",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.ClickGrid();
         PostWindowEvent(ikDeactivate, s.F->Handle());
         PostWindowEvent(ikActivate, s.F->Handle());
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter"}},
      {"hiding the grid",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.ClickGrid();
         s.G->Hide();
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "G OnExit"}},
      // A deleted control hears nothing; the focus moving on finds nothing left to leave.
      {"deleting the grid",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.ClickGrid();
         delete s.G;
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E1 OnExit", "G OnEnter", "E3 SetFocus", "E3 OnEnter"}},
      // A panel is entered with its controls.
      {"into a panel's control and out",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E2->SetFocus();
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E2 KillFocus",
        "E3 SetFocus", "E2 OnExit", "P OnExit", "E3 OnEnter"}},
      {"Shift+Tab from a panel's control",
       always,
       [](Scene& s, THeadlessBackend& d) {
         s.E2->SetFocus();
         d.PressKey(VK_TAB, {ssShift});
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E2 KillFocus",
        "E2 OnExit", "P OnExit", "G OnEnter"}},
      // The focused child hides, the focus is on the form for a moment: the panel waits.
      {"a container hiding its child and taking the focus back",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E2->SetFocus();
         s.E2->Hide();
         s.P->SetFocus();
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E2 KillFocus",
        "E2 OnExit"}},
      {"a container whose child hid, left",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E2->SetFocus();
         s.E2->Hide();
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E2 KillFocus",
        "E2 OnExit", "E3 SetFocus", "P OnExit", "E3 OnEnter"}},
      {"a container whose focused child was deleted, left",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E2->SetFocus();
         delete s.E2;
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E3 SetFocus",
        "P OnExit", "E3 OnEnter"}},
      // A control that the panel owns dies with it: it hears nothing while the panel is being
      // deleted (its handlers would find their parent half gone), as the panel hears nothing.
      // E2, which the form owns, lives on and hears the focus leave it.
      {"deleting a panel whose focused control it owns",
       always,
       [](Scene& s, THeadlessBackend&) {
         auto* e4 = new TLoggingControl(s.P, s.P, "E4", s.Out, Bounds(10, 40, 50, 20));
         LogEnterExit(*e4, "E4", s.Out);
         e4->SetFocus();
         delete s.P;
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E4 SetFocus", "E1 OnExit", "P OnEnter", "E4 OnEnter", "E3 SetFocus",
        "E3 OnEnter"}},
      {"deleting a panel whose focused control lives on",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E2->SetFocus();
         delete s.P;
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E2 SetFocus", "E1 OnExit", "P OnEnter", "E2 OnEnter", "E2 KillFocus",
        "E2 OnExit", "E3 SetFocus", "E3 OnEnter"}},
      // An OnExit that keeps the focus: the control that was to get it was never entered.
      {"an OnExit taking the focus back",
       always,
       [](Scene& s, THeadlessBackend&) {
         s.E1->OnExit = [&s](TObject*) {
           s.Out.push_back("E1 OnExit");
           s.E1->SetFocus();
         };
         s.E3->SetFocus();
       },
       {"E1 KillFocus", "E3 SetFocus", "E1 OnExit", "E3 KillFocus", "E1 SetFocus", "E1 OnEnter"}},
      // The simple combo box's list is its child: a click into it enters the box.
      {"a click into a simple combo box's list, then Tab",
       always,
       [](Scene& s, THeadlessBackend& d) {
         d.Click(*s.C, 10, s.C->ClientHeight() - 10);
         d.PressKey(VK_TAB);
       },
       {"E1 KillFocus", "E1 OnExit", "C OnEnter", "E1 SetFocus", "C OnExit", "E1 OnEnter"}},
  };
  for (const EnterExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Scene s(c.GridExtra);
    c.Act(s, Desk());
    EXPECT_EQ(s.Out, c.Expected);
  }
}

// A control that outlives its deleted parent (the form owns it, as a designer lays it out)
// leaves the focus before the parent's destruction begins, however the parent is deleted: its
// OnExit finds its parent whole (still a TPanel), and the focus goes to the form.
TEST_F(EnterExit, AControlOutlivingItsDeletedParentLeavesTheFocusWhileTheParentIsWhole) {
  const struct {
    const char* Name;
    bool OwnedByAHolder;  // the panel's owner is a component of its own, else the form
    std::function<void(TPanel*& P, std::unique_ptr<TComponent>& Holder)> Delete;
  } ways[] = {
      {"delete", false, [](TPanel*& P, std::unique_ptr<TComponent>&) { delete P; }},
      {"a std::unique_ptr", false,
       [](TPanel*& P, std::unique_ptr<TComponent>&) { std::unique_ptr<TPanel> own(P); }},
      {"Release", false,
       [](TPanel*& P, std::unique_ptr<TComponent>&) {
         P->Release();
         Application().ProcessMessages();
       }},
      {"its owner deleted", true,
       [](TPanel*&, std::unique_ptr<TComponent>& Holder) { Holder.reset(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.Name);
    Log out;
    auto f = std::make_unique<TForm>();
    f->SetBounds(0, 0, 300, 200);
    auto* e1 = new TLoggingControl(f.get(), f.get(), "E1", out, Bounds(10, 10, 50, 20));
    std::unique_ptr<TComponent> holder = std::make_unique<TComponent>();
    auto* p = new TPanel(w.OwnedByAHolder ? holder.get() : static_cast<TComponent*>(f.get()));
    p->SetParent(f.get());
    p->SetBounds(100, 10, 150, 100);
    auto* e2 = new TLoggingControl(f.get(), p, "E2", out, Bounds(10, 10, 50, 20));
    LogEnterExit(*e1, "E1", out);
    e2->OnExit = [&out, e2](TObject*) {
      out.push_back(std::string("E2 OnExit, parent ") +
                    (dynamic_cast<TPanel*>(e2->Parent()) != nullptr ? "whole" : "going"));
    };
    f->Show();
    e2->SetFocus();
    out.clear();
    w.Delete(p, holder);
    EXPECT_EQ(out, (Log{"E2 KillFocus", "E2 OnExit, parent whole"}));
    EXPECT_EQ(e2->Parent(), nullptr);
    EXPECT_EQ(Screen().ActiveControl(), f.get());
    e1->SetFocus();
    EXPECT_EQ(out.back(), "E1 OnEnter");
  }
}

}  // namespace
}  // namespace kyt
