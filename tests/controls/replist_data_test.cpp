// TRLData: cells and check marks, defaults from format strings, shape changes, sorting,
// clipboard text, numbers, copying, and the XML, CSV, line and HTML files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/KYT_replist.h"
#include "controls/replist/replist_detail.h"
#include "core/KYT_streams.h"
#include "platform/classes/streams.h"
#include "platform/graphics/clipboard.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::string U8(const String& s) {
  return StringToUtf8(s);
}

// A list of Cols columns named by Names and Rows rows; Cells[r - 1][c - 1] stored with SetElem.
std::unique_ptr<TRLData> MakeList(const std::vector<String>& Names,
                                  const std::vector<std::vector<String>>& Cells) {
  auto d = std::make_unique<TRLData>(nullptr);
  d->SetNrCols(static_cast<Integer>(Names.size()));
  d->SetNrRows(static_cast<Integer>(Cells.size()));
  for (std::size_t c = 0; c < Names.size(); ++c)
    d->SetColName(static_cast<Integer>(c + 1), TNameStrType(StringToAnsi(Names[c])));
  for (std::size_t r = 0; r < Cells.size(); ++r)
    for (std::size_t c = 0; c < Cells[r].size(); ++c)
      d->SetElem(static_cast<Integer>(c + 1), static_cast<Integer>(r + 1), Cells[r][c]);
  return d;
}

std::string Stored(const TRLData& d, Integer c, Integer r) {
  return d.Strings->GetString(c, r).Str();
}

// What a command prints on its standard output.
std::string RunCommand(const std::string& Cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(Cmd.c_str(), "r"), ::pclose);
  if (!pipe) return "";
  std::array<char, 512> buf{};
  std::string out;
  while (std::fgets(buf.data(), buf.size(), pipe.get()) != nullptr) out += buf.data();
  return out;
}

// ---- state, cells and check marks --------------------------------------------------------------

TEST(RLData, FreshListAndShapeChanges) {
  TRLData d(nullptr);
  EXPECT_EQ(d.NrOfColumns(), 1);
  EXPECT_EQ(d.NrOfRows(), 0);
  EXPECT_EQ(d.Header(1).Str(), "C-1");
  EXPECT_EQ(U8(d.CommonHeader()), "KYT Report Listview");
  EXPECT_EQ(d.LastSortColumn(), -1);
  EXPECT_EQ(d.LastSortColumnSec(), -1);
  EXPECT_TRUE(d.LastSortOrder());
  EXPECT_EQ(d.Strings->NrOfRows(), 1);

  d.SetNrCols(2);
  d.SetColName(1, "Name");
  d.SetNrCols(4);
  EXPECT_EQ(d.Header(1).Str(), "Name");
  EXPECT_EQ(d.Header(2).Str(), "C-2");
  EXPECT_EQ(d.Header(3).Str(), "C-3");
  EXPECT_EQ(d.Header(4).Str(), "C-4");
  d.SetNrCols(0);
  EXPECT_EQ(d.NrOfColumns(), 1);

  d.SetNrCols(2);
  d.SetNrRows(3);
  d.SetElem(1, 1, u"a");
  d.SetElem(2, 1, u"b");
  d.SetElem(1, 3, u"old");
  d.SetNrRows(-5);
  EXPECT_EQ(d.NrOfRows(), 0);
  EXPECT_EQ(Stored(d, 1, 1), "");
  EXPECT_EQ(Stored(d, 2, 1), "");
  // Rows added again are empty: the rows dropped by the count of 0 do not come back.
  d.SetNrRows(3);
  EXPECT_EQ(U8(d.Elem(1, 3)), "");
}

TEST(RLData, RowCountStaysWhenTheStoreCannotGrow) {
  TRLData d(nullptr);
  d.SetNrCols(2);
  d.SetNrRows(4);
  // The store refuses 2147483647 rows (its allocation exceeds what it can address) and keeps
  // its size; the list keeps its count with it.
  d.SetNrRows(2147483647);
  EXPECT_EQ(d.NrOfRows(), 4);
  EXPECT_EQ(d.Strings->NrOfRows(), 4);
}

TEST(RLData, ElemClampsRangesAndCutsTexts) {
  auto d = MakeList({u"A", u"B"}, {{u"x", u"y"}});
  d->SetElem(0, 1, u"hidden");
  EXPECT_EQ(U8(d->Elem(0, 1)), "hidden");
  EXPECT_EQ(U8(d->Elem(3, 1)), "");
  EXPECT_EQ(U8(d->Elem(1, 2)), "");
  d->SetElem(1, 2, u"ignored");
  d->SetElem(-1, 1, u"ignored");
  EXPECT_EQ(d->NrOfRows(), 1);
  d->SetElem(1, 1, String(300, u'q'));
  EXPECT_EQ(d->Elem(1, 1), String(255, u'q'));
  d->SetColName(1, TNameStrType(std::string(60, 'n')));
  EXPECT_EQ(d->Header(1).Length(), 50u);
  d->SetColumnFormat(1, TColFmtString(std::string(90, 'f')));
  EXPECT_EQ(d->ColumnFormat(1).Length(), 80u);
}

// A cell holds code-page characters: one the code page lacks is refused naming it and the cell
// (it read back as '?'), the cell unchanged; a character beyond U+FFFF (two code units, U+1F600
// = D83D DE00 by Unicode's D.93 formula) is named as the one character it is, also at the length
// limit; a character the cut drops is never stored and not refused.
TEST(RLData, ACellRefusesACharacterBeyondTheCodePage) {
  auto d = MakeList({u"A", u"B"}, {{u"x", u"y"}});
  d->SetColCheckMode(2, cmBox);
  const String pair{0xD83D, 0xDE00};
  const struct {
    Integer Col;
    String Text;
    const char* Code;
  } Refused[] = {
      {1, u"a" + pair + u"b\u4E2D", "U+1F600"},
      {1, u"ab\u4E2D", "U+4E2D"},
      {1, String(254, u'q') + pair + u"r", "U+1F600"},
      {2, String(253, u'q') + u"\u4E2D", "U+4E2D"},  // behind the mark
  };
  for (const auto& r : Refused) {
    SCOPED_TRACE(r.Code);
    const String Before = d->Elem(r.Col, 1);
    try {
      d->SetElem(r.Col, 1, r.Text);
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      const std::string Message = U8(e.Message());
      EXPECT_NE(Message.find(r.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find("cell [" + std::to_string(r.Col) + ",1]"), std::string::npos)
          << Message;
    }
    EXPECT_EQ(d->Elem(r.Col, 1), Before);
  }
  d->SetElem(1, 1, String(255, u'q') + u"\u4E2D");
  EXPECT_EQ(d->Elem(1, 1), String(255, u'q'));
  d->SetElem(2, 1, String(254, u'q') + u"\u4E2D");
  EXPECT_EQ(d->Elem(2, 1), String(254, u'q'));
}

TEST(RLData, CheckModesMoveTheMarks) {
  auto d = MakeList({u"A"}, {{u"abc"}, {u""}, {String(255, u'z')}});
  d->SetColCheckMode(1, cmBox);
  EXPECT_EQ(Stored(*d, 1, 1), " abc");
  EXPECT_EQ(Stored(*d, 1, 2), "");
  EXPECT_EQ(Stored(*d, 1, 3), " " + std::string(254, 'z'));  // the last character is lost
  EXPECT_EQ(U8(d->Elem(1, 1)), "abc");
  EXPECT_FALSE(d->ElemChecked(1, 1));
  EXPECT_TRUE(d->IsCheckedColumn(1));
  d->SetElemChecked(1, 1, true);
  d->SetElemChecked(1, 2, true);
  EXPECT_EQ(Stored(*d, 1, 1), "Xabc");
  EXPECT_EQ(Stored(*d, 1, 2), "X");
  d->SetElem(1, 1, u"new");
  EXPECT_EQ(Stored(*d, 1, 1), "Xnew");
  EXPECT_EQ(d->CountCheckedElemsInCol(1), 2);
  EXPECT_EQ(d->FirstCheckedElemInCol(1), 1);
  // cmBox -> cmRadio unchecks every row (empty cells take the blank mark).
  d->SetColCheckMode(1, cmRadio);
  EXPECT_FALSE(d->IsCheckedColumn(1));
  EXPECT_EQ(Stored(*d, 1, 1), " new");
  EXPECT_EQ(Stored(*d, 1, 2), " ");
  d->SetElemChecked(1, 1, true);
  d->SetElemChecked(1, 2, true);
  EXPECT_FALSE(d->ElemChecked(1, 1));
  EXPECT_TRUE(d->ElemChecked(1, 2));
  // back to plain: the first character goes
  d->SetColCheckMode(1, cmNone);
  EXPECT_EQ(Stored(*d, 1, 1), "new");
  EXPECT_EQ(Stored(*d, 1, 2), "");
  EXPECT_FALSE(d->ElemChecked(1, 2));
  d->SetElemChecked(1, 1, true);  // a plain column has no marks
  EXPECT_EQ(Stored(*d, 1, 1), "new");
}

TEST(RLData, CheckModeChangeFiresNoStoreChange) {
  auto d = MakeList({u"A"}, {{u"a"}, {u"b"}});
  int changes = 0;
  d->Strings->OnChange = [&changes](TObject*) { ++changes; };
  d->SetColCheckMode(1, cmBox);
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(d->Strings->OnChange);  // the handler is back
  d->SetElem(1, 1, u"c");
  EXPECT_EQ(changes, 1);
}

TEST(RLData, SetAndInvertAllCheckmarks) {
  struct Case {
    TCheckMode Mode;
    bool Checked;
    const char* Expected;  // marks of rows 1..3 ('-' for an empty cell)
  };
  // Rows: "Xa", " b", "" ; row 2 is disabled.
  const Case cases[] = {{cmBox, true, "XXX"},
                        {cmBox, false, "   "},
                        {cmRadio, true, "X -"},
                        {cmRadio, false, "   "},
                        {cmNone, false, "X -"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Mode) << " " << c.Checked);
    TRLData d(nullptr);
    d.SetNrRows(3);
    d.SetColCheckMode(1, c.Mode);
    d.Strings->SetString(1, 1, "Xa");
    d.Strings->SetString(1, 2, " b");
    d.Strings->SetRowAttrib(2, detail::RowDisabledBit);
    d.SetAllCheckmarksOfCol(1, c.Checked);
    std::string marks;
    for (Integer r = 1; r <= 3; ++r) {
      const std::string s = Stored(d, 1, r);
      marks += s.empty() ? '-' : s[0];
    }
    EXPECT_EQ(marks, c.Expected);
  }
  // Inversion: an empty cell becomes "X", "X" a blank, any other mark "X"; disabled rows are
  // skipped when asked.
  TRLData d(nullptr);
  d.SetNrRows(4);
  d.SetColCheckMode(1, cmBox);
  d.Strings->SetString(1, 1, "Xa");
  d.Strings->SetString(1, 2, " b");
  d.Strings->SetString(1, 4, "?c");
  d.Strings->SetRowAttrib(2, detail::RowDisabledBit);
  d.InvertAllCheckmarksOfColIntern(1, true);
  EXPECT_EQ(Stored(d, 1, 1), " a");
  EXPECT_EQ(Stored(d, 1, 2), " b");
  EXPECT_EQ(Stored(d, 1, 3), "X");
  EXPECT_EQ(Stored(d, 1, 4), "Xc");
  d.InvertAllCheckmarksOfCol(1);
  EXPECT_EQ(Stored(d, 1, 2), "Xb");
  EXPECT_EQ(d.CountCheckedElemsInRow(2), 1);
  EXPECT_EQ(d.FirstCheckedElemInRow(2), 1);
  EXPECT_EQ(d.FirstCheckedElemInRow(9), 0);
}

