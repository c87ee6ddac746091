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
  // Header path, colon and routine name, as the scope check spells them. A graphic's key adds a
  // space and its class, which is cut off before that check.
  std::string Key;
  std::function<void(const String& Path)> Save;
  std::function<std::unique_ptr<T>()> Make;
  std::function<void(T&, const String& Path)> Load;
  std::function<std::string(T&)> Print;
};

// A 200 x 120 picture of colour ramps: a file of some kilobytes in every format.
void Paint(TBitmap& b) {
  // The largest red value is 199 and the largest green value 119 * 2 = 238, so both fit a byte
  // without a mask.
  b.SetSize(200, 120);
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 0; x < 200; ++x) b.SetPixel(x, y, RGB(x, y * 2, (x ^ y) & 255));
}

// Builds the case for one graphic class but hands it out as TGraphic, so that three formats can
// share one list and one run of the check. G must be default-constructible and take a bitmap
// through Assign.
template <class G>
TFileReaderCase<TGraphic> GraphicCase(const char* Name) {
  return {std::string("platform/graphics/bitmap.h:LoadFromFile ") + Name,
          [](const String& Path) {
            // The picture is painted on a bitmap and then assigned, so the same pixels go into
            // each format's own encoder and the file is a valid one of that format.
            TBitmap b;
            Paint(b);
            G g;
            g.Assign(&b);
            g.SaveToFile(Path);
          },
          [] {
            // A size of 3 x 2 cannot be mistaken for the 200 x 120 picture in the file, so the
            // final check, that a good load changes the state, holds for each class.
            auto g = std::make_unique<G>();
            g->SetSize(3, 2);
            return std::unique_ptr<TGraphic>(std::move(g));
          },
          [](TGraphic& g, const String& Path) { g.LoadFromFile(Path); },
          [](TGraphic& g) {
            // The state is compared as the bytes the object would save. A load that changed the
            // size or the pixels before it failed would show up as a different encoding.
            const TBytes b = g.SaveToBytes();
            return std::string(b.begin(), b.end());
          }};
}

// For each case, saves a good file once, then loads it with a read fault at three places, each
// time into a new object, and compares the printed state before and after. A last load without the
// fault proves that the file was readable, so the errors came from the fault and not from a bad
// file.
template <class T>
void ExpectReadErrorsRaiseAndKeepTheObject(const std::vector<TFileReaderCase<T>>& Cases) {
  const test::TempDir Dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Key);
    c.Save(Dir.U("f"));
    const std::size_t Size = Dir.Get("f").size();
    // Also keeps the three fault places apart and inside the file: with 101 bytes they are 1, 50
    // and 100. ASSERT ends the run here, since the steps below mean nothing for an empty or tiny
    // file.
    ASSERT_GT(Size, 100u);
    // Near the start, in the middle and at the last byte. The late ones matter most: a reader that
    // fills its object while it reads has by then replaced nearly all of the old content.
    for (const std::size_t At : {std::size_t{1}, Size / 2, Size - 1}) {
      SCOPED_TRACE(At);
      const auto Object = c.Make();
      const std::string Before = c.Print(*Object);
      {
        // The fault lives only in this block, so the state printed after it is not read under the
        // fault.
        const test::TReadFault Fault(Dir.Path("f"), static_cast<std::int64_t>(At));
        EXPECT_THROW(c.Load(*Object, Dir.U("f")), EReadError);
        // Shows that the load really met the fault; without this an EReadError raised for another
        // reason would pass.
        EXPECT_GE(Fault.Failures(), 1);
      }
      EXPECT_EQ(c.Print(*Object), Before);
    }
    // Without the fault the file reads.
    const auto Object = c.Make();
    // Taken afresh from the new object, because Before in the loop belonged to objects that are
    // gone.
    const std::string Before = c.Print(*Object);
    c.Load(*Object, Dir.U("f"));
    EXPECT_NE(c.Print(*Object), Before);
  }
}

// 500 lines of text, saved by TStringList.
void SaveLines(const String& Path) {
  // The text comes to 10 * 8 + 90 * 9 + 400 * 10 = 4,890 characters with its line ends, well over
  // the 100 bytes the check asks for.
  std::string s;
  for (int i = 0; i < 500; ++i) s += "line " + std::to_string(i) + "\r\n";
  TStringList l;
  l.SetText(Utf8ToString(s));
  l.SaveToFile(Path);
}

