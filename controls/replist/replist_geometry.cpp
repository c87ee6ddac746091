// Geometry of the report list view and its row editor.
#include "controls/replist/replist_geometry.h"

#include <algorithm>

#include "core/KYT_stringl.h"
#include "platform/rtl/math.h"

namespace kyt::detail {

Integer ClampHeaderHeight(Integer Value) {
  return std::clamp<Integer>(Value, 8, 127);
}

void HeaderRowHeights(bool CommonVisible, bool ColumnsVisible, Integer CommonHeight,
                      Integer ColumnsHeight, Integer DefaultHeight, Integer& Row0, Integer& Row1) {
  // The visible headers move up: with the common header hidden, the column header takes row 0 and
  // row 1 is already an ordinary row.
  Row0 = CommonVisible ? CommonHeight : ColumnsVisible ? ColumnsHeight : DefaultHeight;
  Row1 = CommonVisible && ColumnsVisible ? ColumnsHeight : DefaultHeight;
}

bool RowBandShaded(Integer Index, Integer Pattern) {
  // With Pattern 3, indexes 0 to 2 are shaded, 3 to 5 are not, and 6 to 8 are again. Testing
  // Pattern first also keeps a zero from being divided by.
  return Pattern > 0 && (Index / Pattern) % 2 == 0;
}

String ShortenedText(const String& Text, Integer Avail, Integer Tw, Double Minus, bool FromRight) {
  if (Tw <= 0 || Avail >= Tw) return Text;
  const auto len = static_cast<Integer>(Text.size());
  // Assumes characters of average width. With 20 characters, Avail 50, Tw 100 and Minus 2, w is 20
  // * 50 / 100 - 2 = 8. Working in Double keeps the product from overflowing Integer.
  Integer w = static_cast<Integer>(
      Round(static_cast<Double>(len) * static_cast<Double>(Avail) / Tw - Minus));
  // The inner max keeps the upper bound at 1 for an empty text, as std::clamp needs bounds in
  // order. A negative Avail also ends up as 1.
  w = std::clamp(w, 1, std::max(len, 1));
  if (FromRight)
    return Text.substr(0, 1) + u"..." +
           Text.substr(Text.size() -
                       std::min<std::size_t>(Text.size(), static_cast<std::size_t>(w)));
  return Text.substr(0, static_cast<std::size_t>(w)) + u"...";
}

std::vector<TLineSeg> CheckMarkLines(TCheckMode Mode, Integer L, Integer T) {
  std::vector<TLineSeg> v;
  if (Mode == cmRadio) {
    v.push_back({L + 8, T + 7, L + 11, T + 7});
    for (Integer k = 0; k < 3; ++k) v.push_back({L + 7, T + 8 + k, L + 12, T + 8 + k});
    v.push_back({L + 8, T + 11, L + 11, T + 11});
  } else if (Mode == cmBox) {
    // The tick is two strokes, a short one down and a long one up, repeated one pixel lower each
    // time for a thickness of three.
    for (Integer k = 0; k < 3; ++k) {
      v.push_back({L + 6, T + 8 + k, L + 9, T + 11 + k});
      v.push_back({L + 8, T + 10 + k, L + 13, T + 5 + k});
    }
  }
  return v;
}

// The three segments form a closed triangle, each starting where the one before ended, 8 pixels
// wide and 6 high. The right slope is light both ways, the base only when ascending.
std::vector<TLineSeg> SortArrowLines(bool Ascending, Integer X, Integer Y) {
  if (Ascending)
    return {{X - 4, Y + 3, X, Y - 3, false},
            {X, Y - 3, X + 4, Y + 3, true},
            {X + 4, Y + 3, X - 4, Y + 3, true}};
  return {{X + 4, Y - 3, X, Y + 3, true},
          {X, Y + 3, X - 4, Y - 3, false},
          {X - 4, Y - 3, X + 4, Y - 3, false}};
}

// The row editor reads the type token from the first bracket group and the width from the
// next one; a group is the text between the first "[" (or the start when the "[" is missing or
// comes after the "]") and the first "]".
TEditorFormat ParseEditorFormat(const String& Format) {
  TEditorFormat f;
  String rest = Format;
  // Takes one group off the front of rest, together with anything before it. Without a "]" it
  // returns false and leaves both rest and Group as they were.
  auto takeGroup = [&rest](String& Group) {
    const std::size_t close = rest.find(u']');
    if (close == String::npos) return false;
    const std::size_t open = rest.find(u'[');
    const std::size_t from = open != String::npos && open < close ? open + 1 : 0;
    Group = rest.substr(from, close - from);
    rest.erase(0, close + 1);
    return true;
  };
  String token = u"s";
  String group;
  if (takeGroup(group)) {
    const std::size_t close = Format.find(u']'), open = Format.find(u'[');
    // With a "[" that only follows the "]", the group is still consumed but the type stays "s".
    // For "[c:5][120]a|b" the token is "c:5", the width 120 and the default "a|b".
    if (open == String::npos || open < close) token = group;
  }
  if (!token.empty() && token[0] == u'#') {
    f.ReadOnly = true;
    token.erase(0, 1);
  }
  f.TypeToken = token;
  f.Kind = token.empty() ? u'\0' : token[0];
  if (takeGroup(group)) {
    Integer pos = 1;
    const Integer w = ScanDecimal(group, pos);
    if (w >= 1) f.Width = w;
  }
  f.Default = rest;
  if (f.Kind == u'c' || f.Kind == u'l') {
    const std::size_t colon = token.find(u':');
    if (colon != String::npos) {
      // Skips the colon and turns the 0-based index into a 1-based position: in "c:5" the colon is
      // at index 1 and the scan starts at 3.
      Integer pos = static_cast<Integer>(colon) + 2;
      f.DropDownCount = ScanDecimal(token, pos);
    }
  } else if (f.Kind == u'd') {
    f.DateFormat = token.substr(1);
  }
  return f;
}

TRect TRowEditorLayout::LabelRect(Integer c, Integer LabelHeight) const {
  // Editor rows are 25 pixels apart; the 3 pixels set the label lower than its editor. Row 2 with
  // Offset 45 and PT 0 gives 73.
  const Integer top = Offset + (c - 1) * 25 + PT + 3;
  return Bounds(PL + 8, top, LabelWidth, LabelHeight);
}

TPoint TRowEditorLayout::EditorPos(Integer c) const {
  // This is 4 pixels right of the label, which starts at PL + 8 and is LabelWidth wide.
  return {LabelWidth + PL + 12, Offset + (c - 1) * 25 + PT};
}

// The buttons stand right-aligned over the editors; beside editors narrower than the two
// buttons the whole layout is widened so that OK keeps an 8-pixel margin on the left.
static Integer ButtonShift(const TRowEditorLayout& L) {
  // 162 is the 154 used in OKButton plus the margin of 8. At a total width of 100 the shift is 62,
  // and OK starts at 100 - 154 + 62 = 8.
  return std::max<Integer>(0, 162 - (L.MaxWidth + L.LabelWidth));
}

TRect TRowEditorLayout::OKButton() const {
  return Bounds(MaxWidth + LabelWidth - 154 + ButtonShift(*this), 4, 81, 29);
}

TRect TRowEditorLayout::CancelButton() const {
  return Bounds(MaxWidth + LabelWidth - 69 + ButtonShift(*this), 4, 81, 29);
}

Integer TRowEditorLayout::FormWidth() const {
  // Uses the same shift as the buttons, so Cancel, which ends at 12 beyond the two widths, keeps
  // 16 pixels to the right edge.
  return MaxWidth + LabelWidth + 28 + ButtonShift(*this);
}

Integer TRowEditorLayout::FormHeight(Integer NrOfColumns) const {
  return NrOfColumns * 25 + Offset + 38;
}

}  // namespace kyt::detail