TEST(RLData, DefaultValuesFromFormats) {
  struct Case {
    const char* Format;
    Integer Row;
    const char* Expected;
  };
  const Case cases[] = {
      {"[i][80]rix4", 7, "0007"},
      {"[h][80]rix2", 255, "FF"},
      {"[f]rix2", 3, "3.00"},
      {"[e][50]rix1", 12, "12.0"},
      {"[i]rix0", 7, "7"},
      {"[i][80]42", 7, "42"},
      {"[c][120]red|green|blue", 1, "red"},
      {"[l]one", 1, "one"},
      {"[d][100]24.12.2023", 1, "24.12.2023"},
      {"[#s][100]abc", 1, ""},
      {"abc", 1, ""},
      {"[s][100]plain", 1, "plain"},
      {"[s]", 1, ""},
      {"[x][10]zz", 1, ""},
      {"[s][100", 1, "[100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    TRLData d(nullptr);
    d.SetColumnFormat(1, c.Format);
    EXPECT_EQ(U8(d.DefaultValue(1, c.Row)), c.Expected);
  }
  TRLData d(nullptr);
  d.SetColumnFormat(1, "[s][100]$pwd$8");
  // InventPassword(8): eight letters, consonant and vowel by turns, with two digits inserted
  // before the seventh character.
  const String pwd = d.DefaultValue(1, 1);
  ASSERT_EQ(pwd.size(), 10u);
  EXPECT_TRUE(pwd[6] >= u'0' && pwd[6] <= u'9' && pwd[7] >= u'0' && pwd[7] <= u'9');
  EXPECT_TRUE(pwd[0] >= u'a' && pwd[0] <= u'z');
  EXPECT_EQ(U8(d.DefaultValue(2, 1)), "");  // outside the table
}

TEST(RLData, ColumnIndexFindsTheLastMatch) {
  auto d = MakeList({u"Size", u"size2"}, {});
  EXPECT_EQ(d->ColumnIndex(u"SIZE", false), 1);
  EXPECT_EQ(d->ColumnIndex(u"size", true), 2);
  EXPECT_EQ(d->ColumnIndex(u"width", true), -1);
}

TEST(RLData, AsNumber) {
  auto d = MakeList({u"A", u"B"}, {{u"abc", u" 1,5 "}, {u"", u"-2e3"}});
  EXPECT_EQ(d->AsNumber(2, 1), 1.5);
  EXPECT_EQ(d->AsNumber(1, 2), 0.0);
  EXPECT_EQ(d->AsNumber(2, 2), -2000.0);
  EXPECT_EQ(d->AsNumber(3, 1), 0.0);  // outside the columns: an empty cell
  KYT_EXPECT_RAISES(d->AsNumber(1, 1), EKYTDStructError,
                    "Class TRLData: invalid numeric string: [1,1]: abc");
  // In a check column the mark is not part of the number, but of the message's text.
  d->SetColCheckMode(2, cmBox);
  d->SetElemChecked(2, 1, true);
  EXPECT_EQ(d->AsNumber(2, 1), 1.5);
  d->SetElem(2, 2, u"x1");
  KYT_EXPECT_RAISES(d->AsNumber(2, 2), EKYTDStructError,
                    "Class TRLData: invalid numeric string: [2,2]:  x1");
}

// ---- table operations
// ----------------------------------------------------------------------------

TEST(RLData, InsertAndRemoveColumns) {
  auto d = MakeList({u"A", u"B"}, {{u"a1", u"b1"}, {u"a2", u"b2"}});
  d->SetColumnFormat(2, "[i]");
  d->SetColCheckMode(2, cmBox);
  d->Sort(1, -1, false);  // shown: row a2, then a1
  d->InsertColumn(2);
  EXPECT_EQ(d->NrOfColumns(), 3);
  EXPECT_EQ(d->Header(2).Str(), "");
  EXPECT_EQ(d->Header(3).Str(), "B");
  EXPECT_EQ(d->ColumnFormat(3).Str(), "[i]");
  EXPECT_EQ(d->ColumnCheckMode(3), cmBox);
  EXPECT_EQ(d->ColumnCheckMode(2), cmNone);
  // the shown order stays
  EXPECT_EQ(U8(d->Elem(1, 1)), "a2");
  EXPECT_EQ(U8(d->Elem(3, 1)), "b2");
  d->InsertColumn(4);  // outside
  EXPECT_EQ(d->NrOfColumns(), 3);
  d->RemoveColumn(1);
  EXPECT_EQ(d->Header(2).Str(), "B");
  EXPECT_EQ(U8(d->Elem(2, 2)), "b1");
  d->RemoveColumn(1);
  d->RemoveColumn(1);  // the only column: emptied, no columns left
  EXPECT_EQ(d->NrOfColumns(), 0);
  EXPECT_EQ(Stored(*d, 1, 1), "");
  EXPECT_EQ(d->Header(1).Str(), "");
  d->SetNrCols(1);
  EXPECT_EQ(d->Header(1).Str(), "C-1");
}

// Columns never named keep the name they got when they were made ("C-" and their number then)
// when other columns come and go before them; columns that leave and come again start anew.
TEST(RLData, ColumnsKeepTheirMadeNamesWhenOthersMove) {
  TRLData d(nullptr);
  d.SetNrCols(4);
  d.SetColCheckMode(3, cmRadio);
  d.SetColumnFormat(4, "[s]");
  const auto Names = [&d] {
    std::vector<std::string> v;
    for (Integer c = 1; c <= d.NrOfColumns(); ++c) v.push_back(d.Header(c).Str());
    return v;
  };
  d.InsertColumn(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"C-1", "", "C-2", "C-3", "C-4"}));
  EXPECT_EQ(d.ColumnCheckMode(4), cmRadio);
  EXPECT_EQ(d.ColumnCheckMode(3), cmNone);
  EXPECT_EQ(d.ColumnFormat(5).Str(), "[s]");
  d.RemoveColumn(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "C-2", "C-3", "C-4"}));
  EXPECT_EQ(d.ColumnCheckMode(3), cmRadio);
  d.SetNrCols(6);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "C-2", "C-3", "C-4", "C-5", "C-6"}));
  d.SetNrCols(2);
  d.SetNrCols(4);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "C-2", "C-3", "C-4"}));
  EXPECT_EQ(d.ColumnCheckMode(3), cmNone);
  EXPECT_EQ(d.ColumnFormat(4).Str(), "");
  d.Clear();
  EXPECT_EQ(Names(), (std::vector<std::string>{"C-1", "C-2", "C-3", "C-4"}));
}

