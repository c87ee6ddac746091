// The scope of a class check, taken from the installed headers: the routines of a kind that
// the headers name, so that a routine added to a header fails its check until the check covers
// it or lists it as left out, with a reason (ExpectScope in public_headers.h compares them).
#pragma once

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

// Every routine the installed headers of Folder name (Pattern, a regular expression for a whole
// name) is tried by one of Trials (each with the Keys it stands for, "header:Name") or left
// out with a reason, and no more.
template <class Trial>
void ExpectTrialsCoverRoutines(const std::vector<Trial>& Trials, const std::string& Folder,
                               const std::string& Pattern,
                               const std::map<std::string, std::string>& LeftOut) {
  std::set<std::string> Covered;
  for (const Trial& t : Trials) Covered.insert(t.Keys.begin(), t.Keys.end());
  ExpectScope(RoutinesInHeaders(Folder, Pattern), Covered, LeftOut);
}

// The writers of the class check of writers and readers: every Save..., Store..., Export... and
// Write... routine.
inline constexpr const char* WriterPattern = "(Save|Store|Export|Write)\\w*";

}  // namespace kyt::test
