// The check of the XML readers against the codings a document comes in, shared by the packages'
// tests. Each trial writes its object with the suite's declaration (Windows-1252) and an id
// holding letters beyond ASCII; the file is then given in the forms other programs and older
// writers give it, and the reader must find the element by that id in each: UTF-8 with and
// without its declaration, with a byte order mark, and Windows-1252 with and without its
// declaration (older files of the suite). Python's ElementTree reads the UTF-8 forms to the same
// id (xml.etree.ElementTree.fromstring(doc.encode('utf-8')).get('id') == Id) and refuses the
// Windows-1252 form without declaration, which the suite reads as before. A NUL byte inside the
// element or outside it (xml_nul_places.h) is refused. A writer given no header writes ASCII only
// (the document then names no coding), which reads back alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/strings.h"
#include "tests/support/header_scan.h"
#include "tests/support/kyt_test.h"
#include "tests/support/xml_nul_places.h"

namespace kyt::test {

struct TXmlCodingTrial {
  std::string Name;
  // Writes the object under Id as the file Path, with the declaration when Header is set.
  std::function<void(const String& Path, const String& Id, bool Header)> Write;
  // Reads the element of Id from Path: true when found and read.
  std::function<bool(const String& Path, const String& Id)> Read;
  // The writer can leave the header out (Write then gets Header false as well).
  bool Bare = true;
  // The header routines the trial stands for ("header:Name", as RoutinesInHeaders gives them),
  // for a check that the trials cover every reader (ExpectTrialsCoverRoutines).
  std::vector<std::string> Keys = {};
};

// "été € Ã©": the last two letters are the Windows-1252 bytes of é in UTF-8 (C3 A9), so the
// Windows-1252 file is no valid UTF-8 only because of the others; it must be read whole in
// one coding, not line by line or piece by piece.
inline const String& XmlCodingId() {
  static const String Id = u"\u00E9t\u00E9 \u20AC \u00C3\u00A9";
  return Id;
}

inline void ExpectEveryCodingRead(const std::vector<TXmlCodingTrial>& Trials) {
  const TempDir Dir;
  const String& Id = XmlCodingId();
  for (const TXmlCodingTrial& T : Trials) {
    SCOPED_TRACE(T.Name);
    T.Write(Dir.U("w.xml"), Id, true);
    const std::string Written = Dir.Get("w.xml");
    // The declaration names windows-1252 (a stream of low bytes: ISO-8859-1, which agrees with
    // it on the letters of the id that it holds, the others being references).
    const std::size_t DeclEnd = Written.find("?>\r\n");
    ASSERT_EQ(Written.rfind("<?xml ", 0), 0u);
    ASSERT_NE(DeclEnd, std::string::npos);
    const std::string Body = Written.substr(DeclEnd + 4);
    const std::string Utf8Body = StringToUtf8(AnsiToString(Body));
    ASSERT_NE(Utf8Body, Body);  // the id holds letters beyond ASCII
    const struct {
      const char* Form;
      std::string Bytes;
    } Forms[] = {
        {"windows-1252 declared", Written},
        {"windows-1252 without declaration", Body},
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + Utf8Body},
        {"UTF-8 without declaration", Utf8Body},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF" + Utf8Body},
    };
    for (const auto& F : Forms) {
      SCOPED_TRACE(F.Form);
      Dir.Put("r.xml", F.Bytes);
      EXPECT_TRUE(T.Read(Dir.U("r.xml"), Id));
    }
    // A NUL byte inside the element is no XML character (ElementTree: "not well-formed"):
    // refused.
    std::string Nul = Written;
    Nul.insert(Nul.find('\n', Nul.find("sig=")) + 1, 1, '\0');
    Dir.Put("r.xml", Nul);
    EXPECT_FALSE(T.Read(Dir.U("r.xml"), Id)) << "a NUL byte";
    // And one outside it (xml_nul_places.h), where a blank reads.
    for (const TXmlNulPlace& P : XmlNulPlaces(Written)) {
      SCOPED_TRACE(P.Where);
      Dir.Put("r.xml", P.WithNul);
      EXPECT_FALSE(T.Read(Dir.U("r.xml"), Id)) << "a NUL byte";
      Dir.Put("r.xml", P.WithBlank);
      EXPECT_TRUE(T.Read(Dir.U("r.xml"), Id)) << "a blank";
    }
    // Without the header: ASCII only, the letters as references (é &#233;, € &#8364;).
    if (!T.Bare) continue;
    T.Write(Dir.U("bare.xml"), Id, false);
    const std::string Bare = Dir.Get("bare.xml");
    EXPECT_TRUE(std::none_of(Bare.begin(), Bare.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_NE(Bare.find("&#233;t&#233; &#8364; &#195;&#169;"), std::string::npos);
    EXPECT_TRUE(T.Read(Dir.U("bare.xml"), Id));
  }
}

}  // namespace kyt::test
