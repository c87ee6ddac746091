#include "platform/controls/dialogs.h"

#include <atomic>

#include "platform/sys/files.h"

namespace kyt {

namespace {

std::atomic<Cardinal> g_dialog_error{0};

}  // namespace

Cardinal CommDlgExtendedError() {
  return g_dialog_error.load();
}
void SetCommDlgExtendedError(Cardinal Code) {
  g_dialog_error.store(Code);
}

void TFileSaveDialog::SetFolder(const String& Value) {
  FFolder = IncludeTrailingPathDelimiter(Value);
}

void TFileSaveDialog::SelectFileType(Integer Index) {
  FFileTypeIndex = Index;
  if (OnTypeChange) OnTypeChange(this);
}

bool TFileSaveDialog::Execute(HWND ParentWnd) {
  TFileDialogResponder responder = FileDialogResponder();
  SetCommDlgExtendedError(0);
  String dir = ExtractFilePath(FFileName);
  SetFolder(dir.empty() ? FDefaultFolder : dir);
  FEditText = ExtractFileName(FFileName);
  FParentWnd = ParentWnd;
  FShowing = true;
  bool accepted = false;
  try {
    accepted = responder && responder(*this);
  } catch (...) {
    FShowing = false;
    FParentWnd = 0;
    throw;
  }
  FShowing = false;
  FParentWnd = 0;
  if (accepted) {
    // A leading separator or a drive ("c:") makes the text a full name of its own.
    bool absolute = (!FEditText.empty() && IsPathDelimiter(FEditText[0])) ||
                    (FEditText.size() >= 2 && FEditText[1] == u':');
    FFileName = absolute ? FEditText : FFolder + FEditText;
  }
  return accepted;
}

}  // namespace kyt
