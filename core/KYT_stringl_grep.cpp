// TGrep: compiler of the pattern dialect into tokens and the backtracking matcher.
#include <vector>

#include "core/KYT_stringl.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {

namespace {

// ErrorText indexes this table with the codes of TGrepErrorCode, so the order here and in the enum
// must change together.
const char16_t* const kGrepErrors[] = {
    u"no errors",
    u"reg.exp. must not start with $, *, ?, or +",
    u"circumflex not allowed here",
    u"no character allowed after end of line",
    u"empty set",
    u"circumflex has to be quoted in set",
    u"mismatch of set brackets",
    u"minus not allowed here",
    u"mismatch of group brackets",
    u"*, ?, + have to be applied to groups or sets only",
    u"too many tokens (at most 64)",
    u"literal too long (at most 255 characters)",
    u"set character above code 255",
};
// The codes of LastError: indexes into kGrepErrors.
enum TGrepErrorCode : Integer {
  kErrNone = 0,
  kErrBadStart = 1,          // $, *, ? or + opens the pattern
  kErrCircumflexHere = 2,    // ^ after the start
  kErrAfterEndOfLine = 3,    // anything after $
  kErrEmptySet = 4,          // []
  kErrCircumflexInSet = 5,   // ^ inside a set after its first character
  kErrSetBrackets = 6,       // ] without [
  kErrMinusHere = 7,         // - opening a set or right after one
  kErrGroupBrackets = 8,     // ) without (
  kErrQuantifierTarget = 9,  // *, ? or + applied to '^' or to an item already quantified
  kErrTooManyTokens = 10,    // more than MaxGrepTokens
  kErrLiteralTooLong = 11,   // a literal or group of more than kMaxLiteral characters
  kErrSetCharTooHigh = 12,   // a set character above code 255
};
// String characters are stored in Params from index 1 on, so 255 of them end at index 255, which
// is also the highest character code a set can mark.
constexpr Integer kMaxLiteral = 255;

// Anything but * and + is taken for ?, so callers ask IsQuantifier first.
TGrepTokenAct QuantifierAction(Char c) {
  return c == u'*' ? taMult0 : c == u'+' ? taMult1 : taOpti;
}

bool IsQuantifier(Char c) {
  return c == u'*' || c == u'+' || c == u'?';
}

// Builds the token list; stops at the first error, which it returns (0 for none).
class TGrepCompiler {
 public:
  // The list and its count belong to the caller and are written in place; after an error they hold
  // the tokens made up to that point.
  TGrepCompiler(TRegExp& Tokens, Integer& Count) : T(Tokens), N(Count) {}

