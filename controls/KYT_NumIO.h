// Numeric entry: the input formats shared by the entry controls; TNumIO, an edit box that
// checks every change of its text; and TNumIO2, a self-drawn entry field for one number.
//
// TNumIO is a single-line edit box (TCustomEdit) that checks every change of its text against
// its input format and its range, puts the last valid text back when a change does not pass
// (with MessageBeep(0) when Beep is set) and gives the text as Value. Decided here where the
// behaviour is open, and where the plain rule would go wrong:
// - The internal-change flag: SetEditText raises it and the next change notification clears
//   it without checking. A text equal to the current one causes no change notification, so
//   after SetEditText with the current text (the constructor's empty text is one) the flag
//   stays raised and the next text the program sets passes unchecked and without OnChange.
//   Code that sets the text of a fresh box relies on this. Such a text, when it is valid,
//   still becomes the last valid text. An edit of the user (a key, a cut, a paste) is checked
//   whatever the program wrote before, and clears the flag.
// - The last valid text is also the text the program writes: after Value := x (and after a
//   Text that passes) a refused key brings back that text, not an older one. A written value
//   that the box would refuse (outside the range) leaves the last valid text as it was.
// - Under itHex, itOct and itBin (and itDynamic texts that begin with "$", "%" or "&") a text
//   converts only when it is all digits of the base (case is ignored); its value is the digit
//   text read as an unsigned 32-bit number (0 .. 4294967295, more digits wrap) converted to
//   Double. A lone "$", "%" or "&" in itDynamic converts to 0, so that such a text can be begun.
// - itInt converts only texts whose number lies within -2147483648 .. 2147483647 (a larger
//   number would otherwise wrap into the range); a lone "-" or "+" converts to 0, so that a
//   number can be typed from its sign.
// - Value reads a text under a setting that admits the point by turning its first comma into
//   a point (and appending "0" to a text ending in "."); under a setting that admits only the
//   comma (dsComma, or dsSystem under a comma locale) it reads the text as it stands.
// - Value := x writes under such a comma-only setting the comma instead of the point, so that
//   the written text passes the box's own check. A value the format cannot show is refused
//   (Text, Value and the last valid text stay): NaN, the infinities and values beyond
//   +-1.7E308 (which the scanner reads as 1.7E308) in every format, in itInt
//   a rounded value beyond 32 bits, in itHex, itOct and itBin one outside -2^31 .. 2^32 - 1
//   (whose digits would show another number). itExp and itDynamic write an exponent beyond
//   two digits in the four-digit exponent form (" 1.00000E+0150") instead of asterisks. itHex,
//   itOct and itBin write the 32-bit pattern of the rounded value (halves to even; a negative
//   one as its two's complement) with 8 digits, or as many more (up to 11 octal, 32 binary) as
//   the pattern needs, so that no bit is lost.
// - In itFixPoint the range holds the value the box shows, the rounded one: with two decimals
//   and RangeHigh 0.996 a typed 0.996 (shown 1.00) is refused. The rounded text of an accepted
//   change is written first, then OnChange fires, so that its handler reads the Text and Value
//   the box holds (3.26 for a typed 3.259); the last valid text stays as typed. The rounded text
//   is written only when it differs from
//   the typed text (writing an equal text would leave the flag raised and let the next key
//   pass unchecked). It is written with the separator the setting admits (the comma under
//   dsComma and under dsSystem with a comma locale, the point otherwise), so that it converts
//   again. A text with no digit yet ("-", "+", ".", "-.") is not rewritten: it stays as typed
//   and reads as 0, so that a number can be begun with its sign or its point; a typed minus
//   stays in front of a value written as zero ("-0.00"). Across the rewriting the caret keeps
//   its place counted from the decimal separator, so it stays behind the character typed
//   (".5" becomes "0.50" with the caret behind the 5). The box shows the last valid text in
//   fixed form, so a refused change puts it back in that form (the last valid text itself
//   stays as typed), and the caret rules take the separator from that form, a separator being
//   any character the setting admits as one (not only the point): with the separator deleted
//   the caret goes before it, with a second separator typed it goes behind it (0-based
//   SelStart, kept within the text), and there it stays when the change is refused. When the
//   last text shown has no separator (it is empty, or a sign alone) a text without one leaves
//   the caret where it was typed. Typing 7 . 2 5 over a selected "7.25" thus gives 7.25, and
//   - 2 . 5 gives -2.50; under dsComma 1 , 5 over a selected "3,50" gives "1,50". An edit
//   that takes the separator out of the text shown while a decimal stays behind it (Delete
//   before it, Backspace behind it, Delete of it selected, a digit typed over it or over a
//   selection that holds it, a paste without separator over it) would move decimals into the
//   whole part and multiply the number ("3.25" with "." replaced by 5 would be 3525): it is
//   refused like an invalid text. An edit that replaces the decimals with it ("3.25" with
//   ".25" selected and 7 typed gives 37.00) is taken. The part an edit replaced is found from
//   the texts before and after it and, for a key, from the selection the key started from.
// - The numeric pad's decimal key enters the separator the setting admits (the point under
//   dsDot, the comma under dsComma, the system's under dsSystem; under dsBoth the character
//   the keyboard gives), whatever the keyboard layout makes of it.
//
// TNumIO2 draws everything itself on a windowed control: a left text, a framed text box with
// its own text buffer, a blinking caret and a selection, optional spin buttons, an optional
// freeze check box that locks the value, a right text, and an optional gauge bar across the
// bottom that shows the value between RangeLow and RangeHigh and sets it by mouse. Every key
// is checked against the input format as it is typed (every prefix of a number passes; the
// texts "-" and "+" alone always do; the text is a number, or the beginning of one, as a
// whole: nothing may stand after the number); the range does not restrict typing: a value outside
// it switches the box to the warning colours, while the gauge and the spin buttons (without stop
// values) keep the values they set inside the range.
//
// Geometry, in client pixels (W = Width, H = Height): the gauge strip S is GaugeHeight +
// GaugeTopMargin + 1 when the gauge is visible, else 0; the text box spans x from LeftSpace
// to LeftSpace + TextBoxWidth + 2 and y from 0 to H - S; the spin buttons span x from
// B0 = LeftSpace + TextBoxWidth + ButSpace to B0 + ButWidth and y from 0 to ButHeight, the
// upper half being the up button; D is ButWidth + ButSpace when the buttons are visible, else
// 0; the right text starts at LeftSpace + D + TextBoxWidth + 7; the freeze box has its left
// edge at F0 = LeftSpace + D + TextBoxWidth + FreezeBoxLeft + 8 and its top at FreezeBoxTop;
// the gauge spans x from GaugeLeftMargin to GaugeLeftMargin + GaugeWidth and y from
// G0 = H - S + GaugeTopMargin to G0 + GaugeHeight.
//
// The caret blinks on timer 1 (500 ms) of a hidden window of the control's own, from
// construction to destruction: while the control has the focus every tick toggles the caret;
// the first tick after the focus is lost stops the timer and hides the caret; focus, a click,
// SetFocus and ReadOnly or BlockKbdInput becoming false start it again. A system without a
// free timer raises EKYTNumIO2Error "Component "<Name>": no timer available", also from the
// constructor (which then leaves no window and no timer behind).
//
// Keys. The control handles every key in its key-down notification (CN_KEYDOWN) and leaves
// the key going on, so that afterwards the form's KeyPreview handlers and OnKeyDown see it
// (each once), then OnKeyPress with its character, and OnKeyUp at its release. The key is not
// sent to the parent first: in this framework that would only run the parent's Tab
// navigation (the form's preview runs on the key-down message that follows), so a preview
// handler sees each key after the control has handled it and cannot stop it. Tab moves the
// focus to the next control once (Shift+Tab to the previous one), through WM_NEXTDLGCTL to the
// parent, and is taken there as the framework's own navigation takes it: no key-down message
// and no character follow it (its release reaches the control that got the focus). Ctrl+Tab,
// and Tab while the field takes no input (ReadOnly, BlockKbdInput), go to the framework's
// navigation instead.
// Ctrl+Up and Ctrl+Down act as the spin buttons (while they are shown and the field is not
// read-only) and Space as a click on the freeze box (while it is shown), so that the keyboard
// reaches what the mouse does there.
// Keys that edit: the digits (main keyboard and numeric pad), A to F (entered upper-case),
// numeric pad "+", "-" and the decimal key (entered as the separator the setting admits: the
// point under dsDot, the comma under dsComma, the system's under dsSystem, the comma under
// dsBoth), the main-keyboard "+", ",", "-" and "."; with Shift, 4, 5 and 6 enter "$", "%"
// and "&"; with Shift the other digit keys and the main keyboard's minus, comma and point type
// characters that are no part of a number ("(", "*", "_", "<", ">") and are refused like any
// other key that enters nothing. Backspace, Delete, Home, End and the
// arrows (with Shift they select from the caret, or extend the selection, as a drag does;
// without Shift Left and Up leave a selection at its start, Right and Down at its end);
// Ctrl+A selects the whole text (also when read-only), Ctrl+C and Ctrl+Insert copy the
// selection (also when read-only; it stays), Ctrl+X and
// Shift+Delete cut it, Ctrl+V and Shift+Insert paste the clipboard text up to its first line
// break, as in the desktop's edit boxes. A key that
// changes the text is checked, one that only moves the caret is not (so the caret moves in any
// text). A key that makes the text invalid is undone (with a beep when Beep is
// set) and leaves the text, the caret and the selection as they were, so that a digit typed
// next still replaces the selection; an emptied text by Backspace, Delete or Ctrl+X of a
// selection becomes the formatted zero. In itFixPoint, a caret within the decimals selects the
// digit after it, so that a typed digit overwrites it. Beeps are MessageBeep(0xFFFF).
//
// Decided here where the behaviour is open:
// - Under itHex, itOct and itBin (and itDynamic texts that begin with "$", "%" or "&") the
//   value is the digit text read as an unsigned 32-bit number (0 .. 4294967295) converted to
//   Double. Written values (Value := x) are rounded and written as their 32-bit pattern (a
//   negative one as its two's complement): 8 hexadecimal, 11 octal or 32 binary digits without
//   prefix.
// - XCoordsToCharPos gives 0 when the mean character width is 0 (a text narrower than one
//   pixel per character).
// - A value written by the control itself (Value, spin buttons, gauge) uses the decimal
//   separator the setting admits: the comma when DecPlaceSep admits only the comma (dsComma,
//   or dsSystem under a comma locale), the point otherwise, so that the text stays valid under
//   the control's own check. itFixPoint counts its decimals from the first character the
//   setting admits as separator (the comma too), so "3,50" is valid under dsComma and dsBoth.
// - itFixPoint takes a number as it is typed, as TNumIO does: a text with no digit yet ("-",
//   ".", "-.") stays as typed; a number with fewer decimals than FixPointDecPlaces ("7", "-2",
//   ".5", "3.2" after Backspace) is written at once with them ("7.00", "-2.00", "0.50",
//   "3.20") and the caret keeps its place counted from the separator; a separator typed into
//   a text that holds one already moves the caret behind that one (with a beep, the text
//   stays), so that the digit after it is selected. Typing 7 5 . 5 over a selected "3.25" thus
//   gives 75.50. A number with more decimals is refused, and so is an edit that takes the
//   separator out while a decimal stays behind it (Backspace or Delete at it, a digit typed or a
//   text pasted over it or over a selection that holds it: "3.25" with "." replaced by 5 would
//   be 3525): it would multiply the number. An edit that replaces the decimals with it ("3.25"
//   with ".25" selected and 7 typed gives 37.00) is taken.
// - itInt takes whole numbers of 32 bits only, as TNumIO does: a longer number is refused as
//   it is typed (and by Text), so that the field never reads another number (the reading of
//   2147483647 for a longer text does not arise).
// - Value := x refuses (text, caret and selection stay) a value the format cannot show: NaN, the
//   infinities and values beyond +-1.7E308 (what the scanner reads) in every format, in itInt a
//   rounded value beyond 32 bits, in itHex, itOct and itBin one outside -2^31 .. 2^32 - 1.
//   itDynamic writes a rounded value beyond the 64-bit range as its digits. A format change whose
//   value the new format cannot show leaves the empty text. The spin buttons and the gauge set
//   only values the format shows (no OnChange otherwise).
// - RangeLow, RangeHigh and ButIncrem refuse a NaN (the property stays). The gauge places and
//   sets values by the fraction of the range, also for a range wider than the largest Double.
// - itExp writes a value whose exponent needs more than two digits (|x| >= 1E100 or below
//   1E-99) in the four-digit exponent form of strff (" 1.00000E+0150") instead of the
//   asterisks of the two-digit form, which would read back as 0.
// - The caret and the selection are kept within the text: a new text shorter than the caret
//   position (Value := x) moves them to its end, and a click beyond the last character puts
//   the caret behind it.
// - The automatic height (AutoSize: the height of the text "E0" plus 6, at least 18) is
//   applied when AutoSize, the font or the bounds change and when the window is made, never
//   while painting; Paint does not run again while it runs (a setter called from an event
//   handler during painting changes the setting without repainting recursively).
// - Painting happens only while the window exists: a setter called before the window is made
//   or after it was destroyed only stores its value.
#pragma once

