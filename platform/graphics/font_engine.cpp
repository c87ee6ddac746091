#include "platform/graphics/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <unordered_map>

#include "platform/graphics/bitmap.h"

namespace kyt::detail {

namespace {

std::mutex g_lock;  // guards everything below

struct FaceKey {
  std::string File;
  int Index = 0;
  friend bool operator<(const FaceKey& a, const FaceKey& b) {
    return a.File != b.File ? a.File < b.File : a.Index < b.Index;
  }
};

// Rendered glyphs of one face at one size and rendering mode, by code point.
struct GlyphKey {
  FT_Face Face;
  Integer Em;
  bool Mono;
  friend bool operator<(const GlyphKey& a, const GlyphKey& b) {
    return std::tie(a.Face, a.Em, a.Mono) < std::tie(b.Face, b.Em, b.Mono);
  }
};
using GlyphTable = std::unordered_map<char32_t, std::shared_ptr<const TGlyphImage>>;
// Bounds of the glyph cache: a table that grows beyond kMaxGlyphs starts afresh, and so does the
// whole cache beyond kMaxTables sizes (layouts keep the images they hold).
constexpr std::size_t kMaxGlyphs = 4096, kMaxTables = 64;

struct Engine {
  FT_Library Lib = nullptr;
  std::map<FaceKey, FT_Face> Faces;
  std::map<std::string, FaceKey> Resolved;  // "family|bold|italic" -> file
  std::map<String, std::string> Families;   // font name -> family
  std::map<FT_Face, FT_UInt> SizeSet;       // the pixel size each face is set to
  std::map<GlyphKey, GlyphTable> Glyphs;
  Engine() {
    if (FT_Init_FreeType(&Lib) != 0) Lib = nullptr;
    FcInit();
  }
  ~Engine() {
    for (auto& f : Faces) FT_Done_Face(f.second);
    if (Lib != nullptr) FT_Done_FreeType(Lib);
    FcFini();
  }
};

Engine& TheEngine() {
  static Engine e;
  return e;
}

[[noreturn]] void Fail(const std::string& what) {
  throw EInvalidGraphicOperation(std::string_view("Font error: " + what));
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The Windows names the suite's code uses, and the family each stands for.
const char* AliasFamily(const std::string& lower) {
  static const std::pair<const char*, const char*> kAliases[] = {
      {"", "DejaVu Sans"},
      {"default", "DejaVu Sans"},
      {"ms sans serif", "DejaVu Sans"},
      {"arial", "DejaVu Sans"},
      {"tahoma", "DejaVu Sans"},
      {"segoe ui", "DejaVu Sans"},
      {"courier new", "DejaVu Sans Mono"},
      {"times new roman", "DejaVu Serif"}};
  for (const auto& a : kAliases)
    if (lower == a.first) return a.second;
  return nullptr;
}

// fontconfig's best file for a family and style; sets Family to the matched family name.
bool MatchFile(const std::string& family, bool bold, bool italic, FaceKey& key,
               std::string& matched) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (m == nullptr) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    key.File = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(m, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    key.Index = index;
    matched.clear();
    // A face may carry several family names; report the one asked for when it is among them.
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
      std::string f = reinterpret_cast<const char*>(fam);
      if (i == 0 || Lower(f) == Lower(family)) matched = f;
    }
  }
  FcPatternDestroy(m);
  return ok;
}

// The family a font name stands for (fontconfig's match when it carries that family name).
std::string ResolveFamily(const String& name) {
  const std::string utf8 = StringToUtf8(name);
  if (const char* a = AliasFamily(Lower(utf8))) return a;
  FaceKey key;
  std::string matched;
  if (MatchFile(utf8, false, false, key, matched) && Lower(matched) == Lower(utf8)) return matched;
  return "DejaVu Sans";
}

// ResolveFamily, once per name: fontconfig's matching is slow next to drawing a short text.
std::string FamilyFor(const String& name) {
  std::map<String, std::string>& known = TheEngine().Families;
  const auto it = known.find(name);
  if (it != known.end()) return it->second;
  if (known.size() > 1024) known.clear();
  return known.emplace(name, ResolveFamily(name)).first->second;
}

FT_Face FaceFor(const TFont& font) {
  Engine& e = TheEngine();
  if (e.Lib == nullptr) Fail("FreeType could not start");
  const std::string family = FamilyFor(font.Name());
  const bool bold = font.Style().Contains(fsBold), italic = font.Style().Contains(fsItalic);
  const std::string rkey = family + "|" + (bold ? "b" : "") + "|" + (italic ? "i" : "");
  auto it = e.Resolved.find(rkey);
  if (it == e.Resolved.end()) {
    FaceKey key;
    std::string matched;
    if (!MatchFile(family, bold, italic, key, matched)) Fail("no font file for \"" + family + "\"");
    it = e.Resolved.emplace(rkey, key).first;
  }
  auto f = e.Faces.find(it->second);
  if (f == e.Faces.end()) {
    FT_Face face = nullptr;
    if (FT_New_Face(e.Lib, it->second.File.c_str(), it->second.Index, &face) != 0)
      Fail("cannot read \"" + it->second.File + "\"");
    f = e.Faces.emplace(it->second, face).first;
  }
  return f->second;
}

// Design ascent and descent (font units), as the Windows metrics of the face give them.
void DesignMetrics(FT_Face face, int& asc, int& desc) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  } else {
    asc = face->ascender;
    desc = -face->descender;
  }
}

