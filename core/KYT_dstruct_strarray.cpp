// String table TStringArray: page pool, cells, attributes, dimensions, compaction, assignment.
#include <algorithm>
#include <new>
#include <numeric>
#include <stdexcept>

#include "core/KYT_dstruct.h"
#include "core/KYT_stringl.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"

namespace kyt {

namespace {
constexpr Integer kPageSize = TStringArray::PageSize;
}  // namespace

TStringArray::TStringArray(TComponent* AOwner) : TComponent(AOwner) {
  try {
    FPoiArray.assign(2, std::vector<Cardinal>(static_cast<std::size_t>(FAllocRowsBy), 0));
    FSortIx.resize(static_cast<std::size_t>(FAllocRowsBy));
    std::iota(FSortIx.begin(), FSortIx.end(), 1);
    FRowAttrib.assign(static_cast<std::size_t>(FAllocRowsBy), 0);
    FColAttrib.assign(1, 0);
    FStgPool.push_back(std::make_unique<TStringPool>());
    FFirstFree.assign(1, 1);
  } catch (const std::bad_alloc&) {
    throw EKYTDStructError("Class TStringArray: failed to initialize (out of memory)");
  }
  FRAllocated = FAllocRowsBy;
}

// ---- cells -------------------------------------------------------------------------------------

std::string_view TStringArray::SlotText(Cardinal Address) const {
  if (Address == 0) return {};
  const TStringPool& page = *FStgPool[detail::StrArrayAddressPage(Address) - 1];
  const Cardinal off = detail::StrArrayAddressOffset(Address) - 1;  // of the length byte
  return {reinterpret_cast<const char*>(page.data()) + off + 1, page[off]};
}

TStrArrayText TStringArray::GetString(Integer c, Integer r) const {
  return TStrArrayText(CellView(c, r));
}

std::string_view TStringArray::CellView(Integer c, Integer r) const {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return {};
  return SlotText(Cell(c, StoredRow(r)));
}

String TStringArray::CellString(Integer c, Integer r) const {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return {};
  return AnsiToString(SlotText(Cell(c, StoredRow(r))));
}

Cardinal TStringArray::NewSlot(Integer L) {
  const auto pages = static_cast<Integer>(FStgPool.size());
  for (Integer p = 1; p <= pages; ++p)
    if (FFirstFree[p - 1] + L < kPageSize) {
      const Integer f = FFirstFree[p - 1];
      FFirstFree[p - 1] = f + L + 1;
      return detail::StrArrayCellAddress(static_cast<Cardinal>(p), static_cast<Cardinal>(f));
    }
  // The page number has 16 bits: a further page could not be addressed.
  if (pages >= FMaxPages) throw EOutOfMemory("Out of memory");
  try {
    FStgPool.push_back(std::make_unique<TStringPool>());
    FFirstFree.push_back(1);
  } catch (const std::bad_alloc&) {
    FStgPool.resize(static_cast<std::size_t>(pages));
    throw EOutOfMemory("Out of memory");
  }
  FFirstFree.back() = L + 2;
  return detail::StrArrayCellAddress(static_cast<Cardinal>(pages + 1), 1);
}

void TStringArray::SetString(Integer c, Integer r, const TStrArrayText& s) {
  if (c < 0 || c > FNCol || r < 1 || r > FNRow) return;
  Cardinal& address = Cell(c, StoredRow(r));
  const auto L = static_cast<Integer>(s.Length());
  // A slot whose length byte reaches L is overwritten in place; its capacity becomes L.
  if (address == 0 || static_cast<Integer>(SlotText(address).size()) < L) address = NewSlot(L);
  TStringPool& page = *FStgPool[detail::StrArrayAddressPage(address) - 1];
  const Cardinal off = detail::StrArrayAddressOffset(address) - 1;
  page[off] = static_cast<kyt::Byte>(L);
  std::copy_n(s.View().data(), L, reinterpret_cast<char*>(page.data()) + off + 1);
  Changed();
}

Double TStringArray::GetAsNumber(Integer c, Integer r) const {
  const TStrArrayText raw = GetString(c, r);
  const String t = ReplaceCharInString(StripLTBlanks(AnsiToString(raw.View())), u',', u'.');
  if (t.empty()) return 0;
  Double v = 0;
  if (!detail::TryPointTextToDouble(t, v))
    throw EKYTDStructError(u"Class TStringArray: invalid numeric string: [" + IntToStr(c) + u"," +
                           IntToStr(r) + u"]: " + AnsiToString(raw.View()));
  return v;
}

Integer TStringArray::GetAsInteger(Integer c, Integer r) const {
  const Double v = GetAsNumber(c, r);
  if (v < -2147483647.0) return -2147483647;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<Integer>(Round(v));
}

// ---- attributes and sort index -----------------------------------------------------------------

kyt::Byte TStringArray::GetRowAttrib(Integer r) const {
  if (r < 1 || r > FNRow) return 0;
  return FRowAttrib[At(StoredRow(r))];
}

void TStringArray::SetRowAttrib(Integer r, kyt::Byte b) {
  if (r < 1 || r > FNRow) return;
  FRowAttrib[At(StoredRow(r))] = b;
  Changed();
}

kyt::Byte TStringArray::GetColAttrib(Integer c) const {
  if (c < 1 || c > FNCol) return 0;
  return FColAttrib[static_cast<std::size_t>(c - 1)];
}

void TStringArray::SetColAttrib(Integer c, kyt::Byte b) {
  if (c < 1 || c > FNCol) return;
  FColAttrib[static_cast<std::size_t>(c - 1)] = b;
  Changed();
}

Integer TStringArray::GetSortOrder(Integer ix) const {
  if (ix < 1 || ix > FNRow) return -1;
  return StoredRow(ix);
}

void TStringArray::SetSortOrder(Integer ix, Integer Position) {
  if (ix < 1 || ix > FNRow || Position < 1 || Position > FNRow) return;
  FSortIx[static_cast<std::size_t>(ix - 1)] = Position;
  FSortIdentity = false;
}

// ---- dimensions
// ----------------------------------------------------------------------------------

Boolean TStringArray::Resize(Integer Nc, Integer Nr) {
  return ResizeIntern(Nc, Nr, false);
}

Boolean TStringArray::ResizeIntern(Integer Nc, Integer Nr, Boolean KeepSortOrder) {
  if (Nc == FNCol && Nr == FNRow) return true;
  if (Nc < 1 || Nr < 1) return false;
  bool ok = true;
  const Integer keepRows = std::min(Nr, FNRow);
  if (Nc == FNCol && Nr > FRAllocated) {
    // More rows of the same columns: the row storage grows where it is, its capacity
    // doubling as needed (growing by AllocRowsBy rows and copying everything each time
    // would make adding rows one by one quadratic). The allocation counted stays Nr rounded
    // up to AllocRowsBy. A failed allocation leaves the contents and the counts as they were.
    const Int64 alloc = (static_cast<Int64>(Nr - 1) / FAllocRowsBy + 1) * FAllocRowsBy;
    try {
      if (alloc > INT32_MAX) throw std::bad_alloc();
      const auto n = static_cast<std::size_t>(alloc);
      const auto base = static_cast<std::size_t>(FRowBase);
      if (base + n > INT32_MAX) throw std::bad_alloc();
      for (auto& column : FPoiArray)
        if (column.size() < base + n) column.resize(base + n, 0);
      if (FRowAttrib.size() < base + n) FRowAttrib.resize(base + n, 0);
      if (FSortIx.size() < n) FSortIx.resize(n);
      // Rows that join start empty with attribute 0 and show themselves.
      const auto from = static_cast<std::ptrdiff_t>(base) + FNRow;
      const auto to = static_cast<std::ptrdiff_t>(base + n);
      for (auto& column : FPoiArray) std::fill(column.begin() + from, column.begin() + to, 0);
      std::fill(FRowAttrib.begin() + from, FRowAttrib.begin() + to, 0);
      std::iota(FSortIx.begin() + FNRow, FSortIx.begin() + static_cast<std::ptrdiff_t>(n),
                FNRow + 1);
      FRAllocated = static_cast<Integer>(alloc);
    } catch (const std::bad_alloc&) {
      ok = false;
    } catch (const std::length_error&) {
      ok = false;
    }
  } else if (Nc != FNCol || Nr > FRAllocated) {
    // Built aside and moved in, so that a failed allocation leaves the table as it was.
    const Int64 alloc = (static_cast<Int64>(Nr - 1) / FAllocRowsBy + 1) * FAllocRowsBy;
    try {
      if (alloc > INT32_MAX) throw std::bad_alloc();
      const auto n = static_cast<std::size_t>(alloc);
      std::vector<std::vector<Cardinal>> poi(static_cast<std::size_t>(Nc) + 1);
      for (Integer c = 0; c <= Nc; ++c) {
        poi[c].assign(n, 0);
        if (c <= FNCol) std::copy_n(FPoiArray[c].begin() + FRowBase, keepRows, poi[c].begin());
      }
      TBytes rowAttrib(n, 0);
      std::copy_n(FRowAttrib.begin() + FRowBase, keepRows, rowAttrib.begin());
      std::vector<Integer> sortIx(n);
      std::iota(sortIx.begin(), sortIx.end(), 1);
      if (KeepSortOrder) std::copy_n(FSortIx.begin(), keepRows, sortIx.begin());
      TBytes colAttrib(static_cast<std::size_t>(Nc), 0);
      std::copy_n(FColAttrib.begin(), std::min(Nc, FNCol), colAttrib.begin());
      FPoiArray = std::move(poi);
      FRowAttrib = std::move(rowAttrib);
      FRowBase = 0;
      FSortIx = std::move(sortIx);
      FColAttrib = std::move(colAttrib);
      FRAllocated = static_cast<Integer>(alloc);
    } catch (const std::bad_alloc&) {
      ok = false;
    } catch (const std::length_error&) {
      ok = false;
    }
  } else {
    // Same columns, rows within the allocation: rows that join start empty with attribute 0,
    // rows that leave give up their slots.
    const Integer lo = FRowBase + keepRows + 1;
    const Integer hi = FRowBase + std::max(Nr, FNRow);
    for (auto& column : FPoiArray) std::fill(column.begin() + lo - 1, column.begin() + hi, 0);
    if (Nr > FNRow) std::fill(FRowAttrib.begin() + lo - 1, FRowAttrib.begin() + hi, 0);
    // Rows that join show themselves after the others (the slots of rows that left hold their
    // old positions).
    std::iota(FSortIx.begin() + FNRow, FSortIx.begin() + std::max(Nr, FNRow), FNRow + 1);
  }
  if (ok) {
    // The order dropped (nothing to do for a table never sorted, so that adding rows one by
    // one does not walk them all each time).
    if (!KeepSortOrder && !FSortIdentity) std::iota(FSortIx.begin(), FSortIx.begin() + Nr, 1);
    if (!KeepSortOrder) FSortIdentity = true;
    FNCol = Nc;
    FNRow = Nr;
  }
  Changed();
  return ok;
}

Integer TStringArray::AddRow() {
  (void)Resize(FNCol, FNRow + 1);
  return FNRow;
}

void TStringArray::Clear() {
  for (auto& column : FPoiArray)
    std::fill(column.begin() + FRowBase, column.begin() + FRowBase + FNRow, 0);
  std::iota(FSortIx.begin(), FSortIx.begin() + FNRow, 1);
  FSortIdentity = true;
  std::fill(FRowAttrib.begin() + FRowBase, FRowAttrib.begin() + FRowBase + FNRow, 0);
  std::fill(FColAttrib.begin(), FColAttrib.end(), 0);
  FStgPool.resize(1);
  FFirstFree.assign(1, 1);
}

void TStringArray::Fill(const TStrArrayText& s) {
  if (s.Length() == 0) {
    Clear();
    return;
  }
  for (Integer c = 0; c <= FNCol; ++c)
    for (Integer r = 1; r <= FNRow; ++r) SetString(c, r, s);
}

void TStringArray::Changed() {
  if (OnChange) OnChange(this);
}

void TStringArray::GarbageCollection() {
  auto image = std::make_unique<TStringPool>();
  for (std::size_t p = 1; p <= FStgPool.size(); ++p) {
    Cardinal next = 1;
    for (Integer c = 0; c <= FNCol; ++c)
      for (Integer sr = 1; sr <= FNRow; ++sr) {
        Cardinal& address = Cell(c, sr);
        if (address == 0 || detail::StrArrayAddressPage(address) != p) continue;
        const std::string_view text = SlotText(address);
        (*image)[next - 1] = static_cast<kyt::Byte>(text.size());
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(image->data()) + next);
        address = detail::StrArrayCellAddress(static_cast<Cardinal>(p), next);
        next += static_cast<Cardinal>(text.size()) + 1;
      }
    std::copy_n(image->begin(), next - 1, FStgPool[p - 1]->begin());
    FFirstFree[p - 1] = static_cast<Integer>(next);
  }
}

void TStringArray::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStringArray*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  std::vector<std::unique_ptr<TStringPool>> pool;
  pool.reserve(src->FStgPool.size());
  for (const auto& page : src->FStgPool) pool.push_back(std::make_unique<TStringPool>(*page));
  FStgPool = std::move(pool);
  FFirstFree = src->FFirstFree;
  FPoiArray = src->FPoiArray;
  FSortIx = src->FSortIx;
  FSortIdentity = src->FSortIdentity;
  FRowAttrib = src->FRowAttrib;
  FRowBase = src->FRowBase;
  FColAttrib = src->FColAttrib;
  FNCol = src->FNCol;
  FNRow = src->FNRow;
  FAllocRowsBy = src->FAllocRowsBy;
  FRAllocated = src->FRAllocated;
  FMaxPages = src->FMaxPages;
  OnChange = src->OnChange;
  OnBeforeSortExchange = src->OnBeforeSortExchange;
  OnPercentDone = src->OnPercentDone;
}

void TStringArray::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TStringArray, TComponent>(this, Dest);
}

}  // namespace kyt
