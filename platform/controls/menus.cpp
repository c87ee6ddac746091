#include "platform/controls/menus.h"

#include <algorithm>

#include "platform/controls/framework_state.h"
#include "platform/controls/responders.h"
#include "platform/graphics/drawtext.h"

namespace kyt {

namespace {

// ---- the menu window: what a person sees of a popup menu under an interactive backend ----

class TMenuWindow;

// One popped-up menu: the menu (nullptr once it is deleted), the form it was popped up for,
// its open windows (the root first, then the open submenus) and the choice. The first choice
// made (or none) ends it: input that follows before its loop returns changes nothing.
struct TMenuSession {
  TPopupMenu* Menu = nullptr;
  // The form acting when the menu popped up (that of the control whose handler opened it, else
  // the active form), by weak reference.
  UInt64 Form = 0;
  std::vector<TMenuWindow*> Windows;
  bool Done = false;
  TMenuItem* ChosenItem = nullptr;
  // Closes the submenus deeper than Level (0: all but the root).
  void CloseFrom(std::size_t Level);
  void Finish(TMenuItem* Item) {
    if (Done) return;
    ChosenItem = Item;
    Done = true;
  }
  // Ends the menu without a choice (a choice already made is dropped) and hides its windows
  // at once: what it was for is closing or gone.
  void Abandon();
  bool Contains(TPoint ScreenPos) const;
};

// The menus popped up now, the innermost last (a menu may pop up while another is open).
std::vector<TMenuSession*>& OpenSessions() {
  static auto* sessions = new std::vector<TMenuSession*>();
  return *sessions;
}

// Abandons the open menus for which Which holds.
template <class F>
void AbandonSessions(F Which) {
  // A copy: hiding windows runs code that may open or end menus.
  const std::vector<TMenuSession*> open = OpenSessions();
  for (TMenuSession* s : open) {
    if (std::find(OpenSessions().begin(), OpenSessions().end(), s) != OpenSessions().end() &&
        Which(*s))
      s->Abandon();
  }
}

// Geometry of a menu window: rows of kItemHeight (separators kSeparatorHeight) inside a
// one-pixel frame, a column for checks and pictures before the captions and one for the
// submenu arrow after them.
constexpr Integer kItemHeight = 20, kSeparatorHeight = 8, kFrame = 2, kCheckColumn = 22,
                  kArrowColumn = 18;

bool IsSeparator(const TMenuItem& I) {
  return I.Caption() == u"-";
}

// A caption without its accelerator marks ("&&" stays one '&'), and its accelerator.
String PlainCaption(const String& Caption, Char* Accel = nullptr) {
  String out;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == u'&' && i + 1 < Caption.size()) {
      ++i;
      if (Caption[i] != u'&' && Accel != nullptr && *Accel == 0) *Accel = Caption[i];
    }
    out += Caption[i];
  }
  return out;
}

Char FoldAscii(Char C) {
  return C >= u'a' && C <= u'z' ? static_cast<Char>(C - u'a' + u'A') : C;
}

class TMenuWindow : public TForm {
 public:
  KYT_CLASSNAME(TMenuWindow)
  TMenuWindow(TMenuItem& Items, TMenuSession& Session, std::size_t Level)
      : TForm(nullptr), FSession(Session), FLevel(Level) {
    SetShowsWithoutActivation(true);
    SetBorderStyle(bsNone);
    SetColor(clMenu);
    for (Integer i = 0; i < Items.Count(); ++i)
      if (Items.Items(i)->Visible()) FItems.push_back(Items.Items(i));
    Integer w = 0, h = 2 * kFrame;
    for (TMenuItem* item : FItems) {
      w = std::max(w, Canvas().TextWidth(PlainCaption(item->Caption())));
      h += IsSeparator(*item) ? kSeparatorHeight : kItemHeight;
    }
    SetBounds(0, 0, w + kCheckColumn + kArrowColumn + 2 * kFrame + 8, h);
  }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  Integer Selected() const { return FSelected; }
  TMenuItem* Item(Integer I) const { return FItems[static_cast<std::size_t>(I)]; }

