// TDataTable: nominal and ordinal identifiers and the scale types of several columns.
#include <algorithm>
#include <string>

#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/detail/container_support.h"
#include "platform/rtl/math.h"

namespace kyt {

using detail::Ix;

namespace {

// Case folding covers A-Z only, so "Abc" equals "aBC" but an accented capital still differs from
// its small form.
Boolean SameID(const TNominalIDStr& a, const TNominalIDStr& b, Boolean IgnoreCase) {
  if (!IgnoreCase) return a == b;
  return std::ranges::equal(a.View(), b.View(),
                            [](char x, char y) { return detail::FoldAZ(x) == detail::FoldAZ(y); });
}

// First empty position of the list, -1 when every one is taken.
Integer FreePosition(const TVTypeSpec& Spec) {
  const auto it =
      std::ranges::find_if(Spec.IDs, [](const TNominalIDStr& s) { return s.Length() == 0; });
  return it == Spec.IDs.end() ? -1 : static_cast<Integer>(it - Spec.IDs.begin());
}

Boolean ValidPosition(Integer OrdVal) {
  return OrdVal >= 0 && OrdVal <= MaxNominalIx;
}

}  // namespace

// An empty ID is refused up front because empty entries mark free places and would match the first
// of them. If several entries match, the lowest position wins.
Integer TDataTable::OrdinalOfNominalID(Integer Col, const TNominalIDStr& ID,
                                       Boolean IgnoreCase) const {
  if (!ColInside(Col) || ID.Length() == 0 || !IsCategorial(Col)) return -1;
  const auto& IDs = Spec(Col).IDs;
  for (std::size_t k = 0; k < IDs.size(); ++k)
    if (SameID(IDs[k], ID, IgnoreCase)) return static_cast<Integer>(k);
  return -1;
}

Integer TDataTable::AddNominalID(Integer Col, const TNominalIDStr& MScaleID) {
  if (!ColInside(Col)) return -1;
  // An ID already listed in a nominal or ordinal column, in whatever case, keeps its place and is
  // returned without an event.
  const Integer Known = OrdinalOfNominalID(Col, MScaleID, true);
  if (Known >= 0) return Known;
  TVTypeSpec& S = Spec(Col);
  const Integer p = FreePosition(S);
  // A full list leaves here before the scale type is touched, so a failed call changes nothing.
  if (p < 0) return -1;
  S.IDs.Set(static_cast<std::size_t>(p), MScaleID);
  S.MScaleType = stNominal;
  ChangedSetup();
  return p;
}

// Only the list is emptied; scale type and cell values stay, so cells holding valid positions then
// read as empty identifiers.
void TDataTable::ClearNominalIDs(Integer Col) {
  if (!ColInside(Col)) return;
  Spec(Col).IDs.Clear();
  ChangedSetup();
}

// Free places may lie between used ones: identifiers at 0 and 5 count as 2, so the result is not
// the next free position.
Integer TDataTable::CountNominalIDs(Integer Col) const {
  if (!ColInside(Col)) return 0;
  return static_cast<Integer>(
      std::ranges::count_if(Spec(Col).IDs, [](const TNominalIDStr& s) { return s.Length() > 0; }));
}

TNominalIDStr TDataTable::NominalID(Integer ColIx, Integer OrdVal) const {
  if (!ColInside(ColIx) || !ValidPosition(OrdVal) || !IsCategorial(ColIx)) return {};
  return Spec(ColIx).IDs[static_cast<std::size_t>(OrdVal)];
}

void TDataTable::SetNominalID(Integer ColIx, Integer OrdVal, const TNominalIDStr& MScaleID) {
  if (!ColInside(ColIx) || !ValidPosition(OrdVal)) return;
  // An empty identifier frees the place in a column of any scale type; text is stored only in a
  // nominal or ordinal one.
  if (MScaleID.Length() == 0 || IsCategorial(ColIx))
    Spec(ColIx).IDs.Set(static_cast<std::size_t>(OrdVal), MScaleID);
  ChangedSetup();
}

TNominalIDStr TDataTable::ElemNominal(Integer ACol, Integer ARow) const {
  if (!Inside(ACol, ARow) || !IsCategorial(ACol)) return {};
  // The cell holds a position in the identifier list. A value outside 0 .. MaxNominalIx is
  // returned as its digits, so -3 gives "-3".
  const Int64 v = Round(FMat->GetVal(ACol, ARow));
  if (v >= 0 && v <= MaxNominalIx) return Spec(ACol).IDs[static_cast<std::size_t>(v)];
  return TNominalIDStr(std::to_string(v));
}

void TDataTable::SetElemNominal(Integer ACol, Integer ARow, const TNominalIDStr& Value) {
  if (!Inside(ACol, ARow)) return;
  Integer p = OrdinalOfNominalID(ACol, Value, true);
  if (p < 0) {
    TVTypeSpec& S = Spec(ACol);
    p = FreePosition(S);
    // Raised before the cell or the list is written, so both are unchanged after the exception.
    if (p < 0)
      throw EKYTDataTableError(
          detail::ComponentMessage(*this, u"number of available nominal values exceeded"));
    S.IDs.Set(static_cast<std::size_t>(p), Value);
  }
  FMat->SetVal(ACol, ARow, p);
  ChangedData();
}

TIntArray TDataTable::ListOfCategorialVars() const {
  TIntArray List;
  for (Integer c = 1; c <= FNrOfCols; ++c)
    if (IsCategorial(c)) List.push_back(c);
  return List;
}

TMScaleType TDataTable::FindHighestMLevel(Integer FirstCol, Integer LastCol) const {
  MakeValidColRange(FirstCol, LastCol);
  // Starting from the lowest level lets any column raise it; this relies on the enumeration being
  // ordered from stNominal up to stRatio.
  TMScaleType Level = stNominal;
  for (Integer c = FirstCol; c <= LastCol; ++c) Level = std::max(Level, Spec(c).MScaleType);
  return Level;
}

TMScaleType TDataTable::FindLowestMLevel(Integer FirstCol, Integer LastCol) const {
  MakeValidColRange(FirstCol, LastCol);
  // The mirror case: the start is the top level, which any lower column replaces.
  TMScaleType Level = stRatio;
  for (Integer c = FirstCol; c <= LastCol; ++c) Level = std::min(Level, Spec(c).MScaleType);
  return Level;
}

}  // namespace kyt
