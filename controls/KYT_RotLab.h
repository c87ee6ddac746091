// TRotLab: a label that writes its caption at any angle around an anchor point (PosX, PosY,
// client pixels), optionally anti-aliased, inside an optional 3-D frame (FrameStyle, drawn on
// the control's outline with DrawFrame).
//
// The anchor lies at the middle of the text's height, at the text's start (taLeftJustify), its
// centre (taCenter) or its end (taRightJustify); TextAngle turns the text counter-clockwise in
// degrees about it. With hw = TextWidth div 2, hh = TextHeight div 2 (unrotated) and a the
// angle, the text's top-left corner goes to
//   taLeftJustify  (px + Round(-hh sin a),              py + Round(-hh cos a))
//   taCenter       (px + Round(-hw cos a - hh sin a),   py + Round(hw sin a - hh cos a))
//   taRightJustify (px + Round(-2hw cos a - hh sin a),  py + Round(2hw sin a - hh cos a)).
// An angle of whole turns more or less draws as its remainder (TextAngle mod 360); the property
// keeps the value as written. An anchor far outside the label (any Integer is accepted) puts
// the text off the canvas.
// A disabled label writes the text engraved: clBtnHighlight one pixel right and down, then
// clBtnShadow over it.
//
// AutoCenter keeps the anchor at (Width div 2, Height div 2): writing PosX or PosY then
// re-centres instead of storing, and the OnResize handler (ProcessResize, assigned by the
// constructor; an application that assigns OnResize replaces it) re-centres after a resize.
//
// Repainting: a change of a property invalidates the control when Transparent is set (so that
// the parent draws the background first) and paints it at once otherwise.
//
// On this platform's canvas the default font quality blends glyph edges, so AntiAlias false
// selects fqNonAntialiased (hard edges) and true fqAntialiased. Visual styles do not exist
// here, so the style colours of font, client and border never apply.
#pragma once

#include "core/KYT_kytbase.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

class TRotLab : public TCustomLabel {
 public:
  KYT_CLASSNAME(TRotLab)
  // 200 x 200, Arial 11, angle 0, anchor (10, 10), centred text, anti-aliased, AutoCenter,
  // lowered frame, transparent, colour clBtnFace.
  explicit TRotLab(TComponent* AOwner = nullptr);

  Integer TextAngle() const { return FTextAngle; }
  void SetTextAngle(Integer Value);
  Integer PosX() const { return FTextPosX; }
  void SetPosX(Integer Value);
  Integer PosY() const { return FTextPosY; }
  void SetPosY(Integer Value);
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  // Where the anchor lies along the text (the label's own, independent of the inherited
  // label alignment).
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TColor Color() const { return FBgColor; }
  void SetColor(TColor Value);

  // PosX := Width div 2, PosY := Height div 2 (no repaint).
  void AdjustAutoCenter();
  // The OnResize handler: re-centres (with a parent and AutoCenter) and repaints.
  void ProcessResize(TObject* Sender);

  // From a TRotLab: AutoCenter, FrameStyle, TextAngle, PosX, PosY and AntiAlias, then
  // invalidates; other sources go to the inherited Assign.
  void Assign(TPersistent* Source) override;
  // A TRotLab destination takes this label through its Assign; others go to the base.
  void AssignTo(TPersistent* Dest) override;

 protected:
  // Writes the caption rotated about the anchor; does nothing with DT_CALCRECT (the size stays
  // the control's).
  void DoDrawText(TRect& Rect, Integer Flags) override;
  // Nothing unless Visible: the label's painting (background unless transparent, then the
  // text), then the frame.
  void Paint() override;

 private:
  void RepaintRule();

  Integer FTextAngle = 0;
  Integer FTextPosX = 10;
  Integer FTextPosY = 10;
  bool FAntiAlias = true;
  bool FAutoCenter = true;
  TColor FBgColor = clBtnFace;
  bool FTransparent = true;
  TAlignment FAlignment = taCenter;
  TFrameStyle FFrameStyle = fsLowered;
};

}  // namespace kyt
