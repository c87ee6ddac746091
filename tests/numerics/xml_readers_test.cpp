// The class check of the numerics' XML readers against damaged files (damaged_files.h). Its
// scope is taken from the installed headers: every Load...XML... and Read...XML... routine they
// name is tried below with its class's own writer, or is left out with the reason (LeftOut).
// Python's xml.etree reads what these writers write with the same values (tried once with a
// throwaway script on files written here).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/matrix/intmatrix.h"
#include "numerics/matrix/mat3d.h"
#include "numerics/matrix/mat4d.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "tests/support/damaged_files.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"
#include "tests/support/xml_codings.h"

namespace kyt {
namespace {

// A key joins a header path with a routine name, so ReadXML in KYT_matrix.h and ReadXML in
// intmatrix.h stay two entries. The trials' Keys and the LeftOut map must both be built with it,
// or the two would not match the same routine.
constexpr auto Key = test::WriterKey;

using TTrial = test::TReaderTrial;

// What the class's writer writes of m.
template <class M>
std::string XmlOf(const M& m) {
  // The text serves as a full picture of the object's state: two objects compare equal when their
  // prints do. The identifier is always X, so a difference comes from the content alone.
  test::TempDir Dir;
  TextFile F;
  F.AssignFile(Dir.U("print.xml"));
  F.Rewrite();
  // The cast lets callers pass a const object although the writer is called as a non-const method.
  const_cast<M&>(m).WriteToOpenXMLFile(F, false, u"X");
  // The file is closed before its text is fetched, so that everything written has reached the
  // disk.
  F.CloseFile();
  return Dir.Get("print.xml");
}

// Builds the trial for a matrix class from two fillers: Sample makes the object that is saved,
// Start the one that is already there when the load begins. Readers lists the routines the trial
// stands for; a class with fewer of them passes its own list, as TMat4D does.
template <class M>
TTrial MatrixTrial(const std::string& Class, const std::string& Header,
                   std::function<void(M&)> Sample, std::function<void(M&)> Start,
                   std::vector<const char*> Readers = {"LoadFromXMLFile", "ReadFromOpenXMLFile",
                                                       "ReadFromXMLStream"}) {
  TTrial t;
  t.Class = Class;
  // Sample is captured by value, as is Start below, because the trial is returned and its
  // functions run long after this call has ended.
  t.Write = [Sample](const String& Path) {
    M m(nullptr);
    Sample(m);
    m.SaveAsXMLFile(Path, u"X");
  };
  t.Load = [Start](const String& Path) {
    M m(nullptr);
    Start(m);
    const bool Ok = m.LoadFromXMLFile(Path, u"X");
    // The matrix is printed whether or not the load succeeded, so a caller can tell an untouched
    // matrix from a half-read one.
    return std::make_pair(Ok, XmlOf(m));
  };
  t.RootEnd = "</matrix>";
  for (const char* r : Readers) t.Keys.push_back(Key(Header.c_str(), r));
  return t;
}

std::vector<TTrial> Trials() {
  std::vector<TTrial> v;
  // Sample and start differ in shape and values: 2 x 2 with a fraction, a negative and a whole
  // number against 3 x 1 filled with 9. A refused load must still print the three nines, and a
  // mixture of both would show. The other matrices follow the same pattern.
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
  // The sizes are columns, rows and layers. The sample's 2 x 1 x 2 and the start's 1 x 1 x 3
  // differ in the first and last of them, so a partly applied resize shows up in the print.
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
  // The reader list is given here because this class is tried without a stream reader, which the
  // default list would include.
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
    // The table gets its own trial because its writers take one more number than the matrices' do,
    // so neither MatrixTrial nor XmlOf fits it.
    TTrial t;
    t.Class = "TDataTable";
    t.Write = [](const String& Path) {
      TDataTable d(nullptr);
      d.Resize(2, 2);
      // Besides cells, the sample sets a column name, a row attribute and a cell state, so losing
      // any of these parts in a read changes the print.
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
      // Cell (1, 3) lies outside the 2 x 2 sample: its 9 can be in the print only if the old table
      // was kept.
      d.SetElem(1, 3, 9);
      const bool Ok = d.LoadFromXMLFile(Path, u"X");
      TMemoryStream s;
      d.WriteToXMLStream(s, false, 17, u"X");
      // The length is passed along since the stream's memory is raw bytes with no promised end
      // mark. The string copies them before the stream goes away.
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
    // Shape is a local of this block, so both functions take a copy of it.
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
      // The smallest map with another comment is the state to be kept on refusal; sizes, inputs
      // and comment all differ from the sample's 2 x 3 map of 2 inputs.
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
      // This loader reports success as 0, unlike the matrices' true, and hands back the identifier
      // it found through Id.
      const bool Ok = L.LoadModelXML(Path, Id) == 0;
      test::TempDir Dir;
      // Storing under Id puts the identifier into the print too, so a refused load that had
      // already changed it would be noticed.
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
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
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

TEST(XmlReaders, DamagedFilesAreRefusedOrReadWhole) {
  // Each test builds its trials anew, so no test depends on what another left behind.
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST(XmlReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

TEST(XmlReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST(XmlReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

TEST(XmlReaders, ReadErrorsAreReported) {
  test::ExpectReadErrorsReported(Trials());
}

TEST(XmlReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  // The middle part of the pattern may be empty and both spellings of XML count: it matches
  // LoadFromXMLFile and LoadModelXML as well as plain ReadXML and ReadXml. A new reader in these
  // headers therefore needs a key in a trial or an entry in LeftOut.
  test::ExpectReadersTriedOrLeftOut(Trials(), "numerics/", "(Load|Read)\\w*(XML|Xml)\\w*",
                                    LeftOut());
}

// Every dense matrix's XML reader, given an element of a hundred bytes that announces a
// million cells with one cell given: refused, the matrix as it was (it allocated the million
// cells and read them as zeros); the same sizes backed by as many bytes of text are read.
TEST(XmlReaders, SizesTheTextDoesNotBackAreRefused) {
  test::TempDir Dir;
  // The element of rank Rank whose sizes multiply to 1000 x 1000, the first cell padded with
  // Pad blanks.
  const auto Element = [](std::size_t Rank, std::size_t Pad) {
    static const char* const Names[] = {"numcols", "numrows", "numplanes", "numtimeslots"};
    // The third index is iz in three dimensions, il (the layer) in four.
    const char* const Index[] = {"ix", "iy", Rank == 3 ? "iz" : "il", "it"};
    std::string t = "<matrix sig=\"KYTLibSet\" vers=\"1.0\" id=\"M\">\r\n";
    // Only the first two sizes are 1000 and the rest are 1, so each rank claims the same million
    // cells: rank 4 gives 1000 x 1000 x 1 x 1.
    for (std::size_t k = 0; k < Rank; ++k)
      t += std::string("<") + Names[k] + ">" + (k < 2 ? "1000" : "1") + "</" + Names[k] + ">";
    t += "\r\n<cell";
    for (std::size_t k = 0; k < Rank; ++k) t += std::string(" ") + Index[k] + "=\"1\"";
    // The padding stands inside the cell's text before the 5, so the reader has to skip it to get
    // the value. With Pad 0 the cell holds just the digit.
    return t + ">" + std::string(Pad, ' ') + "5</cell>\r\n</matrix>\r\n";
  };
  const struct {
    const char* Class;
    std::size_t Rank;
    std::function<std::pair<bool, Int64>(const String&)> Load;  // read, cells afterwards
  } Readers[] = {
      {"TMatrix", 2,
       [](const String& p) {
         TMatrix m(nullptr);
         const bool Ok = m.LoadFromXMLFile(p, u"M");
         // The first factor is widened, so the whole product is computed in 64 bits.
         return std::make_pair(Ok, Int64{m.NrOfColumns()} * m.NrOfRows());
       }},
      {"TIntMatrix", 2,
       [](const String& p) {
         TIntMatrix m(nullptr);
         const bool Ok = m.LoadFromXMLFile(p, u"M");
         return std::make_pair(Ok, Int64{m.NrOfColumns()} * m.NrOfRows());
       }},
      {"TMat3D", 3,
       [](const String& p) {
         TMat3D m(nullptr);
         const bool Ok = m.LoadFromXMLFile(p, u"M");
         return std::make_pair(Ok, Int64{m.NrOfColumns()} * m.NrOfRows() * m.NrOfLayers());
       }},
      {"TMat4D", 4,
       [](const String& p) {
         TMat4D m(nullptr);
         const bool Ok = m.LoadFromXMLFile(p, u"M");
         return std::make_pair(
             Ok, Int64{m.NrOfColumns()} * m.NrOfRows() * m.NrOfLayers() * m.NrOfTimeSlots());
       }},
  };
  for (const auto& r : Readers) {
    SCOPED_TRACE(r.Class);
    Dir.Put("small.xml", Element(r.Rank, 0));
    const auto [Ok, Cells] = r.Load(Dir.U("small.xml"));
    EXPECT_FALSE(Ok);
    // One cell is what a newly made matrix holds, so this shows that the refused load resized
    // nothing.
    EXPECT_EQ(Cells, 1);
    // A million blanks give one byte for each claimed cell, which is enough for the same sizes to
    // be accepted.
    Dir.Put("backed.xml", Element(r.Rank, 1000000));
    EXPECT_EQ(r.Load(Dir.U("backed.xml")), std::make_pair(true, Int64{1000000}));
  }
}

// Each XML reader of the numerics in the codings a document comes in (xml_codings.h): found by
// an id beyond ASCII, from a text file and, where the class reads one, from a stream.
template <class M>
test::TXmlCodingTrial MatrixCodingTrial(const char* Name, bool Stream) {
  // Needs only WriteToOpenXMLFile, LoadFromXMLFile and, for the stream form, ReadFromXMLStream, so
  // it serves TKohonen as well as the matrices.
  return {Name,
          [](const String& Path, const String& Id, bool Header) {
            M m(nullptr);
            TextFile F;
            F.AssignFile(Path);
            F.Rewrite();
            m.WriteToOpenXMLFile(F, Header, Id);
            F.CloseFile();
          },
          [Stream](const String& Path, const String& Id) {
            M m(nullptr);
            if (!Stream) return static_cast<bool>(m.LoadFromXMLFile(Path, Id));
            TFileStream S(Path, fmOpenRead);
            // The check is made at compile time, so a class without a stream reader still compiles
            // here; its stream form would just return false.
            if constexpr (requires { m.ReadFromXMLStream(S, Id); })
              return static_cast<bool>(m.ReadFromXMLStream(S, Id));
            return false;
          }};
}

TEST(XmlReaders, EveryReaderReadsEveryCoding) {
  // This local list hides the function Trials within the test.
  std::vector<test::TXmlCodingTrial> Trials = {
      MatrixCodingTrial<TMatrix>("TMatrix file", false),
      MatrixCodingTrial<TMatrix>("TMatrix stream", true),
      MatrixCodingTrial<TIntMatrix>("TIntMatrix file", false),
      MatrixCodingTrial<TIntMatrix>("TIntMatrix stream", true),
      MatrixCodingTrial<TMat3D>("TMat3D file", false),
      MatrixCodingTrial<TMat3D>("TMat3D stream", true),
      MatrixCodingTrial<TMat4D>("TMat4D file", false),
      MatrixCodingTrial<TKohonen>("TKohonen file", false),
      MatrixCodingTrial<TKohonen>("TKohonen stream", true),
  };
  // The string form gets the file's characters (UTF-8 where its bytes are, else the code page).
  for (const auto& [Name, Form] :
       {std::pair{"TDataTable file", "file"}, std::pair{"TDataTable stream", "stream"},
        std::pair{"TDataTable string", "string"}})
    Trials.push_back({Name,
                      [](const String& Path, const String& Id, bool Header) {
                        TDataTable d(nullptr);
                        d.Resize(1, 1);
                        // The identifier also becomes a column name, so the reader must decode it
                        // in the content and not only where it looks the table up.
                        d.SetColName(1, TDTNameStr(StringToAnsi(Id)));
                        TextFile F;
                        F.AssignFile(Path);
                        F.Rewrite();
                        d.WriteToOpenXMLFile(F, Header, 10, Id);
                        F.CloseFile();
                      },
                      [Form = std::string(Form)](const String& Path, const String& Id) {
                        TDataTable d(nullptr);
                        bool Ok;
                        // Form is held as a std::string, so this compares the characters; with the
                        // plain pointers of the loop it would compare addresses.
                        if (Form == "stream") {
                          TFileStream S(Path, fmOpenRead);
                          Ok = d.ReadFromXMLStream(S, Id);
                        } else if (Form == "string") {
                          Integer Start = 1;
                          TMemoryStream m;
                          m.LoadFromFile(Path);
                          const std::string Bytes(reinterpret_cast<const char*>(m.Memory()),
                                                  static_cast<std::size_t>(m.Size()));
                          // The bytes are decoded before the reader sees them, so this form tests
                          // the parsing of characters, not the choice of coding.
                          Ok = d.ReadFromXMLString(Utf8OrAnsiToString(Bytes), Start, Id);
                        } else {
                          Ok = d.LoadFromXMLFile(Path, Id);
                        }
                        return Ok && AnsiToString(d.ColName(1).View()) == Id;
                      }});
  Trials.push_back({"TMemBasedLearner",
                    [](const String& Path, const String& Id, bool) {
                      TMemBasedLearner L(nullptr);
                      L.ModelData->Resize(1, 1);
                      // The identifier is stored twice, as the model's name and as its comment,
                      // and both are compared after loading.
                      L.SetComment(Id);
                      L.StoreModelXML(Path, Id);
                    },
                    [](const String& Path, const String& Id) {
                      TMemBasedLearner L(nullptr);
                      // Read starts empty, so it can equal the identifier only if the loader
                      // filled it in.
                      String Read;
                      return L.LoadModelXML(Path, Read) == 0 && Read == Id && L.Comment() == Id;
                    },
                    false});
  test::ExpectEveryCodingRead(Trials);
}

}  // namespace
}  // namespace kyt
