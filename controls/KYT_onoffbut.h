// TOnOffBut: a two-state switch drawn from a picture (check box, radio button, slide switch,
// lamp, arrow ...), chosen from 23 built-in styles or from user images. Clicking the picture
// toggles OnOff. Buttons sharing a GroupIndex on one parent behave like radio buttons. Up to
// four free texts stand left, right, above and below the picture. The control paints into an
// off-screen bitmap and, with Transparent, lets the parent's picture show through a mask.
//
// Style pictures: every style but oobsUser is a bitmap resource of this package (the names in
// OnOffButStyleNames), a 2 x 2 grid of glyphs: top left on/enabled, top right off/enabled,
// bottom left on/disabled, bottom right off/disabled; the glyph size is half the bitmap's
// width and height (integer division: an odd bitmap loses its last column or row). Glyph
// pixels of the colour $EBBEEB are see-through: they show ColorBackgnd, or the parent with
// Transparent.
//
// Groups: a button switched on (by OnOff or the mouse), a change of GroupIndex or AllowAllOff,
// and Loaded announce the button to the other controls of its parent (CM_BUTTONPRESSED, WParam
// the group, LParam the button); a TOnOffBut of that group that is on switches off when the
// announcing one is on, and every one takes the announcer's AllowAllOff. With AllowAllOff false
// the lit button of a group cannot be switched off (neither by the mouse nor by OnOff). The
// group is looked at only on the parent; announcing needs a parent and does nothing while the
// button is being loaded.
//
// Keys: the button is a tab stop; Space acts as a press and release of the mouse on the glyph
// (not with MouseAction oomaNone). While focused it shows a focus frame inside its border. A
// click focuses it. The button is a window of its own: with Transparent, each paint takes the
// parent's picture under it as the background that the mask lets through.
//
// Mouse: a left press toggles the button (oomaFocused: only strictly inside the glyph;
// oomaPlain: anywhere; oomaNone: never); the release, under the same conditions, switches a
// button of Mode oobmSpeedBut off again and fires OnClick. The framework's own click path is
// switched off (Click does nothing), so OnClick fires only from the release.
//
// Decided here where the behaviour is open:
// - SetUserGlyph copies the four quadrants of the given bitmap (split like a style picture)
//   into the four user images; the caller keeps its bitmap. When oobsUser is the current style
//   the glyphs are loaded again from the user images. LoadUserGlyph reads a bitmap file and
//   does the same; an unreadable file raises the image loader's error (EFOpenError,
//   EInvalidGraphic ...) and changes nothing.
// - Writing Transparent stores the value and invalidates; Paint's mask does the rest.
// - Writing MouseAction stores the value.
// - Assign copies the enabled state into the control's enabling as well, so that the look and
//   the mouse input agree.
// - A CM_BUTTONPRESSED whose sender is not a TOnOffBut (a speed button of the same group on
//   the same parent) is ignored.
// As with the style pictures, loading the user images into the glyphs keeps the glyph size of
// the previous style (which LeftSpace/TopSpace centring and the oomaFocused hit test use); the
// user images are drawn at their own size.
#pragma once

#include <array>
#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TOnOffButStyle : std::uint8_t {
  oobsUser,
  oobsCheckbox,
  oobsRadioBut,
  oobsSlideTB,
  oobsSlideLR,
  oobsColSlideTB,
  oobsColSlideLR,
  oobsLedRedGreen,
  oobsArrowTopRgt,
  oobsArrowUpDown,
  oobsArrowLeftRight,
  oobsTrafficLPed,
  oobsBeveledLed,
  oobsSmileyYellow,
  oobsSmileyRedGrn,
  oobsBulb,
  oobsButLamp,
  oobsHDLeft,
  oobsHDRight,
  oobsUser1,
  oobsUser2,
  oobsUser3,
  oobsUser4,
  oobsUser5
};
enum TOOButMouseAction : std::uint8_t { oomaNone, oomaFocused, oomaPlain };
enum TOOButMode : std::uint8_t { oobmNormalBut, oobmSpeedBut };

// Resource names of the style pictures, indexed by style (empty for oobsUser).
extern const std::array<const char16_t*, 24> OnOffButStyleNames;
// The see-through colour of the glyphs.
inline constexpr TColor OnOffButSeeThrough = 0xEBBEEB;

// Four glyphs indexed [state][enabled] (0 = false, 1 = true).
using TOnOffGlyphs = std::array<std::array<std::unique_ptr<TBitmap>, 2>, 2>;
// Splits a style picture of W x H pixels into four glyphs of W div 2 x H div 2 (plain copies of
// the quadrants); GlyphWidth and GlyphHeight receive that size. The glyphs must exist.
void SplitOnOffGlyphs(const TBitmap& Picture, TOnOffGlyphs& Glyphs, Integer& GlyphWidth,
                      Integer& GlyphHeight);

class TOnOffBut : public TCustomControl {
 public:
  KYT_CLASSNAME(TOnOffBut)
  // 100 x 50, on, style oobsColSlideLR, LeftSpace 35, TopSpace 18, lowered frame; OnResize is
  // the control's own resize handler (ProcessResize) until the application assigns another.
  explicit TOnOffBut(TComponent* AOwner = nullptr);
  ~TOnOffBut() override;