  TRect ItemRect(Integer I) const {
    Integer y = kFrame;
    for (Integer k = 0; k < I; ++k) y += IsSeparator(*Item(k)) ? kSeparatorHeight : kItemHeight;
    return {kFrame, y, Width() - kFrame,
            y + (IsSeparator(*Item(I)) ? kSeparatorHeight : kItemHeight)};
  }
  Integer ItemAt(TPoint P) const {
    for (Integer i = 0; i < Count(); ++i) {
      const TRect r = ItemRect(i);
      if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom)
        return IsSeparator(*Item(i)) ? -1 : i;
    }
    return -1;
  }

  void Select(Integer I) {
    if (I == FSelected) return;
    FSelected = I;
    Invalidate();
  }
  // The next item that can be selected from the selection on (Step +1 or -1), wrapping.
  void Step(Integer Dir) {
    const Integer n = Count();
    Integer i = FSelected;
    for (Integer k = 0; k < n; ++k) {
      i = i < 0 ? (Dir > 0 ? 0 : n - 1) : (i + Dir + n) % n;
      if (!IsSeparator(*Item(i))) {
        Select(i);
        return;
      }
    }
  }

  // Opens the selected item's submenu, or chooses it.
  void Activate(bool SelectFirst);
  void OpenSubmenu(bool SelectFirst);

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(clMenu);
    c.FillRect(ClientRect());
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(ClientRect());
    for (Integer i = 0; i < Count(); ++i) PaintItem(c, i);
  }

  void WndProc(TMessage& M) override {
    // A menu that has ended takes no more input: its items may be gone with their form.
    const bool input = IsMouseMessage(M.Msg) || M.Msg == WM_MOUSEWHEEL ||
                       (M.Msg >= WM_KEYDOWN && M.Msg <= WM_CHAR) || M.Msg == CN_KEYDOWN ||
                       M.Msg == CN_KEYUP;
    if (FSession.Done && input) return;
    switch (M.Msg) {
      case CM_CANCELPOPUP: {
        const TPoint p{static_cast<SmallInt>(M.LParam & 0xFFFF),
                       static_cast<SmallInt>((M.LParam >> 16) & 0xFFFF)};
        if (M.WParam != 0 || !FSession.Contains(p)) FSession.Finish(nullptr);
        return;
      }
      default:
        TForm::WndProc(M);
    }
  }

  void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
    TForm::MouseMove(Shift, X, Y);
    const Integer i = ItemAt({X, Y});
    if (i < 0) return;
    Select(i);
    if (Item(i)->Count() > 0 && Item(i)->Enabled()) {
      OpenSubmenu(false);
    } else {
      FSession.CloseFrom(FLevel + 1);
    }
  }

  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TForm::MouseUp(Button, Shift, X, Y);
    const Integer i = ItemAt({X, Y});
    if (i < 0) return;
    Select(i);
    Activate(false);
  }

  void KeyDown(Word& Key, TShiftState Shift) override {
    TForm::KeyDown(Key, Shift);
    switch (Key) {
      case VK_UP:
        Step(-1);
        break;
      case VK_DOWN:
        Step(+1);
        break;
      case VK_RETURN:
      case VK_SPACE:
        Activate(true);
        break;
      case VK_RIGHT:
        if (FSelected >= 0 && Item(FSelected)->Count() > 0) Activate(true);
        break;
      case VK_LEFT:
        if (FLevel > 0) FSession.CloseFrom(FLevel);
        break;
      case VK_ESCAPE:
        if (FLevel > 0) {
          FSession.CloseFrom(FLevel);
        } else {
          FSession.Finish(nullptr);
        }
        break;
      default:
        return;
    }
    Key = 0;
  }

  void KeyPress(Char& Key) override {
    TForm::KeyPress(Key);
    // The item whose accelerator the key is.
    for (Integer i = 0; i < Count(); ++i) {
      Char accel = 0;
      PlainCaption(Item(i)->Caption(), &accel);
      if (accel != 0 && FoldAscii(accel) == FoldAscii(Key)) {
        Select(i);
        Activate(true);
        Key = 0;
        return;
      }
    }
  }

 private:
  void PaintItem(TCanvas& C, Integer I) {
    const TRect r = ItemRect(I);
    TMenuItem& item = *Item(I);
    if (IsSeparator(item)) {
      const Integer y = r.Top + kSeparatorHeight / 2 - 1;
      C.Pen().SetColor(clBtnShadow);
      C.MoveTo(r.Left + 1, y);
      C.LineTo(r.Right - 1, y);
      C.Pen().SetColor(clBtnHighlight);
      C.MoveTo(r.Left + 1, y + 1);
      C.LineTo(r.Right - 1, y + 1);
      return;
    }
    const bool selected = I == FSelected;
    if (selected) {
      C.Brush().SetColor(clHighlight);
      C.FillRect(r);
    }
    const TColor text = !item.Enabled() ? clGrayText : (selected ? clHighlightText : clMenuText);
    const Integer midY = (r.Top + r.Bottom) / 2;
    TBitmap& bmp = item.Bitmap();
    if (!bmp.Empty()) {
      C.Draw(r.Left + (kCheckColumn - bmp.Width()) / 2, midY - bmp.Height() / 2, bmp);
    } else if (item.Checked()) {
      // A check mark of three-pixel-thick strokes.
      C.Pen().SetColor(text);
      const Integer x = r.Left + 6;
      for (Integer t = 0; t < 3; ++t) {
        C.MoveTo(x, midY - 1 + t);
        C.LineTo(x + 3, midY + 2 + t);
        C.LineTo(x + 10, midY - 5 + t);
      }
    }
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(text);
    // The caption with its accelerator underlined, as buttons and labels show theirs: the
    // letter that chooses the item need not be its first.
    TRect textRect{r.Left + kCheckColumn, midY - C.TextHeight(PlainCaption(item.Caption())) / 2,
                   r.Right, r.Bottom};
    DrawText(C, item.Caption(), textRect, DT_SINGLELINE | DT_NOCLIP);
    C.Brush().SetStyle(bsSolid);
    if (item.Count() > 0) {
      // The submenu arrow: a small triangle pointing right.
      C.Pen().SetColor(text);
      C.Brush().SetColor(text);
      const Integer x = r.Right - kArrowColumn / 2 - 2;
      C.Polygon({{x, midY - 4}, {x + 4, midY}, {x, midY + 4}});
    }
  }

  TMenuSession& FSession;
  std::size_t FLevel;
  TMenuItem* FParentItem = nullptr;  // the item whose submenu this is
  std::vector<TMenuItem*> FItems;
  Integer FSelected = -1;
};

