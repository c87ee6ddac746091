// What the targets of the visual controls share: a shown form that lives as long as the
// process (making and showing one per input takes long under the sanitizers), and the end of a
// form made for one input.
#pragma once

#include <memory>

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

// Frees a form made for one input and runs the messages its controls left, so that the next
// input starts from an empty queue.
inline void FreeForm(std::unique_ptr<TForm>& Form) {
  Form.reset();
  Application().ProcessMessages();
}

}  // namespace kyt::fuzz
