// The table editor over a table of 10^5 rows and 20 columns, beside plain loops that format or
// parse the same numbers with std::to_chars / std::from_chars.
// - Repaint after a scroll: every iteration moves the view one row down (wrapping) and paints
//   the editor (900 x 600 pixels, about 24 rows of 20 columns visible); the peer formats the
//   visible cells' numbers with to_chars (fixed, 3 decimals) into a buffer.
// - Copy of the whole table: the clipboard text of all 2 * 10^6 cells (full precision); the
//   peer writes the same numbers with to_chars (scientific, 13 decimals), TAB and CR LF.
// - Extract of a 10^5-line clipboard text of 20 numbers a line into the table; the peer parses
//   the same bytes with from_chars.
// - FixedForm (3 decimals) and ExponentForm (width 22: 13 decimals) of 10^5 of the table's
//   numbers, beside to_chars in the fixed and scientific forms with as many decimals.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/numtext.h"

namespace {

using namespace kyt;

constexpr Integer kCols = 20, kRows = 100000;

Double CellValue(Integer c, Integer r) {
  return static_cast<Double>((Int64{c} * 7919 + Int64{r} * 104729) % 100003) / 97.0 - 500.0;
}

void FillTable(TNTabEd& e) {
  e.SetSuppressPaint(true);
  e.Redimension(kCols, kRows);
  TMatrix& m = *e.Data->NumericData();
  for (Integer c = 1; c <= kCols; ++c)
    for (Integer r = 1; r <= kRows; ++r) m.SetVal(c, r, CellValue(c, r));
  e.SetSuppressPaint(false);
}

// The text of the table's numbers, 20 to a line, as a spreadsheet would copy them.
std::string TableText8() {
  std::string s;
  char buf[64];
  for (Integer r = 1; r <= kRows; ++r) {
    for (Integer c = 1; c <= kCols; ++c) {
      const auto res =
          std::to_chars(buf, buf + sizeof buf, CellValue(c, r), std::chars_format::fixed, 3);
      s.append(buf, static_cast<std::size_t>(res.ptr - buf));
      s += c < kCols ? '\t' : '\r';
    }
    s += '\n';
  }
  return s;
}

void BM_RepaintAfterScroll(benchmark::State& state) {
  TForm form;
  form.SetBounds(0, 0, 920, 620);
  auto* e = new TNTabEd(&form);
  e->SetParent(&form);
  e->SetBounds(0, 0, 900, 600);
  FillTable(*e);
  form.Show();
  Application().ProcessMessages();
  Integer top = 1;
  for (auto _ : state) {
    top = top + 1 < kRows - 30 ? top + 1 : 1;
    e->SetTopRow(top);
    e->Repaint();
    HeadlessBackend().ClearPresentLog();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepaintAfterScroll)
    ->Name("NTabEd repaint after scroll 100000 x 20/ours")
    ->Unit(benchmark::kMicrosecond);

void BM_FormatVisibleCells(benchmark::State& state) {
  char buf[64];
  Integer top = 1;
  std::size_t total = 0;
  for (auto _ : state) {
    top = top + 1 < kRows - 30 ? top + 1 : 1;
    for (Integer r = top; r < top + 24; ++r)
      for (Integer c = 1; c <= 13; ++c) {
        const auto res =
            std::to_chars(buf, buf + sizeof buf, CellValue(c, r), std::chars_format::fixed, 3);
        total += static_cast<std::size_t>(res.ptr - buf);
      }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatVisibleCells)
    ->Name("NTabEd repaint after scroll 100000 x 20/peer:to_chars")
    ->Unit(benchmark::kMicrosecond);

void BM_CopyWholeTable(benchmark::State& state) {
  TNTabEd e;
  FillTable(e);
  e.PopupMenuClickSelAll(nullptr);
  for (auto _ : state) {
    e.PopupMenuClickCopy(nullptr);
    // The text read where the clipboard holds it: AsText would time a copy of its 92 MB.
    Clipboard().ReadText([](StringView Text) { benchmark::DoNotOptimize(Text.size()); });
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_CopyWholeTable)->Name("NTabEd copy 100000 x 20/ours")->Unit(benchmark::kMillisecond);

void BM_ToCharsTable(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    char buf[64];
    for (Integer r = 1; r <= kRows; ++r) {
      s += ' ';
      for (Integer c = 1; c <= kCols; ++c) {
        const auto res = std::to_chars(buf, buf + sizeof buf, CellValue(c, r),
                                       std::chars_format::scientific, 13);
        s.append(buf, static_cast<std::size_t>(res.ptr - buf));
        s += c < kCols ? '\t' : '\r';
      }
      s += '\n';
    }
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_ToCharsTable)
    ->Name("NTabEd copy 100000 x 20/peer:to_chars")
    ->Unit(benchmark::kMillisecond);

void BM_ExtractLines(benchmark::State& state) {
  TNTabEd e;
  FillTable(e);
  const String text = Utf8ToString(TableText8());
  for (auto _ : state) {
    // Putting the text on the clipboard (a copy of 36 MB) is not part of the extraction, nor of
    // the peer's work, which reads the text where it stands.
    state.PauseTiming();
    Clipboard().SetAsText(text);
    e.SetSelection({2, 1, 2, 1});
    state.ResumeTiming();
    e.PopupMenuClickExtClip(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_ExtractLines)->Name("NTabEd extract 100000 lines/ours")->Unit(benchmark::kMillisecond);

void BM_FromCharsLines(benchmark::State& state) {
  const std::string text = TableText8();
  std::vector<double> cells(static_cast<std::size_t>(kCols) * kRows);
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t k = 0;
    while (p < end && k < cells.size()) {
      while (p < end && (*p == '\t' || *p == '\r' || *p == '\n' || *p == ' ')) ++p;
      const auto res = std::from_chars(p, end, cells[k]);
      p = res.ptr == p ? p + 1 : res.ptr;
      ++k;
    }
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_FromCharsLines)
    ->Name("NTabEd extract 100000 lines/peer:from_chars")
    ->Unit(benchmark::kMillisecond);

// The numbers formatted one by one: the table's values of column 1 + i % 20, row 1 + i / 20.
constexpr Integer kFormatCount = 100000;

template <class Format>
void FormatNumbers(benchmark::State& state, Format&& format) {
  std::size_t total = 0;
  for (auto _ : state) {
    for (Integer i = 0; i < kFormatCount; ++i)
      total += format(CellValue(1 + i % kCols, 1 + i / kCols));
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kFormatCount);
}

std::size_t ToChars(Double v, std::chars_format form, int decimals) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, form, decimals);
  return static_cast<std::size_t>(res.ptr - buf);
}

void BM_FixedForm(benchmark::State& state) {
  FormatNumbers(state, [](Double v) { return FixedForm(v, 1, 3).size(); });
}
BENCHMARK(BM_FixedForm)->Name("FixedForm 3 decimals/ours")->Unit(benchmark::kMillisecond);

void BM_FixedToChars(benchmark::State& state) {
  FormatNumbers(state, [](Double v) { return ToChars(v, std::chars_format::fixed, 3); });
}
BENCHMARK(BM_FixedToChars)
    ->Name("FixedForm 3 decimals/peer:to_chars")
    ->Unit(benchmark::kMillisecond);

void BM_ExponentForm(benchmark::State& state) {
  FormatNumbers(state, [](Double v) { return ExponentForm(v, 22).size(); });
}
BENCHMARK(BM_ExponentForm)->Name("ExponentForm width 22/ours")->Unit(benchmark::kMillisecond);

void BM_ExponentToChars(benchmark::State& state) {
  FormatNumbers(state, [](Double v) { return ToChars(v, std::chars_format::scientific, 13); });
}
BENCHMARK(BM_ExponentToChars)
    ->Name("ExponentForm width 22/peer:to_chars")
    ->Unit(benchmark::kMillisecond);

}  // namespace
