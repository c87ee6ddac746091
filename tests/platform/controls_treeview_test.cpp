// The tree view: nodes in tree order, lazy expansion through OnExpanding, selection and
// Change, keys, mouse, deletion, scroll bars and drawing.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/comctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

using testing_util::Log;

class TreeViewControl : public testing_util::ControlsTest {};

std::string Names(const std::vector<TTreeNode*>& Nodes) {
  std::string s;
  for (TTreeNode* n : Nodes) s += (s.empty() ? "" : " ") + StringToUtf8(n->Text());
  return s;
}

// A tree of folders read on demand: a node that has not been read carries one placeholder
// child "Child"; expanding it replaces the placeholder by its folders (from Folders), each
// with a placeholder when it has folders of its own, and marks it read through Data.
struct LazyTree {
  Log Out;
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TTreeView* T = nullptr;
  std::map<std::string, std::vector<std::string>> Folders{
      {"C:", {"b", "a", "c"}}, {"C:/a", {"x", "y"}}, {"C:/a/x", {}}, {"C:/a/y", {}}, {"C:/b", {}},
      {"C:/c", {"z"}},         {"C:/c/z", {}}};
  static inline int Read = 0;
  std::string PathOf(TTreeNode* N) {
    std::string p = StringToUtf8(N->Text());
    for (TTreeNode* a = N->Parent(); a != nullptr; a = a->Parent())
      p = StringToUtf8(a->Text()) + "/" + p;
    return p;
  }
  LazyTree() {
    F->SetBounds(0, 0, 300, 250);
    T = new TTreeView(F.get());
    T->SetParent(F.get());
    T->SetBounds(10, 10, 200, 200);
    T->OnExpanding = [this](TObject*, TTreeNode* N, bool& Allow) {
      Out.push_back("expanding " + PathOf(N));
      Allow = true;
      if (N->Data() == &Read) return;
      std::vector<std::string> names = Folders[PathOf(N)];
      std::sort(names.begin(), names.end());
      N->DeleteChildren();
      for (const std::string& name : names) {
        TTreeNode* c = T->Items().AddChild(N, Utf8ToString(name));
        if (!Folders[PathOf(c)].empty()) T->Items().AddChild(c, u"Child");
      }
      N->SetData(&Read);
    };
    T->OnChange = [this](TObject*, TTreeNode* N) {
      Out.push_back("change " + (N != nullptr ? PathOf(N) : std::string("none")));
    };
    TTreeNode* root = T->Items().Add(nullptr, u"C:");
    T->Items().AddChild(root, u"Child");
    F->Show();
    T->SetFocus();
  }
};

TEST_F(TreeViewControl, NodesInTreeOrder) {
  TTreeView t;
  TTreeNodes& n = t.Items();
  TTreeNode* a = n.Add(nullptr, u"a");
  TTreeNode* c = n.Add(a, u"c");
  TTreeNode* b = n.Insert(c, u"b");
  TTreeNode* a1 = n.AddChild(a, u"a1");
  TTreeNode* a0 = n.AddChildFirst(a, u"a0");
  n.AddChild(a1, u"a1x");
  n.AddFirst(a, u"first");
  EXPECT_EQ(n.Count(), 7);
  std::vector<TTreeNode*> order;
  for (TTreeNode* x = n.GetFirstNode(); x != nullptr; x = x->GetNext()) order.push_back(x);
  EXPECT_EQ(Names(order), "first a a0 a1 a1x b c");
  EXPECT_EQ(n.Item(4)->Text(), u"a1x");
  EXPECT_EQ(n.Item(4)->AbsoluteIndex(), 4);
  EXPECT_EQ(n.Item(4)->Level(), 2);
  EXPECT_EQ(a1->Parent(), a);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(a->Item(0), a0);
  EXPECT_EQ(a->GetFirstChild(), a0);
  EXPECT_EQ(a1->GetPrev(), a0);
  EXPECT_EQ(b->GetPrev()->Text(), u"a1x");
  EXPECT_EQ(b->Index(), 2);
  KYT_EXPECT_RAISES(n.Item(7), EListError, u"Tree node index out of range (7)");
  KYT_EXPECT_RAISES(a->Item(-1), EListError, u"Tree node index out of range (-1)");
  // Only expanded parents show their children.
  EXPECT_EQ(Names(t.VisibleNodes()), "first a b c");
  a->Expand(false);
  EXPECT_EQ(Names(t.VisibleNodes()), "first a a0 a1 b c");
  t.FullExpand();
  EXPECT_EQ(Names(t.VisibleNodes()), "first a a0 a1 a1x b c");
  t.FullCollapse();
  EXPECT_EQ(Names(t.VisibleNodes()), "first a b c");
  // The previous visible node skips the children of collapsed nodes only.
  EXPECT_EQ(b->GetPrevVisible(), a) << "a is collapsed: its last child is hidden";
  a->Expand(false);
  EXPECT_EQ(b->GetPrevVisible(), a1) << "a1 is collapsed: a1x is hidden";
  a1->Expand(false);
  EXPECT_EQ(b->GetPrevVisible()->Text(), u"a1x");
  EXPECT_EQ(a0->GetPrevVisible(), a);
  EXPECT_EQ(n.GetFirstNode()->GetPrevVisible(), nullptr);
  t.FullCollapse();
  // Deleting a node takes its descendants along.
  a->Delete();
  EXPECT_EQ(n.Count(), 3);
  b->DeleteChildren();
  EXPECT_FALSE(b->HasChildren());
  n.Clear();
  EXPECT_EQ(n.Count(), 0);
  EXPECT_EQ(n.GetFirstNode(), nullptr);
}

TEST_F(TreeViewControl, LazyExpansionThroughOnExpanding) {
  LazyTree s;
  TTreeNode* root = s.T->Items().GetFirstNode();
  EXPECT_TRUE(root->HasChildren());
  EXPECT_EQ(s.T->Items().Count(), 2);  // the root and its placeholder
  root->Expand(false);
  EXPECT_EQ(Names(s.T->VisibleNodes()), "C: a b c");
  EXPECT_TRUE(root->Item(0)->HasChildren());   // a has folders: a placeholder
  EXPECT_FALSE(root->Item(1)->HasChildren());  // b has none
  // Expanding again asks again, but the node was read and keeps its children.
  root->Collapse(false);
  root->Expand(false);
  EXPECT_EQ(s.T->Items().Count(), 6);
  // Right on the selected folder expands it, Right again goes to its first child.
  s.T->SetSelected(root->Item(0));
  Desk().PressKey(VK_RIGHT);
  Desk().PressKey(VK_RIGHT);
  EXPECT_EQ(s.T->Selected()->Text(), u"x");
  // Left goes to the parent, Left again collapses it.
  Desk().PressKey(VK_LEFT);
  Desk().PressKey(VK_LEFT);
  EXPECT_FALSE(root->Item(0)->Expanded());
  EXPECT_EQ(s.Out, (Log{"expanding C:", "expanding C:", "change C:/a", "expanding C:/a",
                        "change C:/a/x", "change C:/a"}));
  // A refused expansion keeps the node collapsed.
  s.Out.clear();
  s.T->OnExpanding = [&](TObject*, TTreeNode*, bool& Allow) { Allow = false; };
  root->Item(2)->Expand(false);
  EXPECT_FALSE(root->Item(2)->Expanded());
  // A node whose expansion finds no children loses its button.
  s.T->OnExpanding = [&](TObject*, TTreeNode* N, bool&) { N->DeleteChildren(); };
  root->Item(2)->Expand(false);
  EXPECT_TRUE(root->Item(2)->Expanded());
  EXPECT_FALSE(root->Item(2)->HasChildren());
}

