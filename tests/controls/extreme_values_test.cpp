// The display and input controls under extreme numbers and dates: every numeric or date property
// of the meter, the numeric label, the progress bar, the month calendar and the thumbnail strip
// against NaN, the infinities, +-1e308 and +-DBL_MAX, ranges whose width is beyond a Double, and
// dates outside the years 1..9999. The control stays usable (paints without raising and takes
// an ordinary value afterwards), a refused value leaves the property (and the picture) as it
// was, and what is drawn is no wrong value: the picture of an ordinary range showing the same
// fraction, or a text without a number of the other sign.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "controls/KYT_Meter.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_Thumbnails.h"
#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/rtl/datetime.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
constexpr Double kInf = std::numeric_limits<Double>::infinity();
constexpr Double kMax = std::numeric_limits<Double>::max();
const Double kExtremes[] = {kNaN, kInf, -kInf, 1e308, -1e308, kMax, -kMax};

class ExtremeValues : public testing_util::ControlsTest {};

std::vector<TColor> PixelsOf(TControl& C) {
  const TBitmap& b = HeadlessBackend().SurfaceOf(C);
  std::vector<TColor> px;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) px.push_back(b.GetPixel(x, y));
  return px;
}

// One numeric property of one control: how to make the control (on Form), read and write the
// property, and whether a NaN is refused.
struct TProperty {
  const char* Name;
  std::function<TControl*(TForm& Form)> Make;
  std::function<Double(TControl&)> Get;
  std::function<void(TControl&, Double)> Set;
  bool RefusesNaN;
  Double Ordinary;  // a value the property takes afterwards
};

template <class C>
TProperty Property(const char* Name, Double (C::*Get)() const, void (C::*Set)(Double),
                   bool RefusesNaN, Double Ordinary, std::function<void(C&)> Setup = nullptr) {
  return {Name,
          [Setup](TForm& F) -> TControl* {
            auto* c = new C(&F);
            c->SetParent(&F);
            if (Setup) Setup(*c);
            return c;
          },
          [Get](TControl& c) { return (static_cast<C&>(c).*Get)(); },
          [Set](TControl& c, Double v) { (static_cast<C&>(c).*Set)(v); },
          RefusesNaN,
          Ordinary};
}

