// The forms that the open, save and colour dialogs show on an interactive backend when no
// responder is installed (the save dialog shows the open dialog's form): plain modal dialogs built
// from the framework's own controls, so that they look and behave like the rest of the program and
// work the same on every backend.
//
// The open dialog's form shows the folder (an edit field: typing a path and Enter goes there),
// its sub-folders ("..", then the folders by name; Enter or a double click goes into the
// selected one, ".." up one level), its files that match the selected filter entry (a click or
// an arrow key copies the selected name into the file-name field, a double click accepts it), a
// file-name field, the filter's entries, OK and Cancel. Names starting with '.' are hidden, and
// so are names that are not UTF-8: shown, they would name no entry (or another one).
// Enter clicks OK (in the folder list and the folder field it opens the folder instead),
// Escape Cancel, Tab and Shift+Tab go through the controls in the order they are listed.
// Accepting a name: a name naming an existing folder opens it; otherwise the name (inside the
// folder unless it starts with a separator) gets DefaultExt when it has no extension, and the
// options' checks (dialogs.h) refuse a missing folder or file with a message in the form; an
// accepted name closes the form with mrOk.
//
// The colour dialog's form shows the 48 basic colours in a grid (the arrow keys and clicks
// choose one; the cell of the current colour is framed), the red, green and blue values in
// three edit fields (0 .. 255; each valid change updates the colour), a preview of the colour,
// OK (Enter) and Cancel (Escape). OK refuses a value that is not a whole number from 0 to 255
// with a message and puts the focus on its field.
//
// Each form is built from its dialog's properties and changes nothing in the dialog; the
// ShowXxxDialogForm routines show it modally (under the headless backend ShowModal asks the
// modal responder, which may drive the form with injected input) and copy the choice into the
// dialog when the form closed with mrOk.
#pragma once

#include <array>

#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

// The full name the open dialog takes for a typed name while it shows Folder (an absolute
// path): Typed inside Folder unless it starts with a separator, "." and ".." resolved as text
// (ExpandFileName); "" for an empty Typed.
String ResolveDialogName(const String& Folder, const String& Typed);

// A red, green or blue value typed in the colour dialog: decimal digits, blanks around them
// allowed, from 0 to 255; false (Value unchanged) for anything else.
bool ParseColorComponent(const String& Text, Integer& Value);

// The colour dialog's basic colours, row by row, eight in a row.
extern const std::array<TColor, 48> BasicDialogColors;

class TOpenDialogForm : public TForm {
 public:
  KYT_CLASSNAME(TOpenDialogForm)
  // The form for Dialog (its Title, Filter, FilterIndex, FileName, InitialDir, DefaultExt and
  // Options), centred on AOwner (a form; nullptr: the main form or the screen). The folder
  // shown first is that of FileName, else InitialDir, else the current directory (the first
  // that exists); the file-name field holds FileName's name part.
  TOpenDialogForm(TComponent* AOwner, const TOpenDialog& Dialog);

  // The controls, in tab order (all owned by the form).
  TEdit& FolderEdit() const { return *FFolderEdit; }
  TListBox& FolderList() const { return *FFolderList; }
  TListBox& FileList() const { return *FFileList; }
  TEdit& NameEdit() const { return *FNameEdit; }
  TComboBox& FilterBox() const { return *FFilterBox; }
  TButton& OKButton() const { return *FOKButton; }
  TButton& CancelButton() const { return *FCancelButton; }
  // The last refusal ("" when none).
  const String& Message() const { return FMessage->Caption(); }

  // The folder shown, absolute, with a trailing '/'.
  const String& Folder() const { return FFolder; }
  // Shows the folder Path (relative paths are taken inside the folder shown), its first folder
  // entry current and no file chosen; false, with a message, when it does not exist.
  bool OpenFolder(const String& Path);
  // What OK does with the file-name field's text (see the header).
  void Accept();

  // The choice once the form closed with mrOk: the full file name and the 1-based filter index.
  const String& FileName() const { return FFileName; }
  Integer FilterIndex() const { return FFilterBox->ItemIndex() + 1; }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void Refuse(const String& Text, TWinControl& Focus);
  void FillLists();
  void EnterListedFolder();
  void OKClick();
  std::vector<TFilterEntry> FFilters;
  String FDefaultExt;
  TOpenOptions FOptions;
  String FFolder;
  String FFileName;
  TEdit* FFolderEdit = nullptr;
  TListBox* FFolderList = nullptr;
  TListBox* FFileList = nullptr;
  TEdit* FNameEdit = nullptr;
  TComboBox* FFilterBox = nullptr;
  TButton* FOKButton = nullptr;
  TButton* FCancelButton = nullptr;
  TLabel* FMessage = nullptr;
};

// Shows a TOpenDialogForm for D (centred on the form of D's ParentWnd, else on the active form)
// modally; when it closes with mrOk, sets D's FileName and FilterIndex and returns true.
bool ShowOpenDialogForm(TOpenDialog& D);

// Shows a TOpenDialogForm for the save dialog D while D is shown: its Title ("Save As" when
// empty), its FileTypes as the filter with FileTypeIndex chosen, the Folder and EditText it
// shows, a missing folder refused (a missing file is the usual case). When the form closes with
// mrOk, D shows the chosen folder and name (SetFolder, SetEditText), the chosen file type is
// selected (SelectFileType, so OnTypeChange fires, when it changed) and the result is true.
bool ShowFileSaveDialogForm(TFileSaveDialog& D);

class TColorDialogForm : public TForm {
 public:
  KYT_CLASSNAME(TColorDialogForm)
  // The form for Dialog, showing its Color (a system colour is resolved to its RGB value);
  // centred like the open dialog's form.
  TColorDialogForm(TComponent* AOwner, const TColorDialog& Dialog);

  // The controls, in tab order (all owned by the form).
  TDrawGrid& Grid() const { return *FGrid; }
  TEdit& RedEdit() const { return *FEdits[0]; }
  TEdit& GreenEdit() const { return *FEdits[1]; }
  TEdit& BlueEdit() const { return *FEdits[2]; }
  TButton& OKButton() const { return *FOKButton; }
  TButton& CancelButton() const { return *FCancelButton; }
  // The panel that shows the colour.
  TPanel& Preview() const { return *FPreview; }
  const String& Message() const { return FMessage->Caption(); }

  // The colour shown (an RGB value); after mrOk the choice.
  TColor SelectedColor() const { return FColor; }

 private:
  void ShowColor(TColor C, bool SetEdits);
  void EditChanged();
  void OKClick();
  void DrawSwatch(Integer ACol, Integer ARow, const TRect& Rect);
  TColor FColor = clBlack;
  bool FUpdating = false;
  TDrawGrid* FGrid = nullptr;
  TEdit* FEdits[3] = {};
  TPanel* FPreview = nullptr;
  TLabel* FMessage = nullptr;
  TButton* FOKButton = nullptr;
  TButton* FCancelButton = nullptr;
};

// Shows a TColorDialogForm for D modally; when it closes with mrOk, sets D's Color and returns
// true.
bool ShowColorDialogForm(TColorDialog& D);

}  // namespace kyt