TEST(RLData, InsertRemoveAndCopyRows) {
  auto d = MakeList({u"A"}, {{u"c"}, {u"a"}, {u"b"}});
  d->Sort(1, -1, true);  // a b c
  d->InsertRow(2);       // a _ b c
  EXPECT_EQ(d->NrOfRows(), 4);
  EXPECT_EQ(U8(d->Elem(1, 1)), "a");
  EXPECT_EQ(U8(d->Elem(1, 2)), "");
  EXPECT_EQ(U8(d->Elem(1, 3)), "b");
  d->InsertRow(5);  // outside
  EXPECT_EQ(d->NrOfRows(), 4);
  d->CopyRow(4, 2);  // a c b c
  EXPECT_EQ(U8(d->Elem(1, 2)), "c");
  d->SetElem(1, 2, u"");
  d->SetElem(0, 3, u"hidden");
  d->RemoveEmptyRows();  // row 2 goes; row 3 keeps its hidden text
  EXPECT_EQ(d->NrOfRows(), 3);
  EXPECT_EQ(U8(d->Elem(1, 2)), "b");
  d->RemoveRow(1);
  d->RemoveRow(1);
  d->RemoveRow(1);
  EXPECT_EQ(d->NrOfRows(), 0);
  EXPECT_EQ(Stored(*d, 1, 1), "");
  EXPECT_EQ(Stored(*d, 0, 1), "");
}

// A list wider than its readers take (the store's 2^20 columns) was written, and its own
// readers refused the file. Every writer refuses it before anything is written (the widest
// table the readers take is written and read back in the store's own check).
TEST(RLData, AListTheReadersRefuseIsNotWritten) {
  const test::TempDir d;
  d.Put("l.xml", "previous");
  TRLData l;
  l.SetNrOfColumns(TStringArray::MaxXMLColumns + 1);
  ASSERT_EQ(l.NrOfColumns(), TStringArray::MaxXMLColumns + 1);
  l.SetNrOfRows(1);
  EXPECT_THROW(l.SaveAsXMLFile(d.U("l.xml"), u"l"), EKYTRLDataError);
  EXPECT_EQ(d.Get("l.xml"), "previous");
  TMemoryStream s;
  EXPECT_THROW(l.WriteToXMLStream(s, true, u"l"), EKYTRLDataError);
  EXPECT_EQ(s.Size(), 0);
  // The CSV export of the whole width, which ImportCSV refused (-2): bad format, no file.
  EXPECT_EQ(l.ExportCSV(d.U("l.csv"), csvComma, true, false, 1, 1, l.NrOfColumns(), 1), -2);
  EXPECT_FALSE(std::filesystem::exists(d.Path("l.csv")));
}

TEST(RLData, FillAndClear) {
  auto d = MakeList({u"A", u"B"}, {{u"x", u""}, {u"", u"y"}});
  d->SetColCheckMode(2, cmBox);
  d->SetElemChecked(2, 2, true);
  d->SetColumnFormat(1, "[s]");
  d->Fill(u"f");
  EXPECT_EQ(Stored(*d, 1, 1), "f");
  EXPECT_EQ(Stored(*d, 2, 1), " f");
  EXPECT_EQ(Stored(*d, 2, 2), "Xf");
  d->SetColName(1, "Name");
  d->Strings->SetRowAttrib(1, 0x80);
  d->Clear();
  EXPECT_EQ(d->NrOfColumns(), 2);
  EXPECT_EQ(d->NrOfRows(), 2);
  EXPECT_EQ(Stored(*d, 2, 2), "");
  EXPECT_EQ(d->Header(1).Str(), "C-1");
  EXPECT_EQ(d->ColumnFormat(1).Str(), "");
  EXPECT_EQ(d->ColumnCheckMode(2), cmNone);
  EXPECT_EQ(d->Strings->GetRowAttrib(1), 0);
}

TEST(RLData, SortingThroughTheKeyEvent) {
  auto d = MakeList({u"A", u"B"}, {{u"b", u"2"}, {u"a", u"9"}, {u"B", u"1"}});
  int calls = 0;
  d->OnBeforeSortExchange = [&calls, &d](TObject* Sender, const String& In, String& Out) {
    EXPECT_EQ(Sender, d.get());
    EXPECT_EQ(Out, In);
    ++calls;
  };
  d->Sort(1, 2, true, false);  // keys folded: a, then b and B by column 2 descending
  EXPECT_GT(calls, 0);
  EXPECT_EQ(d->LastSortColumn(), 1);
  EXPECT_EQ(d->LastSortColumnSec(), 2);
  EXPECT_FALSE(d->LastSortOrderSec());
  EXPECT_EQ(U8(d->Elem(1, 1)) + U8(d->Elem(1, 2)) + U8(d->Elem(1, 3)), "abB");
  // keys of numbers in reverse through the event
  d->OnBeforeSortExchange = [](TObject*, const String& In, String& Out) {
    Out = String(1, static_cast<Char>(u'9' - (In.empty() ? 0 : In[0] - u'0')));
  };
  d->Sort(2, -1, true);
  EXPECT_TRUE(d->LastSortOrderSec());
  EXPECT_EQ(U8(d->Elem(2, 1)) + U8(d->Elem(2, 2)) + U8(d->Elem(2, 3)), "921");
  d->UnSort();
  EXPECT_EQ(d->LastSortColumn(), -1);
  EXPECT_EQ(U8(d->Elem(1, 1)), "b");
}

TEST(RLData, AssignCopiesContentsAndOrder) {
  auto s = MakeList({u"A", u"B"}, {{u"b", u"x"}, {u"a", u"y"}});
  s->SetColCheckMode(2, cmRadio);
  s->SetElemChecked(2, 2, true);
  s->SetColumnFormat(1, "[s][10]");
  s->SetComment(u"note");
  s->SetCommonHeader(u"Head");
  s->SetDataID(u"id7");
  s->Strings->SetRowAttrib(2, 0x40);
  s->Sort(1, -1, true);
  s->OnBeforeHTMLExport = [](TObject*, String&, Integer, Integer) {};
  TRLData d(nullptr);
  d.Assign(s.get());
  EXPECT_EQ(d.NrOfColumns(), 2);
  EXPECT_EQ(d.NrOfRows(), 2);
  EXPECT_EQ(U8(d.Elem(1, 1)), "a");
  EXPECT_TRUE(d.ElemChecked(2, 1));
  EXPECT_EQ(d.Strings->GetRowAttrib(1), 0x40);
  EXPECT_EQ(d.ColumnFormat(1).Str(), "[s][10]");
  EXPECT_EQ(d.ColumnCheckMode(2), cmRadio);
  EXPECT_EQ(d.Header(2).Str(), "B");
  EXPECT_EQ(U8(d.Comment()) + U8(d.CommonHeader()) + U8(d.DataID()), "noteHeadid7");
  EXPECT_EQ(d.LastSortColumn(), 1);
  EXPECT_FALSE(d.OnBeforeHTMLExport);
  // the copy's store is its own and sorts through the copy's hook
  s->SetElem(1, 1, u"changed");
  EXPECT_EQ(U8(d.Elem(1, 1)), "a");
  int calls = 0;
  d.OnBeforeSortExchange = [&calls](TObject*, const String&, String&) { ++calls; };
  d.Sort(1, -1, false);
  EXPECT_GT(calls, 0);
  // AssignTo hands over to a TRLData, and refuses another class
  TRLData e(nullptr);
  s->AssignTo(&e);
  EXPECT_EQ(U8(e.Elem(1, 1)), "changed");
  TStringArray other(nullptr);
  EXPECT_THROW(s->AssignTo(&other), EConvertError);
}

// ---- clipboard ---------------------------------------------------------------------------------

TEST(RLData, ClipboardTextsAreByteExact) {
  auto d = MakeList({u"A", u"B"}, {{u"x", u"y"}, {u"z", u""}});
  struct Case {
    bool Padded;
    String Separator;
    bool Header;
    Integer L, T, R, B;
    const char* Expected;
  };
  const Case cases[] = {
      {false, u"\t", true, 1, 1, 2, 2, "A\tB\n\nx\ty\nz\t\n"},
      {true, u"", true, 1, 1, 2, 2, "A B \n\nx y \nz   \n"},
      {false, u"; ", false, 1, 1, 2, 2, "x; y\nz; \n"},
      {false, u"", false, 1, 1, 2, 1, "xy\n"},
      {false, u"\t", false, 2, 2, 3, 3, "\t\n\t\n"},  // cells outside read as empty
      {true, u"", false, 1, 2, 1, 2, "z \n"},
      {false, u"\t", true, 3, 1, 1, 1, "\n\n\n"},  // no columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    if (c.Padded) {
      d->CopyToClipBoard(c.L, c.T, c.R, c.B, c.Header, false);
    } else if (c.Separator == u"\t") {
      d->CopyToClipBoard(c.L, c.T, c.R, c.B, c.Header, true);
    } else {
      d->CopyToClipBoard(c.L, c.T, c.R, c.B, c.Header, c.Separator);
    }
    EXPECT_EQ(U8(Clipboard().AsText()), c.Expected);
  }
  // The padded width counts the stored mark of a check column; the text shown is without it.
  d->SetColCheckMode(1, cmBox);
  d->SetElemChecked(1, 1, true);
  EXPECT_EQ(U8(d->ClipBoardText(1, 1, 1, 2, false, false)), "x  \nz  \n");
}