  // The pattern is read once, each character being judged by the current state. Helpers report
  // failure through Err, which ends the loop, so a state assigned after a failed New is never
  // acted on. For example "ab*[0-9]$" becomes the literal "a", a taMult0 token for "b", a set and
  // taEol.
  Integer Run(const String& pat) {
    N = 0;
    // ValidFrom outlives a search and MatchString reports the one of token 1, so positions found
    // with an earlier pattern must be cleared.
    for (TGrepToken& t : T) {
      t.NumChars = 0;
      t.ValidFrom = 0;
    }
    // Where the compiler stands in the pattern.
    enum TState {
      stStart,       // nothing compiled yet
      stAfterItem,   // after a literal, '.', '^' or a quantifier applied to one of them
      stSetFirst,    // right after '[' (a leading '^' negates the set)
      stInSet,       // inside a set
      stAfterSet,    // after ']'
      stInGroup,     // inside '(' .. ')'
      stAfterGroup,  // after ')'
      stAfterEol,    // after '$': nothing may follow
    } state = stStart;
    bool negate = false;
    // The latest single character of the set, from which a following minus starts its range.
    Char last = u'A';
    const std::size_t len = pat.size();
    std::size_t i = 0;
    // The character after the current one, consumed too; a pattern that ends right after a
    // backslash or a range minus takes that character itself.
    auto next = [&](Char self) -> Char { return i < len ? pat[i++] : self; };
    while (i < len && Err == 0) {
      Char ch = pat[i++];
      switch (state) {
        case stStart:
          if (ch == u'$' || IsQuantifier(ch))
            Err = kErrBadStart;
          else if (ch == u'(')
            NewGroup(), state = stInGroup;
          else if (ch == u')')
            Err = kErrGroupBrackets;
          else if (ch == u'.')
            New(taAnyByte), state = stAfterItem;
          else if (ch == u'[')
            NewSet(), state = stSetFirst;
          else if (ch == u'\\')
            NewLiteral(next(ch)), state = stAfterItem;
          else if (ch == u']')
            Err = kErrSetBrackets;
          else if (ch == u'^')
            New(taBol), state = stAfterItem;
          else
            NewLiteral(ch), state = stAfterItem;
          break;
        // Neighbouring literal characters are gathered in one token; a quantifier splits the last
        // of them off again in QuantifyQ1.
        case stAfterItem:
          if (ch == u'$')
            New(taEol), state = stAfterEol;
          else if (ch == u'(')
            NewGroup(), state = stInGroup;
          else if (ch == u')')
            Err = kErrGroupBrackets;
          else if (IsQuantifier(ch))
            QuantifyQ1(QuantifierAction(ch));
          else if (ch == u'.')
            New(taAnyByte);
          else if (ch == u'[')
            NewSet(), state = stSetFirst;
          else if (ch == u']')
            Err = kErrSetBrackets;
          else if (ch == u'^')
            Err = kErrCircumflexHere;
          else
            AppendOrNewLiteral(ch == u'\\' ? next(ch) : ch);
          break;
        case stSetFirst:
          // The state moves on before the character is judged, so in "[^^]" the first ^ negates
          // and the second is refused by stInSet with code 5.
          state = stInSet;
          if (ch == u'-')
            Err = kErrMinusHere;
          else if (ch == u'\\')
            last = next(ch), Mark(last);
          else if (ch == u']')
            Err = kErrEmptySet;
          else if (ch == u'^')
            negate = true;
          else
            last = ch, Mark(ch);
          break;
        case stInSet:
          if (ch == u'-') {
            Char hi = next(ch);
            Char lo = last;
            // The bounds may come in either order: "[9-0]" marks the same ten digits as "[0-9]".
            if (hi < lo) std::swap(hi, lo);
            // Mark sets Err at the first code above 255, which ends this loop as well.
            for (Integer c = lo; c <= hi && Err == 0; ++c) Mark(static_cast<Char>(c));
          } else if (ch == u'\\') {
            last = next(ch);
            Mark(last);
          } else if (ch == u']') {
            // Negation has to wait for the closing bracket, when all members are marked. It then
            // swaps marks and blanks, so "[^a]" holds the codes up to 255 except that of a.
            if (negate) {
              for (Char& e : Cur().Params) e = (e == u'*') ? u' ' : u'*';
            }
            negate = false;
            state = stAfterSet;
          } else if (ch == u'^') {
            Err = kErrCircumflexInSet;
          } else {
            last = ch;
            Mark(ch);
          }
          break;
        // A literal behind a set or group opens a new token, which keeps a group apart from what
        // follows: "(ab)cd" gives "ab" and "cd". A minus is refused after a set but is a plain
        // character after a group.
        case stAfterSet:
        case stAfterGroup:
          if (ch == u'^')
            Err = kErrCircumflexHere;
          else if (ch == u'.')
            New(taAnyByte), state = stAfterItem;
          else if (ch == u'$')
            New(taEol), state = stAfterEol;
          else if (ch == u'[')
            NewSet(), state = stSetFirst;
          else if (ch == u']')
            Err = kErrSetBrackets;
          else if (IsQuantifier(ch))
            QuantifyQ2(QuantifierAction(ch));
          else if (ch == u'(')
            NewGroup(), state = stInGroup;
          else if (ch == u')')
            Err = kErrGroupBrackets;
          else if (ch == u'\\')
            NewLiteral(next(ch)), state = stAfterItem;
          else if (ch == u'-' && state == stAfterSet)
            Err = kErrMinusHere;
          else
            NewLiteral(ch), state = stAfterItem;
          break;
        // Only ), ^ and the backslash are special between the parentheses, so "(a.b)" stands for
        // these three characters with a real dot, and *, [ or a further ( are literal too.
        case stInGroup:
          if (ch == u')')
            state = stAfterGroup;
          else if (ch == u'^')
            Err = kErrCircumflexHere;
          else
            Append(ch == u'\\' ? next(ch) : ch);
          break;
        case stAfterEol:
          Err = kErrAfterEndOfLine;
          break;
      }
    }
    return Err;
  }

