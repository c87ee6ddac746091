#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/KYT_kytcolors.h"
#include "platform/classes/textfile.h"
#include "tests/core/filesys_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

namespace fs = std::filesystem;

// A palette of the given colours with a notice counter.
struct Palette {
  explicit Palette(std::initializer_list<TColor> cols = {}) {
    if (cols.size() > 0) {
      p.Resize(static_cast<Integer>(cols.size()));
      Integer i = 1;
      for (TColor c : cols) p.SetColorElem(i++, c);
    }
    p.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &p);
      ++notices;
    };
  }
  std::vector<TColor> Colors() const {
    std::vector<TColor> v;
    for (Integer i = 1; i <= p.Size(); ++i) v.push_back(p.ColorElem(i));
    return v;
  }
  TColorArray p;
  int notices = 0;
};

using test::TempDir;

// ---- construction, elements, size ---------------------------------------------------------------

TEST(ColorArray, NewPaletteHoldsTheRainbow) {
  TColorArray p;
  EXPECT_EQ(p.Size(), 1000);
  EXPECT_EQ(p.ColorElem(1), 0x00400020);
  EXPECT_EQ(p.ColorElem(100), 0x00800060);
  EXPECT_EQ(p.ColorElem(1000), 0x00000040);
  // the backup is taken at construction
  p.Fill(0x123456);
  p.Restore();
  EXPECT_EQ(p.ColorElem(100), 0x00800060);
}

TEST(ColorArray, ElementAccessIsClampedAndWritesOutsideAreIgnored) {
  Palette t({0x10, 0x20, 0x30});
  EXPECT_EQ(t.p.ColorElem(0), 0x10);
  EXPECT_EQ(t.p.ColorElem(-7), 0x10);
  EXPECT_EQ(t.p.ColorElem(t.p.Size() + 5), 0x30);
  t.p.SetColorElem(0, 0x99);
  t.p.SetColorElem(4, 0x99);
  EXPECT_EQ(t.notices, 0);
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{0x10, 0x20, 0x30}));
  t.p.SetColorElem(2, 0x99);
  EXPECT_EQ(t.notices, 1);
  EXPECT_EQ(t.p.ColorElem(2), 0x99);
}

TEST(ColorArray, ResizeTable) {
  Palette t({1, 2, 3});
  EXPECT_TRUE(t.p.Resize(3));
  EXPECT_EQ(t.notices, 0);
  EXPECT_FALSE(t.p.Resize(0));
  EXPECT_FALSE(t.p.Resize(-4));
  EXPECT_EQ(t.p.Size(), 3);
  EXPECT_TRUE(t.p.Resize(5));
  EXPECT_EQ(t.notices, 1);
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{1, 2, 3, 0, 0}));
  t.p.Restore();  // the backup grew with black positions as well
  EXPECT_EQ(t.p.Size(), 5);
  EXPECT_EQ(t.p.ColorElem(5), 0);
  t.p.SetSize(0);  // ignored
  t.p.SetSize(2);
  EXPECT_EQ(t.p.Size(), 2);
}

// ---- whole-palette operations
// --------------------------------------------------------------------

