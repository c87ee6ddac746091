// TDataTable: construction, the matrix in use, assignment, resizing and the single-cell,
// name, attribute, scale-type and comment accessors.
#include <algorithm>
#include <cmath>
#include <new>

#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_support.h"

namespace kyt {

using detail::HoldBack;
using detail::Ix;

namespace {

TDTNameStr DefaultName(const char* Prefix, Integer Nr) {
  return TDTNameStr(Prefix + std::to_string(Nr));
}

}  // namespace

TDataTable::TDataTable(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FOwnMat = std::make_unique<TMatrix>(nullptr);
    FRowAtt.assign(1, 0);
    FColAtt.assign(1, 0);
    FVType.assign(1, detail::IntervalSpec());
    FCState.assign(1, TBytes(1, 0));
    FColName.assign(1, DefaultName("C-", 1));
    FRowName.assign(1, DefaultName("R-", 1));
  } catch (const std::bad_alloc&) {
    throw EKYTDataTableError(
        detail::ComponentMessage(*this, u"failed to initialize (out of memory)"));
  } catch (const EKYTMatrixError&) {
    throw EKYTDataTableError(
        detail::ComponentMessage(*this, u"failed to initialize (out of memory)"));
  }
  FMat = FOwnMat.get();
  FMat->Fill(0.0);
  AttachMatrix();
}

TDataTable::~TDataTable() {
  if (FExtMatAssigned) {
    RemoveFreeNotification(FMat);
    DetachMatrix(FMat);
  }
}

void TDataTable::RaiseHeapError() const {
  throw EKYTDataTableError(detail::HeapMessage(*this));
}

void TDataTable::AttachMatrix() {
  FMat->OnChange = [this](TObject* Sender) { DataHasChanged(Sender); };
  FMat->OnSortExchange = [this](TObject* Sender, Byte ExchgWhat, LongInt index1, LongInt index2,
                                LongInt first, LongInt last) {
    ExchangeDuringSort(Sender, ExchgWhat, index1, index2, first, last);
  };
}

void TDataTable::DetachMatrix(TMatrix* M) const {
  M->OnChange = nullptr;
  M->OnSortExchange = nullptr;
}

void TDataTable::AssignAnotherDataMatrix(TMatrix* NewDMat) {
  if (NewDMat == nullptr || NewDMat == FOwnMat.get()) return;
  const Integer OldCols = FNrOfCols;
  const Integer OldRows = FNrOfRows;
  {
    HoldBack HeldChange(OnChange);
    HoldBack HeldSetup(OnChangeSetup);
    // The table takes the new matrix's size without resizing the matrix it leaves (which may
    // be the application's).
    TMatrix* Old = FMat;
    FMat = NewDMat;
    try {
      ResizeTable(NewDMat->NrOfColumns(), NewDMat->NrOfRows(), TResizeHandler::Attach);
    } catch (...) {
      FMat = Old;
      throw;
    }
    // A matrix lent before goes back to the application without our handlers, so that it can
    // no longer call into this table.
    if (FExtMatAssigned && Old != NewDMat) {
      RemoveFreeNotification(Old);
      DetachMatrix(Old);
    }
    FOwnMat.reset();
    AttachMatrix();
    FreeNotification(FMat);
    for (TVTypeSpec& s : FVType) s.MScaleType = stInterval;
    FExtMatAssigned = true;
    if (OnResize) OnResize(this, OldCols, OldRows, FNrOfCols, FNrOfRows);
  }
  ChangedData();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
}

void TDataTable::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FExtMatAssigned || AComponent != FMat) return;
  // The lent matrix is going away while the table still works on it: the table takes a matrix
  // of its own of the same size rather than keep a dangling reference. Its values are gone.
  auto Own = std::make_unique<TMatrix>(nullptr);
  Own->Resize(FNrOfCols, FNrOfRows);
  FOwnMat = std::move(Own);
  FMat = FOwnMat.get();
  FExtMatAssigned = false;
  AttachMatrix();
  ChangedData();
}

