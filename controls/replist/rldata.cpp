// TRLData: cells, columns, shape, check marks, sorting, clipboard text and copying.
#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "controls/KYT_replist.h"
#include "controls/detail/controls_common.h"
#include "controls/replist/replist_detail.h"
#include "core/KYT_filesys.h"
#include "core/KYT_stringl.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace {

// In a check column the first byte of a stored cell is its mark and the shown text follows. Code
// that reads or writes the store directly has to allow for that byte; GetElem and SetElem hide it.
constexpr char kChecked = 'X';
constexpr char kUnchecked = ' ';

TNameStrType DefaultColName(Integer ColNr) {
  return TNameStrType(StringToAnsi(u"C-" + IntToStr(ColNr)));
}

}  // namespace

// ---- column information -----------------------------------------------------------------------

namespace detail {

// An own name that is empty still counts as a name. The default such as "C-3" appears only when
// none was set, and it is derived from the current number.
TNameStrType TColumnInfo::Name(Integer c) const {
  const auto it = FSet.find(c);
  return it != FSet.end() && it->second.OwnName ? *it->second.OwnName : DefaultColName(c);
}

TColFmtString TColumnInfo::Format(Integer c) const {
  const auto it = FSet.find(c);
  return it != FSet.end() ? it->second.Format : TColFmtString();
}

TCheckMode TColumnInfo::Mode(Integer c) const {
  // FChecks is the number of columns whose mode is not cmNone, so changes of FSet have to keep it
  // in step, or check columns would be taken for plain ones here.
  if (FChecks == 0) return cmNone;  // the common case, without a search
  const auto it = FSet.find(c);
  return it != FSet.end() ? it->second.Mode : cmNone;
}

void TColumnInfo::SetMode(Integer c, TCheckMode Value) {
  TColumn& e = Entry(c);
  // Adds 1 when a plain column becomes a check column, takes 1 away in the opposite case and adds
  // 0 between box and radio. The old mode has to be read before the next line replaces it.
  FChecks += (Value != cmNone) - (e.Mode != cmNone);
  e.Mode = Value;
}

void TColumnInfo::Reset(Integer First, Integer Last) {
  // A reversed range could put the first iterator behind the second, which neither the loop nor
  // erase allows.
  if (First > Last) return;
  const auto from = FSet.lower_bound(First), to = FSet.upper_bound(Last);
  // The count has to be corrected before the entries, and their modes with them, are gone.
  for (auto it = from; it != to; ++it) FChecks -= it->second.Mode != cmNone;
  FSet.erase(from, to);
}

// Builds a new map and leaves FSet as it is. Columns from First to Count get an entry even if they
// had none, because a default name depends on the number: with Step 1, an unnamed column 2 becomes
// column 3 and is still called "C-2". Entries above Count are not carried over.
std::map<Integer, TColumnInfo::TColumn> TColumnInfo::Moved(Integer First, Integer Count,
                                                           Integer Step) const {
  std::map<Integer, TColumn> set(FSet.begin(), FSet.lower_bound(First));
  for (Integer c = First; c <= Count; ++c) {
    const auto it = FSet.find(c);
    TColumn e = it != FSet.end() ? it->second : TColumn();
    if (!e.OwnName) e.OwnName = DefaultColName(c);  // the name stays with the column
    set.emplace_hint(set.end(), c + Step, std::move(e));
  }
  return set;
}

// Count is the number of columns before the insertion. The new column gets an empty own name, so
// it shows no default one.
void TColumnInfo::Insert(Integer c, Integer Count) {
  std::map<Integer, TColumn> set = Moved(c, Count, 1);
  set[c].OwnName = TNameStrType();
  FSet = std::move(set);
}

void TColumnInfo::Remove(Integer c, Integer Count) {
  std::map<Integer, TColumn> set = Moved(c + 1, Count, -1);
  if (const auto it = FSet.find(c); it != FSet.end()) FChecks -= it->second.Mode != cmNone;
  FSet = std::move(set);
}

}  // namespace detail

