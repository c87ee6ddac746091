// TCustomMemo: several lines of text, laid out in rows, with Lines kept in step.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/controls/measure.h"
#include "platform/controls/rowblocks.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {
// Blank pixels between the client area's edges and the text.
constexpr Integer kMarginX = 2;
constexpr Integer kMarginY = 1;

bool IsBlank(Char C) {
  return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n';
}

// A == B, compared in blocks (String's own comparison goes a code unit at a time, and the
// rows are checked against the text at every caret move and paint).
bool Equal(const String& A, const String& B) {
  return A.size() == B.size() && detail::CommonRun(A.data(), B.data(), A.size(), 1) == A.size();
}

// Sets a flag for its lifetime.
struct TFlagScope {
  bool& Flag;
  explicit TFlagScope(bool& F) : Flag(F) { Flag = true; }
  ~TFlagScope() { Flag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;
};

// Whether Pos ends a line of T (the text's end or a line break).
bool IsLineEnd(const TTextBuffer& T, Integer Pos) {
  return Pos >= static_cast<Integer>(T.size()) || T[static_cast<std::size_t>(Pos)] == u'\r' ||
         T[static_cast<std::size_t>(Pos)] == u'\n';
}

// Whether Pos starts a line of T (the text's start or just after a break).
bool IsLineStart(const TTextBuffer& T, Integer Pos) {
  return Pos == 0 || T[static_cast<std::size_t>(Pos - 1)] == u'\r' ||
         T[static_cast<std::size_t>(Pos - 1)] == u'\n';
}
}  // namespace

// A character's advance, and the tab stops' distance, as TextWidthOf measures them: a width is
// the sum of its characters' advances, a TAB going on to the next tab stop.
struct TCustomMemo::TAdvances {
  std::array<Integer, 256> Low;                // code units below 256 (-1: not measured yet)
  std::unordered_map<char32_t, Integer> High;  // the others by code point (a lone half by itself)
  Integer Tab = -1;
  TAdvances() { Low.fill(-1); }
};

// The rows of the layout, in blocks (see rowblocks.h).
class TCustomMemo::TRows : public detail::TRowBlocks<TRow> {};

// The lengths of the lines of Lines, each with the break after it, while the text is the lines
// joined: in blocks of at most kMax lines, each with its sum, so that the length of the text
// before a line (the blocks before its block, then the lines before it in its block), and a
// line added, deleted or replaced, cost blocks plus a block's lines at any place: a change far
// from the one before costs about a thousandth of a million lines, not half of them.
struct TCustomMemo::TLineLengths {
  static constexpr std::size_t kMax = 1024;
  struct TBlock {
    std::vector<Integer> Items;
    Integer Sum = 0;
  };
  std::vector<TBlock> Blocks;
  std::size_t Count = 0;  // the lines
  Integer Total = 0;      // their lengths summed

