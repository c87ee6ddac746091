// Design-time registration: the palette registry and property editors.
//
// There is no IDE on Linux. A design-time library is a shared library that a host program loads
// (dlopen) to learn which components the suite offers and how some of their properties are
// edited. Its exported entry KYT_Register opens a TDesignPackageScope naming the library and
// registers, in that order of calls, its demand-load state (ForceDemandLoadState), its palette
// page with the component classes (RegisterComponents), the string property accessors that its
// editors work through (RegisterStringProperty) and its property editors
// (RegisterPropertyEditor). Its KYT_Unregister (UnregisterPackage) removes all of that again. It
// must run before the library is unloaded: the registry holds factories whose code lives in the
// library. Registering a package a second time changes nothing.
//
// The registry is process-wide and belongs to the user-interface thread, like the control
// framework: a call from another thread is a programming error, caught by an assertion in debug
// builds. Class and property names compare ignoring ASCII case; page names exactly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sets.h"
#include "platform/rtl/types.h"

namespace kyt {

// A registration that contradicts an earlier one, or a property without an accessor.
KYT_DECLARE_EXCEPTION(EDesignError, Exception);

namespace detail {
// The name of a class without its namespaces ("kyt::TMeter" -> "TMeter").
String UnqualifiedTypeName(const std::type_info& Type);
}  // namespace detail

// ---- component classes ------------------------------------------------------------------------

// Creates a component owned by AOwner (who deletes it) and returns it.
using TComponentFactory = std::function<TComponent*(TComponent& AOwner)>;

// A component class as the palette knows it: its name and a factory.
struct TComponentClass {
  String ClassName;
  TComponentFactory Create;
};

// The record of class T (derived from TComponent, constructible from its owner).
template <class T>
TComponentClass ClassOf() {
  static_assert(std::is_base_of_v<TComponent, T>, "a palette class derives from TComponent");
  return {detail::UnqualifiedTypeName(typeid(T)),
          [](TComponent& AOwner) -> TComponent* { return new T(&AOwner); }};
}

// ---- property editors -------------------------------------------------------------------------

// What the object inspector offers for a property: paDialog shows an ellipsis button that calls
// Edit; paValueList a list of values; paMultiSelect lets several selected components be edited
// at once; paReadOnly forbids typing a value; paRevertable lets the value be reset.
enum TPropertyAttribute : std::uint8_t {
  paValueList,
  paSubProperties,
  paDialog,
  paMultiSelect,
  paReadOnly,
  paRevertable
};
using TPropertyAttributes = Set<TPropertyAttribute, 8>;

// Edits one property of one component. The editor refers to the component, which must outlive
// it.
class TPropertyEditor : public TObject {
 public:
  KYT_CLASSNAME(TPropertyEditor)
  TPropertyEditor(TComponent& Component, const String& PropertyName)
      : FComponent(Component), FPropertyName(PropertyName) {}
  TComponent& Component() const { return FComponent; }
  // The name the editor was asked for (any case).
  const String& PropertyName() const { return FPropertyName; }

  // The property's value as text, and a text written back to it.
  virtual String GetValue() = 0;
  virtual void SetValue(const String& Value) = 0;
  // Runs the editor's dialog (for paDialog); the base does nothing.
  virtual void Edit() {}
  // The base: paRevertable.
  virtual TPropertyAttributes GetAttributes();

 private:
  TComponent& FComponent;
  String FPropertyName;
};

// Edits a string property through the accessors registered for the component's class and the
// property (RegisterStringProperty). Construction raises EDesignError "<class> has no string
// property <name>" when there are none.
class TStringProperty : public TPropertyEditor {
 public:
  KYT_CLASSNAME(TStringProperty)
  TStringProperty(TComponent& Component, const String& PropertyName);
  String GetValue() override;
  void SetValue(const String& Value) override;
  // The base's plus paMultiSelect.
  TPropertyAttributes GetAttributes() override;
};

using TPropertyEditorFactory =
    std::function<std::unique_ptr<TPropertyEditor>(TComponent& Component, const String& Name)>;

// A property-editor class: its name and a factory.
struct TPropertyEditorClass {
  String ClassName;
  TPropertyEditorFactory Create;
};

template <class T>
TPropertyEditorClass PropertyEditorClassOf() {
  static_assert(std::is_base_of_v<TPropertyEditor, T>, "an editor derives from TPropertyEditor");
  return {detail::UnqualifiedTypeName(typeid(T)),
          [](TComponent& C, const String& Name) -> std::unique_ptr<TPropertyEditor> {
            return std::make_unique<T>(C, Name);
          }};
}

// Reads and writes a string property of a component of the class it was registered for.
using TStringGetter = std::function<String(const TComponent& Component)>;
using TStringSetter = std::function<void(TComponent& Component, const String& Value)>;

// ---- registration -----------------------------------------------------------------------------

// Whether the host loads a package completely (dlDisable) or on demand (dlDefault).
enum TDemandLoadState : std::uint8_t { dlDefault, dlDisable };

// While it lives, registrations belong to package Package (the design library's name); outside
// every scope they belong to the package "" (the host's own). Scopes do not nest
// (EDesignError "Package <new> registers while <open> is open").
class TDesignPackageScope {
 public:
  explicit TDesignPackageScope(const String& Package);
  ~TDesignPackageScope();
  TDesignPackageScope(const TDesignPackageScope&) = delete;
  TDesignPackageScope& operator=(const TDesignPackageScope&) = delete;

