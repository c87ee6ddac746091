// The class check of the numerics' XML readers. Its scope is taken from the installed headers:
// every Load...XML... and Read...XML... routine they name is tried below with its class's own
// writer, or is left out with the reason (LeftOut). Each class writes a small object; its reader
// then meets that file
//   - cut at 50 points before the end of its root's end tag,
//   - with an element it does not know after the root's start line,
//   - with each integer or number of the element replaced by 2^31, 2^32 + 1 and -2^31 - 1,
//   - with each of them replaced by 1e400 (beyond the Doubles),
// and must refuse it with the object as it was (what its writer writes of it unchanged), or read
// it whole: what the object holds afterwards is what the file says (an edge integer read is
// written back as its digits; the file with an unknown element reads as the file without it).
// Python's xml.etree reads what these writers write with the same values (tried once with a
// throwaway script on files written here).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

constexpr auto Key = test::WriterKey;

// One class's reader and writer: Write puts a small object as a whole file at Path; Load makes
// an object in a state of its own, loads Path into it and gives whether it loaded and what the
// class's writer writes of the object afterwards; Before is what it writes of that state.
struct TTrial {
  std::string Class;
  std::function<void(const String& Path)> Write;
  std::function<std::pair<bool, std::string>(const String& Path)> Load;
  std::string RootEnd;
  std::vector<std::string> Keys;  // the header routines this trial stands for
};

// What the class's writer writes of m.
template <class M>
std::string XmlOf(const M& m) {
  test::TempDir Dir;
  TextFile F;
  F.AssignFile(Dir.U("print.xml"));
  F.Rewrite();
  const_cast<M&>(m).WriteToOpenXMLFile(F, false, u"X");
  F.CloseFile();
  return Dir.Get("print.xml");
}

template <class M>
TTrial MatrixTrial(const std::string& Class, const std::string& Header,
                   std::function<void(M&)> Sample, std::function<void(M&)> Start,
                   std::vector<const char*> Readers = {"LoadFromXMLFile", "ReadFromOpenXMLFile",
                                                       "ReadFromXMLStream"}) {
  TTrial t;
  t.Class = Class;
  t.Write = [Sample](const String& Path) {
    M m(nullptr);
    Sample(m);
    m.SaveAsXMLFile(Path, u"X");
  };
  t.Load = [Start](const String& Path) {
    M m(nullptr);
    Start(m);
    const bool Ok = m.LoadFromXMLFile(Path, u"X");
    return std::make_pair(Ok, XmlOf(m));
  };
  t.RootEnd = "</matrix>";
  for (const char* r : Readers) t.Keys.push_back(Key(Header.c_str(), r));
  return t;
}