 private:
  // Needs N >= 1. This holds because the states that use the current token are entered only after
  // a New.
  TGrepToken& Cur() { return T[static_cast<std::size_t>(N - 1)]; }
  bool New(TGrepTokenAct a) {
    if (N >= MaxGrepTokens) {
      Err = kErrTooManyTokens;
      return false;
    }
    ++N;
    Cur().Action = a;
    // NumChars tells the matcher what an item consists of, also once it is quantified: above 0 it
    // is the length of a string, 0 stands for any character and -1 for a set.
    Cur().NumChars = 0;
    Cur().Params.fill(u'\0');
    return true;
  }
  void NewGroup() { New(taNormal); }
  void NewSet() {
    if (!New(taSet)) return;
    Cur().NumChars = -1;
    // For a set, Params is a table indexed by character code, with '*' for a member and a blank
    // for the rest.
    Cur().Params.fill(u' ');
  }
  void Append(Char c) {
    TGrepToken& t = Cur();
    if (t.NumChars >= kMaxLiteral) {
      Err = kErrLiteralTooLong;
      return;
    }
    // Index 0 stays unused, so the characters lie at 1..NumChars, where StringAt and PrintRegExp
    // read them.
    t.Params[static_cast<std::size_t>(++t.NumChars)] = c;
  }
  void NewLiteral(Char c) {
    if (New(taNormal)) Append(c);
  }
  void AppendOrNewLiteral(Char c) {
    if (Cur().Action == taNormal)
      Append(c);
    else
      NewLiteral(c);
  }
  void Mark(Char c) {
    // The code is used as an index into Params, so it must be tested before the write.
    if (c > 255)
      Err = kErrSetCharTooHigh;
    else
      Cur().Params[c] = u'*';
  }
  // Here a quantifier binds to one character: "abc*" becomes the literal "ab" and a taMult0 token
  // for "c". A literal of a single character is changed in place and costs no further token.
  void QuantifyQ1(TGrepTokenAct a) {
    TGrepToken& t = Cur();
    switch (t.Action) {
      case taNormal:
        if (t.NumChars == 1) {
          t.Action = a;
        } else {
          // The character is saved and taken off first, because after New the current token is the
          // new one.
          Char c = t.Params[static_cast<std::size_t>(t.NumChars)];
          t.Params[static_cast<std::size_t>(t.NumChars--)] = u'\0';
          if (New(a)) Append(c);
        }
        break;
      case taAnyByte:
        t.Action = a;
        t.NumChars = 0;
        break;
      case taSet:
        t.Action = a;
        t.NumChars = -1;
        break;
      // '^' and items that already have a quantifier end up here, so "a**" gives code 9.
      default:
        Err = kErrQuantifierTarget;
        break;
    }
  }
  // Groups and sets are quantified as a whole: "(ab)+" repeats "ab". The first quantifier changes
  // Action, so a second one reaches the error branch.
  void QuantifyQ2(TGrepTokenAct a) {
    TGrepToken& t = Cur();
    if (t.Action == taNormal)
      t.Action = a;
    else if (t.Action == taSet)
      t.Action = a, t.NumChars = -1;
    else
      Err = kErrQuantifierTarget;
  }

  TRegExp& T;
  Integer& N;
  Integer Err = kErrNone;
};

}  // namespace

TGrep::TGrep(TComponent* AOwner) : TComponent(AOwner) {}

String TGrep::ErrorText(Integer Code) {
  // A code without an entry gives an empty text.
  if (Code < 0 || Code >= static_cast<Integer>(std::size(kGrepErrors))) return String();
  return kGrepErrors[Code];
}

void TGrep::Compile() {
  FError = 0;
  String pat = FIgnoreCase ? LowerCase(FRegExpStr) : FRegExpStr;
  // Hex escapes "\#hh", resolved after case folding; an occurrence preceded by a backslash
  // stays as written.
  Integer from = 1;
  for (;;) {
    Integer at = Pos(u"\\#", pat, from);
    if (at == 0) break;
    if (at > 1 && pat[static_cast<std::size_t>(at - 2)] == u'\\') {
      from = at + 2;
      continue;
    }
    String digits = Copy(pat, at + 2, 2);
    Integer cp = 1;
    Integer code = digits.empty() ? 0 : ScanHex(digits, cp);
    // Near the end of the pattern fewer than two characters may follow "\#", so only as many as
    // were copied are deleted.
    Delete(pat, at, 2 + Length(digits));
    Insert(String(1, static_cast<Char>(code & 0xFF)), pat, at);
    // The search resumes behind the inserted character, so it is not read as the start of another
    // escape. The compiler, however, sees it like any other pattern character.
    from = at + 1;
  }
  FError = TGrepCompiler(FregExp, FLengRegExp).Run(pat);
}

