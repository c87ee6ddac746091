/*
 * Turns key flags and key states into shift sets, matches accelerators, and forwards the window
 * and timer functions to the single TFramework object. That object holds the window table, so
 * handles are looked up there on each use. A sent message runs the window's procedure before the
 * call returns, while a posted one only joins the queue.
 */
#include "platform/controls/messages.h"

#include "platform/controls/framework_state.h"

namespace kyt {

using detail::TFramework;

TShiftState KeysToShiftState(Word Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & (LPARAM{1} << 29)) s.Include(ssAlt);
  return s;
}

bool IsAccel(Char Key, const String& Caption) {
  auto fold = [](Char C) { return C >= u'a' && C <= u'z' ? static_cast<Char>(C - 32) : C; };
  // Stopping one short of the end leaves a closing '&' without effect and keeps the ++i below in
  // range.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    // The ++i also steps over the second '&' of a pair: in "A&&B&C" the pair at 1 and 2 is skipped
    // and the '&' at 4 gives C.
    if (Caption[++i] != u'&') return fold(Caption[i]) == fold(Key);
  }
  return false;
}

HWND AllocateHWnd(TWndMethod Method, TControl* For) {
  TFramework& fw = TFramework::Get();
  const HWND h = fw.NewWindow(wkHidden, 0, std::move(Method), nullptr, {});
  // A serial instead of a pointer, so a control deleted before this window leaves no dangling
  // reference.
  fw.Window(h)->ActsFor = TFramework::SerialOf(For);
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  // A default-constructed TAllocatedHWnd passes 0 here from its destructor.
  if (Wnd != 0) TFramework::Get().DeleteWindow(Wnd);
}

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse) {
  return TFramework::Get().SetTimer(Wnd, IDEvent, Elapse);
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent) {
  return TFramework::Get().KillTimer(Wnd, IDEvent);
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TFramework& fw = TFramework::Get();
  fw.CheckThread();
  detail::TWindowEntry* e = fw.Window(Wnd);
  if (e == nullptr) return 0;
  // Read before delivery, since the procedure may delete its own window and e with it.
  TControl* sender = e->Control;
  TMessage m{Msg, WParam, LParam, 0};
  try {
    fw.Deliver(Wnd, m);
  } catch (...) {
    Application().HandleException(sender);
  }
  // After an exception this is whatever the procedure had set before raising, else 0.
  return m.Result;
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TFramework& fw = TFramework::Get();
  if (fw.Window(Wnd) == nullptr) return false;
  detail::TQueueEntry e;
  e.Wnd = Wnd;
  e.Message = {Msg, WParam, LParam, 0};
  fw.Post(std::move(e));
  return true;
}

bool IsWindow(HWND Wnd) {
  return TFramework::Get().Window(Wnd) != nullptr;
}

Cardinal GetTickCount() {
  return static_cast<Cardinal>(TFramework::Get().Backend().Now());
}

Cardinal GetMessageTime() {
  return TFramework::Get().MessageTime();
}

bool MessageBeep(UINT Type) {
  TFramework::Get().Backend().Beep(Type);
  return true;
}

SmallInt GetKeyState(Integer VirtKey) {
  return TFramework::Get().KeyDown(static_cast<Word>(VirtKey)) ? SmallInt(-32768) : SmallInt(0);
}

}  // namespace kyt
