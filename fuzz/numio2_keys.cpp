// The self-drawn number entry (TNumIO2) on a shown form, fed an arbitrary sequence of keys and
// of the program's writes (see fuzz/numio_keys_common.h for the input), over every input
// format, separator setting and number of fixed decimals. After every action the text is a
// number of the format and the setting, or the beginning of one (or a sign alone, which the
// field takes under every format as 0), and Value is the number it shows. After a key: a refused
// key (it beeps) fires no OnChange and leaves the text, the caret and the selection as they were (a
// second separator typed in itFixPoint moves the caret behind the first); in itFixPoint Delete or
// Backspace of the separator alone is refused.
#include "controls/KYT_NumIO.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/numio_keys_common.h"

namespace {

using namespace kyt;

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const fuzz::TFuzzSettings s = fuzz::SettingsOf(Data[0], Data[1]);
  const fuzz::TLocaleSeparator locale(s.Locale);
  int changes = 0;
  auto field = fuzz::NewBox<TNumIO2>(s, changes);
  TNumIO2& n = *field;
  THeadlessBackend& desk = HeadlessBackend();
  auto key = [&](const fuzz::TFuzzKey& K) {
    const String before = n.Text();
    const Integer caret = n.CaretPos(), selBegin = n.SelBegin(), selEnd = n.SelEnd();
    const int changesBefore = changes;
    const std::size_t beeps = desk.BeepLog().size();
    TShiftState shift = K.Shift;
    if (K.C == u'$' || K.C == u'%' || K.C == u'&') shift.Include(ssShift);
    desk.PressKey(K.Key, shift);
    fuzz::CheckShown(n, s.Format, true);
    const bool refused = desk.BeepLog().size() > beeps;
    const bool separatorKey =
        K.Key == VK_OEM_PERIOD || K.Key == VK_OEM_COMMA || K.Key == VK_DECIMAL;
    if (refused) {
      fuzz::Expect(changes == changesBefore);
      fuzz::Expect(n.Text() == before);
      if (!(s.Format == itFixPoint && separatorKey)) {
        fuzz::Expect(n.CaretPos() == caret);
        fuzz::Expect(n.SelBegin() == selBegin && n.SelEnd() == selEnd);
      }
    }
    if (s.Format == itFixPoint && K.Shift.Empty() && (K.Key == VK_DELETE || K.Key == VK_BACK)) {
      Integer b0 = selBegin, e0 = selEnd;
      if (selBegin >= selEnd) {
        b0 = K.Key == VK_DELETE ? caret : caret - 1;
        e0 = b0 + 1;
      }
      if (fuzz::DeletesTheSeparatorAlone(before, b0, e0, n.DecPlaceSep())) {
        fuzz::Expect(refused);
        fuzz::Expect(n.Text() == before);
      }
    }
    // The pad's decimal key enters the comma under dsBoth.
    if (K.Key == VK_DECIMAL && selBegin >= selEnd && caret == Length(before) &&
        fuzz::TakesPadSeparator(before, s.Format, n.DecPlaceSep()))
      fuzz::Expect(n.Text() == before + fuzz::PadSeparator(n.DecPlaceSep(), u','));
  };
  auto select = [&](Integer Start, Integer Length) {
    n.SetSelBegin(Start);
    n.SetSelEnd(Start + Length);
  };
  auto done = [&](fuzz::TProgramAction) { fuzz::CheckShown(n, s.Format, true); };
  fuzz::RunActions(field, Data, Size, key, select, done);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
