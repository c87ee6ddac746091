// Reading the declarations of the numerics package's public headers, for the class checks
// that take their scope from the code (ScaleRange.EveryPublicRoutineIsCheckedOrExcused and
// StatusRange.EveryStatusStatisticIsCheckedOrExcused).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/public_headers.h"
#include "tests/support/source_tree.h"
#include "tests/support/test_paths.h"

namespace kyt::scan {

using test::detail::Squeezed;

// The public headers of the package: every KYT_*.h of numerics/ and the headers of
// numerics/matrix/ that they include (the containers the unit headers declare through them).
inline std::vector<std::string> PublicHeaders() {
  namespace fs = std::filesystem;
  std::set<std::string> h;
  for (const fs::directory_entry& e :
       fs::directory_iterator(testing_util::SourceTop() / "numerics")) {
    const std::string Name = e.path().filename().string();
    if (Name.rfind("KYT_", 0) != 0 || e.path().extension() != ".h") continue;
    h.insert("numerics/" + Name);
    std::ifstream f(e.path());
    static const std::regex Include(R"re(^#include "(numerics/matrix/\w+\.h)")re");
    for (std::string Line; std::getline(f, Line);) {
      std::smatch m;
      if (std::regex_search(Line, m, Include)) h.insert(m[1].str());
    }
  }
  return {h.begin(), h.end()};
}

// One public declaration of a routine: the header's file name, the class ("" for a free
// routine), the name, the return type (with its specifiers) and the parameter list from '(' on.
struct TDecl {
  std::string File, ClassName, Name, Ret, Params;
  bool Member = false;       // a non-static member function
  bool ConstMember = false;  // declared const
  // "Header:Class::Name" or "Header:Name".
  std::string Key() const {
    return File + ":" + (ClassName.empty() ? "" : ClassName + "::") + Name;
  }
};

struct TScope {
  bool IsClass;
  std::string Name;
  bool Public;
};

// Calls Take with every public routine that Header ("numerics/KYT_math1.h") declares.
inline void ScanHeader(const std::string& Header, const std::function<void(const TDecl&)>& Take) {
  const std::string t = test::HeaderCode(Header);
  ASSERT_FALSE(t.empty()) << Header;
  const std::string File = Header.substr(Header.rfind('/') + 1);
  static const std::regex ClassHead(R"(\b(class|struct)\s+(\w+)[^(){};]*$)");
  static const std::regex ConstMemberTail(R"(\)\s*const\b)");
  static const std::regex TemplateHead(R"(^template\s*<[^>]*>\s*)");
  std::vector<TScope> Stack;
  std::string Stmt;
  const auto Record = [&](const std::string& Raw) {
    std::string s = Squeezed(Raw);
    const TScope* Cls = nullptr;
    for (const TScope& Sc : Stack)
      if (Sc.IsClass) Cls = &Sc;
    if (Cls != nullptr && !Cls->Public) return;
    for (const char* Skip :
         {"using ", "typedef ", "friend ", "static_assert", "KYT_", "#", "return"})
      if (s.rfind(Skip, 0) == 0) return;
    if (s.rfind("template", 0) == 0) {
      int Depth = 0;
      std::size_t i = 8;
      for (; i < s.size(); ++i) {
        if (s[i] == '<') ++Depth;
        if (s[i] == '>' && --Depth == 0) break;
      }
      s = Squeezed(s.substr(i + 1));
    }
    // The first '(' outside template brackets; an '=' before it makes a variable.
    int Depth = 0;
    std::size_t Open = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '<') ++Depth;
      if (s[i] == '>') --Depth;
      if (Depth == 0 && s[i] == '=') return;
      if (Depth == 0 && s[i] == '(') {
        Open = i;
        break;
      }
    }
    if (Open == std::string::npos) return;
    std::string Pre = Squeezed(s.substr(0, Open));
    std::size_t b = Pre.size();
    while (b > 0 && (std::isalnum(static_cast<unsigned char>(Pre[b - 1])) || Pre[b - 1] == '_' ||
                     Pre[b - 1] == '~'))
      --b;
    TDecl d;
    d.File = File;
    d.Name = Pre.substr(b);
    d.Ret = Squeezed(Pre.substr(0, b));
    if (d.Name.empty() || d.Ret.empty() || d.Name[0] == '~' ||
        d.Ret.find("operator") != std::string::npos)
      return;
    d.ClassName = Cls != nullptr ? Cls->Name : "";
    if (d.Name == d.ClassName) return;
    d.Params = s.substr(Open);
    d.Member = Cls != nullptr && d.Ret.rfind("static", 0) != 0;
    d.ConstMember = std::regex_search(d.Params, ConstMemberTail);
    Take(d);
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '{') {
      // A class template's head: the class after the template's parameters.
      const std::string st = std::regex_replace(Squeezed(Stmt), TemplateHead, "");
      std::smatch m;
      if (st.find('(') == std::string::npos && std::regex_search(st, m, ClassHead)) {
        Stack.push_back({true, m[2], m[1] == "struct"});
      } else if (st.find("namespace") != std::string::npos) {
        Stack.push_back({false, "", true});
      } else {
        if (st.find('(') != std::string::npos) Record(Stmt);
        int Depth = 1;
        for (++i; i < t.size() && Depth > 0; ++i) {
          if (t[i] == '{') ++Depth;
          if (t[i] == '}') --Depth;
        }
        --i;
      }
      Stmt.clear();
    } else if (c == '}') {
      if (!Stack.empty()) Stack.pop_back();
      Stmt.clear();
    } else if (c == ';') {
      if (Stmt.find('(') != std::string::npos) Record(Stmt);
      Stmt.clear();
    } else {
      Stmt += c;
      // An access label ends with ':'; the statement is squeezed only there, as squeezing it
      // at every character makes the scan quadratic in a statement's length.
      if (c != ':') continue;
      const std::string st = Squeezed(Stmt);
      for (const char* Access : {"public:", "private:", "protected:"}) {
        const std::string a = Access;
        if (st.size() >= a.size() && st.compare(st.size() - a.size(), a.size(), a) == 0 &&
            (st.size() == a.size() || st[st.size() - a.size() - 1] == ' ')) {
          if (!Stack.empty() && Stack.back().IsClass) Stack.back().Public = a == "public:";
          Stmt.clear();
          break;
        }
      }
    }
  }
}

}  // namespace kyt::scan
