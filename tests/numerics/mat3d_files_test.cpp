// The file forms of TMat3D: the XML element and the block file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "blockfile_bytes.h"
#include "container_events.h"
#include "mat3d_test_util.h"
#include "numerics/KYT_matrix.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/kyt_test.h"

namespace kyt {

namespace detail {
// Checks the two saved forms of TMat3D by writing arrays to temporary files or memory streams,
// inspecting the bytes or text, and reading them back into a second array. The block file is
// checked at fixed offsets, the XML form through text fragments and single parser steps. Results
// are compared by size, value and recorded events, so a load that gives the right numbers with the
// wrong notifications still fails. Damaged input must leave the target as it was. This struct
// forwards to the parser step and the first-cell flag, which lets a test feed tags one at a time.
struct TMat3DTestAccess {
  static Integer Step(TMat3D& m, TMatXmlTag Tag, const String& Attributes, const String& Content) {
    return m.ProcessXmlTag(Tag, Attributes, Content);
  }
  static void SetFirstCell(TMat3D& m, bool v) { m.FirstCell = v; }
};
}  // namespace detail

namespace {

using Access = detail::TMat3DTestAccess;
using test::DoubleAt;
using test::Int32At;
using test::PutInt32At;
using test::Sizes3D;
using test::TEventRecorder;
using test::Values3D;

std::unique_ptr<TMat3D> MakeArray(Integer Nc, Integer Nr, Integer Nl) {
  auto m = std::make_unique<TMat3D>(nullptr);
  m->Resize(Nc, Nr, Nl);
  return m;
}

// Compares bit patterns because == would call a NaN different from itself and -0.0 equal to 0.0.
// The size check comes first and leaves the helper on a mismatch, so b[i] cannot run past the end.
void ExpectSameBits(const std::vector<Double>& a, const std::vector<Double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a[i]), std::bit_cast<std::uint64_t>(b[i]))
        << "value " << i << ": " << a[i] << " vs " << b[i];
}

// Values that test an exact round trip: signed zero, the smallest subnormal, the largest
// finite Double (beyond uc_MaxDouble), infinities, NaN, and decimals without a short binary
// form.
std::unique_ptr<TMat3D> MakeAwkward(bool /*ForXml*/) {
  const Double Inf = std::numeric_limits<Double>::infinity();
  const std::vector<Double> v = {-0.0,
                                 std::numeric_limits<Double>::denorm_min(),
                                 std::numeric_limits<Double>::max(),
                                 -Inf,
                                 Inf,
                                 std::numeric_limits<Double>::quiet_NaN(),
                                 0.1,
                                 -1.0 / 3.0,
                                 6.02214076e23,
                                 123456789.123456789,
                                 -2.5e-300,
                                 1.0};
  // The 2 x 3 x 2 shape takes exactly the twelve values above, and i advances with the layer
  // innermost. So -0.0 lands at (1, 1, 1) and 1.0 at (2, 3, 2), the cell that the XML text check
  // looks for. A change to the list must keep the count and the shape in step.
  auto m = MakeArray(2, 3, 2);
  std::size_t i = 0;
  for (Integer x = 1; x <= 2; ++x)
    for (Integer y = 1; y <= 3; ++y)
      for (Integer z = 1; z <= 2; ++z) m->SetVal(x, y, z, v[i++]);
  return m;
}

// ---- block file --------------------------------------------------------------------------------

