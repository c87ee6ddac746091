/*
 * Runs the save, open and colour dialogs by handing each one to a responder function, or to a
 * modal form when there is no responder and the backend is interactive. Each Execute chooses that
 * function and passes it to AskResponder, which clears the shared error code and marks the dialog
 * as shown for the length of the call. A TFreeWatch made before the call tells whether the dialog
 * still exists afterwards. The open and colour dialogs put their old values back on cancel or
 * exception.
 */
#include "platform/controls/dialogs.h"

#include <atomic>

#include "platform/controls/backend.h"
#include "platform/controls/dialogforms.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

// One code serves all dialogs, so a later Execute overwrites it; read it before showing another
// dialog.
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

namespace {

// Runs a responder on a dialog marked as shown; the dialog is no longer shown afterwards,
// whether the responder returned or raised. The dialog may be deleted while its form waits for
// the person (with the form that owns it): Gone tells, and nothing of it is touched after.
template <class Dialog, class Responder>
bool AskResponder(Dialog& D, bool& Showing, HWND& Parent, HWND ParentWnd, const Responder& Respond,
                  const TFreeWatch& Gone) {
  // Cleared before the responder runs, so a code that the responder sets is still there for the
  // caller.
  SetCommDlgExtendedError(0);
  struct Shown {
    bool& Flag;
    HWND& Wnd;
    const TFreeWatch& Gone;
    ~Shown() {
      if (Gone.Freed()) return;
      Flag = false;
      Wnd = 0;
    }
  } shown{Showing, Parent, Gone};
  Parent = ParentWnd;
  Showing = true;
  // A null responder counts as a cancel. Gone is asked last, after the responder has returned, so
  // an accepted dialog that was deleted meanwhile also gives false.
  return Respond && Respond(D) && !Gone.Freed();
}

}  // namespace

bool TFileSaveDialog::Execute(HWND ParentWnd) {
  TFileDialogResponder respond = FileDialogResponder();
  if (!respond && Backend().Interactive()) respond = ShowFileSaveDialogForm;
  String dir = ExtractFilePath(FFileName);
  SetFolder(dir.empty() ? FDefaultFolder : dir);
  FEditText = ExtractFileName(FFileName);
  const TFreeWatch gone(this);
  // False can mean that this object is gone, so no member is touched on this path.
  if (!AskResponder(*this, FShowing, FParentWnd, ParentWnd, respond, gone)) return false;
  // A leading separator or a drive ("c:") makes the text a full name of its own.
  bool absolute = (!FEditText.empty() && IsPathDelimiter(FEditText[0])) ||
                  (FEditText.size() >= 2 && FEditText[1] == u':');
  // SetFolder has already added the trailing delimiter: "/docs/" and "a.txt" give "/docs/a.txt".
  FFileName = absolute ? FEditText : FFolder + FEditText;
  return true;
}

std::vector<TFilterEntry> ParseDialogFilter(const String& Filter) {
  std::vector<TFilterEntry> entries;
  std::vector<String> parts;
  std::size_t start = 0;
  // With <= the empty text after a last "|" still becomes a part: "A|*.a|" gives "A", "*.a" and
  // "".
  while (start <= Filter.size()) {
    const std::size_t bar = Filter.find(u'|', start);
    parts.push_back(Filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  if (Filter.empty()) return entries;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    TFilterEntry e{parts[i], i + 1 < parts.size() ? parts[i + 1] : String()};
    // A trailing "|" adds no entry.
    if (!e.Name.empty() || !e.Mask.empty()) entries.push_back(std::move(e));
  }
  return entries;
}

String AddDefaultExt(const String& Name, const String& Ext) {
  if (Ext.empty() || Name.empty() || !ExtractFileExt(Name).empty()) return Name;
  return Name + u"." + Ext;
}

bool TOpenDialog::Execute(HWND ParentWnd) {
  // The responder writes straight into the dialog, so these copies are what a cancel or an
  // exception restores.
  const String fileName = FFileName;
  const Integer filterIndex = FFilterIndex;
  TOpenDialogResponder respond = OpenDialogResponder();
  if (!respond && Backend().Interactive()) respond = ShowOpenDialogForm;
  bool accepted = false;
  const TFreeWatch gone(this);
  try {
    accepted = AskResponder(*this, FShowing, FParentWnd, ParentWnd, respond, gone);
  } catch (...) {
    if (gone.Freed()) throw;
    FFileName = fileName;
    FFilterIndex = filterIndex;
    throw;
  }
  if (gone.Freed()) return false;
  if (!accepted) {
    FFileName = fileName;
    FFilterIndex = filterIndex;
  } else {
    FFileName = AddDefaultExt(FFileName, FDefaultExt);
  }
  return accepted;
}

bool TColorDialog::Execute(HWND ParentWnd) {
  const TColor color = FColor;
  bool accepted = false;
  const TFreeWatch gone(this);
  try {
    TColorDialogResponder respond = ColorDialogResponder();
    if (!respond && Backend().Interactive()) respond = ShowColorDialogForm;
    accepted = AskResponder(*this, FShowing, FParentWnd, ParentWnd, respond, gone);
  } catch (...) {
    if (!gone.Freed()) FColor = color;
    throw;
  }
  if (gone.Freed()) return false;
  if (!accepted) FColor = color;
  return accepted;
}

}  // namespace kyt
