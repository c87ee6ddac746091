// TNTabEd: editing of cells, keyboard and mouse, the heading and comment editors and the
// opening of the two popup menus.
#include <algorithm>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_detail.h"
#include "core/KYT_stringl.h"
#include "platform/controls/resources.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace {

constexpr TColor kCommentBack = 0x808000;
constexpr TColor kCommentText = 0xFFFFFF;

// The platform's text-to-number conversion with the decimal point, whatever separator the
// process has set.
bool ParsePointNumber(const String& Text, Double& Value) {
  String t = Text;
  if (FormatSettings.DecimalSeparator != u'.') {
    if (t.find(FormatSettings.DecimalSeparator) != String::npos) return false;
    std::replace(t.begin(), t.end(), u'.', FormatSettings.DecimalSeparator);
  }
  return TryStrToFloat(t, Value);
}

bool IsNominal(TMScaleType t) {
  return t == stNominal || t == stOrdinal;
}

}  // namespace

// ---- the in-place editor ----------------------------------------------------------------------

String TNTabEd::GetEditText(Integer ACol, Integer ARow) {
  const Integer c = ACol - FColOffset, r = ARow - FRowOffset;
  String text;
  if (IsNominal(Data->MScaleType(c))) {
    const detail::TShownWhole v = ntabed::NominalIndex(Data->Elem(c, r));
    const TNominalIDStr id = v.Shown && v.Whole >= 0 && v.Whole <= MaxNominalIx
                                 ? Data->NominalID(c, static_cast<Integer>(v.Whole))
                                 : TNominalIDStr();
    text = id.Length() > 0 ? AnsiToString(id.View()) : (v.Shown ? IntToStr(v.Whole) : v.Text);
  } else {
    text = FormatData(Data->Elem(c, r), FNumWidth, DecPOf(c));
  }
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, text);
  return text;
}