  void Clear() {
    Blocks.clear();
    Count = 0;
    Total = 0;
  }
  // A line of Length given at the end (blocks half full, so that inserts find room).
  void Add(Integer Length) {
    if (Blocks.empty() || Blocks.back().Items.size() >= kMax / 2) Blocks.emplace_back();
    Blocks.back().Items.push_back(Length);
    Blocks.back().Sum += Length;
    ++Count;
    Total += Length;
  }
  // The lengths of lines [0, I) summed.
  Integer Before(Integer I) const {
    const TPlace p = Find(I);
    if (p.Block >= Blocks.size()) return Total;
    const std::vector<Integer>& items = Blocks[p.Block].Items;
    Integer sum = p.Before;
    for (std::size_t j = 0; j < p.Index; ++j) sum += items[j];
    return sum;
  }
  // A line of Length inserted before line I (I == Count: at the end).
  void Insert(Integer I, Integer Length) {
    if (Blocks.empty()) Blocks.emplace_back();
    const TPlace p = Find(I);
    TBlock& block = Blocks[p.Block];
    block.Items.insert(block.Items.begin() + static_cast<std::ptrdiff_t>(p.Index), Length);
    block.Sum += Length;
    ++Count;
    Total += Length;
    if (block.Items.size() <= kMax) return;
    // A full block splits in halves.
    TBlock second;
    second.Items.assign(block.Items.begin() + kMax / 2, block.Items.end());
    block.Items.resize(kMax / 2);
    for (const Integer l : second.Items) second.Sum += l;
    block.Sum -= second.Sum;
    Blocks.insert(Blocks.begin() + static_cast<std::ptrdiff_t>(p.Block) + 1, std::move(second));
  }
  void Erase(Integer I) {
    const TPlace p = Find(I);
    TBlock& block = Blocks[p.Block];
    const Integer length = block.Items[p.Index];
    block.Sum -= length;
    block.Items.erase(block.Items.begin() + static_cast<std::ptrdiff_t>(p.Index));
    if (block.Items.empty()) Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(p.Block));
    --Count;
    Total -= length;
  }
  void Set(Integer I, Integer Length) {
    const TPlace p = Find(I);
    Integer& item = Blocks[p.Block].Items[p.Index];
    Blocks[p.Block].Sum += Length - item;
    Total += Length - item;
    item = Length;
  }

 private:
  // Line I's block, its place there (Count: the last block's end) and the lengths of the blocks
  // before, found from the nearer end.
  struct TPlace {
    std::size_t Block, Index;
    Integer Before;
  };
  TPlace Find(Integer I) const {
    const auto k = static_cast<std::size_t>(I);
    if (Blocks.empty()) return {0, 0, 0};
    if (k <= Count / 2) {
      TPlace p{0, k, 0};
      while (p.Block + 1 < Blocks.size() && p.Index >= Blocks[p.Block].Items.size()) {
        p.Index -= Blocks[p.Block].Items.size();
        p.Before += Blocks[p.Block++].Sum;
      }
      return p;
    }
    // From the end: the blocks from b on hold After lines, at least the Count - I from I on.
    std::size_t b = Blocks.size() - 1, after = Blocks[b].Items.size();
    Integer before = Total - Blocks[b].Sum;
    while (b > 0 && after < Count - k) {
      --b;
      after += Blocks[b].Items.size();
      before -= Blocks[b].Sum;
    }
    return {b, k - (Count - after), before};
  }
};

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner),
      FLines(std::make_unique<TStringList>()),
      FLineLengths(std::make_unique<TLineLengths>()),
      FRows(std::make_unique<TRows>()) {
  SetAutoSize(false);
  SetAutoSelect(false);  // several lines are not selected on entry
  SetBounds(0, 0, 185, 89);
  FLines->OnChange = [this](TObject*) { LinesChanged(); };
}

TCustomMemo::~TCustomMemo() {
  FLines->OnChange = nullptr;
  FLines->SetFetch(nullptr);
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  FScrollX = 0;
  Relayout();
  UpdateView();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  ShowScrollBar(SB_VERT, Value == ssVertical || Value == ssBoth);
  ShowScrollBar(SB_HORZ, Value == ssHorizontal || Value == ssBoth);
  Relayout();
  UpdateView();
}

void TCustomMemo::LinesChanged() {
  if (FToLines) return;
  // The text is the lines joined by CR LF, with one more CR LF after an empty last line: a text
  // ending in a break has no empty last line, so that break stands for the empty one. Split
  // again, it gives the lines back (see Change). One line added, deleted or replaced in lines
  // the text joins: the text changes there only, and the lines' lengths kept beside them find
  // the place (see TLineLengths).
  const TStringList::TChange& c = FLines->LastChange();
  const Integer count = FLines->Count(), n = Line().Size();
  static const String kBreak = u"\r\n";
  // The break that follows a last line S in the text.
  auto tail = [](const String& S) { return S.empty() ? kBreak : String(); };
  // A line holding a break splits into several: the text is made whole below.
  const bool plain =
      (c.Kind != TStringList::TChange::lcInserted && c.Kind != TStringList::TChange::lcReplaced) ||
      FLines->Strings(c.Index).find_first_of(u"\r\n") == String::npos;
  if (FJoined && plain && c.Kind != TStringList::TChange::lcOther) {
    TLineLengths& lengths = *FLineLengths;
    const Integer i = c.Index;
    // Where line i starts (the lines before it are the text's; not needed at the end). The
    // lengths follow the change before the text does, in case a handler of the text's change
    // changes Lines again.
    const bool atEnd = c.Kind == TStringList::TChange::lcInserted ? i == count - 1 : i == count;
    const Integer start = atEnd ? 0 : lengths.Before(i);
    if (c.Kind == TStringList::TChange::lcInserted) {
      const String& s = FLines->Strings(i);
      lengths.Insert(i, Length(s) + 2);
      if (count == 1) return LinesEdited(0, n, s + tail(s));
      if (i == count - 1) {
        const bool afterEmpty = FLines->Strings(count - 2).empty();  // its break is there
        return LinesEdited(n, 0, (afterEmpty ? String() : kBreak) + s + tail(s));
      }
      return LinesEdited(start, 0, s + kBreak);
    }
    if (c.Kind == TStringList::TChange::lcDeleted) {
      lengths.Erase(i);
      if (count == 0) return LinesEdited(0, n, String());
      if (i == count) {
        // The line, its tail, and the break before it unless the new last line's tail is that.
        const Integer gone = Length(c.Deleted) + Length(tail(c.Deleted)) +
                             (FLines->Strings(count - 1).empty() ? 0 : 2);
        return LinesEdited(n - gone, gone, String());
      }
      return LinesEdited(start, Length(c.Deleted) + 2, String());
    }
    const String& s = FLines->Strings(i);
    if (s == c.Deleted) return;
    lengths.Set(i, Length(s) + 2);
    // The last line takes its tail along.
    const bool last = i == count - 1;
    return LinesEdited(start, Length(c.Deleted) + (last ? Length(tail(c.Deleted)) : 0),
                       last ? s + tail(s) : s);
  }
  // Lines changed otherwise (in an update, say): their places in the text are not known.
  String t;
  bool breaks = false;
  FLineLengths->Clear();
  for (Integer i = 0; i < count; ++i) {
    const String& s = FLines->Strings(i);
    if (i > 0) t += kBreak;
    t += s;
    FLineLengths->Add(Length(s) + 2);
    breaks = breaks || s.find_first_of(u"\r\n") != String::npos;
  }
  if (count > 0) t += tail(FLines->Strings(count - 1));
  FJoined = true;
  if (!Equal(t, Text())) {
    const TFlagScope scope(FFromLines);
    SetText(t);
  }
  if (breaks) SplitLater();
}