void TDataTable::Assign(TPersistent* Source) {
  auto* Src = dynamic_cast<TDataTable*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  // Copies first, so that a failure leaves this table as it was.
  String Comment;
  TIntArray RowAtt, ColAtt;
  std::vector<TVTypeSpec> VType;
  std::vector<TBytes> CState;
  std::vector<TDTNameStr> ColName, RowName;
  try {
    Comment = Src->FComment;
    RowAtt = Src->FRowAtt;
    ColAtt = Src->FColAtt;
    VType = Src->FVType;
    CState = Src->FCState;
    ColName = Src->FColName;
    RowName = Src->FRowName;
    FMat->Assign(Src->FMat);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  } catch (const EKYTMatrixError&) {
    RaiseHeapError();
  }
  AttachMatrix();
  FComment = std::move(Comment);
  FNrOfCols = Src->FNrOfCols;
  FNrOfRows = Src->FNrOfRows;
  FSortIncludeHd = Src->FSortIncludeHd;
  FRowAtt = std::move(RowAtt);
  FColAtt = std::move(ColAtt);
  FVType = std::move(VType);
  FCState = std::move(CState);
  FColName = std::move(ColName);
  FRowName = std::move(RowName);
  OnChange = Src->OnChange;
  OnChangeSetup = Src->OnChangeSetup;
  OnChangeNames = Src->OnChangeNames;
  OnChangeCellState = Src->OnChangeCellState;
  OnChangeAttrib = Src->OnChangeAttrib;
  OnPercentDone = Src->OnPercentDone;
  OnResize = Src->OnResize;
  OnSortExchange = Src->OnSortExchange;
  OnSortOrder = Src->OnSortOrder;
  OnExportText = Src->OnExportText;
}

void TDataTable::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TDataTable, TComponent>(this, Dest);
}

// ---- size -------------------------------------------------------------------------------------

void TDataTable::ResizeTable(Integer NrCols, Integer NrRows, TResizeHandler Handler) {
  // A table is never smaller than 1 x 1: its matrix cannot be.
  if (NrCols < 1 || NrRows < 1) return;
  if (NrCols == FNrOfCols && NrRows == FNrOfRows) return;
  const Integer OldCols = FNrOfCols;
  const Integer OldRows = FNrOfRows;
  const auto nc = static_cast<std::size_t>(NrCols);
  const auto nr = static_cast<std::size_t>(NrRows);
  // Everything that allocates runs first, while the table is unchanged: room for the arrays
  // that grow (by half again, so that a table grown a row or a column at a time does not copy
  // itself each time), the new columns' states and the new default names. Then the matrix; then
  // the arrays take their sizes within the room obtained, which allocates nothing, so that a
  // lack of memory leaves table and matrix at their old, equal sizes.
  const std::size_t Kept = std::min(FCState.size(), nc);
  // Every kept column holds OldRows states: only a change of the rows walks them, so that a
  // column added to a table of many columns costs the new column only.
  const bool RowsChange = NrRows != OldRows;
  std::vector<TBytes> AddedStates;
  std::vector<TDTNameStr> AddedColNames, AddedRowNames;
  try {
    if (RowsChange)
      for (std::size_t c = 0; c < Kept; ++c) detail::ReserveGrowth(FCState[c], nr);
    AddedStates.reserve(nc - Kept);
    for (std::size_t c = Kept; c < nc; ++c) AddedStates.emplace_back(nr, Byte{0});
    detail::ReserveGrowth(FCState, nc);
    detail::ReserveGrowth(FColName, nc);
    detail::ReserveGrowth(FColAtt, nc);
    detail::ReserveGrowth(FVType, nc);
    detail::ReserveGrowth(FRowName, nr);
    detail::ReserveGrowth(FRowAtt, nr);
    for (Integer c = OldCols + 1; c <= NrCols; ++c) AddedColNames.push_back(DefaultName("C-", c));
    for (Integer r = OldRows + 1; r <= NrRows; ++r) AddedRowNames.push_back(DefaultName("R-", r));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  } catch (const std::length_error&) {
    RaiseHeapError();
  }
  {
    // The matrix's own change and resize events do not reach OnChange.
    const TNotifyEvent Before = FMat->OnChange;
    FMat->OnChange = nullptr;
    try {
      FMat->Resize(NrCols, NrRows);
    } catch (const EKYTMatrixError&) {
      FMat->OnChange = Before;
      RaiseHeapError();
    }
    if (Handler == TResizeHandler::Attach) {
      AttachMatrix();
    } else {
      FMat->OnChange = Before;
    }
  }
  FCState.resize(Kept);
  if (RowsChange)
    for (TBytes& Column : FCState) {
      Column.resize(nr, 0);
      detail::GiveBackRoom(Column);
    }
  for (TBytes& Column : AddedStates) FCState.push_back(std::move(Column));
  const auto Place = [](auto& Names, std::size_t n, std::vector<TDTNameStr>& Added) {
    const std::size_t Old = std::min(Names.size(), n);
    Names.resize(n);
    std::copy(Added.begin(), Added.end(), Names.begin() + static_cast<std::ptrdiff_t>(Old));
  };
  Place(FColName, nc, AddedColNames);
  Place(FRowName, nr, AddedRowNames);
  FColAtt.resize(nc, 0);
  FRowAtt.resize(nr, 0);
  FVType.resize(nc, detail::IntervalSpec());
  detail::GiveBackRoom(FColName);
  detail::GiveBackRoom(FRowName);
  detail::GiveBackRoom(FColAtt);
  detail::GiveBackRoom(FRowAtt);
  detail::GiveBackRoom(FVType);
  FNrOfCols = NrCols;
  FNrOfRows = NrRows;
  if (OnResize) OnResize(this, OldCols, OldRows, NrCols, NrRows);
}

