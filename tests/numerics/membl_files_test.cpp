#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "numerics/KYT_membl.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "tests/support/filled_pipe.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// ---- the model of the fixtures ---------------------------------------------------------------
//
// Three columns, three rows:
//   column 1 "x"   interval, independent: 1, 2, 4 (state 129 in row 3)
//   column 2 "w"   ratio, target:         1/3, -0.25 (state 2, empty), 2.5
//   column 3 "cls" nominal, ignored:      1, 2.4 (stored; read as 2), 1; identifiers 1 "a",
//                                         2 "b&c"
// rows "  r1" (leading blanks), "r2", "r3" with attributes 0, 7, -1; table comment "tc".
// Learner: comment "a < b & c", name "m1", 2 neighbours, Manhattan, standardized, weighted
// average.
void BuildModel(TMemBasedLearner& L) {
  TDataTable& T = *L.ModelData;
  T.Resize(3, 3);
  const Double Cells[3][3] = {{1, 2, 4}, {1.0 / 3, -0.25, 2.5}, {1, 2.4, 1}};
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) T.SetElem(c, r, Cells[c - 1][r - 1]);
  T.SetCellState(1, 3, 129);
  T.SetCellState(2, 2, 2);
  T.SetComment(u"tc");
  T.SetColName(1, "x");
  T.SetColName(2, "w");
  T.SetColName(3, "cls");
  T.SetRowName(1, "  r1");
  T.SetRowName(2, "r2");
  T.SetRowName(3, "r3");
  T.SetRowAttrib(2, 7);
  T.SetRowAttrib(3, -1);
  T.SetMScaleType(1, stInterval);
  T.SetMScaleType(2, stRatio);
  T.SetMScaleType(3, stNominal);
  T.SetNominalID(3, 1, "a");
  T.SetNominalID(3, 2, "b&c");
  L.SetVarType(1, mblVarIndep);
  L.SetVarType(2, mblVarTarget);
  L.SetVarType(3, mblVarIgnore);
  L.SetComment(u"a < b & c");
  L.SetModelName(u"m1");
  L.SetNumNearestNb(2);
  L.SetDistMode(mblDistManhattan);
  L.SetScalingMode(mblStandardized);
  L.SetLocalModel(mblLMWgtGauss);
}

// The file that Store (StoreModelXML, StoreModelBin) writes of the model of BuildModel, DataID
// "D1".
std::string BuiltModelFile(void (TMemBasedLearner::*Store)(const String&, const String&)) {
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  BuildModel(L);
  (L.*Store)(dir.U("m"), u"D1");
  return dir.Get("m");
}

// The XML file of the model above with the DataID D"1, written by hand from the layout: the
// learner's lines, then the table's element (precision 10: 1/3 is 0.3333333333; stored values
// as they are, so 2.4 stays 2.4).
const std::string ModelXML =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<membasedlearner sig=\"KYTLibSet\" vers=\"1.001\" id=\"D&quot;1\">\r\n"
    "<!-- TMemBasedLearner / Quorvex -->\r\n"
    "<comment>a &lt; b &amp; c</comment>\r\n"
    "<modelname>m1</modelname>\r\n"
    "<numnnb>2</numnnb>\r\n"
    "<distmode>manhattan</distmode>\r\n"
    "<scaling>standardized</scaling>\r\n"
    "<locmodel>weighted average</locmodel>\r\n"
    "<modeldata>\r\n"
    "\r\n"
    "<!-- TDataTable / KYT Library Set -->\r\n"
    "<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"MBLModel\">\r\n"
    "  <comment>tc</comment>\r\n"
    "  <size columns=\"3\" rows=\"3\" />\r\n"
    "  <colnames>\r\n"
    "    <col ix=\"1\">x</col>\r\n"
    "    <col ix=\"2\">w</col>\r\n"
    "    <col ix=\"3\">cls</col>\r\n"
    "  </colnames>\r\n"
    "  <rownames>\r\n"
    "    <row ix=\"1\">  r1</row>\r\n"
    "    <row ix=\"2\">r2</row>\r\n"
    "    <row ix=\"3\">r3</row>\r\n"
    "  </rownames>\r\n"
    "  <colattrib>\r\n"
    "    <col ix=\"1\">1</col>\r\n"
    "    <col ix=\"2\">2</col>\r\n"
    "    <col ix=\"3\">0</col>\r\n"
    "  </colattrib>\r\n"
    "  <rowattrib>\r\n"
    "    <row ix=\"1\">0</row>\r\n"
    "    <row ix=\"2\">7</row>\r\n"
    "    <row ix=\"3\">-1</row>\r\n"
    "  </rowattrib>\r\n"
    "  <datacells>\r\n"
    "    <cell c=\"1\" r=\"1\">1</cell>\r\n"
    "    <cell c=\"1\" r=\"2\">2</cell>\r\n"
    "    <cell c=\"1\" r=\"3\" s=\"129\">4</cell>\r\n"
    "    <cell c=\"2\" r=\"1\">0.3333333333</cell>\r\n"
    "    <cell c=\"2\" r=\"2\" s=\"2\">-0.25</cell>\r\n"
    "    <cell c=\"2\" r=\"3\">2.5</cell>\r\n"
    "    <cell c=\"3\" r=\"1\">1</cell>\r\n"
    "    <cell c=\"3\" r=\"2\">2.4</cell>\r\n"
    "    <cell c=\"3\" r=\"3\">1</cell>\r\n"
    "  </datacells>\r\n"
    "  <vardef col=\"1\" type=\"3\">\r\n"
    "  </vardef>\r\n"
    "  <vardef col=\"2\" type=\"4\">\r\n"
    "  </vardef>\r\n"
    "  <vardef col=\"3\" type=\"1\">\r\n"
    "    <idf ix=\"1\">a</idf>\r\n"
    "    <idf ix=\"2\">b&amp;c</idf>\r\n"
    "  </vardef>\r\n"
    "</datatable>\r\n"
    "</modeldata>\r\n"
    "</membasedlearner>\r\n";