void TNTabEd::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  const Integer c = ACol - FColOffset, r = ARow - FRowOffset;
  if (IsNominal(Data->MScaleType(c))) {
    // A text with a character the code page lacks names no identifier (as '?' it might).
    const Integer k = FirstCharBeyondCodePage(Value)
                          ? -1
                          : Data->OrdinalOfNominalID(c, TNominalIDStr(StringToAnsi(Value)), true);
    Integer iv = 0;
    if (k >= 0) {
      Data->SetElem(c, r, Clamp(k, true));
      Data->SetCellState(c, r, 0);
    } else if (IsValidDecInt(Value) && TryStrToInt(Value, iv)) {
      // An integer text beyond 32 bits falls to the branch below: invalid, value kept.
      Data->SetElem(c, r, Clamp(iv, true));
      SetStateBit(c, r, 3, false);  // a number: neither invalid nor empty
    } else {
      SetStateBit(c, r, 1, true);
    }
  } else {
    const String t = StripLTBlanks(ReplaceCharInString(Value, u',', u'.'));
    Double v = 0.0;
    if (ParsePointNumber(t, v)) {
      Data->SetElem(c, r, Clamp(v, false));
      SetStateBit(c, r, 3, false);  // a number: neither invalid nor empty
    } else {
      SetStateBit(c, r, 1, true);
    }
  }
  TCustomGrid::SetEditText(ACol, ARow, Value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

TEditStyle TNTabEd::GetEditStyle(Integer ACol, Integer) {
  return IsNominal(Data->MScaleType(ACol - FColOffset)) ? esPickList : esSimple;
}

TInplaceEdit* TNTabEd::CreateEditor() {
  auto* e = new TInplaceEditList(this);
  e->SetDropDownRows(FDropdownCount);
  e->OnGetPickListItems = [this](Integer ACol, Integer ARow, TStringList& Items) {
    ColumnsGetPickListItems(ACol, ARow, Items);
  };
  return e;
}

void TNTabEd::ColumnsGetPickListItems(Integer ACol, Integer, TStringList& Items) {
  const Integer c = ACol - FColOffset;
  FColPickList->Clear();
  for (Integer k = 0; k <= MaxNominalIx; ++k) {
    const TNominalIDStr id = Data->NominalID(c, k);
    if (id.Length() > 0) FColPickList->Add(AnsiToString(id.View()));
  }
  Items.Assign(FColPickList.get());
}

// ---- keyboard ---------------------------------------------------------------------------------

bool TNTabEd::CellProtected(TGridCoord Cell) const {
  return (Data->CellState(Cell.X - FColOffset, Cell.Y - FRowOffset) & 16) != 0;
}

void TNTabEd::WndProc(TMessage& Message) {
  TCustomGrid::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTTAB;
}

void TNTabEd::KeyPress(Char& Key) {
  const Char pressed = Key;
  const TGridCoord cur = Selection().TopLeft();
  if (CellProtected(cur) || FReadOnly) {
    SetGoEditing(false);
  } else {
    SetGoEditing(true);
    TCustomGrid::KeyPress(Key);
  }
  if (FAutoAdvance && pressed == u'\r' && (Key == 0 || Key == u'\r')) {
    Word k = FAutoAdvDir == orVert ? VK_DOWN : VK_RIGHT;
    KeyDown(k, {});
  }
  if (Key == 27 && InplaceEditor() != nullptr) {
    SetGoEditing(false);
    HideEditor();
  }
}

// The headings are reached by keys as spreadsheet grids do: Up from the first data row goes to
// the column's heading (its attribute, then its name), Left from the first data column to the
// row's heading; on a heading the arrows move along the headings, and Down or Right past the
// last heading row or column comes back to the data. Shift+F10 and the Menu key then open the
// heading menu for that heading. Left from the first column name and Up from the first row
// name reach the top left cell, where those keys open the comment editor; the other corner
// cells are never reached.
bool TNTabEd::HeadingKey(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || Shift.Contains(ssShift)) return false;
  if (Key < VK_LEFT || Key > VK_DOWN) return false;
  const Integer fc = FixedCols(), fr = FixedRows();
  TGridCoord to{Col(), Row()};
  const bool colHead = to.Y < fr && to.X >= fc, rowHead = to.X < fc && to.Y >= fr;
  const Integer dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
  const Integer dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
  const bool corner = to.X == 0 && to.Y == 0;
  if (corner) {
    // From the comment cell Right and Down go to the first name of a column or a row.
    if (dx > 0) to.X = fc;
    if (dy > 0) to.Y = fr;
  } else if (colHead || rowHead) {
    to.X += dx;
    to.Y += dy;
    // Along the heading row (column) only data columns (rows) are headings; Left from the
    // first column name (Up from the first row name) reaches the comment cell.
    if (colHead && to.X < fc) to = to.Y == 0 && dx < 0 ? TGridCoord{0, 0} : TGridCoord{fc, to.Y};
    if (rowHead && to.Y < fr) to = to.X == 0 && dy < 0 ? TGridCoord{0, 0} : TGridCoord{to.X, fr};
    if (colHead) to.X = std::min(to.X, ColCount() - 1);
    if (rowHead) to.Y = std::min(to.Y, RowCount() - 1);
    if (to.X < 0 || to.Y < 0) return true;
  } else if (to.X >= fc && to.Y == fr && dy < 0 && fr > 0) {
    to.Y = fr - 1;
  } else if (to.Y >= fr && to.X == fc && dx < 0 && fc > 0) {
    to.X = fc - 1;
  } else {
    return false;
  }
  if (to.X >= ColCount() || to.Y >= RowCount()) return true;
  MoveCurrent(to.X, to.Y, true, true);
  return true;
}

