// String table TStringArray: sorting, searching, row and column editing.
#include <algorithm>
#include <numeric>

#include "core/KYT_dstruct.h"
#include "platform/rtl/math.h"

namespace kyt {

// ---- sorting
// -------------------------------------------------------------------------------------

void TStringArray::BeforeSortExchange(const String& InString, String& OutString) {
  OutString = InString;
  if (OnBeforeSortExchange) OnBeforeSortExchange(this, InString, OutString);
}

// The key of a cell as the sort compares it: through the handler, then A-Z folded.
String TStringArray::SortKey(Integer c, Integer r) {
  String key;
  BeforeSortExchange(CellString(c, r), key);
  return LowerCase(key);
}

// The keys of every row are fetched once, in display order (the handler sees each cell once),
// and the display order is sorted by them stably: rows whose keys are all equal keep their order.
// The time grows as n log n whatever the keys, and a handler that raises leaves the order as it
// was.
void TStringArray::Sort(Integer PrimCol, Integer SecCol, Boolean AscendPrim, Boolean AscendSec) {
  if (OnPercentDone) OnPercentDone(this, 0);
  const Integer n = FNRow;
  if (n > 1) {
    const bool Secondary = SecCol >= 1;
    const Integer Fetches = Secondary ? 2 * n : n;
    Integer Fetched = 0;
    // Progress: the keys fetched make 90 percent, reported every 2^14 of them.
    const auto KeysOf = [&](Integer Col) {
      std::vector<String> Keys(static_cast<std::size_t>(n));
      for (Integer i = 1; i <= n; ++i) {
        Keys[static_cast<std::size_t>(i - 1)] = SortKey(Col, i);
        if (OnPercentDone && (++Fetched & 0x3FFF) == 0)
          OnPercentDone(this, static_cast<Integer>(Int64{Fetched} * 90 / Fetches));
      }
      return Keys;
    };
    const std::vector<String> Prim = KeysOf(PrimCol);
    const std::vector<String> Sec = Secondary ? KeysOf(SecCol) : std::vector<String>();
    if (OnPercentDone) OnPercentDone(this, 90);
    std::vector<Integer> Order(static_cast<std::size_t>(n));
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](Integer a, Integer b) {
      const String& pa = Prim[static_cast<std::size_t>(a)];
      const String& pb = Prim[static_cast<std::size_t>(b)];
      if (pa != pb) return AscendPrim ? pa < pb : pb < pa;
      if (!Secondary) return false;
      const String& sa = Sec[static_cast<std::size_t>(a)];
      const String& sb = Sec[static_cast<std::size_t>(b)];
      return AscendSec ? sa < sb : sb < sa;
    });
    std::vector<Integer> Sorted(static_cast<std::size_t>(n));
    bool identity = true;
    for (std::size_t i = 0; i < Sorted.size(); ++i) {
      Sorted[i] = StoredRow(Order[i] + 1);
      if (Sorted[i] != static_cast<Integer>(i) + 1) identity = false;
    }
    if (identity) {
      DropSortOrder();
    } else {
      FSortIx = std::move(Sorted);
      FSortIdentity = false;
    }
    Changed();
  }
  if (OnPercentDone) OnPercentDone(this, 100);
}

void TStringArray::UnSort() {
  DropSortOrder();
  Changed();
}

// The cells and attributes are copied into the shown order aside and taken over, so that a
// failure to obtain storage leaves the table as it was.
void TStringArray::CommitSorting() {
  if (FSortIdentity) return;  // stored in the shown order already
  detail::TSparseArray<Cardinal> cells;
  detail::TSparseArray<kyt::Byte> attrib;
  for (Integer i = 1; i <= FNRow; ++i) {
    const Integer sr = StoredRow(i);
    for (Integer c = 0; c <= FNCol; ++c) cells.Set(Index(c, i), Cell(c, sr));
    attrib.Set(At(i), FRowAttrib.Get(At(sr)));
  }
  FCells = std::move(cells);
  FRowAttrib = std::move(attrib);
  DropSortOrder();
}

// ---- searching
// -----------------------------------------------------------------------------------

Boolean TStringArray::FindCellIntern(const String& FindStr, Boolean MatchCase, Integer ColLow,
                                     Integer ColHigh, Integer RowLow, Integer RowHigh, Integer& Col,
                                     Integer& Row, Boolean Exact) const {
  const String what = MatchCase ? FindStr : LowerCase(FindStr);
  if (ColLow == -1 || ColHigh == -1) {
    ColLow = 0;
    ColHigh = FNCol;
  }
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColLow = std::clamp(ColLow, 0, FNCol);
  ColHigh = std::clamp(ColHigh, 0, FNCol);
  if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  for (Integer r = RowLow; r <= RowHigh; ++r)
    for (Integer c = ColLow; c <= ColHigh; ++c) {
      const String cell = MatchCase ? CellString(c, r) : LowerCase(CellString(c, r));
      const bool match = Exact ? cell == what : (!what.empty() && Pos(what, cell) > 0);
      if (match) {
        Col = c;
        Row = r;
        return true;
      }
    }
  return false;
}

