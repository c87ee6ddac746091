// Every control of the libraries that takes the keyboard, in a real window on an X11 desktop,
// each under a label whose underlined letter (Alt+letter) moves the focus to it, in the order
// Tab goes through them: a list box, a tree, a folder tree, a colour picker, a calendar, a
// date picker, a number entry of each kind, a switch, a mark selector, a slide strip, a table
// editor and a report list (its popup menu on Shift+F10 or the Menu key opens the row editor),
// and a button that opens the save dialog. The standard edit, memo, combo box, grid, the open
// and colour dialogs are in example_x11_controls.
//
//   example_x11_gallery    waits for a person; closing the window ends it
#include <cstdio>
#include <memory>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/x11/x11backend.h"

using namespace kyt;

namespace {

class TGalleryForm : public TForm {
 public:
  TGalleryForm() : TForm(nullptr) {
    SetBounds(20, 20, 1240, 730);
    SetCaption(u"KYT keyboard gallery");
    auto* list = Tile<TListBox>(u"&List box (Ctrl+Space: several)");
    list->SetMultiSelect(true);
    list->SetExtendedSelect(true);
    for (const char16_t* s : {u"Hydrogen", u"Helium", u"Lithium", u"Beryllium", u"Boron"})
      list->Items().Add(s);
    auto* tree = Tile<TTreeView>(u"&Tree");
    TTreeNode* metals = tree->Items().Add(nullptr, u"Metals");
    tree->Items().AddChild(metals, u"Iron");
    tree->Items().AddChild(metals, u"Copper");
    TTreeNode* gases = tree->Items().Add(nullptr, u"Gases");
    tree->Items().AddChild(gases, u"Neon");
    Tile<TFolderTree>(u"&Folder tree");
    auto* colours = Tile<TColSel>(u"C&olour picker (F2 edits the first colour)", 220, 24);
    colours->SetColorEditAllowed(1, true);
    Tile<TMiniCal>(u"&Calendar", 300, 200);
    Tile<TDateTimePicker>(u"&Date picker", 200, 24);
    auto* number = Tile<TNumIO>(u"&Number", 200, 24);
    number->SetRangeLow(-1e6);
    number->SetRangeHigh(1e6);
    number->SetValue(12.5);
    auto* number2 = Tile<TNumIO2>(u"Number &2", 200, 24);
    number2->SetValue(3.25);
    Tile<TOnOffBut>(u"&Switch", 120, 60);
    Tile<TMarkSel>(u"&Marks");
    auto* slides = Tile<TThumbnails>(u"Sl&ides", 280, 120);
    slides->SetMax(12);
    auto* table = Tile<TNTabEd>(u"T&able editor (Tab: next cell, Ctrl+Tab: leave)", 300, 200);
    table->SetNrOfColumns(3);
    table->SetNrOfRows(4);
    for (Integer c = 1; c <= 3; ++c)
      for (Integer r = 1; r <= 4; ++r) table->SetElem(c, r, c * 10 + r);
    auto* report = Tile<TReportListView>(u"&Report list", 300, 200);
    report->SetNrCols(3);
    report->SetNrRows(4);
    for (Integer c = 1; c <= 3; ++c)
      for (Integer r = 1; r <= 4; ++r)
        report->SetElem(c, r, String(1, static_cast<Char>(u'A' + c - 1)) + IntToStr(r));
    // Its popup menu opens the row editor for the current row.
    auto* menu = new TPopupMenu(this);
    auto* editRow = new TMenuItem(menu);
    editRow->SetCaption(u"&Edit row...");
    editRow->OnClick = [report](TObject*) {
      report->EditRowEntries(std::max(1, report->Row() - report->CountHeadRows() + 1), 100, 100);
    };
    menu->Items().Add(editRow);
    report->SetPopupMenu(menu);
    auto* save = new TButton(this);
    save->SetParent(this);
    save->SetBounds(1040, 692, 90, 26);
    save->SetCaption(u"Sa&ve...");
    save->OnClick = [this](TObject*) {
      TFileSaveDialog dlg;
      dlg.FileTypes() = {{u"Text files", u"*.txt"}, {u"CSV files", u"*.csv"}};
      if (dlg.Execute(Handle())) FSaved = dlg.FileName();
    };
    auto* ok = new TButton(this);
    ok->SetParent(this);
    ok->SetBounds(1140, 692, 90, 26);
    ok->SetCaption(u"&Quit");
    ok->OnClick = [this](TObject*) { Close(); };
    FStatus = new TLabel(this);
    FStatus->SetParent(this);
    FStatus->SetBounds(10, 698, 1020, 16);
    FTicker = std::make_unique<TAllocatedHWnd>([this](TMessage& M) {
      if (M.Msg == WM_TIMER) ShowFocus();
    });
    SetTimer(FTicker->Handle(), 1, 200);
  }
  ~TGalleryForm() override { KillTimer(FTicker->Handle(), 1); }

 private:
  // A control of class T under a label with Caption, placed in the next free spot.
  template <class T>
  T* Tile(const char16_t* Caption, Integer W = 220, Integer H = 150) {
    if (FX + W > Width() - 10) {
      FX = 10;
      FY += FRowHeight + 30;
      FRowHeight = 0;
    }
    auto* c = new T(this);
    c->SetParent(this);
    c->SetBounds(FX, FY + 20, W, H);
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetBounds(FX, FY, W, 16);
    label->SetCaption(Caption);
    label->SetFocusControl(c);
    FX += W + 16;
    FRowHeight = std::max(FRowHeight, H + 20);
    return c;
  }
  // The status line names the control that has the focus and its text, if it has one.
  void ShowFocus() {
    TWinControl* a = ActiveControl();
    String s = u"Focus: ";
    for (TWinControl* w = a; w != nullptr && w != this; w = w->Parent())
      s += (w == a ? u"" : u" in ") + w->ClassName();
    if (auto* e = dynamic_cast<TCustomEdit*>(a)) s += u"   text \"" + e->Text() + u"\"";
    if (!FSaved.empty()) s += u"   saved as " + FSaved;
    if (FStatus->Caption() != s) FStatus->SetCaption(s);
  }
  TLabel* FStatus = nullptr;
  String FSaved;  // the name the save dialog gave last
  std::unique_ptr<TAllocatedHWnd> FTicker;
  Integer FX = 10, FY = 10, FRowHeight = 0;
};

}  // namespace

int main() {
  String reason;
  if (!InstallX11Backend(&reason)) {
    std::fprintf(stderr, "x11_gallery: %s\n", StringToUtf8(reason).c_str());
    return 1;
  }
  try {
    TGalleryForm form;
    form.Show();
    Application().Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "x11_gallery: %s\n", e.what());
    return 1;
  }
}