TEST(RLData, ClipboardTextsOfLongCells) {
  // Cells longer than eight characters, ASCII and with code-page characters before, within and
  // after the first eight: every character as stored, in its place.
  auto d = MakeList({u"A", u"B"}, {{u"abcdefghijklmnopq", u"abcdefgh\u00E9xyz"},
                                   {u"\u20ACabcdefghij", u"abc\u00FCdefghijklmnopqrs\u00DF"}});
  EXPECT_EQ(U8(d->ClipBoardText(1, 1, 2, 2, false, true)),
            "abcdefghijklmnopq\tabcdefgh\u00E9xyz\n"
            "\u20ACabcdefghij\tabc\u00FCdefghijklmnopqrs\u00DF\n");
}

TEST(RLData, PaddedClipboardOfManyColumns) {
  // A range of 10005 columns on a table of 2: each column outside has width 0 and pads to 1.
  auto d = MakeList({u"A", u"B"}, {{u"x", u"yy"}});
  const String t = d->ClipBoardText(1, 1, 10005, 1, false, false);
  EXPECT_EQ(t, u"x yy " + String(10003, u' ') + u"\n");
}

TEST(RLData, ClipboardOfManyRows) {
  // 3000 rows of 3 columns, more than the lines the text is built of at a time: tabs, and padded
  // to the widest text (6 characters, "r3000c") plus one blank, after the names.
  const Integer Rows = 3000;
  std::vector<std::vector<String>> cells;
  String tabs = u"A\tB\tC\n\n", padded = u"A      B      C      \n\n";
  for (Integer r = 1; r <= Rows; ++r) {
    std::vector<String> row;
    for (const char16_t* c : {u"a", u"b", u"c"}) row.push_back(u"r" + IntToStr(r) + c);
    for (std::size_t k = 0; k < 3; ++k) {
      tabs += row[k] + (k < 2 ? u"\t" : u"\n");
      padded += row[k] + String(7 - row[k].size(), u' ') + (k < 2 ? u"" : u"\n");
    }
    cells.push_back(row);
  }
  auto d = MakeList({u"A", u"B", u"C"}, cells);
  EXPECT_TRUE(d->ClipBoardText(1, 1, 3, Rows, true, true) == tabs);
  EXPECT_TRUE(d->ClipBoardText(1, 1, 3, Rows, true, false) == padded);
}

TEST(RLData, ClipboardTextsOfRandomTables) {
  // Random tables of words with characters beyond ASCII (é ü ß, € from the code page's
  // 0x80..0x9F), quotes and markup characters, and empty cells, against the texts put together
  // here from the cells and names as the list gives them: tabs, a separator, padded columns
  // (the widest text of the column and its name, one blank more), with and without the names.
  std::mt19937 rng(5);
  const std::vector<String> pieces = {u"a",   u"Zz",  u"\u00E9", u"\u00FC\u00DF", u"\u20AC", u"\"",
                                      u"<&>", u"x y", u"",       u"12.5"};
  auto word = [&] {
    String w;
    for (int n = static_cast<int>(rng() % 4); n > 0; --n) w += pieces[rng() % pieces.size()];
    return w;
  };
  for (int round = 0; round < 30; ++round) {
    const auto nc = static_cast<Integer>(1 + rng() % 6), nr = static_cast<Integer>(1 + rng() % 8);
    std::vector<String> names(static_cast<std::size_t>(nc));
    for (String& n : names) n = word();
    std::vector<std::vector<String>> cells(static_cast<std::size_t>(nr),
                                           std::vector<String>(static_cast<std::size_t>(nc)));
    for (auto& row : cells)
      for (String& cell : row) cell = word();
    auto d = MakeList(names, cells);
    const auto l = static_cast<Integer>(1 + rng() % nc),
               r = l + static_cast<Integer>(rng() % (nc - l + 1));
    const auto t = static_cast<Integer>(1 + rng() % nr),
               b = t + static_cast<Integer>(rng() % (nr - t + 1));
    auto nameOf = [&](Integer c) { return names[static_cast<std::size_t>(c - 1)]; };
    auto cellOf = [&](Integer c, Integer row) {
      return cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)];
    };
    for (const bool header : {false, true}) {
      // Width of each column when padded.
      std::vector<std::size_t> width(static_cast<std::size_t>(r - l + 1), 0);
      for (Integer c = l; c <= r; ++c) {
        std::size_t& w = width[static_cast<std::size_t>(c - l)];
        if (header) w = nameOf(c).size();
        for (Integer row = t; row <= b; ++row) w = std::max(w, cellOf(c, row).size());
      }
      auto text = [&](const String& sep, bool padded) {
        String s;
        auto line = [&](auto&& textOf) {
          for (Integer c = l; c <= r; ++c) {
            if (c > l) s += sep;
            const String v = textOf(c);
            s += v;
            if (padded) s.append(width[static_cast<std::size_t>(c - l)] + 1 - v.size(), u' ');
          }
        };
        if (header) {
          line(nameOf);
          s += u"\n\n";
        }
        for (Integer row = t; row <= b; ++row) {
          line([&](Integer c) { return cellOf(c, row); });
          s += u"\n";
        }
        return U8(s);
      };
      SCOPED_TRACE(round);
      d->CopyToClipBoard(l, t, r, b, header, true);
      EXPECT_EQ(U8(Clipboard().AsText()), text(u"\t", false));
      d->CopyToClipBoard(l, t, r, b, header, String(u"; "));
      EXPECT_EQ(U8(Clipboard().AsText()), text(u"; ", false));
      d->CopyToClipBoard(l, t, r, b, header, false);
      EXPECT_EQ(U8(Clipboard().AsText()), text(u"", true));
    }
  }
}

// ---- CheckIfValidReplist ----------------------------------------------------------------------

