// TThumbnails: a scrollable grid of square slides numbered Min .. Max (ThumbID in the events).
// The control holds no pictures: for every visible slide of every paint it asks the
// application through OnImageRequest what to show and for the picture, which the handler
// draws into a buffer bitmap the control provides. It keeps a selection of slides in a bit
// field, highlights the slide under the mouse and reports clicks with the slide number.
//
// Geometry: the pitch is P = SlideSize + SlideDistance + 2 SlideMargin; a slide's cell is
// SlideSize + 2 SlideMargin pixels square (both edges included, so one pixel more is filled),
// the picture area SlideSize square inside it. The grid starts 10 pixels from the left and top
// edge and is numbered row by row, NumSlidesHoriz per row. FirstThumbIdx is fractional: its
// integer part is the first slide of the top row, its fraction the part of a row scrolled out
// at the top. Paint computes NumSlidesHoriz = max(1, (Width + SlideDistance - 20) div P) and
// NumSlidesVert = Height div P + 1; CalcSlideIndex and CalcSlidePos use the values of the last
// paint (2 and 1 before the first).
//
// Pictures: a handler answering irpShowSlide draws into ImgBuffer (any size); the picture is
// scaled to fit SlideSize with its aspect ratio kept and centred, by StretchBlt in the mode
// COLORONCOLOR, or HALFTONE (an area average) with AntiAlias. The buffer is owned by the
// control: the handler may draw into it, or hand the control another bitmap by replacing the
// std::unique_ptr (the control then owns and frees that one, exactly once); a handler that
// keeps a bitmap of its own must hand over a copy. One buffer serves all requests of a paint
// (a fresh one is made when a handler left it empty) and is freed when the paint ends.
//
// A paint started while a paint runs (a property written from one of its handlers) draws
// nothing and leaves the running paint's flag alone; the running paint clears it when it ends,
// also when a handler raises (the exception then leaves Paint and the next paint runs in
// full).
//
// Keys: the strip is a tab stop. The arrows move the highlight (FocusedSlide, as the mouse
// does; OnFocusChange) by a slide or a row, Page Up and Page Down by the rows shown, Home and
// End to Min and Max, scrolling the slide into view; the first key puts it on the first slide
// shown when none is highlighted. Space acts on the highlighted slide as a click does, Enter
// as a double click (the events get the slide cell's centre). While focused the strip shows a
// focus frame inside its border. A click focuses it.
//
// Decided here where the behaviour is open:
// - Min is stored when it differs; the selection bit field is resized to Max - Min + 1, the
//   selection cleared and the strip repainted. Min is at least -2147483647, so that Min - 1
//   (FirstSelectedSlide with nothing selected) is an Integer.
// - Slide numbers and ranges are computed in 64 bits, so any Min and Max work. The selection
//   bit field holds at most ThumbSelectableSlides slides (2 MiB of bits): in a longer range the
//   slides from Min + ThumbSelectableSlides on read unselected and ignore selection writes and
//   clicks, as numbers outside Min .. Max do. Slide positions (CalcSlidePos) far off the view
//   are limited to +-2^30 pixels.
// - Slides that a smaller Max cuts off lose their selection; Assign resizes the bit field to the
//   copied range and clears it when Min changes.
// - A scroll position that is not a number (NaN) counts as Min.
// - AntiAlias selects HALFTONE instead of COLORONCOLOR for the pictures; stored and repainted
//   when it differs.
// - A click in ssmMultiple toggles the slide clicked (nothing for a click beside the slides)
//   and repaints.
// - The pitch is taken as 1 when SlideSize, SlideDistance and SlideMargin are all 0 (SlideSize
//   is limited to Width, which may be 0), so that no division by zero can occur.
// - SlideSelected reads and writes only slides Min .. Max (other numbers read false and are
//   ignored), so no selection bit stands for a slide that does not exist.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TImageRequestProcessing : std::uint8_t {
  irpShowEmpty,
  irpShowSlide,
  irpShowFrameOnly,
  irpShowNothing
};
enum TSlideSelectMode : std::uint8_t { ssmDisabled, ssmSingle, ssmMultiple };

