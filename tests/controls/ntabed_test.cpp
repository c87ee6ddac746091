// The table editor's model: binding, properties, notifications, cell editing, clipboard texts
// and the table commands, all without painting (the editors here have no window).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "controls/KYT_ntabed.h"
#include "controls/ntabed/ntabed_clip.h"
#include "core/KYT_stringl.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Opens the grid's edit hooks to the tests.
class TProbe : public TNTabEd {
 public:
  using TNTabEd::GetEditText;
  using TNTabEd::SetEditText;
  using TNTabEd::TNTabEd;
  // The layout updates of the column widths.
  Integer WidthChanges = 0;

 protected:
  void ColWidthsChanged() override {
    ++WidthChanges;
    TNTabEd::ColWidthsChanged();
  }
};

std::string U8(const String& s) {
  return StringToUtf8(s);
}

// Writes the eight notifications (and OnPaste) of an editor into a log.
struct TRecorder {
  std::vector<std::string> Log;
  void Attach(TNTabEd& E) {
    auto rec = [this](const char* Name) {
      return [this, Name](TObject*) { Log.emplace_back(Name); };
    };
    E.OnChange = rec("Change");
    E.OnHeadingChanged = rec("Heading");
    E.OnAttributeChanged = rec("Attrib");
    E.OnLayoutChanged = rec("Layout");
    E.OnCellStateChanged = rec("CellStates");
    E.OnEmptyStChanged = rec("EmptyStates");
    E.OnSelectionChanged = rec("Selection");
    E.OnChangeSetup = rec("Setup");
    E.OnPaste = rec("Paste");
  }
  std::vector<std::string> Take() { return std::exchange(Log, {}); }
};

using Strings = std::vector<std::string>;

class NTabEdModel : public testing_util::ControlsTest {};

// ---- construction -------------------------------------------------------------------------

TEST_F(NTabEdModel, ANewEditorShowsThreeColumnsAndFourRowsWithTheAttributeColumn) {
  TNTabEd e;
  EXPECT_EQ(e.NrOfColumns(), 3);
  EXPECT_EQ(e.NrOfRows(), 4);
  EXPECT_EQ(e.ColCount(), 5);  // row names, row attributes, 3 data columns
  EXPECT_EQ(e.RowCount(), 5);  // column names, 4 data rows
  EXPECT_EQ(e.FixedCols(), 2);
  EXPECT_EQ(e.FixedRows(), 1);
  EXPECT_TRUE(e.AttribRowVisible());
  EXPECT_FALSE(e.AttribColVisible());
  EXPECT_EQ(e.TCustomGrid::ColWidths(0), 80);
  EXPECT_EQ(e.TCustomGrid::ColWidths(1), 32);
  EXPECT_EQ(e.ColWidths(-1), 32);
  EXPECT_EQ(e.ColWidths(0), 80);
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(e.Precision(c), 3);
  EXPECT_EQ(U8(AnsiToString(e.ColName(2).View())), "C-2");
  EXPECT_EQ(U8(AnsiToString(e.RowName(4).View())), "R-4");
  EXPECT_EQ(e.NumWidth(), 1);
  EXPECT_TRUE(e.AutoAdvance());
  EXPECT_EQ(e.AutoAdvanceDir(), orVert);
  EXPECT_EQ(e.NomEditDropDownCount(), 8);
  EXPECT_EQ(e.PopupDMask(), 0x7FFFFFFF);
  EXPECT_EQ(e.PopupHMask(), 0x7FFFFFFF);
  EXPECT_EQ(e.ColorNormal(), TColor(0x002000));
  EXPECT_EQ(e.ColorRangeSelBG(), TColor(0xF8E8E0));
  EXPECT_EQ(e.ColorBackground(), clWindow);
  EXPECT_EQ(e.Color(), clWindow);
  EXPECT_EQ(e.FixedColor(), clBtnFace);
  EXPECT_TRUE(e.ClipboardUseFullPrec());
  EXPECT_FALSE(e.DataReadOnly());
  ASSERT_NE(e.HeadingEditor(), nullptr);
  ASSERT_NE(e.CommentEditor(), nullptr);
  EXPECT_FALSE(e.HeadingEditor()->Visible());
  EXPECT_EQ(e.HeadingEditor()->Owner(), &e);
  EXPECT_EQ(e.CommentEditor()->Parent(), &e);
}

TEST_F(NTabEdModel, PopupMenusAreBuiltWithTheirNamesCaptionsAndStates) {
  TNTabEd e;
  TPopupMenu& d = e.DataPopup();
  EXPECT_EQ(U8(d.Name()), "PopupDTAction");
  EXPECT_EQ(d.Alignment(), paLeft);
  ASSERT_EQ(d.Items().Count(), 13);
  const char* captions[13] = {"Mark as type A",
                              "Mark as type B",
                              "Unmark type A",
                              "Unmark type B",
                              "Unmark All",
                              "Clear",
                              "Copy",
                              "Paste",
                              "Extract from Clipboard",
                              "Data Read-Only",
                              "Select All",
                              "Toggle Empty State",
                              "Reset All Empty States"};
  for (Integer i = 0; i < 13; ++i) {
    SCOPED_TRACE(i + 1);
    TMenuItem* it = d.Items().Items(i);
    EXPECT_EQ(U8(it->Name()), "DIt" + std::to_string(i + 1));
    EXPECT_EQ(U8(it->Caption()), captions[i]);
    EXPECT_EQ(it->Enabled(), i != 7) << "only Paste starts disabled";
    EXPECT_TRUE(it->Visible());
    EXPECT_EQ(it->Count(), i < 4 ? 4 : 0);
    EXPECT_EQ(U8(AnsiToString(e.PopupDCaptions(i + 1).View())), captions[i]);
  }
  const char* prefixes[4] = {"M1It", "M2It", "U1It", "U2It"};
  const char* sub[4] = {"Range", "Column", "Row", "All"};
  for (Integer m = 0; m < 4; ++m)
    for (Integer k = 0; k < 4; ++k) {
      TMenuItem* it = d.Items().Items(m)->Items(k);
      EXPECT_EQ(U8(it->Name()), prefixes[m] + std::to_string(k + 1));
      EXPECT_EQ(U8(it->Caption()), sub[k]);
      EXPECT_TRUE(it->Enabled());
    }
  TPopupMenu& h = e.HeadingPopup();
  EXPECT_EQ(U8(h.Name()), "PopupHTAction");
  const char* hc[5] = {"Edit Heading", "Change Precision", "Select..", "Insert..", "Delete.."};
  ASSERT_EQ(h.Items().Count(), 5);
  for (Integer i = 0; i < 5; ++i) {
    EXPECT_EQ(U8(h.Items().Items(i)->Name()), "HIt" + std::to_string(i + 1));
    EXPECT_EQ(U8(h.Items().Items(i)->Caption()), hc[i]);
  }
  // Masks: bit (item - 1) switches the item.
  e.SetPopupDMask(0x7FFFFFFF & ~(64 | 4096));
  EXPECT_FALSE(d.Items().Items(6)->Visible());
  EXPECT_FALSE(d.Items().Items(12)->Enabled());
  EXPECT_TRUE(d.Items().Items(5)->Visible());
  e.SetPopupHMask(1 | 4);
  EXPECT_TRUE(h.Items().Items(0)->Enabled());
  EXPECT_FALSE(h.Items().Items(1)->Enabled());
  EXPECT_TRUE(h.Items().Items(2)->Enabled());
  // Captions: cut to 50 characters; the mark and unmark captions go to both submenus.
  e.SetPopupDCaptions(7, TDTNameStr(std::string(60, 'x')));
  EXPECT_EQ(d.Items().Items(6)->Caption().size(), 50u);
  e.SetPopupMCaptions(2, TDTNameStr("Spalte"));
  EXPECT_EQ(U8(d.Items().Items(1)->Items(1)->Caption()), "Spalte");
  EXPECT_EQ(U8(d.Items().Items(0)->Items(1)->Caption()), "Spalte");
  e.SetPopupUCaptions(4, TDTNameStr("Alle"));
  EXPECT_EQ(U8(d.Items().Items(3)->Items(3)->Caption()), "Alle");
  EXPECT_EQ(U8(AnsiToString(e.PopupUCaptions(4).View())), "Alle");
  EXPECT_EQ(e.PopupHCaptions(6).Length(), 0u);
  // Opening the data popup enables Paste only after a copy.
  e.PopupMenuDLoadPopup(nullptr);
  EXPECT_FALSE(d.Items().Items(7)->Enabled());
  e.PopupMenuClickCopy(nullptr);
  e.PopupMenuDLoadPopup(nullptr);
  EXPECT_TRUE(d.Items().Items(7)->Enabled());
  e.SetDataReadOnly(true);
  e.PopupMenuDLoadPopup(nullptr);
  EXPECT_FALSE(d.Items().Items(7)->Enabled());
  EXPECT_FALSE(d.Items().Items(5)->Enabled());
  EXPECT_FALSE(d.Items().Items(8)->Enabled());
}

