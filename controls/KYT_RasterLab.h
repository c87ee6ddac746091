// TRasterLab: a text shown as a matrix of square dots, like an LED matrix sign: lit dots in
// ColorDotOn, unlit dots in ColorDotOff, on ColorLabBakG. The characters come from a bit font
// TRDCharMatrix, the built-in 7 x 12 font (font name "default", any case) or one rendered at
// run time from the control's font. The text can be placed freely (PosX, PosY) and scrolled
// by a timer.
//
// Geometry: the pitch is DotSize + DotSpacing pixels; dot column k, row r of a character drawn
// at (X, Y) has its top-left pixel at (X + (k - L) pitch, Y + r pitch), L being the glyph's
// first used column (0 at fixed pitch). A proportional character advances (R - L + 2)
// pitches, a fixed-pitch one FontWidth + 1 pitches.
//
// Scrolling runs on timer 1 of a hidden window every ScrollInterval ms, ScrollIncrement pixels
// per tick; a system without a free timer raises EKYTRasterLabError
// "Component "<Name>": no timer available". Decided here:
// - rdsmRight adds the increment to the horizontal offset; with ScrollLoop, once the offset
//   exceeds Width the text re-enters from the left (offset -text length) and
//   OnScrollLoopRestart fires. rdsmLeft subtracts and, below -text length, re-enters at Width;
//   rdsmDown and rdsmUp do the same vertically with Height and the text height
//   (pitch FontHeight). Without ScrollLoop a text that has left the control (the same tests)
//   stops moving.
// - ScrollIncrement keeps the magnitude of the value (taken in unsigned arithmetic, so every
//   Integer has one), at most the control's width (at least 1).
// - A character above 255 draws as the space (blank, the space's advance).
// - A rendered glyph without pixels advances like the space.
// - Rows beyond 32 and columns beyond 31 of a written CharMatrix hold no dots and are skipped.
#pragma once

#include "controls/detail/controls_common.h"
#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

KYT_DECLARE_EXCEPTION(EKYTRasterLabError, EKYTError);

// A bit font, one glyph per character code 0..255.
struct TRDCharMatrix {
  Integer FontWidth = 0;   // widest glyph in dots (the fixed-pitch cell width)
  Integer FontHeight = 0;  // dot rows in use
  Byte LeftMostBit[256] = {};
  Byte RightMostBit[256] = {};
  // Dot rows of each glyph from the top; bit k = dot column k (bit 0 the leftmost).
  std::uint32_t BitData[256][32] = {};
};

enum TRDBlockMode : std::uint8_t { rdbmOff, rdbmOn, rdbmRaster };
enum TRDScrollMode : std::uint8_t { rdsmOff, rdsmLeft, rdsmRight, rdsmDown, rdsmUp };

// Draws character ch with its top-left dot at (X, Y); returns its width (R - L + 1) pitch.
// Dots of size 1 are single pixels, larger ones squares of DotSize pixels; unset bits draw
// nothing.
Integer PaintRasterChar(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y, Char ch,
                        Integer DotSize, Integer DotSpacing, TColor ColorOn, bool FixedPitch);

class TRasterLab : public TGraphicControl {
 public:
  KYT_CLASSNAME(TRasterLab)
  explicit TRasterLab(TComponent* AOwner = nullptr);
  ~TRasterLab() override;

