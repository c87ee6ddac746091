// The places outside the root element where a document may hold a NUL byte: in the XML
// declaration, in a comment, a processing instruction or a DOCTYPE before the root, between
// them, right after the root's end tag, in a comment after it and at the end of the file. XML
// has no such character anywhere: Python's ElementTree refuses every one of these documents
// ("not well-formed (invalid token)"; xml.etree.ElementTree.fromstring(doc) raises ParseError),
// and reads each of them with a blank in place of the NUL (then white space, a comment, a
// processing instruction or a DOCTYPE that an XML reader passes over).
#pragma once

#include <string>
#include <vector>

namespace kyt::test {

struct TXmlNulPlace {
  std::string Where;
  std::string WithNul;    // the document with the NUL
  std::string WithBlank;  // the same document with a blank in its place
};

// Whole is a document as the suite's writers write it: its root start line holds "sig=", and
// the last end tag of the file is the root's.
inline std::vector<TXmlNulPlace> XmlNulPlaces(const std::string& Whole) {
  const std::size_t Sig = Whole.find("sig=");
  const std::size_t RootLine = Sig == std::string::npos ? 0 : Whole.rfind('\n', Sig) + 1;
  const std::size_t LastEnd = Whole.rfind("</");
  const std::size_t End =
      LastEnd == std::string::npos ? Whole.size() : Whole.find('>', LastEnd) + 1;
  const bool Declared = Whole.starts_with("<?xml");
  const struct {
    const char* Where;
    std::size_t At;
    std::string Text;  // '@' stands for the NUL
  } Places[] = {
      {"in the XML declaration", Declared ? Whole.find("?>") : 0,
       Declared ? " @" : "<?xml version=\"1.0\"@?>\r\n"},
      {"in a comment before the root", RootLine, "<!-- a@b -->\r\n"},
      {"in a processing instruction before the root", RootLine, "<?pi a@b?>\r\n"},
      {"in a DOCTYPE", RootLine, "<!DOCTYPE x SYSTEM \"a@b\">\r\n"},
      {"on a line of its own before the root", RootLine, "\r\n@\r\n"},
      {"right after the root's end tag", End, "@"},
      {"in a comment after the root", End, "\r\n<!-- a@b -->"},
      {"at the end of the file", Whole.size(), "\r\n@"},
  };
  std::vector<TXmlNulPlace> v;
  for (const auto& P : Places) {
    std::string Nul = P.Text, Blank = P.Text;
    Nul[Nul.find('@')] = '\0';
    Blank[Blank.find('@')] = ' ';
    v.push_back(
        {P.Where, std::string(Whole).insert(P.At, Nul), std::string(Whole).insert(P.At, Blank)});
  }
  return v;
}

}  // namespace kyt::test