TEST(RLData, CheckIfValidReplistLines) {
  struct Case {
    const char* Text;
    const char* DataID;
    bool Expected;
  };
  const Case cases[] = {
      {"<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\" Mine \">\n", "MINE", true},
      {"<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\" Mine \">\n", "", true},
      {"<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\" Mine \">\n", "other", false},
      {"<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\" Mine \">\n", "  mine ", true},
      {"<REPLIST SIG=\"kytlibset\" ID=\"a\">", "A", true},
      {"<replist id=\"a\">\n", "", false},                     // no signature
      {"<strarray sig=\"KYTLibSet\" id=\"a\">\n", "", false},  // another root
      {"<replistx sig=\"KYTLibSet\" id=\"a\">\n", "", false},  // a longer name
      {"<replist sig=\"KYTLibSet\">\n", "", true},             // no id: any DataID empty
      {"<replist sig=\"KYTLibSet\">\n", "x", false},
      {"<replist sig=\"KYTLibSet\" id=\"open\n", "open", false},  // no closing quote: empty id
      {"x\n<!-- c -->\r\n<replist sig=\"KYTLibSet\" id=\"b\">\r\n", "b", true},
      {"<replist sig=\"KYTLibSet\" id=\"a&amp;b\">", "a&b", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TStringStream s(Utf8ToString(c.Text));
    EXPECT_EQ(CheckIfValidReplist(s, Utf8ToString(c.DataID)), c.Expected);
  }
  // The stream is left after the line that qualified.
  TStringStream s(u"<replist sig=\"KYTLibSet\">\nnext\n");
  ASSERT_TRUE(CheckIfValidReplist(s, u""));
  bool eos = false;
  EXPECT_EQ(U8(ReadLnStream(s, eos, 0)), "next");
}

TEST(RLData, CheckIfValidReplistFiles) {
  test::TempDir dir;
  dir.Put("a.xml", "<?xml version=\"1.0\"?>\r\n<replist sig=\"KYTLibSet\" id=\"Mine\">\r\n");
  dir.Put("b.xml", "<other/>\n");
  EXPECT_TRUE(CheckIfValidReplist(dir.U("a.xml"), u"mine"));
  EXPECT_FALSE(CheckIfValidReplist(dir.U("a.xml"), u"yours"));
  EXPECT_FALSE(CheckIfValidReplist(dir.U("b.xml"), u""));
  EXPECT_THROW(CheckIfValidReplist(dir.U("missing.xml"), u""), EInOutError);
}

// ---- XML ---------------------------------------------------------------------------------------

std::unique_ptr<TRLData> SampleList() {
  auto d = MakeList({u"Na<me>", u"A&B \"q\"", u"Chk"},
                    {{u"x<y", u"a&b", u"on"}, {u"", u"\"quoted\"", u""}, {u"r3", u"", u"off"}});
  d->SetColumnFormat(1, "[s][120]def");
  d->SetColumnFormat(2, "[l:5][100]a|b");
  d->SetColCheckMode(3, cmBox);
  d->SetElemChecked(3, 1, true);
  d->SetElem(0, 2, u"hidden & kept");
  d->SetCommonHeader(u"Common <head>");
  d->SetComment(u"a comment \"here\"");
  return d;
}

void ExpectSameList(const TRLData& a, const TRLData& b) {
  ASSERT_EQ(a.NrOfColumns(), b.NrOfColumns());
  ASSERT_EQ(a.NrOfRows(), b.NrOfRows());
  for (Integer c = 1; c <= a.NrOfColumns(); ++c) {
    EXPECT_EQ(a.Header(c).Str(), b.Header(c).Str());
    EXPECT_EQ(a.ColumnFormat(c).Str(), b.ColumnFormat(c).Str());
    EXPECT_EQ(a.ColumnCheckMode(c), b.ColumnCheckMode(c));
  }
  for (Integer r = 1; r <= a.NrOfRows(); ++r)
    for (Integer c = 0; c <= a.NrOfColumns(); ++c) EXPECT_EQ(Stored(a, c, r), Stored(b, c, r));
  EXPECT_EQ(a.CommonHeader(), b.CommonHeader());
  EXPECT_EQ(a.Comment(), b.Comment());
}

TEST(RLData, XMLRoundTripsThroughFileStreamAndString) {
  auto s = SampleList();
  test::TempDir dir;
  s->SaveAsXMLFile(dir.U("l.xml"), u"List1");
  TRLData f(nullptr);
  ASSERT_TRUE(f.LoadFromXMLFile(dir.U("l.xml"), u"list1"));
  ExpectSameList(*s, f);
  EXPECT_EQ(U8(f.DataID()), "List1");
  EXPECT_TRUE(CheckIfValidReplist(dir.U("l.xml"), u"LIST1"));

  TMemoryStream m;
  s->WriteToXMLStream(m, false, u"");
  m.Seek(0, soBeginning);
  TRLData g(nullptr);
  ASSERT_TRUE(g.ReadFromXMLStream(m, u""));
  ExpectSameList(*s, g);

  const std::string text = dir.Get("l.xml");
  TRLData h(nullptr);
  ASSERT_TRUE(h.ReadFromXMLString(Utf8ToString(text), u"List1"));
  ExpectSameList(*s, h);
  TRLData k(nullptr);
  EXPECT_FALSE(k.ReadFromXMLString(Utf8ToString(text), u"List2"));
}

// Texts with characters of Windows-1252's 0x80 .. 0x9F and 0xA0 .. 0xFF ranges, their bytes
// taken from the code page's table: U+20AC 0x80, U+2039 0x8B, U+0152 0x8C, U+0153 0x9C,
// U+0178 0x9F, U+00A0 0xA0, U+00C4 0xC4, U+00E9 0xE9, U+00FF 0xFF. The stream holds the bytes
// of the file, and every form reads the stored bytes back.
TEST(RLData, XMLKeepsWindows1252TextsInFileStreamAndString) {
  auto d = MakeList({u"\u0152il"}, {{u"\u20AC\u2039\u0153\u0178"}, {u"\u00A0\u00C4\u00E9\u00FF"}});
  d->SetColumnFormat(1, TColFmtString(std::string("[s][90]\x9C")));
  ASSERT_EQ(Stored(*d, 1, 1), "\x80\x8B\x9C\x9F");
  test::TempDir dir;
  d->SaveAsXMLFile(dir.U("w.xml"), u"\u0152");
  TMemoryStream m;
  d->WriteToXMLStream(m, true, u"\u0152");
  const std::string file = dir.Get("w.xml");
  const std::string stream(reinterpret_cast<const char*>(m.Memory()),
                           static_cast<std::size_t>(m.Size()));
  EXPECT_EQ(stream, file);
  for (const char* piece : {"id=\"\x8C\">", "<colname ix=\"1\">\x8Cil</colname>",
                            "<columnformat ix=\"1\">[s][90]\x9C</columnformat>",
                            "<cell ix=\"1\" iy=\"1\">\x80\x8B\x9C\x9F</cell>",
                            "<cell ix=\"1\" iy=\"2\">\xA0\xC4\xE9\xFF</cell>"})
    EXPECT_NE(stream.find(piece), std::string::npos) << piece;

  m.Seek(0, soBeginning);
  EXPECT_TRUE(CheckIfValidReplist(m, u"\u0152"));
  m.Seek(0, soBeginning);
  TRLData g(nullptr);
  ASSERT_TRUE(g.ReadFromXMLStream(m, u"\u0152"));
  ExpectSameList(*d, g);
  EXPECT_EQ(Stored(g, 1, 2), "\xA0\xC4\xE9\xFF");
  TRLData f(nullptr);
  ASSERT_TRUE(f.LoadFromXMLFile(dir.U("w.xml"), u"\u0152"));
  ExpectSameList(*d, f);
  TRLData h(nullptr);
  ASSERT_TRUE(h.ReadFromXMLString(AnsiToString(file), u"\u0152"));
  ExpectSameList(*d, h);
  EXPECT_EQ(Stored(h, 1, 1), "\x80\x8B\x9C\x9F");
}

TEST(RLData, XMLWrittenLayout) {
  auto d = MakeList({u"A"}, {{u"x&y"}});
  TMemoryStream m;
  d->WriteToXMLStream(m, true, u"id1");
  std::string bytes(static_cast<std::size_t>(m.Size()), '\0');
  m.Seek(0, soBeginning);
  m.ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
            "\r\n"
            "<!-- TRLData / KYT Library Set -->\r\n"
            "<replist sig=\"KYTLibSet\" vers=\"1.0\" id=\"id1\">\r\n"
            "  <numcols>1</numcols>\r\n"
            "  <numrows>1</numrows>\r\n"
            "  <colname ix=\"1\">A</colname>\r\n"
            "  <columnformat ix=\"1\"></columnformat>\r\n"
            "  <checkedcolumn ix=\"1\">0</checkedcolumn>\r\n"
            "  <commonheader>KYT Report Listview</commonheader>\r\n"
            "  <cell ix=\"1\" iy=\"1\">x&amp;y</cell>\r\n"
            "  <comment></comment>\r\n"
            "</replist>\r\n");
}

TEST(RLData, XMLReadByPythonElementTree) {
  auto s = SampleList();
  test::TempDir dir;
  s->SaveAsXMLFile(dir.U("l.xml"), u"L");
  // python3 -c "import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot();
  //   print(r.get('id')); [print(e.tag, e.get('ix'), e.get('iy'), e.text, sep='|') for e in r]"
  const std::string out = RunCommand(
      "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
      "print(r.get('id')); [print(e.tag, e.get('ix'), e.get('iy'), e.text, sep='|') for e in "
      "r]\" " +
      dir.Path("l.xml"));
  EXPECT_EQ(out,
            "L\n"
            "numcols|None|None|3\n"
            "numrows|None|None|3\n"
            "colname|1|None|Na<me>\n"
            "columnformat|1|None|[s][120]def\n"
            "checkedcolumn|1|None|0\n"
            "colname|2|None|A&B \"q\"\n"
            "columnformat|2|None|[l:5][100]a|b\n"
            "checkedcolumn|2|None|0\n"
            "colname|3|None|Chk\n"
            "columnformat|3|None|None\n"
            "checkedcolumn|3|None|1\n"
            "commonheader|None|None|Common <head>\n"
            "cell|1|1|x<y\n"
            "cell|2|1|a&b\n"
            "cell|3|1|Xon\n"
            "cell|0|2|hidden & kept\n"
            "cell|2|2|\"quoted\"\n"
            "cell|1|3|r3\n"
            "cell|3|3| off\n"
            "comment|None|None|a comment \"here\"\n");
}

TEST(RLData, XMLReadsUnescapedTexts) {
  TRLData d(nullptr);
  ASSERT_TRUE(d.ReadFromXMLString(
      u"<replist sig=\"KYTLibSet\" id=\"x\">\n<numcols>1</numcols><numrows>1</numrows>"
      u"<cell ix=\"1\" iy=\"1\">a & b</cell><colname ix=\"1\">n&amp;m</colname></replist>",
      u""));
  EXPECT_EQ(U8(d.Elem(1, 1)), "a & b");
  EXPECT_EQ(d.Header(1).Str(), "n&m");
  EXPECT_EQ(U8(d.CommonHeader()), "KYT Report Listview");
}

