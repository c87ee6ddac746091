// The declarations of the suite's public interface, for the class checks that take their scope
// from the code: the installed headers (the list the build writes, installed_headers.txt in the
// build folder) and the routines they declare, each with the class it belongs to. A check
// enumerates the routines of its kind from here and fails on one it neither covers nor lists
// among its exclusions, so that a new routine of the kind is checked from the day it is added.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/source_tree.h"

namespace kyt::test {

// The installed headers as the tree names them ("core/KYT_streams.h"), those of the packages
// given (their first folder) or every one.
inline std::vector<std::string> InstalledHeaders(const std::set<std::string>& Packages = {}) {
  std::ifstream in(std::filesystem::path(KYT_BINARY_DIR) / "installed_headers.txt");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (!Packages.empty() && Packages.count(line.substr(0, line.find('/'))) == 0) continue;
    out.push_back(line);
  }
  return out;
}

// A header's text with its comments, and the contents of its string and character literals,
// blanked out (each character a blank, line ends kept), so that a routine named in a comment is
// not taken for a declaration and a literal's braces or parentheses count for nothing.
inline std::string HeaderCode(const std::string& Header) {
  std::string s = testing_util::ReadSource(testing_util::SourceTop() / Header);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      for (; i < s.size() && s[i] != '\n'; ++i) s[i] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      for (; i < s.size() && s.compare(i, 2, "*/") != 0; ++i)
        if (s[i] != '\n') s[i] = ' ';
      if (i < s.size()) s[i] = s[i + 1] = ' ';
      ++i;
    } else if (s[i] == '"' ||
               (s[i] == '\'' && (i == 0 || !std::isdigit(static_cast<unsigned char>(s[i - 1]))))) {
      // (a quote after a digit separates digits: 1'000)
      const char quote = s[i];
      for (++i; i < s.size() && s[i] != quote; ++i) {
        if (s[i] == '\\') s[i++] = ' ';
        if (i < s.size() && s[i] != '\n') s[i] = ' ';
      }
    }
  }
  return s;
}

// One routine declared in a header: its class ("" for a free routine), name, result type (the
// words before the name, "" for a constructor) and parameter text.
struct TDeclaration {
  std::string Header;
  std::string Class;
  std::string Name;
  std::string Result;
  std::string Params;
  // "Class::Name" or "Name".
  std::string Key() const { return Class.empty() ? Name : Class + "::" + Name; }
};

