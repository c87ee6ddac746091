// Pieces of the report list shared by its source files; not part of the unit's interface.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/KYT_replist.h"

namespace kyt::detail {

// Row attribute bits of the report list.
inline constexpr Byte RowSelectedBit = 0x80;
inline constexpr Byte RowDisabledBit = 0x40;
inline constexpr Byte ColSelectedBit = 0x80;

// Stored text with its first character (the mark) replaced by Mark; an empty text becomes Mark.
AnsiString WithMark(std::string_view Stored, char Mark);
// A stored cell read as a number (see TRLData::GetAsNumber); the error message starts with
// Prefix, then "c,r]: " and the stored text.
Double CellAsNumber(std::string_view Stored, bool CheckColumn, StringView Prefix, Integer Col,
                    Integer Row);
// True when a cell holding Text (without a check mark) reads as a number, Value then; blanks
// only read as 0, a comma as the point.
bool CellNumber(const String& Text, Double& Value);
// The default of a numeric column (Type e, f, h or i) whose format rest is Rest, in row Row, and
// the default of a text column.
String RowNumberDefault(Char Type, const String& Rest, Integer Row);
String PasswordDefault(const String& Rest);

// Detaches the store's OnChange handler for the life of the object.
class TDetachedChange {
 public:
  explicit TDetachedChange(TStringArray& S) : FStore(S), FSaved(std::move(S.OnChange)) {
    S.OnChange = nullptr;
  }
  ~TDetachedChange() { FStore.OnChange = std::move(FSaved); }
  TDetachedChange(const TDetachedChange&) = delete;
  TDetachedChange& operator=(const TDetachedChange&) = delete;

 private:
  TStringArray& FStore;
  TNotifyEvent FSaved;
};

// ---- CSV (RFC 4180) ----
// Field text for a record: in double quotes, with its quotes doubled, when it holds Delim, a
// double quote, CR or LF; as it is otherwise.
String CSVFieldText(StringView Text, Char Delim);
// The records of a CSV text: fields split at Delim outside double quotes, "" inside quotes one
// quote; a record ends at CR LF, LF or CR alone outside quotes; lines without any character
// are no records. OpenQuote is set when the text ends inside a quoted field. The fields' texts
// are held one after the other (a field costs its characters and one index, so that a file
// of delimiters costs memory in proportion to its bytes). A record of more than MaxFields
// fields stops the reading (TooWide).
struct TCSVRecords {
  bool TooWide = false;
  String Text;                         // the fields' texts, one after the other
  std::vector<std::size_t> FieldEnd;   // where each field's text ends in Text
  std::vector<std::size_t> RecordEnd;  // the number of fields up to each record's end
  std::size_t Count() const { return RecordEnd.size(); }
  std::size_t Fields(std::size_t Record) const {
    return RecordEnd[Record] - (Record > 0 ? RecordEnd[Record - 1] : 0);
  }
  // Field f (from 0) of a record.
  StringView Field(std::size_t Record, std::size_t f) const {
    const std::size_t i = (Record > 0 ? RecordEnd[Record - 1] : 0) + f;
    const std::size_t From = i > 0 ? FieldEnd[i - 1] : 0;
    return StringView(Text).substr(From, FieldEnd[i] - From);
  }
};
TCSVRecords ParseCSVText(StringView Text, Char Delim, std::size_t MaxFields, bool& OpenQuote);

// ---- boolean filter expressions ----
// Words joined by "and", "or", "not" (any case) and parentheses; two words side by side are
// joined by "and". "not" binds tightest, then "and", then "or". A word is any run of
// characters other than blanks, TABs and parentheses; it holds for a text that contains it.
class TBoolFilter {
 public:
  // Compiles Expr; false (with ErrorText set) when it is no such expression. An expression
  // without any word is an error too.
  bool Compile(StringView Expr);
  const String& ErrorText() const { return FError; }
  // The words of the expression, in order (for the caller's substring tests).
  const std::vector<String>& Words() const { return FWords; }
  // Evaluates the compiled expression with the truth of each word given by WordHolds(index).
  template <class F>
  bool Evaluate(F&& WordHolds) const {
    std::vector<Bool> st;
    for (const TOp& op : FCode) {
      switch (op.Kind) {
        case okWord:
          st.push_back(WordHolds(op.Word) ? 1 : 0);
          break;
        case okNot:
          st.back() = st.back() != 0 ? 0 : 1;
          break;
        case okAnd:
        case okOr: {
          const Bool b = st.back();
          st.pop_back();
          st.back() = op.Kind == okAnd ? (st.back() & b) : (st.back() | b);
          break;
        }
      }
    }
    return !st.empty() && st.back() != 0;
  }

 private:
  enum TOpKind : std::uint8_t { okWord, okNot, okAnd, okOr };
  struct TOp {
    TOpKind Kind;
    std::size_t Word;
  };
  std::vector<TOp> FCode;  // postfix
  std::vector<String> FWords;
  String FError;
};

// ---- filtering and arranging rows ----
// Called per row with Found true and Op loAND; the handler may change both. The row is then
// found when (internal test) Op (Found) holds.
using TRowFilterHook = std::function<void(Integer Row, Boolean& Found, TLogicOp& Op)>;
// Which rows (index = row - 1) the expression finds in the visible texts of Columns (empty:
// columns 1..NrOfColumns; others skipped): fmSimple a substring, fmBoolean words joined by
// and, or, not and parentheses (TBoolFilter), fmGrep a TGrep pattern; IgnoreCase folds A-Z.
// An empty expression finds every row. Error receives the problem of an expression that does
// not compile (the result is then empty).
std::vector<Bool> FilterRows(const TRLData& Data, const String& Expr,
                             const std::vector<Integer>& Columns, bool IgnoreCase, TFilterMode Mode,
                             const TRowFilterHook& Hook, String& Error);
// Reorders the shown rows of Data: rows with First set before the others, each group ordered by
// the keys of Col1 (by Ascending) and of Col2 (ascending) where Col1's keys are equal, keys as
// the string table's Sort takes them (through its BeforeSortExchange, A-Z folded); a column
// outside 1..NrOfColumns gives no key. Rows that compare equal keep their order. Fires the
// store's OnChange once.
void ArrangeRows(TRLData& Data, const std::vector<Bool>& First, Integer Col1, Integer Col2,
                 bool Ascending);

}  // namespace kyt::detail