TEST_F(NTabEdModel, TheEditorAsksForTheTabKey) {
  TNTabEd e;
  TGridOptions opt = e.Options();
  EXPECT_TRUE(opt.Contains(goTabs));
  opt.Exclude(goTabs);
  e.SetOptions(opt);
  EXPECT_NE(e.Perform(WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  EXPECT_NE(e.Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, 0) << "the grid's answer stays";
}

// ---- clipboard texts ----------------------------------------------------------------------

struct CopyCase {
  const char* Name;
  // Cells of a 2 x 2 block at table (1, 1): values and states, row by row.
  Double V[2][2];
  Byte S[2][2];
  ShortInt Places;
  bool FullPrec;
  const char* Expected;
};

TEST_F(NTabEdModel, CopyWritesOneLinePerRowWithTabsAndCrLf) {
  // Worked by hand: strff(x, 1, d) is the fixed form with d decimals (halves away from zero);
  // strff(x, 25, -1) is a blank (x >= 0) or a minus, one digit, a point, 25 - 9 = 16 decimals,
  // "E", the exponent's sign and four digits; strff(x, 1, -1) is the same form at its minimum
  // of 10 characters (1 decimal). A line starts with a blank before its first cell, so a
  // positive first number in the exponent form follows two blanks.
  const CopyCase cases[] = {
      {"the 2 x 2 example",
       {{1.5, 2}, {9, 4}},
       {{0, 0}, {1, 0}},
       2,
       false,
       " 1.50\t2.00\r\n ####\t4.00\r\n"},
      {"an empty cell holding a number",
       {{1, 7}, {3, 4}},
       {{0, 2}, {0, 64}},
       1,
       false,
       " 1.0\t####\r\n 3.0\t4.0\r\n"},
      {"no decimals", {{2.5, -0.5}, {10, 0}}, {{0, 0}, {0, 0}}, 0, false, " 3\t-1\r\n 10\t0\r\n"},
      {"exponent form",
       {{1, -250}, {0.5, 3}},
       {{0, 0}, {0, 0}},
       -1,
       false,
       "  1.0E+0000\t-2.5E+0002\r\n  5.0E-0001\t 3.0E+0000\r\n"},
      {"full precision",
       {{1.5, -2}, {0, 1e-3}},
       {{0, 0}, {3, 0}},
       2,
       true,
       "  1.5000000000000000E+0000\t-2.0000000000000000E+0000\r\n ####\t "
       "1.0000000000000000E-0003\r\n"},
      // -0 keeps its sign, so that it reads back as -0 (the exponent form's own text for 0 has a
      // blank in the sign's place).
      {"full precision of both zeros",
       {{0.0, -0.0}, {-0.0, 0.0}},
       {{0, 0}, {0, 0}},
       2,
       true,
       "  0.0000000000000000E+0000\t-0.0000000000000000E+0000\r\n "
       "-0.0000000000000000E+0000\t 0.0000000000000000E+0000\r\n"},
  };
  for (const CopyCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    e.SetClipboardUseFullPrec(k.FullPrec);
    for (Integer c = 1; c <= 2; ++c) {
      e.SetPrecision(c, k.Places);
      for (Integer r = 1; r <= 2; ++r) {
        e.SetElem(c, r, k.V[r - 1][c - 1]);
        e.SetCellState(c, r, k.S[r - 1][c - 1]);
      }
    }
    e.SetSelection({2, 1, 3, 2});  // table columns 1..2, rows 1..2
    e.PopupMenuClickCopy(nullptr);
    EXPECT_EQ(U8(Clipboard().AsText()), k.Expected);
  }
}

// The text Copy writes, against the same text put together cell by cell from strff on random
// blocks: numbers of every magnitude (halves, subnormals, NaN and the infinities among them),
// marked and empty cells, every decimals setting including the exponent forms and columns
// without a setting, with and without full precision.
TEST(NTabEdClipboardText, SameAsTheCellTextsPutTogether) {
  std::mt19937_64 rng(31);
  const Double special[] = {0.0,
                            -0.0,
                            2.5,
                            -0.125,
                            999.9995,
                            1e300,
                            -1e-300,
                            std::numeric_limits<Double>::denorm_min(),
                            std::numeric_limits<Double>::max(),
                            std::numeric_limits<Double>::quiet_NaN(),
                            std::numeric_limits<Double>::infinity(),
                            -std::numeric_limits<Double>::infinity()};
  for (int round = 0; round < 40; ++round) {
    const auto nc = static_cast<Integer>(1 + rng() % 9), nr = static_cast<Integer>(1 + rng() % 12);
    TDataTable t;
    t.Resize(nc, nr);
    for (Integer c = 1; c <= nc; ++c)
      for (Integer r = 1; r <= nr; ++r) {
        Double v = 0;
        switch (rng() % 4) {
          case 0:
            v = special[rng() % std::size(special)];
            break;
          case 1:  // a half: q * 2^-n
            v = std::ldexp(static_cast<Double>(rng() % 100000), -static_cast<int>(rng() % 12));
            break;
          default: {
            std::uint64_t bits = rng();
            if (rng() % 4 != 0)
              bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | ((980 + rng() % 100) << 52);
            std::memcpy(&v, &bits, sizeof v);
          }
        }
        t.SetElem(c, r, v);
        // states 1 and 2 mark the cell; 64 is another bit that does not
        const Byte states[] = {0, 0, 0, 1, 2, 3, 64};
        t.SetCellState(c, r, states[rng() % std::size(states)]);
      }
    // settings -3..8 for some of the columns; the others default to 3 decimals
    std::vector<ShortInt> places(static_cast<std::size_t>(rng() % (nc + 1)));
    for (ShortInt& p : places) p = static_cast<ShortInt>(static_cast<int>(rng() % 12) - 3);
    const Integer c1 = static_cast<Integer>(1 + rng() % nc),
                  c2 = c1 + static_cast<Integer>(rng() % (nc - c1 + 1));
    const Integer r1 = static_cast<Integer>(1 + rng() % nr),
                  r2 = r1 + static_cast<Integer>(rng() % (nr - r1 + 1));
    for (const bool full : {false, true}) {
      String expected;
      for (Integer r = r1; r <= r2; ++r) {
        for (Integer c = c1; c <= c2; ++c) {
          expected += c == c1 ? u" " : u"\t";
          const auto k = static_cast<std::size_t>(c - 1);
          const Double v = t.Elem(c, r);
          if ((t.CellState(c, r) & 3) != 0)
            expected += u"####";
          else if (full && v == 0 && std::signbit(v))
            expected += u"-0.0000000000000000E+0000";  // strff's 0 with the sign of -0
          else
            expected += full ? strff(v, 25, -1) : strff(v, 1, k < places.size() ? places[k] : 3);
        }
        expected += u"\r\n";
      }
      ASSERT_EQ(U8(ntabed::ClipboardText(t, places, c1, r1, c2, r2, full)), U8(expected))
          << "round " << round << (full ? " full precision" : "");
    }
  }
}

// The scan of a prepared text's bytes reads what the scan of its characters reads, on random
// texts of numbers in every form the scanner knows (signs, points, open, long and too large
// exponents, lone points and signs, words, cell words, commas, the minus sign U+2212) run
// together or apart, over several lines, with blanks or TAB-separated fields.
TEST(NTabEdClipboardText, ByteScanReadsAsTheCharacterScan) {
  std::vector<std::string> pieces = {"0",
                                     "7",
                                     "123",
                                     "-4",
                                     "+5",
                                     ".",
                                     "-.5",
                                     "5.",
                                     "1.25",
                                     "1e5",
                                     "1E-5",
                                     "2e",
                                     "3e+",
                                     "1e4200",
                                     "1e4201",
                                     "1e-400",
                                     "4e004199",
                                     "1e400",
                                     "2.5e-320",
                                     "nan",
                                     "inf",
                                     "x",
                                     "1,5",
                                     "-",
                                     "+",
                                     "0.5e+3",
                                     "1e-0",
                                     "99999999999999999999999",
                                     "-INF",
                                     "+Infinity",
                                     "NaN",
                                     "####",
                                     "#N/A",
                                     "infinit",
                                     "\xe2\x88\x92"
                                     "7"};
  // A long mantissa under a long exponent: 1 to from_chars, but the scanner stops taking the
  // exponent's digits past 4200.
  pieces.push_back("0." + std::string(4300, '0') + "1e4301");
  const std::vector<std::string> gaps = {" ", "  ", "\t", "\r\n", "\n", ",", "", " \t "};
  std::mt19937_64 rng(77);
  struct TRead {
    Integer I, J;
    std::uint64_t Bits;
    ntabed::TClipCell Kind;
    bool operator==(const TRead&) const = default;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = static_cast<int>(rng() % 12); n >= 0; --n)
      text += pieces[rng() % pieces.size()] + gaps[rng() % gaps.size()];
    const String chars = Utf8ToString(text);
    std::string bytes;
    ASSERT_TRUE(ntabed::PrepareClipBytes(chars, true, bytes));
    std::vector<TRead> byBytes, byChars;
    auto recorder = [](std::vector<TRead>& Reads) {
      return [&Reads](Integer i, Integer j, Double v, ntabed::TClipCell Kind) {
        Reads.push_back({i, j, std::bit_cast<std::uint64_t>(v), Kind});
      };
    };
    const ntabed::TClipScan a = ntabed::ScanClipText(std::string_view(bytes), recorder(byBytes));
    const ntabed::TClipScan b =
        ntabed::ScanClipText(ntabed::PrepareClipText(chars, true), recorder(byChars));
    ASSERT_TRUE(byBytes == byChars) << text;
    ASSERT_EQ(std::tie(a.Found, a.MaxCol, a.MaxRow, a.NCols, a.NRows),
              std::tie(b.Found, b.MaxCol, b.MaxRow, b.NCols, b.NRows))
        << text;
  }
}

// Plain decimals, the common numbers of a clipboard text, read to the bit as from_chars reads
// them: 1 to 20 digits with the point anywhere, signs, around 2^53 (9007199254740993 is not a
// double: from_chars rounds it to even), and texts the short reading must leave to from_chars.
TEST(NTabEdClipboardText, PlainDecimalsReadAsFromChars) {
  auto check = [](const std::string& Number, char Next) {
    const std::string text = Number + Next + "7 ";
    Double want = -1;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), want);
    Integer p = 1;
    Double got = -2;
    const bool read = ntabed::detail::PlainNumber(text, p, got);
    ASSERT_TRUE(read) << Number;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << Number;
    EXPECT_EQ(p, r.ptr - text.data() + 1) << Number;
  };
  for (const char* n : {"0",
                        "-0",
                        "-0.000",
                        "007.50",
                        "9007199254740992",
                        "9007199254740993",
                        "-9007199254740993",
                        "900719925474099.3",
                        "0.9007199254740993",
                        "1234567890123456789",
                        "12345678901234567890",
                        "0.1",
                        "-123.456",
                        "5.",
                        "-.5",
                        ".5",
                        "1e5",
                        "1.5E-3",
                        "4.9e-324",
                        "0.0000000000000000001"})
    for (const char next : {' ', '\n'}) check(n, next);
  std::mt19937_64 rng(2026);
  for (int round = 0; round < 20000; ++round) {
    const int digits = 1 + static_cast<int>(rng() % 20);
    std::string n = rng() % 3 == 0 ? "-" : "";
    const int point = static_cast<int>(rng() % (digits + 1));  // digits before the point
    for (int k = 0; k < digits; ++k) {
      if (k == point && k > 0) n += '.';
      n += static_cast<char>('0' + rng() % 10);
    }
    check(n, rng() % 2 == 0 ? ' ' : '\n');
  }
  // What the short reading leaves: nothing read where from_chars reads nothing either.
  for (const char* text : {"- ", "-x ", "1.5", "1.5x ", "1,5 ", "+1 "}) {
    Integer p = 1;
    Double v = 0;
    EXPECT_FALSE(ntabed::detail::PlainNumber(text, p, v)) << text;
    EXPECT_EQ(p, 1) << text;
  }
}

// The prepared bytes, written out by hand where runs of 16 characters are turned at once, and
// otherwise against the prepared characters over random texts of every character the preparing
// changes, a lone CR and CR LF across the runs' edges, and characters beyond ASCII anywhere
// (which refuse the byte form).
TEST(NTabEdClipboardText, PreparedBytesOfLongTexts) {
  struct Case {
    const char* Text;
    bool Comma;
    const char* Prepared;
  };
  const Case Cases[] = {
      // A text with TABs keeps them and its decimal commas.
      {"1.5\t2,5\t3\t4\t5\t6\t7\t8\t9", true, "1.5\t2,5\t3\t4\t5\t6\t7\t8\t9 "},
      {"1.5\t2,5\t3\t4\t5\t6\t7\t8\t9", false, "1.5\t2,5\t3\t4\t5\t6\t7\t8\t9 "},
      // Without TABs the separating comma becomes a blank.
      {"1.5 2,5 3 4 5 6 7 8 9 10", true, "1.5 2 5 3 4 5 6 7 8 9 10 "},
      {"1.5 2,5 3 4 5 6 7 8 9 10", false, "1.5 2,5 3 4 5 6 7 8 9 10 "},
      // CR LF as the 16th and 17th characters, a lone CR in the next run.
      {"123456789012345\r\n1\r2\t3 4 5 6 7 8 9 0 1", true,
       "123456789012345\n1\n2\t3 4 5 6 7 8 9 0 1 "},
      // The minus sign U+2212 in a run of 16 characters: '-'.
      {"1 2 3 4 5 6 7 \xe2\x88\x92"
       "8 9 10 11",
       true, "1 2 3 4 5 6 7 -8 9 10 11 "},
  };
  for (const Case& c : Cases) {
    std::string bytes;
    ASSERT_TRUE(ntabed::PrepareClipBytes(Utf8ToString(c.Text), c.Comma, bytes)) << c.Text;
    EXPECT_EQ(bytes, c.Prepared) << c.Text;
  }
  const std::u16string alphabet = u"0123456789.-+eE x\t,\r\n\u2212\u00e9\u4e2d";
  std::mt19937_64 rng(5);
  for (int round = 0; round < 2000; ++round) {
    String text;
    const std::size_t length = rng() % 80;
    // Mostly ASCII: one text in four may hold a character beyond it, one in eight a TAB.
    const std::size_t letters = alphabet.size() - (round % 4 == 0 ? 0 : 2);
    for (std::size_t k = 0; k < length; ++k) {
      const Char ch = alphabet[rng() % letters];
      if (ch != u'\t' || round % 8 == 1) text += ch;
    }
    for (const bool comma : {false, true}) {
      std::string bytes;
      const String chars = ntabed::PrepareClipText(text, comma);
      const bool ascii = std::all_of(text.begin(), text.end(),
                                     [](Char ch) { return ch < 0x80 || ch == u'\u2212'; });
      ASSERT_EQ(ntabed::PrepareClipBytes(text, comma, bytes), ascii) << StringToUtf8(text);
      if (ascii) {
        ASSERT_EQ(Utf8ToString(bytes), chars) << StringToUtf8(text);
      }
      // The rules, character by character: line ends become LF, U+2212 a minus, the comma a
      // blank when it separates and the text has no TAB; a blank at the end.
      const bool tabs = text.find(u'\t') != String::npos;
      String want;
      for (std::size_t k = 0; k < text.size(); ++k) {
        const Char ch = text[k];
        if (ch == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') continue;
        want += ch == u'\r'                      ? u'\n'
                : ch == u'\u2212'                ? u'-'
                : (ch == u',' && comma && !tabs) ? u' '
                                                 : ch;
      }
      ASSERT_EQ(chars, want + u" ") << StringToUtf8(text);
    }
  }
}

struct ExtractCase {
  const char* Name;
  const char16_t* Text;
  // Expected values of table rows 1..3 x columns 1..3 afterwards (the table starts at 0).
  Double Cells[3][3];
  TGridRect Selection;  // grid coordinates, from table cell (1, 1) = grid (2, 1)
  bool SizeFound;
  Integer NCols, NRows;
};

TEST_F(NTabEdModel, ExtractReadsNumbersFromAnyTextAndCountsTheBlock) {
  // By hand from the scanning rule: a comma separates numbers when extracting but belongs to the
  // number when counting; a line end (LF, CR LF or CR) ends a row, also right after a number;
  // NRows is 1 plus the line ends met after the first number; NCols the largest count of
  // numbers on a line closed by a line end.
  const ExtractCase cases[] = {
      {"a comma inside a number",
       u"1,5",
       {{1, 5, 0}, {0, 0, 0}, {0, 0, 0}},
       {2, 1, 3, 1},
       true,
       1,
       1},
      {"CR LF lines",
       u" 1\t2\t3\r\n 4\t5\t6\r\n",
       {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}},
       {2, 1, 4, 2},
       true,
       3,
       3},
      {"LF lines", u"1 2\n3 4\n", {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}, {2, 1, 3, 2}, true, 2, 3},
      {"CR lines", u"1 2\r3 4\r", {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}, {2, 1, 3, 2}, true, 2, 3},
      {"LF right after each number",
       u"1\n2\n3",
       {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
       {2, 1, 2, 3},
       true,
       1,
       3},
      {"a blank line",
       u"1\r\n\r\n2\r\n",
       {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}},
       {2, 1, 2, 3},
       true,
       1,
       4},
      {"a lone minus", u"7 - 8", {{7, 0, 8}, {0, 0, 0}, {0, 0, 0}}, {2, 1, 4, 1}, true, 1, 1},
      {"exponents and signs",
       u"x=2e3; y=-1.5E-1\n+.5",
       {{2000, -0.15, 0}, {0.5, 0, 0}, {0, 0, 0}},
       {2, 1, 3, 2},
       true,
       2,
       2},
      {"no number", u"abc", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {2, 1, 2, 1}, false, 1, 1},
      // Characters beyond ASCII are not numbers: "1 ", "2", line end, "3", "4".
      {"characters beyond ASCII",
       u"1 \u00b52\r\n3\u00e94",
       {{1, 2, 0}, {3, 4, 0}, {0, 0, 0}},
       {2, 1, 3, 2},
       true,
       2,
       2},
  };
  for (const ExtractCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    e.SetCellState(1, 1, 64);
    Clipboard().SetAsText(k.Text);
    Integer nc = 0, nr = 0;
    EXPECT_EQ(e.GetClipMatrixSize(nc, nr), k.SizeFound);
    EXPECT_EQ(nc, k.NCols);
    EXPECT_EQ(nr, k.NRows);
    e.SetSelection({2, 1, 2, 1});
    e.PopupMenuClickExtClip(nullptr);
    for (Integer r = 1; r <= 3; ++r)
      for (Integer c = 1; c <= 3; ++c)
        EXPECT_DOUBLE_EQ(e.Elem(c, r), k.Cells[r - 1][c - 1]) << c << "," << r;
    EXPECT_EQ(e.CellState(1, 1), 64) << "states stay";
    EXPECT_EQ(e.Selection(), k.Selection);
  }
}