  bool OnOff() const { return FOnOff; }
  void SetOnOff(bool Value);
  TOnOffButStyle ButtonStyle() const { return FButStyle; }
  void SetButtonStyle(TOnOffButStyle Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool AllowAllOff() const { return FAllowAllOff; }
  void SetAllowAllOff(bool Value);
  TOOButMode Mode() const { return FMode; }
  // oobmSpeedBut also switches the button off.
  void SetMode(TOOButMode Value);
  TOOButMouseAction MouseAction() const { return FMouseAction; }
  void SetMouseAction(TOOButMouseAction Value);
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  // Position of the glyph; a negative value is ignored, with AutoCenter on a write re-centres
  // instead, otherwise the value is limited to Width (Height).
  Integer LeftSpace() const { return FLeftSpace; }
  void SetLeftSpace(Integer Value);
  Integer TopSpace() const { return FTopSpace; }
  void SetTopSpace(Integer Value);
  const String& LeftText() const { return FLeftText; }
  void SetLeftText(const String& Value);
  const String& RightText() const { return FRightText; }
  void SetRightText(const String& Value);
  const String& TopText() const { return FTopText; }
  void SetTopText(const String& Value);
  const String& BottomText() const { return FBottomText; }
  void SetBottomText(const String& Value);
  TAlignment LeftTextAlignment() const { return FLTAlignment; }
  void SetLeftTextAlignment(TAlignment Value);
  TAlignment RightTextAlignment() const { return FRTAlignment; }
  void SetRightTextAlignment(TAlignment Value);
  TAlignment TopTextAlignment() const { return FTTAlignment; }
  void SetTopTextAlignment(TAlignment Value);
  TAlignment BottomTextAlignment() const { return FBTAlignment; }
  void SetBottomTextAlignment(TAlignment Value);
  TColor ColorBackgnd() const { return FColorBakG; }
  void SetColorBackgnd(TColor Value);
  TColor ColorText() const { return FColorTxt; }
  void SetColorText(TColor Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  // csBWG: grey and white lines clGray and clWhite; csSystem: clBtnShadow and clBtnHighlight.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  TColor ColorGrayLine() const { return FColGrayLine; }
  TColor ColorWhiteLine() const { return FColWhiteLine; }
  bool Transparent() const { return FTransParent; }
  void SetTransparent(bool Value);
  // Always stores, passes the value on to the control's enabling and invalidates.
  void SetEnabled(bool Value) override;

  // The images of style oobsUser, from a bitmap (its four quadrants) or a bitmap file.
  void SetUserGlyph(const TBitmap& Img);
  void LoadUserGlyph(const String& FName);

  // The glyph shown for a state, the user images, the glyph size and the last mask (of the part
  // of the control last painted: the whole control when it is all on its form, its pixel (x, y)
  // the control's pixel at the painted part's top-left corner plus (x, y)).
  const TBitmap& Glyph(bool State, bool Enabled) const { return *FButImg[State][Enabled]; }
  const TBitmap& UserGlyph(bool State, bool Enabled) const { return *FUserImg[State][Enabled]; }
  Integer GlyphWidth() const { return FGlyphWidth; }
  Integer GlyphHeight() const { return FGlyphHeight; }
  const TBitmap& Mask() const { return *FMask; }

  // The resize handler the constructor puts into OnResize: re-centres with AutoCenter (when
  // the control has a parent) and repaints.
  void ProcessResize(TObject* Sender);

  // Copies the look, the texts, the state and the images of another TOnOffBut (not GroupIndex,
  // AllowAllOff, Mode nor the font) and invalidates.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Loaded() override;
  void Paint() override;

 protected:
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Click() override;

 private:
  void LoadGlyphs();
  void Center();
  void Announce();
  // The press or release at (X, Y) with Button counts for the switch.
  bool SwitchPosition(TMouseButton Button, Integer X, Integer Y) const;
  // What a counting press and release do.
  void Press();
  void Release();

  bool FOnOff = true;
  TOnOffGlyphs FButImg;
  TOnOffGlyphs FUserImg;
  std::unique_ptr<TBitmap> FMask;
  bool FAutoCenter = true;
  TOnOffButStyle FButStyle = oobsColSlideLR;
  Integer FGroupIndex = 0;
  TOOButMouseAction FMouseAction = oomaFocused;
  bool FAllowAllOff = true;
  TColor FColorBakG = clBtnFace, FColorTxt = clBlack;
  Integer FGlyphWidth = 0, FGlyphHeight = 0;
  Integer FLeftSpace = 35, FTopSpace = 18;
  String FLeftText, FTopText, FBottomText, FRightText;
  TOOButMode FMode = oobmNormalBut;
  TFrameStyle FFrameStyle = fsLowered;
  bool FTransParent = false;
  TAlignment FLTAlignment = taRightJustify, FTTAlignment = taCenter, FBTAlignment = taCenter,
             FRTAlignment = taLeftJustify;
  bool FEnabled = true;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
};

}  // namespace kyt
