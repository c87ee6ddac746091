// The suite's own source tree, for the checks whose scope comes from the code (the classes the
// headers declare, the places that call a routine): its top folder and the text of a file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace kyt::testing_util {

// The top of the source tree the tests were configured from (tests/data is two levels down).
inline std::filesystem::path SourceTop() {
  return std::filesystem::path(KYT_TEST_DATA_DIR) / ".." / "..";
}

inline std::string ReadSource(const std::filesystem::path& File) {
  std::ifstream in(File);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How often Pattern occurs in each .cpp file of the libraries, by path from the top of the tree
// (files where it does not occur are left out).
inline std::map<std::string, int> CountInLibrarySources(const std::regex& Pattern) {
  const std::filesystem::path top = SourceTop();
  std::map<std::string, int> found;
  for (const char* package :
       {"platform", "core", "numerics", "controls", "carto", "molecule", "design"}) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(top / package)) {
      if (e.path().extension() != ".cpp") continue;
      const std::string s = ReadSource(e.path());
      const auto n =
          std::distance(std::sregex_iterator(s.begin(), s.end(), Pattern), std::sregex_iterator());
      if (n > 0)
        found[std::filesystem::relative(e.path(), top).generic_string()] = static_cast<int>(n);
    }
  }
  return found;
}

}  // namespace kyt::testing_util
