// The class check of the maps' readers against damaged files (damaged_files.h). Its scope is
// taken from the installed headers: every Load..., Read..., Import..., Open... and Parse...
// routine they name is tried below with its class's own writer, or is left out with the reason
// (LeftOut). A reader that raises on a damaged element counts as refusing it.
#include "tests/support/damaged_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/carto/geomap_support.h"
#include "tests/support/controls_test_util.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"
#include "tests/support/xml_codings.h"

namespace kyt {
namespace {

using CartoReaders = testing_util::ControlsTest;
// Trials and LeftOut both make their keys with this one function, from a header's path and a
// routine's name, so a routine tried and a routine left out are named in the same form and can be
// held against the same list.
constexpr auto Key = test::WriterKey;
using test::TReaderTrial;
const char* const GeoMapH = "carto/KYT_geomap.h";

// Read's result with the file's bytes in a memory stream; false when it raises.
bool ReadStream(const String& Path, const std::function<bool(TMemoryStream&)>& Read) {
  TMemoryStream s;
  // The load into memory stands outside the try, so a file that cannot even be loaded raises out
  // of here and is not taken for a refusal by the reader under test.
  s.LoadFromFile(Path);
  try {
    return Read(s);
  } catch (const Exception&) {
    return false;
  }
}

// The result is that of Read itself, so true stands for a file accepted. An Exception becomes
// false, which puts a reader that raises and one that returns false on the same footing; anything
// thrown that is not an Exception passes through and fails the test.
bool Raises(const std::function<bool()>& Read) {
  try {
    return Read();
  } catch (const Exception&) {
    return false;
  }
}

// A map in a state of its own: another calibration, two landmarks.
std::unique_ptr<TGeoMap> StartMap() {
  testing_util::EquiRectSpec s;
  s.LatTop = 60;
  s.DegPerPixel = 0.5;
  auto m = testing_util::EquiRectMap(s);
  // The caption and the number of landmarks differ from those of SampleMap ("c", one landmark), so
  // that what a reader left alone can be told from what it took from the file.
  m->SetCaption(u"before");
  m->AddLandMark(10, 20, 0);
  m->AddLandMark(-5, 7, 0);
  return m;
}

std::unique_ptr<TGeoMap> SampleMap() {
  auto m = testing_util::EquiRectMap();
  m->SetCaption(u"c");
  // Unlike the landmarks of StartMap, this one gets an id, a caption and further values of its
  // own, so the written file has more than defaults in it to be damaged.
  m->AddLandMark(50, 10, 100, TLMIdentifier("id"), 3, String(u"lm"), 12, 0x123456);
  return m;
}

// The map's state is compared as text, printed by its own writer. The id is fixed and the header
// left out, so two prints differ only where the maps do.
std::string CalibrationOf(TGeoMap& m) {
  return test::ThroughOwnFile([&](TextFile& F) { m.WriteCalDataToOpenXMLFile(F, false, u"X"); });
}

std::string LandmarksOf(TGeoMap& m) {
  return test::ThroughOwnFile([&](TextFile& F) { m.WriteLandMarksToOpenXMLFile(F, false, u"X"); });
}

// A calibration record of one line and three quads.
TCalibData Record(Double Shift) {
  // Shift keeps the record written apart from the one a reader starts with: Record(0) has the line
  // at 10 and the quads at latitude 50, Record(1) has them at 11 and 51.
  TCalibData d;
  d.Caption = u"c";
  d.NumCalLines = 1;
  d.CalLines[0].LineType = gtlMeridian;
  d.CalLines[0].LineValue = 10 + Shift;
  d.CalLines[0].NumPoints = 3;
  d.NumCalQuads = 3;
  // The loop has to fill as many quads as NumCalQuads claims. All lie at one latitude and
  // longitude 10, told apart by their pixels: (0, 0), (7, 5) and (14, 10).
  for (Integer q = 0; q < 3; ++q)
    d.CalQuads[static_cast<std::size_t>(q)] = {50.0 + Shift, 10.0, q * 7, q * 5};
  return d;
}

// The model is printed along with the record because ParseCalibData fills both; a reader that
// changed just the model would otherwise go unnoticed.
std::string RecordOf(const TCalibData& d, TCalibModel Model) {
  return test::ThroughOwnFile(
      [&](TextFile& F) { WriteRawCalDataToOpenXMLFile(F, false, u"X", d, Model); });
}

std::vector<TReaderTrial> Trials() {
  // Each trial pairs a Write that makes a good file with a Load that reads a file at a path into
  // an object with other contents. Load returns whether the file was accepted and the object's
  // state afterwards, printed after a refusal too, so a half-read object shows.
  std::vector<TReaderTrial> v;
  using TLoad = std::function<std::pair<bool, std::string>(const String&)>;
  // The trial comes by value, so one t serves several readers of the same format: each call
  // completes its own copy, giving for instance the class "TGeoMap
  // calibration::LoadCalDataFromXML", and leaves the caller's t as it was.
  const auto Add = [&](TReaderTrial t, const std::string& Routine, TLoad Load) {
    t.Class += "::" + Routine;
    // The key holds no parameter types, so the file form and the stream form of a routine share
    // one key.
    t.Keys = {Key("carto/KYT_geomap.h", Routine.c_str())};
    t.Load = std::move(Load);
    v.push_back(std::move(t));
  };
  {
    TReaderTrial t;
    t.Class = "TGeoMap calibration";
    t.RootEnd = "</geomap>";
    t.NotRead = {"<resolution>"};  // worked out from the calibration, not read
    t.Write = [](const String& Path) { SampleMap()->SaveCalDataAsXML(Path, u"X"); };
    Add(t, "LoadCalDataFromXML", [](const String& Path) {
      // Each load starts from a new map; a map used again would carry the result of the previous
      // file into the next print.
      auto m = StartMap();
      const bool Ok = Raises([&] { return m->LoadCalDataFromXML(Path, u"X"); });
      return std::make_pair(Ok, CalibrationOf(*m));
    });
    Add(t, "ReadCalDataFromOpenXMLFile", [](const String& Path) {
      auto m = StartMap();
      const bool Ok = test::ReadOpenFile(
          Path, [&](TextFile& F) { return m->ReadCalDataFromOpenXMLFile(F, u"X"); });
      return std::make_pair(Ok, CalibrationOf(*m));
    });
    // The stream form of the writer and of the reader.
    t.Write = [](const String& Path) {
      // Giving t another Write here does not touch the two trials added above, since they hold
      // copies.
      TMemoryStream s;
      SampleMap()->SaveCalDataAsXML(s, u"X");
      s.SaveToFile(Path);
    };
    Add(t, "LoadCalDataFromXML", [](const String& Path) {
      auto m = StartMap();
      const bool Ok =
          ReadStream(Path, [&](TMemoryStream& s) { return m->LoadCalDataFromXML(s, u"X"); });
      return std::make_pair(Ok, CalibrationOf(*m));
    });
  }
  {
    TReaderTrial t;
    t.Class = "calibration record";
    t.RootEnd = "</geomap>";
    // The record has no save routine that takes a path, so the file is opened and closed by hand.
    // The header is asked for here, to make a whole document, while RecordOf leaves it out.
    t.Write = [](const String& Path) {
      TextFile F;
      F.AssignFile(Path);
      F.Rewrite();
      WriteRawCalDataToOpenXMLFile(F, true, u"X", Record(0), cmEquiRect);
      F.CloseFile();
    };
    Add(t, "ParseCalibData", [](const String& Path) {
      // Both the record and the model differ from those written (Record(0), cmEquiRect). An
      // untouched record prints latitude 51, one read whole prints 50, and a mixture of the two
      // matches neither.
      TCalibData d = Record(1);
      TCalibModel Model = cmParabolicIp;
      const bool Ok = Raises([&] { return ParseCalibData(Path, u"X", d, Model); });
      return std::make_pair(Ok, RecordOf(d, Model));
    });
    Add(t, "ParseCalibData", [](const String& Path) {
      TCalibData d = Record(1);
      TCalibModel Model = cmParabolicIp;
      const bool Ok =
          ReadStream(Path, [&](TMemoryStream& s) { return ParseCalibData(s, u"X", d, Model); });
      return std::make_pair(Ok, RecordOf(d, Model));
    });
  }
  {
    TReaderTrial t;
    t.Class = "TGeoMap landmarks";
    t.RootEnd = "</gmlandmarks>";
    // Read as hexadecimal digits, 0001E400 is an ordinary number, 123904, whereas 1E400 as a
    // decimal number is beyond the range of a double.
    t.As1e400 = {"0001E400"};  // the colours are hexadecimal
    t.Write = [](const String& Path) { SampleMap()->SaveLandmarks(Path, u"X"); };
    Add(t, "LoadLandMarks", [](const String& Path) {
      auto m = StartMap();
      const bool Ok = Raises([&] { return m->LoadLandMarks(Path, u"X"); });
      return std::make_pair(Ok, LandmarksOf(*m));
    });
    Add(t, "ReadLandMarksFromOpenXMLFile", [](const String& Path) {
      auto m = StartMap();
      const bool Ok = test::ReadOpenFile(
          Path, [&](TextFile& F) { return m->ReadLandMarksFromOpenXMLFile(F, u"X"); });
      return std::make_pair(Ok, LandmarksOf(*m));
    });
  }
  {
    TReaderTrial t;
    t.Class = "TSymbolRepository";
    t.RootEnd = "</lmsymbols>";
    t.As1e400 = {"0001E400"};  // the colours are hexadecimal
    t.Write = [](const String& Path) {
      TSymbolRepository r;
      r.SetNumEntries(2);
      TSymbol s = DefaultSymbolRecord();
      s.Properties.Size = 12;
      s.Properties.Direction = 45;
      // Entries count from 1, so this is the last of the two; the first stays as SetNumEntries
      // made it, and the file holds one plain and one altered symbol.
      r.SetSymbols(2, s);
      r.StoreOnFile(Path, u"X");
    };
    // The repository is printed through a file in a folder of its own, and the text is fetched
    // while Dir still exists.
    const auto Print = [](TSymbolRepository& r) {
      test::TempDir Dir;
      r.StoreOnFile(Dir.U("print"), u"X");
      return Dir.Get("print");
    };
    // Three entries against the two in the file, with the altered one last, so both the count and
    // the third symbol tell the old contents from the new.
    const auto Start = [](TSymbolRepository& r) {
      r.SetNumEntries(3);
      TSymbol s = DefaultSymbolRecord();
      s.Properties.Length = 77;
      r.SetSymbols(3, s);
    };
    // Start and Print are captured by copy because the trial outlives this block and the function
    // itself; captured by reference they would be gone when Load is called.
    Add(t, "LoadFromFile", [=](const String& Path) {
      TSymbolRepository r;
      Start(r);
      const bool Ok = Raises([&] { return r.LoadFromFile(Path, u"X"); });
      return std::make_pair(Ok, Print(r));
    });
    Add(t, "ReadFromOpenXMLFile", [=](const String& Path) {
      TSymbolRepository r;
      Start(r);
      const bool Ok =
          test::ReadOpenFile(Path, [&](TextFile& F) { return r.ReadFromOpenXMLFile(F, u"X"); });
      return std::make_pair(Ok, Print(r));
    });
  }
  return v;
}

// The routines the headers name that read and that no trial stands for, with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const std::map<std::string, std::string> m = {
      {Key(GeoMapH, "ReadCalDataIntern"),
       "the private form behind LoadCalDataFromXML and ReadCalDataFromOpenXMLFile, tried "
       "through them"},
      {Key("carto/KYT_geoatlas.h", "LoadRegistered"),
       "private: loads a registered calibration file through LoadCalDataFromXML, tried here"},
      {Key("carto/KYT_GeoDB.h", "ReadSystemInformation"),
       "a binary record of a database: its short, cut and inconsistent files are tried in "
       "geodb_faults_test and geodb_crash_test"},
      {Key("carto/KYT_GeoDB.h", "ReadBlobStart"),
       "private step of the database's retrieval, tried with damaged databases in "
       "geodb_faults_test"},
  };
  return m;
}