#include <memory>
#include <optional>

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EKYTNumIO2Error, EKYTError);

// Input format of the numeric entry controls (ordinal 0 to 7): floating point with optional
// exponent, floating point without exponent, fixed number of decimals, signed decimal
// integer, hexadecimal, octal, binary, and itDynamic (the first character chooses: "$"
// hexadecimal, "%" binary, "&" octal, anything else floating point with exponent).
enum TInFormat : std::uint8_t { itExp, itFloat, itFixPoint, itInt, itHex, itOct, itBin, itDynamic };

// A single-line edit box for one number: every change of the text is checked (see the header
// comment above for the decisions).
class TNumIO : public TCustomEdit {
 public:
  KYT_CLASSNAME(TNumIO)
  // itDynamic, 2 decimals, Beep false, separator dsSystem, an empty text; the range 0 .. 0, or
  // -uc_MaxDouble .. uc_MaxDouble when the box is being designed (a designing owner).
  explicit TNumIO(TComponent* AOwner = nullptr);
  ~TNumIO() override;

  // Setting a different format, separator or bound clears the last valid text and checks the
  // current text again (an invalid one is replaced by the empty text).
  TInFormat InputFormat() const { return FInFormat; }
  void SetInputFormat(TInFormat Value);
  // Decimals of itFixPoint, clamped to 1 .. 8; the text is not reformatted.
  Integer FixPointDecPlaces() const { return FFixPDecPl; }
  void SetFixPointDecPlaces(Integer Value);
  bool Beep() const { return FBeep; }
  void SetBeep(bool Value) { FBeep = Value; }
  // A bound set beyond the other swaps: the other bound takes its place and the value becomes
  // the other bound. A range of 0 .. 0 admits only texts of the value 0; so does any range. A
  // NaN is no bound: it is refused and the range kept.
  Double RangeLow() const { return FMinimum; }
  void SetRangeLow(Double Value);
  Double RangeHigh() const { return FMaximum; }
  void SetRangeHigh(Double Value);
  TDecPSep DecPlaceSep() const { return FDecPSep; }
  void SetDecPlaceSep(TDecPSep Value);