TEST(Mat3DBlockFile, ByteLayout) {
  test::TempDir Dir;
  // 3 columns, 2 rows, 2 layers; the file runs column fastest, then row, then layer.
  auto m = MakeArray(3, 2, 2);
  // Column, row and layer each have their own decimal digit, so exchanged axes show up in the
  // value: (2, 1, 2) holds 212.5.
  for (Integer x = 1; x <= 3; ++x)
    for (Integer y = 1; y <= 2; ++y)
      for (Integer z = 1; z <= 2; ++z) m->SetVal(x, y, z, 100.0 * x + 10.0 * y + z + 0.5);
  m->SetDataID(u"Zone \u00e9");
  m->SaveBinary(Dir.U("a.bin"));
  const std::string b = Dir.Get("a.bin");
  // One header record and one value record: the 12 values need just 96 bytes, but the record is
  // padded to 4096.
  ASSERT_EQ(b.size(), 2 * 4096u);
  EXPECT_EQ(Int32At(b, 0), 3);
  EXPECT_EQ(Int32At(b, 4), 2);
  EXPECT_EQ(Int32At(b, 8), 2);
  EXPECT_EQ(Int32At(b, 12), 0);
  EXPECT_EQ(b.substr(16, 7), std::string("\x06Zone \xe9"));  // length byte, Windows-1252
  // The format number follows the identifier's space, which runs from byte 16 to 271: a length
  // byte and room for 255 characters.
  EXPECT_EQ(Int32At(b, 272), 1);
  // The identifier ends at byte 22, so zeros must fill the rest of its space up to the format
  // number; leftover memory written there would fail here.
  EXPECT_EQ(b.find_first_not_of('\0', 23), 272u);
  std::size_t Off = 4096;
  for (Integer z = 1; z <= 2; ++z)
    for (Integer y = 1; y <= 2; ++y)
      for (Integer x = 1; x <= 3; ++x, Off += 8)
        EXPECT_EQ(DoubleAt(b, Off), 100.0 * x + 10.0 * y + z + 0.5) << x << y << z;
  EXPECT_EQ(b.find_first_not_of('\0', Off), std::string::npos);

  // 16 x 16 x 3 = 768 values take two value records; value v lies in record 1 + v div 512 at
  // position v mod 512: layer 3 starts at value 512, record 2, position 0.
  auto big = MakeArray(16, 16, 3);
  // The serial fill runs with the layer innermost while the file runs with the column innermost,
  // so a writer that dumped memory order would not match. For example, (1, 1, 3) holds 2 but is
  // value 512 of the file.
  big->FillSerial(0, 1);  // value (x, y, z) = ((x - 1) * 16 + y - 1) * 3 + z - 1
  big->SaveBinary(Dir.U("big.bin"));
  const std::string bb = Dir.Get("big.bin");
  ASSERT_EQ(bb.size(), 3 * 4096u);
  auto Expected = [](Integer x, Integer y, Integer z) {
    return ((x - 1) * 16.0 + y - 1) * 3 + z - 1;
  };
  EXPECT_EQ(DoubleAt(bb, 2 * 4096), Expected(1, 1, 3));
  // Position 511 is the last in record 1 and the end of layer 2: 2 * 256 - 1 = 511. The expected
  // value is 255 * 3 + 1 = 766.
  EXPECT_EQ(DoubleAt(bb, 4096 + 8 * 511), Expected(16, 16, 2));
  // The last value has index 767, and 767 - 512 = 255 gives its position in record 2. From
  // position 256 on the record must be zero.
  EXPECT_EQ(DoubleAt(bb, 2 * 4096 + 8 * 255), Expected(16, 16, 3));
  EXPECT_EQ(bb.find_first_not_of('\0', 2 * 4096 + 8 * 256), std::string::npos);
}