// ---- the binary file, field by field ----------------------------------------------------------

std::string Int(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
          static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
}
std::string Line(const std::string& s) {
  return s + "\r\n";
}
std::string Str(const std::string& s) {
  return Int(static_cast<std::int32_t>(s.size())) + Line(s);
}
// A Double given by its IEEE 754 bit pattern, little-endian.
std::string Dbl(std::uint64_t Bits) {
  std::string b;
  for (int i = 0; i < 8; ++i) b += static_cast<char>((Bits >> (8 * i)) & 0xFF);
  return b;
}

// The parts of the binary file of the model above that the damage tests change.
struct TBinParts {
  std::string Header = "TMemBasedLearner/Quorvex";
  std::string Version = "vers=1.001";
  std::string DataID = "DataID=D1";
  std::int32_t NumNb = 2, Dist = 1, Scl = 1, Loc = 1;
  std::int32_t NC = 3, NR = 3, NIDs = 151;
  std::int32_t Type1 = 3, Type3 = 1;
  std::vector<std::string> IDs;  // the identifier lines of column 3
  std::int32_t ColAtt1 = 1;

  TBinParts() {
    IDs.assign(151, "");
    IDs[1] = "a";
    IDs[2] = "b&c";
  }

  std::string Bytes() const {
    std::string f = Str(Header) + Str(Version) + Str(DataID) + Str("a < b & c") + Str("m1") +
                    Int(NumNb) + Int(Dist) + Int(Scl) + Int(Loc) + Str("tc") + Int(NC) + Int(NR) +
                    Int(NIDs);
    f += Int(Type1) + Int(4) + Int(Type3);
    for (const std::string& id : IDs) f += Line(id);
    f += Str("x") + Str("w") + Str("cls");   // column names
    f += Str("r1") + Str("r2") + Str("r3");  // row names, without the leading blanks
    f += Int(ColAtt1) + Int(2) + Int(0);     // column roles
    f += Int(0) + Int(7) + Int(-1);          // row attributes
    // Values row by row, column fastest; the nominal cell 2.4 as read: 2.
    // 1 = 3FF0..., 2 = 4000..., 4 = 4010..., 1/3 = 3FD5555555555555, -0.25 = BFD0...,
    // 2.5 = 4004...
    f += Dbl(0x3FF0000000000000) + Dbl(0x3FD5555555555555) + Dbl(0x3FF0000000000000);
    f += Dbl(0x4000000000000000) + Dbl(0xBFD0000000000000) + Dbl(0x4000000000000000);
    f += Dbl(0x4010000000000000) + Dbl(0x4004000000000000) + Dbl(0x3FF0000000000000);
    f += std::string("\0\0\0", 3) + std::string("\0\2\0", 3) + std::string("\x81\0\0", 3);
    return f;
  }
};

// A value to 10 significant digits, the precision of the XML file.
std::string Format10(Double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.10g", x);
  return b;
}

