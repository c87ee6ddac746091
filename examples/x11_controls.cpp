// The controls in a real window on an X11 (or XWayland) desktop: a tool bar of grouped speed
// buttons, a grid with in-place editing, an edit and a memo that share the clipboard with other
// programs, a combo box, a button that opens a modal dialog, buttons that open the open dialog
// (the name chosen goes into the memo) and the colour dialog (the colour becomes the memo's), a
// popup menu on the memo, a status line with the pointer's position and hints, a number entry
// with spin buttons and a gauge, a meter driven by a 100 ms timer and a seven-segment clock.
//
//   example_x11_controls            waits for a person; closing the window ends it
//   example_x11_controls --script   plays a fixed sequence of input through XTEST, writes what
//                                   the screen shows of the window to x11_controls.png, ends
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>

#include "controls/KYT_Meter.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_repsbut.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/buttons.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/images.h"
#include "platform/sys/files.h"
#include "platform/x11/x11backend.h"

using namespace kyt;

namespace {

// A second connection to the display: where the pointer is, XTEST input, the screen's pixels.
class TDisplayTool {
 public:
  // Connects to the display named by the environment, takes the root window of its first screen
  // and reads the whole keyboard map once. Code then searches that copy, so a keymap changed later
  // is not noticed.
  TDisplayTool() : FConn(xcb_connect(nullptr, nullptr)) {
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    const xcb_setup_t* setup = xcb_get_setup(FConn);
    // The request takes a first keycode and a count, and both ends of the range belong to it:
    // keycodes 8 to 255 make 248.
    auto* r = xcb_get_keyboard_mapping_reply(
        FConn,
        xcb_get_keyboard_mapping(
            FConn, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    // Without a reply FPerCode stays 0, Code finds no key and Fake drops the key events; moving
    // and clicking still work.
    if (r != nullptr) {
      FMinKey = setup->min_keycode;
      FPerCode = r->keysyms_per_keycode;
      const xcb_keysym_t* k = xcb_get_keyboard_mapping_keysyms(r);
      // The keysyms lie inside the reply, so they are copied before it is freed.
      FSyms.assign(k, k + xcb_get_keyboard_mapping_keysyms_length(r));
      std::free(r);
    }
  }
  ~TDisplayTool() { xcb_disconnect(FConn); }
  // The destructor closes the connection, so a copy would close it a second time.
  TDisplayTool(const TDisplayTool&) = delete;
  TDisplayTool& operator=(const TDisplayTool&) = delete;

  // Asks the server and waits for the answer, in root window coordinates; (0, 0) stands for a
  // failed query as well as for the top left corner.
  TPoint Pointer() {
    TPoint p{0, 0};
    if (auto* r = xcb_query_pointer_reply(FConn, xcb_query_pointer(FConn, FRoot), nullptr)) {
      p = {r->root_x, r->root_y};
      std::free(r);
    }
    return p;
  }
  void Move(TPoint P) {
    Fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(P.X), static_cast<std::int16_t>(P.Y));
  }
  // A faked button event has no position of its own: it happens where the pointer is, hence the
  // move first. The release must follow, or the button would stay held for the next events.
  void Click(TPoint P, int Button = 1) {
    Move(P);
    Fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(Button));
    Fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(Button));
  }
  // A key by its keysym, with Shift held when asked.
  void Key(std::uint32_t Sym, bool Shift = false) {
    // FFE1 is the left Shift key. It goes down before the key and up after it; left down, it would
    // alter what is typed next.
    if (Shift) Fake(XCB_KEY_PRESS, Code(0xFFE1));
    Fake(XCB_KEY_PRESS, Code(Sym));
    Fake(XCB_KEY_RELEASE, Code(Sym));
    if (Shift) Fake(XCB_KEY_RELEASE, Code(0xFFE1));
  }
  // Types ASCII text on a US keyboard.
  void Type(const char* Text) {
    // The place of a character in this string is the digit whose key carries it: '$' is at index
    // 4, so it is typed as Shift+4.
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    for (const char* c = Text; *c != 0; ++c) {
      if (*c >= 'A' && *c <= 'Z') {
        // Code looks for unshifted keysyms, so a capital is sent as its small letter with Shift:
        // 'W' becomes Shift+'w'.
        Key(static_cast<std::uint32_t>(*c - 'A' + 'a'), true);
      } else if (const char* d = std::strchr(kShiftedDigits, *c); d != nullptr && *c != 0) {
        Key(static_cast<std::uint32_t>('0' + (d - kShiftedDigits)), true);
      } else {
        // For printable ASCII the keysym equals the character code, so no table is needed.
        Key(static_cast<std::uint32_t>(static_cast<unsigned char>(*c)));
      }
    }
  }
  // What the screen shows in R (windows above the form included).
  void SaveScreen(const TRect& R, const String& FileName) {
    // The root window is read, not the form, so that menus and dialogs lying over it are in the
    // picture. R must lie wholly on the screen: otherwise the server refuses the request and the
    // reply is null.
    auto* r = xcb_get_image_reply(
        FConn,
        xcb_get_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, FRoot, static_cast<std::int16_t>(R.Left),
                      static_cast<std::int16_t>(R.Top), static_cast<std::uint16_t>(R.Width()),
                      static_cast<std::uint16_t>(R.Height()), ~0u),
        nullptr);
    if (r == nullptr) throw EX11Error(u"Cannot read the screen");
    TBitmap b(R.Width(), R.Height());
    const Byte* d = xcb_get_image_data(r);
    // The copy takes 4 bytes per pixel and rows without padding, so it needs a screen whose pixels
    // are stored in 32 bits. With a width of 900, row 2 starts at byte 7200.
    for (Integer y = 0; y < R.Height(); ++y)
      std::memcpy(b.ScanLine(y), d + static_cast<std::size_t>(y) * R.Width() * 4,
                  static_cast<std::size_t>(R.Width()) * 4);
    // d points into the reply, so this has to wait until the last row is copied.
    std::free(r);
    SaveBitmapAsPng(b, FileName);
  }

 private:
  // Compares Sym with the first keysym of each keycode, the one without Shift. With FMinKey 8 and
  // 7 keysyms per keycode, a match at index 210 gives 8 + 210 / 7 = 38. The result 0 means not
  // found, as X keycodes start at 8; the test of FPerCode keeps the step and the divisor from
  // being 0.
  xcb_keycode_t Code(std::uint32_t Sym) const {
    for (std::size_t i = 0; FPerCode > 0 && i < FSyms.size();
         i += static_cast<std::size_t>(FPerCode))
      if (FSyms[i] == Sym)
        return static_cast<xcb_keycode_t>(FMinKey + i / static_cast<std::size_t>(FPerCode));
    return 0;
  }
  void Fake(std::uint8_t Type, std::uint8_t Detail, std::int16_t X = 0, std::int16_t Y = 0) {
    // Motion is let through with Detail 0, because there it means that X and Y are absolute.
    if (Detail == 0 && Type != XCB_MOTION_NOTIFY) return;  // a key the keymap lacks
    xcb_test_fake_input(FConn, Type, Detail, XCB_CURRENT_TIME,
                        Type == XCB_MOTION_NOTIFY ? FRoot : XCB_NONE, X, Y, 0);
    // xcb only queues the request; without the flush the input could stay in the buffer until a
    // later call sends it.
    xcb_flush(FConn);
  }
  xcb_connection_t* FConn;
  xcb_window_t FRoot = 0;
  xcb_keycode_t FMinKey = 8;
  int FPerCode = 0;
  // The keyboard map as one flat list: FPerCode entries for FMinKey, then as many for the next
  // keycode, and so on.
  std::vector<xcb_keysym_t> FSyms;
};