void TCustomMemo::LinesEdited(Integer Start, Integer Count, const String& Value) {
  if (Count == 0 && Value.empty()) return;
  const Integer caret = Line().SelStart();
  // One edit of the text: the rows follow it when they are next used.
  Line().ReplaceRange(Start, Count, Value);
  Line().SetSelStart(caret);
  // As SetText: not modified, the view and OnChange told.
  const TFlagScope scope(FFromLines);
  SetModified(false);
  Edited(false);
  SetModified(false);
}

void TCustomMemo::Change() {
  if (!FFromLines) {
    // Lines are split from the text when they are next used, not at every key.
    SplitLater();
  }
  TCustomEdit::Change();
}

void TCustomMemo::SplitLater() {
  FJoined = false;  // the text's breaks may be CR or LF alone
  FLineLengths->Clear();
  FLines->SetFetch([this] {
    const TFlagScope scope(FToLines);
    FLines->SetText(Text());
  });
}

Integer TCustomMemo::BreakAt(Integer Pos, bool Before) const {
  const TTextBuffer& t = Line().Chars();
  const Integer n = Line().Size();
  auto at = [&](Integer i) { return i >= 0 && i < n ? t[static_cast<std::size_t>(i)] : Char(0); };
  if (!Before) {
    if (at(Pos) == u'\r') return at(Pos + 1) == u'\n' ? 2 : 1;
    return at(Pos) == u'\n' ? 1 : 0;
  }
  if (at(Pos - 1) == u'\n') return at(Pos - 2) == u'\r' ? 2 : 1;
  return at(Pos - 1) == u'\r' ? 1 : 0;
}

Integer TCustomMemo::TextWidthOf(Integer Start, Integer End) const {
  // Start is a row's start, from which the tab stops count.
  const String s =
      Line().Chars().substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(End - Start));
  const Integer tabs = s.find(u'\t') == String::npos ? 0 : detail::TabStopWidth(Font());
  return detail::TabbedTextWidth(detail::MeasureCanvas(Font()), s, tabs);
}

Integer TCustomMemo::FitEnd(Integer Row, Integer Width) const {
  if (!FAdvances) FAdvances = std::make_unique<TAdvances>();
  TAdvances& a = *FAdvances;
  const TTextBuffer& t = Line().Chars();
  const std::size_t n = t.size();
  auto measure = [&](std::size_t P, std::size_t Count) {
    return detail::MeasureCanvas(Font()).TextWidth(t.substr(P, Count));
  };
  // The width of the piece up to the character at P and that character, the piece before it
  // being X wide; Next becomes the boundary after the character (a pair taken whole).
  auto widthTo = [&](Int64 X, std::size_t P, std::size_t& Next) -> Int64 {
    const Char c = t[P];
    Next = P + 1;
    if (c < 256) {
      if (c == u'\t') {
        if (a.Tab < 0) a.Tab = detail::TabStopWidth(Font());
        return (X / a.Tab + 1) * a.Tab;
      }
      Integer& w = a.Low[c];
      if (w < 0) w = measure(P, 1);
      return X + w;
    }
    char32_t code = c;
    if (IsHighSurrogate(c) && P + 1 < n && IsLowSurrogate(t[P + 1])) {
      code = SurrogatePairCode(c, t[P + 1]);
      Next = P + 2;
    }
    const auto [it, fresh] = a.High.try_emplace(code, 0);
    if (fresh) it->second = measure(P, Next - P);
    return X + it->second;
  };
  auto p = static_cast<std::size_t>(Row);
  if (IsLineEnd(t, Row)) return Row;
  Int64 x = widthTo(0, p, p);
  while (!IsLineEnd(t, static_cast<Integer>(p))) {
    std::size_t q = 0;
    const Int64 next = widthTo(x, p, q);
    if (next > Width) break;
    p = q;
    x = next;
  }
  return static_cast<Integer>(p);
}