// Everything a model file carries, as text, to compare a learner before and after a call.
std::string Snapshot(const TMemBasedLearner& L) {
  const TDataTable& T = *L.ModelData;
  std::string s = StringToUtf8(L.Comment()) + "|" + StringToUtf8(L.ModelName()) + "|" +
                  std::to_string(L.NumNearestNb()) + "|" + std::to_string(L.DistMode()) + "|" +
                  std::to_string(L.ScalingMode()) + "|" + std::to_string(L.LocalModel()) + "|" +
                  StringToUtf8(T.Comment()) + "|" + std::to_string(T.NrOfColumns()) + "x" +
                  std::to_string(T.NrOfRows()) + "|" + StringToUtf8(T.CRCofNamesAndAttributes()) +
                  "|" + StringToUtf8(T.CRCofCellStates()) + "|";
  for (Integer c = 1; c <= T.NrOfColumns(); ++c)
    for (Integer r = 1; r <= T.NrOfRows(); ++r) s += Format10(T.NumericData()->GetVal(c, r)) + ",";
  return s;
}

// The model of the fixtures as loaded from the XML file (row names and values as stored, 10
// digits) or from the binary file (row names without surrounding blanks, values as Elem reads).
void ExpectFixtureModel(const TMemBasedLearner& L, bool FromXml) {
  EXPECT_EQ(L.Comment(), u"a < b & c");
  EXPECT_EQ(L.ModelName(), u"m1");
  EXPECT_EQ(L.NumNearestNb(), 2);
  EXPECT_EQ(L.DistMode(), mblDistManhattan);
  EXPECT_EQ(L.ScalingMode(), mblStandardized);
  EXPECT_EQ(L.LocalModel(), mblLMWgtGauss);
  const TDataTable& T = *L.ModelData;
  ASSERT_EQ(T.NrOfColumns(), 3);
  ASSERT_EQ(T.NrOfRows(), 3);
  EXPECT_EQ(T.Comment(), u"tc");
  EXPECT_EQ(T.ColName(3).Str(), "cls");
  EXPECT_EQ(T.RowName(1).Str(), FromXml ? "  r1" : "r1");
  EXPECT_EQ(T.RowAttrib(3), -1);
  EXPECT_EQ(L.VarType(1), mblVarIndep);
  EXPECT_EQ(L.VarType(2), mblVarTarget);
  EXPECT_EQ(L.VarType(3), mblVarIgnore);
  EXPECT_EQ(T.MScaleType(2), stRatio);
  EXPECT_EQ(T.MScaleType(3), stNominal);
  EXPECT_EQ(T.NominalID(3, 2).Str(), "b&c");
  EXPECT_EQ(T.NominalID(3, 0).Str(), "");
  // The XML file holds 10 significant digits, the binary file every bit.
  EXPECT_EQ(T.NumericData()->GetVal(2, 1), FromXml ? 0.3333333333 : 1.0 / 3);
  EXPECT_EQ(T.NumericData()->GetVal(3, 2), FromXml ? 2.4 : 2.0);
  EXPECT_EQ(T.CellState(1, 3), 129);
  EXPECT_EQ(T.CellState(2, 2), 2);
}

// Stores A, loads the file into B, and expects the DataID and everything the file carries back.
void ExpectRoundTrip(TMemBasedLearner& A, TMemBasedLearner& B, const String& DataID,
                     void (TMemBasedLearner::*Store)(const String&, const String&),
                     Integer (TMemBasedLearner::*Load)(const String&, String&)) {
  test::TempDir dir;
  (A.*Store)(dir.U("model"), DataID);
  String DataId;
  EXPECT_EQ((B.*Load)(dir.U("model"), DataId), 0);
  EXPECT_EQ(DataId, DataID);
  EXPECT_EQ(Snapshot(B), Snapshot(A));
}

// ---- XML -----------------------------------------------------------------------------------

TEST(MemBasedLearnerXml, FileIsByteExact) {
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  BuildModel(L);
  L.StoreModelXML(dir.U("m.xml"), u"D\"1");
  EXPECT_EQ(dir.Get("m.xml"), ModelXML);
}

TEST(MemBasedLearnerXml, HandWrittenFileLoads) {
  test::TempDir dir;
  dir.Put("m.xml", ModelXML);
  TMemBasedLearner L(nullptr);
  String DataId = u"old";
  EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), 0);
  EXPECT_EQ(DataId, u"D\"1");
  ExpectFixtureModel(L, true);
}

TEST(MemBasedLearnerXml, RoundTripKeepsMarkupCharacters) {
  TMemBasedLearner A(nullptr);
  BuildModel(A);
  A.SetComment(u"<modeldata> & </membasedlearner>");
  A.SetModelName(u"a\"b<c>&amp;");
  A.ModelData->SetColName(1, "</modeldata>");
  TMemBasedLearner B(nullptr);
  ExpectRoundTrip(A, B, u"id \"x\" & <y>", &TMemBasedLearner::StoreModelXML,
                  &TMemBasedLearner::LoadModelXML);
}

