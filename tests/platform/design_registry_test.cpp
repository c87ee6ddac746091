// The palette registry: pages and classes in registration order, packages registered twice and
// removed, property editors found by class and property name ignoring case, the string property
// editor over its accessors, and palette bitmaps from a package's resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/design/design.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Small components of this test. The palette bitmap of class Pattern is the test resource
// "PATTERN" of package "kyttest" (tests/platform/resources/pattern.bmp, 3 x 2 pixels).
#define KYT_TEST_COMPONENT(Name, Fields)                                \
  class Name : public TComponent {                                      \
   public:                                                              \
    KYT_CLASSNAME(Name)                                                 \
    explicit Name(TComponent* AOwner = nullptr) : TComponent(AOwner) {} \
    Fields                                                              \
  }
// The empty second argument leaves the class without fields. Pattern and TPattern are two separate
// classes: this one is used for the palette bitmap, while TPattern carries the strings that the
// property tests read and write.
KYT_TEST_COMPONENT(Pattern, );
// Both fields travel as one macro argument because semicolons separate them; a comma at that level
// would start a third argument, which the macro does not accept.
KYT_TEST_COMPONENT(TPattern, String Picture; String Frame;);
KYT_TEST_COMPONENT(TGauge, );
KYT_TEST_COMPONENT(TDial, );
#undef KYT_TEST_COMPONENT

// An editor that only names itself.
class TPictureProperty : public TStringProperty {
 public:
  // The tests tell this editor from TStringProperty by this class name. The inherited constructor
  // takes the component and the property name.
  KYT_CLASSNAME(TPictureProperty)
  using TStringProperty::TStringProperty;
};

// Order and duplicates are kept, so comparing the result with a literal list also checks the
// registration order and that nothing was added twice.
std::vector<std::string> Names(const std::vector<TComponentClass>& Classes) {
  std::vector<std::string> n;
  for (const auto& c : Classes) n.push_back(StringToUtf8(c.ClassName));
  return n;
}
std::vector<std::string> Utf8(const std::vector<String>& List) {
  std::vector<std::string> n;
  for (const auto& s : List) n.push_back(StringToUtf8(s));
  return n;
}

// Every test starts and ends with an empty registry of the packages it uses.
class DesignRegistry : public ::testing::Test {
 protected:
  // Registrations outlive a test body, and several tests compare whole lists of pages or packages,
  // so leftovers would make them fail. The empty name covers what was registered with no scope
  // open. A test that uses a new package name must add it here.
  void TearDown() override {
    for (const char16_t* p : {u"kyttest", u"pkg_a", u"pkg_b", u""}) UnregisterPackage(p);
  }
};

TEST_F(DesignRegistry, ClassRecordsNameTheClassWithoutNamespace) {
  EXPECT_EQ(ClassOf<TPattern>().ClassName, u"TPattern");
  EXPECT_EQ(ClassOf<TComponent>().ClassName, u"TComponent");
  EXPECT_EQ(PropertyEditorClassOf<TStringProperty>().ClassName, u"TStringProperty");
}

TEST_F(DesignRegistry, PagesAndClassesKeepRegistrationOrder) {
  {
    // The inner block matters: leaving it destroys the scope, which closes the package and makes
    // the current name empty again.
    TDesignPackageScope scope(u"pkg_a");
    EXPECT_EQ(CurrentDesignPackage(), u"pkg_a");
    // Page-Z is registered before Page-A on purpose, so a registry that sorted its pages would
    // fail the check below.
    RegisterComponents(u"Page-Z", {ClassOf<TGauge>(), ClassOf<TPattern>()});
    RegisterComponents(u"Page-A", {ClassOf<TDial>()});
  }
  EXPECT_EQ(CurrentDesignPackage(), u"");
  EXPECT_EQ(Utf8(PalettePages()), (std::vector<std::string>{"Page-Z", "Page-A"}));
  EXPECT_EQ(Names(PaletteClasses(u"Page-Z")), (std::vector<std::string>{"TGauge", "TPattern"}));
  EXPECT_EQ(Names(PaletteClasses(u"Page-A")), (std::vector<std::string>{"TDial"}));
  EXPECT_TRUE(PaletteClasses(u"page-a").empty());  // page names compare exactly
  // Class names, unlike page names, are found whatever their case: "tdial" finds TDial.
  EXPECT_EQ(PackageOfClass(u"tdial"), u"pkg_a");
  EXPECT_EQ(Utf8(DesignPackages()), (std::vector<std::string>{"pkg_a"}));
}

TEST_F(DesignRegistry, FactoryCreatesTheClassWithItsOwner) {
  {
    TDesignPackageScope scope(u"pkg_a");
    RegisterComponents(u"P", {ClassOf<TGauge>(), ClassOf<TDial>()});
  }
  TComponent owner;
  for (const TComponentClass& c : PaletteClasses(u"P")) {
    SCOPED_TRACE(StringToUtf8(c.ClassName));
    TComponent* made = c.Create(owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassName(), c.ClassName);
    EXPECT_EQ(made->Owner(), &owner);
  }
  EXPECT_EQ(owner.ComponentCount(), 2);  // the owner deletes them
  // The lookup ignores case, but the record returned keeps the registered spelling, TGauge.
  const auto found = FindComponentClass(u"TGAUGE");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->ClassName, u"TGauge");
  EXPECT_FALSE(FindComponentClass(u"TNothing").has_value());
}

