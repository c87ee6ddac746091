/*
 * Offers colours in a combo box and paints each item from three parallel arrays: colour, name and
 * edit flag, indexed from 1. Item k of the list belongs to entry k + 1, and FSelColorIx holds the
 * chosen entry while ItemIndex counts from 0. Changes to the number of entries or the palette go
 * through ReloadList, which refills the items; changes to one entry only repaint. MouseMove notes
 * whether the pointer is over the bar, and DropDown uses that note to decide whether to edit the
 * colour first.
 */
#include "controls/KYT_Colsel.h"

#include <algorithm>
#include <cmath>

#include "core/KYT_kytcolors.h"
#include "platform/controls/dialogs.h"

namespace kyt {

TColSel::TColSel(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Sorting would break the fixed relation between item position and entry number.
  SetSorted(false);
  FColorBarWidth = 30;
  SetStyle(csOwnerDrawFixed);
  FEnabled = true;
  FSelColorIx = 1;
  FNumColors = 20;
  // All 47 entries are filled, though 20 are offered, so a larger NumColors finds colours and
  // names ready.
  for (Integer i = 1; i <= MaxColors; ++i) {
    FColors[i] = PredefinedColors[i];
    FColorNames[i] = ColorToString(FColors[i]);
    FIsUserEditable[i] = false;
  }
  ReloadList();
}

void TColSel::Loaded() {
  TCustomComboBox::Loaded();
  ReloadList();
}

String TColSel::MakeName(TColor Color) {
  String name = ColorToString(Color);
  if (OnColorNameChange) OnColorNameChange(this, name);
  return name;
}

void TColSel::ReloadList() {
  Items().Clear();
  for (Integer i = 1; i <= FNumColors; ++i) Items().Add(FColorNames[i]);
  // Set after the refill, since clearing the items loses the choice. FSelColorIx must lie in 1 ..
  // FNumColors by now, so callers that change the count reset it to 1 first.
  SetItemIndex(FSelColorIx - 1);
}

void TColSel::SetNumColors(Integer Value) {
  if (Value < 1 || Value > MaxColors) return;
  FNumColors = Value;
  FSelColorIx = 1;
  ReloadList();
}

void TColSel::SetColorBarWidth(Integer Value) {
  if (Value == FColorBarWidth || Value < 0) return;
  FColorBarWidth = Value;
  Refresh();
}

TColor TColSel::SelColor() const {
  return FColors[FSelColorIx];
}

void TColSel::SetSelColor(TColor Value) {
  // Both sides are compared as RGB, so a system colour matches a plain colour of the same value.
  const TColor rgb = ColorToRGB(Value);
  Integer found = 0;
  for (Integer i = 1; i <= FNumColors && found == 0; ++i)
    if (ColorToRGB(FColors[i]) == rgb) found = i;
  if (found > 0) {
    FSelColorIx = found;
    SetItemIndex(found - 1);
  } else {
    // The colour is stored as given, system colours unresolved, while its name is made from the
    // RGB value.
    FColors[FSelColorIx] = Value;
    FColorNames[FSelColorIx] = MakeName(rgb);
  }
  Refresh();
}

String TColSel::SelColorID() const {
  return ItemIndex() < 0 ? String() : FColorNames[FSelColorIx];
}

TColor TColSel::Colors(Integer Index) const {
  return InRange(Index) ? FColors[Index] : static_cast<TColor>(0);
}

void TColSel::SetColors(Integer Index, TColor Value) {
  if (!InRange(Index)) return;
  FColors[Index] = Value;
  FColorNames[Index] = MakeName(Value);
  Refresh();
}

String TColSel::ColorNames(Integer Index) const {
  return InRange(Index) ? FColorNames[Index] : String();
}

void TColSel::SetColorNames(Integer Index, const String& Value) {
  if (!InRange(Index)) return;
  // DrawItem takes names from this array and not from the item texts, so a repaint shows the new
  // one.
  FColorNames[Index] = Value;
  Refresh();
}

bool TColSel::ColorEditAllowed(Integer Index) const {
  return InRange(Index) && FIsUserEditable[Index];
}

void TColSel::SetColorEditAllowed(Integer Index, bool Value) {
  if (!InRange(Index)) return;
  FIsUserEditable[Index] = Value;
  Refresh();
}

void TColSel::SetEnabled(bool Value) {
  FEnabled = Value;
  TCustomComboBox::SetEnabled(Value);
  Refresh();
}

void TColSel::SetAllColorEditFlags() {
  // Covers all 47 entries, also those past NumColors that SetColorEditAllowed ignores.
  FIsUserEditable.fill(true);
  Refresh();
}

void TColSel::ResetAllColorEditFlags() {
  FIsUserEditable.fill(false);
  Refresh();
}

Integer TColSel::FindColorEntry(TColor Color) const {
  for (Integer i = 1; i <= MaxColors; ++i)
    if (FColors[i] == Color) return i;
  return 0;
}

void TColSel::LoadPalette(Integer Count, Integer First) {
  FNumColors = Count;
  for (Integer i = 1; i <= Count; ++i) {
    // Count and First + Count - 1 must not exceed 47: the call with 27 and 21 ends at
    // PredefinedColors[47]. Entries past Count keep their old colours, and edit flags are left
    // alone.
    FColors[i] = PredefinedColors[First + i - 1];
    FColorNames[i] = MakeName(FColors[i]);
  }
  FSelColorIx = 1;
  ReloadList();
}

void TColSel::LoadBasicVGAPalette() {
  LoadPalette(16, 1);
}

void TColSel::LoadExtendedPalette() {
  LoadPalette(20, 1);
}

void TColSel::LoadStandardPalette() {
  LoadPalette(47, 1);
}

void TColSel::LoadWindowsSystemPalette() {
  LoadPalette(27, 21);
}

void TColSel::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState) {
  if (Index < 0 || Index >= FNumColors) return;
  const Integer e = Index + 1;
  TCanvas& c = Canvas();
  // Kept so that the canvas gets its brush and font colours back at the end.
  const TColor brush = c.Brush().Color();
  const TColor font = c.Font().Color();
  const Integer L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  // Bars wider than 2^24 pixels reach beyond any canvas alike; the limit keeps the
  // coordinates below within Integer range.
  const Integer w = std::min(FColorBarWidth, 1 << 24);
  c.Brush().SetStyle(bsSolid);
  if (w > 0) {
    if (FEnabled) {
      c.Brush().SetColor(FColors[e]);
    } else {
      c.Pen().SetColor(static_cast<TColor>(0xC0C0C0));
      c.Brush().SetColor(static_cast<TColor>(0xC0C0C0));
      c.Rectangle(L - 1, T - 1, L + 3 + w, B + 1);
      c.Pen().SetColor(static_cast<TColor>(0x808080));
    }
    c.Rectangle(L + 3, T + 2, L + 3 + w, B - 2);
  }
  // The mark reaches to L + 11 and the bar starts at L + 3, so a 12 pixel bar, ending at L + 15,
  // still holds it.
  if (FIsUserEditable[e] && w >= 12 && FEnabled) {
    const TColor rgb = ColorToRGB(FColors[e]);
    const double r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    // Green counts double; the result runs from 0 to 255. White gives 255 and pure green about
    // 180.3, so both get a black mark; pure red gives 127.5 and a white one.
    const double brightness = std::sqrt(r * r + 2 * g * g + b * b) / 2;
    c.Pen().SetColor(brightness > 180 ? clBlack : clWhite);
    c.Polyline({{L + 5, T + 4},
                {L + 5, B - 5},
                {L + 8, B - 5},
                {L + 11, B - 8},
                {L + 11, T + 7},
                {L + 8, T + 4},
                {L + 5, T + 4}});
    c.Pen().SetColor(clBlack);
  }
  if (FEnabled) {
    c.Font().SetColor(clBlack);
    c.Brush().SetColor(Color());
  } else {
    c.Font().SetColor(static_cast<TColor>(0x808080));
    c.Brush().SetColor(static_cast<TColor>(0xC0C0C0));
  }
  const String& name = FColorNames[e];
  // The name is centred in height: a 20 pixel row and 14 pixel text leave 3 pixels above.
  c.TextRect({L + w + 3, T, R, B}, L + w + 6, T + (B - T - c.TextHeight(name)) / 2, name);
  c.Brush().SetColor(brush);
  c.Font().SetColor(font);
}