TEST(MemBasedLearnerXml, UnescapedTextStillReads) {
  // As an older writer left it: ampersands and quotes as they stand.
  test::TempDir dir;
  dir.Put("m.xml",
          "<?xml version=\"1.0\"?>\r\n"
          "<membasedlearner sig=\"KYTLibSet\" vers=\"1.001\" id=\"R&D\">\r\n"
          "<comment>fish & chips > \"peas\"</comment>\r\n"
          "<modelname>A&B</modelname>\r\n"
          "<modeldata>\r\n"
          "<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"MBLModel\">\r\n"
          "  <size columns=\"2\" rows=\"1\" />\r\n"
          "  <colnames><col ix=\"2\">P&L</col></colnames>\r\n"
          "</datatable>\r\n"
          "</modeldata>\r\n"
          "</membasedlearner>\r\n");
  TMemBasedLearner L(nullptr);
  String DataId;
  EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), 0);
  EXPECT_EQ(DataId, u"R&D");
  EXPECT_EQ(L.Comment(), u"fish & chips > \"peas\"");
  EXPECT_EQ(L.ModelName(), u"A&B");
  EXPECT_EQ(L.ModelData->NrOfColumns(), 2);
  EXPECT_EQ(L.ModelData->ColName(2).Str(), "P&L");
}

// The model element is read in place from the file's bytes: its texts come out in the code page
// as the text file gives them (0x80 is U+20AC, 0x9C U+0153; the table keeps a name's bytes), tag
// names in any case, and the table's root is the first datatable start tag of the element.
TEST(MemBasedLearnerXml, TextsInTheCodePageAndTheTableRootFoundInTheElement) {
  test::TempDir dir;
  dir.Put("m.xml",
          "<?xml version=\"1.0\"?>\r\n"
          "<MemBasedLearner sig=\"KYTLibSet\" vers=\"1.001\" id=\"\x80\">\r\n"
          "<Comment>\x80 \x9c</COMMENT>\r\n"
          "<MODELDATA>\r\n"
          "<note>x</note></datatable>\r\n"
          "<DataTable sig=\"KYTLibSet\" vers=\"1.0\" id=\"MBLModel\">\r\n"
          "  <size columns=\"2\" rows=\"1\" />\r\n"
          "  <colnames><col ix=\"1\">\x80uro</col></colnames>\r\n"
          "  <datacells><cell c=\"2\" r=\"1\">-2.5</cell></datacells>\r\n"
          "</datatable>\r\n"
          "</modeldata>\r\n"
          "</membasedlearner>\r\n");
  TMemBasedLearner L(nullptr);
  String DataId;
  EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), 0);
  EXPECT_EQ(DataId, u"\u20AC");
  EXPECT_EQ(L.Comment(), u"\u20AC \u0153");
  ASSERT_EQ(L.ModelData->NrOfColumns(), 2);
  ASSERT_EQ(L.ModelData->NrOfRows(), 1);
  EXPECT_EQ(L.ModelData->ColName(1).Str(), "\x80uro");
  EXPECT_EQ(L.ModelData->ColName(2).Str(), "C-2");
  EXPECT_EQ(L.ModelData->Elem(1, 1), 0.0);
  EXPECT_EQ(L.ModelData->Elem(2, 1), -2.5);
}

// A file that declares UTF-8, or begins with its byte order mark, is read as UTF-8 (as Python's
// ElementTree writes it: "\xc3\xa9" is U+00E9, "\xe2\x82\xac" U+20AC); a coding the readers
// do not know refuses the file.
TEST(MemBasedLearnerXml, DeclaredUtf8AndTheByteOrderMarkAreRead) {
  const std::string Body =
      "<membasedlearner sig=\"KYTLibSet\" vers=\"1.001\" id=\"\xc3\xa9\">\n"
      "<comment>\xc3\xa9 \xe2\x82\xac</comment>\n"
      "<modeldata>\n"
      "<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"MBLModel\">\n"
      "  <size columns=\"1\" rows=\"1\" />\n"
      "</datatable>\n"
      "</modeldata>\n"
      "</membasedlearner>\n";
  const struct {
    const char* Name;
    std::string Head;
    bool Reads;
  } Cases[] = {
      {"declared", "<?xml version='1.0' encoding='UTF-8'?>\n", true},
      {"declared in lower case", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", true},
      {"byte order mark", "\xEF\xBB\xBF", true},
      {"byte order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
       true},
      {"unknown coding", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", false},
  };
  test::TempDir dir;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    dir.Put("m.xml", c.Head + Body);
    TMemBasedLearner L(nullptr);
    L.SetComment(u"old");
    String DataId = u"old";
    EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), c.Reads ? 0 : -1);
    EXPECT_EQ(DataId, c.Reads ? u"\u00E9" : u"old");
    EXPECT_EQ(L.Comment(), c.Reads ? u"\u00E9 \u20AC" : u"old");
  }
}

