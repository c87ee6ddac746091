// What the X11 tests share: a second connection to the server that looks at it and injects
// input through XTEST as a person would, and a fixture that installs the X11 backend (or skips
// the test with the reason) and handles the backend's events for a while or until a condition
// holds.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/x11/x11backend.h"

namespace kyt::testing_util {

using Clock = std::chrono::steady_clock;

// ---- the second connection ----------------------------------------------------------------

struct TLook {
  xcb_connection_t* C = nullptr;
  xcb_screen_t* S = nullptr;
  xcb_keycode_t MinKey = 8;
  std::vector<xcb_keysym_t> Syms;  // keyboard mapping, PerCode per keycode
  int PerCode = 0;

  TLook() {
    C = xcb_connect(nullptr, nullptr);
    S = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    const xcb_setup_t* setup = xcb_get_setup(C);
    MinKey = setup->min_keycode;
    auto* r = xcb_get_keyboard_mapping_reply(
        C,
        xcb_get_keyboard_mapping(
            C, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    PerCode = r->keysyms_per_keycode;
    const xcb_keysym_t* k = xcb_get_keyboard_mapping_keysyms(r);
    Syms.assign(k, k + xcb_get_keyboard_mapping_keysyms_length(r));
    std::free(r);
  }
  ~TLook() { xcb_disconnect(C); }
  TLook(const TLook&) = delete;
  TLook& operator=(const TLook&) = delete;

  // The server has handled everything sent so far.
  void Sync() { std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr)); }
  xcb_atom_t Atom(const char* Name) {
    auto* r = xcb_intern_atom_reply(
        C, xcb_intern_atom(C, 0, static_cast<std::uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
  }
  xcb_keycode_t Code(xcb_keysym_t Sym) const {
    for (std::size_t i = 0; i < Syms.size(); i += static_cast<std::size_t>(PerCode))
      if (Syms[i] == Sym)
        return static_cast<xcb_keycode_t>(MinKey + i / static_cast<std::size_t>(PerCode));
    return 0;
  }
  void Fake(std::uint8_t Type, std::uint8_t Detail, std::int16_t X = 0, std::int16_t Y = 0) {
    xcb_test_fake_input(C, Type, Detail, XCB_CURRENT_TIME,
                        Type == XCB_MOTION_NOTIFY ? S->root : XCB_NONE, X, Y, 0);
    Sync();
  }
  void Motion(TPoint P) {
    Fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(P.X), static_cast<std::int16_t>(P.Y));
  }
  void Button(int B, bool Down) {
    Fake(Down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(B));
  }
  // A press and release of button B at screen point P.
  void Click(TPoint P, int B = 1) {
    Motion(P);
    Button(B, true);
    Button(B, false);
  }
  void Key(xcb_keysym_t Sym, bool Down) {
    const xcb_keycode_t k = Code(Sym);
    ASSERT_NE(k, 0) << "no key for keysym " << Sym;
    Fake(Down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, k);
  }
  void Tap(xcb_keysym_t Sym) {
    Key(Sym, true);
    Key(Sym, false);
  }
  // A keycode without any keysym (0: none), and a keycode given Sym on every level or none
  // again (Sym 0), as xdotool does to type a character that no key of the keyboard has.
  xcb_keycode_t FreeCode() const {
    for (std::size_t i = 0; i + static_cast<std::size_t>(PerCode) <= Syms.size();
         i += static_cast<std::size_t>(PerCode)) {
      bool none = true;
      for (int k = 0; k < PerCode; ++k) none = none && Syms[i + static_cast<std::size_t>(k)] == 0;
      if (none) return static_cast<xcb_keycode_t>(MinKey + i / static_cast<std::size_t>(PerCode));
    }
    return 0;
  }
  void MapCode(xcb_keycode_t Code, xcb_keysym_t Sym) {
    const std::vector<xcb_keysym_t> syms(static_cast<std::size_t>(PerCode), Sym);
    xcb_change_keyboard_mapping(C, 1, Code, static_cast<std::uint8_t>(PerCode), syms.data());
    Sync();
  }
  // What the server shows of window Win in R (the window's coordinates), four bytes a pixel:
  // blue, green, red, unused; empty when the server gives nothing.
  std::vector<Byte> Image(xcb_window_t Win, const TRect& R) {
    auto* r = xcb_get_image_reply(
        C,
        xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, Win, static_cast<std::int16_t>(R.Left),
                      static_cast<std::int16_t>(R.Top), static_cast<std::uint16_t>(R.Width()),
                      static_cast<std::uint16_t>(R.Height()), ~0u),
        nullptr);
    if (r == nullptr) return {};
    const Byte* d = xcb_get_image_data(r);
    std::vector<Byte> out(d, d + xcb_get_image_data_length(r));
    std::free(r);
    return out;
  }
};

// Keysyms of the keys the tables press.
constexpr xcb_keysym_t kShift = 0xFFE1, kControl = 0xFFE3, kTab = 0xFF09, kReturn = 0xFF0D,
                       kDown = 0xFF54, kEscape = 0xFF1B, kF4 = 0xFFC1;

inline xcb_keysym_t SymOfKey(Word Vk) {
  switch (Vk) {
    case VK_TAB:
      return kTab;
    case VK_RETURN:
      return kReturn;
    case VK_DOWN:
      return kDown;
    case VK_ESCAPE:
      return kEscape;
    default:
      return Vk >= 'A' && Vk <= 'Z' ? Vk - 'A' + 'a' : Vk;
  }
}

// The key of a character on a US keyboard: its unshifted symbol and whether Shift is needed.
inline std::pair<xcb_keysym_t, bool> SymOfChar(Char C) {
  if (C >= u'A' && C <= u'Z') return {C - u'A' + u'a', true};
  static constexpr char16_t kShiftedDigits[] = u")!@#$%^&*(";
  for (int d = 0; d < 10; ++d)
    if (C == kShiftedDigits[d]) return {static_cast<xcb_keysym_t>(u'0' + d), true};
  return {C, false};
}

// Types Text on a US keyboard, holding Shift for the characters that need it.
inline void TypeText(TLook& L, StringView Text) {
  for (Char c : Text) {
    const auto [sym, shift] = SymOfChar(c);
    if (shift) L.Key(kShift, true);
    L.Tap(sym);
    if (shift) L.Key(kShift, false);
  }
}

// ---- the fixture --------------------------------------------------------------------------

inline TX11Backend& X() {
  return dynamic_cast<TX11Backend&>(Backend());
}

class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* d = std::getenv("DISPLAY");
    if (d == nullptr || *d == 0) {
      FSkip = "no X display (DISPLAY is not set); scripts/test.sh runs these tests under Xvfb";
      return;
    }
    if (dynamic_cast<TX11Backend*>(&Backend()) != nullptr) return;
    String reason;
    if (!InstallX11Backend(&reason)) FSkip = StringToUtf8(reason);
  }
  void SetUp() override {
    if (!FSkip.empty()) GTEST_SKIP() << FSkip;
    // An earlier test deleted or closed its main form: Run ends at once and forgets it.
    if (Application().Terminated()) Application().Run();
    Look = std::make_unique<TLook>();
    // The pointer away from every window, the modifiers up.
    Look->Motion({1900, 1070});
    Pump(30);
    Application().ClearExceptionLog();
  }
  void TearDown() override {
    if (!FSkip.empty()) return;
    Pump(20);
    EXPECT_TRUE(Application().ExceptionLog().empty())
        << StringToUtf8(Application().ExceptionLog().front());
    Look.reset();
  }

  // Handles what comes for Ms milliseconds.
  static void Pump(Integer Ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(Ms);
    do {
      Application().ProcessMessages();
      X().WaitEventsFor(5);
    } while (Clock::now() < end);
    Application().ProcessMessages();
  }
  // Handles what comes until Done holds (at most TimeoutMs); whether it held.
  template <class F>
  static bool PumpUntil(F Done, Integer TimeoutMs = 2000) {
    const auto end = Clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
      if (Clock::now() > end) return false;
      Application().ProcessMessages();
      X().WaitEventsFor(5);
    }
    return true;
  }

  std::unique_ptr<TLook> Look;
  inline static std::string FSkip;
};

}  // namespace kyt::testing_util