TEST_F(DesignRegistry, RegisteringAPackageTwiceKeepsOneRegistration) {
  // Duplicates are tried in two ways: TGauge stands twice in one call, and the second round
  // repeats the whole package. The page must still list TGauge once, in its first position,
  // followed by TDial.
  for (int round = 0; round < 2; ++round) {
    TDesignPackageScope scope(u"pkg_a");
    // No package is named here; the state goes to the one whose scope is open, as the check on
    // pkg_a after the loop shows.
    ForceDemandLoadState(dlDisable);
    RegisterComponents(u"P", {ClassOf<TGauge>(), ClassOf<TDial>(), ClassOf<TGauge>()});
    // The accessors receive a plain TComponent and cast it down unchecked, so they may be called
    // only with a TPattern, the class they are registered for.
    RegisterStringProperty(
        ClassOf<TPattern>(), u"Picture",
        [](const TComponent& c) { return static_cast<const TPattern&>(c).Picture; },
        [](TComponent& c, const String& v) { static_cast<TPattern&>(c).Picture = v; });
    RegisterPropertyEditor(typeid(String), ClassOf<TPattern>(), u"Picture",
                           PropertyEditorClassOf<TPictureProperty>());
  }
  EXPECT_EQ(Utf8(PalettePages()), (std::vector<std::string>{"P"}));
  EXPECT_EQ(Names(PaletteClasses(u"P")), (std::vector<std::string>{"TGauge", "TDial"}));
  EXPECT_EQ(PropertyEditorsOf(u"TPattern").size(), 1u);
  EXPECT_EQ(DemandLoadState(u"pkg_a"), dlDisable);
}

TEST_F(DesignRegistry, AClassOfAnotherPackageIsRefusedWhole) {
  {
    TDesignPackageScope scope(u"pkg_a");
    RegisterComponents(u"P", {ClassOf<TGauge>()});
  }
  TDesignPackageScope scope(u"pkg_b");
  // TDial is free and comes before the refused TGauge, so registering class by class would leave
  // it behind. The checks below find neither page Q nor TDial: the list is accepted whole or not
  // at all.
  KYT_EXPECT_RAISES(RegisterComponents(u"Q", {ClassOf<TDial>(), ClassOf<TGauge>()}), EDesignError,
                    "Class TGauge is already registered by package pkg_a");
  EXPECT_EQ(Utf8(PalettePages()), (std::vector<std::string>{"P"}));
  EXPECT_FALSE(FindComponentClass(u"TDial").has_value());
}

TEST_F(DesignRegistry, ScopesDoNotNest) {
  TDesignPackageScope scope(u"pkg_a");
  // An object whose constructor throws is never destroyed, so the failed inner scope closes
  // nothing and pkg_a stays open.
  KYT_EXPECT_RAISES(TDesignPackageScope inner(u"pkg_b"), EDesignError,
                    "Package pkg_b registers while pkg_a is open");
  EXPECT_EQ(CurrentDesignPackage(), u"pkg_a");
}

TEST_F(DesignRegistry, UnregisteringRemovesOnlyThatPackage) {
  {
    TDesignPackageScope scope(u"pkg_a");
    ForceDemandLoadState(dlDisable);
    RegisterComponents(u"Shared", {ClassOf<TGauge>()});
    RegisterComponents(u"OnlyA", {ClassOf<TDial>()});
    RegisterStringProperty(
        ClassOf<TPattern>(), u"Picture",
        [](const TComponent& c) { return static_cast<const TPattern&>(c).Picture; },
        [](TComponent& c, const String& v) { static_cast<TPattern&>(c).Picture = v; });
    RegisterPropertyEditor(typeid(String), ClassOf<TPattern>(), u"Picture",
                           PropertyEditorClassOf<TPictureProperty>());
  }
  {
    TDesignPackageScope scope(u"pkg_b");
    // The class TPattern belongs to pkg_b here, while its Picture accessors and editor were
    // registered by pkg_a. Removal goes by the registering package: the class stays on the palette
    // and the editor disappears.
    RegisterComponents(u"Shared", {ClassOf<TPattern>()});
  }
  UnregisterPackage(u"pkg_a");
  // OnlyA lost its last class and goes with it; Shared stays because pkg_b still has a class
  // there.
  EXPECT_EQ(Utf8(PalettePages()), (std::vector<std::string>{"Shared"}));
  EXPECT_EQ(Names(PaletteClasses(u"Shared")), (std::vector<std::string>{"TPattern"}));
  EXPECT_FALSE(FindPropertyEditor(typeid(String), u"TPattern", u"Picture").has_value());
  EXPECT_EQ(DemandLoadState(u"pkg_a"), dlDefault);
  EXPECT_EQ(Utf8(DesignPackages()), (std::vector<std::string>{"pkg_b"}));
  TPattern p;
  EXPECT_EQ(CreatePropertyEditor(p, u"Picture"), nullptr);
}

