// Hints: a small borderless window with a control's Hint, shown after the pointer rested on
// the control for HintPause milliseconds of the backend's clock and taken away after
// HintHidePause, when the pointer leaves the control, or at a press or a key.
#include "platform/controls/framework_state.h"

namespace kyt {

namespace {

// The window that shows a hint: the text on the tooltip colour inside a one-pixel frame.
class THintWindow : public TForm {
 public:
  KYT_CLASSNAME(THintWindow)
  explicit THintWindow(const String& Text) : TForm(nullptr), FText(Text) {
    SetShowsWithoutActivation(true);
    SetBorderStyle(bsNone);
    SetColor(clInfoBk);
    // Measured with the canvas's font (the form's font, on the form's surface).
    const TSize extent = Canvas().TextExtent(FText);
    SetBounds(0, 0, extent.cx + 2 * kPadX + 2, extent.cy + 2 * kPadY + 2);
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(clInfoBk);
    c.FillRect(ClientRect());
    c.Brush().SetColor(clBlack);
    c.FrameRect(ClientRect());
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(clInfoText);
    c.TextOut(1 + kPadX, 1 + kPadY, FText);
    c.Brush().SetStyle(bsSolid);
  }

 private:
  static constexpr Integer kPadX = 3, kPadY = 1;
  String FText;
};

constexpr UINT_PTR kHintTimer = 1;
// The hint window's place below the pointer (the height of a pointer).
constexpr Integer kHintBelowPointer = 20;

// The hint of a control: its own Hint when it has one, otherwise its parent's (a control
// without a hint shows the one of what it lies on); nothing when that control's ShowHint is
// off.
String HintOf(const TControl* C) {
  for (; C != nullptr; C = C->Parent()) {
    if (!C->Hint().empty()) return C->ShowHint() ? C->Hint() : String();
  }
  return {};
}

}  // namespace

TForm* HintWindow() {
  return detail::TFramework::Get().HintWindow();
}

namespace detail {

TForm* TFramework::HintWindow() const {
  auto* f = dynamic_cast<TForm*>(ControlBySerial(FHintWindow));
  return f != nullptr && f->Visible() ? f : nullptr;
}

void TFramework::StopHintTimer() {
  if (FHintTimerWnd == 0) return;
  const HWND h = FHintTimerWnd;
  FHintTimerWnd = 0;
  DeleteWindow(h);
}

void TFramework::StartHintTimer(UINT Ms) {
  if (FHintTimerWnd == 0)
    FHintTimerWnd = NewWindow(wkHidden, 0, [this](TMessage& M) { HintTimer(M); }, nullptr, {});
  SetTimer(FHintTimerWnd, kHintTimer, Ms);
}

void TFramework::HintCancel() {
  StopHintTimer();
  if (TControl* w = ControlBySerial(FHintWindow)) {
    FHintWindow = 0;
    w->Hide();
    w->Release();
  }
  // The control shows its hint again only after the pointer left it.
  FHintDone = true;
}

void TFramework::HintPointerAt(TControl* Hit) {
  const UInt64 s = SerialOf(Hit);
  if (FHintWindow != 0 && s == FHintWindow) return;
  if (s == FHintControl) {
    // Still on the same control: a resting pointer waits anew, a shown hint stays.
    if (!FHintDone && FHintWindow == 0 && FHintTimerWnd != 0) StartHintTimer(HintPause);
    return;
  }
  HintCancel();
  FHintControl = s;
  FHintDone = false;
  if (!HintOf(Hit).empty()) StartHintTimer(HintPause);
}

void TFramework::HintTimer(TMessage& M) {
  if (M.Msg != WM_TIMER) return;
  if (FHintWindow != 0) {
    // The hint was shown long enough.
    HintCancel();
    return;
  }
  StopHintTimer();
  const String text = HintOf(ControlBySerial(FHintControl));
  if (text.empty()) return;
  auto* w = new THintWindow(text);
  FHintWindow = SerialOf(w);
  Integer x = FCursorPos.X, y = FCursorPos.Y + kHintBelowPointer;
  x = std::max(0, std::min(x, Screen().Width() - w->Width()));
  if (y + w->Height() > Screen().Height()) y = std::max(0, FCursorPos.Y - w->Height());
  w->SetBounds(x, y, w->Width(), w->Height());
  w->Show();
  StartHintTimer(HintHidePause);
}

}  // namespace detail
}  // namespace kyt
