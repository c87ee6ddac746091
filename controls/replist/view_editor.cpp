// TReportListView: the row editor dialog (EditRowEntries).
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/KYT_NumIO.h"
#include "controls/detail/controls_common.h"
#include "controls/replist/replist_detail.h"
#include "controls/replist/replist_geometry.h"
#include "controls/replist/view_private.h"
#include "numerics/KYT_math1.h"
#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/messages.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/datetime.h"

namespace kyt {

namespace {

constexpr StringView kPrefix = u"runtime_rlre_";

bool NameHas(const TComponent& C, StringView Part) {
  return C.Name().find(Part) != String::npos;
}

// The editors built into the dialog form leave it on every path out of the row editor: every
// component named with the prefix, last to first; a form of the view's own goes as a whole.
// While the dialog waits, the form (a supplied one, or the view's own with the view) and the
// view may go: what went is not touched again. A view that goes cancels a supplied form that
// stays, whose editors would otherwise call on the view.
class TEditorCleanup {
 public:
  TEditorCleanup(TReportListView& View, TForm*& Slot, TSpeedButton*& Cancel)
      : FViewGone(View, *this), FSlot(Slot), FCancel(Cancel) {}
  ~TEditorCleanup() {
    if (FForm != nullptr && !FormGone()) {
      for (Integer i = FForm->ComponentCount() - 1; i >= 0; --i) {
        TComponent* c = FForm->Components(i);
        if (NameHas(*c, kPrefix)) delete c;
      }
      if (FOwnForm) delete FForm;
    }
    if (ViewGone()) return;
    FSlot = nullptr;
    FCancel = nullptr;
  }
  TEditorCleanup(const TEditorCleanup&) = delete;
  TEditorCleanup& operator=(const TEditorCleanup&) = delete;
  void Watch(TForm* Form, bool Own) {
    FForm = Form;
    FOwnForm = Own;
    FFormGone = std::make_unique<TFreeWatch>(Form);
  }
  bool ViewGone() const { return FViewGone.Freed(); }
  bool FormGone() const { return FFormGone == nullptr || FFormGone->Freed(); }

 private:
  class TViewWatch : public TFreeWatch {
   public:
    TViewWatch(TReportListView& View, TEditorCleanup& Cleanup)
        : TFreeWatch(&View), FCleanup(Cleanup) {}

   protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TFreeWatch::Notification(AComponent, Operation);
      if (Freed() && FCleanup.FForm != nullptr && !FCleanup.FormGone())
        FCleanup.FForm->SetModalResult(mrCancel);
    }

   private:
    TEditorCleanup& FCleanup;
  };
  TViewWatch FViewGone;
  TForm*& FSlot;
  TSpeedButton*& FCancel;
  TForm* FForm = nullptr;
  bool FOwnForm = false;
  std::unique_ptr<TFreeWatch> FFormGone;
};

template <class T, class... TArgs>
T* MakePart(TForm& Form, StringView Kind, Integer Col, TArgs&&... Args) {
  auto* p = new T(&Form, std::forward<TArgs>(Args)...);  // owned by the form
  p->SetName(String(kPrefix) + String(Kind) + IntToStr(Col));
  p->SetParent(&Form);
  p->SetParentFont(true);
  p->SetTag(Col);
  return p;
}

// An editor whose text the cell may not be able to hold as its column's kind: OK is refused
// while it shows such a text that the user entered (a cell's own text, untouched, goes back as
// it came).
class TRowEntryCheck {
 public:
  virtual ~TRowEntryCheck() = default;
  virtual bool Refuses() const = 0;
};

// The first editor on Form that refuses its text, nullptr when none does.
TWinControl* RefusingEditor(TForm& Form) {
  for (Integer i = 0; i < Form.ComponentCount(); ++i) {
    auto* check = dynamic_cast<TRowEntryCheck*>(Form.Components(i));
    if (check != nullptr && check->Refuses()) return dynamic_cast<TWinControl*>(check);
  }
  return nullptr;
}

// The text field of a date column whose cell holds a date that cannot be (31.04.2024, as
// text files bring): it shows the cell's text, and takes a text in the column's format that
// reads as a date, or the cell's text back.
class TRowEditorDateText : public detail::TCodePageField<TEdit>, public TRowEntryCheck {
 public:
  TRowEditorDateText(TComponent* AOwner, const String& Cell, const String& Format)
      : TCodePageField(AOwner), FCell(Cell), FFormat(Format) {}
  bool Refuses() const override {
    const String t = Text();
    if (t == FCell) return false;
    Integer status = 0;
    try {
      (void)ScanDateTime(t, FFormat, lgEnglish, status);
    } catch (const EConvertError&) {
      return true;
    }
    return status != 0;
  }