const TCustomMemo::TRows& TCustomMemo::Rows() const {
  const Integer width = RowsWidth();
  const bool sameLayout = FRowsValid && FRowsWidth == width;
  if (!sameLayout || FRowsVersion != Line().Version()) {
    const TEditLine::TEdit& edit = Line().LastEdit();
    if (sameLayout && edit.From == FRowsVersion && Line().Version() == edit.From + 1) {
      // One edit since the layout (a key typed, a line of Lines changed, a text set that
      // differs in one place): the rows follow it.
      Reflow(edit.Start, edit.Removed, edit.Inserted);
    } else {
      FRows->clear();
      FAdvances.reset();
      FRowWidths.clear();
      FRowWidthsKept = ScrollBarShown(SB_HORZ);
      FRoughStart = FRoughEnd = -1;
      Reflow(0, 0, Line().Size());
    }
    FRowsWidth = width;
    FRowsValid = true;
    FRowsVersion = Line().Version();
  }
  // A rough paragraph within reach of the rows shown or of the caret's row is laid out (each
  // pass either ends it or leaves it rough only beyond that reach).
  while (FRoughStart >= 0) {
    const auto rough = static_cast<std::ptrdiff_t>(FRows->FirstFrom(FRoughStart));
    const auto caretRow = static_cast<std::ptrdiff_t>(FRows->UpTo(Line().CaretPos())) - 1;
    if (rough > std::max<std::ptrdiff_t>(FTopRow, caretRow) + VisibleRows() + 1) break;
    const Integer was = FRoughStart;
    Reflow(was, 0, 0);
    if (FRoughStart == was) Reflow(was, 0, 0, true);  // no progress: the whole paragraph
  }
  return *FRows;
}

Integer TCustomMemo::RowsNow() const {
  return static_cast<Integer>(Rows().size());
}

Integer TCustomMemo::RowsWidth() const {
  return std::max(ClientWidth() - 2 * kMarginX, 1);
}