TEST_F(CartoReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST_F(CartoReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

TEST_F(CartoReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST_F(CartoReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

TEST_F(CartoReaders, ReadErrorsAreReported) {
  test::ExpectReadErrorsReported(Trials());
}

TEST_F(CartoReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  // The pattern goes by the start of a name, so private steps are caught as well: ReadBlobStart
  // matches through "Read" and needs its entry in LeftOut.
  test::ExpectReadersTriedOrLeftOut(Trials(), "carto/", "(Load|Read|Import|Open|Parse)\\w*",
                                    LeftOut());
}

// Each XML reader of the maps in the codings a document comes in (xml_codings.h): found by an
// id beyond ASCII.
TEST_F(CartoReaders, EveryReaderReadsEveryCoding) {
  const auto InFile = [](const String& Path, auto&& Write) {
    TextFile F;
    F.AssignFile(Path);
    F.Rewrite();
    Write(F);
    F.CloseFile();
  };
  // The file case and the stream case share this writer, so both forms of the reader meet the same
  // document.
  const auto CalWrite = [=](const String& Path, const String& Id, bool Header) {
    InFile(Path, [&](TextFile& F) { SampleMap()->WriteCalDataToOpenXMLFile(F, Header, Id); });
  };
  test::ExpectEveryCodingRead({
      {"TGeoMap calibration file", CalWrite,
       [](const String& Path, const String& Id) {
         return Raises([&] { return StartMap()->LoadCalDataFromXML(Path, Id); });
       }},
      {"TGeoMap calibration stream", CalWrite,
       [](const String& Path, const String& Id) {
         auto m = StartMap();
         return ReadStream(Path, [&](TMemoryStream& s) { return m->LoadCalDataFromXML(s, Id); });
       }},
      {"calibration record",
       [=](const String& Path, const String& Id, bool Header) {
         InFile(Path, [&](TextFile& F) {
           WriteRawCalDataToOpenXMLFile(F, Header, Id, Record(0), cmEquiRect);
         });
       },
       [](const String& Path, const String& Id) {
         TCalibData d = Record(1);
         TCalibModel Model = cmParabolicIp;
         // Both forms must find the id; the stream form is tried only after the path form has
         // succeeded. It reads into the record already filled, which does not matter here, as only
         // success is returned and the contents are not compared.
         return Raises([&] { return ParseCalibData(Path, Id, d, Model); }) &&
                ReadStream(Path, [&](TMemoryStream& s) { return ParseCalibData(s, Id, d, Model); });
       }},
      {"TGeoMap landmarks",
       [=](const String& Path, const String& Id, bool Header) {
         InFile(Path,
                [&](TextFile& F) { SampleMap()->WriteLandMarksToOpenXMLFile(F, Header, Id); });
       },
       [](const String& Path, const String& Id) {
         auto m = StartMap();
         return test::ReadOpenFile(
             Path, [&](TextFile& F) { return m->ReadLandMarksFromOpenXMLFile(F, Id); });
       }},
      {"TSymbolRepository",
       [](const String& Path, const String& Id, bool) {
         // StoreOnFile offers no choice about the header, so that argument stays unnamed. One
         // entry is enough, because the case asks only whether the id is found.
         TSymbolRepository r;
         r.SetNumEntries(1);
         r.StoreOnFile(Path, Id);
       },
       [](const String& Path, const String& Id) {
         TSymbolRepository r;
         return Raises([&] { return r.LoadFromFile(Path, Id); });
       },
       false},
  });
}

}  // namespace
}  // namespace kyt
