// Internal to the X11 backend: keysyms to virtual keys, cursors to X cursor font glyphs, and the
// texts it exchanges with the server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/screen.h"

namespace kyt::detail {

// The virtual key of a keysym (0 when it has none): letters and digits by themselves, F1 ..
// F12, navigation, the keypad (NUMPAD0 .. 9 and DECIMAL for the keypad's NumLock symbols, the
// navigation keys for the others) and the US OEM keys by their unshifted symbols.
Word VirtualKeyOfSym(std::uint32_t Sym);
// Whether a keysym is one of the keypad's (their meaning follows NumLock).
bool IsKeypadSym(std::uint32_t Sym);
// The glyph of the X cursor font that shows a predefined cursor (crArrow ... crSizeAll).
int CursorFontGlyph(Integer Cursor);
// A text in Latin-1 (STRING): characters above 255 become '?'.
std::string Latin1Of(const String& S);
// A text with the line ends other X programs expect: CR LF and a lone CR become LF.
String WithLfLineEnds(StringView S);
// How the bytes of a selection's text are encoded, by the type its owner gave them.
enum class TSelectionEncoding { Utf8, Latin1, CompoundText };
// The text of a selection's bytes. Compound text is read as Latin-1 with its UTF-8 segments
// (ESC % G ... ESC % @); its other designations are skipped.
String SelectionText(std::string_view Data, TSelectionEncoding Encoding);
// The resolution that the X resources (RESOURCE_MANAGER: lines "name:\tvalue") give with
// Xft.dpi, rounded; 0 when they give none between 1 and 10000.
Integer XftDpiOf(std::string_view Resources);

}  // namespace kyt::detail
