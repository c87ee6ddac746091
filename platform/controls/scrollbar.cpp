// Scroll bars of windowed controls: geometry, state, painting and input.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/framework_state.h"
#include "platform/controls/scrollbar_state.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/edges.h"

namespace kyt {

using detail::TScrollPart;

// ---- geometry -------------------------------------------------------------------------------

Integer detail::ScrollMaxPos(const TScrollInfo& Info) {
  // The greatest position still leaves a full page in view: Min 0, Max 99, Page 10 gives 90. A
  // Page of 0 or 1 gives Max itself, and a page larger than the range gives Min.
  return std::max(Info.Min, Info.Max - std::max(Info.Page - 1, 0));
}

bool detail::ScrollScrollable(const TScrollInfo& Info) {
  return ScrollMaxPos(Info) > Info.Min;
}

TScrollInfo detail::NormalizedScrollInfo(TScrollInfo Info) {
  // Raising Max to Min first keeps the length below at 1 or more, so that the clamp of Page has
  // valid bounds.
  Info.Max = std::max(Info.Max, Info.Min);
  const Int64 length = Int64{Info.Max} - Info.Min + 1;
  Info.Page = static_cast<Integer>(std::clamp<Int64>(Info.Page, 0, length));
  // Page has to be settled before Pos, since the greatest position depends on it: Pos 95 in 0 to
  // 99 becomes 90 with Page 10.
  Info.Pos = std::clamp(Info.Pos, Info.Min, ScrollMaxPos(Info));
  Info.TrackPos = Info.Pos;
  return Info;
}

// Splits the bar into two arrows, the track between them and the thumb at ThumbPos. ThumbPos is
// apart from Info.Pos so that a drag can show the thumb where the pointer holds it while Pos stays
// as it was.
detail::TScrollBarLayout detail::LayoutScrollBar(const TRect& Bar, bool Vertical,
                                                 const TScrollInfo& Info, Integer ThumbPos) {
  TScrollBarLayout l;
  l.Bar = Bar;
  l.Vertical = Vertical;
  // Along the bar: start, end and arrow length.
  const Integer a0 = Vertical ? Bar.Top : Bar.Left;
  const Integer a1 = Vertical ? Bar.Bottom : Bar.Right;
  const Integer length = std::max(a1 - a0, 0);
  // On a bar too short for two full arrows each takes half the length, so they never overlap; an
  // odd pixel is left to the track.
  const Integer arrow = std::min(ScrollBarSize, length / 2);
  auto span = [&](Integer From, Integer To) {
    return Vertical ? TRect{Bar.Left, From, Bar.Right, To} : TRect{From, Bar.Top, To, Bar.Bottom};
  };
  l.Arrow1 = span(a0, a0 + arrow);
  l.Arrow2 = span(a1 - arrow, a1);
  l.Track = span(a0 + arrow, a1 - arrow);
  // The thumb starts out empty and stays so when there is nothing to scroll or no room for it.
  // Painting and hit testing recognize that case by the empty rectangle.
  l.Thumb = span(a0 + arrow, a0 + arrow);
  l.Enabled = ScrollScrollable(Info);
  const Integer track = length - 2 * arrow;
  if (!l.Enabled || track <= 0) return l;
  const Int64 range = Int64{Info.Max} - Info.Min + 1;
  // The thumb is to the track as the page is to the range: track 200, range 100 and Page 10 give
  // 20 pixels. Without a page it has a fixed length.
  Integer thumb =
      Info.Page > 0 ? static_cast<Integer>(Int64{track} * Info.Page / range) : ScrollBarSize;
  thumb = std::max(thumb, 8);
  // A bar with no room for its thumb remains enabled, so its arrows still work.
  if (thumb > track) return l;
  const Int64 span1 = Int64{ScrollMaxPos(Info)} - Info.Min;
  const Int64 pos = std::clamp<Int64>(Int64{ThumbPos} - Info.Min, 0, span1);
  // The division is sound because an enabled bar has span1 above 0. With track 200, thumb 20, Page
  // 10 in 0 to 99 and position 45, the thumb starts 180 * 45 / 90 = 90 pixels into the track.
  const Integer start = a0 + arrow + static_cast<Integer>((track - thumb) * pos / span1);
  l.Thumb = span(start, start + thumb);
  return l;
}

namespace {
bool Inside(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
bool EmptyRect(const TRect& R) {
  return R.Right <= R.Left || R.Bottom <= R.Top;
}
}  // namespace

// Finds the part under a point given in the coordinates of the layout. The right and bottom edges
// lie outside each part, so neighbouring parts don't share a pixel.
TScrollPart detail::ScrollHitTest(const TScrollBarLayout& L, TPoint P) {
  if (!Inside(L.Bar, P)) return spNone;
  if (Inside(L.Arrow1, P)) return spLineUp;
  if (Inside(L.Arrow2, P)) return spLineDown;
  // Without a thumb there are no page areas: a press on the bare track hits nothing.
  if (EmptyRect(L.Thumb)) return spNone;
  if (Inside(L.Thumb, P)) return spThumb;
  const Integer along = L.Vertical ? P.Y : P.X;
  return along < (L.Vertical ? L.Thumb.Top : L.Thumb.Left) ? spPageUp : spPageDown;
}

// Turns a thumb place back into a position, the reverse of LayoutScrollBar. ThumbStart counts from
// the start of the track, not of the bar, and is held within the thumb's free way.
Integer detail::ScrollPosAtThumb(const TScrollBarLayout& L, const TScrollInfo& Info,
                                 Integer ThumbStart) {
  const Integer track = L.Vertical ? L.Track.Height() : L.Track.Width();
  const Integer thumb = L.Vertical ? L.Thumb.Height() : L.Thumb.Width();
  const Integer free = track - thumb;
  // A thumb that fills the track cannot move; leaving here also avoids dividing by zero below.
  if (free <= 0) return Info.Pos;
  const Int64 span = Int64{ScrollMaxPos(Info)} - Info.Min;
  const Int64 at = std::clamp<Int64>(ThumbStart, 0, free);
  // Adding half the divisor rounds to the nearest position: with free 180 and span 90, pixel 91 is
  // position 45.5 and gives (16380 + 180) / 360 = 46.
  return static_cast<Integer>(Info.Min + (at * span * 2 + free) / (2 * Int64{free}));
}

// ---- painting -------------------------------------------------------------------------------

void detail::PaintScrollBar(TCanvas& Canvas, const TScrollBarLayout& L, const TWindowScrollBars& S,
                            Integer Bar) {
  if (EmptyRect(L.Bar)) return;
  const bool tracking = S.TrackBar == Bar;
  // A held part looks pressed just while the pointer is over it; dragging off it releases its look
  // but not the press.
  auto pressed = [&](TScrollPart Part) { return tracking && S.TrackPart == Part && S.Over; };
  TBrush& b = Canvas.Brush();
  b.SetColor(clScrollBar);
  Canvas.FillRect(L.Track);
  // The pressed part of the track, between the thumb and the arrow on the pressed side.
  if (!EmptyRect(L.Thumb) && (pressed(spPageUp) || pressed(spPageDown))) {
    TRect part = L.Track;
    if (pressed(spPageUp)) {
      (L.Vertical ? part.Bottom : part.Right) = L.Vertical ? L.Thumb.Top : L.Thumb.Left;
    } else {
      (L.Vertical ? part.Top : part.Left) = L.Vertical ? L.Thumb.Bottom : L.Thumb.Right;
    }
    b.SetColor(cl3DDkShadow);
    Canvas.FillRect(part);
  }
  const TColor glyph = L.Enabled ? clBtnText : clGrayText;
  auto arrow = [&](const TRect& R, TScrollPart Part, TArrowDirection Direction) {
    if (EmptyRect(R)) return;
    TRect face = R;
    const bool down = pressed(Part);
    DrawButtonFace(Canvas, face, down);
    // The glyph is centred on the whole button, a pixel down and right while pressed.
    const Integer d = down ? 1 : 0;
    DrawArrowGlyph(Canvas, {R.Left + d, R.Top + d, R.Right + d, R.Bottom + d}, Direction, glyph);
  };
  arrow(L.Arrow1, detail::spLineUp, L.Vertical ? adUp : adLeft);
  arrow(L.Arrow2, detail::spLineDown, L.Vertical ? adDown : adRight);
  if (!EmptyRect(L.Thumb)) {
    TRect thumb = L.Thumb;
    DrawButtonFace(Canvas, thumb, false);
  }
}

// ---- the window's bars ----------------------------------------------------------------------

namespace {
// Apart from SB_BOTH, the accepted values serve as indexes into Shown and Info, so callers that
// index directly must pass false for AllowBoth.
void CheckBar(Integer Bar, bool AllowBoth) {
  if (Bar == SB_HORZ || Bar == SB_VERT || (AllowBoth && Bar == SB_BOTH)) return;
  throw EInvalidOperation(u"Invalid scroll bar");
}
}  // namespace

// Creates the state at first need, even for a const control. The getters test FScrollBars instead,
// so asking about a control without bars allocates nothing.
detail::TWindowScrollBars& TWinControl::Bars() const {
  if (!FScrollBars) FScrollBars = std::make_unique<detail::TWindowScrollBars>();
  return *FScrollBars;
}

bool TWinControl::ScrollBarShown(Integer Bar) const {
  CheckBar(Bar, false);
  return FScrollBars && FScrollBars->Shown[Bar];
}

void TWinControl::ShowScrollBar(Integer Bar, bool Show) {
  CheckBar(Bar, true);
  detail::TWindowScrollBars& s = Bars();
  bool changed = false;
  for (Integer b : {SB_HORZ, SB_VERT}) {
    if ((Bar == b || Bar == SB_BOTH) && s.Shown[b] != Show) {
      s.Shown[b] = Show;
      changed = true;
    }
  }
  if (!changed) return;
  // Tests the flags after they changed: a press on a bar that has just been hidden ends here,
  // before the client area is laid out anew.
  if (!Show && s.TrackBar >= 0 && !s.Shown[s.TrackBar]) EndScrollTracking(true);
  ClientAreaChanged();
}

TScrollInfo TWinControl::GetScrollInfo(Integer Bar) const {
  CheckBar(Bar, false);
  return FScrollBars ? FScrollBars->Info[Bar] : TScrollInfo{};
}

void TWinControl::SetScrollInfo(Integer Bar, const TScrollInfo& Info) {
  CheckBar(Bar, false);
  detail::TWindowScrollBars& s = Bars();
  // Normalizing sets TrackPos to Pos, which is why a running drag has to put its own TrackPos back
  // afterwards, clamped to the new range.
  TScrollInfo n = detail::NormalizedScrollInfo(Info);
  // A drag keeps its thumb where the pointer holds it.
  if (s.TrackBar == Bar && s.TrackPart == detail::spThumb)
    n.TrackPos = std::clamp(s.Info[Bar].TrackPos, n.Min, detail::ScrollMaxPos(n));
  const TScrollInfo& o = s.Info[Bar];
  if (n.Min == o.Min && n.Max == o.Max && n.Page == o.Page && n.Pos == o.Pos &&
      n.TrackPos == o.TrackPos)
    return;
  s.Info[Bar] = n;
  // A hidden bar keeps its new values without a repaint; they appear once it is shown.
  if (s.Shown[Bar]) InvalidateNonClient();
}

Integer TWinControl::GetScrollPos(Integer Bar) const {
  return GetScrollInfo(Bar).Pos;
}

// Returns the position before the change. The new one goes through SetScrollInfo, so it may end up
// clamped.
Integer TWinControl::SetScrollPos(Integer Bar, Integer Pos) {
  TScrollInfo info = GetScrollInfo(Bar);
  const Integer old = info.Pos;
  info.Pos = Pos;
  SetScrollInfo(Bar, info);
  return old;
}

bool TWinControl::ScrollBarEnabled(Integer Bar) const {
  return detail::ScrollScrollable(GetScrollInfo(Bar));
}

// ---- input ----------------------------------------------------------------------------------

namespace {
// Indexed by the part's distance from spLineUp, so the order must match that of the TScrollPart
// values. The thumb and spNone have no entry and must not be passed to CodeOf. Horizontal bars use
// the same codes, as their left and right codes have equal values.
constexpr Word kLineCode[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
Word CodeOf(TScrollPart Part) {
  return kLineCode[Part - detail::spLineUp];
}
UINT MessageOf(Integer Bar) {
  return Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
}
}  // namespace

// Returns false for a message that belongs to the client area, and true for one that was used here
// or fell outside it. A press starts tracking; until EndScrollTracking, later mouse messages come
// to the second half.
bool TWinControl::ScrollBarMouse(TMessage& Message) {
  detail::TWindowScrollBars* s = FScrollBars.get();
  const bool tracking = s != nullptr && s->TrackBar >= 0;
  TWMMouse m(Message);
  // The message counts from the client area's corner, the bars' layout from the window's, so the
  // offset is added before comparing.
  const TPoint offset = ClientOffset();
  const TPoint p{m.XPos() + offset.X, m.YPos() + offset.Y};
  if (!tracking) {
    // A press in the client area holds the capture: its moves and release stay the control's
    // wherever the pointer goes (the release comes after the capture ended).
    if (MouseCapture() || detail::TFramework::Get().CaptureEnding() == this ||
        Inside(ClientArea(), p))
      return false;
    if (s == nullptr || (Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK))
      return true;
    const detail::TNonClientLayout nl = detail::NonClientLayout(*this, {0, 0, FWidth, FHeight});
    for (Integer bar : {SB_HORZ, SB_VERT}) {
      if (!s->Shown[bar]) continue;
      const TScrollInfo& info = s->Info[bar];
      const detail::TScrollBarLayout l = detail::LayoutScrollBar(bar == SB_VERT ? nl.VBar : nl.HBar,
                                                                 bar == SB_VERT, info, info.Pos);
      const TScrollPart part = detail::ScrollHitTest(l, p);
      if (part == detail::spNone || !l.Enabled) continue;
      // The tracking state is complete before the capture, the repaint and the first scroll
      // message, all of which may depend on it.
      s->TrackBar = bar;
      s->TrackPart = part;
      s->Over = true;
      s->Pointer = p;
      SetMouseCapture(true);
      InvalidateNonClient();
      if (part == detail::spThumb) {
        // The distance from the thumb's start to the pointer is kept through the drag, so that the
        // thumb doesn't jump to the pointer at the first move.
        s->ThumbGrip = l.Vertical ? p.Y - l.Thumb.Top : p.X - l.Thumb.Left;
        s->Info[bar].TrackPos = info.Pos;
        return true;
      }
      s->Repeating = false;
      // The timer looks the control up by serial number at each tick instead of keeping a pointer;
      // when the lookup finds no control, the tick does nothing.
      const UInt64 me = detail::TFramework::SerialOf(this);
      s->Timer = std::make_unique<TAllocatedHWnd>(
          [me](TMessage& M) {
            if (M.Msg != WM_TIMER) return;
            if (auto* w = dynamic_cast<TWinControl*>(detail::TFramework::Get().ControlBySerial(me)))
              w->ScrollTrackingTick();
          },
          this);
      SetTimer(s->Timer->Handle(), 1, detail::kScrollFirstDelay);
      // The press scrolls one step at once and the timer repeats it. The message goes out last
      // because its handler may change or end the tracking; s is not used after it.
      Perform(MessageOf(bar), MakeScrollWParam(CodeOf(part)), 0);
      return true;
    }
    return true;
  }
  // A drag or a held press under way.
  s->Pointer = p;
  const Integer bar = s->TrackBar;
  // A move without the left button means that the release went unseen, so it ends the press just
  // as a release does.
  if (Message.Msg == WM_LBUTTONUP || (Message.Msg == WM_MOUSEMOVE && !(m.Keys() & MK_LBUTTON))) {
    EndScrollTracking(true);
    return true;
  }
  if (Message.Msg != WM_MOUSEMOVE) return true;
  const detail::TNonClientLayout nl = detail::NonClientLayout(*this, {0, 0, FWidth, FHeight});
  TScrollInfo& info = s->Info[bar];
  const detail::TScrollBarLayout l =
      detail::LayoutScrollBar(bar == SB_VERT ? nl.VBar : nl.HBar, bar == SB_VERT, info,
                              s->TrackPart == detail::spThumb ? info.TrackPos : info.Pos);
  if (s->TrackPart == detail::spThumb) {
    // The pointer's place in the track less the grip is the thumb's start: 96 pixels along with a
    // grip of 5 gives 91.
    const Integer along = l.Vertical ? p.Y - l.Track.Top : p.X - l.Track.Left;
    const Integer pos = detail::ScrollPosAtThumb(l, info, along - s->ThumbGrip);
    // Moves within the same position send nothing. Pos itself is left alone here; it is up to the
    // handler of SB_THUMBTRACK to scroll.
    if (pos != info.TrackPos) {
      info.TrackPos = pos;
      InvalidateNonClient();
      Perform(MessageOf(bar), MakeScrollWParam(SB_THUMBTRACK, pos), 0);
    }
    return true;
  }
  const bool over = detail::ScrollHitTest(l, p) == s->TrackPart;
  if (over != s->Over) {
    s->Over = over;
    InvalidateNonClient();
  }
  return true;
}

// Repeats a held arrow or page press. A thumb drag starts no timer, so CodeOf gets a part that it
// has a code for.
void TWinControl::ScrollTrackingTick() {
  detail::TWindowScrollBars* s = FScrollBars.get();
  if (s == nullptr || s->TrackBar < 0) return;
  // A release the control never saw (the capture went elsewhere) ends the press.
  if (!MouseCapture() || GetKeyState(VK_LBUTTON) >= 0) {
    EndScrollTracking(true);
    return;
  }
  // The first tick comes after the longer wait set at the press; from here on the timer runs at
  // the repeat delay.
  if (!s->Repeating) {
    s->Repeating = true;
    SetTimer(s->Timer->Handle(), 1, detail::kScrollRepeatDelay);
  }
  const Integer bar = s->TrackBar;
  // The layout is computed at each tick because the step before may have moved the thumb, even
  // under a pointer at rest.
  const detail::TNonClientLayout nl = detail::NonClientLayout(*this, {0, 0, FWidth, FHeight});
  const TScrollInfo& info = s->Info[bar];
  const detail::TScrollBarLayout l =
      detail::LayoutScrollBar(bar == SB_VERT ? nl.VBar : nl.HBar, bar == SB_VERT, info, info.Pos);
  // A page repeats until the thumb reaches the pointer.
  const bool over = detail::ScrollHitTest(l, s->Pointer) == s->TrackPart;
  if (over != s->Over) {
    s->Over = over;
    InvalidateNonClient();
  }
  if (over) Perform(MessageOf(bar), MakeScrollWParam(CodeOf(s->TrackPart)), 0);
}

void TWinControl::EndScrollTracking(bool Notify) {
  detail::TWindowScrollBars* s = FScrollBars.get();
  if (s == nullptr || s->TrackBar < 0) return;
  const Integer bar = s->TrackBar;
  const TScrollPart part = s->TrackPart;
  // The state is cleared before the capture is released and messages are sent, so a nested call
  // finds no tracking and returns at once.
  s->TrackBar = -1;
  s->TrackPart = detail::spNone;
  s->Timer.reset();
  if (MouseCapture()) SetMouseCapture(false);
  InvalidateNonClient();
  // Without notice the drag is dropped: TrackPos returns to Pos and the handlers hear nothing.
  if (!Notify) {
    s->Info[bar].TrackPos = s->Info[bar].Pos;
    return;
  }
  if (part == detail::spThumb) {
    // The dragged position is saved before TrackPos is reset, then sent as the final one, with
    // SB_ENDSCROLL after it.
    const Integer pos = s->Info[bar].TrackPos;
    s->Info[bar].TrackPos = s->Info[bar].Pos;
    Perform(MessageOf(bar), MakeScrollWParam(SB_THUMBPOSITION, pos), 0);
  }
  Perform(MessageOf(bar), MakeScrollWParam(SB_ENDSCROLL), 0);
}

bool TWinControl::DoScrollWheel(Integer WheelDelta) {
  Integer bar = -1;
  // The vertical bar comes first; the horizontal one gets the wheel when the vertical is hidden or
  // has nothing to scroll.
  for (Integer b : {SB_VERT, SB_HORZ}) {
    if (bar < 0 && FScrollBars && FScrollBars->Shown[b] && ScrollBarEnabled(b)) bar = b;
  }
  if (bar < 0 || WheelDelta == 0) return false;
  // A full notch is WHEEL_DELTA and scrolls kWheelLines lines, two notches twice that. A smaller
  // turn that would round down to 0 still scrolls one line.
  const Integer lines = std::max(1, detail::kWheelLines * std::abs(WheelDelta) / WHEEL_DELTA);
  const Word code = WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (Integer i = 0; i < lines; ++i) Perform(MessageOf(bar), MakeScrollWParam(code), 0);
  // The whole turn counts as one scroll: its line messages are followed by a single end message.
  Perform(MessageOf(bar), MakeScrollWParam(SB_ENDSCROLL), 0);
  return true;
}

}  // namespace kyt
