// Helpers of the standard-control tests: pictures of forms for a person to look at.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/controls/backend.h"
#include "platform/controls/forms.h"
#include "platform/graphics/images.h"

namespace kyt::testing_util {

// Writes what the form shows as <dir>/<name>.png when the environment variable
// KYT_PICTURE_DIR names a folder (so that the pictures can be looked at); does nothing
// otherwise.
inline void SavePicture(TForm& Form, const std::string& Name) {
  const char* dir = std::getenv("KYT_PICTURE_DIR");
  if (dir == nullptr || *dir == 0) return;
  std::unique_ptr<TBitmap> shot = HeadlessBackend().CaptureForm(Form);
  TPngImage png;
  png.Assign(shot.get());
  png.SaveToFile(Utf8ToString(std::string(dir) + "/" + Name + ".png"));
}

}  // namespace kyt::testing_util
