// The number edit box (TNumIO) on a shown form, fed an arbitrary sequence of keys and of the
// program's writes (see fuzz/numio_keys_common.h for the input), over every input format,
// separator setting and number of fixed decimals. After every action the text is a number of
// the format and the setting, or the beginning of one, and Value is the number it shows; in
// itFixPoint a text with a digit shows exactly its decimals. After a key: OnChange saw the Text
// and Value the box holds; a refused key (it beeps) fires no OnChange, keeps the last valid
// text, leaves nothing selected and the caret where the box's rules put it, and when the box
// showed the text of the last key it shows that text again; in itFixPoint an edit that takes
// the separator out while a decimal stays behind it (Delete or Backspace of it, a character
// typed or a text pasted over it) is refused. After a write: a value the format cannot show
// leaves Text and Value, another is shown.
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
      // The pad's keys type their character (the decimal key a point or, on some layouts, a
      // comma).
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

// Where a refused key leaves the caret (nothing selected): one left of where the edit put it,
// or in itFixPoint, after an edit that left no separator, before the separator of the text put
// back (after it when that is its first character), and after one that left two, behind it;
// within the edited text, then within the text put back.
Integer RefusedCaret(const String& Before, const fuzz::TEdit& Ed, const String& Shown,
                     TInFormat Format, TDecPSep Sep) {
  const String typed = Before.substr(0, static_cast<std::size_t>(Ed.B)) + Ed.Inserted +
                       Before.substr(static_cast<std::size_t>(Ed.E));
  Integer caret = std::max(Ed.B + Length(Ed.Inserted) - 1, 0);
  if (Format == itFixPoint) {
    Integer q = 0, separators = 0;
    for (std::size_t i = 0; i < Shown.size() && q == 0; ++i)
      if (fuzz::Admitted(Shown[i], Sep)) q = static_cast<Integer>(i) + 1;
    for (const Char c : typed) separators += fuzz::Admitted(c, Sep) ? 1 : 0;
    if (separators == 0 && q > 0) caret = q > 1 ? q - 1 : q;
    if (separators > 1) caret = q;
  }
  return std::min(std::min(caret, Length(typed)), Length(Shown));
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const fuzz::TFuzzSettings s = fuzz::SettingsOf(Data[0], Data[1]);
  const fuzz::TLocaleSeparator locale(s.Locale);
  fuzz::TChanges changes;
  auto box = fuzz::NewBox<TNumIO>(s, changes);
  TNumIO& n = *box;
  THeadlessBackend& desk = HeadlessBackend();
  const TDecPSep sep = n.DecPlaceSep();
  const Integer decimals = n.FixPointDecPlaces();
  auto shown = [&] {
    // The editing keys may empty the box, which then reads as 0.
    if (n.Text().empty()) {
      fuzz::Expect(n.Value() == 0.0);
      return;
    }
    fuzz::CheckShown(n, s.Format, false);
    if (s.Format == itFixPoint) fuzz::Expect(fuzz::HasItsDecimals(n.Text(), sep, decimals));
  };
  // The box shows the text of the last key (no program write since).
  bool settled = false;
  auto key = [&](const fuzz::TFuzzKey& K) {
    const String before = n.Text(), lastValid = n.LastValidText();
    const Integer selStart = n.SelStart(), selLength = n.SelLength();
    const int changesBefore = changes.Count;
    const std::size_t beeps = desk.BeepLog().size();
    const Char typed =
        K.Kind == fuzz::TKeyKind::Pad && K.Key == VK_DECIMAL ? fuzz::PadSeparator(sep, K.C) : K.C;
    const fuzz::TEdit ed = fuzz::EditOf(K, Length(before), selStart, selStart + selLength, typed,
                                        Clipboard().AsText());
    TypeKey(desk, K);
    shown();
    const bool refused = desk.BeepLog().size() > beeps;
    if (changes.Count != changesBefore) {
      fuzz::Expect(changes.Text == n.Text());
      fuzz::Expect(changes.Value == n.Value());
    }
    if (refused) {
      fuzz::Expect(changes.Count == changesBefore);
      fuzz::Expect(n.LastValidText() == lastValid);
      if (settled) fuzz::Expect(n.Text() == before);
      fuzz::Expect(n.SelLength() == 0);
      if (ed.Edits) fuzz::Expect(n.SelStart() == RefusedCaret(before, ed, n.Text(), s.Format, sep));
    }
    if (s.Format == itFixPoint && fuzz::MovesDecimals(before, ed, sep)) {
      fuzz::Expect(changes.Count == changesBefore);
      if (settled) fuzz::Expect(n.Text() == before);
    }
    if (K.Key == VK_DECIMAL && settled && selLength == 0 && selStart == Length(before) &&
        fuzz::TakesPadSeparator(before, s.Format, sep))
      fuzz::Expect(n.Text() == before + fuzz::PadSeparator(sep, K.C));
    // A key that went through the check (taken or refused) leaves the text of the last key.
    if (refused || changes.Count != changesBefore) settled = true;
  };
  auto select = [&](Integer Start, Integer Length) {
    n.SetSelStart(Start);
    n.SetSelLength(Length);
  };
  String beforeWrite = n.Text();
  Double valueBeforeWrite = n.Value();
  auto done = [&](fuzz::TProgramAction A, Double Written) {
    shown();
    if (A != fuzz::paSelect && A != fuzz::paClipboard) {
      settled = false;
      if (!fuzz::Writable(Written, s.Format)) {
        fuzz::Expect(n.Text() == beforeWrite);
        fuzz::Expect(n.Value() == valueBeforeWrite);
      } else {
        // itFloat writes eight decimals.
        const Integer digits = s.Format == itFloat ? 8 : decimals;
        fuzz::Expect(fuzz::ShowsWritten(n.Value(), Written, s.Format, digits, false));
      }
    }
  };
  auto mark = [&] {
    beforeWrite = n.Text();
    valueBeforeWrite = n.Value();
  };
  fuzz::RunActions(
      box, Data, Size,
      [&](const fuzz::TFuzzKey& K) {
        key(K);
        mark();
      },
      select,
      [&](fuzz::TProgramAction A, Double Written) {
        done(A, Written);
        mark();
      });
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
