// The class check of the XML writers into a caller's stream or open text file: a writer that
// refuses a text (a character XML 1.0 does not have) writes nothing, so that the caller's
// stream keeps its bytes and position and the open file holds what it held before. The scope
// comes from the installed headers: every public routine named for writing XML that takes a
// TStream& or a TextFile&.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt::test {

// "Class::Name" of every XML writer of the packages' installed headers that writes into a
// stream or an open text file.
inline std::set<std::string> XMLOpenWriters(const std::set<std::string>& Packages) {
  static const std::regex Name(R"((Write|Save|Store|Export)\w*XML\w*)");
  static const std::regex Open(R"(\b(TextFile|TStream)\s*&)");
  std::set<std::string> Found;
  for (const TDeclaration& d : Declarations(InstalledHeaders(Packages)))
    if (std::regex_match(d.Name, Name) && std::regex_search(d.Params, Open)) Found.insert(d.Key());
  return Found;
}

// A character XML 1.0 does not have, not even as a character reference.
inline constexpr Char CharXMLLacks = 0x0001;

// One writer: Key "Class::Name"; Stream or File (one of them) writes an object into the sink
// with the data identifier DataID. With BadLast the object's last text that the writer escapes
// holds CharXMLLacks; HasLast is false for a writer whose only refusable text is DataID.
struct TXMLOpenWriterCase {
  std::string Key;
  std::function<void(TStream&, const String& DataID, bool BadLast)> Stream = nullptr;
  std::function<void(TextFile&, const String& DataID, bool BadLast)> File = nullptr;
  bool HasLast = true;
};

namespace detail {

// The writer's refusal of the text: an EConvertError that names the character.
template <class F>
void ExpectRefused(F&& Write) {
  try {
    Write();
    ADD_FAILURE() << "a character XML does not have was written";
  } catch (const EConvertError& e) {
    EXPECT_NE(StringToUtf8(e.Message()).find("U+0001"), std::string::npos)
        << StringToUtf8(e.Message());
  }
}

}  // namespace detail

// Every case, once with the bad character in the object's last text and once in the data
// identifier: the writer raises, and the stream (bytes and position, the position in the middle
// of earlier bytes) or the open file (written to before) is as it was. Then the scope: every
// writer found in the headers is tried or left out with a reason.
inline void ExpectXMLOpenWritersWholeOrNothing(const std::vector<TXMLOpenWriterCase>& Cases,
                                               const std::set<std::string>& Packages,
                                               const std::map<std::string, std::string>& LeftOut) {
  const String BadID = u"id" + String(1, CharXMLLacks);
  std::set<std::string> Covered;
  for (const TXMLOpenWriterCase& c : Cases) {
    Covered.insert(c.Key);
    for (const bool BadLast : {true, false}) {
      if (BadLast && !c.HasLast) continue;
      SCOPED_TRACE(c.Key + (BadLast ? ", last text" : ", data identifier"));
      const String DataID = BadLast ? String(u"D1") : BadID;
      if (c.Stream) {
        const std::string Before = "earlier bytes of the caller's stream";
        TMemoryStream S;
        S.WriteBuffer(Before.data(), static_cast<Int64>(Before.size()));
        S.SetPosition(7);
        detail::ExpectRefused([&] { c.Stream(S, DataID, BadLast); });
        EXPECT_EQ(S.Position(), 7);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(S.Memory()),
                              static_cast<std::size_t>(S.Size())),
                  Before);
      }
      if (c.File) {
        TempDir Dir;
        TextFile F;
        F.AssignFile(Dir.U("open.xml"));
        F.Rewrite();
        F.WriteLn(u"a line of the caller");
        detail::ExpectRefused([&] { c.File(F, DataID, BadLast); });
        F.WriteLn(u"the next line");
        F.CloseFile();
        EXPECT_EQ(Dir.Get("open.xml"), "a line of the caller\r\nthe next line\r\n");
      }
    }
  }
  ExpectScope(XMLOpenWriters(Packages), Covered, LeftOut);
}

}  // namespace kyt::test