// The keys go to the deepest window of the innermost menu still open, if any.
void UpdateKeyGrab() {
  detail::TFramework& fw = detail::TFramework::Get();
  const std::vector<TMenuSession*>& open = OpenSessions();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (!(*it)->Done && !(*it)->Windows.empty()) {
      fw.SetKeyGrab((*it)->Windows.back());
      return;
    }
  }
  fw.SetKeyGrab(nullptr);
}

bool TMenuSession::Contains(TPoint P) const {
  for (const TMenuWindow* w : Windows) {
    const TRect r = w->BoundsRect();
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) return true;
  }
  return false;
}

void TMenuSession::CloseFrom(std::size_t Level) {
  if (Level == 0) Level = 1;
  while (Windows.size() > Level) {
    TMenuWindow* w = Windows.back();
    Windows.pop_back();
    w->Hide();
    w->Release();
  }
  UpdateKeyGrab();
}

void TMenuSession::Abandon() {
  Done = true;
  ChosenItem = nullptr;
  // The root window goes when the menu's loop returns; the keys leave it at once.
  CloseFrom(1);
  if (!Windows.empty()) Windows.front()->Hide();
}

// Places a menu window of the given size at (X, Y) on the screen, moved inside the screen;
// FlipX: the x at which it goes to the left instead when it does not fit on the right.
void PlaceMenu(TMenuWindow& W, Integer X, Integer Y, Integer FlipX, Integer FlipY) {
  const Integer sw = Screen().Width(), sh = Screen().Height();
  if (X + W.Width() > sw) X = FlipX - W.Width();
  if (Y + W.Height() > sh) Y = FlipY - W.Height();
  W.SetBounds(std::max(0, X), std::max(0, Y), W.Width(), W.Height());
}

