/*
 * Keeps one process-wide table of what design libraries register and answers the host's queries
 * from it. A TDesignPackageScope sets the current package, and the registration functions stamp
 * that name on what they store, which is how UnregisterPackage later finds the entries to remove.
 * Queries hand out copies, so a result outlives later changes to the table. CreatePropertyEditor
 * finds an editor factory there, and a TStringProperty made by it works through the accessors in
 * the same table, so these must be registered before the editor is created.
 */
#include "platform/design/design.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/controls/framework_state.h"
#include "platform/controls/resources.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace detail {

String UnqualifiedTypeName(const std::type_info& Type) {
  int status = 0;
  // __cxa_demangle hands back a buffer of malloc; it is freed here.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
  // When demangling fails, the raw type_info name is used, so the class still gets a usable name.
  std::string name = (status == 0 && demangled) ? demangled.get() : Type.name();
  const auto colon = name.rfind("::");
  // For "kyt::TMeter" the last "::" is at index 3, so five characters go and "TMeter" remains.
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return Utf8ToString(name);
}

}  // namespace detail

namespace {

struct TClassEntry {
  TComponentClass Class;
  // The value of Current when the entry was made. It decides who may list the class again and what
  // UnregisterPackage removes.
  String Package;
};

struct TPage {
  String Name;
  std::vector<TClassEntry> Classes;
};

// Class and property name together form the key: registering the same pair again overwrites the
// entry in place.
struct TAccessorEntry {
  String ClassName;
  String PropertyName;
  TStringGetter Getter;
  TStringSetter Setter;
  String Package;
};

struct TEditorEntry {
  std::type_index Type;
  String ClassName;
  String PropertyName;
  TPropertyEditorClass Editor;
  String Package;
};

// Between calls no page is empty, and a class name occurs once over all pages, not once per page.
struct TRegistry {
  std::vector<TPage> Pages;
  std::vector<TAccessorEntry> Accessors;
  std::vector<TEditorEntry> Editors;
  std::vector<std::pair<String, TDemandLoadState>> DemandLoad;
  std::vector<String> Packages;
  // Empty outside a scope, so the host's own registrations are stored under the package "".
  String Current;
  bool ScopeOpen = false;
};

// Never destroyed: design libraries still loaded at exit unregister from their static
// destructors, which may run after this library's.
TRegistry& Registry() {
  // The functions here reach the table through Registry, so this one check covers them all.
  detail::TFramework::Get().CheckThread();
  static TRegistry* registry = new TRegistry();
  return *registry;
}

// Adds a package the first time it is seen, which keeps Packages free of duplicates and in order
// of first registration.
void NotePackage(TRegistry& R, const String& Package) {
  if (std::find(R.Packages.begin(), R.Packages.end(), Package) == R.Packages.end()) {
    R.Packages.push_back(Package);
  }
}

// The result points into a page's vector. Use it at once: a registration or removal may move or
// destroy the entry.
const TClassEntry* FindClassEntry(const TRegistry& R, const String& ClassName) {
  for (const TPage& p : R.Pages) {
    for (const TClassEntry& e : p.Classes) {
      if (SameText(e.Class.ClassName, ClassName)) return &e;
    }
  }
  return nullptr;
}

// Only the exact class is matched, ignoring case. Accessors registered for a base class are not
// found under a derived class's name.
const TAccessorEntry* FindAccessor(const TRegistry& R, const String& ClassName,
                                   const String& PropertyName) {
  for (const TAccessorEntry& a : R.Accessors) {
    if (SameText(a.ClassName, ClassName) && SameText(a.PropertyName, PropertyName)) return &a;
  }
  return nullptr;
}

template <class Entry>
void ErasePackage(std::vector<Entry>& Entries, const String& Package) {
  std::erase_if(Entries, [&](const Entry& e) { return e.Package == Package; });
}

}  // namespace

// ---- editors ----------------------------------------------------------------------------------

TPropertyAttributes TPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paRevertable};
}

TStringProperty::TStringProperty(TComponent& Component, const String& PropertyName)
    : TPropertyEditor(Component, PropertyName) {
  // Fails early, so an editor without accessors is never handed out.
  if (!FindAccessor(Registry(), Component.ClassName(), PropertyName)) {
    throw EDesignError(Component.ClassName() + u" has no string property " + PropertyName);
  }
}

// The accessor is looked up at every use: its library may have been unregistered since.
String TStringProperty::GetValue() {
  const TAccessorEntry* a = FindAccessor(Registry(), Component().ClassName(), PropertyName());
  if (!a)
    throw EDesignError(Component().ClassName() + u" has no string property " + PropertyName());
  return a->Getter(Component());
}