TEST_F(NTabEdModel, WithoutTextTheClipboardGivesNothing) {
  TNTabEd e;
  Clipboard().Clear();
  Integer nc = 5, nr = 5;
  EXPECT_FALSE(e.GetClipMatrixSize(nc, nr));
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(nr, 1);
  TRecorder rec;
  rec.Attach(e);
  e.PopupMenuClickExtClip(nullptr);
  EXPECT_TRUE(rec.Log.empty());
}

TEST_F(NTabEdModel, PastesClampToTheValueRangeAndIgnoreCellsBeyondTheTable) {
  TNTabEd e;
  e.SetVRangeLow(-1);
  e.SetVRangeHigh(10);
  Clipboard().SetAsText(u"-5 5 50 60\r\n");
  e.SetSelection({3, 4, 3, 4});  // table (2, 4): the last row
  e.PopupMenuClickExtClip(nullptr);
  EXPECT_EQ(e.Elem(2, 4), -1);
  EXPECT_EQ(e.Elem(3, 4), 5);
  EXPECT_EQ(e.Elem(1, 4), 0);
  // Internal paste: copy of a 2 x 1 block with states, pasted at the last column.
  e.SetElem(1, 1, 3);
  e.SetCellState(2, 1, 128);
  e.SetSelection({2, 1, 3, 1});
  e.PopupMenuClickCopy(nullptr);
  e.SetVRangeHigh(2);
  e.SetSelection({4, 2, 4, 2});
  TRecorder rec;
  rec.Attach(e);
  e.PopupMenuClickPaste(nullptr);
  EXPECT_EQ(e.Elem(3, 2), 2) << "3 clamped to the high bound";
  EXPECT_EQ(e.CellState(3, 2), 0);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "CellStates", "Paste"}));
  // The pasted block ends at the table's last column (grid column 4).
  EXPECT_EQ(e.Selection(), (TGridRect{4, 2, 4, 2}));
}

// A block larger than the room left leaves the selection and the current cell on the table's
// last column and row, so that the next Copy writes only table cells (no invented zeros).
TEST_F(NTabEdModel, APasteBeyondTheTableSelectsOnlyTableCells) {
  // 4 columns (grid 2..5) x 5 rows (grid 1..5); the block starts at table cell (2, 3).
  String wide;  // 11 numbers on a line: 1 .. 11
  for (int k = 1; k <= 11; ++k) wide += IntToStr(k) + u"\t";
  String tall;  // 60,000 lines
  for (int k = 1; k <= 60000; ++k) tall += u"7\r\n";
  struct Case {
    const char* Name;
    String Text;
    TGridRect Selection;
    const char* Copied;  // the Copy of that selection (2 decimals)
  };
  const Case cases[] = {
      {"11 columns", wide + u"\r\n", {3, 3, 5, 3}, " 1.00\t2.00\t3.00\r\n"},
      {"60,000 rows", tall, {3, 3, 3, 5}, " 7.00\r\n 7.00\r\n 7.00\r\n"},
      {"both",
       wide + u"\r\n" + tall,
       {3, 3, 5, 5},
       " 1.00\t2.00\t3.00\r\n 7.00\t0.00\t0.00\r\n 7.00\t0.00\t0.00\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    e.Redimension(4, 5);
    for (Integer c = 1; c <= 4; ++c) e.SetPrecision(c, 2);
    e.SetClipboardUseFullPrec(false);
    Clipboard().SetAsText(k.Text);
    e.SetSelection({3, 3, 3, 3});
    e.PopupMenuClickExtClip(nullptr);
    EXPECT_EQ(e.Selection(), k.Selection);
    EXPECT_EQ((TGridCoord{e.Col(), e.Row()}), k.Selection.BottomRight());
    e.PopupMenuClickCopy(nullptr);
    EXPECT_EQ(U8(Clipboard().AsText()), k.Copied);
  }
  // The editor's own Paste of its whole table (4 x 5) at table cell (2, 3).
  TNTabEd e;
  e.Redimension(4, 5);
  for (Integer c = 1; c <= 4; ++c) e.SetPrecision(c, 0);
  e.SetClipboardUseFullPrec(false);
  for (Integer c = 1; c <= 4; ++c)
    for (Integer r = 1; r <= 5; ++r) e.SetElem(c, r, 10 * r + c);
  e.PopupMenuClickSelAll(nullptr);
  e.PopupMenuClickCopy(nullptr);
  e.SetSelection({3, 3, 3, 3});
  e.PopupMenuClickPaste(nullptr);
  EXPECT_EQ(e.Selection(), (TGridRect{3, 3, 5, 5}));
  EXPECT_EQ((TGridCoord{e.Col(), e.Row()}), (TGridCoord{5, 5}));
  e.PopupMenuClickCopy(nullptr);
  // Table cells (2..4, 3..5) now hold the copy's cells (1..3, 1..3): 10 r + c.
  EXPECT_EQ(U8(Clipboard().AsText()), " 11\t12\t13\r\n 21\t22\t23\r\n 31\t32\t33\r\n");
}

// Copy then Extract gives every cell back in its column: a number as the same Double (17
// significant digits with full precision), NaN and the infinities by name, and a cell that
// Copy writes as "####" (invalid or empty) as an invalid cell, its old value kept.
TEST_F(NTabEdModel, CopyThenExtractGivesEveryCellBackInItsColumn) {
  constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  const Double v[4][4] = {
      {kNaN, 21.125, 31.125, 41.125},  // the reported row: the NaN used to be skipped
      {0.1, 1.0 / 3, -kInf, kInf},
      {std::numeric_limits<Double>::denorm_min(), std::numeric_limits<Double>::max(), -1e-300,
       0.30000000000000004},
      {-0.0, -std::numeric_limits<Double>::max(), -std::numeric_limits<Double>::denorm_min(), 0.0}};
  const Byte st[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 2, 64}, {0, 0, 0, 0}};
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full precision" : "3 decimals, first row only");
    TNTabEd from, to;
    from.Redimension(4, 4);
    to.Redimension(4, 4);
    from.SetClipboardUseFullPrec(full);
    for (Integer c = 1; c <= 4; ++c)
      for (Integer r = 1; r <= 4; ++r) {
        from.SetElem(c, r, v[r - 1][c - 1]);
        from.SetCellState(c, r, st[r - 1][c - 1]);
        to.SetElem(c, r, -7);
      }
    // 3 decimals write 21.125 as itself but not 1/3: only the first row goes round then.
    const Integer rows = full ? 4 : 1;
    from.SetSelection({2, 1, 5, rows});
    from.PopupMenuClickCopy(nullptr);
    TRecorder rec;
    rec.Attach(to);
    to.SetSelection({2, 1, 2, 1});
    to.PopupMenuClickExtClip(nullptr);
    EXPECT_EQ(to.Selection(), (TGridRect{2, 1, 5, rows}));
    EXPECT_EQ(rec.Take(),
              full ? (Strings{"Change", "CellStates", "Paste"}) : (Strings{"Change", "Paste"}));
    for (Integer r = 1; r <= rows; ++r)
      for (Integer c = 1; c <= 4; ++c) {
        SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
        const Double want = v[r - 1][c - 1];
        if ((st[r - 1][c - 1] & 3) != 0) {
          EXPECT_EQ(to.CellState(c, r), 1) << "####: invalid";
          EXPECT_EQ(to.Elem(c, r), -7) << "value kept";
        } else if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(to.Elem(c, r)));
          EXPECT_EQ(to.CellState(c, r), 0);
        } else {
          // To the bit: -0 is not 0.
          EXPECT_EQ(std::bit_cast<std::uint64_t>(to.Elem(c, r)), std::bit_cast<std::uint64_t>(want))
              << to.Elem(c, r) << " for " << want;
          EXPECT_EQ(to.CellState(c, r), 0);
        }
      }
  }
}

// The words are cells only as words of their own; GetClipMatrixSize counts them as cells too.
// "INFINITY" and "-nan" are spellings of the infinity and NaN as other programs write them.
TEST_F(NTabEdModel, ExtractTakesTheCopyWordsOnlyAsWholeWords) {
  constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  struct Case {
    const char16_t* Text;
    std::vector<Double> Row;  // table row 1 from column 1 (-7: untouched)
    Byte State2;              // state of table cell (2, 1)
    Integer NCols;
  };
  const Case cases[] = {
      {u"NAN\t5\r\n", {kNaN, 5, -7}, 0, 2},
      {u"1 #### 3\r\n", {1, -7, 3}, 1, 3},
      {u"-INF\tINF\n", {-kInf, kInf, -7}, 0, 2},
      {u"BANANA 1 xNAN NANx 2\r\n", {1, 2, -7}, 0, 2},
      {u"##### ### 4 INFINITY\r\n", {4, kInf, -7}, 0, 2},
      {u"4 INFINITYx -nan\r\n", {4, kNaN, -7}, 0, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(U8(k.Text));
    TNTabEd e;
    for (Integer c = 1; c <= 3; ++c) e.SetElem(c, 1, -7);
    Clipboard().SetAsText(k.Text);
    Integer nc = 0, nr = 0;
    EXPECT_TRUE(e.GetClipMatrixSize(nc, nr));
    EXPECT_EQ(nc, k.NCols);
    EXPECT_EQ(nr, 2);
    e.SetSelection({2, 1, 2, 1});
    e.PopupMenuClickExtClip(nullptr);
    for (Integer c = 1; c <= 3; ++c) {
      const Double want = k.Row[static_cast<std::size_t>(c - 1)];
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(e.Elem(c, 1))) << c;
      else
        EXPECT_EQ(e.Elem(c, 1), want) << c;
    }
    EXPECT_EQ(e.CellState(2, 1), k.State2);
  }
}