// With no node selected the focus frame marks the first row, and the keys that act on a node
// act on that one: Right expands it, Right again selects its first child; "-" and "+" on a
// fresh tree collapse and expand the first row; Left collapses it.
// Selecting a hidden node expands its parents, and a parent that reads its folders again
// replaces the placeholder below it: selecting the placeholder, or a node below it, selects
// nothing (the node is gone) and leaves the tree read and usable.
TEST_F(TreeViewControl, SelectingANodeThatItsParentsExpansionDeletes) {
  struct Case {
    const char* Name;
    bool Deeper;  // a node below the placeholder, instead of the placeholder itself
  };
  for (const Case& c : {Case{"the placeholder", false}, Case{"below the placeholder", true}}) {
    SCOPED_TRACE(c.Name);
    LazyTree s;
    TTreeNode* root = s.T->Items().GetFirstNode();
    TTreeNode* target = root->Item(0);
    if (c.Deeper) target = s.T->Items().AddChild(target, u"below");
    s.T->SetSelected(target);
    EXPECT_EQ(s.T->Selected(), nullptr);
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(Names(s.T->VisibleNodes()), "C: a b c");
    EXPECT_EQ(s.T->Items().Count(), 6);  // C:, a and c with a placeholder each, b
    EXPECT_EQ(s.Out, (Log{"expanding C:"}));
    s.T->SetSelected(root->Item(1));
    EXPECT_EQ(s.T->Selected()->Text(), u"b");
  }
}

TEST_F(TreeViewControl, KeysWithoutASelectionActOnTheFramedFirstRow) {
  struct Case {
    const char* Name;
    std::vector<Word> Keys;  // virtual keys; '+' and '-' as characters
    const char* Shown;       // the visible nodes after them
    const char* Selected;    // "" for none
  };
  const Case cases[] = {
      {"Right expands", {VK_RIGHT}, "C: a b c", ""},
      {"Right twice goes to the first child", {VK_RIGHT, VK_RIGHT}, "C: a b c", "a"},
      {"the character +", {'+'}, "C: a b c", ""},
      {"Right, then Left collapses", {VK_RIGHT, VK_LEFT}, "C:", ""},
      {"Right, then the character -", {VK_RIGHT, '-'}, "C:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LazyTree s;
    ASSERT_EQ(s.T->Selected(), nullptr);
    for (Word k : c.Keys) {
      if (k == '+' || k == '-') {
        Desk().TypeText(String(1, static_cast<Char>(k)));
      } else {
        Desk().PressKey(k);
      }
    }
    EXPECT_EQ(Names(s.T->VisibleNodes()), c.Shown);
    EXPECT_EQ(s.T->Selected() != nullptr ? StringToUtf8(s.T->Selected()->Text()) : "", c.Selected);
  }
}

TEST_F(TreeViewControl, SelectionByMouseKeysAndDeletion) {
  LazyTree s;
  TTreeNode* root = s.T->Items().GetFirstNode();
  root->Expand(false);
  s.Out.clear();
  const Integer h = s.T->ItemHeight();
  // A press on a row selects it; a press on a button toggles the node without selecting it.
  Desk().Click(*s.T, 60, h + h / 2);  // row 1: "a"
  EXPECT_EQ(s.T->Selected(), root->Item(0));
  const TRect r = root->Item(2)->DisplayRect(false);
  // The button of a level-1 node lies in the second column: Indent + Indent / 2.
  Desk().AdvanceTime(1000);
  Desk().Click(*s.T, s.T->Indent() + s.T->Indent() / 2, r.Top + h / 2);
  EXPECT_TRUE(root->Item(2)->Expanded());
  EXPECT_EQ(s.T->Selected(), root->Item(0));
  // Down and End walk the rows; Home goes to the first.
  Desk().PressKey(VK_DOWN);
  EXPECT_EQ(s.T->Selected()->Text(), u"b");
  Desk().PressKey(VK_END);
  EXPECT_EQ(s.T->Selected()->Text(), u"z");
  // Collapsing the parent of the selected node selects the parent.
  root->Item(2)->Collapse(false);
  EXPECT_EQ(s.T->Selected()->Text(), u"c");
  // Deleting the selected node selects nothing and says so.
  s.Out.clear();
  s.T->Selected()->Delete();
  EXPECT_EQ(s.T->Selected(), nullptr);
  EXPECT_EQ(s.Out, (Log{"change none"}));
  // OnChanging may refuse a selection.
  s.T->OnChanging = [](TObject*, TTreeNode*, bool& Allow) { Allow = false; };
  s.T->SetSelected(root);
  EXPECT_EQ(s.T->Selected(), nullptr);
  // A double click on a row toggles it.
  s.T->OnChanging = nullptr;
  Desk().AdvanceTime(1000);
  Desk().DoubleClick(*s.T, 60, h / 2);
  EXPECT_FALSE(root->Expanded());
}

// A collapse that would hide the selected node asks OnChanging once to move the selection onto
// the collapsing node. Allowed: the node collapses and is selected. Refused: the node stays
// expanded, as when OnCollapsing refuses, and the selected node stays selected and shown.
TEST_F(TreeViewControl, CollapseHidingTheSelectionFollowsOnChanging) {
  struct Case {
    const char* Name;
    std::function<void(LazyTree& S, TTreeNode* Root, TTreeNode* C)> Collapse;
    Log Refused;           // the log when OnChanging refuses
    Log Allowed;           // and when it allows
    const char* Selected;  // the selection when allowed
  };
  const Case cases[] = {
      {"Collapse of the parent",
       [](LazyTree&, TTreeNode*, TTreeNode* C) { C->Collapse(false); },
       {"changing C:/c"},
       {"changing C:/c", "change C:/c", "collapsed C:/c"},
       "c"},
      {"SetExpanded(false) of the root",
       [](LazyTree&, TTreeNode* Root, TTreeNode*) { Root->SetExpanded(false); },
       {"changing C:"},
       {"changing C:", "change C:", "collapsed C:"},
       "C:"},
      {"Collapse with Recurse of the root",
       [](LazyTree&, TTreeNode* Root, TTreeNode*) { Root->Collapse(true); },
       {"changing C:", "changing C:/c"},
       {"changing C:", "change C:", "collapsed C:", "collapsed C:/c"},
       "C:"},
      {"FullCollapse",
       [](LazyTree& S, TTreeNode*, TTreeNode*) { S.T->FullCollapse(); },
       {"changing C:", "changing C:/c"},
       {"changing C:", "change C:", "collapsed C:", "collapsed C:/c"},
       "C:"},
      {"a click on the parent's button",
       [this](LazyTree& S, TTreeNode*, TTreeNode* C) {
         const Integer h = S.T->ItemHeight();
         Desk().Click(*S.T, S.T->Indent() + S.T->Indent() / 2, C->DisplayRect(false).Top + h / 2);
       },
       {"changing C:/c"},
       {"changing C:/c", "change C:/c", "collapsed C:/c"},
       "c"},
  };
  for (const Case& c : cases) {
    for (const bool allow : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (allow ? ", allowed" : ", refused"));
      LazyTree s;
      TTreeNode* root = s.T->Items().GetFirstNode();
      root->Expand(false);
      TTreeNode* folder = root->Item(2);  // c, read with its folder z
      folder->Expand(false);
      TTreeNode* z = folder->Item(0);
      s.T->SetSelected(z);
      ASSERT_EQ(Names(s.T->VisibleNodes()), "C: a b c z");
      s.Out.clear();
      s.T->OnChanging = [&](TObject*, TTreeNode* N, bool& Allow) {
        s.Out.push_back("changing " + s.PathOf(N));
        Allow = allow;
      };
      s.T->OnCollapsed = [&](TObject*, TTreeNode* N) {
        s.Out.push_back("collapsed " + s.PathOf(N));
      };
      c.Collapse(s, root, folder);
      EXPECT_EQ(s.Out, allow ? c.Allowed : c.Refused);
      ASSERT_NE(s.T->Selected(), nullptr);
      EXPECT_TRUE(s.T->Selected()->IsVisible());
      EXPECT_EQ(StringToUtf8(s.T->Selected()->Text()), allow ? c.Selected : "z");
      if (!allow) {
        EXPECT_TRUE(root->Expanded());
        EXPECT_TRUE(folder->Expanded());
        EXPECT_EQ(Names(s.T->VisibleNodes()), "C: a b c z");
      }
    }
  }
}