// The learner's lines of a file around one changed element; a table of one cell.
std::string XmlWith(const std::string& Elements, bool WithModel = true) {
  std::string f =
      "<?xml version=\"1.0\"?>\r\n"
      "<membasedlearner sig=\"KYTLibSet\" vers=\"1.001\" id=\"x\">\r\n" +
      Elements;
  if (WithModel)
    f += "<modeldata>\r\n"
         "<datatable sig=\"KYTLibSet\" vers=\"1.0\" id=\"MBLModel\">\r\n"
         "  <size columns=\"1\" rows=\"4\" />\r\n"
         "</datatable>\r\n"
         "</modeldata>\r\n";
  return f + "</membasedlearner>\r\n";
}

TEST(MemBasedLearnerXml, ElementsAreReadByTheirRules) {
  struct TCase {
    const char* Elements;
    Integer Result;
    TMBLDistMode Dist;
    TMBLScalingMode Scl;
    TMBLLocalModel Loc;
    Integer NumNb;
  };
  const TCase Cases[] = {
      // names found without regard to case; unknown names change nothing
      {"<distmode>MANHATTAN</distmode>", 0, mblDistManhattan, mblUnscaled, mblLMAverage, 3},
      {"<distmode>chebyshev</distmode>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 3},
      {"<scaling>Standardized</scaling><locmodel>MAJORITY VOTE</locmodel>", 0, mblDistEuclid,
       mblStandardized, mblLMMajority, 3},
      {"<locmodel>regression</locmodel><distmode>mahalanobis</distmode>", 0, mblDistMahalanobis,
       mblUnscaled, mblLMRegress, 3},
      // the count of neighbours is kept inside the 100-entry lists, not against the rows
      {"<numnnb>7</numnnb>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 7},
      {"<numnnb>500</numnnb>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 100},
      {"<numnnb>0</numnnb>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 1},
      {"<numnnb>-4</numnnb>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 1},
      // an element outside the vocabulary, or a count that is no Integer, refuses the file:
      // the settings read before it are put back
      {"<distmode>manhattan</distmode><bogus>1</bogus><scaling>standardized</scaling>", -1,
       mblDistEuclid, mblUnscaled, mblLMAverage, 3},
      {"<distmode>manhattan</distmode><numnnb>three</numnnb>", -1, mblDistEuclid, mblUnscaled,
       mblLMAverage, 3},
      {"<distmode>manhattan</distmode><numnnb>4294967303</numnnb>", -1, mblDistEuclid, mblUnscaled,
       mblLMAverage, 3},
      {"<numnnb>&#55;</numnnb>", 0, mblDistEuclid, mblUnscaled, mblLMAverage, 7},
  };
  for (const TCase& k : Cases) {
    SCOPED_TRACE(k.Elements);
    test::TempDir dir;
    dir.Put("m.xml", XmlWith(k.Elements));
    TMemBasedLearner L(nullptr);
    String DataId;
    EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), k.Result);
    EXPECT_EQ(DataId, k.Result == 0 ? u"x" : u"");
    EXPECT_EQ(L.DistMode(), k.Dist);
    EXPECT_EQ(L.ScalingMode(), k.Scl);
    EXPECT_EQ(L.LocalModel(), k.Loc);
    EXPECT_EQ(L.NumNearestNb(), k.NumNb);
    EXPECT_EQ(L.ModelData->NrOfRows(), k.Result == 0 ? 4 : 1);
  }
}

TEST(MemBasedLearnerXml, WithoutModelDataTheLearnerStaysAndTheResultIsMinusOne) {
  test::TempDir dir;
  dir.Put("m.xml", XmlWith("<comment>c</comment>\r\n<scaling>standardized</scaling>\r\n", false));
  TMemBasedLearner L(nullptr);
  String DataId;
  EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), -1);
  EXPECT_EQ(L.Comment(), u"");
  EXPECT_EQ(L.ScalingMode(), mblUnscaled);
  dir.Put("none.xml", "<?xml version=\"1.0\"?>\r\n<other>1</other>\r\n");
  EXPECT_EQ(L.LoadModelXML(dir.U("none.xml"), DataId), -1);
  EXPECT_EQ(DataId, u"");
}

// A model file cut at any byte before the end of its root's end tag is refused, and the
// learner keeps its settings, its table and the caller's DataId; the whole file loads, also
// without its declaration line and with comments between the table's elements.
TEST(MemBasedLearnerXml, CutFilesLeaveTheLearnerAsItWas) {
  test::TempDir dir;
  const std::string Whole = BuiltModelFile(&TMemBasedLearner::StoreModelXML);
  dir.Put("whole.xml", Whole);
  const std::string EndTag = "</membasedlearner>";
  const std::size_t End = Whole.rfind(EndTag) + EndTag.size();
  for (std::size_t Cut = 0; Cut < End; ++Cut) {
    SCOPED_TRACE(Cut);
    dir.Put("cut.xml", Whole.substr(0, Cut));
    TMemBasedLearner L(nullptr);
    L.SetComment(u"old");
    L.ModelData->Resize(2, 5);
    L.ModelData->SetElem(2, 5, 8.5);
    L.SetNumNearestNb(2);
    String DataId = u"before";
    ASSERT_EQ(L.LoadModelXML(dir.U("cut.xml"), DataId), -1);
    EXPECT_EQ(DataId, u"before");
    EXPECT_EQ(L.Comment(), u"old");
    EXPECT_EQ(L.NumNearestNb(), 2);
    EXPECT_EQ(L.ModelData->NrOfColumns(), 2);
    ASSERT_EQ(L.ModelData->NrOfRows(), 5);
    EXPECT_EQ(L.ModelData->Elem(2, 5), 8.5);
  }
  // Without the declaration, with a comment before every element of the table.
  std::string Other = Whole.substr(Whole.find('\n') + 1);
  for (std::size_t p = Other.find("\n  <"); p != std::string::npos; p = Other.find("\n  <", p + 20))
    Other.insert(p + 1, "<!-- note -->");
  dir.Put("other.xml", Other);
  TMemBasedLearner L(nullptr), Plain(nullptr);
  String DataId, PlainId;
  ASSERT_EQ(L.LoadModelXML(dir.U("other.xml"), DataId), 0);
  ASSERT_EQ(Plain.LoadModelXML(dir.U("whole.xml"), PlainId), 0);
  EXPECT_EQ(DataId, u"D1");
  EXPECT_EQ(L.Comment(), u"a < b & c");  // as BuildModel sets it
  ASSERT_EQ(L.ModelData->NrOfRows(), 3);
  ASSERT_EQ(L.ModelData->NrOfColumns(), 3);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r)
      EXPECT_EQ(L.ModelData->Elem(c, r), Plain.ModelData->Elem(c, r));
  EXPECT_EQ(L.ModelData->Elem(1, 3), 4.0);
}

