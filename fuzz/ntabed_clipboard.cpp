// The table editor's clipboard reader on arbitrary text: Extract from Clipboard into an editor
// and the block size of GetClipMatrixSize. The scan must end, stay within the block it reports
// (the selection it leaves covers every cell it wrote, as far as the grid reaches) and count at
// least one row per number row; the scan of the text's bytes must find what the scan of its
// characters does. After Extract and after the editor's own Paste the selection and the current
// cell lie inside the grid; a Copy with full precision extracted into another editor gives every
// cell back (values to the bit but NaN's payload, "####" as an invalid cell).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_clip.h"
#include "fuzz/fuzz_input.h"
#include "platform/graphics/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kyt;
  static TNTabEd* ed = [] {
    auto* e = new TNTabEd();
    e->Redimension(8, 8);
    return e;
  }();
  const String s = fuzz::TextOf(Data, Size);
  Integer maxCol = -1, maxRow = -1;
  const ntabed::TClipScan scan = ntabed::ScanClipText(ntabed::PrepareClipText(s, true),
                                                      [&](Integer i, Integer j, Double, bool) {
                                                        if (i < 0 || j < 0) __builtin_trap();
                                                        maxCol = std::max(maxCol, i);
                                                        maxRow = std::max(maxRow, j);
                                                      });
  if (scan.MaxCol != maxCol || scan.MaxRow != maxRow) __builtin_trap();
  if (scan.Found && scan.NRows < scan.MaxRow + 1) __builtin_trap();

  // The scan of the prepared bytes (ASCII texts) stores the same cells with the same values
  // (bit for bit) and finds the same block as the scan of the characters.
  struct Cell {
    Integer i, j;
    Double v;
    bool Invalid;
  };
  std::vector<Cell> chars, bytes;
  const auto onChars = ntabed::ScanClipText(ntabed::PrepareClipText(s, true),
                                            [&](Integer i, Integer j, Double v, bool Invalid) {
                                              chars.push_back({i, j, v, Invalid});
                                            });
  std::string prepared;
  if (ntabed::PrepareClipBytes(s, true, prepared)) {
    const auto onBytes = ntabed::ScanClipText(std::string_view(prepared),
                                              [&](Integer i, Integer j, Double v, bool Invalid) {
                                                bytes.push_back({i, j, v, Invalid});
                                              });
    if (onBytes.Found != onChars.Found || onBytes.MaxCol != onChars.MaxCol ||
        onBytes.MaxRow != onChars.MaxRow || onBytes.NCols != onChars.NCols ||
        onBytes.NRows != onChars.NRows || bytes.size() != chars.size())
      __builtin_trap();
    for (std::size_t k = 0; k < bytes.size(); ++k)
      if (bytes[k].i != chars[k].i || bytes[k].j != chars[k].j ||
          bytes[k].Invalid != chars[k].Invalid ||
          std::memcmp(&bytes[k].v, &chars[k].v, sizeof(Double)) != 0)
        __builtin_trap();
  } else if (std::all_of(s.begin(), s.end(), [](Char c) { return c < 0x80; })) {
    __builtin_trap();  // an ASCII text always has its bytes
  }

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
  ed->PopupMenuClickExtClip(nullptr);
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

  // Copy with full precision, then Extract into another editor: every cell comes back in its
  // place, a number as the same Double (NaN as a NaN), a cell written as "####" invalid.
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
      } else if (back->CellState(c, r) != 0 || !(v == w || (std::isnan(v) && std::isnan(w)))) {
        __builtin_trap();
      }
    }
  return 0;
}