// An OnChanging handler asked to move the selection onto a collapsing node may delete that node
// (with the selected node below it): nothing is left to collapse or select.
TEST_F(TreeViewControl, CollapsingNodeDeletedByOnChanging) {
  LazyTree s;
  TTreeNode* root = s.T->Items().GetFirstNode();
  root->Expand(false);
  TTreeNode* folder = root->Item(2);  // c, read with its folder z
  folder->Expand(false);
  s.T->SetSelected(folder->Item(0));
  s.Out.clear();
  s.T->OnChanging = [&](TObject*, TTreeNode* N, bool& Allow) {
    s.Out.push_back("changing " + s.PathOf(N));
    N->Delete();
    Allow = true;
  };
  folder->Collapse(false);
  EXPECT_EQ(s.Out, (Log{"changing C:/c", "change none"}));
  EXPECT_EQ(s.T->Selected(), nullptr);
  EXPECT_EQ(Names(s.T->VisibleNodes()), "C: a b");
  EXPECT_EQ(s.T->Items().Count(), 4);  // C:, a with its placeholder, b
}

// Adds the chain r / p / n / k (each the only child of the one before) to an empty tree view
// and expands r and p: the four nodes.
std::array<TTreeNode*, 4> AddChain(TTreeView& T) {
  std::array<TTreeNode*, 4> chain{};
  TTreeNode* above = nullptr;
  for (std::size_t i = 0; i < chain.size(); ++i)
    above = chain[i] = T.Items().AddChild(above, Utf8ToString(std::string(1, "rpnk"[i])));
  chain[0]->Expand(false);
  chain[1]->Expand(false);
  return chain;
}

// Every handler called while a node is expanded, collapsed or deleted may delete that node, its
// parent, its parent's children, or clear the tree: the operation ends without touching the
// deleted nodes, and the rows left are counted right. Tree: r / p / n / k, r and p expanded.
TEST_F(TreeViewControl, HandlerDeletesTheNodeAskedAbout) {
  enum TVictim { Node, Parent, Siblings, All };  // Siblings: the parent's children
  enum TOp { ExpandIt, CollapseIt, CollapseHidingSelection, DeleteIt };
  struct THandler {
    std::string Name;
    TOp Op;  // calls the handler on n
  };
  // The tree view's handlers (comctrls.h).
  const THandler handlers[] = {
      {"OnExpanding", ExpandIt},
      {"OnExpanded", ExpandIt},
      {"OnCollapsing", CollapseIt},
      {"OnCollapsed", CollapseIt},
      {"OnChanging", CollapseHidingSelection},
      {"OnChange", CollapseHidingSelection},
      {"OnDeletion", DeleteIt},
  };
  struct TVictimCase {
    TVictim Victim;
    const char* Left;  // the nodes left in tree order
    const char* Rows;  // the rows shown
  };
  const TVictimCase victims[] = {
      {Node, "r p", "r p"}, {Parent, "r", "r"}, {Siblings, "r p", "r p"}, {All, "", ""}};
  for (const THandler& h : handlers) {
    for (const TVictimCase& v : victims) {
      for (bool recurse : {false, true}) {
        SCOPED_TRACE(h.Name + " victim " + std::to_string(v.Victim) +
                     (recurse ? " recursive" : ""));
        TForm f;
        f.SetBounds(0, 0, 300, 250);
        auto* t = new TTreeView(&f);
        t->SetParent(&f);
        t->SetBounds(10, 10, 200, 200);
        TTreeNodes& items = t->Items();
        const std::array<TTreeNode*, 4> chain = AddChain(*t);
        TTreeNode *p = chain[1], *n = chain[2], *k = chain[3];
        if (h.Op != ExpandIt) n->Expand(false);
        if (h.Op == CollapseHidingSelection) t->SetSelected(k);
        int calls = 0;
        auto act = [&, n, p](const char* Which, TTreeNode* N) {
          if (h.Name != Which || N != n || calls++ > 0) return;
          if (v.Victim == Node) n->Delete();
          if (v.Victim == Parent) p->Delete();
          if (v.Victim == Siblings) p->DeleteChildren();
          if (v.Victim == All) t->Items().Clear();
        };
        t->OnExpanding = [&](TObject*, TTreeNode* N, bool&) { act("OnExpanding", N); };
        t->OnExpanded = [&](TObject*, TTreeNode* N) { act("OnExpanded", N); };
        t->OnCollapsing = [&](TObject*, TTreeNode* N, bool&) { act("OnCollapsing", N); };
        t->OnCollapsed = [&](TObject*, TTreeNode* N) { act("OnCollapsed", N); };
        t->OnChanging = [&](TObject*, TTreeNode* N, bool&) { act("OnChanging", N); };
        t->OnChange = [&](TObject*, TTreeNode* N) { act("OnChange", N); };
        t->OnDeletion = [&](TObject*, TTreeNode* N) { act("OnDeletion", N); };
        switch (h.Op) {
          case ExpandIt:
            n->Expand(recurse);
            break;
          case CollapseIt:
          case CollapseHidingSelection:
            n->Collapse(recurse);
            break;
          case DeleteIt:
            n->Delete();
            break;
        }
        EXPECT_EQ(calls, 1);
        std::vector<TTreeNode*> left;
        for (TTreeNode* x = items.GetFirstNode(); x != nullptr; x = x->GetNext()) left.push_back(x);
        EXPECT_EQ(Names(left), v.Left);
        EXPECT_EQ(items.Count(), static_cast<Integer>(left.size()));
        EXPECT_EQ(Names(t->VisibleNodes()), v.Rows);
        // The rows counted for the scroll bar agree with the rows left: a tree view just high
        // enough for them shows no vertical bar.
        t->SetHeight(t->Height() - t->ClientHeight() +
                     std::max<Integer>(1, static_cast<Integer>(t->VisibleNodes().size())) *
                         t->ItemHeight());
        EXPECT_FALSE(t->ScrollBarShown(SB_VERT));
        delete t;  // before the handlers' state goes
      }
    }
  }
}

// An OnDeletion handler that selects, expands or collapses a node being deleted with it (n
// and k below it, deleted from n; k's handler runs first) changes nothing: no selection is left
// on a freed node and the rows counted are the two left. Tree r / p / n / k, r and p expanded.
TEST_F(TreeViewControl, OnDeletionCannotReviveTheNodesGoing) {
  struct TAct {
    std::string Act;
    bool AtK;  // from k's handler (else from n's)
  };
  const TAct acts[] = {{"select k", false}, {"expand n", true}, {"collapse n", true}};
  for (const TAct& a : acts) {
    const std::string& act = a.Act;
    const bool atK = a.AtK;
    SCOPED_TRACE(act);
    TForm f;
    auto* t = new TTreeView(&f);
    t->SetParent(&f);
    TTreeNodes& items = t->Items();
    const std::array<TTreeNode*, 4> chain = AddChain(*t);
    TTreeNode *n = chain[2], *k = chain[3];
    if (act == "collapse n") n->Expand(false);
    t->OnDeletion = [&, n, k](TObject*, TTreeNode* N) {
      if (N != (atK ? k : n)) return;
      if (act == "select k") t->SetSelected(k);
      if (act == "expand n") n->Expand(false);
      if (act == "collapse n") n->Collapse(false);
    };
    n->Delete();
    EXPECT_EQ(t->Selected(), nullptr);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(Names(t->VisibleNodes()), "r p");
    // Just high enough for the two rows: no vertical bar unless more rows were counted.
    t->SetHeight(t->Height() - t->ClientHeight() + 2 * t->ItemHeight());
    EXPECT_FALSE(t->ScrollBarShown(SB_VERT));
    delete t;  // before the handler's state goes
  }
}