TEST(RLData, XMLRefusesBadDocumentsAndKeepsTheList) {
  const String head = u"<replist sig=\"KYTLibSet\" id=\"x\">\n";
  struct Case {
    const char* Name;
    String Body;
  };
  const Case cases[] = {
      {"truncated", u"<numcols>2</numcols><numrows>2</numrows><cell ix=\"1\" iy=\"1\">a</cell>"},
      {"no root", u""},
      {"root named replistx",
       u"<replistx sig=\"KYTLibSet\" id=\"x\">\n<numcols>1</numcols><numrows>1</numrows>"
       u"<cell ix=\"1\" iy=\"1\">a</cell></replist>"},
      {"no size", u"<cell ix=\"1\" iy=\"1\">a</cell></replist>"},
      {"negative rows", u"<numcols>1</numcols><numrows>-1</numrows></replist>"},
      {"too many columns", u"<numcols>1048577</numcols><numrows>1</numrows></replist>"},
      {"too many cells", u"<numcols>1023</numcols><numrows>262145</numrows></replist>"},
      {"rows beyond Integer", u"<numcols>1</numcols><numrows>4294967297</numrows></replist>"},
      {"count not a number", u"<numcols>two</numcols><numrows>1</numrows></replist>"},
      {"cell column outside",
       u"<numcols>1</numcols><numrows>1</numrows>"
       u"<cell ix=\"2\" iy=\"1\">a</cell></replist>"},
      {"cell row outside",
       u"<numcols>1</numcols><numrows>1</numrows>"
       u"<cell ix=\"1\" iy=\"2\">a</cell></replist>"},
      {"cell row 0",
       u"<numcols>1</numcols><numrows>1</numrows>"
       u"<cell ix=\"1\" iy=\"0\">a</cell></replist>"},
      {"name outside",
       u"<numcols>1</numcols><numrows>0</numrows>"
       u"<colname ix=\"0\">a</colname></replist>"},
      {"bad check mode",
       u"<numcols>1</numcols><numrows>0</numrows>"
       u"<checkedcolumn ix=\"1\">3</checkedcolumn></replist>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto d = MakeList({u"Keep"}, {{u"me"}});
    int changes = 0;
    d->Strings->OnChange = [&changes](TObject*) { ++changes; };
    const bool OwnRoot = std::string(c.Name) == "no root" || c.Body.starts_with(u"<replist");
    const String doc = OwnRoot ? c.Body : head + c.Body;
    EXPECT_FALSE(d->ReadFromXMLString(doc, u""));
    EXPECT_EQ(d->NrOfRows(), 1);
    EXPECT_EQ(U8(d->Elem(1, 1)), "me");
    EXPECT_EQ(d->Header(1).Str(), "Keep");
    EXPECT_EQ(changes, 0);
  }
}

// A cell, name or format holding a character the code page lacks (a reference, or the
// character itself in a string) is refused naming it and the element (it was read as '?'), the
// list unchanged. Python: hex(ord('\u4e2d')); '\U0001F600' is U+1F600.
TEST(RLData, XMLRefusesCharactersBeyondTheCodePage) {
  const String head =
      u"<replist sig=\"KYTLibSet\" id=\"x\">\n<numcols>1</numcols><numrows>1</numrows>";
  const struct {
    String Body;
    const char *Code, *Where;
  } Cases[] = {
      {u"<cell ix=\"1\" iy=\"1\">a&#x4E2D;</cell>", "U+4E2D", "cell ix=1 iy=1"},
      {u"<cell ix=\"0\" iy=\"1\">\U0001F600</cell>", "U+1F600", "cell ix=0 iy=1"},
      {u"<colname ix=\"1\">&#128512;</colname>", "U+1F600", "colname ix=1"},
      {u"<columnformat ix=\"1\">\u4E2D</columnformat>", "U+4E2D", "columnformat ix=1"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Where);
    auto d = MakeList({u"Keep"}, {{u"me"}});
    try {
      d->ReadFromXMLString(head + c.Body + u"</replist>", u"");
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      const std::string Message = U8(e.Message());
      EXPECT_NE(Message.find(c.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find(c.Where), std::string::npos) << Message;
    }
    EXPECT_EQ(d->NrOfRows(), 1);
    EXPECT_EQ(U8(d->Elem(1, 1)), "me");
    EXPECT_EQ(d->Header(1).Str(), "Keep");
  }
}

TEST(RLData, XMLCutsTextsAndKeepsHandlers) {
  const String doc =
      u"<replist sig=\"KYTLibSet\" id=\"x\">\n<numcols>0</numcols><numrows>2</numrows>"
      u"<cell ix=\"0\" iy=\"2\">" +
      String(300, u'c') + u"</cell></replist>";
  auto d = MakeList({u"A", u"B"}, {{u"a", u"b"}});
  int changes = 0;
  d->Strings->OnChange = [&changes](TObject*) { ++changes; };
  ASSERT_TRUE(d->ReadFromXMLString(doc, u""));
  EXPECT_EQ(d->NrOfColumns(), 0);  // a list without columns reads as one
  EXPECT_EQ(d->NrOfRows(), 2);
  EXPECT_EQ(d->Elem(0, 2), String(255, u'c'));
  EXPECT_EQ(changes, 1);  // one notification through the handler taken over
  d->SetElem(0, 1, u"z");
  EXPECT_EQ(changes, 2);

  const String names =
      u"<replist sig=\"KYTLibSet\" id=\"x\">\n<numcols>1</numcols><numrows>0</numrows>"
      u"<colname ix=\"1\">" +
      String(60, u'n') + u"</colname><columnformat ix=\"1\">" + String(90, u'f') +
      u"</columnformat></replist>";
  ASSERT_TRUE(d->ReadFromXMLString(names, u""));
  EXPECT_EQ(d->Header(1).Length(), 50u);
  EXPECT_EQ(d->ColumnFormat(1).Length(), 80u);
}

// ---- CSV ---------------------------------------------------------------------------------------

TEST(RLData, CSVExportReadByPythonAndImportedAgain) {
  auto s = MakeList({u"Name", u"Note"},
                    {{u"plain", u"a,b"}, {u"say \"hi\"", u"two\nlines"}, {u"", u""}});
  s->SetCommonHeader(u"Head; line");
  test::TempDir dir;
  EXPECT_EQ(s->ExportCSV(dir.U("l.csv"), csvComma, true, true, 1, 1, 2, 3), 3);
  EXPECT_EQ(
      dir.Get("l.csv"),
      "Head; line\r\nName,Note\r\nplain,\"a,b\"\r\n\"say \"\"hi\"\"\",\"two\nlines\"\r\n,\r\n");
  // python3 -c "import csv, sys; [print(repr(r)) for r in csv.reader(open(sys.argv[1],
  //   newline='', encoding='cp1252'))]"
  const std::string out = RunCommand(
      "python3 -c \"import csv, sys; [print(repr(r)) for r in csv.reader(open(sys.argv[1], "
      "newline='', encoding='cp1252'))]\" " +
      dir.Path("l.csv"));
  EXPECT_EQ(out,
            "['Head; line']\n"
            "['Name', 'Note']\n"
            "['plain', 'a,b']\n"
            "['say \"hi\"', 'two\\nlines']\n"
            "['', '']\n");

  // Without the common header the file reads back as the same list.
  ASSERT_EQ(s->ExportCSV(dir.U("m.csv"), csvSemicolon, true, false, 1, 1, 2, 3), 3);
  TRLData d(nullptr);
  EXPECT_EQ(d.ImportCSV(dir.U("m.csv"), csvUnknown, true), 3);
  ASSERT_EQ(d.NrOfColumns(), 2);
  ASSERT_EQ(d.NrOfRows(), 3);
  EXPECT_EQ(d.Header(2).Str(), "Note");
  EXPECT_EQ(U8(d.Elem(1, 2)), "say \"hi\"");
  EXPECT_EQ(U8(d.Elem(2, 2)), "two\nlines");
  EXPECT_EQ(U8(d.Elem(2, 1)), "a,b");
}

TEST(RLData, CSVOneColumnEmptyRowsAndRanges) {
  auto s = MakeList({u"A", u"B"}, {{u"x", u"1"}, {u"", u"2"}, {u"z", u"3"}});
  test::TempDir dir;
  // one column: the empty cell is written as "" so that its row survives
  EXPECT_EQ(s->ExportCSV(dir.U("a.csv"), csvTab, false, false, 1, 0, 1, 99), 3);
  EXPECT_EQ(dir.Get("a.csv"), "x\r\n\"\"\r\nz\r\n");
  TRLData d(nullptr);
  EXPECT_EQ(d.ImportCSV(dir.U("a.csv"), csvTab, false), 3);
  EXPECT_EQ(U8(d.Elem(1, 2)), "");
  EXPECT_EQ(U8(d.Elem(1, 3)), "z");
  EXPECT_EQ(s->ExportCSV(dir.U("b.csv"), csvComma, false, false, 2, 2, 2, 2), 1);
  EXPECT_EQ(dir.Get("b.csv"), "2\r\n");
  EXPECT_EQ(s->ExportCSV(dir.U("c.csv"), csvUnknown, false, false, 1, 1, 2, 3), -2);
  EXPECT_EQ(s->ExportCSV(dir.U("no/such/dir.csv"), csvComma, false, false, 1, 1, 2, 3), -1);
}

TEST(RLData, CSVImportKeepsColumnSetupAndRefusesBadFiles) {
  test::TempDir dir;
  dir.Put("a.csv", "p;q;r\n1;2\n");
  auto d = MakeList({u"A"}, {{u"old"}, {u"old2"}, {u"old3"}});
  d->SetColCheckMode(1, cmBox);
  d->SetColumnFormat(1, "[s]");
  EXPECT_EQ(d->ImportCSV(dir.U("a.csv"), csvSemicolon, false), 2);
  EXPECT_EQ(d->NrOfColumns(), 3);
  EXPECT_EQ(d->NrOfRows(), 2);
  EXPECT_EQ(d->Header(1).Str(), "A");
  EXPECT_EQ(d->Header(3).Str(), "C-3");
  EXPECT_EQ(d->ColumnCheckMode(1), cmBox);
  EXPECT_EQ(Stored(*d, 1, 1), " p");
  EXPECT_EQ(U8(d->Elem(3, 2)), "");
  struct Bad {
    const char* Name;
    const char* Text;
  };
  const Bad bad[] = {{"empty", ""}, {"only line ends", "\r\n\n"}, {"open quote", "a,\"b\nc\n"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.Name);
    dir.Put("b.csv", b.Text);
    EXPECT_EQ(d->ImportCSV(dir.U("b.csv"), csvComma, false), -2);
    EXPECT_EQ(d->NrOfRows(), 2);
    EXPECT_EQ(U8(d->Elem(1, 1)), "p");
  }
  EXPECT_EQ(d->ImportCSV(dir.U("missing.csv"), csvComma, false), -1);
  dir.Put("h.csv", "only,heads\r\n");
  EXPECT_EQ(d->ImportCSV(dir.U("h.csv"), csvUnknown, true), 0);
  EXPECT_EQ(d->NrOfRows(), 0);
  EXPECT_EQ(d->Header(2).Str(), "heads");
  // The delimiter that splits every line alike, not the blank that occurs most in the first.
  dir.Put("s.csv", "Date of birth,Weight\r\n1990,70.5\r\n");
  EXPECT_EQ(d->ImportCSV(dir.U("s.csv"), csvUnknown, true), 1);
  EXPECT_EQ(d->Header(1).Str(), "Date of birth");
  EXPECT_EQ(U8(d->Elem(2, 1)), "70.5");
}

// CR alone ends a line as CR LF and LF do ("CSV (Macintosh)"), outside quotes; pandas 1.5
// (read_csv with dtype=str) reads the same cells.
TEST(RLData, CSVImportTakesCROnlyLineEnds) {
  test::TempDir dir;
  for (const TCSVDelimiters d : {csvComma, csvUnknown}) {
    SCOPED_TRACE(int(d));
    dir.Put("m.csv", "a,b\r1.5,2\r3,4\r\"x\ry\",z\r\r");
    TRLData t(nullptr);
    ASSERT_EQ(t.ImportCSV(dir.U("m.csv"), d, true), 3);
    ASSERT_EQ(t.NrOfColumns(), 2);
    EXPECT_EQ(t.Header(1).Str(), "a");
    EXPECT_EQ(t.Header(2).Str(), "b");
    EXPECT_EQ(U8(t.Elem(1, 1)), "1.5");
    EXPECT_EQ(U8(t.Elem(2, 1)), "2");
    EXPECT_EQ(U8(t.Elem(1, 2)), "3");
    EXPECT_EQ(U8(t.Elem(2, 2)), "4");
    EXPECT_EQ(U8(t.Elem(1, 3)), "x\ry");
    EXPECT_EQ(U8(t.Elem(2, 3)), "z");
  }
}

TEST(RLData, CSVExportTextEventAndProgress) {
  auto d = MakeList({u"A"}, {{u"1"}, {u"2"}});
  std::vector<std::string> seen;
  d->OnExportText = [&seen](TObject*, Integer Mode, Integer Index, String& Text) {
    seen.push_back(std::to_string(Mode) + ":" + std::to_string(Index) + ":" + U8(Text));
    Text += u"!";
  };
  std::vector<Integer> pct;
  d->OnPercentDone = [&pct](TObject*, Integer p) { pct.push_back(p); };
  test::TempDir dir;
  ASSERT_EQ(d->ExportCSV(dir.U("e.csv"), csvComma, true, true, 1, 1, 1, 2), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"0:0:KYT Report Listview", "1:1:A"}));
  EXPECT_EQ(dir.Get("e.csv"), "KYT Report Listview!\r\nA!\r\n1\r\n2\r\n");
  // 2 rows of 2 cells (column 0 counted): step 1, so each of the 2 cells written reports.
  EXPECT_EQ(pct, (std::vector<Integer>{25, 50}));
}

