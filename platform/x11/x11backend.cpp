// The X11 backend: windows, pictures, events, timers, cursors, resolution and errors. The
// clipboard is in x11clipboard.cpp.
#include "platform/x11/x11backend.h"

#include <poll.h>
#include <xcb/xcb.h>
// xcb's XKB header names a structure member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/resources.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/x11/x11impl.h"
#include "platform/x11/x11util.h"

namespace kyt {

using detail::TX11Impl;

namespace detail {

namespace {

const char* ErrorName(std::uint8_t Code) {
  static constexpr const char* kNames[] = {
      "Success",   "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
      "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
      "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
  return Code < std::size(kNames) ? kNames[Code] : "extension error";
}

}  // namespace

// ---- connection -------------------------------------------------------------------------------

TX11Impl::TX11Impl(const String& DisplayName) : FStart(std::chrono::steady_clock::now()) {
  const std::string name = StringToUtf8(DisplayName);
  const char* env = std::getenv("DISPLAY");
  const std::string shown = !name.empty() ? name : (env != nullptr ? env : "");
  int screenNumber = 0;
  FConn = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
  if (FConn == nullptr || xcb_connection_has_error(FConn) != 0) {
    if (FConn != nullptr) xcb_disconnect(FConn);
    FConn = nullptr;
    throw EX11Error(u"Cannot open display " + Utf8ToString(shown.empty() ? "(unset)" : shown));
  }
  try {
    Setup(screenNumber);
  } catch (...) {
    Teardown();
    throw;
  }
}

TX11Impl::~TX11Impl() {
  Teardown();
}

void TX11Impl::Teardown() {
  if (FConn == nullptr) return;
  for (xcb_generic_event_t* e : FPending) std::free(e);
  FPending.clear();
  if (FXkbState != nullptr) xkb_state_unref(FXkbState);
  if (FXkbKeymap != nullptr) xkb_keymap_unref(FXkbKeymap);
  if (FXkbContext != nullptr) xkb_context_unref(FXkbContext);
  FXkbState = nullptr;
  FXkbKeymap = nullptr;
  FXkbContext = nullptr;
  xcb_disconnect(FConn);
  FConn = nullptr;
}

void TX11Impl::Setup(int ScreenNumber) {
  const xcb_setup_t* setup = xcb_get_setup(FConn);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < ScreenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) throw EX11Error(u"The display has no screen " + IntToStr(ScreenNumber));
  FScreen = it.data;
  FRoot = FScreen->root;
  FDepth = FScreen->root_depth;
  FMsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;

  // The root visual must hold our pixels as they are: TrueColor, 8 bits per channel in the
  // masks of our B, G, R byte order, 32 bits per pixel.
  const xcb_visualtype_t* visual = nullptr;
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(FScreen); d.rem > 0;
       xcb_depth_next(&d)) {
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0;
         xcb_visualtype_next(&v)) {
      if (v.data->visual_id == FScreen->root_visual) visual = v.data;
    }
  }
  int bpp = 0;
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0;
       xcb_format_next(&f)) {
    if (f.data->depth == FDepth) bpp = f.data->bits_per_pixel;
  }
  if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
      (FDepth != 24 && FDepth != 32) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF || bpp != 32) {
    static constexpr const char* kClasses[] = {"StaticGray",  "GrayScale", "StaticColor",
                                               "PseudoColor", "TrueColor", "DirectColor"};
    const String cls =
        visual != nullptr && visual->_class < 6 ? Utf8ToString(kClasses[visual->_class]) : u"?";
    throw EX11Error(u"The screen's visual cannot be used: " + cls + u", depth " + IntToStr(FDepth) +
                    u", " + IntToStr(bpp) + u" bits per pixel, masks $" +
                    IntToHex(visual != nullptr ? Integer(visual->red_mask) : 0, 6) + u"/$" +
                    IntToHex(visual != nullptr ? Integer(visual->green_mask) : 0, 6) + u"/$" +
                    IntToHex(visual != nullptr ? Integer(visual->blue_mask) : 0, 6) +
                    u" (TrueColor of depth 24 or 32 with masks $FF0000/$FF00/$FF is needed)");
  }
  FVisual = FScreen->root_visual;
  // The largest request in bytes (the extended length when the server has BIG-REQUESTS).
  FMaxRequestBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(FConn)) * 4;

  static constexpr const char* kAtomNames[] = {"WM_PROTOCOLS",
                                               "WM_DELETE_WINDOW",
                                               "_NET_WM_NAME",
                                               "UTF8_STRING",
                                               "_NET_WM_WINDOW_TYPE",
                                               "_NET_WM_WINDOW_TYPE_NORMAL",
                                               "_NET_WM_WINDOW_TYPE_DIALOG",
                                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                               "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                                               "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                               "CLIPBOARD",
                                               "TARGETS",
                                               "TEXT",
                                               "INCR",
                                               "image/png",
                                               "KYT_SELECTION",
                                               "_NET_WM_STATE",
                                               "_NET_WM_STATE_MODAL",
                                               "_MOTIF_WM_HINTS",
                                               "_NET_FRAME_EXTENTS",
                                               "COMPOUND_TEXT"};
  static_assert(std::size(kAtomNames) == kAtomCount);
  xcb_intern_atom_cookie_t cookies[kAtomCount];
  for (std::size_t i = 0; i < kAtomCount; ++i)
    cookies[i] = xcb_intern_atom(FConn, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                 kAtomNames[i]);
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(FConn, cookies[i], nullptr);
    FAtoms[i] = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
  }

  FGc = xcb_generate_id(FConn);
  xcb_create_gc(FConn, FGc, FRoot, 0, nullptr);
  // Root property changes tell of a new RESOURCE_MANAGER (Xft.dpi).
  const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(FConn, FRoot, XCB_CW_EVENT_MASK, &rootMask);
  // The clipboard's window: never shown; receives the selection events and properties.
  FClipWindow = xcb_generate_id(FConn);
  const std::uint32_t clipMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(FConn, XCB_COPY_FROM_PARENT, FClipWindow, FRoot, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &clipMask);
  SetupKeyboard();
  ReadDpi();
  xcb_flush(FConn);
  CheckConnection();
}