// A tag without a name inside the model's table ("<>", "< >", a stray '<' before the end tag)
// is no element of the table: Python's xml.etree.ElementTree refuses each such document as not
// well-formed. The learner refuses the file and stays as it was, as the table's own readers
// (String form and file) refuse the table; the reader used to take the table when the nameless
// tag was its last one. A comment in its place is read.
TEST(MemBasedLearnerXml, NamelessTagInTheTableIsRefused) {
  test::TempDir dir;
  const std::string EndTag = "</datatable>";
  ASSERT_NE(ModelXML.find(EndTag), std::string::npos);
  const struct {
    const char* Text;
    bool Read;
  } Cases[] = {{"<>", false},    {"< >", false},  {"<\t>", false},
               {"<\r\n", false}, {"<x<>", false}, {"<!-- note -->", true}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Text);
    std::string Xml = ModelXML;
    Xml.insert(Xml.find(EndTag), c.Text);
    dir.Put("m.xml", Xml);
    TMemBasedLearner L(nullptr);
    L.SetComment(u"old");
    L.ModelData->Resize(2, 5);
    L.ModelData->SetElem(2, 5, 8.5);
    const std::string Before = Snapshot(L);
    String DataId = u"before";
    EXPECT_EQ(L.LoadModelXML(dir.U("m.xml"), DataId), c.Read ? 0 : -1);
    if (!c.Read) {
      EXPECT_EQ(DataId, u"before");
      EXPECT_EQ(Snapshot(L), Before);
    }
    // The table's String form reads the element the same way.
    const std::size_t Root = Xml.find("<datatable");
    const String Table = AnsiToString(Xml.substr(Root, Xml.find(EndTag) + EndTag.size() - Root));
    TDataTable T(nullptr);
    Integer Start = 1;
    EXPECT_EQ(T.ReadFromXMLString(Table, Start, u""), c.Read);
  }
}

TEST(MemBasedLearnerXml, ErrorsReachTheCaller) {
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  String DataId;
  EXPECT_THROW(L.LoadModelXML(dir.U("missing.xml"), DataId), EInOutError);
  EXPECT_THROW(L.StoreModelXML(dir.U("no/such/dir/m.xml"), u""), EInOutError);
}

// ---- binary --------------------------------------------------------------------------------