// Text that other programs put on the clipboard keeps every column: in a text with TABs each
// field is one cell, whatever it holds. The values are those Python's float() gives for each
// field (the comma read as a decimal point, U+2212 as '-'); a field float() refuses marks its
// cell invalid (value kept), an empty field leaves the cell as it was. The texts:
// - LibreOffice Calc 7.4.7, a sheet exported as text with TAB, "formatted as shown" (what Calc
//   copies): 1, empty, 3, =NA(), =1/0, abc, -2.5 / empty, 1234567.125, 0.000001, =SQRT(-1),
//   -0 (Calc writes 0), 1E+300, and the empty cell that closes the used range;
// - the same with a German number format (decimal comma), with Windows' CR LF;
// - pandas 1.5.3, DataFrame.to_csv(sep='\t', index=False) (the text of to_clipboard): a header,
//   NaN as an empty field, inf, -inf, -0.0;
// - numpy 1.24.2, savetxt(delimiter='\t', fmt='%g');
// - the spellings R, Julia and C write (NaN, Inf, -Inf, NA, -nan, Infinity);
// - the typeset minus U+2212, a trailing TAB, lone CR lines, an empty line, text around numbers.
// Text without TABs keeps the blank rule: blanks and commas separate the numbers, and the words
// stand as cells of their own.
TEST_F(NTabEdModel, ExtractKeepsTheColumnsOfTextFromOtherPrograms) {
  constexpr Double kNaN = std::numeric_limits<Double>::quiet_NaN();
  constexpr Double kInf = std::numeric_limits<Double>::infinity();
  // A cell afterwards: a value (state 0), K kept (-7, state 0) or X invalid (-7, state 1).
  struct Cell {
    char Kind;  // 'v', 'K', 'X'
    Double Value;
  };
  const Cell K{'K', -7}, X{'X', -7};
  auto V = [](Double v) { return Cell{'v', v}; };
  struct Case {
    const char* Name;
    const char16_t* Text;
    std::vector<std::vector<Cell>> Rows;  // from table cell (1, 1)
    Integer NCols, NRows;                 // GetClipMatrixSize
  };
  const Case cases[] = {
      {"LibreOffice Calc",
       u"1\t\t3\t#N/A\t#DIV/0!\tabc\t-2.5\n\t1234567.125\t0.000001\tErr:502\t0\t1E+300\t\n",
       {{V(1), K, V(3), X, X, X, V(-2.5)}, {K, V(1234567.125), V(1e-6), X, V(0), V(1e300), K}},
       7,
       3},
      {"LibreOffice Calc, German, CR LF", u"1,50\t-2,25\r\n", {{V(1.5), V(-2.25)}}, 2, 2},
      {"pandas",
       u"a\tb\tc\n1.5\tinf\t-0.0025\n\t-inf\t3.0\n-0.0\t2.0\t\n",
       {{X, X, X}, {V(1.5), V(kInf), V(-0.0025)}, {K, V(-kInf), V(3)}, {V(-0.0), V(2), K}},
       3,
       5},
      {"numpy",
       u"nan\tinf\t-inf\n1.25\t-0\t7\n",
       {{V(kNaN), V(kInf), V(-kInf)}, {V(1.25), V(-0.0), V(7)}},
       3,
       3},
      {"R, Julia and C spellings",
       u"NaN\tInf\t-Inf\tNA\t-nan\n+NAN\tInfinity\t-INFINITY\tiNf\t+inf\n",
       {{V(kNaN), V(kInf), V(-kInf), X, V(kNaN)}, {V(kNaN), V(kInf), V(-kInf), V(kInf), V(kInf)}},
       5,
       3},
      {"minus sign U+2212",
       u"\u22125\t\u22121.5e\u22123\t\u2212inf\r\n",
       {{V(-5), V(-1.5e-3), V(-kInf)}},
       3,
       2},
      // With the point as the decimal separator, commas grouping the whole part in threes
      // group thousands (pandas' thousands=','); one comma otherwise is a decimal comma, as
      // before; any other use of commas is no number.
      {"thousands of an English spreadsheet",
       u"1,234\t-12,345.5\t1,234,567\t1,5\t1,2,3\t12,34\t1,234.5.6\n",
       {{V(1234), V(-12345.5), V(1234567), V(1.5), X, V(12.34), X}},
       7,
       2},
      // Beyond the largest Double (1.7976931348623157e308): the infinity of its sign, never
      // 1.7e308; 1.5e308 lies within.
      {"beyond the Doubles", u"1E400\t-1e999\t1.5E308\n", {{V(kInf), V(-kInf), V(1.5e308)}}, 3, 2},
      {"beyond the Doubles without TABs", u"1E400 -2E308\n", {{V(kInf), V(-kInf)}}, 2, 2},
      {"trailing TABs and lone CR lines", u"1\t\r\t2\t\r", {{V(1), K}, {K, V(2), K}}, 3, 3},
      {"an empty line between rows", u"1\t2\n\n3\t4", {{V(1), V(2)}, {K}, {V(3), V(4)}}, 2, 3},
      {"blanks around fields, text around numbers",
       u" 1.50 \t  \t12 kg\t1 2\t$5\t5%\n",
       {{V(1.5), K, X, X, X, X}},
       6,
       2},
      {"Copy's own text",
       u" 1.50\t####\r\n NAN\t-INF\r\n",
       {{V(1.5), X}, {V(kNaN), V(-kInf)}},
       2,
       3},
      // The counting keeps the comma in its number: "2,5" is one number on the first line.
      {"no TAB: the blank rule",
       u"1 2,5\n nan  -Infinity x \u22123\n",
       {{V(1), V(2), V(5)}, {V(kNaN), V(-kInf), V(-3)}},
       3,
       3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    e.Redimension(7, 5);
    for (Integer c = 1; c <= 7; ++c)
      for (Integer r = 1; r <= 5; ++r) e.SetElem(c, r, -7);
    Clipboard().SetAsText(k.Text);
    Integer nc = 0, nr = 0;
    EXPECT_TRUE(e.GetClipMatrixSize(nc, nr));
    EXPECT_EQ(nc, k.NCols);
    EXPECT_EQ(nr, k.NRows);
    e.SetSelection({2, 1, 2, 1});
    e.PopupMenuClickExtClip(nullptr);
    std::size_t widest = 0;
    for (const auto& row : k.Rows) widest = std::max(widest, row.size());
    EXPECT_EQ(e.Selection(), (TGridRect{2, 1, 1 + static_cast<Integer>(widest),
                                        static_cast<Integer>(k.Rows.size())}));
    for (Integer r = 1; r <= 5; ++r)
      for (Integer c = 1; c <= 7; ++c) {
        SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
        const auto ri = static_cast<std::size_t>(r - 1), ci = static_cast<std::size_t>(c - 1);
        const Cell want = ri < k.Rows.size() && ci < k.Rows[ri].size() ? k.Rows[ri][ci] : K;
        EXPECT_EQ(e.CellState(c, r), want.Kind == 'X' ? 1 : 0);
        const Double got = e.Elem(c, r);
        if (std::isnan(want.Value))
          EXPECT_TRUE(std::isnan(got)) << got;
        else
          EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want.Value))
              << got << " for " << want.Value;
      }
  }
  // Empty fields alone write nothing: GetClipMatrixSize finds no block (1 x 1), and Extract
  // leaves the cells and selects the empty block.
  TNTabEd e;
  e.SetElem(1, 1, -7);
  Clipboard().SetAsText(u"\t\n");
  Integer nc = 0, nr = 0;
  EXPECT_FALSE(e.GetClipMatrixSize(nc, nr));
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(nr, 1);
  e.SetSelection({2, 1, 2, 1});
  e.PopupMenuClickExtClip(nullptr);
  EXPECT_EQ(e.Elem(1, 1), -7);
  EXPECT_EQ(e.CellState(1, 1), 0);
  EXPECT_EQ(e.Selection(), (TGridRect{2, 1, 3, 1}));
}

// A number extracted into a cell marked invalid (bit 1) or empty (bit 2) is the cell's value:
// the marks go, the other bits stay, and OnCellStateChanged reports it once; a "####" still
// marks its cell invalid.
TEST_F(NTabEdModel, ExtractedNumbersTakeTheInvalidAndEmptyMarksOff) {
  TNTabEd e;
  e.Redimension(4, 2);
  e.SetCellState(1, 1, 1);
  e.SetCellState(2, 1, 2);
  e.SetCellState(3, 1, 64 | 3);
  int stateEvents = 0;
  e.OnCellStateChanged = [&](TObject*) { ++stateEvents; };
  Clipboard().SetAsText(u"5\t6\t7\t####\n");
  e.SetSelection({2, 1, 2, 1});
  e.PopupMenuClickExtClip(nullptr);
  const struct {
    Integer Col;
    Double Value;
    Byte State;
  } want[] = {{1, 5, 0}, {2, 6, 0}, {3, 7, 64}, {4, 0, 1}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.Col);
    EXPECT_EQ(e.Elem(w.Col, 1), w.Value);
    EXPECT_EQ(e.CellState(w.Col, 1), w.State);
  }
  EXPECT_TRUE(e.IsNumber(1, 1));
  EXPECT_FALSE(e.IsEmpty(2, 1));
  EXPECT_EQ(stateEvents, 1);
}

// ---- editing ------------------------------------------------------------------------------

struct EditCase {
  const char* Name;
  TMScaleType Scale;
  Integer IdPos;  // position of identifier "low" (-1: none); "mid" is always at 1
  Double Low, High;
  const char16_t* Text;
  Double Value;
  Byte State;
};

TEST_F(NTabEdModel, AnEditedTextBecomesAValueAndAState) {
  // Every cell starts with value 7 and state 195 (marks A and B, invalid, empty).
  const EditCase cases[] = {
      {"decimal comma", stInterval, -1, 0, 0, u"1,5", 1.5, 192},
      {"blanks around an exponent", stRatio, -1, 0, 0, u"  2e3 ", 2000, 192},
      {"no number keeps the value", stInterval, -1, 0, 0, u"abc", 7, 195},
      {"an empty text", stInterval, -1, 0, 0, u"", 7, 195},
      {"beyond the Double range", stInterval, -1, 0, 0, u"1e999", 7, 195},
      {"identifier in any case", stNominal, 0, 0, 0, u"LoW", 0, 0},
      {"an integer without identifier", stNominal, -1, 0, 0, u"12", 12, 192},
      {"a negative integer", stOrdinal, -1, 0, 0, u"-5", -5, 192},
      {"neither identifier nor integer", stNominal, 0, 0, 0, u"12x", 7, 195},
      {"an integer beyond 32 bits", stNominal, -1, 0, 0, u"99999999999", 7, 195},
      {"low 1 and high 0", stInterval, -1, 1, 0, u"5", 0, 192},
      {"low 1 and high 0 below", stInterval, -1, 1, 0, u"-3", 0, 192},
      {"the rounded high bound", stOrdinal, 12, -2.6, 9.5, u"low", 10, 0},
      {"the rounded low bound", stOrdinal, -1, -2.6, 9.5, u"-7", -3, 192},
      {"a plain clamp", stInterval, -1, -2.6, 9.5, u"-7", -2.6, 192},
  };
  for (const EditCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TProbe e;
    e.Data->SetMScaleType(1, k.Scale);
    if (k.IdPos >= 0) e.Data->SetNominalID(1, k.IdPos, TNominalIDStr("low"));
    e.Data->SetNominalID(1, 1, TNominalIDStr("mid"));
    e.SetElem(1, 2, 7);
    // Marked A and B (64, 128), invalid (1) and empty (2): a number takes the last two off.
    e.SetCellState(1, 2, 195);
    e.SetVRangeLow(k.Low);
    e.SetVRangeHigh(k.High);
    std::vector<std::string> seen;
    e.OnSetEditText = [&seen](TObject*, Integer c, Integer r, const String& v) {
      seen.push_back(std::to_string(c) + "," + std::to_string(r) + " " + U8(v));
    };
    EXPECT_NO_THROW(e.SetEditText(2, 2, k.Text));  // grid (2, 2) = table (1, 2)
    EXPECT_DOUBLE_EQ(e.Data->NumericData()->Elem(1, 2), k.Value);
    EXPECT_EQ(e.CellState(1, 2), k.State);
    EXPECT_EQ(seen, (Strings{"2,2 " + U8(k.Text)}));
  }
}

// A text with a character the code page lacks names no identifier: "\u4E2D" is not the
// identifier "?" (it was taken as it), the cell is invalid and keeps its value.
TEST_F(NTabEdModel, ATextBeyondTheCodePageNamesNoIdentifier) {
  TProbe e;
  e.Data->SetMScaleType(1, stNominal);
  e.Data->SetNominalID(1, 0, TNominalIDStr("?"));
  e.Data->SetNominalID(1, 1, TNominalIDStr("a?"));
  e.SetElem(1, 2, 7);
  e.SetCellState(1, 2, 195);
  for (const char16_t* Text : {u"\u4E2D", u"a\U0001F600"}) {
    EXPECT_NO_THROW(e.SetEditText(2, 2, Text));
    EXPECT_DOUBLE_EQ(e.Data->NumericData()->Elem(1, 2), 7);
    EXPECT_EQ(e.CellState(1, 2), 195);
  }
  e.SetEditText(2, 2, u"A?");  // what the code page holds is still found, in any case
  EXPECT_DOUBLE_EQ(e.Data->NumericData()->Elem(1, 2), 1);
}

TEST_F(NTabEdModel, TheEditTextShowsIdentifiersOrTheFormattedValue) {
  TProbe e;
  e.Data->SetMScaleType(2, stNominal);
  e.Data->SetNominalID(2, 3, TNominalIDStr("red"));
  e.SetElem(2, 1, 3);
  e.SetElem(2, 2, 4);
  e.SetElem(1, 1, 2.5);
  e.SetCellState(1, 1, 1);  // the state is not consulted
  EXPECT_EQ(U8(e.GetEditText(3, 1)), "red");
  EXPECT_EQ(U8(e.GetEditText(3, 2)), "4");
  EXPECT_EQ(U8(e.GetEditText(2, 1)), U8(FormatData(2.5, 1, 3)));
  e.OnGetEditText = [](TObject*, Integer, Integer, String& v) { v += u"!"; };
  EXPECT_EQ(U8(e.GetEditText(3, 1)), "red!");
  TStringList items;
  e.Data->SetNominalID(2, 0, TNominalIDStr("zero"));
  e.Data->SetNominalID(2, 150, TNominalIDStr("last"));
  e.ColumnsGetPickListItems(3, 1, items);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(U8(items.Strings(0)), "zero");
  EXPECT_EQ(U8(items.Strings(1)), "red");
  EXPECT_EQ(U8(items.Strings(2)), "last");
}

// ---- notifications ------------------------------------------------------------------------

TEST_F(NTabEdModel, SuppressionStopsNotificationsUntilSwitchedOff) {
  TNTabEd e;
  TRecorder rec;
  rec.Attach(e);
  e.SetColName(1, TDTNameStr("a"));
  e.SetColAttrib(1, 3);
  e.SetPrecision(1, 2);
  e.SetIsEmpty(1, 1, true);
  e.SetElemMarkedA(1, 1, true);
  EXPECT_EQ(rec.Take(), (Strings{"Heading", "Attrib", "Layout", "EmptyStates", "CellStates"}));
  e.SetSuppressPaint(true);
  e.SetColName(1, TDTNameStr("b"));
  e.SetElem(1, 1, 5);
  e.MarkAllElemsB();
  e.ChangedSelection();
  EXPECT_TRUE(rec.Take().empty());
  e.SetSuppressPaint(false);
  EXPECT_TRUE(rec.Take().empty()) << "switching off repaints only";
  e.SetElem(1, 1, 6);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "Change"})) << "the table raises twice per write";
}