void TColSel::Click() {
  // With no item chosen (-1) the last entry stays selected, which keeps FSelColorIx a valid index.
  if (ItemIndex() >= 0) FSelColorIx = ItemIndex() + 1;
  TCustomComboBox::Click();
}

bool TColSel::EditSelectedColor() {
  const Integer e = ItemIndex() + 1;
  if (e < 1 || e > FNumColors || !FIsUserEditable[e]) return false;
  auto dialog = std::make_unique<TColorDialog>(nullptr);
  dialog->SetColor(FColors[FSelColorIx]);
  if (dialog->Execute()) {
    FColors[e] = dialog->Color();
    String name = ColorToString(ColorToRGB(FColors[e]));
    // OnChange sees the new colour but still the old name; the name is stored only after
    // OnColorNameChange had its turn.
    if (TCustomComboBox::OnChange) TCustomComboBox::OnChange(this);
    if (OnColorNameChange) OnColorNameChange(this, name);
    FColorNames[e] = name;
  }
  dialog.reset();
  Refresh();
  // True also when the dialog was cancelled: it tells that the entry was editable, and KeyDown
  // then uses up the key.
  return true;
}

void TColSel::DropDown() {
  // The dialog comes before the list opens, so the list already shows the accepted colour.
  if (FMouseAreaCode == 1) EditSelectedColor();
  TCustomComboBox::DropDown();
}

void TColSel::KeyDown(Word& Key, TShiftState Shift) {
  // F2 edits the selected entry's colour from the keyboard, wherever the mouse was last.
  if (Key == VK_F2 && Shift.Empty() && !DroppedDown()) {
    TCustomComboBox::KeyDown(Key, Shift);
    // Key is tested again because the inherited handling takes it by reference and may have
    // changed it; 0 marks it as used.
    if (Key == VK_F2 && EditSelectedColor()) Key = 0;
    return;
  }
  TCustomComboBox::KeyDown(Key, Shift);
}

void TColSel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // With a width of 30, x = 29 is on the bar and x = 30 is not.
  FMouseAreaCode = X < FColorBarWidth ? 1 : 0;
  TCustomComboBox::MouseMove(Shift, X, Y);
}

}  // namespace kyt