void TNTabEd::KeyDown(Word& Key, TShiftState Shift) {
  if (HeadingKey(Key, Shift)) {
    Key = 0;
    ChangedSelection();
    DisplayCellCursor(Selection().Left, Selection().Top);
    Invalidate();
    return;
  }
  const TGridCoord cur = Selection().TopLeft();
  if (CellProtected(cur) && Key != 0 && Key != VK_RETURN && (Key < VK_LEFT || Key > VK_DOWN)) {
    SetGoEditing(false);
    return;
  }
  TCustomGrid::KeyDown(Key, Shift);
  ChangedSelection();
  DisplayCellCursor(Selection().Left, Selection().Top);
  Invalidate();
}

bool TNTabEd::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  const bool r = TCustomGrid::DoMouseWheelDown(Shift, MousePos);
  DisplayCellCursor(Selection().Left, Selection().Top);
  ChangedSelection();
  Invalidate();
  return r;
}

bool TNTabEd::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const bool r = TCustomGrid::DoMouseWheelUp(Shift, MousePos);
  DisplayCellCursor(Selection().Left, Selection().Top);
  ChangedSelection();
  Invalidate();
  return r;
}

// ---- selection reporting ----------------------------------------------------------------------

void TNTabEd::CheckSelectionChanged() {
  const TGridRect s = Selection();
  if (s == FOldSel) return;
  FOldSel = s;
  ChangedSelection();
}

void TNTabEd::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  CheckSelectionChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TNTabEd::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomGrid::MouseMove(Shift, X, Y);
  CheckSelectionChanged();
}

// ---- mouse ------------------------------------------------------------------------------------

void TNTabEd::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  FClicked = MouseCoord(X, Y);
  SetGoEditing(!(CellProtected(FClicked) || FReadOnly));
}

void TNTabEd::InvertFrame(const TRect& R) {
  TCanvas& cv = Canvas();
  cv.Pen().SetMode(pmNot);
  cv.Brush().SetStyle(bsClear);
  cv.Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom + 1);
  cv.Brush().SetStyle(bsSolid);
  cv.Pen().SetMode(pmCopy);
}

void TNTabEd::PopupData(Integer X, Integer Y) {
  TMenuItem* item = FDItems[ntabed::kItemReadOnly - 1];
  item->Bitmap().LoadFromResourceName(u"controls", FReadOnly ? u"CHECKEDBOX" : u"EMPTYBOX");
  if (OnBeforePopup) OnBeforePopup(this, FPopupD.get());
  const TPoint o = ClientOrigin();
  FPopupD->Popup(X + o.X + 10, Y + o.Y - 20);
}

void TNTabEd::PrepareHeadingPopup(bool Column) {
  using Handler = void (TNTabEd::*)(TObject*);
  if ((FPopupHMask & 2) != 0) FHItems[1]->SetEnabled(Column);
  FHItems[2]->SetEnabled((FPopupHMask & 4) != 0);
  FHItems[3]->SetEnabled((FPopupHMask & 8) != 0 && !FReadOnly);
  FHItems[4]->SetEnabled((FPopupHMask & 16) != 0 && !FReadOnly);
  static constexpr const Char* kCol[3] = {u"Select Column", u"Insert Column", u"Delete Column"};
  static constexpr const Char* kRow[3] = {u"Select Row", u"Insert Row", u"Delete Row"};
  static constexpr Handler kColH[3] = {&TNTabEd::PopupMenuClickSelectCol,
                                       &TNTabEd::PopupMenuClickInsertCol,
                                       &TNTabEd::PopupMenuClickDeleteCol};
  static constexpr Handler kRowH[3] = {&TNTabEd::PopupMenuClickSelectRow,
                                       &TNTabEd::PopupMenuClickInsertRow,
                                       &TNTabEd::PopupMenuClickDeleteRow};
  for (std::size_t k = 0; k < 3; ++k) {
    TMenuItem* it = FHItems[k + 2];
    it->SetCaption(Column ? kCol[k] : kRow[k]);
    const Handler h = Column ? kColH[k] : kRowH[k];
    it->OnClick = [this, h](TObject* Sender) { (this->*h)(Sender); };
  }
}

