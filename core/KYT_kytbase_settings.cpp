// The chart settings objects of KYT_kytbase: TCrossHair and TDTLabel.
#include <typeinfo>

#include "core/KYT_kytbase.h"

namespace kyt {

namespace {
// The assignment protocol of both classes: Dest takes this object's settings when it is of
// the same class (or this object's class derives from Dest's), otherwise the assignment error.
template <typename T>
void AssignSettingsTo(T& self, TPersistent* Dest) {
  // The cast also yields null for a null Dest. A Dest whose class derives from T but is neither T
  // nor self's own class passes the cast and fails the typeid test, so it ends in the assignment
  // error too.
  auto* d = dynamic_cast<T*>(Dest);
  if (d != nullptr && (typeid(*d) == typeid(self) || typeid(*d) == typeid(T))) {
    d->Assign(&self);
    return;
  }
  // The qualified call bypasses the override. A plain self.AssignTo(Dest) would come straight back
  // here through the class's own AssignTo and never end.
  self.TPersistent::AssignTo(Dest);
}
}  // namespace

// ---- TCrossHair ------------------------------------------------------------------------------

void TCrossHair::Changed() {
  if (OnChange) OnChange(this);
}

void TCrossHair::SetCrossHPosX(Double Value) {
  FPosX = Value;
  Changed();
}

void TCrossHair::SetCrossHPosY(Double Value) {
  FPosY = Value;
  Changed();
}

void TCrossHair::SetCrossHColor(TColor Value) {
  FColor = Value;
  Changed();
}

void TCrossHair::SetCrossHMode(TCrossHMode Value) {
  FMode = Value;
  Changed();
}

void TCrossHair::SetCrossHLineType(TPenStyle Value) {
  FLineType = Value;
  Changed();
}

void TCrossHair::SetCrossHLineWid(Integer Value) {
  FLineWid = Value;
  Changed();
}

void TCrossHair::SetCrossHLayer(Integer Value) {
  // Clamps to the layers 1 and 2 instead of refusing: 0 or -3 becomes 1, and 5 becomes 2. OnChange
  // is called even when the stored layer stays the same.
  FLayer = Value <= 0 ? 1 : (Value > 2 ? 2 : Value);
  Changed();
}

// Moves both coordinates with a single notice, sent once both are stored, so a handler never sees
// a new x with an old y. Calling the two position setters in turn would notify twice.
void TCrossHair::SetPos(Double xpos, Double ypos) {
  if (xpos == FPosX && ypos == FPosY) return;
  FPosX = xpos;
  FPosY = ypos;
  Changed();
}

// Copies the fields directly, without the setters, so no notice is sent. OnChange is copied as
// well and replaces the handler this object had; a caller that wants to keep its own must save and
// restore it.
void TCrossHair::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCrossHair*>(Source);
  if (s == nullptr) return TPersistent::Assign(Source);
  FPosX = s->FPosX;
  FPosY = s->FPosY;
  FColor = s->FColor;
  FMode = s->FMode;
  FLineType = s->FLineType;
  FLineWid = s->FLineWid;
  FLayer = s->FLayer;
  OnChange = s->OnChange;
}

void TCrossHair::AssignTo(TPersistent* Dest) {
  AssignSettingsTo(*this, Dest);
}

// ---- TDTLabel --------------------------------------------------------------------------------

TDTLabel::TDTLabel() = default;

TDTLabel::~TDTLabel() {
  OnChange = nullptr;
}

void TDTLabel::Changed() {
  if (OnChange) OnChange(this);
}

void TDTLabel::SetTimeFormat(TTimeFormat Value) {
  FTimeFormat = Value;
  Changed();
}

void TDTLabel::SetDAteOrder(TDateOrder Value) {
  FDateOrder = Value;
  Changed();
}

namespace {
// Notifies only on a real change, unlike SetTimeFormat and SetDAteOrder, which notify on every
// call. The value is stored before Changed, so the handler reads the new setting.
template <typename T>
void StoreIfChanged(TDTLabel& l, T& field, T value) {
  if (field == value) return;
  field = value;
  l.Changed();
}
}  // namespace

void TDTLabel::SetDateSeparator(Char Value) {
  StoreIfChanged(*this, FDateSeparator, Value);
}
void TDTLabel::SetTimeSeparator(Char Value) {
  StoreIfChanged(*this, FTimeSeparator, Value);
}
void TDTLabel::SetYearLength(TYearLength Value) {
  StoreIfChanged(*this, FYearLength, Value);
}
void TDTLabel::SetMonthName(bool Value) {
  StoreIfChanged(*this, FMonthName, Value);
}
void TDTLabel::SetDateForTime(TDateForTime Value) {
  StoreIfChanged(*this, FDateForTime, Value);
}

// As in TCrossHair, the source's handler comes along and no notice is sent. A new setting must be
// added to this list, or copies will silently keep their old value for it.
void TDTLabel::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDTLabel*>(Source);
  if (s == nullptr) return TPersistent::Assign(Source);
  FTimeFormat = s->FTimeFormat;
  FDateSeparator = s->FDateSeparator;
  FTimeSeparator = s->FTimeSeparator;
  FYearLength = s->FYearLength;
  FMonthName = s->FMonthName;
  FDateOrder = s->FDateOrder;
  FDateForTime = s->FDateForTime;
  OnChange = s->OnChange;
}

void TDTLabel::AssignTo(TPersistent* Dest) {
  AssignSettingsTo(*this, Dest);
}

}  // namespace kyt
