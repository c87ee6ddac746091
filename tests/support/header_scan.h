// The scope of a class check, taken from the installed headers: the routines of a kind that
// the headers name, so that a routine added to a header fails its check until the check covers
// it or lists it as left out, with a reason.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/support/public_headers.h"

namespace kyt::test {

// "header:Name" for every name that Pattern (a regular expression for a whole identifier)
// matches where it stands before '(' in the code of the installed headers below Folder: the
// routines of that kind that the headers declare (or call in their inline code), one entry per
// header and name.
inline std::set<std::string> RoutinesInHeaders(const std::string& Folder,
                                               const std::string& Pattern) {
  const std::regex Re("\\b(" + Pattern + ")\\s*\\(");
  std::set<std::string> Names;
  // Folder is a package's folder ("numerics/"): its first part names the package.
  for (const std::string& Header : InstalledHeaders({Folder.substr(0, Folder.find('/'))})) {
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
                              << "/installed_headers.txt there?";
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