void TGrep::SetRegExp(const String& Value) {
  FRegExpStr = Value;
  Compile();
  // Pattern and tokens are already replaced when the exception is thrown; the previous ones do not
  // come back. Without FStopOnError the code is only kept in FError.
  if (FError != 0 && FStopOnError) {
    throw EKYTStringlError(u"Component \"" + Name() + u"\": error in regular expression - " +
                           ErrorText(FError));
  }
}

void TGrep::SetIgnoreCase(bool Value) {
  FIgnoreCase = Value;
  // The pattern is folded during compilation and the text during the search, so the tokens must be
  // rebuilt to agree with the flag. An error stays in FError here and does not throw.
  Compile();
}

TGrepToken TGrep::RegExpToken(Integer regix) const {
  // An index out of range gives the nearest token; with an empty list it is the first slot.
  Integer k = std::clamp(regix, 1, std::max(FLengRegExp, 1));
  return FregExp[static_cast<std::size_t>(k - 1)];
}

namespace {

// Tests on the text being matched; positions outside it hold no character.
struct TTextView {
  const String& S;
  Integer L() const { return Length(S); }
  bool Has(Integer p) const { return p >= 1 && p <= L(); }
  Char At(Integer p) const { return S[static_cast<std::size_t>(p - 1)]; }
  bool Member(const TGrepToken& t, Integer p) const {
    // Params has no entry for characters above 255, so they are members of no set, not even of a
    // negated one.
    return Has(p) && At(p) <= 255 && t.Params[At(p)] == u'*';
  }
  bool StringAt(const TGrepToken& t, Integer p) const {
    // The whole string must lie inside the text, which also keeps At within bounds in the loop.
    if (p < 1 || p + t.NumChars - 1 > L()) return false;
    for (Integer i = 1; i <= t.NumChars; ++i)
      if (At(p + i - 1) != t.Params[static_cast<std::size_t>(i)]) return false;
    return true;
  }
  // Last position of the run of members starting at p; p - 1 when there is none.
  Integer SetRunEnd(const TGrepToken& t, Integer p) const {
    while (Member(t, p)) ++p;
    return p - 1;
  }
  // Needs NumChars > 0, otherwise p would not advance. MatchFrom handles 0, any character, before
  // it comes here.
  Integer StringRunEnd(const TGrepToken& t, Integer p) const {
    while (StringAt(t, p)) p += t.NumChars;
    return p - 1;
  }
};

}  // namespace

bool TGrep::Match(Integer p, Integer k) {
  // Adds a memory of failures to MatchFrom. While a text is searched, the result for a token and
  // position is the same whichever path or start position led there, so a known failure need not
  // be explored again. Successes are not stored, since the first one ends the search.
  const Integer L = Length(FText);
  // Token 1 is tried once per start position, and positions beyond L + 1 are only reached
  // from a start position beyond the text: neither needs remembering.
  if (k < 2 || p < 1 || p > L + 1) return MatchFrom(p, k);
  // Each token from the second on has a row of L + 1 bits, one per position including the one
  // behind the text. With L = 10, token 3 at position 4 has bit 1 * 11 + 3 = 14.
  const std::size_t bit = static_cast<std::size_t>(k - 2) * static_cast<std::size_t>(L + 1) +
                          static_cast<std::size_t>(p - 1);
  if (!FFailed.empty() && (FFailed[bit / 64] >> (bit % 64) & 1) != 0) return false;
  // The table is allocated only once a search has taken many steps, so short searches do without
  // it. Failures before that are not recorded and may be computed again.
  if (FFailed.empty() && ++FSteps > 4 * static_cast<Int64>(L) + 1024) {
    const std::size_t bits =
        static_cast<std::size_t>(FLengRegExp - 1) * static_cast<std::size_t>(L + 1);
    FFailed.assign(bits / 64 + 1, 0);
  }
  const bool ok = MatchFrom(p, k);
  if (!ok && !FFailed.empty()) FFailed[bit / 64] |= std::uint64_t{1} << (bit % 64);
  return ok;
}