TEST(MemBasedLearnerBin, FileIsByteExact) {
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  BuildModel(L);
  L.StoreModelBin(dir.U("m.bin"), u"D1");
  EXPECT_EQ(dir.Get("m.bin"), TBinParts().Bytes());
}

TEST(MemBasedLearnerBin, HandWrittenFileLoadsWithoutOnChangeAndWithNewStatistics) {
  test::TempDir dir;
  dir.Put("m.bin", TBinParts().Bytes());
  TMemBasedLearner L(nullptr);
  // The table's OnChange is away while the other events of the load arrive.
  Integer During = 0, Hooked = 0;
  L.ModelData->OnChangeNames = [&](TObject*) {
    ++During;
    if (L.ModelData->OnChange) ++Hooked;
  };
  String DataId;
  EXPECT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
  EXPECT_EQ(DataId, u"D1");
  EXPECT_GT(During, 0);
  EXPECT_EQ(Hooked, 0);
  EXPECT_TRUE(static_cast<bool>(L.ModelData->OnChange));
  ExpectFixtureModel(L, false);
  // Standardized Manhattan distance over column 1 (1, 2, 4: mean 7/3, sample variance
  // (16/9 + 1/9 + 25/9) / 2 = 7/3): from x = 0 to object 1 it is |0 - 1| / sqrt(7/3).
  EXPECT_NEAR(L.CalcDist({0.0, 0.0, 0.0}, 1), 1.0 / std::sqrt(7.0 / 3.0), 1e-15);
}

TEST(MemBasedLearnerBin, RoundTripKeepsEveryIdentifier) {
  TMemBasedLearner A(nullptr);
  BuildModel(A);
  A.ModelData->SetRowName(1, "r1");
  A.ModelData->SetElem(3, 2, 2);
  A.ModelData->SetMScaleType(1, stOrdinal);
  for (Integer i = 0; i <= MaxNominalIx; ++i)
    A.ModelData->SetNominalID(1, i, TNominalIDStr("id" + std::to_string(i)));
  TMemBasedLearner B(nullptr);
  ExpectRoundTrip(A, B, u"the id", &TMemBasedLearner::StoreModelBin,
                  &TMemBasedLearner::LoadModelBin);
  EXPECT_EQ(B.ModelData->NominalID(1, 150).Str(), "id150");
  EXPECT_EQ(B.ModelData->NumericData()->GetVal(2, 1), 1.0 / 3);
}

TEST(MemBasedLearnerBin, AControlCharacterCannotSplitAField) {
  test::TempDir dir;
  TMemBasedLearner A(nullptr);
  BuildModel(A);
  A.SetComment(u"two\r\nlines");
  A.StoreModelBin(dir.U("m.bin"), u"D1");
  TMemBasedLearner B(nullptr);
  String DataId;
  EXPECT_EQ(B.LoadModelBin(dir.U("m.bin"), DataId), 0);
  EXPECT_EQ(B.Comment(), u"twolines");
  EXPECT_EQ(B.ModelName(), u"m1");
}

// A model given as a pipe (a shell's /dev/fd/N) has no size: LoadModelBin asked for it and
// failed with -2. It reads the pipe to its end.
TEST(MemBasedLearnerBin, ReadsAModelFromAPipe) {
  const std::string Bytes = BuiltModelFile(&TMemBasedLearner::StoreModelBin);
  ASSERT_LT(Bytes.size(), 65536u);  // what a pipe holds without a reader
  const test::TFilledPipe Pipe(Bytes);
  TMemBasedLearner B(nullptr);
  String DataId;
  EXPECT_EQ(B.LoadModelBin(Pipe.Name(), DataId), 0);
  EXPECT_EQ(DataId, u"D1");
  EXPECT_EQ(B.ModelName(), u"m1");
  EXPECT_EQ(B.ModelData->NumericData()->GetVal(2, 1), 1.0 / 3);
}

TEST(MemBasedLearnerBin, FirstVersionShiftsTheIdentifiers) {
  TBinParts P;
  P.Version = "vers=1.000";
  for (int j = 1; j <= 151; ++j) P.IDs[static_cast<std::size_t>(j - 1)] = "L" + std::to_string(j);
  test::TempDir dir;
  dir.Put("m.bin", P.Bytes());
  TMemBasedLearner L(nullptr);
  String DataId;
  ASSERT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
  EXPECT_EQ(L.ModelData->NominalID(3, 0).Str(), "");
  EXPECT_EQ(L.ModelData->NominalID(3, 1).Str(), "L1");
  EXPECT_EQ(L.ModelData->NominalID(3, 150).Str(), "L150");
  // The current version puts line j at position j - 1.
  P.Version = "vers=1.001";
  dir.Put("m.bin", P.Bytes());
  ASSERT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
  EXPECT_EQ(L.ModelData->NominalID(3, 0).Str(), "L1");
  EXPECT_EQ(L.ModelData->NominalID(3, 150).Str(), "L151");
}

