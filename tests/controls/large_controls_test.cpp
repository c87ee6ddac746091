// Controls far larger than their form: a resize and a repaint cost the visible part, not the
// control's whole area. The largest single allocation while an 8000 x 8000 control on a
// 640 x 480 form is resized and repainted is the measure (a picture of the whole control
// would take 256 MB at once).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYT_LARGE_CONTROLS_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KYT_LARGE_CONTROLS_HOOKS 1
#endif
#ifdef KYT_LARGE_CONTROLS_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "controls/KYT_Colsel.h"
#include "controls/KYT_FolderTree.h"
#include "controls/KYT_Meter.h"
#include "controls/KYT_MiniCal.h"
#include "controls/KYT_NumIO.h"
#include "controls/KYT_NumLab.h"
#include "controls/KYT_ProgBar.h"
#include "controls/KYT_RasterLab.h"
#include "controls/KYT_RotLab.h"
#include "controls/KYT_Thumbnails.h"
#include "controls/KYT_gradfl.h"
#include "controls/KYT_marksel.h"
#include "controls/KYT_ntabed.h"
#include "controls/KYT_onoffbut.h"
#include "controls/KYT_replist.h"
#include "controls/KYT_repsbut.h"
#include "controls/KYT_sevenseg.h"
#include "platform/controls/forms.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"
#include "tests/support/large_controls.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

// The largest block allocated while the watch is on.
std::atomic<bool> gWatch{false};
std::atomic<std::size_t> gLargest{0};
void OnMalloc(const volatile void*, std::size_t Size) {
  if (!gWatch.load(std::memory_order_relaxed)) return;
  std::size_t l = gLargest.load(std::memory_order_relaxed);
  while (Size > l && !gLargest.compare_exchange_weak(l, Size)) {
  }
}
void OnFree(const volatile void*) {}

// Every class of the controls package's headers derived from TControl.
std::set<std::string> PackageControlClasses() {
  std::map<std::string, std::string> base = testing_util::FirstBases({"platform", "controls"});
  std::set<std::string> declared;
  for (const auto& [name, first] : testing_util::FirstBases({"controls"}, true))
    declared.insert(name);
  std::set<std::string> controls;
  for (const std::string& name : declared)
    for (std::string b = name; base.contains(b); b = base[b])
      if (base[b] == "TControl") {
        controls.insert(name);
        break;
      }
  return controls;
}

using Make = test::TMakeControl;
const std::map<std::string, Make>& Cases() {
  static const std::map<std::string, Make> cases = [] {
    std::map<std::string, Make> m;
    for (auto& [name, make] : test::PackageLargeControls()) m.emplace(name, std::move(make));
    return m;
  }();
  return cases;
}
// Left out, each with its reason (none at present).
const std::map<std::string, const char*> kWhole = {};

class LargeControls : public testing_util::ControlsTest {};

TEST_F(LargeControls, EveryControlIsCoveredOrListed) {
  const std::set<std::string> classes = PackageControlClasses();
  for (const char* known : {"TSevenSeg", "TMeter", "TReportListView"})
    EXPECT_TRUE(classes.contains(known)) << known;
  for (const std::string& name : classes)
    EXPECT_TRUE(Cases().contains(name) || kWhole.contains(name))
        << name << ": add a case to Cases() or a reason to kWhole";
  for (const auto& [name, make] : Cases()) EXPECT_TRUE(classes.contains(name)) << name;
}

TEST_F(LargeControls, ResizeAndRepaintCostTheVisiblePart) {
#ifndef KYT_LARGE_CONTROLS_HOOKS
  GTEST_SKIP() << "the allocation hooks need the address sanitizer";
#else
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  ASSERT_TRUE(hooked);
#endif
  for (const auto& [name, make] : Cases()) {
    SCOPED_TRACE(name);
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 640, 480);
    TControl* c = make(*form);
    c->SetParent(form.get());
    c->SetBounds(0, 0, 200, 100);
    form->Show();
    Application().ProcessMessages();
    gLargest = 0;
    gWatch = true;
    c->SetBounds(0, 0, 8000, 8000);
    c->Invalidate();
    Application().ProcessMessages();
    gWatch = false;
    // A few pictures of the form's 640 x 480 at 4 bytes a pixel at the most.
    EXPECT_LE(gLargest.load(), std::size_t{2} * 640 * 480 * 4);
  }
}

TEST_F(LargeControls, APartlyHiddenControlShowsTheSamePixels) {
  // Each control of 300 x 200 drawn whole at (20, 20), and again at (-100, -60) with its
  // left and top parts off the form: the part shown is the same part of the same picture.
  // KYT_PICTURE_DIR keeps both pictures for looking at.
  for (const auto& [name, make] : Cases()) {
    SCOPED_TRACE(name);
    std::unique_ptr<TBitmap> shots[2];
    const TPoint at[2] = {{20, 20}, {-100, -60}};
    for (int k = 0; k < 2; ++k) {
      auto form = std::make_unique<TForm>();
      form->SetBounds(0, 0, 640, 480);
      TControl* c = make(*form);
      c->SetParent(form.get());
      c->SetBounds(at[k].X, at[k].Y, 300, 200);
      form->Show();
      Application().ProcessMessages();
      testing_util::SavePicture(*form, "large_" + name + (k == 0 ? "_whole" : "_part"));
      shots[k] = HeadlessBackend().CaptureForm(*form);
    }
    // Control pixel (x, y) is at (x + 20, y + 20) in the first and (x - 100, y - 60) in the
    // second picture; the second shows x >= 100, y >= 60.
    for (Integer y = 60; y < 200; ++y)
      for (Integer x = 100; x < 300; ++x)
        ASSERT_EQ(shots[1]->GetPixel(x - 100, y - 60), shots[0]->GetPixel(x + 20, y + 20))
            << "control pixel " << x << ", " << y;
  }
}

}  // namespace
}  // namespace kyt
