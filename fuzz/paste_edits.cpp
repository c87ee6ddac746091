// Pasting arbitrary clipboard text into an edit field, a memo and the grid's cell editor, as a
// user pastes whatever another program copied. The result must be the one worked here: the
// selection replaced by the clipboard's text, which an edit field and the grid's editor take up
// to its first line break and a memo whole with each line break (CR LF, CR or LF) written as
// CR LF; what is inserted is cut so that the text holds at most MaxLength characters (when
// set; a longer text already there stays); a read-only field changes nothing. The memo's Lines
// must be its text split at its line breaks, and the grid must be handed the edited text when
// the edit ends with Enter.
//
// Input: byte 0 chooses the control (bits 0-1: edit, memo, grid editor, edit), read-only (bit 2)
// and how to paste (bits 3-4: PasteFromClipboard, Ctrl+V, Shift+Insert, Ctrl+V); byte 1 is
// MaxLength (0: none), bytes 2 and 3 the selection's start and length in the text
// "0123456789"; the rest is the clipboard's text.
#include <functional>
#include <memory>
#include <vector>

#include "fuzz/controls_common.h"
#include "fuzz/fuzz_input.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/clipboard.h"

namespace {

using namespace kyt;

const String kInitial = u"0123456789";

// The text after the paste, worked from the rules.
String Pasted(const String& Clip, bool MultiLine, Integer MaxLength, Integer SelStart,
              Integer SelLength) {
  String insert;
  for (std::size_t i = 0; i < Clip.size(); ++i) {
    const Char c = Clip[i];
    if (c != u'\r' && c != u'\n') {
      insert += c;
      continue;
    }
    if (!MultiLine) break;
    insert += u"\r\n";
    if (c == u'\r' && i + 1 < Clip.size() && Clip[i + 1] == u'\n') ++i;
  }
  const auto kept = static_cast<Integer>(kInitial.size()) - SelLength;
  if (MaxLength > 0 && static_cast<Integer>(insert.size()) > std::max(MaxLength - kept, 0))
    insert.resize(static_cast<std::size_t>(std::max(MaxLength - kept, 0)));
  return kInitial.substr(0, static_cast<std::size_t>(SelStart)) + insert +
         kInitial.substr(static_cast<std::size_t>(SelStart + SelLength));
}

// Pastes into the focused control: by Method (How 0), Shift+Insert (2) or Ctrl+V, which a
// keyboard sends as the key and the character 22.
void Paste(int How, const std::function<void()>& Method) {
  THeadlessBackend& desk = HeadlessBackend();
  if (How == 0) {
    Method();
  } else if (How == 2) {
    desk.PressKey(VK_INSERT, TShiftState{ssShift});
  } else {
    desk.KeyDown(VK_CONTROL);
    desk.KeyDown('V');
    desk.Character(Char(22));
    desk.KeyUp('V');
    desk.KeyUp(VK_CONTROL);
  }
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 4) return 0;
  const int kind = Data[0] & 3, how = (Data[0] >> 3) & 3;
  const bool readOnly = (Data[0] & 4) != 0 && kind != 2;
  const Integer maxLength = Data[1];
  const Integer selStart = Data[2] % 11;
  const Integer selLength = std::min<Integer>(Data[3] % 11, 10 - selStart);
  const String clip = fuzz::TextOf(Data + 4, Size - 4);

  HeadlessBackend().ResetInput();
  Clipboard().SetAsText(clip);
  const bool hasText = Clipboard().HasFormat(CF_UNICODETEXT);
  auto form = std::make_unique<TForm>();
  form->SetBounds(0, 0, 400, 300);
  String expected =
      hasText && !readOnly ? Pasted(clip, kind == 1, maxLength, selStart, selLength) : kInitial;
  if (kind == 2) {
    auto* grid = new TDrawGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 0, 380, 200);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->OnGetEditText = [](TObject*, Integer, Integer, String& Value) { Value = kInitial; };
    std::vector<String> handed;
    grid->OnSetEditText = [&handed](TObject*, Integer, Integer, const String& Value) {
      handed.push_back(Value);
    };
    form->Show();
    grid->SetFocus();
    grid->SetEditorMode(true);
    TInplaceEdit* ed = grid->InplaceEditor();
    if (ed == nullptr || ed->Text() != kInitial) __builtin_trap();
    ed->SetMaxLength(maxLength);
    ed->SetSelStart(selStart);
    ed->SetSelLength(selLength);
    Paste(how == 0 ? 1 : how, {});
    if (ed->Text() != expected) __builtin_trap();
    HeadlessBackend().TypeText(u"\r");
    if (expected == kInitial ? !handed.empty() : handed != std::vector<String>{expected})
      __builtin_trap();
  } else {
    TCustomEdit* ed = kind == 1 ? static_cast<TCustomEdit*>(new TMemo(form.get()))
                                : static_cast<TCustomEdit*>(new TEdit(form.get()));
    ed->SetParent(form.get());
    ed->SetBounds(0, 0, 300, kind == 1 ? 200 : 21);
    ed->SetText(kInitial);
    ed->SetMaxLength(maxLength);
    ed->SetReadOnly(readOnly);
    form->Show();
    ed->SetFocus();
    ed->SetSelStart(selStart);
    ed->SetSelLength(selLength);
    Paste(how, [ed] { ed->PasteFromClipboard(); });
    if (ed->Text() != expected) __builtin_trap();
    if (kind == 1) {
      if (!fuzz::HoldsLines(static_cast<TMemo*>(ed)->Lines(), fuzz::SplitLines(expected)))
        __builtin_trap();
    }
  }
  fuzz::FreeForm(form);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return fuzz::Guarded([&] { return OneInput(Data, Size); });
}