void TX11Impl::SetupKeyboard() {
  std::uint8_t base = 0, errorBase = 0;
  std::uint16_t major = 0, minor = 0;
  if (xkb_x11_setup_xkb_extension(
          FConn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &base, &errorBase) != 1)
    throw EX11Error(u"The X server has no usable keyboard extension (XKB)");
  FXkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (FXkbContext == nullptr) throw EX11Error(u"Cannot create the keyboard context");
  // A held key repeats as presses without releases.
  xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
      FConn,
      xcb_xkb_per_client_flags(FConn, XCB_XKB_ID_USE_CORE_KBD,
                               XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                               XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
      nullptr);
  std::free(flags);
  // A program that types a character no key has (xdotool) gives a free key that character for
  // the moment: the map is read again whenever the server's keyboard map changes, which the
  // keyboard extension tells a client using it instead of the core protocol's notice.
  FXkbEventBase = base;
  xcb_xkb_select_events_details_t details{};
  details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
  details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
  const std::uint16_t mapParts =
      XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
      XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
      XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  xcb_xkb_select_events_aux(
      FConn, static_cast<xcb_xkb_device_spec_t>(xkb_x11_get_core_keyboard_device_id(FConn)),
      XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0, 0, mapParts,
      mapParts, &details);
  LoadKeymap();
}

void TX11Impl::LoadKeymap() {
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(FConn);
  xkb_keymap* keymap = device < 0 ? nullptr
                                  : xkb_x11_keymap_new_from_device(FXkbContext, FConn, device,
                                                                   XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) throw EX11Error(u"Cannot read the keyboard map of the X server");
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    throw EX11Error(u"Cannot read the keyboard map of the X server");
  }
  if (FXkbState != nullptr) xkb_state_unref(FXkbState);
  if (FXkbKeymap != nullptr) xkb_keymap_unref(FXkbKeymap);
  FXkbKeymap = keymap;
  FXkbState = state;
  static constexpr const char* kModNames[8] = {"Shift", "Lock", "Control", "Mod1",
                                               "Mod2",  "Mod3", "Mod4",    "Mod5"};
  for (int i = 0; i < 8; ++i) FModIndex[i] = xkb_keymap_mod_get_index(keymap, kModNames[i]);
}

void TX11Impl::CheckConnection() {
  if (FConn != nullptr && xcb_connection_has_error(FConn) != 0)
    throw EX11Error(u"Connection to the X server lost");
}

void TX11Impl::Flush() {
  xcb_flush(FConn);
}

// ---- resolution -------------------------------------------------------------------------------

void TX11Impl::ReadDpi() {
  Integer dpi = 0;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      FConn,
      xcb_get_property(FConn, 0, FRoot, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20),
      nullptr);
  if (r != nullptr) {
    dpi = XftDpiOf(std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                    static_cast<std::size_t>(xcb_get_property_value_length(r))));
    std::free(r);
  }
  if (dpi == 0 && FScreen->width_in_millimeters > 0) {
    dpi =
        static_cast<Integer>(FScreen->width_in_pixels * 25.4 / FScreen->width_in_millimeters + 0.5);
  }
  FDpi = dpi > 0 ? dpi : 96;
}

// ---- windows ----------------------------------------------------------------------------------

TX11Impl::TWin* TX11Impl::Find(HWND Wnd) {
  auto it = FWindows.find(Wnd);
  return it == FWindows.end() ? nullptr : &it->second;
}

TX11Impl::TWin* TX11Impl::FindX(xcb_window_t W) {
  for (auto& [h, w] : FWindows)
    if (w.Id == W) return &w;
  return nullptr;
}

void TX11Impl::CreateWindow(HWND Wnd, TWindowKind Kind, const TRect& Bounds) {
  if (Kind != wkTopLevel) return;
  TWin w;
  w.Wnd = Wnd;
  w.Bounds = Bounds;
  w.Picture = std::make_unique<TBitmap>(std::max(0, Bounds.Width()), std::max(0, Bounds.Height()));
  MakeXWindow(w);
  FWindows.emplace(Wnd, std::move(w));
  Flush();
}

void TX11Impl::MakeXWindow(TWin& W) {
  W.Id = xcb_generate_id(FConn);
  const std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BIT_GRAVITY | XCB_CW_EVENT_MASK;
  const std::uint32_t values[] = {
      XCB_BACK_PIXMAP_NONE, XCB_GRAVITY_NORTH_WEST,
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
          XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
          XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
          XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(FConn, FDepth, W.Id, FRoot, static_cast<std::int16_t>(W.Bounds.Left),
                    static_cast<std::int16_t>(W.Bounds.Top),
                    static_cast<std::uint16_t>(std::max(1, W.Bounds.Width())),
                    static_cast<std::uint16_t>(std::max(1, W.Bounds.Height())), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, FVisual, mask, values);
  const xcb_atom_t protocols[] = {Atom(aWmDeleteWindow)};
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Id, Atom(aWmProtocols), XCB_ATOM_ATOM, 32, 1,
                      protocols);
  if (FCursor != 0) xcb_change_window_attributes(FConn, W.Id, XCB_CW_CURSOR, &FCursor);
  if (W.Captioned) WriteCaption(W);
}

void TX11Impl::WindowGone(TWin& W) {
  // Requests sent to the window before this was known fail: their errors are no faults.
  FGoneIds.insert(W.Id);
  if (FGrabbed == W.Id) FGrabbed = 0;
  if (FFocusedWnd == W.Wnd) FFocusedWnd = 0;
  if (FActivateWnd == W.Wnd) FActivateWnd = 0;
  // A fresh window, not yet shown, takes its place: the framework hides or destroys the form
  // as it pleases, and shows it again in a window of its own.
  W.Mapped = false;
  W.Viewable = false;
  MakeXWindow(W);
  UpdateGrab();
  PostWindowEvent(ikWindowDestroyed, W.Wnd, {});
}

void TX11Impl::DestroyWindow(HWND Wnd) {
  FTimers.StopWindow(Wnd);
  TWin* w = Find(Wnd);
  if (w == nullptr) return;
  xcb_destroy_window(FConn, w->Id);
  FWindows.erase(Wnd);
  if (FCaptureWnd == Wnd) FCaptureWnd = 0;
  if (FFocusedWnd == Wnd) FFocusedWnd = 0;
  UpdateGrab();
  Flush();
}