namespace detail {

// Exchanges the first byte, whatever it was, so Stored has to come from a check column. An empty
// cell becomes the mark alone.
AnsiString WithMark(std::string_view Stored, char Mark) {
  AnsiString s(1, Mark);
  if (!Stored.empty()) s.append(Stored.substr(1));
  return s;
}

Double CellAsNumber(std::string_view Stored, bool CheckColumn, StringView Prefix, Integer Col,
                    Integer Row) {
  std::string_view v = Stored;
  // The mark is not part of the number; an "X" in front of "12" would make the conversion fail.
  if (CheckColumn && !v.empty()) v.remove_prefix(1);
  Double x = 0;
  if (!CellNumber(AnsiToString(v), x))
    throw EKYTDStructError(String(Prefix) + IntToStr(Col) + u"," + IntToStr(Row) + u"]: " +
                           AnsiToString(Stored));
  return x;
}

// Takes a comma as the decimal sign too, so "1,5" is read as 1.5. An empty or blank text counts as
// 0 and succeeds; only other text that is no number gives false.
bool CellNumber(const String& Text, Double& Value) {
  const String t = ReplaceCharInString(StripLTBlanks(Text), u',', u'.');
  Value = 0.0;
  return t.empty() || TryPointTextToDouble(t, Value);
}

}  // namespace detail

const std::array<StringView, replist::xmlInvalid + 1> replist::RepListXmlTags = {
    u"numcols",      u"numrows", u"colname", u"checkedcolumn", u"commonheader",
    u"columnformat", u"cell",    u"comment", u"/replist",      u"invalidtag"};

// ---- construction -----------------------------------------------------------------------------

TRLData::TRLData(TComponent* AOwner) : TComponent(AOwner), FCommonHeader(u"KYT Report Listview") {
  try {
    Strings = std::make_unique<TStringArray>(nullptr);
    // The store starts with one column and one row, and the later resizes never ask it for fewer
    // than one of either.
    Strings->SetAllocRowsBy(10);
    (void)Strings->Resize(1, 1);
    Strings->Clear();
  } catch (const std::bad_alloc&) {
    throw EKYTRLDataError(detail::ComponentMessage(*this, u"failed to initialize (out of memory)"));
  }
  HookStore();
}

TRLData::~TRLData() = default;

void TRLData::HookStore() {
  // The handler sits on the store object, so it must be set again whenever Strings is replaced, as
  // Assign does. It calls the component's method, which looks up the user's event at each call.
  Strings->OnBeforeSortExchange = [this](TObject* Sender, const String& In, String& Out) {
    BeforeSortExchange(Sender, In, Out);
  };
}

void TRLData::RaiseHeapError() const {
  throw EKYTRLDataError(detail::ComponentMessage(*this, u"not enough memory on heap"));
}

void TRLData::SetFeedback(Integer Rows) {
  // Column 0 counts as a cell as well, hence the + 1. The product is formed in 64 bits and then
  // capped, as rows times columns can exceed Integer.
  const Int64 n = static_cast<Int64>(Rows) * (static_cast<Int64>(FNrOfCols) + 1);
  FFeedbkNumCells = n <= 0 ? 1 : static_cast<Integer>(std::min<Int64>(n, 2147483647));
  // Gives about a hundred reports at most: 250 cells make a step of 3. The + 1 and the minimum of
  // one cell keep both divisors in ReportCells above zero.
  FFeedbkStep = FFeedbkNumCells / 100 + 1;
}

void TRLData::ReportCells(Int64 Count) const {
  // Counts that are no multiple of the step are dropped. With 250 cells, count 30 passes and is
  // reported as 30 * 100 / 250 = 12 percent.
  if (!OnPercentDone || Count % FFeedbkStep != 0) return;
  const Int64 pct = std::min<Int64>(100, Count * 100 / FFeedbkNumCells);
  OnPercentDone(const_cast<TRLData*>(this), static_cast<Integer>(pct));
}

bool TRLData::IsCheckCol(Integer ColNr) const {
  return InColumns(ColNr) && FColumns.Mode(ColNr) != cmNone;
}

void TRLData::SetCommonHeader(const String& Value) {
  if (Value != FCommonHeader) FCommonHeader = Value;
}

// ---- cells ------------------------------------------------------------------------------------

String TRLData::GetElem(Integer ACol, Integer ARow) const {
  // Column 0 can be read and written although it has no name, format or check mode. Positions
  // outside the range read as an empty text.
  if (ACol < 0 || ACol > FNrOfCols || !InRows(ARow)) return {};
  const TStrArrayText raw = Strings->GetString(ACol, ARow);
  std::string_view v = raw.View();
  // The view points into raw, which must live until the conversion below. Only the view is
  // shortened; the stored mark stays.
  if (IsCheckCol(ACol) && !v.empty()) v.remove_prefix(1);
  return AnsiToString(v);
}