 private:
  String FCell, FFormat;
};

// The number box of a numeric column. A prefilled text the box refuses (the cell's "1,5" in an
// f column) stays in view as it is, so that OK gives the cell its own text back, and it stays
// there when a key is refused: until the box takes a text, a refused change brings the cell's
// text back instead of the box's last valid text, which is empty. Every other change is checked
// as in any number box.
class TRowEditorNumIO : public TNumIO, public TRowEntryCheck {
 public:
  using TNumIO::TNumIO;
  // Puts the prefilled text into the box. A text the box takes becomes its last valid text, as
  // typed text would. Either way the box checks the next change of its text. Decimal (not
  // hexadecimal) columns are read by the list as numbers: Decimal makes the box refuse, on
  // OK, a text the list would not read ("-", "-.", "1.5e", "$1F"), other than the prefilled.
  void Prefill(const String& Text, bool Decimal) {
    FPrefilled = Text;
    FDecimal = Decimal;
    SetText(Text);
    if (Text.empty()) {
      // The empty text written into the empty box sends no change notification, so the box's
      // flag that skips the next check may still stand from its own earlier writes of it; two
      // writes that each change the text leave the flag down.
      SetEditText(u"0");
      SetEditText(Text);
    } else if (LastValidText() != Text) {
      // Refused, or passed unchecked by the flag a fresh box still has standing.
      FRefused = Text;
      if (this->Text() != Text) SetEditText(Text);
    }
  }

 protected:
  void Change() override {
    if (FRefused.empty() || FRestoring) {
      TNumIO::Change();
      return;
    }
    const String typed = Text();
    const Integer caret = SelStart();
    TNumIO::Change();
    // A taken text is the last valid text (an empty text is never taken).
    if (!typed.empty() && LastValidText() == typed) {
      FRefused.clear();
      return;
    }
    // Refused: the box put back its empty last valid text; the cell's text comes back instead,
    // with the caret one to the left of where the key left it, as the box places it.
    FRestoring = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FRestoring};
    SetEditText(FRefused);
    SetSelStart(std::clamp(caret - 1, 0, Length(FRefused)));
  }

 public:
  bool Refuses() const override {
    const String t = Text();
    Double v = 0.0;
    return FDecimal && t != FPrefilled && !detail::CellNumber(AnsiToString(StringToAnsi(t)), v);
  }

 private:
  String FPrefilled;
  bool FDecimal = false;
  String FRefused;  // the refused prefilled text in view, until the box takes a text
  bool FRestoring = false;
};

}  // namespace

Integer TReportListView::EditRowEntries(Integer Row, Integer PosLeft, Integer PosTop) {
  return EditRowEntriesIntern(Row, nullptr, PosLeft, PosTop, u"Editing Row " + IntToStr(Row), u"OK",
                              u"Cancel");
}

Integer TReportListView::EditRowEntries(Integer Row, Integer PosLeft, Integer PosTop,
                                        const String& FormCaption, const String& ButOKCaption,
                                        const String& ButCancelCaption) {
  return EditRowEntriesIntern(Row, nullptr, PosLeft, PosTop, FormCaption, ButOKCaption,
                              ButCancelCaption);
}

Integer TReportListView::EditRowEntries(Integer Row, TForm* ContainerForm, Integer PosLeft,
                                        Integer PosTop) {
  return EditRowEntriesIntern(Row, ContainerForm, PosLeft, PosTop, String(), String(), String());
}

void TReportListView::EdRowOKClick(TObject* Sender) {
  (void)Sender;
  if (FContainerForm == nullptr) return;
  // An editor holding a text its cell cannot hold keeps the dialog open, with the focus.
  if (TWinControl* e = RefusingEditor(*FContainerForm)) {
    MessageBeep(0);
    if (e->CanFocus()) e->SetFocus();
    return;
  }
  FContainerForm->SetModalResult(mrOk);
}

void TReportListView::EdRowCancelClick(TObject* Sender) {
  (void)Sender;
  if (FContainerForm != nullptr) FContainerForm->SetModalResult(mrCancel);
}

void TReportListView::EdRowKeyPress(TObject* Sender, Char& Key) {
  (void)Sender;
  if (FContainerForm == nullptr) return;
  // Enter confirms the dialog, Escape cancels it (its OK and Cancel are speed buttons, which
  // take no keys).
  if (Key == u'\r') EdRowOKClick(Sender);
  if (Key == 27) FContainerForm->SetModalResult(mrCancel);
}