  // The value of the text (0.0 when it does not convert); writing it replaces the text by the
  // formatted value without checking and without OnChange (a value the format cannot show is
  // refused, see the header comment): itExp and itDynamic
  // strff(v, 12, -2), itFloat strff(v, 1, 8), itFixPoint strff(v, 1, FixPointDecPlaces), itInt
  // strff(v, 1, 0), itHex, itOct, itBin the digits of the header comment.
  Double Value() const { return GetLabValue(); }
  void SetValue(Double Value) { SetLabValue(Value); }
  Double GetLabValue() const;
  void SetLabValue(Double Value);
  // Raises the internal-change flag and sets the text (the next change is not checked).
  void SetEditText(const String& Text);
  // Converts a text by the input format and the separator setting: false for the empty text
  // (Value untouched), for a text with an inner blank and for a text the format's scanner does
  // not read to its end; leading blanks are skipped and a text of blanks is 0. itExp ignores an
  // unfinished exponent behind a number ("1.5e", "1.5e-"); an exponent without a number before
  // it ("e", "-e", "e-") does not convert.
  bool ConvertNumString(const String& Text, Double& Value) const;
  // The last valid text (put back when a change does not pass).
  const String& LastValidText() const { return FOldText; }

  // Copies the format, Beep, the range and the separator of another TNumIO (no setter runs;
  // FixPointDecPlaces is not copied).
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

