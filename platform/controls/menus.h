// Popup menus: a tree of menu items and the menu that pops it up.
//
// A TMenuItem holds its sub-items and deletes them with itself; an item deleted earlier leaves
// its parent item's list. Popping up a menu under an interactive backend (a real display)
// opens the menu's window, in which a person chooses in a nested message loop: rows of the
// visible items with their checks, pictures and submenu arrows ("-" is a separator line), the
// arrow keys (Right and Left open and close submenus), Enter or Space, an item's '&' letter, a
// click; Escape or a press outside closes it. The chosen item's OnClick runs after the windows
// closed. Otherwise popping up asks the popup responder (responders.h), which plays the user
// and may click an item; the menu then closes.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/graphics/bitmap.h"

namespace kyt {

class TMenuItem : public TComponent {
 public:
  KYT_CLASSNAME(TMenuItem)
  explicit TMenuItem(TComponent* AOwner = nullptr);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  // The picture shown beside the caption, owned by the item (made empty on first use); setting
  // it copies Value (nullptr empties it).
  TBitmap& Bitmap();
  void SetBitmap(const TBitmap* Value);

  // Sub-items (0-based); EListError "Menu index out of range" outside.
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer Index) const;
  TMenuItem* Parent() const { return FParent; }
  Integer IndexOf(const TMenuItem* Item) const;
  // Adds (at the end, or at Index) an item, which moves there from any other parent item.
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  // Takes an item out of the list without deleting it.
  void Remove(TMenuItem* Item);
  // Deletes sub-item Index, or all of them.
  void Delete(Integer Index);
  void Clear();

  // The user chose the item: fires OnClick when the item is enabled.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  String FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  std::unique_ptr<TBitmap> FBitmap;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
};

// Where a popup menu lies relative to the point it pops up at: its left edge, its right edge
// or its middle there.
enum TPopupAlignment : std::uint8_t { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
 public:
  KYT_CLASSNAME(TPopupMenu)
  explicit TPopupMenu(TComponent* AOwner = nullptr);
  ~TPopupMenu() override;

  // The root item; its sub-items are the menu's items.
  TMenuItem& Items() { return *FItems; }
  // Whether a right-button release over a control whose PopupMenu this is pops it up.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The control the menu last popped up for (set before OnPopup fires).
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPoint PopupPoint() const { return FPopupPoint; }

  // Pops the menu up at screen point (X, Y): fires OnPopup, then lets the person (interactive
  // backend) or the popup responder choose; returns when the menu has closed.
  virtual void Popup(Integer X, Integer Y);
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TMenuItem> FItems;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
};

}  // namespace kyt