void TDataTable::Resize(Integer NrCols, Integer NrRows) {
  ResizeTable(NrCols, NrRows, TResizeHandler::Attach);
}

void TDataTable::SetNrCols(Integer Value) {
  ResizeTable(Value, FNrOfRows, TResizeHandler::Restore);
}

void TDataTable::SetNrRows(Integer Value) {
  ResizeTable(FNrOfCols, Value, TResizeHandler::Restore);
}

// ---- cells ------------------------------------------------------------------------------------

Boolean TDataTable::IsCategorial(Integer c) const {
  const TMScaleType t = Spec(c).MScaleType;
  return t == stNominal || t == stOrdinal;
}

Double TDataTable::Elem(Integer ACol, Integer ARow) const {
  if (!Inside(ACol, ARow)) return 0.0;
  const Double x = FMat->GetVal(ACol, ARow);
  return IsCategorial(ACol) ? std::nearbyint(x) : x;
}

void TDataTable::SetElem(Integer ACol, Integer ARow, Double Value) {
  if (!Inside(ACol, ARow)) return;
  FMat->SetVal(ACol, ARow, Value);
  ChangedData();
}

Byte TDataTable::CellState(Integer ACol, Integer ARow) const {
  return Inside(ACol, ARow) ? State(ACol, ARow) : Byte{0};
}

void TDataTable::SetCellState(Integer ACol, Integer ARow, Byte Value) {
  if (!Inside(ACol, ARow) || State(ACol, ARow) == Value) return;
  State(ACol, ARow) = Value;
  ChangedCellStates();
}

namespace {

Byte WithBit(Byte s, Byte Bit, Boolean On) {
  return On ? static_cast<Byte>(s | Bit) : static_cast<Byte>(s & ~Bit);
}

}  // namespace

void TDataTable::SetIsEmpty(Integer ACol, Integer ARow, Boolean Value) {
  SetCellState(ACol, ARow, WithBit(CellState(ACol, ARow), 2, Value));
  ChangedData();
}

void TDataTable::SetIsImputed(Integer ACol, Integer ARow, Boolean Value) {
  SetCellState(ACol, ARow, WithBit(CellState(ACol, ARow), 32, Value));
  ChangedData();
}

// ---- names, attributes, scale types, comment --------------------------------------------------

TDTNameStr TDataTable::ColName(Integer ColNr) const {
  return ColInside(ColNr) ? FColName[Ix(ColNr)] : TDTNameStr();
}

void TDataTable::SetColName(Integer ColNr, const TDTNameStr& HLine) {
  if (!ColInside(ColNr)) return;
  FColName[Ix(ColNr)] = HLine;
  ChangedNames();
}

TDTNameStr TDataTable::RowName(Integer RowNr) const {
  return RowInside(RowNr) ? FRowName[Ix(RowNr)] : TDTNameStr();
}

void TDataTable::SetRowName(Integer RowNr, const TDTNameStr& HLine) {
  if (!RowInside(RowNr)) return;
  FRowName[Ix(RowNr)] = HLine;
  ChangedNames();
}

Integer TDataTable::ColAttrib(Integer ColNr) const {
  return ColInside(ColNr) ? FColAtt[Ix(ColNr)] : 0;
}

void TDataTable::SetColAttrib(Integer ColNr, Integer Attrib) {
  if (!ColInside(ColNr)) return;
  FColAtt[Ix(ColNr)] = Attrib;
  ChangedAttrib();
}

Integer TDataTable::RowAttrib(Integer RowNr) const {
  return RowInside(RowNr) ? FRowAtt[Ix(RowNr)] : 0;
}

void TDataTable::SetRowAttrib(Integer RowNr, Integer Attrib) {
  if (!RowInside(RowNr)) return;
  FRowAtt[Ix(RowNr)] = Attrib;
  ChangedAttrib();
}

namespace {

void SetMasked(TIntArray& Att, Integer Attrib, Cardinal Mask) {
  for (Integer& a : Att)
    a = static_cast<Integer>((static_cast<Cardinal>(a) & ~Mask) |
                             (static_cast<Cardinal>(Attrib) & Mask));
}

}  // namespace

void TDataTable::SetColAttributes(Integer Attrib) {
  std::fill(FColAtt.begin(), FColAtt.end(), Attrib);
  ChangedAttrib();
}

