// Design-time library kytcontrols_design: puts the visual controls on the palette page
// "KYT-Controls" and edits the meter's bitmap file names with a file dialog (entries and
// registry: platform/design/design.h).
#pragma once

#include "platform/design/design.h"

namespace kyt {

// Loads the package completely, registers the controls in their palette order and the
// accessors and file-name editors of TMeter's AnchorImage and BackGroundImg.
void Register();

// Edits a string property that holds the name of a bitmap file: Edit asks for the file with an
// open dialog (owned by the application while it runs, freed on every path) that lists bitmap
// files, starts at the property's value and writes the chosen name back when confirmed; a
// cancelled dialog changes nothing. What SetValue raises passes on to the caller of Edit.
class TFDFileNameProperty : public TStringProperty {
 public:
  KYT_CLASSNAME(TFDFileNameProperty)
  using TStringProperty::TStringProperty;
  void Edit() override;
  // The inherited attributes plus paDialog.
  TPropertyAttributes GetAttributes() override;
};

}  // namespace kyt