void TX11Impl::MoveWindow(HWND Wnd, const TRect& Bounds) {
  TWin* w = Find(Wnd);
  if (w == nullptr) return;
  w->Bounds = Bounds;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(Bounds.Left),
                                  static_cast<std::uint32_t>(Bounds.Top),
                                  static_cast<std::uint32_t>(std::max(1, Bounds.Width())),
                                  static_cast<std::uint32_t>(std::max(1, Bounds.Height()))};
  xcb_configure_window(FConn, w->Id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  SetNormalHints(*w);
  Flush();
}

void TX11Impl::SetNormalHints(TWin& W) {
  // WM_SIZE_HINTS: flags, x, y, width, height, min w/h, max w/h, increments, aspects, base
  // w/h, gravity (18 cards).
  std::uint32_t hints[18] = {};
  enum : std::uint32_t { kUSPosition = 1, kUSSize = 2, kPMinSize = 16, kPMaxSize = 32 };
  hints[0] = kUSPosition | kUSSize;
  hints[1] = static_cast<std::uint32_t>(W.Bounds.Left);
  hints[2] = static_cast<std::uint32_t>(W.Bounds.Top);
  hints[3] = static_cast<std::uint32_t>(std::max(1, W.Bounds.Width()));
  hints[4] = static_cast<std::uint32_t>(std::max(1, W.Bounds.Height()));
  if (W.FixedSize) {
    hints[0] |= kPMinSize | kPMaxSize;
    hints[5] = hints[7] = hints[3];
    hints[6] = hints[8] = hints[4];
  }
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

void TX11Impl::ShowWindow(HWND Wnd, bool Visible) {
  TWin* w = Find(Wnd);
  if (w == nullptr) return;
  if (!Visible) {
    if (w->Mapped) xcb_unmap_window(FConn, w->Id);
    w->Mapped = false;
    if (FFocusedWnd == Wnd) FFocusedWnd = 0;
    UpdateGrab();
    Flush();
    return;
  }
  if (w->Mapped) return;
  // What the window manager should make of it, as the framework knows it now.
  const TWindowTraits t = WindowTraits(Wnd);
  w->Popup = t.Popup;
  w->Hint = t.ClassName == u"THintWindow";
  w->Menu = t.ClassName == u"TMenuWindow";
  w->FixedSize = t.FixedSize;
  const std::uint32_t overrideRedirect = t.Popup ? 1 : 0;
  xcb_change_window_attributes(FConn, w->Id, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  // The place is given again: a window manager took the moves of the window before as
  // requests and may still answer them (it leaves a popup alone now), and one that framed the
  // window before left it where its client area was. A window manager frames the window with
  // the frame's corner there.
  const std::uint32_t place[] = {static_cast<std::uint32_t>(w->Bounds.Left),
                                 static_cast<std::uint32_t>(w->Bounds.Top)};
  xcb_configure_window(FConn, w->Id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_window_t owner = 0;
  if (const TWin* o = t.Owner != 0 ? Find(t.Owner) : nullptr) owner = o->Id;
  if (owner != 0) {
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w->Id, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
  } else {
    xcb_delete_property(FConn, w->Id, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  const xcb_atom_t type = t.Modal   ? Atom(aTypeDialog)
                          : w->Hint ? Atom(aTypeTooltip)
                          : w->Menu ? Atom(aTypePopupMenu)
                          : t.Popup ? Atom(aTypeDropdownMenu)
                                    : Atom(aTypeNormal);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w->Id, Atom(aWmWindowType), XCB_ATOM_ATOM, 32,
                      1, &type);
  if (t.Modal) {
    const xcb_atom_t modal = Atom(aWmStateModal);
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w->Id, Atom(aWmState), XCB_ATOM_ATOM, 32, 1,
                        &modal);
  } else {
    xcb_delete_property(FConn, w->Id, Atom(aWmState));
  }
  // A dialog or tool window offers no minimising or maximising: the Motif hints that window
  // managers read (flags, functions, decorations, input mode, status) name the functions and
  // the parts of the frame it has, without those two.
  if (t.NoMinMax) {
    constexpr std::uint32_t kFunctions = 1, kDecorations = 2;
    constexpr std::uint32_t kFuncResize = 2, kFuncMove = 4, kFuncClose = 32;
    constexpr std::uint32_t kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16;
    const bool sizeable = !t.FixedSize;
    const std::uint32_t motif[5] = {
        kFunctions | kDecorations, kFuncMove | kFuncClose | (sizeable ? kFuncResize : 0),
        kDecorBorder | kDecorTitle | kDecorMenu | (sizeable ? kDecorResizeH : 0), 0, 0};
    xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w->Id, Atom(aMotifWmHints),
                        Atom(aMotifWmHints), 32, 5, motif);
  } else {
    xcb_delete_property(FConn, w->Id, Atom(aMotifWmHints));
  }
  // WM_CLASS: instance and class name, each ending in a zero byte.
  const std::string program = ProgramName();
  std::string cls = program + '\0' + "KYT" + '\0';
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w->Id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(cls.size()), cls.data());
  SetNormalHints(*w);
  xcb_map_window(FConn, w->Id);
  // Without a window manager the position of the creation stands; with one the hints ask for
  // it. Popups are placed by us alone.
  const std::uint32_t stack = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(FConn, w->Id, XCB_CONFIG_WINDOW_STACK_MODE, &stack);
  w->Mapped = true;
  UpdateGrab();
  Flush();
}

std::string TX11Impl::ProgramName() {
  // The program's file name, from /proc (the instance part of WM_CLASS).
  char buf[256] = {};
  std::string name = "kyt";
  FILE* f = std::fopen("/proc/self/comm", "r");
  if (f != nullptr) {
    if (std::fgets(buf, sizeof buf, f) != nullptr) {
      name = buf;
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    }
    std::fclose(f);
  }
  return name.empty() ? "kyt" : name;
}

void TX11Impl::SetCaption(HWND Wnd, const String& Caption) {
  TWin* w = Find(Wnd);
  if (w == nullptr) return;
  w->Caption = Caption;
  w->Captioned = true;
  WriteCaption(*w);
  Flush();
}

void TX11Impl::WriteCaption(TWin& W) {
  const std::string utf8 = StringToUtf8(W.Caption);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Id, Atom(aNetWmName), Atom(aUtf8String), 8,
                      static_cast<std::uint32_t>(utf8.size()), utf8.data());
  const std::string latin1 = Latin1Of(W.Caption);
  xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, W.Id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(latin1.size()), latin1.data());
}

