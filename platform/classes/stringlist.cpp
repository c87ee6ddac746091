#include "platform/classes/stringlist.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "platform/classes/stream_rest.h"
#include "platform/classes/streams.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/strings.h"

namespace kyt {

void TStringList::Check(Integer Index) const {
  if (Index < 0 || Index >= Count())
    throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

bool TStringList::Descent(std::size_t I) const {
  return I > 0 && I < FItems.size() && CompareText(FItems[I - 1].S, FItems[I].S) > 0;
}

namespace {
// Whether strings A and B, either of them absent, are out of CompareText order.
bool Descends(const String* A, const String* B) {
  return A != nullptr && B != nullptr && CompareText(*A, *B) > 0;
}
}  // namespace

void TStringList::CountDescents() {
  FDescents = 0;
  const TItem* previous = nullptr;
  FItems.ForEach([&](const TItem& Item) {
    if (previous != nullptr) FDescents += CompareText(previous->S, Item.S) > 0;
    previous = &Item;
  });
}

void TStringList::RunFetch() const {
  const std::function<void()> fetch = std::move(FFetch);
  FFetch = nullptr;
  fetch();
}

void TStringList::Changed() {
  Changed(TChange{});
}

void TStringList::Changed(TChange Change) {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (!OnChange) return;
  FLastChange = std::move(Change);
  OnChange(this);
  FLastChange = {};
}

void TStringList::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    Changed();
  }
}

const String& TStringList::Strings(Integer Index) const {
  Check(Index);
  return FItems[static_cast<std::size_t>(Index)].S;
}

void TStringList::SetStrings(Integer Index, const String& S) {
  Check(Index);
  String& item = FItems[static_cast<std::size_t>(Index)].S;
  String replaced = item;  // S may be the item itself
  const auto at = static_cast<std::size_t>(Index);
  FDescents -= Descent(at) + Descent(at + 1);
  item = S;
  FDescents += Descent(at) + Descent(at + 1);
  Changed({TChange::lcReplaced, Index, std::move(replaced)});
}

TObject* TStringList::Objects(Integer Index) const {
  Check(Index);
  return FItems[static_cast<std::size_t>(Index)].Obj;
}

void TStringList::SetObjects(Integer Index, TObject* AObject) {
  Check(Index);
  FItems[static_cast<std::size_t>(Index)].Obj = AObject;
  Changed();
}

Integer TStringList::Add(const String& S) {
  return AddObject(S, nullptr);
}

Integer TStringList::AddObject(const String& S, TObject* AObject) {
  InsertObject(Count(), S, AObject);
  return Count() - 1;
}

void TStringList::Insert(Integer Index, const String& S) {
  InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
  if (Index != Count()) Check(Index);
  const auto at = static_cast<std::size_t>(Index);
  // The items it goes between, found once (before the change moves them).
  const String* before = nullptr;
  const String* after = nullptr;
  if (at < FItems.size()) {
    const auto around = FItems.Around(at);
    before = around.Before != nullptr ? &around.Before->S : nullptr;
    after = &around.Item->S;
  } else if (at > 0) {
    before = &FItems.Around(at - 1).Item->S;
  }
  FDescents += Descends(before, &S) + Descends(&S, after) - Descends(before, after);
  FItems.insert(at, {S, AObject});
  Changed({TChange::lcInserted, Index, {}});
}

void TStringList::Delete(Integer Index) {
  Check(Index);
  const auto at = static_cast<std::size_t>(Index);
  // The item and its neighbours, found once: its two pairs go, the neighbours become one.
  const auto around = FItems.Around(at);
  const String* before = around.Before != nullptr ? &around.Before->S : nullptr;
  const String* after = around.After != nullptr ? &around.After->S : nullptr;
  FDescents += Descends(before, after) - Descends(before, &around.Item->S) -
               Descends(&around.Item->S, after);
  String deleted = std::move(around.Item->S);
  FItems.erase(around);
  Changed({TChange::lcDeleted, Index, std::move(deleted)});
}

void TStringList::Clear() {
  Fetched();
  if (FItems.empty()) return;
  FItems.clear();
  FDescents = 0;
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  Check(Index1);
  Check(Index2);
  if (Index1 == Index2) return;
  const auto a = static_cast<std::size_t>(std::min(Index1, Index2));
  const auto b = static_cast<std::size_t>(std::max(Index1, Index2));
  // The pairs the two items belong to; neighbours share one.
  const auto pairs = [&] {
    return Descent(a) + Descent(a + 1) + (b > a + 1) * Descent(b) + Descent(b + 1);
  };
  FDescents -= pairs();
  std::swap(FItems[a], FItems[b]);
  FDescents += pairs();
  Changed();
}

Integer TStringList::IndexOf(StringView S) const {
  const auto& items = Items();
  if (FDescents == 0) {
    // In CompareText order, items that compare equal lie together: the first of them is the
    // first item not before S.
    const std::size_t lo = items.FirstWhere(
        0, items.size(), [S](const TItem& Item) { return CompareText(Item.S, S) >= 0; });
    return lo < items.size() && SameText(items[lo].S, S) ? static_cast<Integer>(lo) : -1;
  }
  const std::size_t at = FItems.FindIf([S](const TItem& Item) { return SameText(Item.S, S); });
  return at < FItems.size() ? static_cast<Integer>(at) : -1;
}