// The application's main form.
class TMainForm : public TForm {
 public:
  // The timer is started last because Tick uses the status label, the meter and the clock without
  // testing for null. BuildStatus and BuildInstruments must have run by then.
  explicit TMainForm(TDisplayTool& Tool) : TForm(nullptr), FTool(Tool) {
    SetBounds(40, 40, 900, 600);
    SetCaption(u"KYT controls on X11");
    BuildToolBar();
    BuildStatus();
    BuildEditors();
    BuildGrid();
    BuildInstruments();
    // The timer has a window handle of its own, so its messages come to this lambda and not
    // through the form's message handling.
    FTicker = std::make_unique<TAllocatedHWnd>([this](TMessage& M) {
      if (M.Msg == WM_TIMER) Tick();
    });
    SetTimer(FTicker->Handle(), 1, 100);
  }
  // Runs before the members are destroyed, so FTicker's handle still exists when the timer is
  // stopped.
  ~TMainForm() override { KillTimer(FTicker->Handle(), 1); }

  // The Build methods create these controls with the form passed to the constructor, and nothing
  // here deletes them. They are public so that Script can find where to click and main can print
  // the results.
  TEdit* Edit = nullptr;
  TMemo* Memo = nullptr;
  TComboBox* Combo = nullptr;
  TButton* DialogButton = nullptr;
  TButton* OpenButton = nullptr;
  TButton* ColorButton = nullptr;
  TDrawGrid* Grid = nullptr;
  TNumIO* Number = nullptr;
  TRepSpeedButton* Up = nullptr;
  TSpeedButton* Tools[3] = {};
  TLabel* Status = nullptr;
  // The file name last chosen in the open dialog.
  String Chosen;
  // Called at every tick of the 100 ms timer (the script's steps).
  std::function<void()> OnTick;

