/*
 * Implements copying between persistent objects and the tree of owned components. A copy is tried
 * from the target's side, then handed to the source, and ends in an exception that names both
 * classes unless an override takes it. Owners hold raw pointers to their components and delete
 * them. Insertions and removals travel down from the owner through Notification, while
 * FFreeNotifies links components outside that ownership, so that the destructor of one can tell
 * the other.
 */
#include "platform/classes/classes.h"

#include <algorithm>

namespace kyt {

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

// Reached from Assign when no override has copied. The error is raised on Dest, so with this of
// class A and Dest of class B it reads "Cannot assign a A to a B". A null Dest has no object to
// raise it on and gets its own message.
void TPersistent::AssignTo(TPersistent* Dest) {
  if (Dest == nullptr) throw EConvertError(u"Cannot assign a " + ClassName() + u" to a nil");
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* Source) const {
  String src = Source != nullptr ? Source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + src + u" to a " + ClassName());
}

namespace {
// ASCII letters only: "Edit_1" passes, "1Edit" and accented letters fail. The empty test must come
// first, since s[0] and begin() + 1 need a character.
bool IsIdent(const String& s) {
  if (s.empty()) return false;
  auto alpha = [](Char c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(),
                     [&](Char c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) {
    // Set before the insertion, so that the owner's Notification already sees the design state.
    if (AOwner->FComponentState.Contains(csDesigning)) FComponentState.Include(csDesigning);
    AOwner->InsertComponent(this);
  }
}

TComponent::~TComponent() {
  SetState(csDestroying, true);
  // Tell the components that asked for it that this one goes away.
  auto notifies = std::move(FFreeNotifies);
  FFreeNotifies.clear();
  for (TComponent* c : notifies) {
    // The other side's entry goes before its handler runs, so it keeps no pointer to the dying
    // object.
    c->FFreeNotifies.erase(std::remove(c->FFreeNotifies.begin(), c->FFreeNotifies.end(), this),
                           c->FFreeNotifies.end());
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    FComponents.pop_back();
    // With the owner cleared and the entry popped, the child's destructor skips RemoveComponent
    // and this list is not searched again. Deletion runs from the last component to the first.
    c->FOwner = nullptr;
    delete c;
  }
}

TFreeWatch::TFreeWatch(TComponent* Watched) : FWatched(Watched) {
  if (Watched != nullptr) Watched->FreeNotification(this);
}

TFreeWatch::~TFreeWatch() {
  if (FWatched != nullptr) FWatched->RemoveFreeNotification(this);
}

void TFreeWatch::Notification(TComponent* AComponent, TOperation Operation) {
  // The watched component's destructor arrives here; the null pointer then also keeps ~TFreeWatch
  // from touching the deleted object.
  if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TComponent::SetName(const String& NewName) {
  if (NewName == FName) return;
  if (!NewName.empty() && !IsIdent(NewName)) {
    throw EComponentError(u"'" + NewName + u"' is not a valid component name");
  }
  if (!NewName.empty() && FOwner != nullptr) {
    TComponent* other = FOwner->FindComponent(NewName);
    // Finding itself is allowed, so "edit1" can become "Edit1".
    if (other != nullptr && other != this) {
      throw EComponentError(u"A component named " + NewName + u" already exists");
    }
  }
  FName = NewName;
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) {
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  }
  return FComponents[static_cast<std::size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (FOwner == nullptr) return -1;
  auto it = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return it == FOwner->FComponents.end() ? -1
                                         : static_cast<Integer>(it - FOwner->FComponents.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents) {
    if (SameText(c->FName, AName)) return c;
  }
  return nullptr;
}

void TComponent::SetDesigning(bool Value) {
  SetState(csDesigning, Value);
  for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::BeginLoading() {
  SetState(csLoading, true);
  for (TComponent* c : FComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  for (TComponent* c : FComponents) c->EndLoading();
  // A component inserted after BeginLoading lacks the flag and gets no Loaded call. An override of
  // Loaded must call the base, or the flag stays set.
  if (FComponentState.Contains(csLoading)) Loaded();
}

void TComponent::Loaded() {
  SetState(csLoading, false);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr) {
    throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
  }
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  // Sent while AComponent is still listed and owned, so handlers can still look it up. It is not
  // deleted here.
  Notification(AComponent, opRemove);
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent),
                    FComponents.end());
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // A repeated request adds nothing while the entry is here. The link is entered on both sides, so
  // whichever component dies first notifies the other.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
  SetState(csFreeNotification, true);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                      FFreeNotifies.end());
  AComponent->FFreeNotifies.erase(
      std::remove(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this),
      AComponent->FFreeNotifies.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != nullptr) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
  }
  // An override must call this base version for the news to reach the components below. Handlers
  // must leave this FComponents list unchanged during the walk, since a change would invalidate
  // its iterators.
  for (TComponent* c : FComponents) {
    if (c != AComponent) c->Notification(AComponent, Operation);
  }
}

}  // namespace kyt
