// The controls of the package that the large-controls test and the controls benchmark resize
// far beyond their form, each with its class name and a maker that creates it on a form.
#pragma once

#include <functional>
#include <utility>
#include <vector>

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
#include "platform/controls/forms.h"

namespace kyt::test {

using TMakeControl = std::function<TControl*(TForm&)>;

template <class T>
TMakeControl MakeControlOf() {
  return [](TForm& f) { return new T(&f); };
}

// In the order of their names.
inline std::vector<std::pair<const char*, TMakeControl>> PackageLargeControls() {
  return {
      {"TColSel", MakeControlOf<TColSel>()},
      {"TFolderTree", MakeControlOf<TFolderTree>()},
      {"TGradFill", MakeControlOf<TGradFill>()},
      {"TMarkSel", MakeControlOf<TMarkSel>()},
      {"TMeter", MakeControlOf<TMeter>()},
      {"TMiniCal", MakeControlOf<TMiniCal>()},
      {"TNTabEd", MakeControlOf<TNTabEd>()},
      {"TNumIO", MakeControlOf<TNumIO>()},
      {"TNumIO2", MakeControlOf<TNumIO2>()},
      {"TNumLab", MakeControlOf<TNumLab>()},
      {"TOnOffBut", MakeControlOf<TOnOffBut>()},
      {"TProgBar", MakeControlOf<TProgBar>()},
      {"TRasterLab", MakeControlOf<TRasterLab>()},
      {"TRepSpeedButton", MakeControlOf<TRepSpeedButton>()},
      {"TReportListView", MakeControlOf<TReportListView>()},
      {"TRotLab", MakeControlOf<TRotLab>()},
      {"TSevenSeg", MakeControlOf<TSevenSeg>()},
      {"TThumbnails", MakeControlOf<TThumbnails>()},
  };
}

}  // namespace kyt::test
