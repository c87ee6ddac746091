// The class check of the numerics' text and binary readers against damaged files
// (damaged_files.h; the XML readers have theirs in xml_readers_test.cpp). Its scope is taken
// from the installed headers: every Load..., Read..., Import..., Open... and Parse... routine
// they name that is no XML reader is tried below with its class's own writer, or is left out
// with the reason (LeftOut).
#include "tests/support/damaged_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_math2_curvefit.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_membl.h"
#include "numerics/KYT_openarrays.h"
#include "numerics/KYT_vector.h"
#include "numerics/matrix/intmatrix.h"
#include "numerics/matrix/mat3d.h"
#include "numerics/matrix/mat4d.h"
#include "platform/classes/streams.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/round_trip_trials.h"

namespace kyt {
namespace {

// WriterKey makes one key from a routine's header and name. The trials and LeftOut both build
// their keys through it, so the last test can hold the two sets against the routines it finds in
// the headers.
constexpr auto Key = test::WriterKey;
using test::TReaderTrial;
using TLoad = std::function<std::pair<bool, std::string>(const String&)>;

// A value as its shortest exact digits (an integer as its digits).
std::string Num(Double x) {
  // Room for the sign, 17 digits, the point, the exponent and the closing zero: at most 25
  // characters for a finite double.
  char b[40];
  // Seventeen significant digits keep any two different finite doubles apart, so a value that is
  // wrong in its last bit still changes the print.
  std::snprintf(b, sizeof b, "%.17g", x);
  return b;
}

// A matrix of more than ten thousand cells (sizes the claims check reads whole into a sparse
// matrix) by its sizes and first cell alone.
template <class M>
std::string Print2D(const M& m) {
  // The sizes lead the text, so a changed shape shows even where the values agree. A matrix
  // without cells prints its sizes alone.
  std::string s = std::to_string(m.NrOfColumns()) + "x" + std::to_string(m.NrOfRows()) + ":";
  // Widened before the multiplication, because 100000 x 100000 cells are 10000000000, which 32
  // bits cannot hold. A matrix of 100 x 100 cells still takes the loops below; one of 101 x 100
  // takes the short form.
  if (Int64{m.NrOfColumns()} * m.NrOfRows() > 10000) return s + " " + Num(m.GetVal(1, 1)) + " ...";
  for (Integer r = 1; r <= m.NrOfRows(); ++r)
    for (Integer c = 1; c <= m.NrOfColumns(); ++c) s += " " + Num(m.GetVal(c, r));
  return s;
}

// Serves double and integer arrays alike. The bar before each column keeps arrays apart that hold
// the same values in columns of other lengths: {{9, 9, 9}} gives "1: | 9 9 9", {{9}, {9, 9}} gives
// "2: | 9 | 9 9".
template <class A>
std::string PrintArray(const A& a) {
  std::string s = std::to_string(a.size()) + ":";
  for (const auto& col : a) {
    s += " |";
    for (const auto x : col) s += " " + Num(static_cast<Double>(x));
  }
  return s;
}

// How the trials of a class make, start and print an object: Fill gives it the data that the
// file holds, Start a state of its own before a read.
template <class M>
struct TObjectForm {
  // Both run on a newly built object. Start must leave a state that prints differently from that
  // of Fill, or a read that loaded nothing could pass for one that loaded the file.
  std::function<void(M&)> Fill, Start;
  // Must show whatever a read may change, since a trial's Load hands on the object as this text
  // and nothing else.
  std::function<std::string(const M&)> Print;
};

// A trial of one reader of class M: Save writes the filled object to Path, Read reads Path into
// a started object and says whether it loaded. ValuesFrom as TReaderTrial's; empty for a binary
// format (only its cuts are tried).
template <class M>
TReaderTrial MakeTrial(const TObjectForm<M>& Form, const std::string& Class, const char* Header,
                       const char* Name, std::function<void(M&, const String&)> Save,
                       std::function<bool(M&, const String&)> Read, const std::string& ValuesFrom,
                       std::vector<std::string> NotRead = {}) {
  TReaderTrial t;
  t.Class = Class + "::" + Name;
  t.Keys = {Key(Header, Name)};
  // Captures by copy: the trial runs after Trials() has returned, when the local forms and lambdas
  // it was made from are gone.
  t.Write = [=](const String& Path) {
    M m(nullptr);
    Form.Fill(m);
    Save(m, Path);
  };
  // Start gives the object old contents, so the print tells the file's data from what was there
  // before. The print is also taken after a refusal and then shows what the refused read left
  // behind.
  t.Load = [=](const String& Path) {
    M m(nullptr);
    Form.Start(m);
    bool Ok = false;
    // A thrown Exception counts as a refusal: Ok stays false and the object is still printed.
    // Exceptions of other types pass through to the test.
    try {
      Ok = Read(m, Path);
    } catch (const Exception&) {
    }
    return std::make_pair(Ok, Form.Print(m));
  };
  // ValuesFrom decides the kind of trial: a text such as "1 1 3 2" sets OpenEnd and clears
  // Columns, an empty one does the reverse.
  t.ValuesFrom = ValuesFrom;
  t.Columns = ValuesFrom.empty();
  t.OpenEnd = !ValuesFrom.empty();
  t.NotRead = std::move(NotRead);
  return t;
}

// The sizes of a block file's header: columns, rows, layers, time slots (0: no such dimension).
const std::vector<std::size_t> kBlockSizeFields = {0, 4, 8, 12};

// Where the values of a block file end: after its header record of 4096 bytes and the values
// its header announces (the product of its sizes that are not 0; 8 bytes each, 4 bytes for
// format 2). The rest of the last record is unused.
std::size_t BlockValuesEnd(const std::string& Whole) {
  // Puts a 32-bit number together from its bytes, lowest first, whatever the byte order of the
  // machine: 3 0 0 0 gives 3. The step through unsigned char matters, as a byte of 255 in a signed
  // char would widen to -1 and set the higher bits too. A Whole that ends before the field makes
  // at() throw.
  const auto Int32At = [&](std::size_t At) {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
      u |= static_cast<std::uint32_t>(static_cast<unsigned char>(Whole.at(At + i))) << (8 * i);
    return static_cast<std::int32_t>(u);
  };
  // Starts at 1 and passes over sizes of 0, which would otherwise wipe out the product. Sizes 3,
  // 2, 0, 0 count 6 values.
  std::size_t Count = 1;
  for (std::size_t k = 0; k < 4; ++k)
    if (const std::int32_t n = Int32At(4 * k); n != 0) Count *= static_cast<std::size_t>(n);
  // The format number stands at byte 272 of the header. Six values end at 4096 + 48 = 4144, or at
  // 4096 + 24 = 4120 in format 2.
  return 4096 + Count * (Int32At(272) == 2 ? 4 : 8);
}

// A trial of a block file reader.
TReaderTrial BlockTrial(TReaderTrial t) {
  // The end is given as a function because it depends on the sizes in the file written; the size
  // fields have the same offsets in every block file. Wrap a trial in this only if its writer
  // makes such a file.
  t.DataEnd = BlockValuesEnd;
  t.SizeFields = kBlockSizeFields;
  return t;
}

// A block file's stream form: Save into a file stream, Read from one.
template <class M>
std::function<void(M&, const String&)> SaveStream(std::function<void(M&, TStream&)> Save) {
  // The stream lives only inside this function, so it is destroyed, and with it its hold on the
  // file, before the trial goes on to read Path.
  return [=](M& m, const String& Path) {
    TFileStream f(Path, fmCreate);
    Save(m, f);
  };
}

// The counterpart of SaveStream. The file is opened inside the returned function, which MakeTrial
// calls within its try block, so an Exception from the opening counts as a refusal like one from
// the reader.
template <class M>
std::function<bool(M&, const String&)> ReadStream(std::function<bool(M&, TStream&)> Read) {
  return [=](M& m, const String& Path) {
    TFileStream f(Path, fmOpenRead);
    return Read(m, f);
  };
}

// The ASC header's counts are followed by a TAB and their comment, which no reader takes.
const std::vector<std::string> AscComments = {"\t;"};

// A 2-D array's trial: StoreArray or SaveBinaryArray writes Data, Load reads it into an array
// of one column of three 9s, comment "before".
template <class A>
TReaderTrial ArrayTrial(const std::string& Class, const char* Name, const A& Data, bool Binary,
                        std::function<Integer(const String&, A&, String&)> Load) {
  // Built by hand, not through MakeTrial, since the array readers are free functions that return a
  // code, fill a comment as well and work on a plain array that has no owner argument.
  TReaderTrial t;
  t.Class = Class + "::" + Name;
  t.Keys = {Key("numerics/KYT_openarrays.h", Name)};
  t.Write = [=](const String& Path) {
    // The binary writer is compiled for double arrays alone. With an integer array Binary must
    // therefore be false, or the text writer would run while the trial is set up as a binary one.
    if constexpr (std::is_same_v<A, TDouble2DArray>)
      if (Binary) return SaveBinaryArray(Path, Data, u"c");
    StoreArray(Path, Data, u"c");
  };
  t.Load = [=](const String& Path) {
    // Neither start value occurs in the data of the trials. The comment is printed along with the
    // array, so a refused read that changed nothing but the comment shows too.
    A a{{9, 9, 9}};
    String Comment = u"before";
    const bool Ok = Load(Path, a, Comment) == 0;
    return std::make_pair(Ok, PrintArray(a) + " " + StringToUtf8(Comment));
  };
  // The text file's values are found from its two sizes: three columns of two values give "3 2".
  // Data needs at least one column here.
  t.ValuesFrom = Binary ? "" : std::to_string(Data.size()) + " " + std::to_string(Data[0].size());
  t.Columns = Binary;
  t.OpenEnd = !Binary;
  // A binary array has the header of a block file, so its end and its size fields are found in the
  // same way.
  if (Binary) {
    t.DataEnd = BlockValuesEnd;
    t.SizeFields = kBlockSizeFields;
  }
  return t;
}

// Pairs each reader with a writer of its own format and a form of its class. Each test calls this
// anew and gets trials of its own. A reader added to the headers gets an entry here, or one in
// LeftOut.
std::vector<TReaderTrial> Trials() {
  std::vector<TReaderTrial> v;
  // TMatrix: 3 x 2 with a fraction, a negative and an exponent.
  const TObjectForm<TMatrix> Matrix{[](TMatrix& m) {
                                      m.Resize(3, 2);
                                      m.SetVal(1, 1, 1.5);
                                      m.SetVal(2, 1, -17);
                                      m.SetVal(3, 1, 2e-5);
                                      m.SetVal(1, 2, 4);
                                      m.SetVal(2, 2, 12345);
                                      m.SetVal(3, 2, -0.25);
                                    },
                                    [](TMatrix& m) {
                                      // Differs from the file's 3 x 2 in both sizes, and 9 is none
                                      // of the file's values, so any cell left over from before is
                                      // easy to tell.
                                      m.Resize(1, 4);
                                      m.Fill(9);
                                    },
                                    Print2D<TMatrix>};
  const char* const MatrixH = "numerics/KYT_matrix.h";
  // The text form returns a bool. The corners given to StoreOnFile, columns 1 to 3 and rows 1 to
  // 2, are the whole matrix and come back as the "1 1 3 2" of ValuesFrom.
  v.push_back(MakeTrial<TMatrix>(
      Matrix, "TMatrix", MatrixH, "LoadFromFile",
      [](TMatrix& m, const String& p) { m.StoreOnFile(1, 1, 3, 2, p); },
      [](TMatrix& m, const String& p) { return m.LoadFromFile(p, true); }, "1 1 3 2"));
  v.push_back(MakeTrial<TMatrix>(
      Matrix, "TMatrix", MatrixH, "ImportASC",
      [](TMatrix& m, const String& p) { m.ExportAsASC(p, 6, u"title"); },
      [](TMatrix& m, const String& p) {
        // Needed for the call and then dropped: unlike in ArrayTrial, the file's comment is not
        // part of what is compared.
        String Comment;
        return m.ImportASC(p, Comment) == 0;
      },
      "FALSE", AscComments));
  v.push_back(BlockTrial(MakeTrial<TMatrix>(
      Matrix, "TMatrix", MatrixH, "LoadBinary",
      [](TMatrix& m, const String& p) { m.SaveBinary(p); },
      [](TMatrix& m, const String& p) { return m.LoadBinary(p) == 0; }, "")));
  // Binary, but not wrapped in BlockTrial, so it gets neither DataEnd nor SizeFields.
  v.push_back(MakeTrial<TMatrix>(
      Matrix, "TMatrix", MatrixH, "LoadFromStream",
      SaveStream<TMatrix>([](TMatrix& m, TStream& f) { m.SaveToStream(f, 1, 1, 3, 2); }),
      ReadStream<TMatrix>([](TMatrix& m, TStream& f) { return m.LoadFromStream(&f, true); }), ""));
  // TIntMatrix: 2 x 2.
  const TObjectForm<TIntMatrix> IntMatrix{[](TIntMatrix& m) {
                                            m.Resize(2, 2);
                                            m.SetVal(1, 1, 15);
                                            m.SetVal(2, 1, -3);
                                            m.SetVal(1, 2, 7);
                                            m.SetVal(2, 2, 100000);
                                          },
                                          [](TIntMatrix& m) {
                                            // Three columns and one row against the file's two by
                                            // two: one size is larger and the other smaller, so
                                            // both growing and shrinking are needed for a full
                                            // read.
                                            m.Resize(3, 1);
                                            m.Fill(9);
                                          },
                                          Print2D<TIntMatrix>};
  const char* const IntMatrixH = "numerics/matrix/intmatrix.h";
  v.push_back(MakeTrial<TIntMatrix>(
      IntMatrix, "TIntMatrix", IntMatrixH, "LoadFromFile",
      [](TIntMatrix& m, const String& p) { m.StoreOnFile(1, 1, 2, 2, p); },
      [](TIntMatrix& m, const String& p) { return m.LoadFromFile(p, true); }, "1 1 2 2"));
  v.push_back(MakeTrial<TIntMatrix>(
      IntMatrix, "TIntMatrix", IntMatrixH, "ImportASC",
      [](TIntMatrix& m, const String& p) { m.ExportAsASC(p, u"title"); },
      [](TIntMatrix& m, const String& p) {
        String Comment;
        return m.ImportASC(p, Comment) == 0;
      },
      "FALSE", AscComments));
  v.push_back(MakeTrial<TIntMatrix>(
      IntMatrix, "TIntMatrix", IntMatrixH, "LoadSparseMat",
      [](TIntMatrix& m, const String& p) { m.StoreSparseMat(p); },
      [](TIntMatrix& m, const String& p) { return m.LoadSparseMat(p); }, "KYTSPARSEINT"));
  v.push_back(BlockTrial(MakeTrial<TIntMatrix>(
      IntMatrix, "TIntMatrix", IntMatrixH, "LoadBinary",
      [](TIntMatrix& m, const String& p) { m.SaveBinary(p); },
      [](TIntMatrix& m, const String& p) { return m.LoadBinary(p) == 0; }, "")));
  v.push_back(MakeTrial<TIntMatrix>(
      IntMatrix, "TIntMatrix", IntMatrixH, "LoadFromStream",
      SaveStream<TIntMatrix>([](TIntMatrix& m, TStream& f) { m.SaveToStream(f, 1, 1, 2, 2); }),
      ReadStream<TIntMatrix>([](TIntMatrix& m, TStream& f) { return m.LoadFromStream(&f, true); }),
      ""));
  // TVector: 4 elements.
  const TObjectForm<TVector> Vector{[](TVector& x) {
                                      x.SetNrOfElem(4);
                                      x.SetVal(1, 1.5);
                                      x.SetVal(2, -17);
                                      x.SetVal(3, 2e-5);
                                      x.SetVal(4, 12345);
                                    },
                                    [](TVector& x) {
                                      x.SetNrOfElem(2);
                                      x.Fill(9);
                                    },
                                    [](const TVector& x) {
                                      // The count leads, so a vector that was cut or lengthened
                                      // shows even if its remaining elements are right.
                                      std::string s = std::to_string(x.NrOfElem()) + ":";
                                      for (Integer i = 1; i <= x.NrOfElem(); ++i)
                                        s += " " + Num(x.GetVal(i));
                                      return s;
                                    }};
  const char* const VectorH = "numerics/KYT_vector.h";
  v.push_back(MakeTrial<TVector>(
      Vector, "TVector", VectorH, "LoadFromFile",
      [](TVector& x, const String& p) { x.StoreOnFile(1, 4, 6, p); },
      [](TVector& x, const String& p) { return x.LoadFromFile(p, true); }, "1"));
  v.push_back(MakeTrial<TVector>(
      Vector, "TVector", VectorH, "ImportASC",
      [](TVector& x, const String& p) { x.ExportAsASC(p, 6, u"title"); },
      [](TVector& x, const String& p) {
        String Comment;
        return x.ImportASC(p, Comment) == 0;
      },
      "FALSE", AscComments));
  v.push_back(MakeTrial<TVector>(
      Vector, "TVector", VectorH, "LoadFromStream", SaveStream<TVector>([](TVector& x, TStream& f) {
        // This writer takes a TFileStream pointer while SaveStream passes a TStream reference. The
        // cast gives no null pointer here, because the stream SaveStream opens is a TFileStream.
        auto* File = dynamic_cast<TFileStream*>(&f);
        x.SaveToStream(File, 1, 4);
      }),
      ReadStream<TVector>([](TVector& x, TStream& f) { return x.LoadFromStream(&f, true); }), ""));
  // TMat3D: 2 x 1 x 2.
  v.push_back(BlockTrial(MakeTrial<TMat3D>(
      {[](TMat3D& m) {
         // One reader uses this form, so it stands in the call itself and not in a variable as the
         // forms above do.
         m.Resize(2, 1, 2);
         m.SetVal(1, 1, 2, 0.5);
         m.SetVal(2, 1, 1, 3);
       },
       [](TMat3D& m) {
         m.Resize(1, 1, 3);
         m.Fill(9);
       },
       [](const TMat3D& m) {
         std::string s = std::to_string(m.NrOfColumns()) + "x" + std::to_string(m.NrOfRows()) +
                         "x" + std::to_string(m.NrOfLayers()) + ":";
         for (Integer z = 1; z <= m.NrOfLayers(); ++z)
           for (Integer y = 1; y <= m.NrOfRows(); ++y)
             for (Integer c = 1; c <= m.NrOfColumns(); ++c) s += " " + Num(m.GetVal(c, y, z));
         return s;
       }},
      "TMat3D", "numerics/matrix/mat3d.h", "LoadBinary",
      [](TMat3D& m, const String& p) { m.SaveBinary(p); },
      [](TMat3D& m, const String& p) { return m.LoadBinary(p) == 0; }, "")));
  // TMat4D: 1 x 2 x 2 x 2; ReadLayer reads layer 2 of time slot 2 into a matrix of that shape.
  const TObjectForm<TMat4D> Mat4D{
      [](TMat4D& m) {
        m.Resize(1, 2, 2, 2);
        // Counts through rows first, then layers, then time slots, with a different value in each
        // cell. For i = 6 that is row 2, layer 1, slot 2 with the value 5; layer 2 of slot 2 gets
        // 6.5 and 8.
        for (Integer i = 1; i <= 8; ++i)
          m.SetVal(1, 1 + (i - 1) % 2, 1 + (i - 1) / 2 % 2, 1 + (i - 1) / 4, i * 1.5 - 4);
      },
      [](TMat4D& m) {
        // Here the sizes equal the file's, as ReadLayer needs, so the values alone tell old from
        // new. The file's run from -2.5 to 8 and never reach 9.
        m.Resize(1, 2, 2, 2);
        m.Fill(9);
      },
      [](const TMat4D& m) {
        std::string s = std::to_string(m.NrOfColumns()) + "x" + std::to_string(m.NrOfRows()) + "x" +
                        std::to_string(m.NrOfLayers()) + "x" + std::to_string(m.NrOfTimeSlots()) +
                        ":";
        // Prints in the order in which Fill counted: a whole read gives -2.5 -1 0.5 2 3.5 5 6.5 8.
        for (Integer t4 = 1; t4 <= m.NrOfTimeSlots(); ++t4)
          for (Integer z = 1; z <= m.NrOfLayers(); ++z)
            for (Integer y = 1; y <= m.NrOfRows(); ++y)
              for (Integer c = 1; c <= m.NrOfColumns(); ++c) s += " " + Num(m.GetVal(c, y, z, t4));
        return s;
      }};
  const char* const Mat4DH = "numerics/matrix/mat4d.h";
  // One writer for all readers of this class. LoadBinary, LoadBinaryNoFmtCheck and ReadBinary are
  // called with the same 1 and 2 that it gets.
  const auto Save4D = [](TMat4D& m, const String& p) { m.SaveBinary(p, 1, 2); };
  v.push_back(BlockTrial(MakeTrial<TMat4D>(
      Mat4D, "TMat4D", Mat4DH, "LoadBinary", Save4D,
      [](TMat4D& m, const String& p) { return m.LoadBinary(p, 1, 2) == 0; }, "")));
  v.push_back(BlockTrial(MakeTrial<TMat4D>(
      Mat4D, "TMat4D", Mat4DH, "LoadBinaryNoFmtCheck", Save4D,
      [](TMat4D& m, const String& p) { return m.LoadBinaryNoFmtCheck(p, 1, 2) == 0; }, "")));
  v.push_back(BlockTrial(MakeTrial<TMat4D>(
      Mat4D, "TMat4D", Mat4DH, "ReadLayer", Save4D,
      [](TMat4D& m, const String& p) { return m.ReadLayer(p, 2, 2) == 0; }, "")));
  // ReadBinary leaves the matrix alone and hands the values to OnReadElement: they are its
  // print.
  {
    // MakeTrial supplies the writer, the key and the block file settings. Its read function is a
    // placeholder that never runs, since Load is replaced below.
    TReaderTrial t = BlockTrial(MakeTrial<TMat4D>(
        Mat4D, "TMat4D", Mat4DH, "ReadBinary", Save4D, [](TMat4D&, const String&) { return false; },
        ""));
    t.Load = [](const String& Path) {
      TMat4D m(nullptr);
      std::string s;
      // Gathers the values in the order they arrive and ignores their indexes. If the read fails
      // midway, the values already delivered stay in the print.
      m.OnReadElement = [&](TObject*, Integer, Integer, Integer, Integer, Double x) {
        s += " " + Num(x);
      };
      bool Ok = false;
      try {
        Ok = m.ReadBinary(Path, 1, 2) == 0;
      } catch (const Exception&) {
      }
      return std::make_pair(Ok, s);
    };
    // The list takes a copy, so the same t can be turned into the next trial: Class, Keys and Load
    // change, while the writer and the block settings stay.
    v.push_back(t);
    t.Class = "Read4DLayer";
    t.Keys = {Key(Mat4DH, "Read4DLayer")};
    t.Load = [](const String& Path) {
      // Three values against the two of the file's layer, so an array that kept its old shape
      // shows.
      TDouble2DArray a{{9, 9, 9}};
      const bool Ok = Read4DLayer(Path, 2, 2, a) == 0;
      return std::make_pair(Ok, PrintArray(a));
    };
    v.push_back(t);
    t.Class = "Read4DLayerAndAccumulate";
    t.Keys = {Key(Mat4DH, "Read4DLayerAndAccumulate")};
    t.Load = [](const String& Path) {
      // Has the shape of the layer, one column of two values, and is not zero, so that adding and
      // overwriting differ: with the layer's 6.5 and 8, adding gives 16.5 and 28.
      TDouble2DArray a{{10, 20}};
      const bool Ok = Read4DLayerAndAccumulate(Path, 2, 2, a) == 0;
      return std::make_pair(Ok, PrintArray(a));
    };
    v.push_back(t);
  }
  // Open arrays.
  v.push_back(ArrayTrial<TDouble2DArray>(
      "TDouble2DArray", "LoadArray", {{1.5, -17}, {2e-5, 12345}, {4, -0.25}}, false,
      [](const String& p, TDouble2DArray& a, String& c) { return LoadArray(p, a, c); }));
  // The type has to be named, as the compiler cannot deduce it from braced data or from a lambda.
  // The lambda's array type then picks the LoadArray for integers.
  v.push_back(ArrayTrial<TInt2DArray>(
      "TInt2DArray", "LoadArray", {{15, -3}, {7, 100000}}, false,
      [](const String& p, TInt2DArray& a, String& c) { return LoadArray(p, a, c); }));
  v.push_back(ArrayTrial<TDouble2DArray>("TDouble2DArray", "LoadBinaryArray",
                                         {{1.5, -17}, {2e-5, 12345}}, true,
                                         [](const String& p, TDouble2DArray& a, String& c) {
                                           return LoadBinaryArray(p, a, c, true);
                                         }));
  // TDataTable: 2 x 2 with names; ReadFromASC puts the file's block at row 2.
  const TObjectForm<TDataTable> Table{[](TDataTable& d) {
                                        d.Resize(2, 2);
                                        d.SetElem(1, 1, 1.5);
                                        d.SetElem(2, 1, -17);
                                        d.SetElem(1, 2, 2e-5);
                                        d.SetElem(2, 2, 12345);
                                        d.SetColName(1, "a");
                                        d.SetColName(2, "b");
                                      },
                                      [](TDataTable& d) {
                                        // One column of three rows against the file's two by two,
                                        // with a 9 in the last row alone.
                                        d.Resize(1, 3);
                                        d.SetElem(1, 3, 9);
                                      },
                                      [](const TDataTable& d) {
                                        std::string s = std::to_string(d.NrOfColumns()) + "x" +
                                                        std::to_string(d.NrOfRows()) + ":";
                                        // The names are printed along with the cells, so a read
                                        // that took the numbers but lost or changed a column name
                                        // shows.
                                        for (Integer c = 1; c <= d.NrOfColumns(); ++c)
                                          s += " " + std::string(d.ColName(c).View());
                                        for (Integer r = 1; r <= d.NrOfRows(); ++r)
                                          for (Integer c = 1; c <= d.NrOfColumns(); ++c)
                                            s += " " + Num(d.Elem(c, r));
                                        return s;
                                      }};
  const char* const TableH = "numerics/KYT_datatable.h";
  // Both readers below take the same file, so they share its writer.
  const auto SaveTable = [](TDataTable& d, const String& p) { d.ExportAsASC(p, 6); };
  v.push_back(MakeTrial<TDataTable>(
      Table, "TDataTable", TableH, "ImportASC", SaveTable,
      [](TDataTable& d, const String& p) { return d.ImportASC(p) == 0; }, "FALSE", AscComments));
  v.push_back(MakeTrial<TDataTable>(
      Table, "TDataTable", TableH, "ReadFromASC", SaveTable,
      [](TDataTable& d, const String& p) { return d.ReadFromASC(p, 1, 2, false) == 0; }, "FALSE",
      AscComments));
  // TCurveFit: two pairs.
  v.push_back(MakeTrial<TCurveFit>(
      {[](TCurveFit& f) {
         // Pairs are entered one after another. Start enters a single pair, so a read that added
         // to it without clearing would count 3 pairs and not 2.
         f.EnterStatValue(1.5, -17);
         f.EnterStatValue(2e-5, 12345);
       },
       [](TCurveFit& f) { f.EnterStatValue(9, 9); },
       [](const TCurveFit& f) {
         std::string s = std::to_string(f.NumData()) + ":";
         for (Integer i = 1; i <= f.NumData(); ++i)
           s += " " + Num(f.DataX(i)) + "," + Num(f.DataY(i));
         return s;
       }},
      "TCurveFit", "numerics/KYT_math2_curvefit.h", "ImportASC",
      [](TCurveFit& f, const String& p) { f.ExportAsASC(p, u"title", 6); },
      [](TCurveFit& f, const String& p) { return f.ImportASC(p) == 0; }, "FALSE", AscComments));
  // TMemBasedLearner: its table of 2 x 3, printed by its XML writer.
  v.push_back(MakeTrial<TMemBasedLearner>(
      {[](TMemBasedLearner& L) {
         // Table, comment and number of neighbours are all set, so the trial covers more of the
         // model than its cells.
         L.ModelData->Resize(2, 3);
         L.ModelData->SetElem(1, 1, 1.5);
         L.ModelData->SetElem(2, 3, -1);
         L.SetComment(u"c");
         L.SetNumNearestNb(2);
       },
       [](TMemBasedLearner& L) {
         L.ModelData->Resize(1, 4);
         L.ModelData->SetElem(1, 4, 9);
         L.SetComment(u"before");
       },
       [](const TMemBasedLearner& L) {
         // Each print has a folder of its own. The text is read into the return value before Dir
         // goes out of scope.
         test::TempDir Dir;
         // The cast is needed because the writer is not const. The fixed identifier "X" keeps it
         // from making two prints differ.
         const_cast<TMemBasedLearner&>(L).StoreModelXML(Dir.U("print.xml"), u"X");
         return Dir.Get("print.xml");
       }},
      "TMemBasedLearner", "numerics/KYT_membl.h", "LoadModelBin",
      [](TMemBasedLearner& L, const String& p) { L.StoreModelBin(p, u"X"); },
      [](TMemBasedLearner& L, const String& p) {
        // The identifier read from the file is dropped and does not enter the comparison.
        String Id;
        return L.LoadModelBin(p, Id) == 0;
      },
      ""));
  return v;
}

// Maps the key of a routine to the reason why it has no trial. The map is built at the first call
// and lives until the program ends, so the returned reference stays valid.
const std::map<std::string, std::string>& LeftOut() {
  // One reason shared by the five header readers below.
  static const char* const Header =
      "reads the sizes and format of a block file's header record only, into outputs, and "
      "changes no object";
  static const std::map<std::string, std::string> m = {
      {Key("numerics/KYT_datatable.h", "ImportFromCSV"),
       "a CSV file cut after a record is a file of fewer records and a short record one with "
       "empty fields (pandas reads both so); checked against pandas in other_programs_test"},
      {Key("numerics/KYT_datatable.h", "ReadASCText"),
       "the private form behind ImportASC and ReadFromASC, tried through them"},
      {Key("numerics/matrix/mat4d.h", "LoadBinaryIntern"),
       "the form behind LoadBinary and LoadBinaryNoFmtCheck, tried through them"},
      {Key("numerics/matrix/mat4d.h", "ReadElement"),
       "passes one value to the OnReadElement handler; reads no file"},
      {Key("numerics/KYT_statis_crossval.h", "LoadPLSModelComment"),
       "no writer of the suite writes the model file; reads one comment line into an output"},
      {Key("numerics/KYT_matrix.h", "ReadBinaryHeader"), Header},
      {Key("numerics/matrix/intmatrix.h", "ReadBinaryHeader"), Header},
      {Key("numerics/matrix/mat3d.h", "ReadBinaryHeader"), Header},
      {Key("numerics/matrix/mat4d.h", "ReadBinaryHeader"), Header},
      {Key("numerics/KYT_openarrays.h", "ReadBinaryArrayHeader"), Header},
  };
  return m;
}

// The name states the rule for the whole class of readers: a damaged file is either refused or
// read completely, with nothing in between.
TEST(NumericsReaders, DamagedFilesAreRefusedOrReadWhole) {
  test::ExpectDamagedFilesRefusedOrReadWhole(Trials());
}

TEST(NumericsReaders, OtherLineEndsAndAByteOrderMarkRead) {
  test::ExpectOtherLineEndsAndBomRead(Trials());
}

TEST(NumericsReaders, ClaimedSizesCostTheBytesThere) {
  test::ExpectClaimedSizesCostTheBytesThere(Trials());
}

TEST(NumericsReaders, PipesFoldersOtherFormatsAndHugeFilesAreRefusedOrReadWhole) {
  test::ExpectOddSourcesRefusedOrReadWhole(Trials());
}

// Ok in a trial comes from the reader's own result, a bool or a code of 0, so a reader that hides
// an error from its caller counts as having loaded.
TEST(NumericsReaders, ReadErrorsAreReported) {
  test::ExpectReadErrorsReported(Trials());
}

// The pattern takes names that begin with Load, Read, Import, Open or Parse, and its lookahead
// drops those with XML or Xml anywhere in them: LoadModelBin is in, a LoadModelXML would be out. A
// name it finds under numerics/ needs a key in Trials() or in LeftOut().
TEST(NumericsReaders, EveryReaderIsTriedOrLeftOutWithAReason) {
  test::ExpectReadersTriedOrLeftOut(
      Trials(), "numerics/", "(?!\\w*(XML|Xml))(Load|Read|Import|Open|Parse)\\w*", LeftOut());
}

}  // namespace
}  // namespace kyt