 private:
  // Replaces the control's OnMouseEnter and OnMouseLeave, so a control watched here cannot use
  // them for something else. The hint is copied into the handler, as the argument is often a
  // temporary. FHint reaches the status line at the next tick. The leave of one control has to
  // come before the enter of the next, or it would clear the new hint.
  void WatchHint(TControl& C, const String& Hint) {
    C.SetHint(Hint);
    C.SetShowHint(true);
    C.OnMouseEnter = [this, Hint](TObject*) { FHint = Hint; };
    C.OnMouseLeave = [this](TObject*) { FHint.clear(); };
  }

  void BuildToolBar() {
    auto* bar = new TPanel(this);
    bar->SetParent(this);
    bar->SetAlign(alTop);
    bar->SetHeight(34);
    const char16_t* names[] = {u"Pen", u"Brush", u"Eraser"};
    for (int i = 0; i < 3; ++i) {
      auto* b = new TSpeedButton(this);
      b->SetParent(bar);
      // Steps of 70 with a width of 66 leave gaps of 4 pixels: the buttons start at 6, 76 and 146.
      b->SetBounds(6 + i * 70, 4, 66, 26);
      // One common group index makes the three exclusive, and the first of them starts pressed.
      b->SetGroupIndex(1);
      b->SetCaption(String(u"&") + names[i]);  // Alt and the first letter press it
      b->SetDown(i == 0);
      WatchHint(*b, String(u"Draw with the ") + names[i]);
      Tools[i] = b;
    }
  }

  void BuildStatus() {
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetAlign(alBottom);
    panel->SetHeight(24);
    Status = new TLabel(this);
    Status->SetParent(panel);
    Status->SetBounds(8, 4, 880, 16);
  }

  void BuildEditors() {
    Edit = new TEdit(this);
    Edit->SetParent(this);
    Edit->SetBounds(10, 44, 260, 24);
    Edit->SetText(u"Hello");
    WatchHint(*Edit, u"An edit: Ctrl+C and Ctrl+V reach other programs");
    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetBounds(10, 76, 260, 150);
    Memo->Lines().Add(u"A memo with a popup menu");
    Memo->Lines().Add(u"(right button)");
    WatchHint(*Memo, u"A memo: right-click for its menu");
    // Has to come after Memo is created, because BuildMenu attaches the menu to it.
    BuildMenu();
    Combo = new TComboBox(this);
    Combo->SetParent(this);
    Combo->SetBounds(10, 234, 260, 24);
    for (const char16_t* s : {u"Hydrogen", u"Helium", u"Lithium", u"Beryllium", u"Boron"})
      Combo->Items().Add(s);
    Combo->SetItemIndex(0);
    // A button at X that runs Run when clicked.
    auto button = [this](Integer X, Integer W, const char16_t* Caption, const char16_t* Hint,
                         void (TMainForm::*Run)()) {
      auto* b = new TButton(this);
      b->SetParent(this);
      b->SetBounds(X, 266, W, 25);
      b->SetCaption(Caption);
      // Run is captured by value, since the parameters of this lambda are gone when the click
      // comes.
      b->OnClick = [this, Run](TObject*) { (this->*Run)(); };
      WatchHint(*b, Hint);
      return b;
    };
    DialogButton = button(10, 80, u"&Dialog...", u"Opens a modal dialog", &TMainForm::RunDialog);
    OpenButton = button(96, 80, u"&Open...", u"Chooses a file: its name goes into the memo",
                        &TMainForm::RunOpenDialog);
    ColorButton =
        button(182, 88, u"&Color...", u"Chooses the memo's colour", &TMainForm::RunColorDialog);
  }

