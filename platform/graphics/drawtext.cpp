// DrawText: layout of text lines in a rectangle, then their drawing.
#include "platform/graphics/drawtext.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/canvas_keep.h"
#include "platform/graphics/canvas_raster.h"
#include "platform/graphics/font_engine.h"

namespace kyt {

namespace {

// A line of the layout: its characters and which of them are underlined.
struct TTextLine {
  String Text;
  std::vector<Bool> Under;
};

// Measures text in the canvas's font, with tab stops when Tabs is above 0.
class TMeasure {
 public:
  TMeasure(TCanvas& C, bool ExpandTabs) : FCanvas(C) {
    if (ExpandTabs) FTab = 8 * C.TextWidth(u"x");
  }
  // Width of Text, tabs expanded.
  Integer Width(StringView Text) const { return XAt(Text, Text.size()); }
  // Offset of character Pos from the start of Text.
  Integer XAt(StringView Text, std::size_t Pos) const {
    if (FTab <= 0) return FCanvas.TextWidth(String(Text.substr(0, Pos)));
    Integer x = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < Pos; ++i) {
      if (Text[i] != u'\t') continue;
      x += FCanvas.TextWidth(String(Text.substr(start, i - start)));
      x = (x / FTab + 1) * FTab;
      start = i + 1;
    }
    return x + FCanvas.TextWidth(String(Text.substr(start, Pos - start)));
  }
  Integer Tab() const { return FTab; }

 private:
  TCanvas& FCanvas;
  Integer FTab = 0;
};

// Removes the prefix marks: "&x" gives an underlined x (unless Hide), "&&" a plain "&".
TTextLine StripPrefixes(const String& Text, bool Hide) {
  TTextLine out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&' && i + 1 < Text.size()) {
      ++i;
      out.Text += Text[i];
      out.Under.push_back(Text[i] != u'&' && !Hide);
      continue;
    }
    if (Text[i] == u'&') continue;  // a mark at the very end marks nothing
    out.Text += Text[i];
    out.Under.push_back(false);
  }
  return out;
}

TTextLine Slice(const TTextLine& L, std::size_t From, std::size_t To) {
  TTextLine out;
  out.Text = L.Text.substr(From, To - From);
  out.Under.assign(L.Under.begin() + static_cast<std::ptrdiff_t>(From),
                   L.Under.begin() + static_cast<std::ptrdiff_t>(To));
  return out;
}

