// The display and input controls under extreme numbers and dates: every numeric or date property
// of every control of the package (found in the public headers, with a short list of what is
// left out) and every display format against NaN, the infinities, +-1e19, +-2^63, +-1e308,
// +-DBL_MAX and dates outside the years 1..9999, and ranges whose width is beyond a Double. The
// control stays usable (paints without raising and takes an ordinary value afterwards), a
// refused value leaves the property (and the picture) as it was, and what is shown is that
// value, the overflow indicator or the value's name, never another number: a text read back, or
// the picture of an ordinary range showing the same fraction.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/KYT_Meter.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_ntabed.h"
#include "controls/detail/controls_common.h"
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
constexpr Double kTwo63 = 9223372036854775808.0;
const Double kExtremes[] = {kNaN, kInf, -kInf, 1e308, -1e308, kMax, -kMax};
// The class check's values: the extremes, whole numbers beyond 64 bits (1e19) and on its edge
// (2^63 lies beyond, -2^63 within), and days just outside the years 1..9999 (0000-12-31 and
// 10000-01-01 as day numbers from 1899-12-30, Python's datetime).
const Double kEdges[] = {kNaN,  kInf,   -kInf, 1e19,  -1e19,     kTwo63,   -kTwo63,
                         1e308, -1e308, kMax,  -kMax, -693594.0, 2958466.0};

class ExtremeValues : public testing_util::ControlsTest {};

std::vector<TColor> PixelsOf(TControl& C) {
  const TBitmap& b = HeadlessBackend().SurfaceOf(C);
  std::vector<TColor> px;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) px.push_back(b.GetPixel(x, y));
  return px;
}

// ---- what the public headers declare ---------------------------------------------------------

std::string SourceFile(const std::filesystem::path& Path) {
  std::ifstream in(Path);
  std::stringstream text;
  text << in.rdbuf();
  // Comments out, so that a class or setter named in a comment is not taken for one.
  return std::regex_replace(text.str(), std::regex("//[^\n]*"), "");
}

std::filesystem::path ControlsDir() {
  return std::filesystem::path(KYT_TEST_DATA_DIR).parent_path().parent_path() / "controls";
}

// Every setter of a Double or TDateTime in the package's public headers (controls/KYT_*.h), as
// "TClass.Property": the numeric and date properties of the package's controls.
std::set<std::string> HeaderProperties() {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(ControlsDir())) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("KYT_", 0) != 0 || entry.path().extension() != ".h") continue;
    const std::string text = SourceFile(entry.path());
    std::vector<std::pair<std::size_t, std::string>> classes;
    const std::regex classRe(R"(\bclass\s+(\w+)\s*(?::[^{;]*)?\{)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), classRe);
         it != std::sregex_iterator(); ++it)
      classes.emplace_back(static_cast<std::size_t>(it->position()), (*it)[1].str());
    const std::regex setterRe(R"(\bvoid\s+Set(\w+)\s*\(([^)]*)\))");
    const std::regex numeric(R"(\b(Double|TDateTime)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), setterRe);
         it != std::sregex_iterator(); ++it) {
      if (!std::regex_search((*it)[2].str(), numeric)) continue;
      std::string owner = "(no class)";
      for (const auto& [pos, name] : classes)
        if (pos < static_cast<std::size_t>(it->position())) owner = name;
      found.insert(owner + "." + (*it)[1].str());
    }
  }
  return found;
}

// The number of members of an enumeration of a public header (the display formats).
int EnumCount(const char* Header, const char* Enum) {
  const std::string text = SourceFile(ControlsDir() / Header);
  std::smatch m;
  const std::regex re(std::string(R"(\benum\s+)") + Enum + R"(\b[^{]*\{([^}]*)\})");
  if (!std::regex_search(text, m, re)) return 0;
  const std::string body = m[1].str();
  const std::regex member(R"([A-Za-z_]\w*)");
  return static_cast<int>(std::distance(std::sregex_iterator(body.begin(), body.end(), member),
                                        std::sregex_iterator()));
}

// ---- what a control shows ------------------------------------------------------------------

