// The design libraries as a host sees them: each is loaded with dlopen, its entry registers its
// page with the classes in the documented order, every class is made through its factory with an
// owner (shown and painted on a form where it is a control) and deleted, each class has its
// 16 x 16 palette bitmap, and loading twice or unloading leaves the registry consistent.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/design/design.h"
#include "tests/design/design_host.h"
#include "tests/platform/stdctrls_test_util.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

struct LibraryCase {
  const char* Library;
  const char* Page;
  std::vector<std::string> Classes;
};

// The pages and their classes in registration order, as the libraries document them.
const LibraryCase kLibraries[] = {
    {"kytnumerics_design",
     "KYT-Numerics",
     {"TCFEvaluator", "TCrossValidator", "TCurveFit", "TDataTable", "TFastFourier", "TIntMatrix",
      "TIntVector", "TKohonen", "TMat3D", "TMat4D", "TMatrix", "TMemBasedLearner", "TRandGen",
      "TSLine", "TVector", "TWavelet1D"}},
    {"kytcarto_design", "KYT-Carto", {"TGeoAtlas", "TGeoDB", "TGeoMap", "TSymbolRepository"}},
    {"kytmolecule_design", "KYT-Molecule", {"TMolForm", "TChemGraph", "TCTab"}},
    {"kytcontrols_design",
     "KYT-Controls",
     {"TMeter", "TMarkSel", "TColSel", "TGradFill", "TNTabEd", "TNumLab", "TNumIO", "TNumIO2",
      "TOnOffBut", "TMiniCal", "TRotLab", "TSevenSeg", "TProgBar", "TRasterLab", "TFolderTree",
      "TThumbnails", "TReportListView", "TRepSpeedButton", "TRLData"}},
};

std::vector<std::string> ClassNames(const String& Page) {
  std::vector<std::string> names;
  for (const TComponentClass& c : PaletteClasses(Page)) names.push_back(StringToUtf8(c.ClassName));
  return names;
}

class DesignLibraries : public testing_util::ControlsTest,
                        public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(DesignLibraries, RegistersItsPageInOrder) {
  const LibraryCase& c = GetParam();
  test::DesignLibrary lib(c.Library);
  lib.Register();
  const String page = Utf8ToString(c.Page);
  EXPECT_EQ(ClassNames(page), c.Classes);
  EXPECT_EQ(DemandLoadState(Utf8ToString(c.Library)), dlDisable);
  for (const std::string& name : c.Classes) {
    EXPECT_EQ(PackageOfClass(Utf8ToString(name)), Utf8ToString(c.Library)) << name;
  }
  lib.Unregister();
  EXPECT_TRUE(PaletteClasses(page).empty());
}

TEST_P(DesignLibraries, EveryClassHasASixteenPixelBitmap) {
  const LibraryCase& c = GetParam();
  test::DesignLibrary lib(c.Library);
  lib.Register();
  for (const std::string& name : c.Classes) {
    SCOPED_TRACE(name);
    const auto bmp = PaletteBitmap(Utf8ToString(name));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 16);
    EXPECT_EQ(bmp->Height(), 16);
    // A pictogram, not an empty square: more than one colour.
    const TColor first = bmp->GetPixel(0, 0);
    bool varied = false;
    for (Integer y = 0; y < 16 && !varied; ++y) {
      for (Integer x = 0; x < 16 && !varied; ++x) varied = bmp->GetPixel(x, y) != first;
    }
    EXPECT_TRUE(varied);
  }
}

// Smoke test of the whole package: every class made by its factory with a form as owner,
// controls placed on the form, shown and painted, then everything deleted (under the
// sanitizers, a fault in any constructor, paint or destructor stops the test).
TEST_P(DesignLibraries, EveryClassIsMadeShownAndDeleted) {
  const LibraryCase& c = GetParam();
  test::DesignLibrary lib(c.Library);
  lib.Register();
  for (const TComponentClass& cls : PaletteClasses(Utf8ToString(c.Page))) {
    SCOPED_TRACE(StringToUtf8(cls.ClassName));
    TForm form;
    form.SetBounds(0, 0, 320, 240);
    TComponent* made = cls.Create(form);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), cls.ClassName);
    EXPECT_EQ(made->Owner(), &form);
    if (auto* control = dynamic_cast<TControl*>(made)) {
      control->SetBounds(8, 8, 300, 220);
      control->SetParent(&form);
    }
    form.Show();
    Application().ProcessMessages();
    testing_util::SavePicture(form, StringToUtf8(cls.ClassName));
    form.Hide();
    delete made;  // leaves its owner
    EXPECT_EQ(form.ComponentCount(), 0);
  }
}

TEST_P(DesignLibraries, LoadingTwiceKeepsOneRegistration) {
  const LibraryCase& c = GetParam();
  test::DesignLibrary first(c.Library);
  test::DesignLibrary second(c.Library);
  first.Register();
  second.Register();
  EXPECT_EQ(ClassNames(Utf8ToString(c.Page)), c.Classes);
  second.Unregister();
  EXPECT_TRUE(PaletteClasses(Utf8ToString(c.Page)).empty());
}

TEST_P(DesignLibraries, UnloadingLeavesNoFactory) {
  const LibraryCase& c = GetParam();
  std::string path;
  {
    test::DesignLibrary lib(c.Library);
    lib.Register();
    path = lib.Path();
  }  // unloaded without calling KYT_Unregister: the library takes its registrations back
  if (test::DesignLibrary::Loaded(path)) GTEST_SKIP() << "the loader kept " << path << " mapped";
  EXPECT_TRUE(PaletteClasses(Utf8ToString(c.Page)).empty());
  for (const std::string& name : c.Classes) {
    EXPECT_FALSE(FindComponentClass(Utf8ToString(name)).has_value()) << name;
  }
  EXPECT_EQ(DemandLoadState(Utf8ToString(c.Library)), dlDefault);
}

INSTANTIATE_TEST_SUITE_P(Packages, DesignLibraries, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) { return std::string(info.param.Library); });

TEST(DesignLibrariesTogether, PagesFollowTheLoadingOrder) {
  std::vector<std::unique_ptr<test::DesignLibrary>> libs;
  std::vector<std::string> expected;
  for (const LibraryCase& c : kLibraries) {
    libs.push_back(std::make_unique<test::DesignLibrary>(c.Library));
    libs.back()->Register();
    expected.emplace_back(c.Page);
  }
  std::vector<std::string> pages;
  for (const String& p : PalettePages()) pages.push_back(StringToUtf8(p));
  EXPECT_EQ(pages, expected);
  for (auto& lib : libs) lib->Unregister();
  EXPECT_TRUE(PalettePages().empty());
}

}  // namespace
}  // namespace kyt