// ---- pictures ---------------------------------------------------------------------------------

void TX11Impl::Present(HWND Wnd, const TRect& Rect) {
  TWinControl* c = WindowControl(Wnd);
  if (c == nullptr) return;
  TWinControl& top = TopLevelControl(*c);
  if (!top.HandleAllocated()) return;
  TWin* w = Find(top.Handle());
  if (w == nullptr) return;
  TRect r = Rect;
  const TPoint origin = SurfaceOrigin(*c);
  r.Left += origin.X;
  r.Right += origin.X;
  r.Top += origin.Y;
  r.Bottom += origin.Y;
  if (w->Picture->Width() != top.Width() || w->Picture->Height() != top.Height()) {
    // The window's size changed: the whole picture is made again.
    w->Picture->SetSize(top.Width(), top.Height());
    r = {0, 0, top.Width(), top.Height()};
  }
  r = IntersectRect(r, {0, 0, w->Picture->Width(), w->Picture->Height()});
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  ComposeWindow(top, *w->Picture, r);
  if (w->Mapped) {
    PutPicture(*w, r);
    Flush();
  }
}

void TX11Impl::PutPicture(TWin& W, const TRect& Rect) {
  const TRect r = IntersectRect(Rect, {0, 0, W.Picture->Width(), W.Picture->Height()});
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const std::size_t rowBytes = static_cast<std::size_t>(r.Width()) * 4;
  // The request's header takes 24 bytes; a margin keeps clear of the limit.
  const std::size_t room = FMaxRequestBytes > 1024 ? FMaxRequestBytes - 1024 : 1024;
  const Integer rowsPerPiece = static_cast<Integer>(
      std::max<std::size_t>(1, std::min<std::size_t>(room / rowBytes, 0x7FFF)));
  if (rowBytes > room) {
    // A row longer than a request: column strips of the widest width that fits.
    const Integer cols = static_cast<Integer>(std::max<std::size_t>(1, room / 4));
    for (Integer x = r.Left; x < r.Right; x += cols)
      PutPicture(W, {x, r.Top, std::min(r.Right, x + cols), r.Bottom});
    return;
  }
  std::vector<Byte> piece;
  for (Integer y = r.Top; y < r.Bottom; y += rowsPerPiece) {
    const Integer rows = std::min(rowsPerPiece, r.Bottom - y);
    piece.resize(rowBytes * static_cast<std::size_t>(rows));
    for (Integer k = 0; k < rows; ++k) {
      Byte* dst = piece.data() + rowBytes * static_cast<std::size_t>(k);
      const Byte* src = W.Picture->ScanLine(y + k) + static_cast<std::size_t>(r.Left) * 4;
      if (FMsbFirst) {
        // The server reads each pixel's bytes the other way round: unused, R, G, B.
        for (std::size_t i = 0; i < rowBytes; i += 4) {
          dst[i] = 0;
          dst[i + 1] = src[i + 2];
          dst[i + 2] = src[i + 1];
          dst[i + 3] = src[i];
        }
      } else {
        std::memcpy(dst, src, rowBytes);
        for (std::size_t i = 3; i < rowBytes; i += 4) dst[i] = 0;
      }
    }
    xcb_put_image(FConn, XCB_IMAGE_FORMAT_Z_PIXMAP, W.Id, FGc,
                  static_cast<std::uint16_t>(r.Width()), static_cast<std::uint16_t>(rows),
                  static_cast<std::int16_t>(r.Left), static_cast<std::int16_t>(y), 0, FDepth,
                  static_cast<std::uint32_t>(piece.size()), piece.data());
  }
}

// ---- pointer, cursor, focus -----------------------------------------------------------------