void TCustomMemo::Reflow(Integer P, Integer Removed, Integer Inserted, bool Whole) const {
  const Integer width = RowsWidth();
  const TTextBuffer& t = Line().Chars();
  TRows& rows = *FRows;
  // The text before the edit was the same up to P and from P + Removed on (in its positions).
  const Integer shift = Inserted - Removed;
  // After an edit only the lines it touched are laid out again: the rows of the lines before
  // it are kept, and those after it are kept and moved as soon as the new layout meets one of
  // them (so typing into a long text, or adding a line to it, measures only what changed).
  // A row's layout depends only on the text from its start to its line's end.
  Integer start = 0;  // where laying out starts: a row start of both texts
  if (P > 0) {
    // The row that holds the last unchanged character, or up to two rows before it in the
    // same line (a shorter word may now fit at the end of the row before); a break belongs to
    // the line it ends: its kind may change, a CR becoming CR LF.
    auto ls = static_cast<std::size_t>(P - 1);
    if (t[ls] == u'\n' && ls > 0 && t[ls - 1] == u'\r') --ls;
    std::size_t row = rows.UpTo(static_cast<Integer>(ls));
    if (row > 0) --row;
    for (int back = 0; back < 2 && row > 0 && !IsLineStart(t, rows[row].Start); ++back) --row;
    start = rows[row].Start;
  }
  // A rough paragraph the edit reaches is laid out again from its first rough row (a row start
  // laid out exactly); its rows are never taken as known.
  const Integer roughStart = FRoughStart, roughEnd = FRoughEnd;
  const bool rough = roughStart >= 0;
  if (rough && P + Removed >= roughStart && start <= roughEnd) start = std::min(start, roughStart);
  const Integer from = start;
  // What the layout met decides the rough paragraph: the old rows met at Was (-1: none, the
  // layout reached the text's end) past the paragraph, with the layout started before it, end
  // it; else it moves with the edit when it lies after it.
  auto roughMet = [&](Integer Was) {
    if (!rough) return;
    if (from <= roughStart && (Was < 0 || Was >= roughEnd)) {
      FRoughStart = FRoughEnd = -1;
    } else if (roughStart >= P + Removed) {
      FRoughStart += Inserted - Removed;
      FRoughEnd += Inserted - Removed;
    }
  };
  const std::size_t startRow = rows.FirstFrom(start);
  // The old rows of the unchanged end.
  const std::size_t tailRow = rows.FirstFrom(P + Removed);
  std::vector<TRow> fresh;  // the rows laid out again
  const Integer caret = Line().CaretPos(), visible = VisibleRows();
  Integer afterCaret = 0;  // fresh rows starting after the caret
  auto push = [&](TRow R) {
    fresh.push_back(R);
    afterCaret += R.Start > caret ? 1 : 0;
  };
  // Puts the fresh rows in place of the old rows from startRow up to (not including) Known.
  auto splice = [&](std::size_t Known) {
    if (FRowWidthsKept) {
      for (std::size_t i = startRow; i < Known; ++i)
        if (const auto w = FRowWidths.find(rows[i].Width);
            w != FRowWidths.end() && --w->second == 0)
          FRowWidths.erase(w);
      for (TRow& r : fresh) ++FRowWidths[r.Width = TextWidthOf(r.Start, r.End)];
    }
    rows.Splice(startRow, Known, fresh, shift);
  };
  // A row start that an old row start of the same kind (a line start or a wrap) in the
  // unchanged end moved to: the rows from there on are known.
  // The positions asked grow, and so does the old row looked at.
  std::size_t known = tailRow;
  auto reuseTail = [&](Integer Pos) {
    const Integer was = Pos - shift;
    while (known < rows.size() && rows[known].Start < was) ++known;
    if (known == rows.size() || rows[known].Start != was) return false;
    if (rough && was >= roughStart && was < roughEnd) return false;
    // Whether the old row started a line: the row before it ended at a line break.
    const bool lineStart = known == 0 || rows[known - 1].Next != rows[known - 1].End;
    if (lineStart != IsLineStart(t, Pos)) return false;
    roughMet(was);
    splice(known);
    return true;
  };
  // Stops laying out at the wrap at Pos, well past the edit, the caret and the rows shown, and
  // joins the old rows of the paragraph's rest with one row up to the next old row start: the
  // rest becomes the rough paragraph (when it is the one that was rough already, if any).
  auto stopAt = [&](Integer Pos) {
    if (Whole || Pos < P + Inserted || Pos <= caret || afterCaret <= visible + 2 ||
        static_cast<Integer>(startRow + fresh.size()) <= FTopRow + visible + 2)
      return false;
    // known: the first old row from Pos on (reuseTail looked for Pos), within the line.
    if (known == rows.size() || known == 0 || rows[known - 1].Next != rows[known - 1].End)
      return false;
    // The paragraph's end: that of the rough one when it lies ahead in the same paragraph.
    const bool roughAhead = rough && Pos - shift < roughEnd;
    const std::size_t last = std::min(
        rows.ForwardOver(known,
                         [&](const TRow& R) {
                           return R.Next == R.End && !(roughAhead && R.Start >= roughStart);
                         }),
        rows.size() - 1);
    const Integer paragraphEnd =
        roughAhead && rows[last].Start >= roughStart ? roughEnd : rows[last].End;
    // One rough paragraph at a time: this one, or one this layout went through.
    if (rough && (roughAhead ? paragraphEnd != roughEnd : from > roughStart)) return false;
    const Integer join = rows[known].Start + shift;
    if (join > Pos) fresh.push_back({Pos, join, join});
    splice(known);
    FRoughStart = Pos;
    FRoughEnd = paragraphEnd + shift;
    return true;
  };
  while (true) {
    if (reuseTail(start)) return;
    // Wraps the line from start into rows of at most the client width; the line's end is found
    // by the row that reaches it (a row measures only its own characters).
    Integer row = start, end = -1;
    while (FWordWrap) {
      // The longest piece that fits (at least one character), or the rest of the line.
      const Integer fit = FitEnd(row, width);
      if (IsLineEnd(t, fit)) {
        end = fit;
        break;
      }
      Integer cut = fit;
      for (Integer i = fit; i > row; --i) {
        if (IsBlank(t[static_cast<std::size_t>(i - 1)])) {
          cut = i;
          break;
        }
      }
      push({row, cut, cut});
      row = cut;
      if (reuseTail(row) || stopAt(row)) return;
    }
    if (end < 0) {
      end = start;
      while (!IsLineEnd(t, end)) ++end;
    }
    const Integer brk = BreakAt(end, false);
    push({row, end, end + brk});
    if (brk == 0) break;
    start = end + brk;
  }
  roughMet(-1);
  splice(rows.size());
}