namespace detail {

inline bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

inline std::string Squeezed(std::string s) {
  std::string out;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The word that ends just before position End (blanks before End skipped), "" when none.
inline std::string WordBefore(const std::string& Code, std::size_t End) {
  while (End > 0 && std::isspace(static_cast<unsigned char>(Code[End - 1]))) --End;
  std::size_t b = End;
  while (b > 0 && IsWordChar(Code[b - 1])) --b;
  return Code.substr(b, End - b);
}

}  // namespace detail

// Every routine declaration of the headers: a name followed by a parameter list and then, after
// const, noexcept, override, final, "= 0", "= delete" or "= default", a ';', a '{' or a ':'. Each
// gets the innermost class or struct whose braces enclose it; what stands inside the body of an
// inline function or inside an initializer, and the private members of a class, are passed
// over. Macros of the same shape (a name in capitals) may be found as well; the checks filter by
// name or by parameter.
inline std::vector<TDeclaration> Declarations(const std::vector<std::string>& Headers) {
  using detail::IsWordChar;
  std::vector<TDeclaration> out;
  for (const std::string& header : Headers) {
    const std::string code = HeaderCode(header);
    // Each '{': its class (for a class or struct body), "" for a namespace or linkage block, or
    // nothing for every other block (a function body, an initializer, an enumeration).
    struct TBlock {
      std::size_t Close;
      bool Scope;
      std::string Class;
      bool Struct = false;
      // The access labels of a class body at its own level: position and whether private.
      std::vector<std::pair<std::size_t, bool>> Labels;
    };
    std::vector<std::pair<std::size_t, TBlock>> blocks;  // by the position of '{'
    std::vector<std::size_t> open;
    std::map<std::size_t, std::size_t> closeOf;
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (code[i] == '{') open.push_back(i);
      if (code[i] == '}' && !open.empty()) {
        closeOf[open.back()] = i;
        open.pop_back();
      }
    }
    for (const auto& [at, close] : closeOf) {
      // The text of the statement that opens the block: back to the last ';', '{' or '}'.
      std::size_t b = at;
      while (b > 0 && code[b - 1] != ';' && code[b - 1] != '{' && code[b - 1] != '}') --b;
      const std::string head = detail::Squeezed(code.substr(b, at - b));
      static const std::regex classHead(
          R"((?:^|\s|>)(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^()]*)?$)");
      static const std::regex scopeHead(R"((?:^|\s)(?:namespace(?:\s+[\w:]+)?|extern\s*)$)");
      std::smatch m;
      TBlock blk{close, false, "", false, {}};
      // Access labels ("public:") may stand between the last ';' and the head.
      const std::string last = head.substr(head.rfind(':') == std::string::npos ||
                                                   head.find("class") != std::string::npos ||
                                                   head.find("struct") != std::string::npos
                                               ? 0
                                               : head.rfind(':') + 1);
      if (std::regex_search(head, m, classHead)) {
        blk.Scope = true;
        blk.Class = m[1].str();
        blk.Struct = m[0].str().find("struct") != std::string::npos;
        int depth = 0;
        for (std::size_t k = at + 1; k < close; ++k) {
          if (code[k] == '{') ++depth;
          if (code[k] == '}') --depth;
          if (depth != 0 || !(k == at + 1 || !detail::IsWordChar(code[k - 1]))) continue;
          for (const char* label : {"public", "protected", "private"}) {
            const std::size_t n = std::char_traits<char>::length(label);
            std::size_t e = k + n;
            while (e < close && code[e] == ' ') ++e;
            if (code.compare(k, n, label) == 0 && e < close && code[e] == ':' &&
                (e + 1 >= close || code[e + 1] != ':'))
              blk.Labels.emplace_back(k, label[2] == 'i');
          }
        }
      } else if (std::regex_search(last, scopeHead)) {
        blk.Scope = true;
      }
      blocks.emplace_back(at, blk);
    }
    // Whether position p lies where a declaration is part of the interface: in no block that
    // is not a scope, and in the public or protected part of the innermost class around it,
    // whose name goes to Class.
    auto where = [&](std::size_t p, std::string& Class) {
      Class.clear();
      std::size_t innermost = 0;
      const TBlock* inner = nullptr;
      for (const auto& [at, blk] : blocks) {
        if (!(at < p && p < blk.Close)) continue;
        if (!blk.Scope) return false;
        if (!blk.Class.empty() && at >= innermost) {
          Class = blk.Class;
          innermost = at;
          inner = &blk;
        }
      }
      if (inner == nullptr) return true;
      bool hidden = !inner->Struct;
      for (const auto& [label, isPrivate] : inner->Labels)
        if (label < p) hidden = isPrivate;
      return !hidden;
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (code[i] != '(') continue;
      // The name before the parenthesis.
      std::size_t e = i;
      while (e > 0 && std::isspace(static_cast<unsigned char>(code[e - 1]))) --e;
      std::size_t b = e;
      while (b > 0 && IsWordChar(code[b - 1])) --b;
      if (b > 0 && code[b - 1] == '~') --b;
      if (b == e || std::isdigit(static_cast<unsigned char>(code[b]))) continue;
      const std::string name = code.substr(b, e - b);
      static const std::set<std::string> kNotNames = {
          "if",       "while",   "for",           "switch",      "return",   "sizeof",
          "decltype", "alignof", "static_assert", "alignas",     "noexcept", "requires",
          "operator", "catch",   "throw",         "static_cast", "explicit"};
      if (kNotNames.count(name) != 0) continue;
      // The parameter list and what follows it.
      int depth = 0;
      std::size_t r = i;
      for (; r < code.size(); ++r) {
        if (code[r] == '(') ++depth;
        if (code[r] == ')' && --depth == 0) break;
      }
      if (r >= code.size()) continue;
      std::size_t k = r + 1;
      for (;;) {
        while (k < code.size() && std::isspace(static_cast<unsigned char>(code[k]))) ++k;
        bool more = false;
        for (const char* q :
             {"const", "noexcept", "override", "final", "= 0", "=0", "= delete", "= default"}) {
          const std::size_t n = std::char_traits<char>::length(q);
          if (code.compare(k, n, q) == 0 && (k + n >= code.size() || !IsWordChar(code[k + n]))) {
            k += n;
            more = true;
          }
        }
        if (!more) break;
      }
      if (k >= code.size() || (code[k] != ';' && code[k] != '{' && code[k] != ':')) continue;
      std::string owner;
      if (!where(b, owner)) continue;
      // The result: the words back to the statement's start (an access label ends there too).
      std::size_t s = b;
      while (s > 0 && code[s - 1] != ';' && code[s - 1] != '{' && code[s - 1] != '}' &&
             !(code[s - 1] == ':' && (s < 2 || code[s - 2] != ':') &&
               (s >= code.size() || code[s] != ':')))
        --s;
      out.push_back({header, owner, name, detail::Squeezed(code.substr(s, b - s)),
                     detail::Squeezed(code.substr(i + 1, r - i - 1))});
      i = r;
    }
  }
  return out;
}

