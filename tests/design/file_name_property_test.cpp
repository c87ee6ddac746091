// The file-name editor of the meter's bitmap properties, loaded from the controls design library
// and driven through the open-dialog responder: found for both properties in any case, OK takes
// the chosen name, Cancel changes nothing, an empty value presets no name, and the dialog is
// freed on every path.
#include <gtest/gtest.h>

#include <string>

#include "controls/KYT_Meter.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/design/design.h"
#include "platform/graphics/bitmap.h"
#include "tests/design/design_host.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

class FileNameProperty : public testing_util::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    FLib.Register();
    // A small valid bitmap and a file that only pretends to be one.
    TBitmap b(4, 4);
    b.SaveToFile(Dir.U("dial.bmp"));
    Dir.Put("broken.bmp", "not a bitmap");
  }
  void TearDown() override {
    FLib.Unregister();
    ControlsTest::TearDown();
  }
  test::TempDir Dir;

 private:
  test::DesignLibrary FLib{"kytcontrols_design"};
};

// What the responder saw of the dialog while it was shown.
struct Seen {
  int Calls = 0;
  String Filter;
  String FileName;
  TComponent* Owner = nullptr;
};

TEST_F(FileNameProperty, BothMeterPropertiesFindTheEditorInAnyCase) {
  const char16_t* names[] = {u"AnchorImage",   u"anchorimage",   u"BackGroundImg",
                             u"BackgroundImg", u"backgroundimg", u"BACKGROUNDIMG"};
  for (const char16_t* n : names) {
    SCOPED_TRACE(StringToUtf8(n));
    const auto e = FindPropertyEditor(typeid(String), u"TMeter", n);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->ClassName, u"TFDFileNameProperty");
  }
  EXPECT_FALSE(FindPropertyEditor(typeid(String), u"TMeter", u"Caption").has_value());
  EXPECT_FALSE(FindPropertyEditor(typeid(String), u"TNumLab", u"AnchorImage").has_value());
}

TEST_F(FileNameProperty, AttributesAreTheStringPropertysPlusDialog) {
  TMeter meter;
  const auto editor = CreatePropertyEditor(meter, u"AnchorImage");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), u"TFDFileNameProperty");
  const TPropertyAttributes a = editor->GetAttributes();
  // A string property: paMultiSelect and paRevertable; the editor adds paDialog, nothing else.
  TPropertyAttributes expected{paMultiSelect, paRevertable, paDialog};
  EXPECT_TRUE(a == expected);
}

TEST_F(FileNameProperty, OkWritesTheChosenNameToEitherProperty) {
  const String chosen = Dir.U("dial.bmp");
  struct Case {
    const char16_t* Property;
    String (*Read)(const TMeter&);
  };
  const Case cases[] = {
      {u"AnchorImage", [](const TMeter& m) { return m.AnchorImage(); }},
      {u"backgroundimg", [](const TMeter& m) { return m.BackGroundImg(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Property));
    TMeter meter;
    const auto editor = CreatePropertyEditor(meter, c.Property);
    ASSERT_NE(editor, nullptr);
    const Integer before = Application().ComponentCount();
    Seen seen;
    {
      TScopedOpenDialogResponder r([&](TOpenDialog& d) {
        ++seen.Calls;
        seen.Filter = d.Filter();
        seen.FileName = d.FileName();
        seen.Owner = d.Owner();
        d.SetFileName(chosen);
        return true;
      });
      editor->Edit();
    }
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_EQ(seen.Filter, u"Windows Bitmap Files|*.bmp|All Files|*.*");
    EXPECT_EQ(seen.FileName, u"");  // the empty value presets no name
    EXPECT_EQ(seen.Owner, &Application());
    EXPECT_EQ(c.Read(meter), chosen);
    EXPECT_EQ(editor->GetValue(), chosen);
    EXPECT_EQ(Application().ComponentCount(), before);  // the dialog is gone
  }
}

TEST_F(FileNameProperty, TheDialogStartsAtTheValueAndCancelKeepsIt) {
  TMeter meter;
  meter.SetBackGroundImg(Dir.U("dial.bmp"));
  ASSERT_EQ(meter.BackGroundImg(), Dir.U("dial.bmp"));
  const auto editor = CreatePropertyEditor(meter, u"BackgroundImg");
  ASSERT_NE(editor, nullptr);
  const Integer before = Application().ComponentCount();
  Seen seen;
  {
    TScopedOpenDialogResponder r([&](TOpenDialog& d) {
      ++seen.Calls;
      seen.FileName = d.FileName();
      d.SetFileName(u"/elsewhere/other.bmp");
      return false;
    });
    editor->Edit();
  }
  EXPECT_EQ(seen.Calls, 1);
  EXPECT_EQ(seen.FileName, Dir.U("dial.bmp"));
  EXPECT_EQ(meter.BackGroundImg(), Dir.U("dial.bmp"));
  EXPECT_EQ(Application().ComponentCount(), before);
}

TEST_F(FileNameProperty, TheDialogIsFreedWhenSettingTheValueRaises) {
  TMeter meter;
  const auto editor = CreatePropertyEditor(meter, u"BackGroundImg");
  ASSERT_NE(editor, nullptr);
  const Integer before = Application().ComponentCount();
  TScopedOpenDialogResponder r([&](TOpenDialog& d) {
    d.SetFileName(Dir.U("broken.bmp"));
    return true;
  });
  EXPECT_THROW(editor->Edit(), EInvalidGraphic);
  EXPECT_EQ(Application().ComponentCount(), before);
}

}  // namespace
}  // namespace kyt
