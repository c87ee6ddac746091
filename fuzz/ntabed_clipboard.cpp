// The table editor's clipboard reader on arbitrary text: Extract from Clipboard into an editor
// and the block size of GetClipMatrixSize. The scan must end, stay within the block it reports
// (the selection it leaves covers every cell it wrote, as far as the grid reaches) and count at
// least one row per number row; the scan of the text's bytes must find what the scan of its
// characters does. A text with a TAB gives one cell per TAB-separated field of each line, in
// order (worked here from the text itself): an empty field keeps its cell, a field of plain
// decimal digits is that number, "####" an invalid cell, a field of "nan", "inf" or "infinity"
// (any case, a sign before it) that value, and a field with any other letter but an exponent's
// 'e' (a word inside other text) an invalid cell. After Extract and after the editor's own Paste
// the selection and the current cell lie inside the grid, and Extract left every cell that no
// number or invalid field fell on as it was. Then cells of the editor are set from the
// input's bytes (NaN, the infinities, -0, subnormals, the largest values and any Double the bytes
// spell), and a Copy with full precision extracted into another editor gives every cell back
// (values to the bit but NaN's payload, "####" as an invalid cell).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_clip.h"
#include "fuzz/fuzz_input.h"
#include "platform/graphics/clipboard.h"

namespace {

using namespace kyt;

struct Cell {
  Integer i, j;
  Double v;
  ntabed::TClipCell Kind;
};

// The value a field of a cell word names: "nan", "inf" or "infinity" in any case, with one sign
// before it; nothing for any other field.
std::optional<Double> NamedValue(const String& Field) {
  const bool sign = !Field.empty() && (Field[0] == u'-' || Field[0] == u'+');
  String w;
  for (std::size_t k = sign ? 1 : 0; k < Field.size(); ++k)
    w +=
        Field[k] >= u'A' && Field[k] <= u'Z' ? static_cast<Char>(Field[k] - u'A' + u'a') : Field[k];
  Double v;
  if (w == u"nan")
    v = std::numeric_limits<Double>::quiet_NaN();
  else if (w == u"inf" || w == u"infinity")
    v = std::numeric_limits<Double>::infinity();
  else
    return std::nullopt;
  return Field[0] == u'-' ? -v : v;
}

// Whether a field holds an ASCII letter other than 'e' and 'E' (which may be an exponent's).
bool HasOtherLetter(const String& Field) {
  return std::any_of(Field.begin(), Field.end(), [](Char c) {
    return ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && c != u'e' && c != u'E';
  });
}

// The fields of a text with a TAB, worked from the text: its lines end at LF, CR LF or a lone
// CR, the last line end closing the last line (a line of blanks after it is none); each line
// holds one field more than it has TABs. Each cell must be the next field in order, Keep
// exactly for a field of blanks, and the number itself for a field of an optional '-' and 1 to
// 15 digits, blanks around it.
void CheckFields(const String& Text, const std::vector<Cell>& Cells) {
  std::vector<String> lines(1);
  for (std::size_t k = 0; k < Text.size(); ++k) {
    const Char c = Text[k];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && k + 1 < Text.size() && Text[k + 1] == u'\n') ++k;
      lines.emplace_back();
    } else {
      lines.back() += c == 0x2212 ? u'-' : c;
    }
  }
  if (lines.size() > 1 && lines.back().find_first_not_of(u' ') == String::npos) lines.pop_back();
  std::size_t n = 0;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const String& line = lines[j];
    std::size_t from = 0;
    for (Integer i = 0;; ++i) {
      const std::size_t tab = std::min(line.find(u'\t', from), line.size());
      String field = line.substr(from, tab - from);
      const std::size_t a = field.find_first_not_of(u' ');
      field = a == String::npos ? String() : field.substr(a, field.find_last_not_of(u' ') - a + 1);
      if (n >= Cells.size()) __builtin_trap();
      const Cell& got = Cells[n++];
      if (got.i != i || got.j != static_cast<Integer>(j)) __builtin_trap();
      if ((got.Kind == ntabed::TClipCell::Keep) != field.empty()) __builtin_trap();
      const std::size_t digits = field.size() - (!field.empty() && field[0] == u'-' ? 1 : 0);
      if (digits >= 1 && digits <= 15 &&
          std::all_of(field.end() - static_cast<std::ptrdiff_t>(digits), field.end(),
                      [](Char c) { return c >= u'0' && c <= u'9'; })) {
        double want = 0;
        for (std::size_t k = field.size() - digits; k < field.size(); ++k)
          want = want * 10 + (field[k] - u'0');
        if (field[0] == u'-') want = -want;
        if (got.Kind != ntabed::TClipCell::Number || std::memcmp(&got.v, &want, sizeof want) != 0)
          __builtin_trap();
      }
      // "####" is a cell without a valid number; "nan", "inf" and "infinity" (any case, one
      // sign before them) are the values they name when they make up the field; a field with a
      // letter other than an exponent's 'e' that is none of these words is no number (a word
      // inside other text, "xinf" or "nan1", counts for nothing).
      const std::optional<Double> named = NamedValue(field);
      if (field == u"####" || (!named && HasOtherLetter(field))) {
        if (got.Kind != ntabed::TClipCell::Invalid) __builtin_trap();
      } else if (named) {
        if (got.Kind != ntabed::TClipCell::Number ||
            !(got.v == *named || (std::isnan(got.v) && std::isnan(*named))))
          __builtin_trap();
      }
      if (tab == line.size()) break;
      from = tab + 1;
    }
  }
  if (n != Cells.size()) __builtin_trap();
}