// Every routine of the packages' installed headers (every package for none) whose name Name
// matches as a whole, as "Class::Name".
inline std::set<std::string> RoutinesNamed(const std::set<std::string>& Packages,
                                           const std::regex& Name) {
  std::set<std::string> found;
  for (const TDeclaration& d : Declarations(InstalledHeaders(Packages)))
    if (std::regex_match(d.Name, Name)) found.insert(d.Key());
  return found;
}

// The classes of the packages' installed headers derived, directly or through others, from Base
// (public bases named in "class X : public Y, ..." as the headers write them).
inline std::set<std::string> DerivedClasses(const std::set<std::string>& Packages,
                                            const std::string& Base) {
  std::multimap<std::string, std::string> derived;  // base -> class
  for (const std::string& header : InstalledHeaders(Packages)) {
    const std::string code = HeaderCode(header);
    for (std::size_t at = code.find("class "); at != std::string::npos;
         at = code.find("class ", at + 6)) {
      if (at > 0 && detail::IsWordChar(code[at - 1])) continue;
      const std::size_t end = code.find_first_of(";{", at);
      if (end == std::string::npos) break;
      const std::string head = detail::Squeezed(code.substr(at + 6, end - at - 6));
      const std::size_t colon = head.find(':');
      if (colon == std::string::npos) continue;
      std::string name = head.substr(0, colon);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name.size() > 6 && name.compare(name.size() - 6, 6, " final") == 0)
        name.resize(name.size() - 6);
      std::stringstream bases(head.substr(colon + 1));
      std::string word;
      while (bases >> word) {
        if (word == "public" || word == "protected" || word == "private" || word == "virtual")
          continue;
        while (!word.empty() && word.back() == ',') word.pop_back();
        derived.emplace(word, name);
      }
    }
  }
  std::set<std::string> out;
  std::vector<std::string> todo = {Base};
  while (!todo.empty()) {
    const std::string b = todo.back();
    todo.pop_back();
    const auto [first, last] = derived.equal_range(b);
    for (auto it = first; it != last; ++it)
      if (out.insert(it->second).second) todo.push_back(it->second);
  }
  return out;
}

// Every routine of the packages' installed headers that takes the name of a file or folder, as
// "Class::Name": one with a String or StringView parameter named for a name (...FileName...,
// FName, ...Dir..., ...Directory..., ...Path... or ...path..., ...Folder..., OldName, NewName,
// Source, Dest, Mask), or one named for a file or folder or for renaming one (...File...,
// ...FName..., ...Dir..., ...Path..., ...Folder..., DBName, Rename...) that takes a String or
// StringView and no open text file or stream.
inline std::set<std::string> FileNameRoutines(const std::set<std::string>& Packages) {
  static const std::regex param(
      R"(\b(String|StringView)\s*&?\s*(\w*(FileName|FName|Dir|Directory|Path|path|Folder)\w*|)"
      R"(OldName|NewName|Source|Dest|Mask)\b)");
  static const std::regex text(R"(\b(String|StringView)\b)");
  static const std::regex named(R"(File|FName|Dir|Path|Folder|DBName|Rename)");
  static const std::regex open(R"(\b(TextFile|TStream)\s*&)");
  std::set<std::string> found;
  for (const TDeclaration& d : Declarations(InstalledHeaders(Packages)))
    if (std::regex_search(d.Params, param) ||
        (std::regex_search(d.Name, named) && std::regex_search(d.Params, text) &&
         !std::regex_search(d.Params, open)))
      found.insert(d.Key());
  return found;
}

// Compares what a check found in the headers with what it covers and what it leaves out: every
// routine found must be in exactly one of the two lists, every exclusion must give its reason,
// and every entry of the lists must still be found (a stale entry hides nothing new but says the
// list is out of date). Nothing found at all means the headers were not read.
inline void ExpectScope(const std::set<std::string>& Found, const std::set<std::string>& Covered,
                        const std::map<std::string, std::string>& Excluded) {
  ASSERT_FALSE(Found.empty()) << "no headers read: is " << KYT_BINARY_DIR
                              << "/installed_headers.txt there?";
  for (const std::string& key : Found)
    EXPECT_TRUE(Covered.count(key) + Excluded.count(key) == 1)
        << key << " is declared in a public header but neither checked nor excluded (or both)";
  for (const std::string& key : Covered)
    EXPECT_TRUE(Found.count(key) != 0) << key << " is checked but no longer declared";
  for (const auto& [key, reason] : Excluded) {
    EXPECT_TRUE(Found.count(key) != 0)
        << key << " is excluded (" << reason << ") but no longer declared";
    EXPECT_FALSE(reason.empty()) << key << " is excluded without a reason";
  }
}

}  // namespace kyt::test
