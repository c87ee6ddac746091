// Reading helpers of KYT_xmlfile.h that the suite's readers share: the root search for a
// reader that needs the attributes of the root's start tag, and the reading of a stream that
// has no position.
#pragma once

#include <memory>
#include <string_view>

#include "core/KYT_xmlfile.h"

namespace kyt {

// As FindXMLRoot and FindXMLRootAndCoding (the next read starts after the root's start tag),
// with the root's start line up to the end of the root's start tag handed back in RootLine
// (the content after it on the line is not read as text here).
bool FindXMLRootLine(TextFile& F, StringView Tag, StringView DataID, String& RootLine);
bool FindXMLRootLine(TStream& S, StringView Tag, StringView DataID, TStreamText& Coding,
                     String& RootLine);

// Whether the document at the position of S or F names no coding (no byte order mark, no
// declaration) and its bytes, up to the end tag of its root Tag (Tag empty: to the end), are
// valid UTF-8 beyond ASCII, so that the readers read it as UTF-8. The position stays; S needs
// one.
bool UnnamedUtf8Document(TStream& S, StringView Tag);
bool UnnamedUtf8Document(TextFile& F, StringView Tag);

// The bytes of one line of a document (without its line end) as text, in UTF-8 when Utf8 says
// so, else in the code page, after a byte order mark and a declaration on the line have set
// Utf8 as TakeXMLCoding does (the line is then read in the coding it declares). False for a
// declaration of a coding the readers do not know.
bool DecodeXMLLine(std::string_view Bytes, bool& Utf8, String& Line);

namespace detail {
// The rest of S in memory when S has no position (a pipe) or its size tells nothing (a file of
// /proc says 0); null when S can be read as it stands.
std::unique_ptr<TStream> XMLStreamCopy(TStream& S);
}  // namespace detail

// The readers of a stream look back in the bytes they have read (the root's line, the tags read
// ahead), which needs a position. ReadSeekableXML runs Read on S when S has one, else on a
// memory stream holding the rest of S, read to its end first (a pipe is then used up).
template <class F>
decltype(auto) ReadSeekableXML(TStream& S, F&& Read) {
  const std::unique_ptr<TStream> Copy = detail::XMLStreamCopy(S);
  return Read(Copy ? *Copy : S);
}

}  // namespace kyt