Integer TReportListView::EditRowEntriesIntern(Integer Row, TForm* ContainerForm, Integer PosLeft,
                                              Integer PosTop, const String& FormCaption,
                                              const String& ButOKCaption,
                                              const String& ButCancelCaption) {
  TEditorCleanup cleanup(*this, FContainerForm, FSBERCancel);
  detail::TRowEditorLayout lay;
  TForm* form = ContainerForm;
  if (form == nullptr) {
    form = new TForm(this);  // owned by the view; freed by the cleanup
    cleanup.Watch(form, true);
    form->SetFont(Font());
    form->SetBounds(PosLeft, PosTop, form->Width(), form->Height());
    lay.Offset = 45;
  } else {
    cleanup.Watch(form, false);
    lay.PL = PosLeft;
    lay.PT = PosTop;
  }
  FContainerForm = form;

  const Integer n = NrOfColumns();
  // The date each picker was opened on from its cell: a picker that still shows it on OK
  // leaves the cell's text as it is (a text the format does not read would otherwise become
  // the zero date, and a readable one would be rewritten in the picker's format). An empty
  // cell without a default opens the picker on today, and stays empty unless the user
  // changes the date.
  std::vector<std::optional<TDateTime>> cellDate(static_cast<std::size_t>(n) + 1);
  Integer lw = 0;
  for (Integer c = 1; c <= n; ++c)
    lw = std::max(lw, form->Canvas().TextWidth(AnsiToString(Header(c).View())));
  lay.LabelWidth = lw + 8;

  for (Integer c = 1; c <= n; ++c) {
    String f = AnsiToString(ColumnFormat(c).View());
    if (OnRequestEditFormat) OnRequestEditFormat(this, c, Row, f);
    const detail::TEditorFormat fmt = detail::ParseEditorFormat(f);
    lay.MaxWidth = std::max(lay.MaxWidth, fmt.Width);

    auto* label = MakePart<TLabel>(*form, u"Label", c);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetCaption(AnsiToString(Header(c).View()) + u":");
    label->SetBoundsRect(lay.LabelRect(c, label->Height()));

    const TPoint at = lay.EditorPos(c);
    const String cell = Elem(c, Row);
    // The characters a cell holds behind its mark: the editors take no more.
    const Integer cellLength =
        static_cast<Integer>(TStrArrayText::MaxLength()) - (ColumnCheckMode(c) == cmNone ? 0 : 1);
    TWinControl* editor = nullptr;
    switch (fmt.Kind) {
      case u'c':
      case u'l': {
        auto* box = MakePart<detail::TCodePageField<TComboBox>>(*form, u"CBox", c);
        box->SetMaxLength(cellLength);
        box->SetStyle(fmt.Kind == u'c' ? csDropDown : csDropDownList);
        String items = fmt.Default;
        if (items.empty() || items.back() != u'|') items += u'|';
        for (std::size_t from = 0, bar; (bar = items.find(u'|', from)) != String::npos;
             from = bar + 1)
          box->Items().Add(items.substr(from, bar - from));
        if (fmt.TypeToken.find(u':') != String::npos) box->SetDropDownCount(fmt.DropDownCount);
        if (fmt.Kind == u'c') {
          box->SetText(cell);
        } else {
          Integer index = -1;
          for (Integer i = 0; i < box->Items().Count(); ++i)
            if (box->Items()[i] == cell) {
              index = i;
              break;
            }
          box->SetItemIndex(index);
        }
        editor = box;
        break;
      }
      case u'd': {
        auto* picker = MakePart<TDateTimePicker>(*form, u"DtPick", c);
        // The text is read in the format the picker shows (its default for an empty one), the
        // format in which OK writes it back.
        picker->SetFormat(fmt.DateFormat);
        const String shown = picker->EffectiveFormat();
        Integer status = 0;
        if (!cell.empty()) {
          TDateTime at = 0;
          try {
            at = ScanDateTime(cell, shown, lgEnglish, status);
          } catch (const EConvertError&) {
            // A date that cannot be: the field shows the cell's text instead of a picker.
            delete picker;
            auto* text = MakePart<TRowEditorDateText>(*form, u"Edit", c, cell, shown);
            text->SetMaxLength(cellLength);
            text->SetText(cell);
            editor = text;
            break;
          }
          picker->SetDateTime(at);
          cellDate[static_cast<std::size_t>(c)] = picker->DateTime();
        } else if (!fmt.Default.empty()) {
          picker->SetDateTime(ScanDateTime(fmt.Default, shown, lgEnglish, status));
        } else {
          cellDate[static_cast<std::size_t>(c)] = picker->DateTime();
        }
        editor = picker;
        break;
      }
      case u'e':
      case u'f':
      case u'h':
      case u'i': {
        auto* num = MakePart<TRowEditorNumIO>(*form, u"NumIO", c);
        num->SetRangeLow(-1.7e308);
        num->SetRangeHigh(1.7e308);
        num->SetInputFormat(fmt.Kind == u'e'   ? itDynamic
                            : fmt.Kind == u'f' ? itFloat
                            : fmt.Kind == u'h' ? itHex
                                               : itInt);
        num->Prefill(!cell.empty() ? cell : detail::RowNumberDefault(fmt.Kind, fmt.Default, Row),
                     fmt.Kind != u'h');
        editor = num;
        break;
      }
      case u's': {
        auto* edit = MakePart<detail::TCodePageField<TEdit>>(*form, u"Edit", c);
        edit->SetMaxLength(cellLength);
        edit->SetText(!cell.empty() ? cell : detail::PasswordDefault(fmt.Default));
        editor = edit;
        break;
      }
      default:
        break;
    }
    if (editor == nullptr) continue;
    // A date picker cannot scroll its text: it is made wide enough for every text its format
    // shows, and the form with it.
    Integer width = fmt.Width;
    if (auto* picker = dynamic_cast<TDateTimePicker*>(editor))
      width = std::max(width, picker->TextFitWidth());
    lay.MaxWidth = std::max(lay.MaxWidth, width);
    editor->SetBounds(at.X, at.Y, width, editor->Height());
    if (fmt.ReadOnly) {
      editor->SetEnabled(false);
      editor->SetColor(0xE0E0E0);
      editor->Font().SetColor(0x808080);
    } else {
      editor->OnKeyPress = [this](TObject* Sender, Char& Key) { EdRowKeyPress(Sender, Key); };
    }
  }

  const Integer w = lay.FormWidth(), h = lay.FormHeight(n);
  if (ContainerForm == nullptr) {
    form->SetBounds(PosLeft, PosTop, w, h);
    form->SetBorderStyle(bsDialog);
    auto* ok = new TSpeedButton(form);
    ok->SetParent(form);
    ok->SetCaption(ButOKCaption);
    ok->SetBoundsRect(lay.OKButton());
    ok->OnClick = [this](TObject* Sender) { EdRowOKClick(Sender); };
    auto* cancel = new TSpeedButton(form);
    cancel->SetParent(form);
    cancel->SetCaption(ButCancelCaption);
    cancel->SetBoundsRect(lay.CancelButton());
    cancel->OnClick = [this](TObject* Sender) { EdRowCancelClick(Sender); };
    FSBERCancel = cancel;
    // With no editor to take the focus (all read-only) the keys come to the form itself.
    form->OnKeyPress = [this](TObject* Sender, Char& Key) { EdRowKeyPress(Sender, Key); };
  } else {
    // The editors stand at the offset given: the supplied form grows to hold them there.
    if (form->Width() < lay.PL + w) form->SetWidth(lay.PL + w);
    if (form->Height() < lay.PT + h) form->SetHeight(lay.PT + h);
  }
  form->SetCaption(FormCaption);
  const TModalResult result = form->ShowModal();
  // The view, or the form, went while the dialog waited: nothing is written.
  if (cleanup.ViewGone()) return mrCancel;
  if (cleanup.FormGone()) return result == mrOk ? mrCancel : result;

  if (result == mrOk) {
    TPaintPause pause(*this);
    for (Integer i = 0; i < form->ComponentCount(); ++i) {
      TComponent* comp = form->Components(i);
      const auto col = static_cast<Integer>(comp->Tag());
      // A supplied form's own buttons may end the dialog past the check: such a text is not
      // written, the cell keeps its own.
      if (auto* check = dynamic_cast<TRowEntryCheck*>(comp); check != nullptr && check->Refuses())
        continue;
      if (NameHas(*comp, u"runtime_rlre_Edit")) {
        if (auto* e = dynamic_cast<TCustomEdit*>(comp)) SetElem(col, Row, e->Text());
      } else if (NameHas(*comp, u"runtime_rlre_NumIO")) {
        if (auto* e = dynamic_cast<TCustomEdit*>(comp)) SetElem(col, Row, e->Text());
      } else if (NameHas(*comp, u"runtime_rlre_CBox")) {
        auto* b = dynamic_cast<TCustomComboBox*>(comp);
        // A list without a choice was opened on a text that is none of its items, and the
        // user cannot take a choice back: the cell keeps its text.
        if (b != nullptr && !(b->Style() == csDropDownList && b->ItemIndex() < 0))
          SetElem(col, Row, b->Text());
      } else if (NameHas(*comp, u"runtime_rlre_DtPick")) {
        if (auto* p = dynamic_cast<TDateTimePicker*>(comp)) {
          const bool untouched =
              col >= 1 && col <= n && cellDate[static_cast<std::size_t>(col)] == p->DateTime();
          // The text the picker shows: written in the format ScanDateTime reads above.
          if (!untouched) SetElem(col, Row, p->Text());
        }
      }
    }
  }
  return result;
}

}  // namespace kyt
