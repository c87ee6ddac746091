#include "platform/controls/menus.h"

#include <algorithm>

#include "platform/controls/responders.h"

namespace kyt {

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

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  if (FPopupComponent != nullptr) FPopupComponent->RemoveFreeNotification(this);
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
  if (TPopupResponder responder = PopupResponder()) responder(*this, FPopupPoint);
}

}  // namespace kyt