void TRLData::SetElem(Integer ACol, Integer ARow, const String& Value) {
  if (ACol < 0 || ACol > FNrOfCols || !InRows(ARow)) return;
  // What the cell keeps of Value (behind the mark in a check column) is code page text: a
  // character the code page lacks is refused, never stored as '?'.
  const bool Check = IsCheckCol(ACol);
  // The conversion comes before any access to the store, so a refused text leaves the cell as it
  // was. A check column has one byte less room, because the mark takes it.
  const TStrArrayText text(StringToAnsiChecked(
      Value, u"TRLData.SetElem: cell [" + IntToStr(ACol) + u"," + IntToStr(ARow) + u"]",
      TStrArrayText::MaxLength() - (Check ? 1 : 0)));
  if (Check) {
    const TStrArrayText raw = Strings->GetString(ACol, ARow);
    // Keeps the present mark, so writing a text never checks or unchecks the cell; a cell that was
    // empty starts unchecked. TStrArrayText counts from 1, so raw[1] is the first byte.
    AnsiString s(1, raw.Length() > 0 ? raw[1] : kUnchecked);
    s += text.View();
    Strings->SetString(ACol, ARow, TStrArrayText(s));
  } else {
    Strings->SetString(ACol, ARow, text);
  }
}

Double TRLData::GetAsNumber(Integer ACol, Integer ARow) const {
  // A column out of range gives 0, the same as an empty cell; text that is no number raises an
  // error instead.
  if (!InColumns(ACol)) return 0.0;
  return detail::CellAsNumber(Strings->GetString(ACol, ARow).View(), IsCheckCol(ACol),
                              u"Class TRLData: invalid numeric string: [", ACol, ARow);
}

Boolean TRLData::GetElemChecked(Integer ACol, Integer ARow) const {
  if (!IsCheckCol(ACol) || !InRows(ARow)) return false;
  const TStrArrayText raw = Strings->GetString(ACol, ARow);
  // An empty cell counts as unchecked, so a new check column needs no marks written into its empty
  // cells.
  return raw.Length() > 0 && raw[1] != kUnchecked;
}

void TRLData::SetElemChecked(Integer ACol, Integer ARow, Boolean Value) {
  if (!IsCheckCol(ACol) || !InRows(ARow)) return;
  // Clearing the whole column first keeps a radio column at one checked row at most. It also
  // happens when Value is false, so unchecking one row of a radio column unchecks all its rows.
  if (FColumns.Mode(ACol) == cmRadio) SetAllCheckmarksOfColIntern(ACol, false, false);
  const TStrArrayText raw = Strings->GetString(ACol, ARow);
  Strings->SetString(ACol, ARow, detail::WithMark(raw.View(), Value ? kChecked : kUnchecked));
}

String TRLData::GetCellDefaultValue(Integer ACol, Integer ARow) const {
  const String fmt = AnsiToString(GetColumnFormat(ACol).View());
  const std::size_t headEnd = fmt.find(u']');
  if (headEnd == String::npos) return {};
  // Splits the format by its brackets: "[c][100]red|green" gives the head "[c]" and the rest
  // "red|green" once the width group is gone. A format with one group only, such as "[s]abc",
  // keeps "abc" as the rest.
  const String head = fmt.substr(0, headEnd + 1);
  String rest = fmt.substr(headEnd + 1);
  if (rest.empty()) return {};
  const std::size_t widthEnd = rest.find(u']');
  if (widthEnd != String::npos) rest.erase(0, widthEnd + 1);
  const Char type = head.size() >= 2 ? head[1] : u'\0';
  switch (type) {
    case u'c':
    case u'l':
      // The default of a list is its first entry; without a "|" the whole rest is taken, since
      // substr accepts npos as a length.
      return rest.substr(0, rest.find(u'|'));
    case u'd':
      return rest;
    case u'e':
    case u'f':
    case u'h':
    case u'i':
      return detail::RowNumberDefault(type, rest, ARow);
    case u's':
      return detail::PasswordDefault(rest);
    default:
      return {};
  }
}

namespace detail {

String RowNumberDefault(Char Type, const String& Rest, Integer Row) {
  // Without "rix" in any letter case the text itself is the default, and the row number is not
  // used.
  if (LowerCase(Rest).find(u"rix") == String::npos) return Rest;
  // The number is read right behind a leading "rix": "rix5" gives 5, which is passed on to the
  // conversion of Row that fits the type.
  Integer pos = 4;
  const Integer n = ScanDecimal(Rest, pos);
  switch (Type) {
    case u'h':
      return Hex(Row, static_cast<Byte>(n));
    case u'i':
      return Decimal(Row, static_cast<Byte>(n));
    default:
      return strff(Row, 1, n);
  }
}

String PasswordDefault(const String& Rest) {
  if (LowerCase(Rest).find(u"$pwd$") == String::npos) return Rest;
  // Position 6 follows the five characters of the marker, so "$pwd$8" passes 8 to InventPassword.
  // The result is generated at the call and not stored here.
  Integer pos = 6;
  return InventPassword(ScanDecimal(Rest, pos));
}

}  // namespace detail