void TStringProperty::SetValue(const String& Value) {
  const TAccessorEntry* a = FindAccessor(Registry(), Component().ClassName(), PropertyName());
  if (!a)
    throw EDesignError(Component().ClassName() + u" has no string property " + PropertyName());
  // A copy: the setter may run code that registers (and so moves the table).
  const TStringSetter setter = a->Setter;
  // The entry pointer is not used after this call begins, and the local copy keeps the setter
  // alive even if its entry is replaced meanwhile.
  setter(Component(), Value);
}

TPropertyAttributes TStringProperty::GetAttributes() {
  TPropertyAttributes a = TPropertyEditor::GetAttributes();
  a.Include(paMultiSelect);
  return a;
}

// ---- registration -----------------------------------------------------------------------------

TDesignPackageScope::TDesignPackageScope(const String& Package) {
  TRegistry& r = Registry();
  if (r.ScopeOpen) {
    // Thrown before anything is changed. The destructor of a scope whose constructor throws does
    // not run, so the scope already open stays in force.
    throw EDesignError(u"Package " + Package + u" registers while " + r.Current + u" is open");
  }
  FPrevious = r.Current;
  r.Current = Package;
  r.ScopeOpen = true;
}

TDesignPackageScope::~TDesignPackageScope() {
  TRegistry& r = Registry();
  // Also runs when a registration throws, so a failed library does not leave its name as the
  // current package.
  r.Current = FPrevious;
  r.ScopeOpen = false;
}

String CurrentDesignPackage() {
  return Registry().Current;
}

void ForceDemandLoadState(TDemandLoadState State) {
  TRegistry& r = Registry();
  // Noted even when no class follows, so a package that records just a load state still appears in
  // DesignPackages.
  NotePackage(r, r.Current);
  for (auto& [package, state] : r.DemandLoad) {
    // One state per package: a later call overwrites the earlier one.
    if (package == r.Current) {
      state = State;
      return;
    }
  }
  r.DemandLoad.emplace_back(r.Current, State);
}

void RegisterComponents(const String& Page, const std::vector<TComponentClass>& Classes) {
  TRegistry& r = Registry();
  // Checked in full before anything changes, so that a refused list registers nothing.
  std::vector<const TComponentClass*> added;
  for (const TComponentClass& c : Classes) {
    const TClassEntry* e = FindClassEntry(r, c.ClassName);
    // The same package may list its class again. The class is then skipped and stays on its old
    // page, even if Page differs.
    if (e && e->Package != r.Current) {
      throw EDesignError(u"Class " + c.ClassName + u" is already registered by package " +
                         e->Package);
    }
    // Catches repeats within the list itself, which the registry does not hold yet. Of TMeter,
    // tmeter and TGauge, the first and the last are added.
    const bool listed = std::any_of(added.begin(), added.end(), [&](const TComponentClass* a) {
      return SameText(a->ClassName, c.ClassName);
    });
    if (!e && !listed) added.push_back(&c);
  }
  // Comes after the checks, so that a refused list does not leave its package noted either.
  NotePackage(r, r.Current);
  auto page =
      std::find_if(r.Pages.begin(), r.Pages.end(), [&](const TPage& p) { return p.Name == Page; });
  if (page == r.Pages.end()) {
    r.Pages.push_back(TPage{Page, {}});
    // The push_back may have moved the vector, so the iterator is taken afresh.
    page = std::prev(r.Pages.end());
  }
  for (const TComponentClass* c : added) page->Classes.push_back(TClassEntry{*c, r.Current});
  // Happens when the page was made just now and nothing was added, for example when all the
  // classes already sit on other pages.
  if (page->Classes.empty()) r.Pages.erase(page);
}

void RegisterStringProperty(const TComponentClass& ComponentClass, const String& PropertyName,
                            TStringGetter Getter, TStringSetter Setter) {
  TRegistry& r = Registry();
  NotePackage(r, r.Current);
  TAccessorEntry entry{ComponentClass.ClassName, PropertyName, std::move(Getter), std::move(Setter),
                       r.Current};
  for (TAccessorEntry& a : r.Accessors) {
    if (SameText(a.ClassName, ComponentClass.ClassName) && SameText(a.PropertyName, PropertyName)) {
      // The replacement carries the current package, so ownership moves with it: unregistering the
      // earlier package no longer touches this entry, and unregistering the new one does not bring
      // the old accessors back.
      a = std::move(entry);
      return;
    }
  }
  r.Accessors.push_back(std::move(entry));
}