Integer TCustomMemo::RowCount() const {
  Rows();
  if (FRoughStart >= 0) Reflow(FRoughStart, 0, 0, true);
  return static_cast<Integer>(FRows->size());
}

Integer TCustomMemo::RowOf(Integer Pos) const {
  // The last row starting at or before Pos (a position at a wrap belongs to the next row).
  return std::max(static_cast<Integer>(Rows().UpTo(Pos)) - 1, 0);
}

Integer TCustomMemo::VisibleRows() const {
  return std::max((ClientHeight() - kMarginY) / LineHeight(), 1);
}

Integer TCustomMemo::XOfPos(Integer Pos) const {
  const TRow& r = Rows()[static_cast<std::size_t>(RowOf(Pos))];
  return kMarginX - FScrollX + TextWidthOf(r.Start, std::min(Pos, r.End));
}

Integer TCustomMemo::PosInRowAt(Integer Row, Integer X) const {
  const TRow& r = Rows()[static_cast<std::size_t>(Row)];
  const Integer x = X - (kMarginX - FScrollX);
  // The row's text (positions from its start).
  const StringView s = Line().Chars().View(static_cast<std::size_t>(r.Start),
                                           static_cast<std::size_t>(r.End - r.Start));
  // The caret goes before the first character whose middle lies right of x.
  const Integer pos = r.Start + detail::LastBoundaryWhere(s, 0, r.End - r.Start, [&](Integer End) {
                        const Integer prev =
                                          TextWidthOf(r.Start, r.Start + PrevCharBoundary(s, End)),
                                      w = TextWidthOf(r.Start, r.Start + End);
                        return x >= (prev + w + 1) / 2;
                      });
  // The end of a wrapped row is the next row's start: stay before its last character there.
  if (pos == r.End && r.Next == r.End && r.End > r.Start && Row + 1 < RowsNow())
    return Line().Chars().PrevBoundary(r.End);
  return pos;
}

Integer TCustomMemo::PosAtPoint(Integer X, Integer Y) const {
  const Integer row = std::clamp(FTopRow + (Y - kMarginY) / LineHeight() - (Y < kMarginY ? 1 : 0),
                                 0, RowsNow() - 1);
  return PosInRowAt(row, X);
}

TPoint TCustomMemo::CaretPoint() const {
  const Integer pos = Line().CaretPos();
  return {XOfPos(pos), kMarginY + (RowOf(pos) - FTopRow) * LineHeight()};
}

std::size_t TCustomMemo::LineRowOf(Integer Pos) const {
  // Back over the wrapped rows before Pos's row: a wrapped row's next row starts at its end.
  return Rows().BackOver(static_cast<std::size_t>(RowOf(Pos)),
                         [](const TRow& R) { return R.Next == R.End; });
}

TPoint TCustomMemo::CaretPos() const {
  const Integer pos = Line().CaretPos();
  const std::size_t row = LineRowOf(pos);
  // The line is the number of rows before its first row that end at a line break.
  return {pos - Rows()[row].Start, static_cast<Integer>(Rows().BreaksBefore(row))};
}

void TCustomMemo::ScrollToCaret() {
  const Integer pos = Line().CaretPos();
  const Integer row = RowOf(pos), visible = VisibleRows();
  if (row < FTopRow) FTopRow = row;
  if (row >= FTopRow + visible) FTopRow = row - visible + 1;
  FTopRow = std::clamp(FTopRow, 0, std::max(RowsNow() - 1, 0));
  if (FWordWrap) {
    FScrollX = 0;
  } else {
    const TRow& r = Rows()[static_cast<std::size_t>(row)];
    const Integer area = std::max(ClientWidth() - 2 * kMarginX, 1);
    const Integer caretX = TextWidthOf(r.Start, pos);
    if (caretX - FScrollX > area - 1) FScrollX = caretX - area + 1;
    if (caretX < FScrollX) FScrollX = caretX;
  }
  UpdateScrollBars();
}

