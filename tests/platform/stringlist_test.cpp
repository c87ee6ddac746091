#include "platform/classes/stringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/strings.h"
#include "tests/support/code_page_writers.h"
#include "tests/support/kyt_test.h"
#include "tests/support/trickle_stream.h"

namespace kyt {
namespace {

TEST(StringList, AddInsertDeleteAndObjects) {
  TStringList l;
  TObject marker;
  EXPECT_EQ(l.Add(u"b"), 0);
  EXPECT_EQ(l.AddObject(u"c", &marker), 1);
  l.Insert(0, u"a");
  l.Insert(3, u"d");  // at Count: appends
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[0], u"a");
  EXPECT_EQ(l.Strings(3), u"d");
  EXPECT_EQ(l.Objects(2), &marker);
  EXPECT_EQ(l.Objects(0), nullptr);
  l.Delete(1);
  EXPECT_EQ(l.Text(), u"a\r\nc\r\nd\r\n");
  l.SetStrings(0, u"A");
  EXPECT_EQ(l[0], u"A");
  KYT_EXPECT_RAISES(l.Delete(3), EStringListError, u"List index out of bounds (3)");
  EXPECT_THROW(l.Insert(5, u"x"), EStringListError);
  EXPECT_THROW(l.Strings(-1), EStringListError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOfIgnoresAsciiCase) {
  TStringList l;
  l.Add(u"Alpha");
  l.Add(u"beta");
  EXPECT_EQ(l.IndexOf(u"ALPHA"), 0);
  EXPECT_EQ(l.IndexOf(u"Beta"), 1);
  EXPECT_EQ(l.IndexOf(u"gamma"), -1);
}

// The index IndexOf must give: the first item equal to S once the ASCII letters are folded to
// one case, found by looking at every item in turn (-1 when none is).
Integer ScanIndexOf(const TStringList& List, const String& S) {
  auto fold = [](String T) {
    for (Char& c : T)
      if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - u'a' + u'A');
    return T;
  };
  const String key = fold(S);
  for (Integer i = 0; i < List.Count(); ++i)
    if (fold(List[i]) == key) return i;
  return -1;
}

// Every item, its upper and lower case forms, and strings near them that may be absent.
std::vector<String> Probes(const TStringList& List) {
  std::vector<String> probes = {u"", u"a", u"A", u"zz", u"\u00C4", u"a_", u"AB", u"[", u"\uFFFF"};
  for (Integer i = 0; i < List.Count(); ++i) {
    probes.push_back(List[i]);
    probes.push_back(UpperCase(List[i]));
    probes.push_back(LowerCase(List[i]));
    probes.push_back(List[i] + u"a");
  }
  return probes;
}

void ExpectIndexOfAsAScan(const TStringList& List, const std::vector<String>& Probes) {
  for (const String& probe : Probes)
    EXPECT_EQ(List.IndexOf(probe), ScanIndexOf(List, probe)) << StringToUtf8(probe);
}

// Sorted or not, IndexOf finds the first of the items equal to S under the same case rule. The
// lists hold duplicates, case variants, empty strings and characters beyond ASCII, which the
// case rule leaves as they are; '_' and '[' lie between the upper and the lower case letters.
TEST(StringList, IndexOfFindsTheFirstEqualItemSortedOrNot) {
  const std::vector<std::vector<String>> lists = {
      {},
      {u""},
      {u"", u"", u"a", u""},
      {u"b", u"B", u"a", u"A", u"b", u"a"},
      {u"Zeta", u"zeta", u"ZETA", u"zeta"},
      {u"\u00C4rger", u"\u00E4rger", u"\u00C4pfel", u"\u00E9", u"\u00C9", u"e", u"E",
       u"\u65E5\u672C", u"\u65E5\u672C", u"_x", u"[", u"a_", u"AB", u"ab", u"\uFFFF"},
  };
  for (const auto& items : lists) {
    TStringList l;
    for (const String& item : items) l.Add(item);
    SCOPED_TRACE(StringToUtf8(l.Text()));
    ExpectIndexOfAsAScan(l, Probes(l));
    l.Sort();
    ExpectIndexOfAsAScan(l, Probes(l));
    // Built in order one item at a time, each inserted after the items not after it.
    TStringList built;
    for (const String& item : items) {
      Integer at = 0;
      while (at < built.Count() && CompareText(built[at], item) <= 0) ++at;
      built.Insert(at, item);
      ExpectIndexOfAsAScan(built, Probes(built));
    }
  }
}

// One change of a list in order or one out of it, then IndexOf as a scan: a change that puts
// the items out of order, or back in order, is seen.
TEST(StringList, IndexOfFollowsEachKindOfChange) {
  struct Case {
    std::vector<String> Items;
    std::function<void(TStringList&)> Change;
  };
  const Case cases[] = {
      {{u"c", u"a", u"b"}, [](TStringList& L) { L.Delete(1); }},            // c b
      {{u"c", u"a", u"b"}, [](TStringList& L) { L.Delete(0); }},            // a b
      {{u"a", u"b", u"c"}, [](TStringList& L) { L.Exchange(0, 2); }},       // c b a
      {{u"a", u"b", u"c"}, [](TStringList& L) { L.Exchange(1, 0); }},       // b a c
      {{u"b", u"a", u"c"}, [](TStringList& L) { L.Exchange(0, 1); }},       // a b c
      {{u"a", u"b", u"c"}, [](TStringList& L) { L.SetStrings(1, u"z"); }},  // a z c
      {{u"c", u"b"}, [](TStringList& L) { L.SetStrings(0, u"A"); }},        // A b
      {{u"a", u"c"}, [](TStringList& L) { L.Insert(1, u"d"); }},            // a d c
      {{u"a", u"c"}, [](TStringList& L) { L.Insert(0, u"b"); }},            // b a c
      {{u"b", u"a"},
       [](TStringList& L) {
         L.Clear();
         L.Add(u"a");
         L.Add(u"b");
       }},
      {{u"b", u"a"}, [](TStringList& L) { L.SetText(u"a\r\nb\r\n"); }},
      {{u"a", u"b"}, [](TStringList& L) { L.SetText(u"b\r\na\r\n"); }},
      {{u"b", u"a"},
       [](TStringList& L) {
         L.Assign(std::make_unique<TStringList>().get());
         L.Add(u"a");
       }},
      {{u"a", u"b"},
       [](TStringList& L) {
         L.CustomSort([](TStringList* M, Integer I, Integer J) {
           return CompareText(M->Strings(J), M->Strings(I));
         });
       }},
  };
  for (const Case& c : cases) {
    TStringList l;
    for (const String& item : c.Items) l.Add(item);
    c.Change(l);
    SCOPED_TRACE(StringToUtf8(l.Text()));
    ExpectIndexOfAsAScan(l, Probes(l));
    // A copy keeps the answers.
    TStringList copy(l);
    ExpectIndexOfAsAScan(copy, Probes(copy));
  }
}

// Every change keeps IndexOf's answer that of a scan while the list goes in and out of order
// (items from a small alphabet, so equal items and order are common).
TEST(StringList, IndexOfStaysAScanThroughEveryChange) {
  const String alphabet[] = {u"", u"a", u"A", u"b", u"B", u"_", u"\u00E9"};
  std::mt19937 random(7);
  auto pick = [&](Integer N) {
    return static_cast<Integer>(std::uniform_int_distribution<Integer>(0, N - 1)(random));
  };
  auto item = [&] { return alphabet[pick(7)] + alphabet[pick(7)]; };
  std::vector<String> probes = {u"x", u"ab_"};
  for (const String& a : alphabet)
    for (const String& b : alphabet) probes.push_back(a + b);
  TStringList l;
  for (int step = 0; step < 1500; ++step) {
    const Integer n = l.Count();
    const Integer op = n > 30 ? 5 : pick(10);
    if (op <= 2 || n == 0) {
      l.Add(item());
    } else if (op == 3) {
      l.Insert(pick(n + 1), item());
    } else if (op == 4) {
      // Inserted where the order keeps, when it is in order.
      const String s = item();
      Integer at = 0;
      while (at < n && CompareText(l[at], s) < 0) ++at;
      l.Insert(at, s);
    } else if (op == 5) {
      l.Delete(pick(n));
    } else if (op == 6) {
      l.SetStrings(pick(n), item());
    } else if (op == 7) {
      l.Exchange(pick(n), pick(n));
    } else if (op == 8) {
      l.Sort();
    } else if (n > 20) {
      TStringList copy(l);
      copy.Delete(0);
      l.SetText(copy.Text());
    } else {
      l.Add(item());
    }
    SCOPED_TRACE(step);
    ExpectIndexOfAsAScan(l, probes);
    if (testing::Test::HasFailure()) return;
  }
}

Integer ByLength(TStringList* List, Integer i, Integer j) {
  return Length(List->Strings(i)) - Length(List->Strings(j));
}

TEST(StringList, SortAndCustomSortAreStable) {
  TStringList l;
  TObject o1, o2;
  l.AddObject(u"ccc", &o1);
  l.Add(u"b");
  l.AddObject(u"bb", &o2);
  l.Add(u"A");
  l.CustomSort(ByLength);  // equal lengths keep their order
  EXPECT_EQ(l.Text(), u"b\r\nA\r\nbb\r\nccc\r\n");
  EXPECT_EQ(l.Objects(3), &o1);  // objects travel with their strings
  l.Sort();
  EXPECT_EQ(l.Text(), u"A\r\nb\r\nbb\r\nccc\r\n");
  EXPECT_EQ(l.Objects(2), &o2);
}

TEST(StringList, TextSplitsAtEveryLineEnd) {
  TStringList l;
  l.SetText(u"a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], u"d");
  l.SetText(u"x\r\n\r\n");
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l[1], u"");
}

TEST(StringList, AssignCopiesAndRefusesOtherClasses) {
  TStringList a, b;
  a.Add(u"1");
  a.Add(u"2");
  b.Add(u"old");
  b.Assign(&a);
  EXPECT_EQ(b.Text(), u"1\r\n2\r\n");
  TPersistent other;
  KYT_EXPECT_RAISES(b.Assign(&other), EConvertError,
                    u"Cannot assign a TPersistent to a TStringList");
}

TEST(StringList, StreamsUseTheCodePage) {
  TStringList l;
  l.Add(u"\u00E4");
  TMemoryStream m;
  l.SaveToStream(&m);
  ASSERT_EQ(m.Size(), 3);
  EXPECT_EQ(m.Memory()[0], 0xE4);
  m.SetPosition(0);
  TStringList r;
  r.LoadFromStream(&m);
  EXPECT_EQ(r.Text(), u"\u00E4\r\n");
}

// Files of other programs that begin with UTF-8's byte-order mark (Python's 'utf-8-sig',
// spreadsheets, editors). Expected lines: bytes.decode('utf-8-sig').splitlines() in Python, or
// for bytes that are not UTF-8 behind the mark, the rest decoded as cp1252.
TEST(StringList, AByteOrderMarkReadsTheRestAsUtf8) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<String> Lines;
  };
  const TCase Cases[] = {
      {"utf-8 behind the mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9 \xE2\x82\xAC\r\nb\n",
       {u"caf\u00E9 \u20AC", u"b"}},
      {"a character beyond the code page", "\xEF\xBB\xBF\xE4\xB8\xAD\r", {u"\u4E2D"}},
      {"the mark alone", "\xEF\xBB\xBF", {}},
      {"code-page bytes behind the mark",
       "\xEF\xBB\xBF"
       "caf\xE9",
       {u"caf\u00E9"}},
      {"no mark: the code page", "caf\xC3\xA9", {u"caf\u00C3\u00A9"}},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream m;
    m.WriteBuffer(c.Bytes.data(), static_cast<Int64>(c.Bytes.size()));
    m.SetPosition(0);
    TStringList l;
    l.LoadFromStream(&m);
    std::vector<String> got;
    for (Integer i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.Lines);
  }
}