// DeleteChildren asked for by an OnDeletion handler runs once the removal is done and leaves
// the node as a direct call does: no children, no button, collapsed, its rows gone. Tree: p
// (expanded, HasChildren set) with c1 c2 c3, then x; the handler runs when x or c1 is
// deleted. Left by hand: p and x (x gone when it was the one deleted), one row each.
TEST_F(TreeViewControl, DeleteChildrenFromOnDeletionEndsAsADirectCall) {
  struct TState {
    bool HasChildren, Expanded;
    Integer Count, Rows;
  };
  struct TCase {
    const char* Deleted;  // the node whose deletion runs the handler; "" for a direct call
    TState Want;
  };
  const TCase cases[] = {
      {"", {false, false, 2, 2}}, {"x", {false, false, 1, 1}}, {"c1", {false, false, 2, 2}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("deleted ") + c.Deleted);
    TForm f;
    auto* t = new TTreeView(&f);
    t->SetParent(&f);
    TTreeNodes& items = t->Items();
    TTreeNode* p = items.Add(nullptr, u"p");
    std::map<std::string, TTreeNode*> byName{{"p", p}};
    for (const char* name : {"c1", "c2", "c3"})
      byName[name] = items.AddChild(p, Utf8ToString(name));
    byName["x"] = items.Add(nullptr, u"x");
    p->SetHasChildren(true);  // a button kept even without children, until DeleteChildren
    p->Expand(false);
    const std::string deleted = c.Deleted;
    t->OnDeletion = [&](TObject*, TTreeNode* N) {
      if (StringToUtf8(N->Text()) == deleted) p->DeleteChildren();
    };
    if (deleted.empty()) {
      p->DeleteChildren();
    } else {
      byName[deleted]->Delete();
    }
    const TState got{p->HasChildren(), p->Expanded(), items.Count(),
                     static_cast<Integer>(t->VisibleNodes().size())};
    EXPECT_EQ(got.HasChildren, c.Want.HasChildren);
    EXPECT_EQ(got.Expanded, c.Want.Expanded);
    EXPECT_EQ(got.Count, c.Want.Count);
    EXPECT_EQ(got.Rows, c.Want.Rows);
    // A child added afterwards is hidden under the collapsed node, as after a direct call.
    items.AddChild(p, u"later");
    EXPECT_EQ(static_cast<Integer>(t->VisibleNodes().size()), c.Want.Rows);
    delete t;  // before the handler's state goes
  }
}

// An OnDeletion handler that deletes the node whose children DeleteChildren is deleting ends
// the call without touching the freed node, whether DeleteChildren was called directly or
// asked for by the handler of another node's deletion. Tree: p with c1 c2, then x; c2's
// handler deletes p. Left by hand: nothing, or x when p's children went directly.
TEST_F(TreeViewControl, DeleteChildrenOfANodeItsHandlersDelete) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct" : "asked for while x is deleted");
    TForm f;
    auto* t = new TTreeView(&f);
    t->SetParent(&f);
    TTreeNodes& items = t->Items();
    TTreeNode* p = items.Add(nullptr, u"p");
    items.AddChild(p, u"c1");
    items.AddChild(p, u"c2");
    TTreeNode* x = items.Add(nullptr, u"x");
    t->OnDeletion = [&](TObject*, TTreeNode* N) {
      if (N->Text() == u"x") p->DeleteChildren();
      if (N->Text() == u"c2") p->Delete();
    };
    direct ? p->DeleteChildren() : x->Delete();
    EXPECT_EQ(items.Count(), direct ? 1 : 0);
    EXPECT_EQ(t->VisibleNodes().size(), direct ? 1U : 0U);
    delete t;  // before the handler's state goes
  }
}

// A chain of nested nodes (each the only child of the one before) changed one node at a time
// without BeginUpdate: the sums that number the nodes and rows are formed again a bounded number
// of times per node, not once for every level above each change (which made a chain of n nodes
// cost n^2 / 2 of them), and number the nodes right when next asked.
TEST_F(TreeViewControl, ChainChangedNodeByNodeCostsWorkInProportionToItsDepth) {
  constexpr Integer kDepth = 4000;
  struct Case {
    const char* Name;
    void (*Change)(std::vector<TTreeNode*>& Chain);
    Integer Count;  // the nodes left, all in one chain
    Integer Rows;   // the rows shown
  };
  const Case cases[] = {
      {"built", [](std::vector<TTreeNode*>&) {}, kDepth, 1},
      {"expanded from the top",
       [](std::vector<TTreeNode*>& Chain) {
         for (TTreeNode* n : Chain) n->Expand(false);
       },
       kDepth, kDepth},
      {"expanded, then collapsed from the deepest up",
       [](std::vector<TTreeNode*>& Chain) {
         for (TTreeNode* n : Chain) n->Expand(false);
         for (auto n = Chain.rbegin(); n != Chain.rend(); ++n) (*n)->Collapse(false);
       },
       kDepth, 1},
      {"half deleted from the deepest up",
       [](std::vector<TTreeNode*>& Chain) {
         while (Chain.size() > kDepth / 2) {
           Chain.back()->Delete();
           Chain.pop_back();
         }
       },
       kDepth / 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTreeView t;
    const std::uint64_t before = detail::TreeSumsWork.load();
    std::vector<TTreeNode*> chain;
    for (Integer i = 0; i < kDepth; ++i)
      chain.push_back(t.Items().AddChild(chain.empty() ? nullptr : chain.back(), u"n"));
    c.Change(chain);
    TTreeNode* deepest = chain.back();
    EXPECT_EQ(t.Items().Count(), c.Count);
    EXPECT_EQ(deepest->AbsoluteIndex(), c.Count - 1);
    EXPECT_EQ(t.Items().Item(c.Count - 1), deepest);
    EXPECT_EQ(deepest->Level(), c.Count - 1);
    EXPECT_EQ(static_cast<Integer>(t.VisibleNodes().size()), c.Rows);
    EXPECT_LE(detail::TreeSumsWork.load() - before, 8u * kDepth);
  }
}

TEST_F(TreeViewControl, ScrollBarsAndDrawing) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 300, 250);
  auto* t = new TTreeView(f.get());
  t->SetParent(f.get());
  t->SetBounds(10, 10, 150, 120);
  t->Items().BeginUpdate();
  for (int i = 0; i < 4; ++i) {
    TTreeNode* p = t->Items().Add(nullptr, u"Parent " + IntToStr(i));
    for (int j = 0; j < 3; ++j) t->Items().AddChild(p, u"Child " + IntToStr(j));
  }
  t->Items().EndUpdate();
  f->Show();
  t->SetFocus();
  EXPECT_FALSE(t->ScrollBarShown(SB_VERT));  // four rows fit
  t->Items().GetFirstNode()->Expand(false);
  t->Items().Item(4)->Expand(false);  // Parent 1
  // 4 + 6 rows: more than fit.
  EXPECT_TRUE(t->ScrollBarShown(SB_VERT));
  const Integer rows = t->ClientHeight() / t->ItemHeight();
  EXPECT_EQ(t->GetScrollInfo(SB_VERT).Max, 9);
  EXPECT_EQ(t->GetScrollInfo(SB_VERT).Page, rows);
  t->Perform(WM_VSCROLL, MakeScrollWParam(SB_LINEDOWN), 0);
  EXPECT_EQ(t->TopItem()->Text(), u"Child 0");
  // Selecting the last row scrolls it into view.
  Desk().PressKey(VK_END);
  EXPECT_EQ(t->TopItem(), t->VisibleNodes()[static_cast<std::size_t>(10 - rows)]);
  t->SetHotTrack(true);
  Desk().MouseMove(*t, t->Items().Item(4)->DisplayRect(true).Left + 2,
                   t->Items().Item(4)->DisplayRect(true).Top + 3);
  Application().ProcessMessages();
  testing_util::SavePicture(*f, "treeview");
  // The selected row's background (inside the focus frame along its border) is the highlight
  // colour; a button box is drawn in grey with the window's colour inside.
  const TRect sel = t->Selected()->DisplayRect(true);
  const TBitmap& surf = Desk().SurfaceOf(*t);
  const TPoint o = t->ClientOffset();
  EXPECT_EQ(surf.GetPixel(o.X + sel.Right - 2, o.Y + sel.Top + 1), ColorToRGB(clHighlight));
  t->SetTopItem(t->Items().GetFirstNode());
  Application().ProcessMessages();
  const Integer cx = t->Indent() / 2, cy = t->ItemHeight() / 2;
  EXPECT_EQ(surf.GetPixel(o.X + cx - 4, o.Y + cy), ColorToRGB(clGray));        // box edge
  EXPECT_EQ(surf.GetPixel(o.X + cx - 3, o.Y + cy - 3), ColorToRGB(clWindow));  // inside
  EXPECT_EQ(surf.GetPixel(o.X + cx, o.Y + cy), ColorToRGB(clWindowText));      // the minus
  EXPECT_EQ(surf.GetPixel(o.X + cx, o.Y + cy - 2), ColorToRGB(clWindow));      // no plus
}