TEST(Mat3DBlockFile, HeaderAcceptance) {
  test::TempDir Dir;
  auto m = MakeArray(4, 3, 5);
  m->SetDataID(u"five layers");
  m->SaveBinary(Dir.U("m.bin"));
  // The impossible starting values show that a missing file returns false without touching the
  // outputs.
  Integer NC = -1, NR = -1, NL = -1, NT = -1, Format = -1;
  String ID = u"untouched";
  EXPECT_FALSE(TMat3D::ReadBinaryHeader(Dir.U("none.bin"), NC, NR, NL, NT, ID, Format));
  EXPECT_EQ(NC, -1);
  EXPECT_EQ(ID, u"untouched");
  EXPECT_TRUE(TMat3D::ReadBinaryHeader(Dir.U("m.bin"), NC, NR, NL, NT, ID, Format));
  EXPECT_EQ((std::vector<Integer>{NC, NR, NL, NT, Format}), (std::vector<Integer>{4, 3, 5, 0, 1}));
  EXPECT_EQ(ID, u"five layers");
  // The two-dimensional matrix does not take it.
  Integer C2 = 0, R2 = 0, F2 = 0;
  String ID2;
  EXPECT_FALSE(TMatrix::ReadBinaryHeader(Dir.U("m.bin"), C2, R2, ID2, F2));

  struct Case {
    const char* Name;
    std::size_t Off;
    std::int32_t Value;
    bool Accepted;
  };
  for (const Case& c : std::vector<Case>{{"one time slot", 12, 1, false},
                                         {"format 2", 272, 2, false},
                                         {"no layers", 8, 0, false},
                                         {"negative layers", 8, -1, false},
                                         {"zero-length identifier", 16, 0, true}}) {
    SCOPED_TRACE(c.Name);
    // Starts again from the good file for each case, so that one patched field cannot influence
    // the next case.
    std::string b = Dir.Get("m.bin");
    // The length is a single byte. Writing a 32-bit zero here would also wipe the first three
    // characters of the identifier.
    if (c.Off == 16)
      b[16] = '\0';
    else
      PutInt32At(b, c.Off, c.Value);
    Dir.Put("h.bin", b);
    EXPECT_EQ(TMat3D::ReadBinaryHeader(Dir.U("h.bin"), NC, NR, NL, NT, ID, Format), c.Accepted);
    EXPECT_EQ(NC, 4);  // the outputs are set either way
    if (c.Off == 16) {
      EXPECT_TRUE(ID.empty());
    }
  }
  // 300 bytes would reach past the format number, which ends at byte 276, yet a file shorter than
  // the header record raises an exception instead of returning false.
  Dir.Put("short.bin", std::string(300, '\0'));
  EXPECT_THROW(TMat3D::ReadBinaryHeader(Dir.U("short.bin"), NC, NR, NL, NT, ID, Format),
               EInOutError);
}

TEST(Mat3DBlockFile, RoundTripIsExact) {
  test::TempDir Dir;
  auto m = MakeAwkward(false);
  m->SetDataID(u"awkward");
  m->SaveBinary(Dir.U("m.bin"));
  TMat3D r(nullptr);
  TEventRecorder Rec(r);
  EXPECT_EQ(r.LoadBinary(Dir.U("m.bin")), 0);
  EXPECT_EQ(Sizes3D(r), (std::vector<Integer>{2, 3, 2}));
  ExpectSameBits(Values3D(r), Values3D(*m));
  EXPECT_EQ(r.DataID(), u"awkward");
  // The first pair comes from resizing the new 1 x 1 x 1 array, the last change from the loaded
  // values as a whole. The twelve values do not notify one by one, unlike the XML reader.
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change"}));
  // Loading the same shape again changes no size: one OnChange.
  Rec.Clear();
  EXPECT_EQ(r.LoadBinary(Dir.U("m.bin")), 0);
  EXPECT_EQ(Rec.Events(), std::vector<std::string>{"change"});
}

TEST(Mat3DBlockFile, DamagedOrForeignFilesLeaveTheArrayAlone) {
  test::TempDir Dir;
  auto m = MakeArray(3, 2, 4);
  m->FillSerial(1, 1);
  m->SaveBinary(Dir.U("m.bin"));
  TMatrix Flat(nullptr);
  Flat.SaveBinary(Dir.U("flat.bin"));
  const std::string Good = Dir.Get("m.bin");

  struct Case {
    const char* Name;
    std::string Bytes;  // empty: the file does not exist
    Integer Code;
  };
  // Patches a copy of the good file, so Good stays intact for the cases that follow.
  auto With = [&](std::size_t Off, std::int32_t v) {
    std::string b = Good;
    PutInt32At(b, Off, v);
    return b;
  };
  // The codes tell the failures apart: -1 for no file, -2 for too few bytes, -3 for another kind
  // of file, time slots or format, -4 for a size below 1. "Values cut" keeps 23 of the 24 values,
  // the smallest loss of a whole value.
  std::vector<Case> Cases = {
      {"missing", "", -1},
      {"shorter than a header", Good.substr(0, 100), -2},
      {"values cut", Good.substr(0, 4096 + 8 * 23), -2},
      {"matrix file", Dir.Get("flat.bin"), -3},
      {"time slots", With(12, 2), -3},
      {"format 2", With(272, 2), -3},
      {"zero columns", With(0, 0), -4},
      {"negative rows", With(4, -7), -4},
      // Sizes whose product far exceeds the file: refused before anything is allocated.
      {"lying sizes", With(0, 2147483647), -2},
      {"lying layers", With(8, 1 << 30), -2},
  };
  // One array serves all cases, and its shape and its 9.0 differ from the stored 3 x 2 x 4 series,
  // so even a partial load would be noticed.
  TMat3D r(nullptr);
  r.Resize(2, 2, 2);
  r.Fill(9.0);
  TEventRecorder Rec(r);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Bytes.empty()) Dir.Put("bad.bin", c.Bytes);
    EXPECT_EQ(r.LoadBinary(Dir.U(c.Bytes.empty() ? "none.bin" : "bad.bin")), c.Code);
    EXPECT_EQ(Sizes3D(r), (std::vector<Integer>{2, 2, 2}));
    EXPECT_EQ(Values3D(r), std::vector<Double>(8, 9.0));
    EXPECT_TRUE(Rec.Events().empty());
  }
}

