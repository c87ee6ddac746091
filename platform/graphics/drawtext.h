// DrawText: formatted text in a rectangle, as labels, buttons and list items write their
// captions.
//
// The text is laid out in lines of the canvas's font (each TextHeight high): at line breaks
// (CR LF, LF or CR) unless DT_SINGLELINE, and with DT_WORDBREAK also between words so that each
// line fits the rectangle's width (a word wider than that stays whole on its own line; blanks
// at a break are dropped). Each line is placed by DT_LEFT / DT_CENTER / DT_RIGHT (centred:
// Left + (width - line width) / 2); a single line also by DT_TOP / DT_VCENTER / DT_BOTTOM
// (VCENTER: Top + (height - line height) / 2); several lines start at the top. Each line's
// cell is filled with the canvas's brush unless the brush is clear, and everything is clipped
// to the rectangle (and the canvas's clip) unless DT_NOCLIP.
//
// Without DT_NOPREFIX "&" marks the next character, which is underlined (one pixel below the
// base line), and "&&" stands for "&"; DT_HIDEPREFIX drops the marks without underlining.
// DT_EXPANDTABS puts tab stops every 8 widths of "x" from the line's start (otherwise a tab is
// an ordinary character). DT_END_ELLIPSIS cuts a line that is too wide at the end and adds
// "...", DT_WORD_ELLIPSIS cuts it after a whole word where one fits, DT_PATH_ELLIPSIS keeps the
// part after the last "\\" or "/" and replaces characters before it by "...".
//
// DT_CALCRECT draws nothing: Rect's Right becomes Left + the widest line's width and its Bottom
// Top + the height of all lines (the width of a DT_WORDBREAK layout still comes from Rect).
// The result is the height of the text. Other flags are accepted and have no effect.
#pragma once

#include "platform/graphics/canvas.h"

namespace kyt {

inline constexpr Cardinal DT_TOP = 0x00000000;
inline constexpr Cardinal DT_LEFT = 0x00000000;
inline constexpr Cardinal DT_CENTER = 0x00000001;
inline constexpr Cardinal DT_RIGHT = 0x00000002;
inline constexpr Cardinal DT_VCENTER = 0x00000004;
inline constexpr Cardinal DT_BOTTOM = 0x00000008;
inline constexpr Cardinal DT_WORDBREAK = 0x00000010;
inline constexpr Cardinal DT_SINGLELINE = 0x00000020;
inline constexpr Cardinal DT_EXPANDTABS = 0x00000040;
inline constexpr Cardinal DT_TABSTOP = 0x00000080;
inline constexpr Cardinal DT_NOCLIP = 0x00000100;
inline constexpr Cardinal DT_EXTERNALLEADING = 0x00000200;
inline constexpr Cardinal DT_CALCRECT = 0x00000400;
inline constexpr Cardinal DT_NOPREFIX = 0x00000800;
inline constexpr Cardinal DT_INTERNAL = 0x00001000;
inline constexpr Cardinal DT_EDITCONTROL = 0x00002000;
inline constexpr Cardinal DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr Cardinal DT_END_ELLIPSIS = 0x00008000;
inline constexpr Cardinal DT_MODIFYSTRING = 0x00010000;
inline constexpr Cardinal DT_RTLREADING = 0x00020000;
inline constexpr Cardinal DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr Cardinal DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr Cardinal DT_HIDEPREFIX = 0x00100000;
inline constexpr Cardinal DT_PREFIXONLY = 0x00200000;

Integer DrawText(TCanvas& Canvas, const String& Text, TRect& Rect, Cardinal Format);

}  // namespace kyt
