// The boolean filter expressions of the report list: a small recursive-descent compiler to
// postfix code.
#include "controls/replist/replist_detail.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

namespace {

// Parentheses and "not" may nest this deep; deeper input is refused rather than risking the
// stack.
constexpr int kMaxDepth = 256;

// The parser branches on these kinds alone; Text matters only for a tkWord, whose spelling goes
// into the word list.
enum TTokKind : std::uint8_t { tkWord, tkAnd, tkOr, tkNot, tkOpen, tkClose, tkEnd };

struct TTok {
  TTokKind Kind;
  String Text;
  Integer Pos;  // 1-based position in the expression
};

bool IsSpace(Char c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A word runs to the next blank or parenthesis and there is no quoting, so "and", "or" and "not"
// in any letter case are operators and cannot be searched for. "Notes" stays a word, since the
// whole run is compared.
std::vector<TTok> Scan(StringView e) {
  std::vector<TTok> toks;
  std::size_t i = 0;
  while (i < e.size()) {
    const Char c = e[i];
    if (IsSpace(c)) {
      ++i;
    } else if (c == u'(' || c == u')') {
      toks.push_back({c == u'(' ? tkOpen : tkClose, String(1, c), static_cast<Integer>(i + 1)});
      ++i;
    } else {
      const std::size_t start = i;
      while (i < e.size() && !IsSpace(e[i]) && e[i] != u'(' && e[i] != u')') ++i;
      String w(e.substr(start, i - start));
      const String low = LowerCase(w);
      const TTokKind k = low == u"and"   ? tkAnd
                         : low == u"or"  ? tkOr
                         : low == u"not" ? tkNot
                                         : tkWord;
      toks.push_back({k, std::move(w), static_cast<Integer>(start + 1)});
    }
  }
  // The end token stops the parser's loops, so Peek needs no range check. Its position is one past
  // the text, where a missing word or ")" is reported.
  toks.push_back({tkEnd, String(), static_cast<Integer>(e.size() + 1)});
  return toks;
}

}  // namespace

// Grammar: expr := term { "or" term };  term := factor { ["and"] factor };
//          factor := "not" factor | "(" expr ")" | word.
class TBoolFilterParser {
 public:
  TBoolFilterParser(std::vector<TTok> Toks, std::vector<String>& Words, String& Error)
      : FToks(std::move(Toks)), FWords(Words), FError(Error) {}

  // Calls emit in postfix order, operands before their operator: "a or b c" gives a, b, c, and,
  // or. A failure can come after some calls, so the caller has to discard what it collected.
  template <class Emit>
  bool Run(Emit&& emit) {
    if (!Expr(emit, 0)) return false;
    // At depth 0 Expr stops only at the end or at a surplus ")", hence the fixed message.
    if (Peek().Kind != tkEnd) return Fail(u"unexpected \")\" at position " + IntToStr(Peek().Pos));
    return true;
  }

 private:
  const TTok& Peek() const { return FToks[FPos]; }
  bool Fail(String Text) {
    // Only the first message is kept, so the string must be empty before parsing starts.
    if (FError.empty()) FError = std::move(Text);
    return false;
  }
  template <class Emit>
  bool Expr(Emit& emit, int Depth) {
    if (!Term(emit, Depth)) return false;
    while (Peek().Kind == tkOr) {
      ++FPos;
      if (!Term(emit, Depth)) return false;
      emit(1, 0);
    }
    return true;
  }
  template <class Emit>
  bool Term(Emit& emit, int Depth) {
    if (!Factor(emit, Depth)) return false;
    for (;;) {
      const TTokKind k = Peek().Kind;
      if (k == tkAnd) {
        ++FPos;
      } else if (k != tkWord && k != tkNot && k != tkOpen) {
        // "or", ")" and the end close the term. A word, "not" or "(" starts another factor with
        // nothing consumed, which makes "a b" mean "a and b".
        return true;
      }
      if (!Factor(emit, Depth)) return false;
      emit(0, 0);
    }
  }
  template <class Emit>
  bool Factor(Emit& emit, int Depth) {
    if (Depth >= kMaxDepth) return Fail(u"expression nested too deeply");
    const TTok& t = Peek();
    switch (t.Kind) {
      case tkNot:
        ++FPos;
        if (!Factor(emit, Depth + 1)) return false;
        emit(2, 0);
        return true;
      case tkOpen:
        ++FPos;
        if (!Expr(emit, Depth + 1)) return false;
        if (Peek().Kind != tkClose)
          return Fail(u"\")\" expected at position " + IntToStr(Peek().Pos));
        ++FPos;
        return true;
      case tkWord:
        FWords.push_back(t.Text);
        ++FPos;
        // The operand is the index of the word just added; a word used twice gets two entries.
        emit(3, FWords.size() - 1);
        return true;
      default:
        return Fail(u"word expected at position " + IntToStr(t.Pos));
    }
  }

  std::vector<TTok> FToks;
  std::size_t FPos = 0;
  std::vector<String>& FWords;
  String& FError;
};

bool TBoolFilter::Compile(StringView Expr) {
  FCode.clear();
  FWords.clear();
  FError.clear();
  TBoolFilterParser p(Scan(Expr), FWords, FError);
  const bool ok = p.Run([this](int What, std::size_t Word) {
    // The order must match the numbers given to emit: 0 and, 1 or, 2 not, 3 word.
    static constexpr TOpKind kinds[] = {okAnd, okOr, okNot, okWord};
    FCode.push_back({kinds[What], Word});
  });
  if (!ok) {
    // A failed compile leaves no partial code behind, only the message in FError.
    FCode.clear();
    FWords.clear();
  }
  return ok;
}

}  // namespace kyt::detail
