// What the targets of the visual controls share: a shown form that lives as long as the
// process (making and showing one per input takes long under the sanitizers).
#pragma once

#include "platform/controls/forms.h"

namespace kyt::fuzz {

// A shown 600 x 300 form, made on the first call.
inline TForm& SharedForm() {
  static TForm* form = [] {
    auto* f = new TForm();
    f->SetBounds(0, 0, 600, 300);
    f->Show();
    return f;
  }();
  return *form;
}

}  // namespace kyt::fuzz