  void BuildMenu() {
    FMenu = std::make_unique<TPopupMenu>();
    auto add = [](TMenuItem& Parent, const char16_t* Caption, std::function<void()> Do) {
      auto* i = new TMenuItem();
      i->SetCaption(Caption);
      // Do is empty for the separator and for the items that get a handler or a submenu later;
      // calling an empty std::function would throw.
      i->OnClick = [Do](TObject*) {
        if (Do) Do();
      };
      Parent.Add(i);
      return i;
    };
    // Must stay the first item: the script opens the menu and reaches this one with a single Down
    // and Return.
    add(FMenu->Items(), u"&Upper case", [this] { Memo->SetText(UpperCase(Memo->Text())); });
    add(FMenu->Items(), u"&Lower case", [this] { Memo->SetText(LowerCase(Memo->Text())); });
    add(FMenu->Items(), u"-", nullptr);
    TMenuItem* wrap = add(FMenu->Items(), u"&Word wrap", nullptr);
    wrap->SetChecked(true);
    // Set after add returns because the handler needs the pointer to its own item, which does not
    // exist before.
    wrap->OnClick = [wrap](TObject*) { wrap->SetChecked(!wrap->Checked()); };
    TMenuItem* insert = add(FMenu->Items(), u"&Insert", nullptr);
    add(*insert, u"&Date", [this] { Memo->Lines().Add(u"2026-12-15"); });
    add(*insert, u"&Edit's text", [this] { Memo->Lines().Add(Edit->Text()); });
    TMenuItem* clear = add(FMenu->Items(), u"&Clear", [this] { Memo->Clear(); });
    TBitmap bmp(16, 16);
    bmp.Canvas().Brush().SetColor(clMenu);
    bmp.Canvas().FillRect({0, 0, 16, 16});
    bmp.Canvas().Brush().SetColor(clRed);
    bmp.Canvas().FillRect({3, 3, 13, 13});
    clear->SetBitmap(&bmp);
    // The memo gets a plain pointer; FMenu remains the owner and keeps the menu alive with the
    // form.
    Memo->SetPopupMenu(FMenu.get());
  }

  void BuildGrid() {
    Grid = new TDrawGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(290, 44, 590, 230);
    Grid->SetColCount(6);
    Grid->SetRowCount(10);
    // The present options are read, extended and written back, so that the grid's defaults stay in
    // force.
    TGridOptions o = Grid->Options();
    o.Include(goEditing);
    Grid->SetOptions(o);
    // Row 0 gets the letters A to E (column 1 gives 'A', column 5 gives 'E') and column 0 the
    // numbers 1 to 9. The corner (0, 0) has no entry.
    for (Integer c = 1; c < 6; ++c) FCells[{c, 0}] = String(1, static_cast<Char>(u'A' + c - 1));
    for (Integer r = 1; r < 10; ++r) FCells[{0, r}] = IntToStr(r);
    Grid->OnDrawCell = [this](TObject*, Integer C, Integer R, const TRect& Rect, TGridDrawState) {
      // find is used and not [], which would add an entry to the map for each empty cell painted.
      auto it = FCells.find({C, R});
      if (it == FCells.end()) return;
      TCanvas& cv = Grid->Canvas();
      // With a clear brush the text leaves the cell's background as it is. The brush is made solid
      // again because the canvas is used for further drawing.
      cv.Brush().SetStyle(bsClear);
      cv.TextOut(Rect.Left + 3, Rect.Top + 3, it->second);
      cv.Brush().SetStyle(bsSolid);
    };
    // The grid's texts live in FCells: this handler hands one to the in-place editor and the next
    // stores what was typed. Here [] may add an empty text, which draws nothing.
    Grid->OnGetEditText = [this](TObject*, Integer C, Integer R, String& V) { V = FCells[{C, R}]; };
    Grid->OnSetEditText = [this](TObject*, Integer C, Integer R, const String& V) {
      FCells[{C, R}] = V;
    };
    WatchHint(*Grid, u"A grid: type into a cell, Enter takes it");
  }