TEST(FileReaders, ReadErrorsRaiseAndKeepTheObject) {
  std::set<std::string> Covered;
  // One list for each object type, because the case template is typed by the object it loads into.
  // A new reader goes into the list of its type, or into a new list that must also be run and
  // added to Covered below.
  const std::vector<TFileReaderCase<TMemoryStream>> Streams = {
      {"platform/classes/streams.h:LoadFromFile", SaveLines,
       [] {
         auto m = std::make_unique<TMemoryStream>();
         m->WriteBuffer("before", 6);
         return m;
       },
       [](TMemoryStream& m, const String& Path) { m.LoadFromFile(Path); },
       [](TMemoryStream& m) {
         // Built from pointer and size, since the stream's memory is plain bytes with no
         // terminating zero to rely on.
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
  // The part before the space is the same for the three graphic classes, so they leave a single
  // entry in the set: LoadFromFile is declared once, in bitmap.h.
  for (const auto& c : Graphics) Covered.insert(c.Key.substr(0, c.Key.find(' ')));
  // The empty last argument leaves no routine out: each name the pattern finds must have been run
  // above.
  test::ExpectScope(test::RoutinesInHeaders("platform/", "(Load|Read|Import|Open|Parse)\\w*File"),
                    Covered, {});
}

// Every routine of the platform's installed headers whose name says it reads (Load..., Read...,
// Import..., Open..., Parse...) is one of the file readers above or is left out with the reason
// and the place where outside data reach it is checked; one added to a header fails here until
// it is placed.
TEST(FileReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  // The reasons that several entries share are written once here; entries with a reason of their
  // own spell it out in the map.
  static const char* const Bytes =
      "copies bytes into a stream or buffer of the caller: every byte sequence is content, a short "
      "source is reported by the count or EReadError (streams_test)";
  static const char* const Text =
      "a step of reading a text file into a result of the caller; numbers beyond their type and "
      "cut words are refused by EInOutError (textfile_test, the readers built on it)";
  static const char* const Images =
      "the image readers behind LoadFromFile: cut files, sizes the data cannot back and damaged "
      "chunks are refused (GraphicsReaders.*, fuzz targets bmp_load, png_load, jpeg_load)";
  static const char* const Own = "reads the suite's own embedded resources, no outside data";
  static const char* const Ui = "a property, a notification or a dialog action; reads no data";
  static const char* const Registry =
      "the settings store, a file the user may edit: fuzz target registry_file and "
      "sys_registry_test";
  // A key holds the header and the routine's name without a class, so one entry answers for each
  // routine of that name in the header. Before relying on an entry for a new overload or class,
  // check that its reason still fits.
  static const std::map<std::string, std::string> LeftOut = {
      {"platform/classes/classes.h:Loaded", Ui},
      {"platform/classes/streams.h:LoadFromStream", Bytes},
      {"platform/classes/streams.h:Open",
       "opens a file handle: the name check of every routine "
       "taking a file name (nul_file_names_test)"},
      {"platform/classes/streams.h:Read", Bytes},
      {"platform/classes/streams.h:ReadAhead", Bytes},
      {"platform/classes/streams.h:ReadBuffer", Bytes},
      {"platform/classes/streams.h:ReadString", Bytes},
      {"platform/classes/stringlist.h:LoadFromStream",
       "every byte sequence is text: lines as str.splitlines gives them (stringlist_test)"},
      {"platform/classes/textfile.h:Open", Text},
      {"platform/classes/textfile.h:ReadAhead", Text},
      {"platform/classes/textfile.h:ReadChar", Text},
      {"platform/classes/textfile.h:ReadInteger", Text},
      {"platform/classes/textfile.h:ReadLn", Text},
      {"platform/classes/textfile.h:ReadReal", Text},
      {"platform/classes/textfile.h:ReadToken", Text},
      {"platform/controls/comctrls.h:ParsePickerFormat",
       "a date picker's format text: fuzz target picker_format"},
      {"platform/controls/comctrls.h:ReadOnly", Ui},
      {"platform/controls/dialogforms.h:OpenFolder", Ui},
      {"platform/controls/dialogforms.h:ParseColorComponent",
       "a colour component typed into the colour dialog: fuzz target dialog_input"},
      {"platform/controls/dialogs.h:ParseDialogFilter",
       "a file dialog's filter text: fuzz target dialog_filter"},
      {"platform/controls/dropdown_keys.h:Open", Ui},
      {"platform/controls/editline.h:ReadOnly", Ui},
      {"platform/controls/resources.h:LoadCursorFromBytes",
       "cursor files: fuzz target cursor_load and controls_resources_test"},
      {"platform/controls/resources.h:LoadCursorFromResourceName", Own},
      {"platform/controls/resources.h:ReadCursorImage",
       "cursor files: fuzz target cursor_load and controls_resources_test"},
      {"platform/controls/responders.h:OpenDialogResponder", Ui},
      {"platform/controls/stdctrls.h:Loaded", Ui},
      {"platform/controls/stdctrls.h:ReadOnly", Ui},
      {"platform/graphics/bitmap.h:LoadFromBytes", Images},
      {"platform/graphics/bitmap.h:LoadFromMemory", Images},
      {"platform/graphics/bitmap.h:LoadFromResourceName", Own},
      {"platform/graphics/bitmap.h:LoadFromStream", Images},
      {"platform/graphics/bitmap.h:ReadBmp", Images},
      {"platform/graphics/bitmap.h:ReadRaw", Images},
      {"platform/graphics/clipboard.h:Open", Ui},
      {"platform/graphics/clipboard.h:ReadPng",
       "hands the clipboard's bytes over unread; TPngImage reads them (Images)"},
      {"platform/graphics/clipboard.h:ReadText",
       "hands the clipboard's text over; its readers (the data table's and report list's paste) "
       "check it"},
      {"platform/graphics/images.h:LoadFromMemory", Images},
      {"platform/rtl/kernels.h:LoadVec", "loads numbers of memory into a vector register"},
      {"platform/rtl/strings.h:ReadIntegerText",
       "an integer word: the number word checks (fuzz target number_scan)"},
      {"platform/sys/registry.h:OpenKey", Registry},
      {"platform/sys/registry.h:OpenKeyReadOnly", Registry},
      {"platform/sys/registry.h:ReadBinaryData", Registry},
      {"platform/sys/registry.h:ReadInteger", Registry},
      {"platform/sys/registry.h:ReadString", Registry},
  };
  // The first pattern is the wider one. The names ending in File that the second finds count as
  // covered, because the test above tries them; what remains must stand in LeftOut.
  test::ExpectScope(test::RoutinesInHeaders("platform/", "(Load|Read|Import|Open|Parse)\\w*"),
                    test::RoutinesInHeaders("platform/", "(Load|Read|Import|Open|Parse)\\w*File"),
                    LeftOut);
}

}  // namespace
}  // namespace kyt
