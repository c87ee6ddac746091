// Every control of the design libraries whose right press opens a menu of its own opens one of
// those menus from the keyboard too: Shift+F10 and the Menu key, with the control focused. The
// scope is the palette: each registered windowed control is right-pressed at nine points spread
// over it, and the menus that pop up are its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/design/design.h"
#include "tests/design/design_host.h"
#include "tests/support/controls_test_util.h"

namespace kyt {
namespace {

class ContextMenuKeys : public testing_util::ControlsTest {};

// The menus that pop up while Run runs.
std::vector<TPopupMenu*> MenusOf(const std::function<void()>& Run) {
  std::vector<TPopupMenu*> menus;
  TScopedPopupResponder r([&](TPopupMenu& M, TPoint) { menus.push_back(&M); });
  Run();
  return menus;
}

TEST_F(ContextMenuKeys, EveryControlWithAMenuOfItsOwnOpensItFromTheKeyboard) {
  std::vector<std::unique_ptr<test::DesignLibrary>> libs;
  for (const char* name :
       {"kytnumerics_design", "kytcarto_design", "kytmolecule_design", "kytcontrols_design"}) {
    libs.push_back(std::make_unique<test::DesignLibrary>(name));
    libs.back()->Register();
  }
  std::set<std::string> withMenus;
  for (const String& page : PalettePages()) {
    for (const TComponentClass& cls : PaletteClasses(page)) {
      const std::string name = StringToUtf8(cls.ClassName);
      SCOPED_TRACE(name);
      auto form = std::make_unique<TForm>();
      form->SetBounds(100, 100, 420, 300);
      TComponent* made = cls.Create(*form);
      auto* control = dynamic_cast<TWinControl*>(made);
      if (control == nullptr) continue;  // graphic controls and components take no keys
      control->SetBounds(8, 8, 390, 250);
      control->SetParent(form.get());
      form->Show();
      Application().ProcessMessages();
      std::set<TPopupMenu*> own;
      for (Integer i = 1; i <= 3; ++i) {
        for (Integer j = 1; j <= 3; ++j) {
          Desk().AdvanceTime(1000);
          for (TPopupMenu* m : MenusOf([&] {
                 Desk().Click(*control, control->Width() * i / 4, control->Height() * j / 4,
                              mbRight);
               }))
            own.insert(m);
        }
      }
      if (own.empty() || !control->CanFocus()) continue;
      withMenus.insert(name);
      for (const auto& [keyName, key, shift] :
           {std::tuple<const char*, Word, TShiftState>{"Shift+F10", VK_F10, {ssShift}},
            {"Menu key", VK_APPS, {}}}) {
        SCOPED_TRACE(keyName);
        control->SetFocus();
        const std::vector<TPopupMenu*> seen =
            MenusOf([key = key, shift = shift] { HeadlessBackend().PressKey(key, shift); });
        ASSERT_EQ(seen.size(), 1u) << "one menu pops up";
        EXPECT_EQ(own.count(seen[0]), 1u) << "a menu of the control's own";
      }
    }
  }
  // The controls found with menus of their own (a control that gains one is checked as well).
  EXPECT_EQ(withMenus, std::set<std::string>{"TNTabEd"});
  for (auto& l : libs) l->Unregister();
}

}  // namespace
}  // namespace kyt
