// Helpers of the report-list view tests: a view on a shown form, pictures for a person to look
// at, and an event recorder.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/graphics/images.h"

namespace kyt::testing_util {

// A form at (100, 100) holding a view of Cols columns and Rows rows at (0, 0), without border
// and scroll bars (client coordinates = surface coordinates), named "RL". The form is hidden
// before it goes.
struct TViewOnForm {
  std::unique_ptr<TForm> Form;
  TReportListView* View = nullptr;
  TViewOnForm() = default;
  TViewOnForm(TViewOnForm&&) = default;
  TViewOnForm& operator=(TViewOnForm&&) = default;
  ~TViewOnForm() {
    if (Form) Form->Hide();
  }
};

inline TViewOnForm MakeViewOnForm(Integer Cols, Integer Rows, Integer Width = 300,
                                  Integer Height = 200, bool Show = true) {
  TViewOnForm v;
  v.Form = std::make_unique<TForm>(nullptr);
  v.Form->SetBounds(100, 100, Width + 40, Height + 40);
  v.View = new TReportListView(v.Form.get());  // owned by the form
  v.View->SetName(u"RL");
  v.View->SetBorderStyle(bsNone);
  v.View->SetScrollBars(ssNone);
  v.View->SetBounds(0, 0, Width, Height);
  v.View->SetParent(v.Form.get());
  v.View->SetNrCols(Cols);
  v.View->SetNrRows(Rows);
  if (Show) {
    v.Form->Show();
    Application().ProcessMessages();
  }
  return v;
}

// A view on Form at (20, 60), 400 x 150, with one row of an integer column holding 5 and a
// text column holding "old": its row editor shows the number box runtime_rlre_NumIO1 and the
// text box runtime_rlre_Edit2.
inline TReportListView* PutNumberAndTextRow(TForm& Form) {
  auto* v = new TReportListView(&Form);  // owned by the form
  v->SetParent(&Form);
  v->SetBounds(20, 60, 400, 150);
  v->SetNrCols(2);
  v->SetNrRows(1);
  v->SetColumnFormat(1, TColFmtString("[i][80]"));
  v->SetColumnFormat(2, TColFmtString("[s][100]"));
  v->SetElem(1, 1, u"5");
  v->SetElem(2, 1, u"old");
  return v;
}

// The view's pixels (its surface; no border, so client coordinates).
inline const TBitmap& ViewPixels(TReportListView& V) {
  Application().ProcessMessages();
  return HeadlessBackend().SurfaceOf(V);
}

// Writes what the form shows as <dir>/<name>.png when KYT_PICTURE_DIR names a folder.
inline void SaveViewPicture(TForm& Form, const std::string& Name) {
  const char* dir = std::getenv("KYT_PICTURE_DIR");
  if (dir == nullptr || *dir == 0) return;
  Application().ProcessMessages();
  std::unique_ptr<TBitmap> shot = HeadlessBackend().CaptureForm(Form);
  TPngImage png;
  png.Assign(shot.get());
  png.SaveToFile(Utf8ToString(std::string(dir) + "/" + Name + ".png"));
}

// Records the three notifications of a view as "change", "setup" and "selection".
struct TEventRecorder {
  std::vector<std::string> Events;
  void Attach(TReportListView& V) {
    V.OnChange = [this](TObject*) { Events.push_back("change"); };
    V.OnChangeSetup = [this](TObject*) { Events.push_back("setup"); };
    V.OnSelectedChange = [this](TObject*) { Events.push_back("selection"); };
  }
  std::vector<std::string> Take() {
    std::vector<std::string> e = std::move(Events);
    Events.clear();
    return e;
  }
};

// Stores Cells[r - 1][c - 1] with SetElem.
inline void FillCells(TReportListView& V, const std::vector<std::vector<String>>& Cells) {
  for (std::size_t r = 0; r < Cells.size(); ++r)
    for (std::size_t c = 0; c < Cells[r].size(); ++c)
      V.SetElem(static_cast<Integer>(c + 1), static_cast<Integer>(r + 1), Cells[r][c]);
}

}  // namespace kyt::testing_util
