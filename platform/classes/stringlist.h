// TStringList: an ordered list of Strings, each with an optional object pointer.
//
// Indices are 0-based; an index outside the list raises EStringListError
// ("List index out of bounds (<index>)"). The object pointers are not owned. IndexOf compares
// without regard to the case of the ASCII letters and returns the first equal item; while the
// items are in CompareText order (after Sort, or kept so by a sorted list box) it searches by
// halves. Text joins the lines with CR LF after each
// line; assigning Text splits at CR LF, LF or CR. Files are read and written as 8-bit
// Windows-1252 text; a file that begins with UTF-8's byte-order mark is read as UTF-8 without
// it (bytes that are not well-formed UTF-8 as Windows-1252), and a list whose text begins with
// the mark's three characters is written as UTF-8 behind the mark, so that it reads back the
// same (LoadFromFile raises EFOpenError, SaveToFile EFCreateError or EWriteError;
// a SaveToFile that fails, on a full disk say, leaves the file as it was: WriteFileWhole). A
// line holding a character the code page cannot hold makes SaveToFile and SaveToStream raise
// EConvertError naming the character (U+XXXX) and the line, before anything is written.
//
// OnChange fires after every change of the strings or objects (a Clear of an empty list, an
// Exchange of an item with itself and a CustomSort of fewer than two items change nothing).
// Between BeginUpdate and the matching EndUpdate it is held back and fires once at the end
// when anything changed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/classes/blocklist.h"
#include "platform/classes/classes.h"
#include "platform/rtl/types.h"

namespace kyt {

class TStream;
class TStringList;

// Compare function of CustomSort: negative, 0 or positive as item Index1 sorts before, with or
// after item Index2. The indexes are those of the list before the sort, which the compare
// function sees unchanged. A function or a lambda with captured state.
using TStringListSortCompare =
    std::function<Integer(TStringList* List, Integer Index1, Integer Index2)>;

class TStringList : public TPersistent {
 public:
  KYT_CLASSNAME(TStringList)
  TStringList() = default;
  // A copy takes the strings and objects, not OnChange nor an update in progress (a handler
  // belongs to the list's owner).
  TStringList(const TStringList& Other)
      : TPersistent(), FItems(Other.Items()), FDescents(Other.FDescents) {}
  TStringList& operator=(const TStringList& Other) {
    if (this != &Other) {
      Fetched();
      FItems = Other.Items();
      FDescents = Other.FDescents;
      Changed();
    }
    return *this;
  }

  Integer Count() const { return static_cast<Integer>(Items().size()); }
  const String& Strings(Integer Index) const;
  void SetStrings(Integer Index, const String& S);
  const String& operator[](Integer Index) const { return Strings(Index); }
  TObject* Objects(Integer Index) const;
  void SetObjects(Integer Index, TObject* AObject);

  Integer Add(const String& S);  // returns the new item's index
  Integer AddObject(const String& S, TObject* AObject);
  void Insert(Integer Index, const String& S);  // Index may equal Count
  void InsertObject(Integer Index, const String& S, TObject* AObject);
  void Delete(Integer Index);
  void Clear();
  void Exchange(Integer Index1, Integer Index2);
  Integer IndexOf(StringView S) const;  // -1 when absent
  // The first index in [Lo, Hi) (0 <= Lo <= Hi <= Count) whose string Past holds (Hi when none),
  // Past being false and then true over the range: a search by halves (a sorted list's place
  // for a string) that reads no item by its index.
  template <class P>
  Integer FirstWhere(Integer Lo, Integer Hi, P&& Past) const {
    if (Lo < 0) Check(Lo);
    if (Hi > Count()) Check(Hi);
    return static_cast<Integer>(
        Items().FirstWhere(static_cast<std::size_t>(Lo), static_cast<std::size_t>(Hi),
                           [&Past](const TItem& Item) { return Past(Item.S); }));
  }

  // Sort orders by CompareText (ASCII case folded); CustomSort by Compare. Both are stable.
  void Sort();
  void CustomSort(const TStringListSortCompare& Compare);

  String Text() const;
  void SetText(StringView Value);

  // Copies the strings and objects of another TStringList.
  void Assign(TPersistent* Source) override;

  // Holds OnChange back until the matching EndUpdate (calls nest).
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }
  TNotifyEvent OnChange;
  // What the change OnChange reports was, for a handler that keeps a copy of the list in step
  // without reading it whole: one string inserted (or added) at Index, one string deleted
  // from Index (its text in Deleted), or the string at Index replaced by SetStrings (the
  // replaced text in Deleted); anything else, and whatever an EndUpdate reports, is lcOther.
  // Valid while OnChange runs.
  struct TChange {
    enum TKind : std::uint8_t { lcOther, lcInserted, lcDeleted, lcReplaced } Kind = lcOther;
    Integer Index = -1;
    String Deleted;
  };
  const TChange& LastChange() const { return FLastChange; }
  // For an owner that holds the strings in another form and makes them only when they are
  // used (a memo its text): Fetch, when set, runs once before the list is next read or changed
  // (through any member or copy), and sets the strings.
  void SetFetch(std::function<void()> Fetch) { FFetch = std::move(Fetch); }

  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  // Reads the rest of Stream (a stream without a size, a pipe, up to its end) / writes Text at
  // the stream's position.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

 private:
  struct TItem {
    String S;
    TObject* Obj = nullptr;
  };
  void Check(Integer Index) const;
  // Runs a pending Fetch.
  void Fetched() const {
    if (FFetch) RunFetch();
  }
  void RunFetch() const;
  const TBlockList<TItem>& Items() const {
    Fetched();
    return FItems;
  }
  void Changed();
  void Changed(TChange Change);
  // Whether items I - 1 and I are out of CompareText order (false outside the list).
  bool Descent(std::size_t I) const;
  void CountDescents();
  // In blocks: a change anywhere moves at most a block's items.
  TBlockList<TItem> FItems;
  // How many neighbouring items are out of CompareText order, kept by every change: 0 lets
  // IndexOf search by halves.
  Integer FDescents = 0;
  TChange FLastChange;
  Integer FUpdateCount = 0;
  bool FChangedInUpdate = false;
  mutable std::function<void()> FFetch;
};

}  // namespace kyt