void TX11Impl::UpdateGrab() {
  // The capture's window, else an open drop-down or menu: pointer events outside our windows
  // reach it.
  xcb_window_t target = 0;
  if (const TWin* c = FCaptureWnd != 0 ? Find(FCaptureWnd) : nullptr; c != nullptr && c->Mapped)
    target = c->Id;
  if (target == 0) {
    for (auto& [h, w] : FWindows)
      if (w.Mapped && w.Popup && !w.Hint) target = w.Id;
  }
  if (target == FGrabbed) return;
  if (target == 0) {
    xcb_ungrab_pointer(FConn, XCB_CURRENT_TIME);
  } else {
    const std::uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                               XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                               XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
        FConn,
        xcb_grab_pointer(FConn, 1, target, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    // A window not yet viewable cannot grab: it is tried again at the next change.
    const bool ok = r != nullptr && r->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(r);
    if (!ok) return;
  }
  FGrabbed = target;
}

void TX11Impl::SetCapture(HWND Wnd) {
  FCaptureWnd = Wnd;
  UpdateGrab();
  Flush();
}

void TX11Impl::ReleaseCapture() {
  FCaptureWnd = 0;
  UpdateGrab();
  Flush();
}

xcb_cursor_t TX11Impl::CursorOf(HCURSOR Handle) {
  auto it = FCursors.find(Handle);
  if (it != FCursors.end()) return it->second;
  xcb_cursor_t cursor = 0;
  if (const TCursorImage* image = CursorImage(Handle)) {
    cursor = MakeCursor(*image);
  } else if (Handle >= 1 && Handle <= 23) {
    // The predefined cursors' handles count from 1 for crDefault down to crSizeAll.
    const Integer number = 1 - static_cast<Integer>(Handle);
    if (number == crNone) {
      cursor = MakeInvisibleCursor();
    } else {
      if (FCursorFont == 0) {
        FCursorFont = xcb_generate_id(FConn);
        xcb_open_font(FConn, FCursorFont, 6, "cursor");
      }
      cursor = xcb_generate_id(FConn);
      const int glyph = detail::CursorFontGlyph(number);
      xcb_create_glyph_cursor(
          FConn, cursor, FCursorFont, FCursorFont, static_cast<std::uint16_t>(glyph),
          static_cast<std::uint16_t>(glyph + 1), 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    }
  }
  FCursors[Handle] = cursor;
  return cursor;
}

xcb_pixmap_t TX11Impl::MakeBitmap(Integer W, Integer H,
                                  const std::function<bool(Integer, Integer)>& Bit) {
  const xcb_setup_t* setup = xcb_get_setup(FConn);
  const Integer pad = setup->bitmap_format_scanline_pad;
  const Integer unit = setup->bitmap_format_scanline_unit;
  const bool lsbBits = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const bool lsbBytes = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  const Integer stride = (W + pad - 1) / pad * pad / 8;
  std::vector<Byte> data(static_cast<std::size_t>(stride) * static_cast<std::size_t>(H), 0);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      if (Bit(x, y))
        data[static_cast<std::size_t>(y * stride + x / 8)] |=
            static_cast<Byte>(lsbBits ? 1 << (x % 8) : 0x80 >> (x % 8));
  // Bytes within a scanline unit follow the image byte order: bits were laid out as if the
  // byte order were the bit order.
  if (lsbBits != lsbBytes && unit > 8) {
    const std::size_t u = static_cast<std::size_t>(unit / 8);
    for (std::size_t i = 0; i + u <= data.size(); i += u)
      std::reverse(data.begin() + i, data.begin() + i + u);
  }
  const xcb_pixmap_t p = xcb_generate_id(FConn);
  xcb_create_pixmap(FConn, 1, p, FRoot, static_cast<std::uint16_t>(W),
                    static_cast<std::uint16_t>(H));
  const xcb_gcontext_t gc = xcb_generate_id(FConn);
  xcb_create_gc(FConn, gc, p, 0, nullptr);
  xcb_put_image(FConn, XCB_IMAGE_FORMAT_XY_PIXMAP, p, gc, static_cast<std::uint16_t>(W),
                static_cast<std::uint16_t>(H), 0, 0, 0, 1, static_cast<std::uint32_t>(data.size()),
                data.data());
  xcb_free_gc(FConn, gc);
  return p;
}

xcb_cursor_t TX11Impl::MakeCursor(const TCursorImage& Image) {
  const Integer w = Image.Width(), h = Image.Height();
  const TBitmap& colors = Image.Colors();
  // Source: black (1) where the picture is dark; mask: shown where the AND mask is clear.
  auto dark = [&](Integer x, Integer y) {
    const Byte* p = colors.ScanLine(y) + static_cast<std::size_t>(x) * 4;
    return p[0] * 114 + p[1] * 587 + p[2] * 299 < 128 * 1000;
  };
  const xcb_pixmap_t source = MakeBitmap(w, h, dark);
  const xcb_pixmap_t mask =
      MakeBitmap(w, h, [&](Integer x, Integer y) { return !Image.MaskBit(x, y); });
  const xcb_cursor_t c = xcb_generate_id(FConn);
  xcb_create_cursor(FConn, c, source, mask, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF,
                    static_cast<std::uint16_t>(Image.HotSpot().X),
                    static_cast<std::uint16_t>(Image.HotSpot().Y));
  xcb_free_pixmap(FConn, source);
  xcb_free_pixmap(FConn, mask);
  return c;
}

xcb_cursor_t TX11Impl::MakeInvisibleCursor() {
  const xcb_pixmap_t empty = MakeBitmap(1, 1, [](Integer, Integer) { return false; });
  const xcb_cursor_t c = xcb_generate_id(FConn);
  xcb_create_cursor(FConn, c, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(FConn, empty);
  return c;
}

void TX11Impl::SetCursor(HCURSOR Handle) {
  FCursor = CursorOf(Handle);
  for (auto& [h, w] : FWindows) xcb_change_window_attributes(FConn, w.Id, XCB_CW_CURSOR, &FCursor);
  Flush();
}

void TX11Impl::ActivateWindow(HWND Wnd, bool Raise) {
  if (Wnd != FActivateWnd) FRaise = false;
  FActivateWnd = Wnd;
  FRaise = FRaise || Raise;
  ApplyActivation();
}

void TX11Impl::ApplyActivation() {
  // The input focus goes to a form the program activated (nobody else gives it without a
  // window manager), once the server shows its window. A form the window manager activated
  // already has it: giving the focus back to the form active before, while that activation
  // waits in the framework's queue, would fight the window manager.
  if (FActivateWnd == 0) return;
  TWin* w = Find(FActivateWnd);
  if (w == nullptr || !w->Mapped || w->Popup) {
    FActivateWnd = 0;
    return;
  }
  if (!w->Viewable) return;
  if (FRaise) {
    // With a window manager this asks it to raise the frame.
    const std::uint32_t stack = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(FConn, w->Id, XCB_CONFIG_WINDOW_STACK_MODE, &stack);
  }
  if (FFocusedWnd != FActivateWnd) {
    FFocusRequest = xcb_set_input_focus(FConn, XCB_INPUT_FOCUS_PARENT, w->Id, FLastTime).sequence;
    FFocusRequestWnd = FActivateWnd;
    FFocusedWnd = FActivateWnd;
  }
  FActivateWnd = 0;
  FRaise = false;
  Flush();
}

// ---- timers -----------------------------------------------------------------------------------

UInt64 TX11Impl::Now() const {
  return static_cast<UInt64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - FStart)
                                 .count());
}

bool TX11Impl::StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) {
  FTimers.Start(Wnd, Id, Interval, Now());
  return true;
}

void TX11Impl::StopTimer(HWND Wnd, UINT_PTR Id) {
  FTimers.Stop(Wnd, Id);
}

void TX11Impl::PostDueTimers() {
  const UInt64 now = Now();
  // Every timer that passed, earliest first; each leaves the due ones as it is taken.
  std::vector<std::pair<HWND, UINT_PTR>> ticks;
  while (TTimerList::TTimer* t = FTimers.NextDue(now)) {
    ticks.emplace_back(t->Wnd, t->Id);
    // One tick however late: the next falls due an interval after the last one that passed.
    while (t->Due <= now) t->Due += std::max<UINT>(t->Interval, 1);
  }
  for (auto [wnd, id] : ticks) PostMessage(wnd, WM_TIMER, id, 0);
}

Integer TX11Impl::MsToNextTimer() const {
  const std::optional<UInt64> due = FTimers.EarliestDue();
  if (!due) return -1;
  const UInt64 next = *due;
  const UInt64 now = Now();
  return next <= now ? 0 : static_cast<Integer>(std::min<UInt64>(next - now, 1 << 30));
}

// ---- events -----------------------------------------------------------------------------------