// The tree view keeps what it knows of its rows (the shown rows, each node's place among its
// siblings and in tree order, the count and the widest row behind the scroll bars) up to date
// through every kind of change. After each of 600 random changes (adding first, last and
// before, deleting with descendants, deleting children, expanding and collapsing, expanding all
// below, texts of other lengths, the indent, the root column, the font, clearing) everything is
// compared with the tree walked from its roots by the test itself: tree order is a node, then
// its children; a node is shown when all its parents are expanded; a row is as wide as its text
// plus its indentation (the right edge of its text rectangle, DisplayRect, plus 2 and the scroll
// offset); the scroll ranges are the row count and the widest row less one.
// A shown tree view changed at random: a small linear congruential generator, and the nodes
// and the shown rows in tree order as a walk over the children finds them.
struct RandomTree {
  TForm F;
  TTreeView* T;
  std::uint32_t Seed;
  explicit RandomTree(std::uint32_t ASeed) : Seed(ASeed) {
    F.SetBounds(0, 0, 400, 300);
    T = new TTreeView(&F);
    T->SetParent(&F);
    T->SetBounds(10, 10, 150, 120);
    F.Show();
  }
  std::uint32_t Next(std::uint32_t N) {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % N;
  }
  void Walk(std::vector<TTreeNode*>& All, std::vector<TTreeNode*>& Rows) const {
    All.clear();
    Rows.clear();
    for (TTreeNode* r = T->Items().GetFirstNode(); r != nullptr; r = r->GetNextSibling())
      Walk(r, true, All, Rows);
  }
  static void Walk(TTreeNode* N, bool Shown, std::vector<TTreeNode*>& All,
                   std::vector<TTreeNode*>& Rows) {
    All.push_back(N);
    if (Shown) Rows.push_back(N);
    for (Integer i = 0; i < N->Count(); ++i) Walk(N->Item(i), Shown && N->Expanded(), All, Rows);
  }
};

TEST_F(TreeViewControl, RowsIndexesAndScrollRangesFollowEveryChange) {
  RandomTree tree(12345);
  TTreeView* t = tree.T;
  auto next = [&tree](std::uint32_t N) { return tree.Next(N); };
  std::vector<TTreeNode*> all, rows;
  for (int step = 0; step < 600; ++step) {
    // Every other run of 25 changes is made between BeginUpdate and EndUpdate, and checked
    // meanwhile only after every fifth change (the scroll bars wait for EndUpdate).
    const bool updating = (step / 25) % 2 == 1;
    if (updating && step % 25 == 0) t->Items().BeginUpdate();
    tree.Walk(all, rows);
    TTreeNode* some = all.empty() ? nullptr : all[next(static_cast<std::uint32_t>(all.size()))];
    const String text = String(1 + next(12), static_cast<Char>(u'a' + next(26)));
    switch (next(16)) {
      case 0:
      case 1:
      case 2:
        t->Items().AddChild(some, text);
        break;
      case 3:
        t->Items().AddChildFirst(some, text);
        break;
      case 4:
        t->Items().Insert(some, text);
        break;
      case 5:
        t->Items().Add(some, text);
        break;
      case 6:
        if (some != nullptr && next(3) == 0) some->Delete();
        break;
      case 7:
        if (some != nullptr && next(4) == 0) some->DeleteChildren();
        break;
      case 8:
      case 9:
        if (some != nullptr) some->Expand(false);
        break;
      case 10:
        if (some != nullptr) some->Collapse(next(2) == 0);
        break;
      case 11:
        if (some != nullptr && next(4) == 0) some->Expand(true);
        break;
      case 12:
        if (some != nullptr) some->SetText(text);
        break;
      case 13:
        t->SetIndent(10 + static_cast<Integer>(next(20)));
        t->SetShowRoot(next(2) == 0);
        break;
      case 14:
        t->Font().SetSize(8 + static_cast<Integer>(next(6)));
        break;
      default:
        if (next(40) == 0) t->Items().Clear();
        break;
    }
    if (updating && step % 25 == 24) t->Items().EndUpdate();
    if (updating && step % 5 != 4) continue;
    tree.Walk(all, rows);
    SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(all.size()) + " nodes");
    ASSERT_EQ(t->Items().Count(), static_cast<Integer>(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
      ASSERT_EQ(t->Items().Item(static_cast<Integer>(i)), all[i]);
      ASSERT_EQ(all[i]->AbsoluteIndex(), static_cast<Integer>(i));
      // The place among the siblings: the parent's child of that number, or the roots'
      // count so far.
      const TTreeNode* p = all[i]->Parent();
      if (p != nullptr) ASSERT_EQ(p->Item(all[i]->Index()), all[i]);
    }
    Integer roots = 0;
    for (TTreeNode* r = t->Items().GetFirstNode(); r != nullptr; r = r->GetNextSibling())
      ASSERT_EQ(r->Index(), roots++);
    ASSERT_EQ(t->VisibleNodes(), rows);
    if (updating && step % 25 != 24) continue;
    Integer widest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TRect r = rows[i]->DisplayRect(true);
      widest = std::max(widest, r.Right + 2 + t->GetScrollInfo(SB_HORZ).Pos);
      ASSERT_EQ(r.Top, (static_cast<Integer>(i) - t->GetScrollInfo(SB_VERT).Pos) * t->ItemHeight());
    }
    const auto count = static_cast<Integer>(rows.size());
    const Integer fit = std::max(t->ClientHeight() / t->ItemHeight(), 1);
    ASSERT_EQ(t->ScrollBarShown(SB_VERT), count > fit);
    ASSERT_EQ(t->ScrollBarShown(SB_HORZ), widest > t->ClientWidth());
    if (t->ScrollBarShown(SB_VERT)) ASSERT_EQ(t->GetScrollInfo(SB_VERT).Max, count - 1);
    if (t->ScrollBarShown(SB_HORZ)) ASSERT_EQ(t->GetScrollInfo(SB_HORZ).Max, widest - 1);
  }
}

