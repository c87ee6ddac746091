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

Cardinal& TStringArray::CellRef(Integer c, Integer StoredR) {
  try {
    return FCells.Ref(Index(c, StoredR));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory");
  }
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
  const Integer sr = StoredRow(r);
  Cardinal address = Cell(c, sr);
  const auto L = static_cast<Integer>(s.Length());
  // A slot whose length byte reaches L is overwritten in place; its capacity becomes L. The
  // cell's storage is obtained before the slot, so that a failure changes nothing.
  if (address == 0 || static_cast<Integer>(SlotText(address).size()) < L) {
    Cardinal& entry = CellRef(c, sr);
    entry = NewSlot(L);
    address = entry;
  }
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
  return FRowAttrib.Get(At(StoredRow(r)));
}

void TStringArray::SetRowAttrib(Integer r, kyt::Byte b) {
  if (r < 1 || r > FNRow) return;
  try {
    FRowAttrib.Set(At(StoredRow(r)), b);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  Changed();
}

kyt::Byte TStringArray::GetColAttrib(Integer c) const {
  if (c < 1 || c > FNCol || static_cast<std::size_t>(c) > FColAttrib.size()) return 0;
  return FColAttrib[static_cast<std::size_t>(c - 1)];
}

void TStringArray::SetColAttrib(Integer c, kyt::Byte b) {
  if (c < 1 || c > FNCol) return;
  // The attributes are stored from the first one that is not 0 on.
  if (FColAttrib.empty() && b != 0) FColAttrib.assign(static_cast<std::size_t>(FNCol), 0);
  if (!FColAttrib.empty()) FColAttrib[static_cast<std::size_t>(c - 1)] = b;
  Changed();
}

Integer TStringArray::GetSortOrder(Integer ix) const {
  if (ix < 1 || ix > FNRow) return -1;
  return StoredRow(ix);
}

void TStringArray::SetSortOrder(Integer ix, Integer Position) {
  if (ix < 1 || ix > FNRow || Position < 1 || Position > FNRow) return;
  MaterializeSortOrder();
  FSortIx[static_cast<std::size_t>(ix - 1)] = Position;
}

void TStringArray::DropSortOrder() {
  FSortIdentity = true;
  std::vector<Integer>().swap(FSortIx);
}

void TStringArray::MaterializeSortOrder() {
  if (!FSortIdentity) return;
  FSortIx.resize(static_cast<std::size_t>(FNRow));
  std::iota(FSortIx.begin(), FSortIx.end(), 1);
  FSortIdentity = false;
}

// ---- dimensions
// ----------------------------------------------------------------------------------

Boolean TStringArray::Resize(Integer Nc, Integer Nr) {
  return ResizeIntern(Nc, Nr, false);
}

namespace {
constexpr std::size_t kChunk = detail::TSparseArray<Cardinal>::ChunkLen;
std::size_t RoundToChunk(std::size_t n) {
  return (n + kChunk - 1) / kChunk * kChunk;
}
}  // namespace

// Only the cells that hold an address take storage, so that a change of the dimensions costs
// what the cells kept cost (plus, when the columns move apart, a step per chunk of their rows).
// Everything that may fail is done before anything changes.
Boolean TStringArray::ResizeIntern(Integer Nc, Integer Nr, Boolean KeepSortOrder) {
  if (Nc == FNCol && Nr == FNRow) return true;
  if (Nc < 1 || Nr < 1) return false;
  bool ok = true;
  const Integer keepRows = std::min(Nr, FNRow);
  const Integer keepCols = std::min(Nc, FNCol);
  // The allocation counted grows in steps of AllocRowsBy rows; changing the columns counts it
  // anew.
  const bool recount = Nc != FNCol || Nr > FRAllocated;
  const bool sorted = KeepSortOrder && !FSortIdentity;
  const Int64 alloc =
      recount ? (static_cast<Int64>(Nr - 1) / FAllocRowsBy + 1) * FAllocRowsBy : FRAllocated;
  try {
    if (alloc > INT32_MAX || FRowBase + alloc > INT32_MAX) throw std::bad_alloc();
    // Entries beyond the table are never read: these may grow ahead of a failure.
    if (!FColAttrib.empty() && static_cast<std::size_t>(Nc) > FColAttrib.size())
      FColAttrib.resize(static_cast<std::size_t>(Nc), 0);
    if (sorted && static_cast<std::size_t>(Nr) > FSortIx.size())
      FSortIx.resize(static_cast<std::size_t>(Nr));
    const std::size_t need = static_cast<std::size_t>(FRowBase) + static_cast<std::size_t>(Nr);
    if (need > FStride) {
      // The columns move apart; the stride at least doubles, so that adding rows one by one
      // moves them only now and then.
      const std::size_t stride = RoundToChunk(std::max(need, 2 * FStride));
      const auto base = static_cast<std::size_t>(FRowBase);
      const auto runs = static_cast<std::size_t>(keepCols) + 1;
      const auto len = static_cast<std::size_t>(keepRows);
      auto cells = FCells.PlanRuns(runs, FStride, base, stride, base, len);
      // The columns that leave are released with the old layout.
      FCells.MoveRuns(cells, runs, FStride, base, stride, base, len);
      FStride = stride;
    } else {
      // Rows that leave give up their slots, columns that leave their cells (rows and columns
      // that join are empty already: nothing outside the table is kept).
      if (Nr < FNRow)
        for (Integer c = 0; c <= keepCols; ++c) FCells.Zero(Index(c, Nr + 1), Index(c, FNRow) + 1);
      if (Nc < FNCol)
        FCells.Zero(static_cast<std::size_t>(Nc + 1) * FStride,
                    static_cast<std::size_t>(FNCol + 1) * FStride);
    }
    if (Nr < FNRow) FRowAttrib.Zero(At(Nr + 1), At(FNRow) + 1);
    if (FColAttrib.size() > static_cast<std::size_t>(Nc))
      FColAttrib.resize(static_cast<std::size_t>(Nc));
    // Rows that join show themselves after the others.
    if (sorted && Nr > FNRow) std::iota(FSortIx.begin() + FNRow, FSortIx.begin() + Nr, FNRow + 1);
    if (recount) FRAllocated = static_cast<Integer>(alloc);
  } catch (const std::bad_alloc&) {
    ok = false;
  } catch (const std::length_error&) {
    ok = false;
  }
  if (ok) {
    if (!KeepSortOrder) DropSortOrder();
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
  FCells.Clear();
  DropSortOrder();
  FRowAttrib.Clear();
  TBytes().swap(FColAttrib);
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
        Cardinal* entry = FCells.Find(Index(c, sr));
        if (entry == nullptr || *entry == 0 || detail::StrArrayAddressPage(*entry) != p) continue;
        const std::string_view text = SlotText(*entry);
        (*image)[next - 1] = static_cast<kyt::Byte>(text.size());
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(image->data()) + next);
        *entry = detail::StrArrayCellAddress(static_cast<Cardinal>(p), next);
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
  FCells = src->FCells;
  FStride = src->FStride;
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
