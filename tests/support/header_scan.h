// The scope of a class check, taken from the installed headers: the routines of a kind that
// the headers name, so that a routine added to a header fails its check until the check covers
// it or lists it as left out, with a reason.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/source_tree.h"

namespace kyt::test {

// The installed headers (the public headers and the headers they include) below Folder
// ("numerics/", "platform/"), as tests/CMakeLists.txt lists them for this build.
inline std::vector<std::string> InstalledHeaders(const std::string& Folder) {
  std::ifstream List(std::string(KYT_BINARY_DIR) + "/tests/installed_headers.txt");
  std::vector<std::string> Headers;
  for (std::string Line; std::getline(List, Line);)
    if (Line.rfind(Folder, 0) == 0) Headers.push_back(Line);
  return Headers;
}

// The text of a header without its comments (// to the end of the line, /* ... */).
inline std::string HeaderCode(const std::string& Header) {
  const std::string s = testing_util::ReadSource(testing_util::SourceTop() / Header);
  std::string Code;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      Code += '\n';
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t End = s.find("*/", i + 2);
      i = End == std::string::npos ? s.size() : End + 1;
    } else {
      Code += s[i];
    }
  }
  return Code;
}

// "header:Name" for every name that Pattern (a regular expression for a whole identifier)
// matches where it stands before '(' in the code of the installed headers below Folder: the
// routines of that kind that the headers declare (or call in their inline code), one entry per
// header and name.
inline std::set<std::string> RoutinesInHeaders(const std::string& Folder,
                                               const std::string& Pattern) {
  const std::regex Re("\\b(" + Pattern + ")\\s*\\(");
  std::set<std::string> Names;
  for (const std::string& Header : InstalledHeaders(Folder)) {
    const std::string Code = HeaderCode(Header);
    for (auto it = std::sregex_iterator(Code.begin(), Code.end(), Re); it != std::sregex_iterator();
         ++it)
      Names.insert(Header + ":" + (*it)[1].str());
  }
  return Names;
}

// The check: every routine found is covered or left out with a reason, and every entry of the
// two lists names a routine that is still found (a stale entry fails too).
inline void ExpectEveryRoutineCovered(const std::set<std::string>& Found,
                                      const std::set<std::string>& Covered,
                                      const std::map<std::string, std::string>& LeftOut) {
  ASSERT_FALSE(Found.empty()) << "no headers read: is " << KYT_BINARY_DIR
                              << "/tests/installed_headers.txt there?";
  for (const std::string& f : Found)
    EXPECT_TRUE(Covered.count(f) + LeftOut.count(f) == 1)
        << f << " is neither covered nor left out with a reason (or both)";
  for (const std::string& c : Covered) EXPECT_TRUE(Found.count(c) == 1) << c << ": no such routine";
  for (const auto& [Name, Reason] : LeftOut) {
    EXPECT_TRUE(Found.count(Name) == 1) << Name << ": no such routine";
    EXPECT_FALSE(Reason.empty()) << Name << " is left out without a reason";
  }
}

// The writers of the class check of writers and readers: every Save..., Store..., Export... and
// Write... routine.
inline constexpr const char* WriterPattern = "(Save|Store|Export|Write)\\w*";

}  // namespace kyt::test