// ---- columns ----------------------------------------------------------------------------------

TNameStrType TRLData::GetColName(Integer ColNr) const {
  return InColumns(ColNr) ? FColumns.Name(ColNr) : TNameStrType();
}

void TRLData::SetColName(Integer ColNr, const TNameStrType& HLine) {
  if (InColumns(ColNr)) FColumns.SetName(ColNr, HLine);
}

TColFmtString TRLData::GetColumnFormat(Integer ColNr) const {
  return InColumns(ColNr) ? FColumns.Format(ColNr) : TColFmtString();
}

void TRLData::SetColumnFormat(Integer ColNr, const TColFmtString& DefValue) {
  if (InColumns(ColNr)) FColumns.SetFormat(ColNr, DefValue);
}

TCheckMode TRLData::GetColCheckMode(Integer ColNr) const {
  return InColumns(ColNr) ? FColumns.Mode(ColNr) : cmNone;
}

void TRLData::SetColCheckMode(Integer ColNr, TCheckMode Value) {
  // Setting the present mode again has to do nothing, or the cells would get a second mark or lose
  // a byte of text.
  if (!InColumns(ColNr) || Value > cmRadio || FColumns.Mode(ColNr) == Value) return;
  const TCheckMode old = FColumns.Mode(ColNr);
  // The marks move without a notification per cell; the handler comes back on every path.
  detail::TDetachedChange detached(*Strings);
  // From plain to check column, a blank goes in front of each text as its unchecked mark. The loop
  // takes the rows of the store, not FNrOfRows, so the physical row kept at a count of 0 is
  // converted as well.
  if (old == cmNone) {
    for (Integer r = 1; r <= Strings->NrOfRows(); ++r) {
      const TStrArrayText raw = Strings->GetString(ColNr, r);
      if (raw.Length() > 0) Strings->SetString(ColNr, r, TStrArrayText(" " + raw.Str()));
    }
  } else if (Value == cmNone) {
    for (Integer r = 1; r <= Strings->NrOfRows(); ++r) {
      const TStrArrayText raw = Strings->GetString(ColNr, r);
      if (raw.Length() > 0) Strings->SetString(ColNr, r, TStrArrayText(raw.View().substr(1)));
    }
  } else if (old == cmBox) {
    SetAllCheckmarksOfColIntern(ColNr, false, false);
  }
  // The mode is set last, when the stored bytes already have the matching form. GetElem and
  // SetElem judge by the mode, so between the two they would misread the cells.
  FColumns.SetMode(ColNr, Value);
}

Boolean TRLData::GetCheckedCol(Integer ColNr) const {
  // True for boxes only; a radio column gives false here although its cells carry marks.
  return GetColCheckMode(ColNr) == cmBox;
}

void TRLData::SetCheckedCol(Integer ColNr, Boolean Value) {
  // With false this also turns a radio column into a plain one and drops its marks.
  SetColCheckMode(ColNr, Value ? cmBox : cmNone);
}

Integer TRLData::ColumnIndex(const String& Head, Boolean PartialMatch) const {
  const String h = LowerCase(Head);
  // Searches from the last column, so of several matching names the one with the highest number is
  // returned. With PartialMatch an empty Head matches the last column, as an empty text is found
  // in any name.
  for (Integer c = FNrOfCols; c >= 1; --c) {
    const String name = LowerCase(AnsiToString(FColumns.Name(c).View()));
    if (PartialMatch ? name.find(h) != String::npos : name == h) return c;
  }
  return -1;
}

// ---- shape ------------------------------------------------------------------------------------

void TRLData::SetNrCols(Integer Value) {
  Value = std::max(Value, 1);
  const Integer old = FNrOfCols;
  // A refused resize leaves the store as it was: the count and the metadata stay with it.
  if (!Strings->Resize(Value, std::max(FNrOfRows, 1))) RaiseHeapError();
  // Columns that leave drop their metadata, new ones (and a removed only column taken again)
  // start with what a new column gets.
  FColumns.Reset(std::min(old, Value) + 1, INT32_MAX);
  FNrOfCols = Value;
  SetFeedback(std::max(FNrOfRows, 1));
}

