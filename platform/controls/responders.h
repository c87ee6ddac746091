// Responders: the pluggable stand-ins for the user wherever the framework would wait for one.
//
// A modal form, a popup menu, a nested message loop and a common dialog do not wait for a
// person under the headless backend (under an interactive one, modal forms, popup menus and
// nested loops wait for the person instead): each asks its responder, a function that plays the
// user's part (tests script it; an application could install one that logs or decides).
// Every responder is set with its setter, which returns the one installed before, or for the
// rest of a scope with TScopedResponder. An empty function is "no responder".
//
// - Modal responder: receives the form ShowModal shows; it may type and click through the
//   injected input (backend.h) or set ModalResult. Without one ShowModal gives mrCancel.
// - Popup responder: receives a popup menu and the screen point it pops up at; it may click
//   an item (TMenuItem::Click). Without one the menu closes without a choice.
// - Loop responder: asked at every round of a nested message loop
//   (Application().ProcessMessagesUntil) with the round number (1, 2, ...); it may inject
//   input or advance the clock. Without one nothing happens until the loop limit is reached.
// - File dialog responder: works on a TFileSaveDialog while it is shown and accepts (true)
//   or cancels (false), see dialogs.h. Without one the dialog is cancelled (on an interactive
//   backend it shows its form instead, as the open and colour dialogs do).
// - Open dialog and colour dialog responders: the same for a TOpenDialog (it may set the file
//   name and the filter index) and a TColorDialog (it may set the colour), see dialogs.h.
//   Without one the dialog is cancelled.
#pragma once

#include <functional>
#include <utility>

#include "platform/rtl/types.h"

namespace kyt {

class TForm;
class TPopupMenu;
class TFileSaveDialog;
class TOpenDialog;
class TColorDialog;

using TModalResponder = std::function<void(TForm& Form)>;
using TPopupResponder = std::function<void(TPopupMenu& Menu, TPoint ScreenPos)>;
using TLoopResponder = std::function<void(Integer Round)>;
using TFileDialogResponder = std::function<bool(TFileSaveDialog& Dialog)>;
using TOpenDialogResponder = std::function<bool(TOpenDialog& Dialog)>;
using TColorDialogResponder = std::function<bool(TColorDialog& Dialog)>;

TModalResponder SetModalResponder(TModalResponder Responder);
TPopupResponder SetPopupResponder(TPopupResponder Responder);
TLoopResponder SetLoopResponder(TLoopResponder Responder);
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder Responder);
TOpenDialogResponder SetOpenDialogResponder(TOpenDialogResponder Responder);
TColorDialogResponder SetColorDialogResponder(TColorDialogResponder Responder);

// The installed responders (for the code that asks them).
TModalResponder ModalResponder();
TPopupResponder PopupResponder();
TLoopResponder LoopResponder();
TFileDialogResponder FileDialogResponder();
TOpenDialogResponder OpenDialogResponder();
TColorDialogResponder ColorDialogResponder();

// Installs a responder for the rest of a scope and puts the previous one back at its end.
template <class Responder, Responder (*Set)(Responder)>
class TScopedResponder {
 public:
  explicit TScopedResponder(Responder R) : FPrevious(Set(std::move(R))) {}
  ~TScopedResponder() { Set(std::move(FPrevious)); }
  TScopedResponder(const TScopedResponder&) = delete;
  TScopedResponder& operator=(const TScopedResponder&) = delete;

 private:
  Responder FPrevious;
};
using TScopedModalResponder = TScopedResponder<TModalResponder, SetModalResponder>;
using TScopedPopupResponder = TScopedResponder<TPopupResponder, SetPopupResponder>;
using TScopedLoopResponder = TScopedResponder<TLoopResponder, SetLoopResponder>;
using TScopedFileDialogResponder = TScopedResponder<TFileDialogResponder, SetFileDialogResponder>;
using TScopedOpenDialogResponder = TScopedResponder<TOpenDialogResponder, SetOpenDialogResponder>;
using TScopedColorDialogResponder =
    TScopedResponder<TColorDialogResponder, SetColorDialogResponder>;

}  // namespace kyt
