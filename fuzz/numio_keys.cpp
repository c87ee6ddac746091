// The number edit box (TNumIO) on a shown form, fed an arbitrary sequence of keys and of the
// program's writes (see fuzz/numio_keys_common.h for the input), over every input format,
// separator setting and number of fixed decimals. After every action the text is a number of
// the format and the setting, or the beginning of one, and Value is the number it shows.
// After a key: a refused key (it beeps) fires no OnChange and keeps the last valid text, and
// when the box showed the text of the last key it shows that text again; in itFixPoint
// Delete or Backspace of the separator alone is refused.
#include "controls/KYT_NumIO.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/numio_keys_common.h"

namespace {

using namespace kyt;

void TypeKey(THeadlessBackend& Desk, const fuzz::TFuzzKey& K) {
  switch (K.Kind) {
    case fuzz::TKeyKind::Typed:
      Desk.TypeText(String(1, K.C));
      break;
    case fuzz::TKeyKind::Pad:
      // The pad's keys type their character on a US keyboard (the decimal key a point).
      Desk.KeyDown(K.Key);
      Desk.Character(K.C);
      Desk.KeyUp(K.Key);
      break;
    case fuzz::TKeyKind::Plain:
      // Backspace is a character of the edit.
      if (K.Key == VK_BACK) {
        Desk.TypeText(u"\b");
      } else {
        Desk.PressKey(K.Key, K.Shift);
      }
      break;
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const fuzz::TFuzzSettings s = fuzz::SettingsOf(Data[0], Data[1]);
  const fuzz::TLocaleSeparator locale(s.Locale);
  int changes = 0;
  auto box = fuzz::NewBox<TNumIO>(s, changes);
  TNumIO& n = *box;
  THeadlessBackend& desk = HeadlessBackend();
  // The box shows the text of the last key (no program write since).
  bool settled = false;
  auto key = [&](const fuzz::TFuzzKey& K) {
    const String before = n.Text(), lastValid = n.LastValidText();
    const Integer selStart = n.SelStart(), selLength = n.SelLength();
    const int changesBefore = changes;
    const std::size_t beeps = desk.BeepLog().size();
    TypeKey(desk, K);
    fuzz::CheckShown(n, s.Format, false);
    const bool refused = desk.BeepLog().size() > beeps;
    if (refused) {
      fuzz::Expect(changes == changesBefore);
      fuzz::Expect(n.LastValidText() == lastValid);
      if (settled) fuzz::Expect(n.Text() == before);
    }
    if (s.Format == itFixPoint && K.Kind == fuzz::TKeyKind::Plain && K.Shift.Empty() &&
        (K.Key == VK_DELETE || K.Key == VK_BACK)) {
      Integer b0 = selStart, e0 = selStart + selLength;
      if (selLength == 0) {
        b0 = K.Key == VK_DELETE ? selStart : selStart - 1;
        e0 = b0 + 1;
      }
      if (fuzz::DeletesTheSeparatorAlone(before, b0, e0, n.DecPlaceSep())) {
        fuzz::Expect(refused);
        fuzz::Expect(changes == changesBefore);
        if (settled) fuzz::Expect(n.Text() == before);
      }
    }
    if (K.Key == VK_DECIMAL && settled && selLength == 0 && selStart == Length(before) &&
        fuzz::TakesPadSeparator(before, s.Format, n.DecPlaceSep()))
      fuzz::Expect(n.Text() == before + fuzz::PadSeparator(n.DecPlaceSep(), K.C));
    // A key that went through the check (taken or refused) leaves the text of the last key.
    if (refused || changes != changesBefore) settled = true;
  };
  auto select = [&](Integer Start, Integer Length) {
    n.SetSelStart(Start);
    n.SetSelLength(Length);
  };
  auto done = [&](fuzz::TProgramAction A) {
    if (A != fuzz::paSelect) settled = false;
    fuzz::CheckShown(n, s.Format, false);
  };
  fuzz::RunActions(box, Data, Size, key, select, done);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
