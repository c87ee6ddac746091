// TAssocArray filled from n = 10^3, 10^4 and 10^5 entries at once: the XML reader (distinct keys,
// and every key written twice) and AddXMLAttributes. Reported per entry (items_per_second); the
// check: the time per entry at 10^5 within twice the time at 10^3.
#include <benchmark/benchmark.h>

#include "core/KYT_dstruct.h"
#include "platform/classes/streams.h"

namespace {

using namespace kyt;

String Key(Integer I) {
  return u"key number " + IntToStr(I);
}

// N attributes name="value" of distinct names.
String AttributeText(Integer N) {
  String text;
  for (Integer i = 0; i < N; ++i) text += u"k" + IntToStr(i) + u"=\"value\" ";
  return text;
}

// The XML form of n entries; with Twice each key stands in two entries (written through
// SetKeys, which does not check for repeats), the second value replacing the first on reading.
void WriteEntries(TMemoryStream& S, Integer N, bool Twice) {
  TAssocArray a;
  a.SetIgnoreCase(false);
  const Integer Keys = Twice ? N / 2 : N;
  a.AddXMLAttributes(AttributeText(N));
  for (Integer i = 0; i < N; ++i) a.SetKeys(i + 1, Key(i % Keys));
  a.WriteToXMLStream(S, true, u"B");
}

void ReadXML(benchmark::State& State, bool Twice) {
  const auto N = static_cast<Integer>(State.range(0));
  TMemoryStream s;
  WriteEntries(s, N, Twice);
  for (auto _ : State) {
    TAssocArray a;
    s.SetPosition(0);
    if (!a.ReadFromXMLStream(s, u"B")) State.SkipWithError("not read");
    benchmark::DoNotOptimize(a.NumEntries());
  }
  State.SetItemsProcessed(State.iterations() * N);
}

void BM_ReadXMLDistinctKeys(benchmark::State& State) {
  ReadXML(State, false);
}
void BM_ReadXMLEveryKeyTwice(benchmark::State& State) {
  ReadXML(State, true);
}

void BM_AddXMLAttributes(benchmark::State& State) {
  const auto N = static_cast<Integer>(State.range(0));
  const String text = AttributeText(N);
  for (auto _ : State) {
    TAssocArray a;
    benchmark::DoNotOptimize(a.AddXMLAttributes(text));
  }
  State.SetItemsProcessed(State.iterations() * N);
}

BENCHMARK(BM_ReadXMLDistinctKeys)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXMLEveryKeyTwice)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddXMLAttributes)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