void RegisterPropertyEditor(const std::type_info& PropertyType,
                            const TComponentClass& ComponentClass, const String& PropertyName,
                            const TPropertyEditorClass& EditorClass) {
  TRegistry& r = Registry();
  NotePackage(r, r.Current);
  // type_info cannot be copied, so the type is kept as a type_index, which can be stored and
  // compared.
  TEditorEntry entry{std::type_index(PropertyType), ComponentClass.ClassName, PropertyName,
                     EditorClass, r.Current};
  for (TEditorEntry& e : r.Editors) {
    if (e.Type == entry.Type && SameText(e.ClassName, entry.ClassName) &&
        SameText(e.PropertyName, PropertyName)) {
      // Keeps the entry's position, so PropertyEditorsOf still lists it in the order of the first
      // registration.
      e = std::move(entry);
      return;
    }
  }
  r.Editors.push_back(std::move(entry));
}

// Matches the package name exactly, case included. A second call finds nothing left to remove, so
// KYT_Unregister followed by the library guard does no harm.
void UnregisterPackage(const String& Package) {
  TRegistry& r = Registry();
  for (TPage& p : r.Pages) ErasePackage(p.Classes, Package);
  // Pages can hold classes of several packages, so a page goes only when its last class has gone.
  std::erase_if(r.Pages, [](const TPage& p) { return p.Classes.empty(); });
  ErasePackage(r.Accessors, Package);
  ErasePackage(r.Editors, Package);
  std::erase_if(r.DemandLoad, [&](const auto& d) { return d.first == Package; });
  std::erase(r.Packages, Package);
}

// ---- queries ----------------------------------------------------------------------------------

std::vector<String> PalettePages() {
  std::vector<String> names;
  for (const TPage& p : Registry().Pages) names.push_back(p.Name);
  return names;
}

std::vector<TComponentClass> PaletteClasses(const String& Page) {
  std::vector<TComponentClass> classes;
  for (const TPage& p : Registry().Pages) {
    if (p.Name != Page) continue;
    for (const TClassEntry& e : p.Classes) classes.push_back(e.Class);
  }
  return classes;
}

std::optional<TComponentClass> FindComponentClass(const String& ClassName) {
  const TClassEntry* e = FindClassEntry(Registry(), ClassName);
  if (!e) return std::nullopt;
  return e->Class;
}

String PackageOfClass(const String& ClassName) {
  const TClassEntry* e = FindClassEntry(Registry(), ClassName);
  return e ? e->Package : String();
}

std::unique_ptr<TBitmap> PaletteBitmap(const String& ClassName) {
  const TClassEntry* e = FindClassEntry(Registry(), ClassName);
  if (!e) return nullptr;
  // Uses the spelling from the registration, not the caller's, and resource names are in upper
  // case: "tmeter" finds TMeter and loads "TMETER".
  const String name = UpperCase(e->Class.ClassName);
  if (!ResourceExists(e->Package, name)) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(e->Package, name);
  return bitmap;
}

TDemandLoadState DemandLoadState(const String& Package) {
  for (const auto& [package, state] : Registry().DemandLoad) {
    if (package == Package) return state;
  }
  return dlDefault;
}

std::vector<String> DesignPackages() {
  return Registry().Packages;
}

std::optional<TPropertyEditorClass> FindPropertyEditor(const std::type_info& PropertyType,
                                                       const String& ClassName,
                                                       const String& PropertyName) {
  const std::type_index type(PropertyType);
  for (const TEditorEntry& e : Registry().Editors) {
    // All three parts of the key must agree. There is no fallback to an editor registered for the
    // type alone.
    if (e.Type == type && SameText(e.ClassName, ClassName) &&
        SameText(e.PropertyName, PropertyName)) {
      return e.Editor;
    }
  }
  return std::nullopt;
}

std::vector<TPropertyEditorInfo> PropertyEditorsOf(const String& ClassName) {
  std::vector<TPropertyEditorInfo> list;
  for (const TEditorEntry& e : Registry().Editors) {
    // The property type is not compared, so editors for properties of every type are listed.
    if (SameText(e.ClassName, ClassName)) list.push_back({e.PropertyName, e.Editor.ClassName});
  }
  return list;
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TComponent& Component,
                                                      const String& PropertyName) {
  // Asks for type String, so an editor registered for another property type is not found here. The
  // result is a copy, and the factory stays valid even if creating the editor changes the
  // registry.
  const auto editor = FindPropertyEditor(typeid(String), Component.ClassName(), PropertyName);
  if (!editor) return nullptr;
  return editor->Create(Component, PropertyName);
}

}  // namespace kyt