// A list whose text begins with the mark's three characters read as 8-bit text is written so
// that it reads back the same (as UTF-8 behind the mark), through a file and a stream.
TEST(StringList, ATextBeginningWithTheMarksCharactersReadsBackTheSame) {
  test::TempDir dir;
  TStringList l;
  l.Add(u"\u00EF\u00BB\u00BFx");
  l.Add(u"caf\u00E9 \u20AC");
  l.SaveToFile(dir.U("mark.txt"));
  TStringList r;
  r.LoadFromFile(dir.U("mark.txt"));
  EXPECT_EQ(r.Text(), l.Text());
  TMemoryStream m;
  l.SaveToStream(&m);
  m.SetPosition(0);
  TStringList s;
  s.LoadFromStream(&m);
  EXPECT_EQ(s.Text(), l.Text());
}

// The 8-bit writers of the platform: lists, string streams and text files.
std::vector<test::TCodePageTrial> CodePageTrials() {
  const auto ListOf = [](const String& Text) {
    auto l = std::make_unique<TStringList>();
    l->Add(u"first");
    l->Add(Text);
    return l;
  };
  const auto Appending = [](const String& Path, const auto& Write) {
    TFileStream f(Path, fmOpenReadWrite);
    f.Seek(0, soEnd);
    Write(f);
  };
  // A text file replaced (Rewrite: the text after a line that went well) or added to (Append).
  const auto TextFileTrial = [](const char* Name, bool Replace, bool Line) {
    return test::TCodePageTrial{"platform/classes/textfile.cpp", Name, "TextFile",
                                [=](const String& Path, const String& Text) {
                                  return test::Raised([&] {
                                    TextFile F;
                                    F.AssignFile(Path);
                                    if (Replace) {
                                      F.Rewrite();
                                      F.WriteLn(u"first");
                                    } else {
                                      F.Append();
                                    }
                                    Line ? F.WriteLn(Text) : F.Write(Text);
                                    F.CloseFile();
                                  });
                                }};
  };
  return {
      {"platform/classes/stringlist.cpp", "TStringList.SaveToFile", "line 2",
       [=](const String& Path, const String& Text) {
         return test::Raised([&] { ListOf(Text)->SaveToFile(Path); });
       }},
      {"platform/classes/stringlist.cpp", "TStringList.SaveToStream", "line 2",
       [=](const String& Path, const String& Text) {
         return test::Raised(
             [&] { Appending(Path, [&](TStream& f) { ListOf(Text)->SaveToStream(&f); }); });
       }},
      {"platform/classes/streams.cpp", "TStringStream constructor", "TStringStream",
       [=](const String& Path, const String& Text) {
         return test::Raised([&] {
           Appending(Path, [&](TStream& f) {
             TStringStream s(Text);
             s.SaveToStream(&f);
           });
         });
       }},
      {"platform/classes/streams.cpp", "TStringStream.WriteString", "TStringStream",
       [=](const String& Path, const String& Text) {
         return test::Raised([&] {
           Appending(Path, [&](TStream& f) {
             TStringStream s(u"x");
             s.SetPosition(1);
             s.WriteString(Text);
             s.SaveToStream(&f);
           });
         });
       }},
      TextFileTrial("TextFile.Rewrite, WriteLn", true, true),
      TextFileTrial("TextFile.Rewrite, Write", true, false),
      TextFileTrial("TextFile.Append, WriteLn", false, true),
  };
}