struct Sized {
  FT_Face Face;
  TFontMetrics M;
  Integer Em;
};

// Selects the font's pixel size: a negative height is the em height, a positive one the
// cell height (ascent + descent).
Sized SizeFace(const TFont& font) {
  FT_Face face = FaceFor(font);
  int asc = 0, desc = 0;
  DesignMetrics(face, asc, desc);
  const int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  // Heights beyond a million pixels give the largest em (below) all the same.
  const Integer height = std::clamp(font.Height(), -1000000, 1000000);
  Integer em = height < 0 ? -height : 0;
  auto up = [&](int v, Integer e) {
    return static_cast<Integer>(std::ceil(double(v) * e / upem - 1e-9));
  };
  if (height > 0) {
    // The largest em whose cell fits the height.
    em = static_cast<Integer>(std::lround(double(height) * upem / (asc + desc)));
    while (em > 1 && up(asc, em) + up(desc, em) > height) --em;
  }
  if (height == 0) em = 12;
  if (em < 1) em = 1;
  if (em > 4000) em = 4000;
  // Setting a size makes FreeType run the font's size program again at the next glyph: only
  // when it changes.
  FT_UInt& set = TheEngine().SizeSet[face];
  if (set != static_cast<FT_UInt>(em)) {
    set = 0;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) Fail("cannot size the font");
    set = static_cast<FT_UInt>(em);
  }
  Sized s{face, {}, em};
  s.M.Ascent = up(asc, em);
  s.M.Descent = up(desc, em);
  return s;
}

bool Mono(const TFont& font) {
  return font.Quality() == fqNonAntialiased || font.Quality() == fqDraft;
}

FT_Int32 LoadFlags(const TFont& font) {
  return FT_LOAD_DEFAULT | (Mono(font) ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
}

// UTF-16 to code points.
std::vector<char32_t> CodePoints(StringView s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      c = SurrogatePairCode(s[i], s[i + 1]);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

Integer AdvanceOf(FT_Face face, const TFont& font, char32_t c) {
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), LoadFlags(font)) != 0) return 0;
  return static_cast<Integer>((face->glyph->advance.x + 32) >> 6);
}