void TRLData::SetNrRows(Integer Value) {
  Value = std::max(Value, 0);
  // Has to run while FNrOfRows still counts row 1, because SetElem ignores rows out of range.
  if (Value == 0)
    for (Integer c = 1; c <= FNrOfCols; ++c) SetElem(c, 1, String());
  // The store keeps at least one physical row. Shrinking it to one row for a count of 0 drops
  // the former rows 2.., which would otherwise come back with their old texts when rows are
  // added again.
  if (!Strings->Resize(std::max(FNrOfCols, 1), std::max(Value, 1))) return;
  FNrOfRows = Value;
  SetFeedback(Value);
}

void TRLData::InsertColumn(Integer c) {
  if (!InColumns(c)) return;
  // The store drops its shown order when a column is inserted; making it permanent first keeps
  // the rows where they are shown.
  Strings->CommitSorting();
  // The store's call gives no result, so success is recognised by its column count. It is tested
  // before the names and the count change, which keeps them matching the store when the error is
  // raised.
  const Integer before = Strings->NrOfColumns();
  Strings->InsertColumn(c);
  if (Strings->NrOfColumns() == before) RaiseHeapError();
  // Needs the old count, so it comes before the increment.
  FColumns.Insert(c, FNrOfCols);
  ++FNrOfCols;
  SetFeedback(std::max(FNrOfRows, 1));
}

void TRLData::RemoveColumn(Integer c) {
  if (!InColumns(c)) return;
  Strings->CommitSorting();
  Strings->RemoveColumn(c);
  if (FNrOfCols >= 2) {
    FColumns.Remove(c, FNrOfCols);
    --FNrOfCols;
  } else {
    // The only column leaves a count of 0, while its number keeps an empty own name instead of the
    // default "C-1".
    FColumns.Reset(1, 1);
    FColumns.SetName(1, TNameStrType());
    FNrOfCols = 0;
  }
  SetFeedback(std::max(FNrOfRows, 1));
}

void TRLData::InsertRow(Integer r) {
  if (!InRows(r)) return;
  Strings->CommitSorting();
  const Integer before = Strings->NrOfRows();
  Strings->InsertRow(r);
  // Returns without an error and with the row count unchanged; a caller that must know has to
  // compare the count.
  if (Strings->NrOfRows() == before) return;  // the store could not grow
  ++FNrOfRows;
  SetFeedback(FNrOfRows);
}

void TRLData::RemoveRow(Integer r) {
  if (!InRows(r)) return;
  Strings->CommitSorting();
  Strings->RemoveRow(r);  // the only row is emptied instead of removed
  FNrOfRows = FNrOfRows >= 2 ? FNrOfRows - 1 : 0;
  SetFeedback(FNrOfRows);
}

// Lists the rows from the last to the first. Column 0 is looked at too, and since GetElem leaves
// out the mark, a row that holds nothing but check marks counts as empty.
std::vector<Integer> TRLData::EmptyRows() const {
  std::vector<Integer> rows;
  for (Integer r = FNrOfRows; r >= 1; --r) {
    bool empty = true;
    for (Integer c = 0; c <= FNrOfCols && empty; ++c) empty = GetElem(c, r).empty();
    if (empty) rows.push_back(r);
  }
  return rows;
}

void TRLData::RemoveEmptyRows() {
  const std::vector<Integer> rows = EmptyRows();
  if (rows.empty()) return;
  // In one pass over the store, as RemoveRow would take them one by one from the last.
  Strings->CommitSorting();
  // The row numbers were taken in the shown order, and committing that order first makes them
  // valid for the store as well. The count follows what the store reports as removed.
  FNrOfRows = std::max(FNrOfRows - Strings->RemoveRows(rows), 0);
  SetFeedback(FNrOfRows);
}

void TRLData::CopyRow(Integer Source, Integer Target) {
  if (InRows(Source) && InRows(Target)) Strings->CopyRow(Source, Target);
}

// Goes through SetElem, so check marks stay and column 0 is left alone. A text the code page lacks
// is refused at the first cell.
void TRLData::Fill(const String& s) {
  for (Integer c = 1; c <= FNrOfCols; ++c)
    for (Integer r = 1; r <= FNrOfRows; ++r) SetElem(c, r, s);
}

// Names, formats and check modes go with the texts, but the numbers of columns and rows stay.
void TRLData::Clear() {
  Strings->Clear();
  FColumns.Reset(1, FNrOfCols);
}

