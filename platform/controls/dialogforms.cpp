#include "platform/controls/dialogforms.h"

#include <algorithm>

#include "platform/controls/backend.h"
#include "platform/graphics/edges.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt {

String ResolveDialogName(const String& Folder, const String& Typed) {
  if (Typed.empty()) return String();
  if (IsPathDelimiter(Typed[0])) return ExpandFileName(Typed);
  return ExpandFileName(IncludeTrailingPathDelimiter(Folder) + Typed);
}

bool ParseColorComponent(const String& Text, Integer& Value) {
  const String t = Trim(Text);
  if (t.empty()) return false;
  Integer v = 0;
  for (Char c : t) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v > 255) return false;  // also keeps a long run of digits from overflowing
  }
  Value = v;
  return true;
}

// The basic colours of a desktop colour dialog: light tints, full colours, darker and dark
// shades of the hue circle, with the sixteen standard colours among them and greys in the
// last row.
const std::array<TColor, 48> BasicDialogColors = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 64, 64),    RGB(255, 255, 255)};

namespace {

// Where a dialog's form is centred: the form of the window it belongs to, else the active form.
TForm* DialogOwner(HWND ParentWnd) {
  if (TWinControl* w = ParentWnd != 0 ? WindowControl(ParentWnd) : nullptr)
    if (auto* f = dynamic_cast<TForm*>(&TopLevelControl(*w))) return f;
  return Screen().ActiveForm();
}

// Shows a dialog form of class Form, built from Settings, for D modally and, when it closes with
// mrOk, lets Take copy the choice into D. The form (owned by the form it is centred on) may go
// while it waits, with its owner or deleted by the program, and D with it: what went is not
// touched again.
template <class Form, class Dialog, class Settings, class Take>
bool ShowDialogForm(Dialog& D, const Settings& S, const Take& TakeChoice) {
  auto* form = new Form(DialogOwner(D.ParentWnd()), S);
  const TFreeWatch formGone(form), dialogGone(&D);
  struct TDone {
    Form* F;
    const TFreeWatch& Gone;
    ~TDone() {
      if (!Gone.Freed()) delete F;
    }
  } done{form, formGone};
  if (form->ShowModal() != mrOk || formGone.Freed() || dialogGone.Freed()) return false;
  TakeChoice(*form);
  return true;
}

// A dialog form: fixed frame, centred on its owner, client area Width x Height.
void SetUpDialogForm(TForm& F, const String& Caption, Integer Width, Integer Height) {
  F.SetBorderStyle(bsDialog);
  F.SetPosition(poOwnerFormCenter);
  F.SetCaption(Caption);
  F.SetBounds(0, 0, Width, Height);
}

template <class C>
C* AddControl(TForm& F, TWinControl& Parent, const TRect& Bounds) {
  auto* c = new C(&F);
  c->SetParent(&Parent);
  c->SetBoundsRect(Bounds);
  return c;
}

TLabel* AddLabel(TForm& F, const String& Caption, const TRect& Bounds) {
  auto* l = AddControl<TLabel>(F, F, Bounds);
  l->SetAutoSize(false);
  l->SetShowAccelChar(false);
  l->SetCaption(Caption);
  return l;
}

// OK (the default button, its click handled by the form) and Cancel (Escape, mrCancel) at the
// given places.
void AddButtons(TForm& F, const TRect& OK, const TRect& Cancel, TButton*& OKButton,
                TButton*& CancelButton) {
  OKButton = AddControl<TButton>(F, F, OK);
  OKButton->SetCaption(u"OK");
  OKButton->SetDefault(true);
  CancelButton = AddControl<TButton>(F, F, Cancel);
  CancelButton->SetCaption(u"Cancel");
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
}

// Sorted as a desktop lists names: without regard to ASCII case, ties by code unit.
void SortNames(std::vector<String>& Names) {
  std::sort(Names.begin(), Names.end(), [](const String& a, const String& b) {
    const Integer c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

// Whether Name matches one of the ";"-separated masks (no masks: every name).
bool MatchesAnyMask(const String& Name, const String& Masks) {
  bool any = false;
  std::size_t start = 0;
  while (start <= Masks.size()) {
    std::size_t end = Masks.find(u';', start);
    if (end == String::npos) end = Masks.size();
    const String mask = Trim(StringView(Masks).substr(start, end - start));
    if (!mask.empty()) {
      any = true;
      if (MatchesMask(Name, mask)) return true;
    }
    start = end + 1;
  }
  return !any;
}

}  // namespace

// ---- the open dialog ----------------------------------------------------------------------

namespace {
// Posted by a double click on the folder list: enters the folder chosen.
constexpr UINT kEnterListedFolder = WM_USER + 1;
}  // namespace

TOpenDialogForm::TOpenDialogForm(TComponent* AOwner, const TOpenDialog& Dialog)
    : TForm(AOwner),
      FFilters(Dialog.FilterEntries()),
      FDefaultExt(Dialog.DefaultExt()),
      FOptions(Dialog.Options()) {
  SetUpDialogForm(*this, Dialog.Title().empty() ? String(u"Open") : Dialog.Title(), 520, 362);
  AddLabel(*this, u"Look in:", {10, 13, 90, 29});
  FFolderEdit = AddControl<TEdit>(*this, *this, {100, 10, 510, 31});
  AddLabel(*this, u"Folders:", {10, 40, 190, 56});
  FFolderList = AddControl<TListBox>(*this, *this, {10, 58, 190, 262});
  AddLabel(*this, u"Files:", {200, 40, 510, 56});
  FFileList = AddControl<TListBox>(*this, *this, {200, 58, 510, 262});
  AddLabel(*this, u"File name:", {10, 275, 100, 291});
  FNameEdit = AddControl<TEdit>(*this, *this, {100, 272, 420, 293});
  AddLabel(*this, u"Files of type:", {10, 305, 100, 321});
  FFilterBox = AddControl<TComboBox>(*this, *this, {100, 302, 420, 323});
  AddButtons(*this, {430, 270, 510, 295}, {430, 300, 510, 325}, FOKButton, FCancelButton);
  FMessage = AddLabel(*this, String(), {10, 337, 510, 353});

  FFilterBox->SetStyle(csDropDownList);
  for (const TFilterEntry& e : FFilters) FFilterBox->Items().Add(e.Name);
  if (FFilters.empty()) {
    FFilterBox->SetEnabled(false);
  } else {
    const Integer n = static_cast<Integer>(FFilters.size());
    FFilterBox->SetItemIndex(std::clamp(Dialog.FilterIndex(), 1, n) - 1);
  }
  FFilterBox->OnChange = [this](TObject*) { FillLists(); };
  // The press that ends a double click is handled after OnDblClick and would choose the item
  // under the pointer among the entries of the folder entered: the folder is entered once
  // that press is over.
  FFolderList->OnDblClick = [this](TObject*) { PostMessage(Handle(), kEnterListedFolder, 0, 0); };
  FFileList->OnClick = [this](TObject*) {
    if (FFileList->ItemIndex() >= 0) FNameEdit->SetText(FFileList->Items()[FFileList->ItemIndex()]);
  };
  FFileList->OnDblClick = [this](TObject*) {
    if (FFileList->ItemIndex() >= 0) Accept();
  };
  FOKButton->OnClick = [this](TObject*) { OKClick(); };

  // The first folder that exists: FileName's, InitialDir, the current one, the root.
  const String dir = ExtractFilePath(Dialog.FileName());
  bool opened = false;
  for (const String& d : {dir, Dialog.InitialDir(), GetCurrentDir()}) {
    if (!d.empty() && DirectoryExists(ExpandFileName(d))) {
      FFolder = IncludeTrailingPathDelimiter(ExpandFileName(d));
      opened = true;
      break;
    }
  }
  if (!opened) FFolder = u"/";
  FillLists();
  FNameEdit->SetText(ExtractFileName(Dialog.FileName()));
  FNameEdit->SelectAll();
  // The focus can move only once the form shows.
  OnShow = [this](TObject*) { SetActiveControl(FNameEdit); };
}

void TOpenDialogForm::FillLists() {
  std::vector<String> dirs, files;
  TSearchRec rec;
  for (Integer r = FindFirst(FFolder + u"*", faDirectory | faReadOnly, rec); r == 0;
       r = FindNext(rec)) {
    if ((rec.Attr & faDirectory) != 0) {
      if (rec.Name != u"." && rec.Name != u"..") dirs.push_back(rec.Name);
    } else {
      files.push_back(rec.Name);
    }
  }
  FindClose(rec);
  SortNames(dirs);
  SortNames(files);
  const String masks = FFilterBox->ItemIndex() >= 0
                           ? FFilters[static_cast<std::size_t>(FFilterBox->ItemIndex())].Mask
                           : String();
  FFolderList->Items().Clear();
  if (FFolder != u"/") FFolderList->Items().Add(u"..");
  for (const String& d : dirs) FFolderList->Items().Add(d);
  FFileList->Items().Clear();
  for (const String& f : files)
    if (MatchesAnyMask(f, masks)) FFileList->Items().Add(f);
  FFolderEdit->SetText(FFolder == u"/" ? FFolder : ExcludeTrailingPathDelimiter(FFolder));
}

bool TOpenDialogForm::OpenFolder(const String& Path) {
  const String full = ResolveDialogName(FFolder, Path);
  if (full.empty() || !DirectoryExists(full)) {
    Refuse(u"The folder \"" + (full.empty() ? Path : full) + u"\" does not exist.", *FFolderEdit);
    return false;
  }
  FFolder = IncludeTrailingPathDelimiter(full);
  FMessage->SetCaption(String());
  FillLists();
  // A folder entered starts at its first entry (".." or its first sub-folder); its files start
  // with none chosen.
  if (FFolderList->Count() > 0) FFolderList->SetItemIndex(0);
  FFileList->SetItemIndex(-1);
  return true;
}

void TOpenDialogForm::EnterListedFolder() {
  const Integer i = FFolderList->ItemIndex();
  if (i < 0) return;
  const String name = FFolderList->Items()[i];
  // Going up selects the folder just left, so that Enter goes back into it.
  const String left = ExtractFileName(ExcludeTrailingPathDelimiter(FFolder));
  if (!OpenFolder(name)) return;
  const Integer back = name == u".." ? FFolderList->Items().IndexOf(left) : -1;
  if (back >= 0) FFolderList->SetItemIndex(back);
}

void TOpenDialogForm::WndProc(TMessage& Message) {
  if (Message.Msg == kEnterListedFolder) {
    EnterListedFolder();
    return;
  }
  TForm::WndProc(Message);
}

void TOpenDialogForm::Refuse(const String& Text, TWinControl& Focus) {
  FMessage->SetCaption(Text);
  MessageBeep(0);
  if (Focus.CanFocus()) Focus.SetFocus();
}

void TOpenDialogForm::OKClick() {
  TWinControl* active = ActiveControl();
  if (active == FFolderList) {
    EnterListedFolder();
  } else if (active == FFolderEdit) {
    OpenFolder(FFolderEdit->Text());
  } else {
    Accept();
  }
}

void TOpenDialogForm::Accept() {
  const String typed = FNameEdit->Text();
  if (typed.empty()) {
    Refuse(u"Type or choose a file name.", *FNameEdit);
    return;
  }
  const String name = ResolveDialogName(FFolder, typed);
  if (DirectoryExists(name)) {
    OpenFolder(name);
    FNameEdit->Clear();
    FNameEdit->SetFocus();
    return;
  }
  const String full = AddDefaultExt(name, FDefaultExt);
  const String dir = ExtractFilePath(full);
  const bool mustExist = FOptions.Contains(ofFileMustExist);
  // A name that ends in a separator names a folder, which does not exist.
  if (ExtractFileName(full).empty() ||
      ((mustExist || FOptions.Contains(ofPathMustExist)) && !DirectoryExists(dir))) {
    Refuse(u"The folder \"" + (ExtractFileName(full).empty() ? full : dir) + u"\" does not exist.",
           *FNameEdit);
    return;
  }
  if (mustExist && !FileExists(full)) {
    Refuse(u"The file \"" + full + u"\" does not exist.", *FNameEdit);
    return;
  }
  FFileName = full;
  SetModalResult(mrOk);
}

bool ShowOpenDialogForm(TOpenDialog& D) {
  return ShowDialogForm<TOpenDialogForm>(D, D, [&D](const TOpenDialogForm& F) {
    D.SetFileName(F.FileName());
    D.SetFilterIndex(F.FilterIndex());
  });
}

bool ShowFileSaveDialogForm(TFileSaveDialog& D) {
  TOpenDialog settings;
  settings.SetTitle(D.Title().empty() ? String(u"Save As") : D.Title());
  String filter;
  for (const TFileTypeItem& t : D.FileTypes())
    filter += (filter.empty() ? u"" : u"|") + t.DisplayName + u"|" + t.FileMask;
  settings.SetFilter(filter);
  settings.SetFilterIndex(D.FileTypeIndex());
  settings.SetInitialDir(D.Folder());
  if (!D.EditText().empty()) settings.SetFileName(D.Folder() + D.EditText());
  settings.SetOptions({ofPathMustExist});
  return ShowDialogForm<TOpenDialogForm>(D, settings, [&D](const TOpenDialogForm& F) {
    D.SetFolder(ExtractFilePath(F.FileName()));
    D.SetEditText(ExtractFileName(F.FileName()));
    if (!D.FileTypes().empty() && F.FilterIndex() != D.FileTypeIndex())
      D.SelectFileType(F.FilterIndex());
  });
}

// ---- the colour dialog --------------------------------------------------------------------

namespace {
constexpr Integer kSwatchWidth = 26, kSwatchHeight = 22, kSwatchCols = 8;
}  // namespace

TColorDialogForm::TColorDialogForm(TComponent* AOwner, const TColorDialog& Dialog)
    : TForm(AOwner), FColor(ColorToRGB(Dialog.Color())) {
  SetUpDialogForm(*this, u"Color", 352, 232);
  AddLabel(*this, u"Basic colors:", {10, 8, 220, 24});
  FGrid = AddControl<TDrawGrid>(*this, *this,
                                {10, 26, 10 + kSwatchCols * kSwatchWidth, 26 + 6 * kSwatchHeight});
  FGrid->SetBorderStyle(bsNone);
  FGrid->SetScrollBars(ssNone);
  FGrid->SetOptions({});
  FGrid->SetGridLineWidth(0);
  FGrid->SetColCount(kSwatchCols);
  FGrid->SetRowCount(6);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(0);
  FGrid->SetDefaultColWidth(kSwatchWidth);
  FGrid->SetDefaultRowHeight(kSwatchHeight);
  FGrid->SetColor(clBtnFace);
  const char16_t* names[] = {u"Red:", u"Green:", u"Blue:"};
  for (int i = 0; i < 3; ++i) {
    AddLabel(*this, names[i], {236, 31 + i * 30, 286, 47 + i * 30});
    FEdits[i] = AddControl<TEdit>(*this, *this, {290, 28 + i * 30, 342, 49 + i * 30});
    FEdits[i]->SetMaxLength(3);
    FEdits[i]->OnChange = [this](TObject*) { EditChanged(); };
  }
  AddLabel(*this, u"Color:", {236, 118, 342, 134});
  FPreview = AddControl<TPanel>(*this, *this, {236, 136, 342, 158});
  FPreview->SetBevelOuter(bvLowered);
  FPreview->SetShowCaption(false);
  FMessage = AddLabel(*this, String(), {10, 166, 342, 182});
  AddButtons(*this, {186, 196, 261, 221}, {267, 196, 342, 221}, FOKButton, FCancelButton);
  FOKButton->OnClick = [this](TObject*) { OKClick(); };

  FGrid->OnDrawCell = [this](TObject*, Integer C, Integer R, const TRect& Rect, TGridDrawState) {
    DrawSwatch(C, R, Rect);
  };
  // The cell of the colour, when it is a basic one, becomes the current cell.
  const auto it = std::find(BasicDialogColors.begin(), BasicDialogColors.end(), FColor);
  if (it != BasicDialogColors.end()) {
    const auto i = static_cast<Integer>(it - BasicDialogColors.begin());
    FGrid->SetCol(i % kSwatchCols);
    FGrid->SetRow(i / kSwatchCols);
  }
  FGrid->OnSelectCell = [this](TObject*, Integer C, Integer R, bool&) {
    ShowColor(BasicDialogColors[static_cast<std::size_t>(R * kSwatchCols + C)], true);
  };
  ShowColor(FColor, true);
  OnShow = [this](TObject*) { SetActiveControl(FGrid); };
}

void TColorDialogForm::ShowColor(TColor C, bool SetEdits) {
  FColor = C;
  FPreview->SetColor(C);
  FGrid->Invalidate();
  if (!SetEdits) return;
  FUpdating = true;
  const Byte parts[3] = {GetRValue(C), GetGValue(C), GetBValue(C)};
  for (int i = 0; i < 3; ++i) FEdits[i]->SetText(IntToStr(parts[i]));
  FUpdating = false;
}

void TColorDialogForm::EditChanged() {
  if (FUpdating) return;
  // Each field holding a valid number sets its part of the colour; a field that does not (on
  // its way to a new number, say) keeps the part it last gave, so that the preview goes on
  // following the others.
  Integer v[3] = {GetRValue(FColor), GetGValue(FColor), GetBValue(FColor)};
  bool valid = true;
  for (int i = 0; i < 3; ++i)
    if (!ParseColorComponent(FEdits[i]->Text(), v[i])) valid = false;
  if (valid) FMessage->SetCaption(String());
  ShowColor(RGB(v[0], v[1], v[2]), false);
}

void TColorDialogForm::OKClick() {
  Integer v[3];
  for (int i = 0; i < 3; ++i) {
    if (!ParseColorComponent(FEdits[i]->Text(), v[i])) {
      FMessage->SetCaption(u"Red, green and blue are whole numbers from 0 to 255.");
      MessageBeep(0);
      FEdits[i]->SetFocus();
      FEdits[i]->SelectAll();
      return;
    }
  }
  FColor = RGB(v[0], v[1], v[2]);
  SetModalResult(mrOk);
}

void TColorDialogForm::DrawSwatch(Integer ACol, Integer ARow, const TRect& Rect) {
  const TColor c = BasicDialogColors[static_cast<std::size_t>(ARow * kSwatchCols + ACol)];
  TCanvas& cv = FGrid->Canvas();
  cv.Brush().SetStyle(bsSolid);
  cv.Brush().SetColor(clBtnFace);
  cv.FillRect(Rect);
  // The current colour's cell is framed in black; the grid draws the focus rectangle around
  // the current cell over the outermost pixels.
  if (c == FColor) {
    cv.Brush().SetColor(clBlack);
    cv.FrameRect({Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1});
    cv.FrameRect({Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2});
  }
  TRect swatch{Rect.Left + 3, Rect.Top + 3, Rect.Right - 3, Rect.Bottom - 3};
  DrawEdge(cv, swatch, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  cv.Brush().SetColor(c);
  cv.FillRect(swatch);
}

bool ShowColorDialogForm(TColorDialog& D) {
  return ShowDialogForm<TColorDialogForm>(
      D, D, [&D](const TColorDialogForm& F) { D.SetColor(F.SelectedColor()); });
}

}  // namespace kyt