namespace {
// Pointers to a list's items in order.
template <class T>
std::vector<T*> PointersInOrder(TBlockList<T>& List) {
  std::vector<T*> items;
  items.reserve(List.size());
  List.ForEach([&items](T& Item) { items.push_back(&Item); });
  return items;
}

// The list rearranged to hold its items in Sorted's order, each moved once.
template <class T>
void MoveInOrder(TBlockList<T>& List, const std::vector<T*>& Sorted) {
  std::vector<T> sorted;
  sorted.reserve(Sorted.size());
  for (T* item : Sorted) sorted.push_back(std::move(*item));
  List.assign(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
}
}  // namespace

void TStringList::Sort() {
  Fetched();
  // The items taken once in order and sorted where they are (the sort compares each many
  // times), then moved once.
  std::vector<TItem*> items = PointersInOrder(FItems);
  std::stable_sort(items.begin(), items.end(),
                   [](const TItem* A, const TItem* B) { return CompareText(A->S, B->S) < 0; });
  MoveInOrder(FItems, items);
  CountDescents();
  if (FItems.size() > 1) Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  Fetched();
  // The compare function sees the list as it was before sorting: sort a permutation of the
  // indices, then rearrange the items once (through pointers taken once in order).
  std::vector<Integer> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
  const std::vector<TItem*> items = PointersInOrder(FItems);
  std::vector<TItem*> sorted;
  sorted.reserve(order.size());
  for (Integer i : order) sorted.push_back(items[static_cast<std::size_t>(i)]);
  MoveInOrder(FItems, sorted);
  CountDescents();
  if (FItems.size() > 1) Changed();
}

String TStringList::Text() const {
  Fetched();
  String t;
  FItems.ForEach([&t](const TItem& Item) {
    t += Item.S;
    t += u"\r\n";
  });
  return t;
}

namespace {
// The lines of a text, each made by Make(first, length): they end at CR LF, LF or CR; text
// after the last line end is a last line.
template <class C, class M>
auto SplitLines(const C* Text, std::size_t Size, M&& Make) {
  std::vector<decltype(Make(Text, Size))> lines;
  // As many lines as LF bytes, give or take one, in most texts.
  lines.reserve(static_cast<std::size_t>(std::count(Text, Text + Size, C('\n'))) + 1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < Size; ++i) {
    const C c = Text[i];
    if (c != C('\r') && c != C('\n')) continue;
    lines.push_back(Make(Text + start, i - start));
    if (c == C('\r') && i + 1 < Size && Text[i + 1] == C('\n')) ++i;
    start = i + 1;
  }
  if (start < Size) lines.push_back(Make(Text + start, Size - start));
  return lines;
}
}  // namespace

void TStringList::SetText(StringView Value) {
  Fetched();
  auto lines = SplitLines(Value.data(), Value.size(), [](const Char* p, std::size_t n) {
    return TItem{String(p, n), nullptr};
  });
  FItems.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  CountDescents();
  Changed();
}

void TStringList::Assign(TPersistent* Source) {
  Fetched();
  if (auto* src = dynamic_cast<TStringList*>(Source)) {
    if (src != this) {
      FItems = src->Items();
      FDescents = src->FDescents;
      Changed();
    }
    return;
  }
  TPersistent::Assign(Source);
}

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::u16string_view kUtf8MarkChars =
    u"\u00EF\u00BB\u00BF";  // the mark read as 8-bit text
}  // namespace

void TStringList::LoadFromStream(TStream* Stream) {
  Fetched();
  const std::vector<Byte> bytes = detail::ReadRestOfStream(*Stream);
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (all.starts_with(kUtf8Mark)) {
    // Other programs' UTF-8 with its byte-order mark: the mark goes, the rest is UTF-8 where it
    // is well formed (an older writer's code-page bytes otherwise).
    SetText(Utf8OrAnsiToString(all.substr(kUtf8Mark.size())));
    return;
  }
  // Split the bytes, then make each line's characters from its bytes at once.
  auto lines = SplitLines(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                          [](const char* p, std::size_t n) {
                            String s(n, u'\0');
                            AnsiToChars(std::string_view(p, n), s.data());
                            return TItem{std::move(s), nullptr};
                          });
  FItems.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  CountDescents();
  Changed();
}

namespace {

// The list's text in the code page. A character the code page cannot hold raises
// EConvertError naming it and its line (1-based), before anything is written.
AnsiString CodePageBytes(const TStringList& List) {
  for (Integer i = 0; i < List.Count(); ++i) CheckCodePageText(List[i], u"line " + IntToStr(i + 1));
  const String text = List.Text();
  // A text whose first characters are the byte-order mark's three bytes read as 8-bit text would
  // be taken for UTF-8 when read back: such a text is written as UTF-8 behind the mark instead,
  // which reads back the same.
  if (StringView(text).starts_with(kUtf8MarkChars))
    return AnsiString(kUtf8Mark) + StringToUtf8(text);
  return StringToAnsi(text);
}

void WriteBytes(TStream& Stream, const AnsiString& Bytes) {
  Stream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
}

}  // namespace

void TStringList::SaveToStream(TStream* Stream) const {
  WriteBytes(*Stream, CodePageBytes(*this));
}

void TStringList::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TStringList::SaveToFile(const String& FileName) const {
  const AnsiString Bytes = CodePageBytes(*this);  // refused before the file is touched
  WriteFileWhole(FileName, [&Bytes](TStream& f) { WriteBytes(f, Bytes); });
}

}  // namespace kyt