TEST(ColorArray, WholePaletteOperationsNotifyOnce) {
  struct Case {
    const char* name;
    std::function<void(TColorArray&)> op;
    std::vector<TColor> expected;
  };
  const TColor a = 0x00102030, b = 0x00FF0000, c = 0x000000FF;
  const std::vector<Case> cases = {
      {"Fill", [](TColorArray& p) { p.Fill(7); }, {7, 7, 7}},
      {"Mirror", [](TColorArray& p) { p.MirrorColors(); }, {c, b, a}},
      {"Invert", [](TColorArray& p) { p.InvertColors(); }, {0x00EFDFCF, 0x0000FFFF, 0x00FFFF00}},
      {"ReverseRGB", [](TColorArray& p) { p.ReverseRGB(); }, {0x00302010, c, b}},
      {"Restore", [](TColorArray& p) { p.Restore(); }, {4, 5, 6}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Palette t;
    // backup 4, 5, 6; current colours a, b, c
    t.p.Resize(3);
    for (Integer i = 1; i <= 3; ++i) t.p.SetColorElem(i, 3 + i);
    t.p.Backup();
    t.p.SetColorElem(1, a);
    t.p.SetColorElem(2, b);
    t.p.SetColorElem(3, c);
    t.notices = 0;
    cs.op(t.p);
    EXPECT_EQ(t.notices, 1);
    EXPECT_EQ(t.Colors(), cs.expected);
  }
  Palette t({1, 2});
  t.p.Backup();
  EXPECT_EQ(t.notices, 0);
}

TEST(ColorArray, FillByInterpolation) {
  Palette t;
  t.p.Resize(256);
  t.notices = 0;
  t.p.FillByInterpolation(0, {0x00FFFFFF});  // one colour: nothing, no notice
  EXPECT_EQ(t.notices, 0);
  EXPECT_EQ(t.p.ColorElem(1), 0x00400020);
  t.p.FillByInterpolation(0, {0, 0x00FFFFFF});
  EXPECT_EQ(t.notices, 1);
  // position i gets Trunc(255 * i / 256) in every channel
  for (Integer i : {1, 2, 128, 255, 256}) {
    SCOPED_TRACE(i);
    const Integer g = 255 * i / 256;
    EXPECT_EQ(t.p.ColorElem(i), g | (g << 8) | (g << 16));
  }
  // DiscreteLevels 2 over 10 positions, by hand: q = Round(i/5), a = Round(5q):
  // i = 1, 2 -> a = 0 (black), i = 3..7 -> a = 5 (ratio 0.5, Trunc(127.5) = 127),
  // i = 8..10 -> a = 10 (white)
  t.p.Resize(10);
  t.p.FillByInterpolation(2, {0, 0x00FFFFFF});
  const TColor g = 0x007F7F7F, w = 0x00FFFFFF;
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{0, 0, g, g, g, g, g, w, w, w}));
}

TEST(ColorArray, FillByInterpolationWithMoreGapsThanPositionsStaysInTheList) {
  // 5 positions, 11 colours, DiscreteLevels 1, by hand: i = 1, 2: q = 0, a = 0, k would be
  // Trunc(-10/5) = -2 and is kept at 0, ratio 0 -> first colour; i = 3..5: q = 1, a = 5,
  // k = Trunc(40/5) = 8, ratio 10 - 8 = 2 clamped to 1 -> colour 9 (counted from 0).
  Palette t;
  t.p.Resize(5);
  t.p.FillByInterpolation(1, ColorArray_Rainbow);
  const TColor f = ColorArray_Rainbow[0], l = ColorArray_Rainbow[9];
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{f, f, l, l, l}));
  t.p.Resize(1);
  t.p.FillByInterpolation(7, ColorArray_Contrast);  // a single position: no fault
  EXPECT_EQ(t.p.Size(), 1);
}

TEST(ColorArray, LogTransform) {
  Palette t({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  t.notices = 0;
  t.p.LogTransform(0);
  EXPECT_EQ(t.notices, 1);
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Gamma 1 (and above, clamped): j = Round(10 ln i / ln 10) + 1, at most 10, by hand:
  // i = 1..10 -> 1, 4, 6, 7, 8, 9, 9, 10, 11 -> 10, 11 -> 10
  t.p.LogTransform(3.0);
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{1, 4, 6, 7, 8, 9, 9, 10, 10, 10}));
  Palette one({42});
  one.p.LogTransform(1.0);
  EXPECT_EQ(one.Colors(), (std::vector<TColor>{42}));
  one.p.LogTransform(NAN);
  EXPECT_EQ(one.Colors(), (std::vector<TColor>{42}));
}

