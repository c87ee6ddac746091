#include "tests/support/xml_open_writers.h"

#include <gtest/gtest.h>

#include "core/KYT_dstruct.h"
#include "core/KYT_kytbase_textlabel.h"

namespace kyt {
namespace {

// A writer into a caller's stream or open file that refuses a text leaves the stream or file as
// it was: the texts are checked before the first line goes out.
TEST(XmlOpenWriters, ARefusedTextLeavesTheStreamOrFileAsItWas) {
  const String Bad = u"last" + String(1, test::CharXMLLacks);
  const std::vector<test::TXMLOpenWriterCase> Cases = {
      // The font's name is the label's last text.
      {"TCustomTextLabel::WriteToOpenXMLFile", nullptr,
       [&](TextFile& F, const String& DataID, bool BadLast) {
         TCustomTextLabel L;
         L.SetTxtLblCaption(u"caption");
         L.Font()->SetName(BadLast ? Bad : String(u"Arial"));
         L.WriteToOpenXMLFile(F, true, DataID, 2);
       }},
      // The last cell of the last row.
      {"TStringArray::WriteToOpenXMLFile", nullptr,
       [&](TextFile& F, const String& DataID, bool BadLast) {
         TStringArray A(nullptr);
         A.Resize(2, 3);
         A.SetString(1, 1, "first");
         A.SetString(2, 3, BadLast ? "last\x01" : "last");
         A.WriteToOpenXMLFile(F, true, DataID);
       }},
      // Keys and values that XML cannot hold are written in hexadecimal: only the identifier
      // can be refused.
      {"TAssocArray::WriteToXMLStream",
       [&](TStream& S, const String& DataID, bool) {
         TAssocArray A;
         A.Add(u"key", Variant(Bad));
         A.WriteToXMLStream(S, true, DataID);
       },
       nullptr, false},
  };
  test::ExpectXMLOpenWritersWholeOrNothing(Cases, {"core"}, {});
}

}  // namespace
}  // namespace kyt
