// A table editor whose table column 1 is nominal, for the tests of its pick list.
#pragma once

#include "controls/KYT_ntabed.h"
#include "platform/controls/forms.h"

namespace kyt::testing_util {

// A table editor on F at (10, 10), 400 x 200 (owned by F); table column 1 is nominal with the
// identifiers low, mid and high (0, 1, 2), cell (1, 1) holds 5 and is the current cell.
inline TNTabEd* MakeNominalEditor(TForm& F) {
  auto* ed = new TNTabEd(&F);  // owned by the form
  ed->SetParent(&F);
  ed->SetBounds(10, 10, 400, 200);
  ed->Data->SetMScaleType(1, stNominal);
  ed->Data->SetNominalID(1, 0, TNominalIDStr("low"));
  ed->Data->SetNominalID(1, 1, TNominalIDStr("mid"));
  ed->Data->SetNominalID(1, 2, TNominalIDStr("high"));
  ed->SetElem(1, 1, 5);
  ed->SetSelection({2, 1, 2, 1});
  return ed;
}

}  // namespace kyt::testing_util