Boolean TStringArray::FindCell(const String& FindStr, Boolean MatchCase, Integer ColLow,
                               Integer ColHigh, Integer RowLow, Integer RowHigh, Integer& Col,
                               Integer& Row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, Row, false);
}

Boolean TStringArray::FindCellExact(const String& FindStr, Boolean MatchCase, Integer ColLow,
                                    Integer ColHigh, Integer RowLow, Integer RowHigh, Integer& Col,
                                    Integer& Row) const {
  return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, Col, Row, true);
}

Boolean TStringArray::FindCellInSortedColumn(const String& FindStr, Boolean MatchCase,
                                             Integer ColIx, Integer RowLow, Integer RowHigh,
                                             Boolean ColIsAscending, Integer& Row) const {
  const String what = MatchCase ? FindStr : LowerCase(FindStr);
  auto cell = [&](Integer r) {
    return MatchCase ? CellString(ColIx, r) : LowerCase(CellString(ColIx, r));
  };
  if (RowLow == -1 && RowHigh == -1) {
    RowLow = 1;
    RowHigh = FNRow;
  }
  ColIx = std::clamp(ColIx, 0, FNCol);
  RowLow = std::clamp(RowLow, 1, FNRow);
  RowHigh = std::clamp(RowHigh, 1, FNRow);
  if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
  Integer lo = RowLow;
  Integer hi = RowHigh;
  Row = (lo + hi) / 2;
  bool found = false;
  while (!found && lo < hi) {
    const Integer mid = (lo + hi) / 2;
    Row = mid;
    const String text = cell(mid);
    if (text == what) {
      found = true;
    } else if ((what < text) == ColIsAscending) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (!found && lo == hi) {
    Row = lo;
    found = cell(lo) == what;
  }
  if (found)
    while (Row > 1 && cell(Row - 1) == what) --Row;
  return found;
}

namespace {
bool BlankOnly(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' '; });
}
}  // namespace

Boolean TStringArray::ColumnEmpty(Integer ACol) const {
  if (ACol < 0 || ACol > FNCol) return true;
  for (Integer r = 1; r <= FNRow; ++r)
    if (!BlankOnly(SlotText(Cell(ACol, StoredRow(r))))) return false;
  return true;
}

Boolean TStringArray::RowEmpty(Integer ARow) const {
  if (ARow < 1 || ARow > FNRow) return true;
  for (Integer c = 1; c <= FNCol; ++c)
    if (!BlankOnly(SlotText(Cell(c, StoredRow(ARow))))) return false;
  return true;
}

// ---- rows and columns
// ---------------------------------------------------------------------------- Rows and columns
// move by their cell addresses (no text is copied, so a move cannot run out of memory); every cell
// and attribute written notifies once, as a write through SetString would.

