// TSpeedButton: a button without a window (a graphic control) showing a caption and a glyph,
// alone or in a group of which one button at a time stays down.
//
// A left press sinks the button while the pointer stays on it (MouseMove follows the pointer
// while the button is held); the release on it clicks it: OnClick fires once per press and
// release on the button, never for a release elsewhere. A button with GroupIndex 0 comes up
// again after the click. A button with a GroupIndex toggles Down at each click, and a button
// going down sends CM_BUTTONPRESSED (WParam the group, LParam the button) to its siblings,
// which makes the one of the same group that was down come up: one button of a group is down
// at a time. A down button comes up by a click only when AllowAllUp is set (the setting is
// shared by the group: a button taking it from the one that went down). Alt with the caption's
// accelerator ("&Pen": Alt+P) clicks the button as a press and release on it does.
//
// Look: Flat buttons show a raised edge only while the pointer is over them (CM_MOUSEENTER /
// CM_MOUSELEAVE) and a sunken one while pressed or down; the others always show a button face.
// A down button shows a dotted face of clBtnFace and clBtnHighlight. The glyph holds NumGlyphs
// pictures side by side (1 to 4: up, disabled, pressed, down; missing ones are the first);
// its bottom-left pixel's colour is transparent. Glyph and caption are centred together, the
// glyph left of the caption with Spacing pixels between them, one pixel lower and further
// right while pressed or down.
#pragma once

#include <memory>

#include "platform/controls/controls.h"

namespace kyt {

// Where the glyph lies beside the caption.
enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// The state a speed button shows.
enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = Integer;

class TSpeedButton : public TGraphicControl {
 public:
  KYT_CLASSNAME(TSpeedButton)
  // A 23 x 22 button, up, GroupIndex 0, one glyph, Spacing 4.
  explicit TSpeedButton(TComponent* AOwner = nullptr);
  ~TSpeedButton() override;

  using TControl::Caption;
  using TControl::SetCaption;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // The glyph picture (owned; setting copies it, nullptr empties it).
  TBitmap& Glyph() { return *FGlyph; }
  void SetGlyph(const TBitmap* Value);
  // How many pictures the glyph holds side by side (values outside 1 .. 4 are ignored).
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels between glyph and caption.
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  // The group (0: none). Setting it makes the button take part in the group at once.
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  // Down stays false without a group; a down button comes up only with AllowAllUp. A button
  // going down brings the group's other down button up (no OnClick for either).
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // The state shown now.
  TButtonState State() const { return FState; }
  // Whether the pointer is over the button.
  bool MouseInControl() const { return FMouseInControl; }
  void Click() override;

 protected:
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void TextChanged() override { Invalidate(); }

 private:
  // Tells the siblings that this button went down (or that the group's AllowAllUp changed).
  void UpdateExclusive();
  // The end of a press (the left button's release, the caption's accelerator): with Click a
  // grouped button toggles Down and OnClick fires; without it the button shows its state.
  void Release(bool Click);
  bool FFlat = false;
  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FSpacing = 4;
  Integer FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  TButtonState FState = bsUp;
  bool FDragging = false;  // the left button went down on the button and is held
  bool FMouseInControl = false;
};

}  // namespace kyt