// ---- check marks ------------------------------------------------------------------------------

void TRLData::SetAllCheckmarksOfColIntern(Integer Column, Boolean Checked,
                                          Boolean AffectEnabledRowsOnly) {
  // Only the range is tested, not the mode: in a plain column WithMark would overwrite the first
  // character of each text, so callers have to make sure of a check column.
  if (!InColumns(Column)) return;
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    // Disabled rows are passed over only on request and then keep their mark.
    if (AffectEnabledRowsOnly && (Strings->GetRowAttrib(r) & detail::RowDisabledBit) != 0) continue;
    const TStrArrayText raw = Strings->GetString(Column, r);
    Strings->SetString(Column, r, detail::WithMark(raw.View(), Checked ? kChecked : kUnchecked));
  }
}

void TRLData::SetAllCheckmarksOfCol(Integer Column, Boolean Checked) {
  const TCheckMode m = GetColCheckMode(Column);
  // A radio column can be cleared but not fully checked, as that would give it more than one
  // checked row. A plain column is left alone.
  if (m == cmBox || (m == cmRadio && !Checked)) SetAllCheckmarksOfColIntern(Column, Checked, false);
}

void TRLData::InvertAllCheckmarksOfColIntern(Integer Column, Boolean AffectEnabledRowsOnly) {
  // Boxes only: inverting a radio column would check all the rows but one.
  if (GetColCheckMode(Column) != cmBox) return;
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    if (AffectEnabledRowsOnly && (Strings->GetRowAttrib(r) & detail::RowDisabledBit) != 0) continue;
    const TStrArrayText raw = Strings->GetString(Column, r);
    // An empty cell counts as unchecked and so becomes a lone "X".
    const char mark = raw.Length() > 0 && raw[1] == kChecked ? kUnchecked : kChecked;
    Strings->SetString(Column, r, detail::WithMark(raw.View(), mark));
  }
}

Integer TRLData::CountCheckedElemsInCol(Integer Column) const {
  Integer n = 0;
  // For a column without check marks GetElemChecked is false in each row, so the result is 0 and
  // not an error.
  for (Integer r = 1; r <= FNrOfRows; ++r) n += GetElemChecked(Column, r) ? 1 : 0;
  return n;
}

Integer TRLData::CountCheckedElemsInRow(Integer Row) const {
  Integer n = 0;
  for (Integer c = 1; c <= FNrOfCols; ++c) n += GetElemChecked(c, Row) ? 1 : 0;
  return n;
}

Integer TRLData::FirstCheckedElemInCol(Integer ColNr) const {
  for (Integer r = 1; r <= FNrOfRows; ++r)
    if (GetElemChecked(ColNr, r)) return r;
  // Rows count from 1, so 0 can stand for "none checked".
  return 0;
}

Integer TRLData::FirstCheckedElemInRow(Integer RowNr) const {
  for (Integer c = 1; c <= FNrOfCols; ++c)
    if (GetElemChecked(c, RowNr)) return c;
  return 0;
}

// ---- sorting ----------------------------------------------------------------------------------

void TRLData::Sort(Integer PrimCol, Integer SecCol, Boolean Ascending) {
  // The sort settings are kept here besides being passed to the store, so that Assign can copy
  // them. This form always sorts the second column ascending.
  FSortColumnPrim = PrimCol;
  FSortColumnSec = SecCol;
  FSortOrderPrim = Ascending;
  FSortOrderSec = true;
  Strings->Sort(PrimCol, SecCol, Ascending);
}

void TRLData::Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec) {
  FSortColumnPrim = PrimCol;
  FSortColumnSec = SecCol;
  FSortOrderPrim = AscendPrim;
  FSortOrderSec = AscendSec;
  Strings->Sort(PrimCol, SecCol, AscendPrim, AscendSec);
}

void TRLData::UnSort() {
  // -1 marks "no sort column"; the two direction flags keep their last values.
  FSortColumnPrim = -1;
  FSortColumnSec = -1;
  Strings->UnSort();
}

void TRLData::BeforeSortExchange(TObject* /*Sender*/, const String& InString, String& OutString) {
  // Passes on this component as the sender instead of the store. Without a handler OutString stays
  // as the store supplied it.
  if (OnBeforeSortExchange) OnBeforeSortExchange(this, InString, OutString);
}

void TRLData::BeforeHTMLExport(TObject* /*Sender*/, String& Text, Integer Col, Integer Row) {
  if (OnBeforeHTMLExport) OnBeforeHTMLExport(this, Text, Col, Row);
}

