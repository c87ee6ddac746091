// Test helpers: the class checks that take their scope from the suite's own sources read them
// here (the source tree the tests were configured from).
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace kyt::testing_util {

// The top of the source tree.
inline std::filesystem::path SourceRoot() {
  return std::filesystem::path(KYT_TEST_DATA_DIR).parent_path().parent_path();
}

// The sources of the libraries (not the examples, tests, benchmarks or fuzz targets).
inline std::vector<std::filesystem::path> LibrarySources() {
  const std::filesystem::path root = SourceRoot();
  std::vector<std::filesystem::path> files;
  for (const char* dir :
       {"platform", "core", "numerics", "controls", "carto", "molecule", "design"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / dir)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
        files.push_back(e.path().lexically_relative(root));
    }
  return files;
}

// How often each source file calls what Pattern matches (group 1 names it; line comments
// left out): "file: name" -> count. Only lines holding one of the Needles are matched.
inline std::map<std::string, int> CallsIn(const std::vector<std::filesystem::path>& Files,
                                          const std::vector<std::string>& Needles,
                                          const std::regex& Pattern) {
  const std::filesystem::path root = SourceRoot();
  std::map<std::string, int> calls;
  for (const auto& f : Files) {
    std::ifstream in(root / f);
    std::string line;
    while (std::getline(in, line)) {
      if (const auto c = line.find("//"); c != std::string::npos) line.erase(c);
      bool any = false;
      for (const std::string& n : Needles) any = any || line.find(n) != std::string::npos;
      if (!any) continue;
      for (auto it = std::sregex_iterator(line.begin(), line.end(), Pattern);
           it != std::sregex_iterator(); ++it)
        ++calls[f.generic_string() + ": " + (*it)[1].str()];
    }
  }
  return calls;
}

}  // namespace kyt::testing_util
