// A draw grid whose cells edit with a pick list (TInplaceEditList): by default those of column 1,
// with the colours red, green and blue and two rows shown; the other columns edit with the plain
// cell editor. A test may set the items, the column (-1: every column) and the rows shown (0:
// the editor's own number) before the first edit.
#pragma once

#include <vector>

#include "platform/controls/grids.h"

namespace kyt::testing_util {

class TPickGrid : public TDrawGrid {
 public:
  using TDrawGrid::TDrawGrid;

  std::vector<String> PickItems = {u"red", u"green", u"blue"};
  Integer PickColumn = 1;
  Integer PickRows = 2;

 protected:
  TEditStyle GetEditStyle(Integer ACol, Integer) override {
    return PickColumn < 0 || ACol == PickColumn ? esPickList : esSimple;
  }
  TInplaceEdit* CreateEditor() override {
    auto* e = new TInplaceEditList(this);
    if (PickRows > 0) e->SetDropDownRows(PickRows);
    e->OnGetPickListItems = [this](Integer, Integer, TStringList& Items) {
      for (const String& s : PickItems) Items.Add(s);
    };
    return e;
  }
};

}  // namespace kyt::testing_util
