// The label: its automatic size from DT_CALCRECT, the DoDrawText hook and its drawing. Sizes
// are worked in units of a monospaced font's character cell (cw wide, th high), so that a text
// of n characters is n * cw wide whatever the font's metrics.
#include <memory>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class LabelControl : public testing_util::ControlsTest {};

// A label that records the flags its DoDrawText receives, as a derived label that draws its
// own text sees them.
class TRecordingLabel : public TLabel {
 public:
  using TLabel::TLabel;
  std::vector<Integer> Flags;

 protected:
  void DoDrawText(TRect& Rect, Integer F) override {
    Flags.push_back(F);
    TLabel::DoDrawText(Rect, F);
  }
};

struct Cell {
  Integer cw, th;
};

Cell MonoCell(TControl& C) {
  TBitmap b(1, 1);
  TCanvas c(&b);
  c.Font().Assign(&C.Font());
  return {c.TextWidth(u"x"), c.TextHeight(u"x")};
}

TEST_F(LabelControl, AutoSizeTakesTheTextsExtent) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  auto* l = new TLabel(f.get());
  l->SetParent(f.get());
  l->Font().SetName(u"Courier New");
  l->Font().SetSize(10);
  const Cell k = MonoCell(*l);
  ASSERT_EQ(MonoCell(*l).cw * 4, [&] {
    TBitmap b(1, 1);
    TCanvas c(&b);
    c.Font().Assign(&l->Font());
    return c.TextWidth(u"abcd");
  }()) << "the font is not monospaced";
  struct Case {
    const char16_t* Caption;
    Integer Cols, Rows;
  };
  const Case cases[] = {
      {u"abc", 3, 1},
      {u"ab\r\nabcd", 4, 2},  // the widest line, two lines
      {u"", 1, 1},            // an empty caption measures as one blank
      {u"a&&b", 3, 1},        // "&&" stands for one "&"
      {u"&x", 1, 1},          // the accelerator mark takes no room
      {u"one\ntwo\nthree", 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Caption));
    l->SetCaption(c.Caption);
    EXPECT_EQ(l->Width(), c.Cols * k.cw);
    EXPECT_EQ(l->Height(), c.Rows * k.th);
  }
  // Without ShowAccelChar the "&" is a character.
  l->SetShowAccelChar(false);
  l->SetCaption(u"&x");
  EXPECT_EQ(l->Width(), 2 * k.cw);
  // WordWrap keeps the width and breaks between words: "aaa bbb ccc" in 5 cells gives three
  // lines.
  l->SetShowAccelChar(true);
  l->SetWordWrap(true);
  l->SetWidth(5 * k.cw);
  l->SetCaption(u"aaa bbb ccc");
  EXPECT_EQ(l->Width(), 3 * k.cw);  // the widest line after the breaks
  EXPECT_EQ(l->Height(), 3 * k.th);
  // A right-aligned label keeps its right edge (100 + 50).
  l->SetWordWrap(false);
  l->SetAlignment(taRightJustify);
  l->SetBounds(100, 10, 50, 20);
  l->SetCaption(u"ab");
  EXPECT_EQ(l->Width(), 2 * k.cw);
  EXPECT_EQ(l->Left() + l->Width(), 150);
  // Without AutoSize the bounds stay.
  l->SetAutoSize(false);
  l->SetBounds(0, 0, 40, 40);
  l->SetCaption(u"a much longer caption");
  EXPECT_EQ(l->Width(), 40);
  EXPECT_EQ(l->Height(), 40);
}

TEST_F(LabelControl, DoDrawTextSeesCalcRectAndTheLayoutFlags) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 200, 100);
  auto* l = new TRecordingLabel(f.get());
  l->SetParent(f.get());
  l->SetCaption(u"Hello");
  ASSERT_FALSE(l->Flags.empty());
  // Sizing measures with DT_CALCRECT.
  EXPECT_NE(l->Flags.back() & static_cast<Integer>(DT_CALCRECT), 0);
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 100, 40);
  l->SetAlignment(taCenter);
  l->SetLayout(tlCenter);
  l->Flags.clear();
  f->Show();
  Application().ProcessMessages();
  // Painting centred in height measures first, then draws centred across, without
  // DT_CALCRECT.
  ASSERT_EQ(l->Flags.size(), 2u);
  EXPECT_NE(l->Flags[0] & static_cast<Integer>(DT_CALCRECT), 0);
  EXPECT_EQ(l->Flags[1] & static_cast<Integer>(DT_CALCRECT), 0);
  EXPECT_NE(l->Flags[1] & static_cast<Integer>(DT_CENTER), 0);
}

TEST_F(LabelControl, DrawsOpaqueOrTransparentWithLayout) {
  std::unique_ptr<TForm> f = std::make_unique<TForm>();
  f->SetBounds(0, 0, 200, 100);
  f->SetColor(clWhite);
  auto* l = new TLabel(f.get());
  l->SetParent(f.get());
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 100, 60);
  l->SetColor(clYellow);
  l->SetCaption(u"Text");
  l->SetLayout(tlBottom);
  f->Show();
  Application().ProcessMessages();
  testing_util::SavePicture(*f, "label_bottom");
  const TBitmap& s = Desk().SurfaceOf(*f);
  // Opaque: the label's corner is its colour; the text lies in its bottom rows only.
  EXPECT_EQ(s.GetPixel(11, 11), ColorToRGB(clYellow));
  const Integer th = MonoCell(*l).th;
  int inTop = 0, inBottom = 0;
  for (Integer y = 10; y < 70; ++y)
    for (Integer x = 10; x < 110; ++x) {
      const bool ink = s.GetPixel(x, y) != ColorToRGB(clYellow);
      (y >= 70 - th ? inBottom : inTop) += ink;
    }
  EXPECT_EQ(inTop, 0);
  EXPECT_GT(inBottom, 0);
  // Transparent: the form's white shows through.
  l->SetTransparent(true);
  Application().ProcessMessages();
  EXPECT_EQ(Desk().SurfaceOf(*f).GetPixel(11, 11), ColorToRGB(clWhite));
}

}  // namespace
}  // namespace kyt