// Changes with one node asked for between them (its absolute index, its row by selecting it, or
// selected and then deleted), the rest checked only now and then: the numbers asked for match
// a walk of the tree, whatever was numbered before.
TEST_F(TreeViewControl, OrderAndRowsWithOneNodeAskedBetweenChanges) {
  RandomTree tree(777);
  TTreeView* t = tree.T;
  auto next = [&tree](std::uint32_t N) { return tree.Next(N); };
  std::vector<TTreeNode*> all, rows;
  for (int step = 0; step < 1500; ++step) {
    tree.Walk(all, rows);
    auto pick = [&]() {
      return all.empty() ? nullptr : all[next(static_cast<std::uint32_t>(all.size()))];
    };
    TTreeNode* some = pick();
    const String text = u"n" + IntToStr(step);
    switch (next(10)) {
      case 0:
      case 1:
        t->Items().AddChild(some, text);
        break;
      case 2:
        t->Items().AddChildFirst(some, text);
        break;
      case 3:
        t->Items().Insert(some, text);
        break;
      case 4:
        if (some != nullptr && next(2) == 0) some->Delete();
        break;
      case 5:
        if (some != nullptr) {
          t->SetSelected(some);
          ASSERT_EQ(t->Selected(), some);
          if (next(2) == 0) some->Delete();
        }
        break;
      case 6:
        if (some != nullptr) next(2) == 0 ? some->Expand(false) : some->Collapse(false);
        break;
      case 7:
        if (some != nullptr && next(8) == 0) some->DeleteChildren();
        break;
      default:
        break;
    }
    tree.Walk(all, rows);
    SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(all.size()) + " nodes");
    ASSERT_EQ(t->Items().Count(), static_cast<Integer>(all.size()));
    if (all.empty()) continue;
    const std::size_t i = next(static_cast<std::uint32_t>(all.size()));
    ASSERT_EQ(all[i]->AbsoluteIndex(), static_cast<Integer>(i));
    if (next(3) == 0) {
      ASSERT_EQ(t->Items().Item(static_cast<Integer>(i)), all[i]);
    }
    if (next(25) == 0) {
      for (std::size_t k = 0; k < all.size(); ++k)
        ASSERT_EQ(all[k]->AbsoluteIndex(), static_cast<Integer>(k));
      ASSERT_EQ(t->VisibleNodes(), rows);
    }
  }
}

// Expanding and collapsing while the handlers change the tree (as a tree read on demand does:
// children added when a node is expanded, dropped when it is collapsed, or the change refused),
// with selections, whole-tree expansion and collapse between: after each step the order, the
// rows, the sibling numbers and the count match a walk of the tree.
TEST_F(TreeViewControl, OrderAndRowsWhileHandlersChangeTheTree) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    RandomTree tree(seed);
    TTreeView* t = tree.T;
    auto next = [&tree](std::uint32_t N) { return tree.Next(N); };
    Integer read = 0;
    t->OnExpanding = [&](TObject*, TTreeNode* N, bool& Allow) {
      Allow = next(8) != 0;
      if (N->Count() > 0) return;
      for (std::uint32_t k = next(4); k > 0; --k)
        t->Items().AddChild(N, u"r" + IntToStr(read++))->SetHasChildren(next(2) == 0);
    };
    t->OnCollapsing = [&](TObject*, TTreeNode* N, bool& Allow) {
      Allow = next(8) != 0;
      if (next(3) != 0) return;
      N->DeleteChildren();
      N->SetHasChildren(true);
    };
    std::vector<TTreeNode*> all, rows;
    for (int step = 0; step < 300; ++step) {
      tree.Walk(all, rows);
      TTreeNode* some = all.empty() ? nullptr : all[next(static_cast<std::uint32_t>(all.size()))];
      const String text = u"n" + IntToStr(step);
      switch (next(12)) {
        case 0:
        case 1:
          t->Items().AddChild(some, text);
          break;
        case 2:
          t->Items().AddChildFirst(some, text);
          break;
        case 3:
          if (some != nullptr && next(2) == 0) some->Delete();
          break;
        case 4:
          t->SetSelected(some);
          break;
        case 5:
        case 6:
          if (some != nullptr) some->Expand(next(3) == 0);
          break;
        case 7:
        case 8:
          if (some != nullptr) some->Collapse(next(3) == 0);
          break;
        case 9:
          if (some != nullptr) some->SetHasChildren(true);
          break;
        case 10:
          if (next(8) == 0) t->FullExpand();
          break;
        default:
          if (next(8) == 0) t->FullCollapse();
          break;
      }
      tree.Walk(all, rows);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
      ASSERT_EQ(t->Items().Count(), static_cast<Integer>(all.size()));
      for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i]->AbsoluteIndex(), static_cast<Integer>(i));
        if (const TTreeNode* p = all[i]->Parent()) ASSERT_EQ(p->Item(all[i]->Index()), all[i]);
      }
      for (std::size_t k = all.size(); k > 0; --k)  // backwards, each from the one after it
        ASSERT_EQ(t->Items().Item(static_cast<Integer>(k - 1)), all[k - 1]);
      ASSERT_EQ(t->VisibleNodes(), rows);
      const Integer fit = std::max(t->ClientHeight() / t->ItemHeight(), 1);
      ASSERT_EQ(t->ScrollBarShown(SB_VERT), static_cast<Integer>(rows.size()) > fit);
      if (t->ScrollBarShown(SB_VERT))
        ASSERT_EQ(t->GetScrollInfo(SB_VERT).Max, static_cast<Integer>(rows.size()) - 1);
      // The selected row where it is shown (a refused expansion may keep it hidden).
      if (t->Selected() != nullptr && t->Selected()->IsVisible()) {
        const auto at = std::find(rows.begin(), rows.end(), t->Selected());
        ASSERT_NE(at, rows.end());
        const Integer top = t->ScrollBarShown(SB_VERT) ? t->GetScrollInfo(SB_VERT).Pos : 0;
        ASSERT_EQ(t->Selected()->DisplayRect(false).Top,
                  (static_cast<Integer>(at - rows.begin()) - top) * t->ItemHeight());
      }
    }
  }
}

// Sibling numbers asked for between changes at the front and in the middle, some nodes asked
// and others not: each node's Index, GetNextSibling and GetPrevSibling match its place in its
// parent's list.
TEST_F(TreeViewControl, SiblingIndexesAfterChangesAtTheFront) {
  TTreeView t;
  TTreeNode* root = t.Items().Add(nullptr, u"root");
  for (int i = 0; i < 12; ++i) t.Items().AddChild(root, u"c" + IntToStr(i));
  auto check = [&](const char* When, bool Backwards) {
    SCOPED_TRACE(When);
    const Integer n = root->Count();
    for (Integer k = 0; k < n; ++k) {
      const Integer i = Backwards ? n - 1 - k : k;
      TTreeNode* c = root->Item(i);
      ASSERT_EQ(c->Index(), i);
      ASSERT_EQ(c->GetNextSibling(), i + 1 < n ? root->Item(i + 1) : nullptr);
      ASSERT_EQ(c->GetPrevSibling(), i > 0 ? root->Item(i - 1) : nullptr);
    }
  };
  check("added", false);
  t.Items().AddChildFirst(root, u"first");
  ASSERT_EQ(root->Item(6)->Index(), 6);  // a middle child after a change at the front
  t.Items().Delete(root->Item(0));
  t.Items().Insert(root->Item(8), u"before 8");
  check("front changed, asked backwards", true);
  t.Items().Delete(root->Item(3));
  t.Items().Delete(root->Item(3));
  t.Items().AddChildFirst(root, u"again");
  EXPECT_EQ(root->Item(11)->GetPrevSibling(), root->Item(10));
  check("middle changed", false);
  // Every other child deleted, walking by GetNextSibling.
  for (TTreeNode* c = root->GetFirstChild(); c != nullptr;) {
    TTreeNode* next = c->GetNextSibling();
    t.Items().Delete(c);
    c = next != nullptr ? next->GetNextSibling() : nullptr;
  }
  EXPECT_EQ(root->Count(), 6);
  check("every other deleted", true);
}

