// The universal save dialog.
#include <memory>

#include "core/KYT_filesys.h"
#include "core/KYT_filesys_detail.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"

namespace kyt {

// Asks for a name to save under, repeating the question until the name is accepted or the user
// gives up. Execute gets the name from a TFileSaveDialog or from the OnFileSelect handler, then
// runs the forbidden-directory and overwrite checks, whose answers accept it, end the call or
// start another round. Filter, caption, start folder and extension are read from FParameters.
// FFileName and FFilterIndex carry the last choice into the next round, and FSDiag lets
// TypeChanged reach the dialog while it runs.
TUnivSaveDialog::TUnivSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

void TUnivSaveDialog::Fail(const String& Rest) const {
  throw EKYTFileSysError(u"Component \"" + Name() + u"\": " + Rest);
}

String TUnivSaveDialog::ExtractParamAsString(const String& ParName) const {
  return ScanForXMLAttrib(FParameters, ParName);
}

Integer TUnivSaveDialog::ExtractParamAsInt(const String& ParName) const {
  String s = ExtractParamAsString(ParName);
  // An empty text counts as not specified, so an attribute written with an empty value raises as
  // well.
  if (s.empty()) Fail(ParName + u" is not specified in property Parameters");
  Integer pos = 1;
  return ScanDecimal(s, pos);
}

Double TUnivSaveDialog::ExtractParamAsDouble(const String& ParName) const {
  String s = ExtractParamAsString(ParName);
  if (s.empty()) Fail(ParName + u" is not specified in property Parameters");
  Integer pos = 1;
  return ScanFPNum(s, true, 3, pos);
}

void TUnivSaveDialog::TypeChanged(TObject* /*Sender*/) {
  TFileSaveDialog* d = FSDiag;
  if (d == nullptr) return;
  Integer ix = d->FileTypeIndex();
  // The index is 1-based; outside the list there is no mask to apply and the name stays as it is.
  if (ix < 1 || ix > static_cast<Integer>(d->FileTypes().size())) return;
  const String& mask = d->FileTypes()[static_cast<std::size_t>(ix - 1)].FileMask;
  String ext = mask.empty() ? String() : mask.substr(1);  // "*.txt" -> ".txt"
  // "*.*" names no particular extension, so the typed one is kept.
  if (ext == u".*") return;
  String name = d->EditText().empty() ? d->FileName() : d->EditText();
  if (name.empty()) return;
  // With "*.csv" chosen, "/tmp/report.txt" becomes "report.csv": the directory is dropped and the
  // old extension replaced.
  d->SetEditText(StripExtension(ExtractFileName(name)) + ext);
}

bool TUnivSaveDialog::IsForbidden(const String& Dir) const {
  // Canonical full paths compared name by name: "/usr2" is not inside "/usr", and "..",
  // doubled separators or links do not get past the test.
  return !Dir.empty() && !FForbiddenDir.empty() &&
         detail::IsSameOrBelowPath(Dir, FForbiddenDir, true);
}

bool TUnivSaveDialog::Execute() {
  for (;;) {
    TModalResult reply = mrCancel;
    if (FUseStandardDialog) {
      auto dlg = std::make_unique<TFileSaveDialog>(this);
      TOpenStringArray tokens;
      Integer n = Tokenize(ExtractParamAsString(u"filter"), u"|", tokens);
      // "Text|*.txt|All|*.*" gives the pairs at 0 and 2; a last token without a partner is left
      // out.
      for (Integer i = 0; i + 1 < n; i += 2)
        dlg->FileTypes().push_back(
            {tokens[static_cast<std::size_t>(i)], tokens[static_cast<std::size_t>(i + 1)]});
      dlg->SetTitle(ExtractParamAsString(u"caption"));
      dlg->SetDefaultFolder(ExtractParamAsString(u"initialdir"));
      dlg->SetFileTypeIndex(FFilterIndex);
      dlg->SetFileName(FFileName);
      dlg->OnTypeChange = [this](TObject* Sender) { TypeChanged(Sender); };
      FSDiag = dlg.get();
      bool accepted = false;
      try {
        accepted = dlg->Execute(FParentWnd);
      } catch (...) {
        // The dialog dies with this block, so the pointer must be cleared on the exception path
        // too.
        FSDiag = nullptr;
        throw;
      }
      FSDiag = nullptr;
      if (accepted) {
        reply = mrOk;
      } else if (Cardinal err = CommDlgExtendedError(); err != 0) {
        Fail(u"Error in standard dialog (errnum = $" + Hex(static_cast<Integer>(err), 4) + u").");
      }
      // Stored after a cancel too, before the reply is looked at.
      FFileName = dlg->FileName();
      FFilterIndex = dlg->FileTypeIndex();
      String ext = ExtractParamAsString(u"ext");
      if (!ext.empty()) FFileName = StripExtension(FFileName) + u"." + ext;
    } else {
      if (!OnFileSelect) Fail(u"File select dialog is not assigned");
      // reply enters as mrCancel, so a handler that leaves it alone ends the call with false.
      OnFileSelect(this, FParameters, reply, FFileName);
    }
    if (reply != mrOk) return false;

    String dir = ExtractFilePath(FFileName);
    if (IsForbidden(dir) && OnForbiddenDir) {
      TModalResult fr = mrYes;
      OnForbiddenDir(this, dir, fr);
      if (fr == mrCancel) return false;
      // Neither mrCancel nor mrYes: ask for another name.
      if (fr != mrYes) continue;
    }

    bool exists = false;
    if (FUseStandardDialog)
      exists = FileExists(FFileName);
    else if (OnFileCheck)
      OnFileCheck(this, FFileName, exists);
    if (!exists) return true;

    if (!OnOverwrite) Fail(u"Overwrite dialog is not assigned");
    TModalResult ow = mrNo;
    OnOverwrite(this, FFileName, ow);
    if (ow == mrYes) return true;
    if (ow == mrCancel) return false;
    if (ow != mrNo) Fail(u"Invalid reply argument from overwrite dialog");
  }
}

}  // namespace kyt
