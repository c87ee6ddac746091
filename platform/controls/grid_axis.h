// Internal: the geometry of one axis of a grid (the columns across or the rows down) as pure
// functions of the cell sizes, the fixed count, the first scrollable cell shown, the line width
// and the client extent. Only the cells that are shown are visited, so a grid of many rows costs
// no more than one of a screenful. Not for use outside platform/controls.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/controls/grids.h"

namespace kyt {

struct detail::TGridAxis {
  const TGridSizes* Sizes = nullptr;
  Integer Fixed = 0;   // fixed cells at the start
  Integer First = 0;   // the first scrollable cell shown (LeftCol / TopRow)
  Integer Line = 0;    // the line after each cell (0 when no line option of the axis is set)
  Integer Extent = 0;  // the client area's extent along the axis

  Integer Count() const { return Sizes->Count(); }
  Integer Size(Integer I) const { return (*Sizes)[I]; }
  // A cell of negative size is hidden, with its line.
  Integer Step(Integer I) const { return Size(I) < 0 ? 0 : Size(I) + Line; }
  Integer FixedBoundary() const {
    Integer b = 0;
    for (Integer i = 0; i < std::min(Fixed, Count()); ++i) b += Step(i);
    return b;
  }
  // The start of cell I when it is shown (at least in part), else -1.
  Integer Start(Integer I) const {
    if (I < 0 || I >= Count()) return -1;
    Integer p = 0;
    if (I < Fixed) {
      for (Integer i = 0; i < I; ++i) p += Step(i);
      return p < Extent ? p : -1;
    }
    if (I < First) return -1;
    p = FixedBoundary();
    for (Integer i = First; i < I; ++i) {
      p += Step(i);
      if (p >= Extent) return -1;
    }
    return p < Extent ? p : -1;
  }
  // The cell that P lies in (a line belongs to the cell before it); -1 outside the cells.
  Integer CellAt(Integer P) const {
    if (P < 0 || P >= Extent) return -1;
    Integer p = 0;
    for (Integer i = 0; i < std::min(Fixed, Count()); ++i) {
      p += Step(i);
      if (P < p) return i;
    }
    for (Integer i = First; i < Count(); ++i) {
      p += Step(i);
      if (P < p) return i;
      if (p >= Extent) break;
    }
    return -1;
  }
  // The end of the cells shown (at most Extent).
  Integer GridBoundary() const {
    Integer p = FixedBoundary();
    for (Integer i = First; i < Count() && p < Extent; ++i) p += Step(i);
    return std::min(p, Extent);
  }
  // The last scrollable cell shown whole (its end before its line within Extent); First when
  // none is (and Fixed .. First - 1 ignored).
  Integer LastFullVisible() const {
    Integer p = FixedBoundary();
    Integer last = First;
    for (Integer i = First; i < Count(); ++i) {
      p += Step(i);
      if (p - (Size(i) < 0 ? 0 : Line) > Extent) break;
      last = i;
    }
    return last;
  }
  // The largest First after the current one from which cell C (>= First) is shown whole, as
  // LastFullVisible counts it; C itself when C does not fit whole. Walks back from C over the
  // cells that fit, so that a cell far from the view costs no more than one near it.
  Integer FirstShowingWhole(Integer C) const {
    const Integer room = Extent - FixedBoundary();
    // Reach: the largest end (before its line) of a cell f .. C, counted from f's start.
    Integer f = C;
    Integer reach = Step(C) - (Size(C) < 0 ? 0 : Line);
    while (f - 1 > First) {
      const Integer step = Step(f - 1);
      const Integer r = std::max(reach + step, step - (Size(f - 1) < 0 ? 0 : Line));
      if (r > room) break;
      reach = r;
      --f;
    }
    return f;
  }
  // The largest First that still fills the extent: the rest from it fits (its last line may
  // be cut off).
  Integer MaxFirst() const {
    Integer room = Extent - FixedBoundary() + Line;
    Integer result = Count() - 1;
    for (Integer i = Count() - 1; i >= Fixed; --i) {
      room -= Step(i);
      if (room < 0) break;
      result = i;
    }
    return std::max(result, std::min(Fixed, Count() - 1));
  }
};

}  // namespace kyt