void TMenuWindow::OpenSubmenu(bool SelectFirst) {
  if (FSelected < 0) return;
  TMenuItem* item = Item(FSelected);
  if (FSession.Windows.size() > FLevel + 1) {
    if (FSession.Windows[FLevel + 1]->FParentItem == item) {
      if (SelectFirst) FSession.Windows[FLevel + 1]->Step(+1);
      return;
    }
    FSession.CloseFrom(FLevel + 1);
  }
  auto* sub = new TMenuWindow(*item, FSession, FLevel + 1);
  sub->FParentItem = item;
  const TRect r = ItemRect(FSelected);
  PlaceMenu(*sub, Left() + Width() - kFrame, Top() + r.Top - kFrame, Left() + kFrame,
            Top() + r.Bottom + kFrame);
  FSession.Windows.push_back(sub);
  sub->Show();
  if (SelectFirst) sub->Step(+1);
  UpdateKeyGrab();
}

void TMenuWindow::Activate(bool SelectFirst) {
  if (FSelected < 0) return;
  TMenuItem* item = Item(FSelected);
  if (!item->Enabled()) return;
  if (item->Count() > 0) {
    OpenSubmenu(SelectFirst);
  } else {
    FSession.Finish(item);
  }
}

bool ContainsItem(const TMenuItem& Root, const TMenuItem* Item) {
  for (Integer i = 0; i < Root.Count(); ++i)
    if (Root.Items(i) == Item || ContainsItem(*Root.Items(i), Item)) return true;
  return false;
}

// Shows the menu's windows and waits for the choice in a nested loop; the chosen item (nullptr
// for none). Form: the form the menu acts for (by serial).
TMenuItem* RunMenuWindows(TPopupMenu& Menu, TPoint At, TPopupAlignment Alignment, UInt64 Form) {
  TMenuItem& Root = Menu.Items();
  Integer visible = 0;
  for (Integer i = 0; i < Root.Count(); ++i) visible += Root.Items(i)->Visible() ? 1 : 0;
  if (visible == 0) return nullptr;
  // A terminating application waits for no choice.
  if (Application().Terminated()) return nullptr;
  TMenuSession session;
  session.Menu = &Menu;
  session.Form = Form;
  auto* root = new TMenuWindow(Root, session, 0);
  Integer x = At.X;
  if (Alignment == paRight) x -= root->Width();
  if (Alignment == paCenter) x -= root->Width() / 2;
  PlaceMenu(*root, x, At.Y, x, At.Y);
  session.Windows.push_back(root);
  OpenSessions().push_back(&session);
  // The windows go whatever ends the loop, and the keys go back to the menu open before.
  struct TCleanup {
    TMenuSession& S;
    ~TCleanup() {
      std::erase(OpenSessions(), &S);
      detail::InDestructor([&] {
        S.CloseFrom(1);
        if (!S.Windows.empty()) {
          S.Windows.front()->Hide();
          S.Windows.front()->Release();
          S.Windows.clear();
        }
        UpdateKeyGrab();
      });
    }
  } cleanup{session};
  UpdateKeyGrab();
  root->Show();
  Application().ProcessMessagesUntil([&] { return session.Done; });
  return session.ChosenItem;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Clear();
  if (FParent != nullptr) FParent->Remove(this);
}