void TCustomMemo::UpdateScrollBars() {
  if (ScrollBarShown(SB_VERT)) {
    TScrollInfo v;
    v.Min = 0;
    v.Max = std::max(RowsNow() - 1, 0);
    v.Page = VisibleRows();
    v.Pos = FTopRow;
    SetScrollInfo(SB_VERT, v);
  }
  if (ScrollBarShown(SB_HORZ)) {
    // The widths are kept from a layout made while the bar is shown.
    if (!FRowWidthsKept) Relayout();
    Rows();
    const Integer widest = FRowWidths.empty() ? 0 : FRowWidths.rbegin()->first;
    TScrollInfo h;
    h.Min = 0;
    h.Max = widest + 2 * kMarginX;
    h.Page = std::max(ClientWidth(), 1);
    h.Pos = FScrollX;
    SetScrollInfo(SB_HORZ, h);
  }
}

void TCustomMemo::ScrollRowsTo(Integer Row) {
  const Integer top = std::clamp(Row, 0, std::max(RowsNow() - VisibleRows(), 0));
  if (top == FTopRow) return;
  FTopRow = top;
  UpdateScrollBars();
  // The caret moves with the text, even out of view.
  PlaceCaret();
  Invalidate();
}

void TCustomMemo::MoveTo(Integer Pos, bool Extend, bool KeepColumn) {
  if (!KeepColumn) FColumnX = -1;
  Line().MoveCaret(Pos, Extend);
  SelectionMoved();
}

void TCustomMemo::EditKeyDown(Word Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const Integer caret = Line().CaretPos();
  const Integer n = Line().Size();
  const TTextBuffer& t = Line().Chars();
  auto vertical = [&](Integer Rows) {
    if (FColumnX < 0) FColumnX = XOfPos(caret);
    const Integer row = std::clamp(RowOf(caret) + Rows, 0, RowsNow() - 1);
    MoveTo(PosInRowAt(row, FColumnX), shift, true);
  };
  switch (Key) {
    case VK_LEFT:
      if (!shift && !ctrl && SelLength() > 0) return MoveTo(SelStart(), false);
      if (ctrl) {
        Integer p = caret;
        while (p > 0 && IsBlank(t[static_cast<std::size_t>(p - 1)])) --p;
        while (p > 0 && !IsBlank(t[static_cast<std::size_t>(p - 1)])) --p;
        return MoveTo(p, shift);
      }
      return MoveTo(BreakAt(caret, true) > 0 ? caret - BreakAt(caret, true) : t.PrevBoundary(caret),
                    shift);
    case VK_RIGHT:
      if (!shift && !ctrl && SelLength() > 0) return MoveTo(SelStart() + SelLength(), false);
      if (ctrl) {
        Integer p = caret;
        while (p < n && !IsBlank(t[static_cast<std::size_t>(p)])) ++p;
        while (p < n && IsBlank(t[static_cast<std::size_t>(p)])) ++p;
        return MoveTo(p, shift);
      }
      return MoveTo(
          BreakAt(caret, false) > 0 ? caret + BreakAt(caret, false) : t.NextBoundary(caret), shift);
    case VK_HOME:
      return MoveTo(ctrl ? 0 : Rows()[static_cast<std::size_t>(RowOf(caret))].Start, shift);
    case VK_END: {
      if (ctrl) return MoveTo(n, shift);
      const Integer row = RowOf(caret);
      const TRow& r = Rows()[static_cast<std::size_t>(row)];
      // At a wrap the row's end is the next row's start: stay before its last blank.
      const bool wrapped = r.Next == r.End && row + 1 < RowsNow() && r.End > r.Start;
      return MoveTo(wrapped ? t.PrevBoundary(r.End) : r.End, shift);
    }
    case VK_UP:
      return vertical(-1);
    case VK_DOWN:
      return vertical(1);
    case VK_PRIOR:
      return vertical(-VisibleRows());
    case VK_NEXT:
      return vertical(VisibleRows());
    case VK_DELETE:
      if (shift || ReadOnly()) break;
      if (SelLength() == 0) {
        if (caret >= n) return;
        const Integer brk = BreakAt(caret, false);
        Line().MoveCaret(brk > 0 ? caret + brk : t.NextBoundary(caret), true);
      }
      FColumnX = -1;
      Line().SetSelText(String());
      return Edited(true);
    default:
      break;
  }
  TCustomEdit::EditKeyDown(Key, Shift);
}

