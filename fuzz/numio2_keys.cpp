// The self-drawn number entry (TNumIO2) on a shown form, fed an arbitrary sequence of keys and
// of the program's writes (see fuzz/numio_keys_common.h for the input), over every input
// format, separator setting and number of fixed decimals. After every action the text is a
// number of the format and the setting, or the beginning of one (or a sign alone, which the
// field takes under every format as 0), and Value is the number it shows; in itFixPoint a text
// with a digit shows exactly its decimals. After a key: OnChange saw the Text and Value the field
// holds; a refused key (it beeps) fires no OnChange and leaves the text, the caret and the
// selection as they were (a second separator typed in itFixPoint moves the caret behind the
// first); in itFixPoint an edit that takes the separator out while a decimal stays behind it
// (Delete or Backspace of it, a character typed or a text pasted over it) is refused, except
// behind a sign alone with zeros only behind it (the sign then stays alone). After a
// write: a value the format cannot show leaves Text and Value, another is shown.
#include "controls/KYT_NumIO.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/numio_keys_common.h"

namespace {

using namespace kyt;

// The character a key enters in the field: its own, shifted where it types a shifted one, the
// pad's decimal key the separator the setting admits (the comma under dsBoth).
Char FieldCharacter(const fuzz::TFuzzKey& K, TDecPSep Sep) {
  if (K.Key == VK_DECIMAL) return fuzz::PadSeparator(Sep, u',');
  return K.C;
}

bool Shifted(Char C) {
  return C == u'$' || C == u'%' || C == u'&' || C == u'(' || C == u'*' || C == u'_';
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const fuzz::TFuzzSettings s = fuzz::SettingsOf(Data[0], Data[1]);
  const fuzz::TLocaleSeparator locale(s.Locale);
  fuzz::TChanges changes;
  auto field = fuzz::NewBox<TNumIO2>(s, changes);
  TNumIO2& n = *field;
  THeadlessBackend& desk = HeadlessBackend();
  const TDecPSep sep = n.DecPlaceSep();
  const Integer decimals = n.FixPointDecPlaces();
  auto shown = [&] {
    fuzz::CheckShown(n, s.Format, true);
    if (s.Format == itFixPoint) fuzz::Expect(fuzz::HasItsDecimals(n.Text(), sep, decimals));
  };
  String beforeWrite = n.Text();
  Double valueBeforeWrite = n.Value();
  auto key = [&](const fuzz::TFuzzKey& K) {
    const String before = n.Text();
    const Integer caret = n.CaretPos(), selBegin = n.SelBegin(), selEnd = n.SelEnd();
    const int changesBefore = changes.Count;
    const std::size_t beeps = desk.BeepLog().size();
    TShiftState shift = K.Shift;
    if (Shifted(K.C)) shift.Include(ssShift);
    const fuzz::TEdit ed = fuzz::EditOf(K, Length(before), selBegin < selEnd ? selBegin : caret,
                                        selBegin < selEnd ? selEnd : caret, FieldCharacter(K, sep),
                                        Clipboard().AsText());
    desk.PressKey(K.Key, shift);
    shown();
    const bool refused = desk.BeepLog().size() > beeps;
    if (changes.Count != changesBefore) {
      fuzz::Expect(changes.Text == n.Text());
      fuzz::Expect(changes.Value == n.Value());
    }
    const bool separatorKey =
        K.Key == VK_OEM_PERIOD || K.Key == VK_OEM_COMMA || K.Key == VK_DECIMAL;
    if (refused) {
      fuzz::Expect(changes.Count == changesBefore);
      fuzz::Expect(n.Text() == before);
      if (!(s.Format == itFixPoint && separatorKey)) {
        fuzz::Expect(n.CaretPos() == caret);
        fuzz::Expect(n.SelBegin() == selBegin && n.SelEnd() == selEnd);
      }
    }
    if (s.Format == itFixPoint && fuzz::MovesDecimals(before, ed, sep) &&
        !fuzz::OnlyPadding(before, sep)) {
      fuzz::Expect(changes.Count == changesBefore);
      fuzz::Expect(n.Text() == before);
    }
    // The pad's decimal key enters the comma under dsBoth.
    if (K.Key == VK_DECIMAL && selBegin >= selEnd && caret == Length(before) &&
        fuzz::TakesPadSeparator(before, s.Format, sep))
      fuzz::Expect(n.Text() == before + fuzz::PadSeparator(sep, u','));
    beforeWrite = n.Text();
    valueBeforeWrite = n.Value();
  };
  auto select = [&](Integer Start, Integer Length) {
    n.SetSelBegin(Start);
    n.SetSelEnd(Start + Length);
  };
  auto done = [&](fuzz::TProgramAction A, Double Written) {
    shown();
    if (A != fuzz::paSelect && A != fuzz::paClipboard) {
      if (!fuzz::Writable(Written, s.Format)) {
        fuzz::Expect(n.Text() == beforeWrite);
        fuzz::Expect(n.Value() == valueBeforeWrite);
      } else {
        fuzz::Expect(
            fuzz::ShowsWritten(n.Value(), Written, s.Format, decimals, s.Format == itDynamic));
      }
    }
    beforeWrite = n.Text();
    valueBeforeWrite = n.Value();
  };
  fuzz::RunActions(field, Data, Size, key, select, done);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