 protected:
  // Checks a change of the text: an accepted text becomes the last valid text and fires
  // OnChange; a rejected one is replaced by the last valid text, the caret one to the left
  // (see the header comment for itFixPoint).
  void Change() override;
  // The numeric pad's decimal key enters the separator the setting admits.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  // The editing of a key: the text and the selection it starts from are kept for the
  // fixed-point separator rule.
  void EditKeyDown(Word Key, TShiftState Shift) override;
  void EditKeyPress(Char Key) override;

 private:
  // True when the text converts and the value it shows (in fixed point the rounded one) lies
  // in the range or is 0; Value is the text's own value.
  bool Acceptable(const String& Text, Double& Value) const;
  // True when the change from Before to After takes the fixed-point separator out while
  // decimals stay behind it (detail::MovesDecimalsIntoWholePart), the part replaced found from
  // the two texts and the selection of the key that made it.
  bool MovesDecimals(const String& Before, const String& After) const;
  void RecordEdit();
  // The text an accepted itFixPoint text of that value is shown as: written with
  // FixPointDecPlaces decimals (a typed minus kept in front of a zero), or the text itself
  // while it holds no digit yet.
  String FixedForm(const String& Typed, Double Value) const;
  // FixedForm of a text; the text itself when it does not convert.
  String FixPointForm(const String& Text) const;

