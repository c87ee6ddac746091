// The class check of the writers of 8-bit Windows-1252 formats without an escape, shared by the
// packages' tests: a text holding a character the code page cannot hold is reported, naming the
// character as U+XXXX and its place, and the previous file stays byte for byte; what the code
// page holds is written as its bytes, as before. Each package lists its trials and the sources
// it leaves out (with the reason); the scope is every source of the package that converts text
// to the code page (testing_util::CodePageConverters).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "tests/support/kyt_test.h"
#include "tests/support/source_tree.h"

namespace kyt::test {

// One writer given a text: Write puts the object with Text in the field the trial names as the
// file Path and gives the writer's report (a returned message, or an EConvertError's), nothing
// when it reports nothing.
struct TCodePageTrial {
  const char* Source;  // the library source that converts the text
  const char* Name;
  const char* Where;  // the place the report names
  std::function<std::optional<String>(const String& Path, const String& Text)> Write;
};

// The report of a writer that returns its message (empty when written).
inline std::optional<String> Returned(const String& Message) {
  if (Message.empty()) return std::nullopt;
  return Message;
}

// The report of a writer that raises it.
template <class F>
std::optional<String> Raised(F&& Write) {
  try {
    Write();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return std::nullopt;
}

// Every trial refuses a character beyond the code page (one of 16 bits, one beyond) naming it
// and its place, leaving the previous file, and writes what the code page holds as its bytes.
inline void ExpectCodePageReports(const std::vector<TCodePageTrial>& Trials) {
  TempDir Dir;
  const std::string Previous = "the previous file\r\n";
  // The characters and their code points (Python: hex(ord('\u4e2d')), hex(ord('\U0001F600'))).
  const struct {
    String Text;
    const char* Code;
  } Beyond[] = {{u"a\u4E2Db", "U+4E2D"}, {u"a\U0001F600b", "U+1F600"}};
  for (const TCodePageTrial& t : Trials) {
    SCOPED_TRACE(t.Name);
    for (const auto& b : Beyond) {
      SCOPED_TRACE(b.Code);
      Dir.Put("f", Previous);
      const std::optional<String> Report = t.Write(Dir.U("f"), b.Text);
      ASSERT_TRUE(Report.has_value()) << "no report";
      const std::string Message = StringToUtf8(*Report);
      EXPECT_NE(Message.find(b.Code), std::string::npos) << Message;
      EXPECT_NE(Message.find(t.Where), std::string::npos) << Message;
      EXPECT_EQ(Dir.Get("f"), Previous);
    }
    // What the code page holds is written as its bytes: e acute E9, the euro sign 80
    // (Python: 'caf\u00e9 \u20ac'.encode('cp1252') == b'caf\xe9 \x80').
    Dir.Put("f", Previous);
    const std::optional<String> Report = t.Write(Dir.U("f"), u"caf\u00e9 \u20ac");
    EXPECT_FALSE(Report.has_value()) << StringToUtf8(*Report);
    EXPECT_NE(Dir.Get("f").find("caf\xE9 \x80"), std::string::npos);
  }
}

// Every source of Packages that converts text to the code page is tried or left out with a
// reason (exactly one of the two), and no source is tried or left out that does not convert.
inline void ExpectCodePageScope(std::initializer_list<const char*> Packages,
                                const std::vector<TCodePageTrial>& Trials,
                                const std::map<std::string, std::string>& LeftOut) {
  const std::set<std::string> Scope = testing_util::CodePageConverters(Packages);
  std::set<std::string> Tried;
  for (const TCodePageTrial& t : Trials) Tried.insert(t.Source);
  for (const std::string& f : Scope)
    EXPECT_TRUE(Tried.count(f) + LeftOut.count(f) == 1)
        << f << " converts text to the code page: try its writers or leave it out with "
        << "the reason (exactly one of the two)";
  for (const auto& [f, Reason] : LeftOut)
    EXPECT_TRUE(Scope.count(f) == 1) << f << " is left out but no longer converts";
  for (const std::string& f : Tried)
    EXPECT_TRUE(Scope.count(f) == 1) << f << " is tried but does not convert";
}

}  // namespace kyt::test