// ---- lines and HTML ----------------------------------------------------------------------------

TEST(RLData, LoadLinesFromFile) {
  test::TempDir dir;
  dir.Put("l.txt", "one\r\ntwo\nthree");
  auto d = MakeList({u"A", u"B"}, {{u"a", u"b"}});
  d->SetColCheckMode(2, cmBox);
  EXPECT_EQ(d->LoadLinesFromFile(2, 0, dir.U("l.txt")), 3);
  EXPECT_EQ(d->NrOfRows(), 3);
  EXPECT_EQ(U8(d->Elem(1, 1)), "a");
  EXPECT_EQ(Stored(*d, 2, 1), " one");
  EXPECT_EQ(U8(d->Elem(2, 3)), "three");
  EXPECT_EQ(d->LoadLinesFromFile(0, 5, dir.U("l.txt")), 3);
  EXPECT_EQ(d->NrOfRows(), 7);
  EXPECT_EQ(U8(d->Elem(0, 7)), "three");
  EXPECT_EQ(d->LoadLinesFromFile(3, 1, dir.U("l.txt")), -2);
  EXPECT_EQ(d->LoadLinesFromFile(1, 1, dir.U("missing.txt")), -1);
  dir.Put("e.txt", "");
  EXPECT_EQ(d->LoadLinesFromFile(1, 1, dir.U("e.txt")), 0);
  EXPECT_EQ(d->LoadLinesFromFile(1, 2147483647, dir.U("l.txt")), -2);
  EXPECT_EQ(d->NrOfRows(), 7);
}

// Other programs' text files: lines that end with a CR alone, and a UTF-8 byte order mark
// followed by UTF-8 (Python: 'a\rb\r\nc\nd'.splitlines() == ['a', 'b', 'c', 'd'];
// pandas.read_csv(f, encoding='utf-8-sig') of the CSV below gives the header ['name', 'city']
// and the record ['José', 'Köln']).
TEST(RLData, OtherProgramsLineEndsAndByteOrderMark) {
  test::TempDir dir;
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;  // UTF-8
  } Files[] = {
      {"CR, CR LF and LF", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"byte order mark, UTF-8", "\xEF\xBB\xBFx\r\xC3\xA9", {"x", "\xC3\xA9"}},
  };
  for (const auto& f : Files) {
    SCOPED_TRACE(f.Name);
    dir.Put("l.txt", f.Bytes);
    TRLData d(nullptr);
    d.SetNrCols(1);
    ASSERT_EQ(d.LoadLinesFromFile(1, 1, dir.U("l.txt")), static_cast<Integer>(f.Lines.size()));
    for (std::size_t k = 0; k < f.Lines.size(); ++k)
      EXPECT_EQ(U8(d.Elem(1, static_cast<Integer>(k + 1))), f.Lines[k]);
  }
  dir.Put("u.csv", "\xEF\xBB\xBFname,city\r\nJos\xC3\xA9,K\xC3\xB6ln\r\n");
  TRLData d(nullptr);
  ASSERT_EQ(d.ImportCSV(dir.U("u.csv"), csvComma, true), 1);
  EXPECT_EQ(d.Header(1).Str(), "name");
  EXPECT_EQ(U8(d.Elem(1, 1)), "Jos\xC3\xA9");
  EXPECT_EQ(U8(d.Elem(2, 1)), "K\xC3\xB6ln");
}

TEST(RLData, HTMLTable) {
  auto d = MakeList({u"N<1>", u"B", u"C"}, {{u"a&b", u"\u00e9", u"c"}, {u"d", u"", u"f"}});
  d->OnBeforeHTMLExport = [&d](TObject* Sender, String& Text, Integer Col, Integer Row) {
    EXPECT_EQ(Sender, d.get());
    if (Col == 3 && Row == 2) Text = u"<b>" + Text + u"</b>";
    // Beyond the code page: character references (Python: ord('\u4e2d') == 20013,
    // ord('\U0001F600') == 128512).
    if (Col == 2 && Row == 2) Text = u"\u4E2D\U0001F600";
  };
  test::TempDir dir;
  d->ExportHTMLTable(dir.U("t.html"), 1, 1, 3, 5, {}, 1, 0, 2, true, u"h", u"", u"t");
  EXPECT_EQ(
      dir.Get("t.html"),
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" class=\"t\">\r\n"
      "<tr><th class=\"h\">N&lt;1&gt;</th><th class=\"h\">B</th><th class=\"h\">C</th></tr>\r\n"
      "<tr><td>a&amp;b</td><td>&eacute;</td><td>c</td></tr>\r\n"
      "<tr><td>d</td><td>&#20013;&#128512;</td><td><b>f</b></td></tr>\r\n"
      "</table>\r\n");
  d->ExportHTMLTable(dir.U("u.html"), 1, 2, 3, 2, {3, 9, 1}, 0, 1, 1, false, u"", u"x", u"");
  EXPECT_EQ(dir.Get("u.html"),
            "<table border=\"0\" cellspacing=\"1\" cellpadding=\"1\">\r\n"
            "<tr><td class=\"x\"><b>f</b></td><td class=\"x\">d</td></tr>\r\n"
            "</table>\r\n");
}