  TInFormat FInFormat = itDynamic;
  Integer FFixPDecPl = 2;
  String FOldText;
  bool FInternalChg = false;
  // Set while SetEditText writes, so that its own change notification is told from a later one.
  bool FWriting = false;
  // The text as it stood after the last change notification (what the box showed before the
  // next change).
  String FShown;
  // The key down is the numeric pad's decimal key: its character becomes the separator.
  bool FPadDecimal = false;
  // While a key edits: the text before it and the end of its selection.
  String FEditBefore;
  std::size_t FEditSelStart = 0, FEditSelEnd = 0;
  bool FBeep = false;
  Double FMinimum = 0.0;
  Double FMaximum = 0.0;
  TDecPSep FDecPSep = dsSystem;
};

using TOnGaugeChangeEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Double GaugeValue)>;

class TNumIO2 : public TCustomControl {
 public:
  KYT_CLASSNAME(TNumIO2)
  // 160 x 28 pixels, itFloat with 2 decimals, range 0 .. 1000, a tab stop; the caret timer
  // runs from here.
  explicit TNumIO2(TComponent* AOwner = nullptr);
  ~TNumIO2() override;

  // ---- text and value ----
  // The text being edited. A new text is taken when CheckValidity accepts it or it is empty
  // (caret and selection then go to 0); any other text is ignored.
  const String& Text() const { return FInBuffer; }
  void SetText(const String& Value);
  // The value of the text by the input format (see GetNioValue); writing it replaces the text
  // by the formatted value (see SetNioValue).
  Double Value() const { return GetNioValue(); }
  void SetValue(Double Value) { SetNioValue(Value); }
  // itExp, itFloat, itFixPoint: ScanFPNum with exponent and either separator; itInt: 0 for a
  // text that is no decimal integer, 2147483647 when it is beyond 32 bits, else the number;
  // itHex, itOct, itBin and the prefixed itDynamic texts: see the header comment. The text
  // needs to start with a number only (what follows is not looked at).
  Double GetNioValue() const;
  // Replaces the text (OnChange does not fire): itExp strff(v, SignificantDigits + 6, -2),
  // itFloat and itFixPoint strff(v, 1, FixPointDecPlaces), itInt and itDynamic the rounded
  // value (halves to even), itHex, itOct, itBin the digits of the header comment; then paints.
  // A value the format cannot show is refused (see the header comment).
  void SetNioValue(Double Value);
  // The value rounded (halves to even); EKYTNumIO2Error "Component "<Name>": integer
  // overflow" when it lies outside -2147483648 .. 2147483647.
  Integer IntegerValue() const { return GetNioIntValue(); }
  Integer GetNioIntValue() const;
  // Changing the format reads the value under the old one and writes it back in the new one.
  TInFormat InputFormat() const { return FInputFormat; }
  void SetInputFormat(TInFormat Value);
  // Decimals of itFloat and itFixPoint; values below 1 are ignored, above 15 become 15; the
  // value is written back in the new form.
  Integer FixPointDecPlaces() const { return FDecP; }
  void SetFixPointDecPlaces(Integer Value);
  // Significant digits of itExp, as FixPointDecPlaces.
  Integer SignificantDigits() const { return FSigDig; }
  void SetSignificantDigits(Integer Value);
  // The accepted decimal separator. Changing it converts the separators in the text: from
  // dsBoth every point and comma becomes the new character; otherwise the old character
  // becomes the new one; to dsBoth nothing is converted.
  TDecPSep DecPlaceSep() const { return FDecPSep; }
  void SetDecPlaceSep(TDecPSep Value);
  // The range: a value outside shows the warning colours; the gauge and the spin buttons keep
  // to it. A bound set beyond the other takes the other with it; a NaN is refused.
  Double RangeLow() const { return FMinimum; }
  void SetRangeLow(Double Value);
  Double RangeHigh() const { return FMaximum; }
  void SetRangeHigh(Double Value);
  // Value < RangeLow or Value > RangeHigh.
  bool OutOfRange() const;
  // The test of a text by the input format: itExp IsValidDouble with exponent on a number
  // that runs to the end of the text (nothing after it), itFloat IsValidFPNum, itFixPoint
  // IsValidFPNum with a separator exactly FixPointDecPlaces characters before the end, itInt
  // IsValidDecInt, itHex, itOct, itBin the digit tests, itDynamic by the first character
  // ("$", "%", "&" the digit test of the rest, else as itExp; the empty text fails).
  bool CheckValidity(const String& Instring) const;