// How a shown text is read back: decimal (a sign, digits, a point or comma, an exponent), the
// 32-bit patterns, degrees (the number before the degree sign), engineering notation (a prefix
// letter for the point or behind the number), a date (its text stands for a date of the years
// 1..9999).
enum class TReading : std::uint8_t { Decimal, Hex, Oct, Bin, Degrees, Engineering, Date };

// Read as a long double, whose range holds a Double rounded up beyond its largest (1.8E308).
std::optional<long double> ReadDecimal(std::string t) {
  for (char& c : t)
    if (c == ',') c = '.';
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  char* end = nullptr;
  const long double x = std::strtold(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size()) return std::nullopt;
  return x;
}

// True when the text shown for v is v (to the display's precision: within 5%, which two
// significant digits keep; another number is off in sign or magnitude), the overflow indicator
// (asterisks) or v's name, never another number.
bool ShowsValue(std::string t, Double v, TReading How) {
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (t == "NAN") return std::isnan(v);
  if (t == "INF" || t == "+INF") return v == kInf;
  if (t == "-INF") return v == -kInf;
  if (!t.empty() && t.find_first_not_of('*') == std::string::npos) return true;
  if (!std::isfinite(v)) return false;  // a number shown for NaN or an infinity
  auto near = [v](long double x) {
    return std::fabs(x - static_cast<long double>(v)) <= 0.05L * std::fabs(v);
  };
  switch (How) {
    case TReading::Decimal: {
      const auto x = ReadDecimal(t);
      return x && near(*x);
    }
    case TReading::Hex:
    case TReading::Oct:
    case TReading::Bin: {
      const int base = How == TReading::Hex ? 16 : (How == TReading::Oct ? 8 : 2);
      char* end = nullptr;
      const Double u = static_cast<Double>(std::strtoull(t.c_str(), &end, base));
      // The pattern of v, or of a negative v as its two's complement.
      return end == t.c_str() + t.size() && (u == v || u == v + 4294967296.0);
    }
    case TReading::Degrees: {
      const auto x = ReadDecimal(t.substr(0, t.find("\u00B0")));
      return x && near(*x);
    }
    case TReading::Engineering: {
      static const std::string kLetters = "afpnum kMGT";
      const std::size_t at = t.find_first_of("afpnumkMGT");
      if (at == std::string::npos) {
        const auto x = ReadDecimal(t);
        return x && near(*x);
      }
      const long double scale =
          std::pow(1000.0L, static_cast<long double>(kLetters.find(t[at])) - 6);
      std::string m = t;
      m[at] = '.';
      if (at + 1 == m.size()) m.pop_back();
      const auto x = ReadDecimal(m);
      return x && near(*x * scale);
    }
    case TReading::Date:
      return detail::ShownDate(v);
  }
  return false;
}

// One numeric or date property of one control: how to make the control (on Form), read and
// write the property, which values it must refuse (leaving the property and the picture), an
// ordinary value it takes afterwards, and what it shows for the property (a text, read after
// painting, with how to read it back; none for properties shown only as a picture).
struct TProperty {
  std::string Key;   // "TClass.Property", as the header declares its setter
  std::string Name;  // for the messages
  std::function<TControl*(TForm& Form)> Make;
  std::function<Double(TControl&)> Get;
  std::function<void(TControl&, Double)> Set;
  std::function<bool(Double)> Refuses;
  Double Ordinary;
  std::function<std::optional<std::string>(TControl&)> Shown = nullptr;
  TReading How = TReading::Decimal;
  // What the control must draw beyond its own picture (the meter's scale ticks), if anything.
  std::function<bool(TControl&)> Draws = nullptr;
};

bool RefusesNaN(Double v) {
  return std::isnan(v);
}
bool TakesAll(Double) {
  return false;
}

