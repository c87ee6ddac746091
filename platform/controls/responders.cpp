/*
 * Keeps one replaceable callback per kind of user interaction in a single table guarded by one
 * mutex. The setters go through Exchange, which swaps a function in and hands back the old one;
 * the getters go through Read, which copies the current one out. No callback is invoked under the
 * lock.
 */
#include "platform/controls/responders.h"

#include <mutex>

namespace kyt {

namespace {

// The responders may be installed from any thread (a test's set-up); they are asked on the
// user-interface thread.
struct TResponders {
  std::mutex Lock;
  TModalResponder Modal;
  TPopupResponder Popup;
  TLoopResponder Loop;
  TFileDialogResponder FileDialog;
  TOpenDialogResponder OpenDialog;
  TColorDialogResponder ColorDialog;
};

TResponders& Responders() {
  static TResponders r;
  return r;
}

// Slot is a pointer to member that picks the table entry. With A installed, passing B leaves B in
// the slot and returns A; the first call for a slot returns an empty function.
template <class R>
R Exchange(R TResponders::*Slot, R Value) {
  TResponders& r = Responders();
  std::lock_guard<std::mutex> g(r.Lock);
  std::swap(r.*Slot, Value);
  return Value;
}

template <class R>
R Read(R TResponders::*Slot) {
  TResponders& r = Responders();
  std::lock_guard<std::mutex> g(r.Lock);
  // The copy is made before g unlocks, so a caller can run it while another thread replaces the
  // slot, and a responder may itself call a setter without deadlocking.
  return r.*Slot;
}

}  // namespace

TModalResponder SetModalResponder(TModalResponder Responder) {
  return Exchange(&TResponders::Modal, std::move(Responder));
}
TPopupResponder SetPopupResponder(TPopupResponder Responder) {
  return Exchange(&TResponders::Popup, std::move(Responder));
}
TLoopResponder SetLoopResponder(TLoopResponder Responder) {
  return Exchange(&TResponders::Loop, std::move(Responder));
}
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder Responder) {
  return Exchange(&TResponders::FileDialog, std::move(Responder));
}

TOpenDialogResponder SetOpenDialogResponder(TOpenDialogResponder Responder) {
  return Exchange(&TResponders::OpenDialog, std::move(Responder));
}
TColorDialogResponder SetColorDialogResponder(TColorDialogResponder Responder) {
  return Exchange(&TResponders::ColorDialog, std::move(Responder));
}

TModalResponder ModalResponder() {
  return Read(&TResponders::Modal);
}
TPopupResponder PopupResponder() {
  return Read(&TResponders::Popup);
}
TLoopResponder LoopResponder() {
  return Read(&TResponders::Loop);
}
TFileDialogResponder FileDialogResponder() {
  return Read(&TResponders::FileDialog);
}
TOpenDialogResponder OpenDialogResponder() {
  return Read(&TResponders::OpenDialog);
}
TColorDialogResponder ColorDialogResponder() {
  return Read(&TResponders::ColorDialog);
}

}  // namespace kyt