bool Same(Double a, Double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Every numeric property x every extreme value: no exception while setting or painting; a NaN
// is refused where the control cannot show it (the property and the picture stay); the
// property never holds a NaN it was not given; an ordinary value is taken afterwards.
TEST_F(ExtremeValues, EveryNumericPropertyStaysUsable) {
  auto meter = [](TMeter& m) {
    m.SetBounds(0, 0, 160, 120);
    m.SetScaleBkVisible(true);
    m.NeedleLayoutSec().SetVisible(true);
  };
  std::vector<TProperty> props = {
      Property<TMeter>("meter Value", &TMeter::Value, &TMeter::SetValue, true, 0.5, meter),
      Property<TMeter>("meter ValueSec", &TMeter::ValueSec, &TMeter::SetValueSec, true, 0.5, meter),
      Property<TMeter>("meter MeterMinValue", &TMeter::MeterMinValue, &TMeter::SetMeterMinValue,
                       true, -2, meter),
      Property<TMeter>("meter MeterMaxValue", &TMeter::MeterMaxValue, &TMeter::SetMeterMaxValue,
                       true, 2, meter),
      Property<TMeter>("meter ThresholdLow", &TMeter::ThresholdLow, &TMeter::SetThresholdLow, true,
                       0.2, meter),
      Property<TMeter>("meter ThresholdHigh", &TMeter::ThresholdHigh, &TMeter::SetThresholdHigh,
                       true, 0.8, meter),
      Property<TMeter>("meter ScaleBkWidth", &TMeter::ScaleBkWidth, &TMeter::SetScaleBkWidth, true,
                       20, meter),
      Property<TProgBar>("progress bar Value", &TProgBar::Value, &TProgBar::SetValue, false, 40),
      Property<TProgBar>("progress bar Min", &TProgBar::Min, &TProgBar::SetMin, false, -10),
      Property<TProgBar>("progress bar Max", &TProgBar::Max, &TProgBar::SetMax, false, 90),
      Property<TProgBar>("progress bar AutoIncStep", &TProgBar::AutoIncStep,
                         &TProgBar::SetAutoIncStep, true, 2),
      Property<TThumbnails>("thumbnails FirstThumbIx", &TThumbnails::FirstThumbIdx,
                            &TThumbnails::SetFirstThumbIx, true, 1),
  };
  for (TDisplay type : {dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt, dtDateTime, dtState, dtBin,
                        dtOct, dtDeg, dtDegMin, dtDegMinSec, dtEEng, dtEEngNoDP}) {
    props.push_back(Property<TNumLab>("numeric label Value", &TNumLab::Value, &TNumLab::SetValue,
                                      false, 1.5, [type](TNumLab& l) { l.SetDisplayType(type); }));
  }
  for (const TProperty& p : props) {
    // One control per property, given the values one after the other.
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    TControl* c = p.Make(form);
    form.Show();
    Application().ProcessMessages();
    for (const Double v : kExtremes) {
      SCOPED_TRACE(testing::Message() << p.Name << " := " << v);
      const Double before = p.Get(*c);
      const std::vector<TColor> picture = PixelsOf(*c);
      EXPECT_NO_THROW(p.Set(*c, v));
      EXPECT_NO_THROW({
        c->Repaint();
        Application().ProcessMessages();
      });
      if (std::isnan(v) && p.RefusesNaN) {
        EXPECT_TRUE(Same(p.Get(*c), before)) << "refused: kept " << before;
        EXPECT_TRUE(PixelsOf(*c) == picture) << "refused: the same picture";
      } else if (!std::isnan(v)) {
        EXPECT_FALSE(std::isnan(p.Get(*c)));
      }
      EXPECT_NO_THROW(p.Set(*c, p.Ordinary));
      EXPECT_TRUE(Same(p.Get(*c), p.Ordinary)) << "takes an ordinary value again";
    }
  }
}

// A meter and a progress bar with a range beyond the Double range (its width overflows) draw
// the same picture as on the range -1..1 at the same fraction f: value (2f - 1) * End there,
// 2f - 1 here (both exact, End scaled by powers of two only).
TEST_F(ExtremeValues, RangesWiderThanADoubleDrawAsAnOrdinaryRange) {
  const Double fractions[] = {0, 0.25, 0.5, 0.75, 1};
  for (const Double end : {1e308, kMax}) {
    for (const Double f : fractions) {
      SCOPED_TRACE(testing::Message() << "range +-" << end << ", fraction " << f);
      const Double x = 2 * f - 1;
      TMeter wide, plain;
      for (auto [m, e] : {std::pair{&wide, end}, std::pair{&plain, 1.0}}) {
        m->SetBounds(0, 0, 297, 209);
        m->SetScaleVisible(false);  // no ticks or labels, which differ by range
        m->SetMeterMinValue(-e);
        m->SetMeterMaxValue(e);
        m->SetThresholdLow(-e);
        m->SetThresholdHigh(e);
        m->SetValue(x * e);
        m->Paint();
      }
      EXPECT_TRUE(PixelsOf(wide) == PixelsOf(plain)) << "meter";
      TProgBar wideBar, plainBar;
      for (auto [b, e] : {std::pair{&wideBar, end}, std::pair{&plainBar, 1.0}}) {
        b->SetTextVisible(false);
        b->SetShowColorGradient(true);
        b->SetRange(-e, e);
        b->SetValue(x * e);
      }
      EXPECT_TRUE(PixelsOf(wideBar) == PixelsOf(plainBar)) << "progress bar";
      // A value dragged on the wide meter's scale lies in its range (no overflow to infinity).
      Double dragged = 0;
      if (wide.ConvertPixelToValue(wide.OriginX(), wide.OriginY() - 50, dragged)) {
        EXPECT_TRUE(std::isfinite(dragged));
        EXPECT_NEAR(dragged / end, 0, 1e-12) << "straight up is the middle of the scale";
      }
    }
  }
}

// The texts of the numeric label for extreme values carry no number of the other sign: a
// value above 0 (infinity included) shows no minus sign, one below 0 shows one, and NaN shows
// no digit. (Hexadecimal, binary, octal, date and state texts have no sign and are left out.)
TEST_F(ExtremeValues, NumericLabelTextsKeepTheSign) {
  for (TDisplay type : {dtFloat, dtFixP, dtExp, dtZeroInt, dtInt, dtDeg, dtDegMin, dtDegMinSec,
                        dtEEng, dtEEngNoDP}) {
    for (const Double v : kExtremes) {
      SCOPED_TRACE(testing::Message() << "type " << int(type) << " value " << v);
      const std::string t = StringToUtf8(NumLabText(type, v, 3, false, false, u"", u""));
      if (std::isnan(v)) {
        EXPECT_EQ(t.find_first_of("0123456789"), std::string::npos) << t;
      } else if (v > 0) {
        EXPECT_EQ(t.find('-'), std::string::npos) << t.substr(0, 40);
      } else {
        EXPECT_EQ(t.substr(0, 1), "-") << t.substr(0, 40);
      }
    }
  }
}

// The calendar refuses NaN, the infinities and days outside the years 1..9999 (Date and the
// picture kept, no OnChange) and stays navigable; at the first and the last month of the years
// it can show, the title buttons that would leave them do nothing and the others work.
// Day numbers from Python's datetime: 0001-01-01 is day -693593, 9999-12-31 day 2958465,
// 2024-05-17 day 45429 (each counted from 1899-12-30).
TEST_F(ExtremeValues, TheCalendarRefusesDatesItCannotShow) {
  TForm form;
  form.SetBounds(0, 0, 340, 220);
  auto* cal = new TMiniCal(&form);
  cal->SetParent(&form);
  int changes = 0;
  cal->OnChange = [&changes](TObject*) { ++changes; };
  form.Show();
  Application().ProcessMessages();
  auto ymd = [cal] {
    return std::to_string(cal->Year()) + "-" + std::to_string(cal->Month()) + "-" +
           std::to_string(cal->Day());
  };
  auto press = [this, cal](Integer c, Integer r) {
    const TRect R = cal->CellRect(c, r);
    Desk().AdvanceTime(1000);
    Desk().Click(*cal, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  };
  const Double refused[] = {kNaN, kInf, -kInf, 1e308, -1e308, -693594.0, 2958466.0, 2958466.5};
  for (const Double v : refused) {
    SCOPED_TRACE(testing::Message() << "Date := " << v);
    cal->SetDate(45429);
    Application().ProcessMessages();
    changes = 0;
    const std::vector<TColor> picture = PixelsOf(*cal);
    EXPECT_NO_THROW(cal->SetDate(v));
    EXPECT_EQ(cal->Date(), 45429);
    EXPECT_EQ(changes, 0);
    EXPECT_NO_THROW({
      cal->Repaint();
      Application().ProcessMessages();
    });
    EXPECT_TRUE(PixelsOf(*cal) == picture);
    EXPECT_NO_THROW(cal->NextMonth());
    EXPECT_EQ(ymd(), "2024-6-17");
  }
  // The first and the last month: the outward buttons ("<<", "<" and ">", ">>") do nothing, the
  // inward ones move.
  struct Edge {
    Double Date;
    const char* Ymd;
    Integer OutwardYear, OutwardMonth, InwardMonth;
    const char* AfterInward;
  };
  const Edge edges[] = {{-693593.0, "1-1-1", 1, 2, 6, "1-2-1"},
                        {2958465.75, "9999-12-31", 7, 6, 2, "9999-11-30"}};
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.Ymd);
    changes = 0;
    cal->SetDate(e.Date);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ymd(), e.Ymd);
    EXPECT_NO_THROW(press(e.OutwardYear, 0));
    EXPECT_NO_THROW(press(e.OutwardMonth, 0));
    EXPECT_EQ(ymd(), e.Ymd);
    EXPECT_NO_THROW(press(e.InwardMonth, 0));
    EXPECT_EQ(ymd(), e.AfterInward);
  }
}

}  // namespace
}  // namespace kyt