  // ---- caret and selection (character positions 0 .. length) ----
  Integer CaretPos() const { return FCaretPos; }
  // SelBegin := p clamps p to 0 .. length, puts the selection start and the caret there and
  // raises the selection end to p when it is smaller; SelEnd := p likewise lowers the start.
  // Both repaint. Text is selected when SelBegin < SelEnd.
  Integer SelBegin() const { return FSelBegin; }
  void SetSelBegin(Integer Value);
  Integer SelEnd() const { return FSelEnd; }
  void SetSelEnd(Integer Value);
  // Client x of caret position CharPos and the caret position nearest to client x (see the
  // alignment rules in the .cpp); both measure the text in the control's font.
  Integer CharPosToXCoords(Integer CharPos) const;
  Integer XCoordsToCharPos(Integer X) const;
  // 0 over the left text, 1 over the text box, 2 right of it, as of the last mouse move.
  Integer MouseAreaCode() const { return FMouseAreaCode; }

  // ---- layout and texts ----
  // Width of the left-text area; negative values are ignored, values above Width become Width.
  Integer LeftSpace() const { return FLeftSpace; }
  void SetLeftSpace(Integer Value);
  Integer TextBoxWidth() const { return FTextBoxWidth; }
  void SetTextBoxWidth(Integer Value);
  const String& LeftText() const { return FLeftText; }
  void SetLeftText(const String& Value);
  const String& RightText() const { return FRightText; }
  void SetRightText(const String& Value);
  // Alignment of the number in the box, of the left and of the right text.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TAlignment LeftTextAlignment() const { return FLTAlignment; }
  void SetLeftTextAlignment(TAlignment Value);
  TAlignment RightTextAlignment() const { return FRTAlignment; }
  void SetRightTextAlignment(TAlignment Value);
  // Frame of the text box (and of the freeze box).
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  // The height below 18 becomes 18 (the automatic height with AutoSize); ButHeight follows a
  // smaller height; every call repaints.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // ---- spin buttons ----
  bool ButVisible() const { return FButVisible; }
  void SetButVisible(bool Value);
  bool But3D() const { return FBut3D; }
  void SetBut3D(bool Value);
  // Clamped to 8 .. 50.
  Integer ButWidth() const { return FButWidth; }
  void SetButWidth(Integer Value);
  // At least 18, at most Height.
  Integer ButHeight() const { return FButHeight; }
  void SetButHeight(Integer Value);
  // Gap before the buttons, clamped to 0 .. 50.
  Integer ButSpace() const { return FButSpace; }
  void SetButSpace(Integer Value);
  // The step of a click when ButtonPivots is empty; a NaN is refused.
  Double ButIncrem() const { return FButIncrem; }
  void SetButIncrem(Double Value);
  TColor ButColor() const { return FButColor; }
  void SetButColor(TColor Value);
  // Stop values of the spin buttons and the gauge (ascending; empty: none). A click moves to
  // the next stop above (up) or below (down) the value, a value within 10^-FixPointDecPlaces
  // of a stop counting as lying on it; the gauge snaps to the nearest stop.
  TDoubleArray ButtonPivots;

  // ---- freeze box ----
  bool FreezeBoxVisible() const { return FFreezeBoxVisib; }
  void SetFreezeBoxVisible(bool Value);
  // Checking the box makes the control read-only until it is unchecked.
  bool FreezeBoxChecked() const { return FFreezeBoxChecked; }
  void SetFreezeBoxChecked(bool Value);
  // Clamped to 12 .. 25; FreezeBoxTop is then centred in the height above the gauge strip
  // (whether or not the gauge is visible).
  Integer FreezeBoxSize() const { return FFreezeBoxSize; }
  void SetFreezeBoxSize(Integer Value);
  Integer FreezeBoxLeft() const { return FFreezeBoxLeft; }
  void SetFreezeBoxLeft(Integer Value);
  Integer FreezeBoxTop() const { return FFreezeBoxTop; }
  void SetFreezeBoxTop(Integer Value);
  // A click that checks the freeze box hides the number when this is set.
  bool HideInputOnFreeze() const { return FHideInputOnFreeze; }
  void SetHideInputOnFreeze(bool Value);
  // The text box is drawn empty.
  bool HideInputEditor() const { return FHideNumInEdi; }
  void SetHideInputEditor(bool Value);