// A value for a cell from the input's bytes: mostly the values at the edges of the Double
// range, else the Double the eight bytes at Offset spell.
Double ValueOf(const std::uint8_t* Data, std::size_t Size, std::size_t Offset, std::uint8_t Pick) {
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  constexpr Double kMax = std::numeric_limits<Double>::max();
  constexpr Double kTiny = std::numeric_limits<Double>::denorm_min();
  constexpr Double kMin = std::numeric_limits<Double>::min();
  const Double Edges[] = {std::numeric_limits<Double>::quiet_NaN(),
                          kInf,
                          -kInf,
                          -0.0,
                          0.0,
                          kTiny,
                          -kTiny,
                          kMax,
                          -kMax,
                          kMin,
                          -kMin,
                          kMin - kTiny,
                          0.1,
                          -1.0 / 3};
  if (Pick % 2 == 0 || Size < 8) return Edges[Pick / 2 % std::size(Edges)];
  Double v = 0;
  std::memcpy(&v, Data + Offset % (Size - 7), sizeof v);
  return v;
}

// A cell of the editor's table: value and state.
struct TableCell {
  Double v;
  Byte State;
  bool operator==(const TableCell& o) const {
    return std::memcmp(&v, &o.v, sizeof v) == 0 && State == o.State;
  }
};

std::vector<TableCell> CellsOf(const TNTabEd& e) {
  std::vector<TableCell> cells;
  for (Integer c = 1; c <= e.NrOfColumns(); ++c)
    for (Integer r = 1; r <= e.NrOfRows(); ++r) cells.push_back({e.Elem(c, r), e.CellState(c, r)});
  return cells;
}