// The match test M(p, k) of token k at text position p.
bool TGrep::MatchFrom(Integer p, Integer k) {
  TTextView tx{FText};
  const Integer L = tx.L();
  TGrepToken& t = FregExp[static_cast<std::size_t>(k - 1)];
  // Both flags come from NumChars and matter for the quantified actions, whose Action no longer
  // tells what is repeated.
  const bool any = t.NumChars == 0;
  const bool set = t.NumChars < 0;
  // Entry test. Consuming "any character" needs a character to be there.
  bool pass = false;
  switch (t.Action) {
    case taNormal:
      pass = t.NumChars == 0 || tx.StringAt(t, p);
      break;
    case taAnyByte:
      pass = tx.Has(p);
      break;
    case taEol:
      pass = p > L && k == FLengRegExp;
      break;
    case taBol:
      pass = p == 1;
      break;
    case taSet:
      pass = L > 0 && tx.Member(t, p);
      break;
    case taMult0:
      pass = p <= L;
      break;
    case taMult1:
      pass = L > 0 && (any ? tx.Has(p) : set ? tx.Member(t, p) : tx.StringAt(t, p));
      break;
    case taOpti:
      pass = true;
      break;
  }
  if (!pass) return false;
  // Overwritten by each attempt that passes the entry test, so after a success it holds the place
  // of the token in the match.
  t.ValidFrom = p;

  // The last token has nothing left to try and fixes the end of the match. A repetition takes the
  // longest run here: "ab*" on "abbb" ends at 4.
  if (k == FLengRegExp) {
    switch (t.Action) {
      case taNormal:
        FMatchEndPos = p + t.NumChars - 1;
        break;
      case taAnyByte:
      case taSet:
        FMatchEndPos = p;
        break;
      case taEol:
        FMatchEndPos = L;
        break;
      case taBol:
        FMatchEndPos = 1;
        break;
      case taMult0:
      case taMult1:
        FMatchEndPos = any ? L : set ? tx.SetRunEnd(t, p) : tx.StringRunEnd(t, p);
        break;
      case taOpti:
        if (any)
          FMatchEndPos = p > L ? L : p;
        else if (set)
          FMatchEndPos = tx.Member(t, p) ? p : p - 1;
        else
          FMatchEndPos = tx.StringAt(t, p) ? p + t.NumChars - 1 : p - 1;
        break;
    }
    return true;
  }

  // Going through Match rather than MatchFrom lets the failure table serve each inner attempt. The
  // recursion goes one token deeper per call, so its depth is limited by the number of tokens.
  auto tryAt = [&](Integer q) { return Match(q, k + 1); };
  switch (t.Action) {
    case taNormal:
      return L >= p + t.NumChars - 1 && tryAt(p + t.NumChars);
    case taAnyByte:
    case taSet:
      return tryAt(p + 1);
    // '^' uses up no character, so the next token is tried at the same position, 1.
    case taBol:
      return tryAt(1);
    case taEol:
      return true;
    case taMult0:
    case taMult1: {
      // For taMult1 the entry test has confirmed one item, so the rest is tried behind it; taMult0
      // begins with no item taken.
      Integer e = t.Action == taMult0 ? p : (any ? p + 1 : set ? p + 1 : p + t.NumChars);
      if (any) {
        // Before the last token a repetition takes as little as possible and grows only when the
        // rest fails: "a.*b" on "axbxb" ends at 3, not at 5.
        for (;; ++e) {
          if (tryAt(e)) return true;
          if (e >= L) return false;
        }
      }
      if (set) {
        for (;;) {
          if (tryAt(e)) return true;
          if (!(e < L && tx.Member(t, e))) return false;
          ++e;
        }
      }
      for (;;) {
        if (tryAt(e)) return true;
        if (!tx.StringAt(t, e)) return false;
        e += t.NumChars;
      }
    }
    case taOpti:
      // Leaving the item out is tried first; it is consumed only if the remaining tokens fail
      // without it.
      if (tryAt(p)) return true;
      if (any) return p < L && tryAt(p + 1);
      if (set) return p < L && tx.Member(t, p) && tryAt(p + 1);
      return p + t.NumChars <= L && tx.StringAt(t, p) && tryAt(p + t.NumChars);
  }
  return false;
}