// ---- clipboard --------------------------------------------------------------------------------

// The clipboard text: cells joined by Separator, each padded with blanks to Widths[k] + 1
// characters when Widths is not empty (one entry per column of the range).
String TRLData::ClipText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                         Boolean AddHeader, const String& Separator,
                         const std::vector<std::size_t>& Widths) const {
  // A few hundred lines at a time: their texts are found in place and measured, the string is
  // lengthened once for all of them, and they are written, code page decoded and padded to
  // Width characters.
  String s;
  // Calculated in 64 bits, as RightCol - LeftCol + 1 can exceed Integer. A reversed range gives 0
  // columns.
  const auto n = static_cast<std::size_t>(std::max<Int64>(0, Int64{RightCol} - LeftCol + 1));
  constexpr std::size_t ChunkTexts = 4096;
  // Ten columns give 409 lines at a time; above 4096 columns it is still one, since a step of 0
  // would never end the row loop.
  const std::size_t ChunkLines = std::max<std::size_t>(1, ChunkTexts / std::max<std::size_t>(n, 1));
  std::vector<std::string_view> texts;
  texts.reserve(ChunkLines * n);
  // Writes the lines of texts (n each) at the end of s, each followed by LF.
  auto putLines = [&](std::size_t Lines) {
    // The sum has to match exactly what the loop below writes through a bare pointer: n - 1
    // separators, one LF and the texts per line. It relies on one Char for each code page byte.
    std::size_t length = Lines * ((n > 0 ? (n - 1) * Separator.size() : 0) + 1);
    if (Widths.empty())
      for (std::size_t i = 0; i < Lines * n; ++i) length += texts[i].size();
    else
      for (std::size_t i = 0; i < Lines * n;)
        for (std::size_t k = 0; k < n; ++k, ++i) length += std::max(texts[i].size(), Widths[k] + 1);
    const std::size_t at = s.size();
    // Filling with blanks does the padding in advance; the writing loop only has to step over it.
    s.resize(at + length, u' ');
    Char* out = s.data() + at;
    // A separator of one character (a tab, mostly) is stored as such, not copied as a range.
    // What the loop reads is held in locals, which the stores of characters cannot change.
    const bool OneChar = Separator.size() == 1;
    const Char Sep = OneChar ? Separator[0] : Char{};
    const bool Padded = !Widths.empty();
    const std::size_t* const Width = Widths.data();
    const std::string_view* t = texts.data();
    for (std::size_t L = 0; L < Lines; ++L) {
      for (std::size_t k = 0; k < n; ++k, ++t) {
        if (k > 0) {
          if (OneChar)
            *out++ = Sep;
          else
            out = std::copy(Separator.begin(), Separator.end(), out);
        }
        out = AnsiToChars(*t, out);
        // With a width of 5, "abc" takes 3 characters and skips 3 blanks, 6 in all. A text longer
        // than that is written in full, as the length above allows for.
        if (Padded && Width[k] + 1 > t->size()) out += Width[k] + 1 - t->size();
      }
      *out++ = u'\n';
    }
    texts.clear();
  };
  if (AddHeader) {
    // The texts are views into these names, so the vector has to outlive the call of putLines.
    std::vector<TNameStrType> names(n);
    for (std::size_t k = 0; k < n; ++k) {
      names[k] = GetColName(static_cast<Integer>(LeftCol + static_cast<Int64>(k)));
      texts.push_back(names[k].View());
    }
    putLines(1);
    // Leaves an empty line between the header and the first row.
    s += u'\n';
  }
  // Whether a column is a check column, whose stored mark is not part of the text shown.
  std::vector<Bool> check(n);
  for (std::size_t k = 0; k < n; ++k)
    check[k] = IsCheckCol(static_cast<Integer>(LeftCol + static_cast<Int64>(k)));
  // The row counters are 64 bits wide, so adding ChunkLines near the largest Integer cannot
  // overflow.
  for (Int64 r0 = TopRow; r0 <= BottomRow; r0 += static_cast<Int64>(ChunkLines)) {
    const Int64 r1 = std::min<Int64>(BottomRow, r0 + static_cast<Int64>(ChunkLines) - 1);
    for (Int64 r = r0; r <= r1; ++r) {
      const auto row = static_cast<Integer>(r);
      const bool inRows = InRows(row);
      for (std::size_t k = 0; k < n; ++k) {
        const Int64 c = LeftCol + static_cast<Int64>(k);
        // Rows and columns out of range give empty texts, so the result has the full shape asked
        // for. The views point into the store, which must not change before putLines has copied
        // them.
        std::string_view t = inRows && c >= 0 && c <= FNrOfCols
                                 ? Strings->CellView(static_cast<Integer>(c), row)
                                 : std::string_view();
        if (check[k] != 0 && !t.empty()) t.remove_prefix(1);
        texts.push_back(t);
      }
    }
    putLines(static_cast<std::size_t>(r1 - r0 + 1));
    // After the first group, room for the rest as long as its lines and an eighth more, so
    // that the string is seldom moved as it grows. Only a hint: without that much memory the
    // string grows as it needs.
    if (r0 == TopRow && r1 < BottomRow) {
      // This and the next line estimate the rest from the first group; the + 1 makes up for the
      // fraction lost in the division.
      const auto Left = static_cast<std::size_t>(BottomRow - r1);
      const std::size_t PerLine = s.size() / static_cast<std::size_t>(r1 - r0 + 1) + 1;
      try {
        s.reserve(s.size() + Left * PerLine + Left * PerLine / 8);
      } catch (const std::bad_alloc&) {
      } catch (const std::length_error&) {
      }
    }
  }
  return s;
}

