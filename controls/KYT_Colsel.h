// TColSel: a drop-down list of colours (an owner-drawn combo box): each entry shows a colour
// bar ColorBarWidth pixels wide and the colour's name. It holds 47 entries, of which the first
// NumColors are offered; entries are numbered from 1. The palettes fill the entries from
// PredefinedColors and name them with ColorToString.
//
// Names: every name the control makes (ColorToString of a colour) passes OnColorNameChange
// first, which may replace it. Writing ColorNames[i] renames entry i (1 .. NumColors; other
// indexes are ignored) without OnColorNameChange and repaints.
//
// Editing: an entry marked in ColorEditAllowed shows an edit mark on its bar (bars of at least
// 12 pixels, enabled control). When the list drops down after the mouse was last over the
// colour bar (x < ColorBarWidth) and the chosen entry is editable, the colour dialog
// (TColorDialog, answered by the colour dialog responder) opens with the selected entry's
// colour; an accepted colour replaces the entry's colour, its name becomes ColorToString of
// the colour's RGB value (through OnChange, then OnColorNameChange), and the list drops down.
// F2 (the list closed) opens the same dialog for the selected editable entry, without the
// list, wherever the mouse was.
//
// SelColor: reading gives the selected entry's colour; writing selects the first offered entry
// of the same RGB value (system colours resolved), or, when none matches, overwrites the
// selected entry with the colour and its name.
//
// The list is filled at construction (and again by Loaded, NumColors and the palettes), so a
// picker made in code offers its colours at once.
#pragma once

#include <array>

#include "core/KYT_kytbase.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

using TOnColorNameChangeEvent = std::function<void(TObject* Sender, String& ColorName)>;

class TColSel : public TCustomComboBox {
 public:
  KYT_CLASSNAME(TColSel)
  static constexpr Integer MaxColors = 47;

  // 20 colours offered (PredefinedColors 1..20 among the 47 entries), entry 1 selected, bars
  // 30 pixels wide, no entry editable.
  explicit TColSel(TComponent* AOwner = nullptr);

  // The number of offered entries, 1 .. 47 (other values are ignored); writing it (even the
  // same value) selects entry 1 and refills the list.
  Integer NumColors() const { return FNumColors; }
  void SetNumColors(Integer Value);
  // Width of the colour bar in pixels (values below 0 are ignored); 0 draws the names alone.
  Integer ColorBarWidth() const { return FColorBarWidth; }
  void SetColorBarWidth(Integer Value);
  TColor SelColor() const;
  void SetSelColor(TColor Value);
  // The selected entry's name; empty while no item of the list is chosen.
  String SelColorID() const;
  // Entry Index's colour, 1 .. NumColors (0 outside); writing (ignored outside) stores the
  // colour and names it with ColorToString.
  TColor Colors(Integer Index) const;
  void SetColors(Integer Index, TColor Value);
  String ColorNames(Integer Index) const;
  void SetColorNames(Integer Index, const String& Value);
  bool ColorEditAllowed(Integer Index) const;
  void SetColorEditAllowed(Integer Index, bool Value);
  // Enabling (the control's own flag, passed on to the combo box).
  void SetEnabled(bool Value) override;
  // The number (1-based) of the selected entry.
  Integer SelectedEntry() const { return FSelColorIx; }
  // 1 while the mouse was last over the colour bar, else 0.
  Integer MouseAreaCode() const { return FMouseAreaCode; }

  void SetAllColorEditFlags();
  void ResetAllColorEditFlags();
  // The first of all 47 entries (beyond NumColors too) whose colour value equals Color
  // exactly (system colours are not resolved); 0 when none does.
  Integer FindColorEntry(TColor Color) const;
  // Palettes: NumColors 16 (PredefinedColors 1..16), 20 (1..20), 47 (1..47) and 27 (21..47).
  void LoadBasicVGAPalette();
  void LoadExtendedPalette();
  void LoadStandardPalette();
  void LoadWindowsSystemPalette();

  TOnColorNameChangeEvent OnColorNameChange;

 protected:
  void Loaded() override;
  void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  void Click() override;
  void DropDown() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 private:
  String MakeName(TColor Color);
  // Opens the colour dialog for the selected entry when it is editable (see the top); false
  // when it is not.
  bool EditSelectedColor();
  void LoadPalette(Integer Count, Integer First);
  void ReloadList();
  bool InRange(Integer Index) const { return Index >= 1 && Index <= FNumColors; }

  Integer FColorBarWidth = 30;
  Integer FSelColorIx = 1;
  Integer FNumColors = 20;
  bool FEnabled = true;
  Integer FMouseAreaCode = 0;
  std::array<TColor, MaxColors + 1> FColors{};  // [0] unused
  std::array<String, MaxColors + 1> FColorNames;
  std::array<bool, MaxColors + 1> FIsUserEditable{};
};

}  // namespace kyt
