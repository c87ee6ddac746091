/*
 * Implements a two-state button drawn from four images, indexed by on/off and by enabled/disabled.
 * Mouse presses and the space key run through Press, which flips the state, and Release, which
 * fires OnClick. Buttons with the same nonzero group index under one parent exclude each other: a
 * button that goes on broadcasts through Announce, and the others react in WndProc. Paint composes
 * texts, glyph and frame in an off-screen picture plus a black and white mask, which lets the
 * parent's background show through in transparent mode.
 */
#include "controls/KYT_onoffbut.h"

#include <algorithm>

#include "controls/detail/controls_common.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/edges.h"

namespace kyt {

// LoadGlyphs indexes this table with the numeric value of the style, so the order must follow the
// TOnOffButStyle enumerators and each name used must match a bitmap resource. The style oobsUser
// is handled before the table is read.
const std::array<const char16_t*, 24> OnOffButStyleNames = {
    u"",           u"CHECKBOX",    u"RADIOBUT", u"SLIDETOPBOT", u"SLIDELFTRGT", u"COLSLIDETB",
    u"COLSLIDELR", u"LEDREDGREEN", u"ARROWTR",  u"ARROWUD",     u"ARROWLR",     u"TRAFFICLGT",
    u"BEVELEDLED", u"SMILEYS",     u"SMILEYRG", u"BULB",        u"BUTLAMP",     u"HDLEFT",
    u"HDRIGHT",    u"USER1",       u"USER2",    u"USER3",       u"USER4",       u"USER5"};

namespace {

// The sample text whose height places the side texts.
const String kSampleText = u"(8g]}\u00DC\u00C4\u00A7";

void CopyBitmap(const TBitmap& From, TBitmap& To) {
  To.SetSize(From.Width(), From.Height());
  To.Canvas().SetCopyMode(cmSrcCopy);
  const TRect r{0, 0, From.Width(), From.Height()};
  To.Canvas().CopyRect(r, const_cast<TBitmap&>(From).Canvas(), r);
}

}  // namespace

// Cuts a sheet of two by two glyphs into separate images, which must already exist. An 80x60 sheet
// gives 40x30 glyphs: on/enabled starts at (0,0), off/enabled at (40,0), on/disabled at (0,30) and
// off/disabled at (40,30). With an odd width or height the integer division drops the last column
// or row.
void SplitOnOffGlyphs(const TBitmap& Picture, TOnOffGlyphs& Glyphs, Integer& GlyphWidth,
                      Integer& GlyphHeight) {
  GlyphWidth = Picture.Width() / 2;
  GlyphHeight = Picture.Height() / 2;
  auto& src = const_cast<TBitmap&>(Picture).Canvas();
  // [state][enabled] -> quadrant: on/enabled top left, off/enabled top right, on/disabled
  // bottom left, off/disabled bottom right.
  for (Integer state = 0; state < 2; ++state)
    for (Integer enabled = 0; enabled < 2; ++enabled) {
      TBitmap& g = *Glyphs[state][enabled];
      g.SetSize(GlyphWidth, GlyphHeight);
      const Integer x0 = state ? 0 : GlyphWidth, y0 = enabled ? 0 : GlyphHeight;
      g.Canvas().SetCopyMode(cmSrcCopy);
      g.Canvas().CopyRect({0, 0, GlyphWidth, GlyphHeight}, src,
                          {x0, y0, x0 + GlyphWidth, y0 + GlyphHeight});
    }
}

TOnOffBut::TOnOffBut(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(Left(), Top(), 100, 50);
  SetTabStop(true);
  // Every slot gets its bitmap here because the drawing below, LoadGlyphs and CopyBitmap
  // dereference the pointers without a check.
  for (auto* set : {&FButImg, &FUserImg})
    for (auto& row : *set)
      for (auto& b : row) b = std::make_unique<TBitmap>();
  for (auto& row : FUserImg)
    for (auto& b : row) b->SetSize(20, 20);
  // Default user images: a cross for off and a circle for on. The two disabled images stay without
  // a drawing.
  TCanvas& off = FUserImg[0][1]->Canvas();
  off.MoveTo(0, 0);
  off.LineTo(20, 20);
  off.MoveTo(0, 20);
  off.LineTo(20, 0);
  FUserImg[1][1]->Canvas().Ellipse(5, 5, 15, 15);
  FMask = std::make_unique<TBitmap>();
  OnResize = [this](TObject* Sender) { ProcessResize(Sender); };
  LoadGlyphs();
}

TOnOffBut::~TOnOffBut() = default;

// Fills FButImg, the set Paint draws from, so it has to run after each change of style or of the
// user images in use.
void TOnOffBut::LoadGlyphs() {
  if (FButStyle == oobsUser) {
    for (Integer s = 0; s < 2; ++s)
      for (Integer e = 0; e < 2; ++e) CopyBitmap(*FUserImg[s][e], *FButImg[s][e]);
    return;
  }
  TBitmap picture;
  picture.LoadFromResourceName(u"controls", OnOffButStyleNames[FButStyle]);
  SplitOnOffGlyphs(picture, FButImg, FGlyphWidth, FGlyphHeight);
}

// Splits the free space evenly: a 40x30 glyph in a 100x50 control gets a left space of 30 and a
// top space of 10. A glyph larger than the control gives negative spaces, which the setters for
// these fields would refuse.
void TOnOffBut::Center() {
  FLeftSpace = (Width() - FGlyphWidth) / 2;
  FTopSpace = (Height() - FGlyphHeight) / 2;
}

// Tells the siblings about this button's current state and FAllowAllOff, so callers must store
// their new values first. Group 0 means no group and sends nothing.
void TOnOffBut::Announce() {
  if (FGroupIndex == 0 || Parent() == nullptr || ComponentState().Contains(csLoading)) return;
  // The pointer is converted to TControl* before it becomes an integer because WndProc turns it
  // back into exactly that type and then uses dynamic_cast.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex),
             reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

void TOnOffBut::SetOnOff(bool Value) {
  if (Value == FOnOff) return;
  if (!Value && FGroupIndex != 0 && !FAllowAllOff) return;  // the last lit button stays lit
  FOnOff = Value;
  Paint();
  if (Value) Announce();
}

void TOnOffBut::SetButtonStyle(TOnOffButStyle Value) {
  if (Value == FButStyle) return;
  FButStyle = Value;
  LoadGlyphs();
  if (FAutoCenter) Center();
  Invalidate();
}

// The new index is stored before the broadcast, so a lit button switches off the lit ones in the
// group it joins, not in the one it leaves.
void TOnOffBut::SetGroupIndex(Integer Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  Announce();
}

// The broadcast hands the new value to the whole group. Forbidding all-off does not light a button
// if none is lit at that moment.
void TOnOffBut::SetAllowAllOff(bool Value) {
  if (Value == FAllowAllOff) return;
  FAllowAllOff = Value;
  Announce();
}

void TOnOffBut::SetMode(TOOButMode Value) {
  FMode = Value;
  // A speed button is on just while it is held, so it starts off. The field is written directly
  // because SetOnOff would refuse this in a group that must keep one button lit.
  if (Value == oobmSpeedBut) FOnOff = false;
  Invalidate();
}

void TOnOffBut::SetMouseAction(TOOButMouseAction Value) {
  FMouseAction = Value;
}

void TOnOffBut::SetAutoCenter(bool Value) {
  if (Value == FAutoCenter) return;
  FAutoCenter = Value;
  if (Value) Center();
  FTransParent ? Invalidate() : Paint();
}

// With auto-centering on, the given value is dropped and the centered position is computed again.
// Otherwise it is capped at the control's width: 120 in a control 100 wide becomes 100.
void TOnOffBut::SetLeftSpace(Integer Value) {
  if (Value < 0 || Value == FLeftSpace) return;
  if (FAutoCenter) {
    Center();
  } else {
    FLeftSpace = std::min(Value, Width());
  }
  Invalidate();
}

void TOnOffBut::SetTopSpace(Integer Value) {
  if (Value < 0 || Value == FTopSpace) return;
  if (FAutoCenter) {
    Center();
  } else {
    FTopSpace = std::min(Value, Height());
  }
  Invalidate();
}

namespace {
// Field must be a member of C. Comparing first avoids a repaint when the value does not change.
template <class T>
void StoreAndInvalidate(TControl& C, T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  C.Invalidate();
}
}  // namespace

void TOnOffBut::SetLeftText(const String& Value) {
  StoreAndInvalidate(*this, FLeftText, Value);
}
void TOnOffBut::SetRightText(const String& Value) {
  StoreAndInvalidate(*this, FRightText, Value);
}
void TOnOffBut::SetTopText(const String& Value) {
  StoreAndInvalidate(*this, FTopText, Value);
}
void TOnOffBut::SetBottomText(const String& Value) {
  StoreAndInvalidate(*this, FBottomText, Value);
}
void TOnOffBut::SetLeftTextAlignment(TAlignment Value) {
  StoreAndInvalidate(*this, FLTAlignment, Value);
}
void TOnOffBut::SetRightTextAlignment(TAlignment Value) {
  StoreAndInvalidate(*this, FRTAlignment, Value);
}
void TOnOffBut::SetTopTextAlignment(TAlignment Value) {
  StoreAndInvalidate(*this, FTTAlignment, Value);
}
void TOnOffBut::SetBottomTextAlignment(TAlignment Value) {
  StoreAndInvalidate(*this, FBTAlignment, Value);
}

void TOnOffBut::SetColorBackgnd(TColor Value) {
  if (Value == FColorBakG) return;
  FColorBakG = Value;
  Paint();
}
void TOnOffBut::SetColorText(TColor Value) {
  if (Value == FColorTxt) return;
  FColorTxt = Value;
  Paint();
}
void TOnOffBut::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  Paint();
}

void TOnOffBut::SetColorScheme(TColorScheme Value) {
  if (Value == FColorScheme) return;
  FColorScheme = Value;
  detail::SchemeLineColors(Value, FColGrayLine, FColWhiteLine);
  Invalidate();
}

void TOnOffBut::SetTransparent(bool Value) {
  FTransParent = Value;
  Invalidate();
}

void TOnOffBut::SetEnabled(bool Value) {
  FEnabled = Value;
  TCustomControl::SetEnabled(Value);
  Invalidate();
}

void TOnOffBut::SetUserGlyph(const TBitmap& Img) {
  // Split into fresh images first, so that Img may be one of our own images.
  TOnOffGlyphs parts;
  for (auto& row : parts)
    for (auto& b : row) b = std::make_unique<TBitmap>();
  Integer w = 0, h = 0;
  SplitOnOffGlyphs(Img, parts, w, h);
  FUserImg = std::move(parts);
  if (FButStyle == oobsUser) LoadGlyphs();
  Invalidate();
}

void TOnOffBut::LoadUserGlyph(const String& FName) {
  TBitmap b;
  b.LoadFromFile(FName);
  SetUserGlyph(b);
}

void TOnOffBut::ProcessResize(TObject*) {
  if (Parent() == nullptr || !FAutoCenter) return;
  Center();
  FTransParent ? Invalidate() : Paint();
}

// Writes the fields directly rather than through the setters, so no broadcast goes out and one
// Invalidate at the end covers everything. Bitmaps are copied by content, so both buttons keep
// their own images. Group index, FAllowAllOff and mode stay those of the target.
void TOnOffBut::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TOnOffBut*>(Source);
  if (s == nullptr) return TCustomControl::Assign(Source);
  if (s == this) return;
  FLeftSpace = s->FLeftSpace;
  FTopSpace = s->FTopSpace;
  FAutoCenter = s->FAutoCenter;
  FLeftText = s->FLeftText;
  FRightText = s->FRightText;
  FTopText = s->FTopText;
  FBottomText = s->FBottomText;
  FFrameStyle = s->FFrameStyle;
  FLTAlignment = s->FLTAlignment;
  FRTAlignment = s->FRTAlignment;
  FTTAlignment = s->FTTAlignment;
  FBTAlignment = s->FBTAlignment;
  FColorBakG = s->FColorBakG;
  FColBlackLine = s->FColBlackLine;
  FColGrayLine = s->FColGrayLine;
  FColWhiteLine = s->FColWhiteLine;
  FColorScheme = s->FColorScheme;
  FOnOff = s->FOnOff;
  for (Integer st = 0; st < 2; ++st)
    for (Integer e = 0; e < 2; ++e) {
      CopyBitmap(*s->FButImg[st][e], *FButImg[st][e]);
      CopyBitmap(*s->FUserImg[st][e], *FUserImg[st][e]);
    }
  FButStyle = s->FButStyle;
  FMouseAction = s->FMouseAction;
  FColorTxt = s->FColorTxt;
  FGlyphWidth = s->FGlyphWidth;
  FGlyphHeight = s->FGlyphHeight;
  FTransParent = s->FTransParent;
  FEnabled = s->FEnabled;
  TCustomControl::SetEnabled(FEnabled);
  Invalidate();
}