// The 8-bit writers refuse a character Windows-1252 lacks, naming it and its place, and leave
// the file (or the stream) as it was; the list's streams append.
TEST(StringList, CodePageWritersRefuseWhatTheCodePageLacks) {
  test::ExpectCodePageReports(CodePageTrials());
  // A string stream that refuses keeps its bytes and position.
  TStringStream s(u"ab");
  s.SetPosition(1);
  EXPECT_THROW(s.WriteString(u"\u4E2D"), EConvertError);
  EXPECT_EQ(s.Position(), 1);
  EXPECT_EQ(s.DataString(), u"ab");
}

// Every platform source that converts text to the code page is tried above or left out here.
TEST(StringList, EveryCodePageWriterIsTriedOrLeftOutWithAReason) {
  test::ExpectCodePageScope(
      {"platform"}, CodePageTrials(),
      {{"platform/classes/textfile.h", "declares TextFile, whose WriteLn writes through Write"},
       {"platform/rtl/codepage.h", "declares the checks the writers use"},
       {"platform/rtl/strings.cpp",
        "the conversions and the checks themselves; the writers are their callers"},
       {"platform/rtl/strings.h", "declares the conversions"},
       {"platform/rtl/variant.cpp",
        "a Variant's 8-bit string, a conversion in memory that writes no file"}});
}