// MarkIt -1: no mark; otherwise the mark type (its low byte) drawn at the cell's top left.
// ImgBuffer: see the header comment for ownership.
using TImageRequestEvent =
    std::function<void(TObject* Sender, Integer ThumbID, TImageRequestProcessing& HowToProcess,
                       Integer& MarkIt, std::unique_ptr<TBitmap>& ImgBuffer)>;
using TImageClickEvent =
    std::function<void(TObject* Sender, Integer X, Integer Y, Integer ThumbID)>;
using TSlideRenderedEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, Integer X, Integer Y, Integer ThumbID)>;

// The most slides a strip's selection can hold (see the header comment).
inline constexpr Integer ThumbSelectableSlides = 1 << 24;

// The geometry of a strip: what CalcSlideIndex and CalcSlidePos compute from.
struct TThumbGeometry {
  Integer Width = 260, Height = 400;
  Integer SlideSize = 120, SlideDistance = 2, SlideMargin = 7;
  Integer NumSlidesHoriz = 2;
  Double FirstThumbIdx = 1.0;
  Integer Min = 1, Max = 100;
  // At least 1: a strip of width 0 has slides of size 0, and with no distance and no margin
  // the pitch would be 0.
  Integer Pitch() const { return std::max(1, SlideSize + SlideDistance + 2 * SlideMargin); }
};
// The slide under a point, 0 for none (the border, a gap, or a number outside Min .. Max).
Integer ThumbSlideIndex(const TThumbGeometry& G, Integer XPos, Integer YPos);
// Top-left corner of a slide's cell.
TPoint ThumbSlidePos(const TThumbGeometry& G, Integer SldNum);
// The scroll position that FirstThumbIdx := x gives: x limited to Min .. Max, then the first
// slide of its row plus the fraction of a row the slide stands right of it.
Double ThumbFirstIndex(const TThumbGeometry& G, Double x);

class TThumbnails : public TCustomControl {
 public:
  KYT_CLASSNAME(TThumbnails)
  // 260 x 400, slides 1 .. 100 of 120 pixels, single selection.
  explicit TThumbnails(TComponent* AOwner = nullptr);
  ~TThumbnails() override;

  Integer Min() const { return FMin; }
  void SetFMin(Integer Value);
  void SetMin(Integer Value) { SetFMin(Value); }
  // Values below 1 become 1.
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // 50 .. Width.
  Integer SlideSize() const { return FThumbBaseSize; }
  void SetSlideSize(Integer Value);
  // 0 .. 100.
  Integer SlideDistance() const { return FSLideDist; }
  void SetSlideDistance(Integer Value);
  Integer SlideMargin() const { return FSlideMargin; }
  void SetSlideMargin(Integer Value);
  TSlideSelectMode SlideSelectMode() const { return FSelectMode; }
  void SetSlideSelectMode(TSlideSelectMode Value);
  // 0 .. 10; 0 switches the mouse highlight off.
  Integer FocusLinewidth() const { return FHiliteThickness; }
  void SetFocusLinewidth(Integer Value);
  // The slide under the mouse, 0 for none.
  Integer FocusedSlide() const { return FLastHiLite; }
  TColor ColorBackGnd() const { return FColorBG; }
  void SetColorBackGnd(TColor Value);
  TColor ColorCover() const { return FColorCover; }
  void SetColorCover(TColor Value);
  TColor ColorSelected() const { return FColorSelected; }
  void SetColorSelected(TColor Value);
  TColor ColorFocus() const { return FColorHilite; }
  void SetColorFocus(TColor Value);
  TColor ColorMark() const { return FMarkColor; }
  void SetColorMark(TColor Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  TFrameStyle OuterFrameStyle() const { return FOuterFrameStyle; }
  void SetOuterFrameStyle(TFrameStyle Value);
  TFrameStyle InnerFrameStyle() const { return FInnerFrameStyle; }
  void SetInnerFrameStyle(TFrameStyle Value);
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  TColor ColorGrayLine() const { return FColGrayLine; }
  TColor ColorWhiteLine() const { return FColWhiteLine; }
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool Value);