// Paragraphs at CR LF, LF or CR; a single line drops the breaks.
std::vector<TTextLine> SplitParagraphs(const TTextLine& T, bool Single) {
  std::vector<TTextLine> out;
  if (Single) {
    TTextLine l;
    for (std::size_t i = 0; i < T.Text.size(); ++i) {
      if (T.Text[i] == u'\r' || T.Text[i] == u'\n') continue;
      l.Text += T.Text[i];
      l.Under.push_back(T.Under[i]);
    }
    out.push_back(std::move(l));
    return out;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= T.Text.size(); ++i) {
    if (i < T.Text.size() && T.Text[i] != u'\r' && T.Text[i] != u'\n') continue;
    out.push_back(Slice(T, start, i));
    if (i + 1 < T.Text.size() && T.Text[i] == u'\r' && T.Text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  return out;
}

// Breaks a paragraph between words so that each line fits Width; a word that does not fit
// alone keeps a line of its own. Blanks at a break are dropped.
void WrapParagraph(const TTextLine& P, const TMeasure& M, Integer Width,
                   std::vector<TTextLine>& Out) {
  const String& s = P.Text;
  std::size_t start = 0;
  while (true) {
    // The furthest word end from start that still fits (at least the first word).
    std::size_t end = start, fit = std::string::npos;
    while (end < s.size()) {
      std::size_t wordEnd = end;
      while (wordEnd < s.size() && s[wordEnd] == u' ') ++wordEnd;
      while (wordEnd < s.size() && s[wordEnd] != u' ') ++wordEnd;
      if (fit != std::string::npos && M.Width(StringView(s).substr(start, wordEnd - start)) > Width)
        break;
      fit = wordEnd;
      end = wordEnd;
    }
    if (fit == std::string::npos) fit = s.size();
    Out.push_back(Slice(P, start, fit));
    start = fit;
    while (start < s.size() && s[start] == u' ') ++start;
    if (start >= s.size()) return;
  }
}

// Shortens a line wider than Width with an ellipsis, as Format asks.
TTextLine Ellipsis(const TTextLine& L, const TMeasure& M, Integer Width, Cardinal Format) {
  if (M.Width(L.Text) <= Width) return L;
  static const String kDots = u"...";
  auto fits = [&](const String& s) { return M.Width(s) <= Width; };
  auto withDots = [&](std::size_t Keep) {
    TTextLine out = Slice(L, 0, Keep);
    out.Text += kDots;
    out.Under.insert(out.Under.end(), kDots.size(), false);
    return out;
  };
  if (Format & DT_PATH_ELLIPSIS) {
    const std::size_t sep = L.Text.find_last_of(u"\\/");
    if (sep != String::npos && sep > 0) {
      const TTextLine tail = Slice(L, sep, L.Text.size());
      for (std::size_t keep = sep; keep-- > 0;) {
        TTextLine out = withDots(keep);
        out.Text += tail.Text;
        out.Under.insert(out.Under.end(), tail.Under.begin(), tail.Under.end());
        if (fits(out.Text) || keep == 0) return out;
      }
    }
  }
  if (Format & DT_WORD_ELLIPSIS) {
    for (std::size_t keep = L.Text.size(); keep-- > 0;) {
      if (L.Text[keep] != u' ') continue;
      std::size_t end = keep;
      while (end > 0 && L.Text[end - 1] == u' ') --end;
      if (end > 0 && fits(L.Text.substr(0, end) + kDots)) return withDots(end);
    }
  }
  std::size_t keep = L.Text.size();
  while (keep > 0 && !fits(L.Text.substr(0, keep) + kDots)) --keep;
  return withDots(keep);
}

}  // namespace

Integer DrawText(TCanvas& Canvas, const String& Text, TRect& Rect, Cardinal Format) {
  const bool single = (Format & DT_SINGLELINE) != 0;
  const TMeasure m(Canvas, (Format & DT_EXPANDTABS) != 0);
  // Positions are worked in 64 bits (a rectangle may span more than 2^31 pixels) and held
  // within the Integer range where they are handed on; beyond it they lie off every surface.
  using detail::ToInteger;
  const Integer width = ToInteger(Int64{Rect.Right} - Rect.Left);
  const Integer lineHeight = Canvas.TextHeight(u"Xg");

  // ---- layout ----
  TTextLine all;
  if (Format & DT_NOPREFIX) {
    all.Text = Text;
    all.Under.assign(Text.size(), false);
  } else {
    all = StripPrefixes(Text, (Format & DT_HIDEPREFIX) != 0);
  }
  std::vector<TTextLine> lines;
  for (const TTextLine& p : SplitParagraphs(all, single)) {
    if ((Format & DT_WORDBREAK) && !single) {
      WrapParagraph(p, m, width, lines);
    } else {
      lines.push_back(p);
    }
  }
  if (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (TTextLine& l : lines) l = Ellipsis(l, m, width, Format);
  }
  const Int64 height64 = Int64{lineHeight} * static_cast<Int64>(lines.size());
  const Integer height = ToInteger(height64);

  if (Format & DT_CALCRECT) {
    Integer widest = 0;
    for (const TTextLine& l : lines) widest = std::max(widest, m.Width(l.Text));
    Rect.Right = ToInteger(Int64{Rect.Left} + widest);
    Rect.Bottom = ToInteger(Int64{Rect.Top} + height64);
    return height;
  }

  // ---- drawing ----
  const bool clip = (Format & DT_NOCLIP) == 0;
  const TRect box = NormalizedRect(Rect);
  Int64 y = Rect.Top;
  if (single && (Format & DT_VCENTER)) {
    y = Rect.Top + (Int64{Rect.Bottom} - Rect.Top - lineHeight) / 2;
  } else if (single && (Format & DT_BOTTOM)) {
    y = Int64{Rect.Bottom} - lineHeight;
  }
  const TPoint pen = Canvas.PenPos();
  detail::TBrushKeeper keep(Canvas);
  const bool opaque = Canvas.Brush().Style() != bsClear;
  const TColor back = Canvas.Brush().Color();
  const Integer ascent = detail::FontMetrics(Canvas.Font()).Ascent;
  for (const TTextLine& l : lines) {
    const Integer lw = m.Width(l.Text);
    Int64 x = Rect.Left;
    if (Format & DT_RIGHT) {
      x = Int64{Rect.Right} - lw;
    } else if (Format & DT_CENTER) {
      x = Rect.Left + (Int64{Rect.Right} - Rect.Left - lw) / 2;
    }
    auto fill = [&](Int64 L, Int64 T, Int64 R, Int64 B, TColor c) {
      TRect r{ToInteger(L), ToInteger(T), ToInteger(R), ToInteger(B)};
      if (clip) r = IntersectRect(r, box);
      if (r.Right <= r.Left || r.Bottom <= r.Top) return;
      Canvas.Brush().SetColor(c);
      Canvas.FillRect(r);
    };
    if (opaque) fill(x, y, x + lw, y + lineHeight, back);
    Canvas.Brush().SetStyle(bsClear);
    // Runs of text between tabs, each at its own offset.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= l.Text.size(); ++i) {
      if (i < l.Text.size() && !(l.Text[i] == u'\t' && m.Tab() > 0)) continue;
      if (i > start) {
        const String run = l.Text.substr(start, i - start);
        const Int64 rx64 = x + m.XAt(l.Text, start);
        const Integer rx = ToInteger(rx64);
        // A run or line that starts beyond the Integer range lies off every surface.
        if (rx != rx64 || ToInteger(y) != y) {
        } else if (clip) {
          Canvas.TextRect(box, rx, ToInteger(y), run);
        } else {
          Canvas.TextOut(rx, ToInteger(y), run);
        }
      }
      start = i + 1;
    }
    for (std::size_t i = 0; i < l.Text.size(); ++i) {
      if (!l.Under[i]) continue;
      const Int64 ux = x + m.XAt(l.Text, i);
      const Int64 uw = m.XAt(l.Text, i + 1) - (ux - x);
      fill(ux, y + ascent + 1, ux + uw, y + ascent + 2, Canvas.Font().Color());
    }
    Canvas.Brush().SetStyle(opaque ? bsSolid : bsClear);
    y += lineHeight;
  }
  Canvas.SetPenPos(pen);
  return height;
}

}  // namespace kyt