// A stream whose Size promises more than its Reads give (a file cut while it is read): the
// missing bytes are a failed read, EReadError, and the list keeps its lines; a stream that
// hands out its bytes a few at a time gives them all.
TEST(StringList, LoadFromStreamRaisesWhenBytesAreMissing) {
  // Holds 12 bytes, but its Reads end after the first 6.
  class TShortStream : public TMemoryStream {
   public:
    Int64 Read(void* Buffer, Int64 Count) override {
      return TMemoryStream::Read(Buffer, std::clamp<Int64>(6 - Position(), 0, Count));
    }
  };
  TShortStream m;
  m.WriteBuffer("a\r\nb\r\nc\r\nd\r\n", 12);
  m.SetPosition(0);
  TStringList l;
  l.Add(u"old");
  int changes = 0;
  l.OnChange = [&](TObject*) { ++changes; };
  KYT_EXPECT_RAISES(l.LoadFromStream(&m), EReadError, u"Stream read error");
  EXPECT_EQ(l.Text(), u"old\r\n");
  EXPECT_EQ(changes, 0);
  test::TTrickleStream t(2);
  t.WriteBuffer("a\r\nb\r\n", 6);
  t.SetPosition(0);
  l.LoadFromStream(&t);
  EXPECT_EQ(l.Text(), u"a\r\nb\r\n");
}