void TOnOffBut::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TOnOffBut, TCustomControl>(this, Dest);
}

void TOnOffBut::Loaded() {
  TCustomControl::Loaded();
  // Announce is silent while csLoading is set, so the state read during loading is made known to
  // the group here.
  Announce();
}

void TOnOffBut::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) {
    TCustomControl::WndProc(Message);
    Invalidate();  // the focus frame
    return;
  }
  // Example: A is lit in group 3 and B is pressed. B sets its own FOnOff, then broadcasts; A sees
  // a lit sender and goes off, while B skips its own message.
  if (Message.Msg == CM_BUTTONPRESSED) {
    if (Message.WParam != static_cast<WPARAM>(FGroupIndex)) return;
    auto* sender = dynamic_cast<TOnOffBut*>(reinterpret_cast<TControl*>(Message.LParam));
    if (sender == nullptr || sender == this) return;
    if (FOnOff && sender->FOnOff) {
      // SetOnOff would refuse to switch off a lit button when FAllowAllOff is false, so the field
      // is set directly.
      FOnOff = false;
      Paint();
    }
    // Keeps the group in agreement; the setter would send a further broadcast.
    FAllowAllOff = sender->FAllowAllOff;
    return;
  }
  TCustomControl::WndProc(Message);
}

bool TOnOffBut::SwitchPosition(TMouseButton Button, Integer X, Integer Y) const {
  if (Button != mbLeft || FMouseAction == oomaNone) return false;
  // Here just the glyph reacts, with its edges excluded: left space 30 and width 40 accept X from
  // 31 to 69.
  if (FMouseAction == oomaFocused)
    return X > FLeftSpace && X < FLeftSpace + FGlyphWidth && Y > FTopSpace &&
           Y < FTopSpace + FGlyphHeight;
  return true;
}

