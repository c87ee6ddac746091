#include "tests/support/xml_open_writers.h"

#include <gtest/gtest.h>

#include <memory>

#include "numerics/KYT_datatable.h"
#include "numerics/KYT_kohonen.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/intmatrix.h"
#include "numerics/matrix/mat3d.h"
#include "numerics/matrix/mat4d.h"

namespace kyt {
namespace {

using test::TXMLOpenWriterCase;

// The cases of a class's writer into a stream and into an open file, both called (Sink,
// CreateHeader, DataID); Make(BadLast) gives the object.
template <class TMake>
std::vector<TXMLOpenWriterCase> StreamAndFile(const std::string& Class, TMake Make, bool HasLast) {
  return {{Class + "::WriteToXMLStream",
           [Make](TStream& S, const String& DataID, bool BadLast) {
             Make(BadLast)->WriteToXMLStream(S, true, DataID);
           },
           nullptr, HasLast},
          {Class + "::WriteToOpenXMLFile", nullptr,
           [Make](TextFile& F, const String& DataID, bool BadLast) {
             Make(BadLast)->WriteToOpenXMLFile(F, true, DataID);
           },
           HasLast}};
}

// Make of a matrix of these sizes.
template <class T, class... TSizes>
auto Sized(TSizes... Sizes) {
  return [=](bool) {
    auto M = std::make_unique<T>();
    M->Resize(Sizes...);
    return M;
  };
}

// A writer into a caller's stream or open file that refuses a text leaves the stream or file as
// it was: the texts are checked before the first line goes out. The matrices hold no text but
// their identifier.
TEST(XmlOpenWriters, ARefusedTextLeavesTheStreamOrFileAsItWas) {
  const String Bad = u"last" + String(1, test::CharXMLLacks);
  std::vector<TXMLOpenWriterCase> Cases;
  const auto Add = [&](const std::vector<TXMLOpenWriterCase>& More) {
    Cases.insert(Cases.end(), More.begin(), More.end());
  };
  Add(StreamAndFile("TMatrix", Sized<TMatrix>(2, 3), false));
  Add(StreamAndFile("TIntMatrix", Sized<TIntMatrix>(2, 3), false));
  Add(StreamAndFile("TMat3D", Sized<TMat3D>(2, 3, 2), false));
  Cases.push_back({"TMat4D::WriteToOpenXMLFile", nullptr,
                   [](TextFile& F, const String& DataID, bool) {
                     TMat4D M;
                     M.Resize(2, 1, 2, 2);
                     M.WriteToOpenXMLFile(F, true, DataID);
                   },
                   false});
  // The comment is the map's one text besides the identifier.
  Add(StreamAndFile(
      "TKohonen",
      [Bad](bool BadLast) {
        auto K = std::make_unique<TKohonen>();
        K->SetComment(BadLast ? Bad : String(u"map"));
        return K;
      },
      true));
  // The last identifier of the last column's scale is the table's last text.
  const auto Table = [](bool BadLast) {
    auto T = std::make_unique<TDataTable>();
    T->Resize(2, 3);
    T->SetComment(u"comment");
    T->SetColName(1, "first");
    T->SetMScaleType(2, stNominal);
    T->SetNominalID(2, 1, "one");
    T->SetNominalID(2, 2, BadLast ? "last\x01" : "last");
    return T;
  };
  Cases.push_back({"TDataTable::WriteToXMLStream",
                   [Table](TStream& S, const String& DataID, bool BadLast) {
                     Table(BadLast)->WriteToXMLStream(S, true, 6, DataID);
                   },
                   nullptr});
  Cases.push_back({"TDataTable::WriteToOpenXMLFile", nullptr,
                   [Table](TextFile& F, const String& DataID, bool BadLast) {
                     Table(BadLast)->WriteToOpenXMLFile(F, true, 6, DataID);
                   }});
  test::ExpectXMLOpenWritersWholeOrNothing(Cases, {"numerics"}, {});
}

}  // namespace
}  // namespace kyt