void TDataTable::SetColAttributes(Integer Attrib, Cardinal Mask) {
  SetMasked(FColAtt, Attrib, Mask);
  ChangedAttrib();
}

void TDataTable::SetRowAttributes(Integer Attrib) {
  std::fill(FRowAtt.begin(), FRowAtt.end(), Attrib);
  ChangedAttrib();
}

void TDataTable::SetRowAttributes(Integer Attrib, Cardinal Mask) {
  SetMasked(FRowAtt, Attrib, Mask);
  ChangedAttrib();
}

TMScaleType TDataTable::MScaleType(Integer ColNr) const {
  return ColInside(ColNr) ? Spec(ColNr).MScaleType : stUnknown;
}

void TDataTable::SetMScaleType(Integer ColNr, TMScaleType Value) {
  if (!ColInside(ColNr)) return;
  Spec(ColNr).MScaleType = Value;
  ChangedSetup();
}

void TDataTable::SetComment(StringView Value) {
  FComment = RemoveControlChars(Value);
  ChangedSetup();
}

void TDataTable::Clear() {
  for (Integer c = 1; c <= FNrOfCols; ++c) FColName[Ix(c)] = DefaultName("C-", c);
  for (Integer r = 1; r <= FNrOfRows; ++r) FRowName[Ix(r)] = DefaultName("R-", r);
  for (TBytes& Column : FCState) std::fill(Column.begin(), Column.end(), Byte{0});
  std::fill(FRowAtt.begin(), FRowAtt.end(), 0);
  std::fill(FColAtt.begin(), FColAtt.end(), 0);
  std::fill(FVType.begin(), FVType.end(), detail::IntervalSpec());
  FComment.clear();
  FMat->Fill(0.0);
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
  ChangedSetup();
}

// ---- notification and helpers -----------------------------------------------------------------

void TDataTable::ChangedData() {
  if (OnChange) OnChange(this);
}

void TDataTable::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}

void TDataTable::ChangedNames() {
  if (OnChangeNames) OnChangeNames(this);
}

void TDataTable::ChangedAttrib() {
  if (OnChangeAttrib) OnChangeAttrib(this);
}

void TDataTable::ChangedCellStates() {
  if (OnChangeCellState) OnChangeCellState(this);
}

void TDataTable::DataHasChanged(TObject* /*Sender*/) {
  ChangedData();
}

void TDataTable::ExchangeDuringSort(TObject* /*Sender*/, Byte ExchgWhat, Integer index1,
                                    Integer index2, Integer first, Integer last) {
  // The matrix sends indexes inside itself; they are still kept inside the table, so that a
  // lent matrix resized behind the table's back cannot make it write outside its states.
  Integer Lo = std::max(first, 1);
  if (ExchgWhat == 1) {
    if (ColInside(index1) && ColInside(index2)) {
      if (FSortIncludeHd) {
        std::swap(FColAtt[Ix(index1)], FColAtt[Ix(index2)]);
        std::swap(FVType[Ix(index1)], FVType[Ix(index2)]);
        std::swap(FColName[Ix(index1)], FColName[Ix(index2)]);
      }
      const Integer Hi = std::min(last, FNrOfRows);
      for (Integer r = Lo; r <= Hi; ++r) std::swap(State(index1, r), State(index2, r));
      // The matrix also exchanges the key cells when the key row lies outside the block; their
      // states go with them.
      if (RowInside(FSortKey) && (FSortKey < Lo || FSortKey > Hi))
        std::swap(State(index1, FSortKey), State(index2, FSortKey));
    }
  } else if (RowInside(index1) && RowInside(index2)) {
    if (FSortIncludeHd) {
      std::swap(FRowAtt[Ix(index1)], FRowAtt[Ix(index2)]);
      std::swap(FRowName[Ix(index1)], FRowName[Ix(index2)]);
    }
    const Integer Hi = std::min(last, FNrOfCols);
    for (Integer c = Lo; c <= Hi; ++c) std::swap(State(c, index1), State(c, index2));
    if (ColInside(FSortKey) && (FSortKey < Lo || FSortKey > Hi))
      std::swap(State(FSortKey, index1), State(FSortKey, index2));
  }
  if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

void TDataTable::PercDone(TObject* /*Sender*/, Integer Percent) {
  if (OnPercentDone) OnPercentDone(this, Percent);
}

Integer TDataTable::MakeValidColRange(Integer& Lo, Integer& Hi) const {
  return detail::MakeValidRange(Lo, Hi, FNrOfCols, false);
}

Integer TDataTable::MakeValidRowRange(Integer& Lo, Integer& Hi) const {
  return detail::MakeValidRange(Lo, Hi, FNrOfRows, true);
}

}  // namespace kyt