xcb_generic_event_t* TX11Impl::NextEvent() {
  if (!FPending.empty()) {
    xcb_generic_event_t* e = FPending.front();
    FPending.pop_front();
    return e;
  }
  return xcb_poll_for_event(FConn);
}

void TX11Impl::Poll() {
  for (;;) {
    xcb_generic_event_t* e = NextEvent();
    if (e == nullptr) break;
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> hold(e, &std::free);
    Handle(e);
  }
  CheckConnection();
  PostDueTimers();
  ApplyActivation();
  Flush();
}

bool TX11Impl::Wait(Integer TimeoutMs) {
  Flush();
  if (FPending.empty()) {
    if (xcb_generic_event_t* e = xcb_poll_for_queued_event(FConn)) {
      FPending.push_back(e);
    }
  }
  bool came = !FPending.empty();
  if (!came) {
    Integer timeout = MsToNextTimer();
    if (TimeoutMs >= 0 && (timeout < 0 || timeout > TimeoutMs)) timeout = TimeoutMs;
    if (timeout != 0) {
      pollfd p{xcb_get_file_descriptor(FConn), POLLIN, 0};
      const int n = ::poll(&p, 1, timeout);
      came = n > 0;
    }
    came = came || MsToNextTimer() == 0;
  }
  Poll();
  return came;
}

TShiftState TX11Impl::ShiftOfState(std::uint16_t State) {
  TShiftState s;
  if (State & XCB_MOD_MASK_SHIFT) s.Include(ssShift);
  if (State & XCB_MOD_MASK_CONTROL) s.Include(ssCtrl);
  if (State & XCB_MOD_MASK_1) s.Include(ssAlt);
  return s;
}

void TX11Impl::SyncModifiers(std::uint16_t State) {
  // The modifiers as the event's state gives them: a key down or up for each that differs
  // from what the framework was told (synthetic events carry them in the state alone).
  static constexpr std::pair<std::uint16_t, Word> kMods[] = {{XCB_MOD_MASK_SHIFT, VK_SHIFT},
                                                             {XCB_MOD_MASK_CONTROL, VK_CONTROL},
                                                             {XCB_MOD_MASK_1, VK_MENU}};
  for (auto [mask, vk] : kMods) {
    const bool down = (State & mask) != 0;
    bool& told = FModDown[vk == VK_SHIFT ? 0 : (vk == VK_CONTROL ? 1 : 2)];
    if (down == told) continue;
    told = down;
    TInputEvent e;
    e.Kind = down ? ikKeyDown : ikKeyUp;
    e.Key = vk;
    PostInputEvent(e);
  }
}

void TX11Impl::NoteModifierKey(Word Vk, bool Down) {
  if (Vk == VK_SHIFT) FModDown[0] = Down;
  if (Vk == VK_CONTROL) FModDown[1] = Down;
  if (Vk == VK_MENU) FModDown[2] = Down;
}

void TX11Impl::HandleKey(const xcb_key_press_event_t& K, bool Down) {
  FLastTime = K.time;
  SyncModifiers(K.state);
  const xkb_keycode_t code = K.detail;
  // A fresh state from the event's modifiers and group.
  xkb_mod_mask_t mods = 0;
  for (int i = 0; i < 8; ++i)
    if ((K.state & (1 << i)) && FModIndex[i] != XKB_MOD_INVALID) mods |= 1u << FModIndex[i];
  const xkb_layout_index_t group = (K.state >> 13) & 3;
  xkb_state_update_mask(FXkbState, mods, 0, 0, 0, 0, group);
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(FXkbState, code);
  xkb_keysym_t base = sym;
  const xkb_keysym_t* syms = nullptr;
  const xkb_layout_index_t layout = xkb_state_key_get_layout(FXkbState, code);
  if (xkb_keymap_key_get_syms_by_level(FXkbKeymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout,
                                       0, &syms) > 0)
    base = syms[0];
  const Word vk = detail::VirtualKeyOfSym(detail::IsKeypadSym(sym) || base == 0 ? sym : base);
  if (vk != 0) {
    TInputEvent e;
    e.Kind = Down ? ikKeyDown : ikKeyUp;
    e.Key = vk;
    PostInputEvent(e);
    NoteModifierKey(vk, Down);
  }
  if (!Down) return;
  char text[64] = {};
  const int n = xkb_state_key_get_utf8(FXkbState, code, text, sizeof text);
  if (n <= 0) return;
  const String chars = Utf8ToString(
      std::string_view(text, static_cast<std::size_t>(std::min<int>(n, sizeof text - 1))));
  for (Char c : chars) {
    // Control characters other than Enter, Tab, Backspace and Escape are keys only.
    if ((c < 0x20 && c != u'\r' && c != u'\t' && c != u'\b' && c != 0x1B) || c == 0x7F) continue;
    TInputEvent e;
    e.Kind = ikChar;
    e.CharCode = c;
    PostInputEvent(e);
  }
}

void TX11Impl::PostPointer(TInputKind Kind, std::int16_t RootX, std::int16_t RootY,
                           std::uint16_t State, TMouseButton Button, Integer Delta) {
  SyncModifiers(State);
  // Entering a window and moving in it report the same place twice: one move is enough.
  const TPoint at{RootX, RootY};
  if (Kind == ikMouseMove && FPointerKnown && at == FPointer) return;
  FPointer = at;
  FPointerKnown = true;
  TInputEvent e;
  e.Kind = Kind;
  e.ScreenPos = {RootX, RootY};
  e.Button = Button;
  e.WheelDelta = Delta;
  PostInputEvent(e);
}

void TX11Impl::PostWindowEvent(TInputKind Kind, HWND Wnd, const TRect& Bounds) {
  TInputEvent e;
  e.Kind = Kind;
  e.Wnd = Wnd;
  e.Bounds = Bounds;
  PostInputEvent(e);
}

[[noreturn]] void TX11Impl::RaiseError(const xcb_generic_error_t& E) {
  throw EX11Error(u"X error " + IntToStr(E.error_code) + u" (" +
                  Utf8ToString(ErrorName(E.error_code)) + u") in request " +
                  IntToStr(E.major_code) + u"." + IntToStr(E.minor_code));
}