  // ---- gauge ----
  bool GaugeVisible() const { return FGaugeVisib; }
  void SetGaugeVisible(bool Value);
  // At most Height - GaugeTopMargin - 18, then at least 3.
  Integer GaugeHeight() const { return FGaugeHeight; }
  void SetGaugeHeight(Integer Value);
  // At least 10, then at most Width - GaugeLeftMargin.
  Integer GaugeWidth() const { return FGaugeWidth; }
  void SetGaugeWidth(Integer Value);
  // At most Width - GaugeWidth, then at least 0.
  Integer GaugeLeftMargin() const { return FGaugeLeftMarg; }
  void SetGaugeLeftMargin(Integer Value);
  // At most Height - GaugeHeight - 18, then at least 0.
  Integer GaugeTopMargin() const { return FGaugeTopMarg; }
  void SetGaugeTopMargin(Integer Value);
  TColor GaugeColor() const { return FGaugeColor; }
  void SetGaugeColor(TColor Value);
  TColor GaugeColorBg() const { return FGaugeColorBg; }
  void SetGaugeColorBg(TColor Value);
  TColor GaugeColorFrame() const { return FGaugeColorFrm; }
  void SetGaugeColorFrame(TColor Value);
  TFrameStyle GaugeFrameStyle() const { return FGaugeFrameSt; }
  void SetGaugeFrameStyle(TFrameStyle Value);

  // ---- colours ----
  TColor ColorBoxBG() const { return FColorBoxBG; }
  void SetColorBoxBG(TColor Value);
  TColor ColorBoxText() const { return FColorBoxText; }
  void SetColorBoxText(TColor Value);
  TColor ColorOutBG() const { return FColorOutBG; }
  void SetColorOutBG(TColor Value);
  TColor ColorOutText() const { return FColorOutText; }
  void SetColorOutText(TColor Value);
  // Box and number colours while the value is out of range (stored and repainted even when
  // unchanged).
  TColor ColorWarnBG() const { return FColorWarnBG; }
  void SetColorWarnBG(TColor Value);
  TColor ColorWarnText() const { return FColorWarnTxt; }
  void SetColorWarnText(TColor Value);
  // csBWG: grey and white frame lines clGray and clWhite; csSystem: clBtnShadow and
  // clBtnHighlight.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);

  // ---- behaviour ----
  // The selection is shown only while the control has the focus.
  bool HideSelection() const { return FHideSel; }
  void SetHideSelection(bool Value);
  // ReadOnly and BlockKbdInput stop editing; true stops the caret timer and hides the caret,
  // false starts it again. The spin buttons and the gauge follow ReadOnly only.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool BlockKbdInput() const { return FBlockKbd; }
  void SetBlockKbdInput(bool Value);
  // Always stores and refreshes; with BlockKbdInput set the caret timer stops.
  void SetEnabled(bool Value) override;
  bool Beep() const { return FBeep; }
  void SetBeep(bool Value) { FBeep = Value; }

  // ---- timer, focus, events ----
  // Restarts timer 1 (500 ms) with the caret visible, then paints; EKYTNumIO2Error
  // "Component "<Name>": no timer available" when no timer can be had.
  void UpdateTimer();
  // One caret tick: toggles the caret while focused, otherwise stops the timer and hides it.
  void CaretTimerEvent(TObject* Sender);
  // The inherited SetFocus, then UpdateTimer when editable.
  void SetFocus() override;
  // Fires OnChange.
  void Changed();
  TNotifyEvent OnChange;
  // A gauge drag: the shift state and the new value.
  TOnGaugeChangeEvent OnGaugeChange;

  // Copies the settings, text, caret and selection of another TNumIO2 (not the spin-button,
  // gauge and BlockKbdInput settings, Enabled, ButtonPivots and the events), then paints.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