 private:
  String FPrevious;
};
// The package registrations go to now.
String CurrentDesignPackage();

// Records the demand-load state of the current package.
void ForceDemandLoadState(TDemandLoadState State);

// Puts Classes on palette page Page (made when new, after the existing pages), in the given
// order after the classes already there. A class already registered by the current package is
// left where it is; a class name registered by another package raises EDesignError "Class
// <name> is already registered by package <package>" and registers none of Classes.
void RegisterComponents(const String& Page, const std::vector<TComponentClass>& Classes);

// The accessors of string property PropertyName of ComponentClass (replacing earlier ones).
void RegisterStringProperty(const TComponentClass& ComponentClass, const String& PropertyName,
                            TStringGetter Getter, TStringSetter Setter);

// Edits properties of type PropertyType named PropertyName of ComponentClass with EditorClass; a
// later registration of the same type, class and name replaces an earlier one.
void RegisterPropertyEditor(const std::type_info& PropertyType,
                            const TComponentClass& ComponentClass, const String& PropertyName,
                            const TPropertyEditorClass& EditorClass);

// Removes every registration of package Package (pages left empty go too).
void UnregisterPackage(const String& Package);

// ---- queries ----------------------------------------------------------------------------------

// Page names in registration order.
std::vector<String> PalettePages();
// The classes of a page in registration order (none for an unknown page). The copies hold the
// registering library's code: drop them before that library is unloaded.
std::vector<TComponentClass> PaletteClasses(const String& Page);
std::optional<TComponentClass> FindComponentClass(const String& ClassName);
// The package that registered a class ("" when none did).
String PackageOfClass(const String& ClassName);
// The palette bitmap of a class: resource <class name in upper case> of the package that
// registered it (platform/controls/resources.h); nullptr when the class or the resource is
// unknown.
std::unique_ptr<TBitmap> PaletteBitmap(const String& ClassName);
// The recorded demand-load state of a package (dlDefault when none was recorded).
TDemandLoadState DemandLoadState(const String& Package);
// Every package that has a registration, in the order of its first one.
std::vector<String> DesignPackages();

// The editor registered for a property type, class name and property name.
std::optional<TPropertyEditorClass> FindPropertyEditor(const std::type_info& PropertyType,
                                                       const String& ClassName,
                                                       const String& PropertyName);
// The editors of a class as (property name as registered, editor class name), in registration
// order.
struct TPropertyEditorInfo {
  String PropertyName;
  String EditorClassName;
};
std::vector<TPropertyEditorInfo> PropertyEditorsOf(const String& ClassName);
// An editor for string property PropertyName of Component (its class name) when one is
// registered; nullptr otherwise.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TComponent& Component,
                                                      const String& PropertyName);

// Takes a design library's registrations back when the library is unloaded, also when its host
// did not call KYT_Unregister first (one static object per library, see KYT_DESIGN_ENTRIES).
class TDesignLibraryGuard {
 public:
  explicit TDesignLibraryGuard(const char16_t* Package) : FPackage(Package) {}
  ~TDesignLibraryGuard() { UnregisterPackage(FPackage); }
  TDesignLibraryGuard(const TDesignLibraryGuard&) = delete;
  TDesignLibraryGuard& operator=(const TDesignLibraryGuard&) = delete;

 private:
  const char16_t* FPackage;
};

}  // namespace kyt

// The entries every design library exports (defined by KYT_DESIGN_ENTRIES).
extern "C" void KYT_Register();
extern "C" void KYT_Unregister();

// The exported entries of a design library whose unit defines kyt::Register: KYT_Register runs
// it with the library's registrations going to package Package (it raises what Register raises),
// KYT_Unregister removes them. A host finds both with dlsym.
#define KYT_DESIGN_ENTRIES(Package)                                \
  namespace {                                                      \
  const ::kyt::TDesignLibraryGuard kytDesignLibraryGuard(Package); \
  }                                                                \
  extern "C" void KYT_Register() {                                 \
    const ::kyt::TDesignPackageScope scope(Package);               \
    ::kyt::Register();                                             \
  }                                                                \
  extern "C" void KYT_Unregister() {                               \
    ::kyt::UnregisterPackage(Package);                             \
  }
