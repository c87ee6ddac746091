// Keysyms to virtual keys, cursor numbers to glyphs of the X cursor font, the texts of
// selections and the resolution in the X resources.
#include "platform/x11/x11util.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>

#include "platform/controls/messages.h"
#include "platform/rtl/strings.h"

namespace kyt::detail {

namespace {
// Translates X11 values into the framework's terms and back, without a connection or any state of
// its own. Keysyms become virtual keys by range arithmetic first and by the kKeys table for the
// rest, and cursor numbers become glyph numbers. Outgoing text has its line ends normalised and
// may then be narrowed to Latin-1, while incoming bytes are decoded by the encoding their owner
// declared. The resolution is picked out of the resource text line by line.
struct TKeyPair {
  std::uint32_t Sym;
  Word Key;
};
// Keys other than letters, digits and F-keys, which are ranges.
constexpr TKeyPair kKeys[] = {
    {XKB_KEY_Return, VK_RETURN},
    {XKB_KEY_KP_Enter, VK_RETURN},
    {XKB_KEY_Tab, VK_TAB},
    {XKB_KEY_ISO_Left_Tab, VK_TAB},
    {XKB_KEY_BackSpace, VK_BACK},
    {XKB_KEY_Escape, VK_ESCAPE},
    {XKB_KEY_space, VK_SPACE},
    {XKB_KEY_Delete, VK_DELETE},
    {XKB_KEY_Insert, VK_INSERT},
    {XKB_KEY_Home, VK_HOME},
    {XKB_KEY_End, VK_END},
    {XKB_KEY_Prior, VK_PRIOR},
    {XKB_KEY_Next, VK_NEXT},
    {XKB_KEY_Left, VK_LEFT},
    {XKB_KEY_Up, VK_UP},
    {XKB_KEY_Right, VK_RIGHT},
    {XKB_KEY_Down, VK_DOWN},
    {XKB_KEY_Pause, VK_PAUSE},
    {XKB_KEY_Caps_Lock, VK_CAPITAL},
    {XKB_KEY_Shift_L, VK_SHIFT},
    {XKB_KEY_Shift_R, VK_SHIFT},
    {XKB_KEY_Control_L, VK_CONTROL},
    {XKB_KEY_Control_R, VK_CONTROL},
    {XKB_KEY_Alt_L, VK_MENU},
    {XKB_KEY_Alt_R, VK_MENU},
    {XKB_KEY_Meta_L, VK_MENU},
    {XKB_KEY_Meta_R, VK_MENU},
    {XKB_KEY_Menu, VK_APPS},
    // The keypad: digits and the decimal key with NumLock, navigation without.
    {XKB_KEY_KP_Decimal, VK_DECIMAL},
    {XKB_KEY_KP_Separator, VK_SEPARATOR},
    {XKB_KEY_KP_Add, VK_ADD},
    {XKB_KEY_KP_Subtract, VK_SUBTRACT},
    {XKB_KEY_KP_Multiply, VK_MULTIPLY},
    {XKB_KEY_KP_Divide, VK_DIVIDE},
    {XKB_KEY_KP_Home, VK_HOME},
    {XKB_KEY_KP_End, VK_END},
    {XKB_KEY_KP_Prior, VK_PRIOR},
    {XKB_KEY_KP_Next, VK_NEXT},
    {XKB_KEY_KP_Left, VK_LEFT},
    {XKB_KEY_KP_Up, VK_UP},
    {XKB_KEY_KP_Right, VK_RIGHT},
    {XKB_KEY_KP_Down, VK_DOWN},
    {XKB_KEY_KP_Insert, VK_INSERT},
    {XKB_KEY_KP_Delete, VK_DELETE},
    // The US OEM keys, by their unshifted symbol.
    {XKB_KEY_minus, VK_OEM_MINUS},
    {XKB_KEY_equal, VK_OEM_PLUS},
    {XKB_KEY_comma, VK_OEM_COMMA},
    {XKB_KEY_period, VK_OEM_PERIOD},
    {XKB_KEY_slash, VK_OEM_2},
    {XKB_KEY_semicolon, VK_OEM_1},
    {XKB_KEY_apostrophe, VK_OEM_7},
    {XKB_KEY_bracketleft, VK_OEM_4},
    {XKB_KEY_bracketright, VK_OEM_6},
    {XKB_KEY_backslash, VK_OEM_5},
    {XKB_KEY_grave, VK_OEM_3},
};
}  // namespace

// Relies on the keypad's keysyms lying in one numeric block, which also holds KP_Enter and the
// navigation symbols.
bool IsKeypadSym(std::uint32_t Sym) {
  return Sym >= XKB_KEY_KP_Space && Sym <= XKB_KEY_KP_Equal;
}

// Both letter cases give the uppercase code, as virtual keys name keys and not characters: the
// keysyms of q and Q both return 'Q'.
Word VirtualKeyOfSym(std::uint32_t Sym) {
  if (Sym >= XKB_KEY_a && Sym <= XKB_KEY_z) return static_cast<Word>(Sym - XKB_KEY_a + 'A');
  if (Sym >= XKB_KEY_A && Sym <= XKB_KEY_Z) return static_cast<Word>(Sym);
  if (Sym >= XKB_KEY_0 && Sym <= XKB_KEY_9) return static_cast<Word>(Sym);
  // Offsets carry over because both blocks run in order: KP_5 is 5 past KP_0 and gives VK_NUMPAD0
  // + 5.
  if (Sym >= XKB_KEY_KP_0 && Sym <= XKB_KEY_KP_9)
    return static_cast<Word>(VK_NUMPAD0 + (Sym - XKB_KEY_KP_0));
  if (Sym >= XKB_KEY_F1 && Sym <= XKB_KEY_F12) return static_cast<Word>(VK_F1 + (Sym - XKB_KEY_F1));
  for (const TKeyPair& k : kKeys)
    if (k.Sym == Sym) return k.Key;
  // F13 and above end here too, being outside the range and absent from the table.
  return 0;
}

// Several cursors may share a glyph, and a number without a case of its own gets the arrow, so
// there is always something to show. The glyphs are even numbers because the X cursor font keeps
// each shape's mask in the glyph after it.
int CursorFontGlyph(Integer Cursor) {
  // Glyph numbers of the standard X cursor font (left_ptr 68, xterm 152 ...).
  switch (Cursor) {
    case crCross:
      return 34;  // crosshair
    case crIBeam:
      return 152;  // xterm
    case crSizeNESW:
      return 136;  // top_right_corner
    case crSizeNS:
    case crVSplit:
      return 116;  // sb_v_double_arrow
    case crSizeNWSE:
      return 134;  // top_left_corner
    case crSizeWE:
    case crHSplit:
      return 108;  // sb_h_double_arrow
    case crUpArrow:
      return 22;  // center_ptr
    case crHourGlass:
    case crSQLWait:
    case crAppStart:
      return 150;  // watch
    case crDrag:
    case crMultiDrag:
      return 40;  // dotbox
    case crNoDrop:
    case crNo:
      return 24;  // circle
    case crHelp:
      return 92;  // question_arrow
    case crHandPoint:
      return 60;  // hand2
    case crSizeAll:
      return 52;  // fleur
    default:
      return 68;  // left_ptr
  }
}

std::string Latin1Of(const String& S) {
  std::string out;
  out.reserve(S.size());
  // Writes one byte per Char, so the length stays the same: 0xE9 is kept as that byte, 0x20AC
  // becomes '?'.
  for (Char c : S) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

String WithLfLineEnds(StringView S) {
  String out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r') {
      out += u'\n';
      // Skips the LF of a CR LF pair, which has just been written; the bound covers a CR at the
      // very end. "A\r\nB\rC" becomes "A\nB\nC", and "\r\r\n" gives two line ends.
      if (i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else {
      out += S[i];
    }
  }
  return out;
}

// Compound text is scanned by escape sequences; each pass of the loop consumes at least one byte,
// so malformed input ends too.
String SelectionText(std::string_view Data, TSelectionEncoding Encoding) {
  if (Encoding == TSelectionEncoding::Utf8) return Utf8ToString(Data);
  String out;
  out.reserve(Data.size());
  std::size_t i = 0;
  while (i < Data.size()) {
    const auto c = static_cast<unsigned char>(Data[i]);
    // In plain Latin-1 an ESC byte is kept as a character; it introduces a sequence only in
    // compound text.
    if (c != 0x1B || Encoding != TSelectionEncoding::CompoundText) {
      // Latin-1: each byte is its code point.
      out += static_cast<Char>(c);
      ++i;
      continue;
    }
    // Near the end substr gives fewer than three bytes, so a cut-off sequence does not match and
    // falls to the general skipping below.
    if (Data.substr(i, 3) == "\x1B%G") {
      // UTF-8 up to ESC % @ (or the end).
      const std::size_t begin = i + 3;
      std::size_t end = Data.find("\x1B%@", begin);
      if (end == std::string_view::npos) end = Data.size();
      out += Utf8ToString(Data.substr(begin, end - begin));
      // Without a terminator end is already the size, and adding 3 would pass it.
      i = std::min(Data.size(), end + 3);
      continue;
    }
    // Another escape sequence: intermediate bytes 0x20..0x2F, then one final byte.
    ++i;
    // For ESC $ ) A this passes over '$' and ')', and the line after the loop takes the final 'A'.
    // A stray ESC % @ is dropped the same way.
    while (i < Data.size() && static_cast<unsigned char>(Data[i]) >= 0x20 &&
           static_cast<unsigned char>(Data[i]) <= 0x2F)
      ++i;
    // The text may end before the final byte.
    if (i < Data.size()) ++i;
  }
  return out;
}

// When several lines give a usable value, the last one wins.
Integer XftDpiOf(std::string_view Resources) {
  Integer dpi = 0;
  std::size_t pos = 0;
  while (pos < Resources.size()) {
    std::size_t end = Resources.find('\n', pos);
    if (end == std::string_view::npos) end = Resources.size();
    const std::string_view line = Resources.substr(pos, end - pos);
    // Advances before the tests below, whose continue would otherwise repeat the same line
    // forever. After the last line pos passes the size and ends the loop.
    pos = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // Trailing blanks were cut from the key, but leading ones count, so the name must start the
    // line.
    if (key != "Xft.dpi") continue;
    // strtod needs a terminated text.
    const std::string value(line.substr(colon + 1));
    // strtod skips the tab after the colon and returns 0 for text that is no number, which the
    // range test rejects, leaving an earlier value in place.
    const double v = std::strtod(value.c_str(), nullptr);
    // Adding a half before truncation rounds to nearest: 96.4 gives 96 and 119.5 gives 120.
    if (v >= 1 && v <= 10000) dpi = static_cast<Integer>(v + 0.5);
  }
  return dpi;
}

}  // namespace kyt::detail