TEST(ColorArray, ColorToIndex) {
  Palette t({0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x123456, 0x00FFFFFF, 0x00FFFFFF,
             0x00FFFFFF, 0x123456});
  Double d = -1;
  EXPECT_EQ(t.p.ColorToIndex(0x123456, d), 5);
  EXPECT_EQ(d, 0.0);
  // nothing nearer than distance 1: position 1 and distance 1 (black against white)
  Palette w({0x00FFFFFF});
  EXPECT_EQ(w.p.ColorToIndex(0, d), 1);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(t.notices, 0);  // a search sends no notice
}

TEST(ColorArray, CopyFromAndIsEqual) {
  Palette src({10, 20, 30, 40, 50});
  Palette a({0, 0, 0, 0, 0, 0}), b({0, 0, 0, 0, 0, 0});
  a.notices = b.notices = 0;
  a.p.CopyFrom(&src.p, 2, 4, 3);
  b.p.CopyFrom(&src.p, 4, 2, 3);  // reversed range: the same positions
  EXPECT_EQ(a.Colors(), (std::vector<TColor>{0, 0, 20, 30, 40, 0}));
  EXPECT_TRUE(a.p.IsEqual(b.p));
  EXPECT_EQ(a.notices, 1);
  // clamped source range, destination past the end skipped
  a.p.CopyFrom(&src.p, -5, 99, 4);
  EXPECT_EQ(a.Colors(), (std::vector<TColor>{0, 0, 20, 10, 20, 30}));
  a.p.CopyFrom(&src.p, 1, 5, -2);  // positions 1..3 would go to -2..0: skipped
  EXPECT_EQ(a.Colors(), (std::vector<TColor>{40, 50, 20, 10, 20, 30}));
  a.notices = 0;
  a.p.CopyFrom(nullptr, 1, 2, 1);
  EXPECT_EQ(a.notices, 0);
  // copying within one palette moves the block intact
  Palette s({1, 2, 3, 4, 5});
  s.p.CopyFrom(&s.p, 1, 3, 2);
  EXPECT_EQ(s.Colors(), (std::vector<TColor>{1, 1, 2, 3, 5}));
  EXPECT_FALSE(a.p.IsEqual(src.p));
  Palette c({10, 20, 30, 40, 50});
  EXPECT_TRUE(c.p.IsEqual(src.p));
  c.p.Fill(1);
  c.p.Restore();  // c's own backup (rainbow colours) comes back
  EXPECT_FALSE(c.p.IsEqual(src.p));
}

TEST(ColorArray, AssignCopiesColoursAndBackupButNotTheHandler) {
  Palette src({1, 2, 3});
  src.p.Backup();
  src.p.SetColorElem(1, 9);
  Palette dst;
  dst.notices = 0;
  dst.p.Assign(&src.p);
  EXPECT_EQ(dst.notices, 0);
  EXPECT_EQ(dst.Colors(), (std::vector<TColor>{9, 2, 3}));
  dst.p.Restore();
  EXPECT_EQ(dst.Colors(), (std::vector<TColor>{1, 2, 3}));
  EXPECT_EQ(dst.notices, 1);  // its own handler stays

  Palette viaAssignTo;
  src.p.AssignTo(&viaAssignTo.p);
  EXPECT_EQ(viaAssignTo.Colors(), (std::vector<TColor>{9, 2, 3}));

  TComponent other;
  KYT_EXPECT_RAISES(dst.p.Assign(&other), EConvertError,
                    u"Cannot assign a TComponent to a TColorArray");
  KYT_EXPECT_RAISES(dst.p.AssignTo(&other), EConvertError,
                    u"Cannot assign a TColorArray to a TComponent");
}

// ---- text file
// ------------------------------------------------------------------------------------