 protected:
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void FontChanged() override;
  void Click() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  bool Editable() const { return !FReadOnly && !FBlockKbd; }
  Integer GaugeStrip() const;
  Integer AutoHeight() const;
  void ApplyAutoHeight();
  Integer TextWidthOf(const String& Text) const;
  void StopCaret();
  void SetEditLock(bool& Field, bool Value);
  void KeyDownNotification(Word Key);
  // A text the online check lets pass while a number is begun: the empty text, a sign alone,
  // an itDynamic prefix alone, an itFixPoint sign and separator without a digit.
  bool IsNumberBegun(const String& Text) const;
  // What an edit of the itFixPoint text that is no number begun (from Before; Typed the
  // character typed, 0 for none) comes to: Taken for a number with fewer decimals than
  // FixPointDecPlaces, which is then written with them (the caret keeps its place from the
  // separator); Jumped for a second separator typed; Check when the text is to be checked as
  // it stands (the separator taken out alone among them).
  enum class TFixPointEdit : std::uint8_t { Taken, Jumped, Check };
  TFixPointEdit FixPointEdit(const String& Before, Char Typed);
  // True when Before is a sign (or nothing), the separator at At and zeros only: the
  // itFixPoint text of a number whose digits were all erased.
  bool ErasesPadding(const String& Before, Integer At) const;
  // Deletes the selection, puts the caret and the selection end on its start; an emptied text
  // becomes the formatted zero when ZeroRule is set.
  void DeleteSelection(bool ZeroRule);
  Double GaugeValueAt(Integer X) const;
  // A press on the down (Down) or up spin button: one step of ButIncrem within the range, or
  // to the neighbouring button pivot; OnChange when the value changed.
  void SpinStep(bool Down);
  // A press on the freeze box: checks or clears it, the field read-only while it is checked.
  void ToggleFreezeBox();
  // The text SetNioValue writes for a value; none for a value the format cannot show.
  std::optional<String> FormatValue(Double Value) const;
  // Writes the text of a value (SetNioValue); false, with nothing changed, for a value the
  // format cannot show.
  bool WriteValue(Double Value);
  void PaintFrame(TCanvas& C, Integer X1, Integer Y1, Integer X2, Integer Y2, bool Flag);
  void PaintGauge(TCanvas& C, Integer H, Integer S);
  void PaintButtons(TCanvas& C);
  template <typename T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }

  // Set from construction until the window exists (and again when it is destroyed).
  bool FSuppressPaint = true;
  bool FPainting = false;
  Integer FLeftSpace = 35;
  Integer FTextBoxWidth = 80;
  bool FValueChanged = false;
  Integer FDecP = 2;
  Integer FSigDig = 6;
  bool FFreezeBoxVisib = false;
  Integer FFreezeBoxSize = 16;
  bool FHideInputOnFreeze = false;
  Integer FFreezeBoxLeft = 30;
  Integer FFreezeBoxTop = 4;
  bool FFreezeBoxChecked = false;
  bool FHideNumInEdi = false;
  bool FBlockKbd = false;
  Integer FButWidth = 18, FButSpace = 3;
  Double FButIncrem = 1.0;
  bool FButVisible = false, FBut3D = true;
  Integer FButHeight = 28;
  TColor FButColor = clSilver;
  String FInBuffer;
  Integer FCaretPos = 0;
  bool FCaretVisib = true;
  bool FGaugeVisib = false;
  Integer FGaugeHeight = 8, FGaugeWidth = 82, FGaugeLeftMarg = 35, FGaugeTopMarg = 3;
  TColor FGaugeColor = clNavy, FGaugeColorBg = clSilver, FGaugeColorFrm = clGray;
  TFrameStyle FGaugeFrameSt = fsLowered;
  String FLeftText, FRightText;
  TFrameStyle FFrameStyle = fsLowered;
  TAlignment FAlignment = taCenter, FLTAlignment = taRightJustify, FRTAlignment = taLeftJustify;
  Integer FMouseAreaCode = 0;
  TColor FColorBoxBG = clWhite, FColorBoxText = clBlack, FColorOutBG = clBtnFace,
         FColorOutText = clBlack;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColor FColorWarnBG = static_cast<TColor>(0x6088FFF0), FColorWarnTxt = clRed;
  TColorScheme FColorScheme = csBWG;
  Integer FSelBegin = 0, FSelEnd = 0;
  // True while the selection is the digit after the caret that the field selected itself in
  // itFixPoint (the next digit overwrites it); Backspace then deletes before the caret.
  bool FOverwriteSel = false;
  TDecPSep FDecPSep = dsBoth;
  TInFormat FInputFormat = itFloat;
  bool FKeyShifted = false, FKeyCntrl = false;
  bool FHideSel = true;
  Double FMaximum = 1000.0, FMinimum = 0.0;
  bool FOnlineCheck = true;
  bool FBeep = false;
  bool FReadOnly = false;
  bool FAutoSize = false;
  // Measures texts in the control's font outside painting.
  std::unique_ptr<TBitmap> FMeasure;
  // The hidden window of the caret timer (released with the control, its timer with it).
  detail::TControlTimer FCaretTimer;
};

}  // namespace kyt