// ---- XML ---------------------------------------------------------------------------------------

TEST(Mat3DXml, ProcessXmlTag) {
  TMat3D m(nullptr);
  // Puts the parser in the state where the next cell applies the collected sizes; without the flag
  // the array would not take the announced shape.
  Access::SetFirstCell(m, true);
  // A step returns 0 to go on, 1 when the element is complete and -1 when it is refused.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatBegin, u"", u""), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumCols, u"", u"3"), 0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumRows, u"", u" 2"), 0);
  // A size or value that is no whole number of its kind, and a size of a fourth dimension,
  // refuse the element.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumLayers, u"", u"4x"), -1);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumTimeSlots, u"", u"9"), -1);
  // The surrounding white space is ignored, and the earlier refusal of "4x" does not stop a later
  // valid count from being taken.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatNumLayers, u"", u"\t4\r\n"), 0);
  // Attached after the size tags, so the resize it records must come from the cell step below.
  TEventRecorder Rec(m);
  // The attributes are found by name, not by position: iz comes first here, yet the value goes to
  // column 2, row 1, layer 4.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"iz=\"4\" ix=\"2\" iy=\"1\"", u"4.5e1"), 0);
  EXPECT_EQ(Sizes3D(m), (std::vector<Integer>{3, 2, 4}));
  EXPECT_EQ(m.GetVal(2, 1, 4), 45.0);
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"2\" iz=\"1\"", u"3,5"), -1);
  EXPECT_EQ(m.GetVal(1, 2, 1), 0.0);  // the comma is no decimal separator
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"2\" iz=\"1\"", u"3.5"), 0);
  EXPECT_EQ(m.GetVal(1, 2, 1), 3.5);
  // A cell outside the array is accepted with 0 but writes nothing and sends no event.
  EXPECT_EQ(Access::Step(m, matrix::xmlMatCell, u"ix=\"1\" iy=\"1\" iz=\"5\"", u"1"), 0);
  EXPECT_EQ(Sizes3D(m), (std::vector<Integer>{3, 2, 4}));  // only the first cell resizes
  // The first cell gives change and resize for the new shape and a change for its value; 3.5 gives
  // the last change. The refused "3,5" and the cell in layer 5 add none.
  EXPECT_EQ(Rec.Events(), (std::vector<std::string>{"change", "resize", "change", "change"}));
  EXPECT_EQ(Access::Step(m, matrix::xmlMatEnd, u"", u""), 1);
  EXPECT_EQ(Access::Step(m, matrix::xmlInvalid, u"", u""), -1);
}

TEST(Mat3DXml, StreamRoundTripIsExact) {
  auto m = MakeAwkward(true);
  TMemoryStream s;
  m->WriteToXMLStream(s, true, u"A&B");
  const std::string Text(reinterpret_cast<const char*>(s.Memory()),
                         static_cast<std::size_t>(s.Size()));
  EXPECT_NE(Text.find("<?xml"), std::string::npos);
  EXPECT_NE(Text.find("id=\"A&amp;B\""), std::string::npos);
  EXPECT_NE(Text.find("<numplanes>2</numplanes>"), std::string::npos);
  EXPECT_NE(Text.find("<cell ix=\"2\" iy=\"3\" iz=\"2\">1</cell>"), std::string::npos);
  EXPECT_EQ(Text.find("numtimeslots"), std::string::npos);
  // Reading starts at the current position, which is at the end after writing.
  s.Seek(0, soBeginning);
  TMat3D r(nullptr);
  TEventRecorder Rec(r);
  EXPECT_TRUE(r.ReadFromXMLStream(s, u"A&B"));
  EXPECT_EQ(Sizes3D(r), Sizes3D(*m));
  ExpectSameBits(Values3D(r), Values3D(*m));
  // After the resize pair there is one change for each of the 2 * 3 * 2 = 12 cells.
  EXPECT_EQ(Rec.Events(), test::Seq({{"change", "resize"}, TEventRecorder::Repeat("change", 12)}));
}