// A tree view of the given size on a 400 x 300 form.
TTreeView* NewTreeView(TForm& F, Integer Width, Integer Height) {
  F.SetBounds(0, 0, 400, 300);
  auto* t = new TTreeView(&F);
  t->SetParent(&F);
  t->SetBounds(10, 10, Width, Height);
  return t;
}

// Selecting a node inside a collapsed parent whose OnExpanding refuses keeps the selection
// where it was: no hidden node is selected and OnChange is not fired. Tree: r > a > b, and s.
TEST_F(TreeViewControl, SelectingBehindARefusedExpansionKeepsTheSelection) {
  struct Case {
    const char* Target;
    const char* Refusing;  // the parent whose expansion is refused
    bool ByNode;           // through the node's SetSelected instead of the view's
    const char* Expanded;  // the rows shown afterwards
  };
  for (const Case& c : {Case{"b", "a", false, "r a s"}, Case{"b", "a", true, "r a s"},
                        Case{"a", "r", false, "r s"}, Case{"b", "r", true, "r s"}}) {
    SCOPED_TRACE(std::string(c.Target) + " behind " + c.Refusing);
    TForm f;
    TTreeView* t = NewTreeView(f, 121, 97);
    TTreeNode* r = t->Items().Add(nullptr, u"r");
    TTreeNode* a = t->Items().AddChild(r, u"a");
    TTreeNode* b = t->Items().AddChild(a, u"b");
    TTreeNode* s = t->Items().Add(nullptr, u"s");
    f.Show();
    t->SetSelected(s);
    Log out;
    t->OnExpanding = [&](TObject*, TTreeNode* N, bool& Allow) {
      Allow = StringToUtf8(N->Text()) != c.Refusing;
    };
    t->OnChange = [&](TObject*, TTreeNode* N) { out.push_back(StringToUtf8(N->Text())); };
    TTreeNode* target = std::string(c.Target) == "a" ? a : b;
    c.ByNode ? target->SetSelected(true) : t->SetSelected(target);
    EXPECT_EQ(t->Selected(), s);
    EXPECT_FALSE(target->Selected());
    EXPECT_EQ(out, Log{});
    EXPECT_EQ(Names(t->VisibleNodes()), c.Expanded);
  }
}

// The dotted line of every parent that has a next sibling runs through the rows below it,
// also when the view is scrolled sideways. A comb: each node on the spine has the next spine
// node and a leaf after it as children, so the deepest row shows a line in the column of every
// spine node above it. The column of level l is at x = l * Indent + Indent / 2 less the scroll
// offset (the root column shown); a dot is set where x + y is even.
TEST_F(TreeViewControl, ParentLinesThroughDeepRowsScrolledSideways) {
  TForm f;
  TTreeView* t = NewTreeView(f, 200, 150);
  constexpr Integer depth = 40;
  TTreeNode* spine = nullptr;
  for (Integer l = 0; l < depth; ++l) {
    TTreeNode* n = t->Items().AddChild(spine, u"s" + IntToStr(l));
    t->Items().AddChild(spine, u"leaf");
    spine = n;
  }
  t->FullExpand();
  f.Show();
  TTreeNode* deepest = spine;
  for (const Integer scroll : {0, 100, 333}) {
    SCOPED_TRACE("scrolled " + std::to_string(scroll));
    t->Perform(WM_HSCROLL, MakeScrollWParam(SB_THUMBPOSITION, scroll), 0);
    t->SetTopItem(deepest);
    Application().ProcessMessages();
    ASSERT_EQ(t->GetScrollInfo(SB_HORZ).Pos, scroll);
    const TBitmap& surf = Desk().SurfaceOf(*t);
    const TPoint o = t->ClientOffset();
    const Integer top = deepest->DisplayRect(false).Top;
    // Levels whose column lies within the client area, left of the deepest row's own.
    for (Integer l = 0; l < depth - 1; ++l) {
      const Integer x = l * t->Indent() + t->Indent() / 2 - scroll;
      if (x < 0 || x >= t->ClientWidth()) continue;
      const Integer y = top + ((x + top) % 2 == 0 ? 0 : 1);
      EXPECT_EQ(surf.GetPixel(o.X + x, o.Y + y), ColorToRGB(clGray)) << "level " << l;
    }
  }
}

// A chain of a million nodes, each the only child of the one before, built between
// BeginUpdate and EndUpdate: expanded all at once and collapsed below its first node, numbered,
// selected at both ends with Home and End, drawn scrolled to the deepest row, and gone by
// Clear, by deleting its first node (deletions reported from the deepest up) or with the view.
TEST_F(TreeViewControl, AChainOfAMillionNestedNodes) {
  constexpr Integer depth = 1'000'000;
  enum TEnd : std::uint8_t { Cleared, RootDeleted, Destroyed };
  for (const TEnd end : {Cleared, RootDeleted, Destroyed}) {
    SCOPED_TRACE(static_cast<int>(end));
    auto f = std::make_unique<TForm>();
    TTreeView* t = NewTreeView(*f, 200, 200);
    f->Show();
    t->Items().BeginUpdate();
    TTreeNode* last = nullptr;
    for (Integer i = 0; i < depth; ++i) last = t->Items().AddChild(last, u"n");
    t->Items().EndUpdate();
    TTreeNode* first = t->Items().GetFirstNode();
    ASSERT_EQ(t->Items().Count(), depth);
    EXPECT_EQ(last->Level(), depth - 1);
    EXPECT_EQ(last->AbsoluteIndex(), depth - 1);
    EXPECT_EQ(t->Items().Item(depth - 1), last);
    if (end == Cleared) {
      t->FullExpand();
      EXPECT_TRUE(last->IsVisible());
      EXPECT_EQ(t->GetScrollInfo(SB_VERT).Max, depth - 1);
      t->SetFocus();
      Desk().PressKey(VK_END);
      EXPECT_EQ(t->Selected(), last);
      EXPECT_EQ(last->DisplayRect(false).Top,
                (depth - 1 - t->GetScrollInfo(SB_VERT).Pos) * t->ItemHeight());
      t->Perform(WM_HSCROLL, MakeScrollWParam(SB_BOTTOM), 0);
      Application().ProcessMessages();
      EXPECT_EQ(t->TopItem()->Level(), depth - t->ClientHeight() / t->ItemHeight());
      Desk().PressKey(VK_HOME);
      EXPECT_EQ(t->Selected(), first);
      first->Collapse(true);
      EXPECT_FALSE(last->Parent()->Expanded());
      EXPECT_FALSE(t->ScrollBarShown(SB_VERT));
      t->Items().Clear();
    } else if (end == RootDeleted) {
      Integer deleted = 0;
      bool deepestFirst = false;
      t->OnDeletion = [&](TObject*, TTreeNode* N) {
        if (deleted++ == 0) deepestFirst = N == last;
      };
      first->Delete();
      EXPECT_EQ(deleted, depth);
      EXPECT_TRUE(deepestFirst);
    } else {
      f.reset();
      continue;
    }
    EXPECT_EQ(t->Items().Count(), 0);
  }
}

// A handler may not delete the tree view it runs for; it calls Release, and the view goes once
// the call is over, also when the handler then lets the queue run. Every event of the tree
// view (those its header declares, and the inherited ones its own input raises) is raised by
// the user and, where a call raises it, by the program, with a handler that releases the view.
struct ReleasedTree {
  std::unique_ptr<TForm> F = std::make_unique<TForm>();
  TTreeView* T = new TTreeView(F.get());
  TTreeNode* A;
  TTreeNode* B;
  ReleasedTree() {
    F->SetBounds(0, 0, 300, 250);
    T->SetParent(F.get());
    T->SetBounds(10, 10, 200, 200);
    A = T->Items().Add(nullptr, u"a");
    T->Items().AddChild(A, u"a1");
    B = T->Items().Add(nullptr, u"b");
    F->Show();
    T->SetFocus();
  }
  // The point of a row's text, and of a row's button.
  TPoint Row(Integer r) const { return {60, r * T->ItemHeight() + T->ItemHeight() / 2}; }
  TPoint Button(Integer r) const {
    return {T->Indent() / 2, r * T->ItemHeight() + T->ItemHeight() / 2};
  }
};

