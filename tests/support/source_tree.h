// The suite's own source tree, for the checks whose scope comes from the code (the classes the
// headers declare, the places that call a routine): its top folder and the text of a file.
#pragma once

#include <filesystem>
#include <fstream>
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

}  // namespace kyt::testing_util