TEST(Mat3DXml, FilesAndElementsByIdentifier) {
  test::TempDir Dir;
  auto a = MakeArray(2, 1, 3);
  a->FillSerial(1, 1);
  auto b = MakeArray(1, 2, 2);
  b->FillSerial(-1, -0.25);
  {
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Rewrite();
    // The flag asks for the XML declaration, which may stand only at the start of a document, so
    // the second element is written without it.
    a->WriteToOpenXMLFile(F, true, u"first");
    b->WriteToOpenXMLFile(F, false, u"second");
    F.CloseFile();
  }
  TMat3D r(nullptr);
  EXPECT_TRUE(r.LoadFromXMLFile(Dir.U("two.xml"), u"second"));
  EXPECT_EQ(Values3D(r), Values3D(*b));
  // A search that finds no such identifier returns false and keeps the values of the previous
  // load.
  EXPECT_FALSE(r.LoadFromXMLFile(Dir.U("two.xml"), u"third"));
  EXPECT_EQ(Values3D(r), Values3D(*b));
  {
    TextFile F;
    F.AssignFile(Dir.U("two.xml"));
    F.Reset();
    // Successive reads on the open file go on from where the last one stopped, giving a and then
    // b. Their shapes differ, so the second read must also resize.
    EXPECT_TRUE(r.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Values3D(r), Values3D(*a));
    EXPECT_TRUE(r.ReadFromOpenXMLFile(F, u""));
    EXPECT_EQ(Values3D(r), Values3D(*b));
    F.CloseFile();
  }
  a->SaveAsXMLFile(Dir.U("one.xml"), u"x");
  EXPECT_TRUE(r.LoadFromXMLFile(Dir.U("one.xml"), u"x"));
  EXPECT_EQ(Values3D(r), Values3D(*a));
}

TEST(Mat3DXml, RefusedElementsChangeNothing) {
  const std::string Head = "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"M\">\r\n";
  struct Case {
    const char* Name;
    std::string Text;
  };
  // The first case holds a complete, valid cell and lacks just the closing tag, so values must not
  // reach the array before the element has ended properly. The second announces 4096 * 4096 * 4096
  // = 2^36 values, far more than the text supplies.
  for (const Case& c : std::vector<Case>{
           {"ends early", Head + "<numcols>2</numcols><numrows>2</numrows><numplanes>2"
                                 "</numplanes><cell ix=\"1\" iy=\"1\" iz=\"1\">5</cell>"},
           {"too many values announced",
            Head + "<numcols>4096</numcols><numrows>4096</numrows><numplanes>4096</numplanes>"
                   "<cell ix=\"1\" iy=\"1\" iz=\"1\">5</cell></matrix>"},
           {"unknown tag", Head + "<numcols>2</numcols><colour>red</colour></matrix>"},
           {"no element", "<other/>"}}) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    s.Write(c.Text.data(), static_cast<Int64>(c.Text.size()));
    s.Seek(0, soBeginning);
    TMat3D r(nullptr);
    // The marker 7.0 sits in the very cell for which two of the texts supply 5. It is set before
    // the recorder is attached, so its own change event is not counted.
    r.SetVal(1, 1, 1, 7.0);
    TEventRecorder Rec(r);
    EXPECT_FALSE(r.ReadFromXMLStream(s, u""));
    EXPECT_EQ(Sizes3D(r), (std::vector<Integer>{1, 1, 1}));
    EXPECT_EQ(r.GetVal(1, 1, 1), 7.0);
    EXPECT_TRUE(Rec.Events().empty());
  }
}

}  // namespace
}  // namespace kyt