template <class C>
TProperty Property(std::string Key, std::string Name, Double (C::*Get)() const,
                   void (C::*Set)(Double), std::function<bool(Double)> Refuses, Double Ordinary,
                   std::function<void(C&)> Setup = nullptr) {
  return {std::move(Key),
          std::move(Name),
          [Setup](TForm& F) -> TControl* {
            auto* c = new C(&F);
            c->SetParent(&F);
            if (Setup) Setup(*c);
            return c;
          },
          [Get](TControl& c) { return (static_cast<C&>(c).*Get)(); },
          [Set](TControl& c, Double v) { (static_cast<C&>(c).*Set)(v); },
          std::move(Refuses),
          Ordinary};
}

bool Same(Double a, Double b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The table editor with its edit text open to the test.
class TNTabEdProbe : public TNTabEd {
 public:
  using TNTabEd::GetEditText;
  using TNTabEd::TNTabEd;
};

// What the class check leaves out, each with its reason.
const std::map<std::string, std::string> kLeftOut = {
    {"TNumIO.LabValue", "the same property as TNumIO.Value (SetValue calls it)"},
    {"TNumIO2.NioValue", "the same property as TNumIO2.Value (SetValue calls it)"},
    {"TThumbnails.FirstThumbIdx", "the same property as TThumbnails.FirstThumbIx"},
};

// The table of the class check: every numeric or date property of the package, the numeric
// label in every display type and the number boxes in every input format (counted from the
// headers).
std::vector<TProperty> PropertyTable() {
  auto meter = [](TMeter& m) {
    m.SetBounds(0, 0, 160, 120);
    m.SetScaleBkVisible(true);
    m.NeedleLayoutSec().SetVisible(true);
  };
  std::vector<TProperty> props = {
      Property<TMeter>("TMeter.Value", "meter Value", &TMeter::Value, &TMeter::SetValue, RefusesNaN,
                       0.5, meter),
      Property<TMeter>("TMeter.ValueSec", "meter ValueSec", &TMeter::ValueSec, &TMeter::SetValueSec,
                       RefusesNaN, 0.5, meter),
      Property<TMeter>("TMeter.MeterMinValue", "meter MeterMinValue", &TMeter::MeterMinValue,
                       &TMeter::SetMeterMinValue, RefusesNaN, -2, meter),
      Property<TMeter>("TMeter.MeterMaxValue", "meter MeterMaxValue", &TMeter::MeterMaxValue,
                       &TMeter::SetMeterMaxValue, RefusesNaN, 2, meter),
      Property<TMeter>("TMeter.ThresholdLow", "meter ThresholdLow", &TMeter::ThresholdLow,
                       &TMeter::SetThresholdLow, RefusesNaN, 0.2, meter),
      Property<TMeter>("TMeter.ThresholdHigh", "meter ThresholdHigh", &TMeter::ThresholdHigh,
                       &TMeter::SetThresholdHigh, RefusesNaN, 0.8, meter),
      Property<TMeter>("TMeter.ScaleBkWidth", "meter ScaleBkWidth", &TMeter::ScaleBkWidth,
                       &TMeter::SetScaleBkWidth, RefusesNaN, 20, meter),
      Property<TProgBar>("TProgBar.Min", "progress bar Min", &TProgBar::Min, &TProgBar::SetMin,
                         TakesAll, -10),
      Property<TProgBar>("TProgBar.Max", "progress bar Max", &TProgBar::Max, &TProgBar::SetMax,
                         TakesAll, 90),
      Property<TProgBar>("TProgBar.AutoIncStep", "progress bar AutoIncStep", &TProgBar::AutoIncStep,
                         &TProgBar::SetAutoIncStep, RefusesNaN, 2),
      Property<TThumbnails>("TThumbnails.FirstThumbIx", "thumbnails FirstThumbIx",
                            &TThumbnails::FirstThumbIdx, &TThumbnails::SetFirstThumbIx, RefusesNaN,
                            1),
      Property<TMiniCal>(
          "TMiniCal.Date", "calendar Date", &TMiniCal::Date, &TMiniCal::SetDate,
          [](Double v) { return !detail::ShownDate(v); }, 45429),
      Property<TNumIO>("TNumIO.RangeLow", "TNumIO RangeLow", &TNumIO::RangeLow,
                       &TNumIO::SetRangeLow, RefusesNaN, -3),
      Property<TNumIO>("TNumIO.RangeHigh", "TNumIO RangeHigh", &TNumIO::RangeHigh,
                       &TNumIO::SetRangeHigh, RefusesNaN, 3),
      Property<TNumIO2>("TNumIO2.RangeLow", "TNumIO2 RangeLow", &TNumIO2::RangeLow,
                        &TNumIO2::SetRangeLow, RefusesNaN, -3),
      Property<TNumIO2>("TNumIO2.RangeHigh", "TNumIO2 RangeHigh", &TNumIO2::RangeHigh,
                        &TNumIO2::SetRangeHigh, RefusesNaN, 3),
      Property<TNumIO2>("TNumIO2.ButIncrem", "TNumIO2 ButIncrem", &TNumIO2::ButIncrem,
                        &TNumIO2::SetButIncrem, RefusesNaN, 0.5,
                        [](TNumIO2& n) { n.SetButVisible(true); }),
      Property<TNTabEd>("TNTabEd.VRangeLow", "table editor VRangeLow", &TNTabEd::VRangeLow,
                        &TNTabEd::SetVRangeLow, RefusesNaN, -5),
      Property<TNTabEd>("TNTabEd.VRangeHigh", "table editor VRangeHigh", &TNTabEd::VRangeHigh,
                        &TNTabEd::SetVRangeHigh, RefusesNaN, 5),
  };
  // The meter's range, also where its width overflows (its minimum at -1e308): a finite range
  // has scale ticks.
  auto ticks = [](TControl& c) {
    const auto& m = static_cast<TMeter&>(c);
    const Double lo = m.MeterMinValue(), hi = m.MeterMaxValue();
    return !(std::isfinite(lo) && std::isfinite(hi)) ||
           !MeterTicks(m.MeterNrTicks(), lo, hi, m.Logarithmic(), m.MeterShortTicks()).empty();
  };
  for (const Double low : {-2.0, -1e308}) {
    TProperty p = Property<TMeter>(
        "TMeter.MeterMaxValue", "meter MeterMaxValue over " + std::to_string(low),
        &TMeter::MeterMaxValue, &TMeter::SetMeterMaxValue, RefusesNaN, 2, [meter, low](TMeter& m) {
          meter(m);
          m.SetMeterMinValue(low);
        });
    p.Draws = ticks;
    props.push_back(p);
  }
  // The progress bar's value and range (SetRange(-|v|, |v|)) with the value text it writes.
  auto bar = [](TProgBar& b, const std::shared_ptr<std::string>& Text) {
    b.SetTextVisible(true);
    b.OnShowValue = [Text](TObject*, String& t) { *Text = StringToUtf8(t); };
  };
  for (const Integer decimals : {0, 2, -1, -2}) {
    auto text = std::make_shared<std::string>();
    TProperty p =
        Property<TProgBar>("TProgBar.Value", "progress bar Value", &TProgBar::Value,
                           &TProgBar::SetValue, TakesAll, 40, [bar, text, decimals](TProgBar& b) {
                             bar(b, text);
                             b.SetTextDecPlaces(decimals);
                           });
    p.Name += " TextDecPlaces " + std::to_string(decimals);
    p.Shown = [text](TControl& c) -> std::optional<std::string> {
      c.Repaint();
      return *text;
    };
    props.push_back(p);
  }
  {
    TProperty p = Property<TProgBar>("TProgBar.Range", "progress bar Range (-|v|, |v|)",
                                     &TProgBar::Max, &TProgBar::SetMax, TakesAll, 50);
    p.Set = [](TControl& c, Double v) {
      static_cast<TProgBar&>(c).SetRange(-std::fabs(v), std::fabs(v));
    };
    props.push_back(p);
  }
  // The numeric label in every display type: the text it shows (OnBeforeDisplay sees it before
  // the field's width test, which can only put the overflow indicator in its place).
  const TReading labelReading[] = {TReading::Decimal, TReading::Decimal,     TReading::Decimal,
                                   TReading::Hex,     TReading::Decimal,     TReading::Decimal,
                                   TReading::Date,    TReading::Decimal,     TReading::Bin,
                                   TReading::Oct,     TReading::Degrees,     TReading::Degrees,
                                   TReading::Degrees, TReading::Engineering, TReading::Engineering};
  const int displays = EnumCount("KYT_NumLab.h", "TDisplay");
  for (int d = 0; d < displays; ++d) {
    const auto type = static_cast<TDisplay>(d);
    auto text = std::make_shared<std::string>();
    TProperty p = Property<TNumLab>(
        "TNumLab.Value", "numeric label Value, display type " + std::to_string(d), &TNumLab::Value,
        &TNumLab::SetValue, TakesAll, 1.5, [type, text](TNumLab& l) {
          l.SetDisplayType(type);
          l.SetPrecision(3);
          l.SetDTFormat(u"yyyy-mm-dd");
          l.OnBeforeDisplay = [text](TObject*, String& t) { *text = StringToUtf8(t); };
        });
    // dtState shows its StateText whatever the value: no number to read.
    if (type != dtState && d < static_cast<int>(std::size(labelReading))) {
      p.How = labelReading[d];
      p.Shown = [text](TControl& c) -> std::optional<std::string> {
        c.Repaint();
        return *text;
      };
    }
    props.push_back(p);
  }
  // The number boxes in every input format: the text they show. A value they cannot write
  // (NaN, the infinities) must be refused; others (the largest Doubles too, which the boxes
  // read) are written or refused.
  const int formats = EnumCount("KYT_NumIO.h", "TInFormat");
  auto unreadable = [](Double v) { return !std::isfinite(v); };
  for (int f = 0; f < formats; ++f) {
    const auto format = static_cast<TInFormat>(f);
    const TReading how = format == itHex   ? TReading::Hex
                         : format == itOct ? TReading::Oct
                         : format == itBin ? TReading::Bin
                                           : TReading::Decimal;
    TProperty a =
        Property<TNumIO>("TNumIO.Value", "TNumIO Value, format " + std::to_string(f),
                         &TNumIO::Value, &TNumIO::SetValue, unreadable, 1, [format](TNumIO& n) {
                           n.SetInputFormat(format);
                           n.SetRangeLow(-1e300);
                           n.SetRangeHigh(1e300);
                         });
    a.Shown = [](TControl& c) -> std::optional<std::string> {
      return StringToUtf8(static_cast<TNumIO&>(c).Text());
    };
    a.How = how;
    props.push_back(a);
    TProperty b = Property<TNumIO2>("TNumIO2.Value", "TNumIO2 Value, format " + std::to_string(f),
                                    &TNumIO2::Value, &TNumIO2::SetValue, unreadable, 1,
                                    [format](TNumIO2& n) { n.SetInputFormat(format); });
    b.Shown = [](TControl& c) -> std::optional<std::string> {
      return StringToUtf8(static_cast<TNumIO2&>(c).Text());
    };
    b.How = how;
    props.push_back(b);
  }
  // The table editor's cells (SetElem of table cell 1, 1), in an interval and a nominal column:
  // the edit text of the cell.
  for (const TMScaleType scale : {stInterval, stNominal}) {
    TProperty p{"TNTabEd.Elem",
                std::string("table editor Elem, scale ") + std::to_string(scale),
                [scale](TForm& F) -> TControl* {
                  auto* e = new TNTabEdProbe(&F);
                  e->SetParent(&F);
                  e->SetBounds(0, 0, 300, 200);
                  e->Data->SetMScaleType(1, scale);
                  return e;
                },
                [](TControl& c) { return static_cast<TNTabEd&>(c).Elem(1, 1); },
                [](TControl& c, Double v) { static_cast<TNTabEd&>(c).SetElem(1, 1, v); },
                TakesAll,
                2};
    p.Shown = [](TControl& c) -> std::optional<std::string> {
      auto& e = static_cast<TNTabEdProbe&>(c);
      return StringToUtf8(e.GetEditText(2, 1));  // grid (2, 1) is table cell (1, 1)
    };
    props.push_back(p);
  }
  return props;
}

// The class check's scope comes from the headers: every numeric or date setter they declare is
// in the table or left out for a reason, and the table holds nothing the headers do not
// declare; every display type of the label and every input format of the boxes is in it.
TEST_F(ExtremeValues, EveryNumericPropertyOfTheHeadersIsInTheTable) {
  const std::set<std::string> declared = HeaderProperties();
  ASSERT_FALSE(declared.empty());
  std::set<std::string> covered;
  for (const TProperty& p : PropertyTable()) covered.insert(p.Key);
  for (const std::string& key : declared)
    EXPECT_TRUE(covered.count(key) == 1 || kLeftOut.count(key) == 1)
        << key << ": a numeric or date property the class check does not cover";
  for (const std::string& key : covered)
    EXPECT_EQ(declared.count(key), 1u) << key << ": in the table but not in the headers";
  for (const auto& [key, reason] : kLeftOut)
    EXPECT_EQ(declared.count(key), 1u) << key << " (" << reason << ") is not declared";
  EXPECT_EQ(EnumCount("KYT_NumLab.h", "TDisplay"), dtEEngNoDP + 1);
  EXPECT_EQ(EnumCount("KYT_NumIO.h", "TInFormat"), itDynamic + 1);
}

// Every property of the table x every edge value: no exception while setting or painting; a
// value the property refuses leaves it and the picture; the property never holds a NaN it was
// not given; what it shows is the value, the overflow indicator or the value's name (or the
// text it showed before, for a value it refused); an ordinary value is taken afterwards.
TEST_F(ExtremeValues, EveryNumericPropertyStaysUsable) {
  for (const TProperty& p : PropertyTable()) {
    // One control per property, given the values one after the other.
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    TControl* c = p.Make(form);
    form.Show();
    Application().ProcessMessages();
    for (const Double v : kEdges) {
      SCOPED_TRACE(testing::Message() << p.Name << " := " << v);
      c->Repaint();
      Application().ProcessMessages();
      const Double before = p.Get(*c);
      const bool refuses = p.Refuses(v);
      const std::vector<TColor> picture = refuses ? PixelsOf(*c) : std::vector<TColor>();
      const std::optional<std::string> textBefore = p.Shown ? p.Shown(*c) : std::nullopt;
      EXPECT_NO_THROW(p.Set(*c, v));
      EXPECT_NO_THROW({
        c->Repaint();
        Application().ProcessMessages();
      });
      if (refuses) {
        EXPECT_TRUE(Same(p.Get(*c), before)) << "refused: kept " << before;
        EXPECT_TRUE(PixelsOf(*c) == picture) << "refused: the same picture";
      } else if (!std::isnan(v)) {
        EXPECT_FALSE(std::isnan(p.Get(*c)));
      }
      if (p.Draws) EXPECT_TRUE(p.Draws(*c)) << "draws what it must";
      if (p.Shown) {
        const std::optional<std::string> t = p.Shown(*c);
        ASSERT_TRUE(t.has_value());
        const bool kept = Same(p.Get(*c), before) && t == textBefore;
        EXPECT_TRUE(kept || ShowsValue(*t, v, p.How)) << "shows \"" << t->substr(0, 60) << "\"";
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

// The texts of the display types at the edges, worked by hand: the 32-bit patterns show
// -2^31 .. 2^32 - 1 only (0xFFFFFFFF, 0x80000000 = 2^31, octal 10 = 8), beyond them the overflow
// indicator, and NaN and the infinities by name; 1e308 degrees have no minutes (its digits are
// 1e308 to 18 significant digits, Python's '%.17e' % 1e308 = 1.00000000000000001e+308); 1e30 in
// engineering notation is 1e30 / 1e12 = 1e18 tera (Python: 1e30 / 1e12 == 1e18); dates outside
// the years 1..9999 show the indicator (day numbers from 1899-12-30, Python's datetime).
TEST_F(ExtremeValues, DisplayTextsAtTheEdges) {
  const std::string zeros291(291, '0');
  struct Case {
    TDisplay Type;
    Double Value;
    std::string Text;
  };
  const Case cases[] = {
      {dtHex, kNaN, "NAN"},
      {dtHex, kInf, "INF"},
      {dtHex, -kInf, "-INF"},
      {dtHex, kTwo63, "*"},
      {dtHex, -kTwo63, "*"},
      {dtHex, 1e19, "*"},
      {dtHex, -1e19, "*"},
      {dtHex, 4294967296.0, "*"},
      {dtHex, -2147483649.0, "*"},
      {dtHex, 4294967295.0, "FFFFFFFF"},
      {dtHex, -1, "FFFFFFFF"},
      {dtHex, -2147483648.0, "80000000"},
      {dtBin, kNaN, "NAN"},
      {dtBin, 1e19, "*"},
      {dtBin, 5, "00000000000000000000000000000101"},
      {dtOct, -kInf, "-INF"},
      {dtOct, -1e19, "*"},
      {dtOct, 8, "00000000010"},
      {dtDegMin, 1e308, "100000000000000001" + zeros291 + "\u00B0  0.00'"},
      {dtDegMinSec, -1e308, "-100000000000000001" + zeros291 + "\u00B0  0'  0.00\""},
      {dtDegMin, kNaN, "NAN"},
      {dtDegMinSec, kInf, "INF"},
      {dtDeg, -kInf, "-INF"},
      {dtEEng, 1e30, "1000000000000000000T"},
      {dtEEng, -1e30, "-1000000000000000000T"},
      {dtDateTime, kNaN, "NAN"},
      {dtDateTime, kInf, "INF"},
      {dtDateTime, -kInf, "-INF"},
      {dtDateTime, 1e308, "*"},
      {dtDateTime, -693594.0, "*"},
      {dtDateTime, 2958466.0, "*"},
      {dtDateTime, 2958465.9999999999, "*"},  // rounds into the year 10000
      {dtDateTime, -693593.0, "0001-01-01"},
      {dtDateTime, 2958465.0, "9999-12-31"},
      {dtDateTime, 45429.0, "2024-05-17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << " value " << c.Value);
    EXPECT_EQ(StringToUtf8(NumLabText(c.Type, c.Value, 2, false, false, u"yyyy-mm-dd", u"", u"*")),
              c.Text);
  }
  // The label draws what it cannot show as its own overflow indicator.
  TForm form;
  auto* label = new TNumLab(&form);
  label->SetParent(&form);
  label->SetDisplayType(dtHex);
  label->SetOverflowIndicator(u"E");
  std::string shown;
  label->OnBeforeDisplay = [&shown](TObject*, String& t) { shown = StringToUtf8(t); };
  label->SetValue(1e19);
  form.Show();
  Application().ProcessMessages();
  label->Repaint();
  EXPECT_EQ(shown, "E");
}

// The progress bar writes a value whose whole part lies beyond 64 bits, which would run to
// hundreds of digits past its frame, as the overflow indicator; NaN by name; 1e18 (within 64
// bits) and the exponent forms as they are. The meter's scale labels likewise.
TEST_F(ExtremeValues, ValueTextsOfTheBarAndTheScale) {
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  auto* bar = new TProgBar(&form);
  bar->SetParent(&form);
  std::string text;
  bar->OnShowValue = [&text](TObject*, String& t) { text = StringToUtf8(t); };
  form.Show();
  Application().ProcessMessages();
  struct Case {
    Integer Decimals;
    Double Value;
    const char* Text;
  };
  const Case cases[] = {
      {0, 1e300, "*********"},          {2, -1e300, "*********"}, {0, kTwo63, "*********"},
      {0, 1e18, "1000000000000000000"}, {0, kNaN, "NAN"},         {-2, 1e300, " 1.0E+0300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Decimals << " " << c.Value);
    bar->SetTextDecPlaces(c.Decimals);
    bar->SetValue(c.Value);
    bar->Repaint();
    EXPECT_EQ(text, c.Text);
  }
  // The meter on -1e308 .. 1e308 with one decimal: 0.0 and the indicator, no row of digits.
  auto* meter = new TMeter(&form);
  meter->SetParent(&form);
  meter->SetMeterMinValue(-1e308);
  meter->SetMeterMaxValue(1e308);
  std::set<std::string> labels;
  meter->OnBeforeDrawScaleLabel = [&labels](TObject*, TCanvas&, String& l, Integer, Integer) {
    labels.insert(StringToUtf8(l));
  };
  meter->Paint();
  EXPECT_EQ(labels, (std::set<std::string>{"*********", "0.0"}));
}

// The scale of a range wider than a Double has its ticks: on -1e308 .. 1e308 with about 10
// intervals the raw interval 2e307 gets the next smaller step 1e307 (as 0.2 does on -1 .. 1), so
// 21 ticks at -1e308 + k * 1e307; on -DBL_MAX .. DBL_MAX the raw interval 3.6e307 gets the
// step 2e307, and the multiple -1.8e308 before the range lies beyond the Double range: 17
// ticks from -1.6e308 to 1.6e308. (Values of the ticks on halves, so within rounding.)
TEST_F(ExtremeValues, TheScaleOfARangeWiderThanADoubleHasItsTicks) {
  struct Case {
    Double End;
    std::size_t Count;
    Double First, Step;
  };
  for (const Case& c : {Case{1e308, 21, -1e308, 1e307}, Case{kMax, 17, -1.6e308, 2e307}}) {
    SCOPED_TRACE(c.End);
    const std::vector<TMeterTick> ticks = MeterTicks(10, -c.End, c.End, false, false);
    ASSERT_EQ(ticks.size(), c.Count);
    for (std::size_t k = 0; k < ticks.size(); ++k) {
      EXPECT_NEAR(ticks[k].Value / c.Step, c.First / c.Step + static_cast<Double>(k), 1e-9) << k;
      EXPECT_TRUE(ticks[k].Major && ticks[k].Labelled);
    }
    // With the short ticks: 4 or 5 between the major ones, all within the range.
    const std::vector<TMeterTick> all = MeterTicks(10, -c.End, c.End, false, true);
    EXPECT_GT(all.size(), 3 * c.Count);
    // (The first and last may lie a rounding beyond the ends, as on any range.)
    for (const TMeterTick& t : all)
      EXPECT_TRUE(std::isfinite(t.Value) && std::fabs(t.Value) <= c.End * (1 + 1e-12)) << t.Value;
  }
  // The meter draws them at the places of the range -1 .. 1 (21 ticks of 0.1): the same picture
  // with the scale on (the labels, which differ, left out; and the short ticks, of which the
  // ones that fall on a major tick within rounding are drawn under it, as the rounding has it).
  TMeter wide, plain;
  for (auto [m, e] : {std::pair{&wide, 1e308}, std::pair{&plain, 1.0}}) {
    m->SetBounds(0, 0, 297, 209);
    m->SetMeterNrTicks(10);
    m->SetMeterShortTicks(false);
    m->SetMeterMinValue(-e);
    m->SetMeterMaxValue(e);
    m->SetThresholdLow(-e);
    m->SetThresholdHigh(e);
    m->SetValue(0.5 * e);
    m->OnBeforeDrawScaleLabel = [](TObject*, TCanvas&, String& l, Integer, Integer) { l.clear(); };
    m->Paint();
  }
  const std::vector<TColor> pa = PixelsOf(wide), pb = PixelsOf(plain);
  int differ = 0;
  for (std::size_t i = 0; i < pa.size(); ++i) differ += pa[i] != pb[i];
  EXPECT_EQ(differ, 0);
}

// A nominal or ordinal cell of the table editor shows no number of the other sign for a value
// beyond 64 bits (its identifier index would be the 64-bit minimum): the overflow indicator, and
// NaN by name.
TEST_F(ExtremeValues, NominalCellsShowNoOtherNumber) {
  TNTabEdProbe e;
  e.Data->SetMScaleType(1, stNominal);
  const struct {
    Double Value;
    const char* Text;
  } cases[] = {{1e19, "*********"}, {-1e19, "*********"}, {kNaN, "NAN"}, {-kInf, "-INF"}, {4, "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    e.Data->SetElem(1, 1, c.Value);
    EXPECT_EQ(StringToUtf8(e.GetEditText(2, 1)), c.Text);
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