std::vector<TTrial> Trials() {
  std::vector<TTrial> v;
  v.push_back(MatrixTrial<TMatrix>(
      "TMatrix", "numerics/KYT_matrix.h",
      [](TMatrix& m) {
        m.Resize(2, 2);
        m.SetVal(1, 1, 1.5);
        m.SetVal(2, 1, -2.25e-3);
        m.SetVal(1, 2, 7);
      },
      [](TMatrix& m) {
        m.Resize(3, 1);
        m.Fill(9);
      }));
  v.push_back(MatrixTrial<TIntMatrix>(
      "TIntMatrix", "numerics/matrix/intmatrix.h",
      [](TIntMatrix& m) {
        m.Resize(2, 2);
        m.SetVal(1, 1, 15);
        m.SetVal(2, 2, -3);
      },
      [](TIntMatrix& m) {
        m.Resize(3, 1);
        m.Fill(9);
      }));
  v.push_back(MatrixTrial<TMat3D>(
      "TMat3D", "numerics/matrix/mat3d.h",
      [](TMat3D& m) {
        m.Resize(2, 1, 2);
        m.SetVal(1, 1, 2, 0.5);
        m.SetVal(2, 1, 1, 3);
      },
      [](TMat3D& m) {
        m.Resize(1, 1, 3);
        m.Fill(9);
      }));
  v.push_back(MatrixTrial<TMat4D>(
      "TMat4D", "numerics/matrix/mat4d.h",
      [](TMat4D& m) {
        m.Resize(1, 2, 1, 2);
        m.SetVal(1, 2, 1, 2, 0.5);
      },
      [](TMat4D& m) {
        m.Resize(1, 1, 1, 3);
        m.Fill(9);
      },
      {"LoadFromXMLFile", "ReadFromOpenXMLFile"}));
  {
    TTrial t;
    t.Class = "TDataTable";
    t.Write = [](const String& Path) {
      TDataTable d(nullptr);
      d.Resize(2, 2);
      d.SetElem(1, 1, 1.5);
      d.SetElem(2, 2, -4);
      d.SetColName(1, "a");
      d.SetRowAttrib(2, 7);
      d.SetCellState(2, 1, 3);
      d.SaveAsXMLFile(Path, 17, u"X");
    };
    t.Load = [](const String& Path) {
      TDataTable d(nullptr);
      d.Resize(1, 3);
      d.SetElem(1, 3, 9);
      const bool Ok = d.LoadFromXMLFile(Path, u"X");
      TMemoryStream s;
      d.WriteToXMLStream(s, false, 17, u"X");
      return std::make_pair(Ok, std::string(reinterpret_cast<const char*>(s.Memory()),
                                            static_cast<std::size_t>(s.Size())));
    };
    t.RootEnd = "</datatable>";
    for (const char* r : {"LoadFromXMLFile", "ReadFromOpenXMLFile", "ReadFromXMLStream",
                          "ReadFromXMLString", "ReadFromXMLBytes"})
      t.Keys.push_back(Key("numerics/KYT_datatable.h", r));
    v.push_back(t);
  }
  {
    TTrial t;
    t.Class = "TKohonen";
    // A map of X x Y cells of N inputs.
    const auto Shape = [](TKohonen& k, Integer X, Integer Y, Integer N, const String& Comment) {
      k.SetSizeX(X);
      k.SetSizeY(Y);
      k.SetNrOfInSens(N);
      k.SetComment(Comment);
    };
    t.Write = [Shape](const String& Path) {
      TKohonen k(nullptr);
      Shape(k, 2, 3, 2, u"c");
      k.SetInitialAlpha(0.25);
      k.SetInitialNeighbors(1);
      k.SetNrOfTrnSteps(7);
      k.SaveAsXMLFile(Path, u"X");
    };
    t.Load = [Shape](const String& Path) {
      TKohonen k(nullptr);
      Shape(k, 1, 1, 1, u"before");
      const bool Ok = k.LoadFromXMLFile(Path, u"X");
      return std::make_pair(Ok, XmlOf(k));
    };
    t.RootEnd = "</kohonen>";
    for (const char* r : {"LoadFromXMLFile", "ReadFromOpenXMLFile", "ReadFromXMLStream"})
      t.Keys.push_back(Key("numerics/KYT_kohonen.h", r));
    v.push_back(t);
  }
  {
    TTrial t;
    t.Class = "TMemBasedLearner";
    t.Write = [](const String& Path) {
      TMemBasedLearner L(nullptr);
      L.ModelData->Resize(2, 3);
      L.ModelData->SetElem(1, 2, 2.5);
      L.ModelData->SetElem(2, 3, -1);
      L.SetComment(u"c");
      L.SetNumNearestNb(2);
      L.StoreModelXML(Path, u"X");
    };
    t.Load = [](const String& Path) {
      TMemBasedLearner L(nullptr);
      L.ModelData->Resize(1, 4);
      L.ModelData->SetElem(1, 4, 9);
      L.SetComment(u"before");
      String Id = u"before";
      const bool Ok = L.LoadModelXML(Path, Id) == 0;
      test::TempDir Dir;
      L.StoreModelXML(Dir.U("print.xml"), Id);
      return std::make_pair(Ok, Dir.Get("print.xml"));
    };
    t.RootEnd = "</membasedlearner>";
    t.Keys.push_back(Key("numerics/KYT_membl.h", "LoadModelXML"));
    v.push_back(t);
  }
  return v;
}

// The routines the headers name that read XML and that no trial stands for, with the reason.
const std::map<std::string, std::string>& LeftOut() {
  static const char* const Private =
      "the private form behind the class's public readers, tried through them";
  static const std::map<std::string, std::string> m = {
      {Key("numerics/KYT_datatable.h", "ReadFromXMLText"),
       "the private form behind ReadFromXMLString, tried through it"},
      {Key("numerics/KYT_datatable.h", "ReadXml"), Private},
      {Key("numerics/KYT_kohonen.h", "ReadXML"), Private},
      {Key("numerics/KYT_matrix.h", "ReadXML"), Private},
      {Key("numerics/matrix/intmatrix.h", "ReadXML"), Private},
      {Key("numerics/matrix/mat3d.h", "ReadXML"), Private},
  };
  return m;
}