TEST(ColorArrayFile, StoreWritesHeaderAndEightDigitLines) {
  TempDir dir;
  Palette t({0x00FF0000, TColor(0xFF00000F), 0x1A, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_TRUE(t.p.StoreOnFile(10, 2, dir.U("a.pal")));
  std::string expected = "2 10\r\n";
  expected += "FF00000F\r\n0000001A\r\n00000004\r\n00000005\r\n00000006\r\n00000007\r\n";
  expected += "00000008\r\n00000009\r\n0000000A\r\n";
  EXPECT_EQ(dir.Get("a.pal"), expected);
  EXPECT_TRUE(t.p.StoreOnFile(-3, 2, dir.U("b.pal")));
  EXPECT_EQ(dir.Get("b.pal"), "1 2\r\n00FF0000\r\nFF00000F\r\n");
}

TEST(ColorArrayFile, ReadTable) {
  struct Case {
    const char* name;
    std::string content;
    Integer sizeBefore;
    bool adjust;
    bool result;
    std::vector<TColor> colours;  // after the read
    int notices;
  };
  const std::vector<Case> cases = {
      {"five into three, no adjusting",
       "1 5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
       3,
       false,
       false,
       {0x77, 0x77, 0x77},
       1},
      {"five into three, adjusting",
       "1 5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
       3,
       true,
       true,
       {1, 2, 3, 4, 5},
       1 + 5 + 1},  // resize, five colours, end
      {"hex forms and LF lines",
       "\t1\n\n  3 junk\n$00FF00\n  1A\nb\n",
       3,
       false,
       true,
       {0x00FF00, 0x1A, 0xB},
       4},
      // a file cut short, or a line that holds no colour, changes nothing
      {"file ends early", "1 4\n00000011\n22\n", 4, false, false, {0x77, 0x77, 0x77, 0x77}, 0},
      {"file ends inside the last line", "1 2\n00000011\n000B", 2, true, false, {0x77, 0x77}, 0},
      // Python's '\n'.join(['1 2', '00000011', '$0000000B']) ends the last line with the file;
      // eight digits cannot be a line cut short (int('0000000B', 16) == 11)
      {"the last line ends with the file",
       "1 2\n00000011\n$0000000B",
       2,
       false,
       true,
       {0x11, 0xB},
       3},
      {"the last line ends with the file, blanks around it",
       "1 1\n\t000000FF  ",
       1,
       false,
       true,
       {0xFF},
       2},
      {"a line before the last ends with the file",
       "1 2\n00000011",
       2,
       false,
       false,
       {0x77, 0x77},
       0},
      {"an empty colour line", "1 2\n00000011\n\n", 2, false, false, {0x77, 0x77}, 0},
      {"a colour line without digits", "1 2\n00000011\nzz\n", 2, false, false, {0x77, 0x77}, 0},
      {"a colour beyond 32 bits", "1 1\n1FFFFFFFF\n", 1, false, false, {0x77}, 0},
      {"CR line ends (classic Mac OS), a CR LF among them",
       "1 3 c\r10\r20\r\n30\r",
       3,
       false,
       true,
       {0x10, 0x20, 0x30},
       4},
      {"a UTF-8 byte order mark (a file saved by an editor)",
       "\xEF\xBB\xBF"
       "1 2\r\n10\r\n20\r\n",
       2,
       false,
       true,
       {0x10, 0x20},
       3},
      // blanks around a colour and a comment after the header cost nothing, however long; a
      // colour line holds at most 255 characters between its blanks
      {"long blanks and comment",
       "1 1 " + std::string(100000, 'c') + "\r\n" + std::string(100000, ' ') + "$FF  \r\n",
       1,
       false,
       true,
       {0xFF},
       2},
      {"255 characters (TABs around a colour are passed over)",
       "1 1\n" + std::string(253, '\t') + "FF\n",
       1,
       false,
       true,
       {0xFF},
       2},
      {"a colour line beyond 255 characters",
       "1 1\n" + std::string(254, '\t') + "FF\n",
       1,
       false,
       false,
       {0x77},
       0},
      {"positions below 1 are read and dropped", "-1 2\n5\n6\n7\n8\n", 2, false, true, {7, 8}, 3},
      {"header only, first above last", "7 3\r\n", 3, false, true, {0x77, 0x77, 0x77}, 1},
      {"adjusting to a last position below 1 keeps the size",
       "3 0\n",
       2,
       true,
       true,
       {0x77, 0x77},
       1},
      {"empty file", "", 3, true, false, {0x77, 0x77, 0x77}, 0},
      {"one number only", "5\n", 3, true, false, {0x77, 0x77, 0x77}, 0},
      {"header not numbers", "a b\n1\n", 3, true, false, {0x77, 0x77, 0x77}, 0},
      // announced counts that the file cannot hold or that exceed 16,777,216 are refused
      // before anything is allocated or changed
      {"more than 16777216", "1 16777217\n1\n", 3, true, false, {0x77, 0x77, 0x77}, 0},
      {"count above 16777216 from a negative first",
       "-16777216 1\n1\n",
       3,
       false,
       false,
       {0x77, 0x77, 0x77},
       0},
      {"more lines than the file has bytes",
       "1 1000000\n1\n2\n",
       3,
       true,
       false,
       {0x77, 0x77, 0x77},
       0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put("r.pal", c.content);
    Palette t;
    t.p.Resize(c.sizeBefore);
    t.p.Fill(0x77);
    t.notices = 0;
    EXPECT_EQ(t.p.LoadFromFile(dir.U("r.pal"), c.adjust), c.result);
    EXPECT_EQ(t.Colors(), c.colours);
    EXPECT_EQ(t.notices, c.notices);
  }
}

TEST(ColorArrayFile, StoredRangeAboveTheSizeReadsBackAsNothing) {
  TempDir dir;
  Palette t({1, 2, 3});
  EXPECT_TRUE(t.p.StoreOnFile(7, 9, dir.U("e.pal")));
  EXPECT_EQ(dir.Get("e.pal"), "7 3\r\n");
  t.notices = 0;
  EXPECT_TRUE(t.p.LoadFromFile(dir.U("e.pal"), false));
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{1, 2, 3}));
  EXPECT_EQ(t.notices, 1);
}

TEST(ColorArrayFile, RoundTripThroughAnOpenFile) {
  TempDir dir;
  Palette a;
  a.p.Resize(40);
  a.p.FillByInterpolation(0, ColorArray_Geo1);
  a.p.SetColorElem(3, TColor(0xFF000005));
  TextFile f;
  f.AssignFile(dir.U("open.pal"));
  f.Rewrite();
  f.WriteLn(u"a line before the palette");
  EXPECT_TRUE(a.p.WriteToOpenTextFile(f, 1, 40));
  f.WriteLn(u"after");
  f.CloseFile();
  f.Reset();
  EXPECT_EQ(f.ReadLn(), u"a line before the palette");
  Palette b;
  EXPECT_TRUE(b.p.ReadFromOpenTextFile(f, true));
  EXPECT_EQ(f.ReadLn(), u"after");
  f.CloseFile();
  EXPECT_TRUE(b.p.IsEqual(a.p));
}

TEST(ColorArrayFile, FailuresAreReportedNotRaised) {
  TempDir dir;
  Palette t({1, 2, 3});
  EXPECT_FALSE(t.p.LoadFromFile(dir.U("missing.pal"), true));
  EXPECT_FALSE(t.p.StoreOnFile(1, 3, dir.U("no/such/dir/x.pal")));
  // a full disk: the write error is reported as failure
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(t.p.StoreOnFile(1, 3, u"/dev/full"));
  }
  TextFile closed;
  EXPECT_FALSE(t.p.WriteToOpenTextFile(closed, 1, 3));
  EXPECT_FALSE(t.p.ReadFromOpenTextFile(closed, true));
  EXPECT_EQ(t.Colors(), (std::vector<TColor>{1, 2, 3}));
}

}  // namespace
}  // namespace kyt