  const String& Text() const { return FLabText; }
  void SetText(const String& Value);
  // 1..32 pixels.
  Integer DotSize() const { return FDotSize; }
  void SetDotSize(Integer Value);
  // 0..3 pixels between dots.
  Integer DotSpacing() const { return FDotSpacing; }
  void SetDotSpacing(Integer Value);
  TColor ColorDotOn() const { return FColorDotOn; }
  void SetColorDotOn(TColor Value);
  TColor ColorDotOff() const { return FColorDotOff; }
  void SetColorDotOff(TColor Value);
  TColor ColorLabBakG() const { return FColorLabBakG; }
  void SetColorLabBakG(TColor Value);
  TRDBlockMode CharBlockMode() const { return FCharBlockMode; }
  void SetCharBlockMode(TRDBlockMode Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  Integer PosX() const { return FXPos; }
  void SetPosX(Integer Value);
  Integer PosY() const { return FYPos; }
  void SetPosY(Integer Value);
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  bool AutoCenter() const { return FAutoCenter; }
  void SetAutoCenter(bool Value);
  TRDScrollMode ScrollMode() const { return FScrollMode; }
  void SetScrollMode(TRDScrollMode Value);
  // At least 10 ms.
  Integer ScrollInterval() const { return FScrollIv; }
  void SetScrollInterval(Integer Value);
  Integer ScrollIncrement() const { return FScrollInc; }
  void SetScrollIncrement(Integer Value);
  bool ScrollLoop() const { return FScrollLoop; }
  void SetScrollLoop(bool Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  const TNotifyEvent& OnScrollTimer() const { return FOnScrollTimer; }
  void SetOnScrollTimer(TNotifyEvent Value);
  TNotifyEvent OnScrollLoopRestart;

  // The scroll offsets in pixels and the text's pixel length at the last paint, plus 1.
  Integer ScrollPosX() const { return FScrollPosX; }
  Integer ScrollPosY() const { return FScrollPosY; }
  Integer TextBitLength() const { return FTextBitLength; }

  // The current bit font; writing copies the record in and repaints.
  const TRDCharMatrix& CharMatrix() const { return FCMat; }
  void SetCharMatrix(const TRDCharMatrix& Value);
  // The built-in font for a null font or the name "default" (any case), otherwise the font
  // rendered character by character (a dot wherever a pixel is not white).
  TRDCharMatrix CreateBitFont(const TFont* Font) const;

  // The character's width in pixels (see PaintRasterChar).
  Integer PaintChar(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y, Char ch,
                    Integer DotSize, Integer DotSpacing, TColor ColorOn, TColor ColorOff,
                    TColor ColorBakG, bool FixedPitch);
  // Draws Text from (X, Y); BitLength = the pixels advanced + 1. rdbmOn clears a stripe of
  // ColorBakG left of each character.
  void PaintString(TCanvas& Canvas, const TRDCharMatrix& CMat, Integer X, Integer Y,
                   const String& Text, Integer DotSize, Integer DotSpacing, TColor ColorOn,
                   TColor ColorOff, TColor ColorBakG, TRDBlockMode BlockMode, bool Proportional,
                   Integer& BitLength);
  // The pixel length of Text in the current font and settings.
  Integer CalcTextBitLength(const String& Text) const;
  void AdjustAutoHeight();
  void AdjustAutoCenter();
  void UpdateTimer();

  // Copies FrameStyle, Text, ColorLabBakG, ColorDotOn, the line colours and ColorScheme of
  // another TRasterLab, then repaints.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

 protected:
  // One timer tick: ScrollTimerEvent, then OnScrollTimer.
  virtual void DoTimer();
  // Fires OnScrollLoopRestart.
  virtual void DoScrLoopRestart();
  void ScrollTimerEvent(TObject* Sender);
  // Rebuilds the bit font from Font, adjusts height and centre, repaints.
  void FontChanged() override;

 private:
  Integer Pitch() const { return FDotSize + FDotSpacing; }
  Integer FrameAllowance() const;
  void DrawFrameLines(TCanvas& C, Integer W, Integer H);
  void SizeChanged();

  TRDCharMatrix FCMat;
  TFrameStyle FFrameStyle = fsLowered;
  TRDScrollMode FScrollMode = rdsmOff;
  Integer FScrollPosX = 0, FScrollPosY = 0;
  bool FScrollLoop = true;
  detail::TControlTimer FTimer;
  bool FScrTimerEnabled = false;
  bool FAutoCenter = false;
  Integer FTextBitLength = 0;
  TNotifyEvent FOnScrollTimer;
  Integer FScrollIv = 100, FScrollInc = 1;
  String FLabText = u"Text";
  TColor FColorLabBakG = clBlack, FColorDotOn = clLime, FColorDotOff = 0x404040;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  bool FAutoHeight = false;
  TRDBlockMode FCharBlockMode = rdbmOn;
  TColorScheme FColorScheme = csBWG;
  bool FProportional = true;
  Integer FDotSize = 3, FDotSpacing = 1, FXPos = 1, FYPos = 1;
  bool FConstructed = false;
};

}  // namespace kyt
