/*
 * Registers the visual controls for the design-time palette and ties a bitmap file dialog to two
 * string properties of the meter. Register first passes the class list, then a getter and setter
 * pair for each of the two properties, and last the editor class that serves both. That editor
 * reaches the edited property only through the inherited GetValue and SetValue, so it holds no
 * state of its own.
 */
#include "design/KYT_RegControlsKit.h"

#include <memory>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_Meter.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_RasterLab.h"
#include "controls/KYT_RotLab.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_gradfl.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "controls/KYT_repsbut.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"

namespace kyt {

void TFDFileNameProperty::Edit() {
  // Owned by the application as well; the owning pointer deletes it (and so takes it out of
  // the application's components) on every path, also when SetValue raises.
  const auto dialog = std::make_unique<TOpenDialog>(&Application());
  // The filter is a list of label and pattern pairs split by bars: bitmaps come first and are
  // preselected, and the second entry lets the user pick a file with another extension.
  dialog->SetFilter(u"Windows Bitmap Files|*.bmp|All Files|*.*");
  dialog->SetFileName(GetValue());
  if (dialog->Execute()) SetValue(dialog->FileName());
}

TPropertyAttributes TFDFileNameProperty::GetAttributes() {
  // Starting from the inherited set keeps the flags of a plain string property; paDialog is the
  // one that makes an object inspector offer the button which calls Edit.
  TPropertyAttributes a = TStringProperty::GetAttributes();
  a.Include(paDialog);
  return a;
}

void Register() {
  ForceDemandLoadState(dlDisable);
  RegisterComponents(
      u"KYT-Controls",
      {ClassOf<TMeter>(), ClassOf<TMarkSel>(), ClassOf<TColSel>(), ClassOf<TGradFill>(),
       ClassOf<TNTabEd>(), ClassOf<TNumLab>(), ClassOf<TNumIO>(), ClassOf<TNumIO2>(),
       ClassOf<TOnOffBut>(), ClassOf<TMiniCal>(), ClassOf<TRotLab>(), ClassOf<TSevenSeg>(),
       ClassOf<TProgBar>(), ClassOf<TRasterLab>(), ClassOf<TFolderTree>(), ClassOf<TThumbnails>(),
       ClassOf<TReportListView>(), ClassOf<TRepSpeedButton>(), ClassOf<TRLData>()});
  // The accessors receive a plain TComponent, so each casts by reference: a component that is not
  // a TMeter raises std::bad_cast instead of being read as one.
  RegisterStringProperty(
      ClassOf<TMeter>(), u"AnchorImage",
      [](const TComponent& c) { return dynamic_cast<const TMeter&>(c).AnchorImage(); },
      [](TComponent& c, const String& v) { dynamic_cast<TMeter&>(c).SetAnchorImage(v); });
  RegisterStringProperty(
      ClassOf<TMeter>(), u"BackGroundImg",
      [](const TComponent& c) { return dynamic_cast<const TMeter&>(c).BackGroundImg(); },
      [](TComponent& c, const String& v) { dynamic_cast<TMeter&>(c).SetBackGroundImg(v); });
  RegisterPropertyEditor(typeid(String), ClassOf<TMeter>(), u"AnchorImage",
                         PropertyEditorClassOf<TFDFileNameProperty>());
  RegisterPropertyEditor(typeid(String), ClassOf<TMeter>(), u"BackgroundImg",
                         PropertyEditorClassOf<TFDFileNameProperty>());
}

}  // namespace kyt

KYT_DESIGN_ENTRIES(u"kytcontrols_design")