void TX11Impl::Handle(xcb_generic_event_t* E) {
  const std::uint8_t type = E->response_type & 0x7F;
  if (type == FXkbEventBase && FXkbEventBase != 0) {
    // The keyboard extension's events carry their kind in the second byte.
    const std::uint8_t kind = reinterpret_cast<xcb_xkb_map_notify_event_t*>(E)->xkbType;
    if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) LoadKeymap();
    return;
  }
  switch (type) {
    case 0: {
      const auto* err = reinterpret_cast<xcb_generic_error_t*>(E);
      // The focus may move on before a request to set it arrives (a window unmapped
      // meanwhile): not an error of the program. Nor are requests for a window that another
      // program destroyed before this one heard of it.
      if (err->major_code == XCB_SET_INPUT_FOCUS) return;
      if ((err->error_code == XCB_WINDOW || err->error_code == XCB_DRAWABLE) &&
          FGoneIds.contains(err->resource_id))
        return;
      RaiseError(*err);
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      HandleKey(*reinterpret_cast<xcb_key_press_event_t*>(E), type == XCB_KEY_PRESS);
      return;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* b = reinterpret_cast<xcb_button_press_event_t*>(E);
      FLastTime = b->time;
      const bool press = type == XCB_BUTTON_PRESS;
      switch (b->detail) {
        case 1:
          PostPointer(press ? ikMouseDown : ikMouseUp, b->root_x, b->root_y, b->state, mbLeft, 0);
          break;
        case 2:
          PostPointer(press ? ikMouseDown : ikMouseUp, b->root_x, b->root_y, b->state, mbMiddle, 0);
          break;
        case 3:
          PostPointer(press ? ikMouseDown : ikMouseUp, b->root_x, b->root_y, b->state, mbRight, 0);
          break;
        case 4:
        case 5:
          if (press)
            PostPointer(ikMouseWheel, b->root_x, b->root_y, b->state, mbLeft,
                        b->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
          break;
        default:
          break;
      }
      return;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(E);
      FLastTime = m->time;
      PostPointer(ikMouseMove, m->root_x, m->root_y, m->state, mbLeft, 0);
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto* c = reinterpret_cast<xcb_enter_notify_event_t*>(E);
      if (c->mode != XCB_NOTIFY_MODE_NORMAL) return;
      if (type == XCB_ENTER_NOTIFY) {
        PostPointer(ikMouseMove, c->root_x, c->root_y, c->state, mbLeft, 0);
      } else {
        SyncModifiers(c->state);
        FPointerKnown = false;
        PostWindowEvent(ikPointerLeft, 0, {});
      }
      return;
    }
    case XCB_EXPOSE: {
      const auto* x = reinterpret_cast<xcb_expose_event_t*>(E);
      if (TWin* w = FindX(x->window))
        PutPicture(*w, {x->x, x->y, x->x + x->width, x->y + x->height});
      return;
    }
    case XCB_MAP_NOTIFY: {
      const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(E);
      if (TWin* w = FindX(m->window)) {
        w->Viewable = true;
        // A popup could not grab before it was viewable.
        UpdateGrab();
        if (FFocusedWnd == w->Wnd) FFocusedWnd = 0;
      }
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      // Another program destroyed a window of ours (those the program destroys are no longer
      // known).
      const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(E);
      if (TWin* w = FindX(d->window)) WindowGone(*w);
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto* m = reinterpret_cast<xcb_unmap_notify_event_t*>(E);
      if (TWin* w = FindX(m->window)) w->Viewable = false;
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(E);
      HandleConfigure(*c);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* m = reinterpret_cast<xcb_client_message_event_t*>(E);
      if (m->type == Atom(aWmProtocols) && m->format == 32 &&
          m->data.data32[0] == Atom(aWmDeleteWindow)) {
        if (TWin* w = FindX(m->window)) PostWindowEvent(ikCloseRequest, w->Wnd, {});
      }
      return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto* f = reinterpret_cast<xcb_focus_in_event_t*>(E);
      if (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB) return;
      if (f->detail == XCB_NOTIFY_DETAIL_INFERIOR || f->detail == XCB_NOTIFY_DETAIL_POINTER) return;
      TWin* w = FindX(f->event);
      if (w == nullptr) return;
      if (type == XCB_FOCUS_IN) {
        // What the program asked for itself, and what the server did before the program's last
        // request to move the focus (the program has since activated another form), is no
        // choice of a person's or a window manager's: the framework already holds the form it
        // activated last, and activating the earlier one again would take the keys from it.
        // Likewise while a form the program activated waits for its window to show.
        const auto age = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(f->sequence - static_cast<std::uint16_t>(FFocusRequest)));
        if (FFocusRequest != 0 && age < 0) return;
        FFocusedWnd = w->Wnd;
        const bool asked = FFocusRequest != 0 && age == 0 && w->Wnd == FFocusRequestWnd;
        if (asked || (FActivateWnd != 0 && FActivateWnd != w->Wnd)) return;
        PostWindowEvent(ikActivate, w->Wnd, {});
      } else {
        if (FFocusedWnd == w->Wnd) FFocusedWnd = 0;
        // A window that was unmapped or destroyed loses the focus without another program
        // taking it: the framework activates the next form itself when it hides a form.
        if (!w->Viewable) return;
        // Only focus that left the program deactivates it: a click into another of its forms
        // (without a window manager the framework gives that form the focus itself) would
        // otherwise close the drop-down list the click has just opened there.
        xcb_get_input_focus_reply_t* now =
            xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr);
        const bool ours = now != nullptr && FindX(now->focus) != nullptr;
        std::free(now);
        if (!ours) PostWindowEvent(ikDeactivate, w->Wnd, {});
      }
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(E);
      FLastTime = p->time;
      if (p->window == FRoot && p->atom == XCB_ATOM_RESOURCE_MANAGER) {
        ReadDpi();
        return;
      }
      if (p->atom == Atom(aNetFrameExtents)) {
        // A window manager framed the window (or changed its frame): the corner moved.
        TWin* w = FindX(p->window);
        if (w == nullptr || w->Popup || !w->Mapped) return;
        const TPoint client =
            OnScreen(w->Id, {w->Bounds.Left + w->Frame.X, w->Bounds.Top + w->Frame.Y});
        ReportPlace(*w, client, std::max(1, w->Bounds.Width()), std::max(1, w->Bounds.Height()));
        return;
      }
      HandleClipboardProperty(*p);
      return;
    }
    case XCB_SELECTION_REQUEST:
      HandleSelectionRequest(*reinterpret_cast<xcb_selection_request_event_t*>(E));
      return;
    case XCB_SELECTION_CLEAR: {
      const auto* c = reinterpret_cast<xcb_selection_clear_event_t*>(E);
      if (c->selection == Atom(aClipboard)) FOwnClipboard = false;
      return;
    }
    case XCB_MAPPING_NOTIFY:
      LoadKeymap();
      return;
    default:
      return;
  }
}

