#include "controls/numio/numio_detail.h"

#include <cmath>

#include "core/KYT_stringl.h"
#include "platform/rtl/numtext.h"

namespace kyt::detail {

Integer ValuePattern(Double Value) {
  const Double r = std::nearbyint(Value);
  if (!std::isfinite(r)) return 0;
  constexpr Double kTwo32 = 4294967296.0;
  Double m = std::fmod(r, kTwo32);  // exact for every finite Double
  if (m < 0) m += kTwo32;
  return static_cast<Integer>(static_cast<Cardinal>(m));
}

bool CommaOnly(TDecPSep Sep) {
  return Sep == dsComma || (Sep == dsSystem && FormatSettings.DecimalSeparator != u'.');
}

String ExponentText(Double Value, Integer Width) {
  String t = strff(Value, Width, -2);
  if (t.find(u'*') != String::npos) t = strff(Value, Width + 2, -1);
  return t;
}

String WithSeparatorOf(const String& Text, TDecPSep Sep) {
  return CommaOnly(Sep) ? ReplaceCharInString(Text, u'.', u',') : Text;
}

}  // namespace kyt::detail