TEST_F(TreeViewControl, AHandlerReleasingTheViewLeavesItWhenTheCallIsOver) {
  using Arm = std::function<void(TTreeView&, std::function<void()>)>;
  using Raise = std::function<void(ReleasedTree&)>;
  // How a handler is put on each event.
  const std::map<std::string, Arm> arms = {
      {"OnChanging",
       [](TTreeView& t, std::function<void()> go) {
         t.OnChanging = [go](TObject*, TTreeNode*, bool&) { go(); };
       }},
      {"OnChange",
       [](TTreeView& t, std::function<void()> go) {
         t.OnChange = [go](TObject*, TTreeNode*) { go(); };
       }},
      {"OnExpanding",
       [](TTreeView& t, std::function<void()> go) {
         t.OnExpanding = [go](TObject*, TTreeNode*, bool&) { go(); };
       }},
      {"OnExpanded",
       [](TTreeView& t, std::function<void()> go) {
         t.OnExpanded = [go](TObject*, TTreeNode*) { go(); };
       }},
      {"OnCollapsing",
       [](TTreeView& t, std::function<void()> go) {
         t.OnCollapsing = [go](TObject*, TTreeNode*, bool&) { go(); };
       }},
      {"OnCollapsed",
       [](TTreeView& t, std::function<void()> go) {
         t.OnCollapsed = [go](TObject*, TTreeNode*) { go(); };
       }},
      {"OnDeletion",
       [](TTreeView& t, std::function<void()> go) {
         t.OnDeletion = [go](TObject*, TTreeNode*) { go(); };
       }},
      {"OnClick",
       [](TTreeView& t, std::function<void()> go) { t.OnClick = [go](TObject*) { go(); }; }},
      {"OnDblClick",
       [](TTreeView& t, std::function<void()> go) { t.OnDblClick = [go](TObject*) { go(); }; }},
      {"OnMouseDown",
       [](TTreeView& t, std::function<void()> go) {
         t.OnMouseDown = [go](TObject*, TMouseButton, TShiftState, Integer, Integer) { go(); };
       }},
      {"OnMouseUp",
       [](TTreeView& t, std::function<void()> go) {
         t.OnMouseUp = [go](TObject*, TMouseButton, TShiftState, Integer, Integer) { go(); };
       }},
      {"OnKeyDown",
       [](TTreeView& t, std::function<void()> go) {
         t.OnKeyDown = [go](TObject*, Word&, TShiftState) { go(); };
       }},
      {"OnKeyPress",
       [](TTreeView& t, std::function<void()> go) {
         t.OnKeyPress = [go](TObject*, Char&) { go(); };
       }},
      {"OnKeyUp",
       [](TTreeView& t, std::function<void()> go) {
         t.OnKeyUp = [go](TObject*, Word&, TShiftState) { go(); };
       }},
  };
  struct Case {
    const char* Event;
    const char* Way;
    Raise Do;
  };
  auto click = [this](ReleasedTree& s, TPoint p) { Desk().Click(*s.T, p.X, p.Y); };
  const Case cases[] = {
      {"OnChanging", "a click on a row", [&](ReleasedTree& s) { click(s, s.Row(1)); }},
      {"OnChanging", "SetSelected", [](ReleasedTree& s) { s.T->SetSelected(s.B); }},
      {"OnChange", "the Down key", [this](ReleasedTree&) { Desk().PressKey(VK_DOWN); }},
      {"OnChange", "SetSelected", [](ReleasedTree& s) { s.T->SetSelected(s.B); }},
      {"OnChange", "the selected node deleted",
       [](ReleasedTree& s) {
         auto handler = std::exchange(s.T->OnChange, nullptr);
         s.T->SetSelected(s.B);
         s.T->OnChange = handler;
         s.B->Delete();
       }},
      {"OnExpanding", "a click on the button", [&](ReleasedTree& s) { click(s, s.Button(0)); }},
      {"OnExpanding", "Expand", [](ReleasedTree& s) { s.A->Expand(true); }},
      {"OnExpanded", "the Right key", [this](ReleasedTree&) { Desk().PressKey(VK_RIGHT); }},
      {"OnExpanded", "FullExpand", [](ReleasedTree& s) { s.T->FullExpand(); }},
      {"OnCollapsing", "the Left key",
       [this](ReleasedTree& s) {
         s.A->Expand(false);
         s.T->SetSelected(s.A);
         Desk().PressKey(VK_LEFT);
       }},
      {"OnCollapsing", "Collapse",
       [](ReleasedTree& s) {
         s.A->Expand(false);
         s.A->Collapse(true);
       }},
      {"OnCollapsed", "a double click on the row",
       [this](ReleasedTree& s) {
         s.A->Expand(false);
         Desk().DoubleClick(*s.T, s.Row(0).X, s.Row(0).Y);
       }},
      {"OnCollapsed", "FullCollapse",
       [](ReleasedTree& s) {
         s.A->Expand(false);
         s.T->FullCollapse();
       }},
      {"OnDeletion", "Delete", [](ReleasedTree& s) { s.A->Delete(); }},
      {"OnDeletion", "Clear", [](ReleasedTree& s) { s.T->Items().Clear(); }},
      {"OnClick", "a click on a row", [&](ReleasedTree& s) { click(s, s.Row(0)); }},
      {"OnDblClick", "a double click on a row",
       [this](ReleasedTree& s) { Desk().DoubleClick(*s.T, s.Row(0).X, s.Row(0).Y); }},
      {"OnMouseDown", "a click on a row", [&](ReleasedTree& s) { click(s, s.Row(0)); }},
      {"OnMouseUp", "a click on a row", [&](ReleasedTree& s) { click(s, s.Row(0)); }},
      {"OnKeyDown", "the Down key", [this](ReleasedTree&) { Desk().PressKey(VK_DOWN); }},
      {"OnKeyPress", "the character +", [this](ReleasedTree&) { Desk().TypeText(u"+"); }},
      {"OnKeyUp", "the Down key", [this](ReleasedTree&) { Desk().PressKey(VK_DOWN); }},
  };
  // The events the header declares for the tree view must all be covered above.
  const std::string code = test::HeaderCode("platform/controls/comctrls.h");
  const auto from = code.find("class TCustomTreeView");
  const std::string view = code.substr(from, code.find("class TTreeView ", from) - from);
  const std::regex event(R"(\bTTV\w*Event\s+(On\w+)\s*;)");
  std::set<std::string> declared;
  for (auto it = std::sregex_iterator(view.begin(), view.end(), event);
       it != std::sregex_iterator(); ++it)
    declared.insert((*it)[1].str());
  std::set<std::string> covered;
  for (const Case& c : cases) covered.insert(c.Event);
  for (const auto& [name, arm] : arms)
    EXPECT_EQ(covered.count(name), 1u) << name << " never raised";
  for (const std::string& e : declared) EXPECT_EQ(covered.count(e), 1u) << e << " is not raised";
  EXPECT_GE(declared.size(), 7u);

  for (const bool Pump : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Event) + " by " + c.Way + (Pump ? ", the queue run" : ""));
      ReleasedTree s;
      int fired = 0;
      TTreeView* t = s.T;
      arms.at(c.Event)(*t, [&fired, t, Pump] {
        if (fired++ > 0) return;
        t->Release();
        if (Pump) Application().ProcessMessages();
      });
      c.Do(s);
      Application().ProcessMessages();
      EXPECT_GT(fired, 0);
      EXPECT_EQ(s.F->ComponentCount(), 0) << "the view is still there";
    }
  }
}

}  // namespace
}  // namespace kyt