  void BuildInstruments() {
    auto* caption = new TLabel(this);
    caption->SetParent(this);
    caption->SetBounds(10, 302, 200, 16);
    caption->SetCaption(u"Set point (0 .. 100):");
    Number = new TNumIO(this);
    Number->SetParent(this);
    Number->SetBounds(10, 322, 160, 24);
    Number->SetInputFormat(itFixPoint);
    Number->SetFixPointDecPlaces(1);
    // The same limits, 0 and 100, are repeated in the gauge below and in Step; change them
    // together.
    Number->SetRangeLow(0);
    Number->SetRangeHigh(100);
    Number->SetValue(40);
    // Attached after the first SetValue, because FGauge is still null here and is created further
    // down. For the same reason the gauge gets its starting value of 40 by itself.
    Number->OnChange = [this](TObject*) { FGauge->SetValue(Number->Value()); };
    WatchHint(*Number, u"A number entry: only valid numbers are taken");
    Up = new TRepSpeedButton(this);
    Up->SetParent(this);
    // The two spin buttons are 12 high and share the 24 pixels of the number entry: this one from
    // 322 to 334, the other from 334 to 346.
    Up->SetBounds(172, 322, 22, 12);
    Up->SetCaption(u"+");
    Up->OnClick = [this](TObject*) { Step(+1); };
    // A click and the repeats while the button is held go through separate events, so both are
    // given the same step.
    Up->SetOnRepeatClick([this](TObject*) { Step(+1); });
    auto* down = new TRepSpeedButton(this);
    down->SetParent(this);
    down->SetBounds(172, 334, 22, 12);
    down->SetCaption(u"-");
    down->OnClick = [this](TObject*) { Step(-1); };
    down->SetOnRepeatClick([this](TObject*) { Step(-1); });
    FGauge = new TProgBar(this);
    FGauge->SetParent(this);
    FGauge->SetBounds(10, 354, 260, 24);
    FGauge->SetMin(0);
    FGauge->SetMax(100);
    FGauge->SetValue(40);
    FMeter = new TMeter(this);
    FMeter->SetParent(this);
    FMeter->SetBounds(290, 290, 280, 270);
    FMeter->SetMeterLayout(mlCirc300);
    FMeter->SetCaption(u"bar");
    FMeter->SetMeterMaxValue(10);
    FMeter->SetThresholdLow(2);
    FMeter->SetThresholdHigh(8);
    FClock = new TSevenSeg(this);
    FClock->SetParent(this);
    FClock->SetBounds(590, 290, 290, 90);
    FClock->SetNumDigits(6);
  }

  // Adds Dir and keeps the result within 0 to 100: from 99.5 a step up gives 100.5, which becomes
  // 100, and from 0.4 a step down gives 0. The gauge is set here too, so it follows whether or not
  // SetValue raises OnChange.
  void Step(Integer Dir) {
    Number->SetValue(std::min(100.0, std::max(0.0, Number->Value() + Dir)));
    FGauge->SetValue(Number->Value());
  }