  bool SlideSelected(Integer sldnum) const { return GetSelectedSlide(sldnum); }
  void SetSlideSelected(Integer sldnum, bool Value) { SetSelectedSlide(sldnum, Value); }
  bool GetSelectedSlide(Integer sldnum) const;
  // Sets or clears the slide's selection, then repaints.
  void SetSelectedSlide(Integer sldnum, bool Value);
  Double FirstThumbIdx() const { return FFirstThumbIx; }
  // Scrolls the slide's row to the top (see ThumbFirstIndex); repaints when it changes.
  void SetFirstThumbIx(Double Value);
  void SetFirstThumbIdx(Double Value) { SetFirstThumbIx(Value); }
  Integer NumSlidesHoriz() const { return FNumSldX; }
  Integer NumSlidesVert() const { return FNumSldY; }

  // Clears the selection and repaints.
  void ResetAllSelections();
  // The lowest selected slide, Min - 1 when none is selected.
  Integer FirstSelectedSlide() const;
  Integer NumSlidesSelected() const;
  Integer CalcSlideIndex(Integer XPos, Integer YPos) const;
  void CalcSlidePos(Integer SldNum, Integer& XPos, Integer& YPos) const;
  // Draw and remove the mouse highlight directly on the control's canvas.
  void HiLite(Integer SldNum);
  void ResetLastHiLite();
  // The geometry CalcSlideIndex and CalcSlidePos use.
  TThumbGeometry Geometry() const;

  // Copies the settings, the scroll position and the events (not OnSlideRendered) of another
  // TThumbnails and repaints.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  void Paint() override;

  TImageRequestEvent OnImageRequest;
  TSlideRenderedEvent OnSlideRendered;
  TImageClickEvent OnImageClick;
  TImageClickEvent OnImageDblClick;
  TNotifyEvent OnFocusChange;
  TNotifyEvent OnFirstImageRequest;
  TNotifyEvent OnLastImageRequest;

 protected:
  void WndProc(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMImageClick(TMessage& Message);
  void WMImageDblClick(TMessage& Message);

 private:
  template <class T>
  void StoreAndPaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Paint();
  }
  void PaintSlides(TBitmap& Bmp);
  // The selection bit of a slide; false for numbers outside Min .. Max or beyond the bits.
  bool SelectionBit(Integer sldnum, Integer& ix) const;
  // Sizes the bit field for Min .. Max (at most ThumbSelectableSlides).
  void ResizeSelection();
  // The focus outlines of a slide in a colour, and the two bands that cut them.
  void DrawFocus(Integer SldNum, TColor Color);
  // A click on slide id at (X, Y): the selection by SlideSelectMode, then OnImageClick.
  void ClickSlide(Integer id, Integer X, Integer Y);
  // Moves the highlight to a slide, its row scrolled into view first.
  void MoveHiLite(Integer SldNum);

  TFrameStyle FFrameStyle = fsLowered;
  TColor FColorBG = clBtnFace;
  TColor FColBlackLine = clBlack, FColGrayLine = clGray, FColWhiteLine = clWhite;
  TColorScheme FColorScheme = csBWG;
  Double FFirstThumbIx = 1.0;
  Integer FMin = 1, FMax = 100;
  Integer FNumSldX = 2, FNumSldY = 1;
  Integer FThumbBaseSize = 120, FSLideDist = 2, FSlideMargin = 7;
  TFrameStyle FOuterFrameStyle = fsRaised, FInnerFrameStyle = fsLowered;
  bool FAntiAlias = false;
  TColor FColorCover = clSilver, FColorSelected = clNavy, FColorHilite = clBlue,
         FMarkColor = clBlack;
  Integer FLastHiLite = 0;
  Integer FHiliteThickness = 1;
  bool FIsWorking = false;
  std::unique_ptr<TBitFld> FSelectedSlide;
  TSlideSelectMode FSelectMode = ssmSingle;
  Integer FLastClickedSlide = 0;
};

}  // namespace kyt
