// The class check of the platform's readers of whole files against a read error of the system
// (EIO, a failing disk) in their file (tests/support/read_fault.h): each raises and leaves its
// object as it was. The scope is every file reader the platform's installed headers name; one
// added to a header fails the check until it is tried here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/stringlist.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/images.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"
#include "tests/support/read_fault.h"

namespace kyt {
namespace {

// One reader: Save writes a valid file of its format at Path; Make gives an object in a state
// of its own; Load reads Path into it; Print shows its state.
template <class T>
struct TFileReaderCase {
  std::string Key;
  std::function<void(const String& Path)> Save;
  std::function<std::unique_ptr<T>()> Make;
  std::function<void(T&, const String& Path)> Load;
  std::function<std::string(T&)> Print;
};

// A 200 x 120 picture of colour ramps: a file of some kilobytes in every format.
void Paint(TBitmap& b) {
  b.SetSize(200, 120);
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 0; x < 200; ++x) b.SetPixel(x, y, RGB(x, y * 2, (x ^ y) & 255));
}

template <class G>
TFileReaderCase<TGraphic> GraphicCase(const char* Name) {
  return {std::string("platform/graphics/bitmap.h:LoadFromFile ") + Name,
          [](const String& Path) {
            TBitmap b;
            Paint(b);
            G g;
            g.Assign(&b);
            g.SaveToFile(Path);
          },
          [] {
            auto g = std::make_unique<G>();
            g->SetSize(3, 2);
            return std::unique_ptr<TGraphic>(std::move(g));
          },
          [](TGraphic& g, const String& Path) { g.LoadFromFile(Path); },
          [](TGraphic& g) {
            const TBytes b = g.SaveToBytes();
            return std::string(b.begin(), b.end());
          }};
}

template <class T>
void ExpectReadErrorsRaiseAndKeepTheObject(const std::vector<TFileReaderCase<T>>& Cases) {
  const test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Key);
    c.Save(Dir.U("f"));
    const std::size_t Size = Dir.Get("f").size();
    ASSERT_GT(Size, 100u);
    for (const std::size_t At : {std::size_t{1}, Size / 2, Size - 1}) {
      SCOPED_TRACE(At);
      const auto Object = c.Make();
      const std::string Before = c.Print(*Object);
      {
        const test::TReadFault Fault(Dir.Path("f"), static_cast<std::int64_t>(At));
        EXPECT_THROW(c.Load(*Object, Dir.U("f")), EReadError);
        EXPECT_GE(Fault.Failures(), 1);
      }
      EXPECT_EQ(c.Print(*Object), Before);
    }
    // Without the fault the file reads.
    const auto Object = c.Make();
    const std::string Before = c.Print(*Object);
    c.Load(*Object, Dir.U("f"));
    EXPECT_NE(c.Print(*Object), Before);
  }
}

// 500 lines of text, saved by TStringList.
void SaveLines(const String& Path) {
  std::string s;
  for (int i = 0; i < 500; ++i) s += "line " + std::to_string(i) + "\r\n";
  TStringList l;
  l.SetText(Utf8ToString(s));
  l.SaveToFile(Path);
}

TEST(FileReaders, ReadErrorsRaiseAndKeepTheObject) {
  std::set<std::string> Covered;
  const std::vector<TFileReaderCase<TMemoryStream>> Streams = {
      {"platform/classes/streams.h:LoadFromFile", SaveLines,
       [] {
         auto m = std::make_unique<TMemoryStream>();
         m->WriteBuffer("before", 6);
         return m;
       },
       [](TMemoryStream& m, const String& Path) { m.LoadFromFile(Path); },
       [](TMemoryStream& m) {
         return std::string(reinterpret_cast<const char*>(m.Memory()),
                            static_cast<std::size_t>(m.Size()));
       }}};
  const std::vector<TFileReaderCase<TStringList>> Lists = {
      {"platform/classes/stringlist.h:LoadFromFile", SaveLines,
       [] {
         auto l = std::make_unique<TStringList>();
         l->Add(u"before");
         return l;
       },
       [](TStringList& l, const String& Path) { l.LoadFromFile(Path); },
       [](TStringList& l) { return StringToUtf8(l.Text()); }}};
  const std::vector<TFileReaderCase<TGraphic>> Graphics = {GraphicCase<TBitmap>("TBitmap"),
                                                           GraphicCase<TPngImage>("TPngImage"),
                                                           GraphicCase<TJPEGImage>("TJPEGImage")};
  ExpectReadErrorsRaiseAndKeepTheObject(Streams);
  ExpectReadErrorsRaiseAndKeepTheObject(Lists);
  ExpectReadErrorsRaiseAndKeepTheObject(Graphics);
  for (const auto& c : Streams) Covered.insert(c.Key);
  for (const auto& c : Lists) Covered.insert(c.Key);
  for (const auto& c : Graphics) Covered.insert(c.Key.substr(0, c.Key.find(' ')));
  test::ExpectScope(test::RoutinesInHeaders("platform/", "(Load|Read|Import|Open|Parse)\\w*File"),
                    Covered, {});
}

}  // namespace
}  // namespace kyt
