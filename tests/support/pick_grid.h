// A draw grid whose cells of column 1 edit with a pick list (TInplaceEditList, two rows shown)
// of the colours red, green and blue; the other columns edit with the plain cell editor.
#pragma once

#include "platform/controls/grids.h"

namespace kyt::testing_util {

class TPickGrid : public TDrawGrid {
 public:
  using TDrawGrid::TDrawGrid;

 protected:
  TEditStyle GetEditStyle(Integer ACol, Integer) override {
    return ACol == 1 ? esPickList : esSimple;
  }
  TInplaceEdit* CreateEditor() override {
    auto* e = new TInplaceEditList(this);
    e->SetDropDownRows(2);
    e->OnGetPickListItems = [](Integer, Integer, TStringList& Items) {
      Items.Add(u"red");
      Items.Add(u"green");
      Items.Add(u"blue");
    };
    return e;
  }
};

}  // namespace kyt::testing_util
