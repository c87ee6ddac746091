#include "platform/classes/stringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/classes/streams.h"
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

// The 8-bit writers of lists and string streams refuse a character Windows-1252 lacks, naming
// it and its place, and leave the file (or the stream) as it was; the list's streams append.
TEST(StringList, CodePageWritersRefuseWhatTheCodePageLacks) {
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
  test::ExpectCodePageReports({
      {"", "TStringList.SaveToFile", "line 2",
       [&](const String& Path, const String& Text) {
         return test::Raised([&] { ListOf(Text)->SaveToFile(Path); });
       }},
      {"", "TStringList.SaveToStream", "line 2",
       [&](const String& Path, const String& Text) {
         return test::Raised(
             [&] { Appending(Path, [&](TStream& f) { ListOf(Text)->SaveToStream(&f); }); });
       }},
      {"", "TStringStream constructor", "TStringStream",
       [&](const String& Path, const String& Text) {
         return test::Raised([&] {
           Appending(Path, [&](TStream& f) {
             TStringStream s(Text);
             s.SaveToStream(&f);
           });
         });
       }},
      {"", "TStringStream.WriteString", "TStringStream",
       [&](const String& Path, const String& Text) {
         return test::Raised([&] {
           Appending(Path, [&](TStream& f) {
             TStringStream s(u"x");
             s.SetPosition(1);
             s.WriteString(Text);
             s.SaveToStream(&f);
           });
         });
       }},
  });
  // A string stream that refuses keeps its bytes and position.
  TStringStream s(u"ab");
  s.SetPosition(1);
  EXPECT_THROW(s.WriteString(u"\u4E2D"), EConvertError);
  EXPECT_EQ(s.Position(), 1);
  EXPECT_EQ(s.DataString(), u"ab");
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