void TOnOffBut::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !Focused() && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (SwitchPosition(Button, X, Y)) Press();
}

// A lit button in a group that must keep one lit ignores the press, yet the Release that follows
// still fires OnClick.
void TOnOffBut::Press() {
  if (FGroupIndex != 0 && !FAllowAllOff && FOnOff) return;
  FOnOff = !FOnOff;
  Paint();
  if (FOnOff) Announce();
}

void TOnOffBut::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (SwitchPosition(Button, X, Y)) Release();
}

void TOnOffBut::Release() {
  if (FMode == oobmSpeedBut) {
    FOnOff = false;
    Paint();
  }
  if (OnClick) OnClick(this);
}

void TOnOffBut::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key != VK_SPACE || FMouseAction == oomaNone || Shift.Contains(ssCtrl) ||
      Shift.Contains(ssAlt))
    return;
  // Zeroing the key marks it as handled. Press and Release then run back to back, so a speed
  // button goes on and straight off again.
  Key = 0;
  Press();
  Release();
}

// Left empty because Release fires OnClick itself; the inherited Click would fire it as well.
void TOnOffBut::Click() {}

void TOnOffBut::Paint() {
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  const Integer W = Width(), H = Height();
  // In transparent mode the picture's background must be black, since it is later combined with
  // the screen by OR and black changes nothing there.
  const TColor back = FTransParent ? clBlack : ColorToRGB(FColorBakG);
  TCanvas& out = Canvas();
  detail::TVisiblePicture picture(out, W, H), maskPicture(out, W, H, FMask.get());
  TCanvas& c = picture.Canvas();
  c.Font().Assign(&Font());
  c.Pen().SetColor(back);
  c.Brush().SetColor(back);
  c.Rectangle(0, 0, W, H);
  TCanvas& m = maskPicture.Canvas();
  m.Pen().SetColor(clWhite);
  m.Brush().SetColor(clWhite);
  m.Brush().SetStyle(bsSolid);
  m.Rectangle(0, 0, W, H);
  m.Font().Assign(&Font());
  m.Font().SetColor(clBlack);

  const Integer h = c.TextHeight(kSampleText);
  const Integer gw = FGlyphWidth, gh = FGlyphHeight;
  const Integer L = FLeftSpace, T = FTopSpace;
  auto text = [&](const String& s, Integer xLeft, Integer xRight, Integer xCenter, TAlignment a,
                  Integer y) {
    if (s.empty()) return;
    const Integer x = a == taLeftJustify ? xLeft : (a == taRightJustify ? xRight : xCenter);
    if (FEnabled) {
      c.Font().SetColor(FColorTxt);
      c.TextOut(x, y, s);
      m.TextOut(x, y, s);
    } else {
      // Engraved: a white copy one pixel lower right, then the text in grey.
      c.Brush().SetStyle(bsClear);
      m.Brush().SetStyle(bsClear);
      c.Font().SetColor(clWhite);
      c.TextOut(x + 1, y + 1, s);
      m.TextOut(x + 1, y + 1, s);
      c.Font().SetColor(clGray);
      c.TextOut(x, y, s);
      m.TextOut(x, y, s);
    }
  };
  auto tw = [&](const String& s) { return c.TextWidth(s); };
  // Centers the text line on the glyph: top space 10, glyph height 30 and text height 14 give y =
  // 18.
  const Integer ySide = T + (gh - h) / 2;
  text(FLeftText, 4, L - tw(FLeftText) - 3, (L - tw(FLeftText)) / 2, FLTAlignment, ySide);
  text(FRightText, L + gw + 4, W - tw(FRightText) - 4,
       L + gw + 1 + (W - L - gw - tw(FRightText)) / 2, FRTAlignment, ySide);
  text(FTopText, 4, W - tw(FTopText) - 4, L + (gw - tw(FTopText)) / 2, FTTAlignment, T - h - 4);
  text(FBottomText, 4, W - tw(FBottomText) - 4, L + (gw - tw(FBottomText)) / 2, FBTAlignment,
       T + gh + 4);

  // The glyph; its see-through pixels take the background, the others are black in the mask.
  const TBitmap& g = *FButImg[FOnOff][FEnabled];
  const TRect dst = Bounds(L + 1, T + 1, g.Width(), g.Height());
  c.SetCopyMode(cmSrcCopy);
  c.CopyRect(dst, const_cast<TBitmap&>(g).Canvas(), {0, 0, g.Width(), g.Height()});
  // Disabled text leaves this brush clear, and a clear brush would not fill. The white fill also
  // removes any text from the mask where the glyph covers it.
  m.Brush().SetStyle(bsSolid);
  m.Brush().SetColor(clWhite);
  m.FillRect(dst);
  for (Integer y = 0; y < g.Height(); ++y)
    for (Integer x = 0; x < g.Width(); ++x) {
      if (g.GetPixel(x, y) == OnOffButSeeThrough) {
        c.SetPixels(dst.Left + x, dst.Top + y, back);
      } else {
        m.SetPixels(dst.Left + x, dst.Top + y, clBlack);
      }
    }

  DrawFrame(c, FFrameStyle, 0, 0, W - 1, H - 1, clWhite, clSilver, clGray, clBlack, clBlack);
  // The mask frame is all black so that every frame color replaces the parent's background.
  DrawFrame(m, FFrameStyle, 0, 0, W - 1, H - 1, clBlack, clBlack, clBlack, clBlack, clBlack);

  if (FTransParent) {
    DrawParentBackground(out);
    // AND with the mask keeps the background where the mask is white and blackens it where
    // something was drawn; OR then puts the picture into the black parts. The order matters, as OR
    // first would mix colors with the background.
    out.SetCopyMode(cmSrcAnd);
    maskPicture.Show();
    out.SetCopyMode(cmSrcPaint);
    picture.Show();
  } else {
    out.SetCopyMode(cmSrcCopy);
    picture.Show();
  }
  out.SetCopyMode(cmSrcCopy);
  // Drawn on the control after the picture, because either branch above would otherwise paint over
  // it.
  if (Focused()) DrawFocusRect(out, {2, 2, W - 2, H - 2});
}

}  // namespace kyt