bool TGrep::MatchString(const String& Instring, Integer& MatchPos) {
  // Without tokens nothing matches and the positions are all 0.
  if (FLengRegExp == 0) {
    MatchPos = FMatchStartPos = FMatchEndPos = 0;
    return false;
  }
  const Integer start = std::max(FSrcStartPos, 1);
  const Integer L = Length(Instring);
  TGrepToken& first = FregExp[0];
  // A lone starred token is settled without a scan. An empty text succeeds here with end position
  // 0, although the entry test for taMult0 would refuse it.
  if (FLengRegExp == 1 && first.Action == taMult0) {
    if (L > 0 && L < start) {
      MatchPos = FMatchStartPos = first.ValidFrom;
      return false;
    }
    first.ValidFrom = 1;
    MatchPos = FMatchStartPos = 1;
    FMatchEndPos = L;
    return true;
  }
  // Positions found in the folded copy are reported for Instring, which needs LowerCase to keep
  // the length.
  FText = FIgnoreCase ? LowerCase(Instring) : Instring;
  FSteps = 0;
  // Recorded failures hold for one text and token list only, so they must not carry over from
  // another search. They do stay valid from one start position to the next.
  FFailed.clear();
  bool found = false;
  // The first start position that succeeds wins, so the leftmost match is reported. At least one
  // is tried, even for an empty text.
  for (Integer p = start;; ++p) {
    if (Match(p, 1)) {
      found = true;
      break;
    }
    // '^' can hold only at position 1, so later starts would be pointless.
    if (first.Action == taBol || p >= L) break;
  }
  FText.clear();
  FFailed = std::vector<std::uint64_t>();  // the memory goes with the search
  // After a failure this is merely the last start at which token 1 passed its entry test, so
  // callers must go by the result and not by MatchPos.
  MatchPos = FMatchStartPos = first.ValidFrom;
  return found;
}

void TGrep::PrintRegExp(const String& FName) const {
  // Indexed by Action, so the labels must keep the order of the TGrepTokenAct values.
  static const char16_t* const kLabels[] = {u" taNormal: ", u"taAnyByte: ", u"    taEol: ",
                                            u"    taBol: ", u"    taSet: ", u"  taMult0: ",
                                            u"  taMult1: ", u"   taOpti: "};
  auto members = [](const TGrepToken& t) {
    String s;
    for (Integer c = 0; c < 256; ++c)
      if (t.Params[static_cast<std::size_t>(c)] == u'*') s += static_cast<Char>(c);
    return s;
  };
  auto chars = [](const TGrepToken& t) {
    // String characters start at index 1; max turns the -1 of a set into an empty range.
    return String(t.Params.begin() + 1, t.Params.begin() + 1 + std::max(t.NumChars, 0));
  };
  // All lines are built and checked before the file is opened, so a refused literal leaves an
  // existing file unchanged.
  std::vector<String> lines;
  for (Integer k = 1; k <= FLengRegExp; ++k) {
    const TGrepToken& t = FregExp[static_cast<std::size_t>(k - 1)];
    String line = kLabels[t.Action];
    switch (t.Action) {
      case taNormal:
        line += chars(t);
        break;
      case taSet:
        line += members(t);
        break;
      case taMult0:
      case taMult1:
      case taOpti:
        if (t.NumChars < 0)
          line += u"(set) " + members(t);
        else if (t.NumChars > 0)
          line += u"(string) " + chars(t);
        else
          line += u"(anychar) ";
        break;
      default:
        break;
    }
    // The listing is 8-bit text without an escape: a literal the code page lacks is refused
    // before the file is touched.
    CheckCodePageText(line, u"PrintRegExp: token " + IntToStr(k));
    lines.push_back(std::move(line));
  }
  TextFile f;
  f.AssignFile(FName);
  f.Rewrite();
  for (const String& line : lines) f.WriteLn(line);
  // The listing ends with the compiler's message, "no errors" included; after an error the lines
  // above it show the tokens made before it.
  f.WriteLn(ErrorText(FError));
  f.CloseFile();
}

}  // namespace kyt