void TCustomMemo::EditKeyPress(Char Key) {
  FColumnX = -1;
  auto insert = [&](const String& S) {
    if (ReadOnly()) return;
    if (MaxLength() > 0 && Line().Size() - SelLength() + Length(S) > MaxLength()) return;
    Line().SetSelText(S);
    Edited(true);
  };
  switch (Key) {
    case u'\r':
      if (FWantReturns) insert(u"\r\n");
      return;
    case u'\t':
      if (FWantTabs) insert(u"\t");
      return;
    case 8: {
      const Integer caret = Line().CaretPos();
      const Integer brk = BreakAt(caret, true);
      if (SelLength() == 0 && brk == 2 && !ReadOnly()) {
        Line().MoveCaret(caret - 2, true);
        Line().SetSelText(String());
        Edited(true);
        return;
      }
      break;
    }
    default:
      break;
  }
  TCustomEdit::EditKeyPress(Key);
}

void TCustomMemo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
      if (FWantTabs) Message.Result |= DLGC_WANTTAB;
      return;
    case WM_VSCROLL: {
      TWMScroll m(Message);
      const Integer page = VisibleRows();
      switch (m.ScrollCode()) {
        case SB_LINEUP:
          ScrollRowsTo(FTopRow - 1);
          break;
        case SB_LINEDOWN:
          ScrollRowsTo(FTopRow + 1);
          break;
        case SB_PAGEUP:
          ScrollRowsTo(FTopRow - page);
          break;
        case SB_PAGEDOWN:
          ScrollRowsTo(FTopRow + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollRowsTo(m.Pos());
          break;
        case SB_TOP:
          ScrollRowsTo(0);
          break;
        case SB_BOTTOM:
          ScrollRowsTo(RowCount());
          break;
        default:
          break;
      }
      return;
    }
    case WM_HSCROLL: {
      TWMScroll m(Message);
      const Integer step = detail::MeasureCanvas(Font()).TextWidth(u"x");
      const TScrollInfo info = GetScrollInfo(SB_HORZ);
      const Integer maxX = std::max(info.Max - std::max(info.Page - 1, 0), 0);
      Integer x = FScrollX;
      switch (m.ScrollCode()) {
        case SB_LINELEFT:
          x -= step;
          break;
        case SB_LINERIGHT:
          x += step;
          break;
        case SB_PAGELEFT:
          x -= ClientWidth();
          break;
        case SB_PAGERIGHT:
          x += ClientWidth();
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          x = m.Pos();
          break;
        case SB_LEFT:
          x = 0;
          break;
        case SB_RIGHT:
          x = maxX;
          break;
        default:
          return;
      }
      x = std::clamp(x, 0, maxX);
      if (x != FScrollX && !FWordWrap) {
        FScrollX = x;
        UpdateScrollBars();
        PlaceCaret();
        Invalidate();
      }
      return;
    }
    default:
      TCustomEdit::WndProc(Message);
  }
}

void TCustomMemo::PaintWindow() {
  TCanvas& c = SurfaceCanvas();
  const Integer lh = LineHeight();
  const Integer selS = SelStart(), selE = SelStart() + SelLength();
  const bool selection = ShowsSelection();
  const TTextBuffer& t = Line().Chars();
  const TRows& rows = Rows();
  const Integer x0 = kMarginX - FScrollX;
  const TRect area{kMarginX, 0, ClientWidth() - kMarginX, ClientHeight()};
  const TColor color = Enabled() ? Font().Color() : clGrayText;
  const Integer tabs = detail::TabStopWidth(Font());
  const Integer last = std::min(FTopRow + VisibleRows() + 1, static_cast<Integer>(rows.size()));
  for (Integer i = FTopRow; i < last; ++i) {
    const TRow& r = rows[static_cast<std::size_t>(i)];
    const Integer y = kMarginY + (i - FTopRow) * lh;
    const String s =
        t.substr(static_cast<std::size_t>(r.Start), static_cast<std::size_t>(r.End - r.Start));
    const Integer a = std::max(selS, r.Start), b = std::min(selE, r.End);
    // A selected line break shows as a blank of one "x" width after the row's text.
    const bool breakSelected = selS <= r.End && selE > r.End && r.Next > r.End;
    Integer left = 0, right = 0;
    if (selection && (a < b || breakSelected)) {
      left = x0 + TextWidthOf(r.Start, std::min(a, r.End));
      right = x0 + TextWidthOf(r.Start, std::max(b, a));
      if (breakSelected) right += detail::MeasureCanvas(Font()).TextWidth(u"x");
    }
    detail::DrawTextLine(c, s, x0, y, lh, area, color, left, right, tabs);
  }
}

void TCustomMemo::Resize() {
  Relayout();
  TCustomEdit::Resize();
}

void TCustomMemo::FontChanged() {
  Relayout();
  TCustomEdit::FontChanged();
}

}  // namespace kyt