  // The dialog lives on the stack and its controls get it as their owner. The text must therefore
  // be read from e before this method returns.
  void RunDialog() {
    TForm dlg(this);
    dlg.SetBorderStyle(bsDialog);
    dlg.SetCaption(u"Name");
    dlg.SetBounds(0, 0, 300, 120);
    dlg.SetPosition(poOwnerFormCenter);
    auto* e = new TEdit(&dlg);
    e->SetParent(&dlg);
    e->SetBounds(10, 10, 280, 24);
    e->SetText(Edit->Text());
    auto* ok = new TButton(&dlg);
    ok->SetParent(&dlg);
    ok->SetBounds(130, 80, 75, 25);
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&dlg);
    cancel->SetParent(&dlg);
    cancel->SetBounds(215, 80, 75, 25);
    cancel->SetCaption(u"Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // Only OK takes the text over; with another result the form's edit stays as it was. The form's
    // timer goes on ticking while the dialog is open.
    if (dlg.ShowModal() == mrOk) Edit->SetText(e->Text());
  }

  void RunOpenDialog() {
    TOpenDialog dlg;
    dlg.SetTitle(u"Open a text");
    dlg.SetFilter(u"Text files|*.txt|Pictures|*.png|All files|*.*");
    dlg.SetDefaultExt(u"txt");
    // Requires an existing folder but not an existing file, so a new name such as the script's is
    // accepted.
    dlg.SetOptions({ofPathMustExist});
    // When the dialog is cancelled, Chosen and the memo keep what they had.
    if (dlg.Execute(Handle())) {
      Chosen = dlg.FileName();
      Memo->Lines().Add(Chosen);
    }
  }

  void RunColorDialog() {
    TColorDialog dlg;
    // The dialog starts from the memo's present colour. The script counts its Up keys from there,
    // so another starting colour would lead it to a different result.
    dlg.SetColor(Memo->Color());
    if (dlg.Execute(Handle())) Memo->SetColor(dlg.Color());
  }

  void Tick() {
    const double t = static_cast<double>(GetTickCount()) / 1000.0;
    // Swings between 1 and 9 in about 6.3 seconds, which takes the needle past both thresholds, 2
    // and 8.
    FMeter->SetValue(5 + 4 * std::sin(t));
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d.%02d.%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    FClock->SetCaption(Utf8ToString(clock));
    const TPoint p = FTool.Pointer();
    String s = u"Pointer " + IntToStr(p.X) + u", " + IntToStr(p.Y);
    if (!FHint.empty()) s += u"   |   " + FHint;
    // Setting the caption only when the text differs spares the label a needless update ten times
    // a second.
    if (Status->Caption() != s) Status->SetCaption(s);
    // Empty unless main set it for the script, hence the test. It comes last, so the instruments
    // are up to date when a step runs.
    if (OnTick) OnTick();
  }

  // Only a reference: the tool must outlive the form, as Tick asks it for the pointer's position.
  TDisplayTool& FTool;
  std::unique_ptr<TAllocatedHWnd> FTicker;
  std::unique_ptr<TPopupMenu> FMenu;
  // The texts of the grid by (column, row), headings included; a cell without an entry is empty.
  std::map<std::pair<Integer, Integer>, String> FCells;
  TProgBar* FGauge = nullptr;
  TMeter* FMeter = nullptr;
  TSevenSeg* FClock = nullptr;
  String FHint;
};