// Room in front of the rows for about half as many rows again (whole chunks, so that the columns
// move by their chunks), so that inserting at the front one by one moves the rows only now and
// then. False, with the table as it was, when the storage cannot be obtained.
Boolean TStringArray::GrowRowBase() {
  constexpr std::size_t chunk = detail::TSparseArray<Cardinal>::ChunkLen;
  const std::size_t room =
      (static_cast<std::size_t>(std::max(FNRow / 2, 8)) + chunk - 1) / chunk * chunk;
  if (static_cast<Int64>(room) + FRowBase + FRAllocated > INT32_MAX) return false;
  const auto runs = static_cast<std::size_t>(FNCol) + 1;
  const auto base = static_cast<std::size_t>(FRowBase);
  const auto len = static_cast<std::size_t>(FNRow);
  try {
    auto cells = FCells.PlanRuns(runs, FStride, base, FStride + room, base + room, len);
    auto attrib = FRowAttrib.PlanRuns(1, 0, base, 0, base + room, len);
    FCells.MoveRuns(cells, runs, FStride, base, FStride + room, base + room, len);
    FRowAttrib.MoveRuns(attrib, 1, 0, base, 0, base + room, len);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  FStride += room;
  FRowBase += static_cast<Integer>(room);
  return true;
}

// A row inserted or removed moves the shorter side of the stored rows by one place: the rows in
// front of it use the room kept before stored row 1, so that work at either end costs the same
// at every size. The storage a move needs is obtained before anything moves.

void TStringArray::ShiftRows(std::size_t First, std::size_t Last, int Step) {
  for (Integer c = 0; c <= FNCol; ++c) {
    const std::size_t o = static_cast<std::size_t>(c) * FStride;
    FCells.ReserveShift(o + First, o + Last, Step);
  }
  FRowAttrib.ReserveShift(First, Last, Step);
  for (Integer c = 0; c <= FNCol; ++c) {
    const std::size_t o = static_cast<std::size_t>(c) * FStride;
    FCells.Shift(o + First, o + Last, Step);
  }
  FRowAttrib.Shift(First, Last, Step);
}

void TStringArray::InsertRow(Integer r) {
  if (r < 1 || r > FNRow) return;
  const Integer s = StoredRow(r);
  const Integer oldN = FNRow;
  // Grow without dropping the sort order: the shown order of the other rows is kept.
  if (!ResizeIntern(FNCol, oldN + 1, true)) return;
  // Either stored rows 1 .. s - 1 move one toward the front (the tail entry just added stays
  // empty behind the rows) or rows s .. oldN one toward the back; the gap left is empty.
  const bool front = s - 1 < oldN + 1 - s && (FRowBase > 0 || GrowRowBase());
  if (front) --FRowBase;
  const std::size_t first = front ? At(1) + 1 : At(s);
  const std::size_t last = front ? At(s) + 1 : At(oldN) + 1;
  try {
    ShiftRows(first, last, front ? -1 : 1);
  } catch (const std::bad_alloc&) {
    if (front) ++FRowBase;
    (void)ResizeIntern(FNCol, oldN, true);
    return;
  }
  for (Integer c = 0; c <= FNCol; ++c) FCells.Set(Index(c, s), 0);
  FRowAttrib.Set(At(s), 0);
  Changed();
  if (FSortIdentity) return;  // the new row shows where it is stored
  for (Integer i = 0; i < oldN; ++i)
    if (FSortIx[i] >= s) ++FSortIx[i];
  for (Integer i = oldN; i >= r; --i) FSortIx[i] = FSortIx[i - 1];
  FSortIx[static_cast<std::size_t>(r - 1)] = s;
}

void TStringArray::RemoveRow(Integer r) {
  if (r < 1 || r > FNRow) return;
  if (FNRow == 1) {
    for (Integer c = 0; c <= FNCol; ++c) SetString(c, 1, TStrArrayText());
    SetRowAttrib(1, 0);
    return;
  }
  const Integer s = StoredRow(r);
  const Integer n = FNRow;
  // Either stored rows 1 .. s - 1 move one toward the back (the entry left in front becomes
  // room) or rows s + 1 .. n one toward the front; the entry left is emptied (moved, not
  // shared).
  const bool front = s - 1 < n - s;
  const std::size_t first = front ? At(1) : At(s) + 1;
  const std::size_t last = front ? At(s) : At(n) + 1;
  const std::size_t left = front ? At(1) : At(n);
  try {
    ShiftRows(first, last, front ? 1 : -1);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  for (Integer c = 0; c <= FNCol; ++c) FCells.Set(static_cast<std::size_t>(c) * FStride + left, 0);
  FRowAttrib.Set(left, 0);
  if (front) {
    ++FRowBase;
    --FRAllocated;
  }
  if (s < n) Changed();
  if (!FSortIdentity) {
    for (Integer i = r; i < n; ++i) FSortIx[i - 1] = FSortIx[i];
    for (Integer i = 0; i < n - 1; ++i)
      if (FSortIx[i] > s) --FSortIx[i];
  }
  // One row fewer within the allocation, the sort order kept (as Resize would shrink, its
  // last entry already emptied).
  FNRow = n - 1;
  Changed();
}

Integer TStringArray::RemoveRows(std::vector<Integer> Rows) {
  std::erase_if(Rows, [this](Integer r) { return r < 1 || r > FNRow; });
  std::sort(Rows.begin(), Rows.end());
  Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  if (Rows.empty()) return 0;
  const auto count = static_cast<Integer>(Rows.size());
  // When every row goes, the one removed last (the first position) is emptied instead.
  const Integer last = count == FNRow ? Rows.front() : 0;
  if (last != 0) Rows.erase(Rows.begin());
  const Integer n = FNRow;
  std::vector<Byte> gone(static_cast<std::size_t>(n) + 1, 0);  // by stored row
  for (Integer r : Rows) gone[static_cast<std::size_t>(StoredRow(r))] = 1;
  // Where each stored row goes: down by the removed rows before it.
  std::vector<Integer> to(static_cast<std::size_t>(n) + 1, 0);
  Integer kept = 0;
  for (Integer sr = 1; sr <= n; ++sr)
    if (gone[static_cast<std::size_t>(sr)] == 0) to[static_cast<std::size_t>(sr)] = ++kept;
  // The storage the moves need is obtained first, so that they cannot fail half way.
  try {
    for (Integer sr = 1; sr <= n; ++sr) {
      const Integer t = to[static_cast<std::size_t>(sr)];
      if (t == 0 || t == sr) continue;
      for (Integer c = 0; c <= FNCol; ++c)
        if (Cell(c, sr) != 0) (void)FCells.Ref(Index(c, t));
      if (FRowAttrib.Get(At(sr)) != 0) (void)FRowAttrib.Ref(At(t));
    }
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  for (Integer c = 0; c <= FNCol; ++c) {
    for (Integer sr = 1; sr <= n; ++sr) {
      const Integer t = to[static_cast<std::size_t>(sr)];
      if (t == 0 || t == sr) continue;
      FCells.Set(Index(c, t), Cell(c, sr));
      Changed();
    }
    FCells.Zero(Index(c, kept + 1), Index(c, n) + 1);  // moved up, not shared
  }
  for (Integer sr = 1; sr <= n; ++sr) {
    const Integer t = to[static_cast<std::size_t>(sr)];
    if (t == 0 || t == sr) continue;
    FRowAttrib.Set(At(t), FRowAttrib.Get(At(sr)));
    Changed();
  }
  // The positions left keep their order, now naming the moved rows (an identity stays one).
  Integer at = 0;
  for (Integer i = 0; i < n && !FSortIdentity; ++i) {
    const Integer t = to[static_cast<std::size_t>(FSortIx[static_cast<std::size_t>(i)])];
    if (t != 0) FSortIx[static_cast<std::size_t>(at++)] = t;
  }
  // Shrink without dropping the sort order.
  (void)ResizeIntern(FNCol, kept, true);
  if (last != 0) RemoveRow(1);  // the one row left
  return count;
}

void TStringArray::CopyRow(Integer Source, Integer Target) {
  if (Source < 1 || Source > FNRow || Target < 1 || Target > FNRow) return;
  for (Integer c = 0; c <= FNCol; ++c) SetString(c, Target, GetString(c, Source));
  SetRowAttrib(Target, GetRowAttrib(Source));
}

void TStringArray::InsertColumn(Integer c) {
  if (c < 1 || c > FNCol) return;
  const Integer oldN = FNCol;
  if (!Resize(oldN + 1, FNRow)) return;
  // The storage the moves need is obtained first, so that they cannot fail half way.
  try {
    for (Integer k = c; k <= oldN; ++k)
      FCells.ReserveCopy(Index(k, 1), Index(k, FNRow) + 1, static_cast<std::ptrdiff_t>(FStride));
  } catch (const std::bad_alloc&) {
    (void)Resize(oldN, FNRow);
    return;
  }
  const bool attrib = !FColAttrib.empty();
  // The sort index is now the identity: positions and stored rows coincide.
  for (Integer k = oldN; k >= c; --k) {
    for (Integer r = 1; r <= FNRow; ++r) {
      FCells.Set(Index(k + 1, r), Cell(k, r));
      Changed();
    }
    if (attrib)
      FColAttrib[static_cast<std::size_t>(k)] = FColAttrib[static_cast<std::size_t>(k - 1)];
    Changed();
  }
  for (Integer r = 1; r <= FNRow; ++r) {
    FCells.Set(Index(c, r), 0);
    Changed();
  }
  if (attrib) FColAttrib[static_cast<std::size_t>(c - 1)] = 0;
  Changed();
}

void TStringArray::RemoveColumn(Integer c) {
  if (c < 1 || c > FNCol) return;
  if (FNCol == 1) {
    for (Integer r = 1; r <= FNRow; ++r) SetString(1, r, TStrArrayText());
    SetColAttrib(1, 0);
    return;
  }
  // The storage the moves need is obtained first, so that they cannot fail half way.
  try {
    for (Integer k = c + 1; k <= FNCol; ++k)
      FCells.ReserveCopy(Index(k, 1), Index(k, FNRow) + 1, -static_cast<std::ptrdiff_t>(FStride));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  const bool attrib = !FColAttrib.empty();
  // Columns are not mapped: whole columns of addresses move, whatever the sort order.
  for (Integer k = c; k < FNCol; ++k) {
    for (Integer sr = 1; sr <= FNRow; ++sr) {
      FCells.Set(Index(k, sr), Cell(k + 1, sr));
      Changed();
    }
    if (attrib)
      FColAttrib[static_cast<std::size_t>(k - 1)] = FColAttrib[static_cast<std::size_t>(k)];
    Changed();
  }
  FCells.Zero(Index(FNCol, 1), Index(FNCol, FNRow) + 1);  // moved left, not shared
  (void)Resize(FNCol - 1, FNRow);
}

}  // namespace kyt