TEST(MemBasedLearnerBin, DataIdLineAndNeighbourCount) {
  struct TCase {
    const char* Line;
    const char16_t* DataId;
  };
  const TCase Cases[] = {
      {"dataid=abc", u"abc"}, {"DATAID=x DataID=y", u"x DataID=y"}, {"no key", u"no key"}};
  for (const TCase& k : Cases) {
    SCOPED_TRACE(k.Line);
    TBinParts P;
    P.DataID = k.Line;
    test::TempDir dir;
    dir.Put("m.bin", P.Bytes());
    TMemBasedLearner L(nullptr);
    String DataId;
    EXPECT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
    EXPECT_EQ(DataId, k.DataId);
  }
  // A count of neighbours from a file is kept inside the 100-entry lists.
  for (const auto& [Stored, Loaded] : {std::pair{500, 100}, {0, 1}, {-3, 1}, {100, 100}}) {
    SCOPED_TRACE(Stored);
    TBinParts P;
    P.NumNb = Stored;
    test::TempDir dir;
    dir.Put("m.bin", P.Bytes());
    TMemBasedLearner L(nullptr);
    String DataId;
    EXPECT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
    EXPECT_EQ(L.NumNearestNb(), Loaded);
  }
}

TEST(MemBasedLearnerBin, DamagedFilesAreRefusedWithoutChange) {
  struct TCase {
    const char* What;
    void (*Damage)(TBinParts&);
    Integer Result;
  };
  const TCase Cases[] = {
      {"other header", [](TBinParts& p) { p.Header = "TMemBasedLearner/Other"; }, -1},
      {"distance 3", [](TBinParts& p) { p.Dist = 3; }, -2},
      {"distance -1", [](TBinParts& p) { p.Dist = -1; }, -2},
      {"scaling 2", [](TBinParts& p) { p.Scl = 2; }, -2},
      {"local model 4", [](TBinParts& p) { p.Loc = 4; }, -2},
      {"no columns", [](TBinParts& p) { p.NC = 0; }, -2},
      {"negative rows", [](TBinParts& p) { p.NR = -3; }, -2},
      {"rows beyond the file", [](TBinParts& p) { p.NR = 1000000; }, -2},
      {"columns beyond the limit", [](TBinParts& p) { p.NC = (1 << 14) + 1; }, -2},
      {"cells beyond the limit", [](TBinParts& p) { p.NR = 1 << 23; }, -2},
      {"negative identifier count", [](TBinParts& p) { p.NIDs = -1; }, -2},
      {"scale type 5", [](TBinParts& p) { p.Type1 = 5; }, -2},
      {"identifier lines missing", [](TBinParts& p) { p.IDs.resize(150); }, -2},
  };
  test::TempDir dir;
  for (const TCase& k : Cases) {
    SCOPED_TRACE(k.What);
    TBinParts P;
    k.Damage(P);
    dir.Put("m.bin", P.Bytes());
    TMemBasedLearner L(nullptr);
    BuildModel(L);
    const std::string Before = Snapshot(L);
    String DataId = u"kept";
    EXPECT_EQ(L.LoadModelBin(dir.U("m.bin"), DataId), k.Result);
    EXPECT_EQ(DataId, u"kept");
    EXPECT_EQ(Snapshot(L), Before);
    EXPECT_TRUE(static_cast<bool>(L.ModelData->OnChange));
  }
}

TEST(MemBasedLearnerBin, EveryTruncationIsRefusedWithoutChange) {
  const std::string Whole = TBinParts().Bytes();
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  BuildModel(L);
  L.SetComment(u"before");
  const std::string Before = Snapshot(L);
  for (std::size_t n = 0; n < Whole.size(); ++n) {
    SCOPED_TRACE(n);
    dir.Put("m.bin", Whole.substr(0, n));
    String DataId = u"kept";
    EXPECT_LT(L.LoadModelBin(dir.U("m.bin"), DataId), 0);
    EXPECT_EQ(DataId, u"kept");
    ASSERT_EQ(Snapshot(L), Before);
  }
}

TEST(MemBasedLearnerBin, MissingFileAndUnwritablePlace) {
  test::TempDir dir;
  TMemBasedLearner L(nullptr);
  String DataId = u"kept";
  EXPECT_EQ(L.LoadModelBin(dir.U("missing.bin"), DataId), -2);
  EXPECT_EQ(DataId, u"kept");
  EXPECT_THROW(L.StoreModelBin(dir.U("no/such/dir/m.bin"), u""), EFCreateError);
}

}  // namespace
}  // namespace kyt
