// Pieces shared by the source files of TReportListView; not part of the unit's interface.
#pragma once

#include <exception>

#include "controls/KYT_replist.h"

namespace kyt {

// Suppresses painting for the life of the object and puts the former SuppressPaint back at its
// end (repainting when that is false). While an exception unwinds, the value comes back and a
// repaint is tried, but an error of the repaint does not replace the one in flight.
class TReportListView::TPaintPause {
 public:
  explicit TPaintPause(TReportListView& View)
      : FView(View), FSaved(View.FSuppressPaint), FUncaught(std::uncaught_exceptions()) {
    View.FSuppressPaint = true;
  }
  ~TPaintPause() noexcept(false) {
    if (std::uncaught_exceptions() > FUncaught) {
      FView.FSuppressPaint = FSaved;
      try {
        if (!FSaved) FView.RequestRepaint();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to report
      }
      return;
    }
    FView.SetSuppressPaint(FSaved);
  }
  TPaintPause(const TPaintPause&) = delete;
  TPaintPause& operator=(const TPaintPause&) = delete;

 private:
  TReportListView& FView;
  Boolean FSaved;
  int FUncaught;
};

template <class F>
void TReportListView::SelectionOperation(F&& Op) {
  {
    TPaintPause pause(*this);
    Op();
  }
  ChangedSelection();
}

// Reads into the store (which may be replaced), hooks it and takes its shape.
template <class F>
auto TReportListView::ReadIntoStore(F&& Read) {
  HideEditor();
  TPaintPause pause(*this);
  const auto result = Read();
  HookStore();
  TakeStoreShape();
  return result;
}

}  // namespace kyt
