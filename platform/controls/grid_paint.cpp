// TCustomGrid: painting of the visible cells and the grid lines.
#include <algorithm>

#include "platform/controls/grid_axis.h"
#include "platform/controls/grids.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/edges.h"

namespace kyt {

namespace {

// The cells of an axis that are shown: the fixed ones, then the scrollable ones from First
// while they start within the extent; each with its start.
struct TSpan {
  // Index is the cell's own column or row number, not its place in the list; Start is its left or
  // top edge in client pixels.
  Integer Index, Start;
};
// With Fixed 1 and First 3 the list holds cells 0, 3, 4 and so on. Hidden cells (negative size)
// are listed too, so callers must skip them.
std::vector<TSpan> ShownCells(const detail::TGridAxis& A) {
  std::vector<TSpan> out;
  Integer p = 0;
  for (Integer i = 0; i < std::min(A.Fixed, A.Count()) && p < A.Extent; ++i) {
    out.push_back({i, p});
    p += A.Step(i);
  }
  // p carries on from the end of the fixed cells, so the first scrollable cell lies right after
  // them however far the view is scrolled.
  for (Integer i = A.First; i < A.Count() && p < A.Extent; ++i) {
    out.push_back({i, p});
    p += A.Step(i);
  }
  return out;
}

// Strict comparisons: rectangles that merely share an edge do not meet, so {0, 0, 10, 10} and {10,
// 0, 20, 10} give false.
bool Meets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

}  // namespace

void TCustomGrid::Paint() {
  TCanvas& c = Canvas();
  const TRect clip = c.ClipRect();
  const TAxis x = Horz(), y = Vert();
  const std::vector<TSpan> cols = ShownCells(x), rows = ShownCells(y);
  const TGridRect sel = Selection();
  // The open editor takes the focus from the grid, yet the current cell must still count as
  // focused.
  const bool focused = Focused() || (FInplaceEdit != nullptr && FInplaceEdit->Focused());
  const bool highlightFocused =
      FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect);
  for (const TSpan& r : rows) {
    const Integer h = y.Size(r.Index);
    if (h < 0) continue;
    for (const TSpan& col : cols) {
      const Integer w = x.Size(col.Index);
      if (w < 0) continue;
      const TRect cell{col.Start, r.Start, col.Start + w, r.Start + h};
      // The zero tests are needed besides Meets: an empty cell {10, 0, 10, 24} inside the clip {0,
      // 0, 100, 100} would pass it.
      if (!Meets(cell, clip) || w == 0 || h == 0) continue;
      TGridDrawState state;
      const bool fixed = col.Index < FFixedCols || r.Index < FFixedRows;
      // A selection may span fixed cells, but these get gdFixed alone and so never the highlight.
      if (fixed) {
        state.Include(gdFixed);
      } else {
        if (col.Index >= sel.Left && col.Index <= sel.Right && r.Index >= sel.Top &&
            r.Index <= sel.Bottom)
          state.Include(gdSelected);
        if (focused && col.Index == FCurrent.X && r.Index == FCurrent.Y) state.Include(gdFocused);
        if (FOptions.Contains(goRowSelect) && r.Index == FCurrent.Y) state.Include(gdRowSelected);
      }
      // Set anew for each cell, because the highlight's text colour or a DrawCell override's
      // changes would otherwise carry over to the next one.
      c.Font().Assign(&Font());
      c.Brush().SetStyle(bsSolid);
      if (FDefaultDrawing) {
        if (fixed) {
          c.Brush().SetColor(FFixedColor);
        } else if (state.Contains(gdSelected) && (!state.Contains(gdFocused) || highlightFocused)) {
          c.Brush().SetColor(clHighlight);
          c.Font().SetColor(clHighlightText);
        } else {
          c.Brush().SetColor(Color());
        }
        c.FillRect(cell);
      }
      // Called with or without DefaultDrawing. The edges, focus frame and lines come later and so
      // lie on top of what it draws.
      DrawCell(col.Index, r.Index, cell, state);
      if (FDefaultDrawing && fixed && Ctl3D() && FOptions.Contains(goFixedVertLine) &&
          FOptions.Contains(goFixedHorzLine)) {
        TRect edge = cell;
        DrawEdge(c, edge, BDR_RAISEDINNER, BF_RECT);
      }
      if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
          !(FInplaceEdit != nullptr && FInplaceEdit->Visible()))
        DrawFocusRect(c, cell);
    }
  }
  PaintLines(c, x, y);
  // The area beyond the cells.
  const Integer right = x.GridBoundary(), bottom = y.GridBoundary();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  const TRect client = ClientRect();
  // The two strips do not overlap: with a 320 x 120 client area and cells ending at (200, 80),
  // they are {200, 0, 320, 120} and {0, 80, 200, 120}.
  if (right < client.Right) c.FillRect({right, 0, client.Right, client.Bottom});
  if (bottom < client.Bottom) c.FillRect({0, bottom, std::min(right, client.Right), client.Bottom});
}

void TCustomGrid::PaintLines(TCanvas& C, const TAxis& H, const TAxis& V) {
  const Integer right = H.GridBoundary(), bottom = V.GridBoundary();
  const Integer fixedRight = std::min(H.FixedBoundary(), right);
  const Integer fixedBottom = std::min(V.FixedBoundary(), bottom);
  const TColor fixedLine = clBtnShadow;
  // Compared as resolved colours, so an explicit colour equal to clBtnFace also switches to
  // clBtnShadow; the lines would vanish into the background otherwise.
  const TColor line = ColorToRGB(Color()) == ColorToRGB(clBtnFace) ? clBtnShadow : clBtnFace;
  C.Brush().SetStyle(bsSolid);
  // Vertical lines after each shown column: through the fixed rows with goFixedVertLine (and
  // all rows for a fixed column), through the scrollable rows with goVertLine.
  if (H.Line > 0) {
    for (const TSpan& col : ShownCells(H)) {
      if (H.Size(col.Index) < 0) continue;
      const Integer x0 = col.Start + H.Size(col.Index);
      const TRect across{x0, 0, x0 + H.Line, 0};
      const bool fixedCol = col.Index < H.Fixed;
      if (FOptions.Contains(goFixedVertLine)) {
        C.Brush().SetColor(fixedLine);
        C.FillRect({across.Left, 0, across.Right, fixedCol ? bottom : fixedBottom});
      }
      // Starts at fixedBottom, leaving the header part to goFixedVertLine. Lines after fixed
      // columns depend on that option alone.
      if (!fixedCol && FOptions.Contains(goVertLine)) {
        C.Brush().SetColor(line);
        C.FillRect({across.Left, fixedBottom, across.Right, bottom});
      }
    }
  }
  if (V.Line > 0) {
    for (const TSpan& row : ShownCells(V)) {
      if (V.Size(row.Index) < 0) continue;
      const Integer y0 = row.Start + V.Size(row.Index);
      const bool fixedRow = row.Index < V.Fixed;
      if (FOptions.Contains(goFixedHorzLine)) {
        C.Brush().SetColor(fixedLine);
        // A fixed row's line runs across the whole grid, a scrollable row's only through the fixed
        // columns.
        C.FillRect({0, y0, fixedRow ? right : fixedRight, y0 + V.Line});
      }
      if (!fixedRow && FOptions.Contains(goHorzLine)) {
        C.Brush().SetColor(line);
        C.FillRect({fixedRight, y0, right, y0 + V.Line});
      }
    }
  }
}

// Without an override, cells still show what Paint itself draws around this call.
void TCustomGrid::DrawCell(Integer, Integer, const TRect&, TGridDrawState) {}

}  // namespace kyt
