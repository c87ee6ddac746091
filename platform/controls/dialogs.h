// Common dialogs. A dialog's Execute asks the dialog responder (responders.h), a function that
// plays the user's part (tests script it; an application may install its own). Without a
// responder, the file-save dialog is cancelled; the open and colour dialogs show a modal form
// built from the framework's own controls (dialogforms.h) when the backend is interactive and
// are cancelled under the headless backend.
//
// The responder of the file-save dialog works on the dialog while it is "shown": it may
// change the folder, the text of the file-name edit field and the selected file type (which
// fires OnTypeChange), and then accepts (returns true) or cancels (returns false). A
// responder that fails sets the dialog error code with SetCommDlgExtendedError and cancels.
//
// The responders of the open dialog and the colour dialog may set the dialog's FileName and
// FilterIndex (TOpenDialog) or Color (TColorDialog) and then accept or cancel; a cancelled
// dialog (and one whose responder raises: the exception passes on to the caller of Execute)
// keeps the values it had before Execute.
#pragma once

#include <vector>

#include "platform/classes/classes.h"
#include "platform/controls/messages.h"
#include "platform/controls/responders.h"
#include "platform/graphics/colors.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/types.h"

namespace kyt {

// The error code of the last common dialog (0 = none). Each Execute clears it first.
Cardinal CommDlgExtendedError();
void SetCommDlgExtendedError(Cardinal Code);

// Base of the common dialogs.
class TCommonDialog : public TComponent {
 public:
  KYT_CLASSNAME(TCommonDialog)
  explicit TCommonDialog(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // Shows the dialog owned by ParentWnd; true when the user accepted. The base shows nothing
  // and gives false.
  virtual bool Execute(HWND ParentWnd) {
    (void)ParentWnd;
    return false;
  }
  bool Execute() { return Execute(0); }
  // The window that owns the dialog while it is shown (0 otherwise).
  HWND ParentWnd() const { return FParentWnd; }

 protected:
  HWND FParentWnd = 0;
};

// One file type of a file dialog: a display name and a mask ("*.txt").
struct TFileTypeItem {
  String DisplayName;
  String FileMask;
};

class TFileSaveDialog : public TCommonDialog {
 public:
  KYT_CLASSNAME(TFileSaveDialog)
  explicit TFileSaveDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}

  std::vector<TFileTypeItem>& FileTypes() { return FFileTypes; }
  const std::vector<TFileTypeItem>& FileTypes() const { return FFileTypes; }
  // 1-based index of the selected file type.
  Integer FileTypeIndex() const { return FFileTypeIndex; }
  void SetFileTypeIndex(Integer Value) { FFileTypeIndex = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The folder shown first when the file name names none.
  const String& DefaultFolder() const { return FDefaultFolder; }
  void SetDefaultFolder(const String& Value) { FDefaultFolder = Value; }
  // Before Execute the proposed name; after an accepted Execute the chosen full name.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }

  // Fired when the user selects another file type while the dialog is shown.
  TNotifyEvent OnTypeChange;

  // ---- while the dialog is shown (for the responder and the OnTypeChange handler) ----
  bool Showing() const { return FShowing; }
  // The folder the dialog shows, with a trailing '/'.
  const String& Folder() const { return FFolder; }
  void SetFolder(const String& Value);
  // The text of the file-name edit field.
  const String& EditText() const { return FEditText; }
  void SetEditText(const String& Value) { FEditText = Value; }
  // The user selects file type Index (1-based): FileTypeIndex changes, OnTypeChange fires.
  void SelectFileType(Integer Index);

  // Shows the dialog: the folder is the directory part of FileName (or DefaultFolder), the
  // edit field holds the name part. It asks the file dialog responder, or without one shows
  // the form of ShowFileSaveDialogForm when the backend is interactive. Accepting sets FileName
  // to the edit text (taken inside the folder unless it starts with a separator or a drive
  // such as "c:").
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

 private:
  std::vector<TFileTypeItem> FFileTypes;
  Integer FFileTypeIndex = 1;
  String FTitle;
  String FDefaultFolder;
  String FFileName;
  bool FShowing = false;
  String FFolder;
  String FEditText;
};

// One entry of a file dialog's filter: the name shown and the masks, separated by ";".
struct TFilterEntry {
  String Name;
  String Mask;
};

// Splits a filter of the form "Name|*.ext|Name|*.a;*.b" into its entries (a missing last
// mask is empty).
std::vector<TFilterEntry> ParseDialogFilter(const String& Filter);

// Name with "." and Ext appended when Ext is not empty and the file-name part of Name has no
// extension; an empty Name stays empty.
String AddDefaultExt(const String& Name, const String& Ext);

// Checks of the open dialog's form when the user accepts a name (a responder is not checked):
// the folder of the name must exist (ofPathMustExist), the file itself must exist
// (ofFileMustExist, which implies the folder's check).
enum TOpenOption : std::uint8_t { ofPathMustExist, ofFileMustExist };
using TOpenOptions = Set<TOpenOption, 8>;

class TOpenDialog : public TCommonDialog {
 public:
  KYT_CLASSNAME(TOpenDialog)
  explicit TOpenDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}

  // Pairs of display name and mask, separated by "|": "Bitmaps|*.bmp|All files|*.*".
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  std::vector<TFilterEntry> FilterEntries() const { return ParseDialogFilter(FFilter); }
  // 1-based index of the selected filter entry.
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
  // Before Execute the proposed name; after an accepted Execute the chosen one.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // The folder shown first when FileName names none.
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The extension added to a chosen name that has none (without the dot; empty: none).
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  // Empty by default.
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  // Whether the dialog is being shown (for the responder).
  bool Showing() const { return FShowing; }

  // Asks the open dialog responder, or without one shows the form of ShowOpenDialogForm when
  // the backend is interactive; true when accepted. Accepting with a name without an
  // extension adds DefaultExt.
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

 private:
  String FFilter;
  Integer FFilterIndex = 1;
  String FFileName;
  String FInitialDir;
  String FTitle;
  String FDefaultExt;
  TOpenOptions FOptions;
  bool FShowing = false;
};

class TColorDialog : public TCommonDialog {
 public:
  KYT_CLASSNAME(TColorDialog)
  explicit TColorDialog(TComponent* AOwner = nullptr) : TCommonDialog(AOwner) {}

  // Before Execute the colour offered; after an accepted Execute the chosen one.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool Showing() const { return FShowing; }

  // Asks the colour dialog responder, or without one shows the form of ShowColorDialogForm
  // when the backend is interactive; true when accepted.
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

 private:
  TColor FColor = clBlack;
  bool FShowing = false;
};

}  // namespace kyt
