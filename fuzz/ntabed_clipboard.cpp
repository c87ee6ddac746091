// The table editor's clipboard reader on arbitrary text: Extract from Clipboard into an editor
// and the block size of GetClipMatrixSize. The scan must end, stay within the block it reports
// (the selection it leaves covers every cell it wrote) and count at least one row per number
// row; the scan of the text's bytes must find what the scan of its characters does.
#include <algorithm>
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
  ed->SetSelection({2, 1, 2, 1});
  ed->PopupMenuClickExtClip(nullptr);
  const TGridRect sel = ed->Selection();
  if (sel.Left != 2 || sel.Top != 1 || sel.Right < 2 || sel.Bottom < 1) __builtin_trap();
  if (scan.Found && (sel.Right - 2 != scan.MaxCol || sel.Bottom - 1 != scan.MaxRow))
    __builtin_trap();
  return 0;
}