String TRLData::ClipBoardText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                              Boolean AddHeader, const String& Separator) const {
  return ClipText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, Separator, {});
}

String TRLData::ClipBoardText(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                              Boolean AddHeader, Boolean UseTabs) const {
  if (UseTabs) return ClipText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, u"\t", {});
  // One width per column of the range, however many there are.
  const Int64 n = std::max<Int64>(0, static_cast<Int64>(RightCol) - LeftCol + 1);
  std::vector<std::size_t> width(static_cast<std::size_t>(n), 0);
  // Measures all the rows before anything is written, because the padding of the first line
  // already depends on the longest text. The header name counts only if it is shown.
  for (Int64 k = 0; k < n; ++k) {
    const Integer c = static_cast<Integer>(LeftCol + k);
    std::size_t w = AddHeader ? GetColName(c).Length() : 0;
    if (c >= 0 && c <= FNrOfCols)
      for (Int64 r = TopRow; r <= BottomRow; ++r)
        w = std::max(w, Strings->CellView(c, static_cast<Integer>(r)).size());
    width[static_cast<std::size_t>(k)] = w;
  }
  // No separator is needed here: the extra blank in each width keeps neighbouring columns apart.
  return ClipText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, String(), width);
}

void TRLData::CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                              Boolean AddHeader, Boolean UseTabs) const {
  Clipboard().SetAsText(ClipBoardText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, UseTabs));
}

void TRLData::CopyToClipBoard(Integer LeftCol, Integer TopRow, Integer RightCol, Integer BottomRow,
                              Boolean AddHeader, const String& Separator) const {
  Clipboard().SetAsText(ClipBoardText(LeftCol, TopRow, RightCol, BottomRow, AddHeader, Separator));
}

// ---- copying ----------------------------------------------------------------------------------

void TRLData::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TRLData*>(Source);
  // A source of another class, or a null pointer, is left to the base class.
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  // Store and columns are copied into locals first. If memory runs out there, the error is raised
  // while this object still has its old contents.
  std::unique_ptr<TStringArray> store;
  detail::TColumnInfo columns;
  try {
    store = std::make_unique<TStringArray>(nullptr);
    // The copy of the store: cells of columns 0..NrOfColumns, attributes and shown order.
    store->Assign(src->Strings.get());
    columns = src->FColumns;
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  // The copy starts without listeners for changes and progress.
  store->OnChange = nullptr;
  store->OnPercentDone = nullptr;
  Strings = std::move(store);
  // Has to follow the replacement of Strings, so that the new store calls this object when
  // sorting.
  HookStore();
  FColumns = std::move(columns);
  FNrOfCols = src->FNrOfCols;
  FNrOfRows = src->FNrOfRows;
  FSortColumnPrim = src->FSortColumnPrim;
  FSortColumnSec = src->FSortColumnSec;
  FSortOrderPrim = src->FSortOrderPrim;
  FSortOrderSec = src->FSortOrderSec;
  FSortToggle = src->FSortToggle;
  FComment = src->FComment;
  FCommonHeader = src->FCommonHeader;
  OnBeforeSortExchange = src->OnBeforeSortExchange;
  FDataID = src->FDataID;
  // Comes after the counts, because the progress step is calculated from FNrOfCols.
  SetFeedback(std::max(FNrOfRows, 1));
}

void TRLData::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TRLData, TComponent>(this, Dest);
}

}  // namespace kyt
