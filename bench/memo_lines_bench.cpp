// A shown memo (300 x 200 pixels) edited a line or a key at a time, each change handled as a
// program or a person makes it (messages processed after each), reported per line or per key
// ("per_item", with the growth Google Benchmark fits over the sizes). The time per item must
// not grow with the number of lines or the length of the line:
// - Lines().Add: n lines added one by one to an empty memo.
// - Lines().Delete(0): the n lines deleted from the top, one by one.
// - Typing: 100 keys typed in the middle of one line of n letters and blanks.
// - Lines().SetStrings: each of the n lines replaced one by one (from the first to the last).
// - Lines().Insert in the middle: n lines inserted one by one, each in the middle of those
//   there.
// - On a memo of n lines (10^3 .. 10^6): 1000 lines inserted at the top, in the middle or at
//   the end (Add), deleted from the top, the middle or the end, or put in by SelText at the
//   text's start or end, one by one; or inserted and deleted in turn at random places.
// - Typing 100 keys at the start, in the middle and at the end of one line of n letters and
//   blanks (10^3 .. 10^6).
// - CaretPos after each of 100 caret keys, at the end of n lines or of one line of n
//   characters; and after each of 100 Ctrl+Home and Ctrl+End in turn on n lines.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"

namespace {

using namespace kyt;

struct TShownMemo {
  TForm Form;
  TMemo* Memo;
  TShownMemo() {
    Form.SetBounds(0, 0, 340, 240);
    Memo = new TMemo(&Form);
    Memo->SetBounds(0, 0, 300, 200);
    Memo->SetParent(&Form);
    Form.Show();
    Memo->SetFocus();
    Application().ProcessMessages();
  }
};

// A line of the same length at every size.
String LineText(Integer I) {
  String digits = IntToStr(I);
  return u"line " + String(7 - digits.size(), u'0') + digits;
}

void PerItem(benchmark::State& state, std::int64_t Items) {
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * Items);
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(Items), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_AddLines(benchmark::State& state) {
  const auto n = static_cast<Integer>(state.range(0));
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->Clear();
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < n; ++i) {
      m.Memo->Lines().Add(LineText(i));
      Application().ProcessMessages();
    }
  }
  PerItem(state, state.range(0));
}

// The memo filled with n lines (untimed), then Change(memo, i) for i < Changes (-1: n), each
// handled.
template <class C>
void ChangeLines(benchmark::State& state, C Change, Integer Changes = -1) {
  const auto n = static_cast<Integer>(state.range(0));
  const Integer changes = Changes < 0 ? n : Changes;
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->Lines().BeginUpdate();
    m.Memo->Lines().Clear();
    for (Integer i = 0; i < n; ++i) m.Memo->Lines().Add(LineText(i));
    m.Memo->Lines().EndUpdate();
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < changes; ++i) {
      Change(*m.Memo, i);
      Application().ProcessMessages();
    }
  }
  PerItem(state, changes);
}

template <class C>
void ChangeEachLine(benchmark::State& state, C Change) {
  ChangeLines(state, Change);
}

void BM_DeleteFirstLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer) { Memo.Lines().Delete(0); });
}

void BM_ReplaceLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer i) { Memo.Lines().SetStrings(i, LineText(-i)); });
}

void BM_InsertMiddleLines(benchmark::State& state) {
  ChangeEachLine(state, [](TMemo& Memo, Integer i) {
    Memo.Lines().Insert(Memo.Lines().Count() / 2, LineText(i));
  });
}

// 1000 changes of a memo of n lines.
template <class C>
void ChangeLinesOf(benchmark::State& state, C Change) {
  ChangeLines(state, Change, 1000);
}

void BM_InsertFirstOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer i) { Memo.Lines().Insert(0, LineText(i)); });
}

void BM_DeleteFirstOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer) { Memo.Lines().Delete(0); });
}

void BM_DeleteMiddleOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer) { Memo.Lines().Delete(Memo.Lines().Count() / 2); });
}

void BM_DeleteLastOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer) { Memo.Lines().Delete(Memo.Lines().Count() - 1); });
}

void BM_AddOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer i) { Memo.Lines().Add(LineText(i)); });
}

void BM_InsertMiddleOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer i) {
    Memo.Lines().Insert(Memo.Lines().Count() / 2, LineText(i));
  });
}

// Lines inserted and deleted in turn at random places (the same places at every size, as
// fractions of the count), so that each change lies far from the one before.
void BM_RandomPlacesOf(benchmark::State& state) {
  std::uint32_t seed = 12345;
  ChangeLinesOf(state, [seed](TMemo& Memo, Integer i) mutable {
    seed = seed * 134775813u + 1u;  // a fixed sequence of places
    const auto at = static_cast<Integer>(
        (static_cast<std::uint64_t>(seed) * static_cast<std::uint64_t>(Memo.Lines().Count())) >>
        32);
    if (i % 2 == 0) {
      Memo.Lines().Insert(at, LineText(i));
    } else {
      Memo.Lines().Delete(at);
    }
  });
}

void BM_SelTextAtStartOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer i) {
    Memo.SetSelStart(0);
    Memo.SetSelText(LineText(i) + u"\r\n");
  });
}