TEST_F(NTabEdModel, EachCommandNotifiesOnce) {
  struct Case {
    const char* Name;
    std::function<void(TNTabEd&)> Run;
    Strings Expected;
  };
  const Case cases[] = {
      {"clear", [](TNTabEd& e) { e.PopupMenuClickClear(nullptr); }, {"Change", "CellStates"}},
      {"mark range", [](TNTabEd& e) { e.PopupMenuClickMarkARange(nullptr); }, {"CellStates"}},
      {"unmark all", [](TNTabEd& e) { e.PopupMenuClickUnMarkAll(nullptr); }, {"CellStates"}},
      {"toggle empty", [](TNTabEd& e) { e.PopupMenuClickEmptyCells(nullptr); }, {"EmptyStates"}},
      {"reset empty",
       [](TNTabEd& e) { e.PopupMenuClickResetEmptyStates(nullptr); },
       {"EmptyStates"}},
      {"select all", [](TNTabEd& e) { e.PopupMenuClickSelAll(nullptr); }, {"Selection"}},
      {"read-only", [](TNTabEd& e) { e.PopupMenuClickEdit(nullptr); }, {"Setup"}},
      {"redimension", [](TNTabEd& e) { e.Redimension(6, 7); }, {"Setup"}},
      {"columns", [](TNTabEd& e) { e.SetNrOfColumns(5); }, {"Setup"}},
      {"rows", [](TNTabEd& e) { e.SetNrOfRows(2); }, {"Setup"}},
      {"extract",
       [](TNTabEd& e) {
         Clipboard().SetAsText(u"1 2 3\r\n4 5 6\r\n");
         e.PopupMenuClickExtClip(nullptr);
       },
       {"Change", "Paste"}},
      {"invert", [](TNTabEd& e) { e.InvertCellStates(64); }, {"CellStates"}},
      {"exchange marks", [](TNTabEd& e) { e.ExchangeMarkings(); }, {"CellStates"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    e.SetSelection({2, 1, 3, 3});
    TRecorder rec;
    rec.Attach(e);
    k.Run(e);
    EXPECT_EQ(rec.Take(), k.Expected);
  }
}

TEST_F(NTabEdModel, PropertyWritesFireTheirOwnNotification) {
  // Which event each property write fires (none when the value of a "when changed" property
  // stays), and what the write stores.
  struct Case {
    const char* Name;
    std::function<void(TNTabEd&)> Run;
    Strings Expected;
  };
  const Case cases[] = {
      {"empty colour changed", [](TNTabEd& e) { e.SetColorEmptyMsg(0x123456); }, {"Setup"}},
      {"empty colour same", [](TNTabEd& e) { e.SetColorEmptyMsg(0x000000); }, {}},
      {"empty message changed", [](TNTabEd& e) { e.SetEmptyMessage(u"no|rows"); }, {"Setup"}},
      {"empty message same", [](TNTabEd& e) { e.SetEmptyMessage(u""); }, {}},
      {"normal colour", [](TNTabEd& e) { e.SetColorNormal(0x002000); }, {"Layout"}},
      {"selected colour", [](TNTabEd& e) { e.SetColorSelected(1); }, {"Layout"}},
      {"mark colours",
       [](TNTabEd& e) {
         e.SetColorMarkedA(1);
         e.SetColorMarkedB(2);
         e.SetColorMarkedBoth(3);
       },
       {"Layout", "Layout", "Layout"}},
      {"range colours",
       [](TNTabEd& e) {
         e.SetColorRangeSelFG(1);
         e.SetColorRangeSelBG(2);
       },
       {"Layout", "Layout"}},
      {"background and fixed colours",
       [](TNTabEd& e) {
         e.SetColorBackground(0x010203);
         e.SetColorFixed(0x040506);
       },
       {}},
      {"bold marks same", [](TNTabEd& e) { e.SetBoldMarks(true); }, {}},
      {"bold marks changed", [](TNTabEd& e) { e.SetBoldMarks(false); }, {"Layout"}},
      {"bold headings changed", [](TNTabEd& e) { e.SetBoldSelHeads(false); }, {"Layout"}},
      {"number width outside 1..20", [](TNTabEd& e) { e.SetNumWidth(0); }, {"Layout"}},
      {"precision outside the table", [](TNTabEd& e) { e.SetPrecision(4, 2); }, {}},
      {"row attribute outside the table", [](TNTabEd& e) { e.SetRowAttrib(5, 2); }, {}},
      {"column name outside the table", [](TNTabEd& e) { e.SetColName(0, "x"); }, {}},
      {"marks outside the table", [](TNTabEd& e) { e.SetElemMarkedA(9, 9, true); }, {"CellStates"}},
      {"masks",
       [](TNTabEd& e) {
         e.SetPopupDMask(1);
         e.SetPopupHMask(1);
       },
       {"Setup", "Setup"}},
      // The table reports a new comment as a change of its setup, the editor then as data.
      {"comment", [](TNTabEd& e) { e.SetComment(u"c"); }, {"Setup", "Change"}},
      {"default column width", [](TNTabEd& e) { e.SetDefaultColWidth(30); }, {"Layout"}},
      {"attribute row shown", [](TNTabEd& e) { e.SetAttribColVisible(true); }, {"Layout"}},
      {"attribute row already hidden", [](TNTabEd& e) { e.SetAttribColVisible(false); }, {}},
      {"plain stores",
       [](TNTabEd& e) {
         e.SetAutoAdvance(false);
         e.SetAutoAdvanceDir(orHoriz);
         e.SetBlockInternalPopup(true);
         e.SetCommentEditingAllowed(false);
         e.SetClipboardUseFullPrec(false);
         e.SetNomEditDropDownCount(5);
         e.SetOptimizeRowHeight(true);
         e.SetShowCellCursor(false);
         e.SetDataReadOnly(true);
         e.SetVRangeLow(-1);
         e.SetVRangeHigh(1);
       },
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    TRecorder rec;
    rec.Attach(e);
    k.Run(e);
    EXPECT_EQ(rec.Take(), k.Expected);
  }
  // What the writes store: the values of a new editor, then the written ones.
  TNTabEd e;
  EXPECT_EQ(e.ColorEmptyMsg(), 0x000000);
  EXPECT_EQ(e.ColorNormal(), 0x002000);
  EXPECT_EQ(e.ColorSelected(), 0x404040);
  EXPECT_EQ(e.ColorMarkedA(), 0x0000FF);
  EXPECT_EQ(e.ColorMarkedB(), 0xFF0000);
  EXPECT_EQ(e.ColorMarkedBoth(), 0xCC00BB);
  EXPECT_EQ(e.ColorRangeSelFG(), 0x80552C);
  EXPECT_EQ(e.ColorRangeSelBG(), 0xF8E8E0);
  EXPECT_EQ(e.ColorBackground(), clWindow);
  EXPECT_EQ(e.ColorFixed(), clBtnFace);
  EXPECT_EQ(e.NomEditDropDownCount(), 8);
  EXPECT_EQ(e.NumWidth(), 1);
  EXPECT_EQ(e.DefaultRowHeight(), 24);
  EXPECT_TRUE(e.AutoAdvance());
  EXPECT_EQ(e.AutoAdvanceDir(), orVert);
  EXPECT_TRUE(e.AttribRowVisible());
  EXPECT_FALSE(e.AttribColVisible());
  EXPECT_FALSE(e.BlockInternalPopup());
  EXPECT_TRUE(e.CommentEditingAllowed());
  EXPECT_TRUE(e.BoldMarks());
  EXPECT_TRUE(e.BoldSelHeads());
  EXPECT_TRUE(e.ClipboardUseFullPrec());
  EXPECT_FALSE(e.DataReadOnly());
  EXPECT_FALSE(e.OptimizeRowHeight());
  EXPECT_TRUE(e.ShowCellCursor());
  EXPECT_FALSE(e.SuppressPaint());
  EXPECT_EQ(e.VRangeLow(), 0.0);
  EXPECT_EQ(e.VRangeHigh(), 0.0);
  EXPECT_TRUE(e.EmptyMessage().empty());
  EXPECT_EQ(e.PopupDMask(), 0x7FFFFFFF);
  EXPECT_EQ(e.PopupHMask(), 0x7FFFFFFF);
  e.SetColorBackground(0x010203);
  EXPECT_EQ(e.Color(), 0x010203);
  e.SetColorFixed(0x040506);
  EXPECT_EQ(e.FixedColor(), 0x040506);
  e.SetNumWidth(20);
  EXPECT_EQ(e.NumWidth(), 20);
  e.SetNumWidth(21);
  EXPECT_EQ(e.NumWidth(), 20);
  e.SetAttribRowVisible(false);
  TRecorder rec;
  rec.Attach(e);
  e.SetColWidths(-1, 50);
  EXPECT_EQ(rec.Take(), (Strings{"Layout"})) << "fired also when nothing is set";
  EXPECT_EQ(e.ColWidths(-1), 0) << "the hidden attribute column has no width";
  e.SetAttribRowVisible(true);
  EXPECT_EQ(e.ColWidths(-1), 32) << "its width stays that of before";
  e.SetColWidths(-1, 40);
  EXPECT_EQ(e.ColWidths(-1), 40);
  e.SetAttribRowVisible(false);
  e.SetAttribRowVisible(true);
  EXPECT_EQ(e.ColWidths(-1), 40) << "a negative index also sets the remembered width";
}

TEST_F(NTabEdModel, ColumnsAddedTakeTheLastWidthInOneLayoutUpdate) {
  // The last of 3 columns 50 pixels wide: the columns that each way of adding columns gives
  // take 50, the earlier ones keep the default 64, and the widths change in one step.
  struct Case {
    const char* Name;
    std::function<void(TNTabEd&)> Grow;
  };
  const Case cases[] = {
      {"NrOfColumns", [](TNTabEd& e) { e.SetNrOfColumns(203); }},
      {"Redimension", [](TNTabEd& e) { e.Redimension(203, 4); }},
      {"the table resized", [](TNTabEd& e) { e.Data->Resize(203, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TProbe e;
    e.SetColWidths(3, 50);
    e.WidthChanges = 0;
    c.Grow(e);
    EXPECT_EQ(e.WidthChanges, 1);
    EXPECT_EQ(e.ColWidths(2), 64);
    for (const Integer col : {3, 4, 100, 203}) EXPECT_EQ(e.ColWidths(col), 50) << col;
    e.SetNrOfColumns(2);
    e.SetNrOfColumns(5);
    EXPECT_EQ(e.ColWidths(5), 64) << "the former last column's default width";
  }
}

TEST_F(NTabEdModel, AttributeColumnAndRowToggleOnATableOfOneColumnAndOneRow) {
  // One column: the grid has the name column, the data column and, while shown, the
  // attribute column between them (3 grid columns, 2 fixed); hidden: 2 grid columns, 1 fixed.
  // The fixed count may only grow once the grid is wide enough for it.
  TNTabEd e;
  e.Redimension(1, 1);
  e.SetAttribRowVisible(false);
  EXPECT_EQ(e.ColCount(), 2);
  EXPECT_EQ(e.FixedCols(), 1);
  EXPECT_NO_THROW(e.SetAttribRowVisible(true));
  EXPECT_EQ(e.ColCount(), 3);
  EXPECT_EQ(e.FixedCols(), 2);
  EXPECT_NO_THROW(e.SetAttribColVisible(true));
  EXPECT_EQ(e.RowCount(), 3);
  EXPECT_EQ(e.FixedRows(), 2);
  e.SetAttribColVisible(false);
  EXPECT_EQ(e.RowCount(), 2);
  EXPECT_EQ(e.FixedRows(), 1);
}

TEST_F(NTabEdModel, ACommandWhoseHandlerRaisesLeavesTheEditorWorking) {
  // OnClear raises in the middle of "Clear": the table's OnChange must be back and the
  // internal suppression off, so that later changes are reported.
  TNTabEd e;
  TRecorder rec;
  rec.Attach(e);
  e.OnClear = [&e](TObject*) {
    e.Data->SetElem(1, 1, 9);
    throw EKYTError(u"handler failed");
  };
  KYT_EXPECT_RAISES(e.PopupMenuClickClear(nullptr), EKYTError, "handler failed");
  EXPECT_TRUE(rec.Take().empty());
  EXPECT_TRUE(static_cast<bool>(e.Data->OnChange));
  e.SetElem(2, 2, 1);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "Change"}));
  // A table handler that raises while the empty states toggle.
  e.Data->OnChangeCellState = [](TObject*) { throw EKYTError(u"state handler failed"); };
  e.SetSelection({2, 1, 2, 2});
  KYT_EXPECT_RAISES(e.PopupMenuClickEmptyCells(nullptr), EKYTError, "state handler failed");
  e.Data->OnChangeCellState = nullptr;
  e.SetColName(1, TDTNameStr("x"));
  EXPECT_EQ(rec.Take(), (Strings{"Heading"}));
  // SuppressPaint saved by a row operation comes back when the table raises midway.
  e.Data->OnChangeNames = [](TObject*) { throw EKYTError(u"names handler failed"); };
  KYT_EXPECT_RAISES(e.InsertRow(1), EKYTError, "names handler failed");
  EXPECT_FALSE(e.SuppressPaint());
  e.Data->OnChangeNames = nullptr;
  e.SetElem(1, 1, 2);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "Change"}));
}