// The glyph of c in the sized face, rendered as RenderText renders an unrotated glyph, from the
// cache or rendered now.
const std::shared_ptr<const TGlyphImage>& GlyphOf(const Sized& s, const TFont& font, char32_t c) {
  Engine& e = TheEngine();
  const bool mono = Mono(font);
  const GlyphKey key{s.Face, s.Em, mono};
  auto t = e.Glyphs.find(key);
  if (t == e.Glyphs.end()) {
    if (e.Glyphs.size() >= kMaxTables) e.Glyphs.clear();
    t = e.Glyphs.emplace(key, GlyphTable()).first;
  }
  GlyphTable& table = t->second;
  const auto g = table.find(c);
  if (g != table.end()) return g->second;
  if (table.size() >= kMaxGlyphs) table.clear();
  auto img = std::make_shared<TGlyphImage>();
  FT_Set_Transform(s.Face, nullptr, nullptr);
  if (FT_Load_Glyph(s.Face, FT_Get_Char_Index(s.Face, c), LoadFlags(font)) == 0) {
    img->Advance = static_cast<Integer>((s.Face->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(s.Face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& b = s.Face->glyph->bitmap;
      img->Left = s.Face->glyph->bitmap_left;
      img->Top = s.Face->glyph->bitmap_top;
      img->Width = static_cast<Integer>(b.width);
      img->Rows = static_cast<Integer>(b.rows);
      img->Coverage.assign(static_cast<std::size_t>(b.width) * b.rows, 0);
      for (unsigned row = 0; row < b.rows; ++row) {
        const unsigned char* line = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;
        Byte* out = img->Coverage.data() + static_cast<std::size_t>(row) * b.width;
        for (unsigned col = 0; col < b.width; ++col) {
          if (b.pixel_mode == FT_PIXEL_MODE_MONO)
            out[col] = (line[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
          else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
            out[col] = line[col];
        }
      }
    }
  }
  return table.emplace(c, std::move(img)).first->second;
}

// The underline and strike-out bars the font asks for, in text coordinates: top (downwards
// from the cell top) and thickness, unrounded.
std::vector<std::pair<double, double>> BarsOf(const Sized& s, const TFont& font) {
  std::vector<std::pair<double, double>> bars;
  const double scale = double(s.Em) / (s.Face->units_per_EM > 0 ? s.Face->units_per_EM : 2048);
  if (font.Style().Contains(fsUnderline)) {
    const double pos = -s.Face->underline_position * scale;
    bars.push_back({s.M.Ascent + pos - s.Face->underline_thickness * scale / 2,
                    s.Face->underline_thickness * scale});
  }
  if (font.Style().Contains(fsStrikeOut)) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(s.Face, FT_SFNT_OS2));
    const double pos = os2 != nullptr ? os2->yStrikeoutPosition * scale : s.M.Ascent * 0.3;
    const double th =
        os2 != nullptr ? os2->yStrikeoutSize * scale : s.Face->underline_thickness * scale;
    bars.push_back({s.M.Ascent - pos, th});
  }
  return bars;
}

}  // namespace

TTextLayout LayoutText(const TFont& Font, StringView Text) {
  std::lock_guard<std::mutex> lock(g_lock);
  const Sized s = SizeFace(Font);
  TTextLayout out;
  out.Metrics = s.M;
  Int64 pen = 0;
  for (char32_t c : CodePoints(Text)) {
    const std::shared_ptr<const TGlyphImage>& g = GlyphOf(s, Font, c);
    if (!g->Coverage.empty()) out.Glyphs.push_back({g, pen + g->Left, s.M.Ascent - g->Top});
    pen += g->Advance;
  }
  out.Advance = pen;
  // A bar covers the pixels whose centres lie within it (as RenderText tests them).
  if (pen > 0)
    for (const auto& [v0, thick] : BarsOf(s, Font)) {
      const double t = std::max(1.0, std::round(thick)), top = std::round(v0);
      out.Bars.push_back({0, static_cast<Int64>(top), pen, static_cast<Int64>(top + t)});
    }
  return out;
}

TFontMetrics FontMetrics(const TFont& Font) {
  std::lock_guard<std::mutex> lock(g_lock);
  return SizeFace(Font).M;
}

Integer TextAdvance(const TFont& Font, StringView Text) {
  std::lock_guard<std::mutex> lock(g_lock);
  const Sized s = SizeFace(Font);
  Int64 w = 0;
  for (char32_t c : CodePoints(Text)) w += GlyphOf(s, Font, c)->Advance;
  return ToInteger(w);
}

void RenderText(const TFont& Font, StringView Text, const TDevRect& Within,
                const std::function<void(Int64, Int64, Byte)>& Plot) {
  if (Within.Empty()) return;
  std::lock_guard<std::mutex> lock(g_lock);
  Sized s = SizeFace(Font);
  const double a = Font.Orientation() / 10.0 * std::numbers::pi / 180.0;
  const double ca = std::cos(a), sa = std::sin(a);
  const bool rotated = (Font.Orientation() % 3600) != 0;
  // Screen directions: along the base line (ca, -sa), "down" in the text (sa, ca).
  const auto toScreen = [&](double u, double v, double& x, double& y) {
    x = u * ca + v * sa;
    y = -u * sa + v * ca;
  };
  // Every glyph's pixels lie within this distance of its pen point: the face's bounding box
  // scaled to the size, plus a margin for hinting and rounding.
  const double scale = double(s.Em) / (s.Face->units_per_EM > 0 ? s.Face->units_per_EM : 2048);
  const FT_BBox& fb = s.Face->bbox;
  const double reach = scale * std::max(std::hypot(std::max(std::abs(fb.xMin), std::abs(fb.xMax)),
                                                   std::max(std::abs(fb.yMin), std::abs(fb.yMax))),
                                        double(s.Face->units_per_EM)) +
                       4;
  auto misses = [&](double x, double y) {
    return x + reach < double(Within.Left) || x - reach > double(Within.Right) ||
           y + reach < double(Within.Top) || y - reach > double(Within.Bottom);
  };
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(ca * 65536.0));
  m.xy = static_cast<FT_Fixed>(std::lround(-sa * 65536.0));
  m.yx = static_cast<FT_Fixed>(std::lround(sa * 65536.0));
  m.yy = static_cast<FT_Fixed>(std::lround(ca * 65536.0));
  const bool mono = Mono(Font);
  Int64 pen = 0;  // advance along the base line, whole pixels
  for (char32_t c : CodePoints(Text)) {
    const Integer adv = [&] {
      FT_Set_Transform(s.Face, nullptr, nullptr);
      return AdvanceOf(s.Face, Font, c);
    }();
    double ox = 0, oy = 0;
    toScreen(double(pen), s.M.Ascent, ox, oy);
    const double fx = std::floor(ox), fy = std::floor(oy);
    pen += adv;
    CountWork(1);
    if (misses(ox, oy)) continue;
    FT_Vector delta;
    delta.x = static_cast<FT_Pos>(std::lround((ox - fx) * 64));
    delta.y = static_cast<FT_Pos>(std::lround(-(oy - fy) * 64));
    FT_Set_Transform(s.Face, rotated ? &m : nullptr, &delta);
    if (FT_Load_Glyph(s.Face, FT_Get_Char_Index(s.Face, c),
                      LoadFlags(Font) | (rotated ? FT_LOAD_NO_HINTING : 0)) == 0 &&
        FT_Render_Glyph(s.Face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& b = s.Face->glyph->bitmap;
      const Int64 left = static_cast<Int64>(fx) + s.Face->glyph->bitmap_left;
      const Int64 top = static_cast<Int64>(fy) - s.Face->glyph->bitmap_top;
      // The rows and columns of the glyph's bitmap within Within.
      const Int64 r0 = std::max<Int64>(0, Within.Top - top),
                  r1 = std::min<Int64>(b.rows, Within.Bottom - top);
      const Int64 c0 = std::max<Int64>(0, Within.Left - left),
                  c1 = std::min<Int64>(b.width, Within.Right - left);
      if (r0 < r1 && c0 < c1)
        CountWork(static_cast<std::uint64_t>(r1 - r0) * static_cast<std::uint64_t>(c1 - c0));
      for (Int64 row = r0; row < r1; ++row) {
        const unsigned char* line = b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch;
        for (Int64 col = c0; col < c1; ++col) {
          Byte cov = 0;
          if (b.pixel_mode == FT_PIXEL_MODE_MONO)
            cov = (line[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
          else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
            cov = line[col];
          if (cov != 0) Plot(left + col, top + row, cov);
        }
      }
    }
  }
  FT_Set_Transform(s.Face, nullptr, nullptr);
  // Underline and strike-out: bars along the base line, in text coordinates (u along the
  // line, v downwards from the cell top), drawn by testing the pixel centres within Within.
  if (pen <= 0) return;
  for (const auto& [v0, thick] : BarsOf(s, Font)) {
    const double t = std::max(1.0, std::round(thick));
    const double top = std::round(v0);
    double xs[4], ys[4];
    const double us[4] = {0, double(pen), double(pen), 0}, vs[4] = {top, top, top + t, top + t};
    for (int i = 0; i < 4; ++i) toScreen(us[i], vs[i], xs[i], ys[i]);
    auto bound = [](double v, Int64 lo, Int64 hi) {
      return static_cast<Int64>(std::clamp(v, double(lo), double(hi)));
    };
    const Int64 x0 = bound(std::floor(*std::min_element(xs, xs + 4)), Within.Left, Within.Right);
    const Int64 x1 = bound(std::ceil(*std::max_element(xs, xs + 4)) + 1, Within.Left, Within.Right);
    const Int64 y0 = bound(std::floor(*std::min_element(ys, ys + 4)), Within.Top, Within.Bottom);
    const Int64 y1 = bound(std::ceil(*std::max_element(ys, ys + 4)) + 1, Within.Top, Within.Bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    CountWork(static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0));
    for (Int64 y = y0; y < y1; ++y)
      for (Int64 x = x0; x < x1; ++x) {
        // Back to text coordinates (inverse rotation).
        const double px = double(x) + 0.5, py = double(y) + 0.5;
        const double u = px * ca - py * sa, v = px * sa + py * ca;
        if (u >= 0 && u < double(pen) && v >= top && v < top + t) Plot(x, y, 255);
      }
  }
}

std::vector<String> InstalledFontFamilies() {
  std::lock_guard<std::mutex> lock(g_lock);
  TheEngine();
  std::vector<String> names = {u"MS Sans Serif", u"Arial",       u"Tahoma",
                               u"Segoe UI",      u"Courier New", u"Times New Roman"};
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  if (fs != nullptr) {
    for (int i = 0; i < fs->nfont; ++i) {
      FcChar8* fam = nullptr;
      for (int k = 0; FcPatternGetString(fs->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        names.push_back(Utf8ToString(reinterpret_cast<const char*>(fam)));
    }
    FcFontSetDestroy(fs);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  std::sort(names.begin(), names.end(),
            [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const String& a, const String& b) { return SameText(a, b); }),
              names.end());
  return names;
}

String ResolvedFontFamily(const String& Name) {
  std::lock_guard<std::mutex> lock(g_lock);
  TheEngine();
  return Utf8ToString(FamilyFor(Name));
}

bool ResolvedFontIsTrueType(const String& Name) {
  std::lock_guard<std::mutex> lock(g_lock);
  TFont f;
  f.SetName(Name);
  const char* format = FT_Get_Font_Format(FaceFor(f));
  return format != nullptr && std::string(format) == "TrueType";
}

}  // namespace kyt::detail