void TNTabEd::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FCommentMMActive) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    FClicked = MouseCoord(X, Y);
    if (FClicked == TGridCoord{0, 0}) {
      Char k = 27;
      CommentMemoKeyPress(this, k);
    }
    return;
  }
  if (FNameEdActive) return;
  const TGridCoord prev = MouseCoord(FPrevPress.X, FPrevPress.Y);
  FClicked = MouseCoord(X, Y);
  if (!(prev == FClicked)) SetGoEditing(false);
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  Invalidate();
  if (X <= 0 || Y <= 0 || FClicked.X < 0 || FClicked.Y < 0) return;
  FPrevPress = TPoint{X, Y};
  if (FClicked.X > FColOffset && FClicked.Y > FRowOffset) {
    if (prev == FClicked && !FReadOnly) SetGoEditing(true);
    if (CellProtected(FClicked) || FReadOnly) SetGoEditing(false);
    if (Button == mbRight && PopupMenu() == nullptr && !FBlockIntPopup) {
      PopupData(X, Y);
    } else if (Button == mbLeft) {
      DisplayCellCursor(Selection().Left, Selection().Top);
    }
    return;
  }
  if (Button != mbRight || FBlockIntPopup) return;
  const TRect rc = CellRect(FClicked.X, FClicked.Y);
  if (FClicked.X == 0 && FClicked.Y == 0) {
    OpenCommentEditor();
    return;
  }
  if ((FClicked.X > FColOffset || FClicked.Y > FRowOffset) && PopupMenu() == nullptr)
    PopupHeading(rc);
}

bool TNTabEd::OpenCommentEditor() {
  if (!FCommEdAllowed || FCommentMM == nullptr) return false;
  const TRect rc = CellRect(0, 0);
  TCanvas& cv = Canvas();
  cv.Brush().SetColor(kCommentBack);
  cv.Brush().SetStyle(bsSolid);
  cv.Font().SetColor(kCommentText);
  cv.Font().SetStyle({});
  cv.TextRect(rc, rc.Left + 3, rc.Top + 2, u"Comment:");
  const Integer w0 = TCustomGrid::ColWidths(0);
  FCommentMM->SetBounds(w0, 0, Width() - w0 - 20, 80);
  FCommentMM->SetText(Data->Comment());
  FCommentMM->SetColor(kCommentBack);
  FCommentMM->Font().SetColor(kCommentText);
  FCommentMM->SetVisible(true);
  if (FCommentMM->CanFocus()) FCommentMM->SetFocus();
  FCommentMMActive = true;
  return true;
}

void TNTabEd::PopupHeading(const TRect& Cell) {
  PrepareHeadingPopup(FClicked.X > FColOffset);
  InvertFrame(Cell);
  if (OnBeforePopup) OnBeforePopup(this, FPopupH.get());
  const TPoint o = ClientOrigin();
  FPopupH->Popup(o.X + Cell.Left + 20, o.Y + Cell.Top + 20);
}

bool TNTabEd::DoContextPopup(TPoint MousePos) {
  if (TCustomGrid::DoContextPopup(MousePos)) return true;
  // The keyboard's request (Shift+F10, the Menu key; a right press opened its menu already):
  // the menu a right press on the current cell opens, the cell becoming the clicked one.
  const bool fromKeys = MousePos.X == -1 && MousePos.Y == -1;
  if (!fromKeys || PopupMenu() != nullptr || FBlockIntPopup || FNameEdActive || FCommentMMActive)
    return false;
  const TGridCoord cur{Col(), Row()};
  const bool dataCol = cur.X > FColOffset, dataRow = cur.Y > FRowOffset;
  // The top left cell: the comment editor, as at a right press on it.
  if (cur == TGridCoord{0, 0}) {
    FClicked = cur;
    return OpenCommentEditor();
  }
  if (!dataCol && !dataRow) return false;
  FClicked = cur;
  TRect rc = CellRect(cur.X, cur.Y);
  // A cell scrolled out of view: the menu opens in the middle of the editor.
  if (rc.Right <= rc.Left || rc.Bottom <= rc.Top) {
    const Integer x = ClientWidth() / 2, y = ClientHeight() / 2;
    rc = {x, y, x, y};
  }
  if (dataCol && dataRow) {
    PopupData(rc.Left + 10, rc.Bottom + 20);
  } else {
    PopupHeading(rc);
  }
  return true;
}