// ---- commands against a plain model -------------------------------------------------------

// The values of an editor's table, column by column.
std::vector<std::vector<Double>> Values(const TNTabEd& e) {
  std::vector<std::vector<Double>> v(static_cast<std::size_t>(e.NrOfColumns()));
  for (Integer c = 1; c <= e.NrOfColumns(); ++c)
    for (Integer r = 1; r <= e.NrOfRows(); ++r)
      v[static_cast<std::size_t>(c - 1)].push_back(e.Elem(c, r));
  return v;
}

void FillCounting(TNTabEd& e) {
  for (Integer c = 1; c <= e.NrOfColumns(); ++c)
    for (Integer r = 1; r <= e.NrOfRows(); ++r) e.SetElem(c, r, 10 * c + r);
}

TEST_F(NTabEdModel, RowAndColumnOperationsFollowAPlainModel) {
  using Table = std::vector<std::vector<Double>>;
  const Table start = {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}};
  struct Case {
    const char* Name;
    std::function<void(TNTabEd&)> Run;
    Table Expected;
    std::vector<ShortInt> Places;
  };
  const Case cases[] = {
      {"insert column 1",
       [](TNTabEd& e) { e.InsertColumn(1); },
       {{0, 0, 0, 0}, {11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}},
       {1, 2, 3, 3}},
      {"insert column 4",
       [](TNTabEd& e) { e.InsertColumn(4); },
       {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}, {0, 0, 0, 0}},
       {1, 2, 3, 3}},
      {"insert column 5 (outside)", [](TNTabEd& e) { e.InsertColumn(5); }, start, {1, 2, 3}},
      {"remove column 2",
       [](TNTabEd& e) { e.RemoveColumn(2); },
       {{11, 12, 13, 14}, {31, 32, 33, 34}},
       {1, 2}},
      {"insert row 2",
       [](TNTabEd& e) { e.InsertRow(2); },
       {{11, 0, 12, 13, 14}, {21, 0, 22, 23, 24}, {31, 0, 32, 33, 34}},
       {1, 2, 3}},
      {"remove row 4",
       [](TNTabEd& e) { e.RemoveRow(4); },
       {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}},
       {1, 2, 3}},
      {"remove row 0 (outside)", [](TNTabEd& e) { e.RemoveRow(0); }, start, {1, 2, 3}},
      {"mirror columns",
       [](TNTabEd& e) { e.MirrorColumns(); },
       {{31, 32, 33, 34}, {21, 22, 23, 24}, {11, 12, 13, 14}},
       {1, 2, 3}},
      {"mirror rows",
       [](TNTabEd& e) { e.MirrorRows(); },
       {{14, 13, 12, 11}, {24, 23, 22, 21}, {34, 33, 32, 31}},
       {1, 2, 3}},
      {"redimension 4 x 2",
       [](TNTabEd& e) { e.Redimension(4, 2); },
       {{11, 12}, {21, 22}, {31, 32}, {0, 0}},
       {1, 2, 3, 3}},
      {"redimension 2 x 4",
       [](TNTabEd& e) { e.Redimension(2, 4); },
       {{11, 12, 13, 14}, {21, 22, 23, 24}},
       {1, 2}},
      {"fill",
       [](TNTabEd& e) { e.Fill(-1); },
       {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
       {1, 2, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TNTabEd e;
    FillCounting(e);
    for (Integer c = 1; c <= 3; ++c) e.SetPrecision(c, static_cast<ShortInt>(c));
    k.Run(e);
    EXPECT_EQ(Values(e), k.Expected);
    std::vector<ShortInt> places;
    for (Integer c = 1; c <= e.NrOfColumns(); ++c) places.push_back(e.Precision(c));
    EXPECT_EQ(places, k.Places);
    EXPECT_EQ(e.ColCount(), e.NrOfColumns() + 2);
    EXPECT_EQ(e.RowCount(), e.NrOfRows() + 1);
  }
  TNTabEd one;
  one.SetNrOfRows(1);
  one.RemoveRow(1);
  EXPECT_EQ(one.NrOfRows(), 1) << "a one-row table keeps its row";
}

TEST_F(NTabEdModel, ARemovalWhoseTableHandlerRaisesLeavesTheFinishedMoveOrTheOldTable) {
  // A 3 x 4 table of values 10 c + r whose cell (2, 3) is marked, so that the moves change
  // states. A handler of the table raises during RemoveRow(2) / RemoveColumn(2): the table then
  // holds either the finished removal or the old table, never a line twice, and the grid has
  // the table's size.
  using Table = std::vector<std::vector<Double>>;
  const Table before = {{11, 12, 13, 14}, {21, 22, 23, 24}, {31, 32, 33, 34}};
  const Table rowGone = {{11, 13, 14}, {21, 23, 24}, {31, 33, 34}};
  const Table colGone = {{11, 12, 13, 14}, {31, 32, 33, 34}};
  const auto raise = [](TObject*) { throw EKYTError(u"handler failed"); };
  struct Handler {
    const char* Name;
    TNotifyEvent TDataTable::*Event;
  };
  const Handler handlers[] = {{"OnChangeNames", &TDataTable::OnChangeNames},
                              {"OnChangeAttrib", &TDataTable::OnChangeAttrib},
                              {"OnChangeCellState", &TDataTable::OnChangeCellState},
                              {"OnChangeSetup", &TDataTable::OnChangeSetup}};
  for (const Handler& h : handlers)
    for (const bool column : {false, true}) {
      SCOPED_TRACE(std::string(h.Name) + (column ? " column" : " row"));
      TNTabEd e;
      FillCounting(e);
      e.SetElemMarkedA(2, 3, true);
      e.Data->*h.Event = raise;
      KYT_EXPECT_RAISES(column ? e.RemoveColumn(2) : e.RemoveRow(2), EKYTError, "handler failed");
      e.Data->*h.Event = nullptr;
      const Table now = Values(e);
      EXPECT_TRUE(now == before || now == (column ? colGone : rowGone));
      EXPECT_EQ(e.ColCount(), e.NrOfColumns() + 2);
      EXPECT_EQ(e.RowCount(), e.NrOfRows() + 1);
      // The names and the mark moved with their lines (or stayed with them).
      const bool moved = now != before;
      std::vector<std::string> names;
      for (Integer i = 1; i <= (column ? e.NrOfColumns() : e.NrOfRows()); ++i)
        names.push_back(U8(AnsiToString((column ? e.ColName(i) : e.RowName(i)).View())));
      const char* p = column ? "C-" : "R-";
      std::vector<std::string> expected;
      for (const int i : moved ? (column ? std::vector{1, 3} : std::vector{1, 3, 4})
                               : (column ? std::vector{1, 2, 3} : std::vector{1, 2, 3, 4}))
        expected.push_back(p + std::to_string(i));
      EXPECT_EQ(names, expected);
      EXPECT_EQ(e.NrOfMarkedDataA(), moved && column ? 0 : 1);
      EXPECT_EQ(e.ElemMarkedA(2, moved && !column ? 2 : 3), !(moved && column));
    }
}

TEST_F(NTabEdModel, MarksEmptyStatesAndClear) {
  TNTabEd e;
  e.SetSelection({3, 2, 4, 3});  // table columns 2..3, rows 2..3
  e.PopupMenuClickMarkARange(nullptr);
  EXPECT_EQ(e.NrOfMarkedDataA(), 4);
  EXPECT_TRUE(e.IfRowMarked(2));
  EXPECT_FALSE(e.IfRowMarked(1));
  EXPECT_FALSE(e.IfRowMarked(9));
  EXPECT_TRUE(e.IfColumnMarked(3));
  EXPECT_FALSE(e.IfColumnMarked(1));
  EXPECT_TRUE(e.IfAnyMarked());
  e.PopupMenuClickMarkBColumn(nullptr);
  EXPECT_EQ(e.NrOfMarkedDataB(), 8);  // 2 columns x 4 rows
  e.PopupMenuClickUnMarkARow(nullptr);
  EXPECT_EQ(e.NrOfMarkedDataA(), 0);
  e.PopupMenuClickMarkAAll(nullptr);
  EXPECT_EQ(e.NrOfMarkedDataA(), 12);
  e.PopupMenuClickUnMarkBAll(nullptr);
  EXPECT_EQ(e.NrOfMarkedDataB(), 0);
  e.UnMarkAllElems();
  EXPECT_FALSE(e.IfAnyMarked());
  e.MarkAllElemsB();
  e.ExchangeMarkings();
  EXPECT_EQ(e.NrOfMarkedDataA(), 12);
  EXPECT_EQ(e.NrOfMarkedDataB(), 0);
  // Empty states: toggled in the selection, reset everywhere.
  e.PopupMenuClickEmptyCells(nullptr);
  EXPECT_TRUE(e.IsEmpty(2, 2));
  EXPECT_FALSE(e.IsEmpty(1, 1));
  e.PopupMenuClickEmptyCells(nullptr);
  EXPECT_FALSE(e.IsEmpty(2, 2));
  e.SetIsEmpty(1, 4, true);
  e.PopupMenuClickResetEmptyStates(nullptr);
  EXPECT_FALSE(e.IsEmpty(1, 4));
  EXPECT_EQ(e.CellState(1, 4), 64);
  // Clear of the selection: values and states 0; with OnClear the cells stay.
  e.SetElem(2, 2, 5);
  e.PopupMenuClickClear(nullptr);
  EXPECT_EQ(e.Elem(2, 2), 0);
  EXPECT_EQ(e.CellState(2, 2), 0);
  EXPECT_EQ(e.CellState(1, 1), 64);
  e.SetElem(2, 2, 5);
  TObject* sender = &e;
  e.OnClear = [&sender](TObject* s) { sender = s; };
  TRecorder rec;
  rec.Attach(e);
  e.PopupMenuClickClear(nullptr);
  EXPECT_EQ(sender, nullptr) << "the popup item is the sender";
  EXPECT_EQ(e.Elem(2, 2), 5);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "CellStates"}));
  // The public Clear: default names, decimal places 3.
  e.SetPrecision(2, 7);
  e.SetColName(2, TDTNameStr("x"));
  e.Clear();
  EXPECT_EQ(U8(AnsiToString(e.ColName(2).View())), "C-2");
  EXPECT_EQ(e.Precision(2), 3);
  EXPECT_EQ(e.CellState(1, 1), 0);
  EXPECT_EQ(e.FillMarkedCells(1, 64), 0);
  e.MarkAllElemsA();
  e.SetSuppressPaint(true);
  EXPECT_EQ(e.FillMarkedCells(2, 64), 12);
  EXPECT_FALSE(e.SuppressPaint());
}

TEST_F(NTabEdModel, HeadingCommandsWorkOnTheClickedCell) {
  TNTabEd e;
  FillCounting(e);
  e.SetClickedCell({3, 0});  // heading of table column 2
  e.PopupMenuClickSelectCol(nullptr);
  EXPECT_EQ(e.Selection(), (TGridRect{3, 1, 3, 4}));
  e.PopupMenuClickInsertCol(nullptr);
  EXPECT_EQ(e.NrOfColumns(), 4);
  EXPECT_EQ(U8(AnsiToString(e.ColName(2).View())), "(...)");
  EXPECT_EQ(e.Elem(3, 1), 21);
  EXPECT_TRUE(static_cast<bool>(e.Data->OnChange));
  e.PopupMenuClickDeleteCol(nullptr);
  EXPECT_EQ(e.NrOfColumns(), 3);
  EXPECT_EQ(e.Elem(2, 1), 21);
  e.SetClickedCell({0, 2});  // heading of table row 2
  e.PopupMenuClickSelectRow(nullptr);
  EXPECT_EQ(e.Selection(), (TGridRect{2, 2, 4, 2}));
  e.PopupMenuClickInsertRow(nullptr);
  EXPECT_EQ(U8(AnsiToString(e.RowName(2).View())), "(...)");
  EXPECT_EQ(e.NrOfRows(), 5);
  e.PopupMenuClickDeleteRow(nullptr);
  EXPECT_EQ(e.NrOfRows(), 4);
  EXPECT_EQ(e.Elem(1, 2), 12);
}

TEST_F(NTabEdModel, PrecisionStepsDownAndWrapsToTen) {
  TNTabEd e;
  e.SetPrecision(1, 0);
  e.SetClickedCell({2, 0});
  const ShortInt expected[] = {-1, 10, 9};
  for (ShortInt d : expected) {
    e.PopupMenuClickPrecision(nullptr);  // no popup responder: the menu closes at once
    EXPECT_EQ(e.Precision(1), d);
  }
}

// ---- layout -------------------------------------------------------------------------------