// After an Extract at grid cell (GridCol, GridRow) of the fields Cells: every table cell that no
// number and no invalid field falls on (the rest of the table, and the cells of empty fields) is
// as it was, value to the bit and state.
void ExpectRestUntouched(const TNTabEd& e, const std::vector<Cell>& Cells, Integer GridCol,
                         Integer GridRow, const std::vector<TableCell>& Before) {
  const Integer c0 = GridCol - (e.AttribRowVisible() ? 1 : 0),
                r0 = GridRow - (e.AttribColVisible() ? 1 : 0);
  const Integer nc = e.NrOfColumns(), nr = e.NrOfRows();
  std::vector<bool> written(static_cast<std::size_t>(nc * nr), false);
  for (const Cell& k : Cells) {
    const Integer c = c0 + k.i, r = r0 + k.j;
    if (k.Kind != ntabed::TClipCell::Keep && c >= 1 && c <= nc && r >= 1 && r <= nr)
      written[static_cast<std::size_t>((c - 1) * nr + (r - 1))] = true;
  }
  const std::vector<TableCell> After = CellsOf(e);
  if (After.size() != Before.size()) __builtin_trap();
  for (std::size_t k = 0; k < After.size(); ++k)
    if (!written[k] && !(After[k] == Before[k])) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TNTabEd* ed = [] {
    auto* e = new TNTabEd();
    e->Redimension(8, 8);
    return e;
  }();
  const String s = fuzz::TextOf(Data, Size);
  Integer maxCol = -1, maxRow = -1;
  const ntabed::TClipScan scan = ntabed::ScanClipText(
      ntabed::PrepareClipText(s, true), [&](Integer i, Integer j, Double, ntabed::TClipCell) {
        if (i < 0 || j < 0) __builtin_trap();
        maxCol = std::max(maxCol, i);
        maxRow = std::max(maxRow, j);
      });
  if (scan.MaxCol != maxCol || scan.MaxRow != maxRow) __builtin_trap();
  if (scan.Found && scan.NRows < scan.MaxRow + 1) __builtin_trap();

  // The scan of the prepared bytes (ASCII texts) stores the same cells with the same values
  // (bit for bit) and finds the same block as the scan of the characters.
  std::vector<Cell> chars, bytes;
  const auto onChars =
      ntabed::ScanClipText(ntabed::PrepareClipText(s, true),
                           [&](Integer i, Integer j, Double v, ntabed::TClipCell Kind) {
                             chars.push_back({i, j, v, Kind});
                           });
  std::string prepared;
  if (ntabed::PrepareClipBytes(s, true, prepared)) {
    const auto onBytes = ntabed::ScanClipText(
        std::string_view(prepared), [&](Integer i, Integer j, Double v, ntabed::TClipCell Kind) {
          bytes.push_back({i, j, v, Kind});
        });
    if (onBytes.Found != onChars.Found || onBytes.MaxCol != onChars.MaxCol ||
        onBytes.MaxRow != onChars.MaxRow || onBytes.NCols != onChars.NCols ||
        onBytes.NRows != onChars.NRows || bytes.size() != chars.size())
      __builtin_trap();
    for (std::size_t k = 0; k < bytes.size(); ++k)
      if (bytes[k].i != chars[k].i || bytes[k].j != chars[k].j || bytes[k].Kind != chars[k].Kind ||
          std::memcmp(&bytes[k].v, &chars[k].v, sizeof(Double)) != 0)
        __builtin_trap();
  } else if (std::all_of(s.begin(), s.end(), [](Char c) { return c < 0x80 || c == 0x2212; })) {
    __builtin_trap();  // an ASCII text always has its bytes
  }
  if (s.find(u'\t') != String::npos) CheckFields(s, chars);

  Clipboard().SetAsText(s);
  Integer nc = 0, nr = 0;
  const bool found = ed->GetClipMatrixSize(nc, nr);
  if (nc < 1 || nr < 1 || (!found && (nc != 1 || nr != 1))) __builtin_trap();
  // Extract at a cell picked by the input's size: the selection covers the block as far as it
  // lies in the grid, and it and the current cell stay inside the grid.
  const Integer c0 = 2 + static_cast<Integer>(Size % 8),
                r0 = 1 + static_cast<Integer>(Size / 8 % 8);
  auto inside = [](const TNTabEd& e) {
    const TGridRect g = e.Selection();
    return g.Left >= 0 && g.Left <= g.Right && g.Right < e.ColCount() && g.Top >= 0 &&
           g.Top <= g.Bottom && g.Bottom < e.RowCount() && e.Col() >= 0 && e.Col() < e.ColCount() &&
           e.Row() >= 0 && e.Row() < e.RowCount();
  };
  ed->SetSelection({c0, r0, c0, r0});
  const std::vector<TableCell> Untouched = CellsOf(*ed);
  ed->PopupMenuClickExtClip(nullptr);
  ExpectRestUntouched(*ed, chars, c0, r0, Untouched);
  const TGridRect sel = ed->Selection();
  if (!inside(*ed) || sel.Left != c0 || sel.Top != r0) __builtin_trap();
  if (scan.Found && (sel.Right != std::min(c0 + scan.MaxCol, ed->ColCount() - 1) ||
                     sel.Bottom != std::min(r0 + scan.MaxRow, ed->RowCount() - 1)))
    __builtin_trap();

  // The editor's own Copy and Paste of that block at the first cell and back: inside too.
  ed->PopupMenuClickCopy(nullptr);
  ed->SetSelection({9 - static_cast<Integer>(Size % 3), 8, 9, 8});
  ed->PopupMenuClickPaste(nullptr);
  if (!inside(*ed)) __builtin_trap();

  // Cells set from the input's bytes: every kind of value the editor can hold, and the states
  // that Copy writes as "####".
  for (Integer q = 0; q < 64 && Size > 0; ++q) {
    const std::uint8_t b = Data[static_cast<std::size_t>(q) * 7 % Size];
    if (b >= 0xC0) continue;  // the cell keeps what the pastes left
    ed->SetElem(1 + q % 8, 1 + q / 8, ValueOf(Data, Size, static_cast<std::size_t>(q) * 13, b));
    ed->SetCellState(1 + q % 8, 1 + q / 8, b % 16 == 1 ? 1 : b % 16 == 3 ? 2 : 0);
  }

  // Copy with full precision, then Extract into another editor: every cell comes back in its
  // place, a number as the same Double (to the bit; NaN as a NaN), a cell written as "####"
  // invalid.
  static TNTabEd* back = [] {
    auto* e = new TNTabEd();
    e->Redimension(8, 8);
    return e;
  }();
  for (Integer c = 1; c <= 8; ++c)
    for (Integer r = 1; r <= 8; ++r) {
      back->SetElem(c, r, -7.0);
      back->SetCellState(c, r, 0);
    }
  ed->SetClipboardUseFullPrec(true);
  ed->PopupMenuClickSelAll(nullptr);
  ed->PopupMenuClickCopy(nullptr);
  back->SetSelection({2, 1, 2, 1});
  back->PopupMenuClickExtClip(nullptr);
  if (!inside(*back) || back->Selection() != TGridRect{2, 1, 9, 8}) __builtin_trap();
  for (Integer c = 1; c <= 8; ++c)
    for (Integer r = 1; r <= 8; ++r) {
      const Double v = ed->Elem(c, r), w = back->Elem(c, r);
      if ((ed->CellState(c, r) & 3) != 0) {
        if (back->CellState(c, r) != 1 || w != -7.0) __builtin_trap();
      } else if (back->CellState(c, r) != 0 ||
                 !(std::memcmp(&v, &w, sizeof v) == 0 || (std::isnan(v) && std::isnan(w)))) {
        __builtin_trap();
      }
    }
  return 0;
}