// The places of the values in Text after From: every attribute value or element text that is
// a number, as (offset, length).
std::vector<std::pair<std::size_t, std::size_t>> NumberPlaces(const std::string& Text,
                                                              std::size_t From) {
  static const std::regex Number(R"re((["'>])(-?[0-9][0-9.eE+-]*)(["'<]))re");
  std::vector<std::pair<std::size_t, std::size_t>> Places;
  for (auto it = std::sregex_iterator(Text.begin() + static_cast<std::ptrdiff_t>(From), Text.end(),
                                      Number);
       it != std::sregex_iterator(); ++it) {
    const std::size_t At = From + static_cast<std::size_t>(it->position(2));
    // The format version of the root is no value of the object.
    if (Text.compare(At - 6, 6, "vers=\"") == 0) continue;
    Places.emplace_back(At, static_cast<std::size_t>(it->length(2)));
  }
  return Places;
}

TEST(XmlReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::TempDir Dir;
  for (const TTrial& t : Trials()) {
    SCOPED_TRACE(t.Class);
    t.Write(Dir.U("whole.xml"));
    const std::string Whole = Dir.Get("whole.xml");
    const std::size_t End = Whole.rfind(t.RootEnd) + t.RootEnd.size();
    ASSERT_NE(Whole.rfind(t.RootEnd), std::string::npos);
    const auto WholeLoad = t.Load(Dir.U("whole.xml"));
    ASSERT_TRUE(WholeLoad.first);
    const std::string WholePrint = WholeLoad.second;
    Dir.Put("none.xml", "");
    const auto NoneLoad = t.Load(Dir.U("none.xml"));
    ASSERT_FALSE(NoneLoad.first);
    const std::string Before = NoneLoad.second;
    ASSERT_NE(Before, WholePrint);
    // Refused with the object as it was, or read with Expect holding.
    const auto Check = [&](const std::string& Name, const std::string& Text,
                           const std::function<bool(const std::string&)>& Expect) {
      SCOPED_TRACE(Name);
      Dir.Put("t.xml", Text);
      const auto [Ok, Print] = t.Load(Dir.U("t.xml"));
      if (Ok)
        EXPECT_TRUE(Expect(Print)) << Text;
      else
        EXPECT_EQ(Print, Before) << Text;
    };
    for (std::size_t k = 0; k < 50; ++k) {
      const std::size_t Cut = k * (End - 1) / 50;
      Check("cut at " + std::to_string(Cut), Whole.substr(0, Cut),
            [&](const std::string& p) { return p == WholePrint; });
    }
    const std::size_t RootLine = Whole.find('\n', Whole.find("sig=")) + 1;
    std::string Unknown = Whole;
    Unknown.insert(RootLine, "<unknownelement>1</unknownelement>\r\n");
    Check("unknown element", Unknown, [&](const std::string& p) { return p == WholePrint; });
    for (const auto& [At, Len] : NumberPlaces(Whole, RootLine)) {
      for (const std::string Edge : {"2147483648", "4294967297", "-2147483649"}) {
        std::string Text = Whole;
        Text.replace(At, Len, Edge);
        Check(Whole.substr(At > 30 ? At - 30 : 0, Len + 30) + " -> " + Edge, Text,
              [&](const std::string& p) { return p.find(Edge) != std::string::npos; });
      }
      std::string Text = Whole;
      Text.replace(At, Len, "1e400");
      Check(Whole.substr(At > 30 ? At - 30 : 0, Len + 30) + " -> 1e400", Text,
            [](const std::string&) { return false; });
    }
  }
}

TEST(XmlReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  std::set<std::string> Covered;
  for (const TTrial& t : Trials()) Covered.insert(t.Keys.begin(), t.Keys.end());
  test::ExpectScope(test::RoutinesInHeaders("numerics/", "(Load|Read)\\w*(XML|Xml)\\w*"), Covered,
                    LeftOut());
}

}  // namespace
}  // namespace kyt