void TX11Impl::HandleConfigure(const xcb_configure_notify_event_t& C) {
  TWin* w = FindX(C.window);
  // A hidden window is left where the framework put it: a window manager that lets it go
  // puts it back on the root where its client area was.
  if (w == nullptr || w->Popup || !w->Mapped) return;
  // The position on the screen: a window manager's frame lies between the root and us (its own
  // notices give it on the screen).
  TPoint p{C.x, C.y};
  if ((C.response_type & 0x80) == 0) p = OnScreen(C.window, p);
  ReportPlace(*w, p, C.width, C.height);
}

TPoint TX11Impl::OnScreen(xcb_window_t W, TPoint Else) {
  xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
      FConn, xcb_translate_coordinates(FConn, W, FRoot, 0, 0), nullptr);
  if (r == nullptr) return Else;
  const TPoint p{r->dst_x, r->dst_y};
  std::free(r);
  return p;
}

TPoint TX11Impl::FrameExtents(const TWin& W) {
  // Left, right, top, bottom.
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      FConn, xcb_get_property(FConn, 0, W.Id, Atom(aNetFrameExtents), XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  TPoint e{0, 0};
  if (r != nullptr && r->format == 32 && xcb_get_property_value_length(r) == 16) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    e = {static_cast<Integer>(v[0]), static_cast<Integer>(v[2])};
  }
  std::free(r);
  return e;
}

void TX11Impl::ReportPlace(TWin& W, TPoint Client, Integer Width, Integer Height) {
  const TPoint frame = FrameExtents(W);
  const TRect b{Client.X - frame.X, Client.Y - frame.Y, Client.X - frame.X + Width,
                Client.Y - frame.Y + Height};
  // Our own moves come back as they were asked; a zero-size window is shown 1 x 1.
  const TRect asked{W.Bounds.Left, W.Bounds.Top, W.Bounds.Left + std::max(1, W.Bounds.Width()),
                    W.Bounds.Top + std::max(1, W.Bounds.Height())};
  if (b == asked && frame == W.Frame) return;
  W.Bounds = b;
  W.Frame = frame;
  TInputEvent e;
  e.Kind = ikWindowMoved;
  e.Wnd = W.Wnd;
  e.Bounds = b;
  e.FrameOffset = frame;
  PostInputEvent(e);
}

}  // namespace detail

// ---- TX11Backend --------------------------------------------------------------------------

TX11Backend::TX11Backend(const String& DisplayName)
    : FImpl(std::make_unique<TX11Impl>(DisplayName)), FPreviousProvider(ClipboardProvider()) {
  SetClipboardProvider(FImpl.get());
}

TX11Backend::~TX11Backend() {
  // The provider before this backend's comes back (another backend's, or none).
  if (ClipboardProvider() == FImpl.get()) SetClipboardProvider(FPreviousProvider);
}

void TX11Backend::CreateWindow(HWND Wnd, TWindowKind Kind, HWND, const TRect& Bounds) {
  FImpl->CreateWindow(Wnd, Kind, Bounds);
}
void TX11Backend::DestroyWindow(HWND Wnd) {
  FImpl->DestroyWindow(Wnd);
}
void TX11Backend::MoveWindow(HWND Wnd, const TRect& Bounds) {
  FImpl->MoveWindow(Wnd, Bounds);
}
void TX11Backend::ShowWindow(HWND Wnd, bool Visible) {
  FImpl->ShowWindow(Wnd, Visible);
}
void TX11Backend::SetWindowCaption(HWND Wnd, const String& Caption) {
  FImpl->SetCaption(Wnd, Caption);
}
void TX11Backend::Present(HWND Wnd, const TBitmap&, const TRect& Rect) {
  FImpl->Present(Wnd, Rect);
}
void TX11Backend::SetCapture(HWND Wnd) {
  FImpl->SetCapture(Wnd);
}
void TX11Backend::ReleaseCapture() {
  FImpl->ReleaseCapture();
}
void TX11Backend::SetCursor(HCURSOR Cursor) {
  FImpl->SetCursor(Cursor);
}
void TX11Backend::ActivateWindow(HWND Wnd, bool Raise) {
  FImpl->ActivateWindow(Wnd, Raise);
}
void TX11Backend::Beep(UINT) {
  xcb_bell(FImpl->FConn, 0);
  FImpl->Flush();
}
UInt64 TX11Backend::Now() {
  return FImpl->Now();
}
bool TX11Backend::StartTimer(HWND Wnd, UINT_PTR Id, UINT Interval) {
  return FImpl->StartTimer(Wnd, Id, Interval);
}
void TX11Backend::StopTimer(HWND Wnd, UINT_PTR Id) {
  FImpl->StopTimer(Wnd, Id);
}
void TX11Backend::PollEvents() {
  FImpl->Poll();
}
bool TX11Backend::WaitEvents() {
  FImpl->Wait(-1);
  return true;
}
bool TX11Backend::WaitEventsFor(Integer TimeoutMs) {
  return FImpl->Wait(std::max(0, TimeoutMs));
}
Integer TX11Backend::ScreenWidth() const {
  return FImpl->FScreen->width_in_pixels;
}
Integer TX11Backend::ScreenHeight() const {
  return FImpl->FScreen->height_in_pixels;
}
Integer TX11Backend::PixelsPerInch() const {
  return FImpl->FDpi;
}
std::uint32_t TX11Backend::XWindow(HWND Wnd) const {
  const TX11Impl::TWin* w = FImpl->Find(Wnd);
  return w != nullptr ? w->Id : 0;
}
std::uint32_t TX11Backend::XCursor() const {
  return FImpl->FCursor;
}

bool InstallX11Backend(String* Reason) {
  try {
    SetBackend(std::make_unique<TX11Backend>());
    return true;
  } catch (const EX11Error& e) {
    if (Reason != nullptr) *Reason = e.Message();
    return false;
  }
}

}  // namespace kyt