TBitmap& TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return *FBitmap;
}

void TMenuItem::SetBitmap(const TBitmap* Value) {
  if (Value == FBitmap.get()) return;
  auto copy = std::make_unique<TBitmap>();
  if (Value != nullptr) copy->Assign(const_cast<TBitmap*>(Value));
  FBitmap = std::move(copy);
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"Menu index out of range");
  return FItems[static_cast<std::size_t>(Index)];
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) {
  Insert(Count(), Item);
}

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  for (TMenuItem* p = this; p != nullptr; p = p->FParent) {
    if (p == Item) throw EInvalidOperation(u"A menu item cannot contain itself");
  }
  if (Index < 0 || Index > Count()) throw EListError(u"Menu index out of range");
  if (Item->FParent != nullptr) {
    Item->FParent->Remove(Item);
    Index = std::min(Index, Count());
  }
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Delete(Integer Index) {
  delete Items(Index);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TMenuItem>()) {}

TPopupMenu::~TPopupMenu() {
  // A menu deleted while it is open (with the form that owns it) closes: its windows show its
  // items no more, and Popup returns without a choice.
  AbandonSessions([this](TMenuSession& S) {
    if (S.Menu != this) return false;
    S.Menu = nullptr;
    return true;
  });
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  // One link serves both ways: it stays while the component is a control showing this menu.
  auto* control = dynamic_cast<TControl*>(FPopupComponent);
  if (FPopupComponent != nullptr && (control == nullptr || control->PopupMenu() != this))
    FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TPopupMenu::Popup(Integer X, Integer Y) {
  FPopupPoint = {X, Y};
  if (OnPopup) OnPopup(this);
  if (detail::TFramework::Get().Backend().Interactive()) {
    // A person chooses in the menu's windows; the item's OnClick runs after they closed and
    // acts for the form the menu did. The item may go while the menu is open (its owner deleted
    // it): it is looked up again. A menu deleted meanwhile chose nothing, and nothing of it is
    // touched after.
    const UInt64 acting = detail::TFramework::SerialOf(detail::TFramework::Get().ActingForm());
    TMenuItem* chosen = RunMenuWindows(*this, FPopupPoint, FAlignment, acting);
    if (chosen != nullptr && ContainsItem(*FItems, chosen)) {
      detail::TActingScope scope(acting);
      chosen->Click();
    }
    return;
  }
  if (TPopupResponder responder = PopupResponder()) responder(*this, FPopupPoint);
}

namespace detail {

namespace {
// Whether C lies on F: C is F or a control placed on it, or C is owned (directly, or through
// components that are no forms) by such a one.
bool LiesOn(const TComponent* C, const TForm& F) {
  for (; C != nullptr; C = C->Owner()) {
    for (auto* k = dynamic_cast<const TControl*>(C); k != nullptr; k = k->Parent())
      if (k == &F) return true;
    if (dynamic_cast<const TForm*>(C) != nullptr) return false;
  }
  return false;
}

// Whether the open menu belongs to F: F was the acting form when it popped up, or F or a
// component on it owns the menu, or the control it popped up for lies on F.
bool BelongsTo(const TMenuSession& S, const TForm& F) {
  return S.Form == TFramework::SerialOf(&F) ||
         (S.Menu != nullptr && (LiesOn(S.Menu, F) || LiesOn(S.Menu->PopupComponent(), F)));
}
}  // namespace

void CloseMenusOfForm(const TForm& F) {
  AbandonSessions([&F](TMenuSession& S) { return BelongsTo(S, F); });
}

void CloseMenusBehindForm(const TForm& F) {
  AbandonSessions([&F](TMenuSession& S) { return !BelongsTo(S, F); });
}

void CloseAllMenus() {
  AbandonSessions([](TMenuSession&) { return true; });
}

}  // namespace detail

}  // namespace kyt
