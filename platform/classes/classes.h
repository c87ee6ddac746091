// The object model of the framework that the suite's classes derive from.
//
// TObject       polymorphic root with ClassName.
// TPersistent   objects that can copy themselves from one another (Assign / AssignTo).
// TComponent    owned objects: a component created with an owner is deleted by it, and a
//               component deleted earlier removes itself from its owner. Without an owner the
//               caller owns it (hold it in a std::unique_ptr).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/types.h"

namespace kyt {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  // The class name as the framework reports it ("TComponent", "TStringArray", ...).
  virtual String ClassName() const { return u"TObject"; }
};

// Declares ClassName() for a class derived from TObject.
#define KYT_CLASSNAME(Name)           \
  String ClassName() const override { \
    return u## #Name;                 \
  }

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Horizontal alignment of text in a control or label.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

KYT_DECLARE_EXCEPTION(EComponentError, Exception);

class TPersistent : public TObject {
 public:
  KYT_CLASSNAME(TPersistent)
  // Copies Source into this object. The default asks Source to assign itself to this object
  // and raises the assignment error when neither side knows the other's class.
  virtual void Assign(TPersistent* Source);
  // Copies this object into Dest; the default raises the assignment error.
  virtual void AssignTo(TPersistent* Dest);

 protected:
  // Raises EConvertError "Cannot assign a <source class> to a <this class>" ("nil" for no
  // source).
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};

// The AssignTo of a class T whose Assign copies from another T: a Dest of class T takes Self
// through its own Assign; any other Dest goes to the AssignTo of T's base class Base.
template <class T, class Base>
void AssignToSameClass(T* Self, TPersistent* Dest) {
  if (auto* dst = dynamic_cast<T*>(Dest)) {
    dst->Assign(Self);
  } else {
    Self->Base::AssignTo(Dest);
  }
}

enum TComponentStateFlag : std::uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = Set<TComponentStateFlag, 16>;

enum TOperation : std::uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  KYT_CLASSNAME(TComponent)
  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  // A name is empty or an identifier (letter or '_' first, then letters, digits, '_'), unique
  // among the owner's components ignoring ASCII case; otherwise EComponentError.
  virtual void SetName(const String& NewName);
  Int64 Tag() const { return FTag; }
  void SetTag(Int64 Value) { FTag = Value; }

  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  // Owned component at Index (0-based); EListError outside the list.
  TComponent* Components(Integer Index) const;
  Integer ComponentIndex() const;
  TComponent* FindComponent(const String& AName) const;

  const TComponentState& ComponentState() const { return FComponentState; }
  // Design mode for this component and everything it owns; a component created with an owner
  // inherits the owner's design mode.
  void SetDesigning(bool Value);
  // Streaming protocol: BeginLoading marks this component and the components it owns as
  // loading; EndLoading calls Loaded on each of them (owned components first).
  void BeginLoading();
  void EndLoading();

  // Inserts or removes a component from the owned list (ownership moves with it).
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Asks AComponent to tell this component (through Notification) when it is deleted.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  void DestroyComponents();

 protected:
  // Called after loading has finished; the default clears csLoading.
  virtual void Loaded();
  // Called when AComponent is inserted into or removed from the owner, or deleted while this
  // component asked for a free notification.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void SetState(TComponentStateFlag f, bool on) {
    on ? FComponentState.Include(f) : FComponentState.Exclude(f);
  }
  TComponent* FOwner = nullptr;
  String FName;
  Int64 FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
};

// Tells whether a component has been deleted since the watch began (through the component's
// free notification): for code that waits, in a nested message loop, while what it works on
// may go. Watching nothing (nullptr) is watching a component already gone.
class TFreeWatch : public TComponent {
 public:
  KYT_CLASSNAME(TFreeWatch)
  explicit TFreeWatch(TComponent* Watched);
  ~TFreeWatch() override;
  TFreeWatch(const TFreeWatch&) = delete;
  TFreeWatch& operator=(const TFreeWatch&) = delete;
  bool Freed() const { return FWatched == nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TComponent* FWatched;
};

}  // namespace kyt