// The script: one step per tick of the form's timer (100 ms), so that it goes on inside the
// popup menu's and the dialogs' loops. Keysyms: Return FF0D, Up FF52, Down FF54.
std::vector<std::function<void()>> Script(TMainForm& F, TDisplayTool& T, bool& Done) {
  // X and Y count from the control's own corner; faked input needs screen coordinates.
  auto at = [](TControl& C, Integer X, Integer Y) { return C.ClientToScreen({X, Y}); };
  // An empty step lets one tick of 100 ms pass, time for a window, a menu or a dialog to appear.
  auto wait = [] {};
  // The order matters, because keys go to whatever has the focus: a click on a control comes
  // before the text meant for it, and a wait follows the steps that open the popup menu or a
  // dialog. The last step sets Done, which ends the loop in main.
  return {
      wait,
      wait,
      [&] { T.Click(at(*F.Edit, 200, 12)); },
      [&] { T.Key(0xFF57); },  // End
      [&] { T.Type(" World $5 & more"); },
      [&] { T.Click(at(*F.Grid, 100, 40)); },  // cell (1, 1)
      [&] { T.Type("42"); },
      [&] { T.Key(0xFF0D); },
      [&] { T.Click(at(*F.Tools[2], 30, 12)); },
      [&] { T.Click(at(*F.Up, 10, 5)); },
      [&] { T.Click(at(*F.Up, 10, 5)); },
      [&] { T.Click(at(*F.Combo, 250, 12)); },  // drops the list down
      [&] { T.Key(0xFF54); },
      [&] { T.Key(0xFF0D); },
      [&] { T.Click(at(*F.Memo, 100, 100), 3); },  // the popup menu
      wait,
      [&] { T.Key(0xFF54); },  // Upper case
      [&] { T.Key(0xFF0D); },
      [&] { T.Click(at(*F.DialogButton, 50, 12)); },  // the dialog
      wait,
      [&] { T.Type("Ada"); },
      [&] { T.Key(0xFF0D); },  // OK (the default button)
      [&] { T.Click(at(*F.OpenButton, 40, 12)); },
      wait,
      [&] { T.Type("notes"); },  // DefaultExt adds ".txt"
      [&] { T.Key(0xFF0D); },
      [&] { T.Click(at(*F.ColorButton, 40, 12)); },
      wait,
      [&] {  // from white, the last basic colour, up to light pink (255, 128, 255)
        for (int i = 0; i < 5; ++i) T.Key(0xFF52);
      },
      [&] { T.Key(0xFF0D); },
      [&] { T.Move(at(*F.Tools[1], 30, 12)); },  // rest on a speed button for its hint
      wait,
      wait,
      wait,
      wait,
      wait,
      wait,
      wait,
      [&] { Done = true; },
  };
}

}  // namespace

int main(int argc, char** argv) {
  const bool script = argc > 1 && std::strcmp(argv[1], "--script") == 0;
  String reason;
  // Has to succeed before the form is created; if it fails, the reason is printed and the exit
  // code is 1.
  if (!InstallX11Backend(&reason)) {
    std::fprintf(stderr, "x11_controls: %s\n", StringToUtf8(reason).c_str());
    return 1;
  }
  try {
    // Declared before the form, so it is destroyed after it: the form keeps a reference to it.
    TDisplayTool tool;
    TMainForm form(tool);
    form.Show();
    if (!script) {
      Application().Run();
      return 0;
    }
    bool done = false;
    const auto steps = Script(form, tool, done);
    std::size_t next = 0;
    form.OnTick = [&] {
      // next is raised before the step is called, so a tick arriving during a step would go on
      // with the following one and not repeat it. After the last step further ticks do nothing.
      if (next < steps.size()) steps[next++]();
    };
    // Handles messages until the last step has set done. The form is still shown afterwards, which
    // the picture needs.
    Application().ProcessMessagesUntil([&] { return done; });
    const TPoint o = form.ClientOrigin();
    // Starts at the client area's corner on the screen, wherever the window manager put the form.
    // With a corner at (40, 64) and a size of 900 by 600, the right and bottom edges are 940 and
    // 664.
    const TRect r{o.X, o.Y, o.X + form.Width(), o.Y + form.Height()};
    tool.SaveScreen(r, u"x11_controls.png");
    // Prints the first line of the memo, or an empty text if it has none, and the chosen file
    // without its folder, so that the output does not depend on where the program runs.
    std::printf(
        "x11_controls: edit \"%s\", memo \"%s\", file \"%s\", memo colour %s, "
        "x11_controls.png written\n",
        StringToUtf8(form.Edit->Text()).c_str(),
        StringToUtf8(form.Memo->Lines().Count() > 0 ? form.Memo->Lines()[0] : String()).c_str(),
        StringToUtf8(ExtractFileName(form.Chosen)).c_str(),
        StringToUtf8(ColorToString(form.Memo->Color())).c_str());
    return 0;
  } catch (const std::exception& e) {
    // The form and the tool are already destroyed here, so the timer is stopped and the second
    // connection closed before the message is printed.
    std::fprintf(stderr, "x11_controls: %s\n", e.what());
    return 1;
  }
}