TEST_F(NTabEdModel, AttributeColumnAndRowKeepTheDataColumnWidths) {
  TNTabEd e;
  e.SetColWidths(1, 50);
  e.SetColWidths(2, 60);
  e.SetColWidths(3, 70);
  e.SetAttribRowVisible(false);
  EXPECT_EQ(e.ColCount(), 4);
  EXPECT_EQ(e.FixedCols(), 1);
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(e.TCustomGrid::ColWidths(c), 40 + 10 * c);
  EXPECT_EQ(e.ColWidths(-1), 0);
  e.SetColWidths(-1, 40);  // hidden: nothing set
  EXPECT_EQ(e.ColWidths(1), 50);
  e.SetAttribRowVisible(true);
  EXPECT_EQ(e.TCustomGrid::ColWidths(1), 32);
  for (Integer c = 1; c <= 3; ++c) EXPECT_EQ(e.ColWidths(c), 40 + 10 * c);
  e.SetColWidths(-1, 44);
  EXPECT_EQ(e.TCustomGrid::ColWidths(1), 44);
  e.SetAttribColVisible(true);
  EXPECT_EQ(e.RowCount(), 6);
  EXPECT_EQ(e.FixedRows(), 2);
  EXPECT_EQ(e.TCustomGrid::RowHeights(1), e.TCustomGrid::RowHeights(0));
  e.SetAttribColVisible(false);
  EXPECT_EQ(e.RowCount(), 5);
  EXPECT_EQ(e.FixedRows(), 1);
}

TEST_F(NTabEdModel, MoreColumnsTakeTheWidthAndPlacesOfTheLastOne) {
  TNTabEd e;
  e.SetColWidths(3, 77);
  e.SetPrecision(3, 5);
  e.SetPrecision(2, 1);
  e.SetNrOfColumns(5);
  EXPECT_EQ(e.ColWidths(4), 77);
  EXPECT_EQ(e.ColWidths(5), 77);
  EXPECT_EQ(e.Precision(4), 5);
  EXPECT_EQ(e.Precision(5), 5);
  EXPECT_EQ(e.Precision(2), 1);
  e.SetPrecision(1, 12);
  EXPECT_EQ(e.Precision(1), 10);
  e.SetPrecision(1, -5);
  EXPECT_EQ(e.Precision(1), -1);
  e.SetPrecision(6, 2);
  EXPECT_EQ(e.Precision(6), 0) << "outside: ignored, reads 0";
  e.SetNrOfColumns(2);
  EXPECT_EQ(e.ColCount(), 4);
  EXPECT_EQ(e.Precision(2), 1);
}

TEST_F(NTabEdModel, PropertiesInTableCoordinates) {
  TNTabEd e;
  e.SetRowAttrib(2, 200);
  EXPECT_EQ(e.RowAttrib(2), 200);
  EXPECT_EQ(e.RowAttrib(5), 0);
  e.SetColAttrib(3, 7);
  EXPECT_EQ(e.ColAttrib(3), 7);
  e.SetComment(u"one\ttwo\r\n");
  EXPECT_EQ(U8(e.Comment()), "onetwo");
  e.SetVRangeLow(0);
  e.SetVRangeHigh(5);
  e.SetElem(1, 1, 9);
  EXPECT_EQ(e.Elem(1, 1), 5);
  e.SetElemMarkedB(1, 1, true);
  EXPECT_TRUE(e.ElemMarkedB(1, 1));
  EXPECT_FALSE(e.IsNumber(1, 2) && e.IsEmpty(1, 2));
  e.SetCellState(1, 2, 2);
  EXPECT_FALSE(e.IsNumber(1, 2));
  EXPECT_EQ(e.FindColIndex(TDTNameStr("c-2")), 2);
  EXPECT_EQ(e.FindRowIndex(TDTNameStr("R-4")), 4);
  EXPECT_EQ(e.FindColIndex(TDTNameStr("C-9")), 0);
  // Names compare with A-Z folded on both sides: a lower-case name is found by either case.
  e.SetColName(3, TDTNameStr("temp"));
  e.SetRowName(2, TDTNameStr("temp"));
  for (const char* key : {"TEMP", "temp", "Temp"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(e.FindColIndex(TDTNameStr(key)), 3);
    EXPECT_EQ(e.FindRowIndex(TDTNameStr(key)), 2);
  }
  e.SetNrOfRows(8);
  e.SetTopRow(3);
  EXPECT_EQ(e.TopRow(), 3);
  EXPECT_EQ(e.TCustomGrid::TopRow(), 3);
  e.SetLeftCol(2);
  EXPECT_EQ(e.LeftCol(), 2);
  e.SetDataReadOnly(true);
  EXPECT_FALSE(e.Options().Contains(goEditing));
  e.SetDataReadOnly(false);
  EXPECT_TRUE(e.Options().Contains(goEditing));
  e.SetNumWidth(30);
  EXPECT_EQ(e.NumWidth(), 1);
  e.SetNumWidth(8);
  EXPECT_EQ(e.NumWidth(), 8);
  e.SetDefaultColWidth(40);
  EXPECT_EQ(e.ColWidths(2), 40);
  EXPECT_EQ(e.ColWidths(0), 80);
  EXPECT_EQ(e.ColWidths(-1), 32);
}

TEST_F(NTabEdModel, SortsWithHeadersMoveTheDecimalPlaces) {
  TNTabEd e;
  for (Integer c = 1; c <= 3; ++c) {
    e.SetElem(c, 1, 4 - c);  // row 1: 3, 2, 1
    e.SetPrecision(c, static_cast<ShortInt>(c));
  }
  e.SortCols(1, true, 1, 1, 3, 4, false);
  EXPECT_EQ(e.Elem(1, 1), 1);
  EXPECT_EQ(e.Precision(1), 1) << "without headers the places stay";
  e.SortCols(1, false, 1, 1, 3, 4, true);
  EXPECT_EQ(e.Elem(1, 1), 3);
  EXPECT_EQ(e.Precision(1), 3);
  EXPECT_EQ(e.Precision(3), 1);
  e.SetColName(1, TDTNameStr("b"));
  e.SetColName(2, TDTNameStr("c"));
  e.SetColName(3, TDTNameStr("a"));
  e.SortColNames(true, 1, 1, 3, 4);
  EXPECT_EQ(U8(AnsiToString(e.ColName(1).View())), "a");
  EXPECT_EQ(e.Precision(1), 1);
}

TEST_F(NTabEdModel, AHeadingSortReportsOneChangeNotOnePerCell) {
  // Keys 4, 2, 3, 1 (names d, b, c, a, or attributes) on 4 lines of 3 cells each holding its
  // key: sorted ascending the cells read 1, 2, 3, 4, and the editor reports that once (the
  // table writes the values cell by cell: 2 x 3 cells for each of the 3 exchanges).
  struct Case {
    const char* Name;
    bool Columns;
    std::function<void(TNTabEd&)> Sort;
  };
  const Case Cases[] = {
      {"rows by name", false, [](TNTabEd& e) { e.SortRowNames(true, 0, 0, 0, 0); }},
      {"rows by name, case ignored", false,
       [](TNTabEd& e) { e.SortRowNames(true, true, 0, 0, 0, 0); }},
      {"rows by attribute", false, [](TNTabEd& e) { e.SortRowAttributes(true, 0, 0, 0, 0); }},
      {"columns by name", true, [](TNTabEd& e) { e.SortColNames(true, 0, 0, 0, 0); }},
      {"columns by name, case ignored", true,
       [](TNTabEd& e) { e.SortColNames(true, true, 0, 0, 0, 0); }},
      {"columns by attribute", true, [](TNTabEd& e) { e.SortColAttributes(true, 0, 0, 0, 0); }},
  };
  const Integer Keys[] = {4, 2, 3, 1};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TNTabEd e;
    e.Redimension(c.Columns ? 4 : 3, c.Columns ? 3 : 4);
    for (Integer i = 1; i <= 4; ++i) {
      const Integer k = Keys[i - 1];
      const TDTNameStr name(std::string(1, static_cast<char>('a' + k - 1)));
      if (c.Columns) {
        e.SetColName(i, name);
        e.SetColAttrib(i, static_cast<Byte>(k));
        e.SetPrecision(i, static_cast<ShortInt>(k));
      } else {
        e.SetRowName(i, name);
        e.SetRowAttrib(i, static_cast<Byte>(k));
      }
      for (Integer p = 1; p <= 3; ++p) c.Columns ? e.SetElem(i, p, k) : e.SetElem(p, i, k);
    }
    TRecorder rec;
    rec.Attach(e);
    c.Sort(e);
    EXPECT_EQ(rec.Take(), (Strings{"Change"}));
    for (Integer i = 1; i <= 4; ++i) {
      for (Integer p = 1; p <= 3; ++p) EXPECT_EQ(c.Columns ? e.Elem(i, p) : e.Elem(p, i), i);
      if (c.Columns) EXPECT_EQ(e.Precision(i), i) << "the decimal places go with the columns";
    }
    // Sorted already: the table is written all the same and reported once.
    c.Sort(e);
    EXPECT_EQ(rec.Take(), (Strings{"Change"}));
  }
}

// The comb sort written out: gap := gap * 10 div 13 (at least 1) before each pass, strict
// comparison of the keys, passes until a pass of gap 1 exchanges nothing. Order[k]: the line
// (0-based) that ends at place k.
std::vector<int> PlainCombSortOrder(int n, bool Ascending,
                                    const std::function<bool(int, int)>& Less) {
  std::vector<int> Order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) Order[static_cast<std::size_t>(k)] = k;
  if (n < 2) return Order;
  int Gap = n - 1;
  bool Exchanged = true;
  while (Gap > 1 || Exchanged) {
    Gap = std::max(1, Gap * 10 / 13);
    Exchanged = false;
    for (int i = 0; i + Gap < n; ++i) {
      int& a = Order[static_cast<std::size_t>(i)];
      int& b = Order[static_cast<std::size_t>(i + Gap)];
      if (Ascending ? Less(b, a) : Less(a, b)) {
        std::swap(a, b);
        Exchanged = true;
      }
    }
  }
  return Order;
}

TEST_F(NTabEdModel, ColumnSortsCarryTheDecimalPlacesToWhereThePlainCombSortPutsTheColumns) {
  // 400 columns of 2 rows whose names (few texts, differing in case), attributes (5 values) and
  // keys in row 1 (+0 and -0, NaN, repeats) tie often, so that the order the unstable sort
  // leaves equal keys in shows; row 2 and the decimal places tell the columns apart. Every
  // column sort, both ways, must leave names, attributes, values and decimal places where the
  // comb sort written out above puts the columns, and report one OnChange. An application's
  // OnSortOrder handler on the table hears the order once (the columns move at once), beside
  // the editor's own.
  constexpr int n = 400;
  const char* const NamePool[] = {"a", "A", "b", "B", "b", "c"};
  const Byte AttPool[] = {3, 0, 0, 7, 200};
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double KeyPool[] = {-1.0, -0.0, 0.0, 3.0, 3.0, NaN};
  std::mt19937 Gen(1231);
  const auto Pick = [&](int k) { return std::uniform_int_distribution<int>(0, k - 1)(Gen); };
  std::vector<std::string> Name(n);
  std::vector<Byte> Att(n);
  std::vector<Double> Key(n);
  std::vector<ShortInt> Prec(n);
  for (int i = 0; i < n; ++i) {
    Name[static_cast<std::size_t>(i)] = NamePool[Pick(6)];
    Att[static_cast<std::size_t>(i)] = AttPool[Pick(5)];
    Key[static_cast<std::size_t>(i)] = KeyPool[Pick(6)];
    Prec[static_cast<std::size_t>(i)] = static_cast<ShortInt>(Pick(12) - 1);
  }
  const auto Fold = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return s;
  };
  const auto At = [](int i) { return static_cast<std::size_t>(i); };
  struct Case {
    const char* Name;
    std::function<void(TNTabEd&, bool)> Sort;
    std::function<bool(int, int)> Less;
  };
  const Case Cases[] = {
      {"by name", [](TNTabEd& e, bool a) { e.SortColNames(a, 0, 0, 0, 0); },
       [&](int i, int j) { return Name[At(i)] < Name[At(j)]; }},
      {"by name, case ignored", [](TNTabEd& e, bool a) { e.SortColNames(a, true, 0, 0, 0, 0); },
       [&](int i, int j) { return Fold(Name[At(i)]) < Fold(Name[At(j)]); }},
      {"by attribute", [](TNTabEd& e, bool a) { e.SortColAttributes(a, 0, 0, 0, 0); },
       [&](int i, int j) { return Att[At(i)] < Att[At(j)]; }},
      {"by row 1 with headers", [](TNTabEd& e, bool a) { e.SortCols(1, a, 1, 1, n, 2, true); },
       [&](int i, int j) { return Key[At(i)] < Key[At(j)]; }},
  };
  for (const Case& c : Cases) {
    for (const bool Ascending : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (Ascending ? " ascending" : " descending"));
      TNTabEd e;
      e.Redimension(n, 2);
      for (int i = 0; i < n; ++i) {
        const Integer col = i + 1;
        e.SetColName(col, TDTNameStr(Name[At(i)]));
        e.SetColAttrib(col, Att[At(i)]);
        e.SetPrecision(col, Prec[At(i)]);
        e.SetElem(col, 1, Key[At(i)]);
        e.SetElem(col, 2, 1000 + i);
      }
      int OrderReports = 0;
      e.Data->OnSortOrder = [&](TObject*, Byte, Integer, const std::vector<Integer>&) {
        ++OrderReports;
      };
      TRecorder rec;
      rec.Attach(e);
      c.Sort(e, Ascending);
      const Strings Events = rec.Take();
      EXPECT_EQ(std::count(Events.begin(), Events.end(), "Change"), 1);
      EXPECT_EQ(OrderReports, 1);
      EXPECT_TRUE(e.Data->OnSortOrder) << "the application's handler is back";
      const std::vector<int> Order = PlainCombSortOrder(n, Ascending, c.Less);
      int Wrong = 0;
      for (int k = 0; k < n && Wrong < 5; ++k) {
        const int i = Order[At(k)];
        const Integer col = k + 1;
        const bool Same = e.Elem(col, 2) == 1000 + i && e.Precision(col) == Prec[At(i)] &&
                          e.ColAttrib(col) == Att[At(i)] && e.ColName(col).View() == Name[At(i)] &&
                          std::bit_cast<std::uint64_t>(e.Elem(col, 1)) ==
                              std::bit_cast<std::uint64_t>(Key[At(i)]);
        if (!Same) {
          ++Wrong;
          ADD_FAILURE() << "column " << col << " holds column " << e.Elem(col, 2) - 999 << ", want "
                        << i + 1;
        }
      }
    }
  }
}

