// The suite's form of a component's error message, shared by the numeric containers and the
// controls.
#pragma once

#include "platform/classes/classes.h"

namespace kyt::detail {

// "Component "<name><NameSuffix>": <Problem>".
inline String ComponentMessage(const TComponent& C, StringView Problem,
                               StringView NameSuffix = StringView()) {
  String s = u"Component \"";
  s += C.Name();
  s += NameSuffix;
  s += u"\": ";
  s += Problem;
  return s;
}

}  // namespace kyt::detail