TEST(StringList, OnChangeFiresOncePerChangeAndAfterAnUpdate) {
  TStringList l;
  int n = 0;
  l.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &l);
    ++n;
  };
  struct Step {
    const char* Name;
    std::function<void()> Do;
    int Fires;
  };
  TStringList other;
  other.Add(u"x");
  const Step steps[] = {
      {"Add", [&] { l.Add(u"b"); }, 1},
      {"Insert", [&] { l.Insert(0, u"a"); }, 1},
      {"SetStrings", [&] { l.SetStrings(1, u"c"); }, 1},
      {"SetObjects", [&] { l.SetObjects(1, &l); }, 1},
      {"Exchange", [&] { l.Exchange(0, 1); }, 1},
      {"Exchange with itself", [&] { l.Exchange(0, 0); }, 0},
      {"Sort", [&] { l.Sort(); }, 1},
      {"Delete", [&] { l.Delete(0); }, 1},
      {"SetText", [&] { l.SetText(u"p\r\nq"); }, 1},
      {"Assign", [&] { l.Assign(&other); }, 1},
      {"Clear", [&] { l.Clear(); }, 1},
      {"Clear of an empty list", [&] { l.Clear(); }, 0},
      {"a failed Delete", [&] { EXPECT_THROW(l.Delete(3), EStringListError); }, 0},
      {"an update of three changes",
       [&] {
         l.BeginUpdate();
         l.BeginUpdate();
         l.Add(u"1");
         l.Add(u"2");
         l.EndUpdate();
         l.Add(u"3");
         EXPECT_EQ(n, 0);
         l.EndUpdate();
       },
       1},
      {"an update without change",
       [&] {
         l.BeginUpdate();
         l.EndUpdate();
       },
       0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    n = 0;
    s.Do();
    EXPECT_EQ(n, s.Fires);
  }
  // A copy does not take the handler along; assigning to the list is a change of it.
  n = 0;
  TStringList copy = l;
  copy.Add(u"z");
  EXPECT_EQ(n, 0);
  l = copy;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(l.Count(), copy.Count());
}

}  // namespace
}  // namespace kyt