TEST_F(DesignRegistry, EditorsAreFoundByTypeClassAndNameIgnoringCase) {
  // No scope is open, so this registration belongs to the package with the empty name.
  RegisterPropertyEditor(typeid(String), ClassOf<TPattern>(), u"BackGroundImg",
                         PropertyEditorClassOf<TPictureProperty>());
  struct Case {
    const std::type_info* Type;
    const char16_t* Class;
    const char16_t* Property;
    bool Found;
  };
  // The first three rows differ only in case and must match. Each of the last three changes one
  // part of the key: a mere prefix of the property name, another class, another type.
  const Case cases[] = {
      {&typeid(String), u"TPattern", u"BackGroundImg", true},
      {&typeid(String), u"TPattern", u"BackgroundImg", true},
      {&typeid(String), u"tpattern", u"backgroundimg", true},
      {&typeid(String), u"TPattern", u"BackGround", false},
      {&typeid(String), u"TGauge", u"BackGroundImg", false},
      {&typeid(Integer), u"TPattern", u"BackGroundImg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(String(c.Class) + u"." + c.Property));
    const auto e = FindPropertyEditor(*c.Type, c.Class, c.Property);
    ASSERT_EQ(e.has_value(), c.Found);
    if (e) {
      EXPECT_EQ(e->ClassName, u"TPictureProperty");
    }
  }
  // A later registration of the same property replaces the editor.
  RegisterPropertyEditor(typeid(String), ClassOf<TPattern>(), u"backgroundIMG",
                         PropertyEditorClassOf<TStringProperty>());
  // The two spellings differ only in case, so they count as one property and the list holds one
  // entry, not two.
  const auto list = PropertyEditorsOf(u"TPattern");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].EditorClassName, u"TStringProperty");
}

TEST_F(DesignRegistry, StringPropertyWorksThroughTheAccessors) {
  RegisterStringProperty(
      ClassOf<TPattern>(), u"Frame",
      [](const TComponent& c) { return static_cast<const TPattern&>(c).Frame; },
      [](TComponent& c, const String& v) { static_cast<TPattern&>(c).Frame = v; });
  // Two registrations work together: this one chooses the editor class, while the accessors above
  // let it reach the field.
  RegisterPropertyEditor(typeid(String), ClassOf<TPattern>(), u"Frame",
                         PropertyEditorClassOf<TPictureProperty>());
  TPattern p;
  p.Frame = u"a.bmp";
  auto editor = CreatePropertyEditor(p, u"FRAME");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), u"TPictureProperty");
  EXPECT_EQ(&editor->Component(), &p);
  EXPECT_EQ(editor->GetValue(), u"a.bmp");
  editor->SetValue(u"b.bmp");
  EXPECT_EQ(p.Frame, u"b.bmp");
  editor->Edit();  // the base edits nothing
  EXPECT_EQ(p.Frame, u"b.bmp");
  const TPropertyAttributes a = editor->GetAttributes();
  EXPECT_TRUE(a.Contains(paMultiSelect));
  EXPECT_TRUE(a.Contains(paRevertable));
  EXPECT_FALSE(a.Contains(paDialog));
  // TPattern does have a Picture field, but this test registered accessors for Frame alone, and
  // the constructor goes by the registration.
  KYT_EXPECT_RAISES(TStringProperty(p, u"Picture"), EDesignError,
                    "TPattern has no string property Picture");
  // Accessors that went away since the editor was made are reported, not called.
  UnregisterPackage(u"");
  // The message says FRAME, the spelling given to CreatePropertyEditor, not the registered Frame.
  // The accessors are looked up again when the value is read, so an existing editor notices their
  // removal.
  KYT_EXPECT_RAISES(editor->GetValue(), EDesignError, "TPattern has no string property FRAME");
}

TEST_F(DesignRegistry, PaletteBitmapComesFromTheRegisteringPackage) {
  {
    TDesignPackageScope scope(u"kyttest");
    RegisterComponents(u"P", {ClassOf<Pattern>(), ClassOf<TGauge>()});
  }
  const auto bmp = PaletteBitmap(u"pattern");
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 3);  // the file's header: 3 x 2 pixels
  EXPECT_EQ(bmp->Height(), 2);
  EXPECT_EQ(PaletteBitmap(u"TGauge"), nullptr);  // no resource "TGAUGE" in kyttest
  EXPECT_EQ(PaletteBitmap(u"TDial"), nullptr);   // not registered
}

#if GTEST_HAS_DEATH_TEST && !defined(NDEBUG)
TEST(DesignRegistryDeathTest, AnotherThreadIsAProgrammingError) {
  (void)PalettePages();  // the framework knows its thread
  // In this style the child process runs the test binary again from the start, so the call above
  // is repeated there on the main thread before the second thread makes its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The join keeps the child waiting for the thread. Destroying a thread that was not joined would
  // end the process too, but without the expected message.
  EXPECT_DEATH(std::thread([] { (void)PalettePages(); }).join(), "user-interface thread");
}
#endif

}  // namespace
}  // namespace kyt