void BM_AppendSelTextOf(benchmark::State& state) {
  ChangeLinesOf(state, [](TMemo& Memo, Integer i) {
    Memo.SetSelStart(Length(Memo.Text()));
    Memo.SetSelText(u"\r\n" + LineText(i));
  });
}

// Words of 1 to 9 letters between blanks (a line without any blank wraps at every row's last
// character, so that one key moves every later row of it).
String WordsLine(std::size_t N) {
  String line(N, u'x');
  for (std::size_t i = 0; i < N; ++i)
    line[i] = i % 10 == 9 ? u' ' : static_cast<Char>(u'a' + i % 26);
  return line;
}

// 100 keys typed at At (0: the start, 0.5: the middle, 1: the end) of one line of n characters.
void TypeInLongLine(benchmark::State& state, double At) {
  const auto n = static_cast<std::size_t>(state.range(0));
  constexpr Integer kKeys = 100;
  const String line = WordsLine(n);
  TShownMemo m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Memo->SetText(line);
    m.Memo->SetSelStart(static_cast<Integer>(static_cast<double>(n) * At));
    Application().ProcessMessages();
    state.ResumeTiming();
    for (Integer i = 0; i < kKeys; ++i) HeadlessBackend().TypeText(u"k");
    Application().ProcessMessages();
  }
  PerItem(state, kKeys);
}

void BM_TypeInLongLine(benchmark::State& state) {
  TypeInLongLine(state, 0.5);
}

// The keys pressed in turn (with their shift state) before each CaretPos read.
struct TCaretKeys {
  Word First, Second;
  TShiftState Shift;
};
constexpr TCaretKeys kLeftRight{VK_LEFT, VK_RIGHT, {}};
const TCaretKeys kTextEnds{VK_HOME, VK_END, TShiftState{ssCtrl}};

// CaretPos after each of 100 keys (Keys' two in turn) from the end of the text: n lines
// (Lines true) or one line of n characters.
void CaretPosAfterKeys(benchmark::State& state, bool Lines, const TCaretKeys& Keys) {
  const auto n = static_cast<Integer>(state.range(0));
  constexpr Integer kKeys = 100;
  TShownMemo m;
  if (Lines) {
    m.Memo->Lines().BeginUpdate();
    for (Integer i = 0; i < n; ++i) m.Memo->Lines().Add(LineText(i));
    m.Memo->Lines().EndUpdate();
  } else {
    m.Memo->SetText(WordsLine(static_cast<std::size_t>(n)));
  }
  m.Memo->SetSelStart(Length(m.Memo->Text()));
  Application().ProcessMessages();
  for (auto _ : state) {
    for (Integer i = 0; i < kKeys; ++i) {
      HeadlessBackend().PressKey(i % 2 == 0 ? Keys.First : Keys.Second, Keys.Shift);
      benchmark::DoNotOptimize(m.Memo->CaretPos());
    }
  }
  PerItem(state, kKeys);
}

void Lines(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_AddLines)->Name("Memo Lines().Add one by one/ours")->Apply(Lines);
BENCHMARK(BM_DeleteFirstLines)->Name("Memo Lines().Delete(0) one by one/ours")->Apply(Lines);
BENCHMARK(BM_ReplaceLines)->Name("Memo Lines().SetStrings one by one/ours")->Apply(Lines);
BENCHMARK(BM_InsertMiddleLines)
    ->Name("Memo Lines().Insert in the middle one by one/ours")
    ->Apply(Lines);
BENCHMARK(BM_TypeInLongLine)
    ->Name("Memo typing into one long line/ours")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

void UpToMillion(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_InsertFirstOf)->Name("Memo Lines().Insert(0) on n lines/ours")->Apply(UpToMillion);
BENCHMARK(BM_DeleteFirstOf)->Name("Memo Lines().Delete(0) on n lines/ours")->Apply(UpToMillion);
BENCHMARK(BM_InsertMiddleOf)
    ->Name("Memo Lines().Insert in the middle of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK(BM_AddOf)->Name("Memo Lines().Add on n lines/ours")->Apply(UpToMillion);
BENCHMARK(BM_DeleteMiddleOf)
    ->Name("Memo Lines().Delete in the middle of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK(BM_DeleteLastOf)
    ->Name("Memo Lines().Delete of the last of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK(BM_RandomPlacesOf)
    ->Name("Memo Lines().Insert and Delete at random places of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK(BM_SelTextAtStartOf)
    ->Name("Memo SelText put in at the start of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK(BM_AppendSelTextOf)
    ->Name("Memo SelText appended at the end of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(TypeInLongLine, Start, 0.0)
    ->Name("Memo typing at the start of one long line/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(TypeInLongLine, Middle, 0.5)
    ->Name("Memo typing in the middle of one long line/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(TypeInLongLine, End, 1.0)
    ->Name("Memo typing at the end of one long line/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(CaretPosAfterKeys, Lines, true, kLeftRight)
    ->Name("Memo CaretPos at the end of n lines/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(CaretPosAfterKeys, Characters, false, kLeftRight)
    ->Name("Memo CaretPos at the end of one line of n characters/ours")
    ->Apply(UpToMillion);
BENCHMARK_CAPTURE(CaretPosAfterKeys, TextEnds, true, kTextEnds)
    ->Name("Memo CaretPos after Ctrl+Home and Ctrl+End on n lines/ours")
    ->Apply(UpToMillion);

}  // namespace
