// The suite's own source tree, for the checks whose scope comes from the code (the classes the
// headers declare, the places that call a routine): its top folder, the text of a file, the
// libraries' sources and the calls in them.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// Each class or struct the sources of Packages (top folders) declare with a public base, and
// that first base; only the headers' declarations when HeadersOnly. A base that is a template
// over its own base (detail::TCodePageField<TEdit>) counts as its argument.
inline std::map<std::string, std::string> FirstBases(std::initializer_list<const char*> Packages,
                                                     bool HeadersOnly = false) {
  const std::regex decl(
      R"(\b(?:class|struct)\s+(\w+)\s+(?:final\s+)?:\s*public\s+(?:\w+::)*(\w+)(?:<(?:\w+::)*(\w+)>)?)");
  std::map<std::string, std::string> base;
  for (const char* package : Packages)
    for (const auto& e : std::filesystem::recursive_directory_iterator(SourceTop() / package)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && (HeadersOnly || ext != ".cpp")) continue;
      const std::string s = ReadSource(e.path());
      for (std::sregex_iterator m(s.begin(), s.end(), decl), end; m != end; ++m)
        base[(*m)[1].str()] = (*m)[3].matched ? (*m)[3].str() : (*m)[2].str();
    }
  return base;
}

// The sources of the libraries (not the examples, tests, benchmarks or fuzz targets).
inline std::vector<std::filesystem::path> LibrarySources() {
  const std::filesystem::path root = SourceTop();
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
  const std::filesystem::path root = SourceTop();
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

// The sources of Packages (top folders) that convert text to the 8-bit code page: they call
// StringToAnsi or its checked forms, open a text file for writing (Rewrite), write lines of a
// text file (WriteLn) or write a stream as code-page text (TStreamText::CodePage).
inline std::set<std::string> CodePageConverters(std::initializer_list<const char*> Packages) {
  const std::filesystem::path Top = SourceTop();
  std::vector<std::filesystem::path> Files;
  for (const char* Package : Packages)
    for (const auto& e : std::filesystem::recursive_directory_iterator(Top / Package)) {
      const auto ext = e.path().extension();
      if (ext == ".cpp" || ext == ".h" || ext == ".inl")
        Files.push_back(e.path().lexically_relative(Top));
    }
  const std::regex Converts(
      R"(\b(StringToAnsi\w*|CheckCodePageText|CodePageTextProblem|Rewrite|WriteLn)\s*\(|\b(TStreamText::CodePage)\b)");
  std::set<std::string> Scope;
  for (const auto& [Call, Count] : CallsIn(
           Files, {"StringToAnsi", "CodePageText", "Rewrite", "WriteLn", "TStreamText::CodePage"},
           Converts))
    Scope.insert(Call.substr(0, Call.find(": ")));
  return Scope;
}

}  // namespace kyt::testing_util