TEST_F(NTabEdModel, SortsKeepTheTablesExchangeHandlers) {
  // Row 1 (or column 1) holds 3, 1, 4, 2: the comb sort exchanges 1-2, 3-4, then 2-3.
  const std::vector<std::string> Rows{"2 1 2", "2 3 4", "2 2 3"};
  const std::vector<std::string> Cols{"1 1 2", "1 3 4", "1 2 3"};
  struct Case {
    const char* Name;
    bool ByRows;
    bool Headers;
  };
  const Case Cases[] = {{"rows", true, false},
                        {"rows with headers", true, true},
                        {"columns", false, false},
                        {"columns with headers", false, true}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    TNTabEd e;
    e.Redimension(c.ByRows ? 2 : 4, c.ByRows ? 4 : 2);
    const Double Keys[] = {3, 1, 4, 2};
    for (Integer i = 1; i <= 4; ++i) {
      if (c.ByRows)
        e.SetElem(1, i, Keys[i - 1]);
      else
        e.SetElem(i, 1, Keys[i - 1]);
    }
    // An application's handler on the editor's table sees each exchange, before and after
    // the editor's own sorts.
    std::vector<std::string> Seen;
    e.Data->OnSortExchange = [&](TObject*, Byte w, LongInt i1, LongInt i2, LongInt, LongInt) {
      Seen.push_back(std::to_string(w) + " " + std::to_string(i1) + " " + std::to_string(i2));
    };
    for (int Round = 0; Round < 2; ++Round) {
      Seen.clear();
      if (c.ByRows)
        e.SortRows(1, Round == 0, 1, 1, 2, 4, c.Headers);
      else
        e.SortCols(1, Round == 0, 1, 1, 4, 2, c.Headers);
      if (Round == 0) EXPECT_EQ(Seen, c.ByRows ? Rows : Cols);
      EXPECT_FALSE(Seen.empty());
    }
  }
}

TEST_F(NTabEdModel, ASortThatRebindsTheEditorLeavesEachTableItsHandlers) {
  // The editor's OnChange, raised as the sort ends, binds another table: the table sorted
  // keeps no handler of the editor, the new one gets them, and a later column sort with
  // headers there moves the decimal places.
  auto first = std::make_unique<TDataTable>();
  auto second = std::make_unique<TDataTable>();
  first->Resize(3, 2);
  second->Resize(3, 2);
  TNTabEd e;
  e.AssignAnotherDataMatrix(first.get());
  for (Integer c = 1; c <= 3; ++c) e.SetElem(c, 1, 4 - c);
  bool Rebound = false;
  e.OnChange = [&](TObject*) {
    if (Rebound) return;
    Rebound = true;
    e.AssignAnotherDataMatrix(second.get());
  };
  e.SortCols(1, true, 1, 1, 3, 2, false);
  ASSERT_TRUE(Rebound);
  ASSERT_EQ(e.Data, second.get());
  EXPECT_FALSE(first->OnSortExchange);
  for (Integer c = 1; c <= 3; ++c) {
    e.SetElem(c, 1, c);  // row 1: 1, 2, 3
    e.SetPrecision(c, static_cast<ShortInt>(c));
  }
  e.SortCols(1, false, 1, 1, 3, 2, true);
  EXPECT_EQ(e.Elem(1, 1), 3);
  EXPECT_EQ(e.Precision(1), 3);
  EXPECT_EQ(e.Precision(3), 1);
}

TEST_F(NTabEdModel, AHandlerThatRebindsTheEditorLeavesTheRunningTableCommandAlive) {
  // The editor's own table raises an event in the middle of a command; the editor's handler
  // binds another table, which must not free the table whose command is still running (under
  // the address sanitizer a freed table aborts the run). Every table command that raises an
  // event the editor passes on (OnChange, OnChangeSetup, OnPercentDone) before it has finished,
  // and the editor's commands that let such an event through.
  using TCmd = std::function<void(TNTabEd&)>;
  const TDoubleArray Column{1, 2, 3, 4};
  TDataTable Source;
  Source.Resize(4, 4);
  struct TCase {
    const char* Name;
    TCmd Prepare;  // run before the handler is set
    TCmd Command;
  };
  const TCmd None = [](TNTabEd&) {};
  const std::vector<TCase> Cases = {
      {"SortRows", None, [](TNTabEd& E) { E.Data->SortRows(1, true, 1, 1, 4, 4, false); }},
      {"SortCols with headers", None,
       [](TNTabEd& E) { E.Data->SortCols(1, true, 1, 1, 4, 4, true); }},
      {"SetElem", None, [](TNTabEd& E) { E.Data->SetElem(1, 1, 9); }},
      {"SetIsEmpty", None, [](TNTabEd& E) { E.Data->SetIsEmpty(1, 1, true); }},
      {"SetIsImputed", None, [](TNTabEd& E) { E.Data->SetIsImputed(1, 1, true); }},
      {"SetElemNominal", [](TNTabEd& E) { E.Data->SetMScaleType(1, stNominal); },
       [](TNTabEd& E) { E.Data->SetElemNominal(1, 1, TNominalIDStr("abc")); }},
      {"AddNominalID", None, [](TNTabEd& E) { E.Data->AddNominalID(1, TNominalIDStr("abc")); }},
      {"SetComment", None, [](TNTabEd& E) { E.Data->SetComment(u"x"); }},
      {"Clear", None, [](TNTabEd& E) { E.Data->Clear(); }},
      {"InsertRow", None, [](TNTabEd& E) { E.Data->InsertRow(2); }},
      {"RemoveRow", None, [](TNTabEd& E) { E.Data->RemoveRow(2); }},
      {"InsertColumn", None, [](TNTabEd& E) { E.Data->InsertColumn(2); }},
      {"RemoveColumn", None, [](TNTabEd& E) { E.Data->RemoveColumn(2); }},
      {"RemoveRows", None, [](TNTabEd& E) { E.Data->RemoveRows(1, 2); }},
      {"RemoveMarkedRows", [](TNTabEd& E) { E.Data->SetCellState(1, 2, 64); },
       [](TNTabEd& E) { E.Data->RemoveMarkedRows(0, 0, 64); }},
      {"ExchangeColumns", None, [](TNTabEd& E) { E.Data->ExchangeColumns(1, 2); }},
      {"ExchangeRows", None, [](TNTabEd& E) { E.Data->ExchangeRows(1, 2); }},
      {"MirrorColumns", None, [](TNTabEd& E) { E.Data->MirrorColumns(); }},
      {"MirrorRows", None, [](TNTabEd& E) { E.Data->MirrorRows(); }},
      {"FillMarkedCells", [](TNTabEd& E) { E.Data->SetCellState(1, 2, 64); },
       [](TNTabEd& E) { E.Data->FillMarkedCells(5, 64); }},
      {"CopyDataColumnFromArray", None,
       [&](TNTabEd& E) { E.Data->CopyDataColumnFromArray(1, Column); }},
      {"CopyFrom", None, [&](TNTabEd& E) { E.Data->CopyFrom(&Source, 1, 1, 2, 2, 1, 1); }},
      {"CopyColumnFrom", None, [&](TNTabEd& E) { E.Data->CopyColumnFrom(&Source, 1, 1); }},
      {"Clone", None, [&](TNTabEd& E) { E.Data->Clone(&Source); }},
      {"StandardizeNumCellColumns", None,
       [](TNTabEd& E) { E.Data->StandardizeNumCellColumns(nullptr, nullptr); }},
      {"MeanCenterNumCellColumns", None,
       [](TNTabEd& E) { E.Data->MeanCenterNumCellColumns(nullptr); }},
      {"Serialize", None, [](TNTabEd& E) { E.Data->Serialize(false, false); }},
      // The editor's commands that reach the table without holding its own events back.
      {"editor SetElem", None, [](TNTabEd& E) { E.SetElem(1, 1, 9); }},
      {"editor SetComment", None, [](TNTabEd& E) { E.SetComment(u"x"); }},
      {"editor SetNrOfColumns", None, [](TNTabEd& E) { E.SetNrOfColumns(6); }},
      {"editor SetNrOfRows", None, [](TNTabEd& E) { E.SetNrOfRows(6); }},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto other = std::make_unique<TDataTable>();
    TNTabEd e;
    e.Data->Resize(4, 4);
    for (Integer col = 1; col <= 4; ++col)
      for (Integer row = 1; row <= 4; ++row) e.SetElem(col, row, (col * 7 + row * 3) % 5);
    c.Prepare(e);
    TDataTable* own = e.Data;
    int Rebinds = 0;
    const auto rebind = [&](TObject*) {
      if (e.Data == own) {
        ++Rebinds;
        e.AssignAnotherDataMatrix(other.get());
      }
    };
    e.OnChange = rebind;
    e.OnChangeSetup = rebind;
    e.OnPercentDone = [&](TObject* Sender, Integer) { rebind(Sender); };
    c.Command(e);
    EXPECT_EQ(Rebinds, 1);
    EXPECT_EQ(e.Data, other.get());
    // The editor goes on working with the table it bound.
    e.SetElem(1, 1, 6);
    EXPECT_EQ(other->Elem(1, 1), 6);
  }
}

// ---- binding ------------------------------------------------------------------------------

TEST_F(NTabEdModel, AnExternalTableIsBoundAndLeftAlive) {
  auto ext = std::make_unique<TDataTable>();
  ext->Resize(2, 6);
  {
    TNTabEd e;
    TRecorder rec;
    rec.Attach(e);
    e.AssignAnotherDataMatrix(ext.get());
    EXPECT_EQ(e.Data, ext.get());
    EXPECT_EQ(e.NrOfColumns(), 2);
    EXPECT_EQ(e.ColCount(), 4);
    EXPECT_EQ(e.RowCount(), 7);
    EXPECT_EQ(rec.Take(), (Strings{"Setup"}));
    ext->SetElem(1, 1, 4);
    EXPECT_EQ(rec.Take(), (Strings{"Change", "Change"}));
    ext->Resize(3, 6);
    EXPECT_EQ(e.ColCount(), 5);
  }
  EXPECT_FALSE(static_cast<bool>(ext->OnChange)) << "handlers detached";
  EXPECT_FALSE(static_cast<bool>(ext->OnResize));
  EXPECT_EQ(ext->Elem(1, 1), 4);
}

TEST_F(NTabEdModel, DeletingTheExternalTableFirstBindsANewOwnTable) {
  TNTabEd e;
  auto ext = std::make_unique<TDataTable>();
  ext->Resize(6, 2);
  e.AssignAnotherDataMatrix(ext.get());
  e.SetPrecision(1, 7);
  TRecorder rec;
  rec.Attach(e);
  ext.reset();
  EXPECT_EQ(rec.Take(), (Strings{"Setup"}));
  ASSERT_NE(e.Data, nullptr);
  EXPECT_EQ(e.NrOfColumns(), 3);
  EXPECT_EQ(e.NrOfRows(), 4);
  EXPECT_EQ(e.ColCount(), 5);
  EXPECT_EQ(e.RowCount(), 5);
  EXPECT_EQ(e.Precision(1), 3);
  e.SetElem(1, 1, 2);
  EXPECT_EQ(rec.Take(), (Strings{"Change", "Change"}));
  // A null argument binds a new own table as well.
  auto other = std::make_unique<TDataTable>();
  e.AssignAnotherDataMatrix(other.get());
  e.AssignAnotherDataMatrix(nullptr);
  EXPECT_NE(e.Data, other.get());
  EXPECT_EQ(e.NrOfColumns(), 3);
  other.reset();
  EXPECT_EQ(e.NrOfColumns(), 3);
}

TEST_F(NTabEdModel, ContentsAndStatesCopyFromAnotherEditor) {
  TNTabEd a, b;
  a.Redimension(4, 2);
  FillCounting(a);
  a.SetPrecision(4, 9);
  a.SetColWidths(2, 90);
  a.SetCellState(1, 1, 64);
  b.CopyContentsFrom(&a);
  EXPECT_EQ(b.NrOfColumns(), 4);
  EXPECT_EQ(b.Elem(4, 2), 42);
  EXPECT_EQ(b.Precision(4), 9);
  EXPECT_EQ(b.ColWidths(2), 90);
  EXPECT_EQ(b.CellState(1, 1), 64);
  TNTabEd c;
  EXPECT_FALSE(c.CopyCellStatesFrom(&a)) << "3 x 4 against 4 x 2";
  b.SetCellState(1, 1, 0);
  EXPECT_TRUE(b.CopyCellStatesFrom(&a));
  EXPECT_EQ(b.CellState(1, 1), 64);
}

}  // namespace
}  // namespace kyt
