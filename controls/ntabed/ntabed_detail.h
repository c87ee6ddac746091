// Scopes of the table editor's batch operations: they put the table's OnChange handler and the
// suppression flags back on every path, also when the work raises.
#pragma once

#include <algorithm>

#include "controls/KYT_ntabed.h"
#include "controls/detail/controls_common.h"

namespace kyt {

// Internal suppression on (and, when asked, the table's OnChange taken away) for the life of
// the scope; the previous state of both comes back at its end.
class TNTabEd::TCommandScope {
 public:
  TCommandScope(TNTabEd& Ed, bool DetachOnChange)
      : FEd(Ed), FTable(Ed.Data), FDetach(DetachOnChange), FSaved(Ed.FInternSuppPaint) {
    FEd.FInternSuppPaint = true;
    if (FDetach) FTable->OnChange = nullptr;
  }
  ~TCommandScope() {
    if (FDetach && FEd.Data == FTable) FEd.AttachOnChange();
    FEd.FInternSuppPaint = FSaved;
  }
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;

 private:
  TNTabEd& FEd;
  TDataTable* FTable;
  bool FDetach;
  bool FSaved;
};

// One table event being handled by the editor: the table's command that raised it is still
// running, so the editor must not free that table meanwhile.
class TNTabEd::TTableEventScope {
 public:
  explicit TTableEventScope(TNTabEd& Ed) : FEd(Ed) { ++FEd.FTableEvents; }
  ~TTableEventScope() { --FEd.FTableEvents; }
  TTableEventScope(const TTableEventScope&) = delete;
  TTableEventScope& operator=(const TTableEventScope&) = delete;

 private:
  TNTabEd& FEd;
};

// The editor's handler on its table's OnSortOrder, of a type of its own so that the editor can
// tell it from another; Next is the handler that was there before, which hears the report too.
struct TNTabEdOrderRelay {
  TNTabEd* Editor;
  TSortOrderEvent Next;
  void operator()(TObject* Sender, Byte ExchgWhat, Integer First,
                  const std::vector<Integer>& Order) const {
    Editor->OrderDuringSort(Sender, ExchgWhat, First, Order);
    if (Next) Next(Sender, ExchgWhat, First, Order);
  }
};

// For the life of one of the editor's sorts, while the editor's own handler is on the table's
// OnSortExchange (no application's handler wants every exchange): the editor's OnSortOrder
// handler on the table, so that the table moves its lines at once and the decimal places follow
// in one step. Afterwards the handler before is put back, when the editor is still bound to
// that table (binding another table takes it off there).
class TNTabEd::TOrderedSort {
 public:
  explicit TOrderedSort(TNTabEd& Ed) : FEd(Ed) {
    TDataTable* T = Ed.Data;
    if (T == nullptr) return;
    const auto* Relay = T->OnSortExchange.target<TSortRelay>();
    if (Relay == nullptr || Relay->Editor != &Ed) return;
    FTable = T;
    T->OnSortOrder = TNTabEdOrderRelay{&Ed, std::move(T->OnSortOrder)};
  }
  ~TOrderedSort() {
    if (FTable != nullptr && FEd.Data == FTable) FEd.ReleaseOrderRelay(*FTable);
  }
  TOrderedSort(const TOrderedSort&) = delete;
  TOrderedSort& operator=(const TOrderedSort&) = delete;

 private:
  TNTabEd& FEd;
  TDataTable* FTable = nullptr;
};

// SuppressPaint saved and set for the life of the scope and put back at its end without
// painting; Restored() tells whether the caller must repaint (SuppressPaint returned to false).
class TNTabEd::TSuppressScope {
 public:
  explicit TSuppressScope(TNTabEd& Ed) : FEd(Ed), FSaved(Ed.FSuppressPaint) {
    FEd.FSuppressPaint = true;
  }
  ~TSuppressScope() { FEd.FSuppressPaint = FSaved; }
  TSuppressScope(const TSuppressScope&) = delete;
  TSuppressScope& operator=(const TSuppressScope&) = delete;
  bool Saved() const { return FSaved; }

 private:
  TNTabEd& FEd;
  bool FSaved;
};

namespace ntabed {
// The identifier index a nominal or ordinal cell stands for: its value rounded (halves to even)
// within the 64-bit range; beyond, Shown is false and Text holds the name of a value that is
// no number ("NAN", "INF", "-INF") or the overflow indicator, never another number.
inline kyt::detail::TShownWhole NominalIndex(Double Value) {
  namespace d = kyt::detail;
  return d::ShownWhole(Value, d::kInt64Lo, d::kInt64Hi, d::kOverflowIndicator);
}
// Data popup item numbers (1-based) and their masks.
// The grid columns from First (kept inside the grid) take width Width with one layout update:
// the columns a resize added take the width of the former last column.
inline void WidenColumnsFrom(TCustomGrid& Grid, Integer First, Integer Width) {
  Grid.SetColWidthsFrom(std::clamp(First, Integer{0}, Grid.ColCount()), Width);
}

inline constexpr Integer kItemPaste = 8;
inline constexpr Integer kItemReadOnly = 10;
// Screen y of line i (1..n) of the empty message: h the height of the whole message, n its
// lines, Height the control's height (integer division toward zero).
inline Integer EmptyMessageLineY(Integer Height, Integer h, Integer n, Integer i) {
  const Integer y0 = -n * h;
  return y0 - 2 + (Height - y0) / 2 + (i - 1) * h;
}
}  // namespace ntabed

}  // namespace kyt