// ---- heading editor ---------------------------------------------------------------------------

void TNTabEd::PopupMenuClickChangeID(TObject*) {
  if (FNameEd == nullptr) return;
  if (FClicked.X <= FColOffset && FClicked.Y <= FRowOffset) return;
  const TRect rc = CellRect(FClicked.X, FClicked.Y);
  String text;
  if (FClicked.X > FColOffset) {
    const Integer c = FClicked.X - FColOffset;
    text = FClicked.Y != 0 ? IntToStr(Data->ColAttrib(c)) : AnsiToString(Data->ColName(c).View());
  } else if (FClicked.X == 1) {
    text = IntToStr(Data->RowAttrib(FClicked.Y - FRowOffset));
  } else {
    text = AnsiToString(Data->RowName(FClicked.Y - FRowOffset).View());
  }
  FNameEd->SetBounds(rc.Left + 30, rc.Top + 5, FNameEd->Width(), FNameEd->Height());
  // A name holds what a name of the table holds; an attribute is a number of three digits.
  const bool name =
      (FClicked.X > FColOffset && FClicked.Y == 0) || (FClicked.X <= FColOffset && FClicked.X != 1);
  FNameEd->SetMaxLength(name ? static_cast<Integer>(TDTNameStr::MaxLength()) : 0);
  FNameEd->SetText(text);
  FNameEd->SetVisible(true);
  if (FNameEd->CanFocus()) FNameEd->SetFocus();
  FNameEdActive = true;
}

void TNTabEd::NameEdKeyPress(TObject*, Char& Key) {
  if (Key != u'\r' && Key != 27) return;
  const bool store = Key == u'\r';
  Key = 0;
  const String text = FNameEd->Text();
  FNameEd->SetVisible(false);
  FNameEdActive = false;
  if (CanFocus()) SetFocus();
  Invalidate();
  if (!store) return;
  auto attrib = [&text](Byte& Out) {
    Double v = 0.0;
    if (!ParsePointNumber(text, v)) return false;
    v = std::clamp(v, 0.0, 255.0);
    Out = static_cast<Byte>(Round(v));
    return true;
  };
  Byte a = 0;
  if (FClicked.X > FColOffset) {
    const Integer c = FClicked.X - FColOffset;
    if (FClicked.Y != 0) {
      if (!attrib(a)) return;
      SetColAttrib(c, a);
    } else {
      Data->SetColName(c, TDTNameStr(StringToAnsi(text)));
      RepaintNow();
    }
  } else if (FClicked.X == 1) {
    if (!attrib(a)) return;
    SetRowAttrib(FClicked.Y - FRowOffset, a);
  } else {
    Data->SetRowName(FClicked.Y - FRowOffset, TDTNameStr(StringToAnsi(text)));
    RepaintNow();
  }
  ChangedHeading();
}

// ---- comment editor ---------------------------------------------------------------------------

void TNTabEd::CommentMemoKeyPress(TObject*, Char& Key) {
  if (Key != u'\r' && Key != 27) return;
  const bool store = Key == u'\r';
  Key = 0;
  FCommentMM->SetVisible(false);
  FCommentMMActive = false;
  if (store) {
    Data->SetComment(FCommentMM->Text());
    ChangedData();
  }
  if (CanFocus()) SetFocus();
  DisplayCellCursor(Selection().Left, Selection().Top);
}

}  // namespace kyt
