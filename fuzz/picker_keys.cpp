// The date and time picker on a shown form, under an arbitrary format, fed an arbitrary
// sequence of keys, typed characters and clicks. After each of them the picker's date stays
// within the years 1..9999, its text is the format's text of that date, the current field is
// one of the format's editable fields, the month list is open only on a date picker, and a
// change of the date fired OnChange.
//
// Input: byte 0 chooses the kind (bit 0) and byte 1 the format's length in bytes (cut to what
// is there); the format follows. Each byte after it (64 at the most) is one action: below 0x80 a
// key (bits 0-3: Left, Right, Up, Down, Home, End, Page Up, Page Down, F4, Enter, Escape, Tab,
// Backspace, Delete, Space, F2) with nothing, Alt, Shift or Ctrl held (bits 4-5), or with bit 6 a
// click at x = 4 times bits 0-5; from 0x80 a typed character of "0123456789apAPx -:/.".
#include <memory>

#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"

namespace {

using namespace kyt;

constexpr Word kKeys[16] = {VK_LEFT,  VK_RIGHT,  VK_UP,    VK_DOWN,   VK_HOME,   VK_END,
                            VK_PRIOR, VK_NEXT,   VK_F4,    VK_RETURN, VK_ESCAPE, VK_TAB,
                            VK_BACK,  VK_DELETE, VK_SPACE, VK_F2};
constexpr char16_t kTyped[] = u"0123456789apAPx -:/.";

// The number of fields of the format a user can edit (neither literals nor weekdays).
Integer EditableFields(const String& Format) {
  Integer n = 0;
  for (const TPickerToken& t : ParsePickerFormat(Format))
    n += t.Kind != pfLiteral && t.Kind != pfWeekDay;
  return n;
}

void Check(const TDateTimePicker& P, TDateTime Before, int ChangesBefore, int Changes) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(P.DateTime(), y, m, d);
  if (y < 1 || y > 9999) __builtin_trap();
  if (P.Text() != FormatPickerDateTime(P.EffectiveFormat(), P.DateTime())) __builtin_trap();
  const Integer fields = EditableFields(P.EffectiveFormat());
  if (P.FieldIndex() < 0 || P.FieldIndex() >= std::max<Integer>(fields, 1)) __builtin_trap();
  if (P.DroppedDown() && P.Kind() != dtkDate) __builtin_trap();
  if (P.DateTime() != Before && Changes == ChangesBefore) __builtin_trap();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2) return 0;
  const std::size_t n = std::min<std::size_t>(Data[1], Size - 2);
  THeadlessBackend& desk = HeadlessBackend();
  desk.ResetInput();
  auto form = std::make_unique<TForm>();
  form->SetBounds(0, 0, 300, 100);
  auto* p = new TDateTimePicker(form.get());
  p->SetParent(form.get());
  p->SetBounds(10, 10, 186, 21);
  p->SetKind((Data[0] & 1) != 0 ? dtkTime : dtkDate);
  p->SetFormat(fuzz::TextOf(Data + 2, n));
  p->SetDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 0));
  int changes = 0;
  p->OnChange = [&changes](TObject*) { ++changes; };
  form->Show();
  p->SetFocus();
  // At most 64 actions: each costs a round of the message queue.
  for (std::size_t k = 2 + n; k < std::min(Size, 2 + n + 64); ++k) {
    const TDateTime before = p->DateTime();
    const int changesBefore = changes;
    const std::uint8_t b = Data[k];
    if (b >= 0x80) {
      desk.TypeText(String(1, kTyped[(b & 0x7F) % (sizeof kTyped / sizeof kTyped[0] - 1)]));
    } else if ((b & 0x40) != 0) {
      desk.AdvanceTime(1000);  // clicks stay single
      desk.Click(*p, 4 * (b & 0x3F), 10);
    } else {
      static constexpr TShiftStateFlag kHeld[] = {ssAlt, ssShift, ssCtrl};
      TShiftState shift;
      if (((b >> 4) & 3) != 0) shift = TShiftState{kHeld[((b >> 4) & 3) - 1]};
      desk.PressKey(kKeys[b & 15], shift);
    }
    Check(*p, before, changesBefore, changes);
  }
  p->SetDroppedDown(false);
  fuzz::FreeForm(form);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