// CSV has no escape: a header or name beyond Windows-1252 is refused, naming the character
// and its place, and the previous file stays as it was.
TEST(RLData, CSVRefusesACharacterBeyondTheCodePage) {
  test::TempDir dir;
  const struct {
    const char* Name;
    String Header, ColName;
    const char* Report;
  } Cases[] = {
      {"common header", u"a\u4E2Db", u"", "common header: the character U+4E2D"},
      {"column name", u"h", u"x\U0001F600", "column name 2: the character U+1F600"},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    auto d = MakeList({u"A", u"B"}, {{u"a", u"b"}});
    d->SetCommonHeader(c.Header);
    d->OnExportText = [&c](TObject*, Integer Mode, Integer Index, String& Text) {
      if (Mode == 1 && Index == 2 && !c.ColName.empty()) Text = c.ColName;
    };
    dir.Put("t.csv", "previous");
    try {
      d->ExportCSV(dir.U("t.csv"), csvComma, true, true, 1, 1, 2, 1);
      ADD_FAILURE() << "no report";
    } catch (const EConvertError& e) {
      EXPECT_NE(StringToUtf8(e.Message()).find(c.Report), std::string::npos)
          << StringToUtf8(e.Message());
    }
    EXPECT_EQ(dir.Get("t.csv"), "previous");
  }
}

// ---- boolean filter expressions ---------------------------------------------------------------

TEST(RLDataFilter, BooleanExpressions) {
  struct Case {
    const char* Expr;
    const char* Text;
    bool Expected;
  };
  const Case cases[] = {
      {"red", "dark red", true},
      {"red and blue", "red", false},
      {"red AND blue", "red blue", true},
      {"red blue", "blue red", true},  // side by side: and
      {"red or blue", "blue", true},
      {"not red", "blue", true},
      {"not red", "red", false},
      {"red or blue and green", "red", true},  // and binds tighter
      {"(red or blue) and green", "red", false},
      {"(red or blue) and green", "blue green", true},
      {"not (red or blue)", "green", true},
      {"not not red", "red", true},
      {"a-b", "xa-by", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expr);
    detail::TBoolFilter f;
    ASSERT_TRUE(f.Compile(Utf8ToString(c.Expr)));
    const String text = Utf8ToString(c.Text);
    EXPECT_EQ(f.Evaluate([&](std::size_t w) { return text.find(f.Words()[w]) != String::npos; }),
              c.Expected);
  }
  struct Bad {
    const char* Expr;
    const char* Error;
  };
  const Bad bad[] = {
      {"", "word expected at position 1"},       {"red and", "word expected at position 8"},
      {"(red", "\")\" expected at position 5"},  {"red)", "unexpected \")\" at position 4"},
      {"or red", "word expected at position 1"}, {"not", "word expected at position 4"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.Expr);
    detail::TBoolFilter f;
    EXPECT_FALSE(f.Compile(Utf8ToString(b.Expr)));
    EXPECT_EQ(U8(f.ErrorText()), b.Error);
    EXPECT_TRUE(f.Words().empty());
  }
  detail::TBoolFilter deep;
  EXPECT_FALSE(deep.Compile(String(300, u'(') + u"a" + String(300, u')')));
  EXPECT_EQ(U8(deep.ErrorText()), "expression nested too deeply");
  EXPECT_TRUE(deep.Compile(String(200, u'(') + u"a" + String(200, u')')));
}

}  // namespace
}  // namespace kyt

namespace kyt {
namespace {

std::string Found(const std::vector<Bool>& f) {
  std::string s;
  for (const Bool b : f) s += b != 0 ? '1' : '0';
  return s;
}

TEST(RLDataFilter, FilterRowsByMode) {
  auto d = MakeList(
      {u"Name", u"Color"},
      {{u"Apple", u"red"}, {u"banana", u"Yellow"}, {u"Cherry", u"dark red"}, {u"grape", u"green"}});
  struct Case {
    const char* Expr;
    std::vector<Integer> Cols;
    bool IgnoreCase;
    TFilterMode Mode;
    const char* Expected;
  };
  const Case cases[] = {
      {"red", {}, false, fmSimple, "1010"},
      {"RED", {}, true, fmSimple, "1010"},
      {"RED", {}, false, fmSimple, "0000"},
      {"an", {1}, false, fmSimple, "0100"},
      {"an", {2, 9}, false, fmSimple, "0000"},  // column 9 skipped
      {"", {}, false, fmSimple, "1111"},
      {"red and not dark", {}, false, fmBoolean, "1000"},
      {"(apple or GRAPE) red", {}, true, fmBoolean, "1000"},
      {"e or y", {2}, false, fmBoolean, "1111"},
      {"^[bg]", {1}, false, fmGrep, "0101"},
      {"^[BG]", {1}, true, fmGrep, "0101"},
      {"red$", {2}, false, fmGrep, "1010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expr);
    String error;
    EXPECT_EQ(Found(detail::FilterRows(*d, Utf8ToString(c.Expr), c.Cols, c.IgnoreCase, c.Mode,
                                       nullptr, error)),
              c.Expected);
    EXPECT_TRUE(error.empty());
  }
  String error;
  EXPECT_TRUE(detail::FilterRows(*d, u"(red", {}, false, fmBoolean, nullptr, error).empty());
  EXPECT_EQ(U8(error), "\")\" expected at position 5");
  EXPECT_TRUE(detail::FilterRows(*d, u"*a", {}, false, fmGrep, nullptr, error).empty());
  EXPECT_EQ(U8(error), "reg.exp. must not start with $, *, ?, or +");
}

TEST(RLDataFilter, HookCombinesWithTheInternalTest) {
  auto d = MakeList({u"A"}, {{u"x"}, {u"y"}, {u"x"}, {u"z"}});
  // internal "x": 1010; the handler finds rows 2 and 3: 0110
  struct Case {
    TLogicOp Op;
    const char* Expected;
  };
  const Case cases[] = {{loAND, "0010"},    {loOR, "1110"},    {loXOR, "1100"},
                        {loANDNot, "1000"}, {loORNot, "1011"}, {loXORNot, "0011"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Op));
    String error;
    auto hook = [&c](Integer Row, Boolean& Found, TLogicOp& Op) {
      EXPECT_TRUE(Found);
      EXPECT_EQ(Op, loAND);
      Found = Row == 2 || Row == 3;
      Op = c.Op;
    };
    EXPECT_EQ(Found(detail::FilterRows(*d, u"x", {}, false, fmSimple, hook, error)), c.Expected);
  }
  String error;
  auto none = [](Integer, Boolean&, TLogicOp&) {};  // a handler that changes nothing
  EXPECT_EQ(Found(detail::FilterRows(*d, u"x", {}, false, fmSimple, none, error)), "1010");
}

TEST(RLDataFilter, ArrangeRowsPutsTheMarkedRowsFirst) {
  auto d = MakeList({u"A", u"B"}, {{u"b", u"2"}, {u"A", u"9"}, {u"c", u"1"}, {u"a", u"3"}});
  int changes = 0;
  d->Strings->OnChange = [&changes](TObject*) { ++changes; };
  auto shown = [&d] {
    std::string s;
    for (Integer r = 1; r <= d->NrOfRows(); ++r) s += U8(d->Elem(1, r)) + U8(d->Elem(2, r)) + " ";
    return s;
  };
  detail::ArrangeRows(*d, {0, 1, 1, 0}, 1, 2, true);  // rows A9, c1 first
  EXPECT_EQ(shown(), "A9 c1 a3 b2 ");
  EXPECT_EQ(changes, 1);
  detail::ArrangeRows(*d, {0, 0, 0, 0}, 1, 2, false);  // c, b, then a and A by column 2
  EXPECT_EQ(shown(), "c1 b2 a3 A9 ");
  detail::ArrangeRows(*d, {1, 0, 0, 1}, -1, -1, true);  // no keys: the order stays per group
  EXPECT_EQ(shown(), "c1 A9 b2 a3 ");
  // the store's order index holds a permutation: making it permanent keeps what is shown
  d->Strings->CommitSorting();
  EXPECT_EQ(shown(), "c1 A9 b2 a3 ");
}

}  // namespace
}  // namespace kyt
